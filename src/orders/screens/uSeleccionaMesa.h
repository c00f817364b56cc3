#pragma once
// "Seleccionar Mesa": the table-selection screen. One button per table of
// the range (six per row), painted from the local orders or, on a LAN order
// client, from the LAN order server's last table-state message; a search by
// table number or by the name on a button; the counter choice (F9); the
// tables whose order holds a product; and the table bar.
//
// The main window creates one instance and reaches it through
// ActualizarMesas / ActualizarMesa; the screen opens the chosen table
// through the main window's AbrirMesa (Principal.AbrirMesa).
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "orders/uEstadoMesas.h"
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class QAction;
class QPushButton;
class QScrollArea;
class QGridLayout;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class TBarraMesas;
class TKestrovaLiteMaterialEdit;
class TKestrovaLiteSearchBox;
class TMesaButton;
class TModeloTabla;
class TPanelPersonalizable;

// What the screen shares with the main window.
struct TPrincipalMesas {
  // True while a table is being opened from a table screen, the bar or a
  // panel; set by whoever opens it.
  bool AbriendoMesa = false;
  bool MesaElegidaEnPantalla = false;
  // The last table list received from the LAN order server.
  std::string JsonMesasLAN;
  // The table open on the sale screen (0 the counter).
  std::function<int()> MesaActual;
  // TfrmMain.AbrirMesa: opens MesaSeleccionada of the screen.
  std::function<void()> AbrirMesa;
  // The bar's states (the main window's tblPedidos).
  std::function<std::map<int, TEstadoMesa>()> EstadosBarra;
  // The same table on the main window's custom panel.
  std::function<void(int mesa, const TBotonMesaEstado& estado)> ActualizarPanel;
  // The table-button editor (TfrmEditarBotonDeMesa) for a table button of
  // the screen's custom panel; empty: nothing.
  std::function<void(QWidget* boton)> EditarBotonDeMesa;
};

class TfrmSeleccionaMesa : public TfrmBase {
  Q_OBJECT
 public:
  TfrmSeleccionaMesa(TPrincipalMesas& principal, QWidget* owner = nullptr);
  ~TfrmSeleccionaMesa() override;

  TPrincipalMesas& Principal;
  int MesaSeleccionada = 0;
  bool MostradorElegido = false;
  TMesaButton* PrimerBotonVisible = nullptr;
  TkbmMemTable PedidosMesas;
  TkbmMemTable sqlqyVentas;

  QTabWidget* PageControl1;
  QWidget* Mesas;
  QWidget* MesasPersonalizable;
  QWidget* TabSheet1;
  TKestrovaLiteMaterialEdit* editNumeroDeMesa;
  QToolButton* sbQR;
  QScrollArea* sbMesas;
  TPanelPersonalizable* PanelPersonalizable1;
  TKestrovaLiteSearchBox* KestrovaLiteSearchBox1;
  QTableView* dbgVentas;
  TBarraMesas* vsBarraMesas;
  QPushButton* btnMostrador;
  QPushButton* Button2;
  QAction* actMostrador;
  QAction* actGrabar;
  QAction* actCancelar;
  QTimer* Timer1;

  // Every table repainted (local or LAN), then the search applied again.
  void ActualizarMesas();
  // One table reloaded and repainted; on a LAN order client only the
  // search applied again.
  void ActualizarMesa(int mesa);
  TMesaButton* EncontrarBotonMesa(int mesa) const;
  // The search text as the program writes it (the change handler runs as
  // for a change that did not come from the edit).
  void SetTextoBusqueda(const std::string& texto);
  std::string TextoBusqueda() const;

  void ClickBtnMesa(QObject* boton);
  void actMostradorExecute();
  void actGrabarExecute();
  void actCancelarExecute();
  void editNumeroDeMesaChange(bool desdeEdit);
  void editNumeroDeMesaEditingDone();
  void BuscarPorProducto(const std::string& texto);
  void dbgVentasDblClick();
  // The QR code dialog, on the table typed in the search field when it is
  // a positive number.
  void sbQRClick();
  // Selected cells of the product search get black or white text, whichever
  // stands out on the theme's selection colour.
  void dbgVentasPrepareCanvas();
  // The custom panel's data button: its table-button editor; the edit of
  // its tabs, then the layout saved.
  void PanelPersonalizable1ClickDataButton(QWidget* boton);
  void PanelPersonalizable1EditTabs(TPanelPersonalizable* panel);
  // The layout of the second tab: the panel's limits, its file (account
  // name + "_mesas.json" in the data folder) loaded; the screen opens on it
  // when a layout was loaded. A damaged file is logged and the first tab
  // shown.
  void CargarMesasPersonalizables();
  // The click of a table bar (this screen's or the main window's): table
  // `mesa` becomes the chosen one and is opened.
  void vsBarraMesasClick(int mesa);

 protected:
  void FormShow() override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CreoBotonAccesoRapido(const std::string& caption, int mesa);
  void AbrirMesaDeBoton(QObject* boton);
  // Principal.AbrirMesa with AbriendoMesa set meanwhile.
  void AbrirMarcando(bool procesarEventos);
  void SetearBoton(int mesa, const TBotonMesaEstado& estado);
  void PintarLimpiarMesasConPedidos();
  void PintarMesaConPedidos(int mesa);
  void PintarLimpiarMesasLAN();
  void LimpiarMesas();
  void Repintar(bool seleccionar);
  TMesaButton* BotonDeBusqueda() const;
  bool CerrarAlElegir() const;
  void ConectarEdit(bool conectar);

  std::map<int, TMesaButton*> botones_;
  QWidget* contenedor_ = nullptr;
  QGridLayout* grilla_ = nullptr;
  TModeloTabla* modeloVentas_ = nullptr;
  bool desdeCodigo_ = false;
  bool editConectado_ = true;
  bool escapeDescarta_ = false;
};
