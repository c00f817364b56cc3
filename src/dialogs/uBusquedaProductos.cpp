#include "dialogs/uBusquedaProductos.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uValidaciones.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

std::string CampoPrecioLista(int32_t lista) {
  return lista <= 1 ? std::string("rPrecioU") : "rPrecioU" + std::to_string(lista);
}

std::string CodigoDeTextoBuscado(const std::string& texto) {
  const size_t p = texto.find('*');
  if (p == std::string::npos) return texto;
  std::string antes = texto.substr(0, p);
  const std::string simbolo = LocalPOS.sSimboloMoneda.empty() ? std::string("$") : LocalPOS.sSimboloMoneda;
  for (size_t i = antes.find(simbolo); i != std::string::npos; i = antes.find(simbolo, i)) antes.erase(i, simbolo.size());
  const double cantidad = StrToFloatSeguro(NormalizarSeparadorDecimal(antes), 0);
  if (cantidad == 0 && antes != "-") return texto;
  std::string despues = texto.substr(p + 1, 99);
  despues.erase(0, despues.find_first_not_of(" \t"));
  if (despues.find_first_not_of(" \t") == std::string::npos) despues.clear();
  return despues;
}

// ---------------------------------------------------------------------------
// The filter expression, parsed once into a tree and evaluated per row.

namespace {

inline char Mayuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IgualesSinMayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Mayuscula(a[i]) != b[i]) return false;
  return true;
}

// `patron` upper-cased: "*" any run, "?" one character. Greedy with one
// back-track point, linear for the usual "*palabra*".
bool Coincide(std::string_view texto, std::string_view patron) {
  size_t t = 0, p = 0, estrella = std::string_view::npos, marca = 0;
  while (t < texto.size()) {
    if (p < patron.size() && (patron[p] == '?' || patron[p] == Mayuscula(texto[t]))) {
      ++t;
      ++p;
    } else if (p < patron.size() && patron[p] == '*') {
      estrella = p++;
      marca = t;
    } else if (estrella != std::string_view::npos) {
      p = estrella + 1;
      t = ++marca;
    } else {
      return false;
    }
  }
  while (p < patron.size() && patron[p] == '*') ++p;
  return p == patron.size();
}

// A case-insensitive search of the upper-cased `aguja` in `texto`.
bool Contiene(std::string_view texto, std::string_view aguja) {
  if (aguja.empty()) return true;
  if (texto.size() < aguja.size()) return false;
  const char primera = aguja[0];
  const char minuscula = (primera >= 'A' && primera <= 'Z') ? static_cast<char>(primera - 'A' + 'a') : primera;
  for (size_t i = 0; i + aguja.size() <= texto.size(); ++i) {
    if (texto[i] != primera && texto[i] != minuscula) continue;
    size_t k = 1;
    while (k < aguja.size() && Mayuscula(texto[i + k]) == aguja[k]) ++k;
    if (k == aguja.size()) return true;
  }
  return false;
}

struct Nodo {
  enum Tipo { Y, O, Igual, Distinto, Como, EsNulo, NoEsNulo, Todo } tipo = Todo;
  // The shape of a LIKE pattern, so the usual ones skip the general match:
  // no wildcard (an equality), "*x*" (x inside), or anything else.
  enum Forma { General, Exacta, Dentro } forma = General;
  std::string nucleo;  // x of "*x*"
  std::vector<std::unique_ptr<Nodo>> hijos;
  std::string campo;
  std::string literal;  // upper-cased
  bool numerico = false;
  double numero = 0;
  size_t ranura = 0;  // index of the field in the resolved list
};

class Analizador {
 public:
  explicit Analizador(const std::string& s) : s_(s) {}

  std::unique_ptr<Nodo> Todo(std::vector<std::string>& campos) {
    campos_ = &campos;
    Blancos();
    if (i_ >= s_.size()) return std::make_unique<Nodo>();
    auto n = O();
    Blancos();
    if (i_ < s_.size()) Fallar();
    return n;
  }

 private:
  [[noreturn]] void Fallar() const {
    throw Exception("Filtro de productos inválido en la posición " + std::to_string(i_ + 1) + ": " + s_);
  }
  void Blancos() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // A keyword (case-insensitive) followed by a non-identifier character.
  bool Palabra(const char* p) {
    Blancos();
    const size_t n = std::char_traits<char>::length(p);
    if (s_.size() - i_ < n) return false;
    for (size_t k = 0; k < n; ++k)
      if (Mayuscula(s_[i_ + k]) != p[k]) return false;
    if (i_ + n < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_ + n])) || s_[i_ + n] == '_'))
      return false;
    i_ += n;
    return true;
  }
  bool Simbolo(const char* p) {
    Blancos();
    const size_t n = std::char_traits<char>::length(p);
    if (s_.compare(i_, n, p) != 0) return false;
    i_ += n;
    return true;
  }
  std::unique_ptr<Nodo> Union(Nodo::Tipo tipo, std::unique_ptr<Nodo> a, std::unique_ptr<Nodo> b) {
    auto n = std::make_unique<Nodo>();
    n->tipo = tipo;
    n->hijos.push_back(std::move(a));
    n->hijos.push_back(std::move(b));
    return n;
  }
  std::unique_ptr<Nodo> O() {
    auto n = Y();
    while (Palabra("OR")) n = Union(Nodo::O, std::move(n), Y());
    return n;
  }
  std::unique_ptr<Nodo> Y() {
    auto n = Factor();
    while (Palabra("AND")) n = Union(Nodo::Y, std::move(n), Factor());
    return n;
  }
  std::unique_ptr<Nodo> Factor() {
    if (Simbolo("(")) {
      auto n = O();
      if (!Simbolo(")")) Fallar();
      return n;
    }
    auto n = std::make_unique<Nodo>();
    Blancos();
    const size_t inicio = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    if (i_ == inicio) Fallar();
    n->campo = s_.substr(inicio, i_ - inicio);
    if (Palabra("IS")) {
      n->tipo = Palabra("NOT") ? Nodo::NoEsNulo : Nodo::EsNulo;
      if (!Palabra("NULL")) Fallar();
    } else {
      if (Simbolo("<>"))
        n->tipo = Nodo::Distinto;
      else if (Simbolo("="))
        n->tipo = Nodo::Igual;
      else if (Palabra("LIKE"))
        n->tipo = Nodo::Como;
      else
        Fallar();
      Valor(*n);
    }
    n->ranura = campos_->size();
    campos_->push_back(n->campo);
    return n;
  }
  void Valor(Nodo& n) {
    Blancos();
    if (i_ < s_.size() && s_[i_] == '\'') {
      std::string v;
      for (++i_;; ++i_) {
        if (i_ >= s_.size()) Fallar();
        if (s_[i_] == '\'') {
          if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
            v += '\'';
            ++i_;
            continue;
          }
          ++i_;
          break;
        }
        v += s_[i_];
      }
      n.literal = AMayusculas(v);
      if (n.tipo == Nodo::Como) {
        const std::string& l = n.literal;
        if (l.find_first_of("*?") == std::string::npos) {
          n.forma = Nodo::Exacta;
        } else if (l.size() >= 2 && l.front() == '*' && l.back() == '*' &&
                   l.substr(1, l.size() - 2).find_first_of("*?") == std::string::npos) {
          n.forma = Nodo::Dentro;
          n.nucleo = l.substr(1, l.size() - 2);
        }
      }
      return;
    }
    const size_t inicio = i_;
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' || s_[i_] == '-'))
      ++i_;
    if (i_ == inicio || n.tipo == Nodo::Como || !LeerRealPunto(s_.substr(inicio, i_ - inicio), n.numero)) Fallar();
    n.numerico = true;
  }

  const std::string& s_;
  size_t i_ = 0;
  std::vector<std::string>* campos_ = nullptr;
};

struct FiltroCompilado {
  std::unique_ptr<Nodo> raiz;
  std::vector<std::string> campos;
  // The field indexes resolved for the last data set seen (-1: missing).
  const TDataSet* resuelto = nullptr;
  std::vector<int> indices;

  bool Evaluar(const TDataSet& d, const Nodo& n) const {
    switch (n.tipo) {
      case Nodo::Todo: return true;
      case Nodo::Y: return Evaluar(d, *n.hijos[0]) && Evaluar(d, *n.hijos[1]);
      case Nodo::O: return Evaluar(d, *n.hijos[0]) || Evaluar(d, *n.hijos[1]);
      default: break;
    }
    const int indice = indices[n.ranura];
    const TValor* v = indice < 0 ? nullptr : &d.Fields(indice).Value();
    const bool nulo = v == nullptr || v->EsNulo() || (v->tipo() == TValor::Tipo::Texto && v->texto().empty());
    if (n.tipo == Nodo::EsNulo) return nulo;
    if (n.tipo == Nodo::NoEsNulo) return !nulo;
    if (n.numerico) {
      const double x = nulo ? 0 : d.Fields(indice).AsFloat();
      return n.tipo == Nodo::Igual ? x == n.numero : x != n.numero;
    }
    std::string propio;
    std::string_view texto;
    if (!nulo) {
      if (v->tipo() == TValor::Tipo::Texto) {
        texto = v->texto();
      } else {
        propio = d.Fields(indice).AsString();
        texto = propio;
      }
    }
    switch (n.tipo) {
      case Nodo::Igual: return IgualesSinMayusculas(texto, n.literal);
      case Nodo::Distinto: return !IgualesSinMayusculas(texto, n.literal);
      default:
        return n.forma == Nodo::Exacta   ? IgualesSinMayusculas(texto, n.literal)
               : n.forma == Nodo::Dentro ? Contiene(texto, n.nucleo)
                                         : Coincide(texto, n.literal);
    }
  }
};

}  // namespace

TDataSet::Filtro CompilarFiltroProductos(const std::string& expresion) {
  auto f = std::make_shared<FiltroCompilado>();
  f->raiz = Analizador(expresion).Todo(f->campos);
  return [f](const TDataSet& d) {
    if (f->resuelto != &d || f->indices.size() != f->campos.size()) {
      f->indices.clear();
      for (const std::string& c : f->campos) f->indices.push_back(d.IndiceCampo(c));
      f->resuelto = &d;
    }
    return f->Evaluar(d, *f->raiz);
  };
}

// ---------------------------------------------------------------------------

namespace {

// An exact, case-sensitive locate; a failing one counts as not found. The
// visible rows are read in place (no row is made current until the match),
// which a search per keystroke on a large table needs.
bool Localizar(TkbmMemTable& p, const char* campo, const std::string& valor) {
  try {
    const int c = p.IndiceCampo(campo);
    if (c < 0 || !p.Active()) return false;
    const TFieldType tipo = p.Fields(c).DataType();
    if (tipo != TFieldType::ftString && tipo != TFieldType::ftMemo) return p.Locate(campo, {TValor::Texto(valor)});
    for (int fila = 0; fila < p.RecordCount(); ++fila) {
      const TValor& v = p.ValorEn(fila, c);
      if (v.tipo() == TValor::Tipo::Texto && v.texto() == valor) {
        p.SetRecNo(fila + 1);
        return true;
      }
    }
    return false;
  } catch (const std::exception& e) {
    LogErrorRutina(std::string("BuscarProductoPorTexto/Locate ") + campo, e.what());
    return false;
  }
}

void QuitarFiltro(TkbmMemTable& p) {
  p.SetFiltered(false);
  p.SetFilter(nullptr);
}

}  // namespace

void BuscarProductoPorTexto(TkbmMemTable& productos, const std::string& texto, TVarianteBusqueda variante,
                            int32_t listaDePrecios) {
  // 1. and 10.: the display is frozen for the whole search, on every way out.
  ControlesDeshabilitados congelado(productos);
  // 3.
  if (!EsperarDataSetLibre(productos)) return;
  std::string t = texto;
  if (variante == TVarianteBusqueda::Listas) {
    if (t.find('#') != std::string::npos) {
      productos.SortOn("sCodProducto");
      std::replace(t.begin(), t.end(), '#', '*');
    } else {
      productos.SortOn("sNombre");
    }
  }
  // 4. and 5.
  const std::string buscado = CodigoDeTextoBuscado(t);
  if (buscado.empty()) {
    QuitarFiltro(productos);
    return;
  }
  // 6.
  std::string codigo;
  Currency cantidad, importe;
  DecodificarCodigoBalanza(buscado, codigo, cantidad, importe);
  codigo.erase(std::remove(codigo.begin(), codigo.end(), '\''), codigo.end());
  QuitarFiltro(productos);
  // 7.
  bool encontrado = false;
  if (EsCodigoEANValido(codigo))
    encontrado = Localizar(productos, "sEan", codigo) || Localizar(productos, "sEan2", codigo);
  if (!encontrado) encontrado = Localizar(productos, "sCodigo", codigo);
  if (encontrado) return;
  // 8. Products of type "I" are never offered. A code that builds no filter
  // (blanks, or only quotes) gets the condition alone rather than a dangling
  // "AND".
  std::string filtro;
  ArmarFiltroProductos(filtro, codigo, listaDePrecios);
  filtro += filtro.empty() ? " sTipoProducto <> 'I'" : " AND sTipoProducto <> 'I'";
  productos.SetFilter(CompilarFiltroProductos(filtro));
  productos.SetFiltered(true);
  productos.First();
  // 9.
  if (!productos.IsEmpty()) Localizar(productos, "sCodProducto", codigo);
}

std::string RespuestaConsultaDePrecios(const TDataSet& productos, const std::string& texto, int32_t listaActual,
                                       int32_t cantidadListas) {
  if (productos.IsEmpty() || EsBlanco(texto)) return kMensajeProductoNoEncontrado;
  const auto precio = [&](int32_t lista) {
    const TField* f = productos.FindField(CampoPrecioLista(lista));
    const Currency c = f == nullptr || f->IsNull() ? Currency() : Currency::FromDouble(f->AsFloat());
    return AgregarSimboloMoneda(FormatearMoneda(c));
  };
  const TField* nombre = productos.FindField("sNombre");
  std::string r = (nombre != nullptr ? nombre->AsString() : std::string()) + " " + precio(listaActual);
  for (int32_t i = 1; i <= std::max<int32_t>(cantidadListas, 1); ++i)
    r += "\nLista " + std::to_string(i) + " " + precio(i);
  return r;
}
