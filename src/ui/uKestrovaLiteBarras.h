#pragma once
// The two bars of the compact kit that frame a form: the header, a title
// strip, and the footer with the standard "ELIMINAR", "GUARDAR" and
// "CANCELAR" buttons that each form wires to its own actions (and hides
// where it has no use for them).
#include <QLabel>
#include <string>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBase.h"

class TKestrovaLiteFormHeader : public TKestrovaLiteBase {
  Q_OBJECT

 public:
  explicit TKestrovaLiteFormHeader(QWidget* parent = nullptr);
  // The caption; setting it changes the text shown.
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  QLabel* Etiqueta;
  void AplicarTemaLite() override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TKestrovaLiteFormFooter : public TKestrovaLiteBase {
  Q_OBJECT

 public:
  explicit TKestrovaLiteFormFooter(QWidget* parent = nullptr);
  TBotonSVG* Eliminar;
  TBotonSVG* Guardar;
  TBotonSVG* Cancelar;
  // Icons 0 save, 1 cancel, 2 delete.
  TListaImagenesSVG* Imagenes;
  TTemaBotonSVG* TemaAcento;  // "GUARDAR"
  TTemaBotonSVG* TemaClaro;   // "ELIMINAR", "CANCELAR"
  void AplicarTemaLite() override;

 protected:
  void paintEvent(QPaintEvent*) override;
};
