// A promotion that holds only for some payment media, through the whole
// program path: the checkout driver charges a sale in progress whose line
// carries a cash-or-debit promotion, the real collection screen opens on
// it, the cashier picks a cheque and pays; the promotion leaves the line,
// the screen asks for the full price and the stored voucher is the full
// price. Paying in cash keeps the promotion and stores the discounted sale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "checkout/PantallaCobroPrueba.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "support/AplicacionPrueba.h"

namespace {

class CobroPromocionMedio : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    venta = std::make_unique<TVentaEnCurso>(productos, renglones);
    // One product of 100.00; the promotion of 10 % holds for cash or debit.
    Linea(1, "P2", "P", 1, 100);
    auto l = std::make_unique<TRengVentas>(renglones, true, true, true, true);
    l->RecordCurrent = 1;
    l->idProducto = "P2";
    l->Recalcular();
    linea = &venta->AdoptarRenglon("RengVentas1", std::move(l));
    // The promotions pass from scratch, as the engine writes it through the
    // line's setters.
    EnlacesVenta.AplicarPromociones = [this] {
      ++pasadas;
      linea->SetidPromocion("PROMO-1");
      linea->sMediosPago = "EFECTIVO,DEBITO";
      linea->SetPromotionPorc(Currency::FromInt(10));
    };
    EnlacesVenta.BroadcastCustomerDisplay = [this](const std::string& motivo) {
      medioEnDisplay.push_back(motivo + "=" + std::to_string(static_cast<int>(venta->TipoPagoActual)));
    };
    EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta& cobro, TFormCobrar& form) {
      return MostrarFormCobrarUI(cobro, form, nullptr);
    };
  }
  void TearDown() override {
    venta.reset();
    EnlacesVenta = {};
    CobroPrueba::TearDown();
  }

  // Charges the sale; `cajero` runs on the collection screen once it is up.
  // Without `cajero` nobody touches the screen.
  bool Cobrar(std::function<void(TfrmCobrar&)> cajero, const std::string& preseleccionado = "") {
    if (cajero)
      QTimer::singleShot(0, [this, cajero] {
        auto* f = qobject_cast<TfrmCobrar*>(QApplication::activeModalWidget());
        if (f == nullptr) {
          ADD_FAILURE() << "no collection screen";
          return;
        }
        f->Cobro.Dialogos.PedirTexto = [](const std::string&, const std::string&, std::string& v) {
          v = "000123";
          return true;
        };
        f->Cobro.Dialogos.Informar = [this](const std::string& t) { avisos.push_back(t); };
        f->Cobro.Dialogos.InformarSimple = f->Cobro.Dialogos.Informar;
        tipoPagoAbierto = venta->TipoPagoActual;
        cajero(*f);
        if (f->isVisible()) static_cast<QDialog*>(f)->reject();
      });
    TVentaACobrar c(*venta);
    venta->MedioPreseleccionado = preseleccionado;
    c.Clientes = &clientes;
    c.LimpiarVenta = [this] { renglones.EmptyDataSet(); };
    // The sale screen's own steps for a discount that goes to the prices.
    c.AplicarCoeficiente = [this](Currency k) {
      AplicarCoeficiente(*venta, static_cast<long double>(k.Raw()) / Currency::kEscala);
    };
    c.ResetearCoeficiente = [this] { ResetearCoeficiente(*venta); };
    return CobrarVentaEnCurso(c);
  }

  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TVentaEnCurso> venta;
  TRengVentas* linea = nullptr;
  int pasadas = 0;
  std::vector<std::string> avisos, medioEnDisplay;
  TTipoPago tipoPagoAbierto = TTipoPago::tpNinguno;
};

TEST_F(CobroPromocionMedio, UnChequeQuitaLaPromocionYElComprobanteEsDelPrecioEntero) {
  Currency aCobrarConEfectivo, aCobrarConCheque;
  const bool cobrada = Cobrar([&](TfrmCobrar& f) {
    QCoreApplication::processEvents();
    aCobrarConEfectivo = f.Cobro.TotalACobrar;
    f.Cobro.SeleccionarMedio("Cheque");
    QCoreApplication::processEvents();
    aCobrarConCheque = f.Cobro.TotalACobrar;
    PagarEnPantalla(f, "Cheque", f.Cobro.TextoTotal);
    f.actGrabarExecute();
  });
  EXPECT_TRUE(cobrada) << (avisos.empty() ? "" : avisos.back());
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  EXPECT_EQ(aCobrarConEfectivo, Pesos(90));
  EXPECT_EQ(aCobrarConCheque, Pesos(100));
  EXPECT_GT(pasadas, 1);
  EXPECT_EQ(Filas("SELECT printf('%.2f', rTotBruto) FROM Ventas"), std::vector<std::string>{"100.00"});
  EXPECT_EQ(Filas("SELECT printf('%.2f', SUM(rImporte)) FROM MovCaja"), std::vector<std::string>{"100.00"});
  // Cash on the display while the screen was open, none once it closed.
  EXPECT_EQ(tipoPagoAbierto, TTipoPago::tpEfectivo);
  EXPECT_EQ(venta->TipoPagoActual, TTipoPago::tpNinguno);
  ASSERT_FALSE(medioEnDisplay.empty());
  EXPECT_EQ(medioEnDisplay.back(), "Abrir ventana de Cobrar=" + std::to_string(static_cast<int>(TTipoPago::tpNinguno)));
}

TEST_F(CobroPromocionMedio, EnEfectivoLaPromocionQuedaYElComprobanteEsConDescuento) {
  const bool cobrada = Cobrar([&](TfrmCobrar& f) {
    QCoreApplication::processEvents();
    PagarEnPantalla(f, "Efectivo", "100");
    f.actGrabarExecute();
  });
  EXPECT_TRUE(cobrada) << (avisos.empty() ? "" : avisos.back());
  EXPECT_EQ(Filas("SELECT printf('%.2f', rTotBruto) FROM Ventas"), std::vector<std::string>{"90.00"});
  EXPECT_EQ(Filas("SELECT printf('%.2f', SUM(rImporte)) FROM MovCaja"), std::vector<std::string>{"90.00"});
}

TEST_F(CobroPromocionMedio, LaLeyendaDelDescuentoEnEfectivoLlegaALaPantallaYAlComprobante) {
  // The promotions offer 10 % more for cash, with their ticket legend.
  venta->PorcDescEfectivo = Currency::FromInt(10);
  venta->LeyendaDescuentoEfectivo = "10% OFF EN EFECTIVO";
  std::string enPantalla, enComprobante;
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& cobro) { enComprobante = cobro.TextoDescuentoEfectivo; };
  const bool cobrada = Cobrar([&](TfrmCobrar& f) {
    QCoreApplication::processEvents();
    PagarEnPantalla(f, "Efectivo", "100");
    enPantalla = f.lblDescripcionPago->isVisibleTo(&f) ? f.lblDescripcionPago->text().toStdString() : "(oculta)";
    f.actGrabarExecute();
  });
  EXPECT_TRUE(cobrada) << (avisos.empty() ? "" : avisos.back());
  EXPECT_EQ(enPantalla, "10% OFF EN EFECTIVO");
  EXPECT_EQ(enComprobante, "10% OFF EN EFECTIVO");
}

TEST_F(CobroPromocionMedio, ElDescuentoEnEfectivoDejaElComprobanteEnCentavos) {
  // 10 % off 33.33 for cash is 29.997: the voucher, its line and its cash
  // row all hold the same whole cents, and the change is whole cents too.
  EnlacesVenta.AplicarPromociones = nullptr;
  linea->SetPrice(Pesos(33.33));
  venta->PorcDescEfectivo = Currency::FromInt(10);
  Currency vuelto;
  const bool cobrada = Cobrar([&](TfrmCobrar& f) {
    QCoreApplication::processEvents();
    PagarEnPantalla(f, "Efectivo", "40");
    vuelto = f.Cobro.Vuelto;
    f.actGrabarExecute();
  });
  EXPECT_TRUE(cobrada) << (avisos.empty() ? "" : avisos.back());
  EXPECT_EQ(vuelto, Pesos(10));
  EXPECT_EQ(Filas("SELECT printf('%.4f', rTotBruto), (SELECT printf('%.4f', SUM(rTotal)) FROM VentasItems), "
                  "(SELECT printf('%.4f', SUM(rImporte)) FROM MovCaja) FROM Ventas"),
            std::vector<std::string>{"30.0000|30.0000|30.0000"});
}

TEST_F(CobroPromocionMedio, ElMedioPreseleccionadoCobraTodoSinElCajero) {
  // A quick-pay button preset cash: the screen adds the whole amount and
  // closes by itself.
  EXPECT_TRUE(Cobrar(nullptr, "Efectivo"));
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  EXPECT_EQ(Filas("SELECT sCondPago, printf('%.2f', rImporte) FROM MovCaja"),
            std::vector<std::string>{"EFECTIVO|90.00"});
}

}  // namespace
