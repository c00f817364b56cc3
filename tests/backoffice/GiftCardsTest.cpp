// Points and gift cards against the cloud stand-in: the lists, the
// redemption, the lookup of a card by its code with its checks, applying it
// and releasing it.
#include <gtest/gtest.h>

#include "backoffice/CuentaPrueba.h"
#include "backoffice/uGiftCards.h"
#include "data/api/uClienteApi.h"
#include "platform/Exception.h"
#include "support/NubePrueba.h"

namespace {

using nlohmann::ordered_json;

// Fixture for the gift card cases: the customers come from the local database, while cards, card
// types and points are rows held by nube_. A case seeds those rows, calls the function under test
// and then reads the rows or the recorded requests back to see what reached the cloud.
class GiftCards : public CuentaPrueba {
 protected:
  void SetUp() override {
    CuentaPrueba::SetUp();
    nube_.ApuntarLocalPOS();
    std::string error;
    AsegurarToken(error);
  }
  // Stands in for the product lookup passed to the text and list functions. An empty name means
  // the product is unknown, which they show as "(SIN DEFINIR)".
  static std::string Producto(const std::string& id) { return id == "PA" ? "Yerba Mate" : ""; }
  // A card of K2 valid by the given dates (ISO UTC, "" for none).
  void Tarjeta(const std::string& codigo, const std::string& desde, const std::string& hasta,
               const std::string& activo = "T", const std::string& aplicacion = "") {
    // The row id derives from the code, so each card of a case needs its own code.
    ordered_json f = {{"id", "G-" + codigo}, {"idempresa", NubePrueba::IdEmpresaDemo()}, {"idcliente", "K2"},
                      {"scodigo", codigo}, {"stipo", "M"}, {"rvalor", 100}, {"bactivo", activo}};
    // A default ordered_json is null, so a missing date reaches the cloud as JSON null and not as
    // an empty string. That is how a card without an end date, or one not yet used, is told apart.
    f["fvigenciadesde"] = desde.empty() ? ordered_json() : ordered_json(desde);
    f["fvigenciahasta"] = hasta.empty() ? ordered_json() : ordered_json(hasta);
    f["faplicacion"] = aplicacion.empty() ? ordered_json() : ordered_json(aplicacion);
    // The whole array is handed over on each call, so cards seeded earlier in the case stay
    // findable next to the new one.
    tarjetas_.push_back(f);
    nube_.Filas("Giftcards", tarjetas_);
  }
  NubePrueba nube_;
  ordered_json tarjetas_ = ordered_json::array();
};

TEST_F(GiftCards, TextosDeTipoYValorYCodigo) {
  struct Caso {
    const char *stipo, *idproducto;
    double valor;
    const char *tipo, *texto;
  };
  // "PZ" and "" are both unknown to Producto and give the same text. An unknown type such as "X"
  // gives empty texts instead of an error.
  for (const Caso& c : std::vector<Caso>{{"M", "", 250.5, "Monto", "$ 250,5"},
                                         {"P", "", 10, "Porcentaje", "10 %"},
                                         {"I", "PA", 2, "Producto", "2u Yerba Mate"},
                                         {"I", "PZ", 3, "Producto", "3u (SIN DEFINIR)"},
                                         {"I", "", 3, "Producto", "3u (SIN DEFINIR)"},
                                         {"X", "", 3, "", ""}}) {
    EXPECT_EQ(TipoGiftCardTexto(c.stipo), c.tipo);
    EXPECT_EQ(ValorGiftCardTexto(c.stipo, c.valor, c.idproducto, Producto), c.texto) << c.stipo << c.valor;
  }
  // Blanks and tabs go wherever they stand, also inside the code, and letters become upper case: "
  // x\ty " ends as "XY".
  EXPECT_EQ(NormalizarCodigoGiftCard("ab 12c3"), "AB12C3");
  EXPECT_EQ(NormalizarCodigoGiftCard(" x\ty "), "XY");
}

// 09:00 local on 19/12 is 12:00 UTC.
TEST_F(GiftCards, BuscarConSusControles) {
  const TDateTime ahora = Hoy(9);
  // The start counts by day and the end by time. At 09:00 a card starting at 20:00 today passes,
  // while FFF666, starting at 00:00 tomorrow, does not; BBB222 ended at 08:59 and is already
  // refused. A missing end sets no limit, but a missing start (EEE555) is refused.
  Tarjeta("AAA111", FechaAISO(Hoy(20)), "");              // valid from tonight: accepted
  Tarjeta("BBB222", FechaAISO(Hoy(8)), FechaAISO(Hoy(8, 59)));  // expired a minute ago
  Tarjeta("CCC333", FechaAISO(Hoy(8)), "", "T", FechaAISO(Hoy(8, 30)));  // used
  Tarjeta("DDD444", FechaAISO(Hoy(8)), "", "F");          // inactive
  Tarjeta("EEE555", "", "");                              // no start date
  Tarjeta("FFF666", FechaAISO(Dia(20, 0)), "");           // from tomorrow
  struct Caso {
    std::string codigo, mensaje;
  };
  for (const Caso& c : std::vector<Caso>{
           {"AAA111", ""},
           {"BBB222", "GiftCard \"BBB222\" encontrada, pero no esta vigente por la fecha de \"vigencia hasta\" o "
                      "vencimiento."},
           {"CCC333", "La GiftCard \"CCC333\" del cliente \"Garcia Hnos\" ya fue utilizada."},
           {"DDD444", "La GiftCard \"DDD444\" del cliente \"Garcia Hnos\" no está activa."},
           {"EEE555", "GiftCard \"EEE555\" encontrada, pero no esta vigente por la fecha de \"vigencia desde\"."},
           {"FFF666", "GiftCard \"FFF666\" encontrada, pero no esta vigente por la fecha de \"vigencia desde\"."},
           {"ZZZ999", "No se encontró la GiftCard \"ZZZ999\" del cliente \"Garcia Hnos\"."},
       }) {
    SCOPED_TRACE(c.codigo);
    const TBusquedaGiftCard r = BuscarGiftCard("K2", "Garcia Hnos", c.codigo, ahora);
    EXPECT_EQ(r.Mensaje, c.mensaje);
    // Card and message exclude each other: an accepted card comes with an empty message, a refusal
    // with its reason and a null pointer.
    EXPECT_EQ(r.Tarjeta != nullptr, c.mensaje.empty());
  }
  // Another customer's card is not found; five characters never ask.
  EXPECT_EQ(BuscarGiftCard("K3", "D'Amico", "AAA111", ahora).Tarjeta, nullptr);
  // Forgets the searches made so far, so the empty list below speaks for the five-character code
  // alone.
  nube_.LimpiarPeticiones();
  EXPECT_EQ(BuscarGiftCard("K2", "Garcia Hnos", "AAA11", ahora).Mensaje, kCodigoIncompleto);
  EXPECT_TRUE(nube_.Peticiones().empty());
}

TEST_F(GiftCards, AplicarYLiberar) {
  Tarjeta("AAA111", FechaAISO(Hoy(8)), "");
  TBusquedaGiftCard r = BuscarGiftCard("K2", "Garcia Hnos", "AAA111", Hoy(9));
  ASSERT_NE(r.Tarjeta, nullptr);
  AplicarGiftCard(*r.Tarjeta, Hoy(9, 30));
  // f is a copy of the cloud's row, so it has to be read again after the release to see the
  // change.
  ordered_json f = nube_.Filas("Giftcards").at(0);
  EXPECT_EQ(f["faplicacion"], FechaAISO(Hoy(9, 30)));
  EXPECT_EQ(f["soperadoraplicacion"], LocalPOS.lastuser);
  // Applied: refused from then on.
  EXPECT_NE(BuscarGiftCard("K2", "Garcia Hnos", "AAA111", Hoy(9, 40)).Mensaje.find("ya fue utilizada"),
            std::string::npos);
  // Released: usable again.
  LiberarGiftCard(*r.Tarjeta);
  f = nube_.Filas("Giftcards").at(0);
  EXPECT_TRUE(f["faplicacion"].is_null());
  EXPECT_TRUE(f["soperadoraplicacion"].is_null());
  EXPECT_NE(BuscarGiftCard("K2", "Garcia Hnos", "AAA111", Hoy(9, 40)).Tarjeta, nullptr);
  // The cloud refuses: the reason is raised.
  nube_.Responder("POST", "/api/[Gg]ift[Cc]ards/update", 500, R"({"error":{"message":"caido"}})", 3);
  try {
    AplicarGiftCard(*r.Tarjeta, Hoy(9, 50));
    FAIL();
  } catch (const Exception& e) {
    // rfind from position 0 tests for a prefix; the cause after the colon is left open.
    EXPECT_EQ(std::string(e.what()).rfind("No se puede guardar el estado de la GiftCard: ", 0), 0u);
  }
  // A product card: its units and the question.
  TGiftcards p;
  // A fractional value yields whole units: 2.4 becomes 2.
  p.rvalor = Pesos(2.4);
  EXPECT_EQ(UnidadesGiftCard(p), 2);
  EXPECT_EQ(PreguntaProductoGiftCard(2, "X"), "¿Agregar 2 unidades de producto \"X\"?");
}

// Two stations find the same unused card; both apply it. The cloud takes
// the first and refuses the second (its own copy still says unused), and
// the second sale's release does not free the first sale's card.
TEST_F(GiftCards, DosEstacionesAplicanLaMismaTarjeta) {
  Tarjeta("BBB222", FechaAISO(Hoy(8)), "");
  // Both searches run before either application, so b keeps a copy without an application date
  // even after a is applied.
  TBusquedaGiftCard a = BuscarGiftCard("K2", "Garcia Hnos", "BBB222", Hoy(9));
  TBusquedaGiftCard b = BuscarGiftCard("K2", "Garcia Hnos", "BBB222", Hoy(9));
  ASSERT_NE(a.Tarjeta, nullptr);
  ASSERT_NE(b.Tarjeta, nullptr);
  AplicarGiftCard(*a.Tarjeta, Hoy(9, 30));
  const std::string primera = LocalPOS.lastuser;
  LocalPOS.lastuser = "otra@demo";
  try {
    AplicarGiftCard(*b.Tarjeta, Hoy(9, 31));
    // ADD_FAILURE does not leave the test, so the release below is still checked.
    ADD_FAILURE() << "the card was applied twice";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "La GiftCard \"BBB222\" ya fue utilizada en otra venta.");
  }
  LiberarGiftCard(*b.Tarjeta);
  const ordered_json f = nube_.Filas("Giftcards").at(0);
  EXPECT_EQ(f["faplicacion"], FechaAISO(Hoy(9, 30)));
  EXPECT_EQ(f["soperadoraplicacion"], primera);
  // The same application sent again (its answer lost) is no refusal.
  LocalPOS.lastuser = primera;
  // The operator was put back and the time is again 9:30, so both match what the cloud holds and
  // the call passes as a repeat.
  EXPECT_NO_THROW(AplicarGiftCard(*a.Tarjeta, Hoy(9, 30)));
}

TEST_F(GiftCards, CanjeDePuntos) {
  nube_.Responder("POST", "/api/GiftCards/CanjeGiftCard/", 200, "{}");
  CanjearPuntos("TG1", "K2");
  const auto p = nube_.Peticiones("POST", "CanjeGiftCard");
  ASSERT_EQ(p.size(), 1u);
  // Both sides are parsed, so spacing in the body does not matter.
  EXPECT_EQ(ordered_json::parse(p[0]["cuerpo"].get<std::string>()),
            ordered_json::parse(R"({"idtipogiftcard":"TG1","idcliente":"K2"})"));
  EXPECT_EQ(p[0]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());
  nube_.Responder("POST", "/api/GiftCards/CanjeGiftCard/", 500, R"({"error":{"message":"Puntos insuficientes"}})");
  try {
    CanjearPuntos("TG1", "K2");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "No se pudo canjear los puntos: Puntos insuficientes");
  }
  // The stand-in's own redemption: a card for the customer, the points spent.
  nube_.Filas("TiposGiftCard", ordered_json::parse(R"([{"id":"TG2","ipuntosfidelizacion":100,"stipo":"M",)"
                                                   R"("rvalor":500,"idiasdevigencia":10}])"));
  // 150 points against a cost of 100: the first redemption leaves 50, too few for the second.
  nube_.Filas("MovPuntos", ordered_json::parse(R"([{"id":"P1","idcliente":"K2","ipuntos":150}])"));
  CanjearPuntos("TG2", "K2");
  ASSERT_EQ(nube_.Filas("Giftcards").size(), 1u);
  EXPECT_EQ(nube_.Filas("Giftcards")[0]["scodigo"].get<std::string>().size(), 6u);
  try {
    CanjearPuntos("TG2", "K2");  // 50 left
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "No se pudo canjear los puntos: Puntos insuficientes");
  }
  // No login: no request.
  LocalPOS.lastpass = "mala";
  // The emptied token forces a new login, and the wrong password makes that login fail.
  LocalPOS.TokenAPI = "";
  EXPECT_THROW(CanjearPuntos("TG1", "K2"), Exception);
}

TEST_F(GiftCards, ListasYFiltros) {
  // K2 sends its points as a string and K3 as a number, which the load leaves empty. K3 also lacks
  // the CUIT and the active flag and must still get its row.
  nube_.Responder("GET", "/api/MovPuntos/PuntosClientes", 200,
                  R"([{"id":"K2","scodcliente":"2","srazonsocial":"Garcia Hnos","scuit":"20123","ipuntos":"150",)"
                  R"("bactivo":"T"},{"id":"K3","scodcliente":"3","srazonsocial":"X 20123","ipuntos":7}])",
                  2);
  TkbmMemTable puntos;
  CargarPuntosClientes(puntos);
  CargarPuntosClientes(puntos);  // the same ids are edited, not appended
  ASSERT_EQ(puntos.RecordCount(), 2);
  puntos.Locate("id", {TValor::Texto("K3")});
  EXPECT_EQ(puntos.FieldByName("iPuntos").AsString(), "");  // not a string: empty
  FiltrarPuntos(puntos, "20123");
  // RecordCount follows the filter. K2 matches by its whole CUIT, K3 by the text within its name.
  EXPECT_EQ(puntos.RecordCount(), 2);
  FiltrarPuntos(puntos, "2012");
  EXPECT_EQ(puntos.RecordCount(), 1);  // "X 20123" by name; the CUIT only by equality

  nube_.Responder("GET", "/api/TiposGiftCard", 200,
                  R"([{"id":"T1","ipuntosfidelizacion":100,"stipo":"P","rvalor":10,"idiasdevigencia":30,)"
                  R"("bactivo":"T"},{"id":"T2","ipuntosfidelizacion":50,"stipo":"I","rvalor":3,"idproducto":"PZ"}])");
  TkbmMemTable tipos;
  CargarTiposGiftCard(tipos, Producto);
  ASSERT_EQ(tipos.RecordCount(), 2);
  // No Locate comes first, so the load must leave the cursor on the first row, T1.
  EXPECT_EQ(tipos.FieldByName("tipo").AsString() + "|" + tipos.FieldByName("valor").AsString() + "|" +
                tipos.FieldByName("puntos").AsString(),
            "Porcentaje|10 %|100");
  // Decoded, the filter reads {"where":{"deletedon":{"eq":null}}}: rows marked as deleted are not
  // asked for.
  EXPECT_EQ(nube_.Peticiones("GET", "TiposGiftCard").at(0)["ruta"],
            "/api/TiposGiftCard?filter=%7B%22where%22%3A%7B%22deletedon%22%3A%7B%22eq%22%3Anull%7D%7D%7D");
  tipos.Locate("id", {TValor::Texto("T2")});
  EXPECT_EQ(tipos.FieldByName("valor").AsString(), "3u (SIN DEFINIR)");
  FiltrarTipos(tipos, "50");
  EXPECT_EQ(tipos.RecordCount(), 1);

  // 23:00 local on the 31st is 02:00 UTC on 1 January, so "31-12-2026" below proves that the list
  // shows local dates.
  Tarjeta("AAA111", FechaAISO(Hoy(8)), FechaAISO(Dia(31, 23)));
  TkbmMemTable lista;
  CargarGiftCardsCliente("K2", lista, Producto);
  ASSERT_EQ(lista.RecordCount(), 1);
  EXPECT_EQ(lista.FieldByName("desde").AsString() + "|" + lista.FieldByName("hasta").AsString() + "|" +
                lista.FieldByName("aplicacion").AsString() + "|" + lista.FieldByName("valor").AsString(),
            "19-12-2026|31-12-2026||$ 100");
  nube_.Responder("GET", "/api/[Gg]ift[Cc]ards$", 200, "<html>esto no es json</html>");
  // A success status with an unreadable body must raise, not pass for an empty list. Expecting
  // std::exception also admits the JSON library's own parse error.
  EXPECT_THROW(CargarGiftCardsCliente("K2", lista, Producto), std::exception);
}

}  // namespace
