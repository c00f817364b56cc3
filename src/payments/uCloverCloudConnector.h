#pragma once
// TCloverCloudConnector: the Clover device reached through Clover's cloud
// REST service, which relays each request to the merchant's device named by
// its device id ("X-Clover-Device-Id").
//
// A sale runs on a TCloverSaleThread: it asks the maker's cloud API for the
// merchant's current Clover token ("/api/Empresas/cloverGetToken"), posts the
// payment and, when the service answers only a pending id, polls it
// (TiemposClover.SondeoMs apart, at most TiemposClover.Sondeos times). Its
// progress texts and its end reach the main thread through waited hand-overs;
// the events are raised there. A sale cancelled (or dropped) meanwhile goes
// on to the end of its current request and raises none of the sale's
// events. The card may still have been charged: the service may approve the
// payment just before or as the cancel reaches the device. So the dropped
// sale takes the answer of its current request, or, while polling, asks
// once more for the payment's final state; an approval found so is logged
// with its payment id and raised through OnForeignPayment (the payment with
// its reference, amount and card), so the cashier records it in the sale or
// reverses it at the device. This connector has no reversal of its own
// (VoidPayment raises).
//
// Every REST call (DoHTTPRequest) makes at most three attempts, one
// "Idempotency-Key" for all of them, waiting one and then two
// TiemposClover.UnidadReintentoMs between them; 209 (cancelled on the
// device) ends it at once. Tokens are never logged.
//
// The token, merchant id, base address and sandbox flag are read and
// replaced under one lock: the worker replaces them while the main thread
// may read them.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "payments/uCloverBase.h"
#include "platform/Json.h"
#include "platform/TThread.h"

struct TCloverDeviceInfo {
  std::string Id, Serial, Model, Name, ProductName;
};
using TCloverDeviceInfoArray = std::vector<TCloverDeviceInfo>;

class TCloverSaleThread;
class TClienteHttp;

// What the connector and its sale workers share: the request set-up and the
// four values a sale may replace, under one lock. A worker keeps it alive
// after the connector is gone.
struct TEstadoCloverNube {
  std::string DeviceId, PosId;
  mutable std::mutex M;
  std::string BearerToken, BaseAddress, MerchantId;
  bool Sandbox = true;

  void SetupHTTPHeaders(TClienteHttp& c) const;
  std::optional<ordered_json> DoHTTPRequest(const std::string& method, const std::string& path,
                                            const ordered_json* body, const std::function<bool()>& detener = {});
  std::string Base() const;
};

class TCloverCloudConnector : public ICloverConnector {
 public:
  // `baseAddress`: the Clover host in use, without a trailing slash.
  TCloverCloudConnector(const std::string& deviceId, const std::string& posId, const std::string& bearerToken,
                        const std::string& baseAddress);
  ~TCloverCloudConnector() override;
  TCloverCloudConnector(const TCloverCloudConnector&) = delete;
  TCloverCloudConnector& operator=(const TCloverCloudConnector&) = delete;

  void Initialize() override;
  void Close() override;
  bool IsReady() const override { return ready_; }
  bool IsConnected() const override { return connected_; }
  TCloverDeviceState GetState() const override { return state_; }
  void Sale(const std::string& ExternalId, int32_t Installments, Currency Amount) override;
  void CancelPayment() override;
  void ShowWelcomeScreen() override {}
  void ShowOrderScreen(const TCloverLineItems&, const TCloverDiscounts&, Currency) override {}
  void ShowTerminalMessage(const std::string& Text) override { ShowMessage(Text, false); }
  void InvokeInputOption(const std::string&) override {}
  std::string GetMerchantId() const override;
  std::string GetMerchantName() const override { return {}; }
  std::string GetModel() const override { return {}; }
  std::string GetSerial() const override { return {}; }
  std::string GetLastMessage() const override { return {}; }
  TResultMediosDePago GetLastPayment() const override { return lastPayment_; }
  std::string GetPairingCode() const override { return {}; }
  std::string GetAuthenticationToken() const override;
  void SetAuthenticationToken(const std::string& Token) override;
  void StartPairing() override {}
  void SetOnDeviceReady(TCloverNotifyEvent e) override { onDeviceReady_ = std::move(e); }
  void SetOnDeviceConnected(TCloverNotifyEvent e) override { onDeviceConnected_ = std::move(e); }
  void SetOnDeviceDisconnected(TCloverNotifyEvent e) override { onDeviceDisconnected_ = std::move(e); }
  void SetOnPaymentOK(TCloverMessageEvent e) override { onPaymentOK_ = std::move(e); }
  void SetOnForeignPayment(TCloverPagoEvent e) override { *onPagoTardio_ = std::move(e); }
  void SetOnPaymentCancel(TCloverNotifyEvent e) override { onPaymentCancel_ = std::move(e); }
  void SetOnSaleResponseOK(TCloverNotifyEvent e) override { onSaleResponseOK_ = std::move(e); }
  void SetOnSaleResponseFail(TCloverMessageEvent e) override { onSaleResponseFail_ = std::move(e); }
  void SetOnUIState(TCloverUIStateEvent e) override { onUIState_ = std::move(e); }
  void SetOnPairingCode(TCloverNotifyEvent) override {}

  // A text on the device's screen; true when the service answered an object.
  bool ShowMessage(const std::string& text, bool beep);
  std::string BaseAddress() const;

  // One REST call below the base address with the connector's headers and
  // up to three attempts; the answer object, or nullopt for an empty answer
  // or a 209. Raises Exception with the message of the last failure.
  std::optional<ordered_json> DoHTTPRequest(const std::string& method, const std::string& path,
                                            const ordered_json* body = nullptr);

  // The merchant's devices (the settings form's list); never raises.
  static TCloverDeviceInfoArray GetDevices(const std::string& bearerToken, const std::string& merchantId,
                                           bool sandbox);
  // The merchant's current Clover token from the maker's cloud API; never
  // raises.
  static bool RefreshTokenFromBackend(const std::string& companyId, std::string& token, std::string& merchantId,
                                      bool& sandbox);

 private:
  friend class TCloverSaleThread;
  void Progreso(const std::string& texto);
  void HandleSaleThreadResult(TCloverSaleThread& hilo);
  void ProcessPaymentResponse(const ordered_json& response);
  void OlvidarVenta();

  std::shared_ptr<TEstadoCloverNube> estado_;
  bool ready_ = false, connected_ = false;
  TCloverDeviceState state_ = cdsDisconnected;
  TResultMediosDePago lastPayment_;
  TCloverSaleThread* saleWorker_ = nullptr;  // main thread only; cleared before it may go
  TCloverNotifyEvent onDeviceReady_, onDeviceConnected_, onDeviceDisconnected_, onPaymentCancel_, onSaleResponseOK_;
  TCloverMessageEvent onPaymentOK_, onSaleResponseFail_;
  TCloverUIStateEvent onUIState_;
  // OnForeignPayment; a cancelled worker holds it weakly, so an approval it
  // finds after the connector is gone is only logged.
  std::shared_ptr<TCloverPagoEvent> onPagoTardio_ = std::make_shared<TCloverPagoEvent>();
};

// Frees itself when it ends. Connector is read and cleared only on the main
// thread: a worker whose connector forgot it raises nothing.
class TCloverSaleThread : public TThread {
 public:
  TCloverSaleThread(TCloverCloudConnector& connector, std::shared_ptr<TEstadoCloverNube> estado,
                    const std::string& externalId, int32_t installments, Currency amount);

  const std::string ExternalId;
  const int32_t Installments;
  const Currency Amount;
  bool Success = false;
  std::string ErrorMessage;
  std::optional<ordered_json> Response;
  std::string ProgressText;
  TCloverCloudConnector* Connector;

  // The sale was dropped (main thread: cancelled by the cashier, replaced by
  // another, or its connector gone): it stops as Terminate() stops it, and
  // an approval it still finds is logged and raised through `aviso` on the
  // main thread.
  void Cancelar(std::weak_ptr<TCloverPagoEvent> aviso);

 protected:
  void Execute() override;

 private:
  void Progreso(const std::string& texto);
  std::optional<ordered_json> DoSaleInternal();
  std::optional<ordered_json> Sondear(const std::string& id);
  bool Cancelada() const;
  // After a cancel: the payment's state asked once; the answer when final.
  std::optional<ordered_json> EstadoFinal(const std::string& id);
  // After a cancel: `respuesta`, when it approves the payment, is logged and
  // raised through the cancel's aviso.
  void AvisarSiAprobado(const std::optional<ordered_json>& respuesta);
  std::shared_ptr<TEstadoCloverNube> estado_;
  mutable std::mutex mCancelada_;
  bool cancelada_ = false;
  std::weak_ptr<TCloverPagoEvent> avisoTardio_;
};
