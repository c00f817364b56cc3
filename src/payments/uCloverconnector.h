#pragma once
// tCloverConnector: the link to a Clover device on the local network.
//
// A worker thread owns the websocket (ws://URL:Puerto/remote_pay, from the
// setting "/CloverHost", port 12345 unless it names one): one connection per
// cycle, a new cycle TiemposClover.ReconexionMs after the link drops or
// cannot be opened, the link closed after TiemposClover.SilencioMs without
// any frame. Every received text is handed to the main thread, where
// LeerMensaje reads it; the connected and disconnected events are handed over
// the same way. Commands are built on the calling (main) thread and written
// by the worker as one text message each; nothing is written without an open
// link. Pending hand-overs are dropped when the object is destroyed.
//
// Pairing: PAIRING_REQUEST carries the saved token when it is longer than
// ten characters; the device answers PAIRING_CODE (the code the operator
// types on it) and PAIRING_RESPONSE with a new token, saved in
// "/CloverAuthenticationToken"; DISCOVERY_RESPONSE then tells the device
// data and whether it is ready. No character of a token goes to the log.
//
// The public fields and events are the main thread's; the worker touches only
// Active. TCloverSNPDWrapper is the ICloverConnector the rest of the program
// holds over one link.
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "payments/uCloverBase.h"
#include "platform/Json.h"
#include "platform/TThread.h"

class QWebSocket;

// The largest message taken from the device (16 MiB); a larger one closes the
// link before it is held, and the link is opened again.
inline constexpr int64_t kTamanoMaximoMensajeClover = int64_t{16} << 20;

// What the note of a QR wallet payment says.
struct TQRPaymentDetails {
  std::string Billetera = "QR";
  std::string Medio;
  int32_t Cuotas = 1;
  std::string Estado = "APPROVED";
};

class tCloverConnector : public TThread {
 public:
  // Created suspended; Start() (the adapter's Initialize) runs the worker.
  // The token is loaded from "/CloverAuthenticationToken".
  tCloverConnector(const std::string& applicationId, const std::string& posName, const std::string& posSerial);
  ~tCloverConnector() override;

  static constexpr int32_t kPuertoClover = 12345;
  std::string URL;  // the device's host name or address
  int32_t Puerto = kPuertoClover;
  // Takes the setting "/CloverHost": a host name or address, optionally
  // with ":port" (kPuertoClover without one); a "ws://" prefix and a path
  // are ignored.
  void EstablecerDireccion(const std::string& direccion);
  std::string AuthenticationToken;
  std::string PairingCode;
  std::string LastMessage;
  std::atomic<bool> Active{false};  // the websocket link is open
  bool Ready = false;               // paired and the device reported ready
  std::string MerchantId, MerchantMId, MerchantName, Model, Name, Serial;
  bool SupportsAcknowledgement = false, SupportsAuth = false, SupportsManualRefund = false,
       SupportsMultiPayToken = false, SupportsPreAuth = false, SupportsTipAdjust = false, SupportsVaultCard = false,
       SupportsVoidPaymentResponse = false;
  double Version = 0;
  std::string TextoPantalla;             // last UIText raised
  std::string ListaOpciones = "[]";      // last InputOptions raised
  TResultMediosDePago UltimoPago;
  TCloverLineItems CloverLineItems;
  TCloverDiscounts CloverDiscounts;

  // The events, with the connector object raised as Sender.
  ICloverConnector* Emisor = nullptr;
  TCloverNotifyEvent onDeviceReady, onDeviceConnected, onDeviceDisconnected, OnPaymentCancel, OnSaleResponseOK,
      OnPairingCode;
  TCloverMessageEvent OnPaymentOK, OnSaleResponseFail;
  // An approval (FINISH_OK) that is not the sale in course: another
  // external id or amount, no sale at all, or no OnPaymentOK waiting for
  // it. It raises this event (the payment's id, external id, amount and
  // card) instead of OnPaymentOK, leaves UltimoPago as it was, and is
  // logged as an error.
  TCloverPagoEvent OnPagoAjeno;
  // The device's answer to VOID_PAYMENT (VOID_PAYMENT_RESPONSE: its
  // paymentId, status SUCCESS or not, its message or reason).
  TCloverAnulacionEvent OnPagoAnulado;
  TCloverUIStateEvent OnUIState;
  // The sale in course: the external id and cents of the last TX_START,
  // cleared when its approval arrives.
  std::string VentaExternalId;
  int64_t VentaCentavos = 0;

  // The commands. Each writes one message when the link is open; the guards
  // of the adapter (ready) are the adapter's.
  void EnviarPairingRequest();
  void EnviarDiscoveryRequest();
  void EnviarTxStart(const std::string& externalId, Currency amount);
  void EnviarTerminalMessage(const std::string& texto);
  void EnviarKeyPress(const std::string& tecla);
  void EnviarShowWelcomeScreen();
  void EnviarShowOrderScreen(Currency total);
  void EnviarCancelPayment();
  // VOID_PAYMENT of an approved payment: its id, external id and amount.
  void EnviarVoidPayment(const TPagoClover& pago);
  // Closes the link (a close frame when it is open), raises the
  // disconnection unless already stopping, and asks the worker to stop; it
  // does not wait.
  void Disconnect();

  // Reads one received text (main thread): the envelope, then its "payload"
  // as a JSON document of its own. A text that does not parse is logged and
  // dropped.
  void LeerMensaje(const std::string& texto);

  // The message texts as they go on the wire (public for the tests of the
  // protocol); Envoltura takes the next message number.
  std::string Envoltura(const std::string& metodo, const std::string& payload);
  std::string TextoPairingRequest() const;
  int32_t ContadorMensajes() const { return contador_; }
  // Escapes a text as the inside of a JSON string: every character above 127
  // as \uXXXX of its UTF-16 code units, "/" escaped too.
  static std::string EscaparJSON(const std::string& texto);
  static TQRPaymentDetails ParseQRNote(const std::string& nota);

 protected:
  void Execute() override;

 private:
  void Ciclo();
  void Escribir(const std::string& texto);
  void EnMain(std::function<void()> llamada);
  void Notificar(const TCloverNotifyEvent& e);
  void SubirUIState();
  void GuardarToken();
  void OlvidarToken();
  void FinishOK(const std::string& texto, const ordered_json& m);
  static void LeerDatosPago(const ordered_json& m, TResultMediosDePago& p);

  std::string applicationId_, posName_, posSerial_;
  int32_t contador_ = 0;
  std::unique_ptr<QObject> contexto_;  // main-thread receiver of the hand-overs
  std::mutex mSocket_;
  QWebSocket* socket_ = nullptr;  // the open link of the current cycle (worker's object)
  std::atomic<bool> cerrar_{false};
};

// ICloverConnector over one LAN link worker. With OwnsLink the adapter's
// destruction stops the worker, waits for it and frees it.
class TCloverSNPDWrapper : public ICloverConnector {
 public:
  explicit TCloverSNPDWrapper(tCloverConnector* link, bool ownsLink = true);
  ~TCloverSNPDWrapper() override;
  TCloverSNPDWrapper(const TCloverSNPDWrapper&) = delete;
  TCloverSNPDWrapper& operator=(const TCloverSNPDWrapper&) = delete;

  tCloverConnector& Link() { return *link_; }

  void Initialize() override;
  void Close() override;
  bool IsReady() const override;
  bool IsConnected() const override;
  TCloverDeviceState GetState() const override;
  void Sale(const std::string& ExternalId, int32_t Installments, Currency Amount) override;
  void CancelPayment() override;
  void ShowWelcomeScreen() override;
  void ShowOrderScreen(const TCloverLineItems& Items, const TCloverDiscounts& Discounts, Currency Total) override;
  void ShowTerminalMessage(const std::string& Text) override;
  void InvokeInputOption(const std::string& Option) override;
  std::string GetMerchantId() const override;
  std::string GetMerchantName() const override;
  std::string GetModel() const override;
  std::string GetSerial() const override;
  std::string GetLastMessage() const override;
  TResultMediosDePago GetLastPayment() const override;
  std::string GetPairingCode() const override;
  std::string GetAuthenticationToken() const override;
  void SetAuthenticationToken(const std::string& Token) override;
  void StartPairing() override;
  void SetOnDeviceReady(TCloverNotifyEvent e) override;
  void SetOnDeviceConnected(TCloverNotifyEvent e) override;
  void SetOnDeviceDisconnected(TCloverNotifyEvent e) override;
  void SetOnPaymentOK(TCloverMessageEvent e) override;
  void SetOnForeignPayment(TCloverPagoEvent e) override;
  void VoidPayment(const TPagoClover& Pago) override;
  void SetOnPaymentVoided(TCloverAnulacionEvent e) override;
  void SetOnPaymentCancel(TCloverNotifyEvent e) override;
  void SetOnSaleResponseOK(TCloverNotifyEvent e) override;
  void SetOnSaleResponseFail(TCloverMessageEvent e) override;
  void SetOnUIState(TCloverUIStateEvent e) override;
  void SetOnPairingCode(TCloverNotifyEvent e) override;

 private:
  // The device commands go out only while the link is open and the device
  // is ready; otherwise they do nothing and report nothing.
  bool Listo() const;
  tCloverConnector* link_;
  bool ownsLink_;
};
