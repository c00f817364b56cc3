/*
 * Turns stored PSP and NCP sales into authorised vouchers, reports CAEA sales to the tax agency,
 * and builds the list, counts and texts for vouchers still pending. A conversion loads the stored
 * sale into a TCobrarVenta, runs the checkout's own steps on it and updates the stored sale only
 * if no error came back. A report rebuilds the sale's lines in memory, sends them and then marks
 * the sale in one transaction; TClienteCAEAFE offers that report to the background informing. Both
 * reach the main window through the EnlacesEinvoice hooks, testing each before use, and both
 * consult the switch PreguntarCliente. The pending list is shaped by which CAEA columns the local
 * Ventas table has.
 */
#include "einvoice/uConvertirPSPaFV.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "checkout/uCobrarVenta.h"
#include "checkout/uComprobanteLocal.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uRegistrosApi.h"
#include "data/uTotalesCaja.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "einvoice/uSolicitarCAE.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uRenglonesVenta.h"
#include "services/uInformarCAEAThread.h"

// Process-wide switch: while true, a conversion or a CAEA report made on the main thread asks for
// the customer. While false, a conversion takes the generic customer and a report keeps the sale's
// own. It is atomic because reports can also run on another thread.
std::atomic<bool> PreguntarCliente{false};

namespace {

// A missing column and a null value both read as empty text, so callers need no schema check but
// cannot tell the two cases apart.
std::string Campo(const TDataSet& ds, const std::string& nombre) {
  const TField* f = ds.FindField(nombre);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

int64_t Entero(const TDataSet& ds, const std::string& nombre) {
  const TField* f = ds.FindField(nombre);
  if (!f || f->IsNull()) return 0;
  try {
    return static_cast<int64_t>(std::llround(f->AsFloat()));
  } catch (const std::exception&) {
    return 0;
  }
}

// A point of sale or voucher number of a stored sale (the station's own or a
// synced one) as the authority takes it: 0 when empty or not a number, none
// when no 32-bit integer holds it.
std::optional<int32_t> Numero32(const TDataSet& ds, const std::string& nombre) {
  const TField* f = ds.FindField(nombre);
  if (!f || f->IsNull()) return 0;
  double n = 0;
  try {
    n = f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
  // Only the range failure becomes nullopt. A stored 3000000000 exceeds 2147483647 and gives none,
  // while an empty field gives a present 0, so callers must test the optional itself and not its
  // value.
  try {
    return RedondearAInt32(n);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

TParametrosSQL Id(const std::string& id) { return {TParametroSQL(1, TValor::Texto(id))}; }

// Positions the customers on the row whose field equals the text; false
// (the row unchanged) when none does.
bool Posicionar(TDataSet& clientes, const std::string& campo, const std::string& valor) {
  if (!clientes.Active() || !clientes.FindField(campo)) return false;
  // The cursor is the result: callers read the customer from the current row afterwards. The old
  // position is kept because a failed search leaves the cursor past the last row.
  const int antes = clientes.RecNo();
  for (clientes.First(); !clientes.Eof(); clientes.Next())
    if (Campo(clientes, campo) == valor) return true;
  if (antes > 0) clientes.SetRecNo(antes);
  return false;
}

// What ConvertirVentaPSPaFV clears at its end, whatever happened.
struct TFinConversion {
  // Set once the window shows the conversion's status text, so that the text is cleared only when
  // this conversion put it there.
  bool estado = false;
  ~TFinConversion() {
    // A destructor that lets an exception out ends the program, and this one may run while another
    // exception is already unwinding, so a failing hook is only logged.
    try {
      if (estado && EnlacesEinvoice.EstadoVentana) EnlacesEinvoice.EstadoVentana("");
      if (EnlacesEinvoice.LimpiarVenta) EnlacesEinvoice.LimpiarVenta();
    } catch (const std::exception& e) {
      LogErrorRutina("ConvertirVentaPSPaFV/LimpiarVenta", e.what());
    }
  }
};

}  // namespace

// The left join keeps lines whose product no longer exists; they get a code of two blanks and the
// type 'S'. sProducto prefers the line's own text and sNombre the product's name: with sConcepto
// 'Cafe chico' and product 'Cafe', sProducto is 'Cafe chico' and sNombre is 'Cafe'. The flags only
// add columns, and conExento needs Productos.bIVAExento to exist, or the statement fails.
std::string SQLRenglonesVenta(bool conEAN, bool conExento) {
  return std::string("SELECT COALESCE(CAST(P.sCodProducto AS TEXT), '  ') AS sCodProducto, ") +
         (conEAN ? "P.sEAN AS sEAN, " : "") + (conExento ? "P.bIVAExento AS __bIVAExento, " : "") +
         "CAST(COALESCE(NULLIF(VI.sConcepto, ''), P.sNombre) AS TEXT) AS sProducto, "
         "COALESCE(P.sTipoProducto, 'S') AS sTipoProducto, "
         "COALESCE(P.sNombre, VI.sConcepto) AS sNombre, VI.* "
         "FROM VentasItems VI LEFT JOIN Productos P ON P.id = VI.idProducto "
         "WHERE VI.idVenta = ? ORDER BY VI.idNumLinea";
}

// ---------------------------------------------------------------------------
// Conversion of a PSP sale.

void ConvertirVentaPSPaFV(const std::string& idVenta) {
  TkbmMemTable venta, items;
  CargarQueryDesdeFS("SELECT * FROM Ventas WHERE id = ?", Id(idVenta), venta);
  CargarQueryDesdeFS(SQLRenglonesVenta(true), Id(idVenta), items);
  // A sale that is not found, or that is no longer a PSP or NCP, ends the call silently, so
  // repeating the call on a converted sale does nothing. These exits come before TFinConversion
  // exists and therefore leave the window's current sale alone.
  if (!venta.Active() || venta.IsEmpty()) return;
  const std::string tipoGuardado = Campo(venta, "idTipoDoc");
  if (tipoGuardado != "PSP" && tipoGuardado != "NCP") return;

  // The main window's tables; without a window, tables of the conversion's
  // own.
  TTablasVentanaFE tablas;
  // Customers and lines are replaced one by one when the window does not supply them; the
  // remaining tables are passed on as the window gave them. The substitutes are declared at
  // function level because the checkout object keeps pointers to them.
  if (EnlacesEinvoice.TablasVentana) tablas = EnlacesEinvoice.TablasVentana();
  TkbmMemTable clientesPropios, renglonesPropios;
  if (!tablas.Clientes) {
    CargarQueryDesdeFS("SELECT * FROM Clientes WHERE DeletedOn IS NULL", clientesPropios);
    tablas.Clientes = &clientesPropios;
  }
  if (!tablas.Renglones) {
    DefinirRenglonesEnMemoria(renglonesPropios);
    tablas.Renglones = &renglonesPropios;
  }

  // Its place matters: declared after the tables and before the checkout object, it is destroyed
  // after c but while the tables still exist. From here on every exit, by return or by exception,
  // clears the window's sale.
  TFinConversion fin;
  TCobrarVenta c;
  c.dsClientes = tablas.Clientes;
  c.dsRenglones = tablas.Renglones;
  c.dsProductos = tablas.Productos;
  c.dsVendedores = tablas.Vendedores;
  c.dsPedidos = tablas.Pedidos;
  // Unattended re-issue: no questions, no recovered CAE, no new PSP.
  c.SinPreguntas = true;
  c.SinContingencia = true;
  c.Interactivo = true;
  c.IdVenta = Campo(venta, "id");
  c.Mesa = 0;
  c.ListaPrecios = 1;
  c.EsPSP = false;
  c.IdPedidoACerrar.clear();
  // The stored voucher decides what it is re-issued as, not the window's
  // sale mode: a pending credit note becomes the credit note of the invoice
  // it stored as its associated voucher, a pending sale an invoice.
  const bool notaCredito = tipoGuardado == "NCP";
  c.TipoVenta = notaCredito ? TTipoVenta::tvNC : TTipoVenta::tvVenta;
  c.NCTipoDoc.clear();
  c.NCNumero = 0;
  c.NCPuntoVenta = 0;
  if (notaCredito) {
    const std::optional<int32_t> ncPV = Numero32(venta, "idNCPV");
    const std::optional<int32_t> ncNumero = Numero32(venta, "idNCNumDoc");
    // An empty associated number counts as 0 and passes this test; only one beyond 32 bits stops
    // the conversion, before the window's sale is cleared or anything is requested.
    if (!ncPV || !ncNumero)
      throw Exception(
          "La nota de crédito tiene un punto de venta o un número asociado fuera de rango: no se puede "
          "facturar.");
    c.NCTipoDoc = Campo(venta, "idNCTipoDoc");
    c.NCPuntoVenta = *ncPV;
    c.NCNumero = *ncNumero;
  }

  // Any sale in progress on the window gives way to the stored lines: the
  // window clears it (its line panels with it) before they are loaded.
  if (EnlacesEinvoice.LimpiarVenta) EnlacesEinvoice.LimpiarVenta();
  // Covers the conversion's own table and a window without the LimpiarVenta hook; leftover lines
  // would otherwise be invoiced together with the stored ones.
  if (tablas.Renglones->Active() && !tablas.Renglones->IsEmpty()) tablas.Renglones->EmptyDataSet();
  c.CargarRenglonesDesdeItems(items);

  // The amounts are read from the stored sale rather than summed from the lines just loaded.
  // TotalACobrar is set to the same total, so the payment form and the sale agree.
  c.Total = venta.FieldByName("rTotBruto").AsCurrency();
  c.FormCobrar.TotalACobrar = c.Total;
  c.Neto = venta.FieldByName("rTotNeto").AsCurrency();
  c.Descuentos = venta.FieldByName("rTotDescuento").AsCurrency();
  c.Impuestos = venta.FieldByName("rTotImpuestos").AsCurrency();
  c.Promociones = venta.FieldByName("rTotPromociones").AsCurrency();

  TkbmMemTable& clientes = *tablas.Clientes;
  if (PreguntarCliente) {
    const std::string titulo = "Cliente para " + tipoGuardado + "-" + std::to_string(Entero(venta, "idPV")) + "-" +
                               std::to_string(Entero(venta, "idNumDoc"));
    std::string elegido;
    const bool ok =
        EnlacesEinvoice.ElegirCliente && EnlacesEinvoice.ElegirCliente(titulo, Campo(venta, "idCliente"), elegido);
    // Without a chooser, or when the operator cancels, the sale stays as it was stored and no
    // error is raised.
    if (!ok) return;
    Posicionar(clientes, "id", elegido);
    if (EnlacesEinvoice.EstadoVentana) {
      EnlacesEinvoice.EstadoVentana("Convirtiendo PSP");
      fin.estado = true;
    }
  } else {
    // The company's generic customer (Parametros.idClienteGenerico, loaded
    // into the station's settings; default 1).
    Posicionar(clientes, "sCodCliente", std::to_string(LocalPOS.idClienteGenerico));
  }
  // Read from the row the cursor is on, so the customer must be positioned before this line.
  c.NombreCliente = Campo(clientes, "sRazonSocial");

  // The steps below depend on their order. An occasional customer ends the conversion without a
  // voucher; then the sale condition and the voucher are initialised for the chosen customer.
  // ErrorFE is emptied just before the request because it is the only sign of failure checked
  // afterwards.
  if (c.EsClienteEventual()) return;
  c.InicializarCondicionDeVenta();
  c.InicializarComprobante();
  c.UsaCAEA = false;
  c.ErrorFE.clear();
  VerificarYHacerFacturaElectronica(c);
  // Thrown before the stored sale is updated, so a sale whose authorisation failed remains pending
  // and can be converted again.
  if (!c.ErrorFE.empty()) throw Exception(c.ErrorFE);
  c.ActualizarVentaConvertida();
  LogDebug("Imprimir");
  try {
    if (EnlacesCobro.ImprimirDespuesDeGuardar) EnlacesCobro.ImprimirDespuesDeGuardar(c);
  } catch (const std::exception& e) {
    // The invoice is authorised and stored: on an e-invoice station the
    // printer's failure does not undo it.
    if (LocalPOS.iTipoPV != 3) throw;
    LogErrorRutina("ConvertirVentaPSPaFV/Imprimir", e.what());
  }
}

// ---------------------------------------------------------------------------
// CAEA informing.

namespace {

// Whether the local products table has the exempt flag (older schemas lack
// it: no line is then exempt).
bool ProductosConExento() {
  // The column names are compared in lower case, so the spelling used by the local schema does not
  // matter. If the structure cannot be read, the answer is false and the query leaves the column
  // out.
  std::vector<std::string> columnas;
  if (!CreaEstructuraEnStringList("Productos", columnas)) return false;
  return std::any_of(columnas.begin(), columnas.end(),
                     [](const std::string& c) { return AMinusculas(c) == "bivaexento"; });
}

// A missing or null amount counts as zero, so items stored without one of these taxes are still
// copied.
Currency ImporteDe(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// A stored item's IIBB (rValorDGR), VAT perception (rValorPercepIVA),
// internal tax (rValorImpInterno, stored for the whole quantity) and RG
// 5329/23 rate (rPorcOtrosImpuestos, 3 or 1.5 % of the net) into the sale
// line's columns.
void CopiarImportesDeItem(const TDataSet& item, TDataSet& renglon) {
  renglon.FieldByName("rIIBB").SetAsCurrency(ImporteDe(item, "rValorDGR"));
  renglon.FieldByName("rPercepcionIVA").SetAsCurrency(ImporteDe(item, "rValorPercepIVA"));
  // The sale line holds the internal tax per unit, so the stored amount is divided by the
  // quantity: 12.00 over 4 units gives 3.00. A zero quantity gives zero instead of a division by
  // zero.
  const Currency cantidad = ImporteDe(item, "rCantidad");
  const Currency interno = ImporteDe(item, "rValorImpInterno");
  renglon.FieldByName("rValorImpInterno")
      .SetAsCurrency(cantidad == Currency() ? Currency() : interno / cantidad);
  // The stored field is a rate and the line wants an amount: a net of 1000.00 at 3 % gives 1000 *
  // 3 / 100 = 30.00.
  renglon.FieldByName("__ValorRG532923")
      .SetAsCurrency(Currency::MulDiv(ImporteDe(item, "rNeto"), ImporteDe(item, "rPorcOtrosImpuestos"),
                                      Currency::FromInt(100)));
}

}  // namespace

void ElegirClienteDeVenta(const std::string& idClienteVenta, std::string& idElegido, const std::string& titulo) {
  // The sale's own customer is the default and is what remains off the main thread, without a
  // chooser or with the switch off. The chooser's result is not tested: elegido starts as the
  // sale's customer, so if the chooser leaves it untouched, that customer stays.
  idElegido = idClienteVenta;
  if (!PreguntarCliente || !TThread::EsHiloPrincipal() || !EnlacesEinvoice.ElegirCliente) return;
  std::string elegido = idClienteVenta;
  EnlacesEinvoice.ElegirCliente(titulo, idClienteVenta, elegido);
  idElegido = elegido;
}

// Reports one stored CAEA sale. Expected refusals come back in error, but a customer that cannot
// be found raises Exception, so a caller has to handle both. The mark in the database is written
// last, after approval.
void InformarVentaCAEA(const std::string& idVenta, std::string& error, bool /*soloEstePV*/) {
  TkbmMemTable venta, items;
  CargarQueryDesdeFS(
      "SELECT *, strftime('%Y%m%d%H%M%S', datetime(fDocumento, 'localtime')) AS fCAEA FROM Ventas WHERE id = ?",
      Id(idVenta), venta);
  CargarQueryDesdeFS(SQLRenglonesVenta(false, ProductosConExento()), Id(idVenta), items);
  if (!venta.Active() || venta.IsEmpty()) return;
  const TField* pvCAEA = venta.FindField("idPVCAEA");
  const TField* informado = venta.FindField("fCAEAInformado");
  // A sale without a CAEA point of sale, or one already informed, needs no report: the call
  // returns and leaves error as the caller passed it.
  if (!pvCAEA || !informado || Entero(venta, "idPVCAEA") == 0 || !informado->IsNull()) return;

  const bool electronica = LocalPOS.iTipoPV == 3;
  // Sales must be informed in date order, so an older one still pending blocks this one. The check
  // comes before the customer question, so the operator is not asked for a report that cannot go
  // out.
  if (electronica && ContarCAEASinInformarAnteriores(idVenta, false)) {
    error = "Hay CAEA sin informar con fechas anteriores, anule esas ventas o informelas primero.";
    return;
  }

  const std::string tipoGuardado = Campo(venta, "idTipoDoc");
  std::string idCliente;
  ElegirClienteDeVenta(Campo(venta, "idCliente"), idCliente,
                       "Cliente para " + tipoGuardado + "-" + std::to_string(Entero(venta, "idPVCAEA")) + "-" +
                           std::to_string(Entero(venta, "idNumDoc")));
  TkbmMemTable cliente;
  CargarQueryDesdeFS("SELECT * FROM Clientes WHERE id = ?", Id(idCliente), cliente);
  if (!cliente.Active() || cliente.IsEmpty())
    throw Exception("No se puede identificar al cliente asociado a la venta. idVenta:" + idVenta);

  // The letter of the voucher follows the customer's VAT condition, and the second argument tells
  // whether the stored type is anything other than an invoice.
  const std::string tipo = ObtenerTipoNotaDeCredito(Campo(cliente, "sCondicionIVA"), !EsFactura(tipoGuardado));

  TkbmMemTable renglones;
  try {
    DefinirRenglonesEnMemoria(renglones);
    int32_t linea = 1;
    for (items.First(); !items.Eof(); items.Next(), ++linea) {
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(linea);
      // A column is copied only when both tables have it and the item has a value. That is how
      // __bIVAExento is left at the new row's default when the older products table lacks it.
      for (const char* c : {"idProducto", "rCantidad", "sCodProducto", "sTipoProducto", "sNombre", "rPrecioU", "rNeto",
                            "rPorcIVA", "rPorcDGR", "rDescuentos", "rPromociones", "rTotal", "rImpuestos", "rCostoU",
                            "__bIVAExento"}) {
        const TField* origen = items.FindField(c);
        TField* destino = renglones.FindField(c);
        if (origen && destino && !origen->IsNull()) destino->SetValue(origen->Value());
      }
      // The other taxes the report declares, stored under the item's own
      // names: so the report is the voucher that was printed.
      CopiarImportesDeItem(items, renglones);
      renglones.Post();
    }
  } catch (const std::exception& e) {
    // An exception between Append and Post leaves a half-filled row in edit state; it is cancelled
    // before the failure is handed back as text.
    if (renglones.State() == TDataSetState::dsInsert || renglones.State() == TDataSetState::dsEdit)
      renglones.Cancel();
    error = e.what();
    return;
  }

  // Other station types stop here: the customer and the lines have been read, but nothing is sent
  // or marked.
  if (!electronica) return;
  error.clear();
  // A text column may hold something that is not a number. Only digits are accepted after
  // trimming: " 12 " gives 12, while "" or "A12" gives none, which is sent below as -1. A column
  // of another type is read directly.
  const std::optional<int64_t> pv = [&]() -> std::optional<int64_t> {
    const TField* f = venta.FindField("idPVCAEA");
    if (f->DataType() == TFieldType::ftString) {
      const std::string s = RecortarBlancos(f->AsString());
      if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    }
    return Entero(venta, "idPVCAEA");
  }();
  // The point of sale, and a credit note's invoice, go to the authority: a
  // number no 32-bit integer holds is refused, never reported as another.
  const std::optional<int32_t> pvCAEA32 = Numero32(venta, "idPVCAEA");
  const bool notaCredito = !EsFactura(tipoGuardado);
  // For an invoice both associated numbers are a present 0, not an absent value, so the range test
  // below can refuse only a credit note on their account.
  const std::optional<int32_t> ncPV = notaCredito ? Numero32(venta, "idNCPV") : 0;
  const std::optional<int32_t> ncNumero = notaCredito ? Numero32(venta, "idNCNumDoc") : 0;
  if ((pv && !pvCAEA32) || !ncPV || !ncNumero) {
    error = "La venta tiene un punto de venta o un número fuera de rango: no se puede informar el CAEA.";
    return;
  }
  // Passed to the report as a variable, and written back below to the sale and its items, so all
  // rows carry the number in use after the report.
  int32_t numero = static_cast<int32_t>(Entero(venta, "idNumDoc"));
  TFEResult r;
  InformarComprobanteCAEA(r, tipo, pv ? *pvCAEA32 : -1, renglones, cliente, Campo(venta, "CAE"), Campo(venta, "fCAEA"),
                          error, numero, Campo(venta, "idNCTipoDoc"), *ncPV, *ncNumero);
  // A refusal replaces any text already in error with the result code, and returns before the
  // database is touched.
  if (!r.Aprobado) {
    error = "Error al informar CAEA " + r.Resultado;
    return;
  }
  error.clear();
  // The mark and the reported number go together: a sale marked informed
  // under its old number (or renumbered and still pending) would be
  // reported again or printed with a number the authority never saw.
  try {
    TTransaccionComprobante t;
    t.Agregar({"UPDATE Ventas SET UpdatedOn = NULL, fCAEAInformado = ?, idNumDoc = ? WHERE id = ?",
               {TParametroSQL(1, TValor::Texto(FechaAISO(Now()))), TParametroSQL(2, TValor::Entero(numero)),
                TParametroSQL(3, TValor::Texto(idVenta))}},
              "Ventas", "Error al marcar la venta como informada: ");
    t.Agregar({"UPDATE VentasItems SET idNumDoc = ? WHERE idVenta = ?",
               {TParametroSQL(1, TValor::Entero(numero)), TParametroSQL(2, TValor::Texto(idVenta))}},
              "VentasItems", "Error al numerar los items de la venta: ");
    t.Confirmar();
  } catch (const std::exception& e) {
    // At this point the report was approved but the transaction failed, so the text tells the
    // caller that the sale is still stored as pending.
    error = e.what();
    LogErrorRutina("InformarVentaCAEA", error);
  }
}

// ---------------------------------------------------------------------------
// The background informing's client.

namespace {

// Adapter that lets the background informing use this module's login, last-number query and report
// through IClienteCAEA, without depending on their concrete types.
class TClienteCAEAFE : public IClienteCAEA {
 public:
  void TicketAcceso(std::string& token, std::string& sign) override {
    // Both texts are emptied first, so a failed login is recognised by an empty token and sign; no
    // exception derived from std::exception leaves the login. The ticket is read only after the
    // login succeeded.
    token.clear();
    sign.clear();
    try {
      if (!LoginAfipWSFE()) return;
    } catch (const std::exception& e) {
      LogInformes("Error al obtener el ticket de acceso: " + std::string(e.what()));
      return;
    }
    const TTicketAcceso t = TAFIPFEv1::Ticket("wsfe");
    token = t.Token;
    sign = t.Sign;
  }
  TUltimoAutorizado ConsultarUltimoAutorizado(int64_t cuit, const std::string& token, const std::string& sign,
                                              int32_t puntoDeVenta, const std::string& tipoComprobante) override {
    // A failure arrives in the ok and Error fields, so the caller must test ok before it relies on
    // Numero.
    TFEConsultarUltimoAutorizadoResult r;
    TAFIPFEv1::ConsultarUltimoAutorizadoWSFEv1(r, cuit, token, sign, puntoDeVenta, tipoComprobante);
    TUltimoAutorizado u;
    u.ok = r.Ok;
    u.PuntoDeVenta = r.PtoVta;
    u.TipoComprobante = tipoComprobante;
    u.Numero = r.CbteNro;
    u.Error = r.Error;
    return u;
  }
  // The leading :: in the call picks the free function; without it the method would call itself
  // without end.
  void InformarVentaCAEA(const std::string& idVenta, std::string& error, bool soloEstePV) override {
    ::InformarVentaCAEA(idVenta, error, soloEstePV);
  }
};

}  // namespace

std::shared_ptr<IClienteCAEA> CrearClienteCAEAFE() { return std::make_shared<TClienteCAEAFE>(); }

// ---------------------------------------------------------------------------
// The pending-vouchers listing.

namespace {

// The point of sale shown: the CAEA one when the sale has it.
std::string PuntoVentaMostrado(bool conIdPVCAEA) {
  // The column may be named only when it exists, because SQLite rejects the whole statement for an
  // unknown column. With it, a sale with idPVCAEA 7 and idPV 2 shows 7, and one with idPVCAEA 0
  // shows 2.
  return conIdPVCAEA ? "(CASE WHEN V.idPVCAEA <> 0 THEN V.idPVCAEA ELSE V.idPV END)" : "V.idPV";
}

// The expression of each grid field in the list, as searched.
std::string ExpresionCampo(const std::string& campo, bool conIdPVCAEA) {
  // Searching uses the same formatted text as the grid, so typing part of a date as displayed,
  // such as 05/03, finds it.
  if (campo == "fCarga") return "strftime('%d/%m/%Y %H:%M:%S', datetime(V.fCarga, 'localtime'))";
  if (campo == "idTipoDoc") return "V.idTipoDoc";
  if (campo == "idPV") return "CAST(" + PuntoVentaMostrado(conIdPVCAEA) + " AS INTEGER)";
  if (campo == "idNumDoc") return "CAST(V.idNumDoc AS INTEGER)";
  // The sign comes from iAplicStock: a stored total of 100 shows as 100 when it is -1 and as -100
  // when it is 1. The search compares the signed value, as the list shows it.
  if (campo == "rTotBruto") return "(V.rTotBruto * -V.iAplicStock)";
  if (campo == "rTotSaldo") return "V.rTotSaldo";
  if (campo == "rTotNeto") return "(V.rTotNeto * -V.iAplicStock)";
  if (campo == "rTotPromDesc") return "((V.rTotDescuento + V.rTotPromociones) * -V.iAplicStock)";
  if (campo == "rTotImpuestos") return "(V.rTotImpuestos * -V.iAplicStock)";
  return "COALESCE(C.sRazonSocial, '--CLIENTE ELIMINADO--')";
}

}  // namespace

const std::vector<TColumnaPendientes>& ColumnasVentasPendientes() {
  // Built once and shared. It also serves as the list of accepted search fields, so a column added
  // here needs its own case in ExpresionCampo, or searching it would compare the customer's name.
  static const std::vector<TColumnaPendientes> columnas = {
      {"fCarga", "Fecha"},         {"idTipoDoc", "Tipo"},        {"idPV", "PV"},
      {"idNumDoc", "Numero"},      {"rTotBruto", "Total"},       {"rTotSaldo", "Saldo"},
      {"rTotNeto", "Neto"},        {"rTotPromDesc", "Prom./Desc."}, {"rTotImpuestos", "Impuestos"},
      {"sRazonSocial", "Cliente"},
  };
  return columnas;
}

bool EsCampoBusquedaValido(const std::string& campo) {
  for (const auto& c : ColumnasVentasPendientes())
    if (campo == c.Campo) return true;
  return false;
}

// Returns the statement together with its parameters; nothing is run here. Both flags must
// describe the real Ventas table, since they decide which columns the text names.
TSentenciaSQL ConsultaVentasPendientes(const TFiltroPendientes& f, bool conIdPVCAEA, bool conFCAEAInformado) {
  // The point of sale and number are padded by taking the last digits of a zero-prefixed text: 12
  // and 345 give 0012-00000345.
  const std::string pv = PuntoVentaMostrado(conIdPVCAEA);
  auto signo = [](const std::string& c) { return "(V." + c + " * -V.iAplicStock) AS " + c; };
  std::string s = "SELECT V.id";
  if (conIdPVCAEA) s += ", V.idPVCAEA, strftime('%Y%m%d%H%M%S', datetime(V.fDocumento, 'localtime')) AS fCAEA";
  if (conFCAEAInformado) s += ", V.fCAEAInformado";
  s += ", strftime('%d/%m/%Y %H:%M:%S', datetime(V.fCarga, 'localtime')) AS fCarga"
       ", strftime('%d/%m/%Y %H:%M:%S', datetime(V.fDocumento, 'localtime')) AS fDocumento"
       ", V.idTipoDoc, CAST(" + pv + " AS INTEGER) AS idPV, CAST(V.idNumDoc AS INTEGER) AS idNumDoc"
       ", V.CAE, V.CAEFchVto, V.sCodVendedor"
       ", substr('0000' || CAST(" + pv + " AS INTEGER), -4) || '-' || substr('00000000' || CAST(V.idNumDoc AS INTEGER), -8)"
       " AS Comprobante"
       ", COALESCE(C.sRazonSocial, '--CLIENTE ELIMINADO--') AS sRazonSocial"
       ", COALESCE(C.sCUIT, V.DocNro) AS sCuit"
       ", (CASE V.idTipoDoc WHEN 'FCA' THEN '01' WHEN 'NDA' THEN '02' WHEN 'NCA' THEN '03' WHEN 'FCB' THEN '06'"
       " WHEN 'NDB' THEN '07' WHEN 'NCB' THEN '08' WHEN 'FCC' THEN '11' WHEN 'NDC' THEN '12' WHEN 'NCC' THEN '13'"
       " ELSE 'ERROR' END) || (CASE WHEN length(V.CAE) > 2 THEN substr('0000' || CAST(" + pv +
       " AS INTEGER), -4) || V.CAE || V.CAEFchVto ELSE NULL END) AS ImpresionCAE"
       ", C.sDomicilio, C.sLocalidad, C.sCondicionIVA, V.bAnulado, V.sCondVenta"
       ", " + signo("rTotNeto") + ", " + signo("rTotDescuento") +
       ", ((V.rTotDescuento + V.rTotPromociones) * -V.iAplicStock) AS rTotPromDesc"
       ", " + signo("rTotImpuestos") + ", " + signo("rTotBruto") +
       ", V.idNCTipoDoc, V.idNCPV, V.idNCNumDoc, V.iAplicStock, V.rTotSaldo, V.idCliente"
       " FROM Ventas V LEFT JOIN Clientes C ON C.id = V.idCliente";

  TParametrosSQL p;
  // Appends the value under the next position and returns its placeholder. Positions follow the
  // order of the calls, so each call must stand where its question mark appears in the statement.
  auto valor = [&p](TValor v) {
    p.emplace_back(static_cast<int>(p.size() + 1), std::move(v));
    return std::string("?");
  };
  const bool psp = f.Modo == TModoPendientes::PSPPorFacturar;
  std::string w = " WHERE C.id = V.idCliente";
  if (f.SoloEstePV) w += " AND V.idPV = " + valor(TValor::Entero(LocalPOS.IdPVActual));
  // Whole days are covered at both ends: the start is cut to midnight and the end is moved to
  // 0.999999 of its day, just before the next midnight. Dates picked as 1 to 3 therefore include a
  // sale made late on the 3rd.
  if (psp && f.FiltroDeFecha) {
    w += " AND V.fDocumento >= " + valor(TValor::Texto(FechaAISO(std::floor(f.Desde))));
    w += " AND V.fDocumento <= " + valor(TValor::Texto(FechaAISO(std::floor(f.Hasta) + 0.999999)));
  }
  if (psp)
    w += " AND (V.idTipoDoc = 'PSP' OR V.idTipoDoc = 'NCP')";
  else if (conIdPVCAEA && conFCAEAInformado)
    w += " AND (V.idPVCAEA <> 0) AND (V.fCAEAInformado IS NULL OR V.fCAEAInformado = '')";
  else
    // Without the CAEA columns no sale can be a pending CAEA sale.
    w += " AND 0";
  if (psp && !f.Busqueda.empty()) {
    // Column names cannot be bound as parameters, so an unknown field falls back to the customer's
    // name and the caller's text never enters the SQL. The searched text itself is bound; a % or _
    // in it still works as a LIKE wildcard.
    const std::string campo = EsCampoBusquedaValido(f.CampoBusqueda) ? f.CampoBusqueda : "sRazonSocial";
    w += " AND " + ExpresionCampo(campo, conIdPVCAEA) + " LIKE " + valor(TValor::Texto("%" + f.Busqueda + "%"));
  }
  w += " AND V.rTotBruto > 0.3 AND V.DeletedOn IS NULL";
  if (conIdPVCAEA && conFCAEAInformado)
    w += " AND (V.idTipoDoc = 'PSP' OR (V.idPVCAEA <> 0 AND V.fCAEAInformado IS NULL))";
  else
    w += " AND (V.idTipoDoc = 'PSP' OR V.idTipoDoc = 'NCP')";
  s += w + " ORDER BY datetime(V.fDocumento)";
  // The order is oldest first, so the limit keeps the ten oldest pending sales.
  if (!f.VerVentas) s += " LIMIT 10";
  return {s, p};
}

TConteosCAE ContarVentasCAE(const TFiltroPendientes& f, bool conIdPVCAEA) {
  TParametrosSQL fechas;
  // Each condition passed to contar ends in AND, so something must follow it; this always-true
  // comparison stands in when there is no date range.
  std::string parteFecha = " 'T'='T'";
  if (f.Modo == TModoPendientes::PSPPorFacturar && f.FiltroDeFecha) {
    parteFecha = " fDocumento >= ? AND fDocumento <= ?";
    fechas = {TParametroSQL(1, TValor::Texto(FechaAISO(std::floor(f.Desde)))),
              TParametroSQL(2, TValor::Texto(FechaAISO(std::floor(f.Hasta) + 0.999999)))};
  }
  const std::string base = "rTotBruto > 0.3 AND DeletedOn IS NULL AND bAnulado <> 'T'";
  // Joins the common filter, the condition and the date part, in that order; the date placeholders
  // come last and are the only ones. A query that yields no value counts as 0.
  auto contar = [&](const std::string& condicion) {
    const int32_t n = ObtenerValorTablaInt("Count(1)", "Ventas", base + condicion + parteFecha, fechas);
    return n == kSinValorEntero ? 0 : n;
  };
  TConteosCAE c;
  c.ConCAE = contar(" AND (CAE IS NOT NULL AND CAE <> '') AND (CAEFchVto IS NOT NULL AND CAE <> '') AND");
  // Without the column these two queries could not run, so their counts stay as TConteosCAE
  // initialises them.
  if (conIdPVCAEA) {
    c.CAEAInformado = contar(
        " AND (idPVCAEA <> 0) AND (CAE IS NOT NULL AND CAE <> '') AND (fCAEAInformado IS NOT NULL AND "
        "fCAEAInformado <> '') AND");
    c.CAEASinInformar = contar(
        " AND (idPVCAEA <> 0) AND (CAE IS NOT NULL AND CAE <> '') AND (fCAEAInformado IS NULL OR "
        "fCAEAInformado = '') AND");
  }
  return c;
}

int32_t PorcentajeConteo(int32_t n, int32_t total) {
  // A total of 0 gives -1 as a mark for no percentage, which also avoids the division. Otherwise
  // halves round away from zero: 1 of 8 is 12.5 and gives 13.
  if (total == 0) return -1;
  return static_cast<int32_t>(std::lround(static_cast<double>(n) * 100.0 / total));
}

std::string EtiquetaPorcentaje(const std::string& prefijo, int32_t n, int32_t total) {
  // For example, a prefix of "CAE: " with 1 of 8 gives "CAE: 13% (1)"; with a total of 0 the
  // percentage shown is -1.
  return prefijo + std::to_string(PorcentajeConteo(n, total)) + "% (" + std::to_string(n) + ")";
}

TColumnasCAEA ColumnasCAEAVentas() {
  std::vector<std::string> columnas;
  TColumnasCAEA r;
  // If the structure cannot be read, both flags stay false, which makes the CAEA list empty while
  // the PSP list still works.
  if (!CreaEstructuraEnStringList("Ventas", columnas)) return r;
  for (const std::string& c : columnas) {
    const std::string m = AMinusculas(c);
    r.idPVCAEA = r.idPVCAEA || m == "idpvcaea";
    r.fCAEAInformado = r.fCAEAInformado || m == "fcaeainformado";
  }
  return r;
}

std::string PreguntaMarcarInformado(const std::string& ultimoError, const std::string& tipo, int64_t puntoVenta,
                                    int64_t numero, const std::string& total) {
  const std::string pregunta = "¿Usted desea marcarlo como informado a la AFIP?";
  // The case is recognised by the wording of the service's message, so this text must match it
  // exactly. Any other error is shown as it came, followed by the question.
  if (ultimoError.find("La fecha del comprobante (CbteFch) debe ser mayor") == std::string::npos)
    return ultimoError + " " + pregunta;
  return "El comprobante " + tipo + " - " + std::to_string(puntoVenta) + " - " + std::to_string(numero) +
         " por un importe de $" + total +
         " NO SE PUEDE INFORMAR a la AFIP debido a que hay un documento más nuevo informado.\n"
         "Es necesario verificar previamente en la página de la AFIP en el sector “MIS COMPROBANTES”  y luego "
         "seleccionar la opción “EMITIDOS”,  para este punto de venta, si ya se encuentra informado. Si Usted lo "
         "encuentra se puede marcar como ya INFORMADO en el sistema KESTROVA, caso contrario comuníquese con "
         "nosotros.\n" +
         pregunta;
}

bool MarcarCAEAInformadoAMano(const std::string& idVenta, std::string& error) {
  // Any non-empty date takes the sale out of the pending filters, and this fixed one also sets it
  // apart from a sale marked by a report. The voucher number is not changed. The return value and
  // error are those of EjecutarQuery.
  return EjecutarQuery("Ventas", "UPDATE Ventas SET UpdatedOn = NULL, fCAEAInformado = ? WHERE id = ?",
                       {TParametroSQL(1, TValor::Texto(kFechaCAEAMarcadoAMano)), TParametroSQL(2, TValor::Texto(idVenta))},
                       error);
}

void CargarVentasPendientes(const TFiltroPendientes& f, TkbmMemTable& ventas) {
  const TColumnasCAEA c = ColumnasCAEAVentas();
  const TSentenciaSQL s = ConsultaVentasPendientes(f, c.idPVCAEA, c.fCAEAInformado);
  // Into a fresh table first: a failed read (logged by the runner) must not
  // leave the old rows to be acted upon.
  TkbmMemTable nuevas;
  CargarQueryDesdeFS(s.Texto, s.Parametros, nuevas);
  if (!nuevas.Active()) throw Exception("Error al cargar las ventas pendientes.");
  // The caller's table is closed only once the new rows are in memory, so a failed read raises
  // with the table as it was.
  ventas.Close();
  CopiarDatasetEnMemoria(ventas, nuevas, true);
  ventas.First();
}

void CargarRenglonesVentaPendiente(const std::string& idVenta, TkbmMemTable& renglones) {
  CargarQueryDesdeFS(SQLRenglonesVenta(false), Id(idVenta), renglones);
}

void CargarPagosVenta(const std::string& idVenta, TkbmMemTable& pagos) {
  // Lists the sale's cash movements newest first. The order uses the stored date, because the
  // formatted text starts with the day and would sort 02/01 before 31/12 of the year before.
  CargarQueryDesdeFS(
      "SELECT strftime('%d/%m/%Y %H:%M:%S', datetime(fMovimiento, 'localtime')) AS fMovimiento, sCondPago, sRefPago, "
      "rImporte, sOperadorCreacion FROM MovCaja WHERE idVenta = ? ORDER BY datetime(fMovimiento) DESC",
      Id(idVenta), pagos);
}

bool ExisteCAEASinInformar(const std::string& idVenta, int64_t idPVCAEA, bool sinInformar, bool soloEstePV) {
  // The tests that need no query come first. True means that older CAEA sales are pending and have
  // been listed for the operator, so the caller should not go on with this one.
  if (idPVCAEA == 0 || !sinInformar || LocalPOS.iTipoPV != 3) return false;
  if (!ContarCAEASinInformarAnteriores(idVenta, soloEstePV)) return false;
  ListarCAEASinInformarAnteriores(idVenta, soloEstePV);
  return true;
}
