#include "restserver/uEscrituraPedidosHTTP.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"

namespace {
thread_local int tenidos = 0;
}  // namespace

// The lock is taken and given back by hand (Liberar may come first), which
// the analysis cannot follow inside these three; their callers it checks.
TBloqueoPedidosHTTP::TBloqueoPedidosHTTP() NO_THREAD_SAFETY_ANALYSIS {
  BloqueoPedidos.lock();
  tomado_ = true;
  ++tenidos;
}

TBloqueoPedidosHTTP::~TBloqueoPedidosHTTP() NO_THREAD_SAFETY_ANALYSIS { Liberar(); }

void TBloqueoPedidosHTTP::Liberar() NO_THREAD_SAFETY_ANALYSIS {
  if (!tomado_) return;
  tomado_ = false;
  --tenidos;
  BloqueoPedidos.unlock();
}

bool PedidosBloqueadosEnEsteHilo() { return tenidos > 0; }

void SincronizarEnPrincipal(const std::function<void()>& llamada) {
  if (PedidosBloqueadosEnEsteHilo()) {
    LogError("Llamada al hilo principal con BloqueoPedidos tomado");
    throw Exception("Llamada al hilo principal con BloqueoPedidos tomado");
  }
  TThread::Synchronize(llamada);
}

void TEscrituraPedidoHTTP::Guardar(TFilaPedido& fila, const std::string& prefijoError) {
  tx_.Agregar(fila.Sentencia(AhoraPedidoHTTP(), ExtraerUsuario(LocalPOS.lastuser)), fila.Estructura().Tabla,
              prefijoError);
  fila.Nueva = false;
}

void TEscrituraPedidoHTTP::Sentencia(const std::string& tabla, const std::string& sql,
                                     const TParametrosSQL& parametros, const std::string& prefijoError,
                                     const std::string& sinFilas) {
  TSentenciaSQL s;
  s.Texto = sql;
  s.Parametros = parametros;
  tx_.Agregar(std::move(s), tabla, prefijoError, sinFilas);
}

void TEscrituraPedidoHTTP::Confirmar() {
  if (tx_.Vacia()) return;
  tx_.AntesDeSentencia = AntesDeEscribirPedido;
  tx_.Confirmar();
}

std::string AhoraPedidoHTTP() { return FechaAISO(Now()); }

std::string ClienteGenericoHTTP() {
  std::string id = ObtenerValorTabla("id", "Clientes", "sCodCliente = ?",
                                     {TParametroSQL(1, TValor::Texto(std::to_string(LocalPOS.idClienteGenerico)))});
  if (id.empty())
    id = ObtenerValorTabla("id", "Clientes", "bActivo='T' and DeletedOn is null order by sCodCliente limit 1");
  return id;
}

std::string PedidoDeFila(const std::string& tabla, const std::string& id, bool* existe) {
  // An order row is its own order.
  const char* columna = Minusculas(tabla) == "pedidos" ? "id" : "idPedido";
  const auto filas = LeerFilasComprobante(tabla, std::string("SELECT ") + columna + " FROM " + tabla + " WHERE id = ?",
                                          {TParametroSQL(1, TValor::Texto(id))});
  if (existe != nullptr) *existe = !filas.empty();
  if (filas.empty() || filas[0].empty() || filas[0][0].EsNulo()) return "";
  return std::string(filas[0][0].texto());
}

std::string ClaveDeFila(const std::string& tabla, std::string id, const std::string& idPedido,
                        const std::set<std::string>& borrados, std::set<std::string>& usados, bool* actualizar) {
  *actualizar = false;
  for (;;) {
    if (!id.empty() && !usados.count(Minusculas(id))) {
      bool existe = false;
      const std::string de = PedidoDeFila(tabla, id, &existe);
      if (!existe || borrados.count(de)) break;
      if (de == idPedido) {
        *actualizar = true;
        break;
      }
    }
    id = NuevoGUID();
  }
  usados.insert(Minusculas(id));
  return id;
}

namespace {
std::mutex mCobradas;
std::deque<std::string>& OrdenCobradas() {
  static std::deque<std::string> d;
  return d;
}
std::unordered_set<std::string>& Cobradas() {
  static std::unordered_set<std::string> s;
  return s;
}
constexpr size_t kLineasCobradasRecordadas = 8192;
}  // namespace

std::vector<std::string> LineasDePedido(const std::string& idPedido) {
  std::vector<std::string> r;
  for (const auto& f : LeerFilasComprobante("PedidosItems", "SELECT id FROM PedidosItems WHERE idPedido = ?",
                                            {TParametroSQL(1, TValor::Texto(idPedido))}))
    if (!f.empty() && !f[0].EsNulo()) r.emplace_back(f[0].texto());
  return r;
}

void RecordarLineasCobradas(const std::vector<std::string>& ids) {
  std::lock_guard<std::mutex> l(mCobradas);
  for (const std::string& id : ids) {
    const std::string clave = Minusculas(id);
    if (clave.empty() || !Cobradas().insert(clave).second) continue;
    OrdenCobradas().push_back(clave);
    if (OrdenCobradas().size() > kLineasCobradasRecordadas) {
      Cobradas().erase(OrdenCobradas().front());
      OrdenCobradas().pop_front();
    }
  }
}

bool EsLineaCobrada(const std::string& id) {
  std::lock_guard<std::mutex> l(mCobradas);
  return Cobradas().count(Minusculas(id)) > 0;
}

void OlvidarLineasCobradas() {
  std::lock_guard<std::mutex> l(mCobradas);
  Cobradas().clear();
  OrdenCobradas().clear();
}

namespace {

// Quantities and amounts to four decimals, as the order keeps them, rounded
// the way SQLite's round(x) rounds (add a half away from zero, then cut), so
// both sides give the same integer for the same stored value. A value too
// large to have a fraction is left as it is, and the cast to an integer
// holds it within 64 bits, as SQLite's CAST does.
std::string DiezMilesimos(double v) {
  double x = v * 10000;
  if (x >= -4503599627370496.0 && x <= 4503599627370496.0)
    x = static_cast<double>(static_cast<int64_t>(x + (x < 0 ? -0.5 : 0.5)));
  int64_t n = 0;
  if (x < -9223372036854774784.0)
    n = std::numeric_limits<int64_t>::min();
  else if (x > 9223372036854774784.0)
    n = std::numeric_limits<int64_t>::max();
  else
    n = static_cast<int64_t>(x);
  return std::to_string(n);
}

}  // namespace

std::string HuellaLineasPedido(const std::vector<TFilaPedido>& lineas, bool conImpreso) {
  std::vector<std::string> claves;
  claves.reserve(lineas.size());
  for (const TFilaPedido& l : lineas) {
    std::string k = l.Texto("id") + "|" + DiezMilesimos(l.EsNulo("rCantidad") ? 0 : l.Numero("rCantidad")) + "|" +
                    DiezMilesimos(l.EsNulo("rTotal") ? 0 : l.Numero("rTotal"));
    if (conImpreso)
      k += "|" + (l.EsNulo("iCantidadImpreso") ? std::string("-") : DiezMilesimos(l.Numero("iCantidadImpreso")));
    claves.push_back(std::move(k));
  }
  // Byte order, as SQLite's default collation sorts the texts.
  std::sort(claves.begin(), claves.end());
  std::string r;
  for (const std::string& k : claves) r += (r.empty() ? "" : ";") + k;
  return r;
}

std::string SqlHuellaLineas(bool conImpreso) {
  const std::string cuatro = "CAST(round(IFNULL(%, 0) * 10000) AS INTEGER)";
  auto columna = [&](const std::string& c) {
    std::string t = cuatro;
    t.replace(t.find('%'), 1, c);
    return t;
  };
  std::string k = "id || '|' || " + columna("rCantidad") + " || '|' || " + columna("rTotal");
  if (conImpreso)
    k += " || '|' || CASE WHEN iCantidadImpreso IS NULL THEN '-' ELSE " + columna("iCantidadImpreso") + " END";
  return "SELECT IFNULL(group_concat(k, ';' ORDER BY k), '') FROM (SELECT " + k +
         " AS k FROM PedidosItems WHERE idPedido = ?)";
}

std::string CambioDuranteElCobro(int mesa) {
  return "El pedido de la mesa " + std::to_string(mesa) + " cambió mientras se cobraba. Vuelva a intentarlo.";
}

std::string ObjetoError(const std::string& texto) {
  return "{\"error\": " + JsonATexto(ordered_json(texto)) + "}";
}

std::string Minusculas(std::string s) { return AMinusculas(s); }
