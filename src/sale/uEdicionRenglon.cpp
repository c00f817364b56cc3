/*
 * Holds the state and rules behind editing one sale line: quantity, price, discount, options and
 * add-ons. Preparar must come first: it copies the line's options and add-ons into working lists,
 * reads what the product offers and builds the groups with their limits. Keys, quick actions and
 * count changes then touch only the editor's own values. Aceptar checks the groups, merges the
 * options into the line and turns the add-ons into sale lines of their own, while Cancelar
 * rebuilds the working lists from the line. An option's count lives in three places that must
 * agree: the group's option, the group's chosen list and the working copy.
 */
#include "sale/uEdicionRenglon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/Logger.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uVentaEnCurso.h"

namespace {

// Counts characters of the typed text, separator included. Twelve digits scaled by Currency's four
// decimals come to about 1e16, which still fits the 64-bit raw value that TextoANumero builds.
constexpr int kMaximoDigitos = 12;

// A whole count from a real: nearest, halves to the even number. A line
// loaded from a table's order holds its options and add-ons as the tablets
// and the sync wrote them, so a quantity no int holds stops with its message
// instead of becoming a wrapped count.
int Redondear(double v) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The conversion error is turned into
  // a message a cashier can understand.
  try {
    return RedondearAInt32(std::nearbyint(v));
  } catch (const EConvertError&) {
    throw Exception("La cantidad de un opcional o adicional de la línea está fuera de rango.");
  }
}

// A count one step on, never past what an int holds.
int64_t Siguiente(int cuenta, int paso) { return std::min<int64_t>(int64_t{cuenta} + paso, INT32_MAX); }

// The most units of an add-on that become a line each.
constexpr double kAdicionalesMaximosPorUnidad = 999;

// Compares lower-case copies, so that "queso" and "Queso" sort as equals and a stable sort keeps
// the order they were read in.
bool MenorSinMayusculas(const std::string& a, const std::string& b) { return AMinusculas(a) < AMinusculas(b); }

// A value to at most `decimales` decimals, trailing zeros dropped ("0.##").
std::string FormatoCorto(Currency v, int decimales, char separador) {
  // `paso` is the raw size of the last decimal kept: 100 for two decimals, 10000 for none. So
  // 12.3456, raw 123456, becomes 123500 and then "12,35", and 12.5 prints as "12,5".
  int64_t paso = 1;
  for (int i = decimales; i < 4; ++i) paso *= 10;
  int64_t raw = v.Raw();
  const bool negativo = raw < 0;
  int64_t a = negativo ? -raw : raw;
  a = (a + paso / 2) / paso * paso;  // halves away from zero
  std::string texto = std::to_string(a / Currency::kEscala);
  std::string fraccion = std::to_string(a % Currency::kEscala);
  // Leading zeros must be put back before cutting: a raw remainder of 500 is 0.0500, not 0.5.
  fraccion.insert(0, 4 - fraccion.size(), '0');
  fraccion.resize(static_cast<size_t>(decimales));
  while (!fraccion.empty() && fraccion.back() == '0') fraccion.pop_back();
  if (!fraccion.empty()) texto += separador + fraccion;
  // The sign is added after rounding, so -0.001 with two decimals prints "0" and not "-0".
  if (negativo && a != 0) texto.insert(0, "-");
  return texto;
}

Currency Cien() { return Currency::FromInt(100); }

}  // namespace

std::string FormatearImporte(Currency valor, int decimales, char decimal, char miles) {
  // Without a thousands separator, or with one equal to the decimal separator, the opposite
  // character is used; otherwise 1.234 could be read in two ways.
  if (miles == '\0' || miles == decimal) miles = decimal == ',' ? '.' : ',';
  // Currency holds four decimals, so more cannot be shown.
  const int d = std::clamp(decimales, 0, 4);
  int64_t paso = 1;
  for (int i = d; i < 4; ++i) paso *= 10;
  int64_t raw = valor.Raw();
  const bool negativo = raw < 0;
  int64_t a = negativo ? -raw : raw;
  a = (a + paso / 2) / paso * paso;
  std::string entero = std::to_string(a / Currency::kEscala);
  if (entero.size() >= 4) {
    std::string agrupado;
    const size_t n = entero.size();
    for (size_t i = 0; i < n; ++i) {
      // A separator goes in wherever the digits left are a multiple of three. With seven digits
      // that is before the second and the fifth: 1234567.5 with two decimals, ',' and '.' gives
      // "1.234.567,50".
      if (i > 0 && (n - i) % 3 == 0) agrupado += miles;
      agrupado += entero[i];
    }
    entero = agrupado;
  }
  std::string texto = entero;
  if (d > 0) {
    std::string fraccion = std::to_string(a % Currency::kEscala);
    fraccion.insert(0, 4 - fraccion.size(), '0');
    texto += decimal + fraccion.substr(0, static_cast<size_t>(d));
  }
  if (negativo && a != 0) texto.insert(0, "-");
  return texto;
}

// ---------------------------------------------------------------------------
// Groups.

TGrupoOpcional::TGrupoOpcional(std::string nombre, int32_t minima, int32_t maxima, int32_t orden, std::string origen)
    : Nombre(std::move(nombre)), CantMinima(minima), CantMaxima(maxima), Orden(orden), Origen(std::move(origen)) {}

int TGrupoOpcional::CantidadElegida() const {
  int64_t total = 0;
  // Added up in 64 bits and held at the int maximum, so several large counts cannot wrap into a
  // small or negative total that would pass the limits.
  for (const TProductoOpcional* e : Elegidos) total += Redondear(e->Cantidad());
  return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

bool TGrupoOpcional::EsValido() const {
  const int n = CantidadElegida();
  // Units count, not distinct options: two units of one option fill two places. A maximum of 0 or
  // less means no upper limit, so with minimum 1 and maximum 2 three units fail, while with
  // maximum 0 they pass.
  return n >= CantMinima && (CantMaxima <= 0 || n <= CantMaxima);
}

// Asks about the count before the step: at 1 of 2 there is room, at 2 of 2 there is none.
bool TGrupoOpcional::PuedeAgregar() const { return CantMaxima <= 0 || CantidadElegida() < CantMaxima; }

std::string TGrupoOpcional::MensajeError() const {
  const int n = CantidadElegida();
  const std::string nombre = "\"" + Nombre + "\"";
  // The minimum is tested first. The maximum can also be exceeded without a key press, when the
  // line arrives with more units than the group allows now. A valid group gives "".
  if (n < CantMinima) {
    if (CantMinima == 1) return "Debe seleccionar al menos 1 opción en " + nombre;
    return "Debe seleccionar al menos " + std::to_string(CantMinima) + " opciones en " + nombre;
  }
  if (CantMaxima > 0 && CantMaxima < n) {
    if (CantMaxima == 1) return "Solo puede seleccionar 1 opción en " + nombre;
    return "Solo puede seleccionar hasta " + std::to_string(CantMaxima) + " opciones en " + nombre;
  }
  return "";
}

std::string TGrupoOpcional::Encabezado() const {
  // A limit that is absent is shown as no limit rather than as the marker.
  const bool sinMinima = CantMinima == kSinLimiteOpcional || CantMinima <= 0;
  const bool sinMaxima = CantMaxima == kSinLimiteOpcional || CantMaxima <= 0;
  // A maximum of exactly 0 is handled before the general cases and shows the minimum, even when
  // that is 0. Further down, limits 2 and 2 give "(seleccione 2)" and limits 1 and 3 give "(mín:
  // 1, máx: 3)".
  if (CantMaxima == 0) return Nombre + " (mínimo: " + std::to_string(std::max(CantMinima, 0)) + ")";
  if (CantMaxima == CantMinima) {
    if (CantMinima == 0 || CantMinima == kSinLimiteOpcional) return Nombre;
    return Nombre + " (seleccione " + std::to_string(CantMinima) + ")";
  }
  if (sinMinima && sinMaxima) return Nombre;
  if (sinMaxima) return Nombre + " (mínimo: " + std::to_string(CantMinima) + ")";
  return Nombre + " (mín: " + std::to_string(std::max(CantMinima, 0)) + ", máx: " + std::to_string(CantMaxima) + ")";
}

// The pointer belongs to the group and dies when the groups are rebuilt; null when the group lacks
// the id.
TProductoOpcional* TGrupoOpcional::Opcion(const std::string& idProducto) const {
  for (const auto& o : Opciones)
    if (o->idProducto == idProducto) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading the extension rows.

std::vector<TFilaExtension> CargarFilasExtension(const std::string& idProducto, char tipo) {
  // Whatever is not 'O' reads the add-ons.
  const bool opciones = tipo == 'O';
  // The edited product is matched against idProductoExtendido, and idProducto is the option or
  // add-on offered. The joins are inner ones, so a product whose family has no row in Familias is
  // not offered.
  const std::string sql =
      std::string(
          "Select PE.bActivo as bActivo, PE.id as id, PE.idProducto as idProducto, PE.idProductoExtendido as "
          "idProductoExtendido, P.sNombre as sNombre, P.iCantMinimaOpcionales as iCantMinimaOpcionales, "
          "P.iCantMaximaOpcionales as iCantMaximaOpcionales, coalesce(P.sAgruparPor, 'Opcionales') as sAgruparPor, "
          "F.sFamilia as sFamilia, PE.rCantidad as rCantidad, P.sTipoProducto as sTipoProducto, ") +
      (opciones ? "coalesce(F.iOrden, 999) as iOrden, " : "") +
      "coalesce(P.bEsFraccionado, 'F') as bEsFraccionado from Productos P, Productosextendido PE, Familias F "
      "where PE.idProductoExtendido = :idProducto AND P.id = PE.idProducto AND sTipoExtendido = " +
      (opciones ? "'O'" : "'A'") +
      " AND PE.bActivo = 'T' AND PE.DeletedOn IS NULL AND P.DeletedOn IS NULL AND F.id = P.idFamilia ORDER BY " +
      (opciones ? "iOrden, sNombre" : "sNombre");
  TkbmMemTable t;
  CargarQueryDesdeFS(sql, {{"idProducto", TValor::Texto(idProducto)}}, t);
  // The loader logs and swallows its failures: a table without the layout
  // of the query is a failed read, never "no options".
  if (t.FindField("sNombre") == nullptr)
    throw Exception(opciones ? "No se pudieron leer los opcionales del producto."
                             : "No se pudieron leer los adicionales del producto.");
  std::vector<TFilaExtension> filas;
  for (t.First(); !t.Eof(); t.Next()) {
    TFilaExtension f;
    auto texto = [&](const char* c) {
      const TField* campo = t.FindField(c);
      return campo == nullptr || campo->IsNull() ? std::string() : campo->AsString();
    };
    // A product row's count as the editor's int: one past what an int holds
    // is held at its end (a bound above every group's options is the same
    // bound, a negative one none), never a wrapped number.
    auto entero = [&](const char* c, int32_t porDefecto) {
      const TField* campo = t.FindField(c);
      if (campo == nullptr || campo->IsNull()) return porDefecto;
      const double v = campo->AsFloat();
      // NaN would pass through the clamp unchanged, so it is sorted out first and counts as no
      // value.
      if (std::isnan(v)) return porDefecto;
      return RedondearAInt32(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
    };
    f.id = texto("id");
    f.idProducto = texto("idProducto");
    f.idProductoExtendido = texto("idProductoExtendido");
    f.sNombre = texto("sNombre");
    f.sAgruparPor = texto("sAgruparPor");
    f.sFamilia = texto("sFamilia");
    f.sTipoProducto = texto("sTipoProducto");
    f.iCantMinimaOpcionales = entero("iCantMinimaOpcionales", kSinLimiteOpcional);
    f.iCantMaximaOpcionales = entero("iCantMaximaOpcionales", kSinLimiteOpcional);
    // The add-on query has no such column, so those rows get 999, the same value the option query
    // gives a family without an order.
    f.iOrden = entero("iOrden", 999);
    const TField* cantidad = t.FindField("rCantidad");
    f.rCantidad = cantidad == nullptr || cantidad->IsNull() ? 0 : cantidad->AsFloat();
    f.bEsFraccionado = texto("bEsFraccionado") == "T";
    filas.push_back(std::move(f));
  }
  return filas;
}

// ---------------------------------------------------------------------------
// The editor.

TEdicionRenglon::TEdicionRenglon() = default;
TEdicionRenglon::~TEdicionRenglon() = default;

std::vector<TFilaExtension> TEdicionRenglon::Filas(char tipo) const {
  // A LeerFilas function, when set, replaces the database read for both kinds of row.
  return LeerFilas ? LeerFilas(IdProducto, tipo) : CargarFilasExtension(IdProducto, tipo);
}

void TEdicionRenglon::CopiarDeLinea() {
  auto copiar = [](const std::vector<std::unique_ptr<TProductoOpcional>>* origen,
                   std::vector<std::unique_ptr<TProductoOpcional>>& destino) {
    // The working lists hold copies, so a change reaches the line only through
    // EscribirOpcionalesEnLinea. Calling this again discards the choices made so far, which is how
    // Cancelar works.
    destino.clear();
    if (origen == nullptr) return;
    for (const auto& e : *origen) {
      auto c = TProductoOpcional::Copiar(*e);
      // These three are set by hand, so the copy has them whatever Copiar itself takes over.
      c->bEsFraccionado = e->bEsFraccionado;
      c->SetbEliminar(e->bEliminar());
      c->SetiOrden(e->iOrden());
      destino.push_back(std::move(c));
    }
  };
  copiar(OpcionalesLinea, Opcionales);
  copiar(AdicionalesLinea, Adicionales);
  // Every unit of an add-on line already in the sale counts, so accepting
  // without a change puts back as many lines as there were.
  std::vector<std::string> propios;
  // This list is fixed before the loop. Products already in the line's own add-on list are not
  // counted again from their sale lines, while entries the loop itself creates must keep adding
  // up: two lines of one product with quantity 1 end as one entry of 2.
  for (const auto& e : Adicionales) propios.push_back(e->idProducto);
  for (const TRengVentas* l : LineasAdicionales) {
    if (l == nullptr || l->Eliminado() || l->idProducto.empty()) continue;
    if (std::find(propios.begin(), propios.end(), l->idProducto) != propios.end()) continue;
    auto e = std::find_if(Adicionales.begin(), Adicionales.end(),
                          [&](const auto& x) { return x->idProducto == l->idProducto; });
    // A line counts for at least one unit, so a quantity of 0.3 gives 1 and not an entry of none.
    const double unidades = std::max(1.0, std::nearbyint(l->Quantity().ToDouble()));
    if (e == Adicionales.end()) {
      auto nueva =
          std::make_unique<TProductoOpcional>(l->NombreBase().empty() ? l->Nombre() : l->NombreBase(), l->idProducto,
                                              IdProducto, l->TipoProducto(), unidades, "", "", "", 0, 0);
      nueva->bEsFraccionado = l->EsFraccionado();
      nueva->CantidadEditable = true;
      Adicionales.push_back(std::move(nueva));
    } else {
      (*e)->CantidadEditable = true;
      (*e)->SetCantidad((*e)->Cantidad() + unidades);
    }
  }
}

void TEdicionRenglon::Preparar() {
  // The base for the quick price buttons and for the "Precio original" text; it has to be taken
  // before the price changes.
  PrecioOriginal = Precio;
  TextoIngresado.clear();
  IngresoIniciado = false;
  CopiarDeLinea();
  // Every count the edit takes from the line is whole units an int holds.
  for (const auto* lista : {&Opcionales, &Adicionales})
    for (const auto& e : *lista) Redondear(e->Cantidad());
  // Both reads come before the lists are replaced, so a read that throws leaves the former groups
  // and entries standing.
  const std::vector<TFilaExtension> opciones = Filas('O');
  const std::vector<TFilaExtension> adicionales = Filas('A');
  AgruparOpcionalesConPrioridad(opciones);
  CargarAdicionales(adicionales);
  // The last two sections exist only when the product offers something. They are set after both
  // lists are built and before `visible` is asked.
  SeccionVisible[4] = !Grupos.empty();
  SeccionVisible[5] = !EntradasAdicionales.empty();

  auto visible = [this](TSeccionRenglon s) { return SeccionVisible[static_cast<int>(s)]; };
  using S = TSeccionRenglon;
  const int inicial = SeccionInicial;
  S destino = S::srCantidad;
  bool hay = true;
  // 0 asks for the quantity with the price as its substitute, 1 the reverse, and 2 to 5 ask for
  // that section or else the quantity. Other values give the quantity.
  if (inicial == 0) {
    destino = visible(S::srCantidad) ? S::srCantidad : S::srPrecio;
  } else if (inicial == 1) {
    destino = visible(S::srPrecio) ? S::srPrecio : S::srCantidad;
  } else if (inicial >= 2 && inicial <= 5) {
    destino = visible(static_cast<S>(inicial)) ? static_cast<S>(inicial) : S::srCantidad;
  }
  hay = visible(destino);
  // A line just added goes on to its options, else to its add-ons.
  if (inicial == 0 && !ModoActualizar) {
    if (!Grupos.empty()) {
      destino = S::srOpcionales;
      hay = true;
    } else if (!EntradasAdicionales.empty()) {
      destino = S::srAdicionales;
      hay = true;
    }
  }
  // With no section button visible at all, the quantity is shown.
  CambiarSeccion(hay ? destino : S::srCantidad);
  // The request holds for one preparation only; the next one starts from the default unless it is
  // set again.
  SeccionInicial = 0;
}

std::vector<std::string> TEdicionRenglon::CargarComentariosRapidos() {
  TkbmMemTable t;
  CargarQueryDesdeFS("SELECT * FROM COMENTARIOS WHERE DeletedON IS NULL ORDER BY sComentario", t);
  std::vector<std::string> r;
  // Unlike the options, a failed read is no error here: the editor just offers no quick comments.
  // At most eight are returned.
  if (t.FindField("sComentario") == nullptr) return r;
  for (t.First(); !t.Eof() && r.size() < 8; t.Next()) r.push_back(t.FieldByName("sComentario").AsString());
  return r;
}

void TEdicionRenglon::CambiarSeccion(TSeccionRenglon s) {
  // Text typed in the former section is dropped, or its digits would carry on into the new value.
  Seccion = s;
  TextoIngresado.clear();
  IngresoIniciado = false;
}

std::string TEdicionRenglon::TituloVentana() const {
  switch (Seccion) {
    case TSeccionRenglon::srCantidad: return "Cantidad";
    case TSeccionRenglon::srPrecio: return "Precio";
    case TSeccionRenglon::srDescuento: return "Descuento %";
    case TSeccionRenglon::srComentario: return "Comentario";
    case TSeccionRenglon::srOpcionales: return "Opcionales";
    case TSeccionRenglon::srAdicionales: return "Adicionales";
  }
  return "";
}

bool TEdicionRenglon::SeccionNumerica() const {
  return Seccion == TSeccionRenglon::srCantidad || Seccion == TSeccionRenglon::srPrecio ||
         Seccion == TSeccionRenglon::srDescuento;
}

void TEdicionRenglon::ReiniciarIngreso() {
  // From here on the typed text replaces the value shown instead of extending it: with a quantity
  // of 12, the key 3 gives 3, not 123.
  TextoIngresado.clear();
  IngresoIniciado = true;
}

void TEdicionRenglon::AgregarDigito(char d) {
  if (!SeccionNumerica() || d < '0' || d > '9') return;
  if (!IngresoIniciado) ReiniciarIngreso();
  if (TextoIngresado.size() >= kMaximoDigitos) return;
  // A lone leading zero is replaced: 0 and then 5 gives "5", and 0 and then 0 stays "0".
  if (TextoIngresado == "0") {
    if (d != '0') TextoIngresado = std::string(1, d);
  } else {
    TextoIngresado += d;
  }
  AplicarTextoIngresado();
}

void TEdicionRenglon::AgregarSeparadorDecimal() {
  if (!SeccionNumerica()) return;
  // Products sold in whole units take no decimals in the quantity.
  if (Seccion == TSeccionRenglon::srCantidad && !EsFraccionado) return;
  if (!IngresoIniciado) {
    ReiniciarIngreso();
    TextoIngresado = "0";
  }
  if (TextoIngresado.find(SeparadorDecimal) != std::string::npos) return;
  if (TextoIngresado.size() >= kMaximoDigitos) return;
  // Keeps a digit before the separator: an emptied text becomes "0," and a lone minus "-0,". A
  // fresh entry already got its zero above.
  if (TextoIngresado.empty() || TextoIngresado == "-") TextoIngresado += "0";
  TextoIngresado += SeparadorDecimal;
  AplicarTextoIngresado();
}

void TEdicionRenglon::BorrarUltimoCaracter() {
  if (!SeccionNumerica()) return;
  if (!IngresoIniciado) ReiniciarIngreso();
  // On a fresh entry there is nothing to delete, so the current value stays. Deleting the last
  // typed digit, however, applies an empty text, which counts as 0.
  if (TextoIngresado.empty()) return;
  TextoIngresado.pop_back();
  AplicarTextoIngresado();
}

void TEdicionRenglon::CambiarSigno() {
  if (Seccion != TSeccionRenglon::srDescuento) return;
  if (!IngresoIniciado) ReiniciarIngreso();
  // The minus may come before the digits: a lone "-" reads as 0, and a 5 after it makes "-5".
  // Pressing the key again removes it.
  if (!TextoIngresado.empty() && TextoIngresado[0] == '-')
    TextoIngresado.erase(0, 1);
  else
    TextoIngresado.insert(0, "-");
  AplicarTextoIngresado();
}

Currency TEdicionRenglon::TextoANumero(const std::string& texto) const {
  // Digits, one separator and a leading minus; anything else counts as 0.
  int64_t entero = 0, fraccion = 0;
  int decimales = 0;
  bool negativo = false, separador = false, digitos = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '-' && i == 0) {
      negativo = true;
    } else if (c == SeparadorDecimal && !separador) {
      separador = true;
    } else if (c >= '0' && c <= '9') {
      digitos = true;
      if (!separador) {
        entero = entero * 10 + (c - '0');
      } else if (decimales < 4) {
        fraccion = fraccion * 10 + (c - '0');
        ++decimales;
      }
    } else {
      return Currency();
    }
  }
  if (!digitos) return Currency();
  // Pads the decimals to four places. "12,5" gives 12 and 5, padded to 5000, so the raw value is
  // 125000. Decimals past the fourth are cut off, not rounded.
  for (int i = decimales; i < 4; ++i) fraccion *= 10;
  const int64_t raw = entero * Currency::kEscala + fraccion;
  return Currency::FromRaw(negativo ? -raw : raw);
}

Currency TEdicionRenglon::ObtenerDescuentoMaximo() const {
  // A configured cap outside 0 to 100 is brought to the nearer end, so the callers can compare
  // with 100 to learn whether a real cap exists.
  return std::clamp(DescuentoMaximo, Currency(), Cien());
}

Currency TEdicionRenglon::PorcentajeDesdeImporte(Currency importe) const {
  const Currency base = Cantidad * Precio;
  // A line worth nothing has no percentage; returning 0 avoids dividing by zero. Otherwise an
  // amount of 30 on 3 units at 50 is 30 * 100 / 150 = 20 percent.
  if (base == Currency()) return Currency();
  return Currency::MulDiv(importe, Cien(), base);
}

Currency TEdicionRenglon::ImporteDesdePorcentaje() const {
  // The reverse of PorcentajeDesdeImporte: 20 percent of 150 is 30.
  return Currency::MulDiv(Cantidad * Precio, PorcDescuento, Cien());
}

void TEdicionRenglon::AplicarTextoIngresado() {
  const Currency v = TextoANumero(TextoIngresado);
  switch (Seccion) {
    // Applied on each key, so the value follows the typing. Negative quantities and prices become
    // 0.
    case TSeccionRenglon::srCantidad: Cantidad = std::max(v, Currency()); break;
    case TSeccionRenglon::srPrecio: Precio = std::max(v, Currency()); break;
    case TSeccionRenglon::srDescuento:
      // The discount is kept as a percentage even when it is typed as an amount, and the cap is
      // applied to that percentage: 90 on a line of 150 is 60 percent, which a cap of 50 lowers to
      // 50.
      PorcDescuento = std::min(TipoDescuento == 0 ? v : PorcentajeDesdeImporte(v), ObtenerDescuentoMaximo());
      break;
    default: break;
  }
}

std::string TEdicionRenglon::Titulo() const {
  switch (Seccion) {
    case TSeccionRenglon::srCantidad: return "Cantidad";
    case TSeccionRenglon::srPrecio: return "Precio Unitario";
    case TSeccionRenglon::srDescuento: return TipoDescuento == 0 ? "Descuento %" : "Descuento $";
    case TSeccionRenglon::srComentario: return "Comentario / Instrucciones";
    case TSeccionRenglon::srOpcionales: return "Opcionales Disponibles";
    case TSeccionRenglon::srAdicionales: return "Adicionales Disponibles";
  }
  return "";
}

std::string TEdicionRenglon::ValorGrande() const {
  // While typing, the raw text is shown, so an unfinished "0," stays visible; formatting the
  // number would swallow the separator.
  const bool tecleado = IngresoIniciado && !TextoIngresado.empty();
  switch (Seccion) {
    case TSeccionRenglon::srCantidad:
      if (tecleado) return TextoIngresado;
      return EsFraccionado ? FormatoCorto(Cantidad, 4, SeparadorDecimal) : FormatoCorto(Cantidad, 0, SeparadorDecimal);
    case TSeccionRenglon::srPrecio:
      return "$ " + (tecleado ? TextoIngresado : FormatearImporte(Precio, Decimales, SeparadorDecimal, SeparadorMiles));
    case TSeccionRenglon::srDescuento:
      if (TipoDescuento == 0)
        return (tecleado ? TextoIngresado : FormatoCorto(PorcDescuento, 2, SeparadorDecimal)) + "%";
      return "$ " + (tecleado
                         ? TextoIngresado
                         : FormatearImporte(ImporteDesdePorcentaje(), Decimales, SeparadorDecimal, SeparadorMiles));
    default: return "";
  }
}

std::string TEdicionRenglon::LineaInformacion() const {
  switch (Seccion) {
    case TSeccionRenglon::srPrecio:
      return "Precio original: $" + FormatearImporte(PrecioOriginal, Decimales, SeparadorDecimal, SeparadorMiles);
    case TSeccionRenglon::srDescuento:
      // The order of the tests matters: in amount mode the equivalent percentage is shown and the
      // cap texts are skipped.
      if (TipoDescuento == 1) return "Equivale a: " + FormatoCorto(PorcDescuento, 2, SeparadorDecimal) + "%";
      if (ObtenerDescuentoMaximo() == Currency()) return "Este renglón no admite descuentos (máximo permitido: 0%)";
      if (ObtenerDescuentoMaximo() < Cien())
        return "Máximo permitido: " + FormatoCorto(DescuentoMaximo, 0, SeparadorDecimal) + "%";
      return "";
    default: return "";
  }
}

std::string TEdicionRenglon::CaptionAccionesRapidas() const {
  switch (Seccion) {
    case TSeccionRenglon::srCantidad: return "Acciones Rápidas";
    case TSeccionRenglon::srPrecio: return "Precios Sugeridos";
    case TSeccionRenglon::srDescuento: {
      // Below 100 the cap goes into the caption, which explains why AccionesRapidas hides some
      // buttons.
      const Currency maximo = ObtenerDescuentoMaximo();
      if (maximo < Cien()) return "Descuentos Rápidos (máx " + FormatoCorto(maximo, 0, SeparadorDecimal) + "%)";
      return "Descuentos Rápidos";
    }
    default: return "";
  }
}

std::vector<TAccionRapida> TEdicionRenglon::AccionesRapidas() const {
  std::vector<TAccionRapida> r;
  switch (Seccion) {
    case TSeccionRenglon::srCantidad:
      // Values are hundredths: 500 is 5 units here, and 5 percent in the price and discount
      // sections.
      r = {{"1", 100}, {"5", 500}, {"10", 1000}, {"25", 2500}, {"50", 5000}, {"100", 10000}};
      break;
    case TSeccionRenglon::srPrecio:
      r = {{"-10%", -1000}, {"-5%", -500}, {"Original", 0}, {"+5%", 500}, {"+10%", 1000}, {"+15%", 1500}};
      break;
    case TSeccionRenglon::srDescuento: {
      r = {{"5%", 500}, {"10%", 1000}, {"15%", 1500}, {"20%", 2000}, {"25%", 2500}, {"50%", 5000}};
      const Currency maximo = ObtenerDescuentoMaximo();
      if (maximo < Cien())
        for (TAccionRapida& a : r) a.Visible = Currency::FromRaw(int64_t{a.Valor100} * 100) <= maximo;
      break;
    }
    default: break;
  }
  return r;
}

void TEdicionRenglon::AccionRapida(int32_t valor100) {
  IngresoIniciado = false;
  TextoIngresado.clear();
  const Currency v = Currency::FromRaw(int64_t{valor100} * 100);
  switch (Seccion) {
    case TSeccionRenglon::srCantidad:
      if (EditarCantidades) Cantidad = v;
      break;
    case TSeccionRenglon::srPrecio:
      if (EditarPrecioUnitario)
        Precio = valor100 == 0 ? PrecioOriginal : Currency::MulDiv(PrecioOriginal, Cien() + v, Cien());
      break;
    case TSeccionRenglon::srDescuento: PorcDescuento = std::min(v, ObtenerDescuentoMaximo()); break;
    default: break;
  }
}

void TEdicionRenglon::Mas() {
  IngresoIniciado = false;
  TextoIngresado.clear();
  if (Seccion == TSeccionRenglon::srCantidad) {
    if (EditarCantidades) Cantidad += Currency::FromInt(1);
  } else if (Seccion == TSeccionRenglon::srDescuento) {
    const Currency maximo = ObtenerDescuentoMaximo();
    // Steps of 5 that end on the cap: 18 with a cap of 20 becomes 20, and a discount already at
    // the cap stays.
    if (PorcDescuento < maximo) PorcDescuento = std::min(PorcDescuento + Currency::FromInt(5), maximo);
  }
}

void TEdicionRenglon::Menos() {
  IngresoIniciado = false;
  TextoIngresado.clear();
  if (Seccion == TSeccionRenglon::srCantidad) {
    // The quantity does not step down from 1, so this button cannot empty the line.
    if (EditarCantidades && Cantidad > Currency::FromInt(1)) Cantidad -= Currency::FromInt(1);
  } else if (Seccion == TSeccionRenglon::srDescuento) {
    PorcDescuento -= Currency::FromInt(5);
  }
}

void TEdicionRenglon::CambiarTipoDescuento(int tipo) {
  // Choosing the mode already active keeps what is being typed. A real change drops the text but
  // not the discount, which is stored as a percentage: 20% on 150 is simply shown as $30.
  if (tipo == TipoDescuento) return;
  IngresoIniciado = false;
  TextoIngresado.clear();
  TipoDescuento = tipo;
}

std::string TEdicionRenglon::AgregarAComentario(const std::string& actual, const std::string& texto) {
  return actual.empty() ? texto : actual + ", " + texto;
}

// ---------------------------------------------------------------------------
// Options and add-ons.

void TEdicionRenglon::AgruparOpcionalesConPrioridad(const std::vector<TFilaExtension>& filas) {
  // The old options are destroyed here together with the Elegidos pointers to them. No
  // TProductoOpcional or TGrupoOpcional pointer may be kept across this call.
  Grupos.clear();
  if (filas.empty()) return;
  std::vector<std::unique_ptr<TProductoOpcional>> agrupados, sueltos;
  std::vector<std::string> nombres;
  for (const TFilaExtension& f : filas) {
    auto e =
        std::make_unique<TProductoOpcional>(f.sNombre, f.id, f.idProducto, f.sTipoProducto, f.rCantidad, "", f.sFamilia,
                                            f.sAgruparPor, f.iCantMinimaOpcionales, f.iCantMaximaOpcionales);
    e->SetiOrden(f.iOrden);
    e->bEsFraccionado = f.bEsFraccionado;
    if (!f.sAgruparPor.empty() && f.sAgruparPor != "Opcionales") {
      // Names that differ only in letter case make one group (the first
      // spelling names it), so no option is left out of every group.
      const bool existe = std::any_of(nombres.begin(), nombres.end(), [&](const std::string& n) {
        return AMinusculas(n) == AMinusculas(f.sAgruparPor);
      });
      if (!existe) nombres.push_back(f.sAgruparPor);
      agrupados.push_back(std::move(e));
    } else {
      sueltos.push_back(std::move(e));
    }
  }
  std::stable_sort(nombres.begin(), nombres.end(), MenorSinMayusculas);
  // Limits never exceed the number of options: a minimum of 3 and a maximum of 5 over 2 options
  // become 2 and 2. A maximum of 0 or less is left alone, as it means no limit.
  auto limitar = [](int32_t& minima, int32_t& maxima, int n) {
    if (minima > n) minima = n;
    if (maxima > 0 && maxima > n) maxima = n;
  };
  for (const std::string& nombre : nombres) {
    std::vector<std::unique_ptr<TProductoOpcional>> propias;
    for (auto& e : agrupados)
      if (e && AMinusculas(e->AgruparPor) == AMinusculas(nombre)) propias.push_back(std::move(e));
    // Present for sure, since each name was taken from one of the entries. The first option in
    // reading order sets the limits of the whole group.
    const TProductoOpcional& primera = *propias.front();
    // An own minimum of 0 counts as set; only a missing or negative one falls back to the edited
    // product's. The maximum is decided separately, so a group can mix both sources, and the
    // origin text follows the minimum alone.
    const bool propiaMinima = primera.CantMinima != kSinLimiteOpcional && primera.CantMinima >= 0;
    int32_t minima = propiaMinima ? primera.CantMinima : CantMinimaOpcionales;
    int32_t maxima =
        primera.CantMaxima != kSinLimiteOpcional && primera.CantMaxima >= 0 ? primera.CantMaxima : CantMaximaOpcionales;
    limitar(minima, maxima, static_cast<int>(propias.size()));
    int32_t orden = 999;
    // The group takes the lowest order among its options, at most 999. It is only stored: the sort
    // below goes by name.
    for (const auto& e : propias) orden = std::min(orden, e->iOrden());
    auto g = std::make_unique<TGrupoOpcional>(nombre, minima, maxima, orden,
                                              propiaMinima ? "configurado en opcionales" : "heredado del padre");
    g->Opciones = std::move(propias);
    Grupos.push_back(std::move(g));
  }
  if (!sueltos.empty()) {
    int32_t minima = CantMinimaOpcionales, maxima = CantMaximaOpcionales;
    limitar(minima, maxima, static_cast<int>(sueltos.size()));
    auto g = std::make_unique<TGrupoOpcional>("Opcionales", minima, maxima, 999, "heredado del padre");
    g->Opciones = std::move(sueltos);
    Grupos.push_back(std::move(g));
  }
  std::stable_sort(Grupos.begin(), Grupos.end(),
                   [](const auto& a, const auto& b) { return MenorSinMayusculas(a->Nombre, b->Nombre); });
  for (auto& g : Grupos) {
    std::stable_sort(g->Opciones.begin(), g->Opciones.end(),
                     [](const auto& a, const auto& b) { return MenorSinMayusculas(a->Nombre, b->Nombre); });
    // The starting counts come from what the line already holds.
    for (auto& o : g->Opciones) {
      // The quantity read from the extension row is overwritten: from here on it means units
      // chosen, 0 when the line does not have the option. An option present on the line counts for
      // at least 1.
      o->CantidadEditable = true;
      int cuenta = 0;
      for (const auto& e : Opcionales)
        if (e->idProducto == o->idProducto && !e->bEliminar()) {
          cuenta = std::max(1, Redondear(e->Cantidad()));
          break;
        }
      o->SetCantidad(cuenta);
      if (cuenta > 0 && std::find(g->Elegidos.begin(), g->Elegidos.end(), o.get()) == g->Elegidos.end())
        g->Elegidos.push_back(o.get());
    }
  }
}

void TEdicionRenglon::CargarAdicionales(const std::vector<TFilaExtension>& filas) {
  EntradasAdicionales.clear();
  for (const TFilaExtension& f : filas) {
    // Here idProducto is the add-on's product id, since ProcesarAdicionales looks it up in
    // Productos. These entries are only the offer; the chosen units are kept in Adicionales.
    auto e = std::make_unique<TProductoOpcional>(f.sNombre, f.idProducto, f.idProductoExtendido, f.sTipoProducto,
                                                 f.rCantidad, "", "", "", 0, 0);
    e->bEsFraccionado = f.bEsFraccionado;
    EntradasAdicionales.push_back(std::move(e));
  }
  std::stable_sort(EntradasAdicionales.begin(), EntradasAdicionales.end(),
                   [](const auto& a, const auto& b) { return MenorSinMayusculas(a->Nombre, b->Nombre); });
}

int TEdicionRenglon::CantidadOpcion(const TProductoOpcional& opcion) const {
  return std::max(0, Redondear(opcion.Cantidad()));
}

TGrupoOpcional* TEdicionRenglon::GrupoDe(const std::string& idProducto) const {
  // Returns the first group that has the option, or null; the group stays owned by Grupos.
  for (const auto& g : Grupos)
    if (g->Opcion(idProducto) != nullptr) return g.get();
  return nullptr;
}

namespace {
// Withdraws an entry and, recursively, its nested options; its nested
// add-ons are emptied.
void Retirar(TProductoOpcional& e) {
  // Marked rather than erased: EscribirOpcionalesEnLinea needs the marked copy to know that the
  // line's own entry must go too.
  e.SetbEliminar(true);
  for (auto& o : e.Opcionales) Retirar(*o);
  e.Adicionales.clear();
}
}  // namespace

void TEdicionRenglon::CambiarCantidadOpcional(const std::string& idProducto, int paso) {
  TGrupoOpcional* g = GrupoDe(idProducto);
  if (g == nullptr) return;
  TProductoOpcional& o = *g->Opcion(idProducto);
  // Counts stop at 0 and at the int maximum, so a step down from 0 stays at 0.
  const int nueva = static_cast<int>(std::max<int64_t>(0, Siguiente(Redondear(o.Cantidad()), paso)));
  // Left before anything changes when the group is full. Steps down are let through, so an
  // overfull group can be brought back within its limit.
  if (paso > 0 && !g->PuedeAgregar()) return;
  o.CantidadEditable = true;
  o.SetCantidad(nueva);
  auto existente =
      std::find_if(Opcionales.begin(), Opcionales.end(), [&](const auto& e) { return e->idProducto == idProducto; });
  if (nueva > 0) {
    // The chosen list holds each option once, however many units it has, because CantidadElegida
    // multiplies nothing and adds the quantity of each entry.
    if (std::find(g->Elegidos.begin(), g->Elegidos.end(), &o) == g->Elegidos.end()) g->Elegidos.push_back(&o);
    if (existente != Opcionales.end()) {
      (*existente)->SetbEliminar(false);
      (*existente)->CantidadEditable = true;
      (*existente)->SetCantidad(nueva);
    } else {
      // First unit of an option the line did not have: a separate copy joins the working list,
      // because `o` belongs to the group.
      auto c = std::make_unique<TProductoOpcional>(o.Nombre, o.idProducto, o.idProductoTablaProductos, o.TipoProducto,
                                                   nueva, "", o.Familia, o.AgruparPor, o.CantMinima, o.CantMaxima);
      c->bEsFraccionado = o.bEsFraccionado;
      c->CantidadEditable = true;
      Opcionales.push_back(std::move(c));
    }
  } else {
    // The option leaves the chosen list but stays in the group, and its working copy is marked, so
    // choosing it again revives that copy.
    g->Elegidos.erase(std::remove(g->Elegidos.begin(), g->Elegidos.end(), &o), g->Elegidos.end());
    if (existente != Opcionales.end()) Retirar(**existente);
  }
}

int TEdicionRenglon::CantidadAdicional(const std::string& idProducto) const {
  for (const auto& e : Adicionales)
    if (e->idProducto == idProducto) return e->bEliminar() ? 0 : std::max(1, Redondear(e->Cantidad()));
  return 0;
}

void TEdicionRenglon::CambiarCantidadAdicional(const std::string& idProducto, int paso) {
  if (idProducto.empty()) return;
  int nueva = static_cast<int>(Siguiente(CantidadAdicional(idProducto), paso));
  // Decided before the count is raised to 0: 1 with a step of -1 gives 0, which withdraws the
  // add-on.
  const bool quitando = nueva < 1;
  nueva = std::max(nueva, 0);
  auto existente =
      std::find_if(Adicionales.begin(), Adicionales.end(), [&](const auto& e) { return e->idProducto == idProducto; });
  if (existente != Adicionales.end()) {
    if (quitando) {
      (*existente)->SetbEliminar(true);
    } else {
      (*existente)->SetbEliminar(false);
      (*existente)->CantidadEditable = true;
      (*existente)->SetCantidad(nueva);
    }
  } else if (!quitando) {
    const auto fila = std::find_if(EntradasAdicionales.begin(), EntradasAdicionales.end(),
                                   [&](const auto& e) { return e->idProducto == idProducto; });
    // An id that is neither chosen nor offered is ignored.
    if (fila == EntradasAdicionales.end()) return;
    const TProductoOpcional& o = **fila;
    auto c = std::make_unique<TProductoOpcional>(o.Nombre, o.idProducto, o.idProductoTablaProductos, o.TipoProducto,
                                                 nueva, "", "", "", 0, 0);
    c->bEsFraccionado = o.bEsFraccionado;
    c->CantidadEditable = true;
    Adicionales.push_back(std::move(c));
  }
}

std::string TEdicionRenglon::ValidarOpcionales() const {
  std::string lineas;
  // Collects the message of each group that fails, so the cashier sees all the problems at once;
  // "" means the line can be accepted.
  for (const auto& g : Grupos)
    if (!g->EsValido()) lineas += "• " + g->MensajeError() + "\n";
  if (lineas.empty()) return "";
  return "Por favor corrija lo siguiente:\n\n" + lineas;
}

bool TEdicionRenglon::TodosLosGruposValidos() const {
  return std::all_of(Grupos.begin(), Grupos.end(), [](const auto& g) { return g->EsValido(); });
}

void TEdicionRenglon::EscribirOpcionalesEnLinea() {
  if (OpcionalesLinea == nullptr) return;
  for (const auto& c : Opcionales) {
    // Merged by id instead of replaced, so an option already on the line keeps its object and its
    // nested entries.
    auto propia = std::find_if(OpcionalesLinea->begin(), OpcionalesLinea->end(),
                               [&](const auto& e) { return e->idProducto == c->idProducto; });
    if (propia == OpcionalesLinea->end()) {
      // Chosen and withdrawn within the same edit: the line never had it, so there is nothing to
      // write.
      if (c->bEliminar()) continue;
      auto nueva = TProductoOpcional::Copiar(*c);
      nueva->bEsFraccionado = c->bEsFraccionado;
      nueva->CantidadEditable = true;
      OpcionalesLinea->push_back(std::move(nueva));
      continue;
    }
    TProductoOpcional& e = **propia;
    if (c->bEliminar()) {
      // An entry withdrawn earlier is not processed a second time.
      if (!e.bEliminar()) Retirar(e);
      continue;
    }
    e.SetbEliminar(false);
    e.CantidadEditable = true;
    e.SetCantidad(c->Cantidad());
  }
}

void TEdicionRenglon::Cancelar() {
  // The working lists must be fresh first, because the counts below are read from them.
  CopiarDeLinea();
  // The groups count again what the line holds, so TodosLosGruposValidos
  // answers for the line, not for the discarded choices.
  for (auto& g : Grupos) {
    // Emptied before the rebuild, so each option can be added without looking for duplicates.
    g->Elegidos.clear();
    for (auto& o : g->Opciones) {
      int cuenta = 0;
      for (const auto& e : Opcionales)
        if (e->idProducto == o->idProducto && !e->bEliminar()) {
          cuenta = std::max(1, Redondear(e->Cantidad()));
          break;
        }
      o->CantidadEditable = true;
      o->SetCantidad(cuenta);
      if (cuenta > 0) g->Elegidos.push_back(o.get());
    }
  }
}

bool TEdicionRenglon::Aceptar(TVentaEnCurso* venta, std::string& error) {
  // Checked before the first write: a refused line leaves both the line and the sale as they were,
  // with the reason in `error`.
  error = ValidarOpcionales();
  if (!error.empty()) return false;
  EscribirOpcionalesEnLinea();
  if (venta != nullptr) ProcesarAdicionales(*venta);
  // With a sale given, the add-ons are now lines of it, and the next Preparar counts them from
  // LineasAdicionales. Both lists are emptied only after ProcesarAdicionales has returned without
  // throwing.
  Adicionales.clear();
  if (AdicionalesLinea != nullptr) AdicionalesLinea->clear();
  return true;
}

void TEdicionRenglon::ProcesarAdicionales(TVentaEnCurso& venta) {
  // The previous add-on lines of the edited line leave the sale.
  TRengVentas* editada = nullptr;
  // The edited line is recognised by its id or by its record number written as text.
  for (TRengVentas* l : venta.Renglones())
    if (l->idRengVentas == IdRenglonEditado || std::to_string(l->RecordCurrent) == IdRenglonEditado) editada = l;
  // The old add-on lines are removed and built anew, so Adicionales must already hold the units to
  // keep; CopiarDeLinea counts them for that reason.
  if (editada != nullptr) venta.BorrarAdicionales(*editada);
  TkbmMemTable& productos = venta.Productos;
  // A filter on the product table could hide an add-on from Locate. The filter and the grouping
  // flag are both put back on the normal and on the failing way out.
  const bool filtrado = productos.Filtered();
  productos.SetFiltered(false);
  const bool agrupar = venta.SinAgrupar;
  // Each unit is a line of its own, even when identical products share one.
  venta.SinAgrupar = true;
  try {
    for (const auto& e : Adicionales) {
      if (e->bEliminar()) continue;
      // More units than a line takes one by one (an add-on line of a table's
      // order, which the tablets and the sync write) are one line with all
      // of them: 2e9 units would otherwise add 2e9 lines to the sale.
      const double unidades = std::max(1.0, std::nearbyint(e->Cantidad()));
      const bool juntas = unidades > kAdicionalesMaximosPorUnidad;
      if (!productos.Locate("id", {TValor::Texto(e->idProducto)})) continue;
      for (int i = 0; i < (juntas ? 1 : static_cast<int>(unidades)); ++i) {
        // Located again on each turn: AgregarProducto is not told the product and depends on the
        // table's position, which the previous turn or its callback may have moved.
        if (!productos.Locate("id", {TValor::Texto(e->idProducto)})) break;
        // The pending quantity and price are set afresh for each line, so nothing left from an
        // earlier addition gets into it.
        venta.CantidadPendiente = juntas ? Currency::FromDouble(unidades) : Currency::FromInt(1);
        venta.PrecioPendiente = Currency();
        TRengVentas* l = venta.AgregarProducto(false);
        if (l == nullptr) continue;
        // The mark and the parent id go in before the recalculation and the callback, so whoever
        // is notified already sees the line as an add-on of its parent.
        l->bEsAdicional = true;
        l->idRenglonPadre = IdRenglonEditado;
        l->RecalcularYNotificar();
        if (AlAgregarAdicional) AlAgregarAdicional(*l);
      }
    }
  } catch (...) {
    venta.SinAgrupar = agrupar;
    productos.SetFiltered(filtrado);
    throw;
  }
  venta.SinAgrupar = agrupar;
  productos.SetFiltered(filtrado);
}
