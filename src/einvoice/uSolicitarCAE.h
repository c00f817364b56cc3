#pragma once
// The CAE of one sale over WSFEv1: the request built from the sale's lines
// and customer, the call, and the answer turned into a TFEResult or one of
// the tax-agency client's errors.
//
// Amounts are Currency throughout and go out as texts with two decimals and
// ".". Every amount of a request is rounded to cents where it is made and
// the totals are sums of those rounded parts, so they add up at two
// decimals: ImpTotal = ImpTotConc + ImpNeto + ImpOpEx + ImpIVA + ImpTrib,
// ImpNeto and ImpIVA are the sums of the AlicIva entries, and ImpTotal is
// the sale's charged amount rounded to cents. A VAT-exempt line at 0 % counts in ImpOpEx
// only (not in the VAT summary, so not in ImpNeto nor in an AlicIva entry).
// For type C the VAT, the untaxed net and the internal and RG 5329/23 taxes
// go into ImpNeto, which is what remains of the total after ImpOpEx and
// ImpTrib. A VAT rate the service has no code for (other than 0, 2.5, 5,
// 10.5, 21 and 27) refuses a voucher of type A, B or M before anything is
// sent.
//
// Runs on the e-invoice thread; message boxes are never shown from here
// (the thread asks for none). Token and sign never reach a log line.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checkout/uSumaIVA.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uWSFEv1.h"
#include "platform/Currency.h"

// The columns of one sale line that the request reads.
struct TRenglonFE {
  double rPorcIVA = 0;
  Currency rNeto, rDescuentos, rPromociones;
  Currency rValorImpInterno;  // internal tax per unit
  Currency rPercepcionIVA;
  Currency rIIBB;
  double rCantidad = 0;
  // The line's charged amount (rTotal: net − discounts + VAT + its other
  // taxes), when the lines carry it; a returned line stores it negative.
  std::optional<Currency> rTotal;
  bool bIVAExento = false;  // __bIVAExento 'T'
  // Read by the WSMTXCA request only (vouchers with item detail).
  Currency rPrecioU;     // unit price, VAT included
  double rPorcDGR = 0;   // provincial gross-income tax rate, percent
  std::string sEAN, sCodProducto, sNombre;
  Currency ValorRG532923;  // the line's RG 5329/23 perception (CAEA report)
};

class TDataSet;
// The lines of a data set (the sale-lines table, or a sale's stored items)
// as the requests read them, every row from the first; a column the data
// set lacks reads as 0 or empty. The data set is left on its last row.
std::vector<TRenglonFE> RenglonesFE(TDataSet& renglones);

// The customer columns the request reads.
struct TClienteFE {
  std::string sCUIT, sDocumento, sCondicionIVA;
};

struct TSolicitudCAE {
  std::string Codigo;  // "FCA" ... "NCM"
  std::vector<TRenglonFE> Renglones;
  TClienteFE Cliente;
  int32_t TipoComprobante = 0;  // as echoed by the last-authorised query
  int32_t PuntoDeVenta = 0;
  int32_t UltimoNumero = 0;
  int64_t NumeroAsociado = 0;     // the invoice a credit note cancels
  // The point of sale that invoice was issued at (its own, or its CAEA
  // one); 0: this station's.
  int32_t PuntoVentaAsociado = 0;
  Currency PercepcionRG5329;      // the sale's RG 5329/23 perception
  std::string DocumentoConsumidor;  // entered for the sale's consumer; "" none
  std::string Fecha;                // "yyyymmdd"; "" today
  bool MostrarMensajes = false;     // WSMTXCA: show a failed call's message
};

// The line's amount at its VAT rate, VAT included and without its other
// taxes (IIBB, VAT perception, internal tax): what the line charged for it
// (rTotal, a returned line's taken positive) less those taxes, or, when the
// line carries no rTotal, its net less discounts and promotions times 1 +
// the rate; four decimals.
Currency ImporteAlicuotaFE(const TRenglonFE& l);

// The amounts of a voucher's request, summed from its lines and rounded to
// cents per part: per rate, the rate's total (the sum of its lines'
// ImporteAlicuotaFE) rounded, its VAT the rounded share of the rate in that
// total and its base the rest (net-priced companies, LocalPOS.bUsarPrecioNeto:
// the base is the rounded sum of the nets and the VAT the rest); exempt
// operations, internal taxes, the RG 5329/23 perception as given (0 when it
// does not count), IIBB and VAT perception, each rounded. total is the
// exact sum of the lines rounded once (the charged amount); a cent that the
// parts' own rounding leaves over goes to the largest rate. The five parts
// always add up to total and the rates (TSumaIVA) to neto and iva; type C
// puts the VAT, the untaxed net and the internal and RG 5329/23 taxes in
// neto. A credit note's lines count as positive amounts: the returned line
// of an exchange, whose net and total are negative, is taken with its signs
// turned. Raises EErrorFEOthers (a rate
// of a type A, B or M voucher without a service code) and
// EErrorMontoExcedido (the total reaches rMontoMaximoTicket; r.Aprobado
// false).
struct TImportesFE {
  TSumaIVA suma;
  Currency total, totConc, neto, opEx, trib, iva;
  Currency interno, rg5329, iibb, percepcionIVA, baseTrib;
};
TImportesFE CalcularImportesFE(const std::string& codigo, const std::vector<TRenglonFE>& renglones, Currency rg5329,
                               TFEResult& r);
// The amount texts, the VAT entries (one per rate with a net above 0, by
// the service's codes) and the other taxes of a WSFEv1 detail, one per part
// of ImpTrib above 0; type C carries no VAT entries, and its other taxes
// are its IIBB and VAT perception.
void AsignarImportesFE(FEDetRequest& d, const std::string& codigo, const TImportesFE& importes);
// The receiver's document of a WSFEv1 detail {DocTipo, DocNro}: the
// consumer's document when entered, a valid tax id longer than 10
// characters, else the customer's document (EErrorCliente "El cliente no
// tiene configurado CUIT / DNI." when shorter than 4); a placeholder number
// of a "Consumidor Final" customer becomes 99 and 0.
std::pair<int32_t, int64_t> DocumentoReceptorFE(const TClienteFE& cliente, const std::string& documentoConsumidor);
// The receiver's document of a WSMTXCA request: the same choice, with no
// placeholder made the unidentified 99.
std::pair<int32_t, int64_t> DocumentoReceptorWSMTXCA(const TClienteFE& cliente, const std::string& documentoConsumidor);
// The date a request made now carries ("yyyymmdd", local time).
std::string FechaHoyFE();
// CondicionIVAReceptorId of a customer's VAT condition: 1 registered, 6
// single-tax, 5 any other.
int32_t CondicionIVAReceptorFE(const std::string& condicion);

// The FECAESolicitar request of a sale, with the ticket and company tax id
// given. Sets r.Numero to the last number + 1. Raises, before anything is
// sent: EErrorCliente (no CUIT nor document), EErrorMontoExcedido (the total
// reaches rMontoMaximoTicket; r.Aprobado false) and EErrorFEOthers (a VAT
// rate without code).
FECAESolicitar_Type ArmarPedidoFECAE(const TSolicitudCAE& s, const std::string& token, const std::string& sign,
                                     int64_t cuitEmpresa, TFEResult& r);

// Sends the request and reads the answer into r, `error` (the answer's
// summary) and `parcial`. Raises ETransportExecption "Error de Conexión con
// AFIP. " + text (transport failure; errors in the answer as its
// EErroresAFIP, with their codes),
// EDocumentoRechazado "Error Rechazado: " + summary, EErrorFEOthers "Error
// Exception en Factura electronica: " + text (a fault, an unreadable
// answer, an approval without CAE); r.PermitePSP is true after each.
void SolicitarCAEWSFEv1(const FECAESolicitar_Type& pedido, TFEResult& r, std::string& error, bool& parcial);

// The same sale over WSMTXCA (vouchers with item detail): one item per
// line, the VAT subtotals and other taxes, the credit note's associated
// voucher, and the call (AutorizarComprobanteWSMTXCA with the point of
// sale's production flag). Raises before anything is sent as
// ArmarPedidoFECAE does (EErrorCliente, EErrorMontoExcedido); what the
// call raises goes on. Unlike WSFEv1 no document becomes the unidentified
// type 99. VAT, net and item amounts are computed from the lines as the
// service wants them: for "FCB" and "NCB" from the VAT-included price, for
// the other codes from rNeto.
void SolicitarCAEWSMTXCA(TFEResult& r, std::string& error, bool& parcial, const TSolicitudCAE& s,
                         const std::string& token, const std::string& sign, int64_t cuitEmpresa);

// The entry point of the e-invoice thread: the login (LoginAfipWSFE; false:
// returns with r as cleared), the request over WSFEv1 or, with the
// company's WSMTXCA switch on, over WSMTXCA, and the checks of the answer
// (EDocumentoRechazado "Rechazado" or "Aprobado Parcial").
void SolicitarCAE(TFEResult& r, const TSolicitudCAE& s);

// The report of a voucher issued under the fortnight's CAEA
// (FECAEARegInformativo), from the stored sale: its lines (rPorcIVA, rNeto,
// rDescuentos, rPromociones, rValorImpInterno, rCantidad, __ValorRG532923
// and the other columns RenglonesFE reads), its customer row (sCUIT,
// sDocumento, sCondicionIVA), the CAEA it was issued with and its document
// date-time "yyyymmddhhnnss" (local; CbteFchHsGen, and its date CbteFch).
// The voucher takes the next number of the CAEA point of sale as the tax
// agency reports it (into r.Numero and `numero`). The amounts are those of
// the CAE request (CalcularImportesFE); the RG 5329/23 perception counts
// for FCA and NCA from 3000.00. A credit note carries its associated
// voucher (the customer's tax id, or 20222222223 when it is not valid;
// number 0 as 1; point of sale 0 as this one).
//
// Nothing is done for a point of sale of 0 or less, nor without a login or
// the last number. An answer of the tax agency never raises: r.Aprobado
// only on "A", r.Resultado and `error` with its summary; a failed call
// leaves r not approved with its message in r.Resultado. Raises before
// anything is sent, as CalcularImportesFE and DocumentoReceptorFE do, and
// what the login raises.
void InformarComprobanteCAEA(TFEResult& r, const std::string& codigo, int32_t puntoVentaCAEA, TDataSet& renglones,
                             TDataSet& cliente, const std::string& caea, const std::string& fCAEA,
                             std::string& error, int32_t& numero, const std::string& ncTipoDoc, int32_t ncPuntoVenta,
                             int32_t ncNumero);
