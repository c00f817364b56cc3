#pragma once
// How the main window reacts to size and state changes, to the Escape key
// and to a few layout events: the quick-button grid kept at a whole number
// of buttons per line, full screen, the splitter position remembered in the
// settings, the clock row's widths and the notice window that mirrors the
// status text. Created once by the window as a child of it (found with
// findChild<TMainDisposicion*>()); it watches the window's events, so the
// window itself handles no key.
//
// Main thread only.
#include <QObject>

#include <functional>

class TfrmMain;
class TPanelPersonalizable;

// Buttons per line of the quick-button grid: the box's width divided by the
// button's width, fraction dropped, at least 3.
int BotonesPorLinea(int anchoCaja, int anchoBoton);
// The quick-access panel's width after the window is resized: when the
// client area is narrower than both panels, the quick-access panel gives way
// first (the client width minus the sale area's); otherwise it keeps its own.
int AnchoAccesoRapido(int anchoCliente, int anchoAccesoRapido, int anchoVenta);
// The clock row: the temperature label is half the row (fraction dropped)
// plus 20, the left filler half the row minus 60.
struct TAnchosFilaReloj {
  int Temperatura;
  int Relleno;
};
TAnchosFilaReloj AnchosFilaReloj(int anchoFila);

class TMainDisposicion : public QObject {
  Q_OBJECT
 public:
  explicit TMainDisposicion(TfrmMain& ventana);

  TfrmMain& Ventana;
  // The quick buttons' width (set by the quick-access builder; 0 while none
  // are built) and the buttons per line in force (5 from the layout).
  int AnchoBotonRapido = 0;
  int BotonesPorLineaActual = 5;
  // Rebuilds the quick buttons. Empty: the window's CargarBotonesAccesoRapido.
  std::function<void()> ReconstruirBotones;

  // The grid's box was resized (also on every change of the window state).
  void pnlBotonesRapidosResize(int anchoCaja);
  // Full screen on, or back to the normal state. On while already full
  // screen changes nothing.
  void PantallaCompleta(bool on);
  // The check command "Pantalla Completa": the setting follows the check
  // mark, then the window.
  void actMainPantallaCompletaExecute();
  // The splitter's left edge, stored as text in the setting LeftPanel.
  void SplitterMoved(int posicion);
  // Escape: back to the sale (EnlacesMenu.VolverALaVenta). Other keys are
  // left alone. True when handled.
  bool FormKeyDown(int tecla);
  // The button panel's "Editar Pestañas": the tab editor over the window,
  // themed, on the panel's tabs, modal; then the panel's layout is saved
  // (raises when it cannot be written; the panel's command tells it).
  void PanelPersonalizable1EditTabs(TPanelPersonalizable* panel);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};
