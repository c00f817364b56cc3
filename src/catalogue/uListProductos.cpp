/*
 * Builds the SQL behind the product list and its export, filters the loaded result in memory,
 * applies bulk changes to ticked products, saves families and writes the text files for scales.
 * ColumnasDeCopia and PorcentajeBulto supply what ConsultaListProductos needs, and the column
 * names that query gives its result are the ones the in-memory search, IdsSeleccionados and
 * FilasBalanza look up later. A bulk change takes the ticked ids and goes either to the local
 * database in one statement or through the cloud row by row, and the working copy is kept in step
 * in both cases. For scales, FilasBalanza gathers the rows, one of the two text builders formats
 * them and GuardarTextoBalanza writes the file.
 */
#include "catalogue/uListProductos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "catalogue/uCondicionesLista.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

namespace {

bool TieneColumna(const TDataSet& d, const char* c) { return d.FindField(c) != nullptr; }

// Present, and valued in the current row.
bool ConValor(const TDataSet& d, const char* c) {
  const TField* f = d.FindField(c);
  // The value is asked for only once the field is known to exist and the dataset has a row, so a
  // closed or empty copy simply answers false.
  return f != nullptr && d.Active() && !d.IsEmpty() && !f->IsNull();
}

// "Con"/"Sin" modifications of the last N hours or days.
void AgregarModificados(TCondicionesLista& w, const TModificados& m, const std::string& columna,
                        const std::string& ahora) {
  w.AgregarDesde("Productos." + columna, ahora, m.N, m.Horas, m.Con, !m.Con);
}

std::string Ahora(const TFiltrosProductos& f) { return f.Ahora.empty() ? AhoraISO() : f.Ahora; }

// The sales or stock movements of the products since a moment (`ahora`
// moved back by `modificador`), gathered once for the whole list: the ids
// of the items of the documents whose local time is after it. A document
// more than two days before it (by its ISO date text, whatever its zone) is
// passed over through the date's index before its local time is taken;
// seconds on a shop's years of sales when every line of every product was
// read with its sale's local time.
std::string ProductosDesde(const char* documentos, const char* items, const char* enlace, const char* fecha) {
  // Each use of this subquery needs four bound values in this order: the moment and the modifier
  // for the date bound, then the same two again for the exact local time. With a limit falling on
  // the 9th, the date bound is the 7th, and documents dated from the 7th onwards go on to the
  // exact comparison.
  const std::string c = std::string("D.") + fecha;
  return std::string("SELECT I.idProducto FROM ") + documentos + " D JOIN " + items + " I ON I." + enlace +
         " = D.id WHERE I.idProducto IS NOT NULL AND " + c + " >= date(?, ?, '-2 days') AND " + MomentoLocal(c) +
         " > datetime(?, 'localtime', ?)";
}

// The conditions the list and the export share, in the list's order.
void CondicionesComunes(TCondicionesLista& w, const TFiltrosProductos& f, bool exportar) {
  // Read once, so that every time condition of one query counts back from the same moment even
  // when the filter leaves it empty.
  const std::string ahora = Ahora(f);
  if (f.idFamilia) w.Agregar("Productos.idFamilia = ?", {TValor::Texto(*f.idFamilia)});
  if (f.idProveedor) w.Agregar("Productos.idProveedor = ?", {TValor::Texto(*f.idProveedor)});
  // Missing stock counts as 0 and a product exactly at its minimum is included: stock 5 with
  // minimum 5 gives 0, which passes, while stock 6 gives 1 and does not. Only rows of type 'P'
  // take part.
  if (f.ConFaltantes)
    w.Agregar("Productos.sTipoProducto = 'P' AND coalesce(Productos.rStock, 0) - coalesce(Productos.rStockMinimo, 0) <= 0");
  if (f.SoloActivos) w.Agregar("Productos.bActivo = 'T'");
  if (f.SoloFraccionables) w.Agregar("Productos.bEsFraccionado = 'T'");
  if (f.SoloOferta && !exportar) w.Agregar("Productos.bOferta = 'T'");
  if (f.HorasConMovimientos) {
    const TValor desde = TValor::Texto(ahora), atras = TValor::Texto(ModificadorAtras(*f.HorasConMovimientos, true));
    // A sale or a stock movement is enough. Two subqueries at four placeholders each make the
    // eight values below, and their order must follow the placeholders.
    w.Agregar("(Productos.id IN (" + ProductosDesde("Ventas", "VentasItems", "idVenta", "fDocumento") +
                  ") OR Productos.id IN (" + ProductosDesde("MovStock", "MovStockItems", "idMovStock", "fMovimiento") +
                  "))",
              {desde, atras, desde, atras, desde, atras, desde, atras});
  }
  // (The gathered ids leave out the items without a product: one NULL
  // among them would make NOT IN false for every product.)
  if (f.DiasSinVentas && !exportar) {
    const TValor desde = TValor::Texto(ahora), atras = TValor::Texto(ModificadorAtras(*f.DiasSinVentas, false));
    // NULL NOT IN a non-empty list is NULL in SQL, not true, so the first half is what keeps a row
    // whose id is NULL in the result.
    w.Agregar("(Productos.id IS NULL OR Productos.id NOT IN (" +
                  ProductosDesde("Ventas", "VentasItems", "idVenta", "fDocumento") + "))",
              {desde, atras, desde, atras});
  }
  if (f.Modificados) {
    // The export reads N as hours and asks for products with modifications, whatever the filter's
    // own choices say, and looks at UpdatedOn even when synchronisation is off. The list respects
    // those choices and uses fModificacion when synchronisation is off.
    if (exportar)
      AgregarModificados(w, TModificados{f.Modificados->N, true, true}, "UpdatedOn", ahora);
    else
      AgregarModificados(w, *f.Modificados, f.SincronizacionActiva ? "UpdatedOn" : "fModificacion", ahora);
  }
}

const std::vector<std::string>& ColumnasBusquedaSQL() {
  // The last column belongs to Familias, so a query that searches here must join that table. The
  // code is cast to text so that it is matched as text whatever type it was stored with.
  static const std::vector<std::string> c = {"CAST(Productos.sCodProducto AS TEXT)", "Productos.sEAN",
                                             "Productos.sEAN2", "Productos.sNombre", "Familias.sFamilia"};
  return c;
}

// As text, "10" would sort before "9"; the cast puts 9 first. SQLite reads a leading number and
// gives 0 when there is none, so "12A" sorts as 12 and a code made of letters sorts with the
// zeros.
constexpr const char* kOrdenCodigo = " ORDER BY CAST(Productos.sCodProducto AS INTEGER)";

// The unit-price legend: prefix and factor per reference unit.
struct TUnidadLeyenda {
  const char* Unidad;
  const char* Prefijo;
  const char* Factor;
};
// Unidad is compared with the text stored in sUnidadUMX, so its spelling and accents matter. Both
// the legend and the list of units that blank the visible code are generated from this table, so a
// row added here changes both.
constexpr TUnidadLeyenda kUnidades[] = {
    {"kilogramos", "1 KG $", "1"},      {"metros", "1 M $", "1"},          {"litros", "1 L $", "1"},
    {"gramos", "1 KG $", "1000"},       {"centimetros", "1 M $", "100"},   {"mililitros", "1 L $", "1000"},
    {"cm cúbicos", "1 L $", "1000"},    {"mm cúbicos", "1 L $", "10000"},
};

// Makes an SQL string literal by doubling inner quotes: d'or becomes 'd''or'. It is used here for
// the constants of the unit table, while filter values are bound.
std::string Comillas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
  return r + "'";
}

// A text field with the separator (and line breaks) turned into blanks.
std::string SinSeparador(std::string s, char separador) {
  // A separator of '\0' means there is none, and then only line breaks are replaced. Each
  // replacement is one byte for one byte, so the length does not change.
  for (char& c : s)
    if ((separador != '\0' && c == separador) || c == '\n' || c == '\r') c = ' ';
  return s;
}

// The last 15 characters after 15 zeros.
std::string CeroIzquierda15(const std::string& s) {
  const std::string t = "000000000000000" + s;
  return t.substr(t.size() - 15);
}

// The longest prefix of at most `n` bytes that ends on a character boundary.
std::string CortarUTF8(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  // s[fin] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut would
  // split a character, so it moves back: "aé" is three bytes, and cutting at 2 lands inside the é,
  // which leaves "a".
  size_t fin = n;
  while (fin > 0 && (static_cast<unsigned char>(s[fin]) & 0xC0) == 0x80) --fin;
  return s.substr(0, fin);
}

std::string Precio(double v, const char* formato, char separador) {
  char b[64];
  std::snprintf(b, sizeof b, formato, v);
  std::string s = b;
  // This relies on snprintf writing '.', as it does under the C numeric locale. With ',' as
  // separator and two decimals, 1234.5 becomes "1234,50".
  std::replace(s.begin(), s.end(), '.', separador);
  return s;
}

std::string TextoDeValor(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Texto: return std::string(v.texto());
    case TValor::Tipo::Entero: return std::to_string(v.entero());
    case TValor::Tipo::Real: return RealATextoPunto(v.real(), 4);
    case TValor::Tipo::Logico: return v.logico() ? "T" : "F";
    case TValor::Tipo::Nulo: break;
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------

TColumnasProductos ColumnasDeCopia(const TDataSet& copia) {
  // The first four flags ask only whether the column exists. The last three also need a value in
  // the copy's current row, so the answer depends on where its cursor stands when this is called.
  TColumnasProductos c;
  c.UMX = TieneColumna(copia, "rCantidadUMX") && TieneColumna(copia, "sUnidadUMX");
  c.Oferta = TieneColumna(copia, "bOferta");
  c.RG532923 = TieneColumna(copia, "bRG532923");
  c.Color = TieneColumna(copia, "sColor");
  c.DiasVencimiento = ConValor(copia, "iDiasVencimiento");
  c.DiasConsumoPreferente = ConValor(copia, "iDiasConsumoPreferente");
  c.FechaEnvasado = ConValor(copia, "bImprimirFechaEnvasado");
  return c;
}

// The result is concatenated into SQL, so a number out of range must not reach it: 3 gives
// rPrecioU3, while 0, 1 and 10 all give rPrecioU.
std::string ColumnaListaPrecios(int lista) {
  if (lista <= 1 || lista > 9) return "rPrecioU";
  return "rPrecioU" + std::to_string(lista);
}

// Takes the highest percentage among the active promotions of this kind that run on all seven
// days. Finding none, or failing to read them, gives 0, so the list still opens and its
// PrecioBulto equals Precio.
double PorcentajeBulto() {
  try {
    const double p = ObtenerValorTablaReal(
        "Bonif1rPorcentaje", "Promociones",
        "iTipo = 9 AND bActivo = 'T' AND Cond1iTipoRef = 6 AND Cond1rCantidad = 1.0 AND Bonif1iTipoRef = 6 AND "
        "Bonif1rPorcentaje > 0 AND bLunes = 'T' AND bMartes = 'T' AND bMiercoles = 'T' AND bJueves = 'T' AND "
        "bViernes = 'T' AND bSabado = 'T' AND bDomingo = 'T' ORDER BY Bonif1rPorcentaje DESC LIMIT 1");
    return p == kSinValorReal ? 0 : p;
  } catch (const std::exception& e) {
    LogErrorRutina("PorcentajeBulto", e.what());
    return 0;
  }
}

TSentenciaSQL ConsultaListProductos(const TFiltrosProductos& f, const TColumnasProductos& c, double porcentajeBulto) {
  const std::string p = "Productos." + ColumnaListaPrecios(f.ListaPrecios);
  std::string leyenda = "''";
  std::string visible =
      "CASE WHEN length(Productos.sEAN) = 13 THEN Productos.sEAN ELSE CAST(Productos.sCodProducto AS TEXT) END";
  if (c.UMX) {
    leyenda = "CASE WHEN Productos.rCantidadUMX > 0 THEN CASE Productos.sUnidadUMX";
    std::string unidades;
    // The price is divided by the quantity and scaled to the prefix's unit: 500 gramos at 250
    // gives 1000 * 250 / 500, shown as "1 KG $500.00".
    for (const auto& u : kUnidades) {
      leyenda += std::string(" WHEN ") + Comillas(u.Unidad) + " THEN " + Comillas(u.Prefijo) + " || printf('%.2f', " +
                 u.Factor + " * " + p + " / Productos.rCantidadUMX)";
      unidades += (unidades.empty() ? "" : ", ") + Comillas(u.Unidad);
    }
    leyenda += " ELSE '' END ELSE '' END";
    // With these columns present, the EAN-13 choice above is replaced altogether. The code is
    // blanked under the same conditions that fill the legend, so one of the two is shown: a
    // quantity above 0 with a unit not in the table leaves the legend empty and keeps the code.
    visible = "CASE WHEN Productos.rCantidadUMX > 0 AND Productos.sUnidadUMX IN (" + unidades +
              ") THEN '' ELSE CAST(Productos.sCodProducto AS TEXT) END";
  }
  // Every row starts ticked, so an action on the ticked rows covers the whole result until the
  // user unticks some. PrecioBulto takes the percentage off the price: 200 at 10 percent gives
  // 180. Neto takes the tax out: 121 at 21 percent gives 100, and the 100.0 keeps that division
  // from being done in integers.
  std::string sel = "SELECT 1 AS Seleccionado, Productos.bActivo AS Activo, Productos.id AS id, "
                    "CAST(Productos.sCodProducto AS TEXT) AS Codigo, Productos.sEAN AS EAN, Productos.sEAN2 AS EAN2, "
                    "Productos.sNombre AS Nombre, " +
                    p + " AS Precio, " + p + " - " + p + " * " + RealASQL(porcentajeBulto) +
                    " / 100 AS PrecioBulto, " + p + " / (1 + coalesce(Productos.rPorcIVA, 0) / 100.0) AS Neto, "
                    "Productos.rPrecioU2 / (1 + coalesce(Productos.rPorcIVA, 0) / 100.0) AS Neto2, " +
                    leyenda + " AS LeyendaPrecioPorUnidad, " + visible + " AS CodigoVisible, " +
                    (c.Oferta ? "Productos.bOferta" : "'F'") + " AS Oferta, " +
                    (c.RG532923 ? "Productos.bRG532923" : "'F'") + " AS \"RG 5329/23\", " +
                    (c.Color ? "Productos.sColor" : "'#FFFFFF'") + " AS sColor, " +
                    (c.DiasVencimiento ? "Productos.iDiasVencimiento" : "0") + " AS iDiasVencimiento, " +
                    (c.DiasConsumoPreferente ? "Productos.iDiasConsumoPreferente" : "0") +
                    " AS iDiasConsumoPreferente, " +
                    (c.FechaEnvasado ? "Productos.bImprimirFechaEnvasado" : "'F'") + " AS bImprimirFechaEnvasado";
  for (int i = 2; i <= 9; ++i) sel += ", Productos.rPrecioU" + std::to_string(i) + " AS Precio" + std::to_string(i);
  // The LEFT JOIN keeps products that have no family; they get a blank as Familia instead of NULL.
  sel += ", '   ' AS Talle, Productos.bEsFraccionado AS bEsFraccionado, Productos.rStockMinimo AS \"Stock Minimo\", "
         "Productos.sUrlImage1 AS sUrlImage1, Productos.sEAN AS sEAN, Productos.sEAN2 AS sEAN2, "
         "coalesce(Familias.sFamilia, ' ') AS Familia, Productos.rStock AS Stock "
         "FROM Productos LEFT JOIN Familias ON Familias.id = Productos.idFamilia";
  TCondicionesLista w;
  CondicionesComunes(w, f, false);
  w.AgregarBusquedaEn(ColumnasBusquedaSQL(), f.Busqueda);
  w.Agregar("Productos.DeletedOn IS NULL");
  return w.Sentencia(sel, kOrdenCodigo);
}

TSentenciaSQL ConsultaExportarProductos(const TFiltrosProductos& f) {
  std::string sel = "SELECT Productos.sCodProducto AS \"*Codigo\", Productos.sNombre AS \"*Descripcion\", "
                    "Productos.sEAN AS \"Codigo de Barras\", Productos.sEAN2 AS \"Codigo de Barras 2\", "
                    "Familias.sFamilia AS \"Familia\", Productos.rCostoU AS \"*Costo\", "
                    "Productos.rPrecioU AS \"*Precio de Venta\"";
  for (int i = 2; i <= 9; ++i)
    sel += ", Productos.rPrecioU" + std::to_string(i) + " AS \"*Precio de Venta " + std::to_string(i) + "\"";
  sel += ", Productos.rStockMinimo AS \"Stock Minimo\", Productos.rTopeDescuento AS \"Tope de Descuento\", "
         "Productos.rPorcIVA AS \"IVA\", CASE WHEN Productos.bEsFraccionado = 'T' THEN 'S' ELSE 'N' END AS \"Pesable\", "
         "Productos.sTipoProducto AS \"Tipo\", CASE WHEN Productos.bActivo = 'T' THEN 'S' ELSE 'N' END AS \"Activo\", "
         "Productos.rValorImpInterno AS \"Impuesto Interno\", "
         "CASE WHEN Productos.bPublicarWeb = 'T' THEN 'S' ELSE 'N' END AS \"Publicar en Web\", "
         "Productos.rCantUnidadesPorBulto AS \"Unidades por bulto\", Productos.sAgruparPor AS \"Agrupar Por\", "
         "Productos.sUrlImage1 AS \"URL de la imagen\", Proveedores.sRazonSocial AS \"Proveedor\" "
         "FROM Productos, Familias, Proveedores";
  TCondicionesLista w;
  // These equalities act as inner joins, so a product without a matching family or supplier does
  // not appear in the export, although the list shows it when only its supplier or family is
  // lacking.
  w.Agregar("Familias.id = Productos.idFamilia AND Proveedores.id = Productos.idProveedor");
  CondicionesComunes(w, f, true);
  w.AgregarBusquedaEn({"Productos.sCodProducto", "Productos.sEAN", "Productos.sEAN2", "Productos.sNombre",
                       "Familias.sFamilia"},
                      f.Busqueda);
  w.Agregar("Productos.DeletedOn IS NULL");
  return w.Sentencia(sel, kOrdenCodigo);
}

// ---------------------------------------------------------------------------

TBusquedaProductos::TBusquedaProductos(const std::string& texto) : texto_(AMinusculas(texto)) {}

// The column positions are looked up on the first row and reused, which avoids a search by name
// for each row. One object must therefore serve a single result layout. Columns the result lacks
// are skipped.
bool TBusquedaProductos::operator()(const TDataSet& fila) {
  if (!resuelto_) {
    for (const char* c : {"Codigo", "EAN", "EAN2", "Nombre", "Familia"}) {
      const int i = fila.IndiceCampo(c);
      if (i >= 0) campos_.push_back(i);
    }
    resuelto_ = true;
  }
  // One matching column is enough, and NULL never matches. Text is lowered straight from the
  // stored value; other types go through AsString first, so a numeric code can be searched too.
  for (int i : campos_) {
    const TField& campo = fila.Fields(i);
    if (campo.IsNull()) continue;
    const std::string_view t = campo.Value().texto();
    const std::string valor = t.data() != nullptr && campo.Value().tipo() == TValor::Tipo::Texto
                                  ? AMinusculas(t)
                                  : AMinusculas(campo.AsString());
    if (valor.find(texto_) != std::string::npos) return true;
  }
  return false;
}

void AplicarBusquedaProductos(TkbmMemTable& resultado, const std::string& texto) {
  if (!resultado.Active()) return;
  ControlesDeshabilitados sinControles(resultado);
  // The old filter is switched off and removed before the new one is set, so an empty text ends
  // here with all rows showing. Controls stay disabled until the function returns.
  resultado.SetFiltered(false);
  resultado.SetFilter(nullptr);
  if (texto.empty()) return;
  // The search object remembers its column positions between rows. Holding it by shared pointer
  // lets copies of the filter function use that one object rather than each resolving the columns
  // again.
  auto b = std::make_shared<TBusquedaProductos>(texto);
  resultado.SetFilter([b](const TDataSet& fila) { return (*b)(fila); });
  resultado.SetFiltered(true);
}

// ---------------------------------------------------------------------------

std::string PreguntaCambioValores(TOpcionCambio opcion, bool activar, int n) {
  const std::string verbo = activar ? "ACTIVAR " : "INACTIVAR ";
  const std::string cuenta = std::to_string(n);
  switch (opcion) {
    case TOpcionCambio::Activo: return "¿Confirma " + verbo + cuenta + " Productos?";
    case TOpcionCambio::Familias: return "¿Confirma cambiar la familia de " + cuenta + " productos?";
    case TOpcionCambio::RG532923: return "¿Confirma " + verbo + "la RG 5329/23 en " + cuenta + " Productos?";
  }
  return "";
}

std::vector<std::string> IdsSeleccionados(TkbmMemTable& resultado) {
  std::vector<std::string> ids;
  if (!resultado.Active() || resultado.IsEmpty()) return ids;
  const int sel = resultado.IndiceCampo("Seleccionado"), id = resultado.IndiceCampo("id");
  if (sel < 0 || id < 0) return ids;
  // Rows are read by number instead of stepping the cursor, and the ids come out in the order of
  // the result. A result without either column gives an empty list.
  for (int i = 0; i < resultado.RecordCount(); ++i) {
    if (EstaMarcado(resultado.ValorEn(i, sel))) ids.emplace_back(resultado.ValorEn(i, id).texto());
  }
  return ids;
}

namespace {

// The name goes into the SQL text, where a column cannot be bound, so it comes from this fixed set
// and not from the caller's text.
const char* ColumnaCambio(TOpcionCambio o) {
  switch (o) {
    case TOpcionCambio::Activo: return "bActivo";
    case TOpcionCambio::Familias: return "idFamilia";
    case TOpcionCambio::RG532923: return "bRG532923";
  }
  return "bActivo";
}

// The working copy with its filter off for a scope, put back afterwards.
class SinFiltro {
 public:
  // The members are initialised before the body runs, so the previous filter state is noted and
  // the controls are disabled before the filter goes off. On the way out the destructor's body
  // restores the filter first, and only then does sin_ release the controls. An exception there is
  // logged, since it must not leave a destructor.
  explicit SinFiltro(TkbmMemTable& t) : t_(t), filtrada_(t.Filtered()), sin_(t) { t_.SetFiltered(false); }
  ~SinFiltro() {
    try {
      t_.SetFiltered(filtrada_);
    } catch (const std::exception& e) {
      LogErrorRutina("SinFiltro", e.what());
    }
  }

 private:
  TkbmMemTable& t_;
  bool filtrada_;
  ControlesDeshabilitados sin_;
};

}  // namespace

TResultadoCambio CambiarValoresProductos(TOpcionCambio opcion, const std::string& valor,
                                         const std::vector<std::string>& ids, TkbmMemTable& copia) {
  TResultadoCambio r;
  if (ids.empty()) return r;
  const std::string columna = ColumnaCambio(opcion);
  // Without these columns the copy cannot be updated. The local route can still change the
  // database in that case, but the cloud route saves from the copy and has to stop.
  const bool abierta = copia.Active() && copia.FindField(columna) != nullptr && copia.FindField("id") != nullptr;
  if (EsTablaLocal("Productos")) {
    const std::string ahora = FechaAISO(Now());
    // The ids travel as one JSON array, such as ["a","b"], which json_each unfolds into rows. The
    // statement thus keeps four parameters however many products are ticked, and it either changes
    // them all or none.
    const std::string sql = "UPDATE Productos SET " + columna +
                            " = ?, UpdatedOn = NULL, fModificacion = ?, sOperadorModificacion = ? "
                            "WHERE id IN (SELECT value FROM json_each(?))";
    std::string error;
    if (!EjecutarQuery("Productos", sql,
                       {TParametroSQL(1, TValor::Texto(valor)), TParametroSQL(2, TValor::Texto(ahora)),
                        TParametroSQL(3, TValor::Texto(ExtraerUsuario(LocalPOS.lastuser))),
                        TParametroSQL(4, TValor::Texto(nlohmann::json(ids).dump()))},
                       error)) {
      r.Errores.push_back(error.empty() ? "Error al actualizar los productos" : error);
      return r;
    }
    // This counts the ids requested, not the rows the statement matched.
    r.Cambiados = static_cast<int>(ids.size());
    if (!abierta) return r;
    const std::unordered_set<std::string> elegidos(ids.begin(), ids.end());
    SinFiltro sinFiltro(copia);
    // The database is already changed here; this pass repeats the same values in memory. The
    // filter has to be off, or chosen products it hides would keep their old values. UpdatedOn is
    // emptied just as in the statement, and both stamp columns are optional in the copy.
    const int iId = copia.IndiceCampo("id");
    TField* upd = copia.FindField("UpdatedOn");
    TField* fmod = copia.FindField("fModificacion");
    for (copia.First(); !copia.Eof(); copia.Next()) {
      if (elegidos.count(std::string(copia.Fields(iId).Value().texto())) == 0) continue;
      copia.Edit();
      copia.FieldByName(columna).SetAsString(valor);
      if (upd != nullptr) upd->Clear();
      if (fmod != nullptr) fmod->SetAsString(ahora);
      copia.Post();
    }
    return r;
  }
  // Through the cloud, one product at a time.
  if (!abierta) {
    r.Errores.push_back("No se encuentran los productos en memoria");
    return r;
  }
  SinFiltro sinFiltro(copia);
  for (const std::string& id : ids) {
    if (!copia.Locate("id", {TValor::Texto(id)})) {
      r.Errores.push_back("No se encuentra el id del producto: " + id);
      continue;
    }
    TField& campo = copia.FieldByName(columna);
    // Kept so that a refused save can be undone. The new value must be posted to the copy first
    // because GuardarProductoCopia works from the copy.
    const TValor antes = campo.Value();
    const std::string codigo = copia.FindField("sCodProducto") ? copia.FieldByName("sCodProducto").AsString() : id;
    copia.Edit();
    campo.SetAsString(valor);
    copia.Post();
    std::string error;
    if (GuardarProductoCopia(copia, error)) {
      ++r.Cambiados;
      continue;
    }
    // Only this product goes back to its old value. Those already saved stay changed and the loop
    // continues, so Cambiados and Errores can both be filled in one result.
    copia.Edit();
    copia.FieldByName(columna).SetValue(antes);
    copia.Post();
    r.Errores.push_back(codigo + ": " + error);
  }
  return r;
}

// ---------------------------------------------------------------------------

bool GuardarFamilia(TkbmMemTable& familias, bool nueva, std::string& error) {
  std::string texto;
  bool ok = false;
  try {
    // A new family is marked active before it is inserted; an existing one keeps its bActivo. An
    // exception is turned into the error text, so callers get false instead, and `error` is left
    // untouched on success.
    if (nueva) {
      familias.Edit();
      familias.FieldByName("bActivo").SetAsString("T");
      familias.Post();
      ok = AgregarRegistro("Familias", "id", familias, texto);
    } else {
      ok = ActualizarRegistro("Familias", "id", familias, texto);
    }
  } catch (const std::exception& e) {
    texto = e.what();
  }
  if (!ok) error = "Error guardando la Familia: \n" + texto;
  return ok;
}

void CompletarFamilia(TkbmMemTable& familias) {
  const std::pair<const char*, const char*> nulos[] = {{"sFamilia", ""}, {"bFavorito", "F"}, {"bActivo", "T"}};
  bool cambia = false;
  // A first pass only looks for NULLs, so a complete record is never put into edit mode or posted.
  // Columns the table lacks are passed over, and values already present, even empty text, stay as
  // they are.
  for (const auto& [c, v] : nulos)
    if (const TField* f = familias.FindField(c); f != nullptr && f->IsNull()) cambia = true;
  if (!cambia) return;
  familias.Edit();
  for (const auto& [c, v] : nulos)
    if (TField* f = familias.FindField(c); f != nullptr && f->IsNull()) f->SetAsString(v);
  familias.Post();
}

// ---------------------------------------------------------------------------

std::vector<TFilaBalanza> FilasBalanza(TkbmMemTable& resultado) {
  std::vector<TFilaBalanza> filas;
  if (!resultado.Active() || resultado.IsEmpty()) return filas;
  auto indice = [&](const char* c) { return resultado.IndiceCampo(c); };
  const int sel = indice("Seleccionado"), fam = indice("Familia"), cod = indice("Codigo"), nom = indice("Nombre"),
            ean = indice("EAN"), pre = indice("Precio"), fra = indice("bEsFraccionado");
  // A missing column gives empty text, and values that are not text are converted, so a numeric
  // code still reaches the file.
  auto texto = [&](int fila, int campo) {
    if (campo < 0) return std::string();
    const TValor& v = resultado.ValorEn(fila, campo);
    return v.tipo() == TValor::Tipo::Texto ? std::string(v.texto()) : TextoDeValor(v);
  };
  for (int i = 0; i < resultado.RecordCount(); ++i) {
    if (!EstaMarcado(resultado.ValorEn(i, sel))) continue;
    TFilaBalanza f;
    f.Familia = fam < 0 || resultado.ValorEn(i, fam).EsNulo() ? " " : texto(i, fam);
    f.Codigo = texto(i, cod);
    f.Nombre = texto(i, nom);
    f.EAN = texto(i, ean);
    if (pre >= 0) {
      const TValor& p = resultado.ValorEn(i, pre);
      // A price that is neither real nor integer, NULL included, becomes 0.
      f.Precio = p.tipo() == TValor::Tipo::Real ? p.real() : p.tipo() == TValor::Tipo::Entero ? double(p.entero()) : 0;
    }
    f.Fraccionado = texto(i, fra) == "T";
    filas.push_back(std::move(f));
  }
  return filas;
}

std::string TextoBalanzaCSV(const std::vector<TFilaBalanza>& filas, char separadorDecimal) {
  // The field separator must differ from the decimal one: '.' gives ',' between fields and ','
  // gives ';'. Anything else gives no separator at all, and the fields run together.
  const std::string s = separadorDecimal == '.' ? "," : separadorDecimal == ',' ? ";" : "";
  const char sep = s.empty() ? '\0' : s[0];
  std::string r = "Nombre de la sección:" + s + "Código de PLU" + s + "Descripción:" + s + "Número de PLU" + s +
                  "Precio Lista 1" + s + "Precio Lista 2" + s + "Tipo de Venta" + s + "Vencimiento\n";
  for (const TFilaBalanza& f : filas) {
    const std::string codigo = SinSeparador(f.Codigo, sep);
    // The code fills both the PLU code and PLU number columns. The second price list is written as
    // zero, and the type of sale and expiry are the same on every line.
    r += SinSeparador(f.Familia, sep) + s + codigo + s + SinSeparador(f.Nombre, sep) + s + codigo + s +
         SinSeparador(Precio(f.Precio, "%.2f", separadorDecimal), sep) + s +
         SinSeparador(Precio(0, "%.2f", separadorDecimal), sep) + s + "S   " + s + "0\n";
  }
  return r;
}

// Each record is 161 bytes and a line break: code twice, EAN, a name of 100, the price and one
// letter, the numeric fields being 15 wide. With ',' as separator a price of 1234.5 is written as
// 00000001234,500.
std::string TextoBalanzaTXT(const std::vector<TFilaBalanza>& filas, char separadorDecimal) {
  std::string r;
  for (const TFilaBalanza& f : filas) {
    std::string nombre;
    for (size_t i = 0; i < f.Nombre.size(); ++i) {
      // In UTF-8 this letter takes two bytes, hence the comparison of two and the extra step. Only
      // a to z are raised to capitals; the bytes of other accented letters pass through unchanged.
      if (f.Nombre.compare(i, 2, "Á") == 0) {
        nombre += 'A';
        ++i;
        continue;
      }
      const char c = f.Nombre[i];
      nombre += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // The width is counted in bytes. Cutting on a character boundary may leave fewer than 100, and
    // the padding then fills the rest so that the fields after the name keep their position.
    nombre = CortarUTF8(SinSeparador(nombre, '\t'), 100);
    nombre.resize(100, ' ');
    const std::string codigo = CeroIzquierda15(SinSeparador(f.Codigo, '\t'));
    r += codigo + codigo + CeroIzquierda15(SinSeparador(f.EAN, '\t')) + nombre +
         CeroIzquierda15(Precio(f.Precio, "%.3f", separadorDecimal)) + (f.Fraccionado ? "P" : "U") + "\n";
  }
  return r;
}

void GuardarTextoBalanza(const std::string& archivo, const std::string& texto) {
  EscribirArchivoSeguro(archivo, texto, 0644);
}
