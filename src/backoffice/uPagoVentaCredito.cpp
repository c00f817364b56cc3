/*
 * Collects a payment on a credit sale and prints the receipt of a movement. Aplicar validates the
 * amounts, then gathers the balance update, the opening of the cash box and the movements in a
 * single TTransaccionComprobante that Confirmar commits. The box opening is added ahead of the
 * movements because each of them looks up the open box by statement. ImprimirReciboPago reads the
 * movement back from the database, so it needs an id that Aplicar has already returned.
 */
#include "backoffice/uPagoVentaCredito.h"

#include "backoffice/uOficinaCaja.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uRegistrosLocales.h"
#include "entities/sales/Movcaja.h"
#include "platform/Exception.h"
#include "printing/uRecibos.h"

namespace {
const Currency kTolerancia = Currency::FromRaw(2500);  // 0.25
}

std::string TPagoVentaCredito::Titulo() const {
  return "¿Confirma realizar pago al comprobante a " + sRazonSocial + "?";
}

std::string TPagoVentaCredito::Rechazo() const {
  // With a balance of 100, paying 100.25 leaves -0.25, which is not below the limit and passes;
  // 100.26 is refused.
  if (Saldo - (Efectivo + Tarjeta + MercadoPago) < Currency() - kTolerancia)
    return "El Pago no puede ser mayor al monto adeudado.";
  return {};
}

Currency TPagoVentaCredito::SaldoNuevo() const {
  // A balance of 100 less 60 leaves 40, and 100 less 100.25 leaves 0. The movements still record
  // the full amounts taken.
  const Currency s = Saldo - (Efectivo + Tarjeta + MercadoPago);
  return s > Currency() ? s : Currency();
}

// The WHERE clause is the guard: a sale of 100 with an empty rTotSaldo matches a shown balance of
// 100, and a payment of 40 stores 60. A second station still showing 100 then matches no row. Both
// sides are rounded to cents because they are compared as floating point. fCancelacion stays NULL
// while something is owed.
void AgregarPagoDeVenta(TTransaccionComprobante& t, const std::string& idVenta, Currency saldo, Currency nuevo,
                        const std::string& ahora) {
  // Only the balance that was shown is paid: a sale annulled or paid from
  // another station since is refused whole, not paid twice.
  t.Agregar({"UPDATE Ventas SET rTotSaldo = ?, fCancelacion = ?, sOperadorModificacion = ?, fModificacion = ?, "
             "UpdatedOn = NULL WHERE id = ? AND IFNULL(bAnulado, 'F') <> 'T' AND "
             "round(IFNULL(rTotSaldo, rTotBruto), 2) = round(?, 2)",
             {TParametroSQL(1, TValor::Real(nuevo.ToDouble())),
              TParametroSQL(2, nuevo > Currency() ? TValor() : TValor::Texto(ahora)),
              TParametroSQL(3, TValor::Texto(LocalPOS.lastuser)), TParametroSQL(4, TValor::Texto(ahora)),
              TParametroSQL(5, TValor::Texto(idVenta)), TParametroSQL(6, TValor::Real(saldo.ToDouble()))}},
            "Ventas", "", kSaldoCambiado);
}

std::vector<std::string> TPagoVentaCredito::Aplicar() {
  // Checked outside the try, so the refusal reaches the caller as its own text without the error
  // prefix added below.
  const std::string rechazo = Rechazo();
  if (!rechazo.empty()) throw Exception(rechazo);
  try {
    // One timestamp serves the sale and all its movements, so they can be matched later.
    const std::string ahora = FechaAISO(Now());
    const Currency nuevo = SaldoNuevo();
    TTransaccionComprobante t;
    AgregarPagoDeVenta(t, idVenta, Saldo, nuevo, ahora);
    // The movements go to the box open at the commit (opened when none is).
    AgregarAperturaCaja(t);
    const std::string idTipo = ObtenerValorTabla("MIN(id)", "TiposMovCaja", "iTipo = 2");
    std::string tipo = idTipo.empty() ? std::string()
                                      : ObtenerValorTabla("sTipoMovCaja", "TiposMovCaja", "id = :id",
                                                          {TParametroSQL("id", TValor::Texto(idTipo))});
    // When there is no type with iTipo 2, the movement keeps this fixed name and its type id is
    // left unset.
    if (tipo.empty()) tipo = "Pago Contado";
    std::vector<std::string> ids;
    const auto movimiento = [&](Currency importe, const std::string& condPago) {
      // A medium without an amount writes no movement and adds no id.
      if (importe <= Currency()) return;
      TMovcaja m;
      const std::string id = NuevoGUID();
      m.id = id;
      m.idempresa = LocalPOS.idEmpresa;
      m.idpv = LocalPOS.IdPVActual;
      m.idcaja = std::string();  // set below, inside the transaction
      m.fmovimiento = ahora;
      m.fcreacion = ahora;
      m.insertedon = ahora;
      m.rimporte = importe;
      if (!idTipo.empty()) m.idtipomovcaja = idTipo;
      m.stipomovcaja = tipo;
      m.bmovimientoauto = std::string("T");
      m.banulado = std::string("F");
      m.sobservacion = "Pago de " + sRazonSocial;
      m.idventa = idVenta;
      m.srefpago = sRefPago;
      m.soperadorcreacion = ExtraerUsuario(LocalPOS.lastuser);
      m.scondpago = condPago;
      t.Agregar(m.ObtenerSentenciaInsert(false), "MovCaja", "No se puede Agregar MovCaja: ");
      // The box is resolved by a second statement in the same transaction, since it may have been
      // opened only a step earlier and its id is not known here.
      t.Agregar({std::string("UPDATE MovCaja SET idCaja = ") + kIdCajaAbierta + " WHERE id = :idMov",
                 {ParametroCajaAbierta(), TParametroSQL("idMov", TValor::Texto(id))}},
                "MovCaja", "No se puede Agregar MovCaja: ");
      ids.push_back(id);
    };
    // The order fixes the order of the ids: 30 by Mercado Pago and 20 in cash give two, the cash
    // one last.
    movimiento(MercadoPago, "MERCADO PAGO");
    movimiento(Tarjeta, Tarjeta_sCondPago);
    movimiento(Efectivo, "EFECTIVO");
    t.Confirmar();
    return ids;
  } catch (const std::exception& e) {
    throw Exception(std::string("No se Puede aplicar pago al comprobante. Error\n") + e.what());
  }
}

void ImprimirReciboPago(const std::string& idMovCaja) {
  if (!LocalPOS.UsarImpresoraPOS || idMovCaja.empty()) return;
  const auto f = LeerFilasComprobante(
      "MovCaja", "SELECT fMovimiento, id, sTipoMovCaja, sObservacion, sCondPago, rImporte FROM MovCaja WHERE id = ?",
      {TParametroSQL(1, TValor::Texto(idMovCaja))});
  if (f.empty()) return;
  const auto texto = [](const TValor& v) { return v.EsNulo() ? std::string() : std::string(v.texto()); };
  // SQLite may hand back a whole amount such as 500 as an integer and 500.5 as a real, so both
  // types are read.
  TMovimientoRecibo m{texto(f[0][0]), texto(f[0][1]), texto(f[0][2]), texto(f[0][3]), texto(f[0][4]),
                      Currency::FromDouble(f[0][5].tipo() == TValor::Tipo::Real ? f[0][5].real()
                                                                                : static_cast<double>(f[0][5].entero()))};
  // Any protocol other than TSPL takes the POS route.
  if (LocalPOS.ProtocoloImpresoraPOS == "TSPL")
    ImprimirReciboPorTSPL(m, LocalPOS.Impresora);
  else
    ImprimirReciboPorPOS(m, LocalPOS.Impresora);
}
