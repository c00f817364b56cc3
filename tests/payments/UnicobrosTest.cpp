// The Unicobros terminal client against its stand-in: the terminal list,
// the payment operation, its cancel and the coupon that decides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payments/TerminalesNubeFixture.h"
#include "support/TestUtil.h"

using nlohmann::ordered_json;
using R = TerminalesNubePrueba;

namespace {

class Unicobros : public TerminalesNube {
 protected:
  // Serials come out in descending order, so Series(3) gives SN-103, SN-102, SN-101. A list that
  // comes back ascending has therefore been sorted by the client.
  static std::vector<std::string> Series(int n) {
    std::vector<std::string> s;
    for (int i = n; i > 0; --i) s.push_back("SN-" + std::to_string(100 + i));
    return s;
  }
  // Wraps one coupon's fields under data in a 200 answer, the form in which the client looks for
  // them.
  static ordered_json Cupon(ordered_json c) { return R::Respuesta(200, {{"data", {std::move(c)}}}); }
};

TEST_F(Unicobros, LaListaLeeLasPaginasDeQuinceYEmpiezaConNinguna) {
  struct Caso {
    int terminales;
    std::vector<std::string> paginas;
  } casos[] = {{14, {"/p/pos/?page=0"}}, {15, {"/p/pos/?page=0", "/p/pos/?page=1"}},
               {17, {"/p/pos/?page=0", "/p/pos/?page=1"}}, {30, {"/p/pos/?page=0", "/p/pos/?page=1", "/p/pos/?page=2"}}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.terminales);
    unicobros_->Reiniciar();
    unicobros_->Terminales(Series(k.terminales));
    // Starts with an old entry to show that a successful read replaces the list instead of adding
    // to it.
    std::vector<std::string> lista = {"vieja"};
    ASSERT_TRUE(TUnicobros::ObtenerDispositivos(lista));
    std::vector<std::string> esperada = Series(k.terminales);
    std::sort(esperada.begin(), esperada.end());
    // The "none" entry is put in after sorting, since it must stay first whatever the serials are.
    esperada.insert(esperada.begin(), "<Ninguna>");
    EXPECT_EQ(lista, esperada);
    std::vector<std::string> leidas;
    for (const auto& p : unicobros_->Peticiones()) {
      leidas.push_back(p["ruta"]);
      EXPECT_EQ(Cabecera(p, "x-api-key"), kClaveUnicobros);
      EXPECT_EQ(Cabecera(p, "x-access-token"), kTokenUnicobros);
      EXPECT_EQ(Cabecera(p, "accept"), "application/json");
    }
    EXPECT_EQ(leidas, k.paginas);
  }
  // Terminals without a serial are left out.
  unicobros_->Reiniciar();
  // Covers both a null serial and a missing one, and gives B-2 before A-1 so that the order is
  // checked as well.
  unicobros_->Guion("GET", "/p/pos/",
                    {R::Respuesta(200, {{"data", {{"docs", {{{"terminalSN", "B-2"}}, {{"terminalSN", nullptr}},
                                                            {{"id", 3}}, {{"terminalSN", "A-1"}}}}}}})});
  std::vector<std::string> lista;
  ASSERT_TRUE(TUnicobros::ObtenerDispositivos(lista));
  EXPECT_EQ(lista, (std::vector<std::string>{"<Ninguna>", "A-1", "B-2"}));
  // An account that keeps answering full pages is read up to the page
  // limit: the walk ends, with the serials of the pages read.
  unicobros_->Reiniciar();
  // Two full pages more than the limit, so only the limit can end the walk.
  unicobros_->Terminales(Series(15 * (kPaginasMaximasUnicobros + 2)));
  lista.clear();
  ASSERT_TRUE(TUnicobros::ObtenerDispositivos(lista));
  EXPECT_EQ(lista.size(), 1u + 15u * kPaginasMaximasUnicobros);
  const auto paginas = unicobros_->Peticiones("GET", "/p/pos/");
  ASSERT_EQ(paginas.size(), static_cast<size_t>(kPaginasMaximasUnicobros));
  // Pages count from 0, so the last one read is the limit minus one.
  EXPECT_EQ(paginas.back()["ruta"], "/p/pos/?page=" + std::to_string(kPaginasMaximasUnicobros - 1));
  // A failure leaves the list as it was.
  for (const auto& fallo : {R::Respuesta(500, {{"data", {{"docs", ordered_json::array()}}}}),
                            R::Respuesta(200, {{"docs", ordered_json::array()}}), R::RespuestaTexto(200, "<x>")}) {
    // Three kinds of failure: an error code with a well-formed body, a 200 whose docs are not
    // under data, and a body that is not JSON. In each, the caller keeps the list it already had.
    unicobros_->Guion("GET", "/p/pos/", {fallo});
    lista = {"vieja"};
    EXPECT_FALSE(TUnicobros::ObtenerDispositivos(lista));
    EXPECT_EQ(lista, (std::vector<std::string>{"vieja"}));
  }
}

TEST_F(Unicobros, ElPagoDevuelveLaOperacionOElMensajeDelServicio) {
  struct Caso {
    const char* nombre;
    ordered_json respuesta;
    // enviado is true only if the answer carries data.uid. Otherwise the operation comes back
    // empty and error holds the service's message, or the client's own text when the answer cannot
    // be used.
    bool enviado;
    const char* operacion;
    const char* error;
    bool sinConexion;
  } casos[] = {
      {"aceptado", R::Respuesta(200, {{"data", {{"uid", "OP-9"}}}}), true, "OP-9", "", false},
      {"error", R::Respuesta(400, {{"error", true}, {"message", "terminal ocupada"}}), false, "", "terminal ocupada",
       false},
      {"error sin mensaje", R::Respuesta(400, {{"error", "x"}}), false, "", "", false},
      {"sin uid", R::Respuesta(200, {{"data", {{"id", 1}}}}), false, "", "la respuesta no trae data.uid", false},
      {"basura", R::RespuestaTexto(502, "<html>"), false, "", "la respuesta de Unicobros no es JSON", false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    unicobros_->Reiniciar();
    LocalPOS.paymentIntentId = "anterior";
    // The colon of "URO:" travels as %3A in the path. The answer is queued twice so that a retry
    // would also be served, and the count of one request below really shows that none was made.
    unicobros_->Guion("POST", "/p/pos/URO%3ASN-0001/operation", {k.respuesta, k.respuesta});
    // The outputs start with wrong values, so a case that expects empty text or false proves that
    // the call writes them itself.
    std::string op = "x", error = "x";
    bool sin = true;
    EXPECT_EQ(TUnicobros::EnviarPago("URO:SN-0001", "REF-1", op, error, sin, Currency::FromDouble(150.5)), k.enviado);
    EXPECT_EQ(op, k.operacion);
    EXPECT_EQ(error, k.error);
    EXPECT_EQ(sin, k.sinConexion);
    EXPECT_EQ(LocalPOS.paymentIntentId, "anterior") << "the Point Plus order's setting is not Unicobros'";
    const auto p = unicobros_->Peticiones("POST", "/p/pos/");
    ASSERT_EQ(p.size(), 1u) << "a single attempt";
    // Compared as text, which fixes the field order and the amount as a plain number, 150.5,
    // rather than a quoted string.
    EXPECT_EQ(p[0]["cuerpo"], R"({"total":150.5,"currency":"ARS","reference":"REF-1"})");
    EXPECT_EQ(Cabecera(p[0], "content-type"), "application/json");
    EXPECT_EQ(Cabecera(p[0], "x-api-key"), kClaveUnicobros);
  }
  // A host name that does not resolve is the no-connection case.
  unicobros_->Reiniciar();
  ordered_json resolucion = R::Respuesta(200, {{"data", {{"uid", "OP-1"}}}});
  // The answer would otherwise be a good one, with a uid; the reason phrase alone makes the call
  // fail and sets sin.
  resolucion["razon"] = "Host name resolution failed";
  unicobros_->Guion("POST", "/p/pos/", {resolucion});
  std::string op, error;
  bool sin = false;
  EXPECT_FALSE(TUnicobros::EnviarPago("URO:SN-0001", "REF-1", op, error, sin, Currency::FromInt(1)));
  EXPECT_TRUE(sin);
  // Nothing listens on a free port, so the connection fails. That gives an error text but leaves
  // sin false: the flag is kept for names that do not resolve.
  LocalPOS.URLUnicobros = "http://127.0.0.1:" + std::to_string(PuertoLibre());
  EXPECT_FALSE(TUnicobros::EnviarPago("URO:SN-0001", "REF-1", op, error, sin, Currency::FromInt(1)));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(sin);
}

TEST_F(Unicobros, ElCuponDecidePorSuCodigoYLeeLaTarjeta) {
  struct Caso {
    const char* codigo;
    bool aprobado;
    const char* estado;
    // Codes 200, 210 and 303 approve, 606 and 401 reject, and 100 decides nothing, so estado comes
    // back empty and the caller can ask again. The coupon id is handed over only with an approval.
    const char* id;
  } casos[] = {{"200", true, "APPROVED", "CUP-1"}, {"210", true, "APPROVED", "CUP-1"},
               {"303", true, "APPROVED", "CUP-1"}, {"606", false, "RECHAZADO", ""},
               {"401", false, "RECHAZADO", ""},     {"100", false, "", ""}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.codigo);
    unicobros_->Reiniciar();
    unicobros_->Guion("GET", "/2.0/transactions/coupons/REF-1",
                      {Cupon({{"id", "CUP-1"}, {"status", k.codigo}, {"total", 150.5}, {"source", {{"name", "VISA"}}},
                              {"installment_count", 3.7}, {"updated", "2026-12-19T10:11:12Z"},
                              {"card_number", "4509123456781234"}})});
    TResultMediosDePago r;
    Currency importe;
    // Starts with an old state so that the 100 case shows it being cleared, not just left alone.
    std::string estado = "viejo", id;
    EXPECT_EQ(TUnicobros::ObtenerCupon("REF-1", importe, estado, id, r), k.aprobado);
    EXPECT_EQ(estado, k.estado);
    EXPECT_EQ(id, k.id);
    // Currency keeps four decimals in an integer: 150.5 x 10000 = 1505000. The amount and card
    // data are filled in for rejected and undecided coupons too.
    EXPECT_EQ(importe, Currency::FromRaw(1505000));
    EXPECT_EQ(r.MontoAcreditado, Currency::FromRaw(1505000));
    EXPECT_EQ(r.NumerosTarjeta, "1234");
    EXPECT_EQ(r.NombreTarjeta, "VISA");
    // The count 3.7 is cut to 3, not rounded to 4.
    EXPECT_EQ(r.Cuotas, 3);
    // r keeps the service's raw code, while the estado argument carries the client's own word for
    // it.
    EXPECT_EQ(r.Estado, k.codigo);
    EXPECT_EQ(r.FechaAcreditacion, "2026-12-19T10:11:12Z");
    const auto p = unicobros_->Peticiones("GET", "/2.0/transactions/coupons/REF-1");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(Cabecera(p[0], "content-type"), "application/json");
  }
  // A count or a total beyond what an integer holds is not taken (the
  // coupon still decides by its code).
  for (const ordered_json& fuera : {ordered_json(1e300), ordered_json(-1e300), ordered_json(1e16)}) {
    SCOPED_TRACE(fuera.dump());
    unicobros_->Guion("GET", "/2.0/transactions/coupons/REF-1",
                      {Cupon({{"id", "CUP-1"}, {"status", "200"}, {"total", fuera}, {"installment_count", fuera}})});
    TResultMediosDePago r;
    // Starts at 5 so that the zero expected below shows the old amount being cleared. The
    // instalment count falls back to 1, not 0.
    Currency importe = Currency::FromInt(5);
    std::string estado, id;
    EXPECT_TRUE(TUnicobros::ObtenerCupon("REF-1", importe, estado, id, r));
    EXPECT_EQ(importe, Currency());
    EXPECT_EQ(r.MontoAcreditado, Currency());
    EXPECT_EQ(r.Cuotas, 1);
  }
  // While the dialog is not showing nothing is taken.
  TUnicobros::DialogoMostrado(false);
  unicobros_->Guion("GET", "/2.0/transactions/coupons/", {Cupon({{"id", "CUP-1"}, {"status", "200"}, {"total", 9}})});
  TResultMediosDePago r;
  Currency importe;
  std::string estado, id;
  EXPECT_FALSE(TUnicobros::ObtenerCupon("REF-1", importe, estado, id, r));
  EXPECT_EQ(estado, "");
  EXPECT_EQ(importe, Currency());
}

TEST_F(Unicobros, LaCalidadSigueLasUltimasCincoRespuestasDelCupon) {
  // Lowers the threshold for a slow answer to 150 ms; the second answer, delayed 0.3 s, is over it
  // and the undelayed ones are expected to stay under.
  TiemposUnicobros.Lento = 150;
  const ordered_json pendiente = Cupon({{"status", "100"}});
  // Makes one coupon read, drops its result and returns the quality, since each read adds one
  // answer to the history.
  const auto consultar = [] {
    TResultMediosDePago r;
    Currency importe;
    std::string estado, id;
    TUnicobros::ObtenerCupon("REF-1", importe, estado, id, r);
    return TUnicobros::CalcularCalidadConexion();
  };
  unicobros_->Guion("GET", "/2.0/", {pendiente, R::Respuesta(200, pendiente["cuerpo"], 0.3), pendiente, pendiente,
                                     pendiente, R::Respuesta(503)});
  // One good answer already gives 100, so the share is taken over the answers held, not over a
  // fixed five.
  EXPECT_EQ(consultar(), 100);
  for (int i = 0; i < 4; ++i) consultar();
  // Five answers, one of them slow: 4 of 5 good gives 80.
  EXPECT_EQ(TUnicobros::CalcularCalidadConexion(), 80);
  // The 503 pushes out the first, good answer. The window now holds the slow one, three good ones
  // and the failure: 3 of 5 is 60.
  EXPECT_EQ(consultar(), 60);
  // Payway has received no answers in this test, and an empty history counts as 0.
  EXPECT_EQ(TPayway::CalcularCalidadConexion(), 0) << "each client keeps its own history";
}

TEST_F(Unicobros, ElCancelarPruebaTresVecesOHastaElLimite) {
  const std::string ruta = "/p/pos/URO%3ASN-0001/operation";
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> respuestas;
    int32_t limite;
    bool cancelado;
    // Tries stop at the first result true, after three tries, or when the time limit has passed. A
    // 500 with an unreadable body is just a failed try, as "tercera" shows.
    size_t intentos;
  } casos[] = {
      {"primera", {R::Respuesta(200, {{"result", true}})}, 10000, true, 1},
      {"tercera",
       {R::Respuesta(200, {{"result", false}}), R::RespuestaTexto(500, "<x>"), R::Respuesta(200, {{"result", true}})},
       10000, true, 3},
      {"nunca",
       {R::Respuesta(200, {{"result", false}}), R::Respuesta(200, {{"result", false}}),
        R::Respuesta(200, {{"result", false}}), R::Respuesta(200, {{"result", true}})},
       10000, false, 3},
      {"límite",
       {R::Respuesta(200, {{"result", false}}, 0.25), R::Respuesta(200, {{"result", false}}, 0.25),
        R::Respuesta(200, {{"result", true}})},
       400, false, 2},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    unicobros_->Reiniciar();
    // The fixture's list of pauses would otherwise grow from case to case. Pauses are recorded and
    // not slept, so they add no real time towards the limit.
    pausas_.clear();
    TiemposUnicobros.LimiteCancelar = k.limite;
    unicobros_->Guion("DELETE", ruta, k.respuestas);
    EXPECT_EQ(TUnicobros::CancelarOperacion("URO:SN-0001"), k.cancelado);
    EXPECT_EQ(unicobros_->Peticiones("DELETE", ruta).size(), k.intentos);
    EXPECT_EQ(pausas_, std::vector<int32_t>(k.intentos, 1000)) << "every try is followed by a second";
  }
}

TEST_F(Unicobros, EstaConfiguradoConClaveTokenPrefijoYSerie) {
  struct Caso {
    const char *clave, *token, *prefijo, *serie;
    // All four values are needed, and blanks count as missing. The serial "<Ninguna>" is the first
    // entry of the terminal list and means that no terminal was chosen.
    bool configurado;
  } casos[] = {{"K", "T", "URO:", "SN-1", true},  {"K", "T", "URO:", "<Ninguna>", false},
               {"K", "T", "URO:", "  ", false},   {"K", "T", "", "SN-1", false},
               {"", "T", "URO:", "SN-1", false},  {"K", " ", "URO:", "SN-1", false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.clave) + "|" + k.token + "|" + k.prefijo + "|" + k.serie);
    // Replaces the key and token set by the fixture; the prefix and serial are passed as
    // arguments, so LocalPOS plays no part here.
    TUnicobros::Credenciales(k.clave, k.token);
    EXPECT_EQ(TUnicobros::EstaConfigurado(k.prefijo, k.serie), k.configurado);
  }
}

// Goes through the list, the payment, the coupon and the cancel, each of which uses the
// credentials. Nothing is scripted and the results are ignored, because only what was logged
// matters.
TEST_F(Unicobros, NiLaClaveNiElTokenLleganAlLog) {
  std::vector<std::string> lista;
  TUnicobros::ObtenerDispositivos(lista);
  std::string op, error;
  bool sin = false;
  TUnicobros::EnviarPago("URO:SN-0001", "REF-1", op, error, sin, Currency::FromInt(5));
  TResultMediosDePago r;
  Currency importe;
  std::string estado, id;
  TUnicobros::ObtenerCupon("REF-1", importe, estado, id, r);
  TUnicobros::CancelarOperacion("URO:SN-0001");
  // Without any log lines the two checks below would pass while proving nothing.
  EXPECT_FALSE(Lineas().empty());
  NingunaLineaCon(kClaveUnicobros);
  NingunaLineaCon(kTokenUnicobros);
}

}  // namespace
