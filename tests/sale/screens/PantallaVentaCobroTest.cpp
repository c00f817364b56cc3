// The sale screen's charge and clear actions offscreen: F10 hands the sale
// to the checkout driver with the screen disabled meanwhile and takes the
// cleared sale back; F4 asks, adds the discarded sale to the cash box and
// clears; and the product grid's colour strip and selected-row contrast.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "sale/EntradaPrueba.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uTarjetas.h"
#include "support/AplicacionPrueba.h"
#include "ui/uKestrovaTheme.h"

namespace {

class PantallaVentaCobro : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    pantalla = std::make_unique<TPantallaVenta>(productos, tabla);
    pantalla->resize(900, 700);
    pantalla->show();
    pantalla->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
    TVentaEnCurso& v = pantalla->Venta();
    v.EjecutarSQL = venta->EjecutarSQL;
    v.SumarEliminadaEnCaja = venta->SumarEliminadaEnCaja;
    v.Sonido = nullptr;
    v.PreguntarOK = [this](const std::string& texto) {
      preguntas.push_back(texto);
      return true;
    };
  }
  void TearDown() override {
    pantalla.reset();
    ListaTarjetas.clear();
    EntradaPrueba::TearDown();
  }

  void Escanear(const QString& texto) {
    QTest::keyClicks(pantalla->edtProducto, texto);
    QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  }

  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TPantallaVenta> pantalla;
  std::vector<std::string> preguntas;
};

TEST_F(PantallaVentaCobro, F10EntregaLaVentaAlCobroYRecibeLaVentaLimpia) {
  Escanear("2*A");
  Escanear("B");
  pantalla->CodigoAfiliadoVenta = "AF-9";
  AgregarTarjeta().Total = C("60");
  int cobros = 0;
  EnlacesVenta.CobrarVenta = [&](TVentaACobrar& c) {
    ++cobros;
    // The screen's state while the driver runs: the sale is the screen's,
    // the entry emptied, and the screen disabled once the driver asks.
    EXPECT_EQ(&c.Venta, &pantalla->Venta());
    EXPECT_EQ(c.CodigoAfiliadoVenta, "AF-9");
    EXPECT_TRUE(pantalla->edtProducto->text().isEmpty());
    c.HabilitarPantalla(false);
    EXPECT_FALSE(pantalla->actMainGrabar->isEnabled());
    EXPECT_FALSE(pantalla->edtProducto->isEnabled());
    // F10 again meanwhile starts nothing.
    EXPECT_TRUE(c.Venta.CobroEnCurso);
    pantalla->actMainGrabarExecute();
    c.Info("Cobrando");
    EXPECT_EQ(pantalla->lblInfo->text(), "Cobrando");
    c.LimpiarVenta();
    return true;
  };
  QTest::keyClick(pantalla.get(), Qt::Key_F10);
  EXPECT_EQ(cobros, 1);
  EXPECT_EQ(tabla.RecordCount(), 0);
  EXPECT_EQ(pantalla->Venta().CantidadRenglones(), 0);
  EXPECT_EQ(pantalla->TotalVenta(), Currency());
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_TRUE(pantalla->CodigoAfiliadoVenta.empty());
  EXPECT_TRUE(pantalla->lblInfo->text().isEmpty());
  EXPECT_TRUE(pantalla->actMainGrabar->isEnabled());
  EXPECT_TRUE(pantalla->edtProducto->isEnabled());
  EXPECT_FALSE(pantalla->Venta().CobroEnCurso);
  EXPECT_EQ(pantalla->Venta().CantidadPendiente, C("1"));

  // Without a checkout wired the sale stays as it was.
  EnlacesVenta.CobrarVenta = nullptr;
  Escanear("B");
  QTest::keyClick(pantalla.get(), Qt::Key_F10);
  EXPECT_EQ(tabla.RecordCount(), 1);
  EXPECT_TRUE(pantalla->actMainGrabar->isEnabled());
}

TEST_F(PantallaVentaCobro, F4PreguntaSumaEnCajaYLimpia) {
  Escanear("3*A");
  ASSERT_EQ(pantalla->TotalVenta(), C("75"));
  QTest::keyClick(pantalla.get(), Qt::Key_F4);
  EXPECT_EQ(preguntas, std::vector<std::string>{"Se perderán los cambios que realizó en el comprobante. ¿Continuamos?"});
  EXPECT_EQ(eliminadoEnCaja, C("75"));
  EXPECT_EQ(tabla.RecordCount(), 0);
  EXPECT_EQ(pantalla->TotalVenta(), Currency());
  EXPECT_FALSE(pantalla->Venta().LimpiandoVenta);

  // Refused: the sale stays and the cash box is untouched.
  pantalla->Venta().PreguntarOK = [](const std::string&) { return false; };
  Escanear("B");
  QTest::keyClick(pantalla.get(), Qt::Key_F4);
  EXPECT_EQ(tabla.RecordCount(), 1);
  EXPECT_EQ(eliminadoEnCaja, C("75"));
}

TEST_F(PantallaVentaCobro, GrillaConFranjaDeColorYSeleccionLegible) {
  productos.SetFiltered(false);
  ASSERT_TRUE(productos.Locate("sCodProducto", {TValor::Texto("A")}));
  productos.Edit();
  productos.FieldByName("sColor").SetAsString("#e53935");
  productos.Post();
  pantalla->pnlListProductos->show();
  QTableView* g = pantalla->ProductosGrid;
  const int color = productos.FieldByName("sColor").Index();
  EXPECT_EQ(g->horizontalHeader()->visualIndex(color), 0);
  EXPECT_EQ(g->columnWidth(color), 10);
  QApplication::processEvents();

  const auto pixel = [&](int fila, int columna, int dx) {
    const QImage imagen = g->viewport()->grab().toImage();
    return imagen.pixelColor(g->columnViewportPosition(columna) + dx, g->rowViewportPosition(fila) + 16);
  };
  // Row 0 is A (its colour), row 1 has none (white).
  EXPECT_EQ(pixel(0, color, 5), QColor("#e53935"));
  EXPECT_EQ(pixel(1, color, 5), QColor(Qt::white));

  // The selected row's text is white on a dark selection, black on a light
  // one: some pixel of the name cell is close to that colour.
  const int nombre = productos.FieldByName("sNombre").Index();
  const auto hayTexto = [&](const QColor& buscado) {
    const QImage imagen = g->viewport()->grab().toImage();
    const int x0 = g->columnViewportPosition(nombre), y0 = g->rowViewportPosition(1);
    for (int x = x0; x < x0 + 120; ++x)
      for (int y = y0 + 4; y < y0 + 28; ++y) {
        const QColor c = imagen.pixelColor(x, y);
        if (std::abs(c.red() - buscado.red()) + std::abs(c.green() - buscado.green()) +
                std::abs(c.blue() - buscado.blue()) <
            60)
          return true;
      }
    return false;
  };
  TKestrovaTheme& tema = TKestrovaTheme::Instancia();
  const QColor antes = tema.ColorSeleccion;
  g->selectRow(1);
  tema.ColorSeleccion = QColor("#1a237e");
  g->viewport()->update();
  EXPECT_TRUE(hayTexto(Qt::white));
  EXPECT_FALSE(hayTexto(Qt::black));
  tema.ColorSeleccion = QColor("#fff59d");
  g->viewport()->update();
  EXPECT_TRUE(hayTexto(Qt::black));
  EXPECT_FALSE(hayTexto(Qt::white));
  tema.ColorSeleccion = antes;
}

TEST_F(PantallaVentaCobro, EnMovimientosDeStockLaGrillaAgregaAlMovimiento) {
  std::vector<std::string> items;
  EnlacesVenta.CreaMovStockItem = [&](const std::string& id, Currency cantidad) {
    items.push_back(id + "|" + std::to_string(cantidad.ToDouble()));
  };
  pantalla->ListaEnMovStock = true;
  pantalla->Venta().CantidadPendiente = C("4");
  pantalla->pnlListProductos->show();
  QTableView* g = pantalla->ProductosGrid;
  g->setFocus();
  g->selectRow(4);
  g->setCurrentIndex(g->model()->index(4, productos.FieldByName("sNombre").Index()));
  QTest::keyClick(g, Qt::Key_Return);
  EXPECT_EQ(items, std::vector<std::string>{"bbbb-0005|4.000000"});
  EXPECT_EQ(tabla.RecordCount(), 0);
  EXPECT_TRUE(pantalla->pnlListProductos->isHidden());
}

}  // namespace
