// The closing screen's frame: OK only once the totals are in, the stock tab
// recomputing before it lists, the totals-per-type dialog opened from a
// payment panel and its search, the tabs and the new-movement command that
// follows the main window's.
#include <gtest/gtest.h>

#include <QTest>

#include "backoffice/CierrePrueba.h"
#include "backoffice/screens/utotaltarjetas.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "support/DialogosPrueba.h"

namespace {

class PantallaCierre : public PantallaCierrePrueba {};

TEST_F(PantallaCierre, OkSoloConLosTotalesCalculados) {
  TfrmCerrarCaja& p = Pantalla();
  EXPECT_FALSE(p.btnGuardar->isEnabled());
  p.actGrabarExecute();
  EXPECT_TRUE(mensajes.empty()) << "OK before the totals does nothing";
  EXPECT_EQ(Valor("SELECT count(*) FROM Cajas"), "1");
  p.show();
  ASSERT_TRUE(Esperar([&] { return p.btnGuardar->isEnabled(); }, std::chrono::seconds(20), true))
      << "AfterShow enables it once the totals are in";
  EXPECT_TRUE(p.Cierre.TotalesCalculados);
  EXPECT_EQ(p.dbgBilletesXMovCaja->rowCount(), 4);
}

TEST_F(PantallaCierre, LasPestanasYOkSoloEnCaja) {
  TfrmCerrarCaja& p = Mostrada();
  p.btnStock->click();
  EXPECT_EQ(p.paginas->currentWidget(), p.pnlStock);
  EXPECT_FALSE(p.actGrabar->isEnabled());
  EXPECT_FALSE(p.btnCaja->isChecked());
  p.btnCaja->click();
  EXPECT_EQ(p.paginas->currentWidget(), p.pnlCaja);
  EXPECT_TRUE(p.actGrabar->isEnabled());
}

// The screen's new-movement command follows the window's: off while the
// window's is off; when on, it runs the window's and recomputes the totals.
TEST_F(PantallaCierre, NuevoMovimientoSigueAlDeLaVentana) {
  QAction principal("Nuevo", nullptr);
  principal.setEnabled(false);
  TfrmCerrarCaja& p = Pantalla();
  p.AccionNuevoMovCajaPrincipal = &principal;
  p.AfterShow();
  EXPECT_FALSE(p.actNuevoMovCaja->isEnabled());
  principal.setEnabled(true);
  QObject::connect(&principal, &QAction::triggered, [this] { Movimiento("n1", "", "", "EFECTIVO", 300, "T5"); });
  p.ActualizarTotales();
  ASSERT_TRUE(p.actNuevoMovCaja->isEnabled());
  p.sbAgregarFamilia->click();
  EXPECT_EQ(p.Cierre.TotalMovCaja, Pesos(300));
  EXPECT_EQ(Monto("lblMovCaja").toStdString(), "$ 300,00");
}

// "Mostrar" recomputes the favourite products' stock before listing them;
// the family filter lists the chosen family; with no family loaded nothing
// is listed and nothing fails.
TEST_F(PantallaCierre, MostrarRecalculaElStockDeLosFavoritos) {
  LocalPOS.IdDepositoActual = 1;
  Sql("CREATE TABLE Productosextendido(id TEXT PRIMARY KEY, idProductoExtendido TEXT, sTipoExtendido TEXT, "
      "bActivo TEXT, DeletedOn TEXT);"
      "CREATE TABLE Stockenfecha(id INTEGER PRIMARY KEY, idDeposito INTEGER, idProducto TEXT, fStock TEXT, "
      "rStock REAL, insertedon TEXT, updatedon TEXT);"
      "CREATE TABLE MovStock(id TEXT PRIMARY KEY, bAplicado TEXT, bAnulado TEXT, insertedon TEXT, updatedon TEXT);"
      "CREATE TABLE MovStockItems(id INTEGER PRIMARY KEY, idMovStock TEXT, idDeposito INTEGER, idProducto TEXT, "
      "rCantidad REAL, iSumaResta INTEGER, insertedon TEXT, updatedon TEXT);"
      "CREATE TABLE Ventasstock(id INTEGER PRIMARY KEY, idVenta TEXT, idProducto TEXT, rCantidad REAL, "
      "insertedon TEXT, updatedon TEXT);"
      "CREATE TABLE Compras(id TEXT PRIMARY KEY, bAnulado TEXT, bAfectarStock TEXT, iAplicStock INTEGER, "
      "insertedon TEXT, updatedon TEXT);"
      "CREATE TABLE ComprasItems(id INTEGER PRIMARY KEY, idCompra TEXT, idDeposito INTEGER, idProducto TEXT, "
      "rCantidad REAL, insertedon TEXT, updatedon TEXT);"
      "INSERT INTO Familias VALUES ('F1', 'Bebidas', 'T', 'F', NULL);"
      "INSERT INTO Productos (id, sCodProducto, sNombre, idFamilia, sTipoProducto, rStock, bActivo, bFavorito) VALUES "
      "('P1', '10', 'Agua', 'F1', 'P', 0, 'T', 'T'), ('P2', '20', 'Soda', 'F1', 'P', 0, 'T', 'F');"
      "INSERT INTO Stockenfecha (idDeposito, idProducto, fStock, rStock) VALUES (1, 'P1', '2026-01-01T00:00:00.000Z', "
      "7), (1, 'P2', '2026-01-01T00:00:00.000Z', 4)");
  TfrmCerrarCaja& p = Mostrada();
  ASSERT_TRUE(p.rbProductosFavoritos->isChecked());
  p.bbtnActualizar->click();
  ASSERT_EQ(p.dbgProductos->rowCount(), 1);
  EXPECT_EQ(p.dbgProductos->item(0, 3)->text().toStdString(), "Agua");
  EXPECT_EQ(p.dbgProductos->item(0, 4)->text().toStdString(), "7,00") << "recomputed before it was listed";
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='P2'"), "0.0") << "only the listed products";

  p.rbFamilas->setChecked(true);
  ASSERT_EQ(p.cbFamilias->currentText().toStdString(), "Bebidas");
  p.bbtnActualizar->click();
  EXPECT_EQ(p.dbgProductos->rowCount(), 2);
  p.edtBuscar->setText("sod");
  EXPECT_TRUE(p.dbgProductos->isRowHidden(0));
  EXPECT_FALSE(p.dbgProductos->isRowHidden(1));

  p.cbFamilias->clear();
  p.bbtnActualizar->click();
  EXPECT_EQ(p.dbgProductos->rowCount(), 0) << "no family: nothing listed";
  LocalPOS.VersionDatos = 24;
  p.rbFavoritas->setChecked(true);
  p.bbtnActualizar->click();
  EXPECT_EQ(p.dbgProductos->rowCount(), 0);
  EXPECT_TRUE(mensajes.empty());
}

class TotalTarjetas : public PantallaCierrePrueba {
 protected:
  void SetUp() override {
    PantallaCierrePrueba::SetUp();
    Venta("V2", "FCB", 500, "CDO", "F", "K2");
    Movimiento("m1", "V2", "", "VISA", 300);
    Movimiento("m2", "V2", "", "MAESTRO", 200);
    Movimiento("m3", "V2", "", "VISA", 50, "", "T");  // annulled
    Venta("V3", "FCB", 40);
    Movimiento("m4", "V3", "", "CHEQUE", 40);
  }
  static std::vector<std::string> Columna(QTableWidget* g, int c) {
    std::vector<std::string> r;
    for (int i = 0; i < g->rowCount(); ++i) r.push_back(g->item(i, c)->text().toStdString());
    return r;
  }
};

// Clicking the cards panel's amount opens the list of card payments: the
// sale paid with two cards is listed twice, each row with its own payment
// and the same sale total.
TEST_F(TotalTarjetas, DosTarjetasDeUnaVentaSonDosFilas) {
  TfrmCerrarCaja& p = Mostrada();
  std::vector<std::string> pagos, ventas, clientes;
  std::string titulo;
  AlAbrirseDialogo([&](QDialog& d) {
    auto& t = dynamic_cast<TfrmTotalTarjetas&>(d);
    titulo = t.windowTitle().toStdString();
    pagos = Columna(t.dbgVentas, 4);
    ventas = Columna(t.dbgVentas, 5);
    clientes = Columna(t.dbgVentas, 6);
    d.done(1);
  });
  QTest::mouseClick(p.Montos.at("lblTarjeta"), Qt::LeftButton);
  EXPECT_EQ(titulo, "Total Tarjetas");
  std::sort(pagos.begin(), pagos.end());
  EXPECT_EQ(pagos, (std::vector<std::string>{"200,00", "300,00"}));
  EXPECT_EQ(ventas, (std::vector<std::string>{"500,00", "500,00"}));
  EXPECT_EQ(clientes, (std::vector<std::string>{"O'Brien Hnos", "O'Brien Hnos"}));
}

// The search: before a title click it searches the sale total; after a
// click on "Cond. Pago" the payment's text, a quote in it included.
TEST_F(TotalTarjetas, BusquedaPorTotalYPorCondicionDePago) {
  TfrmTotalTarjetas t;
  t.Reloj = [] { return Hoy(20); };
  t.SetTipo(0);
  t.Refrescar();
  EXPECT_EQ(t.dbgVentas->rowCount(), 2);
  t.edtBuscarVenta->setText("500");
  EXPECT_EQ(t.dbgVentas->rowCount(), 2) << "the sale total";
  t.edtBuscarVenta->setText("300");
  EXPECT_EQ(t.dbgVentas->rowCount(), 0) << "a payment amount is not the sale total";
  t.dbgVentasTitleClick(7);
  EXPECT_EQ(t.CampoBusqueda, "sCondPago");
  EXPECT_EQ(t.lblBuscarVenta->text().toStdString(), "Cond. Pago");
  t.edtBuscarVenta->setText("vis");
  EXPECT_EQ(Columna(t.dbgVentas, 7), std::vector<std::string>{"VISA"});
  t.edtBuscarVenta->setText("VI'SA");
  EXPECT_EQ(t.dbgVentas->rowCount(), 0);
  t.dbgVentasTitleClick(6);
  t.edtBuscarVenta->setText("O'Brien");
  EXPECT_EQ(t.dbgVentas->rowCount(), 2);

  TfrmTotalTarjetas cheques;
  cheques.Reloj = t.Reloj;
  cheques.SetTipo(4);
  cheques.Refrescar();
  EXPECT_EQ(cheques.windowTitle().toStdString(), "Total Cheques");
  EXPECT_EQ(Columna(cheques.dbgVentas, 4), std::vector<std::string>{"40,00"});
}

}  // namespace

namespace {

// The help button hands the guide its steps in order, each pointing at its
// control by name; a control hidden by itself drops its step, a hidden
// panel does not.
TEST_F(PantallaCierre, AyudaPasoAPaso) {
  std::vector<std::pair<std::string, std::string>> pasos;
  EnlacesBackoffice.MostrarGuia = [&](QWidget*, const std::vector<std::pair<std::string, std::string>>& p) {
    pasos = p;
  };
  NegarPermisos({"actVerVentas"});
  TfrmCerrarCaja& p = Mostrada();
  p.btnStock->setVisible(false);
  p.btnHelp->click();
  EnlacesBackoffice = {};
  ASSERT_EQ(pasos.size(), 14u);
  EXPECT_EQ(pasos.front(),
            (std::pair<std::string, std::string>{
                "lblOperador",
                "Aquí puede ver el operador que ha iniciado sesión y con el que se va a realizar el cierre de caja."}));
  EXPECT_EQ(pasos[5].first, "lblEfectivo") << "its panel is hidden, the label itself is not";
  EXPECT_EQ(pasos[12].first, "pnlBilletesXMovimiento");
  EXPECT_EQ(pasos.back(), (std::pair<std::string, std::string>{
                              "btnGuardar", "Cuando haya terminado el arqueo y control de stock, pulse el boton \"OK\"."}));
}

}  // namespace
