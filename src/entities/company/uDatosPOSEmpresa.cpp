#include "entities/company/uDatosPOSEmpresa.h"

#include <cctype>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uMesas.h"
#include "core/uTelemetria.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uConfiguracionLocal.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

TextoCompartido CuitComercioPayway;
TextoCompartido UnicobrosApiKey;
TextoCompartido UnicobrosAccessToken;

namespace {

// A product has nine prices (rPrecioU to rPrecioU9). The company row comes
// from the cloud, and the main window and the customer screens offer a
// choice per price list, so more lists than prices are taken as nine.
constexpr int32_t kListasDePreciosMaximas = 9;
// An amount holds four decimals and the money texts and masks show zeros
// past them, one per configured decimal: every amount on screen would take
// the company's 2147483647 decimals as that many bytes. No currency has more
// than four; up to eight the zeros show as configured.
constexpr int32_t kDecimalesMaximos = 8;

// Column readers over the loaded row: "if present" means the local table has
// the column (older databases lack later ones).
const TField* Presente(const TDataSet& t, const char* columna) { return t.FindField(columna); }

const TField* NoNulo(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f != nullptr && !f->IsNull() ? f : nullptr;
}

bool Flag(const TField& f) { return !f.IsNull() && f.AsString() == "T"; }

void TextoSiPresente(const TDataSet& t, const char* columna, std::string& destino, const std::string& sinColumna) {
  const TField* f = Presente(t, columna);
  destino = f != nullptr ? f->AsString() : sinColumna;
}

void TextoSiNoNulo(const TDataSet& t, const char* columna, std::string& destino) {
  destino.clear();
  if (const TField* f = NoNulo(t, columna)) destino = f->AsString();
}

void FlagSiPresente(const TDataSet& t, const char* columna, bool& destino, bool sinColumna) {
  const TField* f = Presente(t, columna);
  destino = f != nullptr ? Flag(*f) : sinColumna;
}

void EnteroSiPresente(const TDataSet& t, const char* columna, int32_t& destino, int32_t sinColumna) {
  const TField* f = Presente(t, columna);
  destino = f != nullptr ? f->AsInteger() : sinColumna;
}

void ImporteSiPresente(const TDataSet& t, const char* columna, Currency& destino, Currency sinColumna) {
  const TField* f = Presente(t, columna);
  destino = f != nullptr ? f->AsCurrency() : sinColumna;
}

// "NN-NNNNNNNN-N" from the digits of a tax id; the digits alone when they are
// not eleven.
std::string CuitConGuiones(const std::string& cuit) {
  std::string d;
  for (char c : cuit)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  if (d.size() != 11) return d;
  return d.substr(0, 2) + "-" + d.substr(2, 8) + "-" + d.substr(10, 1);
}

void AplicarEmpresa(const TDataSet& e, TrecPOS& pos) REQUIRES(BloqueoDatosPOS) {
  pos.sRazonSocial = e.FieldByName("sRazonSocial").AsString();
  pos.sCUIT = e.FieldByName("sCUIT").AsString();
  pos.sDominio = e.FieldByName("sDominio").AsString();
  pos.sDomicilio = e.FieldByName("sDomicilio").AsString();
  pos.sLocalidad = e.FieldByName("sLocalidad").AsString();
  pos.sProvincia = e.FieldByName("sProvincia").AsString();
  pos.sPais = e.FieldByName("sPais").AsString();
  pos.sCondicionIVA = e.FieldByName("sCondicionIVA").AsString();

  const int32_t idPV = PuntoDeVentaInicializado();
  pos.IdPVActual = idPV;
  pos.idPV = std::to_string(idPV);
  pos.IdPVCAEAActual = ObtenerPVCAEA();
  const int32_t idSucursal = SucursalInicializada();
  pos.idSucursal = std::to_string(idSucursal);
  std::string lista;
  PuntosDeVentaInicializados(lista);
  pos.PuntosDeVentaSucursal = lista;
  pos.ListaPVSucursal = lista;
  if (idPV == -1 || idSucursal == -1) throw Exception("No esta inicializado el punto de venta");

  pos.iTipoPV = 1;
  pos.sWeatherCode = "ARCS0025";
  pos.rLatitud = 0;
  pos.rLongitud = 0;
  pos.idEmpresa = e.FieldByName("id").AsString();
  pos.iCantidadDecimales = 2;
  pos.sSimboloMoneda = "$";
  pos.iCantidadMeseros = 0;
  ImporteSiPresente(e, "rMontoMaximoTicket", pos.rMontoMaximoTicket, Currency::FromInt(99999999));
  ImporteSiPresente(e, "rMontoMaximoTicketConsumidorFinal", pos.rMontoMaximoTicketConsumidorFinal,
                    Currency::FromInt(99999999));
  FlagSiPresente(e, "bNoRepetirCodigos", pos.bNoRepetirCodigos, true);
  FlagSiPresente(e, "bPedirNumerosTarjeta", pos.bPedirNumerosTarjeta, false);
  TextoSiPresente(e, "sLogoWeb", pos.sLogoWeb, "");
  if (const TField* f = NoNulo(e, "iCantidadMeseros")) {
    try {
      pos.iCantidadMeseros = f->AsInteger();
    } catch (const std::exception&) {
      // A value that is not a whole number leaves the default.
      LogExcepcion("CargarDatosPOSEmpresa/iCantidadMeseros");
    }
  }
  pos.sLogo = Presente(e, "sLogo") != nullptr ? ObtenerValorTabla("sLogo", "Empresas", "") : "";
  TextoSiPresente(e, "sEncabezado1", pos.sEncabezado1, "");
  TextoSiPresente(e, "sEncabezado2", pos.sEncabezado2, "");
  TextoSiPresente(e, "sPie", pos.sPie, "");
  TextoSiPresente(e, "sPie2", pos.sPie2, "");
  TextoSiPresente(e, "sPie3", pos.sPie3, "");
  EnteroSiPresente(e, "iCantidadListasDePrecios", pos.iCantidadListasDePrecios, 1);
  if (pos.iCantidadListasDePrecios > kListasDePreciosMaximas) {
    LogErrorRutina("CargarDatosPOSEmpresa", "La empresa tiene " + std::to_string(pos.iCantidadListasDePrecios) +
                                                " listas de precios; se usan " +
                                                std::to_string(kListasDePreciosMaximas) + ".");
    pos.iCantidadListasDePrecios = kListasDePreciosMaximas;
  }
  pos.iCantidadDeMesas = 0;
  if (const TField* f = NoNulo(e, "iCantidadDeMesas")) {
    pos.iCantidadDeMesas = f->AsInteger();
    if (pos.iCantidadDeMesas > kMesasMaximas) {
      LogErrorRutina("CargarDatosPOSEmpresa", "La empresa tiene " + std::to_string(pos.iCantidadDeMesas) +
                                                  " mesas; se usan " + std::to_string(kMesasMaximas) + ".");
      pos.iCantidadDeMesas = kMesasMaximas;
    }
  }
  pos.bUsarDelivery = false;
  if (const TField* f = NoNulo(e, "bUsarDelivery")) pos.bUsarDelivery = Flag(*f);
  pos.bUsarFidelizacion = false;
  if (const TField* f = NoNulo(e, "bUsarFidelizacion")) pos.bUsarFidelizacion = Flag(*f);
  if (const TField* f = NoNulo(e, "sSimboloMoneda"); f != nullptr && !f->AsString().empty())
    pos.sSimboloMoneda = f->AsString();
  if (const TField* f = NoNulo(e, "iCantidadDecimales")) pos.iCantidadDecimales = f->AsInteger();
  if (pos.iCantidadDecimales > kDecimalesMaximos) {
    LogErrorRutina("CargarDatosPOSEmpresa", "La empresa tiene " + std::to_string(pos.iCantidadDecimales) +
                                                " decimales; se usan " + std::to_string(kDecimalesMaximos) + ".");
    pos.iCantidadDecimales = kDecimalesMaximos;
  }
  TextoSiNoNulo(e, "mpAccess_token", pos.mpAccess_token);
  TextoSiNoNulo(e, "mpUser_id", pos.mpUser_id);
  if (pos.mpAccess_token.empty()) {
    if (const TField* f = NoNulo(e, "mpClient_id")) pos.mpClient_id = f->AsString();
    if (const TField* f = NoNulo(e, "mpClient_secret")) pos.mpClient_secret = f->AsString();
  }
  if (pos.sInicioDeActividades.empty()) TextoSiNoNulo(e, "sInicioDeActividades", pos.sInicioDeActividades);
  TextoSiNoNulo(e, "sIngresosBrutos", pos.sIngresosBrutos);
  if (Presente(e, "iMesesStock") != nullptr) pos.iMesesStock = e.FieldByName("iMesesStock").AsInteger();
  try {
    pos.sNombreFantasia = e.FieldByName("sNombreFantasia").AsString();
  } catch (const std::exception&) {
    LogExcepcion("CargarDatosPOSEmpresa/sNombreFantasia");
    pos.sNombreFantasia.clear();
  }
  if (EsBlanco(pos.sNombreFantasia)) pos.sNombreFantasia = pos.sRazonSocial;
  FlagSiPresente(e, "bEmitirTipoM", pos.bEmitirTipoM, false);
  FlagSiPresente(e, "bActualizarPrecioDesdeElCosto", pos.bActualizarPrecioDesdeElCosto, false);
  FlagSiPresente(e, "bUtilizarRG4520", pos.bUtilizarRG4520, false);
  FlagSiPresente(e, "bUsarPrecioNeto", pos.bUsarPrecioNeto, false);
  ImporteSiPresente(e, "rPoliticaDeRedondeoCompras", pos.rPoliticaDeRedondeoCompras, Currency::FromRaw(1000));
  EnteroSiPresente(e, "iTemaOrder", pos.iTemaOrder, 1);
  EnteroSiPresente(e, "iListaDePreciosOrder", pos.iListaDePreciosOrder, 1);
  TextoSiNoNulo(e, "sTiendaNubeAccessToken", pos.sTiendaNubeAccessToken);
  TextoSiNoNulo(e, "sTiendaNubeUserId", pos.sTiendaNubeUserId);
  TextoSiNoNulo(e, "sShopifyToken", pos.sShopifyToken);
  TextoSiNoNulo(e, "sShopifyTienda", pos.sShopifyTienda);
  TextoSiNoNulo(e, "sQRBindComercio", pos.sQRBindComercio);
  pos.bVentaTarjetaEnBlanco = false;
  if (const TField* f = NoNulo(e, "bVentaTarjetaEnBlanco")) pos.bVentaTarjetaEnBlanco = Flag(*f);
  TextoSiNoNulo(e, "sUnicobrosApiKey", pos.sUnicobrosApiKey);
  TextoSiNoNulo(e, "sUnicobrosAccessToken", pos.sUnicobrosAccessToken);
  UnicobrosApiKey = pos.sUnicobrosApiKey;
  UnicobrosAccessToken = pos.sUnicobrosAccessToken;
  FlagSiPresente(e, "bUsarGetin", pos.bUsarGetin, false);

  pos.sRazonSocialServidor = pos.sRazonSocial;
  pos.sNombreFantasiaServidor = pos.sNombreFantasia;
  pos.sCUITServidor = pos.sCUIT;
  CuitComercioPayway = CuitConGuiones(pos.sCUIT);
  AplicarDatosEmpresaLocales();
}

// The loader pattern: the live rows of the table, nothing changed when there
// is none; an error is logged (never row values) and kept in the event log.
template <typename F>
void Cargar(const char* tabla, const char* rutina, const char* prefijo, bool logError, F aplicar) {
  try {
    TkbmMemTable filas;
    CargarTablaEnMemoria(tabla, filas);
    if (filas.IsEmpty()) return;
    filas.First();
    aplicar(filas);
  } catch (const std::exception& e) {
    if (logError) LogError(LocalPOS.lastuser + ": " + rutina + " ERROR: " + e.what());
    InsertarRegistro(kRegistroErrorDatosPOS, std::string(prefijo) + e.what());
  }
}

void ElegirDatoEmpresa(const std::string& configuracion, const std::string& servidor, std::string& destino) {
  const std::string local = RecortarBlancos(configuracion);
  if (!local.empty() && AMayusculas(local) != AMayusculas(RecortarBlancos(servidor)))
    destino = local;
  else
    destino = servidor;
}

}  // namespace

void AplicarDatosEmpresaLocales() {
  ElegirDatoEmpresa(LocalPOS.RazonSocial, LocalPOS.sRazonSocialServidor, LocalPOS.sRazonSocial);
  ElegirDatoEmpresa(LocalPOS.NombreFantasia, LocalPOS.sNombreFantasiaServidor, LocalPOS.sNombreFantasia);
  ElegirDatoEmpresa(LocalPOS.CUIT, LocalPOS.sCUITServidor, LocalPOS.sCUIT);
}

void CargarDatosPOSEmpresas() {
  {
    TGuardaBloqueo bloqueo(BloqueoDatosPOS);
    Cargar("Empresas", "CargarDatosPOSEmpresas", "Error al cargar Datos de la empresa: ", false,
           [](TDataSet& e) {
             TGuardaBloqueo l(BloqueoDatosPOS);  // held already; taken again so the analysis sees it
             AplicarEmpresa(e, LocalPOS);
           });
  }
  // Outside the context lock: it may wait on the network. Never raises.
  DescargarLogoEmpresa();
}

void CargarDatosPOSDepositoXPtoVta() {
  Cargar("DepositoXPtoVta", "CargarDatosPOSDepositoXPtoVta", "Error al cargar Datos de depositos por punto de venta: ",
         true, [](TDataSet& filas) {
           int32_t deposito = 1;
           for (filas.First(); !filas.Eof(); filas.Next()) {
             const TField& pv = filas.FieldByName("idPV");
             if (!pv.IsNull() && pv.AsInteger() == LocalPOS.IdPVActual) {
               deposito = filas.FieldByName("idDeposito").AsInteger();
               break;
             }
           }
           LocalPOS.idDeposito = std::to_string(deposito);
           LocalPOS.IdDepositoActual = deposito;
         });
}

void CargarDatosPOSOperadores() {
  Cargar("Operadores", "CargarDatosPOSOperadores", "Error al cargar Datos del Operador: ", true, [](TDataSet& filas) {
    const std::string usuario = ExtraerUsuario(LocalPOS.lastuser);
    for (filas.First(); !filas.Eof(); filas.Next())
      if (filas.FieldByName("sOperador").AsString() == usuario) {
        LocalPOS.sEMail = filas.FieldByName("sEMail").AsString();
        return;
      }
  });
}
