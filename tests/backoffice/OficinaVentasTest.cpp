// The sales tab: the list's query (search, advance-code point of sale, signs,
// the cap without permission), the actions each voucher allows and how its
// row is drawn.
#include <gtest/gtest.h>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/uOficinaGrillas.h"
#include "backoffice/uOficinaVentas.h"

namespace {

class OficinaVentas : public OficinaPrueba {
 protected:
  TOficinaVentas o;
  void SetUp() override {
    OficinaPrueba::SetUp();
    o.Desde = Dia(1);
    o.Hasta = Dia(19);
  }
  std::vector<std::string> Ids() {
    std::vector<std::string> r;
    for (o.sqlqyVentas.First(); !o.sqlqyVentas.Eof(); o.sqlqyVentas.Next()) r.push_back(TextoCampo(o.sqlqyVentas, "id"));
    return r;
  }
};

// The search box filters the search column with the text bound; a title
// click changes the column.
TEST_F(OficinaVentas, BusquedaPorColumna) {
  Venta({.id = "V1", .numero = 1, .cliente = "K1"});
  Venta({.id = "V2", .numero = 2, .cliente = "K2"});
  Venta({.id = "V3", .tipo = "NCB", .numero = 3, .cliente = "K3", .aplicStock = 1});
  struct Caso {
    std::string columna, texto;
    std::vector<std::string> ids;
  };
  for (const Caso& c : std::vector<Caso>{{"sRazonSocial", "gar", {"V2"}},
                                         {"sRazonSocial", "D'Amico", {"V3"}},
                                         {"sRazonSocial", "' OR 1=1 --", {}},
                                         {"idTipoDoc", "NC", {"V3"}},
                                         {"sRazonSocial", "", {"V1", "V2", "V3"}}}) {
    o.CampoBusqueda = c.columna;
    o.Busqueda = c.texto;
    o.CargarVentas();
    auto ids = Ids();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.ids) << c.columna << " " << c.texto;
  }
}

// A voucher under the advance code shows that point of sale; a credit note
// is listed negative; the filters of state and condition.
TEST_F(OficinaVentas, ColumnasDelListado) {
  Venta({.id = "V1", .pv = 2, .numero = 123, .pvCAEA = 5, .total = 250, .cae = "76543210987654"});
  Venta({.id = "V2", .tipo = "NCB", .numero = 7, .total = 100, .aplicStock = 1});
  o.CargarVentas("V1");
  ASSERT_EQ(o.sqlqyVentas.RecordCount(), 1);
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "idPV"), "5");
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "Comprobante"), "0005-00000123");
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "LeyendaCAE"), "CAEA:76543210987654");
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "LeyendaVtoCAE"), "FchVtoCAEA:20261229");
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "ImpresionCAE"), "06000276543210987654" "20261229");
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "fCarga"), "19/12/2026 10:00:00");
  EXPECT_EQ(ImporteCampo(o.sqlqyVentas, "rTotBruto"), Pesos(250));
  o.CargarVentas("V2");
  EXPECT_EQ(ImporteCampo(o.sqlqyVentas, "rTotBruto"), Pesos(-100));
  EXPECT_EQ(TextoCampo(o.sqlqyVentas, "sNotaDeCredito"), "Ninguna");

  Venta({.id = "V3", .numero = 8, .condVenta = "CTA", .anulado = "T"});
  o.FiltrarEstado = true;
  o.CargarVentas();
  EXPECT_EQ(Ids(), std::vector<std::string>{"V3"});
  o.FiltrarEstado = false;
  o.FiltrarCondicion = true;
  o.SoloContado = true;
  o.CargarVentas();
  EXPECT_EQ(Ids(), std::vector<std::string>{"V2"});  // V1 is of another point of sale
}

// Without "actVerVentas" only the n newest vouchers, whatever the filters;
// n from the setting taken into 1..10.
TEST_F(OficinaVentas, TopeSinPermiso) {
  for (int i = 1; i <= 12; ++i) Venta({.id = "V" + std::to_string(100 + i), .numero = i, .dia = i});
  NegarPermisos({"actVerVentas"});
  o.Desde = o.Hasta = Dia(1);  // dates are ignored without the permission
  struct Caso {
    int ajuste;
    size_t filas;
  };
  for (const Caso& c : std::vector<Caso>{{0, 1}, {3, 3}, {10, 10}, {50, 10}}) {
    LocalPOS.CantidadDeVentasSinPermisos = c.ajuste;
    o.CargarVentas();
    const auto ids = Ids();
    ASSERT_EQ(ids.size(), c.filas) << c.ajuste;
    EXPECT_EQ(ids.front(), "V112");
  }
  o.CargarVentas("V101");  // the same list when one sale is asked for
  EXPECT_EQ(Ids().front(), "V112");
}

// The actions each selected voucher allows.
TEST_F(OficinaVentas, AccionesPorComprobante) {
  struct Caso {
    const char* nombre;
    TFilaVenta fila;
    int tipoPV;
    bool anular, pagar, nc, convertir, correo, caea;
  };
  const auto fila = [](std::string tipo, std::string cond, double total, std::optional<double> saldo,
                       std::string anulado = "F", std::string cae = "", int64_t caea = 0) {
    TFilaVenta f;
    f.idTipoDoc = tipo;
    f.sCondVenta = cond;
    f.rTotBruto = Pesos(total);
    if (saldo) f.rTotSaldo = Pesos(*saldo);
    f.bAnulado = anulado;
    f.CAE = cae;
    f.idPVCAEA = caea;
    return f;
  };
  for (const Caso& c : std::vector<Caso>{
           {"PSP sin CAE", fila("PSP", "CDO", 100, {}), 3, true, false, true, true, false, false},
           {"contado nunca paga", fila("FCB", "CDO", 100, 40), 1, true, false, true, false, false, false},
           {"credito con saldo", fila("FCB", "CTA", 100, {}), 1, true, true, true, false, false, false},
           {"credito saldado", fila("FCB", "CTA", 100, 0), 1, true, false, true, false, false, false},
           {"fiscal en modo 2", fila("FCB", "CDO", 100, {}, "F", "123"), 2, false, false, true, false, true, false},
           {"electronica en modo 3", fila("FCA", "CDO", 100, {}), 3, false, false, true, false, false, false},
           {"anulada", fila("FCB", "CDO", 100, {}, "T"), 1, false, false, false, false, false, false},
           {"credito anulado con saldo", fila("FCB", "CTA", 100, {}, "T"), 1, false, false, false, false, false, false},
           {"CAEA sin informar", fila("FCB", "CDO", 100, {}, "F", "1234", 5), 1, true, false, true, false, true, true},
       }) {
    const TAccionesVenta a = AccionesVenta(c.fila, c.tipoPV);
    EXPECT_EQ(a.AnularVenta, c.anular) << c.nombre;
    EXPECT_EQ(a.PagarVentaACredito, c.pagar) << c.nombre;
    EXPECT_EQ(a.GenerarNC, c.nc) << c.nombre;
    EXPECT_EQ(a.GenerarNCVenta, c.nc) << c.nombre;
    EXPECT_EQ(a.ConvertirPSPaFV, c.convertir) << c.nombre;
    EXPECT_EQ(a.EnviarPorCorreo, c.correo) << c.nombre;
    EXPECT_EQ(a.InformarCAEA, c.caea) << c.nombre;
    EXPECT_TRUE(a.ReimprimirTicket && a.ImprimirVenta) << c.nombre;
  }
}

// A credit sale is red while unpaid, yellow partly paid, green paid, always
// bold; an annulled one is struck out; a credit note has the red marker.
TEST_F(OficinaVentas, ColoresDeFila) {
  struct Caso {
    const char* nombre;
    std::string tipo, cond, anulado;
    std::optional<double> saldo;
    bool seleccionada;
    std::optional<uint32_t> color;
    bool negrita, tachado;
    uint32_t marcador;
  };
  for (const Caso& c : std::vector<Caso>{
           {"sin pagar", "FCB", "CTA", "F", {}, false, kColorRojo, true, false, kColorMarcadorVenta},
           {"en parte", "FCB", "CTA", "F", 40, false, kColorAmarillo, true, false, kColorMarcadorVenta},
           {"pagada", "FCB", "CTA", "F", 0, false, kColorVerde, true, false, kColorMarcadorVenta},
           {"contado", "FCB", "CDO", "F", {}, false, {}, false, false, kColorMarcadorVenta},
           {"anulada", "FCB", "CTA", "T", {}, false, kColorRojo, false, true, kColorMarcadorVenta},
           {"seleccionada", "NCB", "CTA", "F", {}, true, {}, false, false, kColorMarcadorNC},
       }) {
    const TEstiloFila e = EstiloFilaVenta(c.tipo, c.cond, Pesos(100),
                                          c.saldo ? std::optional<Currency>(Pesos(*c.saldo)) : std::nullopt,
                                          c.anulado, c.seleccionada);
    EXPECT_EQ(e.ColorTexto, c.color) << c.nombre;
    EXPECT_EQ(e.Negrita, c.negrita) << c.nombre;
    EXPECT_EQ(e.Tachado, c.tachado) << c.nombre;
    EXPECT_EQ(e.ColorMarcador, c.marcador) << c.nombre;
  }
  EXPECT_EQ(AlturaFiltroSiguiente(AlturaFiltroSiguiente(40)), 40);
  EXPECT_EQ(AlturaFiltroSiguiente(40), 95);
}

// The print datasets hold the one sale and its lines, without permission.
TEST_F(OficinaVentas, VentaParaImprimir) {
  Venta({.id = "V1", .numero = 5});
  Linea("V1", 2, "PB", 1);
  Linea("V1", 1, "PA", 2);
  NegarPermisos({"actVerVentas"});
  o.CargarVentaImpresion("V1");
  ASSERT_EQ(o.sqlqyVentas1.RecordCount(), 1);
  EXPECT_EQ(o.sqlqyVentas1.FindField("sEmail"), nullptr);
  ASSERT_EQ(o.sqlqyVentasItems1.RecordCount(), 2);
  o.sqlqyVentasItems1.First();
  EXPECT_EQ(TextoCampo(o.sqlqyVentasItems1, "sProducto"), "Yerba Mate");
}

}  // namespace
