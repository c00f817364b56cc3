// The vocabulary of the printers that take JSON over HTTP and the typed
// readers of their answers: every member's wire text both ways, the texts
// that are no member, status sets, the printer summary and its texts, and
// what each view reads or refuses.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "fiscal/uProtocoloFiscal.h"
#include "fiscal/uRespuestasFiscales.h"
#include "platform/Exception.h"
#include "support/LocalePrueba.h"

namespace {

using nlohmann::ordered_json;

// One enumeration: its reader, its text table and its member names as the
// program's callers write them.
struct Vocabulario {
  // Name of the reader as the program spells it, used as the trace label, so a failure inside the
  // shared loop says which enumeration it belongs to.
  std::string funcion;
  // Wire texts copied from the enumeration's table in table order. The position of a text is the
  // number its member is expected to have.
  std::vector<std::string> textos;
  // Reader with its result cast to int. That erases the enumeration type, so readers of unrelated
  // enumerations fit in one vector and share one loop.
  std::function<int(const std::string&)> leer;
  // Member names with their two-letter prefix, in declaration order. They are plain strings typed
  // by hand, so the compiler does not tie them to the real enumerators; a reordered or misspelt
  // entry shows up only when the test runs.
  std::vector<std::string> nombres;
};

// Builds one entry from a text table and its reader. The caller names E, while N is deduced from
// the array, so tables of different lengths go through the same helper. Nothing here compares N
// with the number of names; the round-trip test does that before it indexes either list.
template <typename E, size_t N>
Vocabulario V(const char* funcion, const std::array<std::string_view, N>& tabla, E (*leer)(const std::string&),
              std::vector<std::string> nombres) {
  // The iterator pair builds an owning string from each string_view, which a plain copy of the
  // array could not do because that conversion is explicit. The lambda captures the function
  // pointer by value, so it stays callable after this function returns.
  return {funcion, std::vector<std::string>(tabla.begin(), tabla.end()),
          [leer](const std::string& t) { return static_cast<int>(leer(t)); }, std::move(nombres)};
}

// The list the round-trip test walks. A new enumeration is covered only once it has an entry here,
// and a new member must go at the same position in the names as in its table, with the expected
// total raised to match.
std::vector<Vocabulario> TodosLosVocabularios() {
  // The order of the entries does not matter, but the order of the names inside an entry does.
  // Some enumerations share a prefix, as with "ef" and "mp", so the prefix alone does not tell
  // which entry a name belongs to.
  return {
      V<TTipoReporteJornada>("StrToTipoReporteJornada", TipoReporteJornadaStr, &StrToTipoReporteJornada,
                             {"rjAcumuladoPLUs", "rjAcumuladoFamilias"}),
      V<TOpcionCajero>("StrToOpcionCajeroStr", OpcionCajeroStr, &StrToOpcionCajeroStr,
                       {"ocAcumulacionUnCajero", "ocAcumulacionTodosLosCajeros", "ocAcumulacionTotalCajeros",
                        "ocAcumulacionTotalDiario"}),
      V<TTiposComprobante>("StrToTiposComprobante", TiposComprobanteStr, &StrToTiposComprobante,
                           {"tcNoDocumento",
                            "tcFacturaA",
                            "tcNotaDeDebitoA",
                            "tcNotaDeCreditoA",
                            "tcReciboA",
                            "tcFacturaB",
                            "tcNotaDeDebitoB",
                            "tcNotaDeCreditoB",
                            "tcReciboB",
                            "tcFacturaC",
                            "tcNotaDeDebitoC",
                            "tcNotaDeCreditoC",
                            "tcReciboC",
                            "tcFacturaM",
                            "tcNotaDeDebitoM",
                            "tcNotaDeCreditoM",
                            "tcReciboM",
                            "tcInformeDiarioDeCierre",
                            "tcTiqueFacturaA",
                            "tcTiqueFacturaB",
                            "tcTique",
                            "tcRemitoR",
                            "tcTiqueNotaCredito",
                            "tcTiqueFacturaC",
                            "tcTiqueNotaCreditoA",
                            "tcTiqueNotaCreditoB",
                            "tcTiqueNotaCreditoC",
                            "tcTiqueNotaDebitoA",
                            "tcTiqueNotaDebitoB",
                            "tcTiqueNotaDebitoC",
                            "tcTiqueFacturaM",
                            "tcTiqueNotaCreditoM",
                            "tcTiqueNotaDebitoM",
                            "tcRemitoX",
                            "tcReciboX",
                            "tcPresupuestoX",
                            "tcInformeDeAuditoria",
                            "tcComprobanteDonacion",
                            "tcGenerico",
                            "tcMensajeCF",
                            "tcEstadisticaDeVentaHorariaYPorRubro",
                            "tcDetalleDeVentas",
                            "tcCambioFechaHora",
                            "tcCambioCategorizacionIVA",
                            "tcCambioInscripcionIngBrutos",
                            "tcPruebaPerifericos"}),
      V<TEstadoAuxiliar>(
          "StrToEstadoAuxiliar", EstadoAuxiliarStr, &StrToEstadoAuxiliar,
          {"eaMemoriaAuditoriaLlena", "eaMemoriaAuditoriaCasiLlena", "eaDatosClienteAlmacenados",
           "eaCodigoBarrasAlmacenado", "eaModoEntrenamiento", "eaUltimoComprobanteFueCancelado", "eaCajeroActivo"}),
      V<TEstadosFiscales>(
          "StrToEstadosFiscales", EstadosFiscalesStr, &StrToEstadosFiscales,
          {"efDesconocido", "efNoInicializado", "efInicioJornadaFiscal", "efEnJornadaFiscal", "efVendiendoItems",
           "efImprimiendoTextoFiscal", "efPagando", "efIngresandoOtrosTributos", "efRealizandoOperacionAjuste",
           "efRealizandoOperacionGlobalIVA", "efRealizandoOperacionAnticipo", "efImprimiendoLineasRecibo",
           "efImprimiendoTextoNoFiscal", "efCintaAuditoriaCasiLlena", "efCintaAuditoriaLlena",
           "efControladorFiscalEsperandoBaja", "efControladorFiscalDadoDeBaja", "efControladorFiscalBloqueado"}),
      V<TCondicionesIVA>("StrToCondicionesIVA", CondicionesIVAStr, &StrToCondicionesIVA,
                         {"ciNoGravado", "ciExento", "ciGravado"}),
      V<TModosDeMonto>("StrToModosDeMonto", ModosDeMontoStr, &StrToModosDeMonto,
                       {"mmModoSumaMonto", "mmModoRestaMonto"}),
      V<TModosDeImpuestosInternos>("StrToModosDeImpuestosInternos", ModosDeImpuestosInternosStr,
                                   &StrToModosDeImpuestosInternos,
                                   {"miIIVariableKIVA", "miIIVariablePorcentual", "miIIFijoKIVA", "miIIFijoMonto"}),
      V<TModosDeDisplay>("StrToModosDeDisplay", ModosDeDisplayStr, &StrToModosDeDisplay,
                         {"mdDisplayNo", "mdDisplaySi", "mdDisplayRep"}),
      V<TModosDePrecio>("StrToModosDePrecio", ModosDePrecioStr, &StrToModosDePrecio,
                        {"mpModoPrecioBase", "mpModoPrecioTotal"}),
      V<TUnidadesMedida>("StrToUnidadesMedida", UnidadesMedidaStr, &StrToUnidadesMedida,
                         {"umSinDescripcion",
                          "umKilo",
                          "umMetro",
                          "umMetroCuadrado",
                          "umMetroCubico",
                          "umLitro",
                          "umKWH",
                          "umUnidad",
                          "umPar",
                          "umDocena",
                          "umQuilate",
                          "umMillar",
                          "umMegaUInterActAntib",
                          "umUnidadInternaActInmung",
                          "umGramo",
                          "umMilimetro",
                          "umMilimetroCubico",
                          "umKilometro",
                          "umHectolitro",
                          "umMegaUnidadIntActInmung",
                          "umCentimetro",
                          "umKilogramoActivo",
                          "umGramoActivo",
                          "umGramoBase",
                          "umUIACTHOR",
                          "umJuegoPaqueteMazoNaipes",
                          "umMUIACTHOR",
                          "umCentimetroCubico",
                          "umUIACTANT",
                          "umTonelada",
                          "umDecametroCubico",
                          "umHectometroCubico",
                          "umKilometroCubico",
                          "umMicrogramo",
                          "umNanogramo",
                          "umPicogramo",
                          "umMUIACTANT",
                          "umUIACTIG",
                          "umMiligramo",
                          "umMililitro",
                          "umCurie",
                          "umMilicurie",
                          "umMicrocurie",
                          "umUInterActHormonal",
                          "umMegaUInterActHor",
                          "umKilogramoBase",
                          "umGruesa",
                          "umMUIACTIG",
                          "umKilogramoBruto",
                          "umPack",
                          "umHorma",
                          "umDonacion",
                          "umAjustes",
                          "umAnulacion",
                          "umSenasAnticipos",
                          "umOtrasUnidades",
                          "umBonificacion"}),
      V<TEstadoFiscal>(
          "StrToEstadoFiscal", EstadoFiscalStr, &StrToEstadoFiscal,
          {"efErrorMemoriaFiscal", "efErrorMemoriaTrabajo", "efErrorMemoriaAuditoria", "efErrorGeneral",
           "efErrorParametro", "efErrorEstado", "efErrorAritmetico", "efMemoriaFiscalLlena", "efMemoriaFiscalCasiLlena",
           "efMemoriaFiscalInicializada", "efDocumentoFiscalAbierto", "efDocumentoAbierto", "efErrorEjecucion"}),
      V<TEstadoImpresoraFiscal>("StrToEstadoImpresora", EstadoImpresoraStr, &StrToEstadoImpresora,
                          {"eiImpresoraOcupada", "eiErrorImpresora", "eiImpresoraOffLine", "eiFaltaPapelJournal",
                           "eiFaltaPapelReceipt", "eiTapaAbierta", "eiCajonAbierto", "eiOrLogico"}),
      V<TModosDePago>("StrToModosDePago", ModosDePagoStr, &StrToModosDePago, {"mpPagar", "mpAnular"}),
      V<TTiposPago>("StrToTiposPago", TiposPagoStr, &StrToTiposPago,
                    {"tpCambio",
                     "tpCartaDeCreditoDocumentario",
                     "tpCartaDeCreditoSimple",
                     "tpCheque",
                     "tpChequeCancelatorios",
                     "tpCreditoDocumentario",
                     "tpCuentaCorriente",
                     "tpDeposito",
                     "tpEfectivo",
                     "tpEndosoDeCheque",
                     "tpFacturaDeCredito",
                     "tpGarantiaBancaria",
                     "tpGiro",
                     "tpLetraDeCambio",
                     "tpMedioDePagoDeComercioExterior",
                     "tpOrdenDePagoDocumentaria",
                     "tpOrdenDePagoSimple",
                     "tpPagoContraReembolso",
                     "tpRemesaDocumentaria",
                     "tpRemesaSimple",
                     "tpTarjetaDeCredito",
                     "tpTarjetaDeDebito",
                     "tpTicket",
                     "tpTransferenciaBancaria",
                     "tpTransferenciaNoBancaria",
                     "tpOtrosMediosPago"}),
      V<TTipoReporte>("StrToTipoReporte", TipoReporteStr, &StrToTipoReporte, {"trReporteX", "trReporteZ"}),
      V<TTiposDeAjustes>("StrToTiposDeAjustes", TiposDeAjustesStr, &StrToTiposDeAjustes,
                         {"taAjusteNeg", "taAjustePos", "taBonificacionGeneral"}),
      V<TImpresionSubtotal>("StrToImpresionSubtotal", ImpresionSubtotalStr, &StrToImpresionSubtotal,
                            {"isImprimeSubtotal", "isNoImprimeSubtotal"}),
      V<TTiposTributos>(
          "StrToTiposTributos", TiposTributosStr, &StrToTiposTributos,
          {"ttSinImpuestos", "ttImpuestosNacionales", "ttImpuestosProvinciales", "ttImpuestosMunicipales",
           "ttImpuestosInternos", "ttIIBB", "ttPercepcionIVA", "ttPercepcionIIBB", "ttPercepcionImpuestosMunicipales",
           "ttOtrasPercepciones", "ttImpuestoInternoItem", "ttOtrosTributos"}),
      V<TTiposDeResponsabilidadesCliente>(
          "StrToTiposDeResponsabilidadesCliente", TiposDeResponsabilidadesClienteStr,
          &StrToTiposDeResponsabilidadesCliente,
          {"rcResponsableInscripto", "rcResponsableExento", "rcNoResponsable", "rcConsumidorFinal", "rcNoCategorizado",
           "rcMonotributo", "rcMonotributoSocial", "rcEventual", "rcEventualSocial"}),
      V<TTiposDeDocumentoCliente>("StrToTiposDeDocumentoCliente", TiposDeDocumentoClienteStr,
                                  &StrToTiposDeDocumentoCliente,
                                  {"dcTipoCUIT", "dcTipoCUIL", "dcTipoLE", "dcTipoLC", "dcTipoDNI", "dcTipoPasaporte",
                                   "dcTipoCI", "dcTipoNinguno"}),
  };
}

// For each position i, three things must agree: the text in the table, the name without its
// prefix, and the number the reader returns for that text. For example, position 1 of the receipt
// types pairs "tcFacturaA" with "FacturaA", and reading "FacturaA" must give 1.
TEST(VocabularioFiscal, CadaMiembroVaYVuelveComoSuNombreSinPrefijo) {
  // Running total over the whole list, compared with a fixed figure after the loop.
  size_t miembros = 0;
  // The list is returned by value, and the range-for keeps that temporary alive until the loop
  // ends, so the reference v stays valid.
  for (const auto& v : TodosLosVocabularios()) {
    SCOPED_TRACE(v.funcion);
    // Fatal on purpose: the loop below uses the size of the names to index the texts, and a
    // shorter table would be read past its end. It also stops the test when a table has an entry
    // with no name.
    ASSERT_EQ(v.textos.size(), v.nombres.size());
    for (size_t i = 0; i < v.nombres.size(); ++i) {
      // Dropping two characters removes the prefix: "umKWH" becomes "KWH". A name shorter than two
      // characters would make substr throw.
      EXPECT_EQ(v.textos[i], v.nombres[i].substr(2));
      // Comparing with i requires the members to be numbered from 0 without gaps, in table order.
      // A duplicated text would fail here too, since one text cannot read back as two numbers.
      EXPECT_EQ(v.leer(v.textos[i]), static_cast<int>(i)) << v.textos[i];
    }
    miembros += v.nombres.size();
  }
  // Guards the list itself: if an entry were removed, or a member dropped from both a table and
  // its names, the loop would still pass and only this total would change.
  EXPECT_EQ(miembros, 233u);
  // The loop works with strings and positions and never mentions an enumerator. These checks use
  // the enumerators directly, so a declaration whose order drifts away from its table can be
  // noticed.
  EXPECT_EQ(tcTiqueFacturaA, 18);
  // Same position from the table's side: with the check above, enumerator, number and text are
  // tied together at 18.
  EXPECT_EQ(TiposComprobanteStr[18], "TiqueFacturaA");
  // A second fixed position, twenty places further on, which would move if a member were inserted
  // or removed between the two.
  EXPECT_EQ(tcGenerico, 38);
  // Indexing by the enumerator checks the lookup in the writing direction. The texts picked here
  // and below are written wholly or partly in capitals, where a change of letter case would be
  // easy to make.
  EXPECT_EQ(UnidadesMedidaStr[umKWH], "KWH");
  EXPECT_EQ(TiposTributosStr[ttIIBB], "IIBB");
  // Its neighbour two places on is "MUIACTHOR", one letter longer, so a shifted table would give a
  // text that looks almost right.
  EXPECT_EQ(UnidadesMedidaStr[umUIACTHOR], "UIACTHOR");
  EXPECT_EQ(TipoReporteJornadaStr[rjAcumuladoPLUs], "AcumuladoPLUs");
}

// Matching is exact: a different first letter, a space before or after, an empty text and a name
// that keeps its prefix are all refused. The message must carry the reader's name and the
// offending text unchanged, spaces included.
TEST(VocabularioFiscal, UnTextoQueNoEsDeLaEnumeracionSeRechazaConSuNombre) {
  struct Caso {
    // A closure without a result, because the readers return different enumeration types and only
    // the exception matters here.
    std::function<void()> leer;
    // Complete expected message, also used as the trace label of the case.
    std::string mensaje;
  };
  const std::vector<Caso> casos = {
      {[] { StrToTiposComprobante("tiqueFacturaA"); },
       "StrToTiposComprobante: parametro \"tiqueFacturaA\" no reconocido."},
      {[] { StrToTiposComprobante(" TiqueFacturaA"); },
       "StrToTiposComprobante: parametro \" TiqueFacturaA\" no reconocido."},
      {[] { StrToTiposComprobante(""); }, "StrToTiposComprobante: parametro \"\" no reconocido."},
      {[] { StrToTiposComprobante("tcTiqueFacturaA"); },
       "StrToTiposComprobante: parametro \"tcTiqueFacturaA\" no reconocido."},
      {[] { StrToOpcionCajeroStr("Otro"); }, "StrToOpcionCajeroStr: parametro \"Otro\" no reconocido."},
      // Each reader knows only its own enumeration, even under the same prefix.
      {[] { StrToEstadoFiscal("DisplayNo"); }, "StrToEstadoFiscal: parametro \"DisplayNo\" no reconocido."},
      {[] { StrToEstadosFiscales("ErrorEjecucion"); },
       "StrToEstadosFiscales: parametro \"ErrorEjecucion\" no reconocido."},
      {[] { StrToModosDePago("ModoPrecioBase"); }, "StrToModosDePago: parametro \"ModoPrecioBase\" no reconocido."},
      {[] { StrToUnidadesMedida("Kwh"); }, "StrToUnidadesMedida: parametro \"Kwh\" no reconocido."},
      {[] { StrToTiposTributos("IIBB "); }, "StrToTiposTributos: parametro \"IIBB \" no reconocido."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensaje);
    try {
      c.leer();
      // Reached only when the reader returned normally. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "no se rechazó";
    } catch (const Exception& e) {
      // Compares the whole message, not a fragment. An exception of an unrelated type is not
      // caught here and would end the test, leaving the later cases unchecked.
      EXPECT_EQ(e.Message(), c.mensaje);
    }
  }
  // The same text was refused above by StrToEstadoFiscal. Accepting it here shows that the refusal
  // came from the choice of reader, not from a text that no enumeration knows.
  EXPECT_EQ(StrToModosDeDisplay("DisplayNo"), mdDisplayNo);
  // Counterpart of the StrToModosDePago case: both enumerations use the prefix "mp", yet the text
  // belongs to this one alone.
  EXPECT_EQ(StrToModosDePrecio("ModoPrecioBase"), mpModoPrecioBase);
}

}  // namespace
