#pragma once
// The current account of one customer as the statement screen shows it:
// the local rows (credit sales, credit notes and, on request, the cash sales;
// the collections on account and the payments of sales), the rows the cloud
// keeps, the two balance labels and which actions the selected row allows.
//
// Amounts are signed from the shop's side: negative means the customer owes.
// The customer is always a bound value of the queries. Cloud requests go
// through the API client (its connect and exchange limits); a failed or
// unexpected answer leaves the local figures and is never reported.
#include <string>

#include "platform/Currency.h"

class TkbmMemTable;

// Row kinds (column "tipo").
inline constexpr const char* kTipoVentaCuentaCorriente = "Venta en Cuenta Corriente";
inline constexpr const char* kTipoNotaCredito = "Nota de Crédito";
inline constexpr const char* kTipoVentaContado = "Venta";
inline constexpr const char* kTipoCobranza = "Cobranza de Cuenta Corriente";
inline constexpr const char* kTipoCancelarFactura = "Cancelar Factura en Cuenta Corriente";

// The local statement query; the customer is the parameter :idCliente.
// Without `saldoCero` the rows whose balance is 0 or empty are left out;
// without `contado` only the sales on account ('CRE') are read.
std::string SentenciaExtracto(bool contado, bool saldoCero);
// Runs it into `sqlqyVentas` (newest first) and answers the row count.
int CargarExtractoLocal(const std::string& idCliente, bool contado, bool saldoCero, TkbmMemTable& sqlqyVentas);

// The cloud statement's table: fecha, comprobante, tipo (texts of 200) and
// saldo (real).
void CrearTablaExtractoOnline(TkbmMemTable& sqlqyVentas1);
// Fetches "Clientes/ExtractoCliente?idcliente=<id>" (the id URL-encoded)
// into `sqlqyVentas1`: one row per element with the members present and not
// null, fecha in local time "YYYY-MM-DD HH:NN:SS", sorted on fecha newest
// first. True when a body came back (the statement counts as loaded, so it
// is not fetched again); false for a failed request or an empty body. A body
// that does not parse raises Exception with the parser's text, leaving the
// rows appended so far.
bool CargarExtractoOnline(const std::string& idCliente, TkbmMemTable& sqlqyVentas1);

// The two balance labels.
struct TSaldosExtracto {
  std::string Disponible;  // "Disponible: " + amount, or "Venta a crédito inactiva."
  std::string Saldo;       // "Saldo: " + amount
  std::string Hint;        // the cloud's split of the available amount ("" when local)
  bool Online = false;     // the cloud answered
  // Colours of the available label: set only from the cloud's answer
  // (green when the amount is 0 or more).
  bool Colorear = false, Verde = false;
};
// Local figures (ObtenerSaldoCliente, local only), replaced by the cloud's
// ("Clientes/obtenerSaldoCliente?idcliente=") when the station is online with
// a valid login and the answer is an array of exactly one object with
// numeric totventas, totmovcaja and limitecredito: available = their sum +
// the local balance not uploaded yet. A customer whose bCredito is not 'T'
// shows "Venta a crédito inactiva." as the available text.
TSaldosExtracto CalcularSaldosExtracto(const std::string& idCliente, const std::string& bCredito);

// The customer's row (id bound) as the statement's customers table, for a
// caller that has only the id. False when there is no such customer.
bool CargarClienteExtracto(const std::string& idCliente, TkbmMemTable& clientes);

// What the selected row allows.
struct TBotonesExtracto {
  bool Pagar = false, AnularPago = false, AsignarSaldo = false, VerDetalle = false;
};
TBotonesExtracto BotonesExtracto(const std::string& tipo, Currency rTotSaldo);
// Whether the row is a sale the viewer can show.
bool EsVentaDelExtracto(const std::string& tipo);
