#pragma once
// The product list's page "Enviar a balanza": the registered scales to tick,
// "Enviar Configuración", the progress of an upload, "ACTUALIZAR" (the pass
// of uSubidaKretz over the ticked scales with the marked products), the
// scale list ("Agregar Balanza de Red") and "Multiples Balanzas". The page
// works on the list's own product table and mark-all command.
//
// Main thread only; an upload blocks it, letting the screen paint after
// each product.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/TkbmMemTable.h"

class TConexionBalanzaPG;

class TPaginaEnviarBalanza : public QWidget {
  Q_OBJECT

 public:
  TPaginaEnviarBalanza(QWidget* owner, TkbmMemTable& productos, std::function<void()> marcarTodos);
  ~TPaginaEnviarBalanza() override;

  QListWidget* CheckListBox1;
  QCheckBox* chkEnviarConfiguracion;
  QProgressBar* pgActualizarBalanza;
  QPushButton* btnActualizar;
  QToolButton* btnBalanzasRed;
  QPushButton* btnBalanzas;  // "Multiples Balanzas"
  QAction* actActualizarBalanza;
  // The list's connection set of the Systel database route, kept open for
  // the next upload to the same scale.
  std::unique_ptr<TConexionBalanzaPG> BaseDatos;

 public slots:
  void actActualizarBalanzaExecute();
  // Reloads the registry and lists every scale, unticked.
  void bbtnCargarPuertosBalanzaClick();
  void btnBalanzasRedClick();
  void btnBalanzasClick();

 private:
  TkbmMemTable& productos_;
  std::function<void()> marcarTodos_;
};
