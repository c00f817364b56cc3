#include "restserver/uCobrarMesaHTTP.h"

#include <memory>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "orders/uPedidoJSON.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uPagosHTTP.h"
#include "restserver/uMensajesHTTP.h"
#include "restserver/uVentaEnMain.h"
#include "restserver/uVentaHTTP.h"
#include "restserver/uhttp.h"

namespace {

// An order keeps a line's discount as its share of the net to four
// decimals (so the rate reads back exactly); a sale row holds it in cents.
Currency DescuentoEnCentavos(const TFilaPedido& item) {
  return RedondearMoneda(Currency::FromDouble(item.Numero("rDescuentos")), 2);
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

      // The voucher kind of the checkout for this customer.
      TkbmMemTable tablaCliente;
      tablaCliente.AddFieldDef("id", TFieldType::ftString, 36);
      tablaCliente.AddFieldDef("sCondicionIVA", TFieldType::ftString, 50);
      tablaCliente.CreateTable();
      tablaCliente.AppendRecord({TValor::Texto(idCliente), TValor::Texto(cliente.Texto("sCondicionIVA"))});
      TCobrarVenta cobro;
      cobro.dsClientes = &tablaCliente;
      cobro.TipoVenta = TTipoVenta::tvVenta;
      cobro.DeterminarTipoComprobante();
      tipoDoc = cobro.TipoComprobante;
      LogTiempo("Tipo de documento determinado: " + tipoDoc + ", AplicStock: " + std::to_string(cobro.iAplicStock));

      const std::string ahora = AhoraPedidoHTTP();
      Currency neto, descuentos, impuestos;
      for (const TFilaPedido& i : pedido.Items) {
        neto = neto + Currency::FromDouble(i.Numero("rNeto"));
        descuentos = descuentos + DescuentoEnCentavos(i);
        impuestos = impuestos + Currency::FromDouble(i.Numero("rImpuestos"));
      }
      LogTiempo("Cargando items del pedido a Renglones...");
      LogTiempo("Renglones cargados: " + std::to_string(pedido.Items.size()));
      idVenta = NuevoGUID();

      TEscrituraPedidoHTTP w;
      // The order is charged once: its mark is the transaction's first
      // write, and it must still find the order uncharged.
      w.Sentencia("Pedidos",
                  "UPDATE Pedidos SET idVenta = ?, iEstado = 0 WHERE id = ? AND (idVenta IS NULL OR idVenta = '')",
                  {TParametroSQL(1, TValor::Texto(idVenta)), TParametroSQL(2, TValor::Texto(idPedido))},
                  "Error actualizando pedido: ", "El pedido de la mesa " + std::to_string(mesa) + " ya fue cobrado");
      TFilaPedido v = FilaNuevaPedido("Ventas");
      v.PonerTexto("id", idVenta);
      v.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
      v.PonerTexto("idTipoDoc", tipoDoc);
      v.PonerEntero("idPV", LocalPOS.IdPVActual);
      v.PonerEntero("idPVCAEA", 0);
      v.PonerTexto("idCliente", idCliente);
      v.PonerEntero("DocTipo", 99);
      v.PonerEntero("DocNro", 0);
      for (const char* c : {"fDocumento", "fCarga", "fCreacion"}) v.PonerTexto(c, ahora);
      v.PonerNumero("rTotNeto", neto.ToDouble());
      v.PonerNumero("rTotDescuento", descuentos.ToDouble());
      v.PonerNumero("rTotImpuestos", impuestos.ToDouble());
      v.PonerNumero("rTotPromociones", 0);
      v.PonerNumero("rTotBruto", total.ToDouble());
      v.PonerNumero("rTotSaldo", 0);
      v.PonerNumero("rTotRentabilidad", 0);
      v.PonerTexto("sCodVendedor", cab.Texto("sCodVendedor"));
      v.PonerTexto("sCondVenta", "CDO");
      v.PonerTexto("sCondPago", CodigoPagoResumen(porTipo));
      v.PonerTexto("bAnulado", "F");
      for (const char* c : {"CAE", "CAEFchVto", "sConcepto", "idNCTipoDoc"}) v.PonerTexto(c, "");
      if (!LocalPOS.idSucursal.empty()) v.PonerTexto("idSucursal", LocalPOS.idSucursal);
      if (!LocalPOS.idDeposito.empty()) v.PonerTexto("idDeposito", LocalPOS.idDeposito);
      for (const char* c : {"idNCPV", "idNCNumDoc", "cNCDisponible", "iPuntosFidelizacion", "iComensales"})
        v.PonerEntero(c, 0);
      v.PonerEntero("iAplicStock", cobro.iAplicStock);
      GuardarVentaNumerada(w, v, tipoDoc, "Error guardando venta: ");
      LogTiempo("Venta guardada OK con tipo: " + tipoDoc);

      int linea = 0;
      for (const TFilaPedido& i : pedido.Items) {
        TFilaPedido it = FilaNuevaPedido("VentasItems");
        it.PonerTexto("id", NuevoGUID());
        it.PonerTexto("idVenta", idVenta);
        it.PonerTexto("idTipoDoc", tipoDoc);
        it.PonerEntero("idPV", LocalPOS.IdPVActual);
        it.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
        it.PonerEntero("idNumLinea", ++linea);
        it.PonerTexto("idProducto", i.Texto("idProducto"));
        for (const char* c : {"rCantidad", "rPrecioU", "rNeto", "rImpuestos", "rPorcIVA", "rPorcDGR", "rTotal"})
          it.PonerNumero(c, i.Numero(c));
        it.PonerNumero("rDescuentos", DescuentoEnCentavos(i).ToDouble());
        for (const char* c : {"rPromociones", "rValorImpInterno", "rPorcOtrosImpuestos", "rCostoU"})
          it.PonerNumero(c, 0);
        GuardarItemNumerado(w, it, idVenta, "Error guardando item de venta: ");
        // The sold quantity leaves the stock (the voucher's sign).
        w.Sentencia("Productos", "UPDATE Productos SET rStock = rStock + (? * ?) WHERE id = ?",
                    {TParametroSQL(1, TValor::Real(i.Numero("rCantidad"))),
                     TParametroSQL(2, TValor::Entero(cobro.iAplicStock)),
                     TParametroSQL(3, TValor::Texto(i.Texto("idProducto")))},
                    "Error al actualizar stock: ");
      }
      LogTiempo("VentasItems guardados: " + std::to_string(linea));

      TMovimientoVentaHTTP mov;
      mov.Caja = caja;
      TipoMovimientoVenta(mov.IdTipo, mov.NombreTipo);
      mov.Cliente = cliente.Texto("sRazonSocial");
      mov.IdVenta = idVenta;
      mov.Ahora = ahora;
      const bool conRefPago = FilaNuevaPedido("MovCaja").Tiene("RefPago");
      for (size_t k = 0; k < pagos.size(); ++k) {
        TPagoDetalle& p = pagos[k];
        LogTiempo("Guardando MovCaja pago " + std::to_string(k + 1) + ": " + p.Metodo + " " + DosDecimales(p.Monto));
        mov.CondPago = CondicionPagoMovimiento(p.Metodo, p.TarjetaNombre);
        TFilaPedido m = FilaMovimientoVenta(mov, p.Monto);
        if (conRefPago && !p.Referencia.empty()) m.PonerTexto("RefPago", p.Referencia);
        w.Guardar(m, "Error guardando MovCaja: ");
        p.Estado = "APROBADO";
      }
      const std::vector<std::string> cobradas = LineasDePedido(idPedido);
      for (const char* t : {"PedidosItems", "PedidosStock"})
        w.Sentencia(t, std::string("DELETE FROM ") + t + " WHERE idPedido = ?",
                    {TParametroSQL(1, TValor::Texto(idPedido))}, "Error borrando el pedido: ");
      w.Sentencia("Pedidos", "DELETE FROM Pedidos WHERE id = ?", {TParametroSQL(1, TValor::Texto(idPedido))},
                  "Error borrando el pedido: ");
      w.Confirmar();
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
