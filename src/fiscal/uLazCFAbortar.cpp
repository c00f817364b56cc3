// Cancelling a document the printer holds open, so that the next sale
// starts clean: the fiscal families are asked which document is open and
// get that document's cancel command for their model; the text kinds print
// a cancel banner on the ticket being printed.
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFDocumento.h"
#include "fiscal/uLazCFInterno.h"

using namespace lazcf;

namespace {

// The comparison is exact, case included, and an empty list gives false.
bool EsUno(const std::string& modelo, std::initializer_list<const char*> modelos) {
  for (const char* m : modelos)
    if (modelo == m) return true;
  return false;
}

}  // namespace

// Returns the number taken from the printer's counters or from FNroLocal, and 0 on the paths that
// read none. The lock is recursive because GetNroTicket and GetNroFactura, called below, take it
// again on the same thread.
int32_t TLazCF::Abortar() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // A counter read that fails inside the cancel must not start another one.
  const bool previo = FAbortando;
  // LeerContador tests this flag before it calls Abortar. The earlier value is put back at the
  // end, not a plain false, so a nested call does not clear the flag of the call around it.
  FAbortando = true;
  MostrarEstado("Abortando comprobante");
  int32_t n = 0;
  try {
    TCursorOcupado cursor(*this);
    if (marca_ == cfMarcaLPT && FTicketAbierto)
      EscribirLineasTexto({"****************", "*** ABORTADO ***", "****************", "", ""});
    if (marca_ == cfMarcaEpson || marca_ == cfMarcaHasar || marca_ == cfMarcaEpson2daGen || marca_ == cfMarcaBematech)
      AbrirPuerto(false);
    switch (marca_) {
      case cfMarcaEpson:
        if (Modelo == "TM-300") {
          EnviarComando("D", {"CANCELADO!", "0000000.00", "C"});
        } else {
          EnviarComando("*", {"D"});
          // Without field 3 the open document is unknown, so no cancel is sent. The break leaves
          // only the switch: the port is still closed below and n stays 0.
          if (FRespuesta.size() <= 3) break;
          StatusFiscal = FRespuesta[2];
          const int64_t palabra = HexAEntero(StatusFiscal);
          // A copy is needed: the commands below replace FRespuesta, and the later tests must
          // still see the letter of the first reply.
          const std::string doc = FRespuesta[3];
          if (!BitActivo(palabra, 12) && !BitActivo(palabra, 13)) break;
          MostrarEstado("Abortando...");
          const std::vector<std::string> cancela = {"CANCELA", "00000000", "C"};
          // The letter means nothing without the model: "T" gets command "D" on a TM-2000AF+, but
          // "d" on a TM-2002AF+, where "K" is the letter that gets "D".
          if ((Modelo == "TM-2000AF+" && doc == "T") ||
              (EsUno(Modelo, {"TM-2002AF+", "TM-U950F", "TM-U220AFII", "TM-U220AF"}) && doc == "K")) {
            EnviarComando("D", cancela);
            // GetNroTicket sends a new query after the cancel; FNroLocal is the last value stored,
            // with no further traffic.
            n = Modelo == "TM-U950F" ? FNroLocal : GetNroTicket();
          }
          if ((Modelo == "TM-2000AF+" && doc == "I") ||
              (EsUno(Modelo, {"TM-2002AF+", "TM-U220AF", "TM-U220AFII", "TM-U950F"}) && doc == "T") ||
              (EsUno(Modelo, {"LX-300F+", "LX-300F"}) && doc == "F")) {
            EnviarComando("d", cancela);
            n = EsUno(Modelo, {"LX-300F+", "LX-300F", "TM-U950F"}) ? FNroLocal : GetNroFactura();
          }
          if (EsUno(Modelo, {"LX-300F+", "LX-300F"}) && doc == "N") {
            EnviarComando("d", cancela);
            n = FNroLocal;
          }
          if (doc == "O") {
            NF_Item("**ABORTADO**");
            EnviarComando("J", {"T"});
          }
        }
        break;
      case cfMarcaEpson2daGen: {
        EnviarComando("*", {"D"});
        if (FRespuesta.size() <= 2 || FRespuesta[1].size() < 2) break;
        // The low four bits of this word select the command. A word ending in hex 3 gives 0x0D, so
        // bytes 0D 07 are sent; a value outside 1 to 4 leaves documento at 0 and nothing is sent.
        StatusFiscal = BytesAHex(FRespuesta[1].substr(0, 2));
        const int64_t palabra = HexAEntero(StatusFiscal);
        char documento = 0;
        switch (palabra & 0x0F) {
          case 1:
          case 4: documento = 0x0A; break;
          case 2: documento = 0x0B; break;
          case 3: documento = 0x0D; break;
          default: break;
        }
        if (documento) EnviarComando(B(documento, 0x07), {B(0x00, 0x00)});
        break;
      }
      case cfMarcaHasar:
        // No status is asked of these two models, so the zero payments and the closings go out for
        // both the Tic and the TF document.
        if (Modelo == "SMH/P-715F" || Modelo == "SMH/P-PR5F") {
          TF_Pago("CANCELACION", true, Currency());
          Tic_Pago("CANCELACION", true, Currency());
          Tic_Close("", "", "");
          TF_Close("", "", "");
        } else if (Modelo == "SMH/P-330F") {
          EnviarComando(B(static_cast<char>(0x98)), {});
          Tic_Close("", "", "");
          TF_Close("", "", "");
        } else {
          EnviarComando("*", {});
          if (FRespuesta.size() <= 2) break;
          StatusFiscal = FRespuesta[2];
          const int64_t palabra = HexAEntero(StatusFiscal);
          if (BitActivo(palabra, 12)) {
            MostrarEstado("Abortando...");
            EnviarComando("D", {"CANCELADO", "000000000.00", "C", "0"});
            // The letter decides the counter: A ends in Acumulador(2), which reads field 5 for
            // this family, and B in Acumulador(1), which reads field 3.
            n = FLetra == 'A' ? GetNroFactura() : GetNroTicket();
          } else if (BitActivo(palabra, 13)) {
            EnviarComando(B(static_cast<char>(0x81)), {"0"});
          } else {
            NF_Item("**ABORTADO**");
            NF_Close();
            // Reached with neither bit set, so an error left by the two NF calls is dropped and
            // not reported as a failed cancel.
            Error = false;
          }
        }
        break;
      case cfMarcaBematech:
        MostrarEstado("Abortando...");
        // Both commands are sent in turn, even when the first succeeds. The port is closed inside
        // the loop, which is why this family is left out of the closing after the switch.
        for (const std::string& cancela : {B(0x0E), std::string("7")}) {
          EnviarComando(cancela, {});
          if (Error) EnviarComando("E", {});
          CerrarPuertoFiscal();
        }
        break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
      case cfMarcaCOMPOS:
        if (!FTicketAbierto) break;
        AbrirPuerto(false);
        EscribirLineasTexto({"***************************", "** COMPROBANTE CANCELADO **", "***************************"});
        CerrarPuertoFiscal();
        break;
      case cfMarcaLPT:
        if (FTicketAbierto)
          EscribirLineasTexto({"***************************\r\n", "** COMPROBANTE CANCELADO **\r\n",
                               "***************************\r\n"});
        break;
      default: break;
    }
    if (marca_ == cfMarcaEpson || marca_ == cfMarcaEpson2daGen || marca_ == cfMarcaHasar) CerrarPuertoFiscal();
    // Runs even if no ticket was open, so the next sale on a text kind starts from zero totals.
    if (EsTexto(marca_)) {
      FTotal = Currency();
      FPagado = Currency();
    }
  } catch (...) {
    // Left set, the flag would stop LeerContador from cancelling after later failed reads.
    FAbortando = previo;
    throw;
  }
  FAbortando = previo;
  MostrarFinal();
  return n;
}
