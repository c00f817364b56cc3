// Yappy against the checkout API stand-in: when it is offered, the session,
// QR and status requests with their headers and bodies, the final statuses,
// the cancel that closes the session (or is refused), and a payment Yappy
// completed before the cancel reached it.
#include <gtest/gtest.h>

#include <QTest>

#include "payments/ProveedorPagoPrueba.h"
#include "payments/screens/uConfirmarYappy.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/uyappy.h"
#include "support/DialogosPrueba.h"

using nlohmann::ordered_json;
using R = ProveedorPrueba;

namespace {

// Each value is distinct, so a header that carries the wrong one fails its comparison. The first
// three are also searched for in the lines of Lineas(), where they must not appear.
constexpr const char* kApiKey = "api-key-yappy-1";
constexpr const char* kSecreto = "secreto-yappy-2";
constexpr const char* kSesion = "sesion-yappy-3";
constexpr const char* kHash = "YAPPY-HASH-0001-PAGAR";

class Yappy : public ProveedorPagoPrueba {
 protected:
  // LocalPOS and the state inside TYappy outlive a single test, so each test starts with all four
  // credentials filled in and TYappy cleared. A token left by an earlier test would let requests
  // go out in tests that expect none.
  void SetUp() override {
    ProveedorPagoPrueba::SetUp();
    LocalPOS.URLYappy = proveedor_->Base();
    LocalPOS.sYappyApiKey = kApiKey;
    LocalPOS.sYappySecretKey = kSecreto;
    LocalPOS.sYappyGroupId = "GRUPO-1";
    LocalPOS.sYappyDeviceId = "CAJA-1";
    TYappy::ClearState();
  }
  void TearDown() override {
    TYappy::ClearState();
    LocalPOS.URLYappy.clear();
    LocalPOS.sYappyApiKey.clear();
    LocalPOS.sYappySecretKey.clear();
    LocalPOS.sYappyGroupId.clear();
    LocalPOS.sYappyDeviceId.clear();
    ProveedorPagoPrueba::TearDown();
  }
  // The session and the QR for the transaction "TX-9"; then the statuses
  // given (each answered after 10 ms), the last one staying.
  static void Servicio(std::vector<std::string> estados, int cierre = 200) {
    // The session answer supplies the token that later requests must carry as their authorization
    // header, and the QR answer supplies the id in the path polled below. Changing "TX-9" in one
    // place only would leave the polls without a script.
    proveedor_->Guion("POST", "/v1/session/device", {R::Respuesta(200, {{"body", {{"token", kSesion}}}}, true)});
    proveedor_->Guion("POST", "/v1/qr/generate/DYN",
                      {R::Respuesta(200, {{"body", {{"transactionId", "TX-9"}, {"hash", kHash}}}}, true)});
    std::vector<ordered_json> r;
    for (const auto& e : estados) r.push_back(R::Respuesta(200, {{"body", {{"status", e}}}}, false, 0.01));
    // With {"PENDING", "", "COMPLETED"} the first two are answered once each and COMPLETED from
    // then on. The check is needed because back() on an empty vector is undefined, and
    // Servicio({}) is a valid call.
    if (!r.empty()) r.back()["fija"] = true;
    proveedor_->Guion("GET", "/v1/transaction/TX-9", r);
    // The close answers 200 by default; a test passes another status, such as 409, to have the
    // cancel refused.
    proveedor_->Guion("DELETE", "/v1/session/device", {R::Respuesta(cierre, ordered_json::object(), true)});
  }
  // show() returns at once, unlike exec(), so the test goes on with the dialog open and can press
  // keys and read its labels. The caller owns the dialog, which is destroyed at the end of its
  // scope.
  std::unique_ptr<TfrmConfirmarYappy> Abrir() {
    auto d = std::make_unique<TfrmConfirmarYappy>();
    d->Importe = Currency::FromInt(250);
    d->lblTotal->setText("$250.00");
    d->show();
    return d;
  }
  size_t Consultas() const { return proveedor_->Peticiones("GET", "/v1/transaction/").size(); }
};

TEST_F(Yappy, ConUnDatoVacioNoSeOfreceNiEmpieza) {
  // Pointers to members let the loop blank one credential at a time while the other three stay
  // valid, so each round shows that this one alone is enough to withhold Yappy.
  std::string TrecPOS::*campos[] = {&TrecPOS::sYappyApiKey, &TrecPOS::sYappySecretKey,
                                       &TrecPOS::sYappyGroupId, &TrecPOS::sYappyDeviceId};
  for (auto campo : campos) {
    const std::string antes = LocalPOS.*campo;
    // A single space rather than an empty string: a value of blanks counts as missing too.
    LocalPOS.*campo = " ";
    EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::Yappy)) << antes;
    auto d = Abrir();
    // Gives a worker started by mistake time to show itself before the checks that none is running
    // and, after the loop, that no request was sent.
    Pausa(300);
    EXPECT_FALSE(d->TrabajoEnCurso());
    EXPECT_EQ(d->lblEstado->text().toStdString(),
              "Verifique esten configurados los parametros de Yappy en la página de configuración de su Empresa.");
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->Estado, "CANCELED");
    // Put back before the next round. Otherwise the blanks would pile up and the final check that
    // Yappy is offered again would fail.
    LocalPOS.*campo = antes;
  }
  EXPECT_TRUE(proveedor_->Peticiones().empty());
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::Yappy));
}

TEST_F(Yappy, UnPagoCompletadoDevuelveLaTransaccion) {
  // The empty status in the middle must be taken as "not settled yet": the dialog has to keep
  // polling past it until COMPLETED.
  Servicio({"PENDING", "", "COMPLETED"});
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::Yappy;
  s.Importe = Currency::FromInt(250);
  s.Etiqueta = "$250.00";
  std::string qr, ultimo;
  // Registered before Confirmar(), which returns only once the dialog has its answer. The QR is
  // read once, while it is visible; the label is copied on every pass, so the last copy is the
  // text shown as the dialog closes.
  AlAbrirseDialogoDe<TfrmConfirmarYappy>([&](TfrmConfirmarYappy& d) {
    Hasta([&] {
      if (qr.empty() && d.BarcodeQR1->isVisible()) qr = LeerQR(*d.BarcodeQR1);
      ultimo = d.lblEstado->text().toStdString();
      return !d.isVisible();
    });
  });
  const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Id, "TX-9");
  EXPECT_FALSE(r.ConTarjeta);
  EXPECT_EQ(qr, kHash);
  EXPECT_EQ(ultimo, "Pago completado exitosamente");

  const ordered_json todas = proveedor_->Peticiones();
  // One session, one QR and three status requests make five. It is an ASSERT because the lines
  // below index into the list.
  ASSERT_GE(todas.size(), 5u);
  EXPECT_EQ(todas[0]["ruta"], "/v1/session/device");
  // The session request is what obtains the token, so it cannot carry one yet.
  EXPECT_FALSE(todas[0]["cabeceras"].contains("authorization"));
  EXPECT_EQ(TextoAJson(todas[0]["cuerpo"].get<std::string>()),
            ordered_json({{"body", {{"device", {{"id", "CAJA-1"}, {"name", ""}, {"user", ""}}}, {"group_id", "GRUPO-1"}}}}));
  EXPECT_EQ(todas[1]["ruta"], "/v1/qr/generate/DYN");
  // Compared as raw text, not as parsed JSON, so the order of the keys and the form of the numbers
  // count: 250 must not go out as 250.0.
  EXPECT_EQ(todas[1]["cuerpo"],
            R"({"body":{"charge_amount":{"sub_total":250,"tax":0,"tip":0,"discount":0,"total":250}}})");
  for (const auto& p : todas) {
    SCOPED_TRACE(p["ruta"].get<std::string>());
    EXPECT_EQ(p["cabeceras"]["api-key"], kApiKey);
    EXPECT_EQ(p["cabeceras"]["secret-key"], kSecreto);
    EXPECT_EQ(p["cabeceras"]["content-type"], "application/json");
    EXPECT_EQ(p["cabeceras"]["accept"], "application/json");
    // The loop variable is a reference, so comparing addresses picks out the first request, the
    // only one sent before there is a token.
    if (&p != &todas[0]) {
      EXPECT_EQ(p["cabeceras"]["authorization"], kSesion);
    }
  }
  for (const auto& l : Lineas())
    for (const char* secreto : {kApiKey, kSecreto, kSesion}) EXPECT_EQ(l.find(secreto), std::string::npos) << l;
}

TEST_F(Yappy, LosEstadosFinalesCierranConDos) {
  struct Caso {
    const char *estado, *texto;
  } casos[] = {{"EXPIRED", "Pago expirado. Por favor intente nuevamente"},
               {"DECLINED", "Pago rechazado. Por favor intente otro método de pago"},
               {"FAILED", "Pago fallido. Por favor intente nuevamente"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    // Consultas() must start from zero in each case, or the count of two below would include the
    // polls of the case before.
    proveedor_->Reiniciar();
    Servicio({"PENDING", k.estado});
    auto d = Abrir();
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 2);
    EXPECT_EQ(d->lblEstado->text().toStdString(), k.texto);
    // A payment that did not go through must not leave a transaction id behind, although the QR
    // had brought "TX-9".
    EXPECT_TRUE(d->IdPago.empty());
    const size_t n = Consultas();
    // One poll got PENDING and the next got the final status. That status stays scripted, so a
    // worker still polling would be answered again and the count would grow during the pause
    // below.
    EXPECT_EQ(n, 2u);
    Pausa(80);
    EXPECT_EQ(Consultas(), n);
  }
}

TEST_F(Yappy, LasFallasDeSesionYDeQRQuedanEnPantalla) {
  struct Caso {
    ordered_json sesion, qr;
    const char* texto;
  } casos[] = {
      {R::Respuesta(401, ordered_json::object()), nullptr, "Error al abrir sesión de Yappy"},
      {R::Respuesta(200, {{"body", ordered_json::object()}}), nullptr, "Error al abrir sesión de Yappy"},
      {R::Respuesta(200, {{"body", {{"token", kSesion}}}}), R::Respuesta(200, {{"body", {{"transactionId", "TX-9"}}}}),
       "Error al generar código QR"},
      {R::Respuesta(200, {{"body", {{"token", kSesion}}}}), R::Respuesta(200, ordered_json::object()),
       "Error al generar código QR"},
      {R::Respuesta(200, {{"body", {{"token", kSesion}}}}), R::RespuestaTexto(200, "<html>"),
       "Error al generar código QR"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.texto);
    proveedor_->Reiniciar();
    // Without this the token of an earlier case could stand in for the session that this case
    // makes fail.
    TYappy::ClearState();
    proveedor_->Guion("POST", "/v1/session/device", {k.sesion});
    // A null here means that the session fails first, so no QR request is expected and none is
    // scripted.
    if (!k.qr.is_null()) proveedor_->Guion("POST", "/v1/qr/generate/DYN", {k.qr});
    auto d = Abrir();
    ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() == k.texto; }));
    // The text can appear while the worker is still finishing. Only once it has stopped does a
    // count of zero polls mean that none will follow.
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->BarcodeQR1->isVisible());
    EXPECT_EQ(Consultas(), 0u);
    // The dialog stays open after these failures, so the test closes it itself.
    d->done(2);
  }
}

TEST_F(Yappy, SinSesionLaConsultaNoSeManda) {
  // Called straight after ClearState(), so there is no token. The status, QR and close calls must
  // each fail by their return value and leave the provider without a single request.
  const TYappy::TPaymentStatus e = TYappy::ObtenerEstadoTransaccion("TX-9");
  EXPECT_EQ(e.status, "");
  EXPECT_EQ(e.error, "No token available");
  EXPECT_EQ(TYappy::GenerarQR(Currency::FromInt(5), {}, {}, {}), "");
  EXPECT_FALSE(TYappy::CerrarSesion());
  EXPECT_TRUE(proveedor_->Peticiones().empty());
  // With a session, a refused status request is a connection error.
  Servicio({});
  TYappy::CopiarCredenciales();
  ASSERT_TRUE(TYappy::AbrirSesion("CAJA-1", "", "", "GRUPO-1"));
  EXPECT_EQ(TYappy::ObtenerEstadoTransaccion("TX-404").error, "Connection error");
  // The sub-total takes off tax and tip and adds the discount back; cents
  // go as the shortest decimal.
  TYappy::GenerarQR(Currency::FromDouble(112.5), Currency::FromDouble(10.25), Currency::FromInt(2), Currency::FromInt(1));
  const auto qr = proveedor_->Peticiones("POST", "/v1/qr/generate/DYN");
  ASSERT_EQ(qr.size(), 1u);
  // 112.5 - 10.25 - 2 + 1 = 101.25, and the total goes out unchanged as 112.5.
  EXPECT_EQ(qr[0]["cuerpo"],
            R"({"body":{"charge_amount":{"sub_total":101.25,"tax":10.25,"tip":2,"discount":1,"total":112.5}}})");
}

TEST_F(Yappy, EscCierraLaSesionYUnRechazoDejaElDialogoAbierto) {
  struct Caso {
    int cierre;
    const char* estado;
    bool abierto;
  } casos[] = {{200, "CANCELED", false}, {409, "CONFLICT", true}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    proveedor_->Reiniciar();
    Servicio({"PENDING"}, k.cierre);
    auto d = Abrir();
    // Waits for a first poll as well as the QR, so that Esc arrives while the worker is busy with
    // a live transaction.
    ASSERT_TRUE(Hasta([&] { return d->BarcodeQR1->isVisible() && Consultas() > 0; }));
    EXPECT_EQ(d->lblEstado->text().toStdString(), "Escanee el código QR");
    QTest::keyClick(d.get(), Qt::Key_Escape);
    // Checked with no wait after the key: the cancel has to be sent and answered before the key
    // press returns, which is why exactly one DELETE can be counted just below.
    EXPECT_EQ(d->Estado, k.estado);
    const auto cierres = proveedor_->Peticiones("DELETE", "/v1/session/device");
    ASSERT_EQ(cierres.size(), 1u);
    EXPECT_EQ(cierres[0]["cabeceras"]["authorization"], kSesion);
    if (k.abierto) {
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(d->lblEstado->text().toStdString(),
                "El pago enviado no puede ser cancelado. Cancelelo manualmente en el dispositivo.");
      // Closing the window then closes it (still "CONFLICT"): it never stays
      // open with its worker stopped.
      d->close();
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->result(), 2);
      EXPECT_EQ(d->Estado, "CONFLICT");
      ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
      continue;
    }
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 2);
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    const size_t n = Consultas();
    // PENDING would be answered for as long as it is asked, so a count that stands still shows
    // that polling ended with the dialog.
    Pausa(60);
    EXPECT_EQ(Consultas(), n);
  }
}

// The customer pays while the cashier cancels: Yappy holds the payment
// completed when the cancel reaches it, and the dialog has not heard of it
// yet. The cancel is still sent (the session closed), and the dialog
// answers what Yappy holds: the payment, with its transaction, for the
// sale to record. Esc and closing the window alike.
TEST_F(Yappy, UnPagoCompletadoAntesDeLaCancelacionNoSePierde) {
  for (const bool cerrarVentana : {false, true}) {
    SCOPED_TRACE(cerrarVentana ? "ventana cerrada" : "Esc");
    proveedor_->Reiniciar();
    TYappy::ClearState();
    Servicio({"PENDING"});
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::Yappy;
    s.Importe = Currency::FromInt(250);
    s.Etiqueta = "$250.00";
    AlAbrirseDialogoDe<TfrmConfirmarYappy>([&](TfrmConfirmarYappy& d) {
      ASSERT_TRUE(Hasta([&] { return d.BarcodeQR1->isVisible() && Consultas() > 0; }));
      // Paid at Yappy from now on. The worker's next answer can reach the
      // dialog only through its event loop, after the cancel below.
      proveedor_->Reiniciar();
      // COMPLETED stays scripted, so the worker and the cancel get the same answer whichever asks
      // first, and in whatever order.
      proveedor_->Guion("GET", "/v1/transaction/TX-9",
                        {R::Respuesta(200, {{"body", {{"status", "COMPLETED"}}}}, true)});
      proveedor_->Guion("DELETE", "/v1/session/device", {R::Respuesta(200, ordered_json::object(), true)});
      if (cerrarVentana)
        d.close();
      else
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
    EXPECT_EQ(r.Resultado, 1);
    EXPECT_EQ(r.Id, "TX-9");
    // The answer is a payment and not a cancellation, so no "CANCELED" may come with it even
    // though the cashier did cancel.
    EXPECT_EQ(r.Estado, "");
    EXPECT_EQ(proveedor_->Peticiones("DELETE", "/v1/session/device").size(), 1u) << "the cancel was sent";
  }
}

TEST_F(Yappy, UnQRSinTransaccionPropiaNoUsaLaAnterior) {
  // A QR answered without its own transaction id is no QR: polling the
  // previous sale's transaction could approve this one with that payment.
  proveedor_->Guion("POST", "/v1/session/device", {R::Respuesta(200, {{"body", {{"token", kSesion}}}}, true)});
  // The first QR request gets an id and a hash, the second only a hash. The second call must
  // return "" in spite of that hash, and must also forget "TX-9", so that nothing is left to poll.
  proveedor_->Guion("POST", "/v1/qr/generate/DYN",
                    {R::Respuesta(200, {{"body", {{"transactionId", "TX-9"}, {"hash", kHash}}}}),
                     R::Respuesta(200, {{"body", {{"hash", kHash}}}}, true)});
  TYappy::CopiarCredenciales();
  ASSERT_TRUE(TYappy::AbrirSesion("CAJA-1", "", "", "GRUPO-1"));
  EXPECT_EQ(TYappy::GenerarQR(Currency::FromInt(250), {}, {}, {}), kHash);
  EXPECT_EQ(TYappy::TransaccionId(), "TX-9");
  EXPECT_EQ(TYappy::GenerarQR(Currency::FromInt(250), {}, {}, {}), "");
  EXPECT_EQ(TYappy::TransaccionId(), "");
}

}  // namespace
