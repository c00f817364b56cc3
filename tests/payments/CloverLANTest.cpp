// The Clover LAN connector against a device stand-in on a loopback
// websocket: pairing and its token, the wire form of the commands, the
// reading of the device's messages, the guards of the commands, and the link
// dropping and coming back.
#include <algorithm>
#include <string>
#include <vector>

#include "core/uFormatosMoneda.h"
#include "payments/ConectorCloverPrueba.h"
#include "payments/uCloverconnector.h"
#include "support/LocalePrueba.h"
#include "support/RegistroPrueba.h"

using nlohmann::ordered_json;

namespace {

class CloverLAN : public CloverPruebaBase {
 protected:
  tCloverConnector& Enlace() { return static_cast<TCloverSNPDWrapper&>(*c_).Link(); }
  // The frames of a method that arrived within the wait.
  std::vector<ordered_json> Llegados(const std::string& metodo, size_t cuantos = 1) {
    Hasta([&] { return dispositivo_.De(metodo).size() >= cuantos; }, 5000);
    return dispositivo_.De(metodo);
  }
};

TEST_F(CloverLAN, EmparejaGuardaElTokenYQuedaListo) {
  RegistroPrueba registro;
  ICloverConnector& c = Listo();
  EXPECT_EQ(eventos, (std::vector<std::string>{"conectado", "codigo 4321", "listo"}));
  EXPECT_EQ(c.GetAuthenticationToken(), dispositivo_.Token);
  EXPECT_EQ(LocalPOS.CloverAuthenticationToken, dispositivo_.Token);
  EXPECT_EQ(c.GetModel(), "Clover_Flex");
  EXPECT_EQ(c.GetMerchantName(), "Almacén Demo");
  EXPECT_EQ(c.GetMerchantId(), "MID-1");
  EXPECT_EQ(c.GetSerial(), "C045UQ99");
  EXPECT_EQ(c.GetState(), cdsReady);
  EXPECT_EQ(dispositivo_.Metodos(), (std::vector<std::string>{"PAIRING_REQUEST", "DISCOVERY_REQUEST"}));
  // No character of the token reaches the log.
  EXPECT_TRUE(registro.Hay("CLOVER - Nuevo token recibido"));
  EXPECT_FALSE(registro.Hay(dispositivo_.Token));
  EXPECT_FALSE(registro.Hay("TOKEN-DEL"));
  // Nothing paid yet: the payment record is empty.
  const TResultMediosDePago p = c.GetLastPayment();
  EXPECT_EQ(p.Descripcion, "");
  EXPECT_EQ(p.NombreTarjeta, "");
  EXPECT_EQ(p.NumerosTarjeta, "");
  EXPECT_EQ(p.Lote, "");
  EXPECT_EQ(p.MontoAcreditado, Currency());
}

TEST_F(CloverLAN, ElTokenSoloViajaConMasDeDiezCaracteres) {
  const struct {
    const char* token;
    bool enviado;
  } casos[] = {{"", false}, {"1234567890", false}, {"12345678901", true}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.token);
    dispositivo_.Recibidos.clear();
    eventos.clear();
    ICloverConnector& c = LAN(k.token);
    c.Initialize();
    const auto pedidos = Llegados("PAIRING_REQUEST");
    ASSERT_EQ(pedidos.size(), 1u);
    const ordered_json& m = pedidos[0];
    // Its own envelope: no id, type or package name.
    std::vector<std::string> claves;
    for (const auto& [k2, v] : m.items())
      if (k2 != "payloadJson") claves.push_back(k2);
    EXPECT_EQ(claves,
              (std::vector<std::string>{"version", "method", "payload", "remoteApplicationID", "remoteSourceSDK"}));
    const ordered_json& p = m["payloadJson"];
    EXPECT_EQ(p["serialNumber"], "K3RWQ2ZTB8HMV");
    EXPECT_EQ(p["name"], "Kestrova Desktop");
    EXPECT_EQ(p.contains("authenticationToken"), k.enviado);
    if (k.enviado) {
      EXPECT_EQ(p["authenticationToken"], k.token);
    }
    // Without a token worth sending the device asks for a code.
    EXPECT_TRUE(Hasta([&] { return c.IsReady(); }));
    EXPECT_EQ(Hay("codigo 4321"), !k.enviado);
    c.Close();
    c_.reset();
  }
}

TEST_F(CloverLAN, LosComandosTienenLaFormaDelProtocolo) {
  ICloverConnector& c = Listo();
  dispositivo_.Automatico = false;
  dispositivo_.Recibidos.clear();
  // The amount in cents, to the nearest cent.
  const struct {
    double importe;
    int64_t centavos;
  } montos[] = {{19.99, 1999}, {0.29, 29}, {1234.5, 123450}};
  for (const auto& k : montos) c.Sale("V-1", 3, Currency::FromDouble(k.importe));
  const auto ventas = Llegados("TX_START", 3);
  ASSERT_EQ(ventas.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const ordered_json& intento = ventas[i]["payloadJson"]["payIntent"];
    EXPECT_EQ(intento["amount"], montos[i].centavos);
    EXPECT_EQ(intento["externalPaymentId"], "V-1");
    EXPECT_EQ(intento["transactionSettings"]["cardEntryMethods"], 36623);
    EXPECT_FALSE(intento.contains("installments"));
  }
  const ordered_json& m = ventas[0];
  std::vector<std::string> claves;
  for (const auto& [k, v] : m.items())
    if (k != "payloadJson") claves.push_back(k);
  EXPECT_EQ(claves, (std::vector<std::string>{"id", "method", "type", "payload", "packageName", "remoteSourceSDK",
                                              "remoteApplicationID", "version"}));
  EXPECT_TRUE(m["payload"].is_string());
  EXPECT_EQ(m["type"], "COMMAND");
  EXPECT_EQ(m["packageName"], "com.clover.remote_protocol_broadcast.app");
  EXPECT_EQ(m["remoteSourceSDK"], "com.clover.cloverconnector.windows_DLL|WS:4.0.6");
  EXPECT_EQ(m["remoteApplicationID"], kAppId);
  EXPECT_EQ(m["version"], 0);
  EXPECT_EQ(m["payloadJson"]["requestInfo"], "SALE");

  // The device's message number leads: after "41" the next command is "42";
  // a discovery request is always "1".
  dispositivo_.EnviarMensaje("UI_STATE", {{"uiState", "IDLE"}}, "41");
  Pausa(150);
  c.ShowTerminalMessage("Hola");
  Enlace().EnviarDiscoveryRequest();
  c.InvokeInputOption("ESC");
  EXPECT_EQ(Llegados("TERMINAL_MESSAGE")[0]["id"], "42");
  EXPECT_EQ(Llegados("DISCOVERY_REQUEST")[0]["id"], "1");
  EXPECT_EQ(Llegados("KEY_PRESS")[0]["id"], "43");
  EXPECT_EQ(Llegados("KEY_PRESS")[0]["payloadJson"]["keyPress"], "ESC");
  // A number no counter holds (or whose next one would overflow) leaves the
  // count where it was.
  dispositivo_.EnviarMensaje("UI_STATE", {{"uiState", "IDLE"}}, "1e300");
  dispositivo_.EnviarMensaje("UI_STATE", {{"uiState", "IDLE"}}, "2147483647");
  Pausa(150);
  c.InvokeInputOption("ESC");
  EXPECT_EQ(Llegados("KEY_PRESS", 2).at(1)["id"], "44");

  // An order whose line holds an accented letter and a double quote arrives
  // intact; without lines and discounts only the total goes.
  c.ShowOrderScreen({{"Café \"doble\" ñandú á", 2, Currency::FromDouble(1500.5)}},
                    {{"PROMOCIONES/DESCUENTOS", Currency::FromDouble(-100)}}, Currency::FromDouble(2901));
  c.ShowOrderScreen({}, {}, Currency::FromDouble(10));
  const auto ordenes = Llegados("SHOW_ORDER_SCREEN", 2);
  ASSERT_EQ(ordenes.size(), 2u);
  const ordered_json o = TextoAJson(ordenes[0]["payloadJson"]["order"].get<std::string>());
  EXPECT_EQ(o["lineItems"]["elements"][0]["name"], "Café \"doble\" ñandú á");
  EXPECT_EQ(o["lineItems"]["elements"][0]["quantity"], "2.00");
  EXPECT_EQ(o["lineItems"]["elements"][0]["price"], "1,500.50");
  EXPECT_EQ(o["discounts"]["elements"][0]["amount"], "-100.00");
  EXPECT_EQ(o["total"], "2,901.00");
  const ordered_json vacia = TextoAJson(ordenes[1]["payloadJson"]["order"].get<std::string>());
  EXPECT_EQ(vacia, (ordered_json{{"total", "10.00"}}));
  // Characters above 127 travel as \u escapes.
  EXPECT_NE(ordenes[0]["payload"].get<std::string>().find("\\u00E1"), std::string::npos);
}

TEST_F(CloverLAN, SinEnlaceYDispositivoListoNoSeEnviaNada) {
  ICloverConnector& c = LAN("", false);
  // Link closed: not even the pairing request.
  c.StartPairing();
  c.Initialize();
  ASSERT_TRUE(Hasta([&] { return c.IsConnected(); }));
  EXPECT_EQ(c.GetState(), cdsConnecting);
  // Link open, device not ready: no command but the pairing request.
  c.Sale("V", 0, Currency::FromInt(10));
  c.CancelPayment();
  c.InvokeInputOption("ESC");
  c.ShowTerminalMessage("x");
  c.ShowWelcomeScreen();
  c.ShowOrderScreen({}, {}, Currency::FromInt(1));
  Pausa(200);
  EXPECT_TRUE(dispositivo_.Recibidos.empty());
  EXPECT_FALSE(Hay("cancelado"));
  c.StartPairing();
  EXPECT_TRUE(Hasta([&] { return c.IsReady(); }));
  EXPECT_EQ(dispositivo_.Metodos().front(), "PAIRING_REQUEST");
}

TEST_F(CloverLAN, SinManejadoresLosEventosSeSaltean) {
  c_ = TCloverConnectorFactory::CreateConnector(0, kAppId, "Kestrova Desktop", "K3RWQ2ZTB8HMV", dispositivo_.Host(),
                                                "", "", "");
  ICloverConnector& c = *c_;
  c.Initialize();
  ASSERT_TRUE(Hasta([&] { return c.IsConnected(); }));
  c.StartPairing();
  ASSERT_TRUE(Hasta([&] { return c.IsReady(); }));
  for (const char* m : {"FINISH_CANCEL", "TX_START_RESPONSE", "ACK"}) dispositivo_.EnviarMensaje(m, ordered_json::object());
  dispositivo_.EnviarMensaje("UI_STATE", {{"uiState", "WAITING"}, {"uiText", "Espere"}});
  // An approval nobody waits for is not taken for anyone's: logged.
  RegistroPrueba registro;
  dispositivo_.EnviarMensaje("FINISH_OK", {{"payment", {{"id", "P1"}}}});
  ASSERT_TRUE(Hasta([&] { return registro.Hay("pago P1"); }));
  EXPECT_EQ(c.GetLastPayment().Descripcion, "");
  c.CancelPayment();
  dispositivo_.Cortar();
  EXPECT_TRUE(Hasta([&] { return dispositivo_.Conexiones == 2; }));
}

TEST_F(CloverLAN, LeeLosMensajesDelDispositivo) {
  ICloverConnector& c = Listo();
  const auto recibir = [&](const std::string& metodo, const ordered_json& payload) {
    eventos.clear();
    dispositivo_.EnviarMensaje(metodo, payload);
    Pausa(150);
    return eventos;
  };
  using V = std::vector<std::string>;
  // The method is compared in upper case; the pairing state is not.
  EXPECT_EQ(recibir("finish_cancel", ordered_json::object()), V{"cancelado"});
  EXPECT_EQ(recibir("TX_STATE", {{"txState", "fail"}}), V{"cancelado"});
  EXPECT_EQ(recibir("TX_STATE", {{"txState", "IN_PROGRESS"}}), V{});
  EXPECT_EQ(recibir("TX_START_RESPONSE", {{"success", false}, {"message", "Dispositivo ocupado"}}),
            V{"falla Dispositivo ocupado"});
  EXPECT_EQ(recibir("TX_START_RESPONSE", {{"success", false}}), V{"falla "});
  EXPECT_EQ(recibir("TX_START_RESPONSE", {{"success", true}}), V{"aceptada"});
  // Screens: a known state without text repeats the last one; IDLE says nothing.
  EXPECT_EQ(recibir("UI_STATE", {{"uiState", "START"},
                                 {"uiText", "Acerque la tarjeta"},
                                 {"inputOptions", {{{"keyPress", "ESC"}, {"description", "Cancelar"}}}}}),
            V{"ui Acerque la tarjeta|[{\"keyPress\":\"ESC\",\"description\":\"Cancelar\"}]"});
  EXPECT_EQ(recibir("UI_STATE", {{"uiState", "waiting"}}), V{"ui Acerque la tarjeta|[]"});
  EXPECT_EQ(recibir("UI_STATE", {{"uiState", "IDLE"}, {"uiText", "Nada"}}), V{});
  EXPECT_EQ(recibir("ACK", {{"sourceMethod", "SHOW_WELCOME_SCREEN"}}), V{"ui Bienvenido|[]"});
  EXPECT_EQ(recibir("PAYMENT_VOIDED", ordered_json::object()), V{});
  // A payload value holding a backslash and braces in quotes keeps them.
  EXPECT_EQ(recibir("UI_STATE", {{"uiState", "PROCESSING"}, {"uiText", "C:\\caja \"{ok}\""}}),
            V{"ui C:\\caja \"{ok}\"|[]"});
  // A pairing state in lower case is not a pairing.
  const std::string token = c.GetAuthenticationToken();
  EXPECT_EQ(recibir("PAIRING_RESPONSE", {{"pairingState", "paired"}, {"authenticationToken", "OTRO-TOKEN-1234"}}), V{});
  EXPECT_EQ(c.GetAuthenticationToken(), token);
  // A text that is not JSON is dropped; the link stays up and reads on.
  {
    RegistroPrueba registro;
    eventos.clear();
    dispositivo_.Enviar("esto no es JSON {");
    dispositivo_.EnviarMensaje("FINISH_CANCEL", ordered_json::object());
    EXPECT_TRUE(Hasta([&] { return Hay("cancelado"); }));
    EXPECT_TRUE(registro.Hay("CLOVER - Mensaje descartado"));
    EXPECT_TRUE(c.IsConnected());
    EXPECT_NE(c.GetLastMessage().find("FINISH_CANCEL"), std::string::npos);
  }
  // An invalid transition naming the pairing forgets the token and pairs again.
  dispositivo_.Recibidos.clear();
  EXPECT_EQ(recibir("INVALID_STATE_TRANSITION", {{"reason", "Not paired"}}).front(), "ui Not paired|[]");
  EXPECT_EQ(Llegados("PAIRING_REQUEST").size(), 1u);
  EXPECT_FALSE(dispositivo_.De("PAIRING_REQUEST")[0]["payloadJson"].contains("authenticationToken"));
  // A refused pairing (a stale token) forgets the token: not ready,
  // disconnected, and a new pairing is asked at once, without the token,
  // while the link stays up.
  EXPECT_TRUE(Hasta([&] { return Hay("listo"); }));
  eventos.clear();
  dispositivo_.Automatico = false;
  dispositivo_.Recibidos.clear();
  dispositivo_.EnviarMensaje("PAIRING_RESPONSE", {{"pairingState", "FAILED"}});
  EXPECT_TRUE(Hasta([&] { return Hay("desconectado"); }));
  EXPECT_FALSE(c.IsReady());
  EXPECT_EQ(c.GetAuthenticationToken(), "");
  EXPECT_EQ(LocalPOS.CloverAuthenticationToken, "");
  ASSERT_TRUE(Hasta([&] { return !dispositivo_.De("PAIRING_REQUEST").empty(); }));
  EXPECT_FALSE(dispositivo_.De("PAIRING_REQUEST")[0]["payloadJson"].contains("authenticationToken"));
  EXPECT_TRUE(c.IsConnected());
}

TEST_F(CloverLAN, UnPagoAprobadoLlenaElRegistro) {
  ICloverConnector& c = Listo();
  const struct {
    const char* caso;
    ordered_json pago;
    std::string tarjeta, ultimos, lote, cupon, terminal;
    int32_t cuotas;
  } casos[] = {
      {"tarjeta",
       {{"id", "P-1"},
        {"cardTransaction",
         {{"cardType", "MC"}, {"last4", "1234"}, {"extra", {{"batchNumber", "B2"}, {"receiptNumber", "R2"}, {"tid", "T2"}}}}},
        {"transactionInfo", {{"installmentsQuantity", "6"}}}},
       "Mastercard", "1234", "B2", "R2", "T2", 6},
      {"tarjeta sin cuotas legibles",
       {{"id", "P-2"},
        {"cardTransaction", {{"cardType", "NARANJA_X"}, {"last4", "9"}}},
        {"transactionInfo", {{"installmentsQuantity", "x"}, {"batchNumber", "L1"}, {"receiptNumber", "C1"}}}},
       "NARANJA_X", "9", "L1", "C1", "", 1},
      {"QR", {{"id", "P-3"}, {"note", "ID QR 55;Billetera: W1;Medio: ABCDE;Cuotas: x"}}, "W1", "BCDE", "", "", "", 1},
      {"QR sin datos", {{"id", "P-4"}, {"note", "ID QR"}}, "QR", "", "", "", "", 1},
  };
  dispositivo_.Aprobar = false;
  int venta = 0;
  // A sale in course, and its approval as the device sends it.
  const auto aprobar = [&](ordered_json pago) {
    const std::string externo = "V" + std::to_string(++venta);
    c.Sale(externo, 0, Currency::FromInt(10));
    EXPECT_TRUE(Hasta([&] { return dispositivo_.De("TX_START").size() == static_cast<size_t>(venta); }));
    pago["externalPaymentId"] = externo;
    pago["amount"] = 1000;
    eventos.clear();
    dispositivo_.EnviarMensaje("FINISH_OK", {{"payment", pago}});
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.caso);
    aprobar(k.pago);
    ASSERT_TRUE(Hasta([&] {
      return std::find_if(eventos.begin(), eventos.end(), [](const std::string& e) { return e.rfind("ok", 0) == 0; }) !=
             eventos.end();
    }));
    eventos.erase(std::remove_if(eventos.begin(), eventos.end(),
                                 [](const std::string& e) { return e.rfind("ok", 0) != 0; }),
                  eventos.end());
    EXPECT_EQ(eventos, std::vector<std::string>{"ok " + k.pago["id"].get<std::string>()});
    const TResultMediosDePago p = c.GetLastPayment();
    EXPECT_EQ(p.Descripcion, k.pago["id"]);
    EXPECT_EQ(p.NombreTarjeta, k.tarjeta);
    EXPECT_EQ(p.NumerosTarjeta, k.ultimos);
    EXPECT_EQ(p.Cuotas, k.cuotas);
    EXPECT_EQ(p.Lote, k.lote);
    EXPECT_EQ(p.Cupon, k.cupon);
    EXPECT_EQ(p.Terminal, k.terminal);
  }
  // Without an id: an empty id, and the record keeps the last one.
  aprobar(ordered_json::object());
  ASSERT_TRUE(Hasta([&] { return Hay("ok "); }));
  EXPECT_EQ(c.GetLastPayment().Descripcion, "P-4");
}

// An approval answers the sale it started: another external id, another
// amount or no sale at all never pays the sale in course; it is raised as a
// foreign payment with its reference and amount, and logged.
TEST_F(CloverLAN, UnaAprobacionAjenaNoPagaLaVentaEnCurso) {
  ICloverConnector& c = Listo();
  dispositivo_.Aprobar = false;
  std::vector<std::string> ajenos;
  std::vector<TPagoClover> pagos;
  c.SetOnForeignPayment([&](const TPagoClover& p) {
    ajenos.push_back(p.Texto());
    pagos.push_back(p);
  });
  RegistroPrueba registro;
  c.Sale("VENTA2", 0, Currency::FromDouble(25.5));
  ASSERT_TRUE(Hasta([&] { return !dispositivo_.De("TX_START").empty(); }));
  const struct {
    const char* caso;
    ordered_json pago;
  } casos[] = {
      {"otra venta", {{"id", "P-VIEJO"}, {"externalPaymentId", "VENTA1"}, {"amount", 99900}, {"result", "SUCCESS"}}},
      {"otro importe", {{"id", "P-OTRO"}, {"externalPaymentId", "VENTA2"}, {"amount", 2549}, {"result", "SUCCESS"}}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.caso);
    eventos.clear();
    ajenos.clear();
    dispositivo_.EnviarMensaje("FINISH_OK", {{"payment", k.pago}});
    ASSERT_TRUE(Hasta([&] { return !ajenos.empty(); }));
    EXPECT_EQ(ajenos[0], TextoPagoAjenoClover(k.pago["id"], k.pago["externalPaymentId"],
                                              std::to_string(k.pago["amount"].get<int>())));
    EXPECT_FALSE(Hay("ok " + k.pago["id"].get<std::string>()));
    EXPECT_TRUE(registro.Hay("pago " + k.pago["id"].get<std::string>()));
    EXPECT_NE(c.GetLastPayment().Descripcion, k.pago["id"]);
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0].Id, k.pago["id"]);
    EXPECT_EQ(pagos[0].Referencia, k.pago["externalPaymentId"]);
    EXPECT_EQ(pagos[0].Importe(), Currency::FromRaw(int64_t{k.pago["amount"].get<int>()} * 100));
    pagos.clear();
  }
  EXPECT_NE(TextoPagoAjenoClover("P-VIEJO", "VENTA1", "99900").find("referencia VENTA1, importe $999.00"),
            std::string::npos);
  // The amount is shown in the screen's money format, and reads back to the
  // same amount in the Argentine one.
  {
    LocaleDelPrograma local("es_AR.UTF-8");
    ASSERT_TRUE(local.Disponible);
    const std::string texto = TextoPagoAjenoClover("P-VIEJO", "VENTA1", "123456789");
    const size_t desde = texto.find("importe $") + 9;
    const std::string importe = texto.substr(desde, texto.find(')', desde) - desde);
    EXPECT_EQ(importe, "1.234.567,89");
    EXPECT_EQ(LeerMonedaConMiles(importe, Currency()), Currency::FromDouble(1234567.89));
  }
  // The sale's own approval still pays it.
  eventos.clear();
  dispositivo_.EnviarMensaje("FINISH_OK",
                             {{"payment", {{"id", "P-BIEN"}, {"externalPaymentId", "VENTA2"}, {"amount", 2550}}}});
  ASSERT_TRUE(Hasta([&] { return Hay("ok P-BIEN"); }));
}

// A payment reversed at the device: VOID_PAYMENT names its id, reference
// and amount; the device's answer, done or refused with its reason, is
// raised; without a link nothing is sent and the cashier is told.
TEST_F(CloverLAN, UnPagoSeAnulaEnElDispositivo) {
  ICloverConnector& c = Listo();
  std::vector<std::string> respuestas;
  c.SetOnPaymentVoided([&](const std::string& id, bool anulado, const std::string& motivo) {
    respuestas.push_back(id + (anulado ? " anulado" : " no: " + motivo));
  });
  const TPagoClover pago{"P-ANULAR", "VENTA9", "123456", {}};
  for (bool anula : {true, false}) {
    SCOPED_TRACE(anula);
    dispositivo_.Anular = anula;
    respuestas.clear();
    c.VoidPayment(pago);
    ASSERT_TRUE(Hasta([&] { return !respuestas.empty(); }));
    EXPECT_EQ(respuestas[0], anula ? "P-ANULAR anulado" : "P-ANULAR no: " + dispositivo_.MotivoNoAnular);
  }
  const auto anulaciones = dispositivo_.De("VOID_PAYMENT");
  ASSERT_EQ(anulaciones.size(), 2u);
  EXPECT_EQ(anulaciones[0]["payloadJson"]["payment"],
            (ordered_json{{"id", "P-ANULAR"}, {"externalPaymentId", "VENTA9"}, {"amount", 123456}}));
  EXPECT_EQ(anulaciones[0]["payloadJson"]["voidReason"], "USER_CANCEL");
  EXPECT_EQ(dispositivo_.Anulados, std::vector<std::string>{"P-ANULAR"});
  // Without a link the reversal is refused, not sent into nothing.
  TiemposClover.ReconexionMs = 60000;
  dispositivo_.Cortar();
  ASSERT_TRUE(Hasta([&] { return !c.IsConnected(); }));
  try {
    c.VoidPayment(pago);
    ADD_FAILURE() << "sent without a link";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Clover no está conectado: el pago P-ANULAR no se pudo anular"),
              std::string::npos);
  }
  Pausa(50);
  EXPECT_EQ(dispositivo_.De("VOID_PAYMENT").size(), 2u);
}

TEST_F(CloverLAN, LaNotaDeUnPagoQR) {
  const struct {
    const char* nota;
    const char *billetera, *medio;
    int32_t cuotas;
  } casos[] = {
      {"ID QR;Billetera: W1;Medio: ABCDE;Cuotas: x", "W1", "ABCDE", 1},
      {"ID QR", "QR", "", 1},
      {"ID QR; Billetera : MP ;Cuotas:3;Medio:a:b;Otra: 1", "MP", "", 3},
      {"billetera: W2;Cuotas: 12", "QR", "", 12},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nota);
    const TQRPaymentDetails d = tCloverConnector::ParseQRNote(k.nota);
    EXPECT_EQ(d.Billetera, k.billetera);
    EXPECT_EQ(d.Medio, k.medio);
    EXPECT_EQ(d.Cuotas, k.cuotas);
    EXPECT_EQ(d.Estado, "APPROVED");
  }
}

TEST_F(CloverLAN, UnEnlaceCaidoVuelveYEmparejaConElToken) {
  ICloverConnector& c = Listo();
  dispositivo_.Recibidos.clear();
  eventos.clear();
  dispositivo_.Cortar();
  ASSERT_TRUE(Hasta([&] { return Hay("desconectado"); }));
  // A closed link keeps the ready flag; commands wait for the link.
  EXPECT_TRUE(c.IsReady());
  ASSERT_TRUE(Hasta([&] { return dispositivo_.Conexiones == 2 && !dispositivo_.De("DISCOVERY_REQUEST").empty(); }));
  const auto pedidos = dispositivo_.De("PAIRING_REQUEST");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0]["payloadJson"]["authenticationToken"], dispositivo_.Token);
  EXPECT_EQ(std::count(eventos.begin(), eventos.end(), "conectado"), 1);
  // A silent link counts as dead.
  TiemposClover.SilencioMs = 300;
  eventos.clear();
  EXPECT_TRUE(Hasta([&] { return Hay("desconectado"); }));
  TiemposClover.SilencioMs = 120000;
  EXPECT_TRUE(Hasta([&] { return dispositivo_.Conexiones >= 3; }));
  // Closing sends the close frame and ends the cycles.
  const int conexiones = dispositivo_.Conexiones;
  eventos.clear();
  c.Close();
  EXPECT_EQ(eventos, std::vector<std::string>{"desconectado"});
  EXPECT_TRUE(Hasta([&] { return !dispositivo_.Conectado(); }));
  Pausa(400);
  EXPECT_EQ(dispositivo_.Conexiones, conexiones);
  EXPECT_EQ(c.GetState(), cdsDisconnected);
}

TEST_F(CloverLAN, UnMensajeMayorQueElTopeCierraElEnlaceSinLeerlo) {
  Listo();
  eventos.clear();
  // A message one byte over the cap (whatever it holds) is not taken in: the
  // link closes and is opened again, and the message is never read.
  const std::string relleno(static_cast<size_t>(kTamanoMaximoMensajeClover), 'x');
  dispositivo_.EnviarMensaje("FINISH_CANCEL", {{"relleno", relleno}});
  ASSERT_TRUE(Hasta([&] { return Hay("desconectado"); }, 20000));
  EXPECT_TRUE(Hasta([&] { return dispositivo_.Conexiones >= 2; }, 20000));
  EXPECT_FALSE(Hay("cancelado"));
}

TEST_F(CloverLAN, CerrarConElDispositivoInalcanzableTerminaElHilo) {
  c_ = TCloverConnectorFactory::CreateConnector(0, kAppId, "Kestrova Desktop", "K3RWQ2ZTB8HMV",
                                                "127.0.0.1:" + std::to_string(PuertoLibre()), "", "", "");
  Registrar(true);
  c_->Initialize();
  Pausa(300);
  EXPECT_FALSE(c_->IsConnected());
  c_->Close();
  EXPECT_EQ(eventos, std::vector<std::string>{"desconectado"});
  // Freeing it waits for the worker, which no longer cycles.
  c_.reset();
}

TEST_F(CloverLAN, LaDireccionAdmiteUnPuerto) {
  const struct {
    const char* direccion;
    const char* host;
    int32_t puerto;
  } casos[] = {{"192.168.0.40", "192.168.0.40", 12345},
               {"clover.local:9999", "clover.local", 9999},
               {"ws://192.168.0.40:12346/remote_pay", "192.168.0.40", 12346},
               {" 10.0.0.5:abc ", "10.0.0.5", 12345}};
  for (const auto& k : casos) {
    tCloverConnector l(kAppId, "Kestrova Desktop", "K3RWQ2ZTB8HMV");
    l.EstablecerDireccion(k.direccion);
    EXPECT_EQ(l.URL, k.host) << k.direccion;
    EXPECT_EQ(l.Puerto, k.puerto) << k.direccion;
  }
  // The escaping of texts: "/" and control characters too, UTF-16 units above 127.
  EXPECT_EQ(tCloverConnector::EscaparJSON("a/b\\c\"\n\x01"), "a\\/b\\\\c\\\"\\n\\u0001");
  EXPECT_EQ(tCloverConnector::EscaparJSON("ñ€😀"), "\\u00F1\\u20AC\\uD83D\\uDE00");
}

}  // namespace
