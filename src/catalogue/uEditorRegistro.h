#pragma once
// The record editor's logic, headless: one opening of TfrmDynForm
// (catalogue/screens/uDynForm.h) over a row of a caller's data set.
//
// Abrir makes the working copy (the caller's columns, texts 256 wide, and
// its rows; for an edit a copy of the current row appended and edited; a
// new row appended otherwise), reads the "TableDef" lines and reads the
// audit texts. The form binds its controls to Copia. Saving checks the
// duplicate key (a predicate over the caller's rows, never a filter text),
// then the form's edits (required and empty, red) in their order; a pending
// deletion stamps DeletedOn and UpdatedOn; the row is posted. CopiarAlLlamador
// writes the saved row back by same-named columns.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TkbmMemTable.h"

// The messages of the editor.
inline constexpr const char* kMsgRequeridoDyn =
    "Existe un campo requerido que no tiene valor.\n\rVerifique los datos que estan vacios y tienen la marca (*) y "
    "rectifique.";
inline constexpr const char* kMsgRojoDyn =
    "Al menos un valor ingresado no fue correctamente validado.\n\rVerifique los datos que aparecen en color rojo y "
    "rectifique.";
inline constexpr const char* kMsgUltimaFamilia = "No se puede eliminar, debe existir al menos una familia.";
inline constexpr const char* kPreguntaEliminarDyn = "¿Está seguro de que quiere eliminar?";
inline constexpr const char* kPreguntaSalirDyn = "Hay cambios que se perderán ¿Salir sin guardar?";
// "Código 'x' duplicado en la tabla de datos, por favor ingrese otro."
std::string MensajeCodigoDuplicado(const std::string& clave);

// The state of one single-line edit at saving, in the window's order.
struct TEstadoEditDyn {
  bool Requerido = false;
  bool Vacio = false;
  bool Rojo = false;
};
// The first problem among the edits: the required message or the red one;
// nullopt when none.
std::optional<std::string> RevisarEditsDyn(const std::vector<TEstadoEditDyn>& edits);

class TEditorRegistro {
 public:
  int Modo = 0;  // 0 a new row (and any value but 1), 1 the caller's current row
  TDataSet* Llamador = nullptr;
  std::string Tabla, ColumnaClave;
  TkbmMemTable Copia;  // the working copy, the window's data source 1
  // The audit texts of the caller's row and whether all four columns exist.
  std::string OperadorCreacion, OperadorModificacion, FechaCreacion, FechaModificacion;
  bool HayInfoRegistro = false;
  bool Cambiado = false;
  bool EliminacionPendiente = false;
  // The moment a deletion stamps, as ISO UTC text; empty: FechaAISO(now).
  std::function<std::string()> Reloj;

  // Steps 1 to 5 of opening. TableDef errors raise.
  void Abrir(int modo, TDataSet* datos, const std::vector<std::string>& definicion, const std::string& tabla,
             const std::string& columnaClave);
  bool EsNuevo() const { return Modo != 1; }
  // The braced default of a line set on a column of a new row; a value that
  // does not convert is ignored.
  void AplicarDefecto(const std::string& columna, const std::string& valor);

  // With repeated codes forbidden and a key column: the duplicate message
  // when another row of the caller holds the working row's key (any row for
  // a new one, a row with another id for an edit). The caller's current row
  // stays where it was.
  std::optional<std::string> ClaveDuplicada(bool noRepetirCodigos) const;
  // Saving after the checks passed: a pending deletion stamps DeletedOn and
  // UpdatedOn; the row is posted; the changed mark cleared.
  void Confirmar();
  // The save refused: the deletion is no longer pending.
  void Rechazar() { EliminacionPendiente = false; }
  // Cancelling: the working row's edits dropped.
  void Descartar();
  // Whether deleting is refused because the table is "Familias" and no more
  // than one live family is left.
  bool EsUltimaFamilia() const;
  // Step 8: the saved row copied into the caller's data set by same-named
  // columns, appended for a new row, over the current row for an edit, and
  // posted.
  void CopiarAlLlamador();
};
