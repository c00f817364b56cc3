// The discount cap of a sale line through the program's own window, on the
// demo company (every customer with a cap of 0): the line and its editor
// read the cap the same way (0 allows no discount), the editor says so and
// offers no quick discount, and the whole-sale discount (F6) tells the
// cashier why the lines did not take it. A customer with a cap of 5 (below
// the product's and the operator's) gets 5 at most, with the editor
// offering only what fits. The customer's VAT condition reaches each line's
// calculation through the window's own hooks.
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "sale/uEnlacesVenta.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uEditarRenglon.h"
#include "sale/screens/uInputNumber.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "ui/uMessageDlg.h"

namespace {

class TopeDescuentoVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    if (v_) v_->FormClose();
    v_.reset();
    ShellPrueba::TearDown();
  }
  void Abrir() {
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
    // The point of sale allows discounts: only the customer's cap limits.
    LocalPOS.rTopeDescuento = 100;
    ASSERT_NO_FATAL_FAILURE(AbrirVentana(v_));
    p_ = PantallaVentaActual();
    ASSERT_NE(p_, nullptr);
    ASSERT_NE(p_->ClienteVenta(), nullptr);
  }
  TRengVentas* Escanear(const char* codigo) {
    QTest::keyClicks(p_->edtProducto, codigo);
    QTest::keyClick(p_->edtProducto, Qt::Key_Return);
    const auto lineas = p_->Venta().Renglones();
    return lineas.empty() ? nullptr : lineas.back();
  }
  struct Editor {
    std::string info;
    std::vector<std::string> rapidos;  // the quick discounts offered
  };
  // The line editor opened on its discount section: what it shows, then
  // "25" typed and accepted.
  // F6 with a whole-sale discount of `porcentaje`; the notice the cashier
  // reads ("" when none).
  std::string DescuentoDeLaVenta(int porcentaje) {
    p_->PanelCliente->EjecutarTeclado = [porcentaje](TfrmInputNumber& f) {
      f.Datos.DescuentoPorc = Currency::FromInt(porcentaje);
      return 1;
    };
    std::string aviso;
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& d) {
      aviso = d.Label1->text().toStdString();
      d.done(1);
    });
    p_->PanelCliente->actMainDescuentosExecute();
    return aviso;
  }
  Editor EditarDescuento(TRengVentas& linea) {
    Editor visto;
    AlAbrirseDialogo([&](QDialog& d) {
      auto* e = qobject_cast<TfrmEditarRenglon*>(&d);
      ASSERT_NE(e, nullptr);
      visto.info = e->lblInfo->text().toStdString();
      for (QToolButton* b : e->btnAccionesRapidas)
        if (b != nullptr && b->isVisibleTo(e)) visto.rapidos.push_back(b->text().toStdString());
      QTest::keyClicks(e, "25");
      QTest::keyClick(e, Qt::Key_Return);
    });
    p_->EditarRenglon(linea, 2);
    return visto;
  }

  std::unique_ptr<TfrmMain> v_;
  TPantallaVenta* p_ = nullptr;
};

TEST_F(TopeDescuentoVentana, ElTopeCeroNoAdmiteDescuentosYLoDice) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  TRengVentas* linea = Escanear("0002");
  ASSERT_NE(linea, nullptr);
  ASSERT_EQ(p_->ClienteVenta()->TopeDescuento(), Currency()) << "the demo customer's cap";
  EXPECT_EQ(linea->TopDiscount, Currency());

  const Editor e = EditarDescuento(*linea);
  EXPECT_EQ(e.info, "Este renglón no admite descuentos (máximo permitido: 0%)");
  EXPECT_TRUE(e.rapidos.empty());
  EXPECT_EQ(linea->Discount(), Currency());

  // F6, 10 % for the whole sale: the line keeps none, and the cashier reads why.
  ASSERT_NE(p_->PanelCliente, nullptr);
  EXPECT_EQ(DescuentoDeLaVenta(10), "El descuento no se aplicó: el cliente, el producto o el operador no admiten descuentos.");
  EXPECT_EQ(linea->Discount(), Currency());
}

// A "No Categorizado" customer gives the line its VAT perception (10.5 % of
// the net) at its next calculation; another customer none.
TEST_F(TopeDescuentoVentana, LaCondicionDelClienteLlegaALaLinea) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  TRengVentas* linea = Escanear("0002");
  ASSERT_NE(linea, nullptr);
  TClienteVenta& c = *p_->ClienteVenta();
  const auto percepcion = [&](const char* condicion) {
    c.Clientes.Edit();
    c.Clientes.FieldByName("sCondicionIVA").SetAsString(condicion);
    c.Clientes.Post();
    EXPECT_EQ(EnlacesVenta.ClienteNoCategorizado(), EnlacesVenta.CondicionIVAClienteActual() == "No Categorizado");
    linea->SetQuantity(linea->Quantity() + Currency::FromInt(1));
    return linea->ImportesActuales().rPercepcionIVA;
  };
  EXPECT_GT(percepcion("No Categorizado"), Currency());
  EXPECT_EQ(percepcion("Consumidor Final"), Currency());
  EXPECT_GT(percepcion("No Categorizado"), Currency());
}

TEST_F(TopeDescuentoVentana, UnTopeDeCincoLimitaLineaYEditorIgual) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  // The current customer's cap becomes 5 and is applied to the sale.
  TClienteVenta& c = *p_->ClienteVenta();
  c.Clientes.Edit();
  c.Clientes.FieldByName("rTopeDescuento").SetAsFloat(5);
  c.Clientes.Post();
  c.CargarCliente("");
  TRengVentas* linea = Escanear("0002");
  ASSERT_NE(linea, nullptr);
  EXPECT_EQ(linea->TopDiscount, Currency::FromInt(5));

  const Editor e = EditarDescuento(*linea);
  EXPECT_EQ(e.info, "Máximo permitido: 5%");
  EXPECT_EQ(e.rapidos, (std::vector<std::string>{"5%"}));
  EXPECT_EQ(linea->Discount(), Currency::FromInt(5));

  EXPECT_EQ(DescuentoDeLaVenta(20), "El descuento se limitó al máximo permitido: 5%.");
  EXPECT_EQ(linea->Discount(), Currency::FromInt(5));
}

}  // namespace
