#pragma once
// What the table views show of the stored orders: the state of a table for
// the table bars (the main window's and the table-selection screen's), the
// bar's slices, colours and hints, the values of a table button, the refresh
// period of the table-selection screen and the search of the tables whose
// order holds a product.
//
// Headless: the painters and the screens (orders/screens) only draw what
// these answer.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/FechaHora.h"

class TDataSet;
class TkbmMemTable;

// A table as its stored order leaves it: no order row; a row in state 7
// (bill requested); a row whose gross total is 0 or less; any other row.
enum class TEstadoMesa { SinPedido, CuentaPedida, TotalCero, Ocupada };

// The state of every table that has a row in `pedidos` (columns iMesa,
// iEstado, rTotBruto; names in any case), the first row of a table winning.
// The data set is left on its first row.
std::map<int, TEstadoMesa> EstadosDeMesas(TDataSet& pedidos);
// The state of `mesa` in such a map (SinPedido when absent).
TEstadoMesa EstadoDeMesa(const std::map<int, TEstadoMesa>& estados, int mesa);

// The bar's fill of a state, 0xRRGGBB: no order (135, 220, 130), bill
// requested (253, 218, 95), total 0 or less (138, 221, 127), any other
// (237, 86, 88).
uint32_t ColorBarraMesa(TEstadoMesa estado);
// "Mesa " + number + line feed + "Cuenta pedida", "Ocupada" or "Libre" (no
// order, or total 0 or less).
std::string HintBarraMesa(int mesa, TEstadoMesa estado);

// One slice of the bar: pixels [Desde, Hasta) for table Mesa.
struct TTramoBarra {
  int Desde = 0;
  int Hasta = 0;
  int Mesa = 0;
};
// The slices of a bar `ancho` pixels wide for the tables `desde` to `hasta`:
// each as wide as ancho / count rounded to the nearest pixel (halves to the
// even neighbour), the last ending at the bar's right edge. None for an
// empty range.
std::vector<TTramoBarra> TramosBarraMesas(int ancho, int desde, int hasta);
// The table of the slice whose span holds x (both ends included, the first
// slice found winning); 0 when none does.
int MesaEnBarra(const std::vector<TTramoBarra>& tramos, int x);

// The refresh period of the table-selection screen for the setting
// RefrescarCada: 0 off (0 ms), 1 500 ms, 2 1000 ms, 3 5000 ms, 4 10000 ms;
// any other value -1 (the period stays as it is, the timer on).
int IntervaloRefrescarMesas(int refrescarCada);

// What a table button shows.
struct TBotonMesaEstado {
  std::string Caption;
  bool Ocupado = false;
  bool Seleccionado = false;  // bill requested
  TDateTime HoraApertura = 0;
  int Comensales = 0;
};
// A free table: its number, not occupied, no time, no diners.
TBotonMesaEstado BotonMesaLibre(int mesa);
// Table `mesa` from its local order row, the current row of `pedido`
// (iEstado, rTotBruto, sNombre, fCreacion, optional iComensales): a total
// above 0 shows the order's name, occupied; otherwise the number. The
// opening time shows only when the caption is not the bare number.
TBotonMesaEstado BotonMesaDePedido(int mesa, const TDataSet& pedido);
// The tables of a LAN order server's table-state message ("pedidos": imesa,
// iestado, rtotbruto, fecha) inside the range, each occupied with its money
// total and currency symbol as caption; others are left out. Raises when the
// text does not parse.
std::map<int, TBotonMesaEstado> BotonesMesaLAN(const std::string& json, int desde, int hasta);

// The tables whose order holds a line named like `texto` (the text between
// "%" signs, bound): columns Mesa, Cantidad, Nombre, into `destino`.
void BuscarMesasPorProducto(const std::string& texto, TkbmMemTable& destino);
