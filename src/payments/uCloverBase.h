#pragma once
// The Clover card terminal as the rest of the program sees it: one
// connector interface, ICloverConnector, whether the device is reached
// directly on the local network (a websocket link, payments/uCloverconnector.h)
// or through Clover's cloud REST service (payments/uCloverCloudConnector.h),
// and the small types that travel through it.
//
// One connector per process: the main window creates it at start-up through
// the factory (payments/uCloverConnectorFactory.h) and hands it to
// SetCloverConnector; the payment dialog, the
// customer display and the settings form read it with CloverConnector().
// Every operation is called on the main thread, and every event is raised
// there, so handlers may touch the screens directly. An empty event means
// "not assigned": the connector then raises nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"

// The settings value "/CloverMode" as its ordinal.
enum TCloverMode : int32_t {
  cmSNPD = 0,          // device on the local network, websocket link
  cmCloudDisplay = 1,  // device reached through the Clover cloud service
};

enum TCloverDeviceState : int32_t {
  cdsDisconnected = 0,  // no link, or closed
  cdsConnecting = 1,    // LAN: link open, device not paired or not discovered yet
  cdsReady = 2,         // ready for a sale
  cdsBusy = 3,          // cloud: a sale is running
  cdsError = 4,         // cloud: the last sale ended in an error
};

// One line of the order shown on the device, and one discount of it.
struct TCloverLineItem {
  std::string Name;
  double Quantity = 0;
  Currency Price;
};
using TCloverLineItems = std::vector<TCloverLineItem>;
struct TCloverDiscount {
  std::string Name;
  Currency Amount;
};
using TCloverDiscounts = std::vector<TCloverDiscount>;

class ICloverConnector;
using TCloverNotifyEvent = std::function<void(ICloverConnector* Sender)>;
using TCloverMessageEvent = std::function<void(const std::string& Message)>;
// InputOptions: a JSON array text, "[]" when there are none.
using TCloverUIStateEvent = std::function<void(const std::string& UIText, const std::string& InputOptions)>;

// An approval as the device reported it: its payment id, the sale's
// reference it answers (externalPaymentId), its amount in cents as given
// ("" when it gave none) and its card details (Descripcion the payment id).
struct TPagoClover {
  std::string Id, Referencia, Centavos;
  TResultMediosDePago Tarjeta;
  // Its amount: the cents read as a whole number of at most 15 digits;
  // unset otherwise.
  std::optional<Currency> Importe() const;
  // TextoPagoAjenoClover of it.
  std::string Texto() const;
};
using TCloverPagoEvent = std::function<void(const TPagoClover& Pago)>;
// The device's answer to a reversal: the payment id, whether it was
// reversed, and the device's reason when not.
using TCloverAnulacionEvent = std::function<void(const std::string& Id, bool Anulado, const std::string& Motivo)>;

// The text of an approval that is not the sale in course: the payment's id,
// its external id and its amount in cents (as the device gave them).
std::string TextoPagoAjenoClover(const std::string& id, const std::string& externo, const std::string& centavos);

// The record of the last approved payment (checkout/uProveedoresPago.h)
// as Clover fills it: Cuotas (instalments), NombreTarjeta (brand or, for a
// LAN QR payment, the wallet), FechaAcreditacion (cleared by the cloud on
// each approval), NumerosTarjeta (last four), Descripcion (the Clover
// payment id), Lote (batch), Cupon (receipt), Terminal (terminal id).
class ICloverConnector {
 public:
  virtual ~ICloverConnector() = default;
  virtual void Initialize() = 0;
  virtual void Close() = 0;
  virtual bool IsReady() const = 0;
  virtual bool IsConnected() const = 0;
  virtual TCloverDeviceState GetState() const = 0;
  // Starts a payment of `Amount` (currency units) for the sale's reference.
  virtual void Sale(const std::string& ExternalId, int32_t Installments, Currency Amount) = 0;
  virtual void CancelPayment() = 0;
  virtual void ShowWelcomeScreen() = 0;
  virtual void ShowOrderScreen(const TCloverLineItems& Items, const TCloverDiscounts& Discounts, Currency Total) = 0;
  virtual void ShowTerminalMessage(const std::string& Text) = 0;
  // Presses the device key named by `Option` ("ESC", an option's keyPress).
  virtual void InvokeInputOption(const std::string& Option) = 0;
  virtual std::string GetMerchantId() const = 0;
  virtual std::string GetMerchantName() const = 0;
  virtual std::string GetModel() const = 0;
  virtual std::string GetSerial() const = 0;
  virtual std::string GetLastMessage() const = 0;
  virtual TResultMediosDePago GetLastPayment() const = 0;
  virtual std::string GetPairingCode() const = 0;
  virtual std::string GetAuthenticationToken() const = 0;
  virtual void SetAuthenticationToken(const std::string& Token) = 0;
  virtual void StartPairing() = 0;
  virtual void SetOnDeviceReady(TCloverNotifyEvent e) = 0;
  virtual void SetOnDeviceConnected(TCloverNotifyEvent e) = 0;
  virtual void SetOnDeviceDisconnected(TCloverNotifyEvent e) = 0;
  virtual void SetOnPaymentOK(TCloverMessageEvent e) = 0;
  // An approval that answers no sale in course: the payment with its id,
  // external id, amount and card. LAN: an approval of another sale, or one
  // that came with no sale waiting; cloud: an approval of a sale found after
  // it was cancelled.
  virtual void SetOnForeignPayment(TCloverPagoEvent) {}
  // Reverses an approved payment at the device (LAN: VOID_PAYMENT); the
  // device's answer comes through OnPaymentVoided. Raises the Spanish
  // message when it cannot be sent (no link, not paired, no such command).
  virtual void VoidPayment(const TPagoClover& Pago);
  virtual void SetOnPaymentVoided(TCloverAnulacionEvent) {}
  virtual void SetOnPaymentCancel(TCloverNotifyEvent e) = 0;
  virtual void SetOnSaleResponseOK(TCloverNotifyEvent e) = 0;
  virtual void SetOnSaleResponseFail(TCloverMessageEvent e) = 0;
  virtual void SetOnUIState(TCloverUIStateEvent e) = 0;
  virtual void SetOnPairingCode(TCloverNotifyEvent e) = 0;
};

// The waits of both connectors, in milliseconds; tests shorten them.
struct TTiemposClover {
  int32_t SilencioMs = 120000;          // LAN: a link without any frame this long is dead
  int32_t ReconexionMs = 2000;          // LAN: pause between connection cycles
  int32_t ConexionMs = 10000;           // LAN: longest wait for the link to open
  int32_t CicloMs = 100;                // LAN: the worker's reading step
  int32_t EntregaMs = 50;               // LAN: pause before a received text is handed over
  int32_t PausaDescubrimientoMs = 500;  // LAN: before DISCOVERY_REQUEST
  int32_t PausaCancelacionMs = 100;     // LAN: after CANCEL_PAYMENT
  int32_t UnidadReintentoMs = 1000;     // cloud: attempt n waits n units before the next
  int32_t SondeoMs = 2000;              // cloud: between polls of a pending payment
  int32_t Sondeos = 60;                 // cloud: polls before giving up
};
extern TTiemposClover TiemposClover;

// The process-wide connector, or nullptr. Main thread only.
ICloverConnector* CloverConnector();
// Replaces it (the old one, if any, is freed without Close).
void SetCloverConnector(std::unique_ptr<ICloverConnector> c);
// Hands it over to the caller (which closes and frees it), leaving none.
std::unique_ptr<ICloverConnector> TakeCloverConnector();

// The Clover card-type key as display text ("MC" gives "Mastercard"); any
// other key unchanged.
std::string NombreTarjetaClover(const std::string& cardType);
