#include "fiscal/uRespuestasFiscales.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/uFormatosNumeros.h"
#include "platform/Exception.h"

using nlohmann::ordered_json;

namespace {

// A status list decoded element by element with the enumeration's reader.
template <typename Conjunto, typename Convertir>
Conjunto DecodificarLista(const ordered_json& valor, Convertir convertir) {
  Conjunto s;
  if (valor.is_null()) return s;
  // A single word is a list of one: a printer that answers "ImpresoraOffLine"
  // alone is off line, not without error; a number or flag is no word.
  if (!valor.is_array() && !valor.is_object()) {
    s.Incluir(convertir(valor.is_string() ? valor.get<std::string>() : valor.dump()));
    return s;
  }
  for (const auto& e : valor) s.Incluir(convertir(e.is_string() ? e.get<std::string>() : e.dump()));
  return s;
}

// The value of a number member: a JSON number, or a text holding a number
// written with ".".
double ValorReal(const ordered_json& v, const std::string& ruta) {
  if (v.is_number()) return v.get<double>();
  double r = 0;
  if (v.is_string() && LeerRealPunto(v.get<std::string>(), r)) return r;
  throw EConvertError("\"" + (v.is_string() ? v.get<std::string>() : v.dump()) + "\" en " + ruta +
                      " no es un número válido");
}

// The general form with 15 significant digits, in the screen's separator.
std::string RealGeneral(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string t(buf, r.ptr);
  for (char& c : t)
    if (c == '.') c = SeparadorDecimal();
  return t;
}

// padre / nombre; a missing member raises the error that names its whole
// path (`ruta` is the path of `padre`, ended by "/").
const ordered_json& Hijo(const ordered_json& padre, const std::string& nombre, const std::string& ruta) {
  if (!padre.is_object() || !padre.contains(nombre))
    throw Exception("Falta \"" + ruta + nombre + "\" en la respuesta de la impresora fiscal.");
  return padre[nombre];
}

std::string Bandera(bool b) { return b ? "-1" : "0"; }

// One item of a comma-separated list, quoted when it holds a blank, a quote,
// a comma or a control character.
std::string ItemDelimitado(const std::string& item) {
  bool comillas = false;
  for (unsigned char c : item)
    if (c <= ' ' || c == '"' || c == ',') comillas = true;
  if (!comillas) return item;
  std::string r = "\"";
  for (char c : item) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

}  // namespace

TSetEstadoAuxiliar JSONASetEstadoAuxiliar(const ordered_json& valor) {
  return DecodificarLista<TSetEstadoAuxiliar>(valor, StrToEstadoAuxiliar);
}
TSetEstadoFiscal JSONASetEstadoFiscal(const ordered_json& valor) {
  return DecodificarLista<TSetEstadoFiscal>(valor, StrToEstadoFiscal);
}
TSetEstadoImpresora JSONASetEstadoImpresora(const ordered_json& valor) {
  return DecodificarLista<TSetEstadoImpresora>(valor, StrToEstadoImpresora);
}

TResumenDeEstado EstadoImpresoraAResumen(TSetEstadoImpresora estado) {
  TResumenDeEstado r;
  r.SinError = true;
  if (estado.Contiene(eiFaltaPapelJournal) || estado.Contiene(eiFaltaPapelReceipt)) {
    r.PocoPapel = r.SinPapel = true;
    r.SinError = false;
  }
  if (estado.Contiene(eiImpresoraOffLine)) {
    r.Offline = true;
    r.SinError = false;
  }
  if (estado.Contiene(eiTapaAbierta)) {
    r.TapaAbierta = true;
    r.SinError = false;
  }
  if (estado.Contiene(eiErrorImpresora)) {
    r.ErrorMecanico = true;
    r.SinError = false;
  }
  return r;
}

std::string ResumenDeEstadoATexto(const TResumenDeEstado& resumen) {
  const std::pair<bool, const char*> items[] = {{resumen.PocoPapel, "Poco Papel"},
                                                {resumen.SinPapel, "Sin Papel"},
                                                {resumen.Offline, "Offline"},
                                                {resumen.TapaAbierta, "Tapa Abierta"},
                                                {resumen.ErrorMecanico, "Error Mecánico"}};
  std::string r;
  for (const auto& [activo, texto] : items) {
    if (!activo) continue;
    if (!r.empty()) r += ',';
    r += ItemDelimitado(texto);
  }
  return r;
}

std::string ResumenDeEstadoADetalle(const TResumenDeEstado& resumen) {
  return "SinError: " + Bandera(resumen.SinError) + "\nPocoPapel: " + Bandera(resumen.PocoPapel) +
         "\nSinPapel: " + Bandera(resumen.SinPapel) + "\nOffline: " + Bandera(resumen.Offline) +
         "\nTapaAbierta: " + Bandera(resumen.TapaAbierta) + "\nErrorMecanico: " + Bandera(resumen.ErrorMecanico) + "\n";
}

// --- Common accessors --------------------------------------------------------

bool TRespuestaIF::EsValido() const { return respuesta_.is_object() && respuesta_.contains(comando_); }

const ordered_json& TRespuestaIF::Comando() const { return Hijo(respuesta_, comando_, ""); }

const ordered_json& TRespuestaIF::Miembro(const std::string& nombre) const {
  return Hijo(Comando(), nombre, std::string(comando_) + "/");
}

const ordered_json& TRespuestaIF::EstadoFiscalJSON() const {
  return Hijo(Miembro("Estado"), "Fiscal", std::string(comando_) + "/Estado/");
}

const ordered_json& TRespuestaIF::EstadoImpresoraJSON() const {
  return Hijo(Miembro("Estado"), "Impresora", std::string(comando_) + "/Estado/");
}

TSetEstadoFiscal TRespuestaIF::EstadoFiscal() const { return JSONASetEstadoFiscal(EstadoFiscalJSON()); }
TSetEstadoImpresora TRespuestaIF::EstadoImpresora() const { return JSONASetEstadoImpresora(EstadoImpresoraJSON()); }
TResumenDeEstado TRespuestaIF::ResumenDeEstado() const { return EstadoImpresoraAResumen(EstadoImpresora()); }
bool TRespuestaIF::Exitoso() const { return EsValido() && ResumenDeEstado().SinError; }

std::string TRespuestaIF::Texto(const std::string& nombre) const {
  const ordered_json& v = Miembro(nombre);
  return v.is_string() ? v.get<std::string>() : v.dump();
}

double TRespuestaIF::Real(const std::string& nombre) const {
  return ValorReal(Miembro(nombre), std::string(comando_) + "/" + nombre);
}

int32_t TRespuestaIF::Entero(const std::string& nombre) const {
  const ordered_json& v = Miembro(nombre);
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(n);
  } else {
    const double d = std::round(ValorReal(v, std::string(comando_) + "/" + nombre));
    if (d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(d);
  }
  throw EConvertError(v.dump() + " en " + std::string(comando_) + "/" + nombre + " no es un entero válido");
}

std::string TRespuestaIF::Linea(const std::string& etiqueta, const std::string& valor) {
  return etiqueta + ": " + valor + "\n";
}

std::string TRespuestaIF::LineaEntero(const std::string& nombre) const {
  return Linea(nombre, std::to_string(Entero(nombre)));
}

std::string TRespuestaIF::LineaReal(const std::string& nombre) const {
  return Linea(nombre, RealGeneral(Real(nombre)));
}

std::string TRespuestaIF::Detalle() const {
  return Linea("EstadoFiscal", EstadoFiscalJSON().dump()) + Linea("EstadoImpresora", EstadoImpresoraJSON().dump());
}

// --- Dumps of the views with members of their own -----------------------------

std::string TVersionIF::Detalle() const {
  return LineaEntero("Secuencia") + TRespuestaIF::Detalle() + LineaTexto("Version") + LineaTexto("Marca") +
         LineaTexto("NombreProducto") + LineaTexto("VersionMotor") + LineaTexto("FechaFirmware") +
         LineaEntero("VersionProtocolo");
}

std::string TEstadoIF::Detalle() const {
  return LineaEntero("Secuencia") + TRespuestaIF::Detalle() + Linea("EstadoAuxiliar", EstadoAuxiliarJSON().dump()) +
         LineaTexto("EstadoInterno") + LineaTexto("ComprobanteEnCurso") + LineaTexto("CodigoComprobante") +
         LineaEntero("NumeroUltimoComprobante") + LineaEntero("CantidadEmitidos") + LineaEntero("CantidadCancelados");
}

std::string TFechaHoraIF::Detalle() const { return TRespuestaIF::Detalle() + LineaTexto("Fecha") + LineaTexto("Hora"); }

std::string TDatosInicializacionIF::Detalle() const {
  return LineaEntero("Secuencia") + TRespuestaIF::Detalle() + LineaTexto("CUIT") + LineaTexto("RazonSocial") +
         LineaTexto("Registro") + LineaTexto("NumeroPos") + LineaTexto("FechaInicioActividades") +
         LineaTexto("IngBrutos") + LineaTexto("ResponsabilidadIVA");
}

std::string TAbrirDocumentoIF::Detalle() const { return TRespuestaIF::Detalle() + LineaEntero("NumeroComprobante"); }

std::string TImprimirPagoIF::Detalle() const {
  std::string saldo = RealATextoPunto(Saldo(), 2);
  for (char& c : saldo)
    if (c == '.') c = SeparadorDecimal();
  return TRespuestaIF::Detalle() + Linea("Saldo", saldo);
}

std::string TCerrarDocumentoIF::Detalle() const {
  return TRespuestaIF::Detalle() + LineaEntero("NumeroComprobante") + LineaEntero("CantidadDePaginas");
}

std::string TCierreXIF::Detalle() const {
  return TRespuestaIF::Detalle() + LineaEntero("Numero") + LineaTexto("FechaInicio") + LineaTexto("HoraInicio") +
         LineaTexto("FechaCierre") + LineaTexto("HoraCierre") + LineaReal("DF_Total") + LineaReal("DF_TotalIVA") +
         LineaReal("DF_TotalTributos") + LineaEntero("DF_CantidadEmitidos") + LineaReal("NC_Total") +
         LineaReal("NC_TotalIVA") + LineaReal("NC_TotalTributos") + LineaEntero("NC_CantidadEmitidos") +
         LineaEntero("DNFH_CantidadEmitidos");
}

std::string TCierreZIF::Detalle() const {
  return TRespuestaIF::Detalle() + LineaTexto("Fecha") + LineaReal("DF_Total") + LineaReal("DF_TotalGravado") +
         LineaReal("DF_TotalNoGravado") + LineaReal("DF_TotalExento") + LineaReal("DF_TotalIVA") +
         LineaReal("DF_TotalTributos") + LineaEntero("DF_CantidadEmitidos") + LineaEntero("DF_CantidadCancelados") +
         LineaReal("NC_Total") + LineaReal("NC_TotalGravado") + LineaReal("NC_TotalNoGravado") +
         LineaReal("NC_TotalExento") + LineaReal("NC_TotalIVA") + LineaReal("NC_TotalTributos") +
         LineaEntero("NC_CantidadEmitidos") + LineaEntero("NC_CantidadCancelados") + LineaReal("DNFH_Total") +
         LineaEntero("DNFH_CantidadEmitidos");
}

std::string TConsultarSubtotalIF::Detalle() const {
  return TRespuestaIF::Detalle() + LineaReal("CantidadItems") + LineaReal("Subtotal") + LineaReal("MontoIVA") +
         LineaReal("MontoPagado") + LineaReal("MontoOtrosTributos") + LineaReal("MontoImpInternos") +
         LineaReal("MontoBase");
}

bool TConsultarEstadoEsperaIF::Ocupado() const {
  return respuesta_.is_object() &&
         (respuesta_.contains("ConsultarEstadoEspera") || respuesta_.contains("ControladorOcupado"));
}
