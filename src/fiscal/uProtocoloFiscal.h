#pragma once
// The vocabulary of the second-generation fiscal printers that take one JSON
// command per HTTP request on "/fiscal.json": every coded value of their
// commands and answers is a member of one of these closed enumerations.
//
// Ordinals run from 0 without gaps in the order below; other parts of the
// program pass and store them (a non-fiscal document opens tcGenerico, 38),
// so the order is part of the contract. On the wire a member is its name
// without the two-letter prefix, letter case kept ("tcTiqueFacturaA" travels
// as "TiqueFacturaA", "umKWH" as "KWH").
//
// For each enumeration: the table <Name>Str of wire texts indexed by ordinal,
// and StrTo<Name>, which gives the member whose text equals the given one
// byte for byte (case counts, nothing trimmed) and otherwise throws
// Exception("<function>: parametro \"<text>\" no reconocido."). The one of
// TOpcionCajero is named StrToOpcionCajeroStr, and so is its message.
// The tables are constant-initialised (no start-up order to mind) and the
// functions pure, safe from any thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TTipoReporteJornada : int32_t {
  rjAcumuladoPLUs,
  rjAcumuladoFamilias,
};
extern const std::array<std::string_view, 2> TipoReporteJornadaStr;
TTipoReporteJornada StrToTipoReporteJornada(const std::string& texto);

enum TOpcionCajero : int32_t {
  ocAcumulacionUnCajero,
  ocAcumulacionTodosLosCajeros,
  ocAcumulacionTotalCajeros,
  ocAcumulacionTotalDiario,
};
extern const std::array<std::string_view, 4> OpcionCajeroStr;
TOpcionCajero StrToOpcionCajeroStr(const std::string& texto);

enum TTiposComprobante : int32_t {
  tcNoDocumento,
  tcFacturaA,
  tcNotaDeDebitoA,
  tcNotaDeCreditoA,
  tcReciboA,
  tcFacturaB,
  tcNotaDeDebitoB,
  tcNotaDeCreditoB,
  tcReciboB,
  tcFacturaC,
  tcNotaDeDebitoC,
  tcNotaDeCreditoC,
  tcReciboC,
  tcFacturaM,
  tcNotaDeDebitoM,
  tcNotaDeCreditoM,
  tcReciboM,
  tcInformeDiarioDeCierre,
  tcTiqueFacturaA,
  tcTiqueFacturaB,
  tcTique,
  tcRemitoR,
  tcTiqueNotaCredito,
  tcTiqueFacturaC,
  tcTiqueNotaCreditoA,
  tcTiqueNotaCreditoB,
  tcTiqueNotaCreditoC,
  tcTiqueNotaDebitoA,
  tcTiqueNotaDebitoB,
  tcTiqueNotaDebitoC,
  tcTiqueFacturaM,
  tcTiqueNotaCreditoM,
  tcTiqueNotaDebitoM,
  tcRemitoX,
  tcReciboX,
  tcPresupuestoX,
  tcInformeDeAuditoria,
  tcComprobanteDonacion,
  tcGenerico,
  tcMensajeCF,
  tcEstadisticaDeVentaHorariaYPorRubro,
  tcDetalleDeVentas,
  tcCambioFechaHora,
  tcCambioCategorizacionIVA,
  tcCambioInscripcionIngBrutos,
  tcPruebaPerifericos,
};
extern const std::array<std::string_view, 46> TiposComprobanteStr;
TTiposComprobante StrToTiposComprobante(const std::string& texto);

enum TEstadoAuxiliar : int32_t {
  eaMemoriaAuditoriaLlena,
  eaMemoriaAuditoriaCasiLlena,
  eaDatosClienteAlmacenados,
  eaCodigoBarrasAlmacenado,
  eaModoEntrenamiento,
  eaUltimoComprobanteFueCancelado,
  eaCajeroActivo,
};
extern const std::array<std::string_view, 7> EstadoAuxiliarStr;
TEstadoAuxiliar StrToEstadoAuxiliar(const std::string& texto);

enum TEstadosFiscales : int32_t {
  efDesconocido,
  efNoInicializado,
  efInicioJornadaFiscal,
  efEnJornadaFiscal,
  efVendiendoItems,
  efImprimiendoTextoFiscal,
  efPagando,
  efIngresandoOtrosTributos,
  efRealizandoOperacionAjuste,
  efRealizandoOperacionGlobalIVA,
  efRealizandoOperacionAnticipo,
  efImprimiendoLineasRecibo,
  efImprimiendoTextoNoFiscal,
  efCintaAuditoriaCasiLlena,
  efCintaAuditoriaLlena,
  efControladorFiscalEsperandoBaja,
  efControladorFiscalDadoDeBaja,
  efControladorFiscalBloqueado,
};
extern const std::array<std::string_view, 18> EstadosFiscalesStr;
TEstadosFiscales StrToEstadosFiscales(const std::string& texto);

enum TCondicionesIVA : int32_t {
  ciNoGravado,
  ciExento,
  ciGravado,
};
extern const std::array<std::string_view, 3> CondicionesIVAStr;
TCondicionesIVA StrToCondicionesIVA(const std::string& texto);

enum TModosDeMonto : int32_t {
  mmModoSumaMonto,
  mmModoRestaMonto,
};
extern const std::array<std::string_view, 2> ModosDeMontoStr;
TModosDeMonto StrToModosDeMonto(const std::string& texto);

enum TModosDeImpuestosInternos : int32_t {
  miIIVariableKIVA,
  miIIVariablePorcentual,
  miIIFijoKIVA,
  miIIFijoMonto,
};
extern const std::array<std::string_view, 4> ModosDeImpuestosInternosStr;
TModosDeImpuestosInternos StrToModosDeImpuestosInternos(const std::string& texto);

enum TModosDeDisplay : int32_t {
  mdDisplayNo,
  mdDisplaySi,
  mdDisplayRep,
};
extern const std::array<std::string_view, 3> ModosDeDisplayStr;
TModosDeDisplay StrToModosDeDisplay(const std::string& texto);

enum TModosDePrecio : int32_t {
  mpModoPrecioBase,
  mpModoPrecioTotal,
};
extern const std::array<std::string_view, 2> ModosDePrecioStr;
TModosDePrecio StrToModosDePrecio(const std::string& texto);

enum TUnidadesMedida : int32_t {
  umSinDescripcion,
  umKilo,
  umMetro,
  umMetroCuadrado,
  umMetroCubico,
  umLitro,
  umKWH,
  umUnidad,
  umPar,
  umDocena,
  umQuilate,
  umMillar,
  umMegaUInterActAntib,
  umUnidadInternaActInmung,
  umGramo,
  umMilimetro,
  umMilimetroCubico,
  umKilometro,
  umHectolitro,
  umMegaUnidadIntActInmung,
  umCentimetro,
  umKilogramoActivo,
  umGramoActivo,
  umGramoBase,
  umUIACTHOR,
  umJuegoPaqueteMazoNaipes,
  umMUIACTHOR,
  umCentimetroCubico,
  umUIACTANT,
  umTonelada,
  umDecametroCubico,
  umHectometroCubico,
  umKilometroCubico,
  umMicrogramo,
  umNanogramo,
  umPicogramo,
  umMUIACTANT,
  umUIACTIG,
  umMiligramo,
  umMililitro,
  umCurie,
  umMilicurie,
  umMicrocurie,
  umUInterActHormonal,
  umMegaUInterActHor,
  umKilogramoBase,
  umGruesa,
  umMUIACTIG,
  umKilogramoBruto,
  umPack,
  umHorma,
  umDonacion,
  umAjustes,
  umAnulacion,
  umSenasAnticipos,
  umOtrasUnidades,
  umBonificacion,
};
extern const std::array<std::string_view, 57> UnidadesMedidaStr;
TUnidadesMedida StrToUnidadesMedida(const std::string& texto);

enum TEstadoFiscal : int32_t {
  efErrorMemoriaFiscal,
  efErrorMemoriaTrabajo,
  efErrorMemoriaAuditoria,
  efErrorGeneral,
  efErrorParametro,
  efErrorEstado,
  efErrorAritmetico,
  efMemoriaFiscalLlena,
  efMemoriaFiscalCasiLlena,
  efMemoriaFiscalInicializada,
  efDocumentoFiscalAbierto,
  efDocumentoAbierto,
  efErrorEjecucion,
};
extern const std::array<std::string_view, 13> EstadoFiscalStr;
TEstadoFiscal StrToEstadoFiscal(const std::string& texto);

enum TEstadoImpresoraFiscal : int32_t {
  eiImpresoraOcupada,
  eiErrorImpresora,
  eiImpresoraOffLine,
  eiFaltaPapelJournal,
  eiFaltaPapelReceipt,
  eiTapaAbierta,
  eiCajonAbierto,
  eiOrLogico,
};
extern const std::array<std::string_view, 8> EstadoImpresoraStr;
TEstadoImpresoraFiscal StrToEstadoImpresora(const std::string& texto);

enum TModosDePago : int32_t {
  mpPagar,
  mpAnular,
};
extern const std::array<std::string_view, 2> ModosDePagoStr;
TModosDePago StrToModosDePago(const std::string& texto);

enum TTiposPago : int32_t {
  tpCambio,
  tpCartaDeCreditoDocumentario,
  tpCartaDeCreditoSimple,
  tpCheque,
  tpChequeCancelatorios,
  tpCreditoDocumentario,
  tpCuentaCorriente,
  tpDeposito,
  tpEfectivo,
  tpEndosoDeCheque,
  tpFacturaDeCredito,
  tpGarantiaBancaria,
  tpGiro,
  tpLetraDeCambio,
  tpMedioDePagoDeComercioExterior,
  tpOrdenDePagoDocumentaria,
  tpOrdenDePagoSimple,
  tpPagoContraReembolso,
  tpRemesaDocumentaria,
  tpRemesaSimple,
  tpTarjetaDeCredito,
  tpTarjetaDeDebito,
  tpTicket,
  tpTransferenciaBancaria,
  tpTransferenciaNoBancaria,
  tpOtrosMediosPago,
};
extern const std::array<std::string_view, 26> TiposPagoStr;
TTiposPago StrToTiposPago(const std::string& texto);

enum TTipoReporte : int32_t {
  trReporteX,
  trReporteZ,
};
extern const std::array<std::string_view, 2> TipoReporteStr;
TTipoReporte StrToTipoReporte(const std::string& texto);

enum TTiposDeAjustes : int32_t {
  taAjusteNeg,
  taAjustePos,
  taBonificacionGeneral,
};
extern const std::array<std::string_view, 3> TiposDeAjustesStr;
TTiposDeAjustes StrToTiposDeAjustes(const std::string& texto);

enum TImpresionSubtotal : int32_t {
  isImprimeSubtotal,
  isNoImprimeSubtotal,
};
extern const std::array<std::string_view, 2> ImpresionSubtotalStr;
TImpresionSubtotal StrToImpresionSubtotal(const std::string& texto);

enum TTiposTributos : int32_t {
  ttSinImpuestos,
  ttImpuestosNacionales,
  ttImpuestosProvinciales,
  ttImpuestosMunicipales,
  ttImpuestosInternos,
  ttIIBB,
  ttPercepcionIVA,
  ttPercepcionIIBB,
  ttPercepcionImpuestosMunicipales,
  ttOtrasPercepciones,
  ttImpuestoInternoItem,
  ttOtrosTributos,
};
extern const std::array<std::string_view, 12> TiposTributosStr;
TTiposTributos StrToTiposTributos(const std::string& texto);

enum TTiposDeResponsabilidadesCliente : int32_t {
  rcResponsableInscripto,
  rcResponsableExento,
  rcNoResponsable,
  rcConsumidorFinal,
  rcNoCategorizado,
  rcMonotributo,
  rcMonotributoSocial,
  rcEventual,
  rcEventualSocial,
};
extern const std::array<std::string_view, 9> TiposDeResponsabilidadesClienteStr;
TTiposDeResponsabilidadesCliente StrToTiposDeResponsabilidadesCliente(const std::string& texto);

enum TTiposDeDocumentoCliente : int32_t {
  dcTipoCUIT,
  dcTipoCUIL,
  dcTipoLE,
  dcTipoLC,
  dcTipoDNI,
  dcTipoPasaporte,
  dcTipoCI,
  dcTipoNinguno,
};
extern const std::array<std::string_view, 8> TiposDeDocumentoClienteStr;
TTiposDeDocumentoCliente StrToTiposDeDocumentoCliente(const std::string& texto);
