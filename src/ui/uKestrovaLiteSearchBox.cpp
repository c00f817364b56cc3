/*
 * Lays out a framed search entry and a titled section box, both painting their own background and
 * borders. In the search box the layout margins leave room for what paintEvent draws, and
 * AplicarTemaLite pushes the theme into the palettes, the button tile and the icon. The group box
 * takes its colours from its palette and shares the title's measurements between Barra and
 * paintEvent.
 */
#include "ui/uKestrovaLiteSearchBox.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/uContextoPOS.h"
#include "ui/uKestrovaTheme.h"
#include "ui/ukeyboard.h"

TKestrovaLiteSearchBox::TKestrovaLiteSearchBox(QWidget* parent) : TKestrovaLiteBase(parent) {
  auto* capas = new QHBoxLayout(this);
  capas->setContentsMargins(10, 10, 10, 10);
  Panel = new QFrame(this);
  Panel->setObjectName("Panel");
  capas->addWidget(Panel);
  auto* fila = new QHBoxLayout(Panel);
  // This one-pixel margin keeps the edit and the button off the border that the outer widget
  // paints around Panel.
  fila->setContentsMargins(1, 1, 1, 1);
  fila->setSpacing(0);
  Edit = new QLineEdit(Panel);
  Edit->setObjectName("Edit");
  Edit->setFrame(false);
  Edit->setTextMargins(10, 0, 10, 0);
  Edit->setContextMenuPolicy(Qt::NoContextMenu);
  fila->addWidget(Edit, 1);

  TemaBoton = new TTemaBotonSVG(this);
  TemaBoton->EspacioTextoBoton = 0;
  TemaBoton->SetSliceScaling(4);
  TemaBoton->EspacioTextoGlifo = 12;
  ImagenesBoton = new TListaImagenesSVG(this);
  // Puts an icon at index 0, the entry that AplicarTemaLite later replaces through Cambiar.
  ImagenesBoton->Imagenes = {TKestrovaTheme::SVGRecurso("teclado")};
  BotonTeclado = new TBotonSVG(Panel);
  BotonTeclado->setObjectName("BotonTeclado");
  BotonTeclado->SetTema(TemaBoton);
  BotonTeclado->SetImagenes(ImagenesBoton);
  BotonTeclado->SetIndiceImagen(0);
  BotonTeclado->setMaximumWidth(30);
  BotonTeclado->setFixedWidth(30);
  connect(BotonTeclado, &QAbstractButton::clicked, this, [this] { AbrirTeclado(this, Edit); });
  fila->addWidget(BotonTeclado);
  ActualizarBotonTeclado();
  // Must come last: it uses the panel, the edit, the button theme and the icon list.
  AplicarTemaLite();
}

void TKestrovaLiteSearchBox::ActualizarBotonTeclado() { BotonTeclado->setVisible(LocalPOS.MostrarBotonTeclado); }

void TKestrovaLiteSearchBox::AplicarTemaLite() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel), static_cast<QWidget*>(Edit)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, t.ColorPanel);
    p.setColor(QPalette::Base, t.ColorPanel);
    p.setColor(QPalette::Text, t.ColorTexto);
    w->setPalette(p);
  }
  TemaBoton->SetImagenBoton(t.SVGFondoBoton());
  // The icon is read afresh from its resource on each theme change. Recolouring the earlier result
  // could fail, because its original colour text is already gone.
  ImagenesBoton->Cambiar(0, t.SVGConColorTexto(TKestrovaTheme::SVGRecurso("teclado")));
  update();
}

void TKestrovaLiteSearchBox::paintEvent(QPaintEvent*) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QPainter p(this);
  p.fillRect(rect(), t.ColorPanel);
  // The frame of the entry: one pixel of ColorBordeFoco, fully opaque.
  const QRect marco = Panel->geometry().adjusted(0, 0, -1, -1);
  p.fillRect(Panel->geometry(), t.ColorPanel);
  QColor borde = t.ColorBordeFoco;
  borde.setAlpha(255);
  p.setPen(borde);
  p.drawRect(marco);
}

// ---------------------------------------------------------------------------

TKestrovaGroupBox::TKestrovaGroupBox(QWidget* parent) : TKestrovaLiteBase(parent) {
  setMinimumHeight(40);
  // What the box holds sits under its title and bar.
  setContentsMargins(10, 48, 10, 10);
}

void TKestrovaGroupBox::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QRect TKestrovaGroupBox::Barra() const {
  QFont f = font();
  f.setBold(true);
  const QFontMetrics fm(f);
  const QString titulo = caption_.toUpper();
  const int w = fm.horizontalAdvance(titulo), h = fm.height();
  // Both corners are inclusive in this QRect form, hence the - 1. With text 80 wide and 16 high
  // the bar covers columns 10 to 89 and rows 30 and 31, four pixels below the text. An empty
  // caption gives width 0 and no bar.
  return QRect(QPoint(10, h + 14), QPoint(w + 10 - 1, h + 16 - 1));
}

void TKestrovaGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fondo = palette().color(QPalette::Window);
  p.fillRect(rect(), fondo);
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  const QColor colorFuente = palette().color(QPalette::WindowText);
  p.setPen(colorFuente);
  const QFontMetrics fm(f);
  // drawText takes the baseline, so adding the ascent puts the top of the text at 10. Font and
  // capitals must stay the same as in Barra, or the bar no longer fits the title.
  p.drawText(QPoint(10, 10 + fm.ascent()), caption_.toUpper());
  p.fillRect(Barra(), colorFuente);
}
