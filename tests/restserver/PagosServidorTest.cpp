// The payment routes of the local server against the Mercado Pago stand-in:
// the table's QR order of "cobrar-mesa", the guests' QR payment with its
// origin proof, the payment links' tokens; the fiscal closings and the
// device registration.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>

#include "data/uSecretos.h"
#include "orders/uQRMesas.h"
#include "payments/uMercadoPago.h"
#include "payments/uMercadoPagoThread.h"
#include "platform/Exception.h"
#include "restserver/CobroServidorPrueba.h"
#include "restserver/uLinksPagoHTTP.h"
#include "restserver/uPagosHTTP.h"
#include "support/MercadoPagoPrueba.h"
#include "support/TestUtil.h"

namespace {

std::string DeHex(const std::string& h) {
  std::string r;
  for (size_t i = 0; i + 1 < h.size(); i += 2) r += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return r;
}
std::string AHex(const std::string& b) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : b) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}
std::string Base64(const std::string& b) {
  std::string r(4 * ((b.size() + 2) / 3) + 1, '\0');
  r.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                               reinterpret_cast<const unsigned char*>(b.data()),
                                               static_cast<int>(b.size()))));
  return r;
}
// 16 bytes encrypted as the ordering page does (AES-128-CBC, no padding).
std::string Cifrar(const std::string& claro, const std::string& clave, const std::string& iv) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  unsigned char salida[32];
  int n = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(clave.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, salida, &n, reinterpret_cast<const unsigned char*>(claro.data()), 16);
  EVP_CIPHER_CTX_free(ctx);
  return std::string(reinterpret_cast<char*>(salida), 16);
}

int64_t relojFijo = 1767225600;
int64_t Reloj() { return relojFijo; }

// An approved Mercado Pago payment, and a search answer listing payments.
ordered_json PagoAprobado(int id, double monto) {
  return ordered_json{{"status", "approved"}, {"transaction_amount", monto}, {"id", id}};
}
auto ListaDePagos(const std::vector<ordered_json>& pagos) {
  return MercadoPagoPrueba::Respuesta(200, {{"paging", {{"total", pagos.size()}}}, {"results", pagos}});
}

class PagosServidor : public CobroServidorPrueba {
 protected:
  void SetUp() override {
    CobroServidorPrueba::SetUp();
    LocalPOS.URLMercadoPago = mp_.Base();
    LocalPOS.mpAccess_token = "APP_USR-TOKEN-DE-PRUEBA";
    LocalPOS.mpUser_id = "777";
    MercadoPagoList().ConBloqueo([](auto& items) { items.clear(); });
    VaciarTokensUsados();
    EstablecerRelojTokenPago(&Reloj);
    EstablecerVectorAESPagina("0123456789abcdef");
  }
  void TearDown() override {
    TiemposMercadoPago = {};
    EstablecerRelojTokenPago(nullptr);
    VaciarTokensUsados();
    MercadoPagoList().ConBloqueo([](auto& items) { items.clear(); });
    LocalPOS.URLMercadoPago.clear();
    LocalPOS.mpAccess_token.clear();
    LocalPOS.mpUser_id.clear();
    CobroServidorPrueba::TearDown();
  }
  // The table's point of sale on the stand-in, with its QR image.
  void CrearPOS(int mesa) {
    TClienteHttp c;
    c.Post(mp_.Base() + "/pos", JsonATexto(ordered_json{{"external_id", "pv" + std::to_string(mesa)}}));
  }
  void Aprobar(const std::string& referencia) {
    MercadoPagoList().ConBloqueo([&](auto& items) {
      for (auto& i : items)
        if (i->Referencia == referencia) i->Estado = 1;
    });
  }
  // The guests' page request of table `mesa` whose proof ends in `final`.
  ordered_json PagoQR(int mesa, const std::string& final, const std::string& referencia) {
    const std::string fecha = "2026-01-01T12:30:00.000Z";
    std::string claro = "origen-mesa-" + final;
    claro.insert(0, 16 - claro.size(), '0');
    return Pareja({{"imesa", mesa},
                   {"rtotal", 100},
                   {"sreferencia", referencia},
                   {"sfecha", fecha},
                   {"sdata", Base64(Cifrar(claro, fecha.substr(0, 16), VectorAESPagina()))}});
  }
  MercadoPagoPrueba mp_;
};

TEST_F(PagosServidor, ElQRDeLaMesaVaAlPuntoDeVentaDeLaMesaPorElTotalGuardado) {
  PedidoDeMesa(12, {{"mila", 1, 80}});
  CrearPOS(12);
  const auto r = Post("cobrar-mesa", Pareja({{"mesa", 12}, {"total", 80.004}, {"metodo_pago", "qr"}}));
  const ordered_json j = r.Json();
  ASSERT_EQ(j["error"], false) << r.Cuerpo;
  const std::string ref = j["referencia"];
  EXPECT_EQ(ref.rfind("MESA_", 0), 0u);
  EXPECT_EQ(ref.substr(ref.size() - 3), "_12");
  EXPECT_EQ(j["qr"], "http://127.0.0.1:8000/imagenes?url=" + mp_.Base() + "/qr/pv12.png");
  const auto ordenes = mp_.Peticiones("PUT", "/instore/qr/seller/collectors/");
  ASSERT_EQ(ordenes.size(), 1u);
  EXPECT_NE(ordenes[0]["ruta"].get<std::string>().find("/pos/pv12/orders"), std::string::npos);
  EXPECT_EQ(IntentarTextoAJson(ordenes[0]["cuerpo"].get<std::string>()).value()["total_amount"], 80.0);
  EXPECT_EQ(Contar("Ventas"), 0);
}

TEST_F(PagosServidor, ElPagoQRDeLosComensalesPruebaSuOrigenYSigueAlVerificador) {
  PedidoDeMesa(7, {{"mila", 1, 100}});
  CrearPOS(7);
  EXPECT_EQ(Post("abrirpagompqr", PagoQR(7, "8", "REF-1")).Cuerpo, R"({"error": true, "estado": "errorconexion"})");
  EXPECT_TRUE(mp_.Peticiones().size() <= 1u);  // only the point of sale made above
  const auto r = Post("abrirpagompqr", PagoQR(7, "7", "REF-1"));
  EXPECT_EQ(r.Json()["error"], false) << r.Cuerpo;
  EXPECT_EQ(Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo, R"({"error": true, "estado": "pendiente"})");
  Aprobar("REF-1");
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo, R"({"error": false, "estado": "aprobado"})");
  EXPECT_EQ(Post("consultarpagompqr", PagoQR(7, "7", "OTRA")).Cuerpo,
            R"({"error": true, "estado": "errornoencontrado"})");
}

// The ordering page names the reference of its QR payment and may use it
// again for the table's next order. The earlier order's payment, approved
// under it and taken by the checker, pays that order only: the new opening
// answers "pendiente" until a payment of its own amount comes under the
// reference, whatever amount the earlier one had, and Mercado Pago lists the
// earlier one first.
TEST_F(PagosServidor, UnaReferenciaUsadaOtraVezNoTomaElPagoDeLaOrdenAnterior) {
  struct Caso {
    const char* nombre;
    double segundaOrden;
    std::vector<ordered_json> listados;  // the reference's payments once the new order is open
    std::string idPago;                  // the new order's payment, "" pending
  };
  const Caso casos[] = {
      {"solo el pago anterior, del mismo importe", 100, {PagoAprobado(5001, 100)}, ""},
      {"el anterior y uno nuevo del mismo importe", 100, {PagoAprobado(5001, 100), PagoAprobado(5002, 100)}, "5002"},
      {"el anterior de otro importe y uno nuevo", 60, {PagoAprobado(5001, 100), PagoAprobado(5002, 60)}, "5002"},
  };
  TiemposMercadoPago.PasadaPendientes = 5;
  const std::string busqueda = "/v1/payments/search?external_reference=REF-1&";
  const auto ids = [] {
    std::vector<std::string> r;
    MercadoPagoList().ConBloqueo([&](auto& items) {
      for (auto& i : items) r.push_back(std::to_string(i->Estado) + ":" + i->IdPago);
    });
    return r;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    mp_.Reiniciar();
    MercadoPagoList().ConBloqueo([](auto& items) { items.clear(); });
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
    CrearPOS(7);
    PedidoDeMesa(7, {{"mila", 1, 100}});
    // Each listing is scripted once the order is placed: the opening's own
    // look at the reference finds nothing earlier.
    ASSERT_EQ(Post("abrirpagompqr", PagoQR(7, "7", "REF-1")).Json()["error"], false);
    mp_.Guion("GET", busqueda, {ListaDePagos({PagoAprobado(5001, 100)})});
    {
      TMercadoPagoThread hilo;
      hilo.Start();
      ASSERT_TRUE(Esperar([&] { return ids() == std::vector<std::string>{"1:5001"}; }, std::chrono::seconds(10)));
      hilo.TerminarYEsperar();
    }
    EXPECT_EQ(Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo, R"({"error": false, "estado": "aprobado"})");

    // The table's next order, opened under the same reference.
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
    PedidoDeMesa(7, {{"mila", 1, c.segundaOrden}});
    ASSERT_EQ(Post("abrirpagompqr", PagoQR(7, "7", "REF-1")).Json()["error"], false);
    mp_.Guion("GET", busqueda, std::vector<ordered_json>(3, ListaDePagos(c.listados)));
    EXPECT_EQ(Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo, R"({"error": true, "estado": "pendiente"})");
    const size_t antes = mp_.Peticiones("GET", busqueda).size();
    {
      TMercadoPagoThread hilo;
      hilo.Start();
      ASSERT_TRUE(Esperar([&] { return ids().back() != "0:" || mp_.Peticiones("GET", busqueda).size() >= antes + 3; },
                          std::chrono::seconds(10)));
      hilo.TerminarYEsperar();
    }
    EXPECT_EQ(ids(), (std::vector<std::string>{"2:5001", c.idPago.empty() ? "0:" : "1:" + c.idPago}));
    EXPECT_EQ(
        Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo,
        c.idPago.empty() ? R"({"error": true, "estado": "pendiente"})" : R"({"error": false, "estado": "aprobado"})");
  }
  TiemposMercadoPago = {};
}

// The same after a restart: the process forgot the earlier order that took
// the reference's payment 5001, and the table's next order, of the same
// amount, is opened under the reference again. Mercado Pago still lists 5001
// when the order is placed: it paid that earlier order, never this one, and
// the new order waits for a payment of its own. Without a listing of the
// reference the order is not placed.
TEST_F(PagosServidor, TrasReiniciarUnaReferenciaUsadaOtraVezNoTomaElPagoYaListado) {
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> alAbrir;   // the reference's listing while the order is placed
    std::vector<ordered_json> listados;  // the listing the checker reads afterwards
    std::string respuesta;               // the opening's answer, "" the QR image
    std::string item;                    // the pending item: state and payment id
  };
  const std::string sinListado = R"({"error": true, "estado": "errorenviarpago"})";
  const Caso casos[] = {
      {"solo el pago anterior", {ListaDePagos({PagoAprobado(5001, 100)})}, {PagoAprobado(5001, 100)}, "", "0:"},
      {"el anterior y uno nuevo",
       {ListaDePagos({PagoAprobado(5001, 100)})},
       {PagoAprobado(5001, 100), PagoAprobado(5002, 100)},
       "",
       "1:5002"},
      {"sin pagos anteriores", {ListaDePagos({})}, {PagoAprobado(5002, 100)}, "", "1:5002"},
      {"Mercado Pago no lista la referencia",
       std::vector<ordered_json>(3, MercadoPagoPrueba::Respuesta(500, {{"message", "internal_error"}})),
       {},
       sinListado,
       ""},
  };
  TiemposMercadoPago.PasadaPendientes = 5;
  const std::string busqueda = "/v1/payments/search?external_reference=REF-1&";
  std::vector<std::string> items;
  const auto leer = [&] {
    items.clear();
    MercadoPagoList().ConBloqueo([&](auto& v) {
      for (auto& i : v) items.push_back(std::to_string(i->Estado) + ":" + i->IdPago);
    });
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    mp_.Reiniciar();
    CrearPOS(7);
    // The restart: the new process lists no earlier item of the reference.
    MercadoPagoList().ConBloqueo([](auto& v) { v.clear(); });
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
    PedidoDeMesa(7, {{"mila", 1, 100}});
    mp_.Guion("GET", busqueda, c.alAbrir);
    const auto r = Post("abrirpagompqr", PagoQR(7, "7", "REF-1"));
    if (!c.respuesta.empty()) {
      EXPECT_EQ(r.Cuerpo, c.respuesta);
      EXPECT_TRUE(mp_.Peticiones("PUT", "/instore/").empty()) << "no order placed";
      leer();
      EXPECT_TRUE(items.empty());
      EXPECT_EQ(Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo,
                R"({"error": true, "estado": "errornoencontrado"})");
      continue;
    }
    ASSERT_EQ(r.Json()["error"], false) << r.Cuerpo;
    mp_.Guion("GET", busqueda, std::vector<ordered_json>(3, ListaDePagos(c.listados)));
    const size_t antes = mp_.Peticiones("GET", busqueda).size();
    {
      // A fresh checker, as the restarted program starts it.
      TMercadoPagoThread hilo;
      hilo.Start();
      // Three passes, or the item approved.
      Esperar(
          [&] {
            leer();
            return (!items.empty() && items.back() != "0:") || mp_.Peticiones("GET", busqueda).size() >= antes + 3;
          },
          std::chrono::seconds(10));
      hilo.TerminarYEsperar();
    }
    leer();
    EXPECT_EQ(items, std::vector<std::string>{c.item});
    EXPECT_EQ(
        Post("consultarpagompqr", PagoQR(7, "7", "REF-1")).Cuerpo,
        c.item == "0:" ? R"({"error": true, "estado": "pendiente"})" : R"({"error": false, "estado": "aprobado"})");
  }
  TiemposMercadoPago = {};
}

TEST_F(PagosServidor, LosComensalesPaganConElTokenDeSuMesaYNingunOtro) {
  PedidoDeMesa(7, {{"mila", 1, 100}});
  CrearPOS(7);
  ordered_json j = PagoQR(7, "7", "REF-T");
  j.erase("param_idvendedor");
  j.erase("param_codigo");
  struct Caso {
    std::string token;
    int estado;
  };
  const Caso casos[] = {{"", 401}, {TokenMesa(LocalPOS.sDominio, LocalPOS.idDeposito, 8), 401},
                        {TokenMesa(LocalPOS.sDominio, LocalPOS.idDeposito, 7), 200}};
  for (const Caso& c : casos) {
    j["token"] = c.token;
    const auto r = Pedir("abrirpagompqr", JsonATexto(j), false);
    EXPECT_EQ(r.Estado, c.estado) << r.Cuerpo;
    if (c.estado == 401) {
      EXPECT_EQ(r.Cuerpo, kRespuestaNoAutorizado);
    }
  }
  EXPECT_EQ(Pedir("generarqrwebjwt", R"({"mesa": 7, "total": 5})", false).Estado, 401);
  EXPECT_EQ(mp_.Peticiones("PUT", "/instore/").size(), 1u);
}

TEST_F(PagosServidor, LosQRDeUnaMesaCobranElTotalGuardadoNuncaElDelCliente) {
  struct Caso {
    std::string ruta;
    ordered_json cuerpo;
  };
  ordered_json comensales = PagoQR(7, "7", "REF-G");
  comensales["rtotal"] = 1;
  const Caso casos[] = {
      {"abrirpagompqr", comensales},
      {"generarqrwebjwt", Pareja({{"mesa", 7}, {"total", 1}})},
      {"generar-qr-pago", Pareja({{"mesa", 7}, {"total", 1}})},
  };
  CrearPOS(7);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
    MercadoPagoList().ConBloqueo([](auto& items) { items.clear(); });
    const size_t antes = mp_.Peticiones("PUT", "/instore/qr/seller/collectors/").size();
    // No order stored: nothing to charge, no call.
    const auto sin = Post(c.ruta, c.cuerpo);
    EXPECT_EQ(sin.Json()["mensaje"], "No se encontró pedido activo para la mesa 7") << sin.Cuerpo;
    EXPECT_EQ(mp_.Peticiones("PUT", "/instore/qr/seller/collectors/").size(), antes);
    PedidoDeMesa(7, {{"mila", 1, 50}, {"papa", 1, 30}});
    const auto r = Post(c.ruta, c.cuerpo);
    EXPECT_EQ(r.Json()["error"], false) << r.Cuerpo;
    const auto ordenes = mp_.Peticiones("PUT", "/instore/qr/seller/collectors/");
    ASSERT_EQ(ordenes.size(), antes + 1);
    EXPECT_EQ(IntentarTextoAJson(ordenes.back()["cuerpo"].get<std::string>()).value()["total_amount"], 80.0);
    double listado = 0;
    MercadoPagoList().ConBloqueo([&](auto& items) {
      for (auto& i : items) listado += i->Importe.ToDouble();
    });
    EXPECT_EQ(listado, 80.0);
  }
}

// A weighed line stores its amount to four decimals (1.255 kg at 99.99 is
// 125.4875): the QR order asks Mercado Pago for the table's total in cents,
// and the pending payment is listed for that same amount.
TEST_F(PagosServidor, ElQRDeUnaMesaPideElTotalEnCentavos) {
  ordered_json comensales = PagoQR(7, "7", "REF-C");
  const std::pair<std::string, ordered_json> casos[] = {
      {"abrirpagompqr", comensales},
      {"generarqrwebjwt", Pareja({{"mesa", 7}, {"total", 175.49}})},
      {"generar-qr-pago", Pareja({{"mesa", 7}, {"total", 175.49}})},
      {"cobrar-mesa", Pareja({{"mesa", 7}, {"total", 175.49}, {"metodo_pago", "qr"}})},
  };
  CrearPOS(7);
  for (const auto& [ruta, cuerpo] : casos) {
    SCOPED_TRACE(ruta);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
    MercadoPagoList().ConBloqueo([](auto& items) { items.clear(); });
    PedidoDeMesa(7, {{"queso", 1.255, 125.4875}, {"mila", 1, 50}});
    const auto r = Post(ruta, cuerpo);
    ASSERT_EQ(r.Json()["error"], false) << r.Cuerpo;
    const auto ordenes = mp_.Peticiones("PUT", "/instore/qr/seller/collectors/");
    ASSERT_FALSE(ordenes.empty());
    const ordered_json orden = IntentarTextoAJson(ordenes.back()["cuerpo"].get<std::string>()).value();
    EXPECT_EQ(orden["total_amount"], 175.49) << orden.dump();
    EXPECT_EQ(orden["items"][0]["unit_price"], 175.49) << orden.dump();
    std::vector<double> listados;
    MercadoPagoList().ConBloqueo([&](auto& items) {
      for (auto& i : items) listados.push_back(i->Importe.ToDouble());
    });
    EXPECT_EQ(listados, std::vector<double>{175.49});
  }
}

TEST_F(PagosServidor, LosCierresInformanLaFallaDeLaImpresora) {
  EXPECT_EQ(Pedir("cierrez", "").Cuerpo, R"({"error": "No hay impresora fiscal configurada.", "error_code":"EXCEPTION"})");
  std::vector<bool> hechos;
  EnlacesServidor.CierreFiscal = [&](bool z) {
    hechos.push_back(z);
    if (z) throw Exception("No se pudo hacer el Cierre Z en la impresora fiscal Hasar. Posible error de conexión.");
  };
  EXPECT_EQ(Pedir("cierrez", "{}").Cuerpo,
            R"({"error": "No se pudo hacer el Cierre Z en la impresora fiscal Hasar. Posible error de conexión.", )"
            R"("error_code":"EXCEPTION"})");
  EXPECT_EQ(Pedir("cierrex", R"({"a":1})").Cuerpo, R"({"a":1})");
  EXPECT_EQ(hechos, (std::vector<bool>{true, false}));
  EXPECT_EQ(Pedir("cierrex", "{}", false).Estado, 401);
}

TEST_F(PagosServidor, UnDispositivoNuevoQuedaPendienteYUnoRechazadoRecibe403) {
  const ordered_json d = {{"macAddress", "AA:BB"}, {"manufacturer", "ACME"}, {"model", "T1"}, {"appType", "mozos"}};
  EXPECT_EQ(Pedir("register-device", JsonATexto(d), false).Cuerpo,
            R"({"status": "pending", "message": "Device approval required"})");
  EXPECT_EQ(Pedir("register-device", JsonATexto(d), false).Cuerpo,
            R"({"status": "pending", "message": "Device authorization still pending"})");
  EXPECT_EQ(Valor("SELECT request_count || '/' || manufacturer FROM pending_devices"), "1/ACME");
  Sql("UPDATE whitelist SET status = 'rejected', rejected_at = 1234");
  const auto r = Pedir("register-device", JsonATexto(d), false);
  EXPECT_EQ(r.Estado, 403);
  EXPECT_EQ(r.Json()["rejected_at"], 1234);
}

TEST(PagosWeb, FirmaYCifradoDanLosVectoresDeReferencia) {
  // RFC 4231, cases 1 and 2.
  EXPECT_EQ(AHex(HMACSHA256(std::string(20, '\x0b'), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(AHex(HMACSHA256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // NIST SP 800-38A F.2.2, first block.
  const std::string iv = VectorAESPagina();
  EstablecerVectorAESPagina(DeHex("000102030405060708090a0b0c0d0e0f"));
  EXPECT_EQ(AHex(DescifrarAES128(Base64(DeHex("7649abac8119b246cee98e9b12e9197d")),
                                 DeHex("2b7e151628aed2a6abf7158809cf4f3c"))),
            "6bc1bee22e409f96e93d7e117393172a");
  EXPECT_EQ(DescifrarAES128(Base64("corto"), DeHex("2b7e151628aed2a6abf7158809cf4f3c")), "");
  EstablecerVectorAESPagina(iv);
}

TEST(PagosWeb, ElTokenSeVerificaConElHmacDePython) {
  const std::string clave = "clave-de-prueba";
  const std::string token = GenerarTokenPagoWeb(4, "WEB_X_4_abcdef", 1500, clave, 1767225600);
  const std::string firmado = token.substr(0, token.rfind('.'));
  const std::string orden = "python3 -c 'import hmac,hashlib,base64,sys; print(base64.urlsafe_b64encode(hmac.new(b\"" +
                            clave + "\", b\"" + firmado +
                            "\", hashlib.sha256).digest()).decode().rstrip(\"=\"))'";
  FILE* p = popen(orden.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[128] = {};
  ASSERT_NE(fgets(buf, sizeof buf, p), nullptr);
  pclose(p);
  std::string firma = buf;
  while (!firma.empty() && (firma.back() == '\n' || firma.back() == '\r')) firma.pop_back();
  EXPECT_EQ(token.substr(token.rfind('.') + 1), firma);
  std::string carga = token.substr(token.find('.') + 1, firmado.size() - token.find('.') - 1);
  EXPECT_EQ(carga.find('='), std::string::npos);
}

TEST_F(PagosServidor, UnTokenDePagoSeValidaUnaVezYNoSeAceptaVencidoNiEditado) {
  PedidoDeMesa(4, {{"mila", 1, 1500}});
  PedidoDeMesa(5, {{"mila", 1, 20}});
  CrearPOS(4);
  CrearPOS(5);
  const auto g = Post("generarqrwebjwt", Pareja({{"mesa", 4}, {"total", 1500}}));
  const ordered_json j = g.Json();
  ASSERT_EQ(j["error"], false) << g.Cuerpo;
  const std::string token = j["token"], ref = j["referencia"];
  const auto validar = [&](const std::string& t) { return Post("validar-pago", Pareja({{"token", t}})).Json(); };
  EXPECT_EQ(validar(token)["estado"], "pending");
  Aprobar(ref);
  EXPECT_EQ(validar(token)["estado"], "approved");
  EXPECT_EQ(validar(token)["estado"], "token_ya_usado");

  // Another total in the payload, signature kept.
  const size_t a = token.find('.'), b = token.rfind('.');
  std::string carga;
  {
    std::string s = token.substr(a + 1, b - a - 1);
    for (char& c : s) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (s.size() % 4) s += '=';
    std::string r(s.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                  reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    carga = r.substr(0, static_cast<size_t>(n));
    carga = carga.substr(0, carga.rfind('}') + 1);
  }
  const size_t t = carga.find("1500.00");
  ASSERT_NE(t, std::string::npos) << carga;
  carga.replace(t, 7, "1.00000");
  const std::string editado = token.substr(0, a + 1) + Base64URL(carga) + token.substr(b);
  EXPECT_EQ(validar(editado)["estado"], "token_invalido");

  const auto g2 = Post("generar-qr-pago", Pareja({{"mesa", 4}, {"total", 20}})).Json();
  relojFijo += 301;
  EXPECT_EQ(validar(g2["token"])["estado"], "token_invalido");
  relojFijo -= 301;

  // A token of table 4 whose reference belongs to table 5.
  const auto g5 = Post("generarqrwebjwt", Pareja({{"mesa", 5}, {"total", 20}})).Json();
  const std::string token4 = GenerarTokenPagoWeb(4, g5["referencia"], 20);
  const ordered_json d = validar(token4);
  EXPECT_EQ(d["estado"], "datos_no_coinciden");
  EXPECT_EQ(d["debug"]["mesa_jwt"], 4);
  EXPECT_EQ(d["debug"]["mesa_mp"], 5);
}

// A token signed with the installation's key but whose expiry no 64-bit
// integer holds is invalid: never read as some other second (a far-future
// one would never expire).
TEST_F(PagosServidor, UnTokenConUnVencimientoFueraDeRangoNoSeAcepta) {
  PedidoDeMesa(4, {{"mila", 1, 1500}});
  CrearPOS(4);
  const ordered_json g = Post("generarqrwebjwt", Pareja({{"mesa", 4}, {"total", 1500}})).Json();
  ASSERT_EQ(g["error"], false) << g;
  const std::string referencia = g["referencia"];
  const auto firmado = [&](const ordered_json& exp) {
    ordered_json carga = {{"mesa", 4}, {"total", 1500}, {"ref", referencia}, {"iat", relojFijo}, {"exp", exp}};
    const std::string sinFirma = Base64URL(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64URL(JsonATexto(carga));
    return sinFirma + "." + Base64URL(HMACSHA256(ObtenerClaveFirmaPagos(), sinFirma));
  };
  const auto validar = [&](const std::string& t) { return Post("validar-pago", Pareja({{"token", t}})).Json(); };
  // The same token with an expiry in range is good: only the expiry differs.
  EXPECT_EQ(validar(firmado(relojFijo + 300))["estado"], "pending");
  const ordered_json vencimientos[] = {1e30, -1e30, 1e300, "1e30", 9223372036854775807LL, 9.3e18, -9.3e18};
  for (const ordered_json& exp : vencimientos) EXPECT_EQ(validar(firmado(exp))["estado"], "token_invalido") << exp;
}

}  // namespace
