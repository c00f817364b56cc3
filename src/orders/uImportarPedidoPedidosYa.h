#pragma once
// The import of an order from outside (the delivery platform, the online
// store) into the order store: one Pedidos row and one PedidosItems row per
// line, written together in one transaction, so an order is stored whole or
// not at all and a failing one is imported whole on a later poll. An order
// whose id is stored already is never rewritten.
//
// Orders read from outside JSON: members are addressed by path
// ("user/name"); a member read as text gives its text when it is a JSON
// string and "" otherwise; one read as a number gives its value when it is a
// JSON number and 0 otherwise; an absent member raises
// `Falta el dato "<path>"`. Every value reaches SQL bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "orders/uFilasPedido.h"

// ---- Reading outside JSON.
bool HayDatoPedido(const nlohmann::ordered_json& o, const std::string& ruta);
const nlohmann::ordered_json& DatoPedido(const nlohmann::ordered_json& o, const std::string& ruta);
std::string TextoDatoPedido(const nlohmann::ordered_json& o, const std::string& ruta);
double NumeroDatoPedido(const nlohmann::ordered_json& o, const std::string& ruta);
// An id sent as a JSON number: truncated toward zero, in decimal digits
// (1234.9 gives "1234"). Any other type raises: an id of 0 for every
// unreadable order would file them all under one row.
std::string IdDatoPedido(const nlohmann::ordered_json& o, const std::string& ruta);

// ---- The order store side.
// The settings and company data an import uses, copied once at the start of
// a run (a feed thread's download, one platform order): a save of the
// settings or a reload of the company data meanwhile does not change them
// under the run.
struct TAjustesPedidoImportado {
  std::string idEmpresa;
  int32_t idClienteGenerico = 1;
  std::string RubroGenerico;  // "/RubroGenerico"
  std::string Usuario;        // the operator the rows are saved under
};
// The copy: the settings under BloqueoConfiguracion, the company data under
// BloqueoDatosPOS (their writers' locks), one after the other.
TAjustesPedidoImportado AjustesPedidoImportado();
// Whether a Pedidos row with the id exists.
bool PedidoImportadoExiste(const std::string& id);
// The generic customer: the Clientes row whose sCodCliente is the point of
// sale's idClienteGenerico, else the first active one by code; "" when none.
std::string ClienteGenericoPedidos(const TAjustesPedidoImportado& a);
// The header of an outside delivery order with the columns both feeds share
// (company, generic customer, table 0, the three dates normalised, seller
// code 1, cash, not cancelled, kind 2) and the given id, state and origin.
TFilaPedido CabeceraPedidoImportado(const TAjustesPedidoImportado& a, const std::string& id, const std::string& fecha,
                                    int estado, int origen);
// A line of that order: id, order, company, position `n`, kind "P", taxes
// and rates 0, state 4 and the load time now.
TFilaPedido LineaPedidoImportado(const TAjustesPedidoImportado& a, const std::string& id, const std::string& idPedido,
                                 int n);
// Puts the product into the line: idProducto, its type, family and rates
// (a NULL rate is 0); `ivaSinFila` is the VAT rate when no row of the
// product is found.
void ProductoEnLineaImportada(TFilaPedido& linea, const std::string& idProducto, double ivaSinFila);
// The id of the generic product: the product named by "/RubroGenerico",
// else the first active product of type 'U'; "" when none.
std::string ProductoGenericoPedidos(const TAjustesPedidoImportado& a);
// Writes the header and its lines in one transaction (a line stored under
// the same id by an earlier version is updated in place). Raises with the
// failing row's prefix and the database's message; nothing stays written.
void GuardarPedidoImportado(const TAjustesPedidoImportado& a, TFilaPedido& cabecera,
                            std::vector<TFilaPedido>& lineas);

// ---- The delivery platform.
// The state code of a platform state: "PENDING" 0, "CONFIRMED" 1,
// "REJECTED" -2; nullopt for any other (a cancelled or delivered order of
// the unfiltered listing): such an order is skipped with a log line, never
// stored and never shown to the operator.
std::optional<int> EstadoOrdenPedidosYa(const std::string& estado);
// The options text of a line: for every group its "name" and ": ", then for
// every option its "name" and "; ", trimmed at both ends.
std::string OpcionesLineaPedidosYa(const nlohmann::ordered_json& linea);
// TfrmMain.ProcesarOrdenPedidosYa: one order of a listing (main thread).
// `idVendedor` is the current row of the window's sellers table ("" when it
// has none). An order in a state other than the three above is skipped
// (logged at every poll, no box). Never raises: a failure is logged as
// "Error procesando orden: " + the error at every poll, and shown in the
// error box only the first time this run of the program meets that order.
// True only when the order was stored now (a new order).
bool ProcesarOrdenPedidosYa(const nlohmann::ordered_json& orden, const std::string& idVendedor);
// Forgets which failing orders were already shown (a new run; tests).
void OlvidarOrdenesFallidasPedidosYa();
