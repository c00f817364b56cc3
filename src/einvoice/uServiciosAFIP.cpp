#include "einvoice/uServiciosAFIP.h"

#include <mutex>

namespace {
struct Estado {
  std::mutex m;
  TDireccionesAFIP d;
  bool wsfeProduccion = true;
  bool wsaaProduccion = true;
};
Estado& E() {
  static Estado e;
  return e;
}
}  // namespace

void EstablecerDireccionesAFIP(const TDireccionesAFIP& d) {
  std::lock_guard l(E().m);
  E().d = d;
}

TDireccionesAFIP DireccionesAFIP() {
  std::lock_guard l(E().m);
  return E().d;
}

void RegistrarMetadatosWSFEv1(bool produccion) {
  std::lock_guard l(E().m);
  E().wsfeProduccion = produccion;
}

void RegistrarMetadatosLoginCMS(bool produccion) {
  std::lock_guard l(E().m);
  E().wsaaProduccion = produccion;
}

TServicioSoap ServicioWSFEv1() {
  std::lock_guard l(E().m);
  const auto& d = E().d;
  return {E().wsfeProduccion ? d.WSFEProduccion : d.WSFEHomologacion, d.EspacioWSFE, d.CertificadosCA};
}

TServicioSoap ServicioLoginCMS() {
  std::lock_guard l(E().m);
  const auto& d = E().d;
  return {E().wsaaProduccion ? d.WSAAProduccion : d.WSAAHomologacion, d.EspacioWSAA, d.CertificadosCA};
}

TServicioSoap ServicioPersonaA5() {
  std::lock_guard l(E().m);
  const auto& d = E().d;
  return {d.A5Produccion, d.EspacioA5, d.CertificadosCA};
}
