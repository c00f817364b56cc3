/*
 * Builds the SQL text and bound values for the list of sales behind one payment-type total;
 * nothing is executed here. A fixed table maps each type number to a caption and a condition, and
 * the query is assembled around that condition: common columns, then either the credit branch or
 * the cash-movement branch, then the optional search, order and limit. Fixed fragments are
 * concatenated, while the box, time and search text travel as named parameters, so each name used
 * in the text needs its entry in Parametros.
 */
#include "backoffice/uTotalTarjetas.h"

#include <array>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

namespace {

struct TTipoLista {
  const char* caption;
  const char* condicion;  // on MC and TCP; empty for the credit list
  bool conTipos;          // joins TiposCondPago
};

// The position in this array is the type number, so entries cannot be reordered or removed without
// changing the callers' types. Position 2 must stay the credit list, because the query builder
// tests for that number, and the bound 18 in Tipo must follow the array's size.
const std::array<TTipoLista, 18> kTipos = {{
    {"Total Tarjetas", "TCP.iTipo IN (1,2)", true},
    {"Total Mercado Pago", "TCP.iTipo IN (3)", true},
    {"Total Crédito", "", false},
    {"Total GiftCards", "MC.sCondPago LIKE 'GIFTCARD%'", false},
    {"Total Cheques", "TCP.iTipo IN (4) AND TCP.sCondPago='CHQ'", true},
    {"Total Transferencias", "TCP.iTipo IN (5) AND TCP.sCondPago='TRA'", true},
    {"Total Posnet", "TCP.iTipo IN (6,7,8)", true},
    {"Total Clover", "TCP.iTipo IN (9)", true},
    {"Total QR Bind", "TCP.iTipo IN (11)", true},
    {"Total Super Pos", "TCP.iTipo IN (12)", true},
    {"Total Cash Out MP", "MC.sCondPago LIKE 'MERCADO PAGO CASH OUT'", false},
    {"Total Unicobros", "TCP.iTipo IN (13) AND TCP.sCondPago='UNC'", true},
    {"Total Payway", "TCP.iTipo IN (14) AND TCP.sCondPago='PWY'", true},
    {"Personalizado", "TCP.iTipo IN (20)", true},
    {"Personalizado", "TCP.iTipo IN (21)", true},
    {"Personalizado", "TCP.iTipo IN (22)", true},
    {"Personalizado", "TCP.iTipo IN (23)", true},
    {"Personalizado", "TCP.iTipo IN (24)", true},
}};

// A number outside 0 to 17 falls back to entry 0, so types -1 and 18 both give the card list.
const TTipoLista& Tipo(int tipo) { return kTipos[tipo >= 0 && tipo < 18 ? tipo : 0]; }

// The result columns a search may name, and the expression each stands for.
std::string ColumnaBusqueda(const std::string& campo, bool credito) {
  // The caller's column name never reaches the SQL: it only selects one of these fixed
  // expressions, and an unknown name searches the sale total. The credit query does not join
  // MovCaja, so its two payment columns must be replaced by constants here, as in its SELECT.
  const std::string c = AMinusculas(campo);
  if (c == "scondpago") return credito ? "'A CREDITO'" : "MC.sCondPago";
  if (c.empty() || c == "total" || c == "rtotbruto") return "V.rTotBruto*V.iAplicStock*-1";
  if (c == "rtotalpago") return credito ? "0" : "MC.rImporte*V.iAplicStock*-1";
  // Formatted as in the result column, so the search matches the date as displayed: "05/03" finds
  // 05/03/2024.
  if (c == "fcarga") return "strftime('%d/%m/%Y %H:%M:%S', datetime(V.fCarga, 'localtime'))";
  if (c == "idtipodoc") return "V.idTipoDoc";
  if (c == "idpv") return "V.idPV";
  if (c == "idnumdoc") return "V.idNumDoc";
  if (c == "srazonsocial") return "C.sRazonSocial";
  return "V.rTotBruto*V.iAplicStock*-1";
}

}  // namespace

std::string CaptionTotalTarjetas(int tipo) { return Tipo(tipo).caption; }

TSentenciaSQL ConsultaVentasPorTipo(int tipo, const std::string& idCaja, const std::string& busqueda,
                                    const std::string& campo, bool verVentas, TDateTime ahora) {
  const TTipoLista& t = Tipo(tipo);
  const bool credito = tipo == 2;
  TSentenciaSQL s;
  // With the sign factor, a total of 500 is listed as 500 when iAplicStock is -1 and as -500 when
  // it is 1. If the point of sale has no open box, the subquery yields NULL, the date comparison
  // is not true and the list is empty.
  s.Texto =
      "SELECT V.id, strftime('%d/%m/%Y %H:%M:%S', datetime(V.fCarga, 'localtime')) AS fCarga, "
      "CAST(V.idTipoDoc AS TEXT) AS idTipoDoc, V.idPV, V.idNumDoc, " +
      std::string(credito ? "0 AS rTotalPago, " : "MC.rImporte*V.iAplicStock*-1 AS rTotalPago, ") +
      "V.rTotBruto*V.iAplicStock*-1 AS rTotBruto, CAST(C.sRazonSocial AS TEXT) AS sRazonSocial, " +
      (credito ? "'A CREDITO' AS sCondPago, " : "CAST(MC.sCondPago AS TEXT) AS sCondPago, ") +
      "CAST(V.sCondVenta AS TEXT) AS sCondVenta, CAST(V.bAnulado AS TEXT) AS bAnulado, V.rTotSaldo "
      "FROM Ventas V, Clientes C" +
      (credito ? "" : (t.conTipos ? ", MovCaja MC, TiposCondPago TCP" : ", MovCaja MC")) +
      "\nWHERE C.id=V.idCliente AND V.fDocumento>=(SELECT fInicio FROM Cajas WHERE fCierre IS NULL AND idPV=:idPV "
      "ORDER BY fInicio DESC LIMIT 1) AND V.fDocumento<=:ahora AND V.bAnulado<>'T' AND V.idPV=:idPV";
  s.Parametros = {TParametroSQL("idPV", TValor::Entero(LocalPOS.IdPVActual)),
                  TParametroSQL("ahora", TValor::Texto(FechaAISO(ahora)))};
  // Credit sales are recognised by their sale condition instead of a cash movement, so idCaja is
  // not used in this branch.
  if (credito) {
    s.Texto += " AND V.sCondVenta='CRE' AND V.fCarga>=(SELECT max(fInicio) FROM Cajas WHERE fCierre IS NULL AND "
               "idPV=:idPV)";
  } else {
    s.Texto += " AND MC.idVenta=V.id AND MC.idCaja=:idCaja AND MC.DeletedOn IS NULL AND IFNULL(MC.bAnulado,'F')<>'T'";
    // The movement is tied to its payment type by description, not by id: a movement whose
    // sCondPago matches no live description does not appear.
    if (t.conTipos) s.Texto += " AND MC.sCondPago=TCP.sDescripcion AND TCP.DeletedOn IS NULL";
    s.Texto += std::string(" AND ") + t.condicion;
    s.Parametros.emplace_back("idCaja", TValor::Texto(idCaja));
  }
  if (!busqueda.empty()) {
    s.Texto += " AND " + ColumnaBusqueda(campo, credito) + " LIKE :busqueda";
    s.Parametros.emplace_back("busqueda", TValor::Texto("%" + busqueda + "%"));
  }
  s.Texto += " AND C.DeletedOn IS NULL AND V.DeletedOn IS NULL ORDER BY datetime(V.fCarga) DESC";
  // The limit comes after the filter and the descending order, so with a search it keeps the ten
  // latest matching rows, not the matches among the ten latest.
  if (!verVentas && !credito) s.Texto += " LIMIT 10";
  return s;
}
