#pragma once
// The ESC/POS text of a sale voucher for ticket printers: the ticket, the
// electronic invoice or credit note (with its CAE or CAEA and the invoice QR
// code), the Panama auxiliary voucher and the non-fiscal voucher "PSP"; and
// the same layout rebuilt from a stored sale for a reprint, marked
// "(DUPLICADO)", whose lines show what the first ticket showed.
//
// The text is a job (printing/uImpresion.h) composed for the ticket printer's
// line width W (LocalPOS.AnchoLineaImpresora: 42 on 80 mm paper, 32 on
// 58 mm). Texts that come from data and amounts with the currency symbol are
// converted to the printer's code page; control sequences never are. The
// company, branch, point-of-sale values and settings are read from LocalPOS.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "printing/uImpresion.h"

struct TResultIVA;

// One line of the sale.
struct TRenglonComprobante {
  Currency rCantidad, rPrecioU, rNeto, rTotal, rDescuentos, rPromociones, rPorcIVA, rPorcDGR, rValorImpInterno;
  std::string sNombre, sCodProducto;
  std::string sLeyendaTicket;          // promotion legend (data version 22 on)
  // "T": the promotion was offered with taxes; rPromociones is net all the
  // same (the line takes it off its net).
  std::string bPromocionConImpuestos;
  // For the fiscal printers: the barcode, the product and, when the
  // products table has the reference-unit columns and holds the product,
  // its reference quantity and unit name.
  std::string sEan{}, idProducto{};
  bool ConUnidadReferencia = false;
  Currency rCantidadUMX{};
  std::string sUnidadUMX{};
  // The line's other taxes inside rTotal: gross income (IIBB) and the VAT
  // perception.
  Currency rIIBB{}, rPercepcionIVA{};
  // The product is exempt from VAT (__bIVAExento 'T'): at 0 % it counts as
  // exempt operations, not as net taxed at 0 %.
  bool bIVAExento = false;
};

// The customer of the sale.
struct TClienteComprobante {
  std::string sRazonSocial, sCodCliente, sCondicionIVA, sDocumento, sCUIT, sDomicilio, sLocalidad, sTelefono;
};

// A payment-method discount of the checkout (empty description: none).
struct TDescuentoMedioPago {
  std::string sDescripcion;
  Currency Importe;
};

// Everything a voucher is made from. The checkout fills it for the sale just
// collected; CargarVentaParaReimpresion (printing/uImprimirComprobante.h)
// fills it from a stored sale with Reimpresion set.
struct TDatosComprobante {
  std::vector<TRenglonComprobante> Renglones;
  TClienteComprobante Cliente;
  bool ClienteEncontrado = true;  // a reprint whose customer is gone has no customer block
  // The seller line is printed when the sellers table holds more than one
  // seller (and, in a reprint, the sale's seller was found).
  bool MostrarVendedor = false;
  std::string VendedorApellido, VendedorNombre;

  std::string TipoComprobante;  // FCA ... NCM, PSP, NCP
  int32_t NumeroComprobante = 0;
  // The point of sale printed with the number; 0: the loaded one (idPVCAEA
  // when CAEAEmitido, else idPV). A reprint gives the stored one.
  int32_t PuntoDeVenta = 0;
  std::string CAE, VtoCAE;
  std::string NombreCliente, DomicilioCliente, DocumentoCliente;  // overrides; blank: none
  Currency TotalNeto, Total, Efectivo, Tarjeta, MercadoPago, Clover, QRBind, SuperPos, Cheque, Transferencia,
      PercepcionIVA, RetiroEfectivo, TarjetaCuentaCorriente;
  std::array<Currency, 5> OtrosMedios{};  // payment types of kind 20 to 24
  int32_t ModoDocumento = 0;              // 0 sale, 1 credit note, 2 exchange credit note
  bool EnCuentaCorriente = false;
  bool LineaFirma = false;
  std::string QRFactura;  // the invoice QR address; empty: none
  std::string QRPanama, DireccionConsultaPanama, CUFE, ProtocoloPanama, FechaProtocolo;
  bool CAEAEmitido = false;

  // Values of the sale screen and of the checkout.
  std::string TelefonoClientePantalla;
  std::string LeyendaImpresion, CantidadLeyendaImpresion;  // the print legend; empty: none
  TDescuentoMedioPago DescuentoEfectivo, DescuentoMedioPago;
  // The voucher a credit note cancels.
  std::string TipoComprobanteAsociado;
  int32_t PVAsociado = 0, NumeroAsociado = 0;
  // The card payment lines of the collection as a fiscal invoice prints them
  // before its card payment: the card's name, and its digits when the
  // company asks for them.
  std::vector<std::string> LineasTarjeta;

  // The date and time printed: now for a sale, the stored document date for
  // a reprint.
  TDateTime Fecha = 0;

  // Reprint of a stored sale: the reprint's layout (no drawer kick, no
  // payments, "(DUPLICADO)"...), from the stored values only.
  bool Reimpresion = false;
  Currency TotNetoGuardado, TotBrutoGuardado;  // the stored sale's rTotNeto and rTotBruto
  // A reprint's RG 5329/23 perception, from its stored lines (positive; 0
  // below 3000); a sale's is PercepcionIVA.
  Currency PercepcionRG5329Guardada;
};

// The voucher's letter: A, B, C or M; one blank for PSP, NCP and any other.
std::string LetraComprobante(const std::string& tipo);

// The voucher text. Empty when the point of sale's invoicing mode is 0 or
// less. A sale's text (not a reprint's) is logged through LogTiempo:
// "Ticket/Factura: \n" and every element followed by LF. Errors (a bit
// image that cannot be made, a legend quantity that is not a number) reach
// the caller.
TTrabajoImpresion GenerarTextoComprobante(const TDatosComprobante& d);
