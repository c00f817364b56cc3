#pragma once
// The reports of the cash closing: the summaries of the open box listed in
// the screen's reports tab (name, quantity, total), the rows and the header
// of the page-size closing report ("CIERRECAJA"), the stock list and the
// courier summary.
//
// Every query binds the box (:idCaja), the point of sale (:idPV) and any
// other value; annulled cash movements are left out of every list.
#include <array>
#include <utility>
#include <string>
#include <vector>

#include "backoffice/uCierreCaja.h"
#include "data/uRegistroGenerico.h"
#include "platform/Currency.h"

// One row of a report.
struct TFilaInforme {
  std::string Nombre;
  double Cantidad = 0;
  Currency Total;
};

// The reports of the selector, by index.
inline constexpr std::array<const char*, 8> kNombresInformes = {
    "Informe Financiero",  "Ventas por Familias", "Ventas por Operador",        "Ventas por Vendedor",
    "Ventas por Producto", "Ventas Eliminadas",   "Ventas por Alicuota de IVA", "Ventas por Medio de Pago"};

// The query of a report (0 to 7) over the closing's box; the configurable
// payment types shown on the screen add their rows to report 0. Raises for
// another index.
TSentenciaSQL ConsultaInforme(int indice, const TCierreCaja& cierre);
// The rows of a report. Query errors raise.
std::vector<TFilaInforme> CargarInforme(int indice, const TCierreCaja& cierre);

// The rows of the page-size closing report, in order, each under its
// condition; the box's non-sale movements (not annulled) one row each.
std::vector<TFilaInforme> FilasCierreA4(const TCierreCaja& cierre);

// The header of the page-size report.
struct TEncabezadoCierre {
  std::string idPV, Titulo, Cajero, UltimaSincronizacion, Impreso, Inicio, Cierre;
};
// For the closing (`titulo` "CIERRE DE CAJA", times "dd/mm/yyyy HH:MM:ss")
// or for a shown report (`cortas`: times "dd/mm/yy HH:MM:ss").
TEncabezadoCierre EncabezadoCierreA4(const TCierreCaja& cierre, const std::string& titulo, bool cortas);

// "dd/mm/yyyy HH:MM:ss" or, with `cortas`, "dd/mm/yy HH:MM:ss".
std::string FechaCierreATexto(TDateTime fecha, bool cortas);

// --- Stock tab -------------------------------------------------------------
// The product filters of the stock tab.
enum class TFiltroStock { ProductosFavoritos, FamiliasFavoritas, Familia };
struct TFilaStock {
  std::string id, sCodProducto, sEAN, Familia, sNombre;
  double Stock = 0;
};
// Recomputes the stock of the filtered products, then lists them. With no
// applicable filter (no family chosen, or favourite families before data
// version 25) nothing is recomputed and nothing listed. `familia` is the
// family id (data version 2 on) or its name (before). Raises
// "No se pudo recalcular el stock." when the recomputation fails.
std::vector<TFilaStock> MostrarProductos(TFiltroStock filtro, const std::string& familia,
                                         const std::string& nombreFamilia);

// --- Delivery tab ----------------------------------------------------------
struct TFilaDelivery {
  std::string idDelivery, Nombre;
  double Cantidad = 0;
  Currency Total;
};
// The couriers with sales since the box opened, by name.
std::vector<TFilaDelivery> CargarDelivery(const TCierreCaja& cierre);
// The sales of one courier since the box opened: customer and total.
std::vector<TFilaInforme> CargarDetalleDelivery(const TCierreCaja& cierre, const std::string& idDelivery);

// The active families (id, name) by name, for the stock tab.
std::vector<std::pair<std::string, std::string>> CargarFamilias();

class TkbmMemTable;
// Appends the stored cash movement `id` to an in-memory movements table
// (the main window's working copy), field by field.
void AgregarMovimientoATabla(const std::string& id, TkbmMemTable& tabla);
