#include "data/uRespaldo.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "data/uRegistroGenerico.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TSQLite3Connection.h"
#include "platform/TextoAscii.h"

namespace fs = std::filesystem;

namespace {

// Suffixes of the database file and its write-ahead companions.
constexpr const char* kSufijosBase[] = {"", "-wal", "-shm"};
// Side files of an account that travel in its archives.
constexpr const char* kArchivosLaterales[] = {"_listas.json", "_pp.json"};
// Length of the stamp of an archive name: yyyymmddhhnnss.
constexpr size_t kLargoSello = 14;

std::string CarpetaBackup() { return ObtenerDirectorioApp() + "backup"; }

// ---------------------------------------------------------------- protected key
//
// The database key travels in each archive sealed with the account admin's
// password, so the archive opens on another computer (whose own key differs)
// with what the restore asks anyway. The sealed form is a small JSON text:
// PBKDF2-HMAC-SHA256 of the password with a random salt and many iterations
// gives an AES-256-GCM key; the account name is bound as associated data, so
// a sealed key of one account does not open another's archive.

constexpr const char* kSufijoClave = "_clave.json";
constexpr int kIteracionesClave = 600000;
constexpr int kIteracionesMinimas = 100000;
constexpr int kIteracionesMaximas = 10000000;
constexpr size_t kLargoSal = 16, kLargoNonce = 12, kLargoEtiqueta = 16, kLargoMaximoClave = 256;
// A sealed key is a few hundred bytes; a larger entry is not read.
constexpr size_t kLargoMaximoSellado = 4096;

std::string ArchivoClaveProtegida(const std::string& cuenta) { return ObtenerDirectorioApp() + cuenta + kSufijoClave; }

std::string AHex(const unsigned char* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += d[p[i] >> 4];
    r += d[p[i] & 15];
  }
  return r;
}

// The bytes of lower-case hexadecimal text, or nothing when it is not that.
std::optional<std::vector<unsigned char>> DeHex(const std::string& t) {
  if (t.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> r;
  for (size_t i = 0; i < t.size(); i += 2) {
    int v = 0;
    for (size_t j = i; j < i + 2; ++j) {
      const char c = t[j];
      const int x = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (x < 0) return std::nullopt;
      v = v * 16 + x;
    }
    r.push_back(static_cast<unsigned char>(v));
  }
  return r;
}

std::string DatosAsociados(const std::string& cuenta) { return "kestrova-respaldo:" + cuenta; }

bool Derivar(const std::string& clave, const std::vector<unsigned char>& sal, int iteraciones, unsigned char (&k)[32]) {
  return PKCS5_PBKDF2_HMAC(clave.data(), static_cast<int>(clave.size()), sal.data(), static_cast<int>(sal.size()),
                           iteraciones, EVP_sha256(), sizeof k, k) == 1;
}

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The installation key sealed with the admin's password. Raises on a
// failure of the cipher library or of the random source.
std::string SellarClave(const std::string& cuenta, const std::string& claveAdmin, const std::string& claveBase) {
  std::vector<unsigned char> sal(kLargoSal), nonce(kLargoNonce);
  if (RAND_bytes(sal.data(), static_cast<int>(sal.size())) != 1 ||
      RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
    throw Exception("No se pudo generar una clave al azar");
  unsigned char k[32];
  if (!Derivar(claveAdmin, sal, kIteracionesClave, k)) throw Exception("No se pudo derivar la clave del respaldo");
  Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const std::string aad = DatosAsociados(cuenta);
  std::vector<unsigned char> cifrado(claveBase.size() + 16);
  unsigned char etiqueta[kLargoEtiqueta];
  int n = 0, m = 0;
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kLargoNonce), nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, nonce.data()) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) == 1 &&
      EVP_EncryptUpdate(ctx.get(), cifrado.data(), &n, reinterpret_cast<const unsigned char*>(claveBase.data()),
                        static_cast<int>(claveBase.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), cifrado.data() + n, &m) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, sizeof etiqueta, etiqueta) == 1;
  OPENSSL_cleanse(k, sizeof k);
  if (!ok) throw Exception("No se pudo proteger la clave del respaldo");
  nlohmann::ordered_json j;
  j["Derivacion"] = "PBKDF2-HMAC-SHA256";
  j["Iteraciones"] = kIteracionesClave;
  j["Sal"] = AHex(sal.data(), sal.size());
  j["Nonce"] = AHex(nonce.data(), nonce.size());
  j["Cifrado"] = AHex(cifrado.data(), static_cast<size_t>(n + m));
  j["Etiqueta"] = AHex(etiqueta, sizeof etiqueta);
  return j.dump(2) + "\n";
}

// The key sealed in `texto`, or nothing when the text is not a sealed key
// of this account or the password does not open it.
std::optional<std::string> AbrirClave(const std::string& cuenta, const std::string& claveAdmin,
                                      const std::string& texto) {
  if (texto.size() > kLargoMaximoSellado || claveAdmin.empty()) return std::nullopt;
  const std::optional<nlohmann::ordered_json> j = IntentarTextoAJson(texto);
  if (!j || !j->is_object()) return std::nullopt;
  const auto texto_ = [&](const char* campo) -> std::optional<std::vector<unsigned char>> {
    const auto it = j->find(campo);
    if (it == j->end() || !it->is_string()) return std::nullopt;
    return DeHex(it->get<std::string>());
  };
  const auto derivacion = j->find("Derivacion");
  const auto iteraciones = j->find("Iteraciones");
  if (derivacion == j->end() || *derivacion != "PBKDF2-HMAC-SHA256") return std::nullopt;
  if (iteraciones == j->end() || !iteraciones->is_number_integer()) return std::nullopt;
  const auto veces = iteraciones->get<int64_t>();
  if (veces < kIteracionesMinimas || veces > kIteracionesMaximas) return std::nullopt;
  const auto sal = texto_("Sal"), nonce = texto_("Nonce"), cifrado = texto_("Cifrado");
  auto etiqueta = texto_("Etiqueta");
  if (!sal || !nonce || !cifrado || !etiqueta) return std::nullopt;
  if (sal->size() != kLargoSal || nonce->size() != kLargoNonce || etiqueta->size() != kLargoEtiqueta ||
      cifrado->empty() || cifrado->size() > kLargoMaximoClave)
    return std::nullopt;
  unsigned char k[32];
  if (!Derivar(claveAdmin, *sal, static_cast<int>(veces), k)) return std::nullopt;
  Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const std::string aad = DatosAsociados(cuenta);
  std::vector<unsigned char> claro(cifrado->size() + 16);
  int n = 0, m = 0;
  const bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kLargoNonce), nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, nonce->data()) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), claro.data(), &n, cifrado->data(), static_cast<int>(cifrado->size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kLargoEtiqueta), etiqueta->data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), claro.data() + n, &m) == 1;
  OPENSSL_cleanse(k, sizeof k);
  if (!ok) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(claro.data()), static_cast<size_t>(n + m));
}

// A small file read whole, or nothing when it is missing, unreadable or
// larger than a sealed key.
std::optional<std::string> LeerSellado(const std::string& ruta) {
  Descriptor fd(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valido()) return std::nullopt;
  std::string texto;
  if (!LeerTodo(fd.get(), texto, kLargoMaximoSellado + 1) || texto.size() > kLargoMaximoSellado) return std::nullopt;
  return texto;
}

std::string Sello() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char b[32];
  std::strftime(b, sizeof b, "%Y%m%d%H%M%S", &local);
  return b;
}

void Borrar(const std::string& ruta) {
  std::error_code ec;
  fs::remove(ruta, ec);
}

// An archive of this account: the account, exactly 14 digits, ".zip". The
// archives of "empresa2" do not belong to "empresa".
bool EsArchivoDeLaCuenta(const std::string& nombre, const std::string& cuenta) {
  const std::string fin = ".zip";
  if (nombre.size() != cuenta.size() + kLargoSello + fin.size()) return false;
  if (nombre.compare(0, cuenta.size(), cuenta) != 0) return false;
  if (nombre.compare(nombre.size() - fin.size(), fin.size(), fin) != 0) return false;
  return std::all_of(nombre.begin() + static_cast<std::ptrdiff_t>(cuenta.size()),
                     nombre.end() - static_cast<std::ptrdiff_t>(fin.size()),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Copies the live database into `destino` with SQLite's online backup. The
// copy runs inside one read transaction of a handle of its own, so it is the
// database as of one commit whatever other connections write meanwhile, and
// nothing waits for it. The copy is keyed like the source and, once closed,
// complete without companions. Raises the reason when there is no whole copy
// (nothing is then left at `destino`).
void TomarInstantanea(const std::string& origen, const std::string& destino) {
  for (const char* s : kSufijosBase) Borrar(destino + s);
  const std::string clave = dmConnection.Clave();
  TSQLite3Connection fuente;
  fuente.DatabaseName = origen;
  fuente.Password = clave;
  // Never creates an empty database where the account's file is missing.
  fuente.OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  TSQLite3Connection copia;
  copia.DatabaseName = destino;
  copia.Password = clave;
  copia.OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

  bool hecho = false;
  std::string error;
  try {
    fuente.Open();
    copia.Open();
    sqlite3_backup* respaldo = sqlite3_backup_init(copia.Handle(), "main", fuente.Handle(), "main");
    if (!respaldo) {
      error = copia.OcultarClave(sqlite3_errmsg(copia.Handle()));
    } else {
      int rc = SQLITE_OK;
      for (int intento = 1;; ++intento) {
        rc = sqlite3_backup_step(respaldo, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || intento >= MaximoIntentosBloqueo()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPausaBloqueoMs));
      }
      const int fin = sqlite3_backup_finish(respaldo);
      hecho = rc == SQLITE_DONE && fin == SQLITE_OK;
      if (!hecho) error = copia.OcultarClave(sqlite3_errmsg(copia.Handle()));
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  copia.Close();
  fuente.Close();
  // The copy is written in place (it is not in write-ahead mode while it is
  // filled), so a closed copy has no write-ahead content; one left with
  // frames would mean the file alone is not the snapshot.
  std::error_code ec;
  if (hecho && Existe(destino + "-wal") && fs::file_size(destino + "-wal", ec) != 0) {
    hecho = false;
    error = "la copia de la base de datos quedó incompleta";
  }
  Borrar(destino + "-wal");
  Borrar(destino + "-shm");
  if (!hecho) {
    Borrar(destino);
    throw Exception(error);
  }
}

// Opens the archive and reads the entry whole (libzip checks its CRC at the
// end): true when it is there and has `tamano` bytes.
bool ArchivoVerificado(const std::string& archivoZip, const std::string& entrada, uint64_t tamano) {
  int error = 0;
  zip_t* za = zip_open(archivoZip.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) return false;
  bool ok = false;
  if (zip_file_t* f = zip_fopen(za, entrada.c_str(), ZIP_FL_ENC_RAW)) {
    std::vector<char> bloque(1 << 16);
    uint64_t leidos = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(f, bloque.data(), bloque.size())) > 0) leidos += static_cast<uint64_t>(n);
    ok = n == 0 && leidos == tamano;
    if (zip_fclose(f) != 0) ok = false;
  }
  zip_discard(za);
  return ok;
}

// Keeps the newest `LocalPOS.CantidadDeBackup` archives of the account.
void PodarArchivos(const std::string& carpeta, const std::string& cuenta) {
  const int32_t guardar = LocalPOS.CantidadDeBackup;
  if (guardar == 9999 || guardar <= 0) return;
  std::vector<std::string> nombres;
  std::error_code ec;
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    std::error_code ecTipo;
    if (!it->is_regular_file(ecTipo)) continue;
    std::string nombre = it->path().filename().string();
    if (EsArchivoDeLaCuenta(nombre, cuenta)) nombres.push_back(std::move(nombre));
  }
  if (nombres.size() <= static_cast<size_t>(guardar)) return;
  // The stamp orders the names by age, oldest first.
  std::sort(nombres.begin(), nombres.end());
  const size_t borrar = nombres.size() - static_cast<size_t>(guardar);
  for (size_t i = 0; i < borrar; ++i) Borrar(carpeta + "/" + nombres[i]);
}

// Makes the archive of the account; raises the reason when there is no
// archive known good (none is then left behind).
void ArmarArchivo(const std::string& nombre, const std::string& carpeta) {
  const std::string dir = ObtenerDirectorioApp();
  const std::string cuenta = AMinusculas(nombre);
  const std::string sello = Sello();
  const std::string copiaBase = carpeta + "/" + cuenta + ".bak";
  const std::string archivo = carpeta + "/" + cuenta + sello + ".zip";

  std::vector<std::string> copias;
  TomarInstantanea(dir + cuenta, copiaBase);
  copias.push_back(copiaBase);
  std::error_code ec;
  const uint64_t tamano = fs::file_size(copiaBase, ec);

  // A side file that cannot be copied is only left out (and logged).
  for (const char* lateral : kArchivosLaterales) {
    const std::string origen = dir + nombre + lateral;
    const std::string destino = carpeta + "/" + cuenta + lateral + ".bak";
    if (!Existe(origen)) continue;
    try {
      if (CopiarArchivo(origen, destino)) {
        copias.push_back(destino);
        continue;
      }
      LogErrorRutina("ArmarArchivo", "no se pudo copiar " + cuenta + lateral);
    } catch (...) {
      LogExcepcion("ArmarArchivo");
    }
    Borrar(destino);
  }
  // The key sealed with the admin's password lets the archive open on
  // another computer; without it the archive opens only here.
  if (Existe(ArchivoClaveProtegida(cuenta))) {
    const std::string destino = carpeta + "/" + cuenta + kSufijoClave + ".bak";
    if (CopiarArchivo(ArchivoClaveProtegida(cuenta), destino))
      copias.push_back(destino);
    else
      LogErrorRutina("ArmarArchivo", "no se pudo copiar " + cuenta + kSufijoClave);
  } else {
    LogDebug("HacerBackup: " + cuenta + " sin clave protegida; el respaldo solo se abre en esta computadora");
  }

  std::string error;
  bool hecho = !ec && ComprimirArchivo(copias, archivo);
  if (!hecho) error = "no se pudo crear el archivo comprimido";
  if (hecho && !ArchivoVerificado(archivo, cuenta + ".bak", tamano)) {
    hecho = false;
    error = "el archivo comprimido no se pudo verificar";
  }
  for (const auto& c : copias) Borrar(c);
  // An archive that is not known good never takes a place among the kept
  // ones (it would be the newest, and the pruning would keep it).
  if (!hecho) {
    Borrar(archivo);
    throw Exception(error);
  }
  LocalPOS.NombreUltimoBackup = cuenta + sello + ".zip";
}

// A folder made for one restore inside the data folder, removed with all it
// holds when the object goes.
class CarpetaTemporal {
 public:
  explicit CarpetaTemporal(const std::string& dentroDe) {
    std::string plantilla = dentroDe + ".restaurar-XXXXXX";
    if (::mkdtemp(plantilla.data())) ruta_ = plantilla;
  }
  ~CarpetaTemporal() {
    if (ruta_.empty()) return;
    std::error_code ec;
    fs::remove_all(ruta_, ec);
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  bool Creada() const { return !ruta_.empty(); }
  const std::string& Ruta() const { return ruta_; }

 private:
  std::string ruta_;
};

// The entry names a restore accepts for the account.
std::set<std::string> EntradasPermitidas(const std::string& cuenta) {
  return {cuenta + ".bak", cuenta + "-shm.bak", cuenta + "-wal.bak", cuenta + "_listas.json.bak",
          cuenta + "_pp.json.bak", cuenta + kSufijoClave + ".bak"};
}

// True when every entry of the archive is one of the accepted names, each at
// most once, and the database entry is among them.
bool EntradasAceptables(const std::string& archivoZip, const std::string& cuenta) {
  int error = 0;
  zip_t* za = zip_open(archivoZip.c_str(), ZIP_RDONLY, &error);
  if (!za) return false;
  const std::set<std::string> permitidas = EntradasPermitidas(cuenta);
  std::set<std::string> vistas;
  bool ok = true;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  if (n < 0) ok = false;
  for (zip_int64_t i = 0; ok && i < n; ++i) {
    const char* nombre = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    ok = nombre && permitidas.count(nombre) > 0 && vistas.insert(nombre).second;
  }
  zip_discard(za);
  return ok && vistas.count(cuenta + ".bak") > 0;
}

// The database file opens with `clave` and SQLite's quick check finds it
// sound. Closing the handle folds an extracted write-ahead file into the
// database. Raises the reason when it is not.
void BaseSana(const std::string& ruta, const std::string& clave) {
  std::error_code ec;
  if (fs::file_size(ruta, ec) == 0 || ec) throw Exception("la base de datos del respaldo está vacía");
  TSQLite3Connection c;
  c.DatabaseName = ruta;
  c.Password = clave;
  c.OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  c.Open();  // raises its own message, with the key hidden
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  std::string error;
  if (sqlite3_prepare_v2(c.Handle(), "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK) {
    std::vector<std::string> filas;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      filas.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    ok = rc == SQLITE_DONE && filas.size() == 1 && filas[0] == "ok";
    if (!ok) error = rc == SQLITE_DONE ? "la verificación de la base de datos falló" : sqlite3_errmsg(c.Handle());
  } else {
    error = sqlite3_errmsg(c.Handle());
  }
  sqlite3_finalize(st);
  error = c.OcultarClave(error);
  c.Close();
  if (!ok) throw Exception(error);
}

// Keys the database at `ruta` (closed, checked) with `nueva` instead of
// `vieja`. The cipher rekeys only outside write-ahead mode; the program's
// connection puts the mode back when it opens the file. Raises the reason.
void Recifrar(const std::string& ruta, const std::string& vieja, const std::string& nueva) {
  TSQLite3Connection c;
  c.DatabaseName = ruta;
  c.Password = vieja;
  c.OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  c.Open();
  char* error = nullptr;
  std::string motivo;
  if (sqlite3_exec(c.Handle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) != SQLITE_OK)
    motivo = error ? error : "no se pudo preparar la base de datos del respaldo";
  sqlite3_free(error);
  if (motivo.empty() &&
      sqlite3_rekey_v2(c.Handle(), "main", nueva.data(), static_cast<int>(nueva.size())) != SQLITE_OK)
    motivo = std::string("no se pudo cifrar la base de datos con la clave de esta computadora: ") +
             sqlite3_errmsg(c.Handle());
  c.Close();
  if (!motivo.empty()) throw Exception(motivo);
}

// Moves the current database files to ".bak1" and the checked ones from the
// temporary folder into their place. On any failure every file goes back
// where it was and the answer is false.
bool IntercambiarBase(const std::string& base, const std::string& nueva) {
  for (const char* s : kSufijosBase) {
    const std::string vieja = base + s + ".bak1";
    Borrar(vieja);
    if (Existe(vieja)) return false;
  }
  // The old database keeps a second name (".bak1", a hard link) while its
  // own name goes on pointing at it, and the restored one takes the name in
  // one atomic rename: killed at any moment, the name holds a whole
  // database, the old one or the restored one, never nothing.
  const bool habiaBase = Existe(base);
  if (habiaBase && ::link(base.c_str(), (base + ".bak1").c_str()) != 0) return false;
  std::vector<std::string> apartados;  // companions moved to ".bak1"
  const auto deshacer = [&] {
    for (const auto& s : apartados) Renombrar(base + s + ".bak1", base + s);
    if (habiaBase) Borrar(base + ".bak1");
    return false;
  };
  // A write-ahead file left beside the restored database would be read as
  // belonging to it: the old companions go aside first (the connection is
  // closed, so the old database is whole without them).
  for (const char* s : {"-wal", "-shm"}) {
    if (!Existe(base + s)) continue;
    if (!Renombrar(base + s, base + s + ".bak1")) return deshacer();
    apartados.emplace_back(s);
  }
  // An archive of the older layout brings its own write-ahead file: it goes
  // in before the database it belongs to, under a name nothing opens yet.
  if (Existe(nueva + "-wal")) {
    if (!Renombrar(nueva, base)) return deshacer();
    if (!Renombrar(nueva + "-wal", base + "-wal")) LogError("RestaurarBackup: no se pudo colocar " + base + "-wal");
    SincronizarCarpeta(base);
    return true;
  }
  if (!Renombrar(nueva, base)) return deshacer();
  SincronizarCarpeta(base);
  return true;
}

}  // namespace

bool NombreDeCuentaValido(const std::string& cuenta) {
  if (cuenta.empty() || cuenta.size() > 64 || cuenta[0] == '.') return false;
  return std::all_of(cuenta.begin(), cuenta.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x80 && std::isalnum(c)) || c == '.' || c == '_' || c == '-';
  });
}

bool CompactarBaseDeDatos() {
  TGuardaBloqueo bloqueo(BloqueoEscritura);
  std::optional<std::string> fallo;
  try {
    TConexionDeLlamada llamada;
    fallo = EjecutarConReintentos([&] {
      TSQLite3Connection& c = llamada.Conexion();
      // The shared connection may have been closed by a restore; it opens
      // again on its next statement.
      if (!c.Connected()) c.Open();
      // VACUUM cannot run inside a transaction: a pending one of the shared
      // connection is committed first, as the statement runner would.
      if (HayTransaccionActiva(&c)) llamada.Transaccion().Commit();
      EjecutarSQLDirecto(&c, "VACUUM;");
    });
  } catch (const std::exception& e) {
    fallo = e.what();
  }
  if (!fallo) return true;
  LogError(LocalPOS.lastuser + ": CompactarBaseDeDatos ERROR: " + *fallo);
  return false;
}

bool HacerBackup(std::string* motivo) {
  const std::string usuario = LocalPOS.lastuser;
  const auto fallo = [&](const std::string& texto) {
    if (motivo != nullptr) *motivo = texto;
    LogDebugResultado(usuario, "HacerBackup", false);
    return false;
  };
  try {
    const std::string nombre = CuentaActual.Get();
    if (!nombre.empty() && !NombreDeCuentaValido(nombre)) {
      LogError(usuario + ": HacerBackup ERROR: nombre de cuenta no valido");
      return fallo("El nombre de la cuenta no es válido.");
    }
    const std::string carpeta = CarpetaBackup();
    fs::create_directories(carpeta);

    if (!nombre.empty()) {
      try {
        ArmarArchivo(nombre, carpeta);
      } catch (const std::exception& e) {
        LogError(usuario + ": HacerBackup ERROR: " + e.what());
        return fallo(e.what());
      }
      PodarArchivos(carpeta, AMinusculas(nombre));
    }

    if (LocalPOS.LimpiarDatosViejos && EnlacesDatos.LimpiarDatosViejos)
      EnlacesDatos.LimpiarDatosViejos(LocalPOS.DiasDatosALimpiar);
    if (!CompactarBaseDeDatos()) LogDebug("No se pudo limpiar DB");
    LogDebugResultado(usuario, "HacerBackup", true);
    return true;
  } catch (const std::exception& e) {
    LogErrorRutina("HacerBackup", e.what());
    return fallo(e.what());
  } catch (...) {
    LogExcepcion("HacerBackup");
    return fallo("Error inesperado al hacer la copia de seguridad.");
  }
}

bool ProtegerClaveDeRespaldo(const std::string& cuenta, const std::string& claveAdmin) {
  try {
    if (!NombreDeCuentaValido(cuenta) || claveAdmin.empty()) return false;
    const std::string minusculas = AMinusculas(cuenta);
    const std::string ruta = ArchivoClaveProtegida(minusculas);
    const std::string clave = dmConnection.Clave();
    // Sealed already with this password: kept as it is.
    if (const auto sellado = LeerSellado(ruta)) {
      const auto abierta = AbrirClave(minusculas, claveAdmin, *sellado);
      if (abierta && *abierta == clave) return true;
    }
    std::error_code ec;
    fs::create_directories(ObtenerDirectorioApp(), ec);
    EscribirArchivoSeguro(ruta, SellarClave(minusculas, claveAdmin, clave), 0600, "clave del respaldo");
    return true;
  } catch (const std::exception& e) {
    LogErrorRutina("ProtegerClaveDeRespaldo", e.what());
    return false;
  }
}

// A shop's database, a few gigabytes after years of sales, fits well within.
int64_t LimiteRestauracion = int64_t{16} << 30;
// Room the live database keeps to go on writing once the backup is unpacked.
int64_t ReservaLibreRestauracion = int64_t{256} << 20;

bool RestaurarBackup(const std::string& archivo, const std::string& claveAdmin) {
  const std::string nombre = CuentaActual.Get();
  if (!NombreDeCuentaValido(nombre)) {
    LogError(LocalPOS.lastuser + ": RestaurarBackup ERROR: nombre de cuenta no valido");
    return false;
  }
  CerrarConexionGlobal();
  LeerConfiguracion();

  const std::string dir = ObtenerDirectorioApp();
  const std::string cuenta = AMinusculas(nombre);
  const std::string zip = archivo.empty() ? CarpetaBackup() + "/" + LocalPOS.NombreUltimoBackup : archivo;
  const auto rechazar = [&](const std::string& motivo) {
    LogError(LocalPOS.lastuser + ": RestaurarBackup ERROR: " + motivo);
    return false;
  };
  std::error_code ec;
  if (!fs::is_regular_file(zip, ec)) return rechazar("no existe el respaldo " + zip);

  if (!EntradasAceptables(zip, cuenta)) return rechazar("el respaldo tiene entradas no esperadas o le falta la base de datos");

  // Weighed before anything is written: the extraction writes no more than
  // the sizes the archive declares, so they must fit the limit and the free
  // space of the disk that holds the live database, less the room it keeps.
  const int64_t ocuparia = TamanoDescomprimidoZip(zip);
  if (ocuparia < 0) return rechazar("no se pudo leer el respaldo");
  if (ocuparia > LimiteRestauracion)
    return rechazar("el respaldo descomprimido ocuparía " + std::to_string(ocuparia) + " bytes, más que el límite de " +
                    std::to_string(LimiteRestauracion));
  const fs::space_info espacio = fs::space(dir, ec);
  if (ec) return rechazar("no se pudo saber el espacio libre del disco: " + ec.message());
  const uintmax_t libre = espacio.available;
  const auto reserva = static_cast<uintmax_t>(std::max<int64_t>(ReservaLibreRestauracion, 0));
  if (reserva > libre || static_cast<uintmax_t>(ocuparia) > libre - reserva)
    return rechazar("no hay lugar en el disco para descomprimir el respaldo: ocuparía " + std::to_string(ocuparia) +
                    " bytes y hay " + std::to_string(libre) + " libres (se dejan " + std::to_string(reserva) +
                    " para la base en uso)");

  CarpetaTemporal temporal(dir);
  if (!temporal.Creada()) return rechazar("no se pudo crear la carpeta temporal");
  if (!Descomprimir(zip, temporal.Ruta())) return rechazar("no se pudo descomprimir el respaldo");

  // The extracted files take the names of a database and its companions, so
  // the check reads the write-ahead file with it. A stale wal-index is never
  // used: SQLite rebuilds it from the write-ahead file.
  const std::string nueva = temporal.Ruta() + "/" + cuenta;
  if (!Renombrar(nueva + ".bak", nueva)) return rechazar("no se pudo preparar la base de datos del respaldo");
  if (Existe(nueva + "-wal.bak") && !Renombrar(nueva + "-wal.bak", nueva + "-wal"))
    return rechazar("no se pudo preparar la base de datos del respaldo");
  Borrar(nueva + "-shm.bak");

  // A database of this computer opens with its key. One made on another
  // computer opens with the key sealed in the archive, which only the
  // admin's password unseals; it is then keyed with this computer's key
  // before it takes the database's place.
  const std::string claveLocal = dmConnection.Clave();
  try {
    BaseSana(nueva, claveLocal);
  } catch (const std::exception& e) {
    const std::string sellado = temporal.Ruta() + "/" + cuenta + kSufijoClave + ".bak";
    if (!Existe(sellado)) return rechazar(e.what());
    if (claveAdmin.empty())
      return rechazar(std::string(e.what()) + " (el respaldo es de otra computadora: se necesita la contraseña del administrador)");
    const auto texto = LeerSellado(sellado);
    const auto claveRespaldo = texto ? AbrirClave(cuenta, claveAdmin, *texto) : std::nullopt;
    if (!claveRespaldo) return rechazar("la contraseña del administrador no abre la clave del respaldo");
    try {
      BaseSana(nueva, *claveRespaldo);
      Recifrar(nueva, *claveRespaldo, claveLocal);
      BaseSana(nueva, claveLocal);
    } catch (const std::exception& e2) {
      return rechazar(e2.what());
    }
  }

  if (!IntercambiarBase(dir + cuenta, nueva)) return rechazar("no se pudo reemplazar la base de datos");
  // The layouts kept so far are those of the database just replaced.
  OlvidarEstructurasLocales();

  // The side files stay beside the ones in use under their ".bak" names.
  for (const char* lateral : kArchivosLaterales) {
    const std::string entrada = cuenta + lateral + ".bak";
    if (Existe(temporal.Ruta() + "/" + entrada) && !Renombrar(temporal.Ruta() + "/" + entrada, dir + entrada))
      LogError(LocalPOS.lastuser + ": RestaurarBackup ERROR: no se pudo copiar " + entrada);
  }
  // The next archives made here carry this computer's key, sealed likewise.
  if (!claveAdmin.empty()) ProtegerClaveDeRespaldo(cuenta, claveAdmin);
  return true;
}

void EliminarBaseDeDatos() {
  const std::string nombre = CuentaActual.Get();
  if (!NombreDeCuentaValido(nombre)) throw Exception("No se puede eliminar: nombre de cuenta no valido");
  if (!HacerBackup()) return;

  if (ConexionGlobal) {
    // Everything committed goes into the database file, so the file moved
    // aside is whole on its own.
    try {
      if (ConexionGlobal->Connected()) {
        if (HayTransaccionActiva(ConexionGlobal.get()) && TransaccionGlobal) TransaccionGlobal->Commit();
        EjecutarSQLDirecto(ConexionGlobal.get(), "PRAGMA wal_checkpoint(TRUNCATE);");
      }
    } catch (const std::exception& e) {
      LogError(LocalPOS.lastuser + ": EliminarBaseDeDatos ERROR: " + std::string(e.what()));
    }
    CerrarConexionGlobal();
    LiberarConexionGlobal();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const std::string base = ObtenerDirectorioApp() + AMinusculas(nombre);
  if (Existe(base)) {
    for (const char* s : kSufijosBase) Borrar(base + s + ".bak");
    if (!Renombrar(base, base + ".bak")) throw Exception("No se puede eliminar: " + base);
  }
  // A write-ahead file left behind would be read into the next database
  // created under this name.
  for (const char* s : {"-wal", "-shm"}) {
    const std::string companero = base + s;
    if (!Existe(companero)) continue;
    Borrar(companero + ".bak");
    if (!Renombrar(companero, companero + ".bak")) {
      Borrar(companero);
      if (Existe(companero)) throw Exception("No se puede eliminar: " + companero);
    }
  }
}
