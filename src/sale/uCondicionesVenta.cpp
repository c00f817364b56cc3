/*
 * Holds the rules for a sale's price list, cash or credit condition, seller and discounts, as free
 * functions that keep no state of their own. They work on what they are given (a table's cursor, a
 * reference to the current value, the sale's lines) and on the LocalPOS settings. The functions
 * that choose a seller give their result by leaving the cursor on that seller. Those that change
 * the lines go through them all and then announce the change once through AlCambiarVenta;
 * RevisarLimitesDescuento only reads the lines and compares their discounts with the caps.
 */
#include "sale/uCondicionesVenta.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uJSONConfig.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TDataSet.h"
#include "sale/uRengVentas.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"

namespace {

// A missing column or a null reads as "", so a customer without bCredito is treated as not having
// credit.
std::string Texto(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

const Currency kCien = Currency::FromInt(100);

}  // namespace

// ---------------------------------------------------------------------------
// Price list.

std::string ColumnaListaDePrecios(int n) { return n <= 1 ? "rPrecioU" : "rPrecioU" + std::to_string(n); }

// List 1 and anything below it carry no number; list 3 is "Precio 3".
std::string TituloListaDePrecios(int n) { return n <= 1 ? "Precio" : "Precio " + std::to_string(n); }

// Without the column there is nothing to differ from, so the answer is false; with the column but
// no record or a null, any list counts as different.
bool ListaDePreciosDifiereDelCliente(const TDataSet& Clientes, int n) {
  const TField* f = Clientes.FindField("iListaDePrecios");
  if (f == nullptr) return false;
  if (!Clientes.Active() || Clientes.IsEmpty() || f->IsNull()) return true;
  return f->AsInteger() != n;
}

// The customer's own list comes first, then the branch default, and only without either does the
// list advance. With 3 lists, 2 becomes 3 and 3 wraps to 1; with 12 lists it wraps after 9.
bool CambiarListaDePrecios(int& lista, const TDataSet* cliente) {
  const TField* f =
      cliente != nullptr && cliente->Active() && !cliente->IsEmpty() ? cliente->FindField("iListaDePrecios") : nullptr;
  // 0 stands for no list of its own, whether the record, the column or the value is absent.
  const int propia = f != nullptr && !f->IsNull() ? f->AsInteger() : 0;
  if (LocalPOS.bClienteSobrescribePreciosDeSucursal && propia != 0) {
    lista = propia;
  } else if (LocalPOS.iListaDePreciosPredeterminada != 0) {
    lista = LocalPOS.iListaDePreciosPredeterminada;
  } else if (LocalPOS.iCantidadListasDePrecios > 1) {
    ++lista;
    // The price columns of the products go up to the ninth list.
    if (lista > 9 || lista > LocalPOS.iCantidadListasDePrecios) lista = 1;
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Sale condition.

bool CambiarCondicionVenta(bool& credito, const TDataSet& cliente) {
  // False leaves `credito` as it was.
  if (!cliente.Active() || cliente.IsEmpty() || Texto(cliente, "bCredito") != "T") return false;
  credito = !credito;
  return true;
}

std::string TextoCondicionVenta(bool credito) { return credito ? "A Credito" : "A Contado"; }

// ---------------------------------------------------------------------------
// Seller.

bool SiguienteVendedor(TDataSet& Vendedores) {
  if (!Vendedores.Active() || Vendedores.IsEmpty()) return false;
  Vendedores.Next();
  // Next runs past the last seller before Eof is set, so the wrap has to follow it. With a single
  // seller the cursor ends on the same one.
  if (Vendedores.Eof()) Vendedores.First();
  return true;
}

std::string TextoVendedor(const TDataSet& Vendedores) {
  if (!Vendedores.Active() || Vendedores.IsEmpty()) return "";
  return Texto(Vendedores, "sApellido") + ", " + Texto(Vendedores, "sNombre");
}

// True leaves the cursor on the seller found. Cancelling sets `mesa` to 0 and returns false; when
// no seller has a code, nothing is asked and the next seller is taken.
bool CodigoVendedor(TDataSet& Vendedores, const TPedirCodigo& pedir, int& mesa) {
  if (!Vendedores.Active() || Vendedores.IsEmpty()) return false;
  bool conCodigo = false;
  {
    // The scan moves the cursor, and SiguienteVendedor must advance from the seller who was
    // current before it.
    const auto marca = Vendedores.GetBookmark();
    for (Vendedores.First(); !Vendedores.Eof() && !conCodigo; Vendedores.Next())
      conCodigo = !Texto(Vendedores, "sCodigoEmparejamiento").empty();
    if (Vendedores.BookmarkValid(marca)) Vendedores.GotoBookmark(marca);
  }
  if (!conCodigo) return SiguienteVendedor(Vendedores);
  // An unknown code asks again; the loop ends only with a match, a cancelled dialog or an empty
  // code.
  for (;;) {
    std::string codigo;
    // A missing callback counts as a cancel, otherwise the loop would never end.
    if (!pedir || !pedir("Mesero", "Ingrese el código del mesero", codigo) || codigo.empty()) {
      mesa = 0;
      return false;
    }
    const auto marca = Vendedores.GetBookmark();
    if (Vendedores.Locate("sCodigoEmparejamiento", {TValor::Texto(codigo)})) return true;
    if (Vendedores.BookmarkValid(marca)) Vendedores.GotoBookmark(marca);
  }
}

// The file is a JSON object from seller id to an array of table numbers: with {"a":[1,2],"b":[3]},
// table 3 leaves the cursor on b and returns true. A file that cannot be opened returns false
// without a log entry.
bool AsignarVendedorDeMesa(TDataSet& Vendedores, int mesa, const std::string& archivo) {
  std::ifstream entrada(archivo, std::ios::binary);
  if (!entrada) return false;
  std::stringstream contenido;
  contenido << entrada.rdbuf();
  // Text that does not parse becomes a null value, which the object test below rejects and logs.
  const ordered_json asignacion = IntentarTextoAJson(contenido.str()).value_or(ordered_json());
  if (!asignacion.is_object()) {
    LogError("AsignarVendedorDeMesa: el archivo de asignación de mesas no se puede leer: " + archivo);
    return false;
  }
  if (!Vendedores.Active() || Vendedores.IsEmpty()) return false;
  // (a) of every seller: the file assigns some table to someone.
  const bool hayMesas =
      std::any_of(asignacion.begin(), asignacion.end(), [](const auto& v) { return v.is_array() && !v.empty(); });
  // Decimals are cut before comparing, so 4.0 matches table 4. An id that is not in the file, or
  // whose value is not an array, has no tables.
  const auto tieneMesa = [&](const std::string& id) {
    const auto it = asignacion.find(id);
    if (it == asignacion.end() || !it->is_array()) return false;
    // Compared as a real: a number no table holds (1e300) is no table, and
    // is never cast.
    return std::any_of(it->begin(), it->end(),
                       [mesa](const auto& m) { return m.is_number() && std::trunc(m.template get<double>()) == mesa; });
  };
  // Kept to return to the same seller when nobody has the table.
  const std::string anterior = Texto(Vendedores, "id");
  if (hayMesas) {
    for (Vendedores.First(); !Vendedores.Eof(); Vendedores.Next()) {
      const std::string id = Texto(Vendedores, "id");
      if (id.empty() || tieneMesa(id)) return true;
    }
  }
  Vendedores.Locate("id", {TValor::Texto(anterior)});
  return false;
}

// `asignacion` must be an object of arrays keyed by seller id, the form AsignarVendedorDeMesa
// reads back.
void GuardarAsignacionMesas(const nlohmann::ordered_json& asignacion, const std::string& archivo) {
  EscribirArchivoAtomico(archivo, asignacion.dump());
}

// ---------------------------------------------------------------------------
// Discounts.

void ValidarDescuentoGlobal(Currency porcentaje) {
  // Exactly 100 is accepted.
  if (porcentaje > kCien) throw Exception(kMensajeDescuentoMayorA100);
}

// The net total is the base under the same two conditions that make CargarCliente show net and
// taxes, so the discount is worked out on the figure displayed.
Currency BaseDescuentoGlobal(const TTotalesVenta& totales, const std::string& condicionIVACliente) {
  const bool discrimina = CondicionDiscriminaIVA(condicionIVACliente) && CondicionDiscriminaIVA(LocalPOS.sCondicionIVA);
  return discrimina ? totales.TotalNeto : totales.TotalVenta;
}

// Raw counts ten-thousandths, and adding 50 rounds to the nearest hundredth: 33.335 is shown as
// "33,34".
std::string AvisoDescuentoLimitado(Currency tope) {
  if (tope <= Currency()) return "El descuento no se aplicó: el cliente, el producto o el operador no admiten descuentos.";
  // Whole hundredths of a percent, written "12,5" as the cashier reads it.
  const int64_t centesimos = (tope.Raw() + 50) / 100;
  std::string texto = std::to_string(centesimos / 100);
  // The tenths digit is written even when it is 0, and the hundredths digit only when it is not:
  // 1250 gives "12,5", 1205 gives "12,05" and 1200 gives "12".
  if (const int64_t resto = centesimos % 100; resto != 0) {
    texto += ',' + std::to_string(resto / 10);
    if (resto % 10 != 0) texto += std::to_string(resto % 10);
  }
  return "El descuento se limitó al máximo permitido: " + texto + "%.";
}

// A line may keep less than it was asked for, so the discount is read back after setting it. The
// notice names the lowest one kept: asking for 20 where the lines keep 20, 15 and 10 reports 10. A
// limited line does not stop the others.
std::string AplicarDescuentoGlobal(TVentaEnCurso& venta, Currency porcentaje) {
  std::optional<Currency> limitado;
  for (TRengVentas* linea : venta.Renglones()) {
    linea->SetDiscount(porcentaje);
    if (linea->Discount() < porcentaje && (!limitado || linea->Discount() < *limitado)) limitado = linea->Discount();
    linea->RecalcularYNotificar();
  }
  if (venta.AlCambiarVenta) venta.AlCambiarVenta("AplicarDescuentoGlobal");
  return limitado ? AvisoDescuentoLimitado(*limitado) : std::string();
}

void AplicarCoeficiente(TVentaEnCurso& venta, long double coeficiente) {
  for (TRengVentas* linea : venta.Renglones()) linea->AplicarCoeficiente(coeficiente);
  if (venta.AlCambiarVenta) venta.AlCambiarVenta("AplicarCoeficiente");
}

void ResetearCoeficiente(TVentaEnCurso& venta) {
  for (TRengVentas* linea : venta.Renglones()) linea->ResetearCoeficiente();
  if (venta.AlCambiarVenta) venta.AlCambiarVenta("ResetearCoeficiente");
}

// 100 means that the operator adds no limit; it is also the result for an unknown user, a null cap
// or an error. The table's cursor is put back after the search.
Currency LimiteDescuentoOperador(TDataSet* Operadores, const std::string& usuario) {
  try {
    if (Operadores == nullptr || !Operadores->Active() || Operadores->IsEmpty()) return kCien;
    const auto marca = Operadores->GetBookmark();
    Currency limite = kCien;
    if (Operadores->Locate("sOperador", {TValor::Texto(usuario)})) {
      if (const TField* f = Operadores->FindField("rTopeDescuento"); f != nullptr && !f->IsNull())
        limite = f->AsCurrency();
    }
    if (Operadores->BookmarkValid(marca)) Operadores->GotoBookmark(marca);
    return limite;
  } catch (const std::exception&) {
    LogDebug("No se puede obtener el limite de descuentos del operador.");
    return kCien;
  }
}

// False at the first line whose discount exceeds any of the four caps: product, customer, operator
// or point of sale. A discount equal to a cap passes, so 12 is accepted with caps of 12 and 15 but
// not with one of 10.
bool RevisarLimitesDescuento(TVentaEnCurso& venta, const std::string& idCliente, Currency topeOperador,
                             const TLectorTope& lector) {
  // A given `lector` replaces the database query for both product and customer caps.
  const auto leer = [&](const std::string& tabla, const std::string& id) {
    if (lector) return lector(tabla, id);
    return ObtenerValorTablaReal("rTopeDescuento", tabla, "id = :id", {{"id", TValor::Texto(id)}});
  };
  const Currency topePV = Currency::FromDouble(LocalPOS.rTopeDescuento);
  for (TRengVentas* linea : venta.Renglones()) {
    const Currency d = linea->Discount();
    // Lines without discount cannot exceed a cap and are skipped before their caps are read.
    if (d == Currency()) continue;
    const Currency producto = Currency::FromDouble(leer("Productos", linea->idProducto));
    const Currency cliente = Currency::FromDouble(leer("Clientes", idCliente));
    if (producto < d || cliente < d || topeOperador < d || topePV < d) return false;
  }
  return true;
}
