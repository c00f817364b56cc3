#pragma once
// "Salir": the kiosk exit countdown. Asks "¿Quiere apagar el sistema
// ahora?", counts the seconds down once a second and, when nobody answers,
// chooses "Apagar" itself. It returns the choice only: 10 "Apagar",
// 6 "Reiniciar", 11 "Suspender", 2 "Cancelar" (also closing the window).
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "dialogs/uCuentaRegresivaSalida.h"
#include "ui/uformbase.h"

class TfrmTimer : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmTimer(QWidget* owner = nullptr);

  QLabel* Label1;
  QLabel* Label3;
  QProgressBar* ProgressBar1;
  QWidget* Panel1;
  QPushButton* btnSuspender;
  QPushButton* btnReiniciar;
  QPushButton* btnCancelar;
  QPushButton* btnApagar;
  QTimer* Timer1;  // 1000 ms; tests shrink it

  void SetSegundos(int segundos);
  const TCuentaRegresivaSalida& Cuenta() const { return cuenta_; }

 public slots:
  void Timer1Timer();

 protected:
  void FormShow() override;

 private:
  void MostrarTexto();
  TCuentaRegresivaSalida cuenta_;
};

// The window's close query in full-screen mode: TfrmTimer themed, with
// `segundos`, shown modally; its modal result.
int MostrarCuentaRegresivaSalida(int segundos, QWidget* owner = nullptr);
