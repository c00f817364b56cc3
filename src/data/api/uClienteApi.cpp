#include "data/api/uClienteApi.h"

#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosTexto.h"
#include "core/uTelemetria.h"
#include "data/api/uReintentosApi.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEstructuraLocal.h"
#include "data/uRegistrosApi.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TMemoryStream.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"

namespace {

constexpr const char* kLoginFallido = "login failed";
constexpr const char* kSinToken = "No hay token establecido";
constexpr const char* kRespuestaHtml = "<!DOCTYPE html>";
constexpr const char* kCambioPasswordOk = "{\"passwordChange\":{\"affectedRows\":1,\"count\":1,\"rows\":[]}}";
constexpr double kSegundosToken = 7200.0;

std::string Usuario() { return LocalPOS.lastuser; }

bool Contiene(const std::string& texto, const std::string& buscado) {
  return AMayusculas(texto).find(buscado) != std::string::npos;
}

// Name resolution failures, in the wording of the old socket layer and of
// libcurl: both are worth another attempt.
bool EsFalloResolucion(const std::string& texto) {
  return Contiene(texto, "HOST NAME RESOLUTION") || Contiene(texto, "COULD NOT RESOLVE") ||
         Contiene(texto, "COULDN'T RESOLVE");
}

bool EsPaginaHtml(const std::string& respuesta) {
  const std::string marca = kRespuestaHtml;
  return respuesta.size() > marca.size() && respuesta.compare(0, marca.size(), marca) == 0;
}

bool EsTokenValido(const std::string& token) { return !token.empty() && token != kLoginFallido; }

// A connect time-out against the API host on port 443.
bool EsTiempoAgotadoPuerto443(const std::string& texto) {
  if (!Contiene(texto, "TIMED OUT") && !Contiene(texto, "TIMEOUT")) return false;
  const std::string base = BaseApi();
  const std::string esquema = "https://";
  if (base.compare(0, esquema.size(), esquema) != 0) return false;
  const size_t finHost = base.find('/', esquema.size());
  const std::string host = base.substr(esquema.size(), finHost - esquema.size());
  const size_t dosPuntos = host.rfind(':');
  return dosPuntos == std::string::npos || host.substr(dosPuntos + 1) == "443";
}

// A logs-in-again after a 401: the new token (or the refusal marker) is kept
// in TokenAPI for the next attempt.
void IniciarSesionDeNuevo(std::string& error) {
  std::string token;
  ObtenerToken(token, LocalPOS.lastuser, LocalPOS.lastpass, error);
  LocalPOS.TokenAPI = token;
}

// One field's value in a row body, by the field's kind. Empty optional: the
// field sends no member. On an insert a value that cannot be read becomes ""
// or 0; on an update the error propagates.
std::optional<ordered_json> ValorCampo(const TField& campo, bool insercion) {
  if (campo.IsNull()) return ordered_json(nullptr);
  const TFieldType tipo = campo.DataType();
  try {
    if (EsTipoTexto(tipo)) return ordered_json(campo.AsString());
    // Our query results type INTEGER columns as 64-bit: every whole-number
    // kind travels as a number so no column is lost on the way up.
    if (EsTipoEntero(tipo)) return ordered_json(campo.AsLargeInt());
    if (tipo == TFieldType::ftFloat || tipo == TFieldType::ftBCD) return ordered_json(campo.AsFloat());
  } catch (const std::exception&) {
    if (!insercion) throw;
    // Neither the value nor the conversion's text (which may quote it) goes
    // into the line: it may be a customer's data.
    LogError(Usuario() + ": AgregarRegistroRemoto/campo " + campo.FieldName() + " ilegible, se envia vacio");
    if (EsTipoTexto(tipo)) return ordered_json("");
    return ordered_json(0);
  }
  return std::nullopt;
}

// The JSON row of the data set's current row: one member per field, named
// in lower case, in field order. Helper columns ("__" names) never leave the
// station, on an update either: the cloud does not know them, and a strict
// model refuses the whole row for one member it does not define.
ordered_json FilaDelDataset(TDataSet& dataset, bool insercion) {
  ordered_json fila = ordered_json::object();
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const TField& campo = dataset.Fields(i);
    if (EsCampoInterno(campo.FieldName())) continue;
    const std::string nombre = AMinusculas(campo.FieldName());
    if (nombre == "soperadormodificacion") {
      fila[nombre] = ExtraerUsuario(LocalPOS.lastuser);
      continue;
    }
    if (insercion && nombre == "id" && campo.IsNull()) {
      fila[nombre] = NuevoGUID();
      continue;
    }
    if (auto valor = ValorCampo(campo, insercion)) fila[nombre] = std::move(*valor);
  }
  return fila;
}

constexpr const char* kSinId = "(sin id)";

// The row a failure line and event name: the text of the key field (the
// "id" field when no key column is given), kSinId when it has none.
std::string IdDeFila(const TDataSet& dataset, const std::string& clave) {
  const TField* f = dataset.FindField(clave.empty() ? "id" : clave);
  if (f == nullptr && !clave.empty()) f = dataset.FindField("id");
  return f != nullptr && !f->IsNull() && !f->AsString().empty() ? f->AsString() : kSinId;
}

// The same for a prepared JSON row: its member "id".
std::string IdDeFila(const std::string& json) {
  const std::optional<ordered_json> fila = IntentarTextoAJson(json);
  if (fila && fila->is_object()) {
    const auto it = fila->find("id");
    if (it != fila->end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return kSinId;
}

enum class Escritor { Agregar, AgregarJson, Actualizar };

// Decides an answer that is not a success for the three row writers: raises
// the failure of the attempt, EReintentoApi when the next attempt follows.
// `prefijo` starts the log lines.
[[noreturn]] void DecidirRespuesta(Escritor escritor, const TClienteHttp& cliente, const std::string& prefijo,
                                   std::string& error) {
  const std::string& razon = cliente.Razon();
  const int32_t estado = cliente.Estado();
  if (Contiene(razon, "HOST NAME RESOLUTION")) throw Exception(razon);
  // The server's own word for an expired or deleted token: log in again and
  // send the same row, whatever the reason phrase (a real server always says
  // "Unauthorized").
  if (estado == 401) {
    const std::string codigo = CodigoErrorEnApi(cliente.Cuerpo());
    if (codigo == "INVALID_TOKEN" || codigo == "AUTHORIZATION_REQUIRED") {
      IniciarSesionDeNuevo(error);
      throw EReintentoApi("Sesion vencida en el servidor (estado 401, " + codigo + "): se inicia sesion de nuevo");
    }
  }
  if (escritor != Escritor::Actualizar && Contiene(razon, "UNAUTHORIZED")) {
    LocalPOS.TokenAPI = "";
    throw Exception(razon);
  }
  const bool actualizar = escritor == Escritor::Actualizar;
  if (estado == 400 || (estado >= 402 && estado <= 499)) {
    std::string descripcion;
    DescripcionErrorEnApi(descripcion, cliente.Cuerpo());
    const std::string marca = !actualizar ? "ERROR:  " : estado == 400 ? "ERROR:  (400, solicitud) "
                                                                        : "ERROR:  (>= 402, solicitud) ";
    LogError(prefijo + " " + marca + TextoParaLog(descripcion) + " (estado " + std::to_string(estado) + ")");
    throw Exception("Error en solicitud: " + descripcion);
  }
  if (estado == 401) {
    IniciarSesionDeNuevo(error);
    throw EReintentoApi("Sesion vencida en el servidor (estado 401): se inicia sesion de nuevo");
  }
  if (estado >= 500 && estado <= 599) {
    std::string descripcion;
    DescripcionErrorEnApi(descripcion, cliente.Cuerpo());
    const std::string marca = actualizar ? "ERROR:  (500, servidor) " : "ERROR:  ";
    LogError(prefijo + " " + marca + TextoParaLog(descripcion) + " (estado " + std::to_string(estado) + ")");
    // The request body never joins the text: it may be shown and logged.
    throw Exception("Error en el servidor: " + descripcion);
  }
  // Any other status (3xx, 1xx): the next attempt.
  throw EReintentoApi("Respuesta inesperada del servidor (estado " + std::to_string(estado) + ")");
}

// The row writers try again only after a failed name lookup (or a status
// DecidirRespuesta hands on); anything else ends the write.
TTrasFallo ReintentarSiFalloResolucion(const std::exception& fallo, int) {
  return EsFalloResolucion(fallo.what()) ? TTrasFallo::Reintentar : TTrasFallo::Terminar;
}

// The insert of AgregarRegistroRemoto and AgregarRegistroRemotoJSONTools.
// `json` empty: the body is built from the data set's row and the answer is
// stored locally.
bool EscribirRegistroRemoto(Escritor escritor, const std::string& tabla, const std::string& clave,
                            TDataSet* dataset, const std::string& json, std::string& error) {
  const bool conFila = escritor == Escritor::Agregar;
  // Every line names the table and the row (a new row by the id it goes up
  // with).
  const std::string rutina = conFila ? ": AgregarRegistroRemoto/" : ": AgregarRegistroRemotoJSONTools/";
  std::string idFila = conFila ? IdDeFila(*dataset, clave) : IdDeFila(json);
  std::string prefijo = Usuario() + rutina + tabla + "/" + idFila;
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    // Built once: every attempt sends the same row (and the same new id).
    const std::string cuerpo = conFila ? JsonATexto(FilaDelDataset(*dataset, true)) : json;
    if (conFila) {
      idFila = IdDeFila(cuerpo);
      prefijo = Usuario() + rutina + tabla + "/" + idFila;
    }
    const auto intento = [&](int) {
      cliente.EstablecerCabecera("Authorization", AsegurarToken(error));
      cliente.Put(BaseApi() + NombreModeloApi(tabla), cuerpo);
      const int32_t estado = cliente.Estado();
      if (estado < 200 || estado > 299) DecidirRespuesta(escritor, cliente, prefijo, error);
      if (!conFila) return;
      const std::string& respuesta = cliente.Cuerpo();
      std::string mensaje;
      std::optional<ordered_json> fila = IntentarTextoAJson(respuesta, &mensaje);
      if (!fila) {
        error = mensaje;
        LogTiempo("Error de JSON: " + TextoParaLog(mensaje));
        LogError(prefijo + " ERROR:  respuesta que no es JSON (" + std::to_string(respuesta.size()) + " bytes)");
        throw Exception("Error al parsear json: " + mensaje + ";" + respuesta);
      }
      if (fila->is_object()) {
        auto it = fila->find("insertedon");
        if (it == fila->end() || it->is_null()) (*fila)["insertedon"] = FechaAISO(Now());
      }
      if (!ActualizarInsertarRegistroLocalJsonTools(tabla, idFila, *fila, error)) throw Exception(error);
    };
    const std::optional<std::string> fallo =
        PeticionConReintentos(prefijo + " ERROR:  ", intento, ReintentarSiFalloResolucion);
    if (!fallo) return true;
    error = *fallo;
  } catch (const std::exception& e) {
    // The row itself could not be read into a body.
    error = e.what();
    LogError(prefijo + " ERROR:  " + TextoParaLog(error));
  }
  return false;
}

// The local row's values as the data set read them, for the write-back of
// the stamps.
struct ValorLeido {
  std::string columna;
  TValor valor;
};

// Writes the new stamps into the local row only while it still holds what
// the data set read; a row edited (or deleted) meanwhile keeps its pending
// state and goes up again with the next upload.
void EscribirSellosLocales(const std::string& tabla, const std::vector<ValorLeido>& leidos, const TValor& id,
                           const std::string& fila, const std::string& insertedon, const std::string& updatedon) {
  std::vector<std::string> columnas;
  if (!CreaEstructuraEnStringList(tabla, columnas)) throw Exception("No existe la tabla local " + tabla);
  auto tieneColumna = [&](const std::string& c) {
    for (const auto& x : columnas)
      if (x == AMinusculas(c)) return true;
    return false;
  };
  if (!EsNombreSQLSimple(tabla) || !tieneColumna("id") || !tieneColumna("insertedon") || !tieneColumna("updatedon"))
    throw Exception("La tabla " + tabla + " no tiene id y sellos de sincronizacion");

  // The condition: the id, then every column the data set read, as it read it.
  std::string condicion = " WHERE \"id\" = ?";
  std::vector<TValor> valoresCondicion{id};
  for (const ValorLeido& l : leidos) {
    if (!tieneColumna(l.columna) || AMinusculas(l.columna) == "id") continue;
    condicion += " AND " + IdentificadorEntreComillas(l.columna) + " IS ?";
    valoresCondicion.push_back(l.valor);
  }
  const std::string sentencia = "UPDATE \"" + tabla + "\" SET \"insertedon\" = ?, \"updatedon\" = ?" + condicion;
  TParametrosSQL parametros;
  parametros.emplace_back(1, TValor::Texto(insertedon));
  parametros.emplace_back(2, TValor::Texto(updatedon));
  TParametrosSQL soloCondicion;
  for (size_t i = 0; i < valoresCondicion.size(); ++i) {
    parametros.emplace_back(static_cast<int>(i + 3), valoresCondicion[i]);
    soloCondicion.emplace_back(static_cast<int>(i + 1), valoresCondicion[i]);
  }

  // Under the write lock nobody in the process can change the row between
  // the check and the update, so "no row matched" is exact.
  TGuardaBloqueo bloqueo(BloqueoEscritura);
  int64_t coincidencias = 0;
  const auto fallo = EjecutarConReintentos([&] {
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL("SELECT count(*) FROM \"" + tabla + "\"" + condicion);
    AsignarParametros(q, soloCondicion);
    q.Open();
    coincidencias = q.Fields(0).AsLargeInt();
    q.Close();
  });
  if (fallo) throw Exception(*fallo);
  if (coincidencias == 0) {
    LogDebug(Usuario() + ": AgregarRegistroRemotoYLocal/(Local)/" + fila +
             " fila cambiada localmente desde su lectura; queda pendiente");
    return;
  }
  std::string error;
  if (!EjecutarQuery(tabla, sentencia, parametros, error)) throw Exception(error);
}

// The event of a row that could not be uploaded (code 14) or stamped
// locally (code 16), naming the table and the row. A row keeps one event of
// each code: a repeated failure rewrites it (text, time) and marks it for
// upload again instead of adding one more row a pass, which made the log
// grow without bound while an upload kept failing. A failure of the log's
// own rows writes no event: it would wait for the very upload that failed
// and add one more each pass.
void RegistrarFalloDeFila(int32_t codigo, const std::string& tabla, const std::string& id, const std::string& texto) {
  const std::string asunto =
      std::string(codigo == kRegistroErrorRemoto ? "Error al insertar registro en tabla remota ("
                                                 : "Error al actualizar registro en tabla local (") +
      tabla + "/" + id + ")";
  const std::string mensaje = asunto + " - ERROR: " + texto;
  LogTiempo(mensaje);
  if (AMayusculas(tabla) == "REGISTRO") return;
  // A row without an id cannot be told from another one.
  if (id == kSinId) {
    InsertarRegistro(codigo, mensaje);
    return;
  }
  try {
    // Under the write lock no other upload of the process adds the same
    // event between the lookup and the write.
    TGuardaBloqueo bloqueo(BloqueoEscritura);
    if (ExisteTabla("Registro")) {
      const std::string idEvento = ObtenerValorTabla(
          "id", "Registro", "code = ? AND substr(message, 1, ?) = ? ORDER BY datetime(fCreacion) DESC LIMIT 1",
          {TParametroSQL(1, TValor::Entero(codigo)),
           TParametroSQL(2, TValor::Entero(static_cast<int64_t>(asunto.size()))),
           TParametroSQL(3, TValor::Texto(asunto))});
      if (!idEvento.empty()) {
        std::string error;
        if (EjecutarQuery("Registro", "UPDATE Registro SET message = ?, fCreacion = ?, updatedon = NULL WHERE id = ?",
                          {TParametroSQL(1, TValor::Texto(mensaje)), TParametroSQL(2, TValor::Texto(FechaAISO(Now()))),
                           TParametroSQL(3, TValor::Texto(idEvento))},
                          error))
          return;
        LogError(Usuario() + ": RegistrarFalloDeFila/" + tabla + " ERROR:  " + error);
      }
    }
  } catch (const std::exception& e) {
    LogError(Usuario() + ": RegistrarFalloDeFila/" + tabla + " ERROR:  " + e.what());
  }
  InsertarRegistro(codigo, mensaje);
}

}  // namespace

// ---------------------------------------------------------------------------

TTiemposApi TiemposApi;

std::string BaseApi() {
  std::string base = LocalPOS.URLApi;
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

std::string BaseModelo() {
  const std::string base = BaseApi();
  const size_t esquema = base.find("://");
  const size_t inicioHost = esquema == std::string::npos ? 0 : esquema + 3;
  const size_t finHost = base.find('/', inicioHost);
  return base.substr(0, finHost) + "/model/";
}

void PrepararClienteHttp(TClienteHttp& cliente) {
  cliente.TiempoConexion = TiemposApi.Conexion.load();
  cliente.TiempoLecturaEscritura = TiemposApi.Intercambio.load();
  cliente.CertificadosCA = LocalPOS.CertificadosCAApi;
}

void PrepararClienteHttpJson(TClienteHttp& cliente) {
  PrepararClienteHttp(cliente);
  cliente.EstablecerCabecera("Content-Type", "application/json");
  cliente.EstablecerCabecera("Accept", "application/json");
}

std::string PrimeraMayuscula(const std::string& texto) {
  std::string r = AMinusculas(texto);
  if (!r.empty() && r[0] >= 'a' && r[0] <= 'z') r[0] = static_cast<char>(r[0] - 'a' + 'A');
  return r;
}

std::string NombreModeloApi(const std::string& tabla) { return PrimeraMayuscula(tabla); }

void DescripcionErrorEnApi(std::string& descripcion, const std::string& respuesta) {
  std::string mensaje;
  const std::optional<ordered_json> json = IntentarTextoAJson(respuesta, &mensaje);
  if (!json) LogTiempo("Error de JSON / DescripcionErrorEnApi:" + TextoParaLog(mensaje));
  if (json && json->is_object()) {
    const auto error = json->find("error");
    if (error != json->end() && error->is_object()) {
      const auto texto = error->find("message");
      if (texto != error->end() && texto->is_string()) {
        descripcion = texto->get<std::string>();
        return;
      }
    }
  }
  descripcion = "Error no identificado." + respuesta;
}

std::string CodigoErrorEnApi(const std::string& cuerpo) {
  const std::optional<ordered_json> json = IntentarTextoAJson(cuerpo);
  if (json && json->is_object()) {
    const auto error = json->find("error");
    if (error != json->end() && error->is_object()) {
      const auto codigo = error->find("code");
      if (codigo != error->end() && codigo->is_string()) return codigo->get<std::string>();
    }
  }
  return "Error no identificado." + cuerpo;
}

std::string CuerpoDeRespuesta(const std::string& bytes) {
  if (bytes.size() < 11) return "[]";
  if (static_cast<unsigned char>(bytes[0]) != 0x1F || static_cast<unsigned char>(bytes[1]) != 0x8B) return bytes;
  TMemoryStream origen(bytes);
  TMemoryStream destino;
  // A damaged compressed answer is a failed request, not an empty one.
  if (!DescomprimirGZip(origen, destino)) throw Exception("Error al descomprimir la respuesta del servidor");
  // Handed over, not copied: a body near the inflate limit is held once.
  return destino.Liberar();
}

// ---------------------------------------------------------------------------
// Login and token.

void ObtenerToken(std::string& token, const std::string& usuario, const std::string& password, std::string& error) {
  token.clear();
  LocalPOS.LoginInactivo = false;
  LocalPOS.LoginEmailNoVerificado = false;
  if (!LocalPOS.SesionOnline) return;

  std::vector<std::string> partes;
  PartirTexto("@", usuario, partes);
  const std::string cuenta = partes.size() > 1 ? partes[1] : std::string();
  ordered_json login = ordered_json::object();
  login["username"] = usuario;
  login["password"] = password;
  login["realm"] = cuenta;
  login["ttl"] = 7200;
  const std::string cuerpo = JsonATexto(login);

  TClienteHttp cliente;
  PrepararClienteHttpJson(cliente);
  // The refusal's description of the attempt that raised, when it had one.
  bool hayDescripcion = false;
  std::string descripcion;
  const auto intento = [&](int) {
    hayDescripcion = false;
    descripcion.clear();
    cliente.Post(BaseApi() + "Users/login", cuerpo);
    const std::string& respuesta = cliente.Cuerpo();
    if (EsPaginaHtml(respuesta)) throw Exception("Error en la respuesta del servidor");
    const int32_t estado = cliente.Estado();
    if (estado >= 200 && estado <= 299) {
      std::string mensaje;
      const std::optional<ordered_json> json = IntentarTextoAJson(respuesta, &mensaje);
      if (!json) {
        error = mensaje;
        LogTiempo("Error de JSON / ObtenerToken:" + TextoParaLog(mensaje));
        throw Exception("Error de JSON: " + mensaje);
      }
      const auto id = json->is_object() ? json->find("id") : json->end();
      if (json->is_object() && id != json->end()) {
        token = id->is_string() ? id->get<std::string>() : id->dump();
        LocalPOS.VencimientoTokenAPI = Now() + kSegundosToken / 86400.0;
        int32_t usuarioApi = 0;
        const auto userId = json->find("userId");
        if (userId != json->end() && userId->is_number()) {
          const double v = std::trunc(userId->get<double>());
          if (v >= INT32_MIN && v <= INT32_MAX) usuarioApi = static_cast<int32_t>(v);
        }
        LocalPOS.idUsuarioAPI = usuarioApi;
        LocalPOS.SesionOnline = true;
      } else {
        token.clear();
        LocalPOS.VencimientoTokenAPI = Now();
        LocalPOS.idUsuarioAPI = 0;
      }
      return;
    }
    if (estado >= 400 && estado <= 499) {
      DescripcionErrorEnApi(descripcion, respuesta);
      hayDescripcion = true;
      const std::string codigo = CodigoErrorEnApi(respuesta);
      if (codigo == "LOGIN_FAILED_EMAIL_NOT_VERIFIED") LocalPOS.LoginEmailNoVerificado = true;
      if (codigo == "LOGIN_FAILED_INACTIVO") LocalPOS.LoginInactivo = true;
      token = descripcion;
      throw Exception("ERROR READING DATA 4xx: " + descripcion);
    }
    if (estado >= 500 && estado <= 599) {
      DescripcionErrorEnApi(descripcion, respuesta);
      hayDescripcion = true;
      throw Exception("ERROR READING DATA 5xx: " + descripcion);
    }
    // Any other status: the next attempt; after the third, no token.
    throw EReintentoApi("Respuesta inesperada del servidor (estado " + std::to_string(estado) + ")");
  };
  // A wrong password ("login failed") and a server that cannot be reached
  // end with the failure in `error`; any other refusal, a server error and
  // a connect time-out on port 443 raise.
  const auto trasFallo = [&](const std::exception& fallo, int) {
    error = fallo.what();
    if (hayDescripcion && AMinusculas(descripcion) != kLoginFallido)
      throw Exception("Error en conexion al servidor: " + error);
    if (dynamic_cast<const EClienteHttp*>(&fallo) && EsTiempoAgotadoPuerto443(error))
      throw Exception("Error en conexion al servidor: " + error);
    return TTrasFallo::Terminar;
  };
  const std::optional<std::string> fallo =
      PeticionConReintentos(usuario + ": ObtenerToken ERROR: ", intento, trasFallo);
  if (fallo) error = *fallo;
}

std::string AsegurarToken(std::string& error) {
  std::string token = LocalPOS.TokenAPI.Get();
  if (!EsTokenValido(token)) {
    // One login at a time: a thread that waited here finds the token the
    // other one got instead of logging in again.
    static std::mutex mLogin;
    std::lock_guard<std::mutex> l(mLogin);
    token = LocalPOS.TokenAPI.Get();
    if (!EsTokenValido(token)) {
      ObtenerToken(token, LocalPOS.lastuser, LocalPOS.lastpass, error);
      LocalPOS.TokenAPI = token;
    }
  }
  if (!EsTokenValido(token)) throw Exception(kSinToken);
  return token;
}

// ---------------------------------------------------------------------------
// Password change.

bool CambiarPasswordEnApi(const std::string& email, const std::string& anterior, const std::string& nueva,
                          std::string& error) {
  const std::string lineaError = Usuario() + ": CambiarPasswordEnApi ERROR: ";
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    cliente.EstablecerCabecera("Authorization", LocalPOS.TokenAPI.Get());
    ordered_json pedido = ordered_json::object();
    pedido["emailVerify"] = email;
    pedido["oldPassword"] = anterior;
    pedido["newPassword"] = nueva;
    const std::string cuerpo = JsonATexto(pedido);
    // The server answered and decided: no further attempt.
    bool respondio = false;
    const auto intento = [&](int) {
      respondio = false;
      cliente.Put(BaseApi() + "Operadores/updatePassword", cuerpo);
      const std::string& respuesta = cliente.Cuerpo();
      if (EsPaginaHtml(respuesta)) throw EReintentoApi("Error en la respuesta del servidor");
      const int32_t estado = cliente.Estado();
      if (estado >= 200 && estado <= 299) {
        respondio = true;
        if (respuesta != kCambioPasswordOk) throw Exception("No se pudo realizar el cambio intente nuevamente");
        return;
      }
      if (estado >= 400 && estado <= 599) {
        std::string descripcion;
        DescripcionErrorEnApi(descripcion, respuesta);
        respondio = true;
        throw Exception((estado <= 499 ? "Error en solicitud: " : "Error en el servidor: ") + descripcion);
      }
      throw EReintentoApi("Respuesta inesperada del servidor (estado " + std::to_string(estado) + ")");
    };
    // A transport failure is tried again; an answer of the server is final.
    const std::optional<std::string> fallo = PeticionConReintentos(lineaError, intento, [&](const std::exception&, int) {
      return respondio ? TTrasFallo::Terminar : TTrasFallo::Reintentar;
    });
    if (!fallo) return true;
    error = *fallo;
  } catch (const std::exception& e) {
    error = e.what();
    LogError(lineaError + TextoParaLog(error));
  }
  return false;
}

// ---------------------------------------------------------------------------
// Row writers.

bool AgregarRegistroRemoto(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                           std::string& error) {
  return EscribirRegistroRemoto(Escritor::Agregar, tabla, clave, &dataset, "", error);
}

bool AgregarRegistroRemotoJSONTools(const std::string& tabla, const std::string& json, std::string& error) {
  if (json.empty()) {
    error = "La tabla en memoria " + tabla + " esta vacia" + " (cód. 4)";
    return false;
  }
  // A prepared row that carries helper members ("__" names) goes up without
  // them; any other text is sent exactly as given.
  if (std::optional<ordered_json> fila = IntentarTextoAJson(json); fila && fila->is_object()) {
    bool conAuxiliares = false;
    for (auto it = fila->begin(); it != fila->end();) {
      if (EsCampoInterno(it.key())) {
        it = fila->erase(it);
        conAuxiliares = true;
      } else {
        ++it;
      }
    }
    if (conAuxiliares)
      return EscribirRegistroRemoto(Escritor::AgregarJson, tabla, "", nullptr, JsonATexto(*fila), error);
  }
  return EscribirRegistroRemoto(Escritor::AgregarJson, tabla, "", nullptr, json, error);
}

int64_t ActualizarRegistrosRemotosDonde(const std::string& tabla, const ordered_json& donde,
                                        const ordered_json& cambios, std::string& error) {
  const std::string prefijo = Usuario() + ": ActualizarRegistrosRemotosDonde/" + tabla;
  int64_t cantidad = -1;
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    const std::string ruta =
        BaseApi() + NombreModeloApi(tabla) + "/update?where=" + TClienteHttp::CodificarURL(JsonATexto(donde));
    const std::string cuerpo = JsonATexto(cambios);
    const auto intento = [&](int) {
      cliente.EstablecerCabecera("Authorization", AsegurarToken(error));
      cliente.Post(ruta, cuerpo);
      const int32_t estado = cliente.Estado();
      if (estado < 200 || estado > 299) DecidirRespuesta(Escritor::AgregarJson, cliente, prefijo, error);
      std::string mensaje;
      std::optional<ordered_json> r = IntentarTextoAJson(cliente.Cuerpo(), &mensaje);
      const ordered_json* n = r && r->is_object() && r->contains("count") ? &(*r)["count"] : nullptr;
      if (n == nullptr || !n->is_number_integer() || n->get<int64_t>() < 0)
        throw Exception("Respuesta inesperada del servidor al actualizar " + tabla);
      cantidad = n->get<int64_t>();
    };
    const std::optional<std::string> fallo =
        PeticionConReintentos(prefijo + " ERROR:  ", intento, ReintentarSiFalloResolucion);
    if (!fallo) return cantidad;
    error = *fallo;
  } catch (const std::exception& e) {
    error = e.what();
    LogError(prefijo + " ERROR:  " + TextoParaLog(error));
  }
  return -1;
}

bool ActualizarRegistroRemoto(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                              std::string& error) {
  const TField* campoClave = clave.empty() ? nullptr : dataset.FindField(clave);
  const std::string valorClave = campoClave && !campoClave->IsNull() ? campoClave->AsString() : std::string();
  const std::string prefijo =
      Usuario() + ": ActualizarRegistroRemoto/" + tabla + "/" + (valorClave.empty() ? "(sin id)" : valorClave);
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    const auto intento = [&](int) {
      cliente.EstablecerCabecera("Authorization", LocalPOS.TokenAPI.Get());
      const ordered_json cambios = FilaDelDataset(dataset, false);
      if (valorClave.empty()) throw Exception("No se puede identificar campo clave en tabla: " + tabla);
      const std::string ruta = BaseApi() + NombreModeloApi(tabla) + "/" + TClienteHttp::CodificarURL(valorClave);
      // The server replaces the whole row on a PUT (LoopBack's
      // replaceOnPUT): a data set that holds only some of the columns would
      // erase the others. The row goes up whole: the cloud's current row with
      // the data set's fields over it. A row the cloud does not have goes as
      // the data set holds it, and the server's answer to the PUT decides.
      cliente.Get(ruta);
      ordered_json fila = ordered_json::object();
      if (cliente.Estado() != 404) {
        if (cliente.Estado() < 200 || cliente.Estado() > 299)
          DecidirRespuesta(Escritor::Actualizar, cliente, prefijo, error);
        std::optional<ordered_json> guardada = IntentarTextoAJson(cliente.Cuerpo());
        if (!guardada || !guardada->is_object())
          throw Exception("La nube no devolvio la fila " + valorClave + " de la tabla " + tabla);
        fila = std::move(*guardada);
      }
      for (const auto& [nombre, valor] : cambios.items()) fila[nombre] = valor;
      cliente.Put(ruta, JsonATexto(fila));
      const int32_t estado = cliente.Estado();
      if (estado < 200 || estado > 299) DecidirRespuesta(Escritor::Actualizar, cliente, prefijo, error);
    };
    const std::optional<std::string> fallo =
        PeticionConReintentos(prefijo + " ERROR:  ", intento, ReintentarSiFalloResolucion);
    if (!fallo) return true;
    error = *fallo;
  } catch (const std::exception& e) {
    error = e.what();
    LogError(prefijo + " ERROR:  " + TextoParaLog(error));
  }
  return false;
}

void AgregarRegistroRemotoYLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                                 std::string& error) {
  error.clear();
  // What the data set read, before anything changes it.
  std::vector<ValorLeido> leidos;
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const TField& campo = dataset.Fields(i);
    if (EsCampoInterno(campo.FieldName())) continue;
    leidos.push_back({campo.FieldName(), campo.Value()});
  }
  const TField* campoId = dataset.FindField("id");
  const TValor idLeido = campoId ? campoId->Value() : TValor();
  const std::string id = IdDeFila(dataset, clave);
  const std::string fila = tabla + "/" + id;

  if (!AgregarRegistroRemoto(tabla, clave, dataset, error)) {
    LogError(Usuario() + ": AgregarRegistroRemotoYLocal/(Remoto)/" + fila + " ERROR:  " + TextoParaLog(error));
    RegistrarFalloDeFila(kRegistroErrorRemoto, tabla, id, TextoParaLog(error));
    return;
  }
  if (!dataset.FindField("updatedon")) return;

  const std::string ahora = FechaAISO(Now());
  dataset.Edit();
  dataset.FieldByName("insertedon").SetAsString(ahora);
  dataset.FieldByName("updatedon").SetAsString(ahora);
  dataset.Post();

  try {
    if (idLeido.EsNulo()) {
      // The row went up with a new id of its own; the answer stored it.
      LogDebug(Usuario() + ": AgregarRegistroRemotoYLocal/(Local)/" + fila + " sin id local; nada que sellar");
      return;
    }
    EscribirSellosLocales(tabla, leidos, idLeido, fila, dataset.FieldByName("insertedon").AsString(),
                          dataset.FieldByName("updatedon").AsString());
  } catch (const std::exception& e) {
    error = e.what();
    LogError(Usuario() + ": AgregarRegistroRemotoYLocal/(Local)/" + fila + " ERROR:  " + TextoParaLog(error));
    RegistrarFalloDeFila(kRegistroErrorLocal, tabla, id, TextoParaLog(error));
  }
}

// ---------------------------------------------------------------------------
// Model definition and order state.

bool ObtenerEstructuraTablaDesdeApi(std::string& modelo, const std::string& tabla) {
  modelo.clear();
  bool sinModelo = false;
  const std::string lineaError = Usuario() + ": ObtenerEstructuraTablaDesdeApi/" + tabla + " ERROR: ";
  try {
    TClienteHttp cliente;
    PrepararClienteHttp(cliente);
    cliente.EstablecerCabecera("Accept-Encoding", "gzip");
    cliente.EstablecerCabecera("Content-Encoding", "gzip");
    const auto intento = [&](int) {
      // A token must be at hand, although the model base does not ask for it.
      std::string errorLogin;
      AsegurarToken(errorLogin);
      cliente.Get(BaseModelo() + NombreModeloApi(tabla));
      const std::string& razon = cliente.Razon();
      if (Contiene(razon, "HOST NAME RESOLUTION")) throw Exception(razon);
      if (Contiene(razon, "UNAUTHORIZED")) {
        LocalPOS.TokenAPI = "";
        throw Exception(razon);
      }
      const int32_t estado = cliente.Estado();
      // The cloud's plain answer that it has no model for the table: another
      // attempt would get the same, and whether that is a failure is the
      // caller's to say.
      if (estado == 404) {
        sinModelo = true;
        return;
      }
      // An error page is not a model: only a success answer is taken.
      if (estado < 200 || estado > 299) throw Exception("Unexpected response status code: " + std::to_string(estado));
      modelo = CuerpoDeRespuesta(cliente.Cuerpo());
    };
    // Every failure gets the next attempt; after the last the model is empty.
    if (PeticionConReintentos(lineaError, intento, [](const std::exception&, int) { return TTrasFallo::Reintentar; }))
      modelo.clear();
  } catch (const std::exception& e) {
    LogError(lineaError + TextoParaLog(e.what()));
    modelo.clear();
  }
  return !sinModelo;
}

bool NotificarCambioDeEstadoPedido(const std::string& idorder, int32_t estado, std::string& mensaje) {
  mensaje.clear();
  bool resultado = false;
  const std::string lineaError = Usuario() + ": NotificarCambioDeEstadoPedido/" + idorder + " ERROR: ";
  try {
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    std::string errorLogin;
    cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
    ordered_json pedido = ordered_json::object();
    pedido["idempresa"] = LocalPOS.idEmpresa;
    pedido["idorder"] = idorder;
    pedido["iestado"] = estado;
    LogTiempo("Enviar... Orders/notificarCambioDeEstado " + idorder + " estado " + std::to_string(estado));
    cliente.Post(BaseApi() + "Orders/notificarCambioDeEstado", JsonATexto(pedido));
    LogTiempo("Recibir... Orders/notificarCambioDeEstado " + idorder + " (" + std::to_string(cliente.Estado()) + ")");
    const std::string& razon = cliente.Razon();
    if (Contiene(razon, "HOST NAME RESOLUTION") || Contiene(razon, "UNAUTHORIZED")) {
      LogError(lineaError + razon);
      mensaje = "Error de conexión, intente nuevamente.";
      if (Contiene(razon, "UNAUTHORIZED")) LocalPOS.TokenAPI = "";
      return false;
    }
    const std::optional<ordered_json> json = IntentarTextoAJson(cliente.Cuerpo());
    if (json && json->is_object() && json->contains("estado") && json->contains("mensaje")) {
      const ordered_json& e = (*json)["estado"];
      resultado = e.is_string() && e.get<std::string>() == "OK";
      const ordered_json& m = (*json)["mensaje"];
      if (m.is_string()) mensaje = m.get<std::string>();
    } else {
      LogError(lineaError + "respuesta sin estado (estado HTTP " + std::to_string(cliente.Estado()) + ")");
    }
    if (!resultado) LogTiempo("Orders/notificarCambioDeEstado " + idorder + " no aceptado: " + TextoParaLog(mensaje));
  } catch (const std::exception& e) {
    resultado = false;
    mensaje = e.what();
    LogError(lineaError + TextoParaLog(mensaje));
  }
  return resultado;
}
