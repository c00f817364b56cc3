/*
 * Answers small read requests from the settings in memory and the local database, stores the web
 * panels as files, and passes table signals to the main window. Registration ties each route name
 * to a function that takes the request's thread and query and returns JSON text. Shared settings
 * are read under a lock, and work for the main window goes through a synchronised call or a method
 * of the thread. The panel and stock count routes also depend on files in folders shared with the
 * catalogue routes' helpers.
 */
#include "restserver/uRutasConfiguracionHTTP.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uTablasMemoria.h"
#include "data/uTotalesCaja.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"
#include "restserver/uFiltrosConsultaHTTP.h"
#include "restserver/uRutasCatalogoHTTP.h"
#include "restserver/uhttp.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

TEnlacesRutasLectura EnlacesRutasLectura;

// The ids sold in the month are gathered once through the lines' insertion
// index (a check per product read every line of the product's history).
const char* const kSentenciaProductosUltimoMes =
    "SELECT * FROM Productos WHERE (DeletedOn IS NULL OR DeletedOn = '') AND id IN (SELECT v.idProducto FROM "
    "VentasItems v WHERE v.InsertedOn >= DATETIME('now', '-30 day')) AND id NOT IN (SELECT value FROM "
    "json_each(:contados)) ORDER BY sNombre";

namespace {

// Returns the text as a JSON string with its quotes included, so callers must not add their own.
// Bytes that aren't valid UTF-8 are replaced instead of making dump throw, which matters where an
// error message is being reported.
std::string Escapado(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

std::string LeerTodo(const std::string& archivo) {
  // Binary mode keeps the bytes exactly as stored, with no line-ending conversion.
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Exception("No se pudo leer " + archivo);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The customer of that id as one database-JSON object.
std::string ClientePorId(const std::string& id) {
  std::string s;
  ObtenerTablaComoJson(s, "Clientes", "id = :id", true, {TParametroSQL("id", TValor::Texto(id))}, {});
  return s;
}

// Gives the id of the first active, undeleted customer by sCodCliente. The condition is glued onto
// the WHERE text, so it must be empty or start with " AND"; values belong in the parameters.
std::string PrimerCliente(const std::string& condicion, const TParametrosSQL& p) {
  return ObtenerValorTabla("id", "Clientes",
                           "bActivo = 'T' AND (DeletedOn IS NULL OR DeletedOn = '')" + condicion +
                               " ORDER BY sCodCliente LIMIT 1",
                           p);
}

std::string ClienteGenerico(TTCPHttpThrd&, TListaConsulta&) {
  int32_t codigo = 0;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    codigo = LocalPOS.idClienteGenerico;
  }
  // The configured code is tried first; if no active customer has it, the first active one of any
  // code stands in.
  std::string id = PrimerCliente(" AND sCodCliente = :c", {TParametroSQL("c", TValor::Texto(std::to_string(codigo)))});
  if (id.empty()) id = PrimerCliente("", {});
  return ClientePorId(id);
}

std::string ClienteConsumidorFinal(TTCPHttpThrd&, TListaConsulta&) {
  return ClientePorId(PrimerCliente(" AND sCondicionIVA = 'Consumidor Final'", {}));
}

std::string SaldoCliente(TTCPHttpThrd&, TListaConsulta& c) {
  const std::string id = c.Valor("idcliente");
  json r;
  r["saldo"] = ObtenerSaldoCliente(id, true, false).ToDouble();
  r["limite"] = ObtenerValorTablaReal("rLimiteCredito", "Clientes", "id = :id", {TParametroSQL("id", TValor::Texto(id))});
  return r.dump(2);
}

std::string Preferencias(TTCPHttpThrd&, TListaConsulta&) {
  double tope = 100;
  // The cap is fetched before the settings lock is taken. Waiting for the main thread with the
  // lock held could deadlock if that thread wanted the same lock. The call blocks until it has
  // run, so writing to the local by reference is sound.
  if (const auto enlace = EnlacesRutasLectura.TopeDescuentoOperador)
    TThread::Synchronize([&] { tope = enlace(); });
  json r;
  TGuardaBloqueo l(BloqueoConfiguracion);
  r["inicio_cod_barras"] = LocalPOS.CodeBarIncio;
  r["codigo_contiene"] = LocalPOS.CodeBarContiene;
  r["codigo_formato"] = LocalPOS.CodeBarFormato;
  r["tope_descuento"] = tope;
  r["codigo_decimales"] = LocalPOS.CodeBarDecimales;
  return r.dump();
}

std::string RangoMesas(TTCPHttpThrd&, TListaConsulta&) {
  json r;
  // One lock covers the four reads, so the range and its limits come from the same state of the
  // settings.
  TGuardaBloqueo l(BloqueoConfiguracion);
  r["RangoDeMesas"] = LocalPOS.RangoDeMesas;
  r["RangoDeMesasDesde"] = LocalPOS.RangoDeMesasDesde;
  r["RangoDeMesasHasta"] = LocalPOS.RangoDeMesasHasta;
  r["CantidadDeMesas"] = LocalPOS.iCantidadDeMesas;
  return r.dump();
}

std::string ListaPrecios(TTCPHttpThrd&, TListaConsulta&) {
  int32_t lista = 1;
  {
    // Only the copy is made under the lock; the answer is built after its release.
    TGuardaBloqueo l(BloqueoDatosPOS);
    lista = LocalPOS.iListaDePreciosPredeterminada;
  }
  // 0 is the first list (rPrecioU), as 1.
  return "{\"lista\":" + std::to_string(lista < 1 ? 1 : lista) + "}";
}

std::string IdDeposito(TTCPHttpThrd&, TListaConsulta&) {
  const int32_t deposito = LocalPOS.IdDepositoActual;
  json r;
  // Translates the configured warehouse number into the id of its undeleted row, which is what the
  // answer carries.
  r["iddeposito"] = ObtenerValorTabla("id", "Depositos", "idDeposito = :d AND (DeletedOn IS NULL OR DeletedOn = '')",
                                      {TParametroSQL("d", TValor::Entero(deposito))});
  return r.dump();
}

std::string PanelGET(const std::string& ruta) {
  const std::string archivo = ArchivoPanel(ruta);
  // A panel that was never saved reads as an empty list, not as an error.
  return fs::exists(archivo) ? LeerTodo(archivo) : std::string("[]");
}

// The router has checked the caller's credentials before this runs.
std::string PanelPOST(const std::string& ruta, const std::string& cuerpo) {
  try {
    // The path is worked out inside the try, so an unusable domain, a text over the size limit and
    // a failed write all end as a logged error and a JSON answer instead of an exception.
    GuardarArchivoApp(ArchivoPanel(ruta), cuerpo);
    return R"({"status":"ok"})";
  } catch (const std::exception& e) {
    LogTiempo("Error al guardar el panel " + ruta + ": " + e.what());
    return R"({"error": "exception", "exception": )" + Escapado(e.what()) + "}";
  }
}

// Today's local date as it appears in the count file names: 9 March 2025 gives "25-03-09_". The
// closing underscore ends the date part, and the time follows it.
std::string HoyInventario() {
  const std::time_t ahora = std::time(nullptr);
  std::tm l{};
  localtime_r(&ahora, &l);
  char b[16];
  std::strftime(b, sizeof b, "%y-%m-%d_", &l);
  return b;
}

// Collects the product ids from today's stock count files and lists the recently sold products
// that aren't among them. With no count today the array stays empty and excludes nothing.
std::string ProductosUltimoMes(TTCPHttpThrd&, TListaConsulta&) {
  json contados = json::array();
  const fs::path prefijo = PrefijoInventario() + HoyInventario();
  const std::string nombre = prefijo.filename().string();
  std::error_code ec;
  try {
    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(prefijo.parent_path(), ec)) {
      const std::string n = e.path().filename().string();
      // rfind from position 0 is a "starts with" test, so any time and any "_2" suffix after
      // today's date is accepted.
      if (n.rfind(nombre, 0) != 0 || e.path().extension() != ".json") continue;
      // The parsed document needs a name: the inner loop walks a reference into it, which would
      // dangle on a temporary.
      const json j = TextoAJson(LeerTodo(e.path().string()));
      // A file without "datos", or an entry without a text "idproducto", throws and ends the whole
      // scan, later files included. Repeated ids do no harm in the NOT IN list.
      for (const json& d : j.at("datos")) contados.push_back(d.at("idproducto").get<std::string>());
    }
  } catch (const std::exception& e) {
    // The products found so far stay counted.
    LogDebug(std::string("productosultimomesdeventas: archivo de inventario ilegible: ") + e.what());
  }
  TSQLQuery q;
  AbrirConsulta(q, kSentenciaProductosUltimoMes, {TParametroSQL("contados", TValor::Texto(contados.dump()))});
  return TextoDeFilas(FilasComoJSON(q, true), false);
}

// The whole value must be a number that fits 32 bits: "12" gives 12, while "", "12a", " 12" and
// "99999999999" raise.
int32_t MesaDeConsulta(const TListaConsulta& c) {
  const std::string v = c.Valor("imesa");
  int32_t n = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || ec != std::errc() || p != v.data() + v.size()) throw Exception("'" + v + "' no es un número de mesa");
  return n;
}

// Shared by both table signals; enMain is the thread's method to run. The answer echoes the table
// as it was sent, so "007" comes back as "007" while iMesa becomes 7.
std::string Senal(TTCPHttpThrd& hilo, TListaConsulta& c, void (TTCPHttpThrd::*enMain)()) {
  const std::string respuesta = "{\"imesa\": " + Escapado(c.Valor("imesa")) + "}";
  // iMesa is set before the call because enMain takes no arguments. A bad number raises here, so
  // no signal is sent.
  hilo.iMesa = MesaDeConsulta(c);
  (hilo.*enMain)();
  return respuesta;
}

}  // namespace

std::string ArchivoPanel(const std::string& ruta) {
  std::string d;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    d = LocalPOS.sDominio;
  }
  // The domain becomes part of a file name, so separators and dot names are refused to keep the
  // file in the application folder. The explicit length 3 is needed for the NUL to count as one of
  // the searched characters.
  if (d.empty() || d == "." || d == ".." || d.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw Exception("Dominio invalido para los archivos de la API");
  // Any route other than "panelmesas" gets the "_ppweb.json" file. Domain "demo" with "panelmesas"
  // gives "demo_pmweb.json".
  return ObtenerDirectorioApp() + d + (ruta == "panelmesas" ? "_pmweb.json" : "_ppweb.json");
}

void RegistrarRutasConfiguracionHTTP() {
  RegistrarManejadorGET("clientegenerico", ClienteGenerico);
  RegistrarManejadorGET("clienteconsumidorfinal", ClienteConsumidorFinal);
  RegistrarManejadorGET("saldocliente", SaldoCliente);
  RegistrarManejadorGET("preferencias", Preferencias);
  RegistrarManejadorGET("rangomesas", RangoMesas);
  RegistrarManejadorGET("listaprecios", ListaPrecios);
  RegistrarManejadorGET("iddeposito", IdDeposito);
  RegistrarManejadorGET("productosultimomesdeventas", ProductosUltimoMes);
  for (const char* ruta : {"panelpersonalizable", "panelmesas"}) {
    // Copied into a string that the handlers capture by value, since they outlive this loop.
    const std::string r = ruta;
    RegistrarManejadorGET(r, [r](TTCPHttpThrd&, TListaConsulta&) { return PanelGET(r); });
    // Stored as sent, byte for byte.
    RegistrarManejadorPOST(r, [r](TTCPHttpThrd& h, const std::string&) { return PanelPOST(r, h.CuerpoSolicitud); });
  }
  RegistrarManejadorGET("mesaactualizada", [](TTCPHttpThrd& h, TListaConsulta& c) {
    return Senal(h, c, &TTCPHttpThrd::ActualizarMesaEnMain);
  });
  RegistrarManejadorGET("campanaMesas", [](TTCPHttpThrd& h, TListaConsulta& c) {
    return Senal(h, c, &TTCPHttpThrd::AvisoCampanaMesaEnMain);
  });
}
