/*
 * Answers which table numbers are served and where their assignments are kept, reading LocalPOS on
 * each call, so nothing is cached here.
 */
#include "core/uMesas.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"

void ObtenerRangoDeMesas(int32_t& desde, int32_t& hasta) {
  if (LocalPOS.RangoDeMesas) {
    desde = LocalPOS.RangoDeMesasDesde;
    hasta = LocalPOS.RangoDeMesasHasta;
  } else {
    desde = 1;
    hasta = LocalPOS.iCantidadDeMesas;
  }
}

std::string ArchivoAsignarMesas() { return ObtenerDirectorioApp() + LocalPOS.sDominio + "_asignarmesas.json"; }
