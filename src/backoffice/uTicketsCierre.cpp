/*
 * Composes the cash closing, stock, report and delivery tickets as sequences of text and printer
 * commands, and sends them to a printer. The Ticket functions only build the job and the Imprimir
 * functions build and send it, so the layout can be changed without touching the output. Tickets
 * share the header, and their columns are derived from AnchoTicketCierre. TicketCierreCaja also
 * writes to the closing it is given, as it recomputes TotalMovCaja from the stored movements.
 * SalidaDelCierre tells the caller which kind of output the configured printers allow.
 */
#include "backoffice/uTicketsCierre.h"

#include <cstdio>

#include "backoffice/uEnlacesBackoffice.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "printing/uEnlacesImpresion.h"

namespace {

const std::string kSep = "- - - - - - - - - - - -\n";
constexpr const char* kHasar = "HASAR 2DA GEN HTTP";

std::string Cod(const std::string& t) { return ConvertirACodigoImpresora(t); }

// "%*.2f" with the locale's decimal separator.
std::string Real2(double v, int ancho) {
  char b[64];
  // The width pads but does not cut: 12.5 at width 7 becomes two blanks and 12.50, while
  // 1234567.89 takes its full 10 characters. The dot is replaced afterwards, which keeps the
  // length.
  std::snprintf(b, sizeof b, "%*.2f", ancho, v);
  std::string r(b);
  for (char& c : r)
    if (c == '.') c = SeparadorDecimal();
  return r;
}

// The value as stored, without fixed decimals ("1000", "0.5").
std::string ValorSinCeros(Currency v) {
  // The four fixed decimals guarantee a dot that stops the stripping: 1000.0000 shrinks to "1000."
  // and then to "1000", without losing the zeros of the whole part. Zero ends as "0".
  std::string r = MonedaATextoPunto(v, 4);
  while (!r.empty() && r.back() == '0') r.pop_back();
  if (!r.empty() && r.back() == '.') r.pop_back();
  return r;
}

std::string PuntoDeVenta() {
  std::string pv = std::to_string(LocalPOS.IdPVActual);
  // 7 becomes 0007. The test on the size also keeps the unsigned subtraction from wrapping for
  // numbers of more than four digits.
  if (pv.size() < 4) pv.insert(0, 4 - pv.size(), '0');
  return pv;
}

// L(label, value): the label left-aligned to W − 12, a blank, the value
// right-aligned to 9.
std::string Linea(const std::string& etiqueta, Currency valor) {
  // The line takes W - 2 columns: at a width of 40, 28 for the label, 1 blank and 9 for the value.
  return AlinearIzquierda(Cod(etiqueta), AnchoTicketCierre() - 12) + " " + AlinearDerecha(Real2(valor.ToDouble(), 7), 9) +
         "\n";
}

void Encabezado(TTrabajoImpresion& t, const std::string& titulo) {
  // The title must bring its own line break, as none is added here. Double width is switched off
  // right after it so that the body keeps its column count.
  t.insert(t.end(), {escpos::AlinearIzquierda, escpos::NegritaSi, escpos::AlinearCentro, kSep, escpos::DobleAncho,
                     titulo, escpos::TamanoNormal, escpos::AlinearIzquierda});
}

// Gives the operator's latest recorded login. A failure is logged and answers an empty text, so
// the ticket still prints with a blank time.
std::string HoraIngreso() {
  try {
    const auto f = LeerFilasComprobante(
        "Registro", "SELECT MAX(fCreacion) FROM Registro WHERE code=1 AND message='Login' AND sOperadorCreacion=?",
        {TParametroSQL(1, TValor::Texto(LocalPOS.lastuser))});
    // MAX over no rows still returns one row holding NULL, so the value has to be tested as well
    // as the row count.
    if (!f.empty() && !f[0][0].EsNulo()) return FechaCierreATexto(ISOAFechaLocal(std::string(f[0][0].texto())), true);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmCerrarCaja.HoraIngreso", e.what());
  }
  return {};
}

// Ends with the paper cut, so it has to be the last thing added to a ticket.
void Pie(TTrabajoImpresion& t, const TCierreCaja& c, bool conSincronizacion) {
  t.insert(t.end(), {escpos::AlinearCentro, kSep, escpos::AlinearIzquierda, " \n", escpos::AlinearCentro});
  if (conSincronizacion)
    t.push_back("Ult. Sincronizacion: " + FechaCierreATexto(LocalPOS.UltimaSincronizacion.Get(), true) + "\n");
  t.push_back(Cod("Operador: " + LocalPOS.lastuser) + "\n");
  t.push_back("Ingreso: " + HoraIngreso() + "\n");
  t.push_back("Impreso: " + FechaCierreATexto(c.Reloj(), true) + "\n");
  t.insert(t.end(), {escpos::AlinearIzquierda, escpos::Corte});
}

// The movement lines: every non-sale movement of the box, not annulled; the
// closing's own surplus only for operators who see the sales.
void ImprimirMovCaja(TCierreCaja& c, TTrabajoImpresion& t) {
  if (c.IdCaja.empty()) return;
  // Cleared before the query, so if reading fails the ticket shows 0 and not the total of an
  // earlier run. Without a box id the function has already returned and the old total stays.
  c.TotalMovCaja = Currency();
  const auto filas = LeerFilasComprobante(
      "MovCaja",
      "SELECT IFNULL(TiposMovCaja.sTipoMovCaja, MC.sTipoMovCaja), MC.sObservacion, MC.rImporte FROM MovCaja MC "
      "LEFT JOIN TiposMovCaja ON MC.idTipoMovCaja=TiposMovCaja.id WHERE MC.idCaja=? AND MC.idPV=? "
      "AND MC.idVenta IS NULL AND IFNULL(MC.bAnulado,'F')<>'T' AND MC.DeletedOn IS NULL",
      {TParametroSQL(1, TValor::Texto(c.IdCaja)), TParametroSQL(2, TValor::Entero(LocalPOS.IdPVActual))});
  const int w = AnchoTicketCierre();
  for (const auto& f : filas) {
    const double saldo = f[2].EsNulo() ? 0 : (f[2].tipo() == TValor::Tipo::Entero ? static_cast<double>(f[2].entero())
                                                                                   : f[2].real());
    // Added before the lines below decide what to show, so a hidden movement still counts: -200
    // and a hidden surplus of 50 print one line but total -150.
    c.TotalMovCaja += Currency::FromDouble(saldo);
    const std::string tipo = f[0].EsNulo() ? "" : std::string(f[0].texto());
    const std::string obs = f[1].EsNulo() ? "" : std::string(f[1].texto());
    if (f[0].EsNulo() || Currency::FromDouble(saldo) == Currency()) continue;
    // The surplus is recognised by its exact observation text; a change to the wording used when
    // it is stored must be made here too.
    if (!c.VerVentas && obs == "SOBRANTE DE CAJA EN CIERRE") continue;
    t.push_back(AlinearIzquierda(Cod(" " + obs + "[" + tipo + "]"), w - 17) + " " + Real2(saldo, 7) + "\n");
  }
}

void SoloSistema(const std::string& impresora, const std::string& titulo, const TTrabajoImpresion& t) {
  // An empty printer name means there is nowhere to print, and the job is dropped silently.
  if (impresora.empty()) return;
  EnviarTrabajoDeImpresion(impresora, titulo, titulo, t, false, true, true);
}

}  // namespace

TTrabajoImpresion TicketCierreCaja(TCierreCaja& c) {
  TTrabajoImpresion t;
  t.push_back(ComandoTablaDeCaracteres());
  Encabezado(t, "CIERRE DE CAJA\n");
  t.push_back("PUNTO DE VENTA: " + PuntoDeVenta() + "\n");
  t.push_back(escpos::AlinearIzquierda);
  t.push_back("APERTURA: " + FechaCierreATexto(c.FechaInicioCaja, false) + "\n");
  t.push_back("CIERRE: " + FechaCierreATexto(c.Reloj(), false) + "\n");
  t.push_back(Cod("Cajero: " + LocalPOS.lastuser) + "\n");
  t.insert(t.end(), {escpos::AlinearCentro, kSep, escpos::AlinearIzquierda});
  // The condition decides whether the line appears at all; an amount of zero is still printed when
  // its condition holds.
  const auto linea = [&t](const std::string& etiqueta, Currency valor, bool condicion) {
    if (condicion) t.push_back(Linea(etiqueta, valor));
  };
  linea("SALDO INICIAL", c.SaldoInicial, true);
  // The sales total follows VerSobrante, while its cash and collection parts below follow
  // VerVentas, so an operator may see one without the other.
  linea("TOTAL VENTAS", c.TotalVentas(), c.VerSobrante);
  linea(" Efectivo", c.VentasEfectivo, c.VerVentas);
  linea(" Cobranzas (Efectivo)", c.CobranzasEfectivo, c.VerVentas);
  linea(" Cobranzas (Otras)", c.CobranzasOtras, c.VerVentas);
  linea(" Tarjetas", c.TotalTarjetas, true);
  linea(" Posnet", c.TotalPosnet, c.MostrarPosnet());
  linea(" Clover", c.TotalClover, c.MostrarClover());
  linea(" Mercado Pago", c.TotalMercadoPago, c.CalcularMercadoPago());
  linea(" Cash Out MP", c.TotalCashOutMP, c.CalcularMercadoPago() && LocalPOS.UsarCashOutMP);
  linea(" QR Bind", c.TotalQRBind, c.MostrarQRBind());
  linea(" Super Pos", c.TotalSuperPos, c.MostrarSuperPos());
  linea(" Unicobros", c.TotalUnicobros, c.MostrarUnicobros());
  linea(" Payway", c.TotalPayway, c.MostrarPayway());
  // The five configurable payment slots bring their own caption, and inactive ones take no line.
  for (int i = 0; i < 5; ++i) linea(" " + c.CaptionPagar[i], c.TotalPagar[i], c.PagarActivo[i]);
  linea(" A Cuenta Cte.", c.TotalACredito, true);
  linea(" Cheques", c.TotalCheques, true);
  linea(" Transferencias", c.TotalTransferencias, true);
  // The movements' total line comes before the lines that recompute it.
  const size_t posicionTotal = t.size();
  // Reserves the place of the total by index; a reference would not survive the vector growing as
  // the movement lines are added.
  t.push_back("");
  // An error while reading the movements is logged and the rest of the ticket is still composed,
  // with any lines added before it.
  try {
    ImprimirMovCaja(c, t);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmCerrarCaja.ImprimirMovCaja", e.what());
  }
  // Only now is TotalMovCaja up to date, so the reserved line is filled in here.
  t[posicionTotal] = Linea("MOVIMIENTOS DE CAJA", c.TotalMovCaja);
  linea("SALDO DE CAJA", c.SaldoCaja, c.VerVentas);
  t.insert(t.end(), {escpos::AlinearCentro, kSep, escpos::AlinearIzquierda});
  linea("ARQUEO DE BILLETES", c.TotalBilletes, true);
  const int w = AnchoTicketCierre();
  // A denomination without a count prints 0, so every denomination in the closing shows up.
  for (const TBilleteCierre& b : c.Billetes)
    t.push_back(AlinearDerecha(ValorSinCeros(b.rValor), w - 22) + " " +
                AlinearDerecha(std::to_string(b.iCantidad.value_or(0)), 9) + "\n");
  // Counted notes less the expected balance: 950 counted against 1000 prints -50, a shortage, and
  // a positive figure is a surplus.
  linea("DIFERENCIA SALDO CON ARQUEO", c.TotalBilletes - c.SaldoCaja, c.VerSobrante);
  Pie(t, c, true);
  return t;
}

void ImprimirCajaPorPOS(TCierreCaja& c, const std::string& impresora) {
  if (impresora.empty() || LocalPOS.iTipoPV < 1) return;
  // Composed before the route is chosen, so TotalMovCaja is refreshed on either one.
  const TTrabajoImpresion t = TicketCierreCaja(c);
  // This protocol prints through a linked function as a non-fiscal document; when the link is not
  // set nothing is printed and no error is raised.
  if (LocalPOS.ProtocoloImpresora == kHasar) {
    if (EnlacesBackoffice.ImprimirNoFiscalHasar) EnlacesBackoffice.ImprimirNoFiscalHasar(t);
    return;
  }
  EnviarTrabajoDeImpresion(impresora, "Cierre de Caja", "Documento", t, true, true, true);
}

TTrabajoImpresion TicketStock(const std::vector<TFilaStock>& filas) {
  const int w = AnchoTicketCierre();
  TTrabajoImpresion t;
  t.push_back(ComandoTablaDeCaracteres());
  Encabezado(t, "LISTADO DE STOCK\n");
  t.push_back("PUNTO DE VENTA: " + PuntoDeVenta() + "\n");
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(Cod("Cajero: " + LocalPOS.lastuser) + "\n");
  t.insert(t.end(), {escpos::AlinearCentro, kSep, escpos::AlinearIzquierda});
  // The outer width of w - 11 plus 9 for the quantity gives w - 2, the same right edge as Linea:
  // 38 at a width of 40.
  for (const TFilaStock& f : filas)
    t.push_back(AlinearIzquierda(AlinearIzquierda(Cod(f.sCodProducto), 9) + " " + AlinearIzquierda(Cod(f.sNombre), w - 20),
                                 w - 11) +
                AlinearDerecha(Real2(f.Stock, 7), 9) + "\n");
  return t;
}

namespace {
// The rows of a report or of the couriers: name, quantity and total.
TTrabajoImpresion TicketFilas(const TCierreCaja& c, const std::string& titulo,
                              const std::vector<TFilaInforme>& filas) {
  const int w = AnchoTicketCierre();
  TTrabajoImpresion t;
  t.push_back(ComandoTablaDeCaracteres());
  Encabezado(t, titulo);
  t.push_back("PUNTO DE VENTA: " + PuntoDeVenta() + "\n");
  t.push_back("APERTURA: " + FechaCierreATexto(c.FechaInicioCaja, false) + "\n");
  t.insert(t.end(), {escpos::AlinearCentro, kSep, escpos::AlinearIzquierda});
  // The name gets 20 columns, the quantity w - 31 and the total 9, so the paper must be wider than
  // 31 for the quantity to have a column of its own.
  for (const TFilaInforme& f : filas)
    t.push_back(AlinearIzquierda(AlinearIzquierda(Cod(f.Nombre), 20) + " " +
                                     AlinearIzquierda(Real2(f.Cantidad, 1), w - 31) + " ",
                                 w - 11) +
                AlinearDerecha(Real2(f.Total.ToDouble(), 6), 9) + "\n");
  Pie(t, c, false);
  return t;
}
}  // namespace

TTrabajoImpresion TicketInforme(const TCierreCaja& c, const std::string& nombreInforme,
                                const std::vector<TFilaInforme>& filas) {
  // The report name goes into the title as a second line, in brackets, and each line carries its
  // break because Encabezado adds none.
  return TicketFilas(c, "INFORME DEL CIERRE\n" + Cod("[" + nombreInforme + "]") + "\n", filas);
}

TTrabajoImpresion TicketDelivery(const TCierreCaja& c, const std::vector<TFilaDelivery>& filas) {
  std::vector<TFilaInforme> r;
  // Courier rows are copied into report rows so that both tickets share one layout.
  for (const TFilaDelivery& f : filas) r.push_back({f.Nombre, f.Cantidad, f.Total});
  return TicketFilas(c, "DELIVERY DEL CIERRE\n", r);
}

void ImprimirStockPorPOS(const std::string& impresora, const std::vector<TFilaStock>& filas) {
  SoloSistema(impresora, "Listado de Stock", TicketStock(filas));
}
void ImprimirInforme(const TCierreCaja& c, const std::string& impresora, const std::string& nombreInforme,
                     const std::vector<TFilaInforme>& filas) {
  SoloSistema(impresora, "Informe Cierre de caja", TicketInforme(c, nombreInforme, filas));
}
void ImprimirDelivery(const TCierreCaja& c, const std::string& impresora, const std::vector<TFilaDelivery>& filas) {
  SoloSistema(impresora, "Delivery Cierre de caja", TicketDelivery(c, filas));
}

bool UsaTicketsDeCierre() {
  // All three must hold: the ticket printer enabled, a protocol that is ESC/POS or RASTER, and an
  // invoicing mode of at least 1. A TSPL printer therefore answers false.
  return LocalPOS.UsarImpresoraPOS &&
         (LocalPOS.ProtocoloImpresoraPOS == "ESC/POS" || LocalPOS.ProtocoloImpresoraPOS == "RASTER") &&
         LocalPOS.iTipoPV >= 1;
}

// The tests run from preferred to last resort. Any protocol but the Hasar one answers Ticket at
// once, even with no printer set; with Hasar a usable ticket printer comes first, then an A4 page
// on an installed printer, then no output.
TSalidaCierre SalidaDelCierre() {
  const bool conImpresora = !LocalPOS.Impresora.empty() && LocalPOS.Impresora != kSinImpresora;
  if (LocalPOS.ProtocoloImpresora != kHasar) return TSalidaCierre::Ticket;
  if (UsaTicketsDeCierre() && conImpresora) return TSalidaCierre::Ticket;
  const auto& sistema = EnlacesImpresion.ImpresorasSistema;
  // The link to the system printers may be unset, so it is tested before it is called.
  if (conImpresora && sistema && sistema()->ExisteImpresora(LocalPOS.Impresora)) return TSalidaCierre::PaginaA4;
  return TSalidaCierre::Ninguna;
}
