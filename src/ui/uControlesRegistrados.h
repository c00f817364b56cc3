#pragma once
// Small controls of the button panel and the main window: the two action
// buttons of the customisable button panel (a flat "material" button and an
// image button drawn from a nine-slice skin), both remembering the panel tab
// they sit on; a label that announces changes of its text; and a colour
// speed button with rounded corners.
//
// The panel buttons are light: each paints itself with QPainter (no style
// sheet, no native look), so a panel of a few hundred of them redraws at
// once and without flicker.
#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QAction;

// What both action buttons of the panel share: a caption, a hint (the id of
// the row the button stands for; never shown as a tooltip), a visual state
// kept from the mouse, an optional action run by a click (press and release
// inside), and the panel tab. Also used alone as the transient control the
// panel hands to its events in place of an image button.
class TBCButtonBase : public QWidget {
  Q_OBJECT

 public:
  enum TEstado { bsNormal = 0, bsHover = 1, bsClicked = 2 };
  explicit TBCButtonBase(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  std::string Hint;
  // The button's colour (its own, as the layout file keeps it).
  QColor Color{166, 202, 240};
  // Discount percentage or number of card instalments; 0 otherwise.
  double Value = 0;
  // The shortcut as text ("Ctrl+1", "Ctrl+F5"), empty for none.
  std::string ShortCutText;
  // The action a click runs (owned by the panel); none for browser buttons.
  QPointer<QAction> Accion;

  int Tab() const { return tab_; }
  // Stores a different index; nothing else happens (no repaint, no event).
  void SetTab(int tab) {
    if (tab != tab_) tab_ = tab;
  }
  TEstado Estado() const { return estado_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void paintEvent(QPaintEvent*) override {}

 private:
  QString caption_;
  int tab_ = 0;
  TEstado estado_ = bsNormal;
};

// The look of a material button in one state.
struct TEstiloBC {
  QColor Color;
  QColor FontColor{Qt::black};
};

// The flat "material" button of the panel: a rounded tile in the colour of
// its state with the caption centred and wrapped, in a font whose height is
// a fixed share of the button's height.
class TBCMDButtonPanel : public TBCButtonBase {
  Q_OBJECT

 public:
  explicit TBCMDButtonPanel(QWidget* parent = nullptr);
  TEstiloBC StateNormal, StateHover, StateClicked;
  // Caption height as a share of the button height.
  double TextProportionalRatio = 0.2;
  // The style in force (pressed, under the pointer or at rest).
  const TEstiloBC& EstiloActual() const;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The image button of the panel: the skin "boton1" stretched as nine
// slices with margins of 18 pixels, darkened when pressed and lightened
// under the pointer, the caption centred over it.
class TBCImageButtonPanel : public TBCButtonBase {
  Q_OBJECT

 public:
  explicit TBCImageButtonPanel(QWidget* parent = nullptr);
  // The normal style colour: a tint laid over the skin (none when
  // transparent; the product browser sets it).
  QColor ColorNormalEstilo{Qt::transparent};

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A label that calls OnTextChanged (with itself) after every change of its
// text made through SetCaption.
class TChangeLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TChangeLabel(QWidget* parent = nullptr) : QLabel(parent) {}
  std::function<void(TChangeLabel*)> OnTextChanged;
  void SetCaption(const QString& texto);
};

// The look of a colour speed button in one state.
struct TEstadoColorSpeed {
  QColor Color{Qt::lightGray};
  QColor BorderColor{Qt::gray};
  int BorderWidth = 1;
};

// A colour speed button painted as a rounded rectangle (radii 8) in the
// colours of its state. With Toggle on it stays pressed after a click
// (checkable) and counts as pressed while it is.
class TRoundedColorSpeedButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TRoundedColorSpeedButton(QWidget* parent = nullptr);
  TEstadoColorSpeed StateNormal, StateHover, StateActive, StateDisabled;
  bool Toggle() const { return isCheckable(); }
  void SetToggle(bool on) { setCheckable(on); }
  bool Pressed() const { return isChecked(); }
  void SetPressed(bool on) { setChecked(on); }
  // The state chosen for painting.
  const TEstadoColorSpeed& EstadoActual() const;
  QSize sizeHint() const override { return {75, 30}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
};
