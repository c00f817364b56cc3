#pragma once
// The composition root: every hook by which a lower library reaches a higher
// one (a notice, a question, the main window, the cloud client, a subsystem
// built later) is installed by InstalarEnlaces, all in one place. Each
// library declares its hooks as one struct of callbacks with headless
// defaults (an empty member), described beside each member; nothing else
// sets them but tests.
//
// The wiring is read from tables the code and the tests share:
// - the members of every hooks struct, by name (kEnlaces..., below; the
//   build checks each list against its struct);
// - the parts of the start-up, in the order they run (kPasosInstalacion in
//   uEnlacesArranque.cpp; each part's header says what it installs), and,
//   after InstalarEnlaces, which part set each hook (PasosQueInstalanEnlaces);
// - the screens opened by form name, one map of name to opener
//   (AgregarFormulario, shell/enlaces/uEnlacesMenu.h), which EnlacesMenu.AbrirFormulario
//   looks the name up in.
//
// A hook whose screen or subsystem is not built yet answers with an interim
// answer made by Provisorio (shell/enlaces/uRespuestaProvisoria.h) and is named in
// kEnlacesProvisorios; a test holds that list to EnlacesProvisorios after
// InstalarEnlaces.
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/enlaces/uRespuestaProvisoria.h"
#include "shell/uTerminacion.h"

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
inline constexpr std::array kEnlacesVentanaPrincipal = {
    "CrearDialogosCompartidos", "LimpiarVenta",     "CargarBotonesAccesoRapido", "ActualizarAccionRubro",
    "ConectarDSClientes",       "IniciarScannerSerial", "DetenerScannerSerial", "MotivoEliminacion",
    "CuentaRegresiva",          "IniciarServiciosVentana", "IniciarHilosIntegraciones", "DetenerConectores",
    "CrearPantallaVenta",       "CrearPestanasOficina",
    "CrearServiciosVentana",    "PedirCodigoVendedor", "ConsultarTiendaNube", "IniciarConectorPedidosLAN",
    "DetenerConectorPedidosLAN", "ConectorPedidosLANCaido", "IniciarConectorCarritoWeb", "DetenerConectorCarritoWeb", "ConectorCarritoWebCaido",
    "OfrecerActualizacionDescargada", "HayNuevaVersion", "ActualizarSistema", "MostrarBackup",
    "IniciarServidorHTTP",      "DetenerServidorHTTP", "ObtenerJSONCustomerDisplay", "CargarImagenesPublicidad",
    "CrearConectorClover",      "MostrarNovedades",
    "ConfigurarActualizador",   "CrearControladoresFiscales",
};
inline constexpr std::array kEnlacesServicios = {
    "CrearClienteMercadoPago", "LoginAfipWSFE", "ClienteCAEA", "MostrarInformandoCAEA", "MostrarErrorCAEA",
    "OcultarIconoCAEA", "VentanaSpooler", "ServicioImpresion",
};
inline constexpr std::array kEnlacesUI = {
    "UbicarNavegador", "OfrecerDescargaNavegador", "DetenerServidoresPrincipal", "IniciarProceso", "TerminarPrograma",
};
inline constexpr std::array kEnlacesVenta = {
    "MostrarError",         "ObtenerStockDisponible", "CondicionIVAClienteActual", "ClienteNoCategorizado",
    "OperadorTienePermiso", "GuardarRenglonEnPedido", "ContarOpcionales",
    "AplicarPromociones",   "BroadcastCustomerDisplay", "ImprimirComandaCancelacion",
    "QuitarRenglonDePedido", "RenglonEliminadoDePedido", "ElegirMotivoEliminacion",
    "AbrirRubro",           "EditarCliente",         "NuevoCliente",          "PedirDocumentoCliente",
    "VincularAdicionalesAnidados", "CreaMovStockItem",   "CobrarVenta",
    "CrearPedidoDeMesa",    "CrearPedidoDelivery",   "ActualizarMesa",
    "ActualizarMesas",
    "GuardarPedidoEnLAN",   "LimpiarMesa",           "EnviarACustomerDisplay",
    "EditarComentarioRenglon", "LiberarGiftCard",
};
inline constexpr std::array kEnlacesPromociones = {
    "ActualizarResumenVenta", "BroadcastCustomerDisplay", "MostrarPanelPromociones", "EncolarEnHiloPrincipal",
};
inline constexpr std::array kEnlacesAccesoRapido = {
    "ElegirRubro", "NuevoProducto", "EditarProducto", "NuevoMovimientoCaja", "Cobrar", "AplicarDescuentoGlobal",
    "CambiarCliente", "ElegirComentario", "ElegirProductoDeLista", "AbrirMesa",
};

inline constexpr std::array kEnlacesCobro = {
    "Mensaje",          "MostrarFormCobrar",        "SolicitarCAE", "EjecutarTrabajoImpresion", "DespuesDeAutorizar",
    "EmitirAntesDeGuardar", "ImprimirDespuesDeGuardar", "ImprimirCuponPago", "CrearComanda", "CerrarPedidoYComanda",
    "ProveedoresPago", "HayPromocionCliente", "ReiniciarPromocionCliente", "ContadorImpresoraFiscal",
};

inline constexpr std::array kEnlacesNuevaPromocion = {
    "MostrarInfoRegistro",
};
inline constexpr std::array kEnlacesCatalogo = {
    "ElegirColor",
    "MostrarInfoRegistro",
    "MostrarRecorrido",
    "ApuntarScanner",
    "PaginaEnviarABalanza",
    "HistorialProducto",
    "ExtractoCliente",
};
inline constexpr std::array kEnlacesBalanzas = {
    "PuertosSerie",
    "MultiplesBalanzas",
};
inline constexpr std::array kEnlacesStock = {
    "NuevoProducto",
    "ProductosVentana",
};
inline constexpr std::array kEnlacesPagos = {
    "EstadoCustomerDisplay", "RefrescarCustomerDisplay", "AbrirPaginaFabricante", "PedirCodigoSupervisor",
    "MostrarInfoPrincipal",
};
inline constexpr std::array kEnlacesEinvoice = {
    "MostrarMensaje", "TablasVentana", "EstadoVentana", "LimpiarVenta", "ElegirCliente", "DetenerInformarCAEADeFondo",
};
inline constexpr std::array kEnlacesImpresion = {
    "ImpresorasSistema", "URLQRFactura", "ImpresoraFiscal", "ComprobantePagoMercadoPago", "PedirCodigo",
    "VistaPreviaReporte", "ConsultarFEPorCUFE", "ReimpresionFiscal", "MostrarInfo",
};
inline constexpr std::array kEnlacesConfiguracion = {
    "PedirTexto", "ImprimirPrueba", "EditarImpresorasRed", "AsistenteComanderas", "AsistenteBalanzas", "Backup",
    "BackupExterno", "DescargarArchivos", "ReconstruirMesas", "EscalarPanel", "AplicarZoomPrincipal",
};
inline constexpr std::array kEnlacesMenu = {
    "AbrirFormulario", "MostrarRecorrido", "HayGiftCardEnVenta", "ObtenerTokenPayway",
    "CierreLotePayway", "VolverALaVenta",   "ReaplicarPromociones", "ConsultarPrecios",
    "IniciarScannerSerialEn", "NuevaCompra",
};
inline constexpr std::array kEnlacesBackoffice = {
    "CierreZDisponible", "CierreFiscalZ", "ImprimirNoFiscalHasar", "LeerNivelesCashlogy", "MostrarGuia",
    "NuevoMovCaja", "PrepararNotaCredito",
};
inline constexpr std::array kEnlacesSistema = {
    "AccionesVentana", "ServidorHTTPActivo", "IPPublica", "VentaDePrueba", "AcomodarInterfaz",
};
inline constexpr std::array kEnlacesServidor = {
    "RefrescarMesas", "RefrescarMesasConPedidos", "NotificarCambioPedidos", "BroadcastCustomerDisplay",
    "RefrescarDelivery", "RecargarMesa", "ImprimirLineaPorPOSComanda", "CerrarMesaPrecuenta", "CierreDeMesa",
    "BorrarPedidoDeMesa", "ActualizarMesaSeleccion", "BorrarPedido", "AvisoCampanaMesa", "AvisoNuevoPedido",
    "AvisoNuevoPedidoPOS", "AsignarTablaEnMemoria", "MostrarError", "ComandaDeVenta", "ImpresoraFiscalDeVenta",
    "DireccionQRFactura", "CierreFiscal",
};
inline constexpr std::array kEnlacesPlataformaDelivery = {
    "ConfirmarOrden",
    "RechazarOrden",
};
inline constexpr std::array kEnlacesRutasLectura = {
    "TopeDescuentoOperador",
};
inline constexpr std::array kEnlacesConfiguracionPagos = {
    "TransaccionEMV",        "ConfigurarCliSiTef",    "EstadoClover",  "ConectarClover",
    "CerrarClover",          "MensajeClover",         "DispositivosClover", "DispositivosPointPlus",
    "ModoPointPlus",         "DispositivosUnicobros", "SincronizarTiendaNube",
};

// The hooks answering with an interim answer after InstalarEnlaces, as
// "EnlacesMenu.AbrirFormulario". None today.
inline constexpr std::array<const char*, 0> kEnlacesProvisorios = {};

// Installs every hook above. Called once by main on the main thread, after
// the QApplication exists and before any thread starts. A hook that stays
// empty is logged as an error.
void InstalarEnlaces();

// Whether the main window's pending-QR checker runs (started by
// IniciarHilosIntegraciones, stopped by DetenerConectores).
bool HiloPagosPendientesMPActivo();

// Puts every hook back to its headless default (empty), as the libraries are
// before InstalarEnlaces.
void QuitarEnlaces();

// The hooks that are empty now, as "EnlacesDatos.AvisoSimple", in the order
// above.
std::vector<std::string> EnlacesSinInstalar();

// For every hook set by the last InstalarEnlaces, as
// "EnlacesDatos.AvisoSimple", the parts of the start-up (their function
// names) that set it, in the order they ran.
std::map<std::string, std::vector<std::string>> PasosQueInstalanEnlaces();

// The hooks that answer now with an interim answer (made by Provisorio), as
// "EnlacesMenu.AbrirFormulario", in the order above.
std::vector<std::string> EnlacesProvisorios();
