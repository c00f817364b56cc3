#pragma once
// The point-of-sale context: everything the program knows about where it runs
// and who works on it, in one process-wide record read by every thread.
//
// Fields are read and written directly, by name. Settings fields carry the
// name of their settings key; company-wide fields the name of their column.
// Texts and values that worker threads replace while others read them
// (tokens, addresses, the cloud session) are TextoCompartido / Compartido, so
// a reader never sees a partly written value; the plain texts among them
// are GUARDED_BY the lock their writers hold (read them holding it, or copy
// them out with LeerDatoPOS). The settings catalogue and the table loaders
// add their fields here as they are built.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/uBloqueos.h"
#include "core/uCamposConfiguracion.h"
#include "platform/Compartido.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/SeguridadHilos.h"

// 1. Settings: the fields named after the keys of config.json live in
// TCamposConfiguracion (core/uCamposConfiguracion.h), the base of the record.
struct TrecPOS : TCamposConfiguracion {
  // 2. Company-wide rows (named after their columns).
  std::string idEmpresa;
  std::string idSucursal;
  // The point of sale: the loaders and the settings form replace it while
  // the token refresh and the printing read it.
  std::string idPV GUARDED_BY(BloqueoDatosPOS);
  std::string idDeposito;
  std::string sRazonSocial;
  std::string sDominio;
  std::string sEMail;
  int32_t iCantidadDecimales = 0;
  std::string sSimboloMoneda = "$";  // the currency symbol of money texts
  bool bUsarPrecioNeto = false;
  int32_t iCantidadDeMesas = 0;
  std::string sCUIT;          // the company's tax id as stored (may carry dashes)
  std::string sCondicionIVA;  // the company's VAT condition
  int32_t IdPVActual = 0;     // the id of this point of sale
  int32_t iMesesStock = 1;    // months of movement history the station keeps (Empresas)
  // The company row (CargarDatosPOSEmpresas). Tokens and secrets of the
  // integrations are kept here in memory only and never logged.
  std::string sNombreFantasia;
  std::string sIngresosBrutos;
  std::string sLogo;
  std::string sLogoWeb;
  std::string sEncabezado1, sEncabezado2, sPie, sPie2, sPie3;
  Currency rMontoMaximoTicket = Currency::FromInt(99999999);  // highest total of a ticket
  Currency rMontoMaximoTicketConsumidorFinal = Currency::FromInt(99999999);
  bool bNoRepetirCodigos = true;
  bool bPedirNumerosTarjeta = false;
  int32_t iCantidadMeseros = 0;
  int32_t iCantidadListasDePrecios = 1;
  bool bUsarDelivery = false;
  bool bUsarFidelizacion = false;
  // The integrations' credentials: the token refresh thread and the loaders
  // replace them while screens and payment threads read them.
  std::string mpAccess_token GUARDED_BY(BloqueoDatosPOS);
  std::string mpUser_id GUARDED_BY(BloqueoDatosPOS);
  std::string mpClient_id GUARDED_BY(BloqueoDatosPOS);
  std::string mpClient_secret GUARDED_BY(BloqueoDatosPOS);
  bool bEmitirTipoM = false;
  bool bActualizarPrecioDesdeElCosto = false;
  bool bUtilizarRG4520 = false;
  Currency rPoliticaDeRedondeoCompras = Currency::FromRaw(1000);  // step of prices from costs: 0.1
  int32_t iTemaOrder = 1;
  int32_t iListaDePreciosOrder = 1;
  std::string sTiendaNubeAccessToken GUARDED_BY(BloqueoDatosPOS);
  std::string sTiendaNubeUserId GUARDED_BY(BloqueoDatosPOS);
  std::string sShopifyToken GUARDED_BY(BloqueoDatosPOS);
  std::string sShopifyTienda GUARDED_BY(BloqueoDatosPOS);
  std::string sQRBindComercio GUARDED_BY(BloqueoDatosPOS);
  bool bVentaTarjetaEnBlanco = false;
  std::string sUnicobrosApiKey GUARDED_BY(BloqueoDatosPOS);
  std::string sUnicobrosAccessToken GUARDED_BY(BloqueoDatosPOS);
  bool bUsarGetin = false;
  // Session values of the configured installation, read by the download
  // filters of the synchronisation (worker thread) and by the screens.
  Compartido<int32_t> IdSucursalActual{-1};  // branch id; -1 while not configured
  Compartido<int32_t> IdDepositoActual{1};   // stock depot of the point of sale
  TextoCompartido ListaPVSucursal;           // the branch's point-of-sale ids joined by ","
  Compartido<int32_t> IdPVCAEAActual{0};     // advance-code number of the point of sale
  int32_t iListaDePreciosPredeterminada = 0;  // the branch's default price list (0 or 1: rPrecioU)
  bool bNoVerProductosConPrecioCero = false;   // the branch hides products at price 0
  // The point of sale's Parametros row (CargarDatosPOSParametros).
  bool bPuedeEditarPrecioUnitario = false;  // the cashier may change a line's unit price
  bool bPuedeEditarCantidad = true;         // the cashier may change a line's quantity
  bool bAgruparProductosIdenticos = true;   // an equal product raises its line's quantity
  int32_t idClienteGenerico = 1;            // sCodCliente a new sale starts with; negative: none
  bool bForzarLoginAlCerrarCaja = false;    // closing the cash box logs the operator out
  // The station's point of sale (Puntosventa row of idPV).
  std::string sDescripcion;                // name of the point of sale
  std::string sWeatherCode = "ARCS0025";   // weather location code
  bool bUsarPantallaAlCliente = false;
  bool bUsarVerificadorDePrecios = false;
  bool bUsarVentaYPreventaRemota = false;
  bool bFEEnProduccion = true;             // false: tax-authority homologation services
  std::string safipvto;                    // certificate expiry, ISO text; empty when unknown
  double rTopeDescuento = 100;             // highest discount percentage
  std::string sQRBindCodigoCaja GUARDED_BY(BloqueoDatosPOS);  // cash-box code at the bank-QR service
  std::string sYappyDeviceId GUARDED_BY(BloqueoDatosPOS);
  // The Panama e-invoice service settings (safipkey of a kind-3 point of sale).
  struct TParametrosFEPanama {
    std::string apiKey, subscriptionKey;
    int32_t tipoRUC = 0;
    std::string rucEmisor, dvRucEmisor, sucursalEmision, codigoUbicacion, coordEm, corregimiento, distrito,
        provincia, companyCode, companyId;
  } ParametrosPanama;
  // The branch (Sucursales row); its address fields override the company's.
  std::string sDomicilio;
  std::string sLocalidad;
  std::string sProvincia;
  std::string sPais;
  std::string sTelefonoSucursal;
  double rLatitud = 0;
  double rLongitud = 0;
  bool bUsarDeliveryWeb = false;
  bool bUsarPickupWeb = false;
  std::string sQRBindSucursal GUARDED_BY(BloqueoDatosPOS);
  std::string sInicioDeActividades;
  std::string sYappyApiKey GUARDED_BY(BloqueoDatosPOS);
  std::string sYappySecretKey GUARDED_BY(BloqueoDatosPOS);
  std::string sYappyGroupId GUARDED_BY(BloqueoDatosPOS);
  bool bClienteSobrescribePreciosDeSucursal = false;

  // 3. Cloud session and login.
  TextoCompartido TokenAPI;
  Compartido<TDateTime> VencimientoTokenAPI;
  Compartido<int32_t> idUsuarioAPI;
  Compartido<bool> SesionOnline;
  Compartido<bool> LoginEmailNoVerificado;
  Compartido<bool> LoginInactivo;
  bool RecordarContrasena = false;
  std::string ContrasenaGuardada;
  std::string fullscreenTexto;
  std::string offlineTexto;
  std::string sincromanualTexto;
  std::string LeftPanelTexto;

  // 4. Integration state (kept current by the token refresh thread).
  Compartido<TDateTime> TokenMPObtenido;
  Compartido<bool> TokenMPDesdeApi;
  TextoCompartido QRMercadoPago;
  TextoCompartido EmpresaMercadoPago;
  TextoCompartido TokenPedidosYa;

  // 5. System information and run-time stamps.
  std::string NombreEquipo;
  std::string NombreDispositivo;
  std::string Plataforma;
  std::string VersionPrograma;
  int32_t VersionDatos = 0;
  Compartido<TDateTime> UltimaSincronizacion;
  Compartido<TDateTime> UltimasNotificaciones;
  TDateTime InicioPrograma = 0;
  TDateTime InicioSistema = 0;
  std::string VersionSistema;
  TextoCompartido AgenteDeUsuario;  // read by the download threads
  Compartido<int64_t> MemoriaTotal;
  Compartido<int64_t> AlmacenamientoTotal;
  Compartido<int64_t> MemoriaLibre;
  Compartido<int64_t> AlmacenamientoLibre;
  Compartido<double> TemperaturaCPU;
  Compartido<double> TemperaturaPromedio;
  Compartido<double> UsoCPU;
  Compartido<double> UsoCPUPromedio;
  TextoCompartido EstadoEquipo;
  Compartido<TDateTime> UltimoCalculoStock;
  Compartido<bool> RequiereCodigoSupervisor;
  int32_t SegundosEntreSincro = 0;
  std::string PuntosDeVentaSucursal;
  int32_t iTipoPV = 0;
  std::string sDescripcionSucursal;
  std::string sRazonSocialServidor;
  std::string sNombreFantasiaServidor;
  std::string sCUITServidor;
};

// The one context of the process, empty at start, filled at login.
extern TrecPOS LocalPOS;

// A copy of a plain field of LocalPOS guarded by BloqueoDatosPOS, taken
// under that lock (LeerDatoPOS(&TrecPOS::mpAccess_token)), and its
// replacement under the same lock.
template <typename T>
T LeerDatoPOS(T TrecPOS::*campo) {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return LocalPOS.*campo;
}
template <typename T>
void EscribirDatoPOS(T TrecPOS::*campo, T valor) {
  TGuardaBloqueo l(BloqueoDatosPOS);
  LocalPOS.*campo = std::move(valor);
}

// The company account of the current login: the text after "@" in the user
// name, as typed; empty before login.
extern TextoCompartido CuentaActual;
// The profile under which the compact controls keep their own settings.
extern TextoCompartido PerfilLite;

// The lower-case account, which names the local database file.
std::string CuentaActualMinusculas();
