#pragma once
// The waits of the serial devices (the scale readers, the scale probe, the
// barcode scanner) in one record, so that tests can shrink them. Each reader
// takes the values when it starts; change them only while none runs.

struct TTiemposSerie {
  // Everyday scale reader: the pause that lets the scale answer a request,
  // how long one answer may take, and the pause between attempts.
  int BalanzaPausaPedidoMs = 500;
  int BalanzaLecturaMs = 2000;
  int BalanzaReintentoMs = 100;
  // The scale probe of the set-up assistant: one read.
  int SondaLecturaMs = 550;
  // Barcode scanner: the wait for data, the idle sleep, the silence that
  // ends a code without terminator, the idle time that ends one read attempt
  // (counted in idle sleeps), the pause after each pass and the pause around
  // a reopen.
  int ScannerEsperaDatosMs = 100;
  int ScannerPausaMs = 25;
  int ScannerSilencioMs = 200;
  int ScannerInactividadMs = 1000;
  int ScannerCicloMs = 100;
  int ScannerConexionMs = 100;
};

extern TTiemposSerie TiemposSerie;
