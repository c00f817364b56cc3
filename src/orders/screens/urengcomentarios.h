#pragma once
// The line comment dialog "Comentarios": the comment of a sale line for the
// kitchen, typed in its edit or picked from the predefined comments (the
// header's button opens the catalogue, EnlacesAccesoRapido.ElegirComentario;
// a picked comment is added after ", " to what is already typed). F10 or
// Enter accepts (modal result 1), Esc cancels (2).
#include <QAction>
#include <QDialog>
#include <string>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"

class TfrmRengComentarios : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRengComentarios(QWidget* owner = nullptr);
  TKestrovaLiteFormHeader* Header;
  TBotonSVG* btnImpresorasRed;
  TKestrovaLiteMaterialEdit* edtComentario;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGuardar;
  QAction* actCancelar;
  // Closing through the title bar counts as cancel (2).
  void reject() override;

 public slots:
  void actGuardarExecute();
  void actCancelarExecute();
  void btnImpresorasRedClick();

 private:
  void FormCreate();
};

// Shows the dialog with `titulo` as its caption and `mensaje` in its
// header, `comentario` in the edit. True when accepted, with the edit's
// text in `comentario` (an emptied edit gives ""); otherwise `comentario`
// stays as it was.
bool EditarComentarioRenglon(const std::string& titulo, const std::string& mensaje, std::string& comentario);
