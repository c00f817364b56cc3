// Orders through the program: logged in on the demo company (20 tables,
// two dishes for the kitchen) against the cloud stand-in, the main
// window's sale screen on table 3 keeps its scanned lines as the table's
// order, the order comes back when the table is opened again, and charging
// the table in cash stores the sale and removes the order; a counter sale of
// the dishes leaves the kitchen order of its voucher.
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/ventana/uMain.h"

namespace {

class PedidosMesa : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    LocalPOS.UsarKVS = false;
    LocalPOS.iCantidadDeMesas = 0;
    ShellPrueba::TearDown();
  }
  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }
  void Preparar() {
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      mensajes_.push_back(t + "|" + x);
      return kResCancelar;
    };
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { mensajes_.push_back(t + "|" + x); };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
    CobroEnEfectivo();
  }
  void AbrirVentana(std::unique_ptr<TfrmMain>& v, TPantallaVenta*& p) {
    ASSERT_NO_FATAL_FAILURE(ShellPrueba::AbrirVentana(v));
    p = PantallaVentaActual();
    ASSERT_NE(p, nullptr);
  }
  static int Cuenta(const char* tabla, const std::string& donde = "") {
    return ObtenerValorTablaInt("count(*)", tabla, donde);
  }
  std::string Primero() const { return mensajes_.empty() ? std::string() : mensajes_.front(); }
  std::vector<std::string> mensajes_;
};

TEST_F(PedidosMesa, LaMesaGuardaSusLineasYAlCobrarseSeBorra) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  Preparar();
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v, p));
  // The company's floor: the demo company's 20 tables.
  ASSERT_EQ(LocalPOS.iCantidadDeMesas, 20);

  // Table 3 opened with no order: nothing to load.
  ASSERT_TRUE(AbrirMesaEnPantalla(3, 0));
  EXPECT_EQ(p->Venta().MesaActual, 3);
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);
  Escanear(*p, "0052");
  Escanear(*p, "0053");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 2) << Primero();
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 3 AND iTipo = 1 AND iEstado = 4"), 1);
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = (SELECT id FROM Pedidos WHERE iMesa = 3)"), 2);
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', rTotBruto)", "Pedidos", "iMesa = 3"), "8400.00");

  // Switched away keeping the order, then opened again: the lines are back.
  ASSERT_TRUE(p->LimpiarVenta(true));
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 3"), 1);
  ASSERT_TRUE(AbrirMesaEnPantalla(3, 0));
  ASSERT_EQ(p->Venta().CantidadRenglones(), 2) << Primero();
  EXPECT_EQ(p->TotalVenta(), Currency::FromInt(8400));
  // A product scanned after the load is a line of its own in the order: it
  // never takes (and overwrites) a loaded line's number.
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 3) << Primero();
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = (SELECT id FROM Pedidos WHERE iMesa = 3)"), 3);
  EXPECT_EQ(ObtenerValorTabla("count(DISTINCT idNumLinea)", "PedidosItems", "1 = 1"), "3");

  // Charged in cash: the sale is stored and the table's order is gone.
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes_.empty()) << Primero();
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);
  EXPECT_EQ(Cuenta("Ventas"), 1);
  EXPECT_EQ(Cuenta("Pedidos"), 0);
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
  v->FormClose();
}

TEST_F(PedidosMesa, UnaVentaDeMostradorConPlatosDejaLaComandaDelComprobante) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  Preparar();
  LocalPOS.UsarKVS = true;
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v, p));
  Escanear(*p, "0052");
  Escanear(*p, "0053");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 2) << Primero();
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes_.empty()) << Primero();
  ASSERT_EQ(Cuenta("Ventas"), 1);
  const std::string tipo = ObtenerValorTabla("idTipoDoc", "Ventas", "");
  const int numero = ObtenerValorTablaInt("CAST(idNumDoc AS INTEGER)", "Ventas", "");
  ASSERT_EQ(Cuenta("Pedidos"), 1);
  EXPECT_EQ(ObtenerValorTabla("CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || CAST(iMesa AS INT) || '|' || "
                              "sReferencia",
                              "Pedidos", ""),
            "5|0|0|" + tipo.substr(tipo.size() - 1) + "1-" + std::to_string(numero % 1000));
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = (SELECT id FROM Pedidos) AND iEstado = 4"), 2);
  // The counter order is forgotten with the cleared sale.
  EXPECT_TRUE(p->Venta().PedidoGeneralActual.empty());
  v->FormClose();
}

}  // namespace
