// The data layer's routines as the start-up installs them: the telemetry
// row reaches the local table through a bound insert, and protected settings
// go through the installation's cipher.
#include <gtest/gtest.h>

#include "core/uEnlacesCore.h"
#include "core/uTelemetria.h"
#include "data/BaseLocalPrueba.h"
#include "data/uConexion.h"
#include "data/uDatosHelpers.h"
#include "data/uInicioDatos.h"
#include "shell/enlaces/uEnlacesArranque.h"

namespace {

class InicioDatos : public BaseLocalPrueba {
 protected:
  void TearDown() override {
    QuitarEnlaces();
    BaseLocalPrueba::TearDown();
  }
};

TEST_F(InicioDatos, RegistroSeGuardaConValoresEnlazados) {
  InicializarCapaDatos();
  InstalarEnlaces();
  dmConnection.ArchivoBaseDatos = ruta_;  // the module starts without a company file
  // Without the table the event is dropped quietly.
  EXPECT_FALSE(InsertarRegistro(99, "sin tabla"));
  const FilaRegistro muestra = ConstruirFilaRegistro(99, "x", LocalPOS, "id", 46000.0);
  std::string columnas;
  for (const auto& c : muestra) columnas += (columnas.empty() ? "" : ", ") + c.nombre + " TEXT";
  Sql("CREATE TABLE Registro (" + columnas + ")");
  const std::string texto = "Cambio de hora, la fecha esta mal O'Brien'); DROP TABLE Registro; --";
  EXPECT_TRUE(InsertarRegistro(99, texto));
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "1");
  bool guardado = false;
  for (const auto& c : muestra)
    if (Valor("SELECT count(*) FROM Registro WHERE " + c.nombre + " = '" + std::string("Cambio de hora, la fecha esta mal O''Brien''); DROP TABLE Registro; --") + "'") == "1")
      guardado = true;
  EXPECT_TRUE(guardado);
  NingunaLineaCon("O'Brien");
}

TEST_F(InicioDatos, ClavesProtegidasUsanElCifradoDeLaInstalacion) {
  InicializarCapaDatos();
  InstalarEnlaces();
  ASSERT_TRUE(EnlacesCore.ProtegerTexto);
  const std::string protegido = EnlacesCore.ProtegerTexto("secreto");
  EXPECT_NE(protegido, "secreto");
  EXPECT_EQ(protegido, EncriptarTexto("secreto"));
  EXPECT_EQ(EnlacesCore.DesprotegerTexto(protegido), "secreto");
}

}  // namespace
