#pragma once
// The colour picker ("Color"): ten Material swatches; touching one makes it
// the current colour. The caller presets ColorHex ("#RRGGBB"), shows the
// dialog modally and, on OK (1), reads the colour chosen; Cancel ends with 2.
#include <QAction>
#include <QFrame>
#include <array>
#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

// A filled shape of one colour; a click on it is signalled.
class TShapeColor : public QFrame {
  Q_OBJECT

 public:
  explicit TShapeColor(QWidget* parent = nullptr);
  QColor Color() const { return color_; }
  void SetColor(const QColor& c);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QColor color_;
};

class TfrmColorPicker : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmColorPicker(QWidget* owner = nullptr);

  // The 500 shades of Red, Pink, Purple, Indigo, Blue, Green, Yellow,
  // Orange, Brown and Grey, the colours of Shape2 to Shape11.
  static const std::array<const char*, 10> kColores;

  TKestrovaLiteFormHeader* Header;
  TShapeColor* Shape1;  // the current colour
  std::array<TShapeColor*, 10> Swatches{};  // Shape2 to Shape11
  TKestrovaLiteFormFooter* Footer;
  QAction* actOK;
  QAction* actCancelar;
  std::string ColorHex;

  // Shape1 takes the swatch's colour, ColorHex its "#RRGGBB".
  void ElegirColor(TShapeColor* Sender);

 public slots:
  void actOKExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  void FormCreate();
};
