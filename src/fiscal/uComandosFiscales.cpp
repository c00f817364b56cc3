/*
 * Runs the Z and X closings, the Z reprint and the cash drawer on the printers that the LocalPOS
 * settings select. The closings and the drawer test the serial controller, HASAR and EPSON one
 * after another instead of choosing one, so a serial printer and one network printer can both run
 * in a single call. The Rechazo helpers reduce a refusal to a text, empty on success, and each
 * public function decides whether to show it or raise it. The dialogs come in as callbacks that
 * may be empty.
 */
#include "fiscal/uComandosFiscales.h"

#include <cstdlib>

#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uContextoPOSDatos.h"
#include "entities/company/uOperadores.h"
#include "fiscal/uFiscalEpson.h"
#include "fiscal/uFiscalHasar.h"
#include "fiscal/uImpresoraFiscal.h"
#include "fiscal/uImpresoraFiscalTM900.h"
#include "fiscal/uLazCF.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uImpresion.h"

namespace {

constexpr const char* kHasar = "HASAR 2DA GEN HTTP";
constexpr const char* kEpson = "EPSON 2DA GEN HTTP";

// With no callback the text is only logged and the answer is kResCancelar, so an unanswered
// question counts as a no: the serial Z closing is not sent when nobody could confirm it.
int Mensaje(const TDialogosFiscales& d, const std::string& titulo, const std::string& texto, uint8_t tipo,
            uint8_t botones) {
  if (!d.Mensaje) {
    LogDebug("[ImpresoraFiscal] " + texto + " (sin respuesta)");
    return kResCancelar;
  }
  return d.Mensaje(titulo, texto, tipo, botones);
}

void Aviso(const TDialogosFiscales& d, const std::string& texto) {
  Mensaje(d, kNombreAplicacion, texto, kMsgConfirmacion, kBtnOK);
}

// The serial controller when the settings describe one for it.
TLazCF* Serial(TLazCF* cf) { return cf && ConfigurarImpresora(*cf) ? cf : nullptr; }

// Runs one EPSON command on its own driver; a raise or a refusal answers
// `prefijo` and the reason, success "".
std::string RechazoEpson(const std::string& prefijo, const std::function<void(TImpresoraFiscalTM900&)>& comando) {
  // Held until the function returns, because the address is set through a free function and not on
  // the driver object: both the address and the command must fall under the same lock. Being
  // recursive, it lets a thread that already holds it enter again.
  std::lock_guard<std::recursive_mutex> bloqueo(BloqueoEpson());
  SetIPImpresoraTM900(LocalPOS.IPImpresora);
  try {
    TImpresoraFiscalTM900 tm;
    comando(tm);
    if (tm.Error) return prefijo + tm.ErrorText;
  } catch (const std::exception& e) {
    return prefijo + e.what();
  }
  return {};
}

// RechazoEpson, the refusal shown.
void ComandoEpson(const TDialogosFiscales& d, const std::string& prefijo,
                  const std::function<void(TImpresoraFiscalTM900&)>& comando) {
  const std::string rechazo = RechazoEpson(prefijo, comando);
  if (!rechazo.empty()) Aviso(d, rechazo);
}

// The serial controller's command; a printer that refused it or did not
// answer (its error flag set) answers `prefijo` and the printer's reason,
// which is logged too; success "". What the command raises goes to the
// caller.
std::string RechazoSerial(TLazCF& cf, const std::string& prefijo, const std::function<void(TLazCF&)>& comando) {
  // Cleared before the command, or an error left by an earlier one would be reported as a refusal
  // of this one.
  cf.Error = false;
  cf.ErrorText.clear();
  comando(cf);
  if (!cf.Error) return {};
  const std::string texto =
      prefijo + (cf.ErrorText.empty() ? std::string("la impresora no informó el motivo.") : cf.ErrorText);
  LogError(texto);
  return texto;
}

// RechazoSerial, the refusal shown.
void ComandoSerial(TLazCF& cf, const TDialogosFiscales& d, const std::string& prefijo,
                   const std::function<void(TLazCF&)>& comando) {
  const std::string rechazo = RechazoSerial(cf, prefijo, comando);
  if (!rechazo.empty()) Aviso(d, rechazo);
}

// The HASAR printer's Z (or X) closing under its document lock: the
// refusal's text, or "" when the printer made it.
std::string RechazoHasar(bool z) {
  const TImpresoraFiscal f(LocalPOS.IPImpresora);
  // Lives to the end of the function, so the closing and the check of its answer both happen under
  // the lock.
  const auto bloqueo = f.BloquearDocumento();
  if (!z) {
    const TCierreXIF x(f.CierreX());
    if (!x.EsValido() || x.EstadoFiscal().Contiene(efErrorEjecucion))
      return "No se pudo hacer el Cierre X en la impresora fiscal Hasar.";
    return {};
  }
  const TCierreZIF c(f.CierreZ());
  // An invalid answer and a reported execution error get different texts for the Z, as only the
  // first suggests a connection problem. The X uses one text for both.
  if (!c.EsValido()) return "No se pudo hacer el Cierre Z en la impresora fiscal Hasar. Posible error de conexión.";
  if (c.EstadoFiscal().Contiene(efErrorEjecucion)) return "No se pudo hacer el Cierre Z en la impresora fiscal Hasar.";
  return {};
}

// A whole number above 0, or 0.
int32_t NumeroDeCierre(const std::string& texto) {
  const std::string t = RecortarBlancos(texto);
  // Nine digits at most keep the value within int32_t: 999999999 fits, while ten digits might not.
  // After trimming, " 0123 " gives 123, while "-5", "12a" and an empty text give 0.
  if (t.empty() || t.size() > 9) return 0;
  for (char c : t)
    if (c < '0' || c > '9') return 0;
  return static_cast<int32_t>(std::strtol(t.c_str(), nullptr, 10));
}

// A missing callback, a cancelled prompt and an invalid number all come back as 0, which the
// reprint takes as nothing to do, without a message.
int32_t PedirNumeroDeCierre(const TDialogosFiscales& d) {
  std::string texto;
  if (!d.PedirTexto || !d.PedirTexto("Ingrese el nro de Cierre", "Ingrese el nro. de cierre Z a ser reimpreso: ", texto))
    return 0;
  return NumeroDeCierre(texto);
}

}  // namespace

void CierreZFiscal(TLazCF* serial, const TDialogosFiscales& d) {
  if (TLazCF* cf = Serial(serial)) {
    // The question guards the serial command only; the HASAR and EPSON blocks below stand outside
    // it.
    if (Mensaje(d, kNombreAplicacion, "Seguro de emitir el Cierre Z en la impresora Fiscal?", kMsgConfirmacion,
                kBtnOK | kBtnCancelar) == kResOK) {
      TLazCFCierreZ cierre;
      ComandoSerial(*cf, d, "No se pudo hacer el Cierre Z en la impresora fiscal: ",
                    [&cierre](TLazCF& c) { c.CierreZ(cierre); });
    }
  }
  if (LocalPOS.ProtocoloImpresora == kHasar) {
    const std::string rechazo = RechazoHasar(true);
    if (!rechazo.empty()) Aviso(d, rechazo);
  }
  if (LocalPOS.ProtocoloImpresora == kEpson)
    ComandoEpson(d, "No se pudo hacer el Cierre Z en la impresora fiscal Epson: ",
                 [](TImpresoraFiscalTM900& tm) { tm.CierreZ(); });
}

void CierreXFiscal(TLazCF* serial, const TDialogosFiscales& d) {
  if (TLazCF* cf = Serial(serial)) {
    if (Mensaje(d, kNombreAplicacion, "Seguro de emitir el Cierre X en la impresora Fiscal?", kMsgConfirmacion,
                kBtnOK | kBtnCancelar) == kResOK)
      ComandoSerial(*cf, d, "No se pudo hacer el Cierre X en la impresora fiscal: ", [](TLazCF& c) { c.CierreX(); });
  }
  if (LocalPOS.ProtocoloImpresora == kHasar) {
    const std::string rechazo = RechazoHasar(false);
    // The HASAR refusal is raised here, unlike in the Z closing, where it is shown. Callers of the
    // X must be ready for an exception as well as for dialogs.
    if (!rechazo.empty()) throw Exception(rechazo);
  }
  if (LocalPOS.ProtocoloImpresora == kEpson)
    ComandoEpson(d, "No se pudo hacer el Cierre X en la impresora fiscal Epson: ",
                 [](TImpresoraFiscalTM900& tm) { tm.CierreX(); });
}

// Takes no dialogs, so each refusal leaves as an exception and ends the sequence. A closing the
// serial printer has already made is not undone when the network printer then refuses.
void CierreFiscalRemoto(TLazCF* serial, bool z) {
  const std::string cierre = z ? "el Cierre Z" : "el Cierre X";
  if (TLazCF* cf = Serial(serial)) {
    const std::string rechazo =
        RechazoSerial(*cf, "No se pudo hacer " + cierre + " en la impresora fiscal: ", [z](TLazCF& c) {
          TLazCFCierreZ figuras;
          if (z)
            c.CierreZ(figuras);
          else
            c.CierreX();
        });
    if (!rechazo.empty()) throw Exception(rechazo);
  }
  if (LocalPOS.ProtocoloImpresora == kHasar) {
    const std::string rechazo = RechazoHasar(z);
    if (!rechazo.empty()) throw Exception(rechazo);
  }
  if (LocalPOS.ProtocoloImpresora == kEpson) {
    const std::string rechazo =
        RechazoEpson("No se pudo hacer " + cierre + " en la impresora fiscal Epson: ", [z](TImpresoraFiscalTM900& tm) {
          if (z)
            tm.CierreZ();
          else
            tm.CierreX();
        });
    if (!rechazo.empty()) throw Exception(rechazo);
  }
}

void ReimprimirCierreZFiscal(TLazCF* serial, const TDialogosFiscales& d) {
  // EPSON is served before the iTipoPV test and returns, so that test applies to the serial path
  // only. The empty prefix shows the driver's reason alone.
  if (LocalPOS.ProtocoloImpresora == kEpson) {
    const int32_t numero = PedirNumeroDeCierre(d);
    if (numero > 0) ComandoEpson(d, "", [numero](TImpresoraFiscalTM900& tm) { tm.ReimprimirCierreZ(numero); });
    return;
  }
  if (LocalPOS.iTipoPV != 2) return;
  // The controller is checked before the prompt, so no number is asked for when there is no
  // printer to reprint it.
  TLazCF* cf = Serial(serial);
  if (!cf) return;
  const int32_t numero = PedirNumeroDeCierre(d);
  if (numero <= 0) return;
  std::string razon;
  cf->Init(razon);
  if (!cf->ReimprimirCierreZ(numero))
    Mensaje(d, "ReImprirmir Cierre Z", "No se pudo procesar el comando.", kMsgInformacion, kBtnOK);
}

void AbrirCajonFiscal(TLazCF* serial, const TDialogosFiscales& d) {
  // Worked out once and used twice: in the test for having any drawer at all, and at the end to
  // send the ticket printer's job.
  const bool ticketera = !RecortarBlancos(LocalPOS.Impresora).empty() && LocalPOS.Impresora != kSinImpresora;
  if (!ticketera && Serial(serial) == nullptr && LocalPOS.ProtocoloImpresora != kHasar &&
      LocalPOS.ProtocoloImpresora != kEpson) {
    Mensaje(d, kNombreAplicacion, kSinCajonDeDinero, kMsgInformacion, kBtnOK);
    return;
  }
  // Asked before the first command, so a cancelled or wrong code leaves every drawer shut.
  // Cancelling is silent; a wrong code shows an error.
  if (LocalPOS.RequiereCodigoSupervisor.Get()) {
    std::string codigo;
    if (!d.PedirCodigo ||
        !d.PedirCodigo("Código de Supervisor", "Para poder abrir el cajon de dinero, ingrese el código de Supervisor:",
                       codigo))
      return;
    if (!EsCodigoSupervisor(codigo)) {
      Mensaje(d, "Error", "El código de supervisor ingresado no es válido.", kMsgError, kBtnOK);
      return;
    }
  }
  if (TLazCF* cf = Serial(serial))
    ComandoSerial(*cf, d, "No se pudo abrir el cajón de dinero en la impresora fiscal: ",
                  [](TLazCF& c) { c.AbrirCajon(); });
  if (LocalPOS.ProtocoloImpresora == kHasar) {
    const TImpresoraFiscal f(LocalPOS.IPImpresora);
    const auto bloqueo = f.BloquearDocumento();
    const TAbrirCajonDineroIF r(f.AbrirCajonDinero());
    // Raising releases the document lock as the stack unwinds and leaves the function before the
    // ticket printer's block.
    if (!r.EsValido() || r.EstadoFiscal().Contiene(efErrorEjecucion))
      throw Exception("No se pudo abrir el cajón de dinero en la impresora fiscal Hasar.");
  }
  if (LocalPOS.ProtocoloImpresora == kEpson)
    ComandoEpson(d, "No se pudo abrir el cajón de dinero en la impresora fiscal Epson: ",
                 [](TImpresoraFiscalTM900& tm) { tm.AbrirCajon(); });
  // Reached even after a serial or EPSON refusal that was only shown, so the ticket printer still
  // gets its job.
  if (ticketera) {
    TTrabajoImpresion trabajo;
    if (LocalPOS.AbrirCajonDeDinero) trabajo.push_back(escpos::AbrirCajon);
    EnviarTrabajoDeImpresion(LocalPOS.Impresora, "Abrir cajon de dinero", "Abrir Cajon", trabajo, true, false, true);
  }
}

bool CierreZFiscalDisponible(TLazCF* serial) {
  if (LocalPOS.iTipoPV != 2) return false;
  // The protocol names are compared first, so the serial controller is configured only when
  // neither network printer is set.
  return LocalPOS.ProtocoloImpresora == kHasar || LocalPOS.ProtocoloImpresora == kEpson || Serial(serial) != nullptr;
}
