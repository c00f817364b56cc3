#pragma once
// The totals of the sale in progress, summed from the sale-lines table
// RENGLONES, and the texts of the summary under the lines.
//
// Only CalcularTotales computes the totals. It never leaves partial totals
// behind: when a line cannot be read (a missing column, a line whose amounts
// were not computed) every total is zero and the totals are marked invalid,
// with the reason; the checkout calls ValidarTotalesParaCobro first, which
// refuses invalid totals with a clear message instead of charging them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Currency.h"

class TkbmMemTable;

enum class TTipoVenta { tvVenta = 0, tvNC = 1, tvNCVenta = 2 };

struct TTotalesVenta {
  Currency TotalVenta, TotalNeto, TotalImpuestos, TotalDescuentos, TotalPromociones, TotalDescuentosConIVA,
      TotalPromocionesConIVA, TotalPercepcionRG532923;
  // False after a CalcularTotales that failed; the reason beside it.
  bool Validos = true;
  std::string MotivoInvalidos;

  // Every total to zero, valid (a cleared sale).
  void Limpiar();

  // Recomputes the eight totals from every line (reading again only the
  // rows changed since the last call on this object). `condicionIVACliente` is
  // the sCondicionIVA of the sale's customer (the current Clientes record).
  // The table's current row is kept and its views are frozen meanwhile.
  // A failure is logged as "Error al calcular totales: " + the error text
  // and shown through EnlacesVenta.MostrarError (caption "Error"); it is not
  // passed on: the totals are zero and invalid.
  void CalcularTotales(TkbmMemTable& renglones, TTipoVenta tipo, const std::string& condicionIVACliente);

  // Throws Exception with the message the cashier sees when the totals are
  // invalid; nothing otherwise. The checkout runs it before collecting.
  void ValidarTotalesParaCobro() const;

 private:
  // What each line added to the last totals, beside the stamp its row had
  // then (TDataSet::SelloEn): the next CalcularTotales reads again only the
  // rows posted since: with the same rows in the same places only the
  // changed parts leave and enter the kept sums; otherwise the kept parts
  // of the unchanged rows are added up again. Sums of fixed-point amounts,
  // so the totals are those of a full reading.
  struct Aporte {
    uint64_t sello = 0;
    Currency venta, impuestos, neto, descuentos, promociones, descuentosConIVA, promocionesConIVA, rg;
  };
  std::vector<Aporte> aportes_;
  Aporte sumas_;                    // the parts added up (the totals before the perception rules)
  bool aportesInscriptos_ = false;  // the customer and company case the parts were read for
};

// The text of the discounts label: −(promotions + discounts) as money text,
// with VAT unless the company uses net prices or both the customer's and the
// company's VAT conditions discriminate VAT.
std::string ObtenerLabelDescuentos(TkbmMemTable& renglones, const std::string& condicionIVACliente);

// The line and quantity counter: "3 Lin. 3.5 Cant." (the quantity sum in
// the shortest general format, the configured decimal separator).
std::string TextoLineasVenta(TkbmMemTable& renglones);
