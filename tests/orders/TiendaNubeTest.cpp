// The online store's order feed against the HTTPS stand-in of the store's
// API (and a second host that must never be reached).
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/uRegistrosLocales.h"
#include "orders/FeedsPedidosPrueba.h"
#include "orders/uProductosTiendaNube.h"
#include "orders/uTiendaNube.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

namespace {

// A test scripts the store's answers in tienda, runs a download and then reads three results: the
// rows stored, the PUT requests that mark orders as taken, and avisos, the number of times the
// new-order callback ran.
class TiendaNubeTest : public FeedsPedidosPrueba {
 protected:
  // A paid store order with every member the import reads.
  static ordered_json Orden(int64_t id, ordered_json nota = nullptr) {
    ordered_json o = ordered_json::parse(R"({
      "id": 0, "owner_note": null, "created_at": "2026-12-20T11:00:00+0000", "billing_name": "Juan Pérez",
      "billing_address": "Belgrano", "billing_number": "742", "billing_phone": "381444",
      "total": "2601.00", "subtotal": "2501.00", "discount": "0.00",
      "products": [
        {"id": 7001, "quantity": 2, "price": "1250.50", "sku": "REM-01", "name": "Remera"},
        {"id": 7002, "quantity": 1, "price": "100", "sku": "SIN-CODIGO", "name": "Envío"}
      ]})");
    // The line ids come from the order id, so 123456 gives 1234561 and 1234562, and the lines of
    // different orders in one test do not collide.
    o["id"] = id;
    o["products"][0]["id"] = id * 10 + 1;
    o["products"][1]["id"] = id * 10 + 2;
    o["owner_note"] = std::move(nota);
    return o;
  }
  std::string Ordenes() const { return "/v1/5370/orders?payment_status=paid"; }
  // Scripts a listing of one page without a Link header, so the download ends there, and an answer
  // for marking whichever order id follows the path.
  void GuionOrdenes(const std::vector<ordered_json>& ordenes) {
    tienda.Guion("GET", Ordenes(), {TiendaNubePrueba::Respuesta(200, ordenes)});
    tienda.Guion("PUT", "/v1/5370/orders/", {TiendaNubePrueba::Respuesta(200, ordered_json::object(), true)});
  }
  // The target is built from the current settings on each call, so a test can change LocalPOS
  // between downloads. It must be configured, because the optional is dereferenced unchecked.
  void Descargar() { DescargarOrdenesTiendaNube(*DestinoTiendaNube(), [this] { ++avisos; }); }
  // Joins path and body of each PUT, so one comparison shows which order was marked and with what
  // note.
  std::vector<std::string> Marcadas() {
    std::vector<std::string> r;
    for (const auto& p : tienda.Peticiones("PUT")) r.push_back(p["ruta"].get<std::string>() + " " + p["cuerpo"].get<std::string>());
    return r;
  }
  int avisos = 0;
};

TEST_F(TiendaNubeTest, UnaOrdenPagadaSeGuardaEnteraSeMarcaYSuena) {
  // "REM-01" matches the first line of the order by its code. Nothing has the code of the second
  // line, which falls back to the product of type "U".
  Producto("p-rem", "REM-01", "P", "T", "10.5", "fam-ropa");
  Producto("u-rubro", "VARIOS", "U", "T", "NULL", "fam-varios");
  GuionOrdenes({Orden(123456)});
  Descargar();
  ASSERT_EQ(Cuenta("Pedidos"), 1);
  // Joining with || gives NULL if one part is NULL, so this also proves that each listed column
  // was filled. The paid amount is the store's total, 2601, and the gross total is its subtotal,
  // 2501.
  EXPECT_EQ(Valor("SELECT id || '|' || idEmpresa || '|' || idCliente || '|' || CAST(iMesa AS INT) || '|' || CAST(iTipo AS INT) || '|' || "
                  "CAST(iEstado AS INT) || '|' || CAST(iOrigen AS INT) || '|' || sCodVendedor || '|' || sCondVenta || '|' || sCondPago || '|' "
                  "|| bAnulado || '|' || sNombre || '|' || sDomicilio || '|' || sTelefono || '|' || rMontoPago || "
                  "'|' || rTotBruto || '|' || rTotDescuento FROM Pedidos"),
            "123456|E1|cli-7|0|2|1|4|1|CDO|EFE|F|Juan Pérez|Belgrano 742|381444|2601.0|2501.0|0.0");
  // These four columns must stay NULL, and each one adds an "n".
  EXPECT_EQ(Valor("SELECT ifnull(rTotNeto, 'n') || ifnull(idVendedor, 'n') || ifnull(sObservacion, 'n') || "
                  "ifnull(sDocumento, 'n') FROM Pedidos"),
            "nnnn");
  EXPECT_EQ(Valor("SELECT group_concat(x, ';') FROM (SELECT id || '|' || CAST(idNumLinea AS INT) || '|' || sNombre || '|' || "
                  "sCodProducto || '|' || rCantidad || '|' || rPrecioU || '|' || rCostoU || '|' || rTotal || '|' || "
                  "CAST(iEstado AS INT) || '|' || idProducto || '|' || sTipoProducto || '|' || rPorcIVA || '|' || rPorcDGR || '|' "
                  "|| idFamilia AS x FROM PedidosItems WHERE idPedido = '123456' ORDER BY idNumLinea)"),
            "1234561|1|Remera|REM-01|2.0|1250.5|1250.5|2501.0|4|p-rem|P|10.5|1.5|fam-ropa;"
            "1234562|2|Envío|SIN-CODIGO|1.0|100.0|100.0|100.0|4|u-rubro|U|0.0|1.5|fam-varios");
  EXPECT_EQ(Marcadas(), (std::vector<std::string>{"/v1/5370/orders/123456 {\"owner_note\":\"Descargada\"}"}));
  EXPECT_EQ(avisos, 1);
  for (const auto& p : tienda.Peticiones()) {
    // The token travels in a header named "authentication". The last check of this loop makes sure
    // that the usual "authorization" header is absent, on the listing and on the marking call
    // alike.
    EXPECT_EQ(p["cabeceras"].value("authentication", ""), "bearer tn-secreto");
    EXPECT_EQ(p["cabeceras"].value("user-agent", ""), "Kestrova (5370)");
    EXPECT_EQ(p["cabeceras"].value("content-type", ""), "application/json");
    EXPECT_EQ(p["cabeceras"].value("accept", ""), "application/json");
    EXPECT_EQ(p["cabeceras"].value("authorization", ""), "");
  }
}

TEST_F(TiendaNubeTest, ProductoDeUnaLineaSinCodigoConocido) {
  Producto("u-primero", "VARIOS", "U", "T", "10.5", "fam-u");
  Producto("p-rubro", "RUBRO", "P", "T", "21", "fam-r");
  // RubroGenerico decides the product of a line with an unknown code when it names an existing
  // product id. Empty, or naming nothing as "nadie" does, it gives way to the product of type "U".
  const struct {
    const char* rubro;
    const char* producto;
  } casos[] = {{"", "u-primero"}, {"p-rubro", "p-rubro"}, {"nadie", "u-primero"}};
  int64_t id = 1;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rubro);
    LocalPOS.RubroGenerico = c.rubro;
    // The id goes up before use, so the cases import orders 2, 3 and 4. A repeated id would be
    // skipped as already stored.
    GuionOrdenes({Orden(++id)});
    Descargar();
    EXPECT_EQ(Valor("SELECT idProducto || '|' || sCodProducto FROM PedidosItems WHERE idPedido = '" +
                    std::to_string(id) + "' AND idNumLinea = 2"),
              std::string(c.producto) + "|SIN-CODIGO");
  }
  // No product at all: the line keeps "P", 0, 0 and no family.
  Sql("DELETE FROM Productos");
  GuionOrdenes({Orden(99)});
  Descargar();
  EXPECT_EQ(Valor("SELECT ifnull(idProducto, '') || '|' || sTipoProducto || '|' || rPorcIVA || '|' || rPorcDGR || "
                  "'|' || ifnull(idFamilia, '') FROM PedidosItems WHERE idPedido = '99' AND idNumLinea = 1"),
            "|P|0.0|0.0|");
}

// The VAT rate of a line's product: the product's own, a NULL rate read as
// 0; 21 only when no row of the product is found.
TEST_F(TiendaNubeTest, ElIVADeLaLineaEsElDelProductoY21SoloSinFila) {
  Producto("iva-10", "I10", "P", "T", "10.5");
  Producto("iva-nulo", "INULO", "P", "T", "NULL");
  Producto("iva-0", "I0", "P", "T", "0");
  const struct {
    const char* producto;
    double iva;
  } casos[] = {{"iva-10", 10.5}, {"iva-nulo", 0}, {"iva-0", 0}, {"no-existe", 21}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.producto);
    // Calls the helpers directly, without the feed, to reach the case of a product id that has no
    // row. The 21 is passed in as the rate for that case only.
    TFilaPedido l = LineaPedidoImportado(AjustesPedidoImportado(), "1", "p", 1);
    ProductoEnLineaImportada(l, c.producto, 21);
    EXPECT_EQ(l.Numero("rPorcIVA"), c.iva);
    // The id stays in the line even when no product has it.
    EXPECT_EQ(l.Texto("idProducto"), c.producto);
  }
  // Through the feed: a line whose code names the NULL-rate product.
  ordered_json o = Orden(77);
  o["products"][0]["sku"] = "INULO";
  GuionOrdenes({o});
  Descargar();
  EXPECT_EQ(Valor("SELECT idProducto || '|' || rPorcIVA FROM PedidosItems WHERE idPedido = '77' AND idNumLinea = 1"),
            "iva-nulo|0.0");
}

// A run works with the settings and company data as they were when it
// started: a save of the settings, or a reload of the company data, while
// it runs changes nothing under it.
TEST_F(TiendaNubeTest, UnaCorridaUsaLosAjustesDeSuComienzo) {
  Producto("rubro-a", "RA", "P", "T", "21", "fam-a");
  Producto("rubro-b", "RB", "P", "T", "21", "fam-b");
  // A second customer has to exist: if the run read the changed setting below, it would find this
  // one, and the wrong customer would show in the stored order.
  Sql("INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, rTopeDescuento, bActivo) VALUES "
      "('cli-9', 'E1', '9', 'Otro', 100, 'T')");
  LocalPOS.RubroGenerico = "rubro-a";
  LocalPOS.TiendaNubeListaDePrecios = 3;
  // Worked out before lastuser changes, so it is the operator that the rows must carry.
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
  // Holds the target by value. The assignments to LocalPOS that follow must not show in what it
  // imports.
  const TDestinoTiendaNube d = *DestinoTiendaNube();
  // Saved while the run goes on.
  LocalPOS.RubroGenerico = "rubro-b";
  // Each setting changed here would leave a trace if read late: "E2" in idEmpresa, "cli-9" as
  // customer, "otro" as operator or "rubro-b" as the product of the second line.
  LocalPOS.idEmpresa = "E2";
  LocalPOS.idClienteGenerico = 9;
  LocalPOS.lastuser = "otro@empresa";
  LocalPOS.TiendaNubeListaDePrecios = 5;
  GuionOrdenes({Orden(4242)});
  DescargarOrdenesTiendaNube(d, [] {});
  // The product download creates a product and its family, so the same rule is checked on those
  // two tables as well.
  tienda.Guion("GET", "/v1/5370/products",
               {TiendaNubePrueba::Respuesta(
                   200, ordered_json::parse(R"([{"name": {"es": "Gorra"}, "categories": [{"name": {"es": "Ropa"}}],
                                                 "variants": [{"sku": "GORRA", "price": "10", "values": []}]}])"))});
  TDescargaProductosTiendaNube productos;
  DescargarProductosTiendaNube(d, productos);
  EXPECT_EQ(d.ListaDePrecios, 3);
  const struct {
    const char* consulta;
    std::string valor;
  } casos[] = {
      {"SELECT idEmpresa || '|' || idCliente || '|' || sOperadorCreacion FROM Pedidos WHERE id = '4242'",
       "E1|cli-7|" + operador},
      {"SELECT group_concat(idEmpresa || '|' || sOperadorCreacion) FROM PedidosItems WHERE idPedido = '4242'",
       "E1|" + operador + ",E1|" + operador},
      {"SELECT idProducto FROM PedidosItems WHERE idPedido = '4242' AND idNumLinea = 2", "rubro-a"},
      {"SELECT idEmpresa || '|' || sOperadorCreacion FROM Productos WHERE sCodProducto = 'GORRA'", "E1|" + operador},
      {"SELECT idEmpresa || '|' || sOperadorCreacion FROM Familias WHERE sFamilia = 'Ropa'", "E1|" + operador},
  };
  for (const auto& c : casos) EXPECT_EQ(Valor(c.consulta), c.valor) << c.consulta;
}

TEST_F(TiendaNubeTest, NotaDeLaTiendaYOrdenYaGuardada) {
  // "guardada" and "marcada" are separate because an order with the merchant's own note is stored
  // while the note stays untouched in the store, so no PUT is made.
  const struct {
    ordered_json nota;
    bool guardada, marcada;
  } casos[] = {
      {"Descargada", false, false},   // taken before
      {nullptr, true, true},          // no note: marked
      {"", true, true},               // an empty note: marked
      {"Tocar timbre", true, false},  // the merchant's note is kept
  };
  int64_t id = 500;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nota.dump());
    // Starts the request count from zero, since the PUT check below expects an exact number for
    // this case.
    tienda.Reiniciar();
    GuionOrdenes({Orden(++id, c.nota)});
    // avisos keeps counting through the whole test, so each case compares the difference.
    const int antes = avisos;
    Descargar();
    EXPECT_EQ(Cuenta("Pedidos", "id = '" + std::to_string(id) + "'"), c.guardada ? 1 : 0);
    EXPECT_EQ(tienda.Peticiones("PUT").size(), c.marcada ? 1u : 0u);
    EXPECT_EQ(avisos - antes, c.guardada ? 1 : 0);
  }
  // Stored already and still unmarked in the store: neither stored nor marked again.
  tienda.Reiniciar();
  // Order 502 is the one without a note from the table above. Its two lines must stay two, and the
  // missing mark is not sent a second time.
  GuionOrdenes({Orden(502)});
  Descargar();
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = '502'"), 2);
  EXPECT_TRUE(tienda.Peticiones("PUT").empty());
}

TEST_F(TiendaNubeTest, UnaLineaQueFallaNoGuardaNadaNiMarcaNiSuena) {
  ordered_json mala = Orden(800);
  // The fault sits in the second line, after a valid first one, so the item count below also shows
  // that the first line was not left behind.
  mala["products"][1]["price"] = "cien";
  ordered_json sinSku = Orden(801);
  sinSku["products"][1].erase("sku");
  GuionOrdenes({mala, sinSku, Orden(802)});
  Descargar();
  // Only order 802, the last in the list, is stored: the two failures before it neither stop the
  // run nor leave rows.
  EXPECT_EQ(Cuenta("Pedidos"), 1);
  EXPECT_EQ(Cuenta("PedidosItems"), 2);
  EXPECT_EQ(Cuenta("Pedidos", "id = '802'"), 1);
  EXPECT_EQ(Marcadas().size(), 1u);
  EXPECT_EQ(avisos, 1);
  EXPECT_TRUE(AlgunaLineaCon("Exception de Orders Tienda Nube: Importe inválido: \"cien\""));
  EXPECT_TRUE(AlgunaLineaCon("Exception de Orders Tienda Nube: Falta el dato \"sku\""));
}

TEST_F(TiendaNubeTest, UnaMarcaRechazadaSeRegistra) {
  tienda.Guion("GET", Ordenes(), {TiendaNubePrueba::Respuesta(200, ordered_json::array({Orden(900)}))});
  // The order is saved before it is marked, so a refused mark loses neither the order nor its
  // notice and only leaves a line in the log.
  tienda.Guion("PUT", "/v1/5370/orders/", {TiendaNubePrueba::Respuesta(422, {{"error", "nope"}})});
  Descargar();
  EXPECT_EQ(Cuenta("Pedidos"), 1);
  EXPECT_EQ(avisos, 1);
  EXPECT_TRUE(AlgunaLineaCon("Exception de Orders Tienda Nube: HTTP 422"));
}

TEST_F(TiendaNubeTest, LasOrdenesSePaginanPorLinkSoloHaciaLaTiendaConfigurada) {
  TiendaNubePrueba otra;
  // The path of page 2 begins with the text of the first page's path, so it gets a script of its
  // own, registered ahead of the general one.
  const std::string pagina2 = tienda.Base() + "5370/orders?payment_status=paid&page=2";
  ordered_json p1 = TiendaNubePrueba::Respuesta(200, ordered_json::array({Orden(1)}));
  p1["cabeceras"] = {{"Link", "<" + pagina2 + ">; rel=\"next\", <" + tienda.Base() + "5370/x>; rel=\"last\""}};
  ordered_json p2 = TiendaNubePrueba::Respuesta(200, ordered_json::array({Orden(2)}));
  // The second page names a next page on the other server, which listens at a different address.
  // The download must end there and keep the orders already read.
  p2["cabeceras"] = {{"Link", "<" + otra.Base() + "5370/orders?page=3>; rel=\"next\""}};
  tienda.Guion("GET", "/v1/5370/orders?payment_status=paid&page=2", {p2});
  tienda.Guion("GET", Ordenes(), {p1});
  tienda.Guion("PUT", "/v1/5370/orders/", {TiendaNubePrueba::Respuesta(200, ordered_json::object(), true)});
  // The other server would answer whatever it was asked, so the empty request list below means
  // that nobody called, not that a call failed.
  otra.Guion("GET", "/", {TiendaNubePrueba::Respuesta(200, ordered_json::array(), true)});
  Descargar();
  EXPECT_EQ(Cuenta("Pedidos"), 2);
  EXPECT_EQ(tienda.Peticiones("GET").size(), 2u);
  // The token never left for the other host.
  EXPECT_TRUE(otra.Peticiones().empty());
  EXPECT_TRUE(AlgunaLineaCon("la página siguiente no es de la tienda configurada"));
}

TEST_F(TiendaNubeTest, ListadoFallidoNoImportaNada) {
  const struct {
    ordered_json respuesta;
    const char* registro;
  } casos[] = {{TiendaNubePrueba::Respuesta(500), "HTTP 500"},
               {TiendaNubePrueba::RespuestaTexto(200, "<html>"), "Exception de Orders Tienda Nube: "},
               {TiendaNubePrueba::Respuesta(200, {{"id", 1}}), "no es un arreglo"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.registro);
    // Needed because the text expected in the second case is a common prefix of these log lines
    // and would otherwise be found in what the first case wrote.
    log_.clear();
    tienda.Guion("GET", Ordenes(), {c.respuesta});
    Descargar();
    EXPECT_TRUE(AlgunaLineaCon(c.registro));
    EXPECT_EQ(Cuenta("Pedidos"), 0);
  }
}

TEST_F(TiendaNubeTest, ObtenerNextYExtraerURL) {
  // The position of the "next" entry does not matter: it is found first in one header and second
  // in another. A header with only "last", or an empty one, gives an empty text.
  const struct {
    const char* link;
    const char* siguiente;
  } casos[] = {
      {R"(<https://a/p?page=2>; rel="next", <https://a/p?page=9>; rel="last")", "https://a/p?page=2"},
      {R"( <https://a/p?page=1>; rel="prev", <https://a/p?page=3>; rel="next" )", "https://a/p?page=3"},
      {R"(<https://a/p?page=9>; rel="last")", ""},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(ObtenerNext(c.link), c.siguiente) << c.link;
  // Collects what stands between each "<" and its ">" and joins it: "b" and "d" here. The ">" that
  // comes before any "<" is ignored.
  EXPECT_EQ(ExtraerURL("x>a<b>c<d>"), "bd");
  // Upper case in the host and an explicit port 443 for https make no difference, while another
  // port or scheme does. The text before "@" is user data and not the host. A host that only
  // begins with the store's name is different, and a relative path has no origin to match.
  const struct {
    const char *a, *b;
    bool igual;
  } origenes[] = {{"https://API.tienda.com/v1/5/orders", "https://api.tienda.com:443/v1/", true},
                  {"https://api.tienda.com:8443/v1/", "https://api.tienda.com/v1/", false},
                  {"http://api.tienda.com/v1/", "https://api.tienda.com/v1/", false},
                  {"https://otra.com@api.tienda.com/v1/", "https://api.tienda.com/v1/", true},
                  {"https://api.tienda.com.mal.com/v1/", "https://api.tienda.com/v1/", false},
                  {"/v1/relativa", "https://api.tienda.com/v1/", false}};
  for (const auto& o : origenes) EXPECT_EQ(MismoOrigenURL(o.a, o.b), o.igual) << o.a;
}

TEST_F(TiendaNubeTest, SinTickTokenOTiendaNoHayDestino) {
  EXPECT_TRUE(DestinoTiendaNube().has_value());
  // Each setting is put back before the next is emptied, so exactly one is missing at a time and
  // each is shown to be required.
  LocalPOS.sTiendaNubeUserId = "";
  EXPECT_FALSE(DestinoTiendaNube().has_value());
  LocalPOS.sTiendaNubeUserId = "5370";
  LocalPOS.sTiendaNubeAccessToken = "";
  EXPECT_FALSE(DestinoTiendaNube().has_value());
  LocalPOS.sTiendaNubeAccessToken = "tn";
  LocalPOS.RecibirPedidosDeTiendaNube = false;
  EXPECT_FALSE(DestinoTiendaNube().has_value());
}

// The run loop: the flag starts raised, a flag raised during a run gives
// one more run right after, and nothing is asked while the feature is off.
// Told to stop, a feed thread's download ends at the next page, order or
// variant instead of running to the end: closing the window waits for one
// call under way at most, not for the whole download.
TEST_F(TiendaNubeTest, UnaDescargaLargaSeDetieneEntrePaginasUOrdenesAlCerrar) {
  // Run to the end, a download would take 10 x 0.6 = 6 seconds. The limit of 2.5 checked below
  // lies well under that and leaves room for the one call under way.
  constexpr int kLargo = 10;
  constexpr double kDemora = 0.6;
  // `kLargo` slow answers, each naming the next page of `ruta`.
  auto paginas = [this](const std::string& ruta, const std::function<ordered_json(int)>& cuerpo, double demora) {
    std::vector<ordered_json> r;
    // Answer i links to page i + 1, so even the tenth names another page and the list never
    // announces an end.
    for (int i = 1; i <= kLargo; ++i) {
      ordered_json p = TiendaNubePrueba::Respuesta(200, cuerpo(i), false, demora);
      p["cabeceras"] = {{"Link", "<" + tienda.Base() + "5370" + ruta + std::to_string(i + 1) + ">; rel=\"next\""}};
      r.push_back(std::move(p));
    }
    return r;
  };
  auto vacia = [](int) { return ordered_json::array(); };
  // "metodo" names the request that is slow in each case, which is the one to wait for and count:
  // the pages in two cases and the marks in the other.
  const struct {
    const char* caso;
    std::function<void()> guion;
    std::function<std::unique_ptr<THiloTiendaNube>()> hilo;
    const char* metodo;  // the slow calls
  } casos[] = {
      {"páginas de órdenes",
       [&] { tienda.Guion("GET", Ordenes(), paginas("/orders?payment_status=paid&page=", vacia, kDemora)); },
       [] { return std::make_unique<TTiendaNube>(); }, "GET"},
      {"órdenes de una página",
       [&] {
         // The listing itself is quick here. The delay is on the PUT that marks each of the orders
         // 601 to 610, so the stop falls between orders.
         std::vector<ordered_json> ordenes;
         for (int i = 1; i <= kLargo; ++i) ordenes.push_back(Orden(600 + i));
         tienda.Guion("GET", Ordenes(), {TiendaNubePrueba::Respuesta(200, ordenes)});
         tienda.Guion("PUT", "/v1/5370/orders/",
                      {TiendaNubePrueba::Respuesta(200, ordered_json::object(), true, kDemora)});
       },
       [] { return std::make_unique<TTiendaNube>(); }, "PUT"},
      {"páginas de productos",
       [&] {
         tienda.Guion("GET", "/v1/5370/products",
                      paginas("/products?per_page=200&page=",
                              [](int i) {
                                const std::string n = std::to_string(i);
                                return ordered_json::array(
                                    {{{"name", {{"es", "P" + n}}},
                                      {"variants", {{{"sku", "SKU" + n}, {"price", "1"}, {"values", ordered_json::array()}}}}}});
                              },
                              kDemora));
       },
       [] { return std::make_unique<TProductosTiendaNube>(); }, "GET"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tienda.Reiniciar();
    c.guion();
    auto hilo = c.hilo();
    // Set before Start(), so the thread works with the short interval from its first pass.
    hilo->IntervaloMs = 50;
    hilo->Start();
    // Waits up to 200 x 25 ms = 5 seconds for the first slow call, so that the stop arrives in the
    // middle of a download and not before it.
    for (int i = 0; i < 200 && tienda.Peticiones(c.metodo).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_FALSE(tienda.Peticiones(c.metodo).empty());
    const auto inicio = std::chrono::steady_clock::now();
    hilo->TerminarYEsperar();
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // The call under way ends (one slow answer), no other is made; the whole
    // download would take kLargo of them.
    EXPECT_LT(segundos, 2.5);
    // Two are allowed because a second call may have begun just before the thread was told to
    // stop.
    EXPECT_LE(tienda.Peticiones(c.metodo).size(), 2u);
  }
}

TEST_F(TiendaNubeTest, ElHiloCorreConLaBanderaYUnPedidoDuranteLaCorridaDaOtraMas) {
  // The first answer takes 0.8 seconds and the later ones are immediate, which leaves time to
  // raise the flag while the first run is still waiting.
  tienda.Guion("GET", Ordenes(),
               {TiendaNubePrueba::Respuesta(200, ordered_json::array(), false, 0.8),
                TiendaNubePrueba::Respuesta(200, ordered_json::array(), true)});
  TTiendaNube hilo;
  hilo.IntervaloMs = 50;
  hilo.Start();
  // Asked while the first run waits for its answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // After 300 ms the first request has been sent and its answer is still 0.5 seconds away, so the
  // flag raised next falls inside that run.
  ASSERT_EQ(tienda.Peticiones("GET").size(), 1u);
  hilo.Sincronizar = true;
  for (int i = 0; i < 100 && tienda.Peticiones("GET").size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Six more intervals of 50 ms, enough for a third run to show itself if the flag had not been
  // lowered.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tienda.Peticiones("GET").size(), 2u);
  // Off: the raised flag waits.
  LocalPOS.RecibirPedidosDeTiendaNube = false;
  hilo.Sincronizar = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tienda.Peticiones("GET").size(), 2u);
  // With the feature off the flag is left raised and not used up, so the request is not lost.
  EXPECT_TRUE(hilo.Sincronizar);
  // Stops and joins the thread while the scripted store and the settings it reads still exist.
  hilo.TerminarYEsperar();
}

}  // namespace
