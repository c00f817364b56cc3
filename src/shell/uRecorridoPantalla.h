#pragma once
// The guided tour of a screen built from its steps by control name: the
// main window's help button and the cash-closing screen's guide start it
// through EnlacesMenu.MostrarRecorrido. The main window's tour follows its
// controls: while it is up, every resize of the window shows the current
// step again.
//
// Main thread only.
#include <QPointer>
#include <vector>

#include "shell/enlaces/uEnlacesMenu.h"
#include "ui/uOnboarding.h"

class QWidget;

// Shows the tour over `pantalla`, owned by it, with one step per entry (the
// control found by name among the screen's children; a step whose control
// is missing or hidden is passed over when its turn comes), starting at the
// first. With `seguirTamanio` the box follows the screen's resizes. The
// tour frees itself when closed; the answer is guarded.
QPointer<TfrmOnboarding> MostrarRecorridoPantalla(QWidget* pantalla, const std::vector<TPasoRecorrido>& pasos,
                                                  bool seguirTamanio);

// The tour a screen's resizes follow, or null (none, or freed meanwhile).
TfrmOnboarding* RecorridoQueSigue(QWidget* pantalla);
