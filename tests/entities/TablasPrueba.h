#pragma once
// What the tests of the row classes share: the expected columns of every
// table (EsquemaPrueba.h: copied by hand, never derived from the class),
// records with every field set at random, a field-by-field comparison that
// names the column that differs, and a fixture that checks a table as its
// CREATE statement makes it and carries a record through JSON and the
// database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uTelemetria.h"
#include "data/BaseLocalPrueba.h"
#include "entities/EsquemaPrueba.h"
#include "entities/utabla.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"
#include "support/EventosPrueba.h"

// Statement texts and a record from JSON text, in one call each.
template <typename T>
std::string CreateTable() {
  std::string sql;
  T::ObtenerSQLCreateTable(sql);
  return sql;
}

template <typename T>
std::string Insert(const T& r, bool reemplazar = false) {
  std::string sql;
  r.ObtenerSQLInsert(sql, reemplazar);
  return sql;
}

template <typename T>
std::string Update(const T& r) {
  std::string sql;
  r.ObtenerSQLUpdate(sql);
  return sql;
}

template <typename T>
std::unique_ptr<T> DesdeJson(const std::string& json) {
  return T::CrearDesdeJson(TextoAJson(json));
}

// The value type of a column's member; a text member in a column not
// declared as TEXT holds numbers.
template <typename T>
TipoValor TipoDeMiembro(const TColumnaDe<T>& c) {
  return std::visit(
      [&](auto m) {
        using V = std::decay_t<decltype((std::declval<T&>().*m).ValueOrDefault())>;
        if constexpr (std::is_same_v<V, std::string>)
          return std::string_view(c.tipoSQL).starts_with("TEXT") ? Texto : TextoNumerico;
        else if constexpr (std::is_same_v<V, int32_t>)
          return Entero;
        else if constexpr (std::is_same_v<V, int64_t>)
          return Entero64;
        else
          return Dinero;
      },
      c.miembro);
}

// Random values. Texts always carry a single quote, with double quotes,
// commas, line breaks and non-ASCII letters mixed in, within the declared
// length of the column; a text kept in a REAL column is a number. Integers
// cover the whole 32-bit range; 64-bit integers (document numbers) and
// amounts (four decimals) go well past it while a REAL column and a JSON
// number still hold them exactly.
inline void ValorAlAzar(TNullable<std::string>& f, const char* tipoSQL, std::mt19937_64& g) {
  const std::string_view tipo(tipoSQL);
  if (!tipo.starts_with("TEXT(")) {
    f = std::to_string(std::uniform_int_distribution<int>(1, 20)(g));
    return;
  }
  static const char* const piezas[] = {"a", "B", "z", "7", " ", "\"", ",", "\n", ";", "ñ", "É", "é", "O'Brien"};
  const size_t largo = std::min<size_t>(std::stoul(std::string(tipo.substr(5))), 20);
  const size_t n = std::uniform_int_distribution<size_t>(1, largo)(g);
  const size_t comilla = std::uniform_int_distribution<size_t>(0, n - 1)(g);
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += i == comilla ? "'" : piezas[std::uniform_int_distribution<size_t>(0, std::size(piezas) - 1)(g)];
  f = s;
}
inline void ValorAlAzar(TNullable<int32_t>& f, const char*, std::mt19937_64& g) {
  f = std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(g);
}
inline void ValorAlAzar(TNullable<int64_t>& f, const char*, std::mt19937_64& g) {
  f = std::uniform_int_distribution<int64_t>(-999'999'999'999'999, 999'999'999'999'999)(g);
}
inline void ValorAlAzar(TNullable<Currency>& f, const char*, std::mt19937_64& g) {
  f = Currency::FromRaw(std::uniform_int_distribution<int64_t>(-100'000'000'000'000, 100'000'000'000'000)(g));
}

// Sets every column of the record to a random value of its field's type.
template <typename T>
void LlenarAlAzar(T& r, std::mt19937_64& g) {
  for (const auto& c : T::Descriptor().columnas) std::visit([&](auto m) { ValorAlAzar(r.*m, c.tipoSQL, g); }, c.miembro);
}

// The record's JSON object as the cloud may send it: integers with a
// fraction (away from zero) and amounts with digits past the fourth decimal.
// Read back, it must give the record again (integers truncated toward zero,
// amounts rounded), which shows a column read with the wrong value type.
template <typename T>
nlohmann::ordered_json JsonConSobrantes(const T& r) {
  auto j = r.ConvertirAJson();
  for (const auto& c : T::Descriptor().columnas)
    std::visit(
        [&](auto m) {
          const auto& f = r.*m;
          using V = std::decay_t<decltype(f.ValueOrDefault())>;
          if (f.IsNull()) return;
          if constexpr (std::is_integral_v<V>) {
            const V n = f.Value();
            // At the ends of the range a fraction would leave it.
            if (n != std::numeric_limits<V>::min() && n != std::numeric_limits<V>::max())
              j[c.nombre] = static_cast<double>(n) + (n < 0 ? -0.75 : 0.75);
          } else if constexpr (std::is_same_v<V, Currency>) {
            j[c.nombre] = (static_cast<double>(f.Value().Raw()) + 0.3) / 10000;
          }
        },
        c.miembro);
  return j;
}

template <typename V>
std::string MostrarCampo(const TNullable<V>& f) {
  if (f.IsNull()) return "<null>";
  std::ostringstream o;
  if constexpr (std::is_same_v<V, Currency>)
    o << f.Value().Raw() << "/10000";
  else
    o << f.Value();
  return o.str();
}

// Compares two records column by column; a failure names the step, the
// column and both values.
template <typename T>
void EsperarIguales(const T& esperado, const T& obtenido, const std::string& paso) {
  for (const auto& c : T::Descriptor().columnas)
    std::visit(
        [&](auto m) {
          EXPECT_TRUE(esperado.*m == obtenido.*m)
              << paso << ", " << c.nombre << ": " << MostrarCampo(esperado.*m) << " / " << MostrarCampo(obtenido.*m);
        },
        c.miembro);
}

inline bool Contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// A column as the database declares it.
struct ColumnaDeLaBase {
  std::string nombre;
  std::string tipo;
  bool noNulo;
  bool clave;
};

// How the round trip feeds the record's JSON back: as written, or also with
// integers carrying fractions and amounts extra decimals (JsonConSobrantes).
enum class JsonDeEntrada { Exacto, ConSobrantes };

// A fresh company database, with the checks of a table and of a record.
class BaseTablasPrueba : public BaseLocalPrueba {
 protected:
  // The row of the table with that id, loaded into a fresh record.
  template <typename T>
  T Leer(const std::string& tabla, const std::string& id, bool nulosComoVacios = false) {
    auto c = Abrir();
    TSQLQuery q(c.get());
    q.SetSQL("SELECT * FROM " + tabla + " WHERE id = :id");
    q.ParamByName("id").SetAsString(id);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1) << tabla;
    T r;
    r.CargarDesdeDataset(q, nulosComoVacios);
    return r;
  }

  // Creates the table with the class's CREATE statement and reads its column
  // list again: the lists are process-wide, and the list of an earlier
  // test's database must not stand for this one.
  template <typename T>
  void CrearTabla() {
    std::string sql;
    T::ObtenerSQLCreateTable(sql);
    Sql(sql);
    EXPECT_TRUE(T::ListaColumnas().Refrescar()) << T::Descriptor().tabla;
  }

  // Lists are process-wide: reads the list of T again from this test's
  // database (after the test changed the table's columns).
  template <typename T>
  void RefrescarLista() {
    ASSERT_TRUE(T::ListaColumnas().Refrescar()) << T::Descriptor().tabla;
  }

  std::vector<ColumnaDeLaBase> ColumnasDeLaBase(const std::string& tabla) const {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::vector<ColumnaDeLaBase> r;
    EXPECT_EQ(sqlite3_prepare_v2(c->Handle(), ("PRAGMA table_info(" + tabla + ")").c_str(), -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
      r.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_int(st, 3) != 0,
                   sqlite3_column_int(st, 5) != 0});
    sqlite3_finalize(st);
    return r;
  }

  // The class's CREATE statement runs and makes exactly the table's
  // expected columns (ColumnasEsperadas), in order, keyed by the first one
  // alone; the member behind each column holds the expected value type, and
  // no member serves two columns (that would leave another one out of every
  // operation).
  template <typename T>
  void ComprobarEstructura(const std::string& tabla) {
    SCOPED_TRACE(tabla);
    const auto& esperadas = ColumnasEsperadas(tabla);
    EXPECT_EQ(T().NombreTabla(), tabla);
    std::string create;
    T::ObtenerSQLCreateTable(create);
    EXPECT_TRUE(create.starts_with("CREATE TABLE IF NOT EXISTS " + tabla + " (")) << create;
    CrearTabla<T>();
    const auto columnas = ColumnasDeLaBase(tabla);
    ASSERT_EQ(columnas.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
      const auto& e = esperadas[i];
      EXPECT_EQ(columnas[i].nombre, e.nombre) << "columna " << i + 1;
      EXPECT_EQ(columnas[i].tipo, e.tipo) << e.nombre;
      EXPECT_EQ(columnas[i].noNulo, e.noNulo) << e.nombre;
      EXPECT_EQ(columnas[i].clave, i == 0) << e.nombre;
    }
    const auto& cols = T::Descriptor().columnas;
    ASSERT_EQ(cols.size(), esperadas.size());
    for (size_t i = 0; i < cols.size(); ++i) {
      if (esperadas[i].valor != SinIndicar) {
        EXPECT_EQ(TipoDeMiembro(cols[i]), esperadas[i].valor) << cols[i].nombre;
      }
      for (size_t j = i + 1; j < cols.size(); ++j)
        EXPECT_FALSE(cols[i].miembro == cols[j].miembro) << cols[i].nombre << " y " << cols[j].nombre;
    }
  }

  // The one row a SELECT gives, loaded into a fresh record.
  template <typename T>
  T LeerFila(const std::string& select, bool nulosComoVacios = false) {
    auto c = Abrir();
    TSQLQuery q(c.get());
    q.SetSQL(select);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1) << select;
    T r;
    r.CargarDesdeDataset(q, nulosComoVacios);
    return r;
  }

  // The record comes back unchanged from its JSON object (whose members are
  // the columns in table order), from that JSON as text with four decimals,
  // and from its INSERT read back through SELECT * and CargarDesdeDataset.
  // The table must exist with its column list read.
  template <typename T>
  void IdaYVuelta(const T& r, const std::string& tabla, JsonDeEntrada entrada = JsonDeEntrada::Exacto) {
    const auto json = r.ConvertirAJson();
    std::vector<std::string> claves, nombres;
    for (const auto& [clave, valor] : json.items()) claves.push_back(clave);
    for (const auto& c : T::Descriptor().columnas) nombres.emplace_back(c.nombre);
    EXPECT_EQ(claves, nombres);
    EsperarIguales(r, *T::CrearDesdeJson(json), "JSON");
    EsperarIguales(r, *T::CrearDesdeJson(TextoAJson(r.ConvertirAJsonTexto())), "texto JSON");
    if (entrada == JsonDeEntrada::ConSobrantes)
      EsperarIguales(r, *T::CrearDesdeJson(JsonConSobrantes(r)), "JSON con decimales de más");

    std::string insert;
    r.ObtenerSQLInsert(insert, false);
    Sql(insert);
    // The row just inserted, whatever rows the table had before.
    EsperarIguales(r, LeerFila<T>("SELECT * FROM " + tabla + " ORDER BY rowid DESC LIMIT 1"), "INSERT");
  }

  // `vueltas` records with every field random, each through IdaYVuelta; with
  // conUpdate the row is then overwritten by the UPDATE of another random
  // record with the same id, read back by id. The table must exist with its
  // column list read.
  template <typename T, bool conUpdate = false>
  void VueltasAlAzar(const std::string& tabla, std::mt19937_64& g, int vueltas, JsonDeEntrada entrada) {
    SCOPED_TRACE(tabla);
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
      T r;
      LlenarAlAzar(r, g);
      IdaYVuelta(r, tabla, entrada);
      if constexpr (conUpdate) {
        T cambiado;
        LlenarAlAzar(cambiado, g);
        cambiado.id = r.id;
        Sql(Update(cambiado));
        EsperarIguales(cambiado, Leer<T>(tabla, r.id.Value()), "UPDATE");
      }
    }
  }

  // ComprobarEstructura, then VueltasAlAzar on the table it made.
  template <typename T>
  void ComprobarTabla(const std::string& tabla, std::mt19937_64& g, int vueltas, JsonDeEntrada entrada) {
    ComprobarEstructura<T>(tabla);
    VueltasAlAzar<T>(tabla, g, vueltas, entrada);
  }
};

// BaseTablasPrueba with LocalPOS put back afterwards (the test's user kept)
// and the Registro events kept as (code, message) instead of being written
// (Eventos(), eventos_).
class TablasConEventosPrueba : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    guardado_ = LocalPOS;
    eventos_.Capturar();
  }
  void TearDown() override {
    eventos_.Soltar();
    const std::string usuario = LocalPOS.lastuser;
    LocalPOS = guardado_;
    LocalPOS.lastuser = usuario;
    BaseTablasPrueba::TearDown();
  }

  std::vector<std::pair<int64_t, std::string>> Eventos() const { return eventos_.Todos(); }

  TrecPOS guardado_;
  EventosPrueba eventos_;
};
