#include <gtest/gtest.h>

#include <string>

#include "data/api/DescargaPrueba.h"
#include "data/api/uModelosTablas.h"

namespace {

using nlohmann::ordered_json;

class ModelosTablasTest : public DescargaPrueba {};

TEST_F(ModelosTablasTest, EstampaDeUnaFilaExistente) {
  ModeloLocal("Productos", 1, "2020-01-01T00:00:00.000Z");
  Sql("INSERT INTO Modelos (id, idTabla) VALUES ('q', 'O''Higgins')");
  EXPECT_TRUE(ActualizarModeloDML("Productos", "2025-01-01T00:00:00.000Z"));
  EXPECT_TRUE(ActualizarModeloDDL("Productos", "2025-02-02T00:00:00.000Z"));
  // Names and stamps are values, never part of the statement.
  EXPECT_TRUE(ActualizarModeloDML("O'Higgins", "x'y"));
  EXPECT_EQ(Valor("SELECT UltimaModificacionDML || '|' || UltimaModificacionDDL FROM Modelos WHERE idTabla = "
                  "'Productos'"),
            "2025-01-01T00:00:00.000Z|2025-02-02T00:00:00.000Z");
  // The quote is doubled here because this name ends up inside an SQL literal, unlike the plain
  // one given to ActualizarModeloDML.
  EXPECT_EQ(DmlLocal("O''Higgins"), "x'y");
  EXPECT_TRUE(PeticionesA("GET", "/api/Modelos").empty());
}

TEST_F(ModelosTablasTest, SinFilaLocalSeTraeLaDeLaNubeSinLaEstampaDada) {
  nube_->Filas("Modelos", ordered_json::parse(R"([
      {"id":"s1","idempresa":"e","idtabla":"Ventas","itiposincro":3,"ultimamodificaciondml":"2024-04-04T00:00:00.000Z",
       "insertedon":"2024-01-01T00:00:00.000Z","updatedon":"2024-01-01T00:00:00.000Z"},
      {"id":"s2","idtabla":"Otra","itiposincro":1}])"));
  // True even though 2030 is not stored: the new row keeps the cloud's 2024-04-04.
  EXPECT_TRUE(ActualizarModeloDML("Ventas", "2030-01-01T00:00:00.000Z"));
  EXPECT_EQ(Valor("SELECT id || '|' || iTipoSincro || '|' || UltimaModificacionDML FROM Modelos WHERE idTabla = "
                  "'Ventas'"),
            "s1|3|2024-04-04T00:00:00.000Z");
  // Only s1 arrives; the row for Otra stays out.
  EXPECT_EQ(Valor("SELECT count(*) FROM Modelos"), "1");
  const auto gets = PeticionesA("GET", "/api/Modelos");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(FiltroDePeticion(gets[0]), "{\"where\":{\"idtabla\": \"Ventas\"}}");

  // The cloud has no row for Compras either, so the call throws and Modelos keeps its single row.
  EXPECT_EQ(MensajeDeFallo([] { ActualizarModeloDML("Compras", "2030-01-01T00:00:00.000Z"); }),
            "Error al Actaulizar Modelo DML desde FS: Error al cargar datos remotos para estado de sincronizacion");
  EXPECT_EQ(Valor("SELECT count(*) FROM Modelos"), "1");
}

TEST_F(ModelosTablasTest, SinTablaModelos) {
  Sql("DROP TABLE Modelos");
  EXPECT_TRUE(ActualizarModeloDDL("Productos", "2025-02-02T00:00:00.000Z"));
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name = 'Modelos'"), "0");
  // rfind from position 0 gives 0 only when the message starts with this prefix; the rest is left
  // free.
  EXPECT_EQ(MensajeDeFallo([] { ActualizarModeloDML("Productos", "2025-02-02T00:00:00.000Z"); })
                .rfind("Error al Actaulizar Modelo DML desde FS: ", 0),
            0u);
}

}  // namespace
