// The Mercado Pago client against its stand-in: the token, the store and POS
// set-up, the QR orders, the merchant-order lookups and their connection
// grade, the voucher text, incoming transfers and refunds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/globales.h"
#include "payments/PagosPrueba.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"

using nlohmann::ordered_json;
using R = MercadoPagoPrueba;

std::unique_ptr<MercadoPagoPrueba> PagosPrueba::mp_;

namespace {

class MercadoPago : public PagosPrueba {
 protected:
  static ordered_json Cuerpo(const ordered_json& peticion) { return TextoAJson(peticion["cuerpo"].get<std::string>()); }
  // Keeps only text that ends in a newline: "a\nb\n" gives two entries, "a\nb" gives just "a". A
  // line count checked through it therefore also proves that the last line is terminated.
  static std::vector<std::string> Lineas(const std::string& texto) {
    std::vector<std::string> l;
    size_t desde = 0;
    // The condition assigns p before testing it, and desde then moves past the newline, so two
    // newlines in a row yield an empty entry instead of being merged.
    for (size_t p; (p = texto.find('\n', desde)) != std::string::npos; desde = p + 1)
      l.push_back(texto.substr(desde, p - desde));
    return l;
  }
};

// The fixture leaves a token and user id but no client id or secret. The call must succeed from
// those stored values, and the empty request list proves that nothing was asked of the API.
TEST_F(MercadoPago, UnTokenFijoNoPideNingunoALaCuenta) {
  tMercadoPago mp;
  EXPECT_TRUE(mp.ObtenerAccessToken());
  EXPECT_EQ(mp.Access_token, kTokenFijo);
  EXPECT_EQ(mp.User_id, "777");
  EXPECT_TRUE(mp_->Peticiones().empty());
}

TEST_F(MercadoPago, ElTokenDeLasCredencialesVenceEnSeisHorasYSuFaltaLoLimpia) {
  struct Caso {
    std::vector<ordered_json> respuestas;
    bool obtenido;
    std::string token;
    double horas;  // MPVenceToken from now
  } casos[] = {
      {{}, true, "APP_USR-TOKEN-DE-PRUEBA", 6},
      {{R::Respuesta(400, {{"error", "invalid_client"}})}, false, "", 0},
      // Two answers that are not JSON are dropped; the third try decides.
      {{R::RespuestaTexto(502, "<html>"), R::RespuestaTexto(502, "<html>"), R::Respuesta(401, {{"message", "no"}})},
       false, "", 0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.respuestas.size());
    mp_->Reiniciar();
    CuentaConCredenciales();
    // Seeded after the account set-up, which clears the token, so that a failed request must
    // actively erase an old value. Without it the empty-token check below would pass even if
    // nothing was cleared.
    LocalPOS.mpAccess_token = "VIEJO";
    if (!k.respuestas.empty()) mp_->Guion("POST", "/oauth/token", k.respuestas);
    tMercadoPago mp;
    mp.Client_id = "CLIENTE-1";
    mp.Client_secret = kSecreto;
    const TDateTime antes = Now();
    EXPECT_EQ(mp.ObtenerAccessToken(), k.obtenido);
    EXPECT_EQ(mp.Access_token, k.token);
    // A TDateTime counts days, so the difference times 24 gives hours. A failure is expected to
    // leave about 0, meaning the token expires at once; the 0.01 tolerance is 36 seconds of
    // running time.
    const double horas = (static_cast<TDateTime>(LocalPOS.TokenMPObtenido) - antes) * 24;
    EXPECT_NEAR(horas, k.horas, 0.01);
    if (!k.obtenido) {
      EXPECT_EQ(LocalPOS.mpAccess_token, "");
    }
    const auto pedidos = mp_->Peticiones("POST", "/oauth/token");
    // The 400 is final after one request, while the two HTML answers are each followed by another
    // attempt, which makes three. Asserted, because the next lines index the first request.
    ASSERT_EQ(pedidos.size(), std::max<size_t>(1, k.respuestas.size()));
    EXPECT_EQ(pedidos[0]["tipo"], "application/x-www-form-urlencoded");
    EXPECT_EQ(pedidos[0]["cuerpo"],
              "grant_type=client_credentials&client_id=CLIENTE-1&client_secret=SECRETO-DEL-CLIENTE-987");
  }
  NingunaLineaCon(kSecreto);
  NingunaLineaCon("APP_USR-TOKEN-DE-PRUEBA");
}

TEST_F(MercadoPago, LaSucursalYElPOSSeBuscanYCreanConLosNombresDelPuntoDeVenta) {
  tMercadoPago mp;
  mp.Access_token = kTokenFijo;
  EXPECT_EQ(mp.BuscarSucursal("3"), "-1");
  EXPECT_TRUE(mp.CrearSucursal("3"));
  EXPECT_EQ(mp.BuscarSucursal("3"), "5000");
  EXPECT_EQ(mp.ObtenerPOS(12), "-1");
  EXPECT_TRUE(mp.CrearPOS(12));
  EXPECT_EQ(mp.ObtenerPOS(12), "pv12");
  // The QR lookup takes the point of sale as text, unlike ObtenerPOS, and also leaves the HTTP
  // status of its answer in the global MPEstadoQR.
  EXPECT_EQ(mp.ObtenerQRCodigo("12"), mp_->Base() + "/qr/pv12.png");
  EXPECT_EQ(MPEstadoQR, 200);

  const auto busquedas = mp_->Peticiones("GET", "/users/777/stores/search");
  // One search per BuscarSucursal call: creating the store does not search again on its own.
  ASSERT_EQ(busquedas.size(), 2u);
  EXPECT_NE(busquedas[0]["ruta"].get<std::string>().find("&external_id=suc3"), std::string::npos);
  const auto tiendas = mp_->Peticiones("POST", "/users/777/stores");
  ASSERT_EQ(tiendas.size(), 1u);
  const ordered_json tienda = Cuerpo(tiendas[0]);
  EXPECT_EQ(tienda["name"], "Sucursal 3");
  EXPECT_EQ(tienda["external_id"], "suc3");
  EXPECT_TRUE(tienda["location"]["latitude"].is_number());
  const auto pos = mp_->Peticiones("POST", "/pos");
  ASSERT_EQ(pos.size(), 1u);
  // CrearPOS received only 12; the store id suc3 comes from the fixture's branch 3. Comparing the
  // whole text also pins the member order and that the category is a number and fixed_amount a
  // boolean.
  EXPECT_EQ(pos[0]["cuerpo"], R"({"name":"pv12","fixed_amount":true,"category":621102,"external_store_id":"suc3",)"
                              R"("external_id":"pv12"})");
  // Tokens travel in the query or the header, never into the log.
  NingunaLineaCon(kTokenFijo);
  EXPECT_TRUE(AlgunaLineaCon("ObtenerPOS: POS 12 encontrado"));
}

TEST_F(MercadoPago, ElNombreDeLaCuentaTrasTresFallosYConMarcaNula) {
  struct Caso {
    // The three cases separate an unreachable name ("---") from a present but null one (empty
    // text). A null brand is a valid answer, so it is not asked for again.
    std::vector<ordered_json> respuestas;
    std::string nombre;
  } casos[] = {
      {{R::RespuestaTexto(500, "caido"), R::RespuestaTexto(500, "caido"), R::RespuestaTexto(500, "caido")}, "---"},
      {{R::Respuesta(200, {{"company", {{"brand_name", nullptr}}}})}, ""},
      {{}, "Comercio de Prueba"},
  };
  for (const auto& k : casos) {
    mp_->Reiniciar();
    if (!k.respuestas.empty()) mp_->Guion("GET", "/users/me", k.respuestas);
    tMercadoPago mp;
    mp.Access_token = kTokenFijo;
    EXPECT_EQ(mp.ObtenerNombreEmpresa(), k.nombre);
    // Three answers of 500 use up the three attempts; the other two cases settle with a single
    // request.
    EXPECT_EQ(mp_->Peticiones("GET", "/users/me").size(), std::max<size_t>(1, k.respuestas.size()));
  }
}

// The withdrawal is added to the total but not to the item price: 1000 plus 500 gives a
// total_amount of 1500.0000 while unit_price stays 1000.0000.
TEST_F(MercadoPago, LaOrdenQRLlevaElRetiroSoloCuandoLoHay) {
  struct Caso {
    double importe, retiro;
    const char* total;
    bool conRetiro;
  } casos[] = {{1000, 500, "1500.0000", true}, {1000, 0, "1000.0000", false}};
  for (const auto& k : casos) {
    mp_->Reiniciar();
    tMercadoPago mp;
    EXPECT_EQ(mp.EnviarPagoQR("REF-1", 12, Currency::FromDouble(k.importe), Currency::FromDouble(k.retiro)), "orden-1");
    const auto p = mp_->Peticiones("PUT", "/instore/qr/seller/collectors/777/stores/suc3/pos/pv12/orders");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]["autorizacion"], std::string("Bearer ") + kTokenFijo);
    const std::string cuerpo = p[0]["cuerpo"];
    // Searched in the raw text because amounts must carry four decimals, even though the fixture
    // sets two for the point of sale.
    EXPECT_NE(cuerpo.find(std::string("\"total_amount\":") + k.total + ",\"title\":\"COMPRA EN Almacén Prueba\""),
              std::string::npos)
        << cuerpo;
    EXPECT_NE(cuerpo.find("\"unit_price\":1000.0000"), std::string::npos) << cuerpo;
    EXPECT_EQ(cuerpo.find("\"cash_out\":{\"amount\":500.0000}") != std::string::npos, k.conRetiro) << cuerpo;
    // The check above looks for one exact amount; this one proves that without a withdrawal the
    // member is absent altogether, not sent with a zero.
    EXPECT_EQ(cuerpo.find("cash_out") != std::string::npos, k.conRetiro);
  }
  // An answer without an id is a refused order.
  mp_->Guion("PUT", "/instore/", {R::Respuesta(400, {{"message", "pos inexistente"}})});
  tMercadoPago mp;
  EXPECT_EQ(mp.EnviarPagoQR("REF-2", 12, Currency::FromInt(1000), Currency()), "---");
}

TEST_F(MercadoPago, LaOrdenComercialGraduaLaConexion) {
  // The open element comes first, so the client has to look for the closed one instead of taking
  // the first. The payment id 4455667788 exceeds 32 bits and must come back intact as text.
  const ordered_json cerrada = {
      {"total", 1},
      {"elements",
       {{{"status", "opened"}, {"status_detail", ""}, {"paid_amount", 0}},
        {{"status", "closed"},
         {"status_detail", "accredited"},
         {"paid_amount", 1000.5},
         {"payments", {{{"id", 4455667788}, {"date_approved", "2026-12-19T10:11:12.000-03:00"}}}}}}}};
  const ordered_json abierta = {{"total", 2},
                                {"elements",
                                 {{{"status", "opened"}, {"status_detail", ""}, {"paid_amount", 0}},
                                  {{"status", "opened"}, {"status_detail", ""}, {"paid_amount", 0}}}}};
  const ordered_json error500 = R::Respuesta(500, {{"message", "error"}});
  const ordered_json limite = R::Respuesta(429, {{"message", "too many"}});
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> respuestas;
    size_t pedidos;
    // Percentage of good samples among those taken. One success after four 500s gives 1/5 = 20,
    // and a lone success gives 1/1 = 100. Answers of 429 are retried but not counted as bad, so
    // four of them and a success still give 100.
    int32_t calidad;
    std::string estado, id;
    double pagado;
  } casos[] = {
      {"429 cuatro veces", {limite, limite, limite, limite, R::Respuesta(200, cerrada)}, 5, 100, "closed",
       "4455667788", 1000.5},
      {"cinco 500", {error500, error500, error500, error500, error500}, 5, 0, "", "", 0},
      {"una buena de cinco", {error500, error500, error500, error500, R::Respuesta(200, abierta)}, 5, 20, "opened",
       "", 0},
      {"todas abiertas", {R::Respuesta(200, abierta)}, 1, 100, "opened", "", 0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    mp_->Reiniciar();
    mp_->Guion("GET", "/merchant_orders", k.respuestas);
    tMercadoPago mp;
    std::vector<int32_t> esperas;
    // Replaces the real wait with a recorder, so the 1000 set next can be checked without the test
    // taking seconds.
    mp.Esperar = [&](int32_t ms) { esperas.push_back(ms); };
    TiemposMercadoPago.EsperaReintento = 1000;
    TPaymentStatus estado;
    Currency pagado;
    std::string id;
    TResultMediosDePago r;
    mp.ObtenerOrdenComercial(estado, "REF-9", pagado, id, r);
    EXPECT_EQ(mp_->Peticiones("GET", "/merchant_orders?external_reference=REF-9").size(), k.pedidos);
    // Waits fall between attempts only: five requests give four waits of 1000, and one request
    // gives an empty list.
    EXPECT_EQ(esperas, std::vector<int32_t>(k.pedidos - 1, 1000));
    EXPECT_EQ(CalidadConexionMP(), k.calidad);
    EXPECT_EQ(estado.status, k.estado);
    EXPECT_EQ(id, k.id);
    EXPECT_EQ(mp.Payment_id, k.id);
    EXPECT_EQ(pagado, Currency::FromDouble(k.pagado));
    if (k.estado == "closed") {
      EXPECT_EQ(r.Estado, "closed");
      EXPECT_EQ(r.FechaAcreditacion, "2026-12-19T10:11:12.000-03:00");
      EXPECT_EQ(r.MontoAcreditado, Currency::FromDouble(1000.5));
    }
  }
}

TEST_F(MercadoPago, UnaOrdenSinRespuestaEsUnaMuestraMala) {
  TiemposMercadoPago.LecturaOrden = 300;
  // The answer is held back far longer than the read limit set above, so its well-formed body
  // never counts as a success.
  mp_->Guion("GET", "/merchant_orders", {R::Respuesta(200, {{"total", 0}}, 2.0)});
  tMercadoPago mp;
  TPaymentStatus estado;
  Currency pagado;
  std::string id;
  TResultMediosDePago r;
  mp.ObtenerOrdenComercial(estado, "REF-9", pagado, id, r);
  EXPECT_EQ(CalidadConexionMP(), 0);
  EXPECT_EQ(estado.status, "");
  // A new client starts the history afresh.
  tMercadoPago otro;
  EXPECT_EQ(tMercadoPago::CalcularCalidadConexion(), 0);
}

TEST_F(MercadoPago, ElComprobanteDeTarjetaYElDeTransferencia) {
  const ordered_json tarjeta = {{"collector_id", 777},
                                {"external_reference", "REF-1"},
                                {"transaction_amount", 1234.5},
                                {"payment_method_id", "visa"},
                                {"payment_type_id", "credit_card"},
                                {"date_approved", "2026-12-19T10:11:12.000-03:00"},
                                {"authorization_code", "A1B2"},
                                {"statement_descriptor", "ALMACEN"},
                                {"card",
                                 {{"last_four_digits", "4242"},
                                  {"cardholder", {{"identification", {{"type", "DNI"}, {"number", "30111222"}}}}}}}};
  const ordered_json cuenta = {{"collector_id", 777},
                               {"external_reference", "REF-2"},
                               {"transaction_amount", 50},
                               {"payment_method_id", "account_money"},
                               {"payment_type_id", "account_money"},
                               {"date_approved", "2026-01-02T03:04:05Z"},
                               {"payer",
                                {{"email", "cliente@correo.com"},
                                 {"identification", {{"type", "CUIT"}, {"number", "20301112223"}}}}}};
  // The answers are consumed in order: the card payment for "111", the account-money one for
  // "222". The blank id further down has no script because it must not send a request.
  mp_->Guion("GET", "/v1/payments/", {R::Respuesta(200, tarjeta), R::Respuesta(200, cuenta)});
  tMercadoPago mp;
  mp.Access_token = kTokenFijo;
  const auto l = Lineas(mp.ObtenerComprobantePago("111"));
  ASSERT_EQ(l.size(), 16u);
  EXPECT_EQ(l[0], "COMPRA A: ALMACEN");
  EXPECT_EQ(l[3], "Monto: $1,234.50");
  // The time is the one written in the answer, with its -03:00 offset left unapplied; only the
  // layout changes.
  EXPECT_EQ(l[4], "Fecha: 19/12/2026 10:11:12");
  EXPECT_EQ(l[6], "           TARJETA");
  EXPECT_EQ(l[7], "Tipo: credit_card / visa");
  EXPECT_EQ(l[9], "DNI: 30111222");
  EXPECT_EQ(l[13], "A NOMBRE \"ALMACEN\"");
  EXPECT_EQ(l[15], "NUMERO DE OPERACION: 111");
  const auto m = Lineas(mp.ObtenerComprobantePago("222"));
  ASSERT_EQ(m.size(), 10u);
  // Without a card, the identification comes from the payer instead of the cardholder. In both
  // vouchers the label is the document type itself, DNI or CUIT.
  EXPECT_EQ(m[6], "CUIT: 20301112223");
  EXPECT_EQ(m[7], "eMail: cliente@correo.com");
  EXPECT_EQ(mp.ObtenerComprobantePago("  "), "");
  EXPECT_EQ(mp_->Peticiones("GET", "/v1/payments/").size(), 2u);
}

TEST_F(MercadoPago, LasTransferenciasDentroDelDiezPorCientoYNoRegistradas) {
  PagoRegistrado("REF-USADA", 1000);
  // Recorded under another payment condition, to show that a used reference is excluded under
  // either one.
  PagoRegistrado("O'Brien", 1000, "TRANSFERENCIA");
  const auto respuesta = [](const char* ref) {
    return R::Respuesta(200, {{"results", {{{"transaction_amount", 1000}, {"external_reference", ref}}}}});
  };
  // The tolerance is ten percent of the transfer, not of the amount asked: a transfer of 1000
  // accepts 900 to 1100 inclusive and refuses 1100.01. The reference with quotes must be compared
  // as plain text; if it changed the query's condition it would match the recorded rows and not be
  // offered.
  struct Caso {
    const char* ref;
    double pedido;
    bool ofrecida;
  } casos[] = {
      {"REF-NUEVA", 1100, true},  {"REF-NUEVA", 900, true},      {"REF-NUEVA", 1100.01, false},
      {"REF-USADA", 1000, false}, {"O'Brien", 1000, false},     {"x' OR '1'='1", 1000, true},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.ref) + " " + std::to_string(k.pedido));
    mp_->Guion("GET", "/v1/payments/search", {respuesta(k.ref)});
    tMercadoPago mp;
    const std::string r = mp.BuscarTransferencias(Currency::FromDouble(k.pedido));
    EXPECT_EQ(r != "-1", k.ofrecida) << r;
    if (k.ofrecida) {
      EXPECT_NE(r.find(k.ref), std::string::npos);
    }
  }
  EXPECT_FALSE(MontoDentroDeTolerancia(Currency::FromInt(1000), Currency::FromDouble(899.99)));
}

TEST_F(MercadoPago, ElReembolsoEsDelPagoEnteroOSeRechazaSinEnviar) {
  PagoRegistrado("PAGO-1", 1000);
  struct Caso {
    std::string id;
    double importe;
    std::vector<ordered_json> respuestas;
    bool devuelto;
    // Tells apart two refusals that both return false: a partial amount is stopped before sending
    // (0), while a rejection by the API comes after a request (1).
    size_t enviados;
  } casos[] = {
      {"PAGO-1", 1000, {}, true, 1},
      {"PAGO-1", 500, {}, false, 0},
      {"PAGO-1", 1000, {R::Respuesta(400, {{"status", "rejected"}})}, false, 1},
      // A payment of the sale being collected is not recorded yet.
      {"PAGO-2", 250, {}, true, 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.id + " " + std::to_string(k.importe));
    mp_->Reiniciar();
    if (!k.respuestas.empty()) mp_->Guion("PUT", "/payouts/refunds/", k.respuestas);
    EXPECT_EQ(ReembolsarMercadoPago(k.id, Currency::FromDouble(k.importe)), k.devuelto);
    const auto p = mp_->Peticiones("PUT", "/payouts/refunds/" + k.id);
    ASSERT_EQ(p.size(), k.enviados);
    if (k.enviados) {
      // The body carries no amount, so a partial refund could not even be expressed; this is why
      // 500 of a recorded 1000 is stopped earlier.
      EXPECT_EQ(p[0]["cuerpo"], R"({"status":"refunded","status_detail":"refunded"})");
      EXPECT_EQ(p[0]["autorizacion"], std::string("Bearer ") + kTokenFijo);
    }
  }
}

TEST_F(MercadoPago, BorrarLaOrdenYBuscarPagosNoEscribenElToken) {
  tMercadoPago mp;
  mp.Access_token = kTokenFijo;
  EXPECT_EQ(mp.BorrarOrdenQR(12), "deleted");
  mp_->Guion("GET", "/v1/payments/search",
             {R::Respuesta(200, {{"paging", {{"total", 2}}},
                                 {"results",
                                  {{{"status", "rejected"}, {"transaction_amount", 10}, {"id", 1}},
                                   {{"status", "approved"}, {"transaction_amount", 20}, {"id", 2}}}}})});
  std::string estado, id;
  Currency importe;
  // The rejected payment comes first in the results, so the approved one must be picked by status.
  // Its numeric id 2 is returned as text.
  mp.BuscarPagoPorReferencia(estado, "REF-3", importe, id);
  EXPECT_EQ(estado, "approved");
  EXPECT_EQ(id, "2");
  EXPECT_EQ(importe, Currency::FromInt(20));
  // The token really travels in this address, which makes the log check at the end meaningful.
  EXPECT_EQ(mp_->Peticiones("DELETE", std::string("/mpmobile/instore/qr/777/pv12?access_token=") + kTokenFijo).size(),
            1u);
  // Proves that both calls did write to the log, so the absence of the token below is not just an
  // empty log.
  EXPECT_TRUE(AlgunaLineaCon("MP Post: "));
  EXPECT_TRUE(AlgunaLineaCon("MP QR Get: "));
  NingunaLineaCon(kTokenFijo);
}

}  // namespace
