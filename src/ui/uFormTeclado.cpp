#include "ui/uFormTeclado.h"

#include <QAction>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uTecladoNumerico.h"

QVBoxLayout* TfrmTeclado::CrearMarco(const char* nombre, int ancho, int alto, int maxLength) {
  setObjectName(nombre);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(ancho, alto);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  edtNumber = CrearEntradaTeclado(TituloPanel, this, maxLength);
  capas->addWidget(TituloPanel);
  return capas;
}

void TfrmTeclado::CrearPie(QVBoxLayout* capas, std::function<void()> aceptar, std::function<void()> cancelar) {
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, std::move(aceptar), std::move(cancelar), {.Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
}

bool TfrmTeclado::edtNumberKeyPress(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    actGrabar->trigger();
    return true;
  }
  return FiltrarTeclaNumerica(edtNumber, e, decimales_);
}

void TfrmTeclado::FormShow() {
  edtNumber->setFocus();
  edtNumber->selectAll();
}

bool TfrmTeclado::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtNumber && evento->type() == QEvent::KeyPress && edtNumberKeyPress(static_cast<QKeyEvent*>(evento)))
    return true;
  return TfrmBase::eventFilter(objeto, evento);
}
