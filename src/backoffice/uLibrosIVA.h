#pragma once
// The VAT books of a date range: every sales voucher (signed: credit notes
// negative) with its VAT split by rate, gross-income and internal taxes,
// and every purchase with its tax rows summed by kind. Annulled and pending
// vouchers are listed too (column Anulado); no point-of-sale filter.
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

// The statements (bound :desde and :hasta as stored ISO texts).
std::string SqlIVAVentas();
std::string SqlIVACompras();
// Loads the book of the days Desde..Hasta (whole days) into the table. The
// sales book's VAT (IVA, IVA21, IVA105; IVA0 is 0) is each voucher's as its
// e-invoice declares it, from its stored items: every rate's amount in cents
// (the cent the parts' rounding leaves over on the largest rate) with its VAT
// taken out at the rate in cents (with net prices, the amount less the net),
// signed as the voucher's other amounts.
void CargarIVAVentas(TDateTime desde, TDateTime hasta, TkbmMemTable& tabla);
void CargarIVACompras(TDateTime desde, TDateTime hasta, TkbmMemTable& tabla);
// The columns the sales book exports (the purchases book exports all).
const std::vector<std::string>& ColumnasExportarIVAVentas();
