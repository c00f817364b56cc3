#pragma once
// Every wait of the fiscal-printer drivers, in milliseconds, in one record.
// The program runs with the printers' own pacing; tests shrink the record
// (and put it back) so that retries and silences take a moment, not minutes.
#include <cstddef>
#include <cstdint>

class QObject;

struct TTiemposFiscales {
  int32_t EsperaByte = 120;           // longest wait for each byte of a reply chunk
  int32_t Pausa = 150;                // after each command and before each read pass
  int32_t PausaExtraBixolon = 150;    // added to the pause on Bixolon printers
  int32_t EsperaLecturaVacia = 500;   // after each counted empty read
  int32_t EsperaConDSR = 5000;        // empty reads not counted while DSR is on
  int32_t EsperaCierrePuerto = 1000;  // after closing the port when the component goes
  int32_t EsperaCorta = 50;           // Bematech and Bixolon pacing around queries
  int32_t ConexionHttp = 2000;        // connecting to a printer over HTTP
  int32_t LecturaHttp = 60000;        // one whole HTTP exchange with a printer
  int32_t PausaLineaFiscal = 150;     // after each line of a serial or EPSON fiscal voucher
  // Longest run of one serial command, all its attempts included. The waits
  // above let a silent printer with DSR on take about 23 s over three
  // attempts (3 x (5000 + 3 x (150 + 120 + 500) + 270)); twice that leaves a
  // busy printer room and still ends a printer that never stops talking.
  int32_t LimiteComando = 45000;
  // The quiet that ends the late reply of a command the cashier's cancel cut
  // short (read and dropped before the next command goes out).
  int32_t SilencioTrasCancelar = 2000;
};

// Most bytes one serial command reads, all its attempts included. A reply
// holds a few hundred bytes; at 9600 baud this takes longer than
// LimiteComando, so on a real line the time ends an endless stream and on a
// fast one this cap does.
inline constexpr size_t kMaximoRespuestaFiscal = 65536;

// The waits in use; tests change it between runs, never during one.
extern TTiemposFiscales TiemposFiscales;

// Waits that many milliseconds (nothing for 0 or less). On the
// application's own thread the wait runs the pending events except user
// input (but see PermitirEntradaFiscal), so the window keeps painting and
// its timers fire while a printer is slow; on any other thread it sleeps.
void EsperarMs(int32_t ms);
// Runs the pending events except user input (as EsperarMs), on the
// application's own thread only (nothing elsewhere).
void AtenderEventosFiscales();
// While `destino` is set (the status box of a voucher the cashier can
// cancel), the waits above also deliver the user's input aimed at it or at
// its children and drop every other input (clicks, keys, shortcuts, a
// window's close button), so its cancel button works while nothing else
// can be reached; nullptr holds all input back again. Application's thread.
void PermitirEntradaFiscal(QObject* destino);
// True while the calling thread runs events from inside one of the waits
// above: a printer command started then would cut into the one waiting.
bool AtendiendoEventosFiscales();
// True on the thread of the running QCoreApplication.
bool EnHiloDeAplicacion();
