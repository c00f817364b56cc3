// The background workers: the CAEA informing run against a fake tax
// authority, the file cache and the favicon loader against a small local file
// server (tests/services/servidor_archivos.py).
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/ClienteHttp.h"
#include "platform/FechaHora.h"
#include "services/uArchivosThread.h"
#include "services/uEnlacesServicios.h"
#include "services/uFaviconThread.h"
#include "services/uInformarCAEAThread.h"
#include "support/AplicacionPrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// ------------------------------------------------------------ file server

class ServidorArchivos : public ServidorDePrueba {
 public:
  ServidorArchivos()
      : ServidorDePrueba({"python3", KESTROVA_TEST_SUPPORT_DIR "/../services/servidor_archivos.py", "--puerto", "0"}) {}

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Puerto()); }
  std::string Url(const std::string& ruta) const { return Base() + ruta; }

  // The requests so far: [{"ruta", "agente"}].
  ordered_json Peticiones() const {
    TClienteHttp c;
    c.Get(Url("/__peticiones"));
    return ordered_json::parse(c.Cuerpo());
  }
  int Veces(const std::string& ruta) const {
    int n = 0;
    for (const auto& p : Peticiones()) n += p["ruta"] == ruta;
    return n;
  }
};

std::string Resumen(const std::string& texto, const EVP_MD* md) {
  unsigned char r[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(texto.data(), texto.size(), r, &n, md, nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    s += hex[r[i] >> 4];
    s += hex[r[i] & 15];
  }
  return s;
}

std::string Mayusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every entry of a folder (names), or nothing when it is missing.
std::set<std::string> Contenido(const std::string& carpeta) {
  std::set<std::string> r;
  std::error_code ec;
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec))
    r.insert(it->path().filename().string());
  return r;
}

// ------------------------------------------------------------ file cache

class CacheArchivos : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    LocalPOS.sDominio = "empresa";
    cache_ = ObtenerDirectorioApp() + "cache_empresa/";
    Sql("CREATE TABLE Archivos (id TEXT(36) NOT NULL, idempresa TEXT(36), snombre TEXT(100) NOT NULL, "
        "surl TEXT(500) NOT NULL, shash TEXT(100), soperadorcreacion TEXT(50), soperadormodificacion TEXT(50), "
        "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24), PRIMARY KEY(id))");
  }
  void TearDown() override {
    LocalPOS.sDominio.clear();
    BaseLocalPrueba::TearDown();
  }

  void Fila(const std::string& id, const std::string& nombre, const std::string& url, const char* hash = nullptr,
            bool borrada = false) {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c->Handle(),
                                 "INSERT INTO Archivos (id, snombre, surl, shash, deletedon) VALUES (?, ?, ?, ?, ?)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, nombre.data(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
    if (hash) sqlite3_bind_text(st, 4, hash, -1, SQLITE_TRANSIENT);
    if (borrada) sqlite3_bind_text(st, 5, "2024-01-01T00:00:00.000Z", -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }

  static void Correr() {
    TArchivosThread hilo;
    hilo.FreeOnTerminate = false;
    hilo.Start();
    hilo.WaitFor();
    EXPECT_EQ(hilo.FatalException(), nullptr);
  }

  ServidorArchivos servidor_;
  std::string cache_;
};

TEST_F(CacheArchivos, GuardaLoBuenoYUnCorteSeBuscaDeNuevo) {
  Fila("1", "a.txt", servidor_.Url("/archivo/a.txt"));
  Fila("2", "falta.txt", servidor_.Url("/no-existe"));
  Fila("3", "cortado.bin", servidor_.Url("/cortado"));
  Fila("4", "ya.txt", servidor_.Url("/archivo/ya.txt"));
  Fila("5", "borrado.txt", servidor_.Url("/archivo/borrado.txt"), nullptr, true);
  ASSERT_FALSE(fs::exists(cache_));
  // A file already cached is never fetched again (the folder is made here
  // only to hold it).
  fs::create_directories(cache_);
  EscribirArchivo(cache_ + "ya.txt", "viejo");

  Correr();
  EXPECT_EQ(LeerArchivo(cache_ + "a.txt"), "contenido de a.txt");
  EXPECT_EQ(LeerArchivo(cache_ + "ya.txt"), "viejo");
  // The 404, the cut body and the deleted row leave nothing, not even a
  // temporary file.
  EXPECT_EQ(Contenido(cache_), (std::set<std::string>{"a.txt", "ya.txt"}));

  Correr();
  EXPECT_EQ(LeerArchivo(cache_ + "cortado.bin"), std::string(1000, 'C'));
  EXPECT_EQ(Contenido(cache_), (std::set<std::string>{"a.txt", "ya.txt", "cortado.bin"}));
  EXPECT_EQ(servidor_.Veces("/archivo/a.txt"), 1);
  EXPECT_EQ(servidor_.Veces("/cortado"), 2);
  EXPECT_EQ(servidor_.Veces("/no-existe"), 2);
  EXPECT_EQ(servidor_.Veces("/archivo/ya.txt"), 0);
  EXPECT_EQ(servidor_.Veces("/archivo/borrado.txt"), 0);
}

TEST_F(CacheArchivos, CreaLaCarpetaYNoEscribeFueraNiSinHttp) {
  struct Caso {
    std::string nombre, url;
  };
  const std::string buena = servidor_.Url("/archivo/x");
  const std::vector<Caso> casos = {
      {"../fuera.txt", buena},
      {"sub/x.txt", buena},
      {"sub\\x.txt", buena},
      {"..", buena},
      {".", buena},
      {"", buena},
      {"a..b.txt", buena},
      {std::string("a\0b.txt", 7), buena},
      {"local.txt", "file:///etc/hostname"},
      {"local2.txt", "FILE:///etc/hostname"},
      {"ftp.txt", "ftp://127.0.0.1/x"},
      {"relativa.txt", "/archivo/x"},
  };
  int id = 0;
  for (const Caso& c : casos) Fila(std::to_string(++id), c.nombre, c.url);
  Fila("ok", "ok.txt", servidor_.Url("/archivo/ok.txt"));

  Correr();
  // The run goes on past the refused rows; the missing folder was created.
  EXPECT_EQ(Contenido(cache_), (std::set<std::string>{"ok.txt"}));
  EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "fuera.txt"));
  EXPECT_EQ(servidor_.Peticiones().size(), 1u);
  EXPECT_EQ(servidor_.Veces("/archivo/ok.txt"), 1);

  // An account name that is not a plain folder name writes nothing at all.
  LocalPOS.sDominio = "../otra";
  Correr();
  EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "cache_.."));
  EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "../otra"));
  EXPECT_EQ(servidor_.Veces("/archivo/ok.txt"), 1);
}

TEST_F(CacheArchivos, ElHashDecideSiSeGuarda) {
  const std::string sha = Resumen("contenido de h", EVP_sha256());
  const std::string md5 = Resumen("contenido de h", EVP_md5());
  struct Caso {
    std::optional<std::string> hash;  // nullopt: NULL
    bool guardado;
  };
  const std::vector<Caso> casos = {
      {std::nullopt, true},
      {"", true},
      {sha, true},
      {" " + Mayusculas(sha) + " ", true},
      {md5, true},
      {Resumen("otra cosa", EVP_sha256()), false},
      {Resumen("otra cosa", EVP_md5()), false},
      {"abc123", false},                  // no known form
      {sha.substr(0, 63) + "g", false},   // not hexadecimal
  };
  for (size_t i = 0; i < casos.size(); ++i)
    Fila(std::to_string(i), "h" + std::to_string(i), servidor_.Url("/archivo/h"),
         casos[i].hash ? casos[i].hash->c_str() : nullptr);

  Correr();
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].hash.value_or("<nulo>"));
    EXPECT_EQ(fs::exists(cache_ + "h" + std::to_string(i)), casos[i].guardado);
  }
  EXPECT_EQ(Contenido(cache_).size(), 5u);  // no temporary file left behind
}

// ------------------------------------------------------------ favicon

class Favicon : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS.sDominio = "empresa";
    LocalPOS.URLServicioFavicon = servidor_.Base() + "/";
    LocalPOS.AgenteDeUsuario = "Kestrova-prueba/1.0";
  }
  void TearDown() override {
    LocalPOS.sDominio.clear();
    LocalPOS.URLServicioFavicon.clear();
    LocalPOS.AgenteDeUsuario = "";
  }

  // Runs one loader for `url`; the files handed to its button.
  std::vector<std::string> Cargar(const std::string& url, std::string* archivo = nullptr) {
    std::vector<std::string> mostrados;
    TFaviconThread hilo;
    hilo.FreeOnTerminate = false;
    hilo.URL = url;
    hilo.Boton = [&](const std::string& a) { mostrados.push_back(a); };
    hilo.Start();
    hilo.WaitFor();
    if (archivo) *archivo = hilo.ArchivoIcono;
    return mostrados;
  }

  std::string Esperado(const std::string& dominio) const {
    return ObtenerDirectorioApp() + "cache_empresa/" +
           std::to_string(HashELF(servidor_.Base() + "/s2/favicons?domain=" + dominio)) + ".ico";
  }

  ServidorArchivos servidor_;
};

TEST_F(Favicon, PideElDominioDesnudoYUnSegundoBotonUsaLaCache) {
  const std::string archivo = Esperado("ejemplo.com");
  EXPECT_EQ(Cargar("https://WWW.Ejemplo.com/app/index.html"), std::vector<std::string>{archivo});
  EXPECT_EQ(LeerArchivo(archivo), "ICO ejemplo.com");
  const ordered_json pedidas = servidor_.Peticiones();
  ASSERT_EQ(pedidas.size(), 1u);
  EXPECT_EQ(pedidas[0]["ruta"], "/s2/favicons?domain=ejemplo.com");
  EXPECT_EQ(pedidas[0]["agente"], "Kestrova-prueba/1.0");

  EXPECT_EQ(Cargar("http://ejemplo.com/otra"), std::vector<std::string>{archivo});
  EXPECT_EQ(servidor_.Peticiones().size(), 1u);
}

TEST_F(Favicon, SigueRedireccionesYUnErrorNoDejaArchivo) {
  std::string archivo;
  EXPECT_EQ(Cargar("https://redirigido.com", &archivo), std::vector<std::string>{Esperado("redirigido.com")});
  EXPECT_EQ(LeerArchivo(archivo), "ICO FINAL");

  EXPECT_TRUE(Cargar("https://www.falta.com/x", &archivo).empty());
  EXPECT_EQ(archivo, Esperado("falta.com"));
  EXPECT_FALSE(fs::exists(archivo));
  EXPECT_EQ(Contenido(ObtenerDirectorioApp() + "cache_empresa").size(), 1u);
}

TEST_F(Favicon, ElBotonSeTocaSoloEnElHiloPrincipal) {
  AplicacionPrueba<> app;
  const auto principal = std::this_thread::get_id();
  std::vector<std::thread::id> hilos;
  for (int i = 0; i < 2; ++i) {  // fetched, then from the cache
    TFaviconThread hilo;
    hilo.FreeOnTerminate = false;
    hilo.URL = "https://www.ejemplo.com";
    hilo.Boton = [&](const std::string&) { hilos.push_back(std::this_thread::get_id()); };
    hilo.Start();
    hilo.WaitFor();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(hilos, (std::vector<std::thread::id>{principal, principal}));
}

TEST(ObtenerDominio, QuitaRutaYPrimerWww) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"www.sitio.com", "sitio.com"},
      {"WWW.Sitio.com", "Sitio.com"},
      {"https://www.sitio.com/app/x", "https://sitio.com"},
      {"http://sitio.com", "http://sitio.com"},
      {"sitio.com/www.x", "sitio.com/x"},
      {"www.www.sitio.com", "www.sitio.com"},
      {"", ""},
  };
  for (const auto& [entrada, salida] : casos) EXPECT_EQ(ObtenerDominio(entrada), salida) << entrada;
}

// ------------------------------------------------------------ CAEA informing

class ClienteFalso : public IClienteCAEA {
 public:
  void TicketAcceso(std::string& token, std::string& sign) override {
    token = "tok";
    sign = "sig";
  }
  TUltimoAutorizado ConsultarUltimoAutorizado(int64_t cuit, const std::string& token, const std::string& sign,
                                              int32_t pv, const std::string& tipo) override {
    std::lock_guard<std::mutex> l(m);
    consultas.push_back(std::to_string(cuit) + "|" + token + "|" + sign + "|" + std::to_string(pv) + "|" + tipo);
    TUltimoAutorizado r;
    r.ok = respondeOk;
    r.Numero = ultimo;
    return r;
  }
  void InformarVentaCAEA(const std::string& id, std::string& error, bool flag) override {
    {
      std::lock_guard<std::mutex> l(m);
      informadas.push_back(id);
      EXPECT_TRUE(flag);
    }
    alInformar(id, error);
  }

  std::mutex m;
  bool respondeOk = true;
  int32_t ultimo = 4;
  std::vector<std::string> consultas;
  std::vector<std::string> informadas;
  std::function<void(const std::string&, std::string&)> alInformar;
};

class HiloCAEAPrueba : public TInformarCAEAThread {
 public:
  HiloCAEAPrueba() : TInformarCAEAThread(true) {}
  ~HiloCAEAPrueba() override { TerminarYEsperar(); }
  std::vector<int32_t> pausas;

 protected:
  void Esperar(int32_t ms) override { pausas.push_back(ms); }
};

class InformarCAEA : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    LocalPOS.IdPVActual = 1;
    LocalPOS.sCUIT = "20-11111111-2";
    Sql("CREATE TABLE Clientes (id TEXT(36) NOT NULL, sRazonSocial TEXT(50), PRIMARY KEY(id));"
        "CREATE TABLE PuntosVenta (idPV INTEGER, idPVCAEA INTEGER);"
        "CREATE TABLE Ventas (id TEXT(36) NOT NULL, idTipoDoc TEXT(3), idPV REAL, idPVCAEA REAL, idNumDoc REAL, "
        "idCliente TEXT(36), fDocumento TEXT(36), fCAEAInformado TEXT(36), rTotBruto REAL, DeletedOn TEXT(24), "
        "PRIMARY KEY(id));"
        "INSERT INTO Clientes VALUES ('c1', 'Ana');"
        "INSERT INTO PuntosVenta VALUES (1, 3), (2, 4);"
        // Already informed: number 4.
        "INSERT INTO Ventas VALUES ('v0', 'FCB', 1, 3, 4, 'c1', '2024-01-01T08:00:00', '2024-01-01 09:00:00', 8, "
        "NULL);"
        // Pending, written out of order: 10.00, 0.30 (never reported), 5.00.
        "INSERT INTO Ventas VALUES ('v3', 'FCB', 1, 3, 7, 'c1', '2024-01-04T08:00:00', NULL, 5, NULL);"
        "INSERT INTO Ventas VALUES ('v1', 'FCB', 1, 3, 5, 'c1', '2024-01-02T08:00:00', NULL, 10, NULL);"
        "INSERT INTO Ventas VALUES ('v2', 'FCB', 1, 3, 6, 'c1', '2024-01-03T08:00:00', NULL, 0.3, NULL);"
        // Not this point of sale's, deleted, not under an advance code.
        "INSERT INTO Ventas VALUES ('x1', 'FCB', 2, 4, 1, 'c1', '2023-12-01T08:00:00', NULL, 10, NULL);"
        "INSERT INTO Ventas VALUES ('x2', 'FCB', 1, 3, 9, 'c1', '2023-12-01T08:00:00', NULL, 10, '2024-01-05');"
        "INSERT INTO Ventas VALUES ('x3', 'FCB', 1, 0, 9, 'c1', '2023-12-01T08:00:00', NULL, 10, NULL);");
    numeros_ = {{"v1", 5}, {"v2", 6}, {"v3", 7}};
    // The tax authority's side of a good report: the sale is marked (each
    // a second later than the one before) and becomes its last number.
    cliente_->alInformar = [this](const std::string& id, std::string&) { Marcar(id); };
    EnlacesServicios.MostrarInformandoCAEA = [this](const std::string& hint) { Aviso("informando", hint); };
    EnlacesServicios.MostrarErrorCAEA = [this](const std::string& hint) { Aviso("error", hint); };
    EnlacesServicios.OcultarIconoCAEA = [this] { Aviso("ocultar"); };
  }
  void TearDown() override {
    EnlacesServicios = {};
    LocalPOS.IdPVActual = 0;
    LocalPOS.sCUIT.clear();
    BaseLocalPrueba::TearDown();
  }

  void Marcar(const std::string& id) {
    ++marcadas_;
    Sql("UPDATE Ventas SET fCAEAInformado = '2024-02-01 10:00:0" + std::to_string(marcadas_) + "' WHERE id = '" + id +
        "'");
    std::lock_guard<std::mutex> l(cliente_->m);
    cliente_->ultimo = numeros_[id];
  }
  void Aviso(const std::string& a, const std::string& hint = "") {
    std::lock_guard<std::mutex> l(mAvisos_);
    avisos_.push_back(a);
    hints_.push_back(hint);
  }
  std::vector<std::string> Avisos() {
    std::lock_guard<std::mutex> l(mAvisos_);
    return avisos_;
  }
  std::vector<std::string> Hints() {
    std::lock_guard<std::mutex> l(mAvisos_);
    return hints_;
  }

  // Runs one informing to its end with recorded pauses.
  std::unique_ptr<HiloCAEAPrueba> Correr() {
    auto hilo = std::make_unique<HiloCAEAPrueba>();
    hilo->Cliente = cliente_;
    hilo->Start();
    hilo->WaitFor();
    EXPECT_EQ(hilo->FatalException(), nullptr);
    return hilo;
  }

  std::shared_ptr<ClienteFalso> cliente_ = std::make_shared<ClienteFalso>();
  std::map<std::string, int32_t> numeros_;
  int marcadas_ = 0;
  std::mutex mAvisos_;
  std::vector<std::string> avisos_;
  std::vector<std::string> hints_;  // the hint handed with each notice ("" for none)
};

TEST_F(InformarCAEA, InformaLasPendientesDeLaMasViejaAplicandoLaPausa) {
  auto hilo = Correr();
  EXPECT_FALSE(hilo->HuboError);
  EXPECT_EQ(cliente_->informadas, (std::vector<std::string>{"v1", "v3"}));
  EXPECT_EQ(hilo->pausas, std::vector<int32_t>{TInformarCAEAThread::kPausaMs});
  EXPECT_EQ(TInformarCAEAThread::kPausaMs, 2000);
  EXPECT_EQ(cliente_->consultas,
            (std::vector<std::string>{"20111111112|tok|sig|3|FCB", "20111111112|tok|sig|3|FCB"}));
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE id = 'v2' AND fCAEAInformado IS NULL"), "1");
  EXPECT_EQ(Avisos(), (std::vector<std::string>{"informando", "ocultar"}));
  EXPECT_TRUE(AlgunaLineaCon("INICIO Informando CAEA "));
  EXPECT_TRUE(AlgunaLineaCon("Informando CAEA v1 - "));
  EXPECT_TRUE(AlgunaLineaCon("Informado: FCB - 3 - 5 por un importe de $10.00"));
  EXPECT_TRUE(AlgunaLineaCon("Informado: FCB - 3 - 7 por un importe de $5.00"));
  EXPECT_TRUE(AlgunaLineaCon("FIN Informando CAEA "));
}

TEST_F(InformarCAEA, ElNumeroDeLaAutoridadDebeSerElUltimoInformado) {
  struct Caso {
    bool ok;
    int32_t numero;
    bool informa;
  };
  const std::vector<Caso> casos = {{true, 4, true}, {true, 0, true}, {false, 9, true}, {true, 9, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.ok) + " " + std::to_string(c.numero));
    Sql("UPDATE Ventas SET fCAEAInformado = NULL WHERE id <> 'v0'");
    {
      std::lock_guard<std::mutex> l(cliente_->m);
      cliente_->respondeOk = c.ok;
      cliente_->ultimo = c.numero;
      cliente_->informadas.clear();
    }
    // Only the first report is looked at: it marks every sale left.
    cliente_->alInformar = [this](const std::string&, std::string&) {
      Sql("UPDATE Ventas SET fCAEAInformado = '2024-02-01 10:00:00' WHERE fCAEAInformado IS NULL");
    };
    avisos_.clear();
    auto hilo = Correr();
    EXPECT_EQ(cliente_->informadas.size(), c.informa ? 1u : 0u);
    EXPECT_EQ(hilo->HuboError.load(), !c.informa);
    EXPECT_EQ(Avisos().back(), c.informa ? "ocultar" : "error");
  }
  EXPECT_TRUE(AlgunaLineaCon(
      "Último error: el número del ultimo comprobante informado (4) no coincide con el número del ultimo informado "
      "en ARCA (9)."));
}

TEST_F(InformarCAEA, SeDetieneEnElPrimerFallo) {
  struct Caso {
    std::string nombre;
    std::function<void(const std::string&, std::string&)> informar;
    std::string lineaError;  // the "Último error: " line
  };
  const std::vector<Caso> casos = {
      {"rechazo", [](const std::string&, std::string& e) { e = "Error al informar CAEA rechazado"; },
       "Último error: Error al informar CAEA rechazado"},
      {"excepcion", [](const std::string&, std::string&) { throw std::runtime_error("sin conexion"); },
       "Último error: sin conexion"},
      // Ended well but left the sale pending: reporting it again would loop.
      {"sin marcar", [](const std::string&, std::string&) {},
       "Último error: la venta v1 sigue pendiente después de informarla."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    {
      std::lock_guard<std::mutex> l(cliente_->m);
      cliente_->informadas.clear();
    }
    cliente_->alInformar = c.informar;
    avisos_.clear();
    auto hilo = Correr();
    EXPECT_EQ(cliente_->informadas, std::vector<std::string>{"v1"});
    EXPECT_TRUE(hilo->HuboError);
    EXPECT_TRUE(hilo->pausas.empty());
    EXPECT_EQ(Avisos(), (std::vector<std::string>{"informando", "error"}));
    EXPECT_TRUE(AlgunaLineaCon(c.lineaError));
    EXPECT_EQ(c.lineaError, "Último error: " + hilo->UltimoError.Get());
    if (c.nombre != "sin marcar") {
      EXPECT_TRUE(AlgunaLineaCon("Error al informar: FCB - 3 - 5 por un importe de $10.00"));
    }
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE fCAEAInformado IS NULL AND id IN ('v1', 'v3')"), "2");
}

TEST_F(InformarCAEA, LaVentanaLoDetieneDuranteLaPausa) {
  // The real pause; the thread runs at once with the client set at start-up.
  EnlacesServicios.ClienteCAEA = [this] { return cliente_; };
  std::unique_ptr<TInformarCAEAThread> hilo = std::make_unique<TInformarCAEAThread>();
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto informada = [this] {
    std::lock_guard<std::mutex> l(cliente_->m);
    return !cliente_->informadas.empty();
  };
  while (!informada() && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  DetenerInformarCAEA(hilo);
  EXPECT_EQ(hilo, nullptr);
  EXPECT_EQ(cliente_->informadas, std::vector<std::string>{"v1"});
  EXPECT_TRUE(AlgunaLineaCon("DETENER Informar CAEA de Fondo "));
  EXPECT_EQ(Avisos().back(), "error");
}

TEST_F(InformarCAEA, LosAvisosCorrenEnElHiloPrincipal) {
  AplicacionPrueba<> app;
  const auto principal = std::this_thread::get_id();
  std::vector<std::thread::id> hilos;
  const auto anotar = [&] { hilos.push_back(std::this_thread::get_id()); };
  const auto anotarHint = [&](const std::string&) { anotar(); };
  EnlacesServicios.MostrarInformandoCAEA = EnlacesServicios.MostrarErrorCAEA = anotarHint;
  EnlacesServicios.OcultarIconoCAEA = anotar;
  auto hilo = Correr();  // WaitFor serves the calls on this thread
  EXPECT_EQ(cliente_->informadas.size(), 2u);
  EXPECT_EQ(hilos, (std::vector<std::thread::id>{principal, principal}));
}

TEST_F(InformarCAEA, ElIconoMuestraElTextoDeCadaEstado) {
  // A run that informs everything, then one that fails at the first sale.
  Correr();
  cliente_->alInformar = [](const std::string&, std::string& e) { e = "rechazada"; };
  Sql("UPDATE Ventas SET fCAEAInformado = NULL WHERE id <> 'v0'");
  {
    std::lock_guard<std::mutex> l(cliente_->m);
    cliente_->ultimo = 4;
  }
  Correr();
  EXPECT_EQ(Avisos(), (std::vector<std::string>{"informando", "ocultar", "informando", "error"}));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"Informando CAEA...", "", "Informando CAEA...",
                                               "Error al informar CAEA... mire el registro para mas información."}));
}

TEST_F(InformarCAEA, UnAvisoQueFallaQuedaEnElRegistroYNoDetieneElInforme) {
  EnlacesServicios.MostrarInformandoCAEA = [](const std::string&) { throw std::runtime_error("ventana cerrada"); };
  auto hilo = Correr();
  EXPECT_FALSE(hilo->HuboError);
  EXPECT_EQ(cliente_->informadas, (std::vector<std::string>{"v1", "v3"}));
  EXPECT_EQ(Avisos(), std::vector<std::string>{"ocultar"});
  EXPECT_TRUE(AlgunaLineaCon("Error en el aviso MostrarInformando: ventana cerrada"));
}

TEST(ReinicioInformarCAEA, MasDeOnceHorasEnteras) {
  const TDateTime inicio = CodificarFechaHora(2024, 5, 1, 8, 0, 0);
  const double hora = 1.0 / 24;
  const double ms = 1.0 / 86400000;
  EXPECT_TRUE(DebeReiniciarInformarCAEA(0, inicio));
  EXPECT_FALSE(DebeReiniciarInformarCAEA(inicio, inicio + 11 * hora));
  EXPECT_FALSE(DebeReiniciarInformarCAEA(inicio, inicio + 12 * hora - 2 * ms));
  EXPECT_TRUE(DebeReiniciarInformarCAEA(inicio, inicio + 12 * hora));
}

}  // namespace
