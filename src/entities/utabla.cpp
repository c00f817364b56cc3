/*
 * Carries out the type-dependent steps behind the record templates: which columns the local table
 * has, and how one value passes to and from SQL, JSON and a data set. TListaColumnas reads a
 * layout kept by the data layer and caches what it derives from it under its own mutex. An INSERT
 * asks ColumnasLocales for the columns present, which reads the layout first when there is none,
 * then passes each set value to AgregarLiteral or ValorSQL. Incoming JSON goes through LeerJson,
 * which replaces unusable values with zero or empty text, while LeerCampo lets data-set errors
 * through.
 */
#include "entities/utabla.h"

#include <charconv>
#include <limits>

#include "core/globales.h"
#include "data/uRegistrosApi.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Column list.

TListaColumnas::TListaColumnas(std::string tabla)
    : tabla_(std::move(tabla)), nombres_(std::make_shared<const std::vector<std::string>>()) {}

TEstructuraPtr TListaColumnas::Estructura() const { return EstructuraLocalGuardada(tabla_); }

std::shared_ptr<const std::vector<std::string>> TListaColumnas::Obtener() const {
  // Fetched before m_ is taken, so this mutex is not held during the call into the data layer.
  TEstructuraPtr e = Estructura();
  std::lock_guard<std::mutex> l(m_);
  // Comparing pointers is enough to spot a new layout: fuente_ keeps the old one alive, so its
  // address cannot be reused. Before the first read both are null and the constructor's empty
  // vector is returned.
  if (e != fuente_) {
    nombres_ = std::make_shared<const std::vector<std::string>>(e ? e->NombresMinusculas()
                                                                  : std::vector<std::string>());
    fuente_ = std::move(e);
  }
  return nombres_;
}

std::shared_ptr<const std::vector<bool>> TListaColumnas::Presentes(
    size_t n, const std::function<const char*(size_t)>& nombre) const {
  TEstructuraPtr e = Estructura();
  if (!e || !e->Existe()) return nullptr;
  std::lock_guard<std::mutex> l(m_);
  // The flags are cached per layout and n, not per name, so callers must pass the same names in
  // the same order each time.
  if (e != fuentePresentes_ || !presentes_ || presentes_->size() != n) {
    auto p = std::make_shared<std::vector<bool>>(n);
    // nombre runs with m_ held, so it must not call Obtener or Presentes on this list, which would
    // lock the same mutex again.
    for (size_t i = 0; i < n; ++i) (*p)[i] = e->Tiene(nombre(i));
    presentes_ = std::move(p);
    fuentePresentes_ = std::move(e);
  }
  return presentes_;
}

bool TListaColumnas::Vacia() const {
  const TEstructuraPtr e = Estructura();
  return !e || !e->Existe();
}

bool TListaColumnas::Contiene(const std::string& columna) const {
  const TEstructuraPtr e = Estructura();
  return e && e->Tiene(columna);
}

bool TListaColumnas::Refrescar() const {
  if (EsTablaConRegistro(tabla_)) return CreaEstructuraEnStringList(tabla_);
  // Giftcards and Movpuntos reach the cloud only through the API, so the
  // data layer does not keep their lists; their INSERT still needs one, read
  // and kept the same way.
  TGuardaBloqueo l(BloqueoEstructuras);
  // If the read throws, nothing has been stored yet and the previous layout stays in use.
  try {
    GuardarEstructuraLocal(tabla_, std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla_)));
    return true;
  } catch (const std::exception& e) {
    LogError("CreaEstructuraEnStringList/" + tabla_ + " ERROR " + e.what());
    return false;
  }
}

void TListaColumnas::Reemplazar(std::vector<std::string> columnas) {
  const TEstructuraPtr actual = Estructura();
  // A whole new layout is built and swapped in, because other threads may still be reading the
  // current one.
  auto e = std::make_shared<TEstructuraLocal>();
  e->Tabla = tabla_;
  for (auto& nombre : columnas) {
    // A known column is copied whole, with its own spelling of the name; only an unknown one takes
    // the name passed in.
    const TColumnaLocal* conocida = actual ? actual->Buscar(nombre) : nullptr;
    TColumnaLocal c = conocida ? *conocida : TColumnaLocal{};
    if (!conocida) {
      c.Nombre = nombre;
      c.Minusculas = AMinusculas(nombre);
    }
    e->Columnas.push_back(std::move(c));
  }
  if (actual && e->Existe()) e->ClaveUnica = actual->ClaveUnica;
  GuardarEstructuraLocal(tabla_, std::move(e));
}

std::string TTabla::ConvertirAJsonTexto() const {
  return JsonATexto(ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales);
}

namespace utabla {

std::shared_ptr<const std::vector<bool>> ColumnasLocales(const TListaColumnas& lista, size_t n,
                                                         const std::function<const char*(size_t)>& nombre) {
  if (auto p = lista.Presentes(n, nombre)) return p;
  // Empty: read it (again on every call while the table is missing).
  lista.Refrescar();
  // Still null when the table has no columns locally; the INSERT builders then visit no column.
  return lista.Presentes(n, nombre);
}

// ---------------------------------------------------------------------------
// SQL literals and bound values.

void AgregarLiteral(std::string& sql, const std::string& v) {
  // Only the single quote is special inside an SQL text literal; every other
  // byte (double quotes, commas, line breaks) is stored as it is.
  sql += '\'';
  for (char c : v) {
    if (c == '\'') sql += '\'';
    sql += c;
  }
  sql += '\'';
}

namespace {

template <typename N>
void AgregarEntero(std::string& sql, N v) {
  // The longest values take 20 characters, such as -9223372036854775808, so to_chars cannot run
  // out of room. It writes no terminator, hence the append up to r.ptr.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  sql.append(buf, r.ptr);
}

}  // namespace

void AgregarLiteral(std::string& sql, int32_t v) { AgregarEntero(sql, v); }
void AgregarLiteral(std::string& sql, int64_t v) { AgregarEntero(sql, v); }

void AgregarLiteral(std::string& sql, Currency v) {
  // The four-decimal form of RealASQL, written from the count itself: exact
  // for every amount, also beyond the 15 digits a double keeps.
  const int64_t raw = v.Raw();
  // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit the
  // signed type. The sign is written apart because a count of -5 has a whole part of 0 and must
  // read -0.0005.
  const uint64_t a = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  if (raw < 0) sql += '-';
  AgregarEntero(sql, a / 10000);
  sql += '.';
  // The four digits are written one by one to keep leading zeros: 10007 splits into 1 and 7 and
  // gives 1.0007.
  const auto frac = static_cast<unsigned>(a % 10000);
  char d[4] = {static_cast<char>('0' + frac / 1000), static_cast<char>('0' + frac / 100 % 10),
               static_cast<char>('0' + frac / 10 % 10), static_cast<char>('0' + frac % 10)};
  sql.append(d, 4);
}

TValor ValorSQL(const std::string& v) { return TValor::Texto(v); }
TValor ValorSQL(int32_t v) { return TValor::Entero(v); }
TValor ValorSQL(int64_t v) { return TValor::Entero(v); }
TValor ValorSQL(Currency v) { return TValor::Real(static_cast<double>(v.Raw()) / Currency::kEscala); }

// ---------------------------------------------------------------------------
// JSON.

ordered_json ValorJson(const TNullable<std::string>& f) { return f.HasValue() ? ordered_json(f.Value()) : ordered_json(); }
// A default ordered_json is JSON null, so an unset column appears as a null member. CrearDesdeJson
// skips nulls, so the field comes back unset.
ordered_json ValorJson(const TNullable<int32_t>& f) { return f.HasValue() ? ordered_json(f.Value()) : ordered_json(); }
ordered_json ValorJson(const TNullable<int64_t>& f) { return f.HasValue() ? ordered_json(f.Value()) : ordered_json(); }
ordered_json ValorJson(const TNullable<Currency>& f) {
  return f.HasValue() ? JsonImporte(f.Value()) : ordered_json();
}

namespace {

// A number that the field cannot hold is refused like a member of the wrong
// kind. The line names the table and column, never the value.
void RegistrarFueraDeRango(const std::string& tabla, const char* columna) {
  LogError("CrearDesdeJson/" + tabla + ": número fuera de rango en la columna " + columna + " (se asigna cero)");
}

// The member as a whole number of the field's range, truncated toward zero;
// false when it is not a number or out of range.
template <typename N>
bool EnteroDeJson(const ordered_json& v, N& r, bool& fueraDeRango) {
  constexpr auto kMin = std::numeric_limits<N>::min();
  constexpr auto kMax = std::numeric_limits<N>::max();
  fueraDeRango = false;
  // Tested first because is_number_integer is also true for unsigned numbers, and one above the
  // int64_t maximum would turn negative in the signed branch.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(kMax)) return !(fueraDeRango = true);
    r = static_cast<N>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < kMin || i > kMax) return !(fueraDeRango = true);
    r = static_cast<N>(i);
    return true;
  }
  if (v.is_number_float()) {
    // Both limits as exact doubles: -2^31 / -2^63 and 2^31 / 2^63.
    const double d = v.get<double>();
    const double limite = -static_cast<double>(kMin);
    // The fraction is dropped, so for int32_t 2147483647.9 still fits while 2147483648.0 does not.
    // The negated test also refuses NaN, which fails both comparisons and has no defined cast to
    // an integer.
    if (!(d > -limite - 1 && d < limite)) return !(fueraDeRango = true);
    r = static_cast<N>(d);
    return true;
  }
  return false;
}

template <typename N>
void LeerEnteroJson(TNullable<N>& f, const ordered_json& v, const std::string& tabla, const char* col) {
  N r = 0;
  bool fuera = false;
  // A text such as "12" is not parsed: it gives 0 with no log line, while a number out of range
  // gives 0 and is logged. Either way the field ends up set.
  if (!EnteroDeJson(v, r, fuera)) {
    r = 0;
    if (fuera) RegistrarFueraDeRango(tabla, col);
  }
  f = r;
}

}  // namespace

// Numbers and booleans are not turned into text: 12 gives an empty string.
void LeerJson(TNullable<std::string>& f, const ordered_json& v, const std::string&, const char*) {
  f = v.is_string() ? v.get<std::string>() : std::string();
}

void LeerJson(TNullable<int32_t>& f, const ordered_json& v, const std::string& tabla, const char* col) {
  LeerEnteroJson(f, v, tabla, col);
}

void LeerJson(TNullable<int64_t>& f, const ordered_json& v, const std::string& tabla, const char* col) {
  LeerEnteroJson(f, v, tabla, col);
}

void LeerJson(TNullable<Currency>& f, const ordered_json& v, const std::string& tabla, const char* col) {
  Currency r;
  try {
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      // Thrown to reach the handler below, which logs the column and stores zero.
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw EConvertError("fuera de rango");
      r = Currency::FromInt(static_cast<int64_t>(u));
    } else if (v.is_number_integer()) {
      r = Currency::FromInt(v.get<int64_t>());
    } else if (v.is_number_float()) {
      r = Currency::FromDouble(v.get<double>());  // ties to even
    }
  } catch (const EConvertError&) {
    r = Currency();
    RegistrarFueraDeRango(tabla, col);
  }
  f = r;
}

// ---------------------------------------------------------------------------
// Data set.

void LeerCampo(TNullable<std::string>& f, const TField& campo, bool nulosComoVacios) {
  // Without nulosComoVacios, a record reused for a second row keeps the first row's value wherever
  // the second is null.
  if (!campo.IsNull())
    f = campo.AsString();
  else if (nulosComoVacios)
    f = std::string();
}

void LeerCampo(TNullable<int32_t>& f, const TField& campo, bool nulosComoVacios) {
  if (!campo.IsNull())
    f = campo.AsInteger();
  else if (nulosComoVacios)
    f = 0;
}

void LeerCampo(TNullable<int64_t>& f, const TField& campo, bool nulosComoVacios) {
  // Read at 64 bits because an 11-digit docnro such as 99999999999 exceeds the int32_t maximum of
  // 2147483647.
  if (!campo.IsNull())
    f = campo.AsLargeInt();
  else if (nulosComoVacios)
    f = int64_t{0};
}

void LeerCampo(TNullable<Currency>& f, const TField& campo, bool nulosComoVacios) {
  if (!campo.IsNull())
    f = campo.AsCurrency();
  else if (nulosComoVacios)
    f = Currency();
}

}  // namespace utabla
