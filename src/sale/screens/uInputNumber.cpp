#include "sale/screens/uInputNumber.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/uFormatosNumeros.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoNumerico.h"
#include "ui/uTema.h"

TfrmInputNumber::TfrmInputNumber(QWidget* owner) : TfrmTeclado(owner, true) {
  QVBoxLayout* capas = CrearMarco("frmInputNumber", 320, 500, 0);
  connect(edtNumber, &QLineEdit::textChanged, this, [this] { edtNumberChange(); });

  pnlModos = new QWidget(this);
  pnlModos->setObjectName("pnlModos");
  auto* modos = new QHBoxLayout(pnlModos);
  modos->setContentsMargins(15, 10, 15, 10);
  modos->setSpacing(8);
  const auto botonModo = [this](const char* nombre, TModoDescuento modo) {
    auto* b = new TBotonBC(pnlModos);
    b->setObjectName(nombre);
    b->setText(QString::fromStdString(TEntradaDescuento::NombreModo(modo)));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(45);
    b->setCheckable(true);
    connect(b, &QAbstractButton::clicked, this, [this, modo] { ElegirModo(modo); });
    return b;
  };
  btnDescuentoPorc = botonModo("btnDescuentoPorc", TModoDescuento::Porcentaje);
  btnDescuentoMonto = botonModo("btnDescuentoMonto", TModoDescuento::Monto);
  modos->addWidget(btnDescuentoPorc);
  modos->addWidget(btnDescuentoMonto);

  // The line's buttons: its quantity and price are modes like the
  // discount's; the comment closes the keypad for the line's comment.
  pnlRenglon = new QWidget(this);
  pnlRenglon->setObjectName("pnlRenglon");
  auto* renglon = new QHBoxLayout(pnlRenglon);
  renglon->setContentsMargins(15, 10, 15, 10);
  renglon->setSpacing(8);
  btnCantidad = botonModo("btnCantidad", TModoDescuento::Cantidad);
  btnCantidad->setParent(pnlRenglon);
  btnPrecio = botonModo("btnPrecio", TModoDescuento::Precio);
  btnPrecio->setParent(pnlRenglon);
  btnComentario = new TBotonBC(pnlRenglon);
  btnComentario->setObjectName("btnComentario");
  btnComentario->setText("Comentario");
  btnComentario->setCursor(Qt::PointingHandCursor);
  btnComentario->setFixedHeight(45);
  connect(btnComentario, &QAbstractButton::clicked, this, [this] { done(kResultadoComentario); });
  renglon->addWidget(btnCantidad);
  renglon->addWidget(btnPrecio);
  renglon->addWidget(btnComentario);
  capas->addWidget(pnlRenglon);
  capas->addWidget(pnlModos);
  MostrarBotonesRenglon(false, false, false);

  pnlNumeros = new QWidget(this);
  pnlNumeros->setObjectName("pnlNumeros");
  const TTeclasNumericas teclas = CrearTeclasNumericas(pnlNumeros, {.Ancho = 70});
  for (TBotonBC* b : teclas.Digitos) connect(b, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButton1Click);
  connect(teclas.Punto, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButtonPuntoClick);
  connect(teclas.Borrar, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButton12Click);
  capas->addLayout(CentrarPanel(pnlNumeros));
  capas->addStretch(1);

  CrearPie(
      capas, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); });
  BGRASVGTheme2 = new TTemaBotonSVG(this);
  BGRASVGTheme2->setObjectName("BGRASVGTheme2");
}

void TfrmInputNumber::FormShow() {
  BGRASVGTheme1->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  BGRASVGTheme2->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  ElegirModo(ModoInicial);
}

void TfrmInputNumber::MostrarBotonesRenglon(bool cantidad, bool precio, bool comentario) {
  btnCantidad->setVisible(cantidad);
  btnPrecio->setVisible(precio);
  btnComentario->setVisible(comentario);
  pnlRenglon->setVisible(cantidad || precio || comentario);
}

void TfrmInputNumber::ElegirModo(TModoDescuento modo) {
  const std::string texto = Datos.ElegirModo(modo);
  edtNumber->setEnabled(true);
  btnDescuentoPorc->setChecked(modo == TModoDescuento::Porcentaje);
  btnDescuentoPorc->setDown(modo == TModoDescuento::Porcentaje);
  btnDescuentoMonto->setChecked(modo == TModoDescuento::Monto);
  btnDescuentoMonto->setDown(modo == TModoDescuento::Monto);
  btnCantidad->setChecked(modo == TModoDescuento::Cantidad);
  btnCantidad->setDown(modo == TModoDescuento::Cantidad);
  btnPrecio->setChecked(modo == TModoDescuento::Precio);
  btnPrecio->setDown(modo == TModoDescuento::Precio);
  setWindowTitle(QString::fromStdString(TEntradaDescuento::NombreModo(modo)));
  // The shown value is the mode's own: not an entry yet.
  MostrarEntrada(texto);
  edtNumber->setFocus();
  edtNumber->selectAll();
}

void TfrmInputNumber::MostrarEntrada(const std::string& texto) {
  cambioDelTeclado_ = true;
  edtNumber->setText(QString::fromStdString(texto));
  cambioDelTeclado_ = false;
}

void TfrmInputNumber::edtNumberChange() {
  const std::string texto = edtNumber->text().toStdString();
  if (!cambioDelTeclado_) Datos.Escrito(texto);
  Datos.ActualizarValor(texto);
}

void TfrmInputNumber::SpeedButton1Click() {
  auto* b = qobject_cast<QAbstractButton*>(sender());
  if (b == nullptr || b->text().isEmpty()) return;
  MostrarEntrada(Datos.Digito(b->text()[0].toLatin1()));
}

void TfrmInputNumber::SpeedButtonPuntoClick() { MostrarEntrada(Datos.Punto()); }

void TfrmInputNumber::SpeedButton12Click() {
  // A fresh entry is emptied but the edit keeps the old value until the
  // next key.
  const bool iniciada = Datos.EntradaIniciada;
  const std::string texto = Datos.Borrar();
  if (iniciada) MostrarEntrada(texto);
}

void TfrmInputNumber::actGrabarExecute() { done(mrOk); }
void TfrmInputNumber::actCancelarExecute() { done(mrCancel); }
