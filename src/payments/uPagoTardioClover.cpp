/*
 * Settles a Clover approval that arrived with no dialog waiting for it, either as a line of its
 * sale or as a reversal at the device. OpcionesPagoTardio and RegistrarPagoTardio both ask
 * SuVentaEnPantalla, the second again because the collection can close between the offer and the
 * choice. A reversal goes from AnularPagoTardio into the pending map, and TomarAnulacionPendiente
 * takes it out by id when the answer comes.
 */
#include "payments/uPagoTardioClover.h"

#include <algorithm>
#include <map>

#include "platform/Exception.h"

namespace {

// The reversals sent and not answered yet, by payment id.
std::map<std::string, TPagoClover>& Pendientes() {
  static std::map<std::string, TPagoClover> p;
  return p;
}

std::string SinGuiones(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
  return s;
}

// Whether the collection on screen is the one of the sale the approval answers.
bool SuVentaEnPantalla(const TPagoClover& pago, const TProveedoresPago& proveedores) {
  // An empty reference is refused first, since it would equal a sale id that is empty or only
  // dashes. Sale id "12-3a" matches reference "123a".
  const TCobroEnPantalla& c = proveedores.CobroEnPantalla;
  return c.Cobro != nullptr && c.Registrar && !pago.Referencia.empty() && SinGuiones(c.IdVenta) == pago.Referencia;
}

}  // namespace

std::vector<TOpcionPagoTardio> OpcionesPagoTardio(const TPagoClover& pago, const TProveedoresPago& proveedores) {
  if (SuVentaEnPantalla(pago, proveedores) && pago.Importe())
    return {TOpcionPagoTardio::Registrar, TOpcionPagoTardio::Anular};
  return {TOpcionPagoTardio::Anular};
}

void RegistrarPagoTardio(const TPagoClover& pago, TProveedoresPago& proveedores) {
  const std::optional<Currency> importe = pago.Importe();
  if (!importe) throw Exception("El pago " + pago.Id + " no informa su importe: no se puede registrar en la venta.");
  if (!SuVentaEnPantalla(pago, proveedores))
    throw Exception("La venta del pago " + pago.Id + " (referencia " + pago.Referencia +
                    ") ya no está en pantalla: anule el pago en la terminal.");
  TRespuestaPago r;
  r.Resultado = 1;
  r.Estado = "approved";
  r.Id = pago.Id;
  r.ConTarjeta = true;
  r.Tarjeta = pago.Tarjeta;
  r.ImporteMovido = *importe;
  // The collection's own handler may drop the slot: it is called on a copy.
  const auto registrar = proveedores.CobroEnPantalla.Registrar;
  registrar(TProveedorPago::Clover, r);
}

void AnularPagoTardio(const TPagoClover& pago, ICloverConnector& conector) {
  // Sent before it is listed: when VoidPayment raises, no pending entry is left for a reversal
  // that did not go out.
  conector.VoidPayment(pago);
  Pendientes()[pago.Id] = pago;
}

TPagoClover TomarAnulacionPendiente(const std::string& id) {
  auto& p = Pendientes();
  const auto it = p.find(id);
  if (it == p.end()) return {};
  // Copied before the erase, which destroys the entry. A second answer with the same id finds
  // nothing and gets an empty Id.
  TPagoClover r = it->second;
  p.erase(it);
  return r;
}

std::string TextoPagoAnuladoClover(const std::string& id) { return "Clover anuló el pago " + id + "."; }

std::string TextoPagoNoAnuladoClover(const TPagoClover& pago, const std::string& motivo) {
  return "Clover no anuló el pago " + pago.Id + (motivo.empty() ? "" : " (" + motivo + ")") +
         ": el pago sigue aprobado.";
}
