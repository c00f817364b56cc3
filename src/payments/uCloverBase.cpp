#include "payments/uCloverBase.h"

#include <chrono>
#include <thread>

#include "core/globales.h"
#include "core/uTablasFijas.h"
#include "payments/uCloverCloudConnector.h"
#include "payments/uCloverconnector.h"

TTiemposClover TiemposClover;

namespace {
std::unique_ptr<ICloverConnector> gConector;
}  // namespace

ICloverConnector* CloverConnector() { return gConector.get(); }
void SetCloverConnector(std::unique_ptr<ICloverConnector> c) { gConector = std::move(c); }
std::unique_ptr<ICloverConnector> TakeCloverConnector() { return std::move(gConector); }

std::string NombreTarjetaClover(const std::string& cardType) { return NombreMarcaTarjeta(cardType); }

// ---------------------------------------------------------------------------
// The LAN adapter

TCloverSNPDWrapper::TCloverSNPDWrapper(tCloverConnector* link, bool ownsLink) : link_(link), ownsLink_(ownsLink) {
  link_->Emisor = this;
}

TCloverSNPDWrapper::~TCloverSNPDWrapper() {
  if (!ownsLink_) return;
  // Going away is not a disconnection the users should hear of.
  link_->onDeviceDisconnected = nullptr;
  link_->Disconnect();
  delete link_;  // stops the worker and waits for it
}

void TCloverSNPDWrapper::Initialize() { link_->Start(); }
void TCloverSNPDWrapper::Close() { link_->Disconnect(); }
bool TCloverSNPDWrapper::IsReady() const { return link_->Ready; }
bool TCloverSNPDWrapper::IsConnected() const { return link_->Active; }

TCloverDeviceState TCloverSNPDWrapper::GetState() const {
  if (!link_->Active) return cdsDisconnected;
  return link_->Ready ? cdsReady : cdsConnecting;
}

bool TCloverSNPDWrapper::Listo() const { return link_->Active && link_->Ready; }

void TCloverSNPDWrapper::Sale(const std::string& ExternalId, int32_t, Currency Amount) {
  if (!Listo()) return;
  link_->EnviarTxStart(ExternalId, Amount);
}

void TCloverSNPDWrapper::CancelPayment() {
  if (!Listo()) return;
  link_->EnviarCancelPayment();
  if (TiemposClover.PausaCancelacionMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(TiemposClover.PausaCancelacionMs));
  if (link_->OnPaymentCancel) link_->OnPaymentCancel(this);
}

void TCloverSNPDWrapper::ShowWelcomeScreen() {
  if (!Listo()) return;
  link_->EnviarShowWelcomeScreen();
}

void TCloverSNPDWrapper::ShowOrderScreen(const TCloverLineItems& Items, const TCloverDiscounts& Discounts,
                                         Currency Total) {
  if (!Listo()) return;
  link_->CloverLineItems.clear();
  for (const auto& i : Items) link_->CloverLineItems.push_back(i);
  link_->CloverDiscounts.clear();
  for (const auto& d : Discounts) link_->CloverDiscounts.push_back(d);
  link_->EnviarShowOrderScreen(Total);
}

void TCloverSNPDWrapper::ShowTerminalMessage(const std::string& Text) {
  if (!Listo()) return;
  link_->EnviarTerminalMessage(Text);
}

void TCloverSNPDWrapper::InvokeInputOption(const std::string& Option) {
  if (!Listo()) return;
  link_->EnviarKeyPress(Option);
}

std::string TCloverSNPDWrapper::GetMerchantId() const { return link_->MerchantId; }
std::string TCloverSNPDWrapper::GetMerchantName() const { return link_->MerchantName; }
std::string TCloverSNPDWrapper::GetModel() const { return link_->Model; }
std::string TCloverSNPDWrapper::GetSerial() const { return link_->Serial; }
std::string TCloverSNPDWrapper::GetLastMessage() const { return link_->LastMessage; }
TResultMediosDePago TCloverSNPDWrapper::GetLastPayment() const { return link_->UltimoPago; }
std::string TCloverSNPDWrapper::GetPairingCode() const { return link_->PairingCode; }
std::string TCloverSNPDWrapper::GetAuthenticationToken() const { return link_->AuthenticationToken; }
void TCloverSNPDWrapper::SetAuthenticationToken(const std::string& Token) { link_->AuthenticationToken = Token; }

void TCloverSNPDWrapper::StartPairing() {
  if (link_->Active) link_->EnviarPairingRequest();
}

void TCloverSNPDWrapper::SetOnDeviceReady(TCloverNotifyEvent e) { link_->onDeviceReady = std::move(e); }
void TCloverSNPDWrapper::SetOnDeviceConnected(TCloverNotifyEvent e) { link_->onDeviceConnected = std::move(e); }
void TCloverSNPDWrapper::SetOnDeviceDisconnected(TCloverNotifyEvent e) { link_->onDeviceDisconnected = std::move(e); }
void TCloverSNPDWrapper::SetOnPaymentOK(TCloverMessageEvent e) { link_->OnPaymentOK = std::move(e); }
void TCloverSNPDWrapper::SetOnPaymentCancel(TCloverNotifyEvent e) { link_->OnPaymentCancel = std::move(e); }
void TCloverSNPDWrapper::SetOnSaleResponseOK(TCloverNotifyEvent e) { link_->OnSaleResponseOK = std::move(e); }
void TCloverSNPDWrapper::SetOnSaleResponseFail(TCloverMessageEvent e) { link_->OnSaleResponseFail = std::move(e); }
void TCloverSNPDWrapper::SetOnUIState(TCloverUIStateEvent e) { link_->OnUIState = std::move(e); }
void TCloverSNPDWrapper::SetOnPairingCode(TCloverNotifyEvent e) { link_->OnPairingCode = std::move(e); }

// ---------------------------------------------------------------------------
// The factory

std::unique_ptr<ICloverConnector> TCloverConnectorFactory::CreateConnector(
    int32_t mode, const std::string& applicationId, const std::string& posName, const std::string& posSerial,
    const std::string& address, const std::string& pairingToken, const std::string& deviceId,
    const std::string& bearerToken) {
  if (mode == cmSNPD) {
    auto* link = new tCloverConnector(applicationId, posName, posSerial);
    link->EstablecerDireccion(address);
    link->AuthenticationToken = pairingToken;
    return std::make_unique<TCloverSNPDWrapper>(link, true);
  }
  if (mode == cmCloudDisplay) return std::make_unique<TCloverCloudConnector>(deviceId, posName, bearerToken, address);
  LogDebug("Clover: modo " + std::to_string(mode) + " desconocido, sin conector");
  return nullptr;
}
