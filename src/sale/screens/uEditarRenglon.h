#pragma once
// The sale-line editor TfrmEditarRenglon: a touch dialog with a row of
// section buttons (Cantidad, Precio, Descuento, Comentario, Opcionales,
// Adicionales), a large value display, an on-screen keypad with six quick
// actions, the comment panel, the option groups and the add-ons of the
// line's product, and the footer's accept ("AGREGAR" / "ACTUALIZAR", F10)
// and cancel (Esc) buttons.
//
// The dialog decides nothing itself: its TEdicionRenglon
// (sale/uEdicionRenglon.h) holds the values, the working copies of the
// options and add-ons, and answers what to show. The caller fills
// Edicion(), shows the dialog modally and, on result 1, reads the values
// back (RengVentasOnDblClick below does all of it for a line of the sale).
//
// A group outside its limits keeps the dialog open with the "Opcionales
// incompletos" box; nothing is written. A cancel leaves the line as it was.
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "sale/uEdicionRenglon.h"
#include "ui/uformbase.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QWidget;
class TKestrovaLiteFormFooter;
class TVentaEnCurso;

class TfrmEditarRenglon : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmEditarRenglon(QWidget* owner = nullptr);
  ~TfrmEditarRenglon() override;

  TEdicionRenglon& Edicion() { return edicion_; }
  // The sale whose add-on lines an accept rebuilds (nullptr: none).
  TVentaEnCurso* Venta = nullptr;
  // The texts of the quick comments (at most eight); empty: read from the
  // comments catalogue at every showing.
  std::vector<std::string> ComentariosRapidos;
  bool LeerComentariosRapidos = true;

  // Shows a section button (the caller's choice before showing).
  void MostrarBotonSeccion(TSeccionRenglon s, bool visible);

  // ---- Controls, named as the rest of the program knows them.
  QLabel* lblNombreProducto = nullptr;
  QLabel* lblPrecioProducto = nullptr;
  QWidget* pnlSecciones = nullptr;
  std::array<QToolButton*, 6> sbSecciones{};  // sbCantidad ... sbAdicionales
  QWidget* pnlTitulo = nullptr;
  QLabel* lblTituloSeccion = nullptr;
  QLabel* lblValor = nullptr;
  QLabel* lblInfo = nullptr;
  QWidget* pnlTipoDescuento = nullptr;
  QToolButton* btnDescuentoPorcentaje = nullptr;
  QToolButton* btnDescuentoMonto = nullptr;
  QWidget* pnlMasMenos = nullptr;
  QToolButton* btnMenos = nullptr;
  QToolButton* btnMas = nullptr;
  QStackedWidget* pnlCentral = nullptr;
  QWidget* pnlTeclado = nullptr;
  QLabel* lblAccionesRapidas = nullptr;
  std::array<QToolButton*, 6> btnAccionesRapidas{};
  QWidget* pnlComentario = nullptr;
  QPlainTextEdit* memComentario = nullptr;
  std::array<QToolButton*, 8> btnComentariosRapidos{};
  QPushButton* btnAgregarComentario = nullptr;
  QPushButton* btnLimpiarComentario = nullptr;
  QScrollArea* sbOpcionales = nullptr;
  QScrollArea* sbAdicionales = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction* actGrabar = nullptr;
  QAction* actCancelar = nullptr;

  // The "-" / "+" and count of an option or add-on row (tests and the
  // screens renderer).
  QToolButton* BotonFila(const std::string& idProducto, bool mas) const;
  QLabel* CuentaFila(const std::string& idProducto) const;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();
  void sbSeccionClick(int seccion);
  void SpeedButton1Click();   // digit keys
  void SpeedButton10Click();  // "."
  void SpeedButton12Click();  // "<-"
  void btnMasClick();
  void btnMenosClick();
  void btnDescuentoPorcentajeClick();
  void btnDescuentoMontoClick();

 protected:
  void FormShow() override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CambiarSeccion(TSeccionRenglon s);
  void MostrarValor();
  void ConfigurarAccionesRapidas();
  void CargarComentarios();
  void CrearFilasOpcionales();
  void CrearFilasAdicionales();
  void ActualizarFilasOpcionales();
  bool FormKeyPress(QKeyEvent* e);

  TEdicionRenglon edicion_;
  struct Fila {
    std::string id;
    QToolButton* menos;
    QToolButton* mas;
    QLabel* cuenta;
    bool opcion;
  };
  std::vector<Fila> filas_;
};

// RengVentasOnDblClick: opens the editor on the line (the values copied in,
// the section buttons chosen, shown modally) and writes the accepted values
// back into the line; a cancel that leaves a required option group
// unsatisfied deletes the line. `seccion` is SeccionInicial (0 to 5).
// `alAgregarAdicional` nests each add-on line added on accept.
void RengVentasOnDblClick(TVentaEnCurso& venta, TRengVentas& linea, TfrmEditarRenglon& editor, int seccion = 0,
                          const std::function<void(TRengVentas&)>& alAgregarAdicional = {});
