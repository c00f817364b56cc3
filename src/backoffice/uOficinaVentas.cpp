/*
 * Builds the SQLite statements for the stored sales, loads them into in-memory tables and decides
 * what may be done with the current voucher. CargarVentas reads the permission, has SqlVentas
 * build text and parameters together, fills sqlqyVentas and ends in CargarDetalle, which keys
 * lines and payments on the row the list stands on. After the list moves to another row,
 * CargarDetalle must run again before Acciones, because the export of lines depends on the loaded
 * lines table. CargarVentaImpresion fills its own pair of tables and leaves the list alone.
 */
#include "backoffice/uOficinaVentas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "backoffice/uCierreCaja.h"
#include "backoffice/uOficinaGrillas.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"

namespace {

// The shown point of sale of V.
constexpr const char* kPV = "CAST(CASE WHEN IFNULL(V.idPVCAEA, 0) > 0 THEN V.idPVCAEA ELSE V.idPV END AS INTEGER)";

// The sign comes from iAplicStock: an amount of 100 with -1 gives 100 * -1 * -1 = 100, and with 1
// it gives -100. An empty amount counts as 0.
std::string Signado(const std::string& columna) {
  return "(IFNULL(V." + columna + ", 0) * V.iAplicStock * -1)";
}

// The header columns of the list; the print header leaves out sEmail,
// sProvincia and rTotPromociones.
std::string ColumnasVentas(bool impresion) {
  const std::string pv = kPV;
  // The text stops after the FROM with two tables and no join, so the caller must append a WHERE
  // that ties C.id to V.idCliente or every sale is paired with every customer. Comprobante is
  // padded from the left: point of sale 5 and number 123 give 0005-00000123.
  std::string s =
      "SELECT V.id, CAST(IFNULL(V.idPVCAEA, 0) AS INTEGER) AS idPVCAEA, "
      "strftime('%Y%m%d%H%M%S', V.fDocumento, 'localtime') AS fCAEA, V.fCAEAInformado, "
      "strftime('%d/%m/%Y %H:%M:%S', V.fCarga, 'localtime') AS fCarga, "
      "strftime('%Y-%m-%d', V.fCarga, 'localtime') AS fQR, "
      "strftime('%d/%m/%Y %H:%M:%S', V.fDocumento, 'localtime') AS fDocumento, "
      "CAST(V.idTipoDoc AS TEXT) AS idTipoDoc, " +
      pv + " AS idPV, CAST(V.idNumDoc AS INTEGER) AS idNumDoc, V.CAE, V.CAEFchVto, V.sCodVendedor, "
      "substr('0000' || " + pv + ", -4, 4) || '-' || substr('00000000' || CAST(V.idNumDoc AS INTEGER), -8, 8) "
      "AS Comprobante, CAST(V.iAplicStock AS INTEGER) AS iAplicStock, ";
  if (!impresion) s += "CAST(C.sEmail AS TEXT) AS sEmail, ";
  // ImpresionCAE stays NULL unless the CAE is longer than 2 characters. For an FCB at point of
  // sale 5 it starts 06 and 0005, followed by the CAE and its due date; it takes V.idPV, not the
  // shown point of sale of kPV.
  s += "CAST(C.sRazonSocial AS TEXT) AS sRazonSocial, CAST(C.sCodCliente AS TEXT) AS sCodCliente, "
       "CAST(C.sCUIT AS TEXT) AS sCuit, CAST(C.sDocumento AS TEXT) AS sDNI, "
       "CAST(C.sCondicionIVA AS TEXT) AS sCondicionIVA, "
       "CASE WHEN V.idNCPV IS NOT NULL AND V.idNCNumDoc IS NOT NULL THEN V.idNCTipoDoc || ' PV: ' || "
       "CAST(V.idNCPV AS INTEGER) || ' Num: ' || CAST(V.idNCNumDoc AS INTEGER) ELSE 'Ninguna' END AS sNotaDeCredito, "
       "CASE WHEN length(V.CAE) > 2 THEN (CASE V.idTipoDoc WHEN 'FCA' THEN '01' WHEN 'NDA' THEN '02' "
       "WHEN 'NCA' THEN '03' WHEN 'FCB' THEN '06' WHEN 'NDB' THEN '07' WHEN 'NCB' THEN '08' WHEN 'FCC' THEN '11' "
       "WHEN 'NDC' THEN '12' WHEN 'NCC' THEN '13' ELSE 'ERROR' END) || substr('0000' || CAST(V.idPV AS INTEGER), -4, 4) "
       "|| V.CAE || IFNULL(V.CAEFchVto, '') ELSE NULL END AS ImpresionCAE, "
       "CASE WHEN IFNULL(V.idPVCAEA, 0) = 0 THEN 'CAE:' ELSE 'CAEA:' END || IFNULL(V.CAE, '') AS LeyendaCAE, "
       "CASE WHEN IFNULL(V.idPVCAEA, 0) = 0 THEN 'FchVtoCAE:' ELSE 'FchVtoCAEA:' END || IFNULL(V.CAEFchVto, '') "
       "AS LeyendaVtoCAE, CAST(C.sDomicilio AS TEXT) AS sDomicilio, CAST(C.sLocalidad AS TEXT) AS sLocalidad, ";
  if (!impresion) s += "coalesce(C.sProvincia, '.') AS sProvincia, ";
  s += "CAST(V.bAnulado AS TEXT) AS bAnulado, CAST(V.sCondVenta AS TEXT) AS sCondVenta, " + Signado("rTotNeto") +
       " AS rTotNeto, " + Signado("rTotDescuento") + " AS rTotDescuento, ";
  if (!impresion) s += Signado("rTotPromociones") + " AS rTotPromociones, ";
  // Discount and promotions are defaulted one by one before the sum, so a discount of 10 with
  // empty promotions still gives 10 and not NULL.
  s += Signado("rTotImpuestos") + " AS rTotImpuestos, " + Signado("rTotBruto") +
       " AS rTotBruto, ((IFNULL(V.rTotDescuento, 0) + IFNULL(V.rTotPromociones, 0)) * V.iAplicStock * -1) AS "
       "rTotPromDesc, V.idNCTipoDoc, CAST(V.idNCPV AS INTEGER) AS idNCPV, CAST(V.idNCNumDoc AS INTEGER) AS idNCNumDoc, "
       "V.rTotSaldo, V.idCliente, V.sConcepto, V.sCUFE FROM Ventas V, Clientes C ";
  return s;
}

std::string SqlPagos() {
  return "SELECT strftime('%d/%m/%Y %H:%M:%S', fMovimiento, 'localtime') AS fMovimiento, sCondPago, sRefPago, "
         "rImporte, sOperadorCreacion FROM MovCaja WHERE idVenta = :idVenta ORDER BY datetime(fMovimiento) DESC";
}

// An absent column and a NULL both read as 0, which is why 0 in idPVCAEA can stand for no
// advance-code point of sale.
int64_t Entero(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? 0 : f->AsLargeInt();
}

}  // namespace

// The LEFT JOIN keeps lines whose product no longer matches. sProducto prefers the text typed on
// the line and sNombre the product's name: a line "Flete" on product "Varios" gives sProducto
// "Flete" and sNombre "Varios".
std::string SqlItemsVenta() {
  return "SELECT VI.*, IFNULL(P.sCodProducto, '  ') AS sCodProducto, IFNULL(P.sEAN, '  ') AS sEAN, "
         "COALESCE(NULLIF(VI.sConcepto, ''), P.sNombre) AS sProducto, IFNULL(P.sTipoProducto, 'S') AS sTipoProducto, "
         "COALESCE(P.sNombre, VI.sConcepto) AS sNombre FROM VentasItems VI LEFT JOIN Productos P ON "
         "VI.idProducto = P.id WHERE VI.idVenta = :idVenta ORDER BY VI.idNumLinea";
}

bool EsTipoFiscal(const std::string& t) {
  static constexpr std::array kTipos = {"FCA", "FCB", "FCC", "FCM", "NCA", "NCB", "NCC", "NCM"};
  return std::find(kTipos.begin(), kTipos.end(), t) != kTipos.end();
}

// A setting of 0 gives 1 row and 25 gives 10. The lower bound matters because SQLite takes a
// negative LIMIT as no limit at all.
int32_t CantidadVentasSinPermisos() { return std::clamp<int32_t>(LocalPOS.CantidadDeVentasSinPermisos, 1, 10); }

TFilaVenta LeerFilaVenta(const TDataSet& d) {
  TFilaVenta f;
  f.id = TextoCampo(d, "id");
  f.idTipoDoc = TextoCampo(d, "idTipoDoc");
  f.bAnulado = TextoCampo(d, "bAnulado");
  f.sCondVenta = TextoCampo(d, "sCondVenta");
  f.CAE = TextoCampo(d, "CAE");
  f.idCliente = TextoCampo(d, "idCliente");
  f.sRazonSocial = TextoCampo(d, "sRazonSocial");
  f.sEmail = TextoCampo(d, "sEmail");
  f.idPV = Entero(d, "idPV");
  f.idPVCAEA = Entero(d, "idPVCAEA");
  f.idNumDoc = Entero(d, "idNumDoc");
  const TField* informado = d.FindField("fCAEAInformado");
  f.CAEAInformado = informado != nullptr && !informado->IsNull();
  f.rTotBruto = ImporteCampo(d, "rTotBruto");
  // An empty balance is kept apart from zero: zero means nothing is owed, while an empty one makes
  // the payment update in AgregarPagoDeVenta fall back on rTotBruto.
  f.rTotSaldo = ImporteCampoNulo(d, "rTotSaldo");
  return f;
}

TAccionesVenta AccionesVenta(const TFilaVenta& f, int32_t iTipoPV) {
  TAccionesVenta a;
  const bool pendiente = f.idTipoDoc == "PSP" || f.idTipoDoc == "NCP";
  // An FCB can be annulled in mode 1 but not in 2 or 3; a PSP can be annulled in each of them, as
  // it is not a fiscal type.
  a.AnularVenta = f.bAnulado != "T" && !(EsTipoFiscal(f.idTipoDoc) && (iTipoPV == 2 || iTipoPV == 3));
  a.ConvertirPSPaFV = pendiente;
  a.EnviarPorCorreo = !f.CAE.empty();
  // Offered only for a voucher with an advance-code point of sale whose report date is still
  // empty.
  a.InformarCAEA = f.idPVCAEA != 0 && !f.CAEAInformado;
  // The schema has the advance-code columns: the reprints are offered for
  // every voucher (a pending one prints without CAE).
  a.ReimprimirTicket = a.ImprimirVenta = true;
  a.ExportarVentas = true;
  a.ReImprimirEnLaComandera = iTipoPV == 3;
  // The list shows rTotBruto signed; a credit sale's balance compares with
  // the stored (positive) amount of a sale.
  // An annulled sale keeps its balance but its movements were reversed:
  // nothing is collected on it.
  a.PagarVentaACredito = f.bAnulado != "T" && SaldoAbierto(f.sCondVenta, f.rTotBruto, f.rTotSaldo) != Currency();
  static constexpr std::array kFacturas = {"FCA", "FCB", "FCC", "FCM", "PSP"};
  // The mark must be exactly "F" here, which is stricter than the test for "T" used for annulling
  // and paying.
  a.GenerarNC = std::find(kFacturas.begin(), kFacturas.end(), f.idTipoDoc) != kFacturas.end() && f.bAnulado == "F";
  a.GenerarNCVenta = a.GenerarNC;
  return a;
}

TOficinaVentas::TOficinaVentas() {
  // The floor drops the time of day, so 45000.73 becomes 45000 and both ends of the period start
  // as today.
  Desde = Hasta = std::floor(Now());
}

std::string TOficinaVentas::SqlVentas(const std::string& idVenta, bool conPermiso, TParametrosSQL& p) const {
  std::string sql = ColumnasVentas(false) + "WHERE C.id = V.idCliente";
  // Adds condition and parameter in one step, so the text never names :idPV without a bound value.
  const auto estePV = [&] {
    if (!SoloEstePV) return;
    sql += " AND V.idPV = :idPV";
    p.emplace_back("idPV", TValor::Entero(LocalPOS.IdPVActual));
  };
  // Without the permission idVenta is ignored as well; of the filters only SoloEstePV still
  // narrows the rows.
  if (!conPermiso) {
    estePV();
    sql += " ORDER BY datetime(V.fCarga) DESC LIMIT " + std::to_string(CantidadVentasSinPermisos());
    return sql;
  }
  // Asking for one sale skips the period, state, search and point of sale filters, so a voucher
  // outside the current filter can still be shown.
  if (!idVenta.empty()) {
    sql += " AND V.id = :idVenta";
    p.emplace_back("idVenta", TValor::Texto(idVenta));
  } else {
    sql += " AND V.fDocumento BETWEEN :desde AND :hasta";
    ParametrosRangoFechas(Desde, Hasta, p);
    // IFNULL makes a sale with an empty mark count as not annulled; a bare <> 'T' would yield NULL
    // and drop it. The condition filter below relies on the same rule.
    if (FiltrarEstado) sql += SoloAnuladas ? " AND V.bAnulado = 'T'" : " AND IFNULL(V.bAnulado, '') <> 'T'";
    if (FiltrarCondicion) sql += SoloContado ? " AND V.sCondVenta = 'CDO'" : " AND IFNULL(V.sCondVenta, '') <> 'CDO'";
    estePV();
    sql += CondicionBusqueda(CampoBusqueda, Busqueda, p);
    sql += " AND V.DeletedOn IS NULL";
  }
  sql += " ORDER BY datetime(V.fCarga) DESC";
  return sql;
}

void TOficinaVentas::CargarVentas(const std::string& idVenta) {
  VerVentas = PermisoCierre("actVerVentas");
  TParametrosSQL p;
  const std::string sql = SqlVentas(idVenta, VerVentas, p);
  CargarQueryDesdeFS(sql, p, sqlqyVentas);
  // An inactive table is the sign of a failed load; an active one without rows is a normal empty
  // result.
  if (!sqlqyVentas.Active()) throw Exception("Error cargando las ventas.");
  sqlqyVentas.First();
  CargarDetalle();
}

void TOficinaVentas::CargarDetalle() {
  // Closing both tables before the early return keeps the lines of the previous voucher from
  // staying on screen when the list is empty.
  sqlqyVentasItems.Close();
  sqlqyDetallePagos.Close();
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return;
  const TParametrosSQL p = {TParametroSQL("idVenta", TValor::Texto(TextoCampo(sqlqyVentas, "id")))};
  CargarQueryDesdeFS(SqlItemsVenta(), p, sqlqyVentasItems);
  CargarQueryDesdeFS(SqlPagos(), p, sqlqyDetallePagos);
}

TAccionesVenta TOficinaVentas::Acciones() const {
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return {};
  TAccionesVenta a = AccionesVenta(LeerFilaVenta(sqlqyVentas), LocalPOS.iTipoPV);
  a.ExportarVentasItems = sqlqyVentasItems.Active() && !sqlqyVentasItems.IsEmpty();
  return a;
}

void TOficinaVentas::CargarVentaImpresion(const std::string& idVenta) {
  const TParametrosSQL p = {TParametroSQL("idVenta", TValor::Texto(idVenta))};
  CargarQueryDesdeFS(ColumnasVentas(true) + "WHERE C.id = V.idCliente AND V.id = :idVenta", p, sqlqyVentas1);
  // Closed before the check so that an id that finds no sale does not leave the lines of the last
  // printed one behind.
  sqlqyVentasItems1.Close();
  if (!sqlqyVentas1.Active() || sqlqyVentas1.IsEmpty()) return;
  sqlqyVentas1.First();
  CargarQueryDesdeFS(SqlItemsVenta(), p, sqlqyVentasItems1);
}
