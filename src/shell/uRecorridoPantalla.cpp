#include "shell/uRecorridoPantalla.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Watches a screen's resizes for its tour. One per screen; its reference to
// the tour goes null when the tour frees itself, so it is never used after.
class TSeguidorRecorrido : public QObject {
 public:
  explicit TSeguidorRecorrido(QWidget* pantalla) : QObject(pantalla) {
    setObjectName("SeguidorRecorrido");
    pantalla->installEventFilter(this);
  }
  QPointer<TfrmOnboarding> Recorrido;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Placed once the screen's layouts have taken the new size.
    if (e->type() == QEvent::Resize && Recorrido && Recorrido->isVisible())
      QTimer::singleShot(0, this, [this] {
        if (Recorrido && Recorrido->isVisible()) Recorrido->MostrarPaso();
      });
    return false;
  }
};

TSeguidorRecorrido* Seguidor(QWidget* pantalla, bool crear) {
  auto* s = pantalla->findChild<TSeguidorRecorrido*>("SeguidorRecorrido", Qt::FindDirectChildrenOnly);
  if (s == nullptr && crear) s = new TSeguidorRecorrido(pantalla);
  return s;
}

}  // namespace

QPointer<TfrmOnboarding> MostrarRecorridoPantalla(QWidget* pantalla, const std::vector<TPasoRecorrido>& pasos,
                                                  bool seguirTamanio) {
  if (pantalla == nullptr) return nullptr;
  // 1.
  QPointer<TfrmOnboarding> guia = new TfrmOnboarding(pantalla);
  guia->LiberarPasos = true;
  guia->Pasos = new TOnboardingList();
  // 2. The screen left out the steps that only count when their control is
  // shown; the others go in whatever their visibility.
  for (const TPasoRecorrido& p : pasos) {
    QWidget* control = pantalla->findChild<QWidget*>(QString::fromStdString(p.Control));
    guia->Pasos->Agregar(std::make_unique<TOnboardingStep>(p.Texto, control, false, false, nullptr, p.Control));
  }
  if (seguirTamanio) Seguidor(pantalla, true)->Recorrido = guia;
  // 3., 4.
  guia->PasoActual = 0;
  guia->MostrarPaso();
  return guia;
}

TfrmOnboarding* RecorridoQueSigue(QWidget* pantalla) {
  TSeguidorRecorrido* s = pantalla != nullptr ? Seguidor(pantalla, false) : nullptr;
  return s != nullptr ? s->Recorrido.data() : nullptr;
}
