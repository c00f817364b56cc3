// The sale screen's part in the window's quick-access button panel
// (PanelPersonalizable1): the panel is set up again whenever the screen is
// made ready for a new sale. Kept apart from the checkout and clearing unit
// because the panel's event types share names with the sale line's.
#include <QTabWidget>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "sale/screens/uPantallaVenta.h"
#include "ui/uPanelPersonalizable.h"

void TPantallaVenta::PrepararPanelAccesoRapido(bool primeraVez) {
  // Errors here are logged and never stop the clearing: a damaged layout
  // file leaves the panel as it was.
  try {
    auto* panel = window()->findChild<TPanelPersonalizable*>("PanelPersonalizable1");
    if (panel == nullptr) return;
    panel->CantidadMaximaMesas = LocalPOS.iCantidadDeMesas;
    panel->ArchivoConfiguracion = ObtenerDirectorioApp() + LocalPOS.sDominio + "_pp.json";
    panel->SetAlphabetColor(panel->palette().color(QPalette::Window));
    // A size never loaded (0) is no scale: the layout keeps its own size (a
    // zero scale would collapse every button and divide by zero when the
    // layout is saved).
    panel->SetEscala(LocalPOS.PanelButtonSize > 0 ? LocalPOS.PanelButtonSize : 1.0);
    QFont f = panel->font();
    f.setPointSize(8);
    panel->setFont(f);
    auto* paginas = window()->findChild<QTabWidget*>("pgPanelDerecha");
    if (primeraVez) {
      const int tab = panel->TabActiva();
      if (paginas != nullptr && paginas->count() > 1) paginas->setCurrentIndex(1);
      panel->SetTabActiva(tab);
      panel->CargarConfiguracion();
    }
    // A panel without buttons gives its place back to the first page.
    if (paginas != nullptr && panel->CantidadBotones() == 0) paginas->setCurrentIndex(0);
  } catch (const std::exception& e) {
    LogDebug(std::string("LimpiarForm/PanelPersonalizable1: ") + e.what());
  }
}
