/*
 * Runs one scale's synchronisation on a worker thread. Execute picks a route from the model and
 * connection type; the Kretz routes connect and share EnviarKretz, while the others hand the rows
 * to an upload object or function and pass this job as its output. Text for the memo travels
 * through Mensaje, and panel callbacks run inside Synchronize. The job's fields must be filled
 * before the thread starts, since the routes read them without a lock.
 */
#include "devices/uSincroBalanzas.h"

#include <cstdio>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosHelpers.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzaPostgres.h"
#include "devices/uBalanzas.h"
#include "devices/uRegistrosKretz.h"
#include "devices/uReportTV.h"
#include "devices/uSystel.h"
#include "platform/TextoAscii.h"

TTiemposSincro TiemposSincro;

namespace {


// A whole number written in decimal, with an optional sign and nothing else.
bool EnteroDeTexto(const std::string& texto, long long& valor) {
  const std::string t = RecortarBlancos(texto);
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  // Rejects an empty text and a lone sign. Eighteen digits always fit in a long long, so the loop
  // below needs no overflow test; valor is left untouched on failure.
  if (i == t.size() || t.size() - i > 18) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  valor = t[0] == '-' ? -v : v;
  return true;
}

}  // namespace

TSincroBalanzasThread::TSincroBalanzasThread() : TThread(true, 4u * 1024 * 1024) {}

// The wait belongs in this destructor: the worker uses Productos, Panel and the other members,
// which are destroyed before the base class destructor runs.
TSincroBalanzasThread::~TSincroBalanzasThread() { TerminarYEsperar(); }

void TSincroBalanzasThread::IniciarProgreso() {
  const int maximo = Registros;
  // The lambda holds maximo by reference, which relies on Synchronize returning only after the
  // call has run.
  Synchronize([&] {
    if (Panel.IniciarBarra) Panel.IniciarBarra(maximo);
    if (Panel.AgregarLinea) Panel.AgregarLinea("Por sincronizar " + std::to_string(maximo) + " registros.");
  });
}

void TSincroBalanzasThread::AvanzarProgreso() {
  Synchronize([&] {
    if (Panel.AvanzarBarra) Panel.AvanzarBarra();
  });
}

void TSincroBalanzasThread::MostrarMensaje() {
  const std::string linea = Mensaje;
  Synchronize([&] {
    if (Panel.AgregarLinea) Panel.AgregarLinea(linea);
  });
}

void TSincroBalanzasThread::EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket) {
  ::EsperarRespuestaTCP(respuesta, socket, TiemposSincro.EsperaTCPMs);
}

void TSincroBalanzasThread::EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto) {
  ::EsperarRespuestaSerial(respuesta, puerto, TiemposSincro.EsperaSerialMs);
}

// Record numbers start at 1. Collecting the bookmarks moves the table's cursor, so a caller must
// go to a bookmark before it reads a row.
std::vector<TDataSet::Bookmark> TSincroBalanzasThread::TodasLasFilas() {
  std::vector<TDataSet::Bookmark> filas;
  if (!Productos.Active()) return filas;
  for (int i = 0; i < Productos.RecordCount(); ++i) {
    Productos.SetRecNo(i + 1);
    filas.push_back(Productos.GetBookmark());
  }
  return filas;
}

void TSincroBalanzasThread::Execute() {
  LogDebug("TSincroBalanzasThread Execute in");
  try {
    const bool tcp = Tipo == "1";
    const TModeloBalanza& m = ModeloBalanza(Modelo);
    // The same model can take different routes over TCP and serial. A route without a case below
    // sends nothing and writes nothing to the memo.
    switch (tcp ? m.RutaTCP : m.RutaSerial) {
      case TRutaBalanza::Kretz:
        // The empty port text makes the TCP route fall back to PuertosBalanza.Kretz. TCP uses the
        // Letra set by the creator, while the serial route replaces it according to Modelo.
        if (tcp)
          ActualizarBalanzaKretzTCP(Conexion, "", Letra, 20);
        else
          ActualizarBalanzaKretzSerial(Conexion);
        break;
      case TRutaBalanza::ReportTV:
        ActualizarReportTVKretzTCP(Conexion);
        break;
      case TRutaBalanza::SystelPLU:
        if (tcp)
          ActualizarBalanzaSystelTCP(Conexion);
        else
          ActualizarBalanzaSystelSerial(Conexion);
        break;
      case TRutaBalanza::SystelPostgres:
        ActualizarBalanzaSystelPostgres(Conexion);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    // The job ends here; its memo tells why instead of looking finished.
    LogErrorRutina("TSincroBalanzasThread.Execute", e.what());
    Reportar(std::string("Error: ") + e.what());
  }
  LogDebug("TSincroBalanzasThread Execute out");
}

void TSincroBalanzasThread::ActualizarBalanzaKretzTCP(const std::string& host, const std::string& puerto,
                                                      const std::string& letra, int numeroEquipo) {
  // Registros has to be set first, because the IniciarProgreso without arguments takes the bar's
  // maximum from it.
  Registros = ContarRegistros(Productos);
  IniciarProgreso();
  const std::string tipo = TipoEquipoNuevo(letra);
  long long p = 0;
  // Text that is no whole number, or one outside 1 to 65535, gives the default port: "9100" is
  // used as it stands, while "", "0" and "70000" are not.
  const int numeroPuerto = EnteroDeTexto(puerto, p) && p > 0 && p < 65536 ? static_cast<int>(p) : PuertosBalanza.Kretz;
  Reportar("Tipo equipo nuevo: " + tipo);
  Reportar("Puerto: " + std::to_string(numeroPuerto));
  Reportar("Host: " + host);
  Reportar("Equipo: " + std::to_string(numeroEquipo));
  TKretzComunicacion enlace;
  if (!enlace.ConectarTCP(host, numeroPuerto, tipo)) {
    Reportar("Error al conectar con balanza: " + enlace.UltimoError);
    return;
  }
  EnviarKretz(enlace, tipo, numeroEquipo);
}

void TSincroBalanzasThread::ActualizarBalanzaKretzSerial(const std::string& puerto) {
  Registros = ContarRegistros(Productos);
  IniciarProgreso();
  switch (Modelo) {
    case 0: Letra = "H"; break;
    case 1: Letra = "J"; break;
    case 2: Letra = "F"; break;
    case 3: case 4: case 5: Letra = "C"; break;
    case 6: Letra = "D"; break;
    default: Letra = "H"; break;
  }
  // The speed follows the letter chosen above, not the one TipoEquipoNuevo returns. Model 4 gives
  // C and 115200, model 2 gives F and 9600.
  const int velocidad = Letra == "C" || Letra == "D" ? 115200 : 9600;
  const std::string tipo = TipoEquipoNuevo(Letra);
  TKretzComunicacion enlace;
  if (!enlace.ConectarSerial(puerto, velocidad, tipo)) {
    Reportar("Error al conectar con balanza: " + enlace.UltimoError);
    return;
  }
  EnviarKretz(enlace, tipo, 1);
}

// The link must already be connected. The order is fixed records, products, closing record, and
// the summary comes last.
void TSincroBalanzasThread::EnviarKretz(TKretzComunicacion& enlace, const std::string& letra, int numeroEquipo) {
  const TConfigRegistrosKretz c = ConfigRegistrosKretz();
  // A setting of 2 gives 0 here, and a setting of 0 gives 2.
  const int decimales = 2 - LocalPOS.CodeBarDecimales;
  // atoi turns a text that does not start with a number into 0.
  const int clave = std::atoi(Clave.c_str());
  std::string respuesta;
  const auto fijo = [&](int n) {
    // A stop request skips the remaining fixed records. Their outcome is not counted; the totals
    // cover products alone.
    if (!Terminated()) enlace.EnviarComando(RegistroSincroKretz(n, letra, numeroEquipo, clave, c), respuesta);
  };
  for (int n : {1, 2, 3, 4}) fijo(n);
  // Records 5 to 8 go just when the job was asked to send the configuration, and before the first
  // product.
  if (EnviarConfiguracion)
    for (int n : {5, 6, 7, 8}) fijo(n);
  int correctos = 0, fallos = 0;
  for (const TDataSet::Bookmark fila : TodasLasFilas()) {
    // Leaves the loop rather than the method, so that the closing record and the summary still
    // follow.
    if (Terminated()) break;
    Productos.GotoBookmark(fila);
    // The bar steps before the row is examined, so rows that are not sent move it too.
    AvanzarProgreso();
    long long codigo = 0;
    if (!EnteroDeTexto(TextoDeFila(Productos, "Codigo"), codigo)) continue;
    const std::string nombre = TextoDeFila(Productos, "Nombre");
    const std::string registro =
        ArmarRegistroPLUKretz(letra, numeroEquipo, std::to_string(codigo), nombre,
                              TextoDeFila(Productos, "bEsFraccionado") != "F",
                              RealDeFila(Productos, "Precio"), decimales);
    const std::string cabeza = std::to_string(codigo) + ": " + nombre;
    if (registro.empty()) {
      // The code or the price does not fit the record: it would reach the
      // scale as another product or price.
      ++fallos;
      Reportar(cabeza + " --> ERROR: Código o precio fuera de rango");
    } else if (enlace.EnviarComando(registro, respuesta)) {
      ++correctos;
      Reportar(cabeza + " --> OK");
    } else {
      ++fallos;
      Reportar(cabeza + " --> ERROR: " + enlace.UltimoError);
    }
  }
  // The closing record always goes, a stopped upload included: the scale
  // leaves its loading mode only with it.
  enlace.EnviarComando(RegistroSincroKretz(9, letra, numeroEquipo, clave, c), respuesta);
  Reportar("Actualización completada. \r\nCorrectos: " + std::to_string(correctos) + "\r\n" +
           "Fallos: " + std::to_string(fallos));
}

void TSincroBalanzasThread::ActualizarReportTVKretzTCP(const std::string& direccion) {
  Letra = "D";
  // TSubidaReportTV keeps references to Productos and to this job, and its own list of bookmarks.
  // It reads the stop request through Detener and writes its messages to the memo through
  // Informar.
  TSubidaReportTV(Productos, TodasLasFilas(), *this).ActualizarReportTVKretzTCP(direccion);
}

void TSincroBalanzasThread::ActualizarBalanzaSystelTCP(const std::string& direccion) {
  TSubidaSystel(Productos, TodasLasFilas(), EnviarConfiguracion, *this).ActualizarBalanzaSystelTCP(direccion);
}

void TSincroBalanzasThread::ActualizarBalanzaSystelSerial(const std::string& puerto) {
  TSubidaSystel(Productos, TodasLasFilas(), EnviarConfiguracion, *this).ActualizarBalanzaSystelSerial(puerto);
}

void TSincroBalanzasThread::ActualizarBalanzaSystelPostgres(const std::string& direccion) {
  // A set supplied by the creator is used as it is; without one the job makes its own.
  if (!BaseDatos) BaseDatos = std::make_shared<TConexionBalanzaPG>();
  ::ActualizarBalanzaSystelPostgres(direccion, Productos, TodasLasFilas(), *this, *BaseDatos);
}
