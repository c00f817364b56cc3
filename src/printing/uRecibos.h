#pragma once
// Money that enters the cash box outside a sale (a credit sale paid, a
// current account settled) gets a receipt "RECIBO" on the ticket printer,
// in ESC/POS or, on a label printer, in TSPL; any stored cash movement can
// be printed again as a short "MOVIMIENTO DE CAJA" ticket. The texts are
// sent without code-page conversion.
//
// A movement is given as its row (columns fMovimiento: ISO 8601 in UTC, id,
// sTipoMovCaja, sObservacion, sCondPago, rImporte; the current row of the
// data set) or as those six values. Dates print in local time as
// "dd/mm/yy HH:MM:ss", amounts with the currency symbol, the point of sale
// with four digits.
#include <string>

#include "platform/Currency.h"

class TDataSet;

// One cash movement as the receipts print it.
struct TMovimientoRecibo {
  std::string fMovimiento, id, sTipoMovCaja, sObservacion, sCondPago;
  Currency rImporte;
};

// The ESC/POS receipt, led by the drawer kick when AbrirCajonDeDinero;
// label and title word "Recibo", holding ImpresionEnCurso. Nothing for an
// empty printer name. A row without the date column prints the current
// date and time. Errors of a system printer reach the caller.
void ImprimirReciboPorPOS(const TDataSet& movimiento, const std::string& impresora);
void ImprimirReciboPorPOS(const TMovimientoRecibo& movimiento, const std::string& impresora);

// The TSPL receipt (13 elements, so "SIZE 80 mm,39 mm"), title word
// "Recibo". Nothing for an empty name or a printer that is not installed.
// A row without one of the columns raises before anything is printed.
void ImprimirReciboPorTSPL(const TDataSet& movimiento, const std::string& impresora);
void ImprimirReciboPorTSPL(const TMovimientoRecibo& movimiento, const std::string& impresora);

// The receipt in the ticket printer's language: none unless UsarImpresoraPOS;
// TSPL for ProtocoloImpresoraPOS "TSPL", ESC/POS otherwise, on Impresora.
void ImprimirRecibo(const TDataSet& movimiento);

// The ticket "MOVIMIENTO DE CAJA" of the stored movement `idMovCaja` (read
// with the id bound) on Impresora, label and title word "Movimiento de
// Caja": only with UsarImpresoraPOS and ProtocoloImpresoraPOS "ESC/POS" or
// "RASTER"; nothing for an id that is not stored. True when it was sent.
bool ReimprimirMovCaja(const std::string& idMovCaja);

// The hint added to a printer error shown to the cashier: two LF and
// "Sugerencia: Revise que la impresora tenga papel suficiente." when the
// text holds the fiscal printers' status "Bit  5 Poco papel" (two blanks);
// else "".
std::string SugerenciaDeError(const std::string& error);
