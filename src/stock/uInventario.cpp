/*
 * Lets counted stock be set against computed stock and turns the differences into one stock
 * movement. A recalculation refreshes the products' stock, the list is loaded from them with count
 * equal to stock, and counts are then typed or read from a sheet into the current row. The save
 * narrows the list to the rows that differ, builds a header and its items in memory, and writes
 * them through a local transaction or row by row to the cloud, depending on each table's kind. The
 * list has a single filter slot and a single current row shared by these steps, so a step that
 * replaces the filter has to be followed by FiltrarProductos to bring the user's view back.
 */
#include "stock/uInventario.h"

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uLeerPlanilla.h"
#include "data/uRegistroGenerico.h"
#include "data/uRegistrosLocales.h"
#include "data/uStock.h"
#include "data/uTablasLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

namespace {

// The tables whose indexes RecalcularAlAbrir asks for before the full recalculation; Refrescar
// does not go through them again.
const char* const kTablasStock[] = {"Ventas",   "VentasItems",  "VentasStock", "MovStock",
                                    "MovStockItems", "Compras", "ComprasItems", "Stockenfecha"};

// The sheet bounds: 101 header cells, the header row and 100,000 data rows.
constexpr int kColumnasPlanilla = 101;
constexpr int kFilasPlanilla = 100001;

// An empty searched text is found at position 0, so a filter switched on with no text lets the row
// through.
bool Contiene(const std::string& texto, const std::string& buscado) {
  return AMinusculas(texto).find(AMinusculas(buscado)) != std::string::npos;
}

// A missing column and a null one both read as "", so a caller that must tell them apart has to
// look at the field itself, as FilaInventarioVisible does.
std::string Texto(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Null and missing read as 0: a product with null stock that is counted as 0 therefore shows no
// difference and gives no item.
double Real(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

// The one test behind both the "only differences" filter and the choice of rows to save. The
// comparison is exact, which works because an untouched row holds the same stored value in both
// columns.
bool Difiere(const TDataSet& d) { return Real(d, "Stock") != Real(d, "Stock_Fisico"); }

// A column the table lacks is passed over in silence, so the same code fills tables whose layout
// has fewer columns.
void Poner(TDataSet& d, const char* campo, TValor v) {
  if (TField* f = d.FindField(campo)) f->SetValue(v);
}

// The ids an in-memory table holds (all rows, whatever its filter), read
// once per save so that each new id is checked against them at once.
std::unordered_set<std::string> IdsDe(TkbmMemTable* tabla) {
  std::unordered_set<std::string> r;
  if (tabla == nullptr || !tabla->Active()) return r;
  const int campo = tabla->IndiceCampo("id");
  if (campo < 0) return r;
  // The table belongs to the main window, so its filter switch is remembered here and put back
  // after the scan; the filter itself is not replaced.
  const bool filtrada = tabla->Filtered();
  tabla->SetFiltered(false);
  for (int i = 0; i < tabla->RecordCount(); ++i) {
    const TValor& v = tabla->ValorEn(i, campo);
    // A null id or one of another kind cannot equal a new text id, so it is left out.
    if (v.tipo() == TValor::Tipo::Texto) r.emplace(v.texto());
  }
  tabla->SetFiltered(filtrada);
  return r;
}

// A new id that none of `usados` is; it joins them.
std::string IdNuevo(std::unordered_set<std::string>& usados) {
  std::string id = NuevoGUID();
  while (usados.count(id) != 0) id = NuevoGUID();
  // Joining the set at once keeps two items of the same save apart, although neither is in the
  // window's table yet.
  usados.insert(id);
  return id;
}

// The header name of a sheet cell, as the import compares it: ASCII letters
// in lower case, every other byte as written.
bool EsColumnaCodigo(const std::string& t) {
  // Blanks at the ends are not trimmed: "Codigo", "*CODIGO" and "* codigo" match, " codigo" does
  // not.
  const std::string m = AMinusculas(t);
  return m == "codigo" || m == "*codigo" || m == "* codigo";
}
bool EsColumnaStockFisico(const std::string& t) {
  const std::string m = AMinusculas(t);
  // The last form is written as the two UTF-8 bytes of an accented i. The second escape ends at
  // the "s" because that letter is no hexadecimal digit; one placed there would be swallowed into
  // the escape.
  return m == "stock_fisico" || m == "stock fisico" || m == "stock_f\xc3\xadsico";
}

// The count of a sheet cell; nothing for a text that is no count. A text
// is read as an amount ("1.234,56" and "1,234.56" are both 1234.56, "1.500"
// under es_AR is 1500), never as the part of it a plain number reader takes.
std::optional<double> CantidadDeCelda(const TCeldaPlanilla& c) {
  switch (c.clase) {
    case TCeldaPlanilla::Clase::Numero: return c.numero;
    case TCeldaPlanilla::Clase::Logico: return c.logico ? 1 : 0;
    case TCeldaPlanilla::Clase::Texto: {
      // A text count passes through an amount of four decimals, while a numeric cell is taken as
      // the sheet holds it.
      const std::optional<Currency> v = LeerImporte(RecortarBlancos(c.texto));
      // An unreadable text must stay distinct from 0: the import skips and tells the first, but
      // stores the second as a real count.
      if (!v) return std::nullopt;
      return v->ToDouble();
    }
    // An empty cell leaves the switch and counts as 0, so a code with nothing beside it sets that
    // product's count to 0 and is not among the skipped rows.
    case TCeldaPlanilla::Clase::Vacia: break;
  }
  return 0.0;
}

std::string AvisoFilasOmitidas(int filas) {
  return "Se omitieron " + std::to_string(filas) +
         (filas == 1 ? " fila sin una cantidad válida." : " filas sin una cantidad válida.");
}

// The INSERT of the items, as AgregarRegistroLocal writes a row (the
// creation stamps set, UpdatedOn left NULL so the rows wait for upload),
// built once for the save: every item has the same columns, only the values
// change.
class TInsercionItems {
 public:
  explicit TInsercionItems(TkbmMemTable& items) {
    // The moment and the operator are taken once here, so all the items of a save carry the same
    // creation stamp.
    const std::string ahora = FechaAISO(Now());
    const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
    std::string columnas, marcas;
    for (int i = 0; i < items.FieldCount(); ++i) {
      const std::string& nombre = items.Fields(i).FieldName();
      // Columns whose name starts with two underscores exist only in memory; naming one in the
      // INSERT would make the statement fail.
      if (nombre.rfind("__", 0) == 0) continue;
      const std::string m = AMayusculas(nombre);
      TValor fijo;
      bool esFijo = false;
      // A fixed value replaces whatever the row holds in that column. Names are compared in upper
      // case because the table's own spelling may vary.
      if (m == "SOPERADORCREACION") fijo = TValor::Texto(operador), esFijo = true;
      if (m == "FCREACION" || m == "INSERTEDON") fijo = TValor::Texto(ahora), esFijo = true;
      columnas += (columnas.empty() ? "" : ", ") + IdentificadorEntreComillas(nombre);
      marcas += marcas.empty() ? "?" : ", ?";
      // The field's index is kept because skipped columns make the position in the statement and
      // the position in the table drift apart.
      campos_.push_back({i, esFijo, fijo, EsTipoReal(items.Fields(i).DataType())});
    }
    texto_ = "INSERT INTO \"MovStockItems\" (" + columnas + ") VALUES (" + marcas + ")";
  }
  // Reads the current row of `items`, so it must be called while the wanted row is current. The
  // table must have the field layout the constructor saw, since the columns are found by index.
  TSentenciaSQL Sentencia(const TkbmMemTable& items) const {
    TSentenciaSQL s{texto_, {}};
    s.Parametros.reserve(campos_.size());
    for (const Campo& c : campos_) {
      TValor v = c.fijo ? c.valor : items.Fields(c.indice).Value();
      // Differences of binary numbers carry noise: 2.5 - 2.4 gives 0.10000000000000009, which is
      // stored as 0.1.
      if (c.real && v.tipo() == TValor::Tipo::Real) v = TValor::Real(RealCuatroDecimales(v.real()));
      // Parameters are numbered from 1, in the order of the question marks, so the next number is
      // the current size plus one.
      s.Parametros.emplace_back(static_cast<int>(s.Parametros.size() + 1), std::move(v));
    }
    return s;
  }

 private:
  // One column of the INSERT: a value shared by all items when `fijo`, otherwise the index of the
  // field to read from the row.
  struct Campo {
    int indice;
    bool fijo;
    TValor valor;
    bool real;
  };
  std::string texto_;
  std::vector<Campo> campos_;
};

}  // namespace

const std::string& ConsultaInventario() {
  // rStock is selected twice, as the stock and as the count, which is why a fresh list has no
  // differing row. The code is cast for ordering so that 9 comes before 10; '---' stands in when
  // the family or supplier lookup yields null.
  static const std::string sql =
      "SELECT id, Cast(sCodProducto as Text) as Codigo, sEAN AS \"Codigo_De_Barras\", sTipoProducto AS \"Tipo\", "
      "sNombre AS Nombre, coalesce((SELECT Familias.sFamilia from Familias where Familias.id = Productos.idFamilia), "
      "'---') AS \"Familia\", coalesce((SELECT Proveedores.sRazonSocial from Proveedores where Proveedores.id = "
      "Productos.idProveedor), '---') AS \"Proveedor\", sEAN2 AS \"Codigo_de_Barras_2\", rStock AS \"Stock\", "
      "rStock AS \"Stock_Fisico\", bActivo AS \"Activo\", rPrecioU as \"Precio\", rCostoU as \"Costo\", DeletedOn as "
      "\"DeletedOn\" FROM \"Productos\" WHERE (sTipoProducto='P' OR sTipoProducto='I' OR sTipoProducto='R') AND "
      "\"Productos\".DeletedOn IS NULL ORDER BY CAST(sCodProducto AS INTEGER)";
  return sql;
}

// The conditions are joined by "and", and the first that fails hides the row. With SoloDiferencias
// the answer depends on the count, so it can change after an edit.
bool FilaInventarioVisible(const TDataSet& d, const TFiltrosInventario& f) {
  const TField* borrado = d.FindField("DeletedOn");
  if (borrado != nullptr && !borrado->IsNull()) return false;
  if (f.Familia && !Contiene(Texto(d, "Familia"), *f.Familia)) return false;
  if (f.Proveedor && !Contiene(Texto(d, "Proveedor"), *f.Proveedor)) return false;
  if (f.SoloDiferencias && !Difiere(d)) return false;
  if (f.SoloActivos && Texto(d, "Activo") != "T") return false;
  if (!f.Busqueda.empty()) {
    // The field is looked up directly, not through Texto: with a search active, an unknown column
    // or a null value hides the row.
    const TField* c = d.FindField(f.CampoFiltro);
    if (c == nullptr || c->IsNull() || !Contiene(c->AsString(), f.Busqueda)) return false;
  }
  return true;
}

bool LeerCantidadContada(const std::string& texto, double& valor) {
  std::string t = RecortarBlancos(texto);
  // Every comma becomes a point, so "1,234" typed here is 1.234. The sheet import reads its text
  // cells by other rules, as amounts.
  for (char& c : t)
    if (c == ',') c = '.';
  return LeerRealPunto(t, valor);
}

std::string MensajeCantidadInvalida(const std::string& texto) {
  return texto + " NO es un número con un formato correcto.";
}

// The list is held by reference: a table passed in must outlive this object, and its rows and
// filter are the ones changed here.
TInventario::TInventario(TkbmMemTable* lista) : sqlqyProductos(lista != nullptr ? *lista : propia_) {}

bool TInventario::RecalcularAlAbrir() {
  for (const char* t : kTablasStock) CreaIndices(t);
  // A start of 0 asks for the calculation from the beginning, where Refrescar passes the last
  // one's mark. The list is loaded afterwards because it shows the rStock just computed.
  if (!RecalcularStock(0)) return false;
  MostrarProductos();
  return true;
}

bool TInventario::Refrescar() {
  if (!RecalcularStock(LocalPOS.UltimoCalculoStock.Get())) return false;
  MostrarProductos();
  return true;
}

void TInventario::MostrarProductos() {
  sqlqyProductos.Close();
  CargarQueryDesdeFS(ConsultaInventario(), sqlqyProductos);
  // The table was closed first, so a failed query leaves it inactive instead of showing old rows,
  // and there is nothing to filter.
  if (!sqlqyProductos.Active()) return;
  FiltrarProductos();
}

void TInventario::FiltrarProductos() {
  if (!sqlqyProductos.Active()) return;
  // The filter works on a copy: changing Filtros has no effect on the list until this method runs
  // again.
  const TFiltrosInventario f = Filtros;
  sqlqyProductos.SetFilter([f](const TDataSet& d) { return FilaInventarioVisible(d, f); });
  sqlqyProductos.SetFiltered(true);
  if (!sqlqyProductos.IsEmpty()) sqlqyProductos.First();
}

bool TInventario::GenerarInventario() {
  if (!sqlqyProductos.Active()) return false;
  // Takes the place of the user's filter and leaves it so, even when it returns false; Guardar
  // restores the user's one on each of its ways out.
  sqlqyProductos.SetFilter(Difiere);
  sqlqyProductos.SetFiltered(true);
  if (sqlqyProductos.IsEmpty()) return false;
  sqlqyProductos.First();
  return true;
}

std::string TInventario::FijarStockFisico(const std::string& texto) {
  double v = 0;
  if (!LeerCantidadContada(texto, v)) return MensajeCantidadInvalida(texto);
  FijarStockFisico(v);
  return "";
}

void TInventario::FijarStockFisico(double valor) {
  if (!sqlqyProductos.Active() || sqlqyProductos.IsEmpty()) return;
  sqlqyProductos.Edit();
  sqlqyProductos.FieldByName("Stock_Fisico").SetAsFloat(valor);
  sqlqyProductos.Post();
  // Set even when the new count equals the old one: the flag says a count was entered, and only
  // Difiere says whether anything needs saving.
  InventarioModificado = true;
}

TAvisoInventario TInventario::ImportarPlanilla(const std::string& archivo) {
  TAvisoInventario aviso;
  try {
    // The limits cap how much is read: 101 columns, and 100,001 rows counting the header.
    const THojaPlanilla hoja = LeerPlanilla(archivo, kColumnasPlanilla, kFilasPlanilla);
    if (hoja.empty() || !sqlqyProductos.Active()) return aviso;
    int colCodigo = -1, colCantidad = -1;
    const auto& titulos = hoja[0];
    for (size_t i = 0; i < titulos.size() && i < static_cast<size_t>(kColumnasPlanilla); ++i) {
      const std::string t = titulos[i].ComoTexto();
      // The scan does not stop at a match, so when two headers fit, the rightmost column is used.
      if (EsColumnaCodigo(t)) colCodigo = static_cast<int>(i);
      if (EsColumnaStockFisico(t)) colCantidad = static_cast<int>(i);
    }
    if (colCodigo < 0 || colCantidad < 0) {
      aviso.clase = TAvisoInventario::Clase::Informacion;
      aviso.texto = "No se encontro la columna \"Codigo\" y/o \"Stock_Fisico\" en la planilla. " + archivo;
      return aviso;
    }
    // Every list row by its code, hidden ones too; the first of a repeated
    // code, as a search from the top finds.
    std::unordered_map<std::string, TDataSet::Bookmark> porCodigo;
    // Taken before the filter is lifted, so the row the user was on can be found again at the end.
    const auto marca = sqlqyProductos.GetBookmark();
    sqlqyProductos.SetFiltered(false);
    for (sqlqyProductos.First(); !sqlqyProductos.Eof(); sqlqyProductos.Next())
      porCodigo.emplace(AMinusculas(Texto(sqlqyProductos, "Codigo")), sqlqyProductos.GetBookmark());
    // Puts the list back when the block is left, by its end or by an exception. The filter comes
    // first because it moves to the first row; only then can the old row be made current, if it is
    // still valid.
    struct Restaurar {
      TInventario& i;
      TDataSet::Bookmark marca;
      ~Restaurar() {
        i.FiltrarProductos();
        if (i.sqlqyProductos.BookmarkValid(marca)) i.sqlqyProductos.GotoBookmark(marca);
      }
    } restaurar{*this, marca};
    // Stands for a cell past the end of a row shorter than its header; it is static so that the
    // references below have something lasting to bind to.
    static const TCeldaPlanilla kVacia;
    int omitidas = 0;
    for (size_t r = 1; r < hoja.size(); ++r) {
      const auto& fila = hoja[r];
      const TCeldaPlanilla& celdaCodigo = static_cast<size_t>(colCodigo) < fila.size() ? fila[colCodigo] : kVacia;
      const TCeldaPlanilla& celdaCantidad =
          static_cast<size_t>(colCantidad) < fila.size() ? fila[colCantidad] : kVacia;
      const std::string codigo = celdaCodigo.ComoTexto();
      // The first row without a code ends the import, whatever follows it, whereas a code that is
      // not in the list only skips its own row.
      if (EsBlanco(codigo)) break;
      const auto it = porCodigo.find(AMinusculas(codigo));
      if (it == porCodigo.end()) continue;
      // A row whose count cannot be read keeps the count it had and is told.
      const std::optional<double> cantidad = CantidadDeCelda(celdaCantidad);
      if (!cantidad) {
        ++omitidas;
        continue;
      }
      // FijarStockFisico writes to the current row, so the row is found first; hidden ones can be
      // reached because the filter is off. When the sheet repeats a code, the later count replaces
      // the earlier.
      sqlqyProductos.GotoBookmark(it->second);
      FijarStockFisico(*cantidad);
    }
    if (omitidas > 0) {
      aviso.clase = TAvisoInventario::Clase::Informacion;
      aviso.texto = AvisoFilasOmitidas(omitidas);
    }
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmInventario.bbtnImportarClick", e.what());
    aviso.clase = TAvisoInventario::Clase::Error;
    aviso.texto = std::string("No se puede importar desde excel. Error: ") + e.what();
  }
  return aviso;
}

TInventario::TResultado TInventario::Guardar() {
  TResultado r;
  // On success the list is left filtered to the differing rows, and the item loop below relies on
  // exactly that filter.
  if (!GenerarInventario()) {
    FiltrarProductos();
    r.aviso = {TAvisoInventario::Clase::Error, "No hay productos modificados"};
    return r;
  }
  TkbmMemTable cabecera, items;
  TTransaccionComprobante transaccion;
  transaccion.AntesDeSentencia = AntesDeSentencia;
  // Remembers the items in the order they were made, for the pass that sends them to the cloud one
  // at a time.
  std::vector<TDataSet::Bookmark> filasItems;
  try {
    if (!CreaEstructura("MovStock", cabecera) || !CreaEstructura("MovStockItems", items))
      throw Exception("no existen las tablas de movimientos de stock");
    // The lowest id among the movement types of kind 3. With none found, idTipoMovStock is set to
    // null below, not to an empty text.
    const std::string tipo = ObtenerValorTabla("MIN(id)", "TiposMovStock", "iTipo=3");
    // Header and items carry this same number, looked up among the movements of this point of
    // sale.
    const int32_t numero =
        ObtenerMaxValorTabla("idNumDoc", "MovStock", "idPV=" + std::to_string(LocalPOS.IdPVActual));
    const int32_t deposito = LocalPOS.IdDepositoActual.Get();
    std::unordered_set<std::string> idsCabecera = IdsDe(MovStock), idsItems = IdsDe(MovStockItems);
    const std::string id = IdNuevo(idsCabecera);
    cabecera.Append();
    Poner(cabecera, "id", TValor::Texto(id));
    Poner(cabecera, "idEmpresa", TValor::Texto(LocalPOS.idEmpresa));
    Poner(cabecera, "idPV", TValor::Entero(LocalPOS.IdPVActual));
    Poner(cabecera, "idNumDoc", TValor::Entero(numero));
    Poner(cabecera, "fMovimiento", TValor::Texto(FechaAISO(Now())));
    Poner(cabecera, "fCarga", TValor::Texto(FechaAISO(Now())));
    Poner(cabecera, "fCreacion", TValor::Texto(FechaAISO(Now())));
    Poner(cabecera, "sTipoMovStock", TValor::Texto("Inventario"));
    Poner(cabecera, "idTipoMovStock", tipo.empty() ? TValor() : TValor::Texto(tipo));
    Poner(cabecera, "bAplicado", TValor::Texto("T"));
    Poner(cabecera, "bAnulado", TValor::Texto("F"));
    Poner(cabecera, "sOperadorCreacion", TValor::Texto(ExtraerUsuario(LocalPOS.lastuser)));
    // An inventory moves nothing between depots, so origin and destination are the same one.
    Poner(cabecera, "idDepOrigen", TValor::Entero(deposito));
    Poner(cabecera, "idDepDestino", TValor::Entero(deposito));
    cabecera.Post();

    const int32_t tipoCabecera = TipoSincroTabla("MovStock");
    const int32_t tipoItems = TipoSincroTabla("MovStockItems");
    // Type 1 is written to the cloud and the local types go into the transaction. Any other stops
    // the save here, before a statement is queued or a cloud row sent.
    for (int32_t t : {tipoCabecera, tipoItems})
      if (t != 1 && !EsTipoSincroLocal(t))
        throw Exception("tipo de sincronizacion " + std::to_string(t) + " desconocido");
    if (tipoCabecera != 1)
      transaccion.Agregar(SentenciaAgregarRegistroLocal("MovStock", "id", cabecera), "MovStock", "");

    TInsercionItems insercion(items);
    for (sqlqyProductos.First(); !sqlqyProductos.Eof(); sqlqyProductos.Next()) {
      const std::string idItem = IdNuevo(idsItems);
      items.Append();
      Poner(items, "id", TValor::Texto(idItem));
      Poner(items, "idEmpresa", TValor::Texto(LocalPOS.idEmpresa));
      Poner(items, "idPV", TValor::Entero(LocalPOS.IdPVActual));
      Poner(items, "idNumDoc", TValor::Entero(numero));
      Poner(items, "idMovStock", TValor::Texto(id));
      Poner(items, "idDeposito", TValor::Entero(deposito));
      Poner(items, "iSumaResta", TValor::Entero(1));
      Poner(items, "idProducto", TValor::Texto(Texto(sqlqyProductos, "id")));
      // With stock 10 and count 7 the item gets rCantidad -3 and rCantidadOrig 7: adding -3 brings
      // the stock to the count, and the count itself stays readable on the item.
      Poner(items, "rCantidad",
            TValor::Real(Real(sqlqyProductos, "Stock_Fisico") - Real(sqlqyProductos, "Stock")));
      Poner(items, "rCantidadOrig", TValor::Real(Real(sqlqyProductos, "Stock_Fisico")));
      items.Post();
      filasItems.push_back(items.GetBookmark());
      if (tipoItems != 1) transaccion.Agregar(insercion.Sentencia(items), "MovStockItems", "");
    }
    // Runs before any cloud write, so when the local statements fail the cloud receives nothing.
    transaccion.Confirmar();
    // The cloud's rows in order: the header first, the first refusal ends
    // the save (what the cloud took stays, as for any cloud write).
    if (tipoCabecera == 1) {
      std::string error;
      cabecera.First();
      if (!AgregarRegistro("MovStock", "id", cabecera, error)) throw Exception(error);
    }
    if (tipoItems == 1)
      for (TDataSet::Bookmark b : filasItems) {
        std::string error;
        items.GotoBookmark(b);
        if (!AgregarRegistro("MovStockItems", "id", items, error)) throw Exception(error);
      }
  } catch (const std::exception& e) {
    // The counts in the list are not touched on this path; only the queued statements are dropped
    // and the user's filter put back.
    transaccion.Descartar();
    LogErrorRutina("TfrmInventario.actGrabarExecute", e.what());
    FiltrarProductos();
    r.aviso = {TAvisoInventario::Clase::Error, std::string("Error guardando el Inventario: \n") + e.what()};
    return r;
  }
  // Committed: the window's tables take the rows.
  try {
    // The movement is already stored, so a failure while copying it to the window is logged and
    // the save still counts as done.
    if (MovStock != nullptr && MovStock->Active()) {
      cabecera.First();
      CopiarRegistroDataset(false, cabecera, *MovStock);
    }
    if (MovStockItems != nullptr && MovStockItems->Active())
      for (items.First(); !items.Eof(); items.Next()) CopiarRegistroDataset(false, items, *MovStockItems);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmInventario.actGrabarExecute/MovStock", e.what());
  }
  InventarioModificado = false;
  FiltrarProductos();
  r.Guardado = true;
  r.aviso = {TAvisoInventario::Clase::Informacion, "El Inventario se aplico correctamente."};
  return r;
}
