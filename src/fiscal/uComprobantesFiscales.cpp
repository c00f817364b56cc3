/*
 * Works out the values the fiscal voucher routines send: letter, customer category, line amounts
 * with or without taxes, and the consumer-transparency totals. Most functions derive their result
 * from the line or voucher passed in, while the price with taxes and the contained VAT also depend
 * on LocalPOS.bUsarPrecioNeto. TTotalesTransparencia gathers state: Sumar has to run for the
 * voucher's lines before IVA() or LineasTransparencia reads the totals.
 */
#include "fiscal/uComprobantesFiscales.h"

#include "checkout/uSumaIVA.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uImpresion.h"

char LetraFiscal(const std::string& tipo) {
  if (tipo == "FCA" || tipo == "NCA") return 'A';
  if (tipo == "FCB" || tipo == "NCB") return 'B';
  if (tipo == "FCC" || tipo == "NCC") return 'C';
  if (tipo == "FCM" || tipo == "NCM") return 'M';
  return 0;
}

int32_t CategoriaFiscal(const std::string& c) {
  if (c == "Responsable Inscripto" || c == "Juridico") return 1;
  if (c == "Responsable No Inscripto") return 2;
  if (c == "No Inscripto") return 3;
  if (c == "Exento") return 4;
  if (c == "Monotributista") return 5;
  if (c == "Consumidor Final" || c == "Natural") return 6;
  return 0;
}

bool EsConsumidorFinalNombrado(const TClienteComprobante& c) {
  return CategoriaFiscal(c.sCondicionIVA) == 6 && AMinusculas(c.sRazonSocial) == "consumidor final";
}

Currency FactorImpuestos(const TRenglonComprobante& r) {
  return Currency::FromInt(1) + (r.rPorcIVA + r.rPorcDGR) / Currency::FromInt(100);
}

std::pair<std::string, Currency> PromocionFiscal(const TRenglonComprobante& r, char letra, int32_t versionDatos) {
  // A negative promotion is treated like none: empty text and amount 0.
  if (r.rPromociones <= Currency()) return {"", Currency()};
  if (versionDatos < 22) return {"PROMOCIONES", r.rPromociones};
  // As the ticket prints each line's promotion, in cents: the printer gets
  // the sum of what the lines show, never an amount with more decimals.
  return {r.sLeyendaTicket,
          PromocionConSuRenglon(r.rPromociones, r.rPorcIVA + r.rPorcDGR, letra == 'A' || letra == 'M')};
}

Currency DescuentoFiscal(const TRenglonComprobante& r, char letra) {
  if (r.rDescuentos == Currency()) return Currency();
  // A discount of 10 on a line with 21% VAT and no rPorcDGR goes as 10 for letter A and as 10 ×
  // 1.21 = 12.10 for letter B.
  return letra == 'A' || letra == 'M' ? r.rDescuentos : RedondearMoneda(r.rDescuentos * FactorImpuestos(r), 2);
}

Currency ImpuestoInternoFiscal(const TRenglonComprobante& r, int32_t versionDatos) {
  return versionDatos >= 21 ? r.rValorImpInterno : Currency();
}

std::string CodigoProductoFiscal(const TRenglonComprobante& r) {
  return RecortarBlancos(r.sEan).empty() ? r.sCodProducto : r.sEan;
}

Currency PrecioConImpuestosFiscal(const TRenglonComprobante& r, Currency impInterno) {
  if (!LocalPOS.bUsarPrecioNeto) return r.rPrecioU;
  const Currency cien = Currency::FromInt(100);
  // Both rates apply to the net price and not to the internal tax: 100 at 21% and 3% with an
  // internal tax of 5 gives 100 + 21 + 5 + 3 = 129.
  return r.rPrecioU + r.rPrecioU * r.rPorcIVA / cien + impInterno + r.rPrecioU * r.rPorcDGR / cien;
}

bool HayClienteFiscal(const TDatosComprobante& d) {
  // A row that was found but has neither name nor VAT condition counts as no customer; either one
  // is enough.
  return d.ClienteEncontrado && !(d.Cliente.sRazonSocial.empty() && d.Cliente.sCondicionIVA.empty());
}

TTomaRutinaFiscal::TTomaRutinaFiscal() {
  // The member has already tried to take the flag when this body runs. On the throw, toma_ is
  // still destroyed, though this class's own destructor does not run.
  if (!toma_.Tomada()) throw Exception(kMensajeImpresionEnCurso);
}

void TTotalesTransparencia::Sumar(const TRenglonComprobante& r, Currency impuestoInterno) {
  const Currency base = r.rNeto - r.rDescuentos - r.rPromociones;
  const Currency interno = impuestoInterno * r.rCantidad;
  if (impuestoInterno > Currency()) ImpuestosInternos += interno;
  internos_ += interno;
  iibb_ += r.rIIBB;
  percepcion_ += r.rPercepcionIVA;
  // What the line charges at its rate; a returned line keeps its base
  // positive and its total negative.
  Currency importe = r.rTotal < Currency() && base > Currency() ? -r.rTotal : r.rTotal;
  // What remains is the net plus its VAT: a total of 129 with 3 of rIIBB and 5 of internal tax
  // leaves 121.
  importe -= r.rIIBB + r.rPercepcionIVA + interno;
  // A 0% line that is not exempt goes on to the map under rate 0, where IVA() passes over it.
  if (r.rPorcIVA == Currency() && r.bIVAExento) {
    exento_ += importe;
    return;
  }
  const double alicuota = r.rPorcIVA > Currency() ? r.rPorcIVA.ToDouble() : 0;
  // Both maps are written together under the same key, which the bases_.at() lookup in IVA()
  // relies on.
  importes_[alicuota] += importe;
  bases_[alicuota] += base;
}

Currency TTotalesTransparencia::IVA() const {
  Currency sobrante, iva;
  for (const auto& [a, importe] :
       ImportesAlicuotaEnCentavos(importes_, {exento_, internos_, iibb_, percepcion_}, sobrante)) {
    const Currency base = bases_.at(a);
    if (a > 0 && base > Currency()) iva += BaseEIVAEnCentavos(importe, a, base, LocalPOS.bUsarPrecioNeto).second;
  }
  return iva;
}

std::pair<std::string, std::string> LineasTransparencia(const TTotalesTransparencia& t, int32_t ancho,
                                                        bool convertir) {
  auto linea = [&](const std::string& etiqueta, Currency importe) {
    const std::string monto = AgregarSimboloMoneda(FormatearMoneda(importe));
    // Converted before padding, so the fill is worked out on the text as the printer receives it.
    return convertir ? RellenarLinea(ConvertirACodigoImpresora(etiqueta), ConvertirACodigoImpresora(monto), ancho)
                     : RellenarLinea(etiqueta, monto, ancho);
  };
  return {linea("IVA CONTENIDO:", t.IVA()), linea("OTROS IMP. NAC. INDIRECTOS:", t.ImpuestosInternos)};
}

std::string TextoVendedorFiscal(const TDatosComprobante& d) {
  return d.MostrarVendedor ? "VENDEDOR : " + d.VendedorApellido + ", " + d.VendedorNombre : "";
}

Currency TarjetaYOtrosMedios(const TDatosComprobante& d) {
  Currency total = d.Tarjeta;
  for (const Currency& m : d.OtrosMedios) total += m;
  return total;
}
