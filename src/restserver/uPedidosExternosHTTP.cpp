/*
 * Stores orders sent in over HTTP: EndpointPosPedidos takes a whole order from a paired seller,
 * EndpointEnviarPedido adds a guest's round to a table's order or opens one. Both work under the
 * orders lock, gather their rows in a TEscrituraPedidoHTTP and write them with one Confirmar, so
 * an order refused halfway leaves nothing stored. ClaveNueva and Producto give both routes their
 * keys and catalogue data. Local exception types carry the early refusals out, and the main thread
 * is told after the lock is released.
 */
#include "restserver/uPedidosExternosHTTP.h"

#include <cmath>
#include <set>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "orders/uPedidoJSON.h"
#include "orders/uQRMesas.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uhttp.h"

namespace {

// A wrong pair, a known order or an order without id: nothing written, the
// reply as set (empty for the first two).
struct TSinRespuesta {};

// Rows of the order tables and products that are not deleted.
constexpr const char* kVigente = "(DeletedOn IS NULL OR DeletedOn = '')";

// A key of `tabla` that no stored row and no key of this request has.
std::string ClaveNueva(const std::string& tabla, std::string id, std::set<std::string>& usados) {
  // A key is replaced by a new GUID and tested again while it is empty, already used in this
  // request or already stored. usados is needed because this request's rows are not stored yet; it
  // compares in lower case, so of two lines sent as "A1" and "a1" the second gets a new key.
  for (;;) {
    if (!id.empty() && !usados.count(Minusculas(id))) {
      bool existe = false;
      PedidoDeFila(tabla, id, &existe);
      if (!existe) break;
    }
    id = NuevoGUID();
  }
  usados.insert(Minusculas(id));
  return id;
}

// The condition is put in brackets so that an OR inside it cannot bypass the deletion filter. With
// several matches the first row read is taken.
std::optional<TFilaPedido> Producto(const std::string& condicion, const TParametrosSQL& p) {
  // A deleted product is not offered any more: taken as unknown.
  auto filas = LeerFilasPedido("Productos", "(" + condicion + ") AND " + kVigente, p);
  if (filas.empty()) return std::nullopt;
  return std::move(filas.front());
}

Currency Importe(const TFilaPedido& f, const char* c) { return Currency::FromDouble(f.Numero(c)); }

// A guest's order line that cannot be taken: answered 400 with the text,
// nothing written.
struct TPedidoInvalido {
  std::string Mensaje;
};
// The limit is inclusive and holds per line: 999 units pass, 1000 are refused.
constexpr double kCantidadMaximaInvitado = 999;
// The table's order carries its sale: charged, and deleted with its lines
// once the sale is stored.
constexpr const char* kMesaCobrada = "La mesa ya fue cobrada.";

}  // namespace

// The reply is plain text, not JSON: "OK: ..." when stored, "Error: ..." for an empty id or a
// failed write, and empty for a wrong pair or an order already known. Other exceptions go on to
// the caller after the tables are refreshed.
std::string EndpointPosPedidos(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  std::string respuesta;
  bool escrito = false, tipo2 = false;
  const auto refrescar = [&hilo] {
    hilo.RefrescarMesasEnMain();
    hilo.RefrescarMesasConPedidosEnMain();
  };
  try {
    {
      ordered_json j = TextoAJson(cuerpo);
      TBloqueoPedidosHTTP bloqueo;
      if (!hilo.ValidarCodigoEmparejamiento(TextoMiembro(j.at("param_idvendedor")),
                                            TextoMiembro(j.at("param_codigo"))))
        throw TSinRespuesta{};
      j.erase("param_idvendedor");
      j.erase("param_codigo");
      ordered_json& pedido = j.at("pedido");
      const std::string id = TextoMiembro(pedido.at("id"));
      if (id.empty()) {
        // An order without key cannot be stored.
        respuesta = "Error: no se puede actualizar el registro local de pedido ";
        throw TSinRespuesta{};
      }
      // An id already stored ends here, so a sender that repeats its request adds no second order.
      if (!ObtenerValorTabla("id", "Pedidos", "id = ?", {TParametroSQL(1, TValor::Texto(id))}).empty())
        throw TSinRespuesta{};
      const std::string ahora = AhoraPedidoHTTP();
      TFilaPedido fila = FilaNuevaPedido("Pedidos");
      TReglasCopia reglas;
      reglas.Omitir = ColumnasPropiasDelPedido();
      CopiarMiembrosAFila(pedido, fila, reglas);
      // These columns are set after the copy so that they win over whatever the sender put in
      // pedido.
      fila.PonerEntero("iOrigen", 1);
      fila.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
      fila.PonerTexto("fCarga", ahora);
      fila.PonerTexto("fModificacion", ahora);
      fila.PonerTexto("idCliente", ClienteGenericoHTTP());
      // A type no int holds refuses the order: every later reader takes it
      // as an int.
      tipo2 = TruncarAInt32(fila.Numero("iTipo")) == 2;
      TEscrituraPedidoHTTP w;
      w.Guardar(fila, "");
      std::set<std::string> usados;
      TReglasCopia reglasLinea;
      reglasLinea.Omitir = {"insertedon", "updatedon", "deletedon"};
      for (auto& l : j.at("items")) {
        // The sender's line keys are dropped for new ones, and idpedido is tied to the order. Both
        // are changed in l before CopiarMiembrosAFila reads it; at throws when either member is
        // missing, which refuses the whole order.
        l.at("id") = ClaveNueva("PedidosItems", "", usados);
        l.at("idpedido") = id;
        TFilaPedido item = FilaNuevaPedido("PedidosItems");
        CopiarMiembrosAFila(l, item, reglasLinea);
        item.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
        std::optional<TFilaPedido> p = Producto(
            "sCodProducto = ?", {TParametroSQL(1, TValor::Texto(l.contains("scodproducto") ? TextoMiembro(l["scodproducto"]) : ""))});
        // An unknown code falls back to an active product of type 'U'. If there is none either,
        // the line keeps what the sender gave; otherwise product key, type, family and tax rates
        // come from the catalogue.
        if (!p) p = Producto("sTipoProducto='U' AND bActivo='T'", {});
        if (p) {
          item.PonerTexto("idProducto", p->Texto("id"));
          item.PonerTexto("sTipoProducto", p->Texto("sTipoProducto"));
          item.PonerNumero("rPorcIVA", p->Numero("rPorcIVA"));
          item.PonerNumero("rPorcDGR", p->Numero("rPorcDGR"));
          item.PonerTexto("idFamilia", p->Texto("idFamilia"));
        }
        item.PonerTexto("fCarga", ahora);
        w.Guardar(item, "No se puede Agregar PedidoItem: ");
      }
      // Covers Confirmar alone: a failed write becomes an error text, while a bad member earlier
      // on goes to the outer catch and is thrown again.
      try {
        w.Confirmar();
        respuesta = "OK: ingresado pedido " + id;
        escrito = true;
      } catch (const std::exception& e) {
        LogTiempo("pospedidos: " + MensajeParaRegistro(e));
        respuesta = "Error: no se puede actualizar el registro local de pedido " + id;
      }
    }
  } catch (const TSinRespuesta&) {
  } catch (...) {
    refrescar();
    throw;
  }
  // The new-order notice is for a stored order; the refresh after it runs for refused ones too.
  // escrito and tipo2 live outside the inner block so that the notice can wait until the lock is
  // released.
  if (escrito) {
    if (tipo2)
      hilo.AvisoNuevoPedidoPOSEnMain();
    else
      hilo.AvisoNuevoPedidoEnMain();
  }
  refrescar();
  return respuesta;
}

// An imesa of "0" stores nothing and answers an empty text. A stored round is answered with the
// request's own body, a guest's mistake with 400, a bad table token with 403, and other errors
// with 200 and an empty text while the operator is shown the message.
std::string EndpointEnviarPedido(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  std::string respuesta, error;
  {
    // Held from reading the order to confirming it: two rounds sent at once for one table would
    // otherwise start from the same last line number and the same total.
    TBloqueoPedidosHTTP bloqueo;
    try {
      ordered_json j = TextoAJson(cuerpo);
      const ordered_json& imesa = j.at("imesa");
      if (TextoMiembro(imesa) != "0") {
        const int mesa = MesaDeMiembro(imesa);
        hilo.iMesa = mesa;
        const std::string token = j.contains("token") ? TextoMiembro(j["token"]) : "";
        if (mesa <= 0 || !TokenMesaValido(LocalPOS.sDominio, LocalPOS.idDeposito, mesa, token)) {
          LogTiempo("enviarPedido: token de mesa rechazado para la mesa " + std::to_string(mesa));
          hilo.Estado = 403;
          respuesta = R"({"error": "Código de mesa inválido"})";
        } else {
          const std::string ahora = AhoraPedidoHTTP();
          auto guardados = LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
          TFilaPedido fila = guardados.empty() ? FilaNuevaPedido("Pedidos") : std::move(guardados.front());
          int siguiente = 0;
          Currency total;
          std::string id;
          if (!fila.Nueva) {
            // A round added now would reach the kitchen and be deleted with
            // the charged order, never billed.
            if (!fila.Texto("idVenta").empty()) throw TPedidoInvalido{kMesaCobrada};
            id = fila.Texto("id");
            j["id"] = id;
            const TParametrosSQL p = {TParametroSQL(1, TValor::Texto(id))};
            // Deleted lines count here, unlike in the total below, so their numbers are not used
            // again. A result below 0 becomes 0. With a highest stored number of 7, the first new
            // line gets 8.
            siguiente = std::max(0, ObtenerValorTablaInt("max(idnumlinea)", "PedidosItems", "idPedido = ?", p));
            // The order's total: its stored lines that are not deleted, then this request's.
            for (const auto& g : LeerFilasPedido("PedidosItems", std::string("idPedido = ? AND ") + kVigente, p))
              total += Importe(g, "rTotal");
          } else {
            // A free key sent by the page is kept, else ClaveNueva makes one. The set is empty
            // because the request creates a single order.
            std::set<std::string> ninguno;
            id = ClaveNueva("Pedidos", j.contains("id") ? TextoMiembro(j["id"]) : "", ninguno);
            fila.PonerTexto("id", id);
            fila.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
            fila.PonerTexto("idCliente", ClienteGenericoHTTP());
            fila.PonerTexto("fPedido", ahora);
            fila.PonerTexto("fPreparacion", ahora);
            fila.PonerTexto("fCarga", ahora);
            fila.PonerTexto("sCodVendedor", "1");
            fila.PonerTexto("sCondVenta", "CDO");
            fila.PonerTexto("sCondPago", "EFE");
            fila.PonerTexto("bAnulado", "F");
            fila.PonerEntero("iMesa", mesa);
            fila.PonerEntero("iTipo", 1);
            const std::string vendedor =
                ObtenerValorTabla("id", "Vendedores", "DeletedOn IS NULL ORDER BY sCodVendedor LIMIT 1");
            if (!vendedor.empty()) fila.PonerTexto("idVendedor", vendedor);
            fila.PonerEntero("iEstado", 0);
            fila.PonerEntero("iOrigen", 1);
          }
          // The note and the payment: the member when sent, else the
          // default ("", -1) where the column holds nothing yet.
          if (j.contains("sobservacion"))
            fila.PonerTexto("sObservacion", TextoMiembro(j["sobservacion"]));
          else
            fila.PonerSiNulo("sObservacion", TValor::Texto(""));
          // A member that is not sent leaves what an earlier round stored; one sent empty
          // overwrites it.
          for (const char* c : {"snombre", "sdocumento", "smail", "sdomicilio", "stelefono"})
            if (j.contains(c)) fila.PonerTexto(c, TextoMiembro(j[c]));
          for (const char* c : {"itipopago", "rmontopago"}) {
            const std::optional<double> n = j.contains(c) ? NumeroMiembro(j[c]) : std::nullopt;
            if (n)
              fila.PonerNumero(c, *n);
            else
              fila.PonerSiNulo(c, TValor::Real(-1));
          }

          TEscrituraPedidoHTTP w;
          // Another station may charge the order after it was read: the
          // request's first statement finds it still without its sale.
          if (!fila.Nueva && fila.Tiene("idVenta"))
            w.Sentencia("Pedidos", "UPDATE Pedidos SET id = id WHERE id = ? AND (idVenta IS NULL OR idVenta = '')",
                        {TParametroSQL(1, TValor::Texto(id))}, "", kMesaCobrada);
          std::set<std::string> usadosLineas, usadosOpciones;
          const ordered_json items = j.contains("items") ? j["items"] : ordered_json::array();
          // One refused line throws out of the loop before Confirmar, so the whole round is
          // dropped, its good lines included. Without items the loop does not run, and the note,
          // contact and payment data are still saved.
          for (size_t i = 0; i < items.size(); ++i) {
            const ordered_json& l = items[i];
            if (!l.is_object()) throw TPedidoInvalido{"Un producto del pedido no es un objeto."};
            const std::string idProducto = l.contains("idproducto") ? TextoMiembro(l["idproducto"]) : "";
            std::optional<TFilaPedido> p = Producto("id = ?", {TParametroSQL(1, TValor::Texto(idProducto))});
            if (!p) throw TPedidoInvalido{"El producto " + idProducto + " no está en la carta."};
            // A guest only adds whole units: a quantity that is not positive,
            // beyond what one table orders, or a fraction (0.00001 of a dish
            // is a dish at 0.00, 0.5 one at half its price) would lower or
            // inflate the bill.
            const std::optional<double> cantidad = l.contains("rcantidad") ? NumeroMiembro(l["rcantidad"]) : std::nullopt;
            // The negated form also refuses NaN, for which >= is false. 1 and 999 pass; 0, -2,
            // 0.5, 1.5 and 1000 do not.
            if (!cantidad || !(*cantidad >= 1) || *cantidad > kCantidadMaximaInvitado ||
                std::trunc(*cantidad) != *cantidad)
              throw TPedidoInvalido{"Cantidad inválida de " + p->Texto("sNombre") +
                                    ": debe ser un número entero de unidades mayor que 0 y hasta " +
                                    std::to_string(static_cast<int>(kCantidadMaximaInvitado)) + "."};
            const int numero = siguiente + static_cast<int>(i) + 1;
            TFilaPedido item = FilaNuevaPedido("PedidosItems");
            // A line without id makes at throw, which ends in the general catch and not as a
            // guest's mistake.
            item.PonerTexto("id", ClaveNueva("PedidosItems", TextoMiembro(l.at("id")), usadosLineas));
            item.PonerTexto("idPedido", id);
            item.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
            item.PonerNumero("idNumLinea", numero);
            // The line names the product by its key; name, code and price
            // are the product's own, whatever the page sent.
            item.PonerTexto("idProducto", p->Texto("id"));
            for (const char* c : {"sCodProducto", "sTipoProducto", "sNombre", "idFamilia"}) item.PonerTexto(c, p->Texto(c));
            const Currency q = Currency::FromDouble(*cantidad), precio = Importe(*p, "rPrecioU");
            const double iva = p->Numero("rPorcIVA"), dgr = p->Numero("rPorcDGR");
            const Currency neto = CalcularNetoRenglon(q, precio, Currency(), iva, dgr);
            Currency impuestos, base;
            CalcularImpuestosRenglon(q, neto, Currency(), Currency(), Currency(), iva, dgr, impuestos, base);
            // The guest owes quantity times catalogue price: 3 units at 250.00 give 750.00. Net
            // and taxes are stored beside it and not added on top.
            const Currency renglon = q * precio;
            item.PonerNumero("rCantidad", *cantidad);
            item.PonerNumero("rPrecioU", precio.ToDouble());
            item.PonerNumero("rPorcIVA", iva);
            item.PonerNumero("rPorcDGR", dgr);
            item.PonerNumero("rCostoU", p->Numero("rCostoU"));
            item.PonerNumero("rNeto", neto.ToDouble());
            item.PonerNumero("rDescuentos", 0);
            item.PonerNumero("rImpuestos", impuestos.ToDouble());
            item.PonerNumero("rTotal", renglon.ToDouble());
            item.PonerTexto("sConcepto", "");
            item.PonerEntero("iEstado", 4);
            item.PonerTexto("fCarga", ahora);
            total += renglon;
            w.Guardar(item, "");
            // Options become stock rows tied to the line by idPedido and idNumLinea, and they add
            // nothing to the total. Their quantity comes from Productosextendido, with 1 where no
            // value is found.
            for (const std::string& opcional : LeerSopcionales(l)) {
              TFilaPedido o = FilaNuevaPedido("Pedidosstock");
              o.PonerTexto("id", ClaveNueva("Pedidosstock", "", usadosOpciones));
              o.PonerTexto("idPedido", id);
              o.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
              o.PonerNumero("idNumLinea", numero);
              o.PonerTexto("idProducto", opcional);
              const double c = ObtenerValorTablaReal("rCantidad", "Productosextendido", "id = ?",
                                                     {TParametroSQL(1, TValor::Texto(opcional))});
              o.PonerNumero("rCantidad", c == kSinValorReal ? 1 : c);
              w.Guardar(o, "");
            }
          }
          // The order's row is saved after the loop, when total is complete: stored lines of
          // 1200.00 and a round of 750.00 give an rTotBruto of 1950.00. The other three sums are
          // set to 0 on each round.
          fila.PonerNumero("rTotNeto", 0);
          fila.PonerNumero("rTotDescuento", 0);
          fila.PonerNumero("rTotImpuestos", 0);
          fila.PonerNumero("rTotBruto", total.ToDouble());
          w.Guardar(fila, "");
          try {
            w.Confirmar();
          } catch (const std::exception& e) {
            // The guarded update above matches no row once the order has its sale, and Confirmar
            // then fails with kMesaCobrada. Comparing the text turns that failure into the guest's
            // 400; another failure goes on to the general catch.
            if (std::string(e.what()) == kMesaCobrada) throw TPedidoInvalido{kMesaCobrada};
            throw;
          }
          respuesta = cuerpo;
        }
      }
    } catch (const TPedidoInvalido& e) {
      // The guest's own mistake: told to the page, not to the operator.
      LogTiempo("enviarPedido: " + e.Mensaje);
      hilo.Estado = 400;
      respuesta = ObjetoError(e.Mensaje);
    } catch (const std::exception& e) {
      error = MensajeParaRegistro(e);
      LogTiempo("enviarPedido: " + error);
      respuesta.clear();
      hilo.Estado = 200;
    }
  }
  // Shown after the block above has ended, so the orders lock is not held while the main thread
  // deals with the message. Without a MostrarError handler the error stays in the log.
  if (!error.empty())
    SincronizarEnPrincipal([error] {
      if (EnlacesServidor.MostrarError) EnlacesServidor.MostrarError("Error", "Error procesando orden: \n" + error);
    });
  // These calls run for refused rounds and table 0 as well.
  hilo.RefrescarMesasEnMain();
  hilo.RefrescarMesasConPedidosEnMain();
  hilo.NotificarCambioPedidosEnMain();
  hilo.ActualizarMesaEnMain();
  hilo.AvisarPantallaClienteEnMain();
  return respuesta;
}
