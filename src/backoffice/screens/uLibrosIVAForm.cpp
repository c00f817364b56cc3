/*
 * Shows the VAT vouchers of a date range in a grid and exports them, for either the sales or the
 * purchases book, with compras_ choosing the title, columns, loader and export list. Both the
 * constructor and "Mostrar" go through btnMostrarVentasClick, which refills Tabla and redraws the
 * grid over it. The export writes what the last load left in Tabla, so dates changed since then
 * have no effect until "Mostrar" is pressed.
 */
#include "backoffice/screens/uLibrosIVAForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "backoffice/uLibrosIVA.h"
#include "backoffice/uOficinaGrillas.h"
#include "ui/uEjecutarAccion.h"

namespace {
// A true third value puts the column in the footer sums. Titles need not match fields: RazonSocial
// is headed "Cliente" in both books. Purchases add the branch and further taxes, while sales split
// the VAT into IVA0, IVA105 and IVA21.
std::vector<TGrillaOficina::Columna> Columnas(bool compras) {
  if (compras)
    return {{"Fecha", "Fecha"}, {"Tipo", "Tipo"}, {"PV", "PV"}, {"Numero", "Numero"}, {"Sucursal", "Sucursal"},
            {"RazonSocial", "Cliente"}, {"CUIT", "CUIT"}, {"Provincia", "Provincia"}, {"Anulado", "Anulado"},
            {"CondVenta", "Condicion Venta"}, {"Neto", "Total Neto", true}, {"Descuentos", "Total Descuento", true},
            {"IVA", "IVA", true}, {"IIBB", "IIBB", true}, {"IINTERNO", "Interno", true}, {"OTROS", "Otros", true},
            {"OTROSMUNICIPAL", "Otros Munic.", true}, {"OTROSPROVINCIAL", "Otros Prov.", true},
            {"Total", "Total", true}};
  return {{"Fecha", "Fecha"}, {"Tipo", "Tipo"}, {"PV", "PV"}, {"Numero", "Numero"}, {"RazonSocial", "Cliente"},
          {"CUIT", "CUIT"}, {"Provincia", "Provincia"}, {"Anulado", "Anulado"}, {"CondVenta", "Condicion Venta"},
          {"Neto", "Total Neto", true}, {"Descuentos", "Descuentos", true}, {"IVA0", "IVA 0", true},
          {"IVA105", "IVA 10.5", true}, {"IVA21", "IVA 21", true}, {"IIBB", "IIBB", true},
          {"IInterno", "Imp. Interno", true}, {"Total", "Total", true}};
}
TDateTime FechaDe(const QDate& d) { return CodificarFechaHora(d.year(), d.month(), d.day()); }
}  // namespace

TfrmLibroIVA::TfrmLibroIVA(bool compras, QWidget* owner) : QDialog(owner), compras_(compras) {
  setObjectName(compras ? "frmIVACompras" : "frmIVAVentas");
  setWindowTitle(compras ? "IVA Compras" : "IVA Ventas");
  auto* capa = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout();
  auto* titulo = new QLabel(compras ? "IVA COMPRAS" : "IVA VENTAS", this);
  titulo->setStyleSheet("font-weight: bold; font-size: 16pt;");
  cabecera->addWidget(titulo, 1);
  auto* exportar = new QPushButton("Exportar", this);
  exportar->setObjectName("bbtnExportar1");
  cabecera->addWidget(exportar);
  capa->addLayout(cabecera);
  auto* filtro = new QHBoxLayout();
  const QDate hoy = QDate::currentDate();
  deVentasDesde = new QDateEdit(hoy, this);
  deVentasDesde->setObjectName("deVentasDesde");
  deVentasHasta = new QDateEdit(hoy, this);
  deVentasHasta->setObjectName("deVentasHasta");
  auto* mostrar = new QPushButton("Mostrar", this);
  mostrar->setObjectName("btnMostrarVentas");
  filtro->addWidget(new QLabel("Desde", this));
  filtro->addWidget(deVentasDesde);
  filtro->addWidget(new QLabel("Hasta", this));
  filtro->addWidget(deVentasHasta);
  filtro->addWidget(mostrar);
  filtro->addStretch(1);
  capa->addLayout(filtro);
  dbgVentas = new TGrillaOficina(Tabla, Columnas(compras), "dbgVentas", this);
  capa->addWidget(dbgVentas, 1);
  auto* ok = new QPushButton("OK", this);
  capa->addWidget(ok, 0, Qt::AlignRight);
  // Closes with result 2, neither Rejected (0) nor Accepted (1), so a caller must not test for
  // Accepted.
  connect(ok, &QPushButton::clicked, this, [this] { done(2); });
  connect(mostrar, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnMostrarVentasClick", [this] { btnMostrarVentasClick(); }); });
  connect(exportar, &QPushButton::clicked, this,
          [this] { EjecutarAccion("bbtnExportarClick", [this] { bbtnExportarClick(); }); });
  resize(1000, 600);
  // First load, with both dates at today. It comes last because the slot reads the date edits and
  // refreshes dbgVentas, which must exist by then.
  EjecutarAccion("FormCreate", [this] { btnMostrarVentasClick(); });
}

// Tabla is a member and dies before the QWidget base deletes the child widgets, while the grid
// keeps a reference to it. Deleting the grid here ends it first and takes it out of the child
// list, so it is not deleted twice.
TfrmLibroIVA::~TfrmLibroIVA() { delete dbgVentas; }

void TfrmLibroIVA::btnMostrarVentasClick() {
  Tabla.Close();
  if (compras_)
    CargarIVACompras(FechaDe(deVentasDesde->date()), FechaDe(deVentasHasta->date()), Tabla);
  else
    CargarIVAVentas(FechaDe(deVentasDesde->date()), FechaDe(deVentasHasta->date()), Tabla);
  dbgVentas->Refrescar();
}

void TfrmLibroIVA::bbtnExportarClick() {
  // A table that is closed or has no vouchers ends here, before a file is asked for.
  if (!Tabla.Active() || Tabla.IsEmpty()) return;
  std::string archivo;
  if (ElegirArchivo) {
    archivo = ElegirArchivo();
  } else {
    // The sales book starts in the removable drive, the purchases book in
    // the dialog's own folder.
    const QString carpeta = compras_ ? QString() : QString::fromStdString(CarpetaInicialExportar());
    archivo = QFileDialog::getSaveFileName(this, "Exportar", carpeta, kFiltroExportar).toStdString();
  }
  // Empty when the choice was cancelled; nothing is written.
  if (archivo.empty()) return;
  ExportarTablaOficina(Tabla, archivo, compras_ ? std::vector<std::string>{} : ColumnasExportarIVAVentas());
}
