/*
 * Composes the order list's SQL with its bound values, totals item quantities, and runs the
 * operator's actions on one order. The statements are handed back unexecuted, while the actions
 * query the local database themselves and reach the operator through the callbacks in ui_.
 * Accepting and rejecting go through a short-lived TTableroDelivery whose notice is routed back to
 * the list. Web notices sent by the list end in NotificarWeb, and only for orders whose stored
 * origin is 2.
 */
#include "orders/uListaPedidos.h"

#include <cstdio>
#include <map>

#include "checkout/uComprobanteLocal.h"
#include "core/uFormatosFecha.h"
#include "data/uRegistroGenerico.h"
#include "data/api/uClienteApi.h"
#include "orders/uPedidosVenta.h"

namespace {

// A structure that cannot be read counts as lacking the column, so the list falls back to its
// simpler SELECT instead of failing.
bool TieneColumna(const char* columna) {
  try {
    return EstructuraLocal("Pedidos")->Tiene(columna);
  } catch (const std::exception&) {
    return false;
  }
}

std::string TextoValor(const TValor& v) {
  return v.tipo() == TValor::Tipo::Texto ? std::string(v.texto()) : std::string();
}

// The customer of the order as the list shows it.
std::string ClienteDe(const std::string& id) {
  const auto f = LeerFilasComprobante(
      "Pedidos",
      "SELECT ifnull(Pedidos.sNombre, Clientes.sRazonSocial) FROM Pedidos LEFT JOIN Clientes ON "
      "Pedidos.idCliente = Clientes.id WHERE Pedidos.id = ?",
      {TParametroSQL(1, TValor::Texto(id))});
  return f.empty() ? std::string() : TextoValor(f[0][0]);
}

}  // namespace

std::string SentenciaListaPedidos(int indiceVentana, const std::string& filtro, const std::string& vendedor,
                                  const std::string& desdeCaja, TDateTime ahora, TParametrosSQL& p) {
  p.clear();
  // The statement must not name columns an older table lacks. Where they are missing, constants or
  // the customer's record fill the same aliases, so Cliente, Origen and "Tipo Pago" exist either
  // way.
  const bool origen = TieneColumna("iOrigen"), gps = TieneColumna("rdistanciagps");
  std::string s = "SELECT Pedidos.id";
  if (origen) s += ", Pedidos.iOrigen";
  // Fecha is local display text, which the text filter searches. The untouched fCarga travels
  // beside it as fCargaUTC for the window and the sort, since day-first text does not sort by
  // time.
  s += ", Pedidos.iEstado, strftime('%d/%m/%Y %H:%M:%S', Pedidos.fCarga, 'localtime') AS Fecha"
       ", (SELECT Vendedores.sApellido || ', ' || Vendedores.sNombre FROM Vendedores WHERE Vendedores.sCodVendedor = "
       "Pedidos.sCodVendedor LIMIT 1) AS Vendedor";
  if (origen)
    s += ", ifnull(Pedidos.sNombre, Clientes.sRazonSocial) AS Cliente"
         ", ifnull(Pedidos.sDomicilio, Clientes.sDomicilio) AS Direccion"
         ", ifnull(Pedidos.sTelefono, Clientes.sTelefono) AS Telefono";
  else
    s += ", Clientes.sRazonSocial AS Cliente, Clientes.sDomicilio AS Direccion, Clientes.sTelefono AS Telefono";
  s += ", Pedidos.rTotBruto AS Total, Pedidos.rTotNeto AS Neto, Pedidos.sObservacion, Pedidos.rTotDescuento AS "
       "Descuentos, Pedidos.rTotImpuestos AS Impuestos, Pedidos.sCondPago AS \"Cond. Pago\", Pedidos.sCondVenta AS "
       "\"Cond. Venta\"";
  s += origen ? ", CASE Pedidos.iOrigen WHEN 0 THEN 'Local' WHEN 1 THEN 'Lan' WHEN 2 THEN 'Web' END AS Origen"
              : ", 'Local' AS Origen";
  s += gps ? ", Pedidos.rDistanciaGPS AS \"Distancia (KM)\", Pedidos.rMontoPago AS \"Monto Pago\""
             ", CASE Pedidos.iTipoPago WHEN -1 THEN '-----' WHEN 0 THEN 'EFE' WHEN 1 THEN 'TARJ' WHEN 2 THEN "
             "'MP QR' WHEN 3 THEN 'POINT' END AS \"Tipo Pago\""
           : ", '-1' AS \"Distancia (KM)\", '-1' AS \"Monto Pago\", 'Ninguno' AS \"Tipo Pago\"";
  // An iMesa of 0 lets in other kinds too, but 2, 3 and 5 stay out even then. An order of iTipo 1
  // at table 7 is left out; one of iTipo 0 passes this test whatever its table.
  s += ", Pedidos.fCarga AS fCargaUTC, Pedidos.sCodVendedor AS CodVendedor FROM Pedidos LEFT JOIN Clientes ON "
       "Pedidos.idCliente = Clientes.id WHERE (Pedidos.iTipo = 0 OR Pedidos.iMesa = 0) AND Pedidos.iTipo NOT IN (2, 3, "
       "5) AND Pedidos.iEstado NOT IN (-1, 10)";
  std::string sql = "SELECT * FROM (" + s + ") AS L WHERE 1 = 1";
  // Numbers each value by its place, so values must be added in the same order as their question
  // marks enter sql.
  const auto agregar = [&p](TValor v) { p.emplace_back(static_cast<int>(p.size()) + 1, std::move(v)); };
  if (!vendedor.empty()) {
    sql += " AND CodVendedor = ?";
    agregar(TValor::Texto(vendedor));
  }
  // UTC against UTC.
  std::string desde;
  if (indiceVentana <= 0) {
    desde = desdeCaja;
  } else {
    // Days back per window: 1 gives 0, 2 gives 1, 3 and above give 30. Dropping the fraction of
    // ahora leaves midnight: 45000.75 with window 2 becomes 44999, the start of the previous day.
    // No upper bound is set, so that window also includes today.
    static constexpr int kDias[] = {0, 0, 1, 30};
    const int dias = kDias[indiceVentana < 4 ? indiceVentana : 3];
    desde = FechaAISO(static_cast<double>(static_cast<long long>(ahora)) - dias);
  }
  // Without an opening time for the cash box no date limit is added, and orders of any age are
  // listed.
  if (!desde.empty()) {
    sql += " AND julianday(fCargaUTC) " + std::string(indiceVentana <= 0 ? ">" : ">=") + " julianday(?)";
    agregar(TValor::Texto(desde));
  }
  if (!filtro.empty()) {
    sql += " AND ((Fecha LIKE ?) OR (Cliente LIKE ?) OR (Direccion LIKE ?) OR (Telefono LIKE ?) OR (sObservacion "
           "LIKE ?) OR (Total LIKE ?))";
    for (int k = 0; k < 6; ++k) agregar(TValor::Texto("%" + filtro + "%"));
  }
  return sql + " ORDER BY fCargaUTC DESC";
}

std::string SentenciaItemsPedido(TParametrosSQL& p, const std::string& idPedido) {
  p = {TParametroSQL(1, TValor::Texto(idPedido))};
  return "SELECT rTotal AS Total, sCodProducto AS Codigo, rCantidad AS Cantidad, sNombre AS Nombre, rPrecioU AS "
         "\"Precio U.\", rNeto AS \"Precio Neto\", rDescuentos AS Descuentos, rImpuestos AS Impuestos FROM "
         "PedidosItems WHERE idPedido = ? ORDER BY sNombre";
}

// Adds up by item name across the orders: 2 in one order and 1.5 in another give 3.5. The map's
// keys supply the name order, and an id passed twice is counted twice.
std::vector<std::pair<std::string, double>> ResumenCantidades(const std::vector<std::string>& ids) {
  std::map<std::string, double> suma;
  for (const std::string& id : ids)
    for (const auto& f : LeerFilasComprobante("PedidosItems",
                                              "SELECT sNombre, rCantidad FROM PedidosItems WHERE idPedido = ?",
                                              {TParametroSQL(1, TValor::Texto(id))})) {
      // SQLite may hand a quantity back as integer or real. Anything else adds 0, yet the name
      // still gets its entry.
      const double q = f[1].tipo() == TValor::Tipo::Real      ? f[1].real()
                       : f[1].tipo() == TValor::Tipo::Entero ? static_cast<double>(f[1].entero())
                                                             : 0.0;
      suma[TextoValor(f[0])] += q;
    }
  return {suma.begin(), suma.end()};
}

std::string TextoNodoResumen(const std::string& nombre, double cantidad) {
  char b[64];
  std::snprintf(b, sizeof b, " | %.2f", cantidad);
  return nombre + b;
}

TListaPedidos::TListaPedidos(TInterfazTablero interfaz) : ui_(std::move(interfaz)) {}

void TListaPedidos::NotificacionViaMail(const std::string& id, int estado, const std::string& cliente) {
  if (!TieneColumna("iorigen")) return;
  const auto f = LeerFilasComprobante("Pedidos", "SELECT CAST(iOrigen AS INTEGER) FROM Pedidos WHERE id = ?",
                                      {TParametroSQL(1, TValor::Texto(id))});
  // The CAST turns a text 2 into an integer, while a NULL origin stays NULL and stops at the type
  // check.
  if (f.empty() || f[0][0].tipo() != TValor::Tipo::Entero || f[0][0].entero() != 2) return;
  NotificarWeb(id, estado, cliente);
}

void TListaPedidos::NotificarWeb(const std::string& id, int estado, const std::string& cliente) {
  std::string mensaje;
  const bool ok = ui_.Notificar ? ui_.Notificar(id, estado, mensaje) : NotificarCambioDeEstadoPedido(id, estado, mensaje);
  // A failed notice is silent here.
  if (!ok || !ui_.Informar) return;
  if (estado == -1)
    ui_.Informar("Información", "Notificado por mail al cliente " + cliente +
                                    " que el pedido ha sido RECHAZADO. Estado del envío: " + mensaje);
  else if (estado == 2)
    ui_.Informar("Información",
                 "Notificado por mail al cliente " + cliente + " que el pedido está LISTO. Estado del envío: " + mensaje);
}

namespace {
// The board's state change with the list's own notice.
TInterfazTablero ComoTablero(TInterfazTablero ui, TListaPedidos& lista, bool sinDisplay) {
  // Only this copy of ui gets the new Notificar. The list's own ui_ keeps the original, which
  // NotificarWeb calls, so the notice does not loop back here. The lambda holds lista by reference
  // and must not outlive it.
  ui.Notificar = [&lista](const std::string& id, int estado, std::string&) {
    lista.NotificacionViaMail(id, estado, ClienteDe(id));
    return true;
  };
  if (sinDisplay) ui.Broadcast = nullptr;
  return ui;
}
}  // namespace

bool TListaPedidos::Aceptar(const std::string& id) { return TTableroDelivery(ComoTablero(ui_, *this, false)).Aceptar(id); }

bool TListaPedidos::Rechazar(const std::string& id) { return TTableroDelivery(ComoTablero(ui_, *this, true)).Rechazar(id); }

void TListaPedidos::AvisoDeRetiro(const std::string& id, const std::string& cliente) {
  if (!id.empty()) NotificacionViaMail(id, 2, cliente);
}

bool TListaPedidos::Facturar(const std::string& id, const std::string& cliente) {
  if (id.empty()) return false;
  const auto f = LeerFilasComprobante(
      "Pedidos", "SELECT CAST(ifnull(iOrigen, 0) AS INTEGER), CAST(iEstado AS INTEGER) FROM Pedidos WHERE id = ?",
      {TParametroSQL(1, TValor::Texto(id))});
  if (f.empty()) return false;
  // Only a web order in state 1 raises the question. A No, or no way to ask, stops before both the
  // notice and the invoice.
  if (f[0][0].entero() == 2 && f[0][1].entero() == 1) {
    if (!ui_.Confirmar || !ui_.Confirmar("Confirmación del pedido",
                                         "El pedido debe marcarse listo para entregar, antes de facturarlo. ¿Está "
                                         "listo para entregarse?"))
      return false;
    AvisoDeRetiro(id, cliente);
  }
  if (ui_.Facturar) ui_.Facturar(id);
  return true;
}

bool TListaPedidos::Borrar(const std::string& id, const std::string& cliente) {
  if (id.empty()) return false;
  if (!ui_.Confirmar || !ui_.Confirmar("Confirmación", "¿Seguro que quiere elminar el pedido?")) return false;
  // Once a supervisor is required, a missing PedirCodigo or EsCodigoSupervisor refuses the
  // deletion rather than skipping the check.
  if (ui_.RequiereSupervisor && ui_.RequiereSupervisor()) {
    std::string codigo;
    if (!ui_.PedirCodigo ||
        !ui_.PedirCodigo("Código de Supervisor", "Para poder borrar el pedido, ingrese el código de Supervisor:",
                         codigo))
      return false;
    if (!ui_.EsCodigoSupervisor || !ui_.EsCodigoSupervisor(codigo)) {
      if (ui_.Error) ui_.Error("El código de supervisor ingresado no es válido.");
      return false;
    }
  }
  // The notice needs the row: it goes before the delete.
  const bool web = [&] {
    // Only the origin is read ahead of the delete; the notice itself waits until the row is gone.
    const auto f = LeerFilasComprobante("Pedidos", "SELECT CAST(ifnull(iOrigen, 0) AS INTEGER) FROM Pedidos WHERE id = ?",
                                        {TParametroSQL(1, TValor::Texto(id))});
    return !f.empty() && f[0][0].entero() == 2;
  }();
  BorrarPedido(id);
  // Reading the row again ensures the customer hears of a rejection only when the order was really
  // deleted. NotificarWeb is called directly because NotificacionViaMail would look up the origin
  // in a row that no longer exists.
  if (LeerFilasComprobante("Pedidos", "SELECT 1 FROM Pedidos WHERE id = ?", {TParametroSQL(1, TValor::Texto(id))})
          .empty() &&
      web)
    NotificarWeb(id, -1, cliente);
  return true;
}
