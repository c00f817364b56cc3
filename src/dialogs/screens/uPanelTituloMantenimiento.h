#pragma once
// The title panel the maintenance dialogs share: a bold title and a
// word-wrapped warning under it, at the top of the form.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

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
