/*
 * Reads a pairing request, checks a proposed code, writes the reply and limits the request rate.
 * The functions keep no state and take the table range from LocalPOS at each call; only
 * TRitmoSolicitudes remembers anything, the time of its last admitted request.
 */
#include "orders/uEmparejamientoApp.h"

#include <chrono>

#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/Json.h"

TSolicitudEmparejamiento LeerSolicitudEmparejamiento(const std::string& datagrama) {
  std::string error;
  const std::optional<ordered_json> j = IntentarTextoAJson(datagrama, &error);
  if (!j) throw Exception("Solicitud de emparejamiento inválida: " + error);
  if (!j->is_object()) throw Exception("Solicitud de emparejamiento inválida: no es un objeto JSON");
  // Raises at the first bad member in the order read below, with the same message whether it is
  // missing or not a text.
  const auto texto = [&j](const char* nombre) {
    if (!j->contains(nombre) || !(*j)[nombre].is_string())
      throw Exception(std::string("Solicitud de emparejamiento inválida: falta el texto ") + nombre);
    return (*j)[nombre].get<std::string>();
  };
  TSolicitudEmparejamiento s;
  s.idVendedor = texto("idVendedor");
  s.Codigo = texto("Codigo");
  s.CodigoNuevo = texto("CodigoNuevo");
  s.sCodVendedor = texto("sCodVendedor");
  return s;
}

bool CodigoEmparejamientoValido(const std::string& codigo) {
  // Sizes are in bytes, so an accented letter in UTF-8 counts as two.
  if (codigo.size() < 4 || codigo.size() > 10) return false;
  for (unsigned char c : codigo)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

std::string RespuestaEmparejamiento(const std::string& idVendedor, const std::string& sCodVendedor,
                                    const std::string& codigo) {
  ordered_json r = ordered_json::object();
  r["idVendedor"] = idVendedor;
  r["sCodVendedor"] = sCodVendedor;
  r["codigo"] = codigo;
  r["RangoDeMesasDesde"] = LocalPOS.RangoDeMesas ? LocalPOS.RangoDeMesasDesde : 1;
  r["RangoDeMesasHasta"] = LocalPOS.RangoDeMesas ? LocalPOS.RangoDeMesasHasta : LocalPOS.iCantidadDeMesas;
  return r.dump(2);
}

TRitmoSolicitudes::TRitmoSolicitudes() {
  RelojMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

bool TRitmoSolicitudes::Admitir() {
  const int64_t ahora = RelojMs();
  // A refused call leaves ultimo_ alone: after one admitted at 0 ms, 900 is refused and 1000
  // admitted. hubo_ lets the first call through whatever the clock reads.
  if (hubo_ && ahora - ultimo_ < 1000) return false;
  hubo_ = true;
  ultimo_ = ahora;
  return true;
}
