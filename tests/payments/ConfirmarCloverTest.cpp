// The Clover payment dialog, opened through the program's provider object
// on the LAN connector and the device stand-in: approval, a terminal that is
// not connected, the device's option keys, a refused sale, cancelling with
// Esc and an approval arriving after the dialog is gone.
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "checkout/uCobro.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/ConectorCloverPrueba.h"
#include "payments/screens/uAvisoPagoTardioClover.h"
#include "payments/screens/uConfirmarClover.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/uCloverconnector.h"
#include "payments/uEnlacesPagos.h"
#include "payments/uPagoTardioClover.h"
#include "sale/uTarjetas.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

using nlohmann::ordered_json;

namespace {

class ConfirmarClover : public CloverPruebaBase {
 protected:
  void SetUp() override {
    CloverPruebaBase::SetUp();
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    EnlacesPagos.EstadoCustomerDisplay = [this](int e) { display.push_back(std::to_string(e)); };
    EnlacesPagos.RefrescarCustomerDisplay = [this](const std::string& m) { display.push_back("refrescar" + m); };
  }
  void TearDown() override {
    EnlacesPagos = {};
    TKestrovaTheme::Liberar();
    CloverPruebaBase::TearDown();
  }
  // The process's connector, paired with the device.
  void Conector() {
    Listo();
    SetCloverConnector(std::move(c_));
  }
  TRespuestaPago Cobrar(std::function<void(TfrmConfirmarClover&)> paso = nullptr) {
    if (paso) AlAbrirseDialogoDe<TfrmConfirmarClover>(paso);
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::Clover;
    s.Importe = Currency::FromDouble(1234.56);
    s.Etiqueta = "$ 1.234,56";
    s.Referencia = "abc123";
    return ProveedoresPagoSistema().Confirmar(s);
  }
  static std::vector<std::string> Botones(TfrmConfirmarClover& d) {
    std::vector<std::string> r;
    for (QPushButton* b : {d.btnButton1, d.btnButton2, d.btnButton3, d.btnButton4})
      if (!b->isHidden()) r.push_back(TfrmConfirmarClover::Tecla(b) + "=" + b->text().toStdString());
    return r;
  }
  // What the late-approval box showed; `paso` then runs on it (closed
  // with -1 without one).
  struct Oferta {
    bool abierta = false;
    std::string texto, error;
    std::vector<TOpcionPagoTardio> opciones;
  };
  static void Ofrecido(Oferta& o, std::function<void(TfrmAvisoPagoTardioClover&)> paso) {
    AlAbrirseDialogoDe<TfrmAvisoPagoTardioClover>([&o, paso](TfrmAvisoPagoTardioClover& d) {
      o.abierta = true;
      o.texto = d.lblTexto->text().toStdString();
      o.error = d.lblError->isHidden() ? "" : d.lblError->text().toStdString();
      o.opciones = d.Opciones();
      if (paso) paso(d);
      if (d.isVisible()) d.done(-1);
    });
  }
  // The next message box's text, answered OK.
  static void Caja(std::string& texto) {
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&texto](Tfrmmessagedlg& m) {
      texto = m.Label1->text().toStdString();
      m.done(1);
    });
  }
  // The device's approval of the sale in course, sent as Esc is pressed.
  void AprobarAlPresionarEsc(TfrmConfirmarClover& d, const std::string& id) {
    Hasta([&] { return !dispositivo_.De("TX_START").empty() && !Botones(d).empty(); });
    dispositivo_.Automatico = false;
    const ordered_json intento = dispositivo_.De("TX_START").back()["payloadJson"]["payIntent"];
    dispositivo_.EnviarMensaje("FINISH_OK",
                               {{"payment",
                                 {{"id", id},
                                  {"externalPaymentId", intento["externalPaymentId"]},
                                  {"amount", intento["amount"]},
                                  {"result", "SUCCESS"},
                                  {"cardTransaction", {{"cardType", "VISA"}, {"last4", "4242"}}},
                                  {"transactionInfo", {{"batchNumber", "L-2"}, {"receiptNumber", "C-9"}}}}}});
    QTest::keyClick(&d, Qt::Key_Escape);
  }
  std::vector<std::string> display;
};

TEST_F(ConfirmarClover, UnPagoAprobadoDevuelveElRegistro) {
  Conector();
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::Clover));
  std::string total;
  const TRespuestaPago r = Cobrar([&](TfrmConfirmarClover& d) { total = d.lblTotal->text().toStdString(); });
  EXPECT_EQ(total, "$ 1.234,56");
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Estado, "approved");
  EXPECT_EQ(r.Id, "PAGO-CLOVER-77");
  ASSERT_TRUE(r.ConTarjeta);
  EXPECT_EQ(r.Tarjeta.Descripcion, "PAGO-CLOVER-77");
  EXPECT_EQ(r.Tarjeta.NombreTarjeta, "Mastercard");
  EXPECT_EQ(r.Tarjeta.NumerosTarjeta, "5454");
  EXPECT_EQ(r.Tarjeta.Lote, "LOTE-8");
  EXPECT_EQ(r.Tarjeta.Cupon, "CUPON-55");
  EXPECT_EQ(r.Tarjeta.Terminal, "TERM-3");
  const auto ventas = dispositivo_.De("TX_START");
  ASSERT_EQ(ventas.size(), 1u);
  EXPECT_EQ(ventas[0]["payloadJson"]["payIntent"]["amount"], 123456);
  EXPECT_EQ(ventas[0]["payloadJson"]["payIntent"]["externalPaymentId"], "abc123");
  EXPECT_EQ(display, (std::vector<std::string>{"4", "refrescar"}));
  // Nothing was cancelled on the device, and the events are free again.
  EXPECT_TRUE(dispositivo_.De("CANCEL_PAYMENT").empty());
}

TEST_F(ConfirmarClover, SinClover) {
  const char* const kNoConectado = "Clover no está conectado. Verificá la configuración en Periféricos.";
  for (bool conConector : {false, true}) {
    SCOPED_TRACE(conConector);
    if (conConector) {
      // A connector whose device is unreachable: never ready.
      SetCloverConnector(TCloverConnectorFactory::CreateConnector(
          0, kAppId, "Kestrova Desktop", "K3RWQ2ZTB8HMV", "127.0.0.1:" + std::to_string(PuertoLibre()), "", "", ""));
      CloverConnector()->Initialize();
    }
    EXPECT_EQ(ProveedoresPagoSistema().Disponible(TProveedorPago::Clover), conConector);
    std::string aviso;
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& m) {
      aviso = m.Label1->text().toStdString();
      m.done(1);
    });
    const TRespuestaPago r = Cobrar();
    EXPECT_EQ(aviso, kNoConectado);
    EXPECT_EQ(r.Resultado, 2);
    EXPECT_EQ(r.Estado, "error");
  }
  // The factory makes no connector for an unknown mode.
  EXPECT_EQ(TCloverConnectorFactory::CreateConnector(3, kAppId, "Kestrova Desktop", "K3RWQ2ZTB8HMV", "h", "", "", ""),
            nullptr);
  EXPECT_EQ(TCloverConnectorFactory::CreateConnector(-1, kAppId, "", "", "h", "", "", ""), nullptr);
}

TEST_F(ConfirmarClover, LasOpcionesDelDispositivoSonBotones) {
  Conector();
  dispositivo_.Aprobar = false;
  std::vector<std::string> inicio, cinco, vacias, tras;
  std::string titulo, refusal;
  const TRespuestaPago r = Cobrar([&](TfrmConfirmarClover& d) {
    Hasta([&] { return !Botones(d).empty(); });
    inicio = Botones(d);
    titulo = d.CaptionTitulo->Caption();
    ordered_json opciones = ordered_json::array();
    for (int i = 1; i <= 5; ++i) {
      ordered_json o = {{"keyPress", "K" + std::to_string(i)}};
      if (i != 2) o["description"] = "Opción " + std::to_string(i);
      opciones.push_back(o);
    }
    dispositivo_.EnviarMensaje("UI_STATE", {{"uiState", "WAITING"}, {"uiText", "Elija"}, {"inputOptions", opciones}});
    Hasta([&] { return Botones(d).size() == 4; });
    cinco = Botones(d);
    // An empty option list keeps the buttons.
    dispositivo_.EnviarMensaje("UI_STATE", {{"uiState", "PROCESSING"}, {"uiText", "Procesando"}, {"inputOptions", ordered_json::array()}});
    Hasta([&] { return d.CaptionTitulo->Caption() == "Procesando"; });
    vacias = Botones(d);
    // A button presses its key on the device.
    QTest::mouseClick(d.btnButton3, Qt::LeftButton);
    Hasta([&] { return !dispositivo_.De("KEY_PRESS").empty(); });
    // A refused sale shows its text and waits for the cashier.
    dispositivo_.EnviarMensaje("TX_START_RESPONSE", {{"success", false}, {"message", "Tarjeta rechazada"}});
    Hasta([&] { return d.CaptionTitulo->Caption() == "Tarjeta rechazada"; });
    refusal = d.CaptionTitulo->Caption();
    EXPECT_TRUE(d.isVisible());
    // A cancel from the device hides the buttons and closes with 2.
    dispositivo_.EnviarMensaje("FINISH_CANCEL", ordered_json::object());
    Hasta([&] { return Botones(d).empty(); });
    tras = Botones(d);
  });
  EXPECT_EQ(inicio, std::vector<std::string>{"ESC=Cancelar"});
  EXPECT_EQ(titulo, "Inserte, deslice o acerque la tarjeta");
  EXPECT_EQ(cinco, (std::vector<std::string>{"K1=Opción 1", "K2=", "K3=Opción 3", "K4=Opción 4"}));
  EXPECT_EQ(vacias, cinco);
  EXPECT_EQ(dispositivo_.De("KEY_PRESS")[0]["payloadJson"]["keyPress"], "K3");
  EXPECT_EQ(refusal, "Tarjeta rechazada");
  EXPECT_TRUE(tras.empty());
  EXPECT_EQ(r.Resultado, 2);
  // The device's cancel came first: the dialog closes as cancelled on the
  // device too.
  EXPECT_EQ(r.Estado, "cancel");
}

// Sale 1's approval arrives while sale 2's dialog is open: sale 2 is not
// paid by it, and the cashier sees sale 1's reference and amount.
TEST_F(ConfirmarClover, LaAprobacionDeOtraVentaNoPagaEstaYSeAvisa) {
  Conector();
  dispositivo_.Aprobar = false;
  Oferta oferta;
  Ofrecido(oferta, nullptr);
  std::string aviso;
  bool abierto = false;
  const TRespuestaPago r = Cobrar([&](TfrmConfirmarClover& d) {
    Hasta([&] { return !dispositivo_.De("TX_START").empty(); });
    dispositivo_.EnviarMensaje("FINISH_OK", {{"payment",
                                              {{"id", "PAGO-VENTA-1"},
                                               {"externalPaymentId", "venta1"},
                                               {"amount", 50000},
                                               {"result", "SUCCESS"}}}});
    Hasta([&] { return d.lblAviso->isVisible(); });
    aviso = d.lblAviso->text().toStdString();
    abierto = d.isVisible();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_TRUE(abierto) << "sale 2 still waits for its own payment";
  EXPECT_EQ(aviso, TextoPagoAjenoClover("PAGO-VENTA-1", "venta1", "50000"));
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(r.Id, "");
  // Once sale 2's dialog closed, sale 1's approval is offered: its sale is
  // not on screen, so only its reversal.
  ASSERT_TRUE(Hasta([&] { return oferta.abierta; }));
  EXPECT_EQ(oferta.texto, TextoPagoAjenoClover("PAGO-VENTA-1", "venta1", "50000"));
  EXPECT_EQ(oferta.opciones, std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Anular});
}

// A paired device whose link is down: the dialog says so instead of
// sending the sale nowhere; a link that drops during the payment shows too.
TEST_F(ConfirmarClover, ConElEnlaceCaidoElDialogoLoDice) {
  Conector();
  dispositivo_.Aprobar = false;
  std::string titulo;
  TRespuestaPago r = Cobrar([&](TfrmConfirmarClover& d) {
    Hasta([&] { return !dispositivo_.De("TX_START").empty(); });
    TiemposClover.ReconexionMs = 60000;
    dispositivo_.Cortar();
    Hasta([&] { return d.CaptionTitulo->Caption() == kTextoCloverNoConectado; });
    titulo = d.CaptionTitulo->Caption();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(titulo, kTextoCloverNoConectado);
  EXPECT_EQ(r.Resultado, 2);
  ASSERT_TRUE(CloverConnector()->IsReady()) << "still paired";
  ASSERT_FALSE(CloverConnector()->IsConnected());
  std::string aviso;
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& m) {
    aviso = m.Label1->text().toStdString();
    m.done(1);
  });
  const size_t ventas = dispositivo_.De("TX_START").size();
  r = Cobrar();
  EXPECT_EQ(aviso, kTextoCloverNoConectado);
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(r.Estado, "error");
  EXPECT_EQ(dispositivo_.De("TX_START").size(), ventas);
}

TEST_F(ConfirmarClover, EscPresionaEscYCancelaElPago) {
  Conector();
  dispositivo_.Aprobar = false;
  const TRespuestaPago r = Cobrar([&](TfrmConfirmarClover& d) {
    Hasta([&] { return !dispositivo_.De("TX_START").empty() && !Botones(d).empty(); });
    dispositivo_.Automatico = false;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(r.Estado, "cancel");
  ASSERT_TRUE(Hasta([&] { return !dispositivo_.De("CANCEL_PAYMENT").empty(); }));
  const auto metodos = dispositivo_.Metodos();
  const auto tecla = std::find(metodos.begin(), metodos.end(), "KEY_PRESS");
  const auto cancelar = std::find(metodos.begin(), metodos.end(), "CANCEL_PAYMENT");
  ASSERT_NE(tecla, metodos.end());
  EXPECT_LT(tecla, cancelar);
  EXPECT_EQ(dispositivo_.De("KEY_PRESS")[0]["payloadJson"]["keyPress"], "ESC");
  EXPECT_EQ(display, (std::vector<std::string>{"7", "refrescar", "7", "refrescar"}));
  // An approval after the dialog is gone pays no sale: it is logged as an
  // error and shown to the cashier with its reference and amount. No
  // collection of its sale is on screen: only its reversal is offered; a
  // reversal the device refuses offers it again with the reason.
  RegistroPrueba registro;
  dispositivo_.Automatico = true;
  dispositivo_.Anular = false;
  Oferta primera, segunda;
  std::string anulado;
  Ofrecido(primera, [&](TfrmAvisoPagoTardioClover& d) {
    Ofrecido(segunda, [&](TfrmAvisoPagoTardioClover& d2) {
      dispositivo_.Anular = true;
      Caja(anulado);
      QTest::mouseClick(d2.btnAnular, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnAnular, Qt::LeftButton);
  });
  dispositivo_.EnviarMensaje("FINISH_OK",
                             {{"payment", {{"id", "TARDE"}, {"externalPaymentId", "abc123"}, {"amount", 123456}}}});
  ASSERT_TRUE(Hasta([&] { return !anulado.empty(); }));
  EXPECT_EQ(primera.texto, TextoPagoAjenoClover("TARDE", "abc123", "123456"));
  EXPECT_EQ(primera.opciones, std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Anular});
  EXPECT_EQ(segunda.error,
            TextoPagoNoAnuladoClover(TPagoClover{"TARDE", "abc123", "123456", {}}, dispositivo_.MotivoNoAnular));
  EXPECT_EQ(segunda.opciones, std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Anular});
  EXPECT_EQ(anulado, TextoPagoAnuladoClover("TARDE"));
  EXPECT_EQ(dispositivo_.Anulados, std::vector<std::string>{"TARDE"});
  EXPECT_EQ(dispositivo_.De("VOID_PAYMENT").size(), 2u);
  EXPECT_TRUE(registro.Hay("pago TARDE, referencia abc123"));
  EXPECT_NE(CloverConnector()->GetLastPayment().Descripcion, "TARDE");
  Pausa(100);
  EXPECT_EQ(display.size(), 4u);
}

// The approval on the wire as Esc is pressed in the dialog the collection
// opened: while that collection is on screen the cashier may record it as a
// line of the sale or reverse it at the device; never lost either way.
TEST_F(ConfirmarClover, UnaAprobacionTrasEscSeRegistraEnLaVentaOSeAnula) {
  // The collection's amount field shows cents.
  const int32_t decimales = LocalPOS.iCantidadDecimales;
  LocalPOS.iCantidadDecimales = 2;
  struct Volver {
    int32_t d;
    ~Volver() { LocalPOS.iCantidadDecimales = d; }
  } volver{decimales};
  Conector();
  dispositivo_.Aprobar = false;
  for (const TOpcionPagoTardio elegida : {TOpcionPagoTardio::Registrar, TOpcionPagoTardio::Anular}) {
    const bool registrar = elegida == TOpcionPagoTardio::Registrar;
    SCOPED_TRACE(registrar ? "registrar" : "anular");
    dispositivo_.Automatico = true;
    ListaTarjetas.clear();
    TConfigCobro config;
    config.Clover = true;
    TCobro cobro(config, {{"T1", "VIS", "VISA", 2}}, {});
    cobro.Proveedores = &ProveedoresPagoSistema();
    cobro.IdVenta = registrar ? "ab-c1-23" : "ab-c4-56";
    cobro.TotalACobrar = cobro.TotalSinDescuento = Currency::FromDouble(1234.56);
    cobro.IniciarCobro();
    const std::string id = registrar ? "TARDE-REG" : "TARDE-ANU";
    AlAbrirseDialogoDe<TfrmConfirmarClover>([&](TfrmConfirmarClover& d) { AprobarAlPresionarEsc(d, id); });
    Oferta oferta;
    std::string anulado;
    Ofrecido(oferta, [&](TfrmAvisoPagoTardioClover& d) {
      dispositivo_.Automatico = true;
      if (registrar) {
        QTest::mouseClick(d.btnRegistrar, Qt::LeftButton);
      } else {
        Caja(anulado);
        QTest::mouseClick(d.btnAnular, Qt::LeftButton);
      }
    });
    cobro.SeleccionarMedio(TCobro::kClover);
    cobro.btnAgregarClick();
    EXPECT_TRUE(ListaTarjetas.empty()) << "Esc: the dialog added nothing";
    ASSERT_TRUE(Hasta([&] { return oferta.abierta && (registrar ? !ListaTarjetas.empty() : !anulado.empty()); }));

    const std::string referencia = registrar ? "abc123" : "abc456";
    EXPECT_EQ(oferta.texto, TextoPagoAjenoClover(id, referencia, "123456"));
    EXPECT_EQ(oferta.opciones,
              (std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Registrar, TOpcionPagoTardio::Anular}));
    if (registrar) {
      ASSERT_EQ(ListaTarjetas.size(), 1u);
      const TTarjetas& l = *ListaTarjetas[0];
      EXPECT_EQ(l.Tipo, "clover");
      EXPECT_EQ(l.Codigo, "CLOVER");
      EXPECT_EQ(l.Total, Currency::FromDouble(1234.56));
      EXPECT_EQ(l.TotalConCoeficiente, Currency::FromDouble(1234.56));
      EXPECT_EQ(l.Referencia, id);
      EXPECT_EQ(l.NombreTarjeta, "Visa");
      EXPECT_EQ(l.NumerosTarjeta, "4242");
      EXPECT_EQ(l.Lote, "L-2");
      EXPECT_EQ(l.Cupon, "C-9");
      ASSERT_EQ(cobro.PagosElectronicos().size(), 1u);
      EXPECT_EQ(cobro.PagosElectronicos()[0].Referencia, id);
      // The sale is covered: nothing left to collect.
      EXPECT_EQ(LeerMonedaConMiles(cobro.TextoTotal, Currency::FromInt(-1)), Currency());
      EXPECT_TRUE(dispositivo_.Anulados.empty());
    } else {
      EXPECT_TRUE(ListaTarjetas.empty());
      EXPECT_EQ(anulado, TextoPagoAnuladoClover(id));
      EXPECT_EQ(dispositivo_.Anulados, std::vector<std::string>{id});
    }
    cobro.FormClose();
    EXPECT_EQ(ProveedoresPagoSistema().CobroEnPantalla.Cobro, nullptr) << "the slot goes with the collection";
    dispositivo_.Anulados.clear();
  }
  ListaTarjetas.clear();
}

}  // namespace
