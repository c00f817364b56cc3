/*
 * Drives one payment on a SuperPos device over HTTP. CrearOperacion posts the amount and keeps the
 * returned id in idOperacion, ConsultarOperacion polls that id into status and txe, and
 * CancelarOperacion withdraws it, so the create call comes first and on the same object. Each call
 * takes the host and token afresh through Dispositivo, and a changed setting counts from the next
 * call. Standard exceptions end inside the calls as an error text and a false result.
 */
#include "payments/uSuperPos.h"

#include <cmath>
#include <stdexcept>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "payments/uMercadoPagoComun.h"
#include "payments/uNumeroJsonPagos.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

TTiemposSuperPos TiemposSuperPos;

namespace {

struct TDispositivo {
  std::string host, token;
};

// Copies both settings in one hold of the configuration lock, which is released before the HTTP
// call begins; a slow device does not keep other users of the configuration waiting.
TDispositivo Dispositivo() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return {RecortarBlancos(LocalPOS.SuperPosHost), RecortarBlancos(LocalPOS.SuperPosAccessToken)};
}

// The error text of a refused call; `conReferencia`: the status and cancel
// calls, which know the 404 of an unknown reference.
std::string TextoError(int32_t estado, bool conReferencia) {
  switch (estado) {
    case 401: return "ACCESS_TOKEN invalido";
    case 500: return "Error desconocido. Reintente en unos momentos.";
    case 400: return "Error de validación-Verifique campo message.";
    case 404:
      if (conReferencia)
        return "Número de referencia no encontrada: El número de referencia no se encuentra procesada en la "
               "plataforma";
      // A 404 on creation leaves the switch and gets the general text, "Error HTTP 404".
      break;
  }
  return "Error HTTP " + std::to_string(estado);
}

// Reads a member as an integer whether the device sends 3, 3.0 or "3". A missing or unreadable one
// gives 0, which ConsultarOperacion takes as a status still in progress, so the operation is not
// taken as finished.
int32_t Entero(const ordered_json& j, const char* miembro) {
  const ordered_json* v = mp::Miembro(j, {miembro});
  if (!v) return 0;
  // A number no int32 holds reads as 0, like a text that is no number.
  if (v->is_number()) {
    // The range is tested on the double, because casting a value that int32 cannot hold is
    // undefined: 3.9 gives 3, 2147483648 gives 0.
    const double d = std::trunc(v->get<double>());
    return std::fabs(d) < 2147483648.0 ? static_cast<int32_t>(d) : 0;
  }
  if (v->is_string()) {
    try {
      // stoi stops at the first character that is no digit, so "3 ok" gives 3. It throws on a text
      // with no leading number and on overflow, and both end at the 0 below.
      return std::stoi(v->get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return 0;
}

}  // namespace

bool SuperPosConfigurado() {
  const TDispositivo d = Dispositivo();
  return !d.host.empty() && !d.token.empty();
}

std::string TextoEstadoSuperPos(int32_t s) {
  switch (s) {
    case 0: return "Iniciada (Lista para ser procesada desde el SuperPOS)";
    case 1: return "Enviada (La operación fue enviada al operador de pagos, y espera resultado)";
    case 2: return "Pendiente (El SuperPOS resta enviar información a la plataforma transaccional)";
    case 3: return "Rechazada (La plataforma rechazo el pago)";
    case 4: return "Reversada (La transacción fue reversada por el operador, o manualmente por el usuario)";
    case 6: return "Procesando (La transacción esta en proceso)";
    case 100:
      return "Cancelada (Transacción cancelada por el usuario, nunca llego a la plataforma transaccional).";
  }
  return "";
}

// Works on the status as decimal text and lists the final ones. ConsultarOperacion instead
// excludes 0, 1, 2 and 6, so the two differ on a status in neither list, such as 7.
bool EstadoFinalSuperPos(const std::string& s) { return s == "3" || s == "4" || s == "5" || s == "100"; }

bool TSuperPos::CrearOperacion(const std::string& referencia, bool qr, std::string& error, Currency importe) {
  try {
    const TDispositivo d = Dispositivo();
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/json");
    const std::string url = "http://" + d.host + "/operation";
    // The token travels in the body here, so the address can be logged as it is. An amount of
    // 250.00 goes out as 250 and 12.50 as 12.5.
    const ordered_json cuerpo = {{"access_token", d.token},
                                 {"amount", NumeroJsonPagos(importe)},
                                 {"reference", referencia},
                                 {"type", qr ? "QR" : "CARD"}};
    LogDebug("SuperPos; CrearOperacion; " + url + "; reference: " + referencia);
    c.Post(url, JsonATexto(cuerpo));
    // 202 and 204 are the accepted answers for a creation, 200 and 204 in the two calls below;
    // another status becomes an error text.
    if (c.Estado() != 202 && c.Estado() != 204) {
      error = TextoError(c.Estado(), false);
      LogDebug("SuperPos; CrearOperacion; " + std::to_string(c.Estado()) + "; " + error);
      return false;
    }
    if (auto j = IntentarTextoAJson(c.Cuerpo()); j && j->is_object() && j->contains("remoteId"))
      idOperacion = mp::Texto(*j, {"remoteId"});
    LogDebug("SuperPos; CrearOperacion; idOperacion: " + idOperacion);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    LogDebug(std::string("SuperPos; CrearOperacion; Exception: ") + e.what());
    return false;
  }
}

// False covers both "still in progress" and "failed". The error text is written only on a failure
// and not cleared here, so a caller that tells the two apart by it must clear it before the call.
bool TSuperPos::ConsultarOperacion(std::string& error) {
  try {
    const TDispositivo d = Dispositivo();
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/json");
    // The device's id and the token are escaped: neither may move the path
    // or cut the query.
    const std::string url = "http://" + d.host + "/operation/" + TClienteHttp::CodificarURL(idOperacion) +
                            "?access_token=" + TClienteHttp::CodificarURL(d.token);
    c.Get(url);
    if (c.Estado() != 200 && c.Estado() != 204) {
      error = TextoError(c.Estado(), true);
      LogDebug("SuperPos; ConsultarOperacion; " + mp::SinToken(url) + "; " + std::to_string(c.Estado()) + "; " +
               error);
      return false;
    }
    const auto j = IntentarTextoAJson(c.Cuerpo());
    // An answer without a status, such as an empty 204, leaves status, txe and error as they were
    // and counts as not final yet.
    if (!j || !j->is_object() || !j->contains("status")) return false;
    status = Entero(*j, "status");
    txe = Entero(*j, "txe");
    LogTiempo("SuperPos; ConsultarOperacion; status: " + std::to_string(status));
    return !(status == 0 || status == 1 || status == 2 || status == 6);
  } catch (const std::exception& e) {
    error = e.what();
    LogDebug(std::string("SuperPos; ConsultarOperacion; Exception: ") + e.what());
    return false;
  }
}

bool TSuperPos::CancelarOperacion(std::string& error) {
  try {
    const TDispositivo d = Dispositivo();
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/json");
    const std::string url = "http://" + d.host + "/cancel/" + TClienteHttp::CodificarURL(idOperacion) +
                            "?access_token=" + TClienteHttp::CodificarURL(d.token);
    LogDebug("SuperPos; CancelarOperacion; " + mp::SinToken(url));
    c.Put(url, "");
    // True says the device took the cancel. The status member keeps the value last polled.
    if (c.Estado() == 200 || c.Estado() == 204) return true;
    error = TextoError(c.Estado(), true);
    LogDebug("SuperPos; CancelarOperacion; " + std::to_string(c.Estado()) + "; " + error);
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    LogDebug(std::string("SuperPos; CancelarOperacion; Exception: ") + e.what());
    return false;
  }
}
