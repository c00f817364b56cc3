#pragma once
// An amount as the JSON number the payment services read: an integer when
// it has no cents (250, not 250.0), else the shortest decimal that reads
// back to it (12.5), with "." whatever the locale.
#include "platform/Currency.h"
#include "platform/Json.h"

inline ordered_json NumeroJsonPagos(Currency importe) {
  if (importe.Raw() % Currency::kEscala == 0) return ordered_json(importe.Raw() / Currency::kEscala);
  return ordered_json(importe.ToDouble());
}
