#include "data/api/uPeticionesApi.h"

#include <QString>

#include <cstdio>
#include <mutex>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uClienteApi.h"
#include "data/api/uReintentosApi.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

std::string Usuario() { return LocalPOS.lastuser; }

bool EmpiezaCon(const std::string& texto, const std::string& prefijo) {
  return texto.compare(0, prefijo.size(), prefijo) == 0;
}

// Today as "yyyy-MM-dd", the form of the stored download dates.
std::string Hoy() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", p.anio, p.mes, p.dia);
  return texto;
}

// A token to send, or an online session that can log in for one. Without
// either (a counter signed in offline) a request could only fail: the
// optional downloads are not asked for, and that is no error.
bool HaySesionEnLaNube(const char* rutina) {
  const std::string token = LocalPOS.TokenAPI.Get();
  if ((!token.empty() && token != "login failed") || LocalPOS.SesionOnline) return true;
  LogDebug(std::string(rutina) + ": sin sesion en la nube, no se pide");
  return false;
}

// The routines whose failures are all worth another attempt.
TTrasFallo SiempreOtroIntento(const std::exception&, int) { return TTrasFallo::Reintentar; }

// A GET takes status 200 only.
void ExigirEstado200(const TClienteHttp& cliente) {
  if (cliente.Estado() != 200)
    throw Exception("Unexpected response status code: " + std::to_string(cliente.Estado()));
}

// A read refused with 401 (an expired or deleted token) logs in again once:
// the token is dropped, so the token rule of the next attempt asks for a new
// one. A second refusal is an ordinary failed attempt.
void RenovarTokenTras401(const TClienteHttp& cliente, bool& renovado) {
  if (cliente.Estado() != 401 || renovado) return;
  renovado = true;
  LocalPOS.TokenAPI = "";
  throw EReintentoApi("Sesion vencida en el servidor (estado 401): se inicia sesion de nuevo");
}

// "[idtabla]=Ventas" -> "[idtabla]=Ventas" with the value percent-encoded;
// the bracket path stays literal.
std::string CodificarCondicion(const std::string& condicion) {
  const size_t igual = condicion.find('=');
  if (igual == std::string::npos) return condicion;
  return condicion.substr(0, igual + 1) + TClienteHttp::CodificarURL(condicion.substr(igual + 1));
}

}  // namespace

void ObtenerDatosDesdeApi(std::string& cuerpo, const std::string& ruta) {
  cuerpo.clear();
  const bool direccion = EmpiezaCon(ruta, "http://") || EmpiezaCon(ruta, "https://");
  TClienteHttp cliente;
  PrepararClienteHttp(cliente);
  cliente.EstablecerCabecera("Accept-Encoding", "gzip");
  cliente.EstablecerCabecera("Content-Encoding", "gzip");
  if (direccion) cliente.EstablecerCabecera("User-Agent", "Mozilla/5.0");

  const auto intento = [&](int) {
    if (!direccion) {
      std::string errorLogin;
      cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
    }
    cliente.Get(direccion ? ruta : BaseApi() + ruta);
    ExigirEstado200(cliente);
    cuerpo = CuerpoDeRespuesta(cliente.Cuerpo());
  };
  const auto trasFallo = [&](const std::exception& fallo, int n) {
    cuerpo.clear();
    const std::string texto = fallo.what();
    if (texto.find("code: 401") == std::string::npos) throw Exception("Error al descargar: " + texto);
    if (direccion) return TTrasFallo::Reintentar;  // an outside service: just try again

    // The token was refused: a new login for the next attempt. Three refusals
    // in a row are an authentication failure, not an empty answer.
    LocalPOS.TokenAPI = "";
    if (n == kIntentosApi) throw Exception("Error al descargar: Error de autenticacion con el servidor (401)");
    std::string token;
    std::string errorLogin;
    try {
      ObtenerToken(token, LocalPOS.lastuser, LocalPOS.lastpass, errorLogin);
    } catch (const std::exception& e) {
      throw Exception("Error al descargar: " + std::string(e.what()));
    }
    LocalPOS.TokenAPI = token;
    if (token.empty() || token == "login failed") {
      // The login's own refusal is in its error line; the request ends as
      // every authenticated request without a token does.
      LogError(Usuario() + ": ObtenerDatosDesdeApi/" + ruta + " ERROR: sin token tras iniciar sesion de nuevo: " +
               TextoParaLog(errorLogin));
      throw Exception("Error al descargar: No hay token establecido");
    }
    return TTrasFallo::Reintentar;
  };
  if (PeticionConReintentos(Usuario() + ": ObtenerDatosDesdeApi/" + ruta + " ERROR: ", intento, trasFallo))
    cuerpo.clear();
}

std::string ObtenerValorTablaDesdeApi(const std::string& tabla, const std::string& condicion) {
  const std::string lineaError = Usuario() + ": ObtenerValorTablaDesdeApi/" + tabla + " ERROR: ";
  std::string resultado;
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    const std::string url = BaseApi() + NombreModeloApi(tabla) + "?filter[where]" + CodificarCondicion(condicion);
    bool renovado = false;
    const auto intento = [&](int) {
      std::string errorLogin;
      cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
      cliente.Get(url);
      RenovarTokenTras401(cliente, renovado);
      ExigirEstado200(cliente);
      resultado = cliente.Cuerpo();
    };
    // Every failure gets the next attempt; after the last the value is empty.
    if (PeticionConReintentos(lineaError, intento, SiempreOtroIntento)) resultado.clear();
  } catch (const std::exception& e) {
    LogError(lineaError + TextoParaLog(e.what()));
    resultado.clear();
  }
  return resultado;
}

void ObtenerTokenClima() {
  const std::string hoy = Hoy();
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    if (LocalPOS.TokenClimaUltimoDescargado == hoy && !LocalPOS.TokenClima.empty()) return;
  }
  if (!HaySesionEnLaNube("ObtenerTokenClima")) return;
  // Failures are only logged: the next start of the token thread tries again.
  const std::string lineaError = Usuario() + ": ObtenerTokenClima ERROR: ";
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    bool renovado = false;
    const auto intento = [&](int) {
      std::string errorLogin;
      cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
      cliente.Get(BaseApi() + "Empresas/obtenerTokenClima");
      RenovarTokenTras401(cliente, renovado);
      ExigirEstado200(cliente);
      const ordered_json respuesta = TextoAJson(cliente.Cuerpo());
      if (!respuesta.is_object() || !respuesta.contains("token")) throw Exception("Respuesta sin token");
      const ordered_json& token = respuesta["token"];
      TGuardaBloqueo l(BloqueoConfiguracion);
      LocalPOS.TokenClima = token.is_string() ? token.get<std::string>() : std::string();
      LocalPOS.TokenClimaUltimoDescargado = hoy;
    };
    PeticionConReintentos(lineaError, intento, SiempreOtroIntento);
  } catch (const std::exception& e) {
    LogError(lineaError + TextoParaLog(e.what()));
  }
}

void ObtenerBilletesDesdeApi() {
  const std::string hoy = Hoy();
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    if (LocalPOS.BilletesUltimoDescargado == hoy && !LocalPOS.Billetes.empty()) return;
  }
  if (!HaySesionEnLaNube("ObtenerBilletesDesdeApi")) return;
  // Failures are only logged: the stored list stays.
  const std::string lineaError = Usuario() + ": ObtenerBilletesDesdeApi ERROR: ";
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    ordered_json pedido = ordered_json::object();
    pedido["pais"] = QString::fromStdString(LocalPOS.sPais).trimmed().toUpper().toStdString();
    const std::string cuerpo = JsonATexto(pedido);
    const auto intento = [&](int) {
      std::string errorLogin;
      cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
      cliente.Post(BaseApi() + "Empresas/obtenerBilletes", cuerpo);
      if (AMayusculas(cliente.Razon()).find("UNAUTHORIZED") != std::string::npos) {
        LocalPOS.TokenAPI = "";
        throw Exception(cliente.Razon());
      }
      // Only a list the server really sent replaces the stored one.
      ExigirEstado200(cliente);
      const ordered_json lista = TextoAJson(cliente.Cuerpo());
      if (!lista.is_array()) throw Exception("La lista de billetes no es un arreglo");
      TGuardaBloqueo l(BloqueoConfiguracion);
      LocalPOS.Billetes = JsonATexto(lista);
      LocalPOS.BilletesUltimoDescargado = hoy;
    };
    PeticionConReintentos(lineaError, intento, SiempreOtroIntento);
  } catch (const std::exception& e) {
    LogError(lineaError + TextoParaLog(e.what()));
  }
}

bool EnviarFacturaPorMail(const std::string& archivoBase64, const std::string& email) {
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    ordered_json pedido = ordered_json::object();
    pedido["file"] = archivoBase64;
    pedido["email"] = email;
    std::string errorLogin;
    cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
    std::string web = LocalPOS.URLWeb;
    while (!web.empty() && web.back() == '/') web.pop_back();
    cliente.Post(web + "/api/mail/sendInvoice", JsonATexto(pedido));
    if (cliente.Estado() != 200) throw Exception("Error en el servidor: " + cliente.Razon());
    return true;
  } catch (const std::exception& e) {
    LogDebug("No se puede enviar correo, error: " + TextoParaLog(e.what()));
    return false;
  }
}

ordered_json ProcesarRespuestaJson(const std::string& cuerpo) {
  std::string mensaje;
  std::optional<ordered_json> json = IntentarTextoAJson(cuerpo, &mensaje);
  if (json) return std::move(*json);
  // The answer's length is logged, never its text.
  LogTiempo("Error de JSON: " + TextoParaLog(mensaje));
  LogError(Usuario() + ": ProcesarRespuestaJson ERROR: " + TextoParaLog(mensaje));
  LogError("  Response Length: " + std::to_string(cuerpo.size()));
  throw Exception("Error de JSON: " + mensaje);
}
