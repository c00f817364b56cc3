#pragma once
// What the Mercado Pago clients of this library share: the account's values
// and base addresses, the JSON request and the member readers, the retry
// loops and the graded lookup. Internal to payments/.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/ClienteHttp.h"
#include "platform/Currency.h"
#include "platform/Json.h"

namespace mp {

struct TCuentaMP {
  std::string token, usuario, sucursal;
};
// The account's token, user id and branch (trimmed), read under the lock.
TCuentaMP Cuenta();
// LocalPOS.URLMercadoPago without the trailing "/".
std::string Base();
// The JSON headers, and the bearer token when given.
void Preparar(TClienteHttp& c, const std::string& token = {});
// A name-resolution failure, as the transport or the status text reports it.
bool FalloDeNombre(const std::string& texto);
// One request; raises on a transport failure, a name-resolution failure and
// a body that is not JSON. An empty body is null.
ordered_json Pedir(TClienteHttp& c, const std::string& metodo, const std::string& url, const std::string& cuerpo = {});
// Up to three tries; a try that raises is logged and the next starts at once.
bool TresIntentos(const char* rutina, const std::function<void()>& intento);
// A member along `ruta`, null when absent.
const ordered_json* Miembro(const ordered_json& j, std::initializer_list<const char*> ruta);
// A member as text: strings as they are, numbers in decimal, "" otherwise.
std::string Texto(const ordered_json& j, std::initializer_list<const char*> ruta);
// A transfer's reference: its "external_reference", or its payment id when
// the sender left none, so a used transfer is always recognised.
std::string ReferenciaTransferencia(const ordered_json& transferencia);
// A numeric member as an amount (0 when absent or not a number).
Currency Importe(const ordered_json& j, std::initializer_list<const char*> ruta);
bool TieneError(const ordered_json& j);
// The address for the log, with the value of "access_token" left out.
std::string SinToken(const std::string& url);
// The company's display name: the fantasy name when set, else the business name.
std::string NombreComercio();
void Dormir(int32_t ms);

}  // namespace mp
