#include "printing/uValesCobro.h"

void ImprimirVales(TCobrarVenta&) {
  // Not printed yet.
}

void ImprimirTicketsDeCambio(TCobrarVenta&) {
  // Not printed yet.
}

void ImprimirCuponesDeVenta(TCobrarVenta&) {
  // Not printed yet.
}

void ImprimirPorPOSTSPL(TCobrarVenta&) {
  // Not printed yet.
}
