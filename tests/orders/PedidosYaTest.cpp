// The delivery platform's orders client and its order import, against the
// HTTPS stand-in of the platform's API.
#include <string>
#include <vector>

#include "core/uFormatosFecha.h"
#include "orders/FeedsPedidosPrueba.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "orders/uPedidosYa.h"
#include "platform/Json.h"
#include "services/uTokenThread.h"

using nlohmann::ordered_json;

namespace {

constexpr double kSegundo = 1.0 / 86400.0;

class PedidosYaTest : public FeedsPedidosPrueba {
 protected:
  void SetUp() override {
    FeedsPedidosPrueba::SetUp();
    LocalPOS.TokenPedidosYa = "py-token";
  }

  // A platform order with every member the import reads.
  static ordered_json Orden(double id, const std::string& estado = "PENDING") {
    return ordered_json::parse(R"({
      "id": 0, "state": "", "registeredDate": "2026-12-20T10:15:00Z", "notes": "Sin sal",
      "user": {"name": "Ana Gómez", "identityCard": "30111222", "email": "ana@correo.com"},
      "address": {"description": "Belgrano 742", "phone": "381555"},
      "payment": {"total": 2150.5, "subtotal": 2300.5, "discount": 150},
      "details": [
        {"id": 901, "quantity": 2, "unitPrice": 1000, "discount": 0, "total": 2000,
         "product": {"name": "Pizza"},
         "optionGroups": [{"name": "Bebida", "options": [{"name": "Agua"}]},
                          {"name": "Extras", "options": [{"name": "Queso"}, {"name": "Huevo"}]}]},
        {"id": 902, "quantity": 1, "unitPrice": 300.5, "discount": 150, "total": 150.5,
         "product": {"name": "Fainá"}, "optionGroups": []}
      ]})")
        .patch(ordered_json::array({{{"op", "replace"}, {"path", "/id"}, {"value", id}},
                                    {{"op", "replace"}, {"path", "/state"}, {"value", estado}},
                                    {{"op", "replace"}, {"path", "/details/0/id"}, {"value", int64_t(id) * 10 + 1}},
                                    {{"op", "replace"}, {"path", "/details/1/id"}, {"value", int64_t(id) * 10 + 2}}}));
  }
  static ordered_json Listado(const std::vector<ordered_json>& ordenes) { return {{"data", ordenes}}; }

  void GuionListados(const ordered_json& todas, const ordered_json& confirmadas) {
    plataforma.Guion("GET", "/v3/orders?limit=100", {TiendaNubePrueba::Respuesta(200, todas, true)});
    plataforma.Guion("GET", "/v3/orders?state=CONFIRMED,REJECTED&limit=100",
                     {TiendaNubePrueba::Respuesta(200, confirmadas, true)});
  }
  void GuionEventos(int estado) {
    plataforma.Guion("POST", "/v3/events", {TiendaNubePrueba::Respuesta(estado, ordered_json::object(), true)});
  }
  std::vector<std::string> Rutas() {
    std::vector<std::string> r;
    for (const auto& p : plataforma.Peticiones()) r.push_back(p["metodo"].get<std::string>() + " " + p["ruta"].get<std::string>());
    return r;
  }
};

TEST_F(PedidosYaTest, SinUsuarioNiClaveNoSaleNingunaPeticion) {
  LocalPOS.TokenPedidosYa = "";
  LocalPOS.UsuarioPedidosYA = "";
  LocalPOS.PasswordPedidosYA = "";
  TTokenThread token(true);
  TPedidosYaThread hilo;
  VerificarTokenPedidosYa(token);
  hilo.Pasada();
  hilo.Pasada();
  EXPECT_TRUE(plataforma.Peticiones().empty());
}

TEST_F(PedidosYaTest, ElIngresoDaElTokenQueLaPrimeraPasadaUsaEnDosListadosYUnHeartBeat) {
  LocalPOS.TokenPedidosYa = "";
  LocalPOS.UsuarioPedidosYA = "tienda";
  LocalPOS.PasswordPedidosYA = "clave";
  LocalPOS.ClientSecretPedidosYa = "secreto-socio";
  plataforma.Guion("POST", "/v3/users/login", {TiendaNubePrueba::Respuesta(200, {{"access", {{"token", "tok-1"}}}})});
  GuionListados(Listado({}), Listado({}));
  GuionEventos(200);
  TTokenThread token(true);
  VerificarTokenPedidosYa(token);
  ASSERT_EQ(LocalPOS.TokenPedidosYa.Get(), "tok-1");

  const TDateTime t0 = 46000.5;
  TPedidosYaThread hilo;
  hilo.UltimoHeartBeat = t0 - 120 * kSegundo;
  TDateTime ahora = t0;
  hilo.Reloj = [&ahora] { return ahora; };
  hilo.Pasada();
  EXPECT_EQ(Rutas(), (std::vector<std::string>{"POST /v3/users/login", "GET /v3/orders?limit=100",
                                               "GET /v3/orders?state=CONFIRMED,REJECTED&limit=100",
                                               "POST /v3/events"}));
  const auto p = plataforma.Peticiones();
  EXPECT_EQ(p[0]["cuerpo"],
            R"({"client_id":"desktop_app","client_secret":"secreto-socio","username":"tienda","password":"clave"})");
  EXPECT_EQ(p[3]["cuerpo"], R"({"action":"HEART_BEAT"})");
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(p[i]["cabeceras"].value("authorization", ""), "tok-1");
    EXPECT_EQ(p[i]["cabeceras"].value("content-type", ""), "application/json");
    EXPECT_EQ(p[i]["cabeceras"].value("accept", ""), "application/json");
  }

  // 119 s after the last heart-beat: none; at 120 s: one more.
  const struct {
    int segundos;
    size_t heartBeats;
  } casos[] = {{119, 1}, {120, 2}, {239, 2}, {240, 3}};
  for (const auto& c : casos) {
    ahora = t0 + c.segundos * kSegundo;
    hilo.Pasada();
    EXPECT_EQ(plataforma.Peticiones("POST").size() - 1, c.heartBeats) << c.segundos << " s";
  }
}

TEST_F(PedidosYaTest, UnHeartBeatRechazadoSeRepiteEnLaPasadaSiguiente) {
  GuionListados(Listado({}), Listado({}));
  plataforma.Guion("POST", "/v3/events",
                   {TiendaNubePrueba::Respuesta(500), TiendaNubePrueba::Respuesta(200, ordered_json::object(), true)});
  TPedidosYaThread hilo;
  const TDateTime t0 = 46000.5;
  hilo.UltimoHeartBeat = t0 - 120 * kSegundo;
  hilo.Reloj = [t0] { return t0; };
  hilo.Pasada();
  hilo.Pasada();
  hilo.Pasada();
  // Refused, then sent; the third pass is within the two minutes.
  EXPECT_EQ(plataforma.Peticiones("POST").size(), 2u);
  EXPECT_TRUE(AlgunaLineaCon("Exception de Heart Beat PedidosYA: HTTP 500"));
}

TEST_F(PedidosYaTest, CambiosDeEstadoCuentanSoloConRespuesta2xxY401BorraElToken) {
  const struct {
    int estado;
    bool enviado, tokenBorrado;
  } casos[] = {{200, true, false}, {204, true, false}, {401, false, true}, {500, false, false}, {404, false, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    plataforma.Reiniciar();
    LocalPOS.TokenPedidosYa = "py-token";
    GuionEventos(c.estado);
    EXPECT_EQ(ConfirmarOrdenPedidosYa("12345"), c.enviado);
    LocalPOS.TokenPedidosYa = "py-token";
    EXPECT_EQ(RechazarOrdenPedidosYa("12345"), c.enviado);
    EXPECT_EQ(LocalPOS.TokenPedidosYa.Get().empty(), c.tokenBorrado);
    const auto p = plataforma.Peticiones("POST");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]["cuerpo"], R"({"action":"STATE_CHANGE","order":12345,"state":"CONFIRMED"})");
    EXPECT_EQ(p[1]["cuerpo"], R"({"action":"STATE_CHANGE","order":12345,"state":"REJECT"})");
    EXPECT_EQ(p[0]["ruta"], "/v3/events");
  }
  // An id that is no order number is never sent.
  plataforma.Reiniciar();
  EXPECT_FALSE(ConfirmarOrdenPedidosYa("12a45"));
  EXPECT_FALSE(RechazarOrdenPedidosYa(""));
  EXPECT_TRUE(plataforma.Peticiones().empty());
}

TEST_F(PedidosYaTest, SinConexionElCambioDeEstadoNoCuenta) {
  LocalPOS.URLPedidosYa = "https://127.0.0.1:1";
  EXPECT_FALSE(ConfirmarOrdenPedidosYa("12345"));
  EXPECT_TRUE(AlgunaLineaCon("Exception de Heart Beat PedidosYA: "));
}

TEST_F(PedidosYaTest, UnListadoRechazadoSeRegistraYUn401BorraElToken) {
  const struct {
    int estado;
    bool tokenBorrado;
  } casos[] = {{401, true}, {500, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    plataforma.Reiniciar();
    log_.clear();
    LocalPOS.TokenPedidosYa = "py-token";
    plataforma.Guion("GET", "/v3/orders", {TiendaNubePrueba::Respuesta(c.estado, Listado({Orden(77)}), true)});
    TPedidosYaThread hilo;
    ListarOrdenesPedidosYa(hilo);
    EXPECT_EQ(LocalPOS.TokenPedidosYa.Get().empty(), c.tokenBorrado);
    EXPECT_TRUE(AlgunaLineaCon("Exception de listar ordenes PedidosYA: HTTP " + std::to_string(c.estado)));
    EXPECT_EQ(Cuenta("Pedidos"), 0);
  }
}

TEST_F(PedidosYaTest, RespuestasSinDataNoImportanNada) {
  const struct {
    const char* cuerpo;
    bool registrado;
  } casos[] = {{R"({"data": []})", false}, {R"({"data": {"id": 5}})", false}, {R"({"ordenes": []})", true},
               {"no es json", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cuerpo);
    log_.clear();
    TPedidosYaThread hilo;
    hilo.RespuestaOrdenes = c.cuerpo;
    ProcesarOrdenesPedidosYa(hilo);
    EXPECT_EQ(AlgunaLineaCon("Exception de procesar ordenes PedidosYA: "), c.registrado);
    EXPECT_EQ(Cuenta("Pedidos"), 0);
  }
}

// The window's chime: once per listing that stored a new order; an order
// already stored, a state that is not imported or a failing order is no news.
TEST_F(PedidosYaTest, ElAvisoSuenaSoloCuandoUnListadoGuardaUnaOrdenNueva) {
  Producto("rubro-1", "VARIOS", "U", "T");
  ordered_json sinNotas = Orden(9);
  sinNotas.erase("notes");
  const struct {
    const char* caso;
    ordered_json listado;
    int avisos;
  } casos[] = {{"two new orders", Listado({Orden(1), Orden(2)}), 1},
               {"both stored already", Listado({Orden(1), Orden(2)}), 0},
               {"a state not imported", Listado({Orden(3, "CANCELLED")}), 0},
               {"a failing order", Listado({sinNotas}), 0},
               {"one stored, one new", Listado({Orden(1), Orden(4, "CONFIRMED")}), 1},
               {"empty", Listado({}), 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    int avisos = 0;
    TPedidosYaThread hilo;
    hilo.Aviso = [&avisos] { ++avisos; };
    hilo.RespuestaOrdenes = c.listado.dump();
    ProcesarOrdenesPedidosYa(hilo);
    EXPECT_EQ(avisos, c.avisos);
  }
  EXPECT_EQ(Cuenta("Pedidos"), 3);
}

// ---------------------------------------------------------------------------
// Import

TEST_F(PedidosYaTest, UnaOrdenEnAmbosListadosDaUnaFilaConSusLineas) {
  Producto("rubro-1", "VARIOS", "U", "T", "10.5", "fam-rubro");
  GuionListados(Listado({Orden(1234.9)}), Listado({Orden(1234.9, "CONFIRMED")}));
  GuionEventos(200);
  TPedidosYaThread hilo;
  hilo.VendedorActual = [] { return std::string("ven-2"); };
  hilo.Pasada();
  hilo.Pasada();
  ASSERT_EQ(Cuenta("Pedidos"), 1);
  EXPECT_EQ(Valor("SELECT id || '|' || idEmpresa || '|' || idCliente || '|' || CAST(iMesa AS INT) || '|' || CAST(iTipo AS INT) || '|' || "
                  "CAST(iEstado AS INT) || '|' || CAST(iOrigen AS INT) || '|' || sCodVendedor || '|' || sCondVenta || '|' || sCondPago || '|' "
                  "|| bAnulado || '|' || idVendedor || '|' || sObservacion FROM Pedidos"),
            "1234|E1|cli-7|0|2|0|3|1|CDO|EFE|F|ven-2|Sin sal");
  EXPECT_EQ(Valor("SELECT sNombre || '|' || sDocumento || '|' || smail || '|' || sDomicilio || '|' || sTelefono || "
                  "'|' || rMontoPago || '|' || rTotBruto || '|' || rTotDescuento || '|' || rTotNeto FROM Pedidos"),
            "Ana Gómez|30111222|ana@correo.com|Belgrano 742|381555|2150.5|2300.5|150.0|2150.5");
  const std::string fecha = NormalizarFechaISO("2026-12-20T10:15:00Z");
  EXPECT_EQ(Valor("SELECT fPedido || '|' || fPreparacion || '|' || fCarga FROM Pedidos"),
            fecha + "|" + fecha + "|" + fecha);
  ASSERT_EQ(Cuenta("PedidosItems", "idPedido = '1234'"), 2);
  EXPECT_EQ(Valor("SELECT group_concat(x, ';') FROM (SELECT id || '|' || CAST(idNumLinea AS INT) || '|' || sNombre || '|' || "
                  "sConcepto || '|' || rCantidad || '|' || rPrecioU || '|' || rNeto || '|' || rCostoU || '|' || "
                  "rDescuentos || '|' || rTotal || '|' || CAST(iEstado AS INT) || '|' || idProducto || '|' || sTipoProducto || "
                  "'|' || rPorcIVA || '|' || rPorcDGR || '|' || idFamilia || '|' || rImpuestos AS x FROM "
                  "PedidosItems ORDER BY idNumLinea)"),
            "12341|1|Pizza (Bebida: Agua; Extras: Queso; Huevo;)|Bebida: Agua; Extras: Queso; Huevo;|2.0|1000.0|2000.0|"
            "1000.0|0.0|2000.0|4|rubro-1|U|10.5|1.5|fam-rubro|0.0;"
            "12342|2|Fainá||1.0|300.5|300.5|300.5|150.0|150.5|4|rubro-1|U|10.5|1.5|fam-rubro|0.0");
  EXPECT_TRUE(errores.empty());
}

TEST_F(PedidosYaTest, ElEstadoSeTomaUnaVezYUnaOrdenGuardadaNoCambia) {
  const struct {
    const char* estado;
    int codigo;
  } casos[] = {{"PENDING", 0}, {"CONFIRMED", 1}, {"REJECTED", -2}};
  double id = 100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    ProcesarOrdenPedidosYa(Orden(++id, c.estado), "");
    EXPECT_EQ(Valor("SELECT CAST(iEstado AS INT) FROM Pedidos WHERE id = '" + std::to_string(int(id)) + "'"),
              std::to_string(c.codigo));
  }
  // A stored pending order stays pending whatever the platform lists later.
  ProcesarOrdenPedidosYa(Orden(101, "CONFIRMED"), "");
  ProcesarOrdenPedidosYa(Orden(101, "REJECTED"), "");
  EXPECT_EQ(Valor("SELECT CAST(iEstado AS INT) FROM Pedidos WHERE id = '101'"), "0");
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = '101'"), 2);
  EXPECT_TRUE(errores.empty());
}

// A state this program does not know (a cancelled or delivered order of the
// unfiltered listing) is nobody's mistake here: the order is skipped with a
// log line at every poll, no box holds the poller, nothing is stored, and
// the rest of the listing is imported.
TEST_F(PedidosYaTest, UnaOrdenEnUnEstadoDesconocidoSeSaltaSinCajaYSinGuardarse) {
  const struct {
    ordered_json estado;
    const char* leido;
  } casos[] = {
      {"CANCELLED", "CANCELLED"},
      {"DELIVERED", "DELIVERED"},
      {"pending", "pending"},  // the codes are matched exactly
      {"", ""},
      {nullptr, ""},  // not a text: read as ""
      {7, ""},
  };
  double id = 300;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado.dump());
    plataforma.Reiniciar();
    log_.clear();
    ordered_json rara = Orden(++id);
    rara["state"] = c.estado;
    const double buena = id + 1000;
    GuionListados(Listado({rara, Orden(buena)}), Listado({}));
    GuionEventos(200);
    TPedidosYaThread hilo;
    hilo.Pasada();
    hilo.Pasada();
    const std::string idRara = std::to_string(int(id));
    EXPECT_EQ(Cuenta("Pedidos", "id = '" + idRara + "'"), 0);
    EXPECT_EQ(Cuenta("PedidosItems", "idPedido = '" + idRara + "'"), 0);
    EXPECT_EQ(Cuenta("Pedidos", "id = '" + std::to_string(int(buena)) + "'"), 1);
    EXPECT_TRUE(errores.empty());
    size_t registros = 0;
    for (const auto& l : Lineas())
      registros += l.find("Orden PedidosYA " + idRara + " en estado \"" + c.leido + "\": no se importa") !=
                   std::string::npos;
    EXPECT_EQ(registros, 2u);
    NingunaLineaCon("Error procesando orden");
  }
}

TEST_F(PedidosYaTest, MiembrosFaltantesYOpcionesVacias) {
  ordered_json sinDocumento = Orden(1);
  sinDocumento["user"].erase("identityCard");
  ordered_json salsa = Orden(2);
  salsa["details"] = ordered_json::parse(
      R"([{"id": 921, "quantity": 1, "unitPrice": 10, "discount": 0, "total": 10, "product": {"name": "Pizza"},
           "optionGroups": [{"name": "Salsa", "options": []}]}])");
  ProcesarOrdenPedidosYa(sinDocumento, "");
  ProcesarOrdenPedidosYa(salsa, "");
  EXPECT_EQ(Valor("SELECT ifnull(sDocumento, '<nulo>') FROM Pedidos WHERE id = '1'"), "<nulo>");
  EXPECT_EQ(Valor("SELECT sNombre || '|' || sConcepto FROM PedidosItems WHERE idPedido = '2'"), "Pizza (Salsa:)|Salsa:");
  // No product of type 'U' and no generic product: the line keeps its own.
  EXPECT_EQ(Valor("SELECT ifnull(idProducto, '') || '|' || sTipoProducto || '|' || rPorcIVA || '|' || "
                  "ifnull(idFamilia, '') FROM PedidosItems WHERE idPedido = '2'"),
            "|P|0.0|");
  EXPECT_TRUE(errores.empty());
}

TEST_F(PedidosYaTest, ElProductoGenericoEsElRubroConfiguradoOElPrimerRubroActivo) {
  Producto("u-inactivo", "A", "U", "F", "0");
  Producto("u-activo", "B", "U", "T", "10.5");
  Producto("p-rubro", "C", "P", "T", "21");
  const struct {
    const char* rubro;
    const char* producto;
  } casos[] = {{"", "u-activo"}, {"no-existe", "u-activo"}, {"p-rubro", "p-rubro"}};
  double id = 10;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rubro);
    LocalPOS.RubroGenerico = c.rubro;
    ProcesarOrdenPedidosYa(Orden(++id), "");
    EXPECT_EQ(Valor("SELECT group_concat(idProducto) FROM PedidosItems WHERE idPedido = '" +
                    std::to_string(int(id)) + "'"),
              std::string(c.producto) + "," + c.producto);
  }
}

TEST_F(PedidosYaTest, UnaOrdenQueFallaNoGuardaNadaSeMuestraUnaVezYSeImportaEnteraLuego) {
  ordered_json sinNotas = Orden(55);
  sinNotas.erase("notes");
  GuionListados(Listado({sinNotas}), Listado({}));
  GuionEventos(200);
  auto registros = [this] {
    size_t n = 0;
    for (const auto& l : Lineas()) n += l.find("Error procesando orden: ") != std::string::npos;
    return n;
  };
  TPedidosYaThread hilo;
  hilo.Pasada();
  const size_t primera = registros();
  hilo.Pasada();
  EXPECT_EQ(Cuenta("Pedidos"), 0);
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
  // Shown once, logged at every poll.
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0], "Error|Error procesando orden: \nFalta el dato \"notes\"");
  EXPECT_GT(primera, 0u);
  EXPECT_GT(registros(), primera);

  // A line that cannot be read: nor the header nor the earlier line stay.
  ordered_json lineaMala = Orden(56);
  lineaMala["details"][1].erase("optionGroups");
  ProcesarOrdenPedidosYa(lineaMala, "");
  EXPECT_EQ(Cuenta("Pedidos", "id = '56'"), 0);
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
  ASSERT_EQ(errores.size(), 2u);

  // A line the database refuses (its key is taken by another order): the
  // whole order waits, and is stored whole once it can be.
  Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea) VALUES ('572', 'otro', 'E1', 1)");
  ProcesarOrdenPedidosYa(Orden(57), "");
  EXPECT_EQ(Cuenta("Pedidos", "id = '57'"), 0);
  EXPECT_EQ(Cuenta("PedidosItems", "id = '571'"), 0);
  Sql("DELETE FROM PedidosItems WHERE id = '572'");
  ProcesarOrdenPedidosYa(Orden(57), "");
  EXPECT_EQ(Cuenta("Pedidos", "id = '57'"), 1);
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = '57'"), 2);
  EXPECT_EQ(errores.size(), 3u);
}

}  // namespace
