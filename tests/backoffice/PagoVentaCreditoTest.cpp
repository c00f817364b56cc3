// Paying a credit sale: the new balance, one movement per medium (Mercado
// Pago, card, cash) in the open box, the 0.25 tolerance, one transaction.
#include <gtest/gtest.h>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/uPagoVentaCredito.h"
#include "platform/Exception.h"

namespace {

// Exercises payment of one credit sale against a test database. Each test builds a payment as the
// screen would hold it, runs its check or applies it, then reads Ventas and MovCaja back with SQL.
// The balance carried by the payment and the one stored in Ventas are set separately, so a test
// can make them disagree.
class PagoCredito : public OficinaPrueba {
 protected:
  void SetUp() override {
    OficinaPrueba::SetUp();
    Venta({.id = "V1", .numero = 3, .total = 1000, .condVenta = "CTA", .cliente = "K2", .saldo = "400"});
  }
  // Saldo stays at 400 whatever the database holds, which is what lets a later test present an
  // outdated balance.
  TPagoVentaCredito Pago(double efectivo, double tarjeta = 0, double mp = 0) {
    TPagoVentaCredito p;
    p.idVenta = "V1";
    p.sRazonSocial = "Garcia Hnos";
    p.Saldo = Pesos(400);
    p.Efectivo = Pesos(efectivo);
    p.Tarjeta = Pesos(tarjeta);
    p.MercadoPago = Pesos(mp);
    p.Tarjeta_sCondPago = "VISA";
    p.sRefPago = "REF1";
    return p;
  }
};

TEST_F(PagoCredito, SaldoYMovimientos) {
  struct Caso {
    double efectivo, tarjeta, mp;
    std::string rechazo, saldo, cancelado, movimientos;
  };
  // An excess of 0.20 is within the tolerance: the balance stops at 0 while the movement keeps the
  // full 400.2. An excess of 0.30 is refused.
  for (const Caso& c : std::vector<Caso>{
           {400, 0, 0, "", "0.0", "1", "400.0 EFECTIVO"},
           {400.20, 0, 0, "", "0.0", "1", "400.2 EFECTIVO"},
           {400.30, 0, 0, "El Pago no puede ser mayor al monto adeudado.", "400.0", "0", ""},
           {50, 100, 0, "", "250.0", "0", "100.0 VISA;50.0 EFECTIVO"},
           {0, 0, 30, "", "370.0", "0", "30.0 MERCADO PAGO"},
       }) {
    Sql("UPDATE Ventas SET rTotSaldo = 400, fCancelacion = NULL; DELETE FROM MovCaja");
    TPagoVentaCredito p = Pago(c.efectivo, c.tarjeta, c.mp);
    EXPECT_EQ(p.Rechazo(), c.rechazo);
    if (c.rechazo.empty()) {
      // An accepted case has one movement more than its separators: "100.0 VISA;50.0 EFECTIVO"
      // gives 2.
      EXPECT_EQ(p.Aplicar().size(), static_cast<size_t>(std::count(c.movimientos.begin(), c.movimientos.end(), ';') + 1));
    } else {
      EXPECT_THROW(p.Aplicar(), Exception);
    }
    EXPECT_EQ(Valor("SELECT rTotSaldo || '|' || (fCancelacion IS NOT NULL) FROM Ventas"), c.saldo + "|" + c.cancelado);
    // The inner ORDER BY rowid exposes insertion order, so card before cash is checked too.
    EXPECT_EQ(Valor("SELECT group_concat(rImporte || ' ' || sCondPago, ';') FROM (SELECT * FROM MovCaja ORDER BY "
                    "rowid)"),
              c.movimientos);
  }
  // Only the last case's Mercado Pago movement remains, because each case empties MovCaja first.
  EXPECT_EQ(Valor("SELECT sTipoMovCaja || '|' || idTipoMovCaja || '|' || sObservacion || '|' || sRefPago || '|' || "
                  "idCaja || '|' || sOperadorCreacion || '|' || bMovimientoAuto FROM MovCaja"),
            "Pago Cuenta|T2|Pago de Garcia Hnos|REF1|C1|cajero|T");
  EXPECT_EQ(Pago(0, 0, 30).Titulo(), "¿Confirma realizar pago al comprobante a Garcia Hnos?");
  EXPECT_FALSE(Pago(0, 0, 30).Informar());
  EXPECT_TRUE(Pago(0, 1, 0).Informar());
}

// A failing movement leaves the balance as it was.
TEST_F(PagoCredito, UnaTransaccion) {
  // Only the cash insert fails. The card movement goes in before it, so a count of zero shows that
  // it was rolled back along with the balance.
  Sql("CREATE TRIGGER falla BEFORE INSERT ON MovCaja WHEN NEW.sCondPago = 'EFECTIVO' BEGIN "
      "SELECT RAISE(ABORT, 'sin lugar'); END");
  try {
    Pago(50, 100).Aplicar();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("No se Puede aplicar pago al comprobante. Error\n"), std::string::npos);
  }
  EXPECT_EQ(Valor("SELECT rTotSaldo FROM Ventas"), "400.0");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "0");
}

// The balance shown is the one paid: a sale paid or annulled from another
// station since is refused whole; the movements go to the box open at the
// commit.
TEST_F(PagoCredito, SaldoCambiadoYCajaDeLaTransaccion) {
  // The second change leaves the balance at 400, so the annulment alone must cause the refusal.
  for (const char* otro : {"UPDATE Ventas SET rTotSaldo = 300", "UPDATE Ventas SET bAnulado = 'T'"}) {
    Sql(std::string("UPDATE Ventas SET rTotSaldo = 400, bAnulado = 'F'; ") + otro);
    try {
      Pago(400).Aplicar();
      ADD_FAILURE() << otro;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), std::string("No se Puede aplicar pago al comprobante. Error\n") + kSaldoCambiado);
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "0") << otro;
  }
  // With a null balance the whole total is owed: 400 - 150 leaves 250.
  Sql("UPDATE Ventas SET rTotSaldo = NULL, rTotBruto = 400, bAnulado = 'F'");
  // The trigger swaps the open box from C1 to C2 as the balance is updated, so a box looked up
  // before that update would show as C1.
  Sql("CREATE TRIGGER cierre AFTER UPDATE OF rTotSaldo ON Ventas BEGIN UPDATE Cajas SET fCierre = '" + Iso(11) +
      "' WHERE id = 'C1'; INSERT INTO Cajas (id, idPV, fInicio) VALUES ('C2', 3, '" + Iso(11) + "'); END");
  Pago(100, 50).Aplicar();
  EXPECT_EQ(Valor("SELECT group_concat(idCaja) FROM MovCaja"), "C2,C2");
  EXPECT_EQ(Valor("SELECT rTotSaldo FROM Ventas"), "250.0");
}

}  // namespace
