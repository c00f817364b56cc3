/*
 * Feeds JSON rows shaped like those of the API into the local database and into in-memory tables,
 * and checks the stored values, the errors and the log. Database rows go in through Guardar and
 * are read back with Valor. The writer builds its statements from a kept list of the columns of
 * each table, so several tests change the database under that list and check when it is read
 * again. Failures surface as false with a text in error_ or as an exception caught by
 * MensajeDeFallo, and the tests look for the matching log line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/RegistrosPrueba.h"
#include "data/uEnlacesDatos.h"
#include "data/uEstructuraLocal.h"
#include "data/uRegistrosApi.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

namespace {

using nlohmann::ordered_json;

// Names are in mixed case while the rows mostly use lower-case keys, so matching has to ignore
// case. sLocal stands for a column that the API may not send, Renglones has an integer key and no
// stamps, and Giftcards exists without having a record class.
const char* const kTablas =
    "CREATE TABLE Ventas (id TEXT(36) NOT NULL, sNombre TEXT(100), rTotal REAL, idpv REAL, insertedon TEXT(24), "
    "updatedon TEXT(24), sLocal TEXT(20), PRIMARY KEY(id));"
    "CREATE TABLE Productos (id TEXT(36) NOT NULL, sFamilia TEXT(50), rPrecioU REAL, insertedon TEXT(24), "
    "updatedon TEXT(24), PRIMARY KEY(id));"
    "CREATE TABLE Renglones (idrenglon INTEGER NOT NULL, sDescripcion TEXT(100), PRIMARY KEY(idrenglon));"
    "CREATE TABLE Giftcards (id TEXT(36) NOT NULL, sCodigo TEXT(20), PRIMARY KEY(id));";

class RegistrosApiTest : public RegistrosPrueba {
 protected:
  void SetUp() override {
    RegistrosPrueba::SetUp();
    Sql(kTablas);
  }
  // error_ is cleared first so that a message read afterwards belongs to this call. The key name
  // passed is "id" for every table, even for Renglones, whose key is idrenglon.
  bool Guardar(const std::string& tabla, const ordered_json& fila) {
    error_.clear();
    return ActualizarInsertarRegistroLocalJsonTools(tabla, "id", fila, error_);
  }
  std::string error_;
};

// ---------------------------------------------------------------- one API row

TEST_F(RegistrosApiTest, FilaDeLaApiSinSellosLosRecibeYLaTablaSeBuscaEnMinusculas) {
  // The clock is read before and after the save, and both stamps must fall between the readings.
  // Comparing them as text works because ISO stamps of one fixed form sort in time order.
  const std::string antes = Ahora();
  ASSERT_TRUE(Guardar("Ventas", {{"id", "v1"}, {"snombre", "a"}, {"updatedon", nullptr}})) << error_;
  const std::string despues = Ahora();
  const std::string ins = Valor("SELECT insertedon FROM Ventas WHERE id = 'v1'");
  const std::string upd = Valor("SELECT updatedon FROM Ventas WHERE id = 'v1'");
  EXPECT_TRUE(EsISO(ins) && EsISO(upd)) << ins << " " << upd;
  EXPECT_GE(ins, antes);
  EXPECT_LE(upd, despues);

  // Stamps that came with the row are kept; any spelling of the table
  // reaches the same one.
  int n = 0;
  for (const char* tabla : {"VENTAS", "ventas", "VentAs"}) {
    const std::string id = "w" + std::to_string(n++);
    ASSERT_TRUE(Guardar(tabla, {{"id", id}, {"insertedon", "I"}, {"updatedon", "U"}})) << error_;
    EXPECT_EQ(Valor("SELECT insertedon || updatedon FROM Ventas WHERE id = '" + id + "'"), "IU");
  }

  // A table without a record class: nothing written, True. No object: False.
  EXPECT_TRUE(Guardar("Giftcards", {{"id", "g"}, {"scodigo", "1"}}));
  EXPECT_EQ(Valor("SELECT count(*) FROM Giftcards"), "0");
  // An array is not a row, so nothing is written. The message goes to error_ and also to the log,
  // there preceded by the user, the routine, the table and the key.
  EXPECT_FALSE(Guardar("Ventas", ordered_json::array()));
  EXPECT_EQ(error_, "No hay un registro JSON para la tabla Ventas");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: ActualizarInsertarRegistroLocalJsonTools/Ventas/id ERROR:  No hay"));
}

TEST_F(RegistrosApiTest, FilaDeLaApiNoBorraColumnasLocalesNiPisaFilasPendientes) {
  // v1 has been uploaded and may be overwritten. v2 has a NULL updatedon, so it holds a local
  // change that the incoming row must not destroy.
  Sql("INSERT INTO Ventas (id, sNombre, rTotal, insertedon, updatedon, sLocal) VALUES "
      "('v1', 'viejo', 1, 'I', 'U', 'L'), ('v2', 'mío', 1, 'I', NULL, 'L')");
  // Recording starts before the save, so that the check at the end of the test can search the
  // statements it ran.
  GrabarSentencias();
  const std::string raro = "O'Higgins \"el\"; DROP TABLE Ventas;--";
  // The name carries quotes and a DROP to show that it is stored literally, and the member
  // sinColumna, which matches no column, is skipped without an error.
  ASSERT_TRUE(Guardar("Ventas", {{"id", "v1"}, {"snombre", raro}, {"rtotal", 2.123456}, {"sinColumna", 1},
                                 {"insertedon", "I2"}, {"updatedon", "U2"}}))
      << error_;
  // The column the row does not carry keeps its local value; the real is
  // kept to four decimals.
  EXPECT_EQ(Valor("SELECT sNombre || '|' || rTotal || '|' || sLocal || '|' || updatedon FROM Ventas WHERE id = 'v1'"),
            raro + "|2.1235|L|U2");

  // A local row waiting for its upload is left as it is.
  ASSERT_TRUE(Guardar("Ventas", {{"id", "v2"}, {"snombre", "nube"}, {"insertedon", "I2"}, {"updatedon", "U2"}}))
      << error_;
  // The save returned true although nothing changed, so success does not mean that the row was
  // written.
  EXPECT_EQ(Valor("SELECT sNombre || '|' || ifnull(updatedon, 'NULL') FROM Ventas WHERE id = 'v2'"), "mío|NULL");

  // The name reached the table but appears in no recorded statement, so it travelled as a bound
  // value. It must stay out of the log too.
  NingunaSentenciaCon("Higgins");
  NingunaLineaCon("Higgins");
}

TEST_F(RegistrosApiTest, FamiliaPorDefectoYRenglonesSinSellos) {
  // No Familias table: a product without a family stays without one.
  ASSERT_TRUE(Guardar("Productos", {{"id", "p1"}})) << error_;
  EXPECT_EQ(Valor("SELECT typeof(sFamilia) FROM Productos WHERE id = 'p1'"), "null");

  // Zeta is inserted before Almacen, so getting Almacen as the default shows that it does not
  // follow the order of insertion.
  Sql("CREATE TABLE Familias (id TEXT(36) NOT NULL, sFamilia TEXT(50), insertedon TEXT, updatedon TEXT, "
      "PRIMARY KEY(id));"
      "INSERT INTO Familias (id, sFamilia) VALUES ('z', 'Zeta'), ('a', 'Almacen')");
  struct Caso {
    const char* tabla;
    ordered_json fila;
    const char* esperado;
  };
  // The order matters. The products are saved while Zeta and Almacen are the only families; the
  // later rows store "---", which sorts ahead of Almacen and could become the default.
  const Caso casos[] = {
      {"Productos", {{"id", "p2"}}, "Almacen"},
      {"Productos", {{"id", "p3"}, {"sfamilia", ""}}, "Almacen"},
      {"Productos", {{"id", "p4"}, {"sfamilia", "Zeta"}}, "Zeta"},
      {"Familias", {{"id", "f1"}, {"sfamilia", ""}}, "---"},
      {"Familias", {{"id", "f2"}, {"sfamilia", nullptr}}, "---"},
      {"Familias", {{"id", "f3"}}, "---"},
      {"Familias", {{"id", "f4"}, {"sfamilia", "Bebidas"}}, "Bebidas"},
  };
  for (const Caso& c : casos) {
    // The [] operator of a const JSON object does not add missing members, so every case must
    // carry an id.
    const std::string id = c.fila["id"];
    ASSERT_TRUE(Guardar(c.tabla, c.fila)) << error_;
    EXPECT_EQ(Valor(std::string("SELECT sFamilia FROM ") + c.tabla + " WHERE id = '" + id + "'"), c.esperado) << id;
  }

  // Renglones has no stamps; its integer key still makes the upsert.
  ASSERT_TRUE(Guardar("Renglones", {{"idrenglon", 5}, {"sdescripcion", "a"}})) << error_;
  // Saving key 5 a second time must update the row. The result "1b" joins the row count with the
  // description: still one row, now with the second text.
  ASSERT_TRUE(Guardar("Renglones", {{"idrenglon", 5}, {"sdescripcion", "b"}})) << error_;
  EXPECT_EQ(Valor("SELECT count(*) || sDescripcion FROM Renglones"), "1b");
}

// ---------------------------------------------------------------- column lists

TEST_F(RegistrosApiTest, ListasDeColumnasSeLlenanYSeRellenan) {
  // Filling under one spelling and reading under another reaches the same list. The names come in
  // lower case and in the order of the table.
  EXPECT_TRUE(CreaEstructuraEnStringList("Ventas"));
  EXPECT_EQ(ListaColumnasTabla("VENTAS")->NombresMinusculas(),
            (std::vector<std::string>{"id", "snombre", "rtotal", "idpv", "insertedon", "updatedon", "slocal"}));

  // A known table missing locally: an empty list, True. A table without a
  // record class: False, nothing kept.
  EXPECT_TRUE(CreaEstructuraEnStringList("Compras"));
  // A null pointer means that no list is kept for the table, while a list whose Existe() is false
  // records that the table was looked up and is not there.
  ASSERT_NE(EstructuraLocalGuardada("compras"), nullptr);
  EXPECT_FALSE(EstructuraLocalGuardada("compras")->Existe());
  EXPECT_FALSE(CreaEstructuraEnStringList("Giftcards"));
  EXPECT_EQ(EstructuraLocalGuardada("Giftcards"), nullptr);

  // The second form serves any table and always hands over a fresh list.
  std::vector<std::string> lista{"vieja"};
  EXPECT_TRUE(CreaEstructuraEnStringList("Giftcards", lista));
  EXPECT_EQ(lista, (std::vector<std::string>{"id", "scodigo"}));
  EXPECT_TRUE(CreaEstructuraEnStringList("NoExiste", lista));
  EXPECT_TRUE(lista.empty());

  // A column added later reaches the builders once the list is refilled.
  Sql("ALTER TABLE Ventas ADD COLUMN sNueva TEXT");
  // The kept list still has seven columns, so snueva is ignored and the save succeeds without it.
  // Only the refill below lets the value through.
  ASSERT_TRUE(Guardar("Ventas", {{"id", "v1"}, {"snueva", "x"}})) << error_;
  EXPECT_EQ(Valor("SELECT typeof(sNueva) FROM Ventas WHERE id = 'v1'"), "null");
  EXPECT_TRUE(CreaEstructuraEnStringList("ventas"));
  ASSERT_TRUE(Guardar("Ventas", {{"id", "v1"}, {"snueva", "x"}})) << error_;
  EXPECT_EQ(Valor("SELECT sNueva FROM Ventas WHERE id = 'v1'"), "x");

  // A failed refill is logged and keeps the former list.
  dmConnection.ArchivoBaseDatos = "";
  EXPECT_FALSE(CreaEstructuraEnStringList("Ventas"));
  // The form that fills a caller's vector leaves it empty on failure, unlike the kept list, which
  // survives.
  EXPECT_TRUE(CreaEstructuraEnStringList("Ventas", lista) == false && lista.empty());
  dmConnection.ArchivoBaseDatos = ruta_;
  // Eight is the seven original columns plus sNueva, so the list from the last good refill is
  // still in use.
  EXPECT_EQ(ListaColumnasTabla("Ventas")->Columnas.size(), 8u);
  EXPECT_TRUE(AlgunaLineaCon("Error al crear estructura de tabla en string list (Ventas): "
                             "Error al Cargar Crear Estructura En String List: "));
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: CreaEstructuraEnStringList/Ventas ERROR "));
}

// The kept layout belongs to the database it was read from: once the
// database changes under it, the next row is written over the columns the
// database has now (today's file lacks sLocal, or has a new sNueva).
TEST_F(RegistrosApiTest, LaListaDeColumnasEsDeLaBaseQueLaDio) {
  // This text ends in a comma because each variant of the table adds its own last column before
  // the primary key.
  const std::string kColumnas =
      "id TEXT(36) NOT NULL, sNombre TEXT(100), rTotal REAL, idpv REAL, insertedon TEXT(24), updatedon TEXT(24), ";
  const std::string kVentasConLocal = "CREATE TABLE Ventas (" + kColumnas + "sLocal TEXT(20), PRIMARY KEY(id));";
  const std::string kVentasSinLocal = "CREATE TABLE Ventas (" + kColumnas + "sNueva TEXT(20), PRIMARY KEY(id));";
  struct Caso {
    const char* como;
    bool compartida;  // on the shared connection
    std::function<void()> cambiar;
  };
  const std::vector<Caso> casos = {
      {"otra empresa", false,
       [&] {
         // The new file gets its Ventas table before the connection setting points to it, so the
         // next save already finds the other layout.
         ruta_ = ObtenerDirectorioApp() + "otra-empresa";
         Sql(kVentasSinLocal);
         dmConnection.ArchivoBaseDatos = ruta_;
       }},
      {"respaldo restaurado sobre el archivo", true,
       [&] {
         // The restore closes the shared connection, then the file under
         // the same name is another one.
         CerrarConexionGlobal();
         // The path stays the same here, so a check that only compared file names would go on
         // using the old columns.
         Sql("DROP TABLE Ventas;" + kVentasSinLocal);
       }},
      {"mantenimiento que agrega un campo", true, [&] { AgregarCampo("Ventas", "sNueva", "TEXT(20)"); }},
  };
  const std::string rutaPropia = ruta_;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    // The first case leaves both settings on the other company's file, so every round begins by
    // going back to its own.
    ruta_ = rutaPropia;
    dmConnection.ArchivoBaseDatos = ruta_;
    Sql("DROP TABLE Ventas;" + kVentasConLocal);
    // Lists kept from the previous round are dropped, so the first save has to read the layout of
    // the table just created.
    OlvidarEstructurasLocales();
    if (c.compartida) CrearConexionGlobal();
    ASSERT_TRUE(Guardar("Ventas", {{"id", "v1"}, {"slocal", "a"}})) << error_;
    // This is the premise of the test: the old layout, with slocal, is in memory when the change
    // happens. Without it the next save would prove nothing.
    ASSERT_TRUE(ListaColumnasTabla("Ventas")->Tiene("slocal"));

    c.cambiar();
    // The row carries both slocal and snueva, so it can serve either layout. With a stale list the
    // statement would name a column that is gone or leave snueva out.
    EXPECT_TRUE(Guardar("Ventas", {{"id", "v2"}, {"snombre", "n"}, {"slocal", "b"}, {"snueva", "x"}})) << error_;
    EXPECT_EQ(Valor("SELECT snombre || '/' || snueva FROM Ventas WHERE id = 'v2'"), "n/x");
    // The shared connection is released before the next round, which may need to work without one.
    LiberarConexionGlobal();
  }
  ruta_ = rutaPropia;
  dmConnection.ArchivoBaseDatos = ruta_;
}

// ---------------------------------------------------------------- in-memory tables

TEST_F(RegistrosApiTest, FilasDeLaApiEnTablaEnMemoria) {
  TkbmMemTable t;
  t.AddFieldDef("idpv", TFieldType::ftInteger);
  t.AddFieldDef("iCant", TFieldType::ftLargeint);
  t.AddFieldDef("sNombre", TFieldType::ftString, 50);
  t.AddFieldDef("rPrecio", TFieldType::ftFloat);
  t.AddFieldDef("bActivo", TFieldType::ftString, 1);
  // The values probe the conversions. 3.9 and -3.9 lose their fraction towards zero, the text "7"
  // is not accepted as a number and gives 0, and 9007199254740993 is 2^53 + 1, which a double
  // cannot hold, so it must pass through as an integer. 3e10 does not fit in 32 bits and raises.
  const ordered_json filas = ordered_json::parse(R"([
    {"idpv": 3.9, "icant": null, "snombre": "a", "rprecio": 1.5, "bactivo": true},
    {"idpv": -3.9, "snombre": null, "rprecio": {}, "bactivo": "F"},
    {"idpv": "7", "icant": 9007199254740993, "snombre": 12.5},
    {"idpv": 3e10, "snombre": "no-llega"}])");
  EXPECT_EQ(MensajeDeFallo([&] { AgregarFilasApiATabla("T", filas, t); }), "Valor fuera de rango: 30000000000");
  ASSERT_EQ(t.RecordCount(), 3);  // the rows posted before the failure stay

  struct Fila {
    int64_t idpv, icant;
    const char* nombre;  // nullptr = NULL
    const char* precio;
    const char* activo;
  };
  const Fila esperadas[] = {{3, 0, "a", "1.5", "T"}, {-3, 0, "", nullptr, "F"}, {0, 9007199254740993, "12.5", nullptr, nullptr}};
  t.First();
  for (const Fila& f : esperadas) {
    EXPECT_EQ(t.FieldByName("idpv").AsLargeInt(), f.idpv);
    EXPECT_EQ(t.FieldByName("iCant").AsLargeInt(), f.icant);
    // A null expected text stands for a NULL field, which here is the result for an object in a
    // float field and for members that the row lacks.
    auto igual = [&](const char* campo, const char* v) {
      if (v)
        EXPECT_EQ(t.FieldByName(campo).AsString(), v) << campo;
      else
        EXPECT_TRUE(t.FieldByName(campo).IsNull()) << campo;
    };
    igual("sNombre", f.nombre);
    igual("rPrecio", f.precio);
    igual("bActivo", f.activo);
    t.Next();
  }
  int ceros = 0;
  // The count is two because a missing member is treated like an explicit null: the first row
  // sends icant as null and the second does not send it.
  for (const auto& l : Lineas()) ceros += l.find("Asignando 0 a campo Integer NULL: iCant en tabla T") != std::string::npos;
  EXPECT_EQ(ceros, 2);
  EXPECT_TRUE(AlgunaLineaCon("Error asignando campo idpv tabla T"));
  // The log names the field and the table but leaves out the offending value, which only the
  // exception carries.
  NingunaLineaCon("30000000000");
}

TEST_F(RegistrosApiTest, CargarTablaDesdeApiUsaLaDescargaDelCliente) {
  TkbmMemTable t;
  t.AddFieldDef("id", TFieldType::ftString, 36);
  EXPECT_EQ(MensajeDeFallo([&] { CargarTablaDesdeApi("Sucursales", t); }), "Cliente de la API no disponible");

  std::vector<std::string> pedidos;
  ordered_json respuesta;  // null: nothing came back
  // The hook captures respuesta by reference, so assigning it later changes what the next download
  // returns without installing the hook again.
  EnlacesDatos.DescargaTablaApi = [&](const std::string& tabla, const std::string& filtro) {
    pedidos.push_back(tabla + "|" + filtro);
    return respuesta;
  };
  EXPECT_EQ(MensajeDeFallo([&] { CargarTablaDesdeApi("Sucursales", t); }),
            "Error al cargar datos remotos. (Sucursales)");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: CargarTablaDesdeApi/Sucursales"));

  respuesta = ordered_json::parse(R"([{"id": "s1"}, {"id": "s2"}])");
  // The loader opens the table itself; the test only defined its field.
  CargarTablaDesdeApi("Sucursales", t);
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(t.RecordCount(), 2);
  // Two requests are recorded for three calls, since the first one failed for lack of a hook.
  EXPECT_EQ(pedidos, (std::vector<std::string>{"Sucursales|", "Sucursales|"}));
}

TEST_F(RegistrosApiTest, EstructuraYFilasDesdeTextoJson) {
  TkbmMemTable t;
  // Only the first object defines the fields, so z is ignored. A number gives a float field, and
  // text, null and boolean each give a string of 250.
  ASSERT_TRUE(CrearEstructuraDesdeJson(R"([{"a": 1, "b": "x", "c": null, "d": true}, {"z": 1}])", t));
  EXPECT_FALSE(t.Active());
  const auto& defs = t.FieldDefs();
  ASSERT_EQ(defs.size(), 4u);
  EXPECT_EQ(defs[0].Name, "a");
  EXPECT_EQ(defs[0].DataType, TFieldType::ftFloat);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(defs[i].DataType, TFieldType::ftString);
    EXPECT_EQ(defs[i].Size, 250);
    EXPECT_FALSE(defs[i].Required);
  }

  // An empty array leaves the fields as they were; text that is not JSON
  // raises here and is only logged by the loader.
  EXPECT_FALSE(CrearEstructuraDesdeJson("[]", t));
  EXPECT_EQ(t.FieldDefs().size(), 4u);
  // rfind with position 0 returns 0 only when the text begins with the prefix, so the parser's own
  // wording after it does not matter.
  EXPECT_EQ(MensajeDeFallo([&] { CrearEstructuraDesdeJson("{no", t); }).rfind("Error de JSON: ", 0), 0u);
  EXPECT_TRUE(AlgunaLineaCon("Error de JSON / CrearEstructuraDesdeJson:"));

  // Field b must take the member b and not B. In the second row the text "3" becomes a number and
  // A is ignored. The bare 5 is not an object, yet it still adds a record, which makes three.
  CargarTablaDesdeJson(R"([{"a": 2, "b": "y", "B": "no", "c": [1]}, {"a": "3", "A": 9}, 5])", t);
  ASSERT_EQ(t.RecordCount(), 3);
  t.First();
  EXPECT_EQ(t.FieldByName("a").AsFloat(), 2);
  EXPECT_EQ(t.FieldByName("b").AsString(), "y");
  EXPECT_TRUE(t.FieldByName("c").IsNull());
  t.Next();
  EXPECT_EQ(t.FieldByName("a").AsFloat(), 3);  // exact member name only
  EXPECT_TRUE(t.FieldByName("b").IsNull());
  // Unlike CrearEstructuraDesdeJson, the loader does not raise on bad text: the rows already in
  // the table stay and the error goes to the log.
  CargarTablaDesdeJson("no es json", t);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_TRUE(AlgunaLineaCon("Error de JSON / CargarTablaDesdeJson:"));
}

}  // namespace
