#pragma once
// The balances of the customers that run a current account: one row per
// customer, from the cloud ("Clientes/estadoDeCuenta") when it answers, else
// from the local database, and the search over the list.
#include <string>

class TkbmMemTable;
class TDataSet;

inline constexpr const char* kAvisoSaldosIncompletos =
    "La información de los saldos puede estar incompleta ya que no se puede consultar el saldo Online.";

// The local balances query: every customer with bCredito 'T', and every one
// with a sale on account whose balance is not 0 or who is active.
std::string SentenciaEstadoDeCuenta();
// The list's table: id, sCodCliente, sRazonSocial, sNombreFantasia,
// sDomicilio, sCUIT (texts of 200), rSaldo (real), bActivo (text of 1).
void CrearTablaEstadoDeCuenta(TkbmMemTable& sqlqySaldos);
// Fills the table from the cloud, or from the local query when the cloud
// gives no body; true when the rows are the cloud's. A cloud body that does
// not parse raises with the parser's text (the rows read so far stay).
bool CargarEstadoDeCuenta(TkbmMemTable& sqlqySaldos);
// The search: rows whose code, name, trade name or address hold the text
// (ignoring ASCII case) or whose CUIT equals it; an empty text shows every
// row.
void FiltrarEstadoDeCuenta(TDataSet& sqlqySaldos, const std::string& texto);
// The same rule for one row's values, shared by the points list.
bool ContieneTexto(const std::string& campo, const std::string& texto);
