// The read API of the local server: query filters and dataset JSON, the
// generic table routes and the synchronisation summary, the company,
// catalogue and settings routes, the product, login and file endpoints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/uMesas.h"
#include "data/uConsultas.h"
#include "restserver/LecturaAPIPrueba.h"
#include "restserver/uFiltrosConsultaHTTP.h"
#include "restserver/uRutasCatalogoHTTP.h"

namespace {

using json = nlohmann::ordered_json;

// Each test seeds rows with Sql, sends real HTTP requests to the server that SetUp started, and
// checks the raw or parsed reply. LocalPOS and the EnlacesServidor callbacks are globals shared by
// all tests. SetUp and TearDown reset only part of LocalPOS, so a test that changes another
// setting must put it back itself.
class LecturaAPI : public LecturaAPIPrueba {
 protected:
  // The products differ so that a filter shows by who is left out. P1 passes them all, P2 has P1's
  // barcode as its own code and a zero third price, P3 is inactive, P4 is in another family with
  // no third price, and P5 is deleted. Several tests count on these rows, so a change here moves
  // their expected ids.
  void Catalogo() {
    Sql("INSERT INTO Productos (id, idEmpresa, scodproducto, sean, sNombre, rPrecioU, rPrecioU3, idFamilia, bActivo, "
        "sTipoProducto, bPublicarWeb, UpdatedOn, rStock, DeletedOn) VALUES "
        "('P1', 'E', '100', '779', 'COCA COLA 500', 10, 30, 'x', 'T', 'P', 'T', '2024-06-01T10:00:00', 4, NULL), "
        "('P2', 'E', '779', '1', 'AGUA', 5, 0, 'x', 'T', 'P', NULL, '2024-01-01T10:00:00', 2, NULL), "
        "('P3', 'E', '102', '2', 'INACTIVO', 5, 7, 'x', 'F', 'P', 'T', '2024-07-01T10:00:00', 1, NULL), "
        "('P4', 'E', '103', '3', 'OTRA FAMILIA', 5, NULL, 'y', 'T', 'P', 'T', '2024-07-01T10:00:00', 1, NULL), "
        "('P5', 'E', '104', '4', 'BORRADO', 5, 9, 'x', 'T', 'P', 'T', '2024-07-01T10:00:00', 1, '2024-08-01')");
    // Family z has no products, so the published family list must drop it. Y is a favourite and
    // must come before x, although "Bebidas" sorts before "Comidas".
    Sql("INSERT INTO Familias (id, idEmpresa, sFamilia, bFavorito, DeletedOn) VALUES ('x', 'E', 'Bebidas', 'F', NULL), "
        "('y', 'E', 'Comidas', 'T', NULL), ('z', 'E', 'Vacia', 'T', NULL)");
  }
};

// The builders must return only column names and placeholders in Texto, with the values apart in
// Parametros in the same order.
TEST_F(LecturaAPI, FiltrosArmanCondicionesLigadas) {
  struct Caso {
    std::vector<std::pair<std::string, std::string>> pares;
    bool o;
    std::string texto;
    std::vector<std::string> valores;
  };
  // In the first case the column name is lowercased, the quotes around 'x' are removed and "fecha"
  // yields no condition, which leaves one placeholder. A quote inside a value stays: O'Brien is
  // bound whole, and so is the text that looks like SQL. An empty list gives an empty text, not a
  // condition that is always true.
  const std::vector<Caso> casos = {
      {{{"IDFAMILIA", "'x'"}, {"fecha", "2024"}}, false, "[idfamilia] = :f1", {"x"}},
      {{{"sean", "779"}, {"scodproducto", "779"}}, true, "[sean] = :f1 OR [scodproducto] = :f2", {"779", "779"}},
      {{{"snombre", "O'Brien"}}, false, "[snombre] = :f1", {"O'Brien"}},
      {{{"snombre", "x' OR '1'='1"}}, false, "[snombre] = :f1", {"x' OR '1'='1"}},
      {{}, false, "", {}},
  };
  for (const Caso& c : casos) {
    TListaConsulta l;
    l.Pares = c.pares;
    const TCondicionConsulta w =
        c.o ? ArmarWhereODesdeParametros(l, "Productos") : ArmarWhereDesdeParametros(l, "Productos");
    EXPECT_EQ(w.Texto, c.texto);
    std::vector<std::string> valores;
    for (const auto& p : w.Parametros) valores.emplace_back(p.Valor.texto());
    EXPECT_EQ(valores, c.valores) << c.texto;
  }
  // A bad name must throw instead of being skipped, since a dropped filter would widen the result
  // to the whole table. "sNombre " shows that names are not trimmed, and "x" that a well-formed
  // name is not enough.
  for (const char* malo : {"a;b", "sNombre ", "sNombre;DROP TABLE Productos", "x"}) {
    TListaConsulta l;
    l.Pares = {{malo, "1"}};
    EXPECT_THROW(ArmarWhereDesdeParametros(l, "Productos"), std::exception) << malo;
  }
}

TEST_F(LecturaAPI, RutasDeTablasFiltranPorConsulta) {
  Catalogo();
  // The doubled quote is SQL escaping: the stored name is O'Brien. C2 differs only by that quote,
  // so a filter that lost it would find the wrong client.
  Sql("INSERT INTO Pedidos (id, iMesa, rTotNeto, DeletedOn) VALUES ('O5', 5, 100, NULL), ('O6', 6, 50, NULL)");
  Sql("INSERT INTO Clientes (id, sCodCliente, sRazonSocial, bActivo) VALUES ('C1', '1', 'O''Brien', 'T'), "
      "('C2', '2', 'Obrien', 'T')");
  Sql("INSERT INTO TiposCondPago (id, sDescripcion) VALUES ('T1', 'Contado')");
  struct Caso {
    std::string uri;
    std::function<void(const std::string& estado, const std::string& cuerpo)> comprobar;
  };
  // In the first case family x holds P1, P2, P3 and P5. The date drops P2, last changed in
  // January; P3 and P5 are dated July and fall out for being inactive and deleted. P1 remains.
  const std::vector<Caso> casos = {
      {"/api/productos?idFamilia='x'&fecha=2024-05-01",
       [](const std::string& e, const std::string& c) {
         EXPECT_EQ(e, "HTTP/1.1 200 OK");
         EXPECT_EQ(Ids(json::parse(c)), (std::vector<std::string>{"P1"}));
       }},
      {"/api/pedidos?imesa=5",
       [](const std::string&, const std::string& c) {
         const json j = json::parse(c);
         // One matching order comes as a plain object, while the product and client routes keep a
         // single row inside an array, which Ids needs. The ASSERT leaves the check before a
         // member is read from the wrong kind of value.
         ASSERT_TRUE(j.is_object());
         EXPECT_EQ(j["id"], "O5");
       }},
      {"/api/precioproductos?sean=779&scodproducto=779",
       [](const std::string&, const std::string& c) {
         const json j = json::parse(c);
         std::set<std::string> codigos;
         for (const auto& f : j) codigos.insert(f["scodproducto"].get<std::string>());
         // Barcode 779 belongs to P1 (code 100) and code 779 to P2. No product has both, so
         // joining the pairs with AND would find nothing.
         EXPECT_EQ(codigos, (std::set<std::string>{"100", "779"}));
         // Six members, the price as six-decimal text.
         EXPECT_EQ(j[0].size(), 6u);
         EXPECT_EQ(j[0]["rpreciou"].get<std::string>().find('.') != std::string::npos, true);
       }},
      // The second pair names the deleted P5: the OR list stays inside the
      // not-deleted filter.
      {"/api/precioproductos?sean=779&scodproducto=104",
       [](const std::string&, const std::string& c) {
         std::set<std::string> codigos;
         for (const auto& f : json::parse(c)) codigos.insert(f["scodproducto"].get<std::string>());
         EXPECT_EQ(codigos, (std::set<std::string>{"100"}));
       }},
      {"/api/clientes?sRazonSocial=O'Brien",
       [](const std::string&, const std::string& c) { EXPECT_EQ(Ids(json::parse(c)), (std::vector<std::string>{"C1"})); }},
      {"/api/clientes?sRazonSocial=x'%20OR%20'1'='1",
       [](const std::string&, const std::string& c) { EXPECT_EQ(c, "[]"); }},
      {"/api/productos?a;b=1",
       [](const std::string& e, const std::string& c) {
         // The exception of the filter builder reaches the client as a 500 with a JSON body, not
         // as an unfiltered list.
         EXPECT_EQ(e, "HTTP/1.1 500 Internal Server Error");
         EXPECT_EQ(json::parse(c)["error"], "internal_server_error");
       }},
      // A pair without "=" is no filter on an empty value: both builders refuse it.
      {"/api/productos?idFamilia",
       [](const std::string& e, const std::string& c) {
         EXPECT_EQ(e, "HTTP/1.1 500 Internal Server Error");
         EXPECT_EQ(json::parse(c)["error"], "internal_server_error");
       }},
      {"/api/precioproductos?sean=779&scodproducto",
       [](const std::string& e, const std::string&) { EXPECT_EQ(e, "HTTP/1.1 500 Internal Server Error"); }},
      // "fecha" is taken out before the AND filter is built.
      {"/api/productos?idFamilia=x&fecha",
       [](const std::string& e, const std::string&) { EXPECT_EQ(e, "HTTP/1.1 200 OK"); }},
      {"/api/tiposcondpago?id=zz", [](const std::string&, const std::string& c) { EXPECT_EQ(c, "{\"error\":404}"); }},
      {"/api/tiposcondpago?id=T1",
       [](const std::string&, const std::string& c) {
         EXPECT_EQ(json::parse(c)["sdescripcion"], "Contado");
         EXPECT_NE(c.find("\n  \""), std::string::npos) << "formatted with two blanks";
       }},
      {"/api/vendedores?sApellido=Nadie", [](const std::string&, const std::string& c) { EXPECT_EQ(c, "[]"); }},
      {"/api/vendedores",
       [](const std::string&, const std::string& c) {
         // These sellers come from the setup of ServidorHTTPPrueba, not from this test. The
         // pairing code is searched for both as a member name and as a value, so renaming the
         // member would not hide a leak.
         EXPECT_EQ(Ids(json::parse(c)), (std::vector<std::string>{"V1", "V2", "V5"}));
         EXPECT_EQ(c.find("scodigoemparejamiento"), std::string::npos);
         EXPECT_EQ(c.find("1234"), std::string::npos);
       }},
  };
  for (const Caso& c : casos) {
    std::string estado;
    // CuerpoGET adds a valid token and removes the final line feed, which is why the checks
    // compare with "[]" and not "[]\n".
    const std::string cuerpo = CuerpoGET(c.uri, &estado);
    SCOPED_TRACE(c.uri + " -> " + cuerpo);
    c.comprobar(estado, cuerpo);
  }
}

TEST_F(LecturaAPI, ElCodigoDeEmparejamientoNoSeAdivinaPorFiltros) {
  // A device of the shop may read the sellers, never test their codes.
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('AA:07', 'authorized')");
  // This header alone identifies the device; no token goes with these requests.
  const std::string dispositivo = "X-Device-Mac: AA:07\r\n";
  // The right code, a wrong one, a different letter case and a name without a value must all get
  // the same 400, so the reply never tells whether a code was correct.
  for (const std::string consulta : {"?id=V1&scodigoemparejamiento=1234", "?id=V1&sCodigoEmparejamiento=0000",
                                     "?SCODIGOEMPAREJAMIENTO=1234", "?scodigoemparejamiento"}) {
    // Attempts add up per address across requests. Emptying the count makes each query stand
    // alone, so a 400 cannot turn into a refusal caused by earlier ones.
    GuardiaIntentos().Vaciar();
    const TRespuestaCruda r = Pedir(Get("/api/vendedores" + consulta, dispositivo));
    EXPECT_EQ(r.Estado, "HTTP/1.1 400 Bad Request") << consulta;
    EXPECT_EQ(r.Cuerpo.find("1234"), std::string::npos) << r.Cuerpo;
    EXPECT_EQ(r.Cuerpo.find("\"V1\""), std::string::npos) << r.Cuerpo;
  }
  // The count starts again from zero for the eleven attempts below. The plain read that follows
  // shows that the device is still allowed to see the seller.
  GuardiaIntentos().Vaciar();
  EXPECT_EQ(nlohmann::json::parse(Pedir(Get("/api/vendedores?id=V1", dispositivo)).Cuerpo)["id"], "V1");

  // Eleven wrong codes through different routes from one address: it is
  // refused, the right pair included.
  const std::vector<std::string> intentos = {
      Get("/api/vendedores?id=V1&scodigoemparejamiento=0001", dispositivo),
      Get("/api/productos?param_idvendedor=V1&param_codigo=0002"),
      Post("/api/pedidosmesas", R"({"param_idvendedor":"V1","param_codigo":"0003"})"),
      Post("/api/login", R"({"usuario":"Mozo1","password":"0004"})"),
      Get("/api/vendedores?scodigoemparejamiento=0005&id=V2", dispositivo),
      Post("/api/movcaja?param_idvendedor=V1&param_codigo=0006", "{}"),
      Get("/api/clientes?param_idvendedor=V2&param_codigo=0007"),
      Get("/api/vendedores?id=V1&scodigoemparejamiento=0008", dispositivo),
      Post("/api/login", R"({"usuario":"Mozo2","password":"0009"})"),
      Post("/api/pedidosmesas", R"({"param_idvendedor":"V2","param_codigo":"0010"})"),
      Get("/api/vendedores?id=V1&scodigoemparejamiento=0011", dispositivo),
  };
  // The replies are ignored because only the shared count matters. The attempts mix sellers, query
  // parameters, JSON bodies, logins and column filters, so a separate count per route or per
  // seller would stay too low to block.
  for (const std::string& i : intentos) Pedir(i);
  EXPECT_TRUE(GuardiaIntentos().Bloqueada("127.0.0.1"));
  // This is V1's real code. The 401 shows that the block is applied even when the pair is correct.
  EXPECT_EQ(Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=1234")).Estado, "HTTP/1.1 401 Unauthorized");
}

TEST_F(LecturaAPI, SinVendedoresActivosVendedoresEsUnaListaVacia) {
  // The token is obtained while the sellers are still active, before the update below switches
  // them all off.
  const std::string token = Token();
  Sql("UPDATE Vendedores SET bActivo = 'F'");
  const TRespuestaCruda r = Pedir(Get("/api/vendedores?id=V1", "Authorization: Bearer " + token + "\r\n"));
  // Pedir returns the raw body, so the line feed is still there. With V1 active the same query
  // gives an object; with no active seller it gives an empty list.
  EXPECT_EQ(r.Cuerpo, "[]\n");
}

TEST_F(LecturaAPI, OperadoresPideAutenticacionYNuncaDaClaves) {
  Sql("INSERT INTO Operadores (id, sOperador, sClave, bActivo, iCodigoSupervisor) VALUES "
      "('O1', 'ana', 'digesto', 'T', 4321), ('O2', 'beto', 'otro', 'F', 1)");
  EXPECT_EQ(Pedir(Get("/api/operadores")).Estado, "HTTP/1.1 401 Unauthorized");
  const std::string c = CuerpoGET("/api/operadores");
  EXPECT_EQ(Ids(json::parse(c)), (std::vector<std::string>{"O1"}));
  // Both the column names and the stored values are searched in the raw text, so a secret under
  // another member name would be found too.
  for (const char* secreto : {"sclave", "digesto", "icodigosupervisor", "4321"})
    EXPECT_EQ(c.find(secreto), std::string::npos) << secreto;
}

TEST_F(LecturaAPI, ResumenDeSincronizacion) {
  Catalogo();
  const json todo = JsonGET("/api/dml");
  std::vector<std::string> tablas;
  for (const auto& t : todo["sync_info"]) tablas.push_back(t["table"]);
  // Comparing vectors checks the order as well as the names. The checks on element 0 below rely on
  // products being the first table.
  EXPECT_EQ(tablas, TablasResumenSincronizacion());
  // P1 to P4 are counted: the inactive P3 is included, unlike in the product list.
  EXPECT_EQ(todo["sync_info"][0]["count"], 4);  // the deleted product does not count
  EXPECT_EQ(todo["sync_info"][0]["last_modified"], "2024-07-01T10:00:00");
  // Nineteen characters is the length of a stamp such as 2024-07-01T10:00:00, without fractions or
  // zone.
  EXPECT_EQ(todo["timestamp"].get<std::string>().size(), 19u);

  const json una = JsonGET("/api/dml?tabla=PRODUCTOS");
  // The table is found whatever its letter case, but the reply repeats the name as it was sent.
  EXPECT_EQ(una["table"], "PRODUCTOS");
  EXPECT_EQ(una["count"], 4);
  EXPECT_EQ(una["dml"], una["last_modified"]);
  // A row not uploaded yet makes the table look changed now.
  Sql("UPDATE Productos SET UpdatedOn = NULL WHERE id = 'P2'");
  // Stamps in this format sort as text in date order, so comparing with "2025" is enough to tell
  // the current time from the stored 2024 dates.
  EXPECT_GT(JsonGET("/api/dml?tabla=productos")["last_modified"].get<std::string>(), "2025");

  std::string estado;
  // A table outside the summary gives 404 in both the status line and the body.
  EXPECT_EQ(CuerpoGET("/api/dml?tabla=Ventas", &estado), "{\"error\":404}");
  EXPECT_EQ(estado, "HTTP/1.1 404 Not Found");
}

TEST_F(LecturaAPI, EmpresaEnmascaraCredencialesYProxiaElLogo) {
  Sql("INSERT INTO Empresas (id, sRazonSocial, sNombreFantasia, mpaccess_token, mpclient_secret, sLogoWeb) VALUES "
      "('E', 'Razon SA', 'Fantasia', 'APP-123', '', 'https://img.example/logo.png')");
  const json e = JsonGET("/api/empresas");
  ASSERT_TRUE(e.is_object());
  // A stored credential is shown only as "T", and an empty one stays empty, so an app can tell
  // whether it is set without receiving it.
  EXPECT_EQ(e["mpaccess_token"], "T");
  EXPECT_EQ(e["mpclient_secret"], "");
  // The port in this text is fixed and is not puerto_, which is chosen anew for each server, so
  // the prefix does not follow the port the test listens on.
  EXPECT_EQ(e["slogoweb"], "http://127.0.0.1:8000/imagenes?url=https://img.example/logo.png");
  EXPECT_EQ(e["srazonsocial"], "Razon SA");
  const json d = JsonGET("/api/buscarEmpresaPorDominio");
  // The search by domain returns an array of one, while the route above returns an object. It also
  // puts the trade name in srazonsocial: "Fantasia", not "Razon SA".
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["srazonsocial"], "Fantasia");
  EXPECT_EQ(d[0]["mpaccess_token"], "T");
  EXPECT_EQ(CuerpoGET("/api/empresas").find("APP-123"), std::string::npos);
  Sql("DELETE FROM Empresas");
  EXPECT_EQ(CuerpoGET("/api/empresas"), "{\"error\":404}");
}

TEST_F(LecturaAPI, ProductosDeLaPaginaDePedidos) {
  Catalogo();
  // In X1 the add-on is P4 and its parent is P1, held in idProductoExtendido. X2 has no parent and
  // must not show up anywhere.
  Sql("INSERT INTO Productosextendido (id, sTipoExtendido, idProducto, idProductoExtendido, bActivo) VALUES "
      "('X1', 'O', 'P4', 'P1', 'T'), ('X2', 'O', 'P2', NULL, 'T')");
  struct Caso {
    std::string consulta;
    int lista;
    std::vector<std::string> ids;
  };
  // P2 appears under list 1 although its bPublicarWeb is NULL. Under list 3 its zero price drops
  // it just as the NULL one drops P4. "%25" decodes to a percent sign, which is matched literally;
  // as a wildcard it would return everything. A limit that is not a number is ignored. The last
  // case sorts AGUA, COCA COLA 500, OTRA FAMILIA, skips one and takes one: P1.
  const std::vector<Caso> casos = {
      {"", 1, {"P1", "P2", "P4"}},
      // List 3: no rPrecioU3, no row; rPrecioU shows rPrecioU3.
      {"", 3, {"P1"}},
      {"?nombre=coca", 1, {"P1"}},
      {"?nombre=%25", 1, {}},
      {"?categoria=y", 1, {"P4"}},
      {"?ilimit=abc", 1, {"P1", "P2", "P4"}},
      {"?ilimit=1&ioffset=1", 1, {"P1"}},  // by name after the first
  };
  for (const Caso& c : casos) {
    // The handler reads the list from LocalPOS on each request, so it has to be set before the
    // GET.
    LocalPOS.iListaDePreciosOrder = c.lista;
    const json j = JsonGET("/api/buscarProductosPorDominio" + c.consulta);
    SCOPED_TRACE(c.consulta + " lista " + std::to_string(c.lista));
    EXPECT_EQ(Ids(j), c.ids);
    // The stock sent is a fixed text whatever rStock holds; the products here have 4, 2 and 1.
    for (const auto& f : j) EXPECT_EQ(f["rstock"], "9999999.000000");
    if (c.lista == 3 && !j.empty()) {
      EXPECT_EQ(j[0]["rpreciou"], "30.000000");
    }
  }
  // The loop leaves the list of its last case in place. Under list 3 only P1 would come back, and
  // the "N" below would go unchecked.
  LocalPOS.iListaDePreciosOrder = 1;
  const json todos = JsonGET("/api/buscarProductosPorDominio");
  for (const auto& f : todos) EXPECT_EQ(f["btieneopcionales"], f["id"] == "P1" ? "Y" : "N");
  // Families with published products only; favourites first.
  const json fam = JsonGET("/api/buscarFamiliasPorDominio");
  EXPECT_EQ(fam.size(), 2u);
  EXPECT_EQ(fam[0]["sfamilia"], "Comidas");
  EXPECT_EQ(JsonGET("/api/buscarOpcionalesPorProducto?producto=P1")[0]["snombre"], "OTRA FAMILIA");
  // No product named: no add-on, not the one without a parent (X2).
  EXPECT_EQ(JsonGET("/api/buscarOpcionalesPorProducto"), json::array());
}

TEST_F(LecturaAPI, AjustesDeLasAplicaciones) {
  EnlacesRutasLectura.TopeDescuentoOperador = [] { return 12.5; };
  // The discount limit comes from the callback set above, which this thread has to serve while the
  // request waits, hence PedirAtendiendo.
  const TRespuestaCruda p = PedirAtendiendo(Get("/api/preferencias", Auth()));
  const json j = json::parse(p.Cuerpo);
  std::vector<std::string> claves;
  for (const auto& [k, v] : j.items()) claves.push_back(k);
  // The ordered JSON type keeps members as they arrive, so this checks their order too; the plain
  // type would sort them by name.
  EXPECT_EQ(claves, (std::vector<std::string>{"inicio_cod_barras", "codigo_contiene", "codigo_formato",
                                              "tope_descuento", "codigo_decimales"}));
  EXPECT_EQ(j["tope_descuento"], 12.5);

  EXPECT_EQ(CuerpoGET("/api/panelmesas"), "[]");
  // The letter outside ASCII shows that the panel is returned byte for byte as it was saved.
  const std::string panel = "[{\"mesa\":1,\"x\":\"ñ\"}]";
  EXPECT_EQ(Pedir(Post("/api/panelmesas", panel, Auth())).Cuerpo, "{\"status\":\"ok\"}\n");
  EXPECT_EQ(CuerpoGET("/api/panelmesas"), panel);
  EXPECT_EQ(CuerpoGET("/api/panelpersonalizable"), "[]");
  EXPECT_EQ(Pedir(Get("/api/panelmesas")).Cuerpo, "[]\n") << "refused: an empty panel";
  LocalPOS.iListaDePreciosPredeterminada = 3;
  EXPECT_EQ(CuerpoGET("/api/listaprecios"), "{\"lista\":3}");
  // SetUp does not reset this setting, so it would carry over into later tests.
  LocalPOS.iListaDePreciosPredeterminada = 0;
}

TEST_F(LecturaAPI, ClientesRangoYDeposito) {
  // C0 is inactive but otherwise fits the searches below. C2 is inserted before C1, so finding C1
  // as the first active client does not come from insertion order.
  Sql("INSERT INTO Clientes (id, sCodCliente, sRazonSocial, sCondicionIVA, bActivo, rLimiteCredito) VALUES "
      "('C0', '0', 'Borrado', 'Consumidor Final', 'F', 0), ('C2', '2', 'Segundo', 'Consumidor Final', 'T', 500), "
      "('C1', '1', 'Primero', 'Responsable Inscripto', 'T', 100)");
  Sql("INSERT INTO Depositos (id, idDeposito, sDescripcion) VALUES ('D1', 1, 'Central'), ('D2', 2, 'Otro')");
  // The setting is compared with sCodCliente: code 2 belongs to the client with id C2.
  LocalPOS.idClienteGenerico = 2;
  EXPECT_EQ(JsonGET("/api/clientegenerico")["id"], "C2");
  // A code that no active customer has: the first active one.
  LocalPOS.idClienteGenerico = 9;
  EXPECT_EQ(JsonGET("/api/clientegenerico")["id"], "C1");
  // The generic client is now C1, yet C2 is expected, because this route chooses by tax condition.
  // C0 has the same condition but is inactive.
  LocalPOS.idClienteGenerico = 1;
  EXPECT_EQ(JsonGET("/api/clienteconsumidorfinal")["id"], "C2");
  // An unknown client gets a large negative limit instead of an error; a known one gets its stored
  // rLimiteCredito.
  EXPECT_EQ(JsonGET("/api/saldocliente?idcliente=NADIE")["limite"], -99999999.0);
  EXPECT_EQ(JsonGET("/api/saldocliente?idcliente=C2")["limite"], 500.0);
  LocalPOS.IdDepositoActual = 2;
  // The numeric idDeposito 2 is translated to the id of its row, D2.
  EXPECT_EQ(CuerpoGET("/api/iddeposito"), R"({"iddeposito":"D2"})");
  LocalPOS.IdDepositoActual = 1;
  LocalPOS.iCantidadDeMesas = 12;
  const json r = JsonGET("/api/rangomesas");
  EXPECT_EQ(r["RangoDeMesas"], false);
  EXPECT_EQ(r["CantidadDeMesas"], 12);
  LocalPOS.iCantidadDeMesas = 0;
}

TEST_F(LecturaAPI, SenalesALaVentanaPrincipal) {
  // The callbacks hold references to these locals and run on this thread inside PedirAtendiendo,
  // so they need no lock. The links stay set until TearDown, after the locals are gone, so no
  // request that fires them may outlive the test body.
  std::vector<int> recargadas, campanas;
  EnlacesServidor.RecargarMesa = [&](int m) { recargadas.push_back(m); };
  EnlacesServidor.AvisoCampanaMesa = [&](int m) { campanas.push_back(m); };
  EXPECT_EQ(PedirAtendiendo(Get("/api/mesaactualizada?imesa=7")).Cuerpo, "{\"imesa\": \"7\"}\n");
  EXPECT_EQ(recargadas, std::vector<int>{7});
  EXPECT_EQ(PedirAtendiendo(Get("/api/campanaMesas?imesa=3")).Cuerpo, "{\"imesa\": \"3\"}\n");
  EXPECT_EQ(campanas, std::vector<int>{3});
  // "x" is not a table number: the request fails before the callback, and the count below stays at
  // one.
  EXPECT_EQ(PedirAtendiendo(Get("/api/mesaactualizada?imesa=x")).Estado, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(recargadas.size(), 1u);
}

TEST_F(LecturaAPI, PreciosInformadosRecarganSoloLosCambiados) {
  Catalogo();
  std::vector<std::string> recargas;
  EnlacesServidor.AsignarTablaEnMemoria = [&](const std::string& ids) { recargas.push_back(ids); };
  // Builds one entry with a different price for each list: the base for list 1 and base plus i for
  // lists 2 to 7. P2 with base 200 therefore ends with 207 in rPrecioU7.
  auto precios = [](const std::string& id, int base) {
    json e;
    e["id"] = id;
    e["rpreciou"] = base;
    for (int i = 2; i <= 7; ++i) e["rpreciou" + std::to_string(i)] = base + i;
    return e;
  };
  // The unknown id stands between two real ones, which shows that it is skipped without stopping
  // the rest of the batch.
  const std::string cuerpo = json::array({precios("P1", 100), precios("NADA", 1), precios("P2", 200)}).dump();
  const TRespuestaCruda r = PedirAtendiendo(Post("/api/informarprecios", cuerpo, Auth()));
  EXPECT_EQ(json::parse(r.Cuerpo), json::parse(cuerpo));
  // The whole batch causes a single reload, with the changed ids quoted and joined by commas. The
  // reply, in contrast, repeats the unknown entry as well.
  EXPECT_EQ(recargas, std::vector<std::string>{"'P1','P2'"});
  EXPECT_EQ(ObtenerValorTablaReal("rPrecioU7", "Productos", "id = 'P2'"), 207);

  recargas.clear();
  const TRespuestaCruda b = PedirAtendiendo(
      Post("/api/informarcodigosdebarras", R"([{"id":"P4","sean":"111","sean2":"222"}])", Auth()));
  EXPECT_EQ(recargas, std::vector<std::string>{"'P4'"});
  EXPECT_EQ(ObtenerValorTabla("sean2", "Productos", "id = 'P4'"), "222");
}

TEST_F(LecturaAPI, ProductoGuardadoSinTocarSusSellos) {
  Catalogo();
  std::vector<std::string> recargas;
  EnlacesServidor.AsignarTablaEnMemoria = [&](const std::string& ids) { recargas.push_back(ids); };
  // The body mixes valid fields with a price that is not a number, three stamps and an unknown
  // member. The product must still be saved, taking only what is valid.
  const std::string nuevo =
      R"({"id":"N1","snombre":"NUEVO","rpreciou":"12,x","rcostou":7.5,"insertedon":"1999","updatedon":"1999","deletedon":"1999","otra":1})";
  const TRespuestaCruda r = PedirAtendiendo(Post("/api/productos", nuevo, Auth()));
  EXPECT_EQ(r.Cuerpo, "{\"status\": \"Producto guardado\"}\n");
  EXPECT_EQ(recargas, std::vector<std::string>{"'N1'"});
  EXPECT_EQ(ObtenerValorTabla("sNombre", "Productos", "id = 'N1'"), "NUEVO");
  EXPECT_EQ(ObtenerValorTablaReal("rCostoU", "Productos", "id = 'N1'"), 7.5);
  // Had the sent value been stored, the new product would already count as deleted.
  EXPECT_EQ(ObtenerValorTabla("DeletedOn", "Productos", "id = 'N1'"), "");
  EXPECT_NE(ObtenerValorTabla("InsertedOn", "Productos", "id = 'N1'"), "1999");
  // An empty UpdatedOn marks a row as not uploaded yet, so the stamp from the client must not fill
  // it.
  EXPECT_EQ(ObtenerValorTabla("UpdatedOn", "Productos", "id = 'N1'"), "");
  // An edit keeps the stored stamps too.
  PedirAtendiendo(Post("/api/productos", R"({"id":"P1","snombre":"COCA","updatedon":"1999"})", Auth()));
  EXPECT_EQ(ObtenerValorTabla("sNombre", "Productos", "id = 'P1'"), "COCA");
  EXPECT_EQ(ObtenerValorTabla("UpdatedOn", "Productos", "id = 'P1'"), "2024-06-01T10:00:00");
  // A price sent as text is taken only when the whole text is a number.
  const std::vector<std::pair<std::string, double>> precios = {
      {"12abc", 10}, {"12,x", 10}, {"", 10}, {"abc", 10}, {"1e400", 10}, {"12.5", 12.5}, {"-3", -3}};
  for (const auto& [texto, esperado] : precios) {
    // The price goes back to 10 each time, so a refused text shows as 10 and not as the result of
    // the previous case. "12abc" must not be read as 12, and "1e400", too large for a double, must
    // not become infinity. A negative number is accepted.
    Sql("UPDATE Productos SET rPrecioU = 10 WHERE id = 'P1'");
    PedirAtendiendo(Post("/api/productos", json({{"id", "P1"}, {"rpreciou", texto}}).dump(), Auth()));
    EXPECT_EQ(ObtenerValorTablaReal("rPrecioU", "Productos", "id = 'P1'"), esperado) << texto;
  }
  // A body that is no product: an escaped JSON error.
  const json e = json::parse(Pedir(Post("/api/productos", R"(["a\"b"])", Auth())).Cuerpo);
  EXPECT_EQ(e["error"], true);
}

TEST_F(LecturaAPI, ValidarLoginDeOperadores) {
  Sql("INSERT INTO Operadores (id, sOperador, sClave, bActivo, rTopeDescuento, iCodigoSupervisor) VALUES "
      "('O1', 'operez', 'h1', 'T', 15, 999), ('O2', 'inactivo', 'h2', 'F', 0, 0)");
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('AA:01', 'authorized'), ('AA:02', 'pending')");
  const std::string autorizado = "X-Device-Mac: AA:01\r\n";
  struct Caso {
    std::string consulta, cabecera;
    std::string esperado;  // a member "message" or "success"
  };
  // The name is trimmed, loses its quote and is compared without regard to case: " o'Perez " finds
  // operez. Each failure has its own message. The last case has the right name and hash, but its
  // device is still pending, so it is refused for that reason.
  const std::vector<Caso> casos = {
      {"sOperador=nadie&passwordHash=h1", autorizado, "Operador no encontrado"},
      {"sOperador=inactivo&passwordHash=h2", autorizado, "Operador inactivo"},
      {"sOperador=operez&passwordHash=mal", autorizado, "Contraseña incorrecta"},
      {"sOperador=%20o'Perez%20&passwordHash=h1", autorizado, "ok"},
      {"sOperador=operez", autorizado, "Missing parameters: sOperador and passwordHash required"},
      {"sOperador=operez&passwordHash=h1", "X-Device-Mac: AA:02\r\n", "Authentication required"},
  };
  for (const Caso& c : casos) {
    const TRespuestaCruda r = Pedir(Get("/api/validateLogin?" + c.consulta, c.cabecera));
    SCOPED_TRACE(c.consulta + " -> " + r.Cuerpo);
    const json j = json::parse(r.Cuerpo);
    if (c.esperado == "ok") {
      EXPECT_EQ(j["success"], true);
      EXPECT_EQ(j["operator"]["soperador"], "operez");
      EXPECT_EQ(j["operator"]["rtopedescuento"], 15.0);
      // The operator is returned without the password hash and the supervisor code, even after a
      // successful login.
      EXPECT_FALSE(j["operator"].contains("sclave"));
      EXPECT_FALSE(j["operator"].contains("icodigosupervisor"));
    } else {
      EXPECT_EQ(j["message"], c.esperado);
    }
  }
}

TEST_F(LecturaAPI, MesasAsignadasAUnMozo) {
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 1;
  LocalPOS.RangoDeMesasHasta = 3;
  // With no assignment file, a seller gets every table of the range, as text.
  EXPECT_EQ(CuerpoGET("/api/asignarmesas?idvendedor=V1"), R"(["1","2","3"])");
  EscribirArchivo(ArchivoAsignarMesas(), R"({"V2":[2,"3"],"V3":[]})");
  // Once the file exists, a seller it does not name gets no tables instead of the whole range.
  // Entries may be numbers or text, and a request that names no seller still gets the range.
  EXPECT_EQ(CuerpoGET("/api/asignarmesas?idvendedor=V1"), "[]");
  EXPECT_EQ(CuerpoGET("/api/asignarmesas?idvendedor=V2"), R"(["2","3"])");
  EXPECT_EQ(CuerpoGET("/api/asignarmesas"), R"(["1","2","3"])");
  // Numbers no table number holds are no table; a file nested past the
  // reader's limit assigns nothing.
  EscribirArchivo(ArchivoAsignarMesas(), R"({"V1":[1e300,-1e300,3.4e94,4294967298,2]})");
  // 4294967298 is 2 to the 32nd power plus 2. Cut to 32 bits it would become a second "2", so the
  // single "2" shows that it was refused, not truncated.
  EXPECT_EQ(CuerpoGET("/api/asignarmesas?idvendedor=V1"), R"(["2"])");
  EscribirArchivo(ArchivoAsignarMesas(), R"({"V1":[1],"V2":)" + std::string(20000, '[') + std::string(20000, ']') + "}");
  // The file as a whole counts as unreadable, so V1 gets the full range and not the table 1
  // written for it.
  EXPECT_EQ(CuerpoGET("/api/asignarmesas?idvendedor=V1"), R"(["1","2","3"])");
  // Another test expects the range to be off, and SetUp does not reset it.
  LocalPOS.RangoDeMesas = false;
}

TEST_F(LecturaAPI, ArchivosDeEtiquetasEInventario) {
  Catalogo();
  const std::string etiquetas = R"([{"id":"P1"}])";
  EXPECT_EQ(Pedir(Post("/api/etiquetasjson", etiquetas, Auth())).Cuerpo, etiquetas + "\n");
  EXPECT_EQ(LeerArchivo(ArchivoEtiquetas()), etiquetas);
  // Two counts in one second are both kept.
  const std::string a = R"({"datos":[{"idproducto":"P1"}]})", b = R"({"datos":[{"idproducto":"P2"}]})";
  // The two counts are sent from separate threads so that they arrive almost together and compete
  // for the same file name.
  std::thread t1([&] { Pedir(Post("/api/inventarioproductos", a, Auth())); });
  std::thread t2([&] { Pedir(Post("/api/inventarioproductos", b, Auth())); });
  t1.join();
  t2.join();
  // The file names are not known beforehand, so files are found by prefix and compared by content.
  // If one count had overwritten the other, the set would hold a single element.
  std::set<std::string> contenidos;
  const std::filesystem::path prefijo = PrefijoInventario();
  for (const auto& e : std::filesystem::directory_iterator(prefijo.parent_path()))
    if (e.path().filename().string().rfind(prefijo.filename().string(), 0) == 0)
      contenidos.insert(LeerArchivo(e.path().string()));
  EXPECT_EQ(contenidos, (std::set<std::string>{a, b}));
  // Nothing left under a temporary name.
  for (const auto& e : std::filesystem::directory_iterator(prefijo.parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  // Products sold in the last month and not counted today: each once however
  // many lines it has, none deleted; a line without a product counts none.
  Sql("INSERT INTO VentasItems (id, idProducto, InsertedOn) VALUES ('V1', 'P1', datetime('now')), "
      "('V2', 'P4', datetime('now')), ('V3', 'P3', datetime('now', '-400 day')), ('V4', 'P4', datetime('now', '-29 "
      "day')), "
      "('V5', 'P5', datetime('now')), ('V6', NULL, datetime('now')), ('V7', 'P2', datetime('now', '-31 day'))");
  // P1 was sold today but is in the first count, P3's sale is 400 days old, P5 is deleted and V6
  // has no product. P2 is in the second count and was sold 31 days ago. P4 is left, once, although
  // it has two lines.
  EXPECT_EQ(Ids(JsonGET("/api/productosultimomesdeventas")), (std::vector<std::string>{"P4"}));
  // A body beyond the cap is not stored.
  Pedir(Post("/api/etiquetasjson", std::string(kTamanoMaximoArchivoApp + 1, ' '), Auth()));
  // The body is one byte over the limit. The labels saved at the start must still be there,
  // neither emptied nor cut short.
  EXPECT_EQ(LeerArchivo(ArchivoEtiquetas()), etiquetas);
}

}  // namespace
