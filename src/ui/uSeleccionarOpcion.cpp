#include "ui/uSeleccionarOpcion.h"

#include <QAction>
#include <QFontInfo>
#include <QVBoxLayout>

#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

TfrmSeleccionarOpcion::TfrmSeleccionarOpcion(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmSeleccionarOpcion");
  resize(400, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Titulo = new TKestrovaLiteFormHeader(this);
  Lista = new TKestrovaLiteListBox(this);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  capas->addWidget(Titulo);
  capas->addWidget(Lista, 1);
  capas->addWidget(Footer);

  CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.ConEnter = true, .Footer = Footer});
  connect(Lista->Items, &QListWidget::itemDoubleClicked, this, &TfrmSeleccionarOpcion::actGrabarExecute);
  Lista->OnSelectItem = [this](TKestrovaLiteListBox*, const TKestrovaLiteListBoxData& d) { IdElegido = d.ID.substr(0, 255); };
  AplicarTema(this);
}

void TfrmSeleccionarOpcion::ComoSeleccionaOpcion(const std::string& titulo) {
  setWindowTitle("Seleccione Opción");
  resize(567, 396);
  Titulo->SetCaption(titulo);
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");
  escCancela_ = false;
  estiloLista_ = true;
}

void TfrmSeleccionarOpcion::FormShow() {
  if (estiloLista_) {
    const TKestrovaTheme& t = TKestrovaTheme::Instancia();
    QFont f(QString::fromStdString(t.FuenteTexto));
    f.setPixelSize(20);
    Lista->Items->setFont(f);
    QPalette p = Lista->Items->palette();
    p.setColor(QPalette::Base, t.ColorFondoGrilla);
    p.setColor(QPalette::Text, Qt::black);
    Lista->Items->setPalette(p);
    Lista->Items->setStyleSheet(QString("QListWidget { background: %1; color: black; } QListWidget::item { height: %2px; }")
                                    .arg(t.ColorFondoGrilla.name())
                                    .arg(2 * QFontInfo(font()).pixelSize()));
  }
  if (Lista->Items->currentRow() < 0 && Lista->Items->count() > 0) Lista->Items->setCurrentRow(0);
  Lista->Items->setFocus();
}

void TfrmSeleccionarOpcion::actGrabarExecute() {
  // Nothing is chosen without an option selected.
  if (Lista->Items->currentRow() >= 0) done(mrOk);
}

void TfrmSeleccionarOpcion::actCancelarExecute() {
  // The option choice's Esc does nothing; closing the window still cancels.
  if (escCancela_) done(mrCancel);
}
