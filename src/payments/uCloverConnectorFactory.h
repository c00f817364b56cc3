#pragma once
// TCloverConnectorFactory: builds the process's Clover connector by the mode
// (the setting "/CloverMode" as the main window takes it): the LAN link to
// the device (payments/uCloverconnector.h) or the cloud service
// (payments/uCloverCloudConnector.h).
#include <cstdint>
#include <memory>
#include <string>

#include "payments/uCloverBase.h"

class TCloverConnectorFactory {
 public:
  // Mode 0: the LAN link to `address` (the device's host) with the pairing
  // token, wrapped in an adapter that owns it. Mode 1: the cloud connector
  // for the device id with the bearer token, `address` its Clover host.
  // Any other mode: none.
  static std::unique_ptr<ICloverConnector> CreateConnector(int32_t mode, const std::string& applicationId,
                                                           const std::string& posName, const std::string& posSerial,
                                                           const std::string& address, const std::string& pairingToken,
                                                           const std::string& deviceId, const std::string& bearerToken);
};
