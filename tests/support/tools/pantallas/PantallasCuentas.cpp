// The customer account screens filled by hand: a statement with a credit
// sale, a credit note and a collection; the collection dialog; the
// allocation of 100 over two sales; the balances list; the points list and
// the gift-card code dialog.
#include <memory>
#include <vector>

#include "backoffice/screens/uFormCuentaCorriente.h"
#include "backoffice/screens/uFormGiftCards.h"
#include "backoffice/uestadodecuenta.h"
#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

// Builds the account, points and gift-card screens from rows and texts written in place. Each
// builder creates a form, fills its table or controls, refreshes what shows them and passes the
// form last through the theme helper, which hands the ownership back. The builders are listed
// under the form names and registered by a static object. The statement and the allocation also
// write to the global LocalPOS, and those values stay set for the screens drawn afterwards.
template <class F>
std::unique_ptr<F> Tematizar(std::unique_ptr<F> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

// Appends one row by column name, so the order of the pairs does not matter and a column left out
// is simply not set. The table must already be open and have every column named.
void Fila(TkbmMemTable& t, const std::vector<std::pair<const char*, TValor>>& valores) {
  t.Append();
  for (const auto& [c, v] : valores) t.FieldByName(c).SetValue(v);
  t.Post();
}

// The static keeps this table alive after Extracto returns, as the form built on it is still in
// use then. It is given no columns or rows here.
TkbmMemTable& ClientesDibujo() {
  static TkbmMemTable c;
  return c;
}

std::unique_ptr<QWidget> Extracto() {
  // Only a zero is replaced, so a number of decimals set earlier is kept.
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  auto f = std::make_unique<TfrmExtractoCuenta>(ClientesDibujo());
  TkbmMemTable& t = f->sqlqyVentas;
  for (const char* c : {"id", "fecha", "Comprobante", "tipo", "sRazonSocial"}) t.AddFieldDef(c, TFieldType::ftString, 200);
  t.AddFieldDef("rTotSaldo", TFieldType::ftFloat);
  t.AddFieldDef("saldo", TFieldType::ftFloat);
  t.CreateTable();
  // The rows go in from the newest to the oldest. A positive saldo is in the customer's favour and
  // a negative one is owed: 100 + 25 - 60 = 65, the figure typed into lblSaldo below.
  Fila(t, {{"id", TValor::Texto("M1")}, {"fecha", TValor::Texto("19/12/2026 13:00:00")},
           {"Comprobante", TValor::Texto("Mov.Caja PV0003 Pago de Garcia Hnos")},
           {"tipo", TValor::Texto("Cobranza de Cuenta Corriente")}, {"saldo", TValor::Real(100)}});
  Fila(t, {{"id", TValor::Texto("N1")}, {"fecha", TValor::Texto("18/12/2026 11:00:00")},
           {"Comprobante", TValor::Texto("NCB 0003-00000012")}, {"tipo", TValor::Texto("Nota de Crédito")},
           {"saldo", TValor::Real(25)}});
  Fila(t, {{"id", TValor::Texto("V1")}, {"fecha", TValor::Texto("17/12/2026 09:30:00")},
           {"Comprobante", TValor::Texto("FCB 0003-00000101")}, {"tipo", TValor::Texto("Venta en Cuenta Corriente")},
           {"rTotSaldo", TValor::Real(60)}, {"saldo", TValor::Real(-60)}});
  // Appending left the cursor on the sale, so it goes back to the collection before the grid is
  // refreshed.
  t.First();
  f->dbgVentas->Refrescar();
  f->lblClienteRazonSocial->setText("2 / Garcia Hnos");
  // Typed text, not a sum of the rows: if an amount above changes, this has to change with it.
  f->lblSaldo->setText("Saldo: 65,00");
  f->lblLimite->setText("Disponible: 565,00");
  f->ActualizarBotones();
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Cobranza() {
  auto f = std::make_unique<TfrmPagoCuentaCorriente>();
  f->CaptionTitulo->SetCaption("¿Confirma realizar Cobranza de Cuenta Corriente a Garcia Hnos?");
  // Chosen by position, so it depends on the order in which the form itself fills the combo.
  f->cbMedioDePago->setCurrentIndex(2);
  f->edtMonto->setText("100");
  f->edtReferencia->setText("1234");
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Asignar() {
  LocalPOS.sSimboloMoneda = "$";
  auto f = std::make_unique<TfrmAsignarSaldo>();
  TAsignacionSaldo& a = f->Asignacion;
  a.SaldoDisponible = Currency::FromInt(100);
  // The first two sales carry true and the third false. Those two come to 130 against the 100
  // available, so they cannot both be covered in full: with 60 used for V1, only 40 is left
  // towards the 70 of V2.
  a.Saldos = {{"Venta en Cuenta Corriente $ -60,00", true, "V1", {}, Currency::FromInt(-60)},
              {"Venta en Cuenta Corriente $ -70,00", true, "V2", {}, Currency::FromInt(-70)},
              {"Venta en Cuenta Corriente $ -40,00", false, "V3", {}, Currency::FromInt(-40)}};
  // Has to run after the available balance and the list are set, and before the list is loaded on
  // the screen, so that the screen shows the allocated amounts.
  a.Recalcular();
  f->CargarSaldosPendientes();
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> EstadoDeCuenta() {
  auto f = std::make_unique<TfrmEstadoDeCuenta>(nullptr);
  // Switched off before the form is shown, so that showing it does not start a load over the rows
  // added by hand.
  f->CargarAlMostrar = false;
  // No column is defined here, unlike in the statement, so the form's constructor must already
  // have created the table with them.
  Fila(f->sqlqySaldos, {{"id", TValor::Texto("K2")}, {"sCodCliente", TValor::Texto("2")},
                        {"sRazonSocial", TValor::Texto("Garcia Hnos")}, {"sCUIT", TValor::Texto("30-1")},
                        {"sDomicilio", TValor::Texto("Calle 1")}, {"bActivo", TValor::Texto("T")},
                        {"rSaldo", TValor::Real(-250)}});
  // The opposite case to the first row: inactive, with a positive balance, and with no sCUIT or
  // sDomicilio set.
  Fila(f->sqlqySaldos, {{"id", TValor::Texto("K3")}, {"sCodCliente", TValor::Texto("3")},
                        {"sRazonSocial", TValor::Texto("D'Amico S.R.L.")}, {"bActivo", TValor::Texto("F")},
                        {"rSaldo", TValor::Real(40)}});
  f->dbgVentas->Refrescar();
  f->lblAviso->setVisible(true);
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Puntos() {
  auto f = std::make_unique<TfrmGiftCards>(TNombreProducto{}, nullptr, false);
  Fila(f->Tabla, {{"id", TValor::Texto("K2")}, {"sCodCliente", TValor::Texto("2")},
                  {"sRazonSocial", TValor::Texto("Garcia Hnos")}, {"sCUIT", TValor::Texto("30-1")},
                  {"iPuntos", TValor::Texto("150")}, {"bActivo", TValor::Texto("T")}});
  f->dbgLista->Refrescar();
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Canje() {
  auto f = std::make_unique<TfrmGiftCardsCanje>(TNombreProducto{}, nullptr, false);
  // The prize asks for 100 points and the label below gives the customer 150, so the drawing shows
  // a redemption within reach.
  Fila(f->Tabla, {{"id", TValor::Texto("T1")}, {"puntos", TValor::Texto("100")}, {"tipo", TValor::Texto("Porcentaje")},
                  {"valor", TValor::Texto("10 %")}, {"diasdevigencia", TValor::Texto("30")},
                  {"activo", TValor::Texto("T")}});
  f->lblCliente->setText("Canjear puntos del cliente: Garcia Hnos (30-1)");
  f->lblPuntos->setText("Puntos disponibles: 150");
  f->dbgLista->Refrescar();
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Codigo() {
  TVentaGiftCard v;
  v.sRazonSocial = "Garcia Hnos";
  auto f = std::make_unique<TfrmCodigoGiftCard>(v);
  f->edtCodigo->setText("AB12C3");
  return Tematizar(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmExtractoCuenta", Extracto});
  p.push_back({"frmPagoCuentaCorriente", Cobranza});
  p.push_back({"frmAsignarSaldo", Asignar});
  p.push_back({"frmEstadoDeCuenta", EstadoDeCuenta});
  p.push_back({"frmGiftCards", Puntos});
  p.push_back({"frmGiftCardsCanje", Canje});
  p.push_back({"frmCodigoGiftCard", Codigo});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
