/*
 * Builds the JSON text for the customer-facing screens and keeps the advertising images it
 * carries. ObtenerJSON combines the figures its caller passes, the LocalPOS settings, rows of the
 * local tables and the last finished image probe; an exception on that path ends in an empty
 * string. The image probe runs on one worker thread: CargarImagenesPublicidad starts it, Probar
 * stores what it found, and the two readers hand out copies, with one mutex around the shared
 * state. The change moments and the open collection have no lock, so they must stay on the main
 * thread.
 */
#include "sale/uCustomerDisplay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Logger.h"
#include "platform/TkbmMemTable.h"
#include "sale/uRengVentas.h"

TDateTime UltimoCambioProductos = 0;
TDateTime UltimoCambioClientes = 0;
TDateTime UltimoCambioPromociones = 0;
TCobroAbierto CobroAbierto;

void LlenarCobroAbierto(TDatosCustomerDisplay& datos) {
  // The pointer serves only as an open or closed flag and is not followed. Zeros are written when
  // it is null, so figures left in a reused `datos` by an earlier collection do not reach the
  // screens.
  const bool abierto = CobroAbierto.Cobro != nullptr;
  datos.EfectivoTotal = abierto ? CobroAbierto.Total : Currency();
  datos.EfectivoPagado = abierto ? CobroAbierto.Pagado : Currency();
  datos.EfectivoVuelto = abierto ? CobroAbierto.Vuelto : Currency();
}

using json = nlohmann::ordered_json;

namespace {

// The advertising images: what the last finished probe found, and the
// probe thread while one runs.
struct TPublicidad {
  // Guards the four members below, which both the worker and the callers reach.
  std::mutex m;
  json imagenes;  // null until the first probe finished
  std::string fondo;
  std::thread hilo;
  // True from the start of a probe until Probar has stored its result; meanwhile no second probe
  // starts.
  bool enCurso = false;
  ~TPublicidad() {
    // Destroying a std::thread that is still joinable terminates the program, so the exit waits
    // here for a running probe.
    if (hilo.joinable()) hilo.join();
  }
};
// Built on first use, which the language makes thread-safe for a local static, and shared by the
// worker and the static methods of TCustomerDisplay.
TPublicidad& Publicidad() {
  static TPublicidad p;
  return p;
}

// One probe: true when the address answers HEAD with 200.
bool Existe(const std::string& url) {
  try {
    TClienteHttp http;
    // These limits apply to one address. Probar asks for its addresses one after another, so a
    // silent server can cost the worker thread eleven such waits.
    http.TiempoConexion = 5000;
    http.TiempoLecturaEscritura = 10000;
    http.Ejecutar("HEAD", url);
    return http.Estado() == 200;
  } catch (const std::exception&) {
    return false;  // a missing image or no network only leaves it out
  }
}

// `prefijo` is the base address, the company id and "-".
void Probar(const std::string& prefijo) {
  // Results are gathered in locals, outside the mutex, so a reader is not held up by the network
  // while the probe runs.
  json imagenes = json::array();
  std::string fondo;
  // Numbers 1 to 10 feed the image list and 11 is the background. With company id 7, number 3 is
  // asked for as "7-3.png" after the base address. Missing numbers leave no gap: if only 1 and 3
  // exist, the list has two entries.
  for (int n = 1; n <= 11; ++n) {
    const std::string url = prefijo + std::to_string(n) + ".png";
    if (!Existe(url)) continue;
    // A fresh query text each time keeps the screens from a cached copy.
    const std::string unica = url + "?" + NuevoGUID();
    if (n <= 10)
      imagenes.push_back(unica);
    else
      fondo = unica;
  }
  TPublicidad& p = Publicidad();
  std::lock_guard<std::mutex> l(p.m);
  p.imagenes = std::move(imagenes);
  // A probe that finds no background keeps the earlier one, whereas the image list is replaced
  // even by an empty one.
  if (!fondo.empty()) p.fondo = fondo;
  // Cleared in the same locked block that stores the result. Whoever reads false under the mutex
  // knows that the worker needs the lock no more, which is why CargarImagenesPublicidad can join
  // it while holding that mutex.
  p.enCurso = false;
}

double Real(Currency c) { return c.ToDouble(); }

// A missing column and a null both read as "". Pedidos relies on this when it uses the result as a
// map key: a row without an order id lands under the empty key.
std::string Texto(const TkbmMemTable& t, const char* c) {
  const TField* f = t.FindField(c);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}
double Numero(const TkbmMemTable& t, const char* c) {
  const TField* f = t.FindField(c);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

// A failed lookup counts as 0, which Comandas treats as "no group", so one bad product does not
// cost the whole document.
int32_t EnteroSeguro(const std::function<int32_t()>& f) {
  try {
    return f();
  } catch (const std::exception&) {
    return 0;
  }
}

// The kitchen ticket groups of a product.
std::pair<int32_t, int32_t> Comandas(const std::string& idProducto) {
  const TParametrosSQL p{{"id", TValor::Texto(idProducto)}};
  int32_t comanda = EnteroSeguro([&] { return ObtenerValorTablaInt("iTag", "Productos", "id=:id", p); });
  // The product's own group wins; without one, the group of its family is used. A product with
  // iTag 0 in a family with iTag 3 gives 3.
  if (comanda == 0 || comanda == kSinValorEntero)
    comanda = EnteroSeguro([&] {
      return ObtenerValorTablaInt("iTag", "Familias", "id=(SELECT idFamilia FROM Productos WHERE id=:id)", p);
    });
  int32_t comanda2 = EnteroSeguro([&] { return ObtenerValorTablaInt("iTag2", "Productos", "id=:id", p); });
  // The second group has no family fallback; 0 is sent to the screens as -1.
  if (comanda2 == 0) comanda2 = -1;
  return {comanda, comanda2};
}

}  // namespace

// The last OR stands outside the age and state conditions, so an order with a non-zero iMesa is
// taken however old it is and whatever its state. For the rest, state 0 passes with origins 0, 1
// and 99 but not with origin 2.
const char* const kSentenciaPedidosDelDisplay =
    "SELECT * FROM Pedidos WHERE (((iOrigen IN (0, 1, 99) AND iEstado IN (0, 1, 4, 6, 7)) OR (iOrigen = 2 AND "
    "iEstado IN (1, 4, 6, 7))) AND fCarga > (SELECT DATETIME('now', '-6 hour'))) OR iMesa <> 0";

namespace {

// The rows of PedidosItems or PedidosStock of the given orders, each order's
// in the table's own order, read a few hundred ids per statement (far below
// SQLite's limit of bound values). An empty id also takes the rows without
// an order, as the text comparison of the headers does.
std::vector<std::unique_ptr<TkbmMemTable>> FilasDePedidos(const char* tabla, const std::vector<std::string>& ids) {
  constexpr size_t kIdsPorLectura = 500;
  std::vector<std::unique_ptr<TkbmMemTable>> r;
  // With 1200 ids this runs three statements, for 500, 500 and 200 ids. Without ids it runs none,
  // and the result is an empty vector.
  for (size_t desde = 0; desde < ids.size(); desde += kIdsPorLectura) {
    const size_t hasta = std::min(ids.size(), desde + kIdsPorLectura);
    std::string sql = std::string("SELECT * FROM ") + tabla + " WHERE idPedido IN (";
    TParametrosSQL p;
    bool vacio = false;
    for (size_t i = desde; i < hasta; ++i) {
      sql += i == desde ? "?" : ", ?";
      // Parameter positions start again at 1 in each statement: id 500, the first of the second
      // block, is bound at position 1.
      p.emplace_back(static_cast<int>(i - desde + 1), TValor::Texto(ids[i]));
      vacio = vacio || ids[i].empty();
    }
    // In SQL, IN never matches a null, so an empty id needs its own condition to reach rows whose
    // idPedido is null.
    sql += vacio ? ") OR idPedido IS NULL" : ")";
    sql += " ORDER BY rowid";
    auto t = std::make_unique<TkbmMemTable>();
    CargarQueryDesdeFS(sql, p, *t);
    r.push_back(std::move(t));
  }
  return r;
}

// A row of one of the tables above, by its 1-based position.
using TFila = std::pair<TkbmMemTable*, int>;

json Pedidos() {
  json pedidos = json::array();
  TkbmMemTable cabeceras;
  CargarQueryDesdeFS(kSentenciaPedidosDelDisplay, cabeceras);
  // A load that gave no layout must not pass for "no orders". The exception leaves Pedidos and
  // makes ObtenerJSON answer with an empty text.
  if (cabeceras.FindField("id") == nullptr) throw Exception("No se pudieron leer los pedidos.");
  // Only the items and add-ons of the headers read: the tables keep every
  // old delivery and web order.
  std::vector<std::string> ids;
  {
    // A repeated id is kept once; in two different blocks it would otherwise read its items twice
    // and show them doubled.
    std::unordered_set<std::string> vistos;
    for (cabeceras.First(); !cabeceras.Eof(); cabeceras.Next())
      if (std::string id = Texto(cabeceras, "id"); vistos.insert(id).second) ids.push_back(std::move(id));
  }
  const auto tablasItems = FilasDePedidos("PedidosItems", ids);
  const auto tablasOpciones = FilasDePedidos("PedidosStock", ids);
  // Each order's items and each line's add-ons, in the order read.
  std::unordered_map<std::string, std::vector<TFila>> itemsDe;
  // The map keeps raw pointers and row positions instead of copies of the rows. They stay valid
  // because tablasItems owns the tables until the function returns, so it must outlive itemsDe.
  for (const auto& t : tablasItems) {
    if (t->FindField("idPedido") == nullptr) continue;
    int n = 0;
    for (t->First(); !t->Eof(); t->Next()) itemsDe[Texto(*t, "idPedido")].push_back({t.get(), ++n});
  }
  std::map<std::pair<std::string, std::string>, std::vector<TFila>> opcionesDe;
  for (const auto& t : tablasOpciones) {
    if (t->FindField("idPedido") == nullptr) continue;
    int n = 0;
    for (t->First(); !t->Eof(); t->Next())
      opcionesDe[{Texto(*t, "idPedido"), Texto(*t, "idNumLinea")}].push_back({t.get(), ++n});
  }
  // A product's kitchen groups and an add-on's name (none when it is not a
  // listed add-on), looked up once per call.
  std::unordered_map<std::string, std::pair<int32_t, int32_t>> comandas;
  std::unordered_map<std::string, std::optional<std::string>> nombresOpcion;
  const std::vector<TFila> ninguna;
  for (cabeceras.First(); !cabeceras.Eof(); cabeceras.Next()) {
    const std::string idPedido = Texto(cabeceras, "id");
    json lista = json::array();
    const auto deEste = itemsDe.find(idPedido);
    for (const auto& [tabla, fila] : deEste == itemsDe.end() ? ninguna : deEste->second) {
      TkbmMemTable& items = *tabla;
      // Puts the table on this row; the reads of `items` below depend on the cursor staying there
      // for the rest of the pass.
      items.SetRecNo(fila);
      const std::string idProducto = Texto(items, "idProducto");
      const std::string linea = Texto(items, "idNumLinea");
      json ops = json::array();
      const auto deLinea = opcionesDe.find({idPedido, linea});
      for (const auto& [tablaOpcion, filaOpcion] : deLinea == opcionesDe.end() ? ninguna : deLinea->second) {
        TkbmMemTable& opciones = *tablaOpcion;
        opciones.SetRecNo(filaOpcion);
        const std::string idOpcion = Texto(opciones, "idProducto");
        auto nombre = nombresOpcion.find(idOpcion);
        if (nombre == nombresOpcion.end()) {
          const TParametrosSQL p{{"id", TValor::Texto(idOpcion)}};
          std::optional<std::string> n;
          if (!ObtenerValorTabla("id", "ProductosExtendido", "id=:id AND sTipoExtendido='O'", p).empty()) {
            n = ObtenerValorTabla("sNombre", "Productos", "id=:id", p);
            // Tells a product with an empty name, which stays listed, from one with no row in
            // Productos, which is left out. The cached empty optional also saves asking again for
            // the same id.
            if (ObtenerValorTabla("id", "Productos", "id=:id", p).empty()) n.reset();
          }
          nombre = nombresOpcion.emplace(idOpcion, std::move(n)).first;
        }
        if (!nombre->second) continue;
        ops.push_back({{"id", idOpcion}, {"texto", *nombre->second}, {"cantidad", Numero(opciones, "rCantidad")}});
      }
      const double neto = Numero(items, "rNeto"), descuentos = Numero(items, "rDescuentos");
      auto grupos = comandas.find(idProducto);
      if (grupos == comandas.end()) grupos = comandas.emplace(idProducto, Comandas(idProducto)).first;
      const auto [comanda, comanda2] = grupos->second;
      json it;
      it["snombre"] = Texto(items, "sNombre");
      it["comentario"] = Texto(items, "sConcepto");
      it["sconcepto"] = Texto(items, "sConcepto");
      it["rcantidad"] = Numero(items, "rCantidad");
      it["rpreciou"] = Numero(items, "rPrecioU");
      it["idproducto"] = idProducto;
      it["idnumlinea"] = linea;
      it["id"] = Texto(items, "id");
      for (const char* c : {"rNeto", "rDescuentos", "rImpuestos", "rPorcIVA", "rPorcDGR", "rTotal"}) {
        std::string clave = c;
        for (char& ch : clave) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        it[clave] = Numero(items, c);
      }
      it["idfamilia"] = Texto(items, "idFamilia");
      it["scodproducto"] = Texto(items, "sCodProducto");
      it["stipoproducto"] = Texto(items, "sTipoProducto");
      it["rcostou"] = Numero(items, "rCostoU");
      it["bimpreso"] = Texto(items, "bImpreso");
      it["icantidadimpreso"] = Numero(items, "iCantidadImpreso");
      // Discount as a percentage of rNeto: 50 on a net of 200 gives 25. A zero net gives 0 instead
      // of a division by zero.
      it["discount_percentage"] = neto != 0 && descuentos != 0 ? descuentos / neto * 100 : 0.0;
      it["comanda"] = comanda;
      it["comanda2"] = comanda2;
      // What decides is whether the item table has the column, not whether the value is null; the
      // order's own value steps in only when the column is absent. The state below follows the
      // same rule.
      it["fecha"] = items.FindField("fCarga") != nullptr ? Texto(items, "fCarga") : Texto(cabeceras, "fCarga");
      it["iestado"] = items.FindField("iEstado") != nullptr ? Numero(items, "iEstado") : Numero(cabeceras, "iEstado");
      it["icuenta"] = Numero(items, "iCuenta");
      if (const TField* f = items.FindField("bEsAdicional"); f != nullptr && !f->IsNull())
        it["besadicional"] = f->AsString();
      if (const TField* f = items.FindField("sIDRenglonPadre"); f != nullptr && !f->IsNull())
        it["sidrenglonpadre"] = f->AsString();
      it["opcionales"] = ops;
      lista.push_back(it);
    }
    const TParametrosSQL pv{{"id", TValor::Texto(Texto(cabeceras, "idVendedor"))}};
    const std::string mesero = ObtenerValorTabla("sApellido", "Vendedores", "id=:id", pv) + ", " +
                               ObtenerValorTabla("sNombre", "Vendedores", "id=:id", pv);
    std::string nombre =
        ObtenerValorTabla("sRazonSocial", "Clientes", "id=:id", {{"id", TValor::Texto(Texto(cabeceras, "idCliente"))}});
    // A name written on the order itself takes precedence over the customer's registered one.
    if (!Texto(cabeceras, "sNombre").empty()) nombre = Texto(cabeceras, "sNombre");
    json p;
    p["id"] = idPedido;
    // Numero gives a double, which the JSON would write as 5.0; the cast makes it 5.
    p["imesa"] = static_cast<int64_t>(Numero(cabeceras, "iMesa"));
    p["iestado"] = static_cast<int64_t>(Numero(cabeceras, "iEstado"));
    p["mesero"] = mesero;
    p["cliente"] = nombre;
    p["snombre"] = nombre;
    p["referencia"] = Texto(cabeceras, "sReferencia");
    p["idcliente"] = Texto(cabeceras, "idCliente");
    p["idvendedor"] = Texto(cabeceras, "idVendedor");
    p["fecha"] = Texto(cabeceras, "fCarga");
    p["rtotbruto"] = Numero(cabeceras, "rTotBruto");
    p["itipo"] = Numero(cabeceras, "iTipo");
    p["icomensales"] = Numero(cabeceras, "iComensales");
    p["observacion"] = Texto(cabeceras, "sObservacion");
    p["items"] = lista;
    pedidos.push_back(p);
  }
  return pedidos;
}

json PromocionesActivas(TkbmMemTable* tabla) {
  json r = json::array();
  TkbmMemTable propia;
  if (tabla == nullptr) {
    CargarQueryDesdeFS("SELECT * FROM Promociones", propia);
    tabla = &propia;
  }
  if (tabla->FindField("bActivo") == nullptr) return r;
  // An active filter would hide promotions from the walk below.
  tabla->SetFiltered(false);
  for (tabla->First(); !tabla->Eof(); tabla->Next())
    if (Texto(*tabla, "bActivo") == "T")
      r.push_back({{"descripcion", Texto(*tabla, "sDescripcion")},
                   {"vigenciadesde", Texto(*tabla, "fVigenciaDesde")},
                   {"vigenciahasta", Texto(*tabla, "fVigenciaHasta")}});
  return r;
}

// The cash block carries ready text with the currency symbol, while line prices and totals go out
// as plain numbers.
std::string Dinero(Currency c) { return AgregarSimboloMoneda(FormatearMoneda(c)); }

}  // namespace

std::string TCustomerDisplay::ObtenerJSON(const TDatosCustomerDisplay& d, double subtotal, double promdesc,
                                          double impuestos, double total) {
  try {
    json raiz;
    raiz["productos"] = json::array();
    raiz["promociones"] = json::array();
    raiz["pedidos"] = json::array();
    raiz["promocionespublicidad"] = json::array();
    // With a table chosen, "productos" and "promociones" stay as the empty arrays set above; the
    // keys are present either way.
    if (!d.MesaElegida) {
      for (const TRengVentas* l : d.Renglones) {
        if (l == nullptr || l->Eliminado()) continue;
        json ops = json::array();
        for (const auto& o : l->Opcionales)
          if (!o->bEliminar()) ops.push_back({{"texto", o->Nombre}, {"cantidad", o->Cantidad()}});
        raiz["productos"].push_back({{"texto", l->Concepto()},
                                     {"unidades", Real(l->Quantity())},
                                     {"preciounitario", Real(l->Price())},
                                     {"preciototal", Real(l->Quantity() * l->Price())},
                                     {"opcionales", ops}});
      }
      for (const auto& [titulo, cuerpo] : d.Avisos)
        raiz["promociones"].push_back({{"texto", titulo}, {"preciototal", cuerpo}});
    }
    if (LocalPOS.UsarKVS || (LocalPOS.bUsarVentaYPreventaRemota && LocalPOS.iCantidadDeMesas > 0))
      raiz["pedidos"] = Pedidos();
    raiz["promocionespublicidad"] = PromocionesActivas(d.Promociones);
    raiz["mesas"] = {{"rangodemesas", LocalPOS.RangoDeMesas},
                     {"rangodemesasdesde", LocalPOS.RangoDeMesasDesde},
                     {"rangodemesashasta", LocalPOS.RangoDeMesasHasta},
                     {"cantidaddemesas", LocalPOS.iCantidadDeMesas}};
    raiz["ultimocambioproductos"] = FechaAISO(UltimoCambioProductos);
    raiz["ultimocambioclientes"] = FechaAISO(UltimoCambioClientes);
    raiz["ultimocambiopromociones"] = FechaAISO(UltimoCambioPromociones);
    TTipoPago medio = d.Medio;
    if (d.MesaElegida) {
      // The totals and the medium are reset together, so no figures of a sale accompany an empty
      // list. The panel flags still decide which totals appear, now as 0.
      subtotal = promdesc = impuestos = total = 0;
      medio = TTipoPago::tpNinguno;
    }
    // An exact text comparison: the net and the taxes are sent only for this condition, and only
    // while their panels are visible.
    const bool inscripto = d.CondicionIVACliente == "Responsable Inscripto";
    json totales = json::object();
    if (d.PanelNeto && inscripto) totales["subtotal"] = subtotal;
    if (d.PanelDescuentos) totales["promdesc"] = promdesc;
    if (d.PanelImpuestos && inscripto) totales["impuestos"] = impuestos;
    if (d.PanelTotal) totales["total"] = total;
    raiz["totales"] = totales;
    raiz["clima"] = {{"ciudad", d.Ciudad},
                     {"minima", d.Minima},
                     {"maxima", d.Maxima},
                     {"temperatura", d.Temperatura},
                     {"estado", d.Clima}};
    const json imagenes = ImagenesPublicidad();
    // Until the first probe finishes the stored list is null; the screens get an empty array
    // instead.
    raiz["publicidad"] = imagenes.is_array() ? imagenes : json::array();
    raiz["fondopromociones"] = ImagenFondoPromociones();
    raiz["textopredeterminado"] = LocalPOS.TextoPredetCD;
    raiz["apariencia"] = LocalPOS.Apariencia.empty() ? std::string("Claro") : LocalPOS.Apariencia;
    raiz["mostrarventaencurso"] = LocalPOS.CDMuestraLaVentaEnCurso;
    raiz["mostrarpromocionesenvezdebanner"] = LocalPOS.CDMuestraPromocionesEnVezDeBanner;
    switch (medio) {
      case TTipoPago::tpMercadoPago: raiz["mercadopago"] = d.URLQRMercadoPago; break;
      case TTipoPago::tpEfectivo:
        raiz["efectivo"] = {{"total", Dinero(d.EfectivoTotal)},
                            {"efectivo", Dinero(d.EfectivoPagado)},
                            {"vuelto", Dinero(d.EfectivoVuelto)}};
        break;
      case TTipoPago::tpTarjeta:
        raiz["tarjeta"] = {{"total", d.TarjetaTotal}, {"tarjeta", d.TarjetaNombre}, {"cuotas", d.TarjetaCuotas}};
        break;
      default: break;
    }
    // The JSON library throws on text that is not valid UTF-8, so one badly encoded name from a
    // table also ends in the catch below.
    std::string texto = raiz.dump();
    LogTiempo("Customer Display: " + texto);
    return texto;
  } catch (...) {
    return "";
  }
}

void TCustomerDisplay::CargarImagenesPublicidad() {
  const std::string base = LocalPOS.URLImagenesPublicidad;
  TPublicidad& p = Publicidad();
  std::lock_guard<std::mutex> l(p.m);
  if (p.enCurso) return;
  if (base.empty()) {
    // No base address: the list becomes an empty array at once and no thread is started.
    p.imagenes = json::array();
    return;
  }
  if (p.hilo.joinable()) p.hilo.join();  // finished: enCurso is false
  p.enCurso = true;
  // The prefix is built here and moved into the thread by value, so the worker reads nothing from
  // LocalPOS.
  p.hilo = std::thread([prefijo = base + LocalPOS.idEmpresa + "-"] { Probar(prefijo); });
}

void TCustomerDisplay::EsperarImagenesPublicidad() {
  TPublicidad& p = Publicidad();
  std::thread hilo;
  {
    std::lock_guard<std::mutex> l(p.m);
    // The thread is taken out under the lock but joined after releasing it. Probar needs the same
    // mutex to store its result, so joining while holding it would wait forever.
    hilo = std::move(p.hilo);
  }
  if (hilo.joinable()) hilo.join();
}

nlohmann::ordered_json TCustomerDisplay::ImagenesPublicidad() {
  TPublicidad& p = Publicidad();
  std::lock_guard<std::mutex> l(p.m);
  return p.imagenes;
}

std::string TCustomerDisplay::ImagenFondoPromociones() {
  TPublicidad& p = Publicidad();
  std::lock_guard<std::mutex> l(p.m);
  return p.fondo;
}
