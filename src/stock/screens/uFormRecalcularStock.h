#pragma once
// The stock recalculation dialog (TfrmRecalcularStock, "RECALCULAR STOCK"):
// five choices (stock/uRecalcularStock.h), "Recalcular" runs the chosen one
// with progress; the dialog stays open and reports only failures.
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class QAction;
class QProgressBar;
class QRadioButton;
class TKestrovaLiteComboBox;
class TKestrovaLiteFormFooter;

class TfrmRecalcularStock : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmRecalcularStock(QWidget* owner = nullptr);

  TkbmMemTable Familias;
  QRadioButton *rbCompleto, *rbCompletoRapido, *rbModificadosEn24hs, *rbFavoritas, *rbFamilias;
  TKestrovaLiteComboBox* cbFamilias;
  QProgressBar* ProgressBar1;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGrabar, *actCancelar;

  void actGrabarExecute();
  void actCancelarExecute() { done(2); }

 protected:
  void FormShow() override;
};

int AbrirRecalcularStock(QWidget* owner);
