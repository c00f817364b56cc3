#pragma once
// What the customer, supplier, seller and promotion lists add to the list
// base (TfrmListaBase): the search box "Filtrar por ..." that re-runs the
// query at every change, the row actions with their buttons (a button is
// shown only while its action is visible), the query run into the result
// table, the footer's "OK", and the seam through which the data-entry
// dialogs they open are shown (tests drive the dialog the screen built).
#include <functional>
#include <string>

#include "catalogue/screens/uFormListaBase.h"
#include "data/uRegistroGenerico.h"

class QPushButton;
class TKestrovaLiteMaterialEdit;
class TfrmDynForm2;

class TfrmListaMaestra : public TfrmListaBase {
  Q_OBJECT

 public:
  TfrmListaMaestra(const char* nombre, const QString& caption, const std::string& titulo, std::string& campoFiltro,
                   const std::string& campoInicial, const QString& hintBusqueda, bool okGraba, QWidget* owner);
  // The title click's caption is spelt "Filtrar por " (else "Filtar por ").
  bool FiltrarConR = false;

  TKestrovaLiteMaterialEdit* edtBuscar = nullptr;
  // Shows a data-entry dialog built by the screen; its modal result.
  std::function<int(TfrmDynForm2&)> MostrarDialogo;
  // The themed error box of a refused write (caption "Error").
  std::function<void(const std::string&)> MostrarError;

  void MostrarLista() override = 0;
  std::string Busqueda() const;

 protected:
  // An action with its button in the filter panel (or the header with
  // `enHeader`); the button follows the action's visibility.
  QAction* AccionConBoton(const char* nombre, const QString& caption, const QString& hint,
                          std::function<void()> paso, int fila, int columna, bool enHeader = false);
  // Runs the statement into the result table and fits the grid.
  void Cargar(const TSentenciaSQL& s);
  void MostrarFiltro(const QString& texto) override;
  // The id of the grid's current row ("" none).
  std::string IdActual() const;
};
