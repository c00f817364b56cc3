// The Mercado Pago Point and Point Plus clients, the transfer candidates and
// the pending-QR checker against the Mercado Pago stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"
#include "payments/PagosPrueba.h"
#include "payments/uMercadoPagoThread.h"
#include "payments/uconfirmarmptransferenciathread.h"
#include "payments/umercadopagopoint.h"
#include "support/TestUtil.h"

using nlohmann::ordered_json;
using R = MercadoPagoPrueba;

namespace {

class PointMP : public PagosPrueba {
 protected:
  void SetUp() override {
    // The base set-up goes first, so the two values below are laid on top of what it prepares.
    PagosPrueba::SetUp();
    LocalPOS.mpDevice_Name = "PAX_1";
    // The Point Plus calls take no token argument, so it is handed over once here. The terminals
    // test expects this same value in the authorization header.
    TMercadoPagoPointPlus::Token(kTokenFijo);
  }
  // A header that was not sent comes back as "<ninguna>", because reading a missing key of a const
  // json object is undefined. Tests compare with that text to prove both presence and absence.
  static std::string Cabecera(const ordered_json& p, const char* nombre) {
    const auto& c = p["cabeceras"];
    return c.contains(nombre) ? c[nombre].get<std::string>() : std::string("<ninguna>");
  }
};

TEST_F(PointMP, ElIntentoVaSinGuionesEnMayusculasYDevuelveSuIdOLaRespuesta) {
  LocalPOS.sNombreFantasia = "Panaderia La Esquina Norte";
  const std::string error = R"({"status": "ERROR", "message": "device busy"})";
  // An answer with an id gives the id as text, whether the status is "open" or "OPEN". An error,
  // or an open status without an id, gives the whole body back, so the caller must tell an id from
  // a message.
  struct Caso {
    ordered_json respuesta;
    std::string resultado;
  } casos[] = {
      {R::Respuesta(200, {{"id", 12345}, {"status", "open"}}), "12345"},
      {R::Respuesta(200, {{"id", 777}, {"status", "OPEN"}}), "777"},
      {R::RespuestaTexto(200, error), error},
      {R::Respuesta(200, {{"status", "open"}}), R"({"status": "open"})"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.resultado);
    // Without this the requests of earlier cases would still be counted and the size check below
    // would fail from the second case on.
    mp_->Reiniciar();
    mp_->Guion("POST", "/point-api/point/services/integrations/v1", {k.respuesta});
    tMercadoPago mp;
    mp.Access_token = kTokenFijo;
    // The reference is passed by reference and rewritten in place, so that the caller ends up
    // holding exactly what was sent as external_reference.
    std::string ref = "ab12-cd34";
    EXPECT_EQ(mp.CrearIntentoPoint(ref, Currency::FromDouble(1500.5)), k.resultado);
    EXPECT_EQ(ref, "AB12CD34");
    const auto p = mp_->Peticiones("POST", "/point-api/point/services/integrations/v1?access_token=");
    ASSERT_EQ(p.size(), 1u);
    // The body is compared as text, so key order and number format count: the amount is an
    // unquoted number with four decimals. The description keeps seven characters of the trade
    // name, "Panader".
    EXPECT_EQ(p[0]["cuerpo"],
              R"({"amount":1500.5000,"description":"COMPRA EN Panader","device_name":"PAX_1",)"
              R"("cc_type":"credit_card","external_reference":"AB12CD34"})");
  }
  // The reader is cleared on the Point API's own address.
  tMercadoPago mp;
  mp.Access_token = kTokenFijo;
  EXPECT_EQ(mp.CancelarIntentoPoint("PAX_1"), "CANCELED");
  EXPECT_EQ(mp_->Peticiones("DELETE", "/point-api/point/services/integrations/v1/attempt/device/PAX_1?").size(), 1u);
  // The cut counts characters, not bytes. "Ñandú C" is seven characters but nine bytes in UTF-8; a
  // cut at seven bytes would stop at "Ñandú", and other names could be split in the middle of a
  // letter.
  EXPECT_EQ(DescripcionIntentoPoint("Ñandú Café y Más"), "COMPRA EN Ñandú C");
}

TEST_F(PointMP, LasTerminalesSeLeenDeAPaginasDe50YLasListasQuedanAlineadas) {
  // Paging stops at the first page with fewer than 50 entries. With 120 terminals the third page
  // brings 20 and ends it; with exactly 50 the first page is full, so an empty one at offset 50
  // has to be asked for; with 3 one request is enough.
  struct Caso {
    int cantidad;
    std::vector<std::string> paginas;
  } casos[] = {{120, {"0", "50", "100"}}, {50, {"0", "50"}}, {3, {"0"}}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.cantidad);
    mp_->Reiniciar();
    mp_->Terminales(k.cantidad);
    // The old entry must disappear: a successful load replaces the list, and the size check below
    // would be one off if it only appended.
    std::vector<std::string> ids{"viejo"}, externos, pos;
    ASSERT_TRUE(TMercadoPagoPointPlus::CargarDispositivos(ids, externos, pos));
    std::vector<std::string> pedidas;
    for (const auto& p : mp_->Peticiones("GET", "/terminals/v1/list?limit=50&offset=")) {
      // Taking off the fixed beginning leaves the bare offset, since the request carries nothing
      // after it.
      pedidas.push_back(p["ruta"].get<std::string>().substr(std::string("/terminals/v1/list?limit=50&offset=").size()));
      EXPECT_EQ(Cabecera(p, "x-platform-id"), kPlataforma);
      EXPECT_EQ(Cabecera(p, "authorization"), std::string("Bearer ") + kTokenFijo);
    }
    EXPECT_EQ(pedidas, k.paginas);
    // One more than the terminals, for the "<Ninguna>" choice at index 0. The three lists must
    // have the same length because they are read by a common index.
    ASSERT_EQ(ids.size(), static_cast<size_t>(k.cantidad) + 1);
    ASSERT_EQ(externos.size(), ids.size());
    ASSERT_EQ(pos.size(), ids.size());
    EXPECT_EQ(ids[0], "<Ninguna>");
    EXPECT_EQ(pos[0], "<Ninguna>");
    // The stand-in lists them backwards; the n-th entries stay one terminal.
    for (size_t i = 1; i < ids.size(); ++i) {
      // The last four characters of the id are the terminal's number. Ascending order is expected
      // across pages too: with 120 terminals, entry 1 is number 0 (point of sale "1000", external
      // "pv0") and entry 120 is number 119.
      const int n = std::stoi(ids[i].substr(ids[i].size() - 4));
      EXPECT_EQ(n, static_cast<int>(i) - 1);
      EXPECT_EQ(pos[i], std::to_string(1000 + n));
      EXPECT_EQ(externos[i], "pv" + std::to_string(n));
    }
  }
  mp_->Reiniciar();
  mp_->Guion("GET", "/terminals/v1/list", {R::Respuesta(401, {{"message", "invalid token"}})});
  // A failed listing returns false and leaves the ids as they were, so a refused token does not
  // wipe the choices already loaded.
  std::vector<std::string> ids{"queda"}, externos, pos;
  EXPECT_FALSE(TMercadoPagoPointPlus::CargarDispositivos(ids, externos, pos));
  EXPECT_EQ(ids, std::vector<std::string>{"queda"});
}

TEST_F(PointMP, ElModoDeOperacionYElPuntoDeVentaYaAsociado) {
  std::string error;
  EXPECT_TRUE(TMercadoPagoPointPlus::CambiarModoOperacion("T1", "PDV", error));
  auto p = mp_->Peticiones("PATCH", "/terminals/v1/setup");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["cuerpo"], R"({"terminals":[{"id":"T1","operating_mode":"PDV"}]})");
  EXPECT_EQ(Cabecera(p[0], "x-platform-id"), kPlataforma);
  // The two answers are used in order, one for each of the calls below.
  mp_->Guion("PATCH", "/terminals/v1/setup",
             {R::Respuesta(400, {{"message", "already linked"}}),
              R::Respuesta(200, {{"terminals", {{{"id", "T1"}, {"operating_mode", "STANDALONE"}}}}})});
  // The provider's "already linked" is turned into a message for the user instead of being passed
  // on.
  EXPECT_FALSE(TMercadoPagoPointPlus::CambiarModoOperacion("T1", "PDV", error));
  EXPECT_EQ(error, "Este punto de venta ya tiene asociado otro point.");
  // Emptied by hand so that the next check shows the call adds no text. A 200 that reports
  // STANDALONE when PDV was asked is a failure with no message, so callers must go by the return
  // value and not by the error.
  error.clear();
  EXPECT_FALSE(TMercadoPagoPointPlus::CambiarModoOperacion("T1", "PDV", error)) << "another mode came back";
  EXPECT_EQ(error, "");
}

TEST_F(PointMP, LaOrdenLlevaElImporteConDosDecimalesYSeRecuerda) {
  std::string id, error;
  // Starts as true so that the check below proves a successful call sets it to false.
  bool sinConexion = true;
  ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("T1", "REF-1", "TICKET", id, error, Currency::FromDouble(1234.5),
                                                sinConexion));
  EXPECT_EQ(id, "ORD00001");
  EXPECT_FALSE(sinConexion);
  // The id is returned and also kept in LocalPOS, where it outlives the caller's variable.
  EXPECT_EQ(LocalPOS.paymentIntentId, "ORD00001");
  ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("T1", "REF-2", "TICKET", id, error, Currency::FromInt(7), sinConexion));
  const auto p = mp_->Peticiones("POST", "/v1/orders");
  ASSERT_EQ(p.size(), 2u);
  // Here the amount is a quoted string with two decimals, "1234.50", unlike the four-decimal
  // number of the Point intent.
  EXPECT_EQ(p[0]["cuerpo"], std::string(R"({"type":"point","external_reference":"REF-1","transactions":{"payments":)") +
                                R"([{"amount":"1234.50"}]},"config":{"point":{"terminal_id":"T1","print_on_terminal":)" +
                                R"("seller_ticket","ticket_number":"TICKET"}},"integration_data":{"platform_id":")" +
                                kPlataforma + R"("}})");
  EXPECT_EQ(Cabecera(p[0], "x-platform-id"), kPlataforma);
  EXPECT_NE(Cabecera(p[0], "x-idempotency-key"), "<ninguna>");
  // Each order needs its own key: with a repeated one the provider would take the second order for
  // a retry of the first.
  EXPECT_NE(Cabecera(p[0], "x-idempotency-key"), Cabecera(p[1], "x-idempotency-key"));

  // Refused: the provider's message; no name resolution: the flag.
  mp_->Guion("POST", "/v1/orders",
             {R::Respuesta(409, {{"errors", {{{"code", "already_queued"}, {"message", "terminal ocupada"}}}}}),
              R::RespuestaRazon(200, "Host name resolution failed")});
  EXPECT_FALSE(TMercadoPagoPointPlus::CrearOrden("T1", "R", "T", id, error, Currency::FromInt(1), sinConexion));
  EXPECT_EQ(error, "terminal ocupada");
  EXPECT_FALSE(sinConexion);
  // The answer has status 200 and only its reason text tells of the failed name resolution, so the
  // flag cannot be decided from the status code.
  EXPECT_FALSE(TMercadoPagoPointPlus::CrearOrden("T1", "R", "T", id, error, Currency::FromInt(1), sinConexion));
  EXPECT_TRUE(sinConexion);
  // The id of the earlier successful order is gone after the failures, so it cannot be mistaken
  // for that of the refused one.
  EXPECT_EQ(id, "");
}

TEST_F(PointMP, CancelarLaOrdenHastaTresIntentosODiezSegundos) {
  const ordered_json e500 = R::Respuesta(500, {{"message", "internal"}});
  // An order the provider does not know counts as cancelled, recognised by the message, in mixed
  // case here, and not by the 404 alone: the other 404 is retried like a 500. Four failures are
  // queued in "tres fallas" to show that the fourth is never asked for. In "el plazo" the first
  // answer takes 300 ms against a limit of 200, so no second attempt starts.
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> respuestas;
    int32_t limite;
    bool cancelada;
    size_t intentos;
  } casos[] = {
      {"aceptada", {}, 10000, true, 1},
      {"desconocida", {R::Respuesta(404, {{"status", 404}, {"message", "The order DOESN'T EXIST!"}})}, 10000, true, 1},
      {"otro 404", {R::Respuesta(404, {{"status", 404}, {"message", "not found"}}), e500, e500}, 10000, false, 3},
      {"tres fallas", {e500, e500, e500, e500}, 10000, false, 3},
      {"el plazo", {R::Respuesta(500, {{"message", "lento"}}, 0.3), e500, e500}, 200, false, 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    mp_->Reiniciar();
    std::string id, error;
    bool sc = false;
    ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("T1", "R", "T", id, error, Currency::FromInt(1), sc));
    if (!k.respuestas.empty()) mp_->Guion("POST", "/v1/orders/" + id + "/cancel", k.respuestas);
    // Set for every case, because the limit is shared state and would otherwise carry over from
    // one case to the next.
    TiemposMercadoPago.LimiteCancelarOrden = k.limite;
    EXPECT_EQ(TMercadoPagoPointPlus::CancelarOrden(id), k.cancelada);
    const auto p = mp_->Peticiones("POST", "/v1/orders/" + id + "/cancel");
    ASSERT_EQ(p.size(), k.intentos);
    // Unlike the creation of an order, the cancellation carries no platform id, but it does carry
    // an idempotency key.
    EXPECT_EQ(Cabecera(p[0], "x-platform-id"), "<ninguna>");
    EXPECT_NE(Cabecera(p[0], "x-idempotency-key"), "<ninguna>");
  }
  EXPECT_FALSE(TMercadoPagoPointPlus::CancelarOrden(""));
}

TEST_F(PointMP, ElReembolsoEsDeLaOrdenEnteraYSoloPorSuImporte) {
  std::string id, error;
  bool sc = false;
  ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("T1", "R", "T", id, error, Currency::FromInt(1200), sc));
  // Records a payment of 1200 under the order's id; the amount of each refund below is compared
  // with it.
  PagoRegistrado(id, 1200);
  // The amount must match to the cent: 1200.01 is refused just as 1000 is.
  struct Caso {
    double importe;
    bool devuelto;
  } casos[] = {{1000, false}, {1200.01, false}, {1200, true}};
  size_t enviados = 0;
  for (const auto& k : casos) {
    SCOPED_TRACE(k.importe);
    EXPECT_EQ(TMercadoPagoPointPlus::ReembolsarPago(id, Currency::FromDouble(k.importe)), k.devuelto);
    const auto p = mp_->Peticiones("POST", "/v1/orders/" + id + "/refund");
    if (k.devuelto) ++enviados;
    ASSERT_EQ(p.size(), enviados) << "another amount is refused unsent";
    if (k.devuelto) {
      // An empty body asks for the refund of the whole order, which is why partial amounts have to
      // be stopped before sending.
      EXPECT_EQ(p[0]["cuerpo"], "");
      EXPECT_NE(Cabecera(p[0], "x-idempotency-key"), "<ninguna>");
    }
  }
  // While collecting (no cash movement yet) the line's amount is the order's.
  ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("T1", "R2", "T", id, error, Currency::FromInt(500), sc));
  EXPECT_TRUE(TMercadoPagoPointPlus::ReembolsarPago(id, Currency::FromInt(500)));
  // A 200 is not enough: while the refund is still "processing" it is not reported as done.
  mp_->Guion("POST", "/v1/orders/" + id + "/refund", {R::Respuesta(200, {{"status", "processing"}})});
  EXPECT_FALSE(TMercadoPagoPointPlus::ReembolsarPago(id, Currency::FromInt(500)));
  EXPECT_FALSE(TMercadoPagoPointPlus::ReembolsarPago("", Currency::FromInt(500)));
}

TEST_F(PointMP, ElPagoDeLaOrdenApruebaSoloAprobadoTerminadoOProcesado) {
  struct Caso {
    const char* estado;
    bool aprobado;
    const char* resultado;
  } casos[] = {{"processed", true, "APPROVED"}, {"finished", true, "APPROVED"}, {"approved", true, "APPROVED"},
               {"canceled", false, "RECHAZADO"}, {"expired", false, "RECHAZADO"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    mp_->Reiniciar();
    // The paid amount, 1199.99, differs on purpose from the 1200 ordered, which proves that the
    // result is read from the payment and not from the order.
    mp_->EstadosOrden({k.estado}, "1199.99");
    std::string id, error;
    bool sc = false;
    ASSERT_TRUE(TMercadoPagoPointPlus::CrearOrden("T9", "R", "TK-19", id, error, Currency::FromInt(1200), sc));
    Currency pagado;
    // The id goes in through a copy, since the parameter is not constant and the call may write to
    // it.
    std::string estado, salida = id;
    TResultMediosDePago r;
    EXPECT_EQ(TMercadoPagoPointPlus::ObtenerPagoOrden(pagado, estado, salida, r), k.aprobado);
    EXPECT_EQ(estado, k.resultado);
    // The amount is filled in for rejected payments as well, so a non-zero amount does not mean
    // that money came in. Only the return value or "APPROVED" does.
    EXPECT_EQ(pagado, Currency::FromDouble(1199.99));
    EXPECT_EQ(r.MontoAcreditado, pagado);
    // The result record keeps the provider's own status, while the separate text holds the
    // translated one.
    EXPECT_EQ(r.Estado, k.estado);
    EXPECT_EQ(r.Terminal, "T9");
    EXPECT_EQ(r.Cupon, "TK-19");
    EXPECT_FALSE(r.NombreTarjeta.empty());
  }
  Currency pagado;
  std::string estado, salida = "NADA";
  TResultMediosDePago r;
  // An answer without an order gives false and an empty status, which keeps "not known" apart from
  // "RECHAZADO".
  mp_->Guion("GET", "/v1/orders/NADA", {R::RespuestaTexto(200, "{}")});
  EXPECT_FALSE(TMercadoPagoPointPlus::ObtenerPagoOrden(pagado, estado, salida, r));
  EXPECT_EQ(estado, "");
}

// The instalments of the order's payment come from the answer: a count no
// int32 holds is not taken (it would wrap into a small, believable count).
TEST_F(PointMP, LasCuotasDelPagoFueraDeRangoNoSeToman) {
  // The counts are text so they can be written into the JSON digit by digit. Cut to 32 bits,
  // 4294967299 (2^32 + 3) would become 3 and -4294967290 would become 6; 18446744073709551615
  // would become -1. All of them must fall back to 1 instalment.
  struct Caso {
    const char* cuotas;
    int32_t leidas;
  } casos[] = {{"6", 6}, {"4294967299", 1}, {"-4294967290", 1}, {"18446744073709551615", 1}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.cuotas);
    mp_->Guion(
        "GET", "/v1/orders/ORD-C",
        {R::RespuestaTexto(200, std::string(R"({"id":"ORD-C","status":"processed","transactions":{"payments":)") +
                                    R"([{"amount":"100.00","payment_method":{"id":"visa","installments":)" + k.cuotas +
                                    "}}]}}")});
    Currency pagado;
    std::string estado, salida = "ORD-C";
    TResultMediosDePago r;
    EXPECT_TRUE(TMercadoPagoPointPlus::ObtenerPagoOrden(pagado, estado, salida, r));
    EXPECT_EQ(pagado, Currency::FromInt(100));
    EXPECT_EQ(r.Cuotas, k.leidas);
  }
}

// ---------------------------------------------------------------------------
// Transfer candidates

TEST_F(PointMP, LasTransferenciasCandidatasPorImporteYSinUsar) {
  // Registered as an already used transfer, so the entry with this reference must be left out
  // although its amount is exactly the one sought.
  PagoRegistrado("TR-USADA", 1000, "TRANSFERENCIA");
  // The amount sought is 1000 and some difference is allowed either way: 1050 and 950 are taken,
  // 1112 is not.
  const ordered_json respuesta = {
      {"results",
       {{{"transaction_amount", 1050}, {"external_reference", "TR-1"},
         {"payer", {{"email", "ana@correo.com"}, {"identification", {{"type", "DNI"}, {"number", "123"}}}}}},
        {{"transaction_amount", 1112}, {"external_reference", "TR-2"},
         {"payer", {{"email", nullptr}, {"identification", {{"type", "DNI"}, {"number", "9"}}}}}},
        {{"transaction_amount", 1000}, {"external_reference", "TR-USADA"},
         {"payer", {{"email", nullptr}, {"identification", {{"type", "DNI"}, {"number", "9"}}}}}},
        {{"transaction_amount", 950}, {"external_reference", "TR-' OR 1=1 --"},
         {"payer", {{"email", nullptr}, {"identification", {{"type", "CUIT"}, {"number", "20-1"}}}}}},
        // Without a reference a transfer goes by its payment id, so a used
        // one is not offered again.
        {{"id", 555}, {"transaction_amount", 1000}, {"external_reference", ""}},
        {{"id", 777}, {"transaction_amount", 1000}}}}};
  // The last entry has no external_reference, so it is known as "777" and this record rules it
  // out. That leaves three candidates: TR-1, the one with the quote, and 555, which is accepted
  // even though it has no payer.
  PagoRegistrado("777", 1000, "TRANSFERENCIA");
  const auto c = CandidatosTransferencia(respuesta.dump(), Currency::FromInt(1000));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[2].Referencia, "555");
  EXPECT_EQ(c[0].Referencia, "TR-1");
  EXPECT_EQ(c[0].Importe, Currency::FromInt(1050));
  EXPECT_EQ(c[0].Descripcion, "ana@correo.com DNI 123");
  // The quote in the reference must go through the check for used transfers as plain text and come
  // out unchanged.
  EXPECT_EQ(c[1].Referencia, "TR-' OR 1=1 --");
  // With a null e-mail the description is just the document, with no gap in front.
  EXPECT_EQ(c[1].Descripcion, "CUIT 20-1");
  // An unreadable answer gives an empty list instead of an exception.
  EXPECT_TRUE(CandidatosTransferencia("no es json", Currency::FromInt(1000)).empty());
}

// ---------------------------------------------------------------------------
// The pending-QR checker

std::string Unica(const char* base) {
  // The pending list is reached through a global function and not through the fixture, so a fresh
  // number on each call keeps one test's items apart from any left by another. The counter is
  // shared by all bases.
  static int n = 0;
  return std::string(base) + "-" + std::to_string(++n);
}

// Gives the state of a listed item, or -1 if it is not there. In these tests 0 is pending, 1 is
// approved by the checker and 2 is approved and already reported by Consultar. Reading it here
// changes nothing, unlike Consultar. The walk goes through ConBloqueo because the checker thread
// may be changing the same items.
int EstadoDe(const std::string& ref) {
  int e = -1;
  MercadoPagoList().ConBloqueo([&](auto& items) {
    for (auto& i : items)
      if (i->Referencia == ref) e = i->Estado;
  });
  return e;
}

TEST_F(PointMP, SinTokenElVerificadorNoPreguntaNada) {
  LocalPOS.mpAccess_token.clear();
  // The pause between passes is far shorter than the 150 ms wait below, so the lack of requests is
  // not for want of time.
  TiemposMercadoPago.PasadaPendientes = 5;
  for (int i = 0; i < 3; ++i) MercadoPagoList().Agregar(12, Currency::FromInt(100), Unica("SIN-TOKEN"));
  TMercadoPagoThread hilo;
  hilo.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // Waiting for the thread to end makes sure no request can arrive after the check.
  hilo.TerminarYEsperar();
  EXPECT_TRUE(mp_->Peticiones().empty());
}

TEST_F(PointMP, UnPagoAprobadoQuedaAprobadoParaCadaConsulta) {
  TiemposMercadoPago.PasadaPendientes = 5;
  const std::string pagada = Unica("QR-PAGADO"), pendiente = Unica("QR-PENDIENTE");
  mp_->Guion("GET", "/v1/payments/search?external_reference=" + pagada,
             {R::Respuesta(200, {{"paging", {{"total", 1}}},
                                 {"results", {{{"status", "approved"}, {"transaction_amount", 100}, {"id", 4242}}}}})});
  MercadoPagoList().Agregar(12, Currency::FromInt(100), pagada);
  MercadoPagoList().Agregar(12, Currency::FromInt(100), pendiente);
  EXPECT_FALSE(MercadoPagoList().Consultar(pagada));
  TMercadoPagoThread hilo;
  hilo.Start();
  ASSERT_TRUE(Esperar([&] { return EstadoDe(pagada) == 1; }, std::chrono::seconds(10)));
  // Four searches are at least three beyond the single one expected for the paid item, so there
  // were passes after its approval in which it could have been looked up again.
  ASSERT_TRUE(Esperar([&] { return mp_->Peticiones("GET", "/v1/payments/search").size() >= 4; },
                      std::chrono::seconds(10)));
  hilo.TerminarYEsperar();
  // Consultar moves the item from 1 to 2 but goes on answering true, so asking twice does not lose
  // the approval.
  EXPECT_TRUE(MercadoPagoList().Consultar(pagada));
  EXPECT_EQ(EstadoDe(pagada), 2);
  EXPECT_TRUE(MercadoPagoList().Consultar(pagada));
  EXPECT_EQ(EstadoDe(pendiente), 0);
  EXPECT_FALSE(MercadoPagoList().Consultar(pendiente));
  EXPECT_FALSE(MercadoPagoList().Consultar("NO-ESTA"));
  // Approved items cost no lookup: every later search was for the pending one.
  size_t deLaPagada = 0;
  for (const auto& p : mp_->Peticiones("GET", "/v1/payments/search"))
    if (p["ruta"].get<std::string>().find(pagada) != std::string::npos) ++deLaPagada;
  EXPECT_EQ(deLaPagada, 1u);
  MercadoPagoList().ConBloqueo([&](auto& items) {
    for (auto& i : items)
      if (i->Referencia == pagada) {
        EXPECT_EQ(i->IdPago, "4242");
      }
  });
}

// The server's clients name the reference of their QR order. An approved
// payment of another amount under it (an earlier order's, the reference used
// again) does not pay the order; one of the amount asked (less than 1 apart,
// as the QR dialog takes it) does.
TEST_F(PointMP, ElVerificadorApruebaSoloUnPagoDelImportePedido) {
  TiemposMercadoPago.PasadaPendientes = 5;
  // Every order asks for 8000. A payment of 8001 is exactly 1 away and is refused, while 7999.5 is
  // half a unit away and is accepted.
  const struct Caso {
    double pagado;
    int estado;
  } casos[] = {{3000, 0}, {8001, 0}, {8000, 1}, {7999.5, 1}};
  std::vector<std::string> refs;
  for (const Caso& k : casos) {
    refs.push_back(Unica("MESA-5"));
    const ordered_json pagos = {
        {"paging", {{"total", 1}}},
        {"results", {{{"status", "approved"}, {"transaction_amount", k.pagado}, {"id", 4243}}}}};
    // Three equal answers, because an order that is not settled is looked up at least three times
    // before the wait below ends.
    mp_->Guion("GET", "/v1/payments/search?external_reference=" + refs.back(),
               std::vector<ordered_json>(3, R::Respuesta(200, pagos)));
    MercadoPagoList().Agregar(5, Currency::FromInt(8000), refs.back());
  }
  const auto busquedas = [&](const std::string& ref) {
    // The "&" closes the reference; without it a search for "MESA-5-1" would also count those for
    // "MESA-5-10".
    return mp_->Peticiones("GET", "/v1/payments/search?external_reference=" + ref + "&").size();
  };
  TMercadoPagoThread hilo;
  hilo.Start();
  // Each order settled, or looked up again and again.
  ASSERT_TRUE(Esperar(
      [&] {
        return std::all_of(refs.begin(), refs.end(),
                           [&](const std::string& r) { return EstadoDe(r) != 0 || busquedas(r) >= 3; });
      },
      std::chrono::seconds(10)));
  hilo.TerminarYEsperar();
  for (size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(casos[i].pagado);
    // The state is read before Consultar, which would move an approved item from 1 to 2.
    EXPECT_EQ(EstadoDe(refs[i]), casos[i].estado);
    EXPECT_EQ(MercadoPagoList().Consultar(refs[i]), casos[i].estado == 1);
  }
}

TEST_F(PointMP, AlCerrarElVerificadorTerminaEnUnaPasada) {
  // With a pause this long, a stop that waited for the next pass would take about a minute. Ending
  // in under two seconds shows that the stop interrupts the pause.
  TiemposMercadoPago.PasadaPendientes = 60000;
  TMercadoPagoThread hilo;
  hilo.Start();
  // Gives the thread time to start and reach its pause, which is the moment the stop has to cut
  // short.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto desde = std::chrono::steady_clock::now();
  hilo.TerminarYEsperar();
  EXPECT_LT(std::chrono::steady_clock::now() - desde, std::chrono::seconds(2));
  EXPECT_TRUE(hilo.Finished());
}

}  // namespace
