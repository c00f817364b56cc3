#pragma once
// The VAT of one voucher, summed per VAT rate.
//
// Every routine that prints or declares a voucher with a VAT breakdown makes
// one TSumaIVA, walks the lines of the sale adding each line's rate, VAT
// amount and net base, and reads the totals per rate and over all rates. The
// summary computes nothing from the rate and rounds nothing: each caller
// works out a line's VAT and base by its own rule and adds them as they are.
//
// Rates are percentages as stored on the line (21, 10.5, 27, 0), compared
// exactly (21 and 21.0000001 are two rates; they are finite numbers, as read
// from the four-decimal columns) and kept in ascending order, so
// index 0 is the lowest rate. Amounts are Currency and are summed exactly;
// negative amounts (credit notes, discounts) are added as they come. One
// object per voucher, used on one thread.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"

// One rate of the summary.
struct TResultIVA {
  double Alicuota = 0;  // the VAT rate (percentage)
  Currency IVA;         // VAT amount of that rate
  Currency Neto;        // net base of that rate
};

class TSumaIVA {
 public:
  // Adds the VAT amount and the net base under the rate; a new rate takes its
  // sorted place.
  void Agregar(double alicuota, Currency iva, Currency neto);
  // Number of distinct rates.
  int32_t Count() const { return static_cast<int32_t>(porAlicuota_.size()); }
  // The rate asked for with its sums; zero sums for a rate never added (which
  // adds nothing).
  TResultIVA ObtenerPorAlicuota(double alicuota) const;
  // The rate at `indice` (0 .. Count() - 1, ascending). Raises
  // Exception "Índice de lista fuera de rango (<n>)" outside that range.
  TResultIVA ObtenerPorIndice(int32_t indice) const;
  // Sum of the net bases of every rate, zero included.
  Currency TotalNeto() const;
  // Sum of the VAT of the rates strictly above zero.
  Currency TotalIVA() const;

 private:
  struct Sumas {
    Currency iva;
    Currency neto;
  };
  std::map<double, Sumas> porAlicuota_;
};

// One rate's amount in cents (its base plus its VAT) split as the e-invoice
// declares it: at net prices the base is the rate's net `neto` in cents and
// the VAT the rest; otherwise the VAT is taken out of the amount at the rate,
// in cents, and the base is the rest. So base plus VAT is the amount.
std::pair<Currency, Currency> BaseEIVAEnCentavos(Currency importe, double alicuota, Currency neto, bool usarPrecioNeto);

// Every VAT rate's amount in cents (its base plus its VAT) as the e-invoice
// declares it. `alicuotas`: each rate's exact amount; `otras`: the voucher's
// other parts (exempt operations and the other taxes), each exact. Every
// part is rounded to cents and the voucher's total is their exact sum
// rounded once: the cent that the parts' own rounding leaves against that
// total goes to the largest rate (the lowest of equal ones). Without any
// rate it is returned in `sobrante` (zero otherwise), for the caller's
// exempt operations.
std::map<double, Currency> ImportesAlicuotaEnCentavos(const std::map<double, Currency>& alicuotas,
                                                      const std::vector<Currency>& otras, Currency& sobrante);

// The RG 5329/23 perception a voucher declares (its part of the total): on
// an invoice or credit note A, the perception from 3000.00, as the sale's
// totals charge it; none below or on other vouchers.
Currency PercepcionRG5329Declarada(const std::string& tipoComprobante, Currency percepcion);

// A voucher of type C (an invoice or credit note C) declares no VAT: its
// net is the whole amount besides its exempt operations and its IIBB and
// VAT perception.
bool ComprobanteTipoC(const std::string& tipoComprobante);

// Any other voucher whose rates' bases in cents add up to this or less is
// declared whole as net at 0 %: without VAT nor other taxes.
Currency NetoMaximoSinImpuestos();

// One line of a Panama voucher in cents as its e-invoice declares it: net
// plus ITBMS is the line's total.
struct TLineaITBMS {
  Currency Neto, ITBMS, Total;
};

// The lines of a Panama voucher in cents, from each line's exact total and
// the ITBMS it charges (zero for a line that declares none): each line's
// ITBMS and total rounded to cents and its net the rest. The voucher's
// total is the lines' exact total rounded once: the cent that the lines'
// own rounding leaves against it goes to the largest line (the first of
// equal ones), into its total and net. So the nets, the ITBMS and the
// totals add up at two decimals.
std::vector<TLineaITBMS> LineasITBMSEnCentavos(const std::vector<std::pair<Currency, Currency>>& totalEITBMS);
