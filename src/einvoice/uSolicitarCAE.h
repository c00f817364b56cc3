#pragma once
// The CAE of one sale over WSFEv1: the request built from the sale's lines
// and customer, the call, and the answer turned into a TFEResult or one of
// the tax-agency client's errors.
//
// Amounts are Currency throughout and go out as texts with two decimals and
// ".". The five totals always add up: ImpTotal = ImpTotConc + ImpNeto +
// ImpOpEx + ImpIVA + ImpTrib. A VAT-exempt line at 0 % counts in ImpOpEx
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
#include <string>
#include <vector>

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
  bool bIVAExento = false;  // __bIVAExento 'T'
  // Read by the WSMTXCA request only (vouchers with item detail).
  Currency rPrecioU;     // unit price, VAT included
  double rPorcDGR = 0;   // provincial gross-income tax rate, percent
  std::string sEAN, sCodProducto, sNombre;
};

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
  Currency PercepcionRG5329;      // the sale's RG 5329/23 perception
  std::string DocumentoConsumidor;  // entered for the sale's consumer; "" none
  std::string Fecha;                // "yyyymmdd"; "" today
  bool MostrarMensajes = false;     // WSMTXCA: show a failed call's message
};

// The FECAESolicitar request of a sale, with the ticket and company tax id
// given. Sets r.Numero to the last number + 1. Raises, before anything is
// sent: EErrorCliente (no CUIT nor document), EErrorMontoExcedido (the total
// reaches rMontoMaximoTicket; r.Aprobado false) and EErrorFEOthers (a VAT
// rate without code).
FECAESolicitar_Type ArmarPedidoFECAE(const TSolicitudCAE& s, const std::string& token, const std::string& sign,
                                     int64_t cuitEmpresa, TFEResult& r);

// Sends the request and reads the answer into r, `error` (the answer's
// summary) and `parcial`. Raises ETransportExecption "Error de Conexión con
// AFIP. " + text (transport failure, or errors in the answer),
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
