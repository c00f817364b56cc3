#pragma once
// The choice of this computer's branch and point of sale on the first start
// of a new installation, when the cloud offers more than one: a combo box of
// the offered points of sale by description; the chosen one is left as the
// current row of the table the caller filled.
//
// The caller gives the table (PuntosVenta, columns matched without regard to
// letter case: idsucursal, idpv, sdescripcion), shows the form modally and,
// on result 1, reads idPV of the table's current row; result 2: no choice.
// The form does no database work.
#include <QAction>
#include <QLabel>

#include <memory>
#include <vector>

#include "entities/company/Puntosventa.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uformbase.h"

class TkbmMemTable;

class TfrmSeleccionarPV : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmSeleccionarPV(TkbmMemTable& PuntosVenta, QWidget* owner = nullptr);
  ~TfrmSeleccionarPV() override;

  TkbmMemTable& PuntosVenta;
  TKestrovaLiteFormHeader* Header;
  QLabel* lblPuntoVenta;
  TKestrovaLiteComboBox* dblcbPuntosVenta;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;    // F10, Enter
  QAction* actCancelar;  // Esc
  // One record per combo entry (idSucursal and idPV only), owned here.
  std::vector<std::unique_ptr<TPuntosventa>> Lista;

 public slots:
  void dblcbPuntosVentaSelect();
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  void FormCreate();
};

// The point-of-sale chooser of the first start (EnlacesSincro.
// SelectorPuntoDeVenta): the form above, shown on the main thread (a worker
// waits for it). True when accepted, with the choice as the current row.
// Without a screen the choice counts as cancelled.
bool SeleccionarPuntoDeVenta(TkbmMemTable& PuntosVenta);
