#pragma once
// The payment lines of the sale being collected and their per-medium totals.
//
// Each medium the cashier adds on the payment collection screen becomes one
// TTarjetas; the lines of the collection live in the process-wide owning
// list ListaTarjetas, in the order they were added (main thread only). The
// checkout, the cash movements, the printers and the customer display read
// the per-medium totals below. Amounts are Currency; the coefficient of an
// instalment plan is a four-decimal factor (1.15).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Currency.h"

class TTarjetas {
 public:
  Currency CashOut;
  std::string Codigo;
  Currency Coeficiente = Currency::FromInt(1);
  std::string Comentario;
  std::string idCuotas;
  std::string Nombre;
  std::string Referencia;
  std::string Last4Digits;
  std::string Tipo;  // "efectivo", "tarjeta", "cheque" ...: compared exactly
  int32_t iTipo = 0;
  Currency Total;              // what this line covers of the sale
  Currency TotalBilletes;      // cash lines: what the customer handed over
  Currency TotalConCoeficiente;  // what is charged
  int32_t Cuotas = 1;
  std::string NombreTarjeta;
  std::string Estado;
  std::string FechaAcreditacion;
  Currency MontoAcreditado;
  Currency Comision;
  Currency Impuestos;
  std::string NumerosTarjeta;
  std::string Lote;
  std::string Cupon;
  std::string Terminal;
  // A Mercado Pago transfer chosen among the account's incoming ones: its
  // reference pays one sale only.
  bool TransferenciaMP = false;
};

using TListaTarjetas = std::vector<std::unique_ptr<TTarjetas>>;
extern TListaTarjetas ListaTarjetas;

// Appends a new line to ListaTarjetas and answers it.
TTarjetas& AgregarTarjeta();
// Removes the line from ListaTarjetas, destroying it; false when it is not
// there.
bool QuitarTarjeta(const TTarjetas* linea);

// Per-medium totals over ListaTarjetas (or the given list), first to last.
Currency TotalCubierto(const TListaTarjetas& l = ListaTarjetas);
Currency TotalPagado(const TListaTarjetas& l = ListaTarjetas);
Currency TotalConCoeficientes(const TListaTarjetas& l = ListaTarjetas);
Currency TotalEfectivo(const TListaTarjetas& l = ListaTarjetas);
Currency TotalTarjeta(const TListaTarjetas& l = ListaTarjetas);
Currency TotalTarjetaConCoeficiente(const TListaTarjetas& l = ListaTarjetas);
Currency TotalCuentaCorriente(const TListaTarjetas& l = ListaTarjetas);
Currency TotalPinPad(const TListaTarjetas& l = ListaTarjetas);
Currency TotalMercadoPago(const TListaTarjetas& l = ListaTarjetas);
Currency TotalClover(const TListaTarjetas& l = ListaTarjetas);
Currency TotalQRBind(const TListaTarjetas& l = ListaTarjetas);
Currency TotalSuperPos(const TListaTarjetas& l = ListaTarjetas);
Currency TotalCheque(const TListaTarjetas& l = ListaTarjetas);
Currency TotalTransferencia(const TListaTarjetas& l = ListaTarjetas);
Currency TotalUnicobros(const TListaTarjetas& l = ListaTarjetas);
Currency TotalPayway(const TListaTarjetas& l = ListaTarjetas);
// "pagar20" to "pagar24": TotalPagar(20) ... TotalPagar(24).
Currency TotalPagar(int numero, const TListaTarjetas& l = ListaTarjetas);

// The caption of a line's row on the collection screen (ActualizarTexto):
// "Efectivo $4,200.00 (pagó con $5,000.00)", "Visa $100.00 (total con
// coeficiente $115.00)", "Cheque $10.00 (Ref: 123)", else name and amount.
std::string TextoRenglonTarjeta(const TTarjetas& linea);
