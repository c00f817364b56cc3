#include "restserver/uCobrarMesaHTTP.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "orders/uPedidoJSON.h"
#include "orders/uPedidosVenta.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uMensajesHTTP.h"
#include "restserver/uPagosHTTP.h"
#include "restserver/uVentaEnMain.h"
#include "restserver/uVentaHTTP.h"
#include "restserver/uhttp.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"

namespace {

// An order keeps a line's discount as its share of the net to four
// decimals (so the rate reads back exactly); a sale row holds it in cents.
Currency DescuentoEnCentavos(const TFilaPedido& item) {
  return RedondearMoneda(Currency::FromDouble(item.Numero("rDescuentos")), 2);
}

// The customer as the checkout reads it, one row.
void TablaCliente(TkbmMemTable& t, const TFilaPedido& c) {
  static const char* const kColumnas[] = {"id", "sRazonSocial", "sCondicionIVA", "sCUIT", "sDocumento", "bFidelizar"};
  for (const char* n : kColumnas) t.AddFieldDef(n, TFieldType::ftString, 200);
  t.CreateTable();
  std::vector<TValor> fila;
  for (const char* n : kColumnas) fila.push_back(TValor::Texto(c.Tiene(n) ? c.Texto(n) : std::string()));
  t.AppendRecord(fila);
}

// One order line as a sale line (line number `linea`), as loading the
// order into the counter's sale makes it: the stored amounts, the discount
// in cents, the comment.
void LineaDePedido(TkbmMemTable& r, const TFilaPedido& i, int linea) {
  r.Append();
  r.FieldByName("idRenglon").SetAsInteger(linea);
  for (const char* c : {"idProducto", "sCodProducto", "sTipoProducto", "sNombre"})
    if (TField* f = r.FindField(c); f && i.Tiene(c)) f->SetAsString(i.Texto(c));
  for (const char* c : {"rCantidad", "rPrecioU", "rNeto", "rImpuestos", "rPorcIVA", "rPorcDGR", "rTotal", "rCostoU"})
    if (TField* f = r.FindField(c); f && i.Tiene(c)) f->SetAsFloat(i.Numero(c));
  r.FieldByName("rDescuentos").SetAsCurrency(DescuentoEnCentavos(i));
  r.FieldByName("rPromociones").SetAsFloat(0);
  if (TField* f = r.FindField("sComentario"); f && i.Tiene("sConcepto") && !i.Texto("sConcepto").empty())
    f->SetAsString(i.Texto("sConcepto"));
  r.Post();
}

// The options an order's PedidosStock rows name that are options ("O") of
// an existing product, read at once: ProductosExtendido id → the product
// the option moves.
std::map<std::string, std::string> ProductosDeOpciones(const std::string& idPedido) {
  std::map<std::string, std::string> r;
  for (const TFilaPedido& e :
       LeerFilasPedido("ProductosExtendido",
                       "upper(sTipoExtendido) = 'O' AND idProducto IN (SELECT id FROM Productos) AND "
                       "id IN (SELECT idProducto FROM PedidosStock WHERE idPedido = ?)",
                       {TParametroSQL(1, TValor::Texto(idPedido))}))
    r.emplace(e.Texto("id"), e.Texto("idProductoExtendido"));
  return r;
}

// An order row's line number, by which its options are matched to its line.
// The rows come from the tablets and the sync: a number no integer holds
// refuses the charge rather than matching lines it is not.
int64_t NumeroDeLinea(const TFilaPedido& f) {
  const double n = f.Numero("idNumLinea");
  try {
    return RedondearAInt64(n);
  } catch (const EConvertError&) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.15g", n);
    throw Exception(std::string("Número de línea inválido en el pedido: ") + texto);
  }
}

// The option rows of an order item as the checkout moves them: each option
// chosen for the item (a PedidosStock row of its line number whose option
// is in `productos`, each option once) moves the option's product by the
// item's quantity times the option's, as charging the table at the counter
// moves it.
std::vector<TCobrarVenta::TOpcionDada> OpcionesDeItem(const TFilaPedido& item,
                                                      const std::vector<TFilaPedido>& opciones,
                                                      const std::map<std::string, std::string>& productos) {
  std::vector<TCobrarVenta::TOpcionDada> r;
  std::vector<std::string> vistas;
  const int64_t linea = NumeroDeLinea(item);
  const Currency cantidad = Currency::FromDouble(item.Numero("rCantidad"));
  for (const TFilaPedido& o : opciones) {
    if (NumeroDeLinea(o) != linea) continue;
    const std::string id = o.Texto("idProducto");
    const auto producto = productos.find(id);
    if (producto == productos.end() || std::find(vistas.begin(), vistas.end(), id) != vistas.end()) continue;
    vistas.push_back(id);
    TCobrarVenta::TOpcionDada d;
    d.IdProducto = producto->second;
    d.Cantidad = cantidad * Currency::FromDouble(o.Numero("rCantidad"));
    r.push_back(std::move(d));
  }
  return r;
}

// A refusal whose reply is already made.
struct TRechazoCobro {
  std::string Respuesta;
};

struct TPagoDetalle {
  std::string Metodo = "efectivo";
  Currency Monto;
  std::string Referencia, TarjetaNombre;
  std::string Estado = "PENDIENTE";
};

std::string TextoOpcional(const ordered_json& j, const char* nombre, const std::string& defecto = "") {
  if (!j.contains(nombre) || j[nombre].is_null()) return defecto;
  return TextoMiembro(j[nombre]);
}

Currency MontoOpcional(const ordered_json& j, const char* nombre) {
  if (!j.contains(nombre) || j[nombre].is_null()) return Currency();
  const auto n = NumeroMiembro(j[nombre]);
  if (!n) throw Exception(std::string("Importe inválido en ") + nombre);
  return Currency::FromDouble(*n);
}

// The payment as the checkout's payment line of its kind: the amount in
// cents, the card's name (or "TARJETA", or the unknown word in capitals)
// and the payment's reference.
std::unique_ptr<TTarjetas> LineaDePago(const TPagoDetalle& p) {
  auto t = std::make_unique<TTarjetas>();
  static const char* const kTipos[] = {"efectivo", "tarjeta", "mercadopago", "transferencia", "cheque"};
  t->Tipo = kTipos[static_cast<int>(TipoDePagoHTTP(p.Metodo))];
  t->Nombre = CondicionPagoMovimiento(p.Metodo, p.TarjetaNombre);
  t->Referencia = p.Referencia;
  t->Total = t->TotalConCoeficiente = RedondearCentavos(p.Monto);
  return t;
}

int MesaOpcional(const ordered_json& j) {
  if (!j.contains("mesa") || j["mesa"].is_null()) return 0;
  return MesaDeMiembro(j["mesa"]);
}

// The order of the table that the checkout charges, with its lines.
struct TPedidoMesa {
  std::unique_ptr<TFilaPedido> Cabecera;
  std::vector<TFilaPedido> Items;
  Currency Total;
};

// The first stored order of the table (rowid order) and its lines; refuses
// a table with none or with one already charged.
TPedidoMesa PedidoDeLaMesa(int mesa) {
  TPedidoMesa p;
  auto cabeceras = LeerFilasPedido("Pedidos", "iMesa = ? ORDER BY rowid", {TParametroSQL(1, TValor::Entero(mesa))});
  if (cabeceras.empty())
    throw TRechazoCobro{RespuestaMensajeError("No se encontró pedido activo para la mesa " + std::to_string(mesa))};
  p.Cabecera = std::make_unique<TFilaPedido>(std::move(cabeceras.front()));
  const TFilaPedido& c = *p.Cabecera;
  // A charged order carries its sale. State 0 alone is also an order the
  // guests' or the waiter's page sent and nobody touched yet: that one is
  // charged.
  if (!c.Texto("idVenta").empty())
    throw TRechazoCobro{RespuestaMensajeError("El pedido de la mesa " + std::to_string(mesa) + " ya fue cobrado")};
  p.Items = LeerFilasPedido("PedidosItems", "idPedido = ? ORDER BY idNumLinea, rowid",
                            {TParametroSQL(1, TValor::Texto(c.Texto("id")))});
  for (const TFilaPedido& i : p.Items) p.Total = p.Total + Currency::FromDouble(i.Numero("rTotal"));
  return p;
}

// The request's total against the stored order's.
void VerificarTotal(int mesa, Currency total, Currency guardado) {
  Currency d = total - guardado;
  if (d < Currency()) d = -d;
  if (d > Currency::FromDouble(0.01))
    throw TRechazoCobro{RespuestaMensajeError("El total (" + DosDecimales(total) + ") no coincide con el pedido de la mesa " +
                                             std::to_string(mesa) + " (" + DosDecimales(guardado) + ").")};
}

void VerificarMesa(int mesa) {
  if (mesa < 1) throw TRechazoCobro{RespuestaMensajeError("Número de mesa inválido: " + std::to_string(mesa))};
}

std::string CajaParaMesa(int mesa) {
  const std::string caja = CajaAbiertaHTTP();
  if (caja.empty())
    throw TRechazoCobro{RespuestaMensajeError("No hay caja abierta para cobrar la mesa " + std::to_string(mesa) + ".")};
  return caja;
}

// The stored order's total for the single-payment modes, checked as the
// multi-payment checkout checks it.
Currency TotalVerificado(int mesa, Currency total) {
  TBloqueoPedidosHTTP bloqueo;
  const TPedidoMesa p = PedidoDeLaMesa(mesa);
  VerificarTotal(mesa, total, p.Total);
  return p.Total;
}

}  // namespace

std::string EndpointCobrarMesa(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  std::string respuesta = R"({"error": true, "mensaje": "Error desconocido"})";
  try {
    const ordered_json j = TextoAJson(cuerpo);
    const int mesa = MesaOpcional(j);
    const Currency total = MontoOpcional(j, "total");
    LogTiempo("EndpointCobrarMesa - Mesa: " + std::to_string(mesa) + ", Total: " + DosDecimales(total));
    if (j.contains("pagos_detalle") && j["pagos_detalle"].is_array() && !j["pagos_detalle"].empty())
      return EndpointCobrarMesaMultiplesPagos(hilo, cuerpo);
    const std::string metodo = TextoOpcional(j, "metodo_pago");
    const bool tarjeta = metodo == "clover" || metodo == "sitef" || metodo == "tarjeta";
    const bool qr = metodo == "mercadopago" || metodo == "mp_qr" || metodo == "qr";
    if (metodo != "efectivo" && !tarjeta && !qr)
      return RespuestaMensajeError("Método de pago no válido: " + metodo);
    VerificarMesa(mesa);
    const Currency guardado = TotalVerificado(mesa, total);
    if (tarjeta && TextoOpcional(j, "referencia").empty())
      return R"({"error": false, "estado": "pendiente", "mensaje": "Esperando pago con tarjeta"})";
    if (qr) return CrearOrdenQRMesa(hilo, mesa, guardado);
    return GrabarEntregaDeMesa(hilo, cuerpo, mesa, [&] {
      const TPedidoMesa p = PedidoDeLaMesa(mesa);
      VerificarTotal(mesa, total, p.Total);
      TPedidoEntregado e;
      e.IdPedido = p.Cabecera->Texto("id");
      e.Total = p.Total;
      e.Huella = HuellaLineasPedido(p.Items, false);
      e.Caja = CajaParaMesa(mesa);
      return e;
    });
  } catch (const TRechazoCobro& r) {
    return r.Respuesta;
  } catch (const std::exception& e) {
    LogTiempo("Error en EndpointCobrarMesa: " + MensajeParaRegistro(e));
    respuesta = RespuestaMensajeError("Error interno: " + MensajeParaCliente(e));
  }
  return respuesta;
}

std::string EndpointCobrarMesaMultiplesPagos(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  ordered_json j = TextoAJson(cuerpo);
  if (!j.contains("param_idvendedor") || !j.contains("param_codigo") ||
      !hilo.ValidarCodigoEmparejamiento(TextoMiembro(j["param_idvendedor"]), TextoMiembro(j["param_codigo"])))
    return R"({"error": true, "mensaje": "No autorizado"})";
  j.erase("param_idvendedor");
  j.erase("param_codigo");

  const int mesa = MesaOpcional(j);
  const Currency total = MontoOpcional(j, "total");
  const ordered_json& lista = j["pagos_detalle"];
  LogTiempo("EndpointCobrarMesaMultiplesPagos - Mesa: " + std::to_string(mesa) + ", Total: " + DosDecimales(total) +
            ", Pagos: " + std::to_string(lista.is_array() ? lista.size() : 0));
  if (!lista.is_array() || lista.empty()) return R"({"error": true, "mensaje": "pagos_detalle no puede estar vacío"})";

  std::vector<TPagoDetalle> pagos;
  Currency suma, porTipo[5];
  try {
    for (const auto& e : lista) {
      if (!e.is_object()) throw Exception("Un pago de pagos_detalle no es un objeto");
      TPagoDetalle p;
      p.Metodo = TextoOpcional(e, "metodo", "efectivo");
      p.Monto = MontoOpcional(e, "monto");
      p.Referencia = TextoOpcional(e, "referencia");
      p.TarjetaNombre = TextoOpcional(e, "tarjeta_nombre");
      bool reconocido = true;
      const TTipoPagoHTTP tipo = TipoDePagoHTTP(p.Metodo, &reconocido);
      if (!reconocido) LogTiempo("Método de pago no reconocido: " + p.Metodo + " - tratando como tarjeta");
      suma = suma + p.Monto;
      porTipo[static_cast<int>(tipo)] = porTipo[static_cast<int>(tipo)] + p.Monto;
      pagos.push_back(std::move(p));
    }
  } catch (const std::exception& e) {
    return RespuestaMensajeError("Error interno: " + MensajeParaCliente(e));
  }
  Currency diferencia = suma - total;
  if (diferencia < Currency()) diferencia = -diferencia;
  if (diferencia > Currency::FromDouble(0.01))
    return RespuestaMensajeError("La suma de pagos (" + DosDecimales(suma) + ") no coincide con el total (" +
                                 DosDecimales(total) + ")");

  std::string idVenta, tipoDoc;
  int64_t numero = 0;
  try {
    VerificarMesa(mesa);
    AsegurarIndiceNumerosVenta();
    TBloqueoPedidosHTTP bloqueo;
    const TPedidoMesa pedido = PedidoDeLaMesa(mesa);
    VerificarTotal(mesa, total, pedido.Total);
    const std::string caja = CajaParaMesa(mesa);
    const TFilaPedido& cab = *pedido.Cabecera;
    const std::string idPedido = cab.Texto("id");
    LogTiempo("Procesando " + std::to_string(pagos.size()) + " pago(s) para mesa " + std::to_string(mesa));
    try {
      const std::string idCliente = cab.Texto("idCliente");
      const auto clientes = LeerFilasPedido("Clientes", "id = ?", {TParametroSQL(1, TValor::Texto(idCliente))});
      if (clientes.empty()) throw TRechazoCobro{RespuestaMensajeError("Cliente no encontrado: " + idCliente)};
      const TFilaPedido& cliente = clientes.front();

      // The order's sale as the counter's checkout holds one: the
      // customer, the seller, the lines and the payments, written by the
      // checkout's one sale writer.
      TkbmMemTable tablaCliente, vendedores, renglones;
      TablaCliente(tablaCliente, cliente);
      vendedores.AddFieldDef("sCodVendedor", TFieldType::ftString, 10);
      vendedores.CreateTable();
      vendedores.AppendRecord({TValor::Texto(cab.Texto("sCodVendedor"))});
      DefinirRenglonesEnMemoria(renglones);
      Currency neto, descuentos, impuestos;
      LogTiempo("Cargando items del pedido a Renglones...");
      // The order's options move their stock with the sale; the counter's
      // sale lines are never read from this thread.
      // (Without the table of options, as the counter, none.)
      const auto opciones =
          ExisteTabla("ProductosExtendido")
              ? LeerFilasPedido("PedidosStock", "idPedido = ?", {TParametroSQL(1, TValor::Texto(idPedido))})
              : std::vector<TFilaPedido>();
      const auto productosDeOpciones =
          opciones.empty() ? std::map<std::string, std::string>() : ProductosDeOpciones(idPedido);
      std::map<int32_t, TCobrarVenta::TLineaDada> lineasDadas;
      int linea = 0;
      for (const TFilaPedido& i : pedido.Items) {
        LineaDePedido(renglones, i, ++linea);
        if (!productosDeOpciones.empty())
          lineasDadas[linea].Opciones = OpcionesDeItem(i, opciones, productosDeOpciones);
        neto = neto + Currency::FromDouble(i.Numero("rNeto"));
        descuentos = descuentos + DescuentoEnCentavos(i);
        impuestos = impuestos + Currency::FromDouble(i.Numero("rImpuestos"));
      }
      LogTiempo("Renglones cargados: " + std::to_string(pedido.Items.size()));
      TListaTarjetas lineasPago;
      Currency efectivo;
      for (const TPagoDetalle& p : pagos) {
        if (TipoDePagoHTTP(p.Metodo) == TTipoPagoHTTP::Efectivo) efectivo = efectivo + RedondearCentavos(p.Monto);
        lineasPago.push_back(LineaDePago(p));
      }

      TCobrarVenta cobro;
      cobro.dsClientes = &tablaCliente;
      cobro.dsVendedores = &vendedores;
      cobro.dsRenglones = &renglones;
      cobro.SinPreguntas = true;
      cobro.TipoVenta = TTipoVenta::tvVenta;
      cobro.DeterminarTipoComprobante();
      tipoDoc = cobro.TipoComprobante;
      LogTiempo("Tipo de documento determinado: " + tipoDoc + ", AplicStock: " + std::to_string(cobro.iAplicStock));
      idVenta = NuevoGUID();
      cobro.IdVenta = idVenta;
      cobro.PuntoVenta = std::to_string(LocalPOS.IdPVActual);
      cobro.CondicionVenta = "CDO";
      cobro.CondicionPago = CodigoPagoResumen(porTipo);
      cobro.Mesa = mesa;
      cobro.Total = pedido.Total;
      cobro.Neto = neto;
      cobro.Descuentos = descuentos;
      cobro.Impuestos = impuestos;
      cobro.CobroEfectivo = efectivo;
      cobro.Pagos = &lineasPago;
      cobro.LineasDadas = &lineasDadas;
      cobro.IdCaja = caja;
      cobro.NumerarEnTransaccion = true;
      cobro.ConControladorFiscal = false;
      cobro.AntesDeSentencia = AntesDeEscribirPedido;

      const std::vector<std::string> cobradas = LineasDePedido(idPedido);
      const TParametroSQL idDelPedido(1, TValor::Texto(idPedido));
      cobro.EscribirVenta(
          true, true,
          [&](TTransaccionComprobante& t) {
            // The order is charged once: its mark is the transaction's
            // first write, and it must still find the order uncharged.
            t.Agregar({"UPDATE Pedidos SET idVenta = ?, iEstado = 0 WHERE id = ? AND (idVenta IS NULL OR idVenta = '')",
                       {TParametroSQL(1, TValor::Texto(idVenta)), TParametroSQL(2, TValor::Texto(idPedido))}},
                      "Pedidos", "Error actualizando pedido: ",
                      "El pedido de la mesa " + std::to_string(mesa) + " ya fue cobrado");
            // The lines the sale charges are the order's lines still: one
            // another station added or changed meanwhile is not deleted
            // uncharged.
            t.Agregar({"UPDATE Pedidos SET id = id WHERE id = ? AND (" + SqlHuellaLineas(false) + ") = ?",
                       {TParametroSQL(1, TValor::Texto(idPedido)), TParametroSQL(2, TValor::Texto(idPedido)),
                        TParametroSQL(3, TValor::Texto(HuellaLineasPedido(pedido.Items, false)))}},
                      "Pedidos", "Error actualizando pedido: ", CambioDuranteElCobro(mesa));
          },
          [&](TTransaccionComprobante& t) {
            for (const char* tabla : {"PedidosItems", "PedidosStock"})
              t.Agregar({std::string("DELETE FROM ") + tabla + " WHERE idPedido = ?", {idDelPedido}}, tabla,
                        "Error borrando el pedido: ");
            t.Agregar({"DELETE FROM Pedidos WHERE id = ?", {idDelPedido}}, "Pedidos", "Error borrando el pedido: ");
          });
      for (TPagoDetalle& p : pagos) p.Estado = "APROBADO";
      LogTiempo("Venta guardada OK con tipo: " + tipoDoc);
      RecordarLineasCobradas(cobradas);
      numero = NumeroDeVenta(idVenta);
      LogTiempo("Numero de documento: " + std::to_string(numero));
    } catch (const TRechazoCobro&) {
      throw;
    } catch (const std::exception& e) {
      LogTiempo("Error en proceso de cobro: " + MensajeParaRegistro(e));
      ordered_json r;
      r["error"] = true;
      r["mensaje"] = "Error en cobro: " + MensajeParaCliente(e);
      r["detalle"] = "mesa=" + std::to_string(mesa) + ", pagos=" + std::to_string(pagos.size());
      return JsonATexto(r);
    }
  } catch (const TRechazoCobro& r) {
    return r.Respuesta;
  } catch (const std::exception& e) {
    LogTiempo("Error cargando tablas: " + MensajeParaRegistro(e));
    return RespuestaMensajeError("Error cargando tablas: " + MensajeParaCliente(e));
  }

  ordered_json r;
  r["ok"] = true;
  ordered_json& v = r["venta"];
  v["id"] = idVenta;
  v["mesa"] = mesa;
  v["total"] = total.ToDouble();
  v["estado"] = "COBRADA";
  v["metodo_pago"] = pagos.size() > 1 ? std::string("mixto") : pagos.front().Metodo;
  v["tipo_documento"] = tipoDoc;
  v["numero_documento"] = numero;
  ordered_json lista_r = ordered_json::array();
  for (size_t k = 0; k < pagos.size(); ++k) {
    ordered_json p;
    p["id"] = "pago-" + std::to_string(k + 1);
    p["monto"] = pagos[k].Monto.ToDouble();
    p["metodo"] = pagos[k].Metodo;
    p["referencia"] = pagos[k].Referencia;
    p["estado"] = pagos[k].Estado;
    lista_r.push_back(std::move(p));
  }
  v["pagos"] = std::move(lista_r);
  hilo.iMesa = mesa;
  hilo.RefrescarMesasEnMain();
  hilo.RefrescarMesasConPedidosEnMain();
  hilo.ActualizarMesaEnMain();
  LogTiempo("Venta con múltiples pagos procesada exitosamente");
  return JsonATexto(r);
}
