/*
 * Changes the operator's password in the cloud and then renews the access token with it. The order
 * in actGrabarExecute is fixed: DatosCompletos checks the entries, CambiarPasswordEnApi makes the
 * change, LocalPOS takes the new password, and NuevoToken logs in, with one retry. A refused
 * change leaves the dialog open and the session as it was. Once the change is accepted the dialog
 * closes in either case, with mrOk or with kResultadoVolverAlLogin.
 */
#include "shell/uChangePass.h"

#include <QVBoxLayout>

#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uClienteApi.h"
#include "platform/TextoAscii.h"
#include "shell/uCajasMensaje.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

std::string S(const QString& s) { return s.toStdString(); }

TKestrovaLiteMaterialEdit* NuevaClave(QWidget* parent, const char* caption, const char* nombre) {
  auto* e = new TKestrovaLiteMaterialEdit(parent);
  e->setObjectName(nombre);
  e->SetTexto(caption);
  return e;
}

// One cloud login with the new password; the token or "" with the error.
std::string NuevoToken(const std::string& usuario, const std::string& clave, std::string& error) {
  std::string token;
  try {
    ObtenerToken(token, usuario, clave, error);
  } catch (const std::exception& e) {
    token.clear();
    error = e.what();
  }
  // The text "login failed" in place of a token counts as a failure too, so the caller has one
  // thing to test: an empty string.
  return token.empty() || token == "login failed" ? std::string() : token;
}

}  // namespace

TfrmChangePass::TfrmChangePass(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmChangePass");
  setWindowTitle("Cambiar Contraseña");
  setFixedSize(420, 330);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("CAMBIAR CONTRASEÑA");
  capas->addWidget(Header);
  auto* cuerpo = new QVBoxLayout();
  cuerpo->setContentsMargins(16, 8, 16, 8);
  edtOldPassword = NuevaClave(this, "Contraseña Actual", "edtOldPassword");
  edtNewPassword = NuevaClave(this, "Contraseña Nueva", "edtNewPassword");
  edtNewPassword2 = NuevaClave(this, "Repetir Contraseña", "edtNewPassword2");
  for (auto* e : {edtOldPassword, edtNewPassword, edtNewPassword2}) cuerpo->addWidget(e);
  cuerpo->addStretch(1);
  capas->addLayout(cuerpo, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
      {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  FormCreate();
}

void TfrmChangePass::FormCreate() {
  // A password change has nothing to delete, so that footer button is hidden.
  Footer->Eliminar->hide();
  for (auto* e : {edtOldPassword, edtNewPassword, edtNewPassword2}) e->Edit->setEchoMode(QLineEdit::Password);
  AplicarTema(this);
}

bool TfrmChangePass::DatosCompletos() {
  std::string lineas;
  const std::string anterior = S(edtOldPassword->Edit->text());
  const std::string nueva = S(edtNewPassword->Edit->text());
  const std::string repetida = S(edtNewPassword2->Edit->text());
  // Trimming serves the emptiness test alone: the passwords are compared and sent exactly as
  // typed. "abc" and "abc " therefore differ, while an entry made of blanks counts as missing.
  if (RecortarBlancos(anterior).empty()) lineas += "- Contraseña Actual\n";
  if (RecortarBlancos(nueva).empty()) lineas += "- Contraseña Nueva\n";
  if (RecortarBlancos(repetida).empty()) lineas += "- Repetir Contraseña\n";
  // This runs even when an entry is missing, so a new password with an empty repetition gives two
  // lines in the same box.
  if (nueva != repetida) lineas += "- La Contraseña nueva no coincide con su segundo ingreso.\n";
  if (lineas.empty()) return true;
  CajaSistema("Información: ", "Verifique los datos ingresados\n" + lineas, TIconoCaja::Informacion);
  return false;
}

void TfrmChangePass::actGrabarExecute() {
  if (!DatosCompletos()) return;
  const std::string anterior = S(edtOldPassword->Edit->text());
  const std::string nueva = S(edtNewPassword->Edit->text());
  std::string error;
  // The change is asked for by e-mail address, while the login that follows uses lastuser.
  if (!CambiarPasswordEnApi(LocalPOS.sEMail, anterior, nueva, error)) {
    LogError("CambiarPassword: " + LocalPOS.lastuser + ": " + error);
    CajaSistema("Información: ", "Ocurrio el siguiente error: \n" + error, TIconoCaja::Informacion);
    return;
  }
  LogDebug("CambiarPassword: contraseña cambiada para " + LocalPOS.lastuser);
  // The session goes on with the new password: later automatic logins (the
  // token refresh) use it.
  LocalPOS.lastpass = nueva;
  std::string token = NuevoToken(LocalPOS.lastuser, nueva, error);
  // One more login before giving up, because a failure here costs the operator the session.
  if (token.empty()) token = NuevoToken(LocalPOS.lastuser, nueva, error);
  if (token.empty()) {
    // The password did change: the operator logs in again with it instead
    // of losing the program.
    LocalPOS.TokenAPI = "login failed";
    LogError("CambiarPassword: no se puede validar la cuenta con la nueva contraseña: " + error);
    CajaSistema("Ocurrio el siguiente error: ",
                "La contraseña se cambió, pero no se puede validar su cuenta. Inicie sesión nuevamente con la "
                "nueva contraseña.\n" +
                    error,
                TIconoCaja::Error);
    done(kResultadoVolverAlLogin);
    return;
  }
  LocalPOS.TokenAPI = token;
  done(mrOk);
}

void TfrmChangePass::actCancelarExecute() { done(mrCancel); }
