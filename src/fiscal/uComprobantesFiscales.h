#pragma once
// What the three fiscal voucher routines share (fiscal/uFiscalSerial.h,
// fiscal/uFiscalHasar.h, fiscal/uFiscalEpson.h): the letter of a voucher
// code, the VAT-condition categories, the named final consumer, the
// Monotributo texts, the promotion and discount of a line and the two
// consumer-transparency closing lines.
//
// Every routine works on its own copy of the voucher (TDatosComprobante,
// printing/uTextoComprobante.h), made on the main thread before it starts,
// so a routine running on the print thread never reads a table the main
// thread changes meanwhile. Amounts stay Currency to the driver.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/Currency.h"
#include "printing/uTextoComprobante.h"

inline constexpr const char* kLeyendaFacturaAMonotributo =
    "El credito fiscal discriminado en el presente comprobante, solo podra ser computado a efectos del Regimen de "
    "Sostenimiento e Inclusion Fiscal para Pequeños Contribuyentes de la Ley Nº 27.618.";
inline constexpr const char* kReceptorMonotributo = "Receptor del comprobante - Responsable Monotributo";
inline constexpr const char* kTituloTransparencia = "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR";
inline constexpr const char* kErrorTipoComprobante = "Error Ticket Fiscal: No se establecio el tipo de comprobante";
inline constexpr const char* kErrorCliente = "Error Ticket Fiscal: No se establecio el cliente";
inline constexpr const char* kErrorTipoPuntoVenta = "Error Ticket Fiscal: No se establecio el tipo del Punto de venta";
inline constexpr const char* kErrorTipoCliente = "Error Ticket Fiscal: No se establecio el tipo de cliente";
inline constexpr const char* kErrorSinNombre = "No se puede imprimir comprobante. Producto sin nombre";

// 'A' for FCA/NCA, 'B', 'C', 'M' likewise; 0 for PSP, NCP and any other.
char LetraFiscal(const std::string& tipo);
// The VAT condition, compared exactly: "Responsable Inscripto" or
// "Juridico" 1, "Responsable No Inscripto" 2, "No Inscripto" 3, "Exento" 4,
// "Monotributista" 5, "Consumidor Final" or "Natural" 6, anything else 0.
int32_t CategoriaFiscal(const std::string& condicion);
// A final consumer ("Consumidor Final" or "Natural") whose business name in
// lower case is "consumidor final".
bool EsConsumidorFinalNombrado(const TClienteComprobante& c);

// 1 + (rPorcIVA + rPorcDGR) / 100 of the line.
Currency FactorImpuestos(const TRenglonComprobante& r);
// The promotion of a line as the serial and EPSON vouchers send it:
// "PROMOCIONES" and rPromociones; from data version 22 the line's legend
// and the amount as the ticket lists it (PromocionConSuRenglon: the row's
// net promotion with the line's taxes for letters other than A and M, net
// for A and M, in cents). Amount 0: none.
std::pair<std::string, Currency> PromocionFiscal(const TRenglonComprobante& r, char letra, int32_t versionDatos);
// The line's rDescuentos as the general discount takes it: as it stands for
// letters A and M, grossed up by the taxes (in cents) for the others.
Currency DescuentoFiscal(const TRenglonComprobante& r, char letra);
// The internal tax per unit: rValorImpInterno from data version 21, else 0.
Currency ImpuestoInternoFiscal(const TRenglonComprobante& r, int32_t versionDatos);
// The line's product code: sEan when not blank, else sCodProducto.
std::string CodigoProductoFiscal(const TRenglonComprobante& r);
// The unit price with the taxes: rPrecioU, or, when the company works with
// net prices, rPrecioU plus its VAT (to four decimals), the internal tax and
// the gross-income rate's share.
Currency PrecioConImpuestosFiscal(const TRenglonComprobante& r, Currency impuestoInterno);
// The voucher has its customer row.
bool HayClienteFiscal(const TDatosComprobante& d);

// The VAT and internal-tax totals of the transparency lines.
struct TTotalesTransparencia {
  Currency ImpuestosInternos;
  // Adds one line: its amount under its VAT rate (what it charges besides
  // its IIBB, VAT perception and internal tax; a returned line's as a sold
  // one's) with its base (rNeto − rDescuentos − rPromociones), an exempt
  // line's amount apart; and the internal tax × rCantidad when above 0.
  void Sumar(const TRenglonComprobante& r, Currency impuestoInterno);
  // The VAT the voucher contains, as the e-invoice and the ticket declare
  // it: every rate's amount in cents (the cent the parts' rounding leaves
  // over on the largest rate), its VAT taken out of it at the rate; the
  // rates above 0 with a base above 0 summed.
  Currency IVA() const;

 private:
  std::map<double, Currency> importes_, bases_;
  Currency exento_, internos_, iibb_, percepcion_;
};
// "IVA CONTENIDO:" and "OTROS IMP. NAC. INDIRECTOS:" each with its amount
// (money format and symbol) right-aligned to `ancho`; with `convertir` the
// texts go to the printer's code page first.
std::pair<std::string, std::string> LineasTransparencia(const TTotalesTransparencia& t, int32_t ancho,
                                                        bool convertir);

// The seller line of a voucher: "VENDEDOR : " + apellido + ", " + nombre
// when the sellers table holds two or more rows; else empty.
std::string TextoVendedorFiscal(const TDatosComprobante& d);
// ImpresionEnCurso taken for one voucher routine and released when it goes;
// refused with kMensajeImpresionEnCurso, leaving it as it was, when another
// document holds it.
class TTomaRutinaFiscal {
 public:
  TTomaRutinaFiscal();

 private:
  TTomaImpresionEnCurso toma_;
};

// The card amount a fiscal voucher sends: every card-type medium (cards,
// PIN pad, Unicobros, Payway) plus the other media of kinds 20 to 24.
Currency TarjetaYOtrosMedios(const TDatosComprobante& d);
