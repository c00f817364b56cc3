/*
 * Turns the sale on screen into a station order, posts it as JSON to the LAN order server and
 * reduces what went wrong to one text. PedidoEstacionDeVenta only fills a plain struct from the
 * settings, the lists and the sale lines; EnviarPedidoEstacion and LiberarMesaEnServidorLAN write
 * their JSON and post it through Publicar, each with a client of its own. The reply to an order is
 * judged by FalloDeRespuesta, where an empty text means success; the reply to a release is not
 * looked at.
 */
#include "orders/uPedidosLAN.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uRegistrosLocales.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"

namespace {

// One POST of a JSON text to the server; the client keeps the answer.
void Publicar(TClienteHttp& c, const std::string& ruta, const std::string& cuerpo) {
  c.TiempoConexion = kTiempoConexionPedidosLAN;
  c.TiempoLecturaEscritura = kTiempoTotalPedidosLAN;
  // Replies larger than any table's order are not kept.
  c.TamanoMaximoCuerpo = 16 * 1024 * 1024;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.Post(DireccionServidorPedidosLAN(ruta), cuerpo);
}

// The failure text of a reply, "" when it is a success.
std::string FalloDeRespuesta(int32_t estado, const std::string& cuerpo) {
  // The known refusals are looked for in the raw text before the status and the JSON are
  // considered, so they are recognised under any status and even in a body that does not parse.
  switch (ErrorRespuestaPedido(cuerpo)) {
    case TErrorRespuestaPedido::RegistroLocal: return "No se puede actualizar el registro local.";
    case TErrorRespuestaPedido::CantidadMenor:
      return "Cantidad menor de un producto que en el pedido original. Cambie al mostrador y vuelva a cargar la mesa.";
    case TErrorRespuestaPedido::FaltanItems:
      return "Faltante de items del pedido original. Cambie al mostrador y vuelva a cargar la mesa.";
    case TErrorRespuestaPedido::Ninguno: break;
  }
  if (estado == 401) return "El servidor no aceptó el emparejamiento de esta estación.";
  const std::optional<ordered_json> j = IntentarTextoAJson(cuerpo);
  if (j && j->is_object() && j->contains("error")) {
    const ordered_json& e = (*j)["error"];
    // Null, false and the text "false" all mean "no error": {"error":false} with status 200
    // passes, while {"error":1} without a message fails with the text "1".
    const bool sinError = e.is_null() || (e.is_boolean() && !e.get<bool>()) || (e.is_string() && e == "false");
    if (!sinError) {
      if (j->contains("message") && (*j)["message"].is_string()) return (*j)["message"].get<std::string>();
      return e.is_string() ? e.get<std::string>() : TextoMiembro(e);
    }
  }
  // Tested after the "error" member, so that the server's own explanation wins over the bare
  // status number.
  if (estado != 200) return "El servidor respondió " + std::to_string(estado) + ".";
  if (cuerpo.find_first_not_of(" \t\r\n") == std::string::npos) return "El servidor no respondió.";
  return {};
}

}  // namespace

std::string DireccionServidorPedidosLAN(const std::string& ruta) {
  std::string servidor;
  {
    // Written by the presence broadcast's thread.
    TGuardaBloqueo l(BloqueoConfiguracion);
    // Copied under the lock, so the text is not read while the other thread replaces it; the
    // address is put together from the copy after the lock is released.
    servidor = LocalPOS.IPKestrova;
  }
  return "http://" + servidor + ":" + std::to_string(LocalPOS.PuertoServidorHTTP) + "/" + ruta;
}

TPedidoEstacion PedidoEstacionDeVenta(TVentaPedido& v, int mesa, int estado) {
  TPedidoEstacion p;
  p.param_codigo = LocalPOS.CodigoEmparejamientoLAN;
  p.param_idvendedor = LocalPOS.VendedorEmparejamientoLAN;
  p.id = NuevoGUID();
  p.idempresa = LocalPOS.idEmpresa;
  if (ConFilas(v.Clientes)) p.idcliente = TextoCampo(*v.Clientes, "id");
  if (ConFilas(v.Vendedores)) p.idvendedor = TextoCampo(*v.Vendedores, "id");
  p.imesa = mesa;
  p.ahora = FechaAISO(Now());
  TkbmMemTable& r = v.Venta.tblRenglones;
  TTotalesVenta t;
  t.CalcularTotales(r, v.Venta.TipoVentaActual, v.CondicionIVACliente);
  p.rtotneto = t.TotalNeto;
  p.rtotdescuento = t.TotalDescuentos;
  p.rtotimpuestos = t.TotalImpuestos;
  p.rtotbruto = t.TotalVenta;
  p.iestado = estado;
  p.soperadormodificacion = LocalPOS.lastuser;
  if (!v.Venta.LeyendaImpresion.empty()) {
    if (v.Venta.CantidadLeyendaImpresion.empty()) v.Venta.CantidadLeyendaImpresion = "1";
    p.cantidadLeyenda = v.Venta.CantidadLeyendaImpresion;
    p.leyenda = v.Venta.LeyendaImpresion;
  }
  // A sale without lines still gives an order with its header and totals, and with `items` empty.
  if (!r.Active() || r.IsEmpty()) return p;
  const auto texto = [&r](const char* c) { return TextoCampo(r, c); };
  const auto importe = [&r](const char* c) {
    const TField* f = r.FindField(c);
    // A missing column and a NULL both read as zero, so a sale table without one of the optional
    // columns does not stop the order.
    return f == nullptr || f->IsNull() ? Currency() : f->AsCurrency();
  };
  const auto numero = [&r](const char* c) {
    const TField* f = r.FindField(c);
    return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
  };
  // This walk moves the cursor of the sale's own table and leaves it at the end; a caller that
  // needs a current line must locate it again.
  for (r.First(); !r.Eof(); r.Next()) {
    TLineaPedidoEstacion l;
    l.id = mesa != 0 ? texto("__idObject") : std::string();
    if (l.id.empty()) l.id = NuevoGUID();
    l.idnumlinea = static_cast<int>(numero("idRenglon"));
    l.idproducto = texto("idProducto");
    l.scodproducto = texto("sCodProducto");
    l.stipoproducto = texto("sTipoProducto");
    l.snombre = texto("sNombre");
    l.rcantidad = numero("rCantidad");
    l.rpreciou = importe("rPrecioU");
    l.rneto = importe("rNeto");
    l.rdescuentos = importe("rDescuentos");
    l.rimpuestos = importe("rImpuestos");
    l.rporciva = numero("rPorcIVA");
    l.rporcdgr = numero("rPorcDGR");
    l.rtotal = importe("rTotal");
    l.rcostou = importe("rCostoU");
    p.items.push_back(std::move(l));
  }
  return p;
}

void EnviarPedidoEstacion(const TPedidoEstacion& pedido) {
  std::string fallo;
  try {
    TClienteHttp c;
    Publicar(c, "pedidosmesas", TextoPedidoEstacion(pedido));
    // Transport exceptions and refused replies meet in `fallo`, so both leave through the one
    // throw below with the same prefix.
    fallo = FalloDeRespuesta(c.Estado(), c.Cuerpo());
  } catch (const std::exception& e) {
    fallo = e.what();
  }
  if (!fallo.empty()) throw Exception("Error al enviar el Pedido: " + fallo);
}

std::string LiberarMesaEnServidorLAN(int mesa) {
  try {
    TClienteHttp c;
    // Neither status nor body is read afterwards: an empty result says that the call raised
    // nothing, not that the server released the table.
    Publicar(c, "limpiarmesa",
             TextoLiberacionMesa(LocalPOS.CodigoEmparejamientoLAN, LocalPOS.VendedorEmparejamientoLAN, mesa));
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}
