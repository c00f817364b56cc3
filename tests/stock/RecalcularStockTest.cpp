/*
 * Runs the stock recalculation against the seeded inventory and compares each product's stored
 * stock with figures worked out by hand. Correr turns the progress callbacks into counters and
 * passes a fixed day, so results do not depend on the real clock. Tests first overwrite rStock
 * with a known value, run a choice, then read the stock back to tell recalculated products from
 * untouched ones. Triggers provoke failures midway. The last test checks the SQL filter text by
 * itself.
 */
#include <gtest/gtest.h>

#include "data/uStock.h"
#include "stock/InventarioPrueba.h"
#include "stock/uRecalcularStock.h"

namespace {

using namespace inventario_prueba;

class RecalcularStock : public InventarioPrueba {
 protected:
  TResultadoRecalculo Correr(TOpcionRecalculo o, const std::string& familia = "") {
    TProgresoRecalculo p;
    // The callbacks write to the fixture's members, so counts add up over several runs in one
    // test. Indeterminado counts the switching on and ignores the switching off.
    p.Comenzar = [this](int m) { maximo_ = m; };
    p.Paso = [this] { ++pasos_; };
    p.Indeterminado = [this](bool b) { indeterminado_ += b ? 1 : 0; };
    return EjecutarRecalculo(o, familia, p, Hoy());
  }
  int maximo_ = -1, pasos_ = 0, indeterminado_ = 0;
};

// Every choice over the seeded documents: snapshot plus later applied
// movements, sales and their recipe rows, stock-affecting purchases; other
// depots, pending movements, annulled sales and rows without a stamp left out.
TEST_F(RecalcularStock, CadaOpcionDaElStockCalculadoAMano) {
  struct Caso {
    TOpcionRecalculo opcion;
    std::string familia;
    double a, b, c, d, e;  // -1: untouched (stays 0)
    bool guardaMomento;
  };
  const Caso casos[] = {
      {TOpcionRecalculo::CompletoRapido, "", 14, 10, 7, 10, 96, true},
      {TOpcionRecalculo::Completo, "", 14, 10, 7, 10, 96, false},
      {TOpcionRecalculo::Favoritas, "", 14, 0, 7, 0, 0, false},        // Almacén: A and C
      {TOpcionRecalculo::Familias, kFamBebidas, 0, 10, 0, 0, 0, false},  // B only
  };
  for (const Caso& c : casos) {
    // Stock and stamp are reset for each case; otherwise a product left out by one choice would
    // still show the figure of the case before.
    Sql("UPDATE Productos SET rStock = 0");
    Sql("UPDATE Parametros SET fUltimoCalculodeStock = 'nunca'");
    const TResultadoRecalculo r = Correr(c.opcion, c.familia);
    EXPECT_TRUE(r.Correcto) << r.Mensaje;
    EXPECT_DOUBLE_EQ(Stock(kA), c.a);
    EXPECT_DOUBLE_EQ(Stock(kB), c.b);
    EXPECT_DOUBLE_EQ(Stock(kC), c.c);
    EXPECT_DOUBLE_EQ(Stock(kD), c.d);
    EXPECT_DOUBLE_EQ(Stock(kE), c.e);
    // Of the four choices just CompletoRapido replaces the marker text, so the others must leave
    // the stored moment alone.
    EXPECT_EQ(Col("Parametros", "fUltimoCalculodeStock", "id = 1") != "nunca", c.guardaMomento)
        << static_cast<int>(c.opcion);
  }
}

TEST_F(RecalcularStock, UnoPorUnoMuestraElProgresoYLosConjuntosLaBarraIndeterminada) {
  Correr(TOpcionRecalculo::Completo);
  EXPECT_EQ(maximo_, 7);  // every row, deleted and services included
  EXPECT_EQ(pasos_, 7);
  EXPECT_EQ(indeterminado_, 0);
  Correr(TOpcionRecalculo::CompletoRapido);
  EXPECT_EQ(indeterminado_, 1);
}

TEST_F(RecalcularStock, SinFamiliasOSinMovimientosNoHaceNada) {
  Sql("UPDATE Productos SET rStock = 0");
  TResultadoRecalculo r = Correr(TOpcionRecalculo::Familias, "");
  EXPECT_TRUE(r.Correcto);
  EXPECT_EQ(r.Recalculados, 0);
  // Nothing stamped in the last day (every row is older than 2026-12-19).
  r = Correr(TOpcionRecalculo::ModificadosEn24hs);
  EXPECT_TRUE(r.Correcto);
  EXPECT_EQ(r.Recalculados, 0);
  EXPECT_DOUBLE_EQ(Stock(kA), 0);
  // A movement stamped now is recalculated alone.
  Sql("UPDATE VentasItems SET insertedon = '2026-12-20T10:00:00.000Z' WHERE id = 'v1-a'");
  r = Correr(TOpcionRecalculo::ModificadosEn24hs);
  EXPECT_EQ(r.Recalculados, 1);
  // The single movement selects the product, but the result is the full 14 of the complete run,
  // not that movement's quantity. B has no recent movement and keeps 0.
  EXPECT_DOUBLE_EQ(Stock(kA), 14);
  EXPECT_DOUBLE_EQ(Stock(kB), 0);
}

TEST_F(RecalcularStock, UnFalloEnCompletoNombraAlProductoYNoTocaLosSiguientes) {
  // The value -1 is none of the computed results, so it shows which products were not reached.
  Sql("UPDATE Productos SET rStock = -1");
  Sql("CREATE TRIGGER falla BEFORE UPDATE OF rStock ON Productos WHEN NEW.id = '" + std::string(kC) +
      "' BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  const TResultadoRecalculo r = Correr(TOpcionRecalculo::Completo);
  EXPECT_FALSE(r.Correcto);
  EXPECT_EQ(r.Mensaje, "No se puede recalcular stock del producto: Cacao");
  EXPECT_EQ(r.Titulo, "Error");
  // A and B were done before C failed, and their new stock stays: this choice is not undone as a
  // whole.
  EXPECT_EQ(r.Recalculados, 2);
  EXPECT_DOUBLE_EQ(Stock(kA), 14);
  EXPECT_DOUBLE_EQ(Stock(kB), 10);
  EXPECT_DOUBLE_EQ(Stock(kC), -1);
  EXPECT_DOUBLE_EQ(Stock(kD), -1);
  // The family choice's box has no caption.
  const TResultadoRecalculo f = Correr(TOpcionRecalculo::Familias, kFamAlmacen);
  EXPECT_EQ(f.Titulo, "");
  EXPECT_EQ(f.Mensaje, "No se puede recalcular stock del producto: Cacao");
}

TEST(FiltroProducto, ComillasDuplicadasYCorteEnNUL) {
  EXPECT_EQ(FiltroProducto("ab'c"), " WHERE Productos.id='ab''c'");
  // The length 11 is given because a plain literal would end at the NUL and never reach the
  // function with the rest of the text.
  EXPECT_EQ(FiltroProducto(std::string("ab\0' OR 1=1", 11)), " WHERE Productos.id='ab'");
}

}  // namespace
