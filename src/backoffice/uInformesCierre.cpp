/*
 * Builds the SQL behind the cash-closing screens and turns its results into plain rows. A report
 * query starts as text plus a common set of named values, loses the values its text does not name,
 * runs through LeerFilasComprobante, and is then read by column position, so the order of the
 * selected columns is part of the contract. The page-size closing report takes its figures from
 * the TCierreCaja it is given and queries only the individual cash movements. The point of sale,
 * data version, last user and payment credentials come from the shared LocalPOS. The stock list is
 * the one that writes first: it recomputes stock and then reads it back.
 */
#include "backoffice/uInformesCierre.h"

#include <cctype>
#include <mutex>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uStock.h"
#include "platform/TkbmMemTable.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

const std::string kCRLF = "\r\n";
const std::string kUnion = kCRLF + "UNION ALL" + kCRLF;
// Ties a sale to the box by load time, not by a box id. It must start with the bare column name,
// because the aliased reports put "V." directly in front of it.
const std::string kDesdeCaja = "fCarga>=(SELECT fInicio FROM Cajas WHERE id=:idCaja)";

// The values every box query may need. Filas drops those a statement does not use; a caller that
// goes straight to LeerFilasComprobante must use both markers.
TParametrosSQL Parametros(const TCierreCaja& c) {
  return {TParametroSQL("idCaja", TValor::Texto(c.IdCaja)), TParametroSQL("idPV", TValor::Entero(LocalPOS.IdPVActual))};
}

// A null becomes an empty text, so a name that SQL could not resolve shows as blank. Reals get two
// decimals, which is why codes that must stay as stored are cast to text in the query.
std::string Texto(const TValor& v) {
  if (v.EsNulo()) return {};
  if (v.tipo() == TValor::Tipo::Entero) return std::to_string(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return RealATextoPunto(v.real(), 2);
  return std::string(v.texto());
}
// Accepts whichever type the column comes back as: a literal 0 is an integer, a SUM may be real,
// and a text is parsed with a point as decimal separator. Null counts as 0.
double Real(const TValor& v) {
  if (v.EsNulo()) return 0;
  if (v.tipo() == TValor::Tipo::Entero) return static_cast<double>(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return v.real();
  return StrToFloatPunto(std::string(v.texto()));
}
Currency Importe(const TValor& v) { return Currency::FromDouble(Real(v)); }

// A sale row of the financial report.
std::string FilaVentas(const std::string& nombre, const std::string& importe, const std::string& condiciones) {
  // The three arguments are pasted into the statement, so they must be fixed SQL fragments, and
  // condiciones has to begin with AND. With no GROUP BY the aggregate yields one row even without
  // sales; IFNULL then turns the null sum into 0.0, so the row reads 0 and 0.
  return "SELECT '" + nombre + "' AS Nombre, count(1) AS Cantidad, IFNULL(SUM(" + importe +
         "),0.0) AS Total FROM Ventas WHERE " + kDesdeCaja + kCRLF + condiciones + kCRLF + "AND idPV=:idPV";
}

// A payment row of the financial report: the box's sale payments of a
// condition, not annulled.
std::string FilaPago(const std::string& nombre, const std::string& condicion, bool conTipos) {
  // nombre is an SQL expression: either a quoted literal or a marker such as :nombre20. A
  // condition that mentions TCP needs conTipos, which joins the payment type by its description.
  // These rows select by box id, unlike the sale rows, which go by load time.
  return "SELECT " + nombre + " AS Nombre, COUNT(1) AS Cantidad, IFNULL(SUM(MC.rImporte),0.00) AS Total FROM " +
         (conTipos ? "MovCaja MC, TiposCondPago TCP WHERE MC.sCondPago=TCP.sDescripcion AND " : "MovCaja MC WHERE ") +
         condicion + " AND MC.idCaja=:idCaja AND MC.idVenta IS NOT NULL AND IFNULL(MC.bAnulado,'F')<>'T'";
}

// The statement with only the named values its text uses (the box and the
// point of sale are offered to every query; a value bound to no marker is
// refused by the runner).
TSentenciaSQL SoloUsados(const TSentenciaSQL& s) {
  // Report 6 and the courier queries, for example, never mention :idCaja, so it has to be removed
  // before they run.
  TSentenciaSQL r{s.Texto, {}};
  for (const TParametroSQL& p : s.Parametros) {
    const std::string marca = ":" + p.Nombre;
    for (size_t i = s.Texto.find(marca); i != std::string::npos; i = s.Texto.find(marca, i + 1)) {
      const size_t fin = i + marca.size();
      // A marker counts only as a whole name: searching :idPV inside ":idPV2" stops at the "2" and
      // moves on. The cast is needed because isalnum is undefined for negative char values, and
      // these texts contain accented letters.
      if (fin < s.Texto.size() && (std::isalnum(static_cast<unsigned char>(s.Texto[fin])) || s.Texto[fin] == '_'))
        continue;
      // One binding serves every appearance of the name, so the search ends at the first real
      // match even when each UNION part repeats :idPV.
      r.Parametros.push_back(p);
      break;
    }
  }
  return r;
}

std::vector<std::vector<TValor>> Filas(const std::string& tabla, const TSentenciaSQL& s) {
  const TSentenciaSQL u = SoloUsados(s);
  return LeerFilasComprobante(tabla, u.Texto, u.Parametros);
}

// Expects three columns in this order: name, quantity, amount. Queries without a quantity select a
// literal 0 to keep the amount third.
std::vector<TFilaInforme> ComoInforme(const std::vector<std::vector<TValor>>& filas) {
  std::vector<TFilaInforme> r;
  for (const auto& f : filas) r.push_back({Texto(f[0]), Real(f[1]), Importe(f[2])});
  return r;
}

std::string DosDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The case numbers are positions in kNombresInformes, so the two must change together. Every
// report returns name, quantity and total, as ComoInforme requires.
TSentenciaSQL ConsultaInforme(int indice, const TCierreCaja& c) {
  TSentenciaSQL s{"", Parametros(c)};
  const std::string pv = kCRLF + "AND V.idPV=:idPV" + kCRLF;
  switch (indice) {
    case 0: {
      // The factor sets the sign: a total of 100 with iAplicStock -1 adds 100, and with
      // iAplicStock 1 it subtracts 100. The other sale reports use the same rule.
      const std::string monto = "rTotBruto*iAplicStock*-1";
      // The rows overlap and must not be added together: a discounted cash sale counts in VENTA,
      // in DESCUENTOS and again under its means of payment.
      std::vector<std::string> partes = {
          FilaVentas("VENTA", monto, "AND idTipoDoc NOT IN ('PSP','NCP') AND bAnulado<>'T' AND sCondVenta='CDO'"),
          FilaVentas("NO VENTA", monto, "AND idTipoDoc IN ('PSP','NCP') AND bAnulado<>'T' AND sCondVenta='CDO'"),
          FilaVentas("NOTAS DE CRÉDITO", monto, "AND idNCPV IS NOT NULL AND idNCNumDoc IS NOT NULL"),
          FilaVentas("ANULADOS", monto, "AND bAnulado='T' AND sCondVenta='CDO'"),
          FilaVentas("CUENTA CORRIENTE", monto, "AND bAnulado<>'T' AND sCondVenta<>'CDO'"),
          FilaVentas("DESCUENTOS", "rTotDescuento*iAplicStock*-1",
                     "AND idTipoDoc NOT IN ('PSP','NCP') AND bAnulado<>'T' AND rTotDescuento<>0"),
          FilaPago("'EFECTIVO'", "MC.sCondPago='EFECTIVO'", false),
          FilaPago("'T.DEBITO'", "TCP.iTipo IN (1)", true),
          FilaPago("'T.CREDITO'", "TCP.iTipo IN (2)", true),
          FilaPago("'MERCADO PAGO'", "TCP.iTipo IN (3)", true),
          FilaPago("'POSNET'", "TCP.iTipo IN (6,7)", true),
          FilaPago("'TRANSFERENCIAS'", "TCP.iTipo IN (5)", true),
          FilaPago("'CHEQUES'", "TCP.iTipo IN (4)", true),
      };
      // Slots 0 to 4 stand for payment types 20 to 24: slot 2 filters iTipo 22 and binds its
      // caption as :nombre22. The caption is configurable text, so it is bound; a quote in it
      // cannot break the statement.
      for (int i = 0; i < 5; ++i) {
        if (!c.PagarActivo[i]) continue;
        const std::string n = "nombre" + std::to_string(20 + i);
        partes.push_back(FilaPago(":" + n, "TCP.iTipo IN (" + std::to_string(20 + i) + ")", true));
        s.Parametros.emplace_back(n, TValor::Texto(c.CaptionPagar[i]));
      }
      // UNION ALL, not UNION, which would merge identical rows, such as two payment types with the
      // same caption and no movements.
      for (size_t i = 0; i < partes.size(); ++i) s.Texto += (i ? kUnion : "") + partes[i];
      break;
    }
    case 1:
      // The quantity counts sale lines, not units. The joins are inner, so a line whose product or
      // family is not found adds nothing.
      s.Texto = "SELECT F.sFamilia AS Nombre, count(VI.idProducto) AS Cantidad, "
                "SUM(IFNULL(VI.rTotal,0.0)*V.iAplicStock*-1) AS Total FROM Ventas V, VentasItems VI, Productos P, "
                "Familias F" + kCRLF + "WHERE V." + kDesdeCaja + kCRLF +
                "AND V.id=VI.idVenta AND VI.idProducto=P.id AND P.idFamilia=F.id AND V.bAnulado<>'T'" + pv +
                "GROUP BY F.sFamilia";
      break;
    case 2:
      s.Texto = "SELECT V.sOperadorCreacion AS Nombre, count(1) AS Cantidad, "
                "SUM(IFNULL(V.rTotBruto,0.0)*V.iAplicStock*-1) AS Total FROM Ventas V" + kCRLF + "WHERE V." +
                kDesdeCaja + kCRLF + "AND V.bAnulado<>'T'" + pv + "GROUP BY V.sOperadorCreacion";
      break;
    case 3:
      // max() reduces the lookup to one value if a code has several sellers. If it has none, the
      // whole concatenation is null and the row appears with a blank name.
      s.Texto = "SELECT V.sCodVendedor || ' - ' || (SELECT max(Ven.sApellido || ', ' || Ven.sNombre) FROM Vendedores "
                "Ven WHERE Ven.sCodVendedor=V.sCodVendedor) AS Nombre," + kCRLF +
                "count(1) AS Cantidad, SUM(IFNULL(V.rTotBruto*V.iAplicStock*-1,0.0)) AS Total FROM Ventas V" + kCRLF +
                "WHERE V." + kDesdeCaja + kCRLF + "AND V.bAnulado<>'T'" + pv + "GROUP BY V.sCodVendedor";
      break;
    case 4:
      // Here the quantity is units, signed like the total. Grouping is by name, so products that
      // share a name become one row; the best sellers by amount come first.
      s.Texto = "SELECT P.sNombre AS Nombre, SUM(IFNULL(VI.rCantidad*V.iAplicStock*-1,0.0)) AS Cantidad, "
                "SUM(IFNULL(VI.rTotal,0.0)*V.iAplicStock*-1) AS Total FROM Ventas V, VentasItems VI, Productos P" +
                kCRLF + "WHERE V." + kDesdeCaja + kCRLF +
                "AND V.id=VI.idVenta AND VI.idProducto=P.id AND V.bAnulado<>'T'" + pv + "GROUP BY P.sNombre" + kCRLF +
                "ORDER BY SUM(IFNULL(VI.rTotal*V.iAplicStock*-1,0.0)) DESC";
      break;
    case 5:
      // The first two parts always give a row. The last reads counters stored on the box itself,
      // so it gives none when the box is not found.
      s.Texto = FilaVentas("ANULADOS", "rTotBruto*iAplicStock*-1", "AND bAnulado='T' AND sCondVenta='CDO'") + kUnion +
                FilaVentas("DEVOLUCIONES (NOTAS DE CRÉDITO)", "rTotBruto*iAplicStock*-1",
                           "AND idNCPV IS NOT NULL AND idNCNumDoc IS NOT NULL") +
                kUnion +
                "SELECT 'LINEAS ELIMINADAS' AS Nombre, IFNULL(rCanVentasEliminadas,0.0) AS Cantidad, "
                "IFNULL(rTotVentasEliminadas,0.0) AS Total FROM Cajas WHERE id=:idCaja" + kCRLF + "AND idPV=:idPV";
      break;
    case 6: {
      // This report starts from the document date and the box's opening time, not from fCarga, so
      // its sales can differ from those of reports 0 to 4.
      s.Parametros.emplace_back("inicio", TValor::Texto(c.InicioCajaISO));
      const std::string neto = "(VentasItems.rNeto-VentasItems.rDescuentos-VentasItems.rPromociones)";
      // Each line's VAT as the line stored it (its rounding gap included),
      // so a rate's net and VAT add up to what its lines charged. A line
      // sold at a net price stores none (0): its net's VAT, in cents.
      const std::string calculado = "ROUND(" + neto + "*VentasItems.rPorcIVA/100,2)";
      // The column is named only when the local table has it, since a query naming a missing
      // column fails. With a net of 100 at 21, a stored 20.99 is used as it is, while a stored 0
      // or null gives ROUND(100*21/100,2) = 21.
      const std::string iva =
          EstructuraLocal("VentasItems")->Tiene("rValorIVA")
              ? "(CASE WHEN IFNULL(VentasItems.rValorIVA,0)<>0 THEN VentasItems.rValorIVA ELSE " + calculado + " END)"
              : calculado;
      // An annulled sale keeps its lines but sold nothing.
      const std::string resto = kCRLF + "FROM Ventas, VentasItems" + kCRLF + "WHERE VentasItems.idVenta=Ventas.id" +
                                kCRLF + "AND Ventas.idTipoDoc NOT IN ('PSP','NCP')" + kCRLF +
                                "AND IFNULL(Ventas.bAnulado,'F')<>'T'" + kCRLF + "AND Ventas.idPV=:idPV" + kCRLF +
                                "AND Ventas.fDocumento >= :inicio" + kCRLF + "GROUP BY Nombre";
      // Both halves share the same tail, so net and VAT cover exactly the same lines. Grouping by
      // the alias gives one row per rate in each half.
      s.Texto = "SELECT 'TOTAL NETO IVA ' || VentasItems.rPorcIVA AS Nombre, count(1) AS Cantidad, SUM(" + neto +
                "*iAplicStock*-1) AS Total" + resto + kUnion + "SELECT 'IVA ' || VentasItems.rPorcIVA AS Nombre, " +
                "count(1) AS Cantidad, SUM(" + iva + "*iAplicStock*-1) AS Total" + resto;
      break;
    }
    case 7:
      // Without a test on idVenta, this takes in the box's non-sale movements too, so its totals
      // can exceed the payment rows of report 0.
      s.Texto = "SELECT MovCaja.sCondPago AS Nombre, count(MovCaja.id) AS Cantidad, sum(MovCaja.rImporte) AS Total" +
                kCRLF + "FROM MovCaja WHERE MovCaja.idCaja=:idCaja" + kCRLF +
                "AND IFNULL(MovCaja.bAnulado,'F') <> 'T'" + kCRLF + "AND MovCaja.idPV=:idPV" + kCRLF +
                "GROUP BY MovCaja.sCondPago";
      break;
    default:
      throw Exception("Informe desconocido: " + std::to_string(indice));
  }
  return s;
}

std::vector<TFilaInforme> CargarInforme(int indice, const TCierreCaja& cierre) {
  return ComoInforme(Filas("Informe", ConsultaInforme(indice, cierre)));
}

std::vector<TFilaInforme> FilasCierreA4(const TCierreCaja& c) {
  std::vector<TFilaInforme> r;
  // Adds a row only when its condition holds; the quantity is always 0 because these rows carry
  // just an amount. Calls run in printing order, and the leading spaces in a name mark a detail
  // line.
  const auto fila = [&r](const std::string& nombre, Currency total, bool condicion) {
    if (condicion) r.push_back({nombre, 0, total});
  };
  fila("SALDO INICIAL", c.SaldoInicial, true);
  fila("TOTAL VENTAS", c.TotalVentas(), c.VerSobrante);
  fila("  Efectivo", c.VentasEfectivo, c.VerVentas);
  fila("  Cobranzas (Efectivo)", c.CobranzasEfectivo, c.VerVentas);
  fila("  Cobranzas (Otras)", c.CobranzasOtras, c.VerVentas);
  fila("  Tarjetas", c.TotalTarjetas, true);
  fila("  Fiserv - Posnet", c.TotalPosnet, c.MostrarPosnet());
  fila("  Fiserv - Clover", c.TotalClover, c.MostrarClover());
  fila("  Mercado Pago", c.TotalMercadoPago, c.CalcularMercadoPago());
  bool cashOut = false;
  {
    // The token threads write these texts under this lock.
    TGuardaBloqueo l(BloqueoDatosPOS);
    // Cash out shows with a client id alone, or with an access token when UsarCashOutMP is on.
    // Only the result leaves the block, so the lock is released before the database query below.
    cashOut = !RecortarBlancos(LocalPOS.mpClient_id).empty() ||
              (!RecortarBlancos(LocalPOS.mpAccess_token).empty() && LocalPOS.UsarCashOutMP);
  }
  fila("  Cash Out MP", c.TotalCashOutMP, cashOut);
  fila("  Bind - QR", c.TotalQRBind, c.MostrarQRBind());
  fila("  PVS - Super POS", c.TotalSuperPos, c.MostrarSuperPos());
  fila("  A Cuenta Cte", c.TotalACredito, true);
  fila("  Cheques", c.TotalCheques, true);
  fila("  Transferencias", c.TotalTransferencias, true);
  fila("MOVIMIENTOS DE CAJA", c.TotalMovCaja, true);
  if (!c.IdCaja.empty()) {
    // Movements without a sale, which the payment rows of report 0 exclude. The LEFT JOIN keeps a
    // movement whose type is not in TiposMovCaja and falls back to the type text stored on it.
    // Both offered values are used, so the parameters go in unfiltered.
    const auto filas = LeerFilasComprobante(
        "MovCaja",
        "SELECT '  ' || IFNULL(MC.sObservacion,'') || ' - ' || IFNULL(TiposMovCaja.sTipoMovCaja, MC.sTipoMovCaja), 0, "
        "MC.rImporte FROM MovCaja MC LEFT JOIN TiposMovCaja ON MC.idTipoMovCaja=TiposMovCaja.id "
        "WHERE MC.idCaja=:idCaja AND MC.idPV=:idPV AND MC.idVenta IS NULL AND IFNULL(MC.bAnulado,'F')<>'T' "
        "AND MC.DeletedOn IS NULL",
        Parametros(c));
    for (const TFilaInforme& f : ComoInforme(filas)) r.push_back(f);
  }
  fila("SALDO DE CAJA", c.SaldoCaja, c.VerVentas);
  fila("ARQUEO DE BILLETES", c.TotalBilletes, true);
  // Counted minus expected: 950 in notes against a balance of 1000 gives -50, a shortage; a
  // positive figure is a surplus.
  fila("DIFERENCIA SALDO CON ARQUEO", c.TotalBilletes - c.SaldoCaja, c.VerSobrante);
  return r;
}

// A date of zero or less means "not set" and gives an empty text. 5 March 2024, 9:07:02 gives
// "05/03/2024 09:07:02", or "05/03/24 09:07:02" with cortas. The separators are fixed, not taken
// from the locale.
std::string FechaCierreATexto(TDateTime fecha, bool cortas) {
  if (fecha <= 0) return {};
  const PartesFecha p = DecodificarFechaHora(fecha);
  const std::string anio = cortas ? DosDigitos(p.anio % 100) : std::to_string(p.anio);
  return DosDigitos(p.dia) + "/" + DosDigitos(p.mes) + "/" + anio + " " + DosDigitos(p.hora) + ":" +
         DosDigitos(p.minuto) + ":" + DosDigitos(p.segundo);
}

TEncabezadoCierre EncabezadoCierreA4(const TCierreCaja& c, const std::string& titulo, bool cortas) {
  // The clock is read once so that the printing and closing times in the header are identical.
  const TDateTime ahora = c.Reloj();
  std::string pv = std::to_string(LocalPOS.IdPVActual);
  // Pads to four digits: 7 becomes "0007", while 12345 stays whole. The check also keeps the
  // unsigned subtraction from wrapping around.
  if (pv.size() < 4) pv.insert(0, 4 - pv.size(), '0');
  // Filled by position, so this order must follow the fields of TEncabezadoCierre.
  return {pv,
          titulo,
          LocalPOS.lastuser,
          FechaCierreATexto(LocalPOS.UltimaSincronizacion.Get(), cortas),
          FechaCierreATexto(ahora, cortas),
          FechaCierreATexto(c.FechaInicioCaja, cortas),
          FechaCierreATexto(ahora, cortas)};
}

// Each case sets two matching filters: filtroStock picks the products to recompute and condicion
// the ones to list. They must select the same products, or the list would show stock that was not
// refreshed. An empty condicion means that no filter applies.
std::vector<TFilaStock> MostrarProductos(TFiltroStock filtro, const std::string& familia,
                                         const std::string& nombreFamilia) {
  const int32_t v = LocalPOS.VersionDatos;
  std::string condicion, filtroStock;
  TParametrosSQL p;
  switch (filtro) {
    case TFiltroStock::ProductosFavoritos:
      filtroStock = FiltroProductosFavoritos();
      condicion = " WHERE Productos.bActivo='T' AND Productos.bFavorito='T'";
      break;
    case TFiltroStock::FamiliasFavoritas:
      if (v > 24) {
        filtroStock = FiltroProductosFamiliasFavoritas();
        condicion = " WHERE Productos.bActivo='T' AND Productos.idFamilia IN (SELECT id FROM Familias WHERE "
                    "Familias.bActivo='T' AND Familias.bFavorito='T')";
      }
      break;
    case TFiltroStock::Familia:
      if (!familia.empty()) {
        filtroStock = FiltroProductosFamilia(familia);
        // From data version 2 a product points to its family by id. Before that it carries the
        // family name, matched as a substring, so "Vino" also finds "Vinos Finos".
        if (v >= 2) {
          condicion = " WHERE Productos.bActivo='T' AND Productos.idFamilia = :familia";
          p.emplace_back("familia", TValor::Texto(familia));
        } else {
          condicion = " WHERE Productos.bActivo='T' AND sFamilia LIKE :familia";
          p.emplace_back("familia", TValor::Texto("%" + nombreFamilia + "%"));
        }
      }
      break;
  }
  // No filter applies: nothing to recompute or list.
  if (condicion.empty()) return {};
  // Must come before the query, which reads the rStock column that this call brings up to date.
  if (!ActualizarStockProductos(filtroStock)) throw Exception("No se pudo recalcular el stock.");
  // Both forms return the same six columns in the same order, because ORDER BY 4, 5 (family, then
  // name) and the row building below go by position. The cast keeps a numeric product code from
  // being shown with decimals by Texto.
  const std::string base =
      v >= 2 ? "SELECT Productos.id, CAST(Productos.sCodProducto AS TEXT), Productos.sEAN, "
               "IFNULL(Familias.sFamilia, ' '), Productos.sNombre, Productos.rStock FROM Productos "
               "LEFT JOIN Familias ON (Familias.id = Productos.idFamilia)"
             : "SELECT id, CAST(sCodProducto AS TEXT), sEAN, sFamilia, sNombre, rStock FROM Productos";
  const auto filas = LeerFilasComprobante(
      "Productos", base + condicion + " AND Productos.DeletedOn IS NULL ORDER BY 4 ASC, 5 ASC", p);
  std::vector<TFilaStock> r;
  for (const auto& f : filas) r.push_back({Texto(f[0]), Texto(f[1]), Texto(f[2]), Texto(f[3]), Texto(f[4]), Real(f[5])});
  return r;
}

// Grouping by the courier's id keeps two couriers with the same name apart. A sale whose courier
// is not in Delivery is left out by the join.
std::vector<TFilaDelivery> CargarDelivery(const TCierreCaja& c) {
  TParametrosSQL p = Parametros(c);
  p.emplace_back("inicio", TValor::Texto(c.InicioCajaISO));
  const auto filas = Filas(
      "Ventas",
      {"SELECT Ventas.idDelivery, Delivery.sApellido || ' ' || Delivery.sNombre AS Nombre, Count(Ventas.id), "
      "IFNULL(SUM(rTotBruto*iAplicStock*-1), 0.0) FROM Ventas, Delivery WHERE Ventas.idDelivery IS NOT NULL "
      "AND Ventas.idPV=:idPV AND Ventas.fDocumento >= :inicio AND Delivery.id=Ventas.idDelivery "
      "GROUP BY Delivery.id ORDER BY Nombre",
       p});
  std::vector<TFilaDelivery> r;
  for (const auto& f : filas) r.push_back({Texto(f[0]), Texto(f[1]), Real(f[2]), Importe(f[3])});
  return r;
}

// One row per sale, with quantity 0. The customer is looked up in a subquery, so a sale without a
// matching customer stays in the list with a blank name.
std::vector<TFilaInforme> CargarDetalleDelivery(const TCierreCaja& c, const std::string& idDelivery) {
  TParametrosSQL p = Parametros(c);
  p.emplace_back("inicio", TValor::Texto(c.InicioCajaISO));
  p.emplace_back("delivery", TValor::Texto(idDelivery));
  const auto filas = Filas(
      "Ventas",
      {"SELECT (SELECT Clientes.sRazonSocial FROM Clientes WHERE id = Ventas.idCliente), 0, rTotBruto*iAplicStock*-1 "
      "FROM Ventas WHERE Ventas.idDelivery=:delivery AND Ventas.idPV=:idPV AND Ventas.fDocumento >= :inicio",
       p});
  return ComoInforme(filas);
}

// The id of each pair is what MostrarProductos takes as familia from data version 2 on, and the
// name is its nombreFamilia.
std::vector<std::pair<std::string, std::string>> CargarFamilias() {
  const auto filas = LeerFilasComprobante(
      "Familias", "SELECT id, sFamilia FROM Familias WHERE bActivo='T' AND DeletedOn IS NULL ORDER BY sFamilia", {});
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& f : filas) r.emplace_back(Texto(f[0]), Texto(f[1]));
  return r;
}

// The movement is read into a temporary table first, so an id that is not stored leaves the target
// table unchanged. The query uses a positional marker, numbered from 1, unlike the named ones
// above.
void AgregarMovimientoATabla(const std::string& id, TkbmMemTable& tabla) {
  TkbmMemTable fila;
  CargarQueryDesdeFS("SELECT * FROM MovCaja WHERE id=?", {TParametroSQL(1, TValor::Texto(id))}, fila);
  fila.First();
  if (!fila.Eof()) CopiarRegistroDataset(false, fila, tabla);
}
