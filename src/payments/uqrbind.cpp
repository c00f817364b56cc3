#include "payments/uqrbind.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uMercadoPagoComun.h"
#include "payments/uNumeroJsonPagos.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

TTiemposQRBind TiemposQRBind;

namespace {

constexpr const char* kRutaQR = "/bindentidad-qr/v1/api/v1.201/generacion-qr-estatico?CodigoCaja=";
constexpr const char* kRutaOrden = "/bindentidad-transaction/v1/api/v1.201/orden-venta-pendiente";
constexpr const char* kRutaBaja = "/bindentidad-transaction/v1/api/v1.201/orden-venta/";
constexpr const char* kRutaNotificaciones = "/bindentidad-notificacion/v1/api/v1.201/notificaciones-pagos";
constexpr const char* kRutaContracargo = "/bindentidad-workflow/v1/api/v1.201/contracargo-qr-v31";
constexpr const char* kRutaNotifContracargo = "/bindentidad-notificacion/v1/api/v1.201/notificaciones-contracargo";

struct TConexionBind {
  std::string base, entidad, clave;
};

TConexionBind Conexion() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  std::string base = RecortarBlancos(LocalPOS.URLQRBind);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return {base, RecortarBlancos(LocalPOS.QRBindEntidad), RecortarBlancos(LocalPOS.QRBindSubscriptionKey)};
}

// A client with the three headers of every call; `json` adds those of the
// POSTs. The address of `ruta`.
std::string Preparar(TClienteHttp& c, const std::string& ruta, bool json) {
  const TConexionBind b = Conexion();
  c.EstablecerCabecera("x-entidad", b.entidad);
  c.EstablecerCabecera("x-aplicacion", "KESTROVA");
  c.EstablecerCabecera("Ocp-Apim-Subscription-Key", b.clave);
  if (json) {
    c.EstablecerCabecera("x-correlation-id", "KESTROVA");
    c.EstablecerCabecera("Content-Type", "application/json");
    c.EstablecerCabecera("Accept", "application/json");
  }
  return b.base + ruta;
}

// Now as ISO-8601 UTC with milliseconds and "Z".
std::string AhoraUTC() {
  const auto ahora = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(ahora);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return b;
}

// The notification a 200 carries: the first element of an array, or the
// object itself.
ordered_json Notificacion(const std::string& cuerpo) {
  ordered_json j = TextoAJson(cuerpo);
  if (j.is_array()) return j.empty() ? ordered_json::object() : j.front();
  return j;
}

bool Aceptado(int32_t estado) { return estado == 200 || estado == 204 || estado == 404; }

// A JSON number whose whole part fits 64 signed bits (checked before it
// becomes an integer).
bool NumeroEnRango(const ordered_json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (v.is_number_integer()) return true;
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

// A whole number out of a text or a number; 0 for anything else, a number
// beyond 64 signed bits included.
int64_t Entero(const ordered_json* v) {
  if (!v || v->is_null()) return 0;
  if (v->is_number()) {
    if (!NumeroEnRango(*v)) return 0;
    if (v->is_number_integer()) return v->get<int64_t>();
    return static_cast<int64_t>(v->get<double>());
  }
  if (!v->is_string()) return 0;
  const std::string t = RecortarBlancos(v->get<std::string>());
  try {
    size_t fin = 0;
    const long long n = std::stoll(t, &fin);
    return fin == t.size() ? n : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string Dinero(Currency c) { return FormatearMoneda(c); }

void Falla(const char* rutina, const std::exception& e) {
  LogDebug(std::string("QR BIND; ") + rutina + "; Exception: " + e.what());
}

}  // namespace

std::string CodigoCajaQRBind() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return RecortarBlancos(LocalPOS.sQRBindCodigoCaja);
}

std::string CodigoComercioQRBind() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return RecortarBlancos(LocalPOS.sQRBindComercio);
}

TQRBind::TQRBind(std::string caja, std::string comercio)
    : codigoCaja(std::move(caja)), codigoComercio(std::move(comercio)) {}

bool TQRBind::generacionQREstatico() {
  try {
    TClienteHttp c;
    const std::string url = Preparar(c, kRutaQR + TClienteHttp::CodificarURL(codigoCaja), false);
    c.Get(url);
    LogDebug("QR BIND; generacionQREstatico; response: " + c.Cuerpo());
    if (c.Estado() != 200) throw std::runtime_error("ResponseStatusCode: " + std::to_string(c.Estado()));
    const ordered_json j = TextoAJson(c.Cuerpo());
    const ordered_json* qr = mp::Miembro(j, {"qrCode"});
    if (!qr || !qr->is_string()) throw std::runtime_error("la respuesta no trae qrCode");
    qrCode = qr->get<std::string>();
    LogDebug("QR BIND; generacionQREstatico; QR: " + qrCode);
    return true;
  } catch (const std::exception& e) {
    Falla("generacionQREstatico", e);
    return false;
  }
}

bool TQRBind::crearOrdenDeVentaCerradaPendiente(Currency montoTotal) {
  try {
    TClienteHttp c;
    const std::string url = Preparar(c, kRutaOrden, true);
    ordered_json cuerpo = {{"codigoCaja", codigoCaja},
                           {"fechaNegocio", AhoraUTC()},
                           {"moneda", "ARS"},
                           {"montoTotal", NumeroJsonPagos(montoTotal)}};
    c.Post(url, JsonATexto(cuerpo));
    if (c.Estado() < 200 || c.Estado() > 299)
      throw std::runtime_error("ResponseStatusCode: " + std::to_string(c.Estado()) + "; DataString: " + c.Cuerpo());
    const ordered_json j = TextoAJson(c.Cuerpo());
    const ordered_json* id = mp::Miembro(j, {"idOrdenVenta"});
    // An id beyond 64 signed bits names no order the bank could be asked for.
    if (!id || !id->is_number() || !NumeroEnRango(*id)) throw std::runtime_error("la respuesta no trae idOrdenVenta");
    idOrdenVenta = Entero(id);
    monto = montoTotal;
    LogDebug("QR BIND; crearOrdenDeVentaCerradaPendiente; aMontoTotal: " + Dinero(montoTotal) +
             "; idOrdenVenta: " + std::to_string(idOrdenVenta));
    return true;
  } catch (const std::exception& e) {
    Falla("crearOrdenDeVentaCerradaPendiente", e);
    return false;
  }
}

bool TQRBind::consultarNotificacionesDeVenta(int64_t idOrden) {
  LogTiempo("Consulta Notificaciones");
  try {
    TClienteHttp c;
    const std::string caja = TClienteHttp::CodificarURL(codigoCaja);
    const std::string url =
        Preparar(c, std::string(kRutaNotificaciones) + "?TipoDestino=CAJA&KeyDestino=" + caja +
                        "&IdentificadorOrdenVenta=&IdentificadorTransaccion&IdentificadorProcesador&CodigoComercio"
                        "&CodigoCaja&IdOrdenVentaQr=" +
                        std::to_string(idOrden) + "&IdentificadorReferencia",
                 false);
    LogDebug("QR BIND; consultarNotificacionesDeVenta; URL: " + url + "; codigoCaja: " + codigoCaja);
    c.Ejecutar("PATCH", url);
    if (!Aceptado(c.Estado()))
      throw std::runtime_error("ResponseStatusCode: " + std::to_string(c.Estado()) + "; DataString: " + c.Cuerpo());
    if (c.Estado() != 200) {
      LogDebug("QR BIND; consultarNotificacionesDeVenta; ResponseStatusCode: " + std::to_string(c.Estado()) +
               "; DataString: " + c.Cuerpo());
      return false;
    }
    LogDebug("QR BIND; consultarNotificacionesDeVenta; response: " + c.Cuerpo());
    const ordered_json n = Notificacion(c.Cuerpo());
    const ordered_json* t = mp::Miembro(n, {"mensaje", "transaccion"});
    const ordered_json vacio = ordered_json::object();
    const ordered_json& tr = t ? *t : vacio;
    identificador = mp::Texto(tr, {"identificadorOrdenVenta"});
    estado = mp::Texto(tr, {"estadoTransaccion"});
    monto = mp::Importe(tr, {"importeBruto"});
    const ordered_json* qr = mp::Miembro(tr, {"idOrdenVentaQr"});
    if (qr && Entero(qr) != idOrden) {
      LogDebug("QR BIND; consultarNotificacionesDeVenta; Descartando mensaje porque los idOrdenVenta(" +
               std::to_string(idOrden) + ") y idOrdenVentaQr(" + std::to_string(Entero(qr)) + ")no coinciden");
      return false;
    }
    LogDebug("QR BIND; consultarNotificacionesDeVenta; idTransaccion: " + identificador +
             "; montoTotal: " + Dinero(monto) + "; estadoOrdenVenta: " + estado);
    return true;
  } catch (const std::exception& e) {
    Falla("consultarNotificacionesDeVenta", e);
    return false;
  }
}

bool TQRBind::darDeBajaOrdenDeVenta(int64_t idOrden) {
  try {
    TClienteHttp c;
    const std::string url = Preparar(c, kRutaBaja + std::to_string(idOrden), false);
    c.Ejecutar("DELETE", url);
    if (c.Estado() != 204) {
      LogDebug("QR BIND; darDeBajaOrdenDeVenta; id: " + std::to_string(idOrden) +
               "; ResponseStatusCode: " + std::to_string(c.Estado()));
      return false;
    }
    LogDebug("QR BIND; darDeBajaOrdenDeVenta; id: " + std::to_string(idOrden));
    return true;
  } catch (const std::exception& e) {
    Falla("darDeBajaOrdenDeVenta", e);
    return false;
  }
}

bool TQRBind::crearContracargo(const std::string& referencia, Currency importe) {
  try {
    TClienteHttp c;
    const std::string url = Preparar(c, kRutaContracargo, true);
    const ordered_json cuerpo = {{"qrIdTrx", referencia},
                                 {"codigoComercio", codigoComercio},
                                 {"importe", NumeroJsonPagos(importe)},
                                 {"motivo", "Reembolso"}};
    c.Post(url, JsonATexto(cuerpo));
    if (c.Estado() < 200 || c.Estado() > 299)
      throw std::runtime_error("ResponseStatusCode: " + std::to_string(c.Estado()) + "; DataString: " + c.Cuerpo());
    const ordered_json j = TextoAJson(c.Cuerpo());
    const ordered_json* id = mp::Miembro(j, {"id"});
    if (!id || !id->is_number() || !NumeroEnRango(*id)) throw std::runtime_error("la respuesta no trae id");
    idOrdenVenta = Entero(id);
    LogDebug("QR BIND; crearContracargo; id: " + referencia + "; aMontoTotal: " + Dinero(importe) +
             "; idOrdenVenta: " + std::to_string(idOrdenVenta));
    return true;
  } catch (const std::exception& e) {
    Falla("crearContracargo", e);
    return false;
  }
}

bool TQRBind::consultarNotificacionesDeContracargo(const std::string& referencia) {
  LogTiempo("Consulta Notificaciones");
  try {
    TClienteHttp c;
    const std::string url =
        Preparar(c, std::string(kRutaNotifContracargo) + "?IdentificadorOrdenVenta=" + TClienteHttp::CodificarURL(referencia),
                 false);
    c.EstablecerCabecera("Tipo-Destino", "CAJA");
    c.EstablecerCabecera("Key-Destino", codigoCaja);
    c.Ejecutar("PATCH", url);
    if (!Aceptado(c.Estado()))
      throw std::runtime_error("ResponseStatusCode: " + std::to_string(c.Estado()) + "; DataString: " + c.Cuerpo());
    if (c.Estado() != 200) return false;
    const ordered_json n = Notificacion(c.Cuerpo());
    const ordered_json* t = mp::Miembro(n, {"mensaje", "transaccion"});
    const ordered_json vacio = ordered_json::object();
    const ordered_json& tr = t ? *t : vacio;
    identificador = mp::Texto(tr, {"identificadorTransaccion"});
    estado = mp::Texto(tr, {"estadoTransaccion"});
    monto = mp::Importe(tr, {"importeBruto"});
    LogDebug("QR BIND; consultarNotificacionesDeContracargo; idTransaccion: " + identificador +
             "; montoTotal: " + Dinero(monto) + "; estadoOrdenVenta: " + estado);
    return true;
  } catch (const std::exception& e) {
    Falla("consultarNotificacionesDeContracargo", e);
    return false;
  }
}
