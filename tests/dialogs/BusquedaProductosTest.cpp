// The product search by typed text of the price check and the product
// lists, its answer, the filter expressions it compiles, and the product
// lists' side file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/uFormatosMoneda.h"
#include "data/uDatosVenta.h"
#include "entities/company/uContextoPOSDatos.h"
#include "dialogs/ProductosPrueba.h"
#include "dialogs/uBusquedaProductos.h"
#include "dialogs/uListasProductos.h"
#include "platform/Exception.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"

namespace {

const std::vector<FilaProducto> kProductos = {
    {"p1", "100", "100", "", "7790001000019", "Agua mineral", "P", 100, 110, 120},
    {"p2", "200", "200", "7790002000025", "", "Azucar blanca", "P", 250.5, 260, 270},
    {"p3", "300", "300", "", "", "Agua de insumo", "I"},
    {"p4", "400", "34567", "", "", "Queso por peso"},
    {"p5", "1000", "1000", "", "", "Arroz largo"},
};

std::string Actual(const TkbmMemTable& t) { return t.IsEmpty() ? std::string() : t.FieldByName("id").AsString(); }

class BusquedaProductos : public AjustesDialogosVenta {
 protected:
  void SetUp() override {
    AjustesDialogosVenta::SetUp();
    DefinirTablaProductos(productos, kProductos);
  }
  TkbmMemTable productos;
};

}  // namespace

TEST_F(BusquedaProductos, CodigoDelTextoConCantidad) {
  const std::pair<const char*, const char*> casos[] = {
      {"100", "100"},   {"5*100", "100"}, {"$1000*100", "100"}, {"abc*100", "abc*100"},
      {"-*100", "100"}, {"3*", ""},       {"2* 77", "77"},      {"0*100", "0*100"},
  };
  for (const auto& [texto, codigo] : casos) EXPECT_EQ(CodigoDeTextoBuscado(texto), codigo) << texto;
  // The company's own symbol is the one removed.
  LocalPOS.sSimboloMoneda = "U$S";
  EXPECT_EQ(CodigoDeTextoBuscado("U$S2*100"), "100");
}

// One table of typed texts: the product current afterwards (or none found)
// and whether the table was left filtered.
TEST_F(BusquedaProductos, CadaFormaDeBuscar) {
  const struct {
    const char* texto;
    const char* id;  // "" none
    bool filtrada;
  } casos[] = {
      {"7790001000019", "p1", false},  // an EAN only in sEan2
      {"7790002000025", "p2", false},  // in sEan
      {"5*100", "p1", false},
      {"$1000*100", "p1", false},
      {"-*100", "p1", false},
      {"abc*100", "", true},           // the whole text, no product has it
      {"2034567012501", "p4", false},  // a scale label with the prefix
      {"azu", "p2", true},             // a name part
      {"agua", "p1", true},            // type "I" never shows
      {"O'Higgins", "", true},         // a quote never breaks the filter
      {"1000", "p5", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    productos.SetFiltered(false);
    productos.First();
    ASSERT_NO_THROW(BuscarProductoPorTexto(productos, c.texto, TVarianteBusqueda::ConsultaDePrecios, 1));
    EXPECT_EQ(Actual(productos), c.id);
    EXPECT_EQ(productos.Filtered(), c.filtrada);
    EXPECT_FALSE(productos.ControlsDisabled());
  }
  BuscarProductoPorTexto(productos, "agua", TVarianteBusqueda::ConsultaDePrecios, 1);
  EXPECT_EQ(productos.RecordCount(), 1);
  // Nothing after the star: the filter goes, the whole table shows.
  BuscarProductoPorTexto(productos, "3*", TVarianteBusqueda::ConsultaDePrecios, 1);
  EXPECT_FALSE(productos.Filtered());
  EXPECT_EQ(productos.RecordCount(), 5);
}

TEST_F(BusquedaProductos, RespuestaConLasListas) {
  const auto respuesta = [&](const char* texto, int lista, int listas) {
    BuscarProductoPorTexto(productos, texto, TVarianteBusqueda::ConsultaDePrecios, lista);
    return RespuestaConsultaDePrecios(productos, texto, lista, listas);
  };
  for (const char* locale : {"C", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale;
    const auto precio = [](double v) { return AgregarSimboloMoneda(FormatearMoneda(Currency::FromDouble(v))); };
    EXPECT_EQ(respuesta("7790002000025", 1, 3), "Azucar blanca " + precio(250.5) + "\nLista 1 " + precio(250.5) +
                                                    "\nLista 2 " + precio(260) + "\nLista 3 " + precio(270))
        << locale;
    // The current list is the sale's.
    EXPECT_EQ(respuesta("100", 2, 1), "Agua mineral " + precio(110) + "\nLista 1 " + precio(100)) << locale;
    // The amount shown reads back to the price in either locale.
    EXPECT_EQ(LeerMonedaConMiles(precio(250.5).substr(1), Currency()), Currency::FromDouble(250.5)) << locale;
    EXPECT_EQ(precio(250.5), std::string(locale) == "C" ? "$250.50" : "$250,50");
  }
  EXPECT_EQ(respuesta("zzz", 1, 1), kMensajeProductoNoEncontrado);
  EXPECT_EQ(respuesta("   ", 1, 1), kMensajeProductoNoEncontrado);
}

// The lists' variant: "#" orders by code and searches codes only; without
// it the table is ordered by name.
TEST_F(BusquedaProductos, VarianteDeLasListas) {
  BuscarProductoPorTexto(productos, "#", TVarianteBusqueda::Listas, 1);
  std::vector<std::string> codigos;
  for (productos.First(); !productos.Eof(); productos.Next())
    codigos.push_back(productos.FieldByName("sCodProducto").AsString());
  EXPECT_EQ(codigos, (std::vector<std::string>{"100", "1000", "200", "400"}));
  BuscarProductoPorTexto(productos, "r", TVarianteBusqueda::Listas, 1);
  std::vector<std::string> nombres;
  for (productos.First(); !productos.Eof(); productos.Next())
    nombres.push_back(productos.FieldByName("sNombre").AsString());
  EXPECT_EQ(nombres, (std::vector<std::string>{"Agua mineral", "Arroz largo", "Azucar blanca", "Queso por peso"}));
}

TEST_F(BusquedaProductos, FiltroCompilado) {
  const struct {
    const char* expresion;
    std::vector<std::string> ids;
  } casos[] = {
      {"", {"p1", "p2", "p3", "p4", "p5"}},
      {"sNombre LIKE '*AGUA*'", {"p1", "p3"}},
      {"(sNombre LIKE '*a*') AND (sNombre LIKE '*o*') AND sTipoProducto <> 'I'", {"p5"}},
      {"sCodProducto = '100' OR sCodProducto LIKE '1?00'", {"p1", "p5"}},
      {"rPrecioU<> 100 AND DeletedON IS NULL", {"p2"}},
      {"sEan LIKE '7790002000025' OR sEanX = 'x'", {"p2"}},  // a missing column is null
      {"sEan IS NOT NULL", {"p2"}},
  };
  for (const auto& c : casos) {
    productos.SetFilter(CompilarFiltroProductos(c.expresion));
    productos.SetFiltered(true);
    std::vector<std::string> ids;
    for (productos.First(); !productos.Eof(); productos.Next()) ids.push_back(Actual(productos));
    EXPECT_EQ(ids, c.ids) << c.expresion;
  }
  // What ArmarFiltroProductos writes compiles.
  std::string filtro;
  ArmarFiltroProductos(filtro, "it's *quoted* 10%");
  EXPECT_NO_THROW(CompilarFiltroProductos(filtro)) << filtro;
  for (const char* malo : {"sNombre LIKE", "(sNombre = 'a'", "sNombre ~ 'a'", "sNombre = 'a' AND", "= 'a'"})
    EXPECT_THROW(CompilarFiltroProductos(malo), Exception) << malo;
}

// ---------------------------------------------------------------------------
// The product lists and their side file.

namespace {

class ListasProductos : public ::testing::Test {
 protected:
  std::string archivo = CarpetaDePrueba() + "/demo_listas.json";
};

}  // namespace

TEST_F(ListasProductos, PrimerUsoYArchivo) {
  TListasProductos l(archivo);
  EXPECT_FALSE(l.CargarListas());
  std::string rechazo;
  EXPECT_FALSE(l.AgregarProducto("p1", "Agua", rechazo));
  EXPECT_EQ(rechazo, kMensajeSinListaElegida);
  EXPECT_FALSE(std::filesystem::exists(archivo));
  ASSERT_TRUE(l.AgregarLista("Bebidas"));
  EXPECT_EQ(LeerArchivo(archivo), R"({"listas":["Bebidas"],"productos":[]})");
  EXPECT_FALSE(l.AgregarProducto("p1", "Agua", rechazo));  // none selected yet
  ASSERT_TRUE(l.SeleccionarLista("Bebidas"));
  ASSERT_TRUE(l.AgregarProducto("p1", "Agua", rechazo));
  EXPECT_EQ(LeerArchivo(archivo),
            R"({"listas":["Bebidas"],"productos":[{"Hint":"p1","Caption":"Agua","Category":"Bebidas"}]})");
  // No temporary file is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(CarpetaDePrueba()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(ListasProductos, IntercambioRecargaYBorrado) {
  TListasProductos l(archivo);
  for (const char* n : {"A", "B", "C"}) l.AgregarLista(n);
  l.IntercambiarListas(0, 2);
  EXPECT_EQ(l.Listas, (std::vector<std::string>{"C", "B", "A"}));
  // A reload with none selected selects the last list.
  TListasProductos r(archivo);
  ASSERT_TRUE(r.CargarListas());
  EXPECT_EQ(r.Listas, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(r.ListaActual, "A");
  // Two lists of one name: the first is selected.
  r.AgregarLista("B");
  r.SeleccionarLista("B");
  std::string rechazo;
  r.AgregarProducto("p2", "Azucar", rechazo);
  r.AgregarProducto("p1", "Agua", rechazo);
  r.IntercambiarProductos(0, 1);
  EXPECT_EQ(r.Productos[0].Hint, "p1");
  // A deleted list keeps its entries; they come back under a new list of
  // that name.
  r.EliminarLista(1);
  r.EliminarLista(2);
  ASSERT_TRUE(r.CargarListas());
  EXPECT_EQ(r.Listas, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(r.ListaActual, "");
  EXPECT_EQ(r.ProductosVisibles().size(), 0u);
  EXPECT_EQ(r.Productos.size(), 2u);
  r.AgregarLista("B");
  r.SeleccionarLista("B");
  EXPECT_EQ(r.ProductosVisibles(), (std::vector<size_t>{0, 1}));
}

TEST_F(ListasProductos, CambioQueNoSePuedeGuardarSeDeshace) {
  // The screen's buttons keep the indices of what they show: a change the
  // file refused must not shift the entries under them.
  TListasProductos l(archivo);
  for (const char* n : {"A", "B"}) l.AgregarLista(n);
  l.SeleccionarLista("A");
  std::string rechazo;
  l.AgregarProducto("p1", "Agua", rechazo);
  l.AgregarProducto("p2", "Azucar", rechazo);
  l.NombreArchivo = CarpetaDePrueba() + "/no/existe/demo_listas.json";
  EXPECT_THROW(l.EliminarProducto(0), std::exception);
  EXPECT_THROW(l.IntercambiarListas(0, 1), std::exception);
  EXPECT_THROW(l.AgregarProducto("p3", "Yerba", rechazo), std::exception);
  EXPECT_EQ(l.Listas, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(l.Productos.size(), 2u);
  EXPECT_EQ(l.Productos[0].Hint, "p1");
  EXPECT_EQ(l.Productos[1].Hint, "p2");
  // Deleting the last list keeps its entries in the file.
  l.NombreArchivo = archivo;
  l.EliminarLista(1);
  l.EliminarLista(0);
  TListasProductos r(archivo);
  ASSERT_TRUE(r.CargarListas());
  EXPECT_TRUE(r.Listas.empty());
  EXPECT_EQ(r.Productos.size(), 2u);
  r.AgregarLista("A");
  r.SeleccionarLista("A");
  EXPECT_EQ(r.ProductosVisibles(), (std::vector<size_t>{0, 1}));
}

TEST_F(ListasProductos, SegundoArchivoDanadoNoPisaLaPrimeraCopia) {
  EscribirArchivo(archivo, "{malo 1");
  TListasProductos l(archivo);
  EXPECT_THROW(l.CargarListas(), Exception);
  EscribirArchivo(archivo, "{malo 2");
  EXPECT_THROW(l.CargarListas(), Exception);
  EXPECT_EQ(LeerArchivo(archivo + ".corrupto"), "{malo 1");
  EXPECT_EQ(LeerArchivo(archivo + ".corrupto.1"), "{malo 2");
}

TEST_F(ListasProductos, ArchivoDanadoSeConserva) {
  for (const std::string& malo : {std::string("{\"listas\": [1"), std::string("[]"),
                                 std::string(R"({"listas":["A"],"productos":[{"Hint":"x"}]})")}) {
    SCOPED_TRACE(malo);
    std::filesystem::remove(archivo + ".corrupto");
    EscribirArchivo(archivo, malo);
    TListasProductos l(archivo);
    try {
      l.CargarListas();
      ADD_FAILURE() << "sin error";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(kMensajeListasCorruptas), std::string::npos) << e.what();
    }
    EXPECT_EQ(LeerArchivo(archivo + ".corrupto"), malo);
    // The next change writes a new file and leaves the copy alone.
    l.AgregarLista("Nueva");
    EXPECT_EQ(LeerArchivo(archivo), R"({"listas":["Nueva"],"productos":[]})");
    EXPECT_EQ(LeerArchivo(archivo + ".corrupto"), malo);
  }
}
