#pragma once
// What the station decides from the operator, role and permission rows:
// the local login, supervisor codes, the operator's discount limit and the
// permissions of the operator's role.
//
// Every value that comes from a user (user names, passwords, codes,
// permission and table names) is bound, never spliced into the SQL text, and
// no log line carries an operator's password digest.
#include <string>
#include <vector>

#include "platform/Currency.h"

class TDataSet;

// The logged-in operator's user name: the login name (LocalPOS.lastuser) up
// to the at sign; the whole name when it has none.
std::string OperadorActual();

// The data-model version from which role permissions are applied.
inline constexpr int32_t kVersionDatosPermisos = 14;

// The MD5 digest of a text as 32 lower-case hexadecimal digits, as
// Operadores.sclave keeps the passwords.
std::string DigestoClave(const std::string& clave);

// Compares a password digest with a stored one in time independent of where
// they differ (the stored digest is a secret). Different lengths never match.
bool DigestosIguales(const std::string& a, const std::string& b);

enum class TResultadoLoginLocal { Aceptado, SinOperador, Inactivo, ClaveIncorrecta };

// The local login of an operator: of the rows without a deletion stamp whose
// soperador equals the user name exactly, an active one (bactivo "T"), the
// newest first, must have the password's MD5 digest in sclave; with only
// inactive live rows the operator is refused as inactive, with only deleted
// rows (or none) there is no operator. Raises "No existen datos de
// operadores de manera local para validarlos. Conecte el sistema a
// Internet." when there is no Operadores table, and the data layer's error
// when the read fails.
TResultadoLoginLocal ValidarOperadorLocal(const std::string& usuario, const std::string& clave);

// True when some live, active Operadores row (no deletion stamp, bActivo
// "T") has this supervisor code; false for an empty code or a code of only
// zeros. Raises when the read fails.
bool EsCodigoSupervisor(const std::string& codigo);

// Whether actions guarded by a supervisor must ask for a code: there is an
// live, active operator with a supervisor code and the logged-in operator is
// not one of them. Raises when the read fails.
bool CalcularRequiereCodigoSupervisor();

// The discount limit, in percent, of the operator in a data set of
// Operadores rows (the main window's in-memory copy): his rtopedescuento, 100
// without a row for him or with NULL there. The data set's current row is
// left where it was. Never raises: a failure is logged and gives 100.
Currency LimiteDescuentoOperador(TDataSet& operadores, const std::string& operador);

// A single permission check for the logged-in operator. With `permiso` set,
// the command permission of that name (letter case ignored) is read from
// bpermitido; otherwise the table permission of `tabla` for the action:
// bpuedeagregar for "INSERT", bpuedeeliminar for "DELETE", bpuedeeditar for
// "UPDATE" and any other action. The first row without a deletion stamp of
// the operator's role decides: "T" grants, anything else refuses; no row, or
// NULL, grants. The role is that of the operator's row whatever its bactivo
// or deletion stamp (of several rows of his name, a live one). Everything is
// granted while the data-model version (LocalPOS.VersionDatos) is below 14
// and for the table Registro. A failed read never grants: it logs an error
// line (lastuser, ": VerificarPermiso/", table, "/", action, "/", permission,
// " ERROR: ", message), leaves the message in `error` and raises "Error al
// verficar permiso desde FS: " and the message.
bool VerificarPermiso(const std::string& tabla, const std::string& accion, const std::string& permiso,
                      std::string& error);

// The permission read of VerificarPermiso for a given operator user name
// (without the account part), with no version or Registro shortcut: true when
// no row restricts; the operator's role as above. Raises
// Exception(prefijo + message) when the read fails.
bool PermisoDeOperador(const std::string& operador, const std::string& tabla, const std::string& accion,
                       const std::string& permiso, const std::string& prefijo);

// One command permission row of the operator's role.
struct TPermisoAccion {
  std::string sPermiso;
  bool Permitido = false;  // bpermitido = "T"
};

// The command permissions a screen applies to its actions: every row without
// a deletion stamp of the logged-in operator's role (as in VerificarPermiso)
// whose spermiso begins with "act" (letter case ignored), in table order.
// Empty while the data-model version is below 14. Raises "Error acomodar
// seguridad desde FS: " and the message when the read fails.
std::vector<TPermisoAccion> PermisosDeAcciones();
