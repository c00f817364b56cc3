#pragma once
// The quantity-and-legend prompt: a quantity ("Cantidad", whole digits only)
// and one line of text ("Leyenda") under a prompt, with the footer's
// "GUARDAR" (F10, or Enter) and "CANCELAR" (Esc). The sale screen asks the
// print legend with it.
#include <QAction>
#include <QLabel>
#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uTecladoMontos.h"
#include "ui/uformbase.h"

class TfrmInputNumberCode2 : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmInputNumberCode2(QWidget* owner = nullptr);

  QLabel* Label1;  // the prompt
  TKestrovaLiteMaterialEdit* edtNumber;
  TKestrovaLiteMaterialEdit* edtText;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;
  // The quantity's key filter; decimals refused.
  TEntradaMonto* Entrada;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;
};

// Shows the prompt with `Caption` as title and `Prompt` above the edits,
// the quantity masked when asked. True when accepted, with the quantity in
// `Numero` and the legend in `Texto` as typed (an empty quantity stays
// empty: the caller decides); false with both empty otherwise. The dialog
// is freed on every path, also when an error ends it.
bool PedirCodigoYTexto(const std::string& Caption, const std::string& Prompt, std::string& Numero, std::string& Texto,
                       bool Enmascarar);
