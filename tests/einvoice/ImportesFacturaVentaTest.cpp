// The amounts of a checkout's electronic invoice, as the sale screen
// computes its lines (the line calculator) and closes the sale against the
// strict tax-authority stand-in, which refuses a voucher whose parts do not
// add up at two decimals: every request is accepted, its parts are cents
// and its total is the amount charged, over WSFEv1 and WSMTXCA.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "core/uFormatosMoneda.h"
#include "einvoice/FacturaVentaPrueba.h"
#include "einvoice/uConvertirPSPaFV.h"
#include "einvoice/uSoapLector.h"
#include "sale/uRengVentas.h"

namespace {

// One line as the cashier enters it: rate, quantity, VAT-included unit
// price (net with net prices), discount and promotion in percent, a
// promotion in pesos, internal tax per unit, IIBB rate, exempt.
struct LineaVenta {
  double iva, cantidad, precio;
  double descuento = 0, promocion = 0, promocionPesos = 0, interno = 0, dgr = 0;
  bool exento = false;
};

std::string Dos(Currency c) { return MonedaATextoPunto(c, 2); }

class ImportesFacturaVenta : public FacturaElectronicaVenta {
 protected:
  void TearDown() override {
    LocalPOS.bUsarPrecioNeto = false;
    LocalPOS.bUsarGetin = false;
    FacturaElectronicaVenta::TearDown();
  }
  // The lines computed by the sale line's own calculator, paid in cash.
  std::unique_ptr<TCobrarVenta> VentaDe(const std::vector<LineaVenta>& lineas) {
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    Currency total;
    int id = 0;
    for (const auto& l : lineas) {
      TEntradaRenglon e;
      e.Q = Pesos(l.cantidad);
      e.P = Pesos(l.precio);
      e.II = Pesos(l.interno);
      e.IVA = Pesos(l.iva);
      e.DGR = Pesos(l.dgr);
      e.PP = Pesos(l.promocion);
      e.PV = Pesos(l.promocionPesos);
      e.D = Pesos(l.descuento);
      e.PrecioNeto = LocalPOS.bUsarPrecioNeto;
      const TImportesRenglon r = CalcularImportesRenglon(e);
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(++id);
      renglones.FieldByName("idProducto").SetAsString(l.exento ? "EX" : "P2");
      renglones.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
      renglones.FieldByName("sTipoProducto").SetAsString("P");
      renglones.FieldByName("rCantidad").SetAsCurrency(e.Q);
      renglones.FieldByName("rPrecioU").SetAsCurrency(e.P);
      renglones.FieldByName("rPorcIVA").SetAsFloat(l.iva);
      renglones.FieldByName("rPorcDGR").SetAsFloat(l.dgr);
      renglones.FieldByName("rNeto").SetAsCurrency(r.rNeto);
      renglones.FieldByName("rDescuentos").SetAsCurrency(r.rDescuentos);
      renglones.FieldByName("rPromociones").SetAsCurrency(r.rPromociones);
      renglones.FieldByName("rImpuestos").SetAsCurrency(r.rImpuestos);
      renglones.FieldByName("rTotal").SetAsCurrency(r.rTotal);
      renglones.FieldByName("rIIBB").SetAsCurrency(r.rIIBB);
      renglones.FieldByName("rPercepcionIVA").SetAsCurrency(r.rPercepcionIVA);
      renglones.FieldByName("rValorImpInterno").SetAsCurrency(e.II);
      renglones.FieldByName("__bIVAExento").SetAsString(l.exento ? "T" : "F");
      renglones.Post();
      total += r.rTotal;
    }
    Efectivo(RedondearMoneda(total, 2).ToDouble());
    auto c = Cobro();
    c->EsperaMinimaAfip = std::chrono::milliseconds(0);
    return c;
  }
  // The requests the stand-in refused, with their reasons.
  std::vector<std::string> Rechazos() const {
    std::vector<std::string> r;
    for (const auto& p : afip_->Peticiones())
      if (p.contains("rechazo")) r.push_back(p.at("rechazo").get<std::string>());
    return r;
  }
  // The last body sent that holds `elemento`.
  std::string Enviado(const std::string& ruta, const std::string& elemento) const {
    std::string cuerpo;
    for (const auto& p : afip_->Peticiones(ruta))
      if (p.at("cuerpo").get<std::string>().find(elemento) != std::string::npos)
        cuerpo = p.at("cuerpo").get<std::string>();
    return cuerpo;
  }
};

TEST_F(ImportesFacturaVenta, LasPartesSumanEnCentavosYElTotalEsLoCobrado) {
  struct Caso {
    const char* nombre;
    std::vector<LineaVenta> lineas;
    bool precioNeto = false;
    // Expected ImpNeto and ImpIVA; empty: only the rules.
    const char* neto = "";
    const char* iva = "";
  };
  const std::vector<Caso> casos{
      {"85.12 y 154.56 al 10,5 %", {{10.5, 1, 85.12}, {10.5, 1, 154.56}}, false, "216.90", "22.78"},
      {"tres alícuotas y cantidades con tres decimales",
       {{21, 1.234, 10.55}, {10.5, 0.375, 99.99, 10}, {27, 2.5, 3.33, 0, 15}, {21, 3.333, 7.77}}},
      {"descuento y promoción en el mismo renglón", {{21, 1, 121, 5, 10}, {10.5, 2, 55.25, 0, 0, 3.5}}, false,
       "182.00", "28.09"},
      {"precios netos con descuento y promoción", {{21, 1, 100, 5, 10}, {10.5, 1.5, 33.33, 0, 20}}, true, "125.50",
       "22.16"},
      {"impuesto interno, IIBB y un renglón exento", {{21, 1, 126, 0, 0, 0, 5, 3}, {0, 2, 50, 0, 0, 0, 0, 0, true}},
       false, "100.00", "21.00"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LimpiarAfip();
    afip_->Limpiar();
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    mensajes.clear();
    LocalPOS.bUsarPrecioNeto = caso.precioNeto;
    auto c = VentaDe(caso.lineas);
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
    EXPECT_EQ(Filas("SELECT CAE FROM Ventas WHERE id = '" + c->IdVenta + "'"),
              std::vector<std::string>{"76123456789012"});
    const TNodoXml pedido = LeerCuerpoSoap(Enviado("wsfev1", "FECAESolicitar>"), "FECAESolicitar");
    const TNodoXml* d = pedido.Hijo("FeCAEReq")->Hijo("FeDetReq")->Hijo("FECAEDetRequest");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextoDe("ImpTotal"), Dos(RedondearMoneda(c->Total, 2))) << "the amount charged";
    if (*caso.neto) {
      EXPECT_EQ(d->TextoDe("ImpNeto"), caso.neto);
      EXPECT_EQ(d->TextoDe("ImpIVA"), caso.iva);
    }
  }
}

// The same line (126 with internal tax 5 and IIBB 3 %) as invoice A and as
// invoice B over WSMTXCA: both declare net 100, VAT 21 and other taxes 8,
// total 129.00, and every amount of the request is written with two
// decimals.
TEST_F(ImportesFacturaVenta, WSMTXCALetrasAYBConLaMismaReglaYDosDecimales) {
  LocalPOS.bUsarGetin = true;
  const std::regex dosDecimales("-?[0-9]+\\.[0-9]{2}");
  const std::regex importe("<(importe[A-Za-z]*|precioUnitario|baseImponible)>([^<]*)</");
  for (const char* letra : {"B", "A"}) {
    SCOPED_TRACE(letra);
    LimpiarAfip();
    afip_->Limpiar();
    mensajes.clear();
    if (std::string(letra) == "A") {
      ASSERT_TRUE(clientes.Locate("id", {TValor::Texto("K1")}));
      clientes.Edit();
      clientes.FieldByName("sCondicionIVA").SetAsString("Responsable Inscripto");
      clientes.FieldByName("sCUIT").SetAsString("20123456786");
      clientes.Post();
    }
    auto c = VentaDe({{21, 1, 126, 0, 0, 0, 5, 3}, {10.5, 1.234, 10.55}});
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    EXPECT_EQ(c->TipoComprobante, std::string("FC") + letra);
    EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
    const std::string cuerpo = Enviado("wsmtxca", "autorizarComprobanteRequest");
    const TNodoXml* comp = nullptr;
    const TNodoXml doc = LeerXml(cuerpo);
    for (const TNodoXml* n = &doc; n && !comp; n = n->Hijos.empty() ? nullptr : &n->Hijos.back())
      comp = n->Hijo("comprobanteCAERequest");
    ASSERT_NE(comp, nullptr) << cuerpo;
    // 129.00 for the first line and 13.02 for the second (1.234 × 10.55).
    EXPECT_EQ(comp->TextoDe("importeTotal"), "142.02");
    EXPECT_EQ(comp->TextoDe("importeOtrosTributos"), "8.00");
    const auto subtotales = comp->Hijo("arraySubtotalesIVA")->HijosLlamados("subtotalIVA");
    ASSERT_EQ(subtotales.size(), 2u);
    EXPECT_EQ(subtotales[0]->TextoDe("importe"), "21.00");
    int importes = 0;
    for (std::sregex_iterator m(cuerpo.begin(), cuerpo.end(), importe), fin; m != fin; ++m, ++importes)
      EXPECT_TRUE(std::regex_match((*m)[2].str(), dosDecimales)) << (*m)[0].str();
    EXPECT_GT(importes, 10);
  }
}

// A sale issued under the fortnight's CAEA with an internal tax, IIBB and
// an exempt product, then reported: the report declares what the voucher
// charged (its stored total), the exempt line as exempt and the internal
// tax and IIBB among the other taxes, and the stand-in accepts it.
TEST_F(ImportesFacturaVenta, ElInformeCAEAEsElComprobanteImpreso) {
  // The product columns the stored lines are read with.
  Sql("ALTER TABLE Productos ADD COLUMN sCodProducto TEXT(20); ALTER TABLE Productos ADD COLUMN bIVAExento TEXT(1);"
      "INSERT INTO Productos (id, sNombre, sTipoProducto, rStock, bIVAExento) VALUES ('EX', 'Exento', 'P', 9, 'T')");
  productos.AppendRecord({TValor::Texto("EX"), TValor::Texto("P"), TValor::Real(9)});
  const std::time_t t = std::time(nullptr);
  std::tm hoy{};
  localtime_r(&t, &hoy);
  char periodo[8];
  std::snprintf(periodo, sizeof periodo, "%04d%02d", hoy.tm_year + 1900, hoy.tm_mon + 1);
  LocalPOS.IdPVCAEAActual = 12;
  LocalPOS.AFIPCAEA1Q = LocalPOS.AFIPCAEA2Q = "31234567890123";
  LocalPOS.AFIPCAEA1QFECHA = LocalPOS.AFIPCAEA2QFECHA = periodo;
  LocalPOS.AFIPCAEA1QVIGENCIA = LocalPOS.AFIPCAEA2QVIGENCIA = std::string(periodo) + "28";
  LocalPOS.offline = true;
  auto c = VentaDe({{21, 1, 126, 0, 0, 0, 5, 3}, {0, 2, 50, 0, 0, 0, 0, 0, true}, {10.5, 1.234, 10.55}});
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  ASSERT_TRUE(c->UsaCAEA);
  const auto guardada = Filas("SELECT printf('%.2f', rTotBruto) FROM Ventas WHERE id = '" + c->IdVenta + "'");
  ASSERT_EQ(guardada.size(), 1u);
  EXPECT_EQ(guardada[0], Dos(RedondearMoneda(c->Total, 2)));

  LocalPOS.offline = false;
  std::string error;
  InformarVentaCAEA(c->IdVenta, error, false);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
  const TNodoXml pedido = LeerCuerpoSoap(Enviado("wsfev1", "FECAEARegInformativo>"), "FECAEARegInformativo");
  const TNodoXml* d = pedido.Hijo("FeCAEARegInfReq")->Hijo("FeDetReq")->Hijo("FECAEADetRequest");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->TextoDe("ImpTotal"), guardada[0]);
  EXPECT_EQ(d->TextoDe("ImpOpEx"), "100.00");
  EXPECT_EQ(d->TextoDe("ImpTrib"), "8.15");
  const auto ivas = d->Hijo("Iva")->HijosLlamados("AlicIva");
  ASSERT_EQ(ivas.size(), 2u) << "21 % and 10.5 %, no exempt line at 0 %";
  EXPECT_EQ(ivas[0]->TextoDe("Id"), "5");
  EXPECT_EQ(ivas[0]->TextoDe("Importe"), "21.00");
  EXPECT_EQ(ivas[1]->TextoDe("Id"), "4");
}

}  // namespace
