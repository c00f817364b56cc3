/*
 * Builds a supplier's purchase in memory and stores it as one document. Preparar loads suppliers,
 * products and taxes and gives the purchase an id; choosing a supplier decides the document types,
 * and each line added or removed recomputes first the tax rows and then the totals. Grabar checks
 * the data, queues header, lines, product changes, cash movement and tax rows in one transaction,
 * and sends the cloud's part only after the commit. The id in IdCompraEnCurso ties the rows
 * together, so it must be set before tax rows or lines are created and changed on all of them
 * together. Totals may be typed over the computed ones, but the next recalculation replaces them.
 */
#include "stock/uNuevaCompra.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "catalogue/uNuevoProducto.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uPurga.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

// Each prefix goes with the statements of one step, so the message of a failed save tells which
// part of the purchase was refused.
constexpr const char* kErrorCompra = "Error guardando Compra: \n";
constexpr const char* kErrorItems = "Error guardando ComprasItems: \n";
constexpr const char* kErrorMovCaja = "Error guardando el movimiento de caja en la compra: \n";
constexpr const char* kErrorImpuestos = "Error guardando el detalle de impuestos de la Compra: \n";
constexpr const char* kErrorProducto = "Error actualizando el producto de la compra: \n";

// The tax kinds as __idTipoImpuesto holds them; CalcularImpuestos uses them as the first half of
// its key.
constexpr int kTipoImpuestoInterno = 1, kTipoIVA = 2, kTipoDGR = 3;

// An inactive or empty table, a missing column and a null all read as "", so callers need no
// checks of their own.
std::string Texto(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && d.Active() && !d.IsEmpty() && !f->IsNull() ? f->AsString() : "";
}

// A column read as text and converted, the default for an empty or
// unreadable one.
// The same inside a filter, which reads the row being weighed.
std::string TextoFila(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && !f->IsNull() ? f->AsString() : "";
}

// The default stands in for null, not for 0: with a default of 21, a product without a VAT rate is
// taxed at 21 %, while one with a stored rate of 0 stays at 0.
double NumeroDe(const TDataSet& d, const std::string& campo, double porDefecto) {
  return StrToFloatSeguro(Texto(d, campo), porDefecto);
}

// Null and missing count as zero, which lets the sums below run over rows that have not been
// filled in.
Currency Moneda(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && !f->IsNull() ? f->AsCurrency() : Currency();
}

// A rate as an amount of four decimals, so equal rates compare equal.
Currency Tasa(double porcentaje) { return Currency::FromDouble(porcentaje); }

// The text cut to the field's width (whole UTF-8 characters).
std::string Cortar(const TField& f, std::string texto) {
  // A field with no declared width gives 0 here and its text is left whole.
  const size_t ancho = f.Size() > 0 ? static_cast<size_t>(f.Size()) : 0;
  if (ancho == 0 || texto.size() <= ancho) return texto;
  // Steps back while the first byte to be dropped is a UTF-8 continuation byte (binary 10xxxxxx).
  // "Peñas" cut to 3 bytes would split the ñ, so it becomes "Pe".
  size_t n = ancho;
  while (n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80) --n;
  texto.resize(n);
  return texto;
}

// Sets a column the row has; a missing one is left alone (older layouts).
void Poner(TDataSet& d, const std::string& campo, const TValor& valor) {
  TField* f = d.FindField(campo);
  if (f == nullptr) return;
  // Only text is cut to the column's width; other kinds are passed on as they are.
  if (valor.tipo() == TValor::Tipo::Texto)
    f->SetAsString(Cortar(*f, std::string(valor.texto())));
  else
    f->SetValue(valor);
}
void PonerTexto(TDataSet& d, const std::string& campo, const std::string& v) { Poner(d, campo, TValor::Texto(v)); }
void PonerMoneda(TDataSet& d, const std::string& campo, Currency v) {
  if (TField* f = d.FindField(campo)) f->SetAsCurrency(v);
}

// The eight-digit form used for CAEFchVto: 5 March 2024 gives "20240305".
std::string AAAAMMDD(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", p.anio, p.mes, p.dia);
  return b;
}

// The whole part of a TDateTime is the day and the fraction is the time, so rounding down leaves
// midnight.
TDateTime Hoy() { return std::floor(Now()); }

// Pads with zeros to at least `digitos`: "12" with 4 gives "0012". A longer number is not cut
// ("12345" stays), and a text that is not all digits gives zeros only.
std::string ConDigitos(const std::string& texto, int digitos) {
  const std::string t = RecortarBlancos(texto);
  long long n = 0;
  // Eighteen digits always fit in a 64-bit integer, so the conversion below cannot overflow.
  bool numero = !t.empty() && t.size() <= 18;
  for (char c : t)
    if (c < '0' || c > '9') numero = false;
  if (numero) n = std::stoll(t);
  char b[32];
  std::snprintf(b, sizeof b, "%0*lld", digitos, n);
  return b;
}

// Digits only, nine at most, which always fit in 32 bits: "0003" gives 3. Signs, letters, longer
// runs and empty text give 0.
int32_t Entero(const std::string& texto) {
  const std::string t = RecortarBlancos(texto);
  if (t.empty() || t.size() > 9) return 0;
  for (char c : t)
    if (c < '0' || c > '9') return 0;
  return static_cast<int32_t>(std::stol(t));
}

// The document types of the two VAT conditions, before the quote types.
std::vector<std::string> TiposPorCondicion(const std::string& empresa, const std::string& proveedor) {
  // Each list has the invoice ahead of the credit note, and the first type overall becomes the
  // preselected one, so the order matters.
  static const std::vector<std::string> A = {"Factura de Compra A", "Nota de Crédito Compra A"};
  static const std::vector<std::string> B = {"Factura de Compra B", "Nota de Crédito Compra B"};
  static const std::vector<std::string> C = {"Factura de Compra C", "Nota de Crédito Compra C"};
  auto une = [](std::initializer_list<const std::vector<std::string>*> l) {
    std::vector<std::string> r;
    for (const auto* v : l) r.insert(r.end(), v->begin(), v->end());
    return r;
  };
  const bool ri = proveedor == "Responsable Inscripto", mono = proveedor == "Monotributista",
             exento = proveedor == "Exento";
  // An unknown supplier condition gives no types from here; TiposComprobantesCompra still adds the
  // quotes.
  if (!ri && !mono && !exento) return {};
  // A company of another condition gets none, whatever the supplier's.
  const bool empresaConocida =
      empresa == "Monotributista" || empresa == "Responsable Inscripto" || empresa == "Consumidor Final";
  if (!empresaConocida) return {};
  // An exempt supplier is settled before the company is looked at, so it gives B and C for all
  // three known company conditions.
  if (exento) return une({&B, &C});
  // The supplier's condition picks the letter: for a "Monotributista" company, a "Responsable
  // Inscripto" supplier gives A and B, and a "Monotributista" one gives C.
  if (empresa == "Monotributista") return ri ? une({&A, &B}) : C;
  if (empresa == "Responsable Inscripto") return ri ? A : une({&A, &C});
  // Only "Consumidor Final" gets this far, the other two known companies having returned above.
  return ri ? B : C;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string TipoComprobanteDeCompra(const std::string& texto) {
  // The text must match a known type exactly, letter case included; any other falls through to
  // "CCC".
  for (const auto& t : kTiposDocCompra)
    if (texto == t.Texto) return t.Codigo;
  return "CCC";
}

bool EsNotaDeCredito(const std::string& codigo) {
  // This answer sets the direction of the whole purchase in Grabar: stock goes down and cash comes
  // in for these codes.
  return codigo == "CNA" || codigo == "CNB" || codigo == "CNC" || codigo == "CND" || codigo == "PSC";
}

// The switch for all tax handling: only these two types split the taxes out on their lines and
// fill the tax rows.
bool ImpuestosDiscriminados(const std::string& texto) { return texto == kFacturaCompraA || texto == kNCCompraA; }

std::vector<std::string> TiposComprobantesCompra(const std::string& condicionEmpresa,
                                                 const std::string& condicionProveedor, bool proveeProductos) {
  // The two quote types are appended whatever comes back, so the result is never empty and callers
  // may take its first element.
  std::vector<std::string> r = TiposPorCondicion(condicionEmpresa, condicionProveedor);
  r.emplace_back(kPresupuestoCompra);
  r.emplace_back(kNCPresupuestoCompra);
  if (proveeProductos) r.emplace_back(kRemitoCompra);
  return r;
}

bool EsMarcaVerdadera(const std::string& texto) {
  // Only the first letter counts: "T", "true" and "Yes" are true; "1" and an empty text are not.
  return !texto.empty() && (texto[0] == 'T' || texto[0] == 't' || texto[0] == 'Y' || texto[0] == 'y');
}

std::string FormatoSucursalCompra(const std::string& texto) { return ConDigitos(texto, 4); }
std::string FormatoNumeroCompra(const std::string& texto) { return ConDigitos(texto, 8); }

std::string SiguienteCodigoProveedor() {
  // SQLite's cast saturates a run of digits no 64-bit integer holds (a tax
  // id typed as the code): such a code is passed by, so one more always
  // fits. The highest code is read as the integer it is, never as a real.
  const std::string maximo = ObtenerValorTabla("max(Cast(sCodProveedor as integer))", "Proveedores",
                                               "Cast(sCodProveedor as integer) < 9223372036854775807");
  // The whole text must be read as a number. With no suppliers the text is empty, the reading
  // fails, n stays 0 and the first code is "1".
  long long n = 0;
  const auto [fin, ec] = std::from_chars(maximo.data(), maximo.data() + maximo.size(), n);
  if (ec != std::errc() || fin != maximo.data() + maximo.size()) n = 0;
  return std::to_string(n + 1);
}

// Splits "quantity*text" typed in the search box: "3*yerba" looks for "yerba" with quantity 3.
// Without an asterisk the whole text is the search and the quantity keeps its default.
TBusquedaCompra InterpretarBusquedaCompra(const std::string& texto, const std::string& simboloMoneda,
                                          bool usarSubtotal, const TDataSet* actual) {
  TBusquedaCompra r;
  const size_t asterisco = texto.find('*');
  if (asterisco == std::string::npos) {
    r.Texto = texto;
    return r;
  }
  std::string a = texto.substr(0, asterisco);
  const std::string b = RecortarBlancos(texto.substr(asterisco + 1, 99));
  bool importe = false;
  // A currency symbol before the asterisk marks the number as money to spend, not as a quantity;
  // each occurrence is removed so that the rest can be read as a number.
  if (!simboloMoneda.empty())
    for (size_t p; (p = a.find(simboloMoneda)) != std::string::npos;) {
      a.erase(p, simboloMoneda.size());
      importe = true;
    }
  const std::string normalizado = NormalizarSeparadorDecimal(RecortarBlancos(a));
  const double n = StrToFloatSeguro(normalizado, 0);
  // Zero and unreadable are treated alike: "abc*x" is searched whole, asterisk included. A lone
  // "-" is the exception and gives the special quantity -99999999.
  if (n == 0) {
    if (a == "-") {
      r.Texto = b;
      r.Cantidad = -99999999;
    } else {
      r.Texto = texto;
    }
    return r;
  }
  r.Texto = b;
  if (importe || usarSubtotal) {
    const bool hay = actual != nullptr && actual->Active() && !actual->IsEmpty();
    // A product of this type is taken once, whatever the amount typed.
    if (hay && Texto(*actual, "sTipoProducto") == "U") {
      r.Cantidad = 1;
    } else {
      // Without a current product, or with a price of 0, the price counts as 1: the division stays
      // defined and the quantity equals the amount.
      double precio = hay ? NumeroDe(*actual, "rPrecioU", 0) : 0;
      if (precio == 0) precio = 1;
      const double monto = StrToFloatSeguro(normalizado, precio);
      r.Cantidad = monto / precio;
      // An amount of 500 at a price of 200 is 2.5 units. A product sold in fractions keeps the
      // 2.5; any other gets 2, the whole units the amount pays for.
      if (!(hay && Texto(*actual, "bEsFraccionado") == "T")) r.Cantidad = std::trunc(r.Cantidad);
    }
  } else {
    r.Cantidad = StrToFloatSeguro(normalizado, 1);
  }
  return r;
}

// ---------------------------------------------------------------------------

TNuevaCompra::TNuevaCompra() : ProductosCompra(std::make_unique<TkbmMemTable>()), tblMovCaja(&movCajaPropia_) {
  // No table is open yet at this point; the steps inside check for that, so only the plain fields
  // and the id are really set.
  LimpiarTodo();
}

TNuevaCompra::~TNuevaCompra() = default;

// Compares the new id with the rows in memory only. A closed table, or one without an "id" column,
// accepts the first id drawn.
std::string TNuevaCompra::GUIDLibre(TkbmMemTable& t) {
  std::string id = NuevoGUID();
  while (t.Active() && t.FindField("id") != nullptr && t.Locate("id", {TValor::Texto(id)})) id = NuevoGUID();
  return id;
}

void TNuevaCompra::NuevoIdCompra() { IdCompraEnCurso = GUIDLibre(Compras); }

std::string TNuevaCompra::CampoProveedor(const std::string& campo) const { return Texto(Proveedores, campo); }

void TNuevaCompra::RecrearTablaDocumento(TkbmMemTable& t, const std::string& tabla,
                                         const std::vector<std::pair<std::string, TFieldType>>& extras) {
  CrearTablaDocumento(t, tabla, extras, "No se puede crear la estructura de la tabla " + tabla);
}

void TNuevaCompra::Preparar() {
  // The product list starts afresh (its grid keeps following the same table).
  ProductosCompra->SetFiltered(false);
  // The filter of the last search is dropped before the reload, otherwise it would go on hiding
  // rows of the new list.
  ProductosCompra->SetFilter(nullptr);
  ProductosCompra->Close();
  // Must come before CargarImpuestos, which is handed this id for the tax rows it fills.
  NuevoIdCompra();
  CargarQueryDesdeFS("SELECT * FROM Proveedores where bActivo='T' AND DeletedOn IS NULL ORDER BY sRazonSocial",
                     Proveedores);
  // Suppliers and products are indispensable, so a failed load throws. The cash movement types may
  // be missing: DatosFaltantes then refuses only a cash purchase.
  if (!Proveedores.Active()) throw Exception("No se pueden leer los proveedores.");
  Proveedores.First();
  CargarQueryDesdeFS("SELECT * FROM Productos WHERE DeletedOn IS NULL ORDER BY sNombre", *ProductosCompra);
  if (!ProductosCompra->Active()) throw Exception("No se pueden leer los productos.");
  ProductosCompra->First();
  CargarQueryDesdeFS("SELECT * FROM TiposMovCaja where iTipo=0 AND DeletedOn IS NULL order by sTipoMovCaja",
                     TiposMovCaja);
  if (TiposMovCaja.Active()) TiposMovCaja.First();
  idTipoMovCaja = Texto(TiposMovCaja, "id");
  sTipoMovCaja = Texto(TiposMovCaja, "sTipoMovCaja");
  RecrearTablaDocumento(Compras, "Compras", {});
  // The two extra columns show the product's code and name beside the line; they have no place in
  // the stored table.
  RecrearTablaDocumento(ComprasItems, "ComprasItems",
                        {{"__sCodProducto", TFieldType::ftString}, {"__sNombre", TFieldType::ftString}});
  CargarQueryDesdeFS("SELECT * FROM Impuestos where bActivo='T' AND DeletedOn IS NULL ORDER BY idTipoImpuesto, sImpuesto",
                     Impuestos);
  RecrearTablaDocumento(ImpuestosXCompra, "ImpuestosXCompra",
                        {{"__sImpuesto", TFieldType::ftString},
                         {"__rPorc", TFieldType::ftFloat},
                         {"__idTipoImpuesto", TFieldType::ftInteger}});
  // Needs both the Impuestos list and the freshly created ImpuestosXCompra, hence its place after
  // them.
  CargarImpuestos();
  // Applies the first supplier's conditions, so document types, stock flag and totals agree before
  // the user touches anything.
  ProveedorCambiado();
  CalcularTotales();
}

void TNuevaCompra::LimpiarTodo() {
  // A change the user made to this switch lasts for one purchase; the configured value returns
  // with the next.
  ActualizarCosto = LocalPOS.bActualizarPrecioDesdeElCosto;
  for (TkbmMemTable* t : {&Compras, &ComprasItems, &ImpuestosXCompra, tblMovCaja})
    if (t != nullptr && t->Active() && !t->IsEmpty()) VaciarTablaMemoria(*t);
  FiltrarProveedores("");
  Sucursal.clear();
  Numero.clear();
  Contado = true;
  CampoNeto = CampoDescuentos = CampoImpuestos = CampoTotal = Currency();
  // The types stay loaded between purchases, so it is enough to go back to the first one and copy
  // its id and name.
  if (TiposMovCaja.Active() && !TiposMovCaja.IsEmpty()) {
    TiposMovCaja.First();
    idTipoMovCaja = Texto(TiposMovCaja, "id");
    sTipoMovCaja = Texto(TiposMovCaja, "sTipoMovCaja");
  }
  CAE.clear();
  Fecha = Contable = Hoy();
  // A starting value for the expiry date, thirty days from today.
  VtoCAE = Hoy() + 30;
  UltimoProductoCosteado.clear();
  // The old id may already be stored, so the next purchase must not reuse it.
  NuevoIdCompra();
  Bloqueado = false;
  TipoFacturaHabilitado = true;
}

// ---------------------------------------------------------------------------
// Supplier and document types.

void FiltrarProveedoresPorTexto(TkbmMemTable& proveedores, const std::string& texto) {
  if (!proveedores.Active()) return;
  if (texto.empty()) {
    proveedores.SetFiltered(false);
    proveedores.SetFilter(nullptr);
  } else {
    // Kept by value inside the filter, which goes on being called after this function has
    // returned.
    const std::string t = AMayusculas(texto);
    proveedores.SetFilter([t](const TDataSet& d) {
      // A name may contain the text anywhere, a code must equal it, and a CUIT must begin with it:
      // "30" finds code 30 but not code 130, and the CUITs starting with 30.
      return AMayusculas(TextoFila(d, "sRazonSocial")).find(t) != std::string::npos ||
             AMayusculas(TextoFila(d, "sCodProveedor")) == t || AMayusculas(TextoFila(d, "sCUIT")).rfind(t, 0) == 0;
    });
    proveedores.SetFiltered(true);
  }
  proveedores.Refresh();
  proveedores.First();
}

void TNuevaCompra::FiltrarProveedores(const std::string& texto) { FiltrarProveedoresPorTexto(Proveedores, texto); }

void TNuevaCompra::ProveedorCambiado() {
  // Without a supplier there is no VAT condition to go by, so only the quote types are offered.
  if (!Proveedores.Active() || Proveedores.IsEmpty()) {
    TipoFacturaHabilitado = true;
    CargarTiposComprobantes("", false);
    return;
  }
  const bool servicios = EsMarcaVerdadera(Texto(Proveedores, "bDeServicios"));
  const bool productos = EsMarcaVerdadera(Texto(Proveedores, "bDeProductos"));
  // For a supplier of both, the second assignment wins and the purchase starts with products; the
  // switch is then enabled so that the user can choose. A supplier of only one kind has it fixed.
  if (servicios) Conceptos = true;
  if (productos) Conceptos = false;
  TipoFacturaHabilitado = servicios && productos;
  CargarTiposComprobantes(Texto(Proveedores, "sCondicionIVA"), productos);
  AfectarStock = productos;
}

void TNuevaCompra::CargarTiposComprobantes(const std::string& condicionProveedor, bool proveeProductos) {
  TiposDoc = TiposComprobantesCompra(LocalPOS.sCondicionIVA, condicionProveedor, proveeProductos);
  TipoDoc = TiposDoc.front();
  TipoComprobanteCambiado();
}

void TNuevaCompra::TipoComprobanteCambiado() {
  // A delivery note is always of products, so concepts are switched off and the choice is locked;
  // other types change nothing here.
  if (TipoDoc == kRemitoCompra) {
    Conceptos = false;
    TipoFacturaHabilitado = false;
  }
}

// ---------------------------------------------------------------------------
// Products and lines.

bool TNuevaCompra::HayProducto() const { return ProductosCompra->Active() && !ProductosCompra->IsEmpty(); }

void TNuevaCompra::BuscarProducto(const std::string& texto) {
  TkbmMemTable& p = *ProductosCompra;
  if (!p.Active()) return;
  // Read before the filter changes, because an amount typed as money is divided by the price of
  // the product that is current now.
  const TBusquedaCompra b =
      InterpretarBusquedaCompra(texto, LocalPOS.sSimboloMoneda, LocalPOS.UsarSubtotalEnCargaRapida, &p);
  CantidadLeida = b.Cantidad;
  const std::string buscado = b.Texto;
  FiltrarProductos(p, buscado);
  if (p.IsEmpty()) return;
  try {
    // An exact code wins over a barcode, and the first barcode over the second. When none matches,
    // the first product of the filtered list becomes current.
    for (const char* campo : {"sCodProducto", "sEAN", "sEAN2"})
      if (p.FindField(campo) && p.Locate(campo, {TValor::Texto(buscado)})) return;
    p.First();
  } catch (const std::exception& e) {
    // The list is already filtered at this point, so a failing exact search is only logged and the
    // user can still pick a row.
    LogDebug(std::string("BuscarProducto: ") + e.what());
  }
}

// Zero means no known bulk size; AgregarItem then takes the quantity and the price as units.
double TNuevaCompra::UnidadesPorBulto() const {
  return HayProducto() ? NumeroDe(*ProductosCompra, "rCantUnidadesPorBulto", 0) : 0;
}

Currency TNuevaCompra::PrecioDeCosto() {
  if (!HayProducto()) return Currency();
  const TkbmMemTable& p = *ProductosCompra;
  const Currency costo = Currency::FromDouble(NumeroDe(p, "rCostoU", 0));
  // A document that does not split its taxes is entered at the full cost, taxes included.
  if (!ImpuestosItemizados()) return costo;
  const Currency interno = Currency::FromDouble(NumeroDe(p, "rValorImpInterno", 0));
  // A product without a VAT rate is taken at 21 %, as its line will be.
  const long double divisor =
      1.0L + static_cast<long double>(NumeroDe(p, "rPorcIVA", 21)) / 100 + static_cast<long double>(NumeroDe(p, "rPorcDGR", 0)) / 100;
  UltimoProductoCosteado = Texto(p, "id");
  // Takes the taxes back out of the stored cost: 131 with 10 of internal tax and 21 % VAT gives
  // (131 - 10) / 1.21 = 100. AgregarItem goes the other way, 100 x 1.21 + 10 = 131.
  return (costo - interno).PorFactor(1.0L / divisor);
}

// Turns what was typed into one line: bulks become units, the rates are chosen, the gross price
// and the taxes follow, and the row is added. The checks throw before any row exists, so a refused
// line leaves the table as it was.
void TNuevaCompra::AgregarItem(double cantidad, Currency precio, bool bulto, const std::string& concepto) {
  const bool deProducto = !Conceptos && HayProducto();
  const double unidades = bulto && deProducto ? UnidadesPorBulto() : 0;
  Currency q = Currency::FromDouble(cantidad);
  Currency u = precio;
  // The stored line is in units: 15 bulks of 12 at 100 become 180 units at 8.3333.
  if (unidades > 0) {
    q = q.PorFactor(unidades);
    u = u.PorFactor(1.0L / unidades);
  }
  // Tested after the conversion to four decimals, so a quantity too small to be represented, such
  // as 0.00001, is refused as 0 as well.
  if (q == Currency()) throw Exception("La cantidad no puede ser 0.");
  // A purchase line brings goods in (a credit note takes them back by its
  // type): a negative quantity would turn the stock and the cash around.
  if (q < Currency()) throw Exception("La cantidad no puede ser negativa.");
  // One VAT rate per line: the product's (21 % when it has none) for the
  // price, the line and the tax breakdown alike.
  double v = 0, d = 0;
  Currency i;
  const bool itemizados = ImpuestosItemizados();
  // The product's rate is recorded on its line even when the document does not split taxes; it
  // then adds nothing to the price.
  if (deProducto) v = NumeroDe(*ProductosCompra, "rPorcIVA", 21);
  if (itemizados) {
    // A concept has no product to take a rate from, so on a document that splits taxes it is taxed
    // at 21 %.
    if (!deProducto) v = 21;
    if (deProducto) {
      d = NumeroDe(*ProductosCompra, "rPorcDGR", 0);
      i = Currency::FromDouble(NumeroDe(*ProductosCompra, "rValorImpInterno", 0));
    }
  }
  // Both percentages apply to the net price and the internal tax is a fixed sum per unit: 100 net
  // with 21 % and 3 % and 2 of internal tax gives 126.
  const Currency g = itemizados ? u.PorFactor(1.0L + static_cast<long double>(v) / 100 + static_cast<long double>(d) / 100) + i : u;
  // Only a document that itemises its taxes carries them on its lines.
  const Currency impuestos =
      itemizados ? (u.PorFactor(static_cast<long double>(v + d) / 100) + i) * q : Currency();
  // Bulks are bought at the bulk price: the line's net, taxes and total come
  // from it and the bulks, not from the unit price rounded to four decimals
  // (15 bulks of 12 at 100 are 1500, not 180 x 8.3333).
  std::optional<Currency> neto, total, impuestosBulto;
  if (unidades > 0) {
    const Currency bultos = Currency::FromDouble(cantidad);
    neto = precio * bultos;
    // The percentages apply to the bulk price, but the internal tax is per unit and so is
    // multiplied by the units. For 15 bulks at 100 with 21 % VAT and no internal tax: 315 on a net
    // of 1500, total 1815.
    impuestosBulto = itemizados ? precio.PorFactor(static_cast<long double>(v + d) / 100) * bultos + i * q : Currency();
    total = *neto + *impuestosBulto;
  }

  TkbmMemTable& t = ComprasItems;
  // Drawn before the new row is opened, since searching for a clash moves through the same table.
  const std::string id = GUIDLibre(t);
  const int linea = t.RecordCount() + 1;
  AgregarFila(t, [&] {
    PonerTexto(t, "id", id);
    PonerTexto(t, "idCompra", IdCompraEnCurso);
    PonerTexto(t, "idEmpresa", LocalPOS.idEmpresa);
    Poner(t, "idNumLinea", TValor::Entero(linea));
    // A line that does not move stock names no depot.
    if (AfectarStock) Poner(t, "idDeposito", TValor::Entero(LocalPOS.IdDepositoActual.Get()));
    if (deProducto) {
      PonerTexto(t, "idProducto", Texto(*ProductosCompra, "id"));
      PonerTexto(t, "__sCodProducto", Texto(*ProductosCompra, "sCodProducto"));
      PonerTexto(t, "__sNombre", Texto(*ProductosCompra, "sNombre"));
    }
    // Neto and Total carry a value only for bulks, where multiplying the rounded unit price would
    // miss the amount really paid.
    PonerImportesLinea(t, {.Cantidad = q,
                           .PrecioNeto = u,
                           .PrecioU = g,
                           .Impuestos = impuestosBulto ? *impuestosBulto : impuestos,
                           .PorcIVA = Tasa(v),
                           .PorcDGR = Tasa(d),
                           .ValorImpInterno = i,
                           .Neto = neto,
                           .Total = total});
    if (Conceptos) PonerTexto(t, "sConcepto", concepto);
    PonerTexto(t, "sOperadorCreacion", ExtraerUsuario(LocalPOS.lastuser));
    // A negative branch number means none is set, and the column is left empty.
    if (LocalPOS.IdSucursalActual.Get() >= 0) Poner(t, "idSucursal", TValor::Entero(LocalPOS.IdSucursalActual.Get()));
  });
  UltimoProductoCosteado.clear();
  // Ends by computing the totals too, which locks the purchase now that it has a line.
  CalcularImpuestos();
}

void TNuevaCompra::EliminarItem() {
  if (!ComprasItems.Active() || ComprasItems.IsEmpty()) return;
  ComprasItems.Delete();
  // The tax rows are rebuilt from the remaining lines; when the last one goes, the totals step
  // also lifts the lock.
  CalcularImpuestos();
}

// ---------------------------------------------------------------------------
// Taxes and totals.

void TNuevaCompra::CargarImpuestos() {
  CargarFilasImpuestos(Impuestos, ImpuestosXCompra, IdCompraEnCurso, [this] { return GUIDLibre(ImpuestosXCompra); });
}

Currency TNuevaCompra::SumarImpuestos() {
  Currency suma;
  TkbmMemTable& t = ImpuestosXCompra;
  if (!t.Active() || t.IsEmpty()) return suma;
  // The tax table is visible to the user, so the row they were on is made current again after the
  // walk.
  const auto marca = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next()) suma += Moneda(t, "rMonto");
  if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
  return suma;
}

void TNuevaCompra::CalcularImpuestos() {
  TkbmMemTable& t = ImpuestosXCompra;
  const bool itemizados = ImpuestosItemizados() && t.Active() && !t.IsEmpty();
  if (itemizados) {
    const auto marca = t.GetBookmark();
    // The amounts are built anew each time; without this reset a rate whose last line was removed
    // would keep its old amount.
    for (t.First(); !t.Eof(); t.Next()) {
      t.Edit();
      PonerMoneda(t, "rMonto", Currency());
      t.Post();
    }
    if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
    // Each line adds to the row of its kind and rate.
    std::map<std::pair<int, Currency>, Currency> acumulado;
    TkbmMemTable& l = ComprasItems;
    if (l.Active() && !l.IsEmpty()) {
      const auto m = l.GetBookmark();
      for (l.First(); !l.Eof(); l.Next()) {
        // The rates are read as amounts of four decimals because they serve as map keys, where two
        // binary values of one rate might not compare equal.
        const Currency neto = Moneda(l, "rNeto"), iva = Moneda(l, "rPorcIVA"), dgr = Moneda(l, "rPorcDGR");
        // Lines with the same rate add up: nets of 100 and 50 at 21 % give 31.50 under kind 2,
        // rate 21.
        acumulado[{kTipoIVA, iva}] += neto.PorFactor(static_cast<long double>(iva.ToDouble()) / 100);
        acumulado[{kTipoDGR, dgr}] += neto.PorFactor(static_cast<long double>(dgr.ToDouble()) / 100);
        // The internal tax is grouped under the line's VAT rate, having no percentage of its own,
        // and multiplied by the units because it is stored per unit.
        if (LocalPOS.VersionDatos >= 21)
          acumulado[{kTipoImpuestoInterno, iva}] += Moneda(l, "rValorImpInterno") * Moneda(l, "rCantidad");
      }
      if (l.BookmarkValid(m)) l.GotoBookmark(m);
    }
    for (t.First(); !t.Eof(); t.Next()) {
      const int tipo = static_cast<int>(NumeroDe(t, "__idTipoImpuesto", 0));
      const auto it = acumulado.find({tipo, Moneda(t, "__rPorc")});
      // A tax row that no line feeds keeps the zero set above.
      if (it == acumulado.end() || it->second == Currency()) continue;
      try {
        t.Edit();
        // In cents, as the supplier's invoice states each tax: the header's
        // taxes are the sum of these rows, and so is the purchases VAT book.
        PonerMoneda(t, "rMonto", RedondearMoneda(it->second, 2));
        t.Post();
        acumulado.erase(it);  // one row per kind and rate takes the sum
      } catch (const std::exception& e) {
        // Leaves edit mode, so that the walk over the remaining rows can go on.
        if (t.State() == TDataSetState::dsEdit) t.Cancel();
        LogDebug(std::string("CalcularImpuestos: ") + e.what());
      }
    }
    if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
  }
  // Also runs for documents that do not split taxes, whose net and total depend on the lines just
  // the same.
  CalcularTotales();
}

void TNuevaCompra::CalcularTotales() {
  TotalNeto = TotalDescuentos = Currency();
  // Taken from the tax rows, not from the lines, so the header equals the breakdown to the cent.
  TotalImpuestos = SumarImpuestos();
  TkbmMemTable& l = ComprasItems;
  if (l.Active() && !l.IsEmpty()) {
    const auto m = l.GetBookmark();
    for (l.First(); !l.Eof(); l.Next()) {
      TotalNeto += Moneda(l, "rNeto");
      TotalDescuentos += Moneda(l, "rDescuentos");
    }
    if (l.BookmarkValid(m)) l.GotoBookmark(m);
  }
  // The document's amounts in cents, so its net, discounts and taxes add up
  // to its total as stored.
  TotalNeto = RedondearMoneda(TotalNeto, 2);
  TotalDescuentos = RedondearMoneda(TotalDescuentos, 2);
  TotalCompra = TotalNeto - TotalDescuentos + TotalImpuestos;
  // The editable totals start from the computed ones, which also overwrites anything typed there
  // before.
  CampoNeto = TotalNeto;
  CampoDescuentos = TotalDescuentos;
  CampoImpuestos = TotalImpuestos;
  CampoTotal = TotalCompra;
  // With a line present, the choices its amounts were computed from must no longer change.
  Bloqueado = l.Active() && !l.IsEmpty();
}

std::string TNuevaCompra::DatosFaltantes() {
  // Collects every complaint instead of stopping at the first, so the user sees them together; an
  // empty answer means the purchase can be saved.
  std::string r;
  if (!Proveedores.Active() || Proveedores.IsEmpty()) r += "- Proveedor\n";
  if (RecortarBlancos(Sucursal).empty()) r += "- Sucursal del comprobante\n";
  if (RecortarBlancos(Numero).empty()) r += "- Numero del comprobante\n";
  // Only a cash purchase makes a cash movement, so only then is its type required.
  if (Contado && (!TiposMovCaja.Active() || TiposMovCaja.IsEmpty()))
    r += "- Tipo de movimiento de caja para afectar la caja\n";
  if (!ComprasItems.Active() || ComprasItems.IsEmpty()) r += "- Al menos una linea de compra\n";
  // Totals typed over the computed ones must still add up at two decimals:
  // the header, its tax rows and its cash movement state one invoice.
  const auto centavos = [](Currency v) { return RedondearMoneda(v, 2); };
  if (centavos(CampoNeto) + centavos(CampoImpuestos) - centavos(CampoDescuentos) != centavos(CampoTotal))
    r += "- El total no es el subtotal más los impuestos menos los descuentos\n";
  // A tax total typed by hand is accepted only if it matches the stored breakdown row by row,
  // compared in cents.
  if (centavos(CampoImpuestos) != centavos(SumarImpuestos())) r += "- Los impuestos no son la suma de su detalle\n";
  return r;
}

// ---------------------------------------------------------------------------
// The save.

TResultadoGrabarCompra TNuevaCompra::Grabar() {
  // Up to Confirmar the work can be undone as a whole; after it the purchase exists, and later
  // failures become warnings.
  TResultadoGrabarCompra r;
  if (const std::string faltan = DatosFaltantes(); !faltan.empty()) {
    r.Error = "Verifique los datos ingresados\n" + faltan;
    return r;
  }
  // The header and the cash movement in cents (DatosFaltantes saw them add
  // up at two decimals).
  CampoNeto = RedondearMoneda(CampoNeto, 2);
  CampoDescuentos = RedondearMoneda(CampoDescuentos, 2);
  CampoImpuestos = RedondearMoneda(CampoImpuestos, 2);
  CampoTotal = RedondearMoneda(CampoTotal, 2);
  const std::string codigo = TipoComprobanteDeCompra(TipoDoc);
  // One sign for the direction of the document: it multiplies the quantities in the stock update,
  // is stored on the header, and decides whether cash goes out or comes in.
  const int64_t aplicStock = EsNotaDeCredito(codigo) ? -1 : 1;
  const std::string ahora = FechaAISO(Now());
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);

  TTransaccionComprobante transaccion;
  bool productosEnNube = false;
  transaccion.AntesDeSentencia = AntesDeSentencia;
  TFilasDocumento filas(transaccion);
  std::vector<TCambioProductoCompra> productos;
  TkbmMemTable movimiento;  // the cash movement, into tblMovCaja after the commit
  bool hayMovimiento = false;

  try {
    // The header.
    AgregarFila(Compras, [&] {
      PonerTexto(Compras, "id", IdCompraEnCurso);
      PonerTexto(Compras, "idEmpresa", LocalPOS.idEmpresa);
      PonerTexto(Compras, "idProveedor", Texto(Proveedores, "id"));
      PonerTexto(Compras, "idTipoDoc", codigo);
      // The padded texts go in as numbers: "0003" is stored as 3, and "00001234" as document
      // number 1234.
      Poner(Compras, "idPV", TValor::Entero(Entero(Sucursal)));
      Poner(Compras, "idNumDoc", TValor::Entero(Entero(Numero)));
      PonerTexto(Compras, "fDocumento", FechaAISO(Fecha));
      PonerTexto(Compras, "fCarga", ahora);
      PonerTexto(Compras, "fVencimiento", FechaAISO(Fecha));
      PonerTexto(Compras, "fContable", FechaAISO(Contable));
      PonerMoneda(Compras, "rTotNeto", CampoNeto);
      PonerMoneda(Compras, "rTotDescuento", CampoDescuentos);
      PonerMoneda(Compras, "rTotImpuestos", CampoImpuestos);
      PonerMoneda(Compras, "rTotBruto", CampoTotal);
      PonerTexto(Compras, "sCondVenta", Contado ? "CDO" : "CRE");
      // A cash purchase is paid at once and owes nothing; on credit the whole total is
      // outstanding.
      PonerMoneda(Compras, "rTotSaldo", Contado ? Currency() : CampoTotal);
      PonerTexto(Compras, "sCondPago", "EFE");
      PonerTexto(Compras, "bAnulado", "F");
      PonerTexto(Compras, "bAfectarStock", AfectarStock ? "T" : "F");
      PonerTexto(Compras, "CAE", CAE);
      PonerTexto(Compras, "CAEFchVto", AAAAMMDD(VtoCAE));
      PonerTexto(Compras, "sOperadorAnulacion", "");
      PonerTexto(Compras, "idNCTipoDoc", "");
      PonerMoneda(Compras, "cNCDisponible", Currency());
      Poner(Compras, "iAplicStock", TValor::Entero(aplicStock));
      PonerTexto(Compras, "insertedon", ahora);
      PonerTexto(Compras, "bConfirmado", "F");
      if (LocalPOS.IdSucursalActual.Get() >= 0)
        Poner(Compras, "idSucursal", TValor::Entero(LocalPOS.IdSucursalActual.Get()));
    });
    filas.Guardar("Compras", Compras, kErrorCompra);

    // The lines, and the products they move.
    const bool tocaProductos = !Conceptos && (AfectarStock || ActualizarCosto);
    // The type is asked for only when some product will really change, so a purchase of concepts
    // does not depend on how products are synchronised.
    const int32_t tipoProductos = tocaProductos ? TipoSincroTabla("Productos") : 0;
    productosEnNube = tipoProductos == 1;
    if (tocaProductos && !productosEnNube && !EsTipoSincroLocal(tipoProductos))
      throw Exception(kErrorProducto + std::string("tipo de sincronizacion ") + std::to_string(tipoProductos) +
                      " desconocido");
    // A configured step of zero or less is replaced, so the price rounding below always has a
    // positive step.
    const Currency paso =
        LocalPOS.rPoliticaDeRedondeoCompras > Currency() ? LocalPOS.rPoliticaDeRedondeoCompras : Currency::FromRaw(1000);
    TkbmMemTable& l = ComprasItems;
    for (l.First(); !l.Eof(); l.Next()) {
      filas.Guardar("ComprasItems", l, kErrorItems);
      const std::string idProducto = Texto(l, "idProducto");
      // Lines without a product are stored like the rest but move no stock and change no cost.
      if (!tocaProductos || idProducto.empty()) continue;
      // The margin comes from the database at this moment, not from the list loaded when the
      // purchase was begun. A product that no longer exists stops the save before the commit.
      const auto fila = LeerFilasComprobante("Productos", "SELECT sCodProducto, rMargenGanancia FROM Productos WHERE id = ?",
                                             {TParametroSQL(1, TValor::Texto(idProducto))});
      if (fila.empty()) throw Exception(kErrorProducto + std::string("no existe el producto ") + idProducto);
      TCambioProductoCompra c;
      c.id = idProducto;
      c.codigo = fila[0][0].tipo() == TValor::Tipo::Texto ? std::string(fila[0][0].texto()) : idProducto;
      // SQLite keeps a type per value, so a margin of 30 may come back as an integer or as a real.
      // Null or text counts as 0, which leaves the selling price alone.
      const double margen = fila[0][1].tipo() == TValor::Tipo::Real      ? fila[0][1].real()
                            : fila[0][1].tipo() == TValor::Tipo::Entero ? static_cast<double>(fila[0][1].entero())
                                                                        : 0;
      std::string sets;
      TParametrosSQL p;
      // Adds an assignment and its parameter together, so that the question marks and their
      // numbers stay in step whichever columns take part.
      auto valor = [&](const std::string& asignacion, TValor v) {
        sets += (sets.empty() ? "" : ", ") + asignacion;
        p.emplace_back(static_cast<int>(p.size() + 1), std::move(v));
      };
      if (AfectarStock) {
        c.stock = Moneda(l, "rCantidad") * aplicStock;
        // Added to the stock in the database, not written as a final figure, so sales made
        // meanwhile are kept; null counts as 0. It must be the first assignment, as its parameters
        // take numbers 1 and 2.
        sets = "rStock = COALESCE(rStock, 0) + (? * ?)";
        p.emplace_back(1, TValor::Real(Moneda(l, "rCantidad").ToDouble()));
        p.emplace_back(2, TValor::Entero(aplicStock));
      }
      if (ActualizarCosto) {
        // The cost is the line's unit price with its taxes, the same basis from which
        // PrecioDeCosto takes them out.
        c.costo = Moneda(l, "rPrecioU");
        // With a cost of 121 and a margin of 30 % the price is 157.30 before it is rounded to a
        // multiple of the step. Without a positive margin the selling price stays as it is.
        if (LocalPOS.bActualizarPrecioDesdeElCosto && margen > 0)
          c.precio = RedondearAMultiplo(c.costo->PorFactor(1.0L + static_cast<long double>(margen) / 100), paso);
        // For products the cloud keeps, cost and price wait until after the commit, so a save that
        // fails has not changed them there. The stock change stays in this local statement.
        if (!productosEnNube) {
          valor("rCostoU = ?", TValor::Real(c.costo->ToDouble()));
          if (c.precio) valor("rPrecioU = ?", TValor::Real(c.precio->ToDouble()));
        }
      }
      // A local product waits for its upload; one the cloud keeps is never
      // marked (the download would pass it by).
      if (!productosEnNube) sets += std::string(sets.empty() ? "" : ", ") + "UpdatedOn = NULL";
      if (!sets.empty()) {
        // The id takes the last number because the WHERE comes after all the assignments.
        p.emplace_back(static_cast<int>(p.size() + 1), TValor::Texto(idProducto));
        transaccion.Agregar({"UPDATE Productos SET " + sets + " WHERE id = ?", p}, "Productos", kErrorProducto,
                            std::string(kErrorProducto) + "no se modificó ninguna fila");
      }
      // Kept even when no statement was queued: the cloud update and the window's list work from
      // these entries after the commit.
      productos.push_back(std::move(c));
    }

    // The cash movement.
    if (Contado) {
      if (!CreaEstructura("MovCaja", movimiento)) throw Exception(kErrorMovCaja + std::string("sin tabla MovCaja"));
      std::string idCaja;
      ObtenerIdCajaAbierta(idCaja);
      movimiento.Append();
      std::string id = NuevoGUID();
      while (tblMovCaja->Active() && tblMovCaja->FindField("id") && tblMovCaja->Locate("id", {TValor::Texto(id)}))
        id = NuevoGUID();
      PonerTexto(movimiento, "id", id);
      PonerTexto(movimiento, "idEmpresa", LocalPOS.idEmpresa);
      PonerTexto(movimiento, "idCaja", idCaja);
      PonerTexto(movimiento, "idCompra", IdCompraEnCurso);
      PonerTexto(movimiento, "fMovimiento", ahora);
      PonerTexto(movimiento, "sOperadorCreacion", operador);
      PonerTexto(movimiento, "fCreacion", FechaAISO(Now()));
      Poner(movimiento, "idPV", TValor::Entero(LocalPOS.IdPVActual));
      // Paying for goods takes money out, so a purchase of 1815 is entered as -1815 and a credit
      // note of the same total as +1815.
      PonerMoneda(movimiento, "rImporte", aplicStock < 0 ? CampoTotal : -CampoTotal);
      PonerTexto(movimiento, "bAnulado", "F");
      PonerTexto(movimiento, "bMovimientoAuto", "T");
      PonerTexto(movimiento, "sCondPago", "EFECTIVO");
      PonerTexto(movimiento, "sTipoMovCaja", sTipoMovCaja);
      PonerTexto(movimiento, "idTipoMovCaja", idTipoMovCaja);
      PonerTexto(movimiento, "sObservacion",
                 "(" + Texto(Proveedores, "sRazonSocial") + ") " + TipoDoc + " " + Sucursal + "-" + Numero);
      movimiento.Post();
      hayMovimiento = true;
      // Saved from its own small table; the window's cash table takes the row only once the commit
      // has succeeded.
      filas.Guardar("MovCaja", movimiento, kErrorMovCaja);
    }

    // The tax rows, zero amounts included, when the purchase has taxes.
    if (SumarImpuestos() > Currency()) filas.GuardarTodas("ImpuestosXCompra", ImpuestosXCompra, kErrorImpuestos);

    transaccion.Confirmar();
  } catch (const std::exception& e) {
    transaccion.Descartar();
    // Nothing of a local kind was written; whatever an earlier attempt may
    // have left under this id goes too.
    BorrarCompraLocal(IdCompraEnCurso);
    // The next attempt adds the header again, so the row of this one must go or there would be
    // two.
    if (Compras.Active() && !Compras.IsEmpty()) VaciarTablaMemoria(Compras);
    NuevoIdCompra();
    // Lines and tax rows survive a failed save so the user can try again, but they still carry the
    // old id and must be moved to the new one, or they would belong to no header.
    for (TkbmMemTable* t : {&ComprasItems, &ImpuestosXCompra}) {
      if (!t->Active() || t->IsEmpty()) continue;
      const auto marca = t->GetBookmark();
      for (t->First(); !t->Eof(); t->Next()) {
        t->Edit();
        PonerTexto(*t, "idCompra", IdCompraEnCurso);
        t->Post();
      }
      if (t->BookmarkValid(marca)) t->GotoBookmark(marca);
    }
    LogDebug(std::string("Error guardando Compra: ") + e.what());
    r.Error = kErrorCompra + std::string(e.what());
    return r;
  }

  // Committed: the cloud's tables, then the working copies.
  // The purchase is stored whatever happens from here: a failure is a
  // warning, never a failed save (a retry would store it twice).
  filas.SubirANube("La compra", r.Avisos);
  // When the cloud refuses a cost, its values are cleared so that the window does not show a price
  // that was not stored; the stock change of that product still applies.
  if (productosEnNube)
    for (TCambioProductoCompra& c : productos)
      if (c.costo && !ActualizarCostoEnNube(c.id, *c.costo, c.precio, r.Avisos, c.codigo)) {
        c.costo.reset();
        c.precio.reset();
      }
  AplicarEnVentana(productos);
  if (hayMovimiento && tblMovCaja != nullptr) {
    try {
      CopiarRegistroDataset(false, movimiento, *tblMovCaja);
    } catch (const std::exception& e) {
      LogErrorRutina("TNuevaCompra.Grabar/tblMovCaja", e.what());
    }
  }
  r.Guardado = true;
  // The working tables are emptied before the reload, so the next purchase starts with a new id,
  // no lines, and products read with their updated cost.
  LimpiarTodo();
  try {
    Preparar();
  } catch (const std::exception& e) {
    r.Avisos.push_back(std::string("Error iniciando nueva Compra: \n") + e.what());
  }
  return r;
}

bool TNuevaCompra::ActualizarCostoEnNube(const std::string& id, Currency costo, std::optional<Currency> precio,
                                         std::vector<std::string>& avisos, const std::string& codigo) {
  // Sends a row holding only the id and the changed columns, so the update names no other data of
  // the product. True means the cloud accepted it, even if the local copy could not follow, which
  // is only logged.
  std::string error;
  try {
    TkbmMemTable fila;
    fila.AddFieldDef("id", TFieldType::ftString, 36);
    fila.AddFieldDef("rCostoU", TFieldType::ftFloat);
    // The price column exists only when there is a new price; an empty column in the row could
    // otherwise be taken as a value to store.
    if (precio) fila.AddFieldDef("rPrecioU", TFieldType::ftFloat);
    fila.CreateTable();
    fila.Append();
    fila.FieldByName("id").SetAsString(id);
    fila.FieldByName("rCostoU").SetAsCurrency(costo);
    if (precio) fila.FieldByName("rPrecioU").SetAsCurrency(*precio);
    fila.Post();
    if (ActualizarRegistro("Productos", "id", fila, error)) {
      // The local row follows the cloud's at once (stamps kept: it is not
      // waiting for an upload).
      TParametrosSQL p = {TParametroSQL(1, TValor::Real(costo.ToDouble()))};
      std::string sql = "UPDATE Productos SET rCostoU = ?";
      if (precio) {
        sql += ", rPrecioU = ?";
        p.emplace_back(2, TValor::Real(precio->ToDouble()));
      }
      // The id is parameter 3 when a price is sent and 2 when it is not.
      p.emplace_back(static_cast<int>(p.size() + 1), TValor::Texto(id));
      std::string errorLocal;
      if (!EjecutarQuery("Productos", sql + " WHERE id = ?", p, errorLocal))
        LogErrorRutina("TNuevaCompra.ActualizarCostoEnNube/" + id, errorLocal);
      return true;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Reached by a refusal and by an exception alike; the text says first that the purchase itself
  // is stored.
  avisos.push_back("La compra se guardó, pero no se pudo actualizar el costo del producto " + codigo + ": " + error);
  return false;
}

// Brings the window's product list up to date without reloading it. It is a display copy, so a
// product it does not hold is passed over and a failing row does not stop the rest.
void TNuevaCompra::AplicarEnVentana(const std::vector<TCambioProductoCompra>& cambios) {
  if (ProductosVentana == nullptr || !ProductosVentana->Active() || cambios.empty()) return;
  TkbmMemTable& p = *ProductosVentana;
  const bool filtrado = p.Filtered();
  const auto marca = p.IsEmpty() ? 0 : p.GetBookmark();
  // A changed product may be hidden by the user's filter and has to be found all the same.
  p.SetFiltered(false);
  for (const auto& c : cambios) {
    try {
      if (!p.Locate("id", {TValor::Texto(c.id)})) continue;
      p.Edit();
      // The difference is added, not a final stock: 20 shown and 12 bought gives 32, and a credit
      // note carries a negative difference.
      if (TField* f = p.FindField("rStock")) f->SetAsCurrency(Moneda(p, "rStock") + c.stock);
      if (c.costo) PonerMoneda(p, "rCostoU", *c.costo);
      if (c.precio) PonerMoneda(p, "rPrecioU", *c.precio);
      p.Post();
    } catch (const std::exception& e) {
      if (p.State() == TDataSetState::dsEdit) p.Cancel();
      LogErrorRutina("TNuevaCompra.AplicarEnVentana/" + c.id, e.what());  // the database holds the truth
    }
  }
  // The filter returns before the old row is sought, and the bookmark is used only if it is still
  // valid; 0 stands for a list that was empty at the start.
  p.SetFiltered(filtrado);
  if (marca && p.BookmarkValid(marca)) p.GotoBookmark(marca);
}
