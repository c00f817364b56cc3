/*
 * Runs print jobs and direct printing requests by gathering the voucher's data and choosing the
 * printing route. DatosComprobanteDeTrabajo turns a job's tables and totals into one record, and
 * EjecutarTrabajoImpresion sends it by job kind to a serial fiscal printer, the HTTP fiscal
 * printer or the ordinary receipt printer. Numbers given by a fiscal printer return through the
 * job. TImpresoraFiscalSistema supplies the serial controllers, taken from a given function or
 * created by itself, and wraps them in adapters for the printing functions.
 */
#include "fiscal/uImpresoraFiscalSistema.h"

#include <nlohmann/json.hpp>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uPurga.h"
#include "fiscal/uFiscalEpson.h"
#include "fiscal/uFiscalHasar.h"
#include "fiscal/uImpresoraFiscal.h"
#include "fiscal/uLazCF.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"
#include "printing/uComprobanteTSPL.h"
#include "printing/uImprimirComprobante.h"
#include "printing/uTiqueDeCambio.h"

namespace {

// A missing column and a null value both give an empty text, so tables without some of the
// optional columns can still be read.
std::string Texto(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : "";
}

TTiposComprobante TipoCopiaHasar(const std::string& tipo) {
  static const std::pair<const char*, TTiposComprobante> kTipos[] = {
      {"FCA", tcTiqueFacturaA},  {"FCB", tcTiqueFacturaB},  {"FCC", tcTiqueFacturaC},  {"FCM", tcTiqueFacturaM},
      {"NCA", tcNotaDeCreditoA}, {"NCB", tcNotaDeCreditoB}, {"NCC", tcNotaDeCreditoC}, {"NCM", tcNotaDeCreditoM},
  };
  // The match is exact and covers eight codes: "NCB" gives tcNotaDeCreditoB, while "fcb" or "FC"
  // raises.
  for (const auto& [codigo, t] : kTipos)
    if (tipo == codigo) return t;
  throw Exception("No se puede reimprimir el comprobante " + tipo + " en la impresora fiscal.");
}

}  // namespace

bool EsNotaDeCreditoFiscal(const TDatosComprobante& d) {
  // Either sign is enough: a nonzero document mode, or a type that begins with "NC". With mode 0,
  // "NCA" is a credit note and "FCB" is not.
  return d.ModoDocumento != 0 || d.TipoComprobante.rfind("NC", 0) == 0;
}

TDatosComprobante DatosComprobanteDeTrabajo(const TTrabajoHiloImpresion& t) {
  TDatosComprobante d;
  // Without an open line table the record simply has no lines; the customer, totals and payments
  // below are still filled.
  if (t.Renglones && t.Renglones->Active()) {
    TkbmMemTable& r = *t.Renglones;
    // The walk moves the table's own cursor and leaves it at the end, so code that later reads the
    // same table must position it again.
    for (r.First(); !r.Eof(); r.Next()) {
      TRenglonComprobante l;
      LeerImportesRenglon(r, l);
      l.sNombre = Texto(r, "sNombre");
      l.sCodProducto = Texto(r, "sCodProducto");
      l.sLeyendaTicket = Texto(r, "sLeyendaTicket");
      l.bPromocionConImpuestos = Texto(r, "bPromocionConImpuestos");
      l.sEan = Texto(r, "sEan");
      l.idProducto = Texto(r, "idProducto");
      // The reference unit is filled only when the product table has both columns and holds this
      // product. Locate leaves the table on the matching row, and the two reads inside depend on
      // that position.
      if (t.Productos && t.Productos->Active() && t.Productos->FindField("rCantidadUMX") &&
          t.Productos->FindField("sUnidadUMX") && !l.idProducto.empty() &&
          t.Productos->Locate("id", {TValor::Texto(l.idProducto)})) {
        l.ConUnidadReferencia = true;
        l.rCantidadUMX = t.Productos->FieldByName("rCantidadUMX").AsCurrency();
        l.sUnidadUMX = t.Productos->FieldByName("sUnidadUMX").AsString();
      }
      d.TotalNeto += l.rNeto;
      d.Renglones.push_back(std::move(l));
    }
  }
  d.ClienteEncontrado = t.Cliente && t.Cliente->Active() && !t.Cliente->IsEmpty();
  if (d.ClienteEncontrado) d.Cliente = LeerClienteComprobante(*t.Cliente);
  if (t.Vendedores && t.Vendedores->Active() && !t.Vendedores->IsEmpty()) {
    // The seller is shown only when the table holds more than one: one record gives false, two
    // give true. The name comes from the table's current record.
    d.MostrarVendedor = t.Vendedores->RecordCount() > 1;
    d.VendedorApellido = Texto(*t.Vendedores, "sApellido");
    d.VendedorNombre = Texto(*t.Vendedores, "sNombre");
  }
  d.TipoComprobante = t.TipoComprobante;
  d.NumeroComprobante = t.NumeroComprobante;
  d.CAE = t.CAE;
  d.VtoCAE = t.CAEFchVto;
  d.CAEAEmitido = t.UsaCAEA;
  d.NombreCliente = t.NombreCliente;
  d.DomicilioCliente = t.DomicilioCliente;
  d.DocumentoCliente = t.NumeroDocumento;
  d.Total = t.Total;
  d.TotalNeto = t.Neto;
  d.Efectivo = t.Efectivo;
  // Four ways of charging a card become one amount: 100 by Tarjeta and 50 by TarjetaTerminal, with
  // the others at zero, give 150.
  d.Tarjeta = t.Tarjeta + t.TarjetaTerminal + t.Unicobros + t.Payway;
  d.MercadoPago = t.MercadoPago;
  d.Clover = t.Clover;
  d.QRBind = t.QRBind;
  d.SuperPos = t.SuperPos;
  d.Cheque = t.Cheque;
  d.Transferencia = t.Transferencia;
  d.PercepcionIVA = t.PercepcionIVA;
  d.RetiroEfectivo = t.CashOut;
  d.TarjetaCuentaCorriente = t.TarjetaCuentaCorriente;
  // The bound is the size of the record's list, so the job's list must hold at least as many
  // entries.
  for (size_t i = 0; i < d.OtrosMedios.size(); ++i) d.OtrosMedios[i] = t.OtrosMedios[i];
  // EsNotaDeCreditoFiscal reads this mode, so the job's flag marks a credit note even when the
  // type text does not begin with "NC".
  d.ModoDocumento = t.NotaCredito ? 1 : 0;
  d.EnCuentaCorriente = t.VentaACredito;
  d.LineasTarjeta = t.LineasTarjeta;
  d.DescuentoEfectivo = {t.DescuentoEfectivo, t.ImporteDescuentoEfectivo};
  d.DescuentoMedioPago = {t.DescuentoMedioPago, t.ImporteDescuentoMedioPago};
  d.TipoComprobanteAsociado = t.NCTipoDoc;
  d.PVAsociado = t.NCPuntoVenta;
  d.NumeroAsociado = t.NCNumero;
  d.QRFactura = t.QRFactura;
  d.QRPanama = t.QRPanama;
  d.DireccionConsultaPanama = t.DireccionConsultaPanama;
  d.CUFE = t.CUFE;
  d.ProtocoloPanama = t.ProtocoloPanama;
  d.FechaProtocolo = t.FechaProtocolo;
  // The moment the record is built, not a date taken from the job.
  d.Fecha = Now();
  return d;
}

void TrabajoFiscalHasar(const TDatosComprobante& d, TTrabajoHiloImpresion& t) {
  const int32_t numero = ImprimirComprobanteFiscalHasarConFlagTomado(d, EsNotaDeCreditoFiscal(d), t.Abierto);
  // The number is stored before the sale is updated, so it is already in the job if that update
  // fails. If printing raises, neither number field is touched.
  t.NumeroAsignado = numero;
  t.NumeroComprobante = numero;
  // The voucher is printed and closed: a failed update is logged, never
  // raised (raising would roll back the sale of a printed fiscal voucher);
  // the number reaches the sale through NumeroAsignado.
  if (!t.IdVenta.empty() && !ActualizarNumeroDocumentoVenta(t.IdVenta, numero))
    LogError("No se pudo actualizar el número del comprobante " + std::to_string(numero) + " en la venta " + t.IdVenta);
}

void EjecutarTrabajoImpresion(TTrabajoHiloImpresion& t, ICFSerial* principal, ICFSerial* alternativa) {
  // The check is made only on the routes that need a serial controller, so jobs for the other
  // printers run even with both pointers null.
  auto serial = [](ICFSerial* cf) -> ICFSerial& {
    if (!cf) throw Exception(kMensajeFiscalNoDisponible);
    return *cf;
  };
  switch (t.Tipo) {
    case tiFiscalPrimeraGeneracion: {
      const TDatosComprobante d = DatosComprobanteDeTrabajo(t);
      // The printer gives the number, which goes back through NumeroAsignado; NumeroComprobante is
      // left alone, unlike in TrabajoFiscalHasar.
      t.NumeroAsignado = ImprimirComprobanteFiscalSerial(serial(principal), d, t.NotaCredito, t.Abierto);
      return;
    }
    case tiSerial:
      // The number has to be set before the ticket is printed. This call also checks the pointer,
      // which the next line then dereferences directly.
      serial(principal).SetNroTicket(t.NumeroComprobante);
      ImprimirTiqueFiscalSerial(*principal, DatosComprobanteDeTrabajo(t));
      return;
    case tiSerialSecundario:
      ImprimirTiqueFiscalSerial(serial(alternativa), DatosComprobanteDeTrabajo(t));
      return;
    case tiFiscalSegundaGeneracion:
      TrabajoFiscalHasar(DatosComprobanteDeTrabajo(t), t);
      return;
    case tiPOSoTSPL:
      if (LocalPOS.ProtocoloImpresoraPOS == "TSPL") {
        const TDatosComprobante d = DatosComprobanteDeTrabajo(t);
        TImportesTSPL i;
        i.Tarjeta = d.Tarjeta;
        // This layout has no separate place for the other payment means, so they are added to the
        // card amount: 100 by card plus 20 and 5 give 125. Only the local amounts change.
        for (const Currency& m : d.OtrosMedios) i.Tarjeta += m;
        i.MercadoPago = d.MercadoPago;
        i.Efectivo = d.Efectivo;
        i.QRBind = d.QRBind;
        i.SuperPos = d.SuperPos;
        i.Total = d.Total;
        i.DescuentoEfectivo = d.DescuentoEfectivo;
        i.DescuentoMedioPago = d.DescuentoMedioPago;
        // The lines are read straight from the job's table here, so it must exist; the record
        // built above serves only for the amounts. The voucher and exchange-ticket kinds below
        // need the table too.
        ImprimirComprobantePorTSPL(*t.Renglones, t.TipoComprobante, t.NumeroComprobante, t.VentaACredito,
                                   LocalPOS.Impresora, i);
      } else {
        ImprimirComprobantePorPOS(DatosComprobanteDeTrabajo(t), LocalPOS.Impresora);
      }
      return;
    case tiVale:
      ImprimirVale(*t.Renglones, t.TipoComprobante, t.NumeroComprobante, LocalPOS.Impresora, t.Vendedores.get());
      return;
    case tiTiqueDeCambio:
      ImprimirTicketDeCambio(*t.Renglones, t.Cliente.get(), t.Vendedores.get(), t.TipoComprobante,
                             t.NumeroComprobante, t.UsaCAEA, LocalPOS.Impresora);
      return;
    case tiCbteCtaCte: {
      // A modifiable copy: adding the signature line and removing the QR affect this printout and
      // not the job.
      TDatosComprobante d = DatosComprobanteDeTrabajo(t);
      d.LineaFirma = true;
      d.QRFactura.clear();
      ImprimirComprobantePorPOS(d, LocalPOS.Impresora);
      return;
    }
    // Other job kinds are ignored without an error.
    default:
      return;
  }
}

// ---------------------------------------------------------------------------

TImpresoraFiscalSistema::TImpresoraFiscalSistema(std::function<TLazCF*(bool)> controlador)
    : controlador_(std::move(controlador)) {}

// Defined here, where the full TLazCF type is included, because deleting the owned controllers
// requires it.
TImpresoraFiscalSistema::~TImpresoraFiscalSistema() = default;

TLazCF& TImpresoraFiscalSistema::Controlador(bool alternativa) {
  // The given function has priority, and a null from it falls through to an own controller. That
  // one is created on first use, one for the main printer and one for the alternative, and is then
  // reused, so what is set on it remains for later calls.
  if (controlador_)
    if (TLazCF* cf = controlador_(alternativa)) return *cf;
  auto& propio = propio_[alternativa ? 1 : 0];
  if (!propio) propio = std::make_unique<TLazCF>();
  return *propio;
}

TImpresoraConfigurable& TImpresoraFiscalSistema::Principal() { return Controlador(false); }
TImpresoraConfigurable& TImpresoraFiscalSistema::Alternativa() { return Controlador(true); }

void TImpresoraFiscalSistema::SetNroTicket(int32_t numero) { Controlador(false).SetNroTicket(numero); }

void TImpresoraFiscalSistema::ImprimirTiqueFiscalSerial(bool alternativa, const TDatosComprobante& datos) {
  TCFSerialLazCF cf(Controlador(alternativa));
  ImprimirTiqueFiscalSerialConFlagTomado(cf, datos);
}

int32_t TImpresoraFiscalSistema::ImprimirComprobanteFiscalSerial(const TDatosComprobante& datos, bool& abierto) {
  TCFSerialLazCF cf(Controlador(false));
  // The record itself decides whether this is a credit note, whereas the queued route passes the
  // job's flag.
  return ImprimirComprobanteFiscalSerialConFlagTomado(cf, datos, EsNotaDeCreditoFiscal(datos), abierto);
}

int32_t TImpresoraFiscalSistema::ImprimirComprobanteFiscalEpson(const TDatosComprobante& datos,
                                                                const std::string& asociado, bool& abierto) {
  return ImprimirComprobanteFiscalEpsonConFlagTomado(datos, EsNotaDeCreditoFiscal(datos), asociado, abierto);
}

void TImpresoraFiscalSistema::ImprimirComprobanteFiscalHasar(const TDatosComprobante& datos,
                                                             TTrabajoHiloImpresion& trabajo) {
  TrabajoFiscalHasar(datos, trabajo);
}

void TImpresoraFiscalSistema::CancelarDocumentoAbierto() {
  TLazCF& cf = Controlador(false);
  // The lock is taken before the test, so no other thread that uses it can open or close a voucher
  // between the question and the abort.
  std::lock_guard<std::recursive_mutex> bloqueo(cf.Bloqueo());
  if (cf.ComprobanteAbierto()) cf.Abortar();
}

void TImpresoraFiscalSistema::CopiarComprobanteHasar(const std::string& direccion, const std::string& tipo,
                                                     int32_t numero) {
  const TImpresoraFiscal f(direccion);
  // Held until the method returns, so no other thread's document can start between the
  // cancellation and the copy.
  const auto bloqueo = f.BloquearDocumento();
  // Whatever document was open is dropped first. The returned status is not examined, so a refused
  // cancellation does not stop the copy, though an answer that is not JSON raises.
  f.Cancelar();
  const std::string respuesta = f.CopiarComprobante(TipoCopiaHasar(tipo), numero);
  std::string error;
  // Parsed without raising, so that an unreadable answer can be reported with the parser's reason
  // in the message below.
  const std::optional<ordered_json> r = IntentarTextoAJson(respuesta, &error);
  if (!r) throw Exception("No se pudo copiar el comprobante en la impresora fiscal: respuesta ilegible (" + error + ")");
  const TRespuestaIF copia(*r, "CopiarComprobante");
  // A printer that did not answer gives "{}", which is valid for no view and ends here.
  if (!copia.EsValido()) throw Exception("No se pudo copiar el comprobante en la impresora fiscal. Posible error de conexión.");
  // Both statuses come from the copy's own answer, so no second query is needed, unlike in
  // AbrirDocumentoNumero.
  if (!copia.ResumenDeEstado().SinError || copia.EstadoFiscal().Contiene(efErrorEjecucion))
    throw Exception("No se pudo copiar el comprobante en la impresora fiscal: " +
                    ResumenDeEstadoATexto(copia.ResumenDeEstado()));
}

bool TImpresoraFiscalSistema::ReimprimirSerial(const std::string& tipo, int32_t numero) {
  TLazCF& cf = Controlador(false);
  std::lock_guard<std::recursive_mutex> bloqueo(cf.Bloqueo());
  std::string razon;
  // The controller must be started before it can reprint. A failed start is logged with its reason
  // and returned as false rather than raised; the lock covers both steps.
  if (!cf.Init(razon)) {
    LogErrorRutina("ReimprimirSerial", razon);
    return false;
  }
  return cf.ReimprimirComprobante(tipo, numero);
}

int32_t TImpresoraFiscalSistema::ContadorInicial() {
  // Asks the given function directly instead of going through Controlador, so reading the counter
  // never creates a controller; without one the result is 0.
  TLazCF* cf = controlador_ ? controlador_(false) : nullptr;
  return cf ? cf->Valores() : 0;
}

void TImpresoraFiscalSistema::EjecutarTrabajo(TTrabajoHiloImpresion& t) {
  // Both adapters are built whatever the job kind, which may create both own controllers. The
  // pointers passed on are therefore never null on this path.
  TCFSerialLazCF principal(Controlador(false)), alternativa(Controlador(true));
  EjecutarTrabajoImpresion(t, &principal, &alternativa);
}
