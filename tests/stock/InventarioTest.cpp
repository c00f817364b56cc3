/*
 * Tests the physical inventory: the product list with its computed stock, the filters, typed and
 * imported counts, and the save that turns the differences into one stock movement. The fixture
 * gives TInventario two memory tables in place of the window's and recalculates once, so each test
 * starts with every count equal to its stock (A 14, B 10, C 7, D 10, E 96). Contar and Contado
 * write and read counts whatever filter is on. Saved rows are checked both in the database and in
 * the memory tables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/uFormatosNumeros.h"
#include "data/uExportar.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "stock/InventarioPrueba.h"
#include "stock/uInventario.h"

namespace {

using namespace inventario_prueba;

// Recalculates in SetUp, after the seeding, so rows a test changes later do not reach the list
// until it recalculates or reloads.
class Inventario : public InventarioPrueba {
 protected:
  void SetUp() override {
    InventarioPrueba::SetUp();
    // The tables need their fields before inv_ gets pointers to them, since a save adds its rows
    // there.
    ASSERT_TRUE(CreaEstructura("MovStock", movStock_));
    ASSERT_TRUE(CreaEstructura("MovStockItems", movStockItems_));
    inv_.MovStock = &movStock_;
    inv_.MovStockItems = &movStockItems_;
    ASSERT_TRUE(inv_.RecalcularAlAbrir());
  }
  // The filter is lifted because Locate has to find rows it may be hiding, and then put back as it
  // was. FijarStockFisico works on the current row, so the cursor must be on the product first;
  // afterwards it is no longer where the test had it.
  void Contar(const char* id, const std::string& texto) {
    const bool filtrada = inv_.sqlqyProductos.Filtered();
    inv_.sqlqyProductos.SetFiltered(false);
    ASSERT_TRUE(inv_.sqlqyProductos.Locate("id", {TValor::Texto(id)}));
    EXPECT_EQ(inv_.FijarStockFisico(texto), "");
    inv_.sqlqyProductos.SetFiltered(filtrada);
  }
  // Unlike Contar, this ends by applying inv_.Filtros again, so a filter set there but not yet
  // applied takes effect here. It uses EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  double Contado(const char* id) {
    inv_.sqlqyProductos.SetFiltered(false);
    EXPECT_TRUE(inv_.sqlqyProductos.Locate("id", {TValor::Texto(id)}));
    const double v = inv_.sqlqyProductos.FieldByName("Stock_Fisico").AsFloat();
    inv_.FiltrarProductos();
    return v;
  }
  // Finds the item a save wrote by leaving out the seeded movements, whose ids start with m or i.
  // A new seeded movement with items needs such an id too, or its rows would mix with the saved
  // ones. This name also hides the seeding Item of the base class.
  std::string Item(const char* producto, const char* columna) {
    return Col("MovStockItems", columna, "idProducto = " + LiteralSQL(producto) + " AND idMovStock NOT LIKE 'm%' AND idMovStock NOT LIKE 'i%'");
  }
  // Declared before inv_, so they are destroyed after it and its pointers never outlive the
  // tables.
  TkbmMemTable movStock_, movStockItems_;
  TInventario inv_;
};

TEST_F(Inventario, LaListaTieneLosProductosConStockConSuStockCalculado) {
  TkbmMemTable& l = inv_.sqlqyProductos;
  ASSERT_EQ(l.RecordCount(), 5);  // no service, no deleted product
  std::string codigos;
  for (l.First(); !l.Eof(); l.Next()) codigos += l.FieldByName("Codigo").AsString() + ":" + l.FieldByName("Stock").AsString() + " ";
  // The rows come in code order. C, for instance, is 5 from the snapshot, +3 by inventory i1 and
  // -1 by sale v5.
  EXPECT_EQ(codigos, "1:14 2:10 3:7 4:10 5:96 ");
  l.First();
  EXPECT_EQ(l.FieldByName("Familia").AsString(), "Almacén");
  EXPECT_EQ(l.FieldByName("Proveedor").AsString(), "Distribuidora Norte");
  // An untouched count starts equal to the stock, so a difference appears only when somebody
  // counts.
  EXPECT_EQ(l.FieldByName("Stock_Fisico").AsFloat(), 14);
  EXPECT_FALSE(inv_.InventarioModificado);
}

TEST_F(Inventario, FiltrosNarranSinPerderLosConteos) {
  struct Caso {
    TFiltrosInventario f;
    int filas;
  };
  TFiltrosInventario familia;
  familia.Familia = "almac";
  TFiltrosInventario busqueda;
  busqueda.Busqueda = "CAC";
  TFiltrosInventario porCodigo;
  porCodigo.CampoFiltro = "Codigo";
  porCodigo.Busqueda = "4";
  TFiltrosInventario diferencias;
  diferencias.SoloDiferencias = true;
  TFiltrosInventario comilla;
  comilla.Busqueda = "o'";
  TFiltrosInventario proveedor;
  proveedor.Proveedor = "otro";
  // B is counted as 7 against a stock of 10, which makes it the only row SoloDiferencias may show.
  Contar(kB, "7");
  // Family almac finds A and C through Almacén, CAC finds Cacao whatever the case, and code 4 is
  // D. The search with a quote must find nothing without breaking the filter, and no product has a
  // supplier matching otro.
  const Caso casos[] = {{familia, 2}, {busqueda, 1}, {porCodigo, 1}, {diferencias, 1}, {comilla, 0}, {proveedor, 0}};
  for (const Caso& c : casos) {
    inv_.Filtros = c.f;
    inv_.FiltrarProductos();
    EXPECT_EQ(inv_.sqlqyProductos.RecordCount(), c.filas);
  }
  // The last filter hides every row, so this also shows that a hidden count is kept.
  EXPECT_DOUBLE_EQ(Contado(kB), 7);
}

TEST_F(Inventario, ConteosConPuntoOComaYTextoInvalido) {
  struct Caso {
    std::string texto;
    double esperado;
    std::string mensaje;
  };
  // The order matters: all the cases work on the first row, and the invalid texts come after -1
  // because the count they must leave in place is that -1. Their esperado is not read.
  const Caso casos[] = {{"2.5", 2.5, ""}, {"2,5", 2.5, ""}, {" 3 ", 3, ""}, {"-1", -1, ""},
                        {"abc", 3, "abc NO es un número con un formato correcto."}, {"", 3, " NO es un número con un formato correcto."}};
  for (const Caso& c : casos) {
    inv_.sqlqyProductos.First();
    EXPECT_EQ(inv_.FijarStockFisico(c.texto), c.mensaje);
    if (c.mensaje.empty()) {
      EXPECT_DOUBLE_EQ(inv_.sqlqyProductos.FieldByName("Stock_Fisico").AsFloat(), c.esperado);
    } else {
      // The previous count stays.
      EXPECT_DOUBLE_EQ(inv_.sqlqyProductos.FieldByName("Stock_Fisico").AsFloat(), -1);
    }
  }
  EXPECT_TRUE(inv_.InventarioModificado);
}

TEST_F(Inventario, GuardarEscribeUnMovimientoConLasDiferencias) {
  Contar(kB, "7");
  Contar(kD, "12");
  // A filter that hides both rows: they are saved anyway.
  inv_.Filtros.Busqueda = "Aceite";
  inv_.FiltrarProductos();
  // B was counted 7 against 10 and D 12 against 10, so two items are expected, -3 and +2. A, C and
  // E have no difference and get none.
  const TInventario::TResultado r = inv_.Guardar();
  ASSERT_TRUE(r.Guardado) << r.aviso.texto;
  EXPECT_EQ(r.aviso.texto, "El Inventario se aplico correctamente.");
  EXPECT_FALSE(inv_.InventarioModificado);
  EXPECT_EQ(inv_.sqlqyProductos.RecordCount(), 1);  // the user's filter is back

  // PV 1's seeded movements run from 7 to 13, so the next number is 14. The 50 of PV 2 must not
  // count, or this would be 51.
  const std::string cond = "sTipoMovStock = 'Inventario' AND idNumDoc = 14";
  ASSERT_EQ(Cuantos("MovStock", cond), 1) << "the highest number of PV 1 is 13, whatever its kind";
  EXPECT_EQ(Col("MovStock", "bAplicado", cond), "T");
  EXPECT_EQ(Col("MovStock", "bAnulado", cond), "F");
  EXPECT_EQ(Col("MovStock", "CAST(idDepOrigen AS INTEGER)", cond), "1");
  EXPECT_EQ(Col("MovStock", "CAST(idDepDestino AS INTEGER)", cond), "1");
  EXPECT_EQ(Col("MovStock", "idTipoMovStock", cond), "tm-inv");
  // The user is cajero@empresa; only the part before the at sign is stored.
  EXPECT_EQ(Col("MovStock", "sOperadorCreacion", cond), "cajero");
  EXPECT_EQ(Col("MovStock", "CAST(idPV AS INTEGER)", cond), "1");
  EXPECT_EQ(Col("MovStock", "UpdatedOn", cond), "NULL");
  const std::string id = Col("MovStock", "id", cond);
  EXPECT_EQ(Cuantos("MovStockItems", "idMovStock = " + LiteralSQL(id)), 2);
  // The sign is in the quantity: a shortage is stored as -3 with iSumaResta 1, and rCantidadOrig
  // keeps the count of 7.
  EXPECT_EQ(Item(kB, "rCantidad"), "-3.0");
  EXPECT_EQ(Item(kB, "CAST(iSumaResta AS INTEGER)"), "1");
  EXPECT_EQ(Item(kB, "rCantidadOrig"), "7.0");
  EXPECT_EQ(Item(kD, "rCantidad"), "2.0");
  EXPECT_EQ(Item(kB, "CAST(idDeposito AS INTEGER)"), "1");
  EXPECT_EQ(Item(kB, "CAST(idNumDoc AS INTEGER)"), "14");
  // The window's tables took the rows.
  EXPECT_EQ(movStock_.RecordCount(), 1);
  EXPECT_EQ(movStock_.FieldByName("id").AsString(), id);
  EXPECT_EQ(movStockItems_.RecordCount(), 2);
  // The next recalculation counts the items.
  EXPECT_TRUE(inv_.RecalcularAlAbrir());
  EXPECT_DOUBLE_EQ(Stock(kB), 7);
  EXPECT_DOUBLE_EQ(Stock(kD), 12);
}

TEST_F(Inventario, ElPrimerInventarioDelPuntoDeVentaEsElNumeroUno) {
  // The movement of PV 2 with number 50 stays, so a numbering that ignored the point of sale would
  // give 51 here.
  Sql("DELETE FROM MovStock WHERE idPV = 1");
  Contar(kA, "1");
  ASSERT_TRUE(inv_.Guardar().Guardado);
  EXPECT_EQ(Col("MovStock", "CAST(idNumDoc AS INTEGER)", "idPV = 1"), "1");
}

TEST_F(Inventario, SinDiferenciasNoEscribeNada) {
  // A filter of the user's is on during the failed save, to check that it is put back on this path
  // too. All five products are active, so it hides none.
  inv_.Filtros.SoloActivos = true;
  inv_.FiltrarProductos();
  const int antes = Cuantos("MovStock");
  const TInventario::TResultado r = inv_.Guardar();
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(r.aviso.clase, TAvisoInventario::Clase::Error);
  EXPECT_EQ(r.aviso.texto, "No hay productos modificados");
  EXPECT_EQ(Cuantos("MovStock"), antes);
  EXPECT_EQ(inv_.sqlqyProductos.RecordCount(), 5);  // the user's filter restored
}

// A trigger refusing the third item: neither the header nor any item stays,
// the counts stay on the list, and the window's tables get nothing.
TEST_F(Inventario, UnFalloEnUnItemNoDejaNadaEscrito) {
  Contar(kA, "1");
  Contar(kB, "2");
  Contar(kC, "3");
  // RAISE(ABORT) undoes only the refused insert. The header and the items written before it
  // disappear only if the save rolls back its whole transaction, which the row counts below check.
  Sql("CREATE TRIGGER tercero BEFORE INSERT ON MovStockItems WHEN NEW.idProducto = '" + std::string(kC) +
      "' BEGIN SELECT RAISE(ABORT, 'item rechazado'); END");
  const int cabeceras = Cuantos("MovStock"), items = Cuantos("MovStockItems");
  const TInventario::TResultado r = inv_.Guardar();
  EXPECT_FALSE(r.Guardado);
  // Looks for the text at position 0 only, so the message must start with it; SQLite's own text
  // comes after.
  EXPECT_EQ(r.aviso.texto.rfind("Error guardando el Inventario: \n", 0), 0u) << r.aviso.texto;
  EXPECT_NE(r.aviso.texto.find("item rechazado"), std::string::npos) << r.aviso.texto;
  EXPECT_EQ(Cuantos("MovStock"), cabeceras);
  EXPECT_EQ(Cuantos("MovStockItems"), items);
  EXPECT_EQ(movStock_.RecordCount(), 0);
  EXPECT_EQ(movStockItems_.RecordCount(), 0);
  // The flag stays set, so the counts still pass for unsaved and the save can be tried again.
  EXPECT_TRUE(inv_.InventarioModificado);
  EXPECT_DOUBLE_EQ(Contado(kC), 3);
  EXPECT_DOUBLE_EQ(Contado(kA), 1);
}

TEST_F(Inventario, RefrescarDevuelveLosConteosAlStock) {
  Contar(kA, "1");
  EXPECT_TRUE(inv_.Refrescar());
  EXPECT_DOUBLE_EQ(Contado(kA), 14);
  // Refreshing brings the counts back to the stock but does not clear the flag.
  EXPECT_TRUE(inv_.InventarioModificado);
}

// The import in one table of sheets, in both formats.
TEST_F(Inventario, ImportaLaPlanilla) {
  struct Fila {
    TValor codigo, cantidad;
  };
  struct Caso {
    std::string nombre, colCodigo, colCantidad;
    std::vector<Fila> filas;
    TAvisoInventario::Clase clase;
    double a, b, c;  // counts afterwards
  };
  // Each case changes one thing. Headers match whatever their case, accent, asterisk, or space for
  // underscore; an empty quantity counts as 0 and a true as 1. A blank code ends the reading, so
  // in corte product 2 keeps its 10, while an unknown code is only skipped and product 3 after it
  // gets its 1.
  const Caso casos[] = {
      {"minusculas", "codigo", "Stock Fisico", {{TValor::Texto("1"), TValor::Real(3)}, {TValor::Texto("2"), TValor::Real(4.5)}},
       TAvisoInventario::Clase::Ninguno, 3, 4.5, 7},
      {"mayusculas", "* CODIGO", "STOCK_FíSICO", {{TValor::Texto("3"), TValor::Texto("2,5")}},
       TAvisoInventario::Clase::Ninguno, 14, 10, 2.5},
      {"asterisco", "*codigo", "Stock_Fisico", {{TValor::Texto("1"), TValor()}, {TValor::Texto("2"), TValor::Logico(true)}},
       TAvisoInventario::Clase::Ninguno, 0, 1, 7},
      {"corte", "Codigo", "Stock_Fisico",
       {{TValor::Texto("1"), TValor::Real(5)}, {TValor::Texto("  "), TValor::Real(6)}, {TValor::Texto("2"), TValor::Real(6)}},
       TAvisoInventario::Clase::Ninguno, 5, 10, 7},
      {"desconocido", "Codigo", "Stock_Fisico", {{TValor::Texto("999"), TValor::Real(5)}, {TValor::Texto("3"), TValor::Real(1)}},
       TAvisoInventario::Clase::Ninguno, 14, 10, 1},
      {"sin-columna", "Codigo", "Cantidad", {{TValor::Texto("1"), TValor::Real(5)}}, TAvisoInventario::Clase::Informacion,
       14, 10, 7},
  };
  for (const char* ext : {".xlsx", ".ods"}) {
    for (const Caso& c : casos) {
      TkbmMemTable t;
      t.AddFieldDef(c.colCodigo, TFieldType::ftString, 20);
      // The column takes one type for the whole sheet, worked out from the rows: boolean if the
      // second quantity is one, text if the first is, otherwise float. A new case has to follow
      // that pattern.
      const bool logico = c.filas.size() > 1 && c.filas[1].cantidad.tipo() == TValor::Tipo::Logico;
      const bool texto = c.filas[0].cantidad.tipo() == TValor::Tipo::Texto;
      t.AddFieldDef(c.colCantidad, logico ? TFieldType::ftBoolean : texto ? TFieldType::ftString : TFieldType::ftFloat, 20);
      t.Open();
      // A boolean column cannot hold other kinds of value, so those go in as an empty cell.
      for (const Fila& f : c.filas) t.AppendRecord({f.codigo, logico && f.cantidad.tipo() != TValor::Tipo::Logico ? TValor() : f.cantidad});
      const std::string archivo = CarpetaDePrueba() + "/" + c.nombre + ext;
      ExportarDatasetAPlanilla(t, archivo, {c.colCodigo, c.colCantidad});
      // Loads the list again so that counts from the case before do not carry over: a product a
      // sheet does not touch is expected at its stock of 14, 10 or 7. The flag is cleared by hand
      // because the check at the end needs to see the import set it.
      inv_.MostrarProductos();
      inv_.InventarioModificado = false;
      const TAvisoInventario aviso = inv_.ImportarPlanilla(archivo);
      EXPECT_EQ(aviso.clase, c.clase) << c.nombre << ext << ": " << aviso.texto;
      if (c.clase == TAvisoInventario::Clase::Informacion) {
        EXPECT_EQ(aviso.texto, "No se encontro la columna \"Codigo\" y/o \"Stock_Fisico\" en la planilla. " + archivo);
      }
      EXPECT_DOUBLE_EQ(Contado(kA), c.a) << c.nombre << ext;
      EXPECT_DOUBLE_EQ(Contado(kB), c.b) << c.nombre << ext;
      EXPECT_DOUBLE_EQ(Contado(kC), c.c) << c.nombre << ext;
      EXPECT_EQ(inv_.InventarioModificado, c.clase == TAvisoInventario::Clase::Ninguno) << c.nombre << ext;
    }
  }
}

// A count the sheet holds as text is read as the amount it writes, grouped
// or not, in the Argentine or the English form whatever the locale; a text
// that is no count leaves the row's count as it was and is told, never
// turned into 0 (a save would then write the whole stock off).
TEST_F(Inventario, UnConteoDeTextoSeLeeEnAmbosFormatosOSeOmiteYSeAvisa) {
  // FormatoNumeros is global to the process and is put back only on the last line. The loop uses
  // EXPECT throughout; an ASSERT that failed there would return early and leave the changed
  // separators to the tests that follow.
  const TFormatoNumeros antes = FormatoNumeros;
  const struct {
    bool argentina;
    const char* texto;
    std::optional<double> contado;  // nothing: skipped, the stock (14) stays
  } casos[] = {
      {true, "1.234,56", 1234.56},     {true, "1,234.56", 1234.56},
      {true, "1.500", 1500},           {true, "2,5", 2.5},
      {false, "1.234,56", 1234.56},    {false, "1,234.56", 1234.56},
      {false, "1,500", 1500},          {false, "2.5", 2.5},
      {true, "12abc", std::nullopt},   {false, "1,2,3", std::nullopt},
      {false, "muchos", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.argentina ? "es_AR " : "en ") + c.texto);
    // The separators are set before the import reads the text. With both in the text the last one
    // is the decimal, whatever the locale; with one, as in 1.500 under es_AR, the grouping
    // separator gives 1500.
    FormatoNumeros.SeparadorDecimal = c.argentina ? ',' : '.';
    FormatoNumeros.SeparadorMiles = c.argentina ? '.' : ',';
    TkbmMemTable t;
    t.AddFieldDef("Codigo", TFieldType::ftString, 20);
    t.AddFieldDef("Stock_Fisico", TFieldType::ftString, 20);
    t.Open();
    t.AppendRecord({TValor::Texto("1"), TValor::Texto(c.texto)});
    // A good second row in every case shows that a skipped text does not stop the import.
    t.AppendRecord({TValor::Texto("2"), TValor::Texto("3")});
    const std::string archivo = CarpetaDePrueba() + "/texto.xlsx";
    ExportarDatasetAPlanilla(t, archivo, {"Codigo", "Stock_Fisico"});
    inv_.MostrarProductos();
    const TAvisoInventario aviso = inv_.ImportarPlanilla(archivo);
    // A skipped text must leave 14, the stock the reload has just put there.
    EXPECT_DOUBLE_EQ(Contado(kA), c.contado.value_or(14));
    EXPECT_DOUBLE_EQ(Contado(kB), 3);
    if (c.contado) {
      EXPECT_EQ(aviso.clase, TAvisoInventario::Clase::Ninguno) << aviso.texto;
    } else {
      EXPECT_EQ(aviso.clase, TAvisoInventario::Clase::Informacion);
      EXPECT_EQ(aviso.texto, "Se omitieron 1 fila sin una cantidad válida.");
    }
  }
  FormatoNumeros = antes;
}

TEST_F(Inventario, UnaPlanillaDanadaOXlsNoCambiaNingunConteo) {
  // The count of 1 differs from the stock of 14, so a failed import that reloaded the list would
  // be noticed, not only one that wrote counts.
  Contar(kA, "1");
  struct Caso {
    std::string nombre, contenido, mensaje;
  };
  const Caso casos[] = {
      {"roto.xlsx", std::string("PK\x03\x04", 4) + std::string(200, 'z'), "No se puede importar desde excel. Error: archivo dañado: "},
      {"viejo.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(512, '\0'),
       "No se puede importar desde excel. Error: el formato .xls no se puede leer; guarde la planilla como .xlsx u .ods"},
  };
  for (const Caso& c : casos) {
    const std::string archivo = CarpetaDePrueba() + "/" + c.nombre;
    EscribirArchivo(archivo, c.contenido);
    const TAvisoInventario aviso = inv_.ImportarPlanilla(archivo);
    EXPECT_EQ(aviso.clase, TAvisoInventario::Clase::Error);
    // Only the start is compared, because the message for a damaged file goes on with a detail of
    // the reader's.
    EXPECT_EQ(aviso.texto.rfind(c.mensaje, 0), 0u) << aviso.texto;
    EXPECT_DOUBLE_EQ(Contado(kA), 1);
    EXPECT_DOUBLE_EQ(Contado(kB), 10);
  }
}

}  // namespace
