// Invoices and credit notes with the customer's data, and the lines after
// the items: discounts, surcharges, payments and perceptions, per family.
#include <functional>
#include <optional>

#include "DocumentosFiscalesPrueba.h"
#include "LocaleCompletoPrueba.h"

namespace {

using nlohmann::json;

// Opens invoices and credit notes, adds items, discounts, payments and perceptions, and compares
// the frames a scripted controller received with the expected commands and fields. Tables of cases
// run the same calls across printer families, with Preparar giving the component and the script
// for a row. Buscar picks one frame out of the traffic when start-up or counter queries surround
// it, while the tests of single lines demand exactly one frame. Refusals are checked from both
// sides: the error the caller gets and the absence of the frame that must not go out.
class FacturaFiscal : public ComponenteFiscal {
 protected:
  // The first frame with that command.
  std::optional<TTramaLeida> Buscar(const std::string& comando) {
    // Decodificar has already turned the hex into bytes, so callers pass the command's raw bytes,
    // such as "\x80" and not "80".
    for (const auto& t : Decodificar(fake_->Tramas()))
      if (t.comando == comando) return t;
    // An empty result is a valid answer: some tests use it to prove that a document was not
    // opened.
    return std::nullopt;
  }
};

using Campos = std::vector<std::pair<size_t, std::string>>;

// The indexes in Campos count from 0, whereas the comments on the shared scripts count fields from
// 1: field 9 there is index 8 here.
TEST_F(FacturaFiscal, AperturaDeFacturaEpson) {
  struct Caso {
    const char* nombre;
    std::string registro;  // names the model
    int32_t categoria;
    std::string documento, dom1, dom2;
    Campos campos;
  };
  // Hyphens and blanks are stripped before the document type is chosen: " 12-345-678 " becomes
  // 12345678 and goes as DNI, while 20-12345678-6 goes as CUIT. With no document the type is "."
  // and the number eleven zeros. An empty address line is filled with dashes, except that the PEL
  // model gets "." in the first one. The PEG registration changes fields 0 and 4 to F.
  const std::vector<Caso> casos = {
      {"inscripto",
       "PEJ0012345",
       1,
       "20-12345678-6",
       "Calle 1",
       "Rosario",
       {{0, "T"}, {1, "C"}, {2, "B"}, {3, "1"}, {4, "P"}, {5, "10"}, {6, "I"}, {7, "I"}, {8, "Cliente SA"},
        {10, "CUIT"}, {11, "20123456786"}, {12, "N"}, {13, "Calle 1"}, {14, "Rosario"}, {15, "---------"}, {18, "C"}}},
      {"consumidor final sin documento", "PEJ0012345", 6, "", "Calle 1", "", {{6, "F"}, {10, "."}, {11, "00000000000"}}},
      {"consumidor final con guiones", "PEJ0012345", 6, " 12-345-678 ", "Calle 1", "", {{10, "DNI"}, {11, "12345678"}}},
      {"TM-U220AF sin domicilio", "PEL0012345", 1, "20123456786", "", "", {{13, "."}, {14, "---------"}}},
      {"LX-300F", "PEG0012345", 1, "20123456786", "Calle 1", "", {{0, "F"}, {4, "F"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar("epson", cfMarcaEpson, GuionEpsonDoc(c.registro));
    // The script repeats one answer for all commands, so its counter does not advance: 41 is the
    // letter B value in that answer.
    EXPECT_EQ(cf.TF_Open('B', c.categoria, 1, "Cliente SA", "", c.documento, c.dom1, c.dom2, "", "", ""), 41);
    const auto t = Buscar("`");
    ASSERT_TRUE(t.has_value());
    // The exact count also protects the indexing below, whose highest index is 18.
    ASSERT_EQ(t->campos.size(), 19u);
    for (const auto& [i, v] : c.campos) EXPECT_EQ(t->campos[i], v) << "campo " << i;
  }
}

// A customer's CUIT that is not 11 digits with the right check digit (two
// stray bytes FF FE, a digit short, a wrong check digit) is refused before a
// byte reaches the printer, for invoices and credit notes; a final consumer
// without one still opens.
TEST_F(FacturaFiscal, UnCUITInvalidoDelClienteNoSeEnvia) {
  struct Familia {
    const char* familia;
    TLazCFMarca marca;
    json guion;
  };
  const Familia familias[] = {{"epson", cfMarcaEpson, GuionEpsonDoc()},
                              {"epson2", cfMarcaEpson2daGen, GuionEpson2Doc()},
                              {"hasar", cfMarcaHasar, GuionHasarDoc()}};
  // The last value has the right length but the wrong check digit. For 2012345678 the weighted sum
  // is 148, which leaves 5 modulo 11, so the digit must be 11 - 5 = 6 and not 9.
  const std::string malos[] = {"\xFF\xFE", "2012345678", "20-12345678-9"};
  for (const auto& f : familias) {
    for (const std::string& cuit : malos) {
      // Both kinds of document are tried because NC_Open and TF_Open are separate entry points,
      // and the refusal must hold in each.
      for (bool nota : {false, true}) {
        SCOPED_TRACE(std::string(f.familia) + " " + cuit + (nota ? " nota" : " factura"));
        TLazCF& cf = Preparar(f.familia, f.marca, f.guion);
        try {
          if (nota)
            cf.NC_Open('A', 1, 1, "Cliente SA", "", cuit, "Calle 1", "", "", "", "");
          else
            cf.TF_Open('A', 1, 1, "Cliente SA", "", cuit, "Calle 1", "", "", "", "");
          ADD_FAILURE() << "debió rechazarse";
        } catch (const std::exception& e) {
          EXPECT_EQ(std::string(e.what()),
                    "El CUIT del cliente no es válido: debe tener 11 dígitos y el dígito verificador correcto. "
                    "Revise los datos del cliente.");
        }
        // Not even a status or counter query may have gone out, so validation has to come before
        // any traffic. The short wait gives a late frame time to appear.
        EXPECT_TRUE(fake_->EsperarTramas(1, std::chrono::milliseconds(200)).empty());
      }
    }
  }
  TLazCF& cf = Preparar("epson", cfMarcaEpson, GuionEpsonDoc());
  // Category 6 with an empty document shows that the check applies to a number that was given, not
  // to a missing one.
  EXPECT_GT(cf.TF_Open('B', 6, 1, "Consumidor Final", "", "", "", "", "", "", ""), 0) << cf.ErrorText;
}

// The printer's own sum of an Epson invoice (the stand-in adds each line as
// the printer does: quantity times unit price, VAT on top on letter A,
// rounded to cents at the end) is the sale's total, to the cent.
TEST_F(FacturaFiscal, ElTotalDeLaImpresoraEpsonEsElDeLaVenta) {
  struct Caso {
    char letra;
    double cantidad, precio;  // the final unit price, VAT included
    const char* total;        // the sale's: quantity times price, in cents
  };
  // The letter B row sends the final price with no VAT added on top: 3 x 12.1667 = 36.5001, which
  // rounds to 36.50. Cut to two decimals, 3 x 12.17 would give 36.51. All three rows therefore
  // fail if the unit price loses its extra decimals.
  const Caso casos[] = {
      {'A', 1, 36.50, "36.50"},  // net 30.1653: at two decimals 30.17 gives 36.51
      {'A', 3, 12.17, "36.51"},  // net 10.0579: at two decimals 10.06 gives 36.52
      {'B', 3, 12.1667, "36.50"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(1, c.letra) + " " + c.total);
    TLazCF& cf = Preparar("epson", cfMarcaEpson, GuionEpsonDoc());
    if (c.letra == 'A')
      cf.TF_Open('A', 1, 1, "Cliente SA", "", "20-12345678-6", "Calle 1", "", "", "", "");
    else
      cf.TF_Open('B', 6, 1, "Consumidor Final", "", "", "", "", "", "", "");
    ASSERT_FALSE(cf.Error) << cf.ErrorText;
    // The price passed is the final one for both letters; on letter A the component must take the
    // 21% out itself before sending.
    cf.TF_ItemPrecision("", "Yerba", M(c.cantidad), M(c.precio), M(0), M(21), M(0), M(0), M(0), "", "", "", false);
    ASSERT_FALSE(cf.Error) << cf.ErrorText;
    const auto t = fake_->Tramas();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["total"].get<std::string>(), c.total);
  }
}

TEST_F(FacturaFiscal, FiscatPideElDigitoVerificador) {
  struct Caso {
    const char* nombre;
    bool notaCredito;
    std::string razon, ruc, dv;
    bool rechazada;
  };
  // The exemption follows the customer's name and not the category: all rows open with category 6,
  // yet "Cliente SA" without the digit is refused. The second row shows that letter case and outer
  // blanks in the name do not matter.
  const std::vector<Caso> casos = {
      {"RUC sin DV", false, "Cliente SA", "1234567", "", true},
      {"consumidor final", false, "  consumidor Final ", "1234567", "", false},
      {"RUC con DV", false, "Cliente SA", "1234567", "8", false},
      // The credit note makes no exception for a final consumer.
      {"nota de credito", true, "Consumidor Final", "1234567", "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar("fiscat", cfMarcaFiscat, json::object());
    // Wrapped in a lambda so the same call can run inside the try block for refused rows and
    // inside EXPECT_NO_THROW for accepted ones.
    auto abrir = [&] {
      if (c.notaCredito)
        cf.NC_Open('B', 6, 1, c.razon, "", c.ruc, "", "", c.dv, "", "");
      else
        cf.TF_Open('B', 6, 1, c.razon, "", c.ruc, "", "", c.dv, "", "");
    };
    if (c.rechazada) {
      try {
        abrir();
        ADD_FAILURE() << "no lanzó";
      } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Revise los datos del cliente, si se envia RUC es necesario el DV");
      }
      // Two frames are requested so that an unwanted second one would be noticed.
      EXPECT_EQ(fake_->EsperarTramas(2, std::chrono::milliseconds(200)).size(), 1u);  // the start-up status only
    } else {
      EXPECT_NO_THROW(abrir());
      // Not throwing is not enough: the opening frame must also have reached the controller.
      EXPECT_TRUE(Buscar(HexFiscat("0030")).has_value());
    }
  }
}

TEST_F(FacturaFiscal, NotasDeCredito) {
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    json guion;
    char letra;
    int32_t categoria;
    std::string remito;
    std::string comando;
    Campos campos;
    int32_t numero;
  };
  // CampoHex puts four characters before the hex digits, and a raw reply takes the digits alone.
  // The registration number is the third of the lines separated by newlines.
  const std::string hexS5 = CampoHex("01\nxx\nREG0012345").substr(4);
  // Replies are consumed in order: two acknowledgements, then the registration data, then
  // acknowledgements for the rest. An additional request before the registration query would shift
  // them and break the Bixolon row.
  const json bixolon = {{"respuestas", {{{"crudo", "06"}}, {{"crudo", "06"}}, {{"crudo", hexS5}}}},
                        {"defecto", {{"crudo", "06"}}}};
  // A final consumer gets a fixed document even though the call passes a CUIT: 23000000019 on
  // Epson, 9999999 on the second generation. The Epson numbers come from separate credit note
  // counters, 30 for A and 31 for B, while Hasar answers 77 for both letters. Bixolon puts
  // everything in the command text: "Factura 45" is reduced to its digits and padded to 00000045
  // after the registration number, and the call returns 0.
  const std::vector<Caso> casos = {
      {"epson consumidor final", "epson", cfMarcaEpson, GuionEpsonDoc(), 'B', 6, "", "`",
       {{0, "M"}, {6, "F"}, {10, "CUIT"}, {11, "23000000019"}, {12, "F"}, {13, "---------"}}, 31},
      {"epson LX sin domicilio", "epson", cfMarcaEpson, GuionEpsonDoc("PEG0012345"), 'A', 1, "", "`",
       {{0, "N"}, {13, "NO SE ESPECIFICA"}, {9, "NO SE ESPECIFICA"}}, 30},
      {"2da gen consumidor final", "epson2", cfMarcaEpson2daGen, GuionEpson2Doc(), 'B', 6, "",
       std::string("\x0D\x01", 2), {{6, "D"}, {7, "9999999"}, {8, "F"}, {12, "081-0001-00000001"}}, 41},
      {"hasar A", "hasar", cfMarcaHasar, GuionHasarDoc(), 'A', 1, "", "\x80", {{0, "R"}, {1, "T"}, {2, "1"}}, 77},
      {"hasar B", "hasar", cfMarcaHasar, GuionHasarDoc(), 'B', 6, "", "\x80", {{0, "S"}, {1, "T"}, {2, "1"}}, 77},
      {"bixolon", "bixolon", cfMarcaBixolon, bixolon, 'B', 6, "Factura 45", "jFREG0012345-00000045", {}, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    EXPECT_EQ(cf.NC_Open(c.letra, c.categoria, 1, "Cliente SA", "", "20-12345678-6", "", "", "", c.remito, ""),
              c.numero);
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    const auto t = Buscar(c.comando);
    ASSERT_TRUE(t.has_value());
    for (const auto& [i, v] : c.campos) {
      // Stops the test before indexing past the end if a frame has fewer fields than the row
      // expects.
      ASSERT_LT(i, t->campos.size());
      EXPECT_EQ(t->campos[i], v) << "campo " << i;
    }
    // Hasar sends the reference to the original document in a frame of its own. The rows pass no
    // remito, so a number made of zeros goes in its place.
    if (c.marca == cfMarcaHasar) {
      const auto n = Buscar("\x93");
      ASSERT_TRUE(n.has_value());
      EXPECT_EQ(n->campos, (std::vector<std::string>{"1", "0000-00000000"}));
    }
  }
}

// Hasar refuses the customer's data of an invoice or a credit note (fiscal
// B020) and would accept the opening after it: the document is not opened
// without its customer. The invoice raises the opening's error; the credit
// note leaves Error with the printer's reason and number 0.
TEST_F(FacturaFiscal, HasarNoAbreSinLosDatosDelCliente) {
  struct Caso {
    const char* nombre;
    bool nota;
    std::string apertura;
  };
  const std::vector<Caso> casos = {{"factura", false, "@"}, {"nota de crédito", true, "\x80"}};
  json guion = GuionHasarDoc();
  // Hex 62 is the command "b", which carries the customer's data. That one is answered with B020,
  // while the other commands keep the default good reply, so the printer itself would not stop the
  // opening.
  guion["por_comando"] = {{"62", {{{"campos", {"0000", "B020"}}}}}};
  const std::string motivo = "Bit  5 Comando no válido para el estado fiscal actual";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar("hasar", cfMarcaHasar, guion);
    // Starts at -1 so that the 0 expected from the credit note must have been returned by the
    // call.
    int32_t numero = -1;
    std::string error;
    try {
      numero = c.nota ? cf.NC_Open('A', 1, 1, "Cliente SA", "", "20-12345678-6", "Calle 1", "", "", "", "")
                      : cf.TF_Open('A', 1, 1, "Cliente SA", "", "20-12345678-6", "Calle 1", "", "", "", "");
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Confirms that the customer's data was really sent; without this, a missing opening could
    // come from a call that stopped earlier.
    ASSERT_TRUE(Buscar("b").has_value());
    EXPECT_FALSE(Buscar(c.apertura).has_value()) << "the document was opened without its customer";
    if (c.nota) {
      EXPECT_EQ(numero, 0);
      EXPECT_TRUE(cf.Error);
      EXPECT_NE(cf.ErrorText.find(motivo), std::string::npos) << cf.ErrorText;
    } else {
      // A match at position 0 means the message starts with this text; the printer's own reason is
      // then looked for anywhere in it.
      EXPECT_EQ(error.rfind("Error al intentar iniciar ticket factura en la impresora fiscal. ", 0), 0u) << error;
      EXPECT_NE(error.find(motivo), std::string::npos) << error;
    }
  }
}

TEST_F(FacturaFiscal, DescuentosPagosYPercepciones) {
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    std::function<void(TLazCF&)> accion;
    std::optional<std::pair<std::string, std::vector<std::string>>> trama;  // none: nothing sent
  };
  // Two zero bytes, the first field of the second generation frames below.
  const std::string cero2(2, '\0');
  // Epson amounts go in cents with no point, so 1234.5 becomes 123450, while Hasar gets 1234.50. A
  // negative discount is a surcharge. Payment names are matched with their letter case: on Bixolon
  // "Transferencia" gives code 01 and "TRANSFERENCIA" 04, followed by 10.00 as twelve digits of
  // cents. A blank description becomes DESCUENTO in a second generation credit note but stays
  // blank in an invoice. Fiscat sends a zero payment as an empty amount.
  const std::vector<Caso> casos = {
      {"recargo epson", "epson", cfMarcaEpson,
       [](TLazCF& cf) { cf.TF_Descuento("Recargo", false, false, M(-10)); },
       {{"d", {"Recargo", "-1000", "R"}}}},
      {"recargo hasar", "hasar", cfMarcaHasar,
       [](TLazCF& cf) { cf.TF_Descuento("Recargo", false, false, M(-10)); },
       {{"T", {"Recargo", "-10.00", "m", "0", "T"}}}},
      {"descuento ticket epson", "epson", cfMarcaEpson,
       [](TLazCF& cf) { cf.Tic_Descuento("Promo", true, false, M(2.5)); }, {{"D", {"Promo", "250", "D"}}}},
      {"descuento ticket hasar", "hasar", cfMarcaHasar,
       [](TLazCF& cf) { cf.Tic_Descuento("Promo", true, false, M(2.5)); }, std::nullopt},
      {"IIBB epson", "epson", cfMarcaEpson, [](TLazCF& cf) { cf.TF_PercepcionIIBB("PERCEPCION IIBB", M(1234.5)); },
       {{"f", {"PERCEPCION IIBB", "O", "123450"}}}},
      {"municipal epson", "epson", cfMarcaEpson,
       [](TLazCF& cf) { cf.TF_PercepcionMunicipal("PERCEPCION MUNIC.", M(12.5)); },
       {{"f", {"PERCEPCION MUNIC.", "1", "1250"}}}},
      {"IIBB hasar", "hasar", cfMarcaHasar, [](TLazCF& cf) { cf.TF_PercepcionIIBB("PERCEPCION IIBB", M(1234.5)); },
       {{"`", {"**.**", "PERCEPCION IIBB", "1234.50"}}}},
      {"pago hasar", "hasar", cfMarcaHasar, [](TLazCF& cf) { cf.TF_Pago("EFECTIVO", false, M(1234.5)); },
       {{"D", {"EFECTIVO", "1234.50", "T", "0"}}}},
      {"descuento nota de credito 2da gen", "epson2", cfMarcaEpson2daGen,
       [](TLazCF& cf) { cf.NC_Descuento("  ", true, false, M(5)); },
       {{std::string("\x0D\x04", 2), {cero2, "DESCUENTO", "500", "", "911", ""}}}},
      {"descuento factura 2da gen", "epson2", cfMarcaEpson2daGen,
       [](TLazCF& cf) { cf.TF_Descuento("  ", true, false, M(5)); },
       {{std::string("\x0B\x04", 2), {cero2, "  ", "500", "", "911", ""}}}},
      {"IIBB 2da gen", "epson2", cfMarcaEpson2daGen, [](TLazCF& cf) { cf.TF_PercepcionIIBB("IIBB", M(3)); },
       {{std::string("\x0B\x20", 2), {cero2, "IIBB", "300", "000"}}}},
      {"Transferencia bixolon", "bixolon", cfMarcaBixolon,
       [](TLazCF& cf) { cf.TF_Pago("Transferencia", false, M(10)); }, {{"101000000001000", {}}}},
      {"TRANSFERENCIA bixolon", "bixolon", cfMarcaBixolon,
       [](TLazCF& cf) { cf.TF_Pago("TRANSFERENCIA", false, M(10)); }, {{"104000000001000", {}}}},
      {"Transferencia fiscat", "fiscat", cfMarcaFiscat, [](TLazCF& cf) { cf.TF_Pago("Transferencia", false, M(10)); },
       {{HexFiscat("0035"), {"1", "10.00"}}}},
      {"TRANSFERENCIA fiscat", "fiscat", cfMarcaFiscat, [](TLazCF& cf) { cf.TF_Pago("TRANSFERENCIA", false, M(10)); },
       {{HexFiscat("0035"), {"5", "10.00"}}}},
      {"pago 0 fiscat", "fiscat", cfMarcaFiscat, [](TLazCF& cf) { cf.TF_Pago("EFECTIVO", false, M(0)); },
       {{HexFiscat("0035"), {"1", ""}}}},
  };
  // This locale writes decimals with a comma, so a conversion that followed it would send 1234,50
  // and fail the comparisons.
  LocaleCompleto locale("es_AR.UTF-8");
  // Without the locale installed the test fails instead of passing with nothing proved.
  ASSERT_TRUE(locale.Disponible);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The second generation and Bixolon rows get a script with suitable replies; the others run on
    // an empty one.
    TLazCF& cf = Preparar(c.familia, c.marca,
                          c.marca == cfMarcaEpson2daGen ? GuionEpson2Doc()
                          : c.marca == cfMarcaBixolon   ? GuionAck()
                                                        : json::object());
    c.accion(cf);
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    if (!c.trama) {
      // A row without a frame must stay silent on the wire and, as checked above, leave no error
      // either.
      EXPECT_EQ(fake_->EsperarTramas(1, std::chrono::milliseconds(200)).size(), 0u);
      continue;
    }
    const auto t = Decodificar(fake_->EsperarTramas(1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].comando, c.trama->first);
    // The whole field list is compared here, so an extra or missing field fails as well as a wrong
    // value.
    EXPECT_EQ(t[0].campos, c.trama->second);
  }
}

}  // namespace
