// The system panel and its dialogs: "Acerca de Kestrova" (its report page
// filled), "Diagnóstico", "Datos Empresa", "Dispositivos" and "Descargar
// Browser".
#include "support/tools/pantallas/Pantallas.h"

#include "dialogs/screens/uAbout.h"
#include "dialogs/screens/uDatosEmpresa.h"
#include "dialogs/screens/uDescargarBrowser.h"
#include "dialogs/screens/uDiagnostico.h"
#include "dialogs/screens/uDispositivos.h"
#include "ui/uPrepararFormulario.h"

namespace {

// Each system dialog is built by a lambda stored in the drawing list, so no widget exists until
// its lambda is called. The lambda fills the dialog with fixed sample values and passes ownership
// through this helper, which themes it and returns it as a plain QWidget pointer.
template <typename T>
std::unique_ptr<QWidget> Tematizado(std::unique_ptr<T> f) {
  AplicarTemaFormulario(f.get());
  return f;
}

void AgregarSistema(std::vector<TPantalla>& p) {
  p.push_back({"TfrmAbout", [] {
                 auto f = std::make_unique<TfrmAbout>();
                 f->lblVersion->setText("Versión: 0.1.0.0 - BD 21");
                 // The timer's handler is called by hand, so its work is done without waiting for
                 // the event loop; stopping the timer afterwards keeps a later tick from changing
                 // the drawing.
                 f->TimerTimer();
                 f->Timer->stop();
                 f->pgMain->setCurrentWidget(f->tsInforme);
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmDiagnostico", [] {
                 auto f = std::make_unique<TfrmDiagnostico>();
                 // One good and one bad result, so both outcomes appear in the same picture.
                 f->lblResultInternet->setText("OK");
                 f->lblResultKestrova->setText("Error");
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmDatosEmpresa", [] { return Tematizado(std::make_unique<TfrmDatosEmpresa>()); }});
  p.push_back({"TfrmDispositivos", [] {
                 auto f = std::make_unique<TfrmDispositivos>();
                 f->lbPendientes->addItem("AA:BB:CC:00:11:22");
                 f->lbAsociados->addItem("11:22:33:44:55:66");
                 f->lbRechazados->addItem("66:55:44:33:22:11");
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmDescargarBrowser", [] { return Tematizado(std::make_unique<TfrmDescargarBrowser>()); }});
}

const TRegistroPantallas registro(AgregarSistema);

}  // namespace
