#include "ui/uInfoUsuarios.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "core/uFormatosFecha.h"
#include "platform/TextoAscii.h"
#include "core/globales.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

std::string Oracion(const char* verbo, const char* sinDatos, const std::string& operador, const std::string& fecha) {
  if (fecha.empty()) return sinDatos;
  TDateTime local = 0;
  try {
    local = UTCALocal(ISOAFecha(fecha));
  } catch (const std::exception& e) {
    // A moment that does not read tells nothing, rather than a date of 1899.
    LogDebug(std::string("MostrarInfoRegistro: fecha ilegible \"") + fecha + "\": " + e.what());
    return sinDatos;
  }
  const PartesFecha p = DecodificarFechaHora(local);
  char texto[64];
  std::snprintf(texto, sizeof texto, "%s %02d/%02d/%04d a las %02d:%02d", verbo, p.dia, p.mes, p.anio, p.hora,
                p.minuto);
  std::string oracion = texto;
  if (!RecortarBlancos(operador).empty()) oracion += " por " + operador;
  return oracion;
}

}  // namespace

std::string TextoCreacionRegistro(const std::string& operador, const std::string& fecha) {
  return Oracion("Creado", "Sin datos de creación", operador, fecha);
}

std::string TextoModificacionRegistro(const std::string& operador, const std::string& fecha) {
  return Oracion("Modificado", "Sin datos de modificación", operador, fecha);
}

TfrmInfoUsuarios::TfrmInfoUsuarios(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmInfoUsuarios");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("INFORMACION DE MODIFICACIÓN");
  resize(633, 213);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  KestrovaLiteFormHeader1 = new TKestrovaLiteFormHeader(this);
  KestrovaLiteFormHeader1->setObjectName("KestrovaLiteFormHeader1");
  KestrovaLiteFormHeader1->SetCaption("INFORMACION DE MODIFICACIÓN");
  capas->addWidget(KestrovaLiteFormHeader1);
  BCPaperPanel1 = new QWidget(this);
  BCPaperPanel1->setObjectName("BCPaperPanel1");
  BCPaperPanel1->setAttribute(Qt::WA_StyledBackground);
  BCPaperPanel1->setStyleSheet("#BCPaperPanel1 { background-color: white; } #BCPaperPanel1 QLabel { color: black; }");
  auto* papel = new QVBoxLayout(BCPaperPanel1);
  papel->setContentsMargins(10, 10, 10, 10);
  papel->setSpacing(10);
  Label1 = new QLabel(BCPaperPanel1);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(BCPaperPanel1);
  Label2->setObjectName("Label2");
  papel->addWidget(Label1);
  papel->addWidget(Label2);
  papel->addStretch(1);
  capas->addWidget(BCPaperPanel1, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  FormCreate();
}

void TfrmInfoUsuarios::FormCreate() {
  Footer->Guardar->hide();
  Footer->Eliminar->hide();
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, [this] { done(mrCancel); });
}

void MostrarInfoRegistro(const std::string& operadorCreacion, const std::string& operadorModificacion,
                         const std::string& fechaCreacion, const std::string& fechaModificacion) {
  TfrmInfoUsuarios f(QApplication::activeWindow());
  AplicarTema(&f);
  f.Label1->setText(QString::fromStdString(TextoCreacionRegistro(operadorCreacion, fechaCreacion)));
  f.Label2->setText(QString::fromStdString(TextoModificacionRegistro(operadorModificacion, fechaModificacion)));
  f.exec();
}
