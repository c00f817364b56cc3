#pragma once
// Answers the modal dialogs the maintenance screens open in turn (the
// confirmation word, the password prompt, the message boxes) while the
// object lives: every modal dialog that comes up is handed once to the
// test's answer; the texts of the message boxes are kept in order. A dialog
// the answer leaves open is closed with -1, so a test never hangs.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/uMessageDlg.h"
#include "ui/uinputquery.h"

class GuionDialogos {
 public:
  // `palabra` is typed into every text prompt and accepted.
  explicit GuionDialogos(std::string palabra = "") : palabra_(std::move(palabra)) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(5);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Atender(); });
    timer_->start();
  }
  std::vector<std::string> Mensajes;  // the message boxes' texts
  std::vector<std::string> Titulos;   // and their captions
  std::vector<std::string> Prompts;   // the text prompts' captions
  // The answer of the message boxes (1 OK by default).
  int RespuestaMensaje = mrOk;
  // When set, answers a prompt instead of typing `palabra`: false cancels it.
  std::function<bool(TfrmInputQuery&)> AlPedirTexto;

 private:
  void Atender() {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || d->property("guionAtendido").toBool()) return;
    d->setProperty("guionAtendido", true);
    if (auto* m = qobject_cast<Tfrmmessagedlg*>(d)) {
      Mensajes.push_back(m->Label1->text().toStdString());
      Titulos.push_back(m->windowTitle().toStdString());
      m->done(RespuestaMensaje);
    } else if (auto* q = qobject_cast<TfrmInputQuery*>(d)) {
      Prompts.push_back(q->windowTitle().toStdString());
      if (AlPedirTexto) {
        if (AlPedirTexto(*q))
          q->actGuardarExecute();
        else
          q->actCancelarExecute();
      } else {
        q->Edit->Edit->setText(QString::fromStdString(palabra_));
        q->actGuardarExecute();
      }
    }
    QPointer<QDialog> abierto(d);
    QTimer::singleShot(50, [abierto] {
      if (abierto && abierto->isVisible()) abierto->done(-1);
    });
  }
  std::string palabra_;
  std::unique_ptr<QTimer> timer_;
};
