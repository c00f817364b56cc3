#pragma once
// The order list's work, without its screen: the pending counter and web
// orders (neither delivery, closing nor table orders; not rejected in the
// cloud, not finished), their items and the quantity summary, and the
// actions on a web order (accept, reject, ready notice, invoice, delete).
//
// Filters are bound values and the windows compare UTC with UTC: "Caja
// Abierta" from the opening of the open cash box, "Hoy", "Ayer" and "30
// días" from the start of that local day. The actions read the order
// afresh, save it as one bound UPDATE and tell the web customer only after
// the save succeeded.
#include <string>
#include <utility>
#include <vector>

#include "orders/uTableroDelivery.h"

// The window choices, in the order of the combo.
inline constexpr const char* kVentanasPedidos[] = {"Caja Abierta", "Hoy", "Ayer", "30 días"};

// `desdeCaja`: the open cash box's opening (ISO UTC text) for "Caja
// Abierta"; `vendedor`: a seller code, or "" for all.
std::string SentenciaListaPedidos(int indiceVentana, const std::string& filtro, const std::string& vendedor,
                                  const std::string& desdeCaja, TDateTime ahora, TParametrosSQL& parametros);
// The items of one order, by name.
std::string SentenciaItemsPedido(TParametrosSQL& parametros, const std::string& idPedido);
// Per item name, in name order, the total quantity over the orders' items.
std::vector<std::pair<std::string, double>> ResumenCantidades(const std::vector<std::string>& idsPedidos);
// A node of the summary: "<name> | <quantity with two decimals>".
std::string TextoNodoResumen(const std::string& nombre, double cantidad);

class TListaPedidos {
 public:
  explicit TListaPedidos(TInterfazTablero interfaz);
  bool Aceptar(const std::string& id);
  bool Rechazar(const std::string& id);
  // "Aviso de Retiro": the web notice with state 2.
  void AvisoDeRetiro(const std::string& id, const std::string& cliente);
  // Loads the order for invoicing (asking first for a web order in state 1);
  // false when the operator said No.
  bool Facturar(const std::string& id, const std::string& cliente);
  bool Borrar(const std::string& id, const std::string& cliente);
  // The web notice; success messages for states -1 and 2 name the customer.
  void NotificacionViaMail(const std::string& id, int estado, const std::string& cliente);

 private:
  // The notice itself, whatever the origin.
  void NotificarWeb(const std::string& id, int estado, const std::string& cliente);
  TInterfazTablero ui_;
};
