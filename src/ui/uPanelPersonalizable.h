#pragma once
// The customisable button panel: tabs whose pages hold buttons the user
// arranges (action buttons that sell a product, pick a customer, open a
// family, record a cash movement, apply a discount, open a list or pay with a
// medium; and table buttons). A host screen sets the layout file, its action
// list and its table limit, loads the layout and receives one typed event
// per button kind; the panel knows nothing of sales.
//
// Layout (top to bottom): the edit bar (40 pixels: "Editar..." / "Guardar"
// and the edit commands), the button area (a scroll box; every layout button
// is its child at an absolute position), the letter grid of the product
// browser (hidden until a family is opened) and the tab row.
//
// The layout file is one JSON array (see uArchivoPanelPersonalizable.h):
// CargarConfiguracion reads it, GuardarConfiguracion writes it crash-safely.
// A file that cannot be read is remembered as damaged: the next save asks
// the user before replacing it, and keeps a copy of it beside (".danado").
//
// Edit mode: "Editar..." turns it on; a press then picks a button up and a
// second press drops it on the grid; "Editar" and "Eliminar" arm the next
// press; "Guardar" leaves edit mode and writes the file. While editing, the
// host's action list is suspended, so button shortcuts do nothing.
//
// Main thread only.
#include <QAction>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FechaHora.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uMesaButton.h"
#include "ui/uPanelItem.h"

class QFrame;
class QGridLayout;
class QScrollArea;
class QTabBar;
class TBotonBC;
class TPanelPersonalizable;

// Button kinds (a button keeps its kind in its Tag).
enum TTipoBotonPanel : int {
  tbpProducto = 0,
  tbpCliente = 1,
  tbpFamilia = 2,
  tbpRubro = 3,
  tbpIngresos = 4,
  tbpEgresos = 5,
  tbpDescuentos = 6,
  tbpLista = 7,
  tbpPagoEfectivo = 8,
  tbpPagoTarjeta = 9,
  tbpPagoCheque = 10,
  tbpPagoTransferencia = 11,
  tbpAtras = 99,
};

// The press pending in edit mode.
enum TPulsacionPendiente { ppNinguna, ppEditar, ppEliminar };

using TClickButtonEvent = std::function<void(QWidget* Sender)>;
using TClickBCMDButtonEvent = std::function<void(TBCMDButtonPanel* Sender)>;
// (Named apart from the sale line's notify event, which takes the line.)
using TPanelNotifyEvent = std::function<void(QObject* Sender)>;
using TClickButtonMesaEvent = std::function<void(TMesaButton* Sender)>;
using TEditTabsEvent = std::function<void(TPanelPersonalizable* Sender)>;

// The caption, hint and tab of any panel button (action, table or transient
// control); empty / 0 for other objects. The kind is Tag() (uControlesSVG.h).
QString CaptionBotonPanel(const QObject* boton);
std::string HintBotonPanel(const QObject* boton);
int TabBotonPanel(const QObject* boton);

// The action of an action button: it carries the button's hint, caption and
// kind, runs the press router and sits in the host's action list with the
// button's shortcut.
class TAccionBoton : public QAction {
  Q_OBJECT

 public:
  explicit TAccionBoton(QObject* owner) : QAction(owner) {}
  int Tag = 0;
  std::string Hint;
  QPointer<TBCButtonBase> Boton;  // the button it was created for
};

// The letter grid of the product browser: 38 cells "A" to "N", "Ñ", "O" to
// "Z", "0" to "9" and "[x]" (no filter), painted by the grid itself.
class TGrillaLetras : public QWidget {
  Q_OBJECT

 public:
  explicit TGrillaLetras(TPanelPersonalizable* panel);
  static const QStringList& Entradas();
  int TamanioCelda() const;
  int Columnas() const { return columnas_; }
  int Filas() const { return filas_; }
  // DimensionarAlfabeto, then the entries row by row.
  void LlenarAlfabeto();
  void DimensionarAlfabeto();
  // The text of the cell at a point of the grid; empty when none.
  QString CeldaEn(const QPoint& p) const;
  QRect RectCelda(int indice) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TPanelPersonalizable* panel_;
  QStringList celdas_;
  int columnas_ = 1, filas_ = 1;
  int bajoPuntero_ = -1;
};

class TPanelPersonalizable : public QWidget {
  Q_OBJECT

 public:
  explicit TPanelPersonalizable(QWidget* owner = nullptr);
  ~TPanelPersonalizable() override;

  // Published properties.
  bool UsarImageButton = false;
  QColor ColorNormal{Qt::black};
  QColor ColorHover{Qt::black};
  QColor ColorActive{Qt::black};
  QColor MenuColor() const { return menuColor_; }
  void SetMenuColor(const QColor& c);
  QColor AlphabetColor() const { return alphabetColor_; }
  void SetAlphabetColor(const QColor& c);

  // Events; one without a handler is skipped.
  TClickButtonEvent OnClickButtonProducto;
  TClickButtonEvent OnClickButtonCliente;
  TClickButtonEvent OnClickButtonFamilia;
  TClickButtonEvent OnClickButtonMovCaja;
  TClickBCMDButtonEvent OnClickButtonDescuentos;
  TPanelNotifyEvent OnClickButtonLista;
  TClickBCMDButtonEvent OnClickButtonPagoEfectivo;
  TClickBCMDButtonEvent OnClickButtonPagoTarjeta;
  TClickBCMDButtonEvent OnClickButtonPagoCheque;
  TClickBCMDButtonEvent OnClickButtonPagoTransferencia;
  TClickButtonMesaEvent OnClickButtonMesa;
  TClickButtonEvent OnClickDataButton;
  TEditTabsEvent OnEditTabs;
  TPanelNotifyEvent OnFilterKey;

  // Multiplies every stored position and size; a different value reloads
  // the layout (and raises what the reload raises).
  double Escala() const { return escala_; }
  void SetEscala(double escala);
  // The highest number a new table button may take; 0 hides "Agregar Mesa".
  int CantidadMaximaMesas = 0;
  bool PermitirAgregarBotones = true;
  // True hides the edit bar and the tab row; from then on only discount
  // buttons are created, all on tab 0, and no table buttons. False only
  // stores the flag.
  bool OcultarEdicion() const { return ocultarEdicion_; }
  void SetOcultarEdicion(bool valor);
  // Full path of the layout file; empty: the panel neither loads nor saves.
  std::string ArchivoConfiguracion;
  // The host's action list: the widget holding its actions. The shortcut
  // action of every action button is added to it; its actions are suspended
  // (disabled, and enabled back afterwards) while the panel is in edit mode.
  QPointer<QWidget> ListaAcciones;
  // The host's items for the product browser (filled by the host in its
  // OnClickButtonFamilia handler; never released by the panel).
  const std::vector<TPanelItem>* ItemsNavegacion = nullptr;
  // The letter of the grid in force; "[x]" is no filter.
  QString LetraFiltro = "[x]";

  // Children.
  QFrame* BarraEdicion;
  TBotonBC* btnEditar;  // "Editar..." / "Guardar"
  TBotonBC* btnInicio;  // "⌂"
  TBotonBC* btnEditarPestanias;
  TBotonBC* btnListas;
  TBotonBC* btnAgregarBoton;
  TBotonBC* btnAgregarMesa;
  TBotonBC* btnEditarBoton;  // "Editar"
  TBotonBC* btnEliminar;
  QScrollArea* AreaBotones;
  QWidget* Area;  // the button area's canvas: parent of every layout button
  TGrillaLetras* GrillaLetras;
  QTabBar* Pestanias;
  // The product browser; null until a family is opened.
  QScrollArea* Navegador() const { return navegador_; }
  QWidget* ContenidoNavegador() const { return contenidoNavegador_; }

  // The layout file. CargarConfiguracion: false when there is no file name
  // or no file (nothing changes); otherwise rebuilds tabs and buttons and
  // answers whether the file held at least three entries. A file that does
  // not parse, or an entry that lacks a required key or has a bad colour,
  // raises Exception with a Spanish message (the entries read before it
  // stay) and marks the file damaged.
  bool CargarConfiguracion();
  // Writes the layout. Nothing without a file name; a save already running
  // shows a notice and writes nothing; a damaged file is replaced only when
  // the user agrees (its copy is kept as "<file>.danado"). Raises Exception
  // when the file cannot be written; the previous file then stays.
  void GuardarConfiguracion();
  bool ArchivoDaniado() const { return archivoDaniado_; }

  // Creates one action button; positions and sizes are unscaled. Null when
  // OcultarEdicion refuses it.
  TBCButtonBase* AgregarBoton(QWidget* Parent, const QString& Caption, int Tag, const std::string& Hint, int Left,
                              double Value, int Top, int Width, int Height, const QColor& Color, int Tab,
                              const std::string& ShortCut, bool CrearAccion);
  // Creates one table button (null while OcultarEdicion is set).
  TMesaButton* AgregarMesa(QWidget* Parent, const QString& Caption, int Tag, const std::string& Hint, int Left, int Top,
                           int Width, int Height, bool Grande, bool Redondo, int Tab);
  void ActualizarMesa(int NroMesa, const QString& Caption, bool Ocupado, bool Seleccionado, int Comensales,
                      TDateTime HoraApertura);
  void AplicarColoresBotones();
  void SetTabActiva(int Index);
  int TabActiva() const;
  int CantidadBotones() const;
  // The layout buttons the panel created, in creation order.
  std::vector<QWidget*> Botones() const;

  // Tab captions.
  QStringList Tabs() const;
  void SetTabs(const QStringList& tabs);
  // Moves every layout button to the tab destino[its tab]; a tab outside
  // the list, or mapped to a negative index, goes to tab 0. Used when tabs
  // are deleted, so later tabs' buttons follow their tab and a deleted tab's
  // buttons stay reachable on the first one.
  void ReasignarPestanias(const std::vector<int>& destino);

  // Edit mode.
  void CambiarModoEdicion();
  void CerrarEdicion();
  bool ModoEdicion() const { return modoEdicion_; }
  QWidget* BotonSeleccionado() const { return seleccionado_; }
  bool Arrastrando() const { return arrastrando_; }
  TPulsacionPendiente PulsacionPendiente() const { return pendiente_; }
  void ArmarEdicion();        // the "Editar" command
  void ArmarEliminacion();    // the "Eliminar" command
  void AgregarBotonAccion();  // "Agregar Botón"
  void AgregarBotonMesa();    // "Agregar Mesa"
  void UbicarEnLugarLibre(QWidget* boton);
  // Grid unit while carrying: round(92 x Escala) by round(60 x Escala).
  QSize UnidadGrilla() const;

  // The press router: a button, a table button, or an action of a button.
  void ClickBoton(QObject* Sender);
  // The product browser.
  void MostrarProductosFamilia();
  void AlternarNavegacion();
  void ElegirLetra(const QString& letra);

  // Colours.
  static QColor ColorTextoContraste(const QColor& c);
  // Each of R, G, B: x + (255 - x) x p / 100, rounded half away from zero.
  static QColor AclararColor(const QColor& c, int porcentaje);
  // The order of the layout file: table buttons first by ascending Tag,
  // then the others by caption in lower case. True when a goes before b.
  static bool CompararBotones(const QWidget* a, const QWidget* b);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void AlCambiarTab(int indice);
  void MostrarBotonesDeTab();
  void LiberarBotones();
  void LiberarBoton(QWidget* boton);
  void PrepararBoton(QWidget* boton, QWidget* Parent, int Left, int Top, int Width, int Height);
  void ActualizarComandos();
  void SuspenderAcciones(bool suspender);
  void ArrastrarBoton(const QPoint& punto);
  void CursorBoton(QWidget* boton);
  void AjustarArea();
  void RutearControl(QWidget* control);
  void CargarEntradas(nlohmann::ordered_json& entradas);
  nlohmann::ordered_json EntradasActuales() const;

  QColor menuColor_{74, 74, 74};
  QColor alphabetColor_{Qt::white};
  double escala_ = 1.0;
  bool ocultarEdicion_ = false;
  bool modoEdicion_ = false;
  bool arrastrando_ = false;
  TPulsacionPendiente pendiente_ = ppNinguna;
  QPointer<QWidget> seleccionado_;
  bool guardando_ = false;
  bool archivoDaniado_ = false;
  std::vector<QPointer<QWidget>> botones_;
  std::vector<QPointer<QAction>> suspendidas_;
  QScrollArea* navegador_ = nullptr;
  QWidget* contenidoNavegador_ = nullptr;
  QGridLayout* grillaNavegador_ = nullptr;
  // Released buttons wait here, hidden, for their deletion after the
  // current event.
  QWidget* papelera_;
};
