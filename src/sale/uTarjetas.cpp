/*
 * Owns the list of payment lines and adds it up by medium. The totals are plain walks over the
 * list, nothing is cached, so a change to a line shows in the next call. Most go through Sumar,
 * which takes a test on Tipo and the amount to add; TotalPagado has its own loop because its
 * amount depends on the line.
 */
#include "sale/uTarjetas.h"

#include <algorithm>
#include <functional>

#include "core/uFormatosMoneda.h"
#include "core/uContextoPOS.h"
#include "entities/company/uContextoPOSDatos.h"

TListaTarjetas ListaTarjetas;

namespace {

// `importe` is a pointer to a member, so one loop serves Total, TotalBilletes and
// TotalConCoeficiente. An empty list, or one with no matching line, gives zero.
Currency Sumar(const TListaTarjetas& l, const std::function<bool(const std::string&)>& cuenta,
               Currency TTarjetas::*importe) {
  Currency total;
  for (const auto& t : l)
    if (cuenta(t->Tipo)) total += (*t).*importe;
  return total;
}

Currency DeTipo(const TListaTarjetas& l, const std::string& tipo, Currency TTarjetas::*importe) {
  return Sumar(l, [&](const std::string& t) { return t == tipo; }, importe);
}

bool Todas(const std::string&) { return true; }

// The amount with the configured decimals and thousands separator and the
// currency symbol.
std::string M(Currency v) {
  // Currency holds four decimals, hence the limit: a setting of 6 is formatted with 4 and one of
  // -1 with 0.
  return AgregarSimboloMoneda(FormatearMonedaConMiles(v, std::clamp(LocalPOS.iCantidadDecimales, 0, 4)));
}

}  // namespace

TTarjetas& AgregarTarjeta() {
  // The list holds pointers, so the reference answered stays valid while the vector grows, until
  // that line is removed.
  ListaTarjetas.push_back(std::make_unique<TTarjetas>());
  return *ListaTarjetas.back();
}

bool QuitarTarjeta(const TTarjetas* linea) {
  // Lines are matched by address, not by content, so two payments with equal data are told apart.
  auto it = std::find_if(ListaTarjetas.begin(), ListaTarjetas.end(), [&](const auto& t) { return t.get() == linea; });
  if (it == ListaTarjetas.end()) return false;
  ListaTarjetas.erase(it);
  return true;
}

Currency TotalCubierto(const TListaTarjetas& l) { return Sumar(l, Todas, &TTarjetas::Total); }

Currency TotalPagado(const TListaTarjetas& l) {
  Currency total;
  // A 4,200 cash line paid with 5,000 counts 5,000 here and 4,200 in TotalCubierto. Other lines
  // count without their coefficient.
  for (const auto& t : l) total += t->Tipo == "efectivo" ? t->TotalBilletes : t->Total;
  return total;
}

Currency TotalConCoeficientes(const TListaTarjetas& l) { return Sumar(l, Todas, &TTarjetas::TotalConCoeficiente); }
Currency TotalEfectivo(const TListaTarjetas& l) { return DeTipo(l, "efectivo", &TTarjetas::TotalBilletes); }
Currency TotalTarjeta(const TListaTarjetas& l) { return DeTipo(l, "tarjeta", &TTarjetas::Total); }
Currency TotalTarjetaConCoeficiente(const TListaTarjetas& l) {
  return DeTipo(l, "tarjeta", &TTarjetas::TotalConCoeficiente);
}
Currency TotalCuentaCorriente(const TListaTarjetas& l) {
  return DeTipo(l, "tarjetacuentacorriente", &TTarjetas::TotalConCoeficiente);
}
Currency TotalPinPad(const TListaTarjetas& l) {
  // Three values of Tipo share this total, which DeTipo's single comparison cannot express.
  return Sumar(
      l, [](const std::string& t) { return t == "FDE" || t == "FCR" || t == "FQR"; }, &TTarjetas::TotalConCoeficiente);
}
Currency TotalMercadoPago(const TListaTarjetas& l) { return DeTipo(l, "mercadopago", &TTarjetas::TotalConCoeficiente); }
Currency TotalClover(const TListaTarjetas& l) { return DeTipo(l, "clover", &TTarjetas::TotalConCoeficiente); }
Currency TotalQRBind(const TListaTarjetas& l) { return DeTipo(l, "qrbind", &TTarjetas::TotalConCoeficiente); }
Currency TotalSuperPos(const TListaTarjetas& l) { return DeTipo(l, "superpos", &TTarjetas::TotalConCoeficiente); }
Currency TotalCheque(const TListaTarjetas& l) { return DeTipo(l, "cheque", &TTarjetas::TotalConCoeficiente); }
Currency TotalTransferencia(const TListaTarjetas& l) {
  return DeTipo(l, "transferencia", &TTarjetas::TotalConCoeficiente);
}
Currency TotalUnicobros(const TListaTarjetas& l) { return DeTipo(l, "unicobros", &TTarjetas::TotalConCoeficiente); }
Currency TotalPayway(const TListaTarjetas& l) { return DeTipo(l, "payway", &TTarjetas::TotalConCoeficiente); }
Currency TotalPagar(int numero, const TListaTarjetas& l) {
  return DeTipo(l, "pagar" + std::to_string(numero), &TTarjetas::TotalConCoeficiente);
}

std::string TextoRenglonTarjeta(const TTarjetas& t) {
  const std::string base = t.Nombre + " " + M(t.Total);
  if (t.Tipo == "efectivo") return base + " (pagó con " + M(t.TotalBilletes) + ")";
  if (t.Tipo == "tarjeta") return base + " (total con coeficiente " + M(t.TotalConCoeficiente) + ")";
  if (t.Tipo == "cheque" || t.Tipo == "transferencia") {
    // Blanks and control characters do not count as a reference, and an empty text passes all_of
    // as blank too. The unsigned char matters: as signed values, the bytes of accented letters
    // would be negative and pass for blanks.
    const bool vacia = std::all_of(t.Referencia.begin(), t.Referencia.end(),
                                   [](unsigned char c) { return c < 33; });
    if (!vacia) return base + " (Ref: " + t.Referencia + ")";
  }
  return base;
}
