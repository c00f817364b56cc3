#pragma once
// Small data routines shared by the sale screen, the catalogue screens, the
// local REST server and the cash-closing screen: the filter of the product
// search, the open cash box of the point of sale, the country-dependent
// captions of the tax id and the personal document, and whether a VAT
// condition itemises VAT.
#include <cstdint>
#include <string>

#include "data/uRegistroGenerico.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"

// The filter expression of the in-memory product table for a search text
// (data-set filter syntax: "*" is the wildcard, text literals single-quoted
// with inner quotes doubled). Empty for a blank text. Every word must occur
// in sNombre (unless the text is a valid EAN code), or the text matches
// sCodProducto (also as a number without leading zeros; a final "%" becomes
// "*") or one of sEan ... sEan5; only active, not deleted products. A text
// that begins or ends with "*" searches codes only, inactive products too.
// With the branch's bNoVerProductosConPrecioCero, products of the stock kinds
// (P, I, R) whose price in `listaDePrecios` (the list selected on the sale
// screen: rPrecioU for 1, rPrecioU<n> above) is 0 are left out.
void ArmarFiltroProductos(std::string& filtro, const std::string& texto, int32_t listaDePrecios = 1);

// The open cash box (fCierre NULL) of the point of sale, the newest by
// fInicio when there are several; opens one with balance 0 when there is
// none, by SentenciaAperturaSiNoHayCaja, and reads the open box again (a
// box another station opened meanwhile is the one). Raises like
// AbrirNuevaCaja.
void ObtenerIdCajaAbierta(std::string& id);

// Inserts a new open cash box of the point of sale (new GUID, started now,
// the opening balance, opened by the logged-in user; the company and zero
// running totals where the table has those columns) without upload stamps,
// so the next synchronisation uploads it. On failure `id` becomes "-1" and
// the runner's error text is raised.
void AbrirNuevaCaja(std::string& id, Currency saldoInicial);
// The INSERT of AbrirNuevaCaja for a box opened at `inicio` (local time),
// not run: `id` gets the new box's id. For callers that open the box inside
// a transaction of their own.
TSentenciaSQL SentenciaNuevaCaja(std::string& id, Currency saldoInicial, TDateTime inicio);
// SentenciaNuevaCaja as an INSERT that writes only while the point of sale
// has no open box: the check is inside the statement, so two stations that
// both found none open one box between them.
TSentenciaSQL SentenciaAperturaSiNoHayCaja(std::string& id, Currency saldoInicial, TDateTime inicio);

// The caption of the tax id for the company's country (LocalPOS.sPais,
// trimmed, ASCII lower case): "NIT", "RUT", "RUC", "CIF", "RFC/CURP", "RIF"
// ...; "CUIT" for Argentina and any country not known.
void ObtenerNombreIdFiscal(std::string& nombre);

// The caption of the personal document: "INE" for Mexico, else "DNI".
void ObtenerNombreDocumento(std::string& nombre);

// True when the VAT condition (upper case) contains "INSCRIPTO", or always
// when the company's country is Panama.
bool CondicionDiscriminaIVA(const std::string& condicion);
