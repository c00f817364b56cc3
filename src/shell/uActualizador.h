#pragma once
// The self-updater: reads the update descriptor "update.ini" published in the
// folder "update" of the maker's download server, downloads the package
// named after this platform (NombrePaqueteActualizacion) and installs the new
// executable over the running one.
//
// Descriptor (INI text; keys in any letter case, the first of each wins):
//   [Kestrova]
//   Version=2.14.0
//   SHA256=<64 hexadecimal digits of the package's SHA-256>
//   Firma=<128 hexadecimal digits: the maker's Ed25519 signature of the package>
//
// Safety: only an https base address is used (the peer's certificate and
// host name are verified by the HTTP client). A package is installed only
// when the descriptor carries its SHA-256 and its signature, the downloaded
// bytes match the SHA-256 and the signature verifies with the public key the
// build carries (ClavePublica); whoever controls the server, or a CA list
// named in the settings, cannot sign. A descriptor without them, or a build
// without a key, never installs automatically, and the file on disk is
// checked again right before it is installed.
//
// Thread safety: NuevaVersionDisponible may run on any thread (the hourly
// notices ask from a worker); the other calls run on the main thread. The
// descriptor read is kept under a lock.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct TConfiguracionActualizador {
  std::string VersionActual;   // the running program's version text
  std::string URLBase;         // the download server, https; "update/" is appended
  std::string NombrePaquete;   // the package file in "update/"
  std::string Ejecutable;      // the executable the package replaces
  std::string CarpetaTrabajo;  // downloads go to its folder "update"
  std::string CertificadosCA;  // PEM file of trusted CAs; empty: the system's
  // The maker's Ed25519 public key, 64 hexadecimal digits; empty: no
  // package is installed.
  std::string ClavePublica;
  // Receives the updater's debug lines. Empty: the debug log.
  std::function<void(const std::string&)> Depuracion;
};

// How a download ended.
enum class TResultadoDescarga {
  Descargado,      // the package is on disk, matches the SHA-256 and its signature holds
  ErrorHttp,       // the server answered another status than 200 (CodigoHttp)
  SinVerificacion, // no SHA-256 or signature published, or no key built in: nothing was downloaded
  NoCoincide,      // the downloaded bytes do not match or are not signed: nothing was kept
  Fallo,           // no descriptor read yet, no https address, or a transport/disk error
};

struct TDescarga {
  TResultadoDescarga Resultado = TResultadoDescarga::Fallo;
  int CodigoHttp = 0;
  std::string Mensaje;  // the Spanish text for the user when not Descargado
};

class TActualizador {
 public:
  explicit TActualizador(TConfiguracionActualizador config);

  const TConfiguracionActualizador& Configuracion() const { return config_; }

  // Whether this build can install updates at all: it carries a public key
  // (64 hexadecimal digits) to verify the packages. Without one the updates
  // are off: the "Actualizar" command says so instead of asking the server.
  bool Activo() const;

  // Reads the descriptor. True when it names a version newer than the
  // running one. A failure (no https address, transport error, status other
  // than 200, no version) answers false and leaves VersionEnLinea empty.
  bool NuevaVersionDisponible();
  // The version the last descriptor read names; empty when none was read.
  std::string VersionEnLinea() const;
  // The last descriptor's SHA-256 (lower case); empty when it has none.
  std::string SumaEnLinea() const;
  // The last descriptor's signature (lower case); empty when it has none or
  // it is malformed.
  std::string FirmaEnLinea() const;

  // Downloads the package of the last descriptor read into
  // <CarpetaTrabajo>/update/<NombrePaquete> and checks its SHA-256 and its
  // signature.
  TDescarga DescargarPaquete();
  // The downloaded package's path.
  std::string ArchivoDescargado() const;
  // Checks the downloaded file against the descriptor's SHA-256 and
  // signature again,
  // extracts it and puts the entry named like the executable in its place
  // (written beside it, then renamed over it). False with the reason in
  // `error` when anything is missing or does not match; the running
  // executable is then untouched.
  bool InstalarPaquete(std::string& error);

  // Compares two dotted version texts part by part as whole numbers ("2.10"
  // is newer than "2.9"; a missing part counts 0). <0, 0, >0.
  static int CompararVersiones(const std::string& a, const std::string& b);
  // The SHA-256 of bytes as 64 lower-case hexadecimal digits.
  static std::string Sha256(const std::string& bytes);
  // True when `firma` (128 hexadecimal digits) is the Ed25519 signature of
  // `bytes` by `clavePublica` (64 hexadecimal digits).
  static bool FirmaValida(const std::string& bytes, const std::string& firma, const std::string& clavePublica);

 private:
  void Depurar(const std::string& texto) const;
  std::string URLDe(const std::string& archivo) const;

  TConfiguracionActualizador config_;
  mutable std::mutex bloqueo_;
  std::string versionEnLinea_;
  std::string sumaEnLinea_;
  std::string firmaEnLinea_;
};

// The window's updater, configured from the settings by its creation
// (ConfigurarActualizador); nullptr before. Any thread.
std::shared_ptr<TActualizador> ActualizadorPrincipal();
// Creates and configures the process's updater from the settings: version
// LocalPOS.VersionPrograma, base address URLActualizaciones, package
// NombrePaqueteActualizacion(), the running executable, the application data
// folder, CA file CertificadosCAActualizaciones, the public key the build
// carries (never one from the settings). No check is made here.
std::shared_ptr<TActualizador> ConfigurarActualizador();
// Puts a given updater in place (tests) or removes it (nullptr).
void EstablecerActualizadorPrincipal(std::shared_ptr<TActualizador> actualizador);
