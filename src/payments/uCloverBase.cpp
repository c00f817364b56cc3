#include "payments/uCloverBase.h"

#include "core/globales.h"
#include "core/uTablasFijas.h"

TTiemposClover TiemposClover;

namespace {
std::unique_ptr<ICloverConnector> gConector;
}  // namespace

ICloverConnector* CloverConnector() { return gConector.get(); }
void SetCloverConnector(std::unique_ptr<ICloverConnector> c) { gConector = std::move(c); }
std::unique_ptr<ICloverConnector> TakeCloverConnector() { return std::move(gConector); }

std::string NombreTarjetaClover(const std::string& cardType) { return NombreMarcaTarjeta(cardType); }
