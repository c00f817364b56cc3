/*
 * Prints, reprints or previews sales, quotes, delivery notes and stock movements. Data is loaded
 * by id or taken from the caller's datasets, made into a report or printer text, and handed to the
 * hooks in EnlacesImpresion or to a printer named in LocalPOS. The preview functions that take an
 * id turn standard exceptions into a plain message, while reprints and the ESC/POS quote also
 * throw to their caller. ReimprimirTicket holds the main choice of output and falls through to
 * ImprimirReporteRollo for raster printing.
 */
#include "printing/uAccionesDocumentos.h"

#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "printing/uComprobanteTSPL.h"
#include "printing/uCupones.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uImprimirComprobante.h"
#include "printing/uReporte.h"
#include "printing/uReportesComprobante.h"

namespace {

// Without a preview hook the report is just logged, and the caller gets no sign of it.
void Previsualizar(const TReporte& r) {
  if (EnlacesImpresion.VistaPreviaReporte)
    EnlacesImpresion.VistaPreviaReporte(r);
  else
    LogDebug("Reporte " + r.Titulo() + ": sin vista previa");
}

void Info(const std::string& texto) {
  if (EnlacesImpresion.MostrarInfo) EnlacesImpresion.MostrarInfo(texto);
}

// The log comes first, so the text is kept even when no message hook is set.
void AvisoSimple(const std::string& texto) {
  LogDebug(texto);
  if (EnlacesDatos.AvisoSimple) EnlacesDatos.AvisoSimple(texto);
}

// The previewed vouchers need no printer (the preview prints or saves a
// PDF); a voucher that cannot be made is told in a plain message.
template <typename F>
void ConAviso(const char* accion, F&& f) {
  // Loading the sale happens inside f, so its failures end here too, as do the exceptions the
  // callers throw when a report returns false. The action name goes to the log, not to the user.
  try {
    f();
  } catch (const std::exception& e) {
    LogDebug(std::string(accion) + ": " + e.what());
    AvisoSimple(e.what());
  }
}

// These types skip the fiscal printer in ReimprimirTicket and lose their authorisation codes on an
// ESC/POS reprint.
bool EsNoFiscal(const std::string& tipo) { return tipo == "PSP" || tipo == "NCP"; }

}  // namespace

std::string DireccionConsultaCUFE(const std::string& cufe) {
  return LocalPOS.DireccionConsultaCUFE + "/Consultas/FacturasPorCUFE?CUFE=" + cufe;
}

void ImprimirVentaA4(const std::string& idVenta) {
  ConAviso("actMainImprimirVentaExecute", [&] {
    TReporte r;
    if (!CargarReporte(r, CargarVentaImpresion(idVenta), true))
      throw Exception("No se pudo preparar el comprobante A4 de la venta.");
    Previsualizar(r);
  });
}

void ImprimirGuardarTicket(const std::string& idVenta) {
  ConAviso("actImprimirGuardarTicketExecute", [&] {
    TReporte r;
    if (!CargarReporte80mm(r, CargarVentaImpresion(idVenta)))
      throw Exception("No se pudo preparar el ticket de la venta.");
    Previsualizar(r);
  });
}

void ImprimirReporteRollo(const std::string& idVenta) {
  // This load stands outside the try, so its failure reaches the caller, whereas later errors
  // become a message. A missing printer ends the call silently.
  const TVentaImpresion venta = CargarVentaImpresion(idVenta);
  if (!ExisteImpresoraSistema(LocalPOS.Impresora)) return;
  try {
    TReporte r;
    if (!CargarReporte80mm(r, venta)) return;
    const QByteArray pdf = r.ExportarPDF();
    // The PDF is binary; toStdString copies it by length, zero bytes included.
    EnlacesImpresion.ImpresorasSistema()->ImprimirDocumento(LocalPOS.Impresora, "Kestrova- Ticket 80mm",
                                                            pdf.toStdString(), LocalPOS.CantidadDeCopias);
    // The drawer comes after the print call, so an exception while printing leaves it closed.
    if (LocalPOS.AbrirCajonDeDinero) AbrirCajon(LocalPOS.Impresora);
  } catch (const std::exception& e) {
    AvisoSimple(e.what());
  }
}

// Reprints a stored sale on the one output the point of sale is set up for: fiscal printer, TSPL,
// ESC/POS or raster. The fiscal choice comes first and returns, so such a voucher does not also
// print as a ticket. renglones matters for TSPL alone; when it is null that mode prints nothing.
void ReimprimirTicket(const std::string& idVenta, TDataSet* renglones) {
  TDatosComprobante d = CargarVentaParaReimpresion(idVenta);
  const std::string tipo = d.TipoComprobante;
  const int32_t numero = d.NumeroComprobante;
  // 2. The Panama data of the CUFE.
  std::string direccion;
  // Stays empty when the query fails or has no hook. The reprint goes on, then with the query
  // address but without protocol data.
  TDatosCUFE cufe;
  if (!d.CUFE.empty()) {
    direccion = DireccionConsultaCUFE(d.CUFE);
    Info("Obteniendo datos con CUFE");
    try {
      if (EnlacesImpresion.ConsultarFEPorCUFE) cufe = EnlacesImpresion.ConsultarFEPorCUFE(d.CUFE);
      // The progress text is reset on success and in the catch alike, before any error message is
      // shown.
      Info("");
    } catch (const std::exception& e) {
      Info("");
      AvisoSimple(e.what());
    }
  }
  // 3. The authorisation, only with both code and due date.
  if (d.CAE.empty() || d.VtoCAE.empty()) d.CAE.clear(), d.VtoCAE.clear();
  // 4.1 The fiscal printer.
  if (LocalPOS.iTipoPV == 2 && !EsNoFiscal(tipo)) {
    // Null when there is no hook or the hook gives no device. The first protocol below throws on
    // that; the other branch reports it like a failed reprint.
    IReimpresionFiscal* fiscal = EnlacesImpresion.ReimpresionFiscal ? EnlacesImpresion.ReimpresionFiscal() : nullptr;
    if (LocalPOS.ProtocoloImpresora == "HASAR 2DA GEN HTTP") {
      if (!fiscal) throw Exception("No se pudo procesar el comando.");
      fiscal->CopiarComprobanteHasar(LocalPOS.IPImpresora, tipo, numero);
      return;
    }
    if (!fiscal || !fiscal->ReimprimirSerial(tipo, numero)) {
      if (EnlacesCobro.Mensaje)
        EnlacesCobro.Mensaje("ReImprirmir Comprobante", "No se pudo procesar el comando.", kMsgError, kBtnOK, 1);
      else
        LogDebug("ReImprirmir Comprobante: No se pudo procesar el comando.");
    }
    return;
  }
  // 4.2 The ticket output; a point of sale with none says so.
  const std::string modo = LocalPOS.ProtocoloImpresoraPOS;
  // A name of blanks counts as no printer, the same as the kSinImpresora value.
  const bool sinImpresora = RecortarBlancos(LocalPOS.Impresora).empty() || LocalPOS.Impresora == kSinImpresora;
  // ESC/POS needs iTipoPV above 0 and raster needs UsarImpresoraPOS. An unknown mode throws as
  // well, so past this test modo is one of three values and the final else below can only mean
  // raster. A non-fiscal voucher with iTipoPV 2 gets here and passes the ESC/POS test.
  if (sinImpresora || (modo == "ESC/POS" && LocalPOS.iTipoPV <= 0) || (modo == "RASTER" && !LocalPOS.UsarImpresoraPOS) ||
      (modo != "TSPL" && modo != "ESC/POS" && modo != "RASTER"))
    throw Exception(kSinImpresoraTickets);
  if (modo == "TSPL") {
    if (renglones) {
      // The stored sale's total, not 0 (the medium amounts are not kept
      // for a reprint).
      TImportesTSPL importes;
      importes.Total = d.TotBrutoGuardado;
      ImprimirComprobantePorTSPL(*renglones, tipo, numero, false, LocalPOS.Impresora, importes);
    }
  } else if (modo == "ESC/POS") {
    // A sale issued under the CAEA keeps its code's name ("CAEA: "), as its
    // point of sale and its QR do; a non-fiscal voucher has no code at all.
    if (EsNoFiscal(tipo)) {
      d.CAE.clear();
      d.VtoCAE.clear();
      d.QRFactura.clear();
      d.CUFE.clear();
      d.CAEAEmitido = false;
    } else {
      // For a sale without CUFE these are all empty, because neither the address nor the query
      // result was filled in above.
      d.ProtocoloPanama = cufe.ProtocoloAutorizacion;
      d.FechaProtocolo = cufe.FechaProcesamiento;
      d.DireccionConsultaPanama = direccion;
      d.QRPanama = direccion;
    }
    EnviarTrabajoDeImpresion(LocalPOS.Impresora, "Reimprimir Ticket", "Documento", GenerarTextoComprobante(d), true,
                             false, true);
  } else {
    // The sale is loaded again from its id, so nothing changed in d above reaches this report.
    ImprimirReporteRollo(idVenta);
  }
}

void MostrarDocumentoVenta(TDocumentoVenta documento, TDataSet& renglones, TDataSet* clientes) {
  TReporte r;
  // A null, closed or empty client dataset gives an empty row, so the document can be built
  // without a client.
  const TFilaReporte cliente = clientes && clientes->Active() && !clientes->IsEmpty() ? FilaDe(*clientes) : TFilaReporte{};
  // Stays false for a value outside the cases, and then nothing is shown. Exceptions from the
  // loaders are not caught here and reach the caller.
  bool cargado = false;
  switch (documento) {
    case TDocumentoVenta::Presupuesto:
      cargado = CargarReportePresupuesto(r, renglones, cliente);
      break;
    case TDocumentoVenta::Presupuesto80mm:
      cargado = CargarReportePresupuesto80mm(r, renglones, cliente);
      break;
    case TDocumentoVenta::Remito:
      cargado = CargarReporteMainRemito(r, renglones, cliente);
      break;
    case TDocumentoVenta::ComprobanteEntrega:
      cargado = CargarReporteComprobanteEntrega(r, renglones, cliente);
      break;
  }
  if (cargado) Previsualizar(r);
}

// The kitchen printer setting steps in when Impresora holds exactly kSinImpresora. A blank
// Impresora does not switch to it and ends in the exception below.
void ImprimirPresupuestoESCPOS(TDataSet& renglones, const TDataSet* clientes) {
  const std::string impresora =
      LocalPOS.Impresora == kSinImpresora ? LocalPOS.ImpresoraPOSComanda : LocalPOS.Impresora;
  // With neither printer there is nowhere to print: the cashier is told.
  if (RecortarBlancos(impresora).empty() || impresora == kSinImpresora)
    throw Exception("No hay una impresora configurada para el presupuesto.");
  ImprimirPresupuestoPorPOS(impresora, renglones, clientes);
}

void ImprimirRemitoMovStock(const std::string& idMovStock) {
  try {
    TReporte r;
    // A false result shows nothing and gives no message; an exception during loading or preview is
    // told to the user.
    if (CargarReporteRemito(r, idMovStock)) Previsualizar(r);
  } catch (const std::exception& e) {
    AvisoSimple(e.what());
  }
}
