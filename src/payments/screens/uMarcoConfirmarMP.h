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
class QPushButton;
class QTimer;
class QVBoxLayout;

// The "Total:" row every payment dialog shows: the title and the amount in
// large bold type, the amount right-aligned (its tag -1 keeps the theme's
// font); the row's widget, both labels through the references.
QWidget* CrearPanelTotal(QWidget* padre, QLabel*& titulo, QLabel*& total, const QString& texto);

// The QR panel ("pnlBarCode", hidden) with its picture "BarcodeQR" (at
// least 320 by 320, centred) through the reference.
QWidget* CrearPanelQR(QWidget* padre, QLabel*& qr);

// How many times an approval the terminal reported is read to confirm it
// before it is left to the cashier.
inline constexpr int kLecturasConfirmacion = 3;
// The text of an approval not confirmed: why, and the provider's reference
// the cashier checks at the terminal.
std::string TextoAprobacionSinConfirmar(const std::string& motivo, const std::string& referencia);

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
  // The choices of an approval the terminal reported and nothing confirmed
  // (CrearPanelConflicto; hidden until shown): read again, reverse the
  // payment, record it as approved. Null where the dialog has none.
  QWidget* pnlConflicto = nullptr;
  QPushButton *btnConsultarDeNuevo = nullptr, *btnRevertirPago = nullptr, *btnRegistrarAprobado = nullptr;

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
  // "Cancelar" on Esc and the footer's button, and the manual confirmation:
  // the footer's "Confirmar" runs `confirmar`; the timer returned (single
  // shot, not started) shows it when "/PermitirPagoManualMP" is on. F10 runs
  // nothing (captioned `captionAceptar`); the two actions go to `acciones`.
  QTimer* CrearConfirmacionManual(std::function<void()> cancelar, std::function<void()> confirmar,
                                  const QString& captionAceptar, TAccionesDialogo* acciones = nullptr);
  // Shows the footer's "Confirmar".
  void MostrarConfirmar();
  // The hidden choices of an approval not confirmed, at the end of the body;
  // each button runs its step inside the action wrapper.
  void CrearPanelConflicto(std::function<void()> consultar, std::function<void()> revertir,
                           std::function<void()> registrar);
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
// Its permission alone: the setting and, where asked, the supervisor code.
bool PermisoConfirmacionManualMP();
// The maker's page of the company's configuration, as a path of its site.
inline constexpr const char* kRutaConfiguracionEmpresa = "/clients/configuracion";
// Opens that page in the browser (logged for `quien` when there is none).
void AbrirConfiguracionEmpresa(const char* quien);
// The settings text the dialogs start with.
inline constexpr const char* kTextoConfigurarMP =
    "Verifique esten configurados los parametros de Mercado Pago en la página de configuración de su Empresa.";
