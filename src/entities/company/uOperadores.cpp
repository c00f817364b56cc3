#include "entities/company/uOperadores.h"

#include <openssl/crypto.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "entities/company/uLeerFilas.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"

namespace {

// The condition of an operator row that may log in or authorise as a
// supervisor: not deleted and active.
std::string OperadorVigente(const std::string& alias) {
  return alias + "deletedon IS NULL AND " + alias + "bActivo = 'T'";
}

// The role whose permission rows bind an operator (one bound value: the user
// name). Permissions never depend on bactivo nor on the deletion stamp of the
// operator's row: an operator who is inactive or deleted, but still logged in
// or named by a client of the local REST server, keeps every refusal of his
// role. Of several rows of one user name a live one decides, else the first.
constexpr const char* kRolDelOperador =
    "(SELECT idRol FROM Operadores WHERE sOperador = ? ORDER BY deletedon IS NOT NULL, rowid LIMIT 1)";

// The newest of several rows of one user name first: the last change, else
// the insertion, else the row written last.
constexpr const char* kMasNuevoPrimero = "COALESCE(updatedon, insertedon, '') DESC, rowid DESC";

TParametrosSQL Texto(std::initializer_list<std::string> valores) {
  TParametrosSQL p;
  for (const auto& v : valores) p.emplace_back(static_cast<int>(p.size()) + 1, TValor::Texto(v));
  return p;
}

bool HayFilas(const std::string& sql, const TParametrosSQL& parametros, const std::string& prefijo) {
  const auto filas = LeerFilas(sql, parametros, prefijo);
  return !filas.empty() && !filas[0].empty() && filas[0][0].value_or("0") != "0";
}

}  // namespace

std::string OperadorActual() { return ExtraerUsuario(LocalPOS.lastuser); }

std::string DigestoClave(const std::string& clave) {
  const QByteArray d = QCryptographicHash::hash(QByteArray(clave.data(), static_cast<qsizetype>(clave.size())),
                                                QCryptographicHash::Md5);
  return d.toHex().toStdString();
}

bool DigestosIguales(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

TResultadoLoginLocal ValidarOperadorLocal(const std::string& usuario, const std::string& clave) {
  if (!ExisteTabla("Operadores"))
    throw Exception(
        "No existen datos de operadores de manera local para validarlos. Conecte el sistema a Internet.");
  // Deleted rows never log in: a user deleted and created again keeps his
  // old row with the old password. Of the live rows an active one decides,
  // the newest first; an inactive one only tells that the user is inactive.
  const auto filas = LeerFilas(
      "SELECT bActivo, sClave FROM Operadores WHERE sOperador = ? AND deletedon IS NULL "
      "ORDER BY bActivo = 'T' DESC, " + std::string(kMasNuevoPrimero) + " LIMIT 1",
      Texto({usuario}), "Error al validar operador desde FS: ");
  if (filas.empty()) return TResultadoLoginLocal::SinOperador;
  if (filas[0][0].value_or("") != "T") return TResultadoLoginLocal::Inactivo;
  return DigestosIguales(DigestoClave(clave), filas[0][1].value_or("")) ? TResultadoLoginLocal::Aceptado
                                                                         : TResultadoLoginLocal::ClaveIncorrecta;
}

bool EsCodigoSupervisor(const std::string& codigo) {
  if (codigo.empty()) return false;
  // Code 0 means "no supervisor", whatever a row holds.
  if (codigo.find_first_not_of('0') == std::string::npos) return false;
  // The column is REAL: the bound text takes its numeric affinity, so "0042"
  // matches a stored 42 as the quoted literal would. Deleted and inactive
  // operators authorise nothing.
  return HayFilas(
      "SELECT count(*) FROM Operadores WHERE iCodigoSupervisor not null and iCodigoSupervisor <> '' and "
      "iCodigoSupervisor = ? AND " + OperadorVigente(""),
      Texto({codigo}), "Error al validar codigo de supervisor desde FS: ");
}

bool CalcularRequiereCodigoSupervisor() {
  const std::string prefijo = "Error al buscar supervisores desde FS: ";
  if (!HayFilas("SELECT count(*) FROM Operadores WHERE iCodigoSupervisor not null AND "
                "LENGTH(iCodigoSupervisor)>1 AND iCodigoSupervisor <> 0 AND " + OperadorVigente(""),
                {}, prefijo))
    return false;
  return !HayFilas("SELECT count(*) FROM Operadores WHERE sOperador = ? and iCodigoSupervisor not null and "
                   "LENGTH(iCodigoSupervisor)>1 AND " + OperadorVigente(""),
                   Texto({OperadorActual()}), prefijo);
}

Currency LimiteDescuentoOperador(TDataSet& operadores, const std::string& operador) {
  const Currency sinLimite = Currency::FromInt(100);
  try {
    const auto marca = operadores.GetBookmark();
    Currency limite = sinLimite;
    if (operadores.Locate("sOperador", {TValor::Texto(operador)})) {
      const TField& f = operadores.FieldByName("rTopeDescuento");
      if (!f.IsNull()) limite = f.AsCurrency();
    }
    if (marca != 0 && operadores.BookmarkValid(marca)) operadores.GotoBookmark(marca);
    return limite;
  } catch (const std::exception&) {
    LogDebug("No se puede obtener el limite de descuentos del operador.");
    return sinLimite;
  }
}

bool PermisoDeOperador(const std::string& operador, const std::string& tabla, const std::string& accion,
                       const std::string& permiso, const std::string& prefijo) {
  std::string sql;
  TParametrosSQL parametros;
  const std::string desde =
      std::string(" FROM PermisosXRol PXR WHERE PXR.idRol = ") + kRolDelOperador + " AND PXR.deletedon IS NULL AND ";
  if (!permiso.empty()) {
    sql = "SELECT PXR.bPermitido" + desde + "upper(PXR.sPermiso) = upper(?)";
    parametros = Texto({operador, permiso});
  } else {
    const std::string a = AMayusculas(accion);
    const char* columna = a == "INSERT" ? "PXR.bPuedeAgregar" : a == "DELETE" ? "PXR.bPuedeEliminar" : "PXR.bPuedeEditar";
    sql = std::string("SELECT ") + columna + desde + "upper(PXR.idTabla) = upper(?)";
    parametros = Texto({operador, tabla});
  }
  sql += " ORDER BY PXR.rowid LIMIT 1";
  const auto filas = LeerFilas(sql, parametros, prefijo);
  if (filas.empty() || !filas[0][0]) return true;
  return *filas[0][0] == "T";
}

bool VerificarPermiso(const std::string& tabla, const std::string& accion, const std::string& permiso,
                      std::string& error) {
  if (LocalPOS.VersionDatos < kVersionDatosPermisos) return true;
  // The event log is written by every operator, whatever his role.
  if (AMayusculas(tabla) == "REGISTRO") return true;
  try {
    return PermisoDeOperador(OperadorActual(), tabla, accion, permiso, "");
  } catch (const std::exception& e) {
    // Unreadable permissions never grant: the caller gets the error and the
    // log the names of the table, action and permission.
    error = e.what();
    LogError(LocalPOS.lastuser + ": VerificarPermiso/" + tabla + "/" + accion + "/" + permiso + " ERROR: " + error);
    throw Exception("Error al verficar permiso desde FS: " + error);
  }
}

std::vector<TPermisoAccion> PermisosDeAcciones() {
  std::vector<TPermisoAccion> permisos;
  if (LocalPOS.VersionDatos < kVersionDatosPermisos) return permisos;
  // Deleted permission rows give nothing, as in the single check; the
  // operator's role applies whatever the state of his row.
  const auto filas = LeerFilas(
      std::string("SELECT PXR.sPermiso, PXR.bPermitido FROM PermisosXRol PXR WHERE PXR.idRol = ") + kRolDelOperador +
          " AND PXR.deletedon IS NULL AND upper(PXR.sPermiso) LIKE 'ACT%' ORDER BY PXR.rowid",
      Texto({OperadorActual()}), "Error acomodar seguridad desde FS: ");
  for (const auto& f : filas) permisos.push_back({f[0].value_or(""), f[1].value_or("") == "T"});
  return permisos;
}
