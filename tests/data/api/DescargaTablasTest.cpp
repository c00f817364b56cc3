#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/uFormatosTexto.h"
#include "core/uPeriodoStock.h"
#include "data/api/DescargaPrueba.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/uInsertarDesdeJson.h"
#include "platform/Json.h"
#include "platform/Logger.h"

namespace {

using nlohmann::ordered_json;

std::string SinComillas(std::string s) { return s.substr(1, s.size() - 2); }

// Local and server stamps of a table behind the server.
const char* const kDesde = "2000-01-01T00:00:00.000Z";
const char* const kHasta = "2099-01-01T00:00:00.000Z";

class DescargaTablasTest : public DescargaPrueba {
 protected:
  // Rows of a local table.
  int Filas(const std::string& tabla) { return std::stoi(Valor("SELECT count(*) FROM " + tabla)); }

  // Index of the n-th (1-based) captured line that contains the text; -1
  // when there are fewer.
  int IndiceLinea(const std::vector<std::string>& lineas, const std::string& texto, int n) {
    for (size_t i = 0; i < lineas.size(); ++i)
      if (lineas[i].find(texto) != std::string::npos && --n == 0) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(DescargaTablasTest, FiltroDeCadaPaginaPorTablaYEstampa) {
  const std::string S = SinComillas(InicioPeriodoSincroISO());
  const std::string orden = "\"order\":\"insertedon ASC, id ASC\"";
  struct Caso {
    const char* tabla;
    const char* desde;
    int skip;
    bool paginada;
    bool todo;  // SincronizarTodo
    std::string filtro;
  };
  const Caso casos[] = {
      // A change download: scope first, then the change filter; no period.
      {"MOVCAJA", "T1", 0, true, false,
       "{\"where\":{\"and\": [{\"idpv\":{\"inq\": [1,2]}}, {\"or\": [{\"insertedon\": {\"gt\":\"T1\"}}, "
       "{\"updatedon\": {\"gt\":\"T1\"}}]}]},\"limit\":20000,\"skip\":0," + orden + "}"},
      // A full download of sales: points of sale and the period, or only the
      // points of sale while everything is synchronised.
      {"Ventas", "", 0, true, false,
       "{\"where\":{\"and\": [{\"idpv\":{\"inq\": [1,2]}}, {\"insertedon\": {\"gt\":\"" + S +
           "\"}}]},\"limit\":20000,\"skip\":0," + orden + "}"},
      {"Ventas", "", 20000, true, true,
       "{\"where\":{\"idpv\":{\"inq\": [1,2]}},\"limit\":20000,\"skip\":20000," + orden + "}"},
      // A paged table without condition, first and second page.
      {"Productos", "", 0, true, false, "{\"limit\":20000,\"skip\":0," + orden + "}"},
      {"productos", "", 20000, true, false, "{\"limit\":20000,\"skip\":20000," + orden + "}"},
      // Not paged: no condition gives no filter at all.
      {"Familias", "", 0, false, false, ""},
      {"Familias", "T2", 0, false, false,
       "{\"where\":{\"or\": [{\"insertedon\": {\"gt\":\"T2\"}}, {\"updatedon\": {\"gt\":\"T2\"}}]}}"},
      {"Sucursales", "", 0, false, false, "{\"where\":{\"idsucursal\":3}}"},
      // Sales stock alone gets the depot and the period; a movement of
      // stock either depot.
      {"VENTASSTOCK", "", 0, false, false,
       "{\"where\":{\"and\": [{\"iddeposito\":2}, {\"insertedon\": {\"gt\":\"" + S + "\"}}]}}"},
      {"MovStock", "T3", 0, true, false,
       "{\"where\":{\"and\": [{\"or\":[{\"iddeporigen\":2}, {\"iddepdestino\":2}]}, {\"or\": [{\"insertedon\": "
       "{\"gt\":\"T3\"}}, {\"updatedon\": {\"gt\":\"T3\"}}]}]},\"limit\":20000,\"skip\":0," + orden + "}"},
  };
  for (const auto& c : casos) {
    LocalPOS.SincronizarTodo = c.todo;
    const std::string consulta = ArmarFiltroDescarga(c.tabla, c.desde, c.skip, 20000, c.paginada);
    EXPECT_EQ(FiltroDe(consulta), c.filtro) << c.tabla << " " << c.desde;
    // Every character outside the unreserved set travels encoded.
    EXPECT_EQ(consulta.find_first_of("{}\" :,[]"), std::string::npos) << consulta;
  }
}

TEST_F(DescargaTablasTest, AlcanceYPeriodoConYSinFiltro) {
  const std::string S = SinComillas(InicioPeriodoSincroISO());
  const std::string F = "{\"scodigo\":\"X\"}";
  struct Caso {
    std::string obtenido, esperado;
  };
  const Caso casos[] = {
      {FiltroAlcanceTabla("VENTASSTOCK", ""), "{\"iddeposito\":2}"},
      {FiltroAlcanceTabla("ventasstock", F), "{\"and\": [" + F + ",{\"idpv\":{\"inq\": [1,2]}}]}"},
      {FiltroAlcanceTabla("Compras", F), "{\"and\": [" + F + ",{\"idsucursal\":3}]}"},
      {FiltroAlcanceTabla("Cajas", F), "{\"and\": [" + F + ",{\"iddeposito\":2}]}"},
      {FiltroAlcanceTabla("MOVSTOCK", F),
       "{\"and\": [" + F + ",{\"or\":[{\"iddeporigen\":2}, {\"iddepdestino\":2}]}]}"},
      {FiltroAlcanceTabla("Parametros", ""), "{\"idpv\":{\"inq\": [1,2]}}"},
      // Blanks and control characters alone count as no filter.
      {FiltroAlcanceTabla("Delivery", " \t\r\n"), "{\"idsucursal\":3}"},
      // Tables without scope keep the filter as it is.
      {FiltroAlcanceTabla("Giftcards", F), F},
      {FiltroAlcanceTabla("Giftcards", ""), ""},
      {LimitarPeriodoSincro("StockEnFecha", ""), "{\"insertedon\": {\"gt\":\"" + S + "\"}}"},
      {LimitarPeriodoSincro("ImpuestosXCompra", F), "{\"and\": [" + F + ",{\"insertedon\": {\"gt\":\"" + S + "\"}}]}"},
      {LimitarPeriodoSincro("Productos", F), F},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtenido, c.esperado);
  LocalPOS.SincronizarTodo = true;
  EXPECT_EQ(LimitarPeriodoSincro("Ventas", F), F);
}

TEST_F(DescargaTablasTest, ValoresAjenosNoCambianLaFormaDelFiltro) {
  // A list of points of sale that is not a list of numbers is not spliced in.
  LocalPOS.ListaPVSucursal = "1]}},{\"idpv\":{\"gt\":0";
  EXPECT_EQ(FiltroAlcanceTabla("Ventas", ""), "{\"idpv\":{\"inq\": []}}");
  EXPECT_TRUE(AlgunaLineaCon("ListaPVSucursal no es una lista de numeros"));
  LocalPOS.ListaPVSucursal = " 4 , 15,6 ";
  EXPECT_EQ(FiltroAlcanceTabla("Ventas", ""), "{\"idpv\":{\"inq\": [ 4 , 15,6 ]}}");
  // A stored stamp with quotes stays inside its JSON text.
  const std::string filtro = FiltroDe(ArmarFiltroDescarga("Familias", "2024\"}},{\"x", 0, 20000, false));
  const ordered_json leido = TextoAJson(filtro);
  EXPECT_EQ(leido["where"]["or"][0]["insertedon"]["gt"], "2024\"}},{\"x");
}

TEST_F(DescargaTablasTest, VeinticincoPaginasEnLotesDeDiez) {
  ModeloLocal("Productos", 1, "2020-01-01T00:00:00.000Z");
  auto filas = ordered_json::array();
  for (int n = 1; n <= 100; ++n) filas.push_back(Producto(n, "2024-01-01T00:00:" + std::to_string(10 + n % 50) + ".000Z"));
  nube_->Filas("Productos", filas);

  std::string cambios, ids, stamp;
  TEstadoDescarga estado;
  EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp, &estado, 4), 100);
  EXPECT_EQ(Filas("Productos"), 100);
  EXPECT_FALSE(estado.FilaFallida);

  // 25 pages of rows and the empty page that ends the walk, skip by 4.
  const auto gets = PeticionesA("GET", "/api/Productos");
  ASSERT_EQ(gets.size(), 26u);
  for (size_t i = 0; i < gets.size(); ++i)
    EXPECT_EQ(FiltroDePeticion(gets[i]), "{\"limit\":4,\"skip\":" + std::to_string(4 * i) +
                                             ",\"order\":\"insertedon ASC, id ASC\"}");
  // Every stored row's id, quoted, in one list.
  std::vector<std::string> lista;
  PartirTexto(",", ids, lista);
  ASSERT_EQ(lista.size(), 100u);
  for (int n = 1; n <= 100; ++n) {
    char id[16];
    std::snprintf(id, sizeof id, "'p%03d'", n);
    EXPECT_NE(std::find(lista.begin(), lista.end(), id), lista.end()) << id;
  }
  // Batches: the rows of pages 1-10 are stored after the 10th page and
  // before the 11th is asked for; pages 21-25 after the last request.
  const auto lineas = Lineas();
  const std::string pedido = ": ObtenerDatosTablaDesdeApi/Productos Filtro: ";
  EXPECT_GT(IndiceLinea(lineas, "SQL: Productos", 1), IndiceLinea(lineas, pedido, 10));
  EXPECT_LT(IndiceLinea(lineas, "SQL: Productos", 40), IndiceLinea(lineas, pedido, 11));
  EXPECT_GT(IndiceLinea(lineas, "SQL: Productos", 41), IndiceLinea(lineas, pedido, 20));
  EXPECT_LT(IndiceLinea(lineas, "SQL: Productos", 80), IndiceLinea(lineas, pedido, 21));
  EXPECT_GT(IndiceLinea(lineas, "SQL: Productos", 81), IndiceLinea(lineas, pedido, 26));
  EXPECT_EQ(IndiceLinea(lineas, "SQL: Productos", 101), -1);
}

TEST_F(DescargaTablasTest, GuardarFilasListaSoloLosIdsDeTexto) {
  const ordered_json lote = ordered_json::parse(R"([
      {"id":"O'Higgins","sfamilia":"a","insertedon":"2024-01-01T00:00:00.000Z"},
      {"id":5,"sfamilia":"b","updatedon":"2024-02-01T00:00:00.000Z"},
      {"id":"","sfamilia":"c"},
      {"id":"f4","sfamilia":"d","insertedon":"2024-03-01T00:00:00.000Z","updatedon":"2023-01-01T00:00:00.000Z"}])");
  std::string cambios, ids;
  TEstadoDescarga estado;
  EXPECT_EQ(GuardarFilasYContar("Familias", lote, cambios, ids, &estado), 4);
  EXPECT_EQ(ids, "'O''Higgins','f4'");
  EXPECT_EQ(Valor("SELECT group_concat(sFamilia, '') FROM (SELECT sFamilia FROM Familias ORDER BY sFamilia)"), "abcd");
  EXPECT_FALSE(estado.FilaFallida);
  EXPECT_EQ(estado.MayorStampFilas, "2024-03-01T00:00:00.000Z");
}

TEST_F(DescargaTablasTest, FilaQueFallaEnMedioDelLoteNoFrenaALasDemas) {
  // 2500 rows go in three transactions; rows without a name break NOT NULL,
  // among them the last row of one transaction and the first of the next.
  auto lote = Productos(1, 2500, "2024-01-01T00:00:00.000Z");
  for (int i : {4, 999, 1000, 2499}) lote[i]["snombre"] = nullptr;
  std::string cambios, ids;
  TEstadoDescarga estado;
  EXPECT_EQ(GuardarFilasYContar("Productos", lote, cambios, ids, &estado), 2500);
  EXPECT_TRUE(estado.FilaFallida);
  EXPECT_EQ(Filas("Productos"), 2496);
  EXPECT_EQ(Valor("SELECT count(*) FROM Productos WHERE id IN ('p005', 'p1000', 'p1001', 'p2500')"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM Productos WHERE id IN ('p004', 'p999', 'p1002', 'p2499')"), "4");
  std::vector<std::string> lista;
  PartirTexto(",", ids, lista);
  ASSERT_EQ(lista.size(), 2500u);
  EXPECT_EQ(lista[999], "'p1000'");
  // Every product is new to the table: one price line each, except the rows
  // without a name, whose line cannot be written.
  EXPECT_EQ(std::count(cambios.begin(), cambios.end(), '\n'), 2496);
  const auto lineas = Lineas();
  EXPECT_GE(IndiceLinea(lineas, "EjecutarQuery/Productos ERROR", 4), 0);
  EXPECT_EQ(IndiceLinea(lineas, "EjecutarQuery/Productos ERROR", 5), -1);
}

TEST_F(DescargaTablasTest, FilaQueDeshaceElTramoDejaLasDePaginasAnterioresGuardadasUnaPorUna) {
  // Pages of two rows; p005, on the third page, undoes the whole chunk's
  // transaction, so the rows of the first two pages are stored again one by
  // one from their text after the third page took the reading buffer.
  Sql("CREATE TRIGGER DeshacerP005 BEFORE INSERT ON Productos WHEN NEW.id = 'p005' "
      "BEGIN SELECT RAISE(ROLLBACK, 'fila rechazada'); END");
  const auto filas = Productos(1, 6, "2024-01-01T00:00:00.000Z");
  for (bool gzip : {true, false}) {
    Sql("DELETE FROM Productos");
    for (size_t p = 0; p < 3; ++p) {
      const std::string pagina = "[" + filas[2 * p].dump() + "," + filas[2 * p + 1].dump() + "]";
      nube_->Responder("GET", "^/api/Productos$", 200, pagina, 1, "", 0, {}, gzip);
    }
    nube_->Responder("GET", "^/api/Productos$", 200, "[]", 1, "", 0, {}, gzip);
    std::string cambios, ids, stamp;
    TEstadoDescarga estado;
    EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp, &estado, 2), 6) << gzip;
    EXPECT_EQ(Valor("SELECT group_concat(id || '=' || sNombre || '=' || rPrecioU, ',') FROM "
                    "(SELECT * FROM Productos ORDER BY id)"),
              "p001=Nombre 1=11.5,p002=Nombre 2=12.5,p003=Nombre 3=13.5,p004=Nombre 4=14.5,p006=Nombre 6=16.5")
        << gzip;
    EXPECT_EQ(ids, "'p001','p002','p003','p004','p005','p006'") << gzip;
    EXPECT_TRUE(estado.FilaFallida) << gzip;
    EXPECT_EQ(estado.IdsRechazados, std::vector<std::string>{"p005"}) << gzip;
    // One price line per row, in order, none twice: the lines of the undone
    // chunk are written again as its rows are stored again. The refused row
    // has its line too, as the price is checked before the row is written.
    std::string esperados;
    for (int n = 1; n <= 6; ++n)
      esperados +=
          LineaCambioDePrecio("C" + std::to_string(n), "Nombre " + std::to_string(n), Currency::FromDouble(10.5 + n));
    EXPECT_EQ(cambios, esperados) << gzip;
  }
}

TEST_F(DescargaTablasTest, PreciosComparadosConLoGuardadoAntesEnElMismoLote) {
  Sql("INSERT INTO Productos (id, sCodProducto, sNombre, rPrecioU, insertedon, updatedon) "
      "VALUES ('p001', 'C1', 'Nombre 1', 11.5, 'x', 'x')");
  auto lote = ordered_json::array();
  lote.push_back(Producto(1, ""));  // same price: no line
  lote.push_back(Producto(2, ""));  // new: a line
  lote.push_back(Producto(2, ""));  // as just stored: no line
  auto p1 = Producto(1, "");
  p1["rpreciou"] = 13.25;
  lote.push_back(p1);  // changed: a line
  std::string cambios, ids;
  EXPECT_EQ(GuardarFilasYContar("Productos", lote, cambios, ids), 4);
  EXPECT_EQ(cambios, LineaCambioDePrecio("C2", "Nombre 2", Currency::FromDouble(12.5)) +
                         LineaCambioDePrecio("C1", "Nombre 1", Currency::FromDouble(13.25)));
  EXPECT_EQ(Valor("SELECT rPrecioU FROM Productos WHERE id = 'p001'"), "13.25");
}

TEST_F(DescargaTablasTest, CadaLoteLeeLasColumnasDeLaTabla) {
  const auto familia = [](const std::string& id, const std::string& pais) {
    return ordered_json::array({{{"id", id}, {"sfamilia", "F"}, {"spais", pais}}});
  };
  std::string cambios, ids;
  EXPECT_EQ(GuardarFilasYContar("Familias", familia("f1", "AR"), cambios, ids), 1);
  Sql("ALTER TABLE Familias ADD COLUMN sPais TEXT(2)");
  EXPECT_EQ(GuardarFilasYContar("Familias", familia("f2", "UY"), cambios, ids), 1);
  EXPECT_EQ(Valor("SELECT group_concat(id || '=' || ifnull(sPais, '-'), ',') FROM Familias"), "f1=-,f2=UY");
}

TEST_F(DescargaTablasTest, BaseBloqueadaPorOtroEscritorEsperaYGuardaTodo) {
  auto otra = Abrir();
  Sql(*otra, "BEGIN IMMEDIATE");
  std::thread liberar([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Sql(*otra, "COMMIT");
  });
  std::string cambios, ids;
  TEstadoDescarga estado;
  EXPECT_EQ(GuardarFilasYContar("Productos", Productos(1, 20, "2024-01-01T00:00:00.000Z"), cambios, ids, &estado), 20);
  liberar.join();
  EXPECT_FALSE(estado.FilaFallida);
  EXPECT_EQ(Filas("Productos"), 20);
}

TEST_F(DescargaTablasTest, FilasEmpatadasEnInsertedonSeGuardanUnaVezCadaUna) {
  // Ten rows with the same insertedon, kept by the server out of id order,
  // walked in pages of 3: each is stored once.
  auto filas = ordered_json::array();
  for (int n : {7, 2, 9, 4, 1, 10, 5, 3, 8, 6}) filas.push_back(Producto(n, "2024-03-03T03:03:03.000Z"));
  nube_->Filas("Productos", filas);
  std::string cambios, ids, stamp;
  EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp, nullptr, 3), 10);
  EXPECT_EQ(Filas("Productos"), 10);
  std::vector<std::string> lista;
  PartirTexto(",", ids, lista);
  std::sort(lista.begin(), lista.end());
  EXPECT_EQ(std::adjacent_find(lista.begin(), lista.end()), lista.end()) << ids;
  EXPECT_EQ(lista.size(), 10u);
}

TEST_F(DescargaTablasTest, TablaNoPaginadaUnaPeticionSinFiltroYCabecerasDelCliente) {
  for (bool gzip : {true, false}) {
    nube_->Gzip(gzip);
    nube_->LimpiarPeticiones();
    Sql("DELETE FROM Familias");
    nube_->Filas("Familias", ordered_json::parse(R"([{"id":"f1","sfamilia":"Bebidas","insertedon":"2024-01-01T00:00:00.000Z"},
                                                    {"id":"f2","sfamilia":"Almacen","insertedon":"2024-01-02T00:00:00.000Z"}])"));
    std::string cambios, ids, stamp;
    EXPECT_EQ(DescargarCambiosTabla("Familias", "", cambios, ids, stamp), 2) << gzip;
    EXPECT_EQ(ids, "'f1','f2'");
    EXPECT_EQ(Valor("SELECT group_concat(sFamilia, '|') FROM (SELECT sFamilia FROM Familias ORDER BY id)"),
              "Bebidas|Almacen");
    const auto gets = PeticionesA("GET", "/api/Familias");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0]["ruta"], "/api/Familias");
    EXPECT_EQ(gets[0]["cabeceras"]["accept-encoding"], "gzip");
    EXPECT_EQ(gets[0]["cabeceras"]["content-encoding"], "application/json");
    EXPECT_FALSE(gets[0]["cabeceras"]["authorization"].get<std::string>().empty());
  }
}

TEST_F(DescargaTablasTest, RespuestaCortaEsPaginaVaciaYCuerpoInvalidoFalla) {
  nube_->Responder("GET", "^/api/Productos$", 200, "[ ]      ");  // 9 bytes
  std::string cambios, ids, stamp;
  EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp), 0);
  EXPECT_EQ(PeticionesA("GET", "/api/Productos").size(), 1u);

  nube_->Responder("GET", "^/api/Productos$", 200, "<html>pagina de error del proxy</html>");
  EXPECT_EQ(MensajeDeFallo([&] { DescargarCambiosTabla("Productos", "", cambios, ids, stamp); })
                .rfind("Error al descargar: Error de JSON: ", 0),
            0u);
  NingunaLineaCon("pagina de error del proxy");
  NingunaLineaCon("cerca de");
}

TEST_F(DescargaTablasTest, EstampaQueSeGuardaEnModelos) {
  const std::string viejo = "2020-01-01T00:00:00.000Z";
  struct Caso {
    const char* nombre;
    std::string cabecera;  // "" = no header
    ordered_json filas;
    std::string esperado;
    const char* linea;
  };
  auto conFallo = Productos(1, 3, "2024-05-05T00:00:00.000Z");
  conFallo[1]["snombre"] = nullptr;  // NOT NULL locally: its statement fails
  auto sinSellos = ordered_json::array({Producto(1, ""), Producto(2, "")});
  auto mixtas = ordered_json::array({Producto(1, "2024-02-01T00:00:00.000Z", "2024-09-09T09:09:09.000Z"),
                                     Producto(2, "2024-08-01T00:00:00.000Z", ""),
                                     Producto(3, "2024-07-01T00:00:00.000Z", "no es una fecha")});
  const Caso casos[] = {
      {"cabecera", "2025-05-05T10:00:00.000Z", Productos(1, 2, "2024-01-01T00:00:00.000Z"),
       "2025-05-05T10:00:00.000Z", "Usando timestamp del servidor (header): 2025-05-05T10:00:00.000Z"},
      {"cabecera invalida: la mayor de las filas", "ayer", mixtas, "2024-09-09T09:09:09.000Z",
       "Usando timestamp del servidor (filas): 2024-09-09T09:09:09.000Z"},
      {"sin cabecera: la mayor de las filas", "", mixtas, "2024-09-09T09:09:09.000Z",
       "Usando timestamp del servidor (filas): 2024-09-09T09:09:09.000Z"},
      {"sin cabecera ni sellos: nada", "", sinSellos, viejo, "Sin timestamp del servidor para Productos"},
      // The refused row waits for its retry by id; it does not hold the stamp.
      {"una fila fallida: la cabecera", "2025-05-05T10:00:00.000Z", conFallo, "2025-05-05T10:00:00.000Z",
       "Usando timestamp del servidor (header): 2025-05-05T10:00:00.000Z"},
  };
  for (const auto& c : casos) {
    Sql("DELETE FROM Modelos; DELETE FROM Productos;");
    LimpiarLineas();
    ModeloLocal("Productos", 1, viejo);
    nube_->Filas("Productos", c.filas);
    nube_->UltimaModificacionDML("Productos", c.cabecera);
    std::string cambios, ids;
    // No local stamp: every row comes down.
    EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, "", kHasta), static_cast<int32_t>(c.filas.size()))
        << c.nombre;
    EXPECT_EQ(DmlLocal("Productos"), c.esperado) << c.nombre;
    EXPECT_TRUE(AlgunaLineaCon(c.linea)) << c.nombre;
  }
  NingunaLineaCon("Usando timestamp de PC");
}

// Rows the local database refuses: the stamp moves on, the refusal is
// reported once, and each later download of the table asks for the row by
// id alone until its last try, which is reported too.
TEST_F(DescargaTablasTest, FilaRechazadaSeReintentaPorIdHastaSuUltimoIntento) {
  using Evento = std::pair<int64_t, std::string>;
  const std::string viejo = "2020-01-01T00:00:00.000Z";
  const std::string estampa = "2025-05-05T10:00:00.000Z";
  ModeloLocal("Productos", 1, viejo);
  auto filas = Productos(1, 3, "2024-05-05T00:00:00.000Z");
  filas[1]["snombre"] = nullptr;  // NOT NULL locally
  auto sinId = Producto(4, "2024-05-05T00:00:00.000Z");
  sinId.erase("id");
  filas.push_back(sinId);
  nube_->Filas("Productos", filas);
  nube_->UltimaModificacionDML("Productos", estampa);
  std::string cambios, ids;

  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, viejo, estampa), 4);
  EXPECT_EQ(Filas("Productos"), 2);
  EXPECT_EQ(DmlLocal("Productos"), estampa);
  EXPECT_TRUE(HayFilasRechazadas("Productos"));
  const Evento terminado{15, "Cargando Tabla (Productos) en BD Local - Terminado"};
  const Evento informe{6, "Filas de la tabla (Productos) rechazadas por la BD local, se reintentan por id: 1 ('p002')"};
  const Evento sinIdInforme{
      6, "Filas sin id de la tabla (Productos) rechazadas por la BD local, no se pueden reintentar: 1"};
  EXPECT_EQ(Eventos(), (std::vector<Evento>{terminado, informe, sinIdInforme}));
  EXPECT_TRUE(AlgunaLineaCon(": FilasRechazadas/Productos ERROR " + informe.second));

  for (int intento = 1; intento <= kIntentosFilaRechazada; ++intento) {
    SCOPED_TRACE(intento);
    nube_->LimpiarPeticiones();
    EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, estampa, estampa), 0);
    const auto gets = PeticionesA("GET", "/api/Productos");
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(FiltroDePeticion(gets[0]),
              "{\"where\":{\"id\":{\"inq\":[\"p002\"]}},\"limit\":20000,\"skip\":0,"
              "\"order\":\"insertedon ASC, id ASC\"}");
    EXPECT_EQ(HayFilasRechazadas("Productos"), intento < kIntentosFilaRechazada);
  }
  const Evento abandono{6, "Filas de la tabla (Productos) rechazadas por la BD local tras 5 intentos, no se "
                           "reintentan: 1 ('p002')"};
  EXPECT_EQ(Eventos(), (std::vector<Evento>{terminado, informe, sinIdInforme, abandono}));

  // Nothing left to try: an up-to-date table asks for nothing.
  nube_->LimpiarPeticiones();
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, estampa, estampa), -1);
  EXPECT_TRUE(PeticionesA("GET", "/api/Productos").empty());
  EXPECT_EQ(DmlLocal("Productos"), estampa);
}

// A change download is not limited to the synchronised period, and neither
// is the retry of a row it could not store: an old sale changed in the cloud
// is asked for again by id and stored once the cloud sends it right.
TEST_F(DescargaTablasTest, FilaRechazadaAnteriorAlPeriodoSeReintentaIgual) {
  const std::string viejo = "2020-01-01T00:00:00.000Z";
  const std::string estampa = "2025-05-05T10:00:00.000Z";
  Sql("CREATE TRIGGER venta_sin_total BEFORE INSERT ON Ventas WHEN NEW.rTotal IS NULL "
      "BEGIN SELECT RAISE(ABORT, 'sin total'); END;");
  ModeloLocal("Ventas", 1, viejo);
  ordered_json venta = {{"id", "v1"},
                        {"idpv", 1},
                        {"rtotal", nullptr},
                        // Inserted before the synchronised period as the clock puts it.
                        {"insertedon", SinComillas(InicioPeriodoSincroISO(Now() - 400, LocalPOS.iMesesStock, 0))},
                        {"updatedon", estampa}};
  nube_->Filas("Ventas", ordered_json::array({venta}));
  nube_->UltimaModificacionDML("Ventas", estampa);
  std::string cambios, ids;

  EXPECT_EQ(CargarTablaDesdeApi("Ventas", cambios, ids, viejo, estampa), 1);
  EXPECT_EQ(Filas("Ventas"), 0);
  EXPECT_EQ(DmlLocal("Ventas"), estampa);
  ASSERT_TRUE(HayFilasRechazadas("Ventas"));

  venta["rtotal"] = 50;
  nube_->Filas("Ventas", ordered_json::array({venta}));
  EXPECT_EQ(CargarTablaDesdeApi("Ventas", cambios, ids, estampa, estampa), 1);
  EXPECT_EQ(Valor("SELECT rTotal FROM Ventas WHERE id = 'v1'"), "50.0");
  EXPECT_FALSE(HayFilasRechazadas("Ventas"));
}

TEST_F(DescargaTablasTest, CambiosDesdeLaEstampaLocal) {
  ModeloLocal("Productos", 3, "2024-06-01T00:00:00.000Z");
  nube_->Filas("Productos", ordered_json::array({Producto(1, "2024-01-01T00:00:00.000Z"),
                                                 Producto(2, "2024-01-01T00:00:00.000Z", "2024-07-01T00:00:00.000Z"),
                                                 Producto(3, "2024-08-01T00:00:00.000Z")}));
  nube_->UltimaModificacionDML("Productos", "2024-08-01T00:00:00.000Z");
  std::string cambios, ids;
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, "2024-06-01T00:00:00.000Z", "2024-08-01T00:00:00.000Z"), 2);
  EXPECT_EQ(ids, "'p002','p003'");
  // Products stored for the first time always report their price.
  EXPECT_NE(cambios.find("C2 - Nombre 2"), std::string::npos) << cambios;
  EXPECT_EQ(DmlLocal("Productos"), "2024-08-01T00:00:00.000Z");
  const auto eventos = Eventos();
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_EQ(eventos[0], std::make_pair(int64_t{15}, std::string("Cargando Tabla (Productos) en BD Local - Terminado")));
  // Equal stamps: nothing is asked.
  nube_->LimpiarPeticiones();
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, "X", "X"), -1);
  EXPECT_TRUE(PeticionesA("GET", "/api/Productos").empty());
}

TEST_F(DescargaTablasTest, CancelarDuranteElGuardadoDetieneYNoMueveLaEstampa) {
  // A timing channel that asks to stop once the third row is stored.
  class CancelarAlVer : public TLogChannel {
   public:
    void Deliver(const TLogMessage& msg) override {
      if (msg.MsgText.find("SQL: Productos id=p003") != std::string::npos) CancelarSincro = true;
    }
  };
  Logger().ClearChannels();
  Logger().AddChannel(std::make_unique<CancelarAlVer>());
  Logger().AddChannel(std::make_unique<CancelarAlVer>());

  const std::string viejo = "2020-01-01T00:00:00.000Z";
  ModeloLocal("Productos", 1, viejo);
  nube_->Filas("Productos", Productos(1, 8, "2024-01-01T00:00:00.000Z"));
  std::string cambios, ids;
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, viejo, "2099-01-01T00:00:00.000Z"), 3);
  EXPECT_EQ(Filas("Productos"), 3);
  EXPECT_EQ(ids, "'p001','p002','p003'");
  EXPECT_EQ(DmlLocal("Productos"), viejo);

  // Already cancelled: not a single page is asked.
  nube_->LimpiarPeticiones();
  std::string stamp;
  TEstadoDescarga estado;
  EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp, &estado), 0);
  EXPECT_TRUE(estado.Cancelada);
  EXPECT_TRUE(PeticionesA("GET", "/api/Productos").empty());
}

TEST_F(DescargaTablasTest, SinEstampasSeLeenDelServidorYDeModelos) {
  nube_->Filas("Modelos", ordered_json::parse(R"([
      {"id":"s1","idtabla":"Productos","itiposincro":1,"ultimamodificaciondml":"2024-04-04T00:00:00.000Z"},
      {"id":"s2","idtabla":"Familias","itiposincro":1,"ultimamodificaciondml":null}])"));
  nube_->Filas("Productos", Productos(1, 2, "2024-01-01T00:00:00.000Z"));
  ModeloLocal("Productos", 1, "2024-04-04T00:00:00.000Z");
  std::string cambios, ids;

  // Same stamps but the local table is empty: it counts as never downloaded.
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, "", ""), 2);
  // Now stored and equal: nothing to do.
  nube_->LimpiarPeticiones();
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, "", ""), -1);
  EXPECT_TRUE(PeticionesA("GET", "/api/Productos").empty());
  const auto modelos = PeticionesA("GET", "/api/Modelos");
  ASSERT_EQ(modelos.size(), 1u);
  EXPECT_EQ(modelos[0]["ruta"], "/api/Modelos?filter[where][idtabla]=Productos");

  // A null server stamp reads as "": with no local stamp either, the table
  // counts as up to date.
  EXPECT_EQ(CargarTablaDesdeApi("Familias", cambios, ids, "", ""), -1);

  // Modelos itself always comes down ("--" never equals a local stamp).
  nube_->LimpiarPeticiones();
  EXPECT_EQ(CargarTablaDesdeApi("Modelos", cambios, ids, "", ""), 2);
  EXPECT_TRUE(PeticionesA("GET", "/api/Modelos?filter[where]").empty());
  EXPECT_EQ(Valor("SELECT count(*) FROM Modelos WHERE id IN ('s1','s2')"), "2");

  // No model row on the server: the cloud does not synchronise the table,
  // nothing is asked for or logged.
  nube_->LimpiarPeticiones();
  EXPECT_EQ(CargarTablaDesdeApi("Ventas", cambios, ids, "", ""), -1);
  EXPECT_TRUE(PeticionesA("GET", "/api/Ventas").empty());
  NingunaLineaCon("Ventas ERROR");
  // An unreadable Modelos answer is still a failure.
  nube_->Responder("GET", "^/api/Modelos$", 200, "{}", 1);
  EXPECT_EQ(MensajeDeFallo([&] { CargarTablaDesdeApi("Ventas", cambios, ids, "", ""); }),
            "Error al cargar datos remotos para estado de sincronizacion");
}

TEST_F(DescargaTablasTest, TipoDeSincroDecideSiSeDescarga) {
  nube_->Filas("Modelos", ordered_json::parse(R"([{"id":"s1","idtabla":"Productos","itiposincro":1}])"));
  nube_->Filas("Productos", Productos(1, 2, "2024-01-01T00:00:00.000Z"));
  nube_->Filas("Renglones", ordered_json::parse(R"([{"id":"r1","stexto":"a"}])"));
  struct Caso {
    const char* tabla;
    int tipo;  // 0: no local model row
    int32_t esperado;
  };
  const Caso casos[] = {
      {"Productos", 2, -1}, {"Productos", 0, 2}, {"Productos", 3, 2}, {"Renglones", 1, -1},
  };
  for (const auto& c : casos) {
    Sql("DELETE FROM Modelos; DELETE FROM Productos;");
    if (c.tipo) ModeloLocal(c.tabla, c.tipo, "");
    nube_->LimpiarPeticiones();
    std::string cambios, ids;
    EXPECT_EQ(CargarTablaDesdeApi(c.tabla, cambios, ids, kDesde, kHasta), c.esperado) << c.tabla << " " << c.tipo;
    EXPECT_EQ(PeticionesA("GET", std::string("/api/") + c.tabla).empty(), c.esperado == -1) << c.tabla;
  }
}

TEST_F(DescargaTablasTest, ActualizarTablaDesdeApiNoLanzaYRegistraElError) {
  ModeloLocal("Productos", 1, "");
  nube_->Responder("GET", "^/api/Productos$", 500, R"({"error":{"message":"caido"}})");
  std::string cambios = "viejo", ids = "viejo";
  EXPECT_EQ(ActualizarTablaDesdeApi("Productos", cambios, ids, kDesde, kHasta), -1);
  const std::string texto = "Error Sincronizando Tabla (Productos): Error al descargar: Unexpected response status code: 500";
  EXPECT_TRUE(AlgunaLineaCon(texto));
  EXPECT_TRUE(AlgunaLineaCon(LocalPOS.lastuser +
                             ": ActualizarTablaDesdeApi/Productos ERROR Sincronizando Tabla: Error al descargar: "));
  EXPECT_TRUE(AlgunaLineaCon("  HTTP Status: 500 "));
  const auto eventos = Eventos();
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_EQ(eventos[0], std::make_pair(int64_t{6}, texto));
  NingunaLineaCon("caido");
}

TEST_F(DescargaTablasTest, ActualizarTablaDesdeApiCreaLaTablaQueFalta) {
  Sql("DROP TABLE Productos");
  nube_->Modelo("Productos", ordered_json::parse(R"({"name":"Productos","properties":{
      "id": {"type": "string", "id": 1, "required": true, "postgresql": {"dataType": "uuid"}},
      "sCodProducto": {"length": 20, "postgresql": {"dataType": "varchar"}},
      "sNombre": {"length": 100, "postgresql": {"dataType": "varchar"}},
      "rPrecioU": {"postgresql": {"dataType": "numeric"}},
      "insertedon": {"length": 24, "postgresql": {"dataType": "varchar"}},
      "updatedon": {"length": 24, "postgresql": {"dataType": "varchar"}}}})"));
  nube_->Filas("Modelos", ordered_json::parse(R"([{"id":"s1","idtabla":"Productos","itiposincro":1,
      "ultimamodificaciondml":"2024-04-04T00:00:00.000Z","ultimamodificacionddl":"2024-01-01T00:00:00.000Z"}])"));
  nube_->Filas("Productos", Productos(1, 4, "2024-01-01T00:00:00.000Z"));
  ModeloLocal("Productos", 1, "");
  std::string cambios, ids;
  EXPECT_EQ(ActualizarTablaDesdeApi("Productos", cambios, ids, "", ""), 4);
  EXPECT_EQ(Filas("Productos"), 4);
  EXPECT_EQ(DmlLocal("Productos"), "2024-04-04T00:00:00.000Z");
}

// A token that expired on the server (by its ttl) between two passes: the
// Modelos lookup of the table logs in again like every other read, and the
// download goes on with the new token.
TEST_F(DescargaTablasTest, TokenVencidoAntesDeLaConsultaDeModelos) {
  nube_->Filas("Modelos", ordered_json::parse(R"([
      {"id":"s1","idtabla":"Productos","itiposincro":1,"ultimamodificaciondml":"2024-04-04T00:00:00.000Z"}])"));
  nube_->Filas("Productos", Productos(1, 2, "2024-01-01T00:00:00.000Z"));
  ModeloLocal("Productos", 1, "2024-01-01T00:00:00.000Z");
  std::string error;
  AsegurarToken(error);
  nube_->AdelantarReloj(7201);
  nube_->LimpiarPeticiones();
  std::string cambios, ids;
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, "", ""), 2);
  EXPECT_EQ(PeticionesA("POST", "/api/Users/login").size(), 1u);
  EXPECT_EQ(PeticionesA("GET", "/api/Modelos?filter[where]").size(), 2u);  // refused once, then answered
}

TEST_F(DescargaTablasTest, Un401VuelveAEntrarYPideLaMismaPagina) {
  nube_->Filas("Productos", Productos(1, 3, "2024-01-01T00:00:00.000Z"));
  nube_->Responder("GET", "^/api/Productos$", 401, R"({"error":{"statusCode":401}})", 1, "Unauthorized");
  std::string cambios, ids, stamp;
  EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp, nullptr, 2), 3);
  std::vector<std::string> secuencia;
  for (const auto& p : nube_->Peticiones())
    secuencia.push_back(p["metodo"].get<std::string>() + " " +
                        (p["ruta"].get<std::string>().rfind("/api/Users/login", 0) == 0 ? std::string("login")
                                                                                       : FiltroDePeticion(p)));
  const std::string pagina = "{\"limit\":2,\"skip\":";
  const std::string orden = ",\"order\":\"insertedon ASC, id ASC\"}";
  EXPECT_EQ(secuencia, (std::vector<std::string>{"POST login", "GET " + pagina + "0" + orden, "POST login",
                                                 "GET " + pagina + "0" + orden, "GET " + pagina + "2" + orden,
                                                 "GET " + pagina + "4" + orden}));

  // A server that keeps refusing: three repetitions, then the error.
  nube_->LimpiarPeticiones();
  nube_->Responder("GET", "^/api/Productos$", 401, "{}", 10, "Unauthorized");
  EXPECT_EQ(MensajeDeFallo([&] { DescargarCambiosTabla("Productos", "", cambios, ids, stamp); }),
            "Error al descargar: Unexpected response status code: 401");
  EXPECT_EQ(PeticionesA("GET", "/api/Productos").size(), 4u);
}

// A 401 whose new login is refused ends a download without a token.
TEST_F(DescargaTablasTest, Un401ConElLoginRechazadoTerminaSinToken) {
  nube_->Filas("Productos", Productos(1, 3, "2024-01-01T00:00:00.000Z"));
  nube_->Filas("Familias", ordered_json::parse(R"([{"id":"f1"}])"));
  const std::vector<std::pair<std::string, std::function<void()>>> descargas = {
      {"Productos",
       [] {
         std::string cambios, ids, stamp;
         DescargarCambiosTabla("Productos", "", cambios, ids, stamp);
       }},
      {"Familias", [] { ObtenerTablaCompletaDesdeApi("Familias"); }},
  };
  for (const auto& [tabla, descarga] : descargas) {
    SCOPED_TRACE(tabla);
    std::string error;
    LocalPOS.lastpass = "admin";
    LocalPOS.TokenAPI = "";
    AsegurarToken(error);
    LocalPOS.lastpass = "mala";
    nube_->Responder("GET", "^/api/" + tabla + "$", 401, "{}", 1, "Unauthorized");
    EXPECT_EQ(MensajeDeFallo(descarga), "Error al descargar: No hay token establecido");
  }
  LocalPOS.lastpass = "admin";
}

TEST_F(DescargaTablasTest, ConsultaGeneralConCondicionYNuevoLogin) {
  nube_->Filas("Productos", Productos(1, 5, "2024-01-01T00:00:00.000Z"));
  nube_->Responder("GET", "^/api/Productos$", 401, "{}", 1, "Unauthorized");
  const ordered_json filas = ObtenerDatosTablaDesdeApiJsonTools("Productos", "{\"scodproducto\":\"C4\"}");
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0]["id"], "p004");
  const auto gets = PeticionesA("GET", "/api/Productos");
  ASSERT_EQ(gets.size(), 3u);  // refused, the page again, the empty page
  EXPECT_EQ(FiltroDePeticion(gets[1]),
            "{\"where\":{\"scodproducto\":\"C4\"},\"limit\":20000,\"skip\":0,\"order\":\"insertedon ASC, id ASC\"}");
  EXPECT_TRUE(AlgunaLineaCon(" ; Paginar: Si"));

  // A table that is not paged, without condition: all rows, no query.
  nube_->Filas("Familias", ordered_json::parse(R"([{"id":"f1"},{"id":"f2"},{"id":"f3"}])"));
  EXPECT_EQ(ObtenerTablaCompletaDesdeApi("Familias").size(), 3u);
  EXPECT_EQ(PeticionesA("GET", "/api/Familias").back()["ruta"], "/api/Familias");

  // An answer that is not JSON: logged without its body.
  nube_->Responder("GET", "^/api/Familias$", 200, "<html>cuerpo-que-no-se-registra</html>");
  const std::string error = MensajeDeFallo([&] { ObtenerTablaCompletaDesdeApi("Familias"); });
  EXPECT_EQ(error.rfind("Error al descargar: Error de JSON: ", 0), 0u) << error;
  EXPECT_TRUE(AlgunaLineaCon("  Response Length: 38"));
  NingunaLineaCon("cuerpo-que-no-se-registra");

  // Refused again and again: bounded.
  nube_->LimpiarPeticiones();
  nube_->Responder("GET", "^/api/Familias$", 401, "{}", 10, "Unauthorized");
  EXPECT_EQ(MensajeDeFallo([&] { ObtenerTablaCompletaDesdeApi("Familias"); }),
            "Error al descargar: Unexpected response status code: 401");
  EXPECT_EQ(PeticionesA("GET", "/api/Familias").size(), 4u);
}

TEST_F(DescargaTablasTest, LosRegistrosNoLlevanValoresDeFilas) {
  ModeloLocal("Productos", 1, "");
  auto filas = Productos(1, 3, "2024-01-01T00:00:00.000Z");
  filas[1]["snombre"] = "NombreReservado";
  nube_->Filas("Productos", filas);
  std::string cambios, ids;
  EXPECT_EQ(ActualizarTablaDesdeApi("Productos", cambios, ids, kDesde, kHasta), 3);
  NingunaLineaCon("NombreReservado");
  NingunaLineaCon(LocalPOS.TokenAPI.Get());
}

}  // namespace
