#include "entities/company/uContextoPOSDatos.h"

#include <exception>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosTexto.h"
#include "core/uTelemetria.h"
#include "data/uConsultas.h"
#include "data/uTablasLocales.h"
#include "entities/company/Parametros.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "entities/company/uDatosPOSSucursal.h"
#include "entities/uEnlacesEntidades.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

namespace {


// The newest synchronisation pass that reached the cloud: its start or end
// event (code 5) with an upload stamp.
TDateTime UltimaSincronizacionSubida() {
  if (!ExisteTabla("Registro")) return 0;
  const std::string texto =
      ObtenerValorTabla("MAX(fCreacion) as lastsincro", "Registro", "code = 5 AND insertedOn IS NOT NULL");
  return texto.empty() ? 0 : ISOAFechaLocal(texto);
}

}  // namespace

void AplicarValoresPredeterminados(TrecPOS& pos) REQUIRES(BloqueoDatosPOS) {
  pos.bFEEnProduccion = true;
  pos.TipoImpresion = 0;
  pos.Impresora.clear();
  pos.CantidadDeCopias = 1;
  pos.ProtocoloImpresora.clear();
  pos.PuertoSerial.clear();
  pos.VelocidadSerial = "9600";
  pos.PapelImpresoraPOS = 0;
  pos.AnchoLineaImpresora = 42;
  pos.ProtocoloImpresoraAlternativa.clear();
  pos.PuertoSerialAlternativa.clear();
  pos.AnchoLineaImpresoraAlternativa = 42;
  pos.UsarImpresoraPOS = true;
  pos.UsarImpresoraPOSComanda = false;
  pos.ProtocoloImpresoraPOS = "ESC/POS";
  pos.ImprimirComandaAlCerrarTicket = false;
  pos.ImprimirValePorProductoIndividual = false;
  pos.HacerSonidoEnLaComandera = false;
  pos.UsarImpresoraSerialAlternativa = false;
  pos.AbrirCajonDeDinero = false;
  pos.ImprimirBarCode = 0;
  pos.TablaCaracteresImpresora = 16;
  pos.AbrirCajonDeDineroAlternativo = false;
  pos.Encabezado1.clear();
  pos.Encabezado2.clear();
  pos.Pie.clear();
  pos.sPie2.clear();
  pos.sPie3.clear();
  pos.bPuedeEditarPrecioUnitario = false;
  pos.bPuedeEditarCantidad = true;
  pos.bAgruparProductosIdenticos = true;
  pos.SegundosEntreSincro = 600;
  pos.idClienteGenerico = 1;
  pos.rTopeDescuento = 100;
  pos.UsarPantalladeClienteSerial = false;
  pos.bForzarLoginAlCerrarCaja = false;
  pos.MostrarClientesEnPanel = true;
  pos.PuertoSerialCD.clear();
  pos.TipoFormatoCD = 0;
  pos.TextoPredetCD.clear();
  pos.HoraBackup = "02:00";
  pos.LimpiarDatosViejos = false;
  pos.Apariencia = "Claro";
  pos.Color = "Gris azulado";
  pos.CodeBarIncio = "20";
  pos.CodeBarContiene = 0;
  pos.CodeBarFormato = 1;
  pos.CodeBarCodigoDeSuma = "99998";
  pos.iCantidadDeMesas = 0;
  pos.bUsarDelivery = false;
  pos.bUsarFidelizacion = false;
  pos.mpClient_id.clear();
  pos.mpClient_secret.clear();
  pos.mpAccess_token.clear();
  pos.mpUser_id.clear();
  pos.mpDevice_Name.clear();
  pos.TokenMPObtenido = Now();
  pos.ImprimirCuponPago = false;
  pos.ImprimirComprobanteDelivery = false;
  pos.bUsarVerificadorDePrecios = false;
  pos.LimiteDePesoBalanza = 15;
  pos.RequiereCodigoSupervisor = false;
  pos.iMesesStock = 1;
  pos.bUsarPickupWeb = false;
  pos.bUsarDeliveryWeb = false;
  pos.lastpass.clear();
  pos.sInicioDeActividades.clear();
}

void InicializarVariables() {
  std::exception_ptr error;
  try {
    InicializarSystemInfo();
    LocalPOS.VersionDatos = 0;
    LocalPOS.fullscreen = false;
    LocalPOS.offline = false;
    LocalPOS.UltimaSincronizacion = TDateTime(0);
    LocalPOS.UltimasNotificaciones = TDateTime(0);
    LocalPOS.EstadoEquipo = "";
    LocalPOS.AgenteDeUsuario = ObtenerAgenteDeUsuario();

    {
      // The token refresh thread may be reading the credentials it clears.
      TGuardaBloqueo l(BloqueoDatosPOS);
      AplicarValoresPredeterminados(LocalPOS);
    }

    CargarDatosPOSEmpresas();
    CargarDatosPOSSucursales();
    CargarDatosPOSPuntosVenta();
    CargarDatosPOSDepositoXPtoVta();
    CargarDatosPOSParametros();
    CargarDatosPOSOperadores();

    LocalPOS.UltimaSincronizacion = UltimaSincronizacionSubida();
  } catch (...) {
    error = std::current_exception();
  }
  // The settings are read whatever happened before: the login form needs
  // them to go on or to show the error.
  try {
    LeerConfiguracion();
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  if (error) std::rethrow_exception(error);
}

std::string ObtenerAgenteDeUsuario() {
  return TruncarConPuntos(
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_13_6) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/13.0 "
      "Safari/605.1.15 [Kestrova/" +
          LocalPOS.VersionPrograma + "]",
      100);
}

bool ConfigurarImpresora(TImpresoraConfigurable& impresora) {
  struct Regla {
    const char* protocolo;
    TLazCFMarca marca;
    int32_t columnas;  // 0: unchanged; -1: AnchoLineaImpresora
  };
  static const Regla reglas[] = {
      {"EPSON SERIAL", cfMarcaEpson, 0},    {"EPSON 2DA GEN SERIAL", cfMarcaEpson2daGen, 0},
      {"HASAR SERIAL", cfMarcaHasar, 0},    {"BEMATECH SERIAL", cfMarcaBematech, 0},
      {"BIXOLON SERIAL", cfMarcaBixolon, 0}, {"FISCAT SERIAL", cfMarcaFiscat, 0},
      {"PARALELO", cfMarcaLPT, 0},          {"SERIAL30", cfMarcaCOM, 30},
      {"SERIAL40", cfMarcaCOM, 42},         {"SERIAL", cfMarcaCOM, -1},
      {"ESC/POS", cfMarcaCOMPOS, -1},       {"TZPL", cfMarcaCOMZPL, -1},
  };
  const std::string protocolo = LocalPOS.ProtocoloImpresora;
  for (const auto& r : reglas) {
    if (protocolo != r.protocolo) continue;
    impresora.SetMarca(r.marca);
    if (r.columnas != 0) impresora.SetColumnas(r.columnas < 0 ? LocalPOS.AnchoLineaImpresora : r.columnas);
    break;
  }
  impresora.SetVelocidad(LocalPOS.VelocidadSerial);
  impresora.SetPuerto(LocalPOS.PuertoSerial);
  if (protocolo == "PARALELO") return true;
  return !EsBlanco(protocolo) && !EsBlanco(LocalPOS.PuertoSerial);
}

bool ConfigurarImpresoraAlternativa(TImpresoraConfigurable& impresora) {
  struct Regla {
    const char* protocolo;
    TLazCFMarca marca;
    int32_t columnas;  // 0: unchanged; -1: AnchoLineaImpresoraAlternativa
  };
  static const Regla reglas[] = {
      {"PARALELO", cfMarcaLPT, 0},   {"SERIAL30", cfMarcaCOM, 30},    {"SERIAL40", cfMarcaCOM, 40},
      {"SERIAL", cfMarcaCOM, -1},    {"ESC/POS", cfMarcaCOMPOS, -1}, {"TZPL", cfMarcaCOMZPL, -1},
  };
  const std::string protocolo = LocalPOS.ProtocoloImpresoraAlternativa;
  for (const auto& r : reglas) {
    if (protocolo != r.protocolo) continue;
    impresora.SetMarca(r.marca);
    if (r.columnas != 0)
      impresora.SetColumnas(r.columnas < 0 ? LocalPOS.AnchoLineaImpresoraAlternativa : r.columnas);
    break;
  }
  // The alternative printer keeps the component's own speed.
  impresora.SetPuerto(LocalPOS.PuertoSerialAlternativa);
  if (protocolo == "PARALELO") return LocalPOS.UsarImpresoraSerialAlternativa;
  return !EsBlanco(protocolo) && !EsBlanco(LocalPOS.PuertoSerialAlternativa) &&
         LocalPOS.UsarImpresoraSerialAlternativa;
}

bool HayTopeDeDescuento() { return LocalPOS.rTopeDescuento != 0; }

std::string AgregarSimboloMoneda(const std::string& texto) {
  if (LocalPOS.sSimboloMoneda == "€") return texto + " " + LocalPOS.sSimboloMoneda;
  return LocalPOS.sSimboloMoneda + texto;
}

void BuscarImpresoraTicket(std::string& nombre, const std::vector<std::string>& impresoras) {
  nombre.clear();
  for (const auto& i : impresoras) {
    const std::string m = AMayusculas(i);
    if (m.find("EPSON-TM") != std::string::npos || m.find("POS") != std::string::npos) {
      nombre = i;
      return;
    }
  }
}
