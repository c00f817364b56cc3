#pragma once
// Finishing the sales that left the checkout without a final electronic
// invoice, and the listing of the pending-vouchers screen.
//
//   ConvertirVentaPSPaFV   a stored non-fiscal voucher ("PSP", credit note
//                          "NCP") re-issued in place as an electronic
//                          invoice through a checkout object
//   InformarVentaCAEA      a sale issued under the fortnight's advance code
//                          (idPVCAEA <> 0, fCAEAInformado NULL) reported to
//                          the tax authority and marked as informed
//   TClienteCAEAFE         the background informing thread's client over
//                          those and the tax authority's client
//   ConsultaVentasPendientes, ContarVentasCAE
//                          the list and the CAE/CAEA counts of the screen
//
// Order rule: a CAEA sale is reported only when no earlier pending CAEA sale
// of the same CAEA point of sale exists (not deleted, not cancelled, above
// 0.30; ContarCAEASinInformarAnteriores).
//
// Every value that reaches SQL (ids, dates, the search text, the tax
// authority's answers) is bound; the searched column is one of the sales
// grid's fields, never a text from outside.
//
// ConvertirVentaPSPaFV runs on the main thread only (it drives the main
// window's tables and dialogs, EnlacesEinvoice). InformarVentaCAEA also runs
// on the background informing thread: there it shows no picker, takes the
// sale's own customer, and its statements use a connection of that thread
// (data/uConexion.h).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "data/uRegistroGenerico.h"
#include "platform/FechaHora.h"

class IClienteCAEA;
class TkbmMemTable;

// Whether both operations ask the operator for the customer; false at start,
// not saved; the pending-vouchers screen mirrors its "Preguntar Cliente"
// check box into it.
extern std::atomic<bool> PreguntarCliente;

// The lines of a stored sale: VentasItems left joined with Productos, in
// idNumLinea order, with sCodProducto (two blanks without a product row),
// sProducto (the line's concept, else the product's name), sTipoProducto
// ("S" without product), sNombre and every column of the line; the first
// form adds the product's sEAN; `conExento` the product's bIVAExento as
// __bIVAExento (only when the products table has it). The sale id is bound
// as parameter 1.
std::string SQLRenglonesVenta(bool conEAN, bool conExento = false);

// Re-issues the stored sale `idVenta` when it is a "PSP" or "NCP" (anything
// else: nothing happens). The sale's lines go into the main window's lines
// table, the customer is the picked one (PreguntarCliente; a cancelled
// picker ends the conversion unchanged) or the generic customer; then the
// checkout steps run unattended and without fallback: occasional-customer
// check, sale condition, voucher identity, the electronic invoice, the
// in-place update of the sale (ActualizarVentaConvertida: number, customer,
// type, CAE; no new sale, item, stock or cash row) and the print, whose
// failure is ignored on an electronic-invoice station. The main window's
// sale is cleared before the stored lines are loaded and again at the end,
// whatever happened. Exceptions of the steps propagate.
void ConvertirVentaPSPaFV(const std::string& idVenta);

// Reports the stored CAEA sale `idVenta`. Acts only on a pending CAEA sale
// (otherwise returns with `error` as passed). On an electronic-invoice
// station: the order rule ("Hay CAEA sin informar con fechas anteriores,
// anule esas ventas o informelas primero."), the customer
// (ElegirClienteDeVenta; raises "No se puede identificar al cliente asociado
// a la venta. idVenta:" + id when it is gone), the report
// (InformarComprobanteCAEA) and, when approved, in one transaction: the
// mark (fCAEAInformado = now, UpdatedOn NULL) and the reported number on the
// sale and its items; `error` empty. A refusal gives "Error al informar
// CAEA " + the report's summary; a failed update leaves the sale pending
// and unchanged with the database's text. `soloEstePV` has no effect.
void InformarVentaCAEA(const std::string& idVenta, std::string& error, bool soloEstePV = false);

// The customer of a CAEA report: with PreguntarCliente on the main thread
// the picker (EnlacesEinvoice.ElegirCliente) captioned `titulo`, positioned
// on the sale's customer, whose answer is taken on OK and the positioned
// customer otherwise; without it, or on another thread, the sale's own.
void ElegirClienteDeVenta(const std::string& idClienteVenta, std::string& idElegido, const std::string& titulo);

// The background informing's client: the e-invoice login ticket, the tax
// authority's last number (WSFEv1) and InformarVentaCAEA.
std::shared_ptr<IClienteCAEA> CrearClienteCAEAFE();

// ---------------------------------------------------------------------------
// The pending-vouchers listing.

enum class TModoPendientes { CAEAPorInformar = 0, PSPPorFacturar = 1 };

struct TFiltroPendientes {
  TModoPendientes Modo = TModoPendientes::CAEAPorInformar;
  bool SoloEstePV = true;
  // Date range (mode PSPPorFacturar only): from the start of `Desde` to the
  // end of the day `Hasta`.
  bool FiltroDeFecha = false;
  TDateTime Desde = 0, Hasta = 0;
  // Search (mode PSPPorFacturar only): rows whose `CampoBusqueda` contains
  // the text.
  std::string Busqueda;
  std::string CampoBusqueda = "sRazonSocial";
  // The operator's permission "actVerVentas"; without it the first 10 rows.
  bool VerVentas = true;
};

// The fields of the sales grid, in column order, with their titles.
struct TColumnaPendientes {
  const char* Campo;
  const char* Titulo;
};
const std::vector<TColumnaPendientes>& ColumnasVentasPendientes();
// True for a field of the sales grid (the only columns a search may use).
bool EsCampoBusquedaValido(const std::string& campo);

// The list of the screen: Ventas left joined with Clientes, only rows whose
// customer row exists, oldest first. A search field that is not a grid
// field is ignored (the search then uses sRazonSocial). The columns of the
// CAEA state are read only when the local table has them.
TSentenciaSQL ConsultaVentasPendientes(const TFiltroPendientes& f, bool conIdPVCAEA, bool conFCAEAInformado);

struct TConteosCAE {
  int32_t ConCAE = 0, CAEAInformado = 0, CAEASinInformar = 0;
  int32_t Total() const { return ConCAE + CAEAInformado + CAEASinInformar; }
};
// The counts over every point of sale (not deleted, not cancelled, above
// 0.30; the date range in mode PSPPorFacturar with the date filter); both
// CAEA counts 0 without the column idPVCAEA. Raises what the lookups raise.
TConteosCAE ContarVentasCAE(const TFiltroPendientes& f, bool conIdPVCAEA);
// n × 100 / total rounded half away from zero; −1 when total is 0.
int32_t PorcentajeConteo(int32_t n, int32_t total);
// "<prefijo>" p "% (" n ")".
std::string EtiquetaPorcentaje(const std::string& prefijo, int32_t n, int32_t total);

// Whether the local Ventas has each of the CAEA columns.
struct TColumnasCAEA {
  bool idPVCAEA = false, fCAEAInformado = false;
};
TColumnasCAEA ColumnasCAEAVentas();

// The question of "Informar Todo" after three refusals of a sale: the
// refusal + " ¿Usted desea marcarlo como informado a la AFIP?", or, when the
// authority already holds a later voucher ("La fecha del comprobante
// (CbteFch) debe ser mayor"), the long explanation naming the voucher.
std::string PreguntaMarcarInformado(const std::string& ultimoError, const std::string& tipo, int64_t puntoVenta,
                                    int64_t numero, const std::string& total);
// The manual mark: fCAEAInformado = "2000-01-01T03:00:00.000Z" (midnight at
// UTC−3), UpdatedOn NULL. False with the database's text in `error`.
inline constexpr const char* kFechaCAEAMarcadoAMano = "2000-01-01T03:00:00.000Z";
bool MarcarCAEAInformadoAMano(const std::string& idVenta, std::string& error);

// The list itself into `ventas` (ConsultaVentasPendientes with the local
// table's columns); raises "Error al cargar las ventas pendientes." when it
// cannot be read (the runner logs why).
void CargarVentasPendientes(const TFiltroPendientes& f, TkbmMemTable& ventas);
// The lines of a sale (second form of SQLRenglonesVenta) and its payments
// (MovCaja, newest first: fMovimiento as local "dd/mm/yyyy hh:nn:ss",
// sCondPago, sRefPago, rImporte, sOperadorCreacion).
void CargarRenglonesVentaPendiente(const std::string& idVenta, TkbmMemTable& renglones);
void CargarPagosVenta(const std::string& idVenta, TkbmMemTable& pagos);
// True when the sale is a pending CAEA sale of an electronic-invoice
// station with earlier pending CAEA sales (then those are written to the
// reports log).
bool ExisteCAEASinInformar(const std::string& idVenta, int64_t idPVCAEA, bool sinInformar, bool soloEstePV);
