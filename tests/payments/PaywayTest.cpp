// The Payway card-terminal client against its stand-in: the requests it
// builds, how it reads the answers and grades the connection, and what it
// answers when the cloud refuses or cannot be reached.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "payments/TerminalesNubeFixture.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "support/TestUtil.h"

using nlohmann::ordered_json;
using R = TerminalesNubePrueba;

std::unique_ptr<TerminalesNubePrueba> TerminalesNube::payway_;
std::unique_ptr<TerminalesNubePrueba> TerminalesNube::unicobros_;

namespace {

// Several operations share this path, told apart by what follows it: "?" creates a payment,
// "/searches" looks for payments, and "/" with an id reads or cancels one. Creation and search are
// both POST, so counts of new payments must include the "?".
const std::string kPagos = "/v1/paystore_terminals/terminal_payments/payments";

class Payway : public TerminalesNube {
 protected:
  void SetUp() override {
    TerminalesNube::SetUp();
    ASSERT_TRUE(TPayway::ObtenerAccessToken());
  }
  // A status answer with these payment_data members.
  static ordered_json Estado(ordered_json datos) { return R::Respuesta(200, {{"payment_data", std::move(datos)}}); }
  // A free port with nothing listening refuses the connection, so a request fails before any of it
  // is sent.
  static std::string Cerrado() { return "http://127.0.0.1:" + std::to_string(PuertoLibre()); }
};

TEST_F(Payway, ElPagoVaEnCentavosConLosMiembrosEnOrdenYElCuitConGuiones) {
  // Amounts must be rounded, not truncated: 0.29 times 100 is slightly under 29 in binary floating
  // point and would become 28. Half a cent, 0.005, rounds up to "1".
  struct Caso {
    double importe;
    const char* centavos;
  } casos[] = {{0.29, "29"}, {12.35, "1235"}, {1500, "150000"}, {0.005, "1"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.importe);
    payway_->Reiniciar();
    // Starts at the opposite of the expected value, so the check proves that the call wrote it.
    bool incierto = true;
    EXPECT_EQ(TPayway::EnviarPago("QR_CODE", 3, Currency::FromDouble(k.importe), "", incierto), "5001");
    EXPECT_FALSE(incierto);
    const auto p = payway_->Peticiones("POST", kPagos + "?cuit_cuil=20-12345678-9");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(Cabecera(p[0], "authorization"), "Bearer TOKEN-PAYWAY-PRUEBA");
    EXPECT_EQ(Cabecera(p[0], "content-type"), "application/json");
    EXPECT_EQ(Cabecera(p[0], "accept"), "application/json");
    // The whole text is compared because member order is part of the requirement. The amount and
    // the 3 installments travel as text, and the empty reference passed here becomes null, not an
    // empty string.
    EXPECT_EQ(p[0]["cuerpo"].get<std::string>(),
              std::string(R"({"payment_request_data":{"subnet_acquirer_id":"2","payment_amount":")") + k.centavos +
                  R"(","terminal_menu_text":"Pago Kestrova","ecr_provider":"Velmoranex","ecr_name":"Kestrova",)"
                  R"("ecr_version":"1.2.3.4","change_amount":"0","ecr_transaction_id":null,"installments_number":"3",)"
                  R"("bank_account_type":null,"payment_plan_id":null,"print_method":"MOBITEF_NON_FISCAL",)"
                  R"("print_copies":"BOTH","card_brand_product":null,"terminal_operation_method":"QR_CODE",)"
                  R"("qr_benefit_code":true,"trx_receipt_notes":"nota impresa en el ticket","card_holder_id":null,)"
                  R"("terminals_list":[{"terminal_id":"TERM-01"}]}})");
  }
}

// A payment request is sent again only when nothing left the station or the
// search by its reference says the cloud holds none; an answer lost after
// the cloud created the payment finds it; with neither answer nor search
// the state is unknown.
TEST_F(Payway, ElPagoNoSeRepiteSinBuscarloPorSuReferencia) {
  ordered_json perdida = R::Respuesta(201);
  perdida["procesar"] = true;
  perdida["cortar"] = true;
  // The payment is registered here too, but the answer that comes back is not JSON.
  ordered_json basura = R::RespuestaTexto(200, "<html>");
  basura["procesar"] = true;
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> pagos, busquedas;
    bool cerrado;
    const char* id;
    bool incierto;
    // Expected counts of creation requests and of searches by reference. Comparing the two shows
    // whether the client looked for the payment before daring to send it again.
    size_t pedidos, buscadas;
  } casos[] = {
      {"sin payment_data", {R::Respuesta(400, {{"errors", {{{"code", "X"}}}}})}, {}, false, "-1", false, 1, 0},
      {"basura sin pago tres veces", {R::RespuestaTexto(200, "<html>"), R::RespuestaTexto(200, "<html>"),
       R::RespuestaTexto(200, "<html>")}, {}, false, "-1", false, 3, 3},
      {"respuesta perdida con el pago hecho", {perdida}, {}, false, "5001", false, 1, 1},
      {"respuesta ilegible con el pago hecho", {basura}, {}, false, "5001", false, 1, 1},
      {"respuesta perdida y búsqueda fallida", {perdida}, {R::Respuesta(500), R::Respuesta(500), R::Respuesta(500)},
       false, "-1", true, 1, 3},
      {"sin conexión: nada salió", {}, {}, true, "-1", false, 0, 0},
  };
  // A readable refusal is final: one request, no search. Unreadable answers with no payment behind
  // them alternate request and search, three of each. When all three searches fail, the payment is
  // not sent again and the result is uncertain. With the port closed nothing was sent, so "-1" is
  // certain and no search is needed.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    payway_->Reiniciar();
    if (!k.pagos.empty()) payway_->Guion("POST", kPagos + "?", k.pagos);
    if (!k.busquedas.empty()) payway_->Guion("POST", kPagos + "/searches", k.busquedas);
    if (k.cerrado) LocalPOS.URLPayway = Cerrado();
    // Seeded with the opposite of the expected flag, so a call that left it untouched would fail
    // the check.
    bool incierto = !k.incierto;
    EXPECT_EQ(TPayway::EnviarPago("CARD", 1, Currency::FromInt(10), "REF-77", incierto), k.id);
    EXPECT_EQ(incierto, k.incierto);
    const auto pedidos = payway_->Peticiones("POST", kPagos + "?");
    EXPECT_EQ(pedidos.size(), k.pedidos);
    // A repeated request must carry the same reference, or a later search could not find the
    // earlier attempt.
    for (const auto& p : pedidos)
      EXPECT_NE(p["cuerpo"].get<std::string>().find(R"("ecr_transaction_id":"REF-77")"), std::string::npos);
    const auto buscadas = payway_->Peticiones("POST", kPagos + "/searches");
    EXPECT_EQ(buscadas.size(), k.buscadas);
    for (const auto& b : buscadas)
      EXPECT_NE(b["cuerpo"].get<std::string>().find(
                    R"({"operation":"eq","field":"ecr_transaction_id","values":["REF-77"]})"),
                std::string::npos);
    // Restored inside the loop because Reiniciar does not touch LocalPOS, and the next case would
    // otherwise still use the closed port.
    LocalPOS.URLPayway = payway_->Base();
  }
}

TEST_F(Payway, ElTokenVaConLasCredencialesYUnaRespuestaSinTokenLoBorra) {
  // This is the request made by the set-up, so the test must read it before the first Reiniciar.
  const auto p = payway_->Peticiones("GET", "/v1/oauth/accesstoken?grant_type=client_credentials");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(Cabecera(p[0], "authorization"), std::string("Basic ") + kCredencialesPayway);
  EXPECT_EQ(TPayway::Token(), "TOKEN-PAYWAY-PRUEBA");

  // An answer without a token clears it at once, with no second attempt.
  payway_->Reiniciar();
  payway_->Guion("GET", "/v1/oauth/accesstoken", {R::Respuesta(200, {{"token_type", "bearer"}})});
  EXPECT_FALSE(TPayway::ObtenerAccessToken());
  EXPECT_EQ(TPayway::Token(), "");
  EXPECT_EQ(payway_->Peticiones("GET", "/v1/oauth").size(), 1u);

  // A refusal is tried three times; a failed name resolution clears the token.
  ASSERT_TRUE(TPayway::ObtenerAccessToken());
  payway_->Reiniciar();
  // The first refusal carries an access_token in its body; the 401 status must win, so "NO" may
  // not be stored.
  payway_->Guion("GET", "/v1/oauth/accesstoken",
                 {R::Respuesta(401, {{"access_token", "NO"}}), R::Respuesta(500), R::Respuesta(401)});
  EXPECT_FALSE(TPayway::ObtenerAccessToken());
  EXPECT_EQ(payway_->Peticiones("GET", "/v1/oauth").size(), 3u);
  EXPECT_EQ(TPayway::Token(), "") << "no stale token outlives a failed request";
  ASSERT_TRUE(TPayway::ObtenerAccessToken());
  // Status 200 and a token in the body, yet the reason text marks it as a failure. It is queued
  // three times so that a retry meets the same answer.
  ordered_json resolucion = R::Respuesta(200, {{"access_token", "OTRO"}});
  resolucion["razon"] = "Host name resolution failed";
  payway_->Guion("GET", "/v1/oauth/accesstoken", {resolucion, resolucion, resolucion});
  EXPECT_FALSE(TPayway::ObtenerAccessToken());
  EXPECT_EQ(TPayway::Token(), "");
}

TEST_F(Payway, ElEstadoSeLeeDelPaymentData) {
  struct Caso {
    const char* nombre;
    ordered_json respuesta;
    // Whether the payment dialog is on screen. With it hidden, a CONFIRMED payment is reported as
    // not approved and with an empty status, though its batch number is still copied.
    bool mostrado;
    bool aprobado;
    const char* estado;
    // Batch numbers are padded to three digits and receipts to four: 7 becomes "007", 12 becomes
    // "0012", and 1234 stays as it is. A missing or non-numeric value such as "A7" leaves the
    // caller's text untouched, seen here as L, C or T.
    const char* lote;
    const char* cupon;
    const char* terminal;
    // The HTML text is asked for three times, but the ten-character answer is accepted as "no
    // status yet" after one request, although it is not JSON either.
    size_t pedidos;
  } casos[] = {
      {"diez caracteres", R::RespuestaTexto(200, "xxxxxxxxxx"), true, false, "", "L", "C", "T", 1},
      {"pendiente", Estado({{"payment_status", "PAYMENT_REQUEST"}}), true, false, "", "L", "C", "T", 1},
      {"confirmado", Estado({{"payment_status", "CONFIRMED"}, {"batch_number", "7"}, {"transaction_receipt", 12},
                             {"terminal_id", "TERM-01"}}),
       true, true, "APPROVED", "007", "0012", "TERM-01", 1},
      {"aprobado", Estado({{"payment_status", "APPROVED"}, {"batch_number", 1234}}), true, true, "APPROVED", "1234",
       "C", "T", 1},
      {"declinado", Estado({{"payment_status", "DECLINED"}}), true, false, "RECHAZADO", "L", "C", "T", 1},
      {"error", Estado({{"payment_status", "ERROR"}}), true, false, "RECHAZADO", "L", "C", "T", 1},
      {"lote no numérico", Estado({{"payment_status", "CONFIRMED"}, {"batch_number", "A7"}, {"transaction_receipt", "3"}}),
       true, true, "APPROVED", "L", "0003", "T", 1},
      {"sin diálogo", Estado({{"payment_status", "CONFIRMED"}, {"batch_number", 2}}), false, false, "", "002", "C", "T",
       1},
      {"basura", R::RespuestaTexto(200, "<html>no es json</html>"), true, false, "", "L", "C", "T", 3},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    payway_->Reiniciar();
    TPayway::DialogoMostrado(k.mostrado);
    // Three copies, so that a retry meets the same answer; the request count shows how many were
    // used.
    payway_->Guion("GET", kPagos + "/", {k.respuesta, k.respuesta, k.respuesta});
    TResultMediosDePago r;
    r.Lote = "L";
    r.Cupon = "C";
    r.Terminal = "T";
    // Amount and status start with stale values, to prove that both are overwritten even when the
    // answer cannot be read. The amount always ends at zero in these cases, so a caller cannot
    // take the paid amount from it.
    Currency importe = Currency::FromInt(5);
    std::string estado = "viejo";
    EXPECT_EQ(TPayway::ObtenerEstadoPago("5001", importe, estado, r), k.aprobado);
    EXPECT_EQ(estado, k.estado);
    EXPECT_EQ(importe, Currency());
    EXPECT_EQ(r.Lote, k.lote);
    EXPECT_EQ(r.Cupon, k.cupon);
    EXPECT_EQ(r.Terminal, k.terminal);
    const auto p = payway_->Peticiones("GET", kPagos + "/5001?subnet_acquirer_id=2&cuit_cuil=20-12345678-9");
    EXPECT_EQ(p.size(), k.pedidos);
  }
}

TEST_F(Payway, LaCalidadEsLaParteDeRespuestasBuenasDeLasUltimasCinco) {
  // Sets the limit above which a successful answer still counts as bad; the delayed answer below
  // exceeds it.
  TiemposPayway.Lento = 150;
  const ordered_json bien = Estado({{"payment_status", "PAYMENT_REQUEST"}});
  // Makes one status read, which adds one sample, and returns the grade after it. The read's own
  // result is ignored.
  const auto consultar = [] {
    TResultMediosDePago r;
    Currency importe;
    std::string estado;
    TPayway::ObtenerEstadoPago("5001", importe, estado, r);
    return TPayway::CalcularCalidadConexion();
  };
  // Relies on the history being empty when the test starts. Zero therefore means either no samples
  // or only bad ones.
  EXPECT_EQ(TPayway::CalcularCalidadConexion(), 0) << "no sample yet";
  payway_->Guion("GET", kPagos + "/", {bien});
  EXPECT_EQ(consultar(), 100);
  // The history becomes good, slow, good, good, good. Four of five count, which gives 80.
  payway_->Guion("GET", kPagos + "/", {R::Respuesta(200, bien["cuerpo"], 0.3), bien, bien, bien});
  for (int i = 0; i < 4; ++i) consultar();
  EXPECT_EQ(TPayway::CalcularCalidadConexion(), 80) << "one slow success among five";
  // A refusal pauses a second before the request is given up.
  pausas_.clear();
  payway_->Guion("GET", kPagos + "/", {R::Respuesta(500)});
  // The window holds five samples, so the oldest good one drops out: slow, three good and the
  // refusal leave 3/5 = 60.
  EXPECT_EQ(consultar(), 60);
  EXPECT_EQ(pausas_, (std::vector<int32_t>{1000}));
  ordered_json resolucion = bien;
  resolucion["razon"] = "Host name resolution failed";
  payway_->Guion("GET", kPagos + "/", {resolucion});
  // Sliding the window normally would leave three good samples and again give 60, so the zero
  // shows that the whole history was overwritten.
  EXPECT_EQ(consultar(), 0) << "a failed name resolution makes every slot bad";
}

// An HTTP 200 is not enough to call a payment cancelled. The answer must name UNDONE or
// AUTOMATIC_UNDONE; CONFIRMED means the payment still stands, so the call returns false.
TEST_F(Payway, LaCancelacionDeshaceElPedido) {
  struct Caso {
    const char* estado;
    bool deshecho;
  } casos[] = {{"UNDONE", true}, {"AUTOMATIC_UNDONE", true}, {"CONFIRMED", false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    payway_->Reiniciar();
    payway_->Guion("PUT", kPagos + "/77/cancellations", {R::Respuesta(200, {{"payment_data", {{"payment_status", k.estado}}}})});
    std::string estado = "antes";
    EXPECT_EQ(TPayway::CancelarPago("77", &estado), k.deshecho);
    EXPECT_EQ(estado, k.estado) << "the status the answer named";
    const auto p = payway_->Peticiones("PUT", kPagos + "/77/cancellations?subnet_acquirer_id=2&cuit_cuil=20-12345678-9");
    ASSERT_EQ(p.size(), 1u);
    // The cancellation is identified entirely by its address and sends no body.
    EXPECT_EQ(p[0]["cuerpo"], "");
  }
}

TEST_F(Payway, LaReversaYElCierreDicenSuResultadoEnUnaLinea) {
  const std::string reversas = "/v1/paystore_terminals/terminal_reversals/reversals";
  const std::string cierres = "/v1/paystore_terminals/terminal_settlements/settlements";
  struct Caso {
    const char* nombre;
    std::string ruta;
    std::vector<ordered_json> respuestas;
    // The prefix carries the outcome: "OK: " with the id, "ERROR: " with a code and message, or
    // "UNKNOWN_RESPONSE: " with the answer itself. An empty errors array has no code to show and
    // gets a generic text.
    std::string resultado;
  } casos[] = {
      {"reversa aceptada", reversas, {R::Respuesta(201, {{"reversal_data", {{"payment_id", 5001}}}})}, "OK: 5001"},
      {"errores vacíos", reversas, {R::Respuesta(400, {{"errors", ordered_json::array()}})},
       "ERROR: Respuesta de error desconocida"},
      {"error", reversas, {R::Respuesta(409, {{"errors", {{{"code", 17}, {"message", "ya reversado"}}}}})},
       "ERROR: 17 - ya reversado"},
      {"desconocida", reversas, {R::Respuesta(200, {{"otra", 1}})}, R"(UNKNOWN_RESPONSE: {"otra": 1})"},
      {"cierre aceptado", cierres, {R::Respuesta(201, {{"settlements_data", {{"settlement_id", "S9"}}}})}, "OK: S9"},
      {"cierre desconocido", cierres, {R::Respuesta(200, {{"status", "done"}})},
       R"(UNKNOWN_RESPONSE: {"status": "done"})"},
      // An answer that cannot be read: the cloud may have acted, so it is
      // not sent again.
      {"cierre basura", cierres, {R::RespuestaTexto(200, "<x>")},
       "ERROR: la respuesta de Payway no es JSON (Payway pudo haberlo hecho: verifíquelo en la terminal antes de "
       "repetirlo)"},
      {"reversa basura", reversas, {R::RespuestaTexto(200, "<x>")},
       "ERROR: la respuesta de Payway no es JSON (Payway pudo haberlo hecho: verifíquelo en la terminal antes de "
       "repetirlo)"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    payway_->Reiniciar();
    pausas_.clear();
    payway_->Guion("POST", k.ruta, k.respuestas);
    const bool reversa = k.ruta == reversas;
    EXPECT_EQ(reversa ? TPayway::SolicitarReversa("5001", "", 2, "") : TPayway::SolicitarCierreDeLote("", true),
              k.resultado);
    // Each case scripts a single answer, so this expects no pauses: once the cloud has replied,
    // even with a refusal or an unreadable text, the operation is not repeated.
    EXPECT_EQ(pausas_.size(), k.respuestas.size() - 1) << "a second between failed attempts";
    const auto p = reversa ? payway_->Peticiones("POST", reversas + "?cuit_cuil=20-12345678-9")
                           : payway_->Peticiones("POST", cierres +
                                                             "?subnet_acquirer_id=2&cuit_cuil=20-12345678-9&"
                                                             "terminal_id=TERM-01&print_receipt=true");
    ASSERT_EQ(p.size(), k.respuestas.size());
    // The empty arguments are filled in: the menu text becomes "Reversal Kestrova" and the
    // terminal the configured TERM-01. With no ECR id the member is left out, not sent as null as
    // in a payment.
    EXPECT_EQ(p[0]["cuerpo"], reversa ? R"({"reversal_request_data":{"subnet_acquirer_id":"2","payment_id":"5001",)"
                                        R"("terminal_menu_text":"Reversal Kestrova","print_copies":2,)"
                                        R"("terminals_list":[{"terminal_id":"TERM-01"}]}})"
                                      : "");
  }

  // Nothing reaches the cloud: three attempts, a second between them.
  pausas_.clear();
  LocalPOS.URLPayway = Cerrado();
  const std::string sinConexion = TPayway::SolicitarReversa("5001", "", 2, "");
  LocalPOS.URLPayway = payway_->Base();
  // rfind with position 0 only tests the start of the text. The wording after the prefix comes
  // from the transport and is not pinned.
  EXPECT_EQ(sinConexion.rfind("ERROR: ", 0), 0u) << sinConexion;
  // The warning that the cloud may have acted belongs only to requests that could have arrived;
  // here the operator can repeat the reversal.
  EXPECT_EQ(sinConexion.find("pudo haberlo hecho"), std::string::npos) << sinConexion;
  EXPECT_EQ(pausas_, (std::vector<int32_t>{1000, 1000}));

  // Refused before anything is sent.
  payway_->Reiniciar();
  EXPECT_EQ(TPayway::SolicitarReversa("", "Reembolso", 2, ""), "ERROR: Payment ID requerido");
  // A terminal made of spaces counts as not configured. It stays blank for the rest of the test,
  // so the later calls must name their terminal in the argument.
  LocalPOS.PaywayTerminalID = "  ";
  EXPECT_EQ(TPayway::SolicitarReversa("5001", "Reembolso", 2, ""), "ERROR: No se ha configurado un Terminal ID");
  EXPECT_EQ(TPayway::SolicitarCierreDeLote("", false), "ERROR: No se ha configurado un Terminal ID");
  EXPECT_EQ(TPayway::LimpiarOperacionesPendientes(""),
            (std::vector<std::string>{"ERROR: No se ha configurado un Terminal ID"}));
  EXPECT_TRUE(payway_->Peticiones().empty());
  // The ECR transaction id goes when given; the argument's terminal wins.
  EXPECT_EQ(TPayway::SolicitarReversa("5001", "Reembolso", 1, "TERM-09", "ECR-1"), "OK: 5001");
  // The configured terminal is still blank here, so TERM-09 can only have come from the argument.
  // The reference goes between payment_id and the menu text.
  const auto e = payway_->Peticiones("POST", reversas);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]["cuerpo"], R"({"reversal_request_data":{"subnet_acquirer_id":"2","payment_id":"5001",)"
                            R"("ecr_transaction_id":"ECR-1","terminal_menu_text":"Reembolso","print_copies":1,)"
                            R"("terminals_list":[{"terminal_id":"TERM-09"}]}})");
  // Unreachable: three attempts, a second apart, then the transport's text.
  LocalPOS.URLPayway = Cerrado();
  pausas_.clear();
  EXPECT_EQ(TPayway::SolicitarCierreDeLote("TERM-01", true).rfind("ERROR: ", 0), 0u);
  EXPECT_EQ(pausas_, (std::vector<int32_t>{1000, 1000}));
}

TEST_F(Payway, LaLimpiezaNoCreeUnNumeroDePaginasOTamanoFueraDeRango) {
  // 1e300 pages (and page size) in the answer: no integer cast of it, the
  // size stays the one asked, and the walk stops at the cap of pages.
  std::vector<ordered_json> respuestas;
  // Queues five answers more than the cap, so the walk stops because of the cap and not because
  // the script ran out.
  for (int i = 0; i < kPaginasMaximasPayway + 5; ++i)
    respuestas.push_back(R::Respuesta(200, {{"total_pages", 1e300}, {"page_size", 1e300}, {"content_response", ordered_json::array()}}));
  payway_->Guion("POST", kPagos + "/searches", respuestas);
  const auto lineas = TPayway::LimpiarOperacionesPendientes("");
  ASSERT_GE(lineas.size(), 2u);
  // The summary ends with the page count and then the terminal, hence the second line from the
  // end.
  EXPECT_EQ(lineas[lineas.size() - 2], "Páginas procesadas: " + std::to_string(kPaginasMaximasPayway));
  const auto busquedas = payway_->Peticiones("POST", kPagos + "/searches?cuit_cuil=20-12345678-9");
  ASSERT_EQ(busquedas.size(), static_cast<size_t>(kPaginasMaximasPayway));
  // Pages are numbered from zero, so the second search asks for "1". Its size is still "10", which
  // shows that the out-of-range page_size was ignored.
  EXPECT_EQ(TextoAJson(busquedas[1]["cuerpo"].get<std::string>())["paging"].dump(),
            R"({"page_size":"10","page_number":"1"})");
}

TEST_F(Payway, LaLimpiezaCancelaLosPedidosPendientesDeTodasLasPaginasDelUltimoDiaEnUTC) {
  const ordered_json pendiente = [](const char* id) {
    return ordered_json{{"payment_data", {{"payment_id", id}, {"payment_status", "PAYMENT_REQUEST"}}}};
  }("X");
  // Copies the pending entry and changes only its id, so the entries of both pages share the same
  // status.
  auto con = [&](const char* id) {
    ordered_json p = pendiente;
    p["payment_data"]["payment_id"] = id;
    return p;
  };
  // Two pages but three searches: the unreadable second answer makes the client ask for page 1
  // again. The last entry has no payment_data and must be skipped without adding a line to the
  // report.
  payway_->Guion("POST", kPagos + "/searches",
                 {R::Respuesta(200, {{"total_pages", 2}, {"page_size", 2}, {"content_response", {con("A1"), con("A2")}}}),
                  R::RespuestaTexto(200, "<caído>"),
                  R::Respuesta(200, {{"total_pages", 2}, {"content_response", {con("A3"), {{"otro", 1}}}}})});
  // The path prefix matches A1, A2 and A3, which take these answers in order. A3 is still pending
  // after its cancellation, so it is reported as an error.
  payway_->Guion("PUT", kPagos + "/A",
                 {R::Respuesta(200, {{"payment_data", {{"payment_status", "UNDONE"}}}}),
                  R::Respuesta(200, {{"payment_data", {{"payment_status", "AUTOMATIC_UNDONE"}}}}),
                  R::Respuesta(200, {{"payment_data", {{"payment_status", "PAYMENT_REQUEST"}}}})});
  const auto antes = std::chrono::system_clock::now();
  const auto lineas = TPayway::LimpiarOperacionesPendientes("");
  EXPECT_EQ(lineas, (std::vector<std::string>{"Cancelado exitosamente: A1", "Cancelado exitosamente: A2",
                                               "Error al cancelar: A3", "", "=== RESUMEN ===",
                                               "Páginas procesadas: 2", "Terminal utilizado: TERM-01"}));
  // Each cancellation is followed by a pause of 500. The two of 1000 fall between A2 and A3, where
  // the walk moves to the next page and repeats the unreadable search.
  EXPECT_EQ(pausas_, (std::vector<int32_t>{500, 500, 1000, 1000, 500}));
  const auto busquedas = payway_->Peticiones("POST", kPagos + "/searches?cuit_cuil=20-12345678-9");
  ASSERT_EQ(busquedas.size(), 3u);
  const ordered_json b0 = TextoAJson(busquedas[0]["cuerpo"].get<std::string>());
  EXPECT_EQ(b0["filters"][1].dump(), R"({"operation":"eq","field":"req_terminal_id","values":["TERM-01"]})");
  EXPECT_EQ(b0["filters"][2].dump(), R"({"operation":"eq","field":"payment_status","values":["PAYMENT_REQUEST"]})");
  EXPECT_EQ(b0["paging"].dump(), R"({"page_size":"10","page_number":"0"})");
  EXPECT_EQ(b0["sorting"].dump(), R"({"sort_order":"ASC","sort_by":"payment_id"})");
  // The first answer gave a valid page_size of 2, and later searches adopt it in place of the
  // initial 10.
  EXPECT_EQ(TextoAJson(busquedas[2]["cuerpo"].get<std::string>())["paging"].dump(),
            R"({"page_size":"2","page_number":"1"})");
  // The window is the last day in UTC, written with its "Z", though the
  // station runs at UTC-3.
  const auto& ventana = b0["filters"][0];
  EXPECT_EQ(ventana["operation"], "btw");
  EXPECT_EQ(ventana["field"], "payment_date");
  // Checks the format and returns the instant. The 24 characters are 19 up to the seconds, four
  // for the milliseconds and the final Z. strptime stops after the seconds, so the fraction is
  // dropped.
  const auto leer = [](const std::string& t) {
    std::tm tm{};
    EXPECT_EQ(t.size(), 24u) << t;
    EXPECT_EQ(t.back(), 'Z');
    EXPECT_NE(strptime(t.c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr) << t;
    // timegm reads the fields as UTC; mktime would apply the station's zone and hide a three-hour
    // error.
    return std::chrono::system_clock::from_time_t(timegm(&tm));
  };
  const auto desde = leer(ventana["values"][0]), hasta = leer(ventana["values"][1]);
  // One minute allows for running time and the dropped fraction, yet is far less than the three
  // hours a local time labelled as UTC would be off.
  EXPECT_LE(std::chrono::abs(hasta - antes), std::chrono::seconds(60));
  EXPECT_EQ(hasta - desde, std::chrono::hours(24));
}

// Both values are needed, and a terminal of only spaces counts as missing.
TEST_F(Payway, EstaConfiguradoConCuitYTerminal) {
  struct Caso {
    const char* cuit;
    const char* terminal;
    bool configurado;
  } casos[] = {{"20-12345678-9", "TERM-01", true}, {"20-12345678-9", "   ", false}, {"", "TERM-01", false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.cuit) + "|" + k.terminal);
    CuitComercioPayway = k.cuit;
    LocalPOS.PaywayTerminalID = k.terminal;
    EXPECT_EQ(TPayway::EstaConfigurado(), k.configurado);
  }
}

TEST_F(Payway, LaReversionDeUnPagoSoloDevuelveElImporteRegistrado) {
  // Two payments of the same amount that differ in condition. Only the one recorded as PAYWAY
  // limits what can be reversed.
  PagoRegistrado("5001", 1500, "PAYWAY");
  PagoRegistrado("5002", 1500, "MERCADO PAGO");
  const std::string reversas = "/v1/paystore_terminals/terminal_reversals/reversals";
  // For 5001 the amount must equal the recorded 1500, so 1000 is refused unsent. 5002 is recorded
  // under another condition and 9999 not at all, so there is no Payway amount to compare and both
  // are sent. An empty id is refused.
  struct Caso {
    const char* id;
    double importe;
    bool enviada;
  } casos[] = {{"5001", 1000, false}, {"5001", 1500, true}, {"5002", 1000, true}, {"9999", 300, true}, {"", 10, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.id) + " " + std::to_string(k.importe));
    // Also removes the set-up's token request, so the single one counted below was made by the
    // reversal itself.
    payway_->Reiniciar();
    EXPECT_EQ(ReversarPagoPayway(k.id, Currency::FromDouble(k.importe)), k.enviada);
    const auto r = payway_->Peticiones("POST", reversas);
    ASSERT_EQ(r.size(), k.enviada ? 1u : 0u);
    if (k.enviada) {
      EXPECT_NE(r[0]["cuerpo"].get<std::string>().find(R"("terminal_menu_text":"Reembolso","print_copies":2,)"),
                std::string::npos);
      EXPECT_EQ(payway_->Peticiones("GET", "/v1/oauth/accesstoken").size(), 1u) << "a token before the reversal";
    }
  }
}

TEST_F(Payway, NiLasCredencialesNiElTokenLleganAlLog) {
  TResultMediosDePago r;
  Currency importe;
  std::string estado;
  bool incierto = false;
  TPayway::EnviarPago("CARD", 1, Currency::FromInt(10), "REF-1", incierto);
  TPayway::ObtenerEstadoPago("5001", importe, estado, r);
  // The refusal repeats the credentials in its body, so a client that logged the answer as
  // received would fail this test.
  payway_->Guion("GET", "/v1/oauth/accesstoken", {R::Respuesta(401, {{"error", kCredencialesPayway}})});
  TPayway::ObtenerAccessToken();
  TPayway::LimpiarOperacionesPendientes("");
  // Guards the two checks below, which would pass trivially on an empty log.
  EXPECT_FALSE(Lineas().empty());
  NingunaLineaCon(kCredencialesPayway);
  NingunaLineaCon("TOKEN-PAYWAY-PRUEBA");
}

// A 50 MiB answer to a status read of either terminal cloud: the transfer
// stops at the client's cap with a clear error, and the read reports no
// status.
TEST_F(Payway, UnaRespuestaEnormeSeCortaConUnErrorClaro) {
  ordered_json enorme = {{"estado", 200}, {"relleno", 50 * 1024 * 1024}};
  payway_->Guion("GET", kPagos + "/5001", {enorme});
  unicobros_->Guion("GET", "/2.0/transactions/coupons/REF-1", {enorme});
  TResultMediosDePago r;
  Currency importe;
  std::string estado, cupon;
  // Seeing false and an empty status, a caller cannot take the interrupted transfer for an
  // approval or a rejection.
  EXPECT_FALSE(TPayway::ObtenerEstadoPago("5001", importe, estado, r));
  EXPECT_EQ(estado, "");
  EXPECT_FALSE(TUnicobros::ObtenerCupon("REF-1", importe, estado, cupon, r));
  EXPECT_EQ(estado, "");
  // The limit is read from the client's own constant, so changing the default does not break the
  // expected text.
  const std::string error = "La respuesta supera el tamaño máximo de " +
                            std::to_string(TClienteHttp::kTamanoMaximoCuerpoPorDefecto) + " bytes";
  size_t vistas = 0;
  for (const auto& l : Lineas())
    if (l.find(error) != std::string::npos) ++vistas;
  // Two means one line for each client, so the error is neither swallowed nor logged again by a
  // retry.
  EXPECT_EQ(vistas, 2u) << "one line per client";
}

}  // namespace
