/*
 * Sums the sale lines into the totals of the sale and writes the summary texts. CalcularTotales
 * turns each row into an Aporte marked with the row's stamp, keeps those parts and their sum
 * between calls, and reuses a part while its stamp still matches. It works on a separate object
 * that replaces this one only on success; a failure leaves zeros and a reason, which
 * ValidarTotalesParaCobro later turns into an exception. The two text functions walk the table
 * themselves and do not depend on the totals.
 */
#include "sale/uTotalesVenta.h"

#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uDatosVenta.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"

namespace {

const Currency kCien = Currency::FromInt(100);
const Currency kTopePercepcion = Currency::FromInt(3000);
constexpr const char* kInscripto = "Responsable Inscripto";

// Keeps the current row and freezes the table's views while it is walked;
// both are restored however the walk ends.
class RecorridoRenglones {
 public:
  // An empty table has no row to return to, which the mark 0 records.
  explicit RecorridoRenglones(TkbmMemTable& t) : t_(t), marca_(t.IsEmpty() ? 0 : t.GetBookmark()) {
    t_.DisableControls();
  }
  ~RecorridoRenglones() {
    // An exception leaving a destructor would end the program, and EnableControls must run even
    // when the return to the row fails.
    try {
      if (marca_ != 0 && t_.BookmarkValid(marca_)) t_.GotoBookmark(marca_);
    } catch (...) {
      LogExcepcion("CalcularTotales/volver al renglón");
    }
    t_.EnableControls();
  }
  // A copy would enable the controls a second time.
  RecorridoRenglones(const RecorridoRenglones&) = delete;
  RecorridoRenglones& operator=(const RecorridoRenglones&) = delete;

 private:
  TkbmMemTable& t_;
  TDataSet::Bookmark marca_;
};

// An amount the line must have written: a null one means the line did not
// compute (its recalculation failed), and the sale cannot be summed.
Currency Importe(const TkbmMemTable& t, int fila, int campo, int campoId) {
  const TValor& v = t.ValorEn(fila, campo);
  if (v.EsNulo()) {
    const TValor& id = t.ValorEn(fila, campoId);
    // The row number reaches the cashier through the error text, so it is cut to a whole number.
    const double n = id.tipo() == TValor::Tipo::Real ? id.real() : ValorComoCurrency(id).ToDouble();
    throw Exception("el renglón " + std::to_string(static_cast<long long>(n)) + " no tiene calculado " +
                    t.Fields(campo).FieldName());
  }
  if (v.tipo() != TValor::Tipo::Real) return ValorComoCurrency(v);
  return v.real() == 0.0 ? Currency() : Currency::FromDouble(v.real());  // most lines have no discount
}

Currency ConIVA(Currency v, Currency porcIVA) {
  // The rate is a percentage: 50.00 at 21 gives 50.00 * 121 / 100 = 60.50.
  return v == Currency() ? v : Currency::MulDiv(v, kCien + porcIVA, kCien);
}

}  // namespace

void TTotalesVenta::Limpiar() { *this = TTotalesVenta{}; }

void TTotalesVenta::CalcularTotales(TkbmMemTable& renglones, TTipoVenta tipo,
                                    const std::string& condicionIVACliente) {
  TTotalesVenta t;  // summed apart, kept only whole
  try {
    // Both sides must match the exact text. Only then is the perception column read and its rule
    // applied.
    const bool inscriptos = LocalPOS.sCondicionIVA == kInscripto && condicionIVACliente == kInscripto;
    if (!renglones.IsEmpty()) {
      // A line being edited is posted first, as a walk over the lines does;
      // the current row stays.
      if (renglones.State() != TDataSetState::dsBrowse) {
        // The guard lives only in this block, so the current row is back in place before the rows
        // are read.
        RecorridoRenglones recorrido(renglones);
        renglones.First();
      }
      const int id = renglones.FieldByName("idRenglon").Index();
      const int total = renglones.FieldByName("rTotal").Index();
      const int impuestos = renglones.FieldByName("rImpuestos").Index();
      const int neto = renglones.FieldByName("rNeto").Index();
      const int descuentos = renglones.FieldByName("rDescuentos").Index();
      const int promociones = renglones.FieldByName("rPromociones").Index();
      const int porcIVA = renglones.FieldByName("rPorcIVA").Index();
      // -1 means that the column is neither required nor read.
      const int rg = inscriptos ? renglones.FieldByName("__ValorRG532923").Index() : -1;
      auto leer = [&](int i, uint64_t sello) {
        Aporte a;
        a.sello = sello;
        a.venta = Importe(renglones, i, total, id);
        a.impuestos = Importe(renglones, i, impuestos, id);
        a.neto = Importe(renglones, i, neto, id);
        a.descuentos = Importe(renglones, i, descuentos, id);
        a.promociones = Importe(renglones, i, promociones, id);
        // The VAT rate is looked up only for a line with a discount or promotion; otherwise both
        // amounts with VAT stay zero.
        if (a.descuentos != Currency() || a.promociones != Currency()) {
          const Currency iva = ValorComoCurrency(renglones.ValorEn(i, porcIVA));
          a.descuentosConIVA = ConIVA(a.descuentos, iva);
          a.promocionesConIVA = ConIVA(a.promociones, iva);
        }
        // Read without Importe, so a null here does not raise its "no tiene calculado" error.
        if (rg >= 0) a.rg = ValorComoCurrency(renglones.ValorEn(i, rg));
        return a;
      };
      auto sumar = [](Aporte& s, const Aporte& a) {
        s.venta += a.venta;
        s.impuestos += a.impuestos;
        s.neto += a.neto;
        s.descuentos += a.descuentos;
        s.promociones += a.promociones;
        s.descuentosConIVA += a.descuentosConIVA;
        s.promocionesConIVA += a.promocionesConIVA;
        s.rg += a.rg;
      };
      auto restar = [](Aporte& s, const Aporte& a) {
        s.venta -= a.venta;
        s.impuestos -= a.impuestos;
        s.neto -= a.neto;
        s.descuentos -= a.descuentos;
        s.promociones -= a.promociones;
        s.descuentosConIVA -= a.descuentosConIVA;
        s.promocionesConIVA -= a.promocionesConIVA;
        s.rg -= a.rg;
      };
      const int filas = renglones.RecordCount();
      // Parts read for the other VAT case cannot be reused, because their perception amount was or
      // was not read accordingly.
      if (inscriptos == aportesInscriptos_ && static_cast<int>(aportes_.size()) == filas) {
        // The same number of rows: the usual change of one line.
        t.aportes_ = std::move(aportes_);
        t.sumas_ = sumas_;
        for (int i = 0; i < filas; ++i) {
          const uint64_t sello = renglones.SelloEn(i);
          Aporte& kept = t.aportes_[static_cast<size_t>(i)];
          if (kept.sello == sello) continue;
          const Aporte a = leer(i, sello);
          // The old part leaves the sum before the new one enters: with a sum of 250, a line going
          // from 100 to 150 gives 250 - 100 + 150 = 300.
          restar(t.sumas_, kept);
          sumar(t.sumas_, a);
          kept = a;
        }
      } else {
        // When the VAT case has changed this starts empty, so all rows are read again.
        const std::vector<Aporte> previos =
            inscriptos == aportesInscriptos_ ? std::move(aportes_) : std::vector<Aporte>{};
        // Rows keep their place from call to call; a line added or removed
        // before a row shifts it by one, which `desplazamiento` follows.
        long desplazamiento = 0;
        auto previo = [&](long i, uint64_t sello) -> const Aporte* {
          // The last offset that worked is tried first. After the third of five rows is removed,
          // new row 2 finds its part at old place 3, and the offset 1 then serves the rows behind
          // it; an inserted row gives -1. A larger jump finds nothing and only costs fresh reads,
          // since a part is reused only on an equal stamp.
          for (long d : {desplazamiento, desplazamiento + 1, desplazamiento - 1}) {
            const long j = i + d;
            if (j >= 0 && j < static_cast<long>(previos.size()) && previos[static_cast<size_t>(j)].sello == sello) {
              desplazamiento = d;
              return &previos[static_cast<size_t>(j)];
            }
          }
          return nullptr;
        };
        t.aportes_.reserve(static_cast<size_t>(filas));
        for (int i = 0; i < filas; ++i) {
          const uint64_t sello = renglones.SelloEn(i);
          const Aporte* p = previo(i, sello);
          t.aportes_.push_back(p ? *p : leer(i, sello));
          sumar(t.sumas_, t.aportes_.back());
        }
      }
      aportes_.clear();
      t.aportesInscriptos_ = inscriptos;
      t.TotalVenta = t.sumas_.venta;
      t.TotalImpuestos = t.sumas_.impuestos;
      t.TotalNeto = t.sumas_.neto;
      t.TotalDescuentos = t.sumas_.descuentos;
      t.TotalPromociones = t.sumas_.promociones;
      t.TotalDescuentosConIVA = t.sumas_.descuentosConIVA;
      t.TotalPromocionesConIVA = t.sumas_.promocionesConIVA;
      // The perception rules below change the totals but not sumas_, so the next call does not
      // start from a sum that already includes the perception.
      t.TotalPercepcionRG532923 = t.sumas_.rg;
    }
    // The sign is dropped before the threshold is tested: -3,500 becomes 3,500 and counts,
    // 2,999.99 becomes zero, and exactly 3,000 is kept.
    if (t.TotalPercepcionRG532923 < Currency()) t.TotalPercepcionRG532923 = -t.TotalPercepcionRG532923;
    if (t.TotalPercepcionRG532923 < kTopePercepcion) t.TotalPercepcionRG532923 = Currency();
    if (inscriptos) {
      // The perception has no sign by now, so the type of sale decides it: 10,000 with 3,500 gives
      // 13,500 for tvVenta, while -10,000 gives -13,500 for the other types.
      if (tipo == TTipoVenta::tvVenta)
        t.TotalVenta += t.TotalPercepcionRG532923;
      else
        t.TotalVenta -= t.TotalPercepcionRG532923;
      t.TotalImpuestos += t.TotalPercepcionRG532923;
    }
  } catch (const std::exception& e) {
    const std::string texto = std::string("Error al calcular totales: ") + e.what();
    LogError(texto);
    // This also drops the kept parts and sums, which may already have been moved out, so the next
    // call reads the whole table. It sets Validos to true as well, so the flag and the reason must
    // be written after it.
    Limpiar();
    Validos = false;
    MotivoInvalidos = e.what();
    if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Error", texto);
    return;
  }
  *this = std::move(t);
}

void TTotalesVenta::ValidarTotalesParaCobro() const {
  if (!Validos)
    throw Exception("No se puede cobrar la venta: sus totales no pudieron calcularse (" + MotivoInvalidos +
                    "). Revise los renglones e intente nuevamente.");
}

std::string ObtenerLabelDescuentos(TkbmMemTable& renglones, const std::string& condicionIVACliente) {
  const bool neto = LocalPOS.bUsarPrecioNeto ||
                    (CondicionDiscriminaIVA(condicionIVACliente) && CondicionDiscriminaIVA(LocalPOS.sCondicionIVA));
  Currency descuentos, promociones;
  if (!renglones.IsEmpty()) {
    RecorridoRenglones recorrido(renglones);
    const TField& d = renglones.FieldByName("rDescuentos");
    const TField& p = renglones.FieldByName("rPromociones");
    const TField& iva = renglones.FieldByName("rPorcIVA");
    // Each line's part in cents, as the promotions panel and the ticket show
    // it: the label is their sum.
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
      // A zero rate makes ConIVA answer the amount unchanged, which covers both the net case and a
      // line with no rate.
      const Currency porc = neto || iva.IsNull() ? Currency() : iva.AsCurrency();
      // Rounding comes before adding: three net discounts of 0.333 give 3 * 0.33 = 0.99, whereas
      // rounding their sum would give 1.00.
      descuentos += RedondearMoneda(ConIVA(d.AsCurrency(), porc), 2);
      promociones += RedondearMoneda(ConIVA(p.AsCurrency(), porc), 2);
    }
  }
  return MonedaATexto(-(promociones + descuentos));
}

std::string TextoLineasVenta(TkbmMemTable& renglones) {
  double cantidad = 0;
  if (!renglones.IsEmpty()) {
    const TField& q = renglones.FieldByName("rCantidad");
    for (renglones.First(); !renglones.Eof(); renglones.Next()) cantidad += q.AsFloat();
  }
  char buf[64];
  // Fifteen digits hide the residue of binary sums: 0.1 + 0.2 shows as 0.3, and 3 shows without
  // decimals.
  std::snprintf(buf, sizeof buf, "%.15g", cantidad);
  std::string texto = buf;
  for (char& c : texto)
    if (c == '.') c = SeparadorDecimal();
  return std::to_string(renglones.RecordCount()) + " Lin. " + texto + " Cant.";
}
