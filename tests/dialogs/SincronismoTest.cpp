// "Sincronizar Datos": the chosen groups of rows inserted in the range of
// days marked for upload again, the range's ends, and the final message.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "core/uFormatosFecha.h"
#include "data/BaseLocalPrueba.h"
#include "dialogs/GuionDialogos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uSincronismo.h"

namespace {

// The columns shared by all eight tables. A null UpdatedOn is what marks a row for upload.
constexpr const char* kSincro = "id TEXT PRIMARY KEY, InsertedOn TEXT, UpdatedOn TEXT, DeletedOn TEXT";
// Carries its own SQL quotes because it is pasted into the statement as it is. Any value that is
// not null means the row was already uploaded.
constexpr const char* kSubida = "'2026-01-01T00:00:00.000Z'";

class Sincronismo : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    for (const char* t : {"VentasStock", "VentasItems", "Ventas", "ComprasItems", "Compras", "MovStockItems",
                          "MovStock", "Cajas"})
      Sql(std::string("CREATE TABLE ") + t + " (" + kSincro + ")");
    // Fixes the form's clock at 14:24 on 20 May 2026 (0.6 of a day), so the default dates do not
    // depend on the day the test runs.
    RelojMantenimiento = [this] { return hoy_ + 0.6; };
  }
  // A row uploaded once, inserted at `momento` (local time).
  void Fila(const std::string& tabla, const std::string& id, TDateTime momento) {
    Sql("INSERT INTO " + tabla + " (id, InsertedOn, UpdatedOn) VALUES ('" + id + "', '" + FechaAISO(momento) +
        "', " + kSubida + ")");
  }
  // The ids of the table whose UpdatedOn was cleared, joined by ",".
  std::string Marcadas(const std::string& tabla) {
    // With no marked rows group_concat yields null, which the tests read as an empty string. The
    // inner ORDER BY makes the order of the ids predictable.
    return Valor("SELECT group_concat(id) FROM (SELECT id FROM " + tabla + " WHERE UpdatedOn IS NULL ORDER BY id)");
  }
  // A click toggles a box, so the boxes passed in must be unticked. The script is created before
  // the button is pressed because the final message appears during that click.
  std::vector<std::string> Sincronizar(TfrmSincronismo& f, const std::vector<QCheckBox*>& casillas) {
    for (QCheckBox* c : casillas) QTest::mouseClick(c, Qt::LeftButton);
    GuionDialogos guion;
    QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
    return guion.Mensajes;
  }

  const TDateTime hoy_ = CodificarFechaHora(2026, 5, 20);
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
};

TEST_F(Sincronismo, SoloLosCierresDeCajaDeHoy) {
  // 0.3 of a day is 07:12 today, and hoy_ - 0.3 is 16:48 yesterday.
  Fila("Cajas", "hoy", hoy_ + 0.3);
  Fila("Cajas", "ayer", hoy_ - 0.3);
  Fila("Ventas", "venta_hoy", hoy_ + 0.3);
  TfrmSincronismo f;
  EXPECT_EQ(f.dtpDesde->date(), QDate(2026, 5, 20));
  EXPECT_EQ(f.dtpHasta->date(), QDate(2026, 5, 20));
  // Nothing can be started until at least one group is chosen.
  EXPECT_FALSE(f.btnAceptar->isEnabled());
  EXPECT_EQ(Sincronizar(f, {f.chkTodosLosCierresDeCaja}), std::vector<std::string>{kMensajeSincronismo});
  EXPECT_EQ(Marcadas("Cajas"), "hoy");
  // The sale is from today as well, but its group was not ticked.
  EXPECT_EQ(Marcadas("Ventas"), "");
  // "Sincronizar" waits for the next change of a box.
  EXPECT_FALSE(f.actSincronizar->isEnabled());
  QTest::mouseClick(f.chkTodasLasVentas, Qt::LeftButton);
  EXPECT_TRUE(f.actSincronizar->isEnabled());
}

TEST_F(Sincronismo, ElRangoVaDelPrincipioDeDesdeAlFinDeHasta) {
  struct Caso {
    const char* id;
    TDateTime momento;
    bool marcada;
  };
  // With "Desde" on the 18th and "Hasta" on the 20th, one second before the 18th is out and its
  // midnight is in. At the other end, the last half second of the 20th still counts, while
  // midnight of the 21st does not.
  const std::vector<Caso> casos = {
      {"a_antes_de_desde", hoy_ - 2 - 1.0 / 86400, false},
      {"b_inicio_de_desde", hoy_ - 2, true},
      {"c_medio", hoy_ - 1 + 0.5, true},
      {"d_fin_de_hasta", hoy_ + (86399.5) / 86400.0, true},  // 23:59:59.5 of "Hasta"
      {"e_dia_siguiente", hoy_ + 1, false},
  };
  for (const Caso& c : casos) Fila("VentasItems", c.id, c.momento);
  TfrmSincronismo f;
  f.dtpDesde->setDate(QDate(2026, 5, 18));
  EXPECT_EQ(Sincronizar(f, {f.chkTodasLasVentas}), std::vector<std::string>{kMensajeSincronismo});
  std::string esperadas;
  // The ids begin with a to e, so this order agrees with the sorted one of Marcadas:
  // "b_inicio_de_desde,c_medio,d_fin_de_hasta".
  for (const Caso& c : casos)
    if (c.marcada) esperadas += (esperadas.empty() ? "" : ",") + std::string(c.id);
  EXPECT_EQ(Marcadas("VentasItems"), esperadas);
}

TEST_F(Sincronismo, DesdeDespuesDeHastaNoMarcaNada) {
  Fila("Compras", "hoy", hoy_ + 0.3);
  TfrmSincronismo f;
  // "Hasta" stays on the 20th, so the range is empty. That is no error: the usual final message
  // appears and no row is marked.
  f.dtpDesde->setDate(QDate(2026, 5, 21));
  EXPECT_EQ(Sincronizar(f, {f.chkTodasLasCompras}), std::vector<std::string>{kMensajeSincronismo});
  EXPECT_EQ(Marcadas("Compras"), "");
}

TEST_F(Sincronismo, UnaTablaQueFaltaSeNombraYLasDemasSeMarcan) {
  // One missing table makes its whole group be named in the message, yet the group's other table
  // keeps its mark and the cash closings are processed as well.
  Sql("DROP TABLE MovStock");
  Fila("MovStockItems", "item", hoy_ + 0.3);
  Fila("Cajas", "caja", hoy_ + 0.3);
  TfrmSincronismo f;
  EXPECT_EQ(Sincronizar(f, {f.chkTodosLosComprobantesDeStock, f.chkTodosLosCierresDeCaja}),
            std::vector<std::string>{"No se pudieron procesar: Todos los comprobantes de ajustes de stock."});
  EXPECT_EQ(Marcadas("MovStockItems"), "item");
  EXPECT_EQ(Marcadas("Cajas"), "caja");
}

}  // namespace
