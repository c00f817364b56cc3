/*
 * Turns a mode into a connector the caller owns; an unknown mode is logged and yields nullptr, so
 * the result has to be checked before use.
 */
#include "payments/uCloverConnectorFactory.h"

#include "core/globales.h"
#include "payments/uCloverCloudConnector.h"
#include "payments/uCloverconnector.h"

std::unique_ptr<ICloverConnector> TCloverConnectorFactory::CreateConnector(
    int32_t mode, const std::string& applicationId, const std::string& posName, const std::string& posSerial,
    const std::string& address, const std::string& pairingToken, const std::string& deviceId,
    const std::string& bearerToken) {
  if (mode == cmSNPD) {
    auto* link = new tCloverConnector(applicationId, posName, posSerial);
    link->EstablecerDireccion(address);
    // Replaces the token the constructor took from the saved configuration, even when pairingToken
    // is empty.
    link->AuthenticationToken = pairingToken;
    return std::make_unique<TCloverSNPDWrapper>(link, true);
  }
  if (mode == cmCloudDisplay) return std::make_unique<TCloverCloudConnector>(deviceId, posName, bearerToken, address);
  LogDebug("Clover: modo " + std::to_string(mode) + " desconocido, sin conector");
  return nullptr;
}
