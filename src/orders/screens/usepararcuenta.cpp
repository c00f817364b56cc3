/*
 * Splits a table's items over several lists and saves the result. Entradas holds the data and
 * Listas shows it: both have one element per sub-account, and row i of a list is entry i of its
 * vector. FormShow fills Entradas, ConstruirListas builds the widgets from it, Mover changes both
 * together, and actOKExecute saves Entradas alone without looking at the widgets.
 */
#include "orders/screens/usepararcuenta.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "core/globales.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmSepararCuenta::TfrmSepararCuenta(QWidget* owner) : QDialog(owner) {
  setObjectName("frmSepararCuenta");
  setWindowTitle("Separar Cuenta");
  resize(760, 520);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("SEPARAR CUENTA");
  capas->addWidget(Header);
  sbMain = new QScrollArea(this);
  sbMain->setObjectName("sbMain");
  sbMain->setWidgetResizable(true);
  // The lists scroll vertically by themselves; this area only needs to scroll sideways. Two lists
  // take 2 x 170 + 70 = 410 pixels and fit the initial 760, four take 4 x 170 + 3 x 70 = 890 and
  // do not.
  sbMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* contenido = new QWidget(sbMain);
  capaListas_ = new QHBoxLayout(contenido);
  capaListas_->setContentsMargins(4, 4, 4, 4);
  capaListas_->setSpacing(0);
  sbMain->setWidget(contenido);
  capas->addWidget(sbMain, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actOKExecute(); }, [this] { actCancelarExecute(); }, {.NombreAceptar = "actOK", .Footer = Footer});
  actOK = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  Footer->Eliminar->hide();
  AplicarTema(this);
}

void TfrmSepararCuenta::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // ConstruirListas only adds widgets, so a second run would leave the old lists beside the new
  // ones.
  if (mostrado_) return;
  mostrado_ = true;
  try {
    FormShow();
  } catch (const std::exception& ex) {
    LogErrorRutina("TfrmSepararCuenta.FormShow", ex.what());
    MessageDlg("Error", ex.what(), mtError, mbOK);
    // The close waits for the event loop, because done() inside showEvent would come before exec()
    // is running its loop.
    QTimer::singleShot(0, this, [this] { done(mrCancel); });
  }
}

void TfrmSepararCuenta::FormShow() {
  const int n = std::max(CantidadCuentas, 1);
  if (!CargarAlMostrar) {
    // Entries set by the caller are kept; the vector is only brought to n, with empty sub-accounts
    // added or surplus ones dropped.
    Entradas.resize(static_cast<size_t>(n));
  } else if (!CargarListasCuentas(Mesa, n, Entradas)) {
    MessageDlg("", "Debe tener la última versión de la base de datos para continuar.", mtWarning, mbOK);
    QTimer::singleShot(0, this, [this] { done(mrCancel); });
    return;
  }
  ConstruirListas();
}

void TfrmSepararCuenta::ConstruirListas() {
  const int n = static_cast<int>(Entradas.size());
  Listas.assign(static_cast<size_t>(n), nullptr);
  const int alto = height();
  for (int k = 1; k <= n; ++k) {
    if (k > 1) {
      // The buttons between sub-accounts K-1 and K.
      auto* panel = new QWidget(sbMain->widget());
      panel->setObjectName(QString("pnlBotones%1").arg(k));
      panel->setFixedWidth(70);
      auto* derecha = new QPushButton(">", panel);
      derecha->setObjectName(QString("btnDerecha%1").arg(k));
      derecha->setProperty("Tag", k);
      derecha->setGeometry(10, std::max(alto / 2 - 110, 0), 50, 50);
      auto* izquierda = new QPushButton("<", panel);
      izquierda->setObjectName(QString("btnIzquierda%1").arg(k));
      izquierda->setProperty("Tag", k - 1);
      izquierda->setGeometry(10, std::max(alto / 2 - 60, 55), 50, 50);
      // Lists count from 1 on screen and from 0 in the vectors. For k = 2 the panel stands between
      // sub-accounts 1 and 2, so ">" calls Mover(0, 1) and "<" calls Mover(1, 0). `k` is captured
      // by value because the loop goes on changing it.
      connect(derecha, &QPushButton::clicked, this, [this, k] { Mover(k - 2, k - 1); });
      connect(izquierda, &QPushButton::clicked, this, [this, k] { Mover(k - 1, k - 2); });
      capaListas_->addWidget(panel);
    }
    auto* lista = new QListWidget(sbMain->widget());
    lista->setObjectName(QString("lstCuenta%1").arg(k));
    lista->setProperty("Tag", k);
    lista->setFixedWidth(170);
    for (const TProducto& e : Entradas[static_cast<size_t>(k - 1)]) lista->addItem(QString::fromStdString(e.Texto));
    capaListas_->addWidget(lista);
    Listas[static_cast<size_t>(k - 1)] = lista;
  }
  // The stretch takes the spare width, which keeps the lists together at the left.
  capaListas_->addStretch(1);
  // The constructor applied the theme before these lists and buttons existed, so it is applied
  // again.
  AplicarTema(this);
}

QPushButton* TfrmSepararCuenta::BotonDerecha(int k) const {
  return findChild<QPushButton*>(QString("btnDerecha%1").arg(k));
}
QPushButton* TfrmSepararCuenta::BotonIzquierda(int k) const {
  return findChild<QPushButton*>(QString("btnIzquierda%1").arg(k));
}

void TfrmSepararCuenta::Mover(int desde, int hacia) {
  if (desde < 0 || hacia < 0 || desde >= static_cast<int>(Listas.size()) || hacia >= static_cast<int>(Listas.size()))
    return;
  QListWidget* origen = Listas[static_cast<size_t>(desde)];
  const int fila = origen->currentRow();
  // A list can have a current row with nothing selected, so both are checked before an entry
  // moves.
  if (fila < 0 || origen->selectedItems().isEmpty()) return;
  auto& de = Entradas[static_cast<size_t>(desde)];
  // A copy, not a reference: the erase below would leave a reference pointing at another entry or
  // past the end.
  const TProducto e = de[static_cast<size_t>(fila)];
  Entradas[static_cast<size_t>(hacia)].push_back(e);
  Listas[static_cast<size_t>(hacia)]->addItem(QString::fromStdString(e.Texto));
  de.erase(de.begin() + fila);
  // takeItem hands the item over to the caller, so it has to be deleted here. Data and widget drop
  // the same row, which keeps their indexes equal.
  delete origen->takeItem(fila);
}

void TfrmSepararCuenta::actOKExecute() {
  try {
    GuardarSeparacionCuentas(Mesa, Entradas);
  } catch (const std::exception& e) {
    // Nothing was written: the table stays as it was.
    LogErrorRutina("TfrmSepararCuenta.actOKExecute", e.what());
    MessageDlg("Error", std::string("No se pudo separar la cuenta.\n") + e.what(), mtError, mbOK);
    // A failed save closes the dialog too, with the cancel result, so the caller sees mrOk only
    // after a completed save.
    done(mrCancel);
    return;
  }
  done(mrOk);
}

void TfrmSepararCuenta::actCancelarExecute() { done(mrCancel); }
void TfrmSepararCuenta::reject() { done(mrCancel); }
