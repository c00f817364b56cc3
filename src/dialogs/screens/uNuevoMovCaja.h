#pragma once
// TfrmNuevoMovCaja: the amount, an observation and whether to print a
// receipt for money put into or taken out of the open cash box by hand. It
// only collects the values; the caller records the movement, signed by the
// movement type's kind. So the amount takes no "-": "-50" on an expense
// type would otherwise record money coming in.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <string>

#include "platform/Currency.h"
#include "ui/uTecladoMontos.h"
#include "ui/uformbase.h"

class TBotonBC;

class TfrmNuevoMovCaja : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmNuevoMovCaja(QWidget* owner = nullptr);

  QWidget* TituloPanel;
  QLineEdit* edtNumber;
  QWidget* pnlNumerico1;
  std::array<TBotonBC*, 4> btnMonto{};  // btnMonto1 .. btnMonto4: 10, 20, 50, 100
  QWidget* pnlNumerico;
  QLabel* Label1;
  QPlainTextEdit* edtObservacion;
  QCheckBox* chkImprimir;
  QWidget* Pie;
  QPushButton* btnAceptar;
  QPushButton* btnCancelar;
  QAction* actGrabar;
  QAction* actCancelar;
  TEntradaMonto* Entrada;
  bool PermitirDecimales = true;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// What the cashier entered.
struct TNuevoMovimientoCaja {
  Currency Importe;          // never negative
  std::string Observacion;
  bool Imprimir = false;
};

// Whether the dialog offers the receipt: "/UsarImpresoraPOS" on and the
// ticket printer's protocol "ESC/POS" or "RASTER".
bool MovCajaOfreceImprimir();

// The back office's new-movement command: the dialog captioned
// "Movimiento de Caja: " + the movement type's name, themed, shown modally
// over `owner`, with the receipt box shown when MovCajaOfreceImprimir().
// True when accepted, with the values in `r`; an amount of 0 is accepted
// (the caller records nothing then).
bool PedirNuevoMovimientoCaja(QWidget* owner, const std::string& nombreTipo, TNuevoMovimientoCaja& r);
