/*
 * Gets the tax agency's authorisation code (CAE) for one sale or credit note, and tries other ways
 * to settle the voucher when that fails. EjecutarTrabajoAfip copies a job into a TAfipThread,
 * calls Execute and copies the outcome back. Ejecutar takes the print flag, checks the service and
 * the login, reads the last authorised number and then requests the CAE in a loop. ManejarFallo
 * sorts the failures into a retry, a recovery or a final error. Recuperar looks for a lost
 * authorisation, then a CAEA, then a PSP voucher. The steps share UltimoAutorizado, FEResult,
 * Recuperado and MensajeError.
 */
#include "einvoice/uAfipThread.h"

#include <cxxabi.h>
#include <QCoreApplication>

#include <cstdlib>
#include <typeinfo>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosHelpers.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "printing/uImpresion.h"

namespace {

const char* SiNo(bool v) { return v ? "True" : "False"; }

bool Contiene(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

// The class of an exception without its namespace decoration.
std::string NombreClase(const std::exception& e) {
  int estado = 0;
  // The demangled name is allocated with malloc, so it is copied into r and then released with
  // free. If demangling fails the pointer is null, the raw type name is used and free does
  // nothing.
  char* nombre = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
  std::string r = estado == 0 && nombre ? nombre : typeid(e).name();
  std::free(nombre);
  return r;
}

// The ticket has to belong to the service in use, which bUsarGetin selects.
TTicketAcceso TicketFactura() { return TAFIPFEv1::Ticket(LocalPOS.bUsarGetin ? "wsmtxca" : "wsfe"); }

// Gives 0 when no company CUIT is available.
int64_t CUITEmpresa() {
  const auto cuit = ObtenerCUITEmpresaNumero();
  return cuit ? *cuit : 0;
}

// The ticket is read again on each call, so a query made after LimpiarTicketsAcceso and a new
// login does not go out with the old token.
void ConsultarUltimo(TFEConsultarUltimoAutorizadoResult& r, const std::string& tipo) {
  const TTicketAcceso t = TicketFactura();
  TAFIPFEv1::ConsultarUltimoAutorizado(r, CUITEmpresa(), t.Token, t.Sign, PuntoVentaAFIP(), tipo);
}

}  // namespace

TAfipThread::TAfipThread() = default;
TAfipThread::~TAfipThread() = default;

// Destroying the TTomaImpresionEnCurso object gives the flag back. A second call finds the pointer
// empty and does nothing, so the failure branches and Execute can both call it.
void TAfipThread::Liberar() { toma_.reset(); }

// No exception of Ejecutar gets out of here: its text stays in MensajeExcepcion, which
// EjecutarTrabajoAfip turns into an exception again. The two private marks are cleared so that an
// earlier run cannot block adoption or use up the one ticket renewal.
void TAfipThread::Execute() {
  LogDebug("TAfipThread.Execute in");
  Recuperado = false;
  sinAdoptar_ = ticketRenovado_ = false;
  MensajeExcepcion.clear();
  InicializarFEResult(FEResult);
  try {
    Ejecutar();
  } catch (const std::exception& e) {
    MensajeExcepcion = e.what();
    LogErrorRutina("TAfipThread.Execute", MensajeExcepcion);
  } catch (...) {
    MensajeExcepcion = "Error de Factura Electrónica.";
    LogErrorRutina("TAfipThread.Execute", MensajeExcepcion);
  }
  // Whatever happened, a flag this request took goes back.
  Liberar();
  LogDebug("TAfipThread.Execute out");
}

void TAfipThread::Ejecutar() {
  // Offline ends without an error and without a recovery, so the caller gets the freshly
  // initialised FEResult and its own number back.
  if (LocalPOS.offline) {
    LogDebug("Modo Offline, se OMITE hacer factura electronica");
    return;
  }
  toma_ = std::make_unique<TTomaImpresionEnCurso>();
  if (!toma_->Tomada()) {
    // Another print or request holds the flag: it stays theirs.
    toma_.reset();
    MensajeError = kMensajeFEEnCurso;
    RecuperarOFallar<Exception>(kMensajeFEEnCurso);
    return;
  }
  LogDebug("Solicitando Aprobación en ARCA");

  bool dummy = false, login = false;
  dummy = VerificarFEDummy();
  if (dummy) {
    try {
      login = LoginAfipWSFE();
    } catch (const EErrorKeyCrt&) {
      // No return is needed after this call, because ManejarFallo ends its EErrorKeyCrt branch
      // with a throw. The next clause does need one, since a token failure can end in a successful
      // recovery.
      ManejarFallo(std::current_exception(), 1);
    } catch (const EErrorTokenSign&) {
      // An expired or unknown certificate is told as such, not as a
      // service that does not answer.
      ManejarFallo(std::current_exception(), 1);
      return;
    } catch (const std::exception& e) {
      LogDebug(std::string("LoginAfipWSFE: ") + e.what());
    }
  }
  if (!dummy || !login) {
    LogDebug(std::string("Error de Factura Electrónica. ARCA no responde. fe_dummy=") + SiNo(dummy) +
             "; fe_login=" + SiNo(login));
    Liberar();
    MensajeError = "Error de Factura Electrónica. ARCA no responde.";
    RecuperarOFallar<Exception>(MensajeError);
    return;
  }

  // An answer with Ok false is not handled here. The loop turns it into EErrorObtUltComprobante,
  // so that it goes through ManejarFallo like the other failures.
  ConsultarUltimo(UltimoAutorizado, TipoComprobante);
  int intentos = 0;
  do {
    ++intentos;
    TFEResult r;
    InicializarFEResult(r);
    try {
      if (!UltimoAutorizado.Ok)
        throw EErrorObtUltComprobante("No se puede obtener el numero del ultimo comprobante emitido.");
      // The request is rebuilt on each pass because ManejarFallo may have refreshed
      // UltimoAutorizado, and with it the number to follow.
      TSolicitudCAE s;
      s.Codigo = TipoComprobante;
      s.Renglones = Renglones;
      s.Cliente = Cliente;
      s.TipoComprobante = UltimoAutorizado.CbteTipo;
      s.PuntoDeVenta = UltimoAutorizado.PtoVta;
      s.UltimoNumero = UltimoAutorizado.CbteNro;
      s.NumeroAsociado = NumeroAsociado;
      s.PuntoVentaAsociado = PuntoVentaAsociado;
      s.PercepcionRG5329 = PercepcionRG5329;
      s.MostrarMensajes = false;
      SolicitarCAE(r, s);
      FEResult = r;
      Numero = FEResult.Numero;
    } catch (...) {
      // Of a failed request only PermitePSP is kept. It must be copied before ManejarFallo runs,
      // because some branches there overwrite it and the others leave it to decide whether the
      // loop repeats.
      FEResult.PermitePSP = r.PermitePSP;
      ManejarFallo(std::current_exception(), intentos);
    }
  } while (FEResult.PermitePSP && intentos <= 4 && !Recuperado);
  LimpiarEstado();
  Liberar();
}

// Returns only when Recuperar has settled the voucher, otherwise throws E with the given text.
// MensajeError must be set before the call, since that is what Recuperar logs and shows in its
// question. With EsConversion nothing is recovered, so it throws.
template <class E>
void TAfipThread::RecuperarOFallar(const std::string& texto) {
  RecuperarCAE();
  if (!Recuperado) throw E(texto);
}

// Rethrows the stored exception to pick a branch by its class. Returning means either that the
// loop may try again or that the voucher was recovered; a throw leaves Ejecutar and ends in
// Execute. Branches that recover call Liberar first, so the flag is not held while Recuperar runs
// and perhaps waits for the user. Something that is not a std::exception passes through to the
// catch-all in Execute.
void TAfipThread::ManejarFallo(std::exception_ptr error, int intento) {
  const auto etiquetaYTickets = [this] {
    LimpiarEstado();
    TAFIPFEv1::LimpiarTicketsAcceso();
  };
  try {
    std::rethrow_exception(error);
  } catch (const EErrorKeyCrt&) {
    LogDebug("EErrorKeyCrt: no se hace PSP.");
    LogDebug(
        "Error en FE: Verifique que estén configurados el archivo .key y el certificado .crt en la configuración "
        "del punto de venta.");
    FEResult.PermitePSP = false;
    etiquetaYTickets();
    Liberar();
    throw EErrorKeyCrt(
        "Verifique que estén configurados el archivo .key y el certificado .crt en la configuración del punto de "
        "venta.");
  } catch (const EErrorMontoExcedido&) {
    LogDebug("EErrorMontoExcedido: no se hace PSP.");
    LogDebug("Error: El total de la factura electronica, supera el monto maximo configurado.");
    FEResult.PermitePSP = false;
    LimpiarEstado();
    Liberar();
    MensajeError = "Verifique el total de la factura electronica, supera el monto maximo configurado.";
    EsCAEA = false;
    throw EErrorMontoExcedido(MensajeError);
  } catch (const EErrorObtUltComprobante&) {
    LogDebug("EErrorObtUltComprobante");
    FEResult.PermitePSP = true;
    etiquetaYTickets();
    Liberar();
    MensajeError = "Error al obtener Numeracion de ultimo comprobante autorizado.";
    RecuperarOFallar<EErrorTokenSign>(MensajeError);
  } catch (const EErrorTokenSign& e) {
    LogDebug("EErrorTokenSign");
    FEResult.PermitePSP = false;
    etiquetaYTickets();
    Liberar();
    const std::string texto = e.what();
    MensajeError = "Error al obtener Token y Sign ARCA. Verifique su conexión a internet.";
    if (Contiene(texto, "ns1:cms.cert.expired"))
      MensajeError = "ERROR: Certificado Expirado. Consulte la ayuda en línea para generar un nuevo certificado.";
    if (Contiene(texto, "ns1:coe.notAuthorized")) MensajeError = "ERROR: Computador No Autorizado.";
    if (Contiene(texto, "ns1:cms.cert.untrusted")) MensajeError = "ERROR: Certificado No Valido.";
    RecuperarOFallar<EErrorTokenSign>(MensajeError);
  } catch (const EDocumentoRechazado& e) {
    LogDebug("EDocumentoRechazado");
    FEResult.PermitePSP = false;
    LimpiarEstado();
    Liberar();
    const std::string texto = e.what();
    MensajeError = "Documento rechazado por ARCA.\n" + texto;
    // Rejections the tax agency will repeat: no fallback, the ticket stays.
    if (Contiene(texto, "10015")) {
      MensajeError =
          "Documento rechazado por ARCA, el monto de este comprobante es mayor al permitido para emitir a clientes "
          "sin identificar.\nPor favor identifique el cliente con su DNI o CUIT.";
      throw EDocumentoRechazado(MensajeError);
    }
    if (Contiene(texto, "10242")) {
      MensajeError = "Documento rechazado por ARCA, campo faltante Condicion IVA Receptor, avisar a programación.";
      throw EDocumentoRechazado(MensajeError);
    }
    TAFIPFEv1::LimpiarTicketsAcceso();
    RecuperarOFallar<EDocumentoRechazado>(MensajeError);
  } catch (const EErroresAFIP& e) {
    LogDebug("EErroresAFIP");
    // The service answered and authorised nothing: no voucher of its is
    // this sale's. Ask again under the number it now says is next; a
    // refused ticket gets one fresh login first.
    FEResult.PermitePSP = true;
    LimpiarEstado();
    const bool ticket = e.Tiene(600);
    // Example: a first error 600 clears the tickets, logs in again and retries; a second one goes
    // straight to the recovery below, even on attempt 2. Other service errors are retried on
    // attempts 1 to 4, and the fifth is final.
    if (intento < 5 && (!ticket || !ticketRenovado_)) {
      if (ticket) {
        TAFIPFEv1::LimpiarTicketsAcceso();
        ticketRenovado_ = true;
      }
      try {
        if (!LoginAfipWSFE()) throw Exception("sin sesión");
        ConsultarUltimo(UltimoAutorizado, TipoComprobante);
      } catch (const std::exception& l) {
        LogDebug(std::string("EErroresAFIP, último autorizado: ") + l.what());
        // With Ok false the next pass throws EErrorObtUltComprobante and ends in the recovery,
        // where the same false value also prevents adopting a voucher.
        UltimoAutorizado.Ok = false;
      }
      return;
    }
    TAFIPFEv1::LimpiarTicketsAcceso();
    Liberar();
    sinAdoptar_ = true;
    MensajeError = std::string("Error de Conexión con ARCA. ") + e.what();
    RecuperarOFallar<Exception>(MensajeError);
  } catch (const ETransportExecption& e) {
    LogDebug("ETransportExecption");
    FEResult.PermitePSP = true;
    etiquetaYTickets();
    Liberar();
    MensajeError = std::string("Error de Conexión con ARCA. ") + e.what();
    RecuperarOFallar<Exception>(MensajeError);
  } catch (const EErrorCliente&) {
    LogDebug("EErrorCliente: no se hace PSP.");
    LogDebug("Error en FE: El cliente no tiene configurado CUIT / DNI. Configúralo y vuelve a intentar.");
    FEResult.PermitePSP = false;
    etiquetaYTickets();
    Liberar();
    throw EErrorCliente("El cliente no tiene configurado CUIT / DNI. Configúralo y vuelve a intentar.");
  } catch (const EErrorConexion&) {
    LogDebug("EErrorConexion");
    // The count is shared by all kinds of failure. After two service errors, a connection error on
    // attempt 3 goes to the recovery without a retry of its own.
    if (intento < 3) return;
    LogDebug("Error en FE: Error de Conexión con ARCA.");
    FEResult.PermitePSP = false;
    etiquetaYTickets();
    Liberar();
    MensajeError = "Error de Conexión con ARCA.";
    RecuperarOFallar<Exception>(MensajeError);
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception: ") + e.what());
    if (intento < 3) return;
    FEResult.PermitePSP = false;
    etiquetaYTickets();
    Liberar();
    MensajeError = "Error de Factura Electrónica.";
    RecuperarOFallar<Exception>("Error de Factura Electrónica." + NombreClase(e) + ":" + e.what());
  }
}

// Only a call that fails is repeated, up to three times. The first answer decides, even when it
// reports one of the three parts as down.
bool TAfipThread::VerificarFEDummy() {
  for (int i = 0; i < 3; ++i) {
    bool app = false, auth = false, db = false;
    if (TAFIPFEv1::FEDummy(app, auth, db)) return app && db && auth;
  }
  return false;
}

// Recuperar touches the status label, pumps events and may ask a question, so it goes through
// Synchronize. RecuperarOFallar reads Recuperado right afterwards and relies on it having
// finished.
void TAfipThread::RecuperarCAE() {
  TThread::Synchronize([this] { Recuperar(); });
}

void TAfipThread::LimpiarEstado() {
  if (!EtiquetaEstado) return;
  TThread::Synchronize([this] {
    EtiquetaEstado("");
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  });
}

// Tries the ways out in a fixed order and stops at the first that works, leaving Recuperado true.
// An error while asking the service is only logged, so the later ways are still tried.
void TAfipThread::Recuperar() {
  Recuperado = false;
  LogDebug(MensajeError);
  if (EsConversion) return;
  const auto etiqueta = [this](const std::string& texto) {
    if (EtiquetaEstado) EtiquetaEstado(texto);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  };
  // Example: if the last number was 120 before the request and is 121 now, voucher 121 is fetched
  // and compared with this sale's customer and total. With 120 or 122 nothing is adopted.
  // sinAdoptar_ skips this step when the service has answered that it authorised nothing.
  if (!LocalPOS.offline && !sinAdoptar_) {
    try {
      etiqueta("Intentando recuperar CAE en ARCA");
      if (VerificarFEDummy() && LoginAfipWSFE()) {
        ConsultarUltimo(UltimoAutorizadoActual, TipoComprobante);
        // The voucher of this sale may have been authorised before the
        // failure: it is then exactly the next number.
        if (UltimoAutorizado.Ok && UltimoAutorizadoActual.Ok &&
            UltimoAutorizadoActual.CbteNro == UltimoAutorizado.CbteNro + 1) {
          const auto r =
              RecuperarComprobante(PuntoVentaAFIP(), TipoComprobante, UltimoAutorizadoActual.CbteNro,
                                   ComprobanteDeVenta(Cliente.sCUIT, Cliente.sDocumento, Cliente.sCondicionIVA, Total));
          FEResult.CAE = r.CAE;
          FEResult.FchVtoCAE = r.FchVto;
          FEResult.Numero = Numero = r.Numero;
          Recuperado = true;
          return;
        }
      }
    } catch (const std::exception& e) {
      LogDebug(std::string("RecuperarCAE: ") + e.what());
    }
  }
  // A credit note is settled only by its own lost authorisation, as an
  // invoice is; never under the CAEA nor as a PSP voucher.
  if (EsDevolucion) {
    etiqueta("");
    return;
  }
  if (const auto caea = CAEAVigente()) {
    etiqueta("");
    EsCAEA = true;
    FEResult.CAE = caea->CAEA;
    FEResult.FchVtoCAE = caea->Vigencia;
    // Under a CAEA, as for a PSP voucher, the new number goes into Numero and not into
    // FEResult.Numero, so the caller must take it from NumeroComprobante.
    Numero = SiguienteNumeroCAEA(TipoComprobante);
    Recuperado = true;
    LogDebug("RecuperarCAE: comprobante bajo CAEA " + TipoComprobante + "-" +
             std::to_string(LocalPOS.IdPVCAEAActual.Get()) + "-" + std::to_string(Numero));
    return;
  }
  etiqueta("");
  // With SinInteraccion the question is never asked and the voucher becomes a PSP one. A refusal
  // leaves Recuperado false, and RecuperarOFallar then throws.
  if (SinInteraccion || PreguntarGuardarComoPSP(MensajeError)) {
    EsPSP = true;
    TipoComprobante = "PSP";
    Numero = SiguienteNumeroPV(std::atoi(PuntoVentaTexto.c_str()), "PSP");
    Recuperado = true;
  } else {
    EsPSP = false;
    Recuperado = false;
  }
}

// Execute is called directly, so the work runs on the calling thread and is finished when it
// returns. The type and number are copied back because a recovery may have changed them.
void EjecutarTrabajoAfip(TTrabajoAfip& t) {
  TAfipThread h;
  h.EsDevolucion = t.NotaCredito;
  h.PercepcionRG5329 = t.PercepcionRG532923;
  h.EsPSP = t.EsPSP;
  h.EsCAEA = t.UsaCAEA;
  h.EsConversion = t.SinContingencia;
  h.SinInteraccion = t.SinPreguntas;
  h.TipoComprobante = t.TipoComprobante;
  if (t.Renglones) h.Renglones = RenglonesFE(*t.Renglones);
  h.Cliente = {t.Cliente.sCUIT, t.Cliente.sDocumento, t.Cliente.sCondicionIVA};
  h.NumeroAsociado = t.NCNumero;
  h.PuntoVentaAsociado = t.NCPuntoVenta;
  h.Total = Currency::FromDouble(t.Total);
  h.Numero = t.NumeroComprobante;
  h.PuntoVentaTexto = t.PuntoVenta;
  h.EtiquetaEstado = t.EtiquetaEstado;
  h.Execute();
  t.ResultadoFE.Aprobado = h.FEResult.Aprobado;
  // This carries PermitePSP; whether the voucher did become a PSP one is told by t.EsPSP.
  t.ResultadoFE.PSP = h.FEResult.PermitePSP;
  t.ResultadoFE.CAE = h.FEResult.CAE;
  t.ResultadoFE.CAEFchVto = h.FEResult.FchVtoCAE;
  t.ResultadoFE.Numero = h.FEResult.Numero;
  t.EsPSP = h.EsPSP;
  t.UsaCAEA = h.EsCAEA;
  t.NumeroComprobante = h.Numero;
  t.TipoComprobante = h.TipoComprobante;
  // Thrown last, so the job already holds the outcome when the caller catches it. Only the text
  // survives: the original exception class is gone.
  if (!h.MensajeExcepcion.empty()) throw Exception(h.MensajeExcepcion);
}
