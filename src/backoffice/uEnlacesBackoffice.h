#pragma once
// What the cash closing needs from subsystems built later: the fiscal daily
// closing (Z) and the non-fiscal document of the second-generation fiscal
// printer, the cash machine's level reading and the step-by-step guide. One struct, one global
// instance, installed by the composition root (shell/enlaces/uEnlacesArranque.h).
// An empty member is the headless default described beside it.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

class QWidget;
class TDataSet;

// What the quick panel's new cash movement dialog answered on OK: the
// amount as typed (',' or '.' as decimal separator), the observation and
// whether the ticket is to be printed.
struct TRespuestaNuevoMovCaja {
  std::string Importe;
  std::string Observacion;
  bool Imprimir = false;
};

struct TEnlacesBackoffice {
  // Whether the fiscal daily closing can run on this station; the closing
  // screen shows its "Realizar Cierre Fiscal Z" box only then. Empty: false.
  std::function<bool()> CierreZDisponible;
  // Runs the fiscal daily closing (Z) with its own messages. Empty: nothing.
  std::function<void()> CierreFiscalZ;
  // Prints the lines as a non-fiscal document on the second-generation
  // fiscal printer. Empty: nothing.
  std::function<void(const std::vector<std::string>& lineas)> ImprimirNoFiscalHasar;
  // Asks the cash machine for its levels and answers its reply text
  // ('#'-separated fields). Runs on a worker thread and may block. Empty:
  // "" (nothing read).
  std::function<std::string()> LeerNivelesCashlogy;
  // Shows the step-by-step guide over the screen: each step the component
  // name of the control it points at and its text, the first one current.
  // Empty: nothing.
  std::function<void(QWidget* pantalla, const std::vector<std::pair<std::string, std::string>>& pasos)>
      MostrarGuia;
  // The quick panel's new cash movement dialog (TfrmNuevoMovCaja), modal
  // over `owner`, captioned `caption`; `mostrarImprimir` shows its print
  // box. Empty member or no answer: cancelled.
  std::function<std::optional<TRespuestaNuevoMovCaja>(QWidget* owner, const std::string& caption,
                                                      bool mostrarImprimir)>
      NuevoMovCaja;
  // Loads the stored sale into the sale screen as a credit note against it:
  // the sale cleared, the credit-note mode (`conVenta`: credit note plus a
  // new sale), the origin voucher, the caption `leyenda`, the sale's
  // customer `idCliente` and its lines `items` (VentasItems rows). Empty:
  // nothing.
  std::function<void(const std::string& idVenta, const std::string& idTipoDoc, int64_t pv, int64_t numero,
                     const std::string& idCliente, const std::string& leyenda, TDataSet& items, bool conVenta)>
      PrepararNotaCredito;
};
extern TEnlacesBackoffice EnlacesBackoffice;
