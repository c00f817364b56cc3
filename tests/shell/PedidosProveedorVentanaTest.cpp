// Supplier orders and stock reception through the program's own wiring:
// logged in on the demo company against the cloud stand-in, "Pedidos por
// Proveedor" of the "Stock" menu stores an order of two lines, "Listado de
// Pedidos por Proveedor" shows it pending with both lines, the next
// synchronisation pass uploads it; a purchase of 10 entered with "Nueva
// Compra" and received with 8 through "Recepción de Stock" of the "Compras"
// menu leaves the pending list with its line at 8 of 10.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QListWidget>
#include <QMenu>
#include <QCheckBox>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "entities/catalogue/Productosxproveedor.h"
#include "entities/catalogue/Proveedores.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"
#include "data/uStock.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "stock/screens/uFormListPedidosPorProveedor.h"
#include "stock/screens/uFormNuevaCompra.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "stock/screens/uFormRecepcionDeStock.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

namespace {

// Shared by the supplier row and both catalogue rows, so each catalogue entry's idProveedor points
// at the one supplier the test types by name.
constexpr const char* kProveedor = "b0000000-0000-4000-8000-0000000000d1";

class PedidosProveedorVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  // The demo company has no supplier, no catalogue and no purchase cash
  // type yet: as the back office would leave them.
  void Preparar() {
    const std::string empresa = NubePrueba::IdEmpresaDemo();
    for (auto crear : {&TProveedores::ObtenerSQLCreateTable, &TProductosxproveedor::ObtenerSQLCreateTable}) {
      std::string sql;
      crear(sql);
      // The creator carries no table name, so the name is chosen by comparing the function
      // pointer. A third creator added to the list would need its own case here.
      const std::string tabla = crear == &TProveedores::ObtenerSQLCreateTable ? "Proveedores" : "Productosxproveedor";
      // Creates the table only if it is absent; lower() on both sides makes the check ignore the
      // case the table was created with.
      if (ObtenerValorTablaInt("count(*)", "sqlite_master", "lower(name) = lower('" + tabla + "')") == 0) Sql(sql);
    }
    Sql("INSERT INTO Proveedores (id, idEmpresa, sCodProveedor, sRazonSocial, sCondicionIVA, bDeProductos, "
        "bDeServicios, bActivo, sCuit) VALUES ('" + std::string(kProveedor) + "', '" + empresa +
        "', '1', 'Distribuidora Norte', 'Responsable Inscripto', 'T', 'F', 'T', '30-71111111-1')");
    Sql("INSERT INTO TiposMovCaja (id, idEmpresa, sTipoMovCaja, iSumaResta, iTipo, bActivo) VALUES "
        "('d0000000-0000-4000-8000-0000000000d1', '" + empresa + "', 'Pago de compras', -1, 0, 'T')");
    // Two catalogue entries matching demo products by barcode.
    int n = 0;
    for (const char* codigo : {"0001", "0002"}) {
      ++n;
      // The barcode is copied from the demo product instead of being written out, so the match
      // holds whatever barcode that product carries.
      const std::string ean = ObtenerValorTabla("sEAN", "Productos", std::string("sCodProducto = '") + codigo + "'");
      // The id's last group is eleven zeros plus n, which gives a well-formed id only while n has
      // one digit. The prices agree with each other: 100 net plus 21% is 121 final.
      Sql("INSERT INTO Productosxproveedor (id, idEmpresa, idProveedor, sCodProveedor, sNombre, sEAN, rPrecioNeto, "
          "rPrecioFinal, rPorcIVA, bActivo) VALUES ('e0000000-0000-4000-8000-00000000000" + std::to_string(n) + "', '" + empresa + "', '" +
          kProveedor + "', '" + codigo + "', 'Catalogo " + codigo + "', '" + ean + "', 100, 121, 21, 'T')");
    }
  }
  // Finds a menu entry by its exact caption, accents included, and returns the first match, or
  // nullptr if there is none.
  static QAction* Item(QMenu* menu, const char* texto) {
    for (QAction* a : menu->actions())
      if (a->text() == texto) return a;
    return nullptr;
  }
};

TEST_F(PedidosProveedorVentana, PedidoListadoSubidaYRecepcion) {
  // A fatal assertion inside a helper returns only from that helper; this wrapper also stops the
  // test. The login comes first because Preparar reads the demo products.
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_NO_FATAL_FAILURE(Preparar());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  // Qt gives keyboard focus only inside an active window, and the steps below move focus from
  // field to field.
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  auto* menu = v->findChild<TMainMenu*>();
  ASSERT_NE(menu, nullptr);

  // "Stock" > "Pedidos por Proveedor": two lines, "Grabar", Yes.
  QAction* pedidos = Item(menu->PopupMenuMovStock, "Pedidos por Proveedor");
  ASSERT_NE(pedidos, nullptr);
  EXPECT_TRUE(pedidos->isVisible());
  std::string idPedido, pregunta;
  int lineas = 0;
  // Armed before the menu entry is triggered: trigger() comes back only after this handler has
  // closed the dialog, so the captured values are ready for the checks that follow.
  AlAbrirseDialogoDe<TfrmPedidoXProveedor>([&](TfrmPedidoXProveedor& f) {
    EXPECT_TRUE(f.EmpresaResponsableInscripta);
    f.edtProveedor->setFocus();
    QTest::keyClicks(f.edtProveedor, "Norte");
    for (const char* codigo : {"0001", "0002"}) {
      f.edtCantidad->setFocus();
      f.edtCantidad->setText("3");
      f.edtProducto->setFocus();
      QTest::keyClicks(f.edtProducto, codigo);
      // Takes focus off the product field before the item is added, so the entry is complete by
      // then.
      f.edtCantidad->setFocus();
      f.actAgregarItem->trigger();
    }
    // The count and the id are read before saving, so they describe this order whatever the form
    // does with them afterwards.
    lineas = f.Pedido.DetallePedidosXProveedor.RecordCount();
    idPedido = f.Pedido.IdPedidoEnCurso;
    // Armed inside the outer handler because the question opens while actGrabar is still running.
    AlAbrirseDialogoDe<QMessageBox>([&pregunta](QMessageBox& m) {
      pregunta = m.text().toStdString();
      m.done(QMessageBox::Yes);
    });
    f.actGrabar->trigger();
    f.done(mrCancel);
  });
  pedidos->trigger();
  EXPECT_EQ(lineas, 2);
  EXPECT_EQ(pregunta, "¿Confirma guardar la compra?");
  // 36 is the length of a hyphenated UUID: 32 digits and 4 hyphens. It is fatal because the later
  // lookups use this id.
  ASSERT_EQ(idPedido.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("sEstado", "PedidosXProveedor", "id = ?", {TParametroSQL(1, TValor::Texto(idPedido))}),
            "Pendiente");

  // "Listado de Pedidos por Proveedor" shows it pending with both lines.
  std::string estado;
  // Starting at -1 tells a handler that never ran from a listing with no lines.
  int detalle = -1;
  AlAbrirseDialogoDe<TfrmListPedidosPorProveedor>([&](TfrmListPedidosPorProveedor& l) {
    TkbmMemTable& p = l.Lista.PedidosXProveedor;
    if (p.Active() && !p.IsEmpty()) estado = p.FieldByName("sEstado").AsString();
    detalle = l.Lista.DetallePedidosXProveedor.RecordCount();
    l.btnCancelarClick();
  });
  Item(menu->PopupMenuMovStock, "Listado de Pedidos por Proveedor")->trigger();
  EXPECT_EQ(estado, "Pendiente");
  EXPECT_EQ(detalle, 2);

  // The next pass uploads the order and its lines.
  SincronizarAhora(*v);
  auto enLaNube = [&](const char* modelo, const char* columna) {
    int n = 0;
    for (const auto& r : nube_->Filas(modelo))
      if (r.value(columna, "") == idPedido) ++n;
    return n;
  };
  EXPECT_EQ(enLaNube("PedidosXProveedor", "id"), 1);
  EXPECT_EQ(enLaNube("DetallePedidosXProveedor", "idpedido"), 2);

  // A purchase of 10 with "Nueva Compra".
  TPantallaVenta* venta = PantallaVentaActual();
  ASSERT_NE(venta, nullptr);
  const std::string idProducto = ObtenerValorTabla("id", "Productos", "sCodProducto = '0001'");
  // Reads the product's stock from the sale screen's own set, not from the database. The filter is
  // lifted so that it can't hide the product, then put back as it was. A product not found gives
  // -1e9 both times, which fails the final "+ 8" comparison.
  auto stockEnVenta = [&] {
    TkbmMemTable& t = venta->Venta().Productos;
    const bool filtrada = t.Filtered();
    t.SetFiltered(false);
    const double s = t.Locate("id", {TValor::Texto(idProducto)}) ? t.FieldByName("rStock").AsFloat() : -1e9;
    t.SetFiltered(filtrada);
    return s;
  };
  const double antes = stockEnVenta();
  // Unlike the dialogs, this form is a child of the window and stays open after trigger() returns,
  // so the test drives it directly.
  auto* compra = v->findChild<TfrmNuevaCompra*>("frmNuevaCompra");
  ASSERT_NE(compra, nullptr);
  Item(menu->PopupMenuCompras, "Nueva Compra")->trigger();
  ASSERT_TRUE(compra->isVisible());
  compra->edtProveedor->setFocus();
  QTest::keyClicks(compra->edtProveedor, "Norte");
  compra->edtSucursal->setText("0001");
  compra->edtNumero->setText("00000001");
  compra->chkAfectarStock->setChecked(true);
  compra->edtProducto->setFocus();
  QTest::keyClicks(compra->edtProducto, "0001");
  compra->edtCantidad->setFocus();
  // Quantity and price are set only once the timer has stopped, so nothing it does on firing can
  // come after them.
  ASSERT_TRUE(Esperar([&] { return !compra->Timer1->isActive(); }, std::chrono::seconds(5), true));
  compra->edtCantidad->setText("10");
  compra->edtPrecio->setText("100");
  compra->actAgregarItem->trigger();
  const std::string idCompra = compra->Compra.IdCompraEnCurso;
  AlAbrirseDialogoDe<QMessageBox>([](QMessageBox& m) { m.done(QMessageBox::Yes); });
  compra->actGrabar->trigger();
  compra->close();
  ASSERT_EQ(ObtenerValorTablaInt("count(*)", "Compras", "id = ?", {TParametroSQL(1, TValor::Texto(idCompra))}), 1);

  // "Compras" > "Recepción de Stock": listed, received with 8.
  int pendientesAntes = -1, pendientesDespues = -1;
  AlAbrirseDialogoDe<TfrmRecepcionDeStock>([&](TfrmRecepcionDeStock& r) {
    r.btnMostrarCompras->click();
    pendientesAntes = r.lbOrdenes->count();
    AlAbrirseDialogoDe<TfrmRecepcionDeStockItems>([](TfrmRecepcionDeStockItems& d) {
      d.lbItems->setCurrentRow(0);
      d.edtCantidad->Edit->setText("8");
      d.sbEditarProducto->click();
      d.edtLetra->setText("A");
      d.edtPV->setText("1");
      d.edtNumero->setText("1");
      d.actGrabar->trigger();
    });
    r.btnEditar->click();
    // Counted again without pressing btnMostrarCompras, so the form itself must have dropped the
    // received purchase from its list.
    pendientesDespues = r.lbOrdenes->count();
    r.actCancelarExecute();
  });
  Item(menu->PopupMenuCompras, "Recepción de Stock")->trigger();
  EXPECT_EQ(pendientesAntes, 1);
  EXPECT_EQ(pendientesDespues, 0);
  // The purchase has a single line, so idCompra alone identifies it. Receiving replaces rCantidad
  // with 8, while rCantidadOriginal keeps the 10 ordered; SQLite writes a real cast to text with
  // its decimal, hence "8.0".
  EXPECT_EQ(ObtenerValorTabla("CAST(rCantidad AS TEXT)", "ComprasItems", "idCompra = ?",
                              {TParametroSQL(1, TValor::Texto(idCompra))}),
            "8.0");
  EXPECT_EQ(ObtenerValorTabla("CAST(rCantidadOriginal AS TEXT)", "ComprasItems", "idCompra = ?",
                              {TParametroSQL(1, TValor::Texto(idCompra))}),
            "10.0");
  // The reception changed no stock figure; the shared recalculation (the
  // routine "Recalcular Stock" runs) counts the 8 received.
  ASSERT_TRUE(RecalcularStockYRecargarProductos(&venta->Venta().Productos, 0));
  // With a starting stock of 50 this expects 58; 60 would mean the ordered quantity had been
  // counted instead of the received one.
  EXPECT_DOUBLE_EQ(stockEnVenta(), antes + 8);
  v->FormClose();
}

}  // namespace
