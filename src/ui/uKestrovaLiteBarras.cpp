#include "ui/uKestrovaLiteBarras.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

TKestrovaLiteFormHeader::TKestrovaLiteFormHeader(QWidget* parent) : TKestrovaLiteBase(parent) {
  auto* capas = new QHBoxLayout(this);
  capas->setContentsMargins(10, 10, 10, 10);
  Etiqueta = new QLabel(this);
  Etiqueta->setObjectName("Etiqueta");
  QPalette p = Etiqueta->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  Etiqueta->setPalette(p);
  capas->addWidget(Etiqueta, 1);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TKestrovaLiteFormHeader::SetCaption(const std::string& caption) {
  Etiqueta->setText(QString::fromStdString(caption));
}

std::string TKestrovaLiteFormHeader::Caption() const { return Etiqueta->text().toStdString(); }

void TKestrovaLiteFormHeader::AplicarTemaLite() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QPalette p = Etiqueta->palette();
  p.setColor(QPalette::WindowText, t.ColorTexto);
  Etiqueta->setPalette(p);
  QFont f = Etiqueta->font();
  f.setFamily(FuenteTema(t.FuenteTexto, 0).family());
  Etiqueta->setFont(f);
  for (auto* b : findChildren<TBotonSVG*>()) {
    b->setMinimumWidth(42);
    b->SetAlrededor(10);
  }
}

void TKestrovaLiteFormHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), TKestrovaTheme::Instancia().ColorFondo);
}

namespace {

void PrepararTema(TTemaBotonSVG* tema, const std::string& imagen) {
  tema->SetImagenBoton(imagen);
  tema->ColorDeshabilitado = "rgba(0,0,0,1)";
  tema->OpacidadDeshabilitado = 39;
  tema->EspacioTextoBoton = 6;
  tema->SetSliceScaling(4);
  tema->EspacioTextoGlifo = 0;
}

TBotonSVG* NuevoBoton(QWidget* padre, const char* nombre, const char* caption, QColor color, TTemaBotonSVG* tema,
                      TListaImagenesSVG* imagenes, int icono) {
  auto* b = new TBotonSVG(padre);
  b->setObjectName(nombre);
  b->SetAlrededor(10);
  b->setText(caption);
  b->SetColorTexto(color);
  b->SetTema(tema);
  b->setCursor(Qt::PointingHandCursor);
  b->SetImagenes(imagenes);
  b->SetIndiceImagen(icono);
  return b;
}

}  // namespace

TKestrovaLiteFormFooter::TKestrovaLiteFormFooter(QWidget* parent) : TKestrovaLiteBase(parent) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  Imagenes = new TListaImagenesSVG(this);
  Imagenes->Imagenes = {t.SVGConColorTexto(TKestrovaTheme::SVGRecurso("guardar")),
                        TKestrovaTheme::SVGRecurso("cancelar"), TKestrovaTheme::SVGRecurso("eliminar")};
  TemaAcento = new TTemaBotonSVG(this);
  PrepararTema(TemaAcento, t.SVGFondoBoton());
  TemaClaro = new TTemaBotonSVG(this);
  PrepararTema(TemaClaro, t.SVGFondoBotonAccion());

  const QFont fuente = FuenteTema(t.FuenteTitulos, 14);
  Eliminar = NuevoBoton(this, "Eliminar", "ELIMINAR", Qt::red, TemaClaro, Imagenes, 2);
  Guardar = NuevoBoton(this, "Guardar", "GUARDAR", t.ColorTextoBoton, TemaAcento, Imagenes, 0);
  Cancelar = NuevoBoton(this, "Cancelar", "CANCELAR", Qt::red, TemaClaro, Imagenes, 1);
  for (auto* b : {Eliminar, Guardar, Cancelar}) b->setFont(fuente);
  auto* capas = new QHBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Eliminar);
  capas->addStretch(1);
  capas->addWidget(Cancelar);
  capas->addWidget(Guardar);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  AplicarTemaLite();
}

void TKestrovaLiteFormFooter::AplicarTemaLite() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  TemaAcento->SetImagenBoton(t.SVGFondoBoton());
  for (auto* b : {Eliminar, Guardar, Cancelar}) b->SetColorFondo(t.ColorFondo);
  update();
}

void TKestrovaLiteFormFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), TKestrovaTheme::Instancia().ColorFondo);
}
