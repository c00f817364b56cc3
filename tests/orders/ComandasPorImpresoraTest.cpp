// A table item for two kitchen printers that only the first printed (the
// second failed once): what each printer printed follows the item when the
// table's bill is split, so the next sweep asks nothing and reaches only the
// printer that missed it; and deleting the line from the sale sends the
// cancellation to the printer that printed it, not to the other.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orders/PedidosPrueba.h"
#include "orders/uSeparacionCuentas.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uComandaPedido.h"
#include "printing/uEnlacesImpresion.h"

namespace {

class ComandasPorImpresora : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    impresoras_ = std::make_shared<ImpresorasFalsas>(std::set<std::string>{"K1", "K2"});
    EnlacesImpresion.ImpresorasSistema = [i = impresoras_] { return i; };
    ajustes_ = {LocalPOS.Comandera1, LocalPOS.Comandera2, LocalPOS.UsarImpresoraPOSComanda,
                LocalPOS.ImprimirComandaAlEliminarRenglon};
    LocalPOS.Comandera1 = "K1";
    LocalPOS.Comandera2 = "K2";
    LocalPOS.UsarImpresoraPOSComanda = true;
    LocalPOS.ImprimirComandaAlEliminarRenglon = true;
    // The milanesa goes to kitchen printers 1 and 2.
    ASSERT_TRUE(productos.Locate("id", {TValor::Texto("mila-0001")}));
    productos.Edit();
    productos.FieldByName("iTag").SetAsFloat(1);
    productos.FieldByName("iTag2").SetAsFloat(2);
    productos.Post();
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      preguntas.push_back(t + "|" + x);
      return kResCancelar;
    };
    // The cancellation as the composition root wires it for the sale.
    EnlacesVenta.ImprimirComandaCancelacion = [this](Currency cantidad, const std::string& nombre,
                                                     const std::string& idProducto, int mesa,
                                                     const std::map<int, Currency>& porComandera) {
      ASSERT_TRUE(productos.Locate("id", {TValor::Texto(idProducto)}));
      ImprimirComandaCancelacion(nombre, productos, mesa, cantidad.ToDouble(), porComandera);
    };
  }
  void TearDown() override {
    LocalPOS.Comandera1 = ajustes_.k1;
    LocalPOS.Comandera2 = ajustes_.k2;
    LocalPOS.UsarImpresoraPOSComanda = ajustes_.comanda;
    LocalPOS.ImprimirComandaAlEliminarRenglon = ajustes_.alEliminar;
    EnlacesImpresion = {};
    PedidosPrueba::TearDown();
  }

  // Table `mesa` with `cantidad` milanesas, swept once while K2 fails: K1
  // printed them, K2 not.
  void ServidaSoloEnK1(int mesa, double cantidad) {
    Pedido("p" + std::to_string(mesa), mesa, 1, 4);
    Item("i" + std::to_string(mesa), "p" + std::to_string(mesa), 1, "mila-0001", cantidad, 100, 0,
         ", iCantidadImpreso", ", 0");
    Sql("UPDATE PedidosItems SET sNombre = 'Milanesa'");
    impresoras_->fallaUnaVez = "K2";
    EXPECT_ANY_THROW(Barrer(mesa));
    ASSERT_EQ(Lineas("K1").size(), 1u);
  }
  void Barrer(int mesa) { ImprimirLineaPorPOSComanda(mesa, "", false, {&productos, &extendidos, nullptr}, {}); }

  // The item lines of every ticket a printer received, in order.
  std::vector<std::string> Lineas(const std::string& impresora) {
    std::vector<std::string> r;
    for (const auto& t : impresoras_->Trabajos()) {
      if (t.impresora != impresora) continue;
      for (const std::string& l : DecodificarLineas(Unir(t.elementos)))
        if (l.find(" X ") != std::string::npos) r.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
    }
    return r;
  }

  std::shared_ptr<ImpresorasFalsas> impresoras_;
  std::vector<std::string> preguntas;

 private:
  struct {
    std::string k1, k2;
    bool comanda, alEliminar;
  } ajustes_;
};

TEST_F(ComandasPorImpresora, LaSeparacionLlevaLoQueImprimioCadaComandera) {
  ServidaSoloEnK1(4, 3);
  // One unit stays in sub-account 1, two go to sub-account 2.
  std::vector<std::vector<TProducto>> listas;
  ASSERT_TRUE(CargarListasCuentas(4, 2, listas));
  ASSERT_EQ(listas[0].size(), 3u);
  listas[1] = {listas[0][1], listas[0][2]};
  listas[0].resize(1);
  GuardarSeparacionCuentas(4, listas);

  Barrer(4);
  EXPECT_TRUE(preguntas.empty()) << preguntas.front();
  EXPECT_EQ(Lineas("K1"), std::vector<std::string>{"3.00 X Milanesa"}) << "K1 has printed all three already";
  EXPECT_EQ(Lineas("K2"), (std::vector<std::string>{"3.00 X Milanesa", "1.00 X Milanesa", "2.00 X Milanesa"}));
  EXPECT_EQ(Valor("SELECT group_concat(printf('%g/%g', rCantidad, iCantidadImpreso), ',') FROM (SELECT * FROM "
                  "PedidosItems ORDER BY iCuenta)"),
            "1/1,2/2");
  EXPECT_EQ(Valor("SELECT count(*) FROM ComandasPorImpresora"), "0");
}

TEST_F(ComandasPorImpresora, BorrarLaLineaCancelaSoloEnLaComanderaQueLaImprimio) {
  ServidaSoloEnK1(5, 2);
  AbrirMesaCargada(5, 0);
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  ASSERT_TRUE(venta->EliminarRenglon(*venta->Renglones()[0]));
  const std::vector<std::string> k1 = Lineas("K1");
  ASSERT_EQ(k1.size(), 2u);
  EXPECT_EQ(k1[1].rfind("2.00 X Se canceló el pedido de 2", 0), 0u) << k1[1];
  EXPECT_EQ(Lineas("K2").size(), 1u) << "only the failed ticket: K2 never printed it";
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
}

}  // namespace
