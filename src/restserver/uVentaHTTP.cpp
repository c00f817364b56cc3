/*
 * Turns the API's payment words and Currency amounts into the codes and texts kept with a sale,
 * queries the local tables for cash boxes and sales, and builds JSON error replies. Payment words
 * go through one classifier, which the movement text builds on, and amounts through one rounding
 * step before they are printed. No state is kept here; only the cash box lookup depends on the
 * global LocalPOS.
 */
#include "restserver/uVentaHTTP.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

const char* const kVentaYaExiste = "La venta ya existe.";

TTipoPagoHTTP TipoDePagoHTTP(const std::string& metodo, bool* reconocido) {
  if (reconocido) *reconocido = true;
  if (metodo == "efectivo") return TTipoPagoHTTP::Efectivo;
  if (metodo == "clover" || metodo == "tarjeta" || metodo == "sitef" || metodo == "mppoint")
    return TTipoPagoHTTP::Tarjeta;
  if (metodo == "mercadopago" || metodo == "mp_qr" || metodo == "qr") return TTipoPagoHTTP::MercadoPago;
  if (metodo == "transferencia") return TTipoPagoHTTP::Transferencia;
  if (metodo == "cheque") return TTipoPagoHTTP::Cheque;
  if (reconocido) *reconocido = false;
  return TTipoPagoHTTP::Tarjeta;
}

std::string CondicionPagoMovimiento(const std::string& metodo, const std::string& tarjeta) {
  // The enum alone cannot tell an unknown word from a real card, since both come back as Tarjeta;
  // this flag keeps them apart after the switch.
  bool reconocido = false;
  switch (TipoDePagoHTTP(metodo, &reconocido)) {
    case TTipoPagoHTTP::Efectivo: return "EFECTIVO";
    case TTipoPagoHTTP::MercadoPago: return "MERCADO PAGO";
    case TTipoPagoHTTP::Transferencia: return "TRANSFERENCIA";
    case TTipoPagoHTTP::Cheque: return "CHEQUE";
    case TTipoPagoHTTP::Tarjeta: break;
  }
  if (!reconocido && !metodo.empty()) return AMayusculas(metodo);
  return tarjeta.empty() ? "TARJETA" : tarjeta;
}

std::string CodigoPagoResumen(const Currency (&totales)[5]) {
  static const char* const kCodigos[5] = {"EFE", "CRE", "MP", "TRA", "CH1"};
  for (int i = 0; i < 5; ++i) {
    Currency otros;
    for (int k = 0; k < 5; ++k)
      if (k != i) otros = otros + totales[k];
    // No positive total, as with all zeros or a single negative one, matches no kind and ends as
    // MIX.
    if (totales[i] > Currency() && otros == Currency()) return kCodigos[i];
  }
  return "MIX";
}

Currency RedondearCentavos(Currency c) {
  const int64_t r = c.Raw();
  // A cent is 100 raw units and % keeps the sign, so both directions mirror: 12350 leaves 50 and
  // becomes 12400, -12350 leaves -50 and becomes -12400.
  const int64_t resto = r % 100;
  int64_t base = r - resto;
  if (resto >= 50) base += 100;
  if (resto <= -50) base -= 100;
  return Currency::FromRaw(base);
}

std::string CajaAbiertaHTTP() {
  return ObtenerValorTabla("id", "Cajas", "fCierre IS NULL AND idPV = ? ORDER BY datetime(fInicio) DESC",
                           {TParametroSQL(1, TValor::Entero(LocalPOS.IdPVActual))});
}

void AsegurarIndiceNumerosVenta() {
  std::string error;
  if (!EjecutarQuery("Ventas",
                     "CREATE UNIQUE INDEX IF NOT EXISTS ixVentasNumeroUnico ON Ventas (idPV, idTipoDoc, idNumDoc)",
                     error))
    LogTiempo("No se pudo crear el índice único de números de venta: " + error);
}

int64_t NumeroDeVenta(const std::string& idVenta) {
  const int32_t n = ObtenerValorTablaInt("idNumDoc", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  // A missing sale and a stored number 0 look the same to the caller.
  return n == kSinValorEntero ? 0 : n;
}

bool VentaExiste(const std::string& idVenta) {
  return ObtenerValorTablaInt("count(*)", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))}) > 0;
}

std::string RespuestaMensajeError(const std::string& texto) {
  // JsonATexto supplies the quotes around the text, so the literals here must not add them.
  return "{\"error\": true, \"mensaje\": " + JsonATexto(ordered_json(texto)) + "}";
}

std::string RespuestaExcepcion(const std::string& texto) {
  return "{\"error\": " + JsonATexto(ordered_json(texto)) + ", \"error_code\":\"EXCEPTION\"}";
}

std::string DosDecimales(Currency c) {
  const int64_t r = RedondearCentavos(c).Raw() / 100;
  // The sign is split off because whole units lose it: -50 cents divides to 0, yet must print as
  // -0.50.
  const int64_t a = r < 0 ? -r : r;
  std::string centavos = std::to_string(a % 100);
  if (centavos.size() < 2) centavos.insert(0, "0");
  return (r < 0 ? "-" : "") + std::to_string(a / 100) + "." + centavos;
}

std::string DosDecimales(double v) { return DosDecimales(Currency::FromDouble(v)); }
