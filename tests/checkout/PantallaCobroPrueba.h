#pragma once
// The cashier on the real collection screen: picks a medium, lets the
// screen's queued refresh run, types the amount and adds the line.
#include <QCoreApplication>

#include <string>

#include "checkout/screens/uFormCobrar.h"

inline void PagarEnPantalla(TfrmCobrar& f, const std::string& medio, const std::string& importe) {
  f.Cobro.SeleccionarMedio(medio);
  QCoreApplication::processEvents();
  f.Cobro.SetTextoTotal(importe);
  f.btnAgregarClick();
  QCoreApplication::processEvents();
}
