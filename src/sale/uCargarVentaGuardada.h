#pragma once
// Loading a stored sale into the sale in progress (a credit note or an
// exchange made from it, an exchange ticket reprinted): each item of the
// stored sale becomes a row of RENGLONES with the stored amounts and a line
// object whose caps, discount and promotion are rebuilt from the product
// and the stored amounts; then the promotions are applied again and the
// add-on lines are linked to their parents.
//
// The caller puts the sale in the matching mode (TipoVentaActual), applies
// the stored sale's customer and opens the items (table VentasItems); the
// sale must be empty.
//
// Items that repeat a product while identical products share one line
// (bAgruparProductosIdenticos) are merged into one line: their quantities
// and stored amounts are summed, in the order the first of them appears, so
// the whole stored sale is loaded instead of stopping at the repeat.
//
// Errors: an error while making the lines stops the load; the lines already
// made stay and the message "Error Cargando los items de la venta: ", a line
// break and the error's text goes to EnlacesVenta.MostrarError (caption
// "Error"). The display controls of the tables are enabled again and the
// add-on lines linked in every case.
#include "platform/Currency.h"

class TDataSet;
class TVentaEnCurso;

// CargarRenglonesDesdeVenta. `items` is positioned anywhere; `Clientes` is
// the customers table on the sale's customer (nullptr: no customer cap).
// The number of lines made.
int CargarRenglonesDesdeVenta(TVentaEnCurso& venta, TDataSet& items, const TDataSet* Clientes);

// The discount percentage of a stored item: rDescuentos ÷ rNeto × 100 to
// four decimals; 0 when either is 0.
Currency DescuentoGuardado(Currency rDescuentos, Currency rNeto);
// The promotion amount a stored item gives its line: rPromociones with its
// VAT, rPromociones × (1 + rPorcIVA ÷ 100).
Currency ValorPromocionGuardada(Currency rPromociones, Currency rPorcIVA);
