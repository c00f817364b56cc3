#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosHelpers.h"
#include "data/uSecretos.h"
#include "platform/Exception.h"
#include "support/RegexPrueba.h"
#include "support/TestUtil.h"

namespace {

using nlohmann::ordered_json;

void ColocarSecretos(const std::string& json, mode_t modo = 0600) {
  std::filesystem::create_directories(ObtenerDirectorioApp());
  EscribirArchivo(ArchivoSecretos(), json);
  ::chmod(ArchivoSecretos().c_str(), modo);
}

mode_t ModoDe(const std::string& ruta) {
  struct stat st {};
  ::stat(ruta.c_str(), &st);
  return st.st_mode & 07777;
}

// ---------------------------------------------------------------- secrets

TEST(Secretos, PrimeraVezCreaElArchivoYLuegoLoConserva) {
  const std::string config = ObtenerClaveConfiguracion();
  const std::string base = ObtenerClaveBaseDatos();
  EXPECT_TRUE(std::regex_match(config, std::regex("[A-Za-z]{4}[0-9]{9}"))) << config;
  // Long enough that nobody searches it: 32 of 36 characters.
  EXPECT_TRUE(std::regex_match(base, std::regex("[a-z0-9]{32}"))) << base;
  EXPECT_EQ(ModoDe(ArchivoSecretos()), 0600u);

  const ordered_json guardado = ordered_json::parse(LeerArchivo(ArchivoSecretos()));
  EXPECT_EQ(guardado, (ordered_json{{"ClaveConfiguracion", config}, {"ClaveBaseDatos", base}}));
  EXPECT_EQ(ObtenerClaveConfiguracion(), config);
  EXPECT_EQ(ObtenerClaveBaseDatos(), base);
  // Nothing else (no temporary file) is left in the data folder.
  std::vector<std::string> archivos;
  for (const auto& e : std::filesystem::directory_iterator(ObtenerDirectorioApp()))
    archivos.push_back(e.path().filename().string());
  EXPECT_THAT(archivos, testing::ElementsAre("secretos.json"));
}

TEST(Secretos, ValoresColocadosSeUsanYLoQueFaltaSeAgrega) {
  ColocarSecretos(R"({"ClaveConfiguracion": "Abcd123456789", "Otro": 1})", 0644);
  EXPECT_EQ(ObtenerClaveConfiguracion(), "Abcd123456789");
  EXPECT_EQ(ModoDe(ArchivoSecretos()), 0600u);
  const std::string base = ObtenerClaveBaseDatos();
  const ordered_json guardado = ordered_json::parse(LeerArchivo(ArchivoSecretos()));
  EXPECT_EQ(guardado["ClaveConfiguracion"], "Abcd123456789");
  EXPECT_EQ(guardado["ClaveBaseDatos"], base);
  EXPECT_EQ(guardado["Otro"], 1);

  ColocarSecretos(R"({"ClaveConfiguracion": "Wxyz000000001", "ClaveBaseDatos": "qwerty12"})", 0640);
  EXPECT_EQ(ObtenerClaveBaseDatos(), "qwerty12");
  EXPECT_EQ(ObtenerClaveConfiguracion(), "Wxyz000000001");
  EXPECT_EQ(ModoDe(ArchivoSecretos()), 0600u);
}

// A damaged file is never replaced by new keys: that would lock out the
// database and the protected settings for good.
TEST(Secretos, ArchivoDanadoNoSeReemplaza) {
  for (const std::string malo : {"{\"ClaveConfiguracion\": \"Abcd", "[]", R"({"ClaveBaseDatos": 12345678})"}) {
    SCOPED_TRACE(malo);
    ColocarSecretos(malo);
    EXPECT_THROW(ObtenerClaveConfiguracion(), Exception);
    EXPECT_THROW(ObtenerClaveBaseDatos(), Exception);
    EXPECT_EQ(LeerArchivo(ArchivoSecretos()), malo);
  }
}

// Copies of the program started together on a new installation must agree on
// the keys, or one of them would write a database the other cannot open.
TEST(Secretos, CopiasSimultaneasObtienenLasMismasClaves) {
  constexpr int kCopias = 6;
  const std::vector<RespuestaCopia> respuestas = EnCopiasSimultaneas(kCopias, [] { return ObtenerClaveBaseDatos(); });
  ASSERT_EQ(respuestas.size(), static_cast<size_t>(kCopias));
  const std::string guardada = ObtenerClaveBaseDatos();
  for (const RespuestaCopia& r : respuestas) EXPECT_EQ(r.texto, guardada);
}

// ---------------------------------------------------------------- encryption

std::string Hex(const unsigned char* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

// The system's openssl tool run on the text with the key and initial vector
// of the pass phrase: SHA-256 of the phrase, and AES-256-ECB of 16 zero bytes.
std::string EncriptarConOpenSSL(const std::string& frase, const std::string& texto) {
  unsigned char clave[32], iv[16], ceros[16] = {};
  unsigned int n = 0;
  EVP_Digest(frase.data(), frase.size(), clave, &n, EVP_sha256(), nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int m = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, clave, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, iv, &m, ceros, 16);
  EVP_CIPHER_CTX_free(ctx);

  const std::string entrada = CarpetaDePrueba() + "/entrada.bin", salida = CarpetaDePrueba() + "/salida.txt";
  EscribirArchivo(entrada, texto);
  const std::string k = Hex(clave, 32), v = Hex(iv, 16);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fi = ::open(entrada.c_str(), O_RDONLY);
    const int fo = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::execlp("openssl", "openssl", "enc", "-aes-256-cfb8", "-base64", "-A", "-K", k.c_str(), "-iv", v.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "openssl enc falló";
  std::string r = LeerArchivo(salida);
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
  return r;
}

TEST(DatosHelpersEncriptar, IgualQueOpenSSLYVuelveAlTexto) {
  ColocarSecretos(R"({"ClaveConfiguracion": "Kest123456789"})");
  std::string binario;
  for (int i = 0; i < 256; ++i) binario += static_cast<char>(i);
  for (const std::string& texto : {std::string("a"), std::string("clave secreta 123"),
                                  std::string("contraseña ñandú €"), binario}) {
    SCOPED_TRACE(texto.size());
    const std::string cifrado = EncriptarTexto(texto);
    EXPECT_EQ(cifrado, EncriptarConOpenSSL("Kest123456789", texto));
    EXPECT_EQ(DesencriptarTexto(cifrado), texto);
  }
  EXPECT_EQ(EncriptarTexto(""), "");
  EXPECT_EQ(DesencriptarTexto(""), "");

  // Another installation's phrase gives another text.
  const std::string antes = EncriptarTexto("clave");
  ColocarSecretos(R"({"ClaveConfiguracion": "Otra987654321"})");
  EXPECT_NE(EncriptarTexto("clave"), antes);
}

TEST(DatosHelpersEncriptar, SinSecretosLosCreaYTextoInvalidoFalla) {
  const std::string cifrado = EncriptarTexto("recordada");
  EXPECT_TRUE(std::filesystem::exists(ArchivoSecretos()));
  EXPECT_EQ(DesencriptarTexto(cifrado), "recordada");
  for (const char* malo : {"no es base64!", "abc", "ab=c", "a b c d "}) {
    SCOPED_TRACE(malo);
    EXPECT_THROW(DesencriptarTexto(malo), Exception);
  }
}

// ---------------------------------------------------------------- bill counts

TEST(DatosHelpers, ConvertirTextoABilletes) {
  struct Caso {
    std::string texto;
    std::vector<std::pair<double, int32_t>> esperado;
  };
  const Caso casos[] = {
      {"10000:2;5000:1", {{100.0, 2}, {50.0, 1}}},
      {"10000=2,5000=1", {{100.0, 2}, {50.0, 1}}},
      {"1050:3", {{10.5, 3}}},
      {"25:0;-100:-1", {{0.25, 0}, {-1.0, -1}}},
      {"", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const TArrMonedasBilletes r = ConvertirTextoABilletes(c.texto);
    ASSERT_EQ(r.size(), c.esperado.size());
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].Valor, Currency::FromDouble(c.esperado[i].first));
      EXPECT_EQ(r[i].Cantidad, c.esperado[i].second);
    }
  }
  for (const char* malo : {"10000:x", "abc:1", "10.5:1", "10000", "10000:2;", "10000:2:3", " 100:1", "100:3000000000"}) {
    SCOPED_TRACE(malo);
    try {
      ConvertirTextoABilletes(malo);
      ADD_FAILURE() << "sin error";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find("válido"), std::string::npos) << e.Message();
    }
  }
  // A value in cents too large for an amount is refused, not made up.
  EXPECT_EQ(ConvertirTextoABilletes("92233720368547758:1")[0].Valor, Currency::FromRaw(9223372036854775800));
  EXPECT_THROW(ConvertirTextoABilletes("92233720368547759:1"), EConvertError);
}

// ---------------------------------------------------------------- tax ids

TEST(DatosHelpers, CUIT) {
  struct Caso {
    std::string texto, sinGuiones;
    std::optional<int64_t> numero;
    std::string formateado;
  };
  const Caso casos[] = {
      {"20111111112", "20111111112", 20111111112, "20-11111111-2"},
      {"20-11111111-2", "20111111112", 20111111112, "20-11111111-2"},
      {" 20 11111111 2 ", "20111111112", 20111111112, "20-11111111-2"},
      {"20- 111-11111 -2", "20111111112", 20111111112, "20-11111111-2"},
      {"2011", "2011", 2011, "20-11-"},
      {"201111111123456", "201111111123456", 201111111123456, "20-11111111-2"},
      {"20-1111111A-2", "201111111A2", std::nullopt, "20-1111111A-2"},
      {"", "", std::nullopt, "--"},
      {"+20111111112", "+20111111112", std::nullopt, "+2-01111111-1"},
      {"99999999999999999999", "99999999999999999999", std::nullopt, "99-99999999-9"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(QuitarGuionesYEspacios(c.texto), c.sinGuiones);
    EXPECT_EQ(CUITANumero(c.texto), c.numero);
    EXPECT_EQ(FormatearCUIT(c.texto), c.formateado);
  }

  LocalPOS.sCUIT = "30-71234567-1";
  EXPECT_EQ(ObtenerCUITEmpresaSinGuiones(), "30712345671");
  EXPECT_EQ(ObtenerCUITEmpresaNumero(), 30712345671);
  LocalPOS.sCUIT = "sin cuit";
  EXPECT_EQ(ObtenerCUITEmpresaNumero(), std::nullopt);
  LocalPOS.sCUIT.clear();
}

TEST(DatosHelpers, SepararRUCyDV) {
  struct Caso {
    std::string texto, ruc, dv;
  };
  const Caso casos[] = {
      {"8-NT-1-12345 DV 56", "8-nt-1-12345 ", " 56"},
      {"155596713-2-2015dv59", "155596713-2-2015", "59"},
      {"155596713-2-2015 dV 59", "155596713-2-2015 ", " 59"},
      {"155596713-2-2015 Dv59", "155596713-2-2015 ", "59"},
      {"8-123-456", "8-123-456", ""},
      {"PE-1-2", "pe-1-2", ""},
      {"1dv2dv3", "1", "2"},
      {"", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const TRUC_DV r = SepararRUCyDV(c.texto);
    EXPECT_EQ(r.RUC, c.ruc);
    EXPECT_EQ(r.DV, c.dv);
  }
}

// ---------------------------------------------------------------- CAEA

TEST(DatosHelpers, ObtenerTipoNotaDeCredito) {
  struct Caso {
    std::string empresa, cliente, factura, nota;
  };
  const Caso casos[] = {
      {"Responsable Inscripto", "Responsable Inscripto", "FCA", "NCA"},
      {"Responsable Inscripto", "Juridico", "FCA", "NCA"},
      {"Responsable Inscripto", "Monotributista", "FCA", "NCB"},
      {"Responsable Inscripto", "Consumidor Final", "FCB", "NCB"},
      {"Responsable Inscripto", "Natural", "FCB", "NCB"},
      {"Responsable Inscripto", "Exento", "FCB", "NCB"},
      {"Responsable Inscripto", "", "FCB", "NCB"},
      {"Responsable Inscripto", "responsable inscripto", "FCB", "NCB"},
      {"Juridico", "Juridico", "FCA", "NCA"},
      {"Juridico", "Monotributista", "FCA", "NCB"},
      {"Juridico", "Otra", "FCB", "NCB"},
      {"Monotributista", "Responsable Inscripto", "FCC", "NCC"},
      {"Monotributista", "", "FCC", "NCC"},
      {"Exento", "Juridico", "FCC", "NCC"},
      {"", "Responsable Inscripto", "FCC", "NCC"},
      {"RESPONSABLE INSCRIPTO", "Responsable Inscripto", "FCC", "NCC"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.empresa + " / " + c.cliente);
    LocalPOS.sCondicionIVA = c.empresa;
    EXPECT_EQ(ObtenerTipoNotaDeCredito(c.cliente, false), c.factura);
    EXPECT_EQ(ObtenerTipoNotaDeCredito(c.cliente, true), c.nota);
  }
  LocalPOS.sCondicionIVA.clear();
}

// Ids of Ventas selected by the condition, run on a real SQLite database.
std::vector<std::string> VentasSeleccionadas(sqlite3* db, const TCondicionSQL& c) {
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT id FROM Ventas WHERE " + c.sTexto + " ORDER BY id";
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  EXPECT_EQ(sqlite3_bind_parameter_count(st), static_cast<int>(c.Parametros.size()));
  for (size_t i = 0; i < c.Parametros.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), c.Parametros[i].c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> ids;
  while (sqlite3_step(st) == SQLITE_ROW) ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return ids;
}

TEST(DatosHelpers, CondicionCAEASinInformarAnteriores) {
  const std::string base =
      "rTotBruto>0.3 AND idPVCAEA <> 0 AND DeletedOn IS NULL AND fCAEAInformado IS NULL AND bAnulado <> 'T'"
      " AND fDocumento<(SELECT fDocumento from Ventas V2 where V2.id=?)"
      " AND idPVCAEA=(SELECT idPVCAEA from Ventas V2 where V2.id=?)";
  const TCondicionSQL todas = CondicionCAEASinInformarAnteriores("x'y", false);
  EXPECT_EQ(todas.sTexto, base);
  EXPECT_EQ(todas.Parametros, (std::vector<std::string>{"x'y", "x'y"}));
  const TCondicionSQL mismoPV = CondicionCAEASinInformarAnteriores("x'y", true);
  EXPECT_EQ(mismoPV.sTexto, base + " AND idPV=(SELECT idPV from Ventas V2 where V2.id=?)");
  EXPECT_EQ(mismoPV.Parametros, (std::vector<std::string>{"x'y", "x'y", "x'y"}));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE Ventas(id TEXT, rTotBruto REAL, idPVCAEA INTEGER, DeletedOn TEXT,"
                         " fCAEAInformado TEXT, bAnulado TEXT, fDocumento REAL, idPV INTEGER);"
                         "INSERT INTO Ventas VALUES"
                         " ('venta', 10, 7, NULL, NULL, 'F', 100, 2),"
                         " ('a', 10, 7, NULL, NULL, 'F', 50, 2),"         // earlier, unreported
                         " ('b', 10, 7, NULL, NULL, 'F', 60, 3),"         // same, other point of sale
                         " ('c', 10, 7, NULL, 'x', 'F', 50, 2),"          // reported
                         " ('d', 10, 7, NULL, NULL, 'T', 50, 2),"         // cancelled
                         " ('e', 10, 7, 'x', NULL, 'F', 50, 2),"          // deleted
                         " ('f', 0.3, 7, NULL, NULL, 'F', 50, 2),"        // total at most 0.3
                         " ('g', 10, 7, NULL, NULL, 'F', 150, 2),"        // later
                         " ('h', 10, 8, NULL, NULL, 'F', 50, 2),"         // other CAEA point of sale
                         " ('x'' OR ''1''=''1', 10, 7, NULL, NULL, 'F', 100, 2);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(VentasSeleccionadas(db, CondicionCAEASinInformarAnteriores("venta", false)),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(VentasSeleccionadas(db, CondicionCAEASinInformarAnteriores("venta", true)),
            (std::vector<std::string>{"a"}));
  EXPECT_TRUE(VentasSeleccionadas(db, CondicionCAEASinInformarAnteriores("a", false)).empty());
  // An id with quotes is a value, not SQL: it selects like the sale it names.
  EXPECT_EQ(VentasSeleccionadas(db, CondicionCAEASinInformarAnteriores("x' OR '1'='1", true)),
            (std::vector<std::string>{"a"}));
  EXPECT_TRUE(VentasSeleccionadas(db, CondicionCAEASinInformarAnteriores("no existe' OR '1'='1", false)).empty());
  sqlite3_close(db);
}

// ---------------------------------------------------------------- table buttons

// The stored form of an RGB colour: blue, green, red bytes from high to low.
uint32_t Guardado(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16); }

struct BotonDePrueba {
  std::vector<std::string> llamadas;
  void SetColorNormal(uint32_t c) { llamadas.push_back("normal " + std::to_string(c)); }
  void SetColorActivo(uint32_t c) { llamadas.push_back("activo " + std::to_string(c)); }
  void SetColorHover(uint32_t c) { llamadas.push_back("hover " + std::to_string(c)); }
  void SetOcupado(bool v) { llamadas.push_back(std::string("ocupado ") + (v ? "si" : "no")); }
  void SetSeleccionado(bool v) { llamadas.push_back(std::string("seleccionado ") + (v ? "si" : "no")); }
};

TEST(DatosHelpers, BotonesDeMesa) {
  struct Caso {
    bool totalCero, precuenta;
    uint32_t normal, activo, hover;  // RGB
  };
  const Caso casos[] = {
      {false, true, 0xFDDA4B, 0xE8BA02, 0xFEE47E},
      {true, true, 0xFDDA4B, 0xE8BA02, 0xFEE47E},
      {true, false, 0x7BC47B, 0x95FDC1, 0x00E600},
      {false, false, 0xEE5555, 0xFF0000, 0xEA2B2B},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.totalCero << c.precuenta);
    const TColoresBotonMesa esperado{Guardado(c.normal), Guardado(c.activo), Guardado(c.hover)};
    EXPECT_EQ(ColoresBotonMesa(c.totalCero, c.precuenta), esperado);
    BotonDePrueba b;
    PintarBotonMesa(c.totalCero, b, c.precuenta);
    EXPECT_THAT(b.llamadas, testing::ElementsAre("normal " + std::to_string(esperado.Normal),
                                                 "activo " + std::to_string(esperado.Activo),
                                                 "hover " + std::to_string(esperado.Hover)));
  }
  // The stored values as the colour table gives them.
  EXPECT_EQ(ColoresBotonMesa(false, true), (TColoresBotonMesa{4971261, 178920, 8316158}));
  EXPECT_EQ(ColoresBotonMesa(true, false), (TColoresBotonMesa{8111227, 12713365, 58880}));
  EXPECT_EQ(ColoresBotonMesa(false, false), (TColoresBotonMesa{5592558, 255, 2829290}));

  BotonDePrueba libre, ocupadaElegida;
  ConfigurarMesaButton(true, libre, false);
  ConfigurarMesaButton(false, ocupadaElegida, true);
  EXPECT_THAT(libre.llamadas, testing::ElementsAre("ocupado no", "seleccionado no"));
  EXPECT_THAT(ocupadaElegida.llamadas, testing::ElementsAre("ocupado si", "seleccionado si"));
}

}  // namespace
