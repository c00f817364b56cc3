#pragma once
// The fiscal printer's commands outside a sale, for the main window's
// actions: the daily Z closing, the X report, the reprint of a Z closing and
// the cash drawer. Each serves, in this order, every printer the settings
// describe: the first-generation serial controller (when ConfigurarImpresora
// reports one for /ProtocoloImpresora), the HASAR printer ("HASAR 2DA GEN
// HTTP") and the EPSON printer ("EPSON 2DA GEN HTTP") at /IPImpresora, and,
// for the drawer only, the ticket printer (/Impresora).
//
// A serial command the printer refused or left unanswered (its error flag
// set) shows the action's text followed by the printer's reason ("Bit 12
// Documento Fiscal Abierto", "Se reintentó muchas veces.") and logs it.
// The HASAR and EPSON commands take the printer's document lock, so a
// closing never lands inside a voucher another thread prints. An EPSON
// command that raises, or that the printer refuses (its error flag set),
// shows the action's text followed by the reason. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

class TLazCF;

// The dialogs the commands need, filled by the window's actions.
struct TDialogosFiscales {
  // The themed message box (caption, text, kind, buttons of
  // checkout/uEnlacesCobro.h); answers the modal result.
  std::function<int(const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones)> Mensaje;
  // The input prompt (caption, prompt, the text); true when accepted.
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& texto)> PedirTexto;
  // The masked numeric code prompt; true when confirmed.
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& codigo)> PedirCodigo;
};

// `serial` is the main serial controller (null: none).
void CierreZFiscal(TLazCF* serial, const TDialogosFiscales& dialogos);
// The HASAR refusal raises "No se pudo hacer el Cierre X en la impresora
// fiscal Hasar.".
void CierreXFiscal(TLazCF* serial, const TDialogosFiscales& dialogos);
// The Z (or X) closing a waiter's device asks the local server for: nobody
// at the station is asked or shown anything. The printers run in the same
// order; the first that refuses it or does not answer stops the closing and
// raises its reason (the texts above), so the device is told the closing
// was not made.
void CierreFiscalRemoto(TLazCF* serial, bool z);
void ReimprimirCierreZFiscal(TLazCF* serial, const TDialogosFiscales& dialogos);
// With neither a ticket printer (none, "<Ninguna>") nor a fiscal printer
// there is no drawer to open: kSinCajonDeDinero is shown and nothing else
// happens. Otherwise asks the supervisor code first when the station
// requires one; the HASAR
// refusal raises "No se pudo abrir el cajón de dinero en la impresora fiscal
// Hasar." and skips the later printers.
inline constexpr const char* kSinCajonDeDinero =
    "No hay un cajón de dinero configurado: el cajón se abre con la impresora de tickets o la fiscal.";
void AbrirCajonFiscal(TLazCF* serial, const TDialogosFiscales& dialogos);
// Whether the daily Z closing can run from the cash closing: a fiscal-printer
// point of sale with a printer that has one.
bool CierreZFiscalDisponible(TLazCF* serial);
