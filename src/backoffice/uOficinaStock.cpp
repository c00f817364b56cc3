/*
 * Runs the stock movements tab: lists movements, creates them, adds or edits their lines, applies,
 * receives and annuls them, and suggests what to reorder. A movement starts with bAplicado and
 * bAnulado at 'F', collects lines while pending, and is then applied; one between two deposits
 * gets a second set of lines for the destination at that moment and can be received there. The
 * list is a snapshot that other stations may have overtaken, so applying, receiving and line
 * writes repeat their state test in the SQL itself. The lines added in this session are remembered
 * in agregadas_, so a product added again increases its line instead of making another. Rows from
 * a spreadsheet are turned into the same line records that AgregarLineas takes.
 */
#include "backoffice/uOficinaStock.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uLeerPlanilla.h"
#include "data/uRegistrosLocales.h"
#include "data/uStock.h"
#include "platform/Exception.h"
#include "sale/uVentaEnCurso.h"

namespace {

std::string Texto(const TValor& v) { return v.EsNulo() ? std::string() : std::string(v.texto()); }
// Also accepts numbers stored as text; text that cannot be read as a number counts as 0.
double Real(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Entero) return static_cast<double>(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return v.real();
  return v.EsNulo() ? 0.0 : StrToFloatSeguro(std::string(v.texto()), 0);
}
// Rounds to the nearest whole number. A missing column gives 0, just like a null, so a caller that
// must tell them apart checks FindField first.
int64_t Entero(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  if (f == nullptr || f->IsNull()) return 0;
  return static_cast<int64_t>(std::llround(f->AsFloat()));
}
std::string Mayusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// Lower-cases byte by byte, which does not handle the two-byte UTF-8 capital; that one is replaced
// apart. Without it a heading such as STOCK_FÍSICO would not match in LeerImportacionMovStock.
std::string Minusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The only accented capital the headers use.
  for (size_t p; (p = s.find("\xC3\x8D")) != std::string::npos;) s.replace(p, 2, "\xC3\xAD");
  return s;
}
// A text of blanks only gives an empty one, which the import takes as the end of the sheet.
std::string Recortar(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Read from LocalPOS at each call, so a change of deposit takes effect at once.
int32_t Deposito() { return LocalPOS.IdDepositoActual; }
TParametroSQL P(const char* n, const std::string& v) { return TParametroSQL(n, TValor::Texto(v)); }
std::string Ahora() { return FechaAISO(Now()); }

// The type id of the special kind (MIN(id) of that iTipo), "" when none.
std::string TipoDeClase(int32_t iTipo) {
  // MIN over no rows still returns one row, holding null. Texto turns it into "", so the check for
  // an empty result alone would not be enough.
  const auto f = LeerFilasComprobante("TiposMovStock", "SELECT MIN(id) FROM TiposMovStock WHERE iTipo = :t",
                                      {TParametroSQL("t", TValor::Entero(iTipo))});
  return f.empty() ? std::string() : Texto(f[0][0]);
}

// Runs one transaction; raises prefijo + the reason on failure.
void Confirmar(TTransaccionComprobante& t, const char* prefijo) {
  // The prefix tells the user which operation failed; the reason keeps the database's own words.
  try {
    t.Confirmar();
  } catch (const std::exception& e) {
    throw Exception(std::string(prefijo) + e.what());
  }
}

// The condition, inside a line's write, that its movement is still pending
// in the database (another station, or a stale list, may have applied or
// annulled it since the list was read).
constexpr const char* kMovimientoPendiente =
    "EXISTS (SELECT 1 FROM MovStock M WHERE M.id = :mov AND upper(IFNULL(M.bAplicado, '')) <> 'T' AND "
    "upper(IFNULL(M.bAnulado, '')) <> 'T')";
// Doubles as a marker: line statements pass it as their refusal message and ConfirmarLineas
// recognises it by its exact text. Any new line write that tests kMovimientoPendiente should pass
// this constant, or its refusal will be reported as a plain save error.
constexpr const char* kNoPendiente = "El movimiento ya no está pendiente.";

// Commits line writes; a movement found not pending by them is refused with
// what happened to it, and nothing is written.
void ConfirmarLineas(TTransaccionComprobante& t, const std::string& idMov) {
  // Used in place of Confirmar for line writes, because a refusal there has a cause worth telling
  // apart.
  try {
    t.Confirmar();
  } catch (const Exception& e) {
    if (std::string(e.what()) != kNoPendiente) throw Exception(std::string(kErrorGuardandoMovimiento) + e.what());
    // Read after the refusal, to tell an annulled movement from an applied one.
    const auto f = LeerFilasComprobante("MovStock", "SELECT upper(IFNULL(bAnulado, '')) FROM MovStock WHERE id = :mov",
                                        {TParametroSQL("mov", TValor::Texto(idMov))});
    throw Exception(!f.empty() && Texto(f[0][0]) == "T" ? "El movimiento está anulado." : "El movimiento ya fue aplicado.");
  } catch (const std::exception& e) {
    throw Exception(std::string(kErrorGuardandoMovimiento) + e.what());
  }
}

}  // namespace

// --- Values of new movements --------------------------------------------------------

TValoresNuevoMovStock ValoresNuevoMovStock(TClaseMovStock clase) {
  // Collects the number and type for a movement about to be created. The number is only a proposal
  // from the current maximum; nothing is reserved.
  TValoresNuevoMovStock v;
  const auto n = LeerFilasComprobante("MovStock", "SELECT MAX(idNumDoc) + 1 FROM MovStock", {});
  // A highest number of 41 gives 42. On an empty table MAX + 1 is null and Numero keeps its
  // initial value.
  if (!n.empty() && !n[0][0].EsNulo()) v.Numero = static_cast<int64_t>(std::llround(Real(n[0][0])));
  // An ordinary movement takes its type from the user's choice, so only the number is filled in.
  if (clase == TClaseMovStock::Ordinario) return v;
  const bool transferencia = clase == TClaseMovStock::Transferencia;
  // Below data version 6 the special kinds are known by a fixed name and have no type id.
  if (LocalPOS.VersionDatos < 6) {
    v.sTipoMovStock = transferencia ? "Transferencia" : "Pedido de reposicion";
    return v;
  }
  // iTipo 1 is the transfer and 2 the reorder request. If no type of that kind exists both id and
  // name stay empty.
  v.idTipoMovStock = TipoDeClase(transferencia ? 1 : 2);
  if (!v.idTipoMovStock.empty()) {
    const auto f = LeerFilasComprobante("TiposMovStock", "SELECT sTipoMovStock FROM TiposMovStock WHERE id = :id",
                                        {P("id", v.idTipoMovStock)});
    if (!f.empty()) v.sTipoMovStock = Texto(f[0][0]);
  }
  return v;
}

// iTipo = 0 keeps the transfer and request kinds out of the choice; those are set through
// ValoresNuevoMovStock.
std::vector<std::pair<std::string, std::string>> TiposMovStockOrdinarios() {
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& f : LeerFilasComprobante("TiposMovStock",
                                            "SELECT id, sTipoMovStock FROM TiposMovStock WHERE iTipo = 0 AND "
                                            "DeletedOn IS NULL ORDER BY sTipoMovStock",
                                            {}))
    r.emplace_back(Texto(f[0]), Texto(f[1]));
  return r;
}

// The current deposit is left out, so a transfer cannot be aimed at its own origin from this list.
// The ids are given as text and CrearMovStock turns them back into numbers.
std::vector<std::pair<std::string, std::string>> DepositosDestino() {
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& f : LeerFilasComprobante(
           "Depositos",
           "SELECT CAST(idDeposito AS INTEGER), sDescripcion FROM Depositos WHERE idDeposito <> :d AND DeletedOn IS "
           "NULL ORDER BY sDescripcion",
           {TParametroSQL("d", TValor::Entero(Deposito()))}))
    r.emplace_back(std::to_string(f[0].EsNulo() ? 0 : f[0].entero()), Texto(f[1]));
  return r;
}

// Acciones compares this with 1: requests and suggestions need a second deposit.
int32_t CantidadDepositos() {
  const auto f = LeerFilasComprobante("Depositos", "SELECT COUNT(*) FROM Depositos WHERE DeletedOn IS NULL", {});
  return f.empty() ? 0 : static_cast<int32_t>(f[0][0].entero());
}

TEstiloFila EstiloFilaMovStock(const std::string& bAplicado, const std::string& bAnulado, int64_t origen,
                               int64_t destino) {
  TEstiloFila e;
  e.Tachado = Mayusculas(bAnulado) == "T";
  // A movement not yet applied is bold and never struck through, even when annulled, because this
  // block clears the strike set just above.
  if (Mayusculas(bAplicado) != "T") {
    e.Negrita = true;
    e.Tachado = false;
  }
  // Only movements between two deposits are coloured: green when the goods come to this deposit,
  // red otherwise. The value is 0xBBGGRR, so 0x0000FF is red.
  if (origen != destino) e.ColorTexto = destino == Deposito() ? 0x008000u : 0x0000FFu;
  return e;
}

// --- Entry -----------------------------------------------------------------------

TEntradaMovStock LeerEntradaMovStock(const std::string& texto) {
  // Splits "quantity*search". "3*7790" gives quantity 3 and search "7790"; without an asterisk the
  // whole text is the search.
  TEntradaMovStock e;
  e.Busqueda = texto;
  const size_t asterisco = texto.find('*');
  if (asterisco == std::string::npos) return e;
  const std::string antes = NormalizarSeparadorDecimal(texto.substr(0, asterisco));
  // If what stands before the asterisk is not a number, or is 0, the asterisk belongs to the
  // search: "abc*1" is looked up whole and the quantity keeps its default.
  if (StrToFloatSeguro(antes, 0) == 0) return e;
  e.Cantidad = Currency::FromDouble(StrToFloatSeguro(antes, 1));
  e.Busqueda = texto.substr(asterisco + 1, 99);
  return e;
}

// Works on the product list of the sale it is given, so that list's filter and current row change
// as a side effect. An empty idProducto in the answer means no product was found.
TProductoMovStock BuscarProductoMovStock(TVentaEnCurso& venta, const std::string& texto) {
  const TEntradaMovStock e = LeerEntradaMovStock(texto);
  TProductoMovStock r;
  r.Cantidad = e.Cantidad;
  TkbmMemTable& p = venta.Productos;
  // With nothing to search for the list is shown whole again. "3*" ends here too: it returns
  // quantity 3 and no product.
  if (e.Busqueda.empty()) {
    p.SetFiltered(false);
    return r;
  }
  Currency peso, importe;
  bool soloImporte = false;
  venta.LocalizarProducto(e.Busqueda, peso, importe, soloImporte);
  if (p.IsEmpty()) return r;
  // A weight found by the lookup replaces the typed quantity. Products not marked bEsFraccionado
  // count it in thousandths: 0.250 becomes 250.
  if (peso > Currency()) {
    r.Cantidad = TextoCampo(p, "bEsFraccionado") == "T" ? peso : peso * static_cast<int64_t>(1000);
  }
  r.idProducto = TextoCampo(p, "id");
  // The product whose code is exactly the text, when the list holds it.
  const TDataSet::Bookmark marca = p.GetBookmark();
  // The cursor goes back to its earlier row when no product has exactly that code.
  if (!p.Locate("sCodProducto", {TValor::Texto(e.Busqueda)})) p.GotoBookmark(marca);
  return r;
}

// --- Import ----------------------------------------------------------------------

std::string AvisoSinCantidad(int32_t filas) {
  if (filas <= 0) return {};
  return "Se omitieron " + std::to_string(filas) +
         (filas == 1 ? " fila sin una cantidad válida." : " filas sin una cantidad válida.");
}

// The first row has to name the code and quantity columns; the rows below are matched with the
// loaded products. Nothing is written: the result goes to the caller, with a count of the known
// products whose quantity could not be read.
TImportacionMovStock LeerImportacionMovStock(const std::string& archivo, TDataSet& productos) {
  const THojaPlanilla hoja = LeerPlanilla(archivo, 101, 100001);
  TImportacionMovStock r;
  if (hoja.empty()) return r;
  int colCodigo = -1, colCantidad = -1;
  // Headings are compared in lower case and may come in any order. If two columns match, the one
  // further right is used.
  for (size_t c = 0; c < hoja[0].size() && c < 101; ++c) {
    const std::string t = Minusculas(hoja[0][c].ComoTexto());
    if (t == "codigo" || t == "*codigo" || t == "* codigo") colCodigo = static_cast<int>(c);
    if (t == "stock" || t == "cantidad" || t == "stock_f\xC3\xADsico") colCantidad = static_cast<int>(c);
  }
  if (colCodigo < 0 || colCantidad < 0)
    throw Exception("No se encontro la columna \"Codigo\" y/o \"Cantidad\" en la planilla. " + archivo);
  // Codes of the product table, case ignored (the first of equal codes).
  std::map<std::string, std::string> ids;
  if (productos.Active()) {
    // Remembers the current row, because the walk below moves the cursor of a table that belongs
    // to the caller. 0 stands for no bookmark.
    const TDataSet::Bookmark marca = productos.IsEmpty() ? 0 : productos.GetBookmark();
    for (productos.First(); !productos.Eof(); productos.Next())
      ids.emplace(Minusculas(TextoCampo(productos, "sCodProducto")), TextoCampo(productos, "id"));
    if (marca != 0 && productos.BookmarkValid(marca)) productos.GotoBookmark(marca);
  }
  for (size_t f = 1; f < hoja.size(); ++f) {
    // A row may be shorter than the header; a cell past its end reads as an empty one instead of
    // going out of bounds.
    const auto celda = [&](int c) {
      return static_cast<size_t>(c) < hoja[f].size() ? hoja[f][static_cast<size_t>(c)] : TCeldaPlanilla{};
    };
    const std::string codigo = Recortar(celda(colCodigo).ComoTexto());
    // The first row without a code ends the import, so notes or totals below a blank row are not
    // read.
    if (codigo.empty()) break;
    const TCeldaPlanilla cantidad = celda(colCantidad);
    // Stays unset when the cell holds no usable number, which is different from a 0 in the sheet:
    // 0 is imported, unset is counted as left out.
    std::optional<double> valor;
    if (cantidad.clase == TCeldaPlanilla::Clase::Numero) {
      valor = cantidad.numero;
    } else if (cantidad.clase == TCeldaPlanilla::Clase::Texto) {
      // Read as an amount: "1.234,56" and "1,234.56" are both 1234.56 and
      // "1.500" under es_AR is 1500; misplaced groups are no quantity.
      if (const std::optional<Currency> c = LeerImporte(Recortar(cantidad.texto))) valor = c->ToDouble();
    }
    const auto id = ids.find(Minusculas(codigo));
    // Unknown codes are passed over before the quantity is looked at, so SinCantidad counts only
    // rows of products that exist.
    if (id == ids.end()) continue;
    if (!valor) {
      ++r.SinCantidad;
      continue;
    }
    // A code that appears twice gives two entries here; AgregarLineas adds them up into one line.
    r.Lineas.push_back({id->second, Currency::FromDouble(*valor)});
  }
  return r;
}

// --- The tab ---------------------------------------------------------------------

TOficinaStock::TOficinaStock() { Desde = Hasta = std::floor(Now()); }

// Returns the list's SQL and fills `p` with its values. The columns depend on the data version, so
// readers of the list check that iTipo or iSumaResta exist before relying on them.
std::string TOficinaStock::SqlMovStock(TParametrosSQL& p) const {
  std::string tipo;
  if (LocalPOS.VersionDatos < 6) {
    tipo = "CAST(M.sTipoMovStock AS TEXT) AS sTipoMovStock, 0 AS iTipo, ";
  } else {
    tipo = "IFNULL((SELECT T.sTipoMovStock FROM TiposMovStock T WHERE T.id = M.idTipoMovStock), M.sTipoMovStock) AS "
           "sTipoMovStock, IFNULL((SELECT CAST(T.iTipo AS INTEGER) FROM TiposMovStock T WHERE T.id = "
           "M.idTipoMovStock), 0) AS iTipo, ";
  }
  // The iEstado column is asked for from data version 7 on; naming it on older data would make the
  // whole query fail.
  if (LocalPOS.VersionDatos >= 7) tipo += "CAST(IFNULL(M.iEstado, 0) AS INTEGER) AS iEstado, ";
  // The inner SELECT gives names to computed columns, and the outer one lets the search use them,
  // for instance Comprobante or DepOrigen. fMovimiento is formatted day first, which does not sort
  // by time, so the raw stamp travels along as __fOrden for the ordering.
  std::string sql =
      "SELECT * FROM (SELECT M.id AS ID, M.idEmpresa, CAST(M.idPV AS INTEGER) AS idPV, CAST(M.idNumDoc AS INTEGER) AS "
      "idNumDoc, strftime('%d/%m/%Y %H:%M:%S', M.fMovimiento, 'localtime') AS fMovimiento, "
      "strftime('%d/%m/%Y %H:%M:%S', M.fCarga, 'localtime') AS fCarga, "
      "strftime('%d/%m/%Y %H:%M:%S', M.fRecepcion, 'localtime') AS fRecepcion, " +
      tipo +
      "substr('0000' || CAST(M.idPV AS INTEGER), -4, 4) || '-' || substr('00000000' || CAST(M.idNumDoc AS INTEGER), "
      "-8, 8) AS Comprobante, "
      "(SELECT D.sDescripcion FROM Depositos D WHERE D.idDeposito = M.idDepOrigen) AS DepOrigen, "
      "(SELECT D.sDescripcion FROM Depositos D WHERE D.idDeposito = M.idDepDestino) AS DepDestino, "
      "CAST(M.sObservacion AS TEXT) AS sObservacion, CAST(M.bAplicado AS TEXT) AS bAplicado, M.idTipoMovStock, "
      "CAST(M.bAnulado AS TEXT) AS bAnulado, CAST(M.idDepOrigen AS INTEGER) AS idDepOrigen, "
      "CAST(M.idDepDestino AS INTEGER) AS idDepDestino, M.sOperadorCreacion, M.sOperadorRecepcion, "
      "(SELECT IFNULL(MAX(CAST(T.iSumaResta AS INTEGER)), 1) FROM TiposMovStock T WHERE T.id = M.idTipoMovStock) AS "
      "iSumaResta, M.fMovimiento AS __fOrden FROM MovStock M WHERE M.fMovimiento >= :desde AND M.fMovimiento <= "
      ":hasta AND M.DeletedOn IS NULL";
  ParametrosRangoFechas(Desde, Hasta, p);
  // Narrows by bAplicado alone, so an annulled movement appears under whichever state it had.
  if (FiltrarEstado) sql += SoloPendientes ? " AND M.bAplicado <> 'T'" : " AND M.bAplicado = 'T'";
  if (FiltrarTipo) {
    sql += " AND M.idTipoMovStock = :tipo";
    p.push_back(P("tipo", idTipoMovStock));
  }
  // The search text starts with AND and may be empty; WHERE 1 = 1 keeps the statement valid in
  // both cases.
  sql += ") WHERE 1 = 1" + CondicionBusqueda(CampoBusqueda, Busqueda, p) + " ORDER BY datetime(__fOrden) DESC";
  return sql;
}

// Replaces the list and moves to its first row before loading lines, since CargarLineas reads the
// current row.
void TOficinaStock::CargarMovStock() {
  TParametrosSQL p;
  const std::string sql = SqlMovStock(p);
  CargarQueryDesdeFS(sql, p, sqlqyMovStock);
  if (!sqlqyMovStock.Active()) throw Exception("Error cargando los movimientos de stock.");
  sqlqyMovStock.First();
  CargarLineas();
}

// Shows the lines of the current deposit only. An applied transfer holds a set for the origin and
// one for the destination, and without that condition each product would show twice.
void TOficinaStock::CargarLineas() {
  // Counted on each call, also when there is nothing to load.
  ++CargasLineas;
  sqlqyMovStockItems.Close();
  if (!sqlqyMovStock.Active() || sqlqyMovStock.IsEmpty()) return;
  // Holds the controls off for the rest of this method, through the reload and the move to the
  // first line.
  ControlesDeshabilitados sinControles(sqlqyMovStockItems);
  // The stamps are ISO UTC texts of one form: their text order is their time
  // order.
  CargarQueryDesdeFS(
      "SELECT MI.id AS ID, MI.idEmpresa, CAST(MI.idPV AS INTEGER) AS idPV, CAST(MI.idNumDoc AS INTEGER) AS idNumDoc, "
      "MI.idMovStock, MI.idProducto, CAST(P.sCodProducto AS TEXT) AS sCodProducto, CAST(P.sNombre AS TEXT) AS "
      "sNombre, CAST(P.sEan AS TEXT) AS sEan, MI.rCantidad AS rCantidad, CAST(MI.idDeposito AS INTEGER) AS "
      "idDeposito, CAST(MI.iSumaResta AS INTEGER) AS iSumaResta FROM MovStockItems MI, Productos P WHERE "
      "MI.idProducto = P.id AND MI.idMovStock = :id AND MI.idDeposito = :deposito ORDER BY MI.fCreacion ASC, "
      "MI.rowid ASC",
      {P("id", IdSeleccionado()), TParametroSQL("deposito", TValor::Entero(Deposito()))}, sqlqyMovStockItems);
  if (sqlqyMovStockItems.Active()) sqlqyMovStockItems.First();
}

std::string TOficinaStock::IdSeleccionado() const {
  if (!sqlqyMovStock.Active() || sqlqyMovStock.IsEmpty()) return {};
  return TextoCampo(sqlqyMovStock, "ID");
}

// Judges by the list as last loaded, and both flags have to be exactly "F". Line writes repeat the
// test in the database through kMovimientoPendiente.
bool TOficinaStock::Pendiente() const {
  return !IdSeleccionado().empty() && TextoCampo(sqlqyMovStock, "bAplicado") == "F" &&
         TextoCampo(sqlqyMovStock, "bAnulado") == "F";
}

// Combines three things: the state of the movement, which end of it this deposit is, and whether
// there are other deposits at all. The deposits are counted in the database on each call.
TAccionesMovStock TOficinaStock::Acciones() const {
  TAccionesMovStock a;
  const int32_t depositos = CantidadDepositos();
  // Set before the check for a selection, because a request can be started from an empty list.
  a.PedidoReposicion = depositos > 1;
  if (IdSeleccionado().empty()) return a;
  const TDataSet& m = sqlqyMovStock;
  a.Exportar = a.Info = a.ImprimirRemito = true;
  const bool anulado = Mayusculas(TextoCampo(m, "bAnulado")) == "T";
  const bool aplicado = Mayusculas(TextoCampo(m, "bAplicado")) == "T";
  const int64_t origen = Entero(m, "idDepOrigen"), destino = Entero(m, "idDepDestino");
  // Only the origin may change or apply a movement, and only while it is neither applied nor
  // annulled.
  a.Editable = !aplicado && !anulado && origen == Deposito();
  if (a.Editable) {
    a.Aplicar = true;
    // iTipo 2 is a reorder request: its button saves the request instead of applying it, and the
    // suggestions become available.
    if (depositos > 1 && LocalPOS.VersionDatos >= 6 && m.FindField("iTipo") != nullptr && Entero(m, "iTipo") == 2) {
      a.Sugeridos = true;
      a.CaptionAplicar = kCaptionGuardarPedido;
    }
  } else {
    a.Anular = true;
  }
  if (!anulado && destino == Deposito()) {
    // Only goods that come from another deposit can be received. The button shows as soon as such
    // a movement is listed but works once the origin has applied it, and only while it has no
    // reception date.
    a.RecibirVisible = origen != Deposito();
    a.RecibirHabilitado = a.RecibirVisible && TextoCampo(m, "fRecepcion").empty() && aplicado;
  }
  const TDataSet& l = sqlqyMovStockItems;
  if (l.Active() && !l.IsEmpty()) {
    // Reading the first line moves the cursor, which a const method may not do on its own member.
    // The bookmark puts the cursor back, so the user's row is kept.
    TkbmMemTable& lineas = const_cast<TkbmMemTable&>(sqlqyMovStockItems);
    const TDataSet::Bookmark marca = lineas.GetBookmark();
    lineas.First();
    // -1 marks lines that take stock out; the first line stands for the whole movement.
    a.ExportarDetalle = Entero(lineas, "iSumaResta") == -1;
    lineas.GotoBookmark(marca);
  }
  return a;
}

// Writes a header without lines, pending, dated now and with this deposit as origin. The caller
// gets the new id; the list is not reloaded here.
std::string TOficinaStock::CrearMovStock(const TNuevoMovStock& n) {
  try {
    const TValoresNuevoMovStock v = ValoresNuevoMovStock(n.Clase);
    const bool transferencia = n.Clase == TClaseMovStock::Transferencia;
    if (transferencia && n.idDepDestino.empty()) throw Exception("Elija el depósito de destino.");
    TkbmMemTable tbl;
    // WHERE 0 returns no rows but does give the columns, so the record is built on the table as it
    // is in this database.
    CargarQueryDesdeFS("SELECT * FROM MovStock WHERE 0", tbl);
    if (!tbl.Active()) throw Exception("No se puede leer la tabla MovStock.");
    const std::string id = NuevoGUID();
    const std::string ahora = Ahora();
    tbl.Append();
    const auto poner = [&tbl](const char* campo, const TValor& valor) {
      // A column the table does not have is skipped, which lets the same code serve older data
      // versions.
      if (TField* f = tbl.FindField(campo)) f->SetValue(valor);
    };
    // Stores an empty text as NULL.
    const auto texto = [&poner](const char* campo, const std::string& s) {
      poner(campo, s.empty() ? TValor() : TValor::Texto(s));
    };
    poner("id", TValor::Texto(id));
    poner("idEmpresa", TValor::Texto(LocalPOS.idEmpresa));
    poner("idPV", TValor::Entero(LocalPOS.IdPVActual));
    poner("idDepOrigen", TValor::Entero(Deposito()));
    if (transferencia)
      poner("idDepDestino", TValor::Entero(static_cast<int64_t>(StrToFloatSeguro(n.idDepDestino, 0))));
    else
      poner("idDepDestino", TValor::Entero(Deposito()));
    poner("idNumDoc", TValor::Entero(v.Numero));
    poner("fMovimiento", TValor::Texto(ahora));
    poner("fCarga", TValor::Texto(ahora));
    poner("bAplicado", TValor::Texto("F"));
    poner("bAnulado", TValor::Texto("F"));
    poner("sOperadorCreacion", TValor::Texto(transferencia || n.Clase == TClaseMovStock::Pedido
                                                 ? ExtraerUsuario(LocalPOS.lastuser)
                                                 : LocalPOS.lastuser));
    // Only transfers store the type's name in the movement; the other kinds are found through
    // idTipoMovStock.
    if (transferencia) texto("sTipoMovStock", v.sTipoMovStock);
    texto("idTipoMovStock", n.Clase == TClaseMovStock::Ordinario ? n.idTipoMovStock : v.idTipoMovStock);
    if (n.Clase == TClaseMovStock::Pedido) poner("iEstado", TValor::Entero(0));
    texto("sObservacion", n.sObservacion);
    tbl.Post();
    std::string error;
    // AgregarRegistro reports failure by its result and not by raising, so the reason is turned
    // into an exception here.
    if (!AgregarRegistro("MovStock", "id", tbl, error)) throw Exception(error);
    return id;
  } catch (const std::exception& e) {
    // The checks above end here as well, so their messages reach the user behind the same prefix.
    throw Exception(std::string(kErrorGuardandoMovimiento) + e.what());
  }
}

std::string TOficinaStock::AvisoAplicar() const {
  if (!sqlqyMovStockItems.Active() || sqlqyMovStockItems.IsEmpty()) return kSinLineasParaAplicar;
  return {};
}

// Returns without doing anything when nothing is selected or there are no lines, so the caller
// should show AvisoAplicar first. Neither the list nor the lines are reloaded here.
void TOficinaStock::AplicarMovStock() {
  const std::string id = IdSeleccionado();
  if (id.empty() || !AvisoAplicar().empty()) return;
  const int64_t origen = Entero(sqlqyMovStock, "idDepOrigen"), destino = Entero(sqlqyMovStock, "idDepDestino");
  const TParametroSQL id_ = P("id", id);
  TTransaccionComprobante t;
  // Only a pending movement is applied: applied twice, a transfer would
  // copy its lines twice.
  t.Agregar({"UPDATE MovStock SET bAplicado = 'T', sOperadorModificacion = :usuario, fModificacion = :ahora, "
             "InsertedOn = NULL, UpdatedOn = NULL WHERE id = :id AND upper(IFNULL(bAplicado, '')) <> 'T' AND "
             "upper(IFNULL(bAnulado, '')) <> 'T'",
             {P("usuario", LocalPOS.lastuser), P("ahora", Ahora()), id_}},
            "MovStock", "", "El movimiento ya fue aplicado o anulado.");
  // For a transfer each line is copied to the destination with iSumaResta 1: 5 units held as -1 at
  // the origin become 5 units as +1 there. Lines already filed under the destination are not
  // copied. Both statements share a transaction, so goods cannot leave one deposit without
  // entering the other.
  if (origen != destino)
    t.Agregar({"INSERT INTO MovStockItems (id, idMovStock, idEmpresa, idPV, idNumDoc, idDeposito, idProducto, "
               "rCantidad, iSumaResta, sOperadorCreacion, fCreacion, sOperadorModificacion, fModificacion) SELECT "
               "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-' || lower(hex(randomblob(2))) || "
               "'-' || lower(hex(randomblob(2))) || '-' || lower(hex(randomblob(6))), idMovStock, idEmpresa, idPV, "
               "idNumDoc, :destino, idProducto, rCantidad, 1, sOperadorCreacion, fCreacion, sOperadorModificacion, "
               "fModificacion FROM MovStockItems WHERE idMovStock = :id AND idDeposito <> :destino",
               {TParametroSQL("destino", TValor::Entero(destino)), id_}},
              "MovStockItems", "");
  Confirmar(t, kErrorConfirmandoRecepcion);
}

void TOficinaStock::RecibirMovStock() {
  const std::string id = IdSeleccionado();
  if (id.empty()) return;
  TTransaccionComprobante t;
  // The test for a null fRecepcion keeps the first reception's date and operator: a second attempt
  // changes no row and is refused.
  t.Agregar({"UPDATE MovStock SET fRecepcion = :ahora, sOperadorRecepcion = :usuario, UpdatedOn = NULL WHERE id = "
             ":id AND fRecepcion IS NULL",
             {P("ahora", Ahora()), P("usuario", LocalPOS.lastuser), P("id", id)}},
            "MovStock", "", "El movimiento ya fue recibido.");
  Confirmar(t, kErrorConfirmandoRecepcion);
}

void TOficinaStock::AnularMovStock() {
  const std::string id = IdSeleccionado();
  if (id.empty()) return;
  const std::string ahora = Ahora();
  TTransaccionComprobante t;
  // Marks the header only; the lines stay stored as they were.
  t.Agregar({"UPDATE MovStock SET bAnulado = 'T', sOperadorAnulacion = :usuario, fAnulacion = :ahora, "
             "sOperadorModificacion = :usuario, UpdatedOn = NULL, fModificacion = :ahora WHERE id = :id",
             {P("usuario", LocalPOS.lastuser), P("ahora", ahora), P("id", id)}},
            "MovStock", "");
  Confirmar(t, kErrorAnulandoMovimiento);
}

bool TOficinaStock::RecalcularStockMovimiento(const std::string& idMovStock) {
  // Without a movement there is nothing to recalculate, and that counts as success.
  if (idMovStock.empty()) return true;
  return ActualizarStockProductos(FiltroProductosMovStock(idMovStock));
}

void TOficinaStock::CreaMovStockItem(const std::string& idProducto, Currency cantidad) {
  // Takes the same path as a batch, so a single product added twice also ends up as one line.
  AgregarLineas({{idProducto, cantidad}});
}

// Adds a batch in one transaction: all its lines are saved or none. Returns how many different
// lines were written, so three entries of one product count as 1. A movement that is not pending
// in the list gives 0 without an error.
size_t TOficinaStock::AgregarLineas(const std::vector<TLineaMovStock>& lineas) {
  if (!Pendiente() || lineas.empty()) return 0;
  const TDataSet& m = sqlqyMovStock;
  const std::string idMov = IdSeleccionado();
  // Between deposits the lines take stock out here (-1); the matching entries appear when the
  // movement is applied. Within one deposit the type's iSumaResta decides, and 1 is used when
  // there is none.
  const int64_t signo = Entero(m, "idDepOrigen") != Entero(m, "idDepDestino") ? -1
                        : m.FindField("iSumaResta") != nullptr && !m.FieldByName("iSumaResta").IsNull()
                            ? Entero(m, "iSumaResta")
                            : 1;
  const std::string ahora = Ahora();
  const std::string usuario = ExtraerUsuario(LocalPOS.lastuser);
  // What the lines will hold once committed; the buffer takes it then.
  auto agregadas = agregadas_;
  std::map<std::string, std::pair<bool, std::string>> sentencias;  // line id -> (new, product) in order of first use
  std::vector<std::string> orden;
  for (const TLineaMovStock& l : lineas) {
    // The key is movement plus product, the value the line's id and its running total. If the
    // product was added before with 2 and the batch brings 3 and 1, the total becomes 6 on the
    // same line.
    auto [it, nueva] = agregadas.try_emplace({idMov, l.idProducto}, std::string(), Currency());
    if (nueva) it->second.first = NuevoGUID();
    it->second.second = it->second.second + l.Cantidad;
    const std::string& idLinea = it->second.first;
    // Recorded at the first sight of a line only. A product that is new and comes twice in the
    // batch therefore stays marked as new and is inserted once, with its sum.
    if (sentencias.emplace(idLinea, std::make_pair(nueva, l.idProducto)).second) orden.push_back(idLinea);
  }
  TTransaccionComprobante t;
  // The new lines go in one statement over a bound JSON array of
  // [id, product, quantity], in their order; summed ones are updated.
  nlohmann::json nuevas = nlohmann::json::array();
  for (const std::string& idLinea : orden) {
    const auto& [nueva, idProducto] = sentencias.at(idLinea);
    // Taken after all entries have been added up, so it is the final total and not the last entry.
    const Currency cantidad = agregadas.at({idMov, idProducto}).second;
    if (nueva) {
      nuevas.push_back({idLinea, idProducto, cantidad.ToDouble()});
      continue;
    }
    // Writes the total, not an increment, so the remembered quantity has to match the stored one.
    // That is why GuardarCantidadLinea empties agregadas_.
    t.Agregar({std::string("UPDATE MovStockItems SET rCantidad = :cantidad, sOperadorModificacion = :usuario, "
                           "fModificacion = :ahora, UpdatedOn = NULL WHERE id = :id AND idMovStock = :mov AND ") +
                   kMovimientoPendiente,
               {TParametroSQL("cantidad", TValor::Real(cantidad.ToDouble())), P("usuario", usuario), P("ahora", ahora),
                P("id", idLinea), P("mov", idMov)}},
              "MovStockItems", "", kNoPendiente);
  }
  // The pending test is in the WHERE, so a movement no longer pending yields no rows and the
  // insert is refused. Ordering by key keeps the array's order, which CargarLineas later follows
  // through rowid for lines with the same stamp.
  if (!nuevas.empty())
    t.Agregar({"INSERT INTO MovStockItems (id, idEmpresa, idMovStock, idPV, idNumDoc, idDeposito, iSumaResta, "
               "idProducto, rCantidad, sOperadorCreacion, fCreacion, InsertedOn) SELECT json_extract(value, '$[0]'), "
               ":empresa, :mov, :pv, :num, :deposito, :signo, json_extract(value, '$[1]'), json_extract(value, "
               "'$[2]'), :usuario, :ahora, :ahora FROM json_each(:lineas) WHERE " +
                   std::string(kMovimientoPendiente) + " ORDER BY key",
               {P("empresa", TextoCampo(m, "idEmpresa")), P("mov", idMov),
                TParametroSQL("pv", TValor::Entero(Entero(m, "idPV"))),
                TParametroSQL("num", TValor::Entero(Entero(m, "idNumDoc"))),
                TParametroSQL("deposito", TValor::Entero(Deposito())), TParametroSQL("signo", TValor::Entero(signo)),
                P("usuario", usuario), P("ahora", ahora), P("lineas", nuevas.dump())}},
              "MovStockItems", "", kNoPendiente);
  ConfirmarLineas(t, idMov);
  // Only after the commit: if it raises, agregadas_ is as before the call, and a retry does not
  // add the quantities twice.
  agregadas_ = std::move(agregadas);
  CargarLineas();
  return orden.size();
}

// Saves an edited quantity as it is, replacing the old one; no value at all is saved as 0.
void TOficinaStock::GuardarCantidadLinea(const std::string& idLinea, std::optional<Currency> cantidad) {
  if (idLinea.empty()) return;
  // After an edit the next addition of a product makes a line of its own.
  agregadas_.clear();
  // The movement is taken from the line itself and not from the selected row, which may have
  // changed while the cell was being edited.
  const auto mov = LeerFilasComprobante("MovStockItems", "SELECT idMovStock FROM MovStockItems WHERE id = :id",
                                        {P("id", idLinea)});
  if (mov.empty()) throw Exception(std::string(kErrorGuardandoMovimiento) + "La línea ya no existe.");
  const std::string idMov = Texto(mov[0][0]);
  TTransaccionComprobante t;
  t.Agregar({std::string("UPDATE MovStockItems SET rCantidad = :cantidad, sOperadorModificacion = :usuario, "
                         "fModificacion = :ahora, UpdatedOn = NULL WHERE id = :id AND idMovStock = :mov AND ") +
                 kMovimientoPendiente,
             {TParametroSQL("cantidad", TValor::Real(cantidad.value_or(Currency()).ToDouble())),
              P("usuario", ExtraerUsuario(LocalPOS.lastuser)), P("ahora", Ahora()), P("id", idLinea),
              P("mov", idMov)}},
            "MovStockItems", "", kNoPendiente);
  // The loaded lines are not refreshed here; the caller already shows the value it edited.
  ConfirmarLineas(t, idMov);
}

// Suggests enough to cover iDiasDeStock days at the average daily sale of the last 30 days.
// Products without a number of days are left out, and so are those whose stock already covers
// them.
std::vector<TLineaMovStock> TOficinaStock::SugeridosPorDias() {
  std::vector<TLineaMovStock> r;
  for (const auto& f : LeerFilasComprobante(
           "Productos",
           "SELECT P.id, P.rStock, P.iDiasDeStock, (SELECT IFNULL(SUM(VI.rCantidad), 0) / 30.0 FROM VentasItems VI, "
           "Ventas V WHERE V.id = VI.idVenta AND VI.idProducto = P.id AND datetime(V.fDocumento, 'localtime') >= "
           "datetime('now', '-30 days')) AS rPromedio FROM Productos P WHERE P.iDiasDeStock > 0 AND P.DeletedOn IS "
           "NULL AND IFNULL(P.rStock, 0) < P.iDiasDeStock * (SELECT IFNULL(SUM(VI.rCantidad), 0) / 30.0 FROM "
           "VentasItems VI, Ventas V WHERE V.id = VI.idVenta AND VI.idProducto = P.id AND datetime(V.fDocumento, "
           "'localtime') >= datetime('now', '-30 days'))",
           {})) {
    // Kept to four decimals before the whole part, so 21 is never 20.9999.
    const Currency falta = Currency::FromDouble(Real(f[2]) * Real(f[3]) - Real(f[1]));
    // Raw counts ten-thousandths, so the division drops the decimals and 1 is added. With 60 sold
    // in 30 days (2 a day), 10 days to cover and a stock of 5, 15 are missing and 16 are
    // suggested; 15.3 missing gives 16 too.
    r.push_back({Texto(f[0]), Currency::FromInt(falta.Raw() / 10000 + 1)});
  }
  return r;
}

// Suggests the exact difference up to the minimum: stock 3 with minimum 10 gives 7. A null stock
// counts as 0, and a product with a null minimum does not pass the comparison.
std::vector<TLineaMovStock> TOficinaStock::SugeridosPorStockMinimo() {
  std::vector<TLineaMovStock> r;
  for (const auto& f : LeerFilasComprobante("Productos",
                                            "SELECT P.id, P.sNombre, P.rStock, P.rStockMinimo FROM Productos P WHERE "
                                            "IFNULL(P.rStock, 0) < P.rStockMinimo AND P.DeletedOn IS NULL",
                                            {}))
    r.push_back({Texto(f[0]), Currency::FromDouble(Real(f[3])) - Currency::FromDouble(Real(f[2]))});
  return r;
}

// Builds the text lines of the information box from the selected row, and is empty without a
// selection. Deposit names and the kind of movement are looked up in the database.
std::vector<std::string> TOficinaStock::Informacion() const {
  std::vector<std::string> r;
  if (IdSeleccionado().empty()) return r;
  const TDataSet& m = sqlqyMovStock;
  const auto c = [&m](const char* campo) { return TextoCampo(m, campo); };
  r.push_back("Punto de Venta: " + c("idPV"));
  r.push_back("Numero: " + c("idNumDoc"));
  r.push_back("Fecha de movimiento: " + c("fMovimiento"));
  r.push_back("Fecha de carga: " + c("fCarga"));
  r.push_back("Operador: " + c("sOperadorCreacion"));
  r.push_back(std::string("Aplicado: ") + (c("bAplicado") == "T" ? "Si" : "No"));
  r.push_back(std::string("Anulado: ") + (c("bAnulado") == "T" ? "Si" : "No"));
  r.push_back("Observacion: " + c("sObservacion"));
  const int64_t origen = Entero(m, "idDepOrigen"), destino = Entero(m, "idDepDestino");
  // Reception data makes sense only between two deposits, so it is left out for the rest.
  if (origen != destino) {
    const auto nombre = [](int64_t d) {
      const auto f = LeerFilasComprobante("Depositos", "SELECT sDescripcion FROM Depositos WHERE idDeposito = :d",
                                          {TParametroSQL("d", TValor::Entero(d))});
      // A deposit that no longer has a row gives an empty name instead of an error.
      return f.empty() ? std::string() : Texto(f[0][0]);
    };
    r.push_back("Transferencia de " + nombre(origen) + " -> " + nombre(destino));
    r.push_back("Fecha de Recepcion: " + c("fRecepcion"));
    r.push_back("Operador Recepcion: " + c("sOperadorRecepcion"));
  }
  if (LocalPOS.VersionDatos >= 7) {
    const auto f = LeerFilasComprobante("TiposMovStock", "SELECT CAST(iTipo AS INTEGER) FROM TiposMovStock WHERE id = :id",
                                        {P("id", c("idTipoMovStock"))});
    // Only reorder requests (iTipo 2) have a state to show; the version check above is needed
    // because iEstado is not in the list before version 7.
    if (!f.empty() && !f[0][0].EsNulo() && f[0][0].entero() == 2) {
      const int64_t e = Entero(m, "iEstado");
      // A value outside -1 to 2 prints the label with nothing after it.
      const char* estado = e == 0 ? "Pendiente" : e == 1 ? "Aceptado" : e == 2 ? "Enviado" : e == -1 ? "Rechazado" : "";
      r.push_back(std::string("Estado: ") + estado);
    }
  }
  return r;
}
