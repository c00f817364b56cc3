#pragma once
// Client of the cloud record API: login and session token, single-record
// insert/update, the model definitions and the order state notice.
//
// Conventions shared by every call to the API (here and in the download and
// request units):
//   - one TClienteHttp per call, prepared by PrepararClienteHttp (the
//     time-outs of TiemposApi, by default connect 15000 ms and exchange
//     60000 ms, and the configured CA bundle);
//   - "Content-Type" and "Accept" "application/json" where JSON travels;
//   - the token is the bare value of the "Authorization" header;
//   - the client never rejects a status: each routine reads it and decides;
//   - a 401 (an expired or deleted token) makes every read log in again once
//     and the row writers log in again when its error code is INVALID_TOKEN
//     or AUTHORIZATION_REQUIRED, then send the same row;
//   - helper columns ("__" names) never travel in a request body.
//
// Log lines name the operator, the routine, the table or route, the row's id
// (the row writers: "<tabla>/<id>") and the status or error text; never a
// request or answer body, a token or a password (TextoParaLog cuts answer
// fragments out of error texts).
//
// Every request that is tried again follows the one retry rule of
// PeticionConReintentos (uReintentosApi.h): at most three attempts, each
// failed attempt written as an error line.
#include <atomic>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/api/uReintentosApi.h"
#include "platform/ClienteHttp.h"
#include "platform/TDataSet.h"

// Time-outs of every request to the cloud API, in milliseconds: the connect
// and the whole exchange. Tests shorten them so that a slow answer gives up
// within the test's time.
struct TTiemposApi {
  std::atomic<int32_t> Conexion{15000};
  std::atomic<int32_t> Intercambio{60000};
};
extern TTiemposApi TiemposApi;

// LocalPOS.URLApi with a trailing "/".
std::string BaseApi();
// scheme://host[:port] of BaseApi() followed by "/model/".
std::string BaseModelo();
// The time-outs of TiemposApi and LocalPOS.CertificadosCAApi.
void PrepararClienteHttp(TClienteHttp& cliente);
// PrepararClienteHttp, then "Content-Type" and "Accept" "application/json".
void PrepararClienteHttpJson(TClienteHttp& cliente);

// Lower case with the first character upper case (ASCII letters only).
std::string PrimeraMayuscula(const std::string& texto);
// Model name of a local table in the API (same rule as PrimeraMayuscula).
std::string NombreModeloApi(const std::string& tabla);
// Sets `descripcion` to the text at error/message of the API's error answer;
// when the answer is not JSON or has no such text: "Error no identificado."
// followed by the whole answer.
void DescripcionErrorEnApi(std::string& descripcion, const std::string& respuesta);
// The text at error/code of the API's error answer; when the answer is not
// JSON or has no such text: "Error no identificado." followed by the answer.
std::string CodigoErrorEnApi(const std::string& cuerpo);
// Body of an answer: < 11 bytes -> "[]"; starts with 1F 8B -> inflated; else as is.
std::string CuerpoDeRespuesta(const std::string& bytes);

// Logs in (POST Users/login). `token` gets the access token; the refusal's
// description ("login failed" for a wrong password) on a 4xx answer; empty
// when the session is offline, the answer had no id, or the server could
// not be reached. `error` gets the failure text (not cleared otherwise).
// Raises "Error en conexion al servidor: ..." for a refusal other than
// "login failed", a 5xx answer, or a connect time-out on port 443.
void ObtenerToken(std::string& token, const std::string& usuario, const std::string& password, std::string& error);
// When TokenAPI is empty or "login failed", logs in with lastuser/lastpass and
// stores the token; still none: raises Exception("No hay token establecido").
// Returns the token to send. `error` gets the login's error text.
std::string AsegurarToken(std::string& error);

// PUT Operadores/updatePassword with the current token. Never raises.
bool CambiarPasswordEnApi(const std::string& email, const std::string& anterior, const std::string& nueva, std::string& error);
// Inserts the data set's current row in the cloud (PUT of the model) and
// stores the row the cloud answers in the local table. Never raises.
bool AgregarRegistroRemoto(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error);
// Sends a prepared JSON row (PUT of the model); nothing local. Never raises.
bool AgregarRegistroRemotoJSONTools(const std::string& tabla, const std::string& json, std::string& error);
// Changes, in the cloud, every row of the model that `donde` (a LoopBack
// "where" object) matches, in one step of the server (POST of
// model/update?where=): the condition is checked where the write is made,
// so two stations cannot both change a row that only one may. Returns how
// many rows changed (the answer's "count"), or -1 with `error` set. Never
// raises.
int64_t ActualizarRegistrosRemotosDonde(const std::string& tabla, const nlohmann::ordered_json& donde,
                                        const nlohmann::ordered_json& cambios, std::string& error);
// Updates the row in the cloud (PUT of model/key); nothing local. The server
// replaces the whole row on that PUT (LoopBack's replaceOnPUT), so the row
// goes up whole: the cloud's row (GET of model/key) with the data set's
// fields over it; a row the cloud lacks (404) goes as the data set holds it.
// Never raises.
bool ActualizarRegistroRemoto(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error);
// AgregarRegistroRemoto, then the data set row gets both stamps and the local
// row gets them too, but only while it still holds what the data set read
// (a row edited meanwhile stays pending for the next upload). Failures of
// the cloud and local writes are logged with the table and the row's id and
// recorded in Registro (codes 14 and 16): one event per row and code, which
// a repeated failure rewrites and marks for upload again; no event for a
// row of Registro itself. Errors of the data set itself propagate.
void AgregarRegistroRemotoYLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error);
// The table's model definition (GET of the model base); empty after three
// failed attempts. False, after one request, no error line and with the
// model empty, when the cloud answers that it has no model for the table
// (404). Never raises.
bool ObtenerEstructuraTablaDesdeApi(std::string& modelo, const std::string& tabla);
// POST Orders/notificarCambioDeEstado. True when the cloud answered estado
// "OK"; `mensaje` gets its mensaje or the failure text. Never raises.
bool NotificarCambioDeEstadoPedido(const std::string& idorder, int32_t estado, std::string& mensaje);
