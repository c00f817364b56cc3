// The kitchen-order decision of a counter sale: which sales need a counter
// order (voucher kind, table, order to close, kitchen settings, the kitchen
// tags of the product, its family and its second tag), and the checkout
// creating the order only then.
#include <gtest/gtest.h>

#include <string>

#include "checkout/CobroPrueba.h"

namespace {

// Checks which counter sales need a kitchen order, and that checkout creates one only for those.
// The fixture puts family tags in the database and product tags in an in-memory table handed to
// the checkout through dsProductos, so a decision can draw on both. The first test asks
// HayProductosParaComanda directly over a table of cases. The second runs CerrarFactura and counts
// calls to the CrearComanda hook. Both depend on the kitchen settings in LocalPOS, which must be
// set before the checkout is asked.
class Comanda : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    // BEBIDAS carries tag 0 and COCINA tag 2, so a product with its own tags at 0 qualifies
    // through COCINA but not through BEBIDAS. NINGUNA, used by one case, has no row here.
    Sql("CREATE TABLE Familias (id TEXT(36) PRIMARY KEY, iTag REAL);"
        "INSERT INTO Familias (id, iTag) VALUES ('BEBIDAS', 0), ('COCINA', 2);");
    LocalPOS.UsarImpresoraPOSComanda = true;
    LocalPOS.UsarKVS = false;
  }
  void TearDown() override {
    // The case table leaves these settings at its last row's values, so they are reset here.
    LocalPOS.UsarImpresoraPOSComanda = false;
    LocalPOS.UsarKVS = false;
    CobroPrueba::TearDown();
  }

  // The sale screen's products with their kitchen tags; iTag2 only when
  // `conTag2`.
  void Productos(TkbmMemTable& t, bool conTag2, const std::string& familia, double tag, double tag2) {
    t.AddFieldDef("id", TFieldType::ftString, 36);
    t.AddFieldDef("sTipoProducto", TFieldType::ftString, 1);
    t.AddFieldDef("rStock", TFieldType::ftFloat);
    t.AddFieldDef("idFamilia", TFieldType::ftString, 36);
    t.AddFieldDef("iTag", TFieldType::ftFloat);
    // Without this column the tag2 argument is dropped: the case passing 4 expects no kitchen
    // order.
    if (conTag2) t.AddFieldDef("iTag2", TFieldType::ftFloat);
    t.CreateTable();
    // Values go by position, in the order the fields were added above; iTag2 must stay last.
    std::vector<TValor> fila{TValor::Texto("P2"), TValor::Texto("P"), TValor::Real(30), TValor::Texto(familia),
                             TValor::Real(tag)};
    if (conTag2) fila.push_back(TValor::Real(tag2));
    t.AppendRecord(fila);
    // This second row has no tag and no family, so it gives no reason for an order; it is there
    // for the cursor and the filter to rest on.
    t.AppendRecord({TValor::Texto("OTRO"), TValor::Texto("P"), TValor::Real(1), TValor::Texto(""), TValor::Real(0)});
  }
};

TEST_F(Comanda, CuandoHayProductosParaComanda) {
  // The rows refused for settings, table, order or voucher kind keep product tag 3, so only the
  // condition they name can turn the answer to false.
  struct Caso {
    const char* nombre;
    bool conTag2;
    const char* familia;
    double tag, tag2;
    bool kvs, comandera;
    TTipoVenta tipo;
    int mesa;
    const char* pedido;
    bool filtrado;
    bool hay;
  } casos[] = {
      {"etiqueta del producto", true, "BEBIDAS", 3, 0, false, true, TTipoVenta::tvVenta, 0, "", false, true},
      {"etiqueta de la familia", true, "COCINA", 0, 0, false, true, TTipoVenta::tvVenta, 0, "", false, true},
      {"segunda etiqueta", true, "BEBIDAS", 0, 4, false, true, TTipoVenta::tvVenta, 0, "", false, true},
      {"sin columna iTag2", false, "BEBIDAS", 0, 4, false, true, TTipoVenta::tvVenta, 0, "", false, false},
      {"familia que no existe", true, "NINGUNA", 0, 0, false, true, TTipoVenta::tvVenta, 0, "", false, false},
      {"sin etiquetas", true, "BEBIDAS", 0, 0, false, true, TTipoVenta::tvVenta, 0, "", false, false},
      {"sin comandera ni KVS", true, "BEBIDAS", 3, 0, false, false, TTipoVenta::tvVenta, 0, "", false, false},
      {"KVS", true, "BEBIDAS", 3, 0, true, false, TTipoVenta::tvVenta, 0, "", false, true},
      {"una mesa", true, "BEBIDAS", 3, 0, false, true, TTipoVenta::tvVenta, 5, "", false, false},
      {"cierra un pedido", true, "BEBIDAS", 3, 0, false, true, TTipoVenta::tvVenta, 0, "O1", false, false},
      {"nota de credito", true, "BEBIDAS", 3, 0, false, true, TTipoVenta::tvNC, 0, "", false, false},
      {"filtrado en pantalla", true, "COCINA", 0, 0, false, true, TTipoVenta::tvVenta, 0, "", true, true},
  };
  Linea(1, "P2", "P", 1, 100);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    LocalPOS.UsarKVS = c.kvs;
    LocalPOS.UsarImpresoraPOSComanda = c.comandera;
    TkbmMemTable cocina;
    Productos(cocina, c.conTag2, c.familia, c.tag, c.tag2);
    if (c.filtrado) {
      // Hides P2, the product being sold; the case still expects true, so the lookup must see past
      // the screen's filter.
      cocina.SetFilter([](const TDataSet& d) { return d.FieldByName("id").AsString() == "OTRO"; });
      cocina.SetFiltered(true);
    }
    // Parks the cursor on OTRO, away from P2, so a lookup that moved it without restoring it would
    // show below.
    cocina.Last();
    auto cobro = Cobro(c.tipo);
    cobro->dsProductos = &cocina;
    cobro->Mesa = c.mesa;
    cobro->IdPedidoACerrar = c.pedido;
    EXPECT_EQ(cobro->HayProductosParaComanda(), c.hay);
    // The screen's tables stay as they were.
    EXPECT_EQ(cocina.FieldByName("id").AsString(), "OTRO");
    EXPECT_EQ(cocina.Filtered(), c.filtrado);
  }
}

// The counter order is created before the voucher only when the sale has
// products for the kitchen.
TEST_F(Comanda, ElCobroCreaLaComandaSoloCuandoHayProductos) {
  Linea(1, "P2", "P", 1, 100);
  for (const auto& [tag, comandas] : {std::pair{3.0, 1}, {0.0, 0}}) {
    Efectivo(100);
    TkbmMemTable cocina;
    Productos(cocina, true, "BEBIDAS", tag, 0);
    auto cobro = Cobro();
    cobro->dsProductos = &cocina;
    int creadas = 0;
    bool guardada = false;
    // The hook captures this pass's locals by reference, so it is set again on each pass before
    // CerrarFactura runs.
    EnlacesCobro.CrearComanda = [&](TCobrarVenta& c) {
      ++creadas;
      guardada = c.ComprobanteGuardado();
    };
    ASSERT_TRUE(cobro->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    EXPECT_EQ(creadas, comandas) << tag;
    EXPECT_FALSE(guardada) << "before the voucher is saved";
    // Drops this pass's cash, so the next pass pays its 100 with a single payment line.
    ListaTarjetas.clear();
  }
}

}  // namespace
