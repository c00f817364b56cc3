// The pending-vouchers screen with two pending CAEA sales (one cancelled)
// and a PSP among them, its counts and the lines of the first; and the
// e-invoice review with two doubtful invoices.
#include <memory>
#include <vector>

#include "einvoice/screens/uConvertirPSPaFV.h"
#include "einvoice/screens/uRevisarFE.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Builds two invoicing screens from rows written in the code: Columnas gives a form's table its
// columns, AppendRecord adds the rows, the form's own method lists them and the theme comes last.
// Rows are matched to columns by position, so a column added or moved in a Columnas call needs the
// same change in its rows. Text columns are created with size 60 and the other types with 0.
void Columnas(TkbmMemTable& t, const std::vector<std::pair<const char*, TFieldType>>& c) {
  for (const auto& [nombre, tipo] : c) t.AddFieldDef(nombre, tipo, tipo == TFieldType::ftString ? 60 : 0);
  t.CreateTable();
}

std::unique_ptr<QWidget> Pendientes() {
  auto f = std::make_unique<TfrmConvertirPSPaFV>();
  // Switched off before anything is loaded, so that the rows come from the code below.
  f->MostrarAlAbrir = false;
  using F = TFieldType;
  Columnas(f->Ventas, {{"id", F::ftString}, {"idPVCAEA", F::ftInteger}, {"fCAEAInformado", F::ftString},
                       {"fCarga", F::ftString}, {"idTipoDoc", F::ftString}, {"idPV", F::ftInteger},
                       {"idNumDoc", F::ftInteger}, {"rTotBruto", F::ftFloat}, {"rTotSaldo", F::ftFloat},
                       {"rTotNeto", F::ftFloat}, {"rTotPromDesc", F::ftFloat}, {"rTotImpuestos", F::ftFloat},
                       {"sRazonSocial", F::ftString}, {"bAnulado", F::ftString}});
  // Stands for a null in fCAEAInformado, which stays unset in the three sales.
  const TValor nulo;
  // Derives net and tax from the total at 21%: 12100 gives 12100 / 1.21 = 10000 net and 2100 tax.
  // Balance and discounts are fixed at 0. It captures locals by reference, so it must not be kept
  // after this function returns.
  auto fila = [&](const char* id, int pvCAEA, const char* fecha, const char* tipo, int pv, int numero, double total,
                  const char* cliente, const char* anulado) {
    f->Ventas.AppendRecord({TValor::Texto(id), TValor::Entero(pvCAEA), nulo, TValor::Texto(fecha), TValor::Texto(tipo),
                            TValor::Entero(pv), TValor::Entero(numero), TValor::Real(total), TValor::Real(0),
                            TValor::Real(total / 1.21), TValor::Real(0), TValor::Real(total - total / 1.21),
                            TValor::Texto(cliente), TValor::Texto(anulado)});
  };
  // Ignores the sale's id and gives the same lines for any sale. It captures nothing, so the form
  // can keep it after Pendientes returns. Both tables must arrive without these columns, because
  // Columnas adds to a table and never clears it.
  f->CargarDetalle = [](const std::string&, TkbmMemTable& renglones, TkbmMemTable& pagos) {
    Columnas(renglones, {{"sCodProducto", F::ftString}, {"sProducto", F::ftString}, {"rCantidad", F::ftFloat},
                         {"rPrecioU", F::ftFloat}, {"rTotal", F::ftFloat}});
    renglones.AppendRecord({TValor::Texto("1001"), TValor::Texto("Gaseosa 1,5 L"), TValor::Real(4), TValor::Real(2500),
                            TValor::Real(10000)});
    // The lines add up to sale "a" and to its payment below: 4 x 2500 = 10000, plus 2 x 1050 =
    // 2100, makes 12100.
    renglones.AppendRecord({TValor::Texto("2040"), TValor::Texto("Alfajor triple"), TValor::Real(2),
                            TValor::Real(1050), TValor::Real(2100)});
    Columnas(pagos, {{"fMovimiento", F::ftString}, {"sCondPago", F::ftString}, {"rImporte", F::ftFloat},
                     {"sOperadorCreacion", F::ftString}});
    pagos.AppendRecord({TValor::Texto("09/12/2026 10:00:05"), TValor::Texto("EFE"), TValor::Real(12100),
                        TValor::Texto("cajero@demo")});
  };
  fila("a", 12, "09/12/2026 10:00:00", "FCB", 12, 41, 12100, "Consumidor Final", "F");
  // The one cancelled sale, with "T" in bAnulado; its decimals also give a net that needs
  // rounding, 4500.5 / 1.21 = 3719.42.
  fila("b", 12, "10/12/2026 11:30:00", "FCA", 12, 17, 4500.5, "Ferretería O'Brien", "T");
  fila("c", 12, "11/12/2026 18:45:10", "FCB", 12, 42, 880, "Consumidor Final", "F");
  // Fixed texts, not computed from the three rows above. They agree among themselves: 6 + 0 + 2 =
  // 8 sales, 6 / 8 = 75% and 2 / 8 = 25%. Change them together.
  f->lblPorcentajeCAE->setText("Porcentaje CAE: 75% (6)");
  f->lblPorcentajeCAEA->setText("Porcentaje CAEA informado: 0% (0)");
  f->lblPorcentajeCAEASinInformar->setText("Porcentaje CAEA sin informar: 25% (2)");
  f->lblTotalVentas->setText("N° Ventas: 8");
  // Comes after the rows and CargarDetalle, so both are in place when the grid is filled.
  f->LlenarGrillaVentas();
  f->btnConvertirPSPaFV->setEnabled(true);
  f->btnConvertirTodoPSPaFV->setEnabled(true);
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

// Follows the same order as Pendientes: loading off, columns, rows, grid, theme.
std::unique_ptr<QWidget> Revision() {
  auto f = std::make_unique<TfrmRevisarFE>();
  f->CargarAlMostrar = false;
  using F = TFieldType;
  Columnas(f->Comprobantes, {{"idPV", F::ftInteger}, {"idTipoDoc", F::ftString}, {"idNumDoc", F::ftInteger},
                             {"CAE", F::ftString}, {"CAEFchVto", F::ftString}, {"idPVCAEA", F::ftInteger},
                             {"sRazonSocial", F::ftString}});
  // One invoice has an empty CAE and expiry, given as empty texts and not as nulls; the next has
  // both, so the grid shows the two cases.
  f->Comprobantes.AppendRecord({TValor::Entero(3), TValor::Texto("FCB"), TValor::Entero(120), TValor::Texto(""),
                                TValor::Texto(""), TValor::Entero(0), TValor::Texto("Consumidor Final")});
  f->Comprobantes.AppendRecord({TValor::Entero(3), TValor::Texto("FCA"), TValor::Entero(57),
                                TValor::Texto("76123456789012"), TValor::Texto("20261228"), TValor::Entero(0),
                                TValor::Texto("Ferretería O'Brien")});
  f->LlenarGrilla();
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  // The function itself is passed, not its result, so no form is built until the entry is called.
  p.push_back({"frmConvertirPSPaFV", Pendientes});
  p.push_back({"frmRevisarFE", Revision});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
