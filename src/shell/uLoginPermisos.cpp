#include "shell/uLoginPermisos.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uOperadores.h"
#include "platform/TextoAscii.h"
#include "shell/uCajasMensaje.h"
#include "shell/uVerificarOperador.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmLoginPermisos::TfrmLoginPermisos(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmLoginPermisos");
  setWindowTitle("Permisos");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(420, 250);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(20, 16, 20, 16);
  capas->setSpacing(10);
  Label3 =
      new QLabel("Necesita permiso para acceder a esta función.\nIngrese con una cuenta que tenga permisos.", this);
  Label3->setObjectName("Label3");
  Label3->setWordWrap(true);
  capas->addWidget(Label3);
  auto* grilla = new QGridLayout();
  Label1 = new QLabel("Usuario:", this);
  Label1->setObjectName("Label1");
  edtUsuario = new QLineEdit(this);
  edtUsuario->setObjectName("edtUsuario");
  Label2 = new QLabel("Contraseña:", this);
  Label2->setObjectName("Label2");
  edtPassword = new QLineEdit(this);
  edtPassword->setObjectName("edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  grilla->addWidget(Label1, 0, 0);
  grilla->addWidget(edtUsuario, 0, 1);
  grilla->addWidget(Label2, 1, 0);
  grilla->addWidget(edtPassword, 1, 1);
  capas->addLayout(grilla);
  capas->addStretch(1);
  auto* botones = new QHBoxLayout();
  btnSalir = new QPushButton("&Cancelar", this);
  btnSalir->setObjectName("btnSalir");
  btnEntrar = new QPushButton("&Entrar", this);
  btnEntrar->setObjectName("btnEntrar");
  btnEntrar->setDefault(true);
  btnEntrar->setAutoDefault(true);
  btnSalir->setAutoDefault(false);
  for (auto* b : {btnSalir, btnEntrar}) b->setMinimumSize(120, 36);
  botones->addStretch(1);
  botones->addWidget(btnSalir);
  botones->addWidget(btnEntrar);
  capas->addLayout(botones);
  connect(btnEntrar, &QPushButton::clicked, this, &TfrmLoginPermisos::btnEntrarClick);
  connect(btnSalir, &QPushButton::clicked, this, [this] { done(mrCancel); });
  Espera = new TEsperaReintento(btnEntrar, this);
  FormCreate();
}

void TfrmLoginPermisos::FormCreate() {
  AplicarTema(this);
  edtUsuario->setText(QString::fromStdString(LocalPOS.lastuser));
  edtPassword->setFocus();
}

void TfrmLoginPermisos::btnEntrarClick() {
  if (Espera->Esperando()) return;
  std::string error;
  if (VerificoOperadorLocal(edtUsuario->text().toStdString(), edtPassword->text().toStdString(), error)) {
    done(mrOk);
    return;
  }
  CajaSistema("Permisos", error, TIconoCaja::Informacion);
  Espera->Iniciar();
}

bool TfrmLoginPermisos::VerificoOperadorLocal(const std::string& usuario, const std::string& password,
                                              std::string& error) {
  error.clear();
  // Only the account's database is read: the settings in memory (changed in
  // the settings form, the offline mode) are the session's and stay.
  std::string operador, cuenta;
  PartirUsuario(RecortarBlancos(usuario), operador, cuenta);
  const std::string actual = CuentaActualMinusculas();
  // Only the session's own database is asked: an operator of another account
  // proves nothing here.
  if (actual.empty() || AMinusculas(RecortarBlancos(cuenta)) != actual) {
    error = "Ingrese el usuario con la cuenta actual (usuario@" + actual + ").";
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ArchivoBaseDeCuenta(actual), ec)) {
    error = "No hay datos locales de la cuenta " + actual + ".";
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool aceptado = false;
  try {
    QCoreApplication::processEvents();
    switch (ValidarOperadorLocal(operador, password)) {
      case TResultadoLoginLocal::Aceptado: aceptado = true; break;
      case TResultadoLoginLocal::SinOperador:
        error = "No se puede validar el usuario. Revise el nombre de usuario ingresado.";
        break;
      case TResultadoLoginLocal::Inactivo: error = "El usuario está inactivo."; break;
      case TResultadoLoginLocal::ClaveIncorrecta: error = "Password incorrecto."; break;
    }
  } catch (const std::exception& e) {
    error = e.what();
    LogErrorRutina("TfrmLoginPermisos.VerificoOperadorLocal", error);
  }
  QApplication::restoreOverrideCursor();
  if (!aceptado) LogDebug("Login de supervisor rechazado: " + operador + ": " + error);
  return aceptado;
}
