#include "printing/screens/uEscPosPreview.h"

#include <QVBoxLayout>

#include "printing/uReporte.h"
#include "printing/uTrabajosSpooler.h"
#include "ui/uPrepararFormulario.h"

TfrmEscPosPreview::TfrmEscPosPreview(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmEscPosPreview");
  setWindowTitle(QString::fromUtf8("Vista Previa de Impresión"));
  resize(480, 640);
  mVistaPrevia = new QPlainTextEdit(this);
  mVistaPrevia->setObjectName("mVistaPrevia");
  mVistaPrevia->setReadOnly(true);
  mVistaPrevia->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->addWidget(mVistaPrevia);
  AplicarTemaFormulario(this);
  QFont fuente(QString::fromStdString(TReporte::FamiliaFuente("Monaco")));
  fuente.setPixelSize(16);
  mVistaPrevia->setFont(fuente);
  mVistaPrevia->setStyleSheet("QPlainTextEdit { background: white; color: black; }");
}

void TfrmEscPosPreview::FormShow() {
  const std::string ruta = ArchivoTrabajo.substr(0, 255);
  mVistaPrevia->setPlainText([&] {
    const std::string t = TextoVistaPreviaTrabajo(ruta);
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
  }());
}
