// The online store's product download against the HTTPS stand-in of the
// store's API.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "orders/FeedsPedidosPrueba.h"
#include "orders/uProductosTiendaNube.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

namespace {

// Each test scripts the store's answers in tienda, runs the download and reads the tables back
// with SQL. UpdatedOn is the mark: a row the download writes ends with NULL there, so stamping all
// rows first and counting the NULLs afterwards tells what one run wrote.
class ProductosTiendaNubeTest : public FeedsPedidosPrueba {
 protected:
  void SetUp() override {
    FeedsPedidosPrueba::SetUp();
    // New products are expected to get prov-b. By code prov-a would come first but it is inactive,
    // and prov-c is active but sorts after prov-b, so a wrong choice in either direction shows up
    // in the tests.
    Sql("INSERT INTO Proveedores (id, idEmpresa, sCodProveedor, bActivo) VALUES ('prov-b', 'E1', 'B', 'T'), "
        "('prov-a', 'E1', 'A', 'F'), ('prov-c', 'E1', 'C', 'T')");
  }

  // The sku is a JSON value, not a string, so that a test can also pass null. The price travels as
  // text, and each value becomes an object with its text under "es".
  static ordered_json Variante(ordered_json sku, const std::string& precio, std::vector<std::string> valores = {}) {
    ordered_json v = {{"sku", std::move(sku)}, {"price", precio}, {"values", ordered_json::array()}};
    for (const auto& x : valores) v["values"].push_back({{"es", x}});
    return v;
  }
  static ordered_json Producto(const std::string& nombre, std::vector<ordered_json> variantes,
                               const std::string& categoria = "") {
    ordered_json p = {{"name", {{"es", nombre}}}, {"variants", std::move(variantes)}};
    p["categories"] = ordered_json::array();
    // Without a category the "categories" array is still present, only empty.
    if (!categoria.empty()) p["categories"].push_back({{"name", {{"es", categoria}}}});
    return p;
  }
  const std::string kPrimera = "/v1/5370/products?page=1&per_page=200";

  // Scripts a single page and adds no Link header, so the download has no next page to ask for.
  void Pagina(const std::vector<ordered_json>& productos) {
    tienda.Guion("GET", kPrimera, {TiendaNubePrueba::Respuesta(200, productos)});
  }
  // Calls the download directly, without the thread class, and returns its record so that a test
  // can look at IdsModificados. The list number only decides which price column is written.
  TDescargaProductosTiendaNube Descargar(int lista = 1) {
    TDescargaProductosTiendaNube d;
    d.ColumnaPrecio = ColumnaPrecioTiendaNube(lista);
    DescargarProductosTiendaNube(*DestinoTiendaNube(), d);
    return d;
  }
  // Rows written since the mark.
  int Escritos() { return Cuenta("Productos", "UpdatedOn IS NULL"); }
  // There is no WHERE on purpose: every row is stamped, so Escritos counts only what a later
  // download sets back to NULL.
  void Subidos() { Sql("UPDATE Productos SET UpdatedOn = '2026-01-01'"); }
};

TEST_F(ProductosTiendaNubeTest, UnaVarianteNuevaCreaElProductoConSusValores) {
  Pagina({Producto("Remera", {Variante("REM-R-XL", "4500.50", {"Rojo", "XL"})}, "Ropa")});
  const auto d = Descargar();
  ASSERT_EQ(Cuenta("Productos"), 1);
  // The ifnull is needed because joining a NULL with || would make the whole text NULL. VAT 21,
  // discount cap 100, type P and the F and T flags are not in the JSON: they are what the download
  // gives a new row. The price text "4500.50" comes back as the number 4500.5.
  EXPECT_EQ(Valor("SELECT sNombre || '|' || sCodProducto || '|' || rPrecioU || '|' || rPorcIVA || '|' || rPorcDGR || "
                  "'|' || rTopeDescuento || '|' || sTipoProducto || '|' || idProveedor || '|' || bFavorito || '|' || "
                  "bActivo || '|' || idEmpresa || '|' || sFamilia || '|' || ifnull(UpdatedOn, 'subir') FROM Productos"),
            "Remera (Rojo / XL)|REM-R-XL|4500.5|21.0|0.0|100.0|P|prov-b|F|T|E1|Ropa|subir");
  EXPECT_EQ(Valor("SELECT f.sFamilia FROM Productos p JOIN Familias f ON f.id = p.idFamilia"), "Ropa");
  // Each id is wrapped in single quotes; several ids are separated by commas.
  EXPECT_EQ(d.IdsModificados, "'" + Valor("SELECT id FROM Productos") + "'");
}

// The "es" texts of the values joined with " / ", an empty one too; in
// brackets when the joined text is not empty.
TEST_F(ProductosTiendaNubeTest, NombreDeVarianteUneTodosLosValores) {
  // The brackets depend on the joined text, not on the values: two empty values join to " / ",
  // which is not empty and gives " ( / )", while a single empty value joins to nothing and gives
  // no suffix.
  const struct {
    std::vector<std::string> valores;
    const char* sufijo;
  } casos[] = {
      {{}, ""},
      {{"Rojo"}, " (Rojo)"},
      {{"Rojo", "XL"}, " (Rojo / XL)"},
      {{"", "XL"}, " ( / XL)"},
      {{"Rojo", ""}, " (Rojo / )"},
      {{"", "", "XL"}, " ( /  / XL)"},
      {{""}, ""},
      {{"", ""}, " ( / )"},
  };
  for (const auto& c : casos) {
    std::string traza;
    for (const auto& v : c.valores) traza += "«" + v + "»";
    EXPECT_EQ(NombreDeVariante(Variante("X", "1", c.valores)), c.sufijo) << traza;
  }
  // A value whose "es" is not a text counts as an empty one.
  ordered_json v = Variante("X", "1", {"Rojo"});
  // A named object makes insert add one element; a braced list written in the call could be taken
  // as a list of elements.
  const ordered_json nulo = {{"es", nullptr}};
  v["values"].insert(v["values"].begin(), nulo);
  EXPECT_EQ(NombreDeVariante(v), " ( / Rojo)");
}

// Lists 2 to 9 have their own column; any other list writes rPrecioU, so a
// rerun of an unchanged catalogue writes nothing whatever the setting.
TEST_F(ProductosTiendaNubeTest, LaListaDePreciosSinColumnaPropiaEscribeRPrecioU) {
  // 2 and 9 are the ends of the range with own columns; 1 and 10 lie just outside it.
  const struct {
    int lista;
    const char* columna;
  } casos[] = {{-1, "rPrecioU"}, {0, "rPrecioU"}, {1, "rPrecioU"}, {2, "rPrecioU2"},
               {9, "rPrecioU9"}, {10, "rPrecioU"}, {99, "rPrecioU"}};
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lista);
    EXPECT_EQ(ColumnaPrecioTiendaNube(c.lista), c.columna);
    const std::string sku = "L" + std::to_string(++n);
    Pagina({Producto("Lista", {Variante(sku, "123.45")})});
    Descargar(c.lista);
    EXPECT_EQ(Valor(std::string("SELECT ") + c.columna + " FROM Productos WHERE sCodProducto = '" + sku + "'"),
              "123.45");
    Subidos();
    // The same page is served again. If the price were compared with a column other than the one
    // written, this second run would count a write.
    const auto d = Descargar(c.lista);
    EXPECT_EQ(Escritos(), 0);
    EXPECT_TRUE(d.IdsModificados.empty());
    Sql("DELETE FROM Productos");
  }
}

TEST_F(ProductosTiendaNubeTest, SoloLoQueCambiaSeEscribe) {
  Pagina({Producto("Taza", {Variante("TAZA", "100")}, "Cocina")});
  Descargar();
  Subidos();
  // The cases build on each other: each starts from the row the previous one left, so the fourth
  // changes only the name and the fifth only the category.
  const struct {
    const char *nombre, *precio, *categoria;
    int escritos;
  } casos[] = {
      {"Taza", "100", "Cocina", 0},      // unchanged: nothing written
      {"Taza", "100.00", "Cocina", 0},   // the same price in other words
      {"Taza", "100.01", "Cocina", 1},   // a cent more
      {"Taza azul", "100.01", "Cocina", 1},
      {"Taza azul", "100.01", "Bazar", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.nombre) + " " + c.precio + " " + c.categoria);
    Pagina({Producto(c.nombre, {Variante("TAZA", c.precio)}, c.categoria)});
    const auto d = Descargar();
    EXPECT_EQ(Escritos(), c.escritos);
    EXPECT_EQ(d.IdsModificados.empty(), c.escritos == 0);
    // SQLite turns the stored real 100 into the text "100.0", hence the expected value for both
    // "100" and "100.00".
    EXPECT_EQ(Valor("SELECT sNombre || '|' || rPrecioU || '|' || sFamilia FROM Productos"),
              std::string(c.nombre) + "|" + (std::string(c.precio) == "100.01" ? "100.01" : "100.0") + "|" +
                  c.categoria);
    Subidos();
  }
  EXPECT_EQ(Cuenta("Productos"), 1);
  // "Cocina" stays in the table after the product moves to "Bazar".
  EXPECT_EQ(Cuenta("Familias"), 2);
}

TEST_F(ProductosTiendaNubeTest, UnProductoExistenteRecibeLosValoresQueLeFaltan) {
  // Supplier, type and favourite are left out so the download has something to fill. VAT 10.5 and
  // the prices 50 and 70 differ from the new-product values and from the downloaded 80, so an
  // overwrite in the wrong column would be seen.
  Sql("INSERT INTO Productos (id, idEmpresa, sCodProducto, sNombre, rPrecioU, rPrecioU3, bActivo, rPorcIVA, "
      "rTopeDescuento, UpdatedOn) VALUES ('p-1', 'E1', 'MATE', 'Mate', 50, 70, 'F', 10.5, 80, '2026-01-01')");
  Pagina({Producto("Mate", {Variante("MATE", "80")})});
  Descargar(3);
  // List 3: only rPrecioU3 moves; the empty supplier, type and favourite are
  // filled; the row is active again; its VAT stays.
  EXPECT_EQ(Valor("SELECT rPrecioU || '|' || rPrecioU3 || '|' || idProveedor || '|' || sTipoProducto || '|' || "
                  "bFavorito || '|' || bActivo || '|' || rPorcIVA || '|' || ifnull(UpdatedOn, 'subir') FROM Productos"),
            "50.0|80.0|prov-b|P|F|T|10.5|subir");
  EXPECT_EQ(Cuenta("Productos"), 1);
}

TEST_F(ProductosTiendaNubeTest, FamiliasPorNombreExactoYCodigosQueNoSeImportan) {
  Sql("INSERT INTO Familias (id, idEmpresa, sFamilia) VALUES ('fam-ropa', 'E1', 'Ropa')");
  // "ROPA" comes twice: the second product must find the family that the first one created in the
  // same download.
  Pagina({Producto("Gorra", {Variante("GORRA", "10")}, "Ropa"), Producto("Buzo", {Variante("BUZO", "20")}, "ROPA"),
          Producto("Media", {Variante("MEDIA", "5")}, "ROPA"),
          Producto("Nada", {Variante(nullptr, "1"), Variante("", "1"), Variante("-----", "1")}, "Otra")});
  Descargar();
  EXPECT_EQ(Valor("SELECT idFamilia FROM Productos WHERE sCodProducto = 'GORRA'"), "fam-ropa");
  EXPECT_NE(Valor("SELECT idFamilia FROM Productos WHERE sCodProducto = 'BUZO'"), "fam-ropa");
  EXPECT_EQ(Valor("SELECT idFamilia FROM Productos WHERE sCodProducto = 'BUZO'"),
            Valor("SELECT idFamilia FROM Productos WHERE sCodProducto = 'MEDIA'"));
  // One new family for "ROPA"; none for the product whose variants are all skipped.
  EXPECT_EQ(Cuenta("Familias"), 2);
  // Of six variants, the three with a null, empty or "-----" code create no product.
  EXPECT_EQ(Cuenta("Productos"), 3);
}

TEST_F(ProductosTiendaNubeTest, CuatrocientosCincuentaProductosEnTresPaginasPorLink) {
  TiendaNubePrueba otra;
  // Numbers the codes from desde, so the three pages hold 0 to 199, 200 to 399 and 400 to 449 with
  // no repeats; a repeated code would lower the final count.
  auto pagina = [](int desde, int cantidad) {
    std::vector<ordered_json> r;
    for (int i = desde; i < desde + cantidad; ++i)
      r.push_back(Producto("P" + std::to_string(i), {Variante("SKU" + std::to_string(i), "1")}));
    return r;
  };
  // The parameters are in another order than in kPrimera, so pages 2 and 3 are reached only if the
  // link is requested as given and not rebuilt from a page number.
  const std::string base = tienda.Base() + "5370/products?per_page=200&page=";
  ordered_json p1 = TiendaNubePrueba::Respuesta(200, pagina(0, 200));
  // Following "last" instead of "next" would skip page 2 and leave 250 products.
  p1["cabeceras"] = {{"Link", "<" + base + "2>; rel=\"next\", <" + base + "3>; rel=\"last\""}};
  ordered_json p2 = TiendaNubePrueba::Respuesta(200, pagina(200, 200));
  // Here "prev" comes first, so taking the first link whatever its rel would go back to page 1.
  p2["cabeceras"] = {{"Link", "<" + base + "1>; rel=\"prev\", <" + base + "3>; rel=\"next\""}};
  ordered_json p3 = TiendaNubePrueba::Respuesta(200, pagina(400, 50));
  p3["cabeceras"] = {{"Link", "<" + base + "2>; rel=\"prev\""}};
  tienda.Guion("GET", "/v1/5370/products?per_page=200&page=2", {p2});
  tienda.Guion("GET", "/v1/5370/products?per_page=200&page=3", {p3});
  tienda.Guion("GET", kPrimera, {p1});
  const auto d = Descargar();
  EXPECT_EQ(Cuenta("Productos"), 450);
  EXPECT_EQ(tienda.Peticiones("GET").size(), 3u);
  // 450 ids have 449 commas between them, so every created product is reported.
  EXPECT_EQ(std::count(d.IdsModificados.begin(), d.IdsModificados.end(), ','), 449);

  // A "next" on another host is not followed: the token stays home.
  ordered_json fuera = TiendaNubePrueba::Respuesta(200, pagina(0, 1));
  fuera["cabeceras"] = {{"Link", "<" + otra.Base() + "5370/products?page=2>; rel=\"next\""}};
  tienda.Guion("GET", kPrimera, {fuera});
  otra.Guion("GET", "/", {TiendaNubePrueba::Respuesta(200, ordered_json::array(), true)});
  Descargar();
  EXPECT_TRUE(otra.Peticiones().empty());
}

TEST_F(ProductosTiendaNubeTest, UnaPaginaRotaDetieneElPaginadoYUnaVarianteRotaSoloASiMisma) {
  // Lacks "variants" altogether, which breaks the page, unlike the bad price of B1, which costs
  // only that variant.
  ordered_json sinVariantes = {{"name", {{"es", "Roto"}}}};
  ordered_json p1 = TiendaNubePrueba::Respuesta(
      200, ordered_json::array({Producto("Bueno", {Variante("B1", "precio"), Variante("B2", "2")}), sinVariantes}));
  // The link is valid and on the store's own host, so the single request counted below shows that
  // the broken page is what stopped the paging.
  p1["cabeceras"] = {{"Link", "<" + tienda.Base() + "5370/products?page=2>; rel=\"next\""}};
  tienda.Guion("GET", kPrimera, {p1});
  tienda.Guion("GET", "/v1/5370/products?page=2", {TiendaNubePrueba::Respuesta(200, ordered_json::array(), true)});
  Descargar();
  // B2 shares its product with the bad variant and comes before the broken product, and it is kept
  // in both respects.
  EXPECT_EQ(Valor("SELECT group_concat(sCodProducto) FROM Productos"), "B2");
  EXPECT_EQ(tienda.Peticiones("GET").size(), 1u);
  EXPECT_TRUE(AlgunaLineaCon("Falta el dato \"variants\""));
}

TEST_F(ProductosTiendaNubeTest, LaDescargaDelHiloRefrescaSoloLosProductosCambiados) {
  // The row already holds the supplier, type, favourite and price the download would give it. With
  // one of them missing it would be filled in and count as changed.
  Sql("INSERT INTO Productos (id, idEmpresa, sCodProducto, sNombre, rPrecioU, idProveedor, sTipoProducto, bFavorito, "
      "rTopeDescuento, UpdatedOn) VALUES ('p-igual', 'E1', 'IGUAL', 'Igual', 5, 'prov-b', 'P', 'F', 100, "
      "'2026-01-01')");
  Pagina({Producto("Igual", {Variante("IGUAL", "5"), Variante("NUEVO", "7")})});
  TProductosTiendaNube hilo;
  hilo.IntervaloMs = 20;
  std::vector<std::string> refrescos;
  hilo.AsignarTablaEnMemoria = [&refrescos](const std::string& ids) { refrescos.push_back(ids); };
  hilo.Start();
  for (int i = 0; i < 200 && refrescos.empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The callback writes to refrescos by reference, so the thread has to end before the list is
  // checked and goes out of scope.
  hilo.TerminarYEsperar();
  // With a 20 ms interval further passes may run before the stop; they find nothing changed and
  // must not call the refresh again.
  ASSERT_EQ(refrescos.size(), 1u);
  EXPECT_EQ(refrescos[0], "'" + Valor("SELECT id FROM Productos WHERE sCodProducto = 'NUEVO'") + "'");
}

}  // namespace
