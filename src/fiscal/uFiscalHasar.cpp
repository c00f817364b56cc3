/*
 * Drives the printer through one document at a time: cancel, state check, customer data, opening,
 * items, payments, zone lines and close. The anonymous helpers turn a refused answer into an
 * Exception carrying a text for the cashier, so the two printing routines read as a straight
 * sequence. Both routines take the printing flag, or expect it taken, and then hold the document
 * lock until they return. The voucher number comes from the answer to the opening, and nothing is
 * read back after the close.
 */
#include "fiscal/uFiscalHasar.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uTablasFijas.h"
#include "fiscal/uComprobantesFiscales.h"
#include "fiscal/uImpresoraFiscal.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uImpresion.h"

namespace {

// The first `n` characters of a UTF-8 text, never splitting one: a name cut
// inside "ñ" would be refused by the JSON writer and stop every voucher of
// that customer.
std::string PrimerosCaracteres(const std::string& texto, size_t n) {
  size_t caracteres = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so only bytes outside that form start a
  // character and are counted. With "ñandú" and n = 1, byte 0 counts as the first character, byte
  // 1 is skipped, and byte 2 starts the second, so the cut falls at 2 and the whole "ñ" is kept. A
  // text of n characters or fewer comes back unchanged.
  for (size_t i = 0; i < texto.size(); ++i)
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && caracteres++ == n) return texto.substr(0, i);
  return texto;
}

constexpr const char* kHintAbrir =
    "Verifique que se haya realizado el Cierre Z del dia anterior. Verifique que esté configurado en Kestrova y en "
    "la Impresora Fiscal el tipo de responsabilidad frente al IVA y que coincidan.";

void Estado(const TProgresoFiscal& estado, const std::string& texto) {
  // Calling an empty std::function throws, and the callback is optional, so it is tested here once
  // for every progress text.
  if (estado) estado(texto);
}

// The printer's name of a document type: the member name without "tc".
std::string NombreTipo(TTiposComprobante t) {
  // The enum value is the index into the table, so the table has to keep the enum's order; at()
  // throws for a value beyond its end.
  const std::string nombre(TiposComprobanteStr.at(static_cast<size_t>(t)));
  return nombre;
}

// The state check before a document: a valid answer reporting a problem
// stops; an invalid one passes (the next command reports it).
void VerificarEstado(const TImpresoraFiscal& f) {
  // The answer is parsed into a view, and its summary is read only when the view is valid.
  const TEstadoIF estado(f.ConsultarEstado());
  if (estado.EsValido() && !estado.ResumenDeEstado().SinError)
    throw Exception("Hay conexión con la impresora fiscal. Pero hay un error: " +
                    ResumenDeEstadoATexto(estado.ResumenDeEstado()));
}

// Opens the document; answers the printer's answer or raises the refusal
// with its reason and the hint.
TAbrirDocumentoIF AbrirDocumento(const TImpresoraFiscal& f, TTiposComprobante tipo) {
  TAbrirDocumentoIF r(f.AbrirDocumento(tipo));
  std::string error;
  // The reasons are built up instead of using RespuestaHasarAceptada, which only says yes or no. A
  // valid answer can carry both a printer error and an execution error, and then both appear in
  // the message.
  if (r.EsValido()) {
    if (!r.ResumenDeEstado().SinError) error = " Impresora: " + ResumenDeEstadoATexto(r.ResumenDeEstado()) + ".";
    if (r.EstadoFiscal().Contiene(efErrorEjecucion)) error += " Error de ejecución.";
  } else {
    error = " No hay respuesta de la impresora.";
  }
  if (!error.empty())
    throw Exception("No se pudo abrir el documento \"" + NombreTipo(tipo) + "\" en la impresora fiscal." + error +
                    "\n" + kHintAbrir);
  return r;
}

void CerrarDocumento(const TImpresoraFiscal& f) {
  // The configured count includes the original, so the printer is asked for one less: 3 gives 2
  // extra copies, while 1, 0 or a negative count gives none.
  const int32_t copias = LocalPOS.CantidadDeCopias > 1 ? LocalPOS.CantidadDeCopias - 1 : 0;
  if (!RespuestaHasarAceptada(TCerrarDocumentoIF(f.CerrarDocumento(static_cast<uint8_t>(copias), ""))))
    throw Exception("No se pudo cerrar el documento.");
}

// Every letter other than A, B and C falls to M, so the caller has to refuse the letter 0 first,
// or an unknown voucher type would open as M.
TTiposComprobante TipoHasar(char letra, bool notaCredito) {
  switch (letra) {
    case 'A': return notaCredito ? tcNotaDeCreditoA : tcTiqueFacturaA;
    case 'B': return notaCredito ? tcNotaDeCreditoB : tcTiqueFacturaB;
    case 'C': return notaCredito ? tcNotaDeCreditoC : tcTiqueFacturaC;
    default: return notaCredito ? tcNotaDeCreditoM : tcTiqueFacturaM;
  }
}

// Returns false, with `r` untouched, for a condition CategoriaFiscal does not know. Categories 2
// and 3 share one printer value, so the mapping cannot be turned back into a category.
bool ResponsabilidadHasar(const std::string& condicion, TTiposDeResponsabilidadesCliente& r) {
  switch (CategoriaFiscal(condicion)) {
    case 1: r = rcResponsableInscripto; return true;
    case 2:
    case 3: r = rcNoResponsable; return true;
    case 4: r = rcResponsableExento; return true;
    case 5: r = rcMonotributo; return true;
    case 6: r = rcConsumidorFinal; return true;
    default: return false;
  }
}

}  // namespace

int32_t ImprimirComprobanteFiscalHasar(const TDatosComprobante& d, bool notaCredito, bool& abierto,
                                       const TProgresoFiscal& estado) {
  TTomaRutinaFiscal toma;
  return ImprimirComprobanteFiscalHasarConFlagTomado(d, notaCredito, abierto, estado);
}

// Expects the printing flag to be held by the caller. A failure after the opening raises with
// `abierto` still true and sends no cancel from here; the next document printed through this code
// starts with one.
int32_t ImprimirComprobanteFiscalHasarConFlagTomado(const TDatosComprobante& d, bool notaCredito, bool& abierto,
                                                    const TProgresoFiscal& estado) {
  const TImpresoraFiscal f(LocalPOS.IPImpresora);
  // Kept to the end of the routine, so the fiscal voucher and the cash-out document after it go
  // out with no other holder's document between them.
  const auto bloqueo = f.BloquearDocumento();
  const int32_t version = LocalPOS.VersionDatos;
  abierto = false;
  f.Cancelar();
  if (LocalPOS.AbrirCajonDeDinero) f.AbrirCajonDinero();
  const char letra = LetraFiscal(d.TipoComprobante);
  if (letra == 0) throw Exception(kErrorTipoComprobante);
  const TClienteComprobante& c = d.Cliente;
  if (!HayClienteFiscal(d)) throw Exception(kErrorCliente);
  TTiposDeResponsabilidadesCliente responsabilidad{};
  if (!ResponsabilidadHasar(c.sCondicionIVA, responsabilidad)) throw Exception(kErrorTipoCliente);
  std::string datosAdicionales2;
  // On letters A and M such a customer is declared as rcResponsableInscripto and the notice
  // travels in the additional data. On letters B and C it keeps rcMonotributo and no notice is
  // sent.
  if (responsabilidad == rcMonotributo && (letra == 'A' || letra == 'M')) {
    responsabilidad = rcResponsableInscripto;
    datosAdicionales2 = kReceptorMonotributo;
  }
  const bool consumidorFinal = responsabilidad == rcConsumidorFinal;
  std::string documento;
  // Only hyphens are dropped: "20-1234-5" becomes "2012345", while a space would stay. For a final
  // consumer the number stays empty, since the customer data below is not sent at all.
  if (!consumidorFinal)
    for (char ch : c.sCUIT)
      if (ch != '-') documento += ch;
  // Asked before any customer data is loaded, so a problem the printer already reports stops the
  // voucher with its own text instead of as a refused later step.
  VerificarEstado(f);

  Estado(estado, "Cargando los datos del cliente");
  // An empty town or address goes as four spaces, so neither field is sent empty.
  const std::string localidad = c.sLocalidad.empty() ? "    " : c.sLocalidad;
  const std::string domicilio = c.sDomicilio.empty() ? "    " : c.sDomicilio;
  if (!consumidorFinal &&
      !RespuestaHasarAceptada(TCargarDatosClienteIF(f.CargarDatosCliente(
          PrimerosCaracteres(c.sRazonSocial, 50), documento, responsabilidad, dcTipoCUIT, domicilio, localidad,
          datosAdicionales2, ""))))
    throw Exception("No se pudieron establecer los datos del Cliente en la impresora fiscal.");

  Estado(estado, "Abriendo Comprobante fiscal");
  // AbrirDocumento throws on a refusal, so the number is read only from an accepted answer and
  // `abierto` cannot turn true for a document that did not open.
  const int32_t numero = AbrirDocumento(f, TipoHasar(letra, notaCredito)).NumeroComprobante();
  abierto = true;

  TTotalesTransparencia totales;
  for (const TRenglonComprobante& r : d.Renglones) {
    // These defaults, one plain unit, stand for each product without a reference unit; both are
    // declared inside the loop so one item's unit does not carry over to the next.
    int32_t referencia = 1;
    TUnidadesMedida unidad = umUnidad;
    if (r.ConUnidadReferencia) {
      // The product's whole units of reference, as the printer's integer
      // field takes them: a quantity no int holds stops the voucher with
      // its message instead of sending a wrapped number.
      try {
        // The fraction is dropped, not rounded: 2.75 units of reference go as 2.
        referencia = TruncarAInt32(r.rCantidadUMX.ToDouble());
      } catch (const EConvertError&) {
        throw Exception("No se puede imprimir comprobante. La cantidad de la unidad de referencia de " + r.sNombre +
                        " está fuera de rango.");
      }
      unidad = TImpresoraFiscal::CodigoAFIPAUnidadMedida(CodigoUnidadDeMedida(r.sUnidadUMX));
    }
    if (r.sNombre.empty()) throw Exception(kErrorSinNombre);
    const Currency impInterno = ImpuestoInternoFiscal(r, version);
    const bool gravado = r.rPorcIVA > Currency();
    // The taxed or untaxed condition follows from the rate alone. An item with rate 0 goes as
    // ciNoGravado, and the rate argument is then 21.0 instead of its own 0.
    const double alicuota = gravado ? r.rPorcIVA.ToDouble() : 21.0;
    // Has to stay above the item command, which divides the net amount by the quantity: a net of
    // 300 for 3 units goes as a unit price of 100.
    if (r.rCantidad == Currency()) throw Exception("La cantidad no puede ser 0");
    Estado(estado, "Imprimiendo Item");
    if (!RespuestaHasarAceptada(TImprimirItemIF(f.ImprimirItem(
            r.sNombre, r.rCantidad.ToDouble(), r.rNeto / r.rCantidad, gravado ? ciGravado : ciNoGravado, alicuota,
            mmModoSumaMonto, miIIFijoMonto, impInterno.ToDouble(), mdDisplayNo, mpModoPrecioBase, referencia,
            CodigoProductoFiscal(r), "", unidad))))
      throw Exception("No se puede imprimir comprobante. Error en producto: " + r.sNombre + "\n");
    const Currency descuento = r.rDescuentos;
    // One discount row per item carries the promotion and the discount together: 10 and 5 go as 15
    // under the promotion's description. With no promotion, the 5 alone goes as "DESCUENTOS". A
    // negative promotion counts as zero.
    if (r.rPromociones > Currency() || descuento != Currency()) {
      std::string descripcion = "PROMOCIONES";
      Currency promocion = r.rPromociones > Currency() ? r.rPromociones : Currency();
      // The item goes at its net price (base-price mode), and the row holds
      // its promotion net whatever its "with taxes" mark, so the promotion
      // goes as it stands, in the item's mode: the printer takes both on
      // one footing on every letter and on a Monotributo station alike.
      if (version >= 22 && r.rPromociones > Currency()) descripcion = r.sLeyendaTicket;
      if (promocion == Currency()) descripcion = "DESCUENTOS";
      if (!RespuestaHasarAceptada(TImprimirDescuentoItemIF(
              f.ImprimirDescuentoItem(descripcion, promocion + descuento, mdDisplaySi, mpModoPrecioBase))))
        throw Exception("No se puede imprimir comprobante. Error en Promocion: " + descripcion);
    }
    // Added up during the items because the zone lines printed before the close need the totals of
    // the whole voucher.
    totales.Sumar(r, impInterno);
  }

  // A credit note has no payment step and goes from its items to the zone lines and the close.
  if (!notaCredito) {
    Estado(estado, "Imprimiendo medios de pago");
    // Each payment's answer is checked on its own, so the message can name the means of payment
    // that was refused.
    auto pago = [&](const char* descripcion, Currency monto, TTiposPago codigo) {
      if (!RespuestaHasarAceptada(
              TImprimirPagoIF(f.ImprimirPago(descripcion, monto, mpPagar, mdDisplaySi, "", codigo, 0, "", ""))))
        throw Exception(std::string("No se puede imprimir comprobante. Error en medio de pago \"") + descripcion +
                        "\".");
    };
    if (d.EnCuentaCorriente) {
      // A sale on account pays the sale's stored total in a single payment, and it is sent without
      // the test for a positive amount that the other branch applies.
      pago("CUENTA CORRIENTE", d.Total, tpCuentaCorriente);
    } else {
      const Currency tarjeta = TarjetaYOtrosMedios(d);
      if (tarjeta > Currency()) pago("TARJETA", tarjeta, tpTarjetaDeCredito);
      // Goes under the card payment type; only the description sets it apart from the card line.
      if (d.MercadoPago > Currency()) pago("MERCADO PAGO", d.MercadoPago, tpTarjetaDeCredito);
      if (d.Efectivo > Currency()) pago("EFECTIVO", d.Efectivo, tpEfectivo);
    }
  }
  // The zone lines apply to the invoice and the credit note of letter B alike, and are sent while
  // the document is still open, before the close.
  if (d.TipoComprobante == "FCB" || d.TipoComprobante == "NCB") {
    const auto [l1, l2] = LineasTransparencia(totales, LocalPOS.AnchoLineaImpresora, true);
    f.ConfigurarZona(1, kTituloTransparencia, "T", "", "D");
    f.ConfigurarZona(2, l1, "T", "", "D");
    f.ConfigurarZona(3, l2, "T", "", "D");
  }
  Estado(estado, "Cerrando Comprobante fiscal");
  CerrarDocumento(f);
  // The cash-out slip is a document of its own, so it is opened only after the fiscal voucher has
  // closed.
  if (d.RetiroEfectivo > Currency()) {
    Estado(estado, "IMPRIMIENDO CASHOUT");
    f.AbrirDocumento(tcGenerico);
    f.ImprimirTextoGenerico(RellenarLinea("MERCADO PAGO CASHOUT", FormatearMoneda(d.RetiroEfectivo), 64));
    CerrarDocumento(f);
  }
  // Reached only on success. When a step throws, the last progress text stays with the caller.
  Estado(estado, "");
  return numero;
}

// Takes the printing flag itself, so a caller that already holds it would be refused. The cancel
// comes before the state check and the opening, and both of those can stop the printing with their
// message.
void ImprimirDocumentoNoFiscalHasar(const std::vector<std::string>& lineas) {
  TTomaRutinaFiscal toma;
  const TImpresoraFiscal f(LocalPOS.IPImpresora);
  const auto bloqueo = f.BloquearDocumento();
  f.Cancelar();
  VerificarEstado(f);
  AbrirDocumento(f, tcGenerico);
  // An empty list still opens and closes a document, which then carries only the three zone lines
  // below.
  for (const std::string& linea : lineas) f.ImprimirTextoGenerico(linea);
  f.ConfigurarZona(1, "Kestrova", "T", "", "D");
  f.ConfigurarZona(2, LocalPOS.URLWeb, "T", "", "D");
  f.ConfigurarZona(3, "NO VALIDO COMO FACTURA", "T", "", "D");
  CerrarDocumento(f);
}
