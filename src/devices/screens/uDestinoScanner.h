#pragma once
// The serial scanner's target on a screen: an entry field, held by a guarded
// pointer so that a field that goes away receives nothing.
#include <functional>
#include <memory>
#include <string>

#include "devices/ScannerSerial.h"

class QWidget;

// The target for an entry field (a QLineEdit); null for any other widget.
// Enter is delivered as a key press and release of Return sent to the field,
// which its screen handles as Enter typed by the user.
std::shared_ptr<IDestinoScanner> DestinoScanner(QWidget* entrada);

// The restart every screen makes when it points the scanner at its field:
// stop the running thread, pause `pausaMs`, then, when "/UsarScannerSerial"
// is on and "/PuertoScannerSerial" is not blank, start it on `entrada` with
// `alCambiarEstado` called with each new status. True when a thread runs on
// that field afterwards.
bool ReiniciarScannerSerialEn(QWidget* entrada, std::function<void(int estado)> alCambiarEstado, int pausaMs = 100);
