// The order commands of the main window through the program's own wiring:
// closing and reprinting a table, the diners, splitting the bill with the
// split and sub-account screens the window opens, moving a table with the
// table change dialog, saving the counter sale as an order, "Hacer delivery",
// the pending-delivery chime, the web-cart indicator and the order screens.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "data/uRegistroGenerico.h"
#include "data/uConsultas.h"
#include "orders/screens/ucambiodemesa.h"
#include "orders/screens/useleccionacuenta.h"
#include "orders/screens/usepararcuenta.h"
#include "platform/Exception.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "shell/MesasVentanaPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMainComandosMesa.h"
#include "support/DialogosPrueba.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"

namespace {

// Fixture that turns the window's outside contacts into recorded data: questions, number prompts
// and screens opened through the menu hook end up in vectors, and the answers come from fields a
// test sets beforehand. A test calls AbrirComandos first, triggers window actions by name, then
// checks the boxes, the local database, the sale on the screen and the tickets that reached the
// capturing printer.
class ComandosMesa : public MesasVentana_ {
 protected:
  // Call it inside ASSERT_NO_FATAL_FAILURE: a failed ASSERT in a helper returns only from the
  // helper, and the test would go on with c_ still null.
  void AbrirComandos() {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    c_ = ComandosMesaVentana();
    ASSERT_NE(c_, nullptr);
    // The lambda reads respuesta_ when the question is asked, so a test can change the answer
    // between two commands. Each question is kept as "title|text", the form Caja compares.
    m_->Preguntar = [this](const std::string& t, const std::string& x, int, int) {
      cajas_.push_back(t + "|" + x);
      return respuesta_;
    };
    // An empty numero_ plays the cancelled prompt. The entry is recorded before valor is
    // overwritten, so its last part is the value the command proposed, not the one typed.
    c_->PedirNumero = [this](const std::string& caption, const std::string& prompt, std::string& valor) {
      pedidos_.push_back(caption + "|" + prompt + "|" + valor);
      if (numero_.empty()) return false;
      valor = numero_;
      return true;
    };
    // Only the screen's name is noted and 2 is returned; no screen is built, so the command
    // carries on at once.
    EnlacesMenu.AbrirFormulario = [this](const std::string& f, QWidget*, const std::string&) {
      pantallas_.push_back(f);
      return 2;
    };
  }
  // QAction::trigger does nothing on a disabled action, so a command that seems to be ignored may
  // just have been disabled at that moment.
  void Ejecutar(const char* accion) { v_->Accion(accion)->trigger(); }
  // The checkout's collection screen pays the whole amount in cash.
  void CobroEnEfectivoConMensajes() {
    // Checkout messages join the same cajas_ list and are answered with kResCancelar, so an
    // unexpected one cannot block the run and can be shown when a charge fails.
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      cajas_.push_back(t + "|" + x);
      return kResCancelar;
    };
    ShellPrueba::CobroEnEfectivo();
  }
  // Returns the first column of the first row as text. No rows also gives "", so a test that must
  // tell a missing row from an empty value has to count rows instead.
  std::string V(const std::string& sql) {
    TkbmMemTable t;
    CargarQueryDesdeFS(sql, t);
    return t.IsEmpty() ? std::string() : t.Fields(0).AsString();
  }
  // Exact match of the whole "title|text" among everything recorded so far. The list is not
  // emptied between commands, so a message already seen earlier in a test would also satisfy a
  // later check.
  bool Caja(const std::string& c) const { return std::find(cajas_.begin(), cajas_.end(), c) != cajas_.end(); }

  TMainComandosMesa* c_ = nullptr;
  // 1 accepts a question in these tests; they set 2 or mrNo to refuse it.
  int respuesta_ = 1;
  std::string numero_;
  // pedidos_ holds "caption|prompt|proposed value" and pantallas_ the form names, both in the
  // order they were asked for.
  std::vector<std::string> pedidos_, pantallas_;
};

TEST_F(ComandosMesa, CerrarLaMesaPreguntaYConLANEnviaAntesDeImprimir) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  LocalPOS.Impresoras = {"127.0.0.1"};
  // The printer is a listener on the local machine, so what is printed can be counted and read
  // back. The port has to be set before the first command that prints.
  LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
  LocalPOS.Impresora = "<Ninguna>";
  LocalPOS.ImpresoraPOSComanda = "127.0.0.1";
  LocalPOS.PreguntarAntesDeReimprimir = true;
  IrAMesa(5);
  Escanear("0052");
  // The name is taken now because the LAN step below empties the sale before the ticket is
  // examined.
  const std::string nombre = p_->Venta().Renglones()[0]->Nombre();

  // Refusing must leave no trace: the order does not reach state 7, the printing flag is down and
  // no ticket arrives.
  respuesta_ = 2;
  Ejecutar("actMainCierreDeMesa");
  EXPECT_TRUE(Caja(QApplication::applicationName().toStdString() + "|¿Confirma hacer el cierre de mesa / precuenta?"));
  EXPECT_NE(ObtenerValorTablaInt("iEstado", "Pedidos", "iMesa = 5"), 7);
  EXPECT_FALSE(m_->ImprimiendoMesa);
  // Nothing signals that a ticket will not come, so the test allows 200 ms for a stray one before
  // checking that none was received.
  QTest::qWait(200);
  EXPECT_TRUE(capturador_.Recibidos().empty());

  respuesta_ = 1;
  Ejecutar("actMainCierreDeMesa");
  EXPECT_EQ(ObtenerValorTablaInt("iEstado", "Pedidos", "iMesa = 5"), 7);
  EXPECT_FALSE(m_->ImprimiendoMesa);
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));

  // A LAN client that sends only its tables: the send is a close, the sale
  // is gone after it, and the pre-bill still has the lines.
  LocalPOS.HacerPedidosEnLAN = true;
  LocalPOS.IPKestrova = "127.0.0.1";
  LocalPOS.HacerPedidosEnLANSoloMesas = true;
  std::vector<bool> enviando;
  m_->EnviarPedidoLAN = [&] {
    enviando.push_back(m_->EnviandoCierreDeMesa);
    p_->Venta().MesaActual = 0;
    p_->LimpiarVenta(true);
  };
  Ejecutar("actMainCierreDeMesa");
  // Comparing with a one-element vector checks two things: there was exactly one send, and
  // EnviandoCierreDeMesa was already true while it ran. The next line checks that the flag drops
  // again.
  EXPECT_EQ(enviando, std::vector<bool>{true});
  EXPECT_FALSE(m_->EnviandoCierreDeMesa);
  EXPECT_FALSE(m_->ImprimiendoMesa);
  ASSERT_TRUE(EsperarImpresora(capturador_, 2));
  const auto tickets = Tickets();
  // tickets[1] is the second ticket, the one from the LAN close. The product name must be in it
  // although the send had cleared the sale, so the close cannot read the lines from the sale after
  // sending.
  EXPECT_TRUE(std::any_of(tickets[1].begin(), tickets[1].end(),
                          [&](const std::string& l) { return l.find(nombre) != std::string::npos; }));
  // A failed send prints nothing and is told.
  m_->EnviarPedidoLAN = [] { throw Exception("servidor caído"); };
  IrAMesa(5);
  Ejecutar("actMainCierreDeMesa");
  EXPECT_TRUE(Caja("Error|servidor caído"));
  // The closing flag must also come down when the send throws; left up, the next send would be
  // taken for a close.
  EXPECT_FALSE(m_->EnviandoCierreDeMesa);
  QTest::qWait(200);
  // The listener's count is cumulative: the two earlier tickets and none for the failed send.
  EXPECT_EQ(capturador_.Recibidos().size(), 2u);
}

TEST_F(ComandosMesa, ReimprimirSoloConLineasOSiSeConfirma) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
  LocalPOS.Impresora = "127.0.0.1";
  IrAMesa(4);
  // impresos is the running total of tickets, not the number for that case. No lines and no
  // question: 0. With a line: 1. Question refused: still 1. Question accepted without lines: 2.
  struct Caso {
    bool preguntar, lineas;
    int respuesta;
    size_t impresos;
  } casos[] = {{false, false, 1, 0}, {false, true, 1, 1}, {true, false, 2, 1}, {true, false, 1, 2}};
  for (const Caso& c : casos) {
    LocalPOS.PreguntarAntesDeReimprimir = c.preguntar;
    respuesta_ = c.respuesta;
    if (c.lineas && p_->Venta().CantidadRenglones() == 0) Escanear("0052");
    if (!c.lineas) {
      // The sale is cleared while it is on table 0 and then put back on table 4, which gives an
      // open table 4 with no lines on the screen.
      p_->Venta().MesaActual = 0;
      p_->LimpiarVenta(true);
      p_->Venta().MesaActual = 4;
    }
    Ejecutar("actMainReImprimirComanda");
    // For the refused case the expected total of 1 was reached earlier, so this returns without
    // proving anything new; the 100 ms pause after it is what lets an unwanted ticket show up.
    if (c.impresos > 0) EsperarImpresora(capturador_, c.impresos, 5000);
    QTest::qWait(100);
    EXPECT_EQ(capturador_.Recibidos().size(), c.impresos) << c.preguntar << c.lineas << c.respuesta;
    EXPECT_FALSE(m_->ImprimiendoMesa);
    EXPECT_TRUE(p_->lblInfo->text().isEmpty());
  }
}

TEST_F(ComandosMesa, LosComensalesSeGuardanYSeMuestran) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  IrAMesa(6);
  // The answer is ready before the first try, so an empty pedidos_ shows that the command never
  // asked, not that the prompt was cancelled.
  numero_ = "4";
  Ejecutar("actComensales");
  EXPECT_TRUE(pedidos_.empty()) << "a table without an order asks nothing";
  Escanear("0052");
  Ejecutar("actComensales");
  ASSERT_EQ(pedidos_.size(), 1u);
  EXPECT_EQ(pedidos_[0], "Comensales|Número de comensales|0");
  EXPECT_EQ(ObtenerValorTablaInt("iComensales", "Pedidos", "iMesa = 6"), 4);
  EXPECT_EQ(v_->Accion("actComensales")->text(), "4");
  EXPECT_EQ(v_->sbComensales->text(), "4");
  EXPECT_EQ(c_->ComensalesActuales, 4);
  for (const char* cero : {"0", " "}) {
    numero_ = cero;
    Ejecutar("actComensales");
    EXPECT_EQ(ObtenerValorTablaInt("iComensales", "Pedidos", "iMesa = 6"), 0);
    EXPECT_EQ(v_->Accion("actComensales")->text(), "");
    // The button says what it is for instead of shrinking to a sliver.
    EXPECT_EQ(v_->sbComensales->text(), "Comensales");
    EXPECT_EQ(c_->ComensalesActuales, 0);
  }
  // Cancelled or not a number: nothing changes.
  numero_ = "";
  Ejecutar("actComensales");
  numero_ = "2x";
  Ejecutar("actComensales");
  EXPECT_TRUE(Caja("Error|El número de comensales no es válido."));
  EXPECT_EQ(ObtenerValorTablaInt("iComensales", "Pedidos", "iMesa = 6"), 0);

  // Splitting with one diner asks them, and one is not enough.
  numero_ = "1";
  Ejecutar("actSepararCuenta");
  EXPECT_TRUE(Caja("Información|Al menos debe haber 2 comensales para separar cuenta."));
}

TEST_F(ComandosMesa, SepararLaCuentaYAbrirCadaSubcuenta) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  IrAMesa(3);
  Escanear("0052");
  const std::string nombre = p_->Venta().Renglones()[0]->Nombre();
  // Three units, all seen by the kitchen, with a comment.
  Sql("UPDATE PedidosItems SET rCantidad = 3, rTotal = 3 * rTotal, rNeto = 3 * rNeto, iCantidadImpreso = 3, "
      "sConcepto = 'sin sal'");
  // The sum is kept as text with two decimals, so the comparison after the split is not upset by
  // floating-point noise.
  const std::string total = V("SELECT printf('%.2f', sum(rTotal)) FROM PedidosItems");
  numero_ = "2";
  std::vector<std::string> lista1;
  // Both dialog handlers are registered before the command runs, because the command does not
  // return until its modal screens have closed.
  AlAbrirseDialogoDe<TfrmSepararCuenta>([&](TfrmSepararCuenta& f) {
    ASSERT_EQ(f.Listas.size(), 2u);
    for (int i = 0; i < f.Listas[0]->count(); ++i) lista1.push_back(f.Listas[0]->item(i)->text().toStdString());
    // Row 0 is selected afresh in each round because the list shrinks. The line of three units is
    // shown as three rows of one; two moves leave one unit in list 1 and two in list 2.
    for (int i = 0; i < 2; ++i) {
      f.Listas[0]->setCurrentRow(0);
      f.BotonDerecha(2)->click();
    }
    // Nothing selected in list 2 after the moves: "<" moves nothing.
    f.Listas[1]->clearSelection();
    // In Qt, clearing the selection keeps the current row, so both are reset to be sure that no
    // row is picked.
    f.Listas[1]->setCurrentRow(-1);
    f.BotonIzquierda(2)->click();
    EXPECT_EQ(f.Listas[1]->count(), 2);
    f.actOK->trigger();
  });
  std::vector<std::string> botones;
  AlAbrirseDialogoDe<TfrmSeleccionaCuenta>([&](TfrmSeleccionaCuenta& f) {
    for (TMesaButton* b : f.Botones) botones.push_back(b->Caption().toStdString());
    // Typing the number must mark the matching button, Botones[1] for sub-account 2 as the vector
    // starts at 0, and Return accepts it.
    QTest::keyClicks(f.editNumeroDeMesa->Edit, "2");
    EXPECT_TRUE(f.Botones[1]->Seleccionado());
    QTest::keyClick(f.editNumeroDeMesa->Edit, Qt::Key_Return);
  });
  Ejecutar("actSepararCuenta");
  EXPECT_EQ(lista1, std::vector<std::string>(3, "1 X " + nombre));
  EXPECT_EQ(botones, (std::vector<std::string>{"1", "2"}));
  // The printed quantity is divided along with the units: 3 of 3 becomes 1 of 1 and 2 of 2, so
  // neither half looks unsent to the kitchen. The comment goes to both rows.
  EXPECT_EQ(V("SELECT group_concat(printf('%d:%g:%g:%s', iCuenta, rCantidad, iCantidadImpreso, sConcepto), ',') FROM "
              "(SELECT * FROM PedidosItems ORDER BY iCuenta)"),
            "1:1:1:sin sal,2:2:2:sin sal");
  EXPECT_EQ(V("SELECT printf('%.2f', sum(rTotal)) FROM PedidosItems"), total);
  // Sub-account 2 is on the screen.
  EXPECT_EQ(p_->Venta().CuentaActual, 2);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 1);
  // Lines added in sub-account 2 never land on sub-account 1's row: the same
  // product again, then another one on a line number of its own.
  Escanear("0052");
  Escanear("0053");
  EXPECT_EQ(V("SELECT printf('%d:%g', iCuenta, rCantidad) FROM PedidosItems WHERE iCuenta = 1"), "1:1");
  // SQLite gives 1 for a true comparison: line numbers are unique across the whole order, not just
  // within a sub-account.
  EXPECT_EQ(V("SELECT count(*) = count(DISTINCT idNumLinea) FROM PedidosItems"), "1");
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems WHERE iCuenta = 2"), std::to_string(p_->Venta().CantidadRenglones()));
}

TEST_F(ComandosMesa, ElElectorDeSubcuentasYUnaBaseVieja) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  PedidoGuardado(8, 4, 300);
  // Three lines numbered 1 to 3 go to sub-accounts 0 to 2, so the chooser has to offer 0 as well,
  // for items not assigned to a diner.
  for (int i = 0; i < 3; ++i)
    Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rPrecioU, iCuenta) "
        "VALUES ('it" + std::to_string(i) + "', 'p8', 'e', " + std::to_string(i + 1) + ", 'x', 'Plato', 1, 100, " +
        std::to_string(i) + ")");
  std::vector<std::string> botones;
  // It starts at -1 so that the 0 expected after the click shows that the call wrote it.
  int cuenta = -1;
  AlAbrirseDialogoDe<TfrmSeleccionaCuenta>([&](TfrmSeleccionaCuenta& f) {
    for (TMesaButton* b : f.Botones) botones.push_back(b->Caption().toStdString());
    QTest::mouseClick(f.Botones[0], Qt::LeftButton);
  });
  EXPECT_TRUE(m_->SeleccionarCuentaDeMesa(8, cuenta));
  EXPECT_EQ(botones, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(cuenta, 0);
  // Closed without a choice: the table is not opened.
  AlAbrirseDialogoDe<TfrmSeleccionaCuenta>([](TfrmSeleccionaCuenta& f) { f.done(2); });
  EXPECT_FALSE(m_->SeleccionarCuentaDeMesa(8, cuenta));
  // Only sub-account 0: no chooser.
  Sql("UPDATE PedidosItems SET iCuenta = 0");
  EXPECT_TRUE(m_->SeleccionarCuentaDeMesa(8, cuenta));
  EXPECT_EQ(cuenta, 0);

  // A database without iCuenta: the split says so and closes.
  Sql("ALTER TABLE PedidosItems DROP COLUMN iCuenta");
  // Run after the column is dropped, so that a table structure remembered from before cannot still
  // claim that iCuenta exists.
  OlvidarEstructurasLocales();
  std::string aviso;
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& d) {
    aviso = d.Label1->text().toStdString();
    d.done(1);
  });
  TfrmSepararCuenta f(v_.get());
  f.CantidadCuentas = 2;
  f.Mesa = 8;
  EXPECT_EQ(f.exec(), 2);
  EXPECT_EQ(aviso, "Debe tener la última versión de la base de datos para continuar.");
}

TEST_F(ComandosMesa, MoverLaMesaOfreceLasLibresYDejaUnPedidoEnElDestino) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 1;
  LocalPOS.RangoDeMesasHasta = 10;
  // At the counter, and a table without lines, cannot move.
  Ejecutar("actMainMoverMesa");
  EXPECT_TRUE(Caja("Información|No se puede mover la venta del mostrador a una mesa."));
  IrAMesa(2);
  Ejecutar("actMainMoverMesa");
  EXPECT_TRUE(Caja("Información|No se puede mover una venta que no tiene items. Si quiere cambiar la mesa, use el "
                   "botón de cambio de mesa (F9)."));
  Escanear("0052");
  // Table 5 has a net total of 80 and counts as taken. The order on table 7 has a total of 0, so
  // that table is still offered although it has an order row.
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, iTipo, iOrigen, rTotNeto) VALUES ('p5', 'e', 5, 4, 1, 0, 80)");
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, iTipo, iOrigen, rTotNeto) VALUES ('p7', 'e', 7, 4, 1, 0, 0)");
  Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, sNombre, rCantidad) VALUES ('i7', 'p7', 'e', 1, "
      "'Agua', 0)");
  const std::string movido = V("SELECT id FROM Pedidos WHERE iMesa = 2");

  // Cancelled: the table stays open.
  std::vector<std::string> ofrecidas;
  AlAbrirseDialogoDe<TfrmCambioDeMesa>([&](TfrmCambioDeMesa& f) {
    for (int i = 0; i < f.cbMesaDestino->count(); ++i) ofrecidas.push_back(f.cbMesaDestino->itemText(i).toStdString());
    EXPECT_EQ(f.cbMesaDestino->currentText(), "1");
    f.Footer->Cancelar->click();
  });
  Ejecutar("actMainMoverMesa");
  // From the range 1 to 10, table 2 is missing as the origin and table 5 as taken, which leaves
  // eight.
  EXPECT_EQ(ofrecidas, (std::vector<std::string>{"1", "3", "4", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(p_->Venta().MesaActual, 2);
  EXPECT_EQ(Caption(), "Mesa 2 (F9)");

  AlAbrirseDialogoDe<TfrmCambioDeMesa>([](TfrmCambioDeMesa& f) {
    f.cbMesaDestino->setCurrentText("7");
    f.Footer->Guardar->click();
  });
  Ejecutar("actMainMoverMesa");
  // The order that was on table 7 is gone and the moved one keeps its id. It ends with two items:
  // the scanned product and the zero-quantity line taken over from table 7.
  EXPECT_EQ(V("SELECT count(*) FROM Pedidos WHERE iMesa = 7"), "1");
  EXPECT_EQ(V("SELECT id FROM Pedidos WHERE iMesa = 7"), movido);
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems WHERE idPedido = '" + movido + "'"), "2");
  EXPECT_EQ(V("SELECT count(*) FROM Pedidos WHERE iMesa = 2"), "0");
  EXPECT_EQ(p_->Venta().MesaActual, 0);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  EXPECT_EQ(Caption(), "Mostrador (F9)");
}

TEST_F(ComandosMesa, ElDialogoDeCambioAvisaCuandoNoHayNadaQueMover) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 1;
  LocalPOS.RangoDeMesasHasta = 2;
  // Runs the dialog from table 1 and returns the text it showed. On failure the dialog ends with 2
  // and MesaDestino equals the origin, so a caller sees no change of table.
  const auto avisar = [&] {
    std::string aviso;
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& d) {
      aviso = d.Label1->text().toStdString();
      d.done(1);
    });
    TfrmCambioDeMesa f(v_.get());
    f.MesaOrigen = 1;
    EXPECT_EQ(f.exec(), 2);
    EXPECT_EQ(f.MesaDestino, 1);
    return aviso;
  };
  EXPECT_EQ(avisar(), "Error: No hay pedidos que mover.");
  PedidoGuardado(1, 4, 10);
  PedidoGuardado(2, 4, 10);
  // A table whose order totals 0 would still be offered; the non-zero total makes table 2 taken.
  // With a range of 1 to 2 and table 1 as origin, no destination remains.
  Sql("UPDATE Pedidos SET rTotNeto = 10");
  EXPECT_EQ(avisar(), "Error: No hay mas mesas disponibles.");
}

TEST_F(ComandosMesa, GuardarElPedidoDeMostrador) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  Ejecutar("actGuardarPedido");
  EXPECT_TRUE(Caja("Guardar Pedido|No se puede guardar un pedido vacío."));
  Escanear("0052");
  respuesta_ = mrNo;
  Ejecutar("actGuardarPedido");
  EXPECT_TRUE(Caja(QApplication::applicationName().toStdString() +
                   "|¿Guardamos el pedido para facturarlo en otro momento?"));
  EXPECT_EQ(V("SELECT count(*) FROM Pedidos"), "0");
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 1);
  respuesta_ = mrYes;
  Ejecutar("actGuardarPedido");
  EXPECT_EQ(V("SELECT CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || CAST(iMesa AS INT) FROM Pedidos"),
            "0|0|0");
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems"), "1");
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  EXPECT_TRUE(p_->Venta().PedidoGeneralActual.empty());
  EXPECT_EQ(Caption(), "Mostrador (F9)");
  EXPECT_EQ(pantallas_, std::vector<std::string>{"TfrmPedidos"});
  EXPECT_TRUE(m_->tmrComandera->isActive());

  // Without the permission.
  LocalPOS.VersionDatos = std::max(LocalPOS.VersionDatos, 14);
  // The denial is written for the role of the admin operator by copying the company and role ids
  // from that operator's own row.
  Sql("INSERT INTO PermisosXRol (id, idEmpresa, idRol, sPermiso, bPermitido) SELECT 'sin-pedidos', idEmpresa, idRol, "
      "'actGuardarPedido', 'F' FROM Operadores WHERE sOperador = 'admin'");
  Escanear("0052");
  Ejecutar("actGuardarPedido");
  EXPECT_TRUE(Caja("Guardar Pedido|No tiene permisos para guardar pedidos."));
  EXPECT_EQ(V("SELECT count(*) FROM Pedidos"), "1");
}

TEST_F(ComandosMesa, HacerDeliveryGuardaElRepartidorYBarreLaCocina) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  RedDeCocina();
  Ejecutar("actMainHacerDelivery");
  EXPECT_TRUE(Caja("Información|No se puede hacer delivery de una venta que no tiene items."));
  Escanear("0052");
  // The rider picker cancelled: nothing happens.
  std::string picker;
  // This handler takes any dialog and keeps its object name, which identifies the rider picker
  // without needing its class.
  AlAbrirseDialogo([&picker](QDialog& d) {
    picker = d.objectName().toStdString();
    d.done(2);
  });
  Ejecutar("actMainHacerDelivery");
  EXPECT_EQ(picker, "frmSeleccionarDelivery");
  EXPECT_EQ(V("SELECT count(*) FROM Pedidos"), "0");
  // From here on the picker is replaced by a hook that fills in the note and the rider and returns
  // true, as an accepted choice.
  c_->SeleccionarDelivery = [](std::string& obs, std::string& rider) {
    obs = "Timbre 2";
    rider = "moto-1";
    return true;
  };
  Ejecutar("actMainHacerDelivery");
  EXPECT_EQ(V("SELECT CAST(iTipo AS INT) || '|' || idDelivery || '|' || sObservacion FROM Pedidos"), "2|moto-1|Timbre 2");
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  EXPECT_TRUE(p_->Venta().PedidoDeliveryActual.empty());
  EXPECT_EQ(pantallas_, std::vector<std::string>{"TfrmDelivery"});
  // The sweep ran at once: the kitchen got the delivery's ticket.
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems WHERE iCantidadImpreso = rCantidad OR bImpreso = 'T'"), "1")
      << V("SELECT group_concat(ifnull(iCantidadImpreso, 'null') || '/' || rCantidad || '/' || ifnull(bImpreso, 'n')) FROM PedidosItems");

  // A loaded delivery order is one already.
  p_->Venta().PedidoDeliveryActual = V("SELECT id FROM Pedidos");
  Escanear("0052");
  Ejecutar("actMainHacerDelivery");
  EXPECT_TRUE(Caja("Información|Ya es un delivery"));
}

TEST_F(ComandosMesa, ElAvisoDeDeliveryPendienteSuenaQuinceMinutos) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  EXPECT_EQ(c_->tmrAvisoPedidosPendientes->interval(), 5000);
  EXPECT_TRUE(c_->tmrAvisoPedidosPendientes->isActive());
  // The clock is frozen, so the age of an order does not grow while the cases run.
  const TDateTime ahora = Now();
  v_->Reloj = [ahora] { return ahora; };
  // Types 2 and 3 in state 0 ring at 14 minutes; 16 minutes is past the limit. Type 0 stays silent
  // at 14, and so does state 1 even after a single minute.
  struct Caso {
    int tipo, estado;
    double minutos;
    bool suena;
  } casos[] = {{2, 0, 14, true}, {3, 0, 14, true}, {2, 0, 16, false}, {0, 0, 14, false}, {2, 1, 1, false}};
  for (const Caso& c : casos) {
    Sql("DELETE FROM Pedidos");
    // TDateTime counts in days, so minutes are divided by 1440: 14 minutes are about 0.0097 of a
    // day.
    Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, iTipo, iOrigen, fCarga) VALUES ('d', 'e', 0, " +
        std::to_string(c.estado) + ", " + std::to_string(c.tipo) + ", 2, '" +
        FechaAISO(ahora - c.minutos / (24 * 60)) + "')");
    sonidos_.clear();
    // The timer's handler is called directly instead of waiting five seconds for each case.
    c_->tmrAvisoPedidosPendientesTimer();
    EXPECT_EQ(sonidos_.size(), c.suena ? 1u : 0u) << c.tipo << " " << c.minutos;
    if (c.suena) {
      EXPECT_EQ(sonidos_[0], ObtenerDirectorioRecursos() + "chime.wav");
    }
  }
}

TEST_F(ComandosMesa, ElIndicadorDelCarritoWebYLasPantallasDePedidos) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  struct Caso {
    TEstadoCarritoWeb estado;
    bool usar, delivery, pickup;
    const char* caja;
  } casos[] = {
      {TEstadoCarritoWeb::Listo, true, true, true, "Información|Kestrova Pedidos WEB Conectado \n - Delivery\n - Pick Up\n"},
      {TEstadoCarritoWeb::Listo, true, false, false, "Información|Kestrova Pedidos WEB Conectado \n"},
      {TEstadoCarritoWeb::SinConector, false, false, false,
       "Información|El carrito web esta deshabilitado en las opciones de este dispositivo."},
      {TEstadoCarritoWeb::SinConector, true, false, false, "Error|No hay conector a la nube"},
      {TEstadoCarritoWeb::Desconectado, true, false, false, "Error|NO estamos conectados a la nube."},
  };
  for (const Caso& c : casos) {
    // Cleared in each round because the checks want exactly one box and look at the first.
    cajas_.clear();
    c_->EstadoCarritoWeb = [&] { return c.estado; };
    LocalPOS.UsarCarritoWEB = c.usar;
    LocalPOS.bUsarDelivery = c.delivery;
    // Held at false throughout, so the "Delivery" line of the first case comes from bUsarDelivery
    // alone.
    LocalPOS.bUsarDeliveryWeb = false;
    LocalPOS.bUsarPickupWeb = c.pickup;
    QWidget* img = v_->findChild<QWidget*>("imgPedidosWebNO");
    ASSERT_NE(img, nullptr);
    QTest::mouseClick(img, Qt::LeftButton);
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0], c.caja);
  }

  // The order screens through the menu's screens; the lists' buttons lose
  // their alert.
  m_->AvisoNuevoPedido();
  EXPECT_TRUE(m_->AlertaPedidos);
  c_->sbListPedidos->click();
  EXPECT_FALSE(m_->AlertaPedidos);
  m_->AvisoNuevoPedidoPOS();
  Ejecutar("actListDeliveryIcon");
  EXPECT_FALSE(m_->AlertaDelivery);
  Ejecutar("actTavolin");
  // Both sides of the limit are tried: 29 is refused with a message and adds no screen, 30 opens
  // the pairing screen.
  LocalPOS.VersionDatos = 29;
  Ejecutar("actEmparejarAppMeseros");
  EXPECT_TRUE(Caja("Error|La versión de la BD no soporta emparejamiento."));
  LocalPOS.VersionDatos = 30;
  Ejecutar("actEmparejarAppMeseros");
  EXPECT_EQ(pantallas_, (std::vector<std::string>{"TfrmPedidos", "TfrmDelivery", "TfrmDispositivos",
                                                  "TfrmEmparejarAppMeseros"}));
}

// A counter sale charged with kitchen printing of counter sales: its kitchen
// order prints at once, with the voucher's number.
TEST_F(ComandosMesa, LaVentaDeMostradorBarreLaCocinaConSuComprobante) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  CobroEnEfectivoConMensajes();
  RedDeCocina();
  LocalPOS.ImprimirComandasEnMostrador = true;
  Escanear("0052");
  QTest::keyClick(p_->edtProducto, Qt::Key_F10);
  ASSERT_EQ(V("SELECT count(*) FROM Ventas"), "1");
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  const auto l = Tickets().at(0);
  EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.find("NUMERO: ") != std::string::npos; }));
  EXPECT_EQ(m_->ComprobanteComanda.NumeroComprobante, 0) << "the voucher is for that sweep only";
  ListaTarjetas.clear();
}

// End to end: a table split between two diners, each sub-account opened
// and charged in cash.
TEST_F(ComandosMesa, CadaSubcuentaSeCobraAparteYLaMesaQuedaLibre) {
  ASSERT_NO_FATAL_FAILURE(AbrirComandos());
  CobroEnEfectivoConMensajes();
  IrAMesa(3);
  Escanear("0052");
  Escanear("0053");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 2);
  // The total is saved before the split, as the order no longer exists once both parts are
  // charged.
  const std::string total = V("SELECT printf('%.2f', rTotBruto) FROM Pedidos WHERE iMesa = 3");
  numero_ = "2";
  AlAbrirseDialogoDe<TfrmSepararCuenta>([](TfrmSepararCuenta& f) {
    f.Listas[0]->setCurrentRow(1);
    f.BotonDerecha(2)->click();
    f.actOK->trigger();
  });
  // Registers the answer for the next chooser, so call it before the command that opens one. The
  // button is found by its caption, so the choice does not depend on its position.
  const auto elegir = [](int cuenta) {
    AlAbrirseDialogoDe<TfrmSeleccionaCuenta>([cuenta](TfrmSeleccionaCuenta& f) {
      for (TMesaButton* b : f.Botones)
        if (b->Caption() == QString::number(cuenta)) QTest::mouseClick(b, Qt::LeftButton);
    });
  };
  elegir(1);
  Ejecutar("actSepararCuenta");
  ASSERT_EQ(p_->Venta().CuentaActual, 1);
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  Ejecutar("actMainGrabar");
  EXPECT_EQ(V("SELECT count(*) FROM Ventas"), "1") << (cajas_.empty() ? "" : cajas_.back());
  // Charging sub-account 1 removes just its own item; the order must survive until the last
  // sub-account is paid.
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems"), "1") << "sub-account 2 waits";
  elegir(2);
  IrAMesa(3);
  ASSERT_EQ(p_->Venta().CuentaActual, 2);
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  Ejecutar("actMainGrabar");
  EXPECT_EQ(V("SELECT count(*) FROM Ventas"), "2");
  // The two sales together must equal the gross total the order had before the split, with no cent
  // lost or charged twice.
  EXPECT_EQ(V("SELECT printf('%.2f', sum(rTotBruto)) FROM Ventas"), total);
  EXPECT_EQ(V("SELECT count(*) FROM Pedidos"), "0");
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems"), "0");
  ListaTarjetas.clear();
}

}  // namespace
