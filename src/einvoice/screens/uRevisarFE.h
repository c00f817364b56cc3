#pragma once
// TfrmRevisarFE ("Revisar Factura Electrónica"): the electronic invoices of
// this point of sale whose stored authorisation is doubtful, reviewed
// against the tax authority (einvoice/uRevisarFE.h) and repaired: the
// authority's CAE taken over, or the sale moved under the CAEA of its
// fortnight. The main button reads "Revisar", "Corregir" once the list has
// rows; with an empty list it says so and closes with 1. "Excel" exports
// the list. Esc closes with 2.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmRevisarFE : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmRevisarFE(QWidget* owner = nullptr);

  TkbmMemTable Comprobantes;
  // The screen's message box (MessageDlg); tests answer from a script.
  std::function<int(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones)> Mensaje;
  // The save dialog of the export: the chosen file name, "" when cancelled.
  std::function<std::string()> ElegirArchivo;
  // Whether showing the screen loads the list; off for a drawing filled by
  // hand.
  bool CargarAlMostrar = true;

  void CargarComprobantesConError();
  void RevisarComprobantes();
  void LlenarGrilla();

  TKestrovaLiteFormHeader* Titulo;
  QPushButton *btnExcel, *btnGrabar, *btnCancelar;
  QTableWidget* dbgComprobantes;
  QLabel* lblPie;
  QProgressBar* pbProgreso;
  QAction *actGrabar, *actCancelar;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute() { done(2); }
  void btnExcelClick();

 protected:
  void FormShow() override;
};

// The screen created over `owner`, themed, shown modally and freed;
// answers the modal result.
int AbrirRevisarFE(QWidget* owner);
