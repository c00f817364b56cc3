/*
 * Assembles a ready-made frame on a dialog passed in by the caller and returns pointers to its
 * parts. The dialog owns those parts through Qt parenting, so the returned struct is valid only
 * while the dialog lives.
 */
#include "payments/screens/uMarcoDispositivoPago.h"

#include "payments/screens/uMarcoConfirmarMP.h"

TMarcoDispositivoPago CrearMarcoDispositivoPago(QDialog& d, const char* titulo, const char* estado) {
  TMarcoDispositivoPago m;
  // Installs the layout on the dialog itself, which must not already have one.
  auto* capas = new QVBoxLayout(&d);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  m.CaptionTitulo = new TKestrovaLiteFormHeader(&d);
  m.CaptionTitulo->setObjectName("CaptionTitulo");
  m.CaptionTitulo->SetCaption(titulo);
  m.CaptionTitulo->setMinimumHeight(56);
  capas->addWidget(m.CaptionTitulo);
  auto* panel = new QWidget(&d);
  panel->setObjectName("panel");
  m.Cuerpo = new QVBoxLayout(panel);
  m.Cuerpo->setContentsMargins(16, 12, 16, 12);
  m.lblEstado = new QLabel(estado, panel);
  m.lblEstado->setObjectName("lblEstado");
  m.lblEstado->setAlignment(Qt::AlignCenter);
  m.lblEstado->setWordWrap(true);
  QFont f = m.lblEstado->font();
  f.setPixelSize(20);
  m.lblEstado->setFont(f);
  m.Cuerpo->addWidget(m.lblEstado, 1);
  // The status text above has stretch 1, which keeps this row at the bottom; "$ 0,00" stands until
  // the dialog writes its amount.
  m.Cuerpo->addWidget(CrearPanelTotal(panel, m.lblVentasTit2, m.lblTotal, "$ 0,00"));
  capas->addWidget(panel, 1);
  m.Footer = new TKestrovaLiteFormFooter(&d);
  m.Footer->setObjectName("Footer");
  m.Footer->Eliminar->hide();
  capas->addWidget(m.Footer);
  m.actGrabar = new QAction("Ok", &d);
  m.actGrabar->setObjectName("actGrabar");
  m.actGrabar->setShortcut(Qt::Key_F10);
  // Parenting alone does not activate a shortcut; the action must also be added to the widget.
  d.addAction(m.actGrabar);
  m.actCancelar = new QAction("Cancelar", &d);
  m.actCancelar->setObjectName("actCancelar");
  m.actCancelar->setShortcut(Qt::Key_Escape);
  d.addAction(m.actCancelar);
  return m;
}
