/*
 * Posts a table refresh to the event loop and, when its turn comes, drops it without a retry if a
 * numeric editor has the focus.
 */
#include "sale/screens/uRefrescoMesas.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>
#include <exception>

#include "core/globales.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"

namespace {

// A numeric spin edit (not a date edit) has the focus, on itself or on its
// inner line edit.
bool EditandoNumero() {
  const QWidget* foco = QApplication::focusWidget();
  // Two levels are checked: the focused widget, then its parent, since a spin box can leave the
  // focus on its inner line edit.
  for (int nivel = 0; foco != nullptr && nivel < 2; ++nivel, foco = foco->parentWidget())
    if (qobject_cast<const QDoubleSpinBox*>(foco) != nullptr || qobject_cast<const QSpinBox*>(foco) != nullptr)
      return true;
  return false;
}

template <typename F>
void Diferir(const char* rutina, F paso) {
  // The name is captured as a bare pointer and read after the caller has returned, so it must be a
  // string literal.
  QTimer::singleShot(0, qApp, [rutina, paso] {
    if (EditandoNumero()) return;
    try {
      paso();
    } catch (const std::exception& e) {
      LogErrorRutina(rutina, e.what());
    }
  });
}

}  // namespace

void RefrescarMesaActualDiferido() {
  Diferir("RefrescarMesaActualDiferido", [] {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr || !EnlacesVenta.ActualizarMesa) return;
    const int mesa = p->Venta().MesaActual;
    if (mesa > 0) EnlacesVenta.ActualizarMesa(mesa);
  });
}

void RefrescarMesasDiferido() {
  Diferir("RefrescarMesasDiferido", [] {
    if (EnlacesVenta.ActualizarMesas) EnlacesVenta.ActualizarMesas();
  });
}
