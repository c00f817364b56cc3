#pragma once
// TfrmNuevoRubro ("Rubros"): the open-priced department item. The generic
// products of type "U" in a grid ordered by their code read as a number,
// a large amount field with the keypad and four quick amounts ("/Billetes",
// whole numbers). Arrows move through the products, a letter picks the
// next product whose name begins with it; OK (F10, Enter) refuses a zero
// amount with "El total no puede ser cero.". The caller reads the current
// row of Productos and the amount's text.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <array>
#include <string>

#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uTecladoMontos.h"

class TBotonBC;
class QWidget;

class TfrmNuevoRubro : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNuevoRubro(QWidget* owner = nullptr);
  ~TfrmNuevoRubro() override;

  QWidget* TituloPanel;
  QLineEdit* edtNumber;
  QWidget* pnlNumerico;
  std::array<TBotonBC*, 4> btnMonto{};  // btnMonto1 .. btnMonto4
  QTableView* ProductosGrid;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;
  TkbmMemTable Productos;
  TEntradaMonto* Entrada;

  bool PermitirDecimales = true;
  std::string IdProductoInicial;
  std::string UltimoNombreElegido;

  // The product chosen by a letter key (A to Z, either case).
  void ElegirPorLetra(char letra);
  void AplicarTema();

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// What ElegirRubro answers: the dialog with the product preselected, shown
// modally over the active window; modal result, the chosen product's id
// ("" when there is none) and the amount's text.
struct TRubroElegido;
TRubroElegido ElegirRubroEnDialogo(const std::string& idPreseleccionado);
