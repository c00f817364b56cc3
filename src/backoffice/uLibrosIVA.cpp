/*
 * Builds the sales and purchases VAT books as SQL over a date range and loads them into the
 * caller's memory table. The purchases book stays as its query gives it. The sales book takes a
 * second pass: the same range's stored items are read again and summed per sale, turned into the
 * amounts an e-invoice declares, and written over the VAT, IIBB and internal tax columns of the
 * loaded rows. Both sales queries share one set of bound parameters, and the voucher id joins
 * their results. Net, discounts, taxes and total keep the values the SQL computed.
 */
#include "backoffice/uLibrosIVA.h"

#include <map>

#include "backoffice/uOficinaGrillas.h"
#include "checkout/uSumaIVA.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"

namespace {

// A column the table lacks and a null value both count as zero, so the sums below work on items
// tables that do not have all the tax columns.
Currency Importe(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// A voucher's lines summed as its e-invoice declares them: per rate, the
// amount its lines charge at the rate (what they charged less their other
// taxes) and their net; the exempt lines and the other taxes apart.
// `iibbLibro`: the IIBB the lines charged, or for a line stored without it
// its net times its IIBB rate.
struct TPartesIVA {
  std::map<double, Currency> importes, netos;
  Currency exento, internos, iibb, percepcion, rg5329, iibbLibro;
};

// The stored items of the range's sales (with the product's exempt flag
// when the products table has it), summed per sale.
std::map<std::string, TPartesIVA> PartesIVAVentas(const TParametrosSQL& p) {
  TkbmMemTable exento;
  // Asks SQLite whether the column exists before naming it: a statement that names a missing
  // column fails as a whole, and no item would be read.
  CargarQueryDesdeFS("SELECT count(1) AS n FROM pragma_table_info('Productos') WHERE lower(name) = 'bivaexento'",
                     exento);
  const bool conExento = exento.Active() && !exento.IsEmpty() && exento.FieldByName("n").AsInteger() > 0;
  TkbmMemTable items;
  // I.* leaves the optional item columns to be looked up by name afterwards. The LEFT JOIN keeps
  // items whose product row is gone; their exempt flag is then null, which counts as not exempt.
  CargarQueryDesdeFS(std::string("SELECT I.*, V.idTipoDoc AS __tipo") +
                         (conExento ? ", P.bIVAExento AS __exento" : "") +
                         " FROM VentasItems I JOIN Ventas V ON V.id = I.idVenta LEFT JOIN Productos P ON P.id = "
                         "I.idProducto WHERE V.fDocumento >= :desde AND V.fDocumento <= :hasta",
                     p, items);
  std::map<std::string, TPartesIVA> r;
  if (!items.Active()) return r;
  for (items.First(); !items.Eof(); items.Next()) {
    // The first item of a sale creates its entry with zero sums. A sale without items gets no
    // entry, which CargarIVAVentas handles on its own.
    TPartesIVA& v = r[items.FieldByName("idVenta").AsString()];
    const TField* tasa = items.FindField("rPorcIVA");
    const double alicuota = tasa && !tasa->IsNull() ? tasa->AsFloat() : 0;
    Currency neto = Importe(items, "rNeto") - Importe(items, "rDescuentos") - Importe(items, "rPromociones");
    const TField* t = items.FindField("rTotal");
    // A line stored without a total gets its net plus VAT: a net of 100 at 21 gives 100 × 1.21 =
    // 121.
    Currency total = t && !t->IsNull() ? t->AsCurrency() : neto.PorFactor(static_cast<long double>(alicuota) / 100 + 1);
    const TField* dgr = items.FindField("rValorDGR");
    // Tells a stored zero from a null: a stored 0 is kept as the line's IIBB, while a null lets
    // the rate decide further down.
    const bool conIIBB = dgr && !dgr->IsNull();
    // Three of these are stored amounts. The fourth is worked out from the line's rNeto before
    // discounts: 200 at a rPorcOtrosImpuestos of 3 gives 6.
    Currency iibb = Importe(items, "rValorDGR"), percepcion = Importe(items, "rValorPercepIVA"),
             interno = Importe(items, "rValorImpInterno"),
             rg5329 = Currency::MulDiv(Importe(items, "rNeto"), Importe(items, "rPorcOtrosImpuestos"),
                                       Currency::FromInt(100));
    // A credit note declares what it gives back as positive amounts: the
    // returned line of an exchange keeps the sale's signs, a plain returned
    // line only its total negative.
    const std::string tipo = items.FieldByName("__tipo").AsString();
    // rfind with position 0 is a prefix test. Net and total must both be negative here, and then
    // all six amounts change sign together, so that the subtraction below still holds.
    if (tipo.rfind("NC", 0) == 0 && neto < Currency() && total < Currency()) {
      neto = -neto;
      total = -total;
      iibb = -iibb;
      percepcion = -percepcion;
      interno = -interno;
      rg5329 = -rg5329;
    }
    // The plain returned line: a net of 100 with a total of -121 becomes a total of 121. Lines
    // flipped above already have a positive total and pass unchanged.
    if (total < Currency() && neto > Currency()) total = -total;
    // What is left is the net with its VAT: a total of 126 with IIBB 3 and perception 2 gives 121.
    const Currency importe = total - iibb - percepcion - interno;
    v.internos += interno;
    v.iibb += iibb;
    const TField* porcDGR = items.FindField("rPorcDGR");
    // With a null rValorDGR, a net of 100 and a rPorcDGR of 3, the book sum gets 3 while v.iibb
    // gets 0. The two sums stay apart because v.iibb feeds the rounding of the parts and this one
    // feeds the IIBB column.
    v.iibbLibro += conIIBB || !porcDGR || porcDGR->IsNull()
                       ? iibb
                       : neto.PorFactor(static_cast<long double>(porcDGR->AsFloat()) / 100);
    v.percepcion += percepcion;
    v.rg5329 += rg5329;
    const TField* e = items.FindField("__exento");
    // The flag counts only on a line at rate 0. A flagged product sold at 21 stays under its rate,
    // and an unflagged line at 0 goes into the sums of rate 0.
    if (alicuota == 0 && e && !e->IsNull() && e->AsString() == "T") {
      v.exento += importe;
      continue;
    }
    v.importes[alicuota] += importe;
    v.netos[alicuota] += neto;
  }
  return r;
}

// What the e-invoice declares of a voucher's VAT, IIBB and internal tax, in
// cents: the rates' amounts in cents (the cent left over on the largest one)
// split into base and VAT; neither VAT nor internal tax on a type C voucher
// (its net holds them); none of them when the bases add up to the net
// declared without taxes.
struct TDeclarado {
  std::map<double, Currency> iva;
  Currency iibb, interno;
};

// Takes the parts by value because it changes them: rg5329 is replaced, and v.netos[a] may insert
// a rate. The caller's map is const.
TDeclarado Declarado(const std::string& tipo, TPartesIVA v) {
  v.rg5329 = PercepcionRG5329Declarada(tipo, v.rg5329);
  Currency sobrante;
  // The parts without a rate go in too, since the cent left over depends on how all the parts
  // round together.
  const std::map<double, Currency> centavos =
      ImportesAlicuotaEnCentavos(v.importes, {v.exento, v.internos, v.iibb, v.percepcion, v.rg5329}, sobrante);
  TDeclarado d;
  d.iibb = RedondearMoneda(v.iibbLibro, 2);
  d.interno = RedondearMoneda(v.internos, 2);
  Currency neto;
  for (const auto& [a, importe] : centavos) {
    // Amounts at rate 0 carry no VAT, so they add to the net compared below and leave no entry in
    // d.iva.
    if (a <= 0) {
      neto += importe;
      continue;
    }
    // An amount of 121.00 at 21 splits into a base of 100.00 and VAT of 21.00. With net prices the
    // VAT is instead the amount less the net summed for that rate.
    const auto [base, iva] = BaseEIVAEnCentavos(importe, a, v.netos[a], LocalPOS.bUsarPrecioNeto);
    d.iva[a] = iva;
    neto += base;
  }
  // The type C test comes first and excludes the other branch, so a type C voucher keeps its IIBB
  // however small its net is.
  if (ComprobanteTipoC(tipo)) {
    d.iva.clear();
    d.interno = Currency();
  } else if (neto <= NetoMaximoSinImpuestos()) {
    // The limit is inclusive: a net exactly equal to it also loses its VAT, IIBB and internal tax.
    d.iva.clear();
    d.iibb = d.interno = Currency();
  }
  return d;
}

// (rNeto - rDescuentos) × rate / 100 of a line, nulls as 0.
std::string ImpuestoLinea(const char* porcentaje) {
  // The argument is pasted into the SQL as a column name, not bound, so it must be a literal from
  // this code.
  return std::string("(IFNULL(rNeto, 0) - IFNULL(rDescuentos, 0)) * IFNULL(") + porcentaje + ", 0) / 100";
}

// VAT of one rate within a grouped sum. ELSE 0 makes a sale without that rate give 0 instead of
// null.
std::string IVAPorTasa(const char* tasa) {
  return std::string("SUM(CASE WHEN rPorcIVA = ") + tasa + " THEN " + ImpuestoLinea("rPorcIVA") + " ELSE 0 END)";
}

std::string ImpuestoCompra(const std::string& condicion) {
  return "(SELECT IFNULL(SUM(IFNULL(IX.rMonto, 0)), 0) FROM ImpuestosXCompra IX JOIN Impuestos I ON I.id = "
         "IX.idImpuesto WHERE IX.idCompra = P.id AND IX.idEmpresa = P.idEmpresa AND " +
         condicion + ")";
}

}  // namespace

std::string SqlIVAVentas() {
  // A point of sale in idPVCAEA replaces idPV when it is neither null nor 0, both in the number
  // shown and in ImpresionCAE.
  const std::string pv = "CAST(CASE WHEN IFNULL(V.idPVCAEA, 0) = 0 THEN V.idPV ELSE V.idPVCAEA END AS INTEGER)";
  // An iAplicStock of -1 leaves an amount of 100 at 100, a value of 1 turns it into -100, and 0
  // makes it 0.
  const std::string signo = " * V.iAplicStock * -1";
  // Padding keeps the last digits: point of sale 5 and number 1234 give 0005-00001234. Vendedores
  // is grouped by code first, so that a repeated code cannot duplicate a voucher and its amounts.
  // CargarIVAVentas later overwrites the VAT, IIBB and IInterno columns and reads Tipo, idVenta
  // and iAplicStock from the result, so those aliases must stay.
  return "SELECT strftime('%d/%m/%Y %H:%M:%S', V.fDocumento, 'localtime') AS Fecha, V.idTipoDoc AS Tipo, " + pv +
         " AS PV, CAST(V.idNumDoc AS INTEGER) AS Numero, substr('0000' || " + pv +
         ", -4, 4) || '-' || substr('00000000' || CAST(V.idNumDoc AS INTEGER), -8, 8) AS Comprobante, "
         "C.sRazonSocial AS RazonSocial, C.sCUIT AS CUIT, C.sDomicilio AS Domicilio, C.sLocalidad AS Localidad, "
         "C.sCondicionIVA AS CondicionIVA, C.sProvincia AS Provincia, (CASE V.idTipoDoc WHEN 'FCA' THEN '01' WHEN "
         "'NDA' THEN '02' WHEN 'NCA' THEN '03' WHEN 'FCB' THEN '06' WHEN 'NDB' THEN '07' WHEN 'NCB' THEN '08' WHEN "
         "'FCC' THEN '11' WHEN 'NDC' THEN '12' WHEN 'NCC' THEN '13' ELSE 'ERROR' END) || substr('0000' || " +
         pv +
         ", -4, 4) || IFNULL(V.CAE, '') || IFNULL(V.CAEFchVto, '') AS ImpresionCAE, V.bAnulado AS Anulado, "
         "V.sCondVenta AS CondVenta, IFNULL(V.rTotNeto, 0)" +
         signo + " AS Neto, (IFNULL(V.rTotDescuento, 0) + IFNULL(V.rTotPromociones, 0))" + signo +
         " AS Descuentos, IFNULL(V.rTotImpuestos, 0)" + signo + " AS Impuestos, IFNULL(V.rTotBruto, 0)" + signo +
         " AS Total, V.fAnulacion AS FechaAnulacion, V.sOperadorAnulacion AS OperadorAnulacion, V.fCreacion AS "
         "Creacion, V.sOperadorCreacion AS OperadorCreacion, V.fModificacion AS Modificacion, "
         "V.sOperadorModificacion AS OperadorModificacion, IFNULL(L.IVA, 0)" +
         signo + " AS IVA, IFNULL(L.IIBB, 0)" + signo + " AS IIBB, IFNULL(L.IInterno, 0)" + signo +
         " AS IInterno, VE.sApellido || ', ' || VE.sNombre AS Vendedor, IFNULL(L.IVA21, 0)" + signo +
         " AS IVA21, IFNULL(L.IVA105, 0)" + signo + " AS IVA105, IFNULL(L.IVA0, 0)" + signo +
         " AS IVA0, V.idPVCAEA, V.fCAEAInformado, V.id AS idVenta, V.iAplicStock AS iAplicStock FROM Ventas V JOIN "
         "Clientes C ON C.id = V.idCliente "
         "LEFT JOIN (SELECT sCodVendedor, MIN(sApellido) AS sApellido, MIN(sNombre) AS sNombre FROM Vendedores "
         "GROUP BY sCodVendedor) VE ON VE.sCodVendedor = V.sCodVendedor "
         "LEFT JOIN (SELECT idVenta, SUM(" +
         ImpuestoLinea("rPorcIVA") + ") AS IVA, SUM(" + ImpuestoLinea("rPorcDGR") +
         ") AS IIBB, SUM(IFNULL(rValorImpInterno, 0)) AS IInterno, " + IVAPorTasa("21.0") + " AS IVA21, " +
         IVAPorTasa("10.5") + " AS IVA105, " + IVAPorTasa("0.0") +
         " AS IVA0 FROM VentasItems WHERE idVenta IN (SELECT id FROM Ventas WHERE fDocumento >= :desde AND "
         "fDocumento <= :hasta) GROUP BY idVenta) L ON L.idVenta = V.id "
         "WHERE V.fDocumento >= :desde AND V.fDocumento <= :hasta ORDER BY V.idTipoDoc, V.idPV, V.idNumDoc DESC";
}

std::string SqlIVACompras() {
  // Here iAplicStock gives the sign directly, without the × -1 of the sales book. Each tax column
  // runs its own subquery, picked by the tax's name or by its idTipoImpuesto, so a further kind
  // needs a further ImpuestoCompra call.
  return "SELECT strftime('%d/%m/%Y %H:%M:%S', P.fDocumento, 'localtime') AS Fecha, P.idTipoDoc AS Tipo, "
         "CAST(P.idPV AS INTEGER) AS PV, CAST(P.idNumDoc AS INTEGER) AS Numero, substr('0000' || CAST(P.idPV AS "
         "INTEGER), -4, 4) || '-' || substr('00000000' || CAST(P.idNumDoc AS INTEGER), -8, 8) AS Comprobante, "
         "PR.sRazonSocial AS RazonSocial, PR.sCUIT AS CUIT, PR.sDomicilio AS Domicilio, PR.sLocalidad AS Localidad, "
         "PR.sCondicionIVA AS CondicionIVA, PR.sProvincia AS Provincia, P.bAnulado AS Anulado, P.sCondVenta AS "
         "CondVenta, IFNULL(P.rTotNeto, 0) * P.iAplicStock AS Neto, IFNULL(P.rTotDescuento, 0) * P.iAplicStock AS "
         "Descuentos, IFNULL(P.rTotImpuestos, 0) * P.iAplicStock AS Impuestos, IFNULL(P.rTotBruto, 0) * "
         "P.iAplicStock AS Total, P.fAnulacion AS FechaAnulacion, P.sOperadorAnulacion AS OperadorAnulacion, "
         "P.fCreacion AS Creacion, P.sOperadorCreacion AS OperadorCreacion, P.fModificacion AS Modificacion, "
         "P.sOperadorModificacion AS OperadorModificacion, P.bConfirmado AS Confirmado, P.fConfirmado AS "
         "FechaConfirmacion, P.sOperadorConfirmacion AS OperadorConfirmacion, (SELECT MIN(S.sDescripcion) FROM "
         "Sucursales S WHERE S.idEmpresa = P.idEmpresa AND S.idSucursal = P.idSucursal) AS Sucursal, " +
         ImpuestoCompra("upper(I.sImpuesto) IN ('IVA 21', 'IVA 10,5', 'IVA EXENTO')") + " AS IVA, " +
         ImpuestoCompra("upper(I.sImpuesto) = 'DGR'") + " AS IIBB, " +
         ImpuestoCompra("upper(I.sImpuesto) = 'IMPUESTO INTERNO'") + " AS IINTERNO, " +
         ImpuestoCompra("I.idTipoImpuesto = 4") + " AS OTROS, " +
         ImpuestoCompra("upper(I.sImpuesto) = 'PERCEP. MUNIC.'") + " AS OTROSMUNICIPAL, " +
         ImpuestoCompra("I.idTipoImpuesto = 5") +
         " AS OTROSPROVINCIAL FROM Compras P JOIN Proveedores PR ON PR.id = P.idProveedor WHERE P.fDocumento >= "
         ":desde AND P.fDocumento <= :hasta";
}

void CargarIVAVentas(TDateTime desde, TDateTime hasta, TkbmMemTable& tabla) {
  TParametrosSQL p;
  ParametrosRangoFechas(desde, hasta, p);
  CargarQueryDesdeFS(SqlIVAVentas(), p, tabla);
  if (!tabla.Active()) return;
  // Each voucher's VAT, IIBB and internal tax are the ones its e-invoice
  // declared, in cents, signed as the voucher's other amounts.
  const std::map<std::string, TPartesIVA> partes = PartesIVAVentas(p);
  for (tabla.First(); !tabla.Eof(); tabla.Next()) {
    const auto v = partes.find(tabla.FieldByName("idVenta").AsString());
    // A voucher without stored items gets zeros in the columns written below, replacing whatever
    // the query returned for them.
    const TDeclarado declarado =
        v == partes.end() ? TDeclarado{} : Declarado(tabla.FieldByName("Tipo").AsString(), v->second);
    const std::map<double, Currency>& iva = declarado.iva;
    // × iAplicStock × -1, as the voucher's other amounts.
    const TField* aplic = tabla.FindField("iAplicStock");
    const double aplicStock = aplic && !aplic->IsNull() ? aplic->AsFloat() : 0;
    // Only the sign of iAplicStock counts, and it is reversed: -1 gives 1, 1 gives -1, and 0 or
    // null gives 0, which clears the tax columns.
    const Currency signo = Currency::FromInt(aplicStock > 0 ? -1 : aplicStock < 0 ? 1 : 0);
    Currency total;
    for (const auto& [a, importe] : iva) total += importe;
    // Looks a rate up without inserting it; a rate the voucher lacks reads as zero.
    const auto de = [&iva](double a) {
      const auto it = iva.find(a);
      return it == iva.end() ? Currency() : it->second;
    };
    tabla.Edit();
    // Sums all the rates declared, so IVA exceeds IVA21 plus IVA105 when a voucher has lines at
    // another taxed rate.
    tabla.FieldByName("IVA").SetAsCurrency(total * signo);
    tabla.FieldByName("IVA21").SetAsCurrency(de(21) * signo);
    tabla.FieldByName("IVA105").SetAsCurrency(de(10.5) * signo);
    tabla.FieldByName("IVA0").SetAsCurrency(Currency());
    tabla.FieldByName("IIBB").SetAsCurrency(declarado.iibb * signo);
    tabla.FieldByName("IInterno").SetAsCurrency(declarado.interno * signo);
    tabla.Post();
  }
  // The loop leaves the table at its end; the caller gets it back on the first row.
  tabla.First();
}

void CargarIVACompras(TDateTime desde, TDateTime hasta, TkbmMemTable& tabla) {
  TParametrosSQL p;
  ParametrosRangoFechas(desde, hasta, p);
  CargarQueryDesdeFS(SqlIVACompras(), p, tabla);
  if (tabla.Active()) tabla.First();
}

const std::vector<std::string>& ColumnasExportarIVAVentas() {
  // These names must match the aliases in SqlIVAVentas. VAT is exported by rate, so the IVA column
  // that sums the rates is not listed.
  static const std::vector<std::string> c = {"Fecha", "Tipo", "PV", "Numero", "RazonSocial", "CUIT",
                                             "Provincia", "Anulado", "CondVenta", "Neto", "Descuentos", "IVA0",
                                             "IVA105", "IVA21", "IIBB", "IInterno", "Total"};
  return c;
}
