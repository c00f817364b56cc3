#pragma once
// The delivery board's work, without its screen: the statements of its three
// lists ("EN PREPARACIÓN", "ENVIADOS", "ENTREGADOS") and the state changes
// of a delivery order (Pedidos with iMesa 0, kinds 2 and 3).
//
// Lists: the filter text and the time window are bound values. The window
// compares fCarga (UTC text) with a UTC limit computed here, so every zone
// lists the same orders: the chosen hours plus 3 in "EN PREPARACIÓN"
// (4 for "1 hs."), the chosen hours in the other two.
//
// State changes: each action reads the order afresh from the database (an
// order that arrived while the board was open is found), writes the changed
// row as one bound UPDATE stamped for the upload, and only after that save
// succeeded tells the web customer (NotificarCambioDeEstadoPedido, web
// orders only), prints the kitchen ticket or the delivery voucher and
// refreshes the customer display. A failed save shows "Error guardando el
// delivery: " and changes nothing further. Delivery-platform orders (origin
// 3) are confirmed or rejected on the platform first; when it refuses,
// nothing happens.
#include <functional>
#include <string>

#include "data/uEjecutarQuery.h"
#include "platform/FechaHora.h"

enum class TListaTablero { EnPreparacion, Enviados, Entregados };

// The window choices, in the order of the combo.
inline constexpr const char* kVentanasTablero[] = {"1 hs.",  "2 hs.",  "4 hs.",  "8 hs.",  "12 hs.",
                                                  "24 hs.", "48 hs.", "96 hs.", "7 dias."};
// The hours of choice `indice` (-1: none chosen, 168) for the list.
int HorasVentanaTablero(TListaTablero lista, int indice);

// The SELECT of the list over Pedidos joined with Clientes (optional columns
// as the local table has them), its values in `parametros`. `ahora` is the
// current local time.
std::string SentenciaTablero(TListaTablero lista, int indiceVentana, const std::string& filtro, TDateTime ahora,
                             TParametrosSQL& parametros);

// What the board asks of its screen and of the main window. Empty members:
// nothing is shown / false / nothing is done.
struct TInterfazTablero {
  // An information box (title, text).
  std::function<void(const std::string&, const std::string&)> Informar;
  // An error box titled "Error".
  std::function<void(const std::string&)> Error;
  // A Yes/No or OK/Cancel question (title, text): true for Yes/OK.
  std::function<bool(const std::string&, const std::string&)> Confirmar;
  // The supervisor-code prompt (caption, prompt, code out): false when
  // cancelled.
  std::function<bool(const std::string&, const std::string&, std::string&)> PedirCodigo;
  // Whether the operator must give a supervisor code.
  std::function<bool()> RequiereSupervisor;
  std::function<bool(const std::string&)> EsCodigoSupervisor;
  // The kitchen ticket of the order (with "/UsarImpresoraPOSComanda").
  std::function<void(const std::string& idPedido)> ImprimirComanda;
  // The delivery voucher (with "/ImprimirComprobanteDelivery").
  std::function<void(const std::string& idPedido)> ImprimirComprobante;
  // "Editar/Facturar": the order into the sale lines; the board closes.
  std::function<void(const std::string& idPedido)> Facturar;
  // The customer display and the LAN clients, with the reason.
  std::function<void(const std::string& motivo)> Broadcast;
  // The cloud's notice to the web customer; false with the message on
  // failure. Empty: NotificarCambioDeEstadoPedido.
  std::function<bool(const std::string& id, int estado, std::string& mensaje)> Notificar;
};

class TTableroDelivery {
 public:
  explicit TTableroDelivery(TInterfazTablero interfaz);

  // Each takes the id of the selected row of its list ("" when the list is
  // empty: the action's information text). True when the order changed.
  bool Aceptar(const std::string& id);
  bool Rechazar(const std::string& id);
  bool Cancelar(const std::string& id);
  bool Enviar(const std::string& id);
  bool VolverAPreparacion(const std::string& id);
  bool Entregado(const std::string& id);
  bool VolverAEnviado(const std::string& id);
  bool Finalizar(const std::string& id, const std::string& cliente);
  void EditarFacturar(const std::string& id);
  // The rider and observation written to the order, and to its sale when
  // it is invoiced.
  bool CambiarObservacionYMoto(const std::string& id, const std::string& idDelivery, const std::string& observacion);

  // The notice to the web customer (origin 2 only); a failure is shown.
  void NotificacionViaMail(const std::string& id, int estado);

 private:
  TInterfazTablero ui_;
};
