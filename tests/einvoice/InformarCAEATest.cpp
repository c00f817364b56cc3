// The report of a voucher issued under the fortnight's CAEA, from the
// stored sale's lines and customer, as it reaches the tax-authority
// stand-in, and the answers turned into its result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uSoapLector.h"
#include "einvoice/uSolicitarCAE.h"
#include "platform/TkbmMemTable.h"
#include "support/AfipPrueba.h"

namespace {

// One sale line. `iva` is the rate in percent, while `neto` and `rg5329` are amounts for the whole
// line; the defaults let a case name just a rate and a net.
struct Linea {
  double iva;
  double neto;
  double rg5329 = 0;
  double interno = 0;  // per unit
  double cantidad = 1;
};

class InformarCAEA : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCUIT = "30-71234567-1";
    // The store's own point of sale is 3 and must match the PuntosVenta row below. It differs from
    // the CAEA point, 12, so the tests can tell which of the two was sent.
    LocalPOS.idPV = "3";
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    TAFIPFEv1::VaciarTickets();
    LocalPOS.AFIPTOKEN.clear();
    Sql("CREATE TABLE PuntosVenta (idPV INTEGER, sAfipKey TEXT, sAfipCrt TEXT);"
        "INSERT INTO PuntosVenta (idPV, sAfipKey, sAfipCrt) VALUES (3, '" +
        afip_.Llave() + "', '" + afip_.Certificado() + "');");
    // This order is the column order that Lineas fills by position; change both together.
    for (const char* c :
         {"rPorcIVA", "rNeto", "rDescuentos", "rPromociones", "rValorImpInterno", "rCantidad", "__ValorRG532923"})
      lineas_.AddFieldDef(c, TFieldType::ftFloat);
    lineas_.CreateTable();
    for (const char* c : {"sCUIT", "sDocumento", "sCondicionIVA"}) cliente_.AddFieldDef(c, TFieldType::ftString, 30);
    cliente_.CreateTable();
    // Default receiver for tests that don't call Cliente themselves; it is reported as DocTipo 99.
    Cliente("20111111112", "", "Consumidor Final");
  }
  void TearDown() override {
    TAFIPFEv1::VaciarTickets();
    LocalPOS = TrecPOS{};
    BaseLocalPrueba::TearDown();
  }
  void Cliente(const std::string& cuit, const std::string& documento, const std::string& condicion) {
    // Emptying first keeps a single customer row, so a second call replaces the one SetUp added.
    cliente_.EmptyDataSet();
    cliente_.AppendRecord({TValor::Texto(cuit), TValor::Texto(documento), TValor::Texto(condicion)});
  }
  void Lineas(const std::vector<Linea>& v) {
    lineas_.EmptyDataSet();
    // The values follow the column order of SetUp, not that of Linea: `rg5329` goes last, and the
    // two zeros are discounts and promotions.
    for (const auto& l : v)
      lineas_.AppendRecord({TValor::Real(l.iva), TValor::Real(l.neto), TValor::Real(0), TValor::Real(0),
                            TValor::Real(l.interno), TValor::Real(l.cantidad), TValor::Real(l.rg5329)});
  }
  // Reports the sale; `numero` and `error` as the call leaves them.
  TFEResult Informar(const std::string& codigo, int32_t pvCAEA = 12, const std::string& ncTipo = "", int32_t ncPV = 0,
                     int32_t ncNumero = 0) {
    // When the call throws, this result is lost with it, but `error_` and `numero_` are fixture
    // members and outlive the call.
    TFEResult r;
    InformarComprobanteCAEA(r, codigo, pvCAEA, lineas_, cliente_, "31234567890123", "20261215103000", error_, numero_,
                            ncTipo, ncPV, ncNumero);
    return r;
  }
  // The detail of the last report that reached the stand-in.
  TNodoXml Detalle() const {
    // Each match overwrites the one before, so the last report in the log wins.
    std::string cuerpo;
    for (const auto& p : afip_.Peticiones("wsfev1"))
      if (p.at("soapaction").get<std::string>().find("FECAEARegInformativo") != std::string::npos)
        cuerpo = p.at("cuerpo").get<std::string>();
    // ASSERT_ macros can't be used in a function that returns a value, hence a recorded failure
    // followed by an early return of an empty node.
    EXPECT_FALSE(cuerpo.empty()) << "no report was sent";
    if (cuerpo.empty()) return TNodoXml{};
    const TNodoXml op = LeerCuerpoSoap(cuerpo, "FECAEARegInformativo");
    EXPECT_TRUE(op.Hijo("FeCAEARegInfReq") != nullptr);
    // Returned by value because `op` dies here. Callers must keep the copy in a local while they
    // use pointers to its children.
    return op.Hijo("FeCAEARegInfReq")->Hijo("FeDetReq")->Hijos.at(0);
  }
  // Counts reports alone, so it can be zero even when other wsfev1 requests, such as the
  // last-number query, went out.
  size_t Reportes() const {
    size_t n = 0;
    for (const auto& p : afip_.Peticiones("wsfev1"))
      n += p.at("soapaction").get<std::string>().find("FECAEARegInformativo") != std::string::npos;
    return n;
  }
  // Scripts the last number used at point 12, Informar's default, for the given voucher type.
  void UltimoInformado(int numero, int tipo) const {
    afip_.ResponderWSFE("FECompUltimoAutorizado", "<PtoVta>12</PtoVta><CbteTipo>" + std::to_string(tipo) +
                                                      "</CbteTipo><CbteNro>" + std::to_string(numero) + "</CbteNro>");
  }

  AfipPrueba afip_;
  TkbmMemTable lineas_, cliente_;
  std::string error_;
  int32_t numero_ = 0;
};

TEST_F(InformarCAEA, NumeroFechaDeGeneracionYAlicuotas) {
  // Last number 7 for type 6 (FCB) makes this voucher number 8.
  UltimoInformado(7, 6);
  // Nets add up to 180; the tax is 21.00 + 13.50 + 2.10 + 0.00 = 36.60, so the total is 216.60.
  // The zero rate still gets its own entry.
  Lineas({{21, 100}, {27, 50}, {10.5, 20}, {0, 10}});
  const TFEResult r = Informar("FCB");
  EXPECT_TRUE(r.Aprobado) << r.Resultado << error_;
  EXPECT_EQ(numero_, 8);
  EXPECT_EQ(r.Numero, 8);
  EXPECT_NE(error_.find("APROBADA"), std::string::npos) << error_;
  const TNodoXml d = Detalle();
  EXPECT_EQ(d.TextoDe("CbteDesde"), "8");
  EXPECT_EQ(d.TextoDe("CbteHasta"), "8");
  EXPECT_EQ(d.TextoDe("CbteFch"), "20261215");
  EXPECT_EQ(d.TextoDe("CbteFchHsGen"), "20261215103000");
  EXPECT_EQ(d.TextoDe("CAEA"), "31234567890123");
  EXPECT_EQ(d.TextoDe("DocTipo"), "99");
  // Every rate with its code, as the CAE request sends them.
  std::vector<std::string> iva;
  for (const auto* a : d.Hijo("Iva")->HijosLlamados("AlicIva"))
    iva.push_back(a->TextoDe("Id") + ":" + a->TextoDe("BaseImp") + ":" + a->TextoDe("Importe"));
  // The comparison includes order: rates come out from highest to lowest, not as the lines were
  // loaded.
  EXPECT_EQ(iva, (std::vector<std::string>{"6:50.00:13.50", "5:100.00:21.00", "4:20.00:2.10", "3:10.00:0.00"}));
  EXPECT_EQ(d.TextoDe("ImpNeto"), "180.00");
  EXPECT_EQ(d.TextoDe("ImpIVA"), "36.60");
  EXPECT_EQ(d.TextoDe("ImpTotal"), "216.60");
  // The header echoes what the last-number query answered.
  const auto peticiones = afip_.Peticiones("wsfev1");
  std::string cuerpo;
  for (const auto& p : peticiones)
    if (p.at("soapaction").get<std::string>().find("FECompUltimoAutorizado") != std::string::npos)
      cuerpo = p.at("cuerpo").get<std::string>();
  // The query must ask about the CAEA point, 12, not the store's own 3.
  EXPECT_NE(cuerpo.find("<PtoVta>12</PtoVta>"), std::string::npos) << cuerpo;
}

TEST_F(InformarCAEA, ImportesPorTipoDeComprobante) {
  // Amounts are kept as text so that the two decimals sent are checked too.
  struct Caso {
    const char* nombre;
    const char* codigo;
    std::vector<Linea> lineas;
    std::string impNeto, impIVA, impTrib, impTotal;
    std::vector<std::string> tributos;  // Id:Importe
    bool conIva;
  };
  // The RG 5329/23 amounts are summed over the sale before the minimum applies: 1500 + 1500
  // reaches 3000.00 and is reported, 1500 + 1499.99 is dropped whole, from the total as well.
  // Internal tax is per unit, 10 × 2 = 20.00. Type C folds everything into the net, 100 + 21 + 5 =
  // 126.00, and sends no Iva node.
  const std::vector<Caso> casos{
      {"FCA con RG 5329/23 de 3000.00",
       "FCA",
       {{21, 10000, 1500}, {21, 5000, 1500}},
       "15000.00",
       "3150.00",
       "3000.00",
       "21150.00",
       {"9:3000.00"},
       true},
      {"FCA con RG 5329/23 de 2999.99",
       "FCA",
       {{21, 10000, 1500}, {21, 5000, 1499.99}},
       "15000.00",
       "3150.00",
       "0.00",
       "18150.00",
       {},
       true},
      {"FCB: la percepción no cuenta", "FCB", {{21, 10000, 3500}}, "10000.00", "2100.00", "0.00", "12100.00", {}, true},
      {"interno y RG 5329/23: interno primero",
       "FCA",
       {{21, 10000, 3000, 10, 2}},
       "10000.00",
       "2100.00",
       "3020.00",
       "15120.00",
       {"4:20.00", "9:3000.00"},
       true},
      {"tipo C: todo en el neto, cinco partes que suman",
       "FCC",
       {{21, 100, 0, 5, 1}},
       "126.00",
       "0.00",
       "0.00",
       "126.00",
       {},
       false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Without this, a case that sent nothing would be checked against the previous case's report.
    afip_.Limpiar();
    Lineas(caso.lineas);
    const TFEResult r = Informar(caso.codigo);
    EXPECT_TRUE(r.Aprobado) << r.Resultado;
    const TNodoXml d = Detalle();
    EXPECT_EQ(d.TextoDe("ImpNeto"), caso.impNeto);
    EXPECT_EQ(d.TextoDe("ImpIVA"), caso.impIVA);
    EXPECT_EQ(d.TextoDe("ImpTrib"), caso.impTrib);
    EXPECT_EQ(d.TextoDe("ImpTotal"), caso.impTotal);
    // Adding as Currency avoids binary rounding in the sum. `std::stod` throws on empty text, so
    // all the amounts must be present.
    const auto importe = [&d](const char* n) { return Currency::FromDouble(std::stod(d.TextoDe(n))); };
    EXPECT_EQ(importe("ImpNeto") + importe("ImpIVA") + importe("ImpTrib") + importe("ImpOpEx") + importe("ImpTotConc"),
              importe("ImpTotal"));
    std::vector<std::string> tributos;
    // An absent node leaves the list empty, which is what cases without tributes expect.
    if (const TNodoXml* t = d.Hijo("Tributos"))
      for (const auto* x : t->HijosLlamados("Tributo"))
        tributos.push_back(x->TextoDe("Id") + ":" + x->TextoDe("Importe"));
    EXPECT_EQ(tributos, caso.tributos);
    EXPECT_EQ(d.Hijo("Iva") != nullptr, caso.conIva);
  }
}

TEST_F(InformarCAEA, NotaDeCreditoConCUITInvalido) {
  // The check digit for 20-12345678 works out to 6, so the 0 makes this tax id invalid.
  Cliente("20-12345678-0", "12345678", "Consumidor Final");
  Lineas({{21, 100}});
  // With point and number of the original voucher at 0, the association falls back to the store's
  // point 3 and number 1.
  const TFEResult r = Informar("NCB", 12, "FCB", 0, 0);
  EXPECT_TRUE(r.Aprobado) << r.Resultado;
  const TNodoXml d = Detalle();
  const auto asociados = d.Hijo("CbtesAsoc")->HijosLlamados("CbteAsoc");
  // Stops the test here rather than index an empty list below.
  ASSERT_EQ(asociados.size(), 1u);
  EXPECT_EQ(asociados[0]->TextoDe("Cuit"), "20222222223");
  EXPECT_EQ(asociados[0]->TextoDe("Nro"), "1");
  EXPECT_EQ(asociados[0]->TextoDe("PtoVta"), "3");
  EXPECT_EQ(asociados[0]->TextoDe("Tipo"), "6");
  // The invalid tax id is not the receiver either: the document is.
  EXPECT_EQ(d.TextoDe("DocTipo"), "96");
  EXPECT_EQ(d.TextoDe("DocNro"), "12345678");
}

TEST_F(InformarCAEA, RespuestasYCasosQueNoSeEnvian) {
  Lineas({{21, 100}});
  {
    SCOPED_TRACE("aprobada parcial");
    afip_.ResponderWSFE("FECAEARegInformativo",
                        "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><FchProceso>"
                        "20261218</FchProceso><CantReg>1</CantReg><Resultado>P</Resultado><Reproceso>N</Reproceso>"
                        "</FeCabResp><FeDetResp><FECAEADetResponse><Concepto>1</Concepto><DocTipo>99</DocTipo>"
                        "<DocNro>0</DocNro><CbteDesde>16</CbteDesde><CbteHasta>16</CbteHasta><CbteFch>20261215"
                        "</CbteFch><Resultado>P</Resultado><Observaciones><Obs><Code>1003</Code><Msg>Observado"
                        "</Msg></Obs></Observaciones><CAEA>31234567890123</CAEA></FECAEADetResponse></FeDetResp>");
    const TFEResult r = Informar("FCB");
    EXPECT_FALSE(r.Aprobado);
    // The whole text is pinned: observations first, then the outcome, then the Reproceso flag.
    EXPECT_EQ(error_, " *1003 : Observado\nAPROBADA PARCIAL\nN");
  }
  {
    SCOPED_TRACE("errores de la respuesta");
    // Here the rejection comes with no detail, just an Errors block, whose code and message must
    // still reach `error_`.
    afip_.ResponderWSFE("FECAEARegInformativo",
                        "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><FchProceso>"
                        "20261218</FchProceso><CantReg>1</CantReg><Resultado>R</Resultado><Reproceso>N</Reproceso>"
                        "</FeCabResp><Errors><Err><Code>724</Code><Msg>No informado</Msg></Err></Errors>");
    const TFEResult r = Informar("FCB");
    EXPECT_FALSE(r.Aprobado);
    EXPECT_NE(error_.find("724 : No informado"), std::string::npos) << error_;
  }
  // Empties the request log, so the checks below count from zero.
  afip_.Limpiar();
  {
    SCOPED_TRACE("no es una venta CAEA");
    // A negative CAEA point returns unapproved without throwing, and no service at all is
    // contacted.
    const TFEResult r = Informar("FCB", -1);
    EXPECT_FALSE(r.Aprobado);
    EXPECT_TRUE(afip_.Peticiones().empty());
  }
  {
    SCOPED_TRACE("alícuota sin código");
    // 15 % has no rate code, and one such line stops the whole sale before any report, even next
    // to a valid 21 % line.
    Lineas({{21, 100}, {15, 10}});
    TFEResult r;
    EXPECT_THROW(r = Informar("FCB"), EErrorFEOthers);
    EXPECT_FALSE(r.Aprobado);
    EXPECT_EQ(Reportes(), 0u);
  }
  {
    SCOPED_TRACE("cliente sin documento");
    // Reloads valid lines; the 15 % line left from the block above would otherwise still be in the
    // sale.
    Lineas({{21, 100}});
    // No tax id and a two-digit document: this registered taxpayer is refused with a customer
    // error before reporting.
    Cliente("", "12", "Responsable Inscripto");
    EXPECT_THROW(Informar("FCB"), EErrorCliente);
    EXPECT_EQ(Reportes(), 0u);
  }
}

}  // namespace
