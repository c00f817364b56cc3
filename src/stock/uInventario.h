#pragma once
// The inventory count's logic, headless: the list of stock-keeping products
// with their computed stock, the in-memory filter, the typed or imported
// counts, and the save that turns every count that differs from the stock
// into one stock movement of the inventory kind.
//
// Stock is never overwritten here: the movement's items (count minus stock,
// sign 1) are added to the products' stock by the next recalculation like
// any other movement's. The form (stock/screens/uFormInventario.h) shows
// sqlqyProductos and calls these.
#include <functional>
#include <optional>
#include <string>

#include "platform/TkbmMemTable.h"

// The list query: id, Codigo, Codigo_De_Barras, Tipo, Nombre, Familia,
// Proveedor, Codigo_de_Barras_2, Stock, Stock_Fisico (= Stock), Activo,
// Precio, Costo, DeletedOn of the products of kind P, I or R not deleted,
// by the code as a number.
const std::string& ConsultaInventario();

// The state of the filters. An empty optional is a switch that is off.
struct TFiltrosInventario {
  std::optional<std::string> Familia, Proveedor;  // the combo's text: contained, ignoring case
  bool SoloDiferencias = false, SoloActivos = false;
  std::string CampoFiltro = "Nombre";  // the search column
  std::string Busqueda;
};
// Whether a row of the list passes the filters (DeletedOn must be null).
bool FilaInventarioVisible(const TDataSet& fila, const TFiltrosInventario& f);

// A typed count: "2.5" and "2,5" are the same number, blanks around
// allowed. False, `valor` untouched, for anything else.
bool LeerCantidadContada(const std::string& texto, double& valor);
// "abc NO es un número con un formato correcto."
std::string MensajeCantidadInvalida(const std::string& texto);

// What an import or a save tells the user.
struct TAvisoInventario {
  enum class Clase { Ninguno, Informacion, Error };
  Clase clase = Clase::Ninguno;
  std::string texto;
};

class TInventario {
 public:
  // `lista`: the table the list is loaded into (a screen's grid table); its
  // own when null.
  explicit TInventario(TkbmMemTable* lista = nullptr);

 private:
  TkbmMemTable propia_;

 public:
  // The list (one row per listed product; Stock_Fisico holds the count).
  TkbmMemTable& sqlqyProductos;
  // Set by every count typed or imported; cleared by a save.
  bool InventarioModificado = false;
  TFiltrosInventario Filtros;
  // The main window's tables that take the saved rows (may be null).
  TkbmMemTable *MovStock = nullptr, *MovStockItems = nullptr;

  // Opening: the indexes of the stock tables, a full stock recalculation,
  // then the list. False (list empty) when the recalculation fails.
  bool RecalcularAlAbrir();
  // "Refrescar": the recalculation from the last calculation, then the list
  // again (every count back to the stock). False when it fails (the list
  // stays as it was). InventarioModificado is kept.
  bool Refrescar();
  // Loads the list; a failing query leaves it empty (logged).
  void MostrarProductos();
  // Applies Filtros to the list; the first row current.
  void FiltrarProductos();
  // The filter becomes "Stock differs from Stock_Fisico" over every row,
  // whatever Filtros hide; the first such row current. True when any.
  bool GenerarInventario();

  // The count typed for the current row. "" when stored, else the message
  // (the old count kept).
  std::string FijarStockFisico(const std::string& texto);
  // Sets the count of the current row.
  void FijarStockFisico(double valor);

  // Reads the counts from a spreadsheet (first sheet; the columns "Codigo"
  // and "Stock_Fisico" by the first row's cells). Codes match list rows
  // also hidden by the filters. A count in a text cell is read as an amount
  // (LeerImporte: "1.234,56" and "1,234.56" alike); a row whose count is no
  // number keeps its count and the answer tells how many were skipped
  // (Informacion). Any failure leaves the counts already set.
  TAvisoInventario ImportarPlanilla(const std::string& archivo);

  // The save. Every differing row of the whole list becomes one item; the
  // header and the items are written together: local tables in one
  // transaction (a failure writes nothing), tables the cloud keeps row by
  // row. On success the rows go into MovStock/MovStockItems, the flag is
  // cleared and the answer says "El Inventario se aplico correctamente.".
  // Nothing differing: "No hay productos modificados", nothing written. A
  // failure: "Error guardando el Inventario: \n" + the reason. In both of
  // these the user's filter is back and the counts stay.
  struct TResultado {
    bool Guardado = false;
    TAvisoInventario aviso;
  };
  TResultado Guardar();

  // For the tests that stop the save half-way: called before each local
  // statement of the transaction with its table.
  std::function<void(const std::string& tabla)> AntesDeSentencia;
};
