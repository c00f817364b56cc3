/*
 * Keeps an in-memory table of typed rows with a cursor, an edit buffer, a filter and observers. A
 * store owns the rows and may be shared between data sets; orden_ points to them in order, vista_
 * holds those that pass the filter, and actual_ is an index into vista_. Field setters convert a
 * value to the field's type and write it to buffer_, which Post moves into a row and Cancel drops.
 * Loaded rows stay out of the view until TerminarCarga runs. Moving the cursor or refreshing posts
 * a pending edit first, so those calls can throw what Post throws.
 */
#include "platform/TDataSet.h"

#include "platform/TextoAscii.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// The stamps of posted rows, for the whole process.
uint64_t NuevoSello() {
  // Relaxed order is enough: the stamps only have to differ from one another, and they publish no
  // other data between threads.
  static std::atomic<uint64_t> siguiente{1};
  return siguiente.fetch_add(1, std::memory_order_relaxed);
}

int64_t TextoAEntero(std::string_view s) {
  std::string_view t = RecortarBlancosVista(s);
  // std::from_chars accepts a minus sign but not a plus, so a leading plus is dropped by hand.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used up: "12a" leaves p at the "a" and throws, as does a number beyond
  // 64 bits, which sets ec.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size())
    throw EConvertError("\"" + std::string(s) + "\" no es un número entero válido");
  return v;
}

// Reads a decimal number whatever the locale, since std::from_chars always takes a point as the
// separator. It also accepts "inf" and "nan", which is why the result is tested with isfinite as
// well.
double TextoAReal(std::string_view s) {
  std::string_view t = RecortarBlancosVista(s);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v))
    throw EConvertError("\"" + std::string(s) + "\" no es un número válido");
  return v;
}

// Fifteen significant digits hide the binary noise of a double: 0.1 + 0.2 comes out as "0.3",
// where seventeen digits would give "0.30000000000000004".
std::string RealATextoCorto(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Rounds halves to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
// 4. The range is tested before the cast, because casting a double that does not fit is undefined.
// The upper bound is excluded and the lower one allowed, as int64_t reaches -2^63 but stops one
// short of 2^63.
int64_t RedondearPar(double v) {
  if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
    throw EConvertError("Valor fuera de rango: " + RealATextoCorto(v));
  return static_cast<int64_t>(std::nearbyint(v));
}

int32_t AEntero32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
    throw EConvertError("Valor fuera de rango: " + std::to_string(v));
  return static_cast<int32_t>(v);
}

// Reads "yyyy-mm-dd", optionally followed by " " or "T" and "hh:nn[:ss[.zzz]]".
TDateTime TextoAFechaHora(std::string_view s) {
  const std::string t = RecortarBlancos(s);
  int a = 0, m = 0, d = 0, h = 0, n = 0, seg = 0, ms = 0;
  char sep = 0;
  int leidos = std::sscanf(t.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d.%3d", &a, &m, &d, &sep, &h, &n, &seg, &ms);
  // The count of items read tells which form was given. Three is a date alone; four or five is a
  // separator without a full hour and minute, so "2024-03-05 14" throws; six or more is a time, so
  // "2024-03-05 14:30" passes with seconds and milliseconds left at 0.
  if (leidos < 3 || (leidos >= 4 && sep != ' ' && sep != 'T') || (leidos == 4 || leidos == 5))
    throw EConvertError("\"" + t + "\" no es una fecha válida");
  return CodificarFechaHora(a, m, d, h, n, seg, ms);
}

// Shared by the whole process, so no two field lists ever draw the same version number, even in
// different data sets.
std::atomic<uint64_t> gVersionesCampos{0};

}  // namespace

bool EsTipoEntero(TFieldType t) {
  return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}
bool EsTipoReal(TFieldType t) { return t == TFieldType::ftFloat || t == TFieldType::ftBCD; }
// Blob and unknown fields count as text: the setters store their values as text without parsing
// them.
bool EsTipoTexto(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftMemo || t == TFieldType::ftBlob ||
         t == TFieldType::ftUnknown;
}
// Fields of these types hold their value as a real number, so the setters parse date texts into
// one before storing.
static bool EsTipoFecha(TFieldType t) {
  return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}

const char* NombreTipoCampo(TFieldType t) {
  switch (t) {
    case TFieldType::ftString: return "String";
    case TFieldType::ftMemo: return "Memo";
    case TFieldType::ftSmallint: return "Smallint";
    case TFieldType::ftInteger: return "Integer";
    case TFieldType::ftLargeint: return "Largeint";
    case TFieldType::ftFloat: return "Float";
    case TFieldType::ftBCD: return "BCD";
    case TFieldType::ftBoolean: return "Boolean";
    case TFieldType::ftDate: return "Date";
    case TFieldType::ftTime: return "Time";
    case TFieldType::ftDateTime: return "DateTime";
    case TFieldType::ftBlob: return "Blob";
    default: return "Unknown";
  }
}

// ---- TValor ---------------------------------------------------------------

TValor TValor::Entero(int64_t v) {
  TValor r;
  r.tipo_ = Tipo::Entero;
  r.i_ = v;
  return r;
}
TValor TValor::Real(double v) {
  TValor r;
  r.tipo_ = Tipo::Real;
  r.d_ = v;
  return r;
}
TValor TValor::Logico(bool v) {
  TValor r;
  r.tipo_ = Tipo::Logico;
  r.i_ = v ? 1 : 0;
  return r;
}
// Short texts, up to kTextoEnLinea bytes, live inside the value itself; longer ones get a heap
// block that the value owns. The length is kept in 32 bits, hence the limit. An empty view may
// carry a null pointer, so memcpy is skipped for it.
TValor TValor::Texto(std::string_view v) {
  if (v.size() > std::numeric_limits<uint32_t>::max()) throw Exception("Texto demasiado largo para un campo");
  TValor r;
  r.tipo_ = Tipo::Texto;
  r.len_ = static_cast<uint32_t>(v.size());
  if (r.len_ <= kTextoEnLinea) {
    if (!v.empty()) std::memcpy(r.c_, v.data(), v.size());
  } else {
    r.p_ = new char[v.size()];
    std::memcpy(r.p_, v.data(), v.size());
  }
  return r;
}

// Stores a text while rows are loaded without a heap block for each one. A long text is copied
// into the shared blocks of textos and the value merely points there, with ajeno_ marking it as
// not its own. The blocks must therefore outlive the value, or it must be copied first.
void TValor::PonerTextoDeCarga(std::string_view v, TTextosCarga& textos) {
  if (v.size() <= kTextoEnLinea) {
    *this = Texto(v);
    return;
  }
  if (v.size() > std::numeric_limits<uint32_t>::max()) throw Exception("Texto demasiado largo para un campo");
  // The text is copied before the old one is released, so v may even be a view of this value's own
  // text, and a failed allocation leaves the value as it was.
  char* p = const_cast<char*>(textos.Guardar(v).data());
  if (EnHeap()) LiberarTexto();
  tipo_ = Tipo::Texto;
  ajeno_ = true;
  len_ = static_cast<uint32_t>(v.size());
  p_ = p;
}

// Gives the copy a block of its own even when the source borrows its text, so a copied value does
// not depend on the load blocks. Only the pointer and the ownership mark are set here; type and
// length are left to the caller.
void TValor::CopiarTexto(const TValor& o) {
  ajeno_ = false;
  p_ = new char[o.len_];
  std::memcpy(p_, o.p_, o.len_);
}

// Hands out space from the open block one text after another, and nothing is freed singly. Views
// already returned stay good when bloques_ grows, because only the pointers to the blocks move,
// not the blocks.
std::string_view TTextosCarga::Guardar(std::string_view v) {
  if (v.empty()) return {};
  // Texts above an eighth of a block go elsewhere, so when a new ordinary block is opened, less
  // than an eighth of the old one is left unused.
  if (v.size() > kBloque / 8) {
    // A long text gets a block of its own; the ordinary block stays open.
    bloques_.push_back(std::make_unique_for_overwrite<char[]>(v.size()));
    std::memcpy(bloques_.back().get(), v.data(), v.size());
    return std::string_view(bloques_.back().get(), v.size());
  }
  if (libre_ < v.size()) {
    bloques_.push_back(std::make_unique_for_overwrite<char[]>(kBloque));
    siguiente_ = bloques_.back().get();
    libre_ = kBloque;
  }
  char* p = siguiente_;
  std::memcpy(p, v.data(), v.size());
  siguiente_ += v.size();
  libre_ -= v.size();
  return std::string_view(p, v.size());
}

// Takes over the other's blocks without copying any text, so values that point into them remain
// valid as long as this object keeps them.
void TTextosCarga::Agregar(TTextosCarga&& otros) {
  if (&otros == this) return;
  if (bloques_.empty()) {
    *this = std::move(otros);
  } else {
    // Ours stays the open block: the other's blocks go before it.
    bloques_.insert(bloques_.end() - 1, std::make_move_iterator(otros.bloques_.begin()),
                    std::make_move_iterator(otros.bloques_.end()));
  }
  // Moving the blocks leaves the plain pointer and the free count behind. Without this reset the
  // other object would go on writing into a block it no longer owns.
  otros.bloques_.clear();
  otros.siguiente_ = nullptr;
  otros.libre_ = 0;
}

// Ends the life of every text handed out before, so the values pointing here must be gone first.
void TTextosCarga::Vaciar() {
  bloques_.clear();
  siguiente_ = nullptr;
  libre_ = 0;
}

void TValor::LiberarTexto() noexcept { delete[] p_; }

// Strict comparison: the kinds must match, so the integer 1 and the real 1.0 differ, and two nulls
// are equal. Locate has looser rules of its own. The default case serves integers and booleans,
// which share i_.
bool operator==(const TValor& a, const TValor& b) {
  if (a.tipo_ != b.tipo_) return false;
  switch (a.tipo_) {
    case TValor::Tipo::Nulo: return true;
    case TValor::Tipo::Real: return a.d_ == b.d_;
    case TValor::Tipo::Texto: return a.texto() == b.texto();
    default: return a.i_ == b.i_;
  }
}

// ---- TField ---------------------------------------------------------------

TField::TField(TDataSet& ds, int indice, TFieldDef def) : ds_(ds), indice_(indice), def_(std::move(def)) {}


// A null reads as "", so the result alone does not tell it from an empty text. Booleans give
// "True" or "False" here while SetAsBoolean stores "T" or "F" in text fields; AsBoolean looks at
// the first letter and reads both.
std::string TField::AsString() const {
  const TValor& v = Value();
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return "";
    case TValor::Tipo::Entero: return std::to_string(v.entero());
    case TValor::Tipo::Real: return RealATextoCorto(v.real());
    case TValor::Tipo::Texto: return std::string(v.texto());
    case TValor::Tipo::Logico: return v.logico() ? "True" : "False";
  }
  return "";
}

// Same result as AsString, but a text value is copied into the caller's string, which can reuse
// its memory when called row after row.
void TField::TomarTexto(std::string& destino) const {
  const TValor& v = Value();
  if (v.tipo() == TValor::Tipo::Texto)
    destino.assign(v.texto());
  else
    destino = AsString();
}

// Null reads as 0 and a real is rounded half to even, but a text must be a whole number: the text
// "3.5" throws while the real 3.5 gives 4.
int64_t TField::AsLargeInt() const {
  const TValor& v = Value();
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return 0;
    case TValor::Tipo::Entero:
    case TValor::Tipo::Logico: return v.entero();
    case TValor::Tipo::Real: return RedondearPar(v.real());
    case TValor::Tipo::Texto: return TextoAEntero(v.texto());
  }
  return 0;
}

// A value beyond 32 bits, such as 3000000000, throws instead of wrapping to a negative number.
int32_t TField::AsInteger() const { return AEntero32(AsLargeInt()); }

double TField::AsFloat() const {
  const TValor& v = Value();
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return 0;
    case TValor::Tipo::Entero:
    case TValor::Tipo::Logico: return static_cast<double>(v.entero());
    case TValor::Tipo::Real: return v.real();
    case TValor::Tipo::Texto: return TextoAReal(v.texto());
  }
  return 0;
}

// A text is true by its first letter alone, T or Y in either case, so "1" reads as false although
// the number 1 reads as true.
bool TField::AsBoolean() const {
  const TValor& v = Value();
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return false;
    case TValor::Tipo::Texto: {
      std::string_view t = v.texto();
      return !t.empty() && (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y');
    }
    case TValor::Tipo::Real: return v.real() != 0;
    default: return v.entero() != 0;
  }
}

Currency TField::AsCurrency() const { return ValorComoCurrency(Value()); }

Currency ValorComoCurrency(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return Currency();
    case TValor::Tipo::Entero:
    case TValor::Tipo::Logico: return Currency::FromInt(v.entero());
    case TValor::Tipo::Real: return Currency::FromDouble(v.real());
    case TValor::Tipo::Texto: return Currency::FromDouble(TextoAReal(v.texto()));
  }
  return Currency();
}

// Numbers are taken as the date value itself; only texts are parsed. Null gives 0.
TDateTime TField::AsDateTime() const {
  const TValor& v = Value();
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return 0;
    case TValor::Tipo::Texto: return TextoAFechaHora(v.texto());
    case TValor::Tipo::Real: return v.real();
    default: return static_cast<double>(v.entero());
  }
}

// Chooses the setter by the kind of the incoming value, and that setter converts to the field's
// type. Text going into a text field skips the setters and is written as it is, without a
// std::string in between.
void TField::SetValue(const TValor& v) {
  const TFieldType t = def_.DataType;
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: Clear(); return;
    case TValor::Tipo::Entero: SetAsInteger(v.entero()); return;
    case TValor::Tipo::Real: SetAsFloat(v.real()); return;
    case TValor::Tipo::Logico: SetAsBoolean(v.logico()); return;
    case TValor::Tipo::Texto:
      if (EsTipoTexto(t)) {
        ds_.Escribir(indice_, v);
        return;
      }
      SetAsString(std::string(v.texto()));
      return;
  }
}

void TField::SetAsString(const std::string& v) {
  const TFieldType t = def_.DataType;
  // Text fields are handled before the blank test, so "" is stored in them as an empty text. It is
  // not null, and a required text field accepts it.
  if (EsTipoTexto(t)) return ds_.Escribir(indice_, TValor::Texto(v));
  // An empty text empties a field of any other kind.
  if (EsBlanco(v)) return Clear();
  if (EsTipoEntero(t)) return SetAsInteger(TextoAEntero(v));
  if (EsTipoReal(t)) return ds_.Escribir(indice_, TValor::Real(TextoAReal(v)));
  if (t == TFieldType::ftBoolean) return SetAsBoolean(v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y');
  if (EsTipoFecha(t)) return ds_.Escribir(indice_, TValor::Real(TextoAFechaHora(v)));
  ds_.Escribir(indice_, TValor::Texto(v));
}

// Each integer type keeps its own range: 40000 fits an Integer field but throws for a Smallint
// one. Real and date fields get the number as a double, and text fields its digits.
void TField::SetAsInteger(int64_t v) {
  const TFieldType t = def_.DataType;
  if (t == TFieldType::ftInteger) return ds_.Escribir(indice_, TValor::Entero(AEntero32(v)));
  if (t == TFieldType::ftSmallint) {
    if (v > 32767 || v < -32768) throw EConvertError("Valor fuera de rango: " + std::to_string(v));
    return ds_.Escribir(indice_, TValor::Entero(v));
  }
  if (t == TFieldType::ftLargeint) return ds_.Escribir(indice_, TValor::Entero(v));
  if (EsTipoReal(t) || EsTipoFecha(t)) return ds_.Escribir(indice_, TValor::Real(static_cast<double>(v)));
  if (t == TFieldType::ftBoolean) return ds_.Escribir(indice_, TValor::Logico(v != 0));
  ds_.Escribir(indice_, TValor::Texto(std::to_string(v)));
}

void TField::SetAsFloat(double v) {
  const TFieldType t = def_.DataType;
  // A fraction written to an integer field is rounded, not rejected: 2.5 is stored as 2. The
  // integer setter then applies the range of the field's type.
  if (EsTipoEntero(t)) return SetAsInteger(RedondearPar(v));
  if (t == TFieldType::ftBoolean) return ds_.Escribir(indice_, TValor::Logico(v != 0));
  if (EsTipoTexto(t)) return ds_.Escribir(indice_, TValor::Texto(RealATextoCorto(v)));
  if (!std::isfinite(v)) throw EConvertError("Valor fuera de rango: " + RealATextoCorto(v));
  ds_.Escribir(indice_, TValor::Real(v));
}

void TField::SetAsBoolean(bool v) {
  const TFieldType t = def_.DataType;
  if (EsTipoTexto(t)) return ds_.Escribir(indice_, TValor::Texto(v ? "T" : "F"));
  if (EsTipoEntero(t)) return ds_.Escribir(indice_, TValor::Entero(v ? 1 : 0));
  if (EsTipoReal(t)) return ds_.Escribir(indice_, TValor::Real(v ? 1 : 0));
  ds_.Escribir(indice_, TValor::Logico(v));
}

void TField::SetAsCurrency(Currency v) { SetAsFloat(v.ToDouble()); }
void TField::SetAsDateTime(TDateTime v) { SetAsFloat(v); }
// Null is written like any other value, so clearing a field also needs edit or insert mode; a
// required field is refused later, in Post.
void TField::Clear() { ds_.Escribir(indice_, TValor()); }

// ---- TDataSet -------------------------------------------------------------

TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;

// Names must differ by more than case, since fields are looked up without regard to it. A
// definition becomes a usable field only when CrearCampos next runs.
void TDataSet::AddFieldDef(const std::string& nombre, TFieldType tipo, int tamano, bool requerido) {
  for (const auto& d : defs_)
    if (IgualesSinMayusculas(d.Name, nombre)) throw Exception("Nombre de campo duplicado: " + nombre);
  defs_.push_back(TFieldDef{nombre, tipo, tamano, requerido});
}

// Lowers the name in a stack buffer, so the usual lookup allocates nothing. The keys were made
// with AMinusculas in CrearCampos, so this loop has to fold the same letters. Names over 64 bytes
// are found by walking the fields instead. Returns -1 when there is no such field.
int TDataSet::IndiceCampo(const std::string& nombre) const {
  char minusculas[64];
  if (nombre.size() <= sizeof minusculas) {
    for (size_t i = 0; i < nombre.size(); ++i) {
      const char c = nombre[i];
      minusculas[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const auto it = posicionPorNombre_.find(std::string_view(minusculas, nombre.size()));
    return it == posicionPorNombre_.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < campos_.size(); ++i)
    if (IgualesSinMayusculas(campos_[i]->FieldName(), nombre)) return static_cast<int>(i);
  return -1;
}

// The data set owns the field: the pointer dies when the fields are rebuilt or the data set is
// closed.
TField* TDataSet::FindField(const std::string& nombre) {
  int i = IndiceCampo(nombre);
  return i < 0 ? nullptr : campos_[static_cast<size_t>(i)].get();
}
const TField* TDataSet::FindField(const std::string& nombre) const {
  int i = IndiceCampo(nombre);
  return i < 0 ? nullptr : campos_[static_cast<size_t>(i)].get();
}
TField& TDataSet::FieldByName(const std::string& nombre) {
  if (TField* f = FindField(nombre)) return *f;
  throw Exception("Campo no encontrado: " + nombre);
}
const TField& TDataSet::FieldByName(const std::string& nombre) const {
  if (const TField* f = FindField(nombre)) return *f;
  throw Exception("Campo no encontrado: " + nombre);
}

// A fresh store of our own; bookmarks keep counting from the old one so a
// bookmark taken before a reopen never names a row of the new rows.
void TDataSet::NuevoAlmacen() {
  auto nuevo = std::make_shared<AlmacenFilas>();
  nuevo->siguienteMarca = almacen_->siguienteMarca;
  almacen_ = std::move(nuevo);
}

// Shows the rows of another store under an order, a view and a cursor of our own.
void TDataSet::UsarAlmacen(std::shared_ptr<AlmacenFilas> almacen) {
  almacen_ = std::move(almacen);
  orden_.clear();
  orden_.reserve(almacen_->filas.size());
  for (const auto& f : almacen_->filas) orden_.push_back(f.get());
  // The old view may point to rows freed with the previous store, so it is emptied and the cursor
  // reset before ReconstruirVista asks for the current row.
  vista_.clear();
  OlvidarLugares();
  actual_ = -1;
  ReconstruirVista();
}

// braces: a const object of a class without a user-provided constructor
const TValor TDataSet::kValorNulo{};

void TDataSet::NuevaVersionCampos() { versionCampos_ = ++gVersionesCampos; }

// Builds the fields from defs_ and starts with no rows. Dropping the store can free the rows, so
// orden_ and vista_ are cleared right after it, before anything reads through them.
void TDataSet::CrearCampos() {
  campos_.clear();
  NuevaVersionCampos();
  posicionPorNombre_.clear();
  NuevoAlmacen();
  orden_.clear();
  vista_.clear();
  OlvidarLugares();
  buffer_.clear();
  actual_ = -1;
  eof_ = bof_ = true;
  for (size_t i = 0; i < defs_.size(); ++i) {
    campos_.push_back(std::make_unique<TField>(*this, static_cast<int>(i), defs_[i]));
    // On a repeated name try_emplace keeps the first field, just as the walk for long names
    // returns the first match.
    posicionPorNombre_.try_emplace(AMinusculas(defs_[i].Name), static_cast<int>(i));
  }
}

void TDataSet::Open() {
  if (Active()) return;
  CrearCampos();
  // The state must change before First, which requires an open data set.
  estado_ = TDataSetState::dsBrowse;
  First();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

// Drops a pending edit without posting it and destroys the fields and our hold on the rows. The
// definitions stay, so Open can build the fields again.
void TDataSet::Close() {
  if (estado_ == TDataSetState::dsInactive) return;
  estado_ = TDataSetState::dsInactive;
  campos_.clear();
  NuevaVersionCampos();
  posicionPorNombre_.clear();
  NuevoAlmacen();
  orden_.clear();
  vista_.clear();
  OlvidarLugares();
  buffer_.clear();
  actual_ = -1;
  eof_ = bof_ = true;
  Notificar(TEventoDataSet::Reiniciado, -1);
}

void TDataSet::LanzarInactivo() { throw Exception("El conjunto de datos no está abierto"); }

// A short row is filled up with nulls and a long one cut to the number of fields. The row goes
// into the store and the order but not into the view: TerminarCarga must follow the last one.
void TDataSet::AgregarFilaCargada(std::vector<TValor> valores) {
  valores.resize(campos_.size());
  auto fila = std::make_unique<Fila>();
  fila->marca = almacen_->siguienteMarca++;
  fila->valores = std::move(valores);
  fila->sello = NuevoSello();
  // The row lives behind a unique_ptr, so this pointer stays valid when filas grows and moves its
  // owners.
  orden_.push_back(fila.get());
  almacen_->filas.push_back(std::move(fila));
}

void TDataSet::TerminarCarga() {
  ReconstruirVista();
  PosicionarEn(0);
  bof_ = true;
  Notificar(TEventoDataSet::Reiniciado, -1);
}

// The field setters store through here with the value already converted. The row itself is not
// touched before Post, which is what lets Cancel undo an edit by dropping the buffer.
void TDataSet::Escribir(int campo, TValor v) {
  if (estado_ != TDataSetState::dsEdit && estado_ != TDataSetState::dsInsert)
    throw Exception("El conjunto de datos no está en modo edición");
  buffer_[static_cast<size_t>(campo)] = std::move(v);
}

// Reads the row as last posted, so a pending edit is not seen here. An index out of range throws
// std::out_of_range.
const TValor& TDataSet::ValorEn(int filaVisible, int campo) const {
  return vista_.at(static_cast<size_t>(filaVisible))->valores.at(static_cast<size_t>(campo));
}

// Post gives the row a new stamp each time, so a reader can tell from it whether what it kept of
// the row is out of date.
uint64_t TDataSet::SelloEn(int filaVisible) const { return vista_.at(static_cast<size_t>(filaVisible))->sello; }

// Hands out the visible rows in view order and closes the data set; rows hidden by the filter are
// not included.
TDataSet::FilasSueltas TDataSet::SoltarFilas() {
  FilasSueltas r;
  r.filas.reserve(vista_.size());
  if (almacen_.use_count() > 1) {
    // Other tables still show these rows: they keep them, and the rows
    // handed out are copies with texts of their own.
    for (const Fila* f : vista_) r.filas.push_back(f->valores);
  } else {
    for (Fila* f : vista_) r.filas.push_back(std::move(f->valores));
    // Long loaded texts are only pointed to by the moved values, so their blocks travel with them.
    // The receiver has to keep textos for as long as it uses the rows.
    r.textos = std::move(almacen_->textos);
  }
  Close();
  return r;
}

void TDataSet::First() {
  VerificarActivo();
  if (estado_ != TDataSetState::dsBrowse) Post();
  PosicionarEn(0);
  bof_ = true;
  Notificar(TEventoDataSet::Desplazado, actual_);
}

void TDataSet::Last() {
  VerificarActivo();
  if (estado_ != TDataSetState::dsBrowse) Post();
  PosicionarEn(static_cast<int>(vista_.size()) - 1);
  eof_ = true;
  Notificar(TEventoDataSet::Desplazado, actual_);
}

// On the first row the cursor stays and only bof_ is raised, without a notice. A backward loop
// that tests it after each step therefore still handles the first row.
void TDataSet::Prior() {
  VerificarActivo();
  if (estado_ != TDataSetState::dsBrowse) Post();
  if (actual_ > 0) {
    --actual_;
    eof_ = bof_ = false;
    Notificar(TEventoDataSet::Desplazado, actual_);
  } else {
    bof_ = true;
  }
}

void TDataSet::Edit() {
  VerificarActivo();
  if (estado_ == TDataSetState::dsEdit || estado_ == TDataSetState::dsInsert) return;
  const Fila* f = FilaActual();
  if (!f) {
    // Editing an empty data set appends, as data sets do.
    Append();
    return;
  }
  // Editing works on a copy, so the row keeps its old values until Post. Calling Edit again during
  // an edit returns early and keeps what was typed.
  buffer_ = f->valores;
  estado_ = TDataSetState::dsEdit;
}

void TDataSet::Append() {
  VerificarActivo();
  if (estado_ != TDataSetState::dsBrowse) Post();
  buffer_.assign(campos_.size(), TValor());
  // -1 stands for the end of the order; Insert stores the current view position here instead.
  posicionInsercion_ = -1;
  estado_ = TDataSetState::dsInsert;
}

void TDataSet::Insert() {
  VerificarActivo();
  if (estado_ != TDataSetState::dsBrowse) Post();
  buffer_.assign(campos_.size(), TValor());
  posicionInsercion_ = actual_;
  estado_ = TDataSetState::dsInsert;
}

// Does nothing outside edit and insert. The required fields and AntesDePost come before any
// change, so if either throws, the buffer and the edit mode remain and the caller can correct the
// values or cancel.
void TDataSet::Post() {
  if (estado_ != TDataSetState::dsEdit && estado_ != TDataSetState::dsInsert) return;
  for (size_t i = 0; i < campos_.size(); ++i)
    if (campos_[i]->Required() && buffer_[i].EsNulo())
      throw Exception("El campo " + campos_[i]->FieldName() + " es obligatorio");
  AntesDePost(buffer_, estado_ == TDataSetState::dsEdit ? FilaActual() : nullptr);
  if (estado_ == TDataSetState::dsEdit) {
    Fila* f = FilaActual();
    // Back to browse before the hook and the observers run, so a cursor move made from them does
    // not post a second time.
    estado_ = TDataSetState::dsBrowse;
    if (!f) return;
    // The old values are kept aside for DespuesDePost, which receives the row before and after the
    // change. This branch does not apply the filter again: the row keeps its place in the view.
    const std::vector<TValor> anteriores = std::exchange(f->valores, std::move(buffer_));
    f->sello = NuevoSello();
    buffer_.clear();
    DespuesDePost(*f, &anteriores);
    Notificar(TEventoDataSet::FilaCambiada, actual_);
    return;
  }
  auto fila = std::make_unique<Fila>();
  fila->marca = almacen_->siguienteMarca++;
  fila->valores = std::move(buffer_);
  fila->sello = NuevoSello();
  buffer_.clear();
  Fila* nueva = fila.get();
  almacen_->filas.push_back(std::move(fila));
  // A row inserted before the current one goes before it in the order too.
  auto donde = orden_.end();
  // The position counts visible rows while orden_ also holds the hidden ones, so it is translated
  // through the row found there. With order A B C D and only B and D visible, inserting at
  // position 1 gives A B C, the new row, D.
  if (posicionInsercion_ >= 0 && posicionInsercion_ < static_cast<int>(vista_.size()))
    donde = std::find(orden_.begin(), orden_.end(), vista_[static_cast<size_t>(posicionInsercion_)]);
  orden_.insert(donde, nueva);
  estado_ = TDataSetState::dsBrowse;
  // The hook may reorder the rows; a counter that differs afterwards shows that the place chosen
  // above no longer holds.
  const uint64_t cambiosAntes = cambiosOrden_;
  DespuesDePost(*nueva, nullptr);
  if (cambiosOrden_ == cambiosAntes && !(filtrado_ && filtro_) && vista_.size() + 1 == orden_.size()) {
    // No filter and the order left as it was: the view is the order, so the
    // row takes the same place in it. Rebuilding the view here instead would
    // make appending n rows cost n².
    const int pos = posicionInsercion_ >= 0 && posicionInsercion_ < static_cast<int>(vista_.size())
                        ? posicionInsercion_
                        : static_cast<int>(vista_.size());
    vista_.insert(vista_.begin() + pos, nueva);
    PosicionarEn(pos);
  } else {
    ReconstruirVista();
    auto it = std::find(vista_.begin(), vista_.end(), nueva);
    // A new row that the filter rejects is stored but not visible, and the cursor stays where the
    // rebuild left it.
    if (it != vista_.end()) PosicionarEn(static_cast<int>(it - vista_.begin()));
  }
  Notificar(TEventoDataSet::FilaInsertada, actual_);
}

// The cursor was never moved by Edit, Append or Insert, so dropping the buffer is enough to return
// to the row shown before.
void TDataSet::Cancel() {
  if (estado_ != TDataSetState::dsEdit && estado_ != TDataSetState::dsInsert) return;
  buffer_.clear();
  estado_ = TDataSetState::dsBrowse;
}

// During an insert this only discards the unposted row. During an edit the changes are dropped and
// the stored row is deleted.
void TDataSet::Delete() {
  VerificarActivo();
  if (estado_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  Cancel();
  Fila* f = FilaActual();
  if (!f) throw Exception("No hay un registro para borrar");
  // Runs while the row is still in place, so an exception from it leaves everything as it was.
  AntesDeBorrar(*f);
  const int donde = actual_;
  vista_.erase(vista_.begin() + donde);
  orden_.erase(std::find(orden_.begin(), orden_.end(), f));
  auto& filas = almacen_->filas;
  // Erasing from the store destroys the row, so it comes last, after the view and the order have
  // let go of its pointer.
  filas.erase(std::find_if(filas.begin(), filas.end(), [f](const auto& p) { return p.get() == f; }));
  // The next row has moved up into the same index: after deleting B from A B C the cursor is asked
  // for position 1 again, now C.
  PosicionarEn(donde);
  Notificar(TEventoDataSet::FilaBorrada, donde);
}

void TDataSet::EmptyDataSet() {
  VerificarActivo();
  Cancel();
  // The rows go before the text blocks they point into. The bookmark counter is left alone, so old
  // bookmarks never match rows added later.
  almacen_->filas.clear();
  almacen_->textos.Vaciar();  // no row is left to point into them
  orden_.clear();
  vista_.clear();
  OlvidarLugares();
  PosicionarEn(0);
  DespuesDeVaciar();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

// Values are matched to fields by position: missing ones stay null and surplus ones are ignored.
// If a conversion or the post fails, the new row is cancelled before the exception goes on. Append
// stands outside the try, so a failure to post an earlier edit does not discard that edit.
void TDataSet::AppendRecord(const std::vector<TValor>& valores) {
  Append();
  try {
    for (size_t i = 0; i < valores.size() && i < campos_.size(); ++i) campos_[i]->SetValue(valores[i]);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

// The stored places are only hints. Each is checked against the row now at that index, and a stale
// or missing one costs a walk through the view. Returns -1 for bookmark 0 and for rows not in the
// view.
int TDataSet::LugarDeMarca(Bookmark b) const {
  if (b == 0) return -1;
  auto it = lugarPorMarca_.find(b);
  if (it != lugarPorMarca_.end() && it->second < vista_.size() && vista_[it->second]->marca == b)
    return static_cast<int>(it->second);
  auto f = std::find_if(vista_.begin(), vista_.end(), [b](const Fila* x) { return x->marca == b; });
  return f == vista_.end() ? -1 : static_cast<int>(f - vista_.begin());
}

// Same answer as LugarDeMarca, but it also learns from it. Below kLugaresDesde visible rows no
// hints are kept.
int TDataSet::LugarDeMarcaGuardado(Bookmark b) {
  const int lugar = LugarDeMarca(b);
  if (vista_.size() < kLugaresDesde) {
    if (!lugarPorMarca_.empty()) OlvidarLugares();
    return lugar;
  }
  auto it = lugarPorMarca_.find(b);
  if (lugar >= 0 && it != lugarPorMarca_.end() && it->second == static_cast<uint32_t>(lugar)) return lugar;
  // A hint missed (the view changed, or the mark was never looked for): the
  // row was found by walking the view. After kFallosParaRetomar misses
  // every place is taken at once, which costs about twenty walks: a loop over
  // a view that changes between its lookups costs at most about a third more
  // than the walks it made before, and one over a view that stands finds
  // each row at once after its first misses.
  constexpr uint32_t kFallosParaRetomar = 64;
  if (++lugaresFallidos_ >= kFallosParaRetomar) {
    lugaresFallidos_ = 0;
    lugarPorMarca_.clear();
    lugarPorMarca_.reserve(vista_.size());
    for (size_t i = 0; i < vista_.size(); ++i) lugarPorMarca_[vista_[i]->marca] = static_cast<uint32_t>(i);
  } else if (lugar >= 0) {
    lugarPorMarca_[b] = static_cast<uint32_t>(lugar);
  }
  return lugar;
}

void TDataSet::OlvidarLugares() {
  // Swapping with an empty map gives its memory back, which clear would not promise.
  std::unordered_map<Bookmark, uint32_t>().swap(lugarPorMarca_);
  lugaresFallidos_ = 0;
}

// Looks the row up by its mark, then makes sure the pointer is the same; otherwise it searches by
// pointer. Returns -1 when the row is not in the view.
int TDataSet::LugarDeFila(const Fila* f) {
  const int lugar = LugarDeMarcaGuardado(f->marca);
  if (lugar >= 0 && vista_[static_cast<size_t>(lugar)] == f) return lugar;
  auto it = std::find(vista_.begin(), vista_.end(), f);
  return it == vista_.end() ? -1 : static_cast<int>(it - vista_.begin());
}

bool TDataSet::BookmarkValid(Bookmark b) const { return LugarDeMarca(b) >= 0; }

void TDataSet::GotoBookmark(Bookmark b) {
  VerificarActivo();
  if (estado_ != TDataSetState::dsBrowse) Post();
  // Looked up after the post, since a posted insert can shift the places in the view.
  const int lugar = LugarDeMarcaGuardado(b);
  if (lugar < 0) throw Exception("Marcador no válido");
  PosicionarEn(lugar);
  Notificar(TEventoDataSet::Desplazado, actual_);
}

// Field names are separated by semicolons, and blanks around them are allowed. Visible rows are
// tried from the first one, and the cursor goes to the first where all fields match. Without a
// match the cursor is not moved by the search, though a pending edit has been posted by then.
bool TDataSet::Locate(const std::string& campos, const std::vector<TValor>& valores, bool sinMayusculas,
                      bool parcial) {
  VerificarActivo();
  std::vector<int> indices;
  size_t inicio = 0;
  // The bound includes the size so that the last name, which has no semicolon after it, is read
  // too. For "ID;Nombre" the starts are 0 and 3, then 10, past the size of 9, ends the loop.
  while (inicio <= campos.size()) {
    size_t fin = campos.find(';', inicio);
    if (fin == std::string::npos) fin = campos.size();
    std::string nombre = RecortarBlancos(std::string_view(campos).substr(inicio, fin - inicio));
    if (!nombre.empty()) indices.push_back(FieldByName(nombre).Index());
    inicio = fin + 1;
  }
  if (indices.size() != valores.size()) throw Exception("Locate: cantidad de valores distinta de la de campos");
  // Posting waits until the names and the count of values are accepted, so a wrong call throws
  // with the edit still pending.
  if (estado_ != TDataSetState::dsBrowse) Post();
  auto coincide = [&](const TValor& celda, const TValor& buscado) {
    if (buscado.EsNulo() || celda.EsNulo()) return buscado.EsNulo() && celda.EsNulo();
    // If either side is text, both are compared as text: an integer cell 5 matches "5".
    if (buscado.tipo() == TValor::Tipo::Texto || celda.tipo() == TValor::Tipo::Texto) {
      std::string a, b;
      auto comoTexto = [](const TValor& v) {
        switch (v.tipo()) {
          case TValor::Tipo::Texto: return std::string(v.texto());
          case TValor::Tipo::Real: return RealATextoCorto(v.real());
          default: return std::to_string(v.entero());
        }
      };
      a = comoTexto(celda);
      b = comoTexto(buscado);
      // A partial match compares beginnings only: the cell "Garcia" is cut to "Gar" when "Gar" is
      // sought. Two numbers never come here, so the option does not affect them.
      if (parcial && a.size() > b.size()) a.resize(b.size());
      return sinMayusculas ? IgualesSinMayusculas(a, b) : a == b;
    }
    const double x = celda.tipo() == TValor::Tipo::Real ? celda.real() : static_cast<double>(celda.entero());
    const double y = buscado.tipo() == TValor::Tipo::Real ? buscado.real() : static_cast<double>(buscado.entero());
    return x == y;
  };
  for (size_t r = 0; r < vista_.size(); ++r) {
    bool ok = true;
    for (size_t k = 0; k < indices.size() && ok; ++k)
      ok = coincide(vista_[r]->valores[static_cast<size_t>(indices[k])], valores[k]);
    if (ok) {
      PosicionarEn(static_cast<int>(r));
      Notificar(TEventoDataSet::Desplazado, actual_);
      return true;
    }
  }
  return false;
}

// With filtering switched off the new filter is only kept; SetFiltered applies it later.
void TDataSet::SetFilter(Filtro f) {
  filtro_ = std::move(f);
  if (filtrado_ && Active()) Refresh();
}

void TDataSet::SetFiltered(bool on) {
  if (filtrado_ == on) return;
  filtrado_ = on;
  if (Active()) Refresh();
}

void TDataSet::Refresh() {
  if (!Active()) return;
  if (estado_ != TDataSetState::dsBrowse) Post();
  // Called before the rebuild because the view is taken from orden_, so any new order has to be in
  // place by then.
  AlReordenar();
  ReconstruirVista();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

// Makes the fields read from the given row while leer runs, without moving the cursor. The guard's
// destructor restores the previous row even when leer throws, so calls can be nested.
void TDataSet::LeerFila(const Fila& fila, const std::function<void()>& leer) {
  struct Leyendo {
    const Fila*& actual;
    const Fila* antes;
    ~Leyendo() { actual = antes; }
  } leyendo{evaluando_, evaluando_};
  evaluando_ = &fila;
  leer();
}

// Fills the view from the order and keeps the cursor on the same row if it is still visible;
// otherwise, or when there was none, it asks for the first position.
void TDataSet::ReconstruirVista() {
  const Fila* antes = FilaActual();
  vista_.clear();
  if (filtrado_ && filtro_) {
    for (Fila* f : orden_) {
      // The filter receives the data set, not a row, so the row under test is set here for its
      // fields to read.
      evaluando_ = f;
      bool acepta = false;
      try {
        acepta = filtro_(*this);
      } catch (...) {
        evaluando_ = nullptr;
        throw;
      }
      evaluando_ = nullptr;
      if (acepta) vista_.push_back(f);
    }
  } else {
    vista_ = orden_;
  }
  auto it = std::find(vista_.begin(), vista_.end(), antes);
  PosicionarEn(it != vista_.end() ? static_cast<int>(it - vista_.begin()) : 0);
}

void TDataSet::DisableControls() { ++controlesDeshabilitados_; }

// Calls nest: after two DisableControls the second EnableControls releases the notices. However
// many changes were held back, observers get a single restart, and none if nothing but cursor
// moves happened. A call too many is ignored.
void TDataSet::EnableControls() {
  if (controlesDeshabilitados_ > 0 && --controlesDeshabilitados_ == 0 && cambiosRetenidos_) {
    cambiosRetenidos_ = false;
    Notificar(TEventoDataSet::Reiniciado, -1);
  }
}

int TDataSet::AgregarObservador(Observador o) {
  observadores_.emplace_back(siguienteObservador_, std::move(o));
  // Identifiers only count up and are not reused, so removing with an old one cannot take out a
  // later observer.
  return siguienteObservador_++;
}

void TDataSet::QuitarObservador(int id) {
  observadores_.erase(std::remove_if(observadores_.begin(), observadores_.end(),
                                     [id](const auto& p) { return p.first == id; }),
                      observadores_.end());
}

void TDataSet::NotificarObservadores(TEventoDataSet e, int fila) {
  if (observadores_.empty()) return;
  if (controlesDeshabilitados_ > 0) {
    // Cursor moves are dropped while controls are disabled; only changes to the rows are
    // remembered for EnableControls.
    if (e != TEventoDataSet::Desplazado) cambiosRetenidos_ = true;
    return;
  }
  for (auto& [id, o] : observadores_) o(e, fila);
}
