// The amounts of a checkout's electronic invoice, as the sale screen
// computes its lines (the line calculator) and closes the sale against the
// strict tax-authority stand-in, which refuses a voucher whose parts do not
// add up at two decimals: every request is accepted, its parts are cents
// and its total is the amount charged, over WSFEv1 and WSMTXCA.
#include <gtest/gtest.h>

#include <QByteArray>

#include <ctime>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "backoffice/uLibrosIVA.h"
#include "core/uArchivos.h"
#include "core/uFormatosMoneda.h"
#include "einvoice/FacturaVentaPrueba.h"
#include "einvoice/uConvertirPSPaFV.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uSoapLector.h"
#include "platform/TextoAscii.h"
#include "printing/ImpresionPrueba.h"
#include "printing/TicketeraPrueba.h"
#include "printing/uImprimirCobro.h"
#include "printing/uImprimirComprobante.h"
#include "printing/uReporte.h"
#include "printing/uReportesComprobante.h"
#include "printing/uTextoComprobante.h"
#include "promotions/uPromocionesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "support/LocalePrueba.h"
#include "support/PromocionesDeVentaPrueba.h"
#include "support/PromocionesVariadas.h"

namespace {

// One line as the cashier enters it: rate, quantity, VAT-included unit
// price (net with net prices), discount and promotion in percent, a
// promotion in pesos, internal tax per unit, IIBB rate, exempt.
struct LineaVenta {
  double iva, cantidad, precio;
  double descuento = 0, promocion = 0, promocionPesos = 0, interno = 0, dgr = 0;
  bool exento = false;
  bool devuelta = false;  // a returned line of a credit note (its total negative)
  bool rg5329 = false;    // the product is under the RG 5329/23 perception
};

std::string Dos(Currency c) { return MonedaATextoPunto(c, 2); }

class ImportesFacturaVenta : public FacturaElectronicaVenta {
 protected:
  void TearDown() override {
    LocalPOS.bUsarPrecioNeto = false;
    LocalPOS.bUsarGetin = false;
    FacturaElectronicaVenta::TearDown();
  }
  // The voucher (FECAEDetRequest) of the last FECAESolicitar sent; null
  // when the request holds none.
  std::unique_ptr<TNodoXml> DetalleEnviado() {
    const TNodoXml pedido = LeerCuerpoSoap(Enviado("wsfev1", "FECAESolicitar>"), "FECAESolicitar");
    const TNodoXml* solicitud = pedido.Hijo("FeCAEReq");
    const TNodoXml* detalles = solicitud ? solicitud->Hijo("FeDetReq") : nullptr;
    const TNodoXml* d = detalles ? detalles->Hijo("FECAEDetRequest") : nullptr;
    return d ? std::make_unique<TNodoXml>(*d) : nullptr;
  }
  // The sale's customer K1 with this VAT condition and CUIT.
  void ClienteConCondicion(const std::string& condicion, const std::string& cuit) {
    ASSERT_TRUE(clientes.Locate("id", {TValor::Texto("K1")}));
    clientes.Edit();
    clientes.FieldByName("sCondicionIVA").SetAsString(condicion);
    clientes.FieldByName("sCUIT").SetAsString(cuit);
    clientes.Post();
  }
  // Offline, with this month's CAEA (code 31234567890123, point of sale
  // 12) for both fortnights: the voucher is issued under the CAEA.
  void SinConexionConElCAEADelPeriodo() {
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
  }
  // The lines computed by the sale line's own calculator, paid in cash.
  std::unique_ptr<TCobrarVenta> VentaDe(const std::vector<LineaVenta>& lineas) {
    const Currency total = Renglones(lineas);
    Efectivo(RedondearMoneda(total < Currency() ? -total : total, 2).ToDouble());
    auto c = Cobro();
    c->EsperaMinimaAfip = std::chrono::milliseconds(0);
    return c;
  }
  // The lines computed by the sale line's own calculator into the sale's
  // lines table; their total.
  Currency Renglones(const std::vector<LineaVenta>& lineas) {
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
      e.Devolver = l.devuelta;
      e.AplicaRG532923 = l.rg5329;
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
      renglones.FieldByName("__TieneRG532923").SetAsInteger(l.rg5329 ? 1 : 0);
      renglones.FieldByName("__ValorRG532923").SetAsCurrency(r.ValorRG532923 ? *r.ValorRG532923 : Currency());
      renglones.Post();
      total += r.rTotal;
    }
    return total;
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
    const auto d = DetalleEnviado();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextoDe("ImpTotal"), Dos(RedondearMoneda(c->Total, 2))) << "the amount charged";
    if (*caso.neto) {
      EXPECT_EQ(d->TextoDe("ImpNeto"), caso.neto);
      EXPECT_EQ(d->TextoDe("ImpIVA"), caso.iva);
    }
  }
}

// A card payment with a surcharge: its line is part of the voucher the
// service authorises and of the sale stored, so the invoice QR on the
// printed ticket carries that total (at two decimals with '.', under the
// Argentine locale), not the amount before the surcharge.
TEST_F(ImportesFacturaVenta, ElQRDelTicketLlevaElTotalAutorizadoConElRecargo) {
  LocaleDelPrograma locale("es_AR.UTF-8");
  ASSERT_TRUE(locale.Disponible);
  Ticketera ticketera;

  Linea(1, "P2", "P", 1, 1000);
  Medio("tarjeta", "VIS", 1150);  // coefficient 1.15 on the card: a surcharge line of 150
  auto c = Cobro();
  c->EsperaMinimaAfip = std::chrono::milliseconds(0);
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
  const auto d = DetalleEnviado();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->TextoDe("ImpTotal"), "1150.00");
  EXPECT_EQ(Filas("SELECT printf('%.2f', rTotBruto) FROM Ventas"), std::vector<std::string>{"1150.00"});

  TThread::EsperarLiberados();
  const auto trabajos = ticketera.impresoras->Trabajos();
  ASSERT_EQ(trabajos.size(), 1u);
  const std::string ticket = Unir(trabajos[0].elementos);
  const size_t inicio = ticket.find(kDireccionQRFE);
  ASSERT_NE(inicio, std::string::npos) << "the ticket carries the invoice QR";
  const size_t base64 = inicio + std::string(kDireccionQRFE).size();
  TMemoryStream carga;
  ASSERT_TRUE(Base64AStream(ticket.substr(base64, ticket.find('\n', base64) - base64), carga, false));
  const std::string json = carga.ToString();
  EXPECT_NE(json.find("\"importe\": 1150.00,"), std::string::npos) << json;
  EXPECT_EQ(nlohmann::ordered_json::parse(json)["importe"], 1150.0) << json;
}

// A Mercado Pago QR payment of the sale (121) with cash handed out (200,
// charged with it): the cash-out is no part of the voucher. The total
// authorised, the stored voucher's, the invoice QR's and the printed total
// are the sale's 121; the cash movements keep the payment and the cash-out
// apart, and the ticket shows the 321 received by Mercado Pago and the
// withdrawal.
TEST_F(ImportesFacturaVenta, ElRetiroDeMercadoPagoNoEsParteDelComprobante) {
  Ticketera ticketera;
  Linea(1, "P2", "P", 1, 121);
  Medio("mercadopago", "MP", 121).CashOut = Pesos(200);
  auto c = Cobro();
  c->EsperaMinimaAfip = std::chrono::milliseconds(0);
  // The collection screen's cash-out, as it hands it to the checkout.
  c->FormCobrar.MontoCashOut = Pesos(200);
  c->PrepararImportesCobro(false, c->Total);
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
  const auto d = DetalleEnviado();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->TextoDe("ImpTotal"), "121.00");
  EXPECT_EQ(Filas("SELECT printf('%.2f', rTotBruto) FROM Ventas"), std::vector<std::string>{"121.00"});
  EXPECT_EQ(Filas("SELECT sCondPago || '=' || printf('%.2f', rImporte) FROM MovCaja ORDER BY rImporte"),
            (std::vector<std::string>{"MERCADO PAGO=121.00", "MERCADO PAGO CASH OUT=200.00"}));
  const std::string prefijo = kDireccionQRFE;
  ASSERT_EQ(c->DireccionQR.rfind(prefijo, 0), 0u) << c->DireccionQR;
  const std::string json =
      QByteArray::fromBase64(QByteArray::fromStdString(c->DireccionQR.substr(prefijo.size()))).toStdString();
  EXPECT_NE(json.find("\"importe\": 121.00,"), std::string::npos) << json;
  // The printed amount after a label, digits only.
  const auto impreso = [&](const std::string& rotulo) {
    for (const std::string& l : ticketera.Lineas())
      if (l.starts_with(rotulo)) {
        std::string v;
        for (const char ch : l.substr(rotulo.size()))
          if (ch >= '0' && ch <= '9') v += ch;
        return v;
      }
    return std::string("(no impreso)");
  };
  EXPECT_EQ(impreso("TOTAL:"), "12100");
  EXPECT_EQ(impreso("MERCADO PAGO:"), "32100");
  EXPECT_EQ(impreso("RETIRO EN EFECTIVO:"), "20000");
}

// The invoice printed after its authorisation declares the VAT the service
// was told: an invoice A, for every rate, the net after the lines'
// discounts and promotions and its VAT (AlicIva BaseImp and Importe), both
// at two decimals and adding up to the rate's amount; an invoice B, the VAT
// it contains (ImpIVA). With prices with VAT and with net prices.
TEST_F(ImportesFacturaVenta, LaFacturaImpresaDeclaraElNetoYElIVAAutorizados) {
  struct Caso {
    const char* nombre;
    std::vector<LineaVenta> lineas;
    bool precioNeto = false;
  };
  const std::vector<Caso> casos{
      {"descuento y promoción en el mismo renglón", {{21, 1, 121, 5, 10}, {10.5, 2, 55.25, 0, 0, 3.5}}},
      {"85.12 y 154.56 al 10,5 %", {{10.5, 1, 85.12}, {10.5, 1, 154.56}}},
      {"tres alícuotas y cantidades con tres decimales",
       {{21, 1.234, 10.55}, {10.5, 0.375, 99.99, 10}, {27, 2.5, 3.33, 0, 15}, {21, 3.333, 7.77}}},
      {"precios netos con descuento y promoción", {{21, 1, 100, 5, 10}, {10.5, 1.5, 33.33, 0, 20}}, true},
      {"impuesto interno, IIBB y un renglón exento", {{21, 1, 126, 0, 0, 0, 5, 3}, {0, 2, 50, 0, 0, 0, 0, 0, true}}},
      // 5.005 and 10.005 round to 5.01 and 10.01, their total 15.01: the
      // cent over goes to the larger rate, declared 10.00.
      {"el centavo que sobra al redondear cada alícuota", {{21, 0.5, 10.01}, {10.5, 0.5, 20.01}}},
      // 5.005, 10.004 and the exempt 0.005 round to 5.01, 10.00 and 0.01,
      // their total 15.01: the exempt line's cent is the one over.
      {"el centavo que sobra por un renglón exento",
       {{21, 0.5, 10.01}, {10.5, 1, 10.004}, {0, 0.5, 0.01, 0, 0, 0, 0, 0, true}}},
  };
  const std::map<std::string, std::string> alicuotas{{"3", "0"}, {"4", "10.5"}, {"5", "21"}, {"6", "27"}};
  for (const char* letra : {"B", "A"}) {
    if (std::string(letra) == "A") ClienteConCondicion("Responsable Inscripto", "20123456786");
    for (const auto& caso : casos) {
      SCOPED_TRACE(std::string(letra) + ": " + caso.nombre);
      LimpiarAfip();
      afip_->Limpiar();
      mensajes.clear();
      LocalPOS.bUsarPrecioNeto = caso.precioNeto;
      Ticketera ticketera;
      auto c = VentaDe(caso.lineas);
      ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
      ASSERT_EQ(c->TipoComprobante, std::string("FC") + letra);
      const auto d = DetalleEnviado();
      ASSERT_NE(d, nullptr);
      const std::vector<std::string> lineas = ticketera.Lineas();
      // The amount printed after a label: what follows it, without blanks or
      // the currency symbol.
      const auto impreso = [&](const std::string& rotulo) {
        for (const std::string& l : lineas)
          if (l.starts_with(rotulo + " ")) {
            std::string v = RecortarBlancos(l.substr(rotulo.size()));
            while (!v.empty() && !(v[0] >= '0' && v[0] <= '9') && v[0] != '-') v.erase(0, 1);
            return v;
          }
        return std::string("(no impreso)");
      };
      if (std::string(letra) == "B") {
        EXPECT_EQ(impreso("IVA CONTENIDO:"), d->TextoDe("ImpIVA"));
        continue;
      }
      for (const TNodoXml* a : d->Hijo("Iva")->HijosLlamados("AlicIva")) {
        const std::string tasa = alicuotas.at(a->TextoDe("Id"));
        SCOPED_TRACE("IVA " + tasa);
        EXPECT_EQ(impreso("NETO IVA " + tasa + "%"), a->TextoDe("BaseImp"));
        EXPECT_EQ(impreso("IVA " + tasa + "%"), a->TextoDe("Importe"));
      }
    }
  }
}

// Every other print of an authorised invoice A shows each rate's net and
// VAT as the request declared them: the A4 and roll vouchers the sales list
// prints (their VAT rows) and the ticket reprinted from the sales list (its
// net and VAT rows), as the first print shows them. 5.005 at 21 % and
// 10.045 at 10.5 % round to 5.01 and 10.05 but total 15.05: 10.5 % is
// declared 10.04, VAT 0.95 (not the 0.96 of 10.05). The RG 5329/23
// perception (3 % of a net of 100000.2066, 3000.0062) is a part of the
// voucher: with 121000.25 at 21 % and 10.045 at 10.5 % the parts round to
// 124010.31 against a total of 124010.30, and the cent over leaves the 21 %
// base at 100000.20.
TEST_F(ImportesFacturaVenta, CadaImpresionDelComprobanteMuestraElIVADeclarado) {
  struct Caso {
    const char* nombre;
    std::vector<LineaVenta> lineas;
    bool precioNeto = false;
  };
  LineaVenta rg{21, 1, 121000.25};
  rg.rg5329 = true;
  const std::vector<Caso> casos{
      {"el centavo que sobra en la base", {{21, 0.5, 10.01}, {10.5, 0.5, 20.01}}},
      {"el centavo que sobra en el IVA", {{21, 0.5, 10.01}, {10.5, 0.5, 20.09}}},
      {"precios netos", {{21, 0.5, 10.01}, {10.5, 0.5, 20.01}}, true},
      {"percepción RG 5329/23", {rg, {10.5, 0.5, 20.09}}},
      // The exempt 50 is no rate: the cent over still goes to 10.5 %.
      {"un renglón exento mayor que las alícuotas",
       {{21, 0.5, 10.01}, {10.5, 0.5, 20.09}, {0, 1, 50, 0, 0, 0, 0, 0, true}}},
  };
  const std::map<std::string, std::string> alicuotas{{"4", "10.5"}, {"5", "21"}, {"6", "27"}};
  ClienteConCondicion("Responsable Inscripto", "20123456786");
  // The tables the stored voucher is read back with.
  Sql("CREATE TABLE IF NOT EXISTS Vendedores (sCodVendedor TEXT, sApellido TEXT, sNombre TEXT);"
      "CREATE TABLE IF NOT EXISTS Promociones (id TEXT PRIMARY KEY, sLeyendaTicket TEXT);"
      "ALTER TABLE Productos ADD COLUMN sCodProducto TEXT; ALTER TABLE Productos ADD COLUMN sEAN TEXT;"
      "ALTER TABLE Productos ADD COLUMN bIVAExento TEXT(1);"
      "INSERT INTO Productos (id, sNombre, sTipoProducto, rStock, bIVAExento) VALUES ('EX', 'Exento', 'P', 9, 'T')");
  productos.AppendRecord({TValor::Texto("EX"), TValor::Texto("P"), TValor::Real(9)});
  // The amount printed after a label at the start of a line, in the
  // request's form; "(no impreso)" when no line has the label.
  const auto valor = [](const std::vector<std::string>& lineas, const std::string& rotulo) {
    for (const std::string& l : lineas)
      if (l.starts_with(rotulo + " ")) {
        std::string v = RecortarBlancos(l.substr(rotulo.size()));
        while (!v.empty() && !(v[0] >= '0' && v[0] <= '9') && v[0] != '-') v.erase(0, 1);
        return Dos(LeerMonedaConMiles(v, Currency::FromInt(-1)));
      }
    return std::string("(no impreso)");
  };
  const auto filas = [](const std::string& texto) {
    std::vector<std::string> r;
    for (size_t p = 0; p < texto.size();) {
      const size_t f = std::min(texto.find('\n', p), texto.size());
      r.push_back(texto.substr(p, f - p));
      p = f + 1;
    }
    return r;
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LimpiarAfip();
    afip_->Limpiar();
    mensajes.clear();
    LocalPOS.bUsarPrecioNeto = caso.precioNeto;
    Ticketera ticketera;
    const Currency total = Renglones(caso.lineas);
    // The perception the checkout charges with the lines: their RG 5329/23
    // amounts, from 3000.
    Currency percepcion;
    for (renglones.First(); !renglones.Eof(); renglones.Next())
      percepcion += renglones.FieldByName("__ValorRG532923").AsCurrency();
    if (percepcion < Currency::FromInt(3000)) percepcion = Currency();
    Efectivo(RedondearMoneda(total + percepcion, 2).ToDouble());
    auto c = Cobro();
    c->EsperaMinimaAfip = std::chrono::milliseconds(0);
    c->PercepcionRG532923 = percepcion;
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    ASSERT_EQ(c->TipoComprobante, "FCA");
    EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
    const auto d = DetalleEnviado();
    ASSERT_NE(d, nullptr);
    const std::vector<std::string> primera = ticketera.Lineas();
    const std::vector<std::string> reimpresa =
        DecodificarLineas(Unir(GenerarTextoComprobante(CargarVentaParaReimpresion(c->IdVenta))));
    const TVentaImpresion venta = CargarVentaImpresion(c->IdVenta);
    TReporte a4, rollo;
    ASSERT_TRUE(CargarReporte(a4, venta, false, {}));
    ASSERT_TRUE(CargarReporte80mm(rollo, venta, {}));
    for (const TNodoXml* a : d->Hijo("Iva")->HijosLlamados("AlicIva")) {
      const std::string tasa = alicuotas.at(a->TextoDe("Id"));
      SCOPED_TRACE("IVA " + tasa);
      const std::string base = a->TextoDe("BaseImp"), importe = a->TextoDe("Importe");
      EXPECT_EQ(valor(primera, "NETO IVA " + tasa + "%"), base);
      EXPECT_EQ(valor(primera, "IVA " + tasa + "%"), importe);
      EXPECT_EQ(valor(reimpresa, "NETO IVA " + tasa + "%"), base);
      EXPECT_EQ(valor(reimpresa, "IVA " + tasa + "%"), importe);
      EXPECT_EQ(valor(filas(a4.TextoDe("MemoIVA")), "IVA " + tasa + "%"), importe);
      EXPECT_EQ(valor(filas(rollo.TextoDe("MemoIVA")), "IVA " + tasa + "%"), importe);
    }
  }
}

// The sales VAT book lists every voucher closed through the checkout with
// the VAT and other taxes its request declared, in cents: the whole
// (ImpIVA), the rates 21 % and 10.5 % (their AlicIva amounts), the IIBB (its
// Tributo, the amount the lines charged on their net and internal tax) and
// the internal tax (its Tributo), a credit note's negative. With prices with
// VAT and with net prices, invoices A, B and C (which declares no VAT nor
// internal tax), and a voucher whose net of 0.10 is declared without taxes.
TEST_F(ImportesFacturaVenta, ElLibroIVAVentasEsElIVADeclarado) {
  struct Caso {
    const char* nombre;
    std::vector<LineaVenta> lineas;
    char letra = 'B';
    bool precioNeto = false;
    TTipoVenta tipo = TTipoVenta::tvVenta;
  };
  const auto devuelta = [](LineaVenta l) {
    l.devuelta = true;
    return l;
  };
  const std::vector<Caso> casos{
      {"85.12 y 154.56 al 10,5 %", {{10.5, 1, 85.12}, {10.5, 1, 154.56}}},
      {"A: descuento y promoción en el mismo renglón", {{21, 1, 121, 5, 10}, {10.5, 2, 55.25, 0, 0, 3.5}}, 'A'},
      {"el centavo que sobra al redondear cada alícuota", {{21, 0.5, 10.01}, {10.5, 0.5, 20.01}}},
      {"A con precios netos", {{21, 1, 100, 5, 10}, {10.5, 1.5, 33.33, 0, 20}}, 'A', true},
      {"impuesto interno, IIBB y un renglón exento", {{21, 1, 126, 0, 0, 0, 5, 3}, {0, 2, 50, 0, 0, 0, 0, 0, true}}},
      {"nota de crédito B", {devuelta({21, 3, 33.333, 10}), devuelta({10.5, 1, 85.12})}, 'B', false, TTipoVenta::tvNC},
      {"C con IIBB e interno", {{21, 3, 33.333, 0, 0, 0, 0, 3}, {10.5, 1, 85.12, 0, 0, 0, 1.5}}, 'C'},
      // 1.5 units of an internal tax of 1.333: 1.9995, declared 2.00.
      {"interno de medio centavo", {{21, 1.5, 10.10, 0, 0, 0, 1.333}}},
      {"nota de crédito B con IIBB e interno",
       {devuelta({21, 2, 40.333, 10, 0, 0, 2, 3}), devuelta({10.5, 1, 85.12, 0, 0, 0, 0, 2.5})},
       'B',
       false,
       TTipoVenta::tvNC},
      // 0.12 at 21 % with IIBB 3 %: a base of 0.10, declared at 0 %.
      {"neto de 0.10 con IIBB", {{21, 1, 0.12, 0, 0, 0, 0, 3}}},
  };
  // The exempt product, as the stored items are read with it, and the
  // customer's and sellers' columns the book names.
  Sql("CREATE TABLE IF NOT EXISTS Vendedores (sCodVendedor TEXT, sApellido TEXT, sNombre TEXT);"
      "ALTER TABLE Clientes ADD COLUMN sDomicilio TEXT; ALTER TABLE Clientes ADD COLUMN sLocalidad TEXT;"
      "ALTER TABLE Clientes ADD COLUMN sProvincia TEXT;"
      "ALTER TABLE Productos ADD COLUMN bIVAExento TEXT(1);"
      "INSERT INTO Productos (id, sNombre, sTipoProducto, rStock, bIVAExento) VALUES ('EX', 'Exento', 'P', 9, 'T')");
  productos.AppendRecord({TValor::Texto("EX"), TValor::Texto("P"), TValor::Real(9)});
  const std::map<std::string, double> tasas{{"4", 10.5}, {"5", 21}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LimpiarAfip();
    afip_->Limpiar();
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    mensajes.clear();
    LocalPOS.bUsarPrecioNeto = caso.precioNeto;
    LocalPOS.sCondicionIVA = caso.letra == 'C' ? "Monotributista" : "Responsable Inscripto";
    if (caso.letra == 'A')
      ClienteConCondicion("Responsable Inscripto", "20123456786");
    else
      ClienteConCondicion("Consumidor Final", "20111111112");
    const Currency lineas = Renglones(caso.lineas);
    Efectivo(RedondearMoneda(lineas < Currency() ? -lineas : lineas, 2).ToDouble());
    auto c = Cobro(caso.tipo);
    c->EsperaMinimaAfip = std::chrono::milliseconds(0);
    if (caso.tipo == TTipoVenta::tvNC) {
      c->NCTipoDoc = "FCB";
      c->NCPuntoVenta = 3;
      c->NCNumero = 17;
    }
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
    const auto d = DetalleEnviado();
    ASSERT_NE(d, nullptr);
    const Currency signo = Currency::FromInt(caso.tipo == TTipoVenta::tvNC ? -1 : 1);
    ASSERT_EQ(c->TipoComprobante, std::string(caso.tipo == TTipoVenta::tvNC ? "NC" : "FC") + caso.letra);
    std::map<double, Currency> declarado;
    if (const TNodoXml* iva = d->Hijo("Iva"))
      for (const TNodoXml* a : iva->HijosLlamados("AlicIva"))
        if (tasas.contains(a->TextoDe("Id")))
          declarado[tasas.at(a->TextoDe("Id"))] = Currency::FromDouble(std::stod(a->TextoDe("Importe"))) * signo;
    std::map<std::string, Currency> tributos;  // by Id
    if (const TNodoXml* t = d->Hijo("Tributos"))
      for (const TNodoXml* x : t->HijosLlamados("Tributo"))
        tributos[x->TextoDe("Id")] = Currency::FromDouble(std::stod(x->TextoDe("Importe"))) * signo;

    TkbmMemTable libro;
    CargarIVAVentas(Now(), Now(), libro);
    ASSERT_EQ(libro.RecordCount(), 1);
    EXPECT_EQ(Dos(libro.FieldByName("IVA").AsCurrency()),
              Dos(Currency::FromDouble(std::stod(d->TextoDe("ImpIVA"))) * signo));
    EXPECT_EQ(Dos(libro.FieldByName("IVA21").AsCurrency()), Dos(declarado[21]));
    EXPECT_EQ(Dos(libro.FieldByName("IVA105").AsCurrency()), Dos(declarado[10.5]));
    EXPECT_EQ(Dos(libro.FieldByName("IIBB").AsCurrency()), Dos(tributos["2"]));
    EXPECT_EQ(Dos(libro.FieldByName("IInterno").AsCurrency()), Dos(tributos["4"]));
    // The book's amounts are cents, as exported.
    for (const char* campo : {"IVA", "IVA21", "IVA105", "IIBB", "IInterno"})
      EXPECT_EQ(libro.FieldByName(campo).AsCurrency(), RedondearMoneda(libro.FieldByName(campo).AsCurrency(), 2))
          << campo;
  }
}

// The same line (126 with internal tax 5 and IIBB 3 %) as invoice A and as
// invoice B over WSMTXCA: both declare net 100, VAT 21 and other taxes
// 8.15 (the internal tax and the IIBB the line charged, 3 % of 105), total
// 129.15, the amount charged, and every amount of the request is written
// with two decimals.
TEST_F(ImportesFacturaVenta, WSMTXCALetrasAYBConLaMismaReglaYDosDecimales) {
  LocalPOS.bUsarGetin = true;
  const std::regex dosDecimales("-?[0-9]+\\.[0-9]{2}");
  const std::regex importe("<(importe[A-Za-z]*|precioUnitario|baseImponible)>([^<]*)</");
  for (const char* letra : {"B", "A"}) {
    SCOPED_TRACE(letra);
    LimpiarAfip();
    afip_->Limpiar();
    mensajes.clear();
    if (std::string(letra) == "A") ClienteConCondicion("Responsable Inscripto", "20123456786");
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
    // 129.15 for the first line and 13.02 for the second (1.234 × 10.55).
    EXPECT_EQ(comp->TextoDe("importeTotal"), "142.17");
    EXPECT_EQ(comp->TextoDe("importeTotal"), Dos(RedondearMoneda(c->Total, 2))) << "the amount charged";
    EXPECT_EQ(comp->TextoDe("importeOtrosTributos"), "8.15");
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
  SinConexionConElCAEADelPeriodo();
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

// An exchange issued offline under the fortnight's CAEA (a sale of 1000
// and a credit note of two returned lines with IIBB), then reported: each
// report declares its stored voucher's total with positive amounts that add
// up, the credit note's VAT in its AlicIva entries and its IIBB among the
// Tributos, and the stand-in accepts both.
TEST_F(ImportesFacturaVenta, ElInformeCAEADeUnCambioDeclaraLaNotaEnPositivo) {
  // The product columns the stored lines are read with.
  Sql("ALTER TABLE Productos ADD COLUMN sCodProducto TEXT(20); ALTER TABLE Productos ADD COLUMN bIVAExento TEXT(1);");
  SinConexionConElCAEADelPeriodo();
  Renglones({{21, 1, 1000, 0, 0, 0, 0, 3}, {21, -3, 33.333, 0, 0, 0, 0, 3}, {10.5, -2, 55.55, 10}});
  Efectivo(1000);
  auto c = Cobro(TTipoVenta::tvNCVenta);
  c->EsperaMinimaAfip = std::chrono::milliseconds(0);
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  const auto ventas = Filas("SELECT id, idTipoDoc, printf('%.2f', rTotBruto) FROM Ventas ORDER BY rowid");
  ASSERT_EQ(ventas.size(), 2u);
  EXPECT_EQ(Filas("SELECT idTipoDoc, idPVCAEA FROM Ventas ORDER BY rowid"),
            (std::vector<std::string>{"FCB|12", "NCB|12"}));
  LocalPOS.offline = false;
  for (const auto& venta : ventas) {
    SCOPED_TRACE(venta);
    const std::string id = venta.substr(0, venta.find('|'));
    const std::string guardado = venta.substr(venta.rfind('|') + 1);
    afip_->Limpiar();
    std::string error;
    InformarVentaCAEA(id, error, false);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
    const TNodoXml pedido = LeerCuerpoSoap(Enviado("wsfev1", "FECAEARegInformativo>"), "FECAEARegInformativo");
    const TNodoXml* d = pedido.Hijo("FeCAEARegInfReq")->Hijo("FeDetReq")->Hijo("FECAEADetRequest");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextoDe("ImpTotal"), guardado);
    const auto importe = [](const TNodoXml& n, const char* campo) {
      EXPECT_EQ(n.TextoDe(campo).find('-'), std::string::npos) << campo << " " << n.TextoDe(campo);
      return Currency::FromDouble(std::stod(n.TextoDe(campo)));
    };
    EXPECT_EQ(importe(*d, "ImpTotal"), importe(*d, "ImpTotConc") + importe(*d, "ImpNeto") + importe(*d, "ImpOpEx") +
                                           importe(*d, "ImpTrib") + importe(*d, "ImpIVA"));
    ASSERT_NE(d->Hijo("Iva"), nullptr);
    Currency bases, ivas;
    for (const TNodoXml* a : d->Hijo("Iva")->HijosLlamados("AlicIva")) {
      bases += importe(*a, "BaseImp");
      ivas += importe(*a, "Importe");
    }
    EXPECT_EQ(bases, importe(*d, "ImpNeto"));
    EXPECT_EQ(ivas, importe(*d, "ImpIVA"));
    ASSERT_NE(d->Hijo("Tributos"), nullptr);
    EXPECT_EQ(importe(*d->Hijo("Tributos")->Hijo("Tributo"), "Importe"), importe(*d, "ImpTrib"));
  }
}

// Sales that stress the amounts, closed through the checkout against the
// strict stand-in under the English and the Argentine locale: three rates
// and an exempt line with fractions of a cent per line, a general discount,
// IIBB, a card surcharge line, net prices, invoices A, B and C, a credit
// note and an exchange (a sale and a credit note), over WSFEv1 and WSMTXCA.
// Every voucher is accepted, and each request as sent is in cents with "."
// and no negative amount: ImpTotal = ImpTotConc + ImpNeto + ImpOpEx +
// ImpTrib + ImpIVA, the AlicIva entries sum to ImpNeto and ImpIVA (each
// within a cent of its base times its rate), the Tributos to ImpTrib; its
// total is the stored voucher's, to the cent, and the printed QR's; a
// credit note names the invoice it cancels.
TEST_F(ImportesFacturaVenta, CadaPedidoSumaEnCentavosYEsElComprobanteGuardado) {
  struct Caso {
    const char* nombre;
    std::vector<LineaVenta> lineas;
    TTipoVenta tipo = TTipoVenta::tvVenta;
    char letra = 'B';  // A: registered customer; C: a single-tax issuer
    bool precioNeto = false;
    bool wsmtxca = false;
    double coeficiente = 0;  // the card's surcharge coefficient; 0: cash
  };
  const LineaVenta veintiuno{21, 3, 33.333, 10}, diezYMedio{10.5, 3, 33.333, 10}, veintisiete{27, 3, 33.333, 10},
      exento{0, 1, 20.005, 10, 0, 0, 0, 0, true};
  const LineaVenta conIIBB{21, 3, 33.333, 0, 0, 0, 0, 3};
  const auto devuelta = [](LineaVenta l) {
    l.devuelta = true;
    return l;
  };
  const auto negativa = [](LineaVenta l) {
    l.cantidad = -l.cantidad;
    return l;
  };
  const std::vector<Caso> casos{
      {"B: tres alícuotas y exento con descuento general", {veintiuno, diezYMedio, veintisiete, exento}},
      {"A con precios netos", {veintiuno, diezYMedio, veintisiete, exento}, TTipoVenta::tvVenta, 'A', true},
      {"A con IIBB y recargo de tarjeta", {conIIBB, {10.5, 1, 99.99}}, TTipoVenta::tvVenta, 'A', false, false, 1.15},
      {"B con recargo de tarjeta", {veintiuno, {10.5, 7, 1763.37}}, TTipoVenta::tvVenta, 'B', false, false, 1.1537},
      {"C con IIBB", {conIIBB, diezYMedio}, TTipoVenta::tvVenta, 'C'},
      {"nota de crédito A con IIBB",
       {devuelta(conIIBB), devuelta(diezYMedio), devuelta(exento)},
       TTipoVenta::tvNC,
       'A'},
      {"cambio B con IIBB",
       {{21, 1, 1000, 0, 0, 0, 0, 3}, negativa(conIIBB), negativa(diezYMedio)},
       TTipoVenta::tvNCVenta},
      {"cambio A con precios netos",
       {{21, 2, 1000}, negativa(veintisiete), negativa(diezYMedio)},
       TTipoVenta::tvNCVenta,
       'A',
       true},
      {"WSMTXCA: cambio B",
       {{21, 1, 1000}, negativa(veintiuno), negativa(diezYMedio)},
       TTipoVenta::tvNCVenta,
       'B',
       false,
       true},
      {"WSMTXCA: A con IIBB y recargo de tarjeta", {conIIBB, diezYMedio}, TTipoVenta::tvVenta, 'A', false, true, 1.15},
      {"WSMTXCA: B con IIBB, interno y descuento",
       {{21, 3, 40.333, 10, 0, 0, 2, 3}, veintisiete},
       TTipoVenta::tvVenta,
       'B',
       false,
       true},
  };
  const std::regex centavos("[0-9]+\\.[0-9]{2}");
  const auto importe = [](const std::string& t) { return Currency::FromDouble(std::stod(t)); };
  const auto qr = [](const TCobrarVenta& c) {
    const std::string prefijo = kDireccionQRFE;
    if (c.DireccionQR.rfind(prefijo, 0) != 0) return std::string();
    const std::string json =
        QByteArray::fromBase64(QByteArray::fromStdString(c.DireccionQR.substr(prefijo.size()))).toStdString();
    std::smatch m;
    return std::regex_search(json, m, std::regex("\"importe\": ([^,]*),")) ? m[1].str() : std::string();
  };
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma programa(locale);
    ASSERT_TRUE(programa.Disponible) << locale;
    for (const auto& caso : casos) {
      SCOPED_TRACE(std::string(locale) + ": " + caso.nombre);
      LimpiarAfip();
      afip_->Limpiar();
      Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
      mensajes.clear();
      LocalPOS.bUsarPrecioNeto = caso.precioNeto;
      LocalPOS.bUsarGetin = caso.wsmtxca;
      LocalPOS.sCondicionIVA = caso.letra == 'C' ? "Monotributista" : "Responsable Inscripto";
      if (caso.letra == 'A')
        ClienteConCondicion("Responsable Inscripto", "20123456786");
      else
        ClienteConCondicion("Consumidor Final", "20111111112");
      const Currency lineas = Renglones(caso.lineas);
      const Currency aCobrar = RedondearMoneda(lineas < Currency() ? -lineas : lineas, 2);
      if (caso.coeficiente)
        Medio("tarjeta", "VIS", RedondearMoneda(aCobrar.PorFactor(caso.coeficiente), 2).ToDouble());
      else
        Efectivo(aCobrar.ToDouble());
      auto c = Cobro(caso.tipo);
      c->EsperaMinimaAfip = std::chrono::milliseconds(0);
      if (caso.tipo == TTipoVenta::tvNC) {
        c->NCTipoDoc = caso.letra == 'A' ? "FCA" : "FCB";
        c->NCPuntoVenta = 3;
        c->NCNumero = 17;
      }
      ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
      EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
      // The vouchers stored, in the order their requests went.
      const auto guardados = Filas("SELECT idTipoDoc, printf('%.4f', rTotBruto) FROM Ventas ORDER BY rowid");
      std::vector<std::string> cuerpos;
      for (const auto& p : afip_->Peticiones(caso.wsmtxca ? "wsmtxca" : "wsfev1")) {
        const std::string cuerpo = p.at("cuerpo").get<std::string>();
        if (cuerpo.find(caso.wsmtxca ? "autorizarComprobanteRequest" : "FECAESolicitar>") != std::string::npos)
          cuerpos.push_back(cuerpo);
      }
      ASSERT_EQ(cuerpos.size(), guardados.size()) << testing::PrintToString(guardados);
      std::string ultimoTotal;
      for (size_t n = 0; n < cuerpos.size(); ++n) {
        SCOPED_TRACE(guardados[n]);
        const std::string tipo = guardados[n].substr(0, 3);
        const std::string guardado = guardados[n].substr(4);
        EXPECT_EQ(guardado.substr(guardado.size() - 2), "00") << "the stored total is in cents";
        if (caso.wsmtxca) {
          const TNodoXml doc = LeerXml(cuerpos[n]);
          const TNodoXml* comp = nullptr;
          for (const TNodoXml* x = &doc; x && !comp; x = x->Hijos.empty() ? nullptr : &x->Hijos.back())
            comp = x->Hijo("comprobanteCAERequest");
          ASSERT_NE(comp, nullptr);
          const std::regex montos("<(importe[A-Za-z]*|precioUnitario|baseImponible)>([^<]*)</");
          for (std::sregex_iterator m(cuerpos[n].begin(), cuerpos[n].end(), montos), fin; m != fin; ++m)
            EXPECT_TRUE(std::regex_match((*m)[2].str(), centavos)) << (*m)[0].str();
          ultimoTotal = comp->TextoDe("importeTotal");
          EXPECT_EQ(ultimoTotal, Dos(importe(guardado))) << "the stored voucher's total";
          continue;
        }
        const TNodoXml pedido = LeerCuerpoSoap(cuerpos[n], "FECAESolicitar");
        const TNodoXml* d = pedido.Hijo("FeCAEReq")->Hijo("FeDetReq")->Hijo("FECAEDetRequest");
        ASSERT_NE(d, nullptr);
        std::map<std::string, Currency> v;
        for (const char* campo : {"ImpTotal", "ImpTotConc", "ImpNeto", "ImpOpEx", "ImpTrib", "ImpIVA"}) {
          EXPECT_TRUE(std::regex_match(d->TextoDe(campo), centavos)) << campo << " " << d->TextoDe(campo);
          v[campo] = importe(d->TextoDe(campo));
        }
        EXPECT_EQ(v["ImpTotal"], v["ImpTotConc"] + v["ImpNeto"] + v["ImpOpEx"] + v["ImpTrib"] + v["ImpIVA"]);
        static const std::map<std::string, double> tasas{{"3", 0},  {"4", 10.5}, {"5", 21},
                                                         {"6", 27}, {"8", 5},    {"9", 2.5}};
        Currency bases, ivas, tributos;
        if (const TNodoXml* iva = d->Hijo("Iva"))
          for (const TNodoXml* a : iva->HijosLlamados("AlicIva")) {
            EXPECT_TRUE(std::regex_match(a->TextoDe("BaseImp"), centavos)) << a->TextoDe("BaseImp");
            EXPECT_TRUE(std::regex_match(a->TextoDe("Importe"), centavos)) << a->TextoDe("Importe");
            const Currency base = importe(a->TextoDe("BaseImp")), monto = importe(a->TextoDe("Importe"));
            const Currency esperado = base.PorFactor(tasas.at(a->TextoDe("Id")) / 100);
            EXPECT_LE((monto - esperado < Currency() ? esperado - monto : monto - esperado), Currency::FromRaw(100))
                << "AlicIva " << a->TextoDe("Id") << ": " << a->TextoDe("BaseImp") << " " << a->TextoDe("Importe");
            bases += base;
            ivas += monto;
          }
        if (tipo[2] != 'C') {
          EXPECT_EQ(bases, v["ImpNeto"]) << "the AlicIva bases";
          EXPECT_EQ(ivas, v["ImpIVA"]) << "the AlicIva amounts";
        }
        if (const TNodoXml* t = d->Hijo("Tributos"))
          for (const TNodoXml* x : t->HijosLlamados("Tributo")) {
            EXPECT_TRUE(std::regex_match(x->TextoDe("Importe"), centavos)) << x->TextoDe("Importe");
            tributos += importe(x->TextoDe("Importe"));
          }
        EXPECT_EQ(tributos, v["ImpTrib"]) << "the Tributos";
        ultimoTotal = d->TextoDe("ImpTotal");
        EXPECT_EQ(ultimoTotal, Dos(importe(guardado))) << "the stored voucher's total";
        if (tipo.rfind("NC", 0) == 0 && caso.tipo == TTipoVenta::tvNC) {
          const TNodoXml* a = d->Hijo("CbtesAsoc") ? d->Hijo("CbtesAsoc")->Hijo("CbteAsoc") : nullptr;
          ASSERT_NE(a, nullptr);
          EXPECT_EQ(a->TextoDe("Tipo"), caso.letra == 'A' ? "1" : "6");
          EXPECT_EQ(a->TextoDe("PtoVta"), "3");
          EXPECT_EQ(a->TextoDe("Nro"), "17");
        }
      }
      EXPECT_EQ(qr(*c), ultimoTotal) << "the QR printed with the last voucher";
    }
  }
}

// The RG 5329/23 perception the checkout charges from 3000.00 is declared
// from 3000.00 too: the request's total is what was charged and its
// Tributos hold the perception (3 % of the line's net: 100000 gives
// 3000.00; 99999.67, 2999.99, is neither charged nor declared).
TEST_F(ImportesFacturaVenta, LaPercepcionRG5329CobradaSeDeclaraDesdeSuTope) {
  struct Caso {
    double precio;        // at 21 %, VAT included
    const char* tributo;  // the RG 5329/23 entry declared, "" none
  };
  const Caso casos[] = {{121000, "3000.00"}, {120999.60, ""}, {121000.40, "3000.01"}};
  ClienteConCondicion("Responsable Inscripto", "20123456786");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.precio);
    LimpiarAfip();
    afip_->Limpiar();
    mensajes.clear();
    LineaVenta l{21, 1, caso.precio};
    l.rg5329 = true;
    const Currency total = Renglones({l});
    Currency percepcion;
    for (renglones.First(); !renglones.Eof(); renglones.Next())
      percepcion += renglones.FieldByName("__ValorRG532923").AsCurrency();
    if (percepcion < Currency::FromInt(3000)) percepcion = Currency();
    const Currency cobrado = RedondearMoneda(total + percepcion, 2);
    Efectivo(cobrado.ToDouble());
    auto c = Cobro();
    c->EsperaMinimaAfip = std::chrono::milliseconds(0);
    c->PercepcionRG532923 = percepcion;
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    ASSERT_EQ(c->TipoComprobante, "FCA");
    const auto d = DetalleEnviado();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextoDe("ImpTotal"), Dos(cobrado)) << "the amount charged";
    std::string declarado;
    if (const TNodoXml* t = d->Hijo("Tributos"))
      for (const TNodoXml* x : t->HijosLlamados("Tributo"))
        if (x->TextoDe("Id") == "9") declarado = x->TextoDe("Importe");
    EXPECT_EQ(declarado, caso.tributo);
  }
}

// A promotion worth more than its line (a fixed amount per unit above a
// cheap product's price, a quantity tier's amount above what the units
// cost, an amount replacing a percentage already on the line, a weighed
// 0.333 kg), applied by the sale screen's engine on a sale of 121.00 plus
// that line: the line ends free, never below zero, so the other line's
// 121.00 is what the sale stores, charges and declares. Below zero, the
// excess came off the other line: the invoice declared less than the
// goods it lists, and a line with a negative net.
TEST_F(ImportesFacturaVenta, UnaPromocionNoQuitaMasQueSuRenglon) {
  struct Caso {
    const char* nombre;
    double cantidad, precio;  // of the promoted line (VAT included)
    std::vector<PromocionDeProducto> promociones;
  };
  const std::vector<Caso> casos{
      {"importe fijo por unidad mayor que el precio", 2, 10, {{3, "P2", 0, 0, 30}}},
      {"descuento fijo sobre 0,333 kg", 0.333, 30, {{7, "P2", 0, 0, 40}}},
      {"escala de cantidad de 15 cada 2 sobre 7 de 5,00", 7, 5, {{6, "P2", 2, 0, 15}}},
      {"un importe reemplaza al porcentaje del renglón", 1, 8, {{3, "P2", 0, 50, 0}, {7, "P2", 0, 0, 12}}},
  };
  // Each line under its own name ("RengVentas" and its row id).
  struct Agrupar {
    bool antes = LocalPOS.bAgruparProductosIdenticos;
    ~Agrupar() { LocalPOS.bAgruparProductosIdenticos = antes; }
  } agrupar;
  LocalPOS.bAgruparProductosIdenticos = false;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    OtroCaso(41);
    TkbmMemTable promociones;
    CrearPromociones(promociones, caso.promociones);
    TVentaEnCurso venta(productos, renglones);
    // The lines as the sale screen creates them: each with its row, its
    // product and the promotion cap of the product.
    auto linea = [&](int id, const char* producto, double cantidad, double precio) {
      Linea(id, producto, "P", cantidad, cantidad * precio);
      auto l = std::make_unique<TRengVentas>(renglones, true, true, true, true);
      l->RecordCurrent = id;
      l->idProducto = producto;
      l->TopeDescuento = l->TopeDescuentoPromociones = Currency::FromInt(100);
      l->Recalcular();
      venta.AdoptarRenglon("RengVentas" + std::to_string(id), std::move(l));
    };
    linea(1, "P1", 1, 121);
    linea(2, "P2", caso.cantidad, caso.precio);
    TPromocionesVenta enlace(venta, &promociones, &clientes);
    enlace.AplicarPromociones();
    TRengVentas* promovida = venta.BuscarRenglon("RengVentas2");
    ASSERT_NE(promovida, nullptr);
    ASSERT_FALSE(promovida->idPromocion().empty()) << "the promotion reached the line";

    ASSERT_TRUE(renglones.Locate("idRenglon", {TValor::Real(2)}));
    const Currency neto = renglones.FieldByName("rNeto").AsCurrency();
    EXPECT_EQ(Dos(renglones.FieldByName("rPromociones").AsCurrency()), Dos(neto)) << "all of the line, no more";
    EXPECT_EQ(Dos(renglones.FieldByName("rTotal").AsCurrency()), "0.00");
    EXPECT_EQ(Dos(renglones.FieldByName("rImpuestos").AsCurrency()), "0.00");

    Currency total;
    for (renglones.First(); !renglones.Eof(); renglones.Next()) total += renglones.FieldByName("rTotal").AsCurrency();
    EXPECT_EQ(Dos(total), "121.00");
    Efectivo(total.ToDouble());
    auto c = Cobro();
    c->EsperaMinimaAfip = std::chrono::milliseconds(0);
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    EXPECT_TRUE(Rechazos().empty()) << testing::PrintToString(Rechazos());
    const auto d = DetalleEnviado();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextoDe("ImpTotal"), "121.00");
    EXPECT_EQ(d->TextoDe("ImpNeto"), "100.00");
    EXPECT_EQ(Filas("SELECT printf('%.2f', rTotBruto) FROM Ventas"), std::vector<std::string>{"121.00"});
    EXPECT_EQ(Filas("SELECT printf('%.2f', rTotal) FROM VentasItems ORDER BY rTotal"),
              (std::vector<std::string>{"0.00", "121.00"}));
  }
}

// A sale-wide promotion of 10 % (kind 2) over three lines of 25.00, as the
// sale screen's engine spreads it: each line's promotion, with its VAT, is
// shown and printed in cents, so the promotions panel shows what the ticket
// prints, and the ticket's line amounts add up to its subtotal before
// discounts, which less the promotion is the total charged and declared.
TEST_F(ImportesFacturaVenta, LaPromocionDeLaVentaSumaEnCentavosEnElPanelYElTicket) {
  Ticketera ticketera;
  AjustesDePromociones ajustes;
  TkbmMemTable promociones;
  CrearPromociones(promociones, {{2, "", 0, 10, 0}});
  TVentaEnCurso venta(productos, renglones);
  for (int id = 1; id <= 3; ++id) {
    Linea(id, "P2", "P", 1, 25);
    auto l = std::make_unique<TRengVentas>(renglones, true, true, true, true);
    l->RecordCurrent = id;
    l->idProducto = "P2";
    l->TopeDescuento = l->TopeDescuentoPromociones = Currency::FromInt(100);
    l->Recalcular();
    venta.AdoptarRenglon("RengVentas" + std::to_string(id), std::move(l));
  }
  TPromocionesVenta enlace(venta, &promociones, &clientes);
  enlace.AplicarPromociones();
  const PromocionesArray& panel = enlace.Motor().UltimasSumas;
  ASSERT_EQ(panel.size(), 1u);

  Currency total;
  for (renglones.First(); !renglones.Eof(); renglones.Next()) total += renglones.FieldByName("rTotal").AsCurrency();
  Efectivo(total.ToDouble());
  auto c = Cobro();
  c->EsperaMinimaAfip = std::chrono::milliseconds(0);
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  const auto d = DetalleEnviado();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->TextoDe("ImpTotal"), Dos(total));

  // The printed amounts, in cents: the lines' ("1 X 25.00 ... 24.99"), the
  // promotion's, the subtotal and the total.
  const auto centavos = [](const std::string& texto) {
    std::string v;
    for (const char ch : texto)
      if (ch >= '0' && ch <= '9') v += ch;
    return v.empty() ? int64_t{0} : std::stoll(v);
  };
  int64_t lineas = 0, promocion = -1, subtotal = -1, impreso = -1;
  const std::vector<std::string> ticket = ticketera.Lineas();
  for (const std::string& l : ticket) {
    if (l.find(" X ") != std::string::npos) lineas += centavos(l.substr(l.rfind(' ', l.find_last_of("0123456789"))));
    if (l.starts_with("PROMO-1")) promocion = centavos(l.substr(7));
    if (l.starts_with("SUBTOTAL SIN DESCUENTOS:")) subtotal = centavos(l.substr(24));
    if (l.starts_with("TOTAL:")) impreso = centavos(l.substr(6));
  }
  SCOPED_TRACE(testing::PrintToString(ticket));
  EXPECT_EQ(impreso, total.Raw() / 100);
  EXPECT_EQ(promocion, RedondearMoneda(panel[0].Monto, 2).Raw() / 100) << "the panel shows what the ticket prints";
  EXPECT_EQ(panel[0].Monto, RedondearMoneda(panel[0].Monto, 2)) << "in cents";
  EXPECT_EQ(subtotal, lineas);
  EXPECT_EQ(subtotal - promocion, impreso);
  // The sale screen's summary of discounts says the same.
  EXPECT_EQ(ObtenerLabelDescuentos(renglones, "Consumidor Final"), MonedaATexto(-Currency::FromRaw(promocion * 100)));
}

// The customer's promotion (kind 0, 5 %) marks a line's promotion "with
// taxes" before it offers its percentage; on a line whose product caps its
// discount at the 10 % the sale already gives it (kind 2), the offer changes
// nothing and the mark stays on the row. The row's promotion is net all the
// same (2.07 of a net of 20.66, total 22.49), so a B ticket shows it with
// its VAT in cents (2.50), as it shows the line (24.99): the printed line
// less the promotion is the total charged and declared.
TEST_F(ImportesFacturaVenta, UnaPromocionMarcadaConImpuestosSeImprimeComoSuLinea) {
  Ticketera ticketera;
  AjustesDePromociones ajustes;
  TkbmMemTable promociones;
  CrearPromociones(promociones, {{2, "", 0, 10, 0}, {0, "K1", 0, 5, 0}});
  promociones.Last();
  promociones.Edit();
  promociones.FieldByName("Cond1iTipoRef").SetAsInteger(0);  // this customer
  promociones.Post();
  PromocionesSobreUnRenglon(productos, renglones, promociones, [this] { Linea(1, "P2", "P", 1, 25); });
  ASSERT_TRUE(renglones.Locate("idRenglon", {TValor::Real(1)}));
  ASSERT_EQ(renglones.FieldByName("bPromocionConImpuestos").AsString(), "T");
  EXPECT_EQ(Dos(renglones.FieldByName("rPromociones").AsCurrency()), "2.07");
  const Currency total = renglones.FieldByName("rTotal").AsCurrency();
  EXPECT_EQ(Dos(total), "22.49");

  Efectivo(total.ToDouble());
  auto c = Cobro();
  c->EsperaMinimaAfip = std::chrono::milliseconds(0);
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  const auto d = DetalleEnviado();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->TextoDe("ImpTotal"), "22.49");

  const auto centavos = [](const std::string& texto) {
    std::string v;
    for (const char ch : texto)
      if (ch >= '0' && ch <= '9') v += ch;
    return v.empty() ? int64_t{0} : std::stoll(v);
  };
  int64_t linea = -1, promocion = -1, subtotal = -1, impreso = -1;
  const std::vector<std::string> ticket = ticketera.Lineas();
  for (const std::string& t : ticket) {
    if (t.find(" X ") != std::string::npos) linea = centavos(t.substr(t.rfind(' ', t.find_last_of("0123456789"))));
    if (t.starts_with("PROMO-2")) promocion = centavos(t.substr(7));
    if (t.starts_with("SUBTOTAL SIN DESCUENTOS:")) subtotal = centavos(t.substr(24));
    if (t.starts_with("TOTAL:")) impreso = centavos(t.substr(6));
  }
  SCOPED_TRACE(testing::PrintToString(ticket));
  EXPECT_EQ(linea, 2499);
  EXPECT_EQ(subtotal, linea);
  EXPECT_EQ(promocion, 250);
  EXPECT_EQ(impreso, 2249);
  EXPECT_EQ(subtotal - promocion, impreso);
}

}  // namespace
