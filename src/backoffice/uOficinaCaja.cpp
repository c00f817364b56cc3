/*
 * Backs the cash tab: it records, prints and annuls manual cash movements and loads three
 * dependent lists, the boxes, the movements of the current box and the bills of the current
 * movement. The free functions work on stored rows by id and on the station's settings in
 * LocalPOS. The class holds the filters and the three tables, and the current row of one table
 * selects what the next one loads. Loading a level therefore also reloads the levels under it, and
 * the totals are computed from whatever row is current.
 */
#include "backoffice/uOficinaCaja.h"

#include <cmath>

#include "backoffice/uCierreCaja.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "backoffice/uOficinaGrillas.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"

namespace {

constexpr const char* kHasar = "HASAR 2DA GEN HTTP";

std::string Texto(const TValor& v) { return v.EsNulo() ? std::string() : std::string(v.texto()); }
// A value can arrive as integer, real or text, and each type is read with its own accessor. Text
// is parsed with a point as the decimal separator; null is zero.
Currency Importe(const TValor& v) {
  if (v.EsNulo()) return Currency();
  if (v.tipo() == TValor::Tipo::Entero) return Currency::FromInt(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return Currency::FromDouble(v.real());
  return Currency::FromDouble(StrToFloatPunto(std::string(v.texto())));
}

TParametrosSQL Id(const std::string& id) { return {TParametroSQL("id", TValor::Texto(id))}; }

// A ticket printer counts only when it is both switched on and set to one of these two protocols.
bool TicketPOS() {
  return LocalPOS.UsarImpresoraPOS &&
         (LocalPOS.ProtocoloImpresoraPOS == "ESC/POS" || LocalPOS.ProtocoloImpresoraPOS == "RASTER");
}

}  // namespace

TParametroSQL ParametroCajaAbierta() { return TParametroSQL("idPVCaja", TValor::Entero(LocalPOS.IdPVActual)); }

void AgregarAperturaCaja(TTransaccionComprobante& t) {
  // The id is dropped on purpose: when a box is already open the statement writes nothing, so this
  // id names no stored box. Later statements find the box through kIdCajaAbierta.
  std::string id;
  t.Agregar(SentenciaAperturaSiNoHayCaja(id, Currency(), Now()), "Cajas", "Error abriendo la caja: ");
}

int32_t SignoTipoMovCaja(const std::string& idTipoMovCaja) {
  const auto f = LeerFilasComprobante("TiposMovCaja", "SELECT iSumaResta FROM TiposMovCaja WHERE id = :id",
                                      Id(idTipoMovCaja));
  // Used as a movement's Signo, this 0 makes its signed amount zero, and GuardarMovimientoManual
  // then refuses it.
  if (f.empty()) return 0;
  const TValor& v = f[0][0];
  if (v.tipo() == TValor::Tipo::Entero) return static_cast<int32_t>(v.entero());
  // A sign stored as a real is rounded, so -1.0 gives -1.
  if (v.tipo() == TValor::Tipo::Real) return static_cast<int32_t>(std::lround(v.real()));
  return 1;
}

std::vector<std::pair<std::string, std::string>> TiposMovCajaManual() {
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& f : LeerFilasComprobante(
           "TiposMovCaja",
           "SELECT id, sTipoMovCaja FROM TiposMovCaja WHERE iTipo = 0 AND (iSumaResta = -1 OR iSumaResta = 1) AND "
           "DeletedOn IS NULL ORDER BY sTipoMovCaja",
           {}))
    r.emplace_back(Texto(f[0]), Texto(f[1]));
  return r;
}

int32_t SignoBotonPanel(int32_t tipoBoton) { return tipoBoton == 3 ? -1 : tipoBoton == 4 ? 1 : 0; }

std::string GuardarMovimientoManual(const TMovimientoManual& m, TkbmMemTable& tbl) {
  // Tests the signed amount, which catches an unknown type as well as a typed zero: 500 × 0 is 0.
  // It runs before the box lookup, so a refused movement does not open a box.
  if (m.ImporteFirmado() == Currency()) throw Exception(kMovimientoCero);
  std::string idCaja;
  ObtenerIdCajaAbierta(idCaja);
  if (!tbl.Active() || tbl.FindField("id") == nullptr)
    CargarQueryDesdeFS("SELECT * FROM MovCaja WHERE 0", tbl);
  std::string id;
  // Draws again while the id is already among the rows in memory; the stored table is not
  // consulted here.
  do {
    id = NuevoGUID();
  } while (tbl.Locate("id", {TValor::Texto(id)}));
  const std::string ahora = FechaAISO(Now());
  tbl.Append();
  // Sets a field only when the table has that column, so a layout without one of them still
  // accepts the movement.
  const auto poner = [&tbl](const char* campo, const TValor& v) {
    if (TField* f = tbl.FindField(campo)) f->SetValue(v);
  };
  poner("id", TValor::Texto(id));
  poner("idEmpresa", TValor::Texto(LocalPOS.idEmpresa));
  poner("idCaja", TValor::Texto(idCaja));
  poner("idPV", TValor::Entero(LocalPOS.IdPVActual));
  poner("fMovimiento", TValor::Texto(ahora));
  poner("idTipoMovCaja", TValor::Texto(m.idTipoMovCaja));
  // An empty caption, as the menu leaves it, is not written into the field.
  if (!m.sTipoMovCaja.empty()) poner("sTipoMovCaja", TValor::Texto(m.sTipoMovCaja));
  // The sign is stored with the amount: a withdrawal of 500 is kept as -500, so the box's cash is
  // a plain sum.
  poner("rImporte", TValor::Real(m.ImporteFirmado().ToDouble()));
  poner("sObservacion", TValor::Texto(m.sObservacion));
  poner("bAnulado", TValor::Texto("F"));
  // EfectivoCaja adds up only rows with this exact text; another value would leave the movement
  // out of the box's cash.
  poner("sCondPago", TValor::Texto("EFECTIVO"));
  tbl.Post();
  std::string error;
  bool ok = false;
  try {
    // A failure can come back as false with a text or as an exception. Both end in the same
    // message to the caller, and the id is returned only after a successful save.
    ok = AgregarRegistro("MovCaja", "id", tbl, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!ok) throw Exception("Error guardando el movimiento de caja: \n" + error);
  return id;
}

TTrabajoImpresion TicketMovimientoCaja(const std::string& idMovCaja, bool conPie) {
  // The CAST makes idPV an integer, which entero() below relies on.
  const auto f = LeerFilasComprobante(
      "MovCaja", "SELECT CAST(idPV AS INTEGER), sTipoMovCaja, rImporte, sObservacion FROM MovCaja WHERE id = :id",
      Id(idMovCaja));
  if (f.empty()) throw Exception("No se encontró el movimiento de caja.");
  const int w = AnchoTicketCierre();
  const std::string regla(static_cast<size_t>(w), '-');
  TTrabajoImpresion t;
  // Ends its text with a line feed. The printer commands are pushed directly, without one, so that
  // they add no blank line.
  const auto linea = [&t](const std::string& s) { t.push_back(s + "\n"); };
  for (const std::string* s : {&LocalPOS.sEncabezado1, &LocalPOS.sEncabezado2, &LocalPOS.Encabezado1,
                               &LocalPOS.Encabezado2})
    if (!s->empty()) linea(*s);
  linea(regla);
  linea("MOVIMIENTO DE CAJA");
  linea("");
  linea("PV : " + std::to_string(f[0][0].EsNulo() ? 0 : f[0][0].entero()));
  linea("Sucursal : " + LocalPOS.idSucursal);
  linea("FECHA : " + FechaISOATexto(FechaAISO(Now())));
  linea(regla);
  linea(Texto(f[0][1]));
  // Double width halves the characters per line. On 32 columns 16 fit, and the 6 of the short
  // label leave 10 for the amount; on 42 columns 21 fit, and the 11 of the padded label also leave
  // 10. The normal size must be restored after the line, or the rest of the ticket stays wide.
  t.push_back(escpos::DobleAncho);
  linea(ConvertirACodigoImpresora(std::string(w < 40 ? "TOTAL:" : "TOTAL:     ") +
                                  AgregarSimboloMoneda(FormatearMoneda(Importe(f[0][2])))));
  t.push_back(escpos::TamanoNormal);
  linea(regla);
  if (!Texto(f[0][3]).empty()) linea(Texto(f[0][3]));
  linea("OPERADOR: " + LocalPOS.lastuser);
  linea(regla);
  if (conPie) {
    if (LocalPOS.ImprimirPieConLetraGrande) t.push_back(escpos::DobleAncho);
    for (const std::string* s : {&LocalPOS.sPie, &LocalPOS.sPie2, &LocalPOS.sPie3, &LocalPOS.Pie})
      if (!s->empty()) linea(*s);
    if (LocalPOS.ImprimirPieConLetraGrande) t.push_back(escpos::TamanoNormal);
  }
  // The cut goes last, after the footer if there is one.
  t.push_back(escpos::Corte);
  return t;
}

// Must accept the same cases as the branches of ImprimirMovimientoCaja, since it answers whether
// that function has a printer to use.
bool PuedeImprimirMovimiento(bool menu) { return (menu && LocalPOS.ProtocoloImpresora == kHasar) || TicketPOS(); }

void ImprimirMovimientoCaja(const std::string& idMovCaja, bool menu) {
  // The ticket is built before a printer is chosen, so an unknown movement raises its error even
  // on a station that prints nothing.
  const TTrabajoImpresion t = TicketMovimientoCaja(idMovCaja, menu);
  // The fiscal printer takes precedence for the menu variant, and the return keeps the movement
  // from also going to the ticket printer. From the panel this branch is skipped whatever the
  // protocol.
  if (menu && LocalPOS.ProtocoloImpresora == kHasar) {
    if (EnlacesBackoffice.ImprimirNoFiscalHasar) EnlacesBackoffice.ImprimirNoFiscalHasar(t);
    return;
  }
  if (!TicketPOS()) return;
  EnviarTrabajoDeImpresion(LocalPOS.Impresora, menu ? "Movimiento de Caja" : "Movimiento de Caja desde el Panel",
                           "Movimiento de Caja", t, true, true, true);
}

// The movements a person may annul: not a sale's or a customer's, not
// annulled yet, in a box still open. The check and the write share it.
constexpr const char* kMovCajaAnulable =
    "MovCaja.idVenta IS NULL AND MovCaja.idCliente IS NULL AND IFNULL(MovCaja.bAnulado, 'F') <> 'T' AND "
    "EXISTS (SELECT 1 FROM Cajas C WHERE C.id = MovCaja.idCaja AND C.fCierre IS NULL)";

bool PuedeAnularMovCaja(const std::string& idMovCaja) {
  // The shared condition names its columns with the prefix MovCaja, so the table must be used here
  // without an alias. The answer holds for this moment only, which is why AnularMovCaja tests the
  // condition again.
  return ObtenerValorTablaInt("count(*)", "MovCaja", std::string("MovCaja.id = :id AND ") + kMovCajaAnulable,
                              Id(idMovCaja)) > 0;
}

void AnularMovCaja(const std::string& idMovCaja) {
  // The write itself carries every condition (no sale, no customer, not
  // annulled, its box still open): another station that annulled it or
  // closed the box first leaves nothing to change, which is refused.
  const std::string ahora = FechaAISO(Now());
  TTransaccionComprobante t;
  // The row stays and is only marked, with its amount unchanged; the cash sums leave it out by
  // bAnulado. The five placeholders are bound by position, so their numbers must follow the order
  // in the text. The condition appended at the end has none of its own.
  t.Agregar({"UPDATE MovCaja SET bAnulado = 'T', sOperadorAnulacion = ?, fAnulacion = ?, sOperadorModificacion = ?, "
                 "UpdatedOn = NULL, fModificacion = ? WHERE id = ? AND " +
                 std::string(kMovCajaAnulable),
             {TParametroSQL(1, TValor::Texto(LocalPOS.lastuser)), TParametroSQL(2, TValor::Texto(ahora)),
              TParametroSQL(3, TValor::Texto(LocalPOS.lastuser)), TParametroSQL(4, TValor::Texto(ahora)),
              TParametroSQL(5, TValor::Texto(idMovCaja))}},
            "MovCaja", "Error anulando movimiento de caja: \n", kNoAnulable);
  t.Confirmar();
}

// The whole part of a TDateTime is the day and the fraction the time, so floor turns 45000.75 into
// 45000. The filter starts on today alone.
TOficinaCaja::TOficinaCaja() { Desde = Hasta = std::floor(Now()); }

bool TOficinaCaja::CargarCajas() {
  if (!PermisoCierre("actVerCajas")) return false;
  TParametrosSQL p;
  ParametrosRangoFechas(Desde, Hasta, p);
  p.emplace_back("idPV", TValor::Entero(LocalPOS.IdPVActual));
  // A box belongs to the period if it was opened in it or has a movement in it: one opened on the
  // 1st with a movement on the 3rd is listed for the 3rd.
  std::string sql =
      "SELECT id, CAST(idpv AS INTEGER) AS idpv, strftime('%d/%m/%Y %H:%M:%S', fInicio, 'localtime') AS fInicio, "
      "strftime('%d/%m/%Y %H:%M:%S', fCierre, 'localtime') AS fCierre, rSaldoInicial, rSaldoFinal, "
      "sOperadorApertura, sOperadorCierre FROM Cajas WHERE (EXISTS (SELECT 1 FROM MovCaja MC WHERE MC.idCaja = "
      "Cajas.id AND MC.fMovimiento BETWEEN :desde AND :hasta) OR Cajas.fInicio BETWEEN :desde AND :hasta) AND "
      "Cajas.idPV = :idPV";
  // The condition and its parameter are added together, so that the statement and its bound values
  // always match.
  if (FiltrarApertura) {
    sql += " AND sOperadorApertura = :apertura";
    p.emplace_back("apertura", TValor::Texto(OperadorApertura));
  }
  if (FiltrarCierre) {
    sql += " AND sOperadorCierre = :cierre";
    p.emplace_back("cierre", TValor::Texto(OperadorCierre));
  }
  // Still part of the WHERE clause, so it must come before the ORDER BY. It receives p to bind the
  // searched text.
  sql += CondicionBusqueda(CampoBusqueda, Busqueda, p);
  // fInicio is shown as text: the order is by the stored value.
  sql += " ORDER BY datetime(Cajas.fInicio) DESC";
  CargarQueryDesdeFS(sql, p, sqlqyCajas);
  if (sqlqyCajas.Active()) sqlqyCajas.First();
  // Runs even when no box was found, because it is what empties the two lower lists.
  CargarMovimientos();
  return true;
}

void TOficinaCaja::CargarMovimientos() {
  // Both lower tables are closed before the check, so without a selected box no rows of the
  // previous one remain on show.
  sqlqyMovCaja.Close();
  sqlqyBilletesXMovCaja.Close();
  if (!sqlqyCajas.Active() || sqlqyCajas.IsEmpty()) return;
  // From data version 6 on, the type's current name is shown, so renaming a type also changes old
  // movements. The name stored in the movement serves when the type is not found.
  const std::string tipo = LocalPOS.VersionDatos < 6
                               ? "MC.sTipoMovCaja"
                               : "IFNULL((SELECT T.sTipoMovCaja FROM TiposMovCaja T WHERE T.id = MC.idTipoMovCaja), "
                                 "MC.sTipoMovCaja)";
  CargarQueryDesdeFS("SELECT MC.id, CAST(MC.idPV AS INTEGER) AS idPV, MC.idCaja, MC.sCondPago, MC.bAnulado, "
                     "strftime('%d/%m/%Y %H:%M:%S', MC.fMovimiento, 'localtime') AS fMovimiento, MC.rImporte, " +
                         tipo +
                         " AS sTipoMovCaja, MC.sRefPago, MC.sObservacion FROM MovCaja MC WHERE MC.idCaja = :id "
                         "ORDER BY MC.idPV, datetime(MC.fMovimiento) DESC",
                     Id(TextoCampo(sqlqyCajas, "id")), sqlqyMovCaja);
  if (sqlqyMovCaja.Active()) sqlqyMovCaja.First();
  // With the table on its first row, this loads the bills of that movement.
  CargarBilletes();
}

void TOficinaCaja::CargarBilletes() {
  // Closed first for the same reason as above: a movement list without rows must not keep showing
  // old bills.
  sqlqyBilletesXMovCaja.Close();
  if (!sqlqyMovCaja.Active() || sqlqyMovCaja.IsEmpty()) return;
  CargarQueryDesdeFS("SELECT idMovCaja, rValor, iCantidad FROM BilletesXMovCaja WHERE idMovCaja = :id AND DeletedOn "
                     "IS NULL ORDER BY rValor DESC",
                     Id(TextoCampo(sqlqyMovCaja, "id")), sqlqyBilletesXMovCaja);
}

Currency TOficinaCaja::EfectivoCaja() const {
  if (!sqlqyCajas.Active() || sqlqyCajas.IsEmpty()) return {};
  // The outer SELECT has no FROM and both parts fall back to 0, so it gives one row even for a box
  // without movements. An opening balance of 1000 with cash movements of 500 and -200 gives 1300;
  // other payment kinds, annulled and deleted rows are left out.
  const auto f = LeerFilasComprobante(
      "MovCaja",
      "SELECT IFNULL((SELECT rSaldoInicial FROM Cajas WHERE id = :id), 0), IFNULL((SELECT SUM(rImporte) FROM MovCaja "
      "WHERE idCaja = :id AND sCondPago = 'EFECTIVO' AND IFNULL(bAnulado, 'F') <> 'T' AND DeletedOn IS NULL), 0)",
      Id(TextoCampo(sqlqyCajas, "id")));
  return Importe(f[0][0]) + Importe(f[0][1]);
}

std::string TOficinaCaja::TextoSaldo() const {
  if (!sqlqyCajas.Active() || sqlqyCajas.IsEmpty() || !PermisoCierre("actVerVentas")) return {};
  const std::string monto = FormatearMoneda(EfectivoCaja());
  // The grid's fCierre is text, and an empty one means that the box has not been closed.
  return TextoCampo(sqlqyCajas, "fCierre").empty() ? "Saldo de Caja: $" + monto : "Total de movimientos: $" + monto;
}

Currency TOficinaCaja::SumarTotalBilletes() const {
  Currency total;
  if (!sqlqyBilletesXMovCaja.Active()) return total;
  // Read by position: the grid's current row is not moved.
  const int valor = sqlqyBilletesXMovCaja.IndiceCampo("rValor");
  const int cantidadCampo = sqlqyBilletesXMovCaja.IndiceCampo("iCantidad");
  // Without either column the count is zero instead of a read at an invalid position.
  if (valor < 0 || cantidadCampo < 0) return total;
  for (int i = 0; i < sqlqyBilletesXMovCaja.RecordCount(); ++i) {
    const TValor& v = sqlqyBilletesXMovCaja.ValorEn(i, valor);
    const TValor& c = sqlqyBilletesXMovCaja.ValorEn(i, cantidadCampo);
    // A quantity stored as a real is rounded to a whole number of bills.
    const int64_t cantidad = c.EsNulo() ? 0 : c.tipo() == TValor::Tipo::Real ? std::llround(c.real()) : c.entero();
    // Three bills of 1000 and two of 500 add up to 3000 + 1000 = 4000.
    total += Importe(v) * cantidad;
  }
  return total;
}

std::string TOficinaCaja::TextoTotalBilletes() const { return "Total $" + FormatearMoneda(SumarTotalBilletes()); }

bool TOficinaCaja::BilletesIgualados() const {
  if (!sqlqyMovCaja.Active() || sqlqyMovCaja.IsEmpty()) return false;
  // Compares the amounts as they are displayed, so two that look the same on screen count as equal
  // even if they differ beyond the decimals shown.
  return FormatearMoneda(SumarTotalBilletes()) == FormatearMoneda(ImporteCampo(sqlqyMovCaja, "rImporte"));
}
