/*
 * Routes the main window's news and exit countdown, the shell's Lavarropas hook and four
 * maintenance forms to their dialogs. The form opener wraps the one installed before it, so this
 * has to run after the base handler is set.
 */
#include "shell/uEnlacesMantenimiento.h"

#include "dialogs/screens/uBorrarDatos.h"
#include "dialogs/screens/uChangeLog.h"
#include "dialogs/screens/uSincronismo.h"
#include "dialogs/screens/uTimer.h"
#include "dialogs/screens/uconnectwifi.h"
#include "shell/uEnlacesMenu.h"
#include "shell/uEnlacesShell.h"
#include "shell/uEnlacesVentanaPrincipal.h"
#include "shell/uMain.h"

void InstalarEnlacesMantenimiento() {
  EnlacesVentanaPrincipal.MostrarNovedades = [](bool forzar) { MostrarNovedades(forzar, VentanaPrincipal()); };
  EnlacesVentanaPrincipal.CuentaRegresiva = [](int segundos) {
    return MostrarCuentaRegresivaSalida(segundos, VentanaPrincipal());
  };
  // Copies the dialog's answer field by field into the shell's own type, so the shell does not
  // depend on the dialog's; a field added to one needs adding here too.
  EnlacesShell.Lavarropas = [] {
    const TRespuestaBorrarDatosLogin r = MostrarLavarropas();
    return TRespuestaLavarropas{r.Resultado, r.Texto, r.BorrarConfiguracion};
  };
  EnlacesMenu.AbrirFormulario = [anterior = EnlacesMenu.AbrirFormulario](
                                    const std::string& formulario, QWidget* ventana, const std::string& dato) {
    // Opened from the menu, the news are forced, and the bool becomes a form result: true gives 1,
    // false gives 2.
    if (formulario == "TfrmChangeLog") return MostrarNovedades(true, ventana) ? 1 : 2;
    if (formulario == "Tfrmconnectwifi") return AbrirConexionWifi(ventana);
    if (formulario == "TfrmBorrarDatos") return AbrirBorrarDatos(ventana);
    if (formulario == "TfrmSincronismo") return AbrirSincronismo(ventana);
    return anterior ? anterior(formulario, ventana, dato) : 2;
  };
}
