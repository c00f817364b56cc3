#pragma once
// The common base of the compact control kit: a flat panel with one theme
// hook. The whole-form theming (uTema.h) calls AplicarTemaLite on every
// compact control of a form; each control re-reads the theme there instead
// of being styled from outside.
#include <QFrame>

class TKestrovaLiteBase : public QFrame {
  Q_OBJECT

 public:
  explicit TKestrovaLiteBase(QWidget* parent = nullptr) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }
  // Re-reads the theme; nothing in the base.
  virtual void AplicarTemaLite() {}
};
