/*
 * Looks up a product from typed text and shows the answer in one label, working on a product table
 * that the caller lends. Both ways into the search end in tmrBuscarProductoTimer: a text change
 * arms the timer, while Enter calls the handler directly. The search runs first, and the reply is
 * then built from the same table, text and list. MostrarConsultaDePrecios sets the table and the
 * list before exec, and clears the table's filter once the dialog is gone.
 */
#include "dialogs/screens/uConsultaDePrecios.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "dialogs/uBusquedaProductos.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

// Productos starts at the dialog's own table, so a search works even if no caller replaces it.
// propios_ is declared later and isn't constructed yet at this point; only its address is taken.
TfrmConsultaDePrecios::TfrmConsultaDePrecios(QWidget* owner) : QDialog(owner), Productos(&propios_) {
  setObjectName("frmConsultaDePrecios");
  setWindowTitle("Consulta de Precios");
  resize(640, 360);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  pnlHeader = new QWidget(this);
  pnlHeader->setObjectName("pnlHeader");
  pnlHeader->setStyleSheet("background:#4A4A4A;");
  auto* cabecera = new QVBoxLayout(pnlHeader);
  edtProducto = new TKestrovaLiteMaterialEdit(pnlHeader);
  edtProducto->setObjectName("edtProducto");
  edtProducto->SetTexto("Producto");
  QFont f = edtProducto->Edit->font();
  f.setPixelSize(21);
  edtProducto->Edit->setFont(f);
  cabecera->addWidget(edtProducto);
  capas->addWidget(pnlHeader);

  lblPrecio = new QLabel(this);
  lblPrecio->setObjectName("lblPrecio");
  lblPrecio->setAlignment(Qt::AlignCenter);
  lblPrecio->setWordWrap(true);
  QFont g = lblPrecio->font();
  g.setPixelSize(35);
  lblPrecio->setFont(g);
  capas->addWidget(lblPrecio, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  // Accepting and cancelling both close with mrCancel, so one visible button is enough.
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  capas->addWidget(Footer);
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
                           {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  Footer->Guardar->setText("OK");

  tmrBuscarProducto = new QTimer(this);
  tmrBuscarProducto->setObjectName("tmrBuscarProducto");
  tmrBuscarProducto->setInterval(100);
  connect(tmrBuscarProducto, &QTimer::timeout, this, &TfrmConsultaDePrecios::tmrBuscarProductoTimer);
  connect(edtProducto->Edit, &QLineEdit::textChanged, this, &TfrmConsultaDePrecios::edtProductoChange);
  edtProducto->Edit->installEventFilter(this);
  // A setting of 0 or less counts as one list: 0 gives 1, 3 stays 3.
  CantidadListas = std::max<int32_t>(1, LocalPOS.iCantidadListasDePrecios);
}

// Keys at 0, 40 and 90 ms share the search at 100 ms, which reads the text as it stands then; a
// key at 120 ms arms a new one for 220 ms.
void TfrmConsultaDePrecios::edtProductoChange() {
  // The search runs 100 ms after the first change: typing on does not put
  // it off.
  if (!tmrBuscarProducto->isActive()) tmrBuscarProducto->start();
}

bool TfrmConsultaDePrecios::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtProducto->Edit && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      tmrBuscarProducto->stop();
      tmrBuscarProductoTimer();
      // The key is consumed, so Enter reaches neither the edit nor the dialog, where Qt may press
      // a default button.
      return true;
    }
    if (tecla == Qt::Key_Escape || tecla == Qt::Key_F10) {
      actGrabarExecute();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmConsultaDePrecios::tmrBuscarProductoTimer() {
  // The timer is not single-shot: without this stop the search would repeat every 100 ms, even
  // while the error box below is open.
  tmrBuscarProducto->stop();
  const std::string texto = edtProducto->Edit->text().toStdString();
  // Qt does not support exceptions leaving a slot, so a failure ends here; the label then keeps
  // its previous text.
  try {
    BuscarProductoPorTexto(*Productos, texto, TVarianteBusqueda::ConsultaDePrecios, ListaActual);
    lblPrecio->setText(QString::fromStdString(RespuestaConsultaDePrecios(*Productos, texto, ListaActual, CantidadListas)));
  } catch (const std::exception& e) {
    LogErrorRutina("tmrBuscarProductoTimer", e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}

// Closing a modal dialog leaves it cancelled.
void TfrmConsultaDePrecios::actGrabarExecute() { done(mrCancel); }
void TfrmConsultaDePrecios::actCancelarExecute() { done(mrCancel); }

int MostrarConsultaDePrecios(QWidget* ventana, TkbmMemTable& productos, int32_t listaActual,
                             const std::function<void(QWidget* entrada)>& alCrear) {
  int r = mrCancel;
  {
    // The inner block destroys the dialog and its timer before the filter is reset, so no late
    // search can filter the table again.
    TfrmConsultaDePrecios f(ventana);
    f.Productos = &productos;
    f.ListaActual = listaActual;
    AplicarTemaFormulario(&f);
    // The entry handed over is valid only until this block ends.
    if (alCrear) alCrear(f.edtProducto->Edit);
    r = f.exec();
  }
  // The window's own view of its products comes back.
  productos.SetFiltered(false);
  productos.SetFilter(nullptr);
  return r;
}
