/*
 * Handles the main window's layout and its previewed keys: quick-button columns, full screen,
 * splitter position, the tab editor and Escape. One event filter, installed on the window and on
 * the application, feeds it: a change of window state leads to a new column count, and a key press
 * to FormKeyDown. The chosen layout is written to LocalPOS as it changes.
 */
#include "shell/ventana/uMainDisposicion.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "ui/uEditarTabsPanelInteligente.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

void TMainDisposicion::PanelPersonalizable1EditTabs(TPanelPersonalizable* panel) {
  if (panel == nullptr) return;
  {
    TfrmEditarTabsPanelInteligente editor(&Ventana);
    AplicarTema(&editor);
    editor.Pestanias = panel;
    editor.exec();
  }
  panel->GuardarConfiguracion();
}

// At least three per line: 500 over 120 gives 4, while 200 over 120 gives 1 and is raised to 3.
// The early return also avoids a division by zero.
int BotonesPorLinea(int anchoCaja, int anchoBoton) {
  if (anchoBoton <= 0) return 3;
  return std::max(3, anchoCaja / anchoBoton);
}

int AnchoAccesoRapido(int anchoCliente, int anchoAccesoRapido, int anchoVenta) {
  // The sale keeps its width and the quick access gives way: with 1000 available, 400 and 700 do
  // not fit, so 300 is left for it; with 1200 it keeps its 400.
  return anchoCliente < anchoAccesoRapido + anchoVenta ? anchoCliente - anchoVenta : anchoAccesoRapido;
}

// A row of 400 gives 220 and 140, which leaves 40 free.
TAnchosFilaReloj AnchosFilaReloj(int anchoFila) { return {anchoFila / 2 + 20, anchoFila / 2 - 60}; }

TMainDisposicion::TMainDisposicion(TfrmMain& ventana) : QObject(&ventana), Ventana(ventana) {
  setObjectName("MainDisposicion");
  ventana.installEventFilter(this);
  // Keys reach the focused control first: the window previews them through
  // the application (KeyPreview).
  QCoreApplication::instance()->installEventFilter(this);
  if (ventana.PanelPersonalizable1 != nullptr)
    ventana.PanelPersonalizable1->OnEditTabs = [this](TPanelPersonalizable* p) { PanelPersonalizable1EditTabs(p); };
  if (QAction* a = ventana.Accion("actMainPantallaCompleta"))
    connect(a, &QAction::triggered, this, [this] {
      try {
        actMainPantallaCompletaExecute();
      } catch (...) {
        LogExcepcion("actMainPantallaCompletaExecute");
      }
    });
}

void TMainDisposicion::pnlBotonesRapidosResize(int anchoCaja) {
  if (AnchoBotonRapido <= 0) return;
  const int n = BotonesPorLinea(anchoCaja, AnchoBotonRapido);
  if (n == BotonesPorLineaActual) return;
  // Stored before the rebuild, so a resize that the rebuild itself sets off finds the same count
  // and stops.
  BotonesPorLineaActual = n;
  if (ReconstruirBotones)
    ReconstruirBotones();
  else
    Ventana.CargarBotonesAccesoRapido();
}

void TMainDisposicion::PantallaCompleta(bool on) {
  if (on && Ventana.isFullScreen()) return;
  if (on)
    Ventana.setWindowState(Ventana.windowState() | Qt::WindowFullScreen);
  else
    Ventana.setWindowState(Ventana.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
}

void TMainDisposicion::actMainPantallaCompletaExecute() {
  const bool on = Ventana.Accion("actMainPantallaCompleta")->isChecked();
  LocalPOS.fullscreen = on;
  LocalPOS.fullscreenTexto = on ? "T" : "F";
  PantallaCompleta(on);
}

void TMainDisposicion::SplitterMoved(int posicion) {
  LocalPOS.LeftPanel = posicion;
  LocalPOS.LeftPanelTexto = std::to_string(posicion);
}

bool TMainDisposicion::FormKeyDown(int tecla) {
  if (tecla != Qt::Key_Escape) return false;
  if (EnlacesMenu.VolverALaVenta) EnlacesMenu.VolverALaVenta();
  // True for Escape even without a hook; eventFilter ignores the result, so the key still reaches
  // its control.
  return true;
}

// Exceptions are caught here because they must not pass through Qt's event delivery.
bool TMainDisposicion::eventFilter(QObject* objeto, QEvent* evento) {
  try {
    if (objeto == &Ventana && evento->type() == QEvent::WindowStateChange && Ventana.pnlBotonesRapidos != nullptr)
      pnlBotonesRapidosResize(Ventana.pnlBotonesRapidos->width());
    if (evento->type() == QEvent::KeyPress) {
      auto* w = qobject_cast<QWidget*>(objeto);
      // A key goes first to the focused control and, not taken, up to its
      // parents: look at it once, at its first stop; it goes on unchanged.
      QWidget* primero = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &Ventana;
      if (w != nullptr && w == primero && w->window() == &Ventana) FormKeyDown(static_cast<QKeyEvent*>(evento)->key());
    }
  } catch (...) {
    LogExcepcion("TMainDisposicion.eventFilter");
  }
  return QObject::eventFilter(objeto, evento);
}
