#pragma once
// The dynamic data-entry form: a small modal form with which a screen edits
// one record of a data set without a form of its own. The caller describes
// the fields as TDynFormItem objects (one per field, in order), hands over
// the data set and a mode with Construir, fills what it needs through
// BuscarControl and shows the form; "GUARDAR" (F10) writes every item into
// the data set's current record, checks required and numeric fields and
// posts the record (result 1); "CANCELAR" (Esc) changes nothing (result 2).
// The form never touches the database: the caller persists the posted row.
//
// Kinds of item (Tipo): 0 a fixed value (Titulo), 1 a label, 2 a text edit,
// 3 an integer spin edit, 4 a decimal spin edit (four decimals), 5 a combo
// box the caller fills (ModoCombo 0 the entry's text as integer, 1 its text,
// 2 its record key), 6 a check box ("T"/"F"), 7 the header's star ("T"/"F",
// pressed when Titulo is "T").
//
// Main thread only.
#include <QAction>
#include <QCheckBox>
#include <QScrollArea>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "ui/uControlesSVG.h"
#include "ui/uEstiloSVG.h"
#include "ui/uFormRegistro.h"
#include "ui/uKestrovaLiteBarras.h"

class TDataSet;

struct TDynFormItem {
  TDynFormItem(std::string titulo, std::string campo, int tipo, bool requerido, bool visible, int modoCombo = 0)
      : Campo(std::move(campo)), Requerido(requerido), Tipo(tipo), ModoCombo(modoCombo), Titulo(std::move(titulo)),
        Visible(visible) {}
  std::string Campo;
  bool Requerido;
  int Tipo;
  int ModoCombo;
  std::string Titulo;
  bool Visible;
};

// The messages of a failed save.
std::string MensajeCampoRequerido(const std::string& titulo);
std::string MensajeConversionNumerica(const std::string& titulo, char separadorDecimal);

class TfrmDynForm2 : public TfrmRegistro {
  Q_OBJECT

 public:
  explicit TfrmDynForm2(QWidget* owner = nullptr);

  TTemaBotonSVG* BGRASVGTheme1;
  TTemaCasillaSVG* BGRASVGThemeCheckBox;

  std::vector<std::unique_ptr<TDynFormItem>> Items;
  int Modo = 0;  // 0 edit the current record, 1 insert a new one
  TDataSet* DataSet = nullptr;
  char SeparadorDecimal;

  // Takes the item; it belongs to the form from now on.
  void AgregarItem(TDynFormItem* item);
  void AgregarItem(std::unique_ptr<TDynFormItem> item);
  // Builds the controls of every item, themes the form and sets both
  // captions. Once, after the last AgregarItem.
  void Construir(const std::string& titulo, TDataSet* dataset, int modo);
  // The item's control among those of the panel, or nullptr.
  QWidget* BuscarControl(const std::string& campo) const;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 private:
  void CrearControl(const TDynFormItem& item);
  void Ajustar();
  TEstiloSVG* estilo_;
};
