#pragma once
// TImpresoraFiscal: the driver of the second-generation fiscal printers that
// take one JSON command per HTTP POST on "/fiscal.json" ("HASAR 2DA GEN
// HTTP"). Each operation sends one command and returns either the parsed
// answer (an ordered_json owned by the caller, read through the view of
// fiscal/uRespuestasFiscales.h named beside it) or the answer text.
//
// The object holds the printer address it was made with ("host" or
// "host:port", the configured /IPImpresora) and nothing else, so two threads
// driving two printers, or one printer, never share a writable text. One
// printer runs one document at a time: a caller that sends several commands
// as one document holds BloquearDocumento() across them, so that another
// thread's commands to the same address wait until it ends; a lone command
// takes the lock for itself (with its busy wait).
//
// Failures: the transport never raises; a printer that does not answer (no
// listener, time-out, error status, empty body) gives "{}", which is valid
// for no view. An answer that is not JSON raises Exception("JSON inválido:
// ...") from every operation that parses it. Amounts and rates travel as
// fixed-point texts with "." whatever the locale.
#include <cstdint>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "fiscal/uProtocoloFiscal.h"
#include "fiscal/uRespuestasFiscales.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"

// The waits of the driver, in milliseconds. The program uses the defaults;
// tests shrink them (and put them back) between runs.
struct TTiemposImpresoraFiscal {
  int32_t Conexion = 5000;        // connecting to the printer
  int32_t Lectura = 60000;        // one whole exchange
  int32_t PausaEspera = 300;      // between two polls of a busy controller
  int32_t LimiteEspera = 120000;  // longest busy wait; then the answer is "{}"
};
extern TTiemposImpresoraFiscal TiemposImpresoraFiscal;

class TImpresoraFiscal {
 public:
  // Takes the waits in use at this moment.
  explicit TImpresoraFiscal(std::string direccion);

  const std::string& Direccion() const { return direccion_; }
  TTiemposImpresoraFiscal Tiempos;

  // The lock of this printer's address, held for a whole document.
  std::unique_lock<std::recursive_mutex> BloquearDocumento() const;

  // Sends one command text and returns the answer text ("{}" when there is
  // none). While the answer says the controller is busy (it holds the quoted
  // word "ConsultarEstadoEspera" or "ControladorOcupado"), polls with
  // {"ConsultarEstadoEspera":{}} every Tiempos.PausaEspera until an answer
  // that is not busy, which becomes the result written back as JSON text; a
  // poll without answer ends the wait with "{}", and so does a wait longer
  // than Tiempos.LimiteEspera, so a printer stuck busy cannot hang a sale.
  std::string EnviarComando(const std::string& comando) const;
  std::string Ejecutar(const std::string& comando) const { return EnviarComando(comando); }

  nlohmann::ordered_json ConsultarVersion() const;              // TVersionIF
  nlohmann::ordered_json ConsultarEstado() const;               // TEstadoIF
  nlohmann::ordered_json ConsultarDatosInicializacion() const;  // TDatosInicializacionIF
  std::string ReporteJornada(bool imprimirAcumulados, TDateTime fechaDesde, TDateTime fechaHasta,
                             TTipoReporteJornada tipo, bool detallado, TOpcionCajero opcionCajero, int32_t cajero,
                             bool cerrarJornada) const;
  std::string NivelPrecio(int32_t listaPrecios) const;
  nlohmann::ordered_json ConsultarFechaHora() const;                                 // TFechaHoraIF
  nlohmann::ordered_json ConsultarEstadoEspera() const;                              // TConsultarEstadoEsperaIF
  nlohmann::ordered_json AbrirDocumento(TTiposComprobante codigoComprobante) const;  // TAbrirDocumentoIF
  // Cantidad travels with 9 decimals, PrecioUnitario with 4, the rate and the
  // internal tax with 2; an empty CodigoProducto is left out.
  nlohmann::ordered_json ImprimirItem(const std::string& descripcion, double cantidad, Currency precioUnitario,
                                      TCondicionesIVA condicionIVA, double alicuotaIVA, TModosDeMonto operacionMonto,
                                      TModosDeImpuestosInternos tipoImpuestoInterno, double magnitudImpuestoInterno,
                                      TModosDeDisplay modoDisplay, TModosDePrecio modoBaseTotal,
                                      int32_t unidadReferencia, const std::string& codigoProducto,
                                      const std::string& codigoInterno,
                                      TUnidadesMedida unidadMedida) const;  // TImprimirItemIF
  nlohmann::ordered_json ImprimirDescuentoItem(const std::string& descripcion, Currency monto,
                                               TModosDeDisplay modoDisplay,
                                               TModosDePrecio modoBaseTotal) const;  // TImprimirDescuentoItemIF
  nlohmann::ordered_json ImprimirAjuste(const std::string& descripcion, Currency monto, TModosDeDisplay modoDisplay,
                                        TModosDePrecio modoBaseTotal, const std::string& codigoProducto,
                                        TTiposDeAjustes operacion) const;  // TImprimirAjusteIF
  nlohmann::ordered_json ImprimirOtrosTributos(TTiposTributos codigo, const std::string& descripcion,
                                               Currency baseImponible,
                                               Currency importe) const;  // TImprimirOtrosTributosIF
  nlohmann::ordered_json ConsultarSubtotal(TImpresionSubtotal impresion,
                                           TModosDeDisplay modoDisplay) const;  // TConsultarSubtotalIF
  // Cuotas travels as a text of digits.
  nlohmann::ordered_json ImprimirPago(const std::string& descripcion, Currency monto, TModosDePago operacion,
                                      TModosDeDisplay modoDisplay, const std::string& descripcionAdicional,
                                      TTiposPago codigoFormaPago, uint8_t cuotas, const std::string& cupones,
                                      const std::string& referencia) const;  // TImprimirPagoIF
  nlohmann::ordered_json CerrarDocumento(uint8_t copias,
                                         const std::string& direccionEMail) const;  // TCerrarDocumentoIF
  std::string CerrarJornadaFiscal(TTipoReporte reporte) const;
  nlohmann::ordered_json CierreX() const;  // TCierreXIF
  nlohmann::ordered_json CierreZ() const;  // TCierreZIF
  std::string ImprimirTextoGenerico(const std::string& texto) const;
  nlohmann::ordered_json CargarDatosCliente(const std::string& razonSocial, const std::string& numeroDocumento,
                                            TTiposDeResponsabilidadesCliente responsabilidadIVA,
                                            TTiposDeDocumentoCliente tipoDocumento, const std::string& domicilio,
                                            const std::string& datosAdicionales1, const std::string& datosAdicionales2,
                                            const std::string& datosAdicionales3) const;  // TCargarDatosClienteIF
  nlohmann::ordered_json AbrirCajonDinero() const;                                        // TAbrirCajonDineroIF
  // The answer text, so that a caller sees a refused copy.
  std::string CopiarComprobante(TTiposComprobante codigoComprobante, int32_t numeroComprobante) const;
  nlohmann::ordered_json Cancelar() const;  // TCancelarIF
  // Atributos and Descripcion are left out when empty.
  std::string ConfigurarZona(int32_t numeroLinea, const std::string& descripcion, const std::string& identificadorZona,
                             const std::string& atributos, const std::string& estacion) const;

  // ConsultarEstado valid and its printer status without error.
  bool SinError() const;
  // The printer status of ConsultarEstado; every flag false without answer.
  TResumenDeEstado ResumenDeEstado() const;
  // The printer's clock ("Fecha" yymmdd, "Hora" hhnnss); 1 January 2000
  // 00:00:00 without answer. A date the printer writes wrong raises
  // EConvertError.
  TDateTime FechaHora() const;
  std::string FechaHoraStr() const;  // "dd/mm/yyyy hh:nn:ss"
  // Opens the document and gives its number, or -1 at the first failing
  // test: the answer is not valid; else a ConsultarEstado sent now lacks
  // SinError; else the answer's fiscal status holds efErrorEjecucion.
  int32_t AbrirDocumentoNumero(TTiposComprobante codigoComprobante) const;

  // The unit of measure for a tax authority's unit code; umUnidad for the
  // codes without one of their own.
  static TUnidadesMedida CodigoAFIPAUnidadMedida(int32_t codigo);

 private:
  std::string Enviar(const std::string& cuerpo) const;
  // The command as {"<comando>": parametros}, sent; the answer text.
  std::string EjecutarCon(const char* comando, const nlohmann::ordered_json& parametros) const;

  std::string direccion_;
};
