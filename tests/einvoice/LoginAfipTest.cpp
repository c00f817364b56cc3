// The tax authority's login ticket against the loopback stand-in: the TRA
// text, its CMS signature as `openssl cms -verify` sees it, the reuse of a
// saved ticket until its expiry (read with its offset), the failures, and
// one login for three threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uServiciosAFIP.h"
#include "support/AfipPrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/RegistroPrueba.h"

namespace {

// 2025-03-01T13:15:30.123Z
constexpr int64_t kAhora = 1740834930123;

// The expiry text WSAA would send for that instant, at UTC-3.
std::string ExpiracionMenos3(int64_t msUTC) {
  // Formatting the instant less three hours gives the local wall time, still marked "Z"; the mark
  // is then swapped for the offset. kAhora, 13:15:30.123 UTC, becomes
  // "2025-03-01T10:15:30.123-03:00", the same instant.
  std::string t = TAFIPFEv1::FormatearFechaHoraTRA(msUTC - 3LL * 3600 * 1000);
  t.pop_back();  // "Z"
  return t + "-03:00";
}

// The settings in LocalPOS, the stored tickets and the clock outlive a test, so both ends of the
// fixture reset them. A ticket left behind would let a later login be reused instead of requested.
class LoginAfip : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    LocalPOS.sPais = "ARGENTINA";
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    // Drops the clock set by RelojFijo, so a later test does not run at kAhora.
    EstablecerRelojAFIP({});
    TAFIPFEv1::VaciarTickets();
    LocalPOS = TrecPOS{};
  }
  static void RelojFijo() {
    EstablecerRelojAFIP([] { return kAhora; });
  }
  AfipPrueba afip;
};

TEST_F(LoginAfip, TextoDelTRAYFechasUTC) {
  // The text ends right after the closing tag. The signed content checked in
  // FirmaVerificadaConOpenSSLYLeidaEntera has one newline more.
  EXPECT_EQ(TAFIPFEv1::GenerarTRA("1234567", "2025-03-01T13:15:30.123Z", "2025-03-02T01:15:30.123Z", "wsfe"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<loginTicketRequest version=\"1.0\">\n"
            "<header>\n"
            "  <uniqueId>1234567</uniqueId>\n"
            "  <generationTime>2025-03-01T13:15:30.123Z</generationTime>\n"
            "  <expirationTime>2025-03-02T01:15:30.123Z</expirationTime>\n"
            "</header>\n"
            "<service>wsfe</service>\n"
            "</loginTicketRequest>");
  EXPECT_EQ(TAFIPFEv1::FormatearFechaHoraTRA(kAhora), "2025-03-01T13:15:30.123Z");
  // 15:00 plus twelve hours is 03:00 of the next day; across a year's end too.
  EXPECT_EQ(TAFIPFEv1::FormatearFechaHoraTRA(1767193200000 + 12LL * 3600 * 1000), "2026-01-01T03:00:00.000Z");
}

TEST_F(LoginAfip, ExpiracionLeidaConSuHuso) {
  // The same instant written three ways, and texts that cannot be read.
  EXPECT_EQ(ISOAMilisegundosUTC("2025-03-01T13:15:30.123Z"), kAhora);
  EXPECT_EQ(ISOAMilisegundosUTC("2025-03-01T10:15:30.123-03:00"), kAhora);
  EXPECT_EQ(ISOAMilisegundosUTC("2025-03-01T16:15:30.123+03:00"), kAhora);
  // In turn: nothing, a word, month 13, an offset without its colon, and a time with neither
  // seconds nor offset. Each must give an empty result, not a guessed instant.
  for (const char* malo : {"", "mañana", "2025-13-01T10:15:30.123-03:00", "2025-03-01T10:15:30.123-0300",
                           "2025-03-01T10:15"})
    EXPECT_FALSE(ISOAMilisegundosUTC(malo).has_value()) << malo;
  // The expiry must be strictly later than now: one millisecond ahead is valid, the same instant
  // is already expired. A text that cannot be read counts as expired, which leads to a new login.
  EXPECT_TRUE(ExpiracionVigente(ExpiracionMenos3(kAhora + 1), kAhora));
  EXPECT_FALSE(ExpiracionVigente(ExpiracionMenos3(kAhora), kAhora));
  EXPECT_FALSE(ExpiracionVigente("mañana", kAhora));
}

TEST_F(LoginAfip, FirmaVerificadaConOpenSSLYLeidaEntera) {
  // With the clock held at kAhora, both times in the signed request can be compared literally; the
  // expiry is twelve hours after the generation.
  RelojFijo();
  ASSERT_TRUE(LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()));
  const auto p = afip.Peticiones("/prod/ws/services/LoginCms$");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_TRUE(p[0]["cms_valido"].get<bool>());
  // The unique id changes between requests, so only its form is checked: seven digits, the first
  // not zero. regex_match must consume the whole content, so extra text before or after the
  // request fails too.
  const std::regex tra(
      "<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<loginTicketRequest version=\"1.0\">\n<header>\n"
      "  <uniqueId>[1-9][0-9]{6}</uniqueId>\n  <generationTime>2025-03-01T13:15:30.123Z</generationTime>\n"
      "  <expirationTime>2025-03-02T01:15:30.123Z</expirationTime>\n</header>\n<service>wsfe</service>\n"
      "</loginTicketRequest>\n");
  EXPECT_TRUE(std::regex_match(p[0]["cms_contenido"].get<std::string>(), tra)) << p[0]["cms_contenido"];
  EXPECT_EQ(p[0]["soapaction"], "\"\"");
  EXPECT_NE(p[0]["cuerpo"].get<std::string>().find("<loginCms xmlns=\"http://wsaa.view.sua.dvadac.desein.afip.gov\">"
                                                   "<in0>"),
            std::string::npos);

  // A signed text longer than 4 KB comes out whole: the armour put back, it
  // verifies and carries the whole request.
  const std::string largo(5000, 'x');
  // The service name serves as padding: 5000 letters in it push the signed text over 4 KB.
  const std::string firmado = TAFIPFEv1::FirmarTRA("", "", afip.Llave(), afip.Certificado(), largo);
  // Guards the test itself: with a shorter result the long case would not be exercised.
  ASSERT_GT(firmado.size(), 4096u);
  // The result is the bare body, ending in a newline and without BEGIN and END lines, so it can be
  // wrapped directly in the armour below.
  EXPECT_EQ(firmado.back(), '\n');
  EXPECT_EQ(firmado.find("-----"), std::string::npos);
  const auto dir = std::filesystem::path(afip.RutaCertificado()).parent_path();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before openssl opens it.
  std::ofstream(dir / "tra.pem") << "-----BEGIN PKCS7-----\n" << firmado << "-----END PKCS7-----\n";
  // The signing certificate is given as its own authority, and "-purpose any" keeps its declared
  // uses from deciding the result.
  ASSERT_EQ(EjecutarPrograma({"openssl", "cms", "-verify", "-binary", "-inform", "PEM", "-in", dir / "tra.pem",
                              "-CAfile", afip.RutaCertificado(), "-purpose", "any", "-out", dir / "tra.xml"}),
            0);
  std::ifstream f(dir / "tra.xml", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string contenido((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(contenido.find("<service>" + largo + "</service>\n</loginTicketRequest>\n"), std::string::npos);

  // A missing or broken key signs nothing and never crashes.
  EXPECT_EQ(TAFIPFEv1::FirmarTRA("", "", "", afip.Certificado(), "wsfe"), "");
  EXPECT_EQ(TAFIPFEv1::FirmarTRA("", "", "no es una llave", afip.Certificado(), "wsfe"), "");
}

TEST_F(LoginAfip, TicketGuardadoSeReusaHastaSuExpiracion) {
  RelojFijo();
  // logins is both the number of requests expected and the choice of branch below: 0 means that
  // the old ticket must survive.
  struct Caso {
    const char* nombre;
    std::string expiracion;
    size_t logins;
  };
  // The first ticket has 1000 ms left and is reused. The second expires exactly at kAhora, and the
  // third names a distant day in a format that cannot be read, so both need a login.
  const std::vector<Caso> casos{{"un segundo por delante", ExpiracionMenos3(kAhora + 1000), 0},
                                {"vence ahora", ExpiracionMenos3(kAhora), 1},
                                {"ilegible", "31/12/2099", 1},
                                {"sin ticket", "", 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Requests and stored tickets are cleared for each case, so the count starts at zero and the
    // old ticket can come only from LocalPOS.
    afip.Limpiar();
    TAFIPFEv1::VaciarTickets();
    LocalPOS.AFIPTOKEN = "TOKEN-VIEJO";
    LocalPOS.AFIPSIGN = "SIGN-VIEJO";
    LocalPOS.AFIPEXPIRATION = c.expiracion;
    ASSERT_TRUE(LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()));
    EXPECT_EQ(afip.Peticiones("LoginCms").size(), c.logins);
    const auto t = TAFIPFEv1::Ticket("wsfe");
    if (c.logins == 0) {
      EXPECT_EQ(t.Token, "TOKEN-VIEJO");
      EXPECT_EQ(LocalPOS.AFIPEXPIRATION, c.expiracion);
    } else {
      // "TOKEN-VIEJO" has this prefix as well, so the next check is what proves that the token was
      // replaced.
      EXPECT_EQ(t.Token.rfind("TOKEN-", 0), 0u);
      EXPECT_NE(t.Token, "TOKEN-VIEJO");
      // A new login must store token, sign and expiry together in the settings; a mix of old and
      // new values would be reused as one ticket.
      EXPECT_EQ(LocalPOS.AFIPTOKEN, t.Token);
      EXPECT_EQ(LocalPOS.AFIPSIGN, t.Sign);
      EXPECT_EQ(LocalPOS.AFIPEXPIRATION, t.Expiracion);
      EXPECT_TRUE(ExpiracionVigente(t.Expiracion, AhoraAFIPMs()));
    }
  }
}

TEST_F(LoginAfip, GruposDeServicioYHomologacion) {
  // "WSFE" in capitals belongs to the registry group; the registry keeps
  // its own ticket and settings values.
  EXPECT_TRUE(EsGrupoFactura("wsmtxca"));
  EXPECT_FALSE(EsGrupoFactura("WSFE"));
  // false selects the homologation address, seen below as the "/homo/" path.
  RegistrarMetadatosLoginCMS(false);
  ASSERT_TRUE(LoginAfipPadronConCredenciales(afip.Llave(), afip.Certificado()));
  const auto p = afip.Peticiones("LoginCms");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["ruta"], "/homo/ws/services/LoginCms");
  EXPECT_NE(p[0]["cms_contenido"].get<std::string>().find("<service>ws_sr_constancia_inscripcion</service>"),
            std::string::npos);
  EXPECT_FALSE(LocalPOS.AFIPTOKENPERSONA.empty());
  EXPECT_TRUE(LocalPOS.AFIPTOKEN.empty());
  EXPECT_TRUE(TAFIPFEv1::Ticket("wsfe").Token.empty());
}

TEST_F(LoginAfip, FallasDelLogin) {
  RegistroPrueba registro;
  // An old ticket in memory, its saved expiry passed: a refused login is a
  // failure all the same, and the settings keep their values.
  TAFIPFEv1::CargarTicket("wsfe", {"TOKEN-VIEJO", "SIGN-VIEJO", "2000-01-01T00:00:00.000-03:00"});
  afip.Responder("LoginCms", AfipPrueba::Sobre("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>"
                                               "El CEE ya posee un TA valido para el acceso al WSN solicitado"
                                               "</faultstring></soap:Fault>"),
                 500);
  std::string token, sign, error;
  // ObtenerTokenSign reports a refusal through its result and the error text, while
  // LoginAfipWSFEConCredenciales, further down, turns one into an exception.
  EXPECT_FALSE(TAFIPFEv1::ObtenerTokenSign("", "", afip.Llave(), afip.Certificado(), "wsfe", token, sign, error));
  EXPECT_EQ(error, "El CEE ya posee un TA valido para el acceso al WSN solicitado ()");
  // The old ticket in memory must not be handed out in place of the refused one.
  EXPECT_TRUE(token.empty());

  afip.Responder("LoginCms", AfipPrueba::Sobre("<soap:Fault><faultstring>cms.sign.invalid</faultstring></soap:Fault>"),
                 500);
  LocalPOS.AFIPEXPIRATION = "2000-01-01T00:00:00.000-03:00";
  try {
    LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado());
    ADD_FAILURE() << "sin excepción";
  } catch (const EErrorTokenSign& e) {
    EXPECT_STREQ(e.what(), "Error al Obtener Token y Sign ARCA: cms.sign.invalid ()");
  }
  EXPECT_EQ(LocalPOS.AFIPEXPIRATION, "2000-01-01T00:00:00.000-03:00");
  EXPECT_TRUE(LocalPOS.AFIPTOKEN.empty());
  EXPECT_TRUE(registro.Hay("ERROR en Login WSFE: cms.sign.invalid"));

  // An answer without credentials.
  afip.Responder("LoginCms",
                 AfipPrueba::Sobre("<loginCmsResponse><loginCmsReturn>&lt;loginTicketResponse&gt;&lt;header&gt;"
                                   "&lt;expirationTime&gt;2099-01-01T00:00:00.000-03:00&lt;/expirationTime&gt;"
                                   "&lt;/header&gt;&lt;/loginTicketResponse&gt;</loginCmsReturn></loginCmsResponse>"));
  // An expiry far in the future is not enough: without token and sign the login fails.
  EXPECT_FALSE(TAFIPFEv1::ObtenerTokenSign("", "", afip.Llave(), afip.Certificado(), "wsfe", token, sign, error));
  EXPECT_EQ(error, "No se pudo obtener token y sign para la Factura Electrónica. ");

  // A broken answer that still carries the access ticket: the error shows
  // the answer without its token and sign.
  afip.Responder("LoginCms",
                 AfipPrueba::Sobre("<loginCmsResponse><loginCmsReturn>&lt;loginTicketResponse&gt;&lt;credentials&gt;"
                                   "&lt;token&gt;TOKEN-SECRETO&lt;/token&gt;&lt;sign&gt;SIGN-SECRETO"
                                   "</loginCmsReturn></loginCmsResponse>"));
  EXPECT_FALSE(TAFIPFEv1::ObtenerTokenSign("", "", afip.Llave(), afip.Certificado(), "wsfe", token, sign, error));
  // Both values contain this word, so one search covers token and sign. The answer breaks off
  // inside the sign element, so the masking has to work without a closing tag.
  EXPECT_EQ(error.find("SECRETO"), std::string::npos) << error;
  EXPECT_NE(error.find("<token>***</token><sign>***"), std::string::npos) << error;
  EXPECT_FALSE(registro.Hay("SECRETO"));

  // No key: refused before any call.
  afip.Limpiar();
  EXPECT_THROW(LoginAfipWSFEConCredenciales("", afip.Certificado()), EErrorKeyCrt);
  EXPECT_TRUE(afip.Peticiones().empty());
  // Outside Argentina nothing is attempted.
  LocalPOS.sPais = "Uruguay";
  EXPECT_FALSE(LoginAfipWSFE());
}

TEST_F(LoginAfip, TokenYSignNuncaEnElRegistro) {
  RegistroPrueba registro;
  LocalPOS.AFIPEXPIRATION = "";
  ASSERT_TRUE(LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()));
  ASSERT_TRUE(LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()));  // reused
  // These two lines prove that both the login and the reuse were logged, so the zero counts below
  // do not come from an empty log.
  EXPECT_TRUE(registro.Hay("FE Obtenidos Token/Sign Expiracion: "));
  EXPECT_TRUE(registro.Hay("FE Reusando Token/Sign Expiracion: "));
  const auto t = TAFIPFEv1::Ticket("wsfe");
  EXPECT_EQ(registro.Cuantas(t.Token), 0u);
  EXPECT_EQ(registro.Cuantas(t.Sign), 0u);
}

// Three threads ask at once with no ticket: one request reaches WSAA and
// all three get its ticket. Runs under ThreadSanitizer (make tsan).
class AfipConcurrencia : public LoginAfip {};

TEST_F(AfipConcurrencia, TresHilosUnSoloLogin) {
  // The slow answer keeps the first login open while the other threads arrive; they must wait for
  // its ticket instead of asking again.
  afip.DemoraLogin(300);
  std::vector<std::thread> hilos;
  // -1 means that the thread stored nothing, 0 a false result, 1 success and 2 an exception. Each
  // thread writes only its own int, and the vector keeps its size, so no lock is needed; the
  // packed bits of a vector<bool> would not allow this.
  std::vector<int> resultados(3, -1);
  for (int i = 0; i < 3; ++i)
    hilos.emplace_back([&, i] {
      // An exception leaving a thread's function would end the whole program, so it is turned into
      // a result.
      try {
        resultados[i] = LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()) ? 1 : 0;
      } catch (...) {
        resultados[i] = 2;
      }
    });
  // The results may be read only after all the threads have been joined.
  for (auto& h : hilos) h.join();
  EXPECT_EQ(resultados, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(afip.Peticiones("LoginCms").size(), 1u);
  EXPECT_EQ(TAFIPFEv1::Ticket("wsfe").Token, "TOKEN-1");
}

}  // namespace
