// The typed readers of the answers of the printers that take JSON over HTTP:
// validity, status sets, the printer summary and its texts, the members of
// the views and the errors of a missing or wrong member.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "fiscal/uRespuestasFiscales.h"
#include "platform/Exception.h"
#include "support/LocalePrueba.h"

namespace {

using nlohmann::ordered_json;

// Builds an answer in the shape the views read: one top-level member named after the command,
// holding "Estado" with its two status lists and then the members of that command.
// Respuesta("ImprimirPago", {"CajonAbierto"}, [], {{"Saldo", 1234.5}}) gives {"ImprimirPago":
// {"Estado": {"Impresora": ["CajonAbierto"], "Fiscal": []}, "Saldo": 1234.5}}. A one-word brace
// list becomes a JSON array of one word, while a bare string stays a string.
ordered_json Respuesta(const std::string& comando, const ordered_json& impresora, const ordered_json& fiscal,
                       ordered_json miembros = ordered_json::object()) {
  ordered_json valor = {{"Estado", {{"Impresora", impresora}, {"Fiscal", fiscal}}}};
  // The extra members sit beside "Estado", not inside it; one named "Estado" would replace the
  // status built above.
  for (auto& [k, v] : miembros.items()) valor[k] = v;
  return {{comando, valor}};
}

// Turns the expected exception into its text, so one comparison checks both that it was raised and
// what it says. When nothing is raised the "(sin error)" text makes that comparison fail with a
// readable message. Exceptions not derived from std::exception pass through.
std::string MensajeDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sin error)";
}

TEST(RespuestasFiscales, LaRespuestaVaciaNoEsValidaParaNingunaVista) {
  const ordered_json vacia = ordered_json::object();
  struct Caso {
    const char* vista;
    std::function<bool()> valido, exitoso;
  };
  // The views are unrelated types, so each is copied into two closures of one common signature;
  // that lets a single table and loop cover them.
  const auto caso = [&](const char* nombre, auto vista) {
    return Caso{nombre, [vista] { return vista.EsValido(); }, [vista] { return vista.Exitoso(); }};
  };
  const std::vector<Caso> casos = {
      caso("TVersionIF", TVersionIF(vacia)),
      caso("TEstadoIF", TEstadoIF(vacia)),
      caso("TFechaHoraIF", TFechaHoraIF(vacia)),
      caso("TDatosInicializacionIF", TDatosInicializacionIF(vacia)),
      caso("TAbrirDocumentoIF", TAbrirDocumentoIF(vacia)),
      caso("TImprimirItemIF", TImprimirItemIF(vacia)),
      caso("TImprimirDescuentoItemIF", TImprimirDescuentoItemIF(vacia)),
      caso("TImprimirPagoIF", TImprimirPagoIF(vacia)),
      caso("TCerrarDocumentoIF", TCerrarDocumentoIF(vacia)),
      caso("TCierreXIF", TCierreXIF(vacia)),
      caso("TCierreZIF", TCierreZIF(vacia)),
      caso("TImprimirAjusteIF", TImprimirAjusteIF(vacia)),
      caso("TConsultarSubtotalIF", TConsultarSubtotalIF(vacia)),
      caso("TImprimirOtrosTributosIF", TImprimirOtrosTributosIF(vacia)),
      caso("TAbrirCajonDineroIF", TAbrirCajonDineroIF(vacia)),
      caso("TCargarDatosClienteIF", TCargarDatosClienteIF(vacia)),
      caso("TCancelarIF", TCancelarIF(vacia)),
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.vista);
    EXPECT_FALSE(c.valido());
    // On an answer that is not valid, Exitoso() has to say false without raising. That differs
    // from a valid answer that lacks "Estado", which raises in MiembrosDeLasVistasYSusErrores.
    EXPECT_FALSE(c.exitoso());
  }
  // This view is asked for Ocupado() and so stays out of the table: an empty answer does not mean
  // a busy controller.
  EXPECT_FALSE(TConsultarEstadoEsperaIF(vacia).Ocupado());
  // Another command's answer is not valid either, and its members cannot be
  // read as this view's.
  const ordered_json otra = Respuesta("ConsultarEstado", ordered_json::array(), ordered_json::array());
  EXPECT_FALSE(TAbrirDocumentoIF(otra).EsValido());
  // The message must name the command the view was looking for, not the one that the answer
  // carries.
  EXPECT_NE(MensajeDe([&] { TAbrirDocumentoIF(otra).NumeroComprobante(); }).find("AbrirDocumento"), std::string::npos);
}

TEST(RespuestasFiscales, ResumenDelEstadoDeLaImpresora) {
  struct Caso {
    const char* nombre;
    ordered_json impresora;
    TResumenDeEstado resumen;  // SinError, PocoPapel, SinPapel, Offline, TapaAbierta, ErrorMecanico
    std::string texto;
  };
  // Missing paper, of the receipt or of the journal, raises both PocoPapel and SinPapel. A busy
  // printer, an open drawer and "OrLogico" are no errors. The status may come as a list, as a
  // single word or as an object, whose values count and whose keys do not. In the text, names that
  // hold a space are quoted and the parts are joined by commas, as in Offline,"Tapa Abierta".
  const std::vector<Caso> casos = {
      {"sin papel", {"FaltaPapelReceipt"}, {false, true, true, false, false, false}, "\"Poco Papel\",\"Sin Papel\""},
      {"sin papel de auditoria",
       {"FaltaPapelJournal"},
       {false, true, true, false, false, false},
       "\"Poco Papel\",\"Sin Papel\""},
      {"ocupada con el cajon abierto",
       {"ImpresoraOcupada", "CajonAbierto", "OrLogico"},
       {true, false, false, false, false, false},
       ""},
      {"lista vacia", ordered_json::array(), {true, false, false, false, false, false}, ""},
      {"un texto en vez de lista: esa palabra", "TapaAbierta", {false, false, false, false, true, false},
       "\"Tapa Abierta\""},
      {"fuera de linea con la tapa abierta",
       {"ImpresoraOffLine", "TapaAbierta"},
       {false, false, false, true, true, false},
       "Offline,\"Tapa Abierta\""},
      {"error mecanico repetido",
       {"ErrorImpresora", "ErrorImpresora"},
       {false, false, false, false, false, true},
       "\"Error Mecánico\""},
      {"objeto: sus valores",
       {{"a", "TapaAbierta"}, {"b", "ImpresoraOcupada"}},
       {false, false, false, false, true, false},
       "\"Tapa Abierta\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The fiscal list is left empty so that the outcome of Exitoso() below depends on the
    // printer's words alone.
    const ordered_json r = Respuesta("AbrirCajonDinero", c.impresora, ordered_json::array());
    const TAbrirCajonDineroIF vista(r);
    ASSERT_TRUE(vista.EsValido());
    const TResumenDeEstado s = vista.ResumenDeEstado();
    EXPECT_EQ(s.SinError, c.resumen.SinError);
    EXPECT_EQ(s.PocoPapel, c.resumen.PocoPapel);
    EXPECT_EQ(s.SinPapel, c.resumen.SinPapel);
    EXPECT_EQ(s.Offline, c.resumen.Offline);
    EXPECT_EQ(s.TapaAbierta, c.resumen.TapaAbierta);
    EXPECT_EQ(s.ErrorMecanico, c.resumen.ErrorMecanico);
    EXPECT_EQ(ResumenDeEstadoATexto(s), c.texto);
    EXPECT_EQ(vista.Exitoso(), c.resumen.SinError);
  }
  // In the detail a true member is written as -1 and a false one as 0, one per line, and the last
  // line ends in a line break too.
  EXPECT_EQ(ResumenDeEstadoADetalle({false, true, true, false, false, false}),
            "SinError: 0\nPocoPapel: -1\nSinPapel: -1\nOffline: 0\nTapaAbierta: 0\nErrorMecanico: 0\n");
}

TEST(RespuestasFiscales, ConjuntosDeEstado) {
  const ordered_json r = Respuesta("CerrarDocumento", ordered_json::array(),
                                   {"DocumentoFiscalAbierto", "ErrorEjecucion", "ErrorEjecucion"});
  const TSetEstadoFiscal fiscal = TCerrarDocumentoIF(r).EstadoFiscal();
  // 5120 is 4096 + 1024, two bits for three words: the repeated "ErrorEjecucion" sets a bit that
  // is already set and must not be added twice.
  EXPECT_EQ(fiscal.Valor, 5120);
  EXPECT_TRUE(fiscal.Contiene(efErrorEjecucion));
  // The word "DocumentoFiscalAbierto" must not set efDocumentoAbierto, a separate value with a
  // similar name.
  EXPECT_FALSE(fiscal.Contiene(efDocumentoAbierto));
  EXPECT_EQ(JSONASetEstadoImpresora(ordered_json::array({"OrLogico"})).Valor, 128);
  // 65 is 64 + 1, one bit for each of the two words.
  EXPECT_EQ(JSONASetEstadoAuxiliar(ordered_json::array({"CajeroActivo", "MemoriaAuditoriaLlena"})).Valor, 65);
  // A null list counts as an empty one, but a bare number does not: below, 12 is taken as the word
  // "12" and refused, never as a ready-made bit mask.
  EXPECT_TRUE(JSONASetEstadoFiscal(nullptr).Vacio());
  EXPECT_EQ(MensajeDe([] { JSONASetEstadoFiscal(12); }), "StrToEstadoFiscal: parametro \"12\" no reconocido.");

  // A word outside its enumeration raises where the list is read.
  const ordered_json malFiscal = Respuesta("CerrarDocumento", ordered_json::array(), {"Foo"});
  EXPECT_EQ(MensajeDe([&] { TCerrarDocumentoIF(malFiscal).EstadoFiscal(); }),
            "StrToEstadoFiscal: parametro \"Foo\" no reconocido.");
  const ordered_json malImpresora = Respuesta("CerrarDocumento", {"SinTinta"}, ordered_json::array());
  // Exitoso() has to decode the printer's list, so an unknown word there raises instead of
  // counting as a plain failure.
  EXPECT_EQ(MensajeDe([&] { TCerrarDocumentoIF(malImpresora).Exitoso(); }),
            "StrToEstadoImpresora: parametro \"SinTinta\" no reconocido.");
  // A number where a word goes is no word either.
  EXPECT_EQ(MensajeDe([] { JSONASetEstadoFiscal(ordered_json::array({3})); }),
            "StrToEstadoFiscal: parametro \"3\" no reconocido.");
}

// Success depends on the command as well as on the status: the same open cover that Cancelar
// tolerates makes AbrirDocumento fail. Even then the number of the failed answer can be read,
// since members do not depend on Exitoso().
TEST(RespuestasFiscales, UnCancelarEsExitosoConLaTapaAbierta) {
  const ordered_json cancelar = Respuesta("Cancelar", {"TapaAbierta"}, ordered_json::array());
  EXPECT_TRUE(TCancelarIF(cancelar).Exitoso());
  const ordered_json abrir =
      Respuesta("AbrirDocumento", {"TapaAbierta"}, ordered_json::array(), {{"NumeroComprobante", 12}});
  EXPECT_FALSE(TAbrirDocumentoIF(abrir).Exitoso());
  EXPECT_EQ(TAbrirDocumentoIF(abrir).NumeroComprobante(), 12);
}

TEST(RespuestasFiscales, MiembrosDeLasVistasYSusErrores) {
  // Amounts and counts come both as JSON numbers and as text with a decimal point, and the view
  // must read either: "1210.50" gives 1210.5 and the text "2.0" gives the integer 2.
  const ordered_json z = Respuesta("CerrarJornadaFiscal", ordered_json::array(), ordered_json::array(),
                                   {{"DF_Total", "1210.50"},
                                    {"DF_CantidadEmitidos", 7},
                                    {"DF_CantidadCancelados", "2.0"},
                                    {"Fecha", "251231"},
                                    {"NC_Total", "abc"}});
  const TCierreZIF cierreZ(z);
  ASSERT_TRUE(cierreZ.EsValido());
  EXPECT_DOUBLE_EQ(cierreZ.DF_Total(), 1210.5);
  EXPECT_EQ(cierreZ.DF_CantidadEmitidos(), 7);
  EXPECT_EQ(cierreZ.DF_CantidadCancelados(), 2);
  EXPECT_EQ(cierreZ.Fecha(), "251231");
  // Text that is no number raises when that member is read; the view stays valid and its other
  // members have been read without trouble.
  EXPECT_THROW(cierreZ.NC_Total(), EConvertError);
  // The X view reads the same member: valid, but what a Z closing lacks is
  // a missing path.
  const TCierreXIF cierreX(z);
  // Both closing views look for the command "CerrarJornadaFiscal", so validity does not tell an X
  // closing from a Z closing. The difference shows when a member is missing, and the error then
  // gives its path as command/member.
  EXPECT_TRUE(cierreX.EsValido());
  EXPECT_EQ(cierreX.DF_CantidadEmitidos(), 7);
  EXPECT_NE(MensajeDe([&] { cierreX.Numero(); }).find("CerrarJornadaFiscal/Numero"), std::string::npos);
  EXPECT_THROW(cierreX.HoraCierre(), Exception);

  // A valid answer without "Estado" cannot give its status.
  const ordered_json sinEstado = {{"ImprimirItem", {{"IndiceAuditoria", 4}}}};
  // Reading a member does not need the status; asking for Exitoso() does, and its error names the
  // missing path.
  EXPECT_EQ(TImprimirItemIF(sinEstado).IndiceAuditoria(), 4);
  EXPECT_NE(MensajeDe([&] { TImprimirItemIF(sinEstado).Exitoso(); }).find("ImprimirItem/Estado"), std::string::npos);

  // The status answer decodes its own members.
  const ordered_json estado = Respuesta("ConsultarEstado", ordered_json::array(), ordered_json::array(),
                                        {{"CodigoComprobante", "TiqueFacturaB"},
                                         {"ComprobanteEnCurso", "NoDocumento"},
                                         {"EstadoAuxiliar", {"CajeroActivo"}},
                                         {"EstadoInterno", "EnJornadaFiscal"},
                                         {"NumeroUltimoComprobante", 3021}});
  const TEstadoIF e(estado);
  EXPECT_EQ(e.CodigoComprobante(), tcTiqueFacturaB);
  EXPECT_EQ(e.ComprobanteEnCurso(), tcNoDocumento);
  EXPECT_TRUE(e.EstadoAuxiliar().Contiene(eaCajeroActivo));
  // The internal state can be read in two ways, as a value of the enumeration and as the word that
  // came in the answer.
  EXPECT_EQ(e.EstadoInterno(), efEnJornadaFiscal);
  EXPECT_EQ(e.EstadoInternoTexto(), "EnJornadaFiscal");
  EXPECT_EQ(e.NumeroUltimoComprobante(), 3021);

  const ordered_json ocupado = {{"ControladorOcupado", ordered_json::object()}};
  // Busy is told by the top-level member "ControladorOcupado", whatever it holds, or by a null
  // answer to the command itself. The same word as the value of another member, as in the last
  // case, does not count.
  EXPECT_TRUE(TConsultarEstadoEsperaIF(ocupado).Ocupado());
  EXPECT_TRUE(TConsultarEstadoEsperaIF(ordered_json{{"ConsultarEstadoEspera", nullptr}}).Ocupado());
  EXPECT_FALSE(TConsultarEstadoEsperaIF(ordered_json{{"Estado", "ControladorOcupado"}}).Ocupado());
}

TEST(RespuestasFiscales, DetalleConElSeparadorDelUsuario) {
  LocaleDelPrograma locale("es_AR.UTF-8");
  // Without the es_AR locale on the machine the test fails here, since the decimal commas expected
  // below could not appear.
  ASSERT_TRUE(locale.Disponible);
  const ordered_json pago = Respuesta("ImprimirPago", {"CajonAbierto"}, ordered_json::array(), {{"Saldo", 1234.5}});
  // Saldo is written with two decimals and no thousands separator, 1234.5 as 1234,50, whereas the
  // subtotal's amounts below keep just the decimals they need: 0.1 as 0,1 and 0 as 0.
  EXPECT_EQ(TImprimirPagoIF(pago).Detalle(), "EstadoFiscal: []\nEstadoImpresora: [\"CajonAbierto\"]\nSaldo: 1234,50\n");
  const ordered_json subtotal = Respuesta("ConsultarSubtotal", ordered_json::array(), ordered_json::array(),
                                          {{"CantidadItems", 2},
                                           {"Subtotal", 0.1},
                                           {"MontoIVA", "21.5"},
                                           {"MontoPagado", 0},
                                           {"MontoOtrosTributos", 0},
                                           {"MontoImpInternos", 0},
                                           {"MontoBase", 100.25}});
  // MontoIVA arrives as the text "21.5" and leaves as 21,5: the answer is read with a point
  // whatever the locale, and the user's separator applies to the output alone.
  EXPECT_EQ(TConsultarSubtotalIF(subtotal).Detalle(),
            "EstadoFiscal: []\nEstadoImpresora: []\nCantidadItems: 2\nSubtotal: 0,1\nMontoIVA: 21,5\n"
            "MontoPagado: 0\nMontoOtrosTributos: 0\nMontoImpInternos: 0\nMontoBase: 100,25\n");
  const ordered_json abrir =
      Respuesta("AbrirDocumento", ordered_json::array(), {"DocumentoFiscalAbierto"}, {{"NumeroComprobante", 55}});
  EXPECT_EQ(TAbrirDocumentoIF(abrir).Detalle(),
            "EstadoFiscal: [\"DocumentoFiscalAbierto\"]\nEstadoImpresora: []\nNumeroComprobante: 55\n");
}

}  // namespace
