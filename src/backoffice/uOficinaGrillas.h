#pragma once
// What the back-office tabs share, without widgets: the search condition of
// a tab's search box, the "more filters" height, the colours of a sales or
// purchases row, the date bounds of the "Desde"/"Hasta" pickers, the
// operator list of the cash tab's combos and the spreadsheet export.
//
// Search texts are bound values, never spliced; the search column must be a
// plain column name (letters, digits and '_', optionally one "X." prefix),
// which the title click takes from the grid's own field names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"

class TDataSet;

// The search condition of a tab: " AND <columna> LIKE :busqueda" with
// '%' + texto + '%' bound, or nothing for an empty text. A column that is
// not a plain name gives no condition (logged).
std::string CondicionBusqueda(const std::string& columna, const std::string& texto, TParametrosSQL& parametros);

// The date range of a filter panel: the start of the "Desde" day and the
// "Hasta" day plus 0.999999, as stored (ISO UTC text), bound as :desde and
// :hasta.
void ParametrosRangoFechas(TDateTime desde, TDateTime hasta, TParametrosSQL& parametros);

// The height of a filter panel after its "more" button: 95 from 40, 40 from
// anything else (both times the scale factor, truncated).
int32_t AlturaFiltroSiguiente(int32_t actual, double escala = 1.0);

// How a row of the sales or purchases master grid is drawn.
struct TEstiloFila {
  uint32_t ColorMarcador = 0;          // first column of the sales grid (RGB as 0xBBGGRR)
  std::optional<uint32_t> ColorTexto;  // none: the grid's own
  bool Negrita = false;
  bool Tachado = false;
};
inline constexpr uint32_t kColorMarcadorNC = 14146045;     // RGB 253, 217, 215
inline constexpr uint32_t kColorMarcadorVenta = 14479323;  // RGB 219, 239, 220
inline constexpr uint32_t kColorRojo = 255;
inline constexpr uint32_t kColorAmarillo = 62194;          // RGB 242, 242, 0
inline constexpr uint32_t kColorVerde = 32768;
// A row with these values; `seleccionada` rows keep the grid's colours
// (only the marker is drawn).
TEstiloFila EstiloFilaVenta(const std::string& idTipoDoc, const std::string& sCondVenta, Currency rTotBruto,
                            std::optional<Currency> rTotSaldo, const std::string& bAnulado, bool seleccionada);

// The open balance of a voucher: 0 for "CDO", else rTotSaldo, or rTotBruto
// when rTotSaldo is null.
Currency SaldoAbierto(const std::string& sCondVenta, Currency rTotBruto, std::optional<Currency> rTotSaldo);

// The operator names of the cash tab's combos: every non-null sOperador of
// Operadores, ascending (duplicates kept).
std::vector<std::string> CargoComboTipos();

// Writes the columns of the data set (all of them for an empty list) to the
// file, the format by its extension (.xlsx, .ods, .csv). False and nothing
// written when the data set is empty. Raises on write errors.
bool ExportarTablaOficina(TDataSet& tabla, const std::string& archivo, const std::vector<std::string>& columnas);
// The save dialog's filter and default extension of the exports (the
// binary .xls format is not written).
inline constexpr const char* kFiltroExportar = "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)";
inline constexpr const char* kExtensionExportar = ".xlsx";

// A REAL or integer value of a data set's field as money (null: 0).
Currency ImporteCampo(const TDataSet& d, const std::string& campo);
// The same, null kept.
std::optional<Currency> ImporteCampoNulo(const TDataSet& d, const std::string& campo);
// A field as text ("" when null or missing).
std::string TextoCampo(const TDataSet& d, const std::string& campo);
