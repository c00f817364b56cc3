/*
 * Runs three dialogs around a single stored sale: two can search for it and two display it. A
 * search first turns the typed or scanned text into a voucher, then the voucher into a sale id,
 * and an empty id means not found. The viewers fill their own memory tables each time they are
 * shown, so the caller sets IdVenta beforehand. The exchange dialog shows nothing of the sale; it
 * hands back the id together with its result code.
 */
#include "backoffice/screens/uVisoresVenta.h"

#include "backoffice/uOficinaVentas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/uCambio.h"
#include "backoffice/uOficinaGrillas.h"
#include "backoffice/uVerVentas.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Uses the replaceable message function when one is set and the real message box otherwise. The
// error type and the lone OK button stay the same whatever the title says.
int Avisar(const TMensajeOficina& m, const std::string& c, const std::string& t) {
  return m ? m(c, t, mtError, mbOK) : MessageDlg(c, t, mtError, mbOK);
}

QLabel* Valor(QGridLayout* g, QWidget* padre, const char* titulo, const char* nombre) {
  // Read once before anything is added: placing the caption makes the grid grow, so asking again
  // would put the value one row lower than its caption.
  const int fila = g->rowCount();
  g->addWidget(new QLabel(titulo, padre), fila, 0);
  auto* l = new QLabel(padre);
  l->setObjectName(nombre);
  g->addWidget(l, fila, 1);
  return l;
}

const std::vector<TGrillaOficina::Columna> kColumnasLineas = {{"sCodProducto", "Codigo"},
                                                               {"sProducto", "Producto"},
                                                               {"rCantidad", "Cantidad", true},
                                                               {"rPrecioU", "Precio"},
                                                               {"rTotal", "Total", true}};

}  // namespace

// --- TfrmVerVentas -------------------------------------------------------------------

TfrmVerVentas::TfrmVerVentas(TOficinaVentas* ventas, QWidget* owner) : QDialog(owner), ventas_(ventas) {
  setObjectName("frmVerVentas");
  setWindowTitle("Ver Ventas");
  auto* capa = new QVBoxLayout(this);
  auto* busca = new QHBoxLayout();
  edtTipo = new QLineEdit(this);
  edtTipo->setObjectName("edtTipo");
  edtTipo->setPlaceholderText("Tipo (FCA, FCB... etc)");
  edtPV = new QLineEdit(this);
  edtPV->setObjectName("edtPV");
  edtPV->setPlaceholderText("PV");
  edtNumDoc = new QLineEdit(this);
  edtNumDoc->setObjectName("edtNumDoc");
  edtNumDoc->setPlaceholderText("Número");
  auto* buscar = new QPushButton("BUSCAR", this);
  buscar->setObjectName("sbListaPrecios");
  for (QWidget* w : std::initializer_list<QWidget*>{edtTipo, edtPV, edtNumDoc, buscar}) busca->addWidget(w);
  capa->addLayout(busca);
  auto* datos = new QGridLayout();
  lblCliente = Valor(datos, this, "Cliente:", "lblCliente");
  lblFecha = Valor(datos, this, "Fecha:", "lblFecha");
  lblNumero = Valor(datos, this, "Número:", "lblNumero");
  lblSubtotal = Valor(datos, this, "Subtotal:", "lblSubtotal");
  lblDescuentos = Valor(datos, this, "Desc./Promo:", "lblDescuentos");
  lblImpuestos = Valor(datos, this, "Impuestos:", "lblImpuestos");
  lblTotal = Valor(datos, this, "Total:", "lblTotal");
  capa->addLayout(datos);
  // The grid is tied to this dialog's own copy of the lines, so selecting rows here does not move
  // the sales tab's list.
  dbgVentasItems = new TGrillaOficina(sqlqyVentasItems, kColumnasLineas, "dbgVentasItems", this);
  capa->addWidget(dbgVentasItems, 1);
  auto* cerrar = new QPushButton("OK", this);
  cerrar->setShortcut(Qt::Key_F10);
  capa->addWidget(cerrar, 0, Qt::AlignRight);
  connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
  connect(buscar, &QPushButton::clicked, this,
          [this] { EjecutarAccion("sbListaPreciosClick", [this] { sbListaPreciosClick(); }); });
  resize(720, 520);
}

// The member tables are destroyed before the base class deletes child widgets. Left to Qt, the
// grid would outlive the table it shows, so it is deleted first.
TfrmVerVentas::~TfrmVerVentas() { delete dbgVentasItems; }

// Loading here rather than in the constructor lets the caller set IdVenta after creating the
// dialog, and showing it again picks up the current list.
void TfrmVerVentas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  MostrarVenta();
}

void TfrmVerVentas::MostrarVenta() {
  // Without an open list there is nothing to copy, and the labels and the grid keep what they had.
  if (ventas_ == nullptr || !ventas_->sqlqyVentas.Active()) return;
  sqlqyVentas.LoadFromDataSet(ventas_->sqlqyVentas, true);
  if (ventas_->sqlqyVentasItems.Active())
    sqlqyVentasItems.LoadFromDataSet(ventas_->sqlqyVentasItems, true);
  // The copy can hold many sales, and the labels read its current row. An empty id skips the
  // search and leaves the copy on the row it already has.
  if (!IdVenta.empty()) sqlqyVentas.Locate("id", {TValor::Texto(IdVenta)});
  // Refreshed before the empty test, so the grid follows its table even when there is no sale to
  // fill the labels from.
  dbgVentasItems->Refrescar();
  if (sqlqyVentas.IsEmpty()) return;
  lblSubtotal->setText(Q(FormatearMoneda(ImporteCampo(sqlqyVentas, "rTotNeto"))));
  lblDescuentos->setText(Q(FormatearMoneda(ImporteCampo(sqlqyVentas, "rTotPromDesc"))));
  lblImpuestos->setText(Q(FormatearMoneda(ImporteCampo(sqlqyVentas, "rTotImpuestos"))));
  lblTotal->setText(Q(FormatearMoneda(ImporteCampo(sqlqyVentas, "rTotBruto"))));
  lblCliente->setText(Q(TextoCampo(sqlqyVentas, "sRazonSocial")));
  lblFecha->setText(Q(TextoCampo(sqlqyVentas, "fCarga")));
  // Type and voucher are joined with a dash: type FCA and a Comprobante of 3-125 read FCA-3-125.
  lblNumero->setText(Q(TextoCampo(sqlqyVentas, "idTipoDoc") + "-" + TextoCampo(sqlqyVentas, "Comprobante")));
}

// Validates, searches and only then shows. Each failure reports and returns before IdVenta is
// touched, so a search that fails leaves the sale on display as it was.
void TfrmVerVentas::sbListaPreciosClick() {
  TVentaBuscada v;
  const std::string error =
      ValidarVentaBuscada(edtTipo->text().toStdString(), edtPV->text().toStdString(), edtNumDoc->text().toStdString(), v);
  if (!error.empty()) {
    Avisar(Mensaje, "Error", error);
    return;
  }
  const std::string id = BuscarVenta(v);
  if (id.empty()) {
    Avisar(Mensaje, "Error", MensajeVentaNoEncontrada(v));
    return;
  }
  IdVenta = id;
  // Must come before MostrarVenta, which copies from this list and would otherwise not see the
  // sale just found. The reload also changes what the sales tab holds. Without a list only IdVenta
  // changes.
  if (ventas_ != nullptr) ventas_->CargarVentas(id);
  MostrarVenta();
}

// --- TfrmVerVenta --------------------------------------------------------------------

TfrmVerVenta::TfrmVerVenta(QWidget* owner) : QDialog(owner) {
  setObjectName("frmVerVenta");
  setWindowTitle("Ver Venta");
  auto* capa = new QVBoxLayout(this);
  auto* datos = new QGridLayout();
  lblCliente = Valor(datos, this, "Cliente:", "lblCliente");
  lblDireccion = Valor(datos, this, "Dirección:", "lblDireccion");
  lblVendedor = Valor(datos, this, "Vendedor:", "lblVendedor");
  lblFecha = Valor(datos, this, "Fecha:", "lblFecha");
  lblNumero = Valor(datos, this, "Número:", "lblNumero");
  lblSubtotal = Valor(datos, this, "Subtotal:", "lblSubtotal");
  lblDescuentos = Valor(datos, this, "Desc./Promo:", "lblDescuentos");
  lblImpuestos = Valor(datos, this, "Impuestos:", "lblImpuestos");
  lblTotal = Valor(datos, this, "Total:", "lblTotal");
  capa->addLayout(datos);
  dbgProductos = new TGrillaOficina(sqlqyVentasItems,
                                    {{"Numero", "#"}, {"Codigo", "Codigo"}, {"Producto", "Producto"},
                                     {"Precio", "Precio Un."}, {"Cantidad", "Cantidad"},
                                     {"Descuentos", "Descuentos"}, {"Total", "Total", true}},
                                    "dbgProductos", this);
  capa->addWidget(dbgProductos, 1);
  auto* ok = new QPushButton("OK", this);
  ok->setShortcut(Qt::Key_F10);
  capa->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  resize(720, 520);
}

// The grid goes before the member table it shows, as in the other viewer.
TfrmVerVenta::~TfrmVerVenta() { delete dbgProductos; }

void TfrmVerVenta::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Loads the sale by IdVenta straight into this dialog's tables, without needing the sales tab's
// list. If no sale comes back the labels keep their text, but the grid is refreshed all the same.
void TfrmVerVenta::FormShow() {
  CargarVerVenta(IdVenta, sqlqyVentas, sqlqyVentasItems);
  if (sqlqyVentas.Active() && !sqlqyVentas.IsEmpty()) {
    // Reads an amount from the current row and adds the currency symbol, which the other viewer's
    // amounts do not carry.
    const auto dinero = [this](const char* campo) {
      return Q(AgregarSimboloMoneda(FormatearMoneda(ImporteCampo(sqlqyVentas, campo))));
    };
    lblFecha->setText(Q(TextoCampo(sqlqyVentas, "Fecha")));
    const std::string nombre = TextoCampo(sqlqyVentas, "NombreVendedor");
    const std::string apellido = TextoCampo(sqlqyVentas, "ApellidoVendedor");
    // With both names the seller reads as surname, comma, first name; without a first name the
    // comma is dropped too.
    lblVendedor->setText(Q(nombre.empty() ? apellido : apellido + ", " + nombre));
    lblCliente->setText(Q(TextoCampo(sqlqyVentas, "Cliente")));
    lblDireccion->setText(Q(TextoCampo(sqlqyVentas, "Direccion")));
    lblSubtotal->setText(dinero("TotNeto"));
    // Discounts and promotions share one label with the sign reversed: stored amounts of 10 and 5
    // show as -15.
    lblDescuentos->setText(Q(AgregarSimboloMoneda(FormatearMoneda(
        (ImporteCampo(sqlqyVentas, "TotDescuentos") + ImporteCampo(sqlqyVentas, "TotPromociones")) * int64_t{-1}))));
    lblImpuestos->setText(dinero("TotImpuestos"));
    lblTotal->setText(dinero("TotBruto"));
    lblNumero->setText(Q(TextoCampo(sqlqyVentas, "Comprobante")));
  }
  dbgProductos->Refrescar();
}

// --- TfrmCambio ----------------------------------------------------------------------

TfrmCambio::TfrmCambio(QWidget* owner) : QDialog(owner) {
  setObjectName("frmCambio");
  setWindowTitle("Cambio");
  auto* capa = new QVBoxLayout(this);
  auto* titulo = new QLabel("CAMBIO", this);
  titulo->setStyleSheet("font-weight: bold; font-size: 16pt;");
  capa->addWidget(titulo);
  edtBarCode = new QLineEdit(this);
  edtBarCode->setObjectName("edtBarCode");
  edtBarCode->setPlaceholderText("Código de Barras del Tique de Cambio");
  capa->addWidget(edtBarCode);
  btnDevolucion = new QRadioButton("Devolución", this);
  btnDevolucion->setObjectName("btnDevolucion");
  // Radio buttons with the same parent exclude each other, so checking this one means a kind of
  // return is chosen from the start.
  btnDevolucion->setChecked(true);
  btnDevolucionVenta = new QRadioButton("Devolución / Venta", this);
  btnDevolucionVenta->setObjectName("btnDevolucionVenta");
  capa->addWidget(btnDevolucion);
  capa->addWidget(btnDevolucionVenta);
  auto* botones = new QHBoxLayout();
  auto* buscar = new QPushButton("BUSCAR", this);
  buscar->setShortcut(Qt::Key_F10);
  auto* cancelar = new QPushButton("CANCELAR", this);
  botones->addStretch(1);
  botones->addWidget(cancelar);
  botones->addWidget(buscar);
  capa->addLayout(botones);
  connect(buscar, &QPushButton::clicked, this, [this] { EjecutarAccion("actOKExecute", [this] { actOKExecute(); }); });
  // Cancel gives 2, while Escape gives the 0 of a rejected dialog. Callers should compare with 1
  // and not just test for nonzero.
  connect(cancelar, &QPushButton::clicked, this, [this] { done(2); });
}

// Decodes the ticket's barcode and looks the sale up. On either failure the dialog stays open with
// IdVenta unchanged, so another code can be read.
void TfrmCambio::actOKExecute() {
  std::string error;
  const TVentaBuscada v = LeerCodigoCambio(edtBarCode->text().toStdString(), error);
  if (!error.empty()) {
    Avisar(Mensaje, "Información", error);
    return;
  }
  const std::string id = BuscarVenta(v);
  if (id.empty()) {
    Avisar(Mensaje, "Error", MensajeVentaNoEncontrada(v));
    return;
  }
  // Stored before closing, so that the id is in place as soon as the caller sees result 1.
  IdVenta = id;
  done(1);
}
