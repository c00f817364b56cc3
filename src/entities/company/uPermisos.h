#pragma once
// Role permissions as the screens and the local REST server apply them: the
// permission check for a named operator, and the enabling or hiding of a
// form's actions by the command permissions of the logged-in operator's role.
//
// The single check for the logged-in operator, the action permission rows and
// the supervisor codes live in entities/company/uOperadores.h. This layer
// links no widget library: a form's actions reach AcomodarSeguridad as names
// with a setter, or through the template below, which the screens instantiate
// with QAction.
#include <functional>
#include <string>
#include <vector>

// The check of VerificarPermiso (uOperadores.h) for the operator `operador`
// (a login name; only its part before "@" counts) instead of the logged-in
// one: everything is granted while LocalPOS.VersionDatos is below 14 and for
// the table Registro (any letter case); otherwise the first live permission
// row of the operator's role decides ("T" grants), whatever the state of his
// row, and no row or NULL grants. A failed read logs an error line, leaves the
// message in `error` and raises "Error al verificar permiso desde FS: " and
// the message.
bool VerificarPermiso(const std::string& tabla, const std::string& accion, const std::string& permiso,
                      const std::string& operador, std::string& error);

// One action of a form: its component name and what applies a permission to
// it (enabled and visible when granted, disabled and hidden when refused).
struct TAccionProtegida {
  std::string Nombre;
  std::function<void(bool permitido)> Aplicar;
};

// Applies the command permissions of the logged-in operator's role (rows
// whose sPermiso begins with "act", PermisosDeAcciones) in row order to the
// actions whose name equals sPermiso without regard to letter case. Rows that
// name no action are skipped; actions no row names keep their state. Nothing
// happens while LocalPOS.VersionDatos is below 14. Raises "Error acomodar
// seguridad desde FS: " and the message when the read fails (no action is
// changed then).
void AcomodarSeguridad(const std::vector<TAccionProtegida>& acciones);

// The same over the actions of a form object: every child of type Accion
// (QAction for the screens), named by its objectName, gets setEnabled and
// setVisible. Call as AcomodarSeguridad<QAction>(formulario).
template <typename Accion, typename Formulario>
void AcomodarSeguridad(Formulario& formulario) {
  std::vector<TAccionProtegida> acciones;
  for (Accion* a : formulario.template findChildren<Accion*>())
    acciones.push_back({a->objectName().toStdString(), [a](bool permitido) {
                          a->setEnabled(permitido);
                          a->setVisible(permitido);
                        }});
  AcomodarSeguridad(acciones);
}
