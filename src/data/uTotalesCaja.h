#pragma once
// Totals of a cash box by kind of payment, the small payment-kind lookups
// used with them, the deleted-sales counter of the open cash box and the
// account balance of a customer.
//
// A cash movement (MovCaja) belongs to a payment kind through its text:
// MovCaja.sCondPago equals TiposCondPago.sDescripcion. Every total counts
// only live, not annulled movements (DeletedOn IS NULL, bAnulado not 'T')
// of this point of sale
// (LocalPOS.IdPVActual) and turns "no row" into 0. Values (cash-box id,
// customer id, point of sale, kind code) are bound, never spliced.
//
// Totals and lookups run on the connection of the call (data/uConexion.h)
// and pass the lookup's own errors on (data/uConsultas.h); a missing row is
// 0, never an error. Amounts are read once from their REAL columns into
// Currency (nearest ten-thousandth, ties to even) and summed as Currency.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Currency.h"

// --- Cash-box-wide totals --------------------------------------------------
// rSaldoInicial of the cash box.
Currency ObtenerSaldoInicialCaja(const std::string& idCaja);
// Opening balance plus every cash ('EFECTIVO') movement of the cash box:
// sales, collections, withdrawals and deposits.
Currency ObtenerEfectivoEnCaja(const std::string& idCaja);
// Cash paid for sales by anonymous buyers (no idCliente).
Currency ObtenerTotalVentasEfectivo(const std::string& idCaja);
// Cash handed out through the wallet's cash-out service on sales.
Currency ObtenerTotalCashOutMP(const std::string& idCaja);
// Cash received from account customers.
Currency ObtenerTotalCobranzasEfectivo(const std::string& idCaja);
// Non-cash amounts received from account customers.
Currency ObtenerTotalCobranzasOtrosMedios(const std::string& idCaja);
// Sales on account of this point of sale since the cash box opened, with
// the sign turned: credit sales negative, credit notes on account positive.
Currency ObtenerTotalVentasACredito(const std::string& idCaja);

// --- Sale payments of the cash box by payment kind ---------------------------
// Card, terminal, wallet and numbered kinds skip kinds that were deleted.
Currency ObtenerTotalTarjetas(const std::string& idCaja);     // kinds 1, 2
Currency ObtenerTotalPosnet(const std::string& idCaja);       // kinds 6, 7
Currency ObtenerTotalClover(const std::string& idCaja);       // kind 9
Currency ObtenerTotalMercadoPago(const std::string& idCaja);  // kind 3
Currency ObtenerTotalQRBind(const std::string& idCaja);       // kind 11
Currency ObtenerTotalSuperPos(const std::string& idCaja);     // kind 12
Currency ObtenerTotalTipo13(const std::string& idCaja);       // kind 13
Currency ObtenerTotalTipo14(const std::string& idCaja);       // kind 14
// Transfers, cheques and the company's own kinds count movements whose kind
// was deleted since.
Currency ObtenerTotalTransferencias(const std::string& idCaja);  // kind 5, code 'TRA'
Currency ObtenerTotalCheques(const std::string& idCaja);         // kind 4, code 'CHQ'
Currency ObtenerTotalPagar20(const std::string& idCaja);
Currency ObtenerTotalPagar21(const std::string& idCaja);
Currency ObtenerTotalPagar22(const std::string& idCaja);
Currency ObtenerTotalPagar23(const std::string& idCaja);
Currency ObtenerTotalPagar24(const std::string& idCaja);
// Movements whose sCondPago begins with "GIFTCARD" (any letter case).
Currency ObtenerTotalGiftCards(const std::string& idCaja);

// --- Lookups -----------------------------------------------------------------
// Whether an active customer has the VAT condition 'EVENTUAL' (any case).
bool ContarClientesEventuales();
// True for "FCA", "FCB", "FCC", "FCM" and "PSP" exactly (case-sensitive).
bool EsFactura(const std::string& tipoDocumento);
// sDescripcion of a payment kind of that code; "" when none.
std::string ObtenerDescripcionTipoCondPago(int32_t iTipo);
// Whether an active, not deleted payment kind of that code exists.
bool ExisteTipoCondPagoActivo(int32_t iTipo);
// Whether the sale condition's bContado is 'T'.
bool EsCondicionVentaContado(const std::string& sCondVenta);

// Adds `cantidad` deleted sales worth `importe` to the open cash box of the
// point of sale (opening one when there is none). The change sets no
// UpdatedOn, so it is not marked for upload here. False when the statement
// failed; an error finding or opening the cash box is raised.
bool SumarVentaEliminadaEnCaja(Currency importe, double cantidad);

// --- Customer balance --------------------------------------------------------
// The local balance: open sales (rTotSaldo by iAplicStock) plus available
// movement balances, not annulled, plus rLimiteCredito when asked; 0 on
// any error.
//
// With `soloLocal`, the setting `offline`, or no valid cloud login
// (SesionOnline off, or TokenAPI empty or "login failed"), that is the
// result and `usoLocal` becomes True. Otherwise up to three attempts ask the
// cloud (Clientes/obtenerSaldoCliente); an array of exactly one object gives
// totventas + totmovcaja + limitecredito (the cloud's figure always holds the
// credit limit, whatever `incluirLimiteCredito` says) + the customer's rows
// not uploaded yet, and `usoLocal` False. An answer of any other shape is a
// failed attempt without pause; an error is logged and, when attempts
// remain, followed by a pause of 500 ms. After three failures the local
// balance is the result and `usoLocal` True. Never raises.
Currency CalcularSaldoCliente(const std::string& idCliente, bool& usoLocal, bool incluirLimiteCredito,
                              bool soloLocal);
// CalcularSaldoCliente without the flag.
Currency ObtenerSaldoCliente(const std::string& idCliente, bool incluirLimiteCredito, bool soloLocal);
// Balance of the customer's sales and movements that the cloud does not have
// yet (UpdatedOn IS NULL); no credit limit; 0 on any error. A waiting row the
// cloud already holds (uploaded, then changed here) adds only its change: its
// balance as it went up, kept in SaldosEnNube (PrepararSaldosEnNube, data/uEstructuraLocal.h), is taken off, so the cloud's
// figure plus this one is the same before and after the upload.
Currency ObtenerSaldoLocalPendiente(const std::string& idCliente);
// The customer's local balance without the credit limit (the open sales and
// the available movement balances above, not annulled) as one SQL
// expression of the parameter :idCliente, for a statement that checks the
// balance inside its own write.
std::string ExpresionSaldoLocalCliente();

// The pause between failed cloud attempts of the balance (a sleep by
// default). Tests replace it to see the pauses without waiting; an empty
// function restores the sleep.
using TPausaSaldo = std::function<void(std::chrono::milliseconds)>;
void EstablecerPausaSaldoCliente(TPausaSaldo pausa);
