/*
 * Lets the user reprice many products at once by running one query that proposes a new price for
 * each product, then saving those proposals. The filters of the upper panel and the rule of the
 * lower one are read into plain structures, which build the query that fills Resultado and so the
 * grid. FormShow has to load the combos and the product table before the first query, because the
 * query is built from those controls. Saving takes its prices from the rows held in Resultado and
 * writes through Productos, which is either the caller's table or one owned by the form.
 */
#include "catalogue/screens/uFormListPrecios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/screens/uFormNuevoProducto.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uOperadores.h"
#include "entities/company/uPermisos.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

// Lives outside the form, so it outlasts a single opening of the dialog; the constructor hands it
// to the base together with the field name "sNombre".
std::string CampoFiltroListPrecios;

namespace {

constexpr const char* kRutinaPermisos = "TfrmListPrecios.AcomodarInterfazAlOperador";



// These names have to match the fields the query returns, because columns are found by field name.
// Resultado also holds an "id" that is not shown, which actEditarProductoExecute uses to find the
// product.
const std::vector<std::string> kColumnasGrilla = {"Seleccionado", "Codigo",      "Nombre", "Proveedor",  "CostoU",
                                                  "CostoSinIVA",  "UltCompra",   "Precio", "MargenReal", "PrecioNuevo"};

}  // namespace

// A null productos makes the form work on its own propia_, which FormShow then loads. Only the
// address of propia_ is taken here, as that member is declared after Productos and is not yet
// constructed. A table passed in is kept as a pointer, so it must outlive the dialog.
TfrmListPrecios::TfrmListPrecios(TkbmMemTable* productos, TkbmMemTable* extendido, QWidget* owner)
    : TfrmListaBase("frmListPrecios", "Cambio de Precios", "PRECIOS", CampoFiltroListPrecios, "sNombre", owner),
      Productos(productos != nullptr ? productos : &propia_),
      extendido_(extendido) {
  Grilla->setObjectName("dbgProductos");
  bbtnExportar->setToolTip("Exportar Listado");
  Modelo->Dinero = {"CostoU", "CostoSinIVA", "UltCompra", "Precio", "PrecioNuevo"};
  // A proposed price can be typed over in the grid. Such edits live in Resultado alone, so the
  // next run of MostrarProductos replaces them.
  Modelo->Editables = {"PrecioNuevo"};
  Modelo->SetTitulo("Seleccionado", "");
  Modelo->SetTitulo("CostoU", "Costo Actual");
  Modelo->SetTitulo("CostoSinIVA", "Costo Sin IVA");
  Modelo->SetTitulo("UltCompra", "Ultima Compra");
  Modelo->SetTitulo("Precio", "Precio Actual");
  Modelo->SetTitulo("MargenReal", "Margen");
  Modelo->SetTitulo("PrecioNuevo", "Precio Nuevo");
  auto* lh = qobject_cast<QBoxLayout*>(Header->layout());
  btnEditar = new QPushButton("Editar", Header);
  btnEditar->setObjectName("btnEditar");
  btnEditar->setToolTip("Editar");
  // Inserting at count - 1 keeps the layout's last item last: with three items the button takes
  // index 2 and the old third one moves to index 3.
  if (lh != nullptr) lh->insertWidget(lh->count() - 1, btnEditar);

  auto listar = [this] { MostrarProductos(); };
  // Builds a handler that queries again only while its switch is on, since EstadoFiltros ignores
  // the value of a switch that is off. The checkbox pointer is copied when the handler is built,
  // so the switch must already exist at that point.
  auto siEncendido = [this](QCheckBox* c) {
    return [this, c] {
      if (c->isChecked()) MostrarProductos();
    };
  };
  chkFamilia = Interruptor("chkFamilia", "Familia", 0, 0, listar);
  cbFamilias = new TKestrovaLiteComboBox(TituloPanel);
  cbFamilias->setObjectName("cbFamilias");
  Filtros->addWidget(cbFamilias, 0, 2);
  chkProveedor = Interruptor("chkProveedor", "Proveedor", 1, 0, listar);
  cbProveedores = new TKestrovaLiteComboBox(TituloPanel);
  cbProveedores->setObjectName("cbProveedores");
  Filtros->addWidget(cbProveedores, 1, 2);
  chkSoloActivos = Interruptor("chkSoloActivos", "Solo Activos", 0, 3, listar);
  chkConMovimiento = Interruptor("chkConMovimiento", QString::fromUtf8("Con Compras en los últimos"), 1, 3, listar);
  edtDias = new QSpinBox(TituloPanel);
  edtDias->setObjectName("edtDias");
  edtDias->setRange(0, 9999999);
  // Set before valueChanged is connected further down, so building the form runs no query.
  edtDias->setValue(1);
  Filtros->addWidget(edtDias, 1, 5);
  Filtros->addWidget(new QLabel(QString::fromUtf8("días"), TituloPanel), 1, 6);
  CrearModificados(2, 3, listar, chkModificados, edtUltDias, cbConSinMovimientos, cbHorasDias);
  lblFiltrar = new QLabel("Filtrar por Nombre", TituloPanel);
  lblFiltrar->setObjectName("lblFiltrar");
  edtBuscar = new QLineEdit(TituloPanel);
  edtBuscar->setObjectName("edtBuscar");
  Filtros->addWidget(lblFiltrar, 3, 0, 1, 2);
  Filtros->addWidget(edtBuscar, 3, 2, 1, 5);

  // The lower panel.
  auto* panel = new QGroupBox("Modificar precios masivamente", this);
  panel->setObjectName("pnlModificar");
  auto* lp = new QGridLayout(panel);
  cbListaDePrecios = new QComboBox(panel);
  cbListaDePrecios->setObjectName("cbListaDePrecios");
  cbMargen = new QComboBox(panel);
  cbMargen->setObjectName("cbMargen");
  // The position of each text is its meaning: Regla passes the index on as Margen and
  // cbMargenChange compares it with mpManual. Reordering the texts would change the rule that gets
  // applied.
  cbMargen->addItems({"Margen de Precio Venta sobre Costo", "Margen del Producto", "Margen Manual"});
  edtMargen = new QDoubleSpinBox(panel);
  edtMargen->setObjectName("edtMargen");
  edtMargen->setRange(-100, 999999);
  edtMargen->setDecimals(2);
  edtMargen->setValue(30);
  // The combo starts on its first entry and cbMargenChange is not connected yet, so the starting
  // state is set by hand.
  edtMargen->setEnabled(false);
  cbUsarPrecio = new QComboBox(panel);
  cbUsarPrecio->setObjectName("cbUsarPrecio");
  // Here too the index is what counts, as Regla hands it over as Base.
  cbUsarPrecio->addItems({"Precio de Costo", "Precio Ult. Compra", "Precio de Venta"});
  chkUsarRedondeo = new QCheckBox(panel);
  chkUsarRedondeo->setObjectName("chkUsarRedondeo");
  auto* lblRedondeo = new TTituloInterruptor(QString::fromUtf8("Política de Redondeo"), panel);
  cbRedondeo = new QComboBox(panel);
  cbRedondeo->setObjectName("cbRedondeo");
  chkModificarCosto = new QCheckBox(panel);
  chkModificarCosto->setObjectName("chkModificarCosto");
  auto* lblCosto = new TTituloInterruptor("Modificar Precio de Costo", panel);
  // The caption is a widget apart from the checkbox, so a click on it has to be passed on by
  // toggling the box.
  connect(lblRedondeo, &TTituloInterruptor::clicked, chkUsarRedondeo, [this] { chkUsarRedondeo->toggle(); });
  connect(lblCosto, &TTituloInterruptor::clicked, chkModificarCosto, [this] { chkModificarCosto->toggle(); });
  btnPrevisualizar = new QPushButton("Previsualizar", panel);
  btnPrevisualizar->setObjectName("btnPrevisualizar");
  btnCambiar = new QPushButton("Cambiar", panel);
  btnCambiar->setObjectName("btnCambiar");
  lp->addWidget(new QLabel("Lista de Precios:", panel), 0, 0);
  lp->addWidget(cbListaDePrecios, 0, 1);
  lp->addWidget(cbMargen, 0, 2);
  lp->addWidget(edtMargen, 0, 3);
  lp->addWidget(new QLabel("Usar como precio base:", panel), 1, 0);
  lp->addWidget(cbUsarPrecio, 1, 1);
  lp->addWidget(chkUsarRedondeo, 1, 2);
  lp->addWidget(lblRedondeo, 1, 3);
  lp->addWidget(cbRedondeo, 1, 4);
  lp->addWidget(chkModificarCosto, 2, 2);
  lp->addWidget(lblCosto, 2, 3);
  lp->addWidget(btnPrevisualizar, 0, 5);
  lp->addWidget(btnCambiar, 1, 5);
  if (auto* capas = qobject_cast<QVBoxLayout*>(layout())) capas->insertWidget(capas->count() - 1, panel);

  // Bindings: the filters re-run the query, the rule waits for "Previsualizar".
  connect(cbFamilias, qOverload<int>(&QComboBox::activated), this, Accion("cbFamiliasChange", siEncendido(chkFamilia)));
  connect(cbProveedores, qOverload<int>(&QComboBox::activated), this,
          Accion("cbProveedoresChange", siEncendido(chkProveedor)));
  connect(edtDias, qOverload<int>(&QSpinBox::valueChanged), this, Accion("edtDiasChange", siEncendido(chkConMovimiento)));
  // The price list belongs to the rule, yet changing it queries at once instead of waiting for the
  // preview button.
  connect(cbListaDePrecios, qOverload<int>(&QComboBox::activated), this, Accion("chkFamiliaChange", listar));
  // textChanged fires on every keystroke, so typing "pan" runs the query three times.
  connect(edtBuscar, &QLineEdit::textChanged, this, Accion("edtBuscarChange", listar));
  connect(cbMargen, qOverload<int>(&QComboBox::currentIndexChanged), this,
          Accion("cbMargenChange", [this] { cbMargenChange(); }));
  connect(btnPrevisualizar, &QPushButton::clicked, this, Accion("btnPrevisualizarClick", listar));

  // Creates an action under a fixed object name and adds it to the form, which is what makes a
  // shortcut such as Ctrl+E work while the dialog is active.
  auto nueva = [this](const char* nombre, const QString& caption, std::function<void()> paso) {
    auto* a = new QAction(caption, this);
    a->setObjectName(nombre);
    addAction(a);
    connect(a, &QAction::triggered, this, Accion(nombre, std::move(paso)));
    return a;
  };
  actCambiarPrecios = nueva("actCambiarPrecios", "Cambiar", [this] { actCambiarPreciosExecute(); });
  actEditarProducto = nueva("actEditarProducto", "Editar", [this] { actEditarProductoExecute(); });
  actEditarProducto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  // An alias of the base's action and not a second one, so a change to either name affects both.
  actOk = actGrabar;
  connect(btnCambiar, &QPushButton::clicked, actCambiarPrecios, &QAction::trigger);
  // A button does not follow an action by itself, so each change of the action is copied over. A
  // hidden action leaves the button in view but disabled.
  connect(actCambiarPrecios, &QAction::changed, btnCambiar, [this] {
    btnCambiar->setEnabled(actCambiarPrecios->isEnabled() && actCambiarPrecios->isVisible());
  });
  connect(btnEditar, &QPushButton::clicked, actEditarProducto, &QAction::trigger);
  connect(bbtnExportar, &QPushButton::clicked, this,
          Accion("actExportarProductosExecute", [this] { actExportarProductosExecute(); }));
  connect(Footer->Guardar, &QAbstractButton::clicked, actGrabar, &QAction::trigger);
  PopupMenu = new QMenu(this);
  PopupMenu->addAction("Seleccionar Todo", this, Accion("MenuItem1Click", [this] { MenuItem1Click(); }));
  PopupMenu->addAction("Deseleccionar Todo", this, Accion("MenuItem2Click", [this] { MenuItem2Click(); }));
  Grilla->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grilla, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu->popup(Grilla->viewport()->mapToGlobal(p)); });
  MostrarColumnas(kColumnasGrilla);
  AplicarTemaFormulario(this);
}

void TfrmListPrecios::keyPressEvent(QKeyEvent* e) { TfrmBase::keyPressEvent(e); }

void TfrmListPrecios::MostrarFiltro(const QString& texto) { lblFiltrar->setText(texto); }

// A disabled box keeps its number and Regla still reads it, so the index in Margen is what tells
// whether that number applies.
void TfrmListPrecios::cbMargenChange() { edtMargen->setEnabled(cbMargen->currentIndex() == mpManual); }

void TfrmListPrecios::FormShow() {
  // 1.
  CargarQueryDesdeFS("SELECT * FROM Familias WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY sFamilia", Familias);
  LlenarComboLista(cbFamilias, Familias, "sFamilia");
  CargarQueryDesdeFS("SELECT * FROM Proveedores WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY sRazonSocial",
                     Proveedores);
  LlenarComboLista(cbProveedores, Proveedores, "sRazonSocial");
  // A table that arrives closed or without fields is built and loaded here. A failure is logged
  // and the form still opens, but changing and editing prices then return early for as long as
  // Productos is closed or empty.
  if (!Productos->Active() || Productos->FieldCount() == 0) {
    try {
      if (CreaEstructura("Productos", *Productos)) CargarTablaEnMemoria("Productos", *Productos);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmListPrecios.FormShow", e.what());
    }
  }
  // 3.
  cbListaDePrecios->clear();
  // Keeps the number of lists between 1 and 7, so a setting of 0 gives one entry and a setting of
  // 9 gives seven.
  const int listas = std::clamp<int>(LocalPOS.iCantidadListasDePrecios, 1, 7);
  for (int i = 1; i <= listas; ++i) cbListaDePrecios->addItem("Lista " + QString::number(i));
  cbListaDePrecios->setCurrentIndex(0);
  // 4.
  cbRedondeo->clear();
  // The steps are built with the configured decimals and decimal separator, and Regla later passes
  // the chosen text on as it is shown.
  for (const std::string& p : PasosRedondeo(LocalPOS.iCantidadDecimales, SeparadorDecimal()))
    cbRedondeo->addItem(QString::fromStdString(p));
  cbRedondeo->setCurrentIndex(0);
  // 5.
  AcomodarInterfazAlOperador();
  MostrarProductos();
}

void TfrmListPrecios::AcomodarInterfazAlOperador() {
  actCambiarPrecios->setVisible(PermisoLista("Productos", "UPDATE", "", kRutinaPermisos));
  try {
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmListPrecios.AcomodarInterfazAlOperador", e.what());
  }
  // Set directly as well, because the changed signal does not arrive when the permission check
  // leaves the action as it was.
  btnCambiar->setEnabled(actCambiarPrecios->isVisible() && actCambiarPrecios->isEnabled());
}

TReglaPrecio TfrmListPrecios::Regla() const {
  TReglaPrecio r;
  // An empty combo reports index -1, which is raised to 0 so that the rule always holds a valid
  // first choice.
  r.Margen = std::max(0, cbMargen->currentIndex());
  r.MargenManual = edtMargen->value();
  r.Base = std::max(0, cbUsarPrecio->currentIndex());
  r.Redondeo = chkUsarRedondeo->isChecked();
  r.Paso = cbRedondeo->currentText().toStdString();
  r.ModificarCosto = chkModificarCosto->isChecked();
  // Lists are numbered from 1: index 0 gives list 1, index 2 gives list 3, and an empty combo (-1)
  // also gives list 1.
  r.Lista = std::max(0, cbListaDePrecios->currentIndex()) + 1;
  return r;
}

TFiltrosPrecios TfrmListPrecios::EstadoFiltros() const {
  TFiltrosPrecios f;
  // With the switch on but no family chosen, the family fields keep their defaults.
  if (chkFamilia->isChecked() && cbFamilias->currentIndex() >= 0) {
    f.idFamilia = cbFamilias->GetSelectedID();
    f.NombreFamilia = cbFamilias->currentText().toStdString();
  }
  // Unlike the family, the supplier is assigned whenever its switch is on, even if nothing is
  // chosen in the combo.
  if (chkProveedor->isChecked()) f.idProveedor = cbProveedores->currentIndex() >= 0 ? cbProveedores->GetSelectedID() : "";
  f.SoloActivos = chkSoloActivos->isChecked();
  if (chkConMovimiento->isChecked()) f.DiasConCompras = edtDias->value();
  f.Modificados = LeerModificados(chkModificados, edtUltDias, cbConSinMovimientos, cbHorasDias);
  f.CampoFiltro = CampoFiltro;
  f.Busqueda = edtBuscar->text().toStdString();
  f.SincronizacionActiva = !LocalPOS.offline;
  f.NoVerPrecioCero = LocalPOS.bNoVerProductosConPrecioCero;
  f.VersionParametros = LocalPOS.VersionDatos;
  return f;
}

// The rule's preview: the query run with the filters and the rule as they
// stand; the ticks all set again.
void TfrmListPrecios::MostrarProductos() {
  const TSentenciaSQL s = ConsultaListPrecios(EstadoFiltros(), Regla());
  {
    // Display updates are held back only inside this block, so the grid does not follow the table
    // while it is closed and refilled, and is live again for First and AjustarGrilla.
    ControlesDeshabilitados sin(Resultado);
    Resultado.Close();
    CargarQueryDesdeFS(s.Texto, s.Parametros, Resultado);
  }
  if (Resultado.Active() && !Resultado.IsEmpty()) Resultado.First();
  AjustarGrilla();
}

void TfrmListPrecios::AjustarGrilla() {
  MostrarColumnas(kColumnasGrilla);
  // A failed query can leave the field missing, in which case the index is negative and the width
  // is left alone.
  const int codigo = Resultado.IndiceCampo("Codigo");
  if (codigo >= 0) Grilla->setColumnWidth(codigo, 64);
  const int sel = Resultado.IndiceCampo("Seleccionado");
  if (sel >= 0) Grilla->setColumnWidth(sel, 30);
  Modelo->SetPie("Codigo", QString::number(Resultado.Active() ? Resultado.RecordCount() : 0));
}

void TfrmListPrecios::actCambiarPreciosExecute() {
  if (!Resultado.Active() || Resultado.IsEmpty() || !Productos->Active() || Productos->IsEmpty()) return;
  if (!ConfirmarLista(this, "¿Confirma cambiar el precio en los productos que se muestran en pantalla?")) return;
  // Gathering the ticked rows may move the cursor, so the user's row is remembered here and
  // restored at the end.
  const auto actual = Resultado.GetBookmark();
  // The prices are those of the last preview; the base and the cost switch
  // are read now.
  TReglaPrecio regla = Regla();
  const TResultadoCambioPrecios r = CambiarPreciosProductos(*Productos, FilasCambioPrecio(Resultado), regla);
  // A product that cannot be found in Productos ends the operation here, without the final report.
  if (!r.Faltante.empty()) {
    MessageDlg("Cambiar Precios - Error", "Error al guardar. No se encuentra el id del producto: " + r.Faltante,
               mtError, mbOK);
    return;
  }
  // Other errors do not stop the step: each gets its own message and the report on the whole
  // change follows. The list is not queried again, so the grid keeps the previewed rows.
  for (const std::string& e : r.Errores) MessageDlg("Cambiar Precios - Error", e, mtError, mbOK);
  const std::string informe = InformeCambioPrecios(r);
  if (!informe.empty()) InformarLista(this, informe);
  if (Resultado.BookmarkValid(actual)) Resultado.GotoBookmark(actual);
}

void TfrmListPrecios::actEditarProductoExecute() {
  if (!Resultado.Active() || Resultado.IsEmpty() || !Productos->Active() || Productos->IsEmpty()) return;
  const bool filtrada = Productos->Filtered();
  // A filter left on by the caller could hide the product from Locate, so it is lifted for the
  // search and the edit and then put back as it was.
  Productos->SetFiltered(false);
  if (Productos->Locate("id", {TValor::Texto(Resultado.FieldByName("id").AsString())}))
    EditarProducto(*Productos, extendido_, this);
  Productos->SetFiltered(filtrada);
}

void TfrmListPrecios::actExportarProductosExecute() {
  // The grid's columns without the tick, which has no use outside the form.
  ExportarLista(Resultado, {"Codigo", "Nombre", "Proveedor", "CostoU", "CostoSinIVA", "UltCompra", "Precio",
                            "MargenReal", "PrecioNuevo"});
}

int AbrirListPrecios(QWidget* owner, TkbmMemTable* productos, TkbmMemTable* extendido) {
  // The form lives on the stack and exec blocks until it closes, so the tables passed in need to
  // stay alive only for this call.
  TfrmListPrecios f(productos, extendido, owner);
  return f.exec();
}
