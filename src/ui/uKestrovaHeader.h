#pragma once
// The main header bar on top of the main window: the logo, the menu, help,
// options, exit and pay buttons, the update button and three web-app
// buttons, over a gradient of the header colours. It reports which of its
// buttons was clicked through OnHeaderClick; the update and web-app buttons
// are wired by the main window itself.
#include <QFrame>
#include <QLabel>
#include <functional>
#include <string>

#include "ui/uControlesSVG.h"

enum THeaderButtons { hbAyuda = 0, hbOpciones = 1, hbSalir = 2, hbMenu = 3, hbPagar = 4 };
using THeaderClick = std::function<void(THeaderButtons boton)>;

class TKestrovaHeader : public QFrame {
  Q_OBJECT

 public:
  explicit TKestrovaHeader(QWidget* parent = nullptr);

  THeaderClick OnHeaderClick;

  TVisorSVG* Logo;
  TTemaBotonSVG* TemaBotones;
  TListaImagenesSVG* Imagenes;  // 0: the update icon
  QLabel* Estado;               // hidden until the main window uses it
  TBotonSVG* btnPagar;          // hidden until the main window shows it
  TBotonSVG* btnActualizaciones;
  TBotonColor* btnWebApps1;
  TBotonColor* btnWebApps2;
  TBotonColor* btnWebApps3;
  TBotonSVG* btnAyuda;
  TBotonSVG* btnOpciones;
  TBotonSVG* btnSalir;
  TBotonSVG* btnMenu;

  // Restyles the bar after a theme change; names and handlers stay.
  void AplicarTema();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void EstilarBoton(TBotonSVG* boton, const std::string& caption);
  void AlPulsar();
};
