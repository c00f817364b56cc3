#pragma once
// What Linux tells about the machine the program runs on: memory, CPU times,
// boot time, CPU temperature, distribution, disk space, host name, IPv4
// addresses, and the output of a program run without a shell.
//
// The readers of kernel and system files look under a root folder: empty
// means the real "/"; a test points it at a folder of fixture files laid out
// the same way (proc/meminfo, proc/stat, etc/os-release,
// sys/class/thermal/thermal_zoneN/{type,temp}). Every reader answers its
// neutral value (0, -1, empty) when the file is missing or unreadable and
// never throws.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The root the readers use by default ("" = the real file system).
std::string RaizSistema();
void EstablecerRaizSistema(std::string raiz);

// Physical memory and the memory available to new work, in bytes (0 when
// unknown). Available is the kernel's MemAvailable; kernels without it give
// MemFree + Buffers + Cached.
struct TMemoriaSistema {
  int64_t total = 0;
  int64_t disponible = 0;
};
TMemoriaSistema LeerMemoria(const std::string& raiz = RaizSistema());

// Cumulative CPU time of the whole machine from the "cpu" line of /proc/stat,
// in clock ticks: all time, and the time spent idle or waiting for I/O.
struct TTiemposCPU {
  uint64_t total = 0;
  uint64_t ocioso = 0;
  bool valido = false;
};
TTiemposCPU LeerTiemposCPU(const std::string& raiz = RaizSistema());
// Share of the machine busy between two readings, 0 to 1; 0 when either is
// invalid or no time passed between them.
double UsoCPUEntre(const TTiemposCPU& antes, const TTiemposCPU& despues);

// Boot time of the system in seconds since 1970 (UTC), 0 when unknown.
int64_t LeerInicioSistema(const std::string& raiz = RaizSistema());

// CPU temperature in degrees Celsius from the thermal zones: the first zone
// whose type names the CPU package or the CPU, else the first zone with a
// usable reading; 0 when there is none.
double LeerTemperaturaCPU(const std::string& raiz = RaizSistema());

// The members of /etc/os-release (or /usr/lib/os-release), values unquoted;
// empty when neither file can be read.
std::map<std::string, std::string> LeerOSRelease(const std::string& raiz = RaizSistema());

// Size of the file system holding `carpeta` and the bytes available to the
// user on it; both -1 when it cannot be queried.
struct TAlmacenamiento {
  int64_t total = -1;
  int64_t libre = -1;
};
TAlmacenamiento LeerAlmacenamiento(const std::string& carpeta);

// The kernel's node name (host name); empty when it cannot be read.
std::string LeerNombreEquipo();
// Kernel name and hardware name as uname gives them ("Linux", "x86_64").
struct TNucleo {
  std::string sistema;
  std::string maquina;
};
TNucleo LeerNucleo();

// The IPv4 addresses of every interface, in the order the kernel lists them.
std::vector<std::string> DireccionesIPv4();

// Runs a program (argumentos[0], looked up in PATH) with the rest as its
// arguments, no shell; stdin and stderr go to /dev/null. Answers everything
// it wrote to standard output, read while it runs, whatever its exit status;
// nothing when it cannot be started, reading fails, or it has not ended
// after `limiteMs` milliseconds (it is then killed).
std::optional<std::string> EjecutarYLeerSalida(const std::vector<std::string>& argumentos, int limiteMs = 30000);
// The same, with `entrada` on the program's standard input (then closed):
// the way to hand it a secret, which on the command line any local user
// could read while it runs. `entrada` must fit a pipe's buffer (64 KiB).
std::optional<std::string> EjecutarConEntradaYLeerSalida(const std::vector<std::string>& argumentos,
                                                         const std::string& entrada, int limiteMs = 30000);
