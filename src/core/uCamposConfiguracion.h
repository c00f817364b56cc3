#pragma once
// The settings fields of the point-of-sale context, one per key of
// config.json, named after the key (same spelling, case included).
//
// Like the rest of the record they start empty (false, 0, ""); the login
// resets them to the program's defaults and the settings file then gives each
// one the file's value or the key's reading default (core/uArchivoConfiguracion).
// Flags are bool, integers int32_t, texts std::string, reals double and the
// line lists std::vector<std::string>.
#include <cstdint>
#include <string>
#include <vector>

// The addresses the tax authority publishes for its services.
inline constexpr const char* kAFIPWSAAProduccion = "https://wsaa.afip.gov.ar/ws/services/LoginCms";
inline constexpr const char* kAFIPWSAAHomologacion = "https://wsaahomo.afip.gov.ar/ws/services/LoginCms";
inline constexpr const char* kAFIPWSFEProduccion = "https://servicios1.afip.gov.ar/wsfev1/service.asmx";
inline constexpr const char* kAFIPWSFEHomologacion = "https://wswhomo.afip.gov.ar/wsfev1/service.asmx";
inline constexpr const char* kAFIPA5Produccion = "https://aws.afip.gov.ar/sr-padron/webservices/personaServiceA5";
inline constexpr const char* kAFIPWSMTXCAProduccion = "https://serviciosjava.afip.gob.ar/wsmtxca/services/MTXCAService";
inline constexpr const char* kAFIPWSMTXCAHomologacion = "https://fwshomo.afip.gov.ar/wsmtxca/services/MTXCAService";

struct TCamposConfiguracion {
  // 1. Identity and company.
  std::string appID;
  std::string RazonSocial;
  std::string NombreFantasia;
  std::string CUIT;
  std::string ChangeLog;  // the program version of the last save

  // 2. Login and running state.
  std::string lastuser;
  std::string lastpass;  // password of the current login, plain in memory only
  bool fullscreen = false;
  bool offline = false;
  bool sincromanual = false;
  bool SincronizarTodo = false;
  bool PedirCodigoDeSupervisorAlSalir = false;
  int32_t CantidadDeVentasSinPermisos = 0;

  // 3. Main window and interface.
  int32_t NormalLeft = 0;
  int32_t NormalTop = 0;
  int32_t NormalWidth = 0;
  int32_t NormalHeight = 0;
  int32_t RestoredLeft = 0;
  int32_t RestoredTop = 0;
  int32_t RestoredWidth = 0;
  int32_t RestoredHeight = 0;
  int32_t WindowState = 0;
  int32_t LeftPanel = 0;
  int32_t Zoom = 0;
  int32_t ZoomFuentes = 0;
  std::string Apariencia;
  std::string Color;
  bool UsarSonidos = false;
  bool OcultarBotones = false;
  bool MostrarBotonTeclado = false;
  bool MostrarOnboardingMain = false;
  bool MostrarOnboardingProductos = false;
  bool MostrarOnboardingCierreDeCaja = false;
  bool MostrarOnboardingConfiguracion = false;
  bool MostrarOnboardingNuevaCompra = false;
  bool MostrarOnboardingInventario = false;

  // 4. Sale screen and quick-access panels.
  bool PermitirCobrarTicket = false;
  bool PermitirCerrarMesa = false;
  bool MostrarClientesEnPanel = false;
  bool PanelMostrarMovCajaRubros = false;
  bool RefrescarPanelPersonalizable = false;
  bool NoMostrarProductosEnPanel = false;
  bool PanelMostrarSoloRubros = false;
  bool MostrarImagenesEnBotones = false;
  bool PanelPersonalizableModoLista = false;
  bool AgruparOpcionalesPorFamilia = false;
  bool PermitirSoloUnOpcionalPorFamilia = false;
  bool BuscarSoloCodigoDeBarras = false;
  bool MostrarMensajeDeProductoNoEncontrado = false;
  bool NoPermitirVentasSinStock = false;
  bool NoPermitirCambiarElClientePredeterminado = false;
  // Accounts (comma-separated) that always offer the customer by document number.
  std::string CuentasConClienteDNI = "mutaliaquimar,farmaciaquimar";
  bool UsarSubtotalEnCargaRapida = false;
  bool UsarMotivosEliminacionMostrador = false;
  bool UsarMotivosEliminacionMesas = false;
  bool NuevoMovCajaImprimir = false;
  int32_t CantidadFavoritos = 0;
  int32_t PanelFilasClientes = 0;
  int32_t PanelFilasFamilias = 0;
  double PanelButtonSize = 0;

  // 5. Weighed-product barcodes.
  std::string CodeBarIncio;
  int32_t CodeBarContiene = 0;
  int32_t CodeBarFormato = 0;
  int32_t CodeBarDecimales = 0;
  std::string CodeBarCodigoDeSuma;
  // The Systel scale database: its password (protected) and port (empty:
  // the client library's default).
  std::string ClaveBaseDatosBalanza;
  std::string PuertoBaseDatosBalanza;

  // 6. Ticket and document printing.
  std::string Impresora;
  std::string IPImpresora;
  std::string ProtocoloImpresoraPOS;
  std::string Papel;
  std::string Encabezado1;
  std::string Encabezado2;
  std::string Pie;
  std::vector<std::string> Impresoras;
  int32_t TipoImpresion = 0;
  int32_t CantidadDeCopias = 0;
  int32_t PapelImpresoraPOS = 0;
  int32_t ImprimirBarCode = 0;
  // ESC t number of the ticket printer's Windows-1252 table (16 on Epson).
  int32_t TablaCaracteresImpresora = 16;
  int32_t AnchoLineaImpresora = 0;
  bool UsarImpresoraPOS = false;
  bool PreguntarAlImprimir = false;
  bool ImprimirTiqueDeCambio = false;
  bool PreguntarCantidadAImprimirTiqueDeCambio = false;
  bool ImprimirComprobanteCtaCte = false;
  bool ImprimirComprobanteDelivery = false;
  bool ImprimirDivisorDeItems = false;
  bool ImprimirPieConLetraGrande = false;
  bool ImprimirCantidadYCodigoDeArticulos = false;
  bool ImprimirCuponPago = false;
  std::string TextoWebEtiquetas;  // the seller's web address on the product labels' web line

  // 7. Fiscal, serial and alternative printers, cash drawer.
  std::string ProtocoloImpresora;
  std::string PuertoSerial;
  std::string VelocidadSerial;
  std::string ProtocoloImpresoraAlternativa;
  std::string PuertoSerialAlternativa;
  int32_t AnchoLineaImpresoraAlternativa = 0;
  int32_t VelocidadSerialAlternativa = 0;
  bool AbrirCajonDeDinero = false;
  bool UsarImpresoraSerialAlternativa = false;
  bool AbrirCajonDeDineroAlternativo = false;

  // 8. Kitchen orders.
  std::string ImpresoraPOSComanda;
  std::string ProtocoloImpresoraPOSComanda;
  std::string Comandera1;
  std::string Comandera2;
  std::string Comandera3;
  std::string Comandera4;
  std::string Comandera5;
  std::string Comandera6;
  std::string Comandera7;
  std::string Comandera8;
  std::string Comandera9;
  std::string ComanderaCopia;
  bool PreguntarAntesDeReimprimir = false;
  bool MostrarImprimirComandas = false;
  bool UsarImpresoraPOSComanda = false;
  bool ImprimirCopiaDeComandas = false;
  bool ImprimirComandasEnMostrador = false;
  bool ImprimirComandaAlCerrarTicket = false;
  bool ImprimirValePorProductoIndividual = false;
  bool HacerSonidoEnLaComandera = false;
  bool ImprimirDireccionEnComanda = false;
  bool ImprimirComandasConLetraGrande = false;
  bool ImprimirComandaAlEliminarRenglon = false;

  // 9. Tables, orders and local network.
  bool MostrarBarraDeMesas = false;
  bool RefrescarMesas = false;
  bool LimpiarPedidosAlIniciar = false;
  bool PedidosEnLANManual = false;
  bool RangoDeMesas = false;
  bool ListaDeMesasSiempreVisible = false;
  bool PedirMeseroAlCambiarDeMesa = false;
  bool DebugMesas = false;
  bool HacerPedidosEnLAN = false;
  bool HacerPedidosEnLANSoloMesas = false;
  bool UsarCarritoWEB = false;
  bool UsarKVS = false;
  int32_t RangoDeMesasDesde = 0;
  int32_t RangoDeMesasHasta = 0;
  int32_t RefrescarCada = 0;
  int32_t DiasPedidosALimpiar = 0;
  std::string IPKestrova;
  std::string ModoKVS;
  bool UsarSales = false;
  bool PreguntarVinculacionTavolin = false;

  // 10. Delivery platform and online store.
  std::string UsuarioPedidosYA;
  std::string RubroGenerico;
  std::string PasswordPedidosYA;
  bool RecibirPedidosDeTiendaNube = false;
  int32_t RecibirPedidosDeTiendaNubeCadaMinutos = 0;
  int32_t TiendaNubeListaDePrecios = 0;

  // 11. Scales, scanner, customer display and camera.
  bool UsarBalanza = false;
  bool UsarScannerSerial = false;
  bool UsarPantalladeClienteSerial = false;
  bool CDMuestraLaVentaEnCurso = false;
  bool CDMuestraPromocionesEnVezDeBanner = false;
  bool AbrirAutomaticamenteCD = false;
  bool UsarCamara = false;
  std::string PuertoSerialBalanza;
  std::string PuertoScannerSerial;
  std::string PuertoSerialCD;
  std::string TextoPredetCD;
  // Base address of the customer display's advertising images (each image
  // is this + the company id + "-" + its number + ".png"); empty: none.
  std::string URLImagenesPublicidad;
  std::string CamaraIP;
  int32_t ModoSerialBalanza = 0;
  int32_t LimiteDePesoBalanza = 0;
  int32_t TipoFormatoCD = 0;
  int32_t TipoPantallaSecundaria = 0;
  int32_t CamaraPuerto = 0;
  std::vector<std::string> Balanzas;

  // 12. Payment terminals and wallets.
  bool UsarCashOutMP = false;
  bool PermitirPagoManualMP = false;
  bool TransferenciasMP = false;
  std::string paymentIntentId;
  std::string mpDevice_Name;
  std::string mpPointPlusDevice;
  std::string mpPointPlusDevicePOSID;
  bool UsarClover = false;
  bool CloverUseSandbox = false;
  std::string CloverHost;
  std::string CloverDeviceID;
  std::string CloverMerchantId;
  int32_t CloverMode = 0;
  std::string CloverAuthenticationToken;
  std::string CloverBearerToken;
  std::string CloverURLProduccion;  // Clover's REST bases
  std::string CloverURLSandbox;
  std::string CloverRemoteAppId;  // the remote application id of this program
  bool UsarCliSiTef = false;
  bool CliSiTefInformarVentas = false;
  std::string CliSiTefServer;
  std::string CliSiTefComercio;
  std::string CliSiTefTerminal;
  std::string ClisiTefidMuxi;
  std::string CliSiTefCUITISV;  // tax id of the software integrator
  // The card processor's two production SSL servers ("host:port"); any
  // other server is homologation.
  std::string CliSiTefServidorProduccion1;
  std::string CliSiTefServidorProduccion2;
  // The library file; blank: "libclisitef.so" in the resources folder.
  std::string CliSiTefLibreria;
  // The supervisor code the PIN pad asks for some operations (four
  // digits), kept protected in the file and never logged.
  std::string CliSiTefCodigoSupervisor;
  std::string UnicobrosDevice;
  std::string UnicobrosDeviceCompany;
  std::string SuperPosHost;
  std::string SuperPosAccessToken;
  // The mutual-credit society's credit service on the local network (host
  // and port) and the value of its "Authorization" header (stored protected).
  std::string DireccionCreditoMutual;
  std::string AutorizacionCreditoMutual;
  bool UsarPOSBac = false;
  std::string TerminalBacPOSID;
  std::string PuertoSerialPOSBac;
  bool Cashlogy = false;
  std::string CashlogyIP;
  // How long the cash machine may take to answer, in milliseconds: a collect
  // or a pay-out waits for the customer; initialise, end and levels do not.
  int32_t CashlogyEsperaCobroMs = 600000;
  int32_t CashlogyEsperaMs = 10000;
  // The EMV terminal program; empty: "CSP.EMV.InteropEXE.exe" beside the
  // executable.
  std::string RutaEMVInterop;
  std::string PaywayTerminalID;
  bool LimpiarOperacionesPendientesPayway = false;
  // The Payway API (scheme and host) and the integrator's client id and
  // secret in the HTTP Basic form (stored protected, never logged).
  std::string URLPayway;
  std::string PaywayCredenciales;
  // The Unicobros API (scheme and host).
  std::string URLUnicobros;

  // 13. Electronic invoicing.
  std::string AFIPTOKEN;
  std::string AFIPSIGN;
  std::string AFIPTOKENPERSONA;
  std::string AFIPSIGNPERSONA;
  std::string AFIPEXPIRATION;
  std::string AFIPEXPIRATIONPERSONA;
  std::string AFIPCAEA1Q;
  std::string AFIPCAEA2Q;
  std::string AFIPCAEA1QFECHA;
  std::string AFIPCAEA2QFECHA;
  std::string AFIPCAEA1QVIGENCIA;
  std::string AFIPCAEA2QVIGENCIA;
  bool InformarCAEADeFondo = false;
  // The tax authority's service addresses, production and homologation;
  // the key table reads the published addresses (k... above) as defaults.
  // Empty: the e-invoice client's own fallback (einvoice/uServiciosAFIP.h).
  std::string AFIPWSAAProduccion;
  std::string AFIPWSAAHomologacion;
  std::string AFIPWSFEProduccion;
  std::string AFIPWSFEHomologacion;
  std::string AFIPA5Produccion;
  std::string AFIPWSMTXCAProduccion;
  std::string AFIPWSMTXCAHomologacion;
  // The authorised e-invoice provider's validation line of Panama vouchers
  // (its name, tax registration and authorising resolution); empty: none.
  std::string LineaValidacionPanama;

  // 14. Backups, clean-up and downloaded data.
  std::string HoraBackup;
  std::string NombreUltimoBackup;
  std::string TokenClima;
  std::string TokenClimaUltimoDescargado;
  std::string Billetes;
  std::string BilletesUltimoDescargado;
  int32_t CantidadDeBackup = 0;
  int32_t DiasDatosALimpiar = 0;
  bool LimpiarDatosViejos = false;
  bool LimpiarDatosAlIniciar = false;
  // The id of the Configuracion row this installation wrote or adopted, so
  // it reads and updates that row only.
  std::string IdConfiguracion;

  // 15. The maker's cloud service.
  std::string URLApi;            // API base: scheme, host and the path "/api/"
  std::string URLWeb;            // the maker's web site (voucher e-mail service)
  std::string CertificadosCAApi; // CA bundle that verifies the cloud's TLS certificate; empty: the system's
  // The Panama e-invoice provider: production and test base addresses (https,
  // ending in "/mdl18/"), the CA bundle that verifies it (empty: the
  // system's) and the tax authority's public CUFE query site (scheme and host).
  std::string URLFEPanamaProduccion, URLFEPanamaPruebas, CertificadosCAFEPanama;
  std::string DireccionConsultaCUFE;
  std::string URLServicioFavicon; // favicon web service (scheme and host) of the web-application buttons
  std::string URLPadronContribuyentes; // taxpayer registry of the record editor's tax-id lookup (scheme and host)
  // Host of the public image proxy whose refused addresses of the company
  // logo fall back to the address they wrap (host + "/gadgets/proxy?...").
  std::string HostProxyImagenes;
  // The 16-character initialisation vector with which the guests' ordering
  // page encrypts the origin proof of its QR payments (the local server
  // decrypts it with the same one).
  std::string VectorAESPaginaMesas;
  // The self-updater's download server (https; the descriptor and the
  // packages are in its folder "update") and the CA bundle that verifies it
  // (empty: the system's).
  std::string URLActualizaciones;
  std::string CertificadosCAActualizaciones;

  // 16. Local network services.
  int32_t PuertoImpresorasRed = 0;  // TCP port of the raw network printers (9100)
  int32_t PuertoVerificadorPrecios = 0;     // TCP port of the price-checker server (9101)
  std::string DireccionVerificadorPrecios;  // address it listens on; "0.0.0.0": every local address
  int32_t PuertoCustomerDisplay = 0;        // TCP port of the customer-display websocket server (8080)
  int32_t PuertoServidorHTTP = 0;           // TCP port of the local HTTP server of the web apps (8000)
  // The fixed seller pairing pair the other stations' LAN order client sends
  // (seller id, four-digit code); while either is empty no fixed pair pairs.
  std::string VendedorEmparejamientoLAN;
  std::string CodigoEmparejamientoLAN;

  // 17. Outside services of the background checks and the token refresh.
  std::string URLHoraInternet;        // world-time service (scheme and host)
  std::string DireccionZeroConfig;    // where the LAN presence broadcast goes
  int32_t PuertoZeroConfig = 0;       // UDP port of the LAN presence broadcast
  std::string URLPedidosYa;           // the delivery platform's orders API
  std::string ClientSecretPedidosYa;  // the delivery platform's partner client secret
  std::string URLMercadoPago;         // the Mercado Pago REST API (scheme and host)
  std::string URLMercadoPagoPoint;    // the Mercado Pago Point integration API (scheme and host)
  std::string PlatformIdMercadoPago;  // the integrator's platform id: "dev_" and 32 hex digits
  // The bank-QR REST API (scheme and host), the entity identifier it is
  // sent as "x-entidad" and its subscription key (stored protected).
  std::string URLQRBind;
  std::string QRBindEntidad;
  std::string QRBindSubscriptionKey;
  std::string URLYappy;  // the Yappy checkout API (scheme and host)
};
