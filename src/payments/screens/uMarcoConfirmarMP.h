#pragma once
// The frame the Mercado Pago confirmation dialogs share: the title bar with
// room for a connection indicator, the total, the waiting and status texts,
// the progress bar and the footer. Each dialog adds its own middle part to
// Cuerpo and its actions.
//
// Also shared: the connection icon, the customer display calls, and the
// manual confirmation of a payment nobody verified.
#include <QPixmap>

#include <functional>
#include <string>

#include "ui/uAccionesDialogo.h"

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class QHBoxLayout;
class QString;
class QLabel;
class QMovie;
class QProgressBar;
class QVBoxLayout;

// The "Total:" row every payment dialog shows: the title and the amount in
// large bold type, the amount right-aligned (its tag -1 keeps the theme's
// font); the row's widget, both labels through the references.
QWidget* CrearPanelTotal(QWidget* padre, QLabel*& titulo, QLabel*& total, const QString& texto);

class TfrmMarcoConfirmarMP : public TfrmBase {
  Q_OBJECT

 public:
  TfrmMarcoConfirmarMP(QWidget* owner, const char* nombre, const char* titulo);

  QWidget *TituloPanel, *panel, *pnlTotal;
  TKestrovaLiteFormHeader* CaptionTitulo;
  QLabel *lblVentasTit2, *lblTotal, *lblEsperandoPago, *lblEstado;
  // The connection indicator on the title bar (hidden): only where the
  // dialog grades the connection (CrearIndicadorConexion), else null.
  QWidget* pnlConexion = nullptr;
  QLabel *imgWifi = nullptr, *lblConexion = nullptr;
  QProgressBar* pbGeneral;
  TKestrovaLiteFormFooter* Footer;
  // Whether showing the dialog starts its work (the drawings of the form
  // clear it).
  bool IniciarAlMostrar = true;

 protected:
  QHBoxLayout* Titulo() const { return titulo_; }
  QVBoxLayout* Cuerpo() const { return cuerpo_; }
  void CrearIndicadorConexion();
  // The terminal's picture in the body, before the body's widget `antes`:
  // the "TAP_TO_PAY" animation (started) and the large no-network image
  // (hidden); the panel.
  QWidget* CrearImagenTerminal(int antes, QLabel*& imagen, QLabel*& wifiGrande, QMovie*& animacion);
  // "Reintentar" on F10 and "Cancelar" on Esc and the footer's button.
  TAccionesDialogo CrearAccionesReintentar(std::function<void()> reintentar, std::function<void()> cancelar);
  void IniciarProgreso();
  void DetenerProgreso();

 private:
  QHBoxLayout* titulo_;
  QVBoxLayout* cuerpo_;
};

// The connection icon: three arcs over a dot.
QPixmap IconoWifiMP(int lado, const QColor& color);
// The customer display's payment state and refresh (EnlacesPagos).
void EstadoDisplayMP(int estado);
void RefrescarDisplayMP(const std::string& motivo);
// The company has a Mercado Pago access token.
bool HayTokenMP();
// The manual confirmation of a payment: allowed by "/PermitirPagoManualMP",
// preceded by the supervisor code where the company asks for it; the
// operation code typed, "MANUAL" when empty. False when refused or cancelled.
bool ConfirmacionManualMP(std::string& idPago);
// The settings text the dialogs start with.
inline constexpr const char* kTextoConfigurarMP =
    "Verifique esten configurados los parametros de Mercado Pago en la página de configuración de su Empresa.";
