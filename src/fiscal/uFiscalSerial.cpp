/*
 * Prints a sale on a serial printer in two ways, a full voucher with customer data or a plain
 * ticket, both written against the ICFSerial interface; TCFSerialLazCF carries that interface out
 * by forwarding to a TLazCF. Each public entry takes the printing flag, then the printer's lock,
 * and hands its commands to EmitirCancelable. That wrapper marks the voucher as in progress, and
 * if the cashier cancels, it ends the mark, aborts the document and raises the reason. Commands
 * report refusals through the controller's Error and ErrorText, so the code has to read them after
 * a command and before the next one.
 */
#include "fiscal/uFiscalSerial.h"

#include <cstdio>
#include <functional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "fiscal/uComprobantesFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "printing/uImpresion.h"

// ---------------------------------------------------------------------------
// TCFSerialLazCF

std::recursive_mutex& TCFSerialLazCF::Bloqueo() { return cf_.Bloqueo(); }
// Reads the controller's current state, which belongs to its latest command, so a caller has to
// look before sending another one.
bool TCFSerialLazCF::Error() const { return cf_.Error; }
std::string TCFSerialLazCF::ErrorText() const { return cf_.ErrorText; }
// Lets the voucher code record a failure that arrived as an exception, so that the check it
// already makes on Error handles both kinds.
void TCFSerialLazCF::FijarError(const std::string& texto) {
  cf_.Error = true;
  cf_.ErrorText = texto;
}
TLazCFMarca TCFSerialLazCF::Marca() const { return cf_.Marca(); }
int32_t TCFSerialLazCF::PtoVta() const { return cf_.PtoVta; }
void TCFSerialLazCF::SetPtoVta(int32_t pv) { cf_.PtoVta = pv; }
void TCFSerialLazCF::SetEnc1(const std::string& texto) { cf_.Enc1 = texto; }
void TCFSerialLazCF::SetLetra(char letra) { cf_.SetLetra(letra); }
bool TCFSerialLazCF::Init(std::string& mensaje) { return cf_.Init(mensaje); }
void TCFSerialLazCF::CerrarPuerto() {
  // The controller may have no port object yet, for instance when the connection failed early;
  // then there is nothing to close.
  if (cf_.ComPort()) cf_.ComPort()->Cerrar();
}
void TCFSerialLazCF::PurgarPuerto() { cf_.PurgarPuerto(); }
void TCFSerialLazCF::AbrirCajon() { cf_.AbrirCajon(); }
bool TCFSerialLazCF::SetNroTicket(int32_t n) { return cf_.SetNroTicket(n); }
// Passes the controller's figure on unchanged, as the other plain forwards here do.
int32_t TCFSerialLazCF::Valores() const { return cf_.Valores(); }
bool TCFSerialLazCF::ComprobanteAbierto() const { return cf_.ComprobanteAbierto(); }
int32_t TCFSerialLazCF::Abortar() { return cf_.Abortar(); }
void TCFSerialLazCF::IniciarComprobante() { cf_.IniciarComprobante(); }
bool TCFSerialLazCF::CerrandoComprobante() { return cf_.CerrandoComprobante(); }
// Stays a question about the controller's state, so EmitirCancelable can tell a cancel from any
// other failure after an exception has already been raised.
bool TCFSerialLazCF::ComprobanteCancelado() const { return cf_.EstadoComprobante() == ecCancelado; }
void TCFSerialLazCF::TerminarComprobante() { cf_.TerminarComprobante(); }
int32_t TCFSerialLazCF::Tic_Open() { return cf_.Tic_Open(); }
int32_t TCFSerialLazCF::TF_Open(char letra, int32_t catCliente, int32_t catPOS, const std::string& razonSocial,
                                const std::string& dato2, const std::string& documento, const std::string& domicilio1,
                                const std::string& domicilio2, const std::string& vendedor,
                                const std::string& remito1, const std::string& remito2) {
  return cf_.TF_Open(letra, catCliente, catPOS, razonSocial, dato2, documento, domicilio1, domicilio2, vendedor,
                     remito1, remito2);
}
int32_t TCFSerialLazCF::NC_Open(char letra, int32_t catCliente, int32_t catPOS, const std::string& razonSocial,
                                const std::string& dato2, const std::string& documento, const std::string& domicilio1,
                                const std::string& domicilio2, const std::string& vendedor,
                                const std::string& remito1, const std::string& remito2) {
  return cf_.NC_Open(letra, catCliente, catPOS, razonSocial, dato2, documento, domicilio1, domicilio2, vendedor,
                     remito1, remito2);
}
// The arguments the voucher does not use are fixed here: the three extra description texts are
// empty, the amount between the two percentages is zero, and the last flag is false.
void TCFSerialLazCF::TF_Item(const std::string& codigo, const std::string& descripcion, Currency cantidad,
                             Currency precio, Currency impInterno, Currency porcIVA, Currency porcDGR,
                             Currency descuento) {
  cf_.TF_Item(codigo, descripcion, "", "", "", cantidad, precio, impInterno, porcIVA, Currency(), porcDGR, descuento,
              false);
}
// Takes the same values as TF_Item, but the controller's precision command wants the extra texts
// after the discount instead of after the description.
void TCFSerialLazCF::TF_ItemPrecision(const std::string& codigo, const std::string& descripcion, Currency cantidad,
                                      Currency precio, Currency impInterno, Currency porcIVA, Currency porcDGR,
                                      Currency descuento) {
  cf_.TF_ItemPrecision(codigo, descripcion, cantidad, precio, impInterno, porcIVA, Currency(), porcDGR, descuento, "",
                       "", "", false);
}
// The last amount is the line's total, not a discount as in the two item commands above, although
// both share the same type and position.
void TCFSerialLazCF::Tic_ItemCombustible(const std::string& codigo, const std::string& descripcion, Currency cantidad,
                                         Currency precio, Currency impInterno, Currency porcIVA, Currency porcDGR,
                                         Currency total) {
  cf_.Tic_ItemCombustible(codigo, descripcion, cantidad, precio, impInterno, Currency(), porcIVA, porcDGR, total,
                          false);
}
void TCFSerialLazCF::Tic_Item(const std::string& descripcion, Currency cantidad, Currency precio, Currency porcIVA,
                              Currency porcDGR) {
  cf_.Tic_Item(descripcion, cantidad, precio, Currency(), porcIVA, porcDGR, false);
}
// The document is told by number: 1 for a credit note, 2 for a ticket, and anything else for an
// invoice. These are the values of kNotaCredito, kTique and kFactura below, so a change to one has
// to be made in both places and in Cerrar.
void TCFSerialLazCF::Descuento(int32_t documento, const std::string& descripcion, bool esDescuento, Currency monto) {
  if (documento == 1)
    cf_.NC_Descuento(descripcion, esDescuento, false, monto);
  else if (documento == 2)
    cf_.Tic_Descuento(descripcion, esDescuento, false, monto);
  else
    cf_.TF_Descuento(descripcion, esDescuento, false, monto);
}
void TCFSerialLazCF::TF_PercepcionIIBB(const std::string& descripcion, Currency monto) {
  cf_.TF_PercepcionIIBB(descripcion, monto);
}
void TCFSerialLazCF::TF_PercepcionMunicipal(const std::string& descripcion, Currency monto) {
  cf_.TF_PercepcionMunicipal(descripcion, monto);
}
void TCFSerialLazCF::TF_Pago(const std::string& descripcion, Currency monto) { cf_.TF_Pago(descripcion, false, monto); }
void TCFSerialLazCF::Tic_Pago(const std::string& descripcion, Currency monto) {
  cf_.Tic_Pago(descripcion, false, monto);
}
void TCFSerialLazCF::Tic_Texto(const std::string& texto) { cf_.Tic_Texto(texto); }
// Chooses the closing command by the same numbers as Descuento. A close of the wrong kind would
// not match the command that opened the document, so the caller passes the value it opened with.
void TCFSerialLazCF::Cerrar(int32_t documento, const std::string& t1, const std::string& t2, const std::string& t3) {
  if (documento == 1)
    cf_.NC_Close(t1, t2, t3);
  else if (documento == 2)
    cf_.Tic_Close(t1, t2, t3);
  else
    cf_.TF_Close(t1, t2, t3);
}
bool TCFSerialLazCF::ReimprimirComprobante(const std::string& tipo, int32_t numero) {
  return cf_.ReimprimirComprobante(tipo, numero);
}

// ---------------------------------------------------------------------------

namespace {

// The values match the literals tested in Descuento and Cerrar, which cross the ICFSerial
// interface as plain integers.
constexpr int32_t kFactura = 0, kNotaCredito = 1, kTique = 2;

std::string FechaEncabezado() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char t[32];
  // The year is cut to its last two digits: 5 March 2031 at 9:07:02 gives "05/03/31 09:07:02",
  // which fits the buffer with room to spare.
  std::snprintf(t, sizeof t, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto,
                p.segundo);
  return t;
}

// Marked noreturn so the compiler knows that the code after a failed check runs only when the
// check passed.
[[noreturn]] void Fallo(const std::string& texto) { throw Exception(texto); }

}  // namespace

// Copies the payments out of the sale. The card amount is the one figure worked out here, through
// TarjetaYOtrosMedios; the rest go as stored, including zeros, which the callers filter.
TImportesFiscales ImportesFiscales(const TDatosComprobante& d) {
  TImportesFiscales i;
  i.Tarjeta = TarjetaYOtrosMedios(d);
  i.MercadoPago = d.MercadoPago;
  i.Efectivo = d.Efectivo;
  i.Transferencia = d.Transferencia;
  i.Cheque = d.Cheque;
  i.QRBind = d.QRBind;
  i.SuperPos = d.SuperPos;
  i.Total = d.Total;
  return i;
}

int32_t ImprimirComprobanteFiscalSerial(ICFSerial& cf, const TDatosComprobante& d, bool notaCredito,
                                        bool& abierto) {
  // Declared before the call so that the flag covers the whole voucher, with its extra copy, and
  // is given back on a throw as well.
  TTomaRutinaFiscal toma;
  return ImprimirComprobanteFiscalSerialConFlagTomado(cf, d, notaCredito, abierto);
}

namespace {

// Marks the voucher on the printer for the life of the object, or until
// Terminar.
class TComprobanteEnCurso {
 public:
  // The mark starts in the constructor, so an object of this class has to exist before the first
  // command of the voucher.
  explicit TComprobanteEnCurso(ICFSerial& cf) : cf_(cf) { cf_.IniciarComprobante(); }
  ~TComprobanteEnCurso() { Terminar(); }
  // A copy would end the same voucher a second time from its own destructor.
  TComprobanteEnCurso(const TComprobanteEnCurso&) = delete;
  TComprobanteEnCurso& operator=(const TComprobanteEnCurso&) = delete;
  void Terminar() {
    // The flag makes a second call do nothing, so the destructor is harmless after
    // EmitirCancelable has already ended the voucher by hand.
    if (enCurso_) cf_.TerminarComprobante();
    enCurso_ = false;
  }

 private:
  ICFSerial& cf_;
  bool enCurso_ = true;
};

// The voucher the cashier cancelled, after its end was marked (so the
// commands go out again): the printer's cancel of the open document, then
// the failure with the reason.
[[noreturn]] void AnularComprobanteCancelado(ICFSerial& cf, bool& abierto) {
  LogTiempo("Comprobante serial cancelado por el cajero; Abortar");
  std::string motivo = std::string("No se puede imprimir comprobante. ") + kComprobanteCancelado;
  const std::string sinAnular = "\nNo se pudo anular el comprobante en la impresora: ";
  try {
    // `abierto` goes back to false only when the abort returns without an error. If it is refused
    // or throws, `abierto` keeps its value and the message gains a second sentence, so the caller
    // learns that a document may still be open.
    cf.Abortar();
    if (cf.Error())
      motivo += sinAnular + cf.ErrorText();
    else
      abierto = false;
  } catch (const std::exception& e) {
    LogErrorRutina("AnularComprobanteCancelado/Abortar", e.what());
    motivo += sinAnular + e.what();
  }
  LogDebug(motivo);
  Fallo(motivo);
}

// Runs `emitir`, the commands of one voucher, as a voucher the cashier can
// cancel. A cancel taken mid-voucher stands whatever the step that noticed
// it raised, also when the step's own result was not checked: the voucher
// ends cancelled (AnularComprobanteCancelado).
void EmitirCancelable(ICFSerial& cf, bool& abierto, const std::function<void()>& emitir) {
  // Declared outside the try so that it is still alive in the catch, where the mark has to be
  // ended before the abort.
  TComprobanteEnCurso enCurso(cf);
  try {
    // A cancel that no step noticed does not slip through as a success: both voucher routines call
    // EmpezarCierre before their close, and it throws when a cancel was taken.
    emitir();
  } catch (...) {
    // A failure that is not a cancel is passed on unchanged, with no abort from here; `abierto`
    // tells the caller whether the printer had accepted the opening. For a cancel, the text of the
    // step that failed is replaced by the cancel's own message.
    if (!cf.ComprobanteCancelado()) throw;
    enCurso.Terminar();
    AnularComprobanteCancelado(cf, abierto);
  }
}

// Just before the close: past this point the printer may close the
// document, so a cancel is no longer taken, and one taken before leaves the
// close unsent.
void EmpezarCierre(ICFSerial& cf) {
  // The answer of CerrandoComprobante both asks and decides: true moves the voucher into its
  // closing stage, false means the cashier was first.
  if (!cf.CerrandoComprobante()) Fallo(kComprobanteCancelado);
}

// The voucher from its opening to its close; the printer's number.
int32_t EmitirComprobanteSerial(ICFSerial& cf, const TDatosComprobante& d, bool notaCredito, bool& abierto) {
  const TImportesFiscales imp = ImportesFiscales(d);
  const int32_t version = LocalPOS.VersionDatos;
  int32_t numero = 0;
  {
    LogTiempo("ImprimirComprobanteFiscalSerial: PurgarPuerto");
    // Done before any command of this voucher, the drawer included.
    cf.PurgarPuerto();
    std::string vendedor = TextoVendedorFiscal(d);
    if (LocalPOS.AbrirCajonDeDinero) {
      // A drawer that throws is only logged, because it must not cost the sale its voucher.
      try {
        cf.AbrirCajon();
      } catch (const std::exception& e) {
        LogErrorRutina("ImprimirComprobanteFiscalSerial/AbrirCajon", e.what());
      }
    }
    abierto = false;
    // Starts as an invoice or a credit note; a named final consumer may still turn an invoice into
    // a ticket below. Each later step branches on this value.
    int32_t documento = notaCredito ? kNotaCredito : kFactura;
    const char letra = LetraFiscal(d.TipoComprobante);
    if (letra == 0) Fallo(kErrorTipoComprobante);
    if (!HayClienteFiscal(d)) Fallo(kErrorCliente);
    const TClienteComprobante& c = d.Cliente;
    const int32_t categoriaPOS = CategoriaFiscal(LocalPOS.sCondicionIVA);
    if (categoriaPOS == 0) {
      LogDebug("sCondicionIVA = " + LocalPOS.sCondicionIVA + "iCategoriaPOS = " + std::to_string(categoriaPOS));
      Fallo(kErrorTipoPuntoVenta);
    }
    int32_t categoriaCliente = CategoriaFiscal(c.sCondicionIVA);
    std::string leyenda;
    // With the station in category 1 and the customer in category 5, the customer goes as category
    // 1, the seller's text becomes the receiver notice, and the legend is printed at the close of
    // an invoice without transparency lines.
    if (categoriaPOS == 1 && categoriaCliente == 5) {
      categoriaCliente = 1;
      leyenda = kLeyendaFacturaAMonotributo;
      vendedor = kReceptorMonotributo;
    }
    if (EsConsumidorFinalNombrado(c)) {
      categoriaCliente = 6;
      const TLazCFMarca m = cf.Marca();
      // On these four brands a named final consumer still gets an invoice. On other brands the
      // sale becomes a ticket, which opens without customer data. A credit note keeps its kind on
      // every brand.
      const bool siempreFactura =
          m == cfMarcaEpson2daGen || m == cfMarcaBematech || m == cfMarcaBixolon || m == cfMarcaFiscat;
      if (!notaCredito && !siempreFactura) documento = kTique;
    }
    // Checked after the final consumer rule, which can give category 6 to a customer whose stored
    // condition gave 0.
    if (categoriaCliente == 0) Fallo(kErrorTipoCliente);
    // The tax id is the default; a final consumer's own document replaces it when it is not blank.
    std::string nroDocumento = c.sCUIT;
    if (categoriaCliente == 6 && !RecortarBlancos(c.sDocumento).empty()) nroDocumento = RecortarBlancos(c.sDocumento);
    nroDocumento = RecortarBlancos(nroDocumento);
    // This protocol takes the customer's document in the seller's field and the tax id in the
    // number field. It has to come after the choices above, since it overrides them both, the
    // receiver notice included.
    if (LocalPOS.ProtocoloImpresora == "FISCAT SERIAL") {
      vendedor = c.sDocumento;
      nroDocumento = c.sCUIT;
    }
    // A positive point of sale means the controller has already been set up, so Init is run only
    // the first time or after the value was lost.
    if (cf.PtoVta() <= 0) {
      std::string razon;
      if (!cf.Init(razon)) {
        try {
          // The port is closed after a failed start so that it is not left held. An error while
          // closing is logged, and the cashier gets the reason Init gave.
          cf.CerrarPuerto();
        } catch (const std::exception& e) {
          LogErrorRutina("ImprimirComprobanteFiscalSerial/CerrarPuerto", e.what());
        }
        Fallo("No se puede conectar a la impresora. Error: " + razon);
      }
    }
    const std::string remito;
    const std::string datos = std::string(" sLetra=") + letra + " iCategoriaCliente=" +
                              std::to_string(categoriaCliente) + " iCategoriaPOS=" + std::to_string(categoriaPOS) +
                              " RazonSocial=" + c.sRazonSocial + " Dato2=Codigo:" + c.sCodCliente +
                              " sDocumento=" + nroDocumento + " Domicilio1=" + c.sDomicilio +
                              " Domicilio2=" + c.sLocalidad + " sVendedor=" + vendedor + " sRemito1=" + remito;
    if (documento == kNotaCredito) {
      LogTiempo("NC_Open" + datos);
      numero = cf.NC_Open(letra, categoriaCliente, categoriaPOS, c.sRazonSocial, "Codigo:" + c.sCodCliente,
                          nroDocumento, c.sDomicilio, c.sLocalidad, vendedor, remito, "");
    } else if (documento == kFactura) {
      LogTiempo("TF_Open" + datos);
      numero = cf.TF_Open(letra, categoriaCliente, categoriaPOS, c.sRazonSocial, "Codigo:" + c.sCodCliente,
                          nroDocumento, c.sDomicilio, c.sLocalidad, vendedor, remito, "");
    } else {
      LogTiempo("Tic_Open");
      // Tic_Open takes no arguments, so the letter has to be set on the controller beforehand.
      cf.SetLetra(letra);
      try {
        numero = cf.Tic_Open();
      } catch (const std::exception& e) {
        LogErrorRutina("Tic_Open", e.what());
        // The exception is turned into a controller error so that the common check below reports
        // it like a refused invoice or credit note.
        cf.FijarError("No se puede Abrir ticket/Factura en Impresora Serial");
      }
    }
    if (cf.Error() && !RecortarBlancos(cf.ErrorText()).empty()) {
      LogDebug("No se puede imprimir comprobante. Error: " + cf.ErrorText());
      Fallo("No se puede imprimir comprobante. Error: \n" + cf.ErrorText());
    }
    // From here a failure leaves `abierto` true for the caller, unless a cancel aborts the
    // document cleanly.
    abierto = true;

    Currency descuentoGeneral, percepcion, ventaTotal;
    TTotalesTransparencia totales;
    PromocionesArray promociones;
    for (const TRenglonComprobante& r : d.Renglones) {
      if (r.sNombre.empty()) Fallo(kErrorSinNombre);
      const Currency impInterno = ImpuestoInternoFiscal(r, version);
      // The price goes with its taxes on every letter, and the internal tax and rates travel
      // beside it.
      const Currency precio = PrecioConImpuestosFiscal(r, impInterno);
      // The line's amount before its reductions: a total of 90 with a discount of 6 and a
      // promotion of 4 gives 100. Only the ticket command takes it; the invoice and credit note
      // commands take the 10 of reductions.
      const Currency bruto = r.rTotal + r.rDescuentos + r.rPromociones;
      const Currency descuentoLinea = r.rDescuentos + r.rPromociones;
      const std::string codigo = CodigoProductoFiscal(r);
      if (documento == kNotaCredito)
        cf.TF_Item(codigo, r.sNombre, r.rCantidad, precio, impInterno, r.rPorcIVA, r.rPorcDGR, descuentoLinea);
      else if (documento == kFactura)
        cf.TF_ItemPrecision(codigo, r.sNombre, r.rCantidad, precio, impInterno, r.rPorcIVA, r.rPorcDGR,
                            descuentoLinea);
      else
        cf.Tic_ItemCombustible(codigo, r.sNombre, r.rCantidad, precio, impInterno, r.rPorcIVA, r.rPorcDGR, bruto);
      if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en producto: " + r.sNombre + "\n" + cf.ErrorText());
      const auto [descripcion, promocion] = PromocionFiscal(r, letra, version);
      // Promotions are all gathered under the same rate, because the discount command of this
      // interface takes no rate.
      if (r.rPromociones > Currency()) AcumularPromocion(promociones, descripcion, promocion, 21);
      descuentoGeneral += DescuentoFiscal(r, letra);
      // The perception is worked out on the net after reductions and added up for one single
      // command: a net of 100 less a discount of 10, at 3 percent, adds 2.70.
      if (r.rPorcDGR != Currency())
        percepcion += (r.rNeto - r.rDescuentos - r.rPromociones) * r.rPorcDGR / Currency::FromInt(100);
      totales.Sumar(r, impInterno);
      ventaTotal += r.rTotal;
      // The pause between lines is skipped on this one brand; on the others it passes while the
      // printer's lock is held.
      if (cf.Marca() != cfMarcaFiscat) EsperarMs(TiemposFiscales.PausaLineaFiscal);
    }
    // Each line's answer is read before the next command replaces it: a
    // refused discount, perception or payment left unread would close a
    // voucher whose total or payments are not the sale's.
    if (descuentoGeneral != Currency()) {
      // The sign decides between a discount and a surcharge: a negative sum goes with the flag
      // false. The amount itself keeps its sign.
      cf.Descuento(documento, "DESCUENTO GENERAL", descuentoGeneral > Currency(), descuentoGeneral);
      if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en descuento general: \n" + cf.ErrorText());
    }
    for (const TrecPromociones& p : promociones) {
      cf.Descuento(documento, p.Leyenda, true, p.Monto);
      if (cf.Error())
        Fallo("No se puede imprimir comprobante. Error en Promocion: " + p.Leyenda + "\n" + cf.ErrorText());
    }
    if (percepcion != Currency()) {
      cf.TF_PercepcionIIBB("PERCEPCION IIBB", percepcion);
      if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en percepcion IIBB: \n" + cf.ErrorText());
    }

    // Invoices and tickets both need their payments before the close; a credit note has none.
    if (documento != kNotaCredito) {
      auto pago = [&](const char* descripcion, Currency monto) {
        // A means of payment that was not used sends nothing, so the list below needs no test for
        // each amount.
        if (monto <= Currency()) return;
        if (documento == kFactura)
          cf.TF_Pago(descripcion, monto);
        else
          cf.Tic_Pago(descripcion, monto);
        if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en medio de pago: \n" + cf.ErrorText());
      };
      if (d.EnCuentaCorriente) {
        // A sale on account pays the sum of the printed lines, built up in the loop, and not the
        // sale's stored total.
        pago("CUENTA CORRIENTE", ventaTotal);
      } else {
        // The card's detail lines go just ahead of the card payment, and only when there is a card
        // amount.
        if (imp.Tarjeta > Currency())
          for (const std::string& linea : d.LineasTarjeta) cf.Tic_Texto(linea);
        pago("TARJETA", imp.Tarjeta);
        pago("EFECTIVO", imp.Efectivo);
        pago("MERCADO PAGO", imp.MercadoPago);
        if (documento == kFactura) {
          pago("QR BIND", imp.QRBind);
          pago("SUPER POS", imp.SuperPos);
          pago("TRANSFERENCIA", imp.Transferencia);
          pago("CHEQUE", imp.Cheque);
        }
      }
      if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en medio de pago: \n" + cf.ErrorText());
    }

    // Everything above can still be cancelled by the cashier. A step added to the voucher has to
    // go before this call, and only the close after it.
    EmpezarCierre(cf);
    if (documento == kNotaCredito) {
      LogTiempo("NC_Close");
      cf.Cerrar(kNotaCredito, "", "", "");
    } else if (documento == kFactura) {
      LogTiempo("Tf_Close " + leyenda);
      // The transparency lines take the place of the legend, since the close has just three texts.
      if (d.TipoComprobante == "FCB" || d.TipoComprobante == "NCB") {
        const auto [l1, l2] = LineasTransparencia(totales, LocalPOS.AnchoLineaImpresora - 2, true);
        cf.Cerrar(kFactura, kTituloTransparencia, l1, l2);
      } else {
        cf.Cerrar(kFactura, leyenda, "", "");
      }
    } else {
      LogTiempo("Tic_Close");
      cf.Cerrar(kTique, "", "", "");
    }
    // A refused close raises although the opening gave a number, so a number reaches the caller
    // only for a voucher whose close left no error.
    if (cf.Error()) {
      LogDebug("No se puede imprimir comprobante. Error al cerrar comprobante: " + cf.ErrorText());
      Fallo("No se puede imprimir comprobante. Error al cerrar comprobante: \n" + cf.ErrorText());
    }
  }
  return numero;
}

}  // namespace

int32_t ImprimirComprobanteFiscalSerialConFlagTomado(ICFSerial& cf, const TDatosComprobante& d, bool notaCredito,
                                                     bool& abierto) {
  // The lock is taken before the voucher is marked as in progress and covers the extra copy too,
  // so no other holder's commands fall between the close and the copy.
  std::lock_guard<std::recursive_mutex> bloqueo(cf.Bloqueo());
  int32_t numero = 0;
  // The number is assigned only when the whole emission returns; after a throw this line does not
  // finish and nothing is returned.
  EmitirCancelable(cf, abierto, [&] { numero = EmitirComprobanteSerial(cf, d, notaCredito, abierto); });
  // One more copy of a voucher the printer closed cleanly.
  if (!cf.Error() && LocalPOS.CantidadDeCopias > 1) {
    // Runs outside the cancellable part. A copy that throws is only logged, since the voucher is
    // already closed and its number must still reach the caller. One copy is asked for whether the
    // configured count is 2 or 5.
    try {
      cf.ReimprimirComprobante(d.TipoComprobante, numero);
    } catch (const std::exception& e) {
      LogErrorRutina("ReimprimirComprobante", e.what());
    }
  }
  return numero;
}

void ImprimirTiqueFiscalSerial(ICFSerial& cf, const TDatosComprobante& d) {
  TTomaRutinaFiscal toma;
  ImprimirTiqueFiscalSerialConFlagTomado(cf, d);
}

namespace {

// The ticket from the printer's initialisation to its close.
void EmitirTiqueSerial(ICFSerial& cf, const TDatosComprobante& d) {
  const TImportesFiscales imp = ImportesFiscales(d);
  const int32_t version = LocalPOS.VersionDatos;
  // Has to stay above SetPtoVta, which writes the same value this test reads. Once the station's
  // own positive number is set there, later vouchers on this controller skip Init.
  if (cf.PtoVta() <= 0) {
    std::string razon;
    if (!cf.Init(razon)) Fallo("No se puede conectar a la impresora. Error: " + razon);
  }
  const char letra = LetraFiscal(d.TipoComprobante);
  // The heading, the point of sale and the letter are kept on the controller and have to be in
  // place before Tic_Open, which takes no arguments.
  cf.SetEnc1("Fecha: " + FechaEncabezado());
  cf.SetPtoVta(LocalPOS.IdPVActual);
  cf.SetLetra(letra);
  LogTiempo("Tic_Open");
  cf.Tic_Open();
  if (cf.Error()) Fallo("No se puede imprimir comprobante");
  Currency descuentoGeneral;
  PromocionesArray promociones;
  for (const TRenglonComprobante& r : d.Renglones) {
    // The line goes without its reductions, which are gathered here and sent after the last line.
    cf.Tic_Item(r.sNombre, r.rCantidad, r.rPrecioU, r.rPorcIVA, r.rPorcDGR);
    if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en producto: " + r.sNombre);
    const auto [descripcion, promocion] = PromocionFiscal(r, letra, version);
    if (r.rPromociones > Currency()) AcumularPromocion(promociones, descripcion, promocion, 21);
    descuentoGeneral += DescuentoFiscal(r, letra);
  }
  // Each discount and payment is read before the next command replaces its
  // answer.
  const auto descuento = [&cf](const std::string& descripcion, bool esDescuento, Currency monto) {
    cf.Descuento(kFactura, descripcion, esDescuento, monto);
    if (cf.Error())
      Fallo("No se puede imprimir comprobante. Error en descuento: " + descripcion + "\n" + cf.ErrorText());
  };
  const auto pago = [&cf](const char* descripcion, Currency monto) {
    cf.Tic_Pago(descripcion, monto);
    if (cf.Error()) Fallo("No se puede imprimir comprobante. Error en medio de pago");
  };
  // The flag follows the sign, as for the other reductions below: a positive amount is a discount,
  // a negative one a surcharge.
  if (descuentoGeneral != Currency()) descuento("DESCUENTO GENERAL", descuentoGeneral > Currency(), descuentoGeneral);
  for (const TrecPromociones& p : promociones) descuento(p.Leyenda, p.Monto > Currency(), p.Monto);
  // The two discounts tied to the means of payment count as present when they have a description,
  // so one with an empty description is skipped whatever its amount. They come before the
  // payments, which settle the reduced total.
  for (const TDescuentoMedioPago* m : {&d.DescuentoEfectivo, &d.DescuentoMedioPago})
    if (!m->sDescripcion.empty()) descuento(AMayusculas(m->sDescripcion), m->Importe > Currency(), m->Importe);
  if (d.EnCuentaCorriente) {
    // Uses the sale's stored total and not a sum of the lines, because the discounts by means of
    // payment above are not part of any line.
    pago("CUENTA CORRIENTE", imp.Total);
  } else {
    // The order of this table is the order of the payments on the ticket; entries with no positive
    // amount are skipped.
    const std::pair<const char*, Currency> pagos[] = {{"EFECTIVO", imp.Efectivo},
                                                      {"TARJETA", imp.Tarjeta},
                                                      {"MERCADO PAGO", imp.MercadoPago},
                                                      {"QR BIND", imp.QRBind},
                                                      {"SUPER POS", imp.SuperPos}};
    for (const auto& [descripcion, monto] : pagos)
      if (monto > Currency()) pago(descripcion, monto);
  }
  // The last point at which a cancel is taken; it throws if one came earlier, and the close is
  // then not sent.
  EmpezarCierre(cf);
  LogTiempo("Tic_Close");
  if (d.TipoComprobante == "FCB" || d.TipoComprobante == "NCB") {
    // The totals are summed in a second pass, only for the letter B types that print them, and the
    // lines are made for the printer's full width.
    TTotalesTransparencia totales;
    for (const TRenglonComprobante& r : d.Renglones) totales.Sumar(r, ImpuestoInternoFiscal(r, version));
    const auto [l1, l2] = LineasTransparencia(totales, LocalPOS.AnchoLineaImpresora, true);
    cf.Cerrar(kTique, kTituloTransparencia, l1, l2);
  } else {
    cf.Cerrar(kTique, "", "", "");
  }
  if (cf.Error()) Fallo("No se puede imprimir comprobante. Error al cerrar comprobante.");
}

}  // namespace

void ImprimirTiqueFiscalSerialConFlagTomado(ICFSerial& cf, const TDatosComprobante& d) {
  std::lock_guard<std::recursive_mutex> bloqueo(cf.Bloqueo());
  // The routine does not hand back whether the printer opened the ticket:
  // a cancelled one gets the printer's cancel of whatever it holds open.
  bool abierto = false;
  // `abierto` is passed only because the wrapper needs somewhere to record the result of the
  // abort; its value is dropped when the routine ends.
  EmitirCancelable(cf, abierto, [&] { EmitirTiqueSerial(cf, d); });
}
