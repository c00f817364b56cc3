/*
 * Builds and runs what purchase-like windows have in common, plus the grid helpers and money
 * models they use. A derived window calls the constructor, then CrearFilaProveedor and
 * CrearBotonesLinea, and only then Armar, which fills in the labels and buttons those two create.
 * The Vincular methods put table-backed models on the grids and SoltarModelos takes them away. A
 * key press passes through eventFilter, which asks the derived window about its drop-down lists
 * first and its numeric fields last. An edited tax amount goes through TModeloMontos into the
 * table, then to the callback given to VincularImpuestos.
 */
#include "stock/screens/uFormCompraBase.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uDatosVenta.h"
#include "entities/company/uPermisos.h"
#include "platform/Exception.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uBotonesCaja.h"
#include "ui/uGrillaFilas.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTecladoNumerico.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

namespace pantallas_pedidos {

QTableView* Grilla(QWidget* padre, const char* nombre) {
  QTableView* g = CrearGrillaFilas(padre, nombre);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Grupo and pnlImpuestos come back without a place in the form's layout; Armar adds both to its
// column.
TTotalesCompra CrearTotalesCompra(QWidget* form, bool soloLectura) {
  TTotalesCompra t;
  auto* grupo = new QGroupBox(form);
  t.Grupo = grupo;
  auto* lt = new QHBoxLayout(grupo);
  // Each call adds a caption and its edit at the right end of the group, so the order of the calls
  // is the order on screen. The pair lets the taxes keep their caption too; the others keep only
  // the edit.
  auto total = [&](const char* caption, const char* nombre) {
    auto* l = new QLabel(caption, grupo);
    lt->addWidget(l);
    auto* e = new QLineEdit(grupo);
    e->setObjectName(nombre);
    e->setReadOnly(soloLectura);
    lt->addWidget(e);
    return std::make_pair(l, e);
  };
  t.edtTotNeto = total("SubTotal:", "edtTotNeto").second;
  t.edtTotDescuentos = total("Descuentos:", "edtTotDescuentos").second;
  std::tie(t.lblImpuestos, t.edtTotImpuestos) = total("Impuestos:", "edtTotImpuestos");
  t.btnDetalleImpuestos = new QToolButton(grupo);
  t.btnDetalleImpuestos->setObjectName("btnDetalleImpuestos");
  t.btnDetalleImpuestos->setText("...");
  t.btnDetalleImpuestos->setToolTip("Detalle de Impuestos");
  lt->addWidget(t.btnDetalleImpuestos);
  t.edtTotal = total("Total:", "edtTotal").second;
  t.pnlImpuestos = new QWidget(form);
  t.pnlImpuestos->setObjectName("pnlImpuestos");
  auto* li = new QVBoxLayout(t.pnlImpuestos);
  li->setContentsMargins(0, 0, 0, 0);
  t.dbgImpuestos = Grilla(t.pnlImpuestos, "dbgImpuestos");
  // Grilla gives a read-only grid, so editing is turned on again here; the model's flags then
  // limit it to rMonto.
  t.dbgImpuestos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  li->addWidget(t.dbgImpuestos);
  t.pnlImpuestos->hide();
  return t;
}

// Hides every column, then shows the named ones and moves each to the next place from the left.
// The model has to be set beforehand: without one it returns and nothing is hidden.
void Columnas(QTableView* g, TDataSet& tabla, const std::vector<std::string>& columnas) {
  if (g->model() == nullptr) return;
  for (int i = 0; i < tabla.FieldCount(); ++i) g->setColumnHidden(i, true);
  int visual = 0;
  for (const auto& c : columnas) {
    const int i = tabla.IndiceCampo(c);
    // A name the table lacks is skipped without using up a place: of A, X, B with X unknown, A
    // goes to 0 and B to 1.
    if (i < 0) continue;
    g->setColumnHidden(i, false);
    // Each move shifts other columns, so the present position is asked for again each time;
    // moveSection takes visual positions, not field indexes.
    g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(i), visual++);
  }
}

int CajaEstandar(QWidget* owner, const std::string& titulo, const std::string& texto, int icono, bool siNo) {
  QMessageBox caja(static_cast<QMessageBox::Icon>(icono), Q(titulo), Q(texto),
                   siNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner);
  BotonesEnCastellano(caja);
  const int r = caja.exec();
  return r == QMessageBox::Yes ? mrYes : r == QMessageBox::No ? mrNo : mrOk;
}

// The point is in the form's coordinates, so campo has to be inside form and lista a direct child
// of it, or the list lands elsewhere. raise puts it above the sibling widgets it overlaps.
void MostrarDebajo(QWidget* form, QWidget* campo, QTableView* lista, int ancho, int alto) {
  const QPoint p = campo->mapTo(form, QPoint(0, campo->height()));
  lista->setGeometry(p.x(), p.y(), ancho, alto);
  lista->show();
  lista->raise();
}

TModeloImportes::TModeloImportes(TDataSet& t, std::set<std::string> importes, QObject* parent)
    : TModeloTabla(t, parent) {
  for (const std::string& c : importes) importes_.insert(AMinusculas(c));
}

// Only the display text changes; other roles, and a money field holding neither a real nor an
// integer, fall through to TModeloTabla.
QVariant TModeloImportes::data(const QModelIndex& i, int rol) const {
  const TDataSet& d = DataSet();
  if (rol == Qt::DisplayRole && i.isValid() && i.row() < d.RecordCount() && i.column() < d.FieldCount() &&
      importes_.count(AMinusculas(d.Fields(i.column()).FieldName()))) {
    const TValor& v = d.ValorEn(i.row(), i.column());
    if (v.tipo() == TValor::Tipo::Real) return Q(FormatearMoneda(Currency::FromDouble(v.real())));
    if (v.tipo() == TValor::Tipo::Entero) return Q(FormatearMoneda(Currency::FromInt(v.entero())));
  }
  return TModeloTabla::data(i, rol);
}

TModeloMontos::TModeloMontos(TkbmMemTable& t, std::function<void()> despues, QObject* parent)
    : TModeloImportes(t, {"rMonto"}, parent), t_(t), despues_(std::move(despues)) {}

Qt::ItemFlags TModeloMontos::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = TModeloTabla::flags(i);
  if (i.column() == t_.IndiceCampo("rMonto")) f |= Qt::ItemIsEditable;
  return f;
}

// The amount edits in the locale's decimal mark, no grouping, so the text
// read back unchanged is the same amount ("1,25" under es_AR; "1.25"
// there would read as 125).
QVariant TModeloMontos::data(const QModelIndex& i, int rol) const {
  if (rol == Qt::EditRole && i.isValid() && i.row() < t_.RecordCount() && i.column() == t_.IndiceCampo("rMonto")) {
    const TValor& v = t_.ValorEn(i.row(), i.column());
    if (v.tipo() == TValor::Tipo::Real || v.tipo() == TValor::Tipo::Entero) {
      return Q(FormatearMonedaParaEditar(v.tipo() == TValor::Tipo::Real ? Currency::FromDouble(v.real())
                                                                        : Currency::FromInt(v.entero())));
    }
  }
  return TModeloImportes::data(i, rol);
}

// Writes the amount into the row's record, which becomes the table's current one. hecho turns true
// only once Post has gone through, so a refused amount leaves it false, while a failure in
// despues_ comes too late to change it.
bool TModeloMontos::setData(const QModelIndex& i, const QVariant& valor, int rol) {
  if (rol != Qt::EditRole || i.column() != t_.IndiceCampo("rMonto")) return false;
  bool hecho = false;
  EjecutarAccion("ImpuestosXCompraBeforePost", [&] {
    // The amount a person typed or pasted, grouped or not, in either locale
    // ("1.234,56", "1,234.56"); blank is 0; text that is no amount is
    // refused with its reason, the row keeps its amount.
    const std::string texto = RecortarBlancos(S(valor.toString()));
    const std::optional<Currency> monto = texto.empty() ? std::optional<Currency>(Currency()) : LeerImporte(texto);
    if (!monto) throw EConvertError("El monto del impuesto no es un importe válido: " + texto);
    // Model rows count from 0 and records from 1: row 2 is record 3.
    t_.SetRecNo(i.row() + 1);
    t_.Edit();
    // A typed tax amount is one of the invoice's, in cents.
    t_.FieldByName("rMonto").SetAsCurrency(RedondearMoneda(*monto, 2));
    t_.Post();
    hecho = true;
    if (despues_) despues_();
  });
  return hecho;
}

}  // namespace pantallas_pedidos

using namespace pantallas_pedidos;

TfrmCompraBase::TfrmCompraBase(QWidget* owner, const char* caption) : TfrmBase(owner) {
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption(caption);
}

// The columns follow from conBoton. With the button: caption 0, edit 1, button 2, name 3 and 4,
// tax id caption 5, tax id 6. Without it: name 2, tax id caption 3, tax id 4. The tax id caption
// stays blank until Armar sets it.
QToolButton* TfrmCompraBase::CrearFilaProveedor(QGridLayout* l, QWidget* grupo, int ancho, bool conBoton) {
  int col = 0;
  l->addWidget(new QLabel("Proveedor:", grupo), 0, col++);
  edtProveedor = new QLineEdit(grupo);
  edtProveedor->setObjectName("edtProveedor");
  edtProveedor->setMinimumWidth(ancho);
  l->addWidget(edtProveedor, 0, col++);
  QToolButton* boton = nullptr;
  if (conBoton) {
    boton = new QToolButton(grupo);
    boton->setObjectName("btnNuevoProveedor");
    boton->setText("+");
    l->addWidget(boton, 0, col++);
  }
  lblProveedor = new QLabel(grupo);
  lblProveedor->setObjectName("lblProveedor");
  // Beside a button the name takes two columns.
  l->addWidget(lblProveedor, 0, col, 1, boton != nullptr ? 2 : 1);
  col += boton != nullptr ? 2 : 1;
  lblCUITCaption = new QLabel(grupo);
  l->addWidget(lblCUITCaption, 0, col++);
  lblCUIT = new QLabel(grupo);
  lblCUIT->setObjectName("lblCUIT");
  l->addWidget(lblCUIT, 0, col);
  return boton;
}

void TfrmCompraBase::CrearBotonesLinea(QWidget* grupo, QHBoxLayout* editor) {
  btnAgregar = new QToolButton(grupo);
  btnAgregar->setObjectName("btnAgregar");
  btnEliminar = new QToolButton(grupo);
  btnEliminar->setObjectName("btnEliminar");
  editor->addWidget(btnAgregar);
  editor->addWidget(btnEliminar);
}

// Call it once, after CrearFilaProveedor and CrearBotonesLinea: it writes through lblCUITCaption,
// btnAgregar and btnEliminar, which are null until then.
void TfrmCompraBase::Armar(QWidget* arriba, QWidget* lineas, bool soloLectura, std::function<void()> grabar,
                           std::function<void()> cancelar, std::function<void()> agregar,
                           std::function<void()> eliminar) {
  const TTotalesCompra totales = CrearTotalesCompra(this, soloLectura);
  edtTotNeto = totales.edtTotNeto;
  edtTotDescuentos = totales.edtTotDescuentos;
  edtTotImpuestos = totales.edtTotImpuestos;
  edtTotal = totales.edtTotal;
  lblImpuestos = totales.lblImpuestos;
  btnDetalleImpuestos = totales.btnDetalleImpuestos;
  pnlImpuestos = totales.pnlImpuestos;
  dbgImpuestos = totales.dbgImpuestos;

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addWidget(arriba);
  capas->addWidget(lineas, 1);
  capas->addWidget(totales.Grupo);
  capas->addWidget(pnlImpuestos);
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(this, std::move(grabar), std::move(cancelar),
                                                         {.NombreAceptar = "actGrabar",
                                                          .NombreCancelar = "actCancelar",
                                                          .CaptionAceptar = "Grabar",
                                                          .CaptionCancelar = "Cancelar",
                                                          .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  const auto accionLinea = [this](const char* nombre, const char* texto, const char* hint, std::function<void()> f) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nombre);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, std::move(f));
    addAction(a);
    return a;
  };
  actAgregarItem = accionLinea("actAgregarItem", "+", "Agregar", std::move(agregar));
  actEliminarItem = accionLinea("actEliminarItem", "-", "Eliminar", std::move(eliminar));
  // A default action gives the button its text, tool tip and enabled state, so disabling the
  // action disables the button as well.
  btnAgregar->setDefaultAction(actAgregarItem);
  btnEliminar->setDefaultAction(actEliminarItem);
  connect(btnDetalleImpuestos, &QToolButton::clicked, this,
          Accion("btnDetalleImpuestosClick", &TfrmCompraBase::btnDetalleImpuestosClick));

  std::string idFiscal;
  ObtenerNombreIdFiscal(idFiscal);
  lblCUITCaption->setText(QString::fromStdString(idFiscal + ":"));
}

void TfrmCompraBase::btnDetalleImpuestosClick() { pnlImpuestos->setVisible(!pnlImpuestos->isVisible()); }

// Columnas looks at the grid's model, so it comes after setModel. mProveedores_ keeps only the
// latest model, so call SoltarModelos before linking again.
void TfrmCompraBase::VincularProveedores(QTableView* g, TkbmMemTable& proveedores) {
  mProveedores_ = new TModeloTabla(proveedores, this);
  mProveedores_->SetTitulo("sCodProveedor", "Codigo");
  mProveedores_->SetTitulo("sRazonSocial", "Nombre");
  mProveedores_->SetTitulo("sDomicilio", "Domicilio");
  g->setModel(mProveedores_);
  Columnas(g, proveedores, {"sCodProveedor", "sRazonSocial", "sDomicilio"});
}

void TfrmCompraBase::VincularImpuestos(TkbmMemTable& impuestos, std::function<void()> despues) {
  mImpuestos_ = new TModeloMontos(impuestos, std::move(despues), this);
  mImpuestos_->SetTitulo("__sImpuesto", "Impuesto");
  mImpuestos_->SetTitulo("rMonto", "Monto");
  dbgImpuestos->setModel(mImpuestos_);
  Columnas(dbgImpuestos, impuestos, {"__sImpuesto", "rMonto"});
}

// Call it while the tables still exist. The models are children of the window, and left to Qt they
// would be deleted in the QObject destructor, after a derived window's own members have gone. The
// views let go first; the pointers are then cleared, so a second call deletes nothing.
void TfrmCompraBase::SoltarModelos(std::initializer_list<QTableView*> grillas) {
  for (QTableView* g : grillas) g->setModel(nullptr);
  for (TModeloTabla** m : {&mProveedores_, &mProductos_, &mLineas_, &mImpuestos_}) {
    delete *m;
    *m = nullptr;
  }
}

void TfrmCompraBase::AcomodarAcciones(const char* rutina) {
  try {
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
  }
}

bool TfrmCompraBase::AvisarFaltantes(const std::string& faltan) {
  if (faltan.empty()) return true;
  CajaEstandar(this, "Información: ", "Verifique los datos ingresados\n" + faltan, QMessageBox::Information, false);
  return false;
}

bool TfrmCompraBase::GrabarConfirmado(const std::function<TResultadoGrabarDocumento()>& grabar,
                                      const char* prefijoError) {
  if (CajaEstandar(this, "Confirmación", "¿Confirma guardar la compra?", QMessageBox::Question, true) != mrYes)
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TResultadoGrabarDocumento r;
  // Catching here turns an exception into an ordinary failed result, and lets the wait cursor be
  // taken off before a box opens.
  try {
    r = grabar();
  } catch (const std::exception& e) {
    r.Error = prefijoError + std::string(e.what());
  }
  QApplication::restoreOverrideCursor();
  if (!r.Guardado) {
    Error(r.Error);
    return false;
  }
  for (const auto& aviso : r.Avisos) Error(aviso);
  return true;
}

bool TfrmCompraBase::AgregarLinea(const std::function<void()>& agregar) {
  try {
    agregar();
    return true;
  } catch (const std::exception& e) {
    Error(std::string("Error guardando item de compra: \n") + e.what());
    return false;
  }
}

void TfrmCompraBase::Error(const std::string& texto) { MessageDlg("Error", texto, mtError, mbOK); }

bool TfrmCompraBase::ConfirmarCancelar(bool hayLineas) {
  return !hayLineas || CajaEstandar(this, "Confirmación", "¿Confirma cancelar el comprobante cargado?",
                                    QMessageBox::Question, true) == mrYes;
}

// At either end the key is still taken: on record 3 of 3, Down stays there, selects row 2 again
// and runs despues. With a closed or empty table it returns false and the key goes on to the other
// handlers.
bool TfrmCompraBase::FlechaEnLista(int key, TkbmMemTable& t, QTableView* lista, const char* rutina,
                                   const std::function<void()>& despues) {
  if ((key != Qt::Key_Down && key != Qt::Key_Up) || !t.Active() || t.IsEmpty()) return false;
  EjecutarAccion(rutina, [&] {
    if (key == Qt::Key_Down && t.RecNo() < t.RecordCount()) t.Next();
    if (key == Qt::Key_Up && t.RecNo() > 1) t.Prior();
    lista->selectRow(t.RecNo() - 1);
    despues();
  });
  return true;
}

// True means the key is swallowed. Backspace and keys with no printable text, such as the arrows,
// go on to the edit, as digits do; letters and signs are dropped, so a minus can't be typed.
bool TfrmCompraBase::FiltrarImporte(QLineEdit* e, QKeyEvent* k, bool ceroConSeparador) {
  const QString t = k->text();
  if (t.isEmpty() || k->key() == Qt::Key_Backspace || !t.at(0).isPrint()) return false;
  if (t.at(0).isDigit()) return false;
  if (t == "." || t == ",") {
    const QChar sep(SeparadorDecimal());
    // With a comma as the separator, either mark typed in an empty field gives "0," when
    // ceroConSeparador is set and just "0" otherwise.
    if (e->text().isEmpty() && ceroConSeparador)
      e->insert(QString("0") + sep);
    else if (e->text().isEmpty())
      e->setText("0");
    else
      TeclearMarca(e, t.at(0).toLatin1());
  }
  return true;
}

bool TfrmCompraBase::EsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The order decides who gets a key: the derived window's lists come before the general Enter, so
// Enter in a list can choose a row instead of moving the focus, and the numeric filter sees only
// what nobody took. It acts only on objects that have this window installed as their event filter.
bool TfrmCompraBase::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return TfrmBase::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  if (objeto == dbgImpuestos && k->key() == Qt::Key_Escape) {
    pnlImpuestos->hide();
    return true;
  }
  if (TeclaEnLista(objeto, k)) return true;
  // The tax grid is left out so that Enter stays with the grid instead of moving the focus away.
  if (EsEnter(k) && objeto != dbgImpuestos) {
    focusNextChild();
    return true;
  }
  return TeclaNumerica(objeto, k);
}
