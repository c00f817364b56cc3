#pragma once
// The sale voucher on a TSPL label printer (ProtocoloImpresoraPOS "TSPL"):
// one label with a header band, the voucher number and date, two rows per
// sale line, the discount and promotion rows, the totals per payment medium
// and a closing band "NO VALIDO COMO FACTURA". Label printers are system
// printers only: the job never goes to the spooler.
#include <cstdint>
#include <string>

#include "platform/Currency.h"
#include "printing/uTextoComprobante.h"

class TDataSet;

// What the label shows besides the lines.
struct TImportesTSPL {
  Currency Tarjeta;  // every card-like medium of the sale, summed
  Currency MercadoPago, Efectivo, QRBind, SuperPos, Total;
  // The collection's cash and payment-method discounts (empty description:
  // none).
  TDescuentoMedioPago DescuentoEfectivo, DescuentoMedioPago;
};

// The label of the sale lines (sNombre, rCantidad, rPrecioU, rTotal,
// rPorcIVA, rPorcDGR, rPromociones, rDescuentos, sLeyendaTicket; read first
// to last, the data set left on its row). Holds ImpresionEnCurso for the
// whole call (raises "Ya se esta imprimiendo un documento. Intente mas
// tarde." when another document holds it). Prints nothing, in silence, when
// the point of sale's invoicing mode is below 1 or the printer is not
// installed; errors of the data set or the printer reach the caller. Title
// word "Documento".
void ImprimirComprobantePorTSPL(TDataSet& renglones, const std::string& tipo, int32_t numero, bool enCuentaCorriente,
                                const std::string& impresora, const TImportesTSPL& importes);

// The elements of that label (without the size line), as they are sent.
TTrabajoImpresion GenerarTextoComprobanteTSPL(TDataSet& renglones, const std::string& tipo, int32_t numero,
                                              bool enCuentaCorriente, const TImportesTSPL& importes);
