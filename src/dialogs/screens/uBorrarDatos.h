#pragma once
// "Borrar Datos": the chosen groups of the company's local records (and,
// optionally, the local configuration files) removed behind the typed word
// CONFIRMO; the rules of which boxes go together and the removal itself are
// dialogs/uBorradoDatos.h. The dialog stays open after a run; "Borrar" waits
// for the next change of a box.
//
// "Borrar datos" (TfrmLavarropas): the login's wipe box, the typed word and
// "Borrar Configuración"; the login acts on them (shell/uLogin.h).
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "dialogs/uBorradoDatos.h"
#include "ui/uformbase.h"

class TfrmBorrarDatos : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmBorrarDatos(QWidget* owner = nullptr);

  QLabel* CaptionTitulo;
  QLabel* Label2;
  QCheckBox* chkTodasLasVentas;
  QCheckBox* chkTodasLasVentasPendientes;
  QDateEdit* dtpHasta;
  QCheckBox* chkTodasLasVentasManuales;
  QCheckBox* chkTodasLasCompras;
  QCheckBox* chkTodasLasComprasManuales;
  QCheckBox* chkTodosLosComprobantesDeStock;
  QCheckBox* chkStockEnFecha;
  QCheckBox* chkTodasLasFamilias;
  QCheckBox* chkTodosLosProductos;
  QCheckBox* chkTodosLosClientes;
  QCheckBox* chkTodosLosProveedores;
  QCheckBox* chkRegistro;
  QCheckBox* chkConfiguracion;
  QPushButton* btnAceptar;
  QPushButton* btnCancelar;
  QAction* actBorrar;
  QAction* actCancelar;

  // The boxes' ticks as the removal takes them.
  TSeleccionBorrado Seleccion() const;

 public slots:
  void RevisarChecks();
  void chkTodasLasVentasChange();
  void actBorrarExecute();
  void actCancelarExecute();
};

class TfrmLavarropas : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmLavarropas(QWidget* owner = nullptr);
  QLabel* Label1;
  QLineEdit* Edit1;
  QCheckBox* chkBorrarConfiguracion;
  QPushButton* Button1;

 public slots:
  void Edit1Change();
  void Button1Click();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// What the login's wipe box answered.
struct TRespuestaBorrarDatosLogin {
  int Resultado = 2;  // 1 accepted
  std::string Texto;
  bool BorrarConfiguracion = false;
};
// Shows TfrmLavarropas themed and modal over `owner`.
TRespuestaBorrarDatosLogin MostrarLavarropas(QWidget* owner = nullptr);

// Opens "Borrar Datos" themed and modal over `owner`; its modal result.
int AbrirBorrarDatos(QWidget* owner);
