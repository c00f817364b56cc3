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
  explicit RecorridoRenglones(TkbmMemTable& t) : t_(t), marca_(t.IsEmpty() ? 0 : t.GetBookmark()) {
    t_.DisableControls();
  }
  ~RecorridoRenglones() {
    try {
      if (marca_ != 0 && t_.BookmarkValid(marca_)) t_.GotoBookmark(marca_);
    } catch (...) {
      LogExcepcion("CalcularTotales/volver al renglón");
    }
    t_.EnableControls();
  }
  RecorridoRenglones(const RecorridoRenglones&) = delete;
  RecorridoRenglones& operator=(const RecorridoRenglones&) = delete;

 private:
  TkbmMemTable& t_;
  TDataSet::Bookmark marca_;
};

// An amount the line must have written: a null one means the line did not
// compute (its recalculation failed), and the sale cannot be summed.
// The value is read once: a sale's totals read seven amounts of every line
// after every change.
Currency Importe(const TField& f, const TField& id) {
  const TValor& v = f.Value();
  if (v.EsNulo())
    throw Exception("el renglón " + std::to_string(static_cast<long long>(id.AsFloat())) + " no tiene calculado " +
                    f.FieldName());
  if (v.tipo() != TValor::Tipo::Real) return f.AsCurrency();
  return v.real() == 0.0 ? Currency() : Currency::FromDouble(v.real());  // most lines have no discount
}

Currency ConIVA(Currency v, Currency porcIVA) {
  return v == Currency() ? v : Currency::MulDiv(v, kCien + porcIVA, kCien);
}

}  // namespace

void TTotalesVenta::Limpiar() { *this = TTotalesVenta{}; }

void TTotalesVenta::CalcularTotales(TkbmMemTable& renglones, TTipoVenta tipo,
                                    const std::string& condicionIVACliente) {
  TTotalesVenta t;  // summed apart, kept only whole
  try {
    RecorridoRenglones recorrido(renglones);
    const bool inscriptos = LocalPOS.sCondicionIVA == kInscripto && condicionIVACliente == kInscripto;
    if (!renglones.IsEmpty()) {
      const TField& id = renglones.FieldByName("idRenglon");
      const TField& total = renglones.FieldByName("rTotal");
      const TField& impuestos = renglones.FieldByName("rImpuestos");
      const TField& neto = renglones.FieldByName("rNeto");
      const TField& descuentos = renglones.FieldByName("rDescuentos");
      const TField& promociones = renglones.FieldByName("rPromociones");
      const TField& porcIVA = renglones.FieldByName("rPorcIVA");
      const TField* rg = inscriptos ? &renglones.FieldByName("__ValorRG532923") : nullptr;
      for (renglones.First(); !renglones.Eof(); renglones.Next()) {
        t.TotalVenta += Importe(total, id);
        t.TotalImpuestos += Importe(impuestos, id);
        t.TotalNeto += Importe(neto, id);
        const Currency d = Importe(descuentos, id);
        const Currency p = Importe(promociones, id);
        t.TotalDescuentos += d;
        t.TotalPromociones += p;
        if (d != Currency() || p != Currency()) {
          const Currency iva = porcIVA.IsNull() ? Currency() : porcIVA.AsCurrency();
          t.TotalDescuentosConIVA += ConIVA(d, iva);
          t.TotalPromocionesConIVA += ConIVA(p, iva);
        }
        if (rg && !rg->IsNull()) t.TotalPercepcionRG532923 += rg->AsCurrency();
      }
    }
    if (t.TotalPercepcionRG532923 < Currency()) t.TotalPercepcionRG532923 = -t.TotalPercepcionRG532923;
    if (t.TotalPercepcionRG532923 < kTopePercepcion) t.TotalPercepcionRG532923 = Currency();
    if (inscriptos) {
      if (tipo == TTipoVenta::tvVenta)
        t.TotalVenta += t.TotalPercepcionRG532923;
      else
        t.TotalVenta -= t.TotalPercepcionRG532923;
      t.TotalImpuestos += t.TotalPercepcionRG532923;
    }
  } catch (const std::exception& e) {
    const std::string texto = std::string("Error al calcular totales: ") + e.what();
    LogError(texto);
    Limpiar();
    Validos = false;
    MotivoInvalidos = e.what();
    if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Error", texto);
    return;
  }
  *this = t;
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
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
      const Currency porc = neto || iva.IsNull() ? Currency() : iva.AsCurrency();
      descuentos += ConIVA(d.AsCurrency(), porc);
      promociones += ConIVA(p.AsCurrency(), porc);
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
  std::snprintf(buf, sizeof buf, "%.15g", cantidad);
  std::string texto = buf;
  for (char& c : texto)
    if (c == '.') c = SeparadorDecimal();
  return std::to_string(renglones.RecordCount()) + " Lin. " + texto + " Cant.";
}
