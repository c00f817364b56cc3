#include "dialogs/screens/uPanelNotificacion.h"

#include <QVBoxLayout>

#include "core/uFormatosFecha.h"

TPanelNotificacion::TPanelNotificacion(QWidget* contenedor, const std::string& titulo, const std::string& cuerpo,
                                       TDateTime fecha, TDateTime vigencia, int prioridad,
                                       std::function<TDateTime()> reloj)
    : QFrame(contenedor),
      Titulo(titulo),
      Cuerpo(cuerpo),
      Prioridad(prioridad),
      Fecha(fecha),
      Vigencia(vigencia),
      reloj_(std::move(reloj)) {
  setFixedHeight(115);
  setFrameShape(QFrame::Box);
  setStyleSheet(QString("TPanelNotificacion { background: %1; border: 1px solid #E5E0DF; }")
                    .arg(kColorTarjetaNotificacion));
  setContentsMargins(2, 2, 2, 2);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);

  lblTitulo = new QLabel(this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setFixedHeight(23);
  QFont f = lblTitulo->font();
  f.setBold(true);
  f.setPointSize(12);
  lblTitulo->setFont(f);
  lblTitulo->setAutoFillBackground(true);
  lblTitulo->setStyleSheet(QString("QLabel { background: %1; color: black; }")
                               .arg(Prioridad == 0 ? kColorNotificacionNormal : kColorNotificacionPrioritaria));
  lblTitulo->setToolTip(QString::fromStdString(FechaHoraATexto(Fecha)));

  mmCuerpo = new QPlainTextEdit(QString::fromStdString(Cuerpo), this);
  mmCuerpo->setObjectName("mmCuerpo");
  mmCuerpo->setReadOnly(true);
  mmCuerpo->setFrameShape(QFrame::NoFrame);
  mmCuerpo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mmCuerpo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont m("Monaco");
  m.setPointSize(8);
  mmCuerpo->setFont(m);
  mmCuerpo->setStyleSheet(QString("QPlainTextEdit { background: %1; color: black; }").arg(kColorTarjetaNotificacion));
  capa->addWidget(lblTitulo);
  capa->addWidget(mmCuerpo, 1);
  capa->setContentsMargins(0, 0, 0, 4);

  tmrReloj = new QTimer(this);
  tmrReloj->setObjectName("tmrReloj");
  tmrReloj->setInterval(1000);
  connect(tmrReloj, &QTimer::timeout, this, &TPanelNotificacion::tmrRelojTimer);
  tmrRelojTimer();
  tmrReloj->start();
}

std::string TPanelNotificacion::TextoTitulo() const {
  const TDateTime ahora = reloj_ ? reloj_() : Now();
  return Titulo + " - " + TiempoRelativo(Fecha, ahora);
}

void TPanelNotificacion::tmrRelojTimer() { lblTitulo->setText(QString::fromStdString(TextoTitulo())); }
