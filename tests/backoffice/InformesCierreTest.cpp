// The closing reports over the open box: what each one counts and where, the
// annulled rows left out, the box's own deleted-lines counters, the values
// bound.
#include <gtest/gtest.h>

#include "backoffice/CierrePrueba.h"
#include "backoffice/uInformesCierre.h"
#include "core/uFormatosMoneda.h"

#include <map>

namespace {

class Informes : public CierrePrueba {
 protected:
  void SetUp() override {
    CierrePrueba::SetUp();
    Venta("V1", "FCB", 1000);
    Movimiento("m1", "V1", "", "EFECTIVO", 1000, "T1");
    Venta("V2", "PSP", 300);  // a non-fiscal voucher paid in cash
    Movimiento("m2", "V2", "", "EFECTIVO", 300, "T1");
    Venta("V3", "FCB", 0, "CDO", "T");  // annulled (its totals zeroed)
    Movimiento("m3", "V4", "", "VISA", 250);
    Movimiento("m4", "V5", "", "VISA", 999, "", "T");  // an annulled payment
    Movimiento("m5", "", "", "EFECTIVO", -100, "T5");
    Sql("INSERT INTO Familias VALUES ('F1', 'Bebidas', 'T', 'F', NULL), ('F2', 'Almacén', 'T', 'F', NULL);"
        "INSERT INTO Productos (id, sCodProducto, sNombre, idFamilia, bActivo) VALUES "
        "('P1', '1', 'Agua', 'F1', 'T'), ('P2', '2', 'Yerba', 'F2', 'T');"
        "INSERT INTO VentasItems (id, idVenta, idEmpresa, idNumLinea, idTipoDoc, idPV, idNumDoc, idProducto, rCantidad, "
        "rPrecioU, rNeto, rTotal) VALUES ('i1', 'V1', 'E1', 1, 'FCB', 3, 1, 'P1', 2, 100, 165, 200), "
        "('i2', 'V1', 'E1', 2, 'FCB', 3, 1, 'P2', 1, 800, 661, 800)");
    Cierre().ActualizarTotales();
  }
  // Name → "quantity|total" of a report.
  std::map<std::string, std::string> Informe(int indice) {
    std::map<std::string, std::string> r;
    for (const TFilaInforme& f : CargarInforme(indice, Cierre()))
      r[f.Nombre] = std::to_string(static_cast<int>(f.Cantidad)) + "|" + MonedaATextoPunto(f.Total, 2);
    return r;
  }
};

TEST_F(Informes, InformeFinanciero) {
  const auto r = Informe(0);
  EXPECT_EQ(r.at("VENTA"), "1|1000.00");
  EXPECT_EQ(r.at("NO VENTA"), "1|300.00");
  EXPECT_EQ(r.at("ANULADOS"), "1|0.00");
  EXPECT_EQ(r.at("EFECTIVO"), "2|1300.00") << "the voucher's cash counts as cash";
  EXPECT_EQ(r.at("T.CREDITO"), "1|250.00") << "the annulled payment is out";
  EXPECT_EQ(r.at("T.DEBITO"), "0|0.00");
  EXPECT_EQ(r.count("VALE"), 1u) << "the configurable type shown on the screen";
  EXPECT_EQ(r.count("TICKET CANASTA"), 0u) << "an inactive type has no row";
}

TEST_F(Informes, VentasEliminadasConLosContadoresDeLaCaja) {
  const auto r = Informe(5);
  EXPECT_EQ(r.at("ANULADOS"), "1|0.00");
  EXPECT_EQ(r.at("LINEAS ELIMINADAS"), "2|350.00");
  Sql("UPDATE Cajas SET rCanVentasEliminadas = NULL, rTotVentasEliminadas = NULL");
  EXPECT_EQ(Informe(5).at("LINEAS ELIMINADAS"), "0|0.00");
}

TEST_F(Informes, PorProductoFamiliaYMedioDePago) {
  const auto productos = CargarInforme(4, Cierre());
  ASSERT_EQ(productos.size(), 2u);
  EXPECT_EQ(productos[0].Nombre, "Yerba") << "highest total first";
  EXPECT_EQ(Informe(1).at("Bebidas"), "1|200.00");
  const auto medios = Informe(7);
  EXPECT_EQ(medios.at("EFECTIVO"), "3|1200.00") << "the withdrawal included";
  EXPECT_EQ(medios.at("VISA"), "1|250.00");
  Sql("UPDATE Ventas SET sOperadorCreacion = 'cajero'");
  EXPECT_EQ(Informe(2).at("cajero"), "2|1300.00") << "the annulled sale out";
}

// The VAT report of the box: the annulled sale (its totals zeroed, its lines
// kept) counts nowhere, and each rate's net and VAT are the lines' own cents,
// so the printed parts add up to what was sold. Ten lines of 10,00 at 21 %
// hold 8,26 + 1,74 each (the line's rounding gap is in its VAT); three of
// 3,33 at 10,5 % hold 3,01 + 0,32. A line sold at a net price keeps no VAT
// of its own (0): its VAT is its net's, in cents.
TEST_F(Informes, PorAlicuotaDeIvaSumaLoVendidoAlCentavo) {
  Sql("DELETE FROM VentasItems; DELETE FROM Ventas");
  int n = 0;
  const auto linea = [&](const std::string& venta, double neto, double tasa, double iva, double impuestos,
                         double total) {
    ++n;
    Sql("INSERT INTO VentasItems (id, idVenta, idEmpresa, idNumLinea, idTipoDoc, idPV, idNumDoc, rCantidad, rPrecioU, "
        "rNeto, rDescuentos, rPromociones, rImpuestos, rPorcIVA, rValorIVA, rTotal) VALUES ('l" +
        std::to_string(n) + "', '" + venta + "', 'E1', " + std::to_string(n) + ", 'FCB', 3, 1, 1, " +
        std::to_string(total) + ", " + std::to_string(neto) + ", 0, 0, " + std::to_string(impuestos) + ", " +
        std::to_string(tasa) + ", " + std::to_string(iva) + ", " + std::to_string(total) + ")");
  };
  Venta("W1", "FCB", 100);
  for (int i = 0; i < 10; ++i) linea("W1", 8.26, 21, 1.74, 1.74, 10);
  Venta("W2", "FCB", 9.99);
  for (int i = 0; i < 3; ++i) linea("W2", 3.01, 10.5, 0.32, 0.32, 3.33);
  Venta("W3", "FCB", 12.10);
  linea("W3", 10, 21, 0, 2.10, 12.10);
  Venta("W4", "FCB", 0, "CDO", "T");
  linea("W4", 826.45, 21, 173.55, 173.55, 1000);

  const std::map<std::string, std::string> esperado = {{"TOTAL NETO IVA 21.0", "11|92.60"},
                                                       {"IVA 21.0", "11|19.50"},
                                                       {"TOTAL NETO IVA 10.5", "3|9.03"},
                                                       {"IVA 10.5", "3|0.96"}};
  EXPECT_EQ(Informe(6), esperado);
  Currency partes;
  for (const TFilaInforme& f : CargarInforme(6, Cierre())) {
    EXPECT_EQ(f.Total, RedondearMoneda(f.Total, 2)) << f.Nombre << ": printed as it is, in cents";
    partes += f.Total;
  }
  EXPECT_EQ(Informe(0).at("VENTA"), "3|122.09");
  EXPECT_EQ(MonedaATextoPunto(partes, 4), "122.0900") << "net and VAT of every rate add up to the sales";
}

// Every report runs over a box id with a quote in it: the values are bound.
TEST_F(Informes, LosValoresVanEnlazados) {
  Sql("UPDATE Cajas SET id = 'C''1'; UPDATE MovCaja SET idCaja = 'C''1'");
  Cierre().IdCaja = "C'1";
  for (int i = 0; i < static_cast<int>(kNombresInformes.size()); ++i) EXPECT_NO_THROW(CargarInforme(i, Cierre())) << i;
  EXPECT_EQ(Informe(7).at("VISA"), "1|250.00");
}

// The page report's rows: the movements one by one (the annulled out), the
// balance and the count; the cash-out row of a company with a wallet
// client even without the cash-out setting.
TEST_F(Informes, FilasDelCierreA4) {
  LocalPOS.mpClient_id = "cliente";
  Cierre().ActualizarTotales();
  Cierre().TotalBilletes = Pesos(2000);
  std::vector<std::string> nombres;
  for (const TFilaInforme& f : FilasCierreA4(Cierre())) nombres.push_back(f.Nombre);
  EXPECT_EQ(nombres, (std::vector<std::string>{"SALDO INICIAL", "TOTAL VENTAS", "  Efectivo", "  Cobranzas (Efectivo)",
                                               "  Cobranzas (Otras)", "  Tarjetas", "  Mercado Pago", "  Cash Out MP",
                                               "  A Cuenta Cte", "  Cheques", "  Transferencias", "MOVIMIENTOS DE CAJA",
                                               "   - Retiro", "SALDO DE CAJA", "ARQUEO DE BILLETES",
                                               "DIFERENCIA SALDO CON ARQUEO"}));
}

}  // namespace
