#include "printing/screens/uSpooler.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <filesystem>

#include "core/globales.h"
#include "printing/screens/uEscPosPreview.h"
#include "printing/screens/uWizprinters.h"
#include "printing/uTrabajosSpooler.h"
#include "services/uSpooler.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmSpooler::TfrmSpooler(QWidget* owner) : TfrmBase(owner), Carpeta(CarpetaSpooler()) {
  setObjectName("frmSpooler");
  setWindowTitle(QString::fromUtf8("Trabajos de Impresión"));
  resize(800, 480);
  Header = new TKestrovaLiteFormHeader(this);
  Header->SetCaption("Trabajos de Impresión");
  btnPopup = new QToolButton(this);
  btnPopup->setObjectName("btnPopup");
  btnPopup->setText("...");
  btnPopup->setToolTip("Asistente de comanderas");
  auto* cabecera = new QHBoxLayout;
  cabecera->setSpacing(0);
  cabecera->addWidget(Header, 1);
  cabecera->addWidget(btnPopup);

  lbTrabajos = new QTreeWidget(this);
  lbTrabajos->setObjectName("lbTrabajos");
  lbTrabajos->setColumnCount(6);
  lbTrabajos->setHeaderLabels({"Fecha", "Contenido", "Impresora", "Estado", "Usuario", "Archivo"});
  for (int i = 0; i < 5; ++i) lbTrabajos->setColumnWidth(i, 150);
  lbTrabajos->setColumnHidden(kColumnaArchivo, true);
  lbTrabajos->setRootIsDecorated(false);
  lbTrabajos->setSelectionBehavior(QAbstractItemView::SelectRows);
  lbTrabajos->setSelectionMode(QAbstractItemView::SingleSelection);
  lbTrabajos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbTrabajos->installEventFilter(this);

  lblAviso = new QLabel(this);
  lblAviso->setObjectName("lblAviso");
  QFont negrita = lblAviso->font();
  negrita.setBold(true);
  lblAviso->setFont(negrita);
  lblAviso->setAutoFillBackground(true);
  lblAviso->hide();

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Cancelar->hide();
  Footer->Eliminar->hide();
  Footer->Guardar->setText("OK");
  Footer->Guardar->setIcon(QIcon());

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addLayout(cabecera);
  capas->addWidget(lbTrabajos, 1);
  capas->addWidget(lblAviso);
  capas->addWidget(Footer);

  // Esc and F10 close the form with 1, as OK does.
  CrearAccionesDialogo(
      this, [this] { done(1); }, [this] { done(1); },
      {.NombreAceptar = "actOK", .NombreCancelar = "actCerrar", .Footer = Footer, .FooterCancela = false});
  connect(Footer->Eliminar, &QAbstractButton::clicked, this, &TfrmSpooler::EliminarTrabajo);
  connect(lbTrabajos, &QTreeWidget::itemSelectionChanged, this,
          [this] { Footer->Eliminar->setVisible(!lbTrabajos->selectedItems().isEmpty()); });
  connect(lbTrabajos, &QTreeWidget::itemDoubleClicked, this, &TfrmSpooler::lbTrabajosDblClick);
  connect(btnPopup, &QToolButton::clicked, this, &TfrmSpooler::btnPopupClick);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(5000);
  connect(Timer1, &QTimer::timeout, this, &TfrmSpooler::Refrescar);
  AplicarTemaFormulario(this);
  lblAviso->setStyleSheet("QLabel { background: #d9edf7; color: #31708f; padding: 6px; }");
}

void TfrmSpooler::FormShow() {
  Refrescar();
  RevisarImpresoras();
  Timer1->start();
}

void TfrmSpooler::Refrescar() {
  const QList<QTreeWidgetItem*> seleccion = lbTrabajos->selectedItems();
  const QString recordado = seleccion.isEmpty() ? QString() : seleccion[0]->text(kColumnaArchivo);
  lbTrabajos->setUpdatesEnabled(false);
  {
    const QSignalBlocker bloqueo(lbTrabajos);
    lbTrabajos->clear();
    QList<QTreeWidgetItem*> filas;
    QTreeWidgetItem* elegida = nullptr;
    for (const TTrabajoSpooler& t : LeerTrabajosSpooler(Carpeta)) {
      auto* fila = new QTreeWidgetItem(
          QStringList{QString::fromStdString(t.Fecha), QString::fromStdString(t.Contenido),
                      QString::fromStdString(t.Impresora), QString::fromStdString(t.Estado),
                      QString::fromStdString(t.Usuario), QString::fromStdString(t.Archivo)});
      if (!recordado.isEmpty() && fila->text(kColumnaArchivo) == recordado) elegida = fila;
      filas.push_back(fila);
    }
    lbTrabajos->addTopLevelItems(filas);
    if (elegida) elegida->setSelected(true);
  }
  lbTrabajos->setUpdatesEnabled(true);
  Footer->Eliminar->setVisible(!lbTrabajos->selectedItems().isEmpty());
}

void TfrmSpooler::EliminarTrabajo() {
  const QList<QTreeWidgetItem*> seleccion = lbTrabajos->selectedItems();
  if (seleccion.isEmpty()) return;
  // The job is the one selected when asked: the list is not refreshed
  // (which frees its rows) while the question is open.
  const std::string archivo = seleccion[0]->text(kColumnaArchivo).toStdString();
  Timer1->stop();
  const int respuesta =
      MessageDlg(kNombreAplicacion, "¿Confirma Eliminar el trabajo de impresión?", mtConfirmation, mbOK | mbCancel);
  Timer1->start();
  if (respuesta != 1) return;
  std::error_code e;
  std::filesystem::remove(archivo, e);
  Refrescar();
  if (lbTrabajos->topLevelItemCount() > 0) lbTrabajos->topLevelItem(0)->setSelected(true);
  lbTrabajos->setFocus();
}

void TfrmSpooler::RevisarImpresoras() {
  const std::string aviso = AvisoEstadoImpresoras();
  lblAviso->setText(QString::fromStdString(aviso));
  lblAviso->setVisible(!aviso.empty());
}

void TfrmSpooler::lbTrabajosDblClick() {
  const QList<QTreeWidgetItem*> seleccion = lbTrabajos->selectedItems();
  if (seleccion.isEmpty()) return;
  TfrmEscPosPreview vista(this);
  vista.ArchivoTrabajo = seleccion[0]->text(kColumnaArchivo).toStdString();
  vista.exec();
}

void TfrmSpooler::btnPopupClick() { MostrarWizprinters(this); }

bool TfrmSpooler::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == lbTrabajos && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
    EliminarTrabajo();
    return true;
  }
  return TfrmBase::eventFilter(objeto, evento);
}

void MostrarSpooler(QWidget* owner) {
  TfrmSpooler f(owner);
  f.exec();
}
