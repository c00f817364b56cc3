#pragma once
// The composition root: every hook by which a lower library reaches a higher
// one (a notice, a question, the main window, the cloud client, a subsystem
// built later) is listed here and installed by InstalarEnlaces, all in one
// place. Each library declares its hooks as one struct of callbacks with
// headless defaults (an empty member); nothing else sets them but tests.
//
// Hook                                     installed with
// EnlacesCore (core/uEnlacesCore.h)
//   ProtegerTexto, DesprotegerTexto        EncriptarTexto, DesencriptarTexto (data)
//   PreguntarSiNo                          PreguntarSiNoUI, the themed message box (ui)
//   BuscarImpresoraTicket                  interim: no printer list yet, none found
//   AnchoPantalla                          the width of the primary screen
//   GeometriaVentanaPrincipal              interim: no main window yet, nothing
//   AplicarDatosEmpresaLocales             AplicarDatosEmpresaLocales (entities)
//   EscritorRegistro                       EscribirFilaRegistro (data)
// EnlacesDatos (data/uEnlacesDatos.h)
//   AvisoSimple                            AvisoSimpleUI, the themed message box (ui)
//   AgregarRegistroRemoto                  AgregarRegistroRemoto (data/api)
//   ActualizarRegistroRemoto               ActualizarRegistroRemoto (data/api)
//   CreaTablaDesdeApi                      CreaTablaDesdeApi (data/api)
//   CargarTablaDesdeApi                    CargarTablaDesdeApi of all rows (data/api)
//   DescargaTablaApi                       ObtenerDatosTablaDesdeApiJsonTools (data/api)
//   LimpiarDatosViejos                     LimpiarDatosViejos (data)
//   RefrescarMesas, RefrescarMesasConPedidos,
//   NotificarCambioPedidos                 interim: no tables screen yet, logged
// EnlacesEntidades (entities/uEnlacesEntidades.h)
//   CargarLogoEmpresa                      CargarLogoEmpresaUI, the shared logo image (ui)
// EnlacesSincro (sync/uEnlacesSincro.h)
//   SelectorPuntoDeVenta                   SeleccionarPuntoDeVenta (shell/uSeleccionarPV.h)
//   AvisoPrimerInicio                      AvisoConTituloUI, the themed message box (ui)
//   VentanaSincro                          interim: a window object that logs
//   AplicacionTerminando                   MarcarProgramaTerminando below
// EnlacesServicios (services/uEnlacesServicios.h)
//   CrearClienteMercadoPago                interim: no payments yet, no client
//   LoginAfipWSFE                          LoginAfipWSFE, the WSAA login (einvoice)
//   ClienteCAEA                            interim: no e-invoicing yet, no client
//   MostrarInformandoCAEA, MostrarErrorCAEA,
//   OcultarIconoCAEA                       interim: no main window yet, logged
//   VentanaSpooler                         interim: a window object that logs
//   ServicioImpresion                      interim: no printing yet, no service
// EnlacesUI (ui/uEnlacesUI.h)
//   UbicarNavegador                        UbicarNavegadorJuntoAlPrograma (ui)
//   OfrecerDescargaNavegador               interim: no browser download yet, False
//   DetenerServidoresPrincipal             interim: no main window servers yet, logged
//   IniciarProceso                         IniciarProcesoDesacoplado (ui)
//   TerminarPrograma                       SalirDelPrograma (ui)
// EnlacesVenta (sale/uEnlacesVenta.h)
//   MostrarError                           the themed message box, error icon
//   ObtenerStockDisponible                 interim: no sale screen yet, no limit
//   CondicionIVAClienteActual              interim: no sale screen yet, ""
//   OperadorTienePermiso                   VerificarPermiso (entities)
//   GuardarRenglonEnPedido                 interim: no tables or orders yet, nothing
//   ContarOpcionales                       ContarOpcionalesProducto (sale)
// EnlacesImpresion (printing/uEnlacesImpresion.h)
//   ImpresorasSistema                      CrearImpresorasCUPS (printing)
//   URLQRFactura                           URLQRComprobante (einvoice)
// EnlacesShell (shell/uEnlacesShell.h)
//   Lavarropas                             interim: a text prompt for the confirmation word
//   RecuperarBackup                        interim: the account's archives in the option picker
// EnlacesPromociones (promotions/uEnlacesPromociones.h)
//   ActualizarResumenVenta                 interim: no sale screen yet, nothing
//   BroadcastCustomerDisplay               interim: no customer display yet, nothing
//   MostrarPanelPromociones                interim: no sale screen yet, nothing
//   EncolarEnHiloPrincipal                 a queued call on the application object
// EnlacesEinvoice (einvoice/uEnlacesEinvoice.h)
//   MostrarMensaje                         AvisoSimpleUI on the main thread, waited for
//
// The interim ones live in shell/uEnlacesProvisorios.h until their screen or
// subsystem is built.
#include <array>
#include <string>
#include <vector>

// The members of each hooks struct, in declaration order. The build checks
// that every list has as many names as its struct has members.
inline constexpr std::array kEnlacesCore = {
    "ProtegerTexto", "DesprotegerTexto", "PreguntarSiNo", "BuscarImpresoraTicket", "AnchoPantalla",
    "GeometriaVentanaPrincipal", "AplicarDatosEmpresaLocales", "EscritorRegistro",
};
inline constexpr std::array kEnlacesDatos = {
    "AvisoSimple", "AgregarRegistroRemoto", "ActualizarRegistroRemoto", "CreaTablaDesdeApi", "CargarTablaDesdeApi",
    "DescargaTablaApi", "LimpiarDatosViejos", "RefrescarMesas", "RefrescarMesasConPedidos", "NotificarCambioPedidos",
};
inline constexpr std::array kEnlacesEntidades = {
    "CargarLogoEmpresa",
};
inline constexpr std::array kEnlacesSincro = {
    "SelectorPuntoDeVenta", "AvisoPrimerInicio", "VentanaSincro", "AplicacionTerminando",
};
inline constexpr std::array kEnlacesShell = {
    "Lavarropas",
    "RecuperarBackup",
};
inline constexpr std::array kEnlacesServicios = {
    "CrearClienteMercadoPago", "LoginAfipWSFE", "ClienteCAEA", "MostrarInformandoCAEA", "MostrarErrorCAEA",
    "OcultarIconoCAEA", "VentanaSpooler", "ServicioImpresion",
};
inline constexpr std::array kEnlacesUI = {
    "UbicarNavegador", "OfrecerDescargaNavegador", "DetenerServidoresPrincipal", "IniciarProceso", "TerminarPrograma",
};
inline constexpr std::array kEnlacesVenta = {
    "MostrarError",         "ObtenerStockDisponible", "CondicionIVAClienteActual",
    "OperadorTienePermiso", "GuardarRenglonEnPedido", "ContarOpcionales",
};
inline constexpr std::array kEnlacesPromociones = {
    "ActualizarResumenVenta", "BroadcastCustomerDisplay", "MostrarPanelPromociones", "EncolarEnHiloPrincipal",
};

inline constexpr std::array kEnlacesEinvoice = {
    "MostrarMensaje",
};
inline constexpr std::array kEnlacesImpresion = {
    "ImpresorasSistema", "URLQRFactura",
};

// Installs every hook above. Called once by main on the main thread, after
// the QApplication exists and before any thread starts. A hook that stays
// empty is logged as an error.
void InstalarEnlaces();

// Puts every hook back to its headless default (empty), as the libraries are
// before InstalarEnlaces.
void QuitarEnlaces();

// The hooks that are empty now, as "EnlacesDatos.AvisoSimple", in the order
// above.
std::vector<std::string> EnlacesSinInstalar();

// Called by main once the program is closing: from then on
// EnlacesSincro.AplicacionTerminando answers True, so background work stops
// asking the main thread for anything.
void MarcarProgramaTerminando();
