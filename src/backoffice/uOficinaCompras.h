#pragma once
// The purchases tab without widgets: the purchase vouchers of a period with
// the supplier, the lines and payments of the selected one, which of the
// tab's actions it allows, its annulment and its supplier credit note.
//
// The list shows amounts times iAplicStock (credit notes negative); the
// balance as stored. The annulment and the credit note are each one
// transaction (header, lines, stock, cash reversals in the box open at the
// commit); the main window's in-memory products follow only after it
// committed. Every value is bound.
#include <string>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

inline constexpr const char* kCompraYaAnulada = "La compra ya está anulada.";
inline constexpr const char* kCompraConNotaCredito =
    "La compra ya tiene nota de crédito: anule primero la nota de crédito.";
inline constexpr const char* kCompraSinNotaCredito = "La compra está anulada o ya tiene nota de crédito.";
inline constexpr const char* kErrorAnulandoCompra = "Error Anulando el comprobante: \n";

// Which actions the selected purchase allows.
struct TAccionesCompra {
  bool AnularCompra = false, GenerarNotaDeCredito = false, ExportarCompras = false, ExportarComprasItems = false;
};

// The credit-note type of a purchase type: CCA CNA, CCB CNB, CCC CNC,
// CCD CND, PDC PSC; any other the same.
std::string TipoNotaCreditoCompra(const std::string& idTipoDoc);
// Whether the type is a credit note (CNA, CNB, CNC, CND, PSC).
bool EsNotaCreditoCompra(const std::string& idTipoDoc);

// Annuls the purchase: the header annulled with zero totals, the stock of
// its products taken back when it affected stock, each of its live cash
// movements reversed ("ANULACION COMPRA" + type). Raises kCompraYaAnulada
// when it was annulled already, kCompraConNotaCredito while it has a live
// credit note (which took its stock out and reversed its payments already),
// else the database's reason; nothing is written then. `productos` (may be null) gets the same stock change after
// the commit.
void AnularCompra(const std::string& idCompra, TkbmMemTable* productos);
// Writes the supplier credit note of the purchase (same amounts, number,
// supplier and lines, iAplicStock -1), takes its goods out of stock when it
// affected stock and reverses its live cash movements ("ANULACION " + type,
// still of the purchase). Raises kCompraSinNotaCredito for an annulled or
// already credited purchase, else "Error guardando Compra: \n" + reason;
// nothing is written then. Answers the credit note's id.
std::string GenerarNotaCreditoCompra(const std::string& idCompra, TkbmMemTable* productos);

class TOficinaCompras {
 public:
  TOficinaCompras();

  // Filter panel gbFiltroCompras.
  TDateTime Desde = 0, Hasta = 0;
  bool FiltrarEstado = false;
  bool SoloAnuladas = true;  // "Anuladas" / "No Anuladas"
  bool FiltrarCondicion = false;
  bool SoloContado = true;  // "Contado" / "Credito"
  std::string Busqueda;
  std::string CampoBusqueda = "sRazonSocial";

  TkbmMemTable sqlqyCompras, sqlqyComprasItems, sqlqyDetallePagos;

  // Reloads the list and the details of its first row.
  void CargarCompras();
  // The lines and payments of the selected purchase.
  void CargarDetalle();
  TAccionesCompra Acciones() const;
  std::string IdSeleccionado() const;
};
