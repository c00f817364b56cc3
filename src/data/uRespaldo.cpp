#include "data/uRespaldo.h"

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
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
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
          cuenta + "_pp.json.bak"};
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

// The database file opens with the installation key and SQLite's quick check
// finds it sound. Closing the handle folds an extracted write-ahead file into
// the database. Raises the reason when it is not.
void BaseSana(const std::string& ruta) {
  std::error_code ec;
  if (fs::file_size(ruta, ec) == 0 || ec) throw Exception("la base de datos del respaldo está vacía");
  TSQLite3Connection c;
  c.DatabaseName = ruta;
  c.Password = dmConnection.Clave();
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
  std::lock_guard<std::recursive_mutex> bloqueo(BloqueoEscritura);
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

bool RestaurarBackup(const std::string& archivo) {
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

  try {
    BaseSana(nueva);
  } catch (const std::exception& e) {
    return rechazar(e.what());
  }

  if (!IntercambiarBase(dir + cuenta, nueva)) return rechazar("no se pudo reemplazar la base de datos");

  // The side files stay beside the ones in use under their ".bak" names.
  for (const char* lateral : kArchivosLaterales) {
    const std::string entrada = cuenta + lateral + ".bak";
    if (Existe(temporal.Ruta() + "/" + entrada) && !Renombrar(temporal.Ruta() + "/" + entrada, dir + entrada))
      LogError(LocalPOS.lastuser + ": RestaurarBackup ERROR: no se pudo copiar " + entrada);
  }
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
