// The Clover cloud connector against two REST stand-ins (the production and
// the sandbox host) and the maker's cloud stand-in for the merchant's token:
// the sale request, its retries and failures, polling a pending payment,
// cancelling, the device list and the operations that do nothing.
#include <chrono>
#include <string>
#include <vector>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "payments/ConectorCloverPrueba.h"
#include "payments/screens/uAvisoPagoTardioClover.h"
#include "payments/screens/uConfirmarClover.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/uCloverCloudConnector.h"
#include "support/DialogosPrueba.h"
#include "support/NubePrueba.h"
#include "support/RegistroPrueba.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

using nlohmann::ordered_json;
using R = CloverNubePrueba;

namespace {

// Differs from the configured token passed in Nube(), so the authorization header shows which of
// the two a request used, and the log can be searched for each.
constexpr const char* kTokenNube = "TOKEN-NUBE-CLOVER-98765";

class CloverNube : public CloverPruebaBase {
 protected:
  static void SetUpTestSuite() {
    produccion_ = std::make_unique<CloverNubePrueba>();
    sandbox_ = std::make_unique<CloverNubePrueba>();
    nube_ = std::make_unique<NubePrueba>();
  }
  static void TearDownTestSuite() {
    produccion_.reset();
    sandbox_.reset();
    nube_.reset();
  }
  void SetUp() override {
    CloverPruebaBase::SetUp();
    // The hosts outlive each test, so scripts and recorded requests left by the previous one must
    // go first. Exact counts such as one payment request depend on it.
    produccion_->Reiniciar();
    sandbox_->Reiniciar();
    nube_->ApuntarLocalPOS();
    LocalPOS.CloverURLProduccion = produccion_->Base();
    // The trailing slash is deliberate: a sandbox sale must still leave BaseAddress() equal to
    // Base() without it, so the connector has to cope with a configured URL that ends in a slash.
    LocalPOS.CloverURLSandbox = sandbox_->Base() + "/";
    Acceso("production");
  }
  void TearDown() override {
    CloverPruebaBase::TearDown();
    // LocalPOS is global, and one test changes idEmpresa. Clearing the three fields keeps this
    // suite's cloud address, token and company from reaching later tests.
    LocalPOS.URLApi = std::string();
    LocalPOS.TokenAPI = std::string();
    LocalPOS.idEmpresa = std::string();
  }
  // Sets what the maker's cloud answers when the connector asks for the merchant's token. A null
  // entorno leaves the "environment" member out altogether rather than sending an empty one, which
  // is a separate case in the server choice test.
  void Acceso(const char* entorno) {
    ordered_json r = {{"access_token", kTokenNube}, {"merchant_id", "MERCH-9"}};
    if (entorno != nullptr) r["environment"] = entorno;
    nube_->AccesoClover(NubePrueba::IdEmpresaDemo(), r);
  }
  // Builds a new connector in c_ and returns a reference to it, so a reference from an earlier
  // call must not be used after calling this again. The handlers are registered before
  // Initialize() because its "conectado" and "listo" events are themselves checked. The cast is
  // unchecked and relies on the first factory argument selecting the cloud connector.
  TCloverCloudConnector& Nube() {
    c_ = TCloverConnectorFactory::CreateConnector(1, kAppId, "Kestrova Desktop", "", produccion_->Base(), "",
                                                  "DEV-1", "TOKEN-CONFIGURADO");
    Registrar(false);
    c_->Initialize();
    return static_cast<TCloverCloudConnector&>(*c_);
  }
  // Runs a sale and waits for its last event.
  void Vender(ICloverConnector& c, double importe, int cuotas = 0) {
    // Events of an earlier sale would satisfy the wait below at once, so the list starts empty.
    eventos.clear();
    c.Sale("VENTA1", cuotas, Currency::FromDouble(importe));
    // "cancelado" ends the wait wherever it stands in the list, while "ok" and "falla" count only
    // as the prefix of the last event. A failed assertion leaves only this helper; the calling
    // test goes on.
    ASSERT_TRUE(Hasta([&] {
      if (Hay("cancelado")) return true;
      return !eventos.empty() && (eventos.back().rfind("ok", 0) == 0 || eventos.back().rfind("falla", 0) == 0);
    }));
    // Leaves time for a stray event after the final one, which would then show up in the callers'
    // checks of eventos.back().
    Pausa(50);
  }
  // Keeps the order of arrival, so comparing the result with a list checks the sequence of the
  // progress texts as well as their wording.
  std::vector<std::string> Progreso() const {
    std::vector<std::string> r;
    for (const auto& e : eventos)
      if (e.rfind("ui ", 0) == 0) r.push_back(e);
    return r;
  }

  static std::unique_ptr<CloverNubePrueba> produccion_, sandbox_;
  static std::unique_ptr<NubePrueba> nube_;
};
std::unique_ptr<CloverNubePrueba> CloverNube::produccion_, CloverNube::sandbox_;
std::unique_ptr<NubePrueba> CloverNube::nube_;

TEST_F(CloverNube, UnaVentaAprobadaConElTokenDelComercio) {
  // Created before the connector so that the token checks at the end also cover what is logged
  // while it starts.
  RegistroPrueba registro;
  TCloverCloudConnector& c = Nube();
  EXPECT_EQ(eventos, (std::vector<std::string>{"conectado", "listo"}));
  EXPECT_TRUE(c.IsReady() && c.IsConnected());
  // Still empty although the connector already reports ready: the merchant arrives with the token
  // answer, which is applied during the sale, as the MERCH-9 check further down shows.
  EXPECT_EQ(c.GetMerchantId(), "");
  Vender(c, 19.99, 3);
  EXPECT_EQ(Progreso(), (std::vector<std::string>{
                            "ui Conectando con Clover...|[]", "ui Verificando conexión...|[]",
                            "ui Enviando pago a Clover...|[]", "ui Esperando confirmación del dispositivo...|[]",
                            "ui ¡Pago aprobado!|[]", "ui Procesando respuesta...|[]"}));
  EXPECT_EQ(eventos.back(), "ok PAY-1");
  EXPECT_TRUE(Hay("aceptada"));
  const auto pagos = produccion_->Peticiones("POST", "/connect/v1/payments");
  ASSERT_EQ(pagos.size(), 1u);
  const ordered_json cuerpo = TextoAJson(pagos[0]["cuerpo"].get<std::string>());
  // ordered_json compares objects member by member in order, so the order of the fields is checked
  // too. The amount is in cents and 19.99 is a telling value: as a double, 19.99 * 100 is slightly
  // below 1999, and truncating it would send 1998. The instalments travel as a string, not as a
  // number.
  EXPECT_EQ(cuerpo, (ordered_json{{"amount", 1999},
                                  {"final", true},
                                  {"externalPaymentId", "VENTA1"},
                                  {"regionalExtras", {{"argentina", {{"numInstallments", "3"}}}}}}));
  const ordered_json& h = pagos[0]["cabeceras"];
  EXPECT_EQ(h["x-clover-device-id"], "DEV-1");
  EXPECT_EQ(h["x-pos-id"], "Kestrova Desktop");
  EXPECT_EQ(h["authorization"], std::string("Bearer ") + kTokenNube);
  EXPECT_EQ(h["content-type"], "application/json");
  // 36 characters is the length of a UUID with its hyphens and without braces: 32 hex digits plus
  // 4 hyphens.
  EXPECT_EQ(h["idempotency-key"].get<std::string>().size(), 36u);
  // The token answer replaced the token and the merchant; the record holds
  // the card from the nested transaction.
  EXPECT_EQ(c.GetAuthenticationToken(), kTokenNube);
  EXPECT_EQ(c.GetMerchantId(), "MERCH-9");
  const TResultMediosDePago p = c.GetLastPayment();
  EXPECT_EQ(p.Descripcion, "PAY-1");
  EXPECT_EQ(p.NombreTarjeta, "Visa");
  EXPECT_EQ(p.NumerosTarjeta, "4242");
  EXPECT_EQ(p.Lote, "12");
  EXPECT_EQ(p.Cupon, "345");
  EXPECT_EQ(p.Terminal, "T-9");
  // The sale asked for 3 instalments, so this value shows that the record does not simply repeat
  // the requested count.
  EXPECT_EQ(p.Cuotas, 1);
  EXPECT_EQ(c.GetState(), cdsReady);
  EXPECT_FALSE(registro.Hay(kTokenNube));
  EXPECT_FALSE(registro.Hay("TOKEN-CONFIGURADO"));

  // Without instalments the member is left out.
  Vender(c, 0.29, 0);
  // Index 1 is the second sale, because the host has not been reset since the first. Its 0.29 is
  // another amount that truncation would spoil, giving 28 instead of 29.
  const ordered_json sin = TextoAJson(produccion_->Peticiones("POST", "/connect/v1/payments")[1]["cuerpo"].get<std::string>());
  EXPECT_EQ(sin["amount"], 29);
  EXPECT_FALSE(sin.contains("regionalExtras"));
}

TEST_F(CloverNube, TresFallasDeTransporteReintentanConLaMismaClave) {
  // With a unit of 100 ms the two pauses add up to 100 + 200 = 300 ms, the minimum asserted below.
  TiemposClover.UnidadReintentoMs = 100;
  TCloverCloudConnector& c = Nube();
  produccion_->Guion("POST", "/connect/v1/payments", {R::Corte(), R::Corte(), R::Corte()});
  const auto inicio = std::chrono::steady_clock::now();
  Vender(c, 10);
  // The pauses are one and then two units.
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(300));
  const auto pagos = produccion_->Peticiones("POST", "/connect/v1/payments");
  ASSERT_EQ(pagos.size(), 3u);
  const std::string clave = pagos[0]["cabeceras"]["idempotency-key"];
  // The same key on each attempt lets the service recognise a repeat. Without it, a payment whose
  // answer was lost on the way could be charged again by the retry.
  for (const auto& p : pagos) EXPECT_EQ(p["cabeceras"]["idempotency-key"], clave);
  // This must be a fatal assertion, since the substr(6) below strips the "falla " prefix and would
  // throw on a shorter string. The text of a transport failure is not fixed here, only that there
  // is one and that the screen shows the same.
  ASSERT_EQ(eventos.back().rfind("falla ", 0), 0u) << eventos.back();
  EXPECT_GT(eventos.back().size(), std::string("falla ").size());
  EXPECT_EQ(Progreso().back(), "ui Error: " + eventos.back().substr(6) + "|[]");
  EXPECT_EQ(c.GetState(), cdsError);
  // The error state does not make the connector unready: another sale can follow without a new
  // Initialize(), which the next test relies on between its cases.
  EXPECT_TRUE(c.IsReady());
}

TEST_F(CloverNube, CadaEstadoDeRespuestaTieneSuMensaje) {
  // A failing case waits three units between its attempts, so a unit of 1 ms keeps the whole table
  // quick.
  TiemposClover.UnidadReintentoMs = 1;
  TCloverCloudConnector& c = Nube();
  // intentos is the number of payment requests expected. Status 209 is the one case that is not
  // retried, and its event has no text after "falla ". The 201 row shows that success is not the
  // whole 2xx range, and the "[1]" row that a 200 still fails, after retries, when its body is
  // valid JSON but not an object. A 500 gets the long explanation for the token message; otherwise
  // its raw body is appended.
  const struct {
    int estado;
    std::string cuerpo, mensaje;
    size_t intentos;
  } casos[] = {
      {209, "", "", 1},
      {401, "{}", "Error de autenticación: Bearer Token inválido o expirado (401)", 3},
      {403, "{}", "Acceso denegado: Verificá permisos del token (403)", 3},
      {404, "{}", "Dispositivo no encontrado: Verificá el Device ID (404)", 3},
      {409, "{}", "Operación en curso en dispositivo (409)", 3},
      {503, "{}", "Dispositivo Clover no disponible (503)", 3},
      {500, "{\"message\":\"Could not verify authentication token\"}",
       "El Bearer Token no se puede verificar con el dispositivo. Verificá que el Device ID y el Bearer Token "
       "correspondan al mismo merchant/dispositivo en el sandbox (500)",
       3},
      {500, "caido", "Error interno del servidor Clover (500): caido", 3},
      {201, "{}", "Error HTTP 201: {}", 3},
      {200, "[1]", "Respuesta de Clover inválida: no es un objeto JSON", 3},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    produccion_->Reiniciar();
    std::vector<ordered_json> r(3, ordered_json{{"estado", k.estado}, {"texto", k.cuerpo}});
    produccion_->Guion("POST", "/connect/v1/payments", r);
    Vender(c, 5);
    EXPECT_EQ(eventos.back(), "falla " + k.mensaje);
    EXPECT_EQ(produccion_->Peticiones("POST", "/connect/v1/payments").size(), k.intentos);
    EXPECT_EQ(c.GetState(), cdsError);
  }
}

TEST_F(CloverNube, UnPagoPendienteSeConsultaHastaQueTermina) {
  TCloverCloudConnector& c = Nube();
  // An answer with an id and no result counts as pending, and the connector goes on to ask for the
  // payment under that id.
  const ordered_json pendiente = {{"id", "PEND-1"}};
  const struct {
    const char* caso;
    std::vector<ordered_json> consultas;
    std::vector<std::string> fin;
  } casos[] = {
      {"aprobado", {R::Respuesta(200, {{"status", "PENDING"}}), R::Respuesta(500, "x")}, {"aceptada", "ok PEND-1"}},
      {"cancelado",
       {R::Respuesta(200, {{"status", "CANCELED"}, {"payment", {{"id", "PEND-1"}, {"result", "VOIDED"}}}})},
       {"aceptada", "cancelado"}},
      // The poll may answer the payment at the top level, without a
      // "payment" object: the approval is read all the same.
      {"aprobado arriba", {R::Respuesta(200, {{"status", "SUCCEEDED"}, {"result", "SUCCESS"}})},
       {"aceptada", "ok PEND-1"}},
      {"aprobado arriba con su id", {R::Respuesta(200, {{"id", "PAGO-9"}, {"status", "SUCCEEDED"}})},
       {"aceptada", "ok PAGO-9"}},
      {"rechazado arriba", {R::Respuesta(200, {{"status", "FAILED"}})}, {"aceptada", "cancelado"}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.caso);
    produccion_->Reiniciar();
    produccion_->Guion("POST", "/connect/v1/payments", {R::Respuesta(200, pendiente)});
    std::vector<ordered_json> consultas = k.consultas;
    produccion_->Guion("GET", "/connect/v1/payments/PEND-1", consultas);
    eventos.clear();
    c.Sale("VENTA1", 0, Currency::FromInt(50));
    ASSERT_TRUE(Hasta([&] {
      // Looks for the expected events next to each other anywhere in the list, so the wait ends
      // even if something follows them. The comparison after the pause then requires them to be
      // the very last.
      return std::search(eventos.begin(), eventos.end(), k.fin.begin(), k.fin.end()) != eventos.end();
    }));
    Pausa(100);
    EXPECT_EQ(std::vector<std::string>(eventos.end() - static_cast<long>(k.fin.size()), eventos.end()), k.fin);
    EXPECT_TRUE(Hay("ui Esperando que el cliente pague...|[]"));
  }
  // Sixty polls without an end: the sale times out.
  produccion_->Reiniciar();
  produccion_->Guion("POST", "/connect/v1/payments", {R::Respuesta(200, pendiente)});
  produccion_->Guion("GET", "/connect/v1/payments/PEND-1",
                     std::vector<ordered_json>(60, R::Respuesta(200, {{"status", "PENDING"}})));
  Vender(c, 50);
  EXPECT_EQ(eventos.back(), "falla Timeout esperando respuesta del pago");
  // Exactly as many polls as scripted PENDING answers: the connector gives up after the sixtieth
  // and does not ask a 61st time.
  EXPECT_EQ(produccion_->Peticiones("GET", "/connect/v1/payments/PEND-1").size(), 60u);
  // An answer without a payment id fails at once.
  produccion_->Reiniciar();
  produccion_->Guion("POST", "/connect/v1/payments", {R::Respuesta(200, {{"payment", {{"result", "RARO"}}}})});
  Vender(c, 50);
  EXPECT_EQ(eventos.back(), "falla No se recibió ID de pago en la respuesta");
}

// Through the dialog as the collection opens it: a poll that answers
// SUCCEEDED at the top level pays the sale with the payment's reference.
TEST_F(CloverNube, ElDialogoCobraConUnSondeoAprobadoArriba) {
  CargarTema(nullptr, "Kestrova", "Claro", 100);
  Nube();
  // Hands the connector over to the shared slot, where the dialog opened by Confirmar finds it.
  // From here on c_ is empty, so the test must not use it.
  SetCloverConnector(std::move(c_));
  produccion_->Guion("POST", "/connect/v1/payments", {R::Respuesta(200, {{"id", "PEND-3"}})});
  produccion_->Guion("GET", "/connect/v1/payments/PEND-3",
                     {R::Respuesta(200, {{"status", "PENDING"}}),
                      R::Respuesta(200, {{"status", "SUCCEEDED"}, {"result", "SUCCESS"}})});
  // Has to be set up before Confirmar, which does not return until the dialog has closed. The
  // timer inside is a way out: if the sale never ends, the dialog is closed after 15 seconds with
  // -1 and the result check fails instead of the run hanging.
  AlAbrirseDialogoDe<TfrmConfirmarClover>([](TfrmConfirmarClover& d) {
    // The timer may fire long after the dialog is gone. QPointer turns null when the dialog is
    // destroyed, so the check in the timer never touches a dead object.
    QPointer<TfrmConfirmarClover> abierto(&d);
    QTimer::singleShot(15000, [abierto] {
      if (abierto && abierto->isVisible()) static_cast<QDialog*>(abierto.data())->done(-1);
    });
  });
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::Clover;
  s.Importe = Currency::FromInt(50);
  s.Etiqueta = "$ 50,00";
  s.Referencia = "VENTA3";
  const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
  EXPECT_EQ(r.Resultado, 1);
  // The approving poll carries no id of its own, so the reference is the one from the first
  // answer.
  EXPECT_EQ(r.Id, "PEND-3");
  // Removes the connector from the shared slot, so that the next test does not start with this
  // one.
  SetCloverConnector(nullptr);
  TKestrovaTheme::Liberar();
}

// The customer pays as the cashier presses Esc in the dialog the collection
// opened: the service approves the payment right after the cancel, either as
// the answer of the payment request it held open or as the payment's state
// asked after the cancel. The approval is logged with its payment id and
// shown to the cashier in the late-approval box; no sale records it on its
// own, and this connector cannot reverse it, which the box says.
TEST_F(CloverNube, UnaAprobacionLlegadaTrasCancelarSeAvisaAlCajero) {
  CargarTema(nullptr, "Kestrova", "Claro", 100);
  // The amount is in cents: 123456 is the 1234.56 of the sale below, and the external id matches
  // its reference.
  const ordered_json aprobado = {{"id", "TARDE-1"},
                                 {"result", "SUCCESS"},
                                 {"amount", 123456},
                                 {"externalPaymentId", "VENTA5"},
                                 {"cardTransaction", {{"cardType", "VISA"}, {"last4", "4242"}}}};
  ordered_json retenido = R::Respuesta(200, {{"payment", aprobado}});
  // Holds the answer back, so that Esc is pressed while the payment request is still open.
  retenido["demora"] = 1;
  // The two cases are the two ways an approval can arrive late. consultasTrasCancelar is the
  // number of state requests expected: one when the payment was already being polled, none when
  // the held request itself brings the approval.
  const struct {
    const char* caso;
    std::string id;
    std::vector<ordered_json> pedidos, consultas;
    std::string enCurso;  // the dialog's text once the request is out
    size_t consultasTrasCancelar;
  } casos[] = {
      // Polling: the state after the cancel answers at the top level,
      // without the amount or the reference, which are the sale's.
      {"aprobado al consultar tras cancelar",
       "PEND-5",
       {R::Respuesta(200, {{"id", "PEND-5"}})},
       {R::Respuesta(200, {{"status", "SUCCEEDED"}, {"result", "SUCCESS"}})},
       "Esperando que el cliente pague...",
       1},
      {"aprobado como respuesta del pedido retenido", "TARDE-1", {retenido}, {}, "Enviando pago a Clover...", 0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.caso);
    produccion_->Reiniciar();
    Nube();
    SetCloverConnector(std::move(c_));
    // No poll before the cancel: the only state asked is the one after it.
    TiemposClover.SondeoMs = 600000;
    produccion_->Guion("POST", "/connect/v1/payments", k.pedidos);
    if (!k.consultas.empty()) produccion_->Guion("GET", "/connect/v1/payments/" + k.id, k.consultas);
    RegistroPrueba registro;
    AlAbrirseDialogoDe<TfrmConfirmarClover>([&](TfrmConfirmarClover& d) {
      // Esc waits until the service has the payment request and the dialog shows the matching
      // text. Pressed sooner, it could cancel a sale that was never sent, and there would be no
      // late approval to report.
      Hasta([&] {
        return d.TextoPantalla == k.enCurso && !produccion_->Peticiones("POST", "/connect/v1/payments").empty();
      });
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    bool abierta = false;
    std::string texto, anulacion;
    std::vector<TOpcionPagoTardio> opciones;
    // The box is watched by this case alone: when it never opens, nothing of
    // the case is left waiting for the next one.
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      auto* d = qobject_cast<TfrmAvisoPagoTardioClover*>(QApplication::activeModalWidget());
      if (d == nullptr || !d->isVisible()) return;
      // Stopped before the click and the close below, so that another tick cannot handle the same
      // box again.
      vigia.stop();
      abierta = true;
      texto = d->lblTexto->text().toStdString();
      opciones = d->Opciones();
      // Pressing the reverse button here is expected to fail with a message in the box. Both texts
      // are copied out before done(-1), because the box may no longer exist when they are checked.
      QTest::mouseClick(d->btnAnular, Qt::LeftButton);
      anulacion = d->lblError->isHidden() ? "" : d->lblError->text().toStdString();
      d->done(-1);
    });
    // Started before Confirmar, because the box may open while that call is still running its own
    // event loop. The Hasta further down covers the other case, a box that opens after it returns.
    vigia.start();
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::Clover;
    s.Importe = Currency::FromDouble(1234.56);
    s.Etiqueta = "$ 1.234,56";
    s.Referencia = "VENTA5";
    const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
    // The collection sees a plain cancellation without a payment id, even though the service
    // approved the payment. The box and the log are where the approval shows.
    EXPECT_EQ(r.Resultado, 2);
    EXPECT_EQ(r.Id, "");
    EXPECT_EQ(produccion_->Peticiones("POST", "/connect/v1/device/cancel").size(), 1u);
    EXPECT_TRUE(Hasta([&] { return abierta; })) << "the approval after the cancel was dropped";
    // In the polling case the service sent neither reference nor amount, so the same text in both
    // cases proves that they were filled in from the sale.
    EXPECT_EQ(texto, TextoPagoAjenoClover(k.id, "VENTA5", "123456"));
    EXPECT_EQ(opciones, std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Anular});
    EXPECT_NE(anulacion.find("anúlelo en la terminal"), std::string::npos) << anulacion;
    EXPECT_TRUE(registro.Hay("pago " + k.id + ", referencia VENTA5"));
    // Waits for the background threads to finish before counting, so that a state request still
    // under way is not missed.
    TThread::EsperarLiberados();
    EXPECT_EQ(produccion_->Peticiones("GET", "/connect/v1/payments/").size(), k.consultasTrasCancelar);
    SetCloverConnector(nullptr);
  }
  TKestrovaTheme::Liberar();
}

TEST_F(CloverNube, ElEntornoDelTokenEligeElServidor) {
  // The name is given in capitals in the sandbox case, and an answer without an environment must
  // lead to production.
  const struct {
    const char* entorno;
    bool sandbox;
  } casos[] = {{"SANDBOX", true}, {nullptr, false}, {"production", false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.entorno ? k.entorno : "(sin environment)");
    produccion_->Reiniciar();
    sandbox_->Reiniciar();
    Acceso(k.entorno);
    TCloverCloudConnector& c = Nube();
    Vender(c, 1);
    EXPECT_EQ(eventos.back(), "ok PAY-1");
    // Both hosts are counted in each case, so a payment sent to the wrong one, or to both, is
    // noticed.
    EXPECT_EQ(sandbox_->Peticiones("POST", "/connect/v1/payments").size(), k.sandbox ? 1u : 0u);
    EXPECT_EQ(produccion_->Peticiones("POST", "/connect/v1/payments").size(), k.sandbox ? 0u : 1u);
    EXPECT_EQ(c.BaseAddress(), k.sandbox ? sandbox_->Base() : produccion_->Base());
  }
  // Without Clover for the company the configured token is used.
  nube_->AccesoClover("otra", {{"access_token", "x"}});
  LocalPOS.idEmpresa = "sin-clover";
  produccion_->Reiniciar();
  // A new connector is needed here, because the earlier ones have already replaced the configured
  // token with the one from the cloud.
  TCloverCloudConnector& c = Nube();
  Vender(c, 1);
  EXPECT_EQ(produccion_->Peticiones("POST", "/connect/v1/payments")[0]["cabeceras"]["authorization"],
            "Bearer TOKEN-CONFIGURADO");
}

TEST_F(CloverNube, CancelarMientrasConsultaNoDejaEventosTardios) {
  TCloverCloudConnector& c = Nube();
  produccion_->Guion("POST", "/connect/v1/payments", {R::Respuesta(200, {{"id", "PEND-2"}})});
  // Enough PENDING answers to keep the sale open: at one poll each 50 ms they last about 3
  // seconds, so only the cancel can end it.
  produccion_->Guion("GET", "/connect/v1/payments/PEND-2",
                     std::vector<ordered_json>(60, R::Respuesta(200, {{"status", "PENDING"}})));
  TiemposClover.SondeoMs = 50;
  eventos.clear();
  c.Sale("VENTA1", 0, Currency::FromInt(50));
  // Cancelling before the first poll would test a different moment, so the test waits until the
  // polling has really begun.
  ASSERT_TRUE(Hasta([&] { return !produccion_->Peticiones("GET", "/connect/v1/payments/PEND-2").empty(); }));
  c.CancelPayment();
  // Checked with no wait in between: the event and the ready state must be there when
  // CancelPayment() returns.
  EXPECT_EQ(eventos.back(), "cancelado");
  EXPECT_EQ(c.GetState(), cdsReady);
  const auto cancelar = produccion_->Peticiones("POST", "/connect/v1/device/cancel");
  ASSERT_EQ(cancelar.size(), 1u);
  EXPECT_EQ(cancelar[0]["cuerpo"], "{}");
  EXPECT_EQ(cancelar[0]["cabeceras"]["x-clover-device-id"], "DEV-1");
  const size_t antes = eventos.size();
  TThread::EsperarLiberados();
  // Four poll intervals of 50 ms. A poll that had survived the cancel would have added an event by
  // then.
  Pausa(200);
  EXPECT_EQ(eventos.size(), antes);
}

TEST_F(CloverNube, LasOperacionesSinSentidoEnLaNubeNoHacenNada) {
  TCloverCloudConnector& c = Nube();
  c.ShowWelcomeScreen();
  c.ShowOrderScreen({{"x", 1, Currency::FromInt(1)}}, {}, Currency::FromInt(1));
  c.InvokeInputOption("ESC");
  c.StartPairing();
  // Without arguments Peticiones() covers every path, so this also shows that Initialize() alone
  // sends nothing to the payment host.
  EXPECT_TRUE(produccion_->Peticiones().empty());
  for (const std::string& s : {c.GetPairingCode(), c.GetMerchantName(), c.GetModel(), c.GetSerial(), c.GetLastMessage()})
    EXPECT_EQ(s, "");
  EXPECT_EQ(c.GetLastPayment().Descripcion, "");
  // Unlike the calls above, this one does reach the device, with exactly one request.
  c.ShowTerminalMessage("HOLA DESDE KESTROVA!");
  const auto mensajes = produccion_->Peticiones("POST", "/connect/v1/device/display");
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(TextoAJson(mensajes[0]["cuerpo"].get<std::string>()),
            (ordered_json{{"text", "HOLA DESDE KESTROVA!"}, {"beep", false}}));
  c.SetAuthenticationToken("OTRO");
  EXPECT_EQ(c.GetAuthenticationToken(), "OTRO");
  eventos.clear();
  c.Close();
  EXPECT_EQ(eventos, std::vector<std::string>{"desconectado"});
  EXPECT_FALSE(c.IsReady() || c.IsConnected());
  EXPECT_EQ(c.GetState(), cdsDisconnected);
}

TEST_F(CloverNube, LaListaDeDispositivosDelComercio) {
  // Needs no connector: the token and merchant are passed in, and the last argument picks the
  // sandbox URL from LocalPOS. The space in "M 1" has to reach the server as %20, which the path
  // below checks.
  const auto lista = TCloverCloudConnector::GetDevices("TOKEN-X", "M 1", true);
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].Id, "D1");
  EXPECT_EQ(lista[0].Serial, "C045UQ01");
  EXPECT_EQ(lista[0].ProductName, "Clover Flex");
  EXPECT_EQ(lista[1].Name, "");
  const auto p = sandbox_->Peticiones("GET", "/v3/merchants/M%201/devices");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["cabeceras"]["authorization"], "Bearer TOKEN-X");
  // The list belongs to the merchant and not to one device, so the device header used for payments
  // must be absent.
  EXPECT_FALSE(p[0]["cabeceras"].contains("x-clover-device-id"));
  // A refused token: an empty list.
  produccion_->Guion("GET", "/v3/merchants/", {R::Respuesta(401, {{"message", "Unauthorized"}})});
  EXPECT_TRUE(TCloverCloudConnector::GetDevices("MALO", "M1", false).empty());
  // One request only: a refused device list is not retried, whereas a refused sale is sent three
  // times.
  EXPECT_EQ(produccion_->Peticiones("GET", "/v3/merchants/M1/devices").size(), 1u);
}

}  // namespace
