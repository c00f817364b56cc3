#include "ui/uFormRegistro.h"

#include <QBoxLayout>

#include "ui/uAccionesDialogo.h"

QVBoxLayout* TfrmRegistro::CrearMarco(const char* nombre, std::function<void()> aceptar, std::function<void()> cancelar,
                                      const TOpcionesMarco& opciones) {
  setObjectName(nombre);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  const auto botonCabecera = [this](const char* objeto, const char* texto) {
    auto* b = new QToolButton(Header);
    b->setObjectName(objeto);
    b->setText(texto);
    b->setAutoRaise(true);
    b->hide();
    // Right-aligned in the header's row, after its caption.
    if (auto* fila = qobject_cast<QBoxLayout*>(Header->layout())) fila->addWidget(b);
    return b;
  };
  if (opciones.ConInformacion) btnPopup_ = botonCabecera("btnPopup", "i");
  swFavorito = botonCabecera("swFavorito", "☆");
  swFavorito->setCheckable(true);
  capas->addWidget(Header);

  MainPanel = new QScrollArea(this);
  MainPanel->setObjectName("MainPanel");
  MainPanel->setFrameShape(QFrame::NoFrame);
  MainPanel->setWidgetResizable(opciones.PanelAjustable);
  contenido_ = new QWidget(MainPanel);
  contenido_->setObjectName("MainPanelContenido");
  MainPanel->setWidget(contenido_);
  capas->addWidget(MainPanel, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, std::move(aceptar), std::move(cancelar),
                           {.CaptionAceptar = "Ok", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  return capas;
}
