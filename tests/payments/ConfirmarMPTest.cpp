// The Mercado Pago QR dialog offscreen, its worker against the stand-in:
// the configuration text, approval and amount mismatch, refused orders,
// payments in process, the connection grade, cancelling, and the manual
// confirmation with its setting and supervisor code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include <string>
#include <vector>

#include "core/globales.h"
#include "entities/company/Operadores.h"
#include "payments/PagosPrueba.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/uconfirmarmp.h"
#include "support/AplicacionPrueba.h"
#include "support/AvisosPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"
#include "ui/uinputquery.h"

using nlohmann::ordered_json;
using R = MercadoPagoPrueba;

namespace {

// Compared with the whole of lblEstado, so any change of wording or accent in the dialog's message
// fails the first test.
const char* const kConfiguracion =
    "Verifique esten configurados los parametros de Mercado Pago en la página de configuración de su Empresa.";

// Each test drives a real TfrmConfirmarMP while mp_ answers its HTTP requests: script the answers
// with Guion, open with Abrir, wait on what the dialog shows, close it, then check result(), its
// public fields and the requests mp_ received.
class ConfirmarMP : public PagosPrueba {
 protected:
  void SetUp() override {
    // The base goes first because the lines below already use mp_ and Sql.
    PagosPrueba::SetUp();
    // The operators, none a supervisor unless a test adds one.
    std::string sql;
    TOperadores::ObtenerSQLCreateTable(sql);
    Sql(sql);
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    LocalPOS.QRMercadoPago = mp_->Base() + "/qr/pv12.png";
    LocalPOS.EmpresaMercadoPago = "Comercio de Prueba";
    // Both hooks append to the same vector, the state number as text and the message as it is, so
    // a test can check the order between them: "7", "MP Cancelar" is state 7 followed by that
    // message.
    EnlacesPagos.EstadoCustomerDisplay = [this](int e) { display.push_back(std::to_string(e)); };
    EnlacesPagos.RefrescarCustomerDisplay = [this](const std::string& m) { display.push_back(m); };
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the theme goes before what the base set up.
    TKestrovaTheme::Liberar();
    PagosPrueba::TearDown();
  }

  // Sets the amounts before show(), since the dialog may start its work on being shown. It is
  // shown without exec(), so the test goes on running beside it, and the caller owns it and can
  // read its fields after it closes. lblTotal is a fixed text that does not follow `importe`.
  std::unique_ptr<TfrmConfirmarMP> Abrir(double importe, double retiro = 0) {
    auto d = std::make_unique<TfrmConfirmarMP>();
    d->Importe = Currency::FromDouble(importe);
    d->CashOut = Currency::FromDouble(retiro);
    d->lblTotal->setText("$1,000.00");
    d->show();
    return d;
  }
  // Closed means hidden: the object is still alive and result() can be read. Gives up after 10
  // seconds and returns false, so callers wrap it in ASSERT_TRUE.
  static bool Cerrado(TfrmConfirmarMP& d) {
    return Esperar([&] { return !d.isVisible(); }, std::chrono::seconds(10), true);
  }
  static bool Hasta(const std::function<bool()>& listo) { return Esperar(listo, std::chrono::seconds(10), true); }
  // The condition is never met, so the wait lasts its full time. Meant for checking that something
  // does not happen, where there is no event to wait for.
  static void Pausa(int ms) {
    Esperar([] { return false; }, std::chrono::milliseconds(ms), true);
  }
  // The answer to an order search with a single order in it. `pagado` becomes paid_amount, the
  // figure the dialog compares with the amount asked.
  static ordered_json Orden(const char* estado, const char* detalle, double pagado) {
    ordered_json e = {{"status", estado}, {"status_detail", detalle}, {"paid_amount", pagado}};
    // A closed order alone carries a payment. Its id is a number here, while the tests expect the
    // text "5566" in the dialog.
    if (std::string(estado) == "closed") e["payments"] = {{{"id", 5566}, {"date_approved", "2026-12-19T10:00:00Z"}}};
    return {{"total", 1}, {"elements", {e}}};
  }
  // Counts every read of the orders, the worker's polls and also the one made after a cancel,
  // which is why the tests that cancel in mid-poll expect 2.
  size_t Sondeos() const { return mp_->Peticiones("GET", "/merchant_orders").size(); }

  // A member, so it is built before SetUp runs and outlives TearDown; widgets need a QApplication
  // for their whole life.
  AplicacionPrueba<QApplication> app_;
  std::vector<std::string> display;
};

TEST_F(ConfirmarMP, SinCredencialesMuestraLaConfiguracionYEscCierraConDos) {
  LocalPOS.mpAccess_token.clear();
  LocalPOS.mpUser_id.clear();
  auto d = Abrir(1000);
  // No worker should start, so there is nothing to wait for; the pause gives a wrong start time to
  // show up.
  Pausa(100);
  EXPECT_EQ(d->lblEstado->text().toStdString(), kConfiguracion);
  EXPECT_FALSE(d->TrabajoEnCurso());
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  // 2 is the result of a cancelled dialog and 1 that of a confirmed payment, here and in the tests
  // below.
  EXPECT_EQ(d->result(), 2);
  // With no credentials no order was created, so closing must not send a deletion either.
  EXPECT_TRUE(mp_->Peticiones().empty());
  EXPECT_EQ(display, (std::vector<std::string>{"7", "MP Cancelar"}));
}

// The amount asked is importe plus retiro, and the payment passes if it differs by less than 1.00.
// 1000.50 against 1000 is off by 0.50 and passes; 1001 is off by exactly 1.00 and does not;
// 1500.99 against 1000 + 500 is off by 0.99 and passes; 1000 against 1500 shows that the cash-out
// counts.
TEST_F(ConfirmarMP, ElMontoPagadoApruebaSoloAMenosDeUnPeso) {
  struct Caso {
    double importe, retiro, pagado;
    // 0 is not a result of the dialog: it marks the cases of a mismatch, which end in 2 when the
    // test presses Esc.
    int resultado;
  } casos[] = {{1000, 0, 1000.50, 1}, {1000, 0, 1001, 0}, {1000, 500, 1500.99, 1}, {1000, 500, 1000, 0}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.importe) + " + " + std::to_string(k.retiro) + " pagado " + std::to_string(k.pagado));
    mp_->Reiniciar();
    // Scripted before Abrir, because the worker can poll as soon as the dialog is open.
    mp_->Guion("GET", "/merchant_orders", {R::Respuesta(200, Orden("closed", "accredited", k.pagado))});
    std::string aviso, titulo;
    // The handler must be in place before the dialog opens, as the warning appears while the test
    // waits. It copies the texts first and then closes the box with done(1), so that the payment
    // dialog can go on.
    if (k.resultado == 0)
      AlAbrirseDialogo([&](QDialog& m) {
        titulo = m.windowTitle().toStdString();
        if (auto* c = qobject_cast<Tfrmmessagedlg*>(&m)) aviso = c->Label1->text().toStdString();
        m.done(1);
      });
    auto d = Abrir(k.importe, k.retiro);
    if (k.resultado == 1) {
      ASSERT_TRUE(Cerrado(*d));
      EXPECT_EQ(d->result(), 1);
      EXPECT_EQ(d->IdPago, "5566");
      EXPECT_EQ(d->Estado, "closed");
      // What is kept is the amount paid, 1000.50 in the first case, and not the amount asked.
      EXPECT_EQ(d->Resultado.MontoAcreditado, Currency::FromDouble(k.pagado));
      EXPECT_EQ(d->Referencia.size(), 36u);
      continue;
    }
    ASSERT_TRUE(Hasta([&] { return !aviso.empty(); }));
    // Only the two refused cases get here: 1,000.00 asked with 1,001.00 paid, and 1,500.00 asked
    // with 1,000.00 paid.
    const std::string texto = "Error con el Pago: el monto aprobado es diferente al monto que se solicito el pago.\n"
                              "El monto solicitado fué de $" +
                              std::string(k.retiro > 0 ? "1,500.00" : "1,000.00") + " y el monto aprobado fué de $" +
                              (k.pagado == 1001 ? "1,001.00" : "1,000.00") +
                              ".\nEl comprobante de venta no se confirmará como pagado.";
    EXPECT_EQ(titulo, "Advertencia");
    EXPECT_EQ(aviso, texto);
    // The label repeats the warning, so the cashier still has the reason in view once the box is
    // gone.
    EXPECT_EQ(d->lblEstado->text().toStdString(), texto);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->pnlBarCode->isVisible());
    // The order was closed: no more polls.
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 2);
  }
}

// A closed order of another amount was shown as such and the dialog
// stayed; the cashier then cancels. The order Mercado Pago still answers
// closed is that same payment, told already, not one made after the cancel.
TEST_F(ConfirmarMP, UnPagoDeOtroMontoYaMostradoNoSeAvisaOtraVezAlCancelar) {
  const ordered_json cerrada = R::Respuesta(200, Orden("closed", "accredited", 1001));
  // Scripted twice: one answer for the poll that shows the mismatch and one for the read that
  // follows the cancel.
  mp_->Guion("GET", "/merchant_orders", {cerrada, cerrada});
  AvisosPrueba avisos;
  auto d = Abrir(1000);
  // Waiting for the worker's end as well makes sure that Esc comes with no poll in flight.
  ASSERT_TRUE(Hasta([&] { return !avisos.vistos.empty() && !d->TrabajoEnCurso(); }));
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  // The whole list is compared, so a second notice of the same payment would fail here.
  EXPECT_EQ(avisos.Textos(),
            (std::vector<std::string>{TextoMontoDiferente(Currency::FromInt(1000), Currency::FromInt(1001))}));
}

TEST_F(ConfirmarMP, UnaOrdenRechazadaDiceLaCausaYSigueConsultando) {
  // The first three cases have no QR image, and the text follows MPEstadoQR: 400 points to the
  // account link, 0 to the internet connection, and 503 adds no advice. In the last one the image
  // exists and it is the PUT of the order that is refused.
  struct Caso {
    bool conImagen;
    int32_t estadoQR;
    const char* texto;
  } casos[] = {
      {false, 400,
       "Solicitud de pago rechazada. No podemos conectarnos con Mercado Pago. Revise la vinculación con Mercado Pago."},
      {false, 0, "Solicitud de pago rechazada. No podemos conectarnos con Mercado Pago. Revise su conexión a internet."},
      {false, 503, "Solicitud de pago rechazada. No podemos conectarnos con Mercado Pago."},
      {true, 200, "Solicitud de pago rechazada"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.texto);
    mp_->Reiniciar();
    LocalPOS.QRMercadoPago = k.conImagen ? mp_->Base() + "/qr/pv12.png" : "";
    MPEstadoQR = k.estadoQR;
    if (k.conImagen) mp_->Guion("PUT", "/instore/", {R::Respuesta(400, {{"message", "rechazada"}})});
    // The hooks keep adding to the same vector, so the messages of the previous case must go
    // before "MP Pagar" is counted.
    display.clear();
    auto d = Abrir(1000);
    // Needs the whole text: "Solicitud de pago rechazada" is also the beginning of the other
    // three.
    ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() == k.texto; }))
        << d->lblEstado->text().toStdString();
    EXPECT_FALSE(d->pnlBarCode->isVisible());
    // Two reads after the refusal prove that the worker goes on polling instead of stopping at the
    // error.
    ASSERT_TRUE(Hasta([&] { return Sondeos() >= 2; }));
    // The customer must not be invited to pay an order that was refused.
    EXPECT_EQ(std::count(display.begin(), display.end(), "MP Pagar"), 0);
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
  }
}

// Each status_detail has its own text, and an unknown one such as "otro" falls back to the general
// message.
TEST_F(ConfirmarMP, UnPagoEnProcesoDiceSuDetalle) {
  struct Caso {
    const char* detalle;
    const char* texto;
    bool manual;
  } casos[] = {
      {"pending_contingency", "El pago está siendo procesado (puede demorar hasta 2 días)", false},
      {"offline_process", "El pago está siendo procesado offline.", true},
      {"pending_review_manual", "El pago está siendo revisado", false},
      {"otro", "El pago está siendo procesado", false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.detalle);
    mp_->Reiniciar();
    // Set before the dialog opens. Guardar must then be visible in the offline_process case, where
    // this is true, and hidden in the other three.
    LocalPOS.PermitirPagoManualMP = k.manual;
    mp_->Guion("GET", "/merchant_orders", {R::Respuesta(200, Orden("in_process", k.detalle, 0))});
    auto d = Abrir(1000);
    ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() == k.texto; }));
    EXPECT_TRUE(d->lblEstado->isVisible());
    EXPECT_FALSE(d->pnlBarCode->isVisible());
    // Confirming by hand is offered only where the company allows it.
    EXPECT_EQ(d->Footer->Guardar->isVisible(), k.manual);
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
  }
}

TEST_F(ConfirmarMP, ElQRAparecePorLaConexionYEscBorraLaOrdenUnaVez) {
  const ordered_json e500 = R::Respuesta(500, {{"message", "error"}});
  const ordered_json abierta = R::Respuesta(200, Orden("opened", "", 0));
  // Polls slow enough for each grade to stay on screen a while.
  TiemposMercadoPago.Paso = 100;
  auto d = Abrir(1000);
  ASSERT_TRUE(Hasta([&] { return d->pnlBarCode->isVisible(); }));
  EXPECT_TRUE(d->lblEsperandoPago->isVisible());
  EXPECT_FALSE(d->lblEstado->isVisible());
  EXPECT_FALSE(d->BarcodeQR->pixmap().isNull());
  EXPECT_EQ(d->windowTitle().toStdString(), "Esperando pago para Comercio de Prueba");
  EXPECT_EQ(d->UltimaOrden, "orden-1");
  EXPECT_EQ(display, (std::vector<std::string>{"1", "MP Pagar"}));
  ASSERT_TRUE(Hasta([&] { return Sondeos() >= 1; }));
  EXPECT_FALSE(d->pnlConexion->isVisible());

  // Grades by the share of good answers among five samples.
  struct Caso {
    std::vector<ordered_json> respuestas;
    const char* texto;
    bool qr;
  } casos[] = {
      {{e500, e500, e500, e500, e500}, "SIN Conexión", false},
      {{e500, e500, e500, abierta}, "Problemas de Conexión", false},  // 1 good of 4 after the first: 2 of 5
      {{abierta, abierta}, "Conexión Inestable", true},                // 4 of 5
  };
  // The cases share one dialog and run in order: each starts from the samples the previous one
  // left in the window of five, so moving or removing a case changes the grades of those after it.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.texto);
    mp_->Guion("GET", "/merchant_orders", k.respuestas);
    ASSERT_TRUE(Hasta([&] { return d->lblConexion->text().toStdString() == k.texto; }))
        << d->lblConexion->text().toStdString();
    EXPECT_TRUE(d->pnlConexion->isVisible());
    // The QR and the big icon take each other's place: with a poor grade the customer has no code
    // to scan, while an unstable connection still leaves it on screen.
    EXPECT_EQ(d->BarcodeQR->isVisible(), k.qr);
    EXPECT_EQ(d->imgWifiGrande->isVisible(), !k.qr);
  }
  ASSERT_TRUE(Hasta([&] { return d->lblConexion->text().isEmpty(); }));
  EXPECT_FALSE(d->pnlConexion->isVisible());

  // Drops the "1" and "MP Pagar" of the opening, so that the check below sees only what the cancel
  // sends.
  display.clear();
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(display, (std::vector<std::string>{"7", "MP Cancelar"}));
  EXPECT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
  // Counted once the worker has ended; the 200 ms that follow are two steps of the 100 ms polling
  // set above, enough for a stray poll to appear.
  const size_t sondeos = Sondeos();
  Pausa(200);
  EXPECT_EQ(Sondeos(), sondeos) << "no poll after the dialog closed";
  // Destroyed before the deletions are counted, so that one sent by the destructor would make two
  // and fail the test.
  d.reset();
  EXPECT_EQ(mp_->Peticiones("DELETE", "/mpmobile/instore/qr/777/pv12").size(), 1u);
}

TEST_F(ConfirmarMP, UnaRespuestaQueLlegaTrasCerrarNoTocaElDialogo) {
  // The poll in flight when Esc is pressed answers late: its grade is
  // never shown, and the dialog's end waits for the worker.
  mp_->Guion("GET", "/merchant_orders", {R::Respuesta(500, {{"message", "lento"}}, 0.4)});
  auto d = Abrir(1000);
  ASSERT_TRUE(Hasta([&] { return Sondeos() >= 1; }));
  // Marks the end of the log at this point; `despues` looks only at the lines written from here
  // on.
  const size_t grados = Lineas().size();
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  const auto despues = [&] {
    size_t n = 0;
    const auto l = Lineas();
    for (size_t i = grados; i < l.size(); ++i) n += l[i].find("CalidadFinish in") != std::string::npos;
    return n;
  };
  // Longer than the 0.4 s the answer is held back, so by now it has arrived and could have been
  // graded.
  Pausa(600);
  EXPECT_EQ(despues(), 0u);
  // Not one of the texts the connection grades use, so the late 500 has not touched the label.
  EXPECT_TRUE(d->lblConexion->text() == "Intermitente");
  d.reset();
  // The worker's poll, and the one read after the cancel.
  EXPECT_EQ(Sondeos(), 2u);
  EXPECT_EQ(display.back(), "MP Cancelar");
}

// The customer pays the QR as the cashier cancels: the worker's poll is in
// flight (nothing paid yet) and answers after the dialog closed, and the
// order read after the deletion is closed and paid. Whether the cashier
// presses Esc or closes the window, the payment is logged with its id and
// shown, and the collection gets no payment from it.
TEST_F(ConfirmarMP, UnPagoHechoAlCancelarSeAvisaAlCajero) {
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::MercadoPagoQR;
  s.Importe = Currency::FromInt(1000);
  s.Etiqueta = "$1,000.00";
  struct Caso {
    const char* como;
    std::function<void(TfrmConfirmarMP&)> cancelar;
  } casos[] = {
      {"Esc", [](TfrmConfirmarMP& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"cerrar la ventana", [](TfrmConfirmarMP& d) { d.close(); }},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.como);
    mp_->Reiniciar();
    // The first answer, held for one second with nothing paid, goes to the worker's poll; the
    // second, closed and paid, is left for the read after the cancel.
    mp_->Guion("GET", "/merchant_orders",
               {R::Respuesta(200, Orden("opened", "", 0), 1), R::Respuesta(200, Orden("closed", "accredited", 1000))});
    AvisosPrueba avisos(false);
    // Set before Confirmar, which returns only when its dialog has closed: the cancel has to come
    // from inside this handler.
    AlAbrirseDialogoDe<TfrmConfirmarMP>([&](TfrmConfirmarMP& d) {
      ASSERT_TRUE(Hasta([&] { return Sondeos() >= 1; }));
      // Starts watching with the poll already in flight and just before the cancel, so the notice
      // collected is the one the cancel brings.
      avisos.Vigilar();
      k.cancelar(d);
    });
    const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
    EXPECT_EQ(r.Resultado, 2);
    EXPECT_TRUE(r.Id.empty());
    EXPECT_FALSE(r.ConTarjeta);
    EXPECT_EQ(avisos.Texto(), TextoPagoQRTrasCancelar(Currency::FromInt(1000), "5566"))
        << "the payment made as the cashier cancelled was dropped";
    EXPECT_EQ(avisos.Titulo(), "Mercado Pago QR");
    EXPECT_TRUE(AlgunaLineaCon("(pago 5566)"));
    EXPECT_EQ(mp_->Peticiones("DELETE", "/mpmobile/instore/qr/777/pv12").size(), 1u);
    EXPECT_EQ(Sondeos(), 2u);
  }
}

TEST_F(ConfirmarMP, ElProveedorDevuelveElPagoManualYElAprobado) {
  // Shortens the wait before the manual button is offered, so the test need not sit through the
  // normal one.
  TiemposMercadoPago.ConfirmarManual = 30;
  LocalPOS.PermitirPagoManualMP = true;
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::MercadoPagoQR;
  s.Importe = Currency::FromInt(1000);
  s.Etiqueta = "$1,000.00";
  AlAbrirseDialogoDe<TfrmConfirmarMP>([](TfrmConfirmarMP& d) {
    EXPECT_EQ(d.lblTotal->text(), "$1,000.00");
    ASSERT_TRUE(Hasta([&] { return d.Footer->Guardar->isVisible(); }));
    // Registered before the click, since the click is what opens the box asking for the operation
    // code. F10 accepts it empty, and the payment is then recorded with the id "MANUAL".
    AlAbrirseDialogoDe<TfrmInputQuery>([](TfrmInputQuery& m) { Tecla(m, Qt::Key_F10); });
    QTest::mouseClick(d.Footer->Guardar, Qt::LeftButton);
  });
  TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Id, "MANUAL");
  EXPECT_TRUE(r.ConTarjeta);
  EXPECT_EQ(r.Tarjeta.Estado, "MANUAL");

  // With manual confirmation off and no handler driving the dialog, the second call can end only
  // through the closed order.
  LocalPOS.PermitirPagoManualMP = false;
  mp_->Guion("GET", "/merchant_orders", {R::Respuesta(200, Orden("closed", "accredited", 1000))});
  r = ProveedoresPagoSistema().Confirmar(s);
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Id, "5566");
  EXPECT_EQ(r.Estado, "closed");
  EXPECT_EQ(r.Tarjeta.FechaAcreditacion, "2026-12-19T10:00:00Z");
  EXPECT_EQ(r.Tarjeta.MontoAcreditado, Currency::FromInt(1000));
}

// The button needs the company's permission. If a supervisor exists, his code is asked first, and
// then the operation code, which is trimmed (" 778899 " gives "778899") and becomes "MANUAL" when
// empty.
TEST_F(ConfirmarMP, LaConfirmacionManualPideElPermisoYElSupervisor) {
  TiemposMercadoPago.ConfirmarManual = 50;
  struct Caso {
    bool permitido, supervisores;
    std::vector<std::string> codigos;  // supervisor code typed, then the operation code
    const char* id;                    // "" not confirmed
  } casos[] = {
      {false, false, {}, ""},
      {true, false, {""}, "MANUAL"},
      {true, false, {" 778899 "}, "778899"},
      {true, true, {"1111"}, ""},            // a wrong supervisor code confirms nothing
      {true, true, {"4321", ""}, "MANUAL"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.permitido) + std::to_string(k.supervisores) + k.id);
    mp_->Reiniciar();
    Sql("DELETE FROM Operadores");
    if (k.supervisores)
      Sql("INSERT INTO Operadores (id, idEmpresa, sOperador, sClave, sEMail, idRol, rTopeDescuento, iCodigoSupervisor, "
          "bActivo) "
          "VALUES ('O1', 'E1', 'jefe', 'x', 'jefe@demo.com', 'R1', 0, 4321, 'T')");
    LocalPOS.PermitirPagoManualMP = k.permitido;
    std::vector<std::string> codigos = k.codigos;
    int supervisor = 0;
    // Takes the first code off the list, leaving the operation code at the front. With {"4321",
    // ""} it hands over 4321, which matches the row inserted above, and the box then types "". It
    // returns true even for 1111: judging the code is left to the dialog.
    EnlacesPagos.PedirCodigoSupervisor = [&](const std::string&, const std::string&, std::string& codigo) {
      ++supervisor;
      codigo = codigos.front();
      codigos.erase(codigos.begin());
      return true;
    };
    auto d = Abrir(1000);
    // Well past the 50 ms of ConfirmarManual, so the button has had time to appear, and its
    // absence in the first case means that it is not offered.
    Pausa(300);
    ASSERT_EQ(d->Footer->Guardar->isVisible(), k.permitido);
    if (!k.permitido) {
      QTest::keyClick(d.get(), Qt::Key_Escape);
      ASSERT_TRUE(Cerrado(*d));
      continue;
    }
    EXPECT_EQ(d->Footer->Guardar->text(), "Confirmar");
    // A supervisor with a single code is the wrong-code case: the hook has emptied the list, so
    // the next box is a notice and there is no code left to type.
    if (k.supervisores && k.codigos.size() == 1)
      AlAbrirseDialogo([](QDialog& m) { m.done(1); });  // the invalid-code notice
    else
      AlAbrirseDialogo([&](QDialog& m) {
        if (auto* e = m.findChild<QLineEdit*>()) e->setText(QString::fromStdString(codigos.front()));
        Tecla(m, Qt::Key_F10);
      });
    QTest::mouseClick(d->Footer->Guardar, Qt::LeftButton);
    Pausa(100);
    // Asked exactly once when there is a supervisor, and not at all when the table is empty.
    EXPECT_EQ(supervisor, k.supervisores ? 1 : 0);
    if (std::string(k.id).empty()) {
      EXPECT_TRUE(d->isVisible());
      QTest::keyClick(d.get(), Qt::Key_Escape);
      ASSERT_TRUE(Cerrado(*d));
      continue;
    }
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(d->IdPago, k.id);
    EXPECT_EQ(d->Resultado.Estado, "MANUAL");
  }
}

// Either the client id with its secret or the access token alone is enough. A value of only spaces
// counts as missing, so "C1" with a blank secret and no token is not available.
TEST_F(ConfirmarMP, ElProveedorOfreceMercadoPagoSoloConLaCuenta) {
  struct Caso {
    const char *id, *secreto, *token;
    bool disponible;
  } casos[] = {
      {"C1", "S1", "", true}, {"", "", "T1", true}, {"C1", " ", "", false}, {" ", "", " ", false},
  };
  for (const auto& k : casos) {
    LocalPOS.mpClient_id = k.id;
    LocalPOS.mpClient_secret = k.secreto;
    LocalPOS.mpAccess_token = k.token;
    EXPECT_EQ(ProveedoresPagoSistema().Disponible(TProveedorPago::MercadoPagoQR), k.disponible) << k.id << k.token;
  }
  EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::Clover));
}

}  // namespace
