/*
 * Turns each printer operation into one JSON object, sends it over HTTP and returns the answer as
 * text or parsed JSON. The command methods build their parameters, writing enum values as the
 * texts of their name tables and amounts as decimal texts, then go through EjecutarCon or Ejecutar
 * to EnviarComando, which holds the address lock and polls while the printer is busy. Enviar alone
 * touches the network. The convenience methods near the end call those commands and read the
 * answers through views. The object keeps no document state, so the order of commands within a
 * document is the caller's to keep.
 */
#include "fiscal/uImpresoraFiscal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "fiscal/uPostExt.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

// Each driver copies these values when it is constructed, so a change here reaches only the
// objects made afterwards.
TTiemposImpresoraFiscal TiemposImpresoraFiscal;

namespace {

// Shared by the poll loop and by ConsultarEstadoEspera, so both send exactly the same text.
const char* const kEsperaEstado = "{\"ConsultarEstadoEspera\":{}}";

// The controller is still working on the command: either word as a JSON
// text or member name, anywhere in the answer.
bool RespuestaOcupada(const std::string& respuesta) {
  // The quotes are part of the search, so the words inside a longer message do not count. A poll
  // answer that itself carries the member "ConsultarEstadoEspera" counts as busy too; the wait
  // ends only on an answer without either word.
  return respuesta.find("\"ConsultarEstadoEspera\"") != std::string::npos ||
         respuesta.find("\"ControladorOcupado\"") != std::string::npos;
}

// Makes an owned copy of a name-table text, so that the JSON value does not depend on the view.
std::string Texto(std::string_view s) { return std::string(s); }

// The date as yymmdd, without century or time of day: 5 March 2024 gives "240305".
std::string Fecha6(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", p.anio % 100, p.mes, p.dia);
  return buf;
}

// Two digits of `texto` from `desde`; false when they are not digits.
bool DosDigitos(const std::string& texto, size_t desde, int& valor) {
  // The length is tested first so that both reads below stay inside the text. On a false return
  // `valor` keeps what it had.
  if (desde + 2 > texto.size()) return false;
  const char a = texto[desde], b = texto[desde + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  // With "240305" and `desde` 2 the characters are '0' and '3', which give 0 * 10 + 3 = 3.
  valor = (a - '0') * 10 + (b - '0');
  return true;
}

}  // namespace

TImpresoraFiscal::TImpresoraFiscal(std::string direccion)
    : Tiempos(TiemposImpresoraFiscal), direccion_(std::move(direccion)) {}

// The mutex is found by address, not by object, so two drivers made for the same printer share it.
// It must be recursive: a caller that holds it for a whole document takes it again in
// EnviarComando with every command it sends.
std::unique_lock<std::recursive_mutex> TImpresoraFiscal::BloquearDocumento() const {
  return std::unique_lock<std::recursive_mutex>(BloqueoImpresoraHttp(direccion_));
}

// --- Transport ---------------------------------------------------------------

std::string TImpresoraFiscal::Enviar(const std::string& cuerpo) const {
  TOpcionesPostExt opciones;
  opciones.Ruta = "/fiscal.json";
  opciones.Cabeceras = {
      {"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Connection", "keep-alive"}};
  // The waits come from this object's own copy, so changing Tiempos on one driver does not affect
  // another.
  opciones.TiempoConexion = Tiempos.Conexion;
  opciones.TiempoLectura = Tiempos.Lectura;
  // This printer's exchanges are not logged: a document carries the
  // customer's name and document number.
  opciones.Registrar = false;
  return PostExt(direccion_, cuerpo, opciones);
}

std::string TImpresoraFiscal::EnviarComando(const std::string& comando) const {
  // The command and its polls are one exchange: no other thread's command
  // to this printer may fall in between.
  const auto bloqueo = BloquearDocumento();
  // The command itself is sent once. Everything after this line only polls, so a busy printer does
  // not get the same item or payment twice.
  const std::string respuesta = Enviar(comando);
  // An answer that is not busy goes back exactly as it came, without being parsed; only an answer
  // obtained by polling is rewritten from JSON.
  if (!RespuestaOcupada(respuesta)) return respuesta;

  using Reloj = std::chrono::steady_clock;
  // The limit counts from the first busy answer, not from the sending of the command, and uses the
  // steady clock so that a change of the system time cannot stretch or shorten it. It is tested
  // only between polls, so a poll already under way can run past it by its own time-out.
  const auto limite = Reloj::now() + std::chrono::milliseconds(Tiempos.LimiteEspera);
  for (;;) {
    const auto faltan = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
    // With the default values, 120000 ms of limit and 300 ms of pause, this is reached after at
    // most about 400 polls, fewer when the exchanges themselves take time.
    if (faltan <= 0) {
      LogDebug("Impresora fiscal " + direccion_ + ": sigue ocupada después de " +
               std::to_string(Tiempos.LimiteEspera / 1000) + " s; se deja de esperar.");
      return "{}";
    }
    // The pause is cut to the time left: with 120 ms remaining and a pause of 300 it sleeps 120,
    // polls one last time, and the next turn ends the wait.
    EsperarMs(static_cast<int32_t>(std::min<long long>(faltan, Tiempos.PausaEspera)));
    const std::string sondeo = Enviar(kEsperaEstado);
    if (RespuestaOcupada(sondeo)) continue;
    // A poll without answer arrives as "{}", which passes both busy tests and is returned as it
    // is. A poll answer that is not JSON raises here, and the lock is released as the exception
    // leaves the method.
    const ordered_json json = TextoAJson(sondeo);
    // A second busy test, made on the parsed answer, for a state that the search for the two words
    // did not find.
    if (TConsultarEstadoEsperaIF(json).Ocupado()) continue;
    return JsonATexto(json);
  }
}

// The ordered object keeps members in the order they were assigned, so the parameters travel in
// the order the calling method wrote them.
std::string TImpresoraFiscal::EjecutarCon(const char* comando, const ordered_json& parametros) const {
  ordered_json pedido = ordered_json::object();
  pedido[comando] = parametros;
  return Ejecutar(JsonATexto(pedido));
}

// --- Commands ----------------------------------------------------------------

ordered_json TImpresoraFiscal::ConsultarVersion() const { return TextoAJson(Ejecutar("{\"ConsultarVersion\":{}}")); }
ordered_json TImpresoraFiscal::ConsultarEstado() const { return TextoAJson(Ejecutar("{\"ConsultarEstado\":{}}")); }
ordered_json TImpresoraFiscal::ConsultarDatosInicializacion() const {
  return TextoAJson(Ejecutar("{\"ConsultarDatosInicializacion\":{}}"));
}

std::string TImpresoraFiscal::ReporteJornada(bool imprimirAcumulados, TDateTime fechaDesde, TDateTime fechaHasta,
                                             TTipoReporteJornada tipo, bool detallado, TOpcionCajero opcionCajero,
                                             int32_t cajero, bool cerrarJornada) const {
  // The two dates go as yymmdd texts, while the flags and the cashier number stay JSON booleans
  // and a number.
  ordered_json p;
  p["ImprimirAcumulados"] = imprimirAcumulados;
  p["FechaDesde"] = Fecha6(fechaDesde);
  p["FechaHasta"] = Fecha6(fechaHasta);
  p["Tipo"] = Texto(TipoReporteJornadaStr.at(tipo));
  p["Detallado"] = detallado;
  p["OpcionCajero"] = Texto(OpcionCajeroStr.at(opcionCajero));
  p["Cajero"] = cajero;
  p["CerrarJornada"] = cerrarJornada;
  return EjecutarCon("ReporteJornada", p);
}

std::string TImpresoraFiscal::NivelPrecio(int32_t listaPrecios) const {
  // The JSON library reads a list of pairs that each begin with a text as an object, so the double
  // braces give {"NivelPrecio":{"ListaPrecios":2}} for list 2, not an array.
  return EjecutarCon("NivelPrecio", {{"ListaPrecios", listaPrecios}});
}

ordered_json TImpresoraFiscal::ConsultarFechaHora() const {
  return TextoAJson(Ejecutar("{\"ConsultarFechaHora\":{}}"));
}
// It goes through Ejecutar, so a busy answer is not handed to the caller but waited out as with
// any other command.
ordered_json TImpresoraFiscal::ConsultarEstadoEspera() const { return TextoAJson(Ejecutar(kEsperaEstado)); }

ordered_json TImpresoraFiscal::AbrirDocumento(TTiposComprobante codigoComprobante) const {
  return TextoAJson(
      EjecutarCon("AbrirDocumento", {{"CodigoComprobante", Texto(TiposComprobanteStr.at(codigoComprobante))}}));
}

ordered_json TImpresoraFiscal::ImprimirItem(const std::string& descripcion, double cantidad, Currency precioUnitario,
                                            TCondicionesIVA condicionIVA, double alicuotaIVA,
                                            TModosDeMonto operacionMonto, TModosDeImpuestosInternos tipoImpuestoInterno,
                                            double magnitudImpuestoInterno, TModosDeDisplay modoDisplay,
                                            TModosDePrecio modoBaseTotal, int32_t unidadReferencia,
                                            const std::string& codigoProducto, const std::string& codigoInterno,
                                            TUnidadesMedida unidadMedida) const {
  ordered_json p;
  p["Descripcion"] = descripcion;
  // The value travels as text so that its decimals are fixed: 1.5 goes as "1.500000000", and the
  // unit price below, with four, as "12.5000" for 12.5.
  p["Cantidad"] = RealATextoPunto(cantidad, 9);
  p["PrecioUnitario"] = MonedaATextoPunto(precioUnitario, 4);
  p["CondicionIVA"] = Texto(CondicionesIVAStr.at(condicionIVA));
  p["AlicuotaIVA"] = RealATextoPunto(alicuotaIVA, 2);
  p["OperacionMonto"] = Texto(ModosDeMontoStr.at(operacionMonto));
  p["TipoImpuestoInterno"] = Texto(ModosDeImpuestosInternosStr.at(tipoImpuestoInterno));
  p["MagnitudImpuestoInterno"] = RealATextoPunto(magnitudImpuestoInterno, 2);
  p["Mododisplay"] = Texto(ModosDeDisplayStr.at(modoDisplay));
  p["ModoBaseTotal"] = Texto(ModosDePrecioStr.at(modoBaseTotal));
  p["UnidadReferencia"] = unidadReferencia;
  if (!codigoProducto.empty()) p["CodigoProducto"] = codigoProducto;
  // Unlike the product code above, this one is sent even when it is empty.
  p["CodigoInterno"] = codigoInterno;
  p["UnidadMedida"] = Texto(UnidadesMedidaStr.at(unidadMedida));
  return TextoAJson(EjecutarCon("ImprimirItem", p));
}

ordered_json TImpresoraFiscal::ImprimirDescuentoItem(const std::string& descripcion, Currency monto,
                                                     TModosDeDisplay modoDisplay, TModosDePrecio modoBaseTotal) const {
  ordered_json p;
  p["Descripcion"] = descripcion;
  // Adjustment, tax and payment amounts carry two decimals, against the four of an item's unit
  // price: 12.5 goes as "12.50".
  p["Monto"] = MonedaATextoPunto(monto, 2);
  p["Mododisplay"] = Texto(ModosDeDisplayStr.at(modoDisplay));
  p["ModoBaseTotal"] = Texto(ModosDePrecioStr.at(modoBaseTotal));
  return TextoAJson(EjecutarCon("ImprimirDescuentoItem", p));
}

ordered_json TImpresoraFiscal::ImprimirAjuste(const std::string& descripcion, Currency monto,
                                              TModosDeDisplay modoDisplay, TModosDePrecio modoBaseTotal,
                                              const std::string& codigoProducto, TTiposDeAjustes operacion) const {
  ordered_json p;
  p["Descripcion"] = descripcion;
  p["Monto"] = MonedaATextoPunto(monto, 2);
  p["Mododisplay"] = Texto(ModosDeDisplayStr.at(modoDisplay));
  p["ModoBaseTotal"] = Texto(ModosDePrecioStr.at(modoBaseTotal));
  // Here the product code is sent even when empty, whereas ImprimirItem leaves it out.
  p["CodigoProducto"] = codigoProducto;
  p["Operacion"] = Texto(TiposDeAjustesStr.at(operacion));
  return TextoAJson(EjecutarCon("ImprimirAjuste", p));
}

ordered_json TImpresoraFiscal::ImprimirOtrosTributos(TTiposTributos codigo, const std::string& descripcion,
                                                     Currency baseImponible, Currency importe) const {
  ordered_json p;
  p["Codigo"] = Texto(TiposTributosStr.at(codigo));
  p["Descripcion"] = descripcion;
  p["BaseImponible"] = MonedaATextoPunto(baseImponible, 2);
  p["Importe"] = MonedaATextoPunto(importe, 2);
  return TextoAJson(EjecutarCon("ImprimirOtrosTributos", p));
}

ordered_json TImpresoraFiscal::ConsultarSubtotal(TImpresionSubtotal impresion, TModosDeDisplay modoDisplay) const {
  ordered_json p;
  p["Impresion"] = Texto(ImpresionSubtotalStr.at(impresion));
  p["Mododisplay"] = Texto(ModosDeDisplayStr.at(modoDisplay));
  return TextoAJson(EjecutarCon("ConsultarSubtotal", p));
}

ordered_json TImpresoraFiscal::ImprimirPago(const std::string& descripcion, Currency monto, TModosDePago operacion,
                                            TModosDeDisplay modoDisplay, const std::string& descripcionAdicional,
                                            TTiposPago codigoFormaPago, uint8_t cuotas, const std::string& cupones,
                                            const std::string& referencia) const {
  ordered_json p;
  p["Descripcion"] = descripcion;
  p["Monto"] = MonedaATextoPunto(monto, 2);
  p["Operacion"] = Texto(ModosDePagoStr.at(operacion));
  p["Mododisplay"] = Texto(ModosDeDisplayStr.at(modoDisplay));
  p["DescripcionAdicional"] = descripcionAdicional;
  p["CodigoFormaPago"] = Texto(TiposPagoStr.at(codigoFormaPago));
  // The conversion promotes the byte to an integer first, so 3 instalments give the text "3" and
  // not the character with code 3.
  p["Cuotas"] = std::to_string(cuotas);
  p["Cupones"] = cupones;
  p["Referencia"] = referencia;
  return TextoAJson(EjecutarCon("ImprimirPago", p));
}

ordered_json TImpresoraFiscal::CerrarDocumento(uint8_t copias, const std::string& direccionEMail) const {
  ordered_json p;
  // This byte is stored as a JSON number, 2 for two copies, unlike Cuotas in ImprimirPago, which
  // is a text.
  p["Copias"] = copias;
  p["DireccionEMail"] = direccionEMail;
  return TextoAJson(EjecutarCon("CerrarDocumento", p));
}

// Both closings use this one command and differ only in Reporte. It returns the raw text; CierreX
// and CierreZ parse it, so they raise on an answer that is not JSON while this method does not
// parse the one it returns.
std::string TImpresoraFiscal::CerrarJornadaFiscal(TTipoReporte reporte) const {
  return EjecutarCon("CerrarJornadaFiscal", {{"Reporte", Texto(TipoReporteStr.at(reporte))}});
}
ordered_json TImpresoraFiscal::CierreX() const { return TextoAJson(CerrarJornadaFiscal(trReporteX)); }
ordered_json TImpresoraFiscal::CierreZ() const { return TextoAJson(CerrarJornadaFiscal(trReporteZ)); }

std::string TImpresoraFiscal::ImprimirTextoGenerico(const std::string& texto) const {
  ordered_json p;
  p["Texto"] = texto;
  // The display mode is fixed here; callers cannot choose it as they can for items and payments.
  p["ModoDisplay"] = Texto(ModosDeDisplayStr.at(mdDisplayNo));
  return EjecutarCon("ImprimirTextoGenerico", p);
}

ordered_json TImpresoraFiscal::CargarDatosCliente(const std::string& razonSocial, const std::string& numeroDocumento,
                                                  TTiposDeResponsabilidadesCliente responsabilidadIVA,
                                                  TTiposDeDocumentoCliente tipoDocumento, const std::string& domicilio,
                                                  const std::string& datosAdicionales1,
                                                  const std::string& datosAdicionales2,
                                                  const std::string& datosAdicionales3) const {
  // Every member is sent, the empty ones included, so a customer without additional data still
  // sends three empty texts.
  ordered_json p;
  p["RazonSocial"] = razonSocial;
  p["NumeroDocumento"] = numeroDocumento;
  p["ResponsabilidadIVA"] = Texto(TiposDeResponsabilidadesClienteStr.at(responsabilidadIVA));
  p["TipoDocumento"] = Texto(TiposDeDocumentoClienteStr.at(tipoDocumento));
  p["Domicilio"] = domicilio;
  p["DatosAdicionales1"] = datosAdicionales1;
  p["DatosAdicionales2"] = datosAdicionales2;
  p["DatosAdicionales3"] = datosAdicionales3;
  return TextoAJson(EjecutarCon("CargarDatosCliente", p));
}

ordered_json TImpresoraFiscal::AbrirCajonDinero() const { return TextoAJson(Ejecutar("{\"AbrirCajonDinero\":{}}")); }

std::string TImpresoraFiscal::CopiarComprobante(TTiposComprobante codigoComprobante, int32_t numeroComprobante) const {
  ordered_json p;
  p["CodigoComprobante"] = Texto(TiposComprobanteStr.at(codigoComprobante));
  p["NumeroComprobante"] = numeroComprobante;
  return EjecutarCon("CopiarComprobante", p);
}

ordered_json TImpresoraFiscal::Cancelar() const { return TextoAJson(Ejecutar("{\"Cancelar\":{}}")); }

std::string TImpresoraFiscal::ConfigurarZona(int32_t numeroLinea, const std::string& descripcion,
                                             const std::string& identificadorZona, const std::string& atributos,
                                             const std::string& estacion) const {
  ordered_json p;
  p["NumeroLinea"] = numeroLinea;
  if (!atributos.empty()) p["Atributos"] = atributos;
  if (!descripcion.empty()) p["Descripcion"] = descripcion;
  // The station and the zone identifier always go, even when empty; only the two members above are
  // conditional.
  p["Estacion"] = estacion;
  p["IdentificadorZona"] = identificadorZona;
  return EjecutarCon("ConfigurarZona", p);
}

// --- Convenience -------------------------------------------------------------

TResumenDeEstado TImpresoraFiscal::ResumenDeEstado() const {
  // The answer stays in a named local for as long as the view reads it.
  const ordered_json r = ConsultarEstado();
  const TEstadoIF estado(r);
  return estado.EsValido() ? estado.ResumenDeEstado() : TResumenDeEstado{};
}

// Sends a fresh status query on each call. A printer that does not answer counts as being in
// error, because the default summary has SinError false.
bool TImpresoraFiscal::SinError() const { return ResumenDeEstado().SinError; }

TDateTime TImpresoraFiscal::FechaHora() const {
  const ordered_json r = ConsultarFechaHora();
  const TFechaHoraIF fh(r);
  if (!fh.EsValido()) return CodificarFechaHora(2000, 1, 1);
  // "240305" and "143000" join into twelve characters, read below as the pairs 24, 3, 5, 14, 30
  // and 0, that is 5 March 2024, 14:30:00.
  const std::string texto = fh.Fecha() + fh.Hora();
  int v[6];
  bool bien = texto.size() == 12;
  // The loop stops at the first pair that is not digits, and `v` is used only when all six were
  // filled. A text of another length is not read at all.
  for (size_t i = 0; bien && i < 6; ++i) bien = DosDigitos(texto, i * 2, v[i]);
  if (!bien) throw EConvertError("La fecha y hora de la impresora fiscal \"" + texto + "\" no es válida.");
  // The two-digit year always falls in 2000 to 2099. The loop checked digits only, so a month such
  // as 13 is left for this call to judge.
  return CodificarFechaHora(2000 + v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::string TImpresoraFiscal::FechaHoraStr() const { return FechaHoraATexto(FechaHora()); }

int32_t TImpresoraFiscal::AbrirDocumentoNumero(TTiposComprobante codigoComprobante) const {
  const ordered_json r = AbrirDocumento(codigoComprobante);
  const TAbrirDocumentoIF abierto(r);
  if (!abierto.EsValido()) return -1;
  // This is a second command, so only a caller that holds BloquearDocumento keeps another thread's
  // commands from falling between the opening and this query. A -1 from here on sends no
  // cancellation: a document the printer did open is left for the caller to deal with.
  if (!ResumenDeEstado().SinError) return -1;
  if (abierto.EstadoFiscal().Contiene(efErrorEjecucion)) return -1;
  return abierto.NumeroComprobante();
}

TUnidadesMedida TImpresoraFiscal::CodigoAFIPAUnidadMedida(int32_t codigo) {
  // The first group of codes is cast directly, which relies on TUnidadesMedida having those same
  // numbers; renumbering the enum would silently change the unit sent. The other four codes are
  // matched to enumerators by name.
  switch (codigo) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 14:
    case 15:
    case 16:
    case 20:
    case 27: return static_cast<TUnidadesMedida>(codigo);
    case 41: return umMiligramo;
    case 47: return umMililitro;
    case 96: return umPack;
    case 98: return umOtrasUnidades;
    default: return umUnidad;
  }
}
