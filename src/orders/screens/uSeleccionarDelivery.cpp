/*
 * Runs a modal picker over a rider table owned by the caller. The values go in through the
 * dialog's fields, showing the dialog fills the widgets from them, and the widget signals write
 * each edit back into the same fields. SeleccionarDelivery copies them out only after an accept,
 * so a cancelled dialog leaves the caller's strings untouched.
 */
#include "orders/screens/uSeleccionarDelivery.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "orders/screens/uEncabezadoListas.h"
#include "platform/TDataSet.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uTema.h"

namespace {
// A column the table lacks reads the same as a NULL one: empty text.
std::string Campo(TDataSet& t, const char* c) {
  const TField* f = t.FindField(c);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}
}  // namespace

TfrmSeleccionarDelivery::TfrmSeleccionarDelivery(QWidget* owner) : QDialog(owner) {
  setObjectName("frmSeleccionarDelivery");
  setWindowTitle("Delivery");
  resize(420, 300);
  QVBoxLayout* capas = CrearCapasConEncabezado(this, "DELIVERY");
  auto* cuerpo = new QWidget(this);
  auto* c = new QVBoxLayout(cuerpo);
  c->addWidget(new QLabel("Delivery:", cuerpo));
  cbDelivery = new QComboBox(cuerpo);
  cbDelivery->setObjectName("cbDelivery");
  c->addWidget(cbDelivery);
  c->addWidget(new QLabel("Observación:", cuerpo));
  mmObservacion = new QPlainTextEdit(cuerpo);
  mmObservacion->setObjectName("mmObservacion");
  c->addWidget(mmObservacion, 1);
  capas->addWidget(cuerpo, 1);
  auto* footer = new TKestrovaLiteFormFooter(this);
  footer->setObjectName("Footer");
  footer->Eliminar->hide();
  capas->addWidget(footer);
  CrearAccionesDialogo(this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.Footer = footer});
  connect(cbDelivery, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Clearing a combo reports index -1, which must not wipe the chosen id.
    if (i >= 0) IdDelivery = cbDelivery->itemData(i).toString().toStdString();
  });
  connect(mmObservacion, &QPlainTextEdit::textChanged, this,
          [this] { Observacion = mmObservacion->toPlainText().toStdString(); });
  AplicarTema(this);
}

void TfrmSeleccionarDelivery::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TfrmSeleccionarDelivery::FormShow() {
  const std::string obs = Observacion;
  mmObservacion->setPlainText(QString::fromStdString(obs));
  // Setting the text fires the handler, which stores the editor's version, for instance with
  // "\r\n" turned into "\n". Putting the copy back keeps an unedited observation exactly as it
  // came.
  Observacion = obs;
  if (Delivery == nullptr || !Delivery->Active() || Delivery->IsEmpty()) return;
  const std::string buscado = IdDelivery;
  // Adding the first item to an empty combo makes it current; unblocked, that signal would replace
  // IdDelivery with the first rider.
  const QSignalBlocker sinSenales(cbDelivery);
  cbDelivery->clear();
  // An empty or unknown id falls back to the first row.
  int elegido = 0;
  Delivery->First();
  for (int n = 0; !Delivery->Eof(); Delivery->Next(), ++n) {
    const std::string id = Campo(*Delivery, "id");
    cbDelivery->addItem(QString::fromStdString(Campo(*Delivery, "sCodDelivery") + " - " + Campo(*Delivery, "sApellido") +
                                               " " + Campo(*Delivery, "sNombre")),
                        QString::fromStdString(id));
    // The last row with the given id.
    if (!buscado.empty() && id == buscado) elegido = n;
  }
  cbDelivery->setCurrentIndex(elegido);
  // Signals are still blocked here, so the id of the selected row is stored by hand.
  IdDelivery = cbDelivery->itemData(elegido).toString().toStdString();
}

bool SeleccionarDelivery(TDataSet* delivery, std::string& idDelivery, std::string& observacion, QWidget* owner) {
  TfrmSeleccionarDelivery f(owner);
  f.Delivery = delivery;
  f.IdDelivery = idDelivery;
  f.Observacion = observacion;
  // Cancel ends with 2 and Escape with 0, so only 1 counts as accepted.
  if (f.exec() != 1) return false;
  idDelivery = f.IdDelivery;
  observacion = f.Observacion;
  return true;
}
