#pragma once
// The entity record pattern: one row of a local table as one nullable field
// per column, converted between a data-set row, SQL statement text, cloud
// JSON and the table's CREATE statement.
//
// One generic engine serves every table. A table is a thin class with the
// columns as TNullable members, named as the columns, plus one static
// descriptor listing, in the order of the table's CREATE statement, each
// column's name, declared SQL type, NOT NULL flag and member. For example:
//
//   class TVentas : public TTablaDe<TVentas> {
//    public:
//     TNullable<std::string> id;
//     TNullable<int32_t> idpv;
//     TNullable<Currency> rtotneto;
//     ...
//     static const TDescriptorTabla<TVentas>& Descriptor();
//   };
//
//   const TDescriptorTabla<TVentas>& TVentas::Descriptor() {
//     static const TDescriptorTabla<TVentas> d{"Ventas", "id", {
//         {"id", "TEXT(36)", true, &TVentas::id},
//         {"idpv", "REAL", false, &TVentas::idpv},
//         {"rtotneto", "REAL", false, &TVentas::rtotneto},
//         ...}};
//     return d;
//   }
//
// The value type of a column is the type of its member (text, 32-bit
// integer, 64-bit integer, money), whatever its declared SQL type.
//
// Statement texts carry the values as literals (text quoted with every
// single quote doubled, integers as digits, money with four decimals);
// ObtenerSentenciaInsert gives the same INSERT with "?" markers and the
// values bound, which is what the runners of the data layer should execute.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/uRegistroGenerico.h"
#include "platform/Currency.h"
#include "platform/Nullable.h"
#include "platform/TDataSet.h"

// The column names of a local table as the database has them (lower case,
// in table order), shared by every thread and every user of the table.
//
// It is a view of the layout the data layer keeps for the table (one per
// table in the process, see data/uRegistroGenerico.h), so the data layer's
// writers and the row classes agree on what the table has.
// CreaEstructuraEnStringList refills that layout under BloqueoEstructuras by
// swapping a whole new one in: a reader always sees one complete list.
class TListaColumnas {
 public:
  explicit TListaColumnas(std::string tabla);
  TListaColumnas(const TListaColumnas&) = delete;
  TListaColumnas& operator=(const TListaColumnas&) = delete;

  const std::string& Tabla() const { return tabla_; }
  // The current list (never null; empty until filled).
  std::shared_ptr<const std::vector<std::string>> Obtener() const;
  // The kept layout behind the list (null until first read).
  TEstructuraPtr Estructura() const;
  bool Vacia() const;
  // Case-insensitive search.
  bool Contiene(const std::string& columna) const;
  // Reads the table's columns from the database again
  // (CreaEstructuraEnStringList). False on failure, which is logged and
  // leaves the list as it was. Never raises.
  bool Refrescar() const;
  // Replaces the list by hand (an empty list makes the next INSERT read the
  // table again). Columns the current layout knows keep their details and the
  // table keeps its key; normally CreaEstructuraEnStringList fills it.
  void Reemplazar(std::vector<std::string> columnas);

  // For each of the owner class's `n` columns (named by `nombre(i)`, in
  // order), whether the list holds it; worked out once per layout, so the
  // INSERT builders do no search per row. Null while the list is empty.
  std::shared_ptr<const std::vector<bool>> Presentes(size_t n, const std::function<const char*(size_t)>& nombre) const;

 private:
  std::string tabla_;
  mutable std::mutex m_;
  // The names of the last layout seen, rebuilt when the layout changes.
  mutable TEstructuraPtr fuente_;
  mutable std::shared_ptr<const std::vector<std::string>> nombres_;
  mutable TEstructuraPtr fuentePresentes_;
  mutable std::shared_ptr<const std::vector<bool>> presentes_;
};

// The abstract base of every row class. It is also a TRegistroInsertable,
// so AgregarRegistroLocalDesdeTabla stores a row class with its bound INSERT.
class TTabla : public TRegistroInsertable {
 public:
  ~TTabla() override = default;
  virtual void ObtenerSQLInsert(std::string& sql, bool reemplazar) const = 0;
  virtual void ObtenerSQLUpdate(std::string& sql) const = 0;
  virtual void CargarDesdeDataset(const TDataSet& ds, bool nulosComoVacios) = 0;
  virtual nlohmann::ordered_json ConvertirAJson() const = 0;
  virtual const std::string& NombreTabla() const = 0;
  // The INSERT of ObtenerSQLInsert (same columns, same rule of the column
  // list) with "?" markers and the values bound, in order.
  virtual TSentenciaSQL ObtenerSentenciaInsert(bool reemplazar) const = 0;

  // The plain INSERT, bound.
  TSentenciaSQL SentenciaInsert() const override { return ObtenerSentenciaInsert(false); }
  // ConvertirAJson as text, every number with four decimals (3 → 3.0000).
  std::string ConvertirAJsonTexto() const;
};

// One column of a table: name (as the class spells it, lower case), the
// declared SQL type ("TEXT(36)", "REAL"), NOT NULL, and the member.
template <typename T>
struct TColumnaDe {
  using Miembro = std::variant<TNullable<std::string> T::*, TNullable<int32_t> T::*, TNullable<int64_t> T::*,
                               TNullable<Currency> T::*>;
  const char* nombre;
  const char* tipoSQL;
  bool noNulo;
  Miembro miembro;
};

// The descriptor of a table: its name as written in statements, its key
// column, its columns in CREATE order, and its shared column list.
template <typename T>
struct TDescriptorTabla {
  TDescriptorTabla(std::string tabla_, std::string clave_, std::vector<TColumnaDe<T>> columnas_)
      : tabla(std::move(tabla_)), clave(std::move(clave_)), columnas(std::move(columnas_)), lista(tabla) {}

  std::string tabla;
  std::string clave;
  std::vector<TColumnaDe<T>> columnas;
  mutable TListaColumnas lista;
};

// ---------------------------------------------------------------------------
// Per-value steps of the engine, one overload per field type (utabla.cpp).
namespace utabla {

// The SQL literal of a set value: 'O''Brien', 3, -12, 1234.5000.
void AgregarLiteral(std::string& sql, const std::string& v);
void AgregarLiteral(std::string& sql, int32_t v);
void AgregarLiteral(std::string& sql, int64_t v);
void AgregarLiteral(std::string& sql, Currency v);

// The bound value of a set value (money as a real of four decimals).
TValor ValorSQL(const std::string& v);
TValor ValorSQL(int32_t v);
TValor ValorSQL(int64_t v);
TValor ValorSQL(Currency v);

// The JSON form of a field (null when unset).
nlohmann::ordered_json ValorJson(const TNullable<std::string>& f);
nlohmann::ordered_json ValorJson(const TNullable<int32_t>& f);
nlohmann::ordered_json ValorJson(const TNullable<int64_t>& f);
nlohmann::ordered_json ValorJson(const TNullable<Currency>& f);

// A field from a JSON member (not null): a member of the wrong kind, or a
// number out of the field's range (logged with table and column), sets the
// empty value.
void LeerJson(TNullable<std::string>& f, const nlohmann::ordered_json& v, const std::string& tabla, const char* col);
void LeerJson(TNullable<int32_t>& f, const nlohmann::ordered_json& v, const std::string& tabla, const char* col);
void LeerJson(TNullable<int64_t>& f, const nlohmann::ordered_json& v, const std::string& tabla, const char* col);
void LeerJson(TNullable<Currency>& f, const nlohmann::ordered_json& v, const std::string& tabla, const char* col);

// A field from a data-set field: a null leaves it as it was, or gives the
// empty value with nulosComoVacios. Conversion errors of the data set raise.
void LeerCampo(TNullable<std::string>& f, const TField& campo, bool nulosComoVacios);
void LeerCampo(TNullable<int32_t>& f, const TField& campo, bool nulosComoVacios);
void LeerCampo(TNullable<int64_t>& f, const TField& campo, bool nulosComoVacios);
void LeerCampo(TNullable<Currency>& f, const TField& campo, bool nulosComoVacios);

// A data-set field from a field: its value as ValorSQL gives it (money as a
// real of four decimals), or null when it is unset.
template <typename V>
void EscribirCampo(TField& campo, const TNullable<V>& f) {
  campo.SetValue(f.IsNull() ? TValor() : ValorSQL(f.Value()));
}

// TListaColumnas::Presentes, the list read first while it is empty
// (again on every call while the table is missing; a failure of the read is
// logged and leaves it empty). Never raises; null when the table has no
// columns locally.
std::shared_ptr<const std::vector<bool>> ColumnasLocales(const TListaColumnas& lista, size_t n,
                                                         const std::function<const char*(size_t)>& nombre);

}  // namespace utabla

// The engine, in terms of the descriptor; each row class derives from
// TTablaDe<ItsClass> and gets every operation from it. A class may override
// the virtual operations (TRenglones builds no UPDATE).
template <typename T>
class TTablaDe : public TTabla {
 public:
  void ObtenerSQLInsert(std::string& sql, bool reemplazar) const override;
  void ObtenerSQLUpdate(std::string& sql) const override;
  void CargarDesdeDataset(const TDataSet& ds, bool nulosComoVacios) override;
  nlohmann::ordered_json ConvertirAJson() const override;
  const std::string& NombreTabla() const override { return T::Descriptor().tabla; }
  TSentenciaSQL ObtenerSentenciaInsert(bool reemplazar) const override;

  // As CargarDesdeDataset, but a column the data set lacks leaves its field
  // as it is (an in-memory table made from an older local table).
  void CargarColumnasPresentes(const TDataSet& ds, bool nulosComoVacios);
  // Sets the data set's row being edited or inserted: every column the data
  // set has gets the field's value, or null when the field is unset; the
  // columns it lacks are skipped.
  void EscribirEnDataset(TDataSet& ds) const;

  static std::unique_ptr<T> CrearDesdeJson(const nlohmann::ordered_json& objeto);
  static std::vector<std::unique_ptr<T>> CrearListaDesdeJson(const nlohmann::ordered_json& arreglo);
  static void ObtenerSQLCreateTable(std::string& sql);
  // The table's shared column list.
  static TListaColumnas& ListaColumnas() { return T::Descriptor().lista; }

 protected:
  // Loads one column from its data-set field, by the rules of
  // CargarDesdeDataset; for a class whose CargarDesdeDataset has a rule of its
  // own for some column.
  void CargarColumna(const TColumnaDe<T>& c, const TField& campo, bool nulosComoVacios) {
    std::visit([&](auto m) { utabla::LeerCampo(Yo().*m, campo, nulosComoVacios); }, c.miembro);
  }

 private:
  T& Yo() { return static_cast<T&>(*this); }
  const T& Yo() const { return static_cast<const T&>(*this); }
  static std::shared_ptr<const std::vector<bool>> Presentes() {
    const auto& cols = T::Descriptor().columnas;
    return utabla::ColumnasLocales(T::Descriptor().lista, cols.size(), [&](size_t i) { return cols[i].nombre; });
  }
  static std::string Cabeza(bool reemplazar) {
    return (reemplazar ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + T::Descriptor().tabla + " (";
  }
  // The columns an INSERT carries, in order: set, and present in the local
  // table. Calls f(name, value) for each.
  template <typename F>
  void ParaCadaColumnaAInsertar(F&& f) const {
    const auto& d = T::Descriptor();
    const auto local = Presentes();
    if (!local) return;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
      if (!(*local)[i]) continue;
      std::visit(
          [&](auto m) {
            const auto& v = Yo().*m;
            if (!v.IsNull()) f(d.columnas[i].nombre, v.Value());
          },
          d.columnas[i].miembro);
    }
  }
};

// ---------------------------------------------------------------------------

template <typename T>
void TTablaDe<T>::ObtenerSQLInsert(std::string& sql, bool reemplazar) const {
  std::string nombres, valores;
  ParaCadaColumnaAInsertar([&](const char* nombre, const auto& v) {
    if (!nombres.empty()) {
      nombres += ',';
      valores += ',';
    }
    nombres += nombre;
    utabla::AgregarLiteral(valores, v);
  });
  sql = Cabeza(reemplazar) + nombres + ") VALUES (" + valores + ")";
}

template <typename T>
TSentenciaSQL TTablaDe<T>::ObtenerSentenciaInsert(bool reemplazar) const {
  TSentenciaSQL s;
  std::string nombres, marcas;
  ParaCadaColumnaAInsertar([&](const char* nombre, const auto& v) {
    if (!nombres.empty()) {
      nombres += ',';
      marcas += ',';
    }
    nombres += nombre;
    marcas += '?';
    s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, utabla::ValorSQL(v));
  });
  s.Texto = Cabeza(reemplazar) + nombres + ") VALUES (" + marcas + ")";
  return s;
}

template <typename T>
void TTablaDe<T>::ObtenerSQLUpdate(std::string& sql) const {
  const auto& d = T::Descriptor();
  std::string s = "UPDATE " + d.tabla + " SET ";
  std::string donde;
  bool primera = true;
  for (const auto& c : d.columnas) {
    if (!primera) s += ',';
    primera = false;
    s += c.nombre;
    std::visit(
        [&](auto m) {
          const auto& f = Yo().*m;
          if (c.nombre == d.clave) {
            // The key is read without testing: no key, no statement.
            donde = " WHERE " + d.clave + " =";
            utabla::AgregarLiteral(donde, f.Value());
          }
          if (f.IsNull()) {
            s += "=null";
          } else {
            s += '=';
            utabla::AgregarLiteral(s, f.Value());
          }
        },
        c.miembro);
  }
  sql = s + donde;
}

template <typename T>
void TTablaDe<T>::CargarDesdeDataset(const TDataSet& ds, bool nulosComoVacios) {
  for (const auto& c : T::Descriptor().columnas) CargarColumna(c, ds.FieldByName(c.nombre), nulosComoVacios);
}

template <typename T>
void TTablaDe<T>::CargarColumnasPresentes(const TDataSet& ds, bool nulosComoVacios) {
  for (const auto& c : T::Descriptor().columnas)
    if (const TField* campo = ds.FindField(c.nombre)) CargarColumna(c, *campo, nulosComoVacios);
}

template <typename T>
void TTablaDe<T>::EscribirEnDataset(TDataSet& ds) const {
  for (const auto& c : T::Descriptor().columnas)
    if (TField* campo = ds.FindField(c.nombre))
      std::visit([&](auto m) { utabla::EscribirCampo(*campo, Yo().*m); }, c.miembro);
}

template <typename T>
nlohmann::ordered_json TTablaDe<T>::ConvertirAJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& c : T::Descriptor().columnas)
    std::visit([&](auto m) { j[c.nombre] = utabla::ValorJson(Yo().*m); }, c.miembro);
  return j;
}

template <typename T>
std::unique_ptr<T> TTablaDe<T>::CrearDesdeJson(const nlohmann::ordered_json& objeto) {
  auto r = std::make_unique<T>();
  if (!objeto.is_object()) return r;
  const auto& d = T::Descriptor();
  // Columns by exact name, built once: one look-up per member instead of a
  // search of the object per column. An object holds each name once (the
  // parser keeps the first of repeated members).
  static const auto porNombre = [&d] {
    std::unordered_map<std::string_view, size_t> m;
    for (size_t i = 0; i < d.columnas.size(); ++i) m.emplace(d.columnas[i].nombre, i);
    return m;
  }();
  for (const auto& miembro : objeto.items()) {
    // Named references, not a structured binding: the lambda below captures
    // the value, which clang before 16 does not allow for a binding.
    const std::string& nombre = miembro.key();
    const nlohmann::ordered_json& valor = miembro.value();
    const auto it = porNombre.find(nombre);
    if (it == porNombre.end() || valor.is_null()) continue;
    const auto& c = d.columnas[it->second];
    std::visit([&](auto m) { utabla::LeerJson((*r).*m, valor, d.tabla, c.nombre); }, c.miembro);
  }
  return r;
}

template <typename T>
std::vector<std::unique_ptr<T>> TTablaDe<T>::CrearListaDesdeJson(const nlohmann::ordered_json& arreglo) {
  std::vector<std::unique_ptr<T>> lista;
  if (!arreglo.is_array()) return lista;
  lista.reserve(arreglo.size());
  for (const auto& e : arreglo) lista.push_back(CrearDesdeJson(e));
  return lista;
}

template <typename T>
void TTablaDe<T>::ObtenerSQLCreateTable(std::string& sql) {
  const auto& d = T::Descriptor();
  std::string s = "CREATE TABLE IF NOT EXISTS " + d.tabla + " (";
  for (const auto& c : d.columnas) {
    s += c.nombre;
    s += ' ';
    s += c.tipoSQL;
    s += c.noNulo ? " NOT NULL, " : " NULL, ";
  }
  sql = s + "PRIMARY KEY(" + d.clave + "))";
}
