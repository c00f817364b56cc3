/*
 * Lays out quick-access items as a grid of square buttons and turns each click into work on the
 * sale in progress. Lists enter through Mostrar, stay in listas_ and are drawn by Reconstruir,
 * which also runs again when a resize changes the number of columns. Navigation clicks set
 * ModoBotonesRapidos or FiltroFamilia and load again, so these two members decide what the next
 * layout shows. ConectarPanel binds the callbacks of a separate button panel to the same sale, and
 * the destructor takes those bindings back. Proteger wraps the click work and turns a standard
 * exception into a log entry and a message box.
 */
#include "sale/screens/uPanelAccesoRapido.h"

#include <QGridLayout>
#include <QMenu>
#include <QToolButton>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"
#include "sale/uRenombrarBotonRapido.h"
#include "sale/uVentaEnCurso.h"
#include "ui/uAccesosRapidosButton.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uControlesSVG.h"
#include "ui/uDialogosUI.h"
#include "ui/uEditarBotonPanelPersonalizable.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaLiteListBox.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"
#include "ui/uinputquery.h"

// No tile is made here: the area stays empty until the first Mostrar or CargarBotonesAccesoRapido.
TPanelAccesoRapido::TPanelAccesoRapido(TVentaEnCurso& venta, QWidget* parent) : QScrollArea(parent), venta_(venta) {
  setObjectName("pnlAccesoRapido");
  // The content widget follows the viewport size, so the stretch row and column that Reconstruir
  // adds take the spare room and the fixed-size tiles stay together at the top left.
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  // The column count is worked out from the width, so extra tiles go into further rows and the
  // area scrolls only vertically.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TPanelAccesoRapido::~TPanelAccesoRapido() {
  // panel_ is a QPointer, so it is null when the panel was destroyed first. Comparing the address
  // of itemsPanel_ tells whether the panel is still bound to this area; one that another area has
  // connected since keeps its new handlers.
  if (panel_ == nullptr || panel_->ItemsNavegacion != &itemsPanel_) return;
  TPanelPersonalizable& p = *panel_;
  p.ItemsNavegacion = nullptr;
  // These callbacks capture this, so they must be emptied before the area is gone.
  p.OnClickButtonProducto = p.OnClickButtonFamilia = p.OnClickButtonCliente = p.OnClickButtonMovCaja =
      p.OnClickDataButton = nullptr;
  p.OnClickButtonMesa = nullptr;
  p.OnClickButtonLista = nullptr;
  p.OnClickButtonDescuentos = p.OnClickButtonPagoEfectivo = p.OnClickButtonPagoCheque =
      p.OnClickButtonPagoTransferencia = p.OnClickButtonPagoTarjeta = nullptr;
}

template <typename F>
void TPanelAccesoRapido::Proteger(const char* rutina, F&& paso) {
  // The step runs to its end before Proteger returns, which is why callers may capture locals by
  // reference. A failure is not passed on: statements that a caller places after Proteger still
  // run.
  try {
    paso();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}

void TPanelAccesoRapido::CargarBotonesAccesoRapido() {
  // GetNavigationButtons is evaluated before Mostrar is entered, so a read that throws leaves
  // listas_ and the tiles as they were. The mode is not part of the read; Reconstruir applies it
  // when it arranges the lists.
  Proteger("CargarBotonesAccesoRapido",
           [this] { Mostrar(GetNavigationButtons(FiltroFamilia), TOpcionesAccesoRapido::DeConfiguracion()); });
}

void TPanelAccesoRapido::Mostrar(const TListasAccesoRapido& listas, const TOpcionesAccesoRapido& opciones) {
  // The copies let resizeEvent lay the same items out again without another read.
  listas_ = listas;
  opciones_ = opciones;
  Reconstruir();
}

namespace {

TPanelItem ItemPanel(const TItemAccesoRapido& i) {
  // Tipo is handed over as a plain number, so the kinds of TItemAccesoRapido and TPanelItem must
  // keep the same values; TagImagenTile later compares it with the TPanelItem ones.
  return TPanelItem(i.Caption, i.Id, i.IdGrupo, i.Nombre, i.CantidadVentas, i.Favorito, i.Tipo, i.URLImagen);
}

// The item a tile stands for: its own, or for the fixed tiles the kind of
// what they open (the favourites are products, "Ingresos" and "Egresos"
// the cash kinds).
TPanelItem ItemDeTile(const TTileAccesoRapido& t) {
  if (t.tipo == TTileAccesoRapido::Item) {
    TPanelItem item = ItemPanel(t.item);
    // The star follows the tile's own mark, which the layout decides, and not the flag stored in
    // the item.
    item.Favorito = t.MarcaFavorito;
    return item;
  }
  // Favoritos has no branch of its own and ends in tpProducto. An empty slot would end there too,
  // but Reconstruir does not ask for its item.
  const int32_t tipo = t.tipo == TTileAccesoRapido::Ingresos           ? TPanelItem::tpIngreso
                       : t.tipo == TTileAccesoRapido::Egresos          ? TPanelItem::tpEgreso
                       : t.tipo == TTileAccesoRapido::TodosLosRubros   ? TPanelItem::tpRubro
                       : t.tipo == TTileAccesoRapido::TodosLosClientes ? TPanelItem::tpCliente
                       : t.tipo == TTileAccesoRapido::Familias         ? TPanelItem::tpFamilia
                                                                       : TPanelItem::tpProducto;
  return TPanelItem(t.Caption(), "", "", t.Caption(), 0, false, tipo, "");
}

// The Tag that picks a tile's built-in picture: products 0, customers 1,
// department items 2, families 3, cash kinds the program's own picture.
int TagImagenTile(int32_t tipo) {
  switch (tipo) {
    case TPanelItem::tpProducto: return 0;
    case TPanelItem::tpCliente: return 1;
    case TPanelItem::tpRubro: return 2;
    case TPanelItem::tpFamilia: return 3;
    default: return -1;
  }
}

}  // namespace

void TPanelAccesoRapido::MenuItem22Click(QToolButton* boton, const std::string& idProducto) {
  if (boton == nullptr) return;
  // A caption broken over two lines is joined for the input box and for the rename: "Cola\nLight"
  // becomes "Cola Light".
  const std::string actual = boton->text().replace('\n', ' ').toStdString();
  if (actual.empty()) return;
  std::string texto = actual;
  if (!(PedirNombreBoton ? PedirNombreBoton(texto) : InputQuery("Acceso directo", "Nueva descripción: ", texto))) return;
  std::string error;
  // Only Guardado touches the button; an error or an unchanged text leaves the old caption on the
  // tile.
  switch (RenombrarBotonRapido(venta_.Productos, idProducto, actual, texto, error)) {
    case TResultadoRenombrar::Guardado: boton->setText(QString::fromStdString(RecortarBlancos(texto))); break;
    case TResultadoRenombrar::Error:
      AvisoConTituloUI("Cambiar Nombre - Error", "Error guardando el producto: \n" + error);
      break;
    case TResultadoRenombrar::SinCambio: break;
  }
}

void TPanelAccesoRapido::Reconstruir() {
  const int lado = TamanoTileAccesoRapido(LocalPOS.PanelButtonSize);
  // Before the first layout pass the viewport can have no width yet; the width of the area itself
  // stands in.
  const int ancho = viewport()->width() > 0 ? viewport()->width() : width();
  // The 4 is the grid spacing set below, so one column takes the tile plus its gap: a side of 96
  // counts as 100. resizeEvent uses the same sum, and the two must change together.
  columnas_ = ColumnasAccesoRapido(ancho, lado + 4);
  const std::vector<TTileAccesoRapido> tiles = DisponerAccesoRapido(listas_, opciones_, columnas_, ModoBotonesRapidos);
  contenido_ = new QWidget;
  rejilla_ = new QGridLayout(contenido_);
  rejilla_->setContentsMargins(2, 2, 2, 2);
  rejilla_->setSpacing(4);
  setWidget(contenido_);  // the previous tiles go with their container
  // setWidget has already deleted the old buttons, so their pointers must leave tiles_ as well.
  tiles_.clear();
  QFont fuente = font();
  const double escala = LocalPOS.PanelButtonSize > 0 ? LocalPOS.PanelButtonSize : 1.0;
  // Size 1 with zoom 0 gives 9 points; size 1.5 with zoom 20 gives 1.5 * 9 * 1.2 = 16.2, rounded
  // to 16. Below 8 points the text stays at 8, and a size of zero or less counts as 1.
  fuente.setPointSize(std::max(8, static_cast<int>(std::lround(escala * 9 * (1 + LocalPOS.ZoomFuentes / 100.0)))));
  fuente.setBold(true);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TTileAccesoRapido& t = tiles[i];
    auto* b = new TAccesosRapidosButton(contenido_);
    b->setFixedSize(lado, lado);
    b->setFont(fuente);
    // A click on a tile leaves the keyboard focus where it was, so typing can go on in the entry
    // field.
    b->setFocusPolicy(Qt::NoFocus);
    // The tile word-wraps and cuts its caption itself.
    b->setText(QString::fromStdString(t.Caption()));
    // The number is the position in the grid, with the empty slots counted.
    b->setObjectName(QString("tile%1").arg(i));
    if (t.tipo != TTileAccesoRapido::Vacio) {
      const TPanelItem item = ItemDeTile(t);
      SetTag(b, TagImagenTile(item.Tipo));
      // With pictures turned off the URL stays unset, and the tag is the only picture source set
      // here.
      if (LocalPOS.MostrarImagenesEnBotones) b->URLImagen = item.URLImagen;
      b->SetPanelItem(&item);
    }
    b->setEnabled(t.tipo != TTileAccesoRapido::Vacio);
    // A slot left empty (fewer category items than slots) keeps its place
    // in the grid but shows no blank button.
    if (t.tipo == TTileAccesoRapido::Vacio) {
      QSizePolicy politica = b->sizePolicy();
      politica.setRetainSizeWhenHidden(true);
      b->setSizePolicy(politica);
      b->hide();
    }
    switch (t.tipo) {
      case TTileAccesoRapido::Item: {
        // A copy, because tiles is local to this method while the click handlers live as long as
        // the button.
        const TItemAccesoRapido item = t.item;
        connect(b, &QToolButton::clicked, this, [this, item] { ClickBotonRapido(item); });
        if (item.Tipo == TItemAccesoRapido::tpProducto) {
          // PopupMenuBtnRapido: "Cambiar Nombre" renames the product's button.
          b->setContextMenuPolicy(Qt::CustomContextMenu);
          connect(b, &QWidget::customContextMenuRequested, this, [this, b, item](const QPoint& punto) {
            // The menu lives on the stack: exec blocks until it closes, so a chosen action has
            // been delivered before the menu is destroyed.
            QMenu menu(b);
            menu.setObjectName("PopupMenuBtnRapido");
            QAction* cambiar = menu.addAction("Cambiar Nombre");
            cambiar->setObjectName("MenuItem22");
            connect(cambiar, &QAction::triggered, this, [this, b, item] { MenuItem22Click(b, item.Id); });
            // The event gives the point in the button's coordinates, while exec expects screen
            // coordinates.
            menu.exec(b->mapToGlobal(punto));
          });
        }
        break;
      }
      case TTileAccesoRapido::Ingresos:
      case TTileAccesoRapido::Egresos: {
        // A fixed cash tile has no item behind it: one is made with an empty Id and the caption as
        // its name, so it can take the same click path as the others.
        TItemAccesoRapido item;
        item.Caption = item.Nombre = t.Caption();
        item.Tipo = t.tipo == TTileAccesoRapido::Ingresos ? TItemAccesoRapido::tpIngreso : TItemAccesoRapido::tpEgreso;
        connect(b, &QToolButton::clicked, this, [this, item] { ClickBotonRapido(item); });
        break;
      }
      case TTileAccesoRapido::Favoritos: connect(b, &QToolButton::clicked, this, [this] { ClickFavoritos(); }); break;
      case TTileAccesoRapido::Familias: connect(b, &QToolButton::clicked, this, [this] { ClickFamilias(); }); break;
      case TTileAccesoRapido::TodosLosClientes:
        connect(b, &QToolButton::clicked, this, [this] { ClickTodosLosClientes(); });
        break;
      case TTileAccesoRapido::TodosLosRubros:
        connect(b, &QToolButton::clicked, this, [this] { ClickTodosLosRubros(); });
        break;
      case TTileAccesoRapido::Vacio: break;
    }
    // Tiles fill row by row: with 3 columns, tile 7 goes to row 2, column 1, both counted from
    // zero.
    rejilla_->addWidget(b, static_cast<int>(i) / columnas_, static_cast<int>(i) % columnas_);
    // Hidden slots are stored too, so an index in Tiles() matches the grid position.
    tiles_.push_back(b);
  }
  // The row and the column after the last tile take all the stretch; otherwise the spare space
  // would be spread between the tiles.
  rejilla_->setRowStretch(rejilla_->rowCount(), 1);
  rejilla_->setColumnStretch(columnas_, 1);
}

void TPanelAccesoRapido::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  const int lado = TamanoTileAccesoRapido(LocalPOS.PanelButtonSize);
  // Tiles are remade only when the new width changes the number of columns. Before the first
  // Mostrar there is no content and nothing to do.
  if (contenido_ != nullptr && ColumnasAccesoRapido(viewport()->width(), lado + 4) != columnas_) Reconstruir();
}

void TPanelAccesoRapido::ClickBotonRapido(const TItemAccesoRapido& item) {
  // Any tile click drops the family filter, even one that does not load again; the family case
  // sets it anew below.
  FiltroFamilia.clear();
  Proteger("ClickBotonRapido", [&] {
    switch (item.Tipo) {
      case TItemAccesoRapido::tpProducto: {
        const std::string entrada = TextoEntrada ? TextoEntrada() : std::string();
        AgregarProductoRapido(venta_, item.Id, entrada);
        // Reached only when the product was added: if that throws, the entry text stays for
        // another try.
        if (LimpiarEntrada) LimpiarEntrada();
        break;
      }
      case TItemAccesoRapido::tpCliente:
        // A tile only changes the customer (a caption ending in "!" saves
        // the sale only from the button panel).
        if (EnlacesAccesoRapido.CambiarCliente) EnlacesAccesoRapido.CambiarCliente(item.Id);
        break;
      case TItemAccesoRapido::tpFamilia:
        ModoBotonesRapidos = 0;
        // A family item without an id asks for "TODAS" instead of leaving the filter empty, which
        // is the state ClickFavoritos uses.
        FiltroFamilia = item.Id.empty() ? std::string("TODAS") : item.Id;
        CargarBotonesAccesoRapido();
        break;
      case TItemAccesoRapido::tpEgreso:
      case TItemAccesoRapido::tpIngreso:
        // Without a handler the movement is not registered, and the log names it.
        if (EnlacesAccesoRapido.NuevoMovimientoCaja)
          EnlacesAccesoRapido.NuevoMovimientoCaja(item.Id, item.Nombre, item.Tipo == TItemAccesoRapido::tpIngreso);
        else
          LogError("ClickBotonRapido: sin movimientos de caja todavía; no se registró " + item.Nombre);
        break;
      case TItemAccesoRapido::tpRubro: actRubroExecute(venta_, item.Id); break;
      default: break;
    }
  });
}

void TPanelAccesoRapido::ClickFavoritos() {
  // Favourites and a single family share mode 0; the empty filter is what tells them apart.
  ModoBotonesRapidos = 0;
  FiltroFamilia.clear();
  CargarBotonesAccesoRapido();
}

void TPanelAccesoRapido::ClickFamilias() {
  // Modes 2, 1 and 5 stand for all families, all customers and all category items. These three
  // clicks leave FiltroFamilia as it is, and it still goes into the read.
  ModoBotonesRapidos = 2;
  CargarBotonesAccesoRapido();
}

void TPanelAccesoRapido::ClickTodosLosClientes() {
  ModoBotonesRapidos = 1;
  CargarBotonesAccesoRapido();
}

void TPanelAccesoRapido::ClickTodosLosRubros() {
  ModoBotonesRapidos = 5;
  CargarBotonesAccesoRapido();
}

namespace {

// Reduces a widget to plain values for the sale functions. Value keeps its default when the button
// is not a TBCButtonBase.
TBotonPanelVenta BotonVenta(const QObject* boton) {
  TBotonPanelVenta b;
  b.Tag = Tag(boton);
  b.Hint = HintBotonPanel(boton);
  b.Caption = CaptionBotonPanel(boton).toStdString();
  if (const auto* x = qobject_cast<const TBCButtonBase*>(boton)) b.Value = x->Value;
  return b;
}

}  // namespace

void AplicarColoresPanelPersonalizable(TPanelPersonalizable& panel) {
  // The background is copied from the palette at this moment, so a later palette change needs
  // another call.
  panel.ColorNormal = panel.palette().color(QPalette::Window);
  panel.ColorHover = ColoresEsquema.Acento1;
  panel.ColorActive = QColor(255, 0, 0);
  panel.AplicarColoresBotones();
}

void TPanelAccesoRapido::FiltrarBotonesAccesoRapido(const std::string& filtro) {
  Proteger("FiltrarBotonesAccesoRapido", [&] {
    if (TodosLosBotones.empty()) TodosLosBotones = LeerTodosLosBotones();
    // The leading :: picks the free function; without it the name would resolve to this method.
    // Only the product list changes here, the tiles are not rebuilt.
    listas_.Productos = ::FiltrarBotonesAccesoRapido(TodosLosBotones, filtro, LocalPOS.CantidadFavoritos);
  });
  // Outside the guard: it runs after a failed filter as well, and what it throws reaches the
  // caller.
  if (DespuesDeFiltrarBotones) DespuesDeFiltrarBotones();
}

void TPanelAccesoRapido::ConectarPanel(TPanelPersonalizable& panel) {
  panel_ = &panel;
  // The panel gets a pointer and not a copy, so a later refill of itemsPanel_ needs no new
  // binding. The destructor uses the same address to recognise its own panel.
  panel.ItemsNavegacion = &itemsPanel_;
  panel.OnClickButtonProducto = [this](QWidget* b) { PanelClickButtonProducto(b); };
  panel.OnClickButtonFamilia = [this](QWidget* b) { PanelClickButtonFamilia(b); };
  panel.OnClickButtonCliente = [this](QWidget* b) { PanelClickButtonCliente(b); };
  panel.OnClickButtonMesa = [this](TMesaButton* b) { PanelClickButtonMesa(b); };
  panel.OnClickButtonLista = [this](QObject* b) { PanelClickButtonLista(b); };
  panel.OnClickButtonMovCaja = [this](QWidget* b) { PanelClickButtonMovCaja(b); };
  panel.OnClickButtonDescuentos = [this](TBCMDButtonPanel* b) { PanelClickButtonDescuentos(b); };
  panel.OnClickDataButton = [this](QWidget* b) { PanelClickDataButton(b); };
  // The quick-pay buttons: the checkout with a preset medium. The card
  // button's id is its instalment plan; without a card type for the plan
  // the checkout does not start.
  const auto pago = [this](const char* rutina, const char* medio) {
    return [this, rutina, medio](TBCMDButtonPanel*) { Proteger(rutina, [&] { CobrarConMedio(medio); }); };
  };
  panel.OnClickButtonPagoEfectivo = pago("CobrarEnEfectivo", "Efectivo");
  panel.OnClickButtonPagoCheque = pago("CobrarConCheque", "Cheque");
  panel.OnClickButtonPagoTransferencia = pago("CobrarConTransferencia", "Transferencia");
  panel.OnClickButtonPagoTarjeta = [this](TBCMDButtonPanel* b) {
    Proteger("CobrarConTarjeta", [&] {
      if (!CobrarConTarjeta(HintBotonPanel(b)))
        LogError("CobrarConTarjeta: el plan " + HintBotonPanel(b) + " no tiene tarjeta; no se cobró");
    });
  };
  // A panel connected again after a rebuild shows the current products.
  itemsPanel_.clear();
  for (const TItemAccesoRapido& i : listas_.Productos) itemsPanel_.push_back(ItemPanel(i));
}

void TPanelAccesoRapido::PanelClickButtonProducto(QWidget* boton) {
  Proteger("PanelClickButtonProducto", [&] {
    const std::string entrada = TextoEntrada ? TextoEntrada() : std::string();
    std::string rechazo;
    ::PanelClickButtonProducto(venta_, BotonVenta(boton), entrada, rechazo);
    // A refusal is shown and the return leaves only the lambda; the entry text is kept, since it
    // is cleared only after an accepted product.
    if (!rechazo.empty()) {
      MessageDlg("", rechazo, mtInformation, mbOK);
      return;
    }
    if (LimpiarEntrada) LimpiarEntrada();
  });
}

void TPanelAccesoRapido::PanelClickButtonFamilia(QWidget* boton) {
  ModoBotonesRapidos = 0;
  FiltroFamilia = HintBotonPanel(boton);
  // The load must come before the copy below, which takes its products from listas_. If the load
  // fails, the previous products are copied again.
  CargarBotonesAccesoRapido();
  itemsPanel_.clear();
  for (const TItemAccesoRapido& i : listas_.Productos) itemsPanel_.push_back(ItemPanel(i));
}

void TPanelAccesoRapido::PanelClickButtonCliente(QWidget* boton) {
  Proteger("PanelClickButtonCliente",
           [&] { ::PanelClickButtonCliente(HintBotonPanel(boton), CaptionBotonPanel(boton).toStdString()); });
}

void TPanelAccesoRapido::PanelClickButtonMesa(TMesaButton* boton) {
  // Checked here because the step reads NroMesa straight from the button.
  if (boton == nullptr) return;
  Proteger("PanelClickButtonMesa", [&] { ::PanelClickButtonMesa(venta_, boton->NroMesa); });
}

void TPanelAccesoRapido::PanelClickButtonLista(QObject* boton) {
  Proteger("PanelClickButtonLista", [&] {
    ::PanelClickButtonLista(venta_, boton == nullptr ? std::string() : CaptionBotonPanel(boton).toStdString());
  });
}

void TPanelAccesoRapido::PanelClickButtonMovCaja(QWidget* boton) {
  Proteger("PanelClickButtonMovCaja", [&] {
    // The button's hint is the id of the movement type. A type that is not found is logged,
    // without a message box.
    if (!::PanelClickButtonMovCaja(HintBotonPanel(boton)))
      LogError("PanelClickButtonMovCaja: no hay un tipo de movimiento de caja activo " + HintBotonPanel(boton));
  });
}

void TPanelAccesoRapido::PanelClickButtonDescuentos(QWidget* boton) {
  Proteger("PanelClickButtonDescuentos",
           [&] { ::PanelClickButtonDescuentos(venta_, Currency::FromDouble(BotonVenta(boton).Value)); });
}

void TPanelAccesoRapido::PanelClickDataButton(QWidget* boton) {
  // Table buttons have an editor of their own, so they are sorted out before the cast to the
  // general button type; any other widget is ignored.
  if (auto* mesa = qobject_cast<TMesaButton*>(boton)) {
    if (EditarBotonDeMesa)
      EditarBotonDeMesa(mesa);
    else
      LogError("PanelClickDataButton: sin editor de botones de mesa todavía; mesa " + std::to_string(mesa->NroMesa));
    return;
  }
  auto* accion = qobject_cast<TBCButtonBase*>(boton);
  if (accion == nullptr) return;
  Proteger("PanelClickDataButton", [&] {
    auto* f = new TfrmEditarBotonPanelPersonalizable(window());
    f->Boton = accion;
    if (panel_ != nullptr)
      for (const QString& t : panel_->Tabs()) f->lbPestanias->AddItem(t.toStdString(), t.toStdString());
    AplicarTemaFormulario(f);
    const int r = f->exec();
    // The edited button may need the panel's colours again; a result other than 1 leaves them
    // alone.
    if (r == 1 && panel_ != nullptr) AplicarColoresPanelPersonalizable(*panel_);
  });
}
