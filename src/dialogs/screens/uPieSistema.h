#pragma once
// The dark footer "Pie" (#4A4A4A) of the diagnostics and browser-download
// dialogs: "Cancelar" (Esc, actCancelar) and the default button bound to
// actGrabar (F10) with the caption given; the button follows the action's
// enabled state and caption.
#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>
#include <functional>

struct TPieSistema {
  QAction* actGrabar;
  QAction* actCancelar;
  QPushButton* btnAceptar;
  QPushButton* btnCancelar;
};

inline TPieSistema CrearPieSistema(QWidget* form, QLayout* capa, const char* caption, std::function<void()> grabar,
                                   std::function<void()> cancelar) {
  TPieSistema p;
  auto* pie = new QWidget(form);
  pie->setObjectName("Pie");
  pie->setAttribute(Qt::WA_StyledBackground);
  pie->setStyleSheet("#Pie { background: #4A4A4A; }");
  auto* h = new QHBoxLayout(pie);
  h->addStretch();
  p.actGrabar = new QAction(QString::fromUtf8(caption), form);
  p.actGrabar->setObjectName("actGrabar");
  p.actGrabar->setShortcut(Qt::Key_F10);
  p.actCancelar = new QAction("Cancelar", form);
  p.actCancelar->setObjectName("actCancelar");
  p.actCancelar->setShortcut(Qt::Key_Escape);
  form->addAction(p.actGrabar);
  form->addAction(p.actCancelar);
  p.btnCancelar = new QPushButton("Cancelar", pie);
  p.btnCancelar->setObjectName("btnCancelar");
  p.btnAceptar = new QPushButton(QString::fromUtf8(caption), pie);
  p.btnAceptar->setObjectName("btnAceptar");
  p.btnAceptar->setDefault(true);
  h->addWidget(p.btnCancelar);
  h->addWidget(p.btnAceptar);
  capa->addWidget(pie);
  QObject::connect(p.actGrabar, &QAction::triggered, form, std::move(grabar));
  QObject::connect(p.actCancelar, &QAction::triggered, form, std::move(cancelar));
  QObject::connect(p.btnAceptar, &QPushButton::clicked, p.actGrabar, &QAction::trigger);
  QObject::connect(p.btnCancelar, &QPushButton::clicked, p.actCancelar, &QAction::trigger);
  QAction* accion = p.actGrabar;
  QPushButton* boton = p.btnAceptar;
  QObject::connect(accion, &QAction::changed, boton, [accion, boton] {
    boton->setEnabled(accion->isEnabled());
    boton->setText(accion->text());
  });
  return p;
}
