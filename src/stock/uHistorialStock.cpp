/*
 * Rebuilds the stock history of one product in one warehouse as a list of signed lines with a
 * running stock. The starting moment is settled first, from the last inventory or the first day of
 * the month; MostrarHistorial then loads the lines after it through one UNION query and adds them
 * up. The sum depends on the query's order and on no row being hidden, so a search is applied only
 * after loading. Apart from that, MarcarParaSubir takes one line's table and id and clears
 * UpdatedOn throughout the document it belongs to.
 */
#include "stock/uHistorialStock.h"

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uPeriodoStock.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/TextoAscii.h"

namespace {

// Stands for a count whose reading raised, as distinct from no count found, which leaves the
// default quantity.
constexpr double kSinInventario = -99999999.0;

// The numbers are whole, but the tables declare them REAL: without the cast
// SQLite would write 1 as "1.0".
std::string Voucher(const std::string& t) {
  // Zeros are put in front and the last 4 or 8 characters kept: idPV 3 and idNumDoc 12 give
  // 0003-00000012. A null in either makes the whole text null.
  return "substr('0000' || CAST(" + t + ".idPV AS INTEGER), -4) || '-' || substr('00000000' || CAST(" + t +
         ".idNumDoc AS INTEGER), -8)";
}
// Day-first text for display; it does not sort by time, which is why each branch also carries
// Carga.
std::string Fecha(const std::string& x) { return "strftime('%d/%m/%Y %H:%M:%S', " + x + ", 'localtime')"; }
// Year-first text, so ordering it as text orders it by time.
std::string Carga(const std::string& x) { return "datetime(" + x + ", 'localtime')"; }

// One branch: the column expressions in the result's order, then the rest.
std::string Rama(const std::string& fecha, const std::string& carga, const std::string& descripcion,
                 const std::string& tipo, const std::string& cantidad, const std::string& operador,
                 const std::string& uuid, const std::string& tabla, const std::string& resto) {
  // UNION ALL matches columns by position, so each branch must keep this order and number.
  // Acumulado is a placeholder that CalcularAcumulado overwrites, and its 0.0 makes it a real
  // number from the start.
  return "SELECT " + fecha + " AS Fecha, " + carga + " AS Carga, " + descripcion + " AS Descripcion, " + tipo +
         " AS Tipo, " + cantidad + " AS Cantidad, " + operador + " AS Operador, " + uuid +
         " AS uuid, 0.0 AS Acumulado, 'no' AS Encontrado, '" + tabla + "' AS Tabla " + resto;
}

// The shared tail of both queries in LeerUltimoInventario, so the date and the quantity are picked
// by the same conditions and order. LIKE without wildcards makes the comparison ignore the case of
// ASCII letters.
const char* const kTipoInventario =
    "FROM MovStock MS JOIN MovStockItems MSI ON MSI.idMovStock = MS.id "
    "WHERE MS.sTipoMovStock LIKE 'Inventario' AND upper(MS.bAplicado) = 'T' "
    "AND (MS.bAnulado IS NULL OR upper(MS.bAnulado) <> 'T') AND MS.DeletedOn IS NULL AND MSI.DeletedOn IS NULL "
    "AND MSI.idProducto = :producto AND MSI.idDeposito = :deposito ORDER BY MS.fMovimiento DESC LIMIT 1";

}  // namespace

TUltimoInventario LeerUltimoInventario(const std::string& idProducto, int32_t deposito) {
  TUltimoInventario r;
  const TParametrosSQL p = {TParametroSQL("producto", TValor::Texto(idProducto)),
                            TParametroSQL("deposito", TValor::Entero(deposito))};
  try {
    r.Fecha = ObtenerResultadoQuery(std::string("SELECT MS.fMovimiento ") + kTipoInventario, p);
    // Without an applied inventory the result goes back with its defaults and the second query is
    // not run.
    if (r.Fecha.empty()) return r;
    // quote() turns a null into the text NULL, which can be told from a number; in that case
    // Cantidad keeps its default.
    const std::string c = ObtenerResultadoQuery(std::string("SELECT quote(MSI.rCantidadOrig) ") + kTipoInventario, p);
    if (!c.empty() && c != "NULL") r.Cantidad = std::stod(c);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmHistorialStock.FormShow", e.what());
    // When only the second query or the conversion raises, the date already read stays in the
    // result beside this mark.
    r.Cantidad = kSinInventario;
  }
  return r;
}

std::string PrimerDiaDeStock(bool desdeInventario, const std::string& fUltimoInventario, TDateTime ahora) {
  if (desdeInventario) return fUltimoInventario;
  std::string p = PrimerDiaDelMesISO(ahora);
  // The value is bound as a parameter, so quotes meant for SQL text would become part of it and
  // spoil the date comparisons. The size check keeps a lone quote from being cut at both ends.
  if (p.size() >= 2 && p.front() == '\'' && p.back() == '\'') p = p.substr(1, p.size() - 2);
  return p;
}

const std::string& ConsultaHistorialStock() {
  // The text is assembled on the first call only; later calls return a reference to the same
  // string.
  static const std::string sql = [] {
    // The lines are chosen by when they were inserted, not by the document's date: a sale dated
    // last month but inserted after :desde is included. The header or the line being newer is
    // enough.
    const std::string venta = "FROM Ventas V JOIN VentasItems VI ON V.id = VI.idVenta WHERE V.idDeposito = :deposito AND "
                              "VI.idProducto = :producto AND (V.insertedon > :desde OR VI.insertedon > :desde)";
    const std::string insumo = "FROM Ventas V JOIN Ventasstock VS ON V.id = VS.idVenta WHERE V.idDeposito = :deposito AND "
                               "VS.idProducto = :producto AND (V.insertedon > :desde OR VS.insertedon > :desde)";
    // A movement inserted after :desde brings only its lines with a nonzero iSumaResta, while a
    // line itself inserted after :desde comes in whatever its sign.
    const std::string mov =
        "FROM MovStock MS JOIN MovStockItems MSI ON MS.id = MSI.idMovStock JOIN TiposMovStock TPS ON "
        "MS.idTipoMovStock = TPS.id WHERE MS.bAplicado = 'T' AND MSI.idDeposito = :deposito AND MSI.idProducto = :producto AND "
        "((MS.insertedon > :desde AND MSI.iSumaResta <> 0) OR MSI.insertedon > :desde)";
    const std::string compra = "FROM Compras C JOIN ComprasItems CI ON C.id = CI.idCompra WHERE C.bAfectarStock = 'T' "
                               "AND CI.idDeposito = :deposito AND CI.idProducto = :producto AND (C.insertedon > :desde OR CI.insertedon "
                               "> :desde)";
    const std::string v = Voucher("V"), ms = Voucher("MS"), c = Voucher("C");
    // An annulled document gives two lines that cancel out, instead of vanishing. A sale of 2 with
    // iAplicStock -1 appears as -2, and its annulment as 2 * -1 * -1 = 2. The opening balance is
    // read from Stockenfecha for exactly :desde, so there is no such line when that moment has no
    // row.
    const std::vector<std::string> ramas = {
        Rama(Fecha(":desde"), Carga(":desde"), "'SALDO DE STOCK'", "'SALDO'", "rStock", "'SALDO'", "id", "Saldo Stock",
             "FROM Stockenfecha WHERE idDeposito = :deposito AND idProducto = :producto AND fStock = :desde"),
        Rama(Fecha("V.fDocumento"), Carga("V.fCarga"), "'Venta: ' || V.idTipoDoc || ' ' || " + v,
             "CAST(V.idTipoDoc AS TEXT)", "VI.rCantidad * V.iAplicStock", "V.sOperadorCreacion", "VI.id",
             "VentasItems", venta),
        Rama(Fecha("V.fAnulacion"), Carga("V.fAnulacion"), "'Venta: (Anulacion) ' || V.idTipoDoc || ' ' || " + v,
             "V.idTipoDoc", "VI.rCantidad * V.iAplicStock * -1", "V.sOperadorAnulacion", "VI.id", "VentasItems",
             venta + " AND V.bAnulado = 'T'"),
        Rama(Fecha("V.fDocumento"), Carga("V.fCarga"), "'Venta (Insumos): ' || V.idTipoDoc || ' ' || " + v,
             "V.idTipoDoc", "VS.rCantidad * V.iAplicStock", "V.sOperadorCreacion", "VS.id", "VentasStock", insumo),
        Rama(Fecha("V.fAnulacion"), Carga("V.fAnulacion"),
             "'Venta (Insumos): (Anulacion) ' || V.idTipoDoc || ' ' || " + v, "V.idTipoDoc",
             "VS.rCantidad * V.iAplicStock * -1", "V.sOperadorAnulacion", "VS.id", "VentasStock",
             insumo + " AND V.bAnulado = 'T'"),
        Rama(Fecha("MS.fMovimiento"), Carga("MS.fCarga"), "TPS.sTipoMovStock || ': ' || ' ' || " + ms,
             "TPS.sTipoMovStock", "MSI.rCantidad * MSI.iSumaResta", "MS.sOperadorCreacion", "MSI.id",
             "MovStockItems", mov),
        Rama(Fecha("MS.fAnulacion"), Carga("MS.fCarga"), "TPS.sTipoMovStock || '(Anulacion): ' || ' ' || " + ms,
             "TPS.sTipoMovStock", "MSI.rCantidad * -1 * MSI.iSumaResta", "MS.sOperadorAnulacion", "MSI.id",
             "MovStockItems", mov + " AND MS.bAnulado = 'T'"),
        Rama(Fecha("C.fDocumento"), Carga("C.fCarga"), "'Compra: ' || C.idTipoDoc || ' ' || " + c,
             "CAST(C.idTipoDoc AS TEXT)", "CI.rCantidad * C.iAplicStock", "C.sOperadorCreacion", "CI.id",
             "ComprasItems", compra),
        Rama(Fecha("C.fAnulacion"), Carga("C.fAnulacion"), "'Compra: (Anulacion) ' || C.idTipoDoc || ' ' || " + c,
             "C.idTipoDoc", "CI.rCantidad * C.iAplicStock * -1", "C.sOperadorAnulacion", "CI.id", "ComprasItems",
             compra + " AND C.bAnulado = 'T'"),
    };
    std::string r;
    for (const std::string& rama : ramas) r += (r.empty() ? "" : " UNION ALL ") + rama;
    // The clause stands after the last branch and so sorts the whole union, which the running sum
    // relies on.
    return r + " ORDER BY Carga";
  }();
  return sql;
}

void CalcularAcumulado(TkbmMemTable& t, bool desdeInventario, double cantidadInventario) {
  if (!t.Active() || t.IsEmpty()) return;
  t.DisableControls();
  // A destructor does the closing work so that the table returns to its first row, with its
  // controls enabled, even when an Edit or Post in the loop raises.
  struct Habilitar {
    TkbmMemTable& t;
    ~Habilitar() {
      t.First();
      t.EnableControls();
    }
  } habilitar{t};
  TField& cantidad = t.FieldByName("Cantidad");
  TField& acumulado = t.FieldByName("Acumulado");
  double corriente = 0;
  bool primera = true;
  for (t.First(); !t.Eof(); t.Next()) {
    t.Edit();
    // A nonzero inventory count replaces the first line's quantity instead of adding to it. With a
    // count of 10 and lines of 4, -2 and 5, Acumulado reads 10, 8, 13; without a starting
    // inventory it reads 4, 2, 7.
    if (primera && desdeInventario && cantidadInventario != 0)
      corriente = cantidadInventario;
    else
      corriente += cantidad.IsNull() ? 0 : cantidad.AsFloat();
    primera = false;
    acumulado.SetAsFloat(corriente);
    t.Post();
  }
}

void MostrarHistorial(TkbmMemTable& t, const std::string& idProducto, int32_t deposito, const std::string& desde,
                      bool desdeInventario, double cantidadInventario) {
  // The running stock covers every line: a search stays off while the
  // lines load and add up (the screen applies it again afterwards).
  if (t.Active()) t.SetFiltered(false);
  t.Close();
  // The parameters are bound by name, so each is given once though the branches repeat it many
  // times.
  CargarQueryDesdeFS(ConsultaHistorialStock(),
                     {TParametroSQL("deposito", TValor::Entero(deposito)),
                      TParametroSQL("producto", TValor::Texto(idProducto)), TParametroSQL("desde", TValor::Texto(desde))},
                     t);
  CalcularAcumulado(t, desdeInventario, cantidadInventario);
}

// Only an empty text removes the search; blanks are not trimmed and are looked for like other
// characters. Hidden lines keep the Acumulado worked out over the full list.
void FiltrarHistorial(TkbmMemTable& t, const std::string& campo, const std::string& texto) {
  if (!t.Active()) return;
  if (texto.empty()) {
    t.SetFiltered(false);
  } else {
    const std::string buscado = AMinusculas(texto);
    const int indice = t.IndiceCampo(campo);
    t.SetFilter([indice, buscado](const TDataSet& d) {
      // A column the table does not have hides every row instead of raising.
      if (indice < 0) return false;
      const TField& f = d.Fields(indice);
      return !f.IsNull() && AMinusculas(f.AsString()).find(buscado) != std::string::npos;
    });
    t.SetFiltered(true);
  }
  if (!t.IsEmpty()) t.First();
}

// The id is that of a line, and each statement finds the document through it. The header and all
// its lines are then reset together: for a sale with three items, picking one clears UpdatedOn in
// all three.
TResultadoMarcar MarcarParaSubir(const std::string& tabla, const std::string& uuid) {
  struct Paso {
    const char* tablaDestino;
    const char* sql;
    const char* error;
  };
  static const std::vector<Paso> kVentas = {
      {"Ventas", "UPDATE Ventas SET UpdatedOn = NULL WHERE id = (SELECT idVenta FROM VentasItems WHERE id = ?)",
       "Error en Ventas: "},
      {"VentasItems",
       "UPDATE VentasItems SET UpdatedOn = NULL WHERE idVenta = (SELECT idVenta FROM VentasItems WHERE id = ?)",
       "Error en VentasItems: "},
      {"VentasStock",
       "UPDATE VentasStock SET UpdatedOn = NULL WHERE idVenta = (SELECT idVenta FROM VentasItems WHERE id = ?)",
       "Error en VentasStock: "}};
  static const std::vector<Paso> kCompras = {
      {"Compras", "UPDATE Compras SET UpdatedOn = NULL WHERE id = (SELECT idCompra FROM ComprasItems WHERE id = ?)",
       "Error en Compras: "},
      {"ComprasItems",
       "UPDATE ComprasItems SET UpdatedOn = NULL WHERE idCompra = (SELECT idCompra FROM ComprasItems WHERE id = ?)",
       "Error en ComprasItems: "}};
  static const std::vector<Paso> kMovimientos = {
      {"MovStock",
       "UPDATE MovStock SET UpdatedOn = NULL WHERE id = (SELECT idMovStock FROM MovStockItems WHERE id = ?)",
       "Error en MOVSTOCK: "},
      {"MovStockItems",
       "UPDATE MovStockItems SET UpdatedOn = NULL WHERE idMovStock = (SELECT idMovStock FROM MovStockItems WHERE id "
       "= ?)",
       "Error en MovstockItems: "}};
  const std::string t = AMayusculas(tabla);
  const std::vector<Paso>* pasos = t == "VENTASITEMS"     ? &kVentas
                                   : t == "COMPRASITEMS"  ? &kCompras
                                   : t == "MOVSTOCKITEMS" ? &kMovimientos
                                                          : nullptr;
  TResultadoMarcar r;
  // A line with no listed steps, such as the opening "Saldo Stock", returns here with neither a
  // mark nor an error.
  if (pasos == nullptr) return r;
  // The steps share one transaction, so a document is not left half marked when a later UPDATE
  // fails.
  TTransaccionComprobante transaccion;
  for (const Paso& p : *pasos)
    transaccion.Agregar({p.sql, {TParametroSQL(1, TValor::Texto(uuid))}}, p.tablaDestino, p.error);
  try {
    transaccion.Confirmar();
    // Set only once Confirmar has returned; if it raises, the message goes to the log and to
    // Error.
    r.Marcado = true;
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmHistorialStock.bbtnVerificarClick", e.what());
    r.Error = e.what();
  }
  return r;
}
