#include "backoffice/uextractodecuentaasignarsaldo.h"

#include "checkout/uComprobanteLocal.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"

namespace {
Currency Absoluto(Currency c) { return c < Currency() ? -c : c; }
}  // namespace

std::string MonedaConSimbolo(Currency importe) { return LocalPOS.sSimboloMoneda + " " + FormatearMoneda(importe); }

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

void TAsignacionSaldo::Marcar(size_t i, bool marcado) {
  if (i < Saldos.size()) Saldos[i].Seleccionado = marcado;
  Recalcular();
}

void TAsignacionSaldo::Recalcular() {
  SaldoRestante = SaldoDisponible;
  for (TSaldo& s : Saldos) {
    s.SaldoPendiente = s.Saldo;
    if (!s.Seleccionado) continue;
    if (SaldoRestante <= Currency()) {
      s.Seleccionado = false;
      continue;
    }
    const Currency adeudado = Absoluto(s.Saldo);
    if (SaldoRestante >= adeudado) {
      SaldoRestante = SaldoRestante - adeudado;
      s.SaldoPendiente = Currency();
    } else {
      s.SaldoPendiente = Currency() - (adeudado - SaldoRestante);
      SaldoRestante = Currency();
    }
  }
}

std::string TAsignacionSaldo::Texto(size_t i) const {
  const TSaldo& s = Saldos.at(i);
  return s.Seleccionado ? s.Descripcion + " (" + MonedaConSimbolo(s.SaldoPendiente) + ")" : s.Descripcion;
}

std::string TAsignacionSaldo::Encabezado() const { return "Faltan por asignar " + MonedaConSimbolo(SaldoRestante); }

void TAsignacionSaldo::Grabar() {
  Recalcular();
  try {
    TTransaccionComprobante t;
    const char* cambiado = "El saldo cambió desde que se mostró el extracto.";
    for (const TSaldo& s : Saldos) {
      if (!s.Seleccionado) continue;
      // Each sale must still owe what the statement showed.
      t.Agregar({"UPDATE Ventas SET UpdatedOn = NULL, rTotSaldo = ? WHERE id = ? AND IFNULL(bAnulado, 'F') <> 'T' "
                 "AND round(IFNULL(rTotSaldo, 0), 2) = round(?, 2)",
                 {TParametroSQL(1, TValor::Real(Absoluto(s.SaldoPendiente).ToDouble())),
                  TParametroSQL(2, TValor::Texto(s.Id)), TParametroSQL(3, TValor::Real(Absoluto(s.Saldo).ToDouble()))}},
                "Ventas", "", cambiado);
    }
    if (SaldoRestante != SaldoDisponible) {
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
