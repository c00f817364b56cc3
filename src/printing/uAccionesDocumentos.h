#pragma once
// The main window's document commands, without their window: the A4 and
// roll vouchers of a stored sale (previewed), its reprint on the voucher
// output of the point of sale, the roll voucher on a system printer, the
// quotes, delivery note and delivery voucher of the sale in progress
// (previewed), the quote on the ticket printer and the delivery note of a
// stock movement. The previews go through EnlacesImpresion
// .VistaPreviaReporte; main thread only.
#include <string>

class TDataSet;

// "Imprimir Comprobante": the A4 voucher of the stored sale, previewed (the
// preview prints it or saves it as a PDF, so no printer is needed). A
// voucher that cannot be made (no such sale, no template) is told in a
// plain message (EnlacesDatos.AvisoSimple).
void ImprimirVentaA4(const std::string& idVenta);
// "Imprimir / Guardar Ticket": the roll voucher of the stored sale,
// previewed; errors told as above.
void ImprimirGuardarTicket(const std::string& idVenta);

// "Reimprimir Ticket": the stored sale on the voucher output: the fiscal
// printer at invoicing kind 2 for fiscal vouchers (HASAR second generation
// by copy; the serial printer's reprint, "No se pudo procesar el comando."
// under the title "ReImprirmir Comprobante" when it fails), else by the
// ticket mode: "TSPL", "ESC/POS" (with the Panama data of the CUFE) or
// "RASTER" with "/UsarImpresoraPOS" (ImprimirReporteRollo). `renglones`
// are the sale lines in progress the TSPL label takes (may be null: none).
// A point of sale with no ticket printer for its mode (none set,
// "<Ninguna>", an invoicing kind that prints no ESC/POS voucher, RASTER off
// or an unknown mode) raises kSinImpresoraTickets.
inline constexpr const char* kSinImpresoraTickets =
    "No hay una impresora de tickets configurada para reimprimir el comprobante.";
void ReimprimirTicket(const std::string& idVenta, TDataSet* renglones = nullptr);
// The roll voucher of the stored sale on the ticket printer when it is a
// system printer: "/CantidadDeCopias" copies in one job, then the drawer
// with "/AbrirCajonDeDinero". Errors shown in a plain message.
void ImprimirReporteRollo(const std::string& idVenta);

// The documents of the sale in progress, previewed: quote ("Papel" "A5":
// the A5 page), 80 mm quote, delivery note, delivery voucher. A template
// that does not load shows nothing; later errors reach the caller.
enum class TDocumentoVenta { Presupuesto, Presupuesto80mm, Remito, ComprobanteEntrega };
void MostrarDocumentoVenta(TDocumentoVenta documento, TDataSet& renglones, TDataSet* clientes);
// "Presupuesto ESC/POS": the quote on the ticket printer, or on the kitchen
// printer when the ticket printer is "<Ninguna>". Raises "No hay una
// impresora configurada para el presupuesto." when neither is set.
void ImprimirPresupuestoESCPOS(TDataSet& renglones, const TDataSet* clientes);
// "Imprimir Remito": the delivery note of the stock movement, previewed; an
// error shows its text in a plain message.
void ImprimirRemitoMovStock(const std::string& idMovStock);

// The public CUFE query page of a Panama invoice (setting
// DireccionConsultaCUFE + "/Consultas/FacturasPorCUFE?CUFE=" + the CUFE).
std::string DireccionConsultaCUFE(const std::string& cufe);
