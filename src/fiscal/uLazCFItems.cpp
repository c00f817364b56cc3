// The sale lines of fiscal documents: the ticket's lines (plain and with
// product code and fuel data), the invoice's lines and the credit note's
// lines, each turned into the item command of the printer family, with the
// checks of quantity, price, VAT rate and line discount.
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFDocumento.h"
#include "fiscal/uLazCFInterno.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"

using namespace lazcf;

// One sale line of an invoice or credit note, filled by TF_ItemPrecision and TF_Item and read by
// LineaFactura. Both fill it by position, so the field order is part of the contract: swapping two
// Currency fields here would still compile and would send, say, a rate as a price.
struct TLazCF::TLineaFiscal {
  std::string Codigo, Descripcion, Extra1, Extra2, Extra3;
  Currency Cantidad, Precio, ImpInterno, PorcIVA, PorcAdicional, PorcDGR, Descuento;
  // True sends the sign "m" instead of "M" in the Epson and Hasar item commands; the other
  // branches of LineaFactura don't read it.
  bool Resta = false;
};

namespace {

const char* const kErrorDatos = "Error en datos. Verifique cantidad y precio.";

// A rate as the printers list it: "21.00", "05.00".
std::string Tasa(Currency tasa) { return RellenarIzquierda(Fijo(tasa, 2), 5, '0'); }

// Takes both taxes out in one division, because the two rates are added and not applied one after
// the other: 121 with 21 and 4 gives 121 / 1.25 = 96.80. With both rates at zero the amount comes
// back unchanged.
long double Neto(long double x, Currency iva, Currency dgr) {
  return x / ((Real(iva) + Real(dgr)) / 100 + 1);
}

// Bematech quantity: thousandths in 7 digits when it has decimals, else
// units in 4.
std::string CantidadBematech(Currency c) {
  // The remainder of the raw value tells whether there are decimals: 1.5 becomes "0001500" and 2
  // becomes "0002". The length of the field therefore changes with the quantity.
  return c.Raw() % Currency::kEscala != 0 ? EnteroConCeros(Redondo(Real(c) * 1000), 7)
                                          : EnteroConCeros(c.Raw() / Currency::kEscala, 4);
}

// The two digits of a Fiscat VAT class.
const char* ClaseFiscat(Currency iva) {
  if (iva == Currency::FromInt(7)) return "1";
  if (iva == Currency::FromInt(10)) return "2";
  if (iva == Currency::FromInt(15)) return "3";
  if (iva == Currency()) return "4";
  return "1";
}

// Internal-tax coefficient of Hasar: "0.00000000" without internal tax.
std::string CampoK(long double impIntLinea, long double neto) {
  if (impIntLinea == 0) return "0.00000000";
  // Equals net / (net + internal tax): a net of 100 with 25 of internal tax gives 1 / 1.25 = 0.8.
  return ConPunto(1 / (impIntLinea / neto + 1), 7, 10);
}

// Internal-tax coefficient of Epson: the share of VAT in the line, to four
// decimals, as the eight digits after "0."; "00000000" without internal tax.
std::string CampoCoeficiente(long double impIntLinea, long double base, long double netoIVA, long double importe) {
  // The test on the amount also keeps the division below from dividing by zero.
  if (impIntLinea == 0 || importe == 0) return "00000000";
  // Rounds to four decimals before the eight are written, so the last four digits are zeros. An
  // amount of 200 with 79 of internal tax leaves 121, of which 21 is VAT: 21 / 200 = 0.105, sent
  // as "10500000".
  const long double c = static_cast<long double>(Redondo((base - netoIVA) / importe * 10000)) / 10000;
  return SinPunto(c, 8).substr(1, 8);
}

// The tax figures of a ticket line: the line's internal taxes, the amount
// without them, its net of VAT and its net of VAT and provincial tax.
struct TFiguras {
  long double impIntLinea, base, netoIVA, neto;
};

// The internal tax comes per unit and is multiplied by the quantity, while `importe` is already
// the whole line. Amount 200, quantity 2, internal tax 39.50, VAT 21 and provincial tax 4 give 79,
// 121, 100 and 96.80. Epson's coefficient uses the net of VAT alone, Hasar's the net of both
// taxes.
TFiguras Figuras(Currency importe, Currency cantidad, Currency impInterno, Currency iva, Currency dgr) {
  const long double impIntLinea = Real(impInterno) * Real(cantidad);
  const long double base = Real(importe) - impIntLinea;
  return {impIntLinea, base, base / (1 + Real(iva) / 100), base / (1 + (Real(iva) + Real(dgr)) / 100)};
}

// A quantity or price that is not positive: nothing is sent and the caller
// is told through `Error`; the driver shows no box, as it may run headless
// or on the print thread.
bool LineaInvalida(TLazCF& cf, Currency cantidad, Currency precio) {
  // Both must be above zero. Passing this test is also what lets Tic_Item divide the amount by the
  // quantity later on.
  if (cantidad > Currency() && precio > Currency()) return false;
  cf.Error = true;
  cf.ErrorText = kErrorDatos;
  // The callers return straight after a rejection and never reach their own final MostrarEstado,
  // so the status text is reset here.
  cf.MostrarEstado("");
  return true;
}

}  // namespace

// Compares texts, not numbers, so a rate is found only if the list holds it in the form Tasa
// gives: 5 is looked up as "05.00". The index counts from zero, the first match wins, and -1 means
// the rate is not in the list.
int32_t TLazCF::IndiceAlicuota(Currency tasa) const {
  const std::string t = Tasa(tasa);
  for (size_t i = 0; i < Alicuotas.size(); ++i)
    if (Alicuotas[i] == t) return static_cast<int32_t>(i);
  return -1;
}

// For the branches that can't go on without a programmed rate: a missing one ends the operation
// with an exception instead of a -1. `conTrazas` changes only what is logged.
int32_t TLazCF::VerificarAlicuota(Currency tasa, bool conTrazas) {
  const std::string t = Tasa(tasa);
  if (conTrazas) {
    std::string lista;
    for (size_t i = 0; i < Alicuotas.size(); ++i) lista += (i ? "," : "") + Alicuotas[i];
    LogDebug("DEBUG: TF_Item Bematech - Buscando IVA " + t + " en alícuotas");
    LogDebug("DEBUG: Alícuotas disponibles: " + lista);
  }
  const int32_t i = IndiceAlicuota(tasa);
  if (i < 0) {
    if (conTrazas) LogDebug("DEBUG: ERROR - IVA no encontrado en la lista de alícuotas");
    // Has to come before the throw, which leaves the method at once. The callers check the rate
    // before they send the item command, so no item goes out with an unknown rate.
    Abortar();
    throw Exception("Alicuota de IVA (" + t + ") no programada en impresora fiscal.");
  }
  if (conTrazas) LogDebug("DEBUG: IVA encontrado en índice: " + std::to_string(i));
  return i;
}

// Writes the two-line text form of an item for the brands that take plain text, and returns false
// for the rest without writing or adding to the total. The column widths differ by brand, and on
// LPT also between fuel and ordinary lines.
bool TLazCF::LineaDeTexto(const std::string& descripcion, Currency cantidad, Currency precio, Currency importe,
                          bool combustible) {
  std::string l1 = "Cant:" + Fijo(cantidad, 2), l2;
  switch (marca_) {
    case cfMarcaLPT:
      l1 += combustible ? "    Precio:" + Fijo(precio, 2) : " Precio:" + Fijo(precio, 4);
      l2 = combustible ? Izq(descripcion, 20) + Fijo(importe, 2, 4) : Izq(descripcion, 18) + Fijo(importe, 2, 7);
      break;
    case cfMarcaCOM:
      l1 += "    Precio:" + Fijo(precio, 2);
      l2 = Izq(descripcion, 26) + Fijo(importe, 2, 4);
      break;
    case cfMarcaCOMZPL:
    case cfMarcaCOMPOS:
      l1 += "    Precio:" + Fijo(precio, 4);
      l2 = Izq(descripcion, 33) + Fijo(importe, 2, 7);
      break;
    default: return false;
  }
  // The running total grows by quantity times price, not by `importe`, which on fuel lines is the
  // total given by the caller.
  FTotal += cantidad * precio;
  EscribirLineasTexto({l1, l2});
  if (marca_ != cfMarcaLPT) Pausa();
  return true;
}

// Sends one ticket line and returns Error, so true means failure; a rejected quantity or price
// returns true before anything is sent.
bool TLazCF::Tic_Item(const std::string& Descripcion, Currency Cantidad, Currency Precio, Currency ImpInterno,
                      Currency PorcIVA, Currency PorcDGR, bool Resta) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const bool fiscal = TextoFiscal(marca_);
  MostrarEstado(fiscal ? "Imprimiendo item fiscal..." : "Imprimiendo item...");
  if (LineaInvalida(*this, Cantidad, Precio)) return true;
  const std::string d = LimpiarTextoExterno(Descripcion);
  const Currency importe = Cantidad * Precio;
  // LPT is served here, ahead of the switch, and has no case of its own below; adding one would
  // print the line twice.
  if (marca_ == cfMarcaLPT) LineaDeTexto(d, Cantidad, Precio, importe, false);
  {
    TCursorOcupado cursor(*this);
    const auto [impIntLinea, base, netoIVA, neto] = Figuras(importe, Cantidad, ImpInterno, PorcIVA, PorcDGR);
    const std::string signo = Resta ? "m" : "M";
    // For Epson and Hasar the flag is not cleared here and keeps the value it had before this call
    // until something else changes it.
    if (marca_ != cfMarcaEpson && marca_ != cfMarcaHasar) Error = false;
    switch (marca_) {
      case cfMarcaEpson: {
        EnviarComando("B", {TextoDeLinea(d, 20), SinPunto(Cantidad, 3), SinPunto(importe / Cantidad, 2),
                            SinPunto(PorcIVA, 2), signo, "1", CampoCoeficiente(impIntLinea, base, netoIVA, Real(importe)),
                            "00000000"});
        break;
      }
      case cfMarcaHasar:
        EnviarComando("B", {TextoDeLinea(d, 20), ConPunto(Cantidad, 10, 14), ConPunto(importe / Cantidad, 2, 9),
                            ConPunto(PorcIVA, 2, 5), signo, CampoK(impIntLinea, neto), "0", "T"});
        break;
      case cfMarcaEpson2daGen:
        // B builds the two-byte field because its first byte is zero: a plain literal turned into
        // a string would end at that byte and arrive empty.
        EnviarComando(std::string("\x0A\x1B\x02"),
                      {B(0x00, 0x10), "", "", "", "", d, std::to_string(Cantidad.Raw()), std::to_string(Precio.Raw()),
                       SinPunto(PorcIVA, 2), std::to_string(ImpInterno.Raw()), "00000", "", "", "1", "01", ""});
        break;
      case cfMarcaBematech: {
        const int32_t indice = VerificarAlicuota(PorcIVA, true);
        // A single text of joined fields, with nothing between them and no field list. The price
        // goes net and in cents: 121 with VAT 21 and no provincial tax is 100.00, sent as
        // "00010000". The closing zeros stand where LineaFactura puts the line discount.
        EnviarComando(B(TAB) + TextoFijo("01", 13) + TextoFijo(d, 29) + EnteroConCeros(indice, 2) +
                          CantidadBematech(Cantidad) +
                          EnteroConCeros(Redondo(Neto(Real(Precio), PorcIVA, PorcDGR) * 100), 8) + "00000000",
                      {});
        break;
      }
      case cfMarcaFiscat:
        EnviarComando(HexFiscat("0031"), {d, ConPunto(Neto(Real(Precio), PorcIVA, PorcDGR), 2, 10),
                                          ConPunto(Cantidad, 2, 10), HexFiscat("0"), "", HexFiscat(ClaseFiscat(PorcIVA))});
        break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
      case cfMarcaCOMPOS: LineaDeTexto(d, Cantidad, Precio, importe, false); break;
      default: break;
    }
  }
  MostrarEstado("");
  return Error;
}

// Differs from Tic_Item in taking the line amount as `Total` from the caller rather than computing
// it, and in printing price, quantity and taxes as text ahead of the item on some brands.
bool TLazCF::Tic_ItemCombustible(const std::string& Codigo, const std::string& Descripcion, Currency Cantidad,
                                 Currency Precio, Currency ImpInterno, Currency Ley2074, Currency PorcIVA,
                                 Currency PorcDGR, Currency Total, bool Resta) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const std::string d = Izq(Primeros(LimpiarTextoExterno(Descripcion), 20), 20);
  const std::string codigo = LimpiarTextoExterno(Codigo);
  const bool fiscal = TextoFiscal(marca_);
  MostrarEstado(fiscal ? "Imprimiendo item fiscal..." : "Imprimiendo item...");
  if (LineaInvalida(*this, Cantidad, Precio)) return true;
  if (marca_ == cfMarcaLPT) LineaDeTexto(d, Cantidad, Precio, Total, true);
  {
    TCursorOcupado cursor(*this);
    const auto [impIntLinea, base, netoIVA, neto] = Figuras(Total, Cantidad, ImpInterno, PorcIVA, PorcDGR);
    const std::string signo = Resta ? "m" : "M";
    // Runs before the item command, so the detail prints above its item. It shows the price with
    // four decimals, while the Epson item command carries only two.
    auto lineasCombustible = [&] {
      Tic_Texto("PPU:" + ConPunto(Precio, 4, 9) + " Lts:" + ConPunto(Cantidad, 2, 9));
      Tic_Texto("II:" + ConPunto(ImpInterno, 4, 9) + " Ley2074:" + ConPunto(Ley2074, 4, 9));
    };
    const bool conLey = Ley2074 != Currency();
    if (marca_ != cfMarcaEpson && marca_ != cfMarcaHasar && marca_ != cfMarcaBematech &&
        marca_ != cfMarcaEpson2daGen)
      Error = false;
    switch (marca_) {
      case cfMarcaEpson: {
        if (conLey) lineasCombustible();
        EnviarComando("B", {d, SinPunto(Cantidad, 3), SinPunto(Precio, 2), SinPunto(PorcIVA, 2), signo, "1",
                            CampoCoeficiente(impIntLinea, base, netoIVA, Real(Total)), "00000000"});
        break;
      }
      case cfMarcaEpson2daGen:
        if (conLey) lineasCombustible();
        EnviarComando(std::string("\x0A\x1B\x02"),
                      {B(0x00, 0x10), "", "", "", "", d, SinPunto(Cantidad, 4), SinPunto(Precio, 4),
                       SinPunto(PorcIVA, 2), SinPunto(ImpInterno, 4), "00000", "", codigo, codigo, "01", ""});
        break;
      case cfMarcaHasar:
        if (conLey) {
          lineasCombustible();
        } else if (ImpInterno != Currency()) {
          Tic_Texto("PPU:" + ConPunto(Precio, 4, 9) + " Cant:" + ConPunto(Cantidad, 2, 9));
          Tic_Texto("Impuestos: " + Fijo(ImpInterno, 4, 9));
        } else {
          Tic_Texto("Prec. Unit:" + Fijo(Precio, 4, 9));
          Tic_Texto("Cantidad:  " + Fijo(Cantidad, 2, 9));
        }
        // Sends the whole line as one unit priced at `Total`, so the printer has no product to
        // round: 10.5 at 1.25 is 13.125, and a `Total` of 13.13 is charged as exactly that. The
        // real quantity and price appear only in the text lines above, and the coefficient is
        // likewise worked out on the whole line.
        EnviarComando("B", {d, "1.0", ConPunto(Total, 2, 9), ConPunto(PorcIVA, 2, 5), signo, CampoK(impIntLinea, neto),
                            "0", "T"});
        break;
      case cfMarcaBematech: {
        const int32_t indice = VerificarAlicuota(PorcIVA, false);
        EnviarComando(B(TAB) + TextoFijo(codigo, 13) + TextoFijo(Recortado(d), 29) + EnteroConCeros(indice, 2) +
                          CantidadBematech(Cantidad) +
                          EnteroConCeros(Redondo(Neto(Real(Precio), PorcIVA, PorcDGR) * 100), 8) + "00000000",
                      {});
        break;
      }
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
      case cfMarcaCOMPOS: LineaDeTexto(d, Cantidad, Precio, Total, true); break;
      default: break;
    }
  }
  MostrarEstado("");
  return Error;
}

// --- Invoice and credit-note lines ------------------------------------------

bool TLazCF::LineaFactura(const TLineaFiscal& x, bool notaCredito) {
  const Currency importe = x.Cantidad * x.Precio;
  const Currency impuestos = x.Cantidad * x.ImpInterno;
  auto neto = [&](long double v) { return Neto(v, x.PorcIVA, x.PorcDGR); };
  // Called by the three branches that send the discount (Bematech, Bixolon and Fiscat), each time
  // before the item command, so a refused line sends no item. A discount equal to the amount
  // passes: on 2 x 50, 100 is accepted and 100.01 throws.
  auto controlDescuento = [&] {
    if (importe < x.Descuento)
      throw Exception("El monto del descuento no puede ser mayor al monto de la linea de venta. Producto: " +
                      x.Descripcion);
  };
  const std::string signo = x.Resta ? "m" : "M";
  switch (marca_) {
    case cfMarcaLPT:
      if (!notaCredito) LineaDeTexto(x.Descripcion, x.Cantidad, x.Precio, importe, false);
      break;
    case cfMarcaEpson: {
      // Four decimals: a net price cut to cents changes the printer's total
      // by a cent (36.50 with VAT is 30.1653 net; 30.17 prints 36.51).
      const std::string precio =
          FLetra == 'A' ? SinPunto(neto(Real(x.Precio - x.ImpInterno)), 4) : SinPunto(x.Precio, 4);
      // The internal tax travels in its own last field. For letter A it is therefore taken off the
      // price before the net is worked out; for other letters the price goes as given.
      EnviarComando("b", {TextoDeLinea(x.Descripcion, 20), SinPunto(x.Cantidad, 3), precio, SinPunto(x.PorcIVA, 2),
                          signo, "1", "00000000", x.Extra1, x.Extra2, x.Extra3, SinPunto(x.PorcAdicional, 3),
                          SinPunto(x.ImpInterno, 8)});
      break;
    }
    case cfMarcaEpson2daGen: {
      // Here only letter C sends the price as given; all others send it net, without internal tax
      // and in ten-thousandths. A price of 46 with 9.70 of internal tax and VAT 21 is 36.30 / 1.21
      // = 30, sent as 300000.
      const std::string precio = FLetra == 'C' ? std::to_string(x.Precio.Raw())
                                               : std::to_string(Redondo(neto(Real(x.Precio - x.ImpInterno)) * 10000));
      EnviarComando(std::string(notaCredito ? "\x0D\x1B\x02" : "\x0B\x1B\x02"),
                    {B(0x00, 0x10), "", "", "", "", x.Descripcion, std::to_string(x.Cantidad.Raw()), precio,
                     SinPunto(x.PorcIVA, 2), std::to_string(x.ImpInterno.Raw()), "00000", "", x.Codigo, "", "00", ""});
      break;
    }
    case cfMarcaHasar: {
      // The item command below has no field for extra text, so these go first as commands of their
      // own; an empty one is skipped so that no blank line is sent.
      if (!x.Extra1.empty()) EnviarComando("A", {x.Extra1, "0"});
      if (!x.Extra2.empty()) EnviarComando("A", {x.Extra2, "0"});
      // Invoice lines don't go through LineaInvalida, so the quantity may be zero; the unit price
      // is then zero instead of a division by zero.
      const Currency unitario = x.Cantidad == Currency() ? Currency() : importe / x.Cantidad;
      EnviarComando("B", {TextoDeLinea(x.Descripcion, 20), ConPunto(x.Cantidad, 4, 14), ConPunto(unitario, 4, 9),
                          ConPunto(x.PorcIVA, 2, 5), signo, CampoK(Real(impuestos), neto(Real(importe - impuestos))),
                          "0", "T"});
      break;
    }
    case cfMarcaBematech: {
      const int32_t indice = VerificarAlicuota(x.PorcIVA, false);
      const std::string cantidad = CantidadBematech(x.Cantidad);
      const std::string precio = EnteroConCeros(Redondo(neto(Real(x.Precio)) * 100), 8);
      controlDescuento();
      // This EnviarComando gets no field list, so the member is emptied first and holds nothing
      // from an earlier command. The rate and discount checks above come earlier because they can
      // throw.
      FCampos.clear();
      EnviarComando(B(TAB) + TextoFijo(x.Codigo, 13) + TextoFijo(Recortado(x.Descripcion), 29) +
                    EnteroConCeros(indice, 2) + cantidad + precio +
                    EnteroConCeros(Redondo(Real(x.Descuento) * 100), 8));
      break;
    }
    case cfMarcaBixolon: {
      const int32_t indice = IndiceAlicuota(x.PorcIVA);
      const std::string cantidad = EnteroConCeros(Redondo(Real(x.Cantidad) * 1000), 8);
      const std::string precio = EnteroConCeros(Redondo(neto(Real(x.Precio)) * 100), 10);
      controlDescuento();
      // The first characters choose the rate. An invoice uses one symbol and a credit note "d"
      // plus the index, so index 2 gives a double quote or "d2". An invoice line of 2 units at 121
      // with VAT 21 at index 1 and no provincial tax starts "!000001000000002000": ten digits of
      // net cents, then eight of thousandths.
      std::string tasa;
      if (notaCredito)
        tasa = "d" + std::to_string(indice);
      else
        tasa = indice == 1 ? "!" : indice == 2 ? "\"" : indice == 3 ? "#" : " ";
      Pausa();
      FCampos.clear();
      EnviarComando(tasa + precio + cantidad + "|" + x.Codigo + "|" + TextoFijo(x.Descripcion, 116));
      // The discount is a second command that follows its item, so it is sent only if the item
      // went through without error. A discount of 5.25 goes as "q-000000525".
      if (!Error && x.Descuento != Currency()) {
        if (notaCredito)
          EsperarMs(300);
        else
          Pausa();
        EnviarComando("q-" + EnteroConCeros(Redondo(Real(x.Descuento) * 100), 9), {});
      }
      break;
    }
    case cfMarcaFiscat: {
      const Currency cero;
      // The class carries the direction of the discount and the amount goes without sign: 5 is
      // class 3 and -5 is class 4, both sent as 5.00.
      const char* clase = x.Descuento > cero ? "3" : x.Descuento < cero ? "4" : "0";
      const Currency absoluto = x.Descuento < cero ? -x.Descuento : x.Descuento;
      const std::string descuento = x.Descuento == cero ? "0.00" : ConPunto(absoluto, 2, 10);
      controlDescuento();
      // Applies to both the net price and the quantity: four decimals on invoices, two on credit
      // notes.
      const int dec = notaCredito ? 2 : 4;
      EnviarComando(HexFiscat("0031"), {x.Descripcion, ConPunto(neto(Real(x.Precio)), dec, 10),
                                        ConPunto(x.Cantidad, dec, 10), HexFiscat(clase), descuento,
                                        HexFiscat(ClaseFiscat(x.PorcIVA))});
      break;
    }
    default: break;
  }
  return Error;
}

// The invoice entry point: it passes every text through LimpiarTextoExterno before LineaFactura
// sees it, and the final false selects the invoice forms of the commands.
bool TLazCF::TF_ItemPrecision(const std::string& Codigo, const std::string& Descripcion, Currency Cantidad,
                              Currency Precio, Currency ImpInterno, Currency PorcIVA, Currency PorcAdicional,
                              Currency PorcDGR, Currency Descuento, const std::string& TextoExtra1,
                              const std::string& TextoExtra2, const std::string& TextoExtra3, bool Resta) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado(EsFiscal(marca_) ? "Imprimiendo item fiscal..." : "Imprimiendo item...");
  TCursorOcupado cursor(*this);
  return LineaFactura({LimpiarTextoExterno(Codigo), LimpiarTextoExterno(Descripcion), LimpiarTextoExterno(TextoExtra1),
                       LimpiarTextoExterno(TextoExtra2), LimpiarTextoExterno(TextoExtra3), Cantidad, Precio,
                       ImpInterno, PorcIVA, PorcAdicional, PorcDGR, Descuento, Resta},
                      false);
}

bool TLazCF::TF_Item(const std::string& Codigo, const std::string& Descripcion, const std::string& TextoExtra1,
                     const std::string& TextoExtra2, const std::string& TextoExtra3, Currency Cantidad,
                     Currency Precio, Currency ImpInterno, Currency PorcIVA, Currency PorcAdicional, Currency PorcDGR,
                     Currency Descuento, bool Resta) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // The Epson and Hasar branches of LineaFactura don't look at `notaCredito`, so both kinds of
  // document share one path. The call locks `bloqueo_` a second time on the same thread, which
  // needs the mutex to be recursive. The extra texts change place between the two parameter lists.
  if (marca_ == cfMarcaEpson || marca_ == cfMarcaHasar)
    return TF_ItemPrecision(Codigo, Descripcion, Cantidad, Precio, ImpInterno, PorcIVA, PorcAdicional, PorcDGR,
                            Descuento, TextoExtra1, TextoExtra2, TextoExtra3, Resta);
  MostrarEstado(EsFiscal(marca_) && marca_ != cfMarcaFiscat ? "Imprimiendo item fiscal..." : "Imprimiendo item...");
  // The final true selects the credit-note forms. The result can be dropped because LineaFactura
  // returns the same Error member that is returned below; for LPT nothing is sent and Error is
  // returned as it was.
  if (marca_ != cfMarcaLPT)
    LineaFactura({LimpiarTextoExterno(Codigo), LimpiarTextoExterno(Descripcion), LimpiarTextoExterno(TextoExtra1),
                  LimpiarTextoExterno(TextoExtra2), LimpiarTextoExterno(TextoExtra3), Cantidad, Precio, ImpInterno,
                  PorcIVA, PorcAdicional, PorcDGR, Descuento, Resta},
                 true);
  if (marca_ == cfMarcaEpson2daGen) MostrarEstado("");
  return Error;
}
