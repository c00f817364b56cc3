/*
 * Turns the names used by the printer protocol into enum values, with one table of texts per enum.
 * Each conversion function passes its table, the text and its own name to `Miembro`, which returns
 * the position of the match as the enum value. The order of a table therefore matters as much as
 * its spelling: it must follow the numbering of the enum from 0. A text that is not in the table
 * raises an exception, and there is no default value.
 */
#include "fiscal/uProtocoloFiscal.h"

#include "platform/Exception.h"

namespace {

// The first member whose text equals `texto` exactly.
template <typename E, size_t N>
E Miembro(const std::array<std::string_view, N>& textos, const std::string& texto, const char* funcion) {
  // The comparison covers the whole text and its case: "ReporteX" matches, "reportex" and
  // "ReporteX " do not. If a text stood twice in a table, the later position could not be
  // returned.
  for (size_t i = 0; i < N; ++i)
    if (textos[i] == texto) return static_cast<E>(i);
  // The message names both the function and the refused text. The function name is a literal
  // passed by hand, so it has to be changed along with a renamed function.
  throw Exception(std::string(funcion) + ": parametro \"" + texto + "\" no reconocido.");
}

}  // namespace

// `extern` is needed because a const at namespace scope is otherwise local to its file. The size
// is written out on purpose to be kept exact: too many texts do not compile, but too few leave
// empty entries at the end, and an empty input would then match one of them instead of raising.
extern const std::array<std::string_view, 2> TipoReporteJornadaStr = {
    "AcumuladoPLUs",
    "AcumuladoFamilias",
};
TTipoReporteJornada StrToTipoReporteJornada(const std::string& texto) {
  return Miembro<TTipoReporteJornada>(TipoReporteJornadaStr, texto, "StrToTipoReporteJornada");
}

extern const std::array<std::string_view, 4> OpcionCajeroStr = {
    "AcumulacionUnCajero",
    "AcumulacionTodosLosCajeros",
    "AcumulacionTotalCajeros",
    "AcumulacionTotalDiario",
};
// The trailing "Str" belongs to the function's name and appears in the error message too.
TOpcionCajero StrToOpcionCajeroStr(const std::string& texto) {
  return Miembro<TOpcionCajero>(OpcionCajeroStr, texto, "StrToOpcionCajeroStr");
}

// The first names follow a pattern: from position 1, the letters A, B, C and M have four entries
// each, in the order invoice, debit note, credit note, receipt, so FacturaB is 5 and ReciboM 16.
// The Tique names do not: TiqueFacturaA and B are 18 and 19, but C is 23 and M is 30. Values must
// not be computed from the letter there.
extern const std::array<std::string_view, 46> TiposComprobanteStr = {
    "NoDocumento",
    "FacturaA",
    "NotaDeDebitoA",
    "NotaDeCreditoA",
    "ReciboA",
    "FacturaB",
    "NotaDeDebitoB",
    "NotaDeCreditoB",
    "ReciboB",
    "FacturaC",
    "NotaDeDebitoC",
    "NotaDeCreditoC",
    "ReciboC",
    "FacturaM",
    "NotaDeDebitoM",
    "NotaDeCreditoM",
    "ReciboM",
    "InformeDiarioDeCierre",
    "TiqueFacturaA",
    "TiqueFacturaB",
    "Tique",
    "RemitoR",
    "TiqueNotaCredito",
    "TiqueFacturaC",
    "TiqueNotaCreditoA",
    "TiqueNotaCreditoB",
    "TiqueNotaCreditoC",
    "TiqueNotaDebitoA",
    "TiqueNotaDebitoB",
    "TiqueNotaDebitoC",
    "TiqueFacturaM",
    "TiqueNotaCreditoM",
    "TiqueNotaDebitoM",
    "RemitoX",
    "ReciboX",
    "PresupuestoX",
    "InformeDeAuditoria",
    "ComprobanteDonacion",
    "Generico",
    "MensajeCF",
    "EstadisticaDeVentaHorariaYPorRubro",
    "DetalleDeVentas",
    "CambioFechaHora",
    "CambioCategorizacionIVA",
    "CambioInscripcionIngBrutos",
    "PruebaPerifericos",
};
// Several names begin with another one: "Tique" (20), "TiqueNotaCredito" (22) and
// "TiqueNotaCreditoA" (24). Comparing the whole text is what keeps them apart; a prefix match
// would return the wrong document.
TTiposComprobante StrToTiposComprobante(const std::string& texto) {
  return Miembro<TTiposComprobante>(TiposComprobanteStr, texto, "StrToTiposComprobante");
}

extern const std::array<std::string_view, 7> EstadoAuxiliarStr = {
    "MemoriaAuditoriaLlena",  "MemoriaAuditoriaCasiLlena", "DatosClienteAlmacenados",
    "CodigoBarrasAlmacenado", "ModoEntrenamiento",         "UltimoComprobanteFueCancelado",
    "CajeroActivo",
};
// Converts one name per call, and the value is a position, not a bit: "ModoEntrenamiento" gives 4
// and "CajeroActivo" 6. Several states cannot be joined with a bitwise or.
TEstadoAuxiliar StrToEstadoAuxiliar(const std::string& texto) {
  return Miembro<TEstadoAuxiliar>(EstadoAuxiliarStr, texto, "StrToEstadoAuxiliar");
}

// The almost-full entry (13) stands before the full one (14), while in `EstadoAuxiliarStr` the
// full memory comes first. A test such as "at least this value" does not carry over between the
// two enums.
extern const std::array<std::string_view, 18> EstadosFiscalesStr = {
    "Desconocido",
    "NoInicializado",
    "InicioJornadaFiscal",
    "EnJornadaFiscal",
    "VendiendoItems",
    "ImprimiendoTextoFiscal",
    "Pagando",
    "IngresandoOtrosTributos",
    "RealizandoOperacionAjuste",
    "RealizandoOperacionGlobalIVA",
    "RealizandoOperacionAnticipo",
    "ImprimiendoLineasRecibo",
    "ImprimiendoTextoNoFiscal",
    "CintaAuditoriaCasiLlena",
    "CintaAuditoriaLlena",
    "ControladorFiscalEsperandoBaja",
    "ControladorFiscalDadoDeBaja",
    "ControladorFiscalBloqueado",
};
// "Desconocido" is value 0 and is returned for exactly that text. A state name that the table
// lacks raises instead of becoming Desconocido.
TEstadosFiscales StrToEstadosFiscales(const std::string& texto) {
  return Miembro<TEstadosFiscales>(EstadosFiscalesStr, texto, "StrToEstadosFiscales");
}

// The value is no yes-or-no flag: NoGravado is 0, but Exento is 1 and so also non-zero, and
// Gravado is 2.
extern const std::array<std::string_view, 3> CondicionesIVAStr = {
    "NoGravado",
    "Exento",
    "Gravado",
};
TCondicionesIVA StrToCondicionesIVA(const std::string& texto) {
  return Miembro<TCondicionesIVA>(CondicionesIVAStr, texto, "StrToCondicionesIVA");
}

// Adding is 0 and subtracting is 1, so the value cannot serve as a sign or a factor.
extern const std::array<std::string_view, 2> ModosDeMontoStr = {
    "ModoSumaMonto",
    "ModoRestaMonto",
};
TModosDeMonto StrToModosDeMonto(const std::string& texto) {
  return Miembro<TModosDeMonto>(ModosDeMontoStr, texto, "StrToModosDeMonto");
}

// Four separate modes numbered 0 to 3; the prefix "II" is part of the text and has to be present
// in the input.
extern const std::array<std::string_view, 4> ModosDeImpuestosInternosStr = {
    "IIVariableKIVA",
    "IIVariablePorcentual",
    "IIFijoKIVA",
    "IIFijoMonto",
};
TModosDeImpuestosInternos StrToModosDeImpuestosInternos(const std::string& texto) {
  return Miembro<TModosDeImpuestosInternos>(ModosDeImpuestosInternosStr, texto, "StrToModosDeImpuestosInternos");
}

// DisplayRep is a third value, 2, so turning this enum into a bool would merge it with DisplaySi.
extern const std::array<std::string_view, 3> ModosDeDisplayStr = {
    "DisplayNo",
    "DisplaySi",
    "DisplayRep",
};
TModosDeDisplay StrToModosDeDisplay(const std::string& texto) {
  return Miembro<TModosDeDisplay>(ModosDeDisplayStr, texto, "StrToModosDeDisplay");
}

// Position 0 is the base price and 1 the total price; swapping the entries would still compile and
// silently change how each text is read.
extern const std::array<std::string_view, 2> ModosDePrecioStr = {
    "ModoPrecioBase",
    "ModoPrecioTotal",
};
TModosDePrecio StrToModosDePrecio(const std::string& texto) {
  return Miembro<TModosDePrecio>(ModosDePrecioStr, texto, "StrToModosDePrecio");
}

// The order is neither alphabetical nor by kind of measure, so a sorted search would fail. A new
// unit belongs where its enum value says: inserted in the middle, it would shift all that follow.
// Some late entries, such as Donacion (51) or Anulacion (53), are not measures but share the same
// numbering.
extern const std::array<std::string_view, 57> UnidadesMedidaStr = {
    "SinDescripcion",
    "Kilo",
    "Metro",
    "MetroCuadrado",
    "MetroCubico",
    "Litro",
    "KWH",
    "Unidad",
    "Par",
    "Docena",
    "Quilate",
    "Millar",
    "MegaUInterActAntib",
    "UnidadInternaActInmung",
    "Gramo",
    "Milimetro",
    "MilimetroCubico",
    "Kilometro",
    "Hectolitro",
    "MegaUnidadIntActInmung",
    "Centimetro",
    "KilogramoActivo",
    "GramoActivo",
    "GramoBase",
    "UIACTHOR",
    "JuegoPaqueteMazoNaipes",
    "MUIACTHOR",
    "CentimetroCubico",
    "UIACTANT",
    "Tonelada",
    "DecametroCubico",
    "HectometroCubico",
    "KilometroCubico",
    "Microgramo",
    "Nanogramo",
    "Picogramo",
    "MUIACTANT",
    "UIACTIG",
    "Miligramo",
    "Mililitro",
    "Curie",
    "Milicurie",
    "Microcurie",
    "UInterActHormonal",
    "MegaUInterActHor",
    "KilogramoBase",
    "Gruesa",
    "MUIACTIG",
    "KilogramoBruto",
    "Pack",
    "Horma",
    "Donacion",
    "Ajustes",
    "Anulacion",
    "SenasAnticipos",
    "OtrasUnidades",
    "Bonificacion",
};
TUnidadesMedida StrToUnidadesMedida(const std::string& texto) {
  return Miembro<TUnidadesMedida>(UnidadesMedidaStr, texto, "StrToUnidadesMedida");
}

// Not to be confused with `EstadosFiscalesStr`, whose name differs by two letters: that one lists
// the stages of operation, this one errors and memory or document conditions. The tables have no
// text in common, so a name given to the wrong function raises.
extern const std::array<std::string_view, 13> EstadoFiscalStr = {
    "ErrorMemoriaFiscal",     "ErrorMemoriaTrabajo",
    "ErrorMemoriaAuditoria",  "ErrorGeneral",
    "ErrorParametro",         "ErrorEstado",
    "ErrorAritmetico",        "MemoriaFiscalLlena",
    "MemoriaFiscalCasiLlena", "MemoriaFiscalInicializada",
    "DocumentoFiscalAbierto", "DocumentoAbierto",
    "ErrorEjecucion",
};
TEstadoFiscal StrToEstadoFiscal(const std::string& texto) {
  return Miembro<TEstadoFiscal>(EstadoFiscalStr, texto, "StrToEstadoFiscal");
}

// "OrLogico" is an entry like the others, with value 7. Nothing is combined here, and converting
// it says nothing about the remaining seven.
extern const std::array<std::string_view, 8> EstadoImpresoraStr = {
    "ImpresoraOcupada",  "ErrorImpresora", "ImpresoraOffLine", "FaltaPapelJournal",
    "FaltaPapelReceipt", "TapaAbierta",    "CajonAbierto",     "OrLogico",
};
TEstadoImpresoraFiscal StrToEstadoImpresora(const std::string& texto) {
  return Miembro<TEstadoImpresoraFiscal>(EstadoImpresoraStr, texto, "StrToEstadoImpresora");
}

// Pagar is 0 and Anular is 1, so a zero-initialised value means paying.
extern const std::array<std::string_view, 2> ModosDePagoStr = {
    "Pagar",
    "Anular",
};
TModosDePago StrToModosDePago(const std::string& texto) {
  return Miembro<TModosDePago>(ModosDePagoStr, texto, "StrToModosDePago");
}

// Alphabetical except for OtrosMediosPago at the end, but the position still decides the value:
// inserting a name in its alphabetical place renumbers everything after it. Zero is Cambio, not
// Efectivo, which is 8.
extern const std::array<std::string_view, 26> TiposPagoStr = {
    "Cambio",
    "CartaDeCreditoDocumentario",
    "CartaDeCreditoSimple",
    "Cheque",
    "ChequeCancelatorios",
    "CreditoDocumentario",
    "CuentaCorriente",
    "Deposito",
    "Efectivo",
    "EndosoDeCheque",
    "FacturaDeCredito",
    "GarantiaBancaria",
    "Giro",
    "LetraDeCambio",
    "MedioDePagoDeComercioExterior",
    "OrdenDePagoDocumentaria",
    "OrdenDePagoSimple",
    "PagoContraReembolso",
    "RemesaDocumentaria",
    "RemesaSimple",
    "TarjetaDeCredito",
    "TarjetaDeDebito",
    "Ticket",
    "TransferenciaBancaria",
    "TransferenciaNoBancaria",
    "OtrosMediosPago",
};
// Expects the protocol's spelling, "Cheque" or "TransferenciaBancaria"; the capital words that
// `TF_Pago` and `Tic_Pago` compare, such as "CHEQUE", raise here.
TTiposPago StrToTiposPago(const std::string& texto) {
  return Miembro<TTiposPago>(TiposPagoStr, texto, "StrToTiposPago");
}

extern const std::array<std::string_view, 2> TipoReporteStr = {
    "ReporteX",
    "ReporteZ",
};
TTipoReporte StrToTipoReporte(const std::string& texto) {
  return Miembro<TTipoReporte>(TipoReporteStr, texto, "StrToTipoReporte");
}

// The negative adjustment is 0 and the positive one 1, so the number does not carry the sign of
// the adjustment.
extern const std::array<std::string_view, 3> TiposDeAjustesStr = {
    "AjusteNeg",
    "AjustePos",
    "BonificacionGeneral",
};
TTiposDeAjustes StrToTiposDeAjustes(const std::string& texto) {
  return Miembro<TTiposDeAjustes>(TiposDeAjustesStr, texto, "StrToTiposDeAjustes");
}

// Printing the subtotal is 0 and not printing it is 1, the reverse of what a bool would suggest;
// compare with the enum members and do not test for non-zero.
extern const std::array<std::string_view, 2> ImpresionSubtotalStr = {
    "ImprimeSubtotal",
    "NoImprimeSubtotal",
};
TImpresionSubtotal StrToImpresionSubtotal(const std::string& texto) {
  return Miembro<TImpresionSubtotal>(ImpresionSubtotalStr, texto, "StrToImpresionSubtotal");
}

// Two entries are easily mixed up: "ImpuestosInternos" is 4 and "ImpuestoInternoItem" is 10. The
// four perceptions stand together at 6 to 9, but IIBB itself is 5.
extern const std::array<std::string_view, 12> TiposTributosStr = {
    "SinImpuestos",         "ImpuestosNacionales", "ImpuestosProvinciales",
    "ImpuestosMunicipales", "ImpuestosInternos",   "IIBB",
    "PercepcionIVA",        "PercepcionIIBB",      "PercepcionImpuestosMunicipales",
    "OtrasPercepciones",    "ImpuestoInternoItem", "OtrosTributos",
};
TTiposTributos StrToTiposTributos(const std::string& texto) {
  return Miembro<TTiposTributos>(TiposTributosStr, texto, "StrToTiposTributos");
}

// Zero is ResponsableInscripto and ConsumidorFinal is 3, so a value left at zero would stand for a
// registered taxpayer and not for an anonymous buyer.
extern const std::array<std::string_view, 9> TiposDeResponsabilidadesClienteStr = {
    "ResponsableInscripto", "ResponsableExento", "NoResponsable", "ConsumidorFinal", "NoCategorizado",
    "Monotributo",          "MonotributoSocial", "Eventual",      "EventualSocial",
};
TTiposDeResponsabilidadesCliente StrToTiposDeResponsabilidadesCliente(const std::string& texto) {
  return Miembro<TTiposDeResponsabilidadesCliente>(TiposDeResponsabilidadesClienteStr, texto,
                                                   "StrToTiposDeResponsabilidadesCliente");
}

// The entry for no document is the last, 7, while 0 is TipoCUIT. A customer without a document
// therefore needs TipoNinguno set explicitly; a zeroed value does not express it.
extern const std::array<std::string_view, 8> TiposDeDocumentoClienteStr = {
    "TipoCUIT", "TipoCUIL", "TipoLE", "TipoLC", "TipoDNI", "TipoPasaporte", "TipoCI", "TipoNinguno",
};
TTiposDeDocumentoCliente StrToTiposDeDocumentoCliente(const std::string& texto) {
  return Miembro<TTiposDeDocumentoCliente>(TiposDeDocumentoClienteStr, texto, "StrToTiposDeDocumentoCliente");
}
