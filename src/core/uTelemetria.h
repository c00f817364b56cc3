#pragma once
// The device event log and the system information it carries.
//
// Every notable event (login, logout, a synchronisation pass, a failed load,
// a table created or uploaded, a server that did not start, a wrong clock)
// becomes one row of the synchronised table Registro with its code, its text
// and a snapshot of the machine taken from LocalPOS. The synchronisation
// uploads the rows of a fixed set of codes; the others stay local until
// purged.
//
// core cannot reach the database, so the row is built here as a list of
// columns and values, and written through the writer of EnlacesCore (the
// data layer's bound-parameter INSERT, installed at start-up). The values of the snapshot come from
// the system-information routines below, over platform/InfoSistema.h.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFilaRegistro.h"
#include "platform/FechaHora.h"

class TThread;

// ---------------------------------------------------------------------------
// Event codes.

inline constexpr int32_t kRegistroSesion = 1;               // "Login", "Logout"
inline constexpr int32_t kRegistroSincronizacion = 5;       // a pass starts / ends
inline constexpr int32_t kRegistroErrorSincronizacion = 6;  // a pass or one table download failed
inline constexpr int32_t kRegistroErrorDatosPOS = 7;        // a context loader failed
inline constexpr int32_t kRegistroErrorModelo = 8;          // rebuilding a table failed
inline constexpr int32_t kRegistroCreacionTabla = 11;       // a table created from the cloud model
inline constexpr int32_t kRegistroSubidaTabla = 13;         // pending rows uploaded
inline constexpr int32_t kRegistroErrorRemoto = 14;         // a cloud write failed
inline constexpr int32_t kRegistroCargaTablaLocal = 15;     // a downloaded table stored rows
inline constexpr int32_t kRegistroErrorLocal = 16;          // the local copy of a cloud write failed
inline constexpr int32_t kRegistroErrorServidor = 21;       // a customer-display server did not start
inline constexpr int32_t kRegistroCambioHora = 99;          // the system date is wrong

// The fixed texts of the events (the others are built by their callers).
inline constexpr const char* kMensajeLogin = "Login";
inline constexpr const char* kMensajeLogout = "Logout";
inline constexpr const char* kMensajeInicioSincronizacion = "Inciando Sincronizacion";
inline constexpr const char* kMensajeFinSincronizacion = "Fin Sincronizacion";
inline constexpr const char* kMensajeFinSincronizacionConError = "Fin Sincronizacion con al menos un error";

// The codes whose rows the synchronisation uploads, in ascending order.
inline constexpr int32_t kCodigosRegistroSubidos[] = {5, 6, 7, 8, 14, 16, 21, 99};
bool CodigoRegistroSeSube(int32_t code);

// ---------------------------------------------------------------------------
// The row.

// The row types and its writer: core/uFilaRegistro.h.

// The row of one event, its columns chosen by pos.VersionDatos: the base
// columns always; idPV from version 1; the eleven system values from
// version 5; sVersion last. Times are UTC ISO texts; memory and disk are
// KiB (fraction dropped); temperatures of 0 or -1 and a start time of 0 are
// NULL; reals carry four decimals.
FilaRegistro ConstruirFilaRegistro(int32_t code, const std::string& message, const TrecPOS& pos, const std::string& id,
                                   TDateTime ahora);

// "INSERT INTO <tabla> (c1, c2, ...) VALUES (?, ?, ...)" for a row, its
// placeholders in column order.
std::string SentenciaInsertarFila(const std::string& tabla, const FilaRegistro& fila);


// Stores one event in Registro with a new id, the current time and the
// system snapshot of LocalPOS. Never throws: a failure is logged
// ("Error al insertar registro: " + text) and answers False.
bool InsertarRegistro(int32_t code, const std::string& message);

// ---------------------------------------------------------------------------
// Sample lists behind the averages: the 90 most recent samples each.

inline constexpr size_t kMaxMuestras = 90;
void AgregarMuestraTemperatura(double muestra);
void AgregarMuestraCPU(double muestra);
// Mean of the kept samples; 0 for an empty list.
double PromedioTemperatura();
double PromedioCPU();
// Empties both lists and forgets the last CPU-time reading (a fresh start).
void VaciarMuestras();

// ---------------------------------------------------------------------------
// System information.

// Fills the system-information values of LocalPOS at login: host name (twice),
// platform, program version, program start (now), system start, system
// version, total memory and disk, one temperature and one load reading
// (both pushed into their samples; the average temperature starts at 0, the
// average load is that of the samples); the free values wait for the first
// refresh.
void InicializarSystemInfo();

// Refreshes the changing values of LocalPOS (one cycle of the token thread).
// A temperature of 0 (no sensor) is not read again. Never throws.
void CargarSystemInfo(TThread* hilo = nullptr);

// "Linux-x86_64 (Qt 6.4.2, xcb)": kernel, hardware, and the widget toolkit with
// its platform plugin when an application object is running.
std::string ObtenerPlataforma();

// Runs a program with its arguments (argumentos[0] looked up in PATH; no
// shell) and answers its standard output without leading and trailing blanks
// and line breaks; empty on any failure.
std::string EjecutarComando(const std::vector<std::string>& argumentos);

// The last IPv4 address of the machine's interfaces that is not 127.0.0.1;
// "127.0.0.1" when there is none.
std::string ObtenerIPLocal();
// The same choice over a list of addresses in interface order.
std::string ElegirIPLocal(const std::vector<std::string>& direcciones);

// The operating-system version: the kernel name, " - " and the
// distribution's pretty name ("Linux - Debian GNU/Linux 12 (bookworm)"), cut
// to 50 characters with "..."; the kernel name alone when the distribution
// is unknown. (Named as its callers know it.)
std::string ObtenerVersionMacOS();

// Celsius; 0 when unknown.
double ObtenerTemperaturaCPU();
// Share of the whole machine busy, 0 to 1, since the previous reading (since
// the machine started on the first call; the previous share again when
// hardly any time passed); 0 when unknown. Never waits.
double ObtenerUsoCPU();
// Bytes; 0 when unknown.
int64_t ObtenerMemoriaTotal();
int64_t ObtenerMemoriaLibre();
// The boot time of the system (local time); 0 when unknown.
TDateTime ObtenerInicioSistema();
// Size of, and bytes available on, the file system of the application data
// folder (the working folder when that cannot be queried); -1 when unknown.
int64_t ObtenerAlmacenamientoTotal();
int64_t ObtenerAlmacenamientoLibre();

// A byte count for people: "1.50 KB (1,536 bytes)" with the locale's
// separators.
std::string TamanioATexto(int64_t n);
