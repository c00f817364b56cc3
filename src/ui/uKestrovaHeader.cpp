#include "ui/uKestrovaHeader.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace {

TBotonSVG* NuevoBoton(QWidget* padre, const char* nombre) {
  auto* b = new TBotonSVG(padre);
  b->setObjectName(nombre);
  SetTag(b, 1);
  return b;
}

TBotonColor* NuevoBotonWeb(QWidget* padre, const char* nombre) {
  auto* b = new TBotonColor(padre);
  b->setObjectName(nombre);
  b->setMinimumWidth(42);
  b->setCursor(Qt::PointingHandCursor);
  b->ColorNormal = Qt::white;
  b->ColorHover = Qt::white;
  b->ColorPresionado = QColor(0xC0, 0xC0, 0xC0);
  return b;
}

}  // namespace

TKestrovaHeader::TKestrovaHeader(QWidget* parent) : QFrame(parent) {
  setObjectName("KestrovaHeader");
  setFrameShape(QFrame::NoFrame);
  auto* capas = new QHBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  Logo = new TVisorSVG(this);
  Logo->setObjectName("Logo");
  Logo->setFixedWidth(130 + 20);
  Logo->setContentsMargins(10, 5, 10, 15);
  Logo->Relleno = 0;
  TemaBotones = new TTemaBotonSVG(this);
  TemaBotones->EspacioTextoBoton = 12;
  TemaBotones->SetSliceScaling(4);
  TemaBotones->EspacioTextoGlifo = 0;
  Imagenes = new TListaImagenesSVG(this);
  Imagenes->Imagenes = {TKestrovaTheme::SVGRecurso("actualizar")};
  Estado = new QLabel(this);
  Estado->setObjectName("Estado");
  Estado->setAlignment(Qt::AlignVCenter);
  Estado->hide();

  btnPagar = NuevoBoton(this, "btnPagar");
  btnPagar->hide();
  btnActualizaciones = NuevoBoton(this, "btnActualizaciones");
  btnActualizaciones->SetImagenes(Imagenes);
  btnActualizaciones->SetIndiceImagen(0);
  btnWebApps1 = NuevoBotonWeb(this, "btnWebApps1");
  btnWebApps2 = NuevoBotonWeb(this, "btnWebApps2");
  btnWebApps3 = NuevoBotonWeb(this, "btnWebApps3");
  btnAyuda = NuevoBoton(this, "btnAyuda");
  btnAyuda->setMinimumWidth(42);
  btnOpciones = NuevoBoton(this, "btnOpciones");
  btnSalir = NuevoBoton(this, "btnSalir");
  btnMenu = NuevoBoton(this, "btnMenu");
  for (TBotonSVG* b : {btnPagar, btnActualizaciones, btnAyuda, btnOpciones, btnSalir, btnMenu})
    connect(b, &QAbstractButton::clicked, this, &TKestrovaHeader::AlPulsar);

  // Left: the logo and the menu. Right, from the edge inwards as they were
  // docked: status, pay, update, the web apps, help, options, exit.
  capas->addWidget(Logo);
  capas->addWidget(btnMenu);
  capas->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{btnSalir, btnOpciones, btnAyuda, btnWebApps3, btnWebApps2,
                                                    btnWebApps1, btnActualizaciones, btnPagar, Estado}) {
    if (qobject_cast<TBotonColor*>(w)) {
      auto* margen = new QWidget(this);
      auto* m = new QHBoxLayout(margen);
      m->setContentsMargins(10, 10, 10, 10);
      w->setParent(margen);
      m->addWidget(w);
      capas->addWidget(margen);
    } else {
      capas->addWidget(w);
    }
  }
  setFixedHeight(70);
  AplicarTema();
}

void TKestrovaHeader::EstilarBoton(TBotonSVG* boton, const std::string& caption) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  boton->setText(QString::fromStdString(caption));
  boton->setFont(FuenteTema(t.FuenteTitulos, t.TamanioFuente));
  boton->SetColorTexto(t.ColorIcono);
  boton->SetTema(TemaBotones);
  boton->SetAlrededor(10);
  boton->setCursor(Qt::PointingHandCursor);
  boton->SetColorFondo(Qt::transparent);
  boton->updateGeometry();
}

void TKestrovaHeader::AplicarTema() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  setFont(FuenteTema(t.FuenteTexto, t.TamanioFuente));
  TemaBotones->SetImagenBoton(t.SVGFondoBotonAccion());
  Logo->SetColorFondo(Qt::transparent);
  Logo->SetSVG(t.SVGLogo());
  QPalette p = Estado->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  Estado->setPalette(p);
  Estado->setFont(FuenteTema(t.FuenteTitulos, t.TamanioFuente));
  EstilarBoton(btnAyuda, "?");
  EstilarBoton(btnOpciones, captionOpciones_);
  EstilarBoton(btnSalir, captionSalir_);
  EstilarBoton(btnMenu, captionMenu_);
  EstilarBoton(btnPagar, "PAGAR");
  EstilarBoton(btnActualizaciones, "");
  update();
}

void TKestrovaHeader::PonerAtajos(const std::string& menu, const std::string& opciones, const std::string& salir) {
  captionMenu_ = menu;
  captionOpciones_ = opciones;
  captionSalir_ = salir;
  AplicarTema();
}

void TKestrovaHeader::paintEvent(QPaintEvent*) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, t.ColorEncabezado);
  g.setColorAt(1, t.ColorPrimarioOscuro);
  p.fillRect(rect(), g);
}

void TKestrovaHeader::AlPulsar() {
  if (!OnHeaderClick) return;
  const QString nombre = sender() ? sender()->objectName() : QString();
  if (nombre == "btnAyuda")
    OnHeaderClick(hbAyuda);
  else if (nombre == "btnOpciones")
    OnHeaderClick(hbOpciones);
  else if (nombre == "btnSalir")
    OnHeaderClick(hbSalir);
  else if (nombre == "btnMenu")
    OnHeaderClick(hbMenu);
  else if (nombre == "btnPagar")
    OnHeaderClick(hbPagar);
}
