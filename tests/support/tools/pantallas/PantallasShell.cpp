// The forms of the shell library: the login window (empty, filled, and
// checking the system on a first start), its questions, the password
// change, the supervisor login and the point-of-sale choice.
#include "support/tools/pantallas/Pantallas.h"

#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/TkbmMemTable.h"
#include "shell/uChangePass.h"
#include "shell/uLogin.h"
#include "shell/uLoginPermisos.h"
#include "shell/uSeleccionarPV.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// The login reads the settings of the data folder: a folder of its own, so
// drawing never touches the user's.
// removed with everything in it when the program ends.
struct TCarpetaDeDibujo {
  std::string ruta;
  TCarpetaDeDibujo() {
    char plantilla[] = "/tmp/kestrova-pantallas-XXXXXX";
    if (const char* d = mkdtemp(plantilla)) ruta = d;
  }
  ~TCarpetaDeDibujo() {
    std::error_code ec;
    if (!ruta.empty()) std::filesystem::remove_all(ruta, ec);
  }
};

void CarpetaDeDibujo() {
  static const TCarpetaDeDibujo carpeta;
  if (!carpeta.ruta.empty()) setenv("XDG_CONFIG_HOME", carpeta.ruta.c_str(), 1);
}

// The login always loads the light theme; the dark drawing themes it again.
std::unique_ptr<TfrmLogin> Login(const std::function<void(TfrmLogin&)>& preparar) {
  CarpetaDeDibujo();
  const bool oscuro = TemaOscuro;
  auto f = std::make_unique<TfrmLogin>();
  f->Timer1->stop();
  f->tmrAutoLogin->stop();
  if (oscuro) {
    CargarTema(f.get(), "Kestrova", "Oscuro", 100);
    AplicarTema(f.get());
    f->PrepararImagenes();
  }
  f->lblInfo->setText("Version: 0.1.0.0  |  IP Local: 192.168.0.25");
  preparar(*f);
  return f;
}

TkbmMemTable& PuntosDeVenta() {
  static TkbmMemTable pv;
  if (pv.FieldCount() == 0) {
    pv.AddFieldDef("idsucursal", TFieldType::ftInteger);
    pv.AddFieldDef("idpv", TFieldType::ftInteger);
    pv.AddFieldDef("sdescripcion", TFieldType::ftString, 100);
    pv.CreateTable();
    pv.AppendRecord({TValor::Entero(1), TValor::Entero(1), TValor::Texto("Caja 1 - Casa central")});
    pv.AppendRecord({TValor::Entero(1), TValor::Entero(2), TValor::Texto("Caja 2 - Casa central")});
    pv.AppendRecord({TValor::Entero(2), TValor::Entero(7), TValor::Texto("Salón - Sucursal Norte")});
  }
  return pv;
}

void AgregarPantallasShell(std::vector<TPantalla>& p) {
  p.push_back({"TfrmLogin", [] { return Login([](TfrmLogin&) {}); }});
  p.push_back({"TfrmLogin_lleno", [] {
                 return Login([](TfrmLogin& f) {
                   f.edtUsuario->Edit->setText("admin@demo");
                   f.edtPassword->Edit->setText("admin");
                   f.chkRecordar->setChecked(true);
                   f.imgWipeData->show();
                 });
               }});
  p.push_back({"TfrmLogin_primer_inicio", [] {
                 return Login([](TfrmLogin& f) {
                   f.edtUsuario->Edit->setText("admin@demo");
                   f.edtPassword->Edit->setText("admin");
                   for (QWidget* w : {static_cast<QWidget*>(f.edtUsuario), static_cast<QWidget*>(f.edtPassword),
                                      static_cast<QWidget*>(f.btnEntrar), static_cast<QWidget*>(f.chkRecordar)})
                     w->setEnabled(false);
                   f.ProgressBar->show();
                   f.lblInicializando->setText("Iniciando el sistema por primera vez...");
                   f.lblInicializando->show();
                   f.imgRestore->hide();
                   f.lblInfo->hide();
                 });
               }});
  p.push_back({"TfrmLogin_otra_copia", [] {
                 return PrepararMessageDlg("Kestrova", "Ya se está ejecutando Kestrova ¿Ejecutar de todas formas?",
                                           mtConfirmation, mbOK | mbCancel, true);
               }});
  p.push_back({"TfrmLogin_espera", [] {
                 auto m = std::make_unique<QMessageBox>();
                 m->setWindowTitle("Información");
                 m->setIcon(QMessageBox::Information);
                 m->setText("Por favor, espere 4 segundos antes de intentar iniciar sesión nuevamente.");
                 AplicarTema(m.get());
                 return m;
               }});
  p.push_back({"TfrmChangePass", [] {
                 auto f = std::make_unique<TfrmChangePass>();
                 f->edtOldPassword->Edit->setText("admin");
                 f->edtNewPassword->Edit->setText("nueva");
                 return f;
               }});
  p.push_back({"TfrmLoginPermisos", [] {
                 auto f = std::make_unique<TfrmLoginPermisos>();
                 f->edtUsuario->setText("supervisor@demo");
                 f->edtPassword->setText("1234");
                 return f;
               }});
  p.push_back({"TfrmSeleccionarPV", [] { return std::make_unique<TfrmSeleccionarPV>(PuntosDeVenta()); }});
}

const TRegistroPantallas registro(AgregarPantallasShell);

}  // namespace
