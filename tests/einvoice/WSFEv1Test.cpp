// The WSFEv1 request as it goes on the wire, the amounts of a sale's CAE
// request, and the answers of the loopback stand-in turned into results or
// errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uClienteSoap.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uSoapLector.h"
#include "einvoice/uSolicitarCAE.h"
#include "einvoice/uWSFEv1.h"
#include "support/AfipPrueba.h"
#include "support/RegistroPrueba.h"

namespace {

constexpr const char* kFEV1 = "http://ar.gov.afip.dif.FEV1/";

Currency M(double v) { return Currency::FromDouble(v); }

// The amount given is the net, VAT excluded: Renglon(21, 100) ends up as a voucher total of
// 121.00. Fields not set here, such as rIIBB, keep their defaults, and a test that needs one sets
// it on the returned line.
TRenglonFE Renglon(double iva, double neto, bool exento = false) {
  TRenglonFE r;
  r.rPorcIVA = iva;
  r.rNeto = M(neto);
  r.rCantidad = 1;
  r.bIVAExento = exento;
  return r;
}

// A consumer with a document number and no tax id, buying at point of sale 3. UltimoNumero is the
// last number already used, so the voucher built from this goes out as 16. The lines are taken by
// value and moved in, which lets the caller pass a braced list.
TSolicitudCAE Solicitud(const std::string& codigo, std::vector<TRenglonFE> renglones) {
  TSolicitudCAE s;
  s.Codigo = codigo;
  s.Renglones = std::move(renglones);
  s.Cliente = {"", "12345678", "Consumidor Final"};
  s.TipoComprobante = TipoComprobanteAFIP(codigo);
  s.PuntoDeVenta = 3;
  s.UltimoNumero = 15;
  s.Fecha = "20261218";
  return s;
}

// The request's single detail, read back from the envelope.
TNodoXml Detalle(const std::string& sobre) {
  // The children are reached through pointers that are not checked, so this suits only envelopes
  // that do carry a request; an empty FeDetReq would make at(0) throw. The detail is returned as a
  // copy because the parsed tree is local and ends with the function.
  const TNodoXml op = LeerCuerpoSoap(sobre, "FECAESolicitar");
  return op.Hijo("FeCAEReq")->Hijo("FeDetReq")->Hijos.at(0);
}

class WSFEv1 : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    // The ticket store is reached through a static call and is no part of the LocalPOS assignment
    // above, so it needs emptying on its own.
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    TAFIPFEv1::VaciarTickets();
    // Undoes what a test changed in the global, for instance the maximum ticket amount lowered in
    // RechazosAntesDeEnviar, which would make later requests be refused.
    LocalPOS = TrecPOS{};
  }
};

TEST_F(WSFEv1, SobreFECAESolicitarComoSePublica) {
  // A new request already owns its Auth, FeCAEReq and FeCabReq records: the lines below write
  // through them without creating them, and the header comes out filled with zeros.
  FECAESolicitar_Type p;
  p.Auth->Token = "tk";
  p.Auth->Sign = "sg";
  // The tax id 30-71234567-1 without hyphens; 30712345671 does not fit a 32-bit integer, so the
  // field has to stay wider than that.
  p.Auth->Cuit = 30712345671;
  FECAEDetRequest d;  // amounts left empty, CondicionIVAReceptorId 0
  d.Concepto = 1;
  // Each entry is the rate code, the base and the tax: 120.00 at 21 % is 25.20 and 10.00 at 10.5 %
  // is 1.05. Code 5 is put before code 4 on purpose of order: the envelope has to keep the
  // sequence given, not sort it.
  d.Iva = {{5, "120.00", "25.20"}, {4, "10.00", "1.05"}};
  p.FeCAEReq->FeDetReq.push_back(d);
  const std::string sobre = SobreFECAESolicitar(p, kFEV1);
  // Every element of the operation is qualified with the service namespace
  // through the default namespace of the body element.
  EXPECT_NE(sobre.find("<FECAESolicitar xmlns=\"http://ar.gov.afip.dif.FEV1/\"><Auth><Token>tk</Token><Sign>sg</Sign>"
                       "<Cuit>30712345671</Cuit></Auth><FeCAEReq><FeCabReq><CantReg>0</CantReg><PtoVta>0</PtoVta>"
                       "<CbteTipo>0</CbteTipo></FeCabReq><FeDetReq><FECAEDetRequest><Concepto>1</Concepto>"
                       "<DocTipo>0</DocTipo><DocNro>0</DocNro><CbteDesde>0</CbteDesde><CbteHasta>0</CbteHasta>"
                       "<ImpTotal></ImpTotal><ImpTotConc></ImpTotConc><ImpNeto></ImpNeto><ImpOpEx></ImpOpEx>"
                       "<ImpTrib></ImpTrib><ImpIVA></ImpIVA><Iva><AlicIva><Id>5</Id><BaseImp>120.00</BaseImp>"
                       "<Importe>25.20</Importe></AlicIva><AlicIva><Id>4</Id><BaseImp>10.00</BaseImp>"
                       "<Importe>1.05</Importe></AlicIva></Iva></FECAEDetRequest></FeDetReq></FeCAEReq>"
                       "</FECAESolicitar>"),
            std::string::npos)
      << sobre;
  // Optional parts behave differently from amounts: an empty amount is still written as an empty
  // element, while a receptor code of 0, a missing period and an empty list of taxes leave no
  // element at all.
  EXPECT_EQ(sobre.find("CondicionIVAReceptorId"), std::string::npos);
  EXPECT_EQ(sobre.find("PeriodoAsoc"), std::string::npos);
  EXPECT_EQ(sobre.find("Tributos"), std::string::npos);

  // 5 is written; a removed FeCabReq and an empty FeDetReq write nothing.
  p.FeCAEReq->FeDetReq[0].CondicionIVAReceptorId = 5;
  // Searching for the two tags together also fixes the position: the receptor code has to come
  // immediately before Iva.
  EXPECT_NE(SobreFECAESolicitar(p, kFEV1).find("<CondicionIVAReceptorId>5</CondicionIVAReceptorId><Iva>"),
            std::string::npos);
  FECAESolicitar_Type vacio;
  vacio.FeCAEReq->FeCabReq.reset();
  const std::string s2 = SobreFECAESolicitar(vacio, kFEV1);
  EXPECT_EQ(s2.find("FeCabReq"), std::string::npos) << s2;
  EXPECT_EQ(s2.find("FeDetReq"), std::string::npos) << s2;
  // The parent element stays even when both of its children are gone, so an absent child is not
  // confused with an absent request.
  EXPECT_NE(s2.find("FeCAEReq"), std::string::npos) << s2;
}

TEST_F(WSFEv1, ImportesDelPedido) {
  // One result serves the whole test; ArmarPedidoFECAE writes the new voucher number into it while
  // building the request, before anything is sent.
  TFEResult r;
  {
    SCOPED_TRACE("dos renglones al 21 %: una alícuota");
    // Lines with the same rate are merged into one entry: 100 + 20 = 120.00 of base, 25.20 of VAT,
    // 145.20 in total. The arguments after the sale are the token, the sign and the tax id.
    const auto p = ArmarPedidoFECAE(Solicitud("FCB", {Renglon(21, 100), Renglon(21, 20)}), "t", "s", 1, r);
    const TNodoXml d = Detalle(SobreFECAESolicitar(p, kFEV1));
    const auto iva = d.Hijo("Iva")->HijosLlamados("AlicIva");
    // Fatal on purpose, since the checks below index the first entry and would read past the end
    // of an empty list.
    ASSERT_EQ(iva.size(), 1u);
    EXPECT_EQ(iva[0]->TextoDe("Id"), "5");
    EXPECT_EQ(iva[0]->TextoDe("BaseImp"), "120.00");
    EXPECT_EQ(iva[0]->TextoDe("Importe"), "25.20");
    EXPECT_EQ(d.TextoDe("ImpTotal"), "145.20");
    EXPECT_EQ(d.TextoDe("ImpNeto"), "120.00");
    EXPECT_EQ(d.TextoDe("ImpIVA"), "25.20");
    // UltimoNumero is 15, so the voucher takes 15 + 1 = 16; the same number has to appear in the
    // result.
    EXPECT_EQ(d.TextoDe("CbteDesde"), "16");
    // With no tax id the customer is identified by the document number, which goes with type 96.
    EXPECT_EQ(d.TextoDe("DocTipo"), "96");
    EXPECT_EQ(d.TextoDe("DocNro"), "12345678");
    EXPECT_EQ(d.TextoDe("CondicionIVAReceptorId"), "5");
    EXPECT_EQ(d.TextoDe("MonId"), "PES");
    EXPECT_EQ(r.Numero, 16);
  }
  // The five texts are the expected ImpTotal, ImpNeto, ImpOpEx, ImpIVA and ImpTrib, in that order;
  // alicuotas is how many AlicIva entries the request must hold.
  struct Caso {
    const char* nombre;
    std::string codigo;
    std::vector<TRenglonFE> renglones;
    const char *total, *neto, *exento, *iva, *trib;
    size_t alicuotas;
  };
  TRenglonFE conIIBB = Renglon(21, 100);
  // Gives the line a gross income tax of 3, so it is worth 100 + 21 + 3 = 124. In the type C case
  // the exempt 40 brings the total to 164, and ImpNeto is 164 - 40 - 3 = 121, which means the 21
  // of VAT is folded into the net.
  conIIBB.rIIBB = M(3);
  // The first two cases differ in the exempt flag at the same 0 % rate. Exempt: 100 + 21 + 50 =
  // 171, with 50 in ImpOpEx and one rate entry. Not exempt: the 50 stays in ImpNeto and still gets
  // its own rate entry with no tax.
  const std::vector<Caso> casos{
      // The exempt line enters ImpOpEx alone: no AlicIva 3, not in ImpNeto.
      {"exento al 0 %", "FCB", {Renglon(21, 100), Renglon(0, 50, true)}, "171.00", "100.00", "50.00", "21.00", "0.00",
       1},
      {"0 % no exento", "FCB", {Renglon(0, 50)}, "50.00", "50.00", "0.00", "0.00", "0.00", 1},
      // Type C: the total stays, ImpNeto is what remains after exempt and
      // taxes, no VAT.
      {"tipo C", "FCC", {conIIBB, Renglon(0, 40, true)}, "164.00", "121.00", "40.00", "0.00", "3.00", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto p = ArmarPedidoFECAE(Solicitud(c.codigo, c.renglones), "t", "s", 1, r);
    const TNodoXml d = Detalle(SobreFECAESolicitar(p, kFEV1));
    EXPECT_EQ(d.TextoDe("ImpTotal"), c.total);
    EXPECT_EQ(d.TextoDe("ImpNeto"), c.neto);
    EXPECT_EQ(d.TextoDe("ImpOpEx"), c.exento);
    EXPECT_EQ(d.TextoDe("ImpIVA"), c.iva);
    EXPECT_EQ(d.TextoDe("ImpTrib"), c.trib);
    EXPECT_EQ(d.TextoDe("ImpTotConc"), "0.00");
    // The Iva element is missing altogether when there are no rates, as in type C, so a null
    // pointer counts as zero entries.
    const auto* iva = d.Hijo("Iva");
    EXPECT_EQ(iva ? iva->Hijos.size() : 0u, c.alicuotas);
    // The five parts have to add up to the total, for example 100 + 50 + 21 + 0 + 0 = 171. The sum
    // goes through Currency before it is compared, so that binary rounding of the doubles cannot
    // make equal amounts differ.
    const Currency suma = Currency::FromDouble(std::stod(d.TextoDe("ImpNeto")) + std::stod(d.TextoDe("ImpOpEx")) +
                                               std::stod(d.TextoDe("ImpIVA")) + std::stod(d.TextoDe("ImpTrib")) +
                                               std::stod(d.TextoDe("ImpTotConc")));
    EXPECT_EQ(suma, Currency::FromDouble(std::stod(d.TextoDe("ImpTotal"))));
  }
}

// The customer's VAT condition as the service's receptor code, whatever the
// case of the stored text; any other text is the default code.
TEST_F(WSFEv1, CondicionIVADelReceptor) {
  // Matching ignores case but does not trim: the entry with a trailing space falls to the default
  // 5 although the same text without it gives 1. Exento has no code of its own here and also gets
  // 5.
  const std::pair<std::string, const char*> casos[] = {
      {"Responsable Inscripto", "1"}, {"RESPONSABLE INSCRIPTO", "1"}, {"monotributista", "6"},
      {"MonoTributista", "6"},        {"Consumidor Final", "5"},      {"Exento", "5"},
      {"Responsable Inscripto ", "5"}, {"", "5"},
  };
  TFEResult r;
  for (const auto& [condicion, codigo] : casos) {
    auto s = Solicitud("FCB", {Renglon(21, 100)});
    s.Cliente.sCondicionIVA = condicion;
    const TNodoXml d = Detalle(SobreFECAESolicitar(ArmarPedidoFECAE(s, "t", "s", 1, r), kFEV1));
    EXPECT_EQ(d.TextoDe("CondicionIVAReceptorId"), codigo) << condicion;
  }
}

TEST_F(WSFEv1, RechazosAntesDeEnviar) {
  // Started only to prove a negative: the last check of the test needs a server that would have
  // recorded any request.
  AfipPrueba afip;
  TFEResult r;
  // The limit is set exactly at the sale's total, 120 + 25.20 = 145.20, which shows that reaching
  // the maximum is already refused, not just passing it.
  LocalPOS.rMontoMaximoTicket = M(145.20);
  // Set beforehand so the check after the throw proves that building a request clears an earlier
  // approval even when it fails.
  r.Aprobado = true;
  EXPECT_THROW(ArmarPedidoFECAE(Solicitud("FCB", {Renglon(21, 100), Renglon(21, 20)}), "t", "s", 1, r),
               EErrorMontoExcedido);
  EXPECT_FALSE(r.Aprobado);
  LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
  try {
    // 19 % has no rate code, so the request cannot be built; the message must name the rate so
    // that the user can find the line.
    ArmarPedidoFECAE(Solicitud("FCA", {Renglon(19, 100)}), "t", "s", 1, r);
    ADD_FAILURE() << "alícuota desconocida aceptada";
  } catch (const EErrorFEOthers& e) {
    EXPECT_NE(std::string(e.what()).find("19 %"), std::string::npos);
  }
  auto sinDocumento = Solicitud("FCB", {Renglon(21, 100)});
  // Neither a tax id nor a usable document number: three digits are not accepted for this 121.00
  // sale, and the failure is reported as a customer error.
  sinDocumento.Cliente = {"", "123", "Consumidor Final"};
  EXPECT_THROW(ArmarPedidoFECAE(sinDocumento, "t", "s", 1, r), EErrorCliente);
  EXPECT_TRUE(afip.Peticiones().empty());
}

// What the stand-in answers, and what the request makes of it.
// The point of sale's key and certificate are read from its PuntosVenta row
// of a real company database.
class CAEContraServidor : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    // The base class goes first because the statements below need its database open. The row's
    // idPV 3 has to agree with LocalPOS.idPV, since that is how the key and certificate are found.
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE PuntosVenta(idPV INTEGER, sAfipKey TEXT, sAfipCrt TEXT)");
    // PEM texts hold no quote.
    Sql("INSERT INTO PuntosVenta VALUES (3, '" + afip.Llave() + "', '" + afip.Certificado() + "')");
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    TAFIPFEv1::VaciarTickets();
    // A stored ticket that expires far in the future, so the request uses this token without a
    // login; AprobadaConCAE looks for it in the Auth element that was sent.
    LocalPOS.AFIPTOKEN = "TOKEN-GUARDADO";
    LocalPOS.AFIPSIGN = "SIGN-GUARDADO";
    LocalPOS.AFIPEXPIRATION = "2099-01-01T00:00:00.000-03:00";
  }
  void TearDown() override {
    // The fields are cleared one by one before the base class tears down, so a setting added to
    // SetUp that other tests must not inherit needs its own line here.
    TAFIPFEv1::VaciarTickets();
    LocalPOS.sPais.clear();
    LocalPOS.sCUIT.clear();
    LocalPOS.idPV.clear();
    LocalPOS.AFIPTOKEN.clear();
    LocalPOS.AFIPSIGN.clear();
    LocalPOS.AFIPEXPIRATION.clear();
    BaseLocalPrueba::TearDown();
  }
  static std::string Respuesta(const std::string& resultado) {
    return AfipPrueba::Sobre("<FECAESolicitarResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\"><FECAESolicitarResult>" +
                             resultado + "</FECAESolicitarResult></FECAESolicitarResponse>");
  }
  // Only the header's result varies. It is independent of the detail's, which lets a test send a
  // rejected header together with an approved detail.
  static std::string Cabecera(const char* res) {
    return std::string("<FeCabResp><Cuit>30712345671</Cuit><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo>"
                       "<CantReg>1</CantReg><Resultado>") +
           res + "</Resultado><Reproceso>N</Reproceso></FeCabResp>";
  }
  // The detail says A whatever the CAE is; an empty argument gives the case of an approval that
  // brings no code.
  static std::string DetalleResp(const char* cae) {
    return std::string("<FeDetResp><FECAEDetResponse><Concepto>1</Concepto><DocTipo>96</DocTipo>"
                       "<DocNro>12345678</DocNro><CbteDesde>16</CbteDesde><CbteHasta>16</CbteHasta>"
                       "<Resultado>A</Resultado><CAE>") +
           cae + "</CAE><CAEFchVto>20261228</CAEFchVto></FECAEDetResponse></FeDetResp>";
  }
  // The message of what SolicitarCAE raises; "" when it raises nothing.
  std::string Solicitar(TFEResult& r) {
    try {
      // The result is passed by reference, so what SolicitarCAE stored in it before throwing, such
      // as PermitePSP, can still be checked by the caller.
      SolicitarCAE(r, Solicitud("FCB", {Renglon(21, 100)}));
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  // As a member it is built before SetUp runs, which needs its key and certificate for the table
  // row, and it lives until after TearDown.
  AfipPrueba afip;
};

TEST_F(CAEContraServidor, AprobadaConCAE) {
  // Has to exist before the request so that it captures the log lines checked at the end.
  RegistroPrueba registro;
  TFEResult r;
  EXPECT_EQ(Solicitar(r), "");
  EXPECT_TRUE(r.Aprobado);
  EXPECT_EQ(r.CAE, "76123456789012");
  EXPECT_EQ(r.FchVtoCAE, "20261228");
  EXPECT_EQ(r.Numero, 16);
  // The pattern is anchored at the end of the path, and the count of one shows that an approval
  // takes a single call to the service.
  const auto p = afip.Peticiones("/prod/wsfev1/service.asmx$");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["soapaction"], "\"http://ar.gov.afip.dif.FEV1/FECAESolicitar\"");
  EXPECT_NE(p[0]["content_type"].get<std::string>().find("text/xml"), std::string::npos);
  const TNodoXml op = LeerCuerpoSoap(p[0]["cuerpo"].get<std::string>(), "FECAESolicitar");
  EXPECT_EQ(op.Hijo("Auth")->TextoDe("Token"), "TOKEN-GUARDADO");
  EXPECT_EQ(op.Hijo("Auth")->TextoDe("Cuit"), "30712345671");
  EXPECT_TRUE(registro.Hay("FE APROBADA: CAE: 76123456789012 FVTOCAE: 20261228"));
  EXPECT_TRUE(registro.Hay("FE ImpTotal: 121.00"));
  // The request is logged, its amounts included, but the credentials must not reach the log.
  EXPECT_EQ(registro.Cuantas("TOKEN-GUARDADO"), 0u);
  EXPECT_EQ(registro.Cuantas("SIGN-GUARDADO"), 0u);
}

TEST_F(CAEContraServidor, RespuestasQueFallan) {
  struct Caso {
    const char* nombre;
    std::string cuerpo;
    int estado;
    std::string mensaje;  // prefix of the error raised
  };
  // The header decides over the detail: R with a detail marked A is a rejection. Header A with an
  // empty CAE is no approval either, but an error that asks for a retry. An Errors block gives its
  // code and message, and a missing required element is reported by name.
  const std::vector<Caso> casos{
      {"Errors 10016",
       Respuesta(Cabecera("R") + "<Errors><Err><Code>10016</Code><Msg>El numero o fecha del comprobante no se "
                                 "corresponde con el proximo a autorizar.</Msg></Err></Errors>"),
       200, "Error de Conexión con AFIP. 10016 : El numero o fecha del comprobante"},
      {"A sin CAE", Respuesta(Cabecera("A") + DetalleResp("")), 200,
       "Error Exception en Factura electronica: CAE no valido, reintente. ("},
      {"rechazada", Respuesta(Cabecera("R") + DetalleResp("")), 200, "Error Rechazado: N°0; CAE: "},
      {"falla SOAP",
       AfipPrueba::Sobre("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Servicio en mantenimiento"
                         "</faultstring></soap:Fault>"),
       500, "Error Exception en Factura electronica: Servicio en mantenimiento"},
      {"sin CantReg obligatorio",
       Respuesta("<FeCabResp><Cuit>1</Cuit><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><Resultado>A</Resultado>"
                 "</FeCabResp>"),
       200, "Error Exception en Factura electronica: Falta el elemento CantReg"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    afip.Responder("wsfev1", c.cuerpo, c.estado);
    TFEResult r;
    const std::string m = Solicitar(r);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is printed on failure.
    EXPECT_EQ(m.rfind(c.mensaje, 0), 0u) << m;
    EXPECT_TRUE(r.PermitePSP);
  }
}

TEST_F(CAEContraServidor, HomologacionYFaltaDelServidor) {
  // Switches the registered service address: the same request that goes to /prod/ in
  // AprobadaConCAE must now arrive at /homo/, with nothing at /prod/.
  RegistrarMetadatosWSFEv1(false);
  TFEResult r;
  EXPECT_EQ(Solicitar(r), "");
  EXPECT_EQ(afip.Peticiones("/homo/wsfev1/service.asmx$").size(), 1u);
  EXPECT_TRUE(afip.Peticiones("/prod/wsfev1").empty());

  // A proxy with an address of its own sends there; a fault to FEDummy
  // raises its fault string.
  TServiceSoap_Proxy propio(afip.Url("/otro/wsfev1/service.asmx"));
  EXPECT_EQ(propio.FEDummy().AppServer, "OK");
  afip.Responder("/otro/", AfipPrueba::Sobre("<soap:Fault><faultstring>Sin servicio</faultstring></soap:Fault>"),
                 500);
  try {
    propio.FEDummy();
    ADD_FAILURE() << "sin excepción";
  } catch (const ESoapFault& e) {
    EXPECT_STREQ(e.what(), "Sin servicio");
  }
  // Both calls count, the answered one and the one that got the fault, so a fault is not retried.
  EXPECT_EQ(afip.Peticiones("/otro/").size(), 2u);
}

// The report of vouchers issued under a CAEA, against the strict stand-in:
// the request keeps the schema (the detail's CAEA and CbteFchHsGen after the
// 25 elements of a voucher) and the answer reads into its records.
TEST_F(CAEContraServidor, FECAEARegInformativoIdaYVuelta) {
  FECAEARegInformativo_Type p;
  p.Auth->Token = "tk";
  p.Auth->Sign = "sg";
  p.Auth->Cuit = 30712345671;
  // The header's count has to agree with the two details added by the loop, numbers 41 and 42.
  p.FeCAEARegInfReq->FeCabReq->CantReg = 2;
  p.FeCAEARegInfReq->FeCabReq->PtoVta = 12;
  p.FeCAEARegInfReq->FeCabReq->CbteTipo = 6;
  for (const int64_t n : {41, 42}) {
    FECAEADetRequest d;
    d.Concepto = 1;
    d.DocTipo = 99;
    // From and to are the same number because a detail stands for one voucher. DocTipo 99 leaves
    // DocNro at its default.
    d.CbteDesde = d.CbteHasta = n;
    d.CbteFch = "20261218";
    d.ImpTotal = "121.00";
    d.ImpTotConc = d.ImpOpEx = d.ImpTrib = "0.00";
    d.ImpNeto = "100.00";
    d.ImpIVA = "21.00";
    d.MonId = "PES";
    d.MonCotiz = "1";
    d.CondicionIVAReceptorId = 5;
    d.Iva = {{5, "100.00", "21.00"}};
    d.CAEA = "31234567890123";
    d.CbteFchHsGen = "20261218103000";
    p.FeCAEARegInfReq->FeDetReq.push_back(d);
  }
  TServiceSoap_Proxy proxy(afip.Url("/prod/wsfev1/service.asmx"));
  const FECAEAResponse r = proxy.FECAEARegInformativo(p).FECAEARegInformativoResult;
  EXPECT_EQ(r.FeCabResp.Resultado, "A");
  EXPECT_EQ(r.FeCabResp.PtoVta, 12);
  EXPECT_EQ(r.FeCabResp.CantReg, 2);
  ASSERT_EQ(r.FeDetResp.size(), 2u);
  // The second answer must be voucher 42, which shows that the details keep the order in which
  // they were sent.
  EXPECT_EQ(r.FeDetResp[1].CbteDesde, 42);
  EXPECT_EQ(r.FeDetResp[1].Resultado, "A");
  EXPECT_EQ(r.FeDetResp[1].CAEA, "31234567890123");
  EXPECT_TRUE(r.Errors.empty());

  const auto enviadas = afip.Peticiones("wsfev1");
  ASSERT_EQ(enviadas.size(), 1u);
  EXPECT_EQ(enviadas[0]["soapaction"], "\"" + std::string(kFEV1) + "FECAEARegInformativo\"");
  EXPECT_FALSE(enviadas[0].contains("rechazo"));
  const TNodoXml op = LeerCuerpoSoap(enviadas[0]["cuerpo"].get<std::string>(), "FECAEARegInformativo");
  const TNodoXml& detalle = op.Hijo("FeCAEARegInfReq")->Hijo("FeDetReq")->Hijos.at(0);
  EXPECT_EQ(detalle.Nombre, "FECAEADetRequest");
  // Guards the subtraction below: size() is unsigned, and with fewer than two children size() - 2
  // would wrap to a huge index.
  ASSERT_GE(detalle.Hijos.size(), 2u);
  EXPECT_EQ(detalle.Hijos[detalle.Hijos.size() - 2].Nombre, "CAEA");
  EXPECT_EQ(detalle.Hijos.back().Nombre, "CbteFchHsGen");
}

// The stand-in refuses what the published schema does not allow, with a
// SOAP fault naming the element: two elements swapped, an element without
// the service namespace, a required element missing.
TEST_F(CAEContraServidor, ElServidorRechazaLoQueNoSigueElEsquema) {
  FECAESolicitar_Type p;
  p.Auth->Token = "tk";
  p.Auth->Sign = "sg";
  p.Auth->Cuit = 30712345671;
  // One voucher, point of sale 3, type 6, in the order of the schema; the swap case below looks
  // for exactly these values in the envelope.
  p.FeCAEReq->FeCabReq = FECAECabRequest{1, 3, 6};
  FECAEDetRequest d;
  d.Concepto = 1;
  d.DocTipo = 99;
  d.CbteDesde = d.CbteHasta = 16;
  d.ImpTotal = "121.00";
  d.ImpTotConc = d.ImpOpEx = d.ImpTrib = "0.00";
  d.ImpNeto = "100.00";
  d.ImpIVA = "21.00";
  p.FeCAEReq->FeDetReq.push_back(d);
  const std::string valido = SobreFECAESolicitar(p, kFEV1);
  const TServicioSoap servicio{afip.Url("/prod/wsfev1/service.asmx"), kFEV1, ""};
  EXPECT_NO_THROW(LlamarSoap(servicio, std::string(kFEV1) + "FECAESolicitar", valido, "FECAESolicitarResponse"));

  struct Caso {
    const char* nombre;
    std::string de, a, motivo;
  };
  const std::vector<Caso> casos{
      {"dos elementos intercambiados", "<PtoVta>3</PtoVta><CbteTipo>6</CbteTipo>",
       "<CbteTipo>6</CbteTipo><PtoVta>3</PtoVta>", "elemento fuera de orden: FECAESolicitar/FeCAEReq/FeCabReq/CbteTipo"},
      {"sin calificar", "<Concepto>1</Concepto>", "<Concepto xmlns=\"\">1</Concepto>",
       "elemento sin calificar: FECAESolicitar/FeCAEReq/FeDetReq/FECAEDetRequest/Concepto"},
      {"falta un requerido", "<ImpNeto>100.00</ImpNeto>", "",
       "falta el elemento requerido FECAESolicitar/FeCAEReq/FeDetReq/FECAEDetRequest/ImpNeto"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Starts again from the valid text, so that each case carries one change only.
    std::string sobre = valido;
    const size_t en = sobre.find(c.de);
    // If the writer's output changes and the fragment is no longer found, the test stops here with
    // a clear failure, since replace at npos would throw.
    ASSERT_NE(en, std::string::npos);
    sobre.replace(en, c.de.size(), c.a);
    try {
      LlamarSoap(servicio, std::string(kFEV1) + "FECAESolicitar", sobre, "FECAESolicitarResponse");
      ADD_FAILURE() << "aceptada";
    } catch (const ESoapFault& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Solicitud fuera del esquema: " + c.motivo, 0), 0u) << e.what();
    }
  }
}

}  // namespace
