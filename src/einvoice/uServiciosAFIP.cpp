#include "einvoice/uServiciosAFIP.h"

#include <mutex>

#include "core/uContextoPOS.h"

namespace {
struct Estado {
  std::mutex m;
  TDireccionesAFIP d;
  bool wsfeProduccion = true;
  bool wsaaProduccion = true;
  bool mtxcaProduccion = true;
};
Estado& E() {
  static Estado e;
  return e;
}

// The setting when it names an address, else the fallback.
std::string Direccion(const std::string& ajuste, const std::string& respaldo) {
  return ajuste.empty() ? respaldo : ajuste;
}

TServicioSoap MTXCA(bool produccion) {
  const auto& d = E().d;
  return {produccion ? Direccion(LocalPOS.AFIPWSMTXCAProduccion, d.WSMTXCAProduccion)
                     : Direccion(LocalPOS.AFIPWSMTXCAHomologacion, d.WSMTXCAHomologacion),
          d.EspacioWSMTXCA, d.CertificadosCA};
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

int32_t TiempoConexionAFIPMs() {
  std::lock_guard l(E().m);
  return E().d.TiempoConexionMs;
}

int32_t TiempoLimiteAFIPMs() {
  std::lock_guard l(E().m);
  return E().d.TiempoLimiteMs;
}

void RegistrarMetadatosWSFEv1(bool produccion) {
  std::lock_guard l(E().m);
  E().wsfeProduccion = produccion;
}

void RegistrarMetadatosLoginCMS(bool produccion) {
  std::lock_guard l(E().m);
  E().wsaaProduccion = produccion;
}

void RegistrarMetadatosMTXCA(bool produccion) {
  std::lock_guard l(E().m);
  E().mtxcaProduccion = produccion;
}

TServicioSoap ServicioWSFEv1() {
  std::lock_guard l(E().m);
  const auto& d = E().d;
  return {E().wsfeProduccion ? Direccion(LocalPOS.AFIPWSFEProduccion, d.WSFEProduccion)
                             : Direccion(LocalPOS.AFIPWSFEHomologacion, d.WSFEHomologacion),
          d.EspacioWSFE, d.CertificadosCA};
}

TServicioSoap ServicioLoginCMS() {
  std::lock_guard l(E().m);
  const auto& d = E().d;
  return {E().wsaaProduccion ? Direccion(LocalPOS.AFIPWSAAProduccion, d.WSAAProduccion)
                             : Direccion(LocalPOS.AFIPWSAAHomologacion, d.WSAAHomologacion),
          d.EspacioWSAA, d.CertificadosCA};
}

TServicioSoap ServicioPersonaA5() {
  std::lock_guard l(E().m);
  const auto& d = E().d;
  return {Direccion(LocalPOS.AFIPA5Produccion, d.A5Produccion), d.EspacioA5, d.CertificadosCA};
}

TServicioSoap ServicioWSMTXCA() {
  std::lock_guard l(E().m);
  return MTXCA(E().mtxcaProduccion);
}

TServicioSoap ServicioWSMTXCA(bool produccion) {
  std::lock_guard l(E().m);
  return MTXCA(produccion);
}
