#include "orders/uMoverMesa.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "core/uMesas.h"
#include "data/uRegistrosLocales.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/FechaHora.h"

namespace {

bool ConImporte(const TFilaPedido& p) { return !p.EsNulo("rTotNeto") && p.Numero("rTotNeto") != 0; }

std::vector<TFilaPedido> PedidosDeMesa(int mesa) {
  return LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
}

// The table number the text names, or -1.
int NumeroDeMesa(const std::string& texto) {
  if (texto.empty() || texto.size() > 9 || !std::all_of(texto.begin(), texto.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
      }))
    return -1;
  const int n = std::stoi(texto);
  return n > 0 ? n : -1;
}

}  // namespace

bool HayPedidosConMesa() { return !LeerFilasPedido("Pedidos", "iMesa <> 0", {}).empty(); }

std::vector<int> MesasLibresParaMover(int desde, int hasta) {
  std::map<int, bool> ocupadas;  // table -> its (first) order has an amount
  for (const TFilaPedido& p : LeerFilasPedido("Pedidos", "iMesa <> 0", {})) {
    // The orders come from the tablets and the sync: a number no int holds
    // is no table.
    const double mesa = std::trunc(p.Numero("iMesa"));
    if (!(std::fabs(mesa) < 2147483648.0)) continue;
    ocupadas.emplace(static_cast<int>(mesa), ConImporte(p));
  }
  std::vector<int> r;
  for (int n = desde; n <= hasta; ++n) {
    auto o = ocupadas.find(n);
    if (o == ocupadas.end() || !o->second) r.push_back(n);
  }
  return r;
}

int MoverPedidoDeMesa(int origen, const std::string& destinoTexto) {
  const int destino = NumeroDeMesa(destinoTexto);
  // Only a table of the station's floor (its range of tables when it has
  // one): an order moved elsewhere would leave it.
  int32_t primera = 1, ultima = 1;
  ObtenerRangoDeMesas(primera, ultima);
  if (destino < 0 || destino < primera || destino > ultima) throw Exception(kErrorMoverMesa);
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  auto movidos = PedidosDeMesa(origen);
  if (movidos.empty()) throw Exception(kErrorMoverMesa);
  if (destino == origen) return destino;
  auto enDestino = PedidosDeMesa(destino);
  if (std::any_of(enDestino.begin(), enDestino.end(), ConImporte)) throw Exception(kErrorMoverMesa);

  TFilaPedido& movido = movidos.front();
  const std::string id = movido.Texto("id");
  const TParametrosSQL porId = {TParametroSQL(1, TValor::Texto(id))};
  const std::vector<TFilaPedido> lineasMovido = LeerFilasPedido("PedidosItems", "idPedido = ?", porId);
  double ultimaLinea = 0;
  for (const TFilaPedido& i : lineasMovido) ultimaLinea = std::max(ultimaLinea, i.Numero("idNumLinea"));

  const std::string ahora = FechaAISO(Now());
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
  TTransaccionComprobante tx;
  tx.AntesDeSentencia = AntesDeEscribirPedido;
  const char* prefijo = "Error moviendo el pedido de mesa: ";
  // Every order read here is written on that reading: the joined ones'
  // lines rewritten and their orders deleted, the moved one's lines
  // numbered after and its totals added to. Each order's lines must still
  // be the ones read when the transaction runs, or a line another station
  // added or changed meanwhile would be lost with its deleted order,
  // written back as it was, or given a number twice.
  const bool conImpreso = FilaNuevaPedido("PedidosItems").Tiene("iCantidadImpreso");
  const auto sinCambios = [&](const std::string& idPedido, const std::vector<TFilaPedido>& lineas, int mesa) {
    tx.Agregar({"UPDATE Pedidos SET id = id WHERE id = ? AND (" + SqlHuellaLineas(conImpreso) + ") = ?",
                {TParametroSQL(1, TValor::Texto(idPedido)), TParametroSQL(2, TValor::Texto(idPedido)),
                 TParametroSQL(3, TValor::Texto(HuellaLineasPedido(lineas, conImpreso)))}},
               "Pedidos", prefijo, CambioDuranteElMovimiento(mesa, origen));
  };
  // The first order moves on the condition, checked by the database, that
  // it is still at the origin and no order with an amount reached the
  // destination meanwhile (another station may have written there).
  // A table charged but not deleted yet (its order carries its sale) stays.
  tx.Agregar({"UPDATE Pedidos SET iMesa = ? WHERE id = ? AND iMesa = ? AND IFNULL(idVenta, '') = '' AND NOT EXISTS "
              "(SELECT 1 FROM Pedidos D WHERE D.iMesa = ? AND IFNULL(D.rTotNeto, 0) <> 0)",
              {TParametroSQL(1, TValor::Entero(destino)), TParametroSQL(2, TValor::Texto(id)),
               TParametroSQL(3, TValor::Entero(origen)), TParametroSQL(4, TValor::Entero(destino))}},
             "Pedidos", prefijo, kErrorMoverMesa);
  sinCambios(id, lineasMovido, origen);
  // Every other order of the table, and the amountless orders already at
  // the destination, join the moved one: their lines follow its own, their
  // options keep pointing at them.
  std::vector<TFilaPedido> unidos(movidos.begin() + 1, movidos.end());
  unidos.insert(unidos.end(), enDestino.begin(), enDestino.end());
  for (size_t u = 0; u < unidos.size(); ++u) {
    const TFilaPedido& vacio = unidos[u];
    const TParametrosSQL suyo = {TParametroSQL(1, TValor::Texto(vacio.Texto("id")))};
    std::map<double, double> lineas;
    std::vector<TFilaPedido> items = LeerFilasPedido("PedidosItems", "idPedido = ?", suyo);
    // The table's own orders come first, the destination's after them.
    sinCambios(vacio.Texto("id"), items, u + 1 < movidos.size() ? origen : destino);
    for (const TFilaPedido& item : items) lineas[item.Numero("idNumLinea")] = ++ultimaLinea;
    for (TFilaPedido& item : items) {
      item.PonerTexto("idPedido", id);
      item.PonerNumero("idNumLinea", lineas[item.Numero("idNumLinea")]);
      // An add-on names its main line by number: it follows that line.
      const std::string padre = RecortarBlancos(item.Texto("sIDRenglonPadre"));
      double numero = 0;
      if (!padre.empty() && LeerRealPunto(padre, numero))
        if (auto l = lineas.find(numero); l != lineas.end())
          item.PonerTexto("sIDRenglonPadre", std::to_string(static_cast<long long>(l->second)));
      tx.Agregar(item.Sentencia(ahora, operador), "PedidosItems", prefijo);
    }
    for (TFilaPedido& o : LeerFilasPedido("PedidosStock", "idPedido = ?", suyo)) {
      auto l = lineas.find(o.Numero("idNumLinea"));
      o.PonerTexto("idPedido", id);
      if (l != lineas.end()) o.PonerNumero("idNumLinea", l->second);
      tx.Agregar(o.Sentencia(ahora, operador), "PedidosStock", prefijo);
    }
    tx.Agregar({"DELETE FROM Pedidos WHERE id = ? AND IFNULL(idVenta, '') = ''", suyo}, "Pedidos", prefijo,
               kErrorMoverMesa);
  }
  // The joined orders' totals go into the one that holds their lines now.
  for (const TFilaPedido& otro : unidos)
    for (const char* c : {"rTotNeto", "rTotBruto", "rTotDescuento", "rTotImpuestos"})
      if (movido.Tiene(c) && otro.Tiene(c) && !otro.EsNulo(c))
        movido.PonerNumero(c, (Currency::FromDouble(movido.EsNulo(c) ? 0 : movido.Numero(c)) +
                               Currency::FromDouble(otro.Numero(c)))
                                  .ToDouble());
  movido.PonerEntero("iMesa", destino);
  tx.Agregar(movido.Sentencia(ahora, operador), "Pedidos", prefijo);
  tx.Confirmar();
  return destino;
}

std::string CambioDuranteElMovimiento(int mesa, int origen) {
  if (mesa == origen) return "La mesa " + std::to_string(mesa) + " cambió mientras se la movía. Vuelva a intentarlo.";
  return "La mesa " + std::to_string(mesa) + " cambió mientras se le juntaba la mesa " + std::to_string(origen) +
         ". Vuelva a intentarlo.";
}
