// The ticket to a final consumer: opening, free text lines, payments and
// the close, on the fiscal families and on the text kinds, which print a
// numbered ticket of their own with its running total and change.
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFDocumento.h"
#include "fiscal/uLazCFInterno.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"

using namespace lazcf;

namespace {

std::string Guiones(size_t n) { return std::string(n, '-'); }

}  // namespace

// Writes each line with the ending its printer kind expects; the fiscal brands fall through and
// print nothing. It does not wait, so callers on a serial port add their own `Pausa`.
void TLazCF::EscribirLineasTexto(std::initializer_list<std::string> lineas) {
  for (const std::string& l : lineas) {
    switch (marca_) {
      case cfMarcaLPT: ImprimirLinea(l); break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL: EscribirLineaPuerto(l, B(CR, LF)); break;
      case cfMarcaCOMPOS: EscribirLineaPuerto(l, B(LF)); break;
      default: break;
    }
  }
}

// Closes without draining first, unlike the serial footers, and lowers the flag even when no port
// object exists.
void TLazCF::CerrarPuertoFiscal() {
  if (comPort_) comPort_->Cerrar();
  FPuertoAbierto = false;
}

// Opens a ticket and returns its number, or 0 where none is obtained. Failures come in two forms:
// an exception for a failed `Init` or a refused opening command, and `Error` left set with a
// return of 0 for the quieter cases, so a caller has to look at both.
int32_t TLazCF::Tic_Open() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  std::string mensaje;
  if (!Init(mensaje)) throw Exception("No se puede establecer comunicación con la impresora. Error: " + mensaje);
  // `Init` may succeed and still leave `Error` set. Leaving here happens before the payment sum is
  // reset.
  if (Error) return 0;
  const bool conTicket = marca_ == cfMarcaEpson || marca_ == cfMarcaEpson2daGen || marca_ == cfMarcaHasar ||
                         marca_ == cfMarcaBematech || marca_ == cfMarcaBixolon;
  MostrarEstado(conTicket ? "Abriendo ticket..." : "Abriendo comprobante...");
  int32_t n = 0;
  // Does nothing while `Error` is false, so it can follow an opening command directly. On failure
  // it clears the status before throwing, since the clearing at the end of the method is then
  // skipped.
  auto fallo = [this](const std::string& prefijo) {
    if (!Error) return;
    MostrarEstado("");
    throw Exception(prefijo + ErrorText);
  };
  // The running sum of a text ticket's payments starts with the ticket.
  FPagado = Currency();
  TCursorOcupado cursor(*this);
  switch (marca_) {
    case cfMarcaNinguna: n = GetNroTicket(); break;
    case cfMarcaLPT:
      FTicketAbierto = true;
      // This kind zeroes the total on opening; the serial text kinds do it in `Tic_Close` instead.
      FTotal = Currency();
      ImprimirEncabezado();
      n = GetNroTicket();
      // Point of sale 1 and ticket 123 print as "0001-00000123".
      EscribirLineasTexto({Guiones(27), "N°:" + EnteroConCeros(PtoVta, 4) + "-" + EnteroConCeros(n, 8),
                           "Ticket a consumidor final", Guiones(27)});
      break;
    case cfMarcaEpson:
      AbrirPuerto(false);
      EnviarComando(B(0x40), {"C"});
      fallo("Error al intentar iniciar ticket en la impresora fiscal. ");
      // Asked after the opening has succeeded, because `fallo` throws otherwise.
      n = GetNroTicket();
      break;
    case cfMarcaEpson2daGen:
      // The second generation starts a ticket on a freshly opened line.
      PurgarPuerto();
      // The flag is lowered here before `AbrirPuerto` runs, so the port does not still count as
      // open.
      CerrarPuertoFiscal();
      AbrirPuerto(false);
      // The cast is needed because 0x80 is above the range of a signed char.
      EnviarComando(B(0x0A, 0x01), {B(0x00, static_cast<char>(0x80))});
      fallo("Error al intentar iniciar ticket en la impresora fiscal. Revise los datos del cliente. ");
      n = GetNroTicket();
      break;
    case cfMarcaHasar:
      AbrirPuerto(false);
      // A refused header line leaves `Error` for the caller; only a
      // refused opening raises.
      EnviarComando("]", {"009", " "});
      // `n` is still 0 at this point, so the caller receives 0 together with `Error`.
      if (Error) break;
      EnviarComando("]", {"010", " "});
      if (Error) break;
      EnviarComando(B(0x40), {"T", "T"});
      fallo("Error al intentar iniciar ticket en la impresora fiscal. Revise los datos del cliente. ");
      // The number of the ticket's own letter; a counter that cannot be
      // read leaves `Error` set.
      n = GetNroTicket();
      break;
    case cfMarcaBematech:
      AbrirPuerto(false);
      FCampos.clear();
      LogDebug("DEBUG: Tic_Open Bematech - Iniciando apertura de ticket");
      LogDebug("DEBUG: Enviando comando #$00");
      EnviarComando(B(0x00));
      LogDebug(std::string("DEBUG: Comando procesado, FError=") + (Error ? "True" : "False"));
      fallo("Error al intentar iniciar ticket. ");
      LogDebug("DEBUG: Evitando GetNroTicket para prevenir timeout");
      // The ticket number is not requested on this path; the fixed wait takes the place of that
      // exchange.
      EsperarMs(200);
      LogDebug("DEBUG: Tic_Open completado exitosamente");
      // A fixed non-zero result, not the ticket's number. The number is read in `Tic_Close`.
      n = 1;
      break;
    // No opening command is sent and the result stays 0; just the port is made ready.
    case cfMarcaBixolon: AbrirPuerto(false); break;
    case cfMarcaFiscat:
      // The result stays 0 on this brand as well, although the opening is sent and checked.
      EnviarComando(HexFiscat("0030"),
                    {HexFiscat("1"), HexFiscat("0000"), HexFiscat("0"), "", "", "", "", "", HexFiscat("0")});
      fallo("Error al intentar iniciar ticket factura en la impresora fiscal. ");
      break;
    case cfMarcaCOM:
    case cfMarcaCOMZPL:
    case cfMarcaCOMPOS: {
      AbrirPuerto(false);
      // `FTotal` is not touched here: for these kinds the previous close has already zeroed it,
      // and lines added later count from there.
      FTicketAbierto = true;
      n = GetNroTicket();
      // Only cfMarcaCOM is narrow; the other two use 40 columns. `Tic_Close` makes the same
      // choice, and the two must agree for the rules and columns to line up.
      const bool angosta = marca_ == cfMarcaCOM;
      const size_t ancho = angosta ? 30 : 40;
      if (marca_ == cfMarcaCOMPOS) EscribirLineaPuerto(B(ESC, '@'), "");
      // The second line fills the paper exactly: 16 for the date, 4 for "Nro:" and 10 for the
      // number make 30, and 26 + 4 + 10 make 40.
      EscribirLineasTexto({Guiones(ancho),
                           Izq(Ahora("%d/%m/%y %H:%M"), angosta ? 16 : 26) + "Nro:" + RellenarA(std::to_string(n), 10),
                           angosta ? "Descripcion            Importe" : "Descripcion                      Importe",
                           Guiones(ancho)});
      Pausa();
      break;
    }
    default: break;
  }
  MostrarEstado("");
  return n;
}

// Prints a free line inside the ticket. Brands without a case ignore the text and the method
// returns `Error` as it stands.
bool TLazCF::Tic_Texto(const std::string& Texto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Imprimiendo texto...");
  const std::string t = LimpiarTextoExterno(Texto);
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaLPT: ImprimirLinea(t); break;
      case cfMarcaEpson: EnviarComando("A", {t}); break;
      case cfMarcaHasar: EnviarComando("A", {t, "0"}); break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
        EscribirLineaPuerto(t, B(LF, CR));
        Pausa();
        break;
      case cfMarcaCOMPOS:
        EscribirLineaPuerto(t, B(LF));
        Pausa();
        break;
      default: break;
    }
  }
  MostrarEstado("");
  return Error;
}

// Registers one payment and may be called several times per ticket. On the text kinds no command
// exists, so the method keeps the running sum and prints the change itself.
bool TLazCF::Tic_Pago(const std::string& Descripcion, bool Cancela, Currency Monto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const bool fiscal = TextoFiscal(marca_);
  MostrarEstado(fiscal ? "Computando pago..." : "Imprimiendo pago...");
  const std::string d = LimpiarTextoExterno(Descripcion);
  // Just these three brands go through `AbrirPuerto` again; the text kinds rely on the port that
  // `Tic_Open` opened.
  if (marca_ == cfMarcaEpson || marca_ == cfMarcaHasar || marca_ == cfMarcaEpson2daGen) AbrirPuerto(false);
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      // The same command letter carries the ticket's discounts in `LineaDescuento`. The last field
      // separates them: "T" for a payment, "D" or "R" for a discount or surcharge.
      case cfMarcaEpson: EnviarComando("D", {d, SinPunto(Monto, 2), Cancela ? "C" : "T"}); break;
      case cfMarcaEpson2daGen:
        EnviarComando(B(0x0A, 0x05), {B(0x00, 0x00), d, "", "", "", "", "08", SinPunto(Monto, 2)});
        break;
      // Not the same limits as in `TF_Pago`: the description goes through `Primeros(d, 30)` and
      // the amount is formatted with 12 instead of 10.
      case cfMarcaHasar: EnviarComando("D", {Primeros(d, 30), ConPunto(Monto, 2, 12), Cancela ? "C" : "T", "0"}); break;
      case cfMarcaBematech:
        EnviarComando("H01" + EnteroConCeros(Redondo(Real(Monto) * 100), 14) + TextoFijo(d, 80), {});
        break;
      case cfMarcaFiscat: {
        const char* codigo = d == "TRANSFERENCIA" ? "5" : d == "CHEQUE" ? "4" : d == "TARJETA" ? "2" : "1";
        // The amount is sent whatever its value, whereas `TF_Pago` leaves the field empty for zero
        // or less.
        EnviarComando(HexFiscat("0035"), {HexFiscat(codigo), ConPunto(Monto, 2, 10)});
        break;
      }
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
      case cfMarcaCOMPOS:
      case cfMarcaLPT: {
        // The change is what was paid so far minus the ticket's total, so
        // the last of several payments shows the true change.
        FPagado += Monto;
        // The parallel kind counts as narrow here. In `Tic_Close` it has its own branch, so the
        // flag there tests cfMarcaCOM alone.
        const bool angosta = marca_ == cfMarcaCOM || marca_ == cfMarcaLPT;
        const int izq = angosta ? 20 : 30, der = angosta ? 7 : 10;
        // With a total of 80, a first payment of 50 prints a change of -30, the part still owed; a
        // second of 40 brings the sum to 90 and prints 10.
        EscribirLineasTexto({Guiones(angosta ? 31 : 40), Izq(d, izq) + Fijo(Monto, 2, der),
                             Izq("SU VUELTO", izq) + Fijo(FPagado - FTotal, 2, der)});
        Pausa();
        break;
      }
      default: break;
    }
  }
  MostrarEstado("");
  return Error;
}

// Closes the ticket and returns its number. The three texts reach paper through the second
// generation's closing command; the other branches do not use them.
int32_t TLazCF::Tic_Close(const std::string& Texto1, const std::string& Texto2, const std::string& Texto3) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const bool fiscal = TextoFiscal(marca_);
  MostrarEstado(fiscal ? "Cerrando ticket fiscal..." : "Cerrando comprobante...");
  int32_t n = 0;
  // Reads before incrementing, so the result is the number of the ticket being closed: with the
  // counter at 41 it returns 41 and leaves the next one ready. For kinds whose numbers are kept
  // here; the fiscal brands do not increment.
  auto numeroLocal = [this] {
    const int32_t r = GetNroTicket();
    IncrementarNroTicket();
    return r;
  };
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaNinguna: n = numeroLocal(); break;
      case cfMarcaLPT:
        FTicketAbierto = false;
        // The total is printed but not cleared; the next `Tic_Open` of this kind does that.
        EscribirLineasTexto({Guiones(27), "TOTAL................" + Fijo(FTotal, 2, 6)});
        ImprimirPie();
        n = numeroLocal();
        break;
      case cfMarcaEpson:
        EnviarComando("E", {"T"});
        // The reader is handed over as a function rather than called beforehand, since the number
        // belongs to the time after the close.
        n = NumeroTrasCierre([this] { return GetNroTicket(); });
        break;
      // The extension's literal starts with a zero byte, so its length of 3 is passed explicitly;
      // without it the string would be empty.
      case cfMarcaEpson2daGen:
        // The extension 00 03 goes with ESC before its 03, as every
        // frame byte that would end the frame.
        EnviarComando(B(0x0A, 0x06), LineasDeCierre(std::string("\x00\x1B\x03", 3), Texto1, Texto2, Texto3));
        n = NumeroTrasCierre([this] { return GetNroTicket(); });
        break;
      case cfMarcaHasar:
        EnviarComando("E", {});
        n = NumeroTrasCierre([this] { return GetNroTicket(); });
        break;
      case cfMarcaBematech:
        EnviarComando("\"", {});
        Pausa();
        n = NumeroTrasCierre([this] { return GetNroTicket(); });
        break;
      // The result stays 0, because no number is read for this brand.
      case cfMarcaFiscat: EnviarComando(HexFiscat("0038"), {}); break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
      case cfMarcaCOMPOS: {
        const bool angosta = marca_ == cfMarcaCOM;
        EscribirLineasTexto(
            {Guiones(angosta ? 30 : 40), RellenarA("TOTAL", angosta ? 20 : 30) + Fijo(FTotal, 2, angosta ? 7 : 10)});
        Pausa();
        // Cleared once the TOTAL line is written and not before. `Tic_Open` does not zero `FTotal`
        // for these kinds, so without this the next ticket would start from the old total.
        FTotal = Currency();
        FPagado = Currency();
        // Either footer closes the port, so everything the ticket still has to print must be
        // written before this point.
        if (marca_ == cfMarcaCOMPOS)
          ImprimirPieCOMPOS();
        else
          ImprimirPieCOM();
        FTicketAbierto = false;
        n = numeroLocal();
        break;
      }
      default: break;
    }
  }
  // Runs after the cursor block, and keeps a low-paper notice visible where an empty status would
  // hide it.
  MostrarFinal();
  return n;
}
