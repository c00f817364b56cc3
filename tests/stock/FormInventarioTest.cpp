/*
 * Runs three stock windows (inventory count, stock history and recalculation) in their own modal
 * loop and acts on them as a user would. Each test queues a lambda with a zero timer and then
 * calls exec, so the lambda runs once the loop is turning and has to close the window for exec to
 * return. The result is 1 when the window is accepted and 2 when it is cancelled. Replies to
 * message boxes are armed before the click that opens them, because that click does not return
 * until the box is closed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "stock/InventarioPrueba.h"
#include "stock/screens/uFormHistorialStock.h"
#include "stock/screens/uFormInventario.h"
#include "stock/screens/uFormRecalcularStock.h"
#include "data/uTablasMemoria.h"
#include "support/DialogosPrueba.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"

namespace {

using namespace inventario_prueba;

class PantallasStock : public InventarioPrueba {
 protected:
  // Arms the reply to the next message box and, if asked, keeps its text. The string must outlive
  // the box, as the lambda holds just a pointer to it.
  static void ResponderCaja(QMessageBox::StandardButton boton, std::string* texto = nullptr) {
    AlAbrirseDialogoDe<QMessageBox>([boton, texto](QMessageBox& m) {
      if (texto != nullptr) *texto = m.text().toStdString();
      m.done(boton);
    });
  }
};

// Count 7 for a product of stock 10, GUARDAR, Yes: one movement, the notice
// of success, result 1, the window's movement tables fed.
TEST_F(PantallasStock, InventarioContadoYGuardado) {
  // Declared before the window, which keeps pointers to them, so that they outlive it.
  TkbmMemTable mov, items;
  ASSERT_TRUE(CreaEstructura("MovStock", mov));
  ASSERT_TRUE(CreaEstructura("MovStockItems", items));
  TfrmInventario f;
  f.MovStock = &mov;
  f.MovStockItems = &items;
  int resultado = -5;
  QTimer::singleShot(0, [&] {
    QTest::qWait(300);  // the queued first load
    ASSERT_TRUE(f.sqlqyProductos.Locate("id", {TValor::Texto(kB)}));
    // Stands in for the quantity prompt: it receives the current stock as text and returns what
    // the user would type.
    f.PedirCantidad = [](const std::string& actual) -> std::optional<std::string> {
      EXPECT_EQ(actual, "10");
      return std::string("7");
    };
    f.EditarStockFisico();
    // The differing row is written in red, the others as the theme says.
    const int fila = f.sqlqyProductos.RecNo() - 1;
    EXPECT_EQ(f.Modelo->data(f.Modelo->index(fila, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(f.Modelo->data(f.Modelo->index(fila == 0 ? 1 : 0, 0), Qt::ForegroundRole).isValid());
    std::string pregunta, informe;
    ResponderCaja(QMessageBox::Yes, &pregunta);
    // Armed 100 ms later, from inside the loop of the first box or what follows it, so that this
    // reply meets the notice of success and not the question.
    QTimer::singleShot(100, [&] { ResponderCaja(QMessageBox::Ok, &informe); });
    f.Footer->Guardar->click();
    EXPECT_EQ(pregunta, "¿Confirma ajustar el stock segun el inventario?");
    EXPECT_EQ(informe, "El Inventario se aplico correctamente.");
  });
  resultado = f.exec();
  EXPECT_EQ(resultado, 1);
  EXPECT_EQ(items.RecordCount(), 1);
  // The movement stores the difference and not the count: 7 - 10 = -3.
  EXPECT_EQ(Cuantos("MovStockItems", "rCantidad = -3 AND idProducto = " + LiteralSQL(kB)), 1);
}

TEST_F(PantallasStock, CerrarConConteosPreguntaYTextoInvalidoSeRechaza) {
  TfrmInventario f;
  QTimer::singleShot(0, [&] {
    QTest::qWait(300);
    f.PedirCantidad = [](const std::string&) -> std::optional<std::string> { return std::string("abc"); };
    std::string error;
    ResponderCaja(QMessageBox::Ok, &error);
    f.EditarStockFisico();
    EXPECT_EQ(error, "abc NO es un número con un formato correcto.");
    EXPECT_FALSE(f.Inventario.InventarioModificado);
    // The comma is read as the decimal mark, so the count is 2.5. This is the change that makes
    // the cancel below ask for confirmation.
    f.PedirCantidad = [](const std::string&) -> std::optional<std::string> { return std::string("2,5"); };
    f.EditarStockFisico();
    EXPECT_DOUBLE_EQ(f.sqlqyProductos.FieldByName("Stock_Fisico").AsFloat(), 2.5);
    std::string pregunta;
    // Answering No keeps the window open with its counts; the second attempt, answered Yes, closes
    // it with result 2.
    ResponderCaja(QMessageBox::No, &pregunta);
    f.actCancelar->trigger();
    EXPECT_EQ(pregunta, "¿Confirma cancelar el inventario?. Perdera los cambios realizados.");
    EXPECT_TRUE(f.isVisible());
    ResponderCaja(QMessageBox::Yes);
    f.actCancelar->trigger();
  });
  EXPECT_EQ(f.exec(), 2);
}

TEST_F(PantallasStock, HistorialTeclasInterruptorYMarca) {
  struct Caso {
    const char* producto;
    bool interruptor;
  };
  for (const Caso c : {Caso{kA, false}, Caso{kC, true}}) {
    TfrmHistorialStock f;
    f.idProducto = c.producto;
    f.Ahora = [] { return Hoy(); };
    QTimer::singleShot(0, [&] {
      // Visibility can be checked just while the window is shown, hence inside the lambda. F10
      // must leave the window open, and Escape closes it with result 2.
      EXPECT_EQ(f.chkUltimoInventario->isVisible(), c.interruptor);
      QTest::keyClick(&f, Qt::Key_F10);
      EXPECT_TRUE(f.isVisible());
      QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(f.exec(), 2);
  }
  TfrmHistorialStock f;
  f.idProducto = kA;
  f.Ahora = [] { return Hoy(); };
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(f.sqlqyHistorial.Locate("uuid", {TValor::Texto("v1-a")}));
    // A sale line takes stock out: red on pink; the opening balance green.
    const int fila = f.sqlqyHistorial.RecNo() - 1;
    EXPECT_EQ(f.Modelo->data(f.Modelo->index(fila, 0), Qt::BackgroundRole).value<QColor>(), QColor(253, 217, 215));
    EXPECT_EQ(f.Modelo->data(f.Modelo->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(40, 91, 53));
    std::string informe;
    ResponderCaja(QMessageBox::Ok, &informe);
    f.bbtnVerificar->click();
    EXPECT_EQ(informe, "La informacion se enviara en la proxima sincronizacion.");
    // Verifying a line clears UpdatedOn on its sale, which marks it to be sent again.
    EXPECT_EQ(Cuantos("Ventas", "id = 'v1' AND UpdatedOn IS NULL"), 1);
    f.sqlqyHistorial.First();  // "SALDO DE STOCK": nothing
    // No reply is armed: on the opening balance the button must open no box, or this click would
    // not return.
    f.bbtnVerificar->click();
    f.Footer->Guardar->click();
  });
  EXPECT_EQ(f.exec(), 1);
}

TEST_F(PantallasStock, RecalcularAbreEnCompletoRapidoYQuedaAbierto) {
  TfrmRecalcularStock f;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(f.rbCompletoRapido->isChecked());
    // The recalculation runs within this click, so the checks that follow see it finished: bar
    // full, button enabled again and window still open. Closing it is left to the cancel action,
    // hence result 2 even after a completed run.
    f.Footer->Guardar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Footer->Guardar->isEnabled());
    EXPECT_EQ(f.ProgressBar1->value(), f.ProgressBar1->maximum());
    f.actCancelar->trigger();
  });
  EXPECT_EQ(f.exec(), 2);
  EXPECT_DOUBLE_EQ(Stock(kA), 14);
  EXPECT_NE(Col("Parametros", "fUltimoCalculodeStock", "id = 1"), "nunca");
}

}  // namespace
