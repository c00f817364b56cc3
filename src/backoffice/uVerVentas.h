#pragma once
// Finding one stored sale by voucher type, point of sale and number: first
// in the local database (by the point of sale, then by the advance-code
// point of sale), then in the cloud, whose answer is stored locally with the
// sale's lines. Used by the sale viewer's search and the exchange ticket.
// Also the two queries of the read-only sale view.
#include <string>

#include "platform/TkbmMemTable.h"

// A voucher as typed: type in upper case, point of sale and number without
// leading zeros.
struct TVentaBuscada {
  std::string Tipo, PV, Numero;
};

// The viewer's checks, in order: "El Tipo es incorrecto." (not three
// characters), "El PV no puede estar vacío.", "El número de documento no
// puede estar vacío."; "" when the search can run. `v` receives the
// normalised values.
std::string ValidarVentaBuscada(const std::string& tipo, const std::string& pv, const std::string& numero,
                                TVentaBuscada& v);

// The id of the local sale, or "".
std::string BuscarVentaLocal(const TVentaBuscada& v);
// The id of the sale found in the cloud and stored locally with its lines,
// or "" when the cloud has none. Raises on request or answer errors.
std::string BuscarVentaEnNube(const TVentaBuscada& v);
// Local, then cloud.
std::string BuscarVenta(const TVentaBuscada& v);
// The cloud route of the search: "Ventas?filter=" + the URL-encoded
// {"where":{"and":[{"idpv":PV},{"idtipodoc":TYPE},{"idnumdoc":NUMBER}]}}
// (with "idpvcaea" in place of "idpv" when `caea`).
std::string RutaBuscarVenta(const TVentaBuscada& v, bool caea);
// "No se encontró la venta.\nTipo: ...\nPV: ...\nNúmero: ...".
std::string MensajeVentaNoEncontrada(const TVentaBuscada& v);

// The read-only view of one sale (TfrmVerVenta): its header row and its
// lines whose product still exists.
void CargarVerVenta(const std::string& idVenta, TkbmMemTable& cabecera, TkbmMemTable& items);
