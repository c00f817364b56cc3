#pragma once
// "Sincronización Balanzas": sends the products marked in the product list
// to several scales at once, one background job per ticked scale, each with
// its own copy of the marked rows and its own panel (progress bar, memo,
// "Cancelar") in the scroll box.
//
// The screen owns its jobs: "Cancelar" and closing the screen ask a job to
// stop, wait for it (its pending panel updates still run meanwhile) and only
// then free the panel; the database connection set outlives every job.
//
// Main thread only.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <string>

#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TConexionBalanzaPG;
class TSincroBalanzasThread;

class TfrmSincroBalanzas : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmSincroBalanzas(QWidget* owner = nullptr);
  ~TfrmSincroBalanzas() override;

  TKestrovaLiteFormHeader* Header;
  TKestrovaLiteFormFooter* Footer;
  QToolButton* btnBalanzasRed;
  QListWidget* CheckListBox1;
  QPushButton* btnActualizar;
  QCheckBox* chkEnviarConfiguracion;
  QScrollArea* sbTrabajos;
  QAction* actCancelar;

  int Seleccionados = 0;
  // Filled by the opener with a copy of the product list's table.
  TkbmMemTable Productos;
  // The running (and finished, until their panel goes) jobs by key.
  std::map<std::string, std::unique_ptr<TSincroBalanzasThread>> Trabajos;
  // The one connection set of the Systel database route, shared by the jobs.
  std::shared_ptr<TConexionBalanzaPG> BaseDatos;

  void CargarBalanzasEnLista();
  void IniciarTrabajo(const std::string& clave, const std::string& nombre, int modelo, const std::string& tipo,
                      const std::string& letra, const std::string& conexion);
  // The job panel "panel" + key (progress bar, title with the name and
  // "Cancelar", memo); null when there is none.
  QWidget* PanelTrabajo(const std::string& clave) const;
  // Stops every job and waits for them (closing the screen).
  void DetenerTrabajos();

 public slots:
  void CheckListBox1ClickCheck();
  void btnBalanzasRedClick();
  void btnActualizarClick();
  void CancelarTrabajoClick(const std::string& clave);
  void actCancelarExecute();

 protected:
  void done(int r) override;

 private:
  QWidget* CrearPanelTrabajo(const std::string& clave, const std::string& nombre, TSincroBalanzasThread& t);
  QWidget* contenido_;
  QVBoxLayout* pila_;
  bool cargando_ = false;
};

// Opens the screen over `owner` on a copy of `productos` (structure and
// rows), modally; frees it when it closes.
void MostrarSincroBalanzas(QWidget* owner, TDataSet& productos);
