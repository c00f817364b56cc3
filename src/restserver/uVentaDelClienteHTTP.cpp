/*
 * Prepares a checkout from a sale that a client sends as JSON. PrepararVentaDelCliente builds
 * customer, seller and sale lines as in-memory tables inside the TVentaDelCliente and points its
 * Cobro at them; MovimientosDeLaVenta then splits the total by means of payment, and
 * ColumnasDeFila turns a stored row into a column list. Cobro keeps addresses of its neighbours in
 * the same object, so that object must stay in place while the checkout uses it.
 */
#include "restserver/uVentaDelClienteHTTP.h"

#include <memory>
#include <optional>

#include "core/uContextoPOS.h"
#include "orders/uPedidoJSON.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uVentaHTTP.h"
#include "sale/uRenglonesVenta.h"

namespace {

// A missing member, a JSON null and a value that is no object all give nullptr, so the readers
// built on this treat the three alike.
const ordered_json* Miembro(const ordered_json& j, const char* nombre) {
  const ordered_json* m = j.is_object() ? MiembroSinCaso(j, nombre) : nullptr;
  return m && !m->is_null() ? m : nullptr;
}

std::string Texto(const ordered_json& j, const char* nombre) {
  const ordered_json* m = Miembro(j, nombre);
  return m ? TextoMiembro(*m) : std::string();
}

// Absent gives nullopt, but a member that is present and not a number throws. Callers can thus
// tell a sent 0 from nothing sent.
std::optional<double> Numero(const ordered_json& j, const char* nombre) {
  const ordered_json* m = Miembro(j, nombre);
  if (!m) return std::nullopt;
  const auto n = NumeroMiembro(*m);
  if (!n) throw Exception(std::string("Valor inválido para ") + nombre);
  return n;
}

// An absent amount counts as 0; an invalid one still throws, through Numero.
Currency Importe(const ordered_json& j, const char* nombre) {
  return Currency::FromDouble(Numero(j, nombre).value_or(0));
}

// A whole number of the client's, range-checked before it is one.
int32_t Entero(const ordered_json& j, const char* nombre, int32_t defecto) {
  const auto n = Numero(j, nombre);
  if (!n) return defecto;
  // Written as "not inside the range" so that NaN, for which both comparisons are false, is
  // refused as well. The test must precede the cast, which is undefined for values an int32_t
  // cannot hold.
  if (!(*n >= -2147483648.0 && *n <= 2147483647.0)) throw Exception(std::string("Valor inválido para ") + nombre);
  // The cast drops any fraction: 3.7 becomes 3.
  return static_cast<int32_t>(*n);
}

// The values must come in the order and number of the columns, as they are appended by position.
// With no values the table is still created, with its columns and no record.
void UnaFila(TkbmMemTable& t, const std::vector<const char*>& columnas, const std::vector<std::string>& valores) {
  for (const char* n : columnas) t.AddFieldDef(n, TFieldType::ftString, 200);
  t.CreateTable();
  if (valores.empty()) return;
  std::vector<TValor> fila;
  for (const std::string& v : valores) fila.push_back(TValor::Texto(v));
  t.AppendRecord(fila);
}

// The customer as the checkout reads it, one row.
void TablaCliente(TkbmMemTable& t, const TFilaPedido* c, const std::string& id) {
  static const std::vector<const char*> kColumnas = {"id",         "sRazonSocial", "sCondicionIVA", "sCUIT",
                                                     "sDocumento", "sDomicilio",   "sCodCliente",   "bFidelizar"};
  // Without a stored customer only "id" is filled, with the id the client sent, and the rest are
  // "". A column the stored row does not have also becomes "" instead of being read.
  std::vector<std::string> fila;
  for (const char* n : kColumnas)
    fila.push_back(c ? (c->Tiene(n) ? c->Texto(n) : std::string()) : (n == std::string("id") ? id : std::string()));
  UnaFila(t, kColumnas, fila);
}

// The seller's code, one row; none when the seller is not stored.
void TablaVendedor(TkbmMemTable& t, const std::string& idVendedor) {
  // An empty id skips the query and ends like an unknown seller: a table with its column and no
  // row.
  const auto filas = idVendedor.empty() ? std::vector<TFilaPedido>()
                                        : LeerFilasPedido("Vendedores", "id = ?",
                                                          {TParametroSQL(1, TValor::Texto(idVendedor))});
  UnaFila(t, {"sCodVendedor"}, filas.empty() ? std::vector<std::string>() : std::vector<std::string>{
                                                                                 filas.front().Texto("sCodVendedor")});
}

// One client item as a sale line of number `linea`: its amounts and
// comment, the product's name and kind as the catalogue holds them.
void LineaDelCliente(TkbmMemTable& r, const ordered_json& e, int32_t linea) {
  r.Append();
  r.FieldByName("idRenglon").SetAsInteger(linea);
  const std::string idProducto = Texto(e, "idproducto");
  r.FieldByName("idProducto").SetAsString(idProducto);
  if (!idProducto.empty()) {
    // A product that is not in the catalogue is no error: its name, kind and code stay unset and
    // the client's amounts are used all the same.
    const auto p = LeerFilasPedido("Productos", "id = ?", {TParametroSQL(1, TValor::Texto(idProducto))});
    if (!p.empty())
      for (const char* c : {"sNombre", "sTipoProducto", "sCodProducto"})
        if (p.front().Tiene(c)) r.FieldByName(c).SetAsString(p.front().Texto(c));
  }
  // The line's columns and the item's member each is read from.
  static const std::pair<const char*, const char*> kImportes[] = {
      {"rCantidad", "rcantidad"},     {"rPrecioU", "rpreciou"},          {"rNeto", "rneto"},
      {"rImpuestos", "rimpuestos"},   {"rDescuentos", "rdescuentos"},    {"rPromociones", "rpromociones"},
      {"rPorcIVA", "rporciva"},       {"rPorcDGR", "rporcdgr"},          {"rTotal", "rtotal"},
      {"rCostoU", "rcostou"},         {"rValorIVA", "rvaloriva"},        {"rValorImpInterno", "rvalorimpinterno"},
      {"rIIBB", "rvalordgr"},         {"rPercepcionIVA", "rvalorpercepiva"}};
  // Each amount not sent is written as 0. One that is not a number throws here, before Post, and
  // stops the whole preparation.
  for (const auto& [columna, miembro] : kImportes) r.FieldByName(columna).SetAsCurrency(Importe(e, miembro));
  if (const std::string c = Texto(e, "scomentario"); !c.empty()) r.FieldByName("sComentario").SetAsString(c);
  r.Post();
}

// The item's option stock rows: the product that moves ("idproductostock",
// else "idproducto") and the quantity for the whole line ("rcantidadstock",
// else "rcantidad"); a cancelled one ("banulado" T) moves nothing.
std::vector<TCobrarVenta::TOpcionDada> OpcionesDelCliente(const ordered_json& e) {
  std::vector<TCobrarVenta::TOpcionDada> r;
  const ordered_json* lista = Miembro(e, "opcionales");
  if (!lista || !lista->is_array()) return r;
  for (const auto& o : *lista) {
    // Entries that are no objects are skipped, unlike the sale's items, where one makes
    // PrepararVentaDelCliente throw.
    if (!o.is_object()) continue;
    TCobrarVenta::TOpcionDada d;
    // Only the exact text "T" cancels; a missing member or any other text lets the stock move.
    d.MueveStock = Texto(o, "banulado") != "T";
    d.Id = Texto(o, "id");
    d.IdProducto = Texto(o, "idproductostock");
    if (d.IdProducto.empty()) d.IdProducto = Texto(o, "idproducto");
    // Kept as an optional because a sent 0 counts: "rcantidadstock" 0 with "rcantidad" 2 gives 0,
    // while without "rcantidadstock" the result is 2.
    const auto stock = Numero(o, "rcantidadstock");
    d.Cantidad = Currency::FromDouble(stock ? *stock : Numero(o, "rcantidad").value_or(0));
    r.push_back(std::move(d));
  }
  return r;
}

}  // namespace

// Expects a freshly made v, since rows, line numbers and options are added to what it holds.
// Anything thrown on the way leaves v half filled, and it should then be discarded.
void PrepararVentaDelCliente(TVentaDelCliente& v, const ordered_json& venta, const ordered_json& items,
                             const TFilaPedido* cliente, const std::string& idVendedor, const std::string& tipo,
                             int mesa, int comensales) {
  TablaCliente(v.Clientes, cliente, Texto(venta, "idcliente"));
  TablaVendedor(v.Vendedores, idVendedor);
  DefinirRenglonesEnMemoria(v.Renglones);
  Currency suma;
  int32_t linea = 0;
  for (const auto& e : items) {
    if (!e.is_object()) throw Exception("No se puede actualizar el registro local con el item. no es un objeto");
    linea = Entero(e, "idnumlinea", linea + 1);
    LineaDelCliente(v.Renglones, e, linea);
    suma += Importe(e, "rtotal");
    // Holds the line number given to each item, in the order of the items, so an item's position
    // leads to its line.
    v.LineaDeItem.push_back(linea);
    TCobrarVenta::TLineaDada& d = v.Lineas[linea];
    d.IdItem = Texto(e, "id");
    d.Opciones = OpcionesDelCliente(e);
  }

  TCobrarVenta& c = v.Cobro;
  // These are addresses of v's own members, not copies. What is added to them later, such as the
  // movements, is seen by the checkout; copying or moving v would leave Cobro pointing at the old
  // object.
  c.dsClientes = &v.Clientes;
  c.dsVendedores = &v.Vendedores;
  c.dsRenglones = &v.Renglones;
  c.LineasDadas = &v.Lineas;
  c.Pagos = &v.Pagos;
  c.ColumnasVentaDadas = &v.ColumnasVenta;
  c.MovimientosDados = &v.Movimientos;
  c.SinPreguntas = true;
  c.NumerarEnTransaccion = true;
  c.ConControladorFiscal = false;
  c.AntesDeSentencia = AntesDeEscribirPedido;
  c.IdVenta = Texto(venta, "id");
  c.TipoComprobante = tipo;
  c.PuntoVenta = std::to_string(LocalPOS.IdPVActual);
  // Not sent gives -1, which is different from a sent 0. Only the value 1 makes the sale a tvNC
  // below.
  c.iAplicStock = Entero(venta, "iaplicstock", -1);
  c.TipoVenta = c.iAplicStock == 1 ? TTipoVenta::tvNC : TTipoVenta::tvVenta;
  c.NCTipoDoc = Texto(venta, "idnctipodoc");
  c.NCPuntoVenta = Entero(venta, "idncpv", 0);
  c.NCNumero = Entero(venta, "idncnumdoc", 0);
  c.CondicionVenta = Texto(venta, "scondventa");
  if (c.CondicionVenta.empty()) c.CondicionVenta = "CDO";
  c.CondicionPago = Texto(venta, "scondpago");
  const auto bruto = Numero(venta, "rtotbruto");
  // The sum of the items' "rtotal" stands in only when no gross total was sent; a sent 0 is kept
  // as 0.
  c.Total = bruto ? Currency::FromDouble(*bruto) : suma;
  c.Neto = Importe(venta, "rtotneto");
  c.Descuentos = Importe(venta, "rtotdescuento");
  c.Promociones = Importe(venta, "rtotpromociones");
  c.Impuestos = Importe(venta, "rtotimpuestos");
  c.Mesa = mesa;
  c.Comensales = comensales;
}

// With a total of 100, credito 60 and mp 30, the rest is 10 and three movements are added: 60, 30
// and 10. A card or MERCADO PAGO amount of zero adds none.
void MovimientosDeLaVenta(TVentaDelCliente& v, Currency total, Currency credito, Currency mp,
                          const std::string& condicionTarjeta) {
  if (credito > Currency()) v.Movimientos.push_back({RedondearCentavos(credito), condicionTarjeta});
  if (mp > Currency()) v.Movimientos.push_back({RedondearCentavos(mp), "MERCADO PAGO"});
  const Currency resto = total - (credito + mp);
  // A rest under 0.05 is taken as a rounding difference and gets no cash movement. CobroEfectivo
  // below is set from the rest in either case.
  if (resto >= Currency::FromDouble(0.05)) v.Movimientos.push_back({RedondearCentavos(resto), "EFECTIVO"});
  v.Cobro.CobroTarjeta = credito;
  v.Cobro.CobroMercadoPago = mp;
  v.Cobro.CobroEfectivo = RedondearCentavos(resto);
}

// Follows the order of the table's structure and leaves out null columns, so the result says
// nothing about them. Names in fuera match in any case: "IDVENTA" excludes "idVenta".
TCobrarVenta::TColumnasDadas ColumnasDeFila(const TFilaPedido& f, const std::vector<std::string>& fuera) {
  TCobrarVenta::TColumnasDadas r;
  for (const auto& c : f.Estructura().Columnas) {
    if (f.EsNulo(c.Nombre)) continue;
    bool excluida = false;
    for (const std::string& n : fuera) excluida = excluida || IgualesSinMayusculas(n, c.Nombre);
    if (!excluida) r.emplace_back(c.Nombre, f.Valor(c.Nombre));
  }
  return r;
}
