// The printer administration forms: the spooler with two jobs and the
// stopped-printer warning, the ESC/POS preview of a job, the network printer
// list with two addresses and the wizard with a configured network printer.
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "printing/screens/uConfigImpresoras.h"
#include "printing/screens/uEscPosPreview.h"
#include "printing/screens/uSpooler.h"
#include "printing/screens/uWizprinters.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Fills the widgets of four printer forms with sample jobs, text and addresses, one lambda for
// each form. Each lambda ends by moving its form into Tematizado, which loads and applies the
// theme and returns it as a plain QWidget, so ownership goes on to the caller. The theme variant
// is chosen from TemaOscuro at each call, and the same lambda can draw both.
template <typename F>
std::unique_ptr<QWidget> Tematizado(std::unique_ptr<F> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"TfrmSpooler", [] {
                 auto f = std::make_unique<TfrmSpooler>();
                 for (const char* c : {"Comanda", "Comprobante"})
                   f->lbTrabajos->addTopLevelItem(new QTreeWidgetItem(
                       QStringList{"05/03/2026 10:00:00:000", c, "192.168.0.50", "Pendiente", "cajero@empresa", ""}));
                 f->lblAviso->setText("* La impresora: (Ticketera) esta en un estado de ERROR.");
                 // setText does not change a label's visibility, so a hidden warning needs this
                 // call.
                 f->lblAviso->show();
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmEscPosPreview", [] {
                 auto f = std::make_unique<TfrmEscPosPreview>();
                 f->mVistaPrevia->setPlainText("\n\n\n        KESTROVA DEMO\nFactura B\nTOTAL            121.00\n");
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmConfigImpresoras", [] {
                 auto f = std::make_unique<TfrmConfigImpresoras>();
                 f->lbImpresoras->addItems({"192.168.0.50", "192.168.0.51"});
                 // Runs once the addresses are in, so the buttons are updated against the filled
                 // list.
                 f->ActualizarBotones();
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmWizprinters", [] {
                 auto f = std::make_unique<TfrmWizprinters>();
                 // This global is set before the printers are added and emptied afterwards, so the
                 // address does not carry over to screens built later in the same run.
                 LocalPOS.Impresora = "192.168.0.50";
                 f->AgregarInstalado("192.168.0.50", "Offline", "");
                 f->AgregarDescubierto("192.168.0.77", "Online");
                 LocalPOS.Impresora.clear();
                 return Tematizado(std::move(f));
               }});
}

const TRegistroPantallas registro(Agregar);

}  // namespace
