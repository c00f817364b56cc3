/*
 * Computes new product prices in SQL for a preview, then writes the ticked ones to the products
 * and to their in-memory copy. ConsultaListPrecios turns the rule into a query, FilasCambioPrecio
 * collects the marked rows of its result, CambiarPreciosProductos stores them and
 * InformeCambioPrecios words the outcome. The same rule must be passed to the query and to the
 * write, because it decides which price column is read and which is overwritten. A price, margin
 * or cost that could not be computed travels as an empty optional, so it is never mistaken for
 * zero.
 */
#include "catalogue/uListPrecios.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "catalogue/uCondicionesLista.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"

namespace {

// The result columns, in query order; the search may look in any of them.
constexpr const char* kColumnasPrecios[] = {
    "Seleccionado", "id",          "Codigo",      "EAN",       "Nombre",    "CostoU",       "CostoSinIVA", "Precio",
    "Margen",       "MargenReal",  "PrecioNuevo", "UltCompra", "Proveedor", "Stock Minimo", "Familia",     "Stock"};

// Accepts integers and numeric text as well as reals, because a computed SQL column can arrive as
// either. An absent column, a null or unreadable text gives an empty result.
std::optional<double> Real(const TDataSet& d, int fila, int campo) {
  if (campo < 0) return std::nullopt;
  const TValor& v = d.ValorEn(fila, campo);
  if (v.tipo() == TValor::Tipo::Real) return v.real();
  if (v.tipo() == TValor::Tipo::Entero) return static_cast<double>(v.entero());
  if (v.tipo() == TValor::Tipo::Texto) {
    double r = 0;
    if (LeerRealPunto(std::string(v.texto()), r)) return r;
  }
  return std::nullopt;
}

// What one row writes, by the rule read when "Cambiar" is pressed.
struct TEscritura {
  std::string id, Nombre;
  // Position of the product in the working copy, taken before any write so that the row can be
  // found again without a search.
  TDataSet::Bookmark Fila = 0;
  double Precio = 0;
  // Empty means that the column is cleared if the rule writes it, not that it is skipped.
  std::optional<double> Margen, Costo;
};

}  // namespace

// Takes a comma or a point, so "0,25" gives 0.25. Unreadable text, zero and negatives fall back to
// 0.1; the negated comparison also catches NaN.
double PasoRedondeo(const std::string& texto) {
  std::string t = texto;
  std::replace(t.begin(), t.end(), ',', '.');
  double v = 0;
  if (!LeerRealPunto(t, v) || !(v > 0)) return 0.1;
  return v;
}

// A currency without decimals gets whole steps from 10 up. Otherwise the steps are shown with the
// given separator, which PasoRedondeo can read back when it is a comma or a point.
std::vector<std::string> PasosRedondeo(int decimalesMoneda, char separadorDecimal) {
  if (decimalesMoneda < 1) return {"10", "100", "1000", "10000"};
  std::vector<std::string> pasos = {"0.10", "0.25", "0.50", "1.00", "2.00", "5.00", "10.00", "100.00"};
  for (std::string& p : pasos) std::replace(p.begin(), p.end(), '.', separadorDecimal);
  return pasos;
}

// The result is pasted into the statement as a column name, so it is taken from the fixed list and
// anything unknown becomes empty, which turns the search off.
std::string ColumnaFiltroPrecios(const std::string& campo) {
  for (const char* c : kColumnasPrecios)
    if (campo == c) return c;
  if (campo == "sNombre") return "Nombre";
  return "";
}

// The query is nested because SQL cannot use an alias within the SELECT that defines it. The
// innermost level reads price P and margin MG, the next adds factor F and base B, the next the new
// price N, and the outer ones name the columns and search them.
TSentenciaSQL ConsultaListPrecios(const TFiltrosPrecios& f, const TReglaPrecio& regla) {
  const std::string ahora = f.Ahora.empty() ? AhoraISO() : f.Ahora;
  // A list number above 7 falls back to 1 here and in CambiarPreciosProductos, so the price shown
  // and the column written stay the same one.
  const std::string p = "Productos." + ColumnaListaPrecios(regla.Lista > 7 ? 1 : regla.Lista);
  // Shared by the price and the supplier subqueries, so both pick the purchase by the same order,
  // the latest fCarga first.
  const std::string ultima =
      "FROM ComprasItems CI JOIN Compras C ON C.id = CI.idCompra WHERE CI.idProducto = Productos.id "
      "ORDER BY C.fCarga DESC LIMIT 1";
  std::string interna =
      "SELECT Productos.id AS id, CAST(Productos.sCodProducto AS TEXT) AS Codigo, Productos.sEAN AS EAN, "
      "Productos.sNombre AS Nombre, Productos.rCostoU AS CostoU, "
      "Productos.rCostoU / (coalesce(Productos.rPorcIVA, 0) / 100.0 + 1) AS CostoSinIVA, " +
      p + " AS P, Productos.rMargenGanancia AS MG, coalesce((SELECT CI.rPrecioU " + ultima +
      "), Productos.rCostoU) AS UltCompra, coalesce((SELECT (SELECT PR.sRazonSocial FROM Proveedores PR WHERE PR.id "
      "= C.idProveedor) " + ultima + "), '') AS Proveedor, Productos.rStockMinimo AS \"Stock Minimo\", "
      "coalesce(Familias.sFamilia, ' ') AS Familia, Productos.rStock AS Stock "
      "FROM Productos LEFT JOIN Familias ON Familias.id = Productos.idFamilia";
  TCondicionesLista w;
  // Parameter versions up to 1 match the family by its name, later ones by its id; the name is not
  // used in the second case.
  if (f.idFamilia) {
    if (f.VersionParametros <= 1)
      w.AgregarBusqueda("Familias.sFamilia", f.NombreFamilia);
    else
      w.Agregar("Productos.idFamilia = ?", {TValor::Texto(*f.idFamilia)});
  }
  if (f.idProveedor) w.Agregar("Productos.idProveedor = ?", {TValor::Texto(*f.idProveedor)});
  if (f.SoloActivos) w.Agregar("Productos.bActivo = 'T'");
  w.Agregar("Productos.DeletedOn IS NULL");
  // IS NOT also keeps products whose price is null; with <> the comparison would be null and drop
  // them.
  if (f.NoVerPrecioCero) w.Agregar("Productos.rPrecioU IS NOT 0");
  if (f.DiasConCompras)
    w.Agregar("EXISTS (SELECT 1 FROM ComprasItems CI JOIN Compras C ON C.id = CI.idCompra WHERE CI.idProducto = "
              "Productos.id AND " + MomentoLocal("C.fDocumento") + " > datetime(?, 'localtime', ?))",
              {TValor::Texto(ahora), TValor::Texto(ModificadorAtras(*f.DiasConCompras, false))});
  if (f.Modificados) {
    const TModificados& m = *f.Modificados;
    w.AgregarDesde(f.SincronizacionActiva ? "Productos.UpdatedOn" : "Productos.fModificacion", ahora, m.N, m.Horas,
                   m.Con, !m.Con);
  }
  interna += w.Texto();

  std::string factor;
  // The factor multiplies the base: a product margin of 30 gives 1.3. The default case keeps the
  // present ratio of price to cost, so price 150, cost 100 and last purchase 110 give 165 over the
  // last purchase. NULLIF turns a zero cost into a null factor, hence no new price rather than a
  // division by zero.
  switch (regla.Margen) {
    case mpDelProducto: factor = "(MG / 100.0 + 1)"; break;
    case mpManual: factor = RealASQL(regla.MargenManual / 100 + 1); break;
    default: factor = "(P / NULLIF(CostoU, 0))"; break;
  }
  const std::string base = regla.Base == bpUltimaCompra ? "UltCompra" : regla.Base == bpVenta ? "P" : "CostoU";
  const std::string media = "SELECT *, " + factor + " AS F, " + base + " AS B FROM (" + interna + ")";
  // The step rounding works on ten-thousandths as Currency counts them, in
  // whole numbers: the price to four decimals, then the nearest multiple of
  // the step, halves away from zero (1.15 with the step 0.10 is 1.20, not
  // the 1.10 a binary division gives).
  const int64_t paso = std::max<int64_t>(1, std::llround(PasoRedondeo(regla.Paso) * Currency::kEscala));
  const std::string s = std::to_string(paso);
  // Adding the step to the doubled amount before the integer division rounds to the nearest
  // multiple. With step 0.25, 1.13 is 11300: (22600 + 2500) / 5000 is 5, times 2500 is 12500, so
  // 1.25. The sign is taken off first and put back last, so negatives mirror positives. An amount
  // under half a step becomes 0.
  const std::string nuevo =
      regla.Redondeo ? "(CAST((CAST(abs(round(F * B * 10000)) AS INTEGER) * 2 + " + s + ") / (2 * " + s +
                           ") AS INTEGER) * " + s + " * (CASE WHEN F * B < 0 THEN -1 ELSE 1 END) / 10000.0)"
                     : "F * B";
  // Margen comes from the factor before rounding, MargenReal from the final price against the
  // base. Base 10 with factor 1.33 and step 0.50 gives 13.50, so Margen is 33 and MargenReal 35.
  std::string sql =
      "SELECT * FROM (SELECT 1 AS Seleccionado, id, Codigo, EAN, Nombre, CostoU, CostoSinIVA, coalesce(P, 0) AS "
      "Precio, (F - 1) * 100 AS Margen, (N / NULLIF(B, 0) - 1) * 100 AS MargenReal, N AS PrecioNuevo, UltCompra, "
      "Proveedor, \"Stock Minimo\", Familia, Stock FROM (SELECT *, " +
      nuevo + " AS N FROM (" + media + ")))";
  TParametrosSQL parametros = w.Parametros();
  const std::string columna = ColumnaFiltroPrecios(f.CampoFiltro);
  // The search sits outside the nested query so that it can use result names such as UltCompra.
  // Its placeholder is the last in the text, so its value must be numbered after those of the
  // inner conditions.
  if (!f.Busqueda.empty() && !columna.empty()) {
    sql += " WHERE \"" + columna + "\" LIKE ?";
    parametros.emplace_back(static_cast<int>(parametros.size() + 1), TValor::Texto("%" + f.Busqueda + "%"));
  }
  // Codigo is text in the result; the cast puts 9 before 10.
  sql += " ORDER BY CAST(Codigo AS INTEGER)";
  return {sql, parametros};
}

// Reads the rows by index, leaving the table's current record where it was. An inactive or empty
// table gives no rows.
std::vector<TFilaCambioPrecio> FilasCambioPrecio(TkbmMemTable& resultado) {
  std::vector<TFilaCambioPrecio> filas;
  if (!resultado.Active() || resultado.IsEmpty()) return filas;
  const int sel = resultado.IndiceCampo("Seleccionado"), id = resultado.IndiceCampo("id"),
            nom = resultado.IndiceCampo("Nombre");
  for (int i = 0; i < resultado.RecordCount(); ++i) {
    // Without the Seleccionado column no row counts as ticked, so nothing is changed by default.
    if (sel < 0 || !EstaMarcado(resultado.ValorEn(i, sel))) continue;
    TFilaCambioPrecio f;
    f.id = std::string(resultado.ValorEn(i, id).texto());
    f.Nombre = nom < 0 ? "" : std::string(resultado.ValorEn(i, nom).texto());
    // A null new price stays empty here; CambiarPreciosProductos then lists the product in
    // SinPrecio instead of writing 0.
    f.PrecioNuevo = Real(resultado, i, resultado.IndiceCampo("PrecioNuevo"));
    f.Margen = Real(resultado, i, resultado.IndiceCampo("Margen"));
    f.CostoU = Real(resultado, i, resultado.IndiceCampo("CostoU"));
    f.UltCompra = Real(resultado, i, resultado.IndiceCampo("UltCompra"));
    filas.push_back(std::move(f));
  }
  return filas;
}

// Works in two phases: all values are prepared first, then written either in one local statement
// or product by product through the cloud. A product absent from the copy ends the call in the
// first phase, with its name in Faltante and nothing written.
TResultadoCambioPrecios CambiarPreciosProductos(TkbmMemTable& copia, const std::vector<TFilaCambioPrecio>& filas,
                                                const TReglaPrecio& regla) {
  TResultadoCambioPrecios r;
  if (filas.empty() || !copia.Active() || copia.IsEmpty()) return r;
  const std::string columna = ColumnaListaPrecios(regla.Lista > 7 ? 1 : regla.Lista);
  // The stored margin is rewritten only along with rPrecioU, and not when the rule moves the cost.
  const bool margen = columna == "rPrecioU" && !regla.ModificarCosto;
  ControlesDeshabilitados sinControles(copia);
  // A filter still in force would hide rows from the loop below, and their products would be
  // reported as missing.
  copia.SetFiltered(false);
  copia.SetFilter(nullptr);

  // Every ticked product is found before anything is written.
  std::unordered_map<std::string, TDataSet::Bookmark> filasCopia;
  const int iId = copia.IndiceCampo("id");
  const int iCosto = copia.IndiceCampo("rCostoU");
  for (copia.First(); !copia.Eof(); copia.Next())
    filasCopia.emplace(std::string(copia.Fields(iId).Value().texto()), copia.GetBookmark());
  std::vector<TEscritura> escrituras;
  for (const TFilaCambioPrecio& f : filas) {
    const auto it = filasCopia.find(f.id);
    if (it == filasCopia.end()) {
      r.Faltante = f.Nombre;
      return r;
    }
    if (!f.PrecioNuevo) {
      r.SinPrecio.push_back(f.Nombre);
      continue;
    }
    TEscritura e{f.id, f.Nombre, it->second, RedondearA4Decimales(*f.PrecioNuevo), std::nullopt, std::nullopt};
    // A rule without a factor has no margin: it stays empty, not 0.
    if (margen && f.Margen) e.Margen = RedondearA4Decimales(*f.Margen);
    // The cost follows the base of the rule: the last purchase price as it is, the old cost scaled
    // by the margin, or the cost the query returned. With 10 % over the sale price, a cost of 80
    // becomes 88.
    if (regla.ModificarCosto) {
      if (regla.Base == bpUltimaCompra) {
        e.Costo = f.UltCompra;
      } else if (regla.Base == bpVenta) {
        // Fields reads the current record, so the copy has to stand on this product first.
        copia.GotoBookmark(it->second);
        const TField& costo = copia.Fields(iCosto);
        // Without a factor the cost stays what it was (never emptied).
        if (!costo.IsNull()) e.Costo = f.Margen ? costo.AsFloat() * (1 + *f.Margen / 100) : costo.AsFloat();
      } else {
        e.Costo = f.CostoU;
      }
      if (e.Costo) e.Costo = RedondearA4Decimales(*e.Costo);
    }
    escrituras.push_back(std::move(e));
  }
  if (escrituras.empty()) return r;

  // One moment for the whole change, so the database and the copy carry the same fModificacion.
  const std::string ahora = FechaAISO(Now());
  // The row of the working copy takes the values written.
  auto aplicar = [&](const TEscritura& e, bool local) {
    copia.GotoBookmark(e.Fila);
    copia.Edit();
    copia.FieldByName(columna).SetAsFloat(e.Precio);
    if (margen) {
      if (e.Margen)
        copia.FieldByName("rMargenGanancia").SetAsFloat(*e.Margen);
      else
        copia.FieldByName("rMargenGanancia").Clear();
    }
    if (regla.ModificarCosto) {
      if (e.Costo)
        copia.FieldByName("rCostoU").SetAsFloat(*e.Costo);
      else
        copia.FieldByName("rCostoU").Clear();
    }
    // Matches the coalesce in the UPDATE below: writing another price list must not leave the main
    // price null.
    if (TField* p = copia.FindField("rPrecioU"); p != nullptr && p->IsNull()) p->SetAsFloat(0);
    // Set for the local path alone, where the UPDATE makes the same two changes in the table; the
    // cloud path leaves these fields untouched here.
    if (local) {
      if (TField* u = copia.FindField("UpdatedOn")) u->Clear();
      if (TField* m = copia.FindField("fModificacion")) m->SetAsString(ahora);
    }
    copia.Post();
  };

  // The local table takes all products in a single UPDATE fed by one JSON array. The statement
  // applies as a whole, and the copy is touched only after it succeeds, so a failure leaves both
  // as they were.
  if (EsTablaLocal("Productos")) {
    nlohmann::json datos = nlohmann::json::array();
    for (const TEscritura& e : escrituras) {
      nlohmann::json o = {{"id", e.id}, {"p", e.Precio}};
      // A margin left out of the object reads as NULL through json_extract, so rMargenGanancia is
      // emptied just as aplicar clears it in the copy.
      if (e.Margen) o["m"] = *e.Margen;
      o["c"] = e.Costo ? nlohmann::json(*e.Costo) : nlohmann::json(nullptr);
      datos.push_back(std::move(o));
    }
    std::string sets = columna + " = json_extract(J.value, '$.p')";
    if (margen) sets += ", rMargenGanancia = json_extract(J.value, '$.m')";
    if (regla.ModificarCosto) sets += ", rCostoU = json_extract(J.value, '$.c')";
    // Added only for the other lists, since rPrecioU is already assigned above when it is the
    // chosen column.
    if (columna != "rPrecioU") sets += ", rPrecioU = coalesce(Productos.rPrecioU, 0)";
    const std::string sql = "UPDATE Productos SET " + sets +
                            ", UpdatedOn = NULL, fModificacion = ?, sOperadorModificacion = ? FROM json_each(?) AS J "
                            "WHERE Productos.id = json_extract(J.value, '$.id')";
    std::string error;
    if (!EjecutarQuery("Productos", sql,
                       {TParametroSQL(1, TValor::Texto(ahora)),
                        TParametroSQL(2, TValor::Texto(ExtraerUsuario(LocalPOS.lastuser))),
                        TParametroSQL(3, TValor::Texto(datos.dump()))},
                       error)) {
      r.Errores.push_back("Error guardando el producto: \n" + error);
      return r;
    }
    for (const TEscritura& e : escrituras) aplicar(e, true);
    r.Cambiados = static_cast<int>(escrituras.size());
    return r;
  }
  // Through the cloud, one product at a time; a refused one is put back.
  const std::vector<std::string> columnas = {columna, "rMargenGanancia", "rCostoU", "rPrecioU"};
  // Each product succeeds or fails by itself, so one call can return both a count in Cambiados and
  // entries in Errores.
  for (const TEscritura& e : escrituras) {
    copia.GotoBookmark(e.Fila);
    // Holds the old values of the price, margin and cost columns that aplicar may change. When
    // columna is rPrecioU it is saved twice with the same value, which does no harm on restoring.
    std::vector<std::pair<TField*, TValor>> antes;
    for (const std::string& c : columnas)
      if (TField* campo = copia.FindField(c)) antes.emplace_back(campo, campo->Value());
    aplicar(e, false);
    std::string error;
    if (GuardarProductoCopia(copia, error)) {
      ++r.Cambiados;
      continue;
    }
    // Returns by bookmark, so the restore does not depend on which record is current after the
    // save.
    copia.GotoBookmark(e.Fila);
    copia.Edit();
    for (auto& [campo, valor] : antes) campo->SetValue(valor);
    copia.Post();
    r.Errores.push_back("Error guardando el producto: \n" + e.Nombre + ": " + error);
  }
  return r;
}

// Gives empty text when nothing was changed or skipped. Faltante and Errores are not included, so
// the caller has to report them itself.
std::string InformeCambioPrecios(const TResultadoCambioPrecios& r) {
  std::string texto;
  if (r.Cambiados > 0)
    texto = "Se cambiaron correctamente el precio en " + std::to_string(r.Cambiados) + " producto(s)";
  if (!r.SinPrecio.empty()) {
    std::string nombres;
    for (const std::string& n : r.SinPrecio) nombres += (nombres.empty() ? "" : ", ") + n;
    texto += (texto.empty() ? "" : "\n") + std::string("Sin precio nuevo, no se cambiaron: ") + nombres;
  }
  return texto;
}
