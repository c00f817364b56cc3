#pragma once
// "Dispositivos": the companion devices waiting for approval, approved and
// rejected (dialogs/uListasDispositivos.h). Selecting a waiting device asks
// whether to associate it (Yes approves, No rejects); the footer's delete
// button removes the selected device. Every change is written at once.
#include <QAction>
#include <QListWidget>
#include <vector>

#include "dialogs/uListasDispositivos.h"
#include "ui/uformbase.h"

class TKestrovaGroupBox;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;

class TfrmDispositivos : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmDispositivos(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* Header;
  TKestrovaGroupBox *gbPendientes, *gbAsociados, *gbRechazados;
  QListWidget *lbPendientes, *lbAsociados, *lbRechazados;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGuardar, *actCancelar, *actEliminar;
  // The entries shown, in list order.
  TListasDispositivos Listas;

  void CargarListas();
  void lbPendientesSelectionChange();
  void lbAsociadosSelectionChange();
  void lbRechazadosSelectionChange();
  void actEliminarExecute();
  void actGuardarExecute();
  void actCancelarExecute();

 private:
  void Seleccionar(QListWidget* lista);
  const std::vector<TWhitelist>& Entradas(QListWidget* lista) const;
  QListWidget* seleccionada_ = nullptr;
  bool cargando_ = false;
};

int AbrirDispositivos(QWidget* owner);
