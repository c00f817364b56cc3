#pragma once
// The accept and cancel actions of a dialog: accept on F10 (and on Enter
// when asked), cancel on Esc, both added to the form so their keys work
// anywhere in it, and, given a footer, its "Guardar" and "Cancelar" buttons
// running the same handlers.
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TKestrovaLiteFormFooter;

struct TOpcionesAccionesDialogo {
  const char* NombreAceptar = "actGrabar";
  const char* NombreCancelar = "actCancelar";
  QString CaptionAceptar{};  // empty: no caption
  QString CaptionCancelar{};
  bool ConEnter = false;                      // Return and Enter accept too
  TKestrovaLiteFormFooter* Footer = nullptr;  // its buttons run the handlers
  bool FooterCancela = true;                  // false: only "Guardar" is bound
};

struct TAccionesDialogo {
  QAction* Aceptar = nullptr;
  QAction* Cancelar = nullptr;
};

TAccionesDialogo CrearAccionesDialogo(QWidget* form, std::function<void()> aceptar, std::function<void()> cancelar,
                                      const TOpcionesAccionesDialogo& opciones = {});
