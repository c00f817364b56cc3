#include "data/uFilaJsonPlana.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Deeper nesting is left to the JSON reader (no limit there; a bound here
// keeps the recursion of the examination small).
constexpr int kProfundidadMaxima = 256;

bool EsBlancoJson(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Eight bytes at a time, in text order (the words are read little-endian):
// a mask whose lowest set bit is the high bit of the first byte that is a
// quote, a backslash, a control character or a non-ASCII byte (the bytes a
// text scan stops at), 0 when there is none. A borrow may set bits above the
// first such byte, never below it.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kUnos = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
inline uint64_t Ceros(uint64_t x) { return (x - kUnos) & ~x & kAltos; }
inline uint64_t Especiales(uint64_t v) {
  const uint64_t control = (v - kUnos * 0x20) & ~v & kAltos;
  return Ceros(v ^ (kUnos * '"')) | Ceros(v ^ (kUnos * '\\')) | control | (v & kAltos);
}
// The same for a quote or a backslash.
inline uint64_t ComillasOBarras(uint64_t v) { return Ceros(v ^ (kUnos * '"')) | Ceros(v ^ (kUnos * '\\')); }
// The place of the byte a mask's lowest bit marks.
inline size_t PrimerMarcado(uint64_t mascara) { return static_cast<size_t>(std::countr_zero(mascara)) / 8; }
inline uint64_t Ocho(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number of a JSON number token as the reader holds it: a whole number
// through int64 (negative) or uint64, anything else (or a whole number too
// large for them) as the correctly rounded double.
double NumeroDelLector(const char* a, const char* b) {
  // The usual number, at most 15 digits with no exponent, is its digits as
  // a whole number (exact in a double) over a power of ten up to 10^22
  // (exact too): one correctly rounded division, the double from_chars
  // would give. A whole number goes through int64 as below, so "-0" is 0.
  {
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = a;
    const bool negativo = p < b && *p == '-';
    if (negativo) ++p;
    int64_t digitos = 0;
    int cifras = 0, decimales = -1;
    for (; p < b && cifras <= 15; ++p) {
      if (EsDigito(*p)) {
        digitos = digitos * 10 + (*p - '0');
        ++cifras;
        if (decimales >= 0) ++decimales;
      } else if (*p == '.' && decimales < 0) {
        decimales = 0;
      } else {
        break;
      }
    }
    if (p == b && cifras <= 15) {
      if (decimales < 0) return static_cast<double>(negativo ? -digitos : digitos);
      const double v = static_cast<double>(digitos) / kPotencias[decimales];
      return negativo ? -v : v;
    }
  }
  bool real = false;
  for (const char* p = a; p < b; ++p)
    if (*p == '.' || *p == 'e' || *p == 'E') real = true;
  if (!real) {
    if (*a == '-') {
      int64_t v = 0;
      const auto r = std::from_chars(a, b, v);
      if (r.ec == std::errc() && r.ptr == b) return static_cast<double>(v);
    } else {
      uint64_t v = 0;
      const auto r = std::from_chars(a, b, v);
      if (r.ec == std::errc() && r.ptr == b) return static_cast<double>(v);
    }
  }
  double d = 0;
  std::from_chars(a, b, d);
  return d;
}

// The strict examination: every rule of RFC 8259 as the reader applies it.
// Any doubt answers false.
class TExaminador {
 public:
  explicit TExaminador(std::string_view t) : p_(t.data()), fin_(t.data() + t.size()) {}

  void Blancos() {
    while (p_ < fin_ && EsBlancoJson(*p_)) ++p_;
  }
  bool AlFinal() const { return p_ == fin_; }
  bool Ante(char c) const { return p_ < fin_ && *p_ == c; }

  bool Valor(int profundidad) {
    if (p_ >= fin_) return false;
    switch (*p_) {
      case '{': return Objeto(profundidad + 1);
      case '[': return Lista(profundidad + 1, nullptr);
      case '"': return Texto();
      case 't': return Literal("true");
      case 'f': return Literal("false");
      case 'n': return Literal("null");
      default: return Numero();
    }
  }

  bool Lista(int profundidad, size_t* elementos) {
    if (profundidad > kProfundidadMaxima) return false;
    ++p_;
    Blancos();
    if (Ante(']')) {
      ++p_;
      return true;
    }
    for (;;) {
      if (!Valor(profundidad)) return false;
      if (elementos) ++*elementos;
      Blancos();
      if (Ante(',')) {
        ++p_;
        Blancos();
        continue;
      }
      if (Ante(']')) {
        ++p_;
        return true;
      }
      return false;
    }
  }

 private:
  bool Objeto(int profundidad) {
    if (profundidad > kProfundidadMaxima) return false;
    ++p_;
    Blancos();
    if (Ante('}')) {
      ++p_;
      return true;
    }
    // The rows of a page (the objects two levels down) nearly always name
    // their members in the same order: a plain name (printable ASCII, no
    // quote or backslash) met at this place in the last row is compared
    // first, as valid text already.
    const bool fila = profundidad == 2;
    for (size_t lugar = 0;; ++lugar) {
      if (!Ante('"')) return false;
      if (!fila || !NombreVisto(lugar)) {
        const char* inicio = p_;
        if (!Texto()) return false;
        if (fila) RecordarNombre(lugar, std::string_view(inicio + 1, static_cast<size_t>(p_ - inicio - 2)));
      }
      Blancos();
      if (!Ante(':')) return false;
      ++p_;
      Blancos();
      if (!Valor(profundidad)) return false;
      Blancos();
      if (Ante(',')) {
        ++p_;
        Blancos();
        continue;
      }
      if (Ante('}')) {
        ++p_;
        return true;
      }
      return false;
    }
  }

  bool NombreVisto(size_t lugar) {
    if (lugar >= vistos_.size() || !vistos_[lugar].Llano) return false;
    const std::string& n = vistos_[lugar].Texto;
    if (static_cast<size_t>(fin_ - p_) < n.size() + 2 || p_[n.size() + 1] != '"' ||
        std::memcmp(p_ + 1, n.data(), n.size()) != 0)
      return false;
    p_ += n.size() + 2;
    return true;
  }

  void RecordarNombre(size_t lugar, std::string_view nombre) {
    if (lugar >= vistos_.size()) vistos_.resize(lugar + 1);
    TVisto& v = vistos_[lugar];
    v.Llano = std::all_of(nombre.begin(), nombre.end(),
                          [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
    if (v.Llano) v.Texto.assign(nombre);
  }

  bool Literal(std::string_view l) {
    if (static_cast<size_t>(fin_ - p_) < l.size() || std::string_view(p_, l.size()) != l) return false;
    p_ += l.size();
    return true;
  }

  bool Digitos() {
    if (p_ >= fin_ || !EsDigito(*p_)) return false;
    while (p_ < fin_ && EsDigito(*p_)) ++p_;
    return true;
  }

  bool Numero() {
    const char* inicio = p_;
    if (Ante('-')) ++p_;
    if (Ante('0')) {
      ++p_;
    } else if (p_ < fin_ && *p_ >= '1' && *p_ <= '9') {
      Digitos();
    } else {
      return false;
    }
    if (Ante('.')) {
      ++p_;
      if (!Digitos()) return false;
    }
    bool exponente = false;
    if (Ante('e') || Ante('E')) {
      exponente = true;
      ++p_;
      if (Ante('+') || Ante('-')) ++p_;
      if (!Digitos()) return false;
    }
    // The reader refuses a number that overflows a double; one that is
    // not plainly in range is left to it. Without an exponent, fewer than
    // 300 characters are under 10^300.
    if (exponente || p_ - inicio >= 300) {
      double d = 0;
      const auto r = std::from_chars(inicio, p_, d);
      if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
    }
    return true;
  }

  bool Hex4(unsigned& u) {
    if (fin_ - p_ < 4) return false;
    u = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = ValorHex(p_[i]);
      if (h < 0) return false;
      u = u * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  bool Continuacion(unsigned char desde, unsigned char hasta) {
    if (p_ >= fin_) return false;
    const auto c = static_cast<unsigned char>(*p_);
    if (c < desde || c > hasta) return false;
    ++p_;
    return true;
  }

  // One UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, nothing
  // past U+10FFFF).
  bool Utf8() {
    const auto c = static_cast<unsigned char>(*p_++);
    if (c >= 0xC2 && c <= 0xDF) return Continuacion(0x80, 0xBF);
    if (c == 0xE0) return Continuacion(0xA0, 0xBF) && Continuacion(0x80, 0xBF);
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
      return Continuacion(0x80, 0xBF) && Continuacion(0x80, 0xBF);
    if (c == 0xED) return Continuacion(0x80, 0x9F) && Continuacion(0x80, 0xBF);
    if (c == 0xF0) return Continuacion(0x90, 0xBF) && Continuacion(0x80, 0xBF) && Continuacion(0x80, 0xBF);
    if (c >= 0xF1 && c <= 0xF3)
      return Continuacion(0x80, 0xBF) && Continuacion(0x80, 0xBF) && Continuacion(0x80, 0xBF);
    if (c == 0xF4) return Continuacion(0x80, 0x8F) && Continuacion(0x80, 0xBF) && Continuacion(0x80, 0xBF);
    return false;
  }

  bool Texto() {
    ++p_;
    for (;;) {
      while (fin_ - p_ >= 8) {
        if (const uint64_t m = Especiales(Ocho(p_))) {
          p_ += PrimerMarcado(m);
          break;
        }
        p_ += 8;
      }
      while (p_ < fin_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++p_;
      }
      if (p_ >= fin_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!Utf8()) return false;
        continue;
      }
      // An escape.
      if (++p_ >= fin_) return false;
      switch (*p_) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't': ++p_; break;
        case 'u': {
          ++p_;
          unsigned u = 0;
          if (!Hex4(u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return false;
          if (u >= 0xD800 && u <= 0xDBFF) {
            unsigned bajo = 0;
            if (fin_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(bajo) || bajo < 0xDC00 || bajo > 0xDFFF) return false;
          }
          break;
        }
        default: return false;
      }
    }
  }

  const char* p_;
  const char* fin_;
  struct TVisto {
    bool Llano = false;
    std::string Texto;
  };
  std::vector<TVisto> vistos_;  // by place in a row: the last row's name there
};

void AnexarUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

int TMiembrosBuscados::Agregar(const std::string& nombre) {
  if (const int s = Buscar(nombre); s >= 0) return s;
  const int slot = static_cast<int>(nombres_.size());
  nombres_.push_back(nombre);
  indice_.emplace(std::string_view(*nombresFijos_.emplace_back(std::make_unique<std::string>(nombre))), slot);
  return slot;
}

int TMiembrosBuscados::Buscar(std::string_view nombre) const {
  const auto it = indice_.find(nombre);
  return it == indice_.end() ? -1 : it->second;
}

void FilaPlanaDesdeJson(const nlohmann::ordered_json& fila, const TMiembrosBuscados& buscados, TFilaPlana& plana) {
  plana.Miembros.assign(buscados.Cantidad(), TMiembroPlano{});
  plana.EsObjeto = fila.is_object();
  if (!plana.EsObjeto) return;
  for (size_t s = 0; s < buscados.Cantidad(); ++s) {
    const auto it = fila.find(buscados.Nombre(static_cast<int>(s)));
    if (it == fila.end()) continue;
    TMiembroPlano& m = plana.Miembros[s];
    if (it->is_null()) {
      m.Tipo = TMiembroPlano::TTipo::Nulo;
    } else if (it->is_number()) {
      m.Tipo = TMiembroPlano::TTipo::Numero;
      m.Numero = it->get<double>();
    } else if (it->is_string()) {
      m.Tipo = TMiembroPlano::TTipo::Texto;
      m.Texto = it->get_ref<const std::string&>();
    } else {
      m.Tipo = TMiembroPlano::TTipo::Otro;
    }
  }
}

TExamenPagina ExaminarPaginaJson(std::string_view texto, size_t& elementos) {
  elementos = 0;
  // A byte-order mark is the reader's to skip.
  if (!texto.empty() && static_cast<unsigned char>(texto[0]) == 0xEF) return TExamenPagina::Dudosa;
  TExaminador e(texto);
  e.Blancos();
  if (e.AlFinal()) return TExamenPagina::Dudosa;
  const bool lista = e.Ante('[');
  if (!(lista ? e.Lista(1, &elementos) : e.Valor(0))) return TExamenPagina::Dudosa;
  e.Blancos();
  if (!e.AlFinal()) return TExamenPagina::Dudosa;
  return lista ? TExamenPagina::Lista : TExamenPagina::NoLista;
}

// ---------------------------------------------------------------------------
// Reading rows of an examined page: the text is known to be valid, so the
// reader only decodes; it still never reads past the end.

TLectorPaginaJson::TLectorPaginaJson(std::string_view texto, const TMiembrosBuscados& buscados)
    : texto_(texto), buscados_(buscados) {
  while (pos_ < texto_.size() && texto_[pos_] != '[') ++pos_;
  if (pos_ < texto_.size()) ++pos_;
}

namespace {

class TDecodificador {
 public:
  TDecodificador(std::string_view t, size_t& pos, std::string& aux) : t_(t), pos_(pos), aux_(aux) {}

  void Blancos() {
    while (pos_ < t_.size() && EsBlancoJson(t_[pos_])) ++pos_;
  }
  char Actual() const { return pos_ < t_.size() ? t_[pos_] : '\0'; }
  void Avanzar() { ++pos_; }

  // A text at the position (on its opening quote). Without escapes it is a
  // view of the page; with them it is unescaped at the end of aux_, and
  // `enAux` gives its offset there.
  std::string_view Cadena(bool& enAux, size_t& offset) {
    ++pos_;
    const size_t inicio = pos_;
    SaltarHastaComillaOBarra();
    while (pos_ < t_.size() && t_[pos_] != '"' && t_[pos_] != '\\') ++pos_;
    if (pos_ >= t_.size() || t_[pos_] == '"') {
      enAux = false;
      const std::string_view r = t_.substr(inicio, pos_ - inicio);
      if (pos_ < t_.size()) ++pos_;
      return r;
    }
    enAux = true;
    offset = aux_.size();
    aux_.append(t_.data() + inicio, pos_ - inicio);
    while (pos_ < t_.size() && t_[pos_] != '"') {
      const char c = t_[pos_];
      if (c != '\\') {
        aux_ += c;
        ++pos_;
        continue;
      }
      if (++pos_ >= t_.size()) break;
      const char e = t_[pos_++];
      switch (e) {
        case 'b': aux_ += '\b'; break;
        case 'f': aux_ += '\f'; break;
        case 'n': aux_ += '\n'; break;
        case 'r': aux_ += '\r'; break;
        case 't': aux_ += '\t'; break;
        case 'u': {
          uint32_t cp = Hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && pos_ + 1 < t_.size() && t_[pos_] == '\\' && t_[pos_ + 1] == 'u') {
            pos_ += 2;
            const uint32_t bajo = Hex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (bajo - 0xDC00);
          }
          AnexarUtf8(aux_, cp);
          break;
        }
        default: aux_ += e;  // '"', '\\', '/'
      }
    }
    if (pos_ < t_.size()) ++pos_;
    return std::string_view(aux_).substr(offset);
  }

  // A number token's end.
  size_t FinNumero() const {
    size_t p = pos_;
    while (p < t_.size()) {
      const char c = t_[p];
      if (!(EsDigito(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
      ++p;
    }
    return p;
  }

  // Skips one value of any kind.
  void Saltar() {
    const char c = Actual();
    if (c == '"') {
      SaltarCadena();
      return;
    }
    if (c != '{' && c != '[') {
      while (pos_ < t_.size()) {
        const char d = t_[pos_];
        if (d == ',' || d == ']' || d == '}' || EsBlancoJson(d)) break;
        ++pos_;
      }
      return;
    }
    int profundidad = 0;
    while (pos_ < t_.size()) {
      const char d = t_[pos_];
      if (d == '"') {
        SaltarCadena();
        continue;
      }
      ++pos_;
      if (d == '{' || d == '[') {
        ++profundidad;
      } else if (d == '}' || d == ']') {
        if (--profundidad == 0) return;
      }
    }
  }

  size_t Pos() const { return pos_; }
  void Ir(size_t pos) { pos_ = pos; }

  // At a text's opening quote: whether the text is `llano` (no quote or
  // backslash in it), then passed.
  bool Sigue(std::string_view llano) {
    const size_t fin = pos_ + 1 + llano.size();
    if (fin >= t_.size() || t_[fin] != '"' || t_.compare(pos_ + 1, llano.size(), llano) != 0) return false;
    pos_ = fin + 1;
    return true;
  }

 private:
  void SaltarCadena() {
    ++pos_;
    for (;;) {
      SaltarHastaComillaOBarra();
      while (pos_ < t_.size() && t_[pos_] != '"' && t_[pos_] != '\\') ++pos_;
      if (pos_ >= t_.size() || t_[pos_] == '"') break;
      pos_ += t_[pos_] == '\\' ? 2 : 1;
    }
    if (pos_ < t_.size()) ++pos_;
  }

  // Eight bytes at a time up to the first quote or backslash, or to the
  // last bytes of the text, fewer than eight.
  void SaltarHastaComillaOBarra() {
    while (pos_ + 8 <= t_.size()) {
      if (const uint64_t m = ComillasOBarras(Ocho(t_.data() + pos_))) {
        pos_ += PrimerMarcado(m);
        return;
      }
      pos_ += 8;
    }
  }

  uint32_t Hex4() {
    uint32_t u = 0;
    for (int i = 0; i < 4 && pos_ < t_.size(); ++i) u = u * 16 + static_cast<uint32_t>(ValorHex(t_[pos_++]));
    return u;
  }

  std::string_view t_;
  size_t& pos_;
  std::string& aux_;
};

}  // namespace

bool TLectorPaginaJson::Siguiente(TFilaPlana& fila, std::string_view& textoFila) {
  TDecodificador d(texto_, pos_, auxiliar_);
  d.Blancos();
  if (d.Actual() == ',') {
    d.Avanzar();
    d.Blancos();
  }
  if (d.Actual() == ']' || d.Pos() >= texto_.size()) return false;

  const size_t inicio = d.Pos();
  fila.Miembros.assign(buscados_.Cantidad(), TMiembroPlano{});
  auxiliar_.clear();
  fila.EsObjeto = d.Actual() == '{';
  if (!fila.EsObjeto) {
    d.Saltar();
    textoFila = texto_.substr(inicio, d.Pos() - inicio);
    return true;
  }

  // Texts unescaped into auxiliar_ get their views once the row is read:
  // auxiliar_ may grow (and move) until then.
  pendientes_.clear();
  size_t posicion = 0;
  d.Avanzar();
  for (;;) {
    d.Blancos();
    if (d.Actual() == ',') {
      d.Avanzar();
      d.Blancos();
    }
    if (d.Actual() != '"') {
      if (d.Actual() == '}') d.Avanzar();
      break;
    }
    bool enAux = false;
    size_t offset = 0;
    // The rows of a page nearly always name their members in the same
    // order: the name met at this place in the last row is tried first,
    // against the text itself when it holds no quote or backslash (then its
    // text between quotes is the name).
    if (posicion == previstos_.size()) previstos_.emplace_back();
    TPrevisto& previsto = previstos_[posicion++];
    int slot;
    if (previsto.Valido && previsto.Llano && d.Sigue(previsto.Nombre)) {
      slot = previsto.Slot;
    } else {
      const std::string_view nombre = d.Cadena(enAux, offset);
      if (previsto.Valido && previsto.Nombre == nombre) {
        slot = previsto.Slot;
      } else {
        slot = buscados_.Buscar(nombre);
        previsto.Nombre.assign(nombre);
        previsto.Llano = previsto.Nombre.find_first_of("\"\\") == std::string::npos;
        previsto.Slot = slot;
        previsto.Valido = true;
      }
      if (enAux) auxiliar_.resize(offset);  // the name is not kept
    }
    d.Blancos();
    if (d.Actual() == ':') d.Avanzar();
    d.Blancos();
    // A repeated name: the first occurrence counts.
    if (slot < 0 || fila.Miembros[static_cast<size_t>(slot)].Tipo != TMiembroPlano::TTipo::Ausente) {
      d.Saltar();
      continue;
    }
    TMiembroPlano& m = fila.Miembros[static_cast<size_t>(slot)];
    const char c = d.Actual();
    if (c == '"') {
      m.Tipo = TMiembroPlano::TTipo::Texto;
      m.Texto = d.Cadena(enAux, offset);
      if (enAux) pendientes_.push_back({slot, offset, m.Texto.size()});
    } else if (c == 'n') {
      m.Tipo = TMiembroPlano::TTipo::Nulo;
      d.Saltar();
    } else if (c == '-' || EsDigito(c)) {
      m.Tipo = TMiembroPlano::TTipo::Numero;
      const size_t fin = d.FinNumero();
      m.Numero = NumeroDelLector(texto_.data() + d.Pos(), texto_.data() + fin);
      d.Ir(fin);
    } else {
      m.Tipo = TMiembroPlano::TTipo::Otro;
      d.Saltar();
    }
  }
  for (const TPendiente& p : pendientes_)
    fila.Miembros[static_cast<size_t>(p.Slot)].Texto = std::string_view(auxiliar_).substr(p.Offset, p.Largo);
  textoFila = texto_.substr(inicio, d.Pos() - inicio);
  return true;
}
