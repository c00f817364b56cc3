#pragma once
// The modal dialog that edits the tab names of a customisable button panel:
// a list of the names, an edit for the selected one, "Agregar" and
// "Eliminar", and "OK", which gives the panel the list.
//
// Deleting tabs keeps every button reachable: on "OK" the buttons of a tab
// that moved follow it to its new index, and the buttons of a deleted tab
// go to the first tab.
//
// Host protocol: create it, set Pestanias, show it modally, then save the
// panel's layout (GuardarConfiguracion).
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <vector>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TPanelPersonalizable;

class TfrmEditarTabsPanelInteligente : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmEditarTabsPanelInteligente(QWidget* owner = nullptr);

  // The panel whose tabs are edited (set by the host).
  QPointer<TPanelPersonalizable> Pestanias;

  TKestrovaLiteFormHeader* Header;
  QListWidget* ListBox1;
  QLineEdit* Edit1;
  TBotonBC* Button1;  // "Agregar"
  TBotonBC* Button2;  // "Eliminar"
  TKestrovaLiteFormFooter* Footer;
  QAction* actOK;
  QAction* actCancel;

 public slots:
  void Button1Click();
  void Button2Click();
  void actOKExecute();
  void actCancelExecute();

 protected:
  void FormShow() override;

 private:
  // For each entry of the list, the panel tab it was (-1: added here).
  std::vector<int> origen_;
  bool llenando_ = false;
};
