// The simple payment dialog: quick amounts, the instalment plan, the
// insufficient-amount question and the one provider charged.
#include <gtest/gtest.h>

#include "checkout/CobroPrueba.h"
#include "checkout/MediosDePagoPrueba.h"
#include "checkout/uPagar.h"
#include "support/LocalePrueba.h"

namespace {

class PagarPrueba : public CobroPrueba {
 protected:
  std::unique_ptr<TPagar> Abrir(double total, TConfigPagar config = {}) {
    auto p = std::make_unique<TPagar>(
        config, std::vector<TTipoCondPagoCobro>{{"T1", "VIS", "VISA", 2}, {"T2", "MAE", "MAESTRO", 1}},
        std::vector<TCuotaCobro>{{"C3", "VIS", 3, Pesos(1.10)}});
    cajero.Conectar(p->Dialogos);
    p->Proveedores = &proveedor;
    p->ImporteTotal = Pesos(total);
    p->Mostrar();
    return p;
  }
  CajeroPrueba cajero;
  ProveedorPrueba proveedor;
};

TEST_F(PagarPrueba, DiferenciaChicaPreguntaSiElSaldoEsEfectivo) {
  struct Caso {
    const char* efectivo;
    std::vector<bool> respuestas;
    bool pregunta;
    int resultado;
    const char* efectivoFinal;
  } casos[] = {
      {"99.60", {true}, true, 1, "100.00"}, {"99.60", {false}, true, 0, "99.60"}, {"120", {true}, true, 1, "100.00"},
      {"90", {}, false, 1, "90"},           {"100", {}, false, 1, "100"},
  };
  for (const auto& k : casos) {
    cajero.mensajes.clear();
    auto p = Abrir(100);
    p->actEfectivoExecute();
    p->CambiarTexto(p->TextoEfectivo, k.efectivo);
    cajero.respuestasSiNo = {k.respuestas.begin(), k.respuestas.end()};
    p->Aceptar();
    EXPECT_EQ(!cajero.mensajes.empty(), k.pregunta) << k.efectivo;
    if (k.pregunta) {
      EXPECT_EQ(cajero.mensajes[0],
                "Monto Insuficiente|La suma de los pagos no es suficiente para la venta, ¿el saldo es efectivo?");
    }
    EXPECT_EQ(p->ModalResult, k.resultado) << k.efectivo;
    EXPECT_EQ(p->TextoEfectivo, k.efectivoFinal) << k.efectivo;
  }
}

// The amounts the dialog writes (the cash pre-filled, the quick amounts) and
// what the cashier types read back as the same amounts in either locale.
TEST_F(PagarPrueba, ImportesEscritosYTecleadosEnAmbosLocales) {
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale << " is not generated on this machine: run scripts/setup.sh";
    const std::string d(1, SeparadorDecimal());
    SCOPED_TRACE(locale);
    auto p = Abrir(2500);
    EXPECT_EQ(p->TextoEfectivo, "2500" + d + "00");
    EXPECT_EQ(p->ImporteEfectivo, Pesos(2500));
    EXPECT_EQ(p->BotonesMonto[3], "1000");
    p->btnMontoClick(3);  // replaces the amount due
    p->btnMontoClick(3);
    EXPECT_EQ(p->TextoEfectivo, "2000" + d + "00");
    p->btnMontoClick(2);
    EXPECT_EQ(p->ImporteEfectivo, Pesos(2500));
    p->CambiarTexto(p->TextoEfectivo, "3000" + d + "5");
    EXPECT_EQ(p->Vuelto, Pesos(500.5));
    cajero.respuestasSiNo = {true};  // the excess: "¿el saldo es efectivo?" yes, cash becomes the amount due
    p->Aceptar();
    EXPECT_EQ(p->ModalResult, 1);
    EXPECT_EQ(p->TextoEfectivo, "2500" + d + "00");
    EXPECT_EQ(p->ImporteEfectivo, Pesos(2500));
  }
}

TEST_F(PagarPrueba, PlanDeCuotasRecargaLaTarjeta) {
  auto p = Abrir(300);
  p->SeleccionarTarjeta(0);  // VISA, 3 instalments at 1.10; the card takes the amount due
  EXPECT_TRUE(p->Cuotas.Visible);
  EXPECT_EQ(p->ImporteTarjeta, Pesos(330));
  EXPECT_EQ(p->TextoTarjeta, "330.00");
  EXPECT_EQ(p->TotalACobrar, Pesos(330));
  EXPECT_EQ(p->TextoTotal, "$330.00");
  EXPECT_EQ(p->Vuelto, Currency());
  EXPECT_EQ(p->CoeficienteAplicado, Pesos(1.10));
  EXPECT_EQ(p->DescripcionPago, "Total: $330.00 en 3 Cuota(s) de 110.00 con VISA");
  // The surcharge is what is charged, not an excess to settle in cash.
  p->Aceptar();
  EXPECT_TRUE(cajero.mensajes.empty());
  EXPECT_EQ(p->ModalResult, 1);
  EXPECT_EQ(p->ImporteTarjeta, Pesos(330));

  // Cash after a plan was applied takes its coefficient.
  p = Abrir(100);
  p->SeleccionarTarjeta(0);
  p->actEfectivoExecute();
  EXPECT_EQ(p->TextoEfectivo, "110.00");
}

TEST_F(PagarPrueba, MontosRapidosYNegativos) {
  auto p = Abrir(80);
  EXPECT_EQ((std::vector<std::string>{p->BotonesMonto, p->BotonesMonto + 4}),
            (std::vector<std::string>{"10", "20", "50", "100"}));
  p->btnMontoClick(2);
  EXPECT_EQ(p->TextoEfectivo, "50.00");
  p->btnMontoClick(2);
  EXPECT_EQ(p->TextoEfectivo, "100.00");
  EXPECT_EQ(p->Vuelto, Pesos(20));
  EXPECT_EQ(Abrir(100)->BotonesMonto[3], "500");
  EXPECT_EQ(Abrir(500)->BotonesMonto[3], "1000");

  p = Abrir(100);
  p->actEfectivoExecute();
  p->CambiarTexto(p->TextoEfectivo, "-5");
  p->Aceptar();
  ASSERT_EQ(cajero.mensajes.size(), 1u);
  EXPECT_NE(cajero.mensajes[0].find("El monto de efectivo y/o tarjeta no puede ser negativo."), std::string::npos);
  EXPECT_EQ(p->ModalResult, 0);
}

TEST_F(PagarPrueba, SoloSeCobraUnProveedor) {
  struct Caso {
    TRespuestaPago respuesta;
    int resultado;
  } casos[] = {
      {{1, "PAGO-1", "", "", false, {}, {}}, 1},
      {{2, "", "rejected", "", false, {}, {}}, 2},
      {{2, "", "", "", false, {}, {}}, 0},  // cancelled without a status: try again
  };
  for (const auto& k : casos) {
    proveedor.solicitudes.clear();
    proveedor.respuestas = {k.respuesta};
    auto p = Abrir(100, {true, true, true});
    p->CambiarTexto(p->TextoEfectivo, "0");
    p->CambiarTexto(p->TextoMPQR, "50");
    p->CambiarTexto(p->TextoClover, "50");
    p->Aceptar();
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    EXPECT_EQ(proveedor.solicitudes[0].Proveedor, TProveedorPago::MercadoPagoQR);
    EXPECT_EQ(proveedor.solicitudes[0].Importe, Pesos(50));
    EXPECT_EQ(p->ModalResult, k.resultado);
    EXPECT_EQ(p->IdPago, k.resultado == 1 ? "PAGO-1" : "");
  }
}

// An amount typed for a provider with more than two decimals is charged in
// whole cents (half away from zero), and the dialog keeps what was charged.
TEST_F(PagarPrueba, ElProveedorCobraLoTecleadoEnCentavos) {
  struct Caso {
    std::string TPagar::*campo;
    TProveedorPago proveedor;
    Currency TPagar::*importe;
  } casos[] = {{&TPagar::TextoMPQR, TProveedorPago::MercadoPagoQR, &TPagar::ImporteMPQR},
               {&TPagar::TextoMPPoint, TProveedorPago::MercadoPagoPoint, &TPagar::ImporteMPPoint},
               {&TPagar::TextoClover, TProveedorPago::Clover, &TPagar::ImporteClover}};
  for (const auto& k : casos) {
    SCOPED_TRACE(static_cast<int>(k.proveedor));
    proveedor.solicitudes.clear();
    proveedor.respuestas = {{1, "PAGO-1", "", "", false, {}, {}}};
    auto p = Abrir(100.01, {true, true, true});
    p->CambiarTexto(p->TextoEfectivo, "0");
    p->CambiarTexto((*p).*k.campo, "100.005");
    cajero.respuestasSiNo = {true};  // "¿el saldo es efectivo?", should a fraction of a cent be left
    p->Aceptar();
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    EXPECT_EQ(proveedor.solicitudes[0].Proveedor, k.proveedor);
    EXPECT_EQ(proveedor.solicitudes[0].Importe, Pesos(100.01));
    EXPECT_EQ((*p).*k.importe, Pesos(100.01));
    EXPECT_EQ(p->ModalResult, 1);
  }
}

}  // namespace

namespace {

TEST_F(PagarPrueba, CadaAccionDejaElMedioQueMuestraElDisplay) {
  const struct Caso {
    const char* accion;
    std::function<void(TPagar&)> ejecutar;
    TTipoPago medio;
  } casos[] = {
      {"tarjeta", [](TPagar& p) { p.actTarjetaExecute(); }, TTipoPago::tpTarjeta},
      {"efectivo", [](TPagar& p) { p.actEfectivoExecute(); }, TTipoPago::tpEfectivo},
      {"monto de tarjeta", [](TPagar& p) { p.CambiarTexto(p.TextoTarjeta, "50"); }, TTipoPago::tpTarjeta},
      // A card amount of zero leaves the medium as it was.
      {"monto de tarjeta en cero", [](TPagar& p) { p.CambiarTexto(p.TextoTarjeta, "0"); }, TTipoPago::tpQRBind},
      {"qr", [](TPagar& p) { p.actMPQRExecute(); }, TTipoPago::tpNinguno},
      {"point", [](TPagar& p) { p.actMPPointExecute(); }, TTipoPago::tpNinguno},
      {"clover", [](TPagar& p) { p.actCloverExecute(); }, TTipoPago::tpNinguno},
      {"cancelar", [](TPagar& p) { p.Cancelar(); }, TTipoPago::tpNinguno},
      {"cerrar", [](TPagar& p) { p.FormClose(); }, TTipoPago::tpNinguno},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.accion);
    auto p = Abrir(100);
    TTipoPago medio = TTipoPago::tpQRBind;  // none of the dialog's own
    p->CambiarTipoPago = [&](TTipoPago t) { medio = t; };
    k.ejecutar(*p);
    EXPECT_EQ(medio, k.medio);
  }
}

}  // namespace
