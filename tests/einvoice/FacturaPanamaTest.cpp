// The Panama e-invoice: the provider's client against an HTTPS stand-in
// (certificate made by openssl for 127.0.0.1; a closed port for refusals):
// three attempts 3 s apart and the final error, a failure then a success,
// the keys sent as headers and never logged, the host verified, the CUFE
// query only in production; the document's goldens (environment, final
// consumer, RUC and check digit, dTipoRuc as text, amounts, ITBMS rates,
// voucher number of the answer); and the checkout's Panama road through
// the installed e-invoice step (stored CUFE, the PSP question on refusal).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checkout/CobroPrueba.h"
#include "core/uFormatosMoneda.h"
#include "einvoice/uConsultaFEPanama.h"
#include "einvoice/uFacturaElectronicaPanama.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "platform/TextoAscii.h"
#include "printing/ImpresionPrueba.h"
#include "printing/TicketeraPrueba.h"
#include "printing/uImprimirCobro.h"
#include "sale/uRengVentas.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

namespace {

using json = nlohmann::json;

// The provider stand-in with its certificate and request log.
class Proveedor {
 public:
  // Each pair is an HTTP status and the body to answer with, served in list order. A test that
  // gives a single pair may still send several requests, so that one answer has to serve them all.
  // The host goes only into the certificate; the server stays on 127.0.0.1.
  Proveedor(const std::vector<std::pair<int, std::string>>& respuestas, const std::string& host = "127.0.0.1") {
    dir_ = CarpetaDePrueba() + "/panama";
    std::filesystem::create_directories(dir_);
    cert_ = dir_ + "/cert.pem";
    const std::string clave = dir_ + "/clave.pem";
    // Host verification reads subjectAltName, and an address must be listed there as IP, not DNS.
    // The default therefore matches the address in Base(), while "otro.example" yields
    // DNS:otro.example, which cannot match it.
    const std::string san = host == "127.0.0.1" ? "subjectAltName=IP:127.0.0.1" : "subjectAltName=DNS:" + host;
    // The certificate signs itself, so the same file can serve as the client's CA. The option
    // -nodes leaves the key without a passphrase, so the server can load it unattended. A nonzero
    // exit throws here rather than letting later tests fail on a missing file.
    if (EjecutarPrograma({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", clave, "-out", cert_,
                          "-days", "2", "-subj", "/CN=" + host, "-addext", san}) != 0)
      throw std::runtime_error("openssl req");
    std::vector<std::string> args = {"python3", KESTROVA_TEST_SUPPORT_DIR "/panama/panama.py", "--certificado", cert_,
                                     clave, "--registro", dir_ + "/registro.jsonl"};
    int n = 0;
    // Bodies travel through the files r1, r2 and so on; the command line carries only
    // "500:<path>", so quotes or colons in a body need no escaping.
    for (const auto& [estado, cuerpo] : respuestas) {
      const std::string archivo = dir_ + "/r" + std::to_string(++n);
      EscribirArchivo(archivo, cuerpo);
      args.push_back("--respuesta");
      args.push_back(std::to_string(estado) + ":" + archivo);
    }
    // Started last, since its arguments name the certificate, key and answer files written above.
    servidor_ = std::make_unique<ServidorDePrueba>(args);
  }
  // Ends in a slash because the client appends the operation name directly, giving the path
  // /mdl18/feRecepFEDGI.
  std::string Base() const { return "https://127.0.0.1:" + std::to_string(servidor_->Puerto()) + "/mdl18/"; }
  const std::string& Certificado() const { return cert_; }
  // Reads the log again on each call, one JSON object per line, so a result is a snapshot of the
  // requests so far. A log not yet created gives an empty list, which is what the tests that
  // expect no request check for.
  std::vector<json> Pedidos() const {
    std::vector<json> r;
    std::ifstream f(dir_ + "/registro.jsonl");
    for (std::string l; std::getline(f, l);) r.push_back(json::parse(l));
    return r;
  }

 private:
  // Declared before the server, so the server is destroyed first, while these paths still exist.
  std::string dir_, cert_;
  std::unique_ptr<ServidorDePrueba> servidor_;
};

// Adds Panama's settings to the checkout fixture. They live in the global LocalPOS and in a global
// pause hook, so whatever SetUp changes here could reach later tests unless TearDown puts it back.
class FacturaPanama : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    LocalPOS.sPais = "Panama";
    LocalPOS.iTipoPV = 3;
    LocalPOS.bFEEnProduccion = true;
    auto& p = LocalPOS.ParametrosPanama;
    p.apiKey = "CLAVE-API-SECRETA";
    p.subscriptionKey = "SUSCRIPCION-SECRETA";
    p.companyCode = "EMP1";
    p.companyId = "ID1";
    p.tipoRUC = 2;
    p.rucEmisor = "155-1-2";
    p.dvRucEmisor = "45";
    LocalPOS.sRazonSocial = "Kestrova Panama S.A.";
    // Records the waits instead of sleeping, so a test of three failures does not take six seconds
    // and can still check their length.
    PausaReintentoPanama = [this](std::chrono::milliseconds ms) { pausas.push_back(ms.count()); };
  }
  void TearDown() override {
    // Must be replaced before the fixture goes away: the recorder holds its this pointer, and a
    // later call would write to a destroyed object.
    PausaReintentoPanama = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
    LocalPOS.ParametrosPanama = {};
    LocalPOS.URLFEPanamaProduccion.clear();
    LocalPOS.URLFEPanamaPruebas.clear();
    LocalPOS.CertificadosCAFEPanama.clear();
    LocalPOS.bFEEnProduccion = true;
    CobroPrueba::TearDown();
  }
  void Usar(const Proveedor& p) {
    LocalPOS.URLFEPanamaProduccion = LocalPOS.URLFEPanamaPruebas = p.Base();
    LocalPOS.CertificadosCAFEPanama = p.Certificado();
  }
  // Counts the log lines that contain the text anywhere, not just at their start; a line counts
  // once even if the text occurs twice in it.
  int Lineas(const std::string& prefijo) {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const std::string& l) { return l.find(prefijo) != std::string::npos; }));
  }
  // Searches for the same literals that SetUp assigns. Change them in both places, or this finds
  // nothing whatever is logged.
  bool LogConClaves() {
    return std::any_of(log_.begin(), log_.end(), [](const std::string& l) {
      return l.find("CLAVE-API-SECRETA") != std::string::npos || l.find("SUSCRIPCION-SECRETA") != std::string::npos;
    });
  }
};

TEST_F(FacturaPanama, TresRechazosDanQuinientosTrasDosEsperas) {
  LocalPOS.URLFEPanamaProduccion = "https://127.0.0.1:" + std::to_string(PuertoLibre()) + "/mdl18/";
  TResultadoEndpoint r;
  EnviarSolicitudPanama(r, "{}", "feRecepFEDGI");
  EXPECT_EQ(r.Codigo, 500);
  const std::string prefijo = "Error al enviar Factura Electronica después de 3 intentos. Último error: ";
  // With a start position of 0, rfind can match only at the beginning, so this is a "starts with"
  // check. The size check below then asks for some cause after the prefix.
  ASSERT_EQ(r.Texto.rfind(prefijo, 0), 0u) << r.Texto;
  EXPECT_GT(r.Texto.size(), prefijo.size());
  // Three attempts have two gaps between them; there is no wait after the last failure.
  EXPECT_EQ(pausas, (std::vector<int64_t>{3000, 3000}));
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(Lineas("PANAMA: Intento " + std::to_string(n) + "/3 - URL: " + LocalPOS.URLFEPanamaProduccion +
                     "feRecepFEDGI"),
              1);
  EXPECT_EQ(Lineas(" falló - Error: "), 3);
  EXPECT_EQ(Lineas("PANAMA: Esperando 3 segundos antes de reintentar..."), 2);
  // The last log line repeats the text handed back to the caller, so the log and the message shown
  // agree.
  EXPECT_EQ(Lineas("PANAMA: FALLO DEFINITIVO - " + r.Texto), 1);
  EXPECT_FALSE(LogConClaves());
}

TEST_F(FacturaPanama, UnFalloYLuegoElSegundoCuerpo) {
  // The 500 counts as a failed attempt and leads to one wait; the 200 ends the loop, so its body
  // is the one returned.
  Proveedor p({{500, "primero"}, {200, "segundo"}});
  Usar(p);
  TResultadoEndpoint r;
  EnviarSolicitudPanama(r, "{\"a\":1}", "feRecepFEDGI");
  EXPECT_EQ(r.Codigo, 200);
  EXPECT_EQ(r.Texto, "segundo");
  EXPECT_EQ(pausas, std::vector<int64_t>{3000});
  EXPECT_EQ(Lineas("PANAMA: Intento 2 exitoso - Código: 200"), 1);
  const auto pedidos = p.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  // Index 1 is the retry: it must carry the same path, headers and body as the first attempt.
  EXPECT_EQ(pedidos[1]["ruta"], "/mdl18/feRecepFEDGI");
  EXPECT_EQ(pedidos[1]["api-key"], "CLAVE-API-SECRETA");
  EXPECT_EQ(pedidos[1]["ocp-apim-subscription-key"], "SUSCRIPCION-SECRETA");
  EXPECT_EQ(pedidos[1]["Content-Type"], "application/json");
  EXPECT_EQ(pedidos[1]["cuerpo"], "{\"a\":1}");
  EXPECT_FALSE(LogConClaves());
}

TEST_F(FacturaPanama, UnCertificadoDeOtroHostNoSeAcepta) {
  Proveedor p({{200, "no debe leerse"}}, "otro.example");
  Usar(p);
  TResultadoEndpoint r;
  EnviarSolicitudPanama(r, "{}", "feConsFE");
  EXPECT_EQ(r.Codigo, 500);
  // The handshake ends before any HTTP request is written, so the headers with the keys are not
  // sent.
  EXPECT_TRUE(p.Pedidos().empty());
}

TEST_F(FacturaPanama, UnaDireccionSinHttpsNoRecibeLasClaves) {
  Proveedor p({{200, "no debe leerse"}});
  Usar(p);
  LocalPOS.URLFEPanamaPruebas = "http" + LocalPOS.URLFEPanamaPruebas.substr(5);
  LocalPOS.URLFEPanamaProduccion = LocalPOS.URLFEPanamaPruebas;
  TResultadoEndpoint r;
  EnviarSolicitudPanama(r, "{}", "feRecepFEDGI");
  EXPECT_EQ(r.Codigo, 500);
  EXPECT_EQ(r.Texto.rfind("La dirección de la factura electrónica de Panamá debe empezar con https://", 0), 0u);
  EXPECT_TRUE(p.Pedidos().empty());
}

TEST_F(FacturaPanama, ConsultaPorCUFESoloEnProduccion) {
  // Two entries with different values, so the checks below show that the first one is taken.
  Proveedor p({{200, R"({"Data":[{"dFecProc":"2026-03-05T10:00:01-05:00","dProtAut":"P1"},
                                  {"dFecProc":"otra","dProtAut":"P2"}]})"}});
  Usar(p);
  LocalPOS.bFEEnProduccion = false;
  // The filler values show that outside production the call returns without a request and without
  // clearing the result.
  TfeConsFEResult r{"sin", "tocar"};
  ConsultarFEPorCUFE(r, "FE01");
  EXPECT_EQ(r.dFecProc, "sin");
  EXPECT_TRUE(p.Pedidos().empty());

  LocalPOS.bFEEnProduccion = true;
  ConsultarFEPorCUFE(r, "FE01");
  EXPECT_EQ(r.dFecProc, "2026-03-05T10:00:01-05:00");
  EXPECT_EQ(r.dProtAut, "P1");
  ASSERT_EQ(p.Pedidos().size(), 1u);
  // Compared as text, so the order of the keys and the lack of spaces count too.
  EXPECT_EQ(p.Pedidos()[0]["cuerpo"], R"({"gCompanyCode":"EMP1","dCUFE":"FE01"})");
  EXPECT_EQ(p.Pedidos()[0]["ruta"], "/mdl18/feConsFE");
}

TEST_F(FacturaPanama, ConsultaPorCUFEConRespuestaIlegibleSeEleva) {
  // The status is 200, so the transport succeeds and the failure comes from reading the body; it
  // must surface as an Exception, not as an empty result.
  Proveedor p({{200, "no es json"}});
  Usar(p);
  TfeConsFEResult r;
  EXPECT_THROW(ConsultarFEPorCUFE(r, "FE01"), Exception);
}

// The document of a checkout whose customer row has these values.
json Documento(const std::string& condicion, const std::string& cuit, const std::string& documento,
               const std::string& tipo = "FCB") {
  // Builds one customer row and three sale lines in memory and runs only the document generator,
  // with no database and no network. LocalPOS supplies the issuer and the environment, so set it
  // before calling.
  TkbmMemTable clientes, renglones;
  for (const char* c : {"sCondicionIVA", "sRazonSocial", "sDomicilio", "sTelefono", "sCUIT", "sDocumento", "sEmail"})
    clientes.AddFieldDef(c, TFieldType::ftString, 100);
  clientes.CreateTable();
  clientes.AppendRecord({TValor::Texto(condicion), TValor::Texto("Ana Diaz"), TValor::Texto("Calle 50"),
                         TValor::Texto("6000-0000"), TValor::Texto(cuit), TValor::Texto(documento), TValor::Texto("")});
  DefinirRenglonesEnMemoria(renglones);
  struct L {
    double cantidad, neto, iva, total, impuestos;
  };
  int id = 0;
  // Quantity, net, rate, total and tax. The second net has half a cent: 12.505 + 0.94 is 13.445,
  // while the line charges 13.44. The third line has no tax.
  for (const L& l : {L{3, 30, 7, 32.1, 2.1}, L{1, 12.505, 7.5, 13.44, 0.94}, L{2, 5, 0, 5, 0}}) {
    renglones.Append();
    renglones.FieldByName("idRenglon").SetAsInteger(++id);
    renglones.FieldByName("idProducto").SetAsString("P" + std::to_string(id));
    renglones.FieldByName("sNombre").SetAsString("Item");
    renglones.FieldByName("sCodProducto").SetAsString("C1");
    renglones.FieldByName("rCantidad").SetAsFloat(l.cantidad);
    renglones.FieldByName("rNeto").SetAsFloat(l.neto);
    renglones.FieldByName("rDescuentos").SetAsFloat(0);
    renglones.FieldByName("rTotal").SetAsFloat(l.total);
    renglones.FieldByName("rPorcIVA").SetAsFloat(l.iva);
    renglones.FieldByName("rImpuestos").SetAsFloat(l.impuestos);
    renglones.Post();
  }
  TCobrarVenta c;
  c.dsClientes = &clientes;
  c.dsRenglones = &renglones;
  c.TipoComprobante = tipo;
  // The nets add up to 47.505, hence 47.51 here; with the tax of 3.04 that makes 50.55, one cent
  // over the total of 50.54. The document has to settle that difference.
  c.Neto = Currency::FromDouble(47.51);
  c.Impuestos = Currency::FromDouble(3.04);
  c.Total = Currency::FromDouble(50.54);
  const std::string texto = GenerarJSONFacturaPanama(c);
  json j = json::parse(texto);
  // Keeps the raw text beside the parsed tree, so a test can check how a value was written, quotes
  // included.
  j["_texto"] = texto;
  return j;
}

TEST_F(FacturaPanama, DocumentoReceptorYAmbiente) {
  LocalPOS.bFEEnProduccion = false;
  json d = Documento("consumidor final", "8-1-1", "");
  EXPECT_EQ(d["dGen"]["iAmb"], "2");
  EXPECT_EQ(d["dGen"]["gEmis"]["dNombEm"], "FE generada en ambiente de pruebas - sin valor comercial ni fiscal");
  // The whole object is compared, so a name or RUC would fail it, even though the row has both.
  // The condition is given in lower case and must still be recognised.
  EXPECT_EQ(d["dGen"]["gDatRec"], json::parse(R"({"iTipoRec":"02","cPaisRec":"PA"})"));
  // tipoRUC is the integer 2 in the settings but must be written in quotes. The receiver has no
  // RUC block here, so this match is not the receiver's.
  EXPECT_NE(d["_texto"].get<std::string>().find(R"("dTipoRuc":"2")"), std::string::npos);
  EXPECT_EQ(d["dGen"]["iDoc"], "01");
  EXPECT_EQ(Documento("Natural", "8-1-1", "", "NCB")["dGen"]["iDoc"], "04");

  LocalPOS.bFEEnProduccion = true;
  EXPECT_EQ(Documento("Natural", "8-1-1", "")["dGen"]["iAmb"], "1");

  struct Caso {
    std::string condicion, cuit, documento;
    std::string ruc;
    // Held as json so that a row can expect null: a missing check digit is JSON null, not an empty
    // string.
    json dv;
    std::string tipoRuc;
  };
  // The check digit is split off at "DV" in either case, with or without spaces: "8-123-456dv12"
  // gives 8-123-456 and 12. Without that mark it is null. A blank sCUIT falls back to sDocumento,
  // in lower case. Only "Natural" yields type 1 in these rows.
  const std::vector<Caso> casos = {
      {"Natural", "8-123-456dv12", "", "8-123-456", "12", "1"},
      {"Juridico", "PE-12-345 DV 7", "", "PE-12-345", "7", "2"},
      {"Responsable Inscripto", "8-123-456", "", "8-123-456", nullptr, "2"},
      {"Natural", "  ", "ABC123", "abc123", nullptr, "1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cuit + "/" + c.documento);
    const json rec = Documento(c.condicion, c.cuit, c.documento)["dGen"]["gDatRec"];
    EXPECT_EQ(rec["gRucRec"]["dRuc"], c.ruc);
    EXPECT_EQ(rec["gRucRec"]["dDV"], c.dv);
    EXPECT_EQ(rec["gRucRec"]["dTipoRuc"], c.tipoRuc);
    EXPECT_EQ(rec["dNombRec"], "Ana Diaz");
    EXPECT_EQ(rec["cPaisRec"], "PA");
  }
}

TEST_F(FacturaPanama, DocumentoImportesYTasas) {
  const json d = Documento("Natural", "8-1-1", "");
  const json& items = d["gItem"];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]["dSecItem"], "1");
  EXPECT_EQ(items[0]["dCantCodInt"], "3");
  EXPECT_EQ(items[0]["gPrecios"]["dPrItem"], "30");
  // The unit price is the line's net over its quantity, 30 / 3.
  EXPECT_EQ(items[0]["gPrecios"]["dPrUnit"], "10");
  EXPECT_EQ(items[0]["gPrecios"]["dValTotItem"], "32.1");
  EXPECT_EQ(items[0]["gITBMSItem"], json::parse(R"({"dTasaITBMS":"01","dValITBMS":"2.1"})"));
  // The net is what the line charges besides its ITBMS, in cents: 13.44
  // less 0.94 (not 12.505 rounded apart, which would add up to 13.45).
  EXPECT_EQ(items[1]["gPrecios"]["dPrItem"], "12.5");
  EXPECT_EQ(items[1]["gPrecios"]["dValTotItem"], "13.44");
  EXPECT_EQ(items[1]["gITBMSItem"]["dValITBMS"], "0.94");
  // The rate of 7.5 gets the same code as the 7 of the first item.
  EXPECT_EQ(items[1]["gITBMSItem"]["dTasaITBMS"], "01");
  // A line without tax writes "0.00", not the "0" that NumeroPanama gives for zero.
  EXPECT_EQ(items[2]["gITBMSItem"], json::parse(R"({"dTasaITBMS":"00","dValITBMS":"0.00"})"));
  EXPECT_EQ(d["gTot"]["dNroItems"], "3");
  // dTotGravado holds the tax total, 3.04, not the net of the taxed lines.
  EXPECT_EQ(d["gTot"]["dTotGravado"], d["gTot"]["dTotITBMS"]);
  // The sum of the items' nets, 30 + 12.5 + 5, and not the voucher's own 47.51; only so does 47.5
  // + 3.04 give 50.54.
  EXPECT_EQ(d["gTot"]["dTotNeto"], "47.5");
  EXPECT_EQ(d["gTot"]["dTotITBMS"], "3.04");
  EXPECT_EQ(d["gTot"]["dVTot"], "50.54");
  EXPECT_EQ(d["gTot"]["gFormaPago"][0]["dVlrCuota"], "50.54");
  // This key is present with a null value, whereas gNotification below must be absent altogether;
  // the customer row has an empty sEmail.
  EXPECT_TRUE(d["gTot"]["qOTITotal"].is_null());
  EXPECT_EQ(d["gExtra"]["isValidationsOn"], true);
  EXPECT_FALSE(d["gExtra"].contains("gNotification"));

  // At most two decimals, with trailing zeros and a bare point dropped.
  EXPECT_EQ(NumeroPanama(Currency::FromDouble(12.5)), "12.5");
  EXPECT_EQ(NumeroPanama(Currency::FromInt(100)), "100");
  EXPECT_EQ(NumeroPanama(Currency()), "0");
  // The unit price rounds the exact quotient once: 24.99 / 200 is 0.12495.
  EXPECT_EQ(NumeroPanama(PrecioUnitarioPanama(Currency::FromDouble(24.99), Currency::FromInt(200))), "0.12");
  // An exact half goes up: 0.125 gives 0.13. The 0.12495 above would also become 0.13 if it were
  // first rounded to the four decimals of Currency, as 0.1250.
  EXPECT_EQ(NumeroPanama(PrecioUnitarioPanama(Currency::FromDouble(0.25), Currency::FromInt(2))), "0.13");
  // A zero quantity gives a price of zero instead of a division error.
  EXPECT_EQ(NumeroPanama(PrecioUnitarioPanama(Currency::FromInt(5), Currency())), "0");
  // Halves move away from zero, so negative amounts mirror positive ones.
  EXPECT_EQ(NumeroPanama(Currency::FromDouble(-2.005)), "-2.01");
}

TEST_F(FacturaPanama, NumeroDelComprobanteDeLaRespuesta) {
  struct Caso {
    std::string xml;
    int32_t numero;
  };
  // Leading zeros are dropped and the number is read as decimal. A value with any other character,
  // or no tag at all, gives -1 rather than a partial 12.
  for (const Caso& c : std::vector<Caso>{{"<a><dNroDF>0000000123</dNroDF></a>", 123},
                                         {"<dNroDF>57</dNroDF>", 57},
                                         {"<dNroDF>12a</dNroDF>", -1},
                                         {"<sin/>", -1}}) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(NumeroDesdeXmlPanama(c.xml), c.numero);
  }
}

// An accepted answer with what the checkout keeps: the voucher number inside the Xml string, the
// CUFE and protocol under xProtFe, and two addresses that differ, so a mix-up between them shows.
constexpr const char* kAutorizada = R"({"Data":[{"LoteFE":[{"Xml":"<rFE><dNroDF>0000000123</dNroDF></rFE>"}],
  "urlCufe":"https://dgi.example.pa/cufe","urlCufeAlternative":"https://alt.example.pa/cufe",
  "xProtFe":[{"rProtFe":{"dCufe":"FE0120000","gInfProt":{"dProtAut":"PROT-9","dFecProc":"2026-03-05T10:00:01-05:00"}}}]}]})";

TEST_F(FacturaPanama, ElCobroGuardaElCUFEDeLaRespuesta) {
  Proveedor p({{200, kAutorizada}});
  Usar(p);
  // The hook runs before the sale is stored, which is how the number and CUFE of the answer can
  // reach the Ventas row.
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) { VerificarYHacerFacturaElectronica(c); };
  Linea(1, "P2", "P", 1, 121);
  Efectivo(121);
  auto c = Cobro();
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(c->NumeroComprobante, 123);
  EXPECT_EQ(c->ProtocoloAutorizacion, "PROT-9");
  EXPECT_EQ(c->UrlCufeAlternativa, "https://alt.example.pa/cufe");
  // sCUFE comes from dCufe and idNumDoc from dNroDF, the latter without its leading zeros.
  EXPECT_EQ(Filas("SELECT sCUFE, idNumDoc FROM Ventas"), std::vector<std::string>{"FE0120000|123"});
  ASSERT_EQ(p.Pedidos().size(), 1u);
  // The log keeps the body as a string, so the document needs a second parse.
  const json doc = json::parse(p.Pedidos()[0]["cuerpo"].get<std::string>());
  EXPECT_EQ(doc["dGen"]["gDatRec"], json::parse(R"({"iTipoRec":"02","cPaisRec":"PA"})"));
}

// A sale closed through the checkout with Panama's e-invoice, its lines
// computed by the sale line's own calculator at the point of sale's money
// decimals, then printed on the ticket printer: in the document sent,
// every item's net and ITBMS add up to its total and the items to the
// voucher's net, ITBMS and total, which is the amount charged, all in
// cents; the ticket's ITBMS rows are the items' per rate. Half cents over
// three lines (three 5.005 charge 15.02), a promotion and a discount, and
// the three rates with a line without ITBMS.
TEST_F(FacturaPanama, ElDocumentoYElTicketSumanEnCentavosLoCobrado) {
  struct LineaVenta {
    double tasa, cantidad, precio;  // price with ITBMS
    double descuento = 0, promocion = 0;
  };
  struct Caso {
    const char* nombre;
    int32_t decimales;
    std::vector<LineaVenta> lineas;
  };
  // In the first case each line is 0.5 x 10.01 = 5.005, so the sum is 15.015 and the charge 15.02;
  // rounding each line alone would give 3 x 5.01 = 15.03.
  const std::vector<Caso> casos{
      {"medio centavo en tres renglones al 7 %", 4, {{7, 0.5, 10.01}, {7, 0.5, 10.01}, {7, 0.5, 10.01}}},
      {"promoción y descuento", 2, {{7, 2, 10.70, 10, 10}, {10, 1, 5.5}}},
      {"tres tasas y un renglón sin ITBMS", 4, {{7, 1.234, 3.33}, {10, 0.75, 9.99}, {15, 2.5, 1.11}, {0, 1, 2.005}}},
  };
  Proveedor p({{200, kAutorizada}});
  Usar(p);
  Ticketera ticketera;
  const auto impresoras = ticketera.impresoras;
  // Goes through Currency so that sums and comparisons are exact, which they would not be in
  // double.
  const auto importe = [](const json& v) { return Currency::FromDouble(std::stod(v.get<std::string>())); };
  // Maps the document's rate codes to the rate as the ticket prints it. Code 00 is left out, so no
  // ticket row is required for lines without ITBMS.
  const std::map<std::string, std::string> tasas{{"01", "7"}, {"02", "10"}, {"03", "15"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    mensajes.clear();
    // Resets every hook, the message one included, so that one is installed again below; without
    // it, the messages shown when a close fails would be lost.
    EnlacesCobro = {};
    EnlacesCobro.Mensaje = [this](const std::string& titulo, const std::string& texto, uint8_t, uint8_t, uint8_t) {
      mensajes.push_back(titulo + "|" + texto);
      return respuesta;
    };
    EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) { VerificarYHacerFacturaElectronica(c); };
    EnlacesCobro.ImprimirDespuesDeGuardar = ImprimirDespuesDeGuardar;
    // Set before the lines are computed, since each takes its decimals from here through e.Dm.
    LocalPOS.iCantidadDecimales = caso.decimales;
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    Currency lineas;
    int32_t id = 0;
    for (const LineaVenta& l : caso.lineas) {
      TEntradaRenglon e;
      e.Q = Pesos(l.cantidad);
      e.P = Pesos(l.precio);
      e.IVA = Pesos(l.tasa);
      e.D = Pesos(l.descuento);
      e.PP = Pesos(l.promocion);
      e.Dm = LocalPOS.iCantidadDecimales;
      const TImportesRenglon r = CalcularImportesRenglon(e);
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(++id);
      renglones.FieldByName("idProducto").SetAsString("P2");
      renglones.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
      renglones.FieldByName("sCodProducto").SetAsString("C" + std::to_string(id));
      renglones.FieldByName("sTipoProducto").SetAsString("P");
      renglones.FieldByName("rCantidad").SetAsCurrency(e.Q);
      renglones.FieldByName("rPrecioU").SetAsCurrency(e.P);
      renglones.FieldByName("rPorcIVA").SetAsFloat(l.tasa);
      renglones.FieldByName("rNeto").SetAsCurrency(r.rNeto);
      renglones.FieldByName("rDescuentos").SetAsCurrency(r.rDescuentos);
      renglones.FieldByName("rPromociones").SetAsCurrency(r.rPromociones);
      renglones.FieldByName("rImpuestos").SetAsCurrency(r.rImpuestos);
      renglones.FieldByName("rTotal").SetAsCurrency(r.rTotal);
      renglones.Post();
      lineas += r.rTotal;
    }
    // The request log and the printer's jobs build up over the cases, so each case checks for
    // exactly one more than before.
    const size_t antes = p.Pedidos().size(), impresos = impresoras->Trabajos().size();
    // Pays the rounded sum, 15.02 for 15.015, so that the cash matches the charge in cents.
    Efectivo(RedondearMoneda(lineas, 2).ToDouble());
    auto c = Cobro();
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    ASSERT_EQ(p.Pedidos().size(), antes + 1);
    const json doc = json::parse(p.Pedidos().back()["cuerpo"].get<std::string>());
    // Accepts "12.5" and "0.00", but not "5.005": a third decimal means an amount was not brought
    // to cents.
    const std::regex centavos("-?[0-9]+(\\.[0-9]{1,2})?");
    Currency netos, itbms, totales;
    std::map<std::string, Currency> porTasa;
    for (const json& item : doc["gItem"]) {
      SCOPED_TRACE(item.dump());
      for (const json* v :
           {&item["gPrecios"]["dPrItem"], &item["gITBMSItem"]["dValITBMS"], &item["gPrecios"]["dValTotItem"]})
        EXPECT_TRUE(std::regex_match(v->get<std::string>(), centavos)) << *v;
      const Currency neto = importe(item["gPrecios"]["dPrItem"]), iva = importe(item["gITBMSItem"]["dValITBMS"]),
                     total = importe(item["gPrecios"]["dValTotItem"]);
      EXPECT_EQ(neto + iva, total) << "the item's net and ITBMS";
      netos += neto;
      itbms += iva;
      totales += total;
      if (tasas.contains(item["gITBMSItem"]["dTasaITBMS"])) porTasa[tasas.at(item["gITBMSItem"]["dTasaITBMS"])] += iva;
    }
    const json& t = doc["gTot"];
    // The totals must equal the sums of the items as written, so the items have to share out the
    // odd cent between them: three nets and taxes that make 15.02, not 15.03.
    EXPECT_EQ(importe(t["dTotNeto"]), netos);
    EXPECT_EQ(importe(t["dTotITBMS"]), itbms);
    EXPECT_EQ(importe(t["dVTot"]), totales);
    EXPECT_EQ(importe(t["dVTot"]), importe(t["dTotNeto"]) + importe(t["dTotITBMS"]));
    EXPECT_EQ(importe(t["dVTot"]), RedondearMoneda(c->Total, 2)) << "the amount charged";
    EXPECT_EQ(t["gFormaPago"][0]["dVlrCuota"], t["dVTot"]);

    // Wait before reading the jobs; a ticket still being printed on another thread could be missed
    // in the count.
    TThread::EsperarLiberados();
    const auto trabajos = impresoras->Trabajos();
    ASSERT_EQ(trabajos.size(), impresos + 1);
    const std::vector<std::string> ticket = DecodificarLineas(Unir(trabajos.back().elementos));
    for (const auto& [tasa, iva] : porTasa) {
      SCOPED_TRACE("ITBMS " + tasa);
      // If no row matches, this text cannot be read as money and the fallback of -1 below differs
      // from any tax of zero or more, so a missing row fails with a readable message.
      std::string impreso = "(no impreso)";
      for (const std::string& l : ticket)
        if (l.starts_with("ITBMS Impuesto " + tasa + "% ")) impreso = RecortarBlancos(l.substr(l.find('%') + 1));
      EXPECT_EQ(LeerMonedaConMiles(impreso, Currency::FromInt(-1)), iva) << impreso;
    }
  }
}

TEST_F(FacturaPanama, UnRechazoPreguntaPSPYAlDeclinarEsElError) {
  // One refusal serves all three attempts, so the client runs out of retries.
  Proveedor p({{500, "{\"error\":\"RUC invalido\"}"}});
  Usar(p);
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) { VerificarYHacerFacturaElectronica(c); };
  // Answers No to the question whether to save the sale as PSP.
  respuesta = kResNo;
  Linea(1, "P2", "P", 1, 121);
  Efectivo(121);
  auto c = Cobro();
  EXPECT_FALSE(c->CerrarFactura());
  // The question comes first and repeats the provider's error; once it is declined, the error is
  // shown again as the last message.
  ASSERT_GE(mensajes.size(), 2u);
  EXPECT_NE(mensajes[0].find("Error al enviar Factura Electronica después de 3 intentos."), std::string::npos);
  EXPECT_NE(mensajes[0].find("¿Desea guardar la venta como PSP?"), std::string::npos);
  EXPECT_NE(mensajes.back().find("Error al enviar Factura Electronica después de 3 intentos."), std::string::npos);
  // Logged once per voucher and not per attempt, although the request was tried three times.
  EXPECT_EQ(Lineas("FACTURA ELECTRONICA PANAMA - JSON ENVIADO"), 1);
  EXPECT_EQ(Lineas("FACTURA ELECTRONICA PANAMA - RESPONSE CODE"), 1);
  // The refusal comes before the sale is stored, so declining leaves no row behind.
  EXPECT_EQ(Cuenta("Ventas"), 0);
}

}  // namespace
