// The sale screen offscreen, driven with QTest keys: typed and scanned
// entries become rows, the not-found message, the search timer's ticks,
// and deleting a row from its delete button.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "sale/EntradaPrueba.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/screens/uResumenVenta.h"
#include "core/uFormatosMoneda.h"
#include "support/LocalePrueba.h"
#include "support/AplicacionPrueba.h"

namespace {

// Each test drives a shown 800 by 600 sale screen built over the base fixture's products and row
// table, so a result can be checked in the widgets, in the sale object and in the table. Input
// goes through the product entry as key events; rows are then counted among the panels or looked
// up by name in the sale. The screen owns its own sale, which borrows the SQL and cash callbacks
// of the fixture's sale, so SetUp has to run the base set-up and load the catalogue first.
class PantallaVentaPrueba : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    pantalla = std::make_unique<TPantallaVenta>(productos, tabla);
    pantalla->resize(800, 600);
    pantalla->show();
    TVentaEnCurso& v = pantalla->Venta();
    v.EjecutarSQL = venta->EjecutarSQL;
    v.SumarEliminadaEnCaja = venta->SumarEliminadaEnCaja;
    v.Sonido = nullptr;
  }
  void TearDown() override {
    // The screen works on the base fixture's products and table, so it is destroyed before the
    // base tears its state down.
    pantalla.reset();
    EntradaPrueba::TearDown();
  }

  // Types the text into the entry and presses Enter, as a scanner does.
  void Escanear(const QString& texto) {
    QTest::keyClicks(pantalla->edtProducto, texto);
    QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  }

  // Counts row panels at any depth. isHidden() is true only for a panel hidden explicitly, so the
  // count doesn't depend on whether its ancestors are on screen. A panel awaiting deferred
  // deletion is still a child and counts unless hidden.
  int Filas() const {
    int n = 0;
    for (TRengVentasPanel* p : pantalla->sbProductos->findChildren<TRengVentasPanel*>())
      if (!p->isHidden()) ++n;
    return n;
  }

  // Declared before the screen so that it is destroyed after it: widgets need a live QApplication.
  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TPantallaVenta> pantalla;
};

TEST_F(PantallaVentaPrueba, EscaneosSeVuelvenFilas) {
  Escanear("3*A");
  Escanear("B");
  Escanear("B");
  // The second B raises the quantity of the existing row instead of adding one, so three entries
  // give two rows.
  ASSERT_EQ(Filas(), 2);
  EXPECT_TRUE(pantalla->edtProducto->text().isEmpty());
  // Rows are found by "RengVentas" followed by the product id, as with "RengVentase" for product
  // "e" further down.
  TRengVentas* b = pantalla->Venta().BuscarRenglon("RengVentasbbbb0005");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Quantity(), C("2"));
  TRengVentasPanel* panel = pantalla->Panel(*b);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->LabelProducto->text(), "Pan");
  // 3 × 25 + 2 × 10.
  EXPECT_EQ(pantalla->TotalVenta(), C("95"));
  EXPECT_TRUE(mensajes.empty());
}

TEST_F(PantallaVentaPrueba, ElResumenMuestraTotalesYContadorYLeeDeVueltaEnAmbosLocales) {
  TResumenVenta& r = *pantalla->pnlTotales;
  // An empty sale: no header row, no discounts, the zero total.
  EXPECT_TRUE(pantalla->pnlTituloRenglon->isHidden());
  EXPECT_TRUE(r.lblDescuentos->isHidden());
  EXPECT_TRUE(r.lblDescuentosDesc->isHidden());
  EXPECT_EQ(r.lblLineas->text().toStdString(), "0 Lin. 0 Cant.");
  EXPECT_EQ(r.lblTotal->text().toStdString(), MonedaATexto(Currency()));

  Escanear("3*A");
  Escanear("B");
  Escanear("B");
  EXPECT_FALSE(pantalla->pnlTituloRenglon->isHidden());
  // Two rows, and 3 + 2 units.
  EXPECT_EQ(r.lblLineas->text().toStdString(), "2 Lin. 5 Cant.");
  EXPECT_TRUE(r.lblDescuentos->isHidden());
  for (const char* nombre : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma locale(nombre);
    ASSERT_TRUE(locale.Disponible) << nombre;
    // The labels still hold text formatted under the previous locale, so they are rebuilt before
    // being read back.
    pantalla->ActualizarResumenVenta("locale");
    const std::string total = r.lblTotal->text().toStdString();
    // The fallback of -1 can't equal the total, so unreadable text fails here.
    EXPECT_EQ(LeerMonedaConMiles(total, C("-1")), C("95")) << nombre << " " << total;
    const Currency neto = LeerMonedaConMiles(r.lblNeto->text().toStdString(), C("-1"));
    const Currency impuestos = LeerMonedaConMiles(r.lblImpuestos->text().toStdString(), C("-1"));
    EXPECT_EQ(neto + impuestos, C("95")) << nombre;
  }
}

TEST_F(PantallaVentaPrueba, ProductoNoEncontradoAvisaYNoAgrega) {
  LocalPOS.MostrarMensajeDeProductoNoEncontrado = true;
  // Bare operators with no code, a number of 20 digits that overflows 64 bits, a quote that would
  // end an SQL string, and a letter that takes two bytes in UTF-8.
  for (const QString& texto : {QString("*"), QString("#"), QString("99999999999999999999"), QString("'"),
                               QString::fromUtf8("\xC3\x87")}) {
    SCOPED_TRACE(texto.toStdString());
    mensajes.clear();
    Escanear(texto);
    EXPECT_EQ(mensajes, std::vector<std::string>{"Kestrova|No se encontro el producto " + texto.toStdString()});
    EXPECT_TRUE(pantalla->edtProducto->text().isEmpty());
  }
  EXPECT_EQ(Filas(), 0);
  EXPECT_EQ(tabla.RecordCount(), 0);
  // Off: the entry is cleared in silence.
  LocalPOS.MostrarMensajeDeProductoNoEncontrado = false;
  mensajes.clear();
  Escanear("NOESTA");
  EXPECT_TRUE(mensajes.empty());
}

TEST_F(PantallaVentaPrueba, TrecePosicionesSeBuscanAlQuintoTick) {
  Producto(Prod("e", "E", "Con barras", "P", "F", 7, 10, "7790001000015"));
  QTest::keyClicks(pantalla->edtProducto, "7790001000015");
  EXPECT_TRUE(pantalla->tmrBuscarProducto->isActive());
  for (int tick = 1; tick <= 4; ++tick) {
    // The handler is called directly, so the count of ticks doesn't depend on the clock. Four
    // leave the product unset and the fifth finds it.
    pantalla->tmrBuscarProductoTimer();
    EXPECT_TRUE(pantalla->Venta().IdProductoActual.empty()) << tick;
  }
  pantalla->tmrBuscarProductoTimer();
  EXPECT_EQ(pantalla->Venta().IdProductoActual, "e");
  EXPECT_FALSE(pantalla->tmrBuscarProducto->isActive());
  EXPECT_EQ(Filas(), 0);  // found, not added
  QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  EXPECT_EQ(Filas(), 1);

  // Enter searches at once, without waiting for a tick.
  QTest::keyClicks(pantalla->edtProducto, "7790001000015");
  QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  // Both Enters land on the same row, 1 + 1.
  EXPECT_EQ(pantalla->Venta().BuscarRenglon("RengVentase")->Quantity(), C("2"));
}

TEST_F(PantallaVentaPrueba, TeclasDuranteElTemporizadorNoSePierden) {
  // Keys typed while the search timer waits all reach the entry; each key
  // restarts the wait.
  QTest::keyClicks(pantalla->edtProducto, "Ag");
  // Runs the event loop with the search pending, so a handler that disturbed the half-typed text
  // would show.
  QTest::qWait(10);
  QTest::keyClicks(pantalla->edtProducto, "ua");
  EXPECT_EQ(pantalla->edtProducto->text(), "Agua");
  EXPECT_TRUE(pantalla->tmrBuscarProducto->isActive());
  // The description finds the product as well as its code does.
  QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  EXPECT_EQ(Filas(), 1);
}

TEST_F(PantallaVentaPrueba, BotonEliminarQuitaLaFila) {
  Escanear("A");
  Escanear("B");
  TRengVentas* a = pantalla->Venta().BuscarRenglon("RengVentasaaaa0001");
  ASSERT_NE(a, nullptr);
  TRengVentasPanel* panel = pantalla->Panel(*a);
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->BtnEliminar, Qt::LeftButton);
  // processEvents() alone doesn't carry out deleteLater() outside a running event loop, so those
  // deletions are sent explicitly before the rows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(Filas(), 1);
  EXPECT_EQ(tabla.RecordCount(), 1);
  EXPECT_EQ(pantalla->Venta().BuscarRenglon("RengVentasaaaa0001"), nullptr);
  // 25 + 10 less the deleted 25.
  EXPECT_EQ(pantalla->TotalVenta(), C("10"));
  ASSERT_EQ(sql_.size(), 1u);
  EXPECT_EQ(sql_[0].Valor("lin"), "Agua");

  // A refused deletion (supervisor code cancelled) leaves the row and its
  // button usable.
  LocalPOS.RequiereCodigoSupervisor = true;
  // Returning false stands for the cancelled code.
  pantalla->Venta().PedirCodigo = [](const std::string&, const std::string&, std::string&) { return false; };
  TRengVentas* b = pantalla->Venta().BuscarRenglon("RengVentasbbbb0005");
  QTest::mouseClick(pantalla->Panel(*b)->BtnEliminar, Qt::LeftButton);
  EXPECT_EQ(Filas(), 1);
  // The panel disables its delete button when clicked, so a refusal has to enable it again.
  EXPECT_TRUE(pantalla->Panel(*b)->BtnEliminar->isEnabled());
  LocalPOS.RequiereCodigoSupervisor = false;
}

TEST_F(PantallaVentaPrueba, ErrorDeBalanzaSeMuestraSinDejarFila) {
  LocalPOS.UsarBalanza = true;
  // A reading of zero makes the weighed product fail after it was found, and neither a panel nor a
  // table record may remain.
  pantalla->Venta().LeerPeso = [](const std::function<void(const std::string&)>&) { return 0.0; };
  Escanear("F");
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|La cantidad pesada no puede ser cero."});
  EXPECT_EQ(Filas(), 0);
  EXPECT_EQ(tabla.RecordCount(), 0);
  EXPECT_TRUE(pantalla->edtProducto->text().isEmpty());
}

}  // namespace
