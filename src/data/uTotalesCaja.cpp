/*
 * Computes the money figures of a cash box and the balance of a customer from the local SQLite
 * tables, and for the balance also from the cloud. The box totals are thin wrappers: each supplies
 * an SQL condition to a shared helper, which adds the common filters and binds the ids, and Suma
 * turns the result into a Currency. The balance is worked out locally first, then replaced by the
 * cloud's figure plus what still waits for upload, if the cloud answers within a few attempts. Box
 * totals let a lookup error reach the caller, while the balance routines log it and carry on. The
 * only state kept here is the replaceable pause between attempts, guarded by a mutex.
 */
#include "data/uTotalesCaja.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uClienteApi.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"

namespace {

// --- Totals -------------------------------------------------------------------

// The point of sale and the cash box, bound to :idPV and :idCaja.
TParametrosSQL ParametrosCaja(const std::string& idCaja) {
  // The point of sale is read from LocalPOS at each call, so a total always refers to the current
  // one. SQL that uses these parameters must name both :idPV and :idCaja.
  return {TParametroSQL("idPV", TValor::Entero(LocalPOS.IdPVActual)), TParametroSQL("idCaja", TValor::Texto(idCaja))};
}

// A real lookup read once into an amount; "no row" is 0.
Currency Suma(const std::string& expresion, const std::string& tablas, const std::string& condicion,
              const TParametrosSQL& parametros) {
  const double valor = ObtenerValorTablaReal(expresion, tablas, condicion, parametros);
  // kSinValorReal is a marker and not an amount, so it has to be tested before the conversion or
  // it would enter the totals as money.
  return valor == kSinValorReal ? Currency() : Currency::FromDouble(valor);
}

// Sale payments of the cash box whose payment kind matches `filtroTipo`
// (a condition on TCP). Only live movements count; whether the kind itself
// must be live is part of the filter.
Currency TotalPorTipo(const std::string& idCaja, const std::string& filtroTipo) {
  // The movement is tied to its kind by the description text, not by an id. The filter is spliced
  // between ANDs, so one with a top-level OR would need its own brackets.
  return Suma("SUM(MC.rImporte)", "MovCaja MC, TiposCondPago TCP",
              "MC.sCondPago=TCP.sDescripcion AND " + filtroTipo +
                  " AND MC.DeletedOn IS NULL AND IFNULL(MC.bAnulado,'F')<>'T' AND MC.idPV=:idPV AND MC.idCaja=:idCaja"
                  " AND MC.idVenta IS NOT NULL",
              ParametrosCaja(idCaja));
}

// Kinds that are counted only while the kind is not deleted.
Currency TotalPorTipoVigente(const std::string& idCaja, const std::string& tipos) {
  // The list is spliced as SQL text, so it must be numbers written in the code: "1,2" becomes
  // TCP.iTipo IN (1,2).
  return TotalPorTipo(idCaja, "TCP.iTipo IN (" + tipos + ") AND TCP.DeletedOn IS NULL");
}

// Cash-box movements of this point of sale matching `condicion` (on MC).
Currency TotalMovimientos(const std::string& idCaja, const std::string& condicion) {
  // The condition comes first and cannot be empty. AND binds tighter than OR, so an unbracketed OR
  // in it would let rows past the box and point-of-sale filters.
  return Suma("SUM(MC.rImporte)", "MovCaja MC",
              condicion +
                  " AND MC.DeletedOn IS NULL AND IFNULL(MC.bAnulado,'F')<>'T' AND MC.idPV=:idPV AND MC.idCaja=:idCaja",
              ParametrosCaja(idCaja));
}

// --- Customer balance ------------------------------------------------------------

constexpr int kIntentosSaldo = 3;
// Applied only between failed attempts, so three failures wait twice, 1 second in total on top of
// the requests themselves.
constexpr std::chrono::milliseconds kPausaSaldo{500};

std::mutex mPausa;
// Hands out a reference to the shared hook, so callers must hold mPausa for as long as they use
// it.
TPausaSaldo& PausaInstalada() {
  static TPausaSaldo pausa;
  return pausa;
}

void Pausar(std::chrono::milliseconds ms) {
  // The hook is copied under the lock and run after releasing it. Calling it inside the lock would
  // block EstablecerPausaSaldoCliente for the whole wait, and would deadlock if the hook itself
  // installed another.
  TPausaSaldo pausa;
  {
    std::lock_guard<std::mutex> l(mPausa);
    pausa = PausaInstalada();
  }
  if (pausa)
    pausa(ms);
  else
    std::this_thread::sleep_for(ms);
}

// Open sales and available movement balances of the customer, not annulled;
// `extra` narrows both (the rows not uploaded yet). A term without rows adds
// nothing. Raises the lookup's error.
Currency SaldoVentasYMovimientos(const std::string& idCliente, const std::string& extraVentas,
                                 const std::string& extraMovimientos) {
  const TParametrosSQL p = {TParametroSQL("idCliente", TValor::Texto(idCliente))};
  // iAplicStock gives each sale its sign: rTotSaldo 1000 with iAplicStock -1 adds -1000, and with
  // 300 available in movements the result is -700. The extra texts are appended as they are, so
  // they must begin with " AND".
  return Suma("SUM(V.rTotSaldo*V.iAplicStock)", "Ventas V",
              "V.fCancelacion IS NULL AND V.idCliente=:idCliente AND V.bAnulado<>'T'" + extraVentas, p) +
         Suma("SUM(M.rSaldoDisponible)", "MovCaja M",
              "M.idCliente=:idCliente AND M.bAnulado<>'T'" + extraMovimientos, p);
}

// The cloud's balance of the waiting rows it already holds (SaldosEnNube),
// while each still waits as it was when its balance was kept.
Currency SaldoEnNubeDePendientes(const std::string& idCliente) {
  // Without the table nothing has been kept from the cloud, so there is nothing to subtract from
  // the waiting rows.
  if (!ExisteTabla("SaldosEnNube")) return Currency();
  // InsertedOn is compared with IS because two NULLs must count as equal, which "=" would not
  // give. Once a row gets its UpdatedOn, or its InsertedOn changes, its kept balance stops
  // counting.
  return Suma("SUM(S.rSaldo)", "SaldosEnNube S",
              "S.idCliente=:idCliente AND ((S.tabla='Ventas' AND EXISTS (SELECT 1 FROM Ventas V WHERE V.id=S.id AND "
              "V.UpdatedOn IS NULL AND V.InsertedOn IS S.InsertedOn)) OR (S.tabla='MovCaja' AND EXISTS (SELECT 1 FROM "
              "MovCaja M WHERE M.id=S.id AND M.UpdatedOn IS NULL AND M.InsertedOn IS S.InsertedOn)))",
              {TParametroSQL("idCliente", TValor::Texto(idCliente))});
}

Currency SaldoLocal(const std::string& idCliente, bool incluirLimiteCredito) {
  try {
    Currency saldo = SaldoVentasYMovimientos(idCliente, "", "");
    // The limit is read from the customer's single row, so it needs no SUM, and a customer without
    // a row adds 0.
    if (incluirLimiteCredito)
      saldo += Suma("C.rLimiteCredito", "Clientes C", "C.id=:idCliente",
                    {TParametroSQL("idCliente", TValor::Texto(idCliente))});
    return saldo;
  } catch (const std::exception&) {
    LogExcepcion("SaldoLocal/" + idCliente);
    // Any failure gives 0 for the whole balance, even when only the credit limit could not be
    // read, so a partial sum is never returned.
    return Currency();
  }
}

bool HayLoginEnLaNube() {
  if (!LocalPOS.SesionOnline) return false;
  // The token is fetched once, so both tests below look at the same value. It can hold the text
  // "login failed" instead of a token, hence the second test.
  const std::string token = LocalPOS.TokenAPI.Get();
  return !token.empty() && token != "login failed";
}

// A member of the balance answer as an amount, read once: a JSON number, or
// a text holding a finite number (the cloud's decimal columns may come as
// text); null or missing is 0. Anything else, or an amount out of range,
// raises.
Currency Miembro(const ordered_json& fila, const char* nombre) {
  // find is used because operator[] on a const JSON object is undefined for a missing key.
  const auto it = fila.find(nombre);
  if (it == fila.end() || it->is_null()) return Currency();
  if (it->is_number()) return Currency::FromDouble(it->get<double>());
  if (it->is_string()) {
    const std::string texto = it->get<std::string>();
    char* fin = nullptr;
    const double valor = std::strtod(texto.c_str(), &fin);
    // The end pointer must reach the end of the text: "12.50" is accepted and "12.50 x" is not.
    // isfinite rejects "nan" and "inf", which strtod would otherwise parse.
    if (!texto.empty() && fin == texto.c_str() + texto.size() && std::isfinite(valor))
      return Currency::FromDouble(valor);
  }
  // CalcularSaldoCliente catches this and counts it as a failed attempt, so a malformed amount
  // never passes for 0.
  throw Exception(std::string("El saldo de la nube no tiene un numero en ") + nombre);
}

}  // namespace

// --- Cash-box-wide totals ------------------------------------------------------

Currency ObtenerSaldoInicialCaja(const std::string& idCaja) {
  // The box must belong to the current point of sale, otherwise the opening balance is 0.
  return Suma("rSaldoInicial", "Cajas", "id=:idCaja AND idPV=:idPV", ParametrosCaja(idCaja));
}

// Not built on TotalMovimientos, which would add the filters on point of sale and annulment. Only
// :idCaja is bound, as the second query has no :idPV.
Currency ObtenerEfectivoEnCaja(const std::string& idCaja) {
  // Every cash movement of the box counts, whichever point of sale wrote it
  // and whether or not it pays a sale.
  return ObtenerSaldoInicialCaja(idCaja) +
         Suma("SUM(MC.rImporte)", "MovCaja MC", "MC.idCaja=:idCaja AND MC.sCondPago='EFECTIVO' AND MC.DeletedOn IS NULL",
              {TParametroSQL("idCaja", TValor::Texto(idCaja))});
}

// The absence of a customer separates these from ObtenerTotalCobranzasEfectivo, so no cash
// movement enters both totals.
Currency ObtenerTotalVentasEfectivo(const std::string& idCaja) {
  return TotalMovimientos(idCaja, "MC.idVenta IS NOT NULL AND MC.sCondPago='EFECTIVO' AND MC.idCliente IS NULL");
}

Currency ObtenerTotalCashOutMP(const std::string& idCaja) {
  return TotalMovimientos(idCaja,
                          "MC.idVenta IS NOT NULL AND MC.sCondPago='MERCADO PAGO CASH OUT' AND MC.idCliente IS NULL");
}

// Having a customer is what makes a movement a collection here, whether or not it also carries an
// idVenta.
Currency ObtenerTotalCobranzasEfectivo(const std::string& idCaja) {
  return TotalMovimientos(idCaja, "MC.sCondPago='EFECTIVO' AND MC.idCliente IS NOT NULL");
}

// Overlaps with the totals by payment kind: a sale payment by card that has a customer is in both,
// so the two groups cannot simply be added together.
Currency ObtenerTotalCobranzasOtrosMedios(const std::string& idCaja) {
  return TotalMovimientos(idCaja, "MC.sCondPago!='EFECTIVO' AND MC.idCliente IS NOT NULL");
}

// The factor -1 turns the stock sign into a sales sign: rTotBruto 1500 with iAplicStock -1 adds
// 1500, and with 1 it subtracts 1500. Sales are chosen by load date from the start of the box,
// with no upper limit. If the box is not found the comparison is NULL and the total is 0.
Currency ObtenerTotalVentasACredito(const std::string& idCaja) {
  return Suma("SUM(V.rTotBruto*V.iAplicStock*-1)", "Ventas V",
              "V.sCondVenta<>'CDO' AND V.DeletedOn IS NULL AND V.idPV=:idPV AND "
              "V.fCarga>=(SELECT fInicio FROM Cajas WHERE id=:idCaja)",
              ParametrosCaja(idCaja));
}

// --- Sale payments by payment kind ------------------------------------------------

Currency ObtenerTotalTarjetas(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "1,2"); }
Currency ObtenerTotalPosnet(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "6,7"); }
Currency ObtenerTotalClover(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "9"); }
Currency ObtenerTotalMercadoPago(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "3"); }
Currency ObtenerTotalQRBind(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "11"); }
Currency ObtenerTotalSuperPos(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "12"); }
Currency ObtenerTotalTipo13(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "13"); }
Currency ObtenerTotalTipo14(const std::string& idCaja) { return TotalPorTipoVigente(idCaja, "14"); }

// Goes through TotalPorTipo directly, so payments still count after their kind has been deleted.
// The kind must match on its code as well as on its number.
Currency ObtenerTotalTransferencias(const std::string& idCaja) {
  return TotalPorTipo(idCaja, "TCP.iTipo=5 AND TCP.sCondPago='TRA'");
}
Currency ObtenerTotalCheques(const std::string& idCaja) {
  return TotalPorTipo(idCaja, "TCP.iTipo IN (4) AND TCP.sCondPago='CHQ'");
}
// These kinds also keep counting after deletion, unlike those that go through TotalPorTipoVigente.
Currency ObtenerTotalPagar20(const std::string& idCaja) { return TotalPorTipo(idCaja, "TCP.iTipo IN (20)"); }
Currency ObtenerTotalPagar21(const std::string& idCaja) { return TotalPorTipo(idCaja, "TCP.iTipo IN (21)"); }
Currency ObtenerTotalPagar22(const std::string& idCaja) { return TotalPorTipo(idCaja, "TCP.iTipo IN (22)"); }
Currency ObtenerTotalPagar23(const std::string& idCaja) { return TotalPorTipo(idCaja, "TCP.iTipo IN (23)"); }
Currency ObtenerTotalPagar24(const std::string& idCaja) { return TotalPorTipo(idCaja, "TCP.iTipo IN (24)"); }

// Matches the start of the payment text in the movement itself, so it needs no row in
// TiposCondPago: 'GIFTCARD' followed by anything, or by nothing, counts.
Currency ObtenerTotalGiftCards(const std::string& idCaja) {
  // SQLite's LIKE ignores the case of ASCII letters.
  return TotalMovimientos(idCaja, "MC.sCondPago LIKE 'GIFTCARD%' AND MC.idVenta IS NOT NULL");
}

// --- Lookups -------------------------------------------------------------------------

bool ContarClientesEventuales() {
  // Answers whether at least one exists, not how many. UPPER makes the comparison independent of
  // how the condition was typed.
  return ObtenerValorTablaInt("Count(1)", "Clientes", "bActivo='T' AND UPPER(sCondicionIVA)='EVENTUAL'") > 0;
}

// The comparison is exact, so a lower-case code is not recognised. PSP counts as an invoice along
// with the four FC codes.
bool EsFactura(const std::string& tipoDocumento) {
  return tipoDocumento == "FCA" || tipoDocumento == "FCB" || tipoDocumento == "FCC" || tipoDocumento == "FCM" ||
         tipoDocumento == "PSP";
}

// LIMIT 1 travels inside the condition text, so it must stay last. Deleted and inactive kinds are
// also considered, unlike in ExisteTipoCondPagoActivo.
std::string ObtenerDescripcionTipoCondPago(int32_t iTipo) {
  return ObtenerValorTabla("sDescripcion", "TiposCondPago", "iTipo=:iTipo LIMIT 1",
                           {TParametroSQL("iTipo", TValor::Entero(iTipo))});
}

bool ExisteTipoCondPagoActivo(int32_t iTipo) {
  return ObtenerValorTablaInt("count(*)", "TiposCondPago", "iTipo=:iTipo AND bActivo='T' AND DeletedOn IS NULL",
                              {TParametroSQL("iTipo", TValor::Entero(iTipo))}) > 0;
}

bool EsCondicionVentaContado(const std::string& sCondVenta) {
  return ObtenerValorTabla("bContado", "TiposCondVenta", "sCondVenta=:sCondVenta",
                           {TParametroSQL("sCondVenta", TValor::Texto(sCondVenta))}) == "T";
}

// Adds inside a single UPDATE instead of reading and writing back, so no increment is lost between
// the two steps. IFNULL is needed because NULL plus a number is NULL: an unset count and total
// given 2 and 350.50 become 2 and 350.50.
bool SumarVentaEliminadaEnCaja(Currency importe, double cantidad) {
  std::string idCaja;
  ObtenerIdCajaAbierta(idCaja);
  std::string error;
  return EjecutarQuery("Cajas",
                       "UPDATE Cajas SET rCanVentasEliminadas = IFNULL(rCanVentasEliminadas,0) + :cantidad, "
                       "rTotVentasEliminadas = IFNULL(rTotVentasEliminadas,0) + :importe WHERE Cajas.id = :idCaja",
                       {TParametroSQL("cantidad", TValor::Real(cantidad)), TParametroSQL("importe", TValor::Real(importe.ToDouble())),
                        TParametroSQL("idCaja", TValor::Texto(idCaja))},
                       error);
}

// --- Customer balance ------------------------------------------------------------------

Currency ObtenerSaldoLocalPendiente(const std::string& idCliente) {
  try {
    // What the cloud already holds is taken off so that it is not counted twice: waiting rows
    // worth -500 of which the cloud has -200 leave -300 to add to its figure.
    return SaldoVentasYMovimientos(idCliente, " AND V.UpdatedOn IS NULL", " AND M.UpdatedOn IS NULL") -
           SaldoEnNubeDePendientes(idCliente);
  } catch (const std::exception&) {
    LogExcepcion("ObtenerSaldoLocalPendiente/" + idCliente);
    // With 0 the cloud's balance is still usable, only without the waiting rows.
    return Currency();
  }
}


// Repeats the conditions of SaldoVentasYMovimientos as one SQL expression, so a change in either
// must be made in both. The query that embeds it has to bind :idCliente. Each sum has its own
// IFNULL, since one NULL term would make the whole addition NULL. The credit limit is not
// included.
std::string ExpresionSaldoLocalCliente() {
  return "((SELECT IFNULL(SUM(V.rTotSaldo*V.iAplicStock), 0) FROM Ventas V WHERE V.fCancelacion IS NULL AND "
         "V.idCliente=:idCliente AND V.bAnulado<>'T') + (SELECT IFNULL(SUM(M.rSaldoDisponible), 0) FROM MovCaja M "
         "WHERE M.idCliente=:idCliente AND M.bAnulado<>'T'))";
}

Currency CalcularSaldoCliente(const std::string& idCliente, bool& usoLocal, bool incluirLimiteCredito,
                              bool soloLocal) {
  // Log lines name the customer only: balances are not written to the logs.
  const Currency local = SaldoLocal(idCliente, incluirLimiteCredito);
  // The local balance is already computed here, so leaving early or running out of attempts costs
  // no further query.
  if (soloLocal || LocalPOS.offline || !HayLoginEnLaNube()) {
    usoLocal = true;
    LogDebug("[Saldo] Modo offline - Cliente: " + idCliente);
    return local;
  }

  const std::string total = std::to_string(kIntentosSaldo);
  for (int intento = 1; intento <= kIntentosSaldo; ++intento) {
    const std::string n = std::to_string(intento);
    LogDebug("[Saldo] Consultando API - Cliente: " + idCliente + " - Intento: " + n + "/" + total);
    try {
      std::string cuerpo;
      // The id is encoded because a character such as "&" would otherwise end the parameter.
      ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=" + TClienteHttp::CodificarURL(idCliente));
      const ordered_json respuesta = TextoAJson(cuerpo);
      // Exactly one object is expected. Any other shape uses up an attempt and goes to the next
      // without a pause. The size is checked before the index, which would be invalid on an empty
      // array.
      if (!respuesta.is_array() || respuesta.size() != 1 || !respuesta[0].is_object()) continue;
      const ordered_json& fila = respuesta[0];
      // The cloud's figure always holds the credit limit; the argument
      // chooses only whether the local balance adds it.
      const Currency saldo = Miembro(fila, "totventas") + Miembro(fila, "totmovcaja") +
                             Miembro(fila, "limitecredito") + ObtenerSaldoLocalPendiente(idCliente);
      // Set only once all the terms have been read. For example, -1000 in sales, 200 in movements,
      // a limit of 5000 and -300 waiting give 3900.
      usoLocal = false;
      LogDebug("[Saldo] OK API - Cliente: " + idCliente);
      return saldo;
    } catch (const std::exception& e) {
      LogError("[Saldo] Error API (intento " + n + "/" + total + ") - Cliente: " + idCliente +
               " - Error: " + TextoParaLog(e.what()));
      // After the last attempt there is nothing to wait for, so the local balance is returned at
      // once.
      if (intento < kIntentosSaldo) Pausar(kPausaSaldo);
    }
  }
  LogError("[Saldo] API no disponible después de " + total + " intentos - Cliente: " + idCliente +
           " - Usando saldo local");
  usoLocal = true;
  return local;
}

// For callers that do not need to know whether the figure came from the cloud or from the local
// tables.
Currency ObtenerSaldoCliente(const std::string& idCliente, bool incluirLimiteCredito, bool soloLocal) {
  bool usoLocal = false;
  return CalcularSaldoCliente(idCliente, usoLocal, incluirLimiteCredito, soloLocal);
}

// An empty hook brings back the real sleep. A pause already running keeps the copy it took, so the
// change applies from the next one.
void EstablecerPausaSaldoCliente(TPausaSaldo pausa) {
  std::lock_guard<std::mutex> l(mPausa);
  PausaInstalada() = std::move(pausa);
}
