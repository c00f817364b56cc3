// The tables of the main window through the program's own wiring: logged in
// on the demo company (its 20 tables; its two dishes print in kitchen 1),
// the main window with the hooks the start-up installs, its table unit, the
// table-selection screen it creates, the table bar painted into a grab, and
// kitchen printer 1 a network printer on a loopback catcher reached through
// the spool folder.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uEnlacesDatos.h"
#include "orders/screens/uBarraMesas.h"
#include "orders/screens/uSeleccionaMesa.h"
#include "printing/ImpresionPrueba.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "shell/MesasVentanaPrueba.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "support/CapturadorTCP.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMesaButton.h"

namespace {

QColor Pixel(QWidget& w, int x) { return w.grab().toImage().pixelColor(x, w.height() / 2); }

TEST_F(MesasVentana_, LaBarraPintaCadaMesaDaSuHintYAbreLaMesaPulsada) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 10;
  LocalPOS.RangoDeMesasHasta = 19;
  LocalPOS.MostrarBarraDeMesas = true;
  v_->AcomodarInterfazAConfiguracion();
  auto* barra = qobject_cast<TBarraMesas*>(v_->vsBarraMesas);
  ASSERT_NE(barra, nullptr);
  ASSERT_TRUE(barra->isVisible());
  PedidoGuardado(11, 7, 500);
  PedidoGuardado(12, 4, 0);
  PedidoGuardado(13, 4, 1200);
  m_->RepintarBarraMesas();
  const auto tramos = barra->Tramos();
  ASSERT_EQ(tramos.size(), 10u);
  EXPECT_EQ(tramos.back().Hasta, barra->width());
  struct Caso {
    int mesa;
    QColor color;
    const char* hint;
  };
  const Caso casos[] = {{10, QColor(135, 220, 130), "Mesa 10\nLibre"},
                        {11, QColor(253, 218, 95), "Mesa 11\nCuenta pedida"},
                        {12, QColor(138, 221, 127), "Mesa 12\nLibre"},
                        {13, QColor(237, 86, 88), "Mesa 13\nOcupada"}};
  for (const Caso& c : casos) {
    const TTramoBarra& t = tramos[static_cast<size_t>(c.mesa - 10)];
    EXPECT_EQ(Pixel(*barra, (t.Desde + t.Hasta) / 2), c.color) << c.mesa;
    EXPECT_EQ(Pixel(*barra, t.Desde), QColor(Qt::white)) << "the slice's left edge";
    QMouseEvent mover(QEvent::MouseMove, QPointF((t.Desde + t.Hasta) / 2, 3), QPointF(), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(barra, &mover);
    EXPECT_TRUE(barra->tmrBarraMesas->isActive());
    EXPECT_NE(barra->toolTip().toStdString(), c.hint) << "no hint before the mouse rests";
    QTest::qWait(150);
    EXPECT_EQ(barra->toolTip().toStdString(), c.hint);
  }
  // A click on table 13's slice opens that table on the sale screen.
  const TTramoBarra& t13 = tramos[3];
  QTest::mouseClick(barra, Qt::LeftButton, {}, QPoint(t13.Desde + 2, 3));
  EXPECT_EQ(p_->Venta().MesaActual, 13);
  EXPECT_EQ(Caption(), "Mesa 13 (F9)");
  EXPECT_FALSE(m_->Principal.AbriendoMesa);
}

// At a table the sale's tool row holds the table's buttons too: at the
// screen sizes of the counter every caption shows whole, inside the row,
// wrapping onto a second row where one does not fit.
TEST_F(MesasVentana_, LaFilaDeHerramientasMuestraCadaBotonEnteroALasDosMedidas) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  IrAMesa(3);
  ASSERT_EQ(Caption(), "Mesa 3 (F9)");
  QWidget* fila = v_->AreaVenta()->findChild<QWidget*>("pnlHerramientasVenta");
  ASSERT_NE(fila, nullptr);
  for (const QSize medida : {QSize(1280, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(medida.width());
    v_->resize(medida);
    QApplication::processEvents();
    QApplication::processEvents();
    int visibles = 0;
    for (QToolButton* b : fila->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
      if (!b->isVisible()) continue;
      ++visibles;
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
      EXPECT_TRUE(fila->rect().contains(b->geometry())) << b->text().toStdString();
    }
    EXPECT_GE(visibles, 8);
  }
}

TEST_F(MesasVentana_, F9CambiaDeMesaYCuidaLaVentaDeMostrador) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  // Tables off and no delivery: the command does nothing.
  LocalPOS.iCantidadDeMesas = 0;
  bool abierto = false;
  QTimer::singleShot(100, [&abierto] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      abierto = true;
      d->done(2);
    }
  });
  v_->Accion("actMainMesa")->trigger();
  QTest::qWait(200);
  EXPECT_FALSE(abierto);
  EXPECT_TRUE(cajas_.empty());
  LocalPOS.iCantidadDeMesas = 20;

  // A counter sale with lines: the question; Cancel keeps it.
  Escanear("0052");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  const std::string pregunta =
      "Existe una venta de Mostrador en curso. Si cambia a una mesa se perderán los cambios en el mostrador. "
      "¿Continuamos?";
  respuestaTematica_ = 2;
  IrAMesa(4);
  ASSERT_EQ(cajas_.size(), 1u);
  EXPECT_NE(cajas_[0].find(pregunta), std::string::npos) << cajas_[0];
  EXPECT_EQ(p_->Venta().MesaActual, 0);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 1);
  EXPECT_FALSE(m_->Principal.MesaElegidaEnPantalla);

  // A delivery order at the counter: the delivery questions.
  p_->Venta().PedidoDeliveryActual = "delivery-1";
  const std::pair<int, const char*> delivery[] = {{0, "¿Salir del Delivery al Mostrador?"},
                                                  {4, "¿Salir del Delivery a la Mesa?"}};
  for (const auto& [destino, texto] : delivery) {
    cajas_.clear();
    IrAMesa(destino);
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_NE(cajas_[0].find(texto), std::string::npos) << cajas_[0];
  }
  p_->Venta().PedidoDeliveryActual.clear();

  // A clearing that fails: the message, nothing loaded, the counter.
  const auto limpiar = EnlacesVenta.LimpiarMesa;
  EnlacesVenta.LimpiarMesa = [](int, bool) { throw Exception("disco lleno"); };
  respuestaTematica_ = 1;
  cajas_.clear();
  IrAMesa(4);
  EnlacesVenta.LimpiarMesa = limpiar;
  ASSERT_EQ(cajas_.size(), 2u);
  EXPECT_EQ(cajas_[1], "Error|Error al limpiar la venta para cambio de mesa.");
  EXPECT_EQ(p_->Venta().MesaActual, 0);
  EXPECT_EQ(Caption(), "Mostrador (F9)");

  // Accepted: table 4, empty, asks the seller code; the display is told.
  LocalPOS.PedirMeseroAlCambiarDeMesa = true;
  int pedidos = 0;
  EnlacesVentanaPrincipal.PedirCodigoVendedor = [&pedidos] { ++pedidos; };
  IrAMesa(4);
  EXPECT_EQ(p_->Venta().MesaActual, 4);
  EXPECT_EQ(v_->MesaActual, 4);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  EXPECT_EQ(Caption(), "Mesa 4 (F9)");
  EXPECT_TRUE(v_->sbCambioDeMesa->isVisibleTo(v_.get()));
  EXPECT_TRUE(p_->sbProductos->isVisibleTo(p_));
  EXPECT_EQ(pedidos, 1);
  EXPECT_TRUE(Difundido("Actualizar Mesa 4"));

  // Back to the counter, no question (a table is open).
  cajas_.clear();
  IrAMesa(0);
  EXPECT_TRUE(cajas_.empty());
  EXPECT_EQ(Caption(), "Mostrador (F9)");
  EXPECT_FALSE(v_->sbCambioDeMesa->isVisibleTo(v_.get()));
  EXPECT_EQ(pedidos, 1) << "the counter asks no seller";

  // F9 itself: the screen opens modally; "3" and Enter open table 3.
  AlAbrirseDialogo([](QDialog& d) {
    auto* s = qobject_cast<TfrmSeleccionaMesa*>(&d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle().toStdString(), "Seleccionar Mesa");
    EXPECT_EQ(s->TextoBusqueda(), "") << "the number box is cleared";
    QTest::keyClicks(s->editNumeroDeMesa->Edit, "3");
    QTest::keyClick(s->editNumeroDeMesa->Edit, Qt::Key_Return);
  });
  v_->Accion("actMainMesa")->trigger();
  EXPECT_EQ(p_->Venta().MesaActual, 3);
  EXPECT_FALSE(m_->SeleccionaMesa().isVisible());
}

TEST_F(MesasVentana_, ElRefrescoSigueAlPeriodoYNoMolestaAlTipear) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  const std::pair<int, int> periodos[] = {{1, 500}, {2, 1000}, {3, 5000}, {4, 10000}};
  for (const auto& [valor, ms] : periodos) {
    LocalPOS.RefrescarCada = valor;
    m_->ConfigurarTimerRefrescarMesas();
    EXPECT_TRUE(m_->tmrRefrescarMesas->isActive()) << valor;
    EXPECT_EQ(m_->tmrRefrescarMesas->interval(), ms) << valor;
  }
  LocalPOS.RefrescarCada = 0;
  m_->ConfigurarTimerRefrescarMesas();
  EXPECT_FALSE(m_->tmrRefrescarMesas->isActive());

  LocalPOS.RefrescarMesas = true;
  TfrmSeleccionaMesa& s = m_->SeleccionaMesa();
  s.ActualizarMesas();
  PedidoGuardado(2, 4, 300);
  auto* numero = new QSpinBox(p_);
  numero->show();
  numero->setFocus();
  QApplication::setActiveWindow(v_.get());
  ASSERT_TRUE(QTest::qWaitFor([numero] { return numero->hasFocus(); }));
  m_->tmrRefrescarMesasTimer();
  QTest::qWait(20);
  EXPECT_FALSE(s.EncontrarBotonMesa(2)->Ocupado()) << "no repaint while a number is typed";
  p_->edtProducto->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return p_->edtProducto->hasFocus(); }));
  m_->tmrRefrescarMesasTimer();
  QTest::qWait(20);
  EXPECT_TRUE(s.EncontrarBotonMesa(2)->Ocupado());
  delete numero;
}

TEST_F(MesasVentana_, CerrarLaMesaPideLaCuentaEImprimeLaPrecuenta) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
  LocalPOS.Impresora = "<Ninguna>";
  LocalPOS.ImpresoraPOSComanda = "127.0.0.1";
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  IrAMesa(5);
  Escanear("0052");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  const TColoresBotonMesa rojo = ColoresBotonMesa(false, false);
  QTest::qWait(20);
  EXPECT_EQ(m_->sbMesa->ColorNormal(), rojo.Normal);
  EXPECT_TRUE(v_->Accion("actMainCierreDeMesa")->isVisible());

  m_->CierreDeMesa(5);
  EXPECT_EQ(ObtenerValorTablaInt("iEstado", "Pedidos", "iMesa = 5"), 7);
  EXPECT_TRUE(Difundido("Pedido por cobrar"));
  EXPECT_EQ(m_->sbMesa->ColorNormal(), ColoresBotonMesa(false, true).Normal) << "yellow: the bill was asked";
  EXPECT_TRUE(p_->lblInfo->text().isEmpty());
  EXPECT_TRUE(cajas_.empty()) << cajas_.front();
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  const auto tickets = Tickets();
  ASSERT_EQ(tickets.size(), 1u);
  const std::string nombre = p_->Venta().Renglones()[0]->Nombre();
  EXPECT_TRUE(std::any_of(tickets[0].begin(), tickets[0].end(),
                          [&](const std::string& l) { return l.find(nombre) != std::string::npos; }));

  // An empty table: state 7, nothing printed; green while its total is 0.
  IrAMesa(6);
  m_->ActualizarBotonMesa();
  EXPECT_EQ(m_->sbMesa->ColorNormal(), ColoresBotonMesa(true, false).Normal);
  m_->CierreDeMesa(6);
  EXPECT_EQ(ObtenerValorTablaInt("iEstado", "Pedidos", "iMesa = 6"), 7);
  QTest::qWait(300);
  EXPECT_EQ(capturador_.Recibidos().size(), 1u);

  // A printing error is told.
  IrAMesa(7);
  Escanear("0052");
  LocalPOS.ImpresoraPOSComanda = "Ticketera";
  auto falsas = std::make_shared<ImpresorasFalsas>(std::set<std::string>{"Ticketera"});
  falsas->falla = true;
  EnlacesImpresion.ImpresorasSistema = [falsas] { return falsas; };
  m_->CierreDeMesa(7);
  ASSERT_FALSE(cajas_.empty());
  EXPECT_EQ(cajas_.back(), "Error|No se puede imprimir comanda. Error: La impresora no responde");
  EXPECT_FALSE(m_->ImprimiendoMesa);
}

TEST_F(MesasVentana_, LosAvisosYLaRecargaDeOtraMesa) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  IrAMesa(3);
  difundidos_.clear();
  m_->RecargarMesa(8);
  EXPECT_EQ(p_->Venta().MesaActual, 3);
  EXPECT_EQ(difundidos_, std::vector<std::string>{"Recargar Mesa"}) << "only the bar and the display";

  m_->AvisoCampanaMesa(5);
  ASSERT_EQ(sonidos_.size(), 1u);
  EXPECT_EQ(sonidos_[0], ObtenerDirectorioRecursos() + "dkbell.wav");
  EXPECT_EQ(cajas_, std::vector<std::string>{"Información|Se necesita atención en la mesa 5"});
  m_->AvisoNuevoPedido();
  EXPECT_EQ(sonidos_.back(), ObtenerDirectorioRecursos() + "chime.wav");
  EXPECT_TRUE(m_->AlertaPedidos);
  EXPECT_FALSE(m_->AlertaDelivery);

  // The server's close with the closing ticket: state 7 and the table's
  // stored lines on the kitchen printer (no ticket printer set).
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
  LocalPOS.Impresora = "<Ninguna>";
  LocalPOS.ImpresoraPOSComanda = "127.0.0.1";
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  PedidoGuardado(8, 4, 1800, "Lucia");
  Sql("INSERT INTO PedidosItems (id, idEmpresa, idPedido, idNumLinea, sNombre, rCantidad, rPrecioU, rTotal) VALUES "
      "('i8', 'e', 'p8', 1, 'Milanesa napolitana', 2, 900, 1800)");
  m_->CerrarMesaPrecuenta(8);
  EXPECT_EQ(ObtenerValorTablaInt("iEstado", "Pedidos", "iMesa = 8"), 7);
  EXPECT_TRUE(Difundido("Cerrar Mesa En Main"));
  EXPECT_TRUE(m_->SeleccionaMesa().EncontrarBotonMesa(8)->Seleccionado()) << "repainted: bill requested";
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  const auto l = Tickets().at(0);
  EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.find("Milanesa napolitana") != std::string::npos; }));
}

TEST_F(MesasVentana_, LaPantallaDeMesasPintaBuscaYAbre) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  PedidoGuardado(2, 4, 0, "Nadie", 3);
  PedidoGuardado(5, 4, 900, "Lucia", 2);
  PedidoGuardado(9, 4, 400, "Pedro", 1);
  TfrmSeleccionaMesa& s = m_->SeleccionaMesa();
  s.resize(900, 700);
  s.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
  for (int n = 1; n <= 20; ++n) ASSERT_NE(s.EncontrarBotonMesa(n), nullptr) << n;
  EXPECT_EQ(s.EncontrarBotonMesa(21), nullptr);
  // Six per row.
  EXPECT_EQ(s.EncontrarBotonMesa(7)->x(), s.EncontrarBotonMesa(1)->x());
  EXPECT_GT(s.EncontrarBotonMesa(7)->y(), s.EncontrarBotonMesa(6)->y());
  EXPECT_EQ(s.EncontrarBotonMesa(6)->y(), s.EncontrarBotonMesa(1)->y());

  TMesaButton* dos = s.EncontrarBotonMesa(2);
  EXPECT_FALSE(dos->Ocupado());
  EXPECT_EQ(dos->Caption().toStdString(), "2");
  EXPECT_EQ(dos->Comensales, 3);
  TMesaButton* cinco = s.EncontrarBotonMesa(5);
  EXPECT_TRUE(cinco->Ocupado());
  EXPECT_EQ(cinco->Caption().toStdString(), "Lucia");
  EXPECT_GT(cinco->HoraApertura, 0);

  // A name hides the other buttons while a table is being opened.
  m_->Principal.AbriendoMesa = true;
  s.editNumeroDeMesa->Edit->setText("luc");
  m_->Principal.AbriendoMesa = false;
  EXPECT_TRUE(cinco->isVisibleTo(&s));
  EXPECT_FALSE(s.EncontrarBotonMesa(9)->isVisibleTo(&s));
  EXPECT_EQ(s.PrimerBotonVisible, cinco);

  // The LAN table state: table 3 bill requested, amber caption of money.
  LocalPOS.HacerPedidosEnLAN = true;
  m_->Principal.JsonMesasLAN =
      R"({"pedidos":[{"imesa":3,"iestado":7,"rtotbruto":1500.5,"fecha":"2026-05-01T13:00:00.000Z"},)"
      R"({"imesa":42,"iestado":4,"rtotbruto":10}]})";
  s.ActualizarMesas();
  TMesaButton* tres = s.EncontrarBotonMesa(3);
  EXPECT_TRUE(tres->Seleccionado());
  EXPECT_EQ(tres->Caption().toStdString(), "$" + FormatearMoneda(Currency::FromDouble(1500.5)));
  EXPECT_EQ(tres->HoraApertura, ISOAFechaLocal("2026-05-01T13:00:00.000Z"));
  EXPECT_FALSE(s.EncontrarBotonMesa(5)->Ocupado()) << "the local orders are not painted";
  LocalPOS.HacerPedidosEnLAN = false;

  // Search by product, the quote kept.
  Sql("INSERT INTO PedidosItems (id, idEmpresa, idPedido, idNumLinea, sNombre, rCantidad) VALUES "
      "('i9', 'e', 'p9', 1, 'Pinta O''Brien', 2)");
  s.PageControl1->setCurrentWidget(s.TabSheet1);
  QTest::keyClicks(s.KestrovaLiteSearchBox1->Edit, "O'Brien");
  ASSERT_EQ(s.sqlqyVentas.RecordCount(), 1);
  EXPECT_EQ(s.sqlqyVentas.FieldByName("Mesa").AsInteger(), 9);

  // With the list always visible, a table chosen opens and the screen stays.
  LocalPOS.ListaDeMesasSiempreVisible = true;
  s.PageControl1->setCurrentWidget(s.Mesas);
  QTest::mouseClick(s.EncontrarBotonMesa(9), Qt::LeftButton);
  EXPECT_EQ(p_->Venta().MesaActual, 9);
  EXPECT_TRUE(s.isVisible());
  // The counter, then table 4.
  s.actMostrador->trigger();
  EXPECT_EQ(p_->Venta().MesaActual, 0);
  EXPECT_TRUE(s.MostradorElegido);
  QTest::mouseClick(s.EncontrarBotonMesa(4), Qt::LeftButton);
  EXPECT_EQ(p_->Venta().MesaActual, 4);
  // "3" and Enter open table 3: the Enter presses no button of the screen
  // (the counter's would send the sale back to the counter), and the
  // number wins over the first button an earlier search left visible.
  s.activateWindow();
  s.editNumeroDeMesa->Edit->clear();
  QTest::keyClicks(s.editNumeroDeMesa->Edit, "3");
  QTest::keyClick(s.editNumeroDeMesa->Edit, Qt::Key_Return);
  EXPECT_EQ(p_->Venta().MesaActual, 3);
  EXPECT_TRUE(s.isVisible());
  s.hide();
}

// The tablets and the sync store orders too: an order whose table number no
// int holds paints no table (the low 32 bits of 4294967301 are table 5) and
// its row of the product search opens none.
TEST_F(MesasVentana_, UnaMesaFueraDeRangoNoSePintaNiSeAbre) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  PedidoGuardado(6, 4, 900, "Lucia", 2);
  PedidoGuardado(7, 4, 400, "Pedro", 1);
  Sql("UPDATE Pedidos SET iMesa = 4294967301 WHERE id = 'p6'; UPDATE Pedidos SET iMesa = 1e300 WHERE id = 'p7';"
      "INSERT INTO PedidosItems (id, idEmpresa, idPedido, idNumLinea, sNombre, rCantidad) VALUES "
      "('i6', 'e', 'p6', 1, 'Pinta negra', 2), ('i7', 'e', 'p7', 1, 'Pinta rubia', 1)");
  TfrmSeleccionaMesa& s = m_->SeleccionaMesa();
  s.ActualizarMesas();
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(s.EncontrarBotonMesa(n)->Ocupado()) << n;
  s.PageControl1->setCurrentWidget(s.TabSheet1);
  QTest::keyClicks(s.KestrovaLiteSearchBox1->Edit, "Pinta");
  ASSERT_EQ(s.sqlqyVentas.RecordCount(), 2);
  const std::string busqueda = s.TextoBusqueda();
  for (int fila = 0; fila < 2; ++fila) {
    s.dbgVentas->setCurrentIndex(s.dbgVentas->model()->index(fila, 0));
    s.dbgVentasDblClick();
    EXPECT_EQ(s.TextoBusqueda(), busqueda) << fila;
    EXPECT_EQ(p_->Venta().MesaActual, 0) << fila;
  }
}

TEST_F(MesasVentana_, ElBarridoImprimeLasMesasYEsperaLaAbierta) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  RegistroPrueba registro;
  // Kitchen printing off: no query.
  LocalPOS.UsarImpresoraPOSComanda = false;
  m_->tmrComanderaTimer();
  EXPECT_FALSE(registro.Hay("Timer Comandas"));
  EXPECT_FALSE(m_->tblPedidosComandas.Active());
  EXPECT_TRUE(m_->tmrComandera->isActive()) << "enabled again";
  RedDeCocina();

  // F9, table 3, two dishes, F9 to table 4: table 3's ticket.
  IrAMesa(3);
  Escanear("0052");
  Escanear("0053");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 2);
  const std::string a = p_->Venta().Renglones()[0]->Nombre(), b = p_->Venta().Renglones()[1]->Nombre();
  m_->tmrComanderaTimer();
  EXPECT_TRUE(registro.Hay("Timer Comandas con 1 Pedidos"));
  QTest::qWait(200);
  EXPECT_TRUE(capturador_.Recibidos().empty()) << "the open table waits";
  IrAMesa(4);
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  const auto l = Tickets().at(0);
  const auto hay = [&](const std::string& t) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& x) { return x.find(t) != std::string::npos; });
  };
  EXPECT_TRUE(hay("MESA : 3"));
  EXPECT_TRUE(hay(a));
  EXPECT_TRUE(hay(b));
  // Table 3 is red on the bar and on the screen.
  LocalPOS.MostrarBarraDeMesas = true;
  v_->AcomodarInterfazAConfiguracion();
  m_->RepintarBarraMesas();
  auto* barra = qobject_cast<TBarraMesas*>(v_->vsBarraMesas);
  const TTramoBarra t3 = barra->Tramos()[2];
  EXPECT_EQ(Pixel(*barra, (t3.Desde + t3.Hasta) / 2), QColor(237, 86, 88));
  m_->SeleccionaMesa().ActualizarMesas();
  EXPECT_TRUE(m_->SeleccionaMesa().EncontrarBotonMesa(3)->Ocupado());
}

}  // namespace

namespace {

// With the company's tables on (the table bar, the table button and the
// table's own buttons shown) the window still fits a 1366x728 screen.
TEST_F(MesasVentana_, ConMesasLaVentanaCabeEnLaPantalla) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  LocalPOS.MostrarBarraDeMesas = true;
  v_->AcomodarInterfazAConfiguracion();
  IrAMesa(3);
  Escanear("0052");
  QCoreApplication::processEvents();
  EXPECT_TRUE(v_->vsBarraMesas->isVisible());
  EXPECT_EQ(v_->vsBarraMesas->height(), 10);
  EXPECT_TRUE(m_->sbMesa->isVisible());
  EXPECT_TRUE(v_->sbCambioDeMesa->isVisible());
  EXPECT_LE(v_->minimumSizeHint().width(), 1366);
  EXPECT_LE(v_->minimumSizeHint().height(), 728);
  v_->resize(1366, 728);
  QCoreApplication::processEvents();
  EXPECT_LE(v_->pnlEstado->geometry().bottom(), v_->height()) << "the status bar in view";
  EXPECT_TRUE(v_->rect().contains(QRect(m_->sbMesa->mapTo(v_.get(), QPoint(0, 0)), m_->sbMesa->size())))
      << "the table button in view";
}

// A table charged on the sale screen leaves it at the counter: no table
// open or chosen, the table command reads "Mostrador (F9)", the table-only
// buttons hidden, and the next product is a counter sale that writes no
// order of that table.
TEST_F(MesasVentana_, CobrarLaMesaVuelveAlMostrador) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  std::vector<std::string> mensajes;
  EnlacesCobro.Mensaje = [&mensajes](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    mensajes.push_back(t + "|" + x);
    return kResCancelar;
  };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    return true;
  };
  IrAMesa(3);
  ASSERT_EQ(p_->Venta().MesaActual, 3);
  ASSERT_EQ(Caption(), "Mesa 3 (F9)");
  Escanear("0052");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  ASSERT_EQ(ObtenerValorTablaInt("count(*)", "Pedidos", "iMesa = 3"), 1);

  QTest::keyClick(p_->edtProducto, Qt::Key_F10);
  ListaTarjetas.clear();
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  ASSERT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Pedidos", "iMesa = 3"), 0);
  EXPECT_EQ(p_->Venta().MesaActual, 0);
  EXPECT_FALSE(p_->Venta().MesaElegida);
  EXPECT_EQ(v_->MesaActual, 0);
  EXPECT_EQ(m_->MesaActual(), 0);
  EXPECT_EQ(Caption(), "Mostrador (F9)");
  if (v_->sbCambioDeMesa != nullptr) {
    EXPECT_FALSE(v_->sbCambioDeMesa->isVisible());
  }

  Escanear("0052");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Pedidos", "iMesa = 3"), 0);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Pedidos", "iMesa > 0"), 0);
}

}  // namespace
