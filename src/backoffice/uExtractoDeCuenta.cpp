/*
 * Builds a customer's statement from two separate sources and decides what its rows permit. The
 * local path runs SentenciaExtracto through CargarExtractoLocal; the cloud path parses a JSON list
 * into the table made by CrearTablaExtractoOnline. CalcularSaldosExtracto starts from local
 * balances and replaces them once a complete cloud answer has been read. The texts in the column
 * tipo tie the parts together: the SQL writes them as literals, and BotonesExtracto and
 * EsVentaDelExtracto compare them with the kTipo constants, so both must change together.
 */
#include "backoffice/uExtractoDeCuenta.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "backoffice/uCuentasNube.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uEjecutarQuery.h"
#include "data/uTotalesCaja.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

std::string SentenciaExtracto(bool contado, bool saldoCero) {
  // Point of sale and number are padded with zeros: type NCB, idPV 3 and idNumDoc 125 give "NCB
  // 0003-00000125". monto and saldo are multiplied by iAplicStock and so carry its sign, while
  // rTotBruto and rTotSaldo stay as stored. The CASE tests the credit-note types first, and a sale
  // whose sCondVenta is not 'CRE' falls through to 'Venta' whatever its type.
  std::string sql =
      "SELECT Ventas.\"sCondVenta\" as \"sCondVenta\", ifnull(Ventas.\"rTotSaldo\", 0) as \"rTotSaldo\", "
      "Cast(Ventas.idTipoDoc as Text) ||' '|| substr('0000'||CAST(Ventas.idPV AS INTEGER), -4, 4)||'-'||"
      "substr('00000000'||CAST(Ventas.idNumDoc AS INTEGER), -8, 8) as Comprobante, Ventas.\"rTotBruto\" as \"rTotBruto\", "
      "Ventas.\"fCarga\" as \"fCarga\", Clientes.sRazonSocial as \"sRazonSocial\", Ventas.id as \"id\", "
      "strftime('%d/%m/%Y %H:%M:%S', datetime(Ventas.fDocumento, 'localtime')) as \"fecha\", "
      "(Ventas.rTotBruto * Ventas.iAplicStock) as \"monto\", ifnull((Ventas.rTotSaldo * Ventas.iAplicStock), 0) "
      "as \"saldo\",\n CASE\n WHEN \"Ventas\".sCondVenta = 'CRE' AND \"Ventas\".idTipoDoc IN ('NCA', 'NCB', "
      "'NCC', 'NCP') THEN\n 'Nota de Crédito'\n WHEN \"Ventas\".sCondVenta = 'CRE' THEN\n 'Venta en Cuenta "
      "Corriente'\n ELSE 'Venta'\n END as \"tipo\"\n FROM Ventas, Clientes WHERE Ventas.idCliente = Clientes.id "
      "AND Clientes.id = :idCliente AND Ventas.bAnulado <> 'T'";
  // Uses the alias saldo, which SQLite accepts in WHERE. The condition belongs to the sales half
  // alone, so the movements half below needs its own copy.
  if (!saldoCero) sql += " AND \"saldo\" <> 0 ";
  if (!contado) sql += " AND \"Ventas\".sCondVenta = 'CRE' ";
  // SQL matches the halves of a UNION by position, so both must keep the same number and order of
  // columns; the result takes its names from the first half.
  sql +=
      " UNION\n SELECT '---' as \"sCondVenta\", MovCaja.rSaldoDisponible as \"rTotSaldo\", 'Mov.Caja PV'|| "
      "substr( '0000' || CAST(MovCaja.idPV AS INTEGER), - 4, 4 )||' '||MovCaja.sObservacion AS Comprobante, MovCaja.\"rImporte\" "
      "as \"rTotBruto\",  MovCaja.\"fMovimiento\" as \"fCarga\", Clientes.sRazonSocial as \"sRazonSocial\", "
      "MovCaja.id as \"id\", strftime('%d/%m/%Y %H:%M:%S', datetime(MovCaja.fMovimiento, 'localtime')) as "
      "\"fecha\", MovCaja.rImporte as \"monto\", MovCaja.rSaldoDisponible as \"saldo\",\n CASE\n WHEN "
      "MovCaja.idVenta IS NULL\n THEN 'Cobranza de Cuenta Corriente'\n ELSE 'Cancelar Factura en Cuenta "
      "Corriente'\n END as \"tipo\"\n FROM MovCaja, Clientes WHERE MovCaja.idCliente = Clientes.id AND "
      "Clientes.id = :idCliente\n AND MovCaja.bAnulado <> 'T'";
  // rSaldoDisponible has no ifnull here, yet a null balance is also left out, because NULL <> 0 is
  // not true.
  if (!saldoCero) sql += " AND \"saldo\" <> 0 ";
  // An ORDER BY after the last SELECT sorts the whole UNION. It uses fCarga, the time as stored,
  // because the text in fecha begins with the day and would not sort by time.
  sql += " ORDER BY \"fCarga\" DESC";
  return sql;
}

int CargarExtractoLocal(const std::string& idCliente, bool contado, bool saldoCero, TkbmMemTable& sqlqyVentas) {
  sqlqyVentas.Close();
  LogTiempo("EXTRACTO: cliente " + idCliente);
  CargarQueryDesdeFS(SentenciaExtracto(contado, saldoCero), {TParametroSQL("idCliente", TValor::Texto(idCliente))},
                     sqlqyVentas);
  // 0 stands both for a table the query left closed and for a statement without rows.
  if (!sqlqyVentas.Active()) return 0;
  if (!sqlqyVentas.IsEmpty()) sqlqyVentas.First();
  return sqlqyVentas.RecordCount();
}

void CrearTablaExtractoOnline(TkbmMemTable& t) {
  t.Close();
  // Clearing the definitions keeps a second call from adding the same four fields again.
  t.FieldDefs().clear();
  t.AddFieldDef("fecha", TFieldType::ftString, 200);
  t.AddFieldDef("comprobante", TFieldType::ftString, 200);
  t.AddFieldDef("tipo", TFieldType::ftString, 200);
  t.AddFieldDef("saldo", TFieldType::ftFloat);
  t.CreateTable();
}

namespace {

// "YYYY-MM-DD HH:NN:SS" of a local date-time.
std::string TextoFechaLocal(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  char b[32];
  // Fixed-width fields from year down to second make text order equal time order, which the
  // descending sort on the text column fecha relies on.
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo);
  return b;
}

}  // namespace

bool CargarExtractoOnline(const std::string& idCliente, TkbmMemTable& t) {
  const std::string cuerpo = PedirNube("Clientes/ExtractoCliente?idcliente=" + TClienteHttp::CodificarURL(idCliente));
  if (cuerpo.empty()) return false;
  // An active table is kept with its rows, and the new ones are appended to them.
  if (!t.Active()) CrearTablaExtractoOnline(t);
  t.DisableControls();
  // The destructor enables the controls again on each way out, including the exceptions rethrown
  // below.
  struct Habilitar {
    TkbmMemTable& t;
    ~Habilitar() { t.EnableControls(); }
  } habilitar{t};
  try {
    const ordered_json filas = TextoAJson(cuerpo);
    if (!filas.is_array()) throw Exception("La respuesta del extracto no es una lista.");
    for (const auto& f : filas) {
      t.Append();
      // A missing or null member leaves its field unset; a member that is not a string is stored
      // as its JSON text, so the number 12 becomes "12".
      const auto texto = [&](const char* miembro, const char* campo) {
        const auto it = f.find(miembro);
        if (it == f.end() || it->is_null()) return;
        t.FieldByName(campo).SetAsString(it->is_string() ? it->get<std::string>() : it->dump());
      };
      // A fecha that is not a JSON string makes get throw, which ends the load through the
      // handlers below.
      if (const auto it = f.find("fecha"); it != f.end() && !it->is_null())
        t.FieldByName("fecha").SetAsString(TextoFechaLocal(ISOAFechaLocal(it->get<std::string>())));
      texto("comprobante", "comprobante");
      texto("tipo", "tipo");
      if (const auto it = f.find("saldo"); it != f.end() && !it->is_null()) {
        t.FieldByName("saldo").SetAsFloat(ImporteNube(*it, "El saldo del extracto"));
      }
      t.Post();
    }
  } catch (const Exception&) {
    // Cancels the row still being filled, so the table returns to browsing and holds posted rows
    // only.
    if (t.State() != TDataSetState::dsBrowse) t.Cancel();
    throw;
  } catch (const std::exception& e) {
    if (t.State() != TDataSetState::dsBrowse) t.Cancel();
    // Errors of the JSON library are raised again as Exception, which gives callers a single type
    // to catch.
    throw Exception(e.what());
  }
  t.SortOn("fecha", ixDescending);
  t.First();
  return true;
}

TSaldosExtracto CalcularSaldosExtracto(const std::string& idCliente, const std::string& bCredito) {
  TSaldosExtracto s;
  s.Disponible = "Disponible: " + FormatearMoneda(ObtenerSaldoCliente(idCliente, true, true));
  s.Saldo = "Saldo: " + FormatearMoneda(ObtenerSaldoCliente(idCliente, false, true));
  if (NubeDisponible()) {
    try {
      const std::string cuerpo =
          PedirNube("Clientes/obtenerSaldoCliente?idcliente=" + TClienteHttp::CodificarURL(idCliente));
      // An empty body becomes a null JSON value, which fails the is_array test, so a failed
      // request keeps the local labels.
      const ordered_json r = cuerpo.empty() ? ordered_json() : TextoAJson(cuerpo);
      if (r.is_array() && r.size() == 1 && r[0].is_object()) {
        const auto numero = [&](const char* m) {
          // A number, a text holding one (the cloud's decimal columns), or
          // null for 0; anything else is an answer of another shape.
          const auto it = r[0].find(m);
          if (it == r[0].end() || it->is_null()) return Currency();
          return Currency::FromDouble(ImporteNube(*it, std::string("El valor ") + m));
        };
        // The three members are read before any label changes, so one that is not a number throws
        // while the local figures are still intact. With totventas -1500, totmovcaja 500,
        // limitecredito 2000 and a pending local balance of -200, saldo is -1000, disponible is
        // 800 and Verde is true.
        const Currency saldo = numero("totventas") + numero("totmovcaja");
        const Currency limite = numero("limitecredito");
        const Currency disponible = saldo + limite + ObtenerSaldoLocalPendiente(idCliente);
        s.Disponible = "Disponible: " + FormatearMoneda(disponible);
        s.Hint = "Saldo: " + FormatearMoneda(saldo) + "\nLímite de Crédito: " + FormatearMoneda(limite);
        s.Saldo = "Saldo: " + FormatearMoneda(saldo);
        s.Online = s.Colorear = true;
        s.Verde = disponible >= Currency();
      }
    } catch (const std::exception& e) {
      // An answer of another shape keeps the local figures.
      LogTiempo(std::string("Saldo online del extracto no disponible: ") + e.what());
    }
  }
  // Runs last so that it replaces the local and the cloud text alike; the saldo text, the hint and
  // the colour flags keep their values.
  if (bCredito != "T") s.Disponible = "Venta a crédito inactiva.";
  return s;
}

bool CargarClienteExtracto(const std::string& idCliente, TkbmMemTable& clientes) {
  clientes.Close();
  CargarQueryDesdeFS("SELECT * FROM Clientes WHERE id = :idCliente",
                     {TParametroSQL("idCliente", TValor::Texto(idCliente))}, clientes);
  if (!clientes.Active() || clientes.IsEmpty()) return false;
  clientes.First();
  return true;
}

// Derives the actions from the row kind. A collection allows AnularPago and AsignarSaldo; a credit
// note allows AsignarSaldo and VerDetalle; a sale on account allows VerDetalle, plus Pagar while
// rTotSaldo is above 0. A text matching none of the kinds still gets VerDetalle, because that flag
// merely excludes the two movement kinds.
TBotonesExtracto BotonesExtracto(const std::string& tipo, Currency rTotSaldo) {
  TBotonesExtracto b;
  const bool movimiento = tipo == kTipoCobranza || tipo == kTipoCancelarFactura;
  b.Pagar = tipo == kTipoVentaCuentaCorriente && rTotSaldo > Currency();
  b.AnularPago = movimiento;
  b.AsignarSaldo = tipo == kTipoCobranza || tipo == kTipoNotaCredito;
  b.VerDetalle = !movimiento;
  return b;
}

// Accepts the three sale kinds by name, so an unknown text is refused here even though
// BotonesExtracto gives it VerDetalle.
bool EsVentaDelExtracto(const std::string& tipo) {
  return tipo == kTipoVentaContado || tipo == kTipoVentaCuentaCorriente || tipo == kTipoNotaCredito;
}
