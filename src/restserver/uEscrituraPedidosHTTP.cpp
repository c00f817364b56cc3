#include "restserver/uEscrituraPedidosHTTP.h"

#include <deque>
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

std::string CambioDuranteElCobro(int mesa) {
  return "El pedido de la mesa " + std::to_string(mesa) + " cambió mientras se cobraba. Vuelva a intentarlo.";
}

std::string ObjetoError(const std::string& texto) {
  return "{\"error\": " + JsonATexto(ordered_json(texto)) + "}";
}

std::string Minusculas(std::string s) { return AMinusculas(s); }
