#pragma once
// A payment collected against a sale on credit ("Cargar un Pago"): the new
// balance of the sale and one cash movement per medium paid (Mercado Pago,
// card, cash, in that order) in the cash box open now, written in one
// transaction; then the receipt of the last movement.
#include <string>
#include <vector>

#include "platform/Currency.h"

inline constexpr const char* kSaldoCambiado =
    "El comprobante fue anulado o su saldo cambió desde que se mostró.";

struct TPagoVentaCredito {
  // The sale: id, customer name and open balance (0 or less: nothing to pay).
  std::string idVenta, sRazonSocial;
  Currency Saldo;
  // What the payment dialog took.
  Currency Efectivo, Tarjeta, MercadoPago;
  std::string Tarjeta_sCondPago;  // the card chosen (the card movement's sCondPago)
  std::string sRefPago;

  // The dialog's title.
  std::string Titulo() const;
  // "" when the amounts can be applied; else the refusal
  // ("El Pago no puede ser mayor al monto adeudado."). Overpaying up to
  // 0.25 is accepted.
  std::string Rechazo() const;
  // The balance left (never below 0).
  Currency SaldoNuevo() const;
  // Writes the balance and the movements in one transaction. Raises
  // Exception("No se Puede aplicar pago al comprobante. Error\n" + cause)
  // when anything fails (nothing is written then) or when Rechazo() is not
  // empty. Answers the ids of the movements written, in order.
  std::vector<std::string> Aplicar();
  // Whether the tab tells "El pago se aplico correctamente." and reloads:
  // some cash or card was paid.
  bool Informar() const { return Efectivo > Currency() || Tarjeta > Currency(); }
};

class TTransaccionComprobante;
// Adds to `t` the update of the sale's open balance from `saldo` (as shown;
// rTotBruto when the balance is empty) to `nuevo`, with fCancelacion set
// when `nuevo` is 0: the sale must still owe `saldo`, else the transaction
// is refused with kSaldoCambiado.
void AgregarPagoDeVenta(TTransaccionComprobante& t, const std::string& idVenta, Currency saldo, Currency nuevo,
                        const std::string& ahora);

// The receipt of the movement on the ticket printer: none unless
// "/UsarImpresoraPOS"; TSPL or ESC/POS by the printer's protocol.
void ImprimirReciboPago(const std::string& idMovCaja);
