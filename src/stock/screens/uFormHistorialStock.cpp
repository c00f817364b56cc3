/*
 * Shows the stock movements of one product in the current IdDepositoActual, coloured by sign, with
 * a total at the foot. AbrirHistorialStock fills in the product before the window opens, because
 * FormShow uses it to read the last inventory and load the rows. MostrarHistorial loads, totals
 * and then filters; the toggle runs it again, while typing in the search box only filters. The
 * free functions of the same names do the data work on sqlqyHistorial, which the window's methods
 * share.
 */
#include "stock/screens/uFormHistorialStock.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "stock/screens/uModeloColores.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

// Lives outside the window, so its value outlasts each opening.
std::string CampoFiltroHistorialStock;

namespace {
// uuid stays hidden: it is not among the columns shown.
const std::vector<std::string> kColumnasHistorial = {"Carga", "Descripcion", "Tipo", "Cantidad", "Acumulado", "Operador"};
}  // namespace

TfrmHistorialStock::TfrmHistorialStock(QWidget* owner)
    : TfrmListaBase("frmHistorialStock", "Historial de Stock", "HISTORIAL DE STOCK", CampoFiltroHistorialStock,
                    "Descripcion", owner) {
  Grilla->setObjectName("dbgHistorial");
  // Lines that take stock out on red, the others on green.
  UsarModeloColores(
      *this,
      [this](int fila) {
        TColoresFila c;
        const int i = sqlqyHistorial.IndiceCampo("Cantidad");
        // Without the column, or past the last record, the row gets the default colours.
        if (i < 0 || fila >= sqlqyHistorial.RecordCount()) return c;
        const TValor& v = sqlqyHistorial.ValorEn(fila, i);
        // A value that is neither real nor integer counts as 0: -3 is red, 0 and 5 are green.
        const double cantidad = v.tipo() == TValor::Tipo::Real ? v.real() : v.tipo() == TValor::Tipo::Entero ? v.entero() : 0;
        c.Fondo = cantidad < 0 ? QColor(253, 217, 215) : QColor(219, 239, 220);
        c.Texto = cantidad < 0 ? QColor(127, 35, 52) : QColor(40, 91, 53);
        return c;
      },
      kColumnasHistorial);
  Modelo->SetTitulo("uuid", "UUID");
  Modelo->SetTitulo("Acumulado", "Stock");
  auto* lh = qobject_cast<QBoxLayout*>(Header->layout());
  bbtnVerificar = new QPushButton(QString::fromUtf8("↻"), Header);
  bbtnVerificar->setObjectName("bbtnVerificar");
  bbtnVerificar->setToolTip(QString::fromUtf8("Enviar de nuevo en la próxima sincronización"));
  // Goes in just before the header's last item.
  if (lh != nullptr) lh->insertWidget(lh->count() - 1, bbtnVerificar);
  // A title and its value take two columns: 0 and 1, 2 and 3, 4 and 5. The toggle then has row 1
  // and the filter row 2.
  auto etiqueta = [&](const char* nombre, const QString& titulo, int columna) {
    Filtros->addWidget(new QLabel(titulo, TituloPanel), 0, columna);
    auto* l = new QLabel(TituloPanel);
    l->setObjectName(nombre);
    Filtros->addWidget(l, 0, columna + 1);
    return l;
  };
  lblProducto = etiqueta("lblProducto", "Producto:", 0);
  lblDescripcion = etiqueta("lblDescripcion", QString::fromUtf8("Descripción:"), 2);
  lblStock = etiqueta("lblStock", "Stock:", 4);
  chkUltimoInventario = Interruptor("chkUltimoInventario", QString::fromUtf8("Mostrar desde último Inventario"), 1, 0,
                                    [this] { MostrarHistorial(); }, &lblUltimoInventario);
  lblFiltrar = new QLabel("Filtrar por Descripcion", TituloPanel);
  lblFiltrar->setObjectName("lblFiltrar");
  edtBuscar = new QLineEdit(TituloPanel);
  edtBuscar->setObjectName("edtBuscar");
  Filtros->addWidget(lblFiltrar, 2, 0, 1, 2);
  Filtros->addWidget(edtBuscar, 2, 2, 1, 4);
  connect(edtBuscar, &QLineEdit::textChanged, this, Accion("edtBuscarChange", [this] { FiltrarHistorial(); }));
  connect(bbtnVerificar, &QPushButton::clicked, this, Accion("bbtnVerificarClick", [this] { bbtnVerificarClick(); }));
  // Cuts every connection already made to this signal, so it has to come before the connect below;
  // without it a click would also run any earlier handler.
  disconnect(bbtnExportar, &QPushButton::clicked, nullptr, nullptr);
  connect(bbtnExportar, &QPushButton::clicked, this, Accion("bbtnExportarClick", [this] { bbtnExportarClick(); }));
  // No action list here: F10 does nothing; "OK" closes with 1.
  actGrabar->setShortcut(QKeySequence());
  connect(Footer->Guardar, &QAbstractButton::clicked, actGrabar, &QAction::trigger);
  Footer->Guardar->setText("OK");
  Footer->Eliminar->setVisible(false);
  Footer->Cancelar->setVisible(false);
  Ahora = [] { return Now(); };
  MostrarColumnas(kColumnasHistorial);
  AplicarTemaFormulario(this);
}

void TfrmHistorialStock::MostrarFiltro(const QString& texto) { lblFiltrar->setText(texto); }

void TfrmHistorialStock::FormShow() {
  // Read first: MostrarHistorial passes on the date and quantity set here.
  const TUltimoInventario u = LeerUltimoInventario(idProducto, LocalPOS.IdDepositoActual.Get());
  fUltimoInventario = u.Fecha;
  rCantidadUltimoInventario = u.Cantidad;
  chkUltimoInventario->setVisible(u.Hay());
  if (lblUltimoInventario != nullptr) lblUltimoInventario->setVisible(u.Hay());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Cursor {
    // The destructor restores the cursor even when the load throws.
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  MostrarHistorial();
}

std::string TfrmHistorialStock::PrimerDiaDeStock() const {
  // The :: reaches the free function, which this method hides. The time comes from Ahora, so
  // replacing that member changes the clock used here.
  return ::PrimerDiaDeStock(chkUltimoInventario->isChecked(), fUltimoInventario, Ahora());
}

void TfrmHistorialStock::MostrarHistorial() {
  ::MostrarHistorial(sqlqyHistorial, idProducto, LocalPOS.IdDepositoActual.Get(), PrimerDiaDeStock(),
                     chkUltimoInventario->isChecked(), rCantidadUltimoInventario);
  // The total is taken once per load; typing in the search box leaves it alone. Quantities 10, -3
  // and a non-numeric value give 7.
  double suma = 0;
  if (sqlqyHistorial.Active())
    for (int i = 0; i < sqlqyHistorial.RecordCount(); ++i) {
      const TValor& v = sqlqyHistorial.ValorEn(i, sqlqyHistorial.IndiceCampo("Cantidad"));
      suma += v.tipo() == TValor::Tipo::Real ? v.real() : v.tipo() == TValor::Tipo::Entero ? v.entero() : 0;
    }
  Modelo->SetPie("Cantidad", QString::fromStdString(RealATexto2Decimales(suma)));
  // Applies the text already in the search box to the new rows.
  FiltrarHistorial();
}

void TfrmHistorialStock::FiltrarHistorial() {
  ::FiltrarHistorial(sqlqyHistorial, CampoFiltro, edtBuscar->text().toStdString());
}

void TfrmHistorialStock::bbtnVerificarClick() {
  if (!sqlqyHistorial.Active() || sqlqyHistorial.IsEmpty()) return;
  // Tabla and uuid come from the current record, though neither is a column on show.
  const TResultadoMarcar r = MarcarParaSubir(sqlqyHistorial.FieldByName("Tabla").AsString(),
                                             sqlqyHistorial.FieldByName("uuid").AsString());
  if (!r.Error.empty()) MessageDlg("Error", r.Error, mtError, mbOK);
  if (r.Marcado) InformarLista(this, "La informacion se enviara en la proxima sincronizacion.");
}

void TfrmHistorialStock::bbtnExportarClick() {
  // Exports more than the grid shows: Fecha, uuid, Encontrado and Tabla join the six visible
  // columns.
  ExportarLista(sqlqyHistorial, {"Fecha", "Carga", "Descripcion", "Tipo", "Cantidad", "Operador", "uuid", "Acumulado",
                                 "Encontrado", "Tabla"});
}

int AbrirHistorialStock(QWidget* owner, const std::string& codigo, const std::string& nombre, double stock,
                        const std::string& idProducto) {
  // Covers only the building of the window; FormShow sets its own wait cursor while loading.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TfrmHistorialStock f(owner);
  f.lblProducto->setText(QString::fromStdString(codigo));
  f.lblDescripcion->setText(QString::fromStdString(nombre));
  // Shown as the caller gives it; the loaded rows don't change it.
  f.lblStock->setText(QString::fromStdString(RealATexto2Decimales(stock)));
  f.idProducto = idProducto;
  QApplication::restoreOverrideCursor();
  return f.exec();
}
