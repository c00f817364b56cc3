#include "backoffice/uLibrosIVA.h"

#include "backoffice/uOficinaGrillas.h"

namespace {

// (rNeto - rDescuentos) × rate / 100 of a line, nulls as 0.
std::string ImpuestoLinea(const char* porcentaje) {
  return std::string("(IFNULL(rNeto, 0) - IFNULL(rDescuentos, 0)) * IFNULL(") + porcentaje + ", 0) / 100";
}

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
  const std::string pv = "CAST(CASE WHEN IFNULL(V.idPVCAEA, 0) = 0 THEN V.idPV ELSE V.idPVCAEA END AS INTEGER)";
  const std::string signo = " * V.iAplicStock * -1";
  return "SELECT strftime('%d/%m/%Y %H:%M:%S', V.fDocumento, 'localtime') AS Fecha, V.idTipoDoc AS Tipo, " + pv +
         " AS PV, CAST(V.idNumDoc AS INTEGER) AS Numero, substr('0000' || " + pv +
         ", -4, 4) || '-' || substr('00000000' || CAST(V.idNumDoc AS INTEGER), -8, 8) AS Comprobante, "
         "C.sRazonSocial AS RazonSocial, C.sCUIT AS CUIT, C.sDomicilio AS Domicilio, C.sLocalidad AS Localidad, "
         "C.sCondicionIVA AS CondicionIVA, C.sProvincia AS Provincia, (CASE V.idTipoDoc WHEN 'FCA' THEN '01' WHEN "
         "'NDA' THEN '02' WHEN 'NCA' THEN '03' WHEN 'FCB' THEN '06' WHEN 'NDB' THEN '07' WHEN 'NCB' THEN '08' WHEN "
         "'FCC' THEN '11' WHEN 'NDC' THEN '12' WHEN 'NCC' THEN '13' ELSE 'ERROR' END) || substr('0000' || " +
         pv +
         ", -4, 4) || IFNULL(V.CAE, '') || IFNULL(V.CAEFchVto, '') AS ImpresionCAE, V.bAnulado AS Anulado, "
         "V.sCondVenta AS CondVenta, IFNULL(V.rTotNeto, 0)" + signo +
         " AS Neto, (IFNULL(V.rTotDescuento, 0) + IFNULL(V.rTotPromociones, 0))" + signo +
         " AS Descuentos, IFNULL(V.rTotImpuestos, 0)" + signo + " AS Impuestos, IFNULL(V.rTotBruto, 0)" + signo +
         " AS Total, V.fAnulacion AS FechaAnulacion, V.sOperadorAnulacion AS OperadorAnulacion, V.fCreacion AS "
         "Creacion, V.sOperadorCreacion AS OperadorCreacion, V.fModificacion AS Modificacion, "
         "V.sOperadorModificacion AS OperadorModificacion, IFNULL(L.IVA, 0)" + signo +
         " AS IVA, IFNULL(L.IIBB, 0)" + signo + " AS IIBB, IFNULL(L.IInterno, 0)" + signo +
         " AS IInterno, VE.sApellido || ', ' || VE.sNombre AS Vendedor, IFNULL(L.IVA21, 0)" + signo +
         " AS IVA21, IFNULL(L.IVA105, 0)" + signo + " AS IVA105, IFNULL(L.IVA0, 0)" + signo +
         " AS IVA0, V.idPVCAEA, V.fCAEAInformado FROM Ventas V JOIN Clientes C ON C.id = V.idCliente "
         "LEFT JOIN (SELECT sCodVendedor, MIN(sApellido) AS sApellido, MIN(sNombre) AS sNombre FROM Vendedores "
         "GROUP BY sCodVendedor) VE ON VE.sCodVendedor = V.sCodVendedor "
         "LEFT JOIN (SELECT idVenta, SUM(" + ImpuestoLinea("rPorcIVA") + ") AS IVA, SUM(" + ImpuestoLinea("rPorcDGR") +
         ") AS IIBB, SUM(IFNULL(rValorImpInterno, 0)) AS IInterno, " + IVAPorTasa("21.0") + " AS IVA21, " +
         IVAPorTasa("10.5") + " AS IVA105, " + IVAPorTasa("0.0") +
         " AS IVA0 FROM VentasItems WHERE idVenta IN (SELECT id FROM Ventas WHERE fDocumento >= :desde AND "
         "fDocumento <= :hasta) GROUP BY idVenta) L ON L.idVenta = V.id "
         "WHERE V.fDocumento >= :desde AND V.fDocumento <= :hasta ORDER BY V.idTipoDoc, V.idPV, V.idNumDoc DESC";
}

std::string SqlIVACompras() {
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
  if (tabla.Active()) tabla.First();
}

void CargarIVACompras(TDateTime desde, TDateTime hasta, TkbmMemTable& tabla) {
  TParametrosSQL p;
  ParametrosRangoFechas(desde, hasta, p);
  CargarQueryDesdeFS(SqlIVACompras(), p, tabla);
  if (tabla.Active()) tabla.First();
}

const std::vector<std::string>& ColumnasExportarIVAVentas() {
  static const std::vector<std::string> c = {"Fecha", "Tipo", "PV", "Numero", "RazonSocial", "CUIT",
                                             "Provincia", "Anulado", "CondVenta", "Neto", "Descuentos", "IVA0",
                                             "IVA105", "IVA21", "IIBB", "IInterno", "Total"};
  return c;
}
