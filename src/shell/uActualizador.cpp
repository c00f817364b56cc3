/*
 * Keeps one updater for the process and carries an update through three steps: read the
 * descriptor, download the package, install it. NuevaVersionDisponible fills the version, checksum
 * and signature members, and the later steps work only from those, so it has to succeed first.
 * DescargarPaquete gives the package its final name only after both checks pass, and
 * InstalarPaquete repeats them on the file before it unpacks and swaps the executable. bloqueo_
 * guards the descriptor members and gBloqueoPrincipal the shared pointer; neither is held during
 * network or disk work.
 */
#include "shell/uActualizador.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "platform/ClienteHttp.h"
#include "platform/TextoAscii.h"
#include "ui/uEscritorio.h"

namespace fs = std::filesystem;

namespace {

// The maker's key that signs the packages, given to the build; none by
// default, and then no package installs.
#ifdef KESTROVA_CLAVE_ACTUALIZACIONES
constexpr const char* kClavePublicaActualizaciones = KESTROVA_CLAVE_ACTUALIZACIONES;
#else
constexpr const char* kClavePublicaActualizaciones = "";
#endif

// The exact length matters as much as the digits: QByteArray::fromHex skips characters that are
// not hexadecimal, so a malformed text would otherwise decode to fewer bytes without an error.
// Both letter cases pass.
bool EsHexa(const std::string& s, size_t largo) {
  return s.size() == largo &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Guards gPrincipal only, not the updater it points to. Readers take a copy of the shared_ptr, so
// an updater replaced meanwhile lives on until its last user lets go.
std::mutex gBloqueoPrincipal;
std::shared_ptr<TActualizador> gPrincipal;

// rfind with position 0 can match only at the start, so the scheme found later in the text does
// not count. Lower-casing first accepts the scheme in any letter case.
bool EsHttps(const std::string& url) { return AMinusculas(url).rfind("https://", 0) == 0; }

bool EsSumaValida(const std::string& s) { return EsHexa(s, 64); }

// The first value of each key of an INI text, keys in lower case; section
// headers and comment lines are skipped.
std::vector<std::pair<std::string, std::string>> LeerIni(const std::string& texto) {
  std::vector<std::pair<std::string, std::string>> claves;
  std::istringstream in(texto);
  std::string linea;
  while (std::getline(in, linea)) {
    linea = RecortarBlancos(linea);
    if (linea.empty() || linea[0] == '[' || linea[0] == ';' || linea[0] == '#') continue;
    // Only the first '=' splits the line, so a value may contain more of them. "SHA256 = AB"
    // becomes the key "sha256" with the value "AB"; the value keeps its letter case.
    const auto igual = linea.find('=');
    if (igual == std::string::npos) continue;
    const std::string clave = AMinusculas(RecortarBlancos(linea.substr(0, igual)));
    if (std::none_of(claves.begin(), claves.end(), [&](const auto& c) { return c.first == clave; }))
      claves.emplace_back(clave, RecortarBlancos(linea.substr(igual + 1)));
  }
  return claves;
}

// A missing key and a key with an empty value both give "", and the callers treat them alike. The
// key must be passed in lower case, as LeerIni stores it.
std::string Valor(const std::vector<std::pair<std::string, std::string>>& claves, const std::string& clave) {
  for (const auto& [c, v] : claves)
    if (c == clave) return v;
  return "";
}

// False only when the file cannot be opened. An empty file gives true with empty bytes, and it is
// left to the checksum to reject it.
bool LeerArchivo(const std::string& ruta, std::string& bytes) {
  std::ifstream in(ruta, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

}  // namespace

// config_ is not written again after this, which is why the methods read it without taking
// bloqueo_.
TActualizador::TActualizador(TConfiguracionActualizador config) : config_(std::move(config)) {}

// Runs on the caller's thread, so a Depuracion callback must accept calls from the worker that
// runs NuevaVersionDisponible. The callback gets the text without the "Actualizador: " prefix.
void TActualizador::Depurar(const std::string& texto) const {
  if (config_.Depuracion)
    config_.Depuracion(texto);
  else
    LogDebug("Actualizador: " + texto);
}

// Adds the slash only when the base lacks one: a base ending in "/pos" or in "/pos/" gives
// "/pos/update/update.ini" either way.
std::string TActualizador::URLDe(const std::string& archivo) const {
  std::string base = config_.URLBase;
  if (base.empty() || base.back() != '/') base += '/';
  return base + "update/" + archivo;
}

// Splits both texts at the dots and lets the first differing part decide. "2.10" against "2.9"
// gives {2,10} and {2,9}, so 10 > 9 returns 1; "2.1" against "2.1.0" pads the missing part with 0
// and returns 0.
int TActualizador::CompararVersiones(const std::string& a, const std::string& b) {
  const auto partes = [](const std::string& v) {
    std::vector<long long> p;
    std::istringstream in(v);
    std::string parte;
    while (std::getline(in, parte, '.')) {
      long long n = 0;
      for (char c : RecortarBlancos(parte)) {
        // Reading stops at the first character that is not a digit, so "10-beta" counts as 10 and
        // a part without leading digits as 0.
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + (c - '0');
        // Stops the digits of an overlong part well before long long could overflow.
        if (n > 1000000000LL) break;
      }
      p.push_back(n);
    }
    return p;
  };
  const auto pa = partes(a), pb = partes(b);
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const long long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::string TActualizador::Sha256(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// Both lengths are checked before decoding: 128 digits are the 64 bytes of an Ed25519 signature
// and 64 digits the 32 bytes of its public key. Malformed input answers false and never reaches
// OpenSSL.
bool TActualizador::FirmaValida(const std::string& bytes, const std::string& firma, const std::string& clavePublica) {
  if (!EsHexa(firma, 128) || !EsHexa(clavePublica, 64)) return false;
  const QByteArray clave = QByteArray::fromHex(QByteArray::fromStdString(clavePublica));
  const QByteArray f = QByteArray::fromHex(QByteArray::fromStdString(firma));
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> k(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(clave.constData()),
                                  static_cast<size_t>(clave.size())),
      &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // The && chain tests k and ctx before they are used. Ed25519 takes no separate digest, hence the
  // null digest type and a single call over the whole message. Only 1 means verified; OpenSSL
  // reports failure with 0 or a negative number, so each result is compared with 1.
  return k && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(f.constData()), static_cast<size_t>(f.size()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

// Looks at the form of the key only; whether it matches the maker's signatures shows when a
// package is verified.
bool TActualizador::Activo() const { return EsHexa(config_.ClavePublica, 64); }

bool TActualizador::NuevaVersionDisponible() {
  {
    // Emptied before anything can fail, so a failed query does not leave the previous descriptor
    // in force. The lock is released before the request, so the getters do not wait for the
    // network; meanwhile they return empty texts.
    std::lock_guard<std::mutex> l(bloqueo_);
    versionEnLinea_.clear();
    sumaEnLinea_.clear();
    firmaEnLinea_.clear();
  }
  if (!EsHttps(config_.URLBase)) {
    Depurar("la dirección de actualizaciones no es https, no se consulta: " + config_.URLBase);
    return false;
  }
  try {
    TClienteHttp http;
    http.CertificadosCA = config_.CertificadosCA;
    http.TiempoLecturaEscritura = 30000;
    http.Get(URLDe("update.ini"));
    if (http.Estado() != 200) {
      Depurar("update.ini: HTTP " + std::to_string(http.Estado()));
      return false;
    }
    const auto claves = LeerIni(http.Cuerpo());
    const std::string version = Valor(claves, "version");
    if (version.empty()) {
      Depurar("update.ini sin versión");
      return false;
    }
    // Lower case because DescargarPaquete and InstalarPaquete compare it as text with the output
    // of Sha256. A malformed sum is treated as absent: the new version is still announced, but
    // DescargarPaquete then answers SinVerificacion.
    std::string suma = AMinusculas(Valor(claves, "sha256"));
    if (!suma.empty() && !EsSumaValida(suma)) {
      Depurar("update.ini con una suma SHA-256 mal formada; se ignora");
      suma.clear();
    }
    std::string firma = AMinusculas(Valor(claves, "firma"));
    if (!firma.empty() && !EsHexa(firma, 128)) {
      Depurar("update.ini con una firma mal formada; se ignora");
      firma.clear();
    }
    // The three values are stored under one lock, and also when the version is equal or older. A
    // filled VersionEnLinea therefore does not mean that an update is due; only the return value
    // tells that.
    std::lock_guard<std::mutex> l(bloqueo_);
    versionEnLinea_ = version;
    sumaEnLinea_ = suma;
    firmaEnLinea_ = firma;
    return CompararVersiones(version, config_.VersionActual) > 0;
  } catch (const std::exception& e) {
    Depurar(std::string("update.ini: ") + e.what());
    return false;
  }
}

std::string TActualizador::VersionEnLinea() const {
  std::lock_guard<std::mutex> l(bloqueo_);
  return versionEnLinea_;
}

std::string TActualizador::SumaEnLinea() const {
  std::lock_guard<std::mutex> l(bloqueo_);
  return sumaEnLinea_;
}

std::string TActualizador::FirmaEnLinea() const {
  std::lock_guard<std::mutex> l(bloqueo_);
  return firmaEnLinea_;
}

// The one place that decides the path: DescargarPaquete writes there and InstalarPaquete reads
// from there.
std::string TActualizador::ArchivoDescargado() const {
  return (fs::path(config_.CarpetaTrabajo) / "update" / config_.NombrePaquete).string();
}

TDescarga TActualizador::DescargarPaquete() {
  TDescarga d;
  // Local copies, so that a descriptor read on another thread during the long download cannot
  // change what the bytes are checked against. Returns below that set only Mensaje report Fallo,
  // the default of TDescarga.
  const std::string version = VersionEnLinea(), suma = SumaEnLinea(), firma = FirmaEnLinea();
  if (version.empty()) {
    d.Mensaje = "No se pudo verificar si hay actualizaciones.";
    return d;
  }
  if (suma.empty()) {
    // Without a published checksum the bytes could be anything: refuse
    // before downloading, so nothing unchecked ever sits ready to install.
    d.Resultado = TResultadoDescarga::SinVerificacion;
    d.Mensaje = "La version " + version +
                " no publica su suma de verificación y no se instala automáticamente. Descárguela desde el sitio "
                "de Kestrova.";
    Depurar("update.ini sin SHA256: no se descarga");
    return d;
  }
  if (firma.empty() || !EsHexa(config_.ClavePublica, 64)) {
    // Only the maker's signature says who made the package: without it, or
    // without the key to check it, nothing is downloaded.
    d.Resultado = TResultadoDescarga::SinVerificacion;
    d.Mensaje = "La version " + version +
                " no trae una firma que este programa pueda verificar y no se instala automáticamente. "
                "Descárguela desde el sitio de Kestrova.";
    Depurar(firma.empty() ? "update.ini sin firma: no se descarga" : "sin clave para verificar la firma: no se descarga");
    return d;
  }
  if (!EsHttps(config_.URLBase)) {
    d.Mensaje = "La dirección de actualizaciones debe comenzar con https://.";
    return d;
  }
  try {
    TClienteHttp http;
    http.CertificadosCA = config_.CertificadosCA;
    // Twenty times the limit used for the descriptor, as the whole package has to come through.
    http.TiempoLecturaEscritura = 600000;
    // The installer package is far larger than any answer.
    http.TamanoMaximoCuerpo = int64_t{1} << 30;
    http.Get(URLDe(config_.NombrePaquete));
    // Stored at once so that the catch below can report it; it stays 0 when the request throws
    // before this.
    d.CodigoHttp = http.Estado();
    if (http.Estado() != 200) {
      d.Resultado = TResultadoDescarga::ErrorHttp;
      d.Mensaje = "Fallo al descargar. (HTTP Errorcode " + std::to_string(http.Estado()) + ") Intente despues";
      Depurar(config_.NombrePaquete + ": HTTP " + std::to_string(http.Estado()));
      return d;
    }
    const std::string destino = ArchivoDescargado();
    std::error_code ec;
    // The earlier package goes before the new one is checked, so a rejected download leaves no
    // older file under the final name. A file that does not exist is no error here.
    fs::remove(destino, ec);
    if (Sha256(http.Cuerpo()) != suma) {
      d.Resultado = TResultadoDescarga::NoCoincide;
      d.Mensaje = "El paquete descargado no coincide con su suma de verificación. No se instala.";
      Depurar(config_.NombrePaquete + ": la suma SHA-256 no coincide");
      return d;
    }
    if (!FirmaValida(http.Cuerpo(), firma, config_.ClavePublica)) {
      d.Resultado = TResultadoDescarga::NoCoincide;
      d.Mensaje = "El paquete descargado no tiene una firma válida. No se instala.";
      Depurar(config_.NombrePaquete + ": la firma no es válida");
      return d;
    }
    fs::create_directories(fs::path(destino).parent_path());
    // Written under another name and renamed when complete, so an interrupted write never leaves
    // half a package under the name InstalarPaquete opens.
    const std::string temporal = destino + ".parcial";
    {
      std::ofstream out(temporal, std::ios::binary | std::ios::trunc);
      out.write(http.Cuerpo().data(), static_cast<std::streamsize>(http.Cuerpo().size()));
      // Closed before the test because buffered bytes may fail only when they are flushed.
      out.close();
      if (!out) throw Exception("no se pudo escribir " + temporal);
    }
    fs::rename(temporal, destino);
    d.Resultado = TResultadoDescarga::Descargado;
    Depurar(config_.NombrePaquete + " descargado (" + version + ")");
    return d;
  } catch (const std::exception& e) {
    Depurar(std::string("descarga: ") + e.what());
    d.Resultado = TResultadoDescarga::Fallo;
    d.Mensaje = "Fallo al descargar. (HTTP Errorcode " + std::to_string(d.CodigoHttp) + ") Intente despues";
    return d;
  }
}

bool TActualizador::InstalarPaquete(std::string& error) {
  // The file is judged by the descriptor held now, not the one it was downloaded with. If a later
  // query brought another checksum, the earlier download is refused and must be fetched again.
  const std::string suma = SumaEnLinea();
  std::string bytes;
  if (suma.empty()) {
    error = "La actualización no publica su suma de verificación. No se instala.";
    return false;
  }
  if (!LeerArchivo(ArchivoDescargado(), bytes)) {
    error = "No se encontró el paquete descargado.";
    return false;
  }
  // The file may have been replaced since the download: check it again.
  if (Sha256(bytes) != suma) {
    error = "El paquete descargado no coincide con su suma de verificación. No se instala.";
    return false;
  }
  if (!FirmaValida(bytes, FirmaEnLinea(), config_.ClavePublica)) {
    error = "El paquete descargado no tiene una firma válida. No se instala.";
    return false;
  }
  const fs::path ejecutable(config_.Ejecutable);
  const fs::path carpeta = fs::path(ArchivoDescargado()).parent_path() / "nueva";
  std::error_code ec;
  // Clears what an earlier attempt extracted, so the search below cannot pick up an old
  // executable.
  fs::remove_all(carpeta, ec);
  if (!Descomprimir(ArchivoDescargado(), carpeta.string())) {
    error = "No se pudo descomprimir el paquete descargado.";
    return false;
  }
  fs::path nuevo;
  // Searches subfolders too, since the package may wrap its content in a folder. The first regular
  // file with the executable's name wins; an error while walking ends the search.
  for (auto it = fs::recursive_directory_iterator(carpeta, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().filename() == ejecutable.filename()) {
      nuevo = it->path();
      break;
    }
  if (nuevo.empty()) {
    error = "El paquete no contiene " + ejecutable.filename().string() + ".";
    return false;
  }
  // Written beside the executable, then renamed over it: the old file stays
  // whole until the new one is complete.
  const fs::path temporal = ejecutable.string() + ".nuevo";
  // Each step runs only if the one before left ec clear, so the rename is reached only with a
  // complete, executable copy. The copy sits in the executable's own folder because a rename
  // cannot cross file systems.
  fs::copy_file(nuevo, temporal, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::permissions(temporal,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
  if (!ec) fs::rename(temporal, ejecutable, ec);
  if (ec) {
    fs::remove(temporal, ec);
    error = "No se pudo reemplazar el programa: " + ec.message();
    return false;
  }
  // A failure to clean up is ignored, as the program is already replaced. The downloaded package
  // stays on disk, and the running process goes on with the old code until it is started again.
  fs::remove_all(carpeta, ec);
  Depurar("instalada la version " + VersionEnLinea());
  return true;
}

std::shared_ptr<TActualizador> ActualizadorPrincipal() {
  std::lock_guard<std::mutex> l(gBloqueoPrincipal);
  return gPrincipal;
}

void EstablecerActualizadorPrincipal(std::shared_ptr<TActualizador> actualizador) {
  std::lock_guard<std::mutex> l(gBloqueoPrincipal);
  gPrincipal = std::move(actualizador);
}

// The settings are copied here, so a later change in LocalPOS takes effect only after another
// call, which replaces the shared updater. The QCoreApplication must already exist, because
// applicationFilePath depends on it.
std::shared_ptr<TActualizador> ConfigurarActualizador() {
  TConfiguracionActualizador c;
  c.VersionActual = LocalPOS.VersionPrograma;
  c.URLBase = LocalPOS.URLActualizaciones;
  c.NombrePaquete = NombrePaqueteActualizacion();
  c.Ejecutable = QCoreApplication::applicationFilePath().toStdString();
  c.CarpetaTrabajo = ObtenerDirectorioApp();
  c.CertificadosCA = LocalPOS.CertificadosCAActualizaciones;
  c.ClavePublica = kClavePublicaActualizaciones;
  auto a = std::make_shared<TActualizador>(std::move(c));
  EstablecerActualizadorPrincipal(a);
  return a;
}
