#pragma once
// What the order routes of the local server share: the orders lock as they
// hold it (and the check that no synchronised call runs under it), the
// statements of one request gathered into one transaction, and the small
// lookups they make under the lock.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "orders/uFilasPedido.h"
#include "platform/Json.h"
#include "platform/SeguridadHilos.h"

// BloqueoPedidos for one request: taken by the constructor, released by
// Liberar or the destructor. While a connection thread holds it through this
// guard, PedidosBloqueadosEnEsteHilo is true, and the synchronised calls of
// the connection thread refuse to run (uLlamadasPrincipal.cpp).
class SCOPED_CAPABILITY TBloqueoPedidosHTTP {
 public:
  TBloqueoPedidosHTTP() ACQUIRE(BloqueoPedidos);
  ~TBloqueoPedidosHTTP() RELEASE();
  TBloqueoPedidosHTTP(const TBloqueoPedidosHTTP&) = delete;
  TBloqueoPedidosHTTP& operator=(const TBloqueoPedidosHTTP&) = delete;
  void Liberar() RELEASE();

 private:
  bool tomado_ = false;
};
bool PedidosBloqueadosEnEsteHilo();
// TThread::Synchronize of `llamada`; refused (logged, Exception raised) while
// this thread holds the orders lock, since the main thread may take it inside
// the call.
void SincronizarEnPrincipal(const std::function<void()>& llamada);

// The statements of one request, committed together (BEGIN IMMEDIATE ...
// COMMIT) or not at all. Each statement runs after AntesDeEscribirPedido
// (orders/uPedidosVenta.h) is told its table.
class TEscrituraPedidoHTTP {
 public:
  // The row's INSERT (fila.Nueva) or UPDATE, stamped with now and the
  // operator of the station.
  void Guardar(TFilaPedido& fila, const std::string& prefijoError);
  // A statement given `sinFilas` must change a row, else the whole
  // transaction rolls back and Exception(sinFilas) is raised.
  void Sentencia(const std::string& tabla, const std::string& sql, const TParametrosSQL& parametros,
                 const std::string& prefijoError, const std::string& sinFilas = {});
  // Raises the failing statement's prefix + the database's text; nothing
  // stays written then.
  void Confirmar();
  bool Vacia() const { return tx_.Vacia(); }

 private:
  TTransaccionComprobante tx_;
};

// now as the order tables stamp it (FechaAISO).
std::string AhoraPedidoHTTP();
// The station's generic customer: the Clientes row whose sCodCliente is the
// parameter idClienteGenerico, else the first active one by code; "" none.
std::string ClienteGenericoHTTP();
// idPedido of the row of `tabla` with that id (for Pedidos its own id) ("" when there is none, and
// then *existe is false).
std::string PedidoDeFila(const std::string& tabla, const std::string& id, bool* existe = nullptr);
// A key for a row of `tabla` of order `idPedido`: `id` itself unless it is
// empty, already used in `usados`, or stored under an order that is neither
// `idPedido` nor one of `borrados` (which the request deletes first); then
// a new GUID. *actualizar is true when the stored row is the order's own and
// must be updated rather than inserted. The key is added to `usados`.
std::string ClaveDeFila(const std::string& tabla, std::string id, const std::string& idPedido,
                        const std::set<std::string>& borrados, std::set<std::string>& usados, bool* actualizar);
// Lines of table orders this server has charged. A charge deletes its
// order, but a station or the waiter app may still hold the table with
// those lines and send it back as an edit: the table-order route refuses a
// request that carries one of them. The ids of an order's lines are read
// (LineasDePedido) before its charge commits and kept once it has
// (RecordarLineasCobradas), both under the orders lock; the newest 8192
// ids are kept, compared without regard to case.
std::vector<std::string> LineasDePedido(const std::string& idPedido);
void RecordarLineasCobradas(const std::vector<std::string>& ids);
bool EsLineaCobrada(const std::string& id);
void OlvidarLineasCobradas();

// HuellaLineasPedido and SqlHuellaLineas, the check that an order's lines are
// still the ones a request read, come with orders/uFilasPedido.h.

// The refusal of a table's charge whose order changed while it was charged.
std::string CambioDuranteElCobro(int mesa);

// The error object {"error": <text>} with the text as a JSON string.
std::string ObjetoError(const std::string& texto);
// Lower case.
std::string Minusculas(std::string s);
