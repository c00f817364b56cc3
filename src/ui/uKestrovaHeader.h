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
  // The captions of the menu, options and exit buttons, naming the keys the
  // window gives their commands; kept through every restyling.
  void PonerAtajos(const std::string& menu, const std::string& opciones, const std::string& salir);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void EstilarBoton(TBotonSVG* boton, const std::string& caption);
  std::string captionMenu_ = "☰ (CTRL+O)";
  std::string captionOpciones_ = "OPCIONES (⌘,)";
  std::string captionSalir_ = "SALIR (ALT+F4)";
  void AlPulsar();
};
