// The comment of a sale line through the sale screen: the screen opens the
// comment dialog for the line (as the order hooks install it), the accepted
// comment is the line's and reaches the open table's order for the kitchen;
// a cancelled dialog changes nothing.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "orders/PedidosPrueba.h"
#include "orders/screens/urengcomentarios.h"
#include "sale/screens/uPantallaVenta.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"

namespace {

class ComentarioPantalla : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    pantalla = std::make_unique<TPantallaVenta>(productos, renglones);
    pantalla->resize(800, 600);
    pantalla->show();
    EnlacesVenta.GuardarRenglonEnPedido = [this](TkbmMemTable&) {
      TVentaPedido v(pantalla->Venta());
      GuardarRenglonEnPedido(v);
    };
    EnlacesVenta.EditarComentarioRenglon = EditarComentarioRenglon;
    pantalla->Venta().MesaActual = 3;
  }
  void TearDown() override {
    pantalla.reset();
    PedidosPrueba::TearDown();
  }
  std::string Concepto() { return Valor("SELECT sConcepto FROM PedidosItems"); }

  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TPantallaVenta> pantalla;
};

TEST_F(ComentarioPantalla, ElComentarioAceptadoLlegaAlPedidoYElCanceladoNo) {
  QTest::keyClicks(pantalla->edtProducto, "MILA");
  QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  ASSERT_EQ(pantalla->Venta().CantidadRenglones(), 1);
  TRengVentas& l = *pantalla->Venta().Renglones()[0];
  ASSERT_EQ(Cuenta("PedidosItems"), 1);
  std::string titulo;
  AlAbrirseDialogo([&](QDialog& d) {
    auto& f = static_cast<TfrmRengComentarios&>(d);
    titulo = f.windowTitle().toStdString() + "|" + f.Header->Caption();
    QTest::keyClicks(f.edtComentario->Edit, "sin sal");
    Tecla(d, Qt::Key_F10);
  });
  pantalla->EditarComentario(l);
  EXPECT_EQ(titulo, "Comentario de Item|Ingrese un comentario para el Item:");
  EXPECT_EQ(l.Comentario(), "sin sal");
  EXPECT_EQ(l.Nombre(), "Milanesa (sin sal)");
  EXPECT_EQ(Concepto(), "sin sal");
  AlAbrirseDialogo([](QDialog& d) {
    auto& f = static_cast<TfrmRengComentarios&>(d);
    f.edtComentario->Edit->setText("otra cosa");
    Tecla(d, Qt::Key_Escape);
  });
  pantalla->EditarComentario(l);
  EXPECT_EQ(l.Comentario(), "sin sal");
  EXPECT_EQ(Concepto(), "sin sal");
}

}  // namespace
