#pragma once
// The deletion-reason picker: the live reasons of MotivosEliminacion in
// table order; closing with 1 leaves the chosen reason the current row.
//
// Main thread only.
#include <QAction>
#include <string>

#include "dialogs/screens/uGrillaLista.h"
#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmMotivoEliminacion : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmMotivoEliminacion(QWidget* owner = nullptr);
  // The grid goes before the table it shows.
  ~TfrmMotivoEliminacion() override { delete ProductosGrid; }

  TKestrovaLiteFormHeader* Header;
  TkbmMemTable Motivos;
  TGrillaLista* ProductosGrid;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;
};

// The picker, modal: 1 with the chosen reason's id in `idMotivo`, 2 when
// cancelled or there was no reason to choose.
int ElegirMotivoEliminacion(std::string& idMotivo, QWidget* owner = nullptr);
