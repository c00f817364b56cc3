#include "payments/uconfirmarmptransferenciathread.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "payments/uMercadoPagoComun.h"
#include "platform/TextoAscii.h"

using namespace mp;

std::vector<TTransferenciaMP> CandidatosTransferencia(const std::string& respuesta, Currency pedido) {
  std::vector<TTransferenciaMP> r;
  const auto j = IntentarTextoAJson(respuesta);
  const ordered_json* res = j ? Miembro(*j, {"results"}) : nullptr;
  if (!res || !res->is_array()) return r;
  for (const auto& e : *res) {
    const Currency importe = Importe(e, {"transaction_amount"});
    if (!MontoDentroDeTolerancia(importe, pedido)) continue;
    const std::string ref = ReferenciaTransferencia(e);
    if (ref.empty() ||
        !ObtenerValorTabla("sRefPago", "MovCaja", "sRefPago = ?", {TParametroSQL(1, TValor::Texto(ref))}).empty())
      continue;
    TTransferenciaMP t;
    t.Importe = importe;
    t.Referencia = ref;
    t.Descripcion = Texto(e, {"payer", "email"});
    const std::string id =
        Texto(e, {"payer", "identification", "type"}) + " " + Texto(e, {"payer", "identification", "number"});
    t.Descripcion = t.Descripcion.empty() ? id : t.Descripcion + " " + id;
    r.push_back(std::move(t));
  }
  return r;
}

TConfirmarMPTransferenciaThread::TConfirmarMPTransferenciaThread(IVistaConfirmarMPTransferencia& vista,
                                                                 tMercadoPago& cliente,
                                                                 const std::atomic<bool>& cerrando, Currency importe)
    : TTrabajoMP(cerrando), vista_(vista), mp_(cliente), importe_(importe) {}

TConfirmarMPTransferenciaThread::~TConfirmarMPTransferenciaThread() { TerminarYEsperar(); }

void TConfirmarMPTransferenciaThread::Execute() {
  const int32_t paso = TiemposMercadoPago.Paso;
  if (!CopiarCuenta(mp_)) {
    Finish("ObtenerToken", [this] { vista_.ObtenerTokenFinish(); });
    return;
  }
  LogTiempo("ObtenerEmpresaExecute in");
  const std::string nombre = LocalPOS.EmpresaMercadoPago;
  LogTiempo("ObtenerEmpresaExecute out");
  Finish("ObtenerEmpresa", [&] { vista_.ObtenerEmpresaFinish(nombre); });
  if (Esperar(paso)) return;

  LogTiempo("RecibirPagoExecute in");
  for (;;) {
    if (Detener()) return;
    const std::string r = mp_.BuscarTransferencias(importe_);
    if (r != "-1") {
      LogTiempo("RecibirPagoExecute out");
      Finish("RecibirPago", [&] { vista_.RecibirPagoFinish(r); });
      return;
    }
    if (Esperar(paso)) return;
  }
}
