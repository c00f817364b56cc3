// The pending vouchers through the program's own wiring: logged in on the
// demo company, a sale in progress on the sale screen and a PSP voucher
// stored earlier; the back office's "Facturación de pendientes" opens the
// pending-vouchers screen (the composition root's hook), which lists the
// PSP in its "PSP por facturar" mode and converts it in place on the main
// window's tables: the voucher becomes an invoice of the generic customer,
// no sale row is added, and the window's sale is cleared. The background
// informing gets the tax-authority client.
#include <QTest>

#include <string>

#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "einvoice/screens/uConvertirPSPaFV.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "services/uEnlacesServicios.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"

namespace {

class FacturacionPendientes : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(FacturacionPendientes, ElMenuAbreLaPantallaQueConvierteElPSPSobreLasTablasDeLaVentana) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_TRUE(EnlacesServicios.ClienteCAEA);
  EXPECT_NE(EnlacesServicios.ClienteCAEA(), nullptr) << "the background informing has its client";
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  LocalPOS.iTipoPV = 1;
  const std::string cliente = ObtenerValorTabla("id", "Clientes", "DeletedOn IS NULL LIMIT 1");
  const std::string producto = ObtenerValorTabla("id", "Productos", "DeletedOn IS NULL LIMIT 1");
  ASSERT_FALSE(cliente.empty());
  const std::string pv = std::to_string(LocalPOS.IdPVActual);
  Sql("INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idPVCAEA, idNumDoc, idCliente, fDocumento, fCarga, "
      "rTotNeto, rTotDescuento, rTotPromociones, rTotImpuestos, rTotBruto, rTotSaldo, sCondVenta, bAnulado, CAE, "
      "iAplicStock, idSucursal, idDeposito) VALUES ('psp-1', '" + LocalPOS.idEmpresa + "', 'PSP', " + pv + ", 0, 7, '" +
      cliente + "', '2026-12-10T13:00:00.000Z', '2026-12-10T13:00:00.000Z', 100, 0, 0, 21, 121, 0, 'CDO', 'F', '', -1, '" +
      LocalPOS.idSucursal + "', '" + LocalPOS.idDeposito + "')");
  Sql("INSERT INTO VentasItems (id, idEmpresa, idVenta, idTipoDoc, idPV, idNumDoc, idNumLinea, idProducto, rCantidad, "
      "rPrecioU, rNeto, rPorcIVA, rDescuentos, rPromociones, rTotal, rImpuestos) VALUES ('psp-1-1', '" +
      LocalPOS.idEmpresa + "', 'psp-1', 'PSP', " + pv + ", 7, 1, '" + producto + "', 1, 121, 100, 21, 0, 0, 121, 21)");
  const int ventas = std::stoi(ObtenerValorTabla("count(*)", "Ventas", ""));
  // A sale in progress on the screen.
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  QTest::keyClicks(p->edtProducto, "0002");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  ASSERT_GT(v->TablaEnMemoria("tblRenglones")->RecordCount(), 0);

  bool listada = false;
  AlAbrirseDialogo([&](QDialog& d) {
    auto* f = dynamic_cast<TfrmConvertirPSPaFV*>(&d);
    ASSERT_NE(f, nullptr) << d.metaObject()->className();
    f->cbVentasPendientes->setCurrentIndex(1);
    f->btnMostrarVentas->click();
    listada = f->Ventas.RecordCount() == 1 && f->Ventas.FieldByName("id").AsString() == "psp-1";
    f->btnConvertirPSPaFV->click();
    d.done(1);
  });
  v->Accion("actFacturarPendientes")->trigger();
  EXPECT_TRUE(listada);
  EXPECT_EQ(ObtenerValorTabla("idTipoDoc", "Ventas", "id = 'psp-1'").substr(0, 2), "FC");
  EXPECT_EQ(std::stoi(ObtenerValorTabla("count(*)", "Ventas", "")), ventas) << "converted in place";
  EXPECT_EQ(v->TablaEnMemoria("tblRenglones")->RecordCount(), 0) << "the window's sale is cleared";
}

}  // namespace
