// The purchases tab without widgets: the list with its signs and filters,
// the lines and payments of a purchase, its actions, the annulment and the
// supplier credit note (each one transaction).
#include <gtest/gtest.h>

#include "backoffice/StockPrueba.h"
#include "backoffice/uOficinaCompras.h"
#include "backoffice/uOficinaGrillas.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"

namespace {

class OficinaCompras : public StockPrueba {
 protected:
  void SetUp() override {
    StockPrueba::SetUp();
    Sql("INSERT INTO Proveedores (id, sRazonSocial) VALUES ('PR1', 'Distribuidora Sur'), ('PR2', 'Molinos')");
    CargarQueryDesdeFS("SELECT * FROM Productos", productos);
  }
  struct Compra {
    std::string id, tipo = "CCB";
    int pv = 3, numero = 45;
    double total = 121, impuestos = 21;
    int aplicStock = 1;
    std::string afectar = "T", anulado = "F", condVenta = "CDO", proveedor = "PR1";
  };
  void Alta(const Compra& c) {
    Sql("INSERT INTO Compras (id, idEmpresa, idSucursal, idProveedor, idTipoDoc, idPV, idNumDoc, fDocumento, fCarga, "
        "rTotNeto, rTotDescuento, rTotImpuestos, rTotBruto, rTotSaldo, sCondVenta, bAnulado, bAfectarStock, "
        "iAplicStock) VALUES ('" +
        c.id + "', 'E1', 1, '" + c.proveedor + "', '" + c.tipo + "', " + std::to_string(c.pv) + ", " +
        std::to_string(c.numero) + ", '" + Iso(10) + "', '" + Iso(10) + "', " + std::to_string(c.total - c.impuestos) +
        ", 0, " + std::to_string(c.impuestos) + ", " + std::to_string(c.total) + ", 0, '" + c.condVenta + "', '" +
        c.anulado + "', '" + c.afectar + "', " + std::to_string(c.aplicStock) + ")");
  }
  void LineaCompra(const std::string& compra, int n, const std::string& producto, double cantidad,
                   double precio = 121, double impuestos = 42) {
    Sql("INSERT INTO ComprasItems (id, idCompra, idEmpresa, idSucursal, idNumLinea, idProducto, rCantidad, rPrecioU, "
        "rImpuestos, rTotal, sConcepto) VALUES ('" +
        compra + "-" + std::to_string(n) + "', '" + compra + "', 'E1', 1, " + std::to_string(n) + ", '" + producto +
        "', " + std::to_string(cantidad) + ", " + std::to_string(precio) + ", " + std::to_string(impuestos) + ", " +
        std::to_string(precio * cantidad) + ", NULL)");
  }
  void Pago(const std::string& id, const std::string& compra, double importe, const std::string& anulado = "F") {
    Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idCompra, "
        "bMovimientoAuto, sCondPago, bAnulado, idTipoMovCaja) VALUES ('" +
        id + "', 'E1', 'C0', 3, '" + Iso(9) + "', " + std::to_string(importe) + ", 'Pago Proveedor', '" + compra +
        "', 'T', 'EFECTIVO', '" + anulado + "', 'TP')");
  }
  double StockEnMemoria(const std::string& id) {
    EXPECT_TRUE(productos.Locate("id", {TValor::Texto(id)}));
    return productos.FieldByName("rStock").AsFloat();
  }
  std::string Error(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  TOficinaCompras o;
  TkbmMemTable productos;
};

// The list: credit notes negative, the balance as stored; the state,
// condition and search filters; the lines of an "A" invoice shown without
// their tax share; a credit note offers no credit note.
TEST_F(OficinaCompras, ListaYDetalle) {
  Alta({.id = "NC", .tipo = "CNB", .numero = 7, .total = 100, .impuestos = 0, .aplicStock = -1});
  Alta({.id = "A", .tipo = "CCA", .numero = 8, .condVenta = "CTA", .proveedor = "PR2"});
  Alta({.id = "AN", .tipo = "CCB", .numero = 9, .anulado = "T"});
  LineaCompra("A", 1, "PA", 2);
  Pago("P1", "A", -60);
  o.Desde = o.Hasta = Dia(19);
  o.CargarCompras();
  ASSERT_EQ(o.sqlqyCompras.RecordCount(), 3);
  ASSERT_TRUE(o.sqlqyCompras.Locate("id", {TValor::Texto("NC")}));
  EXPECT_DOUBLE_EQ(o.sqlqyCompras.FieldByName("rTotBruto").AsFloat(), -100);
  o.CargarDetalle();
  EXPECT_FALSE(o.Acciones().GenerarNotaDeCredito);
  EXPECT_TRUE(o.Acciones().AnularCompra);
  ASSERT_TRUE(o.sqlqyCompras.Locate("id", {TValor::Texto("A")}));
  o.CargarDetalle();
  EXPECT_DOUBLE_EQ(o.sqlqyComprasItems.FieldByName("rPrecioU").AsFloat(), 100);
  EXPECT_EQ(TextoCampo(o.sqlqyComprasItems, "sProducto"), "Yerba Mate");
  EXPECT_EQ(o.sqlqyDetallePagos.RecordCount(), 1);
  const TAccionesCompra a = o.Acciones();
  EXPECT_TRUE(a.GenerarNotaDeCredito && a.AnularCompra && a.ExportarCompras && a.ExportarComprasItems);
  ASSERT_TRUE(o.sqlqyCompras.Locate("id", {TValor::Texto("AN")}));
  o.CargarDetalle();
  EXPECT_FALSE(o.Acciones().AnularCompra);
  EXPECT_FALSE(o.Acciones().GenerarNotaDeCredito);

  const struct {
    bool estado, anuladas, condicion, contado;
    const char* busqueda;
    int filas;
  } filtros[] = {
      {true, true, false, true, "", 1}, {true, false, false, true, "", 2}, {false, true, true, false, "", 1},
      {false, true, true, true, "", 2}, {false, true, false, true, "moli", 1},
  };
  for (const auto& f : filtros) {
    o.FiltrarEstado = f.estado;
    o.SoloAnuladas = f.anuladas;
    o.FiltrarCondicion = f.condicion;
    o.SoloContado = f.contado;
    o.Busqueda = f.busqueda;
    o.CargarCompras();
    EXPECT_EQ(o.sqlqyCompras.RecordCount(), f.filas) << f.estado << f.anuladas << f.condicion << f.contado << f.busqueda;
  }
}

// Annulling: two lines of one product (3 + 2) take 5 from its stock in the
// database and the window's table; the two payments are reversed in the
// open box; an annulled payment is not; a second annulment is refused with
// nothing written; a purchase that did not affect stock leaves it; a credit
// note's annulment gives its quantities back.
TEST_F(OficinaCompras, Anulacion) {
  Sql("INSERT INTO Cajas (id, idEmpresa, idPV, fInicio, fCierre, rSaldoInicial) VALUES ('C0', 'E1', 3, '" +
      FechaAISO(Dia(18)) + "', '" + FechaAISO(Dia(18, 20)) + "', 0)");
  Alta({.id = "C"});
  LineaCompra("C", 1, "PA", 3);
  LineaCompra("C", 2, "PA", 2);
  Pago("P1", "C", -60);
  Pago("P2", "C", -40);
  Pago("P3", "C", -5, "T");
  AnularCompra("C", &productos);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PA'"), "5.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PA"), 5);
  EXPECT_EQ(Valor("SELECT bAnulado || rTotBruto || sOperadorAnulacion || IFNULL(UpdatedOn, '-') FROM Compras WHERE "
                  "id = 'C'"),
            "T0.0cajero@demo-");
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(rImporte || ' ' || sTipoMovCaja || ' ' || idCaja || ' ' || sOperadorCreacion, "
                  "'; ') FROM (SELECT * FROM MovCaja WHERE bMovimientoAuto = 'T' AND idCaja = 'C1' ORDER BY rImporte)"),
            "40.0 ANULACION COMPRAPago Proveedor C1 cajero; 60.0 ANULACION COMPRAPago Proveedor C1 cajero");
  EXPECT_EQ(Error([&] { AnularCompra("C", &productos); }), kCompraYaAnulada);
  EXPECT_EQ(Filas("MovCaja WHERE idCompra = 'C'"), 5);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PA'"), "5.0");

  Alta({.id = "SIN", .numero = 46, .afectar = "F"});
  LineaCompra("SIN", 1, "PB", 4);
  AnularCompra("SIN", &productos);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PB'"), "5.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PB"), 5);

  Alta({.id = "NC", .tipo = "CNB", .numero = 47, .aplicStock = -1});
  LineaCompra("NC", 1, "PC", 2);
  AnularCompra("NC", &productos);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PC'"), "9.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PC"), 9);
}

// A purchase with a live credit note is not annulled: its credit note took
// the stock out and reversed the payments already. An annulled credit note
// or one of another number does not stop it.
TEST_F(OficinaCompras, AnulacionConNotaDeCredito) {
  Alta({.id = "C"});
  LineaCompra("C", 1, "PA", 5);
  Pago("P1", "C", -121);
  GenerarNotaCreditoCompra("C", &productos);
  const int movCaja = Filas("MovCaja");
  EXPECT_EQ(Error([&] { AnularCompra("C", &productos); }), kCompraConNotaCredito);
  EXPECT_EQ(Filas("MovCaja"), movCaja);
  EXPECT_EQ(Valor("SELECT bAnulado FROM Compras WHERE id = 'C'"), "F");
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PA'"), "5.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PA"), 5);

  const struct {
    const char* caso;
    Compra nota;
    std::string error;
  } casos[] = {
      {"viva", {.id = "N1", .tipo = "CNB", .numero = 60, .aplicStock = -1}, kCompraConNotaCredito},
      {"anulada", {.id = "N2", .tipo = "CNB", .numero = 61, .aplicStock = -1, .anulado = "T"}, ""},
      {"de otro numero", {.id = "N3", .tipo = "CNB", .numero = 99, .aplicStock = -1}, ""},
      {"de otro proveedor", {.id = "N4", .tipo = "CNB", .numero = 63, .aplicStock = -1, .proveedor = "PR2"}, ""},
  };
  int numero = 60;
  for (const auto& c : casos) {
    const std::string id = std::string("K") + std::to_string(numero);
    Alta({.id = id, .numero = numero++});
    Alta(c.nota);
    EXPECT_EQ(Error([&] { AnularCompra(id, &productos); }), c.error) << c.caso;
    EXPECT_EQ(Valor("SELECT bAnulado FROM Compras WHERE id = '" + id + "'"), c.error.empty() ? "T" : "F") << c.caso;
  }
}

// A credit note annulled takes back its refund as well as its stock: the
// purchase is again paid −121 in cash and its 5 units are in stock; the
// purchase can be credited again afterwards.
TEST_F(OficinaCompras, AnularLaNotaDeCreditoDevuelveSuReintegro) {
  Alta({.id = "C"});
  LineaCompra("C", 1, "PA", 5);
  Pago("P1", "C", -121);
  const std::string stock = Valor("SELECT rStock FROM Productos WHERE id = 'PA'");
  const std::string nc = GenerarNotaCreditoCompra("C", &productos);
  ASSERT_EQ(Valor("SELECT SUM(rImporte) FROM MovCaja WHERE IFNULL(bAnulado, 'F') <> 'T'"), "0.0");
  AnularCompra(nc, &productos);
  EXPECT_EQ(Valor("SELECT SUM(rImporte) FROM MovCaja WHERE idCompra = 'C' AND IFNULL(bAnulado, 'F') <> 'T'"),
            "-121.0");
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PA'"), stock);
  EXPECT_EQ(Error([&] { AnularCompra(nc, &productos); }), kCompraYaAnulada);
  EXPECT_EQ(Valor("SELECT SUM(rImporte) FROM MovCaja"), "-121.0");
  // A new credit note refunds the 121 once more, and no more.
  GenerarNotaCreditoCompra("C", &productos);
  EXPECT_EQ(Valor("SELECT SUM(rImporte) FROM MovCaja"), "0.0");
}

// The credit note: CCB 121.00 at 3-45 → CNB with the same amounts, number
// and supplier, iAplicStock -1, listed −121.00; its lines; 5 units out of
// stock; the payment reversed in the open box and still of the purchase; a
// second run refused with nothing written; RMC keeps its type.
TEST_F(OficinaCompras, NotaDeCredito) {
  Alta({.id = "C"});
  LineaCompra("C", 1, "PA", 5);
  Pago("P1", "C", -121);
  const std::string nc = GenerarNotaCreditoCompra("C", &productos);
  EXPECT_EQ(Valor("SELECT idTipoDoc || '|' || rTotBruto || '|' || idPV || '|' || idNumDoc || '|' || iAplicStock || "
                  "'|' || idProveedor || '|' || bAnulado || '|' || bAfectarStock || '|' || IFNULL(UpdatedOn, '-') "
                  "FROM Compras WHERE id = '" + nc + "'"),
            "CNB|121.0|3.0|45.0|-1.0|PR1|F|T|-");
  EXPECT_EQ(Valor("SELECT idProducto || rCantidad || rPrecioU FROM ComprasItems WHERE idCompra = '" + nc + "'"),
            "PA5.0121.0");
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PA'"), "5.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PA"), 5);
  EXPECT_EQ(Valor("SELECT rImporte || '|' || sTipoMovCaja || '|' || idCompra || '|' || idCaja || '|' || "
                  "sOperadorCreacion FROM MovCaja WHERE id <> 'P1'"),
            "121.0|ANULACION Pago Proveedor|C|C1|cajero@demo");
  o.Desde = o.Hasta = Dia(19);
  o.CargarCompras();
  ASSERT_TRUE(o.sqlqyCompras.Locate("id", {TValor::Texto(nc)}));
  EXPECT_DOUBLE_EQ(o.sqlqyCompras.FieldByName("rTotBruto").AsFloat(), -121);

  EXPECT_EQ(Error([&] { GenerarNotaCreditoCompra("C", &productos); }), kCompraSinNotaCredito);
  EXPECT_EQ(Filas("Compras"), 2);
  EXPECT_EQ(Filas("ComprasItems"), 2);
  EXPECT_EQ(Filas("MovCaja"), 2);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PA'"), "5.0");

  Alta({.id = "R", .tipo = "RMC", .numero = 50, .afectar = "F"});
  LineaCompra("R", 1, "PB", 1);
  const std::string remito = GenerarNotaCreditoCompra("R", &productos);
  EXPECT_EQ(Valor("SELECT idTipoDoc FROM Compras WHERE id = '" + remito + "'"), "RMC");
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PB'"), "5.0");
  EXPECT_EQ(Error([&] { GenerarNotaCreditoCompra("R", &productos); }), kCompraSinNotaCredito);

  Alta({.id = "AN", .numero = 51, .anulado = "T"});
  EXPECT_EQ(Error([&] { GenerarNotaCreditoCompra("AN", &productos); }), kCompraSinNotaCredito);

  // A line refused by the database: nothing of the credit note stays.
  Alta({.id = "F", .numero = 52});
  LineaCompra("F", 1, "PC", 1);
  Pago("P9", "F", -10);
  Sql("CREATE TRIGGER sin_lineas BEFORE INSERT ON ComprasItems WHEN NEW.idCompra <> 'F' BEGIN SELECT RAISE(ABORT, "
      "'linea rechazada'); END");
  const std::string error = Error([&] { GenerarNotaCreditoCompra("F", &productos); });
  EXPECT_EQ(error.rfind("Error guardando Compras Items: \nlinea rechazada", 0), 0u) << error;
  EXPECT_EQ(Filas("Compras WHERE idNumDoc = 52"), 1);
  EXPECT_EQ(Filas("MovCaja WHERE idCompra = 'F'"), 1);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'PC'"), "7.0");
  EXPECT_DOUBLE_EQ(StockEnMemoria("PC"), 7);
}

}  // namespace
