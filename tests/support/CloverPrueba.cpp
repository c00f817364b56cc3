#include "support/CloverPrueba.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include <stdexcept>

#include "platform/ClienteHttp.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

DispositivoCloverPrueba::DispositivoCloverPrueba()
    : servidor_(std::make_unique<QWebSocketServer>("clover-prueba", QWebSocketServer::NonSecureMode)) {
  if (!servidor_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("el dispositivo Clover no escucha");
  connect(servidor_.get(), &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* s = servidor_->nextPendingConnection()) {
      // Owned by the stand-in: freed with it at the latest.
      s->setParent(this);
      if (s->requestUrl().path() != "/remote_pay") {
        s->abort();
        s->deleteLater();
        continue;
      }
      ++Conexiones;
      if (cliente_ != nullptr) cliente_->deleteLater();
      cliente_ = s;
      connect(s, &QWebSocket::disconnected, this, [this, s] {
        if (cliente_ == s) cliente_ = nullptr;
        s->deleteLater();
      });
      connect(s, &QWebSocket::textMessageReceived, this, [this](const QString& t) {
        ordered_json m = TextoAJson(t.toStdString());
        if (m.contains("payload") && m["payload"].is_string()) m["payloadJson"] = TextoAJson(m["payload"].get<std::string>());
        Recibidos.push_back(m);
        if (Automatico) Responder(m);
        if (AlRecibir) AlRecibir(m);
      });
    }
  });
}

DispositivoCloverPrueba::~DispositivoCloverPrueba() {
  if (cliente_ != nullptr) cliente_->abort();
  servidor_->close();
}

int DispositivoCloverPrueba::Puerto() const { return servidor_->serverPort(); }
std::string DispositivoCloverPrueba::Host() const { return "127.0.0.1:" + std::to_string(Puerto()); }
bool DispositivoCloverPrueba::Conectado() const { return cliente_ != nullptr; }

std::vector<std::string> DispositivoCloverPrueba::Metodos() const {
  std::vector<std::string> r;
  for (const auto& m : Recibidos) r.push_back(m.value("method", ""));
  return r;
}

std::vector<ordered_json> DispositivoCloverPrueba::De(const std::string& metodo) const {
  std::vector<ordered_json> r;
  for (const auto& m : Recibidos)
    if (m.value("method", "") == metodo) r.push_back(m);
  return r;
}

void DispositivoCloverPrueba::Enviar(const std::string& texto) {
  if (cliente_ != nullptr) cliente_->sendTextMessage(QString::fromStdString(texto));
}

void DispositivoCloverPrueba::EnviarMensaje(const std::string& metodo, const ordered_json& payload,
                                            const std::string& id) {
  Enviar(ordered_json{{"id", id}, {"method", metodo}, {"payload", payload.dump()}}.dump());
}

void DispositivoCloverPrueba::Cortar() {
  if (cliente_ != nullptr) cliente_->abort();
}

void DispositivoCloverPrueba::Responder(const ordered_json& m) {
  const std::string metodo = m.value("method", "");
  const ordered_json p = m.value("payloadJson", ordered_json::object());
  if (metodo == "PAIRING_REQUEST") {
    if (!p.contains("authenticationToken")) EnviarMensaje("PAIRING_CODE", {{"pairingCode", Codigo}});
    EnviarMensaje("PAIRING_RESPONSE", {{"pairingState", "PAIRED"}, {"authenticationToken", Token}});
  } else if (metodo == "DISCOVERY_REQUEST") {
    EnviarMensaje("DISCOVERY_RESPONSE", {{"merchantId", "MID-1"},
                                         {"merchantName", Comercio},
                                         {"model", Modelo},
                                         {"serial", "C045UQ99"},
                                         {"ready", true},
                                         {"version", 2}});
  } else if (metodo == "TX_START") {
    EnviarMensaje("TX_START_RESPONSE", {{"success", true}});
    EnviarMensaje("UI_STATE", {{"uiState", "START"},
                               {"uiText", "Inserte, deslice o acerque la tarjeta"},
                               {"inputOptions", ordered_json::array({{{"keyPress", "ESC"}, {"description", "Cancelar"}}})}});
    if (Aprobar) {
      const ordered_json intento = p.value("payIntent", ordered_json::object());
      EnviarMensaje("FINISH_OK",
                    {{"payment",
                      {{"id", IdPago},
                       {"amount", intento.value("amount", 0)},
                       {"externalPaymentId", intento.value("externalPaymentId", "")},
                       {"result", "SUCCESS"},
                       {"cardTransaction",
                        {{"cardType", "MC"}, {"last4", "5454"}, {"extra", {{"terminalId", "TERM-3"}}}}},
                       {"transactionInfo",
                        {{"installmentsQuantity", "1"}, {"batchNumber", "LOTE-8"}, {"receiptNumber", "CUPON-55"}}}}}});
    }
  } else if (metodo == "CANCEL_PAYMENT") {
    EnviarMensaje("FINISH_CANCEL", ordered_json::object());
  } else if (metodo == "VOID_PAYMENT") {
    const std::string id = p.value("payment", ordered_json::object()).value("id", "");
    if (Anular) {
      Anulados.push_back(id);
      EnviarMensaje("VOID_PAYMENT_RESPONSE", {{"status", "SUCCESS"}, {"paymentId", id}});
    } else {
      EnviarMensaje("VOID_PAYMENT_RESPONSE", {{"status", "FAIL"}, {"paymentId", id}, {"reason", MotivoNoAnular}});
    }
  }
}

// ---------------------------------------------------------------------------

CloverNubePrueba::CloverNubePrueba()
    : ServidorDePrueba({"python3", KESTROVA_TEST_SUPPORT_DIR "/clover_prueba.py", "--puerto", "0"}) {}

ordered_json CloverNubePrueba::Respuesta(int estado, ordered_json cuerpo) {
  return {{"estado", estado}, {"cuerpo", std::move(cuerpo)}};
}

ordered_json CloverNubePrueba::Corte() { return {{"cortar", true}}; }

void CloverNubePrueba::Control(const std::string& ruta, const ordered_json& cuerpo) const {
  TClienteHttp c;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.Post(Base() + ruta, cuerpo.dump());
  if (c.Estado() != 200) throw std::runtime_error("el doble de Clover rechazó " + ruta);
}

void CloverNubePrueba::Guion(const std::string& metodo, const std::string& ruta, const std::vector<ordered_json>& r) {
  Control("/__guion", {{"metodo", metodo}, {"ruta", ruta}, {"respuestas", r}});
}

void CloverNubePrueba::Reiniciar() { Control("/__reiniciar", ordered_json::object()); }

ordered_json CloverNubePrueba::Peticiones() const {
  TClienteHttp c;
  c.Get(Base() + "/__peticiones");
  return TextoAJson(c.Cuerpo());
}

std::vector<ordered_json> CloverNubePrueba::Peticiones(const std::string& metodo, const std::string& ruta) const {
  std::vector<ordered_json> r;
  for (const auto& p : Peticiones())
    if (p["metodo"] == metodo && p["ruta"].get<std::string>().rfind(ruta, 0) == 0) r.push_back(p);
  return r;
}
