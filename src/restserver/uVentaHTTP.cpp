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
    if (totales[i] > Currency() && otros == Currency()) return kCodigos[i];
  }
  return "MIX";
}

Currency RedondearCentavos(Currency c) {
  const int64_t r = c.Raw();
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

void TipoMovimientoVenta(std::string& id, std::string& nombre) {
  id = ObtenerValorTabla("MIN(id)", "TiposMovCaja", "iTipo=1");
  nombre = id.empty() ? std::string()
                      : ObtenerValorTabla("sTipoMovCaja", "TiposMovCaja", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
  if (nombre.empty()) nombre = "Venta Contado";
}

TFilaPedido FilaMovimientoVenta(const TMovimientoVentaHTTP& d, Currency importe) {
  TFilaPedido m = FilaNuevaPedido("MovCaja");
  m.PonerTexto("id", NuevoGUID());
  m.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
  m.PonerEntero("idPV", LocalPOS.IdPVActual);
  m.PonerTexto("idCaja", d.Caja);
  m.PonerTexto("fMovimiento", d.Ahora);
  m.PonerTexto("fCreacion", d.Ahora);
  m.PonerNumero("rImporte", RedondearCentavos(importe).ToDouble());
  if (!d.IdTipo.empty()) m.PonerTexto("idTipoMovCaja", d.IdTipo);
  m.PonerTexto("sTipoMovCaja", d.NombreTipo);
  m.PonerTexto("bMovimientoAuto", "T");
  m.PonerTexto("bAnulado", "F");
  m.PonerTexto("sObservacion", "Venta a " + d.Cliente);
  m.PonerTexto("idVenta", d.IdVenta);
  m.PonerTexto("sCondPago", d.CondPago);
  return m;
}

void AsegurarIndiceNumerosVenta() {
  std::string error;
  if (!EjecutarQuery("Ventas",
                     "CREATE UNIQUE INDEX IF NOT EXISTS ixVentasNumeroUnico ON Ventas (idPV, idTipoDoc, idNumDoc)",
                     error))
    LogTiempo("No se pudo crear el índice único de números de venta: " + error);
}

namespace {

// The row's INSERT with one more column whose value the statement reads
// itself (`expresion`, with its own bound values), inside the transaction.
void GuardarConExpresion(TEscrituraPedidoHTTP& w, TFilaPedido& fila, const std::string& columna,
                         const std::string& expresion, const std::vector<TValor>& valores,
                         const std::string& prefijoError) {
  fila.Poner(columna, TValor());
  TSentenciaSQL s = fila.Sentencia(AhoraPedidoHTTP(), ExtraerUsuario(LocalPOS.lastuser));
  fila.Nueva = false;
  const size_t marcas = s.Texto.find(") VALUES (");
  if (marcas == std::string::npos || s.Texto.back() != ')') throw Exception(prefijoError + "sentencia inválida");
  s.Texto.insert(marcas, ", \"" + columna + "\"");
  s.Texto.pop_back();
  s.Texto += ", " + expresion + ")";
  for (const TValor& v : valores) s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, v);
  w.Sentencia(fila.Estructura().Tabla, s.Texto, s.Parametros, prefijoError);
}

}  // namespace

void GuardarVentaNumerada(TEscrituraPedidoHTTP& w, TFilaPedido& venta, const std::string& tipoNumeracion,
                          const std::string& prefijoError) {
  GuardarConExpresion(w, venta, "idNumDoc",
                      "(SELECT COALESCE(MAX(CAST(idNumDoc AS INTEGER)), 0) + 1 FROM Ventas WHERE idPV = ? AND "
                      "idTipoDoc = ?)",
                      {TValor::Entero(LocalPOS.IdPVActual), TValor::Texto(tipoNumeracion)}, prefijoError);
}

void GuardarItemNumerado(TEscrituraPedidoHTTP& w, TFilaPedido& item, const std::string& idVenta,
                         const std::string& prefijoError) {
  GuardarConExpresion(w, item, "idNumDoc", "(SELECT idNumDoc FROM Ventas WHERE id = ?)", {TValor::Texto(idVenta)},
                      prefijoError);
}

int64_t NumeroDeVenta(const std::string& idVenta) {
  const int32_t n = ObtenerValorTablaInt("idNumDoc", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  return n == kSinValorEntero ? 0 : n;
}

bool VentaExiste(const std::string& idVenta) {
  return ObtenerValorTablaInt("count(*)", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))}) > 0;
}

std::string RespuestaMensajeError(const std::string& texto) {
  return "{\"error\": true, \"mensaje\": " + JsonATexto(ordered_json(texto)) + "}";
}

std::string RespuestaExcepcion(const std::string& texto) {
  return "{\"error\": " + JsonATexto(ordered_json(texto)) + ", \"error_code\":\"EXCEPTION\"}";
}

std::string DosDecimales(Currency c) {
  const int64_t r = RedondearCentavos(c).Raw() / 100;
  const int64_t a = r < 0 ? -r : r;
  std::string centavos = std::to_string(a % 100);
  if (centavos.size() < 2) centavos.insert(0, "0");
  return (r < 0 ? "-" : "") + std::to_string(a / 100) + "." + centavos;
}

std::string DosDecimales(double v) { return DosDecimales(Currency::FromDouble(v)); }
