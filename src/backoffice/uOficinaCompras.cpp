/*
 * Reads, annuls and credits supplier purchases, and feeds the tab that lists them. Both writing
 * functions follow one path: they work out the stock changes, queue the header, stock and cash
 * statements in a single TTransaccionComprobante, commit it, and touch the in-memory products
 * last. If the commit raises, the products in memory are left as they were. On the reading side
 * CargarCompras fills the list and goes to its first row, CargarDetalle loads the lines and
 * payments of the current row, and Acciones judges from what those two left loaded. The row under
 * the list's cursor is the selection they share.
 */
#include "backoffice/uOficinaCompras.h"

#include <array>
#include <cmath>
#include <map>

#include "backoffice/uOficinaCaja.h"
#include "backoffice/uOficinaGrillas.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"

namespace {

// An SQL expression, not a value: it is spliced into INSERT ... SELECT statements and evaluated
// once for each row produced, so each copied row gets an id of its own. The result is lowercase
// hex in groups of 8-4-4-4-12 digits.
constexpr const char* kNuevoId =
    "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-' || lower(hex(randomblob(2))) || '-' || "
    "lower(hex(randomblob(2))) || '-' || lower(hex(randomblob(6)))";

// Binds text, and an empty string stays an empty text. Where a column must receive NULL, build the
// parameter with an empty TValor instead, as AgregarReversiones does for its note.
TParametroSQL P(const char* n, const std::string& v) { return TParametroSQL(n, TValor::Texto(v)); }

// SQLite gives a SUM as an integer or a real depending on the stored quantities, so both kinds are
// accepted. Null and text count as 0.
double Real(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Entero) return static_cast<double>(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return v.real();
  return 0;
}

// The stock change of each product of the purchase's lines: the sum of its
// quantities times `factor`.
std::map<std::string, double> CambiosStock(const std::string& idCompra, double factor) {
  std::map<std::string, double> r;
  // GROUP BY folds repeated products into one entry: lines of 2 and 3 with factor -1 give a change
  // of -5. Lines without a product are left out, as they have no stock to move.
  for (const auto& f : LeerFilasComprobante("ComprasItems",
                                            "SELECT idProducto, SUM(IFNULL(rCantidad, 0)) FROM ComprasItems WHERE "
                                            "idCompra = :id AND idProducto IS NOT NULL AND DeletedOn IS NULL GROUP BY "
                                            "idProducto",
                                            {P("id", idCompra)}))
    r[std::string(f[0].texto())] = Real(f[1]) * factor;
  return r;
}

// The purchase's stock statement: each product of its lines changes by
// `factor` times the sum of its quantities, only when it affected stock.
void AgregarStock(TTransaccionComprobante& t, const std::string& idCompra, const std::string& factor) {
  // `factor` is SQL text and goes into the statement as it is, so pass constants from the code and
  // bind any value. The quantities are summed in a subquery because the UPDATE touches a product
  // once, however many lines name it. No refusal message is given: changing no row is a normal
  // result for a purchase that does not affect stock.
  t.Agregar({"UPDATE Productos SET rStock = IFNULL(rStock, 0) + " + factor +
                 " * (SELECT SUM(IFNULL(CI.rCantidad, 0)) FROM ComprasItems CI WHERE CI.idCompra = :id AND "
                 "CI.idProducto = Productos.id AND CI.DeletedOn IS NULL) WHERE id IN (SELECT idProducto FROM "
                 "ComprasItems WHERE idCompra = :id AND DeletedOn IS NULL) AND (SELECT bAfectarStock FROM Compras "
                 "WHERE id = :id) = 'T'",
             {P("id", idCompra)}},
            "Productos", "");
}

// The reversal of each live cash movement of the purchase in the box open at
// the commit, typed `prefijo` + the movement's type. Only live ones: an
// annulled movement was refunded when it was annulled, and reversing it
// again would refund it twice.
// Reverses, in the box open now, every live cash movement of the voucher:
// those filed under its id, and the refunds a credit note wrote (filed
// under its purchase's id, with the credit note's id as their reference).
// `nota`, when given, is the credit note these new rows are the refunds of.
void AgregarReversiones(TTransaccionComprobante& t, const std::string& idCompra, const std::string& prefijo,
                        const std::string& operador, const std::string& ahora, const std::string& nota = {}) {
  // The insert below files its rows under the box that kIdCajaAbierta finds, so this has to be
  // queued ahead of it.
  AgregarAperturaCaja(t);
  // Reversals are stored as live rows themselves and keep the idCompra of the row they reverse, so
  // later reversals work on the net. Example: a payment of -500 is credited (+500), the credit
  // note is annulled (-500), then the purchase is annulled. The last step reverses all three rows
  // (+500, -500, +500) and the total ends at 0.
  t.Agregar({std::string("INSERT INTO MovCaja (id, idEmpresa, idPV, idCaja, fMovimiento, rImporte, sCondPago, "
                         "bMovimientoAuto, sTipoMovCaja, idTipoMovCaja, idCompra, sRefPago, sOperadorCreacion, "
                         "bAnulado, fCreacion, InsertedOn) SELECT ") +
                 kNuevoId + ", :empresa, idPV, " + kIdCajaAbierta +
                 ", :ahora, rImporte * -1, sCondPago, 'T', :prefijo || IFNULL(sTipoMovCaja, ''), idTipoMovCaja, "
                 "idCompra, :nota, :operador, 'F', :ahora, :ahora FROM MovCaja WHERE (idCompra = :id OR sRefPago = "
                 ":id) AND IFNULL(bAnulado, 'F') <> 'T'",
             {P("empresa", LocalPOS.idEmpresa), ParametroCajaAbierta(), P("ahora", ahora), P("prefijo", prefijo),
              nota.empty() ? TParametroSQL("nota", TValor()) : P("nota", nota), P("operador", operador),
              P("id", idCompra)}},
            "MovCaja", "");
}

// The in-memory products after the commit.
void MoverProductos(TkbmMemTable* productos, const std::map<std::string, double>& cambios) {
  if (productos == nullptr || !productos->Active()) return;
  // A filter would hide products from Locate and their stock would not move. The filter is not put
  // back afterwards.
  productos->SetFiltered(false);
  for (const auto& [id, cambio] : cambios) {
    // A product that is not loaded in memory is skipped; its row in the database has changed
    // already.
    if (!productos->Locate("id", {TValor::Texto(id)}, true)) continue;
    productos->Edit();
    TField& stock = productos->FieldByName("rStock");
    // A null stock counts as 0, like the IFNULL of the SQL statement, so null with a change of -5
    // becomes -5 in both places.
    stock.SetAsFloat((stock.IsNull() ? 0.0 : stock.AsFloat()) + cambio);
    productos->Post();
  }
}

// The condition, on the purchase C, that it has a live credit note: a
// voucher of the credit-note type (:tipoNC), supplier, point of sale and
// number that takes stock back.
constexpr const char* kTieneNotaCredito =
    "EXISTS (SELECT 1 FROM Compras N WHERE N.id <> C.id AND N.idTipoDoc = :tipoNC AND N.idProveedor = "
    "C.idProveedor AND N.idPV = C.idPV AND N.idNumDoc = C.idNumDoc AND CAST(N.iAplicStock AS INTEGER) = -1 AND "
    "IFNULL(N.bAnulado, 'F') <> 'T' AND N.DeletedOn IS NULL)";

// The credit-note type of the purchase ("" when it is not found).
std::string TipoNotaCreditoDe(const std::string& idCompra) {
  const auto f = LeerFilasComprobante("Compras", "SELECT idTipoDoc FROM Compras WHERE id = :id", {P("id", idCompra)});
  if (f.empty()) return {};
  // A null type is treated as an empty one, which TipoNotaCreditoCompra hands back unchanged.
  return TipoNotaCreditoCompra(f[0][0].EsNulo() ? std::string() : std::string(f[0][0].texto()));
}

// Tells whether the voucher moves stock and passes its iAplicStock out. When the voucher is not
// found `aplicStock` keeps the caller's value, which is why callers set it to 1 first.
bool AfectaStock(const std::string& idCompra, double& aplicStock) {
  const auto f = LeerFilasComprobante(
      "Compras", "SELECT bAfectarStock, CAST(iAplicStock AS INTEGER) FROM Compras WHERE id = :id", {P("id", idCompra)});
  if (f.empty()) return false;
  // A null counts as 1, the same default that AnularCompra writes into its SQL factor. The two
  // must agree, or the products in memory would move differently from the database.
  aplicStock = f[0][1].EsNulo() ? 1 : static_cast<double>(f[0][1].entero());
  return !f[0][0].EsNulo() && f[0][0].texto() == "T";
}

}  // namespace

// A type outside the table comes back unchanged, so a credit note maps to itself (CNA gives CNA).
// The search for a live credit note depends on its `N.id <> C.id` test for that reason: without it
// a credit note being annulled would find itself and be refused.
std::string TipoNotaCreditoCompra(const std::string& t) {
  static const std::map<std::string, std::string> kTipos = {
      {"CCA", "CNA"}, {"CCB", "CNB"}, {"CCC", "CNC"}, {"CCD", "CND"}, {"PDC", "PSC"}};
  const auto i = kTipos.find(t);
  return i == kTipos.end() ? t : i->second;
}

// These are the right-hand values of the table in TipoNotaCreditoCompra. A pair added there needs
// its credit-note type here too, or the tab would offer a credit note for a credit note.
bool EsNotaCreditoCompra(const std::string& t) {
  static constexpr std::array kTipos = {"CNA", "CNB", "CNC", "CND", "PSC"};
  for (const char* k : kTipos)
    if (t == k) return true;
  return false;
}

// Serves purchases and credit notes alike; the sign of iAplicStock decides which way the stock
// moves. Everything read before the transaction only prepares messages and the in-memory change,
// while the statements test the state again when they run.
void AnularCompra(const std::string& idCompra, TkbmMemTable* productos) {
  // A credited purchase is refused: its credit note took the stock out and
  // reversed the payments already (its reversals carry this purchase's id).
  const std::string tipoNC = TipoNotaCreditoDe(idCompra);
  const TParametrosSQL nota = {P("id", idCompra), P("tipoNC", tipoNC)};
  // Checked ahead so the user gets the specific message. The same condition stands inside the
  // UPDATE below, so a credit note written between this read and the commit still stops the
  // annulment.
  if (!LeerFilasComprobante("Compras", std::string("SELECT 1 FROM Compras C WHERE C.id = :id AND ") + kTieneNotaCredito,
                            nota)
           .empty())
    throw Exception(kCompraConNotaCredito);
  double aplicStock = 1;
  const bool afecta = AfectaStock(idCompra, aplicStock);
  // Worked out before the commit but applied after it. A purchase of 10 units (iAplicStock 1)
  // gives -10, a credit note of 10 (iAplicStock -1) gives +10, the same result as the SQL factor
  // queued below.
  const std::map<std::string, double> cambios =
      afecta ? CambiosStock(idCompra, -aplicStock) : std::map<std::string, double>{};
  const std::string ahora = FechaAISO(Now());
  TTransaccionComprobante t;
  // The test on bAnulado makes a second annulment change no row, and that is what raises
  // kCompraYaAnulada and keeps the stock and cash from being reversed twice. The header keeps its
  // bAfectarStock and iAplicStock, because the stock statement queued next still reads them.
  t.Agregar({"UPDATE Compras SET bAnulado = 'T', fAnulacion = :ahora, sOperadorAnulacion = :usuario, rTotNeto = 0, "
             "rTotImpuestos = 0, rTotDescuento = 0, rTotBruto = 0, sOperadorModificacion = :usuario, fModificacion = "
             ":ahora, UpdatedOn = NULL WHERE id = :id AND IFNULL(bAnulado, 'F') <> 'T' AND NOT EXISTS (SELECT 1 FROM "
             "Compras C WHERE C.id = :id AND " +
                 std::string(kTieneNotaCredito) + ")",
             {P("ahora", ahora), P("usuario", LocalPOS.lastuser), P("id", idCompra), P("tipoNC", tipoNC)}},
            "Compras", "", kCompraYaAnulada);
  // A purchase takes its quantities away again, a credit note gives them
  // back: minus quantity times iAplicStock.
  AgregarStock(t, idCompra, "-1 * IFNULL((SELECT iAplicStock FROM Compras WHERE id = :id), 1)");
  // No note is passed, so the new rows carry a null sRefPago. When the voucher is a credit note,
  // the rows it reverses are the refunds that name it in sRefPago.
  AgregarReversiones(t, idCompra, "ANULACION COMPRA", ExtraerUsuario(LocalPOS.lastuser), ahora);
  t.Confirmar();
  // Reached only when the commit did not raise, so memory does not run ahead of the database.
  MoverProductos(productos, cambios);
}

// Copies the purchase into a new voucher with iAplicStock -1 and undoes its effects. Whether the
// purchase is annulled or already credited is decided by the header's INSERT, not by the reads
// before it.
std::string GenerarNotaCreditoCompra(const std::string& idCompra, TkbmMemTable* productos) {
  const auto f = LeerFilasComprobante("Compras", "SELECT idTipoDoc FROM Compras WHERE id = :id", {P("id", idCompra)});
  if (f.empty()) throw Exception("No se encontró la compra.");
  const std::string tipo = TipoNotaCreditoCompra(f[0][0].EsNulo() ? std::string() : std::string(f[0][0].texto()));
  double aplicStock = 1;
  // The factor is a plain -1, to match the "-1" given to AgregarStock below. `aplicStock` is here
  // only because AfectaStock needs somewhere to write it.
  const std::map<std::string, double> cambios =
      AfectaStock(idCompra, aplicStock) ? CambiosStock(idCompra, -1) : std::map<std::string, double>{};
  std::string nuevo;
  // Draws ids until one is not in Compras. The id has to be known before the inserts because the
  // lines and the cash rows refer to it.
  do {
    nuevo = NuevoGUID();
  } while (!LeerFilasComprobante("Compras", "SELECT 1 FROM Compras WHERE id = :id", {P("id", nuevo)}).empty());
  const std::string ahora = FechaAISO(Now());
  const std::string usuario = ExtraerUsuario(LocalPOS.lastuser);
  const TParametrosSQL base = {P("id", idCompra), P("nuevo", nuevo), P("ahora", ahora), P("usuario", usuario)};
  // The header's parameters are the shared ones plus :tipo, which the statement for the lines does
  // not use.
  TParametrosSQL cabecera = base;
  cabecera.push_back(P("tipo", tipo));
  TTransaccionComprobante t;
  // Refused (no row written) for an annulled purchase or one that has a live
  // credit note already: a voucher of the credit-note type, supplier, point
  // of sale and number that takes stock back.
  t.Agregar({"INSERT INTO Compras (id, rTotNeto, rTotDescuento, rTotImpuestos, rTotBruto, rTotSaldo, idSucursal, "
             "idPV, idNumDoc, iAplicStock, idEmpresa, idProveedor, idTipoDoc, fDocumento, fVencimiento, fContable, "
             "fCarga, sCondVenta, sCondPago, bAfectarStock, bAnulado, bConfirmado, sOperadorCreacion, fCreacion, "
             "InsertedOn) SELECT :nuevo, C.rTotNeto, C.rTotDescuento, C.rTotImpuestos, C.rTotBruto, C.rTotSaldo, "
             "C.idSucursal, C.idPV, C.idNumDoc, -1, C.idEmpresa, C.idProveedor, :tipo, C.fDocumento, C.fVencimiento, "
             "C.fContable, :ahora, C.sCondVenta, C.sCondPago, C.bAfectarStock, 'F', 'F', :usuario, :ahora, :ahora "
             "FROM Compras C WHERE C.id = :id AND IFNULL(C.bAnulado, 'F') <> 'T' AND NOT EXISTS (SELECT 1 FROM "
             "Compras N WHERE N.id <> C.id AND N.idTipoDoc = :tipo AND N.idProveedor = C.idProveedor AND N.idPV = "
             "C.idPV AND N.idNumDoc = C.idNumDoc AND CAST(N.iAplicStock AS INTEGER) = -1 AND IFNULL(N.bAnulado, "
             "'F') <> 'T' AND N.DeletedOn IS NULL)",
             cabecera},
            "Compras", "Error guardando Compra: \n", kCompraSinNotaCredito);
  // Copies the lines that are not deleted, each under a new id and tied to the new header. They
  // share the header's transaction, so a refused header leaves no lines behind.
  t.Agregar({std::string("INSERT INTO ComprasItems (id, idCompra, idEmpresa, idSucursal, idNumLinea, idDeposito, "
                         "idProducto, rCantidad, rPrecioNeto, rPrecioU, rNeto, rDescuentos, rImpuestos, rPorcIVA, "
                         "rPorcDGR, rValorImpInterno, rTotal, sConcepto, sOperadorCreacion, fCreacion, InsertedOn) "
                         "SELECT ") +
                 kNuevoId +
                 ", :nuevo, idEmpresa, idSucursal, idNumLinea, idDeposito, idProducto, rCantidad, rPrecioNeto, "
                 "rPrecioU, rNeto, rDescuentos, rImpuestos, rPorcIVA, rPorcDGR, rValorImpInterno, rTotal, sConcepto, "
                 ":usuario, :ahora, :ahora FROM ComprasItems WHERE idCompra = :id AND DeletedOn IS NULL ORDER BY "
                 "idNumLinea",
             base},
            "ComprasItems", "Error guardando Compras Items: \n");
  // Uses the lines of the original purchase, not the copies: 10 units bought take 10 out, once.
  // Passing `nuevo` as well would count the goods twice.
  AgregarStock(t, idCompra, "-1");
  // The refunds stay under the purchase's idCompra and carry the new id in sRefPago. That
  // reference is how AnularCompra finds them if the credit note is annulled later.
  AgregarReversiones(t, idCompra, "ANULACION ", LocalPOS.lastuser, ahora, nuevo);
  t.Confirmar();
  MoverProductos(productos, cambios);
  return nuevo;
}

// --- The tab ---------------------------------------------------------------------

TOficinaCompras::TOficinaCompras() { Desde = Hasta = std::floor(Now()); }

// The id of the row under the list's cursor, empty when the list is closed or has no rows. Callers
// take the empty id to mean that nothing is selected.
std::string TOficinaCompras::IdSeleccionado() const {
  if (!sqlqyCompras.Active() || sqlqyCompras.IsEmpty()) return {};
  return TextoCampo(sqlqyCompras, "id");
}

// Builds the query from the filter fields. SQL text and parameter list grow together, so a
// condition added to one needs its value in the other.
void TOficinaCompras::CargarCompras() {
  TParametrosSQL p;
  // Comprobante is padded from the left and cut to width: idPV 3 with idNumDoc 125 reads
  // 0003-00000125. Multiplying by iAplicStock shows a credit note of 121 as -121. The join with
  // Proveedores leaves out a purchase whose supplier has no row there.
  std::string sql =
      "SELECT C.id, strftime('%d/%m/%Y %H:%M:%S', C.fCarga, 'localtime') AS fCarga, "
      "strftime('%d/%m/%Y %H:%M:%S', C.fDocumento, 'localtime') AS fDocumento, CAST(C.idTipoDoc AS TEXT) AS "
      "idTipoDoc, CAST(C.idPV AS INTEGER) AS idPV, CAST(C.idNumDoc AS INTEGER) AS idNumDoc, "
      "substr('0000' || CAST(C.idPV AS INTEGER), -4, 4) || '-' || substr('00000000' || CAST(C.idNumDoc AS INTEGER), "
      "-8, 8) AS Comprobante, CAST(P.sRazonSocial AS TEXT) AS sRazonSocial, CAST(P.sCuit AS TEXT) AS sCuit, "
      "CASE WHEN LENGTH(C.CAE) > 5 THEN (CASE C.idTipoDoc WHEN 'FCA' THEN '01' WHEN 'NDA' THEN '02' WHEN 'NCA' THEN "
      "'03' WHEN 'FCB' THEN '06' WHEN 'NDB' THEN '07' WHEN 'NCB' THEN '08' WHEN 'FCC' THEN '11' WHEN 'NDC' THEN '12' "
      "WHEN 'NCC' THEN '13' ELSE 'ERROR' END) || substr('0000' || CAST(C.idPV AS INTEGER), -4, 4) || C.CAE || "
      "IFNULL(C.CAEFchVto, '') ELSE NULL END AS ImpresionCAE, CAST(P.sDomicilio AS TEXT) AS sDomicilio, "
      "CAST(P.sLocalidad AS TEXT) AS sLocalidad, CAST(C.bAnulado AS TEXT) AS bAnulado, CAST(P.sCondicionIVA AS TEXT) "
      "AS sCondicionIVA, CAST(C.sCondVenta AS TEXT) AS sCondVenta, CAST(C.iAplicStock AS INTEGER) AS iAplicStock, "
      "C.rTotNeto * C.iAplicStock AS rTotNeto, C.rTotDescuento * C.iAplicStock AS rTotDescuento, C.rTotImpuestos * "
      "C.iAplicStock AS rTotImpuestos, C.rTotBruto * C.iAplicStock AS rTotBruto, C.rTotSaldo, C.idProveedor, "
      "CAST(C.bAfectarStock AS TEXT) AS bAfectarStock FROM Compras C, Proveedores P WHERE P.id = C.idProveedor AND "
      "C.fDocumento >= :desde AND C.fDocumento <= :hasta";
  ParametrosRangoFechas(Desde, Hasta, p);
  // SoloAnuladas and SoloContado count only while their own Filtrar flag is on; otherwise the list
  // is not narrowed by them.
  if (FiltrarEstado) sql += SoloAnuladas ? " AND C.bAnulado = 'T'" : " AND C.bAnulado <> 'T'";
  if (FiltrarCondicion) sql += SoloContado ? " AND C.sCondVenta = 'CDO'" : " AND C.sCondVenta <> 'CDO'";
  // The search comes back as a condition that starts with AND, or as nothing, so it has to be
  // added before the ORDER BY.
  sql += CondicionBusqueda(CampoBusqueda, Busqueda, p);
  sql += " AND C.DeletedOn IS NULL ORDER BY date(C.fDocumento) DESC";
  CargarQueryDesdeFS(sql, p, sqlqyCompras);
  // A failed load is recognised by the data set staying closed.
  if (!sqlqyCompras.Active()) throw Exception("Error cargando las compras.");
  sqlqyCompras.First();
  CargarDetalle();
}

// Must run again whenever the list's cursor moves, since it reads the id and the type from the
// current row.
void TOficinaCompras::CargarDetalle() {
  // Both are closed before the selection is looked at, so an empty list does not keep showing the
  // details of an earlier purchase.
  sqlqyComprasItems.Close();
  sqlqyDetallePagos.Close();
  const std::string id = IdSeleccionado();
  if (id.empty()) return;
  // An "A" invoice shows the unit price without its tax share.
  const std::string precio = TextoCampo(sqlqyCompras, "idTipoDoc") == "CCA"
                                 ? "(VI.rPrecioU - IFNULL(VI.rImpuestos / NULLIF(VI.rCantidad, 0), 0))"
                                 : "VI.rPrecioU";
  const TParametrosSQL p = {P("id", id)};
  // For a CCA voucher the tax of one unit is taken off the price: price 121, tax 42 and quantity 2
  // show 121 - 21 = 100. With quantity 0, NULLIF turns the division into null and IFNULL takes off
  // nothing. The LEFT JOIN keeps lines without a product, and a line's own sConcepto wins over the
  // product's name.
  CargarQueryDesdeFS("SELECT CAST(P.sCodProducto AS TEXT) AS sCodProducto, VI.idProducto, VI.rCantidad, "
                     "CAST(IFNULL(VI.sConcepto, P.sNombre) AS TEXT) AS sProducto, " +
                         precio +
                         " AS rPrecioU, VI.rDescuentos, VI.rImpuestos, VI.rTotal FROM ComprasItems VI LEFT JOIN "
                         "Productos P ON VI.idProducto = P.id WHERE VI.idCompra = :id ORDER BY VI.idNumLinea",
                     p, sqlqyComprasItems);
  // Reversals share the purchase's idCompra, so they appear next to the payment they undo, for
  // example -500 and 500.
  CargarQueryDesdeFS("SELECT strftime('%d/%m/%Y %H:%M:%S', MC.fMovimiento, 'localtime') AS fMovimiento, "
                     "CAST(MC.sCondPago AS TEXT) AS sCondPago, MC.rImporte, CAST(MC.sOperadorCreacion AS TEXT) AS "
                     "sOperadorCreacion FROM MovCaja MC WHERE MC.idCompra = :id ORDER BY datetime(MC.fMovimiento) DESC",
                     p, sqlqyDetallePagos);
}

// Looks at loaded data only and runs no query. It is as current as the last load, so the writing
// functions check the state again themselves.
TAccionesCompra TOficinaCompras::Acciones() const {
  TAccionesCompra a;
  if (IdSeleccionado().empty()) return a;
  std::string anulado = TextoCampo(sqlqyCompras, "bAnulado");
  // Upper-cased so that a stored "t" also counts as annulled.
  for (char& c : anulado) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  a.AnularCompra = anulado != "T";
  a.ExportarCompras = true;
  // An annulled purchase gets no credit note (it would be refused).
  a.GenerarNotaDeCredito = !EsNotaCreditoCompra(TextoCampo(sqlqyCompras, "idTipoDoc")) && anulado != "T";
  // Depends on CargarDetalle having run for the current row.
  a.ExportarComprasItems = sqlqyComprasItems.Active() && !sqlqyComprasItems.IsEmpty();
  return a;
}
