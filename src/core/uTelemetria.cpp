/*
 * Gathers machine figures into LocalPOS and writes event rows that carry them.
 * InicializarSystemInfo fills the values once and CargarSystemInfo refreshes the changing ones,
 * both feeding the sample lists behind the averages. InsertarRegistro then turns LocalPOS into a
 * row and hands it to the writer held in EnlacesCore. The system readings catch their own
 * exceptions and answer a fallback value, so a failed reading does not stop the event from being
 * stored.
 */
#include "core/uTelemetria.h"

#include <QCoreApplication>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <exception>
#include <mutex>
#include <numeric>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uEnlacesCore.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "platform/InfoSistema.h"
#include "platform/TextoAscii.h"

namespace {

// ---------------------------------------------------------------------------
// The row.

TValorRegistro Texto(std::string s) { return TValorRegistro(std::move(s)); }

// A real as the statement text would carry it: four decimals, halves away
// from zero, read back into a real so it is bound as one.
TValorRegistro Real4(double v) {
  // NaN and the infinities become NULL, the default TValorRegistro.
  if (!std::isfinite(v)) return {};
  const std::string t = RealASQL(v);
  double r = 0;
  // Rounding happens in the text, so 12.34567 comes back as 12.3457.
  std::from_chars(t.data(), t.data() + t.size(), r);
  return r;
}

// Temperatures of 0 (no sensor) or -1 (unreadable) are unknown.
TValorRegistro Temperatura(double v) { return (v == 0 || v == -1) ? TValorRegistro{} : Real4(v); }

// The point of sale is kept as the text of its number.
TValorRegistro NumeroPV(const std::string& idPV) {
  int64_t n = 0;
  auto r = std::from_chars(idPV.data(), idPV.data() + idPV.size(), n);
  // The whole text must be a number: "12a" stops before the end, and " 12" or "+12" is refused by
  // from_chars. Those, an empty text and an overflow give NULL.
  if (idPV.empty() || r.ec != std::errc() || r.ptr != idPV.data() + idPV.size()) return {};
  return n;
}

// A new row id: 36 lower-case hexadecimal characters in the 8-4-4-4-12
// pattern, as every synchronised table keys its rows.
std::string NuevoIdRegistro() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// ---------------------------------------------------------------------------
// Sample lists.

class TListaMuestras {
 public:
  // Dropping the oldest sample before adding keeps the list at kMaxMuestras, so the average
  // follows recent readings. The mutex is mutable because the const Promedio must lock it too.
  void Agregar(double v) {
    std::lock_guard<std::mutex> l(m_);
    if (muestras_.size() >= kMaxMuestras) muestras_.pop_front();
    muestras_.push_back(v);
  }
  double Promedio() const {
    std::lock_guard<std::mutex> l(m_);
    // Answering here keeps an empty list from dividing by zero.
    if (muestras_.empty()) return 0;
    return std::accumulate(muestras_.begin(), muestras_.end(), 0.0) / static_cast<double>(muestras_.size());
  }
  void Vaciar() {
    std::lock_guard<std::mutex> l(m_);
    muestras_.clear();
  }

 private:
  mutable std::mutex m_;
  std::deque<double> muestras_;
};

TListaMuestras MuestrasTemperatura;
TListaMuestras MuestrasCPU;

// The CPU times of the previous load reading, so each reading measures the
// load since the one before (a whole cycle of the token thread), and the
// share that reading gave.
std::mutex mCPU;
// mCPU guards this reading and the share below together, as they must describe the same moment. A
// reading whose valido is false means that none has been kept yet.
TTiemposCPU anteriorCPU;
double anteriorUsoCPU = 0;
// Fewer ticks than this since the previous reading say too little: the
// previous share is answered again.
constexpr uint64_t kTicksMinimos = 10;

TAlmacenamiento AlmacenamientoDatos() {
  TAlmacenamiento a = LeerAlmacenamiento(ObtenerDirectorioApp());
  // A negative total means the data folder could not be queried; the working folder is then tried,
  // and total and free both come from that one reading.
  if (a.total < 0) a = LeerAlmacenamiento(".");
  return a;
}

std::string ConSeparadorGrupo(std::string digitos) {
  const char g = SeparadorGrupo();
  // Works from the right, so an insertion does not shift the positions still to come: "1234567"
  // becomes "1234,567" and then "1,234,567". Expects digits only.
  for (size_t i = digitos.size(); i > 3; i -= 3) digitos.insert(i - 3, 1, g);
  return digitos;
}

// A real with `decimales` decimals, grouped and with the locale's separators.
std::string NumeroLocal(double v, int decimales) {
  std::string t = RealATextoPunto(v, decimales);
  std::string signo;
  // The sign is taken off before grouping, or "-123" would count as four digits and get a
  // separator after the minus.
  if (!t.empty() && t[0] == '-') {
    signo = "-";
    t.erase(0, 1);
  }
  const size_t punto = t.find('.');
  std::string r = signo + ConSeparadorGrupo(t.substr(0, punto));
  if (punto != std::string::npos) r += SeparadorDecimal() + t.substr(punto + 1);
  return r;
}

std::string EnteroLocal(int64_t n) {
  // The smallest int64_t has no positive counterpart, so the negation is done one short and the 1
  // added as unsigned: -5 gives 4 + 1 = 5.
  if (n < 0) return "-" + ConSeparadorGrupo(std::to_string(-(n + 1) + uint64_t{1}));
  return ConSeparadorGrupo(std::to_string(n));
}

}  // namespace

bool CodigoRegistroSeSube(int32_t code) {
  // binary_search needs the array in ascending order; a code inserted out of place could make it
  // miss others as well.
  return std::binary_search(std::begin(kCodigosRegistroSubidos), std::end(kCodigosRegistroSubidos), code);
}

FilaRegistro ConstruirFilaRegistro(int32_t code, const std::string& message, const TrecPOS& pos, const std::string& id,
                                   TDateTime ahora) {
  FilaRegistro f = {
      {"id", Texto(id)},
      {"idEmpresa", Texto(pos.idEmpresa)},
      {"code", int64_t{code}},
      {"message", Texto(message)},
      {"sOperadorCreacion", Texto(pos.lastuser)},
      {"fCreacion", Texto(FechaAISO(ahora))},
      {"sHostname", Texto(pos.NombreEquipo)},
      {"sOS", Texto(pos.Plataforma)},
      {"sInstancia", Texto(pos.NombreDispositivo)},
  };
  if (pos.VersionDatos > 0) {
    std::string pv;
    {
      // The lock covers just the copy of idPV; parsing it waits until the lock is released.
      TGuardaBloqueo l(BloqueoDatosPOS);
      pv = pos.idPV;
    }
    f.push_back({"idPV", NumeroPV(pv)});
  }
  if (pos.VersionDatos > 4) {
    // An unknown start time has to be caught here, since 0 would otherwise be written as a real
    // date.
    const TValorRegistro inicioOS = pos.InicioSistema == 0 ? TValorRegistro{} : Texto(FechaAISO(pos.InicioSistema));
    f.push_back({"sSistemaOperativo", Texto(pos.VersionSistema)});
    f.push_back({"fInicioOS", inicioOS});
    f.push_back({"fInicioAPP", Texto(FechaAISO(pos.InicioPrograma))});
    f.push_back({"iMemoriaTotal", pos.MemoriaTotal.Get() / 1024});
    f.push_back({"iMemoriaLibre", pos.MemoriaLibre.Get() / 1024});
    f.push_back({"rTemperaturaActual", Temperatura(pos.TemperaturaCPU)});
    f.push_back({"rTemperaturaPromedio", Temperatura(pos.TemperaturaPromedio)});
    // The load is kept as a share from 0 to 1 and stored as a percentage: 0.256789 becomes
    // 25.6789.
    f.push_back({"rCpuLoadActual", Real4(pos.UsoCPU * 100)});
    f.push_back({"rCpuLoadPromedio", Real4(pos.UsoCPUPromedio * 100)});
    f.push_back({"iAlmacenamientoTotal", pos.AlmacenamientoTotal.Get() / 1024});
    f.push_back({"iAlmacenamientoLibre", pos.AlmacenamientoLibre.Get() / 1024});
  }
  f.push_back({"sVersion", Texto(pos.VersionPrograma)});
  return f;
}

// Only the values are left to placeholders. The table and column names go into the text as they
// are, so they must be fixed names and not come from data. A row of id and code for Registro gives
// "INSERT INTO Registro (id, code) VALUES (?, ?)".
std::string SentenciaInsertarFila(const std::string& tabla, const FilaRegistro& fila) {
  std::string columnas, marcas;
  for (const auto& c : fila) {
    if (!columnas.empty()) {
      columnas += ", ";
      marcas += ", ";
    }
    columnas += c.nombre;
    marcas += "?";
  }
  return "INSERT INTO " + tabla + " (" + columnas + ") VALUES (" + marcas + ")";
}

bool InsertarRegistro(int32_t code, const std::string& message) {
  try {
    const TEscritorRegistro escritor = EnlacesCore.EscritorRegistro;
    // With no writer installed the event is dropped without a log line, and the caller sees just
    // false.
    if (!escritor) return false;
    const FilaRegistro fila = ConstruirFilaRegistro(code, message, LocalPOS, NuevoIdRegistro(), Now());
    return escritor("Registro", fila);
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error al insertar registro: ") + e.what());
  } catch (...) {
    LogTiempo("Error al insertar registro: error desconocido");
  }
  return false;
}

void AgregarMuestraTemperatura(double muestra) { MuestrasTemperatura.Agregar(muestra); }
void AgregarMuestraCPU(double muestra) { MuestrasCPU.Agregar(muestra); }
double PromedioTemperatura() { return MuestrasTemperatura.Promedio(); }
double PromedioCPU() { return MuestrasCPU.Promedio(); }

void VaciarMuestras() {
  MuestrasTemperatura.Vaciar();
  MuestrasCPU.Vaciar();
  // Without a kept reading, the next ObtenerUsoCPU measures from the machine's start again. The
  // three locks are taken one after another, never nested.
  std::lock_guard<std::mutex> l(mCPU);
  anteriorCPU = TTiemposCPU{};
  anteriorUsoCPU = 0;
}

void InicializarSystemInfo() {
  const std::string equipo = LeerNombreEquipo();
  LocalPOS.NombreEquipo = equipo;
  LocalPOS.NombreDispositivo = equipo;
  LocalPOS.Plataforma = ObtenerPlataforma();
  LocalPOS.VersionPrograma = kVersionPrograma;
  LocalPOS.InicioPrograma = Now();
  LocalPOS.InicioSistema = ObtenerInicioSistema();
  LocalPOS.VersionSistema = ObtenerVersionMacOS();
  LocalPOS.MemoriaTotal = ObtenerMemoriaTotal();
  LocalPOS.AlmacenamientoTotal = ObtenerAlmacenamientoTotal();
  // This first reading also decides whether CargarSystemInfo goes on reading the sensor: a 0 here
  // stops it.
  const double temperatura = ObtenerTemperaturaCPU();
  LocalPOS.TemperaturaCPU = temperatura;
  AgregarMuestraTemperatura(temperatura);
  LocalPOS.TemperaturaPromedio = 0.0;
  const double uso = ObtenerUsoCPU();
  LocalPOS.UsoCPU = uso;
  AgregarMuestraCPU(uso);
  // Must follow AgregarMuestraCPU, so that the average already includes this reading.
  LocalPOS.UsoCPUPromedio = PromedioCPU();
}

void CargarSystemInfo(TThread*) {
  try {
    // No sensor at start means none later: do not look again every cycle.
    if (LocalPOS.TemperaturaCPU != 0.0) {
      const double t = ObtenerTemperaturaCPU();
      LocalPOS.TemperaturaCPU = t;
      AgregarMuestraTemperatura(t);
    }
    // With no sensor from the start, the samples are all 0, the average is 0 and Temperatura
    // stores it as NULL.
    LocalPOS.TemperaturaPromedio = PromedioTemperatura();
    const double uso = ObtenerUsoCPU();
    LocalPOS.UsoCPU = uso;
    AgregarMuestraCPU(uso);
    LocalPOS.UsoCPUPromedio = PromedioCPU();
    LocalPOS.MemoriaLibre = ObtenerMemoriaLibre();
    LocalPOS.AlmacenamientoLibre = ObtenerAlmacenamientoLibre();
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception CargarSystemInfo: ") + e.what());
  } catch (...) {
    LogDebug("Exception CargarSystemInfo: error desconocido");
  }
}

std::string ObtenerPlataforma() {
  try {
    const TNucleo k = LeerNucleo();
    // qVersion answers the version of the Qt library loaded at run time, not the one compiled
    // against.
    std::string conjunto = std::string("Qt ") + qVersion();
    if (const QCoreApplication* app = QCoreApplication::instance()) {
      // Only a GUI application has a platform plugin (xcb, wayland...).
      const QString p = app->property("platformName").toString();
      if (!p.isEmpty()) conjunto += ", " + p.toStdString();
    }
    return (k.sistema.empty() ? std::string("Linux") : k.sistema) + "-" + k.maquina + " (" + conjunto + ")";
  } catch (...) {
    LogExcepcion("ObtenerPlataforma");
    return "Linux";
  }
}

std::string EjecutarComando(const std::vector<std::string>& argumentos) {
  try {
    const std::optional<std::string> salida = EjecutarYLeerSalida(argumentos);
    // A run without a result and one that printed nothing both give an empty text, so callers
    // cannot tell them apart.
    if (!salida) return "";
    return RecortarBlancos(*salida);
  } catch (...) {
    // Just the program name goes to the log, not its arguments.
    LogExcepcion("EjecutarComando/" + (argumentos.empty() ? std::string() : argumentos.front()));
    return "";
  }
}

std::string ElegirIPLocal(const std::vector<std::string>& direcciones) {
  // Each match replaces the one before, so the last one wins. Texts without a dot, such as IPv6
  // addresses, are passed over.
  std::string elegida = "127.0.0.1";
  for (const auto& d : direcciones)
    if (d.find('.') != std::string::npos && d != "127.0.0.1") elegida = d;
  return elegida;
}

std::string ObtenerIPLocal() {
  try {
    return ElegirIPLocal(DireccionesIPv4());
  } catch (...) {
    LogExcepcion("ObtenerIPLocal");
    return "127.0.0.1";
  }
}

std::string ObtenerVersionMacOS() {
  // Declared outside the try so that the handler can still return the kernel name if a later step
  // fails.
  std::string sistema = "Linux";
  try {
    if (std::string k = LeerNucleo().sistema; !k.empty()) sistema = k;
    const auto os = LeerOSRelease();
    auto valor = [&](const char* clave) {
      auto it = os.find(clave);
      return it == os.end() ? std::string() : it->second;
    };
    std::string nombre = valor("PRETTY_NAME");
    // Without PRETTY_NAME the text is put together from NAME and VERSION_ID, with a space only
    // when both exist.
    if (nombre.empty()) {
      nombre = valor("NAME");
      if (const std::string v = valor("VERSION_ID"); !v.empty()) nombre += (nombre.empty() ? "" : " ") + v;
    }
    if (nombre.empty()) return sistema;
    return TruncarConPuntos(sistema + " - " + nombre, 50);
  } catch (...) {
    LogExcepcion("ObtenerVersionMacOS");
    return sistema;
  }
}

double ObtenerTemperaturaCPU() {
  try {
    return LeerTemperaturaCPU();
  } catch (...) {
    LogExcepcion("ObtenerTemperaturaCPU");
    return 0;
  }
}

double ObtenerUsoCPU() {
  try {
    TTiemposCPU ahora = LeerTiemposCPU();
    // An unusable reading returns before the kept one is touched, so the next good reading still
    // measures from the last good one.
    if (!ahora.valido) return 0;
    std::lock_guard<std::mutex> l(mCPU);
    // The first reading measures from the machine's start, as the process
    // list's lifetime shares do; it takes no time of its own (the login
    // waits for it).
    TTiemposCPU antes = anteriorCPU;
    // The early return leaves anteriorCPU as it was, so ticks add up over quick calls. With 1000
    // kept, a reading of 1005 repeats the old share, while one of 1012 is measured over 12 ticks.
    if (!antes.valido)
      antes = TTiemposCPU{0, 0, true};
    else if (ahora.total < antes.total + kTicksMinimos)
      return anteriorUsoCPU;
    anteriorCPU = ahora;
    anteriorUsoCPU = UsoCPUEntre(antes, ahora);
    return anteriorUsoCPU;
  } catch (...) {
    LogExcepcion("ObtenerUsoCPU");
    return 0;
  }
}

int64_t ObtenerMemoriaTotal() {
  try {
    return LeerMemoria().total;
  } catch (...) {
    LogExcepcion("ObtenerMemoriaTotal");
    return 0;
  }
}

int64_t ObtenerMemoriaLibre() {
  try {
    return LeerMemoria().disponible;
  } catch (...) {
    LogExcepcion("ObtenerMemoriaLibre");
    return 0;
  }
}

TDateTime ObtenerInicioSistema() {
  try {
    const int64_t s = LeerInicioSistema();
    if (s <= 0) return 0;
    // TDateTime counts days, so the seconds since 1970 are divided by 86400 (43200 s is half a
    // day) and added to the day number of 1970 before the change to local time.
    return UTCALocal(kDiasHasta1970 + static_cast<double>(s) / 86400.0);
  } catch (...) {
    LogExcepcion("ObtenerInicioSistema");
    return 0;
  }
}

int64_t ObtenerAlmacenamientoTotal() {
  try {
    return AlmacenamientoDatos().total;
  } catch (...) {
    LogExcepcion("ObtenerAlmacenamientoTotal");
    // A failure is -1 and not 0, because 0 free bytes is a possible reading of a full disk.
    return -1;
  }
}

int64_t ObtenerAlmacenamientoLibre() {
  try {
    return AlmacenamientoDatos().libre;
  } catch (...) {
    LogExcepcion("ObtenerAlmacenamientoLibre");
    return -1;
  }
}

// The unit and decimals follow the size so that about three digits show: 1536 bytes is 1.5 KB and
// prints "1.50 KB", 150 KB prints with none. The limits are tested on the unrounded values.
std::string TamanioATexto(int64_t n) {
  const double b = static_cast<double>(n);
  const double k = b / 1024, m = k / 1024, g = m / 1024;
  std::string numero;
  // The last three branches keep this unit; the others replace it.
  const char* unidad = " GB";
  // Negative counts also land here and print as plain bytes.
  if (k < 1) {
    numero = EnteroLocal(n);
    unidad = " bytes";
  } else if (k < 10) {
    numero = NumeroLocal(k, 2), unidad = " KB";
  } else if (k < 100) {
    numero = NumeroLocal(k, 1), unidad = " KB";
  } else if (m < 1) {
    numero = NumeroLocal(k, 0), unidad = " KB";
  } else if (m < 10) {
    numero = NumeroLocal(m, 2), unidad = " MB";
  } else if (m < 100) {
    numero = NumeroLocal(m, 1), unidad = " MB";
  } else if (g < 1) {
    numero = NumeroLocal(m, 0), unidad = " MB";
  } else if (g < 10) {
    numero = NumeroLocal(g, 2);
  } else if (g < 100) {
    numero = NumeroLocal(g, 1);
  } else {
    // There is no larger unit, so 2048 GB stays in GB, with its digits grouped.
    numero = NumeroLocal(g, 0);
  }
  return numero + unidad + " (" + EnteroLocal(n) + " bytes)";
}
