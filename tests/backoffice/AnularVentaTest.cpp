// Annulling a sale: stock back in the database and in memory, one reversal
// per live payment in the open box, all in one transaction; the refusals;
// the credit note's caption.
#include <gtest/gtest.h>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/uAnularVenta.h"
#include "backoffice/uOficinaGrillas.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"

namespace {

class AnularVentaPrueba : public OficinaPrueba {
 protected:
  void SetUp() override {
    OficinaPrueba::SetUp();
    Venta({.id = "V1", .numero = 9, .total = 30, .neto = 25, .impuestos = 5});
    Linea("V1", 1, "PA", 2);
    Linea("V1", 2, "PA", 1);
    Movimiento("M1", "V1", 20);
    Movimiento("M2", "V1", 10, "VISA");
    Movimiento("M3", "V1", 5, "EFECTIVO", "C1", "T");  // already annulled: not reversed again
    CargarQueryDesdeFS("SELECT id, rStock FROM Productos", productos);
  }
  double StockEnMemoria(const std::string& id) {
    EXPECT_TRUE(productos.Locate("id", {TValor::Texto(id)}));
    return productos.FieldByName("rStock").AsFloat();
  }
  TkbmMemTable productos;
};

TEST_F(AnularVentaPrueba, DevuelveStockYRevierteLosPagos) {
  AnularVenta("V1", &productos);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='PA'"), "13.0");
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='PB'"), "5.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PA"), 13);
  EXPECT_DOUBLE_EQ(StockEnMemoria("PB"), 5);
  EXPECT_EQ(Valor("SELECT bAnulado || '|' || rTotBruto || '|' || rTotNeto || '|' || rTotImpuestos || '|' || "
                  "sOperadorAnulacion || '|' || IFNULL(UpdatedOn, 'pendiente') FROM Ventas WHERE id='V1'"),
            "T|0.0|0.0|0.0|cajero@demo|pendiente");
  EXPECT_EQ(Valor("SELECT group_concat(rImporte || ' ' || sCondPago || ' ' || sTipoMovCaja || ' ' || "
                  "bMovimientoAuto || ' ' || idCaja || ' ' || bAnulado, ';') FROM (SELECT * FROM MovCaja WHERE "
                  "id NOT IN ('M1','M2','M3') ORDER BY rImporte)"),
            "-20.0 EFECTIVO ANULACION VENTAVenta Contado T C1 F;-10.0 VISA ANULACION VENTAVenta Contado T C1 F");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE id GLOB "
                  "'[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]-*-*-*-*'"),
            "2");
  EXPECT_THROW(AnularVenta("V1", &productos), Exception);  // twice: refused, stock unchanged
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='PA'"), "13.0");
}

// A credit note takes its quantities away again; a closed box's sale is
// reversed in the box open now.
TEST_F(AnularVentaPrueba, NotaDeCreditoEnCajaCerrada) {
  Sql("UPDATE Cajas SET fCierre='" + Iso(9) + "' WHERE id='C1'");
  Venta({.id = "N1", .tipo = "NCB", .numero = 4, .total = 10, .aplicStock = 1});
  Linea("N1", 1, "PB", 2);
  Movimiento("M9", "N1", -10);
  AnularVenta("N1", &productos);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='PB'"), "3.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PB"), 3);
  EXPECT_EQ(Valor("SELECT rImporte || ' ' || (idCaja <> 'C1') FROM MovCaja WHERE idVenta='N1' AND id <> 'M9'"),
            "10.0 1");
}

// Fiscal and electronic vouchers are refused in modes 2 and 3, in mode 1
// they are annulled.
TEST_F(AnularVentaPrueba, RechazosPorModo) {
  struct Caso {
    std::string tipo;
    int modo;
    std::string mensaje;
  };
  for (const Caso& c : std::vector<Caso>{{"FCA", 3, "No se pueden anular las facturas electrónicas."},
                                         {"NCB", 2, "No se pueden anular las facturas fiscales."},
                                         {"FCB", 1, ""},
                                         {"PSP", 3, ""}})
    EXPECT_EQ(RechazoAnulacion(c.tipo, c.modo), c.mensaje) << c.tipo << c.modo;
  LocalPOS.iTipoPV = 3;
  Sql("UPDATE Ventas SET idTipoDoc='FCA'");
  try {
    AnularVenta("V1", &productos);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No se pueden anular las facturas electrónicas.");
  }
  EXPECT_EQ(Valor("SELECT bAnulado FROM Ventas WHERE id='V1'"), "F");
}

// A failing reversal leaves the sale, the stock, the movements and the
// in-memory table as they were.
TEST_F(AnularVentaPrueba, FalloDeLaReversionNoCambiaNada) {
  Sql("CREATE TRIGGER falla BEFORE INSERT ON MovCaja BEGIN SELECT RAISE(ABORT, 'sin lugar'); END");
  EXPECT_THROW(AnularVenta("V1", &productos), Exception);
  EXPECT_EQ(Valor("SELECT bAnulado || rTotBruto FROM Ventas WHERE id='V1'"), "F30.0");
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='PA'"), "10.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PA"), 10);
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "3");
}

// Another station annulled the sale after this one listed it: the second
// annulment is refused whole, so stock and payments are given back once.
TEST_F(AnularVentaPrueba, AnuladaPorOtraEstacion) {
  AnularVenta("V1", nullptr);  // the other station
  try {
    AnularVenta("V1", &productos);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kYaAnulada);
  }
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='PA'"), "13.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PA"), 10);
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE rImporte < 0"), "2");
}

// The box is read inside the transaction: a closing that lands after the
// sale's row was written (the trigger stands for it) sends the reversals
// to the box it opened, not to the closed one.
TEST_F(AnularVentaPrueba, CajaLeidaDentroDeLaTransaccion) {
  Sql("CREATE TRIGGER cierre AFTER UPDATE OF bAnulado ON Ventas BEGIN UPDATE Cajas SET fCierre = '" + Iso(11) +
      "' WHERE id = 'C1'; INSERT INTO Cajas (id, idPV, fInicio) VALUES ('C2', 3, '" + Iso(11) + "'); END");
  AnularVenta("V1", &productos);
  EXPECT_EQ(Valor("SELECT group_concat(DISTINCT idCaja) FROM MovCaja WHERE rImporte < 0"), "C2");
  EXPECT_EQ(Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NULL"), "1");
}

TEST_F(AnularVentaPrueba, LeyendaDeNotaDeCredito) {
  EXPECT_EQ(TextoNotaCredito("FCB", 2, 123), "Emitir Nota de Crédito (FCB: 0002-00000123) a:");
}

}  // namespace
