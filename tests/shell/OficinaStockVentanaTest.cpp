// The stock tab through the program's own wiring: logged in on the demo
// company (with a second depot) against the cloud stand-in, "Nueva
// Transferencia de Stock" to depot 2 from the window's action, three
// products typed "3*<EAN>" in the tab's entry (the sale screen's search),
// a fourth double-clicked in the sale screen's product list lent to the
// tab (Enter there refused while the sale holds a delivery order that may
// not be edited, the double click not), "A&plicar Movimiento" answered Yes: each line copied to the
// destination, the three products 3 lower; "Cargar como venta" fills the
// sale screen; the next synchronisation pass uploads the movement and its
// lines.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <string>

#include "backoffice/screens/uPestanaStock.h"
#include "backoffice/uOficinaGrillas.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "data/uStock.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"

namespace {

class OficinaStockVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

double StockEnBase(const std::string& codigo) {
  return std::stod(ObtenerValorTabla("IFNULL(rStock, 0)", "Productos", "sCodProducto = ?",
                                     {TParametroSQL(1, TValor::Texto(codigo))}));
}

TEST_F(OficinaStockVentana, TransferenciaAplicadaYCargadaComoVenta) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  std::string error;
  ASSERT_TRUE(EjecutarQuery("Depositos",
                            "INSERT INTO Depositos (id, idEmpresa, idDeposito, sDescripcion, bActivo) VALUES "
                            "('dep-2', '" + LocalPOS.idEmpresa + "', 2, 'Deposito norte', 'T')",
                            error))
      << error;
  // The stock as the recalculation computes it before the movement.
  ASSERT_TRUE(RecalcularStock(0));
  const char* codigos[] = {"0001", "0002", "0003"};
  const char* barras[] = {"7790000001007", "7790000001014", "7790000001021"};
  double antes[3];
  for (int i = 0; i < 3; ++i) antes[i] = StockEnBase(codigos[i]);

  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  auto* stock = v->findChild<TPestanaStock*>();
  ASSERT_NE(stock, nullptr) << "the window carries the stock tab";
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  std::vector<std::string> mensajes;
  stock->Mensaje = [&](const std::string& c, const std::string& t, uint8_t, uint8_t) {
    mensajes.push_back(c + "|" + t);
    return 6;
  };
  stock->MostrarDynForm = [](TfrmDynForm2& d) {
    auto* destino = qobject_cast<TKestrovaLiteComboBox*>(d.BuscarControl("idDepDestino"));
    if (destino == nullptr) return 2;
    destino->setCurrentIndex(destino->findText("Deposito norte"));
    d.actGrabarExecute();
    return d.result();
  };
  v->Accion("actNuevaTransferenciaStock")->trigger();
  ASSERT_EQ(stock->Oficina.sqlqyMovStock.RecordCount(), 1) << ::testing::PrintToString(mensajes);
  const std::string idMov = stock->Oficina.IdSeleccionado();
  EXPECT_EQ(TextoCampo(stock->Oficina.sqlqyMovStock, "DepDestino"), "Deposito norte");
  ASSERT_TRUE(stock->edtProductoMovStock->isEnabled());
  for (const char* b : barras) {
    QTest::keyClicks(stock->edtProductoMovStock, QString("3*") + b);
    QTest::keyClick(stock->edtProductoMovStock, Qt::Key_Return);
  }
  ASSERT_EQ(stock->Oficina.sqlqyMovStockItems.RecordCount(), 3) << ::testing::PrintToString(mensajes);
  // A double click in the sale screen's product list, lent to the tab,
  // adds the product with the quantity typed there.
  QTest::keyClicks(stock->edtProductoMovStock, "2*7790000001028");
  QTest::qWait(200);
  ASSERT_NE(stock->pnlProductosMovStock->findChild<QWidget*>("pnlListProductos"), nullptr);
  EXPECT_FALSE(p->pnlListProductos->isHidden());
  // While the sale holds a delivery order that may not be edited, Enter in
  // the lent list is refused with the notice (closed here); the double
  // click still adds the stock line.
  std::vector<std::string> avisos;
  QTimer cerrarAvisos;
  QObject::connect(&cerrarAvisos, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    std::string texto;
    for (QLabel* l : d->findChildren<QLabel*>()) texto += l->text().toStdString() + " ";
    avisos.push_back(texto);
    d->reject();
  });
  cerrarAvisos.start(20);
  p->Venta().PedidoDeliveryActual = "d-1";
  p->Venta().PedidoDeliveryEditable = false;
  QTest::keyClick(p->ProductosGrid, Qt::Key_Return);
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_NE(avisos[0].find("Solo se puede editar el Delivery"), std::string::npos) << avisos[0];
  EXPECT_EQ(stock->Oficina.sqlqyMovStockItems.RecordCount(), 3);
  EXPECT_FALSE(p->pnlListProductos->isHidden());
  emit p->ProductosGrid->doubleClicked(p->ProductosGrid->currentIndex());
  EXPECT_EQ(avisos.size(), 1u);
  p->Venta().PedidoDeliveryActual.clear();
  p->Venta().PedidoDeliveryEditable = true;
  cerrarAvisos.stop();
  ASSERT_EQ(stock->Oficina.sqlqyMovStockItems.RecordCount(), 4) << ::testing::PrintToString(mensajes);
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', MI.rCantidad)", "MovStockItems MI, Productos P",
                              "MI.idProducto = P.id AND P.sCodProducto = '0004'"),
            "2.00");
  EXPECT_TRUE(p->pnlListProductos->isHidden());
  EXPECT_TRUE(stock->edtProductoMovStock->text().isEmpty());
  // The sale's own entry takes the list back.
  QTest::keyClicks(p->edtProducto, "x");
  EXPECT_EQ(stock->pnlProductosMovStock->findChild<QWidget*>("pnlListProductos"), nullptr);
  p->edtProducto->clear();

  ASSERT_TRUE(v->Accion("actAplicarMovStock")->isVisible());
  v->Accion("actAplicarMovStock")->trigger();
  EXPECT_EQ(mensajes.back(), "Confirmación|¿Confirma la aplicación del movimiento de stock?");
  EXPECT_EQ(ObtenerValorTabla("COUNT(*)", "MovStockItems", "idMovStock = ?", {TParametroSQL(1, TValor::Texto(idMov))}),
            "8");
  TThread::EsperarLiberados();
  TkbmMemTable& productos = *v->TablaEnMemoria("Productos");
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(StockEnBase(codigos[i]), antes[i] - 3) << codigos[i];
    productos.SetFiltered(false);
    ASSERT_TRUE(productos.Locate("sCodProducto", {TValor::Texto(codigos[i])}));
    EXPECT_DOUBLE_EQ(productos.FieldByName("rStock").AsFloat(), antes[i] - 3) << codigos[i];
  }

  // "Cargar como venta": the three lines with their quantities.
  ASSERT_TRUE(stock->Oficina.sqlqyMovStock.Locate("ID", {TValor::Texto(idMov)}));
  stock->dssqlqyMovStockDataChange();
  v->Accion("actCargarComoVenta")->trigger();
  EXPECT_EQ(p->Venta().CantidadRenglones(), 4);

  // The next pass uploads the movement and its six lines.
  ASSERT_NO_FATAL_FAILURE(SincronizarAhora(*v));
  bool movimiento = false;
  for (const auto& f : nube_->Filas("Movstock"))
    movimiento |= f.contains("id") && f["id"].is_string() && f["id"].get<std::string>() == idMov &&
                  f.value("baplicado", "") == "T";
  EXPECT_TRUE(movimiento);
  int lineas = 0;
  for (const auto& f : nube_->Filas("Movstockitems"))
    lineas += f.contains("idmovstock") && f["idmovstock"].is_string() && f["idmovstock"].get<std::string>() == idMov;
  EXPECT_EQ(lineas, 8);
  v->FormClose();
}

}  // namespace
