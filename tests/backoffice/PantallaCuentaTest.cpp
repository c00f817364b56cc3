// The account screens as they really run: the statement over a customers
// table with its check boxes, modes and labels; "Cargar Saldo" through the
// collection dialog, "Pagar" through the collection screen's own lines,
// "Anular Pago" and "Asignar Saldo" through their dialogs; the balances
// list; the gift-card code dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "backoffice/CuentaPrueba.h"
#include "backoffice/screens/uFormCuentaCorriente.h"
#include "backoffice/screens/uFormGiftCards.h"
#include "backoffice/upagocuentacorriente.h"
#include "checkout/screens/uFormCobrar.h"
#include "data/api/uClienteApi.h"
#include "data/uEjecutarQuery.h"
#include "printing/uReporte.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "support/NubePrueba.h"
#include "support/PdfPrueba.h"
#include "ui/uMessageDlg.h"

namespace {

using nlohmann::ordered_json;

// Drives the account screens as widgets over seeded customers, sales and movements, then checks
// the outcome in labels, rows, messages, the database, printer jobs and PDF text. SetUp seeds the
// data and loads a customers table, and Extracto opens the statement on the customer selected in
// it. Dialogs that would wait for a person are replaced by callbacks that fill them in and hand
// back a result, so a click runs through to its database effect before it returns. Statement
// messages collect in mensajes_ and are answered with respuesta_, so a test that checks a later
// step clears that list or reads its last entry.
class PantallaCuenta : public CuentaPrueba {
 protected:
  // The application object comes first because no QWidget may be created without one. The seeded
  // K2 has three open rows: sale VA owing 60, credit note NC with 25 and collection MC with 100, a
  // net of -60 + 25 + 100 = 65. VP (balance 0) and its payment MP (NULL) are settled, and VC
  // belongs to neither group. Row counts and totals in the tests rest on these figures, so
  // changing a row here changes several expectations.
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    CuentaPrueba::SetUp();
    LocalPOS.UsarImpresoraPOS = true;
    LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
    LocalPOS.Impresora = "Ticketera";
    VentaCredito("VA", 100, "60", 1, 9);
    VentaCredito("VP", 50, "0", 2, 10);
    VentaCredito("NC", 25, "25", 3, 11, "NCB", 1);
    Venta({.id = "VC", .numero = 4, .total = 30, .cliente = "K2", .hora = 12});
    MovCuenta("MC", "", 100, "100", "K2", "F", 13);
    MovCuenta("MP", "VP", 50, "NULL", "K2", "F", 14);
    // This is an in-memory copy of the table, taken after the base set-up. A later change to
    // Clientes is not seen by the screens until the query is loaded again.
    CargarQueryDesdeFS("SELECT * FROM Clientes", clientes_);
  }
  // The order reverses SetUp: the screen goes while the base fixture's data still exists, and the
  // application goes last, since a widget must not outlive it.
  void TearDown() override {
    pantalla_.reset();
    CuentaPrueba::TearDown();
    app_.reset();
  }
  // The screen takes its customer from the current row of clientes_, so Locate has to precede the
  // construction. A second call replaces pantalla_ and destroys the earlier screen, which leaves
  // any reference returned before it dangling.
  TfrmExtractoCuenta& Extracto(const std::string& cliente = "K2") {
    clientes_.Locate("id", {TValor::Texto(cliente)});
    pantalla_ = std::make_unique<TfrmExtractoCuenta>(clientes_);
    pantalla_->Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes_.push_back(c + "|" + t);
      return respuesta_;
    };
    pantalla_->show();
    return *pantalla_;
  }
  // Moves the dataset cursor to the row and refreshes the buttons by hand, because click() on a
  // disabled button does nothing and the buttons would otherwise reflect the row chosen before.
  // Returns false, with the buttons untouched, when the row is not in the list, for instance a
  // settled movement while its check box is off.
  bool Ir(TfrmExtractoCuenta& p, const std::string& id) {
    if (!p.sqlqyVentas.Locate("id", {TValor::Texto(id)})) return false;
    p.ActualizarBotones();
    return true;
  }
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable clientes_;
  std::unique_ptr<TfrmExtractoCuenta> pantalla_;
  std::vector<std::string> mensajes_;
  // The answer given to each statement message. With 6 an annulment goes ahead, with 7 it does
  // not.
  int respuesta_ = 6;
};

TEST_F(PantallaCuenta, CasillasModosYEtiquetas) {
  TfrmExtractoCuenta& p = Extracto();
  EXPECT_EQ(p.lblClienteRazonSocial->text(), "2 / Garcia Hnos");
  EXPECT_EQ(p.dbgVentas->Modelo->rowCount(), 3);
  // Adds the two settled rows, VP and MP, to the three open ones: 3 + 2 = 5. The cash sale VC then
  // makes 6. Both boxes stay on for the button table below, which could not reach MP otherwise.
  p.chkMostrarMovimientosSaldoCero->setChecked(true);
  EXPECT_EQ(p.dbgVentas->Modelo->rowCount(), 5);
  p.chkMostrarVentasContado->setChecked(true);
  EXPECT_EQ(p.dbgVentas->Modelo->rowCount(), 6);
  EXPECT_EQ(p.lblLimite->text(), "Disponible: 565,00");
  // The buttons follow the selected row.
  struct Caso {
    const char* id;
    bool pagar, anular, asignar, detalle;
  };
  // One row of each kind: an owing sale can be paid, a credit note has a balance to assign but is
  // no payment to annul, a free collection can be annulled or assigned, and a payment tied to a
  // sale can only be annulled. The two movements have no detail to open.
  for (const Caso& c : std::vector<Caso>{{"VA", true, false, false, true},
                                         {"NC", false, false, true, true},
                                         {"MC", false, true, true, false},
                                         {"MP", false, true, false, false}}) {
    ASSERT_TRUE(Ir(p, c.id)) << c.id;
    EXPECT_EQ(p.btbtnPagar->isEnabled(), c.pagar) << c.id;
    EXPECT_EQ(p.btbtnAnularPago->isEnabled(), c.anular) << c.id;
    EXPECT_EQ(p.btbtnAsignarSaldo->isEnabled(), c.asignar) << c.id;
    EXPECT_EQ(p.btbtnVerDetalle->isEnabled(), c.detalle) << c.id;
  }
  // Online: fetched once per opening, the actions hidden.
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  nube.Responder("GET", "/api/Clientes/ExtractoCliente", 200,
                 R"([{"fecha":"2026-12-18T13:00:00.000Z","comprobante":"FCB 1","tipo":"Venta","saldo":-10}])", 5);
  p.cbMostrar->setCurrentIndex(1);
  // isVisibleTo asks whether the widget would show if the form did, so the check does not depend
  // on the form itself being on screen.
  EXPECT_FALSE(p.btbtnPagar->isVisibleTo(&p));
  EXPECT_FALSE(p.lblAviso->isVisibleTo(&p));
  EXPECT_EQ(p.dbgVentas1->Modelo->rowCount(), 1);
  // Going back to the local mode and again to the online one must reuse the rows already fetched,
  // hence a single request after two visits.
  p.cbMostrar->setCurrentIndex(0);
  p.cbMostrar->setCurrentIndex(1);
  EXPECT_EQ(nube.Peticiones("GET", "ExtractoCliente").size(), 1u);
  EXPECT_TRUE(p.btbtnCargarSaldo->isHidden());
  // A customer without credit.
  EXPECT_EQ(Extracto("K3").lblLimite->text(), "Venta a crédito inactiva.");
}

TEST_F(PantallaCuenta, CargarSaldoPorElDialogo) {
  TfrmExtractoCuenta& p = Extracto();
  std::vector<std::string> avisosDialogo;
  // Stands in for showing the dialog modally: it runs inside the click on "Cargar Saldo", and the
  // value it returns is what the statement takes as the dialog's outcome. The dialog gets its own
  // message list, so its refusals are not mixed with the statement's notices.
  p.MostrarCobranza = [&](TfrmPagoCuentaCorriente& d) {
    EXPECT_EQ(d.CaptionTitulo->Caption(), "¿Confirma realizar Cobranza de Cuenta Corriente a Garcia Hnos?");
    d.Mensaje = [&](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      avisosDialogo.push_back(c + "|" + t);
      return 1;
    };
    d.show();
    // A zero amount must leave the dialog unaccepted, so the same dialog can be corrected and
    // saved a few lines further down.
    QTest::keyClicks(d.edtMonto, "0");
    d.actGrabarExecute();
    EXPECT_FALSE(d.result() == 1);
    d.edtMonto->clear();
    // The key filter drops the letter as it is typed, which leaves "100".
    QTest::keyClicks(d.edtMonto, "1a00");
    EXPECT_EQ(d.edtMonto->text(), "100");
    d.cbMedioDePago->setCurrentText("Tarjeta de Crédito");
    QTest::keyClicks(d.edtReferencia, "1234");
    d.actGrabarExecute();
    return d.result();
  };
  // Counted beforehand so that the check covers just the receipt of this collection.
  const size_t antes = impresoras_->Trabajos().size();
  p.btbtnCargarSaldo->click();
  EXPECT_EQ(avisosDialogo, std::vector<std::string>{"Información|Ingrese un monto mayor a cero."});
  EXPECT_EQ(mensajes_, std::vector<std::string>{"Información|Cobranza de Cuenta Corriente se aplico correctamente."});
  // Leaving out the two seeded movements isolates the new one. Its available balance equals its
  // amount because nothing has been assigned from it yet.
  EXPECT_EQ(Valor("SELECT sCondPago || '|' || sRefPago || '|' || rImporte || '|' || rSaldoDisponible FROM MovCaja "
                  "WHERE id NOT IN ('MC', 'MP')"),
            "Tarjeta de Crédito|1234|100.0|100.0");
  EXPECT_EQ(impresoras_->Trabajos().size(), antes + 1);
  // The statement shows the new collection.
  EXPECT_EQ(p.dbgVentas->Modelo->rowCount(), 4);
}

// An amount pasted into the dialog (the key filter sees no keys) is read as
// the amount it shows, grouped in either locale, and recorded in cents; one
// that is no amount, or less than a cent, is refused with the dialog's
// message and records nothing.
TEST_F(PantallaCuenta, CargarSaldoConUnMontoPegado) {
  struct Caso {
    const char* locale;
    const char* pegado;
    const char* importe;  // nullptr: refused
  };
  // Either grouping style is accepted in both locales when the text can only be read one way.
  // Rounding to cents turns 1.234,565 into 1234.57 and 33.3349 into 33.33, while 0,004 becomes
  // zero and is refused like an amount of 0. "12abc" and "1.5.5" are no amounts at all.
  const Caso casos[] = {
      {"es_AR.UTF-8", "1.234,56", "1234.56"},  {"es_AR.UTF-8", "1,234.56", "1234.56"},
      {"en_US.UTF-8", "1,234.56", "1234.56"},  {"en_US.UTF-8", "1.234,56", "1234.56"},
      {"es_AR.UTF-8", "12abc", nullptr},       {"en_US.UTF-8", "1.5.5", nullptr},
      {"es_AR.UTF-8", "1.234,565", "1234.57"}, {"en_US.UTF-8", "33.3349", "33.33"},
      {"es_AR.UTF-8", "0,004", nullptr},       {"en_US.UTF-8", "0.004", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.pegado);
    LocaleDelPrograma l(c.locale);
    ASSERT_TRUE(l.Disponible) << c.locale << " is not generated on this machine: run scripts/setup.sh";
    // Removes the collection recorded by the previous case. The queries below expect one new row
    // or none, so a leftover would spoil both checks.
    Sql("DELETE FROM MovCaja WHERE id NOT IN ('MC', 'MP')");
    mensajes_.clear();
    TfrmExtractoCuenta& p = Extracto();
    std::vector<std::string> avisosDialogo;
    p.MostrarCobranza = [&](TfrmPagoCuentaCorriente& d) {
      d.Mensaje = [&](const std::string& t, const std::string& m, uint8_t, uint8_t) {
        avisosDialogo.push_back(t + "|" + m);
        return 1;
      };
      d.show();
      d.edtMonto->setFocus();
      QApplication::clipboard()->setText(c.pegado);
      // Ctrl+V as a keyboard sends it: its text is the control character.
      QKeyEvent pegar(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
      // sendEvent delivers the key before it returns, so the pasted text can be read straight
      // away.
      QApplication::sendEvent(d.edtMonto, &pegar);
      // The field keeps the text exactly as pasted, even "12abc". The refusal therefore has to
      // come from saving and not from the field.
      EXPECT_EQ(d.edtMonto->text().toStdString(), c.pegado);
      d.actGrabarExecute();
      return d.result();
    };
    p.btbtnCargarSaldo->click();
    if (c.importe != nullptr) {
      EXPECT_TRUE(avisosDialogo.empty());
      // Amount and available balance must both hold the rounded value, so that no fraction of a
      // cent remains to be assigned.
      EXPECT_EQ(Valor("SELECT rImporte || '|' || rSaldoDisponible FROM MovCaja WHERE id NOT IN ('MC', 'MP')"),
                std::string(c.importe) + "|" + c.importe);
    } else {
      EXPECT_EQ(avisosDialogo, std::vector<std::string>{"Información|Ingrese un monto mayor a cero."});
      EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE id NOT IN ('MC', 'MP')"), "0");
    }
  }
}

// "Pagar": the collection screen offers only the recorded media; cash, card
// and transfer give three movements, cash first, and three receipts.
TEST_F(PantallaCuenta, PagarConLasLineasDelCobro) {
  TfrmExtractoCuenta& p = Extracto();
  ASSERT_TRUE(Ir(p, "VA"));
  std::vector<std::string> pedidos;
  // Plays the cashier inside the click on "Pagar". Notices and errors go to pedidos, which must
  // end up empty, while questions are accepted and each text request gets "ref9".
  p.MostrarCobro = [&](TfrmCobrar& c) {
    // The collection's own questions, answered here.
    TDialogosCobro& d = c.Cobro.Dialogos;
    d.Informar = d.InformarSimple = [&](const std::string& t) { pedidos.push_back(t); };
    d.Error = [&](const std::string&, const std::string& t) { pedidos.push_back(t); };
    d.Preguntar = [](const std::string&, const std::string&) { return true; };
    d.PedirTexto = [](const std::string&, const std::string&, std::string& v) {
      v = "ref9";
      return true;
    };
    // Starts the collection, so it comes before the media and the total are read. The total is the
    // 60 still owed on VA, not the sale's original 100.
    c.IniciarCobro();
    EXPECT_EQ(c.Cobro.Medios, (std::vector<std::string>{"Efectivo", "Tarjeta", "Cheque", "Transferencia"}));
    EXPECT_EQ(c.Cobro.TotalACobrar, Pesos(60));
    // The lines are added as card 20, transfer 15 and cash 10, with cash deliberately last, so
    // that finding it first among the stored movements shows a reordering. They add up to 45, a
    // partial payment that leaves 60 - 45 = 15 owing.
    c.Cobro.SeleccionarMedio("Tarjeta");
    c.Cobro.SeleccionarTarjeta(0);
    c.Cobro.SetTextoTotal("20");
    c.Cobro.btnAgregarClick();
    c.Cobro.SeleccionarMedio("Transferencia");
    c.Cobro.SetTextoTotal("15");
    c.Cobro.btnAgregarClick();
    c.Cobro.SeleccionarMedio("Efectivo");
    c.Cobro.SetTextoTotal("10");
    c.Cobro.btnAgregarClick();
    return 1;
  };
  const size_t antes = impresoras_->Trabajos().size();
  p.btbtnPagar->click();
  EXPECT_EQ(mensajes_, std::vector<std::string>{"Información|El pago se aplico correctamente."});
  EXPECT_EQ(Valor("SELECT rTotSaldo FROM Ventas WHERE id = 'VA'"), "15.0");
  // The inner query sorts by rowid so that the joined text shows the movements in the order they
  // were inserted.
  EXPECT_EQ(Valor("SELECT group_concat(rImporte || ' ' || sCondPago, ';') FROM (SELECT * FROM MovCaja WHERE "
                  "idVenta = 'VA' ORDER BY rowid)"),
            "10.0 EFECTIVO;20.0 MAESTRO;15.0 TRANSFERENCIA");
  EXPECT_TRUE(pedidos.empty()) << testing::PrintToString(pedidos);
  EXPECT_EQ(impresoras_->Trabajos().size(), antes + 3);
  // Not a credit sale: refused before the collection screen.
  mensajes_.clear();
  ASSERT_TRUE(Ir(p, "MC"));
  // The handler is called directly because "Pagar" is disabled on a collection, and a click would
  // never reach the handler's own refusal.
  p.btbtnPagarClick();
  EXPECT_EQ(mensajes_, std::vector<std::string>{"Error|Por favor, seleccione una \"Venta en Cuenta Corriente\" del "
                                                "listado y vuelva a intentarlo."});
}

TEST_F(PantallaCuenta, AnularYAsignar) {
  TfrmExtractoCuenta& p = Extracto();
  // Allocate the collection of 100 over the open sale of 60.
  ASSERT_TRUE(Ir(p, "MC"));
  // Only VA is offered: VP owes nothing, NC is a credit note and VC is not a credit sale. Ticking
  // it uses 60 of the collection's 100, so the heading shows 40 still to assign before anything is
  // saved.
  p.MostrarAsignacion = [](TfrmAsignarSaldo& d) {
    d.show();
    EXPECT_EQ(d.CheckListBox1->count(), 1);
    d.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(d.Encabezado->Caption(), "Faltan por asignar $ 40,00");
    d.actGrabarExecute();
    return d.result();
  };
  p.btbtnAsignarSaldo->click();
  EXPECT_EQ(Valor("SELECT rTotSaldo FROM Ventas WHERE id = 'VA'"), "0.0");
  EXPECT_EQ(Valor("SELECT rSaldoDisponible FROM MovCaja WHERE id = 'MC'"), "40.0");
  // An allocated collection cannot be annulled; the payment of a sale can.
  ASSERT_TRUE(Ir(p, "MC"));
  p.btbtnAnularPago->click();
  // The list has not been cleared since the screen was opened, so these two entries also show that
  // the assignment itself raised no message.
  EXPECT_EQ(mensajes_, (std::vector<std::string>{"Kestrova|¿Desea anular el movimiento seleccionado?",
                                                 std::string("Error|") + kCobranzaAsignada}));
  mensajes_.clear();
  // MP has no available balance, so it can be selected only with this box ticked.
  p.chkMostrarMovimientosSaldoCero->setChecked(true);
  ASSERT_TRUE(Ir(p, "MP"));
  p.btbtnAnularPago->click();
  EXPECT_EQ(mensajes_.back(), "Información|Cobranza de Cuenta Corriente se anulo correctamente.");
  // Two values joined without a separator: "50.0", the full debt of VP owed again, and "1",
  // meaning the cancellation date is back to NULL.
  EXPECT_EQ(Valor("SELECT rTotSaldo || (fCancelacion IS NULL) FROM Ventas WHERE id = 'VP'"), "50.01");
  // Answering No annuls nothing.
  respuesta_ = 7;
  // Gives the collection its full balance back, so that the only thing left to stop the annulment
  // is the answer No and not the rule about assigned collections.
  Sql("UPDATE MovCaja SET rSaldoDisponible = 100 WHERE id = 'MC'");
  // The update went straight to the database, so the statement has to be reloaded before it sees
  // the restored balance.
  p.MostrarExtracto();
  ASSERT_TRUE(Ir(p, "MC"));
  p.btbtnAnularPago->click();
  EXPECT_EQ(Valor("SELECT bAnulado FROM MovCaja WHERE id = 'MC'"), "F");
}

// The printed statement: the customer, the rows and their total.
TEST_F(PantallaCuenta, ImprimirExtracto) {
  TfrmExtractoCuenta& p = Extracto();
  std::string texto;
  // Replaces the preview: the report is exported to PDF and its text extracted, so the checks
  // cover what is really printed. The expected 65,00 is the net of the three open rows.
  p.MostrarReporte = [&](TReporte& r) { texto = pdfprueba::Texto(r.ExportarPDF().toStdString()); };
  p.btnImprimir->click();
  // Amounts as the shop reads them (the fixture runs under es_AR).
  for (const char* parte : {"EXTRACTO DE CUENTA", "2 / Garcia Hnos", "Venta en Cuenta Corriente", "-60,00",
                            "Cobranza de Cuenta Corriente", "TOTAL", "65,00", "Impreso: "})
    EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
}

// The printed total is the sum of the rows as they print, to the cent, in
// either locale: three sales owing 10.005 print -10,01 each, so the total is
// -60 + 25 + 100 - 30,03.
TEST_F(PantallaCuenta, TotalImpresoSumaLasFilasImpresas) {
  // Rounding each row first gives 3 x 10.01 = 30.03 and a total of 34.97. Adding the raw balances
  // would give 65 - 30.015 = 34.985, which no longer matches the printed rows.
  for (const auto& [id, numero] : {std::pair{"V1", 5}, {"V2", 6}, {"V3", 7}})
    VentaCredito(id, 10.005, "10.005", numero, 15);
  TfrmExtractoCuenta& p = Extracto();
  struct Caso {
    const char *locale, *fila, *total;
  };
  for (const Caso& c : {Caso{"es_AR.UTF-8", "-10,01", "34,97"}, Caso{"en_US.UTF-8", "-10.01", "34.97"}}) {
    SCOPED_TRACE(c.locale);
    LocaleDelPrograma locale(c.locale);
    ASSERT_TRUE(locale.Disponible);
    std::string texto, total;
    p.MostrarReporte = [&](TReporte& r) {
      // The raw total uses a decimal point in both locales. Only the printed text follows the
      // locale, so the two are checked separately.
      total = r.Maestro["total"];
      texto = pdfprueba::Texto(r.ExportarPDF().toStdString());
    };
    p.btnImprimir->click();
    EXPECT_EQ(total, "34.97");
    size_t filas = 0;
    // Counts the occurrences by searching again from one character past the last match. Three are
    // required, one for each sale, since a single find would pass with two rows missing.
    for (size_t i = texto.find(c.fila); i != std::string::npos; i = texto.find(c.fila, i + 1)) ++filas;
    EXPECT_EQ(filas, 3u) << texto;
    EXPECT_NE(texto.find(c.total), std::string::npos) << texto;
  }
}

TEST_F(PantallaCuenta, EstadoDeCuentaLocalYExtracto) {
  TfrmEstadoDeCuenta e(&clientes_);
  e.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
    mensajes_.push_back(c + "|" + t);
    return 1;
  };
  std::string abierto;
  e.AbrirExtracto = [&](TDataSet& t) { abierto = t.FieldByName("id").AsString(); };
  e.show();
  // The balances are not necessarily there when show() returns, so the event loop is run until
  // rows appear, for at most five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.sqlqySaldos.RecordCount() > 0; }, 5000));
  EXPECT_TRUE(e.lblAviso->isVisible());
  // The filter ignores case, so "garc" leaves just Garcia Hnos.
  QTest::keyClicks(e.edtBuscar, "garc");
  EXPECT_EQ(e.sqlqySaldos.RecordCount(), 1);
  e.dbgVentas->Vista->setFocus();
  e.dbgVentas->Vista->selectRow(0);
  // Return on the selected row opens the statement, and the callback receives a dataset already
  // positioned on that customer.
  QTest::keyClick(e.dbgVentas->Vista, Qt::Key_Return);
  EXPECT_EQ(abierto, "K2");
  // A customer missing from the window's table.
  Sql("DELETE FROM Clientes WHERE id = 'K2'");
  // Reloading drops K2 from the customers table, while the balances list still holds the row
  // loaded earlier. The lookup then fails and must give a notice.
  CargarQueryDesdeFS("SELECT * FROM Clientes", clientes_);
  e.btnExtractoDeCuentaClick();
  EXPECT_EQ(mensajes_, std::vector<std::string>{"Información|No se encuentra el cliente en la base de datos"});
}

TEST_F(PantallaCuenta, CodigoDeGiftCard) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  nube.Filas("Giftcards", ordered_json::parse(R"([{"id":"G1","idempresa":")" + std::string(NubePrueba::IdEmpresaDemo()) +
                                              R"(","idcliente":"K2","scodigo":"AB12C3","stipo":"I",)"
                                              R"("rvalor":2,"idproducto":"PA","bactivo":"T",)"
                                              R"("fvigenciadesde":"2026-12-19T23:00:00.000Z"}])"));
  std::unique_ptr<TGiftcards> tarjeta;
  std::vector<std::string> agregados;
  int promociones = 0;
  TVentaGiftCard v;
  v.idCliente = "K2";
  v.sRazonSocial = "Garcia Hnos";
  // The sale owns the applied card: the dialog gets the address of this pointer and fills it when
  // a card is applied. A null pointer afterwards means that no card was taken.
  v.GiftCardVenta = &tarjeta;
  v.NombreProducto = [](const std::string& id) { return id == "PA" ? std::string("Yerba Mate") : std::string(); };
  v.AgregarProducto = [&](const std::string& id, int u) { agregados.push_back(id + " x" + std::to_string(u)); };
  v.AplicarPromociones = [&] { ++promociones; };
  v.Reloj = [] { return Hoy(9); };
  TfrmCodigoGiftCard d(v);
  d.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
    mensajes_.push_back(c + "|" + t);
    return mrOk;
  };
  d.show();
  // The field turns letters to capitals and drops the space, leaving five characters, one short of
  // the full code AB12C3.
  QTest::keyClicks(d.edtCodigo, "ab 12c");
  EXPECT_EQ(d.edtCodigo->text(), "AB12C");
  // Forgets the requests made so far, so that the empty list below proves that an incomplete code
  // is refused without asking the cloud.
  nube.LimpiarPeticiones();
  d.btnBuscar->click();
  EXPECT_EQ(mensajes_, std::vector<std::string>{std::string("Información|") + kCodigoIncompleto});
  EXPECT_TRUE(nube.Peticiones().empty());
  mensajes_.clear();
  QTest::keyClicks(d.edtCodigo, "3");
  d.btnBuscar->click();
  // The order matters: the card is reported as applied first, and then its units are offered. The
  // mrOk returned for the question counts as acceptance, so the two units are added.
  EXPECT_EQ(mensajes_, (std::vector<std::string>{std::string("Información|") + kGiftCardAplicada,
                                                 "GiftCard de Productos|¿Agregar 2 unidades de producto \"Yerba "
                                                 "Mate\"?"}));
  EXPECT_EQ(agregados, std::vector<std::string>{"PA x2"});
  EXPECT_EQ(promociones, 1);
  ASSERT_NE(tarjeta, nullptr);
  // The card is also marked as applied in the cloud, not just in the sale.
  EXPECT_FALSE(nube.Filas("Giftcards")[0]["faplicacion"].is_null());
  EXPECT_EQ(d.result(), 1);
}

// A product card whose units from the cloud are no count a line can take
// (3e9 wraps to -1294967296 as an int; 0.4 is none) is refused before it is
// applied: no units are offered or added, and the card stays unspent.
TEST_F(PantallaCuenta, GiftCardDeUnidadesFueraDeRangoSeRechaza) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  for (const char* valor : {"3000000000", "0.4"}) {
    SCOPED_TRACE(valor);
    mensajes_.clear();
    // The value is spliced in without quotes, so it arrives as a JSON number, just as the cloud
    // would send it. The rows are set again for each value and start without an application date.
    nube.Filas("Giftcards", ordered_json::parse(
                                R"([{"id":"G1","idempresa":")" + std::string(NubePrueba::IdEmpresaDemo()) +
                                R"(","idcliente":"K2","scodigo":"AB12C3","stipo":"I","rvalor":)" + valor +
                                R"(,"idproducto":"PA","bactivo":"T","fvigenciadesde":"2026-12-19T23:00:00.000Z"}])"));
    std::unique_ptr<TGiftcards> tarjeta;
    std::vector<std::string> agregados;
    TVentaGiftCard v;
    v.idCliente = "K2";
    v.sRazonSocial = "Garcia Hnos";
    v.GiftCardVenta = &tarjeta;
    v.NombreProducto = [](const std::string& id) { return id == "PA" ? std::string("Yerba Mate") : std::string(); };
    v.AgregarProducto = [&](const std::string& id, int u) { agregados.push_back(id + " x" + std::to_string(u)); };
    v.Reloj = [] { return Hoy(9); };
    TfrmCodigoGiftCard d(v);
    d.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes_.push_back(c + "|" + t);
      return mrOk;
    };
    d.show();
    QTest::keyClicks(d.edtCodigo, "AB12C3");
    d.btnBuscar->click();
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Información|La GiftCard \"AB12C3\" del cliente \"Garcia Hnos\" no "
                                                  "tiene una cantidad válida de unidades de producto."});
    EXPECT_TRUE(agregados.empty());
    EXPECT_EQ(tarjeta, nullptr);
    // Still null, so the refusal came before the cloud was told of any application and the card
    // can be used later.
    EXPECT_TRUE(nube.Filas("Giftcards")[0]["faplicacion"].is_null());
    EXPECT_NE(d.result(), 1);
  }
}

// An amount or percentage card the cloud holds with no value above zero is
// refused before it is applied, and stays unspent: applied, an amount card
// of -50 on a sale of 60 had the cashier take 110 in cash and store a cash
// movement of 60. A card with a value is applied.
TEST_F(PantallaCuenta, GiftCardSinValorSeRechaza) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  struct Caso {
    const char *tipo, *valor;
    bool aplicada;
  };
  // The values are spliced in unquoted, so "null" becomes a JSON null and not a text. The last
  // case, 50, is the counterpart that must pass: without it, a dialog that refused all cards would
  // satisfy this test.
  const Caso casos[] = {{"M", "-50", false}, {"M", "0", false}, {"M", "null", false},
                        {"P", "-10", false}, {"P", "0", false}, {"M", "50", true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.tipo) + " " + k.valor);
    mensajes_.clear();
    nube.Filas("Giftcards",
               ordered_json::parse(R"([{"id":"G1","idempresa":")" + std::string(NubePrueba::IdEmpresaDemo()) +
                                   R"(","idcliente":"K2","scodigo":"AB12C3","stipo":")" + k.tipo + R"(","rvalor":)" +
                                   k.valor + R"(,"bactivo":"T","fvigenciadesde":"2026-12-19T23:00:00.000Z"}])"));
    std::unique_ptr<TGiftcards> tarjeta;
    TVentaGiftCard v;
    v.idCliente = "K2";
    v.sRazonSocial = "Garcia Hnos";
    v.GiftCardVenta = &tarjeta;
    v.Reloj = [] { return Hoy(9); };
    TfrmCodigoGiftCard d(v);
    d.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes_.push_back(c + "|" + t);
      return mrOk;
    };
    d.show();
    QTest::keyClicks(d.edtCodigo, "AB12C3");
    d.btnBuscar->click();
    if (k.aplicada) {
      // One message only: an amount card has no units to offer, so no product question follows the
      // notice.
      EXPECT_EQ(mensajes_, std::vector<std::string>{std::string("Información|") + kGiftCardAplicada});
      EXPECT_NE(tarjeta, nullptr);
      EXPECT_FALSE(nube.Filas("Giftcards")[0]["faplicacion"].is_null());
    } else {
      EXPECT_EQ(mensajes_, std::vector<std::string>{"Información|La GiftCard \"AB12C3\" del cliente \"Garcia Hnos\" no "
                                                    "tiene un valor válido."});
      EXPECT_EQ(tarjeta, nullptr);
      EXPECT_TRUE(nube.Filas("Giftcards")[0]["faplicacion"].is_null());
      EXPECT_NE(d.result(), 1);
    }
  }
}

}  // namespace
