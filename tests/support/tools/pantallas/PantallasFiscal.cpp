// The status box of a serial fiscal voucher, printing (the cancel offered)
// and closing (the cancel no longer offered).
#include <memory>
#include <vector>

#include "fiscal/screens/uComprobanteFiscalEnCurso.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

std::unique_ptr<QWidget> Caja(TEstadoComprobante estado) {
  auto* cf = new TLazCF;
  auto f = std::make_unique<TfrmComprobanteFiscalEnCurso>(*cf);
  cf->setParent(f.get());  // goes with the box
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  f->Mostrar(estado);
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"TfrmComprobanteFiscalEnCurso", [] { return Caja(ecEnCurso); }});
  p.push_back({"TfrmComprobanteFiscalEnCurso-cerrando", [] { return Caja(ecCerrando); }});
}

const TRegistroPantallas registro(Agregar);

}  // namespace
