/*
 * Computes what the open cash box should hold, compares it with the money counted, and closes the
 * box in one transaction that also opens the next one. ActualizarTotales finds the box and fills
 * the totals and SaldoCaja; FijarCantidad, FijarTotalTipeado or AplicarNivelesCashlogy then set
 * TotalBilletes. FijarDiferencia has to run after both, because TextoConfirmacion,
 * TotalMovCajaCierre and Confirmar read the stored Diferencia and do not recompute it.
 * HuellaTotales links the two ends: it is taken before the totals are read, and Confirmar refuses
 * to close when the counts behind it have changed.
 */
#include "backoffice/uCierreCaja.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uDatosVenta.h"
#include "data/uRegistroGenerico.h"
#include "data/uRegistrosLocales.h"
#include "data/uTotalesCaja.h"
#include "entities/company/uContextoPOSDatos.h"
#include "entities/company/uOperadores.h"
#include "entities/sales/Billetesxmovcaja.h"
#include "entities/sales/Movcaja.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

// A text of LocalPOS is set: read under the lock its writers (the token
// refresh and the payment threads) take.
bool NoVacio(const std::string& campo) {
  // Callers such as CalcularMercadoPago already hold this lock, so it must be one that the same
  // thread can take again.
  TGuardaBloqueo l(BloqueoDatosPOS);
  return !RecortarBlancos(campo).empty();
}

// The box is matched by its id and by this point of sale together, so a box id of another point of
// sale finds no row.
TParametrosSQL ParametrosCaja(const std::string& idCaja) {
  return {TParametroSQL("idCaja", TValor::Texto(idCaja)), TParametroSQL("idPV", TValor::Entero(LocalPOS.IdPVActual))};
}

std::string Texto(const TValor& v) { return v.EsNulo() ? std::string() : std::string(v.texto()); }
// The amount is read by the type the value arrived with: NULL counts as zero, and anything neither
// integer nor real is parsed as text with a decimal point.
Currency Importe(const TValor& v) {
  if (v.EsNulo()) return Currency();
  if (v.tipo() == TValor::Tipo::Entero) return Currency::FromInt(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return Currency::FromDouble(v.real());
  return Currency::FromDouble(StrToFloatPunto(std::string(v.texto())));
}

// The coins a count in Argentina leaves out.
constexpr std::array<int64_t, 8> kExcluidasDiezmilesimos = {100, 500, 1000, 2500, 5000, 10000, 20000, 50000};

bool EsBilleteValido(Currency valor) {
  if (AMinusculas(RecortarBlancos(LocalPOS.sPais)) != "argentina") return true;
  return std::find(kExcluidasDiezmilesimos.begin(), kExcluidasDiezmilesimos.end(), valor.Raw()) ==
         kExcluidasDiezmilesimos.end();
}

std::string DosDecimales(Currency c) { return MonedaATextoPunto(c, 2); }

// What the totals of the box are read over (:idCaja, :idPV): its movements
// and how many of them no longer count, then the point of sale's sales since
// the opening and how many of them no longer count. The movement :propio
// (the closing's own difference, "" before it exists) is left out.
const std::string kHuellaCaja =
    "(SELECT count(*) || '/' || count(CASE WHEN IFNULL(bAnulado, 'F') = 'T' OR DeletedOn IS NOT NULL THEN 1 END) "
    "FROM MovCaja WHERE idCaja = :idCaja AND idPV = :idPV AND id <> :propio) || '/' || "
    "(SELECT count(*) || '/' || count(CASE WHEN IFNULL(bAnulado, 'F') = 'T' OR DeletedOn IS NOT NULL THEN 1 END) "
    "FROM Ventas WHERE idPV = :idPV AND fCarga >= (SELECT fInicio FROM Cajas WHERE id = :idCaja))";

// `propio` is "" while the totals are being read, which leaves no real movement out, and the id of
// the difference movement during the commit. A box with 12 movements, one annulled, and 30 live
// sales gives "12/1/30/0".
TParametrosSQL ParametrosHuella(const std::string& idCaja, const std::string& propio) {
  TParametrosSQL p = ParametrosCaja(idCaja);
  p.emplace_back("propio", TValor::Texto(propio));
  return p;
}

}  // namespace

// Permission needs both a true result and an empty error text. A failed check is logged and counts
// as denied, so an exception never reveals an amount.
bool PermisoCierre(const std::string& permiso) {
  try {
    std::string error;
    return VerificarPermiso("", "", permiso, error) && error.empty();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmCerrarCaja.VerificarPermiso/" + permiso, e.what());
    return false;
  }
}

// Only the euro leaves the placing of the symbol to AgregarSimboloMoneda; any other symbol goes in
// front with a space.
std::string DineroCierre(Currency importe) {
  if (LocalPOS.sSimboloMoneda == "€") return AgregarSimboloMoneda(FormatearMoneda(importe));
  return LocalPOS.sSimboloMoneda + " " + FormatearMoneda(importe);
}

int32_t AnchoTicketCierre() { return LocalPOS.PapelImpresoraPOS == 1 ? 32 : 42; }

// VerSobrante is asked once, here, while VerVentas is asked again in every ActualizarTotales.
TCierreCaja::TCierreCaja() : Reloj([] { return Now(); }) { VerSobrante = PermisoCierre("actVerSobranteDeCaja"); }

bool TCierreCaja::MostrarPosnet() const { return LocalPOS.UsarCliSiTef; }
bool TCierreCaja::MostrarClover() const { return LocalPOS.UsarClover; }
// The credentials are replaced by the token refresh thread: read under its lock.
bool TCierreCaja::CalcularMercadoPago() const {
  // One lock covers both reads, so the token refresh cannot replace the credentials between them.
  // The client id alone is enough to compute the total, whereas showing it asks for the id with
  // its secret, the token or the user id.
  TGuardaBloqueo l(BloqueoDatosPOS);
  return NoVacio(LocalPOS.mpClient_id) || NoVacio(LocalPOS.mpAccess_token);
}
bool TCierreCaja::MostrarMercadoPago() const {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return (NoVacio(LocalPOS.mpClient_id) && NoVacio(LocalPOS.mpClient_secret)) || NoVacio(LocalPOS.mpAccess_token) ||
         NoVacio(LocalPOS.mpUser_id);
}
bool TCierreCaja::MostrarCashOutMP() const {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return ((NoVacio(LocalPOS.mpClient_id) && NoVacio(LocalPOS.mpClient_secret)) || NoVacio(LocalPOS.mpAccess_token)) &&
         LocalPOS.UsarCashOutMP;
}
bool TCierreCaja::MostrarQRBind() const { return NoVacio(LeerDatoPOS(&TrecPOS::sQRBindCodigoCaja)); }
bool TCierreCaja::MostrarSuperPos() const { return NoVacio(LocalPOS.SuperPosAccessToken); }
bool TCierreCaja::MostrarUnicobros() const { return NoVacio(LeerDatoPOS(&TrecPOS::sUnicobrosApiKey)); }
bool TCierreCaja::MostrarPayway() const { return NoVacio(LocalPOS.PaywayTerminalID); }
// VerVentas is set near the end of ActualizarTotales, so the answer is current only after that
// call.
bool TCierreCaja::MostrarGiftCards() const { return VerVentas && LocalPOS.bUsarFidelizacion; }

void TCierreCaja::ActualizarTotales() {
  const auto paso = [](const std::string& texto) {
    LogTiempo("Cerrar Caja - Actualizar Totales " + texto);
  };
  // It stays false until the last line, so an exception halfway leaves the totals marked as not
  // calculated.
  TotalesCalculados = false;
  paso("1");
  ObtenerIdCajaAbierta(IdCaja);
  // Taken before the totals: whatever is written into the box from here on
  // makes the commit refuse them.
  const auto huella = LeerFilasComprobante("Cajas", "SELECT " + kHuellaCaja, ParametrosHuella(IdCaja, ""));
  // A SELECT without FROM returns exactly one row, so at(0) holds even when no box is open; the
  // sales part is then "0/0", because comparing with a missing fInicio matches nothing.
  HuellaTotales = Texto(huella.at(0).at(0));
  paso("2");
  // On a later refresh this does nothing, because the rows are already there, and the quantities
  // entered so far survive.
  InsertarBilletesXMovCaja();
  paso("3");
  SaldoInicial = ObtenerSaldoInicialCaja(IdCaja);
  paso("4");
  VentasEfectivo = ObtenerTotalVentasEfectivo(IdCaja);
  paso("5");
  CobranzasEfectivo = ObtenerTotalCobranzasEfectivo(IdCaja);
  paso("6");
  CobranzasOtras = ObtenerTotalCobranzasOtrosMedios(IdCaja);
  paso("7");
  TotalTarjetas = ObtenerTotalTarjetas(IdCaja);
  // The position in this array is the payment type minus 20, and the same index is used by
  // TotalPagar, PagarActivo, CaptionPagar and the rTotPagar columns in Confirmar. Keep all of them
  // in this order.
  Currency (*const pagar[5])(const std::string&) = {ObtenerTotalPagar20, ObtenerTotalPagar21, ObtenerTotalPagar22,
                                                    ObtenerTotalPagar23, ObtenerTotalPagar24};
  for (int i = 0; i < 5; ++i) {
    paso("7-pagar" + std::to_string(20 + i));
    TotalPagar[i] = pagar[i](IdCaja);
  }
  paso("8");
  for (int i = 0; i < 5; ++i) {
    // An inactive type loses its caption, not its total: the amount was read above regardless and
    // Confirmar still stores it.
    PagarActivo[i] = ExisteTipoCondPagoActivo(20 + i);
    CaptionPagar[i] = PagarActivo[i] ? ObtenerDescripcionTipoCondPago(20 + i) : std::string();
  }
  // Totals of a payment method that is switched off are set to zero, not left alone, so a value
  // from an earlier refresh cannot remain.
  TotalPosnet = MostrarPosnet() ? ObtenerTotalPosnet(IdCaja) : Currency();
  TotalClover = MostrarClover() ? ObtenerTotalClover(IdCaja) : Currency();
  TotalMercadoPago = Currency();
  if (CalcularMercadoPago()) {
    TotalMercadoPago = ObtenerTotalMercadoPago(IdCaja);
    paso("9");
  }
  TotalQRBind = MostrarQRBind() ? ObtenerTotalQRBind(IdCaja) : Currency();
  TotalSuperPos = MostrarSuperPos() ? ObtenerTotalSuperPos(IdCaja) : Currency();
  TotalCashOutMP = LocalPOS.UsarCashOutMP ? ObtenerTotalCashOutMP(IdCaja) : Currency();
  TotalACredito = ObtenerTotalVentasACredito(IdCaja);
  paso("10");
  TotalGiftCards = ObtenerTotalGiftCards(IdCaja);
  paso("11");
  TotalCheques = ObtenerTotalCheques(IdCaja);
  paso("12");
  TotalTransferencias = ObtenerTotalTransferencias(IdCaja);
  paso("13");
  TotalUnicobros = ObtenerTotalTipo13(IdCaja);
  paso("14");
  TotalPayway = ObtenerTotalTipo14(IdCaja);
  paso("15");
  // This sets TotalMovCaja, which the sum below needs. With an opening of 100, cash sales of 500,
  // cash collections of 50, movements of -30 and a cash-out of 20, SaldoCaja is 600.
  CargarMovCaja();
  // The cash expected in the drawer: what entered it in cash. A sale paid
  // with a gift card put no money there (its amount stays in the sales
  // total and on its own label).
  SaldoCaja = SaldoInicial + VentasEfectivo + CobranzasEfectivo + TotalMovCaja - TotalCashOutMP;
  VerVentas = PermisoCierre("actVerVentas");
  InicioCajaISO = ObtenerValorTabla("fInicio", "Cajas", "id=:idCaja AND idPV=:idPV", ParametrosCaja(IdCaja));
  FechaInicioCaja = ISOAFechaLocal(InicioCajaISO);
  // Without denominations the count is the total typed by hand: it stays.
  if (!Billetes.empty()) TotalBilletes = SumarTotalBilletes();
  TotalesCalculados = true;
}

// Adds up the live movements tied to neither a sale nor a client; sales and collections enter
// SaldoCaja through totals of their own. Grouping uses the name in TiposMovCaja and falls back to
// the movement's own text, so both kinds of row merge under an equal name.
void TCierreCaja::CargarMovCaja() {
  TotalMovCaja = Currency();
  Movimientos.clear();
  if (IdCaja.empty()) return;
  const auto filas = LeerFilasComprobante(
      "MovCaja",
      "SELECT IFNULL(TiposMovCaja.sTipoMovCaja, MC.sTipoMovCaja) AS sTipoMovCaja, SUM(MC.rImporte) AS Saldo "
      "FROM MovCaja MC LEFT JOIN TiposMovCaja ON MC.idTipoMovCaja = TiposMovCaja.id "
      "WHERE MC.idCaja = :idCaja AND MC.idPV = :idPV AND MC.idVenta IS NULL AND MC.idCliente IS NULL "
      "AND IFNULL(MC.bAnulado, 'F') <> 'T' AND MC.DeletedOn IS NULL "
      "GROUP BY IFNULL(TiposMovCaja.sTipoMovCaja, MC.sTipoMovCaja)",
      ParametrosCaja(IdCaja));
  for (const auto& f : filas) {
    const Currency saldo = Importe(f[1]);
    TotalMovCaja += saldo;
    // A group without a name, or one that sums to zero, is kept off the list, but its amount is
    // already in TotalMovCaja.
    if (!f[0].EsNulo() && saldo != Currency()) Movimientos.push_back({Texto(f[0]), saldo});
  }
}

// Sales by every means listed here; collections, box movements and the cash-out are not part of
// it.
Currency TCierreCaja::TotalVentas() const {
  return VentasEfectivo + TotalTarjetas + TotalPosnet + TotalClover + TotalMercadoPago + TotalQRBind + TotalACredito +
         TotalGiftCards + TotalCheques + TotalTransferencias + TotalSuperPos + TotalUnicobros + TotalPayway;
}

// --- Bill count ----------------------------------------------------------------

void TCierreCaja::InsertarBilletesXMovCaja() {
  // Rows are created only once per object. If no denomination qualifies, the list stays empty and
  // the total has to be typed through FijarTotalTipeado.
  if (IdCaja.empty() || !Billetes.empty()) return;
  const auto filas = LeerFilasComprobante("Billetes", "SELECT rValor FROM Billetes ORDER BY rValor DESC", {});
  for (const auto& f : filas) {
    const Currency valor = Importe(f[0]);
    if (!EsBilleteValido(valor)) continue;
    // Confirmar stores each row under this id, so two rows of the list must not share one; a
    // repeated id is drawn again.
    std::string id;
    do {
      id = NuevoGUID();
    } while (std::any_of(Billetes.begin(), Billetes.end(), [&](const TBilleteCierre& b) { return b.id == id; }));
    Billetes.push_back({id, valor, 0});
  }
  if (!Billetes.empty()) TotalBilletes = SumarTotalBilletes();
}

// A row without a quantity counts as zero: three of 1000, an empty 500 and two of 100 give 3200.
Currency TCierreCaja::SumarTotalBilletes() const {
  Currency total;
  for (const TBilleteCierre& b : Billetes) total += b.rValor * static_cast<int64_t>(b.iCantidad.value_or(0));
  return total;
}

void TCierreCaja::FijarCantidad(size_t fila, std::optional<int32_t> cantidad) {
  if (fila >= Billetes.size()) return;
  Billetes[fila].iCantidad = cantidad;
  // The count comes from the grid now, whatever was typed before.
  TotalTipeadoValido = true;
  TotalBilletes = SumarTotalBilletes();
}

// Blank text is a valid zero. Text that is not an amount, or a negative one, clears
// TotalTipeadoValido and leaves TotalBilletes at its last good value.
bool TCierreCaja::FijarTotalTipeado(const std::string& texto) {
  const std::optional<Currency> total =
      texto.find_first_not_of(" \t") == std::string::npos ? std::optional<Currency>(Currency()) : LeerImporte(texto);
  TotalTipeadoValido = total && *total >= Currency();
  if (TotalTipeadoValido) TotalBilletes = *total;
  return TotalTipeadoValido;
}

// Igualada compares the amounts as written with two decimals, while the sign comes from the exact
// difference. An exact match takes the "Faltante" branch with zero, and a surplus leaves Texto
// empty when VerSobrante is off, so its amount is not disclosed.
TTextoDiferencia TCierreCaja::TextoDiferencia() const {
  const Currency d = TotalBilletes - SaldoCaja;
  TTextoDiferencia r;
  r.Igualada = DosDecimales(TotalBilletes) == DosDecimales(SaldoCaja);
  if (d <= Currency())
    r.Texto = "Faltante: " + DineroCierre(d);
  else if (VerSobrante)
    r.Texto = "Sobrante: " + DineroCierre(d);
  return r;
}

// Fills the count from the cash machine's reply, whose parts are separated by '#'; only the parts
// at index 2 and 3 are read. Returns whether any row took a quantity.
bool TCierreCaja::AplicarNivelesCashlogy(const std::string& respuesta) {
  std::vector<std::string> partes;
  PartirTexto("#", respuesta, partes);
  // The whole reading is checked before any row takes it: a machine that
  // reports a count no drawer can hold is not believed.
  TArrMonedasBilletes lectura;
  for (size_t e : {size_t{2}, size_t{3}}) {
    // A part that is absent is passed over, and one that cannot be converted is logged and
    // skipped, so the other part still counts.
    if (e >= partes.size()) continue;
    TArrMonedasBilletes pares;
    try {
      pares = ConvertirTextoABilletes(partes[e]);
    } catch (const std::exception& ex) {
      LogErrorRutina("CashlogyTerminado", ex.what());
      continue;
    }
    for (const TMonedasBilletes& p : pares) {
      // One quantity out of range rejects the whole reply. Since `lectura` is applied only after
      // this loop, the exception leaves Billetes and TotalBilletes untouched.
      if (p.Cantidad < 0 || p.Cantidad > kMaxBilletesCashlogy) {
        const std::string causa = "La máquina de efectivo informó " + std::to_string(p.Cantidad) + " unidades de " +
                                  FormatearMoneda(p.Valor) + ". Se mantiene el arqueo cargado; cuente el efectivo a mano.";
        LogErrorRutina("CashlogyTerminado", causa);
        throw Exception(causa);
      }
      lectura.push_back(p);
    }
  }
  bool cambio = false;
  for (const TMonedasBilletes& p : lectura) {
    for (TBilleteCierre& b : Billetes) {
      if (b.rValor != p.Valor) continue;
      // A quantity other than zero is kept, so the machine never overwrites a count already
      // entered. When a value comes in both parts, the second is used only if the first was zero.
      if (b.iCantidad.value_or(0) == 0) {
        b.iCantidad = p.Cantidad;
        cambio = true;
      }
      // Only the first row with this value is considered; a value with no row is ignored.
      break;
    }
  }
  TotalBilletes = SumarTotalBilletes();
  if (cambio) TotalTipeadoValido = true;
  return cambio;
}

// --- Commit ----------------------------------------------------------------------

// The count and the expected cash are compared in cents, as the difference
// label compares them: a count equal to the cent books no difference.
void TCierreCaja::FijarDiferencia() { Diferencia = RedondearMoneda(TotalBilletes, 2) - RedondearMoneda(SaldoCaja, 2); }

// A start of zero or less means there is no opening time to compare with, and the check does not
// apply.
bool TCierreCaja::CierreAntesDeApertura() const { return FechaInicioCaja > 0 && Reloj() < FechaInicioCaja; }

// Without VerVentas the text says that an adjustment will be made but gives no amount. With it, a
// shortage is always stated and a surplus only when VerSobrante is on.
std::string TCierreCaja::TextoConfirmacion() const {
  const std::string base = "¿Confirma que cierra la caja?";
  if (Diferencia == Currency()) return base;
  const std::string ajuste = base + " Se realizará un movimiento para ajustar la caja al arqueo de billetes.";
  if (!VerVentas) return ajuste;
  if (Diferencia > Currency())
    return VerSobrante ? ajuste + " El monto Sobrante es de: " + FormatearMoneda(Diferencia) : ajuste;
  return ajuste + " El monto Faltante es de: " + FormatearMoneda(Diferencia);
}

// Confirmar stores the difference as one more movement of the box, so the stored total must
// include it: movements of -30 and a shortage of 19.50 give -49.50.
Currency TCierreCaja::TotalMovCajaCierre() const { return TotalMovCaja + Diferencia; }

// Writes the difference movement, the bill count, the closed box and the next box as one
// transaction. Diferencia, the totals and HuellaTotales must already be set, since none of them is
// read again here.
void TCierreCaja::Confirmar() {
  if (IdCaja.empty()) throw Exception("No hay una caja abierta para cerrar.");
  if (ObtenerValorTablaInt("count(*)", "Cajas", "id=:idCaja AND idPV=:idPV AND fCierre IS NULL",
                           ParametrosCaja(IdCaja)) <= 0)
    throw Exception("La caja ya está cerrada.");
  // The clock is read once, so the movement, the bill rows, the closing and the next opening all
  // carry the same instant.
  const TDateTime ahora = Reloj();
  const std::string ahoraISO = FechaAISO(ahora);
  // The movement and the bill rows store this extracted user, while sOperadorCierre takes
  // LocalPOS.lastuser whole.
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
  TTransaccionComprobante t;
  t.AntesDeSentencia = AntesDeSentencia;

  std::string idMovimiento;
  if (Diferencia != Currency()) {
    const bool sobrante = Diferencia > Currency();
    const std::string clase = sobrante ? "SOBRANTE" : "FALTANTE";
    // MIN(id) settles on one type when several share the same iTipo. If there is none the result
    // is empty and idtipomovcaja stays unset; the text in stipomovcaja still names the movement.
    const std::string idTipo =
        ObtenerValorTabla("MIN(id)", "TiposMovCaja", sobrante ? "iTipo=4" : "iTipo=3");
    TMovcaja m;
    idMovimiento = NuevoGUID();
    m.id = idMovimiento;
    m.idempresa = LocalPOS.idEmpresa;
    m.idcaja = IdCaja;
    m.idpv = LocalPOS.IdPVActual;
    m.fmovimiento = ahoraISO;
    m.fcreacion = ahoraISO;
    m.insertedon = ahoraISO;
    m.soperadorcreacion = operador;
    // The sign is kept: a surplus is stored as positive and a shortage as negative, so adding the
    // movement brings the box to the amount counted.
    m.rimporte = Diferencia;
    m.banulado = std::string("F");
    m.bmovimientoauto = std::string("T");
    m.scondpago = std::string("EFECTIVO");
    m.stipomovcaja = clase + " DE CAJA";
    if (!idTipo.empty()) m.idtipomovcaja = idTipo;
    m.sobservacion = clase + " DE CAJA EN CIERRE";
    t.Agregar(m.ObtenerSentenciaInsert(false), "MovCaja", "Error guardando el movimiento de caja: ");
  }

  // Every denomination is stored, also those with no quantity, which are written as 0. The
  // idmovcaja column receives the id of the box here, not that of a movement.
  for (const TBilleteCierre& b : Billetes) {
    TBilletesxmovcaja fila;
    fila.id = b.id;
    fila.idempresa = LocalPOS.idEmpresa;
    fila.idmovcaja = IdCaja;
    fila.rvalor = b.rValor;
    fila.icantidad = b.iCantidad.value_or(0);
    fila.soperadorcreacion = operador;
    fila.fcreacion = ahoraISO;
    fila.insertedon = ahoraISO;
    t.Agregar(fila.ObtenerSentenciaInsert(false), "BilletesXMovCaja", "Error guardando el arqueo de billetes: ");
  }

  // The closing of the box: the assignments of the columns this table has.
  const TEstructuraPtr cajas = EstructuraLocal("Cajas");
  std::string sql = "UPDATE Cajas SET fCierre = ?, sOperadorCierre = ?";
  TParametrosSQL p;
  // Parameters are bound by position, so each "?" added to the text needs its ++n value added in
  // the same order.
  int n = 0;
  p.emplace_back(++n, TValor::Texto(ahoraISO));
  p.emplace_back(++n, TValor::Texto(LocalPOS.lastuser));
  const auto asignar = [&](const char* columna, Currency valor, bool siempre) {
    // Columns passed with `siempre` false are skipped when the local Cajas table lacks them; both
    // the text and the parameter are then left out, which keeps the numbering in step.
    if (!siempre && !cajas->Tiene(columna)) return;
    sql += std::string(", ") + columna + " = ?";
    p.emplace_back(++n, TValor::Real(valor.ToDouble()));
  };
  // The box ends with the cash counted, in cents; the next one opens with it.
  const Currency saldoFinal = RedondearMoneda(SaldoCaja, 2) + Diferencia;
  asignar("rSaldoFinal", saldoFinal, true);
  asignar("rTotEfectivo", VentasEfectivo + CobranzasEfectivo - TotalCashOutMP, false);
  asignar("rTotTarjetas",
          TotalTarjetas + TotalPosnet + TotalClover + TotalQRBind + TotalSuperPos + TotalUnicobros + TotalPayway, false);
  // The cash-out taken from rTotEfectivo is added here, so the sum of both columns does not
  // change: cash of 500, Mercado Pago of 300 and a cash-out of 100 are stored as 400 and 400.
  asignar("rTotMercadoPago", TotalMercadoPago + TotalCashOutMP, false);
  asignar("rTotGiftCards", TotalGiftCards, false);
  asignar("rTotTransferencias", TotalTransferencias, false);
  asignar("rTotCheques", TotalCheques, false);
  const char* pagar[5] = {"rTotPagar20", "rTotPagar21", "rTotPagar22", "rTotPagar23", "rTotPagar24"};
  for (int i = 0; i < 5; ++i) asignar(pagar[i], TotalPagar[i], false);
  asignar("rTotACredito", TotalACredito, false);
  asignar("rDiferencia", Diferencia, false);
  asignar("rTotMovCaja", TotalMovCajaCierre(), false);
  // The fCierre condition makes this update match nothing once the box is closed, and that is what
  // triggers the refusal passed to Agregar below.
  sql += ", UpdatedOn = NULL WHERE id = ? AND idPV = ? AND fCierre IS NULL";
  p.emplace_back(++n, TValor::Texto(IdCaja));
  p.emplace_back(++n, TValor::Entero(LocalPOS.IdPVActual));
  // The stored totals are those read: another station, or a device through
  // the local server, may have written into the box since. Checked inside
  // this transaction; a box closed meanwhile passes here and is refused by
  // the closing below.
  TParametrosSQL huella = ParametrosHuella(IdCaja, idMovimiento);
  huella.emplace_back("huella", TValor::Texto(HuellaTotales));
  t.Agregar({"UPDATE Cajas SET UpdatedOn = NULL WHERE id = :idCaja AND idPV = :idPV AND (fCierre IS NOT NULL OR " +
                 kHuellaCaja + " = :huella)",
             huella},
            "Cajas", "Error cerrando la caja: ", kMovimientosDuranteElCierre);
  // Another station may have closed the box since the check above: the
  // update must close this one box, or the whole closing rolls back.
  t.Agregar({sql, p}, "Cajas", "Error cerrando la caja: ", "La caja ya está cerrada.");

  std::string idNueva;
  // The next box opens in the same transaction with the balance this one ended with: 1000.00
  // expected and 980.50 counted give a difference of -19.50 and an opening of 980.50. A failure
  // here also undoes the closing.
  t.Agregar(SentenciaNuevaCaja(idNueva, saldoFinal, ahora), "Cajas", "Error abriendo la caja siguiente: ");
  t.Confirmar();
  // The new ids are published only after the commit, so a closing that fails leaves both members
  // as they were.
  IdMovimientoDiferencia = idMovimiento;
  IdCajaNueva = idNueva;
}
