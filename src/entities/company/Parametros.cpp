#include "entities/company/Parametros.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

const TDescriptorTabla<TParametros>& TParametros::Descriptor() {
  static const TDescriptorTabla<TParametros> d{"Parametros", "id", {
      {"id", "TEXT(36)", true, &TParametros::id},
      {"idempresa", "TEXT(36)", true, &TParametros::idempresa},
      {"idpv", "REAL", true, &TParametros::idpv},
      {"smarcafiscal", "TEXT(30)", false, &TParametros::smarcafiscal},
      {"smodelofiscal", "TEXT(30)", false, &TParametros::smodelofiscal},
      {"bagruparproductosidenticos", "REAL", false, &TParametros::bagruparproductosidenticos},
      {"bpuedeeditarpreciounitario", "REAL", false, &TParametros::bpuedeeditarpreciounitario},
      {"bpuedeeditarcantidad", "REAL", false, &TParametros::bpuedeeditarcantidad},
      {"bpermitecantidadesnegativas", "REAL", false, &TParametros::bpermitecantidadesnegativas},
      {"idclientegenerico", "REAL", false, &TParametros::idclientegenerico},
      {"sformatofecha", "TEXT(25)", false, &TParametros::sformatofecha},
      {"sversion", "TEXT(20)", false, &TParametros::sversion},
      {"isegundosentresincro", "REAL", true, &TParametros::isegundosentresincro},
      {"fultimocalculodestock", "TEXT(36)", false, &TParametros::fultimocalculodestock},
      {"bforzarloginalcerrarcaja", "TEXT(1)", false, &TParametros::bforzarloginalcerrarcaja},
      {"soperadorcreacion", "TEXT(50)", false, &TParametros::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TParametros::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TParametros::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TParametros::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TParametros::insertedon},
      {"updatedon", "TEXT(36)", false, &TParametros::updatedon},
      {"deletedon", "TEXT(36)", false, &TParametros::deletedon},
  }};
  return d;
}

namespace {

// A whole number written as text ("27"); nothing for "2.5", "" or a number
// out of 32 bits.
std::optional<int32_t> EnteroDeTexto(std::string_view t) {
  int32_t n = 0;
  const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || fin != t.data() + t.size()) return std::nullopt;
  return n;
}

// The field as a whole number: a REAL without fraction within 32 bits, or a
// text that reads as one; nothing otherwise (NULL included).
std::optional<int32_t> EnteroDeCampo(const TField& f) {
  const TValor& v = f.Value();
  switch (v.tipo()) {
    case TValor::Tipo::Entero:
      if (v.entero() < INT32_MIN || v.entero() > INT32_MAX) return std::nullopt;
      return static_cast<int32_t>(v.entero());
    case TValor::Tipo::Real:
      if (!std::isfinite(v.real()) || v.real() != std::trunc(v.real()) || v.real() < INT32_MIN ||
          v.real() > INT32_MAX)
        return std::nullopt;
      return static_cast<int32_t>(v.real());
    case TValor::Tipo::Texto:
      return EnteroDeTexto(v.texto());
    default:
      return std::nullopt;
  }
}

// A flag kept as a number: yes when it rounds to a whole number other than
// 0; NULL is no. A text left in the column by an older writer is yes when it
// begins with T or Y.
bool FlagNumerico(const TField& f) {
  const TValor& v = f.Value();
  switch (v.tipo()) {
    case TValor::Tipo::Entero:
      return v.entero() != 0;
    case TValor::Tipo::Real:
      return std::isfinite(v.real()) && std::round(v.real()) != 0;
    case TValor::Tipo::Texto:
      return !v.texto().empty() && std::string_view("TtYy").find(v.texto().front()) != std::string_view::npos;
    default:
      return false;
  }
}

// The customer code: NULL is 0; a real is truncated, range-checked.
int32_t CodigoCliente(const TField& f) {
  if (f.IsNull()) return 0;
  const double d = f.AsFloat();
  if (!std::isfinite(d) || d <= static_cast<double>(INT32_MIN) - 1 || d >= static_cast<double>(INT32_MAX) + 1)
    throw Exception("El cliente genérico de los parámetros está fuera de rango");
  return static_cast<int32_t>(d);
}

}  // namespace

void CargarDatosPOSParametros() {
  try {
    TkbmMemTable t;
    CargarTablaEnMemoria("Parametros", t);
    if (!t.Active() || t.RecordCount() == 0) return;
    // The station's row, else the first row read.
    const auto pv = EnteroDeTexto(LeerDatoPOS(&TrecPOS::idPV));
    t.First();
    if (pv) {
      for (; !t.Eof(); t.Next())
        if (EnteroDeCampo(t.FieldByName("idpv")) == pv) break;
      if (t.Eof()) t.First();
    }
    LocalPOS.bPuedeEditarPrecioUnitario = FlagNumerico(t.FieldByName("bpuedeeditarpreciounitario"));
    const TField* cantidad = t.FindField("bpuedeeditarcantidad");
    LocalPOS.bPuedeEditarCantidad = cantidad == nullptr || FlagNumerico(*cantidad);
    LocalPOS.bAgruparProductosIdenticos = FlagNumerico(t.FieldByName("bagruparproductosidenticos"));
    LocalPOS.idClienteGenerico = CodigoCliente(t.FieldByName("idclientegenerico"));
    LocalPOS.VersionDatos = EnteroDeCampo(t.FieldByName("sversion")).value_or(0);
    LocalPOS.SegundosEntreSincro = 300;
    if (LocalPOS.VersionDatos > 1)
      LocalPOS.SegundosEntreSincro = EnteroDeCampo(t.FieldByName("isegundosentresincro")).value_or(300);
    LocalPOS.UltimoCalculoStock = 0;
    if (const TField* f = t.FindField("fultimocalculodestock"))
      LocalPOS.UltimoCalculoStock = ISOAFechaLocal(f->IsNull() ? "1980-01-01T00:00:00.000Z" : f->AsString());
    if (const TField* f = t.FindField("bforzarloginalcerrarcaja"))
      LocalPOS.bForzarLoginAlCerrarCaja = !f->IsNull() && f->AsString() == "T";
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": CargarDatosPOSParametros ERROR: " + e.what());
    InsertarRegistro(kRegistroErrorDatosPOS, std::string("Error al cargar Datos del punto de venta: ") + e.what());
  }
}
