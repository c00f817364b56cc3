// The scale registry: "balanzas.json" loaded whole or not at all, written
// through a temporary file, and the model table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globales.h"
#include "devices/uBalanzas.h"
#include "support/TestUtil.h"

namespace {

// Drives the global ListaBalanzas through CargarBalanzas and GuardarBalanzas, checking both the
// list and the exact bytes on disk. The list is shared state owned through unique pointers, so the
// fixture empties it before and after each test, and the tests empty it again before a reload to
// prove that entries came from the file. A failed load must leave the list as it was, and the next
// save must first keep the damaged file under another name. The last test needs no file: it looks
// up models by code and derives a route from a scale's modelo and tipo texts.
class RegistroBalanzas : public testing::Test {
 protected:
  void SetUp() override {
    ListaBalanzas.clear();
    std::filesystem::create_directories(ObtenerDirectorioApp());
  }
  void TearDown() override { ListaBalanzas.clear(); }
  static void Agregar(const std::string& nombre, const std::string& modelo, const std::string& tipo,
                      const std::string& conexion, bool checked = false) {
    auto b = std::make_unique<TBalanza>();
    b->id = "id-" + nombre;
    b->nombre = nombre;
    b->modelo = modelo;
    b->tipo = tipo;
    b->conexion = conexion;
    b->checked = checked;
    ListaBalanzas.push_back(std::move(b));
  }
};

TEST_F(RegistroBalanzas, SinArchivoLaListaQuedaComoEstaba) {
  CargarBalanzas();
  EXPECT_TRUE(ListaBalanzas.empty());
  // With an entry present, a load that finds no file must neither clear the list nor add to it.
  Agregar("Mostrador", "0", "0", "/dev/ttyS0");
  CargarBalanzas();
  ASSERT_EQ(ListaBalanzas.size(), 1u);
}

TEST_F(RegistroBalanzas, GuardaTextosYBooleanoYVuelveALeerlos) {
  // The quotes in the name force escaping on the way out and back; checked is written as a JSON
  // boolean while modelo and tipo stay quoted text.
  Agregar("Mostrador \"1\"", "4", "1", "127.0.0.1", true);
  GuardarBalanzas();
  EXPECT_EQ(LeerArchivo(ArchivoBalanzas()),
            R"([{"id":"id-Mostrador \"1\"","nombre":"Mostrador \"1\"","modelo":"4","tipo":"1","conexion":"127.0.0.1","checked":true}])");
  EXPECT_FALSE(std::filesystem::exists(ArchivoBalanzas() + ".tmp"));
  ListaBalanzas.clear();
  CargarBalanzas();
  ASSERT_EQ(ListaBalanzas.size(), 1u);
  EXPECT_EQ(ListaBalanzas[0]->Texto(), "Mostrador \"1\" (127.0.0.1)");
  EXPECT_TRUE(ListaBalanzas[0]->checked);
  EXPECT_EQ(ListaBalanzas[0]->modelo, "4");
  // An empty list is written as an empty array, so removing the last scale also reaches the disk.
  ListaBalanzas.clear();
  GuardarBalanzas();
  EXPECT_EQ(LeerArchivo(ArchivoBalanzas()), "[]");
}

TEST_F(RegistroBalanzas, UnArchivoMalFormadoNoCargaNadaYSeApartaAlGuardar) {
  const struct {
    const char* caso;
    const char* texto;
  } casos[] = {
      {"texto cortado", R"([{"id":"a","nombre":"A","modelo":"0","tipo":"0","conexion":"x","checked":false},{"id")"},
      {"falta una clave", R"([{"id":"a","nombre":"A","modelo":"0","tipo":"0","conexion":"x","checked":false},)"
                          R"({"id":"b","nombre":"B","modelo":"0","tipo":"0","checked":false}])"},
      {"modelo numérico", R"([{"id":"a","nombre":"A","modelo":0,"tipo":"0","conexion":"x","checked":false}])"},
      {"checked de texto", R"([{"id":"a","nombre":"A","modelo":"0","tipo":"0","conexion":"x","checked":"true"}])"},
      {"no es una lista", R"({"id":"a"})"},
  };
  // Each damaged file gets a copy of its own: an earlier one is never
  // replaced.
  const auto copia = [](size_t n) {
    // The first copy has no number: copia(0) ends in ".corrupto", copia(1) in ".corrupto.1" and
    // copia(4) in ".corrupto.4".
    return ArchivoBalanzas() + ".corrupto" + (n == 0 ? std::string() : "." + std::to_string(n));
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    const auto& c = casos[i];
    SCOPED_TRACE(c.caso);
    ListaBalanzas.clear();
    // This entry tells the outcomes apart: a cleared list would have size 0, and one that accepted
    // the valid first entry of a damaged file would hold "A".
    Agregar("Previa", "1", "0", "/dev/pts/9");
    EscribirArchivo(ArchivoBalanzas(), c.texto);
    CargarBalanzas();
    ASSERT_EQ(ListaBalanzas.size(), 1u);
    EXPECT_EQ(ListaBalanzas[0]->nombre, "Previa");
    // Saving does two things here: the damaged text moves to the next unused copy name, then the
    // list in memory becomes the new file.
    GuardarBalanzas();
    EXPECT_EQ(LeerArchivo(copia(i)), c.texto);
    EXPECT_NE(LeerArchivo(ArchivoBalanzas()).find("\"Previa\""), std::string::npos);
  }
  // Checked again after all the saves, since a later one could have overwritten an earlier copy.
  for (size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(LeerArchivo(copia(i)), casos[i].texto);
  // A good file is replaced, not set aside.
  GuardarBalanzas();
  EXPECT_FALSE(std::filesystem::exists(copia(std::size(casos))));
}

TEST_F(RegistroBalanzas, TablaDeModelos) {
  const struct {
    int codigo;
    const char* nombre;
    char letra;
    int velocidad;
    TRutaBalanza serial, tcp;
  } casos[] = {
      {0, "Kretz Aura Eco", 'H', 9600, TRutaBalanza::Kretz, TRutaBalanza::Kretz},
      {2, "Kretz Report Estandar", 'F', 9600, TRutaBalanza::Rechazada, TRutaBalanza::Rechazada},
      {4, "Kretz Report NX (Nueva)", 'C', 115200, TRutaBalanza::Kretz, TRutaBalanza::Kretz},
      {6, "Kretz Report TV", 'D', 0, TRutaBalanza::Ninguna, TRutaBalanza::ReportTV},
      {7, "Kretz Report 3600", 'H', 9600, TRutaBalanza::Kretz, TRutaBalanza::Kretz},
      {9, "Systel Cuora Neo", 'H', 0, TRutaBalanza::Ninguna, TRutaBalanza::SystelPostgres},
      {-1, "", 'H', 0, TRutaBalanza::Ninguna, TRutaBalanza::Ninguna},
      {10, "", 'H', 0, TRutaBalanza::Ninguna, TRutaBalanza::Ninguna},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    // Codes -1 and 10 are outside the table and still yield a usable model: empty name, letter
    // 'H', speed 0 and no route.
    const TModeloBalanza& m = ModeloBalanza(c.codigo);
    EXPECT_STREQ(m.Nombre, c.nombre);
    EXPECT_EQ(m.Letra, c.letra);
    EXPECT_EQ(m.Velocidad, c.velocidad);
    TBalanza b;
    b.modelo = std::to_string(c.codigo);
    // Only tipo changes between the two lookups: "0" selects the serial route and "1" the TCP one,
    // so model 6 goes from Ninguna to ReportTV.
    b.tipo = "0";
    EXPECT_EQ(RutaDeBalanza(b), c.serial);
    b.tipo = "1";
    EXPECT_EQ(RutaDeBalanza(b), c.tcp);
  }
  EXPECT_EQ(ModelosBalanza().size(), 10u);
  // LetraLista is separate from Letra: model 7 has 'F' here and 'H' in the cases above.
  EXPECT_EQ(ModeloBalanza(7).LetraLista, 'F');
  // Text that is no number becomes -1, which the cases above show has no route.
  EXPECT_EQ(CodigoModeloBalanza("x"), -1);
}

}  // namespace
