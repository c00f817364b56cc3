#pragma once
// Value helpers used everywhere: money and quantity masks, the fixed-point
// money texts and rounding, number texts for SQL and for the screen, date and
// time texts (Spanish names, relative times, ISO-8601 for the cloud and the
// database), small text utilities of the ticket and label printers, JSON
// member getters, order-line arithmetic and a few lookup tables.
//
// Every helper is a free function without state of its own. The shared data
// they read (the separators below, the configured decimals and flags of
// LocalPOS, the units table) is set before worker threads start.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Currency.h"
#include "platform/FechaHora.h"

// ---------------------------------------------------------------------------
// Separators of the process's locale.

struct TFormatoNumeros {
  char SeparadorDecimal = '.';  // D
  char SeparadorMiles = ',';    // as the locale gives it; '\0' when it has none
  char SeparadorFecha = '/';    // stands for "/" in the display date patterns
  char SeparadorHora = ':';     // stands for ":" in the display time patterns
};
extern TFormatoNumeros FormatoNumeros;

// Reads D and the thousands separator from the current C locale (the
// application object sets it from the environment). A separator that is not
// one byte counts as absent; D then stays ".".
void InicializarFormatoNumeros();

// D, and the grouping separator G: the locale's thousands separator, or, when
// it is empty or equal to D, "." when D is "," and "," otherwise.
char SeparadorDecimal();
char SeparadorGrupo();

// ---------------------------------------------------------------------------
// Money and quantity.

// "#,##0" / "#,##0.00"... and "0" / "0.00"... after the configured decimals.
std::string MascaraMoneda();
std::string MascaraCantidad();
// A real with the configured decimals, D and G, halves away from zero.
std::string FormatearMoneda(double valor);
std::string FormatearMiles(double valor);
// An amount with 0 to 4 decimals (halves up on the magnitude, the sign of the
// unrounded amount); other decimals raise. No grouping / grouped with G.
std::string FormatearMonedaSinMiles(Currency importe, int decimales);
std::string FormatearMonedaConMiles(Currency importe, int decimales);
// FormatearMonedaConMiles with the configured decimals (taken into 0 to 4).
std::string MonedaATexto(Currency importe);
// Reads an amount typed by a person; never raises: the default when there is
// nothing to read or the digits do not fit.
Currency TextoAMoneda(const std::string& texto, Currency porDefecto);

// ---------------------------------------------------------------------------
// Rounding.

// trunc(v ± 0.5) / p with p = 10^decimales, on the binary value (2.675 to 2
// decimals gives 2.67); halves away from zero.
double Redondear(int decimales, double valor);
double RedondearA4Decimales(double valor);
// Decimals 0 to 3 round the magnitude, halves up; others return it unchanged.
Currency RedondearMoneda(Currency importe, int decimales);
// paso × the nearest integer to valor / paso, halves to even.
double RedondearAMultiplo(double valor, double paso);

// ---------------------------------------------------------------------------
// Number texts.

// "0.0000" with "." whatever the locale, no grouping: the text of a number
// inside an SQL statement.
std::string RealASQL(double valor);
// "0.00" with ".", no grouping.
std::string RealATexto2Decimales(double valor);
// A real with the given decimals and ".", halves away from zero after taking
// the value to 15 significant digits (the form of every number text here).
std::string RealATextoPunto(double valor, int decimales);
// When D is not "." and the text holds no D, every "." becomes D.
std::string NormalizarSeparadorDecimal(const std::string& texto);
// G removed, read with D; the default when unreadable.
double StrToFloatSeguro(const std::string& texto, double porDefecto);
// Every "." becomes D, then read; raises EConvertError when unreadable.
double StrToFloatPunto(const std::string& texto);

// ---------------------------------------------------------------------------
// Dates and times.

int64_t MilisegundosDesde1970();
std::string FechaHoraATexto(TDateTime fecha);  // "dd/mm/yyyy hh:MM:ss"
std::string NombreDia(TDateTime fecha);
std::string NombreMes(TDateTime fecha);
std::string FechaLarga(TDateTime fecha);  // "Miércoles, 5 de Marzo"
// "hace ..." / "en ..." from moment b to moment a.
std::string TiempoRelativo(TDateTime a, TDateTime b);
// Local date-time to UTC "yyyy-mm-ddThh:nn:ss.zzzZ" with the current offset.
std::string FechaAISO(TDateTime fecha);
std::string FechaAISOSQL(TDateTime fecha);
// UTC minus 5 hours as "yyyy-mm-ddThh:nn:ss-05:00".
std::string FechaAISOMenos0500(TDateTime fecha);
TDateTime UTCALocal(TDateTime utc);
// An ISO text with an optional zone (+hh:mm, -hh:mm, Z) to local time.
TDateTime ISOConHusoALocal(const std::string& iso);
std::string FechaISOATexto(const std::string& iso);  // "dd/mm/yy hh:nn:ss"
std::string FechaISOATextoMas5Horas(const std::string& iso);
// Reads "yyyy-mm-dd?HH:nn:ss?" as local time and gives FechaAISO of it.
std::string NormalizarFechaISO(const std::string& texto);
// Reads "yyyy-mm-dd?HH:nn:ss.zzz?" without zone conversion; raises.
TDateTime ISOAFecha(const std::string& texto);
// ISOAFecha then UTCALocal; 0 on any error.
TDateTime ISOAFechaLocal(const std::string& texto);

// ---------------------------------------------------------------------------
// Text utilities (UTF-8; lengths in bytes unless said otherwise). The helpers
// that cut a text to a length never split a UTF-8 character: a character that
// would be left incomplete is dropped whole.

std::string QuitarAcentos(const std::string& texto);
std::string ExtraerTalle(const std::string& nombre);
bool EstaEnListaComas(const std::string& lista, const std::string& valor);
std::string QuitarCerosIzquierda(const std::string& texto);
std::string TextoEntreParentesis(const std::string& texto);
int ContarCaracter(const std::string& texto, char caracter);
std::string StreamATexto(std::istream& stream);
std::string BoolATF(bool valor);
int BoolToInt(bool valor);
std::string TruncarConPuntos(const std::string& texto, int largo);
std::string TextoEntre(const std::string& texto, const std::string& inicio, const std::string& fin);
void PartirTexto(const std::string& delimitador, const std::string& texto, std::vector<std::string>& lista);
int BuscarPrefijoEnLista(const std::string& texto, const std::vector<std::string>& lista);
std::string AlinearIzquierda(const std::string& texto, int ancho);
std::string AlinearDerecha(const std::string& texto, int ancho);
// Word wrap at a width counted in characters; broken lines keep their blank.
std::string AjustarTextoAncho(const std::string& texto, int ancho);
bool EsCampoInterno(const std::string& nombreCampo);
// Replaces malformed UTF-8 sequences.
std::string NormalizarTexto(const std::string& texto);
std::string SoloDigitos(const std::string& texto);
// "LEYENDA=a X b" gives a and b; otherwise False and a, b untouched.
bool SepararLeyenda(const std::string& comentario, std::string& a, std::string& b);

// ---------------------------------------------------------------------------
// JSON, order lines and lookups.

std::string JSONObtenerTexto(const nlohmann::ordered_json& objeto, const std::string& miembro,
                             const std::string& porDefecto);
double JSONObtenerReal(const nlohmann::ordered_json& objeto, const std::string& miembro, double porDefecto);

double CalcularNetoRenglon(double cantidad, double precioUnitario, double descuento, double porcentajeIVA,
                           double porcentajeOtros);
void CalcularImpuestosRenglon(double cantidad, double neto, double deduccion1, double deduccion2,
                              double impuestoFijoUnitario, double porcentajeIVA, double porcentajeOtros,
                              double& impuesto, double& base);

void CargarTablaUnidadesAFIP();
void CargarUnidadesDeMedida(std::vector<std::string>& lista);
int CodigoUnidadDeMedida(const std::string& nombre);

std::string NombreMarcaTarjeta(const std::string& clave);

// The kind of the sale in progress.
enum TTipoVenta { tvVenta = 0, tvNC = 1, tvNCVenta = 2 };
// True for the two credit-note kinds.
bool EsTipoTarjeta(TTipoVenta tipo);

void ObtenerRangoDeMesas(int32_t& desde, int32_t& hasta);
std::string ArchivoAsignarMesas();
// Looks for a "key;value" line whose value equals the sought one; raises when
// the file cannot be opened or read.
bool BuscarValorEnArchivo(const std::string& archivo, const std::string& valor, std::string& clave,
                          std::string& valorEncontrado);
