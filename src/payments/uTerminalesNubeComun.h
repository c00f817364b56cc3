#pragma once
// What the Payway and Unicobros clients share: one JSON request, and the
// graded status request of their polls. Internal to payments/.
#include <cstdint>
#include <functional>
#include <string>

#include "payments/uMercadoPago.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"

namespace terminales {

// One request of `c` (headers set); raises on a transport failure, a failed
// name resolution (also when the status text reports it) and an answer that
// is not JSON ("la respuesta de <proveedor> no es JSON"). An empty body is
// null.
ordered_json Pedir(TClienteHttp& c, const std::string& metodo, const std::string& url, const std::string& cuerpo,
                   const char* proveedor);

// One graded GET of a poll: 200 is good unless slower than `lento` ms and
// gives its body; any other status, a time-out or a transport failure is
// bad and waits `reintento` ms through `pausa`; a failed name resolution
// makes every slot bad at once. The grade is recomputed; the body ("" when
// none) goes to the timing log below 70. The body.
std::string GetGraduado(THistorialConexion& h, TClienteHttp& c, const std::string& url, int32_t lento,
                        int32_t reintento, const std::function<void(int32_t)>& pausa, const char* proveedor);

}  // namespace terminales
