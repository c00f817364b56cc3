#pragma once
// Reading the station's branch (Sucursales) and point of sale (Puntosventa)
// into the point-of-sale context LocalPOS.
//
// Both loaders run at start, after a synchronisation pass that changed the
// tables, and (the point of sale) after the settings form changes the point
// of sale. They take BloqueoDatosPOS for the whole copy, so the company,
// branch and point-of-sale settings change as one for every reader. Neither
// raises: an error is written to the event log with code 7 and leaves the
// settings read so far. Credentials (tax-authority key, Yappy keys) are
// copied into the context and never logged.
#include <string>

#include "core/uContextoPOS.h"

class TDataSet;

// The live rows of Puntosventa: the row whose idpv is the configured point
// of sale (LocalPOS.idPV) gives the station's name, kind, weather code,
// service switches, production flag, certificate expiry, discount limit,
// branch number, bank-QR cash-box code and Yappy device id. A single row
// that does not match becomes the station's point of sale; two or more
// without a match are an error ("No se puede identificar PV inicializado").
// A Panama station of kind 3 also reads its e-invoice settings from safipkey.
void CargarDatosPOSPuntosVenta();

// The first live row of Sucursales: branch name, web-order switches,
// address, city, province, country (when not empty), telephone,
// coordinates, price-zero switch, default price list, bank-QR branch code,
// start of trading (when not blank), Yappy settings and the customer-price
// switch. A country beginning with "AR" becomes "ARGENTINA".
void CargarDatosPOSSucursales();

// The steps of the loaders over rows already read (the loaders give them the
// live rows of the table); they raise on a missing required column or an
// unidentified point of sale. An empty data set changes nothing.
void AplicarPuntoDeVenta(TDataSet& filas, TrecPOS& pos) REQUIRES(BloqueoDatosPOS);
void AplicarSucursal(TDataSet& filas, TrecPOS& pos) REQUIRES(BloqueoDatosPOS);

// Reads the Panama settings object, a brace-enclosed list of unquoted
// key:value pairs ({tipoRUC:2,coordEm:8.9824,-79.5199}), into `p`. Only the
// keys present and of their form are copied; a text that does not parse
// changes nothing and answers false.
bool LeerParametrosPanama(const std::string& texto, TrecPOS::TParametrosFEPanama& p);
