#include "orders/uSeparacionCuentas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "orders/uCargarPedido.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "printing/uComandaPedido.h"

namespace {

constexpr const char* kPrefijoSeparacion = "Error guardando la separación de cuentas: ";

std::vector<TFilaPedido> PedidoDeMesa(int mesa) {
  return LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
}

std::vector<TFilaPedido> Filas(const char* tabla, const std::string& idPedido) {
  return LeerFilasPedido(tabla, "idPedido = ? ORDER BY idNumLinea", {TParametroSQL(1, TValor::Texto(idPedido))});
}

// The item's sub-account. The tablets and the sync store items too: an
// account no int holds is none (the whole table), as NULL is.
int Cuenta(const TFilaPedido& item) { return EnteroDePedido(item.Numero("iCuenta")).value_or(0); }

// Quantities compared as the kitchen sweep does, to four decimals; a stored
// quantity no 64-bit integer holds in ten-thousandths equals none.
bool MismaCantidad(double a, double b) {
  try {
    return RedondearAInt64(a * 10000) == RedondearAInt64(b * 10000);
  } catch (const EConvertError&) {
    return false;
  }
}

// A whole quantity above this is listed as one entry, as a fraction is. The
// tablets and the sync store the items: a line of 2e9 units would otherwise
// build 2e9 entries and exhaust the memory at the counter. No table splits
// more units of one line than its guests may order from the table's page.
constexpr int kUnidadesMaximasPorEntrada = 999;

}  // namespace

bool PedidosConCuentas() { return FilaNuevaPedido("PedidosItems").Tiene("iCuenta"); }

bool CargarListasCuentas(int mesa, int cantidadCuentas, std::vector<std::vector<TProducto>>& listas) {
  listas.assign(static_cast<size_t>(std::max(cantidadCuentas, 0)), {});
  if (!PedidosConCuentas()) {
    listas.clear();
    return false;
  }
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  const auto pedido = PedidoDeMesa(mesa);
  if (pedido.empty() || listas.empty()) return true;
  for (const TFilaPedido& item : Filas("PedidosItems", pedido.front().Texto("id"))) {
    int s = Cuenta(item);
    if (s < 1 || s > cantidadCuentas) s = 1;
    auto& lista = listas[static_cast<size_t>(s - 1)];
    const double cantidad = item.Numero("rCantidad");
    TProducto e{"", item.Texto("idProducto"), item.Numero("rPrecioU"), 1, item.Texto("id")};
    if (std::trunc(cantidad) < cantidad) {
      e.Texto = FormatearMoneda(Currency::FromDouble(cantidad)) + " X " + item.Texto("sNombre");
      e.Cantidad = cantidad;
      lista.push_back(e);
      continue;
    }
    const int unidades = EnteroDePedido(cantidad, "Cantidad inválida en el pedido: ");
    if (unidades > kUnidadesMaximasPorEntrada) {
      e.Texto = std::to_string(unidades) + " X " + item.Texto("sNombre");
      e.Cantidad = unidades;
      lista.push_back(e);
      continue;
    }
    e.Texto = "1 X " + item.Texto("sNombre");
    for (int i = 0; i < unidades; ++i) lista.push_back(e);
  }
  return true;
}

void GuardarSeparacionCuentas(int mesa, const std::vector<std::vector<TProducto>>& listas) {
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  const auto pedido = PedidoDeMesa(mesa);
  if (pedido.empty()) throw Exception("La mesa " + std::to_string(mesa) + " no tiene pedido.");
  const std::string idPedido = pedido.front().Texto("id");
  auto items = Filas("PedidosItems", idPedido);
  const auto opciones = Filas("PedidosStock", idPedido);
  if (!items.empty() && !items.front().Tiene("iCuenta"))
    throw Exception("Debe tener la última versión de la base de datos para continuar.");

  // Units of each item per sub-account, in ascending sub-account order.
  std::map<std::string, std::map<int, double>> reparto;
  for (size_t k = 0; k < listas.size(); ++k)
    for (const TProducto& e : listas[k]) reparto[e.idItem][static_cast<int>(k) + 1] += e.Cantidad;

  double ultimaLinea = 0;
  for (const TFilaPedido& i : items) ultimaLinea = std::max(ultimaLinea, i.Numero("idNumLinea"));

  const std::string ahora = FechaAISO(Now());
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
  TTransaccionComprobante tx;
  tx.AntesDeSentencia = AntesDeEscribirPedido;
  std::set<std::string> vistos;
  for (TFilaPedido& item : items) {
    const std::string id = item.Texto("id");
    auto r = reparto.find(id);
    if (r == reparto.end()) continue;
    vistos.insert(id);
    const double total = item.Numero("rCantidad");
    double listado = 0;
    for (const auto& [k, c] : r->second) listado += c;
    if (!MismaCantidad(listado, total))
      throw Exception("El pedido de la mesa cambió mientras se separaba la cuenta. Vuelva a intentarlo.");

    // The item's net, taxes and total are shared by quantity in cents; the
    // last row takes what the rounding left, so the rows charge what the
    // item charged (the loader keeps a row's amounts). The discount column
    // carries the item's rate over each row's net, as a line save writes it.
    static constexpr const char* kImportes[] = {"rNeto", "rImpuestos", "rTotal"};
    std::map<std::string, Currency> resto;
    for (const char* c : kImportes) resto[c] = Currency::FromDouble(item.Numero(c));
    const Currency tasa = TasaDescuentoPedido(Currency::FromDouble(item.Numero("rDescuentos")),
                                              Currency::FromDouble(item.Numero("rNeto")));
    double impresoResto = item.Numero("iCantidadImpreso");
    const bool impresoNulo = item.EsNulo("iCantidadImpreso");
    const double lineaOriginal = item.Numero("idNumLinea");
    const Currency cantidadTotal = Currency::FromDouble(total);

    // What each kitchen printer printed of the item, where its two printers
    // parted ways, is shared as the printed quantity is: each row keeps
    // what its own printers already printed of it.
    std::map<int, double> comanderaResto;
    if (r->second.size() > 1) {
      for (const auto& [comandera, impreso] : ImpresoPorComanderaDeItem(id))
        comanderaResto[comandera] = impreso.ToDouble();
      if (!comanderaResto.empty())
        tx.Agregar({"DELETE FROM ComandasPorImpresora WHERE idItem = ?", {TParametroSQL(1, TValor::Texto(id))}},
                   "ComandasPorImpresora", kPrefijoSeparacion);
    }

    size_t n = 0;
    for (const auto& [k, cantidad] : r->second) {
      const bool ultima = ++n == r->second.size();
      TFilaPedido fila = item;
      fila.PonerEntero("iCuenta", k);
      if (r->second.size() > 1) {
        fila.PonerNumero("rCantidad", cantidad);
        for (const char* c : kImportes) {
          if (item.EsNulo(c)) continue;
          const Currency parte =
              ultima ? resto[c]
                     : RedondearMoneda(Currency::MulDiv(Currency::FromDouble(item.Numero(c)),
                                                        Currency::FromDouble(cantidad), cantidadTotal),
                                       LocalPOS.iCantidadDecimales);
          resto[c] = resto[c] - parte;
          fila.PonerNumero(c, parte.ToDouble());
        }
        if (!item.EsNulo("rDescuentos"))
          fila.PonerNumero("rDescuentos",
                           Currency::MulDiv(Currency::FromDouble(fila.Numero("rNeto")), tasa, Currency::FromInt(100))
                               .ToDouble());
        if (!impresoNulo) {
          const double impreso = ultima ? impresoResto : std::min(impresoResto, cantidad);
          impresoResto -= impreso;
          fila.PonerNumero("iCantidadImpreso", impreso);
        }
      }
      if (n > 1) {
        // A new row on a new line number, with a copy of the item's options.
        fila.Nueva = true;
        fila.PonerTexto("id", NuevoGUID());
        fila.Poner("fModificacion", TValor());
        fila.Poner("sOperadorModificacion", TValor());
        fila.Poner("fCreacion", TValor());
        ultimaLinea += 1;
        fila.PonerNumero("idNumLinea", ultimaLinea);
        for (const TFilaPedido& o : opciones) {
          if (o.Numero("idNumLinea") != lineaOriginal) continue;
          TFilaPedido copia = o;
          copia.Nueva = true;
          copia.PonerTexto("id", NuevoGUID());
          copia.Poner("fCreacion", TValor());
          copia.PonerNumero("idNumLinea", ultimaLinea);
          tx.Agregar(copia.Sentencia(ahora, operador), "PedidosStock", kPrefijoSeparacion);
        }
      }
      for (auto& [comandera, resto] : comanderaResto) {
        const double parte = ultima ? resto : std::min(resto, cantidad);
        resto -= parte;
        tx.Agregar({"INSERT INTO ComandasPorImpresora (idItem, iComandera, rCantidad) VALUES (?, ?, ?)",
                    {TParametroSQL(1, TValor::Texto(fila.Texto("id"))), TParametroSQL(2, TValor::Entero(comandera)),
                     TParametroSQL(3, TValor::Real(parte))}},
                   "ComandasPorImpresora", kPrefijoSeparacion);
      }
      tx.Agregar(fila.Sentencia(ahora, operador), "PedidosItems", kPrefijoSeparacion);
    }
  }
  for (const auto& [id, cuentas] : reparto)
    if (!vistos.count(id))
      throw Exception("El pedido de la mesa cambió mientras se separaba la cuenta. Vuelva a intentarlo.");
  if (!tx.Vacia()) tx.Confirmar();
}

int ItemsEnSubcuentas(int mesa) {
  const auto pedido = PedidoDeMesa(mesa);
  if (pedido.empty()) return 0;
  int n = 0;
  for (const TFilaPedido& i : Filas("PedidosItems", pedido.front().Texto("id"))) n += Cuenta(i) != 0;
  return n;
}

std::vector<int> CuentasDeMesa(int mesa) {
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  const auto pedido = PedidoDeMesa(mesa);
  std::set<int> cuentas;
  if (!pedido.empty())
    for (const TFilaPedido& i : Filas("PedidosItems", pedido.front().Texto("id"))) cuentas.insert(Cuenta(i));
  return {cuentas.begin(), cuentas.end()};
}
