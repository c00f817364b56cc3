#pragma once
// The dialog both record forms are (the dynamic data-entry form of ui and
// the catalogue's record editor): a dialog with a title and a close button,
// in a column without margins or spacing:
//   - the header "Header", whose row ends with the star "swFavorito"
//     (checkable, "☆", hidden until the record asks for it), after the
//     information button "btnPopup" ("i", hidden) when asked for;
//   - the scroll area "MainPanel" (no frame) over the panel
//     "MainPanelContenido" the form puts its controls on;
//   - the footer "Footer" without its delete button, whose "Ok" (F10) and
//     "Cancelar" (Esc) run the form's accept and cancel.
#include <QAction>
#include <QScrollArea>
#include <QToolButton>
#include <functional>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class QVBoxLayout;

class TfrmRegistro : public TfrmBase {
  Q_OBJECT

 public:
  TKestrovaLiteFormHeader* Header = nullptr;
  QToolButton* swFavorito = nullptr;
  QScrollArea* MainPanel = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction* actGrabar = nullptr;
  QAction* actCancelar = nullptr;

 protected:
  explicit TfrmRegistro(QWidget* owner) : TfrmBase(owner) {}

  struct TOpcionesMarco {
    bool ConInformacion = false;  // the "btnPopup" before the star
    bool PanelAjustable = false;  // the panel follows the scroll area's size
  };
  // The form named `nombre` and its frame; the column it is laid out in.
  QVBoxLayout* CrearMarco(const char* nombre, std::function<void()> aceptar, std::function<void()> cancelar,
                          const TOpcionesMarco& opciones);

  QToolButton* btnPopup_ = nullptr;  // without ConInformacion, nullptr
  QWidget* contenido_ = nullptr;     // "MainPanelContenido"
};
