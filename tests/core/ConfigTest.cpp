#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uJSONConfig.h"
#include "core/uValidaciones.h"
#include "platform/Logger.h"
#include "support/RegexPrueba.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using C = TCamposConfiguracion;

namespace {

template <class... F>
struct Visitante : F... {
  using F::operator()...;
};
template <class... F>
Visitante(F...) -> Visitante<F...>;

// Collects the lines of the debug channel.
class CanalCaptura : public TLogChannel {
 public:
  explicit CanalCaptura(std::vector<std::string>& lineas) : lineas_(lineas) {}
  void Deliver(const TLogMessage& msg) override { lineas_.push_back(msg.MsgText); }

 private:
  std::vector<std::string>& lineas_;
};

// Stand-in of the data layer's protection: Base64 of the bytes XOR 0x5A
// behind a two-byte mark; anything without the mark does not turn back.
std::string Proteger(const std::string& t) {
  QByteArray b("K1");
  for (char c : t) b.append(static_cast<char>(c ^ 0x5A));
  return b.toBase64().toStdString();
}
std::string Desproteger(const std::string& s) {
  QByteArray b = QByteArray::fromBase64(QByteArray::fromStdString(s));
  if (!b.startsWith("K1")) throw Exception("clave incorrecta");
  std::string t;
  for (int i = 2; i < b.size(); ++i) t += static_cast<char>(b[i] ^ 0x5A);
  return t;
}

// Whether a text has the shape of `forma`: "9" stands for a decimal digit,
// "F" for an upper-case hexadecimal digit, anything else for itself.
bool ConForma(const std::string& texto, const std::string& forma) {
  if (texto.size() != forma.size()) return false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    const bool digito = c >= '0' && c <= '9';
    if (forma[i] == '9' ? !digito : forma[i] == 'F' ? !(digito || (c >= 'A' && c <= 'F')) : c != forma[i])
      return false;
  }
  return true;
}

std::string Dir() { return ObtenerDirectorioApp(); }
std::string Cfg() { return Dir() + "config.json"; }
std::string Back(int i) { return Dir() + "config.back" + std::to_string(i); }

json LeerJson(const std::string& archivo) { return json::parse(LeerArchivo(archivo)); }

class ConfigBase : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    PerfilLite = "kestrovalite";
    KeyboardWidth = 650;
    KeyboardHeight = 250;
    EnlacesCore = {};
    EnlacesCore.ProtegerTexto = Proteger;
    EnlacesCore.DesprotegerTexto = Desproteger;
    Logger().ClearChannels();
    Logger().AddChannel(std::make_unique<CanalCaptura>(log_));
    fs::create_directories(Dir());
  }
  void TearDown() override {
    Logger().ClearChannels();
    EnlacesCore = {};
    CuentaActual = "";
    PerfilLite = "kestrovalite";
  }

  bool Registrado(const std::string& linea) const {
    for (const auto& l : log_)
      if (l == linea) return true;
    return false;
  }
  int Contar(const std::string& prefijo) const {
    int n = 0;
    for (const auto& l : log_) n += l.rfind(prefijo, 0) == 0;
    return n;
  }

  // A settings file whose profile holds these members (JSON object text).
  void Archivo(const std::string& perfil, const std::string& miembros) {
    EscribirArchivo(Cfg(), "{\"" + perfil + "\":" + miembros + "}");
  }
  static void Cargar() {
    TArchivoConfiguracion a;
    a.CargarConfig();
  }
  static bool Guardar() {
    TArchivoConfiguracion a;
    return a.GuardarConfig();
  }

  std::vector<std::string> log_;
};

using ConfigStore = ConfigBase;
using ConfigArchivo = ConfigBase;
using ConfigClaves = ConfigBase;

// ---------------------------------------------------------------------------
// The JSON store.

TEST_F(ConfigStore, GetValuePorTipo) {
  struct Caso {
    const char* documento;
    const char* ruta;
    std::string texto;  // GetValue with default "def"
    int32_t entero;     // GetValue with default 100
    double real;        // GetValue with default 7.5
  };
  const Caso casos[] = {
      {R"({"local":{"Zoom":"90"}})", "/local/Zoom", "90", 90, 90},
      {R"({"local":{"Zoom":90}})", "/local/Zoom", "90", 90, 90},
      {R"({"local":{"Zoom":"abc"}})", "/local/Zoom", "abc", 100, 7.5},
      {R"({"otro":{"Zoom":"90"}})", "/local/Zoom", "def", 100, 7.5},
      {R"({"local":{"Zoom":"90"}})", "/local/Zoom/", "90", 90, 90},     // one trailing "/" dropped
      {R"({"local":{"Zoom":"90"}})", "//local//Zoom", "90", 90, 90},    // empty segments skipped
      {R"({"local":{"Zoom":{"x":"1"}}})", "/local/Zoom", "def", 100, 7.5},  // a sub-key is no value
      {R"({"local":{"Zoom":"T"}})", "/local/Zoom", "T", 100, 7.5},
      {R"({"local":{"Zoom":"1.25"}})", "/local/Zoom", "1.25", 100, 1.25},
      {R"({"local":{"Zoom":"1,25"}})", "/local/Zoom", "1,25", 100, 7.5},
      {R"({"local":{"Zoom":"-12"}})", "/local/Zoom", "-12", -12, -12},
      {R"({"local":{"Zoom":"99999999999"}})", "/local/Zoom", "99999999999", 100, 99999999999.0},
      {R"({"local":{"Zoom":true}})", "/local/Zoom", "true", 100, 7.5},
      {R"({"local":{"Zoom":2.5}})", "/local/Zoom", "2.5", 3, 2.5},
      {R"({"local":{"Zoom":[1]}})", "/local/Zoom", "def", 100, 7.5},
      {R"({"local":"90"})", "/local/Zoom", "def", 100, 7.5},  // a value where an object is needed
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.documento) + " " + c.ruta);
    EscribirArchivo(Cfg(), c.documento);
    TJSONConfig cfg;
    cfg.SetFilename(Cfg());
    const std::string antes = cfg.Documento().dump();
    EXPECT_EQ(cfg.GetValue(c.ruta, std::string("def")), c.texto);
    EXPECT_EQ(cfg.GetValue(c.ruta, int32_t{100}), c.entero);
    EXPECT_DOUBLE_EQ(cfg.GetValue(c.ruta, 7.5), c.real);
    EXPECT_EQ(cfg.Documento().dump(), antes) << "reading must create nothing";
    EXPECT_FALSE(cfg.Modificado());
  }
}

TEST_F(ConfigStore, SetValueYDeleteValue) {
  struct Paso {
    enum { Set, Del } op;
    const char* ruta;
    const char* valor;
    const char* despues;
  };
  const Paso pasos[] = {
      {Paso::Set, "/a/b", "1", R"({"a":{"b":"1"}})"},
      {Paso::Set, "/x", "2", R"({"a":{"b":"1"},"x":"2"})"},
      {Paso::Set, "/a/c", "3", R"({"a":{"b":"1","c":"3"},"x":"2"})"},
      {Paso::Set, "/a/b", "4", R"({"a":{"b":"4","c":"3"},"x":"2"})"},  // keeps its place
      {Paso::Set, "/a/b/c", "5", R"({"a":{"c":"3","b":{"c":"5"}},"x":"2"})"},  // text b becomes an object at the end
      {Paso::Set, "/a", "6", R"({"x":"2","a":"6"})"},  // the whole object a replaced, at the end
      {Paso::Set, "/a/", "7", R"({"x":"2","a":"7"})"},
      {Paso::Del, "/", "", R"({"x":"2","a":"7"})"},
      {Paso::Del, "", "", R"({"x":"2","a":"7"})"},
      {Paso::Del, "/nada/x", "", R"({"x":"2","a":"7"})"},
      {Paso::Set, "/s/t/u", "8", R"({"x":"2","a":"7","s":{"t":{"u":"8"}}})"},
      {Paso::Del, "/s/", "", R"({"x":"2","a":"7"})"},  // a whole sub-key
      {Paso::Del, "/x", "", R"({"a":"7"})"},
  };
  TJSONConfig cfg;
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.ruta);
    cfg.DescartarCambios();
    if (p.op == Paso::Set)
      cfg.SetValue(p.ruta, p.valor);
    else
      cfg.DeleteValue(p.ruta);
    EXPECT_EQ(cfg.Documento().dump(), p.despues);
    EXPECT_TRUE(cfg.Modificado()) << "every write and every delete marks the document";
  }
}

TEST_F(ConfigStore, ClaveActualYSubclaves) {
  TJSONConfig cfg;
  cfg.OpenKey("/x", true);
  // The parent of the current key grows a lot; the key must still address /x.
  for (int i = 0; i < 50; ++i) cfg.SetValue("/m" + std::to_string(i), "v");
  cfg.SetValue("a/b", "1");
  EXPECT_EQ(cfg.GetValue("/x/a/b", std::string()), "1");
  EXPECT_EQ(cfg.GetValue("a/b", std::string()), "1");
  // Deleting the current key: relative reads find nothing, writes create it again.
  cfg.DeleteValue("/x");
  EXPECT_EQ(cfg.GetValue("a/b", std::string("def")), "def");
  cfg.SetValue("c", "2");
  EXPECT_EQ(cfg.GetValue("/x/c", std::string()), "2");

  cfg.OpenKey("", false);
  EXPECT_EQ(cfg.GetValue("x/c", std::string()), "2");

  cfg.OpenKey("/x", false);
  try {
    cfg.OpenKey("/nope/", false);
    ADD_FAILURE() << "no exception";
  } catch (const EJSONConfigError& e) {
    EXPECT_STREQ(e.what(), "Could not open key \"/nope/\".");
  }
  EXPECT_EQ(cfg.GetValue("m0", std::string()), "v") << "the root is the current key after the failure";

  cfg.SetValue("/x/sub/k", "1");
  cfg.SetValue("/y/k", "1");
  std::vector<std::string> lista{"previo"};
  cfg.EnumSubKeys("", lista);
  EXPECT_EQ(lista, (std::vector<std::string>{"previo", "x", "y"}));
  lista.clear();
  cfg.EnumSubKeys("/x", lista);
  EXPECT_EQ(lista, (std::vector<std::string>{"sub"}));
  cfg.EnumSubKeys("/nope", lista);
  EXPECT_EQ(lista.size(), 1u);
}

TEST_F(ConfigStore, FlushYCarga) {
  const std::string f = Dir() + "a.json";
  {
    TJSONConfig cfg;
    cfg.SetFilename(f);
    cfg.Flush();  // nothing to write
    EXPECT_FALSE(fs::exists(f));
    cfg.SetValue("/p/k", "uno");
    cfg.Flush();
    EXPECT_EQ(LeerArchivo(f), R"({"p":{"k":"uno"}})");
    EXPECT_FALSE(fs::exists(f + ".bak"));
    EXPECT_FALSE(fs::exists(f + ".tmp"));
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    cfg.SetValue("/p/k", "dos");
    cfg.Flush();
    EXPECT_EQ(LeerArchivo(f), R"({"p":{"k":"dos"}})");
    EXPECT_EQ(LeerArchivo(f + ".bak"), R"({"p":{"k":"uno"}})");
    cfg.SetValue("/p/k", "tres");
  }  // the destructor writes what was left unsaved
  EXPECT_EQ(LeerArchivo(f), R"({"p":{"k":"tres"}})");

  // Comments, a byte-order mark, and a repeated member (the first wins).
  const std::string g = Dir() + "b.json";
  EscribirArchivo(g, "\xEF\xBB\xBF// cabecera\n{\"p\": /* x */ {\"k\":\"1\",\"k\":\"2\"}}");
  TJSONConfig cfg;
  cfg.SetFilename(g);
  EXPECT_EQ(cfg.GetValue("/p/k", std::string()), "1");

  // Not an object: the load fails and the document in use stays.
  const std::string h = Dir() + "c.json";
  EscribirArchivo(h, "[1,2]");
  try {
    cfg.SetFilename(h);
    ADD_FAILURE() << "no exception";
  } catch (const EJSONConfigError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Error loading JSON file \"" + h + "\": \"" + h + "\" is not a valid JSON configuration file.");
  }
  EXPECT_EQ(cfg.Filename(), g);
  EXPECT_EQ(cfg.GetValue("/p/k", std::string()), "1");
  EscribirArchivo(h, "{\"p\":");
  EXPECT_THROW(cfg.SetFilename(h), EJSONConfigError);
  EXPECT_EQ(cfg.GetValue("/p/k", std::string()), "1");

  // The same name again does nothing; a missing file empties the document.
  EscribirArchivo(g, R"({"p":{"k":"otro"}})");
  cfg.SetFilename(g);
  EXPECT_EQ(cfg.GetValue("/p/k", std::string()), "1");
  cfg.SetFilename(Dir() + "no-existe.json");
  EXPECT_EQ(cfg.Documento().dump(), "{}");
}

// ---------------------------------------------------------------------------
// The settings file: load, save, copies.

TEST_F(ConfigArchivo, PrimerInicioPreguntaYCreaElArchivo) {
  std::vector<std::pair<std::string, std::string>> preguntas;
  EnlacesCore.PreguntarSiNo = [&](const std::string& m, const std::string& t) {
    preguntas.emplace_back(m, t);
    return true;
  };
  Cargar();
  ASSERT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(preguntas[0].second, "Error");
  EXPECT_EQ(preguntas[0].first,
            "No se pueden cargar las preferencias.\n¿Creamos un archivo nuevo con preferencias predeterminadas? "
            "Configurar el punto de venta en Opciones->Preferencias.");
  EXPECT_TRUE(Registrado("Unable to restore from any backup"));

  const json j = LeerJson(Cfg());
  ASSERT_EQ(j.size(), 1u);
  EXPECT_TRUE(ConForma(j["local"]["appID"].get<std::string>(), std::string(32, 'F')));
  EXPECT_EQ(j["local"]["PermitirCobrarTicket"], "T");
  EXPECT_EQ(j["local"]["PermitirCerrarMesa"], "T");
  EXPECT_EQ(j["local"].size(), 3u);
  EXPECT_EQ(LeerArchivo(Dir() + "config_backup.json"), LeerArchivo(Cfg()));
  EXPECT_EQ(LocalPOS.appID, j["local"]["appID"]);
  EXPECT_EQ(LocalPOS.Color, "Purpura Real");
}

TEST_F(ConfigArchivo, SinRespuestaNoCreaNada) {
  // No dialog set: the answer is No, asked twice, and nothing is raised.
  LocalPOS.Zoom = 77;
  EXPECT_NO_THROW(Cargar());
  EXPECT_FALSE(fs::exists(Cfg()));
  EXPECT_EQ(LocalPOS.Zoom, 77);
  EXPECT_TRUE(Registrado("Critical error in CargarConfig: No se pudo cargar ni restaurar la configuración"));

  std::vector<std::string> mensajes;
  EnlacesCore.PreguntarSiNo = [&](const std::string& m, const std::string&) {
    mensajes.push_back(m);
    return mensajes.size() == 2;  // No, then Yes to the second question
  };
  Cargar();
  ASSERT_EQ(mensajes.size(), 2u);
  EXPECT_EQ(mensajes[1].rfind("No se pueden cargar las preferencias: No se pudo cargar ni restaurar la configuración\n", 0),
            0u);
  EXPECT_TRUE(EsJSONValido(Cfg()));
}

TEST_F(ConfigArchivo, RestauraDesdeLasCopias) {
  LocalPOS.Encabezado1 = "bueno";
  ASSERT_TRUE(Guardar());
  Cargar();  // makes config_backup.json
  const std::string bueno = LeerArchivo(Cfg());
  ASSERT_EQ(LeerArchivo(Dir() + "config_backup.json"), bueno);

  // Half a file: the simple copy takes its place, no question asked.
  EnlacesCore.PreguntarSiNo = [](const std::string&, const std::string&) -> bool {
    ADD_FAILURE() << "no question expected";
    return false;
  };
  EscribirArchivo(Cfg(), bueno.substr(0, bueno.size() / 2));
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_TRUE(Registrado("Configuration restored from simple backup"));
  EXPECT_EQ(LocalPOS.Encabezado1, "bueno");
  EXPECT_EQ(LeerArchivo(Cfg()), bueno);

  // Simple copy damaged too and back1 missing: back2 is used.
  LocalPOS.Encabezado1 = "segundo";
  ASSERT_TRUE(Guardar());  // back1 = "segundo", back2 = "bueno"
  fs::remove(Back(1));
  EscribirArchivo(Dir() + "config_backup.json", "{");
  EscribirArchivo(Cfg(), "");
  log_.clear();
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_TRUE(Registrado("Configuration restored from backup #2"));
  EXPECT_EQ(LocalPOS.Encabezado1, "bueno");
}

// Each numbered copy is tried in turn: with config.json and the simple copy
// unusable and every newer copy missing or damaged, the load takes copy i.
TEST_F(ConfigArchivo, RestauraDeLaPrimeraCopiaNumeradaQueSirve) {
  for (int i = 1; i <= 6; ++i) {
    LocalPOS.Encabezado1 = "guardado " + std::to_string(i);
    ASSERT_TRUE(Guardar());
  }
  std::vector<std::string> copias;  // copias[i] holds config.back<i>, "guardado <7 - i>"
  copias.emplace_back();
  for (int i = 1; i <= 5; ++i) copias.push_back(LeerArchivo(Back(i)));
  EnlacesCore.PreguntarSiNo = [](const std::string&, const std::string&) -> bool {
    ADD_FAILURE() << "no question expected";
    return false;
  };

  const struct {
    int copia;               // the copy expected to be used
    bool faltanLasNuevas;    // newer copies missing (else damaged)
    const char* principal;   // what stands in config.json
  } casos[] = {
      {1, false, ""}, {2, true, "{"}, {2, false, ""}, {3, true, "[]"}, {3, false, "{"},
      {4, true, ""},  {4, false, "no es json"}, {5, true, "{"}, {5, false, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("back" + std::to_string(c.copia) + (c.faltanLasNuevas ? " sin las nuevas" : " con las nuevas dañadas"));
    for (int i = 1; i <= 5; ++i) {
      if (i < c.copia && c.faltanLasNuevas)
        fs::remove(Back(i));
      else
        EscribirArchivo(Back(i), i < c.copia ? copias[i].substr(0, copias[i].size() / 2) : copias[i]);
    }
    EscribirArchivo(Dir() + "config_backup.json", "{\"local\":");
    EscribirArchivo(Cfg(), c.principal);
    log_.clear();
    LocalPOS = TrecPOS{};
    Cargar();
    EXPECT_TRUE(Registrado("Configuration restored from backup #" + std::to_string(c.copia)));
    EXPECT_EQ(Contar("Configuration restored from "), 1);
    EXPECT_EQ(LocalPOS.Encabezado1, "guardado " + std::to_string(7 - c.copia));
    EXPECT_EQ(LeerArchivo(Cfg()), copias[c.copia]);
    EXPECT_EQ(LeerArchivo(Dir() + "config_backup.json"), copias[c.copia]);
  }
}

TEST_F(ConfigArchivo, SeisGuardadosRotanLasCopias) {
  for (int i = 1; i <= 6; ++i) {
    LocalPOS.Encabezado1 = "guardado " + std::to_string(i);
    ASSERT_TRUE(Guardar());
  }
  EXPECT_EQ(LeerArchivo(Cfg()), LeerArchivo(Back(1)));
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(LeerJson(Back(i))["local"]["Encabezado1"], "guardado " + std::to_string(7 - i)) << i;
  EXPECT_FALSE(fs::exists(Dir() + "config.back6"));
  // Nothing else is left behind, and nothing is readable by others.
  std::set<std::string> archivos;
  for (const auto& e : fs::directory_iterator(Dir())) {
    archivos.insert(e.path().filename().string());
    EXPECT_EQ(e.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << e.path();
  }
  EXPECT_EQ(archivos, (std::set<std::string>{"config.json", "config.back1", "config.back2", "config.back3",
                                             "config.back4", "config.back5"}));
  // Each copy is a file of its own, not a second name of another one.
  struct stat a {}, b {};
  ASSERT_EQ(::stat(Back(1).c_str(), &a), 0);
  ASSERT_EQ(::stat(Back(2).c_str(), &b), 0);
  EXPECT_NE(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_nlink, 1u);
}

TEST_F(ConfigArchivo, PerfilesYClavesAjenas) {
  // A save with no previous file still writes every key.
  CuentaActual = "local";
  ASSERT_TRUE(Guardar());
  json j = LeerJson(Cfg());
  EXPECT_EQ(j.size(), 1u) << "the profile local is written once";
  EXPECT_GT(j["local"].size(), 200u);

  // Keys that only others write and profiles of other accounts survive.
  j["local"]["KeyboardWidth"] = "800";
  j["otra"] = {{"Zoom", "130"}};
  EscribirArchivo(Cfg(), j.dump());
  CuentaActual = "Acme";
  LocalPOS.Zoom = 120;
  ASSERT_TRUE(Guardar());
  j = LeerJson(Cfg());
  EXPECT_EQ(j["acme"]["Zoom"], "120");
  EXPECT_EQ(j["local"]["Zoom"], "120");
  EXPECT_EQ(j["acme"].size(), j["local"].size() - 1) << "every key mirrored; KeyboardWidth only under local";
  EXPECT_EQ(j["local"]["KeyboardWidth"], "800");
  EXPECT_EQ(j["otra"]["Zoom"], "130");

  // Loading follows the account; the compact controls follow it too.
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_EQ(LocalPOS.Zoom, 120);
  EXPECT_EQ(PerfilLite.Get(), "Acme");
}

TEST_F(ConfigArchivo, CargarIntentoFallaTresVecesSinLanzar) {
  EscribirArchivo(Cfg(), "no es json");
  TArchivoConfiguracion a;
  EXPECT_FALSE(a.CargarIntento(Cfg()));
  EXPECT_EQ(Contar("Error loading config (attempt "), 3);
  EXPECT_EQ(log_.front().rfind("Error loading config (attempt 1): Error loading JSON file \"" + Cfg() + "\": ", 0), 0u);
  EXPECT_FALSE(a.Config);
}

TEST_F(ConfigArchivo, GuardadoQueFallaVuelveAlArchivoAnterior) {
  LocalPOS.Encabezado1 = "anterior";
  LocalPOS.PasswordPedidosYA = "secreto";
  ASSERT_TRUE(Guardar());
  const std::string anterior = LeerArchivo(Cfg());

  // Protection fails in every attempt: after the third, the pre-save copy
  // comes back and is loaded; the half-built document is written nowhere.
  EnlacesCore.ProtegerTexto = [](const std::string&) -> std::string { throw Exception("sin clave"); };
  LocalPOS.Encabezado1 = "nuevo";
  EXPECT_TRUE(Guardar());
  EXPECT_EQ(Contar("Error saving config (attempt "), 3);
  EXPECT_TRUE(Registrado("Restored from temporary backup"));
  EXPECT_TRUE(Registrado("Successfully loaded restored configuration"));
  EXPECT_EQ(LeerArchivo(Cfg()), anterior);
  EXPECT_EQ(LocalPOS.Encabezado1, "anterior");
  EXPECT_FALSE(fs::exists(Dir() + "config.backup.json"));
  EXPECT_FALSE(fs::exists(Dir() + "config.temp.json"));
}

TEST_F(ConfigArchivo, AnchoDelPanelSegunLaPantalla) {
  const std::pair<int32_t, int32_t> casos[] = {{-1, 630}, {800, 630}, {900, 630}, {1920, 1344}, {1366, 956}};
  for (auto [pantalla, panel] : casos) {
    EnlacesCore.AnchoPantalla = [p = pantalla] { return p; };
    Archivo("local", "{}");
    Cargar();
    EXPECT_EQ(LocalPOS.LeftPanel, panel) << pantalla;
  }
  EnlacesCore.AnchoPantalla = nullptr;
  Cargar();
  EXPECT_EQ(LocalPOS.LeftPanel, 630);
}

// ---------------------------------------------------------------------------
// The keys.

TEST_F(ConfigClaves, LecturaConDefectosYMigraciones) {
  struct Caso {
    const char* miembros;  // the profile "local"
    std::function<std::string()> campo;
    std::string esperado;
  };
  auto s = [](auto v) { return std::to_string(v); };
  const Caso casos[] = {
      {R"({"PermitirCobrarTicket":"t"})", [&] { return s(LocalPOS.PermitirCobrarTicket); }, "0"},
      {R"({"PermitirCobrarTicket":"T"})", [&] { return s(LocalPOS.PermitirCobrarTicket); }, "1"},
      {R"({})", [&] { return s(LocalPOS.PermitirCobrarTicket); }, "1"},
      {R"({"UsarBalanza":"TRUE"})", [&] { return s(LocalPOS.UsarBalanza); }, "0"},
      {R"({"ProtocoloImpresora":"HASAR 2DA GEN"})", [&] { return LocalPOS.ProtocoloImpresora; }, "HASAR 2DA GEN HTTP"},
      {R"({"ProtocoloImpresora":"EPSON 2DA GEN LAN"})", [&] { return LocalPOS.ProtocoloImpresora; }, "EPSON 2DA GEN HTTP"},
      {R"({"ProtocoloImpresora":"EPSON"})", [&] { return LocalPOS.ProtocoloImpresora; }, "EPSON SERIAL"},
      {R"({"ProtocoloImpresora":"epson"})", [&] { return LocalPOS.ProtocoloImpresora; }, "epson"},
      {R"({"CantidadDeVentasSinPermisos":"25"})", [&] { return s(LocalPOS.CantidadDeVentasSinPermisos); }, "10"},
      {R"({"CantidadDeVentasSinPermisos":"0"})", [&] { return s(LocalPOS.CantidadDeVentasSinPermisos); }, "1"},
      {R"({"CantidadDeVentasSinPermisos":"4"})", [&] { return s(LocalPOS.CantidadDeVentasSinPermisos); }, "4"},
      {R"({})", [&] { return s(LocalPOS.CantidadDeVentasSinPermisos); }, "10"},
      {R"({"CashlogyIP":""})", [&] { return LocalPOS.CashlogyIP; }, "127.0.0.1"},
      {R"({"Zoom":"abc"})", [&] { return s(LocalPOS.Zoom); }, "100"},
      {R"({"CantidadDeCopias":"2"})", [&] { return s(LocalPOS.CantidadDeCopias); }, "2"},
      {R"({"PanelButtonSize":"1.25"})", [&] { return s(LocalPOS.PanelButtonSize); }, s(1.25)},
      {R"({"PapelImpresoraPOS":"1","Impresora":"x"})", [&] { return s(LocalPOS.AnchoLineaImpresora); }, "32"},
      {R"({"Impresora":"x"})", [&] { return s(LocalPOS.AnchoLineaImpresora); }, "42"},
      {R"({"fullscreen":""})", [&] { return s(LocalPOS.fullscreen); }, "0"},
      {R"({"Impresoras":"a\nb\r\nc\n"})", [&] { return LocalPOS.Impresoras.size() == 3 ? LocalPOS.Impresoras[2] : "?"; }, "c"},
      {R"({"KeyboardWidth":"800"})", [&] { return s(KeyboardWidth.Get()); }, "800"},
      {R"({})", [&] { return s(KeyboardHeight.Get()); }, "250"},
      {R"({"LeftPanel":"700"})", [&] { return s(LocalPOS.LeftPanel); }, "700"},
      {R"({"MostrarBarraDeMesas":"F"})", [&] { return s(LocalPOS.PreguntarVinculacionTavolin); }, "1"},
      {R"({"ChangeLog":"0.0.9.1"})", [&] { return LocalPOS.ChangeLog + " " + LocalPOS.VersionPrograma; },
       "0.0.9.1 " + std::string(kVersionPrograma)},
      {R"({})", [&] { return LocalPOS.CliSiTefServer.substr(LocalPOS.CliSiTefServer.size() - 4); }, ":443"},
      // The server in use defaults to the first production server.
      {R"({})", [&] { return LocalPOS.CliSiTefServer == LocalPOS.CliSiTefServidorProduccion1 ? "=" : "≠"; }, "="},
      {R"({"CliSiTefServidorProduccion1":"sitef.prueba:443"})", [&] { return LocalPOS.CliSiTefServidorProduccion1; },
       "sitef.prueba:443"},
      {R"({})", [&] { return LocalPOS.CloverRemoteAppId; }, "K3RWQ2ZTB8HMV"},
      {R"({})", [&] { return LocalPOS.HoraBackup + " " + s(LocalPOS.CantidadDeBackup) + " " + LocalPOS.ClisiTefidMuxi; },
       "02:00 9999 00000001"},
      {R"({})", [&] { return LocalPOS.HostProxyImagenes; }, "images1-focus-opensocial.googleusercontent.com"},
      {R"({"HostProxyImagenes":"127.0.0.1:8080"})", [&] { return LocalPOS.HostProxyImagenes; }, "127.0.0.1:8080"},
      {R"({"HostProxyImagenes":""})", [&] { return LocalPOS.HostProxyImagenes; }, ""},
      {R"({})", [&] { return LocalPOS.VectorAESPaginaMesas; }, "KestrovaPagoWeb1"},
      {R"({"VectorAESPaginaMesas":"0123456789abcdef"})", [&] { return LocalPOS.VectorAESPaginaMesas; },
       "0123456789abcdef"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.miembros);
    LocalPOS = TrecPOS{};
    Archivo("local", c.miembros);
    Cargar();
    EXPECT_EQ(c.campo(), c.esperado);
  }

  // A later save stores the new name of the printer kind.
  Archivo("local", R"({"ProtocoloImpresora":"HASAR 2DA GEN"})");
  Cargar();
  ASSERT_TRUE(Guardar());
  EXPECT_EQ(LeerJson(Cfg())["local"]["ProtocoloImpresora"], "HASAR 2DA GEN HTTP");
}

// The decimals of the scale barcode's amount come from the file; a value
// outside 0 to 12 (the digits before the check digit) is replaced by the
// default where it is read, and the barcode decodes with it.
TEST_F(ConfigClaves, DecimalesDeBalanzaAcotados) {
  const struct {
    const char* valor;
    int32_t decimales;
    double importe;  // of "2001234015004" with layout 1, amount
  } casos[] = {
      {"-2147483648", 2, 15.00}, {"-2147483647", 2, 15.00}, {"2147483647", 2, 15.00}, {"-1", 2, 15.00},
      {"13", 2, 15.00},          {"0", 0, 1500},            {"1", 1, 150.0},        {"3", 3, 1.500},
      {"4", 4, 0.15},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    LocalPOS = TrecPOS{};
    Archivo("local", std::string(R"({"CodeBarDecimales":")") + c.valor + "\"}");
    Cargar();
    EXPECT_EQ(LocalPOS.CodeBarDecimales, c.decimales);
    std::string producto;
    Currency cantidad, importe;
    DecodificarCodigoBalanza("2001234015004", producto, cantidad, importe);
    EXPECT_EQ(producto, "01234");
    EXPECT_EQ(importe, Currency::FromDouble(c.importe));
  }
  EXPECT_TRUE(Registrado("CargarConfig: CodeBarDecimales fuera de rango (-2147483648), se usa 2"));
}

// The button scale becomes pixel sizes (92 pixels times it for a tile): a
// stored value that would make a size beyond any screen, a negative one or
// one that is not a number gives the default, with a log line.
TEST_F(ConfigClaves, EscalaDeBotonesAcotada) {
  const std::pair<const char*, double> casos[] = {
      {"3e7", 1}, {"1e300", 1}, {"-1", 1}, {"1.25", 1.25}, {"0", 0}, {"182361", 182361},
  };
  for (const auto& [valor, escala] : casos) {
    SCOPED_TRACE(valor);
    LocalPOS = TrecPOS{};
    Archivo("local", std::string(R"({"PanelButtonSize":")") + valor + "\"}");
    Cargar();
    EXPECT_DOUBLE_EQ(LocalPOS.PanelButtonSize, escala);
  }
  EXPECT_TRUE(Registrado("CargarConfig: PanelButtonSize fuera de rango (3e+07), se usa 1"));
  EXPECT_TRUE(Registrado("CargarConfig: PanelButtonSize fuera de rango (-1), se usa 1"));
}

TEST_F(ConfigClaves, PerfilDeOtraCuentaConDefectos) {
  Archivo("acme", R"({"Zoom":"120","UsarSonidos":"F"})");
  CuentaActual = "acme";
  Cargar();
  EXPECT_EQ(LocalPOS.Zoom, 120);
  EXPECT_FALSE(LocalPOS.UsarSonidos);
  EXPECT_EQ(LocalPOS.Color, "Purpura Real");
  EXPECT_EQ(LocalPOS.Apariencia, "Claro");
  EXPECT_EQ(LocalPOS.NormalWidth, 1024);
  EXPECT_EQ(LocalPOS.RestoredHeight, 736);
  EXPECT_EQ(LocalPOS.CantidadFavoritos, 50);
  EXPECT_TRUE(LocalPOS.MostrarOnboardingMain);
  EXPECT_TRUE(LocalPOS.CloverUseSandbox);
  EXPECT_EQ(LocalPOS.VelocidadSerial, "9600");
  EXPECT_EQ(LocalPOS.VelocidadSerialAlternativa, 9600);
  EXPECT_DOUBLE_EQ(LocalPOS.PanelButtonSize, 1.0);
}

TEST_F(ConfigClaves, EscrituraDeNumeros) {
  const std::pair<double, const char*> reales[] = {
      {1, "1"}, {0.5, "0.5"}, {1.25, "1.25"}, {-2.5, "-2.5"}, {0.1234567894, "0.123456789"},
      {0.1234567896, "0.12345679"}, {1e-10, "0"}, {-1e-10, "0"}, {1234567, "1234567"}};
  for (auto [v, texto] : reales) EXPECT_EQ(FormatearReal9(v), texto) << v;

  LocalPOS.CantidadDeCopias = 2;
  LocalPOS.PanelButtonSize = 1.25;
  LocalPOS.CamaraPuerto = -8080;
  ASSERT_TRUE(Guardar());
  const json j = LeerJson(Cfg())["local"];
  EXPECT_EQ(j["CantidadDeCopias"], "2");
  EXPECT_EQ(j["PanelButtonSize"], "1.25");
  EXPECT_EQ(j["CamaraPuerto"], "-8080");
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_EQ(LocalPOS.CantidadDeCopias, 2);
  EXPECT_DOUBLE_EQ(LocalPOS.PanelButtonSize, 1.25);
  EXPECT_EQ(LocalPOS.CamaraPuerto, -8080);
}

// Every key of the catalogue that is read and written comes back as it went.
TEST_F(ConfigClaves, IdaYVueltaDeTodoElCatalogo) {
  int i = 0;
  for (const TClaveConfiguracion& k : CatalogoConfiguracion()) {
    ++i;
    std::visit(Visitante{
                   [&](bool C::*f) { LocalPOS.*f = std::string(k.Defecto) != "T"; },
                   [&](int32_t C::*f) { LocalPOS.*f = 2 + i % 7; },
                   [&](double C::*f) { LocalPOS.*f = 2.75; },
                   [&](std::string C::*f) { LocalPOS.*f = std::string("valor de ") + k.Nombre + " ñ"; },
                   [&](std::vector<std::string> C::*f) { LocalPOS.*f = {"uno", k.Nombre}; },
               },
               k.Campo);
  }
  const TrecPOS escrito = LocalPOS;
  ASSERT_TRUE(Guardar());
  const std::string texto = LeerArchivo(Cfg());
  for (const TClaveConfiguracion& k : CatalogoConfiguracion()) {
    if (k.Protegida) {
      EXPECT_EQ(texto.find("\"valor de " + std::string(k.Nombre) + " ñ\""), std::string::npos) << k.Nombre;
    }
  }

  LocalPOS = TrecPOS{};
  Cargar();
  for (const TClaveConfiguracion& k : CatalogoConfiguracion()) {
    if (k.Uso != TClaveConfiguracion::kAmbos) continue;
    SCOPED_TRACE(k.Nombre);
    std::visit([&](auto f) { EXPECT_EQ(LocalPOS.*f, escrito.*f); }, k.Campo);
  }
}

TEST_F(ConfigClaves, ClavesProtegidas) {
  // The remembered password: empty unless asked to remember it, never plain.
  LocalPOS.lastpass = "clave-1";
  LocalPOS.RecordarContrasena = false;
  ASSERT_TRUE(Guardar());
  EXPECT_EQ(LeerJson(Cfg())["local"]["lastpass"], "");
  LocalPOS.RecordarContrasena = true;
  ASSERT_TRUE(Guardar());
  const std::string guardada = LeerJson(Cfg())["local"]["lastpass"];
  EXPECT_FALSE(guardada.empty());
  EXPECT_EQ(LeerArchivo(Cfg()).find("clave-1"), std::string::npos);
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_EQ(LocalPOS.ContrasenaGuardada, guardada) << "kept protected for the login form";
  LocalPOS.ContrasenaGuardada = "otra";
  Cargar();
  EXPECT_EQ(LocalPOS.ContrasenaGuardada, "otra") << "an existing value stays";

  // What a file may hold: our marked values, values protected the older way
  // without a check, and plain values of files from before the protection,
  // which are used as they are whatever they look like.
  struct Caso {
    std::string guardado;
    std::string leido;
  };
  const std::string bueno = Proteger("tok-1234567890");
  const std::string marca = kMarcaTextoProtegido;
  const Caso casos[] = {
      {bueno, "tok-1234567890"},                // the older protected form
      {"mi clave vieja!", "mi clave vieja!"},  // a plain value of an older file
      {"QUJDRA==", "QUJDRA=="},                // looks like Base64, does not turn back
      {"1234", "1234"},
      {"abcd1234", "abcd1234"},
      {"admin123", "admin123"},
      {"9999", "9999"},
      {"hola", "hola"},
      {"5d41402abc4b2a76b9719d911017c592", "5d41402abc4b2a76b9719d911017c592"},
      {Proteger("tok"), Proteger("tok")},  // too short to tell from a plain value
      // Marked but not ours to read (another key, damaged): empty, never plain.
      {marca + Proteger("0123456789abcdeftok-123"), ""},
      {marca + "QUJDRA==", ""},
      {marca, ""},
      {"", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardado);
    log_.clear();
    Archivo("local", json{{"AFIPTOKEN", c.guardado}}.dump());
    Cargar();
    EXPECT_EQ(LocalPOS.AFIPTOKEN, c.leido);
    EXPECT_EQ(Registrado("Valor protegido de la configuracion que no se puede leer (otra clave o dañado), se toma "
                         "vacio: AFIPTOKEN"),
              c.guardado.starts_with(marca));
  }

  // Every value saved is marked, and what a save wrote reads back.
  for (const std::string valor : {"9999", "QUJDRA==", "tok-123", bueno.c_str()}) {
    SCOPED_TRACE(valor);
    LocalPOS = TrecPOS{};
    LocalPOS.AFIPTOKEN = valor;
    ASSERT_TRUE(Guardar());
    EXPECT_TRUE(LeerJson(Cfg())["local"]["AFIPTOKEN"].get<std::string>().starts_with(marca));
    LocalPOS = TrecPOS{};
    Cargar();
    EXPECT_EQ(LocalPOS.AFIPTOKEN, valor);
  }

  // Without the protection routines: written empty, read empty.
  EnlacesCore.ProtegerTexto = nullptr;
  EnlacesCore.DesprotegerTexto = nullptr;
  LocalPOS.AFIPTOKEN = "tok-123";
  ASSERT_TRUE(Guardar());
  EXPECT_EQ(LeerJson(Cfg())["local"]["AFIPTOKEN"], "");
  EXPECT_EQ(LeerJson(Cfg())["local"]["lastpass"], "");
  Archivo("local", json{{"AFIPTOKEN", bueno}}.dump());
  Cargar();
  EXPECT_EQ(LocalPOS.AFIPTOKEN, "");
}

TEST_F(ConfigClaves, ReglasDeLecturaYEscrituraEspeciales) {
  // An installed ticket printer is taken when none is configured; the stored
  // paper then sets the line width.
  EnlacesCore.BuscarImpresoraTicket = [] { return std::string("POS-80"); };
  Archivo("local", R"({"Impresora":"  ","PapelImpresoraPOS":"1"})");
  Cargar();
  EXPECT_EQ(LocalPOS.Impresora, "POS-80");
  EXPECT_TRUE(LocalPOS.UsarImpresoraPOS);
  EXPECT_EQ(LocalPOS.TipoImpresion, 1);
  EXPECT_EQ(LocalPOS.PapelImpresoraPOS, 1);
  EXPECT_EQ(LocalPOS.AnchoLineaImpresora, 32);
  EXPECT_EQ(LocalPOS.ImpresoraPOSComanda, "POS-80");
  EnlacesCore.BuscarImpresoraTicket = nullptr;

  // lastuser and SincronizarTodo keep what the running program holds.
  Archivo("local", R"({"lastuser":"ana@acme","SincronizarTodo":"F"})");
  LocalPOS.lastuser = "beto@acme";
  LocalPOS.SincronizarTodo = true;
  Cargar();
  EXPECT_EQ(LocalPOS.lastuser, "beto@acme");
  EXPECT_TRUE(LocalPOS.SincronizarTodo);
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_EQ(LocalPOS.lastuser, "ana@acme");

  // appID: a new one at every load until a save stores it.
  Archivo("local", "{}");
  Cargar();
  const std::string id1 = LocalPOS.appID;
  Cargar();
  EXPECT_NE(LocalPOS.appID, id1);
  ASSERT_TRUE(Guardar());
  const std::string id2 = LocalPOS.appID;
  Cargar();
  EXPECT_EQ(LocalPOS.appID, id2);

  // Toggles never touched are written empty; the window bounds only while
  // the main window exists.
  Archivo("local", R"({"NormalLeft":"55","fullscreen":"T"})");
  Cargar();
  LocalPOS.offlineTexto = "T";
  LocalPOS.LeftPanelTexto = "640";
  LocalPOS.VersionPrograma = "9.9.9.9";
  ASSERT_TRUE(Guardar());
  json j = LeerJson(Cfg())["local"];
  EXPECT_EQ(j["fullscreen"], "");
  EXPECT_EQ(j["offline"], "T");
  EXPECT_EQ(j["LeftPanel"], "640");
  EXPECT_EQ(j["NormalLeft"], "55");
  EXPECT_EQ(j["ChangeLog"], "9.9.9.9");
  EXPECT_EQ(j["PreguntarVinculacionTavolin"], "T");
  EXPECT_TRUE(ConForma(j["lasttime"].get<std::string>(), "9999-99-99T99:99:99.999Z"));
  EXPECT_FALSE(j.contains("KeyboardWidth"));
  EXPECT_FALSE(j.contains("UsarSales"));

  EnlacesCore.GeometriaVentanaPrincipal = [] {
    TGeometriaVentana g;
    g.NormalLeft = 10;
    g.NormalWidth = 800;
    g.WindowState = 2;
    g.LeftPanel = 512;
    return std::optional<TGeometriaVentana>(g);
  };
  ASSERT_TRUE(Guardar());
  j = LeerJson(Cfg())["local"];
  EXPECT_EQ(j["NormalLeft"], "10");
  EXPECT_EQ(j["NormalWidth"], "800");
  EXPECT_EQ(j["WindowState"], "2");
  EXPECT_EQ(j["LeftPanel"], "512");
}

}  // namespace
