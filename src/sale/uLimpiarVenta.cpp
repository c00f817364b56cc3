// The clear action of the sale in progress up to the clearing itself: the
// supervisor code, the question and the record of the discarded sale
// (sale/uVentaEnCurso.h, ConfirmarLimpiarVenta).
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/uVentaEnCurso.h"

bool TVentaEnCurso::UsaMotivosEliminacion() const {
  return (LocalPOS.UsarMotivosEliminacionMostrador && MesaActual == 0) ||
         (LocalPOS.UsarMotivosEliminacionMesas && MesaActual > 0);
}

bool TVentaEnCurso::ConfirmarLimpiarVenta(Currency TotalVenta) {
  if (LocalPOS.RequiereCodigoSupervisor.Get()) {
    std::string codigo;
    if (!PedirCodigo ||
        !PedirCodigo("Código de Supervisor", "Para poder limpiar la venta, ingrese el código de Supervisor:", codigo))
      return false;
    bool valido = false;
    try {
      valido = EsCodigoSupervisorValido && EsCodigoSupervisorValido(codigo);
    } catch (const std::exception& e) {
      LogErrorRutina("actMainLimpiarVentaExecute/EsCodigoSupervisor", e.what());
    }
    if (!valido) {
      if (EnlacesVenta.MostrarError) {
        EnlacesVenta.MostrarError("Error", kMensajeSupervisorInvalido);
      } else {
        LogError(kMensajeSupervisorInvalido);
      }
      return false;
    }
  }
  // An empty sale is cleared at once: nothing is asked or recorded.
  if (!tblRenglones.Active() || tblRenglones.IsEmpty()) return true;

  const std::string pregunta = !PedidoDeliveryActual.empty()
                                   ? "¿Salir del Delivery al Mostrador?"
                                   : "Se perderán los cambios que realizó en el comprobante. ¿Continuamos?";
  if (!PreguntarOK || !PreguntarOK(pregunta)) return false;

  // A voucher already stored (its printing or closing failed) is a sale, not
  // a discarded one: clearing it records no deleted line and adds nothing to
  // the box's deleted sales.
  if (ComprobantePendiente()) return true;

  if (UsaMotivosEliminacion()) {
    const TMotivoElegido m = ElegirMotivo                            ? ElegirMotivo()
                             : EnlacesVenta.ElegirMotivoEliminacion ? EnlacesVenta.ElegirMotivoEliminacion()
                                                                    : TMotivoElegido{};
    if (m.Resultado != 1) return false;
    // One row per line, in table order; a failed row is logged and the
    // others are still written.
    std::vector<std::string> nombres;
    for (tblRenglones.First(); !tblRenglones.Eof(); tblRenglones.Next())
      nombres.push_back(tblRenglones.FieldByName("sNombre").AsString());
    for (const std::string& n : nombres) RegistrarEliminado(n, m.idMotivo);
  }
  // The whole sale is one deleted sale of the open cash box.
  try {
    if (SumarEliminadaEnCaja) SumarEliminadaEnCaja(TotalVenta);
  } catch (const std::exception& e) {
    LogErrorRutina("SumarVentaEliminadaEnCaja", e.what());
  }
  return true;
}
