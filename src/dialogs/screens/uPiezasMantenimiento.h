#pragma once
// The pieces "Borrar Datos" and "Sincronizar Datos" share: the title panel
// (a bold title over a word-wrapped warning), the check boxes of font height
// 19, the footer with the run and "Cerrar" buttons bound to their actions,
// and the pickers' days.
#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "platform/FechaHora.h"

inline QWidget* CrearTituloMantenimiento(QWidget* form, QVBoxLayout* capa, const char* titulo, const char* texto,
                                         QLabel*& caption, QLabel*& label2) {
  auto* panel = new QWidget(form);
  panel->setObjectName("TituloPanel");
  auto* v = new QVBoxLayout(panel);
  caption = new QLabel(QString::fromUtf8(titulo), panel);
  caption->setObjectName("CaptionTitulo");
  QFont f = caption->font();
  f.setBold(true);
  f.setPixelSize(20);
  caption->setFont(f);
  label2 = new QLabel(QString::fromUtf8(texto), panel);
  label2->setObjectName("Label2");
  label2->setWordWrap(true);
  // Room for the wrapped warning whatever the form's height.
  label2->setMinimumHeight(3 * label2->fontMetrics().height());
  v->addWidget(caption);
  v->addWidget(label2);
  capa->addWidget(panel);
  return panel;
}

inline QCheckBox* CasillaMantenimiento(QWidget* form, QVBoxLayout* capa, const char* nombre, const char* caption) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), form);
  c->setObjectName(nombre);
  QFont f = c->font();
  f.setPixelSize(19);
  c->setFont(f);
  capa->addWidget(c);
  return c;
}

// The footer "Pie": "Cerrar" (Esc, actCancelar) and the default button that
// runs `ejecutar` (its action named `nombreAccion`, captioned `caption`),
// each button following its action's enabled state.
struct TPieMantenimiento {
  QAction* Ejecutar;
  QAction* Cancelar;
  QPushButton* Aceptar;
  QPushButton* Cerrar;
};
inline TPieMantenimiento CrearPieMantenimiento(QWidget* form, QVBoxLayout* capa, const char* nombreAccion,
                                               const char* caption, std::function<void()> ejecutar,
                                               std::function<void()> cancelar) {
  TPieMantenimiento p;
  p.Ejecutar = new QAction(QString::fromUtf8(caption), form);
  p.Ejecutar->setObjectName(nombreAccion);
  QObject::connect(p.Ejecutar, &QAction::triggered, form, std::move(ejecutar));
  p.Cancelar = new QAction("Cerrar", form);
  p.Cancelar->setObjectName("actCancelar");
  p.Cancelar->setShortcut(Qt::Key_Escape);
  form->addAction(p.Cancelar);
  QObject::connect(p.Cancelar, &QAction::triggered, form, std::move(cancelar));

  auto* pie = new QWidget(form);
  pie->setObjectName("Pie");
  auto* fila = new QHBoxLayout(pie);
  fila->addStretch();
  p.Cerrar = new QPushButton("Cerrar", pie);
  p.Cerrar->setObjectName("btnCancelar");
  p.Aceptar = new QPushButton(QString::fromUtf8(caption), pie);
  p.Aceptar->setObjectName("btnAceptar");
  p.Aceptar->setDefault(true);
  fila->addWidget(p.Cerrar);
  fila->addWidget(p.Aceptar);
  capa->addWidget(pie);
  QObject::connect(p.Cerrar, &QPushButton::clicked, p.Cancelar, &QAction::trigger);
  QObject::connect(p.Aceptar, &QPushButton::clicked, p.Ejecutar, &QAction::trigger);
  QAction* accion = p.Ejecutar;
  QPushButton* boton = p.Aceptar;
  QObject::connect(accion, &QAction::changed, boton, [accion, boton] { boton->setEnabled(accion->isEnabled()); });
  return p;
}

inline QDate FechaQt(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  return QDate(p.anio, p.mes, p.dia);
}

inline TDateTime FechaDeQt(const QDate& d) { return CodificarFechaHora(d.year(), d.month(), d.day()); }
