#pragma once
// The checkout's steps that put a voucher on paper, each taking the checkout
// object (checkout/uCobrarVenta.h):
//   - before the voucher is saved (EnlacesCobro.EmitirAntesDeGuardar): the
//     fiscal-printer checks and the voucher on a first-generation (serial)
//     or second-generation (HASAR, EPSON over HTTP) fiscal printer, through
//     the fiscal printers of printing/uImpresoraFiscalCobro.h;
//   - after it is saved (EnlacesCobro.ImprimirDespuesDeGuardar): the ticket
//     copies, the A4 or raster report, the per-product vouchers, exchange
//     tickets, the current-account copy and the coupons.
// The invoicing kind of the point of sale (LocalPOS.iTipoPV: 1 plain
// tickets, 2 fiscal printer, 3 electronic invoice) and the print type
// "/TipoImpresion" (0 Manual, 1 Normal, 2 Serial) decide what prints where.
// A voucher is fiscal unless its type is "PSP" or "NCP".
//
// Every raise ends the voucher; a raise before the saving leaves nothing of
// it in the database. A document already in progress (ImpresionEnCurso,
// printing/uImpresion.h, the checkout's DocumentoEnCurso) refuses the print
// with kMensajeImpresionEnCurso, or kMensajeImpresionEnCursoSerial on the
// first-generation printers; the fiscal steps hold the flag while they print.
// Main thread only.
#include <cstdint>
#include <string>

#include "printing/uTextoComprobante.h"

class TCobrarVenta;

inline constexpr const char* kMensajeImpresionEnCursoSerial =
    "Ya se esta imprimiendo un documento. Intente mas tarde. O No hay impresora seleccionada.";
inline constexpr const char* kPreguntaImprimir =
    "Estás a punto de imprimir el comprobante. ¿Deseas continuar? Selecciona [SI] para confirmar o [NO] para "
    "detener el proceso de impresión.";
// The print thread's job kind of the HASAR second-generation printer.
inline constexpr int32_t kTrabajoFiscalHasar = 3;

// True for the two second-generation models ("HASAR 2DA GEN HTTP",
// "EPSON 2DA GEN HTTP"); every other model is first-generation.
bool EsImpresoraSegundaGeneracion(const std::string& modelo);

// ---- Before the voucher is saved (fiscal vouchers at invoicing kind 2).

// A first-generation model with print type Normal or Serial whose serial
// printer cannot be configured: raises "No se puede configurar la impresora
// fiscal. Revise esten configurados en los parametros de impresion.".
void VerificarImpresoraFiscal(TCobrarVenta& cobro);
// Print type Manual: raises "No se puede utilizar la impresión manual con
// impresoras fiscales.".
void VerificarImpresionManual(TCobrarVenta& cobro);
// The voucher on the first-generation printer: the ticket of invoicing kind
// 1 (its counter set to the voucher number), the fiscal invoice or credit
// note of kind 2 (the printer's number replaces NumeroComprobante), a PSP or
// NCP of kind 2 on the alternative printer, or else on the ticket printer.
// `ComprobanteFiscalAbierto` is set while a fiscal document is open.
void ImprimirEnImpresoraFiscal(TCobrarVenta& cobro, bool& ComprobanteFiscalAbierto);
// The voucher on a second-generation printer (invoicing kind 2): HASAR as
// the print thread's job kind 3 (with its own copy of the voucher), EPSON
// with the credited voucher's text.
void ImprimirEnImpresoraFiscalHTTP(TCobrarVenta& cobro, bool& ComprobanteFiscalAbierto);
// The four steps above in that order. When one raises with a fiscal document
// left open on the serial fiscal printer (print type Serial), that document
// is cancelled before the error passes on.
void EmitirEnImpresoraFiscal(TCobrarVenta& cobro);
// The credited voucher of a credit note (TipoVenta tvNC) as the EPSON printer
// takes it: the voucher code of NCTipoDoc ("FCA" 081, "FCB" 082, "FCC" 083,
// "NCA" 112, "NCB" 113, "NCC" 114, any other 081), "-", NCPuntoVenta with
// five digits, "-", NCNumero with eight: "082-00003-00000025". Empty for
// any other voucher.
std::string TextoComprobanteAsociado(const TCobrarVenta& cobro);

// ---- After the voucher is saved.

// The voucher data of the checkout for the ticket and fiscal printers: its
// lines, customer, seller, type, number, amounts per medium, CAE and, for an
// authorised electronic invoice, the invoice QR address
// (EnlacesImpresion.URLQRFactura).
TDatosComprobante DatosComprobanteDeCobro(TCobrarVenta& cobro);
// The ticket copies the point of sale prints: ImprimirPorPOS with a print
// type other than Manual, no main printer model and "/UsarImpresoraPOS" at
// invoicing kinds 1 and 2; at kind 3 with "/UsarImpresoraPOS", print type
// Normal always and Serial for fiscal vouchers.
void Imprimir(TCobrarVenta& cobro);
// "/CantidadDeCopias" copies on the ticket printer in its mode: "ESC/POS"
// (asking kPreguntaImprimir first with "/PreguntarAlImprimir"; NO stops the
// copies) or "TSPL"; other modes print nothing here.
void ImprimirPorPOS(TCobrarVenta& cobro);
// A credit sale with "/ImprimirComprobanteCtaCte": one more ESC/POS copy,
// under the label "Imprimiendo Comprobante Cta. Cte.".
void ImprimirComprobanteCtaCte(TCobrarVenta& cobro);
// The A4 voucher of the stored sale (printing/uReportesComprobante.h) as one
// document job of "/CantidadDeCopias" copies on the ticket printer; errors
// are logged and dropped (the voucher is saved).
// What the report vouchers take from the checkout that saved the sale: the
// cash handed over, the change and the cash withdrawal.
struct TCobroReporte;
TCobroReporte CobroDeReporte(const TCobrarVenta& cobro);
void ImprimirReporteA4(TCobrarVenta& cobro);
// The roll voucher of the stored sale, with this checkout's cash handed over
// and change, as one job of "/CantidadDeCopias" copies titled "Kestrova-
// Ticket 80mm" on the ticket printer, then the drawer with
// "/AbrirCajonDeDinero": at print type Serial for fiscal vouchers, at Normal
// for any voucher (at a fiscal-printer point of sale only PSP and NCP); the
// printer must be installed. An error is shown in a plain message.
void ImprimirRaster(TCobrarVenta& cobro);
// At an electronic-invoice point of sale (invoicing kind 3) with no ticket
// printer named ("/Impresora" blank or "<Ninguna>"): the A4 voucher of the
// stored sale, with its CAE and invoice QR, is written as a PDF to the data
// folder, "comprobantes/<type>-<point of sale, 5 digits>-<number, 8
// digits>.pdf", and the cashier is told the CAE and where the file is
// (EnlacesCobro.Mensaje; only logged for a checkout SinPreguntas). Answers
// the file's path; "" when it does not apply or the file could not be
// written (the cashier is told that too).
std::string GuardarComprobanteSinImpresora(TCobrarVenta& cobro);
// Everything printed after the voucher is saved, in order: Imprimir, the
// voucher kept without a printer (GuardarComprobanteSinImpresora), the A4
// report, the raster ticket, the per-product vouchers, the exchange tickets
// (sale vouchers), the current-account copy and the coupons
// (printing/uValesCobro.h).
void ImprimirDespuesDeGuardar(TCobrarVenta& cobro);
