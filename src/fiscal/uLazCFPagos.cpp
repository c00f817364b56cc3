// The lines after the items of a fiscal document: discounts and
// surcharges of invoices, credit notes and tickets, the payments of an
// invoice and the gross-income and municipal perceptions.
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFDocumento.h"
#include "fiscal/uLazCFInterno.h"

using namespace lazcf;

namespace {

enum TDocumento : int32_t { kFactura = 0, kNotaCredito = 1, kTicket = 2 };

}  // namespace

// One discount line; each document kind has its own command.
bool TLazCF::LineaDescuento(int32_t documento, const std::string& descripcion, bool esDescuento, bool cancela,
                            Currency monto) {
  // The mutex is recursive, so a thread that already holds it for a longer sequence can still call
  // this.
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Descuento...");
  {
    // The inner block ends the cursor object's life before the status text is cleared below.
    TCursorOcupado cursor(*this);
    // `cancela` is tested first: with both flags true the qualifier is "C", and "R" is left for a
    // line that is neither a cancellation nor a discount.
    const std::string calificador = cancela ? "C" : esDescuento ? "D" : "R";
    std::string d = LimpiarTextoExterno(descripcion);
    const std::string importe = SinPunto(monto, 2);
    switch (marca_) {
      case cfMarcaEpson:
        if (documento == kTicket) {
          EnviarComando("D", {d, importe, calificador});
        } else {
          // The two named models get the description through `Primeros(d, 24)`, and just on the
          // invoice and credit note command "d"; the ticket command above passes it uncut.
          if (Modelo == "TM-U220AF" || Modelo == "TM-U220AFII") d = Primeros(d, 24);
          EnviarComando("d", {d, importe, calificador});
        }
        break;
      case cfMarcaEpson2daGen: {
        // The first command byte selects the document and the second, 0x04, the discount line: an
        // invoice sends 0B 04, a credit note 0D 04 and a ticket 0A 04. Any value other than the
        // first two counts as a ticket.
        const char codigo = documento == kFactura ? 0x0B : documento == kNotaCredito ? 0x0D : 0x0A;
        // A blank description is replaced just for credit notes; invoices and tickets send it
        // blank.
        if (documento == kNotaCredito && EnBlanco(d)) d = "DESCUENTO";
        EnviarComando(B(codigo, 0x04), {B(0x00, 0x00), d, importe, "", "911", ""});
        break;
      }
      case cfMarcaHasar:
        // The ticket of this family takes no discount line.
        if (documento != kTicket) EnviarComando("T", {d, ConPunto(monto, 2, 12), "m", "0", "T"});
        break;
      default: break;
    }
  }
  MostrarEstado("");
  // The result is the error flag, so true means failure. The other methods here that return
  // `Error` follow the same convention.
  return Error;
}

bool TLazCF::TF_Descuento(const std::string& Descripcion, bool EsDescuento, bool Cancela, Currency Monto) {
  return LineaDescuento(kFactura, Descripcion, EsDescuento, Cancela, Monto);
}

bool TLazCF::NC_Descuento(const std::string& Descripcion, bool EsDescuento, bool Cancela, Currency Monto) {
  return LineaDescuento(kNotaCredito, Descripcion, EsDescuento, Cancela, Monto);
}

bool TLazCF::Tic_Descuento(const std::string& Descripcion, bool EsDescuento, bool Cancela, Currency Monto) {
  return LineaDescuento(kTicket, Descripcion, EsDescuento, Cancela, Monto);
}

// Prints one payment line of an invoice. The cleaned description serves twice: as printed text on
// most brands, and as the key that picks the payment medium on Bixolon and Fiscat.
bool TLazCF::TF_Pago(const std::string& Descripcion, bool Cancela, Currency Monto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const bool fiscal = TextoFiscal(marca_);
  MostrarEstado(fiscal ? "Computando pago..." : "Imprimiendo pago...");
  const std::string d = LimpiarTextoExterno(Descripcion);
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaEpson: EnviarComando("d", {d, SinPunto(Monto, 2), Cancela ? "C" : "T"}); break;
      case cfMarcaEpson2daGen:
        EnviarComando(B(0x0B, 0x05), {B(0x00, 0x00), d, "", "", "", "", "08", SinPunto(Monto, 2)});
        break;
      case cfMarcaHasar: EnviarComando("D", {d, ConPunto(Monto, 2, 10), Cancela ? "C" : "T", "0"}); break;
      case cfMarcaBematech:
        Pausa();
        // The amount goes as whole hundredths in a field of 14 digits: 123.45 becomes 12345 and is
        // sent as "00000000012345". Rounding after the multiplication keeps a binary fraction just
        // below the integer from losing a hundredth.
        EnviarComando("H01" + EnteroConCeros(Redondo(Real(Monto) * 100), 14) + TextoFijo(d, 80), {});
        break;
      case cfMarcaBixolon: {
        // The whole cleaned text is compared, case included. Anything but the three listed words
        // falls through to "01", so a longer text such as "TARJETA DEBITO" is sent as "01" too.
        const char* medio = d == "TRANSFERENCIA" ? "04" : d == "CHEQUE" ? "03" : d == "TARJETA" ? "09" : "01";
        Pausa();
        // The command is one run of characters without separators: "1", two digits of medium,
        // twelve of amount. A CHEQUE of 50.00 is sent as "103000000005000".
        EnviarComando(std::string("1") + medio + EnteroConCeros(Redondo(Real(Monto) * 100), 12), {});
        break;
      }
      case cfMarcaFiscat: {
        // Same words as the Bixolon case but another code table: TARJETA is "2" here and "09"
        // there, so the two cannot share one lookup.
        const char* medio = d == "TRANSFERENCIA" ? "5" : d == "CHEQUE" ? "4" : d == "TARJETA" ? "2" : "1";
        // No amount: the medium pays whatever is left.
        EnviarComando(HexFiscat("0035"), {HexFiscat(medio), Monto > Currency() ? ConPunto(Monto, 2, 10) : ""});
        break;
      }
      default: break;
    }
  }
  MostrarEstado("");
  return Error;
}

// One perception line; `municipal` chooses the Epson kind and the second
// generation's extension.
bool TLazCF::LineaPercepcion(bool municipal, const std::string& descripcion, Currency monto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado(municipal ? "Percepción Municipal" : "Percepción IIBB");
  {
    TCursorOcupado cursor(*this);
    const std::string d = LimpiarTextoExterno(descripcion);
    switch (marca_) {
      // The kind is the digit "1" for a municipal perception and the capital letter O, not a zero,
      // for gross income.
      case cfMarcaEpson: EnviarComando("f", {d, municipal ? "1" : "O", SinPunto(monto, 2)}); break;
      case cfMarcaEpson2daGen:
        // Both kinds share command 0B 20; the second extension byte, 0x40 or 0x00, tells them
        // apart. The last field is an amount too and is sent as zero.
        EnviarComando(B(0x0B, 0x20),
                      {B(0x00, municipal ? 0x40 : 0x00), d, SinPunto(monto, 2), SinPunto(Currency(), 2)});
        break;
      // This family gets the same command for both kinds, so the description is what distinguishes
      // them on paper.
      case cfMarcaHasar: EnviarComando(B(0x60), {"**.**", d, ConPunto(monto, 2, 12)}); break;
      default: break;
    }
  }
  MostrarEstado("");
  return Error;
}

bool TLazCF::TF_PercepcionIIBB(const std::string& Descripcion, Currency Monto) {
  return LineaPercepcion(false, Descripcion, Monto);
}

bool TLazCF::TF_PercepcionMunicipal(const std::string& Descripcion, Currency Monto) {
  return LineaPercepcion(true, Descripcion, Monto);
}
