/*
 * Wraps a line edit as the place where scanned codes are typed, and restarts the scanner thread on
 * it. The adapter is called from the thread's synchronized delivery, and its methods test the
 * guarded pointer before touching the field. A restart stops the old thread, pauses, checks the
 * settings and the widget, starts a new thread and only then attaches the status callback.
 */
#include "devices/screens/uDestinoScanner.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"

namespace {

class TDestinoScannerEdit : public IDestinoScanner {
 public:
  explicit TDestinoScannerEdit(QLineEdit* e) : edit_(e) {}
  bool Existe() const override { return !edit_.isNull(); }
  std::string Texto() const override { return edit_ ? edit_->text().toStdString() : std::string(); }
  void AsignarTexto(const std::string& texto) override {
    if (!edit_) return;
    edit_->setText(QString::fromStdString(texto));
    edit_->deselect();
    edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
  }
  void TeclaPulsada(uint16_t& tecla) override {
    if (!edit_ || tecla != 13) return;
    QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent runs the handlers before it returns, so an event on the stack is enough and the
    // field may be gone afterwards.
    QCoreApplication::sendEvent(edit_.data(), &pulsada);
    // The handler may have closed the field's screen.
    if (!edit_) return;
    QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit_.data(), &soltada);
  }

 private:
  QPointer<QLineEdit> edit_;
};

}  // namespace

std::shared_ptr<IDestinoScanner> DestinoScanner(QWidget* entrada) {
  auto* edit = qobject_cast<QLineEdit*>(entrada);
  if (edit == nullptr) return nullptr;
  return std::make_shared<TDestinoScannerEdit>(edit);
}

bool ReiniciarScannerSerialEn(QWidget* entrada, std::function<void(int estado)> alCambiarEstado, int pausaMs) {
  DetenerScannerSerial();
  // DetenerScannerSerial does not wait, so this pause is the time the old thread gets to finish
  // its read and close the port. It blocks the calling thread.
  if (pausaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
  if (!LocalPOS.UsarScannerSerial || RecortarBlancos(LocalPOS.PuertoScannerSerial).empty()) return false;
  auto destino = DestinoScanner(entrada);
  if (!destino) {
    LogError("ReiniciarScannerSerialEn: el destino no es un campo de texto");
    return false;
  }
  IniciarScannerSerial(std::move(destino));
  // Must follow the start: the handler is stored in the running thread, and without one the call
  // does nothing.
  if (alCambiarEstado)
    AsignarEventoScannerSerial([alCambiarEstado](TScannerThread* hilo) { alCambiarEstado(hilo->Estado()); });
  return HiloScanner != nullptr;
}
