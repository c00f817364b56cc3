#include "shell/uMantenimientoConfiguracion.h"

#include <QApplication>
#include <QFileDialog>

#include <exception>
#include <filesystem>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRespaldo.h"
#include "services/uArchivosThread.h"
#include "shell/uCajasMensaje.h"
#include "ui/uMessageDlg.h"
#include "ui/uAviso.h"

namespace fs = std::filesystem;

namespace {

// The backup with the hourglass; false with the reason in `motivo`.
bool Respaldar(std::string& motivo) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LocalPOS.NombreUltimoBackup.clear();
  bool hecho = HacerBackup(&motivo);
  QApplication::restoreOverrideCursor();
  // Without an account open nothing was packed.
  if (hecho && LocalPOS.NombreUltimoBackup.empty()) {
    motivo = "no hay una cuenta abierta de la que hacer la copia.";
    hecho = false;
  }
  if (!hecho) CajaTematica("Backup", "No se pudo realizar la copia de seguridad: " + motivo, mtError, mbOK);
  return hecho;
}

}  // namespace

void HacerBackupAhora() {
  std::string motivo;
  if (!Respaldar(motivo)) return;
  CajaTematica("Backup", "Copia de seguridad realizada: " + LocalPOS.NombreUltimoBackup, mtInformation, mbOK);
}

void HacerBackupExterno(const std::string& carpeta) {
  if (carpeta.empty()) return;
  std::string motivo;
  if (!Respaldar(motivo)) return;
  const fs::path origen = fs::path(ObtenerDirectorioApp()) / "backup" / LocalPOS.NombreUltimoBackup;
  const fs::path destino = fs::path(carpeta) / LocalPOS.NombreUltimoBackup;
  std::error_code ec;
  ActualizarAvisoCompartido("Copiando...");
  fs::copy_file(origen, destino, fs::copy_options::overwrite_existing, ec);
  ActualizarAvisoCompartido("");
  if (ec) {
    LogErrorRutina("HacerBackupExterno", destino.string() + ": " + ec.message());
    CajaTematica("Backup", "No se pudo copiar la copia de seguridad a " + carpeta + ": " + ec.message(), mtError,
                 mbOK);
    return;
  }
  CajaTematica("Backup", "Copia de seguridad guardada en " + destino.string(), mtInformation, mbOK);
}

std::string ElegirCarpetaBackupExterno() {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), "Carpeta para la copia de seguridad")
      .toStdString();
}

void DescargarArchivosEmpresa(std::function<void()> terminado) {
  auto* hilo = new TArchivosThread();
  hilo->SetOnTerminate([terminado = std::move(terminado)](TThread*) {
    ActualizarAvisoCompartido("");
    std::vector<std::string> faltan;
    std::string error;
    try {
      faltan = ArchivosFaltantes();
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!error.empty()) {
      LogErrorRutina("DescargarArchivosEmpresa", error);
      CajaTematica("Kestrova", "No se pudo verificar la descarga de archivos: " + error, mtError, mbOK);
    } else if (faltan.empty()) {
      CajaTematica("Kestrova", "¡Finalizado!", mtInformation, mbOK);
    } else {
      std::string lista;
      for (const std::string& n : faltan) lista += (lista.empty() ? "" : ", ") + n;
      CajaTematica("Kestrova",
                   "No se pudieron descargar " + std::to_string(faltan.size()) + " de los archivos: " + lista + ".",
                   mtError, mbOK);
    }
    if (terminado) terminado();
  });
  hilo->Start();
  ActualizarAvisoCompartido("Descargando...");
}
