#include "dialogs/uMarcasSincronismo.h"

#include <cmath>

#include "data/uPurga.h"
#include "dialogs/uBorradoDatos.h"

bool RevisarChecksSincronismo(const TSeleccionSincronismo& s) {
  return s.Ventas || s.Compras || s.AjustesStock || s.CierresCaja;
}

std::vector<std::string> MarcarGruposElegidos(const TSeleccionSincronismo& s, TDateTime desde, TDateTime hasta) {
  struct Grupo {
    bool elegido;
    const char* caption;
    std::vector<const char*> tablas;
  };
  const Grupo grupos[] = {
      {s.Ventas, "Todos los comprobantes de ventas", {"VentasStock", "VentasItems", "Ventas"}},
      {s.Compras, "Todos los comprobantes de compras", {"ComprasItems", "Compras"}},
      {s.AjustesStock, "Todos los comprobantes de ajustes de stock", {"MovStockItems", "MovStock"}},
      {s.CierresCaja, "Todos los cierres de caja", {"Cajas"}},
  };
  const TDateTime inicio = std::floor(desde);
  const TDateTime fin = FinDelDia(hasta);
  std::vector<std::string> fallidos;
  for (const Grupo& g : grupos) {
    if (!g.elegido) continue;
    bool ok = true;
    for (const char* t : g.tablas) ok = MarcarParaResincronizar(t, inicio, fin) && ok;
    if (!ok) fallidos.emplace_back(g.caption);
  }
  return fallidos;
}
