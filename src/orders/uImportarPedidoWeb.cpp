/*
 * Stores orders and state changes of the online store that arrive as JSON text. ImportarPedidoWeb
 * parses the order, reads what is stored under its id, returns early if staff already took it, and
 * otherwise builds header, line and add-on rows whose statements go into one transaction,
 * confirmed at the end. Prices, names and rates come from the open product list rather than from
 * the JSON, so the list's current row moves during the import and a guard puts it back.
 * ActualizarEstadoPedidoWeb applies a later acceptance or cancellation, after which a resent order
 * is no longer rewritten. The first raises on failure; the second shows a box and returns false.
 */
#include "orders/uImportarPedidoWeb.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidoJSON.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

namespace {

// The product list with every row visible while the import looks products
// up; its filter, screen updates and current row come back afterwards.
class TProductosSinFiltro {
 public:
  // Keeps a reference, so the list must outlive this object. The bookmark is taken before the
  // filter is dropped, while the user's row is still the current one; an empty list has no row to
  // mark.
  explicit TProductosSinFiltro(TDataSet& p) : p_(p), filtrado_(p.Filtered()) {
    p_.DisableControls();
    if (!p_.IsEmpty()) marca_ = p_.GetBookmark();
    if (filtrado_) p_.SetFiltered(false);
  }
  ~TProductosSinFiltro() {
    // The filter comes back first, so the bookmark is checked against the rows that will be
    // visible. The controls are enabled last, when the list is already on its final row.
    if (filtrado_) p_.SetFiltered(true);
    if (marca_ && p_.BookmarkValid(*marca_)) p_.GotoBookmark(*marca_);
    p_.EnableControls();
  }
  // A copy would restore the list and enable its controls a second time.
  TProductosSinFiltro(const TProductosSinFiltro&) = delete;
  TProductosSinFiltro& operator=(const TProductosSinFiltro&) = delete;

 private:
  TDataSet& p_;
  bool filtrado_;
  std::optional<TDataSet::Bookmark> marca_;
};

// Absent and null both give the default, unlike TextoDatoPedido, where an absent member raises.
std::string Texto(const ordered_json& o, const char* nombre, const std::string& porDefecto = {}) {
  const ordered_json* v = MiembroSinCaso(o, nombre);
  return v == nullptr || v->is_null() ? porDefecto : TextoMiembro(*v);
}

double Numero(const ordered_json& o, const char* nombre, double porDefecto) {
  const ordered_json* v = MiembroSinCaso(o, nombre);
  // The default covers just an absent or null member. One that is present but not a number refuses
  // the order, so a damaged amount is not stored as if it had been left out.
  if (v == nullptr || v->is_null()) return porDefecto;
  const auto n = NumeroMiembro(*v);
  if (!n) throw Exception(std::string("El valor de \"") + nombre + "\" no es un número: " + TextoMiembro(*v));
  return *n;
}

// A whole number member: the number truncated, checked to fit 64 bits (a
// value out of range refuses the order instead of becoming garbage).
int64_t Entero(const ordered_json& o, const char* nombre, int64_t porDefecto) {
  const ordered_json* v = MiembroSinCaso(o, nombre);
  if (v == nullptr || v->is_null()) return porDefecto;
  // Called outside the try so that its own "no es un número" message reaches the caller unchanged;
  // the catch rewords the range failure to name the member. The 0 is never used, as the member was
  // checked above.
  const double n = Numero(o, nombre, 0);
  try {
    return TruncarAInt64(n);
  } catch (const std::exception&) {
    throw Exception(std::string("El valor de \"") + nombre + "\" está fuera de rango: " + TextoMiembro(*v));
  }
}

std::string CampoTexto(TDataSet& t, const char* nombre) {
  const TField* f = t.FindField(nombre);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Gives 0 for a missing column as well as for NULL. A caller that must tell them apart has to look
// for the column itself, as the price list check does.
double CampoNumero(TDataSet& t, const std::string& nombre) {
  const TField* f = t.FindField(nombre);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

std::string ClienteGenerico() {
  std::string id = ObtenerValorTabla("id", "Clientes", "sCodCliente = ?",
                                     {TParametroSQL(1, TValor::Texto(std::to_string(LocalPOS.idClienteGenerico)))});
  if (id.empty())
    id = ObtenerValorTabla("id", "Clientes", "bActivo = 'T' AND DeletedOn IS NULL ORDER BY sCodCliente LIMIT 1");
  return id;
}

// The product's row for a line: the product itself, or the generic product
// for an id the list lacks; with neither, the line is still kept, with no
// price.
enum class TProductoLinea { Conocido, Generico, Ninguno };
// Locate moves the list's current row, and the caller reads the line's price, name and rates from
// that row, so no other Locate on this list may come in between. After Ninguno the current row has
// nothing to do with the line and must not be read.
TProductoLinea UbicarProducto(TDataSet& productos, const std::string& idProducto) {
  if (!idProducto.empty() && productos.Locate("id", {TValor::Texto(idProducto)})) return TProductoLinea::Conocido;
  if (!LocalPOS.RubroGenerico.empty() && productos.Locate("id", {TValor::Texto(LocalPOS.RubroGenerico)}))
    return TProductoLinea::Generico;
  return TProductoLinea::Ninguno;
}

// Staff took the order: accepted or moved on (iEstado not 0, or the web's
// cancellation -1), invoiced (iTipo 3, a sale of its own).
bool PedidoWebTomado(const TFilaPedido& p) {
  return p.Numero("iEstado") != 0 || p.Numero("iTipo") == 3 || !p.Texto("idVenta").empty();
}
// The same, as the condition of a statement on Pedidos: still pending.
std::string CondicionPedidoWebPendiente(const TFilaPedido& p) {
  // Has to stay the opposite of PedidoWebTomado, or an order that passes one test would fail the
  // other. ifnull makes a NULL count as pending. idVenta is named only if the table has it, since
  // an unknown column would fail the statement.
  std::string c = "ifnull(iEstado, 0) = 0 AND ifnull(iTipo, 0) <> 3";
  if (p.Tiene("idVenta")) c += " AND ifnull(idVenta, '') = ''";
  return c;
}

}  // namespace

std::string NombreProductoNoEncontrado(const std::string& idProducto) {
  return "Producto no encontrado (" + idProducto + ")";
}

TPedidoWebImportado ImportarPedidoWeb(const std::string& textoRecibido, TListasPedidoWeb& listas) {
  if (listas.Productos == nullptr) throw Exception("No hay lista de productos.");
  const std::string texto = RepararSopcionales(textoRecibido);
  LogTiempo("Pedido: " + texto);
  ordered_json pedido;
  try {
    pedido = TextoAJson(texto);
  } catch (const std::exception& e) {
    throw Exception(std::string("El pedido no es un JSON válido: ") + e.what());
  }
  if (!pedido.is_object()) throw Exception("El pedido no es un objeto JSON.");
  const std::string id = Texto(pedido, "id");
  if (id.empty()) throw Exception("El pedido no tiene \"id\".");

  // Declared before the lock, so on every way out, exceptions included, the lock is released first
  // and the list restored after it.
  TProductosSinFiltro sinFiltro(*listas.Productos);
  TDataSet& productos = *listas.Productos;
  TGuardaBloqueo bloqueo(BloqueoPedidos);

  const TParametrosSQL porPedido{TParametroSQL(1, TValor::Texto(id))};
  std::vector<TFilaPedido> cabeceras = LeerFilasPedido("Pedidos", "id = ?", porPedido);
  // The stored lines serve twice: as the line count returned for an order already taken, and below
  // to tell which lines are updates.
  std::vector<TFilaPedido> items = LeerFilasPedido("PedidosItems", "idPedido = ?", porPedido);
  TFilaPedido cabecera = cabeceras.empty() ? FilaNuevaPedido("Pedidos") : std::move(cabeceras.front());
  // The cloud delivers an order again when it missed the acknowledgement.
  // Once staff took it (accepted, invoiced, sent, or the web cancelled it)
  // the delivery changes nothing: rewritten as a new pending order it would
  // be invoiced and prepared a second time.
  if (!cabecera.Nueva && PedidoWebTomado(cabecera)) {
    LogTiempo("ImportarPedidoWeb: el pedido " + id + " ya fue tomado (estado " + cabecera.Texto("iEstado") +
              "): el reenvío no lo cambia");
    const double tipo = cabecera.Numero("iTipo");
    // An invoiced order (iTipo 3) is reported as type 2: with four stored lines the result is {id,
    // 2, 4}. Types other than 2 and 3 give 0.
    return {id, tipo == 2 || tipo == 3 ? 2 : 0, static_cast<int>(items.size())};
  }

  // One time is used for the order's dates, the lines' load time and the stamps, so the rows of
  // one import agree.
  const std::string ahora = FechaAISO(Now());
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
  const std::string empresa = LocalPOS.idEmpresa;
  // The first statement below assigns id to itself, so it alters no data. What counts is whether
  // it matches a row: one while the order is pending, none once it is taken.
  TTransaccionComprobante tx;
  // A stored order is rewritten only while it is still pending: another
  // station may take it between the read above and this transaction. The
  // check is the transaction's first statement.
  if (!cabecera.Nueva)
    tx.Agregar({"UPDATE Pedidos SET id = id WHERE id = ? AND " + CondicionPedidoWebPendiente(cabecera), porPedido},
               "Pedidos", "Error al guardar el pedido: ",
               "El pedido " + id + " ya fue tomado en otra estación: el reenvío no lo cambia.");

  // The order row.
  cabecera.PonerTexto("id", id);
  cabecera.PonerTexto("idEmpresa", empresa);
  const std::string idCliente = Texto(pedido, "idcliente");
  cabecera.PonerTexto("idCliente", idCliente.empty() ? ClienteGenerico() : idCliente);
  for (const char* f : {"fPedido", "fPreparacion", "fCarga"}) cabecera.PonerTexto(f, ahora);
  cabecera.PonerTexto("sCodVendedor", "1");
  cabecera.PonerTexto("sCondVenta", "CDO");
  // Mode 0, also used when the member is absent, gives iTipo 2 and "EFE"; mode 1 gives iTipo 0 and
  // "EFE"; mode 2 gives iTipo 0 and "CRE".
  const int64_t modoEnvio = Entero(pedido, "imodoenvio", 0);
  const int64_t tipoPago = Entero(pedido, "itipopago", -1);
  cabecera.PonerTexto("sCondPago", modoEnvio == 2 ? "CRE" : "EFE");
  cabecera.PonerTexto("bAnulado", "F");
  const ordered_json* mesa = MiembroSinCaso(pedido, "imesa");
  cabecera.PonerEntero("iMesa", mesa == nullptr || mesa->is_null() ? 0 : MesaDeMiembro(*mesa));
  cabecera.PonerTexto("sObservacion", Texto(pedido, "sobservacion"));
  if (listas.Vendedores != nullptr && listas.Vendedores->Active() && !listas.Vendedores->IsEmpty())
    cabecera.PonerTexto("idVendedor", CampoTexto(*listas.Vendedores, "id"));
  const int tipo = modoEnvio == 0 ? 2 : 0;
  cabecera.PonerEntero("iTipo", tipo);
  // 0 is the state CondicionPedidoWebPendiente accepts, so until someone takes the order a resend
  // may rewrite it.
  cabecera.PonerEntero("iEstado", 0);
  // The JSON member is the column name in lower case: "sNombre" is read from "snombre". The
  // lowered string is a temporary that lives until the end of the statement, long enough for the
  // pointer handed to Texto.
  for (const char* c : {"sNombre", "sDocumento", "smail", "sDomicilio", "sTelefono"})
    cabecera.PonerTexto(c, Texto(pedido, AMinusculas(c).c_str()));
  cabecera.PonerEntero("iOrigen", 2);
  // An absent member is stored as -1 here and in the next two columns, which keeps it apart from a
  // 0 that was sent.
  cabecera.PonerEntero("itipopago", tipoPago);
  cabecera.PonerNumero("rmontopago", Numero(pedido, "rmontopago", -1));
  cabecera.PonerNumero("rdistanciagps", Numero(pedido, "rdistanciagps", -1));

  // The price column of the web price list.
  const int lista = LocalPOS.iListaDePreciosOrder;
  // List 1 has no suffix, list 3 reads "rPrecioU3". The column is checked before any line is read
  // because CampoNumero gives 0 for a missing one, and each line would then be priced at nothing.
  const std::string columnaPrecio = lista == 1 ? "rPrecioU" : "rPrecioU" + std::to_string(lista);
  if (productos.FindField(columnaPrecio) == nullptr)
    throw Exception("La lista de productos no tiene la lista de precios " + std::to_string(lista) + " (" +
                    columnaPrecio + ").");

  Currency total;
  int lineas = 0;
  std::vector<TFilaPedido> opciones;
  // When "items" is absent or not an array the loop is skipped, and the header is stored with a
  // total of 0.
  const ordered_json* elementos = MiembroSinCaso(pedido, "items");
  if (elementos != nullptr && elementos->is_array()) {
    int n = 0;
    for (const ordered_json& e : *elementos) {
      // Counts from 1. The number goes into the error messages and into idNumLinea of both the
      // line and its add-ons, which ties them together.
      ++n;
      const std::string idProducto = Texto(e, "idproducto");
      const std::string idLinea = Texto(e, "id");
      if (idLinea.empty()) throw Exception("La línea " + std::to_string(n) + " del pedido no tiene \"id\".");
      const ordered_json* cantidadJson = MiembroSinCaso(e, "rcantidad");
      if (cantidadJson == nullptr || cantidadJson->is_null())
        throw Exception("La línea " + std::to_string(n) + " del pedido no tiene \"rcantidad\".");
      const Currency cantidad = Currency::FromDouble(Numero(e, "rcantidad", 0));
      // A quantity of none, or below none, would take the line off the
      // order's total instead of adding it.
      if (cantidad <= Currency())
        throw Exception("La línea " + std::to_string(n) +
                        " del pedido tiene una cantidad inválida: " + TextoMiembro(*cantidadJson) + ".");

      // Must run before the two readers below, which take their values from the row it leaves
      // current.
      const TProductoLinea ubicado = UbicarProducto(productos, idProducto);
      const bool conocido = ubicado == TProductoLinea::Conocido;
      const bool hayFila = ubicado != TProductoLinea::Ninguno;
      // Both readers give an empty value when no product row was found, so such a line gets price
      // 0, rates 0 and no family.
      const auto campo = [&](const char* c) { return hayFila ? CampoTexto(productos, c) : std::string(); };
      const auto numero = [&](const std::string& c) { return hayFila ? CampoNumero(productos, c) : 0.0; };

      // A line already stored under this order starts as a copy of its row, so columns the import
      // does not set keep their values; otherwise it starts as a new row.
      auto existente = std::find_if(items.begin(), items.end(), [&](const TFilaPedido& f) { return f.Texto("id") == idLinea; });
      TFilaPedido linea = existente != items.end() ? *existente : FilaNuevaPedido("PedidosItems");
      const Currency precio = Currency::FromDouble(numero(columnaPrecio));
      const double iva = numero("rPorcIVA"), dgr = numero("rPorcDGR");
      const Currency neto = CalcularNetoRenglon(cantidad, precio, Currency(), iva, dgr);
      Currency impuestos, base;
      CalcularImpuestosRenglon(cantidad, neto, Currency(), Currency(), Currency(), iva, dgr, impuestos, base);
      // Quantity 2 at a list price of 150 gives 300. This amount, not the net, is what the header
      // adds up.
      const Currency totalLinea = cantidad * precio;

      linea.PonerTexto("id", idLinea);
      linea.PonerTexto("idPedido", id);
      linea.PonerTexto("idEmpresa", empresa);
      linea.PonerEntero("idNumLinea", n);
      // For an unknown product "X9" with a generic "G1", idProducto is "G1" while sCodProducto
      // stays "X9" and the name reads "Producto no encontrado (X9)". With no generic either,
      // idProducto is "X9" too.
      linea.PonerTexto("idProducto", hayFila ? campo("id") : idProducto);
      linea.PonerTexto("sCodProducto", conocido ? campo("sCodProducto") : idProducto);
      linea.PonerTexto("sTipoProducto", campo("sTipoProducto"));
      linea.PonerTexto("sNombre", conocido ? campo("sNombre") : NombreProductoNoEncontrado(idProducto));
      linea.PonerNumero("rCantidad", cantidad.ToDouble());
      linea.PonerNumero("rPrecioU", precio.ToDouble());
      linea.PonerNumero("rNeto", neto.ToDouble());
      linea.PonerNumero("rDescuentos", 0);
      linea.PonerNumero("rImpuestos", impuestos.ToDouble());
      linea.PonerNumero("rPorcIVA", iva);
      linea.PonerNumero("rPorcDGR", dgr);
      linea.PonerNumero("rTotal", totalLinea.ToDouble());
      linea.PonerTexto("sConcepto", "");
      linea.PonerNumero("rCostoU", numero("rCostoU"));
      linea.PonerTexto("idFamilia", campo("idFamilia"));
      linea.PonerEntero("iEstado", 4);
      linea.PonerTexto("fCarga", ahora);
      if (!conocido) LogTiempo("ImportarPedidoWeb: producto no encontrado " + idProducto + " en el pedido " + id);
      total += totalLinea;
      ++lineas;
      tx.Agregar(linea.Sentencia(ahora, operador), "PedidosItems", "Error al guardar el item del pedido: ");

      for (const std::string& adicional : LeerSopcionales(e)) {
        TFilaPedido o = FilaNuevaPedido("PedidosStock");
        // Add-ons get a new id at each delivery, so they cannot be matched with stored rows; the
        // old ones are deleted instead.
        o.PonerTexto("id", NuevoGUID());
        o.PonerTexto("idPedido", id);
        o.PonerTexto("idEmpresa", empresa);
        o.PonerEntero("idNumLinea", n);
        o.PonerTexto("idProducto", adicional);
        // The quantity is 1 unless the extended list has the add-on; then that row's rCantidad is
        // used, and a NULL there counts as 0.
        double cantidadAdicional = 1;
        if (listas.ProductosExtendido != nullptr && listas.ProductosExtendido->Active() &&
            listas.ProductosExtendido->Locate("id", {TValor::Texto(adicional)}))
          cantidadAdicional = CampoNumero(*listas.ProductosExtendido, "rCantidad");
        o.PonerNumero("rCantidad", cantidadAdicional);
        // Held back rather than added at once: the DELETE below must enter the transaction ahead
        // of these INSERTs, or it would remove the new rows as well.
        opciones.push_back(std::move(o));
      }
    }
  }

  // The order's whole amount goes into rTotBruto: lines of 300 and 120 give 420 there and 0 in the
  // other three.
  cabecera.PonerNumero("rTotNeto", 0);
  cabecera.PonerNumero("rTotDescuento", 0);
  cabecera.PonerNumero("rTotImpuestos", 0);
  cabecera.PonerNumero("rTotBruto", total.ToDouble());

  // A resent order replaces the add-on rows it had.
  tx.Agregar({"DELETE FROM PedidosStock WHERE idPedido = ?", porPedido}, "PedidosStock",
             "Error al reemplazar los opcionales del pedido: ");
  for (TFilaPedido& o : opciones)
    tx.Agregar(o.Sentencia(ahora, operador), "PedidosStock", "Error al guardar el opcional del pedido: ");
  // The header goes in last because its total is known only after the loop over the lines.
  tx.Agregar(cabecera.Sentencia(ahora, operador), "Pedidos", "Error al guardar el pedido: ");
  // The hook has to be in place before Confirmar is called.
  tx.AntesDeSentencia = AntesDeEscribirPedido;
  tx.Confirmar();
  // Reached only if Confirmar did not raise, so the counts returned describe an order that was
  // written.
  return {id, tipo, lineas};
}

bool ActualizarEstadoPedidoWeb(const std::string& cambio) {
  try {
    const ordered_json c = TextoAJson(cambio);
    if (!c.is_object()) throw Exception("El cambio no es un objeto JSON.");
    const std::string id = Texto(c, "id"), estado = Texto(c, "iestado");
    // Other states and a missing id are turned away without a box. The test also ensures that
    // std::stoi below gets "1" or "-1" and cannot fail. Either value makes PedidoWebTomado true
    // for the order.
    if (id.empty() || (estado != "1" && estado != "-1")) return false;
    std::string error;
    if (!EjecutarQuery("Pedidos", "UPDATE Pedidos SET iEstado = ? WHERE id = ?",
                       {TParametroSQL(1, TValor::Entero(std::stoi(estado))), TParametroSQL(2, TValor::Texto(id))},
                       error)) {
      MostrarErrorPedido("No se Puede actualizar el pedido. Error", error);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // Catches malformed JSON as well as a change that is not an object, so the caller gets false
    // instead of an exception.
    MostrarErrorPedido("Error modificando orden: ", e.what());
    return false;
  }
}
