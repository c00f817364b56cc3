#include "shell/enlaces/uEnlacesClienteBackup.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QToolButton>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRespaldo.h"
#include "dialogs/screens/uBackup.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/uCajasMensaje.h"
#include "shell/ventana/uMain.h"
#include "shell/uVerificarOperador.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

void ConectarNuevoCliente(TfrmMain& ventana) {
  QAction* accion = ventana.Accion("actMainNuevoCliente");
  if (accion == nullptr) return;
  // The toolbar's "Nuevo cliente" is the same command.
  if (ventana.sbNuevoCliente != nullptr)
    QObject::connect(ventana.sbNuevoCliente, &QToolButton::clicked, accion, &QAction::trigger);
  QObject::connect(accion, &QAction::triggered, &ventana, [&ventana] {
    EjecutarAccion("actMainNuevoClienteExecute", [&ventana] {
      TkbmMemTable* clientes = ventana.TablaEnMemoria("Clientes");
      if (clientes == nullptr || !EnlacesVenta.NuevoCliente) return;
      EnlacesVenta.NuevoCliente(*clientes);
      if (TPantallaVenta* p = PantallaVentaActual()) {
        if (p->ClienteVenta() != nullptr) p->ClienteVenta()->CargarCliente("");
        p->EnfocarProducto();
      }
    });
  });
}

// The account admin's password, as the login's wipe checks it: the cloud
// decides when it answers, the local operators only when it cannot be
// reached; the session (user, password, token) is left as it was, so the
// admin's password is never kept as the last login.
bool AdministradorVerificado(const std::string& cuenta, const std::string& clave) {
  if (!NombreDeCuentaValido(cuenta) || clave.empty()) return false;
  std::string error;
  return VerificarAdministradorCuenta(cuenta, clave, error);
}

void RecuperarBackupComoAdministrador() {
  const std::string cuenta = CuentaActualMinusculas();
  bool aceptado = false;
  const QString clave = QInputDialog::getText(
      QApplication::activeWindow(), "Recuperar desde Backup",
      QString::fromStdString("Contraseña del usuario admin de la cuenta " + cuenta + ":"), QLineEdit::Password,
      QString(), &aceptado);
  if (!aceptado) return;
  if (!AdministradorVerificado(cuenta, clave.toStdString())) {
    LogError("Recuperar desde Backup: clave de administrador no válida para la cuenta " + cuenta);
    CajaTematica("Error", "Solo el administrador de la cuenta puede recuperar un backup: la contraseña no es correcta.",
                 mtError, mbOK);
    return;
  }
  MostrarRecuperarBackup(cuenta, QApplication::activeWindow(), clave.toStdString());
}
