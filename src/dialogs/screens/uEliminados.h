#pragma once
// The deleted order lines report: the removed lines of a period, optionally
// of one seller, their export to a spreadsheet, and the upkeep of the
// deletion reasons (new and edited in the record editor, TfrmDynForm on the
// table MotivosEliminacion with the key sMotivo, written to the local table
// and left waiting for upload).
//
// Main thread only.
#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QToolButton>
#include <string>

#include "dialogs/screens/uGrillaLista.h"
#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uformbase.h"

class TfrmEliminados : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmEliminados(QWidget* owner = nullptr);
  // The grid goes before the table it shows.
  ~TfrmEliminados() override { delete ProductosGrid; }

  TKestrovaLiteFormHeader* Header;
  QToolButton* bbtnExportar;
  QLabel *Label17, *Label18;
  QDateEdit *deVentasDesde, *deVentasHasta;
  TKestrovaLiteMaterialEdit* edtFiltro;
  TKestrovaLiteComboBox* cbFamilias;
  QToolButton *sbAgregarProveedor, *sbEditarProveedor;
  TkbmMemTable Motivos;             // the report rows
  TkbmMemTable MotivosEliminacion;  // the live reasons
  TGrillaLista* ProductosGrid;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;

  void CargarEliminados();
  void CargarMotivos();

 public slots:
  void bbtnExportarClick();
  void btnNewFamiliaClick();
  void btnEditFamiliaClick();
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  // The record editor on MotivosEliminacion: a new reason or the current one.
  void EditarMotivo(bool nuevo);
};

// Opens the report over `owner`, modal; its result.
int MostrarEliminados(QWidget* owner = nullptr);
