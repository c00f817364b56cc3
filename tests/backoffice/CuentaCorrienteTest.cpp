// The customer's current account: the statement rows and balance labels,
// the collection on account, the payment of a credit sale and the
// annulment, each one transaction.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "backoffice/CuentaPrueba.h"
#include "backoffice/uExtractoDeCuenta.h"
#include "backoffice/upagocuentacorriente.h"
#include "core/uFormatosMoneda.h"
#include "data/api/uClienteApi.h"
#include "data/api/uSubirPendientes.h"
#include "data/uEstructuraLocal.h"
#include "data/uTotalesCaja.h"
#include "platform/Exception.h"
#include "support/NubePrueba.h"

namespace {

// Seeds customer K2 with one row of each kind the statement knows, plus an annulled one. The tests
// below count on these figures: VA owes 60, NC and MC hold 25 and 100 in favour, VP and MP are at
// zero, so the net is 65. Changing an amount or an hour here shifts the expected labels, the row
// sets and the order.
class Cuenta : public CuentaPrueba {
 protected:
  void SetUp() override {
    CuentaPrueba::SetUp();
    // The balance is passed as text apart from the total: 40 of the 100 are already paid, so the
    // statement must show -60.00 and not -100.00.
    VentaCredito("VA", 100, "60", 1, 9);               // open credit sale
    VentaCredito("VP", 50, "0", 2, 10);                // paid off
    VentaCredito("NC", 25, "25", 3, 11, "NCB", 1);     // credit note on account
    // No open balance, so this row can only appear when both cash sales and zero balances are
    // asked for.
    Venta({.id = "VC", .numero = 4, .total = 30, .cliente = "K2", .hora = 12});  // cash sale
    MovCuenta("MC", "", 100, "100", "K2", "F", 13);    // collection on account
    // The available balance is NULL because the money went straight to VP; the statement must read
    // that as 0.00 and treat the row as a zero balance.
    MovCuenta("MP", "VP", 50, "NULL", "K2", "F", 14);  // the payment of VP
    // Carries an available 70 on purpose: if annulled movements were let through, each expected
    // row set would gain a row and the local balance would read 135 instead of 65.
    MovCuenta("MX", "", 70, "70", "K2", "T", 15);      // annulled
  }
  // Loads the local statement into a fresh table and reduces each row to "id|tipo|saldo". The
  // result is a set, so neither the order nor an identical repeated row is noticed here; the order
  // is checked separately in the test below.
  std::set<std::string> Filas(bool contado, bool saldoCero) {
    TkbmMemTable t;
    CargarExtractoLocal("K2", contado, saldoCero, t);
    std::set<std::string> r;
    for (t.First(); !t.Eof(); t.Next())
      r.insert(t.FieldByName("id").AsString() + "|" + t.FieldByName("tipo").AsString() + "|" +
               RealATexto2Decimales(t.FieldByName("saldo").AsFloat()));
    return r;
  }
};

// The two flags work together: a cash sale has balance 0, so asking for cash sales without zero
// balances gives the same rows as asking for neither, and VC shows up only with both.
TEST_F(Cuenta, FilasDelExtractoPorCasillas) {
  // What the customer owes is negative and what he has in favour is positive: VA owes 60 and reads
  // -60.00, the credit note reads 25.00.
  const std::string va = "VA|Venta en Cuenta Corriente|-60.00", vp = "VP|Venta en Cuenta Corriente|0.00",
                    nc = "NC|Nota de Crédito|25.00", vc = "VC|Venta|0.00", mc = "MC|Cobranza de Cuenta Corriente|100.00",
                    mp = "MP|Cancelar Factura en Cuenta Corriente|0.00";
  struct Caso {
    bool contado, saldoCero;
    std::set<std::string> filas;
  };
  for (const Caso& c : std::vector<Caso>{{false, false, {va, nc, mc}},
                                         {false, true, {va, vp, nc, mc, mp}},
                                         {true, false, {va, nc, mc}},
                                         {true, true, {va, vp, nc, vc, mc, mp}}}) {
    SCOPED_TRACE(std::to_string(c.contado) + std::to_string(c.saldoCero));
    EXPECT_EQ(Filas(c.contado, c.saldoCero), c.filas);
  }
  // Newest first; the voucher and the local date as shown.
  TkbmMemTable t;
  CargarExtractoLocal("K2", false, false, t);
  // Read without calling First, so the load must leave the cursor on the first row. MC was made at
  // 13, after NC at 11 and VA at 9.
  EXPECT_EQ(t.FieldByName("id").AsString(), "MC");
  t.Locate("id", {TValor::Texto("VA")});
  EXPECT_EQ(t.FieldByName("Comprobante").AsString(), "FCB 0003-00000001");
  EXPECT_EQ(t.FieldByName("fecha").AsString(), "19/12/2026 09:00:00");
  // The customer is bound: a quote in the id reads nothing and breaks nothing.
  EXPECT_EQ(CargarExtractoLocal("K2' OR '1'='1", true, true, t), 0);
}

// The buttons depend on the row type and the balance alone. Paying and assigning need a balance
// other than zero, while a payment of an invoice can be annulled at balance 0, because its money
// is already on the sale. Movements have no detail to open.
TEST_F(Cuenta, BotonesPorFila) {
  struct Caso {
    const char* tipo;
    double saldo;
    bool pagar, anular, asignar, detalle;
  };
  for (const Caso& c : std::vector<Caso>{{kTipoVentaCuentaCorriente, 60, true, false, false, true},
                                         {kTipoVentaCuentaCorriente, 0, false, false, false, true},
                                         {kTipoNotaCredito, 25, false, false, true, true},
                                         {kTipoVentaContado, 0, false, false, false, true},
                                         {kTipoCobranza, 100, false, true, true, false},
                                         {kTipoCancelarFactura, 0, false, true, false, false}}) {
    SCOPED_TRACE(c.tipo);
    const TBotonesExtracto b = BotonesExtracto(c.tipo, Pesos(c.saldo));
    EXPECT_EQ(b.Pagar, c.pagar);
    EXPECT_EQ(b.AnularPago, c.anular);
    EXPECT_EQ(b.AsignarSaldo, c.asignar);
    EXPECT_EQ(b.VerDetalle, c.detalle);
  }
}

// Local figures, replaced by the cloud's when it answers as expected.
TEST_F(Cuenta, EtiquetasDeSaldo) {
  // Local: -60 + 25 + 100 (the paid sale is settled only by its fCancelacion).
  Sql("UPDATE Ventas SET fCancelacion = '" + Iso(10) + "' WHERE id = 'VP'");
  // The limit of 500 is added to the net only for the available figure: 65 + 500 = 565, while the
  // balance stays at 65.
  TSaldosExtracto s = CalcularSaldosExtracto("K2", "T");
  EXPECT_EQ(s.Disponible, "Disponible: 565,00");
  EXPECT_EQ(s.Saldo, "Saldo: 65,00");
  EXPECT_FALSE(s.Colorear);

  // LocalPOS has to point at the test cloud before the token is requested, since the balance
  // queries below go to the address and with the token set up here.
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  // A pending local row (not uploaded yet) is added to the cloud's figure.
  Sql("UPDATE MovCaja SET UpdatedOn = NULL WHERE id = 'MC'");
  // A case is the body the cloud answers and the labels it must lead to; online says whether the
  // body was accepted, verde whether the available figure is shown as good.
  struct Caso {
    std::string cuerpo, disponible, saldo;
    bool online, verde;
  };
  // First case: -300 + 50 = -250 is the balance; the limit of 500 and the pending 100 of MC make
  // 350 available. Second: -600 + 500 + 100 = 0, which still counts as green. Third: a number sent
  // as text is read and a null limit adds nothing, so -650 + 100 = -550. The other bodies (two
  // rows, an object, an array as amount, no JSON) fall back to the local 565 and 65.
  for (const Caso& c : std::vector<Caso>{
           {R"([{"totventas":-300,"totmovcaja":50,"limitecredito":500}])", "Disponible: 350,00", "Saldo: -250,00",
            true, true},
           {R"([{"totventas":-700,"totmovcaja":100,"limitecredito":500}])", "Disponible: 0,00", "Saldo: -600,00",
            true, true},
           {R"([{"totventas":-700,"totmovcaja":"50","limitecredito":null}])", "Disponible: -550,00",
            "Saldo: -650,00", true, false},
           {R"([{"totventas":-1},{"totventas":-2}])", "Disponible: 565,00", "Saldo: 65,00", false, false},
           {R"({"error":"x"})", "Disponible: 565,00", "Saldo: 65,00", false, false},
           {R"([{"totventas":[1]}])", "Disponible: 565,00", "Saldo: 65,00", false, false},
           {"basura", "Disponible: 565,00", "Saldo: 65,00", false, false},
       }) {
    SCOPED_TRACE(c.cuerpo);
    nube.Responder("GET", "/api/Clientes/obtenerSaldoCliente", 200, c.cuerpo, 3);
    s = CalcularSaldosExtracto("K2", "T");
    // Clears the canned answer before the next case sets its own, so that one body cannot be
    // served to another case.
    nube.LimpiarRespuestas();
    EXPECT_EQ(s.Disponible, c.disponible);
    EXPECT_EQ(s.Saldo, c.saldo);
    EXPECT_EQ(s.Online, c.online);
    // Colour is used only for a figure that came from the cloud; the local fallback stays
    // uncoloured, whatever its sign.
    EXPECT_EQ(s.Colorear, c.online);
    EXPECT_EQ(s.Verde, c.verde);
    if (c.online) {
      EXPECT_EQ(s.Hint.substr(0, 7), "Saldo: ");
    }
  }
  // Credit sale off: the notice, whatever the cloud says.
  nube.Responder("GET", "/api/Clientes/obtenerSaldoCliente", 200,
                 R"([{"totventas":-300,"totmovcaja":50,"limitecredito":500}])");
  EXPECT_EQ(CalcularSaldosExtracto("K2", "F").Disponible, "Venta a crédito inactiva.");
  // The id travels encoded.
  nube.LimpiarPeticiones();
  CalcularSaldosExtracto("a b&c", "T");
  // An unencoded & would end the idcliente value and start another parameter, so the cloud would
  // look up a different customer. The requests were cleared before the call, which makes entry 0
  // this one.
  EXPECT_EQ(nube.Peticiones("GET", "obtenerSaldoCliente").at(0)["ruta"],
            "/api/Clientes/obtenerSaldoCliente?idcliente=a%20b%26c");
}

// The available balance the cashier and the statement show is the cloud's
// figure plus the rows waiting for upload. Rows the cloud already holds and a
// local change made wait again (a payment of an uploaded sale, an annulled
// collection) count only by their change: the figure is the same before and
// after the upload.
TEST_F(Cuenta, SaldoIgualAntesYDespuesDeSubir) {
  PrepararTablasLocales();
  // Every seeded row went up as it is: the cloud holds VA owing 60, the
  // credit note of 25 and the collection MC of 100: 65 and the limit of 500.
  Sql("UPDATE Ventas SET InsertedOn = '" + Iso(12) + "', UpdatedOn = '" + Iso(12) +
      "'; UPDATE MovCaja SET InsertedOn = '" + Iso(12) + "', UpdatedOn = '" + Iso(12) + "'");
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  // The cloud model is spelled "Movcaja" while the local table passed to SubirRegistrosPendientes
  // is "MovCaja"; both spellings are needed in this test.
  for (const char* modelo : {"Ventas", "Movcaja"})
    nube.Modelo(modelo,
                {{"name", modelo}, {"properties", {{"id", {{"type", "string"}, {"required", true}, {"id", 1}}}}}});
  // Here, not uploaded yet: a credit sale of 40, 25 paid on VA and MC annulled.
  Venta({.id = "VN", .numero = 5, .total = 40, .condVenta = "CRE", .cliente = "K2", .saldo = "40", .hora = 15});
  // Only InsertedOn is stamped here. A row counts as waiting while its UpdatedOn is NULL, which is
  // also what the count after the upload looks at.
  Sql("UPDATE Ventas SET InsertedOn = '" + Iso(15) + "' WHERE id = 'VN'");
  TListaTarjetas lineas;
  Linea(lineas, "efectivo", 25);
  // Adeudado must match the balance stored in VA at this moment (60), otherwise Aplicar refuses
  // the payment.
  const TPagoCuentaCorriente pago{
      .idVenta = "VA", .idCliente = "K2", .sRazonSocial = "Garcia Hnos", .Adeudado = Pesos(60)};
  ASSERT_EQ(pago.Aplicar(lineas).size(), 1u);
  // MC had its whole 100 still unassigned, so it may be annulled; this takes 100 off the available
  // balance.
  AnularPagoCuentaCorriente("MC");
  // -35 + 25 - 40 = -50 and the limit: 450, whichever side has the rows.
  const auto mostrado = [&](const std::string& cuerpoNube) {
    // Two answers are prepared because the cashier's function and the statement's each ask the
    // cloud on their own.
    nube.Responder("GET", "/api/Clientes/obtenerSaldoCliente", 200, cuerpoNube, 2);
    // Starts as true so that the check below proves the function cleared it, that is, that the
    // figure came from the cloud.
    bool usoLocal = true;
    const Currency cajero = CalcularSaldoCliente("K2", usoLocal, true, false);
    const TSaldosExtracto extracto = CalcularSaldosExtracto("K2", "T");
    nube.LimpiarRespuestas();
    EXPECT_FALSE(usoLocal);
    EXPECT_TRUE(extracto.Online);
    return FormatearMoneda(cajero) + " | " + extracto.Disponible;
  };
  // The cloud still holds the old state: -60 + 25 = -35 in sales and 100 in movements, 565 with
  // the limit. The local changes add 25 for the payment on VA and take off 40 for VN and 100 for
  // MC: 450.
  EXPECT_EQ(mostrado(R"([{"totventas":-35,"totmovcaja":100,"limitecredito":500}])"), "450,00 | Disponible: 450,00");

  ASSERT_TRUE(SubirRegistrosPendientes("Ventas"));
  ASSERT_TRUE(SubirRegistrosPendientes("MovCaja"));
  EXPECT_EQ(Valor("SELECT (SELECT count(*) FROM Ventas WHERE UpdatedOn IS NULL) + (SELECT count(*) FROM MovCaja "
                  "WHERE UpdatedOn IS NULL)"),
            "0");
  // The cloud got the changes: VA owes 35, VN 40, MC is annulled.
  std::map<std::string, std::string> subidas;
  // Collects one value for each uploaded id: the balance as JSON text for sales ("35.0"), and the
  // annulled flag for movements, which have no rtotsaldo.
  for (const char* modelo : {"Ventas", "Movcaja"})
    for (const auto& f : nube.Filas(modelo))
      subidas[f.value("id", "")] = f.contains("rtotsaldo") ? f["rtotsaldo"].dump() : f.value("banulado", "");
  EXPECT_EQ(subidas["VA"], "35.0");
  EXPECT_EQ(subidas["VN"], "40.0");
  EXPECT_EQ(subidas["MC"], "T");
  // Now the cloud's own sum has the changes: -35 + 25 - 40 = -50, plus 500 gives 450. Nothing
  // waits any more, so a local change counted again would show here as a different figure.
  EXPECT_EQ(mostrado(R"([{"totventas":-50,"totmovcaja":0,"limitecredito":500}])"), "450,00 | Disponible: 450,00");
  EXPECT_EQ(Valor("SELECT count(*) FROM SaldosEnNube"), "0");
}

// The cloud statement: members present and not null, local dates, newest
// first; garbage raises and keeps what was read.
TEST_F(Cuenta, ExtractoOnline) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  TkbmMemTable t;
  CrearTablaExtractoOnline(t);
  // The older row is sent first, so the newest-first order must come from the loader and not from
  // the answer.
  nube.Responder("GET", "/api/Clientes/ExtractoCliente", 200,
                 R"([{"fecha":"2026-12-18T13:00:00.000Z","comprobante":"FCB 1","tipo":"Venta","saldo":-10},)"
                 R"({"fecha":"2026-12-19T13:00:00.000Z","comprobante":null,"tipo":"Cobro","saldo":5.5}])");
  EXPECT_TRUE(CargarExtractoOnline("K2", t));
  ASSERT_EQ(t.RecordCount(), 2);
  // 13:00 in UTC is 10:00 local time, three hours behind; the cursor stands on the newest row
  // after loading.
  EXPECT_EQ(t.FieldByName("fecha").AsString(), "2026-12-19 10:00:00");
  EXPECT_TRUE(t.FieldByName("comprobante").IsNull());
  EXPECT_DOUBLE_EQ(t.FieldByName("saldo").AsFloat(), 5.5);
  EXPECT_EQ(nube.Peticiones("GET", "ExtractoCliente").at(0)["ruta"], "/api/Clientes/ExtractoCliente?idcliente=K2");

  CrearTablaExtractoOnline(t);
  // A server error is reported by returning false, unlike an unreadable row, which raises.
  nube.Responder("GET", "/api/Clientes/ExtractoCliente", 500, "{}", 3);
  EXPECT_FALSE(CargarExtractoOnline("K2", t));
  nube.LimpiarRespuestas();
  // Row A is stored before the text in the second row's saldo raises, so a caller that catches the
  // exception finds a partly filled table.
  nube.Responder("GET", "/api/Clientes/ExtractoCliente", 200, R"([{"tipo":"A","saldo":1},{"saldo":"x"}])");
  EXPECT_THROW(CargarExtractoOnline("K2", t), Exception);
  EXPECT_EQ(t.RecordCount(), 1);
}

// A collection on account, from the typed amount to the stored movement and its receipt. The
// printer settings come first because the receipt is only printed when a ticket printer is in use.
TEST_F(Cuenta, CargarSaldo) {
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  LocalPOS.Impresora = "Ticketera";
  for (const char* t : {"0", "", "abc", "-5"}) EXPECT_EQ(RechazoMontoCobranza(t), "Ingrese un monto mayor a cero.") << t;
  // The comma is the decimal separator of the typed amount, and anything above zero is enough.
  EXPECT_EQ(RechazoMontoCobranza("0,5"), "");
  struct Caso {
    std::string medio, ref, condPago, refPago;
  };
  // Cash drops the typed reference and is stored as EFECTIVO; the other medium keeps its name and
  // its reference as they are.
  for (const Caso& c : std::vector<Caso>{{"Tarjeta de Crédito", "1234", "Tarjeta de Crédito", "1234"},
                                         {"Efectivo", "ignorada", "EFECTIVO", "NULL"}}) {
    SCOPED_TRACE(c.medio);
    // Leaves the new collection as the only movement, which the query on UpdatedOn below needs
    // because it has no WHERE.
    Sql("DELETE FROM MovCaja");
    TCobranzaCuentaCorriente cobro{.idCliente = "K2", .sRazonSocial = "Garcia Hnos", .Medio = c.medio,
                                   .Referencia = c.ref, .Monto = Pesos(100)};
    EXPECT_EQ(cobro.Titulo(), "¿Confirma realizar Cobranza de Cuenta Corriente a Garcia Hnos?");
    // The jobs are counted beforehand so that the receipt of the previous round is not taken for
    // this one.
    const size_t antes = impresoras_->Trabajos().size();
    const std::string id = cobro.Aplicar();
    EXPECT_TRUE(ImprimirReciboCuentaCorriente(id));
    // The whole 100 is stored as available and no sale is linked: a collection belongs to the
    // customer until it is assigned.
    EXPECT_EQ(Valor("SELECT sCondPago || '|' || ifnull(sRefPago, 'NULL') || '|' || rImporte || '|' || "
                    "rSaldoDisponible || '|' || idTipoMovCaja || '|' || sTipoMovCaja || '|' || idCliente || '|' || "
                    "ifnull(idVenta, '-') || '|' || idCaja || '|' || sObservacion || '|' || bAnulado FROM MovCaja "
                    "WHERE id = '" + id + "'"),
              c.condPago + "|" + c.refPago + "|100.0|100.0|T8|Otro Cta Cte|K2|-|C1|Pago de Garcia Hnos|F");
    // UpdatedOn stays NULL so that the new row is picked up by the next upload.
    EXPECT_EQ(Valor("SELECT UpdatedOn IS NULL FROM MovCaja"), "1");
    ASSERT_EQ(impresoras_->Trabajos().size(), antes + 1);
    EXPECT_NE(Unir(impresoras_->Trabajos().back().elementos).find("Pago de Garcia Hnos"), std::string::npos);
  }
  // Aplicar rejects a zero amount itself, so it does not depend on the caller having asked
  // RechazoMontoCobranza first.
  EXPECT_THROW((TCobranzaCuentaCorriente{.idCliente = "K2", .Monto = Pesos(0)}.Aplicar()), Exception);
  // Without a ticket printer there is no ticket receipt.
  LocalPOS.UsarImpresoraPOS = false;
  EXPECT_FALSE(ImprimirReciboCuentaCorriente("x"));
  // A failing insert writes nothing and says why.
  Sql("DELETE FROM MovCaja; CREATE TRIGGER falla BEFORE INSERT ON MovCaja BEGIN SELECT RAISE(ABORT, 'lleno'); END");
  try {
    TCobranzaCuentaCorriente{.idCliente = "K2", .Monto = Pesos(5)}.Aplicar();
    FAIL();
  } catch (const Exception& e) {
    // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
    // database's own text open.
    EXPECT_EQ(std::string(e.what()).rfind("No se puede Agregar MovCaja: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "0");
}

TEST_F(Cuenta, PagarUnaVenta) {
  // Each line is kind, base amount, code, reference and amount with coefficient (0 when there is
  // none). The expected saldo is "rTotSaldo|settled", and movimientos lists the stored rows in the
  // order they were written.
  struct Caso {
    std::string nombre;
    std::vector<std::tuple<const char*, double, std::string, std::string, double>> lineas;
    std::string rechazo, saldo, movimientos;
  };
  // Up to some cents over the debt are tolerated: 60.20 against 60 is taken and 60.30 is refused.
  // The movement keeps the 60.2 received, yet the balance stops at 0 instead of going negative. In
  // the mixed case the card is booked at 23 but takes off its base of 20, so 60 - (20 + 15 + 10) =
  // 15; cash is written first although it was entered last.
  for (const Caso& c : std::vector<Caso>{
           {"exacto", {{"efectivo", 60, "", "", 0}}, "", "0.0|1", "60.0 EFECTIVO |"},
           {"0.20 de mas", {{"efectivo", 60.20, "", "", 0}}, "", "0.0|1", "60.2 EFECTIVO |"},
           {"0.30 de mas", {{"efectivo", 60.30, "", "", 0}}, "El Pago no puede ser mayor al monto adeudado.",
            "60.0|0", ""},
           {"parcial", {{"efectivo", 25, "", "", 0}}, "", "35.0|0", "25.0 EFECTIVO |"},
           {"mixto",
            {{"tarjeta", 20, "VISA", "cup1", 23}, {"transferencia", 15, "", "tr9", 0}, {"efectivo", 10, "", "", 0}},
            "", "15.0|0", "10.0 EFECTIVO |;23.0 VISA cup1;15.0 TRANSFERENCIA tr9"},
           {"cheque y mercado pago", {{"cheque", 5, "", "ch1", 0}, {"mercadopago", 7, "", "", 0}}, "", "48.0|0",
            "5.0 CHEQUE ch1;7.0 MERCADO PAGO mp-ref"},
           {"otros medios", {{"giftcard", 60, "", "", 0}}, "", "60.0|0", ""},
       }) {
    SCOPED_TRACE(c.nombre);
    // The cases share one fixture, so the sale goes back to owing 60 and the movements are removed
    // before each.
    Sql("UPDATE Ventas SET rTotSaldo = 60, fCancelacion = NULL WHERE id = 'VA'; DELETE FROM MovCaja");
    TListaTarjetas l;
    for (const auto& [tipo, total, codigo, ref, coef] : c.lineas) Linea(l, tipo, total, codigo, ref, coef);
    TPagoCuentaCorriente p{.idVenta = "VA", .idCliente = "K2", .sRazonSocial = "Garcia Hnos",
                           .Adeudado = Pesos(60), .ReferenciaMercadoPago = "mp-ref"};
    // Rechazo gives the reason without writing; Aplicar must throw in exactly the cases where that
    // text is not empty.
    EXPECT_EQ(p.Rechazo(l), c.rechazo);
    if (c.rechazo.empty())
      EXPECT_NO_THROW(p.Aplicar(l));
    else
      EXPECT_THROW(p.Aplicar(l), Exception);
    EXPECT_EQ(Valor("SELECT rTotSaldo || '|' || (fCancelacion IS NOT NULL) FROM Ventas WHERE id = 'VA'"), c.saldo);
    // A missing reference is shown as "|" because joining a NULL would make the whole row NULL and
    // group_concat would skip it. With no rows the result reads as an empty string.
    EXPECT_EQ(Valor("SELECT group_concat(rImporte || ' ' || sCondPago || ' ' || ifnull(sRefPago, '|'), ';') FROM "
                    "(SELECT * FROM MovCaja ORDER BY rowid)"),
              c.movimientos);
    if (!c.movimientos.empty()) {
      // DISTINCT over the joined ids yields a single value only if each movement carries the same
      // sale, customer, movement type and box.
      EXPECT_EQ(Valor("SELECT group_concat(DISTINCT idVenta || idCliente || idTipoMovCaja || idCaja) FROM MovCaja"),
                "VAK2T8C1");
    }
  }
}

// A failing transfer movement leaves the balance and the other movements
// unwritten; a balance changed elsewhere refuses the payment.
TEST_F(Cuenta, PagarEsUnaTransaccion) {
  // Three kinds of line, with the transfer as the one that fails: cash and card are written before
  // it, so the test really needs their rows to be rolled back.
  TListaTarjetas l;
  Linea(l, "efectivo", 10);
  Linea(l, "tarjeta", 20, "VISA");
  Linea(l, "transferencia", 15);
  TPagoCuentaCorriente p{.idVenta = "VA", .idCliente = "K2", .sRazonSocial = "Garcia Hnos", .Adeudado = Pesos(60)};
  Sql("CREATE TRIGGER falla BEFORE INSERT ON MovCaja WHEN NEW.sCondPago = 'TRANSFERENCIA' BEGIN "
      "SELECT RAISE(ABORT, 'sin lugar'); END");
  try {
    p.Aplicar(l);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("No se Puede aplicar pago al comprobante. Error\n", 0), 0u);
  }
  EXPECT_EQ(Valor("SELECT rTotSaldo FROM Ventas WHERE id = 'VA'"), "60.0");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE idVenta = 'VA'"), "0");
  // The lines add up to 45, which would still fit in a balance of 50, so the refusal comes from
  // the stored balance no longer being the 60 in Adeudado and not from paying too much.
  Sql("DROP TRIGGER falla; UPDATE Ventas SET rTotSaldo = 50 WHERE id = 'VA'");
  EXPECT_THROW(p.Aplicar(l), Exception);
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE idVenta = 'VA'"), "0");
}

TEST_F(Cuenta, AnularPago) {
  // venta is "id balance settled" and movimientos is "id annulled", both as they must read after
  // the attempt; error is empty when the annulment must succeed.
  struct Caso {
    std::string nombre, preparar, movimiento, error, venta, movimientos;
  };
  // The amount goes back to the linked sale: 70 + 30 = 100 for VA, 0 + 50 = 50 for VP, which also
  // loses its settled date. MC is linked to no sale, so VA keeps its 60. With only 40 of its 100
  // still available, part of MC has been assigned and the annulment is refused.
  for (const Caso& c : std::vector<Caso>{
           {"pago parcial", "UPDATE Ventas SET rTotSaldo = 70 WHERE id = 'VA'; INSERT INTO MovCaja (id, idVenta, "
            "idCliente, rImporte, bAnulado) VALUES ('M30', 'VA', 'K2', 30, 'F')",
            "M30", "", "VA 100.0 0", "M30 T"},
           {"pago que saldo la venta", "UPDATE Ventas SET fCancelacion = '" + Iso(10) + "' WHERE id = 'VP'", "MP", "",
            "VP 50.0 0", "MP T"},
           {"cobranza sin asignar", "", "MC", "", "VA 60.0 0", "MC T"},
           {"cobranza asignada", "UPDATE MovCaja SET rSaldoDisponible = 40 WHERE id = 'MC'", "MC", kCobranzaAsignada,
            "VA 60.0 0", "MC F"},
       }) {
    SCOPED_TRACE(c.nombre);
    // Undoes what the previous case changed. The operator and date of MC's annulment are not
    // reset, and the check after the loop relies on that.
    Sql("DELETE FROM MovCaja WHERE id = 'M30'; UPDATE MovCaja SET bAnulado = 'F', rSaldoDisponible = 100 WHERE id "
        "= 'MC'; UPDATE MovCaja SET bAnulado = 'F' WHERE id = 'MP'; UPDATE Ventas SET rTotSaldo = 60 WHERE id = "
        "'VA'; UPDATE Ventas SET rTotSaldo = 0, fCancelacion = NULL WHERE id = 'VP'");
    if (!c.preparar.empty()) Sql(c.preparar);
    if (c.error.empty()) {
      EXPECT_NO_THROW(AnularPagoCuentaCorriente(c.movimiento));
    } else {
      try {
        AnularPagoCuentaCorriente(c.movimiento);
        ADD_FAILURE();
      } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
    }
    // The sale ids used here are two characters long, so the id is cut from the expected text.
    const std::string venta = c.venta.substr(0, 2);
    EXPECT_EQ(Valor("SELECT id || ' ' || rTotSaldo || ' ' || (fCancelacion IS NOT NULL) FROM Ventas WHERE id = '" +
                    venta + "'"),
              c.venta);
    EXPECT_EQ(Valor("SELECT id || ' ' || bAnulado FROM MovCaja WHERE id = '" + c.movimiento + "'"), c.movimientos);
  }
  // These stamps date from the third case, as the fourth was refused. The text is the operator
  // followed by 1 for the date being set and 1 for UpdatedOn being NULL, which queues the change
  // for upload.
  EXPECT_EQ(Valor("SELECT sOperadorAnulacion || (fAnulacion IS NOT NULL) || (UpdatedOn IS NULL) FROM MovCaja WHERE "
                  "id = 'MC'"),
            "cajero@demo11");
  // A failing give-back annuls nothing.
  Sql("UPDATE MovCaja SET bAnulado = 'F' WHERE id = 'MP'; CREATE TRIGGER falla BEFORE UPDATE ON Ventas BEGIN "
      "SELECT RAISE(ABORT, 'bloqueada'); END");
  try {
    AnularPagoCuentaCorriente("MP");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("No se puede devolver el saldo a la venta: ", 0), 0u) << e.what();
  }
  // The mark on the movement and the amount given back to the sale stand or fall together;
  // otherwise the payment would be gone while the sale still counted it.
  EXPECT_EQ(Valor("SELECT bAnulado FROM MovCaja WHERE id = 'MP'"), "F");
}

// Annulling a payment gives the sale back what the payment took off it: a
// card paid with a surcharge took off its base amount, the cents paid over
// the balance (the tolerance) took off nothing.
TEST_F(Cuenta, AnularPagoDevuelveLoQueSeDescontoDeLaVenta) {
  struct Caso {
    std::string nombre;
    std::vector<std::tuple<const char*, double, double>> lineas;  // kind, base, with coefficient (0: the base)
    std::string anulado, pagada, devuelta;                        // sCondPago annulled; "rTotSaldo|settled"
  };
  // First case: 20 + 10 leaves 30, and annulling the card returns its base of 20 for 50, not the
  // 23 charged. Second: 60.20 only took off the 60 owed, so 60 comes back. Third: after 40 in cash
  // just 20 was left, so the card returns 20 and neither 20.20 nor 23.23.
  for (const Caso& c : std::vector<Caso>{
           {"tarjeta con recargo", {{"tarjeta", 20, 23}, {"efectivo", 10, 0}}, "VISA", "30.0|0", "50.0|0"},
           {"efectivo con 0.20 de mas", {{"efectivo", 60.20, 0}}, "EFECTIVO", "0.0|1", "60.0|0"},
           {"tarjeta con 0.20 de mas", {{"efectivo", 40, 0}, {"tarjeta", 20.20, 23.23}}, "VISA", "0.0|1", "20.0|0"},
           {"efectivo justo", {{"efectivo", 25, 0}}, "EFECTIVO", "35.0|0", "60.0|0"},
       }) {
    SCOPED_TRACE(c.nombre);
    // AsignacionesSaldo goes too, so nothing recorded for the previous case remains; the payment
    // that follows must work without finding that table in place.
    Sql("UPDATE Ventas SET rTotSaldo = 60, fCancelacion = NULL WHERE id = 'VA'; DELETE FROM MovCaja; "
        "DROP TABLE IF EXISTS AsignacionesSaldo");
    TListaTarjetas l;
    for (const auto& [tipo, base, conCoeficiente] : c.lineas)
      Linea(l, tipo, base, std::string(tipo) == "tarjeta" ? "VISA" : "", "", conCoeficiente);
    TPagoCuentaCorriente p{.idVenta = "VA", .idCliente = "K2", .sRazonSocial = "Garcia Hnos", .Adeudado = Pesos(60)};
    ASSERT_NO_THROW(p.Aplicar(l));
    const std::string saldo = "SELECT rTotSaldo || '|' || (fCancelacion IS NOT NULL) FROM Ventas WHERE id = 'VA'";
    EXPECT_EQ(Valor(saldo), c.pagada);
    // The movement is looked up by its sCondPago, which works because no case has two lines with
    // the same medium. For a card that value is its code, hence the VISA given above.
    ASSERT_NO_THROW(AnularPagoCuentaCorriente(Valor("SELECT id FROM MovCaja WHERE sCondPago = '" + c.anulado + "'")));
    // The same query as before the annulment, so both the balance and the settled mark are
    // compared: a sale that had been paid off must be open again.
    EXPECT_EQ(Valor(saldo), c.devuelta);
  }
}

}  // namespace
