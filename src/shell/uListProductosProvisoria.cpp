/*
 * Loads the products that are neither deleted nor inactive into an in-memory table, shows how many
 * there are and gives the table to the scale page with a callback that marks the rows again. The
 * query runs once, in the constructor, and a product whose bActivo is null counts as active.
 */
#include "shell/uListProductosProvisoria.h"

#include <QLabel>
#include <QVBoxLayout>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "data/uEjecutarQuery.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uPrepararFormulario.h"

TfrmListProductosProvisoria::TfrmListProductosProvisoria(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmListProductosProvisoria");
  setWindowTitle("Productos");
  resize(640, 520);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  auto* header = new TKestrovaLiteFormHeader(this);
  header->setObjectName("KestrovaLiteFormHeader1");
  header->SetCaption("Enviar a balanza");
  capas->addWidget(header);
  // The columns the scale uploads read, every row marked.
  CargarQueryDesdeFS(
      "SELECT 1 AS Seleccionado, id, sCodProducto AS Codigo, sNombre AS Nombre, rPrecioU AS Precio, "
      "rPrecioU2 AS Precio2, IFNULL(bEsFraccionado, 'F') AS bEsFraccionado, 0 AS iDiasVencimiento, "
      "0 AS iDiasConsumoPreferente, 'F' AS bImprimirFechaEnvasado, sUrlImage1 FROM Productos "
      "WHERE DeletedOn IS NULL AND IFNULL(bActivo, 'T') <> :inactivo ORDER BY sNombre",
      {{"inactivo", TValor::Texto("F")}}, sqlqyProductos);
  // A query that left the table closed shows as 0 products.
  auto* cuenta = new QLabel(QString("%1 productos").arg(sqlqyProductos.Active() ? sqlqyProductos.RecordCount() : 0),
                            this);
  cuenta->setObjectName("lblProductos");
  capas->addWidget(cuenta);
  // Without the hook the form still opens with its header and count, and PaginaBalanza stays null.
  if (EnlacesCatalogo.PaginaEnviarABalanza) {
    PaginaBalanza = EnlacesCatalogo.PaginaEnviarABalanza(this, sqlqyProductos, [this] { MenuItem1Click(); });
    capas->addWidget(PaginaBalanza, 1);
  }
}

void TfrmListProductosProvisoria::MenuItem1Click() {
  if (!sqlqyProductos.Active()) return;
  // Record numbers start at 1: with three rows, i takes 1, 2 and 3. Each row needs its own Edit
  // and Post for the mark to be kept.
  for (int i = 1; i <= sqlqyProductos.RecordCount(); ++i) {
    sqlqyProductos.SetRecNo(i);
    sqlqyProductos.Edit();
    sqlqyProductos.FieldByName("Seleccionado").SetAsInteger(1);
    sqlqyProductos.Post();
  }
  sqlqyProductos.First();
}

int AbrirListProductosProvisoria(QWidget* owner) {
  TfrmListProductosProvisoria f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}
