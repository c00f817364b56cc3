// A purchase through the program's own wiring: logged in on the demo company
// against the cloud stand-in, "Nueva Compra" of the "Compras" menu shows the
// purchase window the main window made at its start (without modality, on
// top), a cash "Factura de Compra A" of 10 units is saved, the sale screen's
// products show the stock 10 higher, the open cash box carries -1210, and the
// next synchronisation pass uploads the purchase, its line, its tax rows and
// its cash movement.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>
#include <QTest>

#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEnlacesDatos.h"
#include "entities/catalogue/Proveedores.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"
#include "stock/screens/uFormNuevaCompra.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"

namespace {

class CompraVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(CompraVentana, CompraAlContadoDesdeElMenu) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  // The demo company has no supplier and no cash-movement type of the
  // purchases (kind 0) yet: one of each, as the back office would leave them.
  std::string tabla;
  TProveedores::ObtenerSQLCreateTable(tabla);
  Sql(tabla);
  Sql(std::string("INSERT INTO Proveedores (id, idEmpresa, sCodProveedor, sRazonSocial, sCondicionIVA, bDeProductos, "
                  "bDeServicios, bActivo) VALUES ('b0000000-0000-4000-8000-0000000000d1', '") +
      NubePrueba::IdEmpresaDemo() + "', '1', 'Distribuidora Norte', 'Responsable Inscripto', 'T', 'F', 'T')");
  Sql(std::string("INSERT INTO TiposMovCaja (id, idEmpresa, sTipoMovCaja, iSumaResta, iTipo, bActivo) VALUES "
                  "('d0000000-0000-4000-8000-0000000000d1', '") +
      NubePrueba::IdEmpresaDemo() + "', 'Pago de compras', -1, 0, 'T')");
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  // Made with the window, hidden until its command runs.
  auto* f = v->findChild<TfrmNuevaCompra*>("frmNuevaCompra");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->isVisible());

  const std::string idProducto = ObtenerValorTabla("id", "Productos", "sCodProducto = '0001'");
  ASSERT_EQ(idProducto.size(), 36u);
  auto stockEnVenta = [&] {
    TkbmMemTable& t = p->Venta().Productos;
    const bool filtrada = t.Filtered();
    t.SetFiltered(false);
    const double s = t.Locate("id", {TValor::Texto(idProducto)}) ? t.FieldByName("rStock").AsFloat() : -1e9;
    t.SetFiltered(filtrada);
    return s;
  };
  const double antes = stockEnVenta();

  // "Compras" > "Nueva Compra".
  auto* menu = v->findChild<TMainMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->PopupMenuCompras, nullptr);
  QAction* nueva = nullptr;
  for (QAction* a : menu->PopupMenuCompras->actions())
    if (a->text() == "Nueva Compra") nueva = a;
  ASSERT_NE(nueva, nullptr);
  nueva->trigger();
  ASSERT_TRUE(f->isVisible());
  EXPECT_FALSE(f->isModal());

  f->edtProveedor->setFocus();
  QTest::keyClicks(f->edtProveedor, "Norte");
  ASSERT_EQ(f->cbTipoComprobante->currentText(), "Factura de Compra A");
  f->edtSucursal->setText("0001");
  f->edtNumero->setText("00000001");
  f->rbContado->setChecked(true);
  f->chkAfectarStock->setChecked(true);
  f->edtProducto->setFocus();
  QTest::keyClicks(f->edtProducto, "0001");
  f->edtCantidad->setFocus();
  ASSERT_TRUE(Esperar([&] { return !f->Timer1->isActive(); }, std::chrono::seconds(5), true));
  f->edtCantidad->setText("10");
  f->edtPrecio->setText("100");
  f->actAgregarItem->trigger();
  ASSERT_EQ(f->Compra.ComprasItems.RecordCount(), 1);
  // The demo's VAT rows carry the tax authority's codes, not the kind the
  // lines add to: the VAT of the purchase is typed in the tax detail.
  TkbmMemTable& impuestos = f->Compra.ImpuestosXCompra;
  ASSERT_TRUE(impuestos.Locate("__sImpuesto", {TValor::Texto("IVA 21%")}));
  const int fila = impuestos.RecNo() - 1;
  f->dbgImpuestos->model()->setData(f->dbgImpuestos->model()->index(fila, impuestos.IndiceCampo("rMonto")), "210",
                                    Qt::EditRole);
  EXPECT_EQ(f->edtTotal->text().toStdString(), FormatearMoneda(Currency::FromInt(1210)));

  const std::string idCompra = f->Compra.IdCompraEnCurso;
  std::string pregunta;
  std::vector<std::string> botones;
  AlAbrirseDialogoDe<QMessageBox>([&pregunta, &botones](QMessageBox& m) {
    pregunta = m.text().toStdString();
    for (QAbstractButton* b : m.buttons()) botones.push_back(b->text().toStdString());
    m.done(QMessageBox::Yes);
  });
  f->actGrabar->trigger();
  EXPECT_EQ(pregunta, "¿Confirma guardar la compra?");
  // The question's buttons speak Spanish.
  std::sort(botones.begin(), botones.end());
  EXPECT_EQ(botones, (std::vector<std::string>{"No", "Sí"}));
  ASSERT_EQ(ObtenerValorTabla("idTipoDoc", "Compras", "id = ?", {TParametroSQL(1, TValor::Texto(idCompra))}), "CCA");

  // The sale screen sees the stock 10 higher.
  EXPECT_DOUBLE_EQ(stockEnVenta(), antes + 10);
  // The open cash box carries the payment.
  std::string idCaja;
  ObtenerIdCajaAbierta(idCaja);
  EXPECT_EQ(ObtenerValorTabla("CAST(sum(rImporte) AS INTEGER)", "MovCaja", "idCaja = ? AND idCompra = ?",
                              {TParametroSQL(1, TValor::Texto(idCaja)), TParametroSQL(2, TValor::Texto(idCompra))}),
            "-1210");

  // The next synchronisation pass uploads every row of the purchase.
  SincronizarAhora(*v);
  auto enLaNube = [&](const char* modelo, const char* columna) {
    int n = 0;
    for (const auto& r : nube_->Filas(modelo))
      if (r.value(columna, "") == idCompra) ++n;
    return n;
  };
  EXPECT_EQ(enLaNube("Compras", "id"), 1);
  EXPECT_EQ(enLaNube("Comprasitems", "idcompra"), 1);
  EXPECT_EQ(enLaNube("Movcaja", "idcompra"), 1);
  EXPECT_GE(enLaNube("Impuestosxcompra", "idcompra"), 1);
  f->close();
  v->FormClose();
}

}  // namespace
