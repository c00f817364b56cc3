#pragma once
// Promotions summed by name (ticket printers) or by id (the promotions panel
// of the sale screen), and the panel's sums computed from the sale lines.
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"
// TrecPromociones and PromocionesArray: one record shared with the tickets.
#include "printing/uImpresion.h"

class TkbmMemTable;
class TRengVentas;

// Upper-cases the ASCII letters and trims blanks and control characters at
// both ends: the key under which amounts are summed.
std::string NormalizarClavePromocion(const std::string& texto);

// Adds the amount to the entry whose Promocion is the normalised name, or
// appends one.
void SumarPromocion(PromocionesArray& a, const std::string& nombre, Currency monto);
// The same keyed on Id; a new entry gets Id and Leyenda normalised.
void SumarPromocionPanel(PromocionesArray& a, const std::string& id, const std::string& leyenda, Currency monto);

// The panel sums of the sale: for each row of `renglones` (in order), the
// stacked customer promotion of its line (Monto under its Id, its
// Descripcion as legend) and the row's rPromociones under idPromocion with
// sLeyendaTicket, less the stacked amount; with `conIVA` each amount is
// multiplied by 1 + rPorcIVA / 100; each is shown rounded to cents, as the
// ticket prints the line's promotion. `linea` finds the line of the current
// row (nullptr: none). The table's current row is kept.
PromocionesArray CalcularSumasPanel(TkbmMemTable& renglones, const std::function<TRengVentas*()>& linea, bool conIVA);
