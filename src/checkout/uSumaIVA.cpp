/*
 * Accumulates VAT and net base per rate, and splits voucher amounts into cents so that the
 * declared parts still add up to the declared total. TSumaIVA only adds; the free functions do the
 * rounding and hold no state. Where rounding each part separately drifts from the rounded total,
 * the difference goes to the largest part.
 */
#include "checkout/uSumaIVA.h"

#include <iterator>
#include <string>

#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"

void TSumaIVA::Agregar(double alicuota, Currency iva, Currency neto) {
  // A rate seen for the first time is created here with zero sums.
  Sumas& s = porAlicuota_[alicuota];
  s.iva += iva;
  s.neto += neto;
}

TResultIVA TSumaIVA::ObtenerPorAlicuota(double alicuota) const {
  TResultIVA r;
  r.Alicuota = alicuota;
  // find is used rather than the index operator, which would insert the rate and change Count.
  const auto it = porAlicuota_.find(alicuota);
  if (it != porAlicuota_.end()) {
    r.IVA = it->second.iva;
    r.Neto = it->second.neto;
  }
  return r;
}

TResultIVA TSumaIVA::ObtenerPorIndice(int32_t indice) const {
  if (indice < 0 || indice >= Count())
    throw Exception("Índice de lista fuera de rango (" + std::to_string(indice) + ")");
  // The map has no random access, so this walks from the lowest rate; the check above keeps it
  // from passing the end.
  return ObtenerPorAlicuota(std::next(porAlicuota_.begin(), indice)->first);
}

Currency TSumaIVA::TotalNeto() const {
  Currency total;
  for (const auto& [alicuota, s] : porAlicuota_) total += s.neto;
  return total;
}

Currency TSumaIVA::TotalIVA() const {
  Currency total;
  // A rate that is not above zero (or not a number) carries no VAT.
  for (const auto& [alicuota, s] : porAlicuota_)
    if (alicuota > 0) total += s.iva;
  return total;
}

std::pair<Currency, Currency> BaseEIVAEnCentavos(Currency importe, double alicuota, Currency neto,
                                                 bool usarPrecioNeto) {
  if (usarPrecioNeto) {
    const Currency base = RedondearMoneda(neto, 2);
    return {base, importe - base};
  }
  const Currency a = Currency::FromDouble(alicuota);
  // Takes the VAT out of a gross amount: 100 at 21 % gives 100 * 21 / 121 = 17.36, and the base is
  // the remaining 82.64.
  const Currency iva = RedondearMoneda(Currency::MulDiv(importe, a, Currency::FromInt(100) + a), 2);
  return {importe - iva, iva};
}

std::map<double, Currency> ImportesAlicuotaEnCentavos(const std::map<double, Currency>& alicuotas,
                                                      const std::vector<Currency>& otras, Currency& sobrante) {
  Currency exacto, partes;
  for (const Currency& o : otras) {
    exacto += o;
    partes += RedondearMoneda(o, 2);
  }
  std::map<double, Currency> centavos;
  for (const auto& [a, importe] : alicuotas) {
    exacto += importe;
    partes += centavos[a] = RedondearMoneda(importe, 2);
  }
  // Rates of 10.004 and 5.004 add up to 15.008, declared as 15.01, while their parts give 15.00;
  // the 0.01 left makes the larger 10.01. The difference can also be negative.
  sobrante = RedondearMoneda(exacto, 2) - partes;
  if (sobrante != Currency() && !centavos.empty()) {
    auto mayor = centavos.begin();
    for (auto it = centavos.begin(); it != centavos.end(); ++it)
      if (it->second > mayor->second) mayor = it;
    mayor->second += sobrante;
    sobrante = Currency();
  }
  return centavos;
}

Currency PercepcionRG5329Declarada(const std::string& tipo, Currency percepcion) {
  if (tipo != "FCA" && tipo != "NCA") return Currency();
  // The threshold selects, it is not deducted: 2999.99 declares nothing and 3000 declares all of
  // it.
  return percepcion >= Currency::FromInt(3000) ? percepcion : Currency();
}

bool ComprobanteTipoC(const std::string& tipo) { return tipo == "FCC" || tipo == "NCC"; }

Currency NetoMaximoSinImpuestos() { return Currency::FromRaw(1000); }

std::vector<TLineaITBMS> LineasITBMSEnCentavos(const std::vector<std::pair<Currency, Currency>>& totalEITBMS) {
  std::vector<TLineaITBMS> r;
  Currency exacto, partes;
  size_t mayor = 0;
  for (const auto& [total, itbms] : totalEITBMS) {
    exacto += total;
    TLineaITBMS l;
    l.Total = RedondearMoneda(total, 2);
    l.ITBMS = RedondearMoneda(itbms, 2);
    l.Neto = l.Total - l.ITBMS;
    partes += l.Total;
    // Runs before the push, so r.size() is the index this line is about to take.
    if (!r.empty() && l.Total > r[mayor].Total) mayor = r.size();
    r.push_back(l);
  }
  const Currency sobrante = RedondearMoneda(exacto, 2) - partes;
  if (sobrante != Currency() && !r.empty()) {
    // Total and net move together and the ITBMS stays, which keeps net plus ITBMS equal to the
    // total.
    r[mayor].Total += sobrante;
    r[mayor].Neto += sobrante;
  }
  return r;
}
