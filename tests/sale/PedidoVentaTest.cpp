// The open table or delivery order follows a customer or seller change:
// which order is rewritten, with which state, depending on the tables in
// use, the open table, the delivery order held and the data version; a
// recording stand-in takes the place of the orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/sales/Giftcards.h"
#include "sale/ClientePrueba.h"
#include "sale/uPedidoVenta.h"
#include "sale/uRengVentas.h"

namespace {

// Both order hooks are swapped for lambdas that append a text to llamadas, so a test compares
// which orders were rewritten and also in what sequence. The lambdas capture this, so they write
// into the fixture of the running test.
class PedidoVenta : public ClientePrueba {
 protected:
  void SetUp() override {
    ClientePrueba::SetUp();
    // The table count lives in the global LocalPOS and Sala overwrites it; it is kept here so that
    // TearDown can put it back and no test hands its value on to the next.
    mesasAntes_ = LocalPOS.iCantidadDeMesas;
    EnlacesVenta.CrearPedidoDeMesa = [this](int mesa, int estado) {
      llamadas.push_back("mesa " + std::to_string(mesa) + " estado " + std::to_string(estado));
    };
    EnlacesVenta.CrearPedidoDelivery = [this](const std::string& id) { llamadas.push_back("delivery " + id); };
  }
  void TearDown() override {
    LocalPOS.iCantidadDeMesas = mesasAntes_;
    ClientePrueba::TearDown();
  }
  // Sets every input the rewrite depends on, then empties llamadas so that earlier calls don't
  // count. The default version, 30, is above the 27 from which a seller change reaches the table.
  void Sala(int mesas, int mesaActual, const std::string& delivery, int version = 30) {
    LocalPOS.iCantidadDeMesas = mesas;
    LocalPOS.VersionDatos = version;
    venta->MesaActual = mesaActual;
    venta->PedidoDeliveryActual = delivery;
    llamadas.clear();
  }
  std::vector<std::string> llamadas;

 private:
  int mesasAntes_ = 0;
};

using Llamadas = std::vector<std::string>;

// The two orders are decided independently: the table needs both a table count and an open table,
// the delivery needs a held id and conDelivery. When both apply, the table goes first.
TEST_F(PedidoVenta, CambioDeClienteReescribeLaMesaAbiertaYElDelivery) {
  struct Caso {
    int mesas, mesa;
    const char* delivery;
    bool conDelivery;
    Llamadas esperado;
  };
  const Caso casos[] = {
      {0, 3, "", true, {}},                     // the company has no tables
      {10, 0, "", true, {}},                    // no table open
      {10, 3, "", true, {"mesa 3 estado 4"}},   //
      {0, 0, "d-1", true, {"delivery d-1"}},    //
      {10, 3, "d-1", true, {"mesa 3 estado 4", "delivery d-1"}},
      {10, 3, "d-1", false, {"mesa 3 estado 4"}},  // the name typed for this sale: tables only
  };
  for (const Caso& c : casos) {
    Sala(c.mesas, c.mesa, c.delivery);
    ReescribirPedidoPorCliente(*venta, c.conDelivery);
    EXPECT_EQ(llamadas, c.esperado) << c.mesas << " " << c.mesa << " " << c.delivery << " " << c.conDelivery;
  }
}

// The version holds back the table only: at 26 with table 3 and "d-9", the delivery is still
// rewritten. At 27 with a table count of 0, an open table 3 gives no call.
TEST_F(PedidoVenta, CambioDeVendedorSoloReescribeLaMesaDesdeLaVersion27) {
  struct Caso {
    int version, mesas, mesa;
    const char* delivery;
    Llamadas esperado;
  };
  const Caso casos[] = {
      {26, 10, 3, "", {}},
      {27, 10, 3, "", {"mesa 3 estado 4"}},
      {27, 0, 3, "", {}},
      {26, 10, 3, "d-9", {"delivery d-9"}},
      {30, 10, 3, "d-9", {"mesa 3 estado 4", "delivery d-9"}},
  };
  for (const Caso& c : casos) {
    Sala(c.mesas, c.mesa, c.delivery, c.version);
    ReescribirPedidoPorVendedor(*venta);
    EXPECT_EQ(llamadas, c.esperado) << c.version << " " << c.mesas << " " << c.delivery;
  }
  // Without orders (empty hooks) nothing happens and nothing fails.
  EnlacesVenta.CrearPedidoDeMesa = nullptr;
  EnlacesVenta.CrearPedidoDelivery = nullptr;
  // Table 3 and "d-9" at version 30 meet the conditions for both orders, so the calls below do get
  // as far as the empty hooks.
  Sala(10, 3, "d-9");
  EXPECT_NO_THROW(ReescribirPedidoPorVendedor(*venta));
  EXPECT_NO_THROW(ReescribirPedidoPorCliente(*venta));
}

TEST_F(PedidoVenta, ElegirUnClienteReescribeElPedidoAunSinId) {
  Cliente({"c1", "C1", "Juan"});
  Cliente({"", "X", "Sin id"});
  Sala(10, 3, "d-1");
  En("C1");
  EXPECT_TRUE(cliente->ElegirCliente());
  EXPECT_EQ(cliente->idClienteVenta, "c1");
  EXPECT_EQ(llamadas, (Llamadas{"mesa 3 estado 4", "delivery d-1"}));
  // Without this, the second comparison would also see the two calls made for C1.
  llamadas.clear();
  En("X");
  // A customer with an empty id is refused and the sale keeps c1, yet both orders are written
  // again.
  EXPECT_FALSE(cliente->ElegirCliente());
  EXPECT_EQ(cliente->idClienteVenta, "c1");
  EXPECT_EQ(llamadas, (Llamadas{"mesa 3 estado 4", "delivery d-1"}));
}

TEST_F(PedidoVenta, OtroClienteDescartaLaGiftCardYReaplicaTodo) {
  Catalogo();
  productos.SetFiltered(false);
  ASSERT_TRUE(productos.Locate("sCodProducto", {TValor::Texto("A")}));
  productos.Edit();
  // The product's rate is multiplied by the customer's last value: 2 × 2.5 gives the 5 expected
  // for C2, while C1, with 1, would leave it at 2.
  productos.FieldByName("rPorcDGR").SetAsFloat(2);
  productos.Post();
  Posicionar("A");
  TRengVentas* a = venta->AgregarProducto(false);
  ASSERT_NE(a, nullptr);
  Cliente({"c1", "C1", "Juan", "Consumidor Final", "", "", "F", 0, 1});
  Cliente({"c2", "C2", "Ana", "Responsable Inscripto", "30-1", "", "T", 0, 2.5});
  int promociones = 0;
  // Hooked after the line is added, so the count covers only what the customer change sets off.
  EnlacesVenta.AplicarPromociones = [&] { ++promociones; };
  En("C1");
  // The card is attached while C1 is current, so moving to C2 is what drops it.
  venta->GiftCardVenta = std::make_unique<TGiftcards>();
  venta->GiftCardVenta->scodigo = std::string("ABC123");
  En("C2");
  cliente->DSClientesDataChange();
  EXPECT_EQ(venta->GiftCardVenta, nullptr);
  EXPECT_EQ(cliente->lblClienteRazonSocial, "C2 / Ana");
  EXPECT_TRUE(cliente->CondVentaCredito);
  EXPECT_EQ(a->rPorcDGR(), C("5"));
  EXPECT_EQ(promociones, 1);
  // Clearing the sale drops a card as well.
  venta->GiftCardVenta = std::make_unique<TGiftcards>();
  cliente->Limpiar();
  EXPECT_EQ(venta->GiftCardVenta, nullptr);
}

}  // namespace
