/*
 * Fills the main window's and the login's hooks and the form map with the maintenance dialogs;
 * nothing opens until a hook or a form name is used.
 */
#include "shell/enlaces/uEnlacesMantenimiento.h"

#include "dialogs/screens/uBorrarDatos.h"
#include "dialogs/screens/uChangeLog.h"
#include "dialogs/screens/uSincronismo.h"
#include "dialogs/screens/uTimer.h"
#include "dialogs/screens/uconnectwifi.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesShell.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"

void InstalarEnlacesMantenimiento() {
  // The window is asked for at each call, so the hook follows whichever main window exists then.
  EnlacesVentanaPrincipal.MostrarNovedades = [](bool forzar) { MostrarNovedades(forzar, VentanaPrincipal()); };
  EnlacesVentanaPrincipal.CuentaRegresiva = [](int segundos) {
    return MostrarCuentaRegresivaSalida(segundos, VentanaPrincipal());
  };
  EnlacesShell.Lavarropas = [] {
    // The braces below fill by position, so their order must follow TRespuestaLavarropas.
    const TRespuestaBorrarDatosLogin r = MostrarLavarropas();
    return TRespuestaLavarropas{r.Resultado, r.Texto, r.BorrarConfiguracion};
  };
  // True becomes 1 and false 2, because an opener has to answer a modal result.
  AgregarFormulario("TfrmChangeLog",
                    [](QWidget* ventana, const std::string&) { return MostrarNovedades(true, ventana) ? 1 : 2; });
  AgregarFormulario("Tfrmconnectwifi", [](QWidget* ventana, const std::string&) { return AbrirConexionWifi(ventana); });
  AgregarFormulario("TfrmBorrarDatos", [](QWidget* ventana, const std::string&) { return AbrirBorrarDatos(ventana); });
  AgregarFormulario("TfrmSincronismo", [](QWidget* ventana, const std::string&) { return AbrirSincronismo(ventana); });
}
