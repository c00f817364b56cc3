/*
 * Stores the sale on screen as an order in the local tables Pedidos, PedidosItems and
 * PedidosStock, and deletes such orders again. A save reads the stored rows, fills them from the
 * sale (LlenarCabecera for the header, GuardarLinea for a line and its options), gathers the
 * statements in a TEscritura and commits them in one transaction. The header has to be stored or
 * gathered before its lines, which find their order through the table number or the id kept in the
 * sale. Saves and deletes run under BloqueoPedidos; BorrarRenglonesDeMesa holds it while Borrar
 * takes it again, so the lock must allow re-entry by its own thread.
 */
#include "orders/uPedidosVenta.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uEnlacesDatos.h"
#include "data/uRegistrosLocales.h"
#include "orders/uFilasPedido.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"

// TEscritura::Confirmar copies this hook into the transaction just before committing, so a change
// made here takes effect from the next commit.
std::function<void(const std::string& tabla)> AntesDeEscribirPedido;

namespace {

// The values serve as indexes into kPrefijoCabecera and kPrefijoDetalle, so the enum and both
// tables must keep the same order: Delivery is 1 and picks the second text of each.
enum class TTipoGuardado { Mesa, Delivery, General };

constexpr const char* kPrefijoCabecera[] = {"Error guardando los items de la mesa: ",
                                            "Error guardando los items del delivery: ",
                                            "Error guardando los items del pedido: "};
constexpr const char* kPrefijoDetalle[] = {"Error guardando el detalle de la mesa: ",
                                           "Error guardando el detalle del delivery: ",
                                           "Error guardando el detalle del pedido: "};
constexpr const char* kErrorRegistro = "Error al Actualizar/Insertar Registro: ";
constexpr const char* kErrorOpcional = "No se puede Agregar Opcional PedidoStock: ";
constexpr const char* kErrorBorrado = "Error borrando el pedido: ";

// The parameter is a reference to an array of exactly three texts, so a table that gains or loses
// an entry no longer compiles here.
const char* Prefijo(const char* const (&tabla)[3], TTipoGuardado t) { return tabla[static_cast<int>(t)]; }

std::string Ahora() { return FechaAISO(Now()); }
std::string Operador() { return ExtraerUsuario(LocalPOS.lastuser); }





// The rows gathered for one commit, and what follows a successful one.
struct TEscritura {
  TTransaccionComprobante tx;
  std::vector<std::function<void()>> despues;

  // The statement is built from the row as it is now, so a later change to the row needs another
  // call. Clearing Nueva keeps a second save of the same row in this commit from being treated as
  // a new row again.
  void Agregar(TFilaPedido& fila, const std::string& tabla, const char* prefijo) {
    tx.Agregar(fila.Sentencia(Ahora(), Operador()), tabla, prefijo);
    fila.Nueva = false;
  }
  void Confirmar() {
    tx.AntesDeSentencia = AntesDeEscribirPedido;
    tx.Confirmar();
    // Reached only when the commit did not raise. After a failure the gathered functions stay
    // unrun, and the objects on screen keep what the database still holds.
    for (auto& f : despues) f();
    despues.clear();
  }
};

// A new key that collides with none of the rows at hand.
std::string NuevoId(const std::vector<TFilaPedido>& filas) {
  for (;;) {
    std::string id = NuevoGUID();
    if (std::none_of(filas.begin(), filas.end(), [&](const TFilaPedido& f) { return f.Texto("id") == id; }))
      return id;
  }
}

// The order as the save found or made it.
struct TPedidoAbierto {
  std::optional<TFilaPedido> cabecera;
  std::vector<TFilaPedido> items, opciones;
  // Empty while there is no header, so LeerLineas and GuardarLinea, which both go by this id, need
  // `cabecera` set first.
  std::string Id() const { return cabecera ? cabecera->Texto("id") : std::string(); }
};

// A table's order is found by its number alone, which is why delivery and general headers store
// iMesa 0. The callers work with the first row returned.
std::vector<TFilaPedido> LeerPedidoDeMesa(int mesa) {
  return LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
}

std::vector<TFilaPedido> LeerPedidoPorId(const std::string& id) {
  return LeerFilasPedido("Pedidos", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
}

void LeerLineas(TPedidoAbierto& p) {
  const TParametrosSQL id = {TParametroSQL(1, TValor::Texto(p.Id()))};
  p.items = LeerFilasPedido("PedidosItems", "idPedido = ?", id);
  p.opciones = LeerFilasPedido("PedidosStock", "idPedido = ?", id);
}

// ---------------------------------------------------------------------------
// Header.

void LlenarCabecera(TVentaPedido& v, TFilaPedido& p, TTipoGuardado tipo, int mesa, int tipoGeneral,
                    const std::string& observacion, const std::string& idDelivery, bool facturado,
                    const std::string& idVenta, const std::string& referencia) {
  // One time for the whole header, so that fCreacion, fPedido, fPreparacion and fCarga of a new
  // row agree exactly.
  const std::string ahora = Ahora();
  switch (tipo) {
    case TTipoGuardado::Mesa:
      p.PonerEntero("iMesa", mesa);
      p.PonerEntero("iTipo", 1);
      p.Poner("fAnulacion", TValor());
      break;
    case TTipoGuardado::Delivery:
      p.PonerEntero("iMesa", 0);
      p.PonerEntero("iTipo", facturado ? 3 : 2);
      // Only an order with `facturado` set has its state forced to 1. Otherwise a state already
      // stored is kept, and a row without one starts at 4 with UsarKVS or at 1 without it.
      if (facturado)
        p.PonerEntero("iEstado", 1);
      else
        p.PonerSiNulo("iEstado", TValor::Entero(LocalPOS.UsarKVS ? 4 : 1));
      if (facturado && !idVenta.empty()) p.PonerTexto("idVenta", idVenta);
      p.PonerSiNulo("sObservacion", TValor::Texto(observacion));
      // An empty id leaves the stored one alone. This matters because GuardarRenglonEnPedido saves
      // the header again with empty texts after every line change.
      if (!idDelivery.empty()) p.PonerTexto("idDelivery", idDelivery);
      p.PonerTexto("bAnulado", "F");
      break;
    case TTipoGuardado::General:
      // Stops a general save with an error that names the column, before any statement has been
      // gathered.
      if (!p.Tiene("sReferencia")) throw Exception("table Pedidos has no column named sReferencia");
      p.PonerEntero("iMesa", 0);
      p.PonerEntero("iTipo", tipoGeneral);
      p.PonerEntero("iEstado", 0);
      p.PonerTexto("sReferencia", referencia);
      p.PonerTexto("bAnulado", "F");
      break;
  }
  if (tipo != TTipoGuardado::Mesa) {
    // fCreacion has to be settled first, because the next two lines copy it: an order created at
    // 10:00 and saved again at 10:20 with fPedido still NULL gets 10:00 there.
    p.PonerSiNulo("fCreacion", TValor::Texto(ahora));
    p.PonerSiNulo("fPedido", p.Valor("fCreacion"));
    p.PonerSiNulo("fPreparacion", p.Valor("fCreacion"));
    // State 0 renews fPreparacion at each save. General orders are always in that state here; a
    // delivery is only when its stored state is 0.
    if (p.Numero("iEstado") == 0) p.PonerTexto("fPreparacion", ahora);
  }
  p.Poner("idCliente", ConFilas(v.Clientes) ? TValor::Texto(TextoCampo(*v.Clientes, "id")) : TValor());
  p.PonerTexto("fCarga", ahora);
  // The totals are computed anew from the sale lines at each header save, never adjusted, so the
  // header must be saved again after a line is added, changed or removed.
  TTotalesVenta t;
  t.CalcularTotales(v.Venta.tblRenglones, v.Venta.TipoVentaActual, v.CondicionIVACliente);
  p.PonerNumero("rTotNeto", t.TotalNeto.ToDouble());
  p.PonerNumero("rTotDescuento", t.TotalDescuentos.ToDouble());
  p.PonerNumero("rTotImpuestos", t.TotalImpuestos.ToDouble());
  p.PonerNumero("rTotBruto", t.TotalVenta.ToDouble());
  const bool hayVendedor = ConFilas(v.Vendedores);
  p.Poner("sCodVendedor", hayVendedor ? TValor::Texto(TextoCampo(*v.Vendedores, "sCodVendedor")) : TValor());
  // The column is written only from this data version on; older databases get the seller's code
  // alone.
  if (LocalPOS.VersionDatos >= kVersionPedidoIdVendedor)
    p.Poner("idVendedor", hayVendedor ? TValor::Texto(TextoCampo(*v.Vendedores, "id")) : TValor());
  p.PonerTexto("sCondVenta", v.VentaACredito ? "CRE" : "CDO");
  p.PonerSiNulo("iOrigen", TValor::Entero(0));
  p.PonerSiNulo("iTipoPago", TValor::Entero(0));
  if (tipo == TTipoGuardado::Mesa) p.PonerTexto("sNombre", v.NombreDelivery);
  // Without a customer, a delivery or general order keeps the name, address and telephone it
  // already has, while a table has taken its name from the sale in the line above.
  if (ConFilas(v.Clientes)) {
    p.PonerTexto("sNombre", v.NombreDelivery);
    p.PonerTexto("sDomicilio", v.DomicilioDelivery);
    p.PonerTexto("sTelefono", v.TelefonoDelivery);
  }
}

// Steps 3 and 4 of a header save: the row found (edited) or a new one.
TFilaPedido CabeceraParaGuardar(TVentaPedido& v, TTipoGuardado tipo, int mesa, int estado,
                                std::vector<TFilaPedido>& leidas) {
  if (!leidas.empty()) {
    TFilaPedido p = leidas.front();
    // A table in state 7 keeps it whatever the caller asks: saving with 4 turns a stored 1 into 4
    // but leaves a 7 as it is. The states of the other kinds are settled in LlenarCabecera.
    if (tipo == TTipoGuardado::Mesa && p.Numero("iEstado") != 7) p.PonerEntero("iEstado", estado);
    return p;
  }
  TFilaPedido p = FilaNuevaPedido("Pedidos");
  p.PonerTexto("id", NuevoId(leidas));
  p.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
  if (tipo == TTipoGuardado::Mesa) {
    p.PonerEntero("iEstado", estado);
    p.PonerEntero("iComensales", 0);
  }
  (void)v;
  return p;
}

// ---------------------------------------------------------------------------
// Lines.

// The line object of the current row: by its line number, or by its product
// when identical products share a line. A row loaded as a line of its own
// (its product had a line already) is named by its number either way.
TRengVentas* LineaVisual(TVentaEnCurso& venta, int linea, const std::string& idProducto) {
  TRengVentas* propia = venta.BuscarRenglon("RengVentas" + std::to_string(linea));
  if (propia != nullptr || !venta.Agrupar()) return propia;
  // The result may be null. GuardarLinea then stores the line from the table row alone and leaves
  // the options untouched.
  return venta.BuscarRenglon("RengVentas" + SinGuiones(idProducto));
}

// Steps 4 to 8 of a line save, gathered into `w`.
void GuardarLinea(TVentaPedido& v, TPedidoAbierto& p, TTipoGuardado tipo, const std::string& idProducto, int linea,
                  TEscritura& w) {
  TkbmMemTable& r = v.Venta.tblRenglones;
  const std::string idPedido = p.Id();
  const bool agrupar = v.Venta.Agrupar();
  // 4.
  // A split table holds the same product in several sub-accounts: a table
  // line is the row of the sub-account on screen (NULL counts as 0); the
  // whole table on screen (account 0) matches as before. The tablets and
  // the sync store rows too: an account no int holds is none (0).
  const bool porCuenta = tipo == TTipoGuardado::Mesa && v.Venta.CuentaActual != 0;
  // The row of this very line first: with identical products grouped an
  // order may still hold several rows of one product (loaded as lines of
  // their own), and each line writes its own row.
  const auto deLaLinea = [&](bool porNumero) {
    return std::find_if(p.items.begin(), p.items.end(), [&](const TFilaPedido& f) {
      return f.Texto("idPedido") == idPedido && f.Texto("idProducto") == idProducto &&
             (!porNumero || f.Numero("idNumLinea") == linea) &&
             (!porCuenta || EnteroDePedido(f.Numero("iCuenta")).value_or(0) == v.Venta.CuentaActual);
    });
  };
  auto it = deLaLinea(true);
  if (it == p.items.end() && agrupar) it = deLaLinea(false);
  bool nueva = it == p.items.end();
  if (nueva) {
    TFilaPedido f = FilaNuevaPedido("PedidosItems");
    f.PonerTexto("id", NuevoId(p.items));
    f.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
    f.PonerTexto("idPedido", idPedido);
    if (tipo == TTipoGuardado::Mesa) f.PonerEntero("iCuenta", v.Venta.CuentaActual);
    p.items.push_back(std::move(f));
    // push_back may move the whole vector, so the iterator is taken afresh. The reference below
    // stays valid because p.items does not grow again in this call.
    it = std::prev(p.items.end());
  }
  TFilaPedido& item = *it;
  TRengVentas* visual = LineaVisual(v.Venta, linea, idProducto);
  // 5. The quantity is replaced, never added.
  const auto copiar = [&](const char* destino, const char* origen) {
    const TField* f = r.FindField(origen);
    // An absent or NULL source clears the target, so a row that is written again keeps no value
    // from its earlier state.
    if (f == nullptr || f->IsNull()) {
      item.Poner(destino, TValor());
    } else if (EsTipoTexto(f->DataType())) {
      item.PonerTexto(destino, f->AsString());
    } else {
      // Whatever is not text passes through Currency, whole numbers such as idRenglon included, so
      // the order receives at most four decimals.
      item.PonerNumero(destino, f->AsCurrency().ToDouble());
    }
  };
  copiar("idNumLinea", "idRenglon");
  item.PonerTexto("idProducto", idProducto);
  for (const char* c : {"rCantidad", "sCodProducto", "sTipoProducto", "sNombre", "rPrecioU", "rNeto", "idFamilia",
                        "rPorcIVA", "rPorcDGR", "rDescuentos", "rTotal", "rImpuestos", "rCostoU"})
    copiar(c, c);
  // Must follow the copying loop, which has just written the row's own rDescuentos; here that
  // value is replaced when the line has a discount rate.
  if (visual != nullptr && visual->Discount() != Currency()) {
    // The order keeps the discount as its share of the net, to four
    // decimals rather than the row's cents, so the rate reads back as the
    // line had it (0.82 at 15 % is 0.123, not 0.12 = 14.63 %).
    const TField* neto = r.FindField("rNeto");
    if (neto != nullptr && !neto->IsNull())
      item.PonerNumero("rDescuentos",
                       Currency::MulDiv(neto->AsCurrency(), visual->Discount(), Currency::FromInt(100)).ToDouble());
  }
  if (visual != nullptr) {
    // The kitchen reads the name and the comment apart: the row's name of
    // a plain product carries the comment in brackets.
    if (!visual->EsServicioORubro()) item.PonerTexto("sNombre", visual->NombreBase());
    item.PonerTexto("sConcepto", visual->Comentario());
  } else if (r.FindField("sComentario") != nullptr) {
    item.PonerTexto("sConcepto", TextoCampo(r, "sComentario"));
  }
  if (tipo == TTipoGuardado::Mesa) {
    // Filled only when NULL, so saving a line again does not reset a count that is already stored.
    if (LocalPOS.VersionDatos >= kVersionCantidadImpreso) item.PonerSiNulo("iCantidadImpreso", TValor::Entero(0));
    copiar("bEsAdicional", "bEsAdicional");
    copiar("sIDRenglonPadre", "sIDRenglonPadre");
  }
  // 6.
  const std::string ahora = Ahora();
  // A table line gets state 4 and its load time when first stored, and later edits leave both
  // alone. A general line gets them at each save, and a delivery line only where they are still
  // NULL.
  if ((tipo == TTipoGuardado::Mesa && nueva) || tipo == TTipoGuardado::General) {
    item.PonerEntero("iEstado", 4);
    item.PonerTexto("fCarga", ahora);
  } else if (tipo == TTipoGuardado::Delivery) {
    item.PonerSiNulo("iEstado", TValor::Entero(4));
    item.PonerSiNulo("fCarga", TValor::Texto(ahora));
  }
  // 7.
  w.Agregar(item, "PedidosItems", kErrorRegistro);
  // 8.
  if (visual == nullptr) return;
  // Read back from the item after the copy above, so the options are tied to the line number just
  // stored, even when the row had another one before.
  const int numero = static_cast<int>(item.Numero("idNumLinea"));
  // The line on screen takes the stored time, so an edited table line goes on showing when it was
  // first loaded rather than the time of the edit.
  if (tipo == TTipoGuardado::Mesa) visual->fCarga = ISOAFechaLocal(item.Texto("fCarga"));
  std::vector<TProductoOpcional*> quitar;
  for (auto o = visual->Opcionales.rbegin(); o != visual->Opcionales.rend(); ++o) {
    TProductoOpcional& op = **o;
    auto e = std::find_if(p.opciones.begin(), p.opciones.end(), [&](const TFilaPedido& f) {
      return f.Texto("idPedido") == idPedido && f.Numero("idNumLinea") == numero && f.Texto("idProducto") == op.idProducto;
    });
    if (op.bEliminar()) {
      // Withdrawn in the line editor: its stored row goes, and so does the
      // entry once the commit succeeded.
      if (e != p.opciones.end()) {
        TSentenciaSQL s{"DELETE FROM PedidosStock WHERE id = ?", {TParametroSQL(1, e->Valor("id"))}};
        w.tx.Agregar(std::move(s), "PedidosStock", kErrorOpcional);
        // Dropped from the rows at hand as well, so that no later line of the same commit can
        // match a row that is about to be deleted.
        p.opciones.erase(e);
      }
      // Only noted here: erasing now would upset the running loop, and the entry would be lost
      // even if the commit failed. An option that was never stored is noted too, and just leaves
      // the list.
      quitar.push_back(&op);
      continue;
    }
    if (e == p.opciones.end()) {
      TFilaPedido f = FilaNuevaPedido("PedidosStock");
      f.PonerTexto("id", NuevoId(p.opciones));
      f.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
      f.PonerTexto("idPedido", idPedido);
      p.opciones.push_back(std::move(f));
      e = std::prev(p.opciones.end());
    }
    e->PonerTexto("idProducto", op.idProducto);
    e->PonerEntero("idNumLinea", numero);
    e->PonerNumero("rCantidad", op.Cantidad());
    w.Agregar(*e, "PedidosStock", kErrorOpcional);
  }
  if (!quitar.empty()) {
    // `quitar` is captured by copy because the local vector is gone when this runs from Confirmar;
    // `visual` is a bare pointer, so the line object must live until then. Entries are matched by
    // address, which keeps two options of one product apart.
    w.despues.push_back([visual, quitar] {
      auto& lista = visual->Opcionales;
      lista.erase(std::remove_if(lista.begin(), lista.end(),
                                 [&](const std::unique_ptr<TProductoOpcional>& o) {
                                   return std::find(quitar.begin(), quitar.end(), o.get()) != quitar.end();
                                 }),
                  lista.end());
    });
  }
}

// Positions the sale lines on the row of line `linea`; false when none.
bool IrALinea(TkbmMemTable& r, int linea) { return r.Locate("idRenglon", {TValor::Real(linea)}); }

void RepintarMesasConPedidos() {
  if (EnlacesDatos.RefrescarMesasConPedidos) EnlacesDatos.RefrescarMesasConPedidos();
}

// The line save of one kind, read to commit.
void CrearPedidoItem(TVentaPedido& v, TTipoGuardado tipo, const std::string& idProducto, int linea, int mesa) {
  if (tipo == TTipoGuardado::Mesa && LocalPOS.HacerPedidosEnLAN) return;
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  TPedidoAbierto p;
  auto leidas = tipo == TTipoGuardado::Mesa       ? LeerPedidoDeMesa(mesa)
                : tipo == TTipoGuardado::Delivery ? LeerPedidoPorId(v.Venta.PedidoDeliveryActual)
                                                  : LeerPedidoPorId(v.Venta.PedidoGeneralActual);
  // Without a stored header the line is dropped without a message, so the header save must have
  // succeeded before.
  if (leidas.empty()) return;
  p.cabecera = leidas.front();
  LeerLineas(p);
  try {
    TEscritura w;
    GuardarLinea(v, p, tipo, idProducto, linea, w);
    w.Confirmar();
  } catch (const std::exception& e) {
    // The failure is shown and not raised: the caller carries on, and the repaint below still
    // takes place.
    MostrarErrorPedido(Prefijo(kPrefijoDetalle, tipo), e.what());
  }
  if (tipo != TTipoGuardado::General) RepintarMesasConPedidos();
}

// Every row of the sale into the order `p`, gathered into `w`.
void GuardarLineas(TVentaPedido& v, TPedidoAbierto& p, TTipoGuardado tipo, TEscritura& w) {
  TkbmMemTable& r = v.Venta.tblRenglones;
  // The keys are collected first because IrALinea moves the same cursor that this walk uses. Each
  // line is then located again before it is saved, since GuardarLinea copies from the current row.
  std::vector<std::pair<std::string, int>> lineas;
  for (r.First(); !r.Eof(); r.Next())
    lineas.emplace_back(TextoCampo(r, "idProducto"), r.FieldByName("idRenglon").AsInteger());
  for (const auto& [producto, linea] : lineas) {
    // A line that can no longer be found is passed over, and the others are still saved.
    if (!IrALinea(r, linea)) continue;
    GuardarLinea(v, p, tipo, producto, linea, w);
  }
}

// The header save of one kind. `w` given: gathered there (the caller
// commits); else committed here.
std::optional<TPedidoAbierto> CrearCabecera(TVentaPedido& v, TTipoGuardado tipo, int mesa, int estado,
                                            int tipoGeneral, const std::string& observacion,
                                            const std::string& idDelivery, bool facturado,
                                            const std::string& idVenta, const std::string& referencia,
                                            TEscritura* w) {
  std::vector<TFilaPedido> leidas;
  if (tipo == TTipoGuardado::Mesa) leidas = LeerPedidoDeMesa(mesa);
  // A delivery is looked up only when the sale holds its id. General orders are never looked up,
  // so each header save of that kind makes a new order.
  if (tipo == TTipoGuardado::Delivery && !v.Venta.PedidoDeliveryActual.empty())
    leidas = LeerPedidoPorId(v.Venta.PedidoDeliveryActual);
  TPedidoAbierto p;
  try {
    p.cabecera = CabeceraParaGuardar(v, tipo, mesa, estado, leidas);
    // Read now because Agregar clears the mark a few lines further down.
    const bool nueva = p.cabecera->Nueva;
    LlenarCabecera(v, *p.cabecera, tipo, mesa, tipoGeneral, observacion, idDelivery, facturado, idVenta,
                   referencia);
    TEscritura propia;
    TEscritura& e = w ? *w : propia;
    e.Agregar(*p.cabecera, "Pedidos", kErrorRegistro);
    if (!w) propia.Confirmar();
    if (nueva) {
      // The sale remembers the id so that later line saves find this order. With a caller's `w`
      // this happens before the commit, which is why PedidoCompleto restores the old id on
      // failure.
      if (tipo == TTipoGuardado::Delivery) v.Venta.PedidoDeliveryActual = p.Id();
      if (tipo == TTipoGuardado::General) v.Venta.PedidoGeneralActual = p.Id();
    }
  } catch (const std::exception& e) {
    // With a shared transaction the error must reach the caller, who would otherwise go on to
    // commit lines without their header.
    if (w) throw;
    MostrarErrorPedido(Prefijo(kPrefijoCabecera, tipo), e.what());
    return std::nullopt;
  }
  return p;
}

void RepintarMesa(int mesa) {
  if (EnlacesVenta.ActualizarMesa) EnlacesVenta.ActualizarMesa(mesa);
}

// Runs the statements of a delete in one transaction; a failure is logged
// and shown.
void Borrar(const char* rutina, std::vector<TSentenciaSQL> sentencias) {
  // Callers get no result: a failed delete is reported here and they continue.
  // BorrarRenglonesDeMesa therefore reads the table again to learn what is left.
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  TEscritura w;
  for (auto& s : sentencias) w.tx.Agregar(std::move(s), "Pedidos", "");
  try {
    w.Confirmar();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MostrarErrorPedido(kErrorBorrado, e.what());
  }
}

TParametrosSQL Valores(std::initializer_list<TValor> valores) {
  TParametrosSQL r;
  // Positions start at 1 and follow the order given: Valores({m, m, c}) binds m to 1 and 2, and c
  // to 3.
  for (const TValor& v : valores) r.emplace_back(static_cast<int>(r.size()) + 1, v);
  return r;
}

// Each use brings a `?` of its own, so the table number must appear in the values once for every
// time this text stands in the statement.
constexpr const char* kIdDeMesa = "(SELECT id FROM Pedidos WHERE iMesa = ?)";

// The table number alone is not enough: a station set up with no tables never counts one as open.
bool MesaAbierta(const TVentaEnCurso& venta) { return LocalPOS.iCantidadDeMesas > 0 && venta.MesaActual > 0; }

}  // namespace

// ---------------------------------------------------------------------------

void CrearPedidoDeMesa(TVentaPedido& v, int mesa, int estado) {
  if (LocalPOS.HacerPedidosEnLAN) return;
  {
    // The inner block ends the lock before RepintarMesa, so the screen's hook does not run while
    // this call holds it.
    TGuardaBloqueo bloqueo(BloqueoPedidos);
    CrearCabecera(v, TTipoGuardado::Mesa, mesa, estado, 0, "", "", false, "", "", nullptr);
  }
  RepintarMesa(mesa);
}

void CrearPedidoDelivery(TVentaPedido& v, const std::string& observacion, const std::string& idDelivery,
                         bool facturado, const std::string& idVenta) {
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  // The result can be ignored because CrearCabecera has already shown any error, and it puts the
  // new id into the sale only after a successful commit.
  CrearCabecera(v, TTipoGuardado::Delivery, 0, 0, 0, observacion, idDelivery, facturado, idVenta, "", nullptr);
}

void CrearPedidoGeneral(TVentaPedido& v, int tipo, const std::string& referencia) {
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  CrearCabecera(v, TTipoGuardado::General, 0, 0, tipo, "", "", false, "", referencia, nullptr);
}

void CrearPedidoItemDeMesa(TVentaPedido& v, const std::string& idProducto, int linea, int mesa) {
  CrearPedidoItem(v, TTipoGuardado::Mesa, idProducto, linea, mesa);
}

void CrearPedidoItemDelivery(TVentaPedido& v, const std::string& idProducto, int linea) {
  CrearPedidoItem(v, TTipoGuardado::Delivery, idProducto, linea, 0);
}

void CrearPedidoItemGeneral(TVentaPedido& v, const std::string& idProducto, int linea) {
  CrearPedidoItem(v, TTipoGuardado::General, idProducto, linea, 0);
}

namespace {

void LineasDesdeRenglones(TVentaPedido& v, TTipoGuardado tipo, const std::string& idPedido) {
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  auto leidas = LeerPedidoPorId(idPedido);
  // The header must already be stored; an empty or unknown id ends here without a message.
  if (leidas.empty()) return;
  TPedidoAbierto p;
  p.cabecera = leidas.front();
  LeerLineas(p);
  try {
    // All lines share one commit, so a failure in any of them leaves the stored order as it was.
    TEscritura w;
    GuardarLineas(v, p, tipo, w);
    w.Confirmar();
  } catch (const std::exception& e) {
    MostrarErrorPedido(Prefijo(kPrefijoDetalle, tipo), e.what());
  }
}

// A header and every line of the sale, one transaction.
bool PedidoCompleto(TVentaPedido& v, TTipoGuardado tipo, int tipoGeneral, const std::string& observacion,
                    const std::string& idDelivery, const std::string& referencia) {
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  // Kept because CrearCabecera replaces the sale's id before anything is committed. If the commit
  // then failed, the sale would point to an order that does not exist.
  const std::string anterior =
      tipo == TTipoGuardado::General ? v.Venta.PedidoGeneralActual : v.Venta.PedidoDeliveryActual;
  try {
    TEscritura w;
    // Given `w`, CrearCabecera either raises or returns a value, so `p` can be used without a
    // test.
    auto p = CrearCabecera(v, tipo, 0, 0, tipoGeneral, observacion, idDelivery, false, "", referencia, &w);
    // The stored lines have to be at hand before GuardarLineas runs; otherwise it would find no
    // match and insert each line a second time.
    if (tipo == TTipoGuardado::Delivery && !p->cabecera->Nueva) LeerLineas(*p);
    GuardarLineas(v, *p, tipo, w);
    w.Confirmar();
    return true;
  } catch (const std::exception& e) {
    // Nothing was stored: the screen holds no order it could not save.
    if (tipo == TTipoGuardado::General)
      v.Venta.PedidoGeneralActual = anterior;
    else
      v.Venta.PedidoDeliveryActual = anterior;
    MostrarErrorPedido(Prefijo(kPrefijoCabecera, tipo), e.what());
    return false;
  }
}

}  // namespace

void CrearPedidoItemDeliveryDesdeRenglones(TVentaPedido& v) {
  LineasDesdeRenglones(v, TTipoGuardado::Delivery, v.Venta.PedidoDeliveryActual);
}

void CrearPedidoItemGeneralDesdeRenglones(TVentaPedido& v) {
  LineasDesdeRenglones(v, TTipoGuardado::General, v.Venta.PedidoGeneralActual);
}

bool GuardarPedidoGeneral(TVentaPedido& v, int tipo, const std::string& referencia) {
  return PedidoCompleto(v, TTipoGuardado::General, tipo, "", "", referencia);
}

bool HacerPedidoDelivery(TVentaPedido& v, const std::string& observacion, const std::string& idDelivery) {
  return PedidoCompleto(v, TTipoGuardado::Delivery, 0, observacion, idDelivery, "");
}

// ---------------------------------------------------------------------------
// Deletes.

void BorrarPedidoDeMesa(int mesa, int cuenta) {
  const TValor m = TValor::Entero(mesa);
  const std::string id = kIdDeMesa;
  std::vector<TSentenciaSQL> s;
  if (cuenta == 0) {
    // The order of the three matters: both child deletes find the order id through the Pedidos
    // row, so that row goes last.
    s.push_back({"DELETE FROM PedidosStock WHERE idPedido = " + id, Valores({m})});
    s.push_back({"DELETE FROM PedidosItems WHERE idPedido = " + id, Valores({m})});
    s.push_back({"DELETE FROM Pedidos WHERE iMesa = ?", Valores({m})});
  } else {
    const TValor c = TValor::Entero(cuenta);
    // The options of the sub-account's lines go with them: left behind they
    // would attach to a later line of the same number.
    s.push_back({"DELETE FROM PedidosStock WHERE idPedido = " + id +
                     " AND idNumLinea IN (SELECT idNumLinea FROM PedidosItems WHERE idPedido = " + id +
                     " AND iCuenta = ?)",
                 Valores({m, m, c})});
    // Comes after the delete of the options, which finds its line numbers through these very rows.
    s.push_back({"DELETE FROM PedidosItems WHERE idPedido = " + id + " AND iCuenta = ?", Valores({m, c})});
    // The header goes only when no line is left in any sub-account. With lines in accounts 1 and
    // 2, charging 1 leaves the header in place, and charging 2 afterwards removes it.
    const std::string vacio = " AND NOT EXISTS (SELECT 1 FROM PedidosItems WHERE idPedido = " + id + ")";
    s.push_back({"DELETE FROM PedidosStock WHERE idPedido = " + id + vacio, Valores({m, m})});
    s.push_back({"DELETE FROM Pedidos WHERE iMesa = ?" + vacio, Valores({m, m})});
  }
  Borrar("BorrarPedidoDeMesa", std::move(s));
  // Runs after a failed delete as well, since Borrar does not raise.
  RepintarMesa(mesa);
}

void BorrarRenglonesDeMesa(int mesa, const std::vector<TRenglonCobrado>& filas) {
  const TValor m = TValor::Entero(mesa);
  const std::string id = kIdDeMesa;
  std::vector<TSentenciaSQL> s;
  // Quantities compared to four decimals, as the order keeps them.
  const std::string igual = "idPedido = " + id + " AND idNumLinea = ? AND idProducto = ? AND "
                            "CAST(round(rCantidad * 10000) AS INTEGER) = ?";
  for (const TRenglonCobrado& f : filas) {
    // The quantity becomes a whole number of ten-thousandths, so no floating-point rest can spoil
    // the comparison: 1.5 is compared as 15000, and a row meanwhile changed to 2.5 (25000) does
    // not match and stays.
    const TValor l = TValor::Entero(f.idNumLinea), p = TValor::Texto(f.idProducto),
                 q = TValor::Entero(std::llround(f.rCantidad * 10000));
    // The options go before their line, because the EXISTS test needs the line's row to be there
    // still. The values are two for the outer condition (m, l) and four for `igual` (m, l, p, q).
    s.push_back({"DELETE FROM PedidosStock WHERE idPedido = " + id +
                     " AND idNumLinea = ? AND EXISTS (SELECT 1 FROM PedidosItems WHERE " + igual + ")",
                 Valores({m, l, m, l, p, q})});
    s.push_back({"DELETE FROM PedidosItems WHERE " + igual, Valores({m, l, p, q})});
  }
  // With `filas` empty only the next two statements are sent, which remove the order just when it
  // has no lines left. RenglonEliminadoDePedido relies on this.
  const std::string vacio = " AND NOT EXISTS (SELECT 1 FROM PedidosItems WHERE idPedido = " + id + ")";
  s.push_back({"DELETE FROM PedidosStock WHERE idPedido = " + id + vacio, Valores({m, m})});
  s.push_back({"DELETE FROM Pedidos WHERE iMesa = ?" + vacio, Valores({m, m})});
  {
    // Held over both the delete and the check that follows, so nothing else that takes this lock
    // can change the rows in between.
    TGuardaBloqueo bloqueo(BloqueoPedidos);
    Borrar("BorrarRenglonesDeMesa", std::move(s));
    // What stayed of the rows taken: changed by another station meanwhile.
    std::string cambiadas;
    // Only the line number is compared here, so a row whose product or quantity no longer matched
    // is reported. If the delete itself failed, the stored lines it was meant to take are listed
    // too, for example "línea 3, 5".
    for (const TRenglonCobrado& f : filas)
      if (!LeerFilasPedido("PedidosItems", "idPedido = " + id + " AND idNumLinea = ?",
                           Valores({m, TValor::Entero(f.idNumLinea)}))
               .empty())
        cambiadas += (cambiadas.empty() ? "" : ", ") + std::to_string(f.idNumLinea);
    if (!cambiadas.empty()) {
      const std::string texto = "La mesa " + std::to_string(mesa) +
                                " conserva renglones que cambiaron mientras se cobraba (línea " + cambiadas +
                                "): revíselos antes de cobrar de nuevo.";
      LogError("BorrarRenglonesDeMesa: " + texto);
      if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Error", texto);
    }
  }
  RepintarMesa(mesa);
}

void BorrarPedido(const std::string& idPedido) {
  const TValor id = TValor::Texto(idPedido);
  Borrar("BorrarPedido", {{"DELETE FROM PedidosStock WHERE idPedido = ?", Valores({id})},
                          {"DELETE FROM PedidosItems WHERE idPedido = ?", Valores({id})},
                          {"DELETE FROM Pedidos WHERE id = ?", Valores({id})}});
}

void BorrarPedidoItemDeMesa(const std::string& idProducto, int linea, int mesa) {
  if (LocalPOS.HacerPedidosEnLAN) return;
  const TValor m = TValor::Entero(mesa), l = TValor::Entero(linea);
  const std::string id = kIdDeMesa;
  // The options are deleted by line number alone, because their idProducto is that of the add-on
  // and not of the line's product.
  Borrar("BorrarPedidoItemDeMesa",
         {{"DELETE FROM PedidosItems WHERE idPedido = " + id + " AND idProducto = ? AND idNumLinea = ?",
           Valores({m, TValor::Texto(idProducto), l})},
          {"DELETE FROM PedidosStock WHERE idPedido = " + id + " AND idNumLinea = ?", Valores({m, l})}});
}

void BorrarPedidoItemDelivery(const std::string& idPedidoDelivery, const std::string& idProducto, int linea) {
  // The same two deletes as for a table, but the order id is known and bound directly, without the
  // subselect.
  const TValor id = TValor::Texto(idPedidoDelivery), l = TValor::Entero(linea);
  Borrar("BorrarPedidoItemDelivery",
         {{"DELETE FROM PedidosItems WHERE idPedido = ? AND idProducto = ? AND idNumLinea = ?",
           Valores({id, TValor::Texto(idProducto), l})},
          {"DELETE FROM PedidosStock WHERE idPedido = ? AND idNumLinea = ?", Valores({id, l})}});
}

// ---------------------------------------------------------------------------
// Events of the sale screen.

void GuardarRenglonEnPedido(TVentaPedido& v) {
  TVentaEnCurso& venta = v.Venta;
  TkbmMemTable& r = venta.tblRenglones;
  // Without a current line there is nothing to copy, and the header is not saved either.
  if (!r.Active() || r.RecNo() == 0) return;
  const std::string producto = TextoCampo(r, "idProducto");
  const int linea = r.FieldByName("idRenglon").AsInteger();
  // An open table takes precedence: a delivery id held at the same time is not used.
  if (MesaAbierta(venta)) {
    const int mesa = venta.MesaActual;
    CrearPedidoDeMesa(v, mesa, 4);
    // The header save computes its totals from this same table, so the cursor is not relied on
    // afterwards: the line is located again by the number read above, and is not saved if it has
    // gone.
    if (IrALinea(r, linea)) CrearPedidoItemDeMesa(v, producto, linea, mesa);
  } else if (!venta.PedidoDeliveryActual.empty()) {
    CrearPedidoDelivery(v, "", "", false, "");
    if (IrALinea(r, linea)) CrearPedidoItemDelivery(v, producto, linea);
  }
}

// Has to run while the line is still the current row of the sale, since product and number are
// read from it. RenglonEliminadoDePedido is the second half, for when the row has gone.
void QuitarRenglonDePedido(TVentaPedido& v) {
  TVentaEnCurso& venta = v.Venta;
  TkbmMemTable& r = venta.tblRenglones;
  if (!r.Active() || r.RecNo() == 0) return;
  const std::string producto = TextoCampo(r, "idProducto");
  const int linea = r.FieldByName("idRenglon").AsInteger();
  if (MesaAbierta(venta))
    BorrarPedidoItemDeMesa(producto, linea, venta.MesaActual);
  else if (!venta.PedidoDeliveryActual.empty())
    BorrarPedidoItemDelivery(venta.PedidoDeliveryActual, producto, linea);
}

void RenglonEliminadoDePedido(TVentaPedido& v, bool quedanRenglones) {
  TVentaEnCurso& venta = v.Venta;
  if (MesaAbierta(venta)) {
    // Lines remain, so the header is saved again for its new totals; with none left the order
    // itself is removed, and for a table only if the database holds no other line of it.
    if (quedanRenglones)
      CrearPedidoDeMesa(v, venta.MesaActual, 4);
    else if (!LocalPOS.HacerPedidosEnLAN)
      BorrarRenglonesDeMesa(venta.MesaActual, {});
  } else if (!venta.PedidoDeliveryActual.empty()) {
    if (quedanRenglones) {
      CrearPedidoDelivery(v, "", "", false, "");
    } else {
      BorrarPedido(venta.PedidoDeliveryActual);
      // Forgotten so that the next line added is not looked up under the id of the deleted order.
      venta.PedidoDeliveryActual.clear();
    }
  }
}

void LimpiarMesa(TVentaEnCurso& venta, int mesa, bool ConservarPedido) {
  // Done before the early return, so the sale lets go of its general order even when the table's
  // stored order is kept.
  venta.PedidoGeneralActual.clear();
  if (ConservarPedido || mesa <= 0 || LocalPOS.HacerPedidosEnLAN) return;
  std::vector<TRenglonCobrado> filas;
  // The charged lines come from RenglonesVaciados and not from tblRenglones. Passing number,
  // product and quantity lets BorrarRenglonesDeMesa spare a stored line that differs from what was
  // charged.
  for (const auto& r : venta.RenglonesVaciados()) filas.push_back({r.idRenglon, r.idProducto, r.rCantidad.ToDouble()});
  BorrarRenglonesDeMesa(mesa, filas);
}
