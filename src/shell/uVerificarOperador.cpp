#include "shell/uVerificarOperador.h"

#include <exception>
#include <filesystem>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/api/uClienteApi.h"
#include "data/uConexion.h"
#include "data/uRespaldo.h"
#include "entities/company/uOperadores.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

bool ExisteArchivo(const std::string& ruta) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ruta, ec);
}

// The settings file again; a failure is logged and the values in memory stay.
void RecargarConfiguracion(const char* rutina) {
  try {
    LeerConfiguracion();
  } catch (...) {
    LogExcepcion(rutina);
  }
}

bool EsCodigo(const std::string& error) {
  return error == kErrorPass || error == kErrorActivo || error == kErrorVerificado || error == kErrorAdmin;
}

}  // namespace

void PartirUsuario(const std::string& usuarioTexto, std::string& usuario, std::string& cuenta) {
  const size_t arroba = usuarioTexto.find('@');
  usuario = usuarioTexto.substr(0, arroba);
  cuenta = arroba == std::string::npos ? std::string() : usuarioTexto.substr(arroba + 1);
}

std::string ArchivoBaseDeCuenta(const std::string& cuenta) { return ObtenerDirectorioApp() + AMinusculas(cuenta); }

bool EsRechazoDeLaNube(const std::string& error) {
  return AMayusculas(error).find(AMayusculas(kMarcaRechazoNube)) != std::string::npos;
}

std::string ArchivoLoginLog() { return ObtenerDirectorioLog() + "login.log"; }

bool VerificoOperadorOnline(const std::string& usuarioTexto, const std::string& password, std::string& error) {
  error.clear();
  // The cloud session is on for this check (and the synchronisation with it).
  LocalPOS.SesionOnline = true;
  RecargarConfiguracion("VerificoOperadorOnline/LeerConfiguracion");
  std::string token;
  try {
    ObtenerToken(token, usuarioTexto, password, error);
  } catch (const std::exception& e) {
    token.clear();
    error = e.what();
  }
  LocalPOS.TokenAPI = token;
  if (token.empty() || token == "login failed") return false;
  std::string usuario, cuenta;
  PartirUsuario(usuarioTexto, usuario, cuenta);
  LocalPOS.lastuser = usuarioTexto;
  CuentaActual = cuenta;
  LocalPOS.lastpass = password;
  return true;
}

bool VerificoOperadorLocal(const std::string& usuarioTexto, const std::string& password, std::string& error) {
  error.clear();
  try {
    RecargarConfiguracion("VerificoOperadorLocal/LeerConfiguracion");
    std::string usuario, cuenta;
    PartirUsuario(usuarioTexto, usuario, cuenta);
    if (!ExisteArchivo(ArchivoBaseDeCuenta(cuenta))) {
      error = kErrorPass;
      return false;
    }
    // The shared connection when it is open, else one of the call's own.
    switch (ValidarOperadorLocal(usuario, password)) {
      case TResultadoLoginLocal::Aceptado: return true;
      case TResultadoLoginLocal::SinOperador: return false;
      case TResultadoLoginLocal::Inactivo: error = kErrorActivo; return false;
      case TResultadoLoginLocal::ClaveIncorrecta: error = kErrorPass; return false;
    }
  } catch (const std::exception& e) {
    error = e.what();
    if (error.empty()) error = "Error desconocido";
    LogErrorRutina("VerificoOperadorLocal", error);
  }
  return false;
}

// The admin's password, just accepted, seals the database key for the
// account's backups, so they restore on another computer.
static bool SellarClaveSiEsAdministrador(const std::string& usuario, const std::string& cuenta, const std::string& password) {
  if (usuario == "admin") ProtegerClaveDeRespaldo(cuenta, password);
  return true;
}

bool VerificarCredenciales(const std::string& usuarioTexto, const std::string& password, std::string& error,
                           TModoLogin& modo, bool& baseNueva) {
  modo = TModoLogin::Online;
  error.clear();
  std::string usuario, cuenta;
  PartirUsuario(usuarioTexto, usuario, cuenta);
  if (RecortarBlancos(cuenta).empty() || RecortarBlancos(usuarioTexto).empty())
    throw Exception("Verifique los datos ingresados");

  const std::string base = ArchivoBaseDeCuenta(cuenta);
  baseNueva = !ExisteArchivo(base);
  // A new database is made only by the company's "admin" (exactly so).
  if (baseNueva && usuario != "admin") {
    error = kErrorAdmin;
    return false;
  }

  LocalPOS.lastuser = usuarioTexto;
  LocalPOS.lastpass = password;
  dmConnection.ArchivoBaseDatos = base;

  std::string errorNube;
  if (VerificoOperadorOnline(usuarioTexto, password, errorNube))
    return SellarClaveSiEsAdministrador(usuario, cuenta, password);
  try {
    AgregarLineaAArchivo("No se puede hacer login online [" + usuarioTexto + "] Error:" + errorNube, ArchivoLoginLog());
  } catch (...) {
    LogExcepcion("VerificarCredenciales/login.log");
  }
  LogTiempo("No se puede hacer login online: " + TextoParaLog(errorNube));

  if (LocalPOS.LoginInactivo) {
    error = kErrorActivo;
    return false;
  }
  if (LocalPOS.LoginEmailNoVerificado) {
    error = kErrorVerificado;
    return false;
  }
  // The cloud answered and refused: refused, whatever the local table holds.
  if (EsRechazoDeLaNube(errorNube)) {
    error = errorNube;
    return false;
  }

  // The cloud cannot be reached: the local table decides, offline.
  modo = TModoLogin::Offline;
  std::string errorLocal;
  const bool aceptado = VerificoOperadorLocal(usuarioTexto, password, errorLocal);
  if (!aceptado && (baseNueva || (!errorLocal.empty() && !EsCodigo(errorLocal))))
    throw Exception("No hay conexión a internet para inicializar el sistema. " + errorLocal + ". " +
                    TextoParaLog(errorNube));
  error = errorLocal;
  if (aceptado) SellarClaveSiEsAdministrador(usuario, cuenta, password);
  return aceptado;
}

bool VerificarAdministradorCuenta(const std::string& cuenta, const std::string& password, std::string& error) {
  error.clear();
  if (RecortarBlancos(cuenta).empty() || password.empty()) {
    error = kErrorPass;
    return false;
  }
  const std::string usuarioTexto = "admin@" + AMinusculas(cuenta);
  const std::string lastuser = LocalPOS.lastuser, lastpass = LocalPOS.lastpass, token = LocalPOS.TokenAPI;
  const std::string cuentaAnterior = CuentaActual, base = dmConnection.ArchivoBaseDatos;
  const bool sesion = LocalPOS.SesionOnline;
  bool aceptado = VerificoOperadorOnline(usuarioTexto, password, error);
  if (!aceptado && !EsRechazoDeLaNube(error) && !LocalPOS.LoginInactivo && !LocalPOS.LoginEmailNoVerificado) {
    // The cloud cannot be reached: the account's own operators decide.
    CuentaActual = AMinusculas(cuenta);
    dmConnection.ArchivoBaseDatos = ArchivoBaseDeCuenta(cuenta);
    aceptado = VerificoOperadorLocal(usuarioTexto, password, error);
    if (!aceptado && error.empty()) error = kErrorPass;
  }
  LiberarConexionGlobal();
  LocalPOS.lastuser = lastuser;
  LocalPOS.lastpass = lastpass;
  LocalPOS.TokenAPI = token;
  LocalPOS.SesionOnline = sesion;
  CuentaActual = cuentaAnterior;
  dmConnection.ArchivoBaseDatos = base;
  if (aceptado) ProtegerClaveDeRespaldo(cuenta, password);
  return aceptado;
}
