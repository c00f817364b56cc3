/*
 * Shows the filtered product list and runs the work that starts from its ticked rows: label
 * printing, bulk changes and files for scales. Filters are read into a structure that builds the
 * query, its rows land in Resultado, and a typed search then narrows those rows in memory without
 * a new query. Ticks live in the Seleccionado field of Resultado, so a reload replaces them.
 * Printing temporarily swaps the table's filter for one on that field, and a small guard object
 * removes it on every way out. Edits go to Productos, the caller's table or the form's own, after
 * which the list is queried again.
 */
#include "catalogue/screens/uFormListProductos.h"
#include "ui/uBotonesCaja.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include <QMessageBox>
#include <filesystem>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormNuevoProducto.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "data/uEjecutarQuery.h"
#include "data/uExportar.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uOperadores.h"
#include "entities/company/uPermisos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "ui/uDynForm2.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uPartesComanda.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

// Global so that it outlasts one opening of the form; the base receives it with the field name
// "Nombre".
std::string CampoFiltroListProductos;

namespace {

constexpr const char* kRutinaPermisos = "TfrmListProductos.AcomodarInterfazAlOperador";
// The titles' row and six rows of the themed grid (32 pixels each).
constexpr int kAltoMinimoGrilla = 36 + 6 * 32;





// Gives a spin box its name, limits and value before the caller connects any signal, so the
// starting value triggers no handler. The parent owns the box.
QSpinBox* Giro(QWidget* padre, const char* nombre, int minimo, int maximo, int valor) {
  auto* s = new QSpinBox(padre);
  s->setObjectName(nombre);
  // The range has to come first: a QSpinBox starts with 0 to 99 and would cut a larger starting
  // value down to 99.
  s->setRange(minimo, maximo);
  s->setValue(valor);
  return s;
}

// The grid's columns with a title, in order; the colour strip first.
const std::vector<std::string> kColumnasGrilla = {"sColor", "Seleccionado", "Activo", "Codigo", "EAN", "Nombre",
                                                  "Precio", "Neto", "RG 5329/23", "Precio2", "Precio3", "Precio4",
                                                  "Precio5", "Precio6", "Precio7", "Precio8", "Precio9",
                                                  "Stock Minimo", "Familia", "Stock"};

// The platform's plain message box.
void MensajeSimple(QWidget* owner, const std::string& texto) {
  QMessageBox caja(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(texto),
                   QMessageBox::Ok, owner);
  BotonesEnCastellano(caja);
  caja.exec();
}

// Serves as the table's filter while printing. A missing or null field counts as not ticked.
bool Marcada(const TDataSet& fila) {
  const TField* f = fila.FindField("Seleccionado");
  return f != nullptr && !f->IsNull() && f->AsInteger() == 1;
}

// One print page: printer, kind, copies and the button.
QGridLayout* PaginaImpresion(QWidget* pagina, QComboBox*& impresoras, const char* nombreImpresoras,
                             QComboBox*& formato, const char* nombreFormato, QSpinBox*& copias,
                             const char* nombreCopias, QPushButton*& boton, const char* nombreBoton) {
  // Hands the created controls back through the reference arguments, so the same layout serves
  // both print pages. The layout is returned because the barcode page adds a third row to it.
  auto* l = new QGridLayout(pagina);
  impresoras = new QComboBox(pagina);
  impresoras->setObjectName(nombreImpresoras);
  formato = new QComboBox(pagina);
  formato->setObjectName(nombreFormato);
  copias = Giro(pagina, nombreCopias, 0, 9999, 1);
  boton = new QPushButton("IMPRIMIR", pagina);
  boton->setObjectName(nombreBoton);
  l->addWidget(new QLabel("Impresora:", pagina), 0, 0);
  l->addWidget(impresoras, 0, 1);
  l->addWidget(new QLabel("Formato:", pagina), 1, 0);
  l->addWidget(formato, 1, 1);
  l->addWidget(new QLabel("Copias", pagina), 0, 2);
  l->addWidget(copias, 0, 3);
  l->addWidget(boton, 1, 3);
  l->setColumnStretch(1, 1);
  return l;
}

}  // namespace

// Without a caller's table the form uses propia_, whose address may be taken although that member
// is constructed later. Tables passed in are kept as pointers and have to outlive the form.
TfrmListProductos::TfrmListProductos(TkbmMemTable* productos, TkbmMemTable* extendido, QWidget* owner)
    : TfrmListaBase("frmListProductos", "Listado de Productos", "PRODUCTOS", CampoFiltroListProductos, "Nombre",
                    owner),
      Productos(productos != nullptr ? productos : &propia_),
      extendido_(extendido) {
  Grilla->setObjectName("dbgProductos");
  // The grid keeps six whole rows under its titles whatever the filters and
  // the bottom pages ask.
  Grilla->setMinimumHeight(kAltoMinimoGrilla);
  // The built-in raw templates, their web line with the seller's address.
  Plantillas = TPlantillasEtiquetas(LocalPOS.TextoWebEtiquetas);
  bbtnExportar->setText("Exportar a Excel");
  Modelo->Banderas = {"Activo", "RG 5329/23"};
  // Every price list column is named here, even those of lists not in use; AjustarGrilla hides the
  // surplus ones after each load.
  Modelo->Dinero = {"Precio", "Neto", "Precio2", "Precio3", "Precio4", "Precio5", "Precio6", "Precio7", "Precio8",
                    "Precio9"};
  // The tick and the colour strip carry no title (an empty one would show
  // the field's name, cut).
  Modelo->SetTitulo("Seleccionado", " ");
  Modelo->SetTitulo("sColor", " ");
  Modelo->SetTitulo("EAN", "Cod. Barra");
  auto* lh = qobject_cast<QBoxLayout*>(Header->layout());
  btnEditarProducto = new QPushButton("Editar Producto", Header);
  btnEditarProducto->setObjectName("btnEditarProducto");
  // Each insertion goes just before the layout's last item, so the two buttons end up in the order
  // they are added, with that last item still at the end.
  if (lh != nullptr) lh->insertWidget(lh->count() - 1, btnEditarProducto);
  sbSeleccionarDesdeAlmarix = new QPushButton("Seleccionar desde Almarix", Header);
  sbSeleccionarDesdeAlmarix->setObjectName("sbSeleccionarDesdeAlmarix");
  sbSeleccionarDesdeAlmarix->setToolTip("Seleccionar desde Almarix");
  if (lh != nullptr) lh->insertWidget(lh->count() - 1, sbSeleccionarDesdeAlmarix);

  // Filters.
  auto listar = [this] { MostrarProductos(); };
  chkFamilia = Interruptor("chkFamilia", "Familia", 0, 0, listar);
  cbFamilias = new TKestrovaLiteComboBox(TituloPanel);
  cbFamilias->setObjectName("cbFamilias");
  Filtros->addWidget(cbFamilias, 0, 2);
  btnNuevaFamilia = new QToolButton(TituloPanel);
  btnNuevaFamilia->setObjectName("btnNuevaFamilia");
  btnNuevaFamilia->setText("+");
  btnNuevaFamilia->setToolTip("Nueva Familia");
  btnEditarFamilia = new QToolButton(TituloPanel);
  btnEditarFamilia->setObjectName("btnEditarFamilia");
  btnEditarFamilia->setText("...");
  btnEditarFamilia->setToolTip("Editar Familia");
  Filtros->addWidget(btnNuevaFamilia, 0, 3);
  Filtros->addWidget(btnEditarFamilia, 0, 4);
  chkProveedor = Interruptor("chkProveedor", "Proveedor", 1, 0, listar);
  cbProveedores = new TKestrovaLiteComboBox(TituloPanel);
  cbProveedores->setObjectName("cbProveedores");
  Filtros->addWidget(cbProveedores, 1, 2);
  chkFaltantes = Interruptor("chkFaltantes", "Mostrar solamente con faltantes", 0, 5, listar);
  chkSoloActivos = Interruptor("chkSoloActivos", "Solo Activos", 1, 5, listar);
  chkFraccionables = Interruptor("chkFraccionables", "Solo Productos Fraccionables", 2, 5, listar);
  // The caption is returned too, because FormShow has to hide it along with the switch when the
  // products have no offer field.
  chkOferta = Interruptor("chkOferta", "Solo Productos en Oferta", 3, 5, listar, &lblOferta);
  chkMovimientos = Interruptor("chkMovimientos", QString::fromUtf8("Con movimientos en los últimas"), 0, 7, listar);
  edtHoras = Giro(TituloPanel, "edtHoras", 0, 100, 24);
  Filtros->addWidget(edtHoras, 0, 9);
  Filtros->addWidget(new QLabel("horas", TituloPanel), 0, 10);
  chkSinVentas = Interruptor("chkSinVentas", QString::fromUtf8("Sin ventas en los últimos"), 1, 7, listar);
  edtDias = Giro(TituloPanel, "edtDias", 0, 9999999, 90);
  Filtros->addWidget(edtDias, 1, 9);
  Filtros->addWidget(new QLabel(QString::fromUtf8("días"), TituloPanel), 1, 10);
  CrearModificados(2, 7, listar, chkModificados, edtUltDias, cbConSinMovimientos, cbHorasDias);
  lblListaDePrecios = new QLabel("Lista de Precios", TituloPanel);
  cbListaDePrecios = new QComboBox(TituloPanel);
  cbListaDePrecios->setObjectName("cbListaDePrecios");
  Filtros->addWidget(lblListaDePrecios, 3, 7);
  Filtros->addWidget(cbListaDePrecios, 3, 9);
  edtBuscar = new TKestrovaLiteMaterialEdit(TituloPanel);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->SetTexto("Buscar en todos los campos");
  Filtros->addWidget(edtBuscar, 2, 0, 2, 5);
  tmrFiltrar = new QTimer(this);
  tmrFiltrar->setObjectName("tmrFiltrar");
  // Each keystroke restarts the timer, so the search waits for half a second without typing. Five
  // letters typed 100 ms apart cause one search, 500 ms after the fifth.
  tmrFiltrar->setSingleShot(true);
  tmrFiltrar->setInterval(500);

  // Combos tied to a switch re-run the list only while it is on.
  auto siEncendido = [this](QCheckBox* c) {
    // The checkbox pointer is copied when the handler is built, so the switches must be created
    // before the connections below.
    return [this, c] {
      if (c->isChecked()) MostrarProductos();
    };
  };
  // activated reports choices by the user, so filling the combos from code does not query the
  // list.
  connect(cbFamilias, qOverload<int>(&QComboBox::activated), this, Accion("cbFamiliasChange", siEncendido(chkFamilia)));
  connect(cbProveedores, qOverload<int>(&QComboBox::activated), this,
          Accion("cbProveedoresChange", siEncendido(chkProveedor)));
  connect(edtHoras, qOverload<int>(&QSpinBox::valueChanged), this, Accion("edtHorasChange", siEncendido(chkMovimientos)));
  connect(edtDias, qOverload<int>(&QSpinBox::valueChanged), this, Accion("edtDiasChange", siEncendido(chkSinVentas)));
  connect(cbHorasDias, qOverload<int>(&QComboBox::activated), this,
          Accion("cbHorasDiasChange", siEncendido(chkModificados)));
  connect(cbListaDePrecios, qOverload<int>(&QComboBox::activated), this, Accion("cbListaDePreciosChange", listar));
  connect(edtBuscar->Edit, &QLineEdit::textChanged, this, Accion("edtBuscarChange", [this] { edtBuscarChange(); }));
  connect(tmrFiltrar, &QTimer::timeout, this, Accion("tmrFiltrarTimer", [this] { tmrFiltrarTimer(); }));
  // Lets the form see Enter and the arrow keys before the search box does; the destructor takes
  // the filter off again.
  edtBuscar->Edit->installEventFilter(this);

  // The bottom pages and buttons.
  pcOpciones = new QTabWidget(this);
  pcOpciones->setObjectName("pcOpciones");
  tsPrecios = new QWidget(pcOpciones);
  tsCodigos = new QWidget(pcOpciones);
  tsCambiarValores = new QWidget(pcOpciones);
  tsCambiarValores->setObjectName("tsCambiarValores");
  pcOpciones->addTab(tsPrecios, "Precios");
  pcOpciones->addTab(tsCodigos, QString::fromUtf8("Códigos de barras"));
  tsPrecios->setObjectName("tsPrecios");
  tsCodigos->setObjectName("tsCodigos");
  PaginaImpresion(tsPrecios, cbImpresorasPrecio, "cbImpresorasPrecio", cbFormatoPrecio, "cbFormatoPrecio",
                  sedCopiarPrecios, "sedCopiarPrecios", btnImprimirPrecio, "btnImprimirPrecio");
  btnImprimirPrecio->setToolTip("Imprimir etiquetas");
  // The text shown is also the key: printing finds the label type by comparing the combo's current
  // text, so it has to be exactly the one in the table of types.
  for (const auto& t : TiposEtiquetaPrecio()) cbFormatoPrecio->addItem(QString::fromStdString(t.Texto));
  cbFormatoPrecio->setCurrentIndex(0);
  QGridLayout* lb = PaginaImpresion(tsCodigos, cbImpresorasBarra, "cbImpresorasBarra", cbFormato, "cbFormato",
                                    sedCopiarBarCode, "sedCopiarBarCode", btnImprimirBarCode, "btnImprimirBarCode");
  btnImprimirBarCode->setToolTip("Imprimir codigos de barra");
  cbFormato1 = new QComboBox(tsCodigos);
  cbFormato1->setObjectName("cbFormato1");
  // The index goes straight to the label filler as the code to print: 0 for the product code, 1
  // for the barcode, 2 for the second barcode.
  cbFormato1->addItems({QString::fromUtf8("Código de Producto"), QString::fromUtf8("Código de Barras"),
                        QString::fromUtf8("Código de Barras 2")});
  cbFormato1->setCurrentIndex(0);
  lb->addWidget(new QLabel(QString::fromUtf8("Código:"), tsCodigos), 2, 0);
  lb->addWidget(cbFormato1, 2, 1);
  // The printers of the operating system, listed once per opening.
  if (const auto impresoras = Impresoras()) {
    // Without a printer service both combos stay empty, and PrepararImpresion later refuses to
    // print because no printer is chosen.
    for (const TImpresoraSistema& i : impresoras->ListaImpresoras()) {
      cbImpresorasPrecio->addItem(QString::fromStdString(i.Nombre));
      cbImpresorasBarra->addItem(QString::fromStdString(i.Nombre));
    }
  }
  cbImpresorasPrecio->setCurrentIndex(cbImpresorasPrecio->count() > 0 ? 0 : -1);
  cbImpresorasBarra->setCurrentIndex(cbImpresorasBarra->count() > 0 ? 0 : -1);
  // The scale page comes from an optional hook, which receives the list's rows and a way to tick
  // them all. The hook may also return null, and then no tab is added.
  if (EnlacesCatalogo.PaginaEnviarABalanza) {
    tsBalanza = EnlacesCatalogo.PaginaEnviarABalanza(pcOpciones, Resultado, [this] { MenuItem1Click(); });
    if (tsBalanza != nullptr) {
      // The scale page (its list of scales) is taller than the other pages:
      // it scrolls inside its tab, so the bottom pages do not take the
      // grid's rows.
      auto* desplazable = new QScrollArea(pcOpciones);
      desplazable->setObjectName("sbxEnviarBalanza");
      desplazable->setFrameShape(QFrame::NoFrame);
      desplazable->setWidgetResizable(true);
      desplazable->setWidget(tsBalanza);
      // The tab holds the scroll area and not the page inside it, so this is the widget FormShow
      // must look for to find the tab's index.
      tabBalanza_ = desplazable;
      pcOpciones->addTab(desplazable, "Enviar a balanza");
    }
  }
  pcOpciones->addTab(tsCambiarValores, "Cambiar Valores");
  auto* lc = new QHBoxLayout(tsCambiarValores);
  BCOpciones = new QComboBox(tsCambiarValores);
  BCOpciones->setObjectName("BCOpciones");
  // Later code compares these texts and not their indexes, so rewording one here means changing
  // BCOpcionesChange and sbCambiarValoresClick too. The third must stay at index 2, where FormShow
  // removes it when it does not apply.
  BCOpciones->addItems({"Activo", "Familias", "RG 5329/23"});
  chkActivo = new QCheckBox("Activo", tsCambiarValores);
  chkActivo->setObjectName("chkActivo");
  cbFamiliasOpciones = new TKestrovaLiteComboBox(tsCambiarValores);
  cbFamiliasOpciones->setObjectName("cbFamiliasOpciones");
  // Hidden at first because the option combo starts on "Activo", which uses the checkbox.
  cbFamiliasOpciones->setVisible(false);
  sbCambiarValores = new QPushButton("Aplicar", tsCambiarValores);
  sbCambiarValores->setObjectName("sbCambiarValores");
  lc->addWidget(BCOpciones);
  lc->addWidget(chkActivo);
  lc->addWidget(cbFamiliasOpciones);
  lc->addWidget(sbCambiarValores);
  lc->addStretch(1);
  sbExportarBalanzaTXT = new QPushButton("Balanza TXT", this);
  sbExportarBalanzaTXT->setObjectName("sbExportarBalanzaTXT");
  sbExportarBalanzaCSV = new QPushButton("Balanza CSV", this);
  sbExportarBalanzaCSV->setObjectName("sbExportarBalanzaCSV");
  for (QPushButton* b : {sbExportarBalanzaTXT, sbExportarBalanzaCSV}) b->setToolTip("Exportar a archivo para balanzas");
  btnHistorial = new QPushButton("Historial Producto", this);
  btnHistorial->setObjectName("btnHistorial");
  // The button needs its hook to be set; AjustarGrilla later also requires the stock permission.
  btnHistorial->setVisible(static_cast<bool>(EnlacesCatalogo.HistorialProducto));
  auto* pie = new QWidget(this);
  auto* lp = new QHBoxLayout(pie);
  lp->addWidget(pcOpciones, 1);
  auto* botones = new QVBoxLayout;
  botones->addWidget(sbExportarBalanzaTXT);
  botones->addWidget(sbExportarBalanzaCSV);
  botones->addWidget(btnHistorial);
  lp->addLayout(botones);
  // Placed before the outer layout's last item, which therefore stays at the bottom.
  if (auto* capas = qobject_cast<QVBoxLayout*>(layout())) capas->insertWidget(capas->count() - 1, pie);

  // Actions.
  auto nueva = [this](const char* nombre, const QString& caption, std::function<void()> paso) {
    // The object name and the name given to Accion are the same text. Adding the action to the
    // form is what makes its shortcut work.
    auto* a = new QAction(caption, this);
    a->setObjectName(nombre);
    addAction(a);
    connect(a, &QAction::triggered, this, Accion(nombre, std::move(paso)));
    return a;
  };
  actEditarProducto = nueva("actEditarProducto", "Editar Producto", [this] { actEditarProductoExecute(); });
  actEditarProducto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  actHistorialProducto = nueva("actHistorialProducto", "Historial", [this] { actHistorialProductoExecute(); });
  actNuevaFamilia = nueva("actNuevaFamilia", "Nueva Familia", [this] { actNuevaFamiliaExecute(); });
  actEditarFamilia = nueva("actEditarFamilia", "Editar Familia", [this] { actEditarFamiliaExecute(); });
  actImprimirPrecio = nueva("actImprimirPrecio", "IMPRIMIR", [this] { actImprimirPrecioExecute(); });
  actImprimirPrecio->setToolTip("Imprimir etiquetas");
  actImprimirBarCode = nueva("actImprimirBarCode", "IMPRIMIR", [this] { actImprimirBarCodeExecute(); });
  actImprimirBarCode->setToolTip("Imprimir codigos de barra");
  actSeleccionarDesdeAlmarix = nueva("actSeleccionarDesdeAlmarix", "Seleccionar desde Almarix",
                                     [this] { actSeleccionarDesdeAlmarixExecute(); });
  actSeleccionarDesdeAlmarix->setToolTip("Seleccionar desde Almarix");
  // The context menu and the header button have separate actions that run the same method, so
  // FormShow has to enable or disable both.
  actSeleccionarDesdeAlmarixButton = nueva("actSeleccionarDesdeAlmarixButton", "Seleccionar desde Almarix",
                                           [this] { actSeleccionarDesdeAlmarixExecute(); });
  actSeleccionarDesdeAlmarixButton->setToolTip("Seleccionar desde Almarix");
  connect(btnImprimirPrecio, &QPushButton::clicked, actImprimirPrecio, &QAction::trigger);
  connect(btnImprimirBarCode, &QPushButton::clicked, actImprimirBarCode, &QAction::trigger);
  connect(sbSeleccionarDesdeAlmarix, &QPushButton::clicked, actSeleccionarDesdeAlmarixButton, &QAction::trigger);
  // Copies the enabled state alone; the button's visibility does not follow this action.
  connect(actSeleccionarDesdeAlmarixButton, &QAction::changed, this,
          [this] { sbSeleccionarDesdeAlmarix->setEnabled(actSeleccionarDesdeAlmarixButton->isEnabled()); });
  connect(btnEditarProducto, &QPushButton::clicked, actEditarProducto, &QAction::trigger);
  connect(btnHistorial, &QPushButton::clicked, actHistorialProducto, &QAction::trigger);
  connect(btnNuevaFamilia, &QToolButton::clicked, actNuevaFamilia, &QAction::trigger);
  connect(btnEditarFamilia, &QToolButton::clicked, actEditarFamilia, &QAction::trigger);
  connect(bbtnExportar, &QPushButton::clicked, this,
          Accion("actExportarProductosExecute", [this] { actExportarProductosExecute(); }));
  connect(BCOpciones, qOverload<int>(&QComboBox::currentIndexChanged), this,
          Accion("BCOpcionesChange", [this] { BCOpcionesChange(); }));
  connect(sbCambiarValores, &QPushButton::clicked, this,
          Accion("sbCambiarValoresClick", [this] { sbCambiarValoresClick(); }));
  connect(sbExportarBalanzaCSV, &QPushButton::clicked, this,
          Accion("sbExportarBalanzaCSVClick", [this] { sbExportarBalanzaCSVClick(); }));
  connect(sbExportarBalanzaTXT, &QPushButton::clicked, this,
          Accion("sbExportarBalanzaTXTClick", [this] { sbExportarBalanzaTXTClick(); }));
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu1");
  PopupMenu->addAction(actHistorialProducto);
  PopupMenu->addAction("Seleccionar Todo", this, Accion("MenuItem1Click", [this] { MenuItem1Click(); }));
  PopupMenu->addAction("Deseleccionar Todo", this, Accion("MenuItem2Click", [this] { MenuItem2Click(); }));
  PopupMenu->addAction(actSeleccionarDesdeAlmarix);
  Grilla->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point arrives in the grid's coordinates and a popup menu needs screen coordinates, hence
  // the mapping.
  connect(Grilla, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu->popup(Grilla->viewport()->mapToGlobal(p)); });
  // The footer's "OK" closes with 2.
  connect(Footer->Guardar, &QAbstractButton::clicked, this, Accion("actCancelarExecute", [this] { actCancelarExecute(); }));
  // Without the right to edit products the header's edit button is gone.
  btnEditarProducto->setVisible(PermisoLista("Productos", "UPDATE", "", kRutinaPermisos));
  MostrarColumnas(kColumnasGrilla);
  AplicarTemaFormulario(this);
}

// The search box is a child widget that is deleted later, by the base destructor. Removing the
// filter first keeps its last events from reaching a form that is already partly destroyed.
TfrmListProductos::~TfrmListProductos() { edtBuscar->Edit->removeEventFilter(this); }

// ---------------------------------------------------------------------------

void TfrmListProductos::FormShow() {
  // 1.
  pcOpciones->setCurrentIndex(pcOpciones->indexOf(tabBalanza_ != nullptr ? tabBalanza_ : tsCambiarValores));
  // 2.
  const int listas = std::clamp<int>(LocalPOS.iCantidadListasDePrecios, 1, 9);
  // The setting is held between 1 and 9, so 0 becomes 1 and 12 becomes 9. With a single list there
  // is nothing to choose, and label and combo are hidden.
  lblListaDePrecios->setVisible(listas > 1);
  cbListaDePrecios->setVisible(listas > 1);
  cbListaDePrecios->clear();
  // The entries are bare numbers because EstadoFiltros converts the current text back with toInt.
  for (int i = 1; i <= listas; ++i) cbListaDePrecios->addItem(QString::number(i));
  cbListaDePrecios->setCurrentIndex(0);
  // 3.
  if (!Productos->Active() || Productos->FieldCount() == 0) {
    // A failure to build or load the table is logged and the form still opens; the tests for
    // optional product fields further down then find none.
    try {
      if (CreaEstructura("Productos", *Productos)) CargarTablaEnMemoria("Productos", *Productos);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmListProductos.FormShow", e.what());
    }
  }
  // 4.
  CargarFamilias();
  CargarQueryDesdeFS("SELECT * FROM Proveedores WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY sRazonSocial",
                     Proveedores);
  LlenarComboLista(cbProveedores, Proveedores, "sRazonSocial");
  // 7. (the columns follow the load)
  AcomodarInterfazAlOperador();
  // Runs after the combos are filled and the permissions applied, since the query reads the former
  // and the buttons depend on the latter.
  MostrarProductos();
  // 11. and 12.
  const bool oferta = Productos->FindField("bOferta") != nullptr;
  // Whether offers exist is judged by the product table's fields, so this has to follow the
  // loading of Productos.
  chkOferta->setVisible(oferta);
  lblOferta->setVisible(oferta);
  // The count test makes a second showing harmless: once the third option is gone two remain, and
  // nothing more is removed.
  if ((!comanda::EsArgentina() || Productos->FindField("bRG532923") == nullptr) && BCOpciones->count() > 2)
    BCOpciones->removeItem(2);
  BCOpcionesChange();
  // 10.
  std::error_code ec;
  // With an error code the check returns false on a file system error instead of throwing, and the
  // import is simply disabled.
  const bool seleccion = std::filesystem::exists(ArchivoSeleccionEtiquetas(), ec);
  actSeleccionarDesdeAlmarix->setEnabled(seleccion);
  actSeleccionarDesdeAlmarixButton->setEnabled(seleccion);
  sbSeleccionarDesdeAlmarix->setEnabled(seleccion);
  CargarEtiquetasPersonalizadas();
}

void TfrmListProductos::CargarFamilias() {
  // IS NOT 'F' also accepts families whose bActivo is null, which a comparison with = 'T' would
  // drop.
  CargarQueryDesdeFS("SELECT * FROM Familias WHERE bActivo IS NOT 'F' AND DeletedOn IS NULL ORDER BY sFamilia",
                     Familias);
  LlenarComboLista(cbFamilias, Familias, "sFamilia");
  LlenarComboLista(cbFamiliasOpciones, Familias, "sFamilia");
  // This method runs again after each family edit, so the old names must go first or they would be
  // listed twice.
  NombresFamilias.clear();
  if (Familias.Active())
    for (Familias.First(); !Familias.Eof(); Familias.Next())
      NombresFamilias.push_back(Familias.FieldByName("sFamilia").AsString());
}

void TfrmListProductos::AcomodarInterfazAlOperador() {
  const bool nueva = PermisoLista("Familias", "INSERT", "", kRutinaPermisos);
  const bool editar = PermisoLista("Familias", "UPDATE", "", kRutinaPermisos);
  const bool producto = PermisoLista("Productos", "UPDATE", "", kRutinaPermisos);
  actNuevaFamilia->setVisible(nueva);
  actEditarFamilia->setVisible(editar);
  actEditarProducto->setVisible(producto);
  // A failure in the general permission step is logged, and the visibility set just above stays in
  // force.
  try {
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmListProductos.AcomodarInterfazAlOperador", e.what());
  }
  // Each button follows its action.
  btnNuevaFamilia->setVisible(actNuevaFamilia->isVisible());
  btnNuevaFamilia->setEnabled(actNuevaFamilia->isEnabled());
  btnEditarFamilia->setVisible(actEditarFamilia->isVisible());
  btnEditarFamilia->setEnabled(actEditarFamilia->isEnabled());
  // isVisibleTo tells whether the button was hidden on purpose, even while the window itself is
  // not on screen yet; isVisible would be false then. The result can hide the button but not bring
  // back one that the constructor hid.
  btnEditarProducto->setVisible(btnEditarProducto->isVisibleTo(this) && actEditarProducto->isVisible());
}

TFiltrosProductos TfrmListProductos::EstadoFiltros() const {
  TFiltrosProductos f;
  // A switch that is on with nothing chosen in its combo adds no filter.
  if (chkFamilia->isChecked() && cbFamilias->currentIndex() >= 0) f.idFamilia = cbFamilias->GetSelectedID();
  if (chkProveedor->isChecked() && cbProveedores->currentIndex() >= 0) f.idProveedor = cbProveedores->GetSelectedID();
  f.ConFaltantes = chkFaltantes->isChecked();
  f.SoloActivos = chkSoloActivos->isChecked();
  f.SoloFraccionables = chkFraccionables->isChecked();
  // The switch can be on while the products have no offer field, so the field is tested again
  // before the query relies on it.
  f.SoloOferta = chkOferta->isChecked() && Productos->FindField("bOferta") != nullptr;
  if (chkMovimientos->isChecked()) f.HorasConMovimientos = edtHoras->value();
  if (chkSinVentas->isChecked()) f.DiasSinVentas = edtDias->value();
  f.Modificados = LeerModificados(chkModificados, edtUltDias, cbConSinMovimientos, cbHorasDias);
  f.Busqueda = edtBuscar->Edit->text().toStdString();
  // The count covers the moments when the combo is filled but not on screen. Text "3" gives list
  // 3, and text that is not a number converts to 0, which is raised to 1.
  f.ListaPrecios = cbListaDePrecios->isVisible() || cbListaDePrecios->count() > 1
                       ? std::max(1, cbListaDePrecios->currentText().toInt())
                       : 1;
  f.SincronizacionActiva = !LocalPOS.offline;
  return f;
}

void TfrmListProductos::MostrarProductos() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor gives the normal cursor back even if the query throws.
  struct Cursor {
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  const TFiltrosProductos f = EstadoFiltros();
  const TSentenciaSQL s = ConsultaListProductos(f, ColumnasDeCopia(*Productos), PorcentajeBulto());
  // The search text is applied again below, so a search still waiting on the timer would repeat
  // the same work.
  tmrFiltrar->stop();
  {
    ControlesDeshabilitados sin(Resultado);
    // The previous search or tick filter is removed before the reload, so that the new rows are
    // not screened by an old condition.
    Resultado.SetFiltered(false);
    Resultado.SetFilter(nullptr);
    Resultado.Close();
    CargarQueryDesdeFS(s.Texto, s.Parametros, Resultado);
    // A new query must not lose what the user typed, so the search is applied to the fresh rows
    // before the grid is updated.
    if (!f.Busqueda.empty()) AplicarBusquedaProductos(Resultado, f.Busqueda);
  }
  if (Resultado.Active() && !Resultado.IsEmpty()) Resultado.First();
  AjustarGrilla();
}

void TfrmListProductos::AjustarGrilla() {
  // The columns of the price lists in use, the Argentine flag, the stock.
  const int listas = std::clamp<int>(LocalPOS.iCantidadListasDePrecios, 1, 9);
  // Shows the full set of columns first; the lines below then hide what does not apply, so the
  // order of these calls matters.
  MostrarColumnas(kColumnasGrilla);
  // With three lists, Precio2 and Precio3 stay and Precio4 to Precio9 are hidden. The first list's
  // column is simply "Precio" and is not touched.
  for (int i = 2; i <= 9; ++i) OcultarColumna("Precio" + std::to_string(i), listas < i);
  OcultarColumna("RG 5329/23", !comanda::EsArgentina());
  // Both stock columns and the history button depend on the same permission.
  const bool stock = PermisoLista("", "", "actStock", kRutinaPermisos);
  OcultarColumna("Stock", !stock);
  OcultarColumna("Stock Minimo", !stock);
  btnHistorial->setVisible(stock && static_cast<bool>(EnlacesCatalogo.HistorialProducto));
  // Looked up after each load because the position of the field comes from the query's result; a
  // negative value means there is no colour strip.
  Modelo->ColumnaColor = Resultado.IndiceCampo("sColor");
  const int codigo = Resultado.IndiceCampo("Codigo");
  if (codigo >= 0) Grilla->setColumnWidth(codigo, 64);
  if (Modelo->ColumnaColor >= 0) {
    // A strip narrower than the header's default least section.
    const int ancho = 10 * logicalDpiX() / 96;
    // The header would otherwise widen the strip to its least section size, so that limit is
    // lowered first. The strip is 10 pixels at 96 dpi and 15 at 144, and a limit that is already
    // smaller is kept.
    Grilla->horizontalHeader()->setMinimumSectionSize(std::min(ancho, Grilla->horizontalHeader()->minimumSectionSize()));
    Grilla->setColumnWidth(Modelo->ColumnaColor, ancho);
  }
}

void TfrmListProductos::edtBuscarChange() { tmrFiltrar->start(); }

void TfrmListProductos::tmrFiltrarTimer() {
  // The method is also called directly when Enter is pressed, and stopping the timer then prevents
  // a second run.
  tmrFiltrar->stop();
  AplicarBusquedaProductos(Resultado, edtBuscar->Edit->text().toStdString());
}

bool TfrmListProductos::eventFilter(QObject* objeto, QEvent* evento) {
  // With no rows in the list the keys go to the base unchanged, as there is nothing to tick or
  // move through.
  if (objeto == edtBuscar->Edit && evento->type() == QEvent::KeyPress && Resultado.Active() && !Resultado.IsEmpty()) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      EjecutarAccion("edtBuscarKeyDown", [this] {
        // Enter does not wait for the timer: the search runs at once, so the row ticked is one
        // that matches the text as typed.
        tmrFiltrarTimer();
        // The search may have left no rows, and then there is nothing to tick.
        if (Resultado.IsEmpty()) return;
        Resultado.Edit();
        Resultado.FieldByName("Seleccionado").SetAsInteger(1);
        Resultado.Post();
      });
      // Reports the key as handled, so Enter does not go on to press a default button of the
      // dialog.
      return true;
    }
    if (tecla == Qt::Key_Down) {
      // Records count from 1, so on row 5 of 5 the cursor stays put. The focus remains in the
      // search box, and the user can go on typing after moving.
      if (Resultado.RecNo() < Resultado.RecordCount()) Resultado.Next();
      return true;
    }
    if (tecla == Qt::Key_Up) {
      if (Resultado.RecNo() > 1) Resultado.Prior();
      return true;
    }
  }
  return TfrmListaBase::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------
// Bulk changes and families.

void TfrmListProductos::BCOpcionesChange() {
  const bool familias = BCOpciones->currentText() == "Familias";
  // The checkbox supplies the value for both yes/no options, so it is hidden for families alone.
  chkActivo->setVisible(!familias);
  cbFamiliasOpciones->setVisible(familias);
}

void TfrmListProductos::sbCambiarValoresClick() {
  const std::string valor = chkActivo->isChecked() ? "T" : "F";
  const std::string texto = BCOpciones->currentText().toStdString();
  // Any text other than the two compared here is treated as "Activo", including one added to the
  // combo later without a case of its own.
  const TOpcionCambio opcion = texto == "Familias"    ? TOpcionCambio::Familias
                               : texto == "RG 5329/23" ? TOpcionCambio::RG532923
                                                       : TOpcionCambio::Activo;
  // Taken before anything is changed, since the reload at the end replaces the rows and their
  // ticks.
  const std::vector<std::string> ids = IdsSeleccionados(Resultado);
  if (!ConfirmarLista(this, PreguntaCambioValores(opcion, valor == "T", static_cast<int>(ids.size())))) return;
  if (ids.empty()) return;
  // A family change without a chosen family stops here, before any product is touched.
  if (opcion == TOpcionCambio::Familias && cbFamiliasOpciones->currentIndex() < 0) return;
  const TResultadoCambio r = CambiarValoresProductos(
      opcion, opcion == TOpcionCambio::Familias ? cbFamiliasOpciones->GetSelectedID() : valor, ids, *Productos);
  // The reload comes before the errors are raised, so the list already shows the changes that did
  // succeed.
  Resultado.First();
  MostrarProductos();
  if (!r.Errores.empty()) {
    std::string texto;
    // Joins the errors with line breaks and no leading one, so two failures give a single message
    // of two lines.
    for (const std::string& e : r.Errores) texto += (texto.empty() ? "" : "\n") + e;
    throw Exception(texto);
  }
}

void TfrmListProductos::EditarFamilia(bool nueva) {
  // WHERE 0 matches no row but still brings the columns, which the dialog and the saving step need
  // for a new family.
  if (!Familias.Active()) CargarQueryDesdeFS("SELECT * FROM Familias WHERE 0", Familias);
  if (!nueva) {
    if (Familias.IsEmpty() || cbFamilias->currentIndex() < 0) return;
    // The dialog edits the current row of Familias, so the cursor has to be on the chosen family
    // first; one that is no longer there ends the step.
    if (!Familias.Locate("id", {TValor::Texto(cbFamilias->GetSelectedID())})) return;
    CompletarFamilia(Familias);
  }
  TfrmDynForm2 f(this);
  if (nueva) {
    // The id is created here and travels as an item of the dialog, so the new row has its key
    // before it is saved.
    f.AgregarItem(new TDynFormItem(NuevoGUID(), "id", 0, false, false));
    f.AgregarItem(new TDynFormItem(LocalPOS.idEmpresa, "idEmpresa", 0, false, false));
  }
  // Values from 0 to 4 are accepted. A missing field, a null or a number outside that range, such
  // as 7, leaves 0.
  int tag = 0;
  if (!nueva || (!Familias.IsEmpty() && Familias.Active())) {
    const TField* t = Familias.FindField("iTag");
    if (t != nullptr && !Familias.IsEmpty() && !t->IsNull() && t->AsInteger() <= 4 && t->AsInteger() >= 0)
      tag = t->AsInteger();
  }
  const std::string favorito =
      nueva ? "F" : (Familias.FieldByName("bFavorito").AsString() == "T" ? std::string("T") : std::string("F"));
  f.AgregarItem(new TDynFormItem("Familia", "sFamilia", 2, true, true));
  f.AgregarItem(new TDynFormItem("Impresora:", "iTagTitle", 1, false, true));
  f.AgregarItem(new TDynFormItem("Impresora", "iTag", 5, false, true, 0));
  f.AgregarItem(new TDynFormItem("Orden", "iOrden", 3, false, true));
  f.AgregarItem(new TDynFormItem("Activo", "bActivo", 6, false, true));
  f.AgregarItem(new TDynFormItem(favorito, "bFavorito", 7, false, true));
  f.Construir("Editar Familias", &Familias, nueva ? 1 : 0);
  // The control exists only after Construir, so its choices are added here. They run from 0 to 4
  // in order, which makes each index equal to its value and lets tag be used as the index.
  if (auto* combo = qobject_cast<TKestrovaLiteComboBox*>(f.BuscarControl("iTag"))) {
    for (int i = 0; i <= 4; ++i) combo->AddItem(std::to_string(i), std::to_string(i));
    combo->setCurrentIndex(tag);
  }
  // A new family is proposed as active.
  if (nueva)
    if (auto* activo = qobject_cast<QCheckBox*>(f.BuscarControl("bActivo"))) activo->setChecked(true);
  if (f.exec() == 1) {
    std::string error;
    if (!GuardarFamilia(Familias, nueva, error)) MessageDlg("Error", error, mtError, mbOK);
  }
  // Runs after a cancel too, so the table, both combos and the list of names match what is stored
  // whatever the dialog left behind.
  CargarFamilias();
  MostrarProductos();
}

void TfrmListProductos::actNuevaFamiliaExecute() { EditarFamilia(true); }
void TfrmListProductos::actEditarFamiliaExecute() { EditarFamilia(false); }

// ---------------------------------------------------------------------------

void TfrmListProductos::actEditarProductoExecute() {
  if (!Resultado.Active() || Resultado.IsEmpty()) return;
  const std::string id = Resultado.FieldByName("id").AsString();
  const bool filtrada = Productos->Filtered();
  // A filter on the working copy could hide the product from Locate, so it is lifted for the
  // search and the edit and then restored.
  Productos->SetFiltered(false);
  const bool hallado = Productos->Locate("id", {TValor::Texto(id)});
  if (hallado) EditarProducto(*Productos, extendido_, this);
  Productos->SetFiltered(filtrada);
  // Queries again because the edit may have changed fields shown in the grid, or the product may
  // no longer meet the filters. When the product was not found nothing changed, and the ticks are
  // kept.
  if (hallado) MostrarProductos();
}

void TfrmListProductos::actHistorialProductoExecute() {
  if (!Resultado.Active() || Resultado.IsEmpty() || !EnlacesCatalogo.HistorialProducto) return;
  // The stock can be missing or null, and the history then receives 0.
  const TField* stock = Resultado.FindField("Stock");
  EnlacesCatalogo.HistorialProducto(this, Resultado.FieldByName("Codigo").AsString(),
                                    Resultado.FieldByName("Nombre").AsString(),
                                    stock != nullptr && !stock->IsNull() ? stock->AsFloat() : 0,
                                    Resultado.FieldByName("id").AsString());
}

void TfrmListProductos::actExportarProductosExecute() {
  if (!Resultado.Active() || Resultado.IsEmpty()) return;
  const TSentenciaSQL s = ConsultaExportarProductos(EstadoFiltros());
  // The export has its own query and table, so the grid, its ticks and its search are left alone.
  // It follows the filters as they stand now, even if they changed after the last load.
  sqlqyProductos1.Close();
  CargarQueryDesdeFS(s.Texto, s.Parametros, sqlqyProductos1);
  if (!sqlqyProductos1.Active()) return;
  sqlqyProductos1.First();
  std::vector<std::string> columnas;
  // The sheet takes every field of the export query in its own order, so changing that query
  // changes the file's columns.
  for (int i = 0; i < sqlqyProductos1.FieldCount(); ++i) columnas.push_back(sqlqyProductos1.Fields(i).FieldName());
  // An export query that found nothing still writes its header row.
  const std::string archivo = ElegirArchivo({"Exportar", "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)", "xlsx", "", ""});
  if (archivo.empty()) return;
  ExportarDatasetAPlanilla(sqlqyProductos1, archivo, columnas, "Productos");
}

void TfrmListProductos::ExportarBalanza(bool csv) {
  // Both formats differ in the file dialog and the text builder but share the same rows, so a rule
  // about which products go to a scale belongs in FilasBalanza. Cancelling the dialog writes
  // nothing.
  const std::string archivo =
      csv ? ElegirArchivo({"Balanza CSV", "Archivo separados por comas (*.csv)", "csv", "balanza.csv", ""})
          : ElegirArchivo({"Balanza TXT", "Texto (*.txt)", "txt", "balanza.txt", ""});
  if (archivo.empty()) return;
  const std::vector<TFilaBalanza> filas = FilasBalanza(Resultado);
  GuardarTextoBalanza(archivo, csv ? TextoBalanzaCSV(filas, SeparadorDecimal())
                                   : TextoBalanzaTXT(filas, SeparadorDecimal()));
}

void TfrmListProductos::sbExportarBalanzaCSVClick() { ExportarBalanza(true); }
void TfrmListProductos::sbExportarBalanzaTXTClick() { ExportarBalanza(false); }

// ---------------------------------------------------------------------------

// Label printing.

std::shared_ptr<IImpresorasSistema> TfrmListProductos::Impresoras() const {
  // Returns null when no printer service is set, so each caller has to test the result before
  // using it.
  return EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
}

void TfrmListProductos::CargarEtiquetasPersonalizadas() {
  // Cleared first so that showing the form again does not repeat the formats.
  cbFormato->clear();
  // The chosen name is later looked up among the built-in types and, failing that, used to read a
  // custom template from the same directory.
  for (const std::string& t : ListaEtiquetasBarras(ObtenerDirectorioApp())) cbFormato->addItem(QString::fromStdString(t));
  if (cbFormato->count() > 0) cbFormato->setCurrentIndex(0);
}

// The number of copies is part of the templates, so they are built again for each print and before
// PrintBarCode reads them.
void TfrmListProductos::ArmarPlantillasZPL() { Plantillas.ArmarPlantillasZPL(sedCopiarBarCode->value()); }

// Only collects the text; nothing reaches the printer until the caller sends the whole of trabajo_
// as one raw job. Callers must clear it first, or the labels of the previous job would be printed
// again.
void TfrmListProductos::PrintString(const std::string& texto) { trabajo_.push_back(texto); }

void TfrmListProductos::PrintPrice() {
  // Works on the current row, so the caller moves through the list.
  PrintString(EtiquetaPrecioAltura35(ProductoDeFila(Resultado)));
}

void TfrmListProductos::PrintBarCode() {
  const std::string tipo = cbFormato->currentText().toStdString();
  const TTipoEtiquetaProducto* t = BuscarTipoEtiqueta(TiposEtiquetaBarras(), tipo);
  // A name that is not among the built-in types is taken as a custom template and read from disk,
  // with 20 as its width.
  const std::string plantilla =
      t != nullptr ? Plantillas.Plantilla(t->Plantilla) : LeerPlantillaPersonalizada(ObtenerDirectorioApp(), tipo);
  TLlenadoEtiquetas llenado(plantilla, t != nullptr ? t->Ancho : 20, std::max(0, cbFormato1->currentIndex()),
                            sedCopiarBarCode->value(), [this](const std::string& texto) { PrintString(texto); });
  // Starts at the current row, so the caller must go to the first one beforehand. The filter set
  // by PrepararImpresion limits the loop to ticked rows.
  for (; !Resultado.Eof(); Resultado.Next()) llenado.Agregar(ProductoDeFila(Resultado));
  llenado.Terminar();
}

bool TfrmListProductos::CargarPlantillaReporte(const std::string& nombre, std::string& error) {
  try {
    // The template comes first, then the rows, then the export, whose result stays in pdf_ for the
    // caller to send. The rows are read from Resultado under its current filter, that is, the
    // ticked ones.
    frProductos.CargarPlantilla(nombre);
    frProductos.Detalle = FilasReporteEtiquetas(Resultado, FechaImpresionEtiquetas());
    pdf_ = frProductos.ExportarPDF();
    return true;
  } catch (const std::exception& e) {
    // The reason goes back to the caller for its message as well as into the log, and false tells
    // that pdf_ does not hold the new sheet.
    error = e.what();
  }
  LogErrorRutina("TfrmListProductos.CargarPlantillaReporte", nombre + ": " + error);
  return false;
}

bool TfrmListProductos::PrepararImpresion(QComboBox* impresoras, QSpinBox* copias, bool talles, int& nCopias) {
  // 1. and 2.
  if (!Resultado.Active() || Resultado.IsEmpty()) return false;
  // Checked before the filter is touched, so a missing printer leaves the list as it was.
  if (impresoras->currentIndex() < 0 || impresoras->currentText().isEmpty()) {
    MensajeSimple(this, kMensajeSinImpresoraEtiquetas);
    return false;
  }
  // 3.
  Resultado.SetFilter(Marcada);
  Resultado.SetFiltered(true);
  // 4.
  if (Resultado.IsEmpty()) {
    // With nothing ticked the user may tick every row instead; a refusal ends the job.
    if (!ConfirmarLista(this, kPreguntaSeleccionarTodos)) return false;
    // The filter shows no rows at this point, so it has to come off before MarcarTodos or there
    // would be nothing to tick.
    Resultado.SetFiltered(false);
    MarcarTodos(1);
    QApplication::processEvents();
    Resultado.SetFilter(Marcada);
    Resultado.SetFiltered(true);
  }
  // 5. (the size report prints each row's size)
  int n = 0;
  for (Resultado.First(); !Resultado.Eof(); Resultado.Next()) {
    ++n;
    // The size is taken from the product's name and written into the row, since the report reads
    // the rows as they stand. The other formats leave the field alone.
    if (talles && Resultado.FindField("Talle") != nullptr) {
      Resultado.Edit();
      Resultado.FieldByName("Talle").SetAsString(ExtraerTalle(Resultado.FieldByName("Nombre").AsString()));
      Resultado.Post();
    }
  }
  // Asks with the number of ticked rows, so 12 ticks ask about 12 products. Copies are not counted
  // in this figure.
  if (!ConfirmarLista(this, PreguntaImprimirEtiquetas(n))) return false;
  // 6.
  nCopias = copias->value() > 1 ? copias->value() : 1;
  // Returns with the tick filter still on, because the printing loops rely on it; the guard object
  // in each caller takes it off. The cursor is past the last row after the count.
  return true;
}

void TfrmListProductos::actImprimirPrecioExecute() {
  Resultado.DisableControls();
  // Undoes the filter and the disabled controls on every way out: a refusal, a normal end or an
  // exception.
  struct Fin {
    TfrmListProductos& f;
    ~Fin() {
      TkbmMemTable& r = f.Resultado;
      // The last ticked row stays current once every row is shown again.
      std::optional<TDataSet::Bookmark> ultima;
      // The bookmark must be taken while the filter is on, as that is when the last row is the
      // last ticked one.
      if (r.Filtered() && !r.IsEmpty()) {
        r.Last();
        ultima = r.GetBookmark();
      }
      r.SetFiltered(false);
      if (ultima && r.BookmarkValid(*ultima)) r.GotoBookmark(*ultima);
      r.EnableControls();
    }
  } fin{*this};
  int copias = 1;
  if (!PrepararImpresion(cbImpresorasPrecio, sedCopiarPrecios, false, copias)) return;
  const std::string impresora = cbImpresorasPrecio->currentText().toStdString();
  const std::string tipo = cbFormatoPrecio->currentText().toStdString();
  const auto impresoras = Impresoras();
  if (!impresoras) throw Exception(kMensajeSinImpresoraEtiquetas);
  // This format is sent as raw printer text; the others go through a report exported to PDF.
  if (tipo == kEtiquetaAltura35) {
    trabajo_.clear();
    for (Resultado.First(); !Resultado.Eof(); Resultado.Next())
      if (Marcada(Resultado)) PrintPrice();
    impresoras->ImprimirCrudo(impresora, kTituloTrabajoPrecios, trabajo_, std::chrono::milliseconds(0));
    return;
  }
  const TTipoEtiquetaProducto* t = BuscarTipoEtiqueta(TiposEtiquetaPrecio(), tipo);
  // Shown as it stands when the format is not among the known types. Otherwise the report step or
  // the handler below puts the real reason here.
  std::string error = "formato desconocido";
  try {
    if (t != nullptr && CargarPlantillaReporte(t->Plantilla, error)) {
      impresoras->ImprimirDocumento(impresora, kTituloTrabajoPrecios, pdf_.toStdString(), copias);
      return;
    }
  } catch (const std::exception& e) {
    error = e.what();
    LogErrorRutina("TfrmListProductos.actImprimirPrecioExecute", error);
  }
  // Reached when the format is unknown, the report could not be prepared or the printer failed; a
  // successful print has already returned.
  MessageDlg("Error", kMensajeErrorEtiquetas + error, mtError, mbOK);
}

void TfrmListProductos::actImprimirBarCodeExecute() {
  struct Fin {
    TkbmMemTable& r;
    // Here the guard only shows every row again, and the cursor is not moved to the last ticked
    // one as it is for price labels.
    ~Fin() { r.SetFiltered(false); }
  } fin{Resultado};
  const std::string tipo = cbFormato->currentText().toStdString();
  int copias = 1;
  // The size format is the one that needs each row's size filled in beforehand.
  if (!PrepararImpresion(cbImpresorasBarra, sedCopiarBarCode, tipo == kEtiquetaTalles, copias)) return;
  // 2. and 3.
  ArmarPlantillasZPL();
  // The count in PrepararImpresion leaves the cursor at the end, and PrintBarCode starts from the
  // current row. Without this step it would find no row and print nothing.
  Resultado.First();
  const std::string impresora = cbImpresorasBarra->currentText().toStdString();
  const auto impresoras = Impresoras();
  if (!impresoras) throw Exception(kMensajeSinImpresoraEtiquetas);
  const TTipoEtiquetaProducto* t = BuscarTipoEtiqueta(TiposEtiquetaBarras(), tipo);
  // 4. The sheets: the size labels print at once, the others are previewed.
  if (t != nullptr && t->Reporte) {
    // Given to the report before it is exported or previewed; the direct print below therefore
    // sends its document once.
    frProductos.Copias = copias;
    std::string error;
    try {
      if (CargarPlantillaReporte(t->Plantilla, error)) {
        if (tipo == kEtiquetaTalles) {
          impresoras->ImprimirDocumento(impresora, kTituloTrabajoBarras, pdf_.toStdString(), 1);
          return;
        }
        if (EnlacesImpresion.VistaPreviaReporte) {
          // The preview receives the report object itself, with the template, rows and copies
          // already set, and printing is left to it.
          EnlacesImpresion.VistaPreviaReporte(frProductos);
          return;
        }
        // Without a preview the sheet cannot be printed: say so.
        throw Exception("sin vista previa de reportes");
      }
    } catch (const std::exception& e) {
      error = e.what();
      LogErrorRutina("TfrmListProductos.actImprimirBarCodeExecute", error);
    }
    // Errors of the report path end here with a message and do not fall through to the raw job
    // below.
    MessageDlg("Error", kMensajeErrorEtiquetas + error, mtError, mbOK);
    return;
  }
  // 5. One raw job with every label.
  trabajo_.clear();
  // Adds the labels to trabajo_ through PrintString. Custom templates take this path too, as they
  // have no entry in the table of types.
  PrintBarCode();
  impresoras->ImprimirCrudo(impresora, kTituloTrabajoBarras, trabajo_, std::chrono::milliseconds(0));
}

void TfrmListProductos::actSeleccionarDesdeAlmarixExecute() {
  // The whole file is read and checked before any tick changes.
  const std::vector<std::string> ids = LeerSeleccionEtiquetas(ArchivoSeleccionEtiquetas());
  MarcarSeleccionEtiquetas(Resultado, ids);
}

// ---------------------------------------------------------------------------

int AbrirListProductos(QWidget* owner, TkbmMemTable* productos, TkbmMemTable* extendido) {
  // The form lives for this call alone and exec blocks until it closes, so the caller's tables
  // must stay valid until then.
  TfrmListProductos f(productos, extendido, owner);
  return f.exec();
}
