#pragma once
// The backup screens:
//   TfrmBackup            "Haciendo Backup...": one archive made while the
//                         user waits (a second after showing), then the
//                         account's archives older than 30 days purged;
//                         result 1 made, 2 failed.
//   TfrmBackupExterno     "Copiar Backups a disco externo": the four newest
//                         archives of the account copied to a removable
//                         drive's folder "backup".
//   TfrmRecuperarBackup   "Recuperar desde Backup": the account's archives
//                         of the local disk or a drive, newest first, one
//                         of them restored over the company database.
//
// Main thread only; each dialog is made per use and shown modally.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "ui/uformbase.h"

class TfrmBackup : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmBackup(QWidget* owner = nullptr);
  QWidget* Pie;
  QLabel* Label2;
  QLabel* Label3;
  QTimer* Timer1;

 public slots:
  void Timer1Timer();

 protected:
  void FormShow() override;
};

// Shows the box over `owner` and gives its result (1 made, 2 failed).
int MostrarBackup(QWidget* owner = nullptr);

class TfrmBackupExterno : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmBackupExterno(QWidget* owner = nullptr);
  QListWidget* lbUnidades;
  QPushButton* btnCopiar;
  QAction* actCopiar;
  QAction* actCancelar;
  std::vector<std::string> Archivos;  // the account's archives, newest first
  std::vector<std::string> Unidades;  // name=path

  // False (after its message) when there is nothing to copy or nowhere to
  // copy it: the caller then does not show the dialog.
  bool Preparado() const { return preparado_; }
  // The copy to the selected drive.
  void CopiarBackups();

 public slots:
  void actCopiarExecute();
  void actCancelarExecute();

 private:
  bool CargarBackups();
  bool CargarUnidades();
  bool preparado_ = false;
};

// The external copy dialog over `owner`; its result.
int MostrarBackupExterno(QWidget* owner = nullptr);

class TfrmRecuperarBackup : public TfrmBase {
  Q_OBJECT

 public:
  // `cuenta`: the account in lower case; `claveAdmin`: the account admin's
  // password, checked by the caller, which unseals the key of an archive
  // made on another computer.
  explicit TfrmRecuperarBackup(const std::string& cuenta, QWidget* owner = nullptr,
                               const std::string& claveAdmin = "");
  QLabel* lblRealm;
  QListWidget* lbUnidades;
  QListWidget* lbArchivos;
  QPushButton* btnRecuperar;
  QAction* actRecuperar;
  QAction* actCancelar;
  std::vector<std::string> Unidades;  // name=path, the local disk first
  std::vector<std::string> Archivos;  // of the selected drive, newest first

  void CargarArchivos();

 public slots:
  void actRecuperarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  std::string cuenta_;
  std::string claveAdmin_;
};

// The restore dialog for `cuenta` over `owner`; its result (1 restored).
int MostrarRecuperarBackup(const std::string& cuenta, QWidget* owner = nullptr, const std::string& claveAdmin = "");
