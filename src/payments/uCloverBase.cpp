#include "payments/uCloverBase.h"

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "core/uTablasFijas.h"
#include "platform/Exception.h"

TTiemposClover TiemposClover;

namespace {
std::unique_ptr<ICloverConnector> gConector;
}  // namespace

ICloverConnector* CloverConnector() { return gConector.get(); }
void SetCloverConnector(std::unique_ptr<ICloverConnector> c) { gConector = std::move(c); }
std::unique_ptr<ICloverConnector> TakeCloverConnector() { return std::move(gConector); }

std::string NombreTarjetaClover(const std::string& cardType) { return NombreMarcaTarjeta(cardType); }

std::optional<Currency> TPagoClover::Importe() const {
  if (Centavos.empty() || Centavos.size() > 15 || Centavos.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return Currency::FromRaw(std::stoll(Centavos) * 100);
}

std::string TPagoClover::Texto() const { return TextoPagoAjenoClover(Id, Referencia, Centavos); }

std::string TextoPagoAjenoClover(const std::string& id, const std::string& externo, const std::string& centavos) {
  const std::optional<Currency> importe = TPagoClover{id, externo, centavos, {}}.Importe();
  return "Clover aprobó un pago que no quedó registrado en ninguna venta (pago " + id + ", referencia " + externo +
         ", importe $" + (importe ? FormatearMonedaConMiles(*importe, 2) : centavos) +
         "): verifíquelo en la terminal y anúlelo o cóbrelo de nuevo.";
}

void ICloverConnector::VoidPayment(const TPagoClover& Pago) {
  throw Exception("Esta terminal Clover no permite anular el pago " + Pago.Id +
                  " desde el programa: anúlelo en la terminal.");
}
