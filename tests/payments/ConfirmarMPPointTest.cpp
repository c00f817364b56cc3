// The Mercado Pago Point, Point Plus/Smart and incoming-transfer dialogs
// offscreen, their workers against the stand-in; a sale paid in parts
// through the collection and the program's provider object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMovie>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checkout/uCobro.h"
#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/Operadores.h"
#include "payments/PagosPrueba.h"
#include "payments/screens/uConfirmarMPPoint.h"
#include "payments/screens/uConfirmarMPPointPlus.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/uconfirmarmptransferencia.h"
#include "payments/umercadopagopoint.h"
#include "platform/Json.h"
#include "sale/uTarjetas.h"
#include "support/AplicacionPrueba.h"
#include "support/AvisosPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

using nlohmann::ordered_json;
using R = MercadoPagoPrueba;

namespace {

class DialogosMP : public PagosPrueba {
 protected:
  void SetUp() override {
    PagosPrueba::SetUp();
    std::string sql;
    TOperadores::ObtenerSQLCreateTable(sql);
    Sql(sql);
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    LocalPOS.mpDevice_Name = "PAX_1";
    LocalPOS.mpPointPlusDevice = "PAX_A910__SMARTPOS0001";
    LocalPOS.EmpresaMercadoPago = "Comercio de Prueba";
    // Both customer display hooks write to the same list, so a test can check their order too: a
    // state is stored as its number ("7") and a refresh as "r:" plus its text, giving "r:" when
    // the text is empty.
    EnlacesPagos.EstadoCustomerDisplay = [this](int e) { display.push_back(std::to_string(e)); };
    EnlacesPagos.RefrescarCustomerDisplay = [this](const std::string& m) { display.push_back("r:" + m); };
  }
  // Undone in the reverse order of SetUp: the theme goes before the base is torn down.
  void TearDown() override {
    TKestrovaTheme::Liberar();
    PagosPrueba::TearDown();
  }
  // Opens a dialog without blocking and hands its ownership to the test. Amount and reference are
  // set before show(), since showing the dialog is what starts its worker. The total label is a
  // fixed text and does not follow `importe`.
  template <typename D>
  std::unique_ptr<D> Abrir(double importe, const std::string& referencia) {
    auto d = std::make_unique<D>();
    d->Importe = Currency::FromDouble(importe);
    d->Referencia = referencia;
    d->lblTotal->setText("$1,200.00");
    d->show();
    return d;
  }
  // Both waits give up after 15 seconds and return false, so a dialog that never closes fails its
  // test instead of hanging it.
  static bool Cerrado(QDialog& d) { return Esperar([&] { return !d.isVisible(); }, std::chrono::seconds(15), true); }
  static bool Hasta(const std::function<bool()>& listo) { return Esperar(listo, std::chrono::seconds(15), true); }
  // Every text lblEstado shows, in order, as long as the returned timer lives.
  static std::unique_ptr<QTimer> Textos(QLabel* l, std::vector<std::string>& vistos) {
    auto t = std::make_unique<QTimer>();
    // With interval 0 the timer fires on each pass of the event loop, so a text is caught if it
    // survives until the next pass. Equal texts in a row are stored once. The label and `vistos`
    // are used by reference and must outlive the timer; the tests declare it after both, so it is
    // destroyed first.
    t->setInterval(0);
    QObject::connect(t.get(), &QTimer::timeout, [l, &vistos] {
      const std::string s = l->text().toStdString();
      if (l->isVisible() && (vistos.empty() || vistos.back() != s)) vistos.push_back(s);
    });
    t->start();
    return t;
  }
  // The answer of a payment search with a single result. The default id differs from those the
  // tests give to the approved payment, so an id taken from the wrong payment is noticed.
  static ordered_json Pagos(const char* estado, double monto, const char* id = "5566") {
    return {{"paging", {{"total", 1}}},
            {"results", {{{"status", estado}, {"transaction_amount", monto}, {"id", id}}}}};
  }

  // A collection of `total` with the provider media of `config`, through the
  // program's provider object; the sale's lines start empty.
  std::unique_ptr<TCobro> Cobro(TConfigCobro config, int total) {
    // The list of lines is global and outlives the collection, so lines left by an earlier sale
    // would count in this one.
    ListaTarjetas.clear();
    auto c = std::make_unique<TCobro>(config, std::vector<TTipoCondPagoCobro>{}, std::vector<TCuotaCobro>{});
    c->Proveedores = &ProveedoresPagoSistema();
    // Notices to the cashier go to `avisos` instead of a message box, which would wait for an
    // answer.
    c->Dialogos.Informar = [this](const std::string& t) { avisos.push_back(t); };
    // The Point intents carry this id without hyphens and in capitals: AB12CD34EF56.
    c->IdVenta = "ab12-cd34-ef56";
    c->TotalACobrar = c->TotalSinDescuento = Currency::FromInt(total);
    // Last, once the provider, the notices, the sale's id and the totals are in place.
    c->IniciarCobro();
    return c;
  }
  // Adds a line of `medio` for `importe`, typed in the amount field.
  static void Agregar(TCobro& c, const char* medio, int importe) {
    c.SeleccionarMedio(medio);
    c.SetTextoTotal(FormatearMonedaConMiles(Currency::FromInt(importe), 2));
    // The provider's dialog opens and closes inside this click. Whatever is to happen in the
    // dialog has to be registered with AlAbrirseDialogoDe before calling Agregar, and the result
    // can be checked as soon as it returns.
    c.btnAgregarClick();
  }
  // The references of the sale's lines, in the order they were added.
  static std::vector<std::string> Referencias() {
    std::vector<std::string> r;
    for (const auto& l : ListaTarjetas) r.push_back(l->Referencia);
    return r;
  }

  // Qt needs its application object before the first widget is made. As a member it exists before
  // SetUp runs and lasts until the fixture is destroyed.
  AplicacionPrueba<QApplication> app_;
  std::vector<std::string> display, avisos;
};

// ---------------------------------------------------------------------------
// Point

TEST_F(DialogosMP, PointElIntentoRechazadoMuestraLaRespuestaEntera) {
  // The refusal arrives with HTTP status 200: it is the status inside the body that marks it.
  const std::string error = R"({"status": "ERROR", "message": "lector ocupado"})";
  mp_->Guion("POST", "/point-api/point/services/integrations/v1", {R::RespuestaTexto(200, error)});
  auto d = Abrir<TfrmConfirmarMPPoint>(1000, "ab12-cd34");
  // The three conditions go together: a changed text alone could be read while the worker is still
  // busy, and the reference must already be in the form sent to the service, "ab12-cd34" as
  // "AB12CD34".
  ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() != "Solicitando autorización en Mercado Pago" &&
                                 !d->TrabajoEnCurso() && d->Referencia == "AB12CD34"; }));
  EXPECT_EQ(d->lblEstado->text().toStdString(), "Solicitud de pago rechazada. (" + error + ")");
  EXPECT_TRUE(mp_->Peticiones("GET", "/v1/payments/search").empty()) << "a refused intent is not followed";
  // The reader was cleared before the intent went.
  const auto todas = mp_->Peticiones();
  ASSERT_GE(todas.size(), 2u);
  EXPECT_EQ(todas[0]["metodo"], "DELETE");
  // rfind(text, 0) == 0 means "starts with": the query after the question mark is left out of the
  // comparison.
  EXPECT_EQ(todas[0]["ruta"].get<std::string>().rfind("/point-api/point/services/integrations/v1/attempt/device/PAX_1?", 0),
            0u);
  // Esc clears the reader again and closes with 2.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  // Two in all: the one sent before the intent and the one sent by Esc.
  EXPECT_EQ(mp_->Peticiones("DELETE", "/point-api/point/services/integrations/v1/attempt/device/PAX_1?").size(), 2u);
  EXPECT_EQ(display, (std::vector<std::string>{"7", "r:"}));
}

// The approved amount may differ from the asked one by less than one peso, up or down. For 1000,
// 1000.99 and 999.01 are 0.99 away and pass, while 1001 and 999 are exactly 1 away and are
// refused.
TEST_F(DialogosMP, PointApruebaAMenosDeUnPesoYSigueBuscandoSiNoEstaAprobado) {
  struct Caso {
    double aprobado;
    // 1 is the dialog's result; 0 marks the cases where the amount is refused, a message is shown
    // and the dialog stays open until Esc.
    int resultado;
  } casos[] = {{1000.99, 1}, {999.01, 1}, {1001, 0}, {999, 0}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.aprobado);
    // Requests and display entries of the previous case would otherwise be counted in this one.
    mp_->Reiniciar();
    display.clear();
    // The first search finds a rejected payment and the second an approved one, so the approval is
    // reached only if the rejection does not end the search. The id "77" checked below belongs to
    // the second.
    mp_->Guion("GET", "/v1/payments/search",
               {R::Respuesta(200, Pagos("rejected", 1000)), R::Respuesta(200, Pagos("approved", k.aprobado, "77"))});
    std::string aviso;
    // Registered before the dialog opens, since the message box blocks the flow until it is
    // answered. Its text is copied before done(1) closes it, and a non-empty `aviso` later tells
    // that it was shown.
    if (k.resultado == 0)
      AlAbrirseDialogo([&](QDialog& m) {
        if (auto* c = qobject_cast<Tfrmmessagedlg*>(&m)) aviso = c->Label1->text().toStdString();
        m.done(1);
      });
    std::vector<std::string> vistos;
    auto d = Abrir<TfrmConfirmarMPPoint>(1000, "ab12-cd34");
    auto t = Textos(d->lblEstado, vistos);
    if (k.resultado == 1) {
      ASSERT_TRUE(Cerrado(*d));
      EXPECT_EQ(d->result(), 1);
      EXPECT_EQ(d->IdPago, "77");
      EXPECT_EQ(d->Estado, "approved");
    } else {
      ASSERT_TRUE(Hasta([&] { return !aviso.empty(); }));
      EXPECT_NE(aviso.find("Error con el Pago: el monto aprobado es diferente"), std::string::npos);
      // The same text stays in the dialog once the message box is gone.
      EXPECT_EQ(d->lblEstado->text().toStdString(), aviso);
      QTest::keyClick(d.get(), Qt::Key_Escape);
      ASSERT_TRUE(Cerrado(*d));
    }
    EXPECT_NE(std::find(vistos.begin(), vistos.end(), "El Pago fue rechazado. (rejected)."), vistos.end());
    // Both the search that found the rejection and the one that found the approval must use the
    // normalised reference.
    for (const auto& p : mp_->Peticiones("GET", "/v1/payments/search"))
      EXPECT_NE(p["ruta"].get<std::string>().find("external_reference=AB12CD34"), std::string::npos);
    // The size is checked first because display[0] on an empty list would be undefined behaviour;
    // with too few entries the comparison fails cleanly against "".
    EXPECT_EQ(display.size() >= 2 ? display[0] : "", "1") << "the customer display shows the payment";
  }
}

// The intent's answer is lost after it left: it is not sent again, the
// cashier is told to check the reader, and the payment the customer makes
// on it is still found by the reference.
TEST_F(DialogosMP, PointConLaRespuestaDelIntentoPerdidaNoLoRepiteYSigueBuscando) {
  ordered_json perdida = R::Respuesta(200);
  perdida["cortar"] = true;
  mp_->Guion("POST", "/point-api/point/services/integrations/v1", {perdida});
  mp_->Guion("GET", "/v1/payments/search", {R::Respuesta(200, Pagos("approved", 1000, "88"))});
  std::vector<std::string> vistos;
  auto d = Abrir<TfrmConfirmarMPPoint>(1000, "ab12-cd34");
  auto t = Textos(d->lblEstado, vistos);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->IdPago, "88");
  // A repeated intent could charge the customer twice, hence exactly one POST.
  EXPECT_EQ(mp_->Peticiones("POST", "/point-api/point/services/integrations/v1?").size(), 1u);
  EXPECT_NE(std::find(vistos.begin(), vistos.end(), TextoIntentoInciertoPoint("AB12CD34")), vistos.end());
}

// The customer pays on the reader as the cashier presses Esc: the worker's
// search is in flight and its answer (nothing paid yet) comes after the
// dialog closed. The reference is searched once after the cancel; the
// approval is logged with its payment id and shown to the cashier, and the
// collection takes no line for it.
TEST_F(DialogosMP, PointUnPagoAprobadoAlCancelarSeAvisaAlCajero) {
  // Created before the sale so that the log lines of the whole cancel are captured.
  RegistroPrueba registro;
  TConfigCobro config;
  config.MercadoPagoPoint = true;
  auto cobro = Cobro(config, 1000);
  // The scripted answer, with no payments, is held back so that it is still pending when Esc is
  // pressed. It serves that one search; the search made after the cancel finds the intent paid
  // below.
  mp_->Guion("GET", "/v1/payments/search",
             {R::Respuesta(200, {{"paging", {{"total", 0}}}, {"results", ordered_json::array()}}, 1)});
  AvisosPrueba cajas(false);
  AlAbrirseDialogoDe<TfrmConfirmarMPPoint>([&](TfrmConfirmarMPPoint& d) {
    Hasta([&] { return !mp_->Peticiones("GET", "/v1/payments/search").empty(); });
    mp_->PagarIntento();
    // Watching for message boxes starts just before Esc, so that the box raised by the cancel is
    // the one recorded.
    cajas.Vigilar();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  Agregar(*cobro, TCobro::kMPPoint, 1000);
  // The cancelled dialog adds neither a line nor an electronic payment to the sale; the approval
  // reaches the cashier as a notice and the log as an entry.
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_TRUE(cobro->PagosElectronicos().empty());
  EXPECT_EQ(cajas.Texto(), TextoPagoPointTrasCancelar(Currency::FromInt(1000), "880001"))
      << "the approval after the cancel was dropped";
  EXPECT_TRUE(registro.Hay("pago 880001"));
  // One clearing before the intent and one for the cancel.
  EXPECT_EQ(mp_->Peticiones("DELETE", "/point-api/point/services/integrations/v1/attempt/device/PAX_1?").size(), 2u);
  ListaTarjetas.clear();
}

// A sale paid in two parts on the Point reader; the customer pays each
// intent once it is on the reader. The payments are searched by the intent's
// external reference: each part is approved by the payment made for it, not
// by the first part's payment found again under the same reference.
TEST_F(DialogosMP, PointDosPartesDeUnaVentaCadaUnaConSuPago) {
  TConfigCobro config;
  config.MercadoPagoPoint = true;
  auto cobro = Cobro(config, 2000);
  for (size_t parte = 1; parte <= 2; ++parte) {
    SCOPED_TRACE(parte);
    // Registered again for each part. Capturing `parte` by reference is fine because the handler
    // runs inside the Agregar call of the same turn of the loop.
    AlAbrirseDialogoDe<TfrmConfirmarMPPoint>([&](TfrmConfirmarMPPoint&) {
      // Waits for this part's own intent: in the second turn one POST is already there, so
      // PagarIntento must not run until the count is 2.
      ASSERT_TRUE(
          Hasta([&] { return mp_->Peticiones("POST", "/point-api/point/services/integrations/v1?").size() == parte; }));
      mp_->PagarIntento();
    });
    Agregar(*cobro, TCobro::kMPPoint, 1000);
    // One line more per part. If it is missing the test stops here, since the next part would
    // build on a wrong total.
    ASSERT_EQ(ListaTarjetas.size(), parte);
  }
  std::vector<std::string> enviadas;
  for (const auto& p : mp_->Peticiones("POST", "/point-api/point/services/integrations/v1?"))
    enviadas.push_back(TextoAJson(p["cuerpo"].get<std::string>())["external_reference"].get<std::string>());
  ASSERT_EQ(enviadas.size(), 2u);
  EXPECT_EQ(enviadas[0], "AB12CD34EF56");
  EXPECT_NE(enviadas[1], enviadas[0]) << "each intent has a reference of its own";
  EXPECT_EQ(Referencias(), (std::vector<std::string>{"880001", "880002"}));
  ASSERT_EQ(cobro->PagosElectronicos().size(), 2u);
  EXPECT_EQ(cobro->PagosElectronicos()[1].Referencia, "880002");
  ListaTarjetas.clear();
}

// ---------------------------------------------------------------------------
// Point Plus

TEST_F(DialogosMP, PointPlusSigueLaOrdenHastaProcesadaYVerificaElPago) {
  TiemposMercadoPago.Paso = 20;
  // 36 characters, longer than the ticket number allows: it is cut to the first 19,
  // "0123456789abcdefghi", both in the order and in the coupon.
  const std::string ref = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> vistos;
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, ref);
  auto t = Textos(d->lblEstado, vistos);
  // A missing or still image would have at most one frame, so this also shows that the animation
  // was loaded.
  EXPECT_EQ(d->Animacion->state(), QMovie::Running);
  EXPECT_GT(d->Animacion->frameCount(), 1);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->IdOrden, "ORD00001");
  EXPECT_EQ(d->Aprobado, Currency::FromInt(1200));
  EXPECT_EQ(d->Estado, "APPROVED");
  EXPECT_EQ(d->Resultado.Cupon, ref.substr(0, 19));
  const std::vector<std::string> esperados = {
      "Presione el botón VERDE/COBRAR en el Point para cobrar", "Acerca, inserta o desliza la tarjeta en el lector",
      "Procesando el pago...", "Pago procesado, esperando confirmación final..."};
  // Each text is searched from the place where the previous one was found, which checks the order
  // and still lets other texts appear in between.
  auto desde = vistos.begin();
  for (const auto& e : esperados) {
    desde = std::find(desde, vistos.end(), e);
    ASSERT_NE(desde, vistos.end()) << e;
  }
  const auto orden = mp_->Peticiones("POST", "/v1/orders");
  ASSERT_EQ(orden.size(), 1u);
  EXPECT_NE(orden[0]["cuerpo"].get<std::string>().find("\"ticket_number\":\"0123456789abcdefghi\""),
            std::string::npos);
  // The amount travels as text with two decimals and no thousands separator.
  EXPECT_NE(orden[0]["cuerpo"].get<std::string>().find("\"amount\":\"1200.00\""), std::string::npos);
  EXPECT_EQ(LocalPOS.paymentIntentId, "") << "an approved order is settled: nothing is kept for the next payment";
}

// The state before the end counts: "canceled" after "at_terminal" is a cancel made on the reader,
// while "canceled" after "action_required" is reported as a rejected payment.
TEST_F(DialogosMP, PointPlusTerminaConDosSiLaOrdenNoSeProcesa) {
  struct Caso {
    std::vector<std::string> estados;
    std::string pagado, texto, estado;
  } casos[] = {
      {{"created", "expired"}, "", "Respuesta no esperada: (EXPIRED)", "EXPIRED"},
      {{"at_terminal", "canceled"}, "", "El proceso de pago fue cancelado en el Point", "CANCELED"},
      {{"action_required", "canceled"}, "", "El pago no fue aprobado. Estado: RECHAZADO", "RECHAZADO"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.texto);
    mp_->Reiniciar();
    mp_->EstadosOrden(k.estados, k.pagado);
    auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
    // The dialog closes by itself with 2; no key is pressed in these cases.
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 2);
    EXPECT_NE(d->lblEstado->text().toStdString().find(k.texto), std::string::npos) << d->lblEstado->text().toStdString();
    EXPECT_EQ(d->Estado, k.estado);
    EXPECT_EQ(d->Aprobado, Currency()) << "only the verification approves";
  }
}

// The terminal processed (charged) the order; the verification reads fail
// twice and then answer: approved.
TEST_F(DialogosMP, PointPlusProcesadaSeVerificaAunqueLaLecturaFalle) {
  TiemposMercadoPago.Paso = 5;
  // One entry per read of the order, "!500" being a read that fails with that HTTP status. Read 1
  // gives created, read 2 processed, the verification fails on reads 3 and 4, and read 5 confirms:
  // the five GETs counted below.
  mp_->EstadosOrden({"created", "processed", "!500", "!503", "processed"});
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->IdOrden, "ORD00001");
  EXPECT_EQ(d->Aprobado, Currency::FromInt(1200));
  EXPECT_EQ(mp_->Peticiones("GET", "/v1/orders/ORD00001").size(), 5u);
}

// A processed order that no verification confirms (the reads fail, or
// another amount was charged) waits for the cashier: read again, refund it
// or record it as approved; Esc and closing the window do nothing.
TEST_F(DialogosMP, PointPlusProcesadaSinConfirmarEsperaLaEleccionDelCajero) {
  // Cases differ in why the order is unconfirmed and in the cashier's choice. Two cents are enough
  // for a conflict in either direction: 1199.98 and 1200.02 against 1200.00. Of the three choices,
  // Devolver ends with 2 and one refund, the other two with 1 and none.
  TiemposMercadoPago.Paso = 5;
  enum Eleccion { Consultar, Devolver, Registrar };
  struct Caso {
    std::vector<std::string> estados;
    std::string pagado, motivo;
    Eleccion eleccion;
    int resultado;
    size_t devoluciones;
  } casos[] = {
      {{"created", "processed", "!500"}, "", "El pago no fue aprobado. Estado: ", Registrar, 1, 0},
      {{"created", "processed", "!500"}, "", "El pago no fue aprobado. Estado: ", Devolver, 2, 1},
      {{"created", "processed", "!500"}, "", "El pago no fue aprobado. Estado: ", Consultar, 1, 0},
      {{"created", "processed"}, "1199.98",
       "El monto recibido no coincide con el esperado. Esperado: $1200.00, Recibido: $1199.98", Devolver, 2, 1},
      {{"created", "processed"}, "1200.02",
       "El monto recibido no coincide con el esperado. Esperado: $1200.00, Recibido: $1200.02", Registrar, 1, 0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.motivo + " " + std::to_string(k.eleccion));
    mp_->Reiniciar();
    // An order left over from the previous case would make the next dialog ask for that one first.
    LocalPOS.paymentIntentId.clear();
    mp_->EstadosOrden(k.estados, k.pagado);
    auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
    ASSERT_TRUE(Hasta([&] { return d->AprobacionSinConfirmar(); }));
    EXPECT_EQ(d->Estado, "CONFLICT");
    EXPECT_TRUE(d->pnlConflicto->isVisible());
    EXPECT_EQ(d->lblEstado->text().toStdString(),
              TextoAprobacionSinConfirmar("Error: El estado del pago o el monto no coinciden con lo esperado.\n" +
                                              k.motivo,
                                          "ORD00001"));
    // Neither may close the dialog while a charged order is undecided. The short wait lets pending
    // events run, so a delayed close would show up in the check that follows.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    d->close();
    QTest::qWait(20);
    ASSERT_TRUE(d->isVisible());
    if (k.eleccion == Consultar) {
      // Set before the click, so the new read finds the order processed with its full amount and
      // the dialog closes as approved.
      mp_->EstadosOrden({"processed"});
      d->btnConsultarDeNuevo->click();
    } else if (k.eleccion == Devolver) {
      d->btnRevertirPago->click();
    } else {
      d->btnRegistrarAprobado->click();
    }
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), k.resultado);
    if (k.resultado == 1) {
      // A payment recorded as approved must keep its order id, also when it was the cashier who
      // decided.
      EXPECT_EQ(d->IdOrden, "ORD00001");
    }
    EXPECT_EQ(mp_->Peticiones("POST", "/v1/orders/ORD00001/refund").size(), k.devoluciones);
    EXPECT_TRUE(mp_->Peticiones("POST", "/v1/orders/ORD00001/cancel").empty()) << "a paid order is not cancelled";
  }
}

TEST_F(DialogosMP, PointPlusCancelaLaOrdenAnteriorAntesDeLaNuevaTambienTrasReiniciar) {
  // An order of before a restart, remembered in the settings, not paid: it
  // is asked for, then cancelled.
  LocalPOS.paymentIntentId = "ORD-DE-AYER";
  mp_->EstadosOrden({"created"});
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  ASSERT_TRUE(Hasta([&] { return d->IdOrden == "ORD00001"; }));
  std::vector<std::string> p;
  // Flattens the requests to "METHOD path" in the order received, so that their positions can be
  // compared.
  for (const auto& e : mp_->Peticiones()) p.push_back(e["metodo"].get<std::string>() + " " + e["ruta"].get<std::string>());
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], "GET /v1/orders/ORD-DE-AYER") << "asked for before anything else";
  const auto cancel = std::find(p.begin(), p.end(), "POST /v1/orders/ORD-DE-AYER/cancel");
  const auto nueva = std::find(p.begin(), p.end(), "POST /v1/orders");
  ASSERT_NE(cancel, p.end());
  // Both are iterators of the same list, so the smaller one was sent first. The wait for ORD00001
  // above already showed that the new order was sent.
  EXPECT_LT(cancel, nueva);
  EXPECT_EQ(LocalPOS.paymentIntentId, "ORD00001");
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(d->Estado, "CANCELED");
  EXPECT_EQ(mp_->Peticiones("POST", "/v1/orders/ORD00001/cancel").size(), 1u);
  // Cancelled, it is settled: the next payment has nothing older to ask for.
  EXPECT_EQ(LocalPOS.paymentIntentId, "");
  // Empties the list of requests, so that index 0 below is the first request of the second dialog.
  mp_->Reiniciar();
  mp_->EstadosOrden({"created"});
  auto otra = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  ASSERT_TRUE(Hasta([&] { return !otra->IdOrden.empty(); }));
  EXPECT_EQ(mp_->Peticiones()[0]["ruta"], "/v1/orders");
  QTest::keyClick(otra.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*otra));
}

// The program died after the order was created and the customer paid it:
// the next payment finds the saved order paid, says so with its reference
// and amount, cancels nothing and sends no new order until the cashier
// retries.
TEST_F(DialogosMP, PointPlusUnaOrdenAnteriorPagadaSeInformaYNoSeCancela) {
  {
    std::string id, error;
    bool sinConexion = false;
    TMercadoPagoPointPlus::Token(LocalPOS.mpAccess_token);
    ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("PAX_A910__SMARTPOS0001", "VENTA-1", "VENTA-1", id, error,
                                                  Currency::FromInt(800), sinConexion));
    ASSERT_EQ(id, "ORD00001");
  }
  ASSERT_EQ(LocalPOS.paymentIntentId, "ORD00001") << "saved as the program died";
  mp_->EstadosOrden({"processed"});
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  ASSERT_TRUE(Hasta([&] { return d->Estado == "ALREADY"; }));
  EXPECT_EQ(d->lblEstado->text().toStdString(), TextoOrdenAnteriorPagadaPointPlus("ORD00001", Currency::FromInt(800)));
  EXPECT_TRUE(mp_->Peticiones("POST", "/v1/orders/ORD00001/cancel").empty()) << "a paid order is never cancelled";
  // The one POST counted is the order created in the block above.
  EXPECT_EQ(mp_->Peticiones("POST", "/v1/orders").size(), 1u) << "no new order yet";
  EXPECT_EQ(LocalPOS.paymentIntentId, "") << "reported once";
  // Retrying charges this sale.
  mp_->EstadosOrden({"created"});
  QTest::keyClick(d.get(), Qt::Key_F10);
  ASSERT_TRUE(Hasta([&] { return d->IdOrden == "ORD00002"; }));
  EXPECT_TRUE(mp_->Peticiones("POST", "/v1/orders/ORD00001/cancel").empty());
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
}

TEST_F(DialogosMP, PointPlusCerradoMientrasSeCreaLaOrdenNoLaDejaEnLaTerminal) {
  // The order is created after the cashier closed the dialog: its id never
  // reached the dialog, so the worker cancels it.
  mp_->Guion("POST", "/v1/orders", {R::Respuesta(201, {{"id", "ORD-LENTA"}, {"status", "created"}}, 0.6)});
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  // Esc must fall after the request has left and before its answer: earlier there would be no
  // order to cancel, later the dialog would already know the id.
  ASSERT_TRUE(Hasta([&] { return !mp_->Peticiones("POST", "/v1/orders").empty(); }));
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  // Destroying the dialog has to wait for its worker: the cancel is counted right after, with no
  // further wait.
  d.reset();
  EXPECT_EQ(mp_->Peticiones("POST", "/v1/orders/ORD-LENTA/cancel").size(), 1u);
}

TEST_F(DialogosMP, PointPlusUnCancelRechazadoDejaElDialogoAbiertoEnConflicto) {
  // The order stays on the terminal, so the dialog keeps following it until Esc.
  mp_->EstadosOrden({"at_terminal"});
  const ordered_json e409 = R::Respuesta(409, {{"errors", {{{"message", "payment in process"}}}}});
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  ASSERT_TRUE(Hasta([&] { return d->IdOrden == "ORD00001"; }));
  // Three refusals, one for each attempt that the cancel makes before it gives up. A fourth
  // attempt would break the count below.
  mp_->Guion("POST", "/v1/orders/ORD00001/cancel", {e409, e409, e409});
  QTest::keyClick(d.get(), Qt::Key_Escape);
  // Checked without waiting: the attempts are made while the key press is being handled, so the
  // outcome is there when keyClick returns.
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->Estado, "CONFLICT");
  EXPECT_EQ(d->lblEstado->text().toStdString(),
            "El pago enviado no puede ser cancelado. Cancelelo manualmente en el Point presionando la tecla "
            "ROJA/INICIO.");
  // The id is dropped although the order was not cancelled; this is what lets the next Esc close
  // the dialog.
  EXPECT_EQ(d->IdOrden, "");
  EXPECT_EQ(mp_->Peticiones("POST", "/v1/orders/ORD00001/cancel").size(), 3u);
  // With no order left to cancel the next Esc closes.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
}

TEST_F(DialogosMP, PointPlusSinResolucionDeNombresPideReintentar) {
  // The status is 200, so it is the text about the host name that makes the dialog report a lost
  // connection.
  mp_->Guion("POST", "/v1/orders", {R::RespuestaRazon(200, "Could not resolve host: host name resolution")});
  auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
  ASSERT_TRUE(Hasta([&] { return d->SinConexion; }));
  EXPECT_EQ(d->lblEstado->text().toStdString(), "Sin conexión a internet. Por favor reintente.");
  EXPECT_TRUE(d->imgWifiGrande->isVisible());
  EXPECT_FALSE(d->imgMP1->isVisible());
  EXPECT_EQ(d->lblConexion->text().toStdString(), "Sin conexión");
  // The same state as with an older paid order: in both the dialog stays open and F10 starts
  // again.
  EXPECT_EQ(d->Estado, "ALREADY");
  // F10 tries again with a new reference; this time the order goes.
  mp_->EstadosOrden({"created"});
  const std::string antes = d->Referencia;
  QTest::keyClick(d.get(), Qt::Key_F10);
  ASSERT_TRUE(Hasta([&] { return d->IdOrden == "ORD00001"; }));
  EXPECT_NE(d->Referencia, antes);
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
}

TEST_F(DialogosMP, PointPlusSinTerminalVinculadaNoEmpieza) {
  for (const char* t : {"", "<Ninguna>", "  "}) {
    LocalPOS.mpPointPlusDevice = t;
    auto d = Abrir<TfrmConfirmarMPPointPlus>(1200, NuevoGUID());
    // The condition is never met: this just lets events run for 60 ms, time in which a worker
    // started by mistake would show.
    Esperar([] { return false; }, std::chrono::milliseconds(60), true);
    EXPECT_FALSE(d->TrabajoEnCurso());
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
  }
  // Checked after the loop: none of the three names may cause a request, not even the one made of
  // blanks.
  EXPECT_TRUE(mp_->Peticiones().empty());
}

// The cases sit on both sides of the limits: stable from 90, unstable from 30 to 89, no connection
// below 30. While unstable the payment image stays and the state text gives way to the connection
// panel; below 30 the large Wi-Fi image takes over.
TEST_F(DialogosMP, PointPlusLaCalidadDeLaConexion) {
  struct Caso {
    int32_t p;
    const char* texto;
    bool panel, imagen, estado, grande;
  } casos[] = {{100, "Conexión estable", false, true, true, false},
               {90, "Conexión estable", false, true, true, false},
               {89, "Conexión inestable", true, true, false, false},
               {30, "Conexión inestable", true, true, false, false},
               {29, "Sin conexión", true, false, false, true}};
  TfrmConfirmarMPPointPlus d;
  // Keeps show() from starting the worker, so the quality comes only from the calls below. The
  // dialog must still be shown, since isVisible() is false for children of a hidden window.
  d.IniciarAlMostrar = false;
  d.show();
  for (const auto& k : casos) {
    SCOPED_TRACE(k.p);
    d.CalidadFinish(k.p);
    EXPECT_EQ(d.lblConexion->text().toStdString(), k.texto);
    EXPECT_EQ(d.pnlConexion->isVisible(), k.panel);
    EXPECT_EQ(d.imgMP1->isVisible(), k.imagen);
    EXPECT_EQ(d.lblEsperandoPago->isVisible(), k.imagen);
    EXPECT_EQ(d.lblEstado->isVisible(), k.estado);
    EXPECT_EQ(d.imgWifiGrande->isVisible(), k.grande);
  }
}

// ---------------------------------------------------------------------------
// Transfers

TEST_F(DialogosMP, TransferenciaDosCandidatasYConfirmarLaSegunda) {
  // This transfer is already in the cash movements. It matches the amount exactly, so being
  // registered is the only reason to leave it out.
  PagoRegistrado("TR-USADA", 1000, "TRANSFERENCIA");
  // Against an amount of 1000, 1050 and 950 are offered and 1112 is not. A null email checks the
  // label too: that payer is shown by document alone, "CUIT 4", with no gap before it.
  const ordered_json transferencias = {
      {"results",
       {{{"transaction_amount", 1000}, {"external_reference", "TR-USADA"},
         {"payer", {{"email", nullptr}, {"identification", {{"type", "DNI"}, {"number", "1"}}}}}},
        {{"transaction_amount", 1050}, {"external_reference", "TR-A"},
         {"payer", {{"email", "ana@correo.com"}, {"identification", {{"type", "DNI"}, {"number", "2"}}}}}},
        {{"transaction_amount", 1112}, {"external_reference", "TR-LEJOS"},
         {"payer", {{"email", nullptr}, {"identification", {{"type", "DNI"}, {"number", "3"}}}}}},
        {{"transaction_amount", 950}, {"external_reference", "TR-B"},
         {"payer", {{"email", nullptr}, {"identification", {{"type", "CUIT"}, {"number", "4"}}}}}}}}};
  // The first search brings nothing, so the dialog has to search again by itself to reach the
  // list.
  mp_->Guion("GET", "/v1/payments/search",
             {R::Respuesta(200, {{"results", ordered_json::array()}}), R::Respuesta(200, transferencias)});
  auto d = Abrir<TfrmConfirmarMPTransferencia>(1000, "VENTA-1");
  ASSERT_TRUE(Hasta([&] { return d->Paneles().size() == 2; }));
  EXPECT_EQ(d->lblEstado->text().toStdString(),
            "Por favor confirme uno de los siguientes pagos. Verifique que coincidan los totales.");
  EXPECT_EQ(d->windowTitle().toStdString(), "Esperando pago para Comercio de Prueba");
  const auto paneles = d->Paneles();
  EXPECT_EQ(paneles[0]->Label1->text().toStdString(), "ana@correo.com DNI 2");
  EXPECT_EQ(paneles[1]->Label1->text().toStdString(), "CUIT 4");
  EXPECT_EQ(paneles[1]->Label2->text().toStdString(), "950.00");
  EXPECT_EQ(paneles[1]->Boton->text().toStdString(), "CONFIRMAR");
  EXPECT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); })) << "the list is not refreshed";
  // The second panel is chosen because taking the first by mistake would give TR-A and 1050.
  QTest::mouseClick(paneles[1]->Boton, Qt::LeftButton);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->IdPago, "TR-B");
  EXPECT_EQ(d->Referencia, "TR-B");
  // The amount approved is that of the transfer, 950, and not the 1000 asked for.
  EXPECT_EQ(d->Aprobado, Currency::FromInt(950));
  // One empty search and one with the list: once candidates are shown the search stops, so the
  // panels do not change under the cashier's click.
  EXPECT_EQ(mp_->Peticiones("GET", "/v1/payments/search").size(), 2u);
}

// A sale paid by two transfers. A transfer reaches the cash movements only
// when the sale is saved, so the second search still lists the first one:
// confirmed again, it pays nothing more (the cashier is told) and the
// second part is paid by the second transfer.
TEST_F(DialogosMP, TransferenciaYaTomadaEnElCobroNoPagaOtraParte) {
  auto transferencia = [](const char* ref, const char* correo) {
    return ordered_json{{"transaction_amount", 1000},
                        {"external_reference", ref},
                        {"payer", {{"email", correo}, {"identification", {{"type", "DNI"}, {"number", "1"}}}}}};
  };
  const ordered_json una = {{"results", {transferencia("TR-A", "ana@correo.com")}}};
  const ordered_json dos = {
      {"results", {transferencia("TR-A", "ana@correo.com"), transferencia("TR-B", "beto@correo.com")}}};
  // One answer for each time the dialog is opened: first TR-A alone, then twice the list with
  // both.
  mp_->Guion("GET", "/v1/payments/search", {R::Respuesta(200, una), R::Respuesta(200, dos), R::Respuesta(200, dos)});
  TConfigCobro config;
  config.MercadoPagoTransferencia = true;
  auto cobro = Cobro(config, 2000);
  // The cashier confirms the transfer shown in place `cual`.
  auto confirmar = [&](size_t cual) {
    // `cual` is captured by value because the handler runs later, inside Agregar, when the call to
    // confirmar has already returned.
    AlAbrirseDialogoDe<TfrmConfirmarMPTransferencia>([&, cual](TfrmConfirmarMPTransferencia& d) {
      ASSERT_TRUE(Hasta([&] { return d.Paneles().size() > cual; }));
      QTest::mouseClick(d.Paneles()[cual]->Boton, Qt::LeftButton);
    });
  };
  confirmar(0);
  Agregar(*cobro, TCobro::kMPTransferencia, 1000);
  ASSERT_EQ(Referencias(), std::vector<std::string>{"TR-A"});
  // TR-A is again in place 0 of the second list, so the same transfer is confirmed twice.
  confirmar(0);
  Agregar(*cobro, TCobro::kMPTransferencia, 1000);
  EXPECT_EQ(Referencias(), std::vector<std::string>{"TR-A"}) << "the same transfer pays once";
  EXPECT_EQ(avisos, std::vector<std::string>{"La transferencia TR-A ya está registrada en este cobro. Elija la "
                                             "transferencia de este pago."});
  EXPECT_EQ(cobro->PagosElectronicos().size(), 1u);
  // Place 1 is TR-B. The refused attempt left 1000 of the 2000 still to be paid, which this
  // transfer covers.
  confirmar(1);
  Agregar(*cobro, TCobro::kMPTransferencia, 1000);
  EXPECT_EQ(Referencias(), (std::vector<std::string>{"TR-A", "TR-B"}));
  // One search per opening: the refusal of TR-A did not cause another.
  EXPECT_EQ(mp_->Peticiones("GET", "/v1/payments/search").size(), 3u);
  ListaTarjetas.clear();
}

TEST_F(DialogosMP, TransferenciaSinCuentaNoBuscaYEscCierra) {
  // Token and user are both emptied, so the dialog opens with no account to search in.
  LocalPOS.mpAccess_token.clear();
  LocalPOS.mpUser_id.clear();
  auto d = Abrir<TfrmConfirmarMPTransferencia>(1000, "VENTA-1");
  Esperar([] { return false; }, std::chrono::milliseconds(60), true);
  EXPECT_FALSE(d->TrabajoEnCurso());
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_TRUE(mp_->Peticiones().empty());
  // The display is told of the cancel even though no search was made; here the refresh carries a
  // text, unlike the empty one of the Point dialog.
  EXPECT_EQ(display, (std::vector<std::string>{"7", "r:MP Cancelar"}));
}

}  // namespace
