// The cash closing screen with the totals of a day (cash, cards, a
// configurable type, a withdrawal) and a bill count under way; and the
// totals-per-type dialog with two card payments of one sale.
#include <memory>
#include <vector>

#include "backoffice/screens/uCerrarCaja.h"
#include "backoffice/screens/utotaltarjetas.h"
#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Fills the closing form's own Cierre with made-up totals and then calls the form's Mostrar and
// Llenar methods to bring them to the screen, so the data has to be complete before those calls.
// The second builder writes its grid cells directly. Both turn off the form's work on showing,
// since the figures are set by hand and Dibujar shows the form later.
Currency P(double v) { return Currency::FromDouble(v); }

std::unique_ptr<QWidget> CerrarCaja() {
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  auto f = std::make_unique<TfrmCerrarCaja>();
  f->CalcularAlMostrar = false;
  TCierreCaja& c = f->Cierre;
  c.VerVentas = c.VerSobrante = true;
  c.SaldoInicial = P(1000);
  c.VentasEfectivo = P(15320.5);
  c.TotalTarjetas = P(8200);
  c.TotalACredito = P(1200);
  c.TotalPagar[0] = P(700);
  c.PagarActivo[0] = true;
  c.CaptionPagar[0] = "Vale";
  c.Movimientos = {{"Retiro de efectivo", P(-2000)}, {"Ingreso de efectivo", P(500)}};
  // Sum of the two movements above: -2000 + 500 = -1500. It is entered by hand, so a change in
  // Movimientos needs the same change here.
  c.TotalMovCaja = P(-1500);
  // 1000 + 15320.50 - 1500 = 14820.50. Cards and credit sales are left out of the cash balance.
  c.SaldoCaja = c.SaldoInicial + c.VentasEfectivo + c.TotalMovCaja;
  // The counts come to 12000 + 2000 + 600 = 14600. The 100 bill has no count yet (nullopt), which
  // differs from the 50 bill, counted as 0.
  c.Billetes = {{"b1", P(1000), 12}, {"b2", P(500), 4}, {"b3", P(200), 3}, {"b4", P(100), std::nullopt},
                {"b5", P(50), 0}};
  c.TotalBilletes = c.SumarTotalBilletes();
  f->lblOperador->setText("cajero@demo");
  f->lblPuntoDeVenta->setText("Punto de Venta 3");
  f->lblFechaApertura->setText("19/12/2026 08:00:00");
  f->MostrarMovimientos();
  f->LlenarBilletes();
  f->MostrarTotales();
  f->lblTotalPagar[0]->setText("Vale");
  f->btnGuardar->setEnabled(true);
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

std::unique_ptr<QWidget> TotalTarjetas() {
  auto f = std::make_unique<TfrmTotalTarjetas>();
  f->RefrescarAlMostrar = false;
  f->SetTipo(0);
  const char* filas[][8] = {
      {"19/12/2026 10:15:00", "FCB", "3", "125", "300,00", "500,00", "O'Brien Hnos", "VISA"},
      {"19/12/2026 10:15:00", "FCB", "3", "125", "200,00", "500,00", "O'Brien Hnos", "MAESTRO"},
  };
  // The rows must exist before setItem, which ignores a cell outside the table. The table takes
  // ownership of the items placed in it.
  f->dbgVentas->setRowCount(2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 8; ++c) f->dbgVentas->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(filas[r][c])));
  // Written by hand from the rows: 300 + 200 = 500 paid, and 500 + 500 = 1000 because the sale's
  // amount stands in both rows.
  f->lblPie->setText("2 filas   Total Pago: 500,00   Total Venta: 1.000,00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmCerrarCaja", CerrarCaja});
  p.push_back({"frmTotalTarjetas", TotalTarjetas});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
