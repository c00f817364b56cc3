#include "restserver/uCrearVentaHTTP.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "orders/uPedidoJSON.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "restserver/uMensajesHTTP.h"
#include "restserver/uVentaDelClienteHTTP.h"
#include "restserver/uVentaHTTP.h"
#include "restserver/uhttp.h"

namespace {

std::string Texto(const ordered_json& j, const char* nombre, const std::string& defecto = "") {
  return j.contains(nombre) && !j[nombre].is_null() ? TextoMiembro(j[nombre]) : defecto;
}

double Numero(const ordered_json& j, const char* nombre, double defecto = 0) {
  if (!j.contains(nombre) || j[nombre].is_null()) return defecto;
  const auto n = NumeroMiembro(j[nombre]);
  if (!n) throw Exception(std::string("Valor inválido para ") + nombre);
  return *n;
}

// A whole number of the client's, range-checked before it is one.
int64_t Entero(const ordered_json& j, const char* nombre, int64_t defecto) {
  const double n = Numero(j, nombre, static_cast<double>(defecto));
  if (!(n >= -9.0e15 && n <= 9.0e15)) throw Exception(std::string("Valor inválido para ") + nombre);
  return static_cast<int64_t>(n);
}

bool Bandera(const ordered_json& j, const char* nombre, bool defecto) {
  if (!j.contains(nombre) || j[nombre].is_null()) return defecto;
  const ordered_json& v = j[nombre];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) return AMinusculas(v.get<std::string>()) == "true";
  if (v.is_number()) return v.get<double>() != 0;
  throw Exception(std::string("Valor inválido para ") + nombre);
}

}  // namespace

std::string EndpointCrearVenta(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  try {
    const ordered_json j = TextoAJson(cuerpo);
    if (!j.is_object()) throw Exception("El cuerpo no es un objeto");
    const std::string idVendedor = Texto(j, "idvendedor");
    const bool imprimir = Bandera(j, "bimprimir", true);
    hilo.sIdPedido = Texto(j, "idpedido");
    hilo.iMesa = j.contains("imesa") && !j["imesa"].is_null() ? MesaDeMiembro(j["imesa"]) : 0;

    if (idVendedor.empty() ||
        ObtenerValorTablaInt("count(*)", "Vendedores", "id = ?", {TParametroSQL(1, TValor::Texto(idVendedor))}) <= 0)
      return R"({"error": true, "mensaje": "Vendedor no encontrado"})";
    if (!j.contains("venta") || !j.contains("ventaitems") || !j["venta"].is_object() || !j["ventaitems"].is_array())
      return R"({"error": true, "mensaje": "Datos de venta incompletos"})";
    const ordered_json& venta = j["venta"];
    const std::string idVenta = Texto(venta, "id");
    if (idVenta.empty()) return RespuestaMensajeError("Error al guardar venta: la venta no tiene id");
    if (VentaExiste(idVenta)) return RespuestaMensajeError(kVentaYaExiste);
    // An absent voucher type is a ticket: stored and numbered as "TKT".
    std::string idTipoDoc = Texto(venta, "idtipodoc");
    if (idTipoDoc.empty()) idTipoDoc = "TKT";

    // The client's numbers are read before anything is written.
    for (const char* c : {"rtotneto", "rtotdescuento", "rtotpromociones", "rtotimpuestos", "rtotbruto", "rtotsaldo"})
      Numero(venta, c);
    const int64_t docTipo = Entero(venta, "doctipo", 80);
    const int64_t docNro = Entero(venta, "docnro", 0);
    const int64_t aplicStock = Entero(venta, "iaplicstock", 0);
    if (aplicStock < -1 || aplicStock > 1) throw Exception("Valor inválido para iaplicstock");
    const int64_t comensales = Entero(venta, "icomensales", 0);
    if (comensales < 0 || comensales > 10000) throw Exception("Valor inválido para icomensales");
    for (const auto& e : j["ventaitems"]) {
      if (!e.is_object()) throw Exception("Error al guardar item: no es un objeto");
      for (const char* c : {"rcantidad", "rpreciou", "rneto", "rdescuentos", "rpromociones", "rimpuestos", "rtotal"})
        Numero(e, c);
    }
    // The customer as stored; one the station does not know yet is the
    // client's id with no other data.
    const std::string idCliente = Texto(venta, "idcliente");
    const auto clientes = idCliente.empty() ? std::vector<TFilaPedido>()
                                            : LeerFilasPedido("Clientes", "id = ?",
                                                              {TParametroSQL(1, TValor::Texto(idCliente))});
    TVentaDelCliente nueva;
    PrepararVentaDelCliente(nueva, venta, j["ventaitems"], clientes.empty() ? nullptr : &clientes.front(), idVendedor,
                            idTipoDoc, hilo.iMesa, static_cast<int>(comensales));
    nueva.Cobro.iAplicStock = static_cast<int>(aplicStock);
    nueva.Cobro.TipoVenta = aplicStock == 1 ? TTipoVenta::tvNC : TTipoVenta::tvVenta;

    // The rows' columns this route takes from the client, with their
    // defaults; the writer numbers the sale and adds the station's values.
    TFilaPedido v = FilaNuevaPedido("Ventas");
    v.PonerTexto("idEmpresa", Texto(venta, "idempresa"));
    v.PonerTexto("idCliente", idCliente);
    v.PonerEntero("DocTipo", docTipo);
    v.PonerEntero("DocNro", docNro);
    v.PonerTexto("fDocumento", Texto(venta, "fdocumento"));
    v.PonerTexto("fCarga", Texto(venta, "fcarga"));
    for (const char* c : {"rtotneto", "rtotdescuento", "rtotpromociones", "rtotimpuestos", "rtotbruto", "rtotsaldo"})
      v.PonerNumero(c, Numero(venta, c));
    v.PonerTexto("sCodVendedor", Texto(venta, "scodvendedor"));
    v.PonerTexto("sCondVenta", Texto(venta, "scondventa", "CDO"));
    v.PonerTexto("sCondPago", Texto(venta, "scondpago"));
    v.PonerTexto("bAnulado", Texto(venta, "banulado", "F"));
    for (const char* c : {"cae", "caefchvto", "sconcepto"}) v.PonerTexto(c, Texto(venta, c));
    v.PonerEntero("iAplicStock", aplicStock);
    v.PonerEntero("iComensales", comensales);
    nueva.ColumnasVenta = ColumnasDeFila(v, {});
    size_t n = 0;
    for (const auto& e : j["ventaitems"]) {
      TCobrarVenta::TLineaDada& l = nueva.Lineas[nueva.LineaDeItem[n++]];
      TFilaPedido it = FilaNuevaPedido("VentasItems");
      it.PonerTexto("idEmpresa", Texto(e, "idempresa"));
      it.PonerTexto("idProducto", Texto(e, "idproducto"));
      for (const char* c : {"rcantidad", "rpreciou", "rneto", "rdescuentos", "rpromociones", "rimpuestos", "rtotal"})
        it.PonerNumero(c, Numero(e, c));
      it.PonerTexto("idTipoDoc", Texto(e, "sidtipodoc"));
      l.Columnas = ColumnasDeFila(it, {});
      if (!e.contains("opcionales") || !e["opcionales"].is_array()) continue;
      size_t k = 0;
      for (const auto& o : e["opcionales"]) {
        if (!o.is_object() || k >= l.Opciones.size()) continue;
        TFilaPedido st = FilaNuevaPedido("VentasStock");
        st.PonerTexto("idEmpresa", Texto(o, "idempresa"));
        if (!l.IdItem.empty()) st.PonerTexto("idVentaItems", l.IdItem);
        st.PonerTexto("idProducto", Texto(o, "idproducto"));
        st.PonerNumero("rCantidad", Numero(o, "rcantidad"));
        st.PonerTexto("idProductoStock", Texto(o, "idproductostock"));
        st.PonerNumero("rCantidadStock", Numero(o, "rcantidadstock"));
        st.PonerTexto("bAnulado", Texto(o, "banulado", "F"));
        l.Opciones[k++].Columnas = ColumnasDeFila(st, {});
      }
    }
    // This route writes no cash movement: nueva.Movimientos stays empty.
    AsegurarIndiceNumerosVenta();
    try {
      nueva.Cobro.EscribirVenta(true, true);
    } catch (const std::exception& e) {
      return RespuestaMensajeError(e.what());
    }
    const int64_t numero = NumeroDeVenta(idVenta);

    if (imprimir && hilo.iMesa != 0) {
      std::string error;
      // Closed and marked with its sale, so no checkout charges it again
      // before the main window deletes it.
      {
        // Marked and its lines remembered as charged in one hold of the
        // orders lock, so no table save slips in between.
        TBloqueoPedidosHTTP bloqueo;
        if (EjecutarQuery("Pedidos", "UPDATE Pedidos SET iEstado = 0, idVenta = ? WHERE iMesa = ?",
                          {TParametroSQL(1, TValor::Texto(idVenta)), TParametroSQL(2, TValor::Entero(hilo.iMesa))},
                          error)) {
          for (const auto& f : LeerFilasComprobante("Pedidos", "SELECT id FROM Pedidos WHERE idVenta = ?",
                                                    {TParametroSQL(1, TValor::Texto(idVenta))}))
            if (!f.empty() && !f[0].EsNulo()) RecordarLineasCobradas(LineasDePedido(std::string(f[0].texto())));
        } else {
          LogTiempo("EndpointCrearVenta: " + error);
        }
      }
      hilo.BorrarPedidoDeMesa();
    }
    ordered_json r;
    r["error"] = false;
    r["mensaje"] = "Venta creada exitosamente";
    r["idVenta"] = idVenta;
    r["idNumDoc"] = numero;
    r["idTipoDoc"] = idTipoDoc;
    return JsonATexto(r);
  } catch (const std::exception& e) {
    LogTiempo("Error en EndpointCrearVenta: " + MensajeParaRegistro(e));
    return RespuestaMensajeError("Error: " + MensajeParaCliente(e));
  }
}
