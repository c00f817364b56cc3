/*
 * Checks a product's stock history in a depot: its lines with their running stock, the search over
 * them, and the marking of a line's whole document by setting UpdatedOn to NULL. The history tests
 * load through Lineas(), which reads the last inventory, picks the first day, fills the table t_
 * and copies its rows out. The search works on that same t_, so a load has to come before it. The
 * marking tests go straight to the database and count rows before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stock/InventarioPrueba.h"
#include "stock/uHistorialStock.h"

namespace {

using namespace inventario_prueba;

class HistorialStock : public InventarioPrueba {
 protected:
  // A plain copy of a row, so that one load can still be compared after t_ is filled again.
  struct Linea {
    std::string descripcion;
    double cantidad, acumulado;
    std::string tabla;
  };
  // The switch goes both into the choice of the first day and into the load, which also gets the
  // inventory's count. Left false, the list is the month's, opened by the stock snapshot.
  std::vector<Linea> Lineas(const char* producto, bool desdeInventario = false) {
    const TUltimoInventario u = LeerUltimoInventario(producto, 1);
    MostrarHistorial(t_, producto, 1, PrimerDiaDeStock(desdeInventario, u.Fecha, Hoy()), desdeInventario, u.Cantidad);
    std::vector<Linea> r;
    // With nothing to show the table may stay closed, and that counts as an empty list.
    if (!t_.Active()) return r;
    for (t_.First(); !t_.Eof(); t_.Next())
      r.push_back({t_.FieldByName("Descripcion").AsString(), t_.FieldByName("Cantidad").AsFloat(),
                   t_.FieldByName("Acumulado").AsFloat(), t_.FieldByName("Tabla").AsString()});
    return r;
  }
  // Left loaded after Lineas(), with the cursor past the last row. The framework builds a new
  // fixture for each test, so a filter does not pass from one test to another.
  TkbmMemTable t_;
};

TEST_F(HistorialStock, ElMesDesdeElSaldoConVentasAnuladasYSoloLoQueCuenta) {
  const std::vector<Linea> l = Lineas(kA);
  // Each running stock is the one before plus the line's quantity: 10, 12, 9, 8, 9, 14. The
  // annulled sale takes two lines, -1 and +1, which cancel out instead of vanishing from the list.
  const std::vector<Linea> esperado = {
      {"SALDO DE STOCK", 10, 10, "Saldo Stock"},
      {"Transferencia:  0001-00000007", 2, 12, "MovStockItems"},
      {"Venta: TKB 0001-00000001", -3, 9, "VentasItems"},
      {"Venta: TKB 0001-00000002", -1, 8, "VentasItems"},
      {"Venta: (Anulacion) TKB 0001-00000002", 1, 9, "VentasItems"},
      {"Compra: CCA 0002-00000001", 5, 14, "ComprasItems"},
  };
  ASSERT_EQ(l.size(), esperado.size());
  for (size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l[i].descripcion, esperado[i].descripcion) << i;
    EXPECT_DOUBLE_EQ(l[i].cantidad, esperado[i].cantidad) << i;
    EXPECT_DOUBLE_EQ(l[i].acumulado, esperado[i].acumulado) << i;
    EXPECT_EQ(l[i].tabla, esperado[i].tabla) << i;
  }
  // The columns of the first line, in local time (UTC-3).
  t_.First();
  EXPECT_EQ(t_.FieldByName("Fecha").AsString(), "30/11/2026 21:00:00");
  EXPECT_EQ(t_.FieldByName("Carga").AsString(), "2026-11-30 21:00:00");
  EXPECT_EQ(t_.FieldByName("Tipo").AsString(), "SALDO");
  EXPECT_EQ(t_.FieldByName("Operador").AsString(), "SALDO");
  EXPECT_EQ(t_.FieldByName("Encontrado").AsString(), "no");
  // Two steps lead past the transfer to the first sale.
  t_.Next();
  t_.Next();
  EXPECT_EQ(t_.FieldByName("uuid").AsString(), "v1-a");
  EXPECT_EQ(t_.FieldByName("Operador").AsString(), "ana");
  EXPECT_EQ(t_.FieldByName("Tipo").AsString(), "TKB");
}

TEST_F(HistorialStock, InsumosYSignoCero) {
  const std::vector<Linea> e = Lineas(kE);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].descripcion, "Venta (Insumos): TKB 0001-00000001");
  EXPECT_DOUBLE_EQ(e[1].acumulado, 96);
  const std::vector<Linea> b = Lineas(kB);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1].descripcion, "Transferencia:  0001-00000007");
  // A movement with sign zero is still listed, but with quantity 0, so it leaves the running stock
  // as it was.
  EXPECT_DOUBLE_EQ(b[1].cantidad, 0);
  // No snapshot, no line since the start: nothing.
  EXPECT_TRUE(Lineas(kS).empty());
}

// The latest inventory is applied, not annulled, not deleted, of this depot;
// from it, the first line's stock is the count.
TEST_F(HistorialStock, DesdeElUltimoInventario) {
  const TUltimoInventario u = LeerUltimoInventario(kC, 1);
  EXPECT_EQ(u.Fecha, "2026-12-10T12:00:00.000Z");
  EXPECT_DOUBLE_EQ(u.Cantidad, 8);
  // Hay() is false both for a product without an inventory and, below, for one counted in another
  // depot.
  EXPECT_FALSE(LeerUltimoInventario(kA, 1).Hay());
  EXPECT_FALSE(LeerUltimoInventario(kC, 3).Hay());
  const std::vector<Linea> l = Lineas(kC, true);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0].descripcion, "Inventario:  0001-00000009");
  EXPECT_DOUBLE_EQ(l[0].acumulado, 8);
  // The movements after the count add up to -1, from 8 to 7.
  EXPECT_DOUBLE_EQ(l.back().acumulado, 7);
  for (const Linea& x : l) EXPECT_EQ(x.descripcion.find("0001-00000012"), std::string::npos) << "not applied";
  // The month's list of the same product starts at the snapshot.
  EXPECT_EQ(Lineas(kC).front().descripcion, "SALDO DE STOCK");
  // Without the count column the switch stays hidden.
  Sql("ALTER TABLE MovStockItems DROP COLUMN rCantidadOrig");
  EXPECT_FALSE(LeerUltimoInventario(kC, 1).Hay());
}

TEST_F(HistorialStock, LaBusquedaIgnoraMayusculasYComillas) {
  // Called to fill t_; the copy it returns is not needed.
  Lineas(kA);
  struct Caso {
    std::string campo, texto;
    int filas;
  };
  // "venta" finds the two sales and the annulment. The quote in "o'" is searched for as text and
  // matches nothing, and the empty text brings back the six lines. Each filter replaces the one
  // before.
  const Caso casos[] = {{"Descripcion", "venta", 3}, {"Descripcion", "ANULACION", 1}, {"Descripcion", "o'", 0},
                        {"Operador", "BETO", 1},     {"Descripcion", "", 6}};
  for (const Caso& c : casos) {
    FiltrarHistorial(t_, c.campo, c.texto);
    EXPECT_EQ(t_.RecordCount(), c.filas) << c.texto;
  }
  // The running stock is that of the whole history.
  FiltrarHistorial(t_, "Descripcion", "compra");
  // The one line left shows 14, though its own quantity is 5.
  EXPECT_DOUBLE_EQ(t_.FieldByName("Acumulado").AsFloat(), 14);
  // Reloaded while a search is on (the inventory switch turned): the lines
  // still add up over the whole history.
  const std::vector<Linea> antes = Lineas(kA);
  FiltrarHistorial(t_, "Descripcion", "venta");
  const std::vector<Linea> despues = Lineas(kA);
  ASSERT_EQ(despues.size(), antes.size());
  for (size_t i = 0; i < antes.size(); ++i) EXPECT_DOUBLE_EQ(despues[i].acumulado, antes[i].acumulado) << i;
}

TEST_F(HistorialStock, MarcarParaSubirUnDocumentoEntero) {
  struct Caso {
    std::string tabla, uuid;
    bool marcado;
    std::vector<std::pair<std::string, std::string>> nulos;  // table, condition
  };
  // A line's uuid leads to its document, whose header and sibling lines are marked too. The
  // snapshot and the supplies line mark nothing. The last uuid is compared as a plain value, so it
  // matches no row, yet Marcado is true.
  const Caso casos[] = {
      {"VentasItems", "v1-a", true, {{"Ventas", "id = 'v1'"}, {"VentasItems", "idVenta = 'v1'"}, {"Ventasstock", "idVenta = 'v1'"}}},
      {"ComprasItems", "c1-a", true, {{"Compras", "id = 'c1'"}, {"ComprasItems", "idCompra = 'c1'"}}},
      {"MovStockItems", "m1-b", true, {{"MovStock", "id = 'm1'"}, {"MovStockItems", "idMovStock = 'm1'"}}},
      {"Saldo Stock", "s1" + std::string(kA), false, {}},
      {"VentasStock", "v1-e", false, {}},
      {"VentasItems", "x' OR '1'='1", true, {}},
  };
  for (const Caso& c : casos) {
    // Refilled for each case, so that a NULL found afterwards comes from this call and not from
    // the one before.
    Sql("UPDATE Ventas SET UpdatedOn = 'x'; UPDATE VentasItems SET UpdatedOn = 'x'; UPDATE Ventasstock SET UpdatedOn = 'x';"
        "UPDATE Compras SET UpdatedOn = 'x'; UPDATE ComprasItems SET UpdatedOn = 'x'; UPDATE MovStock SET UpdatedOn = 'x';"
        "UPDATE MovStockItems SET UpdatedOn = 'x'");
    const TResultadoMarcar r = MarcarParaSubir(c.tabla, c.uuid);
    EXPECT_EQ(r.Marcado, c.marcado) << c.tabla;
    EXPECT_EQ(r.Error, "") << c.tabla;
    int nulos = 0;
    for (const auto& [tabla, cond] : c.nulos) {
      // No row of the document may keep its value; the total below then shows that no other row
      // lost its own. For a case without conditions that total must be 0.
      EXPECT_EQ(Cuantos(tabla, cond + " AND UpdatedOn IS NOT NULL"), 0) << tabla;
      nulos += Cuantos(tabla, cond);
    }
    int total = 0;
    for (const char* t : {"Ventas", "VentasItems", "Ventasstock", "Compras", "ComprasItems", "MovStock", "MovStockItems"})
      total += Cuantos(t, "UpdatedOn IS NULL");
    EXPECT_EQ(total, nulos) << c.tabla << ": only the document's rows";
  }
}

TEST_F(HistorialStock, UnFalloAlMarcarNoDejaNadaAMedias) {
  Sql("UPDATE Ventas SET UpdatedOn = 'x'; UPDATE VentasItems SET UpdatedOn = 'x'; UPDATE Ventasstock SET UpdatedOn = 'x'");
  // Created after the update above, which the trigger would otherwise abort. From here on,
  // touching UpdatedOn in Ventasstock fails.
  Sql("CREATE TRIGGER noinsumos BEFORE UPDATE OF UpdatedOn ON Ventasstock BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
  const TResultadoMarcar r = MarcarParaSubir("ventasitems", "v1-a");
  EXPECT_FALSE(r.Marcado);
  // rfind() from position 0 tests the start of the text; the database's own message follows. The
  // table name given in lower case still reached the sale's tables.
  EXPECT_EQ(r.Error.rfind("Error en VentasStock: ", 0), 0u) << r.Error;
  // Header and lines keep their 'x': the failure in one table undoes the marking of the others.
  EXPECT_EQ(Cuantos("Ventas", "UpdatedOn IS NULL"), 0);
  EXPECT_EQ(Cuantos("VentasItems", "UpdatedOn IS NULL"), 0);
}

}  // namespace
