#pragma once
// The scale list: the scales of ListaBalanzas, added, edited and deleted
// through the scale editor; every change reaches "balanzas.json" at once,
// so the modal result means nothing to the caller.
//
// Main thread only.
#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmListBalanzas : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmListBalanzas(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* KestrovaLiteFormHeader1;
  QPushButton* btnAgregar;
  QPushButton* btnEditar;
  QPushButton* btnEliminar;
  QListWidget* lbBalanzas;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGuardar;
  QAction* actCancelar;

  // One entry per scale: its name and connection.
  void CargarListaBalanzas();
  // "Editar" and "Eliminar" enabled exactly when an entry is selected.
  void ActualizarBotones();

 public slots:
  void btnAgregarClick();
  void btnEditarClick();
  void btnEliminarClick();

 protected:
  void FormShow() override { ActualizarBotones(); }
};

// Opens the scale list modally over `owner`, themed.
void MostrarListaBalanzas(QWidget* owner);
