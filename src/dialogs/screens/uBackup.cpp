#include "dialogs/screens/uBackup.h"

#include <QApplication>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/uRespaldo.h"
#include "dialogs/uRutinasBackup.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uAviso.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Blanca(const char* texto, QWidget* padre) {
  auto* l = new QLabel(QString::fromUtf8(texto), padre);
  QFont f = l->font();
  f.setBold(true);
  f.setPixelSize(32);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet("color: white;");
  return l;
}

std::string Ruta(const std::string& unidad) {
  const size_t igual = unidad.find('=');
  std::string r = igual == std::string::npos ? std::string() : unidad.substr(igual + 1);
  if (!r.empty() && r.back() != '/') r += '/';
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmBackup::TfrmBackup(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmBackup");
  setWindowTitle("Haciendo Backup...");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(421, 92);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  Pie = new QWidget(this);
  Pie->setObjectName("Pie");
  Pie->setAutoFillBackground(true);
  Pie->setStyleSheet("#Pie { background: #4A4A4A; }");
  auto* textos = new QVBoxLayout(Pie);
  Label2 = Blanca("Por favor espere... ", Pie);
  Label3 = Blanca("Haciendo backup", Pie);
  textos->addWidget(Label2);
  textos->addWidget(Label3);
  capa->addWidget(Pie);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { EjecutarAccion("TfrmBackup.Timer1Timer", [this] { Timer1Timer(); }); });
}

void TfrmBackup::FormShow() { Timer1->start(); }

void TfrmBackup::Timer1Timer() {
  Timer1->stop();
  const std::string anterior = LocalPOS.NombreUltimoBackup;
  // HacerBackup names only an archive it made: without an account open it
  // succeeds with nothing packed, which is no backup.
  LocalPOS.NombreUltimoBackup.clear();
  std::string motivo = "no hay una cuenta abierta de la que hacer la copia";
  bool hecho = HacerBackup(&motivo);
  if (hecho && LocalPOS.NombreUltimoBackup.empty()) hecho = false;
  if (!hecho) {
    LocalPOS.NombreUltimoBackup = anterior;
    LogError("TfrmBackup: " + motivo);
    MessageDlg("Error", "Error Guardando el backup.", mtError, mbOK);
    done(mrCancel);
    return;
  }
  // The last backup is the archive just made (the reminder reads its time).
  if (!TArchivoConfiguracion().GuardarConfig()) LogError("TfrmBackup: no se pudo guardar config.json");
  DeleteOldBackups(CarpetaDeBackups(), 30, CuentaActualMinusculas());
  done(mrOk);
}

int MostrarBackup(QWidget* owner) {
  TfrmBackup f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}

// ---------------------------------------------------------------------------

TfrmBackupExterno::TfrmBackupExterno(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmBackupExterno");
  setWindowTitle("Copiar Backups a disco externo");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* capa = new QVBoxLayout(this);
  lbUnidades = new QListWidget(this);
  lbUnidades->setObjectName("lbUnidades");
  btnCopiar = new QPushButton("Copiar", this);
  btnCopiar->setObjectName("btnCopiar");
  capa->addWidget(lbUnidades, 1);
  capa->addWidget(btnCopiar);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { EjecutarAccion("actCopiarExecute", [this] { actCopiarExecute(); }); },
      [this] { actCancelarExecute(); }, {.NombreAceptar = "actCopiar", .CaptionAceptar = "Copiar"});
  actCopiar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(btnCopiar, &QPushButton::clicked, actCopiar, &QAction::trigger);
  preparado_ = CargarBackups() && CargarUnidades();
}

bool TfrmBackupExterno::CargarBackups() {
  Archivos = ListarArchivosBackup(CarpetaDeBackups(), CuentaActualMinusculas());
  if (!Archivos.empty()) return true;
  MessageDlg("Error",
             "No se encontraron archivos de backup. Haga un backup con el botón \"Ahora\" y vuelva a intentarlo.",
             mtError, mbOK);
  return false;
}

bool TfrmBackupExterno::CargarUnidades() {
  Unidades = ObtenerUnidadesUSB();
  lbUnidades->clear();
  for (const std::string& u : Unidades) lbUnidades->addItem(Q(u));
  btnCopiar->setEnabled(!Unidades.empty());
  if (Unidades.empty()) {
    MessageDlg("Error", "No se encontraron unidades USB conectadas para hacer el backup externo.", mtError, mbOK);
    return false;
  }
  lbUnidades->setCurrentRow(0);
  return true;
}

void TfrmBackupExterno::CopiarBackups() {
  const int fila = lbUnidades->currentRow();
  if (fila < 0 || fila >= static_cast<int>(Unidades.size())) return;
  const std::string destino = Ruta(Unidades[static_cast<size_t>(fila)]) + "backup/";
  std::error_code ec;
  fs::create_directories(destino, ec);
  if (ec || !fs::is_directory(destino)) {
    MessageDlg("Error", "No se pudo crear el directorio de backup.", mtError, mbOK);
    return;
  }
  ActualizarAvisoCompartido("Copiando...");
  const int copiados = ::CopiarBackups(Archivos, destino, 4);
  ActualizarAvisoCompartido("");
  if (copiados > 0) {
    MessageDlg("Información",
               "Se han copiado " + std::to_string(copiados) + " archivo(s) correctamente a la carpeta \"" + destino +
                   "\".",
               mtInformation, mbOK);
    done(mrOk);
  } else {
    MessageDlg("Error", "No se pudo copiar ningún archivo de backup.", mtError, mbOK);
  }
}

void TfrmBackupExterno::actCopiarExecute() { CopiarBackups(); }
void TfrmBackupExterno::actCancelarExecute() { done(mrCancel); }

int MostrarBackupExterno(QWidget* owner) {
  TfrmBackupExterno f(owner);
  if (!f.Preparado()) return mrCancel;
  AplicarTemaFormulario(&f);
  return f.exec();
}

// ---------------------------------------------------------------------------

TfrmRecuperarBackup::TfrmRecuperarBackup(const std::string& cuenta, QWidget* owner, const std::string& claveAdmin)
    : TfrmBase(owner), cuenta_(cuenta), claveAdmin_(claveAdmin) {
  setObjectName("frmRecuperarBackup");
  setWindowTitle("Recuperar desde Backup");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(532, 334);
  auto* capa = new QVBoxLayout(this);
  lblRealm = new QLabel(this);
  lblRealm->setObjectName("lblRealm");
  QFont negrita = lblRealm->font();
  negrita.setBold(true);
  lblRealm->setFont(negrita);
  lbUnidades = new QListWidget(this);
  lbUnidades->setObjectName("lbUnidades");
  lbArchivos = new QListWidget(this);
  lbArchivos->setObjectName("lbArchivos");
  btnRecuperar = new QPushButton("Recuperar", this);
  btnRecuperar->setObjectName("btnRecuperar");
  btnRecuperar->setEnabled(false);
  capa->addWidget(lblRealm);
  capa->addWidget(new QLabel("Unidad:", this));
  capa->addWidget(lbUnidades, 1);
  capa->addWidget(new QLabel("Backup (de mas nuevo a mas viejo):", this));
  capa->addWidget(lbArchivos, 2);
  capa->addWidget(btnRecuperar);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { EjecutarAccion("actRecuperarExecute", [this] { actRecuperarExecute(); }); },
      [this] { actCancelarExecute(); }, {.NombreAceptar = "actRecuperar", .CaptionAceptar = "Recuperar"});
  actRecuperar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(btnRecuperar, &QPushButton::clicked, actRecuperar, &QAction::trigger);
  connect(lbUnidades, &QListWidget::currentRowChanged, this, [this] { CargarArchivos(); });
  connect(lbArchivos, &QListWidget::itemSelectionChanged, this,
          [this] { btnRecuperar->setEnabled(!lbArchivos->selectedItems().isEmpty()); });
}

void TfrmRecuperarBackup::FormShow() {
  Unidades = ObtenerUnidadesUSB();
  Unidades.insert(Unidades.begin(), "Kestrova=" + ObtenerDirectorioApp());
  lbUnidades->blockSignals(true);
  lbUnidades->clear();
  for (const std::string& u : Unidades) lbUnidades->addItem(Q(u));
  lbUnidades->setCurrentRow(0);
  lbUnidades->blockSignals(false);
  CargarArchivos();
  lblRealm->setText(Q("Recuperar desde backup para empresa: " + cuenta_));
}

void TfrmRecuperarBackup::CargarArchivos() {
  const int fila = lbUnidades->currentRow();
  Archivos.clear();
  if (fila >= 0 && fila < static_cast<int>(Unidades.size()))
    Archivos = ListarArchivosBackup(Ruta(Unidades[static_cast<size_t>(fila)]) + "backup/", cuenta_);
  lbArchivos->clear();
  for (const std::string& a : Archivos) lbArchivos->addItem(Q(a));
  if (!Archivos.empty()) lbArchivos->setCurrentRow(0);
  btnRecuperar->setEnabled(!lbArchivos->selectedItems().isEmpty());
}

void TfrmRecuperarBackup::actRecuperarExecute() {
  const int fila = lbArchivos->currentRow();
  if (fila < 0 || fila >= static_cast<int>(Archivos.size()) || lbArchivos->selectedItems().isEmpty()) return;
  const std::string archivo = Archivos[static_cast<size_t>(fila)];
  if (MessageDlg("Recuperar desde Backup",
                 "¿Recuperar base de datos de la empresa \"" + cuenta_ + "\" desde el archivo \"" + archivo + "\"?",
                 mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  bool restaurado = false;
  try {
    restaurado = RestaurarBackup(archivo, claveAdmin_);
  } catch (const std::exception& e) {
    LogErrorRutina("actRecuperarExecute", e.what());
  }
  if (!restaurado) {
    MessageDlg("Error", "No se pudo recuperar desde backup.", mtError, mbOK);
    return;
  }
  MessageDlg("Información",
             "Se ha recuperado correctamente el backup de \"" + cuenta_ + "\" desde \"" + archivo + "\".",
             mtInformation, mbOK);
  done(mrOk);
}

void TfrmRecuperarBackup::actCancelarExecute() { done(mrCancel); }

int MostrarRecuperarBackup(const std::string& cuenta, QWidget* owner, const std::string& claveAdmin) {
  TfrmRecuperarBackup f(cuenta, owner, claveAdmin);
  AplicarTemaFormulario(&f);
  return f.exec();
}
