// The token refresh steps against the cloud stand-in (which also plays the
// delivery platform), with a fake Mercado Pago client and a movable clock.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/uArchivoConfiguracion.h"
#include "services/TokensPrueba.h"
#include "services/uEnlacesServicios.h"
#include "services/uTokenThread.h"
#include "support/LlamadasPrueba.h"

namespace {

// Every call of every fake client, in order ("BuscarSucursal 1", ...), and
// how many clients were made.
struct RegistroMP : RegistroLlamadas {
  int creados = 0;
};

class MercadoPagoFalso : public IClienteMercadoPagoToken {
 public:
  explicit MercadoPagoFalso(RegistroMP& r) : r_(r) {}
  bool ObtenerAccessToken() override {
    r_.Anotar("ObtenerAccessToken");
    return true;
  }
  std::string AccessToken() const override { return "tok-nuevo"; }
  std::string UserId() const override { return "77"; }
  std::string BuscarSucursal(const std::string& s) override {
    r_.Anotar("BuscarSucursal " + s);
    return "-1";
  }
  bool CrearSucursal(const std::string& s) override {
    r_.Anotar("CrearSucursal " + s);
    return true;
  }
  std::string ObtenerPOS(int32_t pv) override {
    r_.Anotar("ObtenerPOS " + std::to_string(pv));
    return pv == 1 ? "pos-1" : "-1";
  }
  bool CrearPOS(int32_t pv) override {
    r_.Anotar("CrearPOS " + std::to_string(pv));
    return true;
  }
  std::string ObtenerQRCodigo(const std::string& pv) override {
    r_.Anotar("ObtenerQRCodigo " + pv);
    return "qr-" + pv;
  }
  std::string ObtenerNombreEmpresa() override {
    r_.Anotar("ObtenerNombreEmpresa");
    return "Almacen Demo";
  }

 private:
  RegistroMP& r_;
};

class TokenThreadTest : public TokensPrueba {
 protected:
  void SetUp() override {
    TokensPrueba::SetUp();
    hilo_ = std::make_unique<TTokenThread>(true);
    hilo_->Reloj = [this] { return ahora_; };
    EnlacesServicios.CrearClienteMercadoPago = [this](const std::string&, const std::string&, const std::string&,
                                                      const std::string&) {
      ++mp_.creados;
      return std::make_unique<MercadoPagoFalso>(mp_);
    };
  }
  void TearDown() override {
    hilo_.reset();
    EnlacesServicios = {};
    TokensPrueba::TearDown();
  }

  void PuntosDeVenta() { Sql("CREATE TABLE PuntosVenta (idPV INTEGER); INSERT INTO PuntosVenta VALUES (3),(1),(3);"); }

  TDateTime ahora_ = Now();
  RegistroMP mp_;
  std::unique_ptr<TTokenThread> hilo_;
};

// ---------------------------------------------------------------------------
// Cloud API token

TEST_F(TokenThreadTest, TokenDeLaApiSeRenuevaCercaDelVencimiento) {
  const struct {
    double minutos;  // expiry minus now
    const char* token;
    bool renovado;
  } kCasos[] = {
      {11, "previo", false}, {10, "previo", true},  {10.9, "previo", true}, {-10, "previo", true},
      {-30, "previo", false}, {-30, "", true},       {120, "", true},
  };
  for (const auto& c : kCasos) {
    nube_->LimpiarPeticiones();
    LocalPOS.TokenAPI = c.token;
    LocalPOS.VencimientoTokenAPI = ahora_ + c.minutos / 1440.0;
    VerificarTokenAPI(*hilo_);
    EXPECT_EQ(nube_->Peticiones("POST", "/api/Users/login").size(), c.renovado ? 1u : 0u) << c.minutos << " " << c.token;
    if (c.renovado) {
      EXPECT_NE(LocalPOS.TokenAPI.Get(), "previo");
      EXPECT_FALSE(LocalPOS.TokenAPI.empty());
    } else {
      EXPECT_EQ(LocalPOS.TokenAPI.Get(), "previo");
    }
  }

  // Without credentials nothing is renewed.
  nube_->LimpiarPeticiones();
  LocalPOS.lastpass = "  ";
  LocalPOS.TokenAPI = "";
  VerificarTokenAPI(*hilo_);
  EXPECT_TRUE(nube_->Peticiones("POST", "/api/Users/login").empty());
}

TEST_F(TokenThreadTest, UnPasoQueFallaNoDetieneLaPasada) {
  LocalPOS.TokenAPI = "previo";
  LocalPOS.VencimientoTokenAPI = ahora_ + 1;
  // The Mercado Pago point-of-sale query fails (no such table).
  LocalPOS.mpAccess_token = "tok";
  LocalPOS.mpUser_id = "u1";
  LocalPOS.TokenMPDesdeApi = true;
  // The tax-authority login fails, then succeeds, and is not tried again.
  LocalPOS.iTipoPV = 3;
  int afip = 0;
  EnlacesServicios.LoginAfipWSFE = [&afip] {
    if (++afip == 1) throw Exception("sin certificado");
    return true;
  };
  LocalPOS.sQRBindComercio = "C1";
  LocalPOS.idPV = "2";
  LocalPOS.idSucursal = "5";
  nube_->Responder("POST", "/api/PuntosVenta/verificarQRBindCaja$", 200,
                   R"({"sQRBindCodigoCaja":"CJ","sQRBindComercio":"C9","sQRBindSucursal":"S5"})");

  hilo_->Pasada();
  EXPECT_TRUE(AlgunaLineaCon("Exception token MP: Error al consultar PVs: "));
  EXPECT_TRUE(AlgunaLineaCon("Exception LoginAfipWSFE: sin certificado"));
  EXPECT_FALSE(hilo_->AfipConectado);
  EXPECT_EQ(LocalPOS.sQRBindCodigoCaja, "CJ");  // the last step still ran
  EXPECT_EQ(LocalPOS.sQRBindSucursal, "S5");
  hilo_->Pasada();
  EXPECT_TRUE(hilo_->AfipConectado);
  hilo_->Pasada();
  EXPECT_EQ(afip, 2);

  // Another invoicing mode never logs in to the tax authority.
  TTokenThread otro(true);
  LocalPOS.iTipoPV = 1;
  otro.Pasada();
  EXPECT_EQ(afip, 2);
  EXPECT_FALSE(otro.AfipConectado);
}

TEST_F(TokenThreadTest, HiloPideClimaYBilletesUnaVezYRepiteLasPasadas) {
  // A clock that always stands at the token's expiry: every pass renews it,
  // so the logins count the passes.
  hilo_->Reloj = [] { return static_cast<TDateTime>(LocalPOS.VencimientoTokenAPI); };
  hilo_->IntervaloMs = 20;
  hilo_->Start();
  for (int i = 0; i < 200 && nube_->Peticiones("POST", "/api/Users/login").size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  hilo_->Terminate();
  hilo_->WaitFor();
  EXPECT_GE(nube_->Peticiones("POST", "/api/Users/login").size(), 2u);
  EXPECT_EQ(nube_->Peticiones("GET", "/api/Empresas/obtenerTokenClima").size(), 1u);
  EXPECT_FALSE(LocalPOS.TokenMPDesdeApi);
}

// ---------------------------------------------------------------------------
// Mercado Pago

TEST_F(TokenThreadTest, MercadoPagoConCredencialesSoloAlCambiarPVOVencer) {
  PuntosDeVenta();
  LocalPOS.mpClient_id = "cid";
  LocalPOS.mpClient_secret = "secreto";
  LocalPOS.mpAccess_token = "tok";
  LocalPOS.mpUser_id = "u1";
  LocalPOS.idPV = "2";
  LocalPOS.idSucursal = "1";
  LocalPOS.QRMercadoPago = "qr-viejo";
  LocalPOS.TokenMPObtenido = ahora_ + 2.0 / 24;
  hilo_->PVAnterior = "2";

  VerificarMercadoPago(*hilo_);
  EXPECT_EQ(mp_.creados, 0);
  EXPECT_EQ(LocalPOS.QRMercadoPago.Get(), "qr-viejo");

  // Another point of sale: the QR address is cleared and everything checked.
  LocalPOS.idPV = "3";
  VerificarMercadoPago(*hilo_);
  const std::vector<std::string> esperadas = {"BuscarSucursal 1", "CrearSucursal 1", "ObtenerPOS 1", "ObtenerPOS 3",
                                              "CrearPOS 3",       "ObtenerQRCodigo 3", "ObtenerNombreEmpresa"};
  EXPECT_EQ(mp_.Llamadas(), esperadas);
  EXPECT_EQ(LocalPOS.QRMercadoPago.Get(), "qr-3");
  EXPECT_EQ(LocalPOS.EmpresaMercadoPago.Get(), "Almacen Demo");
  EXPECT_EQ(hilo_->PVAnterior, "3");
  EXPECT_TRUE(AlgunaLineaCon("POS MP 1 ya existe."));
  EXPECT_TRUE(AlgunaLineaCon("POS MP 3 creado."));

  // Near the expiry without a token: a new one is requested.
  mp_.Limpiar();
  LocalPOS.mpAccess_token.clear();
  LocalPOS.TokenMPObtenido = ahora_ - 5.0 / 1440;
  VerificarMercadoPago(*hilo_);
  ASSERT_FALSE(mp_.Llamadas().empty());
  EXPECT_EQ(mp_.Llamadas().front(), "ObtenerAccessToken");
  EXPECT_EQ(LocalPOS.mpAccess_token, "tok-nuevo");
  EXPECT_EQ(LocalPOS.mpUser_id, "77");
  EXPECT_TRUE(AlgunaLineaCon("Token recibido MP userid(77)"));
}

TEST_F(TokenThreadTest, MercadoPagoSinCredencialesTomaElTokenDeLaNubeUnaVez) {
  PuntosDeVenta();
  LocalPOS.mpAccess_token = "tok";
  LocalPOS.mpUser_id = "u1";
  LocalPOS.idPV = "1";
  LocalPOS.idSucursal = "4";
  hilo_->PVAnterior = "1";
  nube_->Responder("POST", "/api/Empresas/ObtenermpAccessToken$", 200, R"({"mpAccess_token":"tok-nube"})");

  VerificarMercadoPago(*hilo_);
  VerificarMercadoPago(*hilo_);
  const auto pedidos = nube_->Peticiones("POST", "/api/Empresas/ObtenermpAccessToken$");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0]["cuerpo"], R"({"idempresa":")" + LocalPOS.idEmpresa + R"("})");
  EXPECT_FALSE(pedidos[0]["cabeceras"].value("authorization", "").empty());
  EXPECT_EQ(LocalPOS.mpAccess_token, "tok-nube");
  EXPECT_TRUE(LocalPOS.TokenMPDesdeApi);
  // The store and point-of-sale checks run every pass.
  int tiendas = 0;
  for (const auto& l : mp_.Llamadas()) tiendas += l == "BuscarSucursal 4";
  EXPECT_EQ(tiendas, 2);
}

// ---------------------------------------------------------------------------
// Delivery platform

TEST_F(TokenThreadTest, TokenDePedidosYaSePideUnaVezConElCuerpoEscapado) {
  LocalPOS.URLPedidosYa = Host() + "/";
  LocalPOS.ClientSecretPedidosYa = "abc123def456gh";
  LocalPOS.UsuarioPedidosYA = "tienda";
  LocalPOS.PasswordPedidosYA = R"(cla"ve\1)";

  // A refusal leaves the token empty; the next pass tries again.
  nube_->Responder("POST", "^/v3/users/login$", 401, R"({"error":"bad"})");
  VerificarTokenPedidosYa(*hilo_);
  EXPECT_TRUE(LocalPOS.TokenPedidosYa.empty());

  nube_->Responder("POST", "^/v3/users/login$", 200, R"({"access":{"token":"py-tok"}})");
  VerificarTokenPedidosYa(*hilo_);
  VerificarTokenPedidosYa(*hilo_);
  EXPECT_EQ(LocalPOS.TokenPedidosYa.Get(), "py-tok");
  const auto pedidos = nube_->Peticiones("POST", "^/v3/users/login$");
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[1]["cuerpo"],
            R"({"client_id":"desktop_app","client_secret":"abc123def456gh","username":"tienda","password":"cla\"ve\\1"})");
  EXPECT_EQ(pedidos[1]["cabeceras"].value("content-type", ""), "application/json");
  EXPECT_EQ(pedidos[1]["cabeceras"].value("accept", ""), "application/json");
}

TEST_F(TokenThreadTest, SecretoDePedidosYaEsUnAjusteProtegido) {
  bool hallado = false;
  for (const auto& k : CatalogoConfiguracion())
    if (std::string(k.Nombre) == "ClientSecretPedidosYa") hallado = k.Protegida;
  EXPECT_TRUE(hallado);
}

// ---------------------------------------------------------------------------
// Bank QR codes

TEST_F(TokenThreadTest, CodigosQRBindFaltantesSePidenALaNube) {
  LocalPOS.sQRBindComercio = "C1";
  LocalPOS.sQRBindCodigoCaja = "";
  LocalPOS.sQRBindSucursal = "S-previa";
  LocalPOS.idPV = "2";
  LocalPOS.idSucursal = "5";
  // The answer lacks the branch code: the storing stops there.
  nube_->Responder("POST", "/api/PuntosVenta/verificarQRBindCaja$", 200,
                   R"({"sQRBindCodigoCaja":"CJ","sQRBindComercio":"C9"})");
  VerificarQRBind(*hilo_);
  EXPECT_EQ(nube_->Peticiones("POST", "/api/Users/login").size(), 1u);  // no token held: logged in first
  const auto pedidos = nube_->Peticiones("POST", "/api/PuntosVenta/verificarQRBindCaja$");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0]["cuerpo"], R"({"idPV":2,"idSucursal":5})");
  EXPECT_EQ(pedidos[0]["cabeceras"].value("authorization", ""), LocalPOS.TokenAPI.Get());
  EXPECT_EQ(LocalPOS.sQRBindCodigoCaja, "CJ");
  EXPECT_EQ(LocalPOS.sQRBindComercio, "C9");
  EXPECT_EQ(LocalPOS.sQRBindSucursal, "S-previa");

  // All three known: nothing is asked.
  nube_->LimpiarPeticiones();
  LocalPOS.sQRBindSucursal = "S";
  VerificarQRBind(*hilo_);
  EXPECT_TRUE(nube_->Peticiones().empty());

  // A failed login stops the step.
  LocalPOS.sQRBindSucursal = "";
  LocalPOS.TokenAPI = "login failed";
  LocalPOS.lastpass = "mala";
  VerificarQRBind(*hilo_);
  EXPECT_TRUE(nube_->Peticiones("POST", "verificarQRBindCaja").empty());
}

}  // namespace
