#pragma once
// The riders ("delivery", "moto") of delivery orders and the detail texts of
// a delivery order: the next rider code, the branch's delivery range, the
// distance check and the messaging link to the customer's phone.
#include <optional>
#include <string>

// max(sCodDelivery as an integer) of Delivery plus 1 (1 with no rider):
// numeric, so codes 1, 2 and 10 give 11.
int SiguienteCodigoDelivery();
// The branch's delivery range in km: Sucursales.iCuadrasAlcanceDelivery of
// the branch divided by 10; 0 without the column or the value.
double LimiteKmDelivery();
// The distance text of the order detail: null "No registrada.", -1 the
// unknown location, else within or beyond the limit (two decimals).
std::string TextoDistanciaDelivery(std::optional<double> distancia, double limiteKm);
// The messaging service's web address (scheme and host) of the chat link.
extern std::string DireccionMensajeria;
// The messaging service's web "send" page for the phone: base + "/send/?phone="
// + the phone (percent-encoded) + "&text&app_absent=0".
std::string LinkMensajeria(const std::string& base, const std::string& telefono);
