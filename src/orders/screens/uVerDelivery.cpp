/*
 * Shows one order read-only, loading it from the local database by IdPedido. The first show event
 * runs FormShow, which fills sqlqyPedidos with one joined header row, copies it to the labels, and
 * then fills sqlqyPedidosItems, the table behind the grid's model. The SQL is assembled according
 * to the columns the local Pedidos table has. IdPedido must therefore be set before the dialog is
 * shown. The messaging button builds its link from the phone left in the edit by that load.
 */
#include "orders/screens/uVerDelivery.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistroGenerico.h"
#include "orders/screens/uEncabezadoListas.h"
#include "orders/uRepartidores.h"
#include "platform/TModeloTabla.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {
std::string Campo(TDataSet& t, const char* c) {
  const TField* f = t.FindField(c);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}
// A missing or NULL amount is formatted from a default Currency instead of giving blank text.
QString Dinero(TDataSet& t, const char* c) {
  const TField* f = t.FindField(c);
  return QString::fromStdString(FormatearMoneda(f == nullptr || f->IsNull() ? Currency() : Currency::FromDouble(f->AsFloat())));
}
// Tells whether the local Pedidos table has the column. A failure to get the structure counts as
// "no", so FormShow then builds the query without that column instead of failing.
bool Tiene(const char* c) {
  try {
    return EstructuraLocal("Pedidos")->Tiene(c);
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

TfrmVerDelivery::TfrmVerDelivery(QWidget* owner) : QDialog(owner) {
  setObjectName("frmVerDelivery");
  setWindowTitle("Ver Pedido");
  resize(760, 640);
  // This is only the default: a caller can replace it once the dialog is constructed, and an empty
  // function turns the button into a no-op.
  AbrirDireccion = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
  QVBoxLayout* capas = CrearCapasConEncabezado(this, "PEDIDO");
  auto* datos = new QFormLayout();
  // Creates a value label, names it and appends its row to the form, so the order of the calls is
  // the order of the rows on screen.
  const auto etiqueta = [this, datos](const char* nombre, const char* titulo) {
    auto* l = new QLabel(this);
    l->setObjectName(nombre);
    datos->addRow(QString::fromUtf8(titulo), l);
    return l;
  };
  lblFecha = etiqueta("lblFecha", "Fecha:");
  lblVendedor = etiqueta("lblVendedor", "Vendedor:");
  lblCliente = etiqueta("lblCliente", "Cliente:");
  edtTelefono = new QLineEdit(this);
  edtTelefono->setObjectName("edtTelefono");
  edtTelefono->setReadOnly(true);
  datos->addRow("Teléfono:", edtTelefono);
  lblDomicilio = etiqueta("lblDomicilio", "Domicilio:");
  lblDistancia = etiqueta("lblDistancia", "Distancia:");
  lblDistancia->setWordWrap(true);
  capas->addLayout(datos);
  sbEnviarWA = new QToolButton(this);
  sbEnviarWA->setObjectName("sbEnviarWA");
  sbEnviarWA->setText("Enviar por Whatsapp WEB");
  capas->addWidget(sbEnviarWA);
  dbgProductos = new QTableView(this);
  dbgProductos->setObjectName("dbgProductos");
  dbgProductos->verticalHeader()->hide();
  auto* modelo = new TModeloTabla(sqlqyPedidosItems, dbgProductos);
  for (auto [c, t] : {std::pair{"Numero", "#"}, {"Precio", "Precio Un."}}) modelo->SetTitulo(c, t);
  dbgProductos->setModel(modelo);
  dbgProductos->setColumnHidden(0, true);
  capas->addWidget(dbgProductos, 1);
  auto* totales = new QFormLayout();
  lblSubtotal = new QLabel(this);
  lblDescuentos = new QLabel(this);
  lblImpuestos = new QLabel(this);
  lblTotal = new QLabel(this);
  totales->addRow("Subtotal:", lblSubtotal);
  totales->addRow("Descuentos:", lblDescuentos);
  totales->addRow("Impuestos:", lblImpuestos);
  totales->addRow("Total:", lblTotal);
  capas->addLayout(totales);
  mmObservacion = new QPlainTextEdit(this);
  mmObservacion->setObjectName("mmObservacion");
  mmObservacion->setReadOnly(true);
  mmObservacion->setMaximumHeight(70);
  capas->addWidget(mmObservacion);
  TKestrovaLiteFormFooter* footer = CrearPieSoloOK(this, capas);
  connect(footer->Guardar, &QAbstractButton::clicked, this, [this] { done(1); });
  connect(sbEnviarWA, &QToolButton::clicked, this, [this] { sbEnviarWAClick(); });
  AplicarTema(this);
}

void TfrmVerDelivery::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (mostrado_) return;
  // Set before loading, so a later show, such as after a hide, does not query again, even if the
  // first load failed. It is also set when CargarAlMostrar is false: turning that on after the
  // first show loads nothing.
  mostrado_ = true;
  if (!CargarAlMostrar) return;
  // Exceptions must not travel through Qt's event dispatch, so a failed load is logged and
  // reported here while the dialog stays open.
  try {
    FormShow();
  } catch (const std::exception& ex) {
    LogErrorRutina("TfrmVerDelivery.FormShow", ex.what());
    MessageDlg("Error", ex.what(), mtError, mbOK);
  }
}

void TfrmVerDelivery::FormShow() {
  // SQLite rejects a statement that names an unknown column, so the optional ones are checked
  // before the text is built.
  const bool origen = Tiene("iOrigen"), gps = Tiene("rdistanciagps");
  std::string sql =
      "SELECT strftime('%d/%m/%Y %H:%M:%S', Pedidos.fCreacion, 'localtime') AS Fecha, "
      "ifnull((SELECT sApellido FROM Vendedores WHERE Vendedores.sCodVendedor = Pedidos.sCodVendedor LIMIT 1), "
      "'Mostrador') AS ApellidoVendedor, ifnull((SELECT sNombre FROM Vendedores WHERE Vendedores.sCodVendedor = "
      "Pedidos.sCodVendedor LIMIT 1), 'Principal') AS NombreVendedor, ";
  // The presence of iOrigen also decides whether the order's own address, phone and name are used.
  // With it, each falls back separately to the customer's value, but only on NULL: an empty string
  // in the order is shown as empty. Without it, the three come from Clientes.
  sql += origen ? "ifnull(Pedidos.sDomicilio, Clientes.sDomicilio) AS Direccion, ifnull(Pedidos.sTelefono, "
                  "Clientes.sTelefono) AS Telefono, ifnull(Pedidos.sNombre, Clientes.sRazonSocial) AS Cliente, "
                : "Clientes.sDomicilio AS Direccion, Clientes.sTelefono AS Telefono, Clientes.sRazonSocial AS Cliente, ";
  sql += "Pedidos.rTotBruto AS TotBruto, Pedidos.rTotDescuento AS TotDescuentos, Pedidos.rTotImpuestos AS "
         "TotImpuestos, Pedidos.rTotNeto AS TotNeto, Pedidos.sObservacion AS Observacion";
  // The alias exists in both forms so that the read below finds it. Without the column the value
  // is the number -1, which reaches TextoDistanciaDelivery as a distance; a NULL in an existing
  // column reaches it as nullopt instead.
  sql += gps ? ", Pedidos.rDistanciaGPS AS \"Distancia (KM)\"" : ", -1 AS \"Distancia (KM)\"";
  // The inner join drops an order whose idCliente matches no customer, and the result is then
  // empty. An unknown seller does not drop it, because the seller is looked up in subqueries with
  // fallback texts.
  sql += " FROM Pedidos JOIN Clientes ON Pedidos.idCliente = Clientes.id WHERE Pedidos.id = ?";
  CargarQueryDesdeFS(sql, {TParametroSQL(1, TValor::Texto(IdPedido))}, sqlqyPedidos);
  // With no row the labels keep what they had, and the items below are still loaded.
  if (!sqlqyPedidos.Active() || sqlqyPedidos.IsEmpty()) {
    MessageDlg("Información",
               "No se pueden cargar los detalles del pedido de delivery.\nRevise en \"Cambiar Estado\" si los campos "
               "Cliente y Vendedor son correctos.",
               mtInformation, mbOK);
  } else {
    sqlqyPedidos.First();
    lblFecha->setText(QString::fromStdString(Campo(sqlqyPedidos, "Fecha")));
    const std::string nombre = Campo(sqlqyPedidos, "NombreVendedor");
    // The comma appears only with a first name: an order with no matching seller reads "Mostrador,
    // Principal", while an empty NombreVendedor leaves the surname alone.
    lblVendedor->setText(QString::fromStdString(Campo(sqlqyPedidos, "ApellidoVendedor") +
                                                (nombre.empty() ? "" : ", " + nombre)));
    lblCliente->setText(QString::fromStdString(Campo(sqlqyPedidos, "Cliente")));
    edtTelefono->setText(QString::fromStdString(Campo(sqlqyPedidos, "Telefono")));
    lblDomicilio->setText(QString::fromStdString(Campo(sqlqyPedidos, "Direccion")));
    lblSubtotal->setText(Dinero(sqlqyPedidos, "TotNeto"));
    lblDescuentos->setText(Dinero(sqlqyPedidos, "TotDescuentos"));
    lblImpuestos->setText(Dinero(sqlqyPedidos, "TotImpuestos"));
    lblTotal->setText(Dinero(sqlqyPedidos, "TotBruto"));
    mmObservacion->setPlainText(QString::fromStdString(Campo(sqlqyPedidos, "Observacion")));
    const TField* d = sqlqyPedidos.FindField("Distancia (KM)");
    lblDistancia->setText(QString::fromStdString(TextoDistanciaDelivery(
        d == nullptr || d->IsNull() ? std::nullopt : std::optional<double>(d->AsFloat()), LimiteKmDelivery())));
  }
  // Filters by order id alone, without the customer join, so items can appear even when the header
  // query found nothing.
  CargarQueryDesdeFS(
      "SELECT id, idNumLinea AS Numero, sCodProducto AS Codigo, sNombre AS Producto, rPrecioU AS Precio, rCantidad AS "
      "Cantidad, rDescuentos AS Descuentos, rTotal AS Total FROM PedidosItems WHERE idPedido = ?",
      {TParametroSQL(1, TValor::Texto(IdPedido))}, sqlqyPedidosItems);
}

void TfrmVerDelivery::sbEnviarWAClick() {
  // The edit is read-only to the user, so this is the phone loaded by FormShow, or empty text if
  // no order was found.
  if (AbrirDireccion) AbrirDireccion(LinkMensajeria(DireccionMensajeria, edtTelefono->text().toStdString()));
}

void VerDetallePedido(const std::string& idPedido, QWidget* owner) {
  TfrmVerDelivery f(owner);
  // Must come before exec, whose show event runs the query with this id.
  f.IdPedido = idPedido;
  f.exec();
}

// Members are destroyed before the QDialog base deletes its child widgets. Left to that order, the
// grid's model would outlive sqlqyPedidosItems, which it refers to. Deleting the grid here also
// detaches it from the dialog, so it is not deleted twice.
TfrmVerDelivery::~TfrmVerDelivery() { delete dbgProductos; }
