#pragma once
// The guided tour of a screen: a small borderless box that walks the user
// through the screen's controls one at a time, placed under (or above) the
// control it explains with an arrow pointing at it, the step number and the
// number of steps ("2 de 5"), and the buttons "Saltar" ("Listo" on the last
// step), "← Anterior" and "Siguiente →". The screen that starts the tour
// builds its steps; the texts belong to it.
//
// Calling order: create the tour with the screen as owner, set LiberarPasos
// and Pasos, add the steps, set PasoActual to 0 (and OnCambioPaso when the
// screen must bring a step's control into view, as a rule the tab sheet in
// the step's Referencia), then MostrarPaso. Closing frees the tour (and its
// steps when LiberarPasos is set); a screen that keeps a reference to it
// keeps a QPointer.
//
// Main thread only.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/uformbase.h"

struct TOnboardingStep {
  TOnboardingStep(std::string texto, QWidget* control, bool posDerecha, bool posArriba, QObject* referencia,
                  std::string controlName)
      : Texto(std::move(texto)), Control(control), ControlName(std::move(controlName)), PosDerecha(posDerecha),
        PosArriba(posArriba), Referencia(referencia) {}
  std::string Texto;
  // Guarded: a control gone meanwhile counts as a step without control.
  QPointer<QWidget> Control;
  std::string ControlName;  // kept with the step; the tour does not read it
  bool PosDerecha;          // the box's right edge on the control's right edge
  bool PosArriba;           // the box above the control
  QPointer<QObject> Referencia;
};

// Whether a step's control counts as visible: neither it nor a parent up to
// its window is hidden, a page of a tab or stack counting as shown (the
// screen brings it forward when the step comes).
bool ControlVisibleEnRecorrido(const QWidget* control);

// The steps, in tour order; the list owns them.
class TOnboardingList {
 public:
  // Appends a step with an empty ControlName, only when `control` is
  // visible now: a step for a hidden control is never added.
  void AgregarPaso(const std::string& texto, QWidget* control, bool posDerecha, bool posArriba,
                   QObject* referencia = nullptr);
  // Appends a step whatever its control's visibility.
  void Agregar(std::unique_ptr<TOnboardingStep> paso);
  int Count() const { return static_cast<int>(pasos_.size()); }
  TOnboardingStep& operator[](int i) { return *pasos_.at(static_cast<size_t>(i)); }

 private:
  std::vector<std::unique_ptr<TOnboardingStep>> pasos_;
};

// Where the box goes: under the control at its left edge; above it when
// asked or when it would leave the bottom of the screen; right-aligned with
// the control when asked or when it would leave the right of the screen.
struct TUbicacionRecorrido {
  QPoint Posicion;
  bool Arriba = false;   // the "↓" arrow instead of "↑"
  bool Derecha = false;  // the arrows on the right
};
TUbicacionRecorrido UbicarCajaRecorrido(QPoint control, QSize tamanioControl, QSize caja, const QRect& pantalla,
                                        bool posDerecha, bool posArriba);

class TfrmOnboarding : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmOnboarding(QWidget* owner = nullptr);
  ~TfrmOnboarding() override;

  QWidget* pnlContainer;
  QLabel* lblTop;
  QLabel* lblTexto;
  QLabel* lblBottom;
  QWidget* Panel1;
  QPushButton* btnSaltar;
  QPushButton* btnAnterior;
  QPushButton* btnSiguiente;

  TOnboardingList* Pasos = nullptr;
  int PasoActual = 0;
  bool LiberarPasos = false;
  // Called before a step is placed.
  std::function<void(TfrmOnboarding& sender)> OnCambioPaso;
  // The screen area the box must stay in; empty: the owner's screen.
  QRect AreaPantalla;

  void MostrarPaso();
  void ActualizarBotones();

 public slots:
  void btnSiguienteClick();
  void btnAnteriorClick();
  void btnSaltarClick();

 protected:
  // Escape closes the tour wherever the focus is: the box never takes it
  // from the screen it explains.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QRect Pantalla() const;
};
