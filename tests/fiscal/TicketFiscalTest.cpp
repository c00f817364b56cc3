// The ticket to a final consumer: numbering, running total and change of
// the text kinds; the opening, lines, payments and close of each fiscal
// family, read from the frames the scripted controller received.
#include <cstdio>
#include <functional>

#include "DocumentosFiscalesPrueba.h"

namespace {

using nlohmann::json;
using Esperada = std::pair<std::string, std::vector<std::string>>;

class TicketFiscal : public ComponenteFiscal {};

// Formats one printed line of a text and an amount. Linea("%-20s%7.2f", "SU VUELTO", 50) pads the
// text to 20 columns and the amount to 7, giving two spaces before 50.00. In "%-26s%4.2f" the 4 is
// a minimum width, so 100 still prints whole as 100.00.
std::string Linea(const char* patron, const char* texto, double v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, patron, texto, v);
  return buf;
}

void ComoEsperadas(const std::vector<TTramaLeida>& t, const std::vector<Esperada>& esperadas) {
  // A failed ASSERT leaves this helper, not the test that called it; here it keeps the loop from
  // indexing past the shorter list.
  ASSERT_EQ(t.size(), esperadas.size());
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].comando, esperadas[i].first);
    EXPECT_EQ(t[i].campos, esperadas[i].second);
  }
}

TEST_F(TicketFiscal, LosTiposDeTextoNumeranLocalmente) {
  TLazCF ninguna;
  ninguna.SetMarca(cfMarcaNinguna);
  ASSERT_TRUE(ninguna.SetNroTicket(41));
  EXPECT_EQ(ninguna.Tic_Open(), 41);
  // Opening and closing report the same number, 41, and after the close the local counter stands
  // at 42 for the next ticket.
  EXPECT_EQ(ninguna.Tic_Close("", "", ""), 41);
  EXPECT_EQ(ninguna.NroLocal(), 42);

  TLazCF lpt;
  std::vector<std::string> lineas;
  // Set before the ticket is opened, so that the lines of the opening are captured.
  lpt.LogWindow = [&](const std::string& t) { lineas.push_back(t); };
  lpt.SetMarca(cfMarcaLPT);
  lpt.PtoVta = 3;
  lpt.SetNroTicket(41);
  EXPECT_EQ(lpt.Tic_Open(), 41);
  EXPECT_TRUE(lpt.TicketAbierto());
  // The point of sale is padded to four digits and the number to eight: 3 and 41 give
  // 0003-00000041.
  EXPECT_NE(std::find(lineas.begin(), lineas.end(), "LPT: N°:0003-00000041"), lineas.end());

  TImpresoraTexto com(cfMarcaCOM);
  com.cf->Tic_Open();
  // The line, discount and payment methods return true on failure, so EXPECT_FALSE here means that
  // the line was accepted.
  EXPECT_FALSE(com.cf->Tic_Item("Cafe", M(2), M(10), M(0), M(21), M(0), false));
  EXPECT_EQ(com.cf->Total(), M(20));
  EXPECT_NE(com.Leer().find("Cant:2.00    Precio:10.00\r\n" + Linea("%-26s%4.2f", "Cafe", 20) + "\r\n"),
            std::string::npos);
}

TEST_F(TicketFiscal, TicketDeTextoSumaYDaElVuelto) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<const char*, double>> pagos;
    std::vector<double> vueltos;  // one per payment, in order
  };
  const std::vector<Caso> casos = {
      {"un pago", {{"EFECTIVO", 200}}, {50}},
      // The change runs with the payments: the last line is the true one.
      {"dos pagos", {{"EFECTIVO", 100}, {"TARJETA", 100}}, {-50, 50}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TImpresoraTexto imp(cfMarcaCOM);
    TLazCF& cf = *imp.cf;
    cf.SetNroTicket(7);
    ASSERT_EQ(cf.Tic_Open(), 7);
    EXPECT_FALSE(cf.Tic_Item("Cafe", M(2), M(50), M(0), M(21), M(0), false));
    EXPECT_FALSE(cf.Tic_Item("Torta", M(1), M(50), M(0), M(21), M(0), false));
    EXPECT_EQ(cf.Total(), M(150));
    // The change is what has been paid so far less the total of 150: in the second case 100 - 150
    // = -50 after the first payment and 200 - 150 = 50 after the second.
    for (const auto& [medio, monto] : c.pagos) EXPECT_FALSE(cf.Tic_Pago(medio, false, M(monto)));
    EXPECT_EQ(cf.Tic_Close("", "", ""), 7);
    // The close clears the running total, so the next ticket starts from zero, and it moves the
    // local number from 7 to 8.
    EXPECT_EQ(cf.Total(), Currency());
    EXPECT_EQ(cf.NroLocal(), 8);
    const std::string r = imp.Leer();
    EXPECT_NE(r.find("Nro:" + std::string(9, ' ') + "7\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("Cant:2.00    Precio:50.00\r\n" + Linea("%-26s%4.2f", "Cafe", 100) + "\r\n"), std::string::npos)
        << r;
    // The search for each payment starts past the previous match, so the payments have to appear
    // in the order made. A payment must also be followed directly by its own change line. After a
    // miss the start stays put and the remaining payments are still checked.
    size_t desde = 0;
    for (size_t i = 0; i < c.pagos.size(); ++i) {
      const size_t p = r.find(Linea("%-20s%7.2f", c.pagos[i].first, c.pagos[i].second) + "\r\n" +
                                  Linea("%-20s%7.2f", "SU VUELTO", c.vueltos[i]) + "\r\n",
                              desde);
      EXPECT_NE(p, std::string::npos) << r;
      desde = p == std::string::npos ? desde : p + 1;
    }
    EXPECT_NE(r.find(Linea("%20s%7.2f", "TOTAL", 150) + "\r\n"), std::string::npos) << r;
  }
}

TEST_F(TicketFiscal, CantidadOPrecioNoPositivosNoSeEnvian) {
  struct Caso {
    double cantidad, precio;
  };
  // A zero quantity, a zero price and a negative quantity; one value out of range is enough to
  // refuse the line.
  for (const Caso& c : {Caso{0, 10}, Caso{2, 0}, Caso{-1, 10}}) {
    SCOPED_TRACE(std::to_string(c.cantidad) + " x " + std::to_string(c.precio));
    TLazCF& cf = Preparar("epson", cfMarcaEpson, GuionEpsonDoc());
    EXPECT_TRUE(cf.Tic_Item("Cafe", M(c.cantidad), M(c.precio), M(0), M(21), M(0), false));
    EXPECT_TRUE(cf.Error);
    EXPECT_EQ(cf.ErrorText, "Error en datos. Verifique cantidad y precio.");
    EXPECT_TRUE(cf.Tic_ItemCombustible("1", "Nafta", M(c.cantidad), M(c.precio), M(0), M(0), M(21), M(0), M(10), false));
    // Neither the plain line nor the fuel line may reach the controller; the short wait gives a
    // stray frame time to show up before the count is taken.
    EXPECT_EQ(fake_->EsperarTramas(1, std::chrono::milliseconds(200)).size(), 0u);

    TImpresoraTexto imp(cfMarcaCOM);
    std::string mensaje;
    ASSERT_TRUE(imp.cf->Init(mensaje));
    EXPECT_TRUE(imp.cf->Tic_Item("Cafe", M(c.cantidad), M(c.precio), M(0), M(21), M(0), false));
    EXPECT_EQ(imp.cf->Total(), Currency());
    // The text printer has been initialised by now, so this also shows that Init() prints nothing
    // by itself. The refused line leaves no text and no amount in the total.
    EXPECT_EQ(imp.Leer(), "");
  }
}

TEST_F(TicketFiscal, AperturaPorFamilia) {
  const json ok = {{"campos", CamposHasarDoc()}};
  const json nak = {{"crudo", "15"}};
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    json guion;
    std::vector<Esperada> tramas;  // without the status queries
    int32_t numero;
    bool error;
  };
  // The scripted answers are used up by every frame, status queries included, although the
  // expected lists leave those out. For Hasar the first three answers go to the start-up frames
  // "*", 7F and "s". In "hasar rechaza ]" the next three refuse the first header line, which is
  // sent three times before the opening is given up. In the two counter cases six good answers
  // reach as far as "@", so the seventh is the counter query after the ticket has been opened.
  const std::vector<Caso> casos = {
      {"epson", "epson", cfMarcaEpson, GuionEpsonDoc(), {{"@", {"C"}}}, 41, false},
      {"hasar",
       "hasar",
       cfMarcaHasar,
       GuionHasarDoc(),
       {{"\x7F", {}}, {"s", {}}, {"]", {"009", " "}}, {"]", {"010", " "}}, {"@", {"T", "T"}}},
       41,
       false},
      // A refused header line: no exception, `Error` for the caller.
      {"hasar rechaza ]",
       "hasar",
       cfMarcaHasar,
       {{"respuestas", {ok, ok, ok, nak, nak, nak}}, {"defecto", ok}},
       {{"\x7F", {}}, {"s", {}}, {"]", {"009", " "}}, {"]", {"009", " "}}, {"]", {"009", " "}}},
       0,
       true},
      // The counter of the ticket's letter comes without its field.
      {"hasar sin contador",
       "hasar",
       cfMarcaHasar,
       {{"respuestas", {ok, ok, ok, ok, ok, ok, {{"campos", {"0000", "0000"}}}}}, {"defecto", ok}},
       {{"\x7F", {}}, {"s", {}}, {"]", {"009", " "}}, {"]", {"010", " "}}, {"@", {"T", "T"}}},
       0,
       true},
      {"hasar contador no numerico",
       "hasar",
       cfMarcaHasar,
       {{"respuestas", {ok, ok, ok, ok, ok, ok, {{"campos", {"0000", "0000", "4x"}}}}}, {"defecto", ok}},
       {{"\x7F", {}}, {"s", {}}, {"]", {"009", " "}}, {"]", {"010", " "}}, {"@", {"T", "T"}}},
       0,
       true},
      {"segunda generacion",
       "epson2",
       cfMarcaEpson2daGen,
       GuionEpson2Doc(),
       {{std::string("\x00\x01", 2), {std::string("\x00\x00", 2)}},
        {std::string("\x05\x07", 2), {std::string("\x00\x00", 2)}},
        {std::string("\x08\x0A", 2), {std::string("\x00\x00", 2), "82"}},
        {std::string("\x0A\x01", 2), {std::string("\x00\x80", 2)}},
        {std::string("\x08\x30", 2), {std::string("\x00\x00", 2), "82"}}},
       41,
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    // The letter selects which of the printer's counters gives the ticket number.
    cf.SetLetra('B');
    // Starts at -1 because 0 is what a failed opening returns; an unassigned number cannot then
    // pass for a reported failure.
    int32_t n = -1;
    ASSERT_NO_THROW(n = cf.Tic_Open());
    EXPECT_EQ(n, c.numero);
    EXPECT_EQ(cf.Error, c.error) << cf.ErrorText;
    ComoEsperadas(SinConsultas(Decodificar(fake_->Tramas())), c.tramas);
  }
}

TEST_F(TicketFiscal, AperturaRechazadaLanza) {
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    json guion;
    std::string mensaje;
  };
  // The length is given explicitly because the text holds zero bytes; built from the bare literal,
  // the string would end at the first one and be empty.
  const json cero = CampoHex(std::string("\x00\x00", 2));
  // The refusal code travels in the fourth field; the fields before it look like those of a normal
  // answer.
  const json rechazo = {{"campos", {cero, cero, "", CampoHex(std::string("\x08\x01", 2))}}};
  // The second generation printer gives three good answers and refuses the fourth frame, while
  // Bematech refuses from the first. Both families report a failed opening by raising, unlike the
  // Hasar cases above, which return 0 with Error set.
  const std::vector<Caso> casos = {
      {"epson2",
       cfMarcaEpson2daGen,
       {{"respuestas", {GuionEpson2Doc()["defecto"], GuionEpson2Doc()["defecto"], GuionEpson2Doc()["defecto"], rechazo}},
        {"defecto", GuionEpson2Doc()["defecto"]}},
       "Error al intentar iniciar ticket en la impresora fiscal. Revise los datos del cliente. "},
      {"bematech", cfMarcaBematech, {{"defecto", {{"crudo", "15"}}}}, "No se puede establecer comunicación"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.familia);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    try {
      cf.Tic_Open();
      ADD_FAILURE() << "no lanzó";
    } catch (const std::exception& e) {
      // Finding the text at position 0 is a prefix check: the message may go on with further
      // detail.
      EXPECT_EQ(std::string(e.what()).rfind(c.mensaje, 0), 0u) << e.what();
    }
  }
}

TEST_F(TicketFiscal, ElNumeroEsDeLaLetraDelTicket) {
  // An A invoice first; the caller then sets the ticket's letter B, whose
  // counter (field 5, 41) is read, not the invoice's (field 7, 77).
  TLazCF& cf = Preparar("epson", cfMarcaEpson, GuionEpsonDoc());
  EXPECT_EQ(cf.TF_Open('A', 1, 1, "Cliente SA", "", "20-12345678-6", "Calle 1", "", "", "", ""), 77);
  EXPECT_EQ(cf.TF_Close("", "", ""), 77);
  cf.SetLetra('B');
  EXPECT_EQ(cf.Tic_Open(), 41);
}

TEST_F(TicketFiscal, CierreDeSegundaGeneracionConTextos) {
  TLazCF& cf = Preparar("epson2", cfMarcaEpson2daGen, GuionEpson2Doc());
  cf.SetLetra('B');
  // No ticket has been opened here: the 41 comes from the counter that is read after the close,
  // not from a number kept since the opening.
  EXPECT_EQ(cf.Tic_Close("Gracias", "   ", "Vuelva"), 41);
  const auto t = Decodificar(fake_->EsperarTramas(2));
  ASSERT_GE(t.size(), 1u);
  EXPECT_EQ(t[0].comando, std::string("\x0A\x06", 2));
  EXPECT_EQ(t[0].campos, (std::vector<std::string>{std::string("\x00\x03", 2), "1", "Gracias", "", "", "3", "Vuelva"}));
  EXPECT_TRUE(t[0].checksum);
}

// The printer refuses the close, or never answers it, while the counter
// read after it would succeed: the ticket, invoice or credit note failed
// (Error and the printer's reason stand, number 0), it is not a printed one.
TEST_F(TicketFiscal, UnCierreRechazadoNoEsUnTicketImpreso) {
  const json epson = GuionEpsonDoc()["defecto"];
  const json hasar = GuionHasarDoc()["defecto"];
  json epson2 = CamposEpson2Doc();
  // Takes its copy of the fields before the next line changes the fourth one. In the opposite
  // order the good answer would be a refusal too, and the counter read would no longer succeed.
  const json epson2Ok = {{"campos", epson2}};
  epson2[3] = CampoHex("\x0B\x1A");
  const json silencio = {{"silencio", true}};
  // Bematech and Bixolon refuse a frame with ENQ; each try is refused.
  const json enq = {{"enq", true}}, ack = GuionAck()["defecto"];
  using Cerrar = int32_t (TLazCF::*)(const std::string&, const std::string&, const std::string&);
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    json respuestas;
    const char* motivo;
    // Most rows close a ticket; those for invoices and credit notes name their own method, which
    // has the same signature.
    Cerrar cerrar = &TLazCF::Tic_Close;
  };
  // Each row ends with a good answer, meant for the counter read after the failed close. Silence
  // and ENQ take three answers because the frame is tried three times. The status words are read
  // as bits: 4000 hexadecimal is bit 14, no paper, and the 20 in B020 is bit 5, a command not
  // valid in the current fiscal state.
  const std::vector<Caso> casos{
      {"epson rechazado", "epson", cfMarcaEpson, {{{"campos", {"4000", "B020"}}}, epson}, "Bit 14 Impresora sin Papel"},
      {"epson sin respuesta",
       "epson",
       cfMarcaEpson,
       {silencio, silencio, silencio, epson},
       "Se reintentó muchas veces."},
      {"segunda generación 0B1A", "epson2", cfMarcaEpson2daGen, {{{"campos", epson2}}, epson2Ok}, "[0B1A]"},
      {"hasar B020",
       "hasar",
       cfMarcaHasar,
       {{{"campos", {"0000", "B020"}}}, hasar},
       "Bit  5 Comando no válido para el estado fiscal actual"},
      {"bematech ticket", "bematech", cfMarcaBematech, {enq, enq, enq, ack}, "Se reintentó muchas veces."},
      {"bematech factura",
       "bematech",
       cfMarcaBematech,
       {enq, enq, enq, ack},
       "Se reintentó muchas veces.",
       &TLazCF::TF_Close},
      {"bematech nota de crédito",
       "bematech",
       cfMarcaBematech,
       {enq, enq, enq, ack},
       "Se reintentó muchas veces.",
       &TLazCF::NC_Close},
      {"bixolon factura",
       "bixolon",
       cfMarcaBixolon,
       {enq, enq, enq, ack},
       "Se reintentó muchas veces.",
       &TLazCF::TF_Close},
      {"bixolon nota de crédito",
       "bixolon",
       cfMarcaBixolon,
       {enq, enq, enq, ack},
       "Se reintentó muchas veces.",
       &TLazCF::NC_Close},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, {{"respuestas", c.respuestas}});
    cf.SetLetra('B');
    // The parentheses around cf.*c.cerrar are required, since a call binds tighter than the member
    // pointer operator.
    EXPECT_EQ((cf.*c.cerrar)("", "", ""), 0);
    EXPECT_TRUE(cf.Error);
    EXPECT_NE(cf.ErrorText.find(c.motivo), std::string::npos) << cf.ErrorText;
  }
}

TEST_F(TicketFiscal, LineasPorFamilia) {
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    std::function<void(TLazCF&)> linea;
    std::string comando;
    std::vector<std::pair<size_t, std::string>> campos;  // index, value
  };
  const std::string e2 = std::string("\x0A\x02", 2);
  // Returns the line as a closure to be run later on the prepared printer. The values are captured
  // by copy because the closure outlives this call's parameters.
  auto item = [](double cant, double precio, double impInt, double iva) {
    return [=](TLazCF& cf) { cf.Tic_Item("Cafe", M(cant), M(precio), M(impInt), M(iva), M(0), false); };
  };
  auto factura = [](char letra, double cant, double precio, double iva) {
    return [=](TLazCF& cf) {
      // The letter is set before the line because it decides the price sent: for A the tax is
      // taken out, 121 / 1.21 = 100, and for B the 121 goes whole.
      cf.SetLetra(letra);
      cf.TF_ItemPrecision("779", "Vino", M(cant), M(precio), M(0), M(iva), M(0), M(0), M(0), "", "", "", false);
    };
  };
  // K of a 121.00 line with 10.00 of internal tax at 21 %.
  char k[32];
  // The net price is 111 / 1.21 = 91.7355 and the internal tax is 0.10901 of it, so K is 1 /
  // 1.10901, written as 0.9017059.
  const double neto = (121.0 - 10.0) / 1.21;
  std::snprintf(k, sizeof k, "%.7f", 1 / (10 / neto + 1));
  // The expected fields show the scale of each family. Epson sends tickets with three implied
  // decimals in the quantity and two in the price, so 2 x 10 is 2000 and 1000. The second
  // generation uses four in both, 20000 and 100000. Hasar writes the decimal point instead. In
  // Epson invoices the price has four implied decimals: 100 is 1000000 and 121 is 1210000.
  const std::vector<Caso> casos = {
      {"2da gen 2 x 10", "epson2", cfMarcaEpson2daGen, item(2, 10, 0, 21), e2, {{5, "Cafe"}, {6, "20000"}, {7, "100000"}}},
      {"epson 2 x 10", "epson", cfMarcaEpson, item(2, 10, 0, 21), "B", {{1, "2000"}, {2, "1000"}, {3, "2100"}}},
      {"hasar sin impuesto", "hasar", cfMarcaHasar, item(2, 10, 0, 21), "B", {{1, "2.0000000000"}, {5, "0.00000000"}}},
      {"hasar con impuesto", "hasar", cfMarcaHasar, item(1, 121, 10, 21), "B", {{2, "121.00"}, {5, k}}},
      {"fiscat 7", "fiscat", cfMarcaFiscat, item(1, 10, 0, 7), HexFiscat("0031"), {{5, "1"}}},
      {"fiscat 15", "fiscat", cfMarcaFiscat, item(1, 10, 0, 15), HexFiscat("0031"), {{5, "3"}}},
      {"fiscat 0", "fiscat", cfMarcaFiscat, item(1, 10, 0, 0), HexFiscat("0031"), {{5, "4"}, {1, "10.00"}}},
      {"fiscat 21", "fiscat", cfMarcaFiscat, item(1, 10, 0, 21), HexFiscat("0031"), {{5, "1"}}},
      {"factura A", "epson", cfMarcaEpson, factura('A', 1, 121, 21), "b", {{2, "1000000"}, {11, "000000000"}}},
      {"factura B", "epson", cfMarcaEpson, factura('B', 1, 121, 21), "b", {{2, "1210000"}}},
      {"factura 2da gen 1.5", "epson2", cfMarcaEpson2daGen, factura('A', 1.5, 121, 21), std::string("\x0B\x02", 2),
       {{6, "15000"}, {7, "1000000"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, c.marca == cfMarcaEpson2daGen ? GuionEpson2Doc() : json::object());
    c.linea(cf);
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    const auto t = Decodificar(fake_->EsperarTramas(1));
    // Exactly one frame: a line sent without an opening brings no start-up or status query with
    // it.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].comando, c.comando);
    for (const auto& [i, v] : c.campos) {
      // Stops before the index below could run past the fields received.
      ASSERT_LT(i, t[0].campos.size());
      EXPECT_EQ(t[0].campos[i], v) << "campo " << i;
    }
  }
}

// A line's text goes in the printer's code page (Windows-1252) and is cut
// by characters: the name's first 20 letters, none lost or split.
TEST_F(TicketFiscal, ElTextoDeLaLineaVaEnElCodigoDeLaImpresora) {
  const std::string nombre = "ÑOQUIS CON JAMÓN AÚN CASEROS";
  // Ñ, Ó and Ú take two bytes each in UTF-8 and one here, so these 20 characters were 23 bytes in
  // the source; cutting at 20 bytes would lose the end of the name. The letter after each
  // hexadecimal escape is not a hexadecimal digit, otherwise it would become part of the escape.
  const std::string esperado = "\xD1OQUIS CON JAM\xD3N A\xDAN";
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    bool factura;
  };
  for (const auto& c : {Caso{"epson", cfMarcaEpson, false}, Caso{"hasar", cfMarcaHasar, false},
                        Caso{"epson", cfMarcaEpson, true}, Caso{"hasar", cfMarcaHasar, true}}) {
    SCOPED_TRACE(std::string(c.familia) + (c.factura ? " factura" : " ticket"));
    TLazCF& cf = Preparar(c.familia, c.marca, json::object());
    if (c.factura) {
      cf.SetLetra('B');
      cf.TF_ItemPrecision("779", nombre, M(1), M(10), M(0), M(21), M(0), M(0), M(0), "", "", "", false);
    } else {
      cf.Tic_Item(nombre, M(1), M(10), M(0), M(21), M(0), false);
    }
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    const auto t = Decodificar(fake_->EsperarTramas(1));
    ASSERT_EQ(t.size(), 1u);
    ASSERT_FALSE(t[0].campos.empty());
    EXPECT_EQ(t[0].campos[0], esperado);
  }
}

TEST_F(TicketFiscal, LineasDeBematech) {
  struct Caso {
    double cantidad;
    std::string digitos;
  };
  // A quantity with a fraction goes as seven digits with three implied decimals, 1.5 as 0001500; a
  // whole one goes as four digits, 3 as 0003.
  for (const Caso& c : {Caso{1.5, "0001500"}, Caso{3, "0003"}}) {
    SCOPED_TRACE(c.digitos);
    TLazCF& cf = Preparar("bematech", cfMarcaBematech, GuionAck());
    // The frame names a rate by its position in this list, counted from zero: 21.00 is sent as 02.
    cf.Alicuotas = {"00.00", "10.50", "21.00"};
    EXPECT_FALSE(cf.Tic_Item("Cafe", M(c.cantidad), M(12.1), M(0), M(21), M(0), false));
    const auto t = Decodificar(fake_->EsperarTramas(1));
    ASSERT_EQ(t.size(), 1u);
    // The whole line is compared as one fixed-width text. The price goes net of tax and in cents:
    // 12.1 / 1.21 = 10.00, written as 00001000.
    EXPECT_EQ(t[0].comando, std::string("\x1C\t01") + std::string(11, ' ') + TextoFijo("Cafe", 29) + "02" + c.digitos + "00001000" +
                                "00000000");
  }

  // A rate the printer lacks cancels the ticket, then the line fails.
  TLazCF& cf = Preparar("bematech", cfMarcaBematech, GuionAck());
  cf.Alicuotas = {"00.00", "10.50", "21.00"};
  try {
    cf.Tic_Item("Cafe", M(1), M(10), M(0), M(27), M(0), false);
    ADD_FAILURE() << "no lanzó";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Alicuota de IVA (27.00) no programada en impresora fiscal.");
  }
  const auto t = Decodificar(fake_->EsperarTramas(2));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].comando, "\x1C\x0E");
  // The literal is split because "\x1C7" would be read as a single, longer hexadecimal escape.
  EXPECT_EQ(t[1].comando, "\x1C"
                          "7");
  EXPECT_TRUE(HayTraza("DEBUG: ERROR - IVA no encontrado en la lista de alícuotas"));

  // A line discount above the line amount is refused before anything goes.
  TLazCF& otra = Preparar("bematech", cfMarcaBematech, GuionAck());
  otra.Alicuotas = {"00.00", "21.00"};
  try {
    // The line is worth 1 x 10 and its discount is 15, so it is refused by an exception that names
    // the product.
    otra.TF_ItemPrecision("779", "Vino tinto", M(1), M(10), M(0), M(21), M(0), M(0), M(15), "", "", "", false);
    ADD_FAILURE() << "no lanzó";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "El monto del descuento no puede ser mayor al monto de la linea de venta. Producto: Vino tinto");
  }
  EXPECT_EQ(fake_->EsperarTramas(1, std::chrono::milliseconds(200)).size(), 0u);
}

// The frame as an Epson or Hasar printer reads it, built here by hand: STX,
// sequence, command, FS and each field, ETX, and the byte sum as four
// upper-case hexadecimal digits.
std::string TramaHex(int secuencia, const std::string& comando, const std::vector<std::string>& campos) {
  std::string t = std::string(1, '\x02') + static_cast<char>(secuencia) + comando;
  for (const auto& c : campos) t += '\x1C' + c;
  t += '\x03';
  unsigned suma = 0;
  // The sum runs from STX to ETX, both included, and is taken before its own digits are appended.
  // Going through unsigned char makes bytes from 80 hexadecimal up count as positive, here and in
  // the dump below.
  for (unsigned char b : t) suma += b;
  char chk[8];
  std::snprintf(chk, sizeof chk, "%04X", suma & 0xFFFF);
  t += chk;
  std::string h;
  for (unsigned char b : t) {
    char d[4];
    std::snprintf(d, sizeof d, "%02X", b);
    h += d;
  }
  return h;
}

TEST_F(TicketFiscal, TicketBCompletoDeEpsonYHasar) {
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    json guion;
    std::vector<Esperada> tramas;  // every frame, start-up included
  };
  // The amounts add up: 2 x 10 + 3 x 5.50 = 36.50, less 5.50 and 3.00 is 28.00, the payment. Both
  // families get the same ticket in their own form, so 5.50 is "550" for Epson and "5.50" for
  // Hasar. The last frame is the counter query that gives Tic_Close() its number.
  const std::vector<Caso> casos = {
      {"epson",
       cfMarcaEpson,
       GuionEpsonDoc(),
       {{"*", {"C"}},
        {"*", {"N"}},
        {"*", {"C"}},
        {"@", {"C"}},
        {"*", {"A"}},
        {"B", {"Cafe", "2000", "1000", "2100", "M", "1", "00000000", "00000000"}},
        {"B", {"Medialuna", "3000", "550", "2100", "M", "1", "00000000", "00000000"}},
        {"d", {"Promo 2x1", "550", "D"}},
        {"d", {"DESCUENTO GENERAL", "300", "D"}},
        {"D", {"EFECTIVO", "2800", "T"}},
        {"E", {"T"}},
        {"*", {"A"}}}},
      {"hasar",
       cfMarcaHasar,
       GuionHasarDoc(),
       {{"*", {}},
        {"\x7F", {}},
        {"s", {}},
        {"]", {"009", " "}},
        {"]", {"010", " "}},
        {"@", {"T", "T"}},
        {"*", {}},
        {"B", {"Cafe", "2.0000000000", "10.00", "21.00", "M", "0.00000000", "0", "T"}},
        {"B", {"Medialuna", "3.0000000000", "5.50", "21.00", "M", "0.00000000", "0", "T"}},
        {"T", {"Promo 2x1", "5.50", "m", "0", "T"}},
        {"T", {"DESCUENTO GENERAL", "3.00", "m", "0", "T"}},
        {"D", {"EFECTIVO", "28.00", "T", "0"}},
        {"E", {}},
        {"*", {}}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.familia);
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    cf.SetLetra('B');
    ASSERT_EQ(cf.Tic_Open(), 41);
    EXPECT_FALSE(cf.Tic_Item("Cafe", M(2), M(10), M(0), M(21), M(0), false));
    EXPECT_FALSE(cf.Tic_Item("Medialuna", M(3), M(5.5), M(0), M(21), M(0), false));
    EXPECT_FALSE(cf.TF_Descuento("Promo 2x1", true, false, M(5.5)));
    EXPECT_FALSE(cf.TF_Descuento("DESCUENTO GENERAL", true, false, M(3)));
    EXPECT_FALSE(cf.Tic_Pago("EFECTIVO", false, M(28)));
    EXPECT_EQ(cf.Tic_Close("", "", ""), 41);
    const auto t = Decodificar(fake_->Tramas());
    ASSERT_EQ(t.size(), c.tramas.size());
    for (size_t i = 0; i < t.size(); ++i) {
      SCOPED_TRACE(i);
      // The sequence byte starts at 33 with the first start-up frame and goes up by one per frame.
      // A frame that was added, lost or repeated would therefore shift the sequence, and with it
      // the byte sum, of those that follow.
      EXPECT_EQ(t[i].trama, TramaHex(33 + static_cast<int>(i), c.tramas[i].first, c.tramas[i].second));
      EXPECT_TRUE(t[i].checksum);
    }
  }
}

TEST_F(TicketFiscal, FacturaADeHasarAntesDeSusLineas) {
  TLazCF& cf = Preparar("hasar", cfMarcaHasar, GuionHasarDoc());
  EXPECT_EQ(cf.TF_Open('A', 1, 1, "Cliente SA", "Codigo:7", "20-12345678-6", "Calle 1", "Rosario", "", "", ""), 77);
  EXPECT_FALSE(
      cf.TF_ItemPrecision("779", "Vino", M(1), M(121), M(0), M(21), M(0), M(0), M(0), "", "", "", false));
  const auto t = SinConsultas(Decodificar(fake_->Tramas()));
  // The address lines and the customer's data must come before "@", which opens the invoice. The
  // customer's tax number loses its hyphens. The price goes whole, 121.0000, even for letter A,
  // unlike Epson's invoice line, which is sent net.
  ComoEsperadas(t, {{"\x7F", {}},
                    {"s", {}},
                    {"]", {"0009", "Calle 1"}},
                    {"]", {"0010", "Rosario"}},
                    {"b", {"Cliente SA", "20123456786", "I", "C"}},
                    {"@", {"A", "T"}},
                    {"B", {"Vino", "1.0000", "121.0000", "21.00", "M", "0.00000000", "0", "T"}}});
}

}  // namespace
