#pragma once
// Filling the point-of-sale context LocalPOS at login, and the small facts
// derived from it: the user-agent text, the printer kind and line width of
// the fiscal-printer component, the discount limit, money texts with the
// currency symbol and the choice of a ticket printer.
//
// The loaders of the company-wide rows live in uDatosPOSEmpresa.h,
// uDatosPOSSucursal.h and Parametros.h; InicializarVariables runs them in
// their order. The company logo is fetched by uLogoEmpresa.h.
#include <cstdint>
#include <string>
#include <vector>

#include "core/globales.h"
#include "platform/SeguridadHilos.h"

struct TrecPOS;

// Resets the context and fills it at login, after the operator has been
// verified and the local database is open:
//  1. system information (host name, platform, versions, start times,
//     memory, disk, one temperature and load reading), VersionDatos 0,
//     fullscreen and offline false, UltimaSincronizacion and
//     UltimasNotificaciones 0, EstadoEquipo empty, AgenteDeUsuario;
//  2. the program's defaults (AplicarValoresPredeterminados);
//  3. the loaders: company, branch, point of sale, depot, parameters,
//     operator (each reports its own failures and goes on);
//  4. UltimaSincronizacion: the newest uploaded synchronisation event (code
//     5 of Registro with insertedOn set), converted from UTC to local time;
//     0 without one or without the table;
//  5. the settings file (LeerConfiguracion), also when an earlier step
//     failed.
// The first error of steps 1-4 (or else of the settings file) reaches the
// caller after step 5.
void InicializarVariables();

// The values the login gives the settings and row fields before the settings
// file and the loaders are read (bFEEnProduccion true, VelocidadSerial
// "9600", AnchoLineaImpresora 42, ProtocoloImpresoraPOS "ESC/POS",
// SegundosEntreSincro 600, rTopeDescuento 100, HoraBackup "02:00", ...).
// lastpass is emptied; every other field keeps its value.
void AplicarValoresPredeterminados(TrecPOS& pos) REQUIRES(BloqueoDatosPOS);

// The program's user-agent text: a desktop browser's text followed by
// "[Kestrova/" VersionPrograma "]", cut to 100 characters (97 and "...").
std::string ObtenerAgenteDeUsuario();

// Kinds of fiscal and text printers, as the fiscal-printer component knows
// them (the numbers are stored and compared).
enum TLazCFMarca : int32_t {
  cfMarcaNinguna = 0,
  cfMarcaLPT = 1,
  cfMarcaEpson = 2,
  cfMarcaEpson2daGen = 3,
  cfMarcaHasar = 4,
  cfMarcaOtros = 5,
  cfMarcaBematech = 6,
  cfMarcaBixolon = 7,
  cfMarcaFiscat = 8,
  cfMarcaCOM = 9,
  cfMarcaCOMPOS = 10,
  cfMarcaCOMZPL = 11,
  cfMarcaLx = 12,
};

// What the settings set on a fiscal-printer component; the printer layer's
// component implements it.
class TImpresoraConfigurable {
 public:
  virtual ~TImpresoraConfigurable() = default;
  virtual void SetMarca(TLazCFMarca marca) = 0;
  virtual void SetColumnas(int32_t columnas) = 0;     // line width of the text kinds
  virtual void SetVelocidad(const std::string& velocidad) = 0;
  virtual void SetPuerto(const std::string& puerto) = 0;
};

// Configures the component for the main printer from ProtocoloImpresora
// (compared exactly): the fiscal families and "PARALELO" set the kind only;
// "SERIAL30" the COM kind with 30 columns, "SERIAL40" with 42, "SERIAL" with
// AnchoLineaImpresora; "ESC/POS" and "TZPL" their kinds with
// AnchoLineaImpresora. Any other text leaves the kind. Then the speed
// (VelocidadSerial) and port (PuertoSerial). True for "PARALELO", else when
// the protocol and the port are both not blank.
bool ConfigurarImpresora(TImpresoraConfigurable& impresora);

// The same for the alternative printer from ProtocoloImpresoraAlternativa:
// only "PARALELO", "SERIAL30" (30), "SERIAL40" (40), "SERIAL", "ESC/POS" and
// "TZPL" (AnchoLineaImpresoraAlternativa); only the port
// (PuertoSerialAlternativa) is set. True for "PARALELO" when
// UsarImpresoraSerialAlternativa; otherwise when the protocol and the port
// are not blank and UsarImpresoraSerialAlternativa.
bool ConfigurarImpresoraAlternativa(TImpresoraConfigurable& impresora);

// True when the point of sale limits discounts (rTopeDescuento is not 0).
bool HayTopeDeDescuento();

// A money text with the currency symbol: "10,00 €" for the euro, else the
// symbol directly in front ("$10,00").
std::string AgregarSimboloMoneda(const std::string& texto);

// The ticket printer among the installed ones, in list order: the first
// whose name in upper case contains "EPSON-TM" or "POS"; empty when none.
void BuscarImpresoraTicket(std::string& nombre, const std::vector<std::string>& impresoras);
