// Row classes of the delivery persons, saved sale lines, gift cards and
// loyalty-point movements: their tables as created on a fresh database, full
// round trips through JSON and through the database, and the points where
// they stand apart from the other tables.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uEjecutarQuery.h"
#include "entities/sales/Delivery.h"
#include "entities/sales/Giftcards.h"
#include "entities/sales/Movpuntos.h"
#include "entities/sales/Renglones.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"

namespace {

struct ColumnaEsperada {
  std::string nombre;
  std::string tipo;
  bool noNulo;
};

// The tables as they must be created, column by column.
const std::vector<ColumnaEsperada> kDelivery = {
    {"id", "TEXT(36)", true},
    {"idempresa", "TEXT(36)", true},
    {"scoddelivery", "TEXT(10)", true},
    {"sapellido", "TEXT(150)", true},
    {"snombre", "TEXT(200)", false},
    {"stelefono", "TEXT(50)", false},
    {"semail", "TEXT(200)", false},
    {"slocalidad", "TEXT(50)", false},
    {"bactivo", "TEXT(1)", false},
    {"idsucursal", "REAL", false},
    {"soperadorcreacion", "TEXT(50)", false},
    {"fcreacion", "TEXT(36)", false},
    {"soperadormodificacion", "TEXT(50)", false},
    {"fmodificacion", "TEXT(36)", false},
    {"insertedon", "TEXT(36)", false},
    {"updatedon", "TEXT(36)", false},
    {"deletedon", "TEXT(36)", false},
};

const std::vector<ColumnaEsperada> kRenglones = {
    {"idrenglon", "REAL", true},
    {"idproducto", "TEXT(36)", false},
    {"idfamilia", "TEXT(36)", false},
    {"scodproducto", "TEXT(20)", false},
    {"sean", "TEXT(15)", false},
    {"stipoproducto", "TEXT(1)", false},
    {"snombre", "TEXT(100)", false},
    {"rcantidad", "REAL", false},
    {"rpreciou", "REAL", false},
    {"rcostou", "REAL", false},
    {"rneto", "REAL", false},
    {"rimpuestos", "REAL", false},
    {"rdescuentos", "REAL", false},
    {"rpromociones", "REAL", false},
    {"rporciva", "REAL", false},
    {"rporcdgr", "REAL", false},
    {"rvalorimpinterno", "REAL", false},
    {"rtotal", "REAL", false},
    {"rstock", "REAL", false},
    {"idpromocion", "TEXT(36)", false},
    {"sleyendaticket", "TEXT(100)", false},
    {"bpromocionconimpuestos", "TEXT(1)", false},
    {"bimpreso", "TEXT(1)", false},
};

const std::vector<ColumnaEsperada> kGiftcards = {
    {"id", "TEXT(36)", true},
    {"idempresa", "TEXT(36)", true},
    {"idcliente", "TEXT(36)", true},
    {"scodigo", "TEXT(10)", true},
    {"fvigenciadesde", "TEXT(36)", true},
    {"fvigenciahasta", "TEXT(36)", false},
    {"stipo", "TEXT(1)", false},
    {"idproducto", "TEXT(36)", false},
    {"rvalor", "REAL", false},
    {"bactivo", "TEXT(1)", false},
    {"soperadorcreacion", "TEXT(50)", false},
    {"fcreacion", "TEXT(36)", false},
    {"soperadormodificacion", "TEXT(50)", false},
    {"fmodificacion", "TEXT(36)", false},
    {"soperadoraplicacion", "TEXT(50)", false},
    {"faplicacion", "TEXT(36)", false},
    {"insertedon", "TEXT(36)", false},
    {"updatedon", "TEXT(36)", false},
    {"deletedon", "TEXT(36)", false},
};

const std::vector<ColumnaEsperada> kMovpuntos = {
    {"id", "TEXT(36)", true},
    {"idempresa", "TEXT(36)", true},
    {"idcliente", "TEXT(36)", true},
    {"idmovimiento", "TEXT(36)", false},
    {"stipo", "TEXT(1)", false},
    {"isumaresta", "REAL", true},
    {"ipuntosfidelizacion", "REAL", true},
    {"soperadorcreacion", "TEXT(50)", false},
    {"fcreacion", "TEXT(36)", false},
    {"soperadormodificacion", "TEXT(50)", false},
    {"fmodificacion", "TEXT(36)", false},
    {"insertedon", "TEXT(36)", false},
    {"updatedon", "TEXT(36)", false},
    {"deletedon", "TEXT(36)", false},
};

// Texts mix quotes, commas, line breaks and non-ASCII letters, which the
// statement literals and the JSON writer must carry unchanged.
std::string TextoAlAzar(std::mt19937& gen) {
  static const std::vector<std::string> piezas = {"a", "Z", "7", " ", "'", "\"", ",", "\n", "ñ", "é", "O'Brien", ";"};
  std::uniform_int_distribution<int> largo(1, 12);
  std::uniform_int_distribution<size_t> pieza(0, piezas.size() - 1);
  std::string s;
  for (int i = largo(gen); i > 0; --i) s += piezas[pieza(gen)];
  return s;
}

// Sets every column of the record to a random value of its type. Amounts
// stay within what a REAL column and a JSON number carry exactly to four
// decimals.
template <typename T>
void LlenarAlAzar(T& r, std::mt19937& gen) {
  for (const auto& c : T::Descriptor().columnas) {
    std::visit(
        [&](auto miembro) {
          auto& campo = r.*miembro;
          using V = std::decay_t<decltype(campo.ValueOrDefault())>;
          if constexpr (std::is_same_v<V, std::string>) {
            campo = TextoAlAzar(gen);
          } else if constexpr (std::is_same_v<V, Currency>) {
            campo = Currency::FromRaw(std::uniform_int_distribution<int64_t>(-100'000'000'000'000, 100'000'000'000'000)(gen));
          } else {
            campo = std::uniform_int_distribution<V>(std::numeric_limits<V>::min(), std::numeric_limits<V>::max())(gen);
          }
        },
        c.miembro);
  }
}

// Compares two records column by column, naming the column that differs.
template <typename T>
void EsperarIguales(const T& esperado, const T& obtenido) {
  for (const auto& c : T::Descriptor().columnas) {
    std::visit(
        [&](auto miembro) {
          const auto& a = esperado.*miembro;
          const auto& b = obtenido.*miembro;
          EXPECT_EQ(a.HasValue(), b.HasValue()) << c.nombre;
          if (a.HasValue() && b.HasValue()) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a.Value())>, Currency>)
              EXPECT_EQ(a.Value().Raw(), b.Value().Raw()) << c.nombre;
            else
              EXPECT_EQ(a.Value(), b.Value()) << c.nombre;
          }
        },
        c.miembro);
  }
}

class PedidosTablas : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // The column lists are process-wide: start each test with them empty so
    // the first INSERT reads this test's database.
    TDelivery::ListaColumnas().Reemplazar({});
    TRenglones::ListaColumnas().Reemplazar({});
    TGiftcards::ListaColumnas().Reemplazar({});
    TMovpuntos::ListaColumnas().Reemplazar({});
  }

  template <typename T>
  void CrearTabla() {
    std::string sql;
    T::ObtenerSQLCreateTable(sql);
    Sql(sql);
  }

  // Gift cards and point movements live in the cloud: the data layer's
  // refresh keeps no column list for them, so their INSERT only names columns
  // once a caller has filled the list. Fill it from the table as created.
  template <typename T>
  void LlenarListaAMano(const std::string& tabla) {
    std::vector<std::string> nombres;
    for (const auto& c : ColumnasDeLaBase(tabla)) nombres.push_back(c.nombre);
    T::ListaColumnas().Reemplazar(nombres);
  }

  std::vector<ColumnaEsperada> ColumnasDeLaBase(const std::string& tabla) const {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::vector<ColumnaEsperada> r;
    const std::string sql = "PRAGMA table_info(" + tabla + ")";
    EXPECT_EQ(sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
      r.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_int(st, 3) != 0});
    sqlite3_finalize(st);
    return r;
  }

  template <typename T>
  void Verificar(const std::string& tabla, const std::vector<ColumnaEsperada>& esperadas, unsigned semilla,
                 bool listaAMano) {
    SCOPED_TRACE(tabla);
    CrearTabla<T>();
    if (listaAMano) LlenarListaAMano<T>(tabla);
    const auto columnas = ColumnasDeLaBase(tabla);
    ASSERT_EQ(columnas.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
      EXPECT_EQ(columnas[i].nombre, esperadas[i].nombre) << "columna " << i + 1;
      EXPECT_EQ(columnas[i].tipo, esperadas[i].tipo) << esperadas[i].nombre;
      EXPECT_EQ(columnas[i].noNulo, esperadas[i].noNulo) << esperadas[i].nombre;
    }

    // Every column has a member of its own (a member listed twice would leave
    // another one out of every operation).
    const auto& cols = T::Descriptor().columnas;
    for (size_t i = 0; i < cols.size(); ++i)
      for (size_t j = i + 1; j < cols.size(); ++j)
        EXPECT_FALSE(cols[i].miembro == cols[j].miembro) << cols[i].nombre << " y " << cols[j].nombre;

    std::mt19937 gen(semilla);
    T original;
    LlenarAlAzar(original, gen);

    // Through JSON text, as it travels to and from the cloud.
    const std::string texto = JsonATexto(original.ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales);
    const auto desdeJson = T::CrearDesdeJson(TextoAJson(texto));
    ASSERT_TRUE(desdeJson);
    EsperarIguales(original, *desdeJson);

    // Through the database.
    std::string insert;
    original.ObtenerSQLInsert(insert, false);
    std::string error;
    ASSERT_TRUE(EjecutarQuery(tabla, insert, error)) << error;
    TSQLQuery q;
    CargarQueryDesdeFS("SELECT * FROM " + tabla, q);
    ASSERT_EQ(q.RecordCount(), 1);
    T leido;
    leido.CargarDesdeDataset(q, false);
    EsperarIguales(original, leido);
  }
};

TEST_F(PedidosTablas, TablasCreadasYRegistrosQueVuelvenIguales) {
  Verificar<TDelivery>("Delivery", kDelivery, 11, false);
  Verificar<TRenglones>("Renglones", kRenglones, 12, false);
  Verificar<TGiftcards>("Giftcards", kGiftcards, 13, true);
  Verificar<TMovpuntos>("Movpuntos", kMovpuntos, 14, true);
}

TEST_F(PedidosTablas, RenglonesSeCreaConClaveIdrenglon) {
  std::string sql;
  TRenglones::ObtenerSQLCreateTable(sql);
  EXPECT_EQ(sql,
            "CREATE TABLE IF NOT EXISTS Renglones (idrenglon REAL NOT NULL, idproducto TEXT(36) NULL, "
            "idfamilia TEXT(36) NULL, scodproducto TEXT(20) NULL, sean TEXT(15) NULL, stipoproducto TEXT(1) NULL, "
            "snombre TEXT(100) NULL, rcantidad REAL NULL, rpreciou REAL NULL, rcostou REAL NULL, rneto REAL NULL, "
            "rimpuestos REAL NULL, rdescuentos REAL NULL, rpromociones REAL NULL, rporciva REAL NULL, "
            "rporcdgr REAL NULL, rvalorimpinterno REAL NULL, rtotal REAL NULL, rstock REAL NULL, "
            "idpromocion TEXT(36) NULL, sleyendaticket TEXT(100) NULL, bpromocionconimpuestos TEXT(1) NULL, "
            "bimpreso TEXT(1) NULL, PRIMARY KEY(idrenglon))");

  // The key is the line number: a second row with the same number replaces
  // the first only when asked to, and a row without one is refused.
  Sql(sql);
  TRenglones r;
  r.idrenglon = 1;
  r.snombre = std::string("Café");
  std::string insert, error;
  r.ObtenerSQLInsert(insert, false);
  EXPECT_EQ(insert, "INSERT INTO Renglones (idrenglon,snombre) VALUES (1,'Café')");
  ASSERT_TRUE(EjecutarQuery("Renglones", insert, error)) << error;
  EXPECT_FALSE(EjecutarQuery("Renglones", insert, error));
  r.snombre = std::string("Té");
  r.ObtenerSQLInsert(insert, true);
  ASSERT_TRUE(EjecutarQuery("Renglones", insert, error)) << error;
  EXPECT_EQ(Valor("SELECT snombre FROM Renglones WHERE idrenglon = 1"), "Té");

  TRenglones sinClave;
  sinClave.snombre = std::string("x");
  sinClave.ObtenerSQLInsert(insert, false);
  EXPECT_FALSE(EjecutarQuery("Renglones", insert, error));
}

TEST_F(PedidosTablas, RenglonesNoArmaUpdate) {
  TRenglones vacio;  // key unset: still no error
  std::string sql;
  EXPECT_NO_THROW(vacio.ObtenerSQLUpdate(sql));
  EXPECT_EQ(sql, "");

  TRenglones r;
  r.idrenglon = 4;
  r.rtotal = Currency::FromInt(10);
  sql = "SELECT 1";
  r.ObtenerSQLUpdate(sql);
  EXPECT_EQ(sql, "SELECT 1");
}

TEST_F(PedidosTablas, MovpuntosSumarestaEsUnImporte) {
  CrearTabla<TMovpuntos>();
  LlenarListaAMano<TMovpuntos>("Movpuntos");
  // The record the checkout fills for a credit note.
  TMovpuntos m;
  m.id = std::string("m1");
  m.idempresa = std::string("e1");
  m.idcliente = std::string("c1");
  m.isumaresta = Currency::FromInt(-1);
  m.ipuntosfidelizacion = 25;

  std::string insert, error;
  m.ObtenerSQLInsert(insert, false);
  EXPECT_EQ(insert,
            "INSERT INTO Movpuntos (id,idempresa,idcliente,isumaresta,ipuntosfidelizacion) "
            "VALUES ('m1','e1','c1',-1.0000,25)");
  ASSERT_TRUE(EjecutarQuery("Movpuntos", insert, error)) << error;

  const auto json = m.ConvertirAJson();
  ASSERT_EQ(json.size(), 14u);
  EXPECT_EQ(JsonATexto(json["isumaresta"], FormatoNumerosJson::TodosCuatroDecimales), "-1.0000");
  EXPECT_EQ(json["isumaresta"].get<double>(), -1.0);
  EXPECT_TRUE(json["soperadormodificacion"].is_null());

  // From the cloud: the sign as an amount, the points truncated.
  const auto desde = TMovpuntos::CrearDesdeJson(TextoAJson(R"({"isumaresta":-1,"ipuntosfidelizacion":12.9})"));
  ASSERT_TRUE(desde->isumaresta.HasValue());
  EXPECT_EQ(desde->isumaresta.Value().Raw(), -10000);
  EXPECT_EQ(desde->ipuntosfidelizacion.Value(), 12);

  // From the database: a stored 1 (or -1) comes back as that amount.
  Sql("UPDATE Movpuntos SET isumaresta = 1");
  TSQLQuery q;
  CargarQueryDesdeFS("SELECT * FROM Movpuntos", q);
  TMovpuntos leido;
  leido.CargarDesdeDataset(q, false);
  EXPECT_EQ(leido.isumaresta.Value().Raw(), 10000);
}

}  // namespace
