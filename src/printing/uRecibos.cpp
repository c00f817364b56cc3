/*
 * Prints cash movements on the ticket printer, as a full receipt in ESC/POS or TSPL or as a short
 * ESC/POS ticket for a stored movement. The receipt functions that take a row copy it into a
 * TMovimientoRecibo through DesdeFila and then share the printing code with those that take the
 * values. ImprimirRecibo picks the language from the settings in LocalPOS, while ReimprimirMovCaja
 * reads the movement from the database by its id and builds its own layout. Each ticket is put
 * together in full before it is sent, so an error while reading a row prints nothing.
 */
#include "printing/uRecibos.h"

#include <cstdio>
#include <cstdlib>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConexion.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/TSQLQuery.h"
#include "printing/uImpresion.h"
#include "printing/uPartesTicket.h"

namespace {

// The drawer kick at the head of a receipt: pin 2, 50 ms on, 500 ms off.
const std::string kCajonRecibo{"\x1B\x70\x00\x19\xFA", 5};

// Filled with zeros to four digits: 7 gives "0007", while 12345 keeps its five digits. The buffer
// has room for any 32-bit number with its sign.
std::string PuntoDeVenta() {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", LocalPOS.IdPVActual);
  return b;
}

std::string ConSimbolo(Currency c) { return AgregarSimboloMoneda(FormatearMoneda(c)); }

// The movement of the current row; `conFecha` false when the row has no
// date column.
TMovimientoRecibo DesdeFila(const TDataSet& ds, bool& conFecha) {
  TMovimientoRecibo m;
  // FindField is used for the date alone because that column may be absent; the others go through
  // FieldByName, which raises when the column is missing. conFecha reports the presence of the
  // column, not of a value: a null date leaves the text empty and conFecha true.
  const TField* fecha = ds.FindField("fMovimiento");
  conFecha = fecha != nullptr;
  if (fecha && !fecha->IsNull()) m.fMovimiento = fecha->AsString();
  auto texto = [&](const char* campo) {
    const TField& f = ds.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
  };
  m.id = texto("id");
  m.sTipoMovCaja = texto("sTipoMovCaja");
  m.sObservacion = texto("sObservacion");
  m.sCondPago = texto("sCondPago");
  const TField& importe = ds.FieldByName("rImporte");
  m.rImporte = importe.IsNull() ? Currency() : importe.AsCurrency();
  return m;
}

// Common end of both ESC/POS overloads. The order of the strings is the order on paper, and each
// alignment or size stays in force until the next one.
void ReciboPorPOS(const TMovimientoRecibo& m, bool conFecha, const std::string& impresora) {
  if (impresora.empty()) return;
  const TrecPOS& pos = LocalPOS;
  const std::string blanco = " \n";
  auto linea = [](const std::string& texto) { return ConvertirACodigoImpresora(texto) + "\n"; };
  TTrabajoImpresion t;
  // Goes first in the job, so the drawer opens before the receipt is printed.
  if (pos.AbrirCajonDeDinero) t.push_back(kCajonRecibo);
  t.push_back(escpos::AlinearIzquierda);
  if (!pos.sLogo.empty()) t.push_back(LogoEscPos());
  // The texts are Windows-1252: the table goes after the logo's ESC @.
  t.push_back(ComandoTablaDeCaracteres());
  for (const std::string& e : {escpos::NegritaSi, escpos::AlinearCentro, kSeparadorTicket, blanco, escpos::DobleAncho,
                               std::string("RECIBO\n")})
    t.push_back(e);
  AgregarEncabezados(t, true);
  // The title and the headings are printed under the double width set above; normal size is
  // restored here for the details.
  for (const std::string& e : {escpos::TamanoNormal, blanco, kSeparadorTicket, escpos::AlinearIzquierda})
    t.push_back(e);
  t.push_back("PUNTO DE VENTA: " + PuntoDeVenta() + "\n");
  // The stored date is in UTC and is turned into local time. Only a row without the date column
  // takes the current time; the "Impreso" line further down shows the time of printing in either
  // case.
  const TDateTime fecha = conFecha ? ISOAFechaLocal(m.fMovimiento) : Now();
  t.push_back("FECHA: " + FechaHoraTicket(fecha) + "\n");
  t.push_back(linea("ID: " + m.id));
  for (const std::string& e : {blanco, escpos::AlinearCentro, kSeparadorTicket, blanco, escpos::AlinearIzquierda})
    t.push_back(e);
  t.push_back(linea("Recibo por " + m.sTipoMovCaja));
  t.push_back(linea(m.sObservacion));
  t.push_back(linea("Medio de Pago: " + m.sCondPago));
  for (const std::string& e :
       {escpos::AlinearCentro, kSeparadorTicket, blanco, escpos::AlinearIzquierda, escpos::DobleAncho})
    t.push_back(e);
  t.push_back(linea("TOTAL: " + ConSimbolo(m.rImporte)));
  t.push_back(escpos::TamanoNormal);
  // Leaves four blank lines between the amount and the printing date.
  for (int i = 0; i < 4; ++i) t.push_back(blanco);
  t.push_back(escpos::AlinearCentro);
  t.push_back("Impreso: " + FechaHoraTicket(Now()) + "\n");
  t.push_back(escpos::AlinearIzquierda);
  AgregarPie(t, true);
  t.push_back(escpos::Corte);
  EnviarTrabajoDeImpresion(impresora, "Recibo", "Recibo", t, true, false, true);
}

}  // namespace

void ImprimirReciboPorPOS(const TDataSet& movimiento, const std::string& impresora) {
  // Tested before the row is read, so without a printer even a row that lacks columns does not
  // raise.
  if (impresora.empty()) return;
  bool conFecha = false;
  const TMovimientoRecibo m = DesdeFila(movimiento, conFecha);
  ReciboPorPOS(m, conFecha, impresora);
}

void ImprimirReciboPorPOS(const TMovimientoRecibo& movimiento, const std::string& impresora) {
  // Passes true because the values always carry the date field, so fMovimiento must hold the ISO
  // date here; there is no fallback to the current time.
  ReciboPorPOS(movimiento, true, impresora);
}

void ImprimirReciboPorTSPL(const TDataSet& movimiento, const std::string& impresora) {
  if (impresora.empty()) return;
  bool conFecha = false;
  const TMovimientoRecibo m = DesdeFila(movimiento, conFecha);
  // DesdeFila tolerates a missing date, but this label has no substitute for it. Asking for the
  // field by name raises the usual missing-column error, before anything is sent.
  if (!conFecha) movimiento.FieldByName("fMovimiento");  // raises: the row has no date
  ImprimirReciboPorTSPL(m, impresora);
}

// Draws the label at fixed positions, in dots from the top: a reversed band, the two headings at
// 40 and 80, a rule at 100 and the details from 120 down. PRINT must stay last, as it puts out
// what the earlier commands have drawn. The label's height follows from the number of elements in
// the list, so adding or removing one also changes the size.
void ImprimirReciboPorTSPL(const TMovimientoRecibo& m, const std::string& impresora) {
  if (impresora.empty()) return;
  const TrecPOS& pos = LocalPOS;
  auto texto = [](int32_t y, const std::string& contenido) { return TextoTSPL(20, y, contenido); };
  EnviarTrabajoTSPL(
      impresora, "Recibo",
      {"REVERSE 0,5,600,25\n", texto(40, pos.Encabezado1), texto(80, pos.Encabezado2), "BAR 0,100,600,5\n",
       texto(120, "RECIBO - PUNTO DE VENTA " + PuntoDeVenta()),
       texto(160, "FECHA:   " + FechaHoraTicket(ISOAFechaLocal(m.fMovimiento))), texto(200, "ID: " + m.id),
       texto(240, "Recibo por " + m.sTipoMovCaja), texto(280, "Medio de Pago: " + m.sCondPago),
       texto(300, m.sObservacion), texto(340, "TOTAL:     " + ConSimbolo(m.rImporte)),
       texto(380, "Impreso: " + FechaHoraTicket(Now())), "PRINT 1,1\n"});
}

// Any protocol other than "TSPL" is printed as ESC/POS. Without a ticket printer in the settings
// it returns before looking at the row.
void ImprimirRecibo(const TDataSet& movimiento) {
  const TrecPOS& pos = LocalPOS;
  if (!pos.UsarImpresoraPOS) return;
  if (pos.ProtocoloImpresoraPOS == "TSPL")
    ImprimirReciboPorTSPL(movimiento, pos.Impresora);
  else
    ImprimirReciboPorPOS(movimiento, pos.Impresora);
}

bool ReimprimirMovCaja(const std::string& idMovCaja) {
  const TrecPOS& pos = LocalPOS;
  // This ticket exists only as ESC/POS commands, so a label printer gets false and no database
  // call is made.
  if (!pos.UsarImpresoraPOS || (pos.ProtocoloImpresoraPOS != "ESC/POS" && pos.ProtocoloImpresoraPOS != "RASTER"))
    return false;
  // Declared before the query, so the query is destroyed first, while its connection and
  // transaction still exist.
  TConexionDeLlamada llamada;
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  q.SetSQL("SELECT idPV, sTipoMovCaja, sObservacion, rImporte FROM MovCaja WHERE id = :id");
  q.ParamByName("id").SetAsString(idMovCaja);
  q.Open();
  if (q.IsEmpty()) return false;
  auto texto = [&](const char* campo) {
    const TField& f = q.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
  };
  auto linea = [](const std::string& t) { return ConvertirACodigoImpresora(t) + "\n"; };
  TTrabajoImpresion t{ComandoTablaDeCaracteres()};
  AgregarEncabezados(t, true);
  t.push_back(kSeparadorTicket);
  t.push_back("MOVIMIENTO DE CAJA\n");
  t.push_back(linea("PV : " + texto("idPV")));
  // The time of printing: the query does not read the movement's own date.
  t.push_back("FECHA : " + FechaHoraTicket(Now()) + "\n");
  t.push_back(kSeparadorTicket);
  t.push_back(linea(texto("sTipoMovCaja")));
  t.push_back(escpos::DobleAncho);
  const TField& importe = q.FieldByName("rImporte");
  t.push_back(linea("TOTAL:     " + ConSimbolo(importe.IsNull() ? Currency() : importe.AsCurrency())));
  t.push_back(escpos::TamanoNormal);
  t.push_back(kSeparadorTicket);
  const std::string observacion = texto("sObservacion");
  // An empty note is left out entirely, so it prints no blank line.
  if (!observacion.empty()) t.push_back(linea(observacion));
  t.push_back(linea("OPERADOR: " + pos.lastuser));
  t.push_back(kSeparadorTicket);
  t.push_back(escpos::Corte);
  EnviarTrabajoDeImpresion(pos.Impresora, "Movimiento de Caja", "Movimiento de Caja", t, true, false, true);
  // Reached only when sending did not raise; an error of the printer goes on to the caller instead
  // of becoming false.
  return true;
}

// Looks for the exact status text, blanks included, anywhere in the message. The result starts
// with its own line breaks and is empty when there is no match, so a caller can append it without
// testing.
std::string SugerenciaDeError(const std::string& error) {
  if (error.find("Bit  5 Poco papel") == std::string::npos) return {};
  return "\n\nSugerencia: Revise que la impresora tenga papel suficiente.";
}
