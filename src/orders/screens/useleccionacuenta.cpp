/*
 * Asks which sub-account of a table to load. SeleccionarCuentaDeMesa decides whether the question
 * is needed and, if so, runs the dialog, whose first show adds one button per sub-account. A click
 * and a typed number both end in Elegir, which stores CuentaElegida and closes with mrOk.
 */
#include "orders/screens/useleccionacuenta.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <string>

#include "orders/uSeparacionCuentas.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmSeleccionaCuenta::TfrmSeleccionaCuenta(QWidget* owner) : QDialog(owner) {
  setObjectName("frmSeleccionaCuenta");
  setWindowTitle("Seleccionar Cuenta");
  resize(560, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("SELECCIONAR CUENTA");
  capas->addWidget(Header);
  editNumeroDeMesa = new TKestrovaLiteMaterialEdit(this);
  editNumeroDeMesa->setObjectName("editNumeroDeMesa");
  editNumeroDeMesa->SetTexto("Número de cuenta");
  capas->addWidget(editNumeroDeMesa);
  sbMesas = new QScrollArea(this);
  sbMesas->setObjectName("sbMesas");
  sbMesas->setWidgetResizable(true);
  auto* contenido = new QWidget(sbMesas);
  grilla_ = new QGridLayout(contenido);
  grilla_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  sbMesas->setWidget(contenido);
  capas->addWidget(sbMesas, 1);
  editNumeroDeMesa->Edit->installEventFilter(this);
  // Runs at every edit of the text and sets the state of all buttons, so at most one is
  // highlighted; text that matches no button clears the highlight.
  connect(editNumeroDeMesa->Edit, &QLineEdit::textChanged, this, [this] {
    TMesaButton* elegido = BotonDelTexto();
    for (TMesaButton* b : Botones) b->SetSeleccionado(b == elegido);
  });
  AplicarTema(this);
}

void TfrmSeleccionaCuenta::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A second pass would add the same buttons again below the first ones.
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
  editNumeroDeMesa->Edit->setFocus();
}

void TfrmSeleccionaCuenta::FormShow() {
  CuentaElegida = 0;
  if (CargarAlMostrar)
    for (int cuenta : CuentasDeMesa(Mesa)) AgregarBoton(cuenta);
}

void TfrmSeleccionaCuenta::AgregarBoton(int cuenta) {
  const int p = static_cast<int>(Botones.size()) + 1;
  auto* b = new TMesaButton(sbMesas->widget());
  b->setObjectName(QString("btnMesa%1").arg(p));
  b->SetGrande(true);
  QFont f = b->font();
  f.setFamily("San Francisco");
  b->setFont(f);
  b->SetCaption(QString::number(cuenta));
  b->NroMesa = cuenta;
  // Elegir reads the chosen sub-account back from this property, so a button without it would
  // choose 0.
  b->setProperty("Tag", cuenta);
  b->setMinimumSize(100, 100);
  b->installEventFilter(this);
  // Four buttons to a row, counted from 0: the sixth (p = 6) goes to row 1, column 1.
  grilla_->addWidget(b, (p - 1) / 4, (p - 1) % 4);
  Botones.push_back(b);
}

TMesaButton* TfrmSeleccionaCuenta::BotonDelTexto() const {
  bool ok = false;
  const int n = editNumeroDeMesa->Edit->text().toInt(&ok);
  if (!ok) return nullptr;
  return sbMesas->widget()->findChild<TMesaButton*>(QString("btnMesa%1").arg(n));
}

void TfrmSeleccionaCuenta::Elegir(TMesaButton* b) {
  CuentaElegida = b->property("Tag").toInt();
  done(mrOk);
}

bool TfrmSeleccionaCuenta::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease) {
    if (auto* b = qobject_cast<TMesaButton*>(objeto);
        b != nullptr && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
      Elegir(b);
      return true;
    }
  }
  // The key after a number that names a button accepts it.
  if (objeto == editNumeroDeMesa->Edit && evento->type() == QEvent::KeyPress) {
    // The filter sees a key before the edit does. The digit that completes a number therefore
    // still finds the old text and is typed normally; the key after it finds the button, accepts
    // it and is swallowed, so it never reaches the edit.
    if (TMesaButton* b = BotonDelTexto()) {
      Elegir(b);
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

bool SeleccionarCuentaDeMesa(int mesa, int& cuenta) {
  cuenta = 0;
  // The order matters: ItemsEnSubcuentas is asked only once PedidosConCuentas has confirmed that
  // sub-accounts exist in the data.
  if (!PedidosConCuentas() || ItemsEnSubcuentas(mesa) == 0) return true;
  TfrmSeleccionaCuenta f;
  f.Mesa = mesa;
  // Esc ends with QDialog's own result 0, which is not mrOk, so `cuenta` stays 0 and the caller
  // gets false.
  if (f.exec() != mrOk) return false;
  cuenta = f.CuentaElegida;
  return true;
}
