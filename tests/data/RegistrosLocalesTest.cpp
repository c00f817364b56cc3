/*
 * Exercises the code that inserts, updates, upserts and deletes rows of a local SQLite table from
 * an in-memory data set, a JSON object or a generic record. A typical case posts one row into a
 * TkbmMemTable, hands it to a writer that works on the current row, then reads the database back
 * and often the data set too. The iTipoSincro stored in Modelos decides whether AgregarRegistro
 * and ActualizarRegistro write locally or go through the hooks in EnlacesDatos. Recording of
 * statements has to start before the writer runs, because earlier ones are not kept.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/RegistrosPrueba.h"
#include "data/uEnlacesDatos.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

namespace {

// The table does have a __aux column, so finding it NULL after an insert proves that the writer
// skipped the field, not that there was nowhere to put it.
const char* const kVentas =
    "CREATE TABLE Ventas (id TEXT(36) NOT NULL, sNombre TEXT(100), rTotal REAL, iCantidad INTEGER, "
    "InsertedOn TEXT(24), UpdatedOn TEXT(24), DeletedOn TEXT(24), sOperadorCreacion TEXT(50), fCreacion TEXT(24), "
    "sOperadorModificacion TEXT(50), fModificacion TEXT(24), __aux TEXT, PRIMARY KEY(id));"
    "CREATE TABLE Modelos (idTabla TEXT NOT NULL PRIMARY KEY, iTipoSincro INTEGER);";

// Holds a quote, a statement end and a comment marker. Spliced into SQL text it would break the
// statement or run the DROP; bound as a value it must come back unchanged.
const char* const kRaro = "O'Higgins'; DROP TABLE x;--";

// Name and type of one data set field; the size is derived from the type in Crear.
struct Campo {
  const char* nombre;
  TFieldType tipo;
};

// Covers the columns of Ventas in table order. A test that fills only a few fields leaves the rest
// null, which is how the NULL handling gets checked.
const std::vector<Campo> kCamposVentas = {
    {"id", TFieldType::ftString},        {"sNombre", TFieldType::ftString},
    {"rTotal", TFieldType::ftFloat},     {"iCantidad", TFieldType::ftInteger},
    {"InsertedOn", TFieldType::ftString}, {"UpdatedOn", TFieldType::ftString},
    {"DeletedOn", TFieldType::ftString}, {"sOperadorCreacion", TFieldType::ftString},
    {"fCreacion", TFieldType::ftString}, {"sOperadorModificacion", TFieldType::ftString},
    {"fModificacion", TFieldType::ftString}, {"__aux", TFieldType::ftString}};

class RegistrosLocalesTest : public RegistrosPrueba {
 protected:
  void SetUp() override {
    // The base has to run first: it prepares the database and forgets the kept table layouts
    // before Ventas is created.
    RegistrosPrueba::SetUp();
    Sql(kVentas);
  }

  // An open in-memory table with the fields, in that order.
  static void Crear(TkbmMemTable& t, const std::vector<Campo>& campos) {
    // Only strings get a size, 100; other types pass 0. Field order follows the list, which the
    // update test relies on to move the key around.
    for (const auto& c : campos) t.AddFieldDef(c.nombre, c.tipo, c.tipo == TFieldType::ftString ? 100 : 0);
    t.CreateTable();
  }
  // A data set row as a screen leaves it: appended and posted.
  static void NuevaVenta(TkbmMemTable& t, const std::string& id, const std::string& nombre) {
    // The appended row becomes the current one, and that is the row the writers take.
    t.Append();
    t.FieldByName("id").SetAsString(id);
    t.FieldByName("sNombre").SetAsString(nombre);
    t.FieldByName("iCantidad").SetAsInteger(1);
    t.Post();
  }
  // Leaves at most one row in Modelos. The kind is spliced in without quotes, so "NULL" stores a
  // real NULL while "" stores no row at all: two separate cases for the callers.
  void Modelo(const std::string& tabla, const std::string& tipo) {
    Sql("DELETE FROM Modelos");
    if (!tipo.empty()) Sql("INSERT INTO Modelos VALUES ('" + tabla + "', " + tipo + ")");
  }
  // The first argument is spliced in as an expression, so callers may pass typeof(...) or a
  // concatenation as well as a column name. The id sits between plain quotes and must not contain
  // an apostrophe.
  std::string Columna(const std::string& columna, const std::string& id) {
    return Valor("SELECT " + columna + " FROM Ventas WHERE id = '" + id + "'");
  }
  // Uses SQLite's typeof, which answers "null" for a NULL and so tells it apart from an empty text
  // or a zero.
  std::string Tipo(const std::string& columna, const std::string& id) {
    return Columna("typeof(" + columna + ")", id);
  }
};

// ---------------------------------------------------------------- inserts

TEST_F(RegistrosLocalesTest, NuevaFilaLocalLlevaSellosYValoresEnlazados) {
  // Bait for the DROP TABLE in kRaro: the count on x near the end can only answer "0" while the
  // table still exists.
  Sql("CREATE TABLE x (a TEXT)");
  Modelo("Ventas", "2");
  GrabarSentencias();
  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  const std::string id = NuevoGUID();
  ds.Append();
  ds.FieldByName("id").SetAsString(id);
  ds.FieldByName("sNombre").SetAsString(kRaro);
  ds.FieldByName("iCantidad").SetAsInteger(3);
  ds.FieldByName("sOperadorCreacion").SetAsString("otro");  // the writer's operator wins
  ds.FieldByName("__aux").SetAsString("ayuda");            // a helper column of the screen
  ds.Post();

  // Brackets the write between two clock readings. The stamps have a fixed width with the largest
  // unit first, so comparing them as strings compares them in time.
  const std::string antes = Ahora();
  std::string error;
  ASSERT_TRUE(AgregarRegistro("Ventas", "id", ds, error)) << error;
  const std::string despues = Ahora();

  const std::string insertado = Columna("InsertedOn", id);
  EXPECT_TRUE(EsISO(insertado)) << insertado;
  EXPECT_GE(insertado, antes);
  EXPECT_LE(insertado, despues);
  // Both columns must hold the very same text, so the writer has to use one reading of the clock
  // for the two; two readings could differ by a millisecond.
  EXPECT_EQ(Columna("fCreacion", id), insertado);
  EXPECT_EQ(Tipo("UpdatedOn", id), "null");  // pending upload
  EXPECT_EQ(Columna("sOperadorCreacion", id), "cajero");
  EXPECT_EQ(Columna("sNombre", id), kRaro);
  EXPECT_EQ(Tipo("rTotal", id), "null");  // a null float stays NULL, not 0
  EXPECT_EQ(Columna("iCantidad", id), "3");
  EXPECT_EQ(Tipo("__aux", id), "null");  // "__" columns are never written
  EXPECT_EQ(Valor("SELECT count(*) FROM x"), "0");

  // Reals are kept to four decimals, as a "0.0000" literal would store them.
  ds.Append();
  // The short id makes a second row next to the first. 1.23456 rounds at the fourth decimal to
  // 1.2346.
  ds.FieldByName("id").SetAsString("r");
  ds.FieldByName("rTotal").SetAsFloat(1.23456);
  ds.Post();
  ASSERT_TRUE(AgregarRegistroLocal("Ventas", "id", ds, error)) << error;
  EXPECT_EQ(Columna("rTotal", "r"), "1.2346");

  // The values travelled bound: no statement text carries them.
  bool hayInsert = false;
  // rfind with position 0 is a starts-with test. Finding the INSERT proves that recording worked;
  // without it, the two negative checks below would also pass on an empty list.
  for (const auto& s : Sentencias()) hayInsert |= s.rfind("INSERT INTO \"Ventas\" (", 0) == 0;
  EXPECT_TRUE(hayInsert);
  NingunaSentenciaCon("Higgins");
  // The Columna queries above carry this id in their own text, so the check also depends on them
  // not running on the recorded connection.
  NingunaSentenciaCon(id);
}

TEST_F(RegistrosLocalesTest, ClaveRepetidaFallaSinDejarValoresEnElLog) {
  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  NuevaVenta(ds, "v1", "primera");
  std::string error;
  ASSERT_TRUE(AgregarRegistroLocal("Ventas", "id", ds, error)) << error;
  // Edits the same row instead of appending, so the id stays "v1" and the second insert collides
  // with the primary key.
  ds.Edit();
  ds.FieldByName("sNombre").SetAsString("secreto-del-cliente");
  ds.Post();

  EXPECT_FALSE(AgregarRegistroLocal("Ventas", "id", ds, error));
  EXPECT_NE(error.find("UNIQUE constraint failed"), std::string::npos) << error;
  EXPECT_EQ(error.find("secreto"), std::string::npos) << error;  // the statement has markers only
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: AgregarRegistroLocal/Ventas/id ERROR:  "));
  NingunaLineaCon("secreto");
  // The failed insert must not replace the stored row: the first name is still there.
  EXPECT_EQ(Columna("sNombre", "v1"), "primera");
}

// Column names cannot be bound like values, so they end up in the statement text. The writer
// therefore accepts only names found in the table's layout; the field here closes the quoted
// identifier and tries to continue the SQL.
TEST_F(RegistrosLocalesTest, SoloSeNombranColumnasDeLaTablaLocal) {
  TkbmMemTable ds;
  Crear(ds, {{"id", TFieldType::ftString}, {"sNombre\" = 'x'; --", TFieldType::ftString}});
  ds.Append();
  ds.FieldByName("id").SetAsString("v1");
  ds.Post();
  std::string error;
  EXPECT_FALSE(AgregarRegistroLocal("Ventas", "id", ds, error));
  EXPECT_EQ(error, "La tabla Ventas no tiene la columna sNombre\" = 'x'; --");
  EXPECT_FALSE(AgregarRegistroLocal("NoExiste", "id", ds, error));
  EXPECT_EQ(error, "No existe la tabla local NoExiste");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "0");

  // A column added after the layout was kept is found: the layout is read
  // again when a field is missing from it.
  TkbmMemTable ds2;
  Crear(ds2, {{"id", TFieldType::ftString}, {"sNueva", TFieldType::ftString}});
  ds2.Append();
  ds2.FieldByName("id").SetAsString("v2");
  ds2.FieldByName("sNueva").SetAsString("n");
  ds2.Post();
  Sql("ALTER TABLE Ventas ADD COLUMN sNueva TEXT");
  ASSERT_TRUE(AgregarRegistroLocal("Ventas", "id", ds2, error)) << error;
  EXPECT_EQ(Columna("sNueva", "v2"), "n");
}

TEST_F(RegistrosLocalesTest, ClaveEnteraTomaLaSiguienteSecuencia) {
  Sql("CREATE TABLE Renglones (idrenglon INTEGER NOT NULL, sDescripcion TEXT, PRIMARY KEY(idrenglon))");
  // An empty table starts the sequence at 1.
  EXPECT_EQ(ObtenerSiguienteSecuencia("idrenglon", "Renglones"), 1);
  Sql("INSERT INTO Renglones VALUES (41, 'a')");

  TkbmMemTable ds;
  Crear(ds, {{"sDescripcion", TFieldType::ftString}, {"idrenglon", TFieldType::ftInteger}});
  // The key field is left null on purpose: the writer must fill it with the highest stored key
  // plus one, 41 + 1 = 42.
  ds.Append();
  ds.FieldByName("sDescripcion").SetAsString("b");
  ds.Post();
  std::string error;
  // The key is named in capitals while the field and the column are lower case, so the match has
  // to ignore case. The new number must also appear in the data set row, where the caller reads
  // it.
  ASSERT_TRUE(AgregarRegistroLocal("Renglones", "IDRENGLON", ds, error)) << error;
  EXPECT_EQ(ds.FieldByName("idrenglon").AsInteger(), 42);
  EXPECT_EQ(Valor("SELECT sDescripcion FROM Renglones WHERE idrenglon = 42"), "b");
}

// ---------------------------------------------------------------- sync kinds

TEST_F(RegistrosLocalesTest, ActualizarRegistroDeTiposLocalesDejaLaFilaPendiente) {
  struct Caso {
    const char* tipo;  // "" = no Modelos row
    bool escribe;
  };
  // No row and a NULL kind count as local, just like 0, 2 and 3. Kind 7 is refused and must leave
  // the stored row untouched. Kind 1 has its own test below.
  const Caso casos[] = {{"2", true}, {"0", true}, {"3", true}, {"", true}, {"NULL", true}, {"7", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("tipo ") + c.tipo);
    // Each case starts again from the same stored row, since a successful case changes it. 'i' and
    // 'u' are not real stamps, so any rewrite of those columns shows at once.
    Sql("DELETE FROM Ventas;"
        "INSERT INTO Ventas (id, sNombre, InsertedOn, UpdatedOn) VALUES ('v1', 'antes', 'i', 'u')");
    Modelo("Ventas", c.tipo);
    TkbmMemTable ds;
    Crear(ds, kCamposVentas);
    ds.Append();
    ds.FieldByName("id").SetAsString("v1");
    ds.FieldByName("sNombre").SetAsString("después");
    ds.FieldByName("InsertedOn").SetAsString("i");
    // The data set brings a non-null UpdatedOn, so the NULL found later in both the table and the
    // data set row comes from the writer and not from the input.
    ds.FieldByName("UpdatedOn").SetAsString("u");
    ds.Post();

    const std::string antes = Ahora();
    std::string error;
    EXPECT_EQ(ActualizarRegistro("Ventas", "id", ds, error), c.escribe) << error;
    if (c.escribe) {
      EXPECT_EQ(Tipo("UpdatedOn", "v1"), "null");
      EXPECT_TRUE(ds.FieldByName("UpdatedOn").IsNull());
      EXPECT_GE(Columna("fModificacion", "v1"), antes);
      EXPECT_TRUE(EsISO(Columna("fModificacion", "v1")));
      EXPECT_EQ(Columna("sOperadorModificacion", "v1"), "cajero");
      EXPECT_EQ(Columna("sNombre", "v1"), "después");
      EXPECT_EQ(Columna("InsertedOn", "v1"), "i");
    } else {
      EXPECT_EQ(Columna("sNombre", "v1"), "antes");
      EXPECT_EQ(Columna("UpdatedOn", "v1"), "u");
    }
  }
}

TEST_F(RegistrosLocalesTest, TipoUnoVaPorElClienteDeLaApi) {
  Modelo("Ventas", "1");
  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  // A row that must survive: when the failed insert of "v1" is taken out, the count goes from 2
  // back to 1 and "v0" becomes current again.
  NuevaVenta(ds, "v0", "quieta");
  std::string error;

  // No API client: the insert fails and the new row leaves the data set.
  NuevaVenta(ds, "v1", "nueva");
  EXPECT_FALSE(AgregarRegistro("Ventas", "id", ds, error));
  EXPECT_EQ(error, "Cliente de la API no disponible");
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("id").AsString(), "v0");

  // A refusing client: the same, with its text.
  std::vector<std::string> llamadas;
  // Notes table, key and the id of the current row, which shows that the hook is called while the
  // new row is still in the data set.
  EnlacesDatos.AgregarRegistroRemoto = [&](const std::string& t, const std::string& k, TDataSet& d, std::string& e) {
    llamadas.push_back(t + "/" + k + "/" + d.FieldByName("id").AsString());
    e = "rechazado";
    return false;
  };
  NuevaVenta(ds, "v2", "nueva");
  EXPECT_FALSE(AgregarRegistro("Ventas", "id", ds, error));
  EXPECT_EQ(error, "rechazado");
  EXPECT_EQ(llamadas, std::vector<std::string>{"Ventas/id/v2"});
  EXPECT_EQ(ds.RecordCount(), 1);

  // The update goes to the cloud only: nothing changes locally, not even
  // UpdatedOn in the data set row.
  Sql("INSERT INTO Ventas (id, sNombre, UpdatedOn) VALUES ('v0', 'quieta', 'u')");
  // Only the insert hook is set at this point, so the update still reports a missing client: the
  // two hooks are independent.
  EXPECT_FALSE(ActualizarRegistro("Ventas", "id", ds, error));
  EXPECT_EQ(error, "Cliente de la API no disponible");
  EnlacesDatos.ActualizarRegistroRemoto = [&](const std::string& t, const std::string&, TDataSet&, std::string&) {
    llamadas.push_back("actualizar " + t);
    return true;
  };
  ds.Edit();
  ds.FieldByName("sNombre").SetAsString("cambiada");
  ds.FieldByName("UpdatedOn").SetAsString("u");
  ds.Post();
  EXPECT_TRUE(ActualizarRegistro("Ventas", "id", ds, error));
  EXPECT_EQ(llamadas.back(), "actualizar Ventas");
  EXPECT_EQ(ds.FieldByName("UpdatedOn").AsString(), "u");
  EXPECT_EQ(Columna("sNombre", "v0"), "quieta");
  // The one row is the "v0" put there by hand; neither "v1" nor "v2" reached the local table.
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "1");
}

// ---------------------------------------------------------------- updates

TEST_F(RegistrosLocalesTest, UpdateNoAsignaLaClaveEnNingunaPosicion) {
  Sql("INSERT INTO Ventas (id, sNombre, iCantidad) VALUES ('v1', 'a', 1)");
  GrabarSentencias();
  // Places the key first, in the middle and last, spelled "id", "ID" and "Id". Skipping a field is
  // where a list of assignments easily gains or loses a comma, and the skip has to ignore case.
  const std::vector<std::vector<Campo>> disposiciones = {
      {{"id", TFieldType::ftString}, {"sNombre", TFieldType::ftString}, {"iCantidad", TFieldType::ftInteger}},
      {{"sNombre", TFieldType::ftString}, {"ID", TFieldType::ftString}, {"iCantidad", TFieldType::ftInteger}},
      {{"sNombre", TFieldType::ftString}, {"iCantidad", TFieldType::ftInteger}, {"Id", TFieldType::ftString}}};
  int n = 0;
  for (const auto& campos : disposiciones) {
    TkbmMemTable ds;
    Crear(ds, campos);
    ds.Append();
    ds.FieldByName("sNombre").SetAsString("n" + std::to_string(n));
    ds.FieldByName("id").SetAsString("v1");
    ds.FieldByName("iCantidad").SetAsInteger(n);
    ds.Post();
    std::string error;
    ASSERT_TRUE(ActualizarRegistroLocal("Ventas", "id", ds, error)) << error;
    // The values change with each pass ("n0|0", "n1|1", "n2|2"), so an update that did nothing
    // would leave the previous pair and fail here.
    EXPECT_EQ(Columna("sNombre || '|' || iCantidad", "v1"), "n" + std::to_string(n) + "|" + std::to_string(n));
    ++n;
  }
  int updates = 0;
  for (const auto& s : Sentencias())
    if (s.rfind("UPDATE", 0) == 0) {
      ++updates;
      // The three layouts must give the same text: the key only in the WHERE, under the name
      // passed by the caller, and a marker for each value.
      EXPECT_EQ(s, "UPDATE \"Ventas\" SET \"sNombre\" = ?, \"iCantidad\" = ? WHERE \"id\" = ?");
    }
  EXPECT_EQ(updates, 3);

  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  // An empty key name is not reported through error: the message comes from MensajeDeFallo, and
  // the lambda's own string is never looked at.
  EXPECT_EQ(MensajeDeFallo([&] {
              std::string error;
              ActualizarRegistroLocal("Ventas", "", ds, error);
            }),
            "Error: Campo Clave para actualizacion de registro en blanco.");
}

TEST_F(RegistrosLocalesTest, UpdateFallidoReleeLaFilaGuardada) {
  // The trigger aborts any update that would leave a negative quantity, so the -1 below fails
  // inside SQLite after the statement has been accepted as valid.
  Sql("INSERT INTO Ventas (id, sNombre, iCantidad) VALUES ('v1', 'guardada', 5);"
      "CREATE TRIGGER sin_negativos BEFORE UPDATE ON Ventas WHEN NEW.iCantidad < 0 "
      "BEGIN SELECT RAISE(ABORT, 'cantidad negativa'); END;");
  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  ds.Append();
  ds.FieldByName("id").SetAsString("v1");
  ds.FieldByName("sNombre").SetAsString("nombre-nuevo-privado");
  ds.FieldByName("iCantidad").SetAsInteger(-1);
  ds.Post();

  std::string error;
  EXPECT_FALSE(ActualizarRegistroLocal("Ventas", "id", ds, error));
  EXPECT_NE(error.find("cantidad negativa"), std::string::npos) << error;
  // The data set row shows what is stored.
  EXPECT_EQ(ds.FieldByName("sNombre").AsString(), "guardada");
  // The rejected -1 has been replaced by the stored 5, so a screen bound to this data set does not
  // go on showing values that were never saved.
  EXPECT_EQ(ds.FieldByName("iCantidad").AsInteger(), 5);
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: ActualizarRegistroLocal/Ventas/id ERROR:  "));
  EXPECT_TRUE(AlgunaLineaCon("No se puede Actualizar registro local error:"));
  NingunaLineaCon("nombre-nuevo-privado");
}

TEST_F(RegistrosLocalesTest, ActualizarInsertarInsertaYLuegoActualiza) {
  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  NuevaVenta(ds, "v1", "primera");
  std::string error;
  ASSERT_TRUE(ActualizarInsertarRegistroLocal("Ventas", "id", ds, error)) << error;
  const std::string insertado = Columna("InsertedOn", "v1");
  EXPECT_TRUE(EsISO(insertado));
  // An insert leaves the modification stamp NULL; a valid stamp after the second call is then
  // proof that it took the update path.
  EXPECT_EQ(Tipo("fModificacion", "v1"), "null");

  ds.Edit();
  ds.FieldByName("sNombre").SetAsString("segunda");
  // Gives the row the stored stamp, so an update that writes this field puts back the same value.
  ds.FieldByName("InsertedOn").SetAsString(insertado);
  ds.Post();
  ASSERT_TRUE(ActualizarInsertarRegistroLocal("Ventas", "id", ds, error)) << error;
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "1");
  EXPECT_EQ(Columna("sNombre", "v1"), "segunda");
  EXPECT_EQ(Columna("InsertedOn", "v1"), insertado);
  EXPECT_TRUE(EsISO(Columna("fModificacion", "v1")));

  EXPECT_EQ(MensajeDeFallo([&] { ActualizarInsertarRegistroLocal("Ventas", "", ds, error); }),
            "Error: Campo Clave para actualizacion de registro en blanco.");
  // A key column that does not exist is an ordinary failure, returned as false with a prefixed
  // text, unlike the empty key name just above.
  EXPECT_FALSE(ActualizarInsertarRegistroLocal("Ventas", "sNoHay", ds, error));
  EXPECT_EQ(error, "Error al Actualizar/Insertar Registro: La tabla Ventas no tiene la columna sNoHay");
}

TEST_F(RegistrosLocalesTest, DesdeJsonCopiaMiembrosPorNombreEnMinusculas) {
  // Members are looked up under the column name in lower case: "snombre" is taken, while "sNombre"
  // is ignored although it matches the column exactly and comes later. "otro" has no column and is
  // skipped without an error.
  const nlohmann::ordered_json fila = {{"id", "j1"}, {"snombre", "Ana"}, {"icantidad", 2}, {"sNombre", "no"},
                                       {"otro", 5}};
  std::string error;
  ASSERT_TRUE(ActualizarInsertarRegistroLocalDesdeJson("Ventas", "", fila, error)) << error;  // key: id (required)
  EXPECT_EQ(Columna("sNombre || '|' || iCantidad", "j1"), "Ana|2");
  EXPECT_EQ(Tipo("rTotal", "j1"), "null");
  EXPECT_TRUE(EsISO(Columna("InsertedOn", "j1")));

  // The id already exists, so this second call changes the stored row instead of adding one.
  ASSERT_TRUE(ActualizarInsertarRegistroLocalDesdeJson("Ventas", "id", {{"id", "j1"}, {"snombre", "Beto"}}, error))
      << error;
  EXPECT_EQ(Columna("sNombre", "j1"), "Beto");
  // The row must be a JSON object; an array is refused with false.
  EXPECT_FALSE(ActualizarInsertarRegistroLocalDesdeJson("Ventas", "id", nlohmann::ordered_json::array(), error));
}

// ---------------------------------------------------------------- others

TEST_F(RegistrosLocalesTest, BorrarQuitaLaFilaParaSiempre) {
  // The doubled quote is SQL's way of writing one, so the stored id is a'b. The data set holds it
  // with a single quote, and the delete must match it and leave only "c".
  Sql("INSERT INTO Ventas (id, sNombre) VALUES ('a''b', 'x'), ('c', 'y')");
  TkbmMemTable ds;
  Crear(ds, kCamposVentas);
  NuevaVenta(ds, "a'b", "x");
  std::string error;
  ASSERT_TRUE(BorrarRegistroLocal("Ventas", "id", ds, error)) << error;
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM Ventas"), "c");

  EXPECT_FALSE(BorrarRegistroLocal("Ventas", "sNoHay", ds, error));
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: BorrarRegistroLocal/Ventas/sNoHayERROR:  La tabla Ventas no tiene"));
}

TEST_F(RegistrosLocalesTest, DesdeTablaEjecutaElInsertDelRegistro) {
  // A marker text: a null record counts as success and must not even clear error.
  std::string error = "sin tocar";
  EXPECT_TRUE(AgregarRegistroLocalDesdeTabla("Ventas", nullptr, error));
  EXPECT_EQ(error, "sin tocar");

  TRegistroGenerico r(EstructuraLocal("Ventas"));
  r.Asignar("id", TValor::Texto("g1"));
  // Fields of the record are found without regard to case.
  r.Asignar("SNOMBRE", TValor::Texto(kRaro));
  ASSERT_TRUE(AgregarRegistroLocalDesdeTabla("Ventas", &r, error)) << error;
  EXPECT_EQ(Columna("sNombre", "g1"), kRaro);
  EXPECT_EQ(Tipo("InsertedOn", "g1"), "null");  // a record writes what it holds, nothing more
  // The record is still usable after the first insert; running it again repeats the same id and
  // hits the primary key.
  EXPECT_FALSE(AgregarRegistroLocalDesdeTabla("Ventas", &r, error));
  EXPECT_NE(error.find("UNIQUE constraint failed"), std::string::npos) << error;
}

TEST_F(RegistrosLocalesTest, CopiarRegistroDatasetPorNombreSinMayusculas) {
  TkbmMemTable origen, destino;
  // Order and case differ between the two tables, and each has one field the other lacks, so a
  // copy by position would put values in the wrong place.
  Crear(origen, {{"ID", TFieldType::ftString}, {"sNombre", TFieldType::ftString}, {"extra", TFieldType::ftString}});
  Crear(destino, {{"snombre", TFieldType::ftString}, {"id", TFieldType::ftString}, {"propio", TFieldType::ftString}});
  origen.AppendRecord({TValor::Texto("1"), TValor::Texto("Ana"), TValor::Texto("e")});

  // With false the copy appends a row; with true, further down, it overwrites the current one, so
  // the count stays at 1.
  CopiarRegistroDataset(false, origen, destino);
  ASSERT_EQ(destino.RecordCount(), 1);
  EXPECT_EQ(destino.FieldByName("id").AsString(), "1");
  EXPECT_EQ(destino.FieldByName("snombre").AsString(), "Ana");
  EXPECT_TRUE(destino.FieldByName("propio").IsNull());

  origen.Edit();
  // A null in the source has to be copied too: it must clear the "Ana" left by the first copy
  // instead of being skipped.
  origen.FieldByName("sNombre").Clear();
  origen.Post();
  CopiarRegistroDataset(true, origen, destino);
  EXPECT_EQ(destino.RecordCount(), 1);
  EXPECT_TRUE(destino.FieldByName("snombre").IsNull());
}

TEST(RegistrosLocales, NuevoGUIDYExtraerUsuario) {
  const std::string a = NuevoGUID(), b = NuevoGUID();
  EXPECT_NE(a, b);
  for (const std::string& g : {a, b}) {
    // 32 hexadecimal digits in lower case plus four hyphens, at positions 8, 13, 18 and 23, with
    // no braces around them.
    ASSERT_EQ(g.size(), 36u) << g;
    for (size_t i = 0; i < g.size(); ++i) {
      if (i == 8 || i == 13 || i == 18 || i == 23)
        EXPECT_EQ(g[i], '-') << g;
      else
        EXPECT_TRUE((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f')) << g;
    }
  }
  // The user is whatever comes before the first "@": "a@b@c" gives "a", "@cuenta" gives an empty
  // text, and a login without "@" is returned whole.
  const std::pair<const char*, const char*> usuarios[] = {
      {"ana@shop1", "ana"}, {"ana", "ana"}, {"", ""}, {"a@b@c", "a"}, {"@cuenta", ""}};
  for (const auto& [login, usuario] : usuarios) EXPECT_EQ(ExtraerUsuario(login), usuario) << login;
}

}  // namespace
