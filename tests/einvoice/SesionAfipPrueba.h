#pragma once
// The tax-authority session of the point of sale forgotten between tests:
// the cached tickets, the token, the signature and the CAEA of both halves.
#include <string>

#include "core/uContextoPOS.h"
#include "einvoice/uAFIP.h"

inline void LimpiarSesionAfip() {
  TAFIPFEv1::VaciarTickets();
  LocalPOS.AFIPTOKEN.clear();
  LocalPOS.AFIPSIGN.clear();
  LocalPOS.AFIPEXPIRATION.clear();
  LocalPOS.IdPVCAEAActual = 0;
  for (std::string* s : {&LocalPOS.AFIPCAEA1Q, &LocalPOS.AFIPCAEA1QFECHA, &LocalPOS.AFIPCAEA1QVIGENCIA,
                         &LocalPOS.AFIPCAEA2Q, &LocalPOS.AFIPCAEA2QFECHA, &LocalPOS.AFIPCAEA2QVIGENCIA})
    s->clear();
}
