/*
 * Assigns a customer's available credit to pending sales and records each amount given, so that it
 * can be returned later. TAsignacionSaldo loads the debts, recomputes the split whenever a mark
 * changes, and Grabar writes the result. The free functions only add statements to a transaction
 * that the caller owns and confirms. They share the AsignacionesSaldo table, where a row with
 * fDevolucion NULL is an assignment still in force.
 */
#include "backoffice/uextractodecuentaasignarsaldo.h"

#include "checkout/uComprobanteLocal.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"

namespace {
Currency Absoluto(Currency c) { return c < Currency() ? -c : c; }

// Which credit paid which sale, and how much: the annulment of the sale
// gives it back (a local table, shared by the stations on this database).
constexpr const char* kCrearAsignaciones =
    "CREATE TABLE IF NOT EXISTS AsignacionesSaldo (id TEXT(36) PRIMARY KEY, idVenta TEXT(36) NOT NULL, "
    "idOrigen TEXT(36) NOT NULL, sTipoOrigen TEXT(50) NOT NULL, rImporte REAL NOT NULL, fAsignacion TEXT(24), "
    "sOperador TEXT(100), fDevolucion TEXT(24))";
}  // namespace

// The update changes no value: its WHERE matches the sale row only while no assignment from
// idOrigen is in force, so the number of rows matched is the answer. Being a statement of the
// transaction, it checks at the time of writing, not earlier on screen.
void AgregarControlSinAsignaciones(TTransaccionComprobante& t, const std::string& idOrigen) {
  // Needed before any statement that names the table, which would otherwise fail on a database
  // where nothing has been assigned yet.
  t.Agregar({kCrearAsignaciones, {}}, "AsignacionesSaldo", "");
  t.Agregar({"UPDATE Ventas SET id = id WHERE id = :id AND NOT EXISTS (SELECT 1 FROM AsignacionesSaldo A WHERE "
             "A.idOrigen = :id AND A.fDevolucion IS NULL)",
             {TParametroSQL("id", TValor::Texto(idOrigen))}},
            "Ventas", "", kCreditoAsignado);
}

// Gives back to each origin what it had paid of this sale: if a collection gave 60 and a credit
// note 40, the first recovers 60 in MovCaja and the second 40 in Ventas. Running it again returns
// nothing, because no assignment is left in force.
void AgregarDevolucionAsignaciones(TTransaccionComprobante& t, const std::string& idVenta) {
  t.Agregar({kCrearAsignaciones, {}}, "AsignacionesSaldo", "");
  const TParametroSQL venta = TParametroSQL("idVenta", TValor::Texto(idVenta));
  const std::string vivas = " FROM AsignacionesSaldo A WHERE A.idVenta = :idVenta AND A.fDevolucion IS NULL AND ";
  // SUM joins several assignments from one collection to the same sale. The outer WHERE must
  // select the same origins as the subquery: for any other row SUM would be NULL and would wipe
  // out its balance.
  t.Agregar({"UPDATE MovCaja SET UpdatedOn = NULL, rSaldoDisponible = IFNULL(rSaldoDisponible, 0) + (SELECT "
             "SUM(A.rImporte)" + vivas + "A.idOrigen = MovCaja.id AND A.sTipoOrigen = :cobranza) WHERE id IN (SELECT "
             "A.idOrigen" + vivas + "A.sTipoOrigen = :cobranza)",
             {venta, TParametroSQL("cobranza", TValor::Texto(kTipoCobranza))}},
            "MovCaja", "Error devolviendo el saldo asignado a la cobranza: ");
  t.Agregar({"UPDATE Ventas SET UpdatedOn = NULL, rTotSaldo = IFNULL(rTotSaldo, 0) + (SELECT SUM(A.rImporte)" + vivas +
             "A.idOrigen = Ventas.id AND A.sTipoOrigen = :nota) WHERE id IN (SELECT A.idOrigen" + vivas +
             "A.sTipoOrigen = :nota)",
             {venta, TParametroSQL("nota", TValor::Texto(kTipoNotaCredito))}},
            "Ventas", "Error devolviendo el saldo asignado a la nota de crédito: ");
  // Must stay after the two updates above, since they find their amounts through fDevolucion IS
  // NULL; marking the rows first would leave nothing to return.
  t.Agregar({"UPDATE AsignacionesSaldo SET fDevolucion = :ahora WHERE idVenta = :idVenta AND fDevolucion IS NULL",
             {venta, TParametroSQL("ahora", TValor::Texto(FechaAISO(Now())))}},
            "AsignacionesSaldo", "");
}

// Records what a payment movement covered of a sale, with the movement as origin.
// AgregarDevolucionPago finds it again by that id and type, so both must keep using
// kTipoCancelarFactura.
void AgregarImportePagado(TTransaccionComprobante& t, const std::string& idVenta, const std::string& idMovCaja,
                          Currency importe) {
  t.Agregar({kCrearAsignaciones, {}}, "AsignacionesSaldo", "");
  t.Agregar({"INSERT INTO AsignacionesSaldo (id, idVenta, idOrigen, sTipoOrigen, rImporte, fAsignacion, sOperador) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {TParametroSQL(1, TValor::Texto(NuevoGUID())), TParametroSQL(2, TValor::Texto(idVenta)),
              TParametroSQL(3, TValor::Texto(idMovCaja)), TParametroSQL(4, TValor::Texto(kTipoCancelarFactura)),
              TParametroSQL(5, TValor::Real(importe.ToDouble())), TParametroSQL(6, TValor::Texto(FechaAISO(Now()))),
              TParametroSQL(7, TValor::Texto(LocalPOS.lastuser))}},
            "AsignacionesSaldo", "No se puede Agregar MovCaja: ");
}

void AgregarDevolucionPago(TTransaccionComprobante& t, const std::string& idMovCaja, const std::string& prefijoError) {
  t.Agregar({kCrearAsignaciones, {}}, "AsignacionesSaldo", "");
  // Prefers the recorded amount: for a movement of 1000 with 800 recorded, 800 goes back to the
  // sale. Without recorded rows SUM is NULL, and COALESCE falls back to the movement's full
  // amount.
  const std::string devuelto =
      "COALESCE((SELECT SUM(A.rImporte) FROM AsignacionesSaldo A WHERE A.idOrigen = :idMov AND A.sTipoOrigen = "
      ":pago), (SELECT IFNULL(rImporte, 0) FROM MovCaja WHERE id = :idMov))";
  const TParametroSQL id("idMov", TValor::Texto(idMovCaja));
  const TParametroSQL pago("pago", TValor::Texto(kTipoCancelarFactura));
  // SQL evaluates the right-hand sides with the row's old values, so the CASE has to add the
  // returned amount again to test the new balance. A sale at 0 that gets 800 back owes again and
  // loses its cancellation date. A movement without a sale matches no row.
  t.Agregar({"UPDATE Ventas SET rTotSaldo = IFNULL(rTotSaldo, 0) + " + devuelto +
                 ", fCancelacion = CASE WHEN IFNULL(rTotSaldo, 0) + " + devuelto +
                 " > 0 THEN NULL ELSE fCancelacion END, UpdatedOn = NULL WHERE id = (SELECT idVenta FROM MovCaja "
                 "WHERE id = :idMov)",
             {id, pago}},
            "Ventas", prefijoError);
  t.Agregar({"UPDATE AsignacionesSaldo SET fDevolucion = :ahora WHERE idOrigen = :idMov AND sTipoOrigen = :pago AND "
             "fDevolucion IS NULL",
             {id, pago, TParametroSQL("ahora", TValor::Texto(FechaAISO(Now())))}},
            "AsignacionesSaldo", prefijoError);
}

std::string MonedaConSimbolo(Currency importe) { return LocalPOS.sSimboloMoneda + " " + FormatearMoneda(importe); }

// Starts from an empty list with the whole credit unassigned, which is also the outcome for a
// closed dataset. Debts come as negative amounts, so rows at zero or above are skipped; the
// calculations below rely on Saldo being negative.
void TAsignacionSaldo::CargarSaldosPendientes(TDataSet& t) {
  Saldos.clear();
  SaldoRestante = SaldoDisponible;
  if (!t.Active()) return;
  for (t.First(); !t.Eof(); t.Next()) {
    const Currency saldo = Currency::FromDouble(t.FieldByName("saldo").AsFloat());
    if (saldo >= Currency()) continue;
    TSaldo s;
    s.Descripcion = t.FieldByName("tipo").AsString() + " " + MonedaConSimbolo(saldo);
    s.Id = t.FieldByName("id").AsString();
    s.Saldo = s.SaldoPendiente = saldo;
    Saldos.push_back(std::move(s));
  }
}

// An index out of range marks nothing. The whole split is recomputed because one mark can change
// what the other sales receive.
void TAsignacionSaldo::Marcar(size_t i, bool marcado) {
  if (i < Saldos.size()) Saldos[i].Seleccionado = marcado;
  Recalcular();
}

// Shares the credit in list order, not in the order of marking. With 100 available and marked
// debts of -60, -70 and -20, the first is settled and leaves 40, the second stays at -30 and the
// third is unmarked because nothing remains. It starts again from the original amounts each time,
// so repeated calls give the same result.
void TAsignacionSaldo::Recalcular() {
  SaldoRestante = SaldoDisponible;
  for (TSaldo& s : Saldos) {
    s.SaldoPendiente = s.Saldo;
    if (!s.Seleccionado) continue;
    if (SaldoRestante <= Currency()) {
      // Cleared so that a sale receiving nothing is neither shown as assigned nor written by
      // Grabar.
      s.Seleccionado = false;
      continue;
    }
    const Currency adeudado = Absoluto(s.Saldo);
    if (SaldoRestante >= adeudado) {
      SaldoRestante = SaldoRestante - adeudado;
      s.SaldoPendiente = Currency();
    } else {
      // Keeps the negative sign of a debt: 70 owed with 40 left gives -(70 - 40) = -30.
      s.SaldoPendiente = Currency() - (adeudado - SaldoRestante);
      SaldoRestante = Currency();
    }
  }
}

// Adds what would remain pending to a marked sale. Unlike Marcar, an index out of range throws
// std::out_of_range.
std::string TAsignacionSaldo::Texto(size_t i) const {
  const TSaldo& s = Saldos.at(i);
  return s.Seleccionado ? s.Descripcion + " (" + MonedaConSimbolo(s.SaldoPendiente) + ")" : s.Descripcion;
}

std::string TAsignacionSaldo::Encabezado() const { return "Faltan por asignar " + MonedaConSimbolo(SaldoRestante); }

void TAsignacionSaldo::Grabar() {
  // Recomputed so that the amounts written match the current marks.
  Recalcular();
  try {
    TTransaccionComprobante t;
    t.Agregar({kCrearAsignaciones, {}}, "AsignacionesSaldo", "");
    const char* cambiado = "El saldo cambió desde que se mostró el extracto.";
    const std::string ahora = FechaAISO(Now());
    for (const TSaldo& s : Saldos) {
      if (!s.Seleccionado) continue;
      // What this sale receives: 60 - 0 = 60 for a settled debt of 60, and 70 - 30 = 40 for a
      // partly paid one of 70.
      const Currency dado = Absoluto(s.Saldo) - Absoluto(s.SaldoPendiente);
      if (dado > Currency())
        t.Agregar({"INSERT INTO AsignacionesSaldo (id, idVenta, idOrigen, sTipoOrigen, rImporte, fAsignacion, "
                   "sOperador) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {TParametroSQL(1, TValor::Texto(NuevoGUID())), TParametroSQL(2, TValor::Texto(s.Id)),
                    TParametroSQL(3, TValor::Texto(IdOrigen)), TParametroSQL(4, TValor::Texto(TipoOrigen)),
                    TParametroSQL(5, TValor::Real(dado.ToDouble())), TParametroSQL(6, TValor::Texto(ahora)),
                    TParametroSQL(7, TValor::Texto(LocalPOS.lastuser))}},
                  "AsignacionesSaldo", "");
      // Each sale must still owe what the statement showed.
      t.Agregar({"UPDATE Ventas SET UpdatedOn = NULL, rTotSaldo = ? WHERE id = ? AND IFNULL(bAnulado, 'F') <> 'T' "
                 "AND round(IFNULL(rTotSaldo, 0), 2) = round(?, 2)",
                 {TParametroSQL(1, TValor::Real(Absoluto(s.SaldoPendiente).ToDouble())),
                  TParametroSQL(2, TValor::Texto(s.Id)), TParametroSQL(3, TValor::Real(Absoluto(s.Saldo).ToDouble()))}},
                "Ventas", "", cambiado);
    }
    // When no credit was used the origin is left alone. Otherwise its new balance is written only
    // if it still holds the amount the split started from, so credit spent meanwhile is not
    // overwritten. Rounding to two decimals keeps REAL storage noise from looking like a change.
    if (SaldoRestante != SaldoDisponible) {
      // A credit note keeps its remaining balance in its own Ventas row, any other origin in its
      // cash movement.
      const bool nota = TipoOrigen == kTipoNotaCredito;
      const std::string sql = nota ? "UPDATE Ventas SET UpdatedOn = NULL, rTotSaldo = ? WHERE id = ? AND "
                                     "IFNULL(bAnulado, 'F') <> 'T' AND round(IFNULL(rTotSaldo, 0), 2) = round(?, 2)"
                                   : "UPDATE MovCaja SET UpdatedOn = NULL, rSaldoDisponible = ? WHERE id = ? AND "
                                     "IFNULL(bAnulado, 'F') <> 'T' AND round(IFNULL(rSaldoDisponible, 0), 2) = "
                                     "round(?, 2)";
      t.Agregar({sql,
                 {TParametroSQL(1, TValor::Real(Absoluto(SaldoRestante).ToDouble())),
                  TParametroSQL(2, TValor::Texto(IdOrigen)), TParametroSQL(3, TValor::Real(SaldoDisponible.ToDouble()))}},
                nota ? "Ventas" : "MovCaja", "", cambiado);
    }
    if (!t.Vacia()) t.Confirmar();
  } catch (const std::exception& e) {
    throw Exception(std::string("Error asignando el saldo: ") + e.what());
  }
}
