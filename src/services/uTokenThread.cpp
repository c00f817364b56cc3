/*
 * Runs a background loop that fills LocalPOS with tokens, codes and names for the integrations.
 * Execute resets the run's state and then repeats Pasada, which takes the steps one after another
 * through Paso, so an exception ends its own step and goes to the debug log. The Verificar
 * functions decide from LocalPOS whether something is missing or due; the Obtener functions make
 * the request and store the result. Fields left empty by a failure are what makes a later pass try
 * again. The HTTP requests built here work on copies taken under BloqueoDatosPOS or
 * BloqueoConfiguracion, with the lock already released.
 */
#include "services/uTokenThread.h"

#include <cmath>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/api/uClienteApi.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"
#include "platform/TSQLite3Connection.h"
#include "platform/TextoAscii.h"
#include "services/uEnlacesServicios.h"

using nlohmann::ordered_json;

namespace {

// A plain text of LocalPOS shared with other threads, read under the
// context's lock.
std::string LeerPOS(const std::string& campo) {
  // The parameter is a reference, so the caller passes the LocalPOS field itself and the copy is
  // made by the return, while the guard is still held. A by-value parameter would be copied before
  // the lock was taken.
  TGuardaBloqueo l(BloqueoDatosPOS);
  return campo;
}
// Same pattern as LeerPOS, for the fields guarded by BloqueoConfiguracion.
std::string LeerConfig(const std::string& campo) {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return campo;
}

// Copies user and password in one locked section, so a change of login between the two reads
// cannot produce a mixed pair.
void Credenciales(std::string& usuario, std::string& password) {
  TGuardaBloqueo l(BloqueoConfiguracion);
  usuario = LocalPOS.lastuser;
  password = LocalPOS.lastpass;
}

// A Mercado Pago client with the company's credentials; raises while the
// payment unit has not provided one.
std::unique_ptr<IClienteMercadoPagoToken> ClienteMP() {
  if (!EnlacesServicios.CrearClienteMercadoPago) throw Exception("Cliente de Mercado Pago no disponible");
  // Held through the factory call, so the four credentials belong to the same moment.
  TGuardaBloqueo l(BloqueoDatosPOS);
  auto cliente = EnlacesServicios.CrearClienteMercadoPago(LocalPOS.mpClient_id, LocalPOS.mpClient_secret,
                                                          LocalPOS.mpAccess_token, LocalPOS.mpUser_id);
  if (!cliente) throw Exception("Cliente de Mercado Pago no disponible");
  return cliente;
}


// Runs one step; its error goes to the debug log behind `prefijo`.
void Paso(const char* prefijo, const std::function<void()>& paso) {
  // Catches exceptions of any type, not just std::exception: one that got past this point would
  // leave Execute and end the loop.
  try {
    paso();
  } catch (...) {
    LogDebug(prefijo + MensajeDe(std::current_exception()));
  }
}

}  // namespace

// Rounds to milliseconds before the integer division, because a TDateTime difference is a fraction
// of a day and can fall a hair short of a whole minute. Ten minutes are about 0.0069444 days,
// which give 600000 ms and 10; 10 min 59 s give 659000 ms and still 10, so a "<= 10" test holds
// until the gap reaches eleven minutes.
int64_t MinutosEntre(TDateTime a, TDateTime b) {
  const int64_t ms = std::llround(std::fabs(a - b) * 86400000.0);
  return ms / 60000;
}

// ---------------------------------------------------------------------------
// Thread

TTokenThread::TTokenThread(bool CreateSuspended) : TThread(true, 4 * 1024 * 1024) {
  // The base is built suspended whatever the argument says, and the start happens here, once
  // PVAnterior, Reloj and the other members that Execute uses are initialised.
  IniciarSiNoSuspendido(CreateSuspended);
}

// Waits here, while the members still exist; by the time the base destructor runs they are already
// gone.
TTokenThread::~TTokenThread() { TerminarYEsperar(); }

void TTokenThread::Pasada() {
  Paso("Exception token Kestrova: ", [this] { VerificarTokenAPI(*this); });
  Paso("Exception token MP: ", [this] { VerificarMercadoPago(*this); });
  Paso("Exception token PedidosYA: ", [this] { VerificarTokenPedidosYa(*this); });
  Paso("Exception CargarSystemInfo: ", [this] { CargarSystemInfo(this); });
  // The login runs for point-of-sale type 3 with the hook installed, and is repeated each pass
  // until it returns true; after that the flag skips it.
  Paso("Exception LoginAfipWSFE: ", [this] {
    if (LocalPOS.iTipoPV == 3 && !AfipConectado && EnlacesServicios.LoginAfipWSFE)
      AfipConectado = EnlacesServicios.LoginAfipWSFE();
  });
  Paso("Exception QR Bind: ", [this] { VerificarQRBind(*this); });
}

void TTokenThread::Execute() {
  // Taken before the first pass, so that start-up itself does not count as a change of point of
  // sale in VerificarMercadoPago.
  PVAnterior = LeerDatoPOS(&TrecPOS::idPV);
  AfipConectado = false;
  // Lets ObtenerTokenMercadoPagoDesdeApi ask the cloud API again in this run; it sets the flag
  // after its first success.
  LocalPOS.TokenMPDesdeApi = false;
  // Both handle their own errors; the guard only keeps the thread alive.
  Paso("Exception token clima: ", [] { ObtenerTokenClima(); });
  Paso("Exception billetes: ", [] { ObtenerBilletesDesdeApi(); });
  while (!Terminated()) {
    Pasada();
    Pausa(IntervaloMs);
  }
}

// ---------------------------------------------------------------------------
// Cloud API token

void VerificarTokenAPI(TTokenThread& hilo) {
  std::string usuario, password;
  Credenciales(usuario, password);
  // Blanks count as missing: without a full login there is nothing to renew with, and the step
  // ends without logging.
  if (RecortarBlancos(usuario).empty() || RecortarBlancos(password).empty()) return;
  if (MinutosEntre(LocalPOS.VencimientoTokenAPI, hilo.Reloj()) <= 10 || LocalPOS.TokenAPI.empty())
    RenovarTokenAPI(hilo);
}

void RenovarTokenAPI(TTokenThread&) {
  try {
    std::string usuario, password, token, error;
    Credenciales(usuario, password);
    ObtenerToken(token, usuario, password, error);
    if (!error.empty()) LogDebug("Error de token Kestrova: " + TextoParaLog(error));
    // Stored even when an error text came back. If the token came back empty, VerificarTokenAPI
    // sees that and renews on the next pass. An exception skips this line and keeps the previous
    // token.
    LocalPOS.TokenAPI = token;
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de token Kestrova: ") + e.what());
  }
}

// ---------------------------------------------------------------------------
// Mercado Pago

void VerificarMercadoPago(TTokenThread& hilo) {
  // There are two ways in. With client id and secret, the token comes from Mercado Pago itself and
  // the checks run when it is due, missing or the point of sale changed. With just an access token
  // and user id, the token is fetched through the cloud API and the checks are called on every
  // pass. With neither, nothing is requested.
  const std::string pv = LeerDatoPOS(&TrecPOS::idPV);
  const bool cambioPV = pv != hilo.PVAnterior;
  // The QR belongs to one point of sale, and ObtenerQRMercadoPago returns at once while one is
  // stored, so it must be emptied to get the new one.
  if (cambioPV) LocalPOS.QRMercadoPago = "";
  std::string clientId, clientSecret, accessToken, userId;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    clientId = RecortarBlancos(LocalPOS.mpClient_id);
    clientSecret = RecortarBlancos(LocalPOS.mpClient_secret);
    accessToken = RecortarBlancos(LocalPOS.mpAccess_token);
    userId = RecortarBlancos(LocalPOS.mpUser_id);
  }
  if (!clientId.empty() && !clientSecret.empty()) {
    if (MinutosEntre(LocalPOS.TokenMPObtenido, hilo.Reloj()) <= 10 || accessToken.empty() || cambioPV) {
      ObtenerTokenMercadoPago(hilo);
      // Read again because the call above reports failure by leaving the token empty, not by
      // raising; the other calls need one.
      if (!LeerDatoPOS(&TrecPOS::mpAccess_token).empty()) {
        VerificarStoreMP(hilo);
        VerificarPOSMercadoPago(hilo);
        ObtenerQRMercadoPago(hilo);
        ObtenerEmpresaMercadoPago(hilo);
      }
    }
    // Reached only if nothing above raised. VerificarPOSMercadoPago lets its exceptions through,
    // and then PVAnterior keeps the old value, so the next pass still sees the change and repeats
    // the checks.
    hilo.PVAnterior = pv;
  } else if (!accessToken.empty() && !userId.empty()) {
    ObtenerTokenMercadoPagoDesdeApi(hilo);
    VerificarStoreMP(hilo);
    VerificarPOSMercadoPago(hilo);
    ObtenerQRMercadoPago(hilo);
    ObtenerEmpresaMercadoPago(hilo);
    hilo.PVAnterior = pv;
  }
}

void ObtenerTokenMercadoPago(TTokenThread&) {
  try {
    // A token already present is kept and no request is made; the refusal branch below is what
    // empties it.
    if (!LeerDatoPOS(&TrecPOS::mpAccess_token).empty()) return;
    auto mp = ClienteMP();
    if (mp->ObtenerAccessToken()) {
      const std::string token = mp->AccessToken(), usuario = mp->UserId();
      {
        // Token and user id are replaced together, so a reader holding the lock cannot see one
        // without the other.
        TGuardaBloqueo l(BloqueoDatosPOS);
        LocalPOS.mpAccess_token = token;
        LocalPOS.mpUser_id = usuario;
      }
      LogDebug("Token recibido MP userid(" + usuario + ")");
    } else {
      {
        TGuardaBloqueo l(BloqueoDatosPOS);
        LocalPOS.mpAccess_token.clear();
        LocalPOS.mpUser_id.clear();
      }
      LogDebug("Error de token MP. Token limpiado.");
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de token MP: ") + e.what());
  }
}

void ObtenerTokenMercadoPagoDesdeApi(TTokenThread&) {
  try {
    if (LocalPOS.TokenMPDesdeApi) return;
    std::string error;
    const std::string token = AsegurarToken(error);
    ordered_json cuerpo = ordered_json::object();
    cuerpo["idempresa"] = LeerPOS(LocalPOS.idEmpresa);
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    cliente.EstablecerCabecera("Authorization", token);
    cliente.Post(BaseApi() + "Empresas/ObtenermpAccessToken", JsonATexto(cuerpo));
    if (cliente.Estado() < 200 || cliente.Estado() > 299)
      throw Exception("Empresas/ObtenermpAccessToken respondió " + std::to_string(cliente.Estado()));
    // The parser's own message would quote the answer, which carries a token.
    const auto respuesta = IntentarTextoAJson(cliente.Cuerpo());
    if (!respuesta) throw Exception("Empresas/ObtenermpAccessToken: la respuesta no es JSON");
    if (respuesta->is_object() && respuesta->contains("mpAccess_token")) {
      const ordered_json& v = (*respuesta)["mpAccess_token"];
      // A value that is not a string is stored as its JSON text, so the number 123 becomes "123".
      EscribirDatoPOS(&TrecPOS::mpAccess_token, v.is_string() ? v.get<std::string>() : v.dump());
      // Set after the token is stored, so a bad status, an unreadable answer or a missing field
      // leaves it false and the next pass asks again.
      LocalPOS.TokenMPDesdeApi = true;
      LogDebug("Verificado token MercadoPago");
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de token MercadoPago: ") + e.what());
  }
}

void VerificarStoreMP(TTokenThread&) {
  try {
    auto mp = ClienteMP();
    const std::string sucursal = LeerPOS(LocalPOS.idSucursal);
    if (mp->BuscarSucursal(sucursal) == "-1") mp->CrearSucursal(sucursal);
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception al Verificar Store MP: ") + e.what());
  }
}

void VerificarPOSMercadoPago(TTokenThread& hilo) {
  LogTiempo("Iniciando VerificarPOSMercadoPago");
  std::unique_ptr<TSQLite3Connection> conexion;
  // Closes the connection on every way out, exceptions included. It is declared before the
  // transaction and the query, so those two are destroyed first and never outlive the connection
  // they use.
  struct Cierre {
    std::unique_ptr<TSQLite3Connection>& c;
    ~Cierre() { CerrarConexion(c); }
  } cierre{conexion};
  if (!CrearConexion(conexion)) throw Exception("No se puede conectar a la BD.");
  std::vector<int32_t> pvs;
  TSQLTransaction transaccion(conexion.get());
  TSQLQuery consulta(conexion.get(), &transaccion);
  const auto error = EjecutarConReintentos([&] {
    // The block may run more than once, so each attempt starts from a closed query and an empty
    // list; otherwise rows read before a failure would appear twice.
    consulta.Close();
    pvs.clear();
    consulta.SetSQL("SELECT DISTINCT idPV FROM PuntosVenta ORDER BY idPV");
    consulta.Open();
    for (consulta.First(); !consulta.Eof(); consulta.Next()) pvs.push_back(consulta.FieldByName("idPV").AsInteger());
  });
  consulta.Close();
  if (error) throw Exception("Error al consultar PVs: " + *error);

  auto mp = ClienteMP();
  // A point of sale that cannot be created is logged and the loop goes on to the next one; an
  // exception, in contrast, ends the whole check.
  for (const int32_t n : pvs) {
    const std::string pv = std::to_string(n);
    LogTiempo("Verificando PV " + pv);
    if (mp->ObtenerPOS(n) != "-1") {
      LogTiempo("POS MP " + pv + " ya existe.");
      continue;
    }
    LogTiempo("POS MP " + pv + " no encontrado: Creando POS.");
    if (mp->CrearPOS(n))
      LogTiempo("POS MP " + pv + " creado.");
    else
      LogTiempo("Error al crear POS MP " + pv + ".");
  }
  // Asked for after the loop, when the missing points of sale have been created. If this fills the
  // QR, the later call in VerificarMercadoPago returns at once.
  ObtenerQRMercadoPago(hilo);
  LogTiempo("Finalizado VerificarPOSMercadoPago");
}

void ObtenerQRMercadoPago(TTokenThread&) {
  try {
    if (!LocalPOS.QRMercadoPago.empty()) return;
    auto mp = ClienteMP();
    const std::string qr = mp->ObtenerQRCodigo(LeerDatoPOS(&TrecPOS::idPV));
    LocalPOS.QRMercadoPago = qr;
    LogDebug("Obtener QR: " + qr);
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de QR: ") + e.what());
  }
}

void ObtenerEmpresaMercadoPago(TTokenThread&) {
  try {
    // The name is requested until one is stored; a change of point of sale does not clear it here.
    if (!LocalPOS.EmpresaMercadoPago.empty()) return;
    auto mp = ClienteMP();
    const std::string nombre = mp->ObtenerNombreEmpresa();
    LocalPOS.EmpresaMercadoPago = nombre;
    LogDebug("Obtener empresa MP: " + nombre);
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception obtener empresa MP: ") + e.what());
  }
}

// ---------------------------------------------------------------------------
// Delivery platform

void VerificarTokenPedidosYa(TTokenThread& hilo) {
  const std::string usuario = LeerConfig(LocalPOS.UsuarioPedidosYA);
  const std::string password = LeerConfig(LocalPOS.PasswordPedidosYA);
  // A stored token is not checked for age: a new one is requested only while the field is empty.
  if (RecortarBlancos(usuario).empty() || RecortarBlancos(password).empty() || !LocalPOS.TokenPedidosYa.empty()) return;
  ObtenerTokenPedidosYa(hilo);
}

void ObtenerTokenPedidosYa(TTokenThread&) {
  try {
    std::string base, secreto, usuario, password;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      base = LocalPOS.URLPedidosYa;
      secreto = LocalPOS.ClientSecretPedidosYa;
      usuario = LocalPOS.UsuarioPedidosYA;
      password = LocalPOS.PasswordPedidosYA;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    ordered_json cuerpo = ordered_json::object();
    cuerpo["client_id"] = "desktop_app";
    cuerpo["client_secret"] = secreto;
    cuerpo["username"] = usuario;
    cuerpo["password"] = password;
    TClienteHttp cliente;
    cliente.TiempoConexion = 10000;
    cliente.TiempoLecturaEscritura = 60000;
    cliente.CertificadosCA = CertificadosCAPedidosYa.Get();
    cliente.EstablecerCabecera("Content-Type", "application/json");
    cliente.EstablecerCabecera("Accept", "application/json");
    cliente.Post(base + "/v3/users/login", JsonATexto(cuerpo));
    const auto respuesta = IntentarTextoAJson(cliente.Cuerpo());
    // Points into respuesta, which must stay alive until the token is copied. It stays null unless
    // the answer is an object whose "access" object has a string "token"; that shape, not the HTTP
    // status, decides success.
    const ordered_json* token = nullptr;
    if (respuesta && respuesta->is_object()) {
      const auto acceso = respuesta->find("access");
      if (acceso != respuesta->end() && acceso->is_object()) {
        const auto t = acceso->find("token");
        if (t != acceso->end() && t->is_string()) token = &*t;
      }
    }
    // The answer itself stays out of the log: it may carry credentials.
    if (!token) {
      LogDebug("Error de token PedidosYA: respuesta " + std::to_string(cliente.Estado()) + " sin token de acceso");
      return;
    }
    LocalPOS.TokenPedidosYa = token->get<std::string>();
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de token PedidosYA: ") + e.what());
  }
}

// ---------------------------------------------------------------------------
// Bank QR codes

void VerificarQRBind(TTokenThread&) {
  try {
    std::string pv, sucursal;
    {
      TGuardaBloqueo l(BloqueoDatosPOS);
      // An empty sQRBindComercio means there is nothing to complete, and so does having both other
      // codes. With the comercio and sucursal present but no codigo de caja, the request goes out.
      if (LocalPOS.sQRBindComercio.empty() || (!LocalPOS.sQRBindSucursal.empty() && !LocalPOS.sQRBindCodigoCaja.empty()))
        return;
      pv = LocalPOS.idPV;
      sucursal = LocalPOS.idSucursal;
    }
    // Without a token after the login it raises: the codes wait for the next pass.
    std::string error;
    const std::string token = AsegurarToken(error);
    ordered_json cuerpo = ordered_json::object();
    // stoll raises on text that does not start with a number, an empty one included; the catch
    // below logs it and no request is sent.
    cuerpo["idPV"] = std::stoll(pv);
    cuerpo["idSucursal"] = std::stoll(sucursal);
    TClienteHttp cliente;
    PrepararClienteHttpJson(cliente);
    cliente.EstablecerCabecera("Authorization", token);
    cliente.Post(BaseApi() + "PuntosVenta/verificarQRBindCaja", JsonATexto(cuerpo));
    const auto respuesta = IntentarTextoAJson(cliente.Cuerpo());
    if (!respuesta || !respuesta->is_object()) {
      LogDebug("Exception QR Bind: la respuesta " + std::to_string(cliente.Estado()) + " no es un objeto JSON");
      return;
    }
    // Fields are stored one by one, so a missing one stops the loop but keeps those before it. If
    // sQRBindSucursal is absent, the codigo de caja is already stored, yet a sucursal that was
    // empty stays so and the check at the top asks again.
    for (const char* campo : {"sQRBindCodigoCaja", "sQRBindComercio", "sQRBindSucursal"}) {
      const auto it = respuesta->find(campo);
      if (it == respuesta->end()) {
        LogDebug(std::string("Exception QR Bind: la respuesta no trae ") + campo);
        return;
      }
      const std::string valor = it->is_string() ? it->get<std::string>() : it->dump();
      TGuardaBloqueo l(BloqueoDatosPOS);
      if (std::string(campo) == "sQRBindCodigoCaja")
        LocalPOS.sQRBindCodigoCaja = valor;
      else if (std::string(campo) == "sQRBindComercio")
        LocalPOS.sQRBindComercio = valor;
      else
        LocalPOS.sQRBindSucursal = valor;
    }
  } catch (...) {
    // The codes are asked for again on the next pass.
    LogDebug("Exception QR Bind: " + MensajeDe(std::current_exception()));
  }
}
