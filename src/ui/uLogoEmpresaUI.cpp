#include "ui/uLogoEmpresaUI.h"

#include <mutex>

#include "core/globales.h"

namespace {

std::mutex& Bloqueo() {
  static std::mutex m;
  return m;
}

QImage& Logo() {
  static QImage logo;
  return logo;
}

}  // namespace

QImage LogoEmpresa() {
  std::lock_guard<std::mutex> l(Bloqueo());
  return Logo();
}

void CargarLogoEmpresaUI(const std::string& archivo) {
  QImage nuevo;
  if (!nuevo.load(QString::fromStdString(archivo))) {
    LogError("No se pudo leer el logo de la empresa: " + archivo);
    return;
  }
  std::lock_guard<std::mutex> l(Bloqueo());
  Logo() = std::move(nuevo);
}

void LiberarLogoEmpresa() {
  std::lock_guard<std::mutex> l(Bloqueo());
  Logo() = QImage();
}
