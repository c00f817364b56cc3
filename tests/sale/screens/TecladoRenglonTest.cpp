// The number keypad on a sale line, offscreen: the keypad opens on the row
// that holds the focus (its price editor opens the price), else on the last
// line; what its keys build reaches the line through the row's editor; the
// comment button opens the line editor on the comment; the global discount
// finds the keypad as it expects it. Also the deferred table refreshes,
// which wait while a spin edit has the focus.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "sale/EntradaPrueba.h"
#include "sale/screens/uEditarRenglon.h"
#include "sale/screens/uInputNumber.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRefrescoMesas.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/screens/uTecladoRenglon.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uControlesSVG.h"

namespace {

class TecladoRenglonPrueba : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    pantalla = std::make_unique<TPantallaVenta>(productos, tabla);
    pantalla->resize(800, 600);
    pantalla->show();
    QApplication::setActiveWindow(pantalla.get());
    TVentaEnCurso& v = pantalla->Venta();
    v.EjecutarSQL = venta->EjecutarSQL;
    v.SumarEliminadaEnCaja = venta->SumarEliminadaEnCaja;
    v.Sonido = nullptr;
  }
  void TearDown() override {
    pantalla.reset();
    EntradaPrueba::TearDown();
  }

  TRengVentas* Agregar(const char* codigo) {
    QTest::keyClicks(pantalla->edtProducto, codigo);
    QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
    for (TRengVentas* l : pantalla->Venta().Renglones())
      if (l->CodigoProducto() == codigo) return l;
    return nullptr;
  }

  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TPantallaVenta> pantalla;
};

// Presses the keypad's keys by name on the shown keypad.
void Pulsar(TfrmInputNumber& f, std::initializer_list<const char*> teclas) {
  for (const char* t : teclas) {
    auto* b = f.findChild<TBotonBC*>(t);
    ASSERT_NE(b, nullptr) << t;
    QTest::mouseClick(b, Qt::LeftButton);
  }
}

TEST_F(TecladoRenglonPrueba, LasTeclasLleganAlRenglonConFoco) {
  struct Caso {
    const char* foco;  // the row's editor that holds the focus; "" none
    const char* modo;  // the keypad's caption once open
    std::initializer_list<const char*> teclas;
    Currency cantidadA, precioA, cantidadB;
  };
  const Caso casos[] = {
      {"EdtCantidad", "Cantidad", {"SpeedButton3"}, C("3"), C("25"), C("1")},
      {"EdtPrecio", "Precio", {"SpeedButton4", "SpeedButton0"}, C("3"), C("40"), C("1")},
      // No row has the focus: the last line, by quantity.
      {"", "Cantidad", {"SpeedButton2"}, C("3"), C("40"), C("2")},
      // Both, switching modes on the keypad.
      {"EdtCantidad", "Cantidad", {"SpeedButton5", "btnPrecio", "SpeedButton3", "SpeedButton0"}, C("5"), C("30"),
       C("2")},
  };
  TRengVentas* a = Agregar("A");
  TRengVentas* b = Agregar("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.foco);
    // The sale screen is the active window again once the keypad closed.
    QApplication::setActiveWindow(pantalla.get());
    if (*c.foco != '\0') {
      pantalla->Panel(*a)->findChild<QDoubleSpinBox*>(c.foco)->setFocus();
    } else {
      pantalla->edtProducto->setFocus();
    }
    std::string modo;
    pantalla->EjecutarTeclado = [&](TfrmInputNumber& f) {
      f.show();
      modo = f.windowTitle().toStdString();
      EXPECT_FALSE(f.pnlModos->isVisible());
      EXPECT_TRUE(f.btnComentario->isVisible());
      Pulsar(f, c.teclas);
      f.hide();
      return 1;
    };
    pantalla->actTecladoRenglon->trigger();
    EXPECT_EQ(modo, c.modo);
    EXPECT_EQ(a->Quantity(), c.cantidadA);
    EXPECT_EQ(a->Price(), c.precioA);
    EXPECT_EQ(b->Quantity(), c.cantidadB);
  }
  // Cancelling changes nothing; the total follows what was accepted.
  pantalla->EjecutarTeclado = [&](TfrmInputNumber& f) {
    f.show();
    Pulsar(f, {"SpeedButton9"});
    f.hide();
    return 2;
  };
  pantalla->actTecladoRenglon->trigger();
  EXPECT_EQ(b->Quantity(), C("2"));
  EXPECT_EQ(pantalla->TotalVenta(), C("170"));  // 5 × 30 + 2 × 10
  EXPECT_TRUE(mensajes.empty());
}

// A weighed quantity with more decimals than "0.00" keeps every one of them:
// showing it on the keypad, then accepting or changing only the price,
// leaves the weighed quantity as it was (1.255 kg, not 1.26), in either
// locale.
TEST_F(TecladoRenglonPrueba, LaCantidadPesadaNoSeRedondeaAlAbrirElTeclado) {
  struct Caso {
    const char* nombre;
    const char* pesado;  // with "." as decimal mark
    std::initializer_list<const char*> teclas;
    Currency precio;
  };
  const Caso casos[] = {
      {"ver la cantidad", "1.255", {"btnCantidad"}, C("30")},
      {"ver la cantidad y cambiar el precio",
       "2.345",
       {"btnCantidad", "btnPrecio", "SpeedButton4", "SpeedButton0"},
       C("40")},
  };
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale << " is not generated on this machine: run scripts/setup.sh";
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(locale) + ", " + c.nombre);
      pantalla->LimpiarVenta();
      QApplication::setActiveWindow(pantalla.get());
      QTest::keyClicks(pantalla->edtProducto, QString(c.pesado).replace('.', QChar(SeparadorDecimal())) + "*F");
      QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
      ASSERT_EQ(pantalla->Venta().Renglones().size(), 1u);
      TRengVentas* f = pantalla->Venta().Renglones().front();
      ASSERT_EQ(f->Quantity(), C(c.pesado));
      pantalla->EjecutarTeclado = [&](TfrmInputNumber& t) {
        t.show();
        Pulsar(t, c.teclas);
        t.hide();
        return 1;
      };
      pantalla->actTecladoRenglon->trigger();
      EXPECT_EQ(f->Quantity(), C(c.pesado));
      EXPECT_EQ(f->Price(), c.precio);
    }
  }
  EXPECT_TRUE(mensajes.empty());
}

TEST_F(TecladoRenglonPrueba, ComentarioAbreElEditorYElDescuentoGlobalNoVeLosBotones) {
  TRengVentas* s = Agregar("S");
  ASSERT_NE(s, nullptr);
  // A service has no comment button.
  pantalla->EjecutarTeclado = [&](TfrmInputNumber& f) {
    EXPECT_FALSE(f.btnComentario->isVisibleTo(&f));
    EXPECT_TRUE(f.btnCantidad->isVisibleTo(&f));
    return 2;
  };
  pantalla->actTecladoRenglon->trigger();

  TRengVentas* a = Agregar("A");
  ASSERT_NE(a, nullptr);
  TfrmInputNumber* usado = nullptr;
  pantalla->EjecutarTeclado = [&](TfrmInputNumber& f) {
    usado = &f;
    f.show();
    QTest::mouseClick(f.btnComentario, Qt::LeftButton);
    f.hide();
    return f.result();
  };
  // Every modal dialog is answered (the editor, and the notice it gives
  // when it cannot read the product's options here).
  QTimer cerrar;
  cerrar.setInterval(5);
  QObject::connect(&cerrar, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d != nullptr && d->isVisible())
      d->done(2);
  });
  cerrar.start();
  pantalla->actTecladoRenglon->trigger();
  cerrar.stop();
  // The editor was opened on that line, at its comment.
  EXPECT_EQ(pantalla->Venta().RenglonOpcionesPendiente, a);
  EXPECT_EQ(pantalla->EditorRenglon().Edicion().SeccionInicial, static_cast<int>(TSeccionRenglon::srComentario));
  ASSERT_NE(usado, nullptr);
  // Left as the global discount opens it.
  EXPECT_FALSE(usado->pnlRenglon->isVisibleTo(usado));
  EXPECT_TRUE(usado->pnlModos->isVisibleTo(usado));
  EXPECT_EQ(usado->ModoInicial, TModoDescuento::Porcentaje);
}

TEST_F(TecladoRenglonPrueba, RefrescosDeMesasEsperanMientrasSeEditaUnNumero) {
  TRengVentas* a = Agregar("A");
  ASSERT_NE(a, nullptr);
  pantalla->Venta().MesaActual = 7;
  std::vector<std::string> refrescos;
  EnlacesVenta.ActualizarMesa = [&](int mesa) { refrescos.push_back("mesa " + std::to_string(mesa)); };
  EnlacesVenta.ActualizarMesas = [&] { refrescos.push_back("todas"); };
  struct Caso {
    bool editando;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {{false, {"mesa 7", "todas"}}, {true, {}}};
  for (const Caso& c : casos) {
    refrescos.clear();
    if (c.editando) {
      pantalla->Panel(*a)->EdtCantidad->setFocus();
    } else {
      pantalla->EnfocarProducto();
    }
    RefrescarMesaActualDiferido();
    RefrescarMesasDiferido();
    EXPECT_TRUE(refrescos.empty());  // never inside the current event
    QCoreApplication::processEvents();
    EXPECT_EQ(refrescos, c.esperado) << c.editando;
  }
}

}  // namespace
