#pragma once
// Typed readers over the answers of the second-generation fiscal printers
// that take JSON over HTTP (fiscal/uImpresoraFiscal.h).
//
// An answer is an object with one member named after the command (C), whose
// value holds "Estado" {"Impresora": [...], "Fiscal": [...]} and the
// command's own members. Each view keeps its own copy of one parsed answer
// (answers are small), so a view built on a temporary answer stays sound.
//
// EsValido never raises: it says whether C is there ("{}", the answer of a
// printer that did not answer, is valid for no view). Every other accessor
// expects a valid answer: a missing C, "Estado", status list or member
// raises Exception naming the path ("CerrarJornadaFiscal/Numero"); a status
// word outside its enumeration raises the vocabulary's conversion error; a
// number member that is not a number (nor a text holding one written with
// ".") raises EConvertError.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fiscal/uProtocoloFiscal.h"

// A set over the members of one status enumeration: bit n is the member of
// ordinal n.
template <typename E, typename Bits>
struct TConjuntoEstados {
  Bits Valor = 0;
  bool Contiene(E e) const { return ((Valor >> static_cast<int>(e)) & 1) != 0; }
  void Incluir(E e) { Valor = static_cast<Bits>(Valor | (Bits{1} << static_cast<int>(e))); }
  bool Vacio() const { return Valor == 0; }
  friend bool operator==(TConjuntoEstados a, TConjuntoEstados b) { return a.Valor == b.Valor; }
};
using TSetEstadoAuxiliar = TConjuntoEstados<TEstadoAuxiliar, uint8_t>;
using TSetEstadoFiscal = TConjuntoEstados<TEstadoFiscal, uint16_t>;  // efErrorEjecucion is 4096
using TSetEstadoImpresora = TConjuntoEstados<TEstadoImpresoraFiscal, uint8_t>;

// The printer status reduced to what a caller acts on.
struct TResumenDeEstado {
  bool SinError = false;
  bool PocoPapel = false;
  bool SinPapel = false;
  bool Offline = false;
  bool TapaAbierta = false;
  bool ErrorMecanico = false;
};

// A status list to its set: each element's text converted with its
// enumeration's StrTo function; an object's member values count as the
// elements; a single text is a list of that one word; null gives the
// empty set; a number or flag raises as a word the enumeration lacks.
TSetEstadoAuxiliar JSONASetEstadoAuxiliar(const nlohmann::ordered_json& valor);
TSetEstadoFiscal JSONASetEstadoFiscal(const nlohmann::ordered_json& valor);
TSetEstadoImpresora JSONASetEstadoImpresora(const nlohmann::ordered_json& valor);

// Missing paper (either roll) sets PocoPapel and SinPapel, off line Offline,
// the open cover TapaAbierta, a printer error ErrorMecanico; each of them
// clears SinError. Busy, drawer open and the logical OR change nothing.
TResumenDeEstado EstadoImpresoraAResumen(TSetEstadoImpresora estado);
// The set flags as comma-separated Spanish words, an item with a blank,
// quote, comma or control character in double quotes: `"Poco Papel","Sin
// Papel"`, `Offline,"Tapa Abierta"`; "" when none is set.
std::string ResumenDeEstadoATexto(const TResumenDeEstado& resumen);
// Six lines "SinError: -1" ... "ErrorMecanico: 0", each ended by "\n".
std::string ResumenDeEstadoADetalle(const TResumenDeEstado& resumen);

// What every view reads. Detalle gives one "Label: value\n" line per item;
// numbers in the general form with 15 significant digits and the decimal
// separator of the screen's number settings.
class TRespuestaIF {
 public:
  TRespuestaIF(const nlohmann::ordered_json& respuesta, const char* comando)
      : respuesta_(respuesta), comando_(comando) {}

  bool EsValido() const;
  const nlohmann::ordered_json& EstadoFiscalJSON() const;
  TSetEstadoFiscal EstadoFiscal() const;
  const nlohmann::ordered_json& EstadoImpresoraJSON() const;
  TSetEstadoImpresora EstadoImpresora() const;
  TResumenDeEstado ResumenDeEstado() const;
  // EsValido and the SinError flag; false without raising for an invalid
  // answer.
  bool Exitoso() const;
  // The two status lines.
  std::string Detalle() const;

 protected:
  // C / nombre, raising the missing-path error.
  const nlohmann::ordered_json& Miembro(const std::string& nombre) const;
  std::string Texto(const std::string& nombre) const;
  int32_t Entero(const std::string& nombre) const;
  double Real(const std::string& nombre) const;
  // Detalle's lines.
  static std::string Linea(const std::string& etiqueta, const std::string& valor);
  std::string LineaTexto(const std::string& nombre) const { return Linea(nombre, Texto(nombre)); }
  std::string LineaEntero(const std::string& nombre) const;
  std::string LineaReal(const std::string& nombre) const;

 private:
  const nlohmann::ordered_json& Comando() const;

  nlohmann::ordered_json respuesta_;
  const char* comando_;
};

class TVersionIF : public TRespuestaIF {
 public:
  explicit TVersionIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ConsultarVersion") {}
  std::string FechaFirmware() const { return Texto("FechaFirmware"); }
  std::string Marca() const { return Texto("Marca"); }
  std::string NombreProducto() const { return Texto("NombreProducto"); }
  int32_t Secuencia() const { return Entero("Secuencia"); }
  std::string Version() const { return Texto("Version"); }
  std::string VersionMotor() const { return Texto("VersionMotor"); }
  int32_t VersionProtocolo() const { return Entero("VersionProtocolo"); }
  std::string Detalle() const;
};

class TEstadoIF : public TRespuestaIF {
 public:
  explicit TEstadoIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ConsultarEstado") {}
  int32_t CantidadCancelados() const { return Entero("CantidadCancelados"); }
  int32_t CantidadEmitidos() const { return Entero("CantidadEmitidos"); }
  TTiposComprobante CodigoComprobante() const { return StrToTiposComprobante(CodigoComprobanteTexto()); }
  std::string CodigoComprobanteTexto() const { return Texto("CodigoComprobante"); }
  TTiposComprobante ComprobanteEnCurso() const { return StrToTiposComprobante(ComprobanteEnCursoTexto()); }
  std::string ComprobanteEnCursoTexto() const { return Texto("ComprobanteEnCurso"); }
  // C / "EstadoAuxiliar", directly under the command, not inside "Estado".
  TSetEstadoAuxiliar EstadoAuxiliar() const { return JSONASetEstadoAuxiliar(EstadoAuxiliarJSON()); }
  const nlohmann::ordered_json& EstadoAuxiliarJSON() const { return Miembro("EstadoAuxiliar"); }
  TEstadosFiscales EstadoInterno() const { return StrToEstadosFiscales(EstadoInternoTexto()); }
  std::string EstadoInternoTexto() const { return Texto("EstadoInterno"); }
  int32_t NumeroUltimoComprobante() const { return Entero("NumeroUltimoComprobante"); }
  int32_t Secuencia() const { return Entero("Secuencia"); }
  std::string Detalle() const;
};

class TFechaHoraIF : public TRespuestaIF {
 public:
  explicit TFechaHoraIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ConsultarFechaHora") {}
  std::string Fecha() const { return Texto("Fecha"); }
  std::string Hora() const { return Texto("Hora"); }
  std::string Detalle() const;
};

class TDatosInicializacionIF : public TRespuestaIF {
 public:
  explicit TDatosInicializacionIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ConsultarDatosInicializacion") {}
  std::string CUIT() const { return Texto("CUIT"); }
  std::string FechaInicioActividades() const { return Texto("FechaInicioActividades"); }
  std::string IngBrutos() const { return Texto("IngBrutos"); }
  std::string NumeroPos() const { return Texto("NumeroPos"); }
  std::string RazonSocial() const { return Texto("RazonSocial"); }
  std::string Registro() const { return Texto("Registro"); }
  std::string ResponsabilidadIVA() const { return Texto("ResponsabilidadIVA"); }
  int32_t Secuencia() const { return Entero("Secuencia"); }
  std::string Detalle() const;
};

class TAbrirDocumentoIF : public TRespuestaIF {
 public:
  explicit TAbrirDocumentoIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "AbrirDocumento") {}
  int32_t NumeroComprobante() const { return Entero("NumeroComprobante"); }
  std::string Detalle() const;
};

class TImprimirItemIF : public TRespuestaIF {
 public:
  explicit TImprimirItemIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ImprimirItem") {}
  int32_t IndiceAuditoria() const { return Entero("IndiceAuditoria"); }
};

class TImprimirDescuentoItemIF : public TRespuestaIF {
 public:
  explicit TImprimirDescuentoItemIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ImprimirDescuentoItem") {}
  int32_t IndiceAuditoria() const { return Entero("IndiceAuditoria"); }
};

class TImprimirPagoIF : public TRespuestaIF {
 public:
  explicit TImprimirPagoIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ImprimirPago") {}
  double Saldo() const { return Real("Saldo"); }
  // Saldo in fixed notation with two decimals.
  std::string Detalle() const;
};

class TCerrarDocumentoIF : public TRespuestaIF {
 public:
  explicit TCerrarDocumentoIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "CerrarDocumento") {}
  int32_t CantidadDePaginas() const { return Entero("CantidadDePaginas"); }
  int32_t NumeroComprobante() const { return Entero("NumeroComprobante"); }
  std::string Detalle() const;
};

// The X and Z closings both answer under "CerrarJornadaFiscal".
class TCierreXIF : public TRespuestaIF {
 public:
  explicit TCierreXIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "CerrarJornadaFiscal") {}
  int32_t DF_CantidadEmitidos() const { return Entero("DF_CantidadEmitidos"); }
  double DF_Total() const { return Real("DF_Total"); }
  double DF_TotalIVA() const { return Real("DF_TotalIVA"); }
  double DF_TotalTributos() const { return Real("DF_TotalTributos"); }
  int32_t DNFH_CantidadEmitidos() const { return Entero("DNFH_CantidadEmitidos"); }
  std::string FechaCierre() const { return Texto("FechaCierre"); }
  std::string FechaInicio() const { return Texto("FechaInicio"); }
  std::string HoraCierre() const { return Texto("HoraCierre"); }
  std::string HoraInicio() const { return Texto("HoraInicio"); }
  int32_t NC_CantidadEmitidos() const { return Entero("NC_CantidadEmitidos"); }
  double NC_Total() const { return Real("NC_Total"); }
  double NC_TotalIVA() const { return Real("NC_TotalIVA"); }
  double NC_TotalTributos() const { return Real("NC_TotalTributos"); }
  int32_t Numero() const { return Entero("Numero"); }
  std::string Detalle() const;
};

class TCierreZIF : public TRespuestaIF {
 public:
  explicit TCierreZIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "CerrarJornadaFiscal") {}
  int32_t DF_CantidadCancelados() const { return Entero("DF_CantidadCancelados"); }
  int32_t DF_CantidadEmitidos() const { return Entero("DF_CantidadEmitidos"); }
  double DF_Total() const { return Real("DF_Total"); }
  double DF_TotalExento() const { return Real("DF_TotalExento"); }
  double DF_TotalGravado() const { return Real("DF_TotalGravado"); }
  double DF_TotalIVA() const { return Real("DF_TotalIVA"); }
  double DF_TotalNoGravado() const { return Real("DF_TotalNoGravado"); }
  double DF_TotalTributos() const { return Real("DF_TotalTributos"); }
  int32_t DNFH_CantidadEmitidos() const { return Entero("DNFH_CantidadEmitidos"); }
  double DNFH_Total() const { return Real("DNFH_Total"); }
  std::string Fecha() const { return Texto("Fecha"); }
  int32_t NC_CantidadCancelados() const { return Entero("NC_CantidadCancelados"); }
  int32_t NC_CantidadEmitidos() const { return Entero("NC_CantidadEmitidos"); }
  double NC_Total() const { return Real("NC_Total"); }
  double NC_TotalExento() const { return Real("NC_TotalExento"); }
  double NC_TotalGravado() const { return Real("NC_TotalGravado"); }
  double NC_TotalIVA() const { return Real("NC_TotalIVA"); }
  double NC_TotalNoGravado() const { return Real("NC_TotalNoGravado"); }
  double NC_TotalTributos() const { return Real("NC_TotalTributos"); }
  std::string Detalle() const;
};

class TImprimirAjusteIF : public TRespuestaIF {
 public:
  explicit TImprimirAjusteIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ImprimirAjuste") {}
  int32_t CantidadIVAs() const { return Entero("CantidadIVAs"); }
  int32_t IndiceAuditoria() const { return Entero("IndiceAuditoria"); }
};

class TConsultarSubtotalIF : public TRespuestaIF {
 public:
  explicit TConsultarSubtotalIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ConsultarSubtotal") {}
  double AjusteRedondeo() const { return Real("AjusteRedondeo"); }
  double CantidadItems() const { return Real("CantidadItems"); }
  double MontoBase() const { return Real("MontoBase"); }
  double MontoImpInternos() const { return Real("MontoImpInternos"); }
  double MontoIVA() const { return Real("MontoIVA"); }
  double MontoOtrosTributos() const { return Real("MontoOtrosTributos"); }
  double MontoPagado() const { return Real("MontoPagado"); }
  double Subtotal() const { return Real("Subtotal"); }
  std::string Detalle() const;
};

class TImprimirOtrosTributosIF : public TRespuestaIF {
 public:
  explicit TImprimirOtrosTributosIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "ImprimirOtrosTributos") {}
};

class TAbrirCajonDineroIF : public TRespuestaIF {
 public:
  explicit TAbrirCajonDineroIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "AbrirCajonDinero") {}
};

class TCargarDatosClienteIF : public TRespuestaIF {
 public:
  explicit TCargarDatosClienteIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "CargarDatosCliente") {}
};

// A cancel succeeds when it is answered at all: the printer status is not
// consulted (a cover left open does not make it fail).
class TCancelarIF : public TRespuestaIF {
 public:
  explicit TCancelarIF(const nlohmann::ordered_json& r) : TRespuestaIF(r, "Cancelar") {}
  bool Exitoso() const { return EsValido(); }
  TResumenDeEstado ResumenDeEstado() const = delete;
};

// The answer of a busy controller: a top-level "ConsultarEstadoEspera" or
// "ControladorOcupado".
class TConsultarEstadoEsperaIF {
 public:
  explicit TConsultarEstadoEsperaIF(const nlohmann::ordered_json& r) : respuesta_(r) {}
  bool Ocupado() const;

 private:
  nlohmann::ordered_json respuesta_;
};
