// The Systel scale database upload, on sync jobs and from the product list,
// against a real PostgreSQL server on loopback loaded with the scale's
// tables and merge functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "devices/SincroBalanzasPrueba.h"
#include "devices/uBalanzaPostgres.h"
#include "devices/uSalidaSubida.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/Exception.h"
#include "support/LocalePrueba.h"
#include "support/PostgresBalanzaPrueba.h"
#include "support/TestUtil.h"

namespace {

using V = std::vector<std::string>;

// Every test shares one PostgreSQL server, since starting it once per suite is enough, and SetUp
// empties its tables and points the LocalPOS globals at it. Tests add rows to `productos`, run an
// upload as a sync job or through the list functions, then read back what the server recorded. The
// exact comparisons hold only because each test starts with an empty call log.
class BalanzaPostgres : public SincroBalanzasBase {
 protected:
  // The password must match the one SetUp puts in LocalPOS.ClaveBaseDatosBalanza, or no upload
  // could log in.
  static void SetUpTestSuite() { servidor_ = std::make_unique<TPostgresBalanzaPrueba>("1234"); }
  static void TearDownTestSuite() { servidor_.reset(); }

  void SetUp() override {
    SincroBalanzasBase::SetUp();
    servidor_->Limpiar();
    LocalPOS.PuertoBaseDatosBalanza = std::to_string(servidor_->Puerto());
    LocalPOS.ClaveBaseDatosBalanza = "1234";
    LocalPOS.sDominio = "demo";
  }
  // AgregarProducto takes no picture address or id, so the row just added is reopened with Last
  // and Edit to fill them in. The id ends in the row's number within the test: row 1 gives
  // "...000000000001". From the tenth row on, the last group would have 13 digits and no longer be
  // a valid UUID.
  void Agregar(const std::string& codigo, const std::string& nombre, double precio, const std::string& url,
               int seleccionado = 1) {
    AgregarProducto(productos, codigo, nombre, precio, seleccionado);
    productos.Last();
    productos.Edit();
    productos.FieldByName("sUrlImage1").SetAsString(url);
    productos.FieldByName("id").SetAsString("0a1b2c3d-0000-4000-8000-00000000000" + std::to_string(++filas_));
    productos.Post();
  }
  // One line per recorded call, in call order, with no newline after the last; an empty log gives
  // "".
  static std::string Llamadas() { return servidor_->Consultar("SELECT funcion || '(' || args || ')' FROM llamadas ORDER BY n"); }
  // A picture in the tiles' cache.
  static std::string Cachear(const std::string& url, const std::string& bytes) {
    // The path comes from the same URL the product row carries, which is how the upload finds the
    // picture.
    const std::string archivo = ArchivoImagenCache(url);
    std::filesystem::create_directories(std::filesystem::path(archivo).parent_path());
    EscribirArchivo(archivo, bytes);
    return archivo;
  }
  static std::unique_ptr<TPostgresBalanzaPrueba> servidor_;
  int filas_ = 0;
};
std::unique_ptr<TPostgresBalanzaPrueba> BalanzaPostgres::servidor_;

TEST_F(BalanzaPostgres, CadaProductoSeFusionaConSuPrecioYSuImagen) {
  // Under this locale the decimal separator is a comma, yet the price must reach the SQL as
  // 1234.5.
  LocaleDelPrograma es("es_AR.UTF-8");
  ASSERT_TRUE(es.Disponible);
  const std::string nombre60(60, 'n');
  // The length is given because the bytes include a NUL; without it the string would end after 8
  // bytes.
  const std::string imagen("\x89PNG\r\n\x1a\n\0\xff datos", 16);
  Cachear("https://img.example/queso.png", imagen);
  // Only the digits of the code are used: "A-0123" is sent as 123 for the product id and as 0123,
  // zero kept, in the next argument. The 60-letter name is cut to 56 for merge_product.
  Agregar("A-0123", nombre60, 1234.5, "https://img.example/queso.png");
  // This row and the next produce no calls, one for being unmarked and the other for having no
  // digits in its code, but both still count in the memo's 4 records and in the 4 steps.
  Agregar("77", "No marcado", 1, "", 0);
  Agregar("SIN", "Sin digitos", 1, "");
  // Its URL has no file in the cache, so the product is merged without a picture and its image_id
  // stays null.
  Agregar("55", "Sin imagen guardada", 2, "https://img.example/otra.png");
  TTrabajoPrueba j(9, "1", "127.0.0.1", productos);
  j.t->BaseDatos = std::make_shared<TConexionBalanzaPG>();
  const V memo = j.Correr();
  EXPECT_EQ(memo, V{"Por sincronizar 4 registros."});
  EXPECT_EQ(j.pasos, 4);
  EXPECT_EQ(Llamadas(), "merge_price_list(Precios)\n"
                        "merge_product(123|0123|" + std::string(56, 'n') + "|0|0||Y|0|1|0||)\n"
                        "merge_product_price(Precios|123|1234.5)\n"
                        "merge_product(55|55|Sin imagen guardada|0|0||Y|0|1|0||)\n"
                        "merge_product_price(Precios|55|2)");
  EXPECT_EQ(servidor_->Consultar("SELECT validfrom || ' ' || validto FROM pricelist_version"),
            "2010-01-01 23:00:00 2050-01-01 23:00:00");
  // The picture row holds the whole name and the file's bytes; the product points at it.
  EXPECT_EQ(servidor_->Consultar("SELECT \"image_id\" || ' ' || length(\"name\") || ' ' || encode(\"binarydata\", "
                                 "'hex') || ' ' || \"isproductimage\" || \"createdby\" FROM \"image\""),
            "0a1b2c3d000040008000000000000001 60 89504e470d0a1a0a00ff206461746f73 Ysystel");
  EXPECT_EQ(servidor_->Consultar("SELECT \"product_id\" || ':' || coalesce(\"image_id\", '-') FROM \"product\" "
                                 "ORDER BY 1"),
            "123:0a1b2c3d000040008000000000000001\n55:-");
}

TEST_F(BalanzaPostgres, SinTablaDeVigenciaSigue) {
  servidor_->Consultar("ALTER TABLE pricelist_version RENAME TO pricelist_version_guardada");
  Agregar("9", "Pan", 1, "");
  TTrabajoPrueba j(9, "1", "127.0.0.1", productos);
  j.Correr();
  // The server outlives this test, so the table gets its name back for the tests that follow.
  servidor_->Consultar("ALTER TABLE pricelist_version_guardada RENAME TO pricelist_version");
  EXPECT_EQ(Llamadas(), "merge_price_list(Precios)\nmerge_product(9|9|Pan|0|0||Y|0|1|0||)\n"
                        "merge_product_price(Precios|9|1)");
}

TEST_F(BalanzaPostgres, ClaveErroneaTerminaAntesDeCualquierLlamada) {
  LocalPOS.ClaveBaseDatosBalanza = "clave-mala";
  Agregar("9", "Pan", 1, "");
  TTrabajoPrueba j(9, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  EXPECT_EQ(Llamadas(), "");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(memo[0].rfind("Error: Error conectando a la base de datos de la balanza (127.0.0.1): ", 0), 0u);
  // The memo is shown to the user, so the connection error must not carry the password.
  EXPECT_EQ(memo[0].find("clave-mala"), std::string::npos);
}

TEST_F(BalanzaPostgres, UnaSentenciaQueFallaConservaLasAnteriores) {
  Agregar("1", "Uno", 1, "");
  Agregar("666", "Rechazado", 1, "");
  Agregar("2", "Dos", 1, "");
  TTrabajoPrueba j(9, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  // The price call for 666 fails and ends the job, so product 2 is never sent. What ran before
  // stays recorded, including the merge of 666 itself, so the upload is not one transaction.
  EXPECT_EQ(Llamadas(), "merge_price_list(Precios)\nmerge_product(1|1|Uno|0|0||Y|0|1|0||)\n"
                        "merge_product_price(Precios|1|1)\nmerge_product(666|666|Rechazado|0|0||Y|0|1|0||)");
  ASSERT_EQ(memo.size(), 2u);
  EXPECT_NE(memo[1].find("precio rechazado para 666"), std::string::npos);
}

TEST_F(BalanzaPostgres, DosTrabajosDeBaseDeDatosVanUnoTrasOtro) {
  Agregar("1", "Uno", 1, "");
  // Both jobs hold the same connection and are started before either is waited for. The log must
  // show one complete sequence after the other, with no interleaved calls.
  const auto compartida = std::make_shared<TConexionBalanzaPG>();
  TTrabajoPrueba a(9, "1", "127.0.0.1", productos);
  TTrabajoPrueba b(9, "1", "127.0.0.1", productos);
  a.t->BaseDatos = compartida;
  b.t->BaseDatos = compartida;
  a.t->Start();
  b.t->Start();
  a.t->WaitFor();
  b.t->WaitFor();
  const std::string uno = "merge_price_list(Precios)\nmerge_product(1|1|Uno|0|0||Y|0|1|0||)\n"
                          "merge_product_price(Precios|1|1)";
  EXPECT_EQ(Llamadas(), uno + "\n" + uno);
}

TEST_F(BalanzaPostgres, SinLibreriaNoSeConecta) {
  Agregar("1", "Uno", 1, "");
  TTrabajoPrueba j(9, "1", "127.0.0.1", productos);
  j.t->BaseDatos = std::make_shared<TConexionBalanzaPG>();
  j.t->BaseDatos->NombreLibreria = "libpq-que-no-existe.so.9";
  const V memo = j.Correr();
  ASSERT_EQ(memo.size(), 2u);
  EXPECT_EQ(memo[0].rfind("Error al cargar libreria: \n", 0), 0u);
  // Text beyond the prefix is required, so the memo also says why the library did not load.
  EXPECT_GT(memo[0].size(), std::string("Error al cargar libreria: \n").size());
  EXPECT_EQ(memo[1], "Error no se puede conectar con la libreria de PGSQL.");
  EXPECT_EQ(Llamadas(), "");
}

TEST_F(BalanzaPostgres, ElPaseDeLaListaUsaSuConexion) {
  Agregar("31", "Uno", 1, "");
  AgregarBalanza("Neo", "9", "1", "127.0.0.1");
  guion.respuestas = {true, true};
  TConexionBalanzaPG conexion;
  ActualizarBalanzas({0}, productos, [] {}, false, guion.d, &conexion);
  EXPECT_TRUE(conexion.Conectada());
  EXPECT_EQ(servidor_->Consultar("SELECT args FROM llamadas WHERE funcion = 'merge_product_price'"), "Precios|31|1");
  // A failure reaches the page's action, which shows it.
  LocalPOS.ClaveBaseDatosBalanza = "otra";
  // With the connection still open, the next pass could reuse it and never present the changed
  // password.
  conexion.Desconectar();
  EXPECT_THROW(ActualizarBalanzas({0}, productos, [] {}, false, guion.d, &conexion), Exception);
}

TEST_F(BalanzaPostgres, ListaReusaLaConexionYCambiaDeDireccion) {
  Agregar("1", "Uno", 1, "");
  TConexionBalanzaPG conexion;
  TSalidaLista lista(guion.d);
  ActualizarBalanzaSystelPostgres("127.0.0.1", productos, FilasMarcadas(productos), lista, conexion);
  ActualizarBalanzaSystelPostgres("127.0.0.1", productos, FilasMarcadas(productos), lista, conexion);
  EXPECT_TRUE(conexion.Conectada());
  // Two merges for one product show that the second pass sent everything again over the open
  // connection.
  EXPECT_EQ(servidor_->Consultar("SELECT count(*) FROM llamadas WHERE funcion = 'merge_product'"), "2");
  // Another address: the open connection is left for a new one, which fails.
  EXPECT_THROW(
      ActualizarBalanzaSystelPostgres("127.0.0.2", productos, FilasMarcadas(productos), lista, conexion), Exception);
  // The old connection must be gone even though the new one failed, so that a later upload can't
  // reach the previous address.
  EXPECT_FALSE(conexion.Conectada());
}

}  // namespace
