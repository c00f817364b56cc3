/*
 * Lists the sales of the open cash register for one type of total, with a search box above and
 * sums below. Each load takes the same path: the permission, the register, the search text and the
 * search field make one query, whose rows replace the grid's contents. Typing reloads at once,
 * while a click on a title only picks the field for the next load. Setting the type does not
 * reload either, so it belongs before the dialog is shown.
 */
#include "backoffice/screens/utotaltarjetas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/uCierreCaja.h"
#include "backoffice/uTotalTarjetas.h"
#include "checkout/uComprobanteLocal.h"
#include "core/uFormatosMoneda.h"
#include "data/uDatosVenta.h"
#include "ui/uEjecutarAccion.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct TColumna {
  const char* titulo;
  // Becomes the search field when the column's title is clicked, so it has to be a name the query
  // knows.
  const char* campo;
  int indice;  // in the query's result
  int ancho;
  // Only right-aligns the cell; how a number is written depends on the value's own type, in Texto.
  bool importe;
};
// Result columns: 0 id, 1 fCarga, 2 idTipoDoc, 3 idPV, 4 idNumDoc,
// 5 rTotalPago, 6 rTotBruto, 7 sRazonSocial, 8 sCondPago, 9 sCondVenta,
// 10 bAnulado, 11 rTotSaldo.
constexpr TColumna kColumnas[] = {
    {"Fecha", "fCarga", 1, 150, false},       {"Tipo", "idTipoDoc", 2, 40, false},
    {"PV", "idPV", 3, 40, false},             {"Numero", "idNumDoc", 4, 61, false},
    {"Total Pago", "rTotalPago", 5, 73, true}, {"Total Venta", "rTotBruto", 6, 79, true},
    {"Cliente", "sRazonSocial", 7, 100, false}, {"Cond. Pago", "sCondPago", 8, 76, false},
};

// Null gives an empty text. Integers are written plainly, so a voucher number 1234 stays 1234,
// while reals are written as money with two decimals.
std::string Texto(const TValor& v) {
  if (v.EsNulo()) return {};
  if (v.tipo() == TValor::Tipo::Entero) return std::to_string(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return FormatearMonedaConMiles(Currency::FromDouble(v.real()), 2);
  return std::string(v.texto());
}
// Null counts as zero. Whatever is not an integer is read as a real, so this is meant for the
// amount columns only.
Currency Importe(const TValor& v) {
  if (v.EsNulo()) return {};
  return v.tipo() == TValor::Tipo::Entero ? Currency::FromInt(v.entero()) : Currency::FromDouble(v.real());
}

}  // namespace

TfrmTotalTarjetas::TfrmTotalTarjetas(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmTotalTarjetas");
  setWindowTitle("Total Tarjetas");
  resize(760, 520);
  auto* raiz = new QVBoxLayout(this);
  lblTitulo = new QLabel("Total Tarjetas", this);
  lblTitulo->setObjectName("CaptionTitulo");
  QFont f = lblTitulo->font();
  f.setPointSize(16);
  f.setBold(true);
  lblTitulo->setFont(f);
  raiz->addWidget(lblTitulo);
  lblBuscarVenta = new QLabel("Haga clic en una de las cabeceras para buscar", this);
  raiz->addWidget(lblBuscarVenta);
  edtBuscarVenta = new QLineEdit(this);
  edtBuscarVenta->setObjectName("edtBuscarVenta");
  raiz->addWidget(edtBuscarVenta);
  // Eight is the length of kColumnas; the loops and the title check below repeat it and must
  // change together with it.
  dbgVentas = new QTableWidget(0, 8, this);
  dbgVentas->setObjectName("dbgVentas");
  QStringList titulos;
  for (int i = 0; i < 8; ++i) {
    titulos << QString::fromUtf8(kColumnas[i].titulo);
    dbgVentas->setColumnWidth(i, kColumnas[i].ancho);
  }
  dbgVentas->setHorizontalHeaderLabels(titulos);
  dbgVentas->verticalHeader()->setVisible(false);
  dbgVentas->verticalHeader()->setDefaultSectionSize(32);
  dbgVentas->setAlternatingRowColors(true);
  dbgVentas->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgVentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgVentas->horizontalHeader()->setStretchLastSection(true);
  raiz->addWidget(dbgVentas, 1);
  lblPie = new QLabel(this);
  lblPie->setObjectName("lblPie");
  raiz->addWidget(lblPie);
  auto* pie = new QHBoxLayout();
  pie->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnGuardar");
  pie->addWidget(ok);
  raiz->addLayout(pie);
  // The footer's save button is captioned OK and closes as cancel does.
  connect(ok, &QPushButton::clicked, this, [this] { done(2); });
  // F10 closes with 1, unlike the button's 2, so the result tells the two apart.
  auto* actOK = new QAction("OK", this);
  actOK->setShortcut(Qt::Key_F10);
  connect(actOK, &QAction::triggered, this, [this] { done(1); });
  addAction(actOK);
  connect(edtBuscarVenta, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("TfrmTotalTarjetas.edtBuscarVentaChange", [this] { CargarVentasPorTipo(); }); });
  connect(dbgVentas->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { dbgVentasTitleClick(c); });
}

void TfrmTotalTarjetas::SetTipo(int tipo) {
  // For the type already set nothing changes, and the captions given in the constructor stay.
  if (tipo == tipo_) return;
  tipo_ = tipo;
  const QString caption = Q(CaptionTotalTarjetas(tipo));
  setWindowTitle(caption);
  lblTitulo->setText(caption);
}

void TfrmTotalTarjetas::dbgVentasTitleClick(int columna) {
  // The number indexes kColumnas below, so anything outside its eight entries is dropped first.
  if (columna < 0 || columna >= 8) return;
  lblBuscarVenta->setText(QString::fromUtf8(kColumnas[columna].titulo));
  edtBuscarVenta->setFocus();
  CampoBusqueda = kColumnas[columna].campo;
}

void TfrmTotalTarjetas::FormShow() {
  // With the flag off, showing the dialog runs no query and leaves the grid as it is.
  if (!RefrescarAlMostrar) return;
  EjecutarAccion("TfrmTotalTarjetas.Refrescar", [this] { Refrescar(); });
}

void TfrmTotalTarjetas::Refrescar() { CargarVentasPorTipo(); }

void TfrmTotalTarjetas::CargarVentasPorTipo() {
  // A missing permission does not end the load here; the answer is passed on to the query.
  const bool verVentas = PermisoCierre("actVerVentas");
  std::string idCaja;
  ObtenerIdCajaAbierta(idCaja);
  const TSentenciaSQL s =
      ConsultaVentasPorTipo(tipo_, idCaja, edtBuscarVenta->text().toStdString(), CampoBusqueda, verVentas, Reloj());
  const auto filas = LeerFilasComprobante("Ventas", s.Texto, s.Parametros);
  dbgVentas->setRowCount(static_cast<int>(filas.size()));
  Currency pagos, ventas;
  for (int r = 0; r < static_cast<int>(filas.size()); ++r) {
    const auto& f = filas[static_cast<size_t>(r)];
    for (int c = 0; c < 8; ++c) {
      auto* celda = new QTableWidgetItem(Q(Texto(f[static_cast<size_t>(kColumnas[c].indice)])));
      if (kColumnas[c].importe) celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Columns 9 to 11 of the result have no cell of their own and only decide the look of the
      // row. It is set cell by cell, since each item carries its own font and colour.
      const bool credito = Texto(f[9]) != "CDO";
      // Tested before credit, so an annulled credit sale is struck out and gets no balance colour.
      if (Texto(f[10]) == "T") {
        QFont fuente = celda->font();
        fuente.setStrikeOut(true);
        celda->setFont(fuente);
      } else if (credito) {
        const Currency bruto = Importe(f[6]);
        // A null balance means the whole total is still owed. For a total of 100, a balance of 0
        // is green, 100 or null is red and 40 is yellow. Zero is tested first, so a sale with
        // total and balance both 0 is green.
        const Currency saldo = f[11].EsNulo() ? bruto : Importe(f[11]);
        QFont fuente = celda->font();
        fuente.setBold(true);
        celda->setFont(fuente);
        celda->setForeground(saldo == Currency() ? QColor(0, 0x80, 0)
                             : bruto == saldo      ? QColor(0xFF, 0, 0)
                                                   : QColor(0xF2, 0xF2, 0));
      }
      // The table owns the item and deletes the one it replaces, so reloading does not pile up
      // cells.
      dbgVentas->setItem(r, c, celda);
    }
    // Summed from the values of the result, not from the formatted cell text.
    pagos += Importe(f[5]);
    ventas += Importe(f[6]);
  }
  lblPie->setText(QString::number(filas.size()) + " filas   Total Pago: " + Q(FormatearMonedaConMiles(pagos, 2)) +
                  "   Total Venta: " + Q(FormatearMonedaConMiles(ventas, 2)));
}
