#pragma once
// The route table of the local server: how a request URI becomes a route
// key and a query list, the GET and POST allow-lists, and the rows of both
// tables (key, authentication, handler). The subsystems that answer a route
// register its handler at start-up; a listed row with no handler yet answers
// like any allow-listed key: status 200 and an empty body.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TTCPHttpThrd;

// The query of a GET request: name=value pairs in order; names compared
// without regard to case.
class TListaConsulta {
 public:
  std::vector<std::pair<std::string, std::string>> Pares;
  // The names of the pairs written without "=" (their value is ""): the
  // table filters refuse them.
  std::vector<std::string> SinIgual;
  // The first pair's value for the name; "" when absent.
  std::string Valor(const std::string& nombre) const;
  bool Tiene(const std::string& nombre) const;
  // Removes every pair of that name (from SinIgual too).
  void Quitar(const std::string& nombre);
};

// Percent-decoding ("%41" -> "A"; a "%" without two hex digits stays).
std::string DecodificarPorcentaje(const std::string& texto);
// The last segment of the URI's path (after the last "/", before "?" or
// "#"), percent-decoded.
std::string ClaveDeRuta(const std::string& uri);
// The query after "?", split at "&" into pairs, each name and value
// percent-decoded after the split (so an encoded "&" stays in its value).
TListaConsulta ListaDeConsulta(const std::string& uri);
// The URI as the logs show it: the values of param_codigo, passwordHash and
// every query name containing "token" replaced by "***".
std::string URIParaRegistro(const std::string& uri);

bool EsRutaGETPermitida(const std::string& clave);
bool EsRutaPOSTPermitida(const std::string& clave);

// Who may call a route.
enum class TAutenticacionRuta {
  Ninguna,       // anyone
  API,           // token, authorized device or pairing pair (ValidarAutenticacion); 401 when refused
  APIPanel,      // the same, but a refusal answers "[]" with status 200
  Dispositivo,   // the device check decides the answer ("me")
  Credenciales,  // POST: a bearer token or the seller pairing pair (body or query); 401 when refused
};

// A GET handler: the query list (pairing parameters already removed) to the
// answer text. It may set the thread's status or byte answer.
using TManejadorGET = std::function<std::string(TTCPHttpThrd& hilo, TListaConsulta& consulta)>;
// A POST handler: the body text to the answer text.
using TManejadorPOST = std::function<std::string(TTCPHttpThrd& hilo, const std::string& cuerpo)>;

struct TRutaGET {
  std::string Clave;
  TAutenticacionRuta Autenticacion;
};
struct TRutaPOST {
  std::string Clave;
  TAutenticacionRuta Autenticacion;
};

// The rows in their order of dispatch.
const std::vector<TRutaGET>& TablaGET();
const std::vector<TRutaPOST>& TablaPOST();
const TRutaGET* BuscarRutaGET(const std::string& clave);
const TRutaPOST* BuscarRutaPOST(const std::string& clave);

// Handlers by key. The single-table state route ("mesa-websocket", whose
// table number the router leaves in the thread's iMesa), "mesas-websocket"
// and the image proxy ("imagenes") are registered under those keys too.
// Registering again replaces; an empty function removes. Safe from any
// thread; meant for start-up.
void RegistrarManejadorGET(const std::string& clave, TManejadorGET manejador);
void RegistrarManejadorPOST(const std::string& clave, TManejadorPOST manejador);
TManejadorGET ManejadorGET(const std::string& clave);
TManejadorPOST ManejadorPOST(const std::string& clave);

// The static files and web-app paths of the document root: true when it
// wrote the file into the thread's answer. Empty: none.
using TManejadorEstatico = std::function<bool(TTCPHttpThrd& hilo, const std::string& uri)>;
void RegistrarManejadorEstatico(TManejadorEstatico manejador);
TManejadorEstatico ManejadorEstatico();
