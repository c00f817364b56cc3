#pragma once
// TfrmEditarBotonDeMesa ("Editar Botón de Mesa"): which table a table button
// of the floor plan stands for (a number of the configured range, or
// "Mostrador") and whether it is drawn round and large. OK changes the
// button itself and refreshes the tables (EnlacesVenta.ActualizarMesas);
// saving the layout is the panel's business. A button whose number lies
// outside the range shows no choice and keeps its number on OK.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TMesaButton;

// The table numbers of the list: "/RangoDeMesasDesde" to
// "/RangoDeMesasHasta" with "/RangoDeMesas" on, else 1 to the company's
// number of tables; then "Mostrador".
QStringList ItemsListaMesas();

class TfrmEditarBotonDeMesa : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmEditarBotonDeMesa(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* CaptionTitulo;
  QLabel* lblMesa;
  QComboBox* cbListaMesas;
  QCheckBox* chkRedonda;
  QCheckBox* chkGrande;
  TKestrovaLiteFormFooter* Footer;
  QAction* actOK;
  QAction* actCancelar;
  QPointer<TMesaButton> BotonMesa;

  // FormClose: with modal result 1 the button takes the choice.
  void done(int r) override;

 protected:
  void FormShow() override;
};

// The panel's editing touch on a table button: the dialog owned by
// `owner`, themed, shown modally; it frees itself when it closes.
void EditarBotonDeMesa(TMesaButton* boton, QWidget* owner);
