// The Payway and Unicobros confirmation dialogs offscreen, their workers
// against the two stand-ins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPushButton>

#include "checkout/uCobro.h"
#include "payments/TerminalesNubeFixture.h"
#include "payments/screens/uConfirmarPayway.h"
#include "payments/screens/uConfirmarUnicobros.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "sale/uTarjetas.h"
#include "support/AplicacionPrueba.h"
#include "support/AvisosPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

using nlohmann::ordered_json;
using R = TerminalesNubePrueba;

namespace {

const std::string kPagos = "/v1/paystore_terminals/terminal_payments/payments";

class DialogosTerminalNube : public TerminalesNube {
 protected:
  void SetUp() override {
    TerminalesNube::SetUp();
    TPayway::DialogoMostrado(false);
    TUnicobros::DialogoMostrado(false);
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    TiemposTerminalNube.Paso = 5;
    EnlacesPagos.EstadoCustomerDisplay = [this](int e) { display_.push_back(std::to_string(e)); };
    EnlacesPagos.RefrescarCustomerDisplay = [this](const std::string& m) { display_.push_back("r:" + m); };
    EnlacesPagos.MostrarInfoPrincipal = [this](const std::string& t) { info_.push_back(t); };
  }
  void TearDown() override {
    TiemposTerminalNube = {};
    TKestrovaTheme::Liberar();
    TerminalesNube::TearDown();
  }
  template <typename D>
  std::unique_ptr<D> Abrir(const char* importe) {
    auto d = std::make_unique<D>();
    d->Importe = Currency::FromDouble(std::stod(importe));
    d->Referencia = "REF-1";
    d->lblTotal->setText(QString("$") + importe);
    d->show();
    return d;
  }
  static bool Cerrado(QDialog& d) { return Esperar([&] { return !d.isVisible(); }, std::chrono::seconds(15), true); }
  static bool Hasta(const std::function<bool()>& listo) { return Esperar(listo, std::chrono::seconds(15), true); }
  static std::string Texto(QLabel* l) { return l->text().toStdString(); }
  // Every text lblEstado shows, in order, while the returned timer lives.
  static std::unique_ptr<QTimer> Textos(QLabel* l, std::vector<std::string>& vistos) {
    auto t = std::make_unique<QTimer>();
    t->setInterval(0);
    QObject::connect(t.get(), &QTimer::timeout, [l, &vistos] {
      const std::string s = l->text().toStdString();
      if (l->isVisible() && (vistos.empty() || vistos.back() != s)) vistos.push_back(s);
    });
    t->start();
    return t;
  }

  AplicacionPrueba<QApplication> app_;
  std::vector<std::string> display_, info_;
};

// The collection screen's calculator with the system's providers, as the
// screen builds it: a line of a terminal medium opens the real dialog.
class CobroTerminalNube : public DialogosTerminalNube {
 protected:
  void SetUp() override {
    DialogosTerminalNube::SetUp();
    LocalPOS.iCantidadDecimales = 2;
    ListaTarjetas.clear();
  }
  void TearDown() override {
    c_.reset();
    ListaTarjetas.clear();
    DialogosTerminalNube::TearDown();
  }
  TCobro& Abrir(double total, std::vector<TCuotaCobro> cuotas = {}, std::vector<TTipoCondPagoCobro> tipos = {}) {
    TConfigCobro config;
    config.Payway = config.Unicobros = true;
    c_ = std::make_unique<TCobro>(config, std::move(tipos), std::move(cuotas));
    c_->Proveedores = &ProveedoresPagoSistema();
    c_->TotalACobrar = c_->TotalSinDescuento = Currency::FromDouble(total);
    c_->IdVenta = "ab-cd-1";
    c_->IniciarCobro();
    return *c_;
  }
  // Adds a line of `medio`; `paso` drives its dialog (none: it must close
  // by itself). A dialog still open 20 s later is closed with -1.
  void Agregar(const std::string& medio, const std::string& importe,
               std::function<void(TfrmConfirmarTerminalNube&)> paso = {}, std::function<void()> elegido = {}) {
    AlAbrirseDialogoDe<TfrmConfirmarTerminalNube>([paso](TfrmConfirmarTerminalNube& d) {
      QPointer<TfrmConfirmarTerminalNube> abierto(&d);
      QTimer::singleShot(20000, [abierto] {
        if (abierto && abierto->isVisible()) static_cast<QDialog*>(abierto.data())->done(-1);
      });
      if (paso) paso(d);
    });
    c_->SeleccionarMedio(medio);
    if (elegido) elegido();
    c_->SetTextoTotal(importe);
    c_->btnAgregarClick();
  }
  // Waits for the choices of an approval not confirmed; checks the dialog
  // cannot be closed without one.
  static void EsperarConflicto(TfrmConfirmarTerminalNube& d, const std::string& referencia) {
    ASSERT_TRUE(Hasta([&] { return d.Estado == "CONFLICT" && d.AprobacionSinConfirmar(); }));
    EXPECT_TRUE(d.pnlConflicto->isVisible());
    EXPECT_NE(Texto(d.lblEstado).find("Referencia: " + referencia), std::string::npos) << Texto(d.lblEstado);
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    QTest::qWait(20);
    EXPECT_TRUE(d.isVisible()) << "an approval is never closed by Esc or the window";
    EXPECT_EQ(d.Estado, "CONFLICT");
  }

  std::unique_ptr<TCobro> c_;
};

// The terminal approved; the reads that confirm it fail twice and then
// answer: one line with the provider's reference, nothing sent twice.
TEST_F(CobroTerminalNube, UnaAprobacionSeConfirmaAunqueLaLecturaFalle) {
  struct Caso {
    const char* medio;
    TerminalesNubePrueba* prueba;
    std::vector<std::string> estados;
    const char* referencia;
    const char* consulta;
  } casos[] = {
      {"Payway (Tarjeta)", payway_.get(), {"PAYMENT_REQUEST", "CONFIRMED", "!500", "!503", "CONFIRMED"}, "5001",
       "/v1/paystore_terminals/terminal_payments/payments/5001?"},
      {"Unicobros", unicobros_.get(), {"100", "200", "!500", "!503", "200"}, "CUP-OP1",
       "/2.0/transactions/coupons/ab-cd-1"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.medio);
    k.prueba->Reiniciar();
    k.prueba->Estados(k.estados, k.prueba == unicobros_.get() ? ordered_json(10) : ordered_json());
    Abrir(10);
    Agregar(k.medio, "10");
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    EXPECT_EQ(ListaTarjetas[0]->Referencia, k.referencia);
    EXPECT_EQ(ListaTarjetas[0]->TotalConCoeficiente, Currency::FromInt(10));
    EXPECT_EQ(k.prueba->Peticiones("GET", k.consulta).size(), 5u) << "two polls and three confirming reads";
    EXPECT_EQ(c_->ModalResult, 1);
  }
}

// The confirming reads fail for good: the dialog stays in "CONFLICT" until
// the cashier reads again, reverses or records it; each choice ends in one
// stored line or one reversal.
TEST_F(CobroTerminalNube, UnaAprobacionSinConfirmarEsperaLaEleccionDelCajero) {
  const std::string pagos = "/v1/paystore_terminals/terminal_payments/payments";
  const std::string reversas = "/v1/paystore_terminals/terminal_reversals/reversals";
  enum Eleccion { Consultar, Revertir, Registrar };
  struct Caso {
    const char* medio;
    Eleccion eleccion;
    size_t lineas;
    size_t reversiones;
  } casos[] = {
      {"Payway (Tarjeta)", Registrar, 1, 0}, {"Payway (Tarjeta)", Revertir, 0, 1}, {"Payway (Tarjeta)", Consultar, 1, 0},
      {"Unicobros", Registrar, 1, 0},        {"Unicobros", Revertir, 0, 0},        {"Unicobros", Consultar, 1, 0},
  };
  for (const auto& k : casos) {
    const bool payway = std::string(k.medio) != "Unicobros";
    SCOPED_TRACE(std::string(k.medio) + " " + std::to_string(k.eleccion));
    TerminalesNubePrueba& prueba = payway ? *payway_ : *unicobros_;
    prueba.Reiniciar();
    if (payway) {
      prueba.Estados({"PAYMENT_REQUEST", "CONFIRMED", "!500"});
    } else {
      prueba.Estados({"100", "200", "!500"}, 10);
    }
    const std::string referencia = payway ? "5001" : "CUP-OP1";
    Abrir(10);
    Agregar(k.medio, "10", [&](TfrmConfirmarTerminalNube& d) {
      EsperarConflicto(d, referencia);
      if (k.eleccion == Consultar) {
        if (payway) {
          prueba.Estados({"CONFIRMED"});
        } else {
          prueba.Estados({"200"}, 10);
        }
        d.btnConsultarDeNuevo->click();
      } else if (k.eleccion == Revertir) {
        d.btnRevertirPago->click();
      } else {
        d.btnRegistrarAprobado->click();
      }
      EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(ListaTarjetas.size(), k.lineas);
    if (k.lineas) {
      EXPECT_EQ(ListaTarjetas[0]->Referencia, referencia);
    }
    if (payway) {
      const auto r = payway_->Peticiones("POST", reversas);
      ASSERT_EQ(r.size(), k.reversiones);
      if (k.reversiones) {
        EXPECT_NE(r[0]["cuerpo"].get<std::string>().find(R"("payment_id":"5001")"), std::string::npos);
      }
      EXPECT_TRUE(payway_->Peticiones("PUT", pagos + "/5001/cancellations").empty()) << "an approval is not cancelled";
      EXPECT_EQ(payway_->Peticiones("POST", pagos + "?").size(), 1u);
    } else {
      EXPECT_EQ(unicobros_->Peticiones("POST", "/p/pos/").size(), 1u);
      EXPECT_EQ(unicobros_->Peticiones("DELETE", "/p/pos/").size(), 1u) << "only the cancel before the send";
    }
  }
}

TEST_F(DialogosTerminalNube, SinConfiguracionNoArrancaYEscCierraSinPedirNada) {
  LocalPOS.PaywayTerminalID = " ";
  LocalPOS.UnicobrosDevice = "<Ninguna>";
  const auto probar = [&](TfrmConfirmarTerminalNube& d, const char* proveedor) {
    SCOPED_TRACE(proveedor);
    QTest::qWait(50);
    EXPECT_EQ(Texto(d.lblEstado), std::string("Verifique esten configurados los parametros de ") + proveedor +
                                      " en la página de configuración de su Empresa.");
    EXPECT_FALSE(d.TrabajoEnCurso());
    QTest::keyClick(&d, Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(d));
    EXPECT_EQ(d.result(), 2);
    EXPECT_EQ(d.Estado, "CANCELED");
  };
  probar(*Abrir<TfrmConfirmarPayway>("10"), "Payway");
  probar(*Abrir<TfrmConfirmarUnicobros>("10"), "Unicobros");
  EXPECT_TRUE(payway_->Peticiones().empty());
  EXPECT_TRUE(unicobros_->Peticiones().empty());
}

TEST_F(DialogosTerminalNube, PaywaySinTokenQuedaIniciandoYNoMandaElPago) {
  payway_->Guion("GET", "/v1/oauth/accesstoken", {R::Respuesta(200, {{"token_type", "x"}})});
  auto d = Abrir<TfrmConfirmarPayway>("10");
  ASSERT_TRUE(Hasta([&] { return !payway_->Peticiones().empty() && !d->TrabajoEnCurso(); }));
  QTest::qWait(30);
  EXPECT_EQ(Texto(d->lblEstado), "Inicializando Payway... espere...");
  EXPECT_TRUE(payway_->Peticiones("POST", kPagos).empty());
  // The cancel asks for an empty payment id; refused, the dialog stays;
  // closing the window ends it with 2.
  payway_->Guion("PUT", kPagos + "/", {R::Respuesta(404, {{"errors", ordered_json::array()}})});
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Texto(d->lblEstado), kTextoNoCancelableTerminalNube);
  EXPECT_EQ(d->Estado, "CONFLICT");
  d->close();
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(display_, (std::vector<std::string>{"7", "3", "7"}));
}

TEST_F(DialogosTerminalNube, PaywayLimpiaLosPendientesAntesDelPagoConOSinAviso) {
  for (bool aviso : {true, false}) {
    SCOPED_TRACE(aviso);
    payway_->Reiniciar();
    info_.clear();
    LocalPOS.LimpiarOperacionesPendientesPayway = aviso;
    payway_->Estados({"PAYMENT_REQUEST", "CONFIRMED"});
    auto d = Abrir<TfrmConfirmarPayway>("100.01");
    d->Metodo = "QR_CODE";
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 1) << "a Payway approval is not compared with the amount";
    EXPECT_EQ(d->IdPago, "5001");
    EXPECT_EQ(d->Aprobado, Currency());
    EXPECT_EQ(d->Resultado.Lote, "007");
    EXPECT_EQ(d->Resultado.Cupon, "0012");
    EXPECT_EQ(d->Resultado.Terminal, "TERM-01");
    EXPECT_EQ(d->Resultado.Estado, "CONFIRMED");
    std::vector<std::string> orden;
    for (const auto& p : payway_->Peticiones()) orden.push_back(p["metodo"].get<std::string>() + " " + p["ruta"].get<std::string>());
    ASSERT_GE(orden.size(), 4u);
    EXPECT_EQ(orden[0].rfind("GET /v1/oauth/accesstoken", 0), 0u);
    EXPECT_EQ(orden[1].rfind("POST " + kPagos + "/searches", 0), 0u) << "the clean-up goes before the payment";
    EXPECT_EQ(orden[2].rfind("POST " + kPagos + "?cuit", 0), 0u);
    const auto pago = payway_->Peticiones("POST", kPagos + "?");
    ASSERT_EQ(pago.size(), 1u);
    EXPECT_NE(pago[0]["cuerpo"].get<std::string>().find(R"("payment_amount":"10001")"), std::string::npos);
    EXPECT_NE(pago[0]["cuerpo"].get<std::string>().find(R"("terminal_operation_method":"QR_CODE")"), std::string::npos);
    // Two polls and the last check.
    EXPECT_EQ(payway_->Peticiones("GET", kPagos + "/5001?").size(), 3u);
    const std::vector<std::string> avisos =
        aviso ? std::vector<std::string>{"Limpiando pagos pendientes...", ""} : std::vector<std::string>{};
    EXPECT_EQ(info_, avisos);
  }
}

TEST_F(DialogosTerminalNube, PaywayRechazadoYPagoNoEnviado) {
  payway_->Estados({"PAYMENT_REQUEST", "DECLINED"});
  auto d = Abrir<TfrmConfirmarPayway>("50");
  std::vector<std::string> vistos;
  auto t = Textos(d->lblEstado, vistos);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(Texto(d->lblEstado), "Respuesta no esperada: (RECHAZADO)");
  EXPECT_NE(std::find(vistos.begin(), vistos.end(),
                      "El pago fue rechazado, reintente nuevamente o pruebe otro medio de pago"),
            vistos.end());

  payway_->Reiniciar();
  payway_->Guion("POST", kPagos + "?", {R::Respuesta(400, {{"errors", {{{"code", "1"}}}}})});
  auto e = Abrir<TfrmConfirmarPayway>("50");
  ASSERT_TRUE(Hasta([&] { return e->Estado == "ALREADY" && !e->TrabajoEnCurso(); }));
  EXPECT_EQ(Texto(e->lblEstado), "Error: ");
  EXPECT_TRUE(e->lblEstado->isVisible());
  EXPECT_TRUE(e->isVisible());
  EXPECT_TRUE(payway_->Peticiones("GET", kPagos + "/").empty());
}

TEST_F(DialogosTerminalNube, CerrarLaVentanaMientrasEsperaCancelaYNoPideMas) {
  payway_->Estados({"PAYMENT_REQUEST"});
  auto d = Abrir<TfrmConfirmarPayway>("20");
  ASSERT_TRUE(Hasta([&] { return payway_->Peticiones("GET", kPagos + "/5001?").size() >= 2; }));
  d->close();
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(d->Estado, "CANCELED");
  ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
  const size_t consultas = payway_->Peticiones("GET", kPagos + "/5001?").size();
  EXPECT_EQ(payway_->Peticiones("PUT", kPagos + "/5001/cancellations").size(), 1u);
  QTest::qWait(100);
  EXPECT_EQ(payway_->Peticiones("GET", kPagos + "/5001?").size(), consultas) << "no request after the close";
  EXPECT_EQ(display_, (std::vector<std::string>{"3", "7"}));
}

TEST_F(DialogosTerminalNube, UnicobrosApruebaSoloPorElImportePedido) {
  struct Caso {
    const char* pedido;
    double cupon;
    int resultado;
  } casos[] = {{"100.01", 100.00, 2}, {"100.01", 100.01, 1}, {"100.00", 100.005, 1}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.pedido) + " " + std::to_string(k.cupon));
    unicobros_->Reiniciar();
    display_.clear();
    unicobros_->Estados({"100", "200"}, k.cupon);
    auto d = Abrir<TfrmConfirmarUnicobros>(k.pedido);
    if (k.resultado == 2) {
      // Charged, but for another amount: the cashier decides, here that it
      // was annulled on the terminal.
      ASSERT_TRUE(Hasta([&] { return d->AprobacionSinConfirmar(); }));
      EXPECT_EQ(Texto(d->lblEstado), TextoAprobacionSinConfirmar("El monto recibido no coincide con el esperado. "
                                                                "Esperado: $100.01, Recibido: $100.00",
                                                                "CUP-OP1"));
      EXPECT_EQ(d->btnRevertirPago->text().toStdString(), "Ya lo anulé en la terminal");
      d->btnRevertirPago->click();
    }
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), k.resultado);
    if (k.resultado == 1) {
      EXPECT_EQ(d->IdPago, "CUP-OP1");
      EXPECT_EQ(d->Aprobado, Currency::FromDouble(k.cupon));
      EXPECT_EQ(d->Resultado.NumerosTarjeta, "1234");
      EXPECT_EQ(d->Resultado.NombreTarjeta, "VISA");
    }
    // The terminal's open operation was cancelled before the send.
    const auto todas = unicobros_->Peticiones();
    ASSERT_GE(todas.size(), 2u);
    EXPECT_EQ(todas[0]["metodo"], "DELETE");
    EXPECT_EQ(todas[1]["metodo"], "POST");
    EXPECT_EQ(todas[1]["ruta"], "/p/pos/URO%3ASN-0001/operation");
    EXPECT_EQ(unicobros_->Peticiones("GET", "/2.0/transactions/coupons/REF-1").size(), 3u);
    EXPECT_EQ(display_, (std::vector<std::string>{"1", "r:"}));
  }
}

TEST_F(DialogosTerminalNube, UnicobrosEnvioRechazadoOSinConexion) {
  unicobros_->Guion("POST", "/p/pos/", {R::Respuesta(409, {{"error", true}, {"message", "terminal ocupada"}})});
  auto d = Abrir<TfrmConfirmarUnicobros>("10");
  ASSERT_TRUE(Hasta([&] { return d->Estado == "ALREADY" && !d->TrabajoEnCurso(); }));
  EXPECT_EQ(Texto(d->lblEstado), "Error: terminal ocupada");
  EXPECT_FALSE(d->pbGeneral->isVisible());
  EXPECT_TRUE(unicobros_->Peticiones("GET", "/2.0/").empty());
  EXPECT_EQ(unicobros_->Peticiones("POST", "/p/pos/").size(), 1u);

  ordered_json resolucion = R::Respuesta(200, {{"data", {{"uid", "OP-1"}}}});
  resolucion["razon"] = "Host name resolution failed";
  unicobros_->Guion("POST", "/p/pos/", {resolucion});
  auto e = Abrir<TfrmConfirmarUnicobros>("10");
  ASSERT_TRUE(Hasta([&] { return e->SinConexion && !e->TrabajoEnCurso(); }));
  EXPECT_EQ(Texto(e->lblEstado), "Sin conexión a internet. Por favor reintente.");
  EXPECT_EQ(Texto(e->lblConexion), "Sin conexión");
  EXPECT_TRUE(e->imgWifiGrande->isVisible());
  EXPECT_FALSE(e->imgMP1->isVisible());
}

TEST_F(DialogosTerminalNube, UnCancelarRechazadoDejaAbiertoYOtroCierra) {
  unicobros_->Estados({"100"});
  auto d = Abrir<TfrmConfirmarUnicobros>("10");
  ASSERT_TRUE(Hasta([&] { return !unicobros_->Peticiones("GET", "/2.0/").empty(); }));
  unicobros_->Guion("DELETE", "/p/pos/", {R::Respuesta(200, {{"result", false}}), R::Respuesta(200, {{"result", false}}),
                                          R::Respuesta(200, {{"result", false}})});
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Texto(d->lblEstado), "El pago enviado no puede ser cancelado. Cancelelo manualmente en el dispositivo.");
  EXPECT_EQ(d->Estado, "CONFLICT");
  EXPECT_EQ(d->IdOperacion, "");
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(d->Estado, "CANCELED");
}

TEST_F(DialogosTerminalNube, ElIndicadorDeConexionSigueLaCalidad) {
  struct Caso {
    int32_t calidad;
    bool estadoSiEstable;
    TIndicadorTerminalNube i;
  } casos[] = {
      {100, false, {"Conexión estable", false, true, false, false}},
      {90, true, {"Conexión estable", false, true, true, false}},
      {89, false, {"Conexión inestable", true, true, false, false}},
      {30, true, {"Conexión inestable", true, true, false, false}},
      {29, false, {"Sin conexión", true, false, false, true}},
      {0, true, {"Sin conexión", true, false, false, true}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.calidad);
    const auto i = IndicadorTerminalNube(k.calidad, k.estadoSiEstable);
    EXPECT_EQ(i.Texto, k.i.Texto);
    EXPECT_EQ(i.Panel, k.i.Panel);
    EXPECT_EQ(i.Imagen, k.i.Imagen);
    EXPECT_EQ(i.Estado, k.i.Estado);
    EXPECT_EQ(i.WifiGrande, k.i.WifiGrande);
  }
  // Ties to even at two decimals.
  EXPECT_EQ(DosDecimalesPar(Currency::FromRaw(1000050)), Currency::FromRaw(1000000));
  EXPECT_EQ(DosDecimalesPar(Currency::FromRaw(1000150)), Currency::FromRaw(1000200));
  EXPECT_EQ(DosDecimalesPar(Currency::FromRaw(1000051)), Currency::FromRaw(1000100));
  EXPECT_EQ(DosDecimalesPar(Currency::FromRaw(-1000150)), Currency::FromRaw(-1000200));
}

// The answer of the payment request is lost after the cloud created the
// payment: the terminal gets one request, found again by its reference,
// and the sale one line.
TEST_F(CobroTerminalNube, PaywayConLaRespuestaDelPagoPerdidaNoCobraDosVeces) {
  const std::string pagos = "/v1/paystore_terminals/terminal_payments/payments";
  ordered_json perdida = R::Respuesta(201);
  perdida["procesar"] = true;
  perdida["cortar"] = true;
  payway_->Guion("POST", pagos + "?", {perdida});
  payway_->Estados({"PAYMENT_REQUEST", "CONFIRMED"});
  Abrir(10);
  Agregar("Payway (Tarjeta)", "10");
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(ListaTarjetas[0]->Referencia, "5001");
  const auto pedidos = payway_->Peticiones("POST", pagos + "?");
  ASSERT_EQ(pedidos.size(), 1u) << "one payment request reaches the terminal";
  size_t porReferencia = 0;
  for (const auto& b : payway_->Peticiones("POST", pagos + "/searches"))
    if (b["cuerpo"].get<std::string>().find("ecr_transaction_id") != std::string::npos) ++porReferencia;
  EXPECT_EQ(porReferencia, 1u);
}

// Neither the answer nor the look-up comes back: the cashier is told to
// check the terminal by the request's reference; nothing is sent again.
TEST_F(CobroTerminalNube, PaywaySinRespuestaNiBusquedaAvisaQueRevisenLaTerminal) {
  const std::string pagos = "/v1/paystore_terminals/terminal_payments/payments";
  ordered_json perdida = R::Respuesta(201);
  perdida["procesar"] = true;
  perdida["cortar"] = true;
  payway_->Guion("POST", pagos + "?", {perdida});
  // The clean-up's search finds nothing; the three look-ups fail.
  payway_->Guion("POST", pagos + "/searches",
                 {R::Respuesta(200, {{"total_pages", 1}, {"page_size", 10}, {"content_response", ordered_json::array()}}),
                  R::Respuesta(500), R::Respuesta(500), R::Respuesta(500)});
  Abrir(10);
  Agregar("Payway (Tarjeta)", "10", [&](TfrmConfirmarTerminalNube& d) {
    auto& p = static_cast<TfrmConfirmarPayway&>(d);
    ASSERT_TRUE(Hasta([&] { return p.Estado == "ALREADY"; }));
    EXPECT_FALSE(p.ReferenciaEnvio.empty());
    EXPECT_EQ(Texto(p.lblEstado), TextoEnvioInciertoPayway(p.ReferenciaEnvio));
    static_cast<QDialog&>(p).done(2);
  });
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_EQ(payway_->Peticiones("POST", pagos + "?").size(), 1u);
}

// The customer pays on the Unicobros terminal as the cashier presses Esc:
// the worker's read is in flight and its answer (no coupon yet) comes after
// the cancel, which the terminal grants. The coupon is read once after the
// cancel; the approval is logged with its id and shown to the cashier, and
// the collection takes no line for it.
TEST_F(CobroTerminalNube, UnicobrosUnPagoAprobadoAlCancelarSeAvisaAlCajero) {
  RegistroPrueba registro;
  unicobros_->Estados({"200"});
  unicobros_->Guion("GET", "/2.0/transactions/coupons/", {R::Respuesta(200, {{"data", ordered_json::array()}}, 1)});
  AvisosPrueba avisos(false);
  Abrir(10);
  Agregar("Unicobros", "10", [&](TfrmConfirmarTerminalNube& d) {
    Hasta([&] { return !unicobros_->Peticiones("GET", "/2.0/").empty(); });
    avisos.Vigilar();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_EQ(avisos.Texto(), TextoCuponTrasCancelarUnicobros(Currency::FromInt(10), "CUP-OP1"))
      << "the approval after the cancel was dropped";
  EXPECT_TRUE(registro.Hay("cupón CUP-OP1"));
  EXPECT_EQ(unicobros_->Peticiones("GET", "/2.0/").size(), 2u) << "the read in flight and the one after the cancel";
}

// The cashier cancels a Unicobros payment while the worker's read is in
// flight (its answer, no coupon yet, comes after the cancel). The coupon is
// read once more after the cancel: an approval, or a cancel the terminal
// refused as the window closes all the same, is logged and told to the
// cashier once the dialog has closed with 2. The notice is held open until
// the worker has ended: no step of its poll runs inside the box, so nothing
// takes the payment the dialog dropped.
TEST_F(DialogosTerminalNube, UnicobrosTrasCancelarSeAvisaYElSondeoNoSigue) {
  const Currency importe = Currency::FromInt(10);
  const ordered_json rechazo = R::Respuesta(200, {{"result", false}});
  enum Cierre { Esc, Ventana };
  struct Caso {
    const char* nombre;
    Cierre cierre;
    bool concedido;
    const char* despues;  // the coupon's status from the cancel on
    std::string aviso;
  } casos[] = {
      {"Esc concedido, aprobado", Esc, true, "200", TextoCuponTrasCancelarUnicobros(importe, "CUP-OP1")},
      {"Esc concedido, pendiente", Esc, true, "100", ""},
      {"ventana rechazada, aprobado", Ventana, false, "200", TextoCuponTrasCancelarUnicobros(importe, "CUP-OP1")},
      {"ventana rechazada, pendiente", Ventana, false, "100", TextoCuponSinCancelarUnicobros(importe, "REF-1")},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    unicobros_->Reiniciar();
    RegistroPrueba registro;
    unicobros_->Estados({"100"});
    unicobros_->Guion("GET", "/2.0/transactions/coupons/", {R::Respuesta(200, {{"data", ordered_json::array()}}, 1)});
    auto d = Abrir<TfrmConfirmarUnicobros>("10");
    bool aceptado = false;
    QObject::connect(d.get(), &QDialog::accepted, [&] { aceptado = true; });
    AvisosPrueba avisos;
    // A box stays until the worker has ended or the dialog took the payment.
    avisos.Retener = [&] { return d->TrabajoEnCurso() && !aceptado; };
    ASSERT_TRUE(Hasta([&] { return !unicobros_->Peticiones("GET", "/2.0/").empty(); }));
    if (!k.concedido) unicobros_->Guion("DELETE", "/p/pos/", {rechazo, rechazo, rechazo});
    unicobros_->Estados({k.despues});
    if (k.cierre == Esc)
      QTest::keyClick(d.get(), Qt::Key_Escape);
    else
      d->close();
    ASSERT_TRUE(Cerrado(*d));
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    EXPECT_EQ(d->result(), 2);
    EXPECT_FALSE(aceptado) << "a step of the poll took the payment the dialog dropped";
    EXPECT_EQ(avisos.Textos(), k.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.aviso})
        << "the payment left after the cancel was not told";
    if (!k.aviso.empty()) {
      EXPECT_TRUE(registro.Hay(k.aviso));
    }
    EXPECT_EQ(unicobros_->Peticiones("GET", "/2.0/").size(), 2u) << "the read in flight and the one after the cancel";
  }
}

// A Payway payment answer: the payment 5001 in `estado`.
ordered_json PagoPayway(int codigo, const char* estado, double demora = 0) {
  return R::Respuesta(codigo, {{"payment_data", {{"payment_id", "5001"}, {"payment_status", estado}}}}, demora);
}

// The cashier closes the window while the payment request is on its way:
// the dialog never learns the payment id, and the worker cancels the payment
// the request created. A cancel the terminal refuses (it had charged the
// card, or its answer says nothing) is logged with the id and told to the
// cashier once the dialog has closed; a granted one tells nothing.
TEST_F(DialogosTerminalNube, PaywayCerradoMientrasSeEnviaAvisaLaCancelacionRechazada) {
  const Currency importe = Currency::FromInt(20);
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> cancelacion;  // none: the stand-in undoes it
    std::string aviso;
  } casos[] = {
      {"cobrada", {PagoPayway(200, "CONFIRMED")}, TextoPagoPaywayTrasCancelar(importe, "5001")},
      {"sin estado",
       {R::Respuesta(500, {{"errors", ordered_json::array()}})},
       TextoPagoPaywaySinCancelar(importe, "5001")},
      {"deshecha", {}, ""},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    payway_->Reiniciar();
    RegistroPrueba registro;
    ordered_json lento = PagoPayway(201, "PAYMENT_REQUEST", 1);
    lento["procesar"] = true;
    payway_->Guion("POST", kPagos + "?", {lento});
    if (!k.cancelacion.empty()) payway_->Guion("PUT", kPagos + "/5001/cancellations", k.cancelacion);
    AvisosPrueba avisos;
    auto d = Abrir<TfrmConfirmarPayway>("20");
    ASSERT_TRUE(Hasta([&] { return !payway_->Peticiones("POST", kPagos + "?").empty(); }));
    d->close();
    ASSERT_TRUE(Cerrado(*d));
    EXPECT_EQ(d->result(), 2);
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    EXPECT_EQ(payway_->Peticiones("PUT", kPagos + "/5001/cancellations").size(), 1u);
    if (k.aviso.empty()) {
      QTest::qWait(50);
      EXPECT_TRUE(avisos.vistos.empty()) << avisos.Texto();
      continue;
    }
    ASSERT_TRUE(Hasta([&] { return !avisos.vistos.empty(); })) << "the refused cancel was dropped";
    EXPECT_EQ(avisos.Textos(), std::vector<std::string>{k.aviso});
    EXPECT_TRUE(registro.Hay(k.aviso));
  }
}

// The cashier cancels once the payment id is known, and the payment is read
// once after the cancel: an approval, or a cancel the terminal refused as
// the window closes all the same, is logged with the id and told to the
// cashier; the collection takes no line for it and nothing is reversed. A
// refused Esc keeps the dialog open, and its poll takes the approval as the
// sale's, with no notice.
TEST_F(CobroTerminalNube, PaywayUnPagoAprobadoAlCancelarSeAvisaAlCajero) {
  const std::string reversas = "/v1/paystore_terminals/terminal_reversals/reversals";
  const Currency importe = Currency::FromInt(10);
  enum Cierre { Esc, Ventana };
  struct Caso {
    const char* nombre;
    Cierre cierre;
    const char* cancelacion;  // the status the cancel answers
    const char* despues;      // the status every read gives from then on
    std::string aviso;
    size_t lineas;
  } casos[] = {
      {"Esc concedido, ya aprobado", Esc, "UNDONE", "CONFIRMED", TextoPagoPaywayTrasCancelar(importe, "5001"), 0},
      {"Esc concedido, pendiente", Esc, "UNDONE", "PAYMENT_REQUEST", "", 0},
      {"ventana rechazada, aprobado", Ventana, "CONFIRMED", "CONFIRMED", TextoPagoPaywayTrasCancelar(importe, "5001"),
       0},
      {"ventana rechazada, pendiente", Ventana, "PAYMENT_REQUEST", "PAYMENT_REQUEST",
       TextoPagoPaywaySinCancelar(importe, "5001"), 0},
      {"Esc rechazado", Esc, "CONFIRMED", "CONFIRMED", "", 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    payway_->Reiniciar();
    RegistroPrueba registro;
    payway_->Estados({"PAYMENT_REQUEST"});
    AvisosPrueba avisos(false);
    Abrir(10);
    Agregar("Payway (Tarjeta)", "10", [&](TfrmConfirmarTerminalNube& d) {
      ASSERT_TRUE(Hasta([&] { return !payway_->Peticiones("GET", kPagos + "/5001?").empty(); }));
      // Nothing reaches the dialog from here to the cancel: its steps wait
      // for the main thread.
      payway_->Guion("PUT", kPagos + "/5001/cancellations", {PagoPayway(200, k.cancelacion)});
      payway_->Estados({k.despues});
      avisos.Vigilar();
      if (k.cierre == Esc)
        QTest::keyClick(&d, Qt::Key_Escape);
      else
        d.close();
    });
    EXPECT_EQ(ListaTarjetas.size(), k.lineas);
    if (k.lineas) {
      EXPECT_EQ(ListaTarjetas[0]->Referencia, "5001");
    }
    std::vector<std::string> delPago;
    for (const auto& t : avisos.Textos())
      if (t.find("5001") != std::string::npos) delPago.push_back(t);
    EXPECT_EQ(delPago, k.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.aviso})
        << "the payment left after the cancel was not told";
    if (!k.aviso.empty()) {
      EXPECT_TRUE(registro.Hay(k.aviso));
    }
    EXPECT_EQ(payway_->Peticiones("PUT", kPagos + "/5001/cancellations").size(), 1u);
    EXPECT_TRUE(payway_->Peticiones("POST", reversas).empty()) << "nothing is reversed by itself";
  }
}

// 19.99 on a plan of 1.15 (Payway card) and 22.9885 kept with four
// decimals (Unicobros): the terminal is asked 22.99, charges 22.99 and the
// line stores 22.99.
TEST_F(CobroTerminalNube, ElTerminalCobraYLaLineaGuardaLosMismosCentavos) {
  LocalPOS.iCantidadDecimales = 4;
  const std::vector<TTipoCondPagoCobro> tipos = {{"T7", "PAY", "Payway", 14}};
  const std::vector<TCuotaCobro> cuotas = {{"W1", "PAY", 1, Currency::FromInt(1)},
                                           {"W3", "PAY", 3, Currency::FromDouble(1.15)}};
  payway_->Estados({"PAYMENT_REQUEST", "CONFIRMED"});
  Abrir(19.99, cuotas, tipos);
  Agregar("Payway (Tarjeta)", "19.99", {}, [&] { c_->SeleccionarCuota(c_->CuotasPayway, 1); });
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(ListaTarjetas[0]->TotalConCoeficiente, Currency::FromDouble(22.99));
  const auto pago = payway_->Peticiones("POST", "/v1/paystore_terminals/terminal_payments/payments?");
  ASSERT_EQ(pago.size(), 1u);
  EXPECT_NE(pago[0]["cuerpo"].get<std::string>().find(R"("payment_amount":"2299")"), std::string::npos);

  unicobros_->Estados({"100", "200"});
  Abrir(22.9885);
  Agregar("Unicobros", "22.9885");
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(ListaTarjetas[0]->TotalConCoeficiente, Currency::FromDouble(22.99));
  const auto operacion = unicobros_->Peticiones("POST", "/p/pos/");
  ASSERT_EQ(operacion.size(), 1u);
  EXPECT_NE(operacion[0]["cuerpo"].get<std::string>().find(R"("total":22.99,)"), std::string::npos)
      << operacion[0]["cuerpo"].get<std::string>();
  EXPECT_EQ(ListaTarjetas[0]->Referencia, "CUP-OP1") << "the coupon of 22.99 matched the amount asked";
}

}  // namespace
