// The electronic invoice of a checkout at an e-invoice point of sale
// (invoicing kind 3), through the checkout's hooks as the shell installs
// them: the request on the checkout's worker against the tax-authority
// stand-in, its failures and their messages, the recovery of a lost
// authorisation, the CAEA and PSP fallbacks, what the stored sale
// carries, an exchange whose credit note fails after its sale half, and
// the checks against other stations that such a voucher's write no longer
// makes (a customer's credit limit, a Mercado Pago transfer paying one
// sale), reserved before anything is authorised.
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checkout/MediosDePagoPrueba.h"
#include "checkout/uCobro.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "data/uEstructuraLocal.h"
#include "einvoice/FacturaVentaPrueba.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAfipThread.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "printing/uImpresion.h"
#include "sale/uVentaEnCurso.h"
#include "support/AfipPrueba.h"
#include "support/AplicacionPrueba.h"
#include "support/RegistroPrueba.h"

namespace {

using namespace std::chrono_literals;

// "yyyymmddhhnnss" of a local time `segundos` ago.
std::string HaceSegundos(int segundos) {
  const std::time_t t = std::time(nullptr) - segundos;
  std::tm l{};
  localtime_r(&t, &l);
  char b[16];
  std::strftime(b, sizeof b, "%Y%m%d%H%M%S", &l);
  return b;
}

// Milliseconds since 1970 of a local date at noon.
int64_t MediodiaLocal(int anio, int mes, int dia) {
  std::tm l{};
  l.tm_year = anio - 1900;
  l.tm_mon = mes - 1;
  l.tm_mday = dia;
  l.tm_hour = 12;
  l.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&l)) * 1000;
}

std::string Rechazo(const std::string& codigo) {
  return "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><FchProceso>20261218</FchProceso>"
         "<CantReg>1</CantReg><Resultado>R</Resultado><Reproceso>N</Reproceso></FeCabResp><FeDetResp>"
         "<FECAEDetResponse><Concepto>1</Concepto><DocTipo>99</DocTipo><DocNro>0</DocNro><CbteDesde>42</CbteDesde>"
         "<CbteHasta>42</CbteHasta><CbteFch>20261218</CbteFch><Resultado>R</Resultado><Observaciones><Obs><Code>" +
         codigo + "</Code><Msg>Observado</Msg></Obs></Observaciones></FECAEDetResponse></FeDetResp>";
}

std::string Aprobado(const std::string& cae, const std::string& vto) {
  return "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><FchProceso>20261218</FchProceso>"
         "<CantReg>1</CantReg><Resultado>A</Resultado><Reproceso>N</Reproceso></FeCabResp><FeDetResp>"
         "<FECAEDetResponse><Concepto>1</Concepto><DocTipo>99</DocTipo><DocNro>0</DocNro><CbteDesde>42</CbteDesde>"
         "<CbteHasta>42</CbteHasta><CbteFch>20261218</CbteFch><Resultado>A</Resultado><CAE>" +
         cae + "</CAE><CAEFchVto>" + vto + "</CAEFchVto></FECAEDetResponse></FeDetResp>";
}

constexpr const char* kErrores10016 =
    "<Errors><Err><Code>10016</Code><Msg>El numero no se corresponde con el proximo a autorizar.</Msg></Err></Errors>";

TEST_F(FacturaElectronicaVenta, ElCAEDelServicioQuedaEnLaVentaConElNumeroSiguiente) {
  Ultimo(41);
  auto c = Venta();
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE, CAEFchVto, idPVCAEA FROM Ventas"),
            std::vector<std::string>{"FCB|42|76123456789012|20261228|0"});
  EXPECT_EQ(Llamadas("FECAESolicitar"), 1u);
  // The request asked for exactly that number.
  const auto pedidos = afip_->Peticiones("wsfev1");
  std::string cuerpo;
  for (const auto& p : pedidos)
    if (p.at("soapaction").get<std::string>().find("FECAESolicitar") != std::string::npos)
      cuerpo = p.at("cuerpo").get<std::string>();
  EXPECT_NE(cuerpo.find("<CbteDesde>42</CbteDesde>"), std::string::npos) << cuerpo;
  EXPECT_NE(cuerpo.find("<ImpTotal>121.00</ImpTotal>"), std::string::npos) << cuerpo;
  // The invoice QR names that voucher and code.
  const std::string prefijo = kDireccionQRFE;
  ASSERT_EQ(c->DireccionQR.rfind(prefijo, 0), 0u) << c->DireccionQR;
  const auto qr = nlohmann::json::parse(
      QByteArray::fromBase64(QByteArray::fromStdString(c->DireccionQR.substr(prefijo.size()))).toStdString());
  EXPECT_EQ(qr.at("nroCmp"), 42);
  EXPECT_EQ(qr.at("codAut"), 76123456789012);
  EXPECT_EQ(qr.at("tipoCodAut"), "E");
  EXPECT_EQ(qr.at("ptoVta"), 3);
  EXPECT_FALSE(ImpresionEnCurso()) << "the request gives the flag back";
}

TEST_F(FacturaElectronicaVenta, FuncionandoSinConexionNoLlamaAlServicio) {
  LocalPOS.offline = true;
  auto c = Venta();
  c->SinPreguntas = true;
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc FROM Ventas"), std::vector<std::string>{"PSP|1"});
  // The request itself, handed to a worker while offline, does nothing.
  TTrabajoAfip t;
  t.TipoComprobante = "FCB";
  t.NumeroComprobante = 7;
  EXPECT_NO_THROW(EjecutarTrabajoAfip(t));
  EXPECT_EQ(t.ResultadoFE.CAE, "");
  EXPECT_EQ(t.NumeroComprobante, 7);
  EXPECT_TRUE(afip_->Peticiones().empty());
}

TEST_F(FacturaElectronicaVenta, UnServidorCaidoLlevaALaRecuperacion) {
  RegistroPrueba log;
  afip_->ResponderWSFE("FEDummy", "<AppServer>OK</AppServer><DbServer>DOWN</DbServer><AuthServer>OK</AuthServer>");
  respuesta = kResSi;
  auto c = Venta();
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  EXPECT_TRUE(log.Hay("Error de Factura Electrónica. ARCA no responde. fe_dummy=False; fe_login=False"));
  EXPECT_TRUE(PreguntoPSP("Error de Factura Electrónica. ARCA no responde."));
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE FROM Ventas"), std::vector<std::string>{"PSP|1|NULL"});
  EXPECT_EQ(Llamadas("FECAESolicitar"), 0u);
}

TEST_F(FacturaElectronicaVenta, LaRecuperacionDelHiloUsaLaCAEAOElPSPSinPreguntar) {
  // The service is down; the request's own fallbacks settle the voucher.
  const std::time_t t = std::time(nullptr);
  std::tm hoy{};
  localtime_r(&t, &hoy);
  char periodo[8];
  std::snprintf(periodo, sizeof periodo, "%04d%02d", hoy.tm_year + 1900, hoy.tm_mon + 1);
  struct Caso {
    const char* nombre;
    int pvCAEA;
    std::string venta;
  };
  for (const auto& caso : {Caso{"CAEA de la quincena", 12, "FCB|8|12|31234567890123"},
                           Caso{"sin CAEA, nadie a quien preguntar", 0, "PSP|5|0|NULL"}}) {
    SCOPED_TRACE(caso.nombre);
    LimpiarAfip();
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    Guardada("C7", "FCB", 3, 12, 7);
    Guardada("P4", "PSP", 3, 0, 4);
    LocalPOS.IdPVCAEAActual = caso.pvCAEA;
    LocalPOS.AFIPCAEA1Q = LocalPOS.AFIPCAEA2Q = "31234567890123";
    LocalPOS.AFIPCAEA1QFECHA = LocalPOS.AFIPCAEA2QFECHA = periodo;
    LocalPOS.AFIPCAEA1QVIGENCIA = LocalPOS.AFIPCAEA2QVIGENCIA = std::string(periodo) + "28";
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    afip_->ResponderWSFE("FEDummy", "<AppServer>DOWN</AppServer><DbServer>OK</DbServer><AuthServer>OK</AuthServer>");
    auto c = Venta();
    c->SinPreguntas = true;
    ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
    EXPECT_TRUE(mensajes.empty()) << testing::PrintToString(mensajes);
    EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, idPVCAEA, CAE FROM Ventas WHERE id = '" + c->IdVenta + "'"),
              std::vector<std::string>{caso.venta});
    EXPECT_EQ(Llamadas("FECAESolicitar"), 0u);
  }
}

TEST_F(FacturaElectronicaVenta, CadaFallaConSuMensajeYSuPaso) {
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    std::string mensaje;
    bool recuperacion;  // the fallbacks were tried (the PSP question)
    bool conservaTicket;
  };
  const std::vector<Caso> casos{
      {"errores en cada respuesta", [this] { afip_->ResponderWSFE("FECAESolicitar", kErrores10016, 5); },
       "Error de Conexión con ARCA. Error de Conexión con AFIP. 10016 : El numero no se corresponde con el proximo a "
       "autorizar.",
       true, false},
      {"rechazo 10015", [this] { afip_->ResponderWSFE("FECAESolicitar", Rechazo("10015")); },
       "Documento rechazado por ARCA, el monto de este comprobante es mayor al permitido para emitir a clientes sin "
       "identificar.\nPor favor identifique el cliente con su DNI o CUIT.",
       false, true},
      {"rechazo 10242", [this] { afip_->ResponderWSFE("FECAESolicitar", Rechazo("10242")); },
       "Documento rechazado por ARCA, campo faltante Condicion IVA Receptor, avisar a programación.", false, true},
      {"rechazo de otro código", [this] { afip_->ResponderWSFE("FECAESolicitar", Rechazo("10013")); },
       "Documento rechazado por ARCA.\nError Rechazado: N°0; CAE: ; FVTOCAE: \n *10013 : Observado\nRECHAZADA\nN", true,
       false},
      {"certificado vencido",
       [this] {
         afip_->Responder("/LoginCms$",
                          AfipPrueba::Sobre("<soap:Fault><faultcode>ns1:cms.cert.expired</faultcode><faultstring>"
                                            "ns1:cms.cert.expired: Certificado expirado</faultstring>"
                                            "</soap:Fault>"),
                          500);
       },
       "ERROR: Certificado Expirado. Consulte la ayuda en línea para generar un nuevo certificado.", true, false},
      {"sin llave ni certificado", [this] { Sql("UPDATE PuntosVenta SET sAfipKey = '', sAfipCrt = ''"); },
       "Verifique que estén configurados el archivo .key y el certificado .crt en la configuración del punto de venta.",
       false, false},
      {"total en el máximo", [] { LocalPOS.rMontoMaximoTicket = Pesos(121); },
       "Verifique el total de la factura electronica, supera el monto maximo configurado.", false, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LimpiarAfip();
    afip_->Limpiar();
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    caso.preparar();
    RegistroPrueba log;
    auto c = Venta();
    EXPECT_FALSE(c->CerrarFactura());
    EXPECT_EQ(ErrorMostrado(), "Error|Error al Cobrar la Venta: \n" + caso.mensaje);
    EXPECT_EQ(PreguntoPSP(caso.mensaje), caso.recuperacion) << testing::PrintToString(mensajes);
    EXPECT_EQ(Cuenta("Ventas"), 0);
    EXPECT_FALSE(ImpresionEnCurso());
    if (caso.conservaTicket) {
      EXPECT_FALSE(LocalPOS.AFIPTOKEN.empty()) << "the login ticket stays";
    }
    Sql("UPDATE PuntosVenta SET sAfipKey = '" + afip_->Llave() + "', sAfipCrt = '" + afip_->Certificado() + "'");
  }
}

TEST_F(FacturaElectronicaVenta, OtroDocumentoEnCursoConservaSuBandera) {
  TTomaImpresionEnCurso trabajoDeImpresion;
  ASSERT_TRUE(trabajoDeImpresion.Tomada());
  auto c = Venta();
  EXPECT_FALSE(c->CerrarFactura());
  EXPECT_TRUE(PreguntoPSP(kMensajeFEEnCurso)) << testing::PrintToString(mensajes);
  EXPECT_EQ(ErrorMostrado(), std::string("Error|Error al Cobrar la Venta: \n") + kMensajeFEEnCurso);
  EXPECT_TRUE(ImpresionEnCurso()) << "the print job still holds it";
  EXPECT_EQ(Llamadas("FECAESolicitar"), 0u);
}

// The answer to the request is lost (the call gives up); the service's
// last voucher is exactly the next number: it is taken only when it is
// this sale's.
TEST_F(FacturaElectronicaVenta, RecuperaSoloElComprobanteDeEstaVenta) {
  struct Caso {
    const char* nombre;
    std::string importe;
    int segundos;
    int docTipo;
    int64_t docNro;
    bool yaGuardado;
    TTipoVenta tipo;
    bool recupera;
    const char* resultado = "A";  // the service's result for the voucher
    int ptoVta = 3;               // the voucher's point of sale and type
    int cbteTipo = 6;
  };
  const std::vector<Caso> casos{
      {"el mismo total, 30 s", "121.00", 30, 99, 0, false, TTipoVenta::tvVenta, true},
      {"el servicio lo da por rechazado", "121.00", 30, 99, 0, false, TTipoVenta::tvVenta, false, "R"},
      {"0.99 de diferencia", "121.99", 30, 99, 0, false, TTipoVenta::tvVenta, false},
      {"otro receptor", "121.00", 30, 96, 12345678, false, TTipoVenta::tvVenta, false},
      {"procesado hace 200 s", "121", 200, 99, 0, false, TTipoVenta::tvVenta, false},
      {"número ya guardado", "121", 30, 99, 0, true, TTipoVenta::tvVenta, false},
      {"otro punto de venta", "121.00", 30, 99, 0, false, TTipoVenta::tvVenta, false, "A", 4},
      {"la nota de crédito de una devolución", "121.00", 30, 99, 0, false, TTipoVenta::tvNC, true, "A", 3, 8},
      {"una devolución no toma una factura", "121", 30, 99, 0, false, TTipoVenta::tvNC, false},
  };
  // Long enough for the recovery's own calls on a loaded machine.
  TiempoLimite(2000);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LimpiarAfip();
    afip_->Limpiar();
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    if (caso.yaGuardado) Guardada("V42", "FCB", 3, 0, 42);
    Ultimo(41);
    afip_->ResponderWSFE("FECAESolicitar", Aprobado("76123456789012", "20261228"), 1, 5000);
    Ultimo(42);
    Comprobante(caso.importe, HaceSegundos(caso.segundos), caso.docTipo, caso.docNro, FechaHoyFE(), caso.resultado,
                caso.ptoVta, caso.cbteTipo);
    RegistroPrueba log;
    auto c = Venta(caso.tipo);
    const bool cerrada = c->CerrarFactura();
    EXPECT_EQ(cerrada, caso.recupera) << ErrorMostrado();
    const std::string codigo = caso.tipo == TTipoVenta::tvNC ? "NCB" : "FCB";
    if (caso.recupera) {
      EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE, CAEFchVto FROM Ventas"),
                std::vector<std::string>{codigo + "|42|76000000000042|20261229"});
      continue;
    }
    EXPECT_TRUE(log.Hay("La Factura Electrónica ha fallado y se ha consumido la numeración por otra factura."));
    if (caso.tipo == TTipoVenta::tvNC) {
      EXPECT_TRUE(mensajes.size() == 1) << "no PSP question: " << testing::PrintToString(mensajes);
    } else {
      EXPECT_EQ(mensajes.size(), 2u) << "the PSP question, answered No";
    }
    EXPECT_EQ(Cuenta("Ventas"), caso.yaGuardado ? 1 : 0);
  }
}

// Errors 10016: another station took the number between the reading of
// the last one and the request; the service's voucher under it (the same
// total, another receiver) is not this sale's. The sale asks again and
// gets the next number of its own.
TEST_F(FacturaElectronicaVenta, ConElNumeroOcupadoPideElSiguiente) {
  afip_->Libro(41);
  afip_->Intruso(96, 12345678, "121.00");
  auto c = Venta();
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  const auto comprobantes = afip_->Comprobantes();
  ASSERT_EQ(comprobantes.size(), 2u);
  EXPECT_EQ(comprobantes[0].at("DocNro"), "12345678");
  EXPECT_EQ(comprobantes[1].at("Numero"), 43);
  EXPECT_EQ(comprobantes[1].at("DocTipo"), "99");
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE FROM Ventas"),
            std::vector<std::string>{"FCB|43|" + comprobantes[1].at("CAE").get<std::string>()});
  EXPECT_TRUE(mensajes.empty()) << testing::PrintToString(mensajes);
}

// The service authorises the voucher and answers after the call gave up.
// The station's clock reads as after a real time-out's whole minute. The
// recovery finds that voucher (this sale's receiver, date, type and total)
// within its window and the sale keeps it: one sale, one authorised
// voucher.
TEST_F(FacturaElectronicaVenta, UnaRespuestaTardiaSeRecupera) {
  afip_->Libro(41);
  afip_->DemoraCAE(7000);
  TiempoLimite(2500);
  EstablecerRelojAFIP([] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch() + std::chrono::seconds(60))
        .count();
  });
  auto c = Venta();
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  const auto comprobantes = afip_->Comprobantes();
  ASSERT_EQ(comprobantes.size(), 1u) << "exactly one voucher authorised";
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE FROM Ventas"),
            std::vector<std::string>{"FCB|42|" + comprobantes[0].at("CAE").get<std::string>()});
  EXPECT_TRUE(mensajes.empty()) << testing::PrintToString(mensajes);
}

// The service authorises the voucher and the connection drops before its
// answer. An invoice and a return's credit note alike take the voucher
// the service authorised, once the recovery knows it as this sale's: the
// charge ends with that CAE and a charge made again after a failure would
// never authorise a second one. One sale, one authorised legal document.
TEST_F(FacturaElectronicaVenta, UnaAutorizacionSinRespuestaSeRecuperaTambienEnUnaNotaDeCredito) {
  struct Caso {
    const char* nombre;
    TTipoVenta tipo;
    const char* codigo;
    int cbteTipo;
  };
  for (const auto& caso : {Caso{"factura", TTipoVenta::tvVenta, "FCB", 6},
                           Caso{"nota de crédito de una devolución", TTipoVenta::tvNC, "NCB", 8}}) {
    SCOPED_TRACE(caso.nombre);
    OtroCaso(41);
    afip_->CortarCAE();
    auto c = Venta(caso.tipo);
    const bool cerrada = c->CerrarFactura();
    if (!cerrada) {
      // The cashier charges the same voucher again.
      mensajes.clear();
      ListaTarjetas.clear();
      Efectivo(121);
      auto otra = Cobro(caso.tipo);
      otra->EsperaMinimaAfip = 0ms;
      otra->CerrarFactura();
    }
    const auto comprobantes = afip_->Comprobantes();
    ASSERT_EQ(comprobantes.size(), 1u) << "exactly one voucher authorised";
    EXPECT_EQ(comprobantes[0].at("CbteTipo"), caso.cbteTipo);
    EXPECT_EQ(comprobantes[0].at("ImpTotal"), "121.00");
    EXPECT_TRUE(cerrada) << testing::PrintToString(mensajes);
    EXPECT_EQ(Llamadas("FECAESolicitar"), 1u) << "the authorised voucher is never asked again";
    EXPECT_EQ(
        Filas("SELECT idTipoDoc, idNumDoc, CAE FROM Ventas"),
        std::vector<std::string>{std::string(caso.codigo) + "|42|" + comprobantes[0].at("CAE").get<std::string>()});
    EXPECT_TRUE(mensajes.empty()) << testing::PrintToString(mensajes);
  }
}

// The service refuses the access ticket (600): one fresh login and the
// request once more, before any fallback.
TEST_F(FacturaElectronicaVenta, UnTicketRechazadoSeRenuevaUnaVez) {
  afip_->Libro(41);
  constexpr const char* kErrores600 =
      "<Errors><Err><Code>600</Code><Msg>ValidacionDeToken: No validaron las fechas del token</Msg></Err></Errors>";
  afip_->ResponderWSFE("FECAESolicitar", kErrores600);
  auto c = Venta();
  ASSERT_TRUE(c->CerrarFactura()) << ErrorMostrado();
  EXPECT_EQ(afip_->Peticiones("/LoginCms$").size(), 2u) << "a fresh login";
  EXPECT_EQ(Llamadas("FECAESolicitar"), 2u);
  ASSERT_EQ(afip_->Comprobantes().size(), 1u);
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc FROM Ventas"), std::vector<std::string>{"FCB|42"});
  // Refused again after the fresh login: the fallbacks, no third login.
  afip_->Limpiar();
  LimpiarAfip();
  mensajes.clear();
  renglones.EmptyDataSet();
  ListaTarjetas.clear();
  afip_->ResponderWSFE("FECAESolicitar", kErrores600, 2);
  auto otra = Venta();
  EXPECT_FALSE(otra->CerrarFactura());
  EXPECT_EQ(afip_->Peticiones("/LoginCms$").size(), 2u);
  EXPECT_EQ(Llamadas("FECAESolicitar"), 2u);
  EXPECT_TRUE(PreguntoPSP("Error de Conexión con ARCA. Error de Conexión con AFIP. 600 : ValidacionDeToken: No "
                          "validaron las fechas del token"))
      << testing::PrintToString(mensajes);
}

TEST_F(FacturaElectronicaVenta, ContingenciaCAEAPorQuincenaYPSP) {
  LocalPOS.offline = true;
  LocalPOS.IdPVCAEAActual = 12;
  struct Caso {
    const char* nombre;
    int dia;
    const char* periodo1Q;
    bool sinPreguntas;
    int respuesta;
    std::vector<std::string> venta;  // the new sale: type, number, CAEA pv, CAE, expiry
  };
  const std::vector<Caso> casos{
      {"día 15: primera quincena", 15, "202612", false, kResNo, {"FCB|8|12|31234567890123|20261215"}},
      {"día 16: segunda quincena", 16, "202612", false, kResNo, {"FCB|8|12|32234567890123|20261231"}},
      {"CAEA del mes pasado, No", 15, "202611", false, kResNo, {}},
      {"CAEA del mes pasado, Sí", 15, "202611", false, kResSi, {"PSP|5|0|NULL|NULL"}},
      {"sin nadie a quien preguntar", 15, "202611", true, kResNo, {"PSP|5|0|NULL|NULL"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    Guardada("C7", "FCB", 3, 12, 7);
    Guardada("C9", "FCB", 4, 0, 9);
    Guardada("N50", "FCB", 3, 0, 50);
    Guardada("P4", "PSP", 3, 0, 4);
    Guardada("P9", "PSP", 4, 0, 9);
    EstablecerRelojAFIP([dia = caso.dia] { return MediodiaLocal(2026, 12, dia); });
    LocalPOS.AFIPCAEA1Q = "31234567890123";
    LocalPOS.AFIPCAEA1QFECHA = caso.periodo1Q;
    LocalPOS.AFIPCAEA1QVIGENCIA = "20261215";
    LocalPOS.AFIPCAEA2Q = "32234567890123";
    LocalPOS.AFIPCAEA2QFECHA = caso.dia == 16 ? "202612" : "202611";
    LocalPOS.AFIPCAEA2QVIGENCIA = "20261231";
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    respuesta = caso.respuesta;
    auto c = Venta();
    c->SinPreguntas = caso.sinPreguntas;
    EXPECT_EQ(c->CerrarFactura(), !caso.venta.empty()) << ErrorMostrado();
    EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, idPVCAEA, CAE, CAEFchVto FROM Ventas WHERE id = '" + c->IdVenta + "'"),
              caso.venta);
    EXPECT_EQ(c->UsaCAEA, caso.venta.size() == 1 && caso.venta[0].rfind("FCB", 0) == 0);
    const bool pregunto = PreguntoPSP("Modo Offline.");
    EXPECT_EQ(pregunto, std::string(caso.periodo1Q) == "202611" && !caso.sinPreguntas);
    if (caso.venta.empty()) {
      EXPECT_EQ(ErrorMostrado(), "Error|Error al Cobrar la Venta: \nError de Factura Electrónica.");
    }
  }
  EXPECT_TRUE(afip_->Peticiones().empty()) << "offline: nothing reaches the service";
}

TEST_F(FacturaElectronicaVenta, UnCAEMalFormadoVaALaContingencia) {
  struct Caso {
    const char* cae;
    const char* vto;
  };
  for (const auto& caso : {Caso{"7612345678901", "20261228"}, Caso{"76123456789012", "2026122"}}) {
    SCOPED_TRACE(caso.cae + std::string(" ") + caso.vto);
    LimpiarAfip();
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    afip_->ResponderWSFE("FECAESolicitar", Aprobado(caso.cae, caso.vto));
    auto c = Venta();
    EXPECT_FALSE(c->CerrarFactura());
    EXPECT_TRUE(PreguntoPSP(std::string("Error de Factura Electrónica: No se pudieron obtener el CAE y la "
                                        "Fch.Vto.CAE. (CAE: ") +
                            caso.cae + " FchVtoCAE:" + caso.vto + ")"))
        << testing::PrintToString(mensajes);
    EXPECT_EQ(ErrorMostrado(),
              "Error|Error al Cobrar la Venta: \nError de Factura Electrónica: No se pudieron obtener el CAE y la "
              "Fch.Vto.CAE.");
    EXPECT_EQ(Cuenta("Ventas"), 0);
  }
}

TEST_F(FacturaElectronicaVenta, LaContingenciaTomaElComprobantePerdidoSiNoEstaGuardado) {
  // The service answers a malformed CAE, but its last voucher, processed
  // 30 s ago for this total, is this sale's: the chain takes it, unless that
  // number is already a stored sale.
  for (const bool guardado : {false, true}) {
    SCOPED_TRACE(guardado ? "número ya guardado" : "número libre");
    LimpiarAfip();
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    if (guardado) Guardada("V42", "FCB", 3, 0, 42);
    Ultimo(41);
    afip_->ResponderWSFE("FECAESolicitar", Aprobado("7612345678901", "20261228"));
    Ultimo(42);
    Comprobante("121", HaceSegundos(30));
    auto c = Venta();
    EXPECT_EQ(c->CerrarFactura(), !guardado) << ErrorMostrado();
    EXPECT_EQ(Filas("SELECT idNumDoc, CAE, CAEFchVto FROM Ventas WHERE id = '" + c->IdVenta + "'"),
              guardado ? std::vector<std::string>{} : std::vector<std::string>{"42|76000000000042|20261229"});
    EXPECT_EQ(mensajes.size(), guardado ? 2u : 0u) << "the PSP question only when the voucher is not taken";
  }
}

TEST_F(FacturaElectronicaVenta, SinCUITNiDocumentoNoSeEnviaNada) {
  ASSERT_TRUE(clientes.Locate("id", {TValor::Texto("K1")}));
  clientes.Edit();
  clientes.FieldByName("sCUIT").SetAsString("");
  clientes.FieldByName("sDocumento").SetAsString("123");
  clientes.Post();
  auto c = Venta();
  EXPECT_FALSE(c->CerrarFactura());
  EXPECT_EQ(ErrorMostrado(), "Error|Error al Cobrar la Venta: \nEl cliente no tiene configurado CUIT / DNI.");
  EXPECT_TRUE(afip_->Peticiones().empty());
  EXPECT_EQ(Cuenta("Ventas"), 0);
}

// An exchange charged by the checkout driver the sale screen runs: two
// sodas taken, one given back, 121.00 paid in cash. The service authorises
// the sale half and then fails the credit note. The sale half stays with
// its CAE, its whole cash row and its stock; nothing of the note is stored
// or authorised, and the cashier is told the note is missing. The sale
// keeps the returned line with its checkout: the next charge issues only
// the note, with its own CAE, no second payment screen and no second sale.
TEST_F(FacturaElectronicaVenta, CambioCuyaNotaDeCreditoFallaQuedaPendienteYSeEmiteAlReintentar) {
  struct Caso {
    const char* nombre;
    std::function<void()> falla;  // the service's answer to the note
    std::string mensaje;
  };
  const std::vector<Caso> casos{
      {"rechazada", [this] { afip_->ResponderWSFE("FECAESolicitar", Rechazo("10013")); },
       "Documento rechazado por ARCA.\nError Rechazado: N°0; CAE: ; FVTOCAE: \n *10013 : Observado\nRECHAZADA\nN"},
      {"ARCA no responde",
       [this] {
         afip_->ResponderWSFE("FEDummy",
                              "<AppServer>OK</AppServer><DbServer>DOWN</DbServer><AuthServer>OK</AuthServer>");
       },
       "Error de Factura Electrónica. ARCA no responde."},
  };
  int pantallasDeCobro = 0;
  EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta&, TFormCobrar& f) {
    ++pantallasDeCobro;
    Efectivo(f.TotalACobrar.ToDouble());
    return true;
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    OtroCaso(41);
    pantallasDeCobro = 0;
    const double stock = StockEnMemoria("P2");
    Linea(1, "P2", "P", 2, 242);
    // The returned line as the sale screen holds it: its units and net
    // positive, its total negative.
    Linea(2, "P2", "P", 1, 121);
    renglones.Edit();
    renglones.FieldByName("rTotal").SetAsFloat(-121);
    renglones.Post();

    TVentaEnCurso venta(productos, renglones);
    venta.TipoVentaActual = TTipoVenta::tvNCVenta;
    TVentaACobrar pedido(venta);
    pedido.Clientes = &clientes;
    int limpiezas = 0;
    pedido.LimpiarVenta = [&] {
      ++limpiezas;
      renglones.EmptyDataSet();
    };
    pedido.AntesDeCerrar = [&](TCobrarVenta& c) {
      c.EsperaMinimaAfip = 0ms;
      // The pause between the two vouchers: the service fails the next one.
      c.Pausa = [&](std::chrono::milliseconds) { caso.falla(); };
    };

    EXPECT_FALSE(CobrarVentaEnCurso(pedido));
    EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \n" + caso.mensaje + "\n" +
                                                 kMensajeNotaDeCreditoPendiente});
    auto comprobantes = afip_->Comprobantes();
    ASSERT_EQ(comprobantes.size(), 1u) << "the note is not authorised";
    const std::string caeVenta = comprobantes[0].at("CAE");
    EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE FROM Ventas"), std::vector<std::string>{"FCB|42|" + caeVenta});
    EXPECT_EQ(Filas("SELECT printf('%.2f', rImporte) FROM MovCaja"), std::vector<std::string>{"242.00"});
    EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'"), "28.00");
    EXPECT_DOUBLE_EQ(StockEnMemoria("P2"), stock - 2);
    EXPECT_TRUE(venta.ComprobantePendiente());
    ASSERT_EQ(renglones.RecordCount(), 1);
    EXPECT_EQ(limpiezas, 0);

    // The next charge, the service answering again.
    mensajes.clear();
    EXPECT_TRUE(CobrarVentaEnCurso(pedido)) << (mensajes.empty() ? "" : mensajes.back());
    EXPECT_TRUE(mensajes.empty()) << testing::PrintToString(mensajes);
    EXPECT_EQ(pantallasDeCobro, 1);
    comprobantes = afip_->Comprobantes();
    ASSERT_EQ(comprobantes.size(), 2u);
    EXPECT_EQ(comprobantes[1].at("CbteTipo"), 8);
    EXPECT_EQ(comprobantes[1].at("ImpTotal"), "121.00");
    EXPECT_EQ(
        Filas("SELECT idTipoDoc, idNumDoc, CAE FROM Ventas ORDER BY idTipoDoc"),
        (std::vector<std::string>{"FCB|42|" + caeVenta, "NCB|42|" + comprobantes[1].at("CAE").get<std::string>()}));
    EXPECT_EQ(Filas("SELECT printf('%.2f', rImporte) FROM MovCaja ORDER BY rImporte DESC"),
              (std::vector<std::string>{"242.00", "-121.00"}));
    EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'"), "29.00");
    EXPECT_DOUBLE_EQ(StockEnMemoria("P2"), stock - 1);
    EXPECT_FALSE(venta.ComprobantePendiente());
    EXPECT_EQ(limpiezas, 1);
    Sql("UPDATE Productos SET rStock = 30 WHERE id = 'P2'");
  }
}

// A sale of 80 on credit to a customer whose limit is 100, at an
// e-invoice point of sale: the service authorises the voucher before it is
// written, so the write cannot refuse it. The limit is reserved before the
// request, counting what other stations stored or reserved meanwhile: past
// it, the sale is refused with the write's message and nothing is asked
// of the service or stored. Another station's reservation counts while its
// voucher is authorised: not once it is an hour old (the station stopped),
// nor besides its stored sale.
TEST_F(FacturaElectronicaVenta, UnaVentaACreditoReservaElLimiteAntesDeAutorizar) {
  PrepararTablasLocales();
  Sql("UPDATE Clientes SET rLimiteCredito = 100");
  const std::string ventaOtra =
      "INSERT INTO Ventas (id, idEmpresa, idCliente, idTipoDoc, idPV, idNumDoc, fDocumento, rTotNeto, rTotBruto, "
      "rTotSaldo, sCondVenta, idSucursal, idDeposito, iAplicStock, bAnulado) VALUES ('OTRA', 'E1', 'K1', 'FCB', 4, 1, "
      "'2026-01-01T12:00:00.000Z', 49.59, 60, 60, 'CRE', 2, 5, -1, 'F');";
  const std::string cobroOtra =
      "INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, rSaldoDisponible, idCliente, "
      "bAnulado) VALUES ('COBRO', 'E1', 'C9', 4, '2026-01-01T12:00:00.000Z', 50, 50, 'K1', 'F');";
  struct Caso {
    const char* nombre;
    std::string otraEstacion;
    bool guardada;
    std::vector<std::string> reservasAlFinal;  // the other station's that stay
  };
  const Caso casos[] = {
      {"otra estación guarda una venta de 60 a crédito", ventaOtra, false, {}},
      {"otra estación reservó 60 y está autorizando", Reserva("OTRA", "C", "K1", 60), false, {"OTRA|C|K1|60.00"}},
      {"nada cambia", "", true, {}},
      {"la reserva de 60 de una estación detenida", Reserva("OTRA", "C", "K1", 60, true), true, {}},
      {"la venta de 60 de la reserva está guardada y cobró 50",
       ventaOtra + cobroOtra + Reserva("OTRA", "C", "K1", 60),
       true,
       {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    OtroCaso(41);
    Sql("DELETE FROM ReservasCobro");
    Linea(1, "P2", "P", 1, 80);
    EnlacesCobro.Mensaje = [&](const std::string& titulo, const std::string& texto, uint8_t, uint8_t, uint8_t) {
      mensajes.push_back(titulo + "|" + texto);
      if (texto.find("a CREDITO?") == std::string::npos) return kResNo;
      if (!caso.otraEstacion.empty()) Sql(caso.otraEstacion);
      return kResOK;
    };
    // What another station sees while the service authorises this voucher.
    std::vector<std::string> reservasAlAutorizar;
    EnlacesCobro.EmitirAntesDeGuardar = [&](TCobrarVenta& c) {
      reservasAlAutorizar = Filas(
          "SELECT sTipo, sClave, printf('%.2f', rImporte) FROM ReservasCobro WHERE idVenta "
          "<> 'OTRA'");
      VerificarYHacerFacturaElectronica(c);
    };
    TVentaEnCurso venta(productos, renglones);
    TVentaACobrar pedido(venta);
    pedido.Clientes = &clientes;
    pedido.VentaACredito = true;
    pedido.LimpiarVenta = [&] { renglones.EmptyDataSet(); };
    pedido.AntesDeCerrar = [](TCobrarVenta& c) { c.EsperaMinimaAfip = 0ms; };

    EXPECT_EQ(CobrarVentaEnCurso(pedido), caso.guardada);
    ASSERT_FALSE(mensajes.empty());
    EXPECT_EQ(mensajes.front(), "Confirmación|Confirma emitir el comprobante a Consumidor Final a CREDITO?");
    if (caso.guardada) {
      EXPECT_EQ(mensajes.size(), 1u) << mensajes.back();
      EXPECT_EQ(reservasAlAutorizar, std::vector<std::string>{"C|K1|80.00"});
      EXPECT_EQ(Llamadas("FECAESolicitar"), 1u);
      EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, sCondVenta, printf('%.2f', rTotSaldo) FROM Ventas WHERE id <> "
                      "'OTRA'"),
                std::vector<std::string>{"FCB|42|CRE|80.00"});
    } else {
      EXPECT_EQ(mensajes.back(), std::string("Error|Error al Cobrar la Venta: \n") + kLimiteCreditoCambiado);
      EXPECT_EQ(Llamadas("FECAESolicitar"), 0u) << "nothing is authorised";
      EXPECT_TRUE(afip_->Comprobantes().empty());
      EXPECT_EQ(Cuenta("Ventas WHERE id <> 'OTRA'") + Cuenta("VentasItems"), 0);
      EXPECT_EQ(renglones.RecordCount(), 1);
    }
    EXPECT_EQ(Filas("SELECT idVenta, sTipo, sClave, printf('%.2f', rImporte) FROM ReservasCobro"),
              caso.reservasAlFinal);
  }
}

// A sale paid by a Mercado Pago transfer at an e-invoice point of sale.
// While the cashier confirms the transfer, another station stores or
// reserves its own sale paid with it: this sale is refused with the
// write's message before the service is asked, and nothing is stored. A
// transfer no live reservation or other sale holds pays it; a voucher the
// service rejects gives its reservation back, or is stored as a PSP with
// the transfer when the cashier says so.
TEST_F(FacturaElectronicaVenta, UnaTransferenciaSeReservaAntesDeAutorizar) {
  PrepararTablasLocales();
  const auto movimientoOtra = [](const char* ref) {
    return std::string(
               "INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, idVenta, fMovimiento, rImporte, sCondPago, "
               "sRefPago, bAnulado) VALUES ('OTRA-MOV', 'E1', 'C9', 4, 'OTRA', '2026-01-01T12:00:00.000Z', "
               "121, 'TRANSFERENCIA', '") +
           ref + "', 'F');";
  };
  struct Caso {
    const char* nombre;
    std::string otraEstacion;
    bool rechazada;     // the service rejects the voucher
    int respuestaPSP;   // the cashier's answer to storing it as a PSP
    std::string error;  // "" = stored as `comprobante`
    std::string comprobante;
    std::vector<std::string> reservasAlFinal;
  };
  const std::string tomada = TextoTransferenciaMPTomada("TR-A");
  const std::string rechazo =
      "Documento rechazado por ARCA.\nError Rechazado: N°0; CAE: ; FVTOCAE: \n *10013 : Observado\nRECHAZADA\nN";
  const Caso casos[] = {
      {"otra estación guardó su venta con la transferencia", movimientoOtra("TR-A"), false, kResNo, tomada, "", {}},
      {"otra estación la reservó y está autorizando",
       Reserva("OTRA", "T", "TR-A", 0),
       false,
       kResNo,
       tomada,
       "",
       {"OTRA|T|TR-A"}},
      {"ninguna otra", "", false, kResNo, "", "FCB|42", {}},
      {"la reserva de una estación detenida", Reserva("OTRA", "T", "TR-A", 0, true), false, kResNo, "", "FCB|42", {}},
      {"otra estación tomó otra transferencia",
       movimientoOtra("TR-B") + Reserva("OTRA2", "T", "TR-B", 0),
       false,
       kResNo,
       "",
       "FCB|42",
       {"OTRA2|T|TR-B"}},
      {"el servicio rechaza el comprobante", "", true, kResNo, rechazo, "", {}},
      {"rechazado, se guarda como PSP", "", true, kResSi, "", "PSP|1", {}},
  };
  ProveedorPrueba proveedor;
  CajeroPrueba cajero;
  // The collection the screen runs: the cashier takes the transfer TR-A
  // for the whole sale and accepts.
  EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta&, TFormCobrar& form) {
    TCobro cobro(ConfigCobroDesdeLocalPOS(&proveedor), {}, {});
    cobro.Proveedores = &proveedor;
    cajero.Conectar(cobro.Dialogos);
    cobro.TotalACobrar = form.TotalACobrar;
    cobro.TotalSinDescuento = form.TotalSinDescuento;
    cobro.IdVenta = form.IdVenta;
    cobro.IniciarCobro();
    cobro.SeleccionarMedio(TCobro::kMPTransferencia);
    cobro.SetTextoTotal("121");
    cobro.btnAgregarClick();
    cobro.actGrabarExecute();
    form.ReferenciaPago = cobro.ReferenciaPago;
    form.Vuelto = cobro.Vuelto;
    return cobro.ModalResult == 1;
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    OtroCaso(41);
    Sql("DELETE FROM ReservasCobro");
    if (caso.rechazada) afip_->ResponderWSFE("FECAESolicitar", Rechazo("10013"));
    respuesta = caso.respuestaPSP;
    TRespuestaPago transferencia;
    transferencia.Resultado = 1;
    transferencia.Id = "TR-A";
    transferencia.ImporteMovido = Pesos(121);
    proveedor.respuestas = {transferencia};
    proveedor.durante = [&] {
      if (!caso.otraEstacion.empty()) Sql(caso.otraEstacion);
    };
    std::vector<std::string> reservasAlAutorizar;
    EnlacesCobro.EmitirAntesDeGuardar = [&](TCobrarVenta& c) {
      reservasAlAutorizar = Filas("SELECT sTipo, sClave FROM ReservasCobro WHERE idVenta NOT LIKE 'OTRA%'");
      VerificarYHacerFacturaElectronica(c);
    };
    Linea(1, "P2", "P", 1, 121);
    TVentaEnCurso venta(productos, renglones);
    TVentaACobrar pedido(venta);
    pedido.Clientes = &clientes;
    pedido.LimpiarVenta = [&] { renglones.EmptyDataSet(); };
    pedido.AntesDeCerrar = [](TCobrarVenta& c) { c.EsperaMinimaAfip = 0ms; };

    EXPECT_EQ(CobrarVentaEnCurso(pedido), caso.error.empty());
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    proveedor.solicitudes.clear();
    const std::string otra = caso.otraEstacion.find("MovCaja") == std::string::npos
                                 ? ""
                                 : (caso.otraEstacion.find("TR-A") != std::string::npos ? "OTRA|TR-A" : "OTRA|TR-B");
    // A rejected voucher asks whether to store it as a PSP.
    EXPECT_EQ(PreguntoPSP(rechazo), caso.rechazada);
    if (caso.error.empty()) {
      EXPECT_EQ(mensajes.size(), caso.rechazada ? 1u : 0u) << mensajes.back();
      EXPECT_EQ(reservasAlAutorizar, std::vector<std::string>{"T|TR-A"});
      const std::string id = Valor("SELECT id FROM Ventas");
      EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc FROM Ventas"), std::vector<std::string>{caso.comprobante});
      std::vector<std::string> movimientos{id + "|TR-A"};
      if (!otra.empty()) movimientos.push_back(otra);
      std::sort(movimientos.begin(), movimientos.end());
      EXPECT_EQ(Filas("SELECT idVenta || '|' || sRefPago FROM MovCaja ORDER BY 1"), movimientos);
    } else {
      EXPECT_EQ(ErrorMostrado(), "Error|Error al Cobrar la Venta: \n" + caso.error);
      EXPECT_EQ(Llamadas("FECAESolicitar"), caso.rechazada ? 1u : 0u);
      EXPECT_EQ(Cuenta("Ventas") + Cuenta("VentasItems"), 0);
      EXPECT_EQ(Filas("SELECT idVenta || '|' || sRefPago FROM MovCaja"),
                otra.empty() ? std::vector<std::string>{} : std::vector<std::string>{otra});
      EXPECT_EQ(renglones.RecordCount(), 1);
    }
    EXPECT_EQ(Filas("SELECT idVenta, sTipo, sClave FROM ReservasCobro"), caso.reservasAlFinal);
  }
}

}  // namespace
