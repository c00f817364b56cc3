#include "platform/TkbmMemTable.h"

#include "platform/Logger.h"
#include "platform/TextoAscii.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace {

// "a; b;c" → {"a", "b", "c"}; empty names are skipped.
std::vector<std::string> PartirCampos(const std::string& campos) {
  std::vector<std::string> r;
  size_t inicio = 0;
  while (inicio <= campos.size()) {
    size_t fin = campos.find(';', inicio);
    if (fin == std::string::npos) fin = campos.size();
    std::string_view nombre = RecortarBlancosVista(std::string_view(campos).substr(inicio, fin - inicio));
    if (!nombre.empty()) r.emplace_back(nombre);
    inicio = fin + 1;
  }
  return r;
}

int CompararTexto(std::string_view a, std::string_view b, bool sinMayusculas) {
  if (!sinMayusculas) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Nulls first, then numbers (whole, real and flags compared by value), then
// texts.
int Rango(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return 0;
    case TValor::Tipo::Texto: return 2;
    default: return 1;
  }
}

int CompararValores(const TValor& a, const TValor& b, bool sinMayusculas) {
  const int ra = Rango(a), rb = Rango(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  if (ra == 2) return CompararTexto(a.texto(), b.texto(), sinMayusculas);
  if (a.tipo() != TValor::Tipo::Real && b.tipo() != TValor::Tipo::Real)
    return a.entero() < b.entero() ? -1 : (a.entero() > b.entero() ? 1 : 0);
  const double x = a.tipo() == TValor::Tipo::Real ? a.real() : static_cast<double>(a.entero());
  const double y = b.tipo() == TValor::Tipo::Real ? b.real() : static_cast<double>(b.entero());
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A value to look up in a field of kind `t`, as the field would hold it:
// numbers become texts for text fields, texts become numbers for number
// fields. nullopt when a text is not a number, so nothing can match.
std::optional<TValor> ValorParaCampo(const TValor& v, TFieldType t) {
  using Tipo = TValor::Tipo;
  if (v.EsNulo()) return TValor();
  if (EsTipoTexto(t)) {
    switch (v.tipo()) {
      case Tipo::Entero: return TValor::Texto(std::to_string(v.entero()));
      case Tipo::Real: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v.real());
        return TValor::Texto(buf);
      }
      case Tipo::Logico: return TValor::Texto(v.logico() ? "T" : "F");
      default: return v;
    }
  }
  if (v.tipo() != Tipo::Texto) return v;
  const std::string_view s = RecortarBlancosVista(v.texto());
  if (t == TFieldType::ftBoolean)
    return TValor::Logico(!s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y'));
  int64_t i = 0;
  auto [pi, ei] = std::from_chars(s.data(), s.data() + s.size(), i);
  if (!s.empty() && ei == std::errc() && pi == s.data() + s.size()) return TValor::Entero(i);
  double d = 0;
  auto [pd, ed] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (!s.empty() && ed == std::errc() && pd == s.data() + s.size()) return TValor::Real(d);
  return std::nullopt;
}

// Whether assigning the value to a field of kind `t` would keep it exactly
// as it is (so a load can take it without going through a field).
bool QuedaIgual(const TValor& v, TFieldType t) {
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return true;
    case TValor::Tipo::Texto: return EsTipoTexto(t);
    case TValor::Tipo::Entero:
      if (t == TFieldType::ftLargeint) return true;
      if (t == TFieldType::ftInteger) return v.entero() >= INT32_MIN && v.entero() <= INT32_MAX;
      if (t == TFieldType::ftSmallint) return v.entero() >= -32768 && v.entero() <= 32767;
      return false;
    case TValor::Tipo::Real:
      return std::isfinite(v.real()) && (EsTipoReal(t) || t == TFieldType::ftDate || t == TFieldType::ftTime ||
                                         t == TFieldType::ftDateTime);
    case TValor::Tipo::Logico: return t == TFieldType::ftBoolean;
  }
  return false;
}

// One part of a row's key, read once before sorting so that comparing two
// rows reads plain numbers and bytes. Compares as CompararValores does.
struct ParteClave {
  int rango = 0;  // as Rango
  bool real = false;
  int64_t entero = 0;
  double d = 0;
  std::string_view texto;  // lowered already when the index ignores case
};

int CompararPartes(const ParteClave& a, const ParteClave& b) {
  if (a.rango != b.rango) return a.rango < b.rango ? -1 : 1;
  if (a.rango == 0) return 0;
  if (a.rango == 2) {
    const int c = a.texto.compare(b.texto);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (!a.real && !b.real) return a.entero < b.entero ? -1 : (a.entero > b.entero ? 1 : 0);
  const double x = a.real ? a.d : static_cast<double>(a.entero);
  const double y = b.real ? b.d : static_cast<double>(b.entero);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

// An index: its definition, the positions of its fields and every row of the
// table in key order (ties in the order the rows were added).
struct TkbmMemTable::Indice {
  TkbmIndexDef def;
  std::vector<int> campos;   // field positions, resolved while the table is open
  std::vector<Fila*> filas;  // meaningful only while vigente
  bool vigente = false;      // built and kept up to date

  bool SinMayusculas() const { return (def.Options & ixCaseInsensitive) != 0; }
  bool Descendente() const { return (def.Options & ixDescending) != 0; }
  bool Unico() const { return (def.Options & (ixUnique | ixPrimary)) != 0; }

  // Compares the key of two rows of values.
  int Comparar(const std::vector<TValor>& a, const std::vector<TValor>& b) const {
    for (int c : campos) {
      const int r = CompararValores(a[static_cast<size_t>(c)], b[static_cast<size_t>(c)], SinMayusculas());
      if (r != 0) return Descendente() ? -r : r;
    }
    return 0;
  }
  // Compares a row with a key of the first clave.size() fields.
  int CompararClave(const std::vector<TValor>& fila, const std::vector<TValor>& clave) const {
    for (size_t k = 0; k < clave.size(); ++k) {
      const int r = CompararValores(fila[static_cast<size_t>(campos[k])], clave[k], SinMayusculas());
      if (r != 0) return Descendente() ? -r : r;
    }
    return 0;
  }
  bool ClaveConNulo(const std::vector<TValor>& fila) const {
    return std::any_of(campos.begin(), campos.end(), [&](int c) { return fila[static_cast<size_t>(c)].EsNulo(); });
  }
  void Invalidar() {
    filas.clear();
    vigente = false;
  }
};

TkbmMemTable::TkbmMemTable() = default;

TkbmMemTable::~TkbmMemTable() {
  if (atachadoA_) {
    auto& v = atachadoA_->adjuntas_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // Twins keep the rows they share (the store is shared), now on their own.
  for (TkbmMemTable* a : adjuntas_) a->atachadoA_ = nullptr;
}

// ---- Life -------------------------------------------------------------------

void TkbmMemTable::CreateTable() {
  Close();
  Open();
}

void TkbmMemTable::Open() {
  if (Active()) return;
  if (atachadoA_) {
    AbrirAdjunta();
    return;
  }
  TDataSet::Open();
  ResolverIndices();
  ConstruirTodos(false);
}

void TkbmMemTable::Close() {
  // Twins see these rows only through this table: they close with it.
  for (TkbmMemTable* a : adjuntas_) a->Close();
  TDataSet::Close();
  for (auto& ix : indices_) ix->Invalidar();
  if (indiceSort_) indiceSort_->Invalidar();
}

void TkbmMemTable::AbrirAdjunta() {
  TkbmMemTable& m = *atachadoA_;
  if (!m.Active()) throw Exception("La tabla a la que está adjunta no está abierta");
  std::vector<TFieldDef> defs;
  for (int i = 0; i < m.FieldCount(); ++i) defs.push_back(m.Fields(i).Def());
  FieldDefs() = std::move(defs);
  CrearCampos();
  SetState(TDataSetState::dsBrowse);
  UsarAlmacen(m.Almacen());
  ResolverIndices();
  ConstruirTodos(false);
  ReconstruirVista();
  First();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

void TkbmMemTable::SetAttachedTo(TkbmMemTable* tabla) {
  TkbmMemTable* raiz = tabla && tabla->atachadoA_ ? tabla->atachadoA_ : tabla;
  if (raiz == atachadoA_) return;
  if (raiz == this) throw Exception("Una tabla no puede adjuntarse a sí misma");
  if (raiz && !adjuntas_.empty()) throw Exception("Una tabla con tablas adjuntas no puede adjuntarse a otra");
  Close();
  if (atachadoA_) {
    auto& v = atachadoA_->adjuntas_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  atachadoA_ = raiz;
  if (raiz) raiz->adjuntas_.push_back(this);
}

// The open tables sharing this table's rows, this one included.
std::vector<TkbmMemTable*> TkbmMemTable::Grupo() {
  std::vector<TkbmMemTable*> r;
  TkbmMemTable* raiz = atachadoA_ ? atachadoA_ : this;
  auto agregar = [&](TkbmMemTable* m) {
    if (m->Active() && m->Almacen() == Almacen()) r.push_back(m);
  };
  agregar(raiz);
  for (TkbmMemTable* a : raiz->adjuntas_) agregar(a);
  return r;
}

// ---- Index definitions ----------------------------------------------------

TkbmMemTable::Indice* TkbmMemTable::BuscarIndice(const std::string& nombre) const {
  for (const auto& ix : indices_)
    if (IgualesSinMayusculas(ix->def.Name, nombre)) return ix.get();
  return nullptr;
}

void TkbmMemTable::ResolverCampos(Indice& ix) const {
  std::vector<int> campos;
  for (const std::string& nombre : PartirCampos(ix.def.Fields)) campos.push_back(FieldByName(nombre).Index());
  if (campos.empty()) throw Exception("El índice " + ix.def.Name + " no tiene campos");
  ix.campos = std::move(campos);
}

// On opening: field positions again for the current layout. An index whose
// fields are gone cannot work any more and is dropped.
void TkbmMemTable::ResolverIndices() {
  for (auto it = indices_.begin(); it != indices_.end();) {
    (*it)->Invalidar();
    try {
      ResolverCampos(**it);
      ++it;
    } catch (const Exception& e) {
      LogErrorPlataforma("TkbmMemTable: se descarta el índice " + (*it)->def.Name + ": " + e.what());
      if (ordenActual_ == it->get()) {
        ordenActual_ = nullptr;
        nombreIndice_.clear();
      }
      it = indices_.erase(it);
    }
  }
  if (indiceSort_) {
    indiceSort_->Invalidar();
    try {
      ResolverCampos(*indiceSort_);
    } catch (const Exception& e) {
      LogErrorPlataforma(std::string("TkbmMemTable: se descarta el orden de SortOn: ") + e.what());
      if (ordenActual_ == indiceSort_.get()) ordenActual_ = nullptr;
      indiceSort_.reset();
    }
  }
}

void TkbmMemTable::AddIndex(const std::string& nombre, const std::string& campos, TIndexOptions opciones) {
  if (EsBlanco(nombre)) throw Exception("El índice necesita un nombre");
  Indice nuevo;
  nuevo.def = TkbmIndexDef{nombre, campos, opciones};
  if (PartirCampos(campos).empty()) throw Exception("El índice " + nombre + " no tiene campos");
  if (Active()) ResolverCampos(nuevo);
  Indice* ix = BuscarIndice(nombre);
  if (ix) {
    *ix = std::move(nuevo);  // same object: it may be the current index
    if (ix == ordenActual_) nombreIndice_ = ix->def.Name;
  } else {
    indices_.push_back(std::make_unique<Indice>(std::move(nuevo)));
    ix = indices_.back().get();
  }
  if (!Active() || !mantenerIndices_) return;
  const bool duplicado = Construir(*ix);
  if (ix == ordenActual_) AplicarOrden();
  if (duplicado) throw Exception("Clave duplicada en el índice " + nombre);
}

bool TkbmMemTable::DeleteIndex(const std::string& nombre) {
  auto it = std::find_if(indices_.begin(), indices_.end(),
                         [&](const auto& ix) { return IgualesSinMayusculas(ix->def.Name, nombre); });
  if (it == indices_.end()) return false;
  const bool eraActual = ordenActual_ == it->get();
  indices_.erase(it);
  if (eraActual) SetIndexName("");
  return true;
}

std::vector<TkbmIndexDef> TkbmMemTable::IndexDefs() const {
  std::vector<TkbmIndexDef> r;
  for (const auto& ix : indices_) r.push_back(ix->def);
  return r;
}

// ---- Building and keeping indexes -----------------------------------------

// Sorts every row into the index. True when a unique index holds a key twice
// (the index is built all the same: lookups work, the caller reports it).
bool TkbmMemTable::Construir(Indice& ix) {
  const auto& almacen = Almacen()->filas;
  const size_t n = almacen.size();
  const size_t k = ix.campos.size();
  // Each row's key parts side by side (row r at r * k). The texts of the
  // keys are copied one after another into one block, so that the sort reads
  // them from a few pages instead of from every row; a text of an index that
  // ignores case is lowered once there instead of at every comparison.
  std::vector<ParteClave> claves(n * k);
  size_t largoTextos = 0;
  for (size_t r = 0; r < n; ++r)
    for (size_t c = 0; c < k; ++c) largoTextos += almacen[r]->valores[static_cast<size_t>(ix.campos[c])].texto().size();
  std::string textos;
  textos.reserve(largoTextos);  // no reallocation: the views stay valid
  for (size_t r = 0; r < n; ++r) {
    const std::vector<TValor>& valores = almacen[r]->valores;
    for (size_t c = 0; c < k; ++c) {
      const TValor& v = valores[static_cast<size_t>(ix.campos[c])];
      ParteClave& p = claves[r * k + c];
      p.rango = Rango(v);
      if (p.rango == 2) {
        const size_t desde = textos.size();
        textos += v.texto();
        if (ix.SinMayusculas())
          for (size_t i = desde; i < textos.size(); ++i)
            textos[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(textos[i])));
        p.texto = std::string_view(textos.data() + desde, textos.size() - desde);
      } else if (p.rango == 1) {
        p.real = v.tipo() == TValor::Tipo::Real;
        if (p.real)
          p.d = v.real();
        else
          p.entero = v.entero();
      }
    }
  }
  const bool descendente = ix.Descendente();
  auto comparar = [&](size_t a, size_t b) {
    for (size_t c = 0; c < k; ++c) {
      const int r = CompararPartes(claves[a * k + c], claves[b * k + c]);
      if (r != 0) return descendente ? -r : r;
    }
    return 0;
  };
  // Row numbers in the order rows were added, sorted stably: ties keep it.
  std::vector<uint32_t> orden(n);
  std::iota(orden.begin(), orden.end(), 0u);
  std::stable_sort(orden.begin(), orden.end(), [&](uint32_t a, uint32_t b) { return comparar(a, b) < 0; });
  ix.filas.clear();
  ix.filas.reserve(n);
  for (uint32_t r : orden) ix.filas.push_back(almacen[r].get());
  ix.vigente = true;
  if (!ix.Unico()) return false;
  auto conNulo = [&](size_t r) {
    for (size_t c = 0; c < k; ++c)
      if (claves[r * k + c].rango == 0) return true;
    return false;
  };
  for (size_t i = 1; i < n; ++i)
    if (!conNulo(orden[i]) && comparar(orden[i - 1], orden[i]) == 0) return true;
  return false;
}

// Builds every index (only when maintenance is on, unless forced) and puts
// the rows in the current index's order. Returns the name of the first
// unique index found holding duplicates, "" when none.
std::string TkbmMemTable::ConstruirTodos(bool forzar, bool soloPendientes) {
  std::vector<Indice*> todos;
  for (auto& ix : indices_) todos.push_back(ix.get());
  if (indiceSort_) todos.push_back(indiceSort_.get());
  if (soloPendientes) std::erase_if(todos, [](const Indice* ix) { return ix->vigente; });
  if (!forzar && !mantenerIndices_) {
    for (Indice* ix : todos) ix->Invalidar();
    return {};
  }
  // Each index is sorted on its own: on a large table they are built side by
  // side, one thread each, reading the rows and writing only their index.
  std::vector<char> duplicados(todos.size(), 0);
  const auto construir = [&](size_t i) { duplicados[i] = Construir(*todos[i]) ? 1 : 0; };
  if (todos.size() > 1 && Almacen()->filas.size() >= kFilasParaConstruirEnParalelo) {
    // The first failure (out of memory) is raised once every thread ended.
    std::exception_ptr error;
    std::mutex mError;
    const auto protegido = [&](size_t i) {
      try {
        construir(i);
      } catch (...) {
        std::lock_guard<std::mutex> l(mError);
        if (!error) error = std::current_exception();
      }
    };
    std::vector<std::thread> hilos;
    for (size_t i = 1; i < todos.size(); ++i) hilos.emplace_back(protegido, i);
    protegido(0);
    for (std::thread& h : hilos) h.join();
    if (error) std::rethrow_exception(error);
  } else {
    for (size_t i = 0; i < todos.size(); ++i) construir(i);
  }
  std::string duplicado;
  for (size_t i = 0; i < todos.size() && duplicado.empty(); ++i)
    if (duplicados[i]) duplicado = todos[i]->def.Name;
  if (ordenActual_ && ordenActual_->vigente) Orden() = ordenActual_->filas;
  return duplicado;
}

void TkbmMemTable::UpdateIndexes() {
  if (!Active()) return;
  const std::string duplicado = ConstruirTodos(true);
  if (ordenActual_) {
    ReconstruirVista();
    Notificar(TEventoDataSet::Reiniciado, -1);
  }
  if (!duplicado.empty()) throw Exception("Clave duplicada en el índice " + duplicado);
}

void TkbmMemTable::ConstruirIndicesPendientes() {
  if (!Active()) return;
  const bool ordenPendiente = ordenActual_ && !ordenActual_->vigente;
  const std::string duplicado = ConstruirTodos(true, true);
  if (ordenPendiente) {
    ReconstruirVista();
    Notificar(TEventoDataSet::Reiniciado, -1);
  }
  if (!duplicado.empty()) throw Exception("Clave duplicada en el índice " + duplicado);
}

// An index left behind while maintenance was off is rebuilt on its first use
// once maintenance is back on; meanwhile the caller scans.
bool TkbmMemTable::Disponible(Indice& ix) {
  if (ix.vigente) return true;
  if (!mantenerIndices_ || !Active()) return false;
  Construir(ix);
  if (&ix == ordenActual_) AplicarOrden();
  return true;
}

void TkbmMemTable::OrdenNatural() {
  auto& orden = Orden();
  orden.clear();
  for (const auto& f : Almacen()->filas) orden.push_back(f.get());
}

void TkbmMemTable::AplicarOrden() {
  Orden() = ordenActual_->filas;
  ReconstruirVista();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

namespace {
// Posts of in-memory tables whose indexes are being brought up to date on
// this thread: more than one while an observer posts from a notice of
// another post.
thread_local int gPostsEnCurso = 0;
struct PostEnCurso {
  PostEnCurso() { ++gPostsEnCurso; }
  ~PostEnCurso() { --gPostsEnCurso; }
  PostEnCurso(const PostEnCurso&) = delete;
  PostEnCurso& operator=(const PostEnCurso&) = delete;
};
}  // namespace

// Puts a posted row in its place in every maintained index (`anteriores`:
// the values an edited row had, null for a new row). Returns whether it
// moved in the current index (so the order of the rows changed).
bool TkbmMemTable::Mantener(Fila& fila, const std::vector<TValor>* anteriores) {
  bool movida = false;
  auto menor = [](const Indice& ix) {
    return [&ix](const Fila* a, const Fila* b) { return ix.Comparar(a->valores, b->valores) < 0; };
  };
  // An edit that leaves an index's key as it was leaves the row between the
  // same neighbours there, and the row need not be looked for among all the
  // rows. Not within a post made while another post's notices go out: a
  // table not told of the first one yet still holds the row where the values
  // before it put it, not where this post's previous values would.
  const bool atajo = anteriores != nullptr && gPostsEnCurso == 1 && anteriores->size() == fila.valores.size();
  auto uno = [&](Indice& ix) {
    if (!mantenerIndices_) return ix.Invalidar();
    if (!ix.vigente) return;
    if (atajo && !ix.campos.empty() && ix.Comparar(*anteriores, fila.valores) == 0) return;
    auto& v = ix.filas;
    const auto m = menor(ix);
    if (anteriores) {
      auto it = std::find(v.begin(), v.end(), &fila);
      if (it != v.end()) {
        // Still between its neighbours: the key did not move it.
        if ((it == v.begin() || !m(&fila, *(it - 1))) && (it + 1 == v.end() || !m(*(it + 1), &fila))) return;
        v.erase(it);
      }
    }
    v.insert(std::upper_bound(v.begin(), v.end(), &fila, m), &fila);
    if (&ix == ordenActual_) movida = true;
  };
  for (auto& ix : indices_) uno(*ix);
  if (indiceSort_) uno(*indiceSort_);
  return movida;
}

void TkbmMemTable::Quitar(const Fila& fila) {
  auto uno = [&](Indice& ix) {
    if (!mantenerIndices_) return ix.Invalidar();
    if (!ix.vigente) return;
    auto it = std::find(ix.filas.begin(), ix.filas.end(), &fila);
    if (it != ix.filas.end()) ix.filas.erase(it);
  };
  for (auto& ix : indices_) uno(*ix);
  if (indiceSort_) uno(*indiceSort_);
}

// While maintenance is off no key is checked: the rebuild reports duplicates.
void TkbmMemTable::VerificarUnicos(const std::vector<TValor>& valores, const Fila* fila) {
  if (!mantenerIndices_) return;
  for (auto& p : indices_) {
    Indice& ix = *p;
    if (!ix.Unico() || ix.ClaveConNulo(valores) || !Disponible(ix)) continue;
    auto it = std::lower_bound(ix.filas.begin(), ix.filas.end(), valores,
                               [&](const Fila* a, const std::vector<TValor>& v) { return ix.Comparar(a->valores, v) < 0; });
    for (; it != ix.filas.end() && ix.Comparar((*it)->valores, valores) == 0; ++it)
      if (*it != fila) throw Exception("Clave duplicada en el índice " + ix.def.Name);
  }
}

// ---- Hooks: this table changed its rows -----------------------------------

void TkbmMemTable::AntesDePost(const std::vector<TValor>& valores, const Fila* fila) {
  for (TkbmMemTable* m : Grupo()) m->VerificarUnicos(valores, fila);
}

void TkbmMemTable::DespuesDePost(Fila& fila, const std::vector<TValor>* anteriores) {
  const PostEnCurso enCurso;
  const bool nueva = anteriores == nullptr;
  const bool movida = Mantener(fila, anteriores);
  if (ordenActual_ && ordenActual_->vigente && (nueva || movida)) {
    Orden() = ordenActual_->filas;
    // A new row is placed by the data set itself; an edited one that moved
    // is shown in its new place.
    if (!nueva) {
      ReconstruirVista();
      Notificar(TEventoDataSet::Reiniciado, -1);
    }
  }
  for (TkbmMemTable* m : Grupo())
    if (m != this) m->FilaPostadaPorOtra(fila, anteriores);
}

void TkbmMemTable::AntesDeBorrar(Fila& fila) {
  Quitar(fila);
  for (TkbmMemTable* m : Grupo())
    if (m != this) m->FilaBorradaPorOtra(fila);
}

void TkbmMemTable::DespuesDeVaciar() {
  for (auto& ix : indices_) {
    ix->filas.clear();
    ix->vigente = true;
  }
  if (indiceSort_) {
    indiceSort_->filas.clear();
    indiceSort_->vigente = true;
  }
  for (TkbmMemTable* m : Grupo())
    if (m != this) m->VaciadaPorOtra();
}

void TkbmMemTable::AlReordenar() {
  if (!ordenActual_) return;
  if (!ordenActual_->vigente && mantenerIndices_) Construir(*ordenActual_);
  if (ordenActual_->vigente) Orden() = ordenActual_->filas;
}

// ---- Hooks: another table sharing the rows changed them --------------------

int TkbmMemTable::PosicionEnVista(const Fila* f) const {
  const auto& v = Vista();
  auto it = std::find(v.begin(), v.end(), f);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TkbmMemTable::FilaPostadaPorOtra(Fila& fila, const std::vector<TValor>* anteriores) {
  const bool nueva = anteriores == nullptr;
  if (nueva) Orden().push_back(&fila);
  const bool movida = Mantener(fila, anteriores);
  const bool ordenada = ordenActual_ && ordenActual_->vigente;
  if (ordenada && (nueva || movida)) Orden() = ordenActual_->filas;
  if (nueva) {
    ReconstruirVista();
    const int p = PosicionEnVista(&fila);
    if (p >= 0) Notificar(TEventoDataSet::FilaInsertada, p);
  } else if (ordenada && movida) {
    ReconstruirVista();
    Notificar(TEventoDataSet::Reiniciado, -1);
  } else {
    const int p = PosicionEnVista(&fila);
    if (p >= 0) Notificar(TEventoDataSet::FilaCambiada, p);
  }
}

void TkbmMemTable::FilaBorradaPorOtra(Fila& fila) {
  // An edit of the row going away must not be posted onto another row.
  if (State() == TDataSetState::dsEdit && FilaActual() == &fila) Cancel();
  Quitar(fila);
  const int p = PosicionEnVista(&fila);
  const bool eraActual = FilaActual() == &fila;
  auto& orden = Orden();
  auto it = std::find(orden.begin(), orden.end(), &fila);
  if (it != orden.end()) orden.erase(it);
  ReconstruirVista();
  if (p >= 0) Notificar(TEventoDataSet::FilaBorrada, p);
  // The current row went away: stay at the same place, as Delete does.
  if (eraActual && State() == TDataSetState::dsBrowse && !IsEmpty()) SetRecNo(std::min(p, RecordCount() - 1) + 1);
}

void TkbmMemTable::VaciadaPorOtra() {
  if (State() == TDataSetState::dsEdit) Cancel();
  Orden().clear();
  for (auto& ix : indices_) {
    ix->filas.clear();
    ix->vigente = true;
  }
  if (indiceSort_) {
    indiceSort_->filas.clear();
    indiceSort_->vigente = true;
  }
  ReconstruirVista();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

// After another table loaded rows in bulk into the shared store.
void TkbmMemTable::Resincronizar() {
  OrdenNatural();
  ConstruirTodos(false);
  ReconstruirVista();
  Notificar(TEventoDataSet::Reiniciado, -1);
}

// ---- Order and lookups ------------------------------------------------------

void TkbmMemTable::SetIndexName(const std::string& nombre) {
  if (EsBlanco(nombre)) {
    indiceSort_.reset();
    ordenActual_ = nullptr;
    nombreIndice_.clear();
    if (Active()) {
      OrdenNatural();
      ReconstruirVista();
      Notificar(TEventoDataSet::Reiniciado, -1);
    }
    return;
  }
  Indice* ix = BuscarIndice(nombre);
  if (!ix) throw Exception("Índice no encontrado: " + nombre);
  ordenActual_ = ix;
  nombreIndice_ = ix->def.Name;
  indiceSort_.reset();
  if (Active() && Disponible(*ix)) AplicarOrden();
}

void TkbmMemTable::SortOn(const std::string& campos, TIndexOptions opciones) {
  if (!Active()) throw Exception("El conjunto de datos no está abierto");
  auto ix = std::make_unique<Indice>();
  ix->def = TkbmIndexDef{"", campos, opciones & (ixDescending | ixCaseInsensitive)};
  ResolverCampos(*ix);
  indiceSort_ = std::move(ix);
  ordenActual_ = indiceSort_.get();
  nombreIndice_.clear();
  Construir(*ordenActual_);
  AplicarOrden();
}

void TkbmMemTable::OrdenarFilas(const std::string& campos) {
  if (!Active()) throw Exception("El conjunto de datos no está abierto");
  Indice ix;
  ix.def = TkbmIndexDef{"", campos, 0};
  ResolverCampos(ix);
  Construir(ix);
  // The store takes the rows in the index's order: each row's owner is
  // handed from the old position to the new one.
  auto& filas = Almacen()->filas;
  for (auto& f : filas) f.release();
  for (size_t i = 0; i < filas.size(); ++i) filas[i].reset(ix.filas[i]);
  // Ties of every built index follow the new order (as a build now would
  // leave them); the rest of each index holds as it is. The rows' new
  // places, by row, are gathered at the first tie.
  std::vector<std::pair<const Fila*, uint32_t>> lugares;
  const auto lugar = [&](const Fila* f) {
    if (lugares.empty()) {
      lugares.reserve(filas.size());
      for (size_t i = 0; i < filas.size(); ++i) lugares.emplace_back(filas[i].get(), static_cast<uint32_t>(i));
      std::sort(lugares.begin(), lugares.end());
    }
    return std::lower_bound(lugares.begin(), lugares.end(), std::make_pair(f, uint32_t{0}))->second;
  };
  const auto empatesEnOrdenNuevo = [&](Indice& i) {
    if (!i.vigente) return;
    auto& v = i.filas;
    for (size_t a = 0; a < v.size();) {
      size_t b = a + 1;
      while (b < v.size() && i.Comparar(v[a]->valores, v[b]->valores) == 0) ++b;
      if (b - a > 1) {
        std::vector<std::pair<uint32_t, Fila*>> empate;
        empate.reserve(b - a);
        for (size_t k = a; k < b; ++k) empate.emplace_back(lugar(v[k]), v[k]);
        std::sort(empate.begin(), empate.end());
        for (size_t k = a; k < b; ++k) v[k] = empate[k - a].second;
      }
      a = b;
    }
  };
  for (TkbmMemTable* m : Grupo()) {
    m->OrdenNatural();
    for (auto& i : m->indices_) empatesEnOrdenNuevo(*i);
    if (m->indiceSort_) empatesEnOrdenNuevo(*m->indiceSort_);
    if (m->ordenActual_ && m->Disponible(*m->ordenActual_)) m->Orden() = m->ordenActual_->filas;
    m->ReconstruirVista();
    m->Notificar(TEventoDataSet::Reiniciado, -1);
  }
  First();
}

// Moves to the first visible row of the key. The view is in the index's
// order when the index orders the table, so a binary search finds it there;
// otherwise the index gives the rows and the view their position.
bool TkbmMemTable::BuscarEnIndice(Indice& ix, const std::vector<TValor>& clave) {
  const auto& vista = Vista();
  auto enClave = [&](const Fila* f) { return ix.CompararClave(f->valores, clave) == 0; };
  auto menor = [&](const Fila* f, const std::vector<TValor>& c) { return ix.CompararClave(f->valores, c) < 0; };
  int p = -1;
  if (!Disponible(ix)) {
    auto it = std::find_if(vista.begin(), vista.end(), enClave);
    if (it != vista.end()) p = static_cast<int>(it - vista.begin());
  } else if (&ix == ordenActual_) {
    auto it = std::lower_bound(vista.begin(), vista.end(), clave, menor);
    if (it != vista.end() && enClave(*it)) p = static_cast<int>(it - vista.begin());
  } else {
    auto lo = std::lower_bound(ix.filas.begin(), ix.filas.end(), clave, menor);
    if (lo == ix.filas.end() || !enClave(*lo)) return false;
    if (lo + 1 == ix.filas.end() || !enClave(*(lo + 1))) {
      p = LugarDeFila(*lo);
    } else {
      auto it = std::find_if(vista.begin(), vista.end(), enClave);
      if (it != vista.end()) p = static_cast<int>(it - vista.begin());
    }
  }
  if (p < 0) return false;
  SetRecNo(p + 1);
  return true;
}

bool TkbmMemTable::FindKey(const std::vector<TValor>& valores) {
  if (!Active()) throw Exception("El conjunto de datos no está abierto");
  if (!ordenActual_) throw Exception("No hay un índice activo para buscar");
  Indice& ix = *ordenActual_;
  if (valores.empty() || valores.size() > ix.campos.size())
    throw Exception("FindKey: cantidad de valores distinta de la de campos del índice");
  if (State() != TDataSetState::dsBrowse) Post();
  std::vector<TValor> clave;
  for (size_t k = 0; k < valores.size(); ++k) {
    auto v = ValorParaCampo(valores[k], Fields(ix.campos[k]).DataType());
    if (!v) return false;
    clave.push_back(std::move(*v));
  }
  return BuscarEnIndice(ix, clave);
}

TkbmMemTable::Indice* TkbmMemTable::IndiceDeBusqueda(const std::string& campos, const std::vector<TValor>& valores,
                                                     bool sinMayusculas) {
  // The index answers only what a scan would answer: the same fields, the
  // same case rule for texts, and values of the fields' own kinds.
  std::vector<int> posiciones;
  for (const std::string& nombre : PartirCampos(campos)) posiciones.push_back(IndiceCampo(nombre));
  bool usable = !posiciones.empty() && posiciones.size() == valores.size();
  bool hayTexto = false;
  for (size_t k = 0; usable && k < posiciones.size(); ++k) {
    if (posiciones[k] < 0) {
      usable = false;
      break;
    }
    const bool texto = EsTipoTexto(Fields(posiciones[k]).DataType());
    hayTexto = hayTexto || texto;
    const TValor::Tipo t = valores[k].tipo();
    usable = texto ? t == TValor::Tipo::Texto : (t == TValor::Tipo::Entero || t == TValor::Tipo::Real);
  }
  if (!usable) return nullptr;
  auto sirve = [&](Indice& ix) { return ix.campos == posiciones && (!hayTexto || ix.SinMayusculas() == sinMayusculas); };
  if (ordenActual_ && sirve(*ordenActual_)) return ordenActual_;
  for (auto& ix : indices_)
    if (sirve(*ix)) return ix.get();
  return nullptr;
}

bool TkbmMemTable::Locate(const std::string& campos, const std::vector<TValor>& valores, bool sinMayusculas,
                          bool parcial) {
  if (parcial || !Active()) return TDataSet::Locate(campos, valores, sinMayusculas, parcial);
  Indice* elegido = IndiceDeBusqueda(campos, valores, sinMayusculas);
  if (!elegido) return TDataSet::Locate(campos, valores, sinMayusculas, parcial);
  if (State() != TDataSetState::dsBrowse) Post();
  if (!Disponible(*elegido)) return TDataSet::Locate(campos, valores, sinMayusculas, parcial);
  return BuscarEnIndice(*elegido, valores);
}

bool TkbmMemTable::LeerFilaBuscada(const std::string& campos, const std::vector<TValor>& valores,
                                   const std::function<void()>& leer) {
  // With every row visible and a browsing table, the row a built index
  // finds is the row Locate would move to, when the index holds that key
  // once (or orders the table, where Locate takes the first): read in
  // place. (An index still to be built is left to Locate, whose building
  // it may rebuild the view with.) The cursor's flags end as the way back
  // to the bookmark leaves them.
  if (Active() && State() == TDataSetState::dsBrowse && Vista().size() == std::as_const(*this).Orden().size()) {
    Indice* ix = IndiceDeBusqueda(campos, valores, false);
    if (ix && ix->vigente) {
      auto menor = [&](const Fila* f, const std::vector<TValor>& c) { return ix->CompararClave(f->valores, c) < 0; };
      const std::vector<Fila*>& filas = ix == ordenActual_ ? Vista() : ix->filas;
      auto lo = std::lower_bound(filas.begin(), filas.end(), valores, menor);
      const bool hallada = lo != filas.end() && ix->CompararClave((*lo)->valores, valores) == 0;
      const bool otra = hallada && ix != ordenActual_ && lo + 1 != filas.end() &&
                        ix->CompararClave((*(lo + 1))->valores, valores) == 0;
      if (!hallada) {
        ComoVueltaAlMarcador();
        return false;
      }
      if (!otra) {
        LeerFila(**lo, leer);
        ComoVueltaAlMarcador();
        return true;
      }
    }
  }
  const Bookmark marca = GetBookmark();
  const bool hallada = Locate(campos, valores);
  if (hallada) leer();
  if (BookmarkValid(marca)) GotoBookmark(marca);
  return hallada;
}

// ---- Loading ------------------------------------------------------------------

// The values of a load from a source data set, as this table takes them:
// as they are when they keep their value in their field, else converted by
// the fields of a scratch data set of this layout, so they follow exactly the
// rules of assigning a field. A value that does not fit stays null; one line
// at the end tells how many did and the column of the first (not the value:
// a log line never carries row values).
class TkbmMemTable::CargaDeValores {
 public:
  CargaDeValores(TkbmMemTable& t, bool tomarComoViene) : comoViene_(tomarComoViene) {
    for (int j = 0; j < t.FieldCount(); ++j) {
      tipos_.push_back(t.Fields(j).DataType());
      nombres_.push_back(t.Fields(j).FieldName());
    }
    if (comoViene_) return;
    for (int j = 0; j < t.FieldCount(); ++j)
      conversor_.FieldDefs().push_back(
          TFieldDef{t.Fields(j).FieldName(), t.Fields(j).DataType(), t.Fields(j).Size(), false});
    conversor_.Open();
    conversor_.Append();
  }
  ~CargaDeValores() {
    if (nulos_ > 0)
      LogErrorPlataforma("LoadFromDataSet: " + std::to_string(nulos_) +
                         " valores no caben en su campo y quedan nulos (el primero en " + campoFallido_ + ")");
  }
  CargaDeValores(const CargaDeValores&) = delete;
  CargaDeValores& operator=(const CargaDeValores&) = delete;

  // Whether `v` loads into field j as it is.
  bool Queda(int j, const TValor& v) const { return comoViene_ || QuedaIgual(v, tipos_[static_cast<size_t>(j)]); }

  // The value `v` of field j as loaded.
  TValor Valor(int j, TValor v) {
    const auto k = static_cast<size_t>(j);
    if (Queda(j, v)) return v;
    TField& f = conversor_.Fields(j);
    try {
      f.SetValue(v);
      return f.Value();
    } catch (const Exception&) {
      if (nulos_++ == 0) campoFallido_ = nombres_[k];
      return TValor();
    }
  }

 private:
  bool comoViene_;
  std::vector<TFieldType> tipos_;
  std::vector<std::string> nombres_;
  TDataSet conversor_;
  int nulos_ = 0;
  std::string campoFallido_;
};

void TkbmMemTable::LoadFromDataSet(const TDataSet& origen, bool copiarEstructura) {
  if (&origen == this) throw Exception("Una tabla no puede cargarse desde sí misma");
  if (copiarEstructura) {
    if (atachadoA_) throw Exception("Una tabla adjunta toma la estructura de la tabla a la que está adjunta");
    std::vector<TFieldDef> defs;
    if (origen.Active()) {
      for (int i = 0; i < origen.FieldCount(); ++i) defs.push_back(origen.Fields(i).Def());
    } else {
      defs = origen.FieldDefs();
    }
    Close();
    FieldDefs() = std::move(defs);
    Open();
  } else {
    if (!Active()) Open();
    EmptyDataSet();
  }
  if (origen.Active() && !origen.IsEmpty()) {
    std::vector<std::pair<int, int>> pares;  // (this table's field, source field)
    for (int j = 0; j < FieldCount(); ++j) {
      const int s = origen.IndiceCampo(Fields(j).FieldName());
      if (s >= 0) pares.emplace_back(j, s);
    }
    CargaDeValores carga(*this, copiarEstructura);
    const int n = origen.RecordCount();
    for (int r = 0; r < n; ++r) {
      std::vector<TValor> valores(static_cast<size_t>(FieldCount()));
      for (const auto& [j, s] : pares) valores[static_cast<size_t>(j)] = carga.Valor(j, origen.ValorEn(r, s));
      AgregarFilaCargada(std::move(valores));
    }
  }
  TerminarCargaMasiva();
}

void TkbmMemTable::TomarFilasDe(TDataSet& origen) {
  if (&origen == this) throw Exception("Una tabla no puede cargarse desde sí misma");
  bool mismosCampos = origen.Active() && origen.FieldCount() == FieldCount();
  for (int j = 0; mismosCampos && j < FieldCount(); ++j)
    mismosCampos = Fields(j).FieldName() == origen.Fields(j).FieldName();
  if (!mismosCampos) {
    LoadFromDataSet(origen, false);
    return;
  }
  if (!Active()) Open();
  EmptyDataSet();
  {
    CargaDeValores carga(*this, false);
    TDataSet::FilasSueltas sueltas = origen.SoltarFilas();
    // The rows' long texts stay where the source kept them, now ours.
    TextosDeCarga().Agregar(std::move(sueltas.textos));
    for (std::vector<TValor>& valores : sueltas.filas) {
      for (int j = 0; j < FieldCount(); ++j) {
        TValor& v = valores[static_cast<size_t>(j)];
        if (!carga.Queda(j, v)) v = carga.Valor(j, std::move(v));
      }
      AgregarFilaCargada(std::move(valores));
    }
  }
  TerminarCargaMasiva();
}

// After rows were added in bulk: indexes and order once, the view on the
// first row, the tables sharing the rows brought up to date.
void TkbmMemTable::TerminarCargaMasiva() {
  const std::string duplicado = ConstruirTodos(false);
  TerminarCarga();
  for (TkbmMemTable* m : Grupo())
    if (m != this) m->Resincronizar();
  if (!duplicado.empty()) throw Exception("Clave duplicada en el índice " + duplicado);
}
