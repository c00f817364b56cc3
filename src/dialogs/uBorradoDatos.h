#pragma once
// The data deletion behind "Borrar Datos": which groups may be chosen
// together, and the removal of the chosen ones with the routines of
// data/uPurga.h (synchronised rows are marked deleted, so the next upload
// carries the deletion to the cloud).
//
// Groups that other data refers to can be chosen only together with what
// refers to them: products with every kind of document, families with
// products, customers with sales, suppliers with purchases and products.
#include <string>
#include <vector>

#include "platform/FechaHora.h"

// One tick per check box of the dialog, top to bottom.
struct TSeleccionBorrado {
  bool Ventas = false;            // "Todos los comprobantes de ventas"
  bool VentasPendientes = false;  // the unreported advance-code sales up to a day
  bool VentasManuales = false;
  bool Compras = false;
  bool ComprasManuales = false;
  bool AjustesStock = false;
  bool StockEnFecha = false;
  bool Familias = false;
  bool Productos = false;
  bool Clientes = false;
  bool Proveedores = false;
  bool Registro = false;
  bool Configuracion = false;
};

// Which of the dependent boxes may be ticked now, and whether "Borrar" may run.
struct THabilitacionBorrado {
  bool Familias = false;
  bool Productos = false;
  bool Clientes = false;
  bool Proveedores = false;
  bool Borrar = false;
};

// The rules above; a dependent box that is ticked but no longer allowed is
// unticked in `s` (families, products, customers, suppliers, in that order).
// Borrar: at least one box ticked.
THabilitacionBorrado RevisarChecksBorrado(TSeleccionBorrado& s);

// Whether the typed confirmation word is "CONFIRMO" (blanks around it and
// the letter case ignored).
bool EsPalabraConfirmacion(const std::string& texto);

// The end of the chosen day for the unreported advance-code sales: the next
// day's 00:00 excluded, i.e. the last millisecond of the day.
TDateTime FinDelDia(TDateTime dia);

// Removes the chosen groups in the dialog's order: sales, pending
// advance-code sales up to the end of `diaPendientes`, manual sales, the
// stock snapshot, purchases, manual purchases, stock adjustments, families,
// products, customers, suppliers, the event log, and the local
// configuration files ("config.json", "notif.json" and the account's
// "_pp.json", "_mesas.json", "_asignarmesas.json" in `carpetaDatos`). A step
// that fails does not stop the next. Answers the captions of the groups
// with a failed step, in that order (a missing configuration file is no
// failure; one that exists and cannot be deleted is).
std::vector<std::string> BorrarGruposElegidos(const TSeleccionBorrado& s, TDateTime diaPendientes,
                                              const std::string& carpetaDatos, const std::string& cuenta);

// The final message of a deletion or marking: `exito` when nothing failed,
// otherwise "No se pudieron procesar: " and the captions joined by ", ",
// ended with ".".
std::string MensajeResultadoMantenimiento(const std::string& exito, const std::vector<std::string>& fallidos);

// The clock of the maintenance dialogs (the pickers' "today"); tests set
// their own. Empty: Now().
#include <functional>
extern std::function<TDateTime()> RelojMantenimiento;
TDateTime AhoraMantenimiento();
