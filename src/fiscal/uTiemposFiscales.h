#pragma once
// Every wait of the fiscal-printer drivers, in milliseconds, in one record.
// The program runs with the printers' own pacing; tests shrink the record
// (and put it back) so that retries and silences take a moment, not minutes.
#include <cstdint>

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
};

// The waits in use; tests change it between runs, never during one.
extern TTiemposFiscales TiemposFiscales;

// Sleeps for that many milliseconds (nothing for 0 or less).
void EsperarMs(int32_t ms);
