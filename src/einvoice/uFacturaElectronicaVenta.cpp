/*
 * Takes a checkout through its electronic authorisation and, when that fails, through the
 * fallbacks that still let the sale be saved. VerificarYHacerFacturaElectronica chooses the road
 * by country and connection; DespuesDeAutorizarFE then checks the result and builds the QR.
 * AplicarContingenciaFE tries to recover a lost authorisation, then the CAEA, then a PSP, and
 * stops at the first that works. The steps pass their results to one another through the
 * TCobrarVenta (ResultadoFE, TipoComprobante, NumeroComprobante, UsaCAEA), so their order matters,
 * and they read the settings from LocalPOS.
 */
#include "einvoice/uFacturaElectronicaVenta.h"

#include <QCoreApplication>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tuple>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uValidaciones.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSolicitarCAE.h"
#include "platform/TDataSet.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"

namespace {

constexpr const char* kConsumida =
    "La Factura Electrónica ha fallado y se ha consumido la numeración por otra factura.";

// A missing dataset, row, column or value all read as "", so callers cannot tell them apart and
// treat each as not filled in.
std::string Campo(const TDataSet* ds, const std::string& nombre) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return "";
  const TField* f = ds->FindField(nombre);
  return f && !f->IsNull() ? f->AsString() : "";
}

// Trimmed and lower-cased because the callers compare it with "argentina" and "panama" in lower
// case.
std::string Pais() { return AMinusculas(RecortarBlancos(LocalPOS.sPais)); }

// GuardarComoPSP changes the type to one of these two, so the checks that run after a PSP fallback
// see a non-fiscal voucher and return at once.
bool EsFiscal(const TCobrarVenta& c) { return c.TipoComprobante != "PSP" && c.TipoComprobante != "NCP"; }

// A failure while showing the text is logged and swallowed, so that a screen problem cannot
// interrupt the authorisation.
void MostrarInfo(const TCobrarVenta& c, const std::string& texto) {
  if (!c.Pantalla.Info) return;
  try {
    c.Pantalla.Info(texto);
  } catch (const std::exception& e) {
    LogErrorRutina("EtiquetaInfo", e.what());
  }
}

// Does nothing without a Qt application or outside the main thread, where handling the window's
// events would be wrong.
void ProcesarEventos() {
  if (QCoreApplication::instance() && TThread::EsHiloPrincipal()) QCoreApplication::processEvents();
}

// The local time of the tax agency's clock.
std::tm AhoraLocal() {
  const std::time_t t = static_cast<std::time_t>(AhoraAFIPMs() / 1000);
  std::tm l{};
  localtime_r(&t, &l);
  return l;
}

// An amount the service writes with "." (ImpTotal: "121", "121.5").
std::optional<Currency> ImporteConPunto(const std::string& t) {
  if (t.empty()) return std::nullopt;
  char* fin = nullptr;
  const double v = std::strtod(t.c_str(), &fin);
  // The whole text must be a number: strtod would read 121 from "121abc", and the leftover
  // characters make it nothing instead.
  if (fin == t.c_str() || *fin != '\0') return std::nullopt;
  return Currency::FromDouble(v);
}

// "yyyymmddhhnnss" in local time as seconds since 1970; nothing when it is
// not such a text.
std::optional<int64_t> SegundosDeFchProceso(const std::string& t) {
  if (t.size() != 14) return std::nullopt;
  // Digits are checked first so that the stoi calls below cannot throw.
  for (const unsigned char c : t)
    if (!std::isdigit(c)) return std::nullopt;
  std::tm l{};
  // The tm fields count years from 1900 and months from 0: "20240315103000" gives tm_year 124,
  // tm_mon 2 and tm_mday 15.
  l.tm_year = std::stoi(t.substr(0, 4)) - 1900;
  l.tm_mon = std::stoi(t.substr(4, 2)) - 1;
  l.tm_mday = std::stoi(t.substr(6, 2));
  l.tm_hour = std::stoi(t.substr(8, 2));
  l.tm_min = std::stoi(t.substr(10, 2));
  l.tm_sec = std::stoi(t.substr(12, 2));
  // -1 lets mktime decide whether daylight saving applied at that time; a fixed 0 could shift the
  // result by an hour.
  l.tm_isdst = -1;
  const std::time_t s = std::mktime(&l);
  if (s == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(s);
}

bool NumeroGuardado(int32_t puntoVenta, const std::string& tipo, int32_t numero) {
  return ObtenerValorTablaInt("COUNT(*)", "Ventas", "idPV = ? AND idTipoDoc = ? AND idNumDoc = ?",
                              {TParametroSQL(1, TValor::Entero(puntoVenta)), TParametroSQL(2, TValor::Texto(tipo)),
                               TParametroSQL(3, TValor::Entero(numero))}) > 0;
}

int32_t Entero(const std::string& t) {
  // At most 9 digits are accepted, which keeps stoi within range. "0003" gives 3; an empty text, a
  // sign or a letter gives 0.
  if (t.empty() || t.size() > 9) return 0;
  for (const unsigned char c : t)
    if (!std::isdigit(c)) return 0;
  return std::stoi(t);
}

// The PSP step of the chain.
bool GuardarComoPSP(TCobrarVenta& c, const std::string& Motivo) {
  MostrarInfo(c, "");
  if (c.Interactivo) ProcesarEventos();
  // The question comes before any change to the voucher, so a No leaves its type and number as
  // they were.
  if (!c.SinPreguntas && !PreguntarGuardarComoPSP(Motivo)) return false;
  c.EsPSP = true;
  // The type is set before the number is asked for, because PSP and NCP are numbered by their own
  // type within the point of sale.
  c.TipoComprobante = c.TipoVenta == TTipoVenta::tvNC || c.TipoVenta == TTipoVenta::tvNCVenta ? "NCP" : "PSP";
  c.NumeroComprobante = SiguienteNumeroPV(Entero(c.PuntoVenta), c.TipoComprobante);
  return true;
}

}  // namespace

int32_t PuntoVentaAFIP() { return Entero(LeerDatoPOS(&TrecPOS::idPV)); }

bool PreguntarGuardarComoPSP(const std::string& motivo) {
  const std::string texto = motivo + "\n¿Desea guardar la venta como PSP?";
  if (!EnlacesCobro.Mensaje) {
    LogDebug("[FacturaElectronica] " + texto);
    return false;
  }
  return EnlacesCobro.Mensaje(kNombreAplicacion, texto, kMsgConfirmacion, kBtnSi | kBtnNo, 1) == kResSi;
}

std::optional<TCAEAQuincena> CAEAVigente() {
  if (LocalPOS.IdPVCAEAActual.Get() <= 0) return std::nullopt;
  const std::tm hoy = AhoraLocal();
  // On 10 March 2024 the period is "202403" and the first fortnight's code is taken only if its
  // stored period is also "202403". This is what keeps a code left over from an earlier month from
  // being used.
  char periodo[8];
  std::snprintf(periodo, sizeof periodo, "%04d%02d", hoy.tm_year + 1900, hoy.tm_mon + 1);
  const bool primera = hoy.tm_mday <= 15;
  const std::string& codigo = primera ? LocalPOS.AFIPCAEA1Q : LocalPOS.AFIPCAEA2Q;
  const std::string& fecha = primera ? LocalPOS.AFIPCAEA1QFECHA : LocalPOS.AFIPCAEA2QFECHA;
  if (codigo.empty() || fecha != periodo) return std::nullopt;
  return TCAEAQuincena{codigo, primera ? LocalPOS.AFIPCAEA1QVIGENCIA : LocalPOS.AFIPCAEA2QVIGENCIA};
}

int32_t SiguienteNumeroCAEA(const std::string& tipoComprobante) {
  // Filters by idPVCAEA where SiguienteNumeroPV filters by idPV, so vouchers under a CAEA follow a
  // numbering of their own.
  return ObtenerMaxValorTabla("idNumDoc", "Ventas", "idPVCAEA = ? AND idTipoDoc = ?",
                              {TParametroSQL(1, TValor::Entero(LocalPOS.IdPVCAEAActual.Get())),
                               TParametroSQL(2, TValor::Texto(tipoComprobante))});
}

int32_t SiguienteNumeroPV(int32_t puntoVenta, const std::string& tipoComprobante) {
  return ObtenerMaxValorTabla(
      "idNumDoc", "Ventas", "idPV = ? AND idTipoDoc = ?",
      {TParametroSQL(1, TValor::Entero(puntoVenta)), TParametroSQL(2, TValor::Texto(tipoComprobante))});
}

TComprobanteDeVenta ComprobanteDeVenta(const std::string& sCUIT, const std::string& sDocumento,
                                       const std::string& sCondicionIVA, Currency total) {
  const TClienteFE cliente{sCUIT, sDocumento, sCondicionIVA};
  TComprobanteDeVenta v;
  // The receiver is worked out by the function of the service in use, so that it can be compared
  // with what that service returns.
  std::tie(v.DocTipo, v.DocNro) =
      LocalPOS.bUsarGetin ? DocumentoReceptorWSMTXCA(cliente, "") : DocumentoReceptorFE(cliente, "");
  v.Fecha = FechaHoyFE();
  // The sign is dropped so that a credit note of -121.00 compares equal to an ImpTotal of 121.
  v.Total = RedondearMoneda(total < Currency() ? -total : total, 2);
  return v;
}

int64_t VentanaRecuperacionMs() {
  // Widened to 64 bits before adding. With time-outs of 10000 and 30000 ms the window is 100000
  // ms.
  return int64_t{TiempoConexionAFIPMs()} + TiempoLimiteAFIPMs() + 60000;
}

TComprobanteRecuperado RecuperarComprobante(int32_t puntoVenta, const std::string& tipoComprobante, int32_t numero,
                                            const TComprobanteDeVenta& venta) {
  const auto cuit = ObtenerCUITEmpresaNumero();
  const TTicketAcceso t = TAFIPFEv1::Ticket(LocalPOS.bUsarGetin ? "wsmtxca" : "wsfe");
  TFEConsultarComprobanteResult c;
  TAFIPFEv1::ConsultarComprobante(c, cuit ? *cuit : 0, t.Token, t.Sign, puntoVenta,
                                  TipoComprobanteAFIP(tipoComprobante), numero);
  // A failed query and an answer without a code are treated alike: there is nothing to recover,
  // and the message differs from that of a voucher that belongs to another sale.
  if (!c.Ok || c.CodAutorizacion.empty()) {
    LogDebug("RecuperarCAE: no se pudo consultar el comprobante " + tipoComprobante + "-" + std::to_string(puntoVenta) +
             "-" + std::to_string(numero));
    throw Exception("La Factura Electrónica ha fallado.");
  }
  const auto importe = ImporteConPunto(c.ImpTotal);
  const auto proceso = SegundosDeFchProceso(c.FchProceso);
  const int64_t ahora = AhoraAFIPMs() / 1000;
  // Another sale's voucher may have the same total: the receiver, the date
  // and the type must be this sale's too.
  const bool mismoImporte = importe && RedondearMoneda(*importe, 2) == venta.Total;
  const bool mismoReceptor = c.DocTipo == venta.DocTipo && c.DocNro == venta.DocNro;
  const bool mismaFecha = c.CbteFch == venta.Fecha;
  // Type and point of sale are compared as returned, not assumed from the query that asked for
  // them.
  const bool mismoTipo = c.CbteTipo == TipoComprobanteAFIP(tipoComprobante) && c.PtoVta == puntoVenta;
  // The absolute difference accepts a processing time slightly ahead of the local clock. A
  // FchProceso that cannot be read counts as not recent and so refuses the voucher.
  const bool reciente = proceso && std::llabs(ahora - *proceso) * 1000 < VentanaRecuperacionMs();
  // A number already stored here belongs to a sale that has its own CAE.
  const bool libre = !NumeroGuardado(puntoVenta, tipoComprobante, numero);
  const bool codigoValido = c.CodAutorizacion.size() == 14 && c.FchVto.size() == 8;
  // WSFEv1 tells the voucher's result: only an approved one has a CAE to
  // take (the WSMTXCA query answers only authorised vouchers and no result).
  const bool aprobado = LocalPOS.bUsarGetin || c.Resultado == "A";
  // Every test must hold, since taking another sale's voucher would give two sales one CAE. The
  // log line carries the returned values so that the failed test can be found.
  if (!(mismoImporte && mismoReceptor && mismaFecha && mismoTipo && reciente && libre && codigoValido && aprobado)) {
    LogDebug("RecuperarCAE: el comprobante " + tipoComprobante + "-" + std::to_string(puntoVenta) + "-" +
             std::to_string(numero) + " no es de esta venta (ImpTotal " + c.ImpTotal + ", tipo " +
             std::to_string(c.CbteTipo) + "-" + std::to_string(c.PtoVta) + ", receptor " + std::to_string(c.DocTipo) +
             " " + std::to_string(c.DocNro) + ", fecha " + c.CbteFch + ", FchProceso " + c.FchProceso +
             (libre ? "" : ", ya guardado") + (aprobado ? "" : ", resultado " + c.Resultado) + "): " + kConsumida);
    throw Exception(kConsumida);
  }
  LogDebug("RecuperarCAE: CAE recuperado " + c.CodAutorizacion + " del comprobante " + std::to_string(numero));
  return {c.CodAutorizacion, c.FchVto, numero};
}

// ---------------------------------------------------------------------------
// The steps.

void VerificarYHacerFacturaElectronica(TCobrarVenta& cobro) {
  if (!cobro.EsFacturaElectronica()) return;
  const std::string pais = Pais();
  if (pais == "argentina") {
    const std::string cuit = Campo(cobro.dsClientes, "sCUIT");
    const std::string documento = Campo(cobro.dsClientes, "sDocumento");
    // Either document is enough: an invalid tax id passes when sDocumento has 4 characters or
    // more. The test runs before the offline check, so it also applies to sales made without
    // connection.
    if (!((cuit.size() > 10 && ValidarCUIT(cuit)) || documento.size() >= 4))
      throw Exception("El cliente no tiene configurado CUIT / DNI.");
  }
  // Panama's road leaves here and does not go through DespuesDeAutorizarFE, so neither the CAE
  // check nor this QR applies to it.
  if (pais == "panama") {
    SolicitarFacturaElectronicaPanama(cobro);
    return;
  }
  if (LocalPOS.offline) {
    LogDebug("Modo Offline, se OMITE hacer factura electronica");
    // No request is made offline, so there is no worker whose end would run the after-steps; they
    // are called directly.
    DespuesDeAutorizarFE(cobro);
    return;
  }
  cobro.SolicitarCAEEnHilo();
}

void DespuesDeAutorizarFE(TCobrarVenta& cobro) {
  // The order matters. The offline check may fill in a CAEA or turn the voucher into a PSP, the
  // CAE check judges what that left, and the QR needs the final code, number and UsaCAEA. An
  // exception in the first step skips the other two.
  VerificarModoOffline(cobro);
  VerificarCAE(cobro);
  CargarDatosQR(cobro);
}

void VerificarModoOffline(TCobrarVenta& cobro) {
  if (LocalPOS.iTipoPV != 3 || !EsFiscal(cobro) || !LocalPOS.offline) return;
  // SinContingencia also ends here when offline, because the chain then returns false without
  // trying anything.
  if (!AplicarContingenciaFE(cobro, "Modo Offline.")) throw Exception("Error de Factura Electrónica.");
}

void VerificarCAE(TCobrarVenta& cobro) {
  if (LocalPOS.iTipoPV != 3 || !EsFiscal(cobro)) return;
  // These are references into the checkout, and the chain may overwrite what they refer to; the
  // reason text is therefore built before the chain is called.
  const std::string& cae = cobro.ResultadoFE.CAE;
  const std::string& vto = cobro.ResultadoFE.CAEFchVto;
  // A CAEA set by the offline check is held to the same test: 14 characters for the code and 8 for
  // its expiry.
  if (!RecortarBlancos(cae).empty() && !RecortarBlancos(vto).empty() && cae.size() == 14 && vto.size() == 8) return;
  // The request gave back the document-in-progress flag when it ended; a
  // flag held now is another document's and stays.
  TAFIPFEv1::LimpiarTicketsAcceso();
  const std::string motivo =
      "Error de Factura Electrónica: No se pudieron obtener el CAE y la Fch.Vto.CAE. (CAE: " + cae +
      " FchVtoCAE:" + vto + ")";
  // Unlike VerificarModoOffline, a failed chain is noted in ErrorFE instead of raised, so the
  // after-steps continue.
  if (!AplicarContingenciaFE(cobro, motivo))
    cobro.ErrorFE = "Error de Factura Electrónica: No se pudieron obtener el CAE y la Fch.Vto.CAE.";
}

void CargarDatosQR(TCobrarVenta& cobro) {
  // Cleared before the early return so that a voucher without a CAE does not keep an earlier
  // address.
  cobro.DireccionQR.clear();
  if (!cobro.EsFacturaElectronica() || cobro.ResultadoFE.CAE.empty()) return;
  TQRFE qr;
  qr.InicializarDatosEmisor(cobro.UsaCAEA);
  qr.AsignarTipoComprobante(cobro.TipoComprobante);
  qr.AsignarDocumentoReceptor(Campo(cobro.dsClientes, "sCUIT"), Campo(cobro.dsClientes, "sDocumento"));
  const std::tm hoy = AhoraLocal();
  char fecha[16];
  std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", hoy.tm_year + 1900, hoy.tm_mon + 1, hoy.tm_mday);
  qr.fecha = fecha;
  qr.nroCmp = cobro.NumeroComprobante;
  qr.importe = cobro.TotalComprobante();
  const auto cae = CUITANumero(cobro.ResultadoFE.CAE);
  // A 14-digit code is below 2^53, so the double holds it exactly. A code that is not a number
  // becomes 0.
  qr.codAut = cae ? static_cast<double>(*cae) : 0;
  cobro.DireccionQR = qr.GenerarURL();
}

bool AplicarContingenciaFE(TCobrarVenta& cobro, const std::string& Motivo) {
  LogDebug(Motivo);
  if (cobro.SinContingencia) return false;
  // Recovery has to query the tax agency, so it is tried only with a connection.
  if (!LocalPOS.offline) {
    // The tax agency may have authorised this voucher before the failure.
    try {
      // A login is needed first because VerificarCAE has just dropped the tickets.
      if (LoginAfipWSFE()) {
        const auto cuit = ObtenerCUITEmpresaNumero();
        const TTicketAcceso t = TAFIPFEv1::Ticket(LocalPOS.bUsarGetin ? "wsmtxca" : "wsfe");
        TFEConsultarUltimoAutorizadoResult u;
        TAFIPFEv1::ConsultarUltimoAutorizado(u, cuit ? *cuit : 0, t.Token, t.Sign, PuntoVentaAFIP(),
                                             cobro.TipoComprobante);
        if (u.Ok) {
          // The last authorised number is the candidate, since a request whose answer was lost
          // would have taken it. The checkout is written only after this call returns, so a
          // refused voucher leaves it untouched.
          const auto r = RecuperarComprobante(
              PuntoVentaAFIP(), cobro.TipoComprobante, u.CbteNro,
              ComprobanteDeVenta(Campo(cobro.dsClientes, "sCUIT"), Campo(cobro.dsClientes, "sDocumento"),
                                 Campo(cobro.dsClientes, "sCondicionIVA"), cobro.TotalComprobante()));
          cobro.ResultadoFE.CAE = r.CAE;
          cobro.ResultadoFE.CAEFchVto = r.FchVto;
          cobro.ResultadoFE.Numero = r.Numero;
          cobro.NumeroComprobante = r.Numero;
          return true;
        }
      }
    } catch (const std::exception& e) {
      // A voucher that belongs to another sale also arrives here as an exception. It is logged and
      // the chain goes on to the CAEA instead of failing the sale.
      LogDebug(std::string("AplicarContingenciaFE, recuperación: ") + e.what());
    }
  }
  // A valid CAEA is applied without asking the user. The code, its expiry and the number from the
  // CAEA numbering change together, and UsaCAEA tells CargarDatosQR which issuer data to use.
  if (const auto caea = CAEAVigente()) {
    MostrarInfo(cobro, "");
    cobro.UsaCAEA = true;
    cobro.ResultadoFE.CAE = caea->CAEA;
    cobro.ResultadoFE.CAEFchVto = caea->Vigencia;
    cobro.NumeroComprobante = SiguienteNumeroCAEA(cobro.TipoComprobante);
    LogDebug("Comprobante bajo CAEA " + cobro.TipoComprobante + "-" + std::to_string(LocalPOS.IdPVCAEAActual.Get()) +
             "-" + std::to_string(cobro.NumeroComprobante));
    return true;
  }
  // The last resort, and the only step of the chain that may ask the user; its answer is the
  // result of the chain.
  return GuardarComoPSP(cobro, Motivo);
}

bool ConvertirEnPSP(TCobrarVenta& cobro, const std::string& Motivo) {
  LogDebug(Motivo);
  // With SinContingencia the voucher is left unchanged, and the false result makes the Panama
  // caller raise the service's text.
  if (cobro.SinContingencia) return false;
  return GuardarComoPSP(cobro, Motivo);
}
