#pragma once
// Money on a customer's current account, as the statement's actions write
// it: a collection on account ("Cargar Saldo"), the payment of one credit
// sale ("Pagar") and the annulment of either ("Anular Pago"). Each is one
// transaction on the local database: the movements and the balances it
// changes are written together or not at all, the movements in the cash box
// open at the commit (opened when none is). Receipts are printed after the
// commit, one per movement.
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "sale/uTarjetas.h"

// The media of the collection dialog, the first selected.
std::vector<std::string> MediosCobranzaCuentaCorriente();
// The dialog's amount: what the key filter let through (digits and one
// decimal separator) or what was pasted, grouped in either locale
// ("1.234,56" and "1,234.56" are 1234.56), rounded to cents; 0 when the
// text is no amount (LeerImporte), never a part of it.
Currency MontoCobranza(const std::string& texto);
// The dialog's amount greater than zero, or the refusal "Ingrese un monto
// mayor a cero." (a text that does not read is 0).
std::string RechazoMontoCobranza(const std::string& texto);

// "Cargar Saldo": money left on account, all of it unallocated.
struct TCobranzaCuentaCorriente {
  std::string idCliente, sRazonSocial;
  std::string Medio = "Efectivo";  // an item of MediosCobranzaCuentaCorriente
  std::string Referencia;          // not kept for cash
  Currency Monto;                  // written rounded to cents
  // "¿Confirma realizar Cobranza de Cuenta Corriente a <name>?"
  std::string Titulo() const;
  // Writes the movement and answers its id. Raises
  // Exception("No se puede Agregar MovCaja: " + cause) when it fails, or the
  // amount refusal when the amount is not above 0.
  std::string Aplicar() const;
};

// "Pagar": one credit sale paid through the collection screen's lines.
struct TPagoCuentaCorriente {
  std::string idVenta, idCliente, sRazonSocial;
  Currency Adeudado;            // the row's rTotSaldo (its rTotBruto when empty)
  std::string ReferenciaMercadoPago;
  std::string Titulo() const;  // "¿Confirma realizar pago al comprobante a <name>?"
  // Per medium, over the lines: cash, card (base amounts), Mercado Pago,
  // transfer and cheque; other kinds count for nothing.
  static Currency Pagado(const TListaTarjetas& lineas);
  // "" or "El Pago no puede ser mayor al monto adeudado." (more than 0.25
  // over the amount due).
  std::string Rechazo(const TListaTarjetas& lineas) const;
  // The sale's balance afterwards (never below 0; 0 settles it).
  Currency SaldoNuevo(const TListaTarjetas& lineas) const;
  // The balance, fCancelacion when settled, and one movement per medium in
  // order (cash, then each card, cheque and transfer line as entered, then
  // Mercado Pago), in one transaction. Nothing to pay in the recorded media:
  // nothing written, no ids. Raises Exception("No se Puede aplicar pago al
  // comprobante. Error\n" + cause) when anything fails (nothing is written)
  // or when Rechazo is not empty; the sale must still owe what was shown.
  std::vector<std::string> Aplicar(const TListaTarjetas& lineas) const;
};

inline constexpr const char* kCobranzaAsignada = "No se puede anular una cobranza ya asignada a ventas.";
// "Anular Pago" of the movement `idMovCaja`: annulled, and the sale it paid
// (if any) gets back what the payment took off it (a card's base amount,
// not its surcharge), fCancelacion cleared once the balance is
// above 0, in one transaction. A collection on account already allocated in
// part (rSaldoDisponible below rImporte) is refused with kCobranzaAsignada.
// Raises Exception with "No se puede Anular MovCaja: " or "No se puede
// devolver el saldo a la venta: " and the cause; nothing is written then.
void AnularPagoCuentaCorriente(const std::string& idMovCaja);

// The receipt of one movement on the ticket printer ("/UsarImpresoraPOS":
// TSPL or ESC/POS by "/ProtocoloImpresoraPOS", on "/Impresora"). False when
// the ticket printer is not in use (the caller may then print the A4
// receipt). A collection on account and a payment print the same receipt.
bool ImprimirReciboCuentaCorriente(const std::string& idMovCaja);
// The medium and amount of a stored movement, for the A4 receipt; false
// when it is not stored.
bool LeerMedioEImporte(const std::string& idMovCaja, std::string& sCondPago, Currency& rImporte);
