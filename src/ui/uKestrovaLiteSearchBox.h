#pragma once
// The compact search box (an entry in an accent-bordered frame, with the
// keyboard button) and the group box that titles a section of a form.
#include <QFrame>
#include <QLineEdit>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBase.h"

class TKestrovaLiteSearchBox : public TKestrovaLiteBase {
  Q_OBJECT

 public:
  explicit TKestrovaLiteSearchBox(QWidget* parent = nullptr);
  QFrame* Panel;  // the bordered frame
  QLineEdit* Edit;
  TBotonSVG* BotonTeclado;
  TTemaBotonSVG* TemaBoton;
  TListaImagenesSVG* ImagenesBoton;
  // Shows or hides the keyboard button as the setting MostrarBotonTeclado
  // says (after the settings are saved).
  void ActualizarBotonTeclado();
  void AplicarTemaLite() override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A section title: the caption in capitals and bold at (10, 10) with a
// two-pixel bar under it exactly as wide as the text, inside a silver
// frame.
class TKestrovaGroupBox : public TKestrovaLiteBase {
  Q_OBJECT

 public:
  explicit TKestrovaGroupBox(QWidget* parent = nullptr);
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }
  // The rectangle of the bar under the title, in the control's coordinates.
  QRect Barra() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString caption_;
};
