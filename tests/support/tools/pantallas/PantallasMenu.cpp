// The main window's options menu beside its "Ventas" submenu, as the
// command "Menú" opens them (drawn flat, side by side).
#include "support/tools/pantallas/Pantallas.h"

#include <QHBoxLayout>
#include <QMenu>

#include "core/uContextoPOS.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"

namespace {

std::unique_ptr<QWidget> MenuDeOpciones() {
  LocalPOS.iTipoPV = 2;  // the fiscal-printer submenu shows
  auto w = std::make_unique<QWidget>();
  auto* capa = new QHBoxLayout(w.get());
  capa->setAlignment(Qt::AlignTop);
  // The window that owns the commands lives hidden beside the drawing.
  auto* v = new TfrmMain();
  v->setParent(w.get(), Qt::Window);
  v->hide();
  auto* menu = new TMainMenu(*v);
  std::vector<QMenu*> copias;
  for (QMenu* origen : {menu->PopupMenuConfiguracion, menu->PopupMenuVentas}) {
    auto* copia = new QMenu(w.get());
    copia->setWindowFlags(Qt::Widget);
    copia->addActions(origen->actions());
    capa->addWidget(copia, 0, Qt::AlignTop);
    copias.push_back(copia);
  }
  CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(w.get());
  // Each menu whole, as its popup opens.
  for (QMenu* m : copias) m->setFixedSize(m->sizeHint());
  return w;
}

void Agregar(std::vector<TPantalla>& p) { p.push_back({"PopupMenuConfiguracion", MenuDeOpciones}); }
const TRegistroPantallas registro(Agregar);

}  // namespace
