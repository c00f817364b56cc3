// The button editor reading its choosers from the company database: the
// working tables and the card plans (only active card conditions, one row
// per instalment plan above 0), positioned on the button's row.
#include <gtest/gtest.h>

#include <QApplication>

#include "data/BaseLocalPrueba.h"
#include "support/AplicacionPrueba.h"
#include "ui/uEditarBotonPanelPersonalizable.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

// Builds the company tables in the local test database before any editor is opened. The base SetUp
// runs first because Sql needs its database, and the base TearDown runs last for the same reason.
class EditorBotonBD : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    // Several rows are there to be left out: the deleted family f2, the product r1 of type 'U',
    // the inactive card k3 along with its plan a1, and the plan q0 with 0 instalments.
    Sql("CREATE TABLE Familias(id TEXT PRIMARY KEY, sFamilia TEXT(50), DeletedOn TEXT);"
        "INSERT INTO Familias VALUES ('f1', 'Bebidas', NULL), ('f2', 'Borrada', '2024-01-01');"
        "CREATE TABLE Productos(id TEXT PRIMARY KEY, sCodProducto TEXT(20), sNombre TEXT(100),"
        " sTipoProducto TEXT(1), bActivo TEXT(1), DeletedOn TEXT);"
        "INSERT INTO Productos VALUES ('p1', '1', 'Agua', 'P', 'T', NULL), ('r1', '2', 'Almacén', 'U', 'T', NULL);"
        "CREATE TABLE Productosextendido(id TEXT PRIMARY KEY, idProductoExtendido TEXT, sTipoExtendido TEXT,"
        " bActivo TEXT, DeletedOn TEXT);"
        "CREATE TABLE Clientes(id TEXT PRIMARY KEY, sCodCliente TEXT(10), sRazonSocial TEXT(100),"
        " sDomicilio TEXT(100), sTelefono TEXT(30), DeletedOn TEXT);"
        "INSERT INTO Clientes VALUES ('c1', '1', 'Consumidor Final', '', '', NULL);"
        "CREATE TABLE TiposMovCaja(id TEXT PRIMARY KEY, sTipoMovCaja TEXT(50), iTipo INTEGER, iSumaResta INTEGER,"
        " bActivo TEXT(1), DeletedOn TEXT);"
        "INSERT INTO TiposMovCaja VALUES ('m1', 'Aporte', 0, 1, 'T', NULL);"
        "CREATE TABLE TiposCondPago(id TEXT PRIMARY KEY, sCondPago TEXT(10), sDescripcion TEXT(50), iTipo INTEGER,"
        " bActivo TEXT(1), DeletedOn TEXT);"
        "INSERT INTO TiposCondPago VALUES ('k1', 'VISA', 'Visa', 1, 'T', NULL), ('k2', 'EFE', 'Efectivo', 0, 'T', "
        "NULL),"
        " ('k3', 'AMEX', 'Amex', 2, 'F', NULL), ('k4', 'DEB', 'Débito', 2, 'T', NULL);"
        "CREATE TABLE CuotasXCondPago(id TEXT PRIMARY KEY, sCondPago TEXT(10), iCuota INTEGER);"
        "INSERT INTO CuotasXCondPago VALUES ('q1', 'VISA', 1), ('q3', 'VISA', 3), ('q0', 'VISA', 0),"
        " ('a1', 'AMEX', 1)");
  }
  void TearDown() override {
    // Runs the deletions left pending by deleteLater now, while the theme and the database still
    // exist for any form being destroyed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TKestrovaTheme::Liberar();
    BaseLocalPrueba::TearDown();
  }
  AplicacionPrueba<QApplication> app_;
};

TEST_F(EditorBotonBD, LeeLasTablasYSeUbicaEnLaFilaDelBoton) {
  TBCMDButtonPanel boton;
  // Tag 9 with a plan id in Hint makes this a card plan button, so the editor opens on that action
  // and on row q3.
  SetTag(&boton, 9);
  boton.Hint = "q3";
  auto* f = new TfrmEditarBotonPanelPersonalizable;
  f->Boton = &boton;
  f->show();
  std::vector<std::string> planes;
  // The walk ends past the last row, which is why the test locates q3 again before it looks at the
  // grid.
  for (f->Tarjetas.First(); !f->Tarjetas.Eof(); f->Tarjetas.Next())
    planes.push_back(f->Tarjetas.FieldByName("sDescripcion").AsString() + "/" +
                     f->Tarjetas.FieldByName("iCuota").AsString());
  // Débito has no instalment plan: the left join keeps it with no instalments.
  EXPECT_EQ(planes, (std::vector<std::string>{"Débito/", "Visa/1", "Visa/3"}));
  // One row each: the family with a DeletedOn date is not loaded.
  EXPECT_EQ(f->Familias.RecordCount(), 1);
  EXPECT_EQ(f->Clientes.RecordCount(), 1);
  EXPECT_EQ(f->TiposMovCaja.RecordCount(), 1);
  f->Tarjetas.Locate("id", {TValor::Texto("q3")});
  // RecNo counts from 1 and grid rows from 0; q3 is the third plan, so it is shown on row 2.
  EXPECT_EQ(f->TarjetasGrid->currentIndex().row(), f->Tarjetas.RecNo() - 1);
  EXPECT_EQ(f->edTexto->text(), "Visa          - 3");
  EXPECT_EQ(f->sedValor->Value(), 3);
  // Switching to action 0 changes the chooser to the products and proposes the name of its row as
  // the button text. Of the two products only p1 is listed.
  f->cbListaAcciones->setCurrentIndex(0);
  EXPECT_EQ(f->Productos.RecordCount(), 1);
  EXPECT_EQ(f->edTexto->text(), "Agua");
  f->done(mrOk);
  // Accepting writes the choice back to the button: the product id replaces the plan id in Hint,
  // and Tag goes from 9 to the index of the chosen action, 0.
  EXPECT_EQ(boton.Hint, "p1");
  EXPECT_EQ(Tag(&boton), 0);
}

}  // namespace
