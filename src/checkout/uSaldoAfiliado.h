#pragma once
// The available credit of an affiliate of the mutual-credit society, asked
// of the society's credit service on the local network by affiliate code:
// GET http://<direccion>/CreditoKestrova?codafi=<code> with the
// "Authorization" header; the reply's "resultado"."disponible" is a number
// written as text with "." as decimal mark.
//
// Blocking (run it where a wait is acceptable). Any failure (network,
// status, a reply of another shape) answers 0 and is logged without the
// authorization value.
#include <string>

#include "platform/Currency.h"

Currency ConsultarSaldoAfiliado(const std::string& direccion, const std::string& autorizacion,
                                const std::string& codigoAfiliado);
