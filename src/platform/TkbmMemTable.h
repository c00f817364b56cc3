#pragma once
// The in-memory table: a data set whose layout comes from its field
// definitions and whose rows live only in memory, with named indexes, a kept
// sort order, loading from any data set and "attached twins" that share
// the rows of another table.
//
//   TkbmMemTable t;
//   t.AddFieldDef("id", TFieldType::ftString, 36);
//   t.AddFieldDef("sNombre", TFieldType::ftString, 100);
//   t.CreateTable();
//   t.AddIndex("ixdID", "id", ixPrimary);
//   t.SetIndexName("ixdID");
//   if (t.FindKey({TValor::Texto(id)})) ... t.FieldByName("sNombre").AsString() ...
//
// Indexes. An index orders all rows of the table (the filter does not
// apply to it) on one or more fields (";"-separated), ascending or
// descending, texts compared byte by byte or ignoring ASCII case. A unique or
// primary index refuses a post whose key is already held by another row
// (Exception); a key with a null part is never a duplicate. While
// EnableIndexes is off the indexes are not maintained: they are rebuilt by
// UpdateIndexes, or on their first use after maintenance is switched back
// on; meanwhile lookups scan the rows. The current index (IndexName, or the
// sort of SortOn) orders the rows of the table and keeps that order while
// rows are posted.
//
// Locate on fields that an index covers exactly (same fields in the same
// order, same case rule, whole values) answers from the index; any other
// Locate scans the rows as every data set does.
//
// Twins. A table attached to another (SetAttachedTo) shares its rows: what
// one posts, deletes or empties the other sees at once. Each keeps its own
// current row, filter, indexes and order. Opening a twin takes the layout and
// rows of the table it is attached to, which must be open; closing or
// recreating that table closes its twins. Attaching to a twin attaches to the
// table that twin is attached to.
//
// Texts sort byte by byte (UTF-8 order: accented letters after "z").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

// Index options, combined with |.
enum TIndexOption : unsigned {
  ixPrimary = 1u,
  ixUnique = 2u,
  ixDescending = 4u,
  ixCaseInsensitive = 8u,
};
using TIndexOptions = unsigned;

struct TkbmIndexDef {
  std::string Name;
  std::string Fields;  // ";"-separated field names
  TIndexOptions Options = 0;
};

class TkbmMemTable : public TDataSet {
 public:
  TkbmMemTable();
  ~TkbmMemTable() override;

  // Closes the table, builds its fields from the field definitions with no
  // rows, and opens it. On a twin it opens it on the shared rows.
  void CreateTable();
  // Removes every row (of every table sharing them); the layout stays. A
  // closed table has no rows: nothing to do.
  void EmptyTable() {
    if (Active()) EmptyDataSet();
  }
  void Open() override;
  void Close() override;

  // Indexes by name (names compare ignoring case). Adding a name already
  // defined replaces that definition. The fields must exist when the table
  // is open; an index kept across a change of layout whose fields are gone is
  // dropped when the table opens again. With maintenance on, adding to an
  // open table builds the index now and throws on duplicate keys of a unique
  // index (the index stays, built).
  void AddIndex(const std::string& nombre, const std::string& campos, TIndexOptions opciones = 0);
  // False when there was no such index.
  bool DeleteIndex(const std::string& nombre);
  std::vector<TkbmIndexDef> IndexDefs() const;

  bool EnableIndexes() const { return mantenerIndices_; }
  void SetEnableIndexes(bool on) { mantenerIndices_ = on; }
  // Rebuilds every index now; throws when a unique index holds duplicate keys.
  void UpdateIndexes();
  // Builds now only the indexes not built and kept (added while maintenance
  // was off, or left behind by it); the others stay as they are. Throws as
  // UpdateIndexes.
  void ConstruirIndicesPendientes();
  // Rows from which the indexes of a table are built side by side, one
  // thread each.
  static constexpr size_t kFilasParaConstruirEnParalelo = 20000;

  // The index that orders the rows; "" for the order rows were added in
  // (which also ends a SortOn). An unknown name throws.
  const std::string& IndexName() const { return nombreIndice_; }
  void SetIndexName(const std::string& nombre);
  // Moves to the first visible row whose key in the current index (IndexName
  // or SortOn) equals the values; fewer values than index fields match on
  // the leading fields. Values are taken in the fields' kinds (a text for a
  // number field is read as a number). Throws when there is no current index.
  bool FindKey(const std::vector<TValor>& valores);
  // Orders the rows on the fields (ixDescending, ixCaseInsensitive apply)
  // and keeps that order while rows change, until SetIndexName or another
  // SortOn.
  void SortOn(const std::string& campos, TIndexOptions opciones = 0);
  // Puts the rows in the order of the fields (ascending, texts byte by byte,
  // nulls first; ties keep their order), as if they had been added in that
  // order: it becomes the order rows were added in, for this table and its
  // twins. A built index stays built, its ties put in the new order; one not
  // built is built on its first use (or by UpdateIndexes), the one that
  // orders a table at once; the first row becomes current. For a loader
  // whose query leaves the sort to memory.
  void OrdenarFilas(const std::string& campos);

  bool Locate(const std::string& campos, const std::vector<TValor>& valores, bool sinMayusculas = false,
              bool parcial = false) override;
  // The row Locate(campos, valores) would move to, read by `leer`: while it
  // runs, the fields read that row. When an index finds it, every row is
  // visible and the table is browsing, the current row stays where it is
  // and nobody is notified (a lookup costs the index's search, whatever
  // the table's size); otherwise Locate finds it and the current row is
  // put back on its bookmark afterwards. False, without calling `leer`,
  // when Locate would find none.
  bool LeerFilaBuscada(const std::string& campos, const std::vector<TValor>& valores,
                       const std::function<void()>& leer);

  // Replaces the rows with the visible rows of the source, in its order,
  // without moving the source. With the structure, the layout becomes the
  // source's (field names, kinds, sizes, required flags) and values are taken
  // as they are; without it, source columns are paired by name with this
  // table's fields and converted to their kinds (a value that does not
  // convert stays null). A closed table is opened. Indexes are rebuilt once
  // at the end when maintenance is on (throwing, after the load, on
  // duplicate keys of a unique index).
  void LoadFromDataSet(const TDataSet& origen, bool copiarEstructura);
  // The load without copiarEstructura from a source that is discarded
  // afterwards: when the source has this table's field names in this order,
  // its rows are moved here instead of copied (values converted as the load
  // converts them) and the source is left closed; otherwise the same as
  // LoadFromDataSet(origen, false), and the source keeps its rows.
  void TomarFilasDe(TDataSet& origen);

  // Attaching closes this table; nullptr detaches it. A table that has
  // twins of its own cannot be attached to another.
  void SetAttachedTo(TkbmMemTable* tabla);
  TkbmMemTable* AttachedTo() const { return atachadoA_; }

 protected:
  void AntesDePost(const std::vector<TValor>& valores, const Fila* fila) override;
  void DespuesDePost(Fila& fila, const std::vector<TValor>* anteriores) override;
  void AntesDeBorrar(Fila& fila) override;
  void DespuesDeVaciar() override;
  void AlReordenar() override;

 private:
  struct Indice;

  std::vector<TkbmMemTable*> Grupo();
  void AbrirAdjunta();
  void ResolverIndices();
  Indice* BuscarIndice(const std::string& nombre) const;
  // The index Locate answers from for these fields and values, if any.
  Indice* IndiceDeBusqueda(const std::string& campos, const std::vector<TValor>& valores, bool sinMayusculas);
  void ResolverCampos(Indice& ix) const;
  bool Construir(Indice& ix);
  std::string ConstruirTodos(bool forzar, bool soloPendientes = false);
  bool Disponible(Indice& ix);
  void VerificarUnicos(const std::vector<TValor>& valores, const Fila* fila);
  bool Mantener(Fila& fila, const std::vector<TValor>* anteriores);
  void Quitar(const Fila& fila);
  void OrdenNatural();
  void AplicarOrden();
  void Resincronizar();
  void FilaPostadaPorOtra(Fila& fila, const std::vector<TValor>* anteriores);
  void FilaBorradaPorOtra(Fila& fila);
  void VaciadaPorOtra();
  int PosicionEnVista(const Fila* f) const;
  bool BuscarEnIndice(Indice& ix, const std::vector<TValor>& clave);
  void TerminarCargaMasiva();
  class CargaDeValores;

  std::vector<std::unique_ptr<Indice>> indices_;
  std::unique_ptr<Indice> indiceSort_;  // the index of SortOn
  Indice* ordenActual_ = nullptr;  // the index that orders the rows, if any
  std::string nombreIndice_;
  bool mantenerIndices_ = true;
  TkbmMemTable* atachadoA_ = nullptr;
  std::vector<TkbmMemTable*> adjuntas_;
};
