#include "dialogs/screens/uChangeLog.h"

#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "dialogs/uNovedades.h"
#include "ui/uPrepararFormulario.h"

TfrmChangeLog::TfrmChangeLog(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmChangeLog");
  setWindowTitle("Lista de Cambios");
  resize(552, 390);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("LISTA DE CAMBIOS");
  ChangeLog = new QPlainTextEdit(this);
  ChangeLog->setObjectName("ChangeLog");
  ChangeLog->setReadOnly(true);
  ChangeLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  // FormCreate: only the confirm button, "OK", closing with 1.
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");
  capa->addWidget(Header);
  capa->addWidget(ChangeLog, 1);
  capa->addWidget(Footer);
  connect(Footer->Guardar, &QAbstractButton::clicked, this, [this] { done(1); });
}

void TfrmChangeLog::FormShow() { ChangeLog->setPlainText(QString::fromStdString(TextoNovedades())); }

bool MostrarNovedades(bool forzar, QWidget* owner) {
  if (!DebeMostrarNovedades(forzar, LocalPOS.VersionPrograma, LocalPOS.ChangeLog)) return false;
  LogDebug("MostrarNovedades: lista de cambios de la versión " + LocalPOS.VersionPrograma);
  TfrmChangeLog f(owner);
  AplicarTemaFormulario(&f);
  f.exec();
  if (CompararVersiones(LocalPOS.VersionPrograma, LocalPOS.ChangeLog) > 0) LocalPOS.ChangeLog = LocalPOS.VersionPrograma;
  return true;
}
