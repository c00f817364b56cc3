#include "entities/company/uPermisos.h"

#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uOperadores.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

bool VerificarPermiso(const std::string& tabla, const std::string& accion, const std::string& permiso,
                      const std::string& operador, std::string& error) {
  if (LocalPOS.VersionDatos < kVersionDatosPermisos) return true;
  // The event log is written by every operator, whatever his role.
  if (AMayusculas(tabla) == "REGISTRO") return true;
  try {
    return PermisoDeOperador(ExtraerUsuario(operador), tabla, accion, permiso, "");
  } catch (const std::exception& e) {
    error = e.what();
    // Names of the table, action and permission only; never the operator's data.
    LogError(LocalPOS.lastuser + ": VerificarPermiso/" + tabla + "/" + accion + "/" + permiso + " ERROR: " + error);
    throw Exception("Error al verificar permiso desde FS: " + error);
  }
}

void AcomodarSeguridad(const std::vector<TAccionProtegida>& acciones) {
  // Read first: a failed read changes no action.
  const auto permisos = PermisosDeAcciones();
  for (const auto& p : permisos) {
    const std::string nombre = AMayusculas(p.sPermiso);
    for (const auto& a : acciones)
      if (a.Aplicar && AMayusculas(a.Nombre) == nombre) a.Aplicar(p.Permitido);
  }
}
