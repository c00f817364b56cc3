#include "ui/uAccionesDialogo.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

QAction* CrearAccion(QWidget* form, const char* nombre, const QString& caption, QList<QKeySequence> teclas,
                     const std::function<void()>& handler) {
  auto* a = new QAction(caption, form);
  a->setObjectName(nombre);
  a->setShortcuts(teclas);
  QObject::connect(a, &QAction::triggered, form, [handler] { handler(); });
  form->addAction(a);
  return a;
}

}  // namespace

TAccionesDialogo CrearAccionesDialogo(QWidget* form, std::function<void()> aceptar, std::function<void()> cancelar,
                                      const TOpcionesAccionesDialogo& opciones) {
  QList<QKeySequence> teclasAceptar{QKeySequence(Qt::Key_F10)};
  if (opciones.ConEnter) teclasAceptar << QKeySequence(Qt::Key_Return) << QKeySequence(Qt::Key_Enter);
  TAccionesDialogo acciones;
  acciones.Aceptar = CrearAccion(form, opciones.NombreAceptar, opciones.CaptionAceptar, teclasAceptar, aceptar);
  acciones.Cancelar =
      CrearAccion(form, opciones.NombreCancelar, opciones.CaptionCancelar, {QKeySequence(Qt::Key_Escape)}, cancelar);
  if (opciones.Footer != nullptr) {
    QObject::connect(opciones.Footer->Guardar, &QAbstractButton::clicked, form, [aceptar] { aceptar(); });
    if (opciones.FooterCancela)
      QObject::connect(opciones.Footer->Cancelar, &QAbstractButton::clicked, form, [cancelar] { cancelar(); });
  }
  return acciones;
}
