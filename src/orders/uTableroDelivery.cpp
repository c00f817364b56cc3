/*
 * Builds the queries behind the delivery board's three lists and applies the operator's changes to
 * one order at a time. A query is composed from fixed SQL pieces picked by list and by which
 * columns the local table has, while the values travel as bound parameters. An action follows one
 * path: Leer loads the row, guards test its state, type or origin, the new fields are set in that
 * same row and Guardar writes it. Printing, customer notices and broadcasts come after the save,
 * so a failed save causes none of them. The only thing kept between calls is the set of callbacks
 * in ui_; order data is read again each time.
 */
#include "orders/uTableroDelivery.h"

#include <mutex>
#include <optional>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/api/uClienteApi.h"
#include "data/uRegistrosLocales.h"
#include "orders/uEnlacesPlataformaDelivery.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"

namespace {

// Entries pair by position with kVentanasTablero: index 3 is "8 hs." and gives 8, index 8 is "7
// dias." and gives 168. Adding a choice means changing both arrays and the bound 9 in
// HorasVentanaTablero.
constexpr int kHorasVentana[] = {1, 2, 4, 8, 12, 24, 48, 96, 168};

// A structure that cannot be read counts as a missing column, so the caller falls back to the form
// without it instead of failing.
bool TieneColumna(const char* columna) {
  try {
    return EstructuraLocal("Pedidos")->Tiene(columna);
  } catch (const std::exception&) {
    return false;
  }
}

// Every list shows the same customer columns; `prefijo` names the list's
// time stamp.
std::string Columnas(TListaTablero lista) {
  // One column stands for a group: iOrigen also decides whether the order's own sDomicilio,
  // sTelefono and sNombre are used, and rdistanciagps whether rMontoPago and iTipoPago are.
  const bool origen = TieneColumna("iOrigen"), gps = TieneColumna("rdistanciagps");
  // Indexed by the numeric value of TListaTablero, so it must keep the order of the enum.
  static constexpr const char* kFecha[] = {"fPreparacion", "fEnvio", "fEntrega"};
  std::string s = "Pedidos.id";
  if (lista == TListaTablero::EnPreparacion) {
    if (origen) s += ", Pedidos.iOrigen";
    s += ", Pedidos.iEstado";
  }
  // The stored time is turned into local, day-first text for display and for the filter. Such text
  // does not sort by time, which is why SentenciaTablero carries the raw column separately as
  // fOrden.
  s += std::string(", strftime('%d/%m/%Y %H:%M:%S', Pedidos.") + kFecha[static_cast<int>(lista)] +
       ", 'localtime') AS Fecha";
  // The order's own data wins over the customer record. ifnull replaces only NULL, so an empty
  // text stored in the order is shown as empty.
  if (origen)
    s += ", ifnull(Pedidos.sDomicilio, Clientes.sDomicilio) AS Direccion"
         ", ifnull(Pedidos.sTelefono, Clientes.sTelefono) AS Telefono"
         ", ifnull(Pedidos.sNombre, Clientes.sRazonSocial) AS Cliente";
  else
    s += ", Clientes.sDomicilio AS Direccion, Clientes.sTelefono AS Telefono, Clientes.sRazonSocial AS Cliente";
  s += ", Pedidos.rTotBruto AS Total, Pedidos.sObservacion";
  if (lista == TListaTablero::EnPreparacion)
    s += ", CASE Pedidos.iEstado WHEN 0 THEN 'Esperando Aprobación' WHEN 1 THEN 'En Preparación' WHEN 4 THEN "
         "'Pendiente' WHEN 5 THEN 'Rechazado' WHEN 6 THEN 'Preparado' END AS Estado";
  // Without the column a constant takes its place, so the result still has an Origen column.
  s += origen ? ", CASE Pedidos.iOrigen WHEN 0 THEN 'Local' WHEN 1 THEN 'Lan' WHEN 2 THEN 'Web' WHEN 3 THEN 'PYA' "
                "END AS Origen"
              : ", 'Kestrova' AS Origen";
  // The constants in the second branch keep the same three column names when the table lacks the
  // distance column.
  s += gps ? ", Pedidos.rDistanciaGPS AS \"Distancia (KM)\", Pedidos.rMontoPago AS \"Monto Pago\""
             ", CASE Pedidos.iTipoPago WHEN -1 THEN '-----' WHEN 0 THEN 'EFE' WHEN 1 THEN 'TARJ' WHEN 2 THEN "
             "'MP QR' WHEN 3 THEN 'POINT' END AS \"Tipo Pago\""
           : ", '-1' AS \"Distancia (KM)\", '-1' AS \"Monto Pago\", 'Ninguno' AS \"Tipo Pago\"";
  return s;
}

}  // namespace

int HorasVentanaTablero(TListaTablero lista, int indice) {
  // Index 2 gives 4 hours, or 7 in EnPreparacion. An index of -1 or 9 is outside the table and
  // gives 168, or 171 in EnPreparacion.
  const int horas = indice >= 0 && indice < 9 ? kHorasVentana[indice] : 168;
  return lista == TListaTablero::EnPreparacion ? horas + 3 : horas;
}

std::string SentenciaTablero(TListaTablero lista, int indiceVentana, const std::string& filtro, TDateTime ahora,
                             TParametrosSQL& parametros) {
  // Must start empty: the positions of the filter values below are derived from the vector's size.
  parametros.clear();
  // Also indexed by the enum value. An order's iEstado therefore decides which list shows it, and
  // a state named in none of these conditions, such as 5 or 10, is on no list. Delivered orders
  // appear only with type 3, the invoiced ones.
  static constexpr const char* kCondicion[] = {"Pedidos.iEstado IN (4, 6, 0, 1) AND Pedidos.iTipo IN (2, 3)",
                                               "Pedidos.iEstado = 2 AND Pedidos.iTipo IN (2, 3)",
                                               "Pedidos.iEstado = 3 AND Pedidos.iTipo = 3"};
  static constexpr const char* kOrden[] = {"fPreparacion", "fEnvio", "fEntrega"};
  const int i = static_cast<int>(lista);
  // The inner SELECT names the computed columns, and the outer WHERE and ORDER BY work on those
  // names. The LEFT JOIN keeps orders whose idCliente matches no customer.
  std::string sql = "SELECT * FROM (SELECT " + Columnas(lista) + ", Pedidos.fCarga AS fCargaUTC, Pedidos." +
                    kOrden[i] + " AS fOrden FROM Pedidos LEFT JOIN Clientes ON Pedidos.idCliente = Clientes.id" +
                    " WHERE Pedidos.iMesa = 0 AND " + kCondicion[i] + ") AS L";
  // UTC against UTC: the limit is the current UTC time less the hours.
  const double horas = HorasVentanaTablero(lista, indiceVentana);
  // julianday turns both sides into numbers, so the comparison does not depend on how the two
  // texts are written. A row whose fCarga is NULL or unreadable compares as NULL and is left out.
  sql += " WHERE julianday(fCargaUTC) > julianday(?)";
  // TDateTime counts days, hence the division: 12 hours are 0.5 of a day. This value belongs to
  // the first "?" and so takes position 1.
  parametros.emplace_back(1, TValor::Texto(FechaAISO(ahora - horas / 24.0)));
  if (!filtro.empty()) {
    // The outer parentheses keep the OR terms together; without them a match on any later term
    // would bypass the time window. Fecha is matched as displayed, so typing a day and month finds
    // it.
    sql += " AND ((Fecha LIKE ?) OR (Cliente LIKE ?) OR (Direccion LIKE ?) OR (sObservacion LIKE ?) OR "
           "(Telefono LIKE ?) OR (Total LIKE ?))";
    // Adds one value per "?" of the filter, at positions 2 to 7. The count 6 must match the number
    // of LIKE terms above.
    for (int k = 0; k < 6; ++k)
      parametros.emplace_back(static_cast<int>(parametros.size()) + 1, TValor::Texto("%" + filtro + "%"));
  }
  return sql + " ORDER BY fOrden DESC";
}

namespace {

// Indexed by TSinSeleccion below: a text inserted here needs its enumerator at the same place, or
// the buttons show each other's messages.
const char* kTextosSinSeleccion[] = {
    "Haga clic en el pedido \"En Preparación\" que desea cambiar a \"Enviado\", luego haga clic en este botón "
    "nuevamente.",
    "Haga clic en el pedido \"Enviado\" que desea cambiar a \"En Preparación\", luego haga clic en este botón "
    "nuevamente.",
    "Haga clic en el pedido \"Enviado\" que desea cambiar a \"Entregado\", luego haga clic en este botón nuevamente.",
    "Haga clic en el pedido \"Entregado\" que desea cambiar a \"Enviado\", luego haga clic en este botón nuevamente.",
    "Haga clic en el pedido \"Entregado\" que desea finalizar, luego haga clic en este botón nuevamente.",
    "Haga clic en el pedido \"En Preparación\" que desea editar, luego haga clic en este botón nuevamente.",
    "Haga clic en el pedido \"En Preparación\" que desea cancelar, luego haga clic en este botón nuevamente.",
    "Haga clic en el pedido al que desea cambiarle la observación, luego haga clic en este botón nuevamente.",
};
enum TSinSeleccion { kEnviar, kVolverPreparacion, kEntregado, kVolverEnviado, kFinalizar, kEditar, kCancelar, kMoto };

}  // namespace

TTableroDelivery::TTableroDelivery(TInterfazTablero interfaz) : ui_(std::move(interfaz)) {}

namespace {

// An order as read from the database. An empty `fila` means there is nothing to work on, so
// callers test it before anything else. The three numbers are range-checked copies taken at
// reading time: setting iEstado in `fila` later does not change Estado().
struct TOrden {
  std::optional<TFilaPedido> fila;
  int estado = 0, tipo = 0, origen = 0;
  int Estado() const { return estado; }
  int Tipo() const { return tipo; }
  int Origen() const { return origen; }
};

// Deleting and editing are for an order already accepted and not cancelled
// (a list without origins has no acceptance step). The board enables its
// buttons by the same rule; this check keeps a stale button from deleting a
// cancelled order again or loading one nobody accepted.
bool EditableEnTablero(const TOrden& o) {
  // Dereferences `fila`, so the caller must have checked that the order exists. With iOrigen
  // present, states 1 and 6 pass while 0 and 5 do not; without the column every state passes.
  return !o.fila->Tiene("iOrigen") || (o.Estado() > 0 && o.Estado() != 5);
}

// A ticket printed after the order was saved: a printer failure is shown but
// the notices and the board's refresh that follow the saved change still run.
void ImprimirDespuesDeGuardar(const TInterfazTablero& ui, const std::function<void(const std::string&)>& imprimir,
                              const std::string& id) {
  try {
    imprimir(id);
  } catch (const std::exception& e) {
    LogError(std::string("TfrmDelivery: ") + e.what());
    if (ui.Error) ui.Error(e.what());
  }
}

// The order `id`, or none. Web shops, delivery platforms and the sync store
// orders too: a state, type or origin no int holds is no value of them, so
// such an order is shown as an error and left as it is, never taken for
// another state (the low 32 bits of 4294967296 are a new order).
TOrden Leer(const TInterfazTablero& ui, const std::string& id) {
  TOrden o;
  auto filas = LeerFilasPedido("Pedidos", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
  if (filas.empty()) return o;
  const TFilaPedido& f = filas.front();
  try {
    o.estado = EnteroDePedido(f.Numero("iEstado"), "El pedido tiene un estado inválido: ");
    o.tipo = EnteroDePedido(f.Numero("iTipo"), "El pedido tiene un tipo inválido: ");
    // Tables without the column leave the origin at 0, which matches neither the web (2) nor the
    // platform (3) branches.
    if (f.Tiene("iOrigen")) o.origen = EnteroDePedido(f.Numero("iOrigen"), "El pedido tiene un origen inválido: ");
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmDelivery", e.what());
    if (ui.Error) ui.Error(e.what());
    // Returns a fresh TOrden instead of `o`, whose fields may be half filled; callers see the same
    // empty `fila` as for an unknown id.
    return {};
  }
  // Moved only now because `f` refers to this same element and is read until the last conversion.
  o.fila = std::move(filas.front());
  return o;
}

}  // namespace

// Saves the order; a failure is shown and reported false.
static bool Guardar(const TInterfazTablero& ui, TFilaPedido& fila) {
  try {
    // Held until the function returns, so the building of the statement and the commit happen
    // under the same lock.
    TGuardaBloqueo bloqueo(BloqueoPedidos);
    TTransaccionComprobante tx;
    tx.Agregar(fila.Sentencia(FechaAISO(Now()), ExtraerUsuario(LocalPOS.lastuser)), "Pedidos",
               "Error guardando el delivery: ");
    // Must be set before Confirmar so that the hook is in place when the transaction runs.
    tx.AntesDeSentencia = AntesDeEscribirPedido;
    tx.Confirmar();
    return true;
  } catch (const std::exception& e) {
    std::string texto = e.what();
    const std::string prefijo = "Error guardando el delivery: ";
    // The exception may already start with the prefix, since it was handed to Agregar. Cutting it
    // first keeps the log and the error box from showing it twice: "Error guardando el delivery:
    // X" becomes "X" and is then prefixed once.
    if (texto.rfind(prefijo, 0) == 0) texto = texto.substr(prefijo.size());
    LogErrorRutina("TfrmDelivery", prefijo + texto);
    if (ui.Error) ui.Error(prefijo + "\n" + texto);
    return false;
  }
}

static void Avisar(const TInterfazTablero& ui, const std::string& motivo) {
  if (ui.Broadcast) ui.Broadcast(motivo);
}

// Returns true when no row was selected, telling the caller to stop, even if no callback exists to
// show the text. `texto` is a TSinSeleccion value.
static bool Informar(const TInterfazTablero& ui, const std::string& id, int texto) {
  if (!id.empty()) return false;
  if (ui.Informar) ui.Informar("Información", kTextosSinSeleccion[texto]);
  return true;
}

// Reads the order again by id, so it can be called on its own, and ends silently unless the origin
// is 2. It runs after the change is stored, so a failed notice shows an error and leaves the new
// state standing.
void TTableroDelivery::NotificacionViaMail(const std::string& id, int estado) {
  if (!TieneColumna("iorigen")) return;
  TOrden o = Leer(ui_, id);
  if (!o.fila || o.Origen() != 2) return;
  std::string mensaje;
  const bool ok = ui_.Notificar ? ui_.Notificar(id, estado, mensaje) : NotificarCambioDeEstadoPedido(id, estado, mensaje);
  if (!ok && ui_.Error) ui_.Error("Error al notificar por mail al cliente.\nError" + mensaje);
}

bool TTableroDelivery::Aceptar(const std::string& id) {
  if (id.empty()) return false;
  TOrden o = Leer(ui_, id);
  if (!o.fila) return false;
  if (o.Estado() != 0) {
    if (ui_.Error) ui_.Error("Solo puede aceptar un pedido que no haya aceptado previamente.\n");
    return false;
  }
  // The platform is asked before the row is touched. A refusal returns here with the order still
  // in state 0, so accepting it can be tried again.
  if (o.Origen() == 3 && !ConfirmarOrdenPlataforma(id)) return false;
  o.fila->PonerEntero("iEstado", 1);
  if (!Guardar(ui_, *o.fila)) return false;
  // NotificacionViaMail would drop these orders anyway, as it handles origin 2 only; the test
  // spares a second read.
  if (o.Origen() != 3) NotificacionViaMail(id, 1);
  if (LocalPOS.UsarImpresoraPOSComanda && ui_.ImprimirComanda) ImprimirDespuesDeGuardar(ui_, ui_.ImprimirComanda, id);
  Avisar(ui_, "Al Aceptar Pedido");
  return true;
}

bool TTableroDelivery::Rechazar(const std::string& id) {
  if (id.empty()) return false;
  TOrden o = Leer(ui_, id);
  if (!o.fila) return false;
  if (o.Estado() != 0) {
    if (ui_.Error) ui_.Error("Solo puede rechazar un pedido que no haya aceptado previamente.\n");
    return false;
  }
  // With no Confirmar callback the answer counts as no, so a rejection never happens unasked.
  if (!ui_.Confirmar || !ui_.Confirmar("Confirmación", "¿Seguro que quiere rechazar el pedido?")) return false;
  // Asked only after the operator has confirmed, and before the save, as in Aceptar.
  if (o.Origen() == 3 && !RechazarOrdenPlataforma(id)) return false;
  o.fila->PonerEntero("iEstado", 5);
  o.fila->PonerTexto("fAnulacion", FechaAISO(Now()));
  if (!Guardar(ui_, *o.fila)) return false;
  // The notice carries -1 for a rejection, although the stored state is 5.
  if (o.Origen() != 3) NotificacionViaMail(id, -1);
  Avisar(ui_, "Al Rechazar Pedido");
  return true;
}

bool TTableroDelivery::Cancelar(const std::string& id) {
  if (Informar(ui_, id, kCancelar)) return false;
  TOrden o = Leer(ui_, id);
  // A stale selection is refused without a message, before any question is put to the operator.
  if (!o.fila || !EditableEnTablero(o)) return false;
  if (!ui_.Confirmar || !ui_.Confirmar("Confirmación", "¿Seguro que quiere elminar el pedido?")) return false;
  if (ui_.RequiereSupervisor && ui_.RequiereSupervisor()) {
    std::string codigo;
    // A missing prompt or a missing code check refuses the cancellation: once a supervisor is
    // required, nothing passes without a verified code.
    if (!ui_.PedirCodigo ||
        !ui_.PedirCodigo("Código de Supervisor", "Para poder borrar el pedido, ingrese el código de Supervisor:",
                         codigo))
      return false;
    if (!ui_.EsCodigoSupervisor || !ui_.EsCodigoSupervisor(codigo)) {
      if (ui_.Error) ui_.Error("El código de supervisor ingresado no es válido.");
      return false;
    }
  }
  // The row is kept, not deleted: state 5 takes it off the lists, and bAnulado and fAnulacion
  // record the cancellation.
  o.fila->PonerEntero("iEstado", 5);
  o.fila->PonerTexto("bAnulado", "T");
  o.fila->PonerTexto("fAnulacion", FechaAISO(Now()));
  if (!Guardar(ui_, *o.fila)) return false;
  Avisar(ui_, "Al Borrar Pedido");
  return true;
}

bool TTableroDelivery::Enviar(const std::string& id) {
  if (Informar(ui_, id, kEnviar)) return false;
  TOrden o = Leer(ui_, id);
  if (!o.fila) return false;
  // In preparation or prepared.
  if (o.Estado() != 1 && o.Estado() != 6) {
    if (ui_.Informar)
      ui_.Informar("Información", "No se puede enviar un pedido que tenga un estado distinto a \"Preparado\".");
    return false;
  }
  // Only invoiced orders (type 3) can leave. Answering yes opens the invoicing through
  // EditarFacturar, but this call still returns false and the order is not sent by it.
  if (o.Tipo() != 3) {
    if (ui_.Confirmar &&
        ui_.Confirmar("Pedido sin Facturar", "No se puede enviar un pedido sin facturar. ¿Quiere facturarlo ahora?"))
      EditarFacturar(id);
    return false;
  }
  o.fila->PonerEntero("iEstado", 2);
  // The "Enviados" list shows and sorts by this time, so a newly sent order appears at its top.
  o.fila->PonerTexto("fEnvio", FechaAISO(Now()));
  if (!Guardar(ui_, *o.fila)) return false;
  NotificacionViaMail(id, 2);
  if (LocalPOS.ImprimirComprobanteDelivery && ui_.ImprimirComprobante)
    ImprimirDespuesDeGuardar(ui_, ui_.ImprimirComprobante, id);
  Avisar(ui_, "Navegación, Delivery");
  return true;
}

namespace {
// Shared by the moves that need no check of type or origin. A null `fecha` leaves the time stamps
// alone, and a null `motivo` skips the broadcast.
bool CambiarEstado(const TInterfazTablero& ui, const std::string& id, int estado, const char* fecha,
                   const char* motivo) {
  TOrden o = Leer(ui, id);
  if (!o.fila) return false;
  o.fila->PonerEntero("iEstado", estado);
  if (fecha != nullptr) o.fila->PonerTexto(fecha, FechaAISO(Now()));
  if (!Guardar(ui, *o.fila)) return false;
  if (motivo != nullptr) Avisar(ui, motivo);
  return true;
}
}  // namespace

bool TTableroDelivery::VolverAPreparacion(const std::string& id) {
  if (Informar(ui_, id, kVolverPreparacion)) return false;
  // Stamps fPreparacion anew, so the order returns at the top of "En preparación". It comes back
  // in state 1 even if it had been in state 6 before it was sent.
  return CambiarEstado(ui_, id, 1, "fPreparacion", "Navegación, Delivery");
}

bool TTableroDelivery::Entregado(const std::string& id) {
  if (Informar(ui_, id, kEntregado)) return false;
  return CambiarEstado(ui_, id, 3, "fEntrega", nullptr);
}

bool TTableroDelivery::VolverAEnviado(const std::string& id) {
  if (Informar(ui_, id, kVolverEnviado)) return false;
  return CambiarEstado(ui_, id, 2, "fEnvio", nullptr);
}

bool TTableroDelivery::Finalizar(const std::string& id, const std::string& cliente) {
  if (Informar(ui_, id, kFinalizar)) return false;
  if (!ui_.Confirmar || !ui_.Confirmar("Cambiar pedido a finalizado",
                                       "¿Cambiar el pedido de " + cliente +
                                           " a finalizado?\nUna vez finalizado, ya no podrá visualizarlo ni cambiarlo "
                                           "de estado."))
    return false;
  // State 10 matches no condition in SentenciaTablero, so the order leaves the board for good; no
  // time stamp is written.
  return CambiarEstado(ui_, id, 10, nullptr, nullptr);
}

// Reached from its own button and from Enviar when an order is not invoiced yet. Orders not
// accepted or already cancelled are ignored without a message.
void TTableroDelivery::EditarFacturar(const std::string& id) {
  if (Informar(ui_, id, kEditar)) return;
  TOrden o = Leer(ui_, id);
  if (!o.fila || !EditableEnTablero(o)) return;
  if (o.Tipo() == 3) {
    if (ui_.Informar) ui_.Informar("Información", "El pedido ya fue facturado, no se puede editar.");
    return;
  }
  if (ui_.Facturar) ui_.Facturar(id);
}

bool TTableroDelivery::CambiarObservacionYMoto(const std::string& id, const std::string& idDelivery,
                                               const std::string& observacion) {
  if (Informar(ui_, id, kMoto)) return false;
  TOrden o = Leer(ui_, id);
  if (!o.fila) return false;
  o.fila->PonerTexto("idDelivery", idDelivery);
  o.fila->PonerTexto("sObservacion", observacion);
  if (!Guardar(ui_, *o.fila)) return false;
  const std::string venta = o.fila->Texto("idVenta");
  // The rider is copied to the sale only when the order is invoiced and linked to one; the
  // observation stays in the order alone.
  if (o.Tipo() == 3 && o.fila->Tiene("idVenta") && !venta.empty()) {
    std::string error;
    // Runs after the order has been saved, as a separate statement. If it fails the error is
    // shown, but the order keeps its new rider and the method still returns true.
    if (!EjecutarQuery("Ventas", "UPDATE Ventas SET UpdatedOn = NULL, idDelivery = ? WHERE id = ?",
                       {TParametroSQL(1, TValor::Texto(idDelivery)), TParametroSQL(2, TValor::Texto(venta))}, error) &&
        ui_.Error)
      ui_.Error("Error guardando la moto en la venta asociada: \n" + error);
  }
  Avisar(ui_, "Al Cambiar Delivery (moto)");
  return true;
}
