#pragma once
// The modal dialog that edits one action button of the customisable button
// panel: its kind, caption, colour, shortcut, value and the row it stands
// for (a product, customer, family, rubro, cash-movement type or card plan),
// chosen in a grid that follows the kind.
//
// Host protocol: create it with new, set Boton, optionally fill lbPestanias
// with the panel's tab names, optionally preset cbListaAcciones and disable
// it, show it modally (exec); it frees itself once closed. With modal
// result 1 the button has taken the edited values; with any other result it
// is unchanged. The host then recolours the panel (AplicarColoresBotones).
//
// On showing it loads the working tables it lacks (Productos, Clientes,
// Familias, TiposMovCaja and the card plans) from the local database; a
// host may fill them beforehand.
#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <memory>
#include <string>

#include "platform/TModeloTabla.h"
#include "platform/TkbmMemTable.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteListBox.h"
#include "ui/uformbase.h"

// A button that shows a colour and lets the user pick another.
class TColorButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TColorButton(QWidget* parent = nullptr);
  QColor ButtonColor{166, 202, 240};
  void SetButtonColor(const QColor& c);
  QSize sizeHint() const override { return {120, 30}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void Elegir();
};

class TfrmEditarBotonPanelPersonalizable : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmEditarBotonPanelPersonalizable(QWidget* owner = nullptr);
  ~TfrmEditarBotonPanelPersonalizable() override;

  // The panel button being edited (set by the host before showing).
  QPointer<TBCButtonBase> Boton;

  TKestrovaLiteFormHeader* Header;
  TKestrovaLiteComboBox* cbListaAcciones;
  QLineEdit* edTexto;
  TColorButton* ColorButton1;
  TKestrovaLiteComboBox* cbAccesoRapido;
  TLiteFloatSpinEdit* sedValor;
  QLineEdit* edBuscar;
  QTableView* ProductosGrid;
  QTableView* ClienteGrid;
  QTableView* FamiliaGrid;
  QTableView* TiposMovCajaGrid;
  QTableView* TarjetasGrid;
  TKestrovaLiteListBox* lbListas;
  TKestrovaLiteListBox* lbPestanias;
  QStackedWidget* Selectores;  // holds the choosers; one shows at a time
  QAction* actOK;
  QAction* actCancel;
  TKestrovaLiteFormFooter* Footer;

  // The working tables the choosers show.
  TkbmMemTable Productos, Clientes, Familias, TiposMovCaja, Tarjetas;

  // The chooser of the kind now selected; presets the caption and value.
  void MostrarSelectorAccion();
  // The shortcut choices: empty, "Ctrl+0" to "Ctrl+9", "Ctrl+F1" to
  // "Ctrl+F12" (those no other action of the button's list uses), then the
  // button's own shortcut.
  void LlenarAccesosRapidos();
  // The card plan's caption: the description cut and padded so that it and
  // " - <instalments>" make 17 characters, then trailing blanks removed.
  static std::string AjustarTextoTarjeta(const std::string& descripcion, int cuotas);
  // The filter text of a search: "(campo LIKE '*word*')" per word, joined
  // with " AND "; empty for an empty search.
  static std::string FiltroBusqueda(const std::string& campo, const std::string& texto);
  // The kind chosen (0 to 11).
  int TipoElegido() const;
  // The grid of a kind (null for kinds without one) and its table.
  QTableView* GrillaDeTipo(int tipo) const;
  TkbmMemTable* TablaDeTipo(int tipo);

 public slots:
  void actOKExecute();
  void actCancelExecute();

 public:
  // Closing with 1 first gives the button the edited values.
  void done(int r) override;

 protected:
  void FormShow() override;

 private:
  QTableView* NuevaGrilla(const char* nombre, TkbmMemTable& tabla,
                          const std::vector<std::pair<std::string, QString>>& columnas);
  void AlMoverseEnGrilla(int tipo);
  void AlCambiarValor();
  void AlBuscar();
  void AplicarFiltro(int tipo, const std::string& campo, const std::string& texto);
  void Posicionar(int tipo, const std::string& id);
  std::string CampoActual(int tipo, const std::string& campo);
  void Aplicar();

  std::vector<std::unique_ptr<TModeloTabla>> modelos_;
  bool mostrando_ = false;
};
