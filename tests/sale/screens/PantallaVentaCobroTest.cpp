// The sale screen's charge and clear actions offscreen: F10 hands the sale
// to the checkout driver with the screen disabled meanwhile and takes the
// cleared sale back; F4 asks, adds the discarded sale to the cash box and
// clears; the clearing leaves a new counter sale with the point of sale's
// default customer and the window's actions in their state; the charge
// button follows the LAN order mode; and the product grid's colour strip
// and selected-row contrast.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>

#include "entities/sales/Giftcards.h"
#include "sale/uRengVentas.h"
#include "sale/ClientePrueba.h"
#include "sale/EntradaPrueba.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uTarjetas.h"
#include "support/AplicacionPrueba.h"
#include "ui/uKestrovaTheme.h"

namespace {

// Works the sale screen as a cashier would, typing codes in the entry box and pressing function
// keys, and checks the lines table, the totals and the calls that reach the hooks. This first
// fixture shows the screen as a window of its own; the second one embeds it with its customer
// block in a window that has actions of the same names. Settings, hooks and the card list are
// globals shared by the tests, so the teardowns clear or restore what would leak. The checkout is
// a lambda that runs inside the key press, so its results can be checked right after it.
class PantallaVentaCobro : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    pantalla = std::make_unique<TPantallaVenta>(productos, tabla);
    pantalla->resize(900, 700);
    pantalla->show();
    pantalla->activateWindow();
    // Qt shortcuts fire only in the active window, so F4 and F10 would be lost if the test went on
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
    TVentaEnCurso& v = pantalla->Venta();
    // The screen works on a sale of its own, not on the fixture's, so it borrows the fixture's
    // hooks; the cash box amount F4 adds then lands in eliminadoEnCaja.
    v.EjecutarSQL = venta->EjecutarSQL;
    v.SumarEliminadaEnCaja = venta->SumarEliminadaEnCaja;
    v.Sonido = nullptr;
    // Answers yes without opening a dialog and keeps the text; a test that needs a refusal puts
    // its own answer in.
    v.PreguntarOK = [this](const std::string& texto) {
      preguntas.push_back(texto);
      return true;
    };
  }
  void TearDown() override {
    // The screen was built over the fixture's products and lines tables, so it goes before the
    // base tears them down.
    pantalla.reset();
    ListaTarjetas.clear();
    EntradaPrueba::TearDown();
  }

  void Escanear(const QString& texto) {
    // The entry takes a quantity in front of the code: "2*A" sells two of A.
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
    // Called directly because the action is disabled and its shortcut would not fire. If the
    // sale's in-progress mark were ignored, the driver would be entered again from inside itself.
    pantalla->actMainGrabarExecute();
    c.Info("Cobrando");
    EXPECT_EQ(pantalla->lblInfo->text(), "Cobrando");
    // The driver clears the sale through this callback, before it returns, so the screen is still
    // disabled at this point.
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
  // The driver switched the screen off and never back on, so the screen has to recover by itself
  // once the charge ends.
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
  // Three units of A at 25 each.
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
  // Still the 75 of the first sale: had the refused clearing been added, B's 10 would make it 85.
  EXPECT_EQ(eliminadoEnCaja, C("75"));
}

TEST_F(PantallaVentaCobro, GrillaConFranjaDeColorYSeleccionLegible) {
  // With the filter off, the search for A can't miss a row that the list was hiding.
  productos.SetFiltered(false);
  ASSERT_TRUE(productos.Locate("sCodProducto", {TValor::Texto("A")}));
  productos.Edit();
  productos.FieldByName("sColor").SetAsString("#e53935");
  productos.Post();
  pantalla->pnlListProductos->show();
  QTableView* g = pantalla->ProductosGrid;
  const int color = productos.FieldByName("sColor").Index();
  // The strip comes first on screen wherever the column stands in the table: this compares the
  // visual position, not the logical one.
  EXPECT_EQ(g->horizontalHeader()->visualIndex(color), 0);
  EXPECT_EQ(g->columnWidth(color), 10);
  // Lets the pending layout and paint work finish before pixels are read.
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
  // Scans 120 by 24 pixels of row 1's name cell for one pixel whose three channel differences add
  // up to less than 60, which tolerates smoothed glyph edges. The selection colours themselves
  // stay outside that margin: #1a237e is 26+35+126 = 187 from black and #fff59d is 0+10+98 = 108
  // from white, so the background can't pass for the text that must be absent.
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
  // The theme is one shared instance, so its colour is kept here and put back at the end for the
  // tests that follow.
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
  // With this on, a product picked in the list goes to the stock movement hook instead of becoming
  // a sale line.
  pantalla->ListaEnMovStock = true;
  pantalla->Venta().CantidadPendiente = C("4");
  pantalla->pnlListProductos->show();
  QTableView* g = pantalla->ProductosGrid;
  g->setFocus();
  g->selectRow(4);
  g->setCurrentIndex(g->model()->index(4, productos.FieldByName("sNombre").Index()));
  QTest::keyClick(g, Qt::Key_Return);
  // The pending quantity of 4 goes along with the product's id; std::to_string writes a double
  // with six decimals.
  EXPECT_EQ(items, std::vector<std::string>{"bbbb-0005|4.000000"});
  EXPECT_EQ(tabla.RecordCount(), 0);
  EXPECT_TRUE(pantalla->pnlListProductos->isHidden());
}

// The screen with its customer block, inside a window that has actions and
// buttons of its own named as the screen's state governs them.
class PantallaLimpieza : public ClientePrueba {
 protected:
  void SetUp() override {
    ClientePrueba::SetUp();
    // Taken before the settings below change. The values fill the struct by position, so their
    // order must match its fields.
    g_ = {LocalPOS.idClienteGenerico, LocalPOS.HacerPedidosEnLAN, LocalPOS.iTipoPV,
          LocalPOS.NoPermitirCambiarElClientePredeterminado, LocalPOS.TextoPredetCD};
    LocalPOS.HacerPedidosEnLAN = false;
    LocalPOS.NoPermitirCambiarElClientePredeterminado = false;
    Catalogo();
    // The generic customer setting is matched with the code, so 1 stands for c1. Customer 7 is the
    // one with credit, which shows whether a clearing replaced the customer or kept it.
    Cliente({.id = "c1", .codigo = "1", .nombre = "Consumidor Final"});
    Cliente({.id = "c7", .codigo = "7", .nombre = "Ferretería Sur", .condicion = "Responsable Inscripto",
             .cuit = "30711222334", .credito = "T"});
    ventana.resize(900, 700);
    // The screen governs these by object name, so a name changed here would leave the window's
    // action out of its reach.
    for (const char* n : {"actMainGrabar", "actItemsEliminados", "actMainMesa", "actSepararCuenta"}) {
      auto* a = new QAction(n, &ventana);
      a->setObjectName(n);
    }
    auto* leyenda = new QWidget(&ventana);
    leyenda->setObjectName("sbImprimirLeyenda");
    // The window is the parent and deletes the screen, so this plain pointer must not be deleted
    // by the tests.
    pantalla = new TPantallaVenta(productos, tabla, &ventana);
    pantalla->resize(900, 700);
    pantalla->ConectarClientes(clientes, nullptr, nullptr);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    EnlacesVenta.BroadcastCustomerDisplay = [this](const std::string& m) { avisos.push_back(m); };
    EnlacesVenta.LimpiarMesa = [this](int mesa, bool conservar) { mesas.emplace_back(mesa, conservar); };
    EnlacesVenta.EnviarACustomerDisplay = [this](const std::string& a, const std::string& b) {
      visor.push_back(a + "|" + b);
    };
    LocalPOS.TextoPredetCD = "BIENVENIDOS";
  }
  void TearDown() override {
    // The hooks point into this fixture's lists, so they are dropped before the fixture goes.
    EnlacesVenta = {};
    ListaTarjetas.clear();
    gbGrabarPSP = false;
    LocalPOS.idClienteGenerico = g_.generico;
    LocalPOS.HacerPedidosEnLAN = g_.lan;
    LocalPOS.iTipoPV = g_.tipoPV;
    LocalPOS.NoPermitirCambiarElClientePredeterminado = g_.fijo;
    LocalPOS.TextoPredetCD = g_.visor;
    ClientePrueba::TearDown();
  }

  QAction* DeVentana(const char* nombre) {
    // Looks at direct children only, because the embedded screen has an actMainGrabar of its own
    // further down; null when the window has no such action.
    for (QAction* a : ventana.findChildren<QAction*>(nombre, Qt::FindDirectChildrenOnly)) return a;
    return nullptr;
  }
  void Escanear(const QString& texto) {
    QTest::keyClicks(pantalla->edtProducto, texto);
    QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  }
  // A sale in progress for customer 7 with everything a clearing resets.
  void VentaCargada() {
    En("7");
    pantalla->PanelCliente->ClienteGridDblClick();
    // Gives the document dialog's answers without opening it.
    pantalla->ClienteVenta()->ConfirmarDocumento("20333444", "Juan Gómez", "AF-3");
    Escanear("2*A");
    TVentaEnCurso& v = pantalla->Venta();
    v.DescuentoGlobal = Currency::FromInt(5);
    v.PorcDescEfectivo = v.PorcDescDebito = Currency::FromInt(10);
    v.LeyendaDescuentoEfectivo = "Efectivo 10%";
    v.GiftCardVenta = std::make_unique<TGiftcards>();
    v.TipoVentaActual = TTipoVenta::tvNC;
    // This and the values around it differ from a new sale's, for instance a pending quantity of 3
    // against 1, so a field the clearing forgets is noticed. They are set after the scan so that
    // the scan can't use them up.
    v.CantidadPendiente = Currency::FromInt(3);
    v.PrecioPendiente = Currency::FromInt(9);
    v.PedidoDeliveryActual = "d-1";
    gbGrabarPSP = true;
    pantalla->CodigoAfiliadoVenta = "AF-3";
    AgregarTarjeta().Total = Currency::FromInt(50);
    pantalla->lblInfo->setText("Cobrando");
    // Both charge actions are turned off so that finding them enabled later proves the clearing
    // did it.
    pantalla->actMainGrabar->setEnabled(false);
    DeVentana("actMainGrabar")->setEnabled(false);
    DeVentana("actMainMesa")->setText("Mesa 4 (F9)");
  }

  AplicacionPrueba<QApplication> app_;
  QWidget ventana;
  TPantallaVenta* pantalla = nullptr;
  std::vector<std::string> avisos;
  std::vector<std::pair<int, bool>> mesas;
  std::vector<std::string> visor;

 private:
  struct {
    int32_t generico;
    bool lan;
    int32_t tipoPV;
    bool fijo;
    std::string visor;
  } g_{};
};

TEST_F(PantallaLimpieza, LimpiarVentaDejaUnaVentaNuevaConElClientePredeterminado) {
  struct Caso {
    const char* nombre;
    int32_t generico;
    std::string cliente;  // idClienteVenta after the clearing
    bool credito;
  };
  // Code 1 exists and replaces customer 7. With -1 there is no default and with 99 no customer has
  // that code, so customer 7 stays, together with the credit condition.
  const Caso casos[] = {
      {"el predeterminado existe", 1, "c1", false},
      {"sin predeterminado el cliente queda", -1, "c7", true},
      {"predeterminado que no existe", 99, "c7", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LocalPOS.idClienteGenerico = caso.generico;
    // Each pass loads a full sale again, since the previous clearing emptied it and may have
    // changed the customer.
    VentaCargada();
    ASSERT_EQ(pantalla->ClienteVenta()->idClienteVenta, "c7");
    // Loading the sale may send messages too; the lists start empty so that only those of the
    // clearing are compared.
    avisos.clear();
    mesas.clear();
    visor.clear();

    EXPECT_TRUE(pantalla->LimpiarVenta(false));

    const TVentaEnCurso& v = pantalla->Venta();
    const TClienteVenta& c = *pantalla->ClienteVenta();
    EXPECT_EQ(c.idClienteVenta, caso.cliente);
    EXPECT_EQ(c.CondVentaCredito, caso.credito);
    // The document dialog's data and the screen's copies are gone.
    EXPECT_TRUE(c.DocumentoClienteVenta.empty());
    EXPECT_TRUE(c.NombreClienteVenta.empty());
    EXPECT_TRUE(c.CodigoAfiliadoVenta.empty());
    EXPECT_TRUE(pantalla->CodigoAfiliadoVenta.empty());
    EXPECT_NE(c.NombreCliente, "Juan Gómez");
    // A new counter sale.
    EXPECT_EQ(tabla.RecordCount(), 0);
    EXPECT_EQ(v.CantidadRenglones(), 0);
    EXPECT_EQ(pantalla->TotalVenta(), Currency());
    EXPECT_EQ(v.DescuentoGlobal, Currency());
    EXPECT_EQ(v.PorcDescEfectivo, Currency());
    EXPECT_EQ(v.PorcDescDebito, Currency());
    EXPECT_TRUE(v.LeyendaDescuentoEfectivo.empty());
    EXPECT_EQ(v.GiftCardVenta, nullptr);
    EXPECT_EQ(v.TipoVentaActual, TTipoVenta::tvVenta);
    EXPECT_EQ(v.CantidadPendiente, Currency::FromInt(1));
    EXPECT_EQ(v.PrecioPendiente, Currency());
    EXPECT_TRUE(v.PedidoDeliveryActual.empty());
    EXPECT_FALSE(gbGrabarPSP);
    EXPECT_FALSE(v.LimpiandoVenta);
    EXPECT_TRUE(ListaTarjetas.empty());
    EXPECT_TRUE(pantalla->lblInfo->text().isEmpty());
    // The charge action, the screen's and the window's, is usable again; at
    // the counter the table action reads "Mostrador (F9)".
    EXPECT_TRUE(pantalla->actMainGrabar->isEnabled());
    EXPECT_TRUE(DeVentana("actMainGrabar")->isEnabled());
    EXPECT_EQ(DeVentana("actMainMesa")->text(), "Mostrador (F9)");
    EXPECT_FALSE(DeVentana("actSepararCuenta")->isVisible());
    // The tables subsystem and the customer display are told.
    EXPECT_EQ(mesas, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_EQ(avisos, (std::vector<std::string>{"Limpiar Form", "Al Limpiar Venta"}));
    EXPECT_EQ(visor, std::vector<std::string>{"BIENVENIDOS|"});
  }

  // Keeping a table's order sends no clearing notice and tells the tables
  // subsystem to keep it.
  avisos.clear();
  mesas.clear();
  // The loop left a counter sale; a table number is enough to make it count as a table's sale for
  // the clearing that keeps the order.
  pantalla->Venta().MesaActual = 4;
  DeVentana("actMainMesa")->setText("Mesa 4 (F9)");
  EXPECT_TRUE(pantalla->LimpiarVenta(true));
  EXPECT_EQ(avisos, std::vector<std::string>{"Limpiar Form"});
  EXPECT_EQ(mesas, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_EQ(DeVentana("actMainMesa")->text(), "Mesa 4 (F9)");
}

TEST_F(PantallaLimpieza, LimpiarFormSegunElPuntoDeVenta) {
  struct Caso {
    const char* nombre;
    int32_t tipoPV;
    bool motivos, permiso, clienteFijo;
    bool leyenda, eliminados, cambiarCliente;
  };
  // Each row gives the settings first and then the expected state. The legend button is hidden
  // only for type 2, the deleted items action needs both the reasons setting and the permission,
  // and changing the customer is the opposite of the fixed customer setting.
  const Caso casos[] = {
      {"impresora fiscal, motivos con permiso", 2, true, true, false, false, true, true},
      {"tickets, motivos sin permiso", 1, true, false, false, true, false, true},
      {"sin motivos, cliente fijo", 3, false, true, true, true, false, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LocalPOS.iTipoPV = caso.tipoPV;
    LocalPOS.UsarMotivosEliminacionMostrador = caso.motivos;
    LocalPOS.NoPermitirCambiarElClientePredeterminado = caso.clienteFijo;
    std::vector<std::string> pedidos;
    // The hook refers to this pass's case and list, so each pass must install its own before
    // LimpiarForm runs.
    EnlacesVenta.OperadorTienePermiso = [&](const std::string& p) {
      pedidos.push_back(p);
      return caso.permiso;
    };
    pantalla->LimpiarForm();
    // isVisibleTo asks whether the button would show inside the window, whatever the state of the
    // window itself.
    EXPECT_EQ(ventana.findChild<QWidget*>("sbImprimirLeyenda")->isVisibleTo(&ventana), caso.leyenda);
    EXPECT_EQ(DeVentana("actItemsEliminados")->isVisible(), caso.eliminados);
    EXPECT_EQ(pantalla->PanelCliente->actMainCambiarCliente->isEnabled(), caso.cambiarCliente);
    if (caso.motivos) {
      // Checked only with the reasons setting on; without it the test doesn't say whether the
      // permission is asked for.
      EXPECT_NE(std::find(pedidos.begin(), pedidos.end(), "actConfigOpciones"), pedidos.end());
    }
  }
}

TEST_F(PantallaLimpieza, ElBotonDeCobroSigueElModoDePedidosEnLAN) {
  // Reads a pixel near the top right corner, away from the caption, after the pending style
  // changes have been painted.
  const auto fondo = [&] {
    QApplication::processEvents();
    const QImage imagen = pantalla->pnlFacturador->grab().toImage();
    return imagen.pixelColor(imagen.width() - 3, 2);
  };
  const QColor verde(TPantallaVenta::kColorPedidosLAN);
  struct Caso {
    bool lan;
    const char* caption;
    bool enVerde;
  };
  // On, then off again: the theme's colours come back.
  for (const Caso caso : {Caso{true, "GUARDAR (F10)", true}, Caso{false, "COBRAR (F10)", false}}) {
    SCOPED_TRACE(caso.caption);
    LocalPOS.HacerPedidosEnLAN = caso.lan;
    EXPECT_TRUE(pantalla->LimpiarVenta(false));
    EXPECT_EQ(pantalla->actMainGrabar->text(), caso.caption);
    EXPECT_EQ(DeVentana("actMainGrabar")->text(), caso.caption);
    // Compared in both directions: green has to appear with the LAN mode on and be gone with it
    // off.
    EXPECT_EQ(fondo() == verde, caso.enVerde);
  }
}

TEST_F(PantallaLimpieza, F10EntregaElClienteLosLimitesYElCoeficienteDeLaPantalla) {
  En("7");
  pantalla->PanelCliente->ClienteGridDblClick();
  pantalla->ClienteVenta()->ConfirmarDocumento("20333444", "Juan Gómez", "AF-3");
  Escanear("2*A");
  Escanear("B");
  int cobros = 0;
  EnlacesVenta.CobrarVenta = [&](TVentaACobrar& c) {
    ++cobros;
    // The customer block's data: the credit condition of customer 7 and
    // the document dialog's answers.
    EXPECT_TRUE(c.VentaACredito);
    EXPECT_EQ(c.DocumentoClienteVenta, "20333444");
    EXPECT_EQ(c.CodigoAfiliadoVenta, "AF-3");
    // No line has a discount: within every cap without reading one.
    EXPECT_TRUE(c.LimitesDescuentoCorrectos && c.LimitesDescuentoCorrectos());
    // A payment plan's coefficient on the line prices, and back exactly.
    if (!c.AplicarCoeficiente || !c.ResetearCoeficiente) {
      ADD_FAILURE() << "sin coeficiente";
      return false;
    }
    const auto precios = [&] {
      std::vector<Currency> r;
      for (const TRengVentas* l : c.Venta.Renglones()) r.push_back(l->Price());
      return r;
    };
    const std::vector<Currency> antes = precios();
    // Raw 11000 is 1.1 with four decimals: A goes from 25 to 27.5 and B from 10 to 11.
    c.AplicarCoeficiente(Currency::FromRaw(11000));
    EXPECT_EQ(precios(), (std::vector<Currency>{C("27.5"), C("11")}));
    c.ResetearCoeficiente();
    // The prices must equal the ones read before, with no rounding left over from the coefficient.
    EXPECT_EQ(precios(), antes);
    // False tells the screen that the charge was not completed, and the driver cleared nothing, so
    // both lines have to remain.
    return false;
  };
  // The key goes to the outer window, and the embedded screen's charge has to answer it, exactly
  // once.
  QTest::keyClick(&ventana, Qt::Key_F10);
  EXPECT_EQ(cobros, 1);
  EXPECT_EQ(tabla.RecordCount(), 2);
}

}  // namespace
