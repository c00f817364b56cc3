/*
 * Fills, shows and repairs the list of doubtful electronic invoices. The dataset Comprobantes is
 * the shared state: FormShow loads it, LlenarGrilla copies it into the grid, and the main action
 * passes the same dataset to the headless review. The grid is only a copy, so a change to the
 * dataset shows once LlenarGrilla runs again. Loading, repairing and exporting go through
 * EjecutarAccion, while the message box and the save dialog are replaceable functions set in the
 * constructor.
 */
#include "einvoice/screens/uRevisarFE.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/globales.h"
#include "data/uExportar.h"
#include "einvoice/uRevisarFE.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

// The length is passed explicitly, so the text need not end in a null byte.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Grid columns (title, field).
constexpr std::pair<const char*, const char*> kColumnas[] = {
    {"PV", "idPV"},           {"Tipo", "idTipoDoc"}, {"Número", "idNumDoc"},        {"CAE", "CAE"},
    {"Vto CAE", "CAEFchVto"}, {"PV CAEA", "idPVCAEA"}, {"Razon Social", "sRazonSocial"},
};

}  // namespace

TfrmRevisarFE::TfrmRevisarFE(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmRevisarFE");
  setWindowTitle("Revisar Factura Electrónica");
  resize(900, 560);
  Mensaje = [](const std::string& c, const std::string& t, uint8_t tipo, uint8_t botones) {
    return MessageDlg(c, t, tipo, botones);
  };
  ElegirArchivo = [this] {
    QString filtro = "Excel 2010-2013 (*.xlsx)";
    // Only the formats the export writes; a name typed without extension
    // takes the chosen filter's.
    QString archivo = QFileDialog::getSaveFileName(this, "Exportar", QString(),
                                                   "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)", &filtro);
    // "ventas" with the ODS filter chosen becomes "ventas.ods"; "ventas.xlsx" stays as typed. A
    // cancelled dialog leaves the name empty, and the emptiness test keeps it from turning into a
    // bare ".xlsx".
    if (!archivo.isEmpty() && QFileInfo(archivo).suffix().isEmpty())
      archivo += filtro.contains("ods") ? ".ods" : ".xlsx";
    return archivo.toStdString();
  };

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QHBoxLayout();
  Titulo = new TKestrovaLiteFormHeader(this);
  Titulo->setObjectName("Titulo");
  Titulo->SetCaption("Revisar Factura Electrónica");
  barra->addWidget(Titulo, 1);
  btnExcel = new QPushButton("Excel", this);
  btnExcel->setObjectName("btnExcel");
  barra->addWidget(btnExcel);
  raiz->addLayout(barra);

  dbgComprobantes = new QTableWidget(0, static_cast<int>(std::size(kColumnas)), this);
  dbgComprobantes->setObjectName("dbgComprobantes");
  QStringList titulos;
  for (const auto& c : kColumnas) titulos << QString::fromUtf8(c.first);
  dbgComprobantes->setHorizontalHeaderLabels(titulos);
  dbgComprobantes->verticalHeader()->setVisible(false);
  dbgComprobantes->setAlternatingRowColors(true);
  dbgComprobantes->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgComprobantes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgComprobantes->horizontalHeader()->setStretchLastSection(true);
  // Six widths for seven columns: the last one, Razon Social, takes the remaining width through
  // the stretch set above.
  constexpr int kAnchos[] = {50, 50, 90, 160, 90, 70};
  for (int c = 0; c < static_cast<int>(std::size(kAnchos)); ++c) dbgComprobantes->setColumnWidth(c, kAnchos[c]);
  auto* cuerpo = new QVBoxLayout();
  cuerpo->setContentsMargins(10, 6, 10, 6);
  cuerpo->addWidget(dbgComprobantes, 1);
  lblPie = new QLabel(this);
  lblPie->setObjectName("lblPie");
  cuerpo->addWidget(lblPie);
  pbProgreso = new QProgressBar(this);
  pbProgreso->setObjectName("pbProgreso");
  pbProgreso->setVisible(false);
  cuerpo->addWidget(pbProgreso);
  raiz->addLayout(cuerpo, 1);

  auto* pie = new QHBoxLayout();
  pie->setContentsMargins(10, 4, 10, 8);
  pie->addStretch();
  btnGrabar = new QPushButton("Revisar", this);
  // The object name differs from the member name, so a lookup by object name has to use
  // "btnGuardar".
  btnGrabar->setObjectName("btnGuardar");
  btnCancelar = new QPushButton("CANCELAR", this);
  btnCancelar->setObjectName("btnCancelar");
  for (QPushButton* b : {btnGrabar, btnCancelar}) {
    b->setMinimumWidth(120);
    pie->addWidget(b);
  }
  raiz->addLayout(pie);

  // The buttons trigger these actions instead of calling the slots, so a click and its shortcut
  // key follow one path. Adding the actions to the form is what makes F10 and Esc work without a
  // menu.
  actGrabar = new QAction("Revisar", this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(Qt::Key_F10);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  addAction(actGrabar);
  addAction(actCancelar);
  connect(actGrabar, &QAction::triggered, this, &TfrmRevisarFE::actGrabarExecute);
  connect(actCancelar, &QAction::triggered, this, &TfrmRevisarFE::actCancelarExecute);
  connect(btnGrabar, &QPushButton::clicked, actGrabar, &QAction::trigger);
  connect(btnCancelar, &QPushButton::clicked, actCancelar, &QAction::trigger);
  connect(btnExcel, &QPushButton::clicked, this, &TfrmRevisarFE::btnExcelClick);
  // Shows the empty state before any load: a table that is not active counts as zero rows.
  LlenarGrilla();
}

void TfrmRevisarFE::FormShow() {
  if (!CargarAlMostrar) return;
  EjecutarAccion("TfrmRevisarFE.FormShow", [this] { CargarComprobantesConError(); });
}

// The "::" is needed: inside the class the plain name finds this method, which takes no argument
// and hides the free function.
void TfrmRevisarFE::CargarComprobantesConError() {
  ::CargarComprobantesConError(Comprobantes);
  LlenarGrilla();
}

// Rebuilds the grid from the dataset and moves the dataset's cursor, leaving it on the first row
// when there are rows. The row count has to be set before the cells, because setItem does nothing
// for a row that does not exist.
void TfrmRevisarFE::LlenarGrilla() {
  const int filas = Comprobantes.Active() ? Comprobantes.RecordCount() : 0;
  dbgComprobantes->setRowCount(filas);
  if (filas > 0) {
    int r = 0;
    for (Comprobantes.First(); !Comprobantes.Eof(); Comprobantes.Next(), ++r)
      for (int c = 0; c < static_cast<int>(std::size(kColumnas)); ++c) {
        // A field the dataset lacks and a NULL value both give an empty cell. The grid owns the
        // items and deletes the one it replaces, so refilling does not leak.
        const TField* f = Comprobantes.FindField(kColumnas[c].second);
        dbgComprobantes->setItem(r, c, new QTableWidgetItem(f && !f->IsNull() ? Q(f->AsString()) : QString()));
      }
    Comprobantes.First();
    btnGrabar->setText("Corregir");
    actGrabar->setText("Corregir");
  }
  lblPie->setText(Q(std::to_string(filas) + " comprobantes"));
}

// An empty or unopened list ends the screen with result 1 after the message. Otherwise nothing is
// changed unless the operator answers OK.
void TfrmRevisarFE::actGrabarExecute() {
  EjecutarAccion("TfrmRevisarFE.actGrabarExecute", [this] {
    if (!Comprobantes.Active() || Comprobantes.IsEmpty()) {
      Mensaje("", "No se encontraron mas errores.", mtInformation, mbOK);
      done(1);
      return;
    }
    if (Mensaje(kNombreAplicacion, "Se modificaran las facturas cambiandolas a CAE/CAEA. ¿Esta seguro?",
                mtConfirmation, mbOK | mbCancel) == mrOk)
      RevisarComprobantes();
  });
}

// Grid painting is suspended during the review, so each way out has to turn it on again. After an
// exception the grid is refilled too, since some rows may already have been handled, and the
// exception then goes on to the action wrapper.
void TfrmRevisarFE::RevisarComprobantes() {
  dbgComprobantes->setUpdatesEnabled(false);
  TResultadoRevisionFE r{};
  try {
    // The bar shows once the login is in hand, at the first row.
    r = ::RevisarComprobantes(Comprobantes, [this](int fila) {
      // Rows are counted from 1. With 8 invoices the maximum becomes 8 and the third call sets the
      // bar to 3. The events are processed here so that the bar gets drawn before the loop goes on
      // holding the thread.
      if (fila == 1) {
        pbProgreso->setMaximum(Comprobantes.RecordCount());
        pbProgreso->setVisible(true);
        QCoreApplication::processEvents();
      }
      pbProgreso->setValue(fila);
    });
  } catch (...) {
    dbgComprobantes->setUpdatesEnabled(true);
    LlenarGrilla();
    throw;
  }
  dbgComprobantes->setUpdatesEnabled(true);
  // Without a connection the grid keeps its rows and the screen stays open, so the operator can
  // try again.
  if (r == TResultadoRevisionFE::SinConexion) {
    Mensaje("", "No se puede conectar con AFIP, intente de nuevo.", mtInformation, mbOK);
    return;
  }
  LlenarGrilla();
}

void TfrmRevisarFE::btnExcelClick() {
  EjecutarAccion("TfrmRevisarFE.btnExcelClick", [this] {
    // A missing ElegirArchivo counts as a cancelled dialog. The exported columns come from
    // kColumnasRevisionFE, a separate list from the grid's kColumnas, so a column added to one
    // does not appear in the other.
    const std::string archivo = ElegirArchivo ? ElegirArchivo() : std::string();
    if (archivo.empty()) return;
    ExportarDatasetAPlanilla(Comprobantes, archivo, {std::begin(kColumnasRevisionFE), std::end(kColumnasRevisionFE)});
  });
}

// The form lives on the stack and is destroyed on return, so only the modal result outlives the
// call.
int AbrirRevisarFE(QWidget* owner) {
  TfrmRevisarFE pantalla(owner);
  AplicarTemaFormulario(&pantalla);
  return pantalla.exec();
}
