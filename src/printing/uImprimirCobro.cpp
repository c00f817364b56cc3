/*
 * Chooses where a voucher is printed from the point of sale's kind, the print type and the printer
 * models, and gathers the data the printers need. Control enters twice: EmitirEnImpresoraFiscal
 * before the save, where a number assigned by the printer can replace the checkout's, and
 * ImprimirDespuesDeGuardar after it. Ticket and fiscal prints take their data from the checkout
 * through DatosComprobanteDeCobro, while the report vouchers reload the stored sale by its id and
 * so need it saved. The settings in LocalPOS and the print-in-progress flag are shared by both
 * phases.
 */
#include "printing/uImprimirCobro.h"

#include <QByteArray>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uJSONConfig.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uImpresoraFiscalCobro.h"
#include "printing/uImprimirComprobante.h"
#include "printing/uReporte.h"
#include "printing/uReportesComprobante.h"
#include "printing/uValesCobro.h"
#include "sale/uTarjetas.h"

namespace {

constexpr int32_t kManual = 0, kNormal = 1, kSerial = 2;

// Any type but these two counts as fiscal, including one this code does not know.
bool EsFiscal(const std::string& tipo) { return tipo != "PSP" && tipo != "NCP"; }
// A value outside the three constants is neither manual nor automatic, so this test and "!=
// kManual" are not interchangeable.
bool ImpresionAutomatica() { return LocalPOS.TipoImpresion == kNormal || LocalPOS.TipoImpresion == kSerial; }

// A null, closed or empty table, a missing column and a null value all give the same empty text,
// so callers can read optional columns without checks of their own.
std::string Texto(const TDataSet* ds, const char* campo) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return "";
  const TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsString() : "";
}

void MostrarInfo(TCobrarVenta& c, const std::string& texto) {
  if (!c.Pantalla.Info) return;
  // The label is only information. Dropping its error keeps it from stopping a print, or from
  // replacing the error that ImprimirComprobanteCtaCte is about to pass on.
  try {
    c.Pantalla.Info(texto);
  } catch (const std::exception& e) {
    LogErrorRutina("EtiquetaInfo", e.what());
  }
}

// The flag of a document in progress, held for one fiscal print; refused
// with `mensaje` when another document holds it.
class TTomaFiscal {
 public:
  // Constructing toma_ tries to take the flag, and this body only asks whether it succeeded. Keep
  // the object in a named local that outlives the print call; a temporary would end with its own
  // statement.
  explicit TTomaFiscal(const char* mensaje) {
    if (!toma_.Tomada()) throw Exception(mensaje);
  }

 private:
  TTomaImpresionEnCurso toma_;
};

// The reference quantity and unit of each line's product, when the products
// table has those columns and holds it (its filter does not hide it); the
// table's position and filter are left as they were.
void LeerUnidadesReferencia(TkbmMemTable* p, std::vector<TRenglonComprobante>& renglones) {
  // Without both columns the lines are left untouched, with ConUnidadReferencia not set here.
  if (!p || !p->Active() || !p->FindField("rCantidadUMX") || !p->FindField("sUnidadUMX")) return;
  const TDataSet::Bookmark marca = p->GetBookmark();
  const bool filtrado = p->Filtered();
  p->DisableControls();
  // The filter is lifted so that Locate also finds products it currently hides.
  if (filtrado) p->SetFiltered(false);
  for (TRenglonComprobante& l : renglones) {
    // Lines with no product id, or whose product is not found, are skipped and keep no reference
    // unit.
    if (l.idProducto.empty() || !p->Locate("id", {TValor::Texto(l.idProducto)})) continue;
    l.ConUnidadReferencia = true;
    l.rCantidadUMX = p->FieldByName("rCantidadUMX").AsCurrency();
    l.sUnidadUMX = p->FieldByName("sUnidadUMX").AsString();
  }
  // The filter goes back first and the position last, so the jump is made in the table as the
  // caller had it.
  if (filtrado) p->SetFiltered(true);
  if (p->BookmarkValid(marca)) p->GotoBookmark(marca);
  p->EnableControls();
}

// SI to kPreguntaImprimir. The checkout that asks nothing prints.
bool ConfirmarImpresion(const TCobrarVenta& c) {
  if (c.SinPreguntas) return true;
  // With no message hook nobody can answer, which counts as NO; a checkout with SinPreguntas
  // counts as SI.
  if (!EnlacesCobro.Mensaje) {
    LogDebug(std::string("[Imprimir] ") + kPreguntaImprimir + " (sin respuesta: no se imprime)");
    return false;
  }
  // Any result other than SI, such as a box closed without an answer, does not print.
  return EnlacesCobro.Mensaje(kNombreAplicacion, kPreguntaImprimir, kMsgConfirmacion, kBtnSi | kBtnNo, 1) == kResSi;
}

// The PSP or NCP of a fiscal-printer point of sale: on the alternative
// serial printer when it is usable, else on the ticket printer when
// `porPOS`.
void ImprimirNoFiscal(TCobrarVenta& c, IImpresoraFiscalCobro& f, bool porPOS) {
  if (ConfigurarImpresoraAlternativa(f.Alternativa())) {
    // The flag is taken for the serial branch only. ImprimirPorPOS raises when a document is in
    // progress, so holding the flag around both branches would make the other one fail.
    TTomaFiscal toma(kMensajeImpresionEnCurso);
    f.ImprimirTiqueFiscalSerial(true, DatosComprobanteDeCobro(c));
  } else if (porPOS) {
    ImprimirPorPOS(c);
  }
}

}  // namespace

// The match is exact, so a model written with other letter case or with blanks around it is
// handled as first-generation.
bool EsImpresoraSegundaGeneracion(const std::string& modelo) {
  return modelo == "HASAR 2DA GEN HTTP" || modelo == "EPSON 2DA GEN HTTP";
}

// ---------------------------------------------------------------------------
// Before the voucher is saved.

void VerificarImpresoraFiscal(TCobrarVenta& cobro) {
  if (LocalPOS.iTipoPV != 2 || !EsFiscal(cobro.TipoComprobante)) return;
  // Second-generation models do not use the serial component, and print type Manual is rejected by
  // VerificarImpresionManual, so neither has anything to configure here.
  if (EsImpresoraSegundaGeneracion(LocalPOS.ProtocoloImpresora) || !ImpresionAutomatica()) return;
  if (!ConfigurarImpresora(ImpresoraFiscalCobro().Principal()))
    throw Exception(
        "No se puede configurar la impresora fiscal. Revise esten configurados en los parametros de impresion.");
}

void VerificarImpresionManual(TCobrarVenta& cobro) {
  // This check does not look at the model, so second-generation printers are covered as well.
  if (LocalPOS.iTipoPV != 2 || !EsFiscal(cobro.TipoComprobante)) return;
  if (LocalPOS.TipoImpresion == kManual)
    throw Exception("No se puede utilizar la impresión manual con impresoras fiscales.");
}

void ImprimirEnImpresoraFiscal(TCobrarVenta& cobro, bool& ComprobanteFiscalAbierto) {
  const std::string modelo = LocalPOS.ProtocoloImpresora;
  // This step and ImprimirEnImpresoraFiscalHTTP split on the model, so at most one of them prints
  // a given voucher and they can be called one after the other.
  if (EsImpresoraSegundaGeneracion(modelo) || LocalPOS.TipoImpresion == kManual) return;
  IImpresoraFiscalCobro& f = ImpresoraFiscalCobro();
  const bool configurable = ConfigurarImpresora(f.Principal());
  // A point of sale of kind 2 cannot go on without its main printer, not even for a PSP or NCP. At
  // the other kinds the failure only means that nothing is printed here.
  if (LocalPOS.iTipoPV == 2 && !configurable)
    throw Exception("No se puede configurar impresora fiscal. Revise esten configurados los parametros en impresion.");
  if (!configurable || !ImpresionAutomatica()) return;

  if (LocalPOS.iTipoPV == 1) {
    TTomaFiscal toma(kMensajeImpresionEnCursoSerial);
    // The flag is taken before this test, so a document in progress raises even when no printer is
    // selected.
    if (modelo == kSinImpresora) return;
    f.SetNroTicket(cobro.NumeroComprobante);
    f.ImprimirTiqueFiscalSerial(false, DatosComprobanteDeCobro(cobro));
  } else if (LocalPOS.iTipoPV == 2 && EsFiscal(cobro.TipoComprobante)) {
    TTomaFiscal toma(kMensajeImpresionEnCursoSerial);
    if (modelo == kSinImpresora) return;
    const int32_t numero = f.ImprimirComprobanteFiscalSerial(DatosComprobanteDeCobro(cobro), ComprobanteFiscalAbierto);
    // An answer of 0 or less keeps the checkout's own number. With 15 in the checkout and 18 from
    // the printer, the voucher goes on as 18, and later prints show 18 because they build their
    // data again.
    if (numero > 0) cobro.NumeroComprobante = numero;
  } else if (LocalPOS.iTipoPV == 2) {
    // With print type Serial the ticket printer is no fallback: if the alternative printer is not
    // usable, this step prints nothing.
    ImprimirNoFiscal(cobro, f, LocalPOS.TipoImpresion == kNormal && LocalPOS.UsarImpresoraPOS);
  }
}

void ImprimirEnImpresoraFiscalHTTP(TCobrarVenta& cobro, bool& ComprobanteFiscalAbierto) {
  const std::string modelo = LocalPOS.ProtocoloImpresora;
  if (!ImpresionAutomatica() || !EsImpresoraSegundaGeneracion(modelo) || LocalPOS.iTipoPV != 2) return;
  IImpresoraFiscalCobro& f = ImpresoraFiscalCobro();
  if (!EsFiscal(cobro.TipoComprobante)) {
    // Unlike the first-generation step, print type Serial may fall back to the ticket printer here
    // too.
    ImprimirNoFiscal(cobro, f, LocalPOS.UsarImpresoraPOS);
    return;
  }
  // Taken only after the non-fiscal branch, because ImprimirNoFiscal takes the flag itself and
  // would be refused if it were already held.
  TTomaFiscal toma(kMensajeImpresionEnCurso);
  if (modelo == "HASAR 2DA GEN HTTP") {
    // The print thread takes its own copy of the voucher and answers the
    // number the printer assigned.
    auto datos = std::make_shared<const TDatosComprobante>(DatosComprobanteDeCobro(cobro));
    // The job shares ownership of the data, so they last as long as the job does, and it asks for
    // the printer again on its own thread. The open-document flag is not passed on this route.
    cobro.EnviarTrabajoAlHiloImpresion(kTrabajoFiscalHasar, [datos](TTrabajoHiloImpresion& trabajo) {
      ImpresoraFiscalCobro().ImprimirComprobanteFiscalHasar(*datos, trabajo);
    });
  } else {
    const int32_t numero = f.ImprimirComprobanteFiscalEpson(DatosComprobanteDeCobro(cobro),
                                                            TextoComprobanteAsociado(cobro), ComprobanteFiscalAbierto);
    if (numero > 0) cobro.NumeroComprobante = numero;
  }
}

void EmitirEnImpresoraFiscal(TCobrarVenta& cobro) {
  // Declared outside the try because the driver may set it just before raising, and the handler
  // has to read it afterwards.
  bool abierto = false;
  try {
    VerificarImpresoraFiscal(cobro);
    VerificarImpresionManual(cobro);
    ImprimirEnImpresoraFiscal(cobro, abierto);
    ImprimirEnImpresoraFiscalHTTP(cobro, abierto);
  } catch (...) {
    // A failed voucher never leaves its fiscal document open.
    if (abierto && LocalPOS.iTipoPV == 2 && LocalPOS.TipoImpresion == kSerial) {
      // The serial component is configured again before the cancel, as before every use. A failure
      // here is only logged, so that the rethrow below still passes on the error that ended the
      // voucher.
      try {
        IImpresoraFiscalCobro& f = ImpresoraFiscalCobro();
        if (ConfigurarImpresora(f.Principal())) f.CancelarDocumentoAbierto();
      } catch (const std::exception& e) {
        LogErrorRutina("CancelarDocumentoAbierto", e.what());
      }
    }
    throw;
  }
}

std::string TextoComprobanteAsociado(const TCobrarVenta& cobro) {
  if (cobro.TipoVenta != TTipoVenta::tvNC) return "";
  static const std::pair<const char*, const char*> kCodigos[] = {
      {"FCA", "081"}, {"FCB", "082"}, {"FCC", "083"}, {"NCA", "112"}, {"NCB", "113"}, {"NCC", "114"},
  };
  std::string codigo = "081";
  for (const auto& [tipo, c] : kCodigos)
    if (cobro.NCTipoDoc == tipo) codigo = c;
  char texto[48];
  // NCTipoDoc "NCB", point of sale 7 and number 431 give "113-00007-00000431". The widths are
  // minimums: they pad with zeros but do not cut longer numbers. The longest text, with two
  // 11-character integers, takes 28 bytes with its terminator, so 48 are enough.
  std::snprintf(texto, sizeof texto, "%s-%05d-%08d", codigo.c_str(), cobro.NCPuntoVenta, cobro.NCNumero);
  return texto;
}

// ---------------------------------------------------------------------------
// After the voucher is saved.

TDatosComprobante DatosComprobanteDeCobro(TCobrarVenta& c) {
  // The result is a snapshot of the checkout, which lets the HASAR job work on another thread
  // without reading the checkout's tables. A table that is missing or closed leaves its part at
  // the defaults.
  TDatosComprobante d;
  if (c.dsRenglones && c.dsRenglones->Active()) {
    TkbmMemTable& r = *c.dsRenglones;
    // The loop moves the cursor of the checkout's own table, so its position is saved and
    // restored, with the controls disabled meanwhile.
    const TDataSet::Bookmark marca = r.GetBookmark();
    r.DisableControls();
    for (r.First(); !r.Eof(); r.Next()) {
      TRenglonComprobante l;
      LeerImportesRenglon(r, l);
      l.sNombre = Texto(&r, "sNombre");
      l.sCodProducto = Texto(&r, "sCodProducto");
      l.sLeyendaTicket = Texto(&r, "sLeyendaTicket");
      l.bPromocionConImpuestos = Texto(&r, "bPromocionConImpuestos");
      l.sEan = Texto(&r, "sEan");
      l.idProducto = Texto(&r, "idProducto");
      // The net total is summed from the lines rather than taken from the checkout: lines of
      // 100.00 and 50.50 give 150.50.
      d.TotalNeto += l.rNeto;
      d.Renglones.push_back(std::move(l));
    }
    if (r.BookmarkValid(marca)) r.GotoBookmark(marca);
    r.EnableControls();
  }
  // Has to follow the loop above, since it looks up each collected line by its idProducto.
  LeerUnidadesReferencia(c.dsProductos, d.Renglones);
  // One text per card entry: the name alone, or the name, a space and the numbers when the point
  // of sale asks for them. Entries of another Tipo are skipped.
  for (const auto& t : ListaTarjetas)
    if (t->Tipo == "tarjeta")
      d.LineasTarjeta.push_back(LocalPOS.bPedirNumerosTarjeta ? t->Nombre + " " + t->NumerosTarjeta : t->Nombre);
  if (c.dsClientes && c.dsClientes->Active() && !c.dsClientes->IsEmpty())
    d.Cliente = LeerClienteComprobante(*c.dsClientes);
  // The seller is marked for printing only when there are at least two to tell apart. The names
  // are filled in regardless, from the table's current row.
  d.MostrarVendedor = c.dsVendedores && c.dsVendedores->Active() && c.dsVendedores->RecordCount() > 1;
  d.VendedorApellido = Texto(c.dsVendedores, "sApellido");
  d.VendedorNombre = Texto(c.dsVendedores, "sNombre");

  d.TipoComprobante = c.TipoComprobante;
  d.NumeroComprobante = c.NumeroComprobante;
  d.CAE = c.ResultadoFE.CAE;
  d.VtoCAE = c.ResultadoFE.CAEFchVto;
  d.CAEAEmitido = c.UsaCAEA;
  d.NombreCliente = c.NombreCliente;
  d.DomicilioCliente = c.DomicilioCliente;
  d.DocumentoCliente = c.NumeroDocumento;
  // The voucher's total: the sale, without the cash handed out with a
  // Mercado Pago payment (printed apart as the withdrawal).
  d.Total = c.Total - c.MontoCashOut;
  d.Efectivo = c.CobroEfectivo;
  // Four card channels are printed as one amount: 100 in CobroTarjeta and 50 in CobroPinPad give
  // 150.
  d.Tarjeta = c.CobroTarjeta + c.CobroPinPad + c.CobroUnicobros + c.CobroPayway;
  d.MercadoPago = c.CobroMercadoPago;
  d.Clover = c.CobroClover;
  d.QRBind = c.CobroQRBind;
  d.SuperPos = c.CobroSuperPos;
  d.Cheque = c.CobroCheque;
  d.Transferencia = c.CobroTransferencia;
  d.PercepcionIVA = c.PercepcionRG532923;
  d.RetiroEfectivo = c.MontoCashOut;
  d.TarjetaCuentaCorriente = c.CobroCuentaCorriente;
  // The size of OtrosMedios sets the bound, so CobroPagar must have at least as many entries.
  for (size_t i = 0; i < d.OtrosMedios.size(); ++i) d.OtrosMedios[i] = c.CobroPagar[i];
  d.ModoDocumento = c.TipoVenta == TTipoVenta::tvNC ? 1 : 0;
  d.EnCuentaCorriente = c.VentaACredito;
  d.LeyendaImpresion = c.LeyendaImpresion;
  d.CantidadLeyendaImpresion = c.CantidadLeyendaImpresion;
  // The discount is the difference of two totals, 1000 less 900 giving 100. It goes only with a
  // legend that has text; a legend without one gets zero.
  const Currency descuento = c.FormCobrar.TotalSinDescuento - c.FormCobrar.TotalACobrar;
  d.DescuentoEfectivo = {c.TextoDescuentoEfectivo, c.TextoDescuentoEfectivo.empty() ? Currency() : descuento};
  d.DescuentoMedioPago = {c.TextoDescuentoMedioPago, c.TextoDescuentoMedioPago.empty() ? Currency() : descuento};
  d.TipoComprobanteAsociado = c.NCTipoDoc;
  d.PVAsociado = c.NCPuntoVenta;
  d.NumeroAsociado = c.NCNumero;
  // This is the moment the data are built, so a copy built later carries a later time.
  d.Fecha = Now();
  // What the Panama service answered for this voucher.
  d.CUFE = c.CUFE;
  d.QRPanama = c.UrlCufe;
  d.DireccionConsultaPanama = c.UrlCufe;
  d.ProtocoloPanama = c.ProtocoloAutorizacion;
  d.FechaProtocolo = c.FechaProcesamiento;

  // The invoice QR the authorisation left in the checkout (CargarDatosQR).
  if (c.EsFacturaElectronica() && c.ResultadoFE.CAE.size() > 5) d.QRFactura = c.DireccionQR;
  return d;
}

void Imprimir(TCobrarVenta& cobro) {
  const std::string modelo = RecortarBlancos(LocalPOS.ProtocoloImpresora);
  const bool sinModelo = modelo.empty() || modelo == kSinImpresora;
  if (LocalPOS.iTipoPV != 3) {
    // At kinds 1 and 2 a configured main model means the steps before the save handled the
    // voucher; printing here as well would duplicate it.
    if (LocalPOS.TipoImpresion != kManual && sinModelo && LocalPOS.UsarImpresoraPOS) ImprimirPorPOS(cobro);
    return;
  }
  if (!LocalPOS.UsarImpresoraPOS) return;
  if (LocalPOS.TipoImpresion == kNormal || (LocalPOS.TipoImpresion == kSerial && EsFiscal(cobro.TipoComprobante)))
    ImprimirPorPOS(cobro);
}

void ImprimirPorPOS(TCobrarVenta& cobro) {
  const std::string modo = LocalPOS.ProtocoloImpresoraPOS;
  const bool escpos = modo == "ESC/POS";
  // "RASTER" also ends here; ImprimirDespuesDeGuardar handles that mode with ImprimirRaster.
  if (!escpos && modo != "TSPL") return;
  // Built on the first confirmed ESC/POS copy and then reused, so that all copies show the same
  // content and time.
  std::optional<TDatosComprobante> datos;
  for (int32_t copia = 0; copia < LocalPOS.CantidadDeCopias; ++copia) {
    // Tested before every copy, so a raise here can come after some copies are already out.
    if (ImpresionEnCurso()) throw Exception(kMensajeImpresionEnCurso);
    if (!escpos) {
      // The TSPL route goes on to the next copy from here and never reaches the question below.
      ImprimirPorPOSTSPL(cobro);
      continue;
    }
    // The question returns for each copy: with 3 copies, SI and then NO leaves one printed and
    // drops the other two.
    if (LocalPOS.PreguntarAlImprimir && !ConfirmarImpresion(cobro)) return;
    if (!datos) datos = DatosComprobanteDeCobro(cobro);
    ImprimirComprobantePorPOS(*datos, LocalPOS.Impresora);
  }
}

void ImprimirComprobanteCtaCte(TCobrarVenta& cobro) {
  if (!cobro.EsVentaCredito() || !LocalPOS.ImprimirComprobanteCtaCte) return;
  MostrarInfo(cobro, "Imprimiendo Comprobante Cta. Cte.");
  try {
    // Calls the printing routine directly, so the number of copies, the question and the ticket
    // printer's mode play no part.
    ImprimirComprobantePorPOS(DatosComprobanteDeCobro(cobro), LocalPOS.Impresora);
  } catch (...) {
    // The label is cleared on this path too, so it does not stay on screen after a failed print.
    MostrarInfo(cobro, "");
    throw;
  }
  MostrarInfo(cobro, "");
}

// What the checkout knows of the sale it has just saved, for the report
// vouchers: the cash handed over, the change and the cash withdrawal.
TCobroReporte CobroDeReporte(const TCobrarVenta& cobro) {
  // Cash received is never below zero. For a sale of 80 paid with 100, EfectivoRecibido is 100 and
  // Vuelto 20.
  TCobroReporte c;
  c.Vuelto = cobro.Vuelto;
  // CobroEfectivo is the cash handed over, the change included.
  c.EfectivoRecibido = cobro.CobroEfectivo > Currency() ? cobro.CobroEfectivo : Currency();
  c.RetiroEfectivo = cobro.MontoCashOut;
  return c;
}

void ImprimirReporteA4(TCobrarVenta& cobro) {
  try {
    TReporte r;
    // A report that cannot be loaded ends the step quietly, with nothing printed or logged here.
    if (!CargarReporte(r, CargarVentaImpresion(cobro.IdVenta), true, CobroDeReporte(cobro))) return;
    const QByteArray pdf = r.ExportarPDF();
    // The copies are a setting of one job. With a count of 0 the CUPS printers still print one,
    // while the loop of ImprimirPorPOS prints none.
    EnlacesImpresion.ImpresorasSistema()->ImprimirDocumento(LocalPOS.Impresora, "Kestrova - Comprobante",
                                                            pdf.toStdString(), LocalPOS.CantidadDeCopias);
  } catch (const std::exception& e) {
    // The voucher is saved; a failed A4 copy does not undo it.
    LogDebug(std::string("ImprimirReporteA4: ") + e.what());
  }
}

void ImprimirRaster(TCobrarVenta& cobro) {
  try {
    const TVentaImpresion venta = CargarVentaImpresion(cobro.IdVenta);
    const bool existe = ExisteImpresoraSistema(LocalPOS.Impresora);
    const bool fiscal = EsFiscal(cobro.TipoComprobante);
    // At kind 2 with print type Normal, an "FCB" gives false and a "PSP" true. With print type
    // Serial the kind is not looked at, only that the voucher is fiscal and the printer exists.
    const bool imprime = (LocalPOS.TipoImpresion == kSerial && fiscal && existe) ||
                         (LocalPOS.TipoImpresion == kNormal && existe && (LocalPOS.iTipoPV != 2 || !fiscal));
    if (!imprime) return;
    TReporte r;
    if (!CargarReporte80mm(r, venta, CobroDeReporte(cobro))) return;
    const QByteArray pdf = r.ExportarPDF();
    EnlacesImpresion.ImpresorasSistema()->ImprimirDocumento(LocalPOS.Impresora, "Kestrova- Ticket 80mm",
                                                            pdf.toStdString(), LocalPOS.CantidadDeCopias);
    // Opened only once the job has been handed over; a failed print jumps to the handler and
    // leaves the drawer alone.
    if (LocalPOS.AbrirCajonDeDinero) AbrirCajon(LocalPOS.Impresora);
  } catch (const std::exception& e) {
    LogDebug(std::string("ImprimirRaster: ") + e.what());
    if (EnlacesCobro.Mensaje) EnlacesCobro.Mensaje(kNombreAplicacion, e.what(), kMsgError, kBtnOK, 1);
  }
}

namespace {

// No ticket printer named: "/Impresora" blank or "<Ninguna>".
bool SinImpresoraDeComprobantes() {
  // Trimming makes a name of blanks count as no printer.
  const std::string nombre = RecortarBlancos(LocalPOS.Impresora);
  return nombre.empty() || nombre == kSinImpresora;
}

// The saved voucher's file: "<data folder>/comprobantes/FCB-00001-00000016.pdf".
std::string RutaComprobanteGuardado(const TCobrarVenta& cobro) {
  char nombre[64];
  std::snprintf(nombre, sizeof nombre, "%s-%05d-%08d.pdf", cobro.TipoComprobante.c_str(),
                static_cast<int>(LocalPOS.IdPVActual), static_cast<int>(cobro.NumeroComprobante));
  // Nothing is put between the two parts, so ObtenerDirectorioApp() has to end with a separator.
  return ObtenerDirectorioApp() + "comprobantes/" + nombre;
}

}  // namespace

std::string GuardarComprobanteSinImpresora(TCobrarVenta& cobro) {
  if (LocalPOS.iTipoPV != 3 || !SinImpresoraDeComprobantes()) return "";
  try {
    TReporte r;
    if (!CargarReporte(r, CargarVentaImpresion(cobro.IdVenta), true, CobroDeReporte(cobro)))
      throw Exception("no se pudo armar el comprobante");
    const QByteArray pdf = r.ExportarPDF();
    // Checked before anything is written, so an empty PDF does not become a file. The handler
    // below catches this raise and turns it into a log line, a message and an empty answer.
    if (pdf.isEmpty()) throw Exception("el comprobante salió vacío");
    const std::string ruta = RutaComprobanteGuardado(cobro);
    // Needed before the write, as the folder may not exist yet; an existing one is left as it is.
    std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
    // The path depends only on type, point of sale and number, so saving the same voucher again
    // goes to the same file.
    EscribirArchivoAtomico(ruta, pdf.toStdString());
    std::string texto;
    const std::string& cae = cobro.ResultadoFE.CAE;
    const std::string& vence = cobro.ResultadoFE.CAEFchVto;
    if (!cae.empty()) {
      texto = "Factura electrónica autorizada. CAE: " + cae;
      // Eight characters are read as year, month and day and turned around: positions 6-7, then
      // 4-5, then 0-3. With any other length the expiry is left out and the CAE still shown.
      if (vence.size() == 8)
        texto += " (vence el " + vence.substr(6, 2) + "/" + vence.substr(4, 2) + "/" + vence.substr(0, 4) + ")";
      texto += ".\n";
    }
    texto += "No hay una impresora configurada: el comprobante se guardó en\n" + ruta;
    LogDebug("Comprobante guardado sin impresora: " + ruta);
    // A voucher issued with no person at hand (the local server, a
    // conversion) is only logged: a box would hold its caller.
    if (!cobro.SinPreguntas && EnlacesCobro.Mensaje)
      EnlacesCobro.Mensaje(kNombreAplicacion, texto, kMsgInformacion, kBtnOK, 1);
    return ruta;
  } catch (const std::exception& e) {
    // The voucher is stored and authorised; only its copy is missing.
    LogDebug(std::string("GuardarComprobanteSinImpresora: ") + e.what());
    if (!cobro.SinPreguntas && EnlacesCobro.Mensaje)
      EnlacesCobro.Mensaje(kNombreAplicacion,
                           std::string("No hay una impresora configurada y el comprobante no se pudo guardar: ") +
                               e.what() + ". Puede reimprimirlo desde las ventas del día.",
                           kMsgError, kBtnOK, 1);
    return "";
  }
}

// The order matters on failure: nothing is caught here, so an exception from Imprimir, for
// instance, skips every later step. The A4, raster and saved-file steps handle their own standard
// exceptions and let the rest go on.
void ImprimirDespuesDeGuardar(TCobrarVenta& cobro) {
  Imprimir(cobro);
  GuardarComprobanteSinImpresora(cobro);
  // The A4 report needs UsarImpresoraPOS off and the raster ticket needs it on, so at most one of
  // them runs and the question below comes up once at most. The printer lookup stands last, so it
  // is made only when the settings call for it.
  const bool reporteA4 = LocalPOS.TipoImpresion != kManual && LocalPOS.iTipoPV != 2 && !LocalPOS.UsarImpresoraPOS &&
                         ExisteImpresoraSistema(LocalPOS.Impresora);
  if (reporteA4 && (!LocalPOS.PreguntarAlImprimir || ConfirmarImpresion(cobro))) ImprimirReporteA4(cobro);
  const bool raster = LocalPOS.ProtocoloImpresoraPOS == "RASTER" && LocalPOS.UsarImpresoraPOS;
  if (raster && (!LocalPOS.PreguntarAlImprimir || ConfirmarImpresion(cobro))) ImprimirRaster(cobro);
  ImprimirVales(cobro);
  if (cobro.TipoVenta == TTipoVenta::tvVenta) ImprimirTicketsDeCambio(cobro);
  ImprimirComprobanteCtaCte(cobro);
  ImprimirCuponesDeVenta(cobro);
}
