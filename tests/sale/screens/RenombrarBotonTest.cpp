// "Cambiar Nombre" of a quick-access product button: the new text stored as
// the product's sPLUText and shown; blanks, the same text or a product that
// is not in the table change nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "data/BaseLocalPrueba.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/uRenombrarBotonRapido.h"
#include "sale/uVentaEnCurso.h"
#include "support/AplicacionPrueba.h"

namespace {

// Two products with their button texts; no Modelos row, so a product is
// saved locally and marked for upload.
class RenombrarBoton : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE Productos (id TEXT PRIMARY KEY, sNombre TEXT, sPLUText TEXT, rStock REAL, UpdatedOn TEXT);"
        "CREATE TABLE Modelos (idTabla TEXT NOT NULL PRIMARY KEY, iTipoSincro INTEGER);"
        "INSERT INTO Productos VALUES ('PA', 'Yerba Mate', 'Yerba', 10, 'x'), ('PB', 'Azucar', 'Azucar', 5, 'x')");
    CargarQueryDesdeFS("SELECT * FROM Productos", productos_);
  }
  void TearDown() override {
    BaseLocalPrueba::TearDown();
    app_.reset();
  }
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable productos_, renglones_;
};

TEST_F(RenombrarBoton, DesdeElMenuDelBoton) {
  TVentaEnCurso venta(productos_, renglones_);
  TPanelAccesoRapido panel(venta);
  QToolButton boton;
  boton.setText("Azucar");
  struct Caso {
    std::string respuesta, id, texto, guardado;
  };
  for (const Caso& c : std::vector<Caso>{{"   ", "PB", "Azucar", "Azucar"},
                                         {"Azucar", "PB", "Azucar", "Azucar"},
                                         {"Yerba", "NO", "Azucar", "Azucar"},
                                         {"  Yerba ", "PB", "Yerba", "Yerba"}}) {
    panel.PedirNombreBoton = [&](std::string& t) {
      EXPECT_EQ(t, boton.text().toStdString());
      t = c.respuesta;
      return true;
    };
    panel.MenuItem22Click(&boton, c.id);
    EXPECT_EQ(boton.text().toStdString(), c.texto) << c.respuesta << c.id;
    EXPECT_EQ(Valor("SELECT sPLUText FROM Productos WHERE id='PB'"), c.guardado) << c.respuesta << c.id;
  }
  EXPECT_EQ(Valor("SELECT IFNULL(UpdatedOn, 'pendiente') FROM Productos WHERE id='PB'"), "pendiente");
}

TEST_F(RenombrarBoton, FalloAlGuardar) {
  Sql("CREATE TRIGGER falla BEFORE UPDATE ON Productos BEGIN SELECT RAISE(ABORT, 'sin lugar'); END");
  std::string error;
  EXPECT_EQ(RenombrarBotonRapido(productos_, "PB", "Azucar", "Yerba", error), TResultadoRenombrar::Error);
  EXPECT_NE(error.find("sin lugar"), std::string::npos) << error;
  EXPECT_EQ(Valor("SELECT sPLUText FROM Productos WHERE id='PB'"), "Azucar");
}

}  // namespace
