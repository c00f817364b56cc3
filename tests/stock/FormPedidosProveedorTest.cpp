// The supplier-order and reception screens driven offscreen over the seeded
// company database, with the dialogs answered from a script: an order typed
// and saved through its fields, the quantity field's number entry, the
// missing supplier; the reception list's delayed search, and a purchase
// received through its screen.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/uFormatosMoneda.h"
#include "stock/PedidoPrueba.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "stock/screens/uFormRecepcionDeStock.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

using namespace pedido_prueba;

namespace {

// Adds no state or set-up to the shared fixture; it gives the order screen's tests a suite name of
// their own.
class FormPedido : public PedidoPrueba {};

// Answers the next plain box and keeps its text.
void Responder(std::string& texto, QMessageBox::StandardButton boton) {
  // The answer is registered before the action that opens the box, since that action runs the box
  // and comes back after it has closed. The lambda keeps a reference to the string, so the
  // caller's variable must outlive the box.
  AlAbrirseDialogoDe<QMessageBox>([&texto, boton](QMessageBox& m) {
    texto = m.text().toStdString();
    m.done(boton);
  });
}

TEST_F(FormPedido, UnPedidoTipeadoYGrabado) {
  LocalPOS.sRazonSocial = "Mi Empresa SA";
  TfrmPedidoXProveedor f;
  // With this flag on and a supplier that is not "Mono", the tax total shows further down; the
  // monotributista test keeps the flag and changes the supplier.
  f.EmpresaResponsableInscripta = true;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.edtProveedor->setFocus();
  QTest::keyClicks(f.edtProveedor, "Distribuidora");
  EXPECT_EQ(f.lblProveedor->text().toStdString(), "Distribuidora Norte");
  f.edtCantidad->setFocus();
  // "." into the empty quantity is "0".
  QTest::keyClick(f.edtCantidad, '.');
  EXPECT_EQ(f.edtCantidad->text().toStdString(), "0");
  // Without the clear, the "2" typed next would follow the "0" left by the point.
  f.edtCantidad->clear();
  QTest::keyClicks(f.edtCantidad, "2");
  // Own products only (the default): the own code finds the entry.
  f.edtProducto->setFocus();
  QTest::keyClicks(f.edtProducto, "121");
  f.edtCantidad->setFocus();
  EXPECT_EQ(f.edtPrecio->text().toStdString(), FormatearMoneda(Currency::FromInt(100)));
  EXPECT_TRUE(f.edtTotImpuestos->isVisibleTo(&f));
  f.actAgregarItem->trigger();
  ASSERT_EQ(f.Pedido.DetallePedidosXProveedor.RecordCount(), 1);
  // Two units at 100 are 200 net, and 21% of tax adds 42: 242.
  EXPECT_EQ(f.edtTotal->text().toStdString(), FormatearMoneda(Currency::FromInt(242)));
  // Once the order has a line its supplier can't be changed; saving enables the field again.
  EXPECT_FALSE(f.edtProveedor->isEnabled());

  // The tax detail's amount typed over is stored; the totals keep the lines'.
  TkbmMemTable& impuestos = f.Pedido.ImpuestosXCompra;
  ASSERT_TRUE(impuestos.Locate("__sImpuesto", {TValor::Texto("IVA 21%")}));
  // RecNo() counts from 1 and the grid model's rows from 0, so the second record is row 1.
  // Locate() has to come first, because it puts the cursor on the record whose number is read.
  const int fila = impuestos.RecNo() - 1;
  EXPECT_TRUE(f.dbgImpuestos->model()->setData(
      f.dbgImpuestos->model()->index(fila, impuestos.IndiceCampo("rMonto")), "50", Qt::EditRole));
  EXPECT_EQ(f.edtTotal->text().toStdString(), FormatearMoneda(Currency::FromInt(242)));

  // Taken before saving, because the form then goes on to the next order and the queries below
  // need the id of this one.
  const std::string id = f.Pedido.IdPedidoEnCurso;
  std::string pregunta;
  Responder(pregunta, QMessageBox::Yes);
  f.actGrabar->trigger();
  EXPECT_EQ(pregunta, "¿Confirma guardar la compra?");
  EXPECT_EQ(ColId("PedidosXProveedor", id, "sEstado"), "Pendiente");
  // The header keeps 242, worked out from the lines, although the tax row was typed over with 50
  // and is stored so.
  EXPECT_EQ(ColId("PedidosXProveedor", id, "rTotBruto"), "242.0");
  EXPECT_EQ(Col("DetallePedidosXProveedor", "idProducto", "idPedido = '" + id + "'"), kNuevo);
  EXPECT_EQ(Col("ImpuestosXCompra", "rMonto", "idCompra = '" + id + "' AND idImpuesto = 'i1'"), "50.0");
  // The window stays for the next order.
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.edtProveedor->isEnabled());
  // A new order starts with four tax rows before it has a line, so an empty order is not one
  // without taxes.
  EXPECT_EQ(f.Pedido.ImpuestosXCompra.RecordCount(), 4);

  // A search matching no supplier: the missing data, nothing saved.
  QTest::keyClicks(f.edtProveedor, "ninguno coincide");
  std::string faltan;
  Responder(faltan, QMessageBox::Ok);
  f.actGrabar->trigger();
  // One box lists both missing data, not just the first one found.
  EXPECT_EQ(faltan, "Verifique los datos ingresados\n- Proveedor\n- Al menos una linea de compra\n");
  // The one row is the order saved above.
  EXPECT_EQ(CompraPrueba::Cuantos("PedidosXProveedor"), 1);
  f.close();
}

// A price pasted into the line (from a supplier's list or a spreadsheet)
// is the same money in either locale, whichever of the two forms it comes
// in.
TEST_F(FormPedido, UnPrecioPegadoEsElMismoEnAmbosLocales) {
  TfrmPedidoXProveedor f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.edtProveedor->setFocus();
  QTest::keyClicks(f.edtProveedor, "Distribuidora");
  for (const char* nombre : {"es_AR.UTF-8", "en_US.UTF-8"}) {
    LocaleDelPrograma locale(nombre);
    // Where the system lacks the locale the test stops here, instead of passing under some other
    // one.
    ASSERT_TRUE(locale.Disponible) << nombre;
    // In these four forms the last separator is the decimal one, so they all mean 1234.56:
    // "1.234,56" and "1,234.56" differ just in which sign groups the thousands.
    for (const char* pegado : {"1234.56", "1.234,56", "1,234.56", "1234,56"}) {
      SCOPED_TRACE(std::string(nombre) + " " + pegado);
      f.edtProducto->setFocus();
      f.edtProducto->clear();
      QTest::keyClicks(f.edtProducto, "121");
      f.edtCantidad->setFocus();
      f.edtCantidad->setText("1");
      QApplication::clipboard()->setText(pegado);
      // paste() inserts at the cursor, so a price already in the field would mix with the pasted
      // one.
      f.edtPrecio->clear();
      f.edtPrecio->paste();
      // The field keeps the text as it was pasted, so the conversion under test is the one made
      // when the line is added.
      ASSERT_EQ(f.edtPrecio->text().toStdString(), pegado);
      f.actAgregarItem->trigger();
      TkbmMemTable& lineas = f.Pedido.DetallePedidosXProveedor;
      ASSERT_EQ(lineas.RecordCount(), 1);
      EXPECT_EQ(lineas.FieldByName("rPrecioNeto").AsCurrency(), Currency::FromDouble(1234.56));
      // The line is removed so that the next of the eight rounds starts from an empty order and
      // its count of 1 means its own line.
      f.actEliminarItem->trigger();
      ASSERT_EQ(lineas.RecordCount(), 0);
    }
  }
  f.close();
}

TEST_F(FormPedido, SinImpuestosParaUnMonotributista) {
  TfrmPedidoXProveedor f;
  f.EmpresaResponsableInscripta = true;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.chkSoloMisProductos->setChecked(false);
  f.edtProveedor->setFocus();
  QTest::keyClicks(f.edtProveedor, "Mono");
  f.edtCantidad->setFocus();
  // The company's flag is on here too, so that flag alone does not bring up the taxes: the
  // supplier counts as well.
  EXPECT_FALSE(f.edtTotImpuestos->isVisibleTo(&f));
  EXPECT_FALSE(f.btnDetalleImpuestos->isVisibleTo(&f));
  f.close();
}

class FormRecepcion : public PedidoPrueba {};

TEST_F(FormRecepcion, LaBusquedaEsperaYLaCompraSeRecibe) {
  const TDateTime hoy = CodificarFechaHora(2026, 12, 19);
  // A purchase still to be received: fRecepcion is NULL. Its document is dated at noon (half a day
  // past hoy), and 1210 is its single line of 10 at 121.
  Fila("Compras", {{"id", L("cca")}, {"idEmpresa", L("emp-1")}, {"idProveedor", L(compra_prueba::kProvRI)},
                   {"idTipoDoc", L("CCA")}, {"idPV", "1"}, {"idNumDoc", "7"},
                   {"fDocumento", L(FechaAISO(hoy + 0.5))}, {"fRecepcion", "NULL"}, {"rTotBruto", "1210"},
                   {"iAplicStock", "1"}});
  Fila("ComprasItems", {{"id", L("l1")}, {"idCompra", L("cca")}, {"idNumLinea", "1"},
                        {"idProducto", L(compra_prueba::k121)}, {"rCantidad", "10"}, {"rPrecioU", "121"}});
  TfrmRecepcionDeStock f;
  // The clock is fixed at 21:36 of the same day (0.9 of a day), after the purchase's noon, so the
  // result does not depend on when the test runs.
  f.Reloj = [hoy] { return hoy + 0.9; };
  f.PonerHoy();
  // The spy is in place before the window shows, so a load made on opening would be counted too.
  QSignalSpy cargas(&f, &TfrmRecepcionDeStock::ordenesCargadas);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_EQ(f.lbOrdenes->count(), 0);  // empty until asked
  // Three changes within 500 ms load once.
  for (const char* t : {"N", "No", "Nor"}) {
    f.edtBuscar->Edit->setText(t);
    QTest::qWait(100);
  }
  // About 300 ms have passed since the first change and 100 since the last, still short of the
  // delay.
  EXPECT_EQ(cargas.count(), 0);
  ASSERT_TRUE(Esperar([&] { return cargas.count() > 0; }, std::chrono::seconds(5), true));
  // Waiting longer than the 500 ms delay gives a second load, left pending by the earlier letters,
  // time to show up.
  QTest::qWait(600);
  EXPECT_EQ(cargas.count(), 1);
  ASSERT_EQ(f.lbOrdenes->count(), 1);
  EXPECT_TRUE(f.btnEditar->isEnabled());

  // "Editar": 12 typed into the line of 10 records 10, "a" is "A".
  bool recibida = false;
  // This runs while click() below has the dialog open. A failed ASSERT leaves just the lambda, so
  // recibida stays false and the check after the click fails as well.
  AlAbrirseDialogoDe<TfrmRecepcionDeStockItems>([&recibida](TfrmRecepcionDeStockItems& d) {
    ASSERT_EQ(d.lbItems->count(), 1);
    d.lbItems->setCurrentRow(0);
    d.edtCantidad->Edit->setText("12");
    QTest::keyClick(d.edtCantidad->Edit, Qt::Key_Return);
    EXPECT_EQ(d.Recepcion.Items[0].rCantidad, Currency::FromInt(10));
    d.edtCantidad->Edit->setText("0");
    d.sbEditarProducto->click();
    // Zero is accepted as a quantity and stored, not taken as a missing entry.
    EXPECT_EQ(d.Recepcion.Items[0].rCantidad, Currency());
    d.edtCantidad->Edit->setText("8");
    d.sbEditarProducto->click();
    QTest::keyClicks(d.edtLetra, "a");
    EXPECT_EQ(d.edtLetra->text().toStdString(), "A");
    d.edtPV->setText("2");
    d.edtNumero->setText("99");
    d.actGrabar->trigger();
    // The result is read after the save action, which ends the dialog with mrOk when it succeeds.
    recibida = d.result() == mrOk;
  });
  f.btnEditar->click();
  EXPECT_TRUE(recibida);
  EXPECT_EQ(ColId("ComprasItems", "l1", "rCantidad"), "8.0");
  // The quantity received replaces the line's own, and the 10 it had before is kept beside it.
  EXPECT_EQ(ColId("ComprasItems", "l1", "rCantidadOriginal"), "10.0");
  EXPECT_EQ(ColId("Compras", "cca", "idTipoDoc"), "CCA");
  // The reception is stored as the day at midnight, not as the clock's 21:36.
  EXPECT_EQ(ColId("Compras", "cca", "fRecepcion"), FechaAISO(hoy));
  // The list loads again: the purchase has left it.
  EXPECT_EQ(f.lbOrdenes->count(), 0);
  f.close();
}

TEST_F(FormRecepcion, SinNumeroNoGuardaNada) {
  Fila("Compras", {{"id", L("ccb")}, {"idEmpresa", L("emp-1")}, {"idProveedor", L(compra_prueba::kProvRI)},
                   {"idTipoDoc", L("CCB")}, {"fDocumento", L(FechaAISO(Now()))}, {"fRecepcion", "NULL"},
                   {"iAplicStock", "1"}});
  // The dialog is used without the list, so the test gives it the purchase's id itself, and must
  // do so before CargarItems() reads it. Letter and point of sale are filled in to leave the
  // number as the one missing datum.
  TfrmRecepcionDeStockItems d;
  d.Recepcion.IdCompra = "ccb";
  d.CargarItems();
  d.edtLetra->setText("B");
  d.edtPV->setText("1");
  std::string texto;
  // This message comes in the program's own dialog class and not in a QMessageBox, so Responder()
  // would not catch it.
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&texto](Tfrmmessagedlg& m) {
    texto = m.Label1->text().toStdString();
    m.done(mrOk);
  });
  d.actGrabar->trigger();
  EXPECT_EQ(texto, "Por favor, ingrese el número del documento.\n");
  EXPECT_EQ(ColId("Compras", "ccb", "fRecepcion"), "NULL");
}

}  // namespace
