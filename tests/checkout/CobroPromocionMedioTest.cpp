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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "checkout/PantallaCobroPrueba.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "core/uFormatosMoneda.h"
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

  // One more line of the product P2 at `precio`, with its line object.
  void OtroRenglon(int id, double precio) {
    Linea(id, "P2", "P", 1, precio);
    auto l = std::make_unique<TRengVentas>(renglones, true, true, true, true);
    l->RecordCurrent = id;
    l->idProducto = "P2";
    l->Recalcular();
    venta->AdoptarRenglon("RengVentas" + std::to_string(id), std::move(l));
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

// A sale of several lines paid in cash or by debit card with 10 % off: the
// discounted total is rounded once for the whole sale, while each line's
// discounted price is rounded on its own. The voucher row, its lines (each
// one's net and taxes too), the cash row, the e-invoice request and the
// ticket carry the same charged cents.
struct VentaConDescuento {
  const char* nombre;
  std::vector<double> precios;
  bool debito;  // a debit card instead of cash
  const char* entregado;
  const char* cobrado;
};

void PrintTo(const VentaConDescuento& v, std::ostream* os) { *os << v.nombre; }

class CobroDescuentoVariosRenglones : public CobroPromocionMedio,
                                      public testing::WithParamInterface<VentaConDescuento> {};

TEST_P(CobroDescuentoVariosRenglones, LosRenglonesSumanLoCobrado) {
  const VentaConDescuento& caso = GetParam();
  EnlacesVenta.AplicarPromociones = nullptr;
  linea->SetPrice(Pesos(caso.precios[0]));
  for (size_t i = 1; i < caso.precios.size(); ++i) OtroRenglon(static_cast<int>(i) + 1, caso.precios[i]);
  if (caso.debito) {
    // The screen lists the active cards of the table as the program has it.
    Sql("ALTER TABLE TiposCondPago ADD COLUMN bActivo TEXT(1);"
        "ALTER TABLE TiposCondPago ADD COLUMN DeletedOn TEXT(24);"
        "INSERT INTO TiposCondPago (id, sCondPago, sDescripcion, iTipo, bActivo) VALUES ('2', 'MAE', 'MAESTRO', 1, "
        "'T')");
    venta->PorcDescDebito = Currency::FromInt(10);
  } else {
    venta->PorcDescEfectivo = Currency::FromInt(10);
  }
  // What the e-invoice request and the ticket are handed: the total and
  // the sum of the lines.
  const auto totales = [](double total, TkbmMemTable& lineas) {
    Currency suma;
    for (lineas.First(); !lineas.Eof(); lineas.Next()) suma += lineas.FieldByName("rTotal").AsCurrency();
    char b[64];
    std::snprintf(b, sizeof b, "%.4f|%.4f", total, suma.ToDouble());
    return std::string(b);
  };
  std::string factura, ticket;
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& c) {
    ticket = totales(c.Total.ToDouble(), *c.dsRenglones);
  };
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) {
    c.EsperaMinimaAfip = std::chrono::milliseconds(0);
    c.SolicitarCAEEnHilo();
  };
  EnlacesCobro.SolicitarCAE = [&](TTrabajoAfip& t) {
    factura = totales(t.Total, *t.Renglones);
    t.ResultadoFE.Aprobado = true;
  };
  const bool cobrada = Cobrar([&](TfrmCobrar& f) {
    QCoreApplication::processEvents();
    if (caso.debito) {
      const auto& t = f.Cobro.Tarjetas;
      const auto maestro = std::find_if(t.begin(), t.end(), [](const auto& x) { return x.sCondPago == "MAE"; });
      ASSERT_NE(maestro, t.end());
      f.Cobro.SeleccionarTarjeta(static_cast<int>(maestro - t.begin()));
    }
    PagarEnPantalla(f, caso.debito ? "Tarjeta" : "Efectivo", caso.entregado);
    f.actGrabarExecute();
  });
  ASSERT_TRUE(cobrada) << (avisos.empty() ? "" : avisos.back());
  const std::string c = std::string(caso.cobrado) + "00";
  EXPECT_EQ(Filas("SELECT printf('%.4f', rTotBruto), printf('%.4f', rTotNeto + rTotImpuestos - rTotDescuento - "
                  "rTotPromociones), (SELECT printf('%.4f', SUM(rTotal)) FROM VentasItems), (SELECT printf('%.4f', "
                  "SUM(rImporte)) FROM MovCaja) FROM Ventas"),
            std::vector<std::string>{c + "|" + c + "|" + c + "|" + c});
  EXPECT_EQ(factura, c + "|" + c);
  EXPECT_EQ(ticket, c + "|" + c);
  // Each stored line in whole cents, its net and taxes making its total.
  EXPECT_EQ(Filas("SELECT count(*) FROM VentasItems WHERE round(rTotal, 2) <> rTotal OR round(rNeto, 2) <> rNeto OR "
                  "round(rImpuestos, 2) <> rImpuestos OR "
                  "round(rNeto - rDescuentos - rPromociones + rImpuestos - rTotal, 4) <> 0"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(Filas("SELECT count(*) FROM VentasItems"), std::vector<std::string>{std::to_string(caso.precios.size())});
}

INSTANTIATE_TEST_SUITE_P(
    Ventas, CobroDescuentoVariosRenglones,
    testing::Values(VentaConDescuento{"TresDe33_33", {33.33, 33.33, 33.33}, false, "100", "89.99"},
                    VentaConDescuento{"TresDe10_01", {10.01, 10.01, 10.01}, false, "30", "27.03"},
                    VentaConDescuento{"ElRestoVaAlMayor", {50.05, 20.05, 10.05}, false, "80", "72.14"},
                    VentaConDescuento{"DosRenglones", {0.05, 19.95}, false, "20", "18.00"},
                    VentaConDescuento{"UnRenglon", {33.33}, false, "40", "30.00"},
                    VentaConDescuento{"TresDe33_33ConDebito", {33.33, 33.33, 33.33}, true, "99.99", "89.99"}),
    [](const testing::TestParamInfo<VentaConDescuento>& i) { return std::string(i.param.nombre); });

TEST_F(CobroPromocionMedio, UnComprobanteQueFallaDevuelveLosRenglonesSinElResto) {
  // Three lines of 33.33, 10 % off in cash: the first voucher fails at the
  // e-invoice, the sale is back to its own lines; the second one stores the
  // discounted sale with its remainder once.
  EnlacesVenta.AplicarPromociones = nullptr;
  linea->SetPrice(Pesos(33.33));
  OtroRenglon(2, 33.33);
  OtroRenglon(3, 33.33);
  venta->PorcDescEfectivo = Currency::FromInt(10);
  bool falla = true;
  EnlacesCobro.EmitirAntesDeGuardar = [&falla](TCobrarVenta& c) {
    if (falla) c.ErrorFE = "Error de Factura Electrónica: comprobante rechazado";
  };
  const auto pagar = [](TfrmCobrar& f) {
    QCoreApplication::processEvents();
    PagarEnPantalla(f, "Efectivo", "100");
    f.actGrabarExecute();
  };
  const auto lineas = [this] {
    std::vector<std::string> r;
    for (renglones.First(); !renglones.Eof(); renglones.Next())
      r.push_back(FormatearMoneda(renglones.FieldByName("rTotal").AsCurrency()) + "/" +
                  FormatearMoneda(renglones.FieldByName("rImpuestos").AsCurrency()));
    return r;
  };
  const std::vector<std::string> antes = lineas();
  EXPECT_FALSE(Cobrar(pagar));
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_EQ(lineas(), antes);
  falla = false;
  mensajes.clear();
  EXPECT_TRUE(Cobrar(pagar)) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(Filas("SELECT printf('%.4f', rTotBruto), (SELECT printf('%.4f', SUM(rTotal)) FROM VentasItems), "
                  "(SELECT printf('%.4f', SUM(rImporte)) FROM MovCaja) FROM Ventas"),
            std::vector<std::string>{"89.9900|89.9900|89.9900"});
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
