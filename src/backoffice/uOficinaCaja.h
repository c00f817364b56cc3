#pragma once
// The cash tab without widgets: the cash boxes of this point of sale in a
// period, the movements and bill count of the selected one, its cash, the
// manual cash movements (money put into or taken out of the drawer) with
// their ticket, and the annulment of a manual movement.
//
// The sign of a manual movement is read from its type by id; annulled
// movements count in no cash shown. Every value is bound.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "printing/uImpresion.h"

class TTransaccionComprobante;

inline constexpr const char* kMovimientoCero = "El importe del movimiento de caja no puede ser cero.";
inline constexpr const char* kNoAnulable = "No se puede anular el movimiento de caja seleccionado.";
inline constexpr const char* kSinPermisoCajas = "No tiene el permiso para poder ver las cajas. (Ver cajas)";

// The cash box open now, read inside the transaction that writes into it
// (so that a closing committed meanwhile is seen): AgregarAperturaCaja adds
// to `t` the opening of a box with balance 0 for this point of sale, which
// writes only when none is open; kIdCajaAbierta is the subquery of the open
// box's id (the newest by fInicio), with :idPVCaja bound by
// ParametroCajaAbierta().
void AgregarAperturaCaja(TTransaccionComprobante& t);
inline constexpr const char* kIdCajaAbierta =
    "(SELECT id FROM Cajas WHERE fCierre IS NULL AND idPV = :idPVCaja ORDER BY datetime(fInicio) DESC LIMIT 1)";
TParametroSQL ParametroCajaAbierta();

// A manual movement to record.
struct TMovimientoManual {
  std::string idTipoMovCaja;
  std::string sTipoMovCaja;  // the panel button's caption; "" from the menu
  int32_t Signo = 1;         // +1 money in, -1 money out, 0 unknown type
  Currency Importe;          // as typed (unsigned)
  std::string sObservacion;
  Currency ImporteFirmado() const { return Importe * static_cast<int64_t>(Signo); }
};

// The sign of a type of TiposMovCaja by its id: its iSumaResta (-1 or +1);
// 1 when the value is not a number; 0 when no such type.
int32_t SignoTipoMovCaja(const std::string& idTipoMovCaja);
// The types the menu's dialog offers (id, name): manual ones (iTipo 0) with
// a sign, live, by name.
std::vector<std::pair<std::string, std::string>> TiposMovCajaManual();
// The sign of a quick-panel button: kind 3 (withdrawal) -1, 4 (deposit) +1,
// any other 0.
int32_t SignoBotonPanel(int32_t tipoBoton);

// Records the movement in the cash box open now (one is opened when none
// is) through the in-memory `tblMovCaja` (its layout that of MovCaja) and
// AgregarRegistro. Answers the new movement's id. Raises kMovimientoCero
// for a zero amount (nothing written), and "Error guardando el movimiento
// de caja: \n" + cause when the save fails.
std::string GuardarMovimientoManual(const TMovimientoManual& m, TkbmMemTable& tblMovCaja);

// The ticket "MOVIMIENTO DE CAJA" of the stored movement, W characters wide
// (32 on 58 mm paper, else 42); with the company's footer for the menu
// variant.
TTrabajoImpresion TicketMovimientoCaja(const std::string& idMovCaja, bool conPie);
// Whether a ticket can be printed: the menu variant also on the
// second-generation fiscal printer.
bool PuedeImprimirMovimiento(bool menu);
// Prints the ticket of the movement: on the second-generation fiscal printer
// for the menu variant when it is the fiscal protocol, else on the ticket
// printer (network spool or system printer). Errors reach the caller.
void ImprimirMovimientoCaja(const std::string& idMovCaja, bool menu);

// Whether the movement may be annulled: a live manual movement (no sale, no
// customer account) of a cash box still open.
bool PuedeAnularMovCaja(const std::string& idMovCaja);
// Annuls the movement; raises kNoAnulable when PuedeAnularMovCaja refuses,
// "Error anulando movimiento de caja: \n" + cause when the write fails.
void AnularMovCaja(const std::string& idMovCaja);

class TOficinaCaja {
 public:
  TOficinaCaja();

  // Filter panel gbFiltroCajas.
  TDateTime Desde = 0, Hasta = 0;
  bool FiltrarApertura = false, FiltrarCierre = false;
  std::string OperadorApertura, OperadorCierre;
  std::string Busqueda;
  std::string CampoBusqueda = "sOperadorApertura";

  TkbmMemTable sqlqyCajas, sqlqyMovCaja, sqlqyBilletesXMovCaja;

  // Reloads the cash boxes and the movements of the first. False (nothing
  // loaded) without "actVerCajas": the tab tells kSinPermisoCajas.
  bool CargarCajas();
  // The movements of the selected cash box and the bill count of its first.
  void CargarMovimientos();
  // The bill count of the selected movement.
  void CargarBilletes();

  // The cash of the selected box: its opening balance and its cash
  // movements that are not annulled.
  Currency EfectivoCaja() const;
  // "Saldo de Caja: $..." (open box) or "Total de movimientos: $..."
  // (closed); "" without "actVerVentas" or without a box (the label keeps
  // its text).
  std::string TextoSaldo() const;

  // The bill count: sum of value × quantity (null quantity 0), its label
  // "Total $..." and whether it equals the movement's amount (green).
  Currency SumarTotalBilletes() const;
  std::string TextoTotalBilletes() const;
  bool BilletesIgualados() const;
};
