/*
 * Turns one order of the platform's JSON into a Pedidos row and its PedidosItems rows.
 * ProcesarOrdenPedidosYa is the entry: it reads the id, leaves stored orders and unmapped states
 * alone, and hands the rest to ImportarOrden, which fills header and lines through the shared
 * builders and ends in GuardarPedidoImportado. The path readers raise on an absent member, and
 * that exception travels up to the entry, which turns it into a box or a log line. The one state
 * kept between calls is the set of orders whose failure was already shown, guarded by its mutex.
 */
#include "orders/uImportarPedidoPedidosYa.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

namespace {

// The member at the path, or null when a step is missing.
const ordered_json* Buscar(const ordered_json& o, const std::string& ruta) {
  // Takes one step per piece between slashes: "user/name" finds "user" in the object, then "name"
  // inside it. A step made of digits indexes an array, so "details/0/id" is the id of the first
  // line. A scalar or null met before the last step ends the search with null, while a JSON null
  // at the last step is a member that exists.
  const ordered_json* actual = &o;
  size_t inicio = 0;
  for (;;) {
    const size_t fin = ruta.find('/', inicio);
    const std::string paso = ruta.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio);
    if (actual->is_object()) {
      const auto it = actual->find(paso);
      if (it == actual->end()) return nullptr;
      actual = &*it;
    } else if (actual->is_array() && !paso.empty() && paso.find_first_not_of("0123456789") == std::string::npos) {
      const size_t i = std::stoul(paso);
      if (i >= actual->size()) return nullptr;
      actual = &(*actual)[i];
    } else {
      return nullptr;
    }
    if (fin == std::string::npos) return actual;
    inicio = fin + 1;
  }
}

std::string Ahora() { return FechaAISO(Now()); }

constexpr const char* kPrefijoError = "Error procesando orden: ";

// Taken by both PrimeraVez and OlvidarOrdenesFallidasPedidosYa. The set lives in memory, so after
// a restart a failing order gets its box again.
std::mutex gMostradas;
std::set<std::string> gOrdenesMostradas;  // under gMostradas

// True the first time this run meets the order's failure.
bool PrimeraVez(const std::string& clave) {
  std::lock_guard<std::mutex> l(gMostradas);
  // `second` is true just when the key was not there yet, so the test and the recording are one
  // step under the lock.
  return gOrdenesMostradas.insert(clave).second;
}

}  // namespace

bool HayDatoPedido(const ordered_json& o, const std::string& ruta) { return Buscar(o, ruta) != nullptr; }

const ordered_json& DatoPedido(const ordered_json& o, const std::string& ruta) {
  // The reference returned points into `o` and must not outlive it. A member that is present but
  // null does not raise: TextoDatoPedido then gives "" and NumeroDatoPedido 0.
  const ordered_json* v = Buscar(o, ruta);
  if (v == nullptr) throw Exception("Falta el dato \"" + ruta + "\"");
  return *v;
}

std::string TextoDatoPedido(const ordered_json& o, const std::string& ruta) {
  const ordered_json& v = DatoPedido(o, ruta);
  return v.is_string() ? v.get<std::string>() : std::string();
}

double NumeroDatoPedido(const ordered_json& o, const std::string& ruta) {
  const ordered_json& v = DatoPedido(o, ruta);
  return v.is_number() ? v.get<double>() : 0.0;
}

std::string IdDatoPedido(const ordered_json& o, const std::string& ruta) {
  const ordered_json& v = DatoPedido(o, ruta);
  // An integer is printed from its own digits, without a detour through double that could round a
  // long id.
  if (v.is_number_integer()) return v.dump();
  if (v.is_number()) {
    const double d = std::trunc(v.get<double>());
    // 9e15 lies below 2^53, so the truncated double is an exact whole number and the cast cannot
    // overflow. NaN, infinity and larger values fall through to the exception.
    if (std::isfinite(d) && std::fabs(d) < 9e15) return std::to_string(static_cast<int64_t>(d));
  }
  throw Exception("El dato \"" + ruta + "\" no es un número de orden válido");
}

TAjustesPedidoImportado AjustesPedidoImportado() {
  TAjustesPedidoImportado a;
  {
    // Each block releases its lock before the next one is taken, so the two are not held together
    // here.
    TGuardaBloqueo l(BloqueoConfiguracion);
    a.RubroGenerico = LocalPOS.RubroGenerico;
    a.Usuario = ExtraerUsuario(LocalPOS.lastuser);
  }
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    a.idEmpresa = LocalPOS.idEmpresa;
    a.idClienteGenerico = LocalPOS.idClienteGenerico;
  }
  return a;
}

bool PedidoImportadoExiste(const std::string& id) {
  return !LeerFilasPedido("Pedidos", "id = ?", {TParametroSQL(1, TValor::Texto(id))}).empty();
}

std::string ClienteGenericoPedidos(const TAjustesPedidoImportado& a) {
  std::string id = ObtenerValorTabla("id", "Clientes", "sCodCliente = ?",
                                     {TParametroSQL(1, TValor::Texto(std::to_string(a.idClienteGenerico)))});
  if (id.empty())
    id = ObtenerValorTabla("id", "Clientes", "bActivo = 'T' and DeletedOn is null order by sCodCliente limit 1");
  return id;
}

TFilaPedido CabeceraPedidoImportado(const TAjustesPedidoImportado& a, const std::string& id, const std::string& fecha,
                                    int estado, int origen) {
  TFilaPedido p = FilaNuevaPedido("Pedidos");
  const std::string f = NormalizarFechaISO(fecha);
  p.PonerTexto("id", id);
  p.PonerTexto("idEmpresa", a.idEmpresa);
  // With no customer found the column stays NULL and the INSERT leaves it out, instead of storing
  // an empty id.
  if (const std::string cliente = ClienteGenericoPedidos(a); !cliente.empty()) p.PonerTexto("idCliente", cliente);
  p.PonerEntero("iMesa", 0);
  for (const char* c : {"fPedido", "fPreparacion", "fCarga"}) p.PonerTexto(c, f);
  p.PonerTexto("sCodVendedor", "1");
  p.PonerTexto("sCondVenta", "CDO");
  p.PonerTexto("sCondPago", "EFE");
  p.PonerTexto("bAnulado", "F");
  p.PonerEntero("iTipo", 2);
  p.PonerEntero("iEstado", estado);
  p.PonerEntero("iOrigen", origen);
  return p;
}

// Sets defaults that ProductoEnLineaImportada may replace afterwards, so that call has to come
// second.
TFilaPedido LineaPedidoImportado(const TAjustesPedidoImportado& a, const std::string& id, const std::string& idPedido,
                                 int n) {
  TFilaPedido l = FilaNuevaPedido("PedidosItems");
  l.PonerTexto("id", id);
  l.PonerTexto("idPedido", idPedido);
  l.PonerTexto("idEmpresa", a.idEmpresa);
  l.PonerEntero("idNumLinea", n);
  l.PonerTexto("sTipoProducto", "P");
  l.PonerNumero("rImpuestos", 0);
  l.PonerNumero("rPorcIVA", 0);
  l.PonerNumero("rPorcDGR", 0);
  l.PonerEntero("iEstado", 4);
  l.PonerTexto("fCarga", Ahora());
  return l;
}

void ProductoEnLineaImportada(TFilaPedido& linea, const std::string& idProducto, double ivaSinFila) {
  const auto filas = LeerFilasPedido("Productos", "id = ?", {TParametroSQL(1, TValor::Texto(idProducto))});
  linea.PonerTexto("idProducto", idProducto);
  // Without a product row the type, family and rPorcDGR keep what the line already had: "P", NULL
  // and 0 after LineaPedidoImportado.
  if (filas.empty()) {
    linea.PonerNumero("rPorcIVA", ivaSinFila);
    return;
  }
  const TFilaPedido& p = filas.front();
  linea.Poner("sTipoProducto", p.Valor("sTipoProducto"));
  linea.Poner("idFamilia", p.Valor("idFamilia"));
  // The row is there: a rate it leaves NULL is 0, as the lookup reads it.
  linea.PonerNumero("rPorcIVA", p.EsNulo("rPorcIVA") ? 0 : p.Numero("rPorcIVA"));
  linea.PonerNumero("rPorcDGR", p.EsNulo("rPorcDGR") ? 0 : p.Numero("rPorcDGR"));
}

std::string ProductoGenericoPedidos(const TAjustesPedidoImportado& a) {
  std::string id;
  // The configured id counts only if Productos has that row; a setting that names a missing
  // product falls through to the search by type.
  if (!a.RubroGenerico.empty())
    id = ObtenerValorTabla("id", "Productos", "id = ?", {TParametroSQL(1, TValor::Texto(a.RubroGenerico))});
  if (id.empty()) id = ObtenerValorTabla("id", "Productos", "sTipoProducto = 'U' AND bActivo = 'T'");
  return id;
}

void GuardarPedidoImportado(const TAjustesPedidoImportado& a, TFilaPedido& cabecera,
                            std::vector<TFilaPedido>& lineas) {
  const std::string idPedido = cabecera.Texto("id");
  // Lines an earlier import left under this order are rewritten, not added
  // twice.
  const auto previas = LeerFilasPedido("PedidosItems", "idPedido = ?", {TParametroSQL(1, TValor::Texto(idPedido))});
  const std::string ahora = Ahora(), &operador = a.Usuario;
  TTransaccionComprobante tx;
  tx.Agregar(cabecera.Sentencia(ahora, operador), "Pedidos", "Error guardando el pedido: ");
  // Nueva decides between INSERT and UPDATE in Sentencia, so a line whose id is already stored
  // under this order must have it lowered before its statement is built.
  for (TFilaPedido& l : lineas) {
    for (const TFilaPedido& p : previas)
      if (p.Texto("id") == l.Texto("id")) l.Nueva = false;
    tx.Agregar(l.Sentencia(ahora, operador), "PedidosItems", "Error guardando el item del pedido: ");
  }
  tx.Confirmar();
  // Lowered after Confirmar has returned: if that raises, the header still counts as not stored.
  cabecera.Nueva = false;
  for (TFilaPedido& l : lineas) l.Nueva = false;
}

// ---------------------------------------------------------------------------

std::optional<int> EstadoOrdenPedidosYa(const std::string& estado) {
  // The match is exact and case-sensitive: "pending" gives nullopt.
  if (estado == "PENDING") return 0;
  if (estado == "CONFIRMED") return 1;
  if (estado == "REJECTED") return -2;
  return std::nullopt;
}

// A group "Salsa" with options "Mayo" and "Ketchup" gives "Salsa: Mayo; Ketchup;": the trim takes
// the last blank but leaves the semicolon. A line with an empty "optionGroups" gives "", while one
// without that member raises.
std::string OpcionesLineaPedidosYa(const ordered_json& linea) {
  std::string texto;
  for (const ordered_json& grupo : DatoPedido(linea, "optionGroups")) {
    texto += TextoDatoPedido(grupo, "name") + ": ";
    for (const ordered_json& opcion : DatoPedido(grupo, "options")) texto += TextoDatoPedido(opcion, "name") + "; ";
  }
  return RecortarBlancos(texto);
}

namespace {

// The order read whole, then stored: nothing is written before every member
// was read.
void ImportarOrden(const TAjustesPedidoImportado& a, const ordered_json& orden, const std::string& id, int estado,
                   const std::string& idVendedor) {
  // The last argument is iOrigen: 3 for this feed, where the web import stores 2.
  TFilaPedido p = CabeceraPedidoImportado(a, id, TextoDatoPedido(orden, "registeredDate"), estado, 3);
  p.PonerTexto("sObservacion", TextoDatoPedido(orden, "notes"));
  if (!idVendedor.empty()) p.PonerTexto("idVendedor", idVendedor);
  p.PonerTexto("sNombre", TextoDatoPedido(orden, "user/name"));
  // Tested first because reading an absent member raises. The other header members have no such
  // test, so one of them missing refuses the whole order.
  if (HayDatoPedido(orden, "user/identityCard")) p.PonerTexto("sDocumento", TextoDatoPedido(orden, "user/identityCard"));
  p.PonerTexto("smail", TextoDatoPedido(orden, "user/email"));
  p.PonerTexto("sDomicilio", TextoDatoPedido(orden, "address/description"));
  p.PonerTexto("sTelefono", TextoDatoPedido(orden, "address/phone"));
  // The total is stored twice, as rMontoPago and as rTotNeto. With subtotal 500, discount 50 and
  // total 450 the row holds 500 gross, 50 discount and 450 in both; the figures are taken as sent,
  // not recomputed.
  const double total = NumeroDatoPedido(orden, "payment/total");
  p.PonerNumero("rMontoPago", total);
  p.PonerNumero("rTotBruto", NumeroDatoPedido(orden, "payment/subtotal"));
  p.PonerNumero("rTotDescuento", NumeroDatoPedido(orden, "payment/discount"));
  p.PonerNumero("rTotNeto", total);

  // The platform's products are never looked up: every line goes under the
  // generic product.
  const std::string generico = ProductoGenericoPedidos(a);
  std::vector<TFilaPedido> lineas;
  int n = 0;
  for (const ordered_json& d : DatoPedido(orden, "details")) {
    // The platform's line id becomes the row id, which lets GuardarPedidoImportado recognise a
    // line it finds stored. Positions start at 1.
    TFilaPedido l = LineaPedidoImportado(a, IdDatoPedido(d, "id"), id, ++n);
    const double cantidad = NumeroDatoPedido(d, "quantity");
    l.PonerNumero("rCantidad", cantidad);
    // Quantity 2 at 150 with discount 30 and total 270 gives rNeto 300, rDescuentos 30 and rTotal
    // 270.
    const double precio = NumeroDatoPedido(d, "unitPrice");
    for (const char* c : {"rPrecioU", "rCostoU"}) l.PonerNumero(c, precio);
    // The line's discount is the platform's amount over the whole line
    // (quantity × unit price): the sale reads it back as that share of the
    // line, so the line charges the platform's total.
    l.PonerNumero("rNeto", (Currency::FromDouble(cantidad) * Currency::FromDouble(precio)).ToDouble());
    l.PonerNumero("rDescuentos", NumeroDatoPedido(d, "discount"));
    l.PonerNumero("rTotal", NumeroDatoPedido(d, "total"));
    // With no generic product the line is still stored, without idProducto and with the defaults
    // of LineaPedidoImportado.
    if (!generico.empty()) ProductoEnLineaImportada(l, generico, 0);
    const std::string nombre = TextoDatoPedido(d, "product/name");
    const std::string opciones = OpcionesLineaPedidosYa(d);
    l.PonerTexto("sConcepto", opciones);
    // The line's name carries its options, since the generic product says nothing of what was
    // ordered: "Pizza" with "Masa: Fina;" becomes "Pizza (Masa: Fina;)".
    l.PonerTexto("sNombre", opciones.empty() ? nombre : nombre + " (" + opciones + ")");
    lineas.push_back(std::move(l));
  }
  GuardarPedidoImportado(a, p, lineas);
}

}  // namespace

bool ProcesarOrdenPedidosYa(const ordered_json& orden, const std::string& idVendedor) {
  std::string clave;
  try {
    const std::string id = IdDatoPedido(orden, "id");
    // Set as soon as the id is readable, so the handler below can tell an order with an id from
    // one without.
    clave = id;
    // A stored order is left as it is, whatever state the platform reports.
    if (PedidoImportadoExiste(id)) return false;
    // A state this program does not know (a cancelled order of the
    // unfiltered listing) is nobody's mistake here: no box, nothing stored.
    const std::string textoEstado = TextoDatoPedido(orden, "state");
    const std::optional<int> estado = EstadoOrdenPedidosYa(textoEstado);
    if (!estado) {
      LogDebug("Orden PedidosYA " + id + " en estado \"" + textoEstado + "\": no se importa");
      return false;
    }
    // The settings are copied after the early returns, so a skipped order does not take their
    // locks.
    ImportarOrden(AjustesPedidoImportado(), orden, id, *estado, idVendedor);
    return true;
  } catch (const std::exception& e) {
    // An order whose id cannot be read is remembered by its whole JSON text: two different ones
    // each get their own box, and the same one polled again does not.
    if (clave.empty()) clave = orden.dump();
    // A modal box at every poll would hold the poller: once per run, the
    // log every time.
    if (PrimeraVez(clave))
      MostrarErrorPedido(kPrefijoError, e.what());
    else
      LogDebug(kPrefijoError + std::string(e.what()));
  }
  return false;
}

void OlvidarOrdenesFallidasPedidosYa() {
  std::lock_guard<std::mutex> l(gMostradas);
  // From here on the next failure of an order shows its box again, even if it was shown before.
  gOrdenesMostradas.clear();
}
