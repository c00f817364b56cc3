#pragma once
// A plain stand-in for the product list while that screen is not built: the
// shop's products (every row marked) and the page "Enviar a balanza", so the
// price upload to label scales can be used from the menu.
//
// Main thread only.
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class TfrmListProductosProvisoria : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmListProductosProvisoria(QWidget* owner = nullptr);

  TkbmMemTable sqlqyProductos;
  QWidget* PaginaBalanza = nullptr;

  // Marks every row the table shows, then goes back to the first row.
  void MenuItem1Click();
};

// Opens the stand-in modally over `owner`; its modal result.
int AbrirListProductosProvisoria(QWidget* owner);
