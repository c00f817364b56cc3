/*
 * Turns stored orders into what the table views draw. For the bar, EstadosDeMesas reduces the rows
 * to one state per table, which EstadoDeMesa looks up and ColorBarraMesa and HintBarraMesa
 * translate, while TramosBarraMesas and MesaEnBarra map between pixels and tables. Buttons are
 * filled either from a local order row or from a LAN server's JSON. No state is kept between
 * calls, but EstadosDeMesas moves the cursor of the data set it is given.
 */
#include "orders/uEstadoMesas.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uEjecutarQuery.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"

namespace {

// A missing column and a null both read as 0, which is why optional columns need no check by the
// callers.
double Numero(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

// The stored orders come from the tablets and the sync: their numbers are
// compared whole, and one no int holds is no table nor diners.
bool EnRangoInt(double n) { return std::fabs(std::trunc(n)) < 2147483648.0; }

TEstadoMesa EstadoDeFila(double estado, double total) {
  // State 7 is tested before the total, so a requested bill shows even on an order whose total is
  // 0.
  if (std::trunc(estado) == 7) return TEstadoMesa::CuentaPedida;
  return total > 0 ? TEstadoMesa::Ocupada : TEstadoMesa::TotalCero;
}

// A JSON member as a number: numbers as they are, numeric texts read, else 0.
double NumeroJSON(const nlohmann::ordered_json& e, const char* clave) {
  const auto it = e.find(clave);
  if (it == e.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    try {
      // stod accepts a leading number and ignores the rest, so "7x" reads as 7; it throws when
      // there is none or it overflows.
      return std::stod(it->get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

std::map<int, TEstadoMesa> EstadosDeMesas(TDataSet& pedidos) {
  std::map<int, TEstadoMesa> r;
  if (!pedidos.Active()) return r;
  for (pedidos.First(); !pedidos.Eof(); pedidos.Next()) {
    const double numero = Numero(pedidos, "iMesa");
    // Casting a double that int cannot hold is undefined, so the test must precede the cast; NaN
    // fails it too.
    if (!EnRangoInt(numero)) continue;
    const int mesa = static_cast<int>(numero);
    // try_emplace leaves an existing entry untouched, which is what makes the first row of a table
    // win.
    r.try_emplace(mesa, EstadoDeFila(Numero(pedidos, "iEstado"), Numero(pedidos, "rTotBruto")));
  }
  pedidos.First();
  return r;
}

TEstadoMesa EstadoDeMesa(const std::map<int, TEstadoMesa>& estados, int mesa) {
  const auto it = estados.find(mesa);
  return it == estados.end() ? TEstadoMesa::SinPedido : it->second;
}

uint32_t ColorBarraMesa(TEstadoMesa estado) {
  switch (estado) {
    case TEstadoMesa::SinPedido: return 0x87DC82;
    case TEstadoMesa::CuentaPedida: return 0xFDDA5F;
    case TEstadoMesa::TotalCero: return 0x8ADD7F;
    case TEstadoMesa::Ocupada: return 0xED5658;
  }
  return 0x87DC82;
}

std::string HintBarraMesa(int mesa, TEstadoMesa estado) {
  const char* texto = estado == TEstadoMesa::CuentaPedida ? "Cuenta pedida"
                      : estado == TEstadoMesa::Ocupada    ? "Ocupada"
                                                          : "Libre";
  return "Mesa " + std::to_string(mesa) + "\n" + texto;
}

std::vector<TTramoBarra> TramosBarraMesas(int ancho, int desde, int hasta) {
  std::vector<TTramoBarra> r;
  const int cantidad = hasta - desde + 1;
  if (cantidad <= 0) return r;
  // Halves to the even neighbour, as the bar was always measured.
  const int w = static_cast<int>(std::nearbyint(static_cast<double>(ancho) / cantidad));
  r.reserve(static_cast<size_t>(cantidad));
  for (int i = 0; i < cantidad; ++i) r.push_back({w * i, i == cantidad - 1 ? ancho : w * i + w, desde + i});
  return r;
}

int MesaEnBarra(const std::vector<TTramoBarra>& tramos, int x) {
  for (const TTramoBarra& t : tramos)
    if (x >= t.Desde && x <= t.Hasta) return t.Mesa;
  return 0;
}

int IntervaloRefrescarMesas(int refrescarCada) {
  switch (refrescarCada) {
    case 0: return 0;
    case 1: return 500;
    case 2: return 1000;
    case 3: return 5000;
    case 4: return 10000;
    default: return -1;
  }
}

TBotonMesaEstado BotonMesaLibre(int mesa) {
  TBotonMesaEstado b;
  b.Caption = std::to_string(mesa);
  return b;
}

TBotonMesaEstado BotonMesaDePedido(int mesa, const TDataSet& pedido) {
  TBotonMesaEstado b;
  b.Seleccionado = std::trunc(Numero(pedido, "iEstado")) == 7;
  const double comensales = Numero(pedido, "iComensales");
  b.Comensales = EnRangoInt(comensales) ? static_cast<int>(comensales) : 0;
  const TField* fecha = pedido.FindField("fCreacion");
  const TDateTime hora = fecha == nullptr || fecha->IsNull() ? 0 : ISOAFechaLocal(fecha->AsString());
  const TField* total = pedido.FindField("rTotBruto");
  // Written as !(total > 0) so that NaN also falls on the side of the bare number.
  if (total == nullptr || total->IsNull() || !(total->AsFloat() > 0)) {
    b.Caption = std::to_string(mesa);
  } else {
    const TField* nombre = pedido.FindField("sNombre");
    b.Caption = nombre == nullptr ? std::string() : nombre->AsString();
    b.Ocupado = true;
  }
  // The comparison is with the caption, not with Ocupado: an order named "5" on table 5 shows no
  // opening time.
  b.HoraApertura = b.Caption != std::to_string(mesa) ? hora : 0;
  return b;
}

std::map<int, TBotonMesaEstado> BotonesMesaLAN(const std::string& json, int desde, int hasta) {
  std::map<int, TBotonMesaEstado> r;
  nlohmann::ordered_json doc;
  try {
    doc = TextoAJson(json);
  } catch (const std::exception& e) {
    throw Exception(std::string("Estado de mesas LAN ilegible: ") + e.what());
  }
  const auto pedidos = doc.find("pedidos");
  // A message that parses but has no "pedidos" array means no tables, not an error.
  if (pedidos == doc.end() || !pedidos->is_array()) return r;
  for (const auto& e : *pedidos) {
    if (!e.is_object()) continue;
    // A number no int holds (or not a number) is no table.
    const double numero = std::trunc(NumeroJSON(e, "imesa"));
    // The negated form also rejects NaN, which must not reach the cast below.
    if (!(std::fabs(numero) < 2147483648.0)) continue;
    const int mesa = static_cast<int>(numero);
    // A missing or unreadable "imesa" reads as 0, so it is dropped here whenever the range starts
    // at 1 or more.
    if (mesa < desde || mesa > hasta) continue;
    TBotonMesaEstado b;
    b.Ocupado = true;
    b.Seleccionado = std::trunc(NumeroJSON(e, "iestado")) == 7;
    b.Caption = AgregarSimboloMoneda(FormatearMoneda(Currency::FromDouble(NumeroJSON(e, "rtotbruto"))));
    const auto fecha = e.find("fecha");
    if (fecha != e.end() && fecha->is_string()) b.HoraApertura = ISOAFechaLocal(fecha->get<std::string>());
    // Assignment makes the last entry of a repeated table win, the opposite of EstadosDeMesas.
    r[mesa] = b;
  }
  return r;
}

void BuscarMesasPorProducto(const std::string& texto, TkbmMemTable& destino) {
  // There is one row per matching line, so a table can appear several times. Binding keeps quotes
  // in `texto` from altering the statement, but "%" and "_" inside it still act as LIKE wildcards,
  // and an empty text matches every named line.
  CargarQueryDesdeFS(
      "SELECT Pedidos.iMesa as Mesa, rCantidad as Cantidad, PedidosItems.sNombre as Nombre FROM Pedidos, PedidosItems "
      "WHERE Pedidos.id = PedidosItems.idPedido AND iMesa > 0 AND PedidosItems.sNombre LIKE :texto",
      {TParametroSQL("texto", TValor::Texto("%" + texto + "%"))}, destino);
}
