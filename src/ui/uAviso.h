#pragma once
// The notice box: a small borderless box, always on top of the form that
// keeps it, telling what a long operation on the main thread is doing (a
// large message beside a turning ring). It never blocks: the owner gives it
// one message per step with ActualizarMensaje and an empty message when the
// operation is over; the box closes itself about a second later. When no
// message arrives for 5 seconds it offers an OK button (also F10), so a
// notice left behind can be dismissed. Esc does nothing. Closing only hides
// the box; it is freed by its owner.
//
// The program keeps one shared box, made by the main window when it starts
// with the window as its popup parent (CrearAvisoCompartido); it goes with
// the window, and ActualizarAvisoCompartido does nothing once it has gone.
//
// Main thread only: the callers, the three timers and the repaint all run
// there; a caller doing long work lets the message loop run between steps.
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <string>

#include "ui/uControlesSVG.h"
#include "ui/uformbase.h"

// The closing countdown, one value for every notice box of the program.
extern int CuentaRegresiva;

// The three timers' intervals in milliseconds (tests give shorter ones).
struct TTiemposAviso {
  int Espera = 5000;   // tmrWait: no call for this long offers OK
  int Cierre = 1000;   // tmrAutoClose: one step of the closing countdown
  int Giro = 33;       // Timer2: one turn of the ring by 10 degrees
};

// The turning ring: an arc of one fifth of the circle, 10 pixels wide, in
// the line colour.
class TAnilloGiratorio : public QWidget {
  Q_OBJECT

 public:
  explicit TAnilloGiratorio(QWidget* parent = nullptr);
  QColor ColorLinea{0xec, 0x75, 0x43};
  int Angulo = 0;      // degrees, where the arc starts
  int Valor = 20;      // of 0 to 100: the share of the circle the arc covers
  int AnchoLinea = 10;
  void Girar(int grados);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TfrmAviso : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmAviso(QWidget* owner = nullptr, const TTiemposAviso& tiempos = {});

  QWidget* Pie;
  QLabel* lblInfo;
  TAnilloGiratorio* BCRadialProgressBar1;
  QWidget* Pie1;
  TBotonSVG* btnCancelar;
  QAction* actOk;
  QAction* actCancelar;
  QTimer* tmrWait;
  QTimer* tmrAutoClose;
  QTimer* Timer2;
  TTemaBotonSVG* BGRASVGTheme1;

  // The one operation of the box. A text empty or made only of characters
  // of codes 0 to 32 means the operation is over.
  void ActualizarMensaje(const std::string& Texto);
  // The box's own theme: the button tile, the label's font and the ring's
  // colour from the theme object.
  void AplicarTema();

 public slots:
  void actOkExecute();
  void tmrWaitTimer();
  void tmrAutoCloseTimer();
  void Timer2Timer();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  // Esc (and a close through the window manager's reject) does nothing.
  void reject() override {}

 private:
  void FormClose();
};

// The shared box of the program: null until the main window made it, and
// again once the window (its owner) has gone.
extern QPointer<TfrmAviso> frmAviso;

// Makes the shared box with `ventana` as its popup parent, themed; a box
// made earlier is freed first.
void CrearAvisoCompartido(QWidget* ventana, const TTiemposAviso& tiempos = {});
// ActualizarMensaje on the shared box when it exists, then one pass of the
// message loop so it repaints; nothing without the box.
void ActualizarAvisoCompartido(const std::string& texto);
