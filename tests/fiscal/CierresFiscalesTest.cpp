// Cancelling an open document per family and model, the X report, the Z
// closing and what it reports, and the reprints.
#include "DocumentosFiscalesPrueba.h"

namespace {

using nlohmann::json;
using Esperada = std::pair<std::string, std::vector<std::string>>;

// These tests run cancellations, X and Z closings and reprints, then check both the result and
// what reached the printer. The table-driven ones set up a printer with Preparar and a scripted
// controller, make one call, and compare the decoded frames held by fake_ with the expected list.
// The text ticket is checked through the text it writes instead. The last checks cover calls that
// must fail before a printer is set up.
class CierresFiscales : public ComponenteFiscal {};

// Keeps the command and fields of each frame, so one vector comparison checks content, order and
// count together.
std::vector<Esperada> Leidas(const std::vector<TTramaLeida>& t) {
  std::vector<Esperada> r;
  for (const auto& x : t) r.emplace_back(x.comando, x.campos);
  return r;
}

TEST_F(CierresFiscales, AbortarPorFamiliaYModelo) {
  const json epson = GuionEpsonDoc()["defecto"];
  const json hasar = GuionHasarDoc()["defecto"];
  const json nak = {{"crudo", "15"}};
  // Built by count because a literal of zero bytes would end at its first one and give an empty
  // string.
  const std::string cero2(2, '\0');
  const json cero = CampoHex(cero2);
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    std::string modelo;
    char letra;
    json guion;
    std::vector<Esperada> tramas;
    // What Abortar must return: 77 for the open Epson invoice and 41 for the open Hasar ticket,
    // but 0 in the other rows, even where the second generation cancels a credit note.
    int32_t numero;
  };
  // The path depends on model and status. The TM-U220AF asks for the status, finds nothing open
  // and sends no cancel, while the TM-300 and the SMH/P-PR5F send theirs without asking first. In
  // "hasar sin documento" the five scripted answers pair with the five frames, so the three J
  // frames are one close tried again after each refusal.
  const std::vector<Caso> casos = {
      {"TM-2000AF+ con factura abierta", "epson", cfMarcaEpson, "TM-2000AF+", 'A',
       {{"respuestas", {{{"campos", {"0000", "1000", "I"}}}}}, {"defecto", epson}},
       {{"*", {"D"}}, {"d", {"CANCELA", "00000000", "C"}}, {"*", {"A"}}},
       77},
      {"TM-U220AF sin documento", "epson", cfMarcaEpson, "TM-U220AF", 'B',
       {{"respuestas", {{{"campos", {"0000", "0000", "T"}}}}}, {"defecto", epson}},
       {{"*", {"D"}}},
       0},
      {"TM-300", "epson", cfMarcaEpson, "TM-300", 'B', {{"defecto", epson}}, {{"D", {"CANCELADO!", "0000000.00", "C"}}}, 0},
      // Status word 0003: a credit note is open; its 03 comes after ESC.
      {"2da gen con nota de credito", "epson2", cfMarcaEpson2daGen, "", 'B',
       {{"respuestas", {{{"campos", {cero, CampoHex(std::string("\x00\x03", 2)), "", cero}}}}},
        {"defecto", GuionEpson2Doc()["defecto"]}},
       {{"*", {"D"}}, {std::string("\x0D\x07", 2), {cero2}}},
       0},
      // Nothing open on the printer: a cancel banner as a non-fiscal
      // document, and its refused close does not count.
      {"hasar sin documento", "hasar", cfMarcaHasar, "", 'B',
       {{"respuestas", {{{"campos", {"0000", "0000"}}}, hasar, nak, nak, nak}}, {"defecto", hasar}},
       {{"*", {}}, {"I", {"**ABORTADO**", "0"}}, {"J", {}}, {"J", {}}, {"J", {}}},
       0},
      {"hasar con ticket abierto", "hasar", cfMarcaHasar, "", 'B',
       {{"respuestas", {{{"campos", {"0000", "1000"}}}}}, {"defecto", hasar}},
       {{"*", {}}, {"D", {"CANCELADO", "000000000.00", "C", "0"}}, {"*", {}}},
       41},
      {"SMH/P-PR5F", "hasar", cfMarcaHasar, "SMH/P-PR5F", 'B', {{"defecto", hasar}},
       {{"D", {"CANCELACION", "0.00", "C", "0"}},
        {"D", {"CANCELACION", "0.00", "C", "0"}},
        {"E", {}},
        {"*", {}},
        {"E", {}},
        {"*", {}}},
       0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    // Must be set before Abortar: the Epson rows share family and brand, and the model decides
    // which frames go out.
    cf.Modelo = c.modelo;
    cf.SetLetra(c.letra);
    EXPECT_EQ(cf.Abortar(), c.numero);
    // Holds for the refused non-fiscal close too: those refusals must not surface as an error.
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    EXPECT_FALSE(cf.PuertoAbierto());
    EXPECT_EQ(Leidas(Decodificar(fake_->EsperarTramas(c.tramas.size()))), c.tramas);
    EXPECT_TRUE(HayEstado("Abortando comprobante"));
  }
}

TEST_F(CierresFiscales, AbortarUnTicketDeTexto) {
  TImpresoraTexto imp(cfMarcaCOMZPL);
  TLazCF& cf = *imp.cf;
  std::string mensaje;
  ASSERT_TRUE(cf.Init(mensaje));
  cf.Abortar();  // no ticket being printed: nothing is written
  EXPECT_EQ(imp.Leer(), "");

  // Cancelling a ticket in progress prints the banner and resets the total.
  cf.Tic_Open();
  cf.Tic_Item("Cafe", M(1), M(100), M(0), M(21), M(0), false);
  cf.Abortar();
  EXPECT_NE(imp.Leer().find("** COMPROBANTE CANCELADO **\r\n"), std::string::npos);
  EXPECT_EQ(cf.Total(), Currency());
  // A second ticket on the same object shows that nothing is carried over: its total must read
  // 50.00, not 150.00 with the cancelled coffee.
  cf.Tic_Open();
  cf.Tic_Item("Te", M(1), M(50), M(0), M(21), M(0), false);
  cf.Tic_Close("", "", "");
  char total[64];
  // The label is right-aligned in 30 columns and the amount in 10, so with the line ending the
  // text takes 42 characters and fits the buffer.
  std::snprintf(total, sizeof total, "%30s%10.2f\r\n", "TOTAL", 50.0);
  EXPECT_NE(imp.Leer().find(total), std::string::npos);
}

TEST_F(CierresFiscales, CierreZ) {
  TLazCF ninguna;
  TLazCFCierreZ z;
  // With no brand set, the closing fills in fixed figures instead of throwing.
  ninguna.CierreZ(z);
  EXPECT_EQ(std::vector<int32_t>({z.Dato1, z.Dato2, z.Dato3, z.Dato4, z.Dato5, z.Dato6, z.Dato7, z.Dato8}),
            std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(z.Importe1, M(100.5));
  EXPECT_EQ(z.Importe2, M(21.5));
  EXPECT_EQ(z.Importe3, M(1.4));

  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    std::vector<std::string> campos;  // of the reply
    std::vector<Esperada> tramas;
    bool falla;
    TLazCFCierreZ esperado;
  };
  // Two status words come before the figures. Epson sends seven numbers, three amounts in cents
  // and then the eighth number, so "0001234" becomes 12.34 and the final 99 lands in Dato8. Hasar
  // sends all eight numbers first and amounts with a decimal point. A closing number that isn't
  // numeric, or a reply that ends after it, must raise the error.
  const std::vector<Caso> casos = {
      {"epson",
       "epson",
       cfMarcaEpson,
       {"0000", "0000", "15", "1", "2", "3", "4", "5", "6", "0001234", "0000210", "0000000", "99"},
       {{"9", {"Z", "P"}}},
       false,
       {15, 1, 2, 3, 4, 5, 6, 99, M(12.34), M(2.1), M(0)}},
      {"epson sin numero",
       "epson",
       cfMarcaEpson,
       {"0000", "0000", "X1", "1", "2", "3", "4", "5", "6", "0001234", "0000210", "0000000", "99"},
       {{"9", {"Z", "P"}}},
       true,
       {}},
      {"hasar",
       "hasar",
       cfMarcaHasar,
       {"0000", "0000", "15", "1", "2", "3", "4", "5", "6", "7", "100.50", "21.00", "0.75"},
       {{"9", {"Z"}}},
       false,
       {15, 1, 2, 3, 4, 5, 6, 7, M(100.5), M(21), M(0.75)}},
      {"hasar corta", "hasar", cfMarcaHasar, {"0000", "0000", "15"}, {{"9", {"Z"}}}, true, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, {{"defecto", {{"campos", c.campos}}}});
    TLazCFCierreZ r;
    if (c.falla) {
      try {
        cf.CierreZ(r);
        ADD_FAILURE() << "no lanzó";
      } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Error al emitir cierre Z");
      }
    } else {
      ASSERT_NO_THROW(cf.CierreZ(r));
      const auto& e = c.esperado;
      EXPECT_EQ(std::vector<int32_t>({r.Dato1, r.Dato2, r.Dato3, r.Dato4, r.Dato5, r.Dato6, r.Dato7, r.Dato8}),
                std::vector<int32_t>({e.Dato1, e.Dato2, e.Dato3, e.Dato4, e.Dato5, e.Dato6, e.Dato7, e.Dato8}));
      EXPECT_EQ(r.Importe1, e.Importe1);
      EXPECT_EQ(r.Importe2, e.Importe2);
      EXPECT_EQ(r.Importe3, e.Importe3);
    }
    // Checked for failing rows as well: the command has already gone out when the reply turns out
    // to be unusable.
    EXPECT_EQ(Leidas(Decodificar(fake_->EsperarTramas(1))), c.tramas);
    EXPECT_TRUE(HayEstado("Emitiendo CIERRE Z..."));
  }
}

TEST_F(CierresFiscales, CierreXPorFamilia) {
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    json guion;
    Esperada trama;
  };
  // The same closing takes a different form per family: Epson adds a "P" field that Hasar lacks,
  // and the second generation uses a binary command and field.
  const std::vector<Caso> casos = {
      {"epson", cfMarcaEpson, json::object(), {"9", {"X", "P"}}},
      {"hasar", cfMarcaHasar, json::object(), {"9", {"X"}}},
      {"epson2", cfMarcaEpson2daGen, GuionEpson2Doc(), {std::string("\x08\x02", 2), {std::string("\x0C\x21", 2)}}},
      {"fiscat", cfMarcaFiscat, json::object(), {HexFiscat("0045"), {"X"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.familia);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    cf.CierreX();
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    EXPECT_EQ(Leidas(Decodificar(fake_->EsperarTramas(1))), std::vector<Esperada>{c.trama});
  }
}

TEST_F(CierresFiscales, Reimpresiones) {
  const std::string cero2(2, '\0');
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    json guion;
    std::string tipo;  // empty: the reprint of Z closing 12
    int32_t numero;
    bool resultado;
    std::vector<Esperada> tramas;
  };
  // The second generation turns FCB into "082" but passes the unknown XYZ through unchanged.
  // Bixolon accepts "nc" in lower case and sends the number twice, padded to seven digits: 123
  // gives 0000123 0000123 after "RC". Epson also repeats the Z number. Unsupported requests here
  // return false and send nothing.
  const std::vector<Caso> casos = {
      {"2da gen FCB",
       "epson2",
       cfMarcaEpson2daGen,
       GuionEpson2Doc(),
       "FCB",
       45,
       true,
       {{"\x08\xF0", {std::string("\x00\x01", 2), "082", "45"}}, {"\x08\xF4", {cero2}}, {"\x08\xF5", {cero2}}}},
      {"2da gen tipo sin codigo", "epson2", cfMarcaEpson2daGen, GuionEpson2Doc(), "XYZ", 7, true,
       {{"\x08\xF0", {std::string("\x00\x01", 2), "XYZ", "7"}}, {"\x08\xF4", {cero2}}, {"\x08\xF5", {cero2}}}},
      {"bixolon nota de credito", "bixolon", cfMarcaBixolon, GuionAck(), "nc", 123, true,
       {{"RC00001230000123", {}}}},
      {"bixolon ticket", "bixolon", cfMarcaBixolon, GuionAck(), "TIQ", 123, false, {}},
      {"Z en epson", "epson", cfMarcaEpson, json::object(), "", 12, true, {{";", {"12", "12", "T"}}}},
      {"Z en 2da gen", "epson2", cfMarcaEpson2daGen, GuionEpson2Doc(), "", 12, true,
       {{"\x08\xF0", {std::string("\x00\x01", 2), "80", "12"}}}},
      {"Z en hasar", "hasar", cfMarcaHasar, json::object(), "", 12, false, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    EXPECT_EQ(c.tipo.empty() ? cf.ReimprimirCierreZ(c.numero) : cf.ReimprimirComprobante(c.tipo, c.numero),
              c.resultado);
    // Waits for one frame more than expected, for up to 300 ms, so a surplus frame has time to
    // show up. Rows with no frames rely on this to prove silence.
    EXPECT_EQ(Leidas(Decodificar(fake_->EsperarTramas(c.tramas.size() + 1, std::chrono::milliseconds(300)))),
              c.tramas);
  }
  // For these brands a voucher reprint throws instead of returning false, even on Epson, which can
  // reprint a Z closing. Only the brand is set, so the refusal needs no port.
  for (TLazCFMarca m : {cfMarcaEpson, cfMarcaHasar}) {
    TLazCF cf;
    cf.SetMarca(m);
    try {
      cf.ReimprimirComprobante("FCB", 1);
      ADD_FAILURE() << "no lanzó";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "No se puede re imprimir comprobantes en este modelo de impresora fiscal.");
    }
  }
}

}  // namespace
