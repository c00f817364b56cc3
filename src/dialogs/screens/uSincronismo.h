#pragma once
// "Sincronizar Datos": the chosen groups of local rows inserted in a range
// of days marked for upload again (dialogs/uMarcasSincronismo.h). It uploads
// nothing; the next synchronisation pass does. The dialog stays open after
// a run; "Sincronizar" waits for the next change of a box.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "dialogs/uMarcasSincronismo.h"
#include "ui/uformbase.h"

class TfrmSincronismo : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmSincronismo(QWidget* owner = nullptr);

  QLabel* CaptionTitulo;
  QLabel* Label2;
  QCheckBox* chkTodasLasVentas;
  QCheckBox* chkTodasLasCompras;
  QCheckBox* chkTodosLosComprobantesDeStock;
  QCheckBox* chkTodosLosCierresDeCaja;
  QWidget* pnlVentasPendientes;
  QLabel* lblDesde;
  QDateEdit* dtpDesde;
  QLabel* lblHasta;
  QDateEdit* dtpHasta;
  QPushButton* btnAceptar;
  QPushButton* btnCancelar;
  QAction* actSincronizar;
  QAction* actCancelar;

  TSeleccionSincronismo Seleccion() const;

 public slots:
  void RevisarChecks();
  void chkTodasLasVentasChange();
  void actSincronizarExecute();
  void actCancelarExecute();
};

// Opens "Sincronizar Datos" themed and modal over `owner`; its modal result.
int AbrirSincronismo(QWidget* owner);
