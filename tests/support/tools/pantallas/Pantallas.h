#pragma once
// The forms and controls that make screens draws. Each screens library adds
// one file in this folder that registers its own: a name (the file name of
// the drawing) and how to build the form as the program does (filled and
// themed), not yet shown.
//
//   namespace { void Agregar(std::vector<TPantalla>& p) { p.push_back(...); }
//               const TRegistroPantallas registro(Agregar); }
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/uTema.h"

struct TPantalla {
  std::string nombre;
  std::function<std::unique_ptr<QWidget>()> crear;
};

using TAgregarPantallas = void (*)(std::vector<TPantalla>&);

// Every registered adder, in registration order.
std::vector<TAgregarPantallas>& AgregadoresPantallas();

struct TRegistroPantallas {
  explicit TRegistroPantallas(TAgregarPantallas agregar) { AgregadoresPantallas().push_back(agregar); }
};

// The child run that draws the main window with a sale (the program is
// started again with "--ventana-venta <Claro|Oscuro> <width> <height> <png>"):
// 0 when the picture was saved.
int DibujarVentanaConVenta(const std::string& tema, int ancho, int alto, const std::string& archivo);

// A control shown alone: on a themed panel of the given width, as a form
// holding it would show it.
template <typename Control>
std::unique_ptr<QWidget> Muestra(int ancho, const std::function<void(Control&)>& preparar) {
  auto w = std::make_unique<QWidget>();
  w->setFixedWidth(ancho);
  auto* capas = new QVBoxLayout(w.get());
  capas->setContentsMargins(16, 16, 16, 16);
  auto* control = new Control(w.get());
  capas->addWidget(control);
  CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  preparar(*control);
  AplicarTema(w.get());
  return w;
}
