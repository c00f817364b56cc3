#pragma once
// The data set: named, typed fields over rows held in memory, with a current
// row, navigation, editing (edit / append / post / cancel / delete),
// bookmarks, locate and a row filter. Query results (TSQLQuery) and in-memory
// tables (TkbmMemTable) are both data sets, so the routines that read "the
// current row of a data set" take a TDataSet&.
//
// Field names compare ignoring ASCII case. A text value is UTF-8 bytes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/Logger.h"

enum class TFieldType {
  ftUnknown,
  ftString,
  ftMemo,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftBCD,
  ftBoolean,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsOpening };

// True for the kinds that hold whole numbers, reals, texts.
bool EsTipoEntero(TFieldType t);
bool EsTipoReal(TFieldType t);
bool EsTipoTexto(TFieldType t);
const char* NombreTipoCampo(TFieldType t);

// The long texts of rows loaded in bulk, kept together: a loader copies
// them into a few large blocks instead of one heap block each, which makes
// a large load and its release a fraction of the allocations. The blocks
// belong to the store of the rows whose values point into them, and go
// with it.
class TTextosCarga {
 public:
  TTextosCarga() = default;
  TTextosCarga(TTextosCarga&&) noexcept = default;
  TTextosCarga& operator=(TTextosCarga&&) noexcept = default;
  TTextosCarga(const TTextosCarga&) = delete;
  TTextosCarga& operator=(const TTextosCarga&) = delete;

  // A copy of `v` that lasts as long as these blocks.
  std::string_view Guardar(std::string_view v);
  // Takes every block of `otros`, which is left empty.
  void Agregar(TTextosCarga&& otros);
  void Vaciar();

 private:
  static constexpr size_t kBloque = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> bloques_;
  char* siguiente_ = nullptr;  // the free part of the last ordinary block
  size_t libre_ = 0;
};

// One cell value: null, a whole number, a real, a text or a flag. Dates are
// reals (TDateTime). Sixteen bytes, so large tables stay small in memory:
// a text of up to kTextoEnLinea bytes (flags, short codes) lives inside the
// value, a longer one in its own heap block, or, for a value a bulk loader
// made (PonerTextoDeCarga), in the blocks of its rows' store. A view from
// texto() lasts as long as the value is neither changed nor moved.
class TValor {
 public:
  enum class Tipo : uint8_t { Nulo, Entero, Real, Texto, Logico };

  TValor() = default;
  static TValor Entero(int64_t v);
  static TValor Real(double v);
  static TValor Texto(std::string_view v);
  static TValor Logico(bool v);
  // Makes this value the text `v`, its long form placed in `textos` (see
  // TTextosCarga): for bulk loaders, whose rows' store keeps `textos`; set
  // in place, as copying or moving such a value gives a value with its own
  // copy of the text. So no value taken out of the rows depends on their
  // blocks; only the rows' own value lists, moved whole along with their
  // store's blocks, keep pointing into them.
  void PonerTextoDeCarga(std::string_view v, TTextosCarga& textos);

  // Inline, as tables hold millions of values: only a long text takes the
  // out-of-line path (its copy, its release).
  TValor(const TValor& o) : tipo_(o.tipo_), len_(o.len_), i_(o.i_) {
    if (o.TextoLargo()) CopiarTexto(o);  // i_ copied the double's bits or an inline text
  }
  TValor(TValor&& o) noexcept : tipo_(o.tipo_), len_(o.len_), i_(o.i_) {
    if (o.ajeno_)
      CopiarTexto(o);
    else
      o.Vaciar();
  }
  TValor& operator=(const TValor& o) {
    if (this != &o) {
      TValor copia(o);
      *this = std::move(copia);
    }
    return *this;
  }
  TValor& operator=(TValor&& o) noexcept {
    if (this != &o) {
      if (o.ajeno_) {
        TValor copia(o);
        return *this = std::move(copia);
      }
      if (EnHeap()) LiberarTexto();
      tipo_ = o.tipo_;
      ajeno_ = false;
      len_ = o.len_;
      i_ = o.i_;
      o.Vaciar();
    }
    return *this;
  }
  ~TValor() {
    if (EnHeap()) LiberarTexto();
  }

  Tipo tipo() const { return tipo_; }
  bool EsNulo() const { return tipo_ == Tipo::Nulo; }
  int64_t entero() const { return i_; }
  double real() const { return d_; }
  bool logico() const { return i_ != 0; }
  std::string_view texto() const {
    if (tipo_ != Tipo::Texto) return {};
    return std::string_view(len_ <= kTextoEnLinea ? c_ : p_, len_);
  }

  friend bool operator==(const TValor& a, const TValor& b);

 private:
  static constexpr uint32_t kTextoEnLinea = 8;
  bool TextoLargo() const { return tipo_ == Tipo::Texto && len_ > kTextoEnLinea; }
  bool EnHeap() const { return TextoLargo() && !ajeno_; }
  void Vaciar() {
    tipo_ = Tipo::Nulo;
    ajeno_ = false;
    len_ = 0;
    i_ = 0;
  }
  // The heap block of a long text: its own copy of o's text (p_ here still
  // points at o's text), its release.
  void CopiarTexto(const TValor& o);
  void LiberarTexto() noexcept;

  Tipo tipo_ = Tipo::Nulo;
  bool ajeno_ = false;  // a long text in a store's TTextosCarga, not owned
  uint32_t len_ = 0;
  union {
    int64_t i_ = 0;
    double d_;
    char* p_;
    char c_[kTextoEnLinea];
  };
};
static_assert(sizeof(TValor) == 16);

// The amount of a value as TField::AsCurrency reads it (null is zero, a
// text is read as a number and throws EConvertError when it is not one).
Currency ValorComoCurrency(const TValor& v);

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftString;
  int Size = 0;
  bool Required = false;
};

class TDataSet;

// A field of a data set: reads and writes its column of the current row.
// Reading a field of a data set without a current row gives null; writing
// needs the data set in edit or insert state.
class TField {
 public:
  TField(TDataSet& ds, int indice, TFieldDef def);

  const std::string& FieldName() const { return def_.Name; }
  TFieldType DataType() const { return def_.DataType; }
  int Size() const { return def_.Size; }
  bool Required() const { return def_.Required; }
  int FieldNo() const { return indice_ + 1; }  // 1-based, as data sets count
  int Index() const { return indice_; }
  const TFieldDef& Def() const { return def_; }

  bool IsNull() const;
  std::string AsString() const;
  // AsString into `destino`, which keeps its room (a text is copied in place).
  void TomarTexto(std::string& destino) const;
  int32_t AsInteger() const;  // range-checked
  int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  const TValor& Value() const;

  // Setters convert to the field's kind; a text that is not a number for a
  // numeric field throws EConvertError.
  void SetAsString(const std::string& v);
  void SetAsInteger(int64_t v);
  void SetAsFloat(double v);
  void SetAsBoolean(bool v);
  void SetAsCurrency(Currency v);
  void SetAsDateTime(TDateTime v);
  void SetValue(const TValor& v);
  void Clear();

 private:
  TDataSet& ds_;
  int indice_;
  TFieldDef def_;
};

// Events that a view of the data set (a grid model) follows.
enum class TEventoDataSet { Reiniciado, FilaCambiada, FilaInsertada, FilaBorrada, Desplazado };

class TDataSet {
 public:
  using Bookmark = uint64_t;  // 0 = none
  using Filtro = std::function<bool(const TDataSet&)>;
  using Observador = std::function<void(TEventoDataSet, int fila)>;

  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Layout. Field definitions are set while the data set is closed; Open
  // (or CreateDataSet) turns them into fields.
  std::vector<TFieldDef>& FieldDefs() { return defs_; }
  const std::vector<TFieldDef>& FieldDefs() const { return defs_; }
  // Adds a definition; a name already defined throws.
  void AddFieldDef(const std::string& nombre, TFieldType tipo, int tamano = 0, bool requerido = false);
  int FieldCount() const { return static_cast<int>(campos_.size()); }
  TField& Fields(int i) { return *campos_.at(static_cast<size_t>(i)); }
  const TField& Fields(int i) const { return *campos_.at(static_cast<size_t>(i)); }
  TField* FindField(const std::string& nombre);
  const TField* FindField(const std::string& nombre) const;
  // Throws Exception("Campo no encontrado: <nombre>") when missing.
  TField& FieldByName(const std::string& nombre);
  const TField& FieldByName(const std::string& nombre) const;
  int IndiceCampo(const std::string& nombre) const;  // -1 when missing
  // A number the fields take anew whenever they are built or dropped (Open,
  // CreateTable, Close), never given twice in the process: while it holds,
  // field i is the same field, so a position found by name stays good.
  uint64_t VersionCampos() const { return versionCampos_; }

  // Life.
  virtual void Open();
  virtual void Close();
  bool Active() const { return estado_ != TDataSetState::dsInactive && estado_ != TDataSetState::dsOpening; }
  TDataSetState State() const { return estado_; }

  // Navigation over the visible rows (the filter applied).
  void First();
  void Last();
  void Next() {
    VerificarActivo();
    if (estado_ != TDataSetState::dsBrowse) Post();
    if (actual_ + 1 < static_cast<int>(vista_.size())) {
      ++actual_;
      eof_ = bof_ = false;
      Notificar(TEventoDataSet::Desplazado, actual_);
    } else {
      eof_ = true;
    }
  }
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return vista_.empty(); }
  int RecordCount() const { return static_cast<int>(vista_.size()); }
  int RecNo() const { return actual_ + 1; }  // 1-based; 0 when no row
  void SetRecNo(int n) {
    VerificarActivo();
    if (estado_ != TDataSetState::dsBrowse) Post();
    PosicionarEn(n - 1);
    Notificar(TEventoDataSet::Desplazado, actual_);
  }

  // Editing. Append adds a row at the end, Insert before the current one;
  // Post keeps the changes, Cancel drops them; Delete removes the current row.
  void Edit();
  void Append();
  void Insert();
  void Post();
  void Cancel();
  void Delete();
  // Removes every row (the layout stays).
  void EmptyDataSet();
  // Appends a whole row of values, in field order (no edit state needed).
  void AppendRecord(const std::vector<TValor>& valores);

  // Bookmarks stay valid while their row exists, whatever order or filter.
  Bookmark GetBookmark() const {
    const Fila* f = FilaActual();
    return f ? f->marca : 0;
  }
  bool BookmarkValid(Bookmark b) const;
  void GotoBookmark(Bookmark b);

  // Moves to the first visible row whose fields equal the values (texts
  // compared ignoring case when asked, or by prefix when partial). The field
  // list is separated by ";".
  // Virtual so that a data set with indexes can answer from them.
  virtual bool Locate(const std::string& campos, const std::vector<TValor>& valores, bool sinMayusculas = false,
                      bool parcial = false);

  // Row filter: while Filtered, only rows the predicate accepts are visible.
  void SetFilter(Filtro f);
  void SetFiltered(bool on);
  bool Filtered() const { return filtrado_; }
  void Refresh();  // re-applies the filter and the order

  // Views: notifications are held while controls are disabled and a reset
  // is sent when they are enabled again.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return controlesDeshabilitados_ > 0; }
  int AgregarObservador(Observador o);
  void QuitarObservador(int id);

  // Direct read access to a visible row, for views and copies.
  const TValor& ValorEn(int filaVisible, int campo) const;
  // The stamp of a visible row: a number the row takes anew whenever its
  // values are posted (added, loaded or edited), never given twice in the
  // process, whatever the table. A reader that keeps what it derived from
  // a row knows by it that the row has not changed since.
  uint64_t SelloEn(int filaVisible) const;
  // The stamp of the current row; 0 when there is none.
  uint64_t SelloActual() const {
    const Fila* f = FilaActual();
    return f ? f->sello : 0;
  }
  // For loaders that discard this data set: the values of every visible row,
  // in view order, moved out with the blocks their texts may lie in (which
  // must outlive them); the data set is closed afterwards.
  struct FilasSueltas {
    std::vector<std::vector<TValor>> filas;
    TTextosCarga textos;
  };
  FilasSueltas SoltarFilas();

 protected:
  struct Fila {
    Bookmark marca = 0;
    uint64_t sello = 0;  // see SelloEn
    std::vector<TValor> valores;
  };
  // Owner of the rows. In-memory tables attached to one another share one
  // store, each keeping its own order, view and current row; bookmarks are
  // numbered per store so they stay valid in every table that shares it.
  struct AlmacenFilas {
    TTextosCarga textos;                       // long texts of rows loaded in bulk
    std::vector<std::unique_ptr<Fila>> filas;  // in the order they were added
    Bookmark siguienteMarca = 1;
  };

  // Builds the fields from the definitions and clears the rows.
  void CrearCampos();
  // Loaders add rows without notifications, then finish once: the view is
  // rebuilt and the first row becomes current.
  void AgregarFilaCargada(std::vector<TValor> valores);
  // The blocks of the long texts of rows a loader adds (TValor::PonerTextoDeCarga).
  TTextosCarga& TextosDeCarga() { return almacen_->textos; }
  void TerminarCarga();
  // The order of all rows; subclasses reorder it (sorting).
  std::vector<Fila*>& Orden() {
    ++cambiosOrden_;  // taken to be changed: Post then rebuilds the view
    return orden_;
  }
  const std::vector<Fila*>& Orden() const { return orden_; }
  const std::vector<Fila*>& Vista() const { return vista_; }
  // The place of a row in the view, found as GotoBookmark finds its mark;
  // -1 when it is not visible.
  int LugarDeFila(const Fila* f);
  const std::shared_ptr<AlmacenFilas>& Almacen() const { return almacen_; }
  // Takes another store's rows (attaching a table to another): the order
  // becomes every row of the store in the store's order and the view is
  // rebuilt on the first row. Open (CrearCampos) and Close give the data set
  // a store of its own again.
  void UsarAlmacen(std::shared_ptr<AlmacenFilas> almacen);
  void SetState(TDataSetState s) { estado_ = s; }
  void Notificar(TEventoDataSet e, int fila) {
    if (!observadores_.empty()) NotificarObservadores(e, fila);
  }
  void NotificarObservadores(TEventoDataSet e, int fila);
  // Hooks for subclasses (indexes, kept sort order). AntesDePost sees the
  // values about to be posted (fila: the row being edited, null for a new
  // one) and may throw to refuse them; the data set stays in edit state.
  // DespuesDePost sees the posted row and, for an edited one, the values it
  // had before (null for a new row).
  virtual void AntesDePost(const std::vector<TValor>& valores, const Fila* fila) {}
  virtual void DespuesDePost(Fila& fila, const std::vector<TValor>* anteriores) {}
  virtual void AntesDeBorrar(Fila& fila) {}
  virtual void DespuesDeVaciar() {}
  virtual void AlReordenar() {}
  // Rebuilds the visible list from the order and the filter, keeping the
  // current row when it is still visible.
  void ReconstruirVista();
  Fila* FilaActual() {
    return actual_ >= 0 && actual_ < static_cast<int>(vista_.size()) ? vista_[static_cast<size_t>(actual_)] : nullptr;
  }
  const Fila* FilaActual() const {
    return actual_ >= 0 && actual_ < static_cast<int>(vista_.size()) ? vista_[static_cast<size_t>(actual_)] : nullptr;
  }
  // The row the fields read: the edit buffer while editing or inserting.
  const TValor& Leer(int campo) const {
    if (evaluando_) return evaluando_->valores[static_cast<size_t>(campo)];
    if (estado_ == TDataSetState::dsEdit || estado_ == TDataSetState::dsInsert)
      return buffer_[static_cast<size_t>(campo)];
    const Fila* f = FilaActual();
    return f ? f->valores[static_cast<size_t>(campo)] : kValorNulo;
  }
  static const TValor kValorNulo;
  void Escribir(int campo, TValor v);
  // While `leer` runs, the fields read `fila` instead of the current row.
  void LeerFila(const Fila& fila, const std::function<void()>& leer);
  // Eof and Bof as GotoBookmark leaves them on the current row.
  void ComoVueltaAlMarcador() {
    if (FilaActual()) eof_ = bof_ = false;
  }

 private:
  friend class TField;
  void VerificarActivo() const {
    if (!Active()) LanzarInactivo();
  }
  [[noreturn]] static void LanzarInactivo();
  void PosicionarEn(int indice) {
    if (vista_.empty()) {
      actual_ = -1;
      eof_ = bof_ = true;
      return;
    }
    actual_ = std::clamp(indice, 0, static_cast<int>(vista_.size()) - 1);
    eof_ = bof_ = false;
  }
  void NuevoAlmacen();

  std::vector<TFieldDef> defs_;
  std::vector<std::unique_ptr<TField>> campos_;
  uint64_t versionCampos_ = 0;  // see VersionCampos
  void NuevaVersionCampos();
  // The fields' positions by name in ASCII lower case, the first field of a
  // name where a query gave two: a lookup by name is one hash, not a walk.
  struct HashNombre {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, HashNombre, std::equal_to<>> posicionPorNombre_;
  std::shared_ptr<AlmacenFilas> almacen_ = std::make_shared<AlmacenFilas>();  // owner of the rows
  std::vector<Fila*> orden_;                  // all rows, in order
  std::vector<Fila*> vista_;                  // visible rows
  // The place in vista_ of the rows GotoBookmark went to, by mark, or of
  // every row when the places were last taken all at once: a hint, trusted
  // only while the row at that place still holds the mark, so no change of
  // the view has to forget it. Kept for views of kLugaresDesde rows or more.
  static constexpr size_t kLugaresDesde = 256;
  std::unordered_map<Bookmark, uint32_t> lugarPorMarca_;
  uint32_t lugaresFallidos_ = 0;  // hints missed since the places were last taken all at once
  // The place of the visible row with the mark, from its hint when it holds;
  // -1 when no visible row has it.
  int LugarDeMarca(Bookmark b) const;
  // The same, the place kept as the mark's hint (GotoBookmark).
  int LugarDeMarcaGuardado(Bookmark b);
  // Drops the hints and their room (the rows are gone, or too few).
  void OlvidarLugares();
  uint64_t cambiosOrden_ = 0;                 // times a subclass took the order to change it
  const Fila* evaluando_ = nullptr;           // the row a filter is looking at
  int actual_ = -1;                           // index in vista_
  bool eof_ = true, bof_ = true;
  TDataSetState estado_ = TDataSetState::dsInactive;
  // Edit buffer: the values being changed and, while inserting, where the
  // new row goes.
  std::vector<TValor> buffer_;
  int posicionInsercion_ = -1;  // index in vista_ before which a new row goes; -1 = at the end
  Filtro filtro_;
  bool filtrado_ = false;
  int controlesDeshabilitados_ = 0;
  bool cambiosRetenidos_ = false;
  std::vector<std::pair<int, Observador>> observadores_;
  int siguienteObservador_ = 1;
};

inline const TValor& TField::Value() const { return ds_.Leer(indice_); }
inline bool TField::IsNull() const { return Value().EsNulo(); }

// A column of a data set found by its name once and kept while the data
// set's fields stay those it was found among (VersionCampos): for a column
// read on every row of a walk or at every calculation.
class TCampoGuardado {
 public:
  // nullptr when the data set has no such column.
  const TField* En(const TDataSet& ds, const char* nombre) {
    if (version_ == 0 || version_ != ds.VersionCampos()) {
      indice_ = ds.IndiceCampo(nombre);
      version_ = ds.VersionCampos();
    }
    return indice_ < 0 ? nullptr : &ds.Fields(indice_);
  }

 private:
  uint64_t version_ = 0;
  int indice_ = -1;
};

// Disables the controls of a data set for the life of the object, so every
// way out of a load enables them again.
class ControlesDeshabilitados {
 public:
  explicit ControlesDeshabilitados(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
  ~ControlesDeshabilitados() {
    try {
      ds_.EnableControls();
    } catch (const std::exception& e) {
      LogErrorPlataforma(std::string("EnableControls: ") + e.what());
    } catch (...) {
      LogErrorPlataforma("EnableControls: error desconocido");
    }
  }
  ControlesDeshabilitados(const ControlesDeshabilitados&) = delete;
  ControlesDeshabilitados& operator=(const ControlesDeshabilitados&) = delete;

 private:
  TDataSet& ds_;
};
