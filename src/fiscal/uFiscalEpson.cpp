/*
 * Sends one sale to the printer in a fixed order: drawer, customer data and opening, lines,
 * discounts, payments, close, and the query for the number. Emitir runs that sequence and reports
 * failures by throwing; its caller holds the printer lock, cancels the document and raises the
 * same text again. The discounts, promotions and totals gathered while the lines print feed the
 * later steps, so the line loop has to finish before them.
 */
#include "fiscal/uFiscalEpson.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosHelpers.h"
#include "fiscal/uComprobantesFiscales.h"
#include "fiscal/uImpresoraFiscalTM900.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uImpresion.h"

namespace {

// The customer's category letter of an EPSON document.
const char* LetraCliente(int32_t categoria) {
  switch (categoria) {
    case 1: return "I";
    case 2: return "U";
    case 3: return "N";
    case 4: return "E";
    case 5: return "M";
    case 6: return "F";
    default: return "";
  }
}

// Runs the whole voucher on an already built driver and returns the number read back at the end.
// It cancels nothing itself: a throw from any step relies on the caller's catch to close off the
// document.
int32_t Emitir(TImpresoraFiscalTM900& tm, const TDatosComprobante& d, bool notaCredito, const std::string& asociado,
               bool& abierto) {
  const int32_t version = LocalPOS.VersionDatos;
  std::string vendedor = TextoVendedorFiscal(d);
  if (LocalPOS.AbrirCajonDeDinero) {
    try {
      tm.AbrirCajon();
    } catch (const std::exception& e) {
      LogErrorRutina("ImprimirComprobanteFiscalEpson/AbrirCajon", e.what());
    }
    // A drawer the printer refused is ignored like a raised one: its error
    // must not stop the voucher at the open check below.
    if (tm.Error) {
      LogErrorRutina("ImprimirComprobanteFiscalEpson/AbrirCajon", tm.ErrorText);
      tm.Error = false;
      tm.ErrorText.clear();
    }
  }
  abierto = false;
  const char letra = LetraFiscal(d.TipoComprobante);
  // The checks from here to the customer data come before the opening command, so a sale that
  // lacks a letter, a customer or a known category is refused before any document is opened.
  if (letra == 0) throw Exception(kErrorTipoComprobante);
  const int32_t codigoIVA = letra == 'C' ? 0 : 7;
  const TClienteComprobante& c = d.Cliente;
  if (!HayClienteFiscal(d)) throw Exception(kErrorCliente);
  const int32_t categoriaPOS = CategoriaFiscal(LocalPOS.sCondicionIVA);
  if (categoriaPOS == 0) {
    LogDebug("sCondicionIVA = " + LocalPOS.sCondicionIVA + "iCategoriaPOS = " + std::to_string(categoriaPOS));
    throw Exception(kErrorTipoPuntoVenta);
  }
  int32_t categoria = CategoriaFiscal(c.sCondicionIVA);
  std::string leyenda;
  // A customer of category 5 buying from a station of category 1 is sent as category 1, so
  // LetraCliente gives "I" instead of "M". The seller's text gives way to the receiver notice, and
  // the legend is kept for the close.
  if (categoriaPOS == 1 && categoria == 5) {
    categoria = 1;
    leyenda = kLeyendaFacturaAMonotributo;
    vendedor = kReceptorMonotributo;
  }
  // Runs after the mapping above and before the zero check, so a customer recognised here goes out
  // as category 6 even when the stored condition gave 0.
  if (EsConsumidorFinalNombrado(c)) categoria = 6;
  if (categoria == 0) throw Exception(kErrorTipoCliente);
  std::string tipoDocumento = "T", documento;
  // Type "D" goes with the personal document, and only for category 6 with a document that is not
  // blank. In the other cases type "T" goes with the tax id.
  if (categoria == 6 && !RecortarBlancos(c.sDocumento).empty()) {
    tipoDocumento = "D";
    documento = RecortarBlancos(c.sDocumento);
  } else {
    // The marker the sale stores for a tax id that is not a number.
    documento = std::to_string(CUITANumero(c.sCUIT).value_or(2000000001));
  }
  // The entries are told apart by position alone, so the empty ones must stay: twelve in all, the
  // last filled only on a credit note.
  const std::vector<std::string> cliente = {c.sRazonSocial, "Codigo:" + c.sCodCliente, c.sDomicilio, c.sLocalidad,
                                            vendedor, tipoDocumento, documento, LetraCliente(categoria), "", "", "",
                                            notaCredito ? asociado : ""};
  if (notaCredito) {
    LogTiempo("AbrirTiqueNC");
    tm.AbrirTiqueNC(cliente);
  } else {
    LogTiempo("AbrirTiqueFactura");
    tm.AbrirTiqueFactura(cliente);
  }
  if (tm.Error && !RecortarBlancos(tm.ErrorText).empty()) {
    std::string texto = tm.ErrorText;
    // The printer's own text does not say which customer data to look at, so the fields worth
    // checking are added for the cashier.
    if (texto.find("Campo no opcional") != std::string::npos)
      texto += ". Revise si esta cargado el CUIT, Domicilio y Localidad en el cliente.";
    LogDebug("No se puede imprimir comprobante. Error: " + texto);
    throw Exception("No se puede imprimir comprobante. Error: \n" + texto);
  }
  // Set only once the opening check has passed. It is not cleared when a later step fails and the
  // document is cancelled, so it tells that the opening was accepted, not that a document is still
  // open.
  abierto = true;

  Currency descuentoGeneral, ventaTotal;
  TTotalesTransparencia totales;
  PromocionesArray promociones;
  for (const TRenglonComprobante& r : d.Renglones) {
    if (r.sNombre.empty()) throw Exception(kErrorSinNombre);
    const Currency impInterno = ImpuestoInternoFiscal(r, version);
    Currency precio = PrecioConImpuestosFiscal(r, impInterno);
    // For letters A and B the taxes are taken back out of the price. With a price of 126, an
    // internal tax of 5, IVA 21 and DGR 0: 126 - 5 = 121, and 121 / 1.21 = 100. Other letters keep
    // the price with taxes.
    if (letra == 'A' || letra == 'B')
      precio = (precio - impInterno) / (Currency::FromInt(1) + (r.rPorcIVA + r.rPorcDGR) / Currency::FromInt(100));
    std::string codigo = CodigoProductoFiscal(r);
    // The code is cut to its first 13 bytes; a code of 15 loses its last two.
    if (codigo.size() > 13) codigo.resize(13);
    if (notaCredito)
      tm.ItemTiqueNC("", "", "", "", r.sNombre, r.rCantidad, precio, r.rPorcIVA, impInterno, r.rPorcDGR, 1, codigo,
                     r.sCodProducto, 0, codigoIVA);
    else
      tm.ItemTiqueFactura("", "", "", "", r.sNombre, r.rCantidad, precio, r.rPorcIVA, impInterno, r.rPorcDGR, 1,
                          codigo, codigo, 0, codigoIVA);
    if (tm.Error)
      throw Exception("No se puede imprimir comprobante. Error en producto: " + r.sNombre + "\n" + tm.ErrorText);
    const auto [descripcion, promocion] = PromocionFiscal(r, letra, version);
    if (r.rPromociones > Currency()) AcumularPromocion(promociones, descripcion, promocion, r.rPorcIVA.ToDouble());
    descuentoGeneral += DescuentoFiscal(r, letra);
    totales.Sumar(r, impInterno);
    // Summed from the lines as they are printed; this sum, not the sale's stored total, is what a
    // sale on account pays below.
    ventaTotal += r.rTotal;
    // The pause falls after each line while the printer lock is held, so a long voucher keeps
    // other users of the lock waiting that much longer.
    EsperarMs(TiemposFiscales.PausaLineaFiscal);
  }
  auto descuento = [&](const std::string& descripcion, Currency monto, Currency tasa) {
    if (notaCredito)
      tm.DescuentoTiqueNC(descripcion, monto, tasa, 0, codigoIVA);
    else
      tm.DescuentoTiqueFactura(descripcion, monto, tasa, 0, codigoIVA);
  };
  // A refused general discount stops here: a credit note has no payment
  // whose check would catch it, so it would close for the amount without
  // its discount.
  if (descuentoGeneral != Currency()) {
    descuento("DESCUENTO GENERAL", descuentoGeneral, Currency());
    if (tm.Error) throw Exception("No se puede imprimir comprobante. Error en descuento general: \n" + tm.ErrorText);
  }
  // Promotions follow the general discount, each with the IVA rate it was accumulated under, while
  // the general discount goes with a zero rate.
  for (const TrecPromociones& p : promociones) {
    descuento(p.Leyenda, p.Monto, Currency::FromDouble(p.PorcIVA));
    if (tm.Error)
      throw Exception("No se puede imprimir comprobante. Error en Promocion: " + p.Leyenda + "\n" + tm.ErrorText);
  }
  if (!notaCredito) {
    // A means of payment with a zero or negative amount sends no command, so the calls below can
    // list them all without testing each amount.
    auto pago = [&](const char* descripcion, int32_t codigo, Currency monto) {
      if (monto > Currency()) tm.PagoTiqueFactura(descripcion, "", 1, "", "", codigo, monto);
    };
    if (d.EnCuentaCorriente) {
      pago("CUENTA CORRIENTE", 6, ventaTotal);
    } else {
      pago("TARJETA", 20, TarjetaYOtrosMedios(d));
      pago("EFECTIVO", 8, d.Efectivo);
      pago("MERCADO PAGO", 99, d.MercadoPago);
      pago("QR BIND", 99, d.QRBind);
      pago("SUPER POS", 99, d.SuperPos);
      pago("TRANSFERENCIA", 23, d.Transferencia);
      pago("CHEQUE", 3, d.Cheque);
    }
    if (tm.Error) throw Exception("No se puede imprimir comprobante. Error en medio de pago: \n" + tm.ErrorText);
  }
  if (notaCredito) {
    LogTiempo("NC_Close");
    tm.CerrarTiqueNC(0, "", 0, "", 0, "", "");
  } else {
    LogTiempo("Tf_Close " + leyenda);
    // Letter B uses the three closing lines for the transparency title and its two amounts, so the
    // legend is printed only on the other letters.
    if (letra == 'B') {
      const auto [l1, l2] = LineasTransparencia(totales, LocalPOS.AnchoLineaImpresora - 2, false);
      tm.CerrarTiqueFactura(1, kTituloTransparencia, 2, l1, 3, l2);
    } else {
      tm.CerrarTiqueFactura(1, leyenda, 0, "", 0, "");
    }
  }
  // The number comes from a query after the close, not from the opening. It belongs to this
  // voucher because the lock is still held, so no other holder can close a document in between.
  tm.ConsultarUltimoComprobante(std::string(1, letra), notaCredito, !notaCredito);
  if (tm.Error) {
    LogDebug("No se puede imprimir comprobante. Error al cerrar comprobante: " + tm.ErrorText);
    throw Exception("No se puede imprimir comprobante. Error al cerrar comprobante: \n" + tm.ErrorText);
  }
  return tm.UltimoNumero;
}

}  // namespace

// One mutex for the whole process, built on the first call. It is recursive so that a thread
// already holding it can call a routine that takes it again without blocking itself.
std::recursive_mutex& BloqueoEpson() {
  static std::recursive_mutex bloqueo;
  return bloqueo;
}

int32_t ImprimirComprobanteFiscalEpson(const TDatosComprobante& d, bool notaCredito, const std::string& asociado,
                                       bool& abierto) {
  // The flag is taken before the printer lock and kept until the voucher returns or throws, so a
  // second caller is refused at once rather than left waiting for the lock.
  TTomaRutinaFiscal toma;
  return ImprimirComprobanteFiscalEpsonConFlagTomado(d, notaCredito, asociado, abierto);
}

int32_t ImprimirComprobanteFiscalEpsonConFlagTomado(const TDatosComprobante& d, bool notaCredito,
                                                    const std::string& asociado, bool& abierto) {
  std::lock_guard<std::recursive_mutex> bloqueo(BloqueoEpson());
  // The driver is built without an address, so the address has to be set before it, and under the
  // lock.
  SetIPImpresoraTM900(LocalPOS.IPImpresora);
  TImpresoraFiscalTM900 tm;
  try {
    return Emitir(tm, d, notaCredito, asociado, abierto);
  } catch (const std::exception& e) {
    // The reason is copied before the cancel and is what the caller gets; a cancel that fails is
    // only logged, so it cannot hide the cause. The cancel runs for failures before the opening
    // too, and the new throw is an Exception whatever type was caught.
    const std::string mensaje = e.what();
    try {
      if (notaCredito)
        tm.CancelarTiqueNC();
      else
        tm.CancelarTiqueFactura();
    } catch (const std::exception& c) {
      LogErrorRutina("CancelarComprobanteEpson", c.what());
    }
    throw Exception(mensaje);
  }
}
