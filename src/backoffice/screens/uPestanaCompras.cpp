/*
 * Filters purchase vouchers and shows the lines and payments of the selected one, with the actions
 * that annul it, credit it or export the lists. btnMostrarComprasClick copies the filter panel
 * into Oficina, has it load the list and refreshes the grid; dssqlqyComprasDataChange then loads
 * the detail of the current voucher and sets which actions are enabled. Annulment and credit note
 * ask for confirmation and a supervisor code, do their work and end in the same reload. The grids
 * refer to tables inside Oficina, so they must be destroyed before it.
 */
#include "backoffice/screens/uPestanaCompras.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "backoffice/screens/uAyudasPestanas.h"
#include "backoffice/uOficinaGrillas.h"
#include "core/globales.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

using namespace oficina;

// The parameter is moved into Contexto, so the body must use the member. Oficina is declared first
// and already built, which lets the date edits start from its Desde and Hasta and the grids bind
// to its tables.
TPestanaCompras::TPestanaCompras(TContextoOficina contexto, QWidget* parent)
    : QWidget(parent), Contexto(std::move(contexto)) {
  setObjectName("tsPanelCompras");
  auto* capa = new QVBoxLayout(this);
  gbFiltroCompras = new QWidget(this);
  gbFiltroCompras->setObjectName("gbFiltroCompras");
  gbFiltroCompras->setFixedHeight(40);
  auto* filtro = new QVBoxLayout(gbFiltroCompras);
  filtro->setContentsMargins(4, 2, 4, 2);
  QWidget* fila1 = Fila(gbFiltroCompras, false);
  QWidget* fila2 = Fila(gbFiltroCompras, true);
  deComprasDesde = new QDateEdit(QFecha(Oficina.Desde), fila1);
  deComprasDesde->setObjectName("deComprasDesde");
  deComprasHasta = new QDateEdit(QFecha(Oficina.Hasta), fila1);
  deComprasHasta->setObjectName("deComprasHasta");
  for (QDateEdit* d : {deComprasDesde, deComprasHasta}) d->setCalendarPopup(true);
  btnMostrarCompras = new QPushButton("Mostrar", fila1);
  btnMostrarCompras->setObjectName("btnMostrarCompras");
  btnMostrarVentasMore3 = new QPushButton("...", fila1);
  btnMostrarVentasMore3->setObjectName("btnMostrarVentasMore3");
  // The cast is unchecked: it relies on Fila having given the row a QHBoxLayout.
  auto* f1 = static_cast<QHBoxLayout*>(fila1->layout());
  f1->addWidget(new QLabel("Desde", fila1));
  f1->addWidget(deComprasDesde);
  f1->addWidget(new QLabel("Hasta", fila1));
  f1->addWidget(deComprasHasta);
  f1->addWidget(btnMostrarCompras);
  f1->addWidget(btnMostrarVentasMore3);
  f1->addStretch(1);
  chkComprasEstado = new QCheckBox(fila2);
  chkComprasEstado->setObjectName("chkComprasEstado");
  chkComprasEstado->setToolTip("Estado");
  cbComprasEstado = new QComboBox(fila2);
  cbComprasEstado->setObjectName("cbComprasEstado");
  // The order matters: btnMostrarComprasClick reads index 0 as "annulled only", so a new entry
  // must not go first.
  cbComprasEstado->addItems({"Anuladas", "No Anuladas"});
  chkComprasCondicion = new QCheckBox(fila2);
  chkComprasCondicion->setObjectName("chkComprasCondicion");
  chkComprasCondicion->setToolTip("Condicion de Compra");
  cbComprasCondicion = new QComboBox(fila2);
  cbComprasCondicion->setObjectName("cbComprasCondicion");
  // Index 0 is likewise read as "cash only" (SoloContado).
  cbComprasCondicion->addItems({"Contado", "Credito"});
  lblBuscarCompra = new QLabel("Proveedor", fila2);
  lblBuscarCompra->setObjectName("lblBuscarCompra");
  edtBuscarCompra = new QLineEdit(fila2);
  edtBuscarCompra->setObjectName("edtBuscarCompra");
  auto* f2 = static_cast<QHBoxLayout*>(fila2->layout());
  for (QWidget* w : std::initializer_list<QWidget*>{chkComprasEstado, cbComprasEstado, chkComprasCondicion,
                                                    cbComprasCondicion, lblBuscarCompra, edtBuscarCompra})
    f2->addWidget(w);
  filtro->addWidget(fila1);
  filtro->addWidget(fila2);
  capa->addWidget(gbFiltroCompras);

  dbgCompras = new TGrillaOficina(Oficina.sqlqyCompras,
                                  {{"fCarga", "Fecha"}, {"idTipoDoc", "Tipo"}, {"idPV", "PV"}, {"idNumDoc", "Numero"},
                                   {"rTotBruto", "Total", true}, {"rTotSaldo", "Saldo", true},
                                   {"rTotNeto", "Neto", true}, {"rTotDescuento", "Desc.", true},
                                   {"rTotImpuestos", "Impuestos", true}, {"sRazonSocial", "Proveedor"}},
                                  "dbgCompras", this);
  capa->addWidget(dbgCompras, 3);
  pcDetalleCompras = new QTabWidget(this);
  pcDetalleCompras->setObjectName("pcDetalleCompras");
  // Quantity and line total are summed in the footer; the unit price is not, as a sum of prices
  // would mean nothing.
  dbgComprasItems = new TGrillaOficina(Oficina.sqlqyComprasItems,
                                       {{"sCodProducto", "Codigo"}, {"sProducto", "Producto"},
                                        {"rCantidad", "Cantidad", true}, {"rPrecioU", "Precio"},
                                        {"rTotal", "Total", true}},
                                       "dbgComprasItems", pcDetalleCompras);
  dbgDetallePagosCompras = new TGrillaOficina(Oficina.sqlqyDetallePagos,
                                              {{"fMovimiento", "Fecha"}, {"sCondPago", "Condicion de Pago"},
                                               {"rImporte", "Importe", true}, {"sOperadorCreacion", "Operador"}},
                                              "dbgDetallePagosCompras", pcDetalleCompras);
  pcDetalleCompras->addTab(dbgComprasItems, "Detalle");
  pcDetalleCompras->addTab(dbgDetallePagosCompras, "Pagos");
  capa->addWidget(pcDetalleCompras, 2);

  // Credit vouchers by their balance, annulled ones struck out.
  dbgCompras->PrepararCanvas = [this](int fila, bool seleccionada, QStyleOptionViewItem& o) {
    const TEstiloFila e = EstiloFilaComprobante(Oficina.sqlqyCompras, fila, seleccionada);
    // The colour is optional: without one the text keeps the palette it came with. Bold and
    // strike-out are set either way, so they are also switched off for rows that need neither.
    if (e.ColorTexto) o.palette.setColor(QPalette::Text, ColorDe(*e.ColorTexto));
    o.font.setBold(e.Negrita);
    o.font.setStrikeOut(e.Tachado);
  };

  // Fills the map before the first A() call below, because A uses at(), which throws for a name
  // that is not there.
  for (const char* nombre : {"actAnularCompra", "actComprasGenerarNotaDeCredito", "actExportarCompras",
                             "actExportarComprasItems"})
    Acciones[nombre] = AccionDe(Contexto, this, nombre);
  A("actComprasGenerarNotaDeCredito")->setToolTip("Generar NC");
  // Binds an action to a slot under the name EjecutarAccion receives: "actAnularCompra" becomes
  // "actAnularCompraExecute". The name is copied into a std::string because the lambda stays alive
  // after the constructor has returned.
  const auto conectar = [this](const char* nombre, void (TPestanaCompras::*m)()) {
    connect(A(nombre), &QAction::triggered, this,
            [this, m, n = std::string(nombre)] { EjecutarAccion(n + "Execute", [&] { (this->*m)(); }); });
  };
  conectar("actAnularCompra", &TPestanaCompras::actAnularCompraExecute);
  conectar("actComprasGenerarNotaDeCredito", &TPestanaCompras::actComprasGenerarNotaDeCreditoExecute);
  conectar("actExportarCompras", &TPestanaCompras::actExportarComprasExecute);
  conectar("actExportarComprasItems", &TPestanaCompras::actExportarComprasItemsExecute);
  connect(btnMostrarCompras, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnMostrarComprasClick", [this] { btnMostrarComprasClick(); }); });
  connect(btnMostrarVentasMore3, &QPushButton::clicked, this, [this] { AlternarAltura(gbFiltroCompras); });
  // A change of text reloads the whole list, not just the rows on screen, with the other filters
  // as they stand.
  connect(edtBuscarCompra, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("edtBuscarCompraChange", [this] { btnMostrarComprasClick(); }); });
  // A title click makes that column the search field. CampoBusqueda is set before the clear, since
  // clearing a text that is not empty fires textChanged and reloads at once. If the box was
  // already empty no signal comes and the list stays as it is.
  connect(dbgCompras, &TGrillaOficina::tituloPulsado, this, [this](int c) {
    const std::string campo = dbgCompras->CampoDeColumna(c);
    if (campo.empty()) return;
    lblBuscarCompra->setText(dbgCompras->TituloDeColumna(c));
    Oficina.CampoBusqueda = campo;
    edtBuscarCompra->clear();
  });
  connect(dbgCompras, &TGrillaOficina::filaCambiada, this,
          [this] { EjecutarAccion("dssqlqyComprasDataChange", [this] { dssqlqyComprasDataChange(); }); });
  // The menu is looked up by object name in the main window. Without a window or such a menu the
  // grid keeps its default policy.
  QMenu* menu = Contexto.Ventana != nullptr ? Contexto.Ventana->findChild<QMenu*>("PopupMenuCompras") : nullptr;
  if (menu != nullptr) {
    dbgCompras->Vista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgCompras->Vista, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& p) { menu->popup(dbgCompras->Vista->viewport()->mapToGlobal(p)); });
  }
  // No list is loaded yet; this sets the actions and the two detail grids to match that state.
  dssqlqyComprasDataChange();
}

// Oficina is a member and goes before the QWidget base deletes its children, so grids left to the
// base would outlive their tables. findChildren searches all levels and so reaches the two grids
// inside the tabs as well.
TPestanaCompras::~TPestanaCompras() { qDeleteAll(findChildren<TGrillaOficina*>()); }

void TPestanaCompras::btnMostrarComprasClick() {
  Oficina.Desde = FechaDe(deComprasDesde->date());
  Oficina.Hasta = FechaDe(deComprasHasta->date());
  // The combo choices are copied even when their check boxes are off; FiltrarEstado and
  // FiltrarCondicion carry whether they are to count.
  Oficina.FiltrarEstado = chkComprasEstado->isChecked();
  Oficina.SoloAnuladas = cbComprasEstado->currentIndex() == 0;
  Oficina.FiltrarCondicion = chkComprasCondicion->isChecked();
  Oficina.SoloContado = cbComprasCondicion->currentIndex() == 0;
  Oficina.Busqueda = S(edtBuscarCompra->text());
  Oficina.CargarCompras();
  dbgCompras->Refrescar();
  // Called directly so the detail and the actions follow the new list even if the refresh brings
  // no row change.
  dssqlqyComprasDataChange();
}

// The detail is loaded before Acciones is asked and before the detail grids refresh, so buttons
// and grids speak of the same voucher.
void TPestanaCompras::dssqlqyComprasDataChange() {
  Oficina.CargarDetalle();
  const TAccionesCompra a = Oficina.Acciones();
  A("actAnularCompra")->setEnabled(a.AnularCompra);
  A("actComprasGenerarNotaDeCredito")->setEnabled(a.GenerarNotaDeCredito);
  A("actExportarCompras")->setEnabled(a.ExportarCompras);
  A("actExportarComprasItems")->setEnabled(a.ExportarComprasItems);
  dbgComprasItems->Refrescar();
  dbgDetallePagosCompras->Refrescar();
}

void TPestanaCompras::actAnularCompraExecute() {
  // Taken before the questions, so what is annulled is the voucher that was selected when the
  // action started.
  const std::string id = Oficina.IdSeleccionado();
  if (id.empty()) return;
  if (Mensajear(Mensaje, "Confirmación", "¿Confirma Anular el comprobante?", mtConfirmation, mbYes | mbNo) != 6) return;
  if (!PedirSupervisor(PedirCodigoSupervisor, Mensaje,
                       "Para poder limpiar la compra, ingrese el código de Supervisor:"))
    return;
  // Set after the last dialog. Qt stacks override cursors, so each of the two paths below restores
  // it once, and the failing one does so before its message opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    AnularCompra(id, Contexto.Productos);
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    Mensajear(Mensaje, "Error", kErrorAnulandoCompra + std::string(e.what()), mtError, mbOK);
    return;
  }
  // Skipped after a failure, which leaves the list and the selection as shown.
  btnMostrarComprasClick();
}

void TPestanaCompras::actComprasGenerarNotaDeCreditoExecute() {
  const std::string id = Oficina.IdSeleccionado();
  if (id.empty()) return;
  if (Mensajear(Mensaje, "Confirmación", "¿Generar Nota de Crédito para la compra?", mtConfirmation, mbYes | mbNo) != 6)
    return;
  if (!PedirSupervisor(PedirCodigoSupervisor, Mensaje,
                       "Para poder generar una nota de credito de compra, ingrese el código de Supervisor:"))
    return;
  // An error message reaches the user as thrown, without a prefix, and the reload below is not
  // run.
  try {
    GenerarNotaCreditoCompra(id, Contexto.Productos);
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
    return;
  }
  // The list shows the credit note at once.
  btnMostrarComprasClick();
}

void TPestanaCompras::actExportarComprasExecute() {
  // Tests the table itself and not only the enabled state of the action, so no file is asked for
  // when there is nothing to write.
  if (!Oficina.sqlqyCompras.Active() || Oficina.sqlqyCompras.IsEmpty()) return;
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, true);
  if (!archivo.empty())
    ExportarTablaOficina(Oficina.sqlqyCompras, archivo,
                         {"fCarga", "idTipoDoc", "idPV", "idNumDoc", "rTotBruto", "rTotSaldo", "rTotNeto",
                          "rTotDescuento", "rTotImpuestos", "sRazonSocial"});
}

// The field list repeats the columns of dbgComprasItems in the same order; a column added to the
// grid must be added here too, or the exported file will lack it.
void TPestanaCompras::actExportarComprasItemsExecute() {
  if (!Oficina.sqlqyComprasItems.Active() || Oficina.sqlqyComprasItems.IsEmpty()) return;
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, true);
  if (!archivo.empty())
    ExportarTablaOficina(Oficina.sqlqyComprasItems, archivo, {"sCodProducto", "sProducto", "rCantidad", "rPrecioU", "rTotal"});
}
