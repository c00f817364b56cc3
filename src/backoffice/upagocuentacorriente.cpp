/*
 * Turns collections on account, payments of a credit sale and their annulments into statements on
 * MovCaja. Each action queues everything in one TTransaccionComprobante, and nothing runs until
 * Confirmar. Both Aplicar methods build their rows with MovimientoCuenta and queue them through
 * AgregarMovimiento, after AgregarAperturaCaja has queued the opening of a box for those rows to
 * join. A sale payment also records what each movement took off the debt when that differs from
 * its amount, and the annulment relies on that record to give the right sum back.
 */
#include "backoffice/upagocuentacorriente.h"

#include "backoffice/uOficinaCaja.h"
#include "backoffice/uPagoVentaCredito.h"
#include "backoffice/uextractodecuentaasignarsaldo.h"
#include "checkout/uComprobanteLocal.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "entities/sales/Movcaja.h"
#include "platform/Exception.h"

namespace {

// Raw units are ten-thousandths. With 100.00 owed, a payment of 100.25 leaves -0.25 and passes,
// while 100.26 leaves -0.26 and is refused.
const Currency kTolerancia = Currency::FromRaw(2500);  // 0.25
constexpr const char* kErrorMovCaja = "No se puede Agregar MovCaja: ";

// The movement type of the account collections (the lowest id of kind 7)
// and its description, `porDefecto` when there is none.
struct TTipoCobranza {
  std::string id, descripcion;
};
// When the table gives no id, the description lookup is skipped, the fallback text is used and
// MovimientoCuenta leaves the movement's type id unset.
TTipoCobranza TipoCobranza(const std::string& porDefecto) {
  TTipoCobranza t;
  t.id = ObtenerValorTabla("MIN(id)", "TiposMovCaja", "iTipo = 7");
  if (!t.id.empty())
    t.descripcion =
        ObtenerValorTabla("sTipoMovCaja", "TiposMovCaja", "id = :id", {TParametroSQL("id", TValor::Texto(t.id))});
  if (t.descripcion.empty()) t.descripcion = porDefecto;
  return t;
}

// A movement of the customer's account with the columns both actions share.
TMovcaja MovimientoCuenta(const TTipoCobranza& tipo, const std::string& idCliente, const std::string& sRazonSocial,
                          const std::string& ahora) {
  // The amount, medium and sale are left for the caller to fill in, since they differ between a
  // collection and a payment.
  TMovcaja m;
  m.id = NuevoGUID();
  m.idempresa = LocalPOS.idEmpresa;
  m.idpv = LocalPOS.IdPVActual;
  m.idcaja = std::string();  // the box open at the commit, set in the transaction
  m.fmovimiento = ahora;
  m.fcreacion = ahora;
  m.insertedon = ahora;
  if (!tipo.id.empty()) m.idtipomovcaja = tipo.id;
  m.stipomovcaja = tipo.descripcion;
  m.bmovimientoauto = std::string("T");
  m.banulado = std::string("F");
  m.sobservacion = "Pago de " + sRazonSocial;
  m.soperadorcreacion = ExtraerUsuario(LocalPOS.lastuser);
  m.idcliente = idCliente;
  return m;
}

// Adds the movement and its move into the open box.
void AgregarMovimiento(TTransaccionComprobante& t, const TMovcaja& m) {
  // The insert has to be queued first: the update that puts the movement in the open box finds the
  // row by its id.
  t.Agregar(m.ObtenerSentenciaInsert(false), "MovCaja", kErrorMovCaja);
  t.Agregar({std::string("UPDATE MovCaja SET idCaja = ") + kIdCajaAbierta + " WHERE id = :idMov",
             {ParametroCajaAbierta(), TParametroSQL("idMov", TValor::Texto(m.id.Value()))}},
            "MovCaja", kErrorMovCaja);
}

// Adds Total, not TotalConCoeficiente, over the lines of one kind; with no such line the sum is
// zero.
Currency SumaDeTipo(const TListaTarjetas& lineas, const char* tipo) {
  Currency total;
  for (const auto& l : lineas)
    if (l->Tipo == tipo) total += l->Total;
  return total;
}

}  // namespace

std::vector<std::string> MediosCobranzaCuentaCorriente() {
  return {"Efectivo", "Tarjeta de Débito", "Tarjeta de Crédito", "Cheque", "Transferencia"};
}

Currency MontoCobranza(const std::string& texto) {
  // The key filter lets any number of decimals through: the movement, its
  // receipt and the cloud's copy hold the amount in cents.
  const std::optional<Currency> monto = LeerImporte(texto);
  return monto ? RedondearMoneda(*monto, 2) : Currency();
}

std::string RechazoMontoCobranza(const std::string& texto) {
  return MontoCobranza(texto) > Currency() ? std::string() : "Ingrese un monto mayor a cero.";
}

std::string TCobranzaCuentaCorriente::Titulo() const {
  return "¿Confirma realizar Cobranza de Cuenta Corriente a " + sRazonSocial + "?";
}

std::string TCobranzaCuentaCorriente::Aplicar() const {
  // Rounding comes before the check, so an amount such as 0.004 becomes 0.00 and is refused
  // instead of being stored as an empty collection.
  const Currency monto = RedondearMoneda(Monto, 2);
  if (monto <= Currency()) throw Exception("Ingrese un monto mayor a cero.");
  try {
    const std::string ahora = FechaAISO(Now());
    TMovcaja m = MovimientoCuenta(TipoCobranza("Cobranza de Cuenta Corriente"), idCliente, sRazonSocial, ahora);
    m.rimporte = monto;
    // A collection starts with its whole amount available. AnularPagoCuentaCorriente later
    // compares these two columns, and a lower available balance means that part of it already pays
    // sales.
    m.rsaldodisponible = monto;
    // The first medium of the dialog's list is cash. It is stored as "EFECTIVO" without a
    // reference, while the others keep the dialog's text and the reference typed.
    const bool efectivo = Medio == MediosCobranzaCuentaCorriente().front();
    m.scondpago = efectivo ? std::string("EFECTIVO") : Medio;
    if (!efectivo) m.srefpago = Referencia;
    TTransaccionComprobante t;
    AgregarAperturaCaja(t);
    AgregarMovimiento(t, m);
    t.Confirmar();
    return m.id.Value();
  } catch (const std::exception& e) {
    const std::string texto = e.what();
    // A cause that already starts with the prefix is passed on as it is, so the user doesn't read
    // the prefix twice.
    throw Exception(texto.rfind(kErrorMovCaja, 0) == 0 ? texto : kErrorMovCaja + texto);
  }
}

std::string TPagoCuentaCorriente::Titulo() const {
  return "¿Confirma realizar pago al comprobante a " + sRazonSocial + "?";
}

Currency TPagoCuentaCorriente::Pagado(const TListaTarjetas& lineas) {
  // Cash counts what it covered: the change handed back never enters the box.
  return SumaDeTipo(lineas, "efectivo") + TotalTarjeta(lineas) + TotalMercadoPago(lineas) +
         TotalTransferencia(lineas) + TotalCheque(lineas);
}

std::string TPagoCuentaCorriente::Rechazo(const TListaTarjetas& lineas) const {
  if (Adeudado - Pagado(lineas) < Currency() - kTolerancia) return "El Pago no puede ser mayor al monto adeudado.";
  return {};
}

Currency TPagoCuentaCorriente::SaldoNuevo(const TListaTarjetas& lineas) const {
  // An overpayment within the tolerance settles the sale at zero: 100.00 owed and 100.20 paid
  // gives 0, not -0.20.
  const Currency s = Adeudado - Pagado(lineas);
  return s > Currency() ? s : Currency();
}

std::vector<std::string> TPagoCuentaCorriente::Aplicar(const TListaTarjetas& lineas) const {
  const std::string rechazo = Rechazo(lineas);
  if (!rechazo.empty()) throw Exception(rechazo);
  // Lines that add up to nothing end here, before any transaction exists or a box could be opened.
  if (Pagado(lineas) <= Currency()) return {};
  try {
    const std::string ahora = FechaAISO(Now());
    const Currency nuevo = SaldoNuevo(lineas);
    TTransaccionComprobante t;
    // Both the balance shown and the new one are handed over, because the sale must still owe the
    // shown amount when the transaction runs.
    AgregarPagoDeVenta(t, idVenta, Adeudado, nuevo, ahora);
    AgregarAperturaCaja(t);
    const TTipoCobranza tipo = TipoCobranza("Pago Contado");
    // Each movement with what it takes off the sale: a card its base amount
    // (the surcharge is the card's, not the debt's), the others what they
    // record; the cents paid over the balance come off the last ones.
    struct TMovimientoPago {
      TMovcaja m;
      Currency descontado;
    };
    std::vector<TMovimientoPago> movimientos;
    // Keeps two figures per movement: `importe` is what MovCaja records and `descontado` is what
    // the sale's debt goes down by.
    const auto movimiento = [&](Currency importe, Currency descontado, const std::string& condPago,
                                const std::string& ref, const std::string& cuotas) {
      TMovcaja m = MovimientoCuenta(tipo, idCliente, sRazonSocial, ahora);
      m.rimporte = importe;
      m.scondpago = condPago;
      m.idventa = idVenta;
      if (!ref.empty()) m.srefpago = ref;
      if (!cuotas.empty()) m.idcuotasxcondpago = cuotas;
      movimientos.push_back({std::move(m), descontado});
    };
    // All the cash lines become one movement, as do the Mercado Pago ones further down; cards,
    // cheques and transfers keep one movement per line.
    if (const Currency efectivo = SumaDeTipo(lineas, "efectivo"); efectivo > Currency())
      movimiento(efectivo, efectivo, "EFECTIVO", "", "");
    for (const auto& l : lineas) {
      if (l->Tipo == "tarjeta")
        movimiento(l->TotalConCoeficiente, l->Total, l->Codigo, l->Referencia, l->idCuotas);
      else if (l->Tipo == "cheque")
        movimiento(l->TotalConCoeficiente, l->TotalConCoeficiente, "CHEQUE", l->Referencia, "");
      else if (l->Tipo == "transferencia")
        movimiento(l->TotalConCoeficiente, l->TotalConCoeficiente, "TRANSFERENCIA", l->Referencia, "");
    }
    if (const Currency mp = TotalMercadoPago(lineas); mp > Currency())
      movimiento(mp, mp, "MERCADO PAGO", ReferenciaMercadoPago, "");
    // What was paid beyond the drop in the balance. With 100.00 owed, 60.00 in cash and 40.20 by
    // transfer, 100.20 was paid against a drop of 100.00, so the excess is 0.20. The loop walks
    // back from the last movement and lowers the transfer's share to 40.00; the cash keeps its
    // 60.00.
    Currency exceso = Pagado(lineas) - (Adeudado - nuevo);
    for (auto it = movimientos.rbegin(); it != movimientos.rend() && exceso > Currency(); ++it) {
      const Currency menos = it->descontado < exceso ? it->descontado : exceso;
      it->descontado -= menos;
      exceso -= menos;
    }
    std::vector<std::string> ids;
    for (const TMovimientoPago& p : movimientos) {
      AgregarMovimiento(t, p.m);
      // The separate record is needed only when the two figures differ, as with a card recorded at
      // 110.00 that took 100.00 off the sale. Without it, an annulment gives back the movement's
      // own amount.
      if (p.descontado != p.m.rimporte.ValueOrDefault()) AgregarImportePagado(t, idVenta, p.m.id.Value(), p.descontado);
      ids.push_back(p.m.id.Value());
    }
    t.Confirmar();
    return ids;
  } catch (const std::exception& e) {
    throw Exception(std::string("No se Puede aplicar pago al comprobante. Error\n") + e.what());
  }
}

void AnularPagoCuentaCorriente(const std::string& idMovCaja) {
  // An early look that refuses an allocated collection before any transaction is prepared. Only
  // movements without a sale can be refused here. Both amounts are rounded to four decimals so
  // that floating-point noise isn't taken for an allocation.
  const auto filas = LeerFilasComprobante(
      "MovCaja",
      "SELECT idVenta IS NULL AND round(IFNULL(rSaldoDisponible, 0), 4) < round(IFNULL(rImporte, 0), 4) "
      "FROM MovCaja WHERE id = ?",
      {TParametroSQL(1, TValor::Texto(idMovCaja))});
  if (!filas.empty() && !filas[0][0].EsNulo() && filas[0][0].entero() != 0) throw Exception(kCobranzaAsignada);
  const std::string ahora = FechaAISO(Now());
  TTransaccionComprobante t;
  const TParametroSQL id("idMov", TValor::Texto(idMovCaja));
  // The allocation is checked again inside the transaction: an allocation
  // made meanwhile from another screen refuses the annulment whole.
  t.Agregar({"UPDATE MovCaja SET UpdatedOn = NULL, bAnulado = 'T', sOperadorAnulacion = :op, fAnulacion = :ahora "
             "WHERE id = :idMov AND IFNULL(bAnulado, 'F') <> 'T' AND NOT (idVenta IS NULL AND "
             "round(IFNULL(rSaldoDisponible, 0), 4) < round(IFNULL(rImporte, 0), 4))",
             {TParametroSQL("op", TValor::Texto(LocalPOS.lastuser)), TParametroSQL("ahora", TValor::Texto(ahora)), id}},
            "MovCaja", "No se puede Anular MovCaja: ", kCobranzaAsignada);
  // Queued in the same transaction as the annulment, so the movement can't end up annulled with
  // the sale's debt unrestored, nor the other way round.
  AgregarDevolucionPago(t, idMovCaja, "No se puede devolver el saldo a la venta: ");
  t.Confirmar();
}

bool ImprimirReciboCuentaCorriente(const std::string& idMovCaja) {
  // Answers false before touching the printer, which lets the caller choose another receipt.
  if (!LocalPOS.UsarImpresoraPOS) return false;
  ImprimirReciboPago(idMovCaja);
  return true;
}

bool LeerMedioEImporte(const std::string& idMovCaja, std::string& sCondPago, Currency& rImporte) {
  const auto f = LeerFilasComprobante("MovCaja", "SELECT sCondPago, rImporte FROM MovCaja WHERE id = ?",
                                      {TParametroSQL(1, TValor::Texto(idMovCaja))});
  if (f.empty()) return false;
  sCondPago = f[0][0].EsNulo() ? std::string() : std::string(f[0][0].texto());
  // The database may hand back a whole amount as an integer and one with cents as a real, so both
  // kinds are read.
  rImporte = Currency::FromDouble(f[0][1].tipo() == TValor::Tipo::Real ? f[0][1].real()
                                                                      : static_cast<double>(f[0][1].entero()));
  return true;
}
