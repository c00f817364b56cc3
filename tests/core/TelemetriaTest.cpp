/*
 * Checks the telemetry row, its insertion and the system readings that fill it. Row tests hand
 * ConstruirFilaRegistro a prepared context and look values up by column name; insertion tests set
 * a writer in EnlacesCore and let InsertarRegistro build the row from the global LocalPOS. The
 * Linux readers run against small files that RaizDePrueba puts in place of the system root, and
 * two tests follow those readings through InicializarSystemInfo and CargarSystemInfo into
 * LocalPOS. Root, context, writer, samples and number format are shared by the whole process, so
 * tests set known values and put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "core/uTelemetria.h"
#include "platform/Exception.h"
#include "platform/InfoSistema.h"
#include "support/TestUtil.h"

namespace {

std::vector<std::string> Nombres(const FilaRegistro& f) {
  std::vector<std::string> r;
  for (const auto& c : f) r.push_back(c.nombre);
  return r;
}

// Returns a reference into the row, so the row has to live as long as the result is used; a
// temporary row is enough within a single expression. A missing column throws, which keeps it
// apart from a column that is present and null.
const TValorRegistro& Valor(const FilaRegistro& f, const std::string& nombre) {
  for (const auto& c : f)
    if (c.nombre == nombre) return c.valor;
  throw Exception("sin columna " + nombre);
}

bool EsNulo(const TValorRegistro& v) { return std::holds_alternative<std::monostate>(v); }

// A context as a logged-in point of sale would have it.
TrecPOS ContextoDePrueba(int32_t version) {
  TrecPOS p;
  p.idEmpresa = "emp-1";
  p.lastuser = "ana@tienda";
  p.NombreEquipo = "caja1";
  p.NombreDispositivo = "caja1-disp";
  p.Plataforma = "Linux-x86_64 (Qt 6.4.2)";
  p.idPV = "3";
  p.VersionDatos = version;
  p.VersionSistema = "Linux - Debian GNU/Linux 12 (bookworm)";
  // This 0, the 0.0 and -1.0 of the temperatures and the -1 of the free storage stand for unknown
  // readings. They are mixed with known ones so that a single row shows both.
  p.InicioSistema = 0;
  p.InicioPrograma = 45000.5;
  p.MemoriaTotal = int64_t{8589934592};
  p.MemoriaLibre = int64_t{1536};
  p.TemperaturaCPU = 0.0;
  p.TemperaturaPromedio = -1.0;
  p.UsoCPU = 0.153;
  p.UsoCPUPromedio = 0.5;
  p.AlmacenamientoTotal = int64_t{1} << 40;
  p.AlmacenamientoLibre = int64_t{-1};
  p.VersionPrograma = "0.1.0.0";
  return p;
}

// A fixture tree laid out as the real root is, under the test's own folder.
class RaizDePrueba {
 public:
  // The root is one global setting, so only one object of this class can be in use at a time; the
  // readers follow it until the destructor takes the redirection back.
  RaizDePrueba() : raiz_(CarpetaDePrueba() + "/raiz") { EstablecerRaizSistema(raiz_); }
  ~RaizDePrueba() { EstablecerRaizSistema(""); }
  // `ruta` starts with a slash and is joined to the folder as it is. Writing a path again replaces
  // the content, which is how the tests move on to a later reading.
  void Archivo(const std::string& ruta, const std::string& contenido) {
    std::filesystem::create_directories(std::filesystem::path(raiz_ + ruta).parent_path());
    EscribirArchivo(raiz_ + ruta, contenido);
  }
  void Zona(int n, const std::string& tipo, const std::string& temp) {
    const std::string z = "/sys/class/thermal/thermal_zone" + std::to_string(n);
    Archivo(z + "/type", tipo + "\n");
    Archivo(z + "/temp", temp + "\n");
  }
  const std::string& raiz() const { return raiz_; }

 private:
  std::string raiz_;
};

// The free, buffer and cache figures add up to 4200000 kB, away from MemAvailable, so a reader
// that used the sum while MemAvailable is present would give a different result.
const char* kMeminfo =
    "MemTotal:       16303656 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    9000000 kB\n"
    "Buffers:          200000 kB\n"
    "Cached:          3000000 kB\n";

// The first line holds user, nice, system, idle, iowait, irq, softirq and so on. With 1000 and
// 5000 the total is 1000 + 100 + 5000 + 50 + 10 = 6160 and the idle part, with iowait, is 5050,
// leaving 1110 busy. The cpu0 line must not be taken for the total.
std::string Stat(uint64_t user, uint64_t idle) {
  return "cpu  " + std::to_string(user) + " 0 100 " + std::to_string(idle) +
         " 50 0 10 0 0 0\n"
         "cpu0 1 2 3 4 5 6 7 8 0 0\n"
         "intr 12345\n"
         "btime 1700000000\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// The row.

TEST(TelemetriaFila, ColumnasSegunVersionDeDatos) {
  const std::vector<std::string> base = {"id",        "idEmpresa", "code", "message",   "sOperadorCreacion",
                                         "fCreacion", "sHostname", "sOS",  "sInstancia"};
  const std::vector<std::string> sistema = {"sSistemaOperativo",    "fInicioOS",           "fInicioAPP",
                                            "iMemoriaTotal",        "iMemoriaLibre",       "rTemperaturaActual",
                                            "rTemperaturaPromedio", "rCpuLoadActual",      "rCpuLoadPromedio",
                                            "iAlmacenamientoTotal", "iAlmacenamientoLibre"};
  // idPV appears from data version 1 and the system columns from version 5; a version of 0 or less
  // gets neither. sVersion stays last, which makes rows of 10, 11 or 22 columns.
  struct Caso {
    int32_t version;
    bool conPV, conSistema;
  } casos[] = {{0, false, false}, {-3, false, false}, {1, true, false},
               {4, true, false},  {5, true, true},    {14, true, true}};
  for (const auto& c : casos) {
    std::vector<std::string> esperadas = base;
    if (c.conPV) esperadas.push_back("idPV");
    if (c.conSistema) esperadas.insert(esperadas.end(), sistema.begin(), sistema.end());
    esperadas.push_back("sVersion");
    const FilaRegistro f = ConstruirFilaRegistro(5, "x", ContextoDePrueba(c.version), "id-1", 45000.25);
    EXPECT_EQ(Nombres(f), esperadas) << "VersionDatos " << c.version;
  }
}

TEST(TelemetriaFila, ValoresDeLaInstantanea) {
  TrecPOS p = ContextoDePrueba(5);
  const std::string mensaje = "Error Sincronizando Tabla (Prov'a): fallo";
  const FilaRegistro f = ConstruirFilaRegistro(6, mensaje, p, "0f0e-id", 45000.25);

  // std::get throws when the variant holds another type, so these checks cover the type as well:
  // idPV is text in the context and has to arrive as an integer.
  EXPECT_EQ(std::get<std::string>(Valor(f, "id")), "0f0e-id");
  EXPECT_EQ(std::get<std::string>(Valor(f, "idEmpresa")), "emp-1");
  EXPECT_EQ(std::get<int64_t>(Valor(f, "code")), 6);
  EXPECT_EQ(std::get<std::string>(Valor(f, "message")), mensaje);  // quotes intact: the value is bound
  EXPECT_EQ(std::get<std::string>(Valor(f, "sOperadorCreacion")), "ana@tienda");
  EXPECT_EQ(std::get<std::string>(Valor(f, "fCreacion")), FechaAISO(45000.25));
  EXPECT_EQ(std::get<std::string>(Valor(f, "sHostname")), "caja1");
  EXPECT_EQ(std::get<std::string>(Valor(f, "sOS")), "Linux-x86_64 (Qt 6.4.2)");
  EXPECT_EQ(std::get<std::string>(Valor(f, "sInstancia")), "caja1-disp");
  EXPECT_EQ(std::get<int64_t>(Valor(f, "idPV")), 3);
  EXPECT_EQ(std::get<std::string>(Valor(f, "sSistemaOperativo")), p.VersionSistema);
  EXPECT_TRUE(EsNulo(Valor(f, "fInicioOS")));
  EXPECT_EQ(std::get<std::string>(Valor(f, "fInicioAPP")), FechaAISO(45000.5));
  EXPECT_EQ(std::get<int64_t>(Valor(f, "iMemoriaTotal")), 8388608);  // 8 GiB in KiB
  EXPECT_EQ(std::get<int64_t>(Valor(f, "iMemoriaLibre")), 1);        // fraction dropped
  EXPECT_TRUE(EsNulo(Valor(f, "rTemperaturaActual")));               // 0: no sensor
  EXPECT_TRUE(EsNulo(Valor(f, "rTemperaturaPromedio")));             // -1: unreadable
  EXPECT_EQ(std::get<double>(Valor(f, "rCpuLoadActual")), 15.3);     // 15.3000
  EXPECT_EQ(std::get<double>(Valor(f, "rCpuLoadPromedio")), 50.0);
  EXPECT_EQ(std::get<int64_t>(Valor(f, "iAlmacenamientoTotal")), int64_t{1} << 30);
  EXPECT_EQ(std::get<int64_t>(Valor(f, "iAlmacenamientoLibre")), 0);  // unknown (-1) gives 0 KiB
  EXPECT_EQ(std::get<std::string>(Valor(f, "sVersion")), "0.1.0.0");

  // Known values: a boot time and temperatures, reals to four decimals.
  p.InicioSistema = 45000.125;
  p.TemperaturaCPU = 52.123456;
  p.TemperaturaPromedio = 48.5;
  p.UsoCPU = 0.000049;  // 0.0049 % rounds to 0.0049
  const FilaRegistro g = ConstruirFilaRegistro(6, mensaje, p, "x", 45000.25);
  EXPECT_EQ(std::get<std::string>(Valor(g, "fInicioOS")), FechaAISO(45000.125));
  EXPECT_EQ(std::get<double>(Valor(g, "rTemperaturaActual")), 52.1235);
  EXPECT_EQ(std::get<double>(Valor(g, "rTemperaturaPromedio")), 48.5);
  EXPECT_EQ(std::get<double>(Valor(g, "rCpuLoadActual")), 0.0049);
}

TEST(TelemetriaFila, PuntoDeVentaNoNumericoEsNulo) {
  // The whole text has to be a number: trailing letters and even a leading blank give null, not a
  // partly read 3.
  for (const char* pv : {"", "abc", "3x", " 3"}) {
    TrecPOS p = ContextoDePrueba(1);
    p.idPV = pv;
    EXPECT_TRUE(EsNulo(Valor(ConstruirFilaRegistro(1, "Login", p, "x", 45000), "idPV"))) << "'" << pv << "'";
  }
}

TEST(TelemetriaFila, CodigosQueSeSuben) {
  const std::set<int32_t> subidos = {5, 6, 7, 8, 14, 16, 21, 99};
  // Runs past both ends of the set, so a code let through by mistake shows up as well as one that
  // is missing.
  for (int32_t c = -1; c <= 120; ++c) EXPECT_EQ(CodigoRegistroSeSube(c), subidos.count(c) == 1) << c;
}

TEST(TelemetriaFila, SentenciaConMarcasEnOrden) {
  const FilaRegistro f = ConstruirFilaRegistro(1, "Login", ContextoDePrueba(1), "x", 45000);
  EXPECT_EQ(SentenciaInsertarFila("Registro", f),
            "INSERT INTO Registro (id, idEmpresa, code, message, sOperadorCreacion, fCreacion, sHostname, sOS, "
            "sInstancia, idPV, sVersion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

// ---------------------------------------------------------------------------
// InsertarRegistro through the writer the data layer sets.

TEST(TelemetriaInsertar, EscribeLaFilaPorElEscritor) {
  LocalPOS = ContextoDePrueba(5);
  std::vector<std::pair<std::string, FilaRegistro>> escritas;
  // Stands in for the data layer and keeps what it is given. It holds a reference to `escritas`,
  // so it must be removed before that vector goes out of scope.
  EnlacesCore.EscritorRegistro = [&](const std::string& tabla, const FilaRegistro& fila) {
    escritas.emplace_back(tabla, fila);
    return true;
  };
  EXPECT_TRUE(InsertarRegistro(kRegistroCambioHora, "Cambio de hora, la fecha esta mal ana@tienda"));
  EXPECT_TRUE(InsertarRegistro(kRegistroSesion, kMensajeLogin));
  // Done before the first ASSERT, which returns from the test on failure and would leave the
  // writer referring to a destroyed vector.
  EnlacesCore.EscritorRegistro = nullptr;

  ASSERT_EQ(escritas.size(), 2u);
  EXPECT_EQ(escritas[0].first, "Registro");
  const FilaRegistro& f = escritas[0].second;
  EXPECT_EQ(std::get<int64_t>(Valor(f, "code")), 99);
  EXPECT_EQ(std::get<std::string>(Valor(f, "message")), "Cambio de hora, la fecha esta mal ana@tienda");
  EXPECT_EQ(Nombres(f).size(), 22u);
  // A fresh lower-case 8-4-4-4-12 id per row.
  const std::string id = std::get<std::string>(Valor(f, "id"));
  ASSERT_EQ(id.size(), 36u);
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(id[i], '-');
    else
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'a' && id[i] <= 'f')) << id;
  }
  EXPECT_NE(std::get<std::string>(Valor(escritas[1].second, "id")), id);
  const std::string fecha = std::get<std::string>(Valor(f, "fCreacion"));
  EXPECT_EQ(fecha.size(), 24u);
  EXPECT_EQ(fecha.back(), 'Z');
  LocalPOS = TrecPOS{};
}

TEST(TelemetriaInsertar, FallosDevuelvenFalsoSinLanzar) {
  LocalPOS = ContextoDePrueba(0);
  struct Caso {
    const char* nombre;
    // An empty function stands for no writer set. The others cover a plain refusal, the program's
    // own exception and a thrown int, which a handler for Exception would not catch.
    TEscritorRegistro escritor;
  } casos[] = {
      {"sin escritor", {}},
      {"sin tabla", [](const std::string&, const FilaRegistro&) { return false; }},
      {"insert fallido",
       [](const std::string&, const FilaRegistro&) -> bool { throw Exception("database is locked"); }},
      {"excepcion", [](const std::string&, const FilaRegistro&) -> bool { throw Exception("roto"); }},
      {"otra excepcion", [](const std::string&, const FilaRegistro&) -> bool { throw 42; }},
  };
  for (auto& c : casos) {
    EnlacesCore.EscritorRegistro = c.escritor;
    // Starts as true so that the check below also fails if the call throws before it assigns.
    bool r = true;
    EXPECT_NO_THROW(r = InsertarRegistro(kRegistroSincronizacion, kMensajeInicioSincronizacion)) << c.nombre;
    EXPECT_FALSE(r) << c.nombre;
  }
  EnlacesCore.EscritorRegistro = nullptr;
  LocalPOS = TrecPOS{};
}

// ---------------------------------------------------------------------------
// Samples.

TEST(TelemetriaMuestras, VentanaDeNoventaYPromedio) {
  // The sample lists outlive a test, so they are emptied first; an empty list averages to 0 rather
  // than dividing by zero.
  VaciarMuestras();
  EXPECT_EQ(PromedioTemperatura(), 0.0);
  EXPECT_EQ(PromedioCPU(), 0.0);
  // One sample more than the window of 90 holds: the 1 drops out and the mean of the rest is (2 +
  // 91) / 2 = 46.5.
  for (int i = 1; i <= 91; ++i) AgregarMuestraTemperatura(i);
  EXPECT_DOUBLE_EQ(PromedioTemperatura(), 46.5);  // samples 2 to 91
  EXPECT_EQ(PromedioCPU(), 0.0);                  // the lists are separate
  AgregarMuestraCPU(0.2);
  AgregarMuestraCPU(0.0);
  // A CPU sample of 0 counts, since an idle processor is a real reading: (0.2 + 0.0) / 2.
  EXPECT_DOUBLE_EQ(PromedioCPU(), 0.1);
  VaciarMuestras();
  EXPECT_EQ(PromedioTemperatura(), 0.0);
}

// ---------------------------------------------------------------------------
// The Linux readers against fixture files.

TEST(TelemetriaLinux, LectoresConArchivosDePrueba) {
  RaizDePrueba r;
  // Nothing there: every reader gives its neutral value.
  EXPECT_EQ(LeerMemoria().total, 0);
  EXPECT_EQ(LeerMemoria().disponible, 0);
  EXPECT_FALSE(LeerTiemposCPU().valido);
  EXPECT_EQ(LeerInicioSistema(), 0);
  EXPECT_EQ(LeerTemperaturaCPU(), 0.0);
  EXPECT_TRUE(LeerOSRelease().empty());

  r.Archivo("/proc/meminfo", kMeminfo);
  r.Archivo("/proc/stat", Stat(1000, 5000));
  EXPECT_EQ(LeerMemoria().total, int64_t{16303656} * 1024);
  EXPECT_EQ(LeerMemoria().disponible, int64_t{9000000} * 1024);
  const TTiemposCPU t = LeerTiemposCPU();
  EXPECT_TRUE(t.valido);
  EXPECT_EQ(t.total, 1000u + 100 + 5000 + 50 + 10);
  // Idle plus iowait, 5000 + 50: waiting for a disk counts as idle time.
  EXPECT_EQ(t.ocioso, 5050u);
  EXPECT_EQ(LeerInicioSistema(), 1700000000);

  // Older kernels have no MemAvailable.
  r.Archivo("/proc/meminfo", "MemTotal: 2048 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB\n");
  // MemFree, Buffers and Cached are added instead: 100 + 20 + 300 = 420 kB.
  EXPECT_EQ(LeerMemoria().disponible, 420 * 1024);
  r.Archivo("/proc/meminfo", "basura sin formato\n");
  EXPECT_EQ(LeerMemoria().total, 0);
  // Too few figures on the cpu line and a btime that is not a number: each reader falls back to
  // its neutral value without failing.
  r.Archivo("/proc/stat", "cpu  1 2\nbtime x\n");
  EXPECT_FALSE(LeerTiemposCPU().valido);
  EXPECT_EQ(LeerInicioSistema(), 0);

  // os-release: quoted, escaped and plain values; comments skipped.
  r.Archivo("/usr/lib/os-release", "NAME=Respaldo\n");
  // With no file in /etc yet, the one in /usr/lib is read. Once both exist the one in /etc wins,
  // as NAME changes from Respaldo to Ubuntu.
  EXPECT_EQ(LeerOSRelease().at("NAME"), "Respaldo");
  r.Archivo("/etc/os-release",
            "# comentario\nPRETTY_NAME=\"Ubuntu 22.04.4 LTS\"\nNAME='Ubuntu'\nVERSION_ID=22.04\n"
            "VARIANT=\"Con \\\"comillas\\\"\"\n");
  const auto os = LeerOSRelease();
  EXPECT_EQ(os.at("PRETTY_NAME"), "Ubuntu 22.04.4 LTS");
  EXPECT_EQ(os.at("NAME"), "Ubuntu");
  EXPECT_EQ(os.at("VERSION_ID"), "22.04");
  EXPECT_EQ(os.at("VARIANT"), "Con \"comillas\"");
  EXPECT_EQ(os.count("# comentario"), 0u);
}

TEST(TelemetriaLinux, ZonaTermicaDeLaCPU) {
  struct Zona {
    int n;
    const char* tipo;
    const char* temp;
  };
  // A processor sensor goes before a general one whatever its zone number. Without one the lowest
  // usable zone decides, compared as a number: zone 2 comes before zone 10, which sorting by text
  // would put first. Readings that are not a number or not above zero are skipped, and 0.0 is left
  // when none remains.
  struct Caso {
    const char* nombre;
    std::vector<Zona> zonas;
    double esperada;
  } casos[] = {
      {"paquete x86 preferido", {{0, "acpitz", "27800"}, {2, "x86_pkg_temp", "52500"}}, 52.5},
      {"cpu por nombre", {{0, "acpitz", "30000"}, {1, "cpu-thermal", "61250"}}, 61.25},
      {"la primera usable", {{10, "acpitz", "40000"}, {2, "iwlwifi_1", "35000"}}, 35.0},
      {"lecturas inservibles", {{0, "x86_pkg_temp", "N/A"}, {1, "acpitz", "-5000"}, {3, "acpitz", "0"}}, 0.0},
  };
  for (const auto& c : casos) {
    RaizDePrueba r;
    // The cases share the test's folder, so the zones of the previous case have to go or they
    // would take part in the choice.
    std::filesystem::remove_all(r.raiz());
    for (const auto& z : c.zonas) r.Zona(z.n, z.tipo, z.temp);
    EXPECT_DOUBLE_EQ(LeerTemperaturaCPU(), c.esperada) << c.nombre;
  }
}

TEST(TelemetriaLinux, UsoEntreDosLecturas) {
  struct Caso {
    // The fields are total, idle and valid. Use is 1 minus idle growth over total growth: 750 of
    // 1000 ticks idle gives 0.25. An idle count that falls by 100 would give 1.1 and is limited to
    // 1.
    TTiemposCPU antes, despues;
    double uso;
  } casos[] = {
      {{1000, 800, true}, {2000, 1550, true}, 0.25},
      {{1000, 800, true}, {2000, 800, true}, 1.0},
      {{1000, 800, true}, {2000, 1800, true}, 0.0},
      {{1000, 800, true}, {2000, 700, true}, 1.0},  // iowait stepped back
      {{1000, 800, true}, {1000, 800, true}, 0.0},  // no time passed
      {{2000, 800, true}, {1000, 400, true}, 0.0},  // counters went back
      {{}, {2000, 1000, true}, 0.0},                // no first reading
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(UsoCPUEntre(c.antes, c.despues), c.uso);
}

TEST(TelemetriaLinux, MaquinaReal) {
  EstablecerRaizSistema("");
  const TMemoriaSistema m = LeerMemoria();
  EXPECT_GT(m.total, 0);
  EXPECT_GT(m.disponible, 0);
  EXPECT_LE(m.disponible, m.total);
  EXPECT_TRUE(LeerTiemposCPU().valido);
  EXPECT_GT(LeerInicioSistema(), 1000000000);
  EXPECT_GE(LeerTemperaturaCPU(), 0.0);
  const TAlmacenamiento a = LeerAlmacenamiento("/");
  EXPECT_GT(a.total, 0);
  EXPECT_GE(a.libre, 0);
  EXPECT_LE(a.libre, a.total);
  EXPECT_EQ(LeerAlmacenamiento(CarpetaDePrueba() + "/no-existe").total, -1);
  EXPECT_FALSE(LeerNombreEquipo().empty());

  EXPECT_GT(ObtenerMemoriaTotal(), 0);
  EXPECT_LE(ObtenerMemoriaLibre(), ObtenerMemoriaTotal());
  EXPECT_GT(ObtenerAlmacenamientoTotal(), 0);
  EXPECT_LE(ObtenerAlmacenamientoLibre(), ObtenerAlmacenamientoTotal());
  EXPECT_GT(ObtenerInicioSistema(), 40000.0);  // after 2009
  EXPECT_LT(ObtenerInicioSistema(), Now());
  EXPECT_NE(ObtenerVersionMacOS().find(" - "), std::string::npos);
  EXPECT_LE(ObtenerVersionMacOS().size(), 50u);
  EXPECT_EQ(ObtenerPlataforma().rfind("Linux-", 0), 0u);
  EXPECT_NE(ObtenerPlataforma().find("(Qt "), std::string::npos);
  VaciarMuestras();
  const double uso = ObtenerUsoCPU();
  EXPECT_GE(uso, 0.0);
  EXPECT_LE(uso, 1.0);
  const std::string ip = ObtenerIPLocal();
  EXPECT_NE(ip.find('.'), std::string::npos);
}

// ---------------------------------------------------------------------------
// The system-information routines over the fixture root.

TEST(TelemetriaSistema, InicioYRefrescoDelContexto) {
  RaizDePrueba r;
  r.Archivo("/proc/meminfo", kMeminfo);
  r.Archivo("/proc/stat", Stat(1000, 5000));
  r.Archivo("/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  r.Zona(0, "x86_pkg_temp", "50000");
  LocalPOS = TrecPOS{};
  VaciarMuestras();

  // The files have to be in place first: this call takes the machine's fixed data and the first
  // readings of temperature and CPU. The average temperature stays at 0 until CargarSystemInfo
  // computes it.
  InicializarSystemInfo();
  EXPECT_FALSE(LocalPOS.NombreEquipo.empty());
  EXPECT_EQ(LocalPOS.NombreDispositivo, LocalPOS.NombreEquipo);
  EXPECT_EQ(LocalPOS.VersionPrograma, "0.1.0.0");
  EXPECT_EQ(LocalPOS.VersionSistema.substr(LocalPOS.VersionSistema.find(" - ")), " - Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(FechaAISO(LocalPOS.InicioSistema), "2023-11-14T22:13:20.000Z");
  EXPECT_EQ(LocalPOS.MemoriaTotal.Get(), int64_t{16303656} * 1024);
  EXPECT_EQ(LocalPOS.MemoriaLibre.Get(), 0);  // until the first refresh
  EXPECT_GT(LocalPOS.AlmacenamientoTotal.Get(), 0);
  EXPECT_EQ(LocalPOS.TemperaturaCPU.Get(), 50.0);
  EXPECT_EQ(LocalPOS.TemperaturaPromedio.Get(), 0.0);
  // The first reading: since the machine started, 1110 busy ticks of 6160.
  EXPECT_DOUBLE_EQ(LocalPOS.UsoCPU.Get(), 1110.0 / 6160.0);

  // One token-thread cycle later: 400 busy ticks out of 1000.
  r.Archivo("/proc/stat", Stat(1400, 5600));
  r.Zona(0, "x86_pkg_temp", "60000");
  r.Archivo("/proc/meminfo", "MemTotal: 16303656 kB\nMemAvailable: 100 kB\n");
  CargarSystemInfo();
  EXPECT_EQ(LocalPOS.TemperaturaCPU.Get(), 60.0);
  // Mean of 50 and 60: the reading taken at start-up already counts as a sample.
  EXPECT_DOUBLE_EQ(LocalPOS.TemperaturaPromedio.Get(), 55.0);
  EXPECT_DOUBLE_EQ(LocalPOS.UsoCPU.Get(), 0.4);
  EXPECT_DOUBLE_EQ(LocalPOS.UsoCPUPromedio.Get(), (1110.0 / 6160.0 + 0.4) / 2);
  EXPECT_EQ(LocalPOS.MemoriaLibre.Get(), 100 * 1024);
  EXPECT_GE(LocalPOS.AlmacenamientoLibre.Get(), 0);
  EXPECT_LE(LocalPOS.AlmacenamientoLibre.Get(), LocalPOS.AlmacenamientoTotal.Get());
  LocalPOS = TrecPOS{};
  VaciarMuestras();
}

TEST(TelemetriaSistema, SinSensorAlInicioNoSeVuelveALeer) {
  RaizDePrueba r;
  r.Archivo("/proc/stat", Stat(1000, 5000));
  LocalPOS = TrecPOS{};
  VaciarMuestras();
  InicializarSystemInfo();
  EXPECT_EQ(LocalPOS.TemperaturaCPU.Get(), 0.0);

  r.Zona(0, "x86_pkg_temp", "70000");  // a sensor that appears later is ignored
  r.Archivo("/proc/stat", Stat(1100, 5100));
  CargarSystemInfo();
  EXPECT_EQ(LocalPOS.TemperaturaCPU.Get(), 0.0);
  EXPECT_EQ(LocalPOS.TemperaturaPromedio.Get(), 0.0);
  // From this version on the row has the temperature columns; below it Valor would throw.
  LocalPOS.VersionDatos = 5;
  const FilaRegistro f = ConstruirFilaRegistro(5, "Fin Sincronizacion", LocalPOS, "x", 45000);
  EXPECT_TRUE(EsNulo(Valor(f, "rTemperaturaActual")));
  EXPECT_TRUE(EsNulo(Valor(f, "rTemperaturaPromedio")));
  LocalPOS = TrecPOS{};
  VaciarMuestras();
}

TEST(TelemetriaSistema, VersionDelSistema) {
  struct Caso {
    // PRETTY_NAME is preferred, then NAME with VERSION_ID; with neither, the kernel name stands
    // alone. With Linux as kernel name the long case has 46 bytes up to "largoo", and the next
    // letter takes bytes 47 and 48. Only 47 fit before the three dots, so that letter is left out
    // and the result has 49 bytes.
    const char* osRelease;  // nullptr: no file
    std::string esperado;   // after the kernel name
  } casos[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=Debian\n", " - Debian GNU/Linux 12 (bookworm)"},
      {"NAME=\"Fedora Linux\"\nVERSION_ID=40\n", " - Fedora Linux 40"},
      // Cut to 50 bytes without splitting the "í" that straddles the cut.
      {"PRETTY_NAME=\"Una distribución con un nombre largooí, de verdad\"\n",
       " - Una distribución con un nombre largoo..."},
      {"VERSION_CODENAME=x\n", ""},
      {nullptr, ""},
  };
  const std::string nucleo = LeerNucleo().sistema;
  for (const auto& c : casos) {
    RaizDePrueba r;
    std::filesystem::remove_all(r.raiz());
    if (c.osRelease) r.Archivo("/etc/os-release", c.osRelease);
    const std::string v = ObtenerVersionMacOS();
    EXPECT_EQ(v, nucleo + c.esperado);
    EXPECT_LE(v.size(), 50u);
  }
}

// ---------------------------------------------------------------------------
// Helpers for screens.

TEST(TelemetriaAyudas, TamanioATexto) {
  struct Caso {
    // Three significant digits: 1.00, 10.0, 100. The unit is chosen from the byte count before
    // rounding, so 1048575, one byte short of a MB, shows as 1,024 KB and not as 1.00 MB. GB is
    // the largest unit here, and a negative count stays in bytes.
    int64_t n;
    const char* texto;
  } casos[] = {
      {0, "0 bytes (0 bytes)"},
      {512, "512 bytes (512 bytes)"},
      {1023, "1,023 bytes (1,023 bytes)"},
      {1024, "1.00 KB (1,024 bytes)"},
      {1536, "1.50 KB (1,536 bytes)"},
      {10240, "10.0 KB (10,240 bytes)"},
      {102400, "100 KB (102,400 bytes)"},
      {1048575, "1,024 KB (1,048,575 bytes)"},
      {1048576, "1.00 MB (1,048,576 bytes)"},
      {52428800, "50.0 MB (52,428,800 bytes)"},
      {524288000, "500 MB (524,288,000 bytes)"},
      {1610612736, "1.50 GB (1,610,612,736 bytes)"},
      {int64_t{1536} << 30, "1,536 GB (1,649,267,441,664 bytes)"},
      {-1, "-1 bytes (-1 bytes)"},
  };
  for (const auto& c : casos) EXPECT_EQ(TamanioATexto(c.n), c.texto) << c.n;

  // A locale with decimal comma groups with dots.
  const TFormatoNumeros antes = FormatoNumeros;
  FormatoNumeros.SeparadorDecimal = ',';
  FormatoNumeros.SeparadorMiles = '.';
  EXPECT_EQ(TamanioATexto(1536), "1,50 KB (1.536 bytes)");
  EXPECT_EQ(TamanioATexto(1610612736), "1,50 GB (1.610.612.736 bytes)");
  FormatoNumeros = antes;
}

TEST(TelemetriaAyudas, EleccionDeLaIPLocal) {
  struct Caso {
    // Loopback is the answer only when there is nothing else. With several addresses these cases
    // expect the last one that is not loopback, wherever loopback stands in the list.
    std::vector<std::string> direcciones;
    const char* ip;
  } casos[] = {
      {{}, "127.0.0.1"},
      {{"127.0.0.1"}, "127.0.0.1"},
      {{"127.0.0.1", "192.168.0.20", "10.0.0.7"}, "10.0.0.7"},
      {{"192.168.0.20", "127.0.0.1"}, "192.168.0.20"},
  };
  for (const auto& c : casos) EXPECT_EQ(ElegirIPLocal(c.direcciones), c.ip);
}

TEST(TelemetriaAyudas, EjecutarComandoSinShell) {
  EXPECT_EQ(EjecutarComando({"printf", " \n hola mundo \r\n\t"}), "hola mundo");
  // Arguments reach the program as they are: nothing is interpreted by a shell.
  EXPECT_EQ(EjecutarComando({"printf", "%s", "$(echo x); rm -rf /tmp/nada"}), "$(echo x); rm -rf /tmp/nada");
  // A program that cannot be started, an empty command and a program that ends with an error all
  // give an empty text, so the caller cannot tell them from a program that printed nothing.
  EXPECT_EQ(EjecutarComando({"programa-que-no-existe-kestrova"}), "");
  EXPECT_EQ(EjecutarComando({}), "");
  EXPECT_EQ(EjecutarComando({"false"}), "");
  // A long output is read whole while the program runs.
  const std::string largo = EjecutarComando({"seq", "1", "100000"});
  // The digits, 9 + 180 + 2700 + 36000 + 450000 + 6, plus 99999 line ends. That is more than a
  // Linux pipe holds by default, so a reader that waited for the program to end first would leave
  // it blocked on a full pipe.
  EXPECT_EQ(largo.size(), 588894u);  // every line but the last newline
  EXPECT_EQ(largo.substr(largo.size() - 7), "\n100000");
  // A program that does not end within the limit gives nothing.
  EXPECT_FALSE(EjecutarYLeerSalida({"sleep", "30"}, 200).has_value());
}
