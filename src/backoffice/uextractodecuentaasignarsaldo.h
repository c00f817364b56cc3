#pragma once
// Spending one credit of a customer's account (a collection on account with
// an unallocated part, or a credit note with an open balance) on the
// account's open sales. The sales offered are the statement's rows with a
// negative balance, in the statement's order; the credit is spread over the
// ticked ones in that order, first come first served.
#include <string>
#include <vector>

#include "backoffice/uExtractoDeCuenta.h"

class TDataSet;

// One open sale offered.
struct TSaldo {
  std::string Descripcion;   // tipo + " " + the balance with the currency symbol
  bool Seleccionado = false;
  std::string Id;
  Currency SaldoPendiente;   // what it will still owe (negative or 0)
  Currency Saldo;            // what it owes now (negative)
};

class TAsignacionSaldo {
 public:
  std::string IdOrigen, TipoOrigen;
  Currency SaldoDisponible, SaldoRestante;
  std::vector<TSaldo> Saldos;

  // Every row of `sqlqyVentas` whose saldo is below 0, in its order, unticked.
  void CargarSaldosPendientes(TDataSet& sqlqyVentas);
  // Ticks or unticks item `i` and spreads the credit again.
  void Marcar(size_t i, bool marcado);
  // Spreads the credit over the ticked items in list order; an item ticked
  // when nothing is left is unticked.
  void Recalcular();
  // The item's text: Descripcion, and "(" pending ")" when ticked.
  std::string Texto(size_t i) const;
  // "Faltan por asignar " + SaldoRestante with the currency symbol.
  std::string Encabezado() const;
  // Writes the allocation in one transaction: each ticked sale's balance,
  // the link of the amount the source gave each sale (AsignacionesSaldo)
  // and, when some credit was used, the source's. Every update must change
  // its row (a row changed meanwhile refuses the whole allocation). Raises
  // Exception("Error asignando el saldo: " + cause); nothing is written
  // then. Nothing ticked: nothing written.
  void Grabar();
};

class TTransaccionComprobante;

// Adds to the transaction of a sale's annulment the return of every amount
// an allocation gave the sale: each collection gets its unallocated part
// back and each credit note its open balance; the links are marked given
// back so a second annulment returns nothing.
void AgregarDevolucionAsignaciones(TTransaccionComprobante& t, const std::string& idVenta);
// Adds to the transaction of a credit sale's payment the amount the payment
// movement `idMovCaja` took off the sale, when it differs from what the
// movement records (a card's surcharge, the overpaid cents the tolerance
// lets through): the annulment gives back what was taken off.
void AgregarImportePagado(TTransaccionComprobante& t, const std::string& idVenta, const std::string& idMovCaja,
                          Currency importe);
// Adds to the annulment of the payment movement `idMovCaja` the give-back
// to the sale it paid (none without a sale): what it took off the sale
// (AgregarImportePagado), else the movement's amount; fCancelacion cleared
// once the balance is above 0. A failure raises `prefijoError` + cause.
void AgregarDevolucionPago(TTransaccionComprobante& t, const std::string& idMovCaja, const std::string& prefijoError);
// Adds to an annulment's transaction the refusal, made by the database
// inside the transaction, of a voucher whose balance still pays sales:
// kCreditoAsignado.
void AgregarControlSinAsignaciones(TTransaccionComprobante& t, const std::string& idOrigen);
inline constexpr const char* kCreditoAsignado =
    "La nota de crédito tiene saldo asignado a ventas: anule primero esas ventas.";

// The amount with the currency symbol, as the dialog shows it.
std::string MonedaConSimbolo(Currency importe);
