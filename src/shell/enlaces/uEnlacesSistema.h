#pragma once
// The system panel's hooks installed, called once by InstalarEnlaces
// (uEnlacesArranque.h) after the maintenance dialogs: the window's commands,
// its HTTP server's state, the public address and the diagnostics' test
// sale (EnlacesSistema, dialogs/uEnlacesSistema.h); "TfrmAbout" (its tools
// open their dialogs by name too), "TfrmDiagnostico", "TfrmDatosEmpresa" and
// "TfrmDispositivos" in the form map (AgregarFormulario); the
// companion browser's download dialog (EnlacesUI.OfrecerDescargaNavegador).
#include <string>

class QWidget;

void InstalarEnlacesSistema();

// The diagnostics' test sale on the window's sale screen: one unit of the
// first product at 1.00, charged through the "COBRAR" command in the
// checkout's test mode; true when the voucher was stored.
bool VentaDePruebaEnPantalla();
