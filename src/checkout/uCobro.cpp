/*
 * Runs one collection at the checkout: it offers payment media, turns the typed amount into
 * payment lines, and ends by setting ModalResult to accepted or cancelled. The free functions
 * first read payment types, plans and settings, and VentaCobroDeVenta wraps the sale in callbacks.
 * IniciarCobro must come before the cashier's actions; it builds the media list and registers the
 * collection with the providers. btnAgregarClick then goes through AgregarMedio, which asks a
 * provider when the medium needs one, and afterwards discounts, cash and labels are recomputed.
 * Approved electronic payments are also tracked in pagosElectronicos_, so deleting a line or
 * cancelling has to reverse them first.
 */
#include "checkout/uCobro.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "checkout/uComprobanteLocal.h"
#include "checkout/uEnlacesCobro.h"
#include "checkout/uSaldoAfiliado.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uCustomerDisplay.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaACobrar.h"
#include "sale/uVentaEnCurso.h"

namespace {

// Tolerance of one cent for comparing amounts. The raw value counts ten-thousandths, so 100 raw
// units make 0.01.
const Currency kCentavo = Currency::FromRaw(100);  // 0.01

std::string Texto(const TValor& v) { return std::string(v.texto()); }
// Reads a column as a number whatever type the database gave it. Text goes through atoi, so "12.3"
// gives 12 and "abc" gives 0; a real loses its decimals, and other types, null included, give 0.
int32_t Entero(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Entero) return static_cast<int32_t>(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return static_cast<int32_t>(v.real());
  if (v.tipo() == TValor::Tipo::Texto) return static_cast<int32_t>(std::atoi(Texto(v).c_str()));
  return 0;
}
// Unlike Entero, text is not parsed here: a text value gives zero, like a null one.
Currency Moneda(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Real) return Currency::FromDouble(v.real());
  if (v.tipo() == TValor::Tipo::Entero) return Currency::FromInt(v.entero());
  return Currency();
}

// Counts the bytes that do not start with the bits 10, since those continue a character. "ñ" takes
// two bytes and counts as one, so length limits follow what the cashier sees typed.
size_t Caracteres(const std::string& s) {  // UTF-8 code points
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
std::string SinGuiones(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
  return s;
}
// "YYYY-MM-DD..." as the PIN pad's refund date "DDMMYYYY"; "" when shorter.
std::string FechaPinPad(const std::string& iso) {
  // "2024-03-09 10:15" gives "09032024": characters 8-9, then 5-6, then 0-3. Whatever follows the
  // tenth character is ignored.
  return iso.size() >= 10 ? iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(0, 4) : std::string();
}
// The amount as the provider dialogs show it: two decimals and the symbol.
std::string Etiqueta(Currency v) { return AgregarSimboloMoneda(FormatearMonedaConMiles(v, 2)); }

// Indexed by MedioCliSiTef, 0 to 2. The order must match the three parallel arrays in
// AgregarPinPad and the option chosen in CargarMediosDePago.
const char* const kMediosCliSiTef[] = {"Debito", "Credito", "Billetera QR"};

}  // namespace

std::string TextoMoneda(Currency v) { return AgregarSimboloMoneda(TextoImporte(v)); }
// The configured number of decimals is held between 0 and 4: a setting of 7 shows four decimals
// and a negative one shows none.
std::string TextoImporte(Currency v) {
  return FormatearMonedaConMiles(v, std::clamp(LocalPOS.iCantidadDecimales, 0, 4));
}
// The checks below compare magnitudes through this, so a negative total and a positive one follow
// the same arithmetic.
Currency Abs(Currency v) { return v < Currency() ? -v : v; }
Currency Redondear2(Currency v) { return RedondearMoneda(v, 2); }

// ---------------------------------------------------------------------------
// Reading the tables.

std::vector<TTipoCondPagoCobro> LeerTiposCondPagoCobro() {
  std::vector<TTipoCondPagoCobro> r;
  // The column order of the query must follow the member order of TTipoCondPagoCobro, because each
  // row is filled by position.
  for (const auto& f : LeerFilasComprobante("TiposCondPago",
                                            "SELECT id, sCondPago, sDescripcion, iTipo FROM TiposCondPago WHERE "
                                            "bActivo<>'F' AND DeletedOn IS NULL ORDER BY sDescripcion",
                                            {}))
    r.push_back({Texto(f[0]), Texto(f[1]), Texto(f[2]), Entero(f[3])});
  return r;
}

std::vector<TTipoCondPagoCobro> LeerTodosTiposCondPago() { return LeerTiposCondPagoCobro(); }

// Reads the instalment plans, or an empty list when the parameters are of version 10 or lower. A
// failing version read is logged and leaves version at 0, so it also ends in an empty list and the
// checkout goes on without plans.
std::vector<TCuotaCobro> LeerCuotasCobro() {
  // Older parameter versions have no instalment plans at all.
  int version = 0;
  try {
    const auto filas = LeerFilasComprobante("Parametros", "SELECT sVersion FROM Parametros", {});
    if (!filas.empty()) version = Entero(filas[0][0]);
  } catch (const std::exception& e) {
    LogError("LeerCuotasCobro: " + std::string(e.what()));
  }
  std::vector<TCuotaCobro> r;
  // Version 10 stops here and 11 goes on. The check must stay before the query, which needs a
  // table that older versions lack.
  if (version <= 10) return r;
  for (const auto& f : LeerFilasComprobante("CuotasXCondPago",
                                            "SELECT id, sCondPago, iCuota, rCoeficiente FROM CuotasXCondPago WHERE "
                                            "DeletedOn IS NULL ORDER BY sCondPago, iCuota",
                                            {})) {
    TCuotaCobro c{Texto(f[0]), Texto(f[1]), Entero(f[2]), std::nullopt};
    // A null coefficient stays unset instead of becoming zero. Users of the plan test for it and
    // charge the plain amount, whereas a zero would multiply the amount down to nothing.
    if (!f[3].EsNulo()) c.rCoeficiente = Moneda(f[3]);
    r.push_back(std::move(c));
  }
  return r;
}

// Returns the cash movements of a sale, sorted by movement type. The order matters:
// CargarMediosDePago keeps the reference of the last row as the one to refund.
std::vector<TMedioPagoVenta> LeerMediosDePagoVenta(const std::string& idVenta) {
  std::vector<TMedioPagoVenta> r;
  for (const auto& f : LeerFilasComprobante(
           "MovCaja",
           "SELECT MovCaja.fMovimiento, MovCaja.rImporte, MovCaja.sCondPago, MovCaja.sRefPago, MovCaja.sObservacion, "
           "TiposMovCaja.iTipo FROM MovCaja, TiposMovCaja WHERE MovCaja.idTipoMovCaja = TiposMovCaja.id AND "
           "MovCaja.idVenta = ? ORDER BY TiposMovCaja.iTipo",
           {TParametroSQL(1, TValor::Texto(idVenta))}))
    r.push_back({Texto(f[0]), Moneda(f[1]), Texto(f[2]), Texto(f[3]), Texto(f[4]), Entero(f[5])});
  return r;
}

TLineaPromocionMedio LineaPromocionMedio(TRengVentas& r) {
  // The callback holds the sale line by reference, so the result must not outlive that line.
  // Removing a promotion clears its id, percentage and value together; clearing just the id would
  // leave the discount in the price fields.
  return {r.sMediosPago, r.idPromocion(), [&r] {
            r.SetidPromocion("");
            r.SetPromotionPorc(Currency());
            r.SetPromotionValue(Currency());
          }};
}

// Builds the settings from LocalPOS and from what the providers report as available. With no
// providers object the provider flags keep their defaults and Cashlogy is switched off.
TConfigCobro ConfigCobroDesdeLocalPOS(const TProveedoresPago* proveedores) {
  TConfigCobro c;
  c.Cashlogy = LocalPOS.Cashlogy;
  c.UsarCashOutMP = LocalPOS.UsarCashOutMP;
  c.PedirNumerosTarjeta = LocalPOS.bPedirNumerosTarjeta;
  c.VentaTarjetaEnBlanco = LocalPOS.bVentaTarjetaEnBlanco;
  c.iTipoPV = LocalPOS.iTipoPV;
  c.DominioEmpresa = LocalPOS.sDominio;
  c.DireccionMutual = RecortarBlancos(LocalPOS.DireccionCreditoMutual);
  c.AutorizacionMutual = LocalPOS.AutorizacionCreditoMutual;
  // The banknotes of the country: a JSON array of numbers; anything else
  // leaves the quick amounts as they are.
  try {
    // An empty setting is skipped before parsing, so it is not logged as an error. Entries that
    // are not numbers are passed over and decimals are cut: [1000, "x", 500.5] gives 1000 and 500.
    if (!LocalPOS.Billetes.empty()) {
      const auto j = TextoAJson(LocalPOS.Billetes);
      for (const auto& b : j)
        if (b.is_number()) c.Billetes.push_back(TruncarAInt32(b.get<double>()));
    }
  } catch (const std::exception& e) {
    LogError("ConfigCobro, Billetes: " + std::string(e.what()));
  }
  if (proveedores) {
    using P = TProveedorPago;
    c.MercadoPagoQR = proveedores->Disponible(P::MercadoPagoQR);
    c.MercadoPagoPoint = proveedores->Disponible(P::MercadoPagoPoint);
    c.MercadoPagoPointPlus = proveedores->Disponible(P::MercadoPagoPointPlus);
    c.MercadoPagoTransferencia = proveedores->Disponible(P::MercadoPagoTransferencia);
    c.Unicobros = proveedores->Disponible(P::Unicobros);
    c.Payway = proveedores->Disponible(P::Payway);
    c.Yappy = proveedores->Disponible(P::Yappy);
    c.Clover = proveedores->Disponible(P::Clover);
    c.PinPad = proveedores->Disponible(P::CliSiTef);
    c.QRBind = proveedores->Disponible(P::QRBind);
    c.SuperPos = proveedores->Disponible(P::SuperPos);
    // The cash machine needs both the local setting and an available provider, so this line must
    // run after Cashlogy was copied from LocalPOS.
    c.Cashlogy = c.Cashlogy && proveedores->Disponible(P::Cashlogy);
    c.BAC = proveedores->Disponible(P::BAC);
  } else {
    c.Cashlogy = false;
  }
  return c;
}

namespace {

// Reads a field of the current customer record. A null, closed or empty dataset, an unknown field
// and a null value all give an empty text, so callers need no checks of their own.
std::string CampoCliente(const TDataSet* ds, const char* nombre) {
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return "";
  const TField* f = ds->FindField(nombre);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

}  // namespace

// Connects the collection to the sale through callbacks. They keep references to c and its sale,
// so both must outlive the returned object. The affiliate code and the preselected medium, card
// and plan are copied once, and later changes to the sale do not reach them.
TVentaCobro VentaCobroDeVenta(TVentaACobrar& c) {
  TVentaCobro v;
  TVentaEnCurso& venta = c.Venta;
  v.TipoVentaActual = venta.TipoVentaActual;
  v.CodigoAfiliadoVenta = c.CodigoAfiliadoVenta;
  v.MedioPreseleccionado = venta.MedioPreseleccionado;
  v.TarjetaPreseleccionada = venta.TarjetaPreseleccionada;
  v.CuotaPreseleccionada = venta.CuotaPreseleccionada;
  // The list is built anew on each call, so it shows the lines as the last AplicarPromociones left
  // them. Deleted and null lines are left out.
  v.LineasConPromocion = [&venta] {
    std::vector<TLineaPromocionMedio> lineas;
    for (TRengVentas* r : venta.Renglones())
      if (r != nullptr && !r->Eliminado()) lineas.push_back(LineaPromocionMedio(*r));
    return lineas;
  };
  v.AplicarPromociones = [] {
    if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  };
  // The totals as the checkout computes them; the screen's summary follows
  // through the sale's change notice.
  auto totales = [&c, &venta] {
    TTotalesVenta t;
    // A closed or empty line table gives the default totals. The tax condition comes from the
    // callback when there is one, otherwise from the current customer record.
    if (venta.tblRenglones.Active() && !venta.tblRenglones.IsEmpty())
      t.CalcularTotales(venta.tblRenglones, venta.TipoVentaActual,
                        c.CondicionIVACliente ? c.CondicionIVACliente() : CampoCliente(c.Clientes, "sCondicionIVA"));
    return t;
  };
  // The change notice goes out first and the total is computed after it, so whatever the listeners
  // change in the lines is already in the returned TotalVenta.
  v.RecalcularTotales = [&venta, totales] {
    if (venta.AlCambiarVenta) venta.AlCambiarVenta("Promociones por medio de pago");
    return totales().TotalVenta;
  };
  v.AhorroVenta = [totales] {
    const TTotalesVenta t = totales();
    return t.TotalPromociones + t.TotalDescuentosConIVA;
  };
  v.ReiniciarPromocionCliente = [] {
    if (EnlacesCobro.ReiniciarPromocionCliente) EnlacesCobro.ReiniciarPromocionCliente();
  };
  v.HayPromocionCliente = [] { return EnlacesCobro.HayPromocionCliente && EnlacesCobro.HayPromocionCliente(); };
  // The pointer is copied, but the record is read when a callback runs, so ClienteEventual answers
  // for the customer who is current at that moment.
  TDataSet* clientes = c.Clientes;
  v.ClienteEventual = [clientes] { return CampoCliente(clientes, "sCondicionIVA") == "Eventual"; };
  v.PasarAClienteGenerico = [clientes] {
    if (clientes == nullptr || !clientes->Active()) return;
    // An active filter could hide customer 1 from Locate, so it is lifted first. The switch works
    // by moving the dataset's current record; if the code is not found, the problem is logged and
    // the collection goes on.
    clientes->SetFiltered(false);
    if (!clientes->Locate("sCodCliente", {TValor::Texto("1")}))
      LogError("Cobro: no se encontró el cliente de código 1 para la venta con tarjeta");
  };
  v.RefrescarDisplay = [](const std::string& motivo) {
    if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay(motivo);
  };
  v.CambiarTipoPago = [&venta](TTipoPago medio) { venta.TipoPagoActual = medio; };
  return v;
}

// ---------------------------------------------------------------------------
// Creation and helpers.

TCobro::TCobro(TConfigCobro config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas)
    : config_(std::move(config)), tipos_(std::move(tipos)), cuotas_(std::move(cuotas)) {
  // At most four banknotes go to the quick buttons. With [1000, 2000] the first two buttons change
  // and the other two keep their initial labels.
  for (size_t i = 0; i < 4 && i < config_.Billetes.size(); ++i) BotonesMonto[i] = std::to_string(config_.Billetes[i]);
  CargarTarjetas();
  if (!Tarjetas.empty()) TarjetaSeleccionada = 0;
}

TCobro::~TCobro() {
  // Clears the shared registrations only when they still point to this object; another collection
  // may have registered since. FormClose does the same, but a refresh that runs after it registers
  // this object again, so the destructor repeats the step to avoid a dangling pointer.
  if (CobroAbierto.Cobro == this) CobroAbierto = {};
  if (Proveedores && Proveedores->CobroEnPantalla.Cobro == this) Proveedores->CobroEnPantalla = {};
}

bool TCobro::HayPromocionCliente() const {
  // A failing lookup only leaves the medium out; the opening goes on.
  try {
    return Venta.HayPromocionCliente && Venta.HayPromocionCliente();
  } catch (const std::exception& e) {
    LogErrorRutina("ObtenerMejorPromocionTipo0", e.what());
    return false;
  }
}

void TCobro::Informar(const std::string& texto) {
  LogDebug("Cobro: " + texto);
  if (Dialogos.Informar) Dialogos.Informar(texto);
}
bool TCobro::Preguntar(const std::string& titulo, const std::string& texto) {
  // Without a dialog the answer counts as no. Refunds and reversals depend on this question, so
  // none starts without a person confirming it.
  if (!Dialogos.Preguntar) {
    LogDebug("Cobro, pregunta sin respuesta: " + texto);
    return false;
  }
  return Dialogos.Preguntar(titulo, texto);
}
void TCobro::Error(const std::string& titulo, const std::string& texto) {
  LogError("Cobro, " + titulo + ": " + texto);
  if (Dialogos.Error) Dialogos.Error(titulo, texto);
}
// Hands the task to the screen's queue, or runs it at once when there is none. Callers must
// therefore leave their own state complete before calling. The queued tasks hold this object's
// pointer and must not run after it is destroyed.
void TCobro::Encolar(std::function<void()> f) {
  if (Dialogos.Encolar)
    Dialogos.Encolar(std::move(f));
  else
    f();
}
void TCobro::Cambio() {
  if (AlCambiar) AlCambiar();
}

// The amount field is written grouped (TextoImporte) and read back with the
// same separators; what the cashier types reads as the amount it shows
// ("1.234,56" and "1,234.56" alike, "1.234.56" as none).
Currency TCobro::LeerTotal() const { return LeerImporteEditado(TextoTotal, Currency()); }
// Every change of the amount field: the processors' plan labels follow it.
void TCobro::PonerTextoTotal(std::string texto) {
  // The text must be stored before the labels are refreshed, because they read the amount back
  // from it.
  TextoTotal = std::move(texto);
  ActualizarEtiquetasProcesadores();
}
void TCobro::EscribirTotal(Currency v) { PonerTextoTotal(TextoImporte(v < Currency() ? Currency() : v)); }
// Writes what is still due, by magnitude and never below zero. For a total of 1000, 300 covered
// writes 700, and 1200 covered writes 0.
void TCobro::EscribirRestante(Currency cubierto) {
  const Currency r = Abs(TotalACobrar) - Abs(cubierto);
  EscribirTotal(r > Currency() ? r : Currency());
}

// Returns the selected card type or null. The pointer goes into Tarjetas, so it is stale once
// CargarTarjetas refills that list.
const TTipoCondPagoCobro* TCobro::Tarjeta() const {
  return TarjetaSeleccionada >= 0 && TarjetaSeleccionada < static_cast<int>(Tarjetas.size())
             ? &Tarjetas[TarjetaSeleccionada]
             : nullptr;
}

TTarjetas* TCobro::BuscarRenglonEfectivo() const {
  for (const auto& t : ListaTarjetas)
    if (t->Tipo == "efectivo") return t.get();
  return nullptr;
}
TTarjetas* TCobro::BuscarRenglonCuentaCorriente() const {
  for (const auto& t : ListaTarjetas)
    if (t->Tipo == "tarjetacuentacorriente") return t.get();
  return nullptr;
}
// Finds debit by iTipo and not by Tipo, so it matches a debit card typed in by the cashier as well
// as a debit payment of the PIN pad, which also carries iTipo 1.
TTarjetas* TCobro::BuscarRenglonDebito() const {
  for (const auto& t : ListaTarjetas)
    if (t->iTipo == 1) return t.get();
  return nullptr;
}

// Configurable media are recognised by their description, which is also the text they are offered
// under.
bool TCobro::EsMedioConfigurable(const std::string& medio) const {
  return std::any_of(tipos_.begin(), tipos_.end(),
                     [&](const TTipoCondPagoCobro& t) { return t.iTipo >= 20 && t.sDescripcion == medio; });
}

// Tells which media are charged by a provider. The answer drives automatic acceptance and the
// change to the generic customer. kSuperPosQR is not on the list; AgregarMedio tests for it
// separately.
bool TCobro::EsMedioElectronico(const std::string& m) {
  for (const char* e : {kClover, kMPQR, kMPPoint, kMPPointPlus, kPinPad, kQRBind, kSuperPos, kMPTransferencia,
                        kUnicobros, kPaywayTarjeta, kPaywayQR, kYappy, kBAC})
    if (m == e) return true;
  return false;
}

bool TCobro::Ofrecido(const std::string& medio) const {
  return std::find(Medios.begin(), Medios.end(), medio) != Medios.end();
}

// Decides which instalment list goes with the selected medium. cbMediosDePagoChange loads plans by
// this answer, so a medium with plans of its own needs a value here.
TPanelCobro TCobro::Panel() const {
  const std::string& m = MedioSeleccionado;
  if (m == kTarjeta) return TPanelCobro::Tarjetas;
  if (m == kMPPointPlus) return TPanelCobro::MercadoPago;
  if (m == kClover) return TPanelCobro::Clover;
  if (m == kPaywayTarjeta) return TPanelCobro::Payway;
  if (m == kPinPad) return TPanelCobro::CliSiTef;
  return TPanelCobro::Ninguno;
}

int TCobro::IconoMedio(const std::string& m) {
  if (m == kClover) return 0;
  if (m == kMPPoint || m == kMPQR || m == kMPPointPlus || m == kMPTransferencia) return 2;
  if (m == kTarjeta || m == kSuperPos || m == kSuperPosQR || m == kCuentaCorriente || m == kYappy || m == kBAC)
    return 3;
  if (m == kTransferencia) return 4;
  if (m == kCheque) return 5;
  if (m == kPinPad) return 6;
  if (m == kQRBind) return 7;
  if (m == kPaywayTarjeta || m == kPaywayQR) return 8;
  if (m == kUnicobros) return 9;
  return 1;  // cash and the configurable types
}

// Translates a medium into the code that promotions list in sMediosPago. Several QR media share
// one code, and a card counts as credit unless its type is 1. An empty result means the medium has
// no code, and the promotions are then left as they are.
std::string TCobro::CodigoPromocionMedio(const std::string& m, const TTipoCondPagoCobro* tarjeta) {
  if (m == kEfectivo) return "EFECTIVO";
  if (m == kTarjeta) return tarjeta && tarjeta->iTipo == 1 ? "DEBITO" : "CREDITO";
  if (m == kMPPoint || m == kMPPointPlus) return "MPPOINT";
  if (m == kMPQR || m == kQRBind || m == kPaywayQR || m == kSuperPosQR) return "QR";
  if (m == kClover) return "CLOVER";
  if (m == kCuentaCorriente) return "CTACTE";
  if (m == kCheque) return "CHEQUE";
  if (m == kTransferencia) return "TRANSFERENCIA";
  return {};
}

void TCobro::ReferenciaAfiliado(TTarjetas& t) const {
  // The affiliate's code replaces any reference already on the line, such as a typed cheque
  // number. That is why this is called after the reference was asked for.
  if (!Venta.CodigoAfiliadoVenta.empty()) t.Referencia = Venta.CodigoAfiliadoVenta;
}

// Takes ownership of the line and returns a reference to it. The line sits on the heap, so its
// address holds while other lines are added; RenglonEfectivo and pagosElectronicos_ rely on that.
// conBoton is passed on to the screen, and the gift card line sends false.
TTarjetas& TCobro::Anexar(std::unique_ptr<TTarjetas> linea, bool conBoton) {
  ListaTarjetas.push_back(std::move(linea));
  TTarjetas& t = *ListaTarjetas.back();
  if (AlAgregarLinea) AlAgregarLinea(t, conBoton);
  return t;
}

// Removes a line together with each stored pointer to it: the three shortcuts and the electronic
// payments. After QuitarTarjeta the pointer serves as an identity and is compared, not read; the
// screen's callback must treat it the same way.
void TCobro::Quitar(const TTarjetas* linea) {
  QuitarTarjeta(linea);
  if (RenglonEfectivo == linea) RenglonEfectivo = nullptr;
  if (RenglonCuentaCorriente == linea) RenglonCuentaCorriente = nullptr;
  if (RenglonDebito == linea) RenglonDebito = nullptr;
  std::erase_if(pagosElectronicos_, [&](const TPagoElectronico& p) { return p.Linea == linea; });
  if (AlQuitarLinea) AlQuitarLinea(linea);
}

// ---------------------------------------------------------------------------
// Cards and plans.

void TCobro::CargarTarjetas() {
  // Types 1 and 2 become the card list, and types 20 to 24 fill the five description slots, so 22
  // goes to slot 2. When two types share a number, the later one takes the slot.
  Tarjetas.clear();
  for (auto& d : descripcionMedio_) d.clear();
  for (const auto& t : tipos_) {
    if (t.iTipo == 1 || t.iTipo == 2)
      Tarjetas.push_back(t);
    else if (t.iTipo >= 20 && t.iTipo <= 24)
      descripcionMedio_[t.iTipo - 20] = t.sDescripcion;
  }
  // A selection past the end of the new list falls back to the first card, or to -1 when there are
  // no cards.
  if (TarjetaSeleccionada >= static_cast<int>(Tarjetas.size())) TarjetaSeleccionada = Tarjetas.empty() ? -1 : 0;
}

// Copies the plans of one payment condition into a new list, in the order they have in cuotas_.
// The first plan starts selected; with no plans the list is hidden and the selection is -1. A
// previous choice in the old list is lost.
TComboCuotas TCobro::FiltrarPlanes(const std::string& condPago) const {
  TComboCuotas c;
  for (const auto& p : cuotas_)
    if (p.sCondPago == condPago) c.Planes.push_back(p);
  c.Visible = !c.Planes.empty();
  c.Seleccion = c.Visible ? 0 : -1;
  return c;
}

// Gives the payment condition of the first type with this number, or an empty text when no type
// has it.
std::string TCobro::CondicionProcesador(int32_t tipo) const {
  for (const auto& t : tipos_)
    if (t.iTipo == tipo) return t.sCondPago;
  return {};
}

void TCobro::SeleccionarTarjeta(int indice) {
  if (indice < 0 || indice >= static_cast<int>(Tarjetas.size())) return;
  TarjetaSeleccionada = indice;
  // Changing the card rebuilds the plan list and selects its first plan, so a particular plan has
  // to be chosen after the card.
  Cuotas = FiltrarPlanes(Tarjetas[indice].sCondPago);
  Encolar([this] { ActualizarCobro(); });
  Cambio();
}

// Works on whichever plan list the caller passes. An index outside the list is ignored and the
// previous choice stays.
void TCobro::SeleccionarCuota(TComboCuotas& combo, int indice) {
  if (indice < 0 || indice >= static_cast<int>(combo.Planes.size())) return;
  combo.Seleccion = indice;
  ActualizarEtiquetasProcesadores();
  Cambio();
}

void TCobro::SeleccionarMedioCliSiTef(int indice) {
  if (indice < 0 || indice > 2) return;
  MedioCliSiTef = indice;
  // Credit, index 1, reloads its plans. Debit and QR just hide the list and put the selection back
  // on its first entry, if it has one.
  if (indice == 1) {
    OpcionesCliSiTef = FiltrarPlanes(CondicionProcesador(7));
  } else {
    OpcionesCliSiTef.Visible = false;
    OpcionesCliSiTef.Seleccion = OpcionesCliSiTef.Planes.empty() ? -1 : 0;
  }
  Cambio();
}

void TCobro::ActualizarEtiquetasProcesadores() {
  // Builds the label of one plan list. An amount of 1000 with a coefficient of 1.10 reads 1100; a
  // plan without a coefficient shows the plain amount, and no selected plan gives an empty label.
  auto etiqueta = [&](const TComboCuotas& c, const char* texto) -> std::string {
    if (c.Seleccion < 0 || c.Seleccion >= static_cast<int>(c.Planes.size())) return {};
    Currency importe = LeerTotal();
    const TCuotaCobro& p = c.Planes[c.Seleccion];
    if (c.Visible && p.rCoeficiente) importe = *p.rCoeficiente * importe;
    return TextoMoneda(importe) + texto + p.Caption();
  };
  TotalMercadoPagoTexto = etiqueta(CuotasMercadoPago, " Con Mercado Pago en ");
  TotalCloverTexto = etiqueta(CuotasClover, " Con Clover en ");
  TotalPaywayTexto = etiqueta(CuotasPayway, " Con Payway en ");
}

// Reloads the plans of the selected medium, then refreshes the labels that depend on them. The
// full recalculation goes through the queue.
void TCobro::cbMediosDePagoChange() {
  switch (Panel()) {
    case TPanelCobro::Tarjetas:
      if (Tarjeta()) Cuotas = FiltrarPlanes(Tarjeta()->sCondPago);
      break;
    case TPanelCobro::CliSiTef: SeleccionarMedioCliSiTef(MedioCliSiTef); break;
    case TPanelCobro::MercadoPago: CuotasMercadoPago = FiltrarPlanes(CondicionProcesador(3)); break;
    case TPanelCobro::Clover: CuotasClover = FiltrarPlanes(CondicionProcesador(9)); break;
    case TPanelCobro::Payway: CuotasPayway = FiltrarPlanes(CondicionProcesador(14)); break;
    case TPanelCobro::Ninguno: break;
  }
  ActualizarEtiquetasProcesadores();
  Encolar([this] { ActualizarCobro(); });
  Cambio();
}

void TCobro::SeleccionarMedio(const std::string& medio) {
  // A medium that is not offered is ignored and the current one stays selected, so shortcut keys
  // can ask for media this checkout does not have.
  if (!Ofrecido(medio)) return;
  MedioSeleccionado = medio;
  cbMediosDePagoChange();
}

void TCobro::SeleccionarSiEsta(const char* medio) { SeleccionarMedio(medio); }

void TCobro::actTarjetaExecute() {
  if (!Ofrecido(kTarjeta) || Tarjetas.empty()) return;
  // Each press moves to the next card and wraps at the end: with three cards, 0, 1, 2 and 0 again.
  // The card is chosen before the medium, whose change handler loads the plans of the selected
  // card.
  SeleccionarTarjeta(TarjetaSeleccionada + 1 >= static_cast<int>(Tarjetas.size()) ? 0 : TarjetaSeleccionada + 1);
  SeleccionarMedio(kTarjeta);
}

// ---------------------------------------------------------------------------
// Opening.

void TCobro::IniciarCobro() {
  // Recomputed at each opening, because QuitarPromocionesPorMedioDePago does nothing while it is
  // false. Promotions are applied before the lines are read, so the answer reflects the current
  // sale.
  HayPromocionesPorMedio = false;
  if (Venta.LineasConPromocion) {
    if (Venta.AplicarPromociones) Venta.AplicarPromociones();
    for (const auto& l : Venta.LineasConPromocion())
      if (!l.sMediosPago.empty() && !l.idPromocion.empty()) HayPromocionesPorMedio = true;
  }
  Vuelto = Currency();
  // Lines of an earlier, abandoned collection never mix with this one.
  while (!ListaTarjetas.empty()) Quitar(ListaTarjetas.front().get());
  pagosElectronicos_.clear();

  // A gift card enters as a ready-made line before the cashier adds anything. The amount field
  // then proposes the rest: a total of 1000 with a gift card of 200 proposes 800.
  if (MontoGiftCard != Currency()) {
    auto g = std::make_unique<TTarjetas>();
    g->Nombre = "GiftCard";
    g->Codigo = "EFE";
    g->Tipo = "giftcard";
    g->Total = g->TotalConCoeficiente = MontoGiftCard;
    Anexar(std::move(g), false);
  }
  EscribirTotal(MontoGiftCard > Currency() ? Abs(TotalACobrar) - MontoGiftCard : Abs(TotalACobrar));

  CargarTarjetas();
  Medios.clear();
  // Cash goes in first because the opening selects Medios.front().
  Medios.push_back(kEfectivo);
  std::vector<std::string> configurables;
  for (const auto& t : tipos_)
    if (t.iTipo >= 20 && t.iTipo <= 24) configurables.push_back(t.sDescripcion);
  std::sort(configurables.begin(), configurables.end());
  Medios.insert(Medios.end(), configurables.begin(), configurables.end());
  const bool proveedores = Proveedores != nullptr;
  // The order of these rows is the order on the screen. The account medium needs an affiliate
  // before its promotion is looked up, and Clover and the PIN pad also need at least one card
  // type.
  const std::pair<const char*, bool> ofrecidos[] = {
      {kTarjeta, !Tarjetas.empty()},
      {kCuentaCorriente, !Venta.CodigoAfiliadoVenta.empty() && HayPromocionCliente()},
      {kMPQR, proveedores && config_.MercadoPagoQR},
      {kMPPoint, proveedores && config_.MercadoPagoPoint},
      {kMPPointPlus, proveedores && config_.MercadoPagoPointPlus},
      {kUnicobros, proveedores && config_.Unicobros},
      {kPaywayTarjeta, proveedores && config_.Payway},
      {kPaywayQR, proveedores && config_.Payway},
      {kYappy, proveedores && config_.Yappy},
      {kMPTransferencia, proveedores && config_.MercadoPagoTransferencia},
      {kClover, proveedores && config_.Clover && !Tarjetas.empty()},
      {kPinPad, proveedores && config_.PinPad && !Tarjetas.empty()},
      {kQRBind, proveedores && config_.QRBind},
      {kSuperPos, proveedores && config_.SuperPos},
      {kSuperPosQR, proveedores && config_.SuperPos},
      {kBAC, proveedores && config_.BAC},
      {kCheque, true},
      {kTransferencia, true},
  };
  for (const auto& [m, si] : ofrecidos)
    if (si) Medios.push_back(m);
  TextoInfo = "Efectivo (F5) - Tarjeta (F6)";
  if (Ofrecido(kMPQR)) TextoInfo += " - Mercado Pago QR (F7)";
  if (Ofrecido(kMPPointPlus)) TextoInfo += " - Mercado Pago Point (F8)";
  if (Ofrecido(kClover)) TextoInfo += " - FISERV (F9)";

  // While the screen is open the customer display shows the cash figures
  // of this collection.
  if (Venta.CambiarTipoPago) Venta.CambiarTipoPago(TTipoPago::tpEfectivo);
  MedioSeleccionado = Medios.front();
  cbMediosDePagoChange();
  ActualizarEtiquetas();

  // A credit note starts from the payments of the original sale. A failure is shown but does not
  // stop the opening, so the cashier can still add the media by hand.
  if (Venta.TipoVentaActual == TTipoVenta::tvNC) {
    try {
      CargarMediosDePago(LeerMediosDePagoVenta(Venta.IdVentaNotaCredito));
    } catch (const std::exception& e) {
      Error("Cobro", e.what());
    }
  }
  if (Venta.RefrescarDisplay) Venta.RefrescarDisplay("Abrir ventana de Cobrar");
  AgregarHabilitado = true;
  // A provider's approval that comes after its dialog closed can still be
  // recorded in this sale while the screen is open.
  if (Proveedores)
    Proveedores->CobroEnPantalla = {this, IdVenta,
                                    [this](TProveedorPago p, const TRespuestaPago& r) { RegistrarPagoTardio(p, r); }};

  // A preselected medium makes the collection run by itself: choose the medium, add the line and
  // accept.
  if (!Venta.MedioPreseleccionado.empty()) {
    SeleccionarMedio(Venta.MedioPreseleccionado);
    if (Venta.MedioPreseleccionado == kTarjeta) {
      // The card is matched by id before the plan, since choosing a card resets the plan list.
      // When no id matches, the current card or its first plan stays selected.
      for (size_t i = 0; i < Tarjetas.size(); ++i)
        if (Tarjetas[i].id == Venta.TarjetaPreseleccionada) {
          SeleccionarTarjeta(static_cast<int>(i));
          break;
        }
      for (size_t i = 0; i < Cuotas.Planes.size(); ++i)
        if (Cuotas.Planes[i].id == Venta.CuotaPreseleccionada) {
          Cuotas.Seleccion = static_cast<int>(i);
          break;
        }
    }
    btnAgregarClick();
    // The add step may already have accepted the collection; accepting again sets the same result.
    // If the line was refused, this reports that the total is not reached.
    actGrabarExecute();
  }
  Cambio();
}

void TCobro::FormClose() {
  if (CobroAbierto.Cobro == this) CobroAbierto = {};
  if (Proveedores && Proveedores->CobroEnPantalla.Cobro == this) Proveedores->CobroEnPantalla = {};
  // The payment type is reset before the display is refreshed, so the display no longer finds this
  // collection's cash figures.
  if (Venta.CambiarTipoPago) Venta.CambiarTipoPago(TTipoPago::tpNinguno);
  if (Venta.RefrescarDisplay) Venta.RefrescarDisplay("Abrir ventana de Cobrar");
}

// Replays the original payments on a credit note by filling the fields and pressing the add button
// in code. Cash and PIN pad rows are added this way; a row that fails is reported or logged and
// the next one follows.
void TCobro::CargarMediosDePago(const std::vector<TMedioPagoVenta>& pagos) {
  for (const auto& p : pagos) {
    // These are the same three texts that AgregarPinPad puts in Codigo, so both places must change
    // together.
    const bool pinpad =
        p.sCondPago == "DEBITO - FISERV" || p.sCondPago == "CREDITO - FISERV" || p.sCondPago == "QR - FISERV";
    if (p.iTipo == 1 && Ofrecido(kEfectivo)) {
      try {
        SeleccionarMedio(kEfectivo);
        PonerTextoTotal(FormatearMonedaSinMiles(p.rImporte, 2));
        ReferenciaPago.clear();
        // IniciarCobro enables adding after this method returns, so each row has to enable it here
        // or btnAgregarClick would do nothing.
        AgregarHabilitado = true;
        btnAgregarClick();
      } catch (const std::exception& e) {
        LogError("CargarMediosDePago, efectivo: " + std::string(e.what()));
      }
    } else if (pinpad && Ofrecido(kPinPad)) {
      try {
        SeleccionarMedio(kPinPad);
        // The text becomes the option index of kMediosCliSiTef: 0 debit, 1 credit, 2 QR.
        const int opcion = p.sCondPago == "DEBITO - FISERV" ? 0 : p.sCondPago == "CREDITO - FISERV" ? 1 : 2;
        SeleccionarMedioCliSiTef(opcion);
        if (opcion == 1 && OpcionesCliSiTef.Planes.size() > 1) OpcionesCliSiTef.Seleccion = 1;
        PonerTextoTotal(FormatearMonedaSinMiles(p.rImporte, 2));
        // The reference and date must be set before the line is added, because AgregarPinPad sends
        // them as the payment to give back.
        ReferenciaPago = p.sRefPago;
        FechaPagoADevolver = FechaPinPad(p.fMovimiento);
        AgregarHabilitado = true;
        btnAgregarClick();
      } catch (const std::exception& e) {
        Error("Cobro", e.what());
      }
    }
    // Mercado Pago and Clover rows only preset their choices; the cashier
    // adds them and the refund reads the reference of this row.
  }
  // The last row's reference is the one DevolverProveedor uses. It is kept apart from
  // ReferenciaPago, which later lines overwrite.
  if (!pagos.empty()) referenciaADevolver_ = pagos.back().sRefPago;
}

// ---------------------------------------------------------------------------
// Amount entry.

void TCobro::SetTextoTotal(const std::string& texto) {
  PonerTextoTotal(texto);
  Cambio();
}

void TCobro::btnMontoClick(int indice) {
  if (indice < 0 || indice > 3) return;
  // The field still showing the total to collect is replaced, not added to.
  const Currency previo = TextoTotal == FormatearMonedaConMiles(TotalACobrar, 2) ? Currency() : LeerTotal();
  // With 1000 already in the field, a 500 button gives 1500. A label that cannot be read adds
  // zero.
  PonerTextoTotal(FormatearMonedaConMiles(previo + LeerMonedaConMiles(BotonesMonto[indice], Currency()), 2));
  Cambio();
}

// Returns what to insert for a key, empty to reject it. Point and comma both become the configured
// separator; in an empty field they give a zero plus the separator, and a second separator is
// refused.
std::string TCobro::FiltrarTecla(const std::string& texto, char tecla) {
  if (tecla >= '0' && tecla <= '9') return std::string(1, tecla);
  if (tecla == '.' || tecla == ',') {
    if (texto.empty()) return std::string("0") + SeparadorDecimal();
    if (texto.find(SeparadorDecimal()) != std::string::npos) return {};
    return std::string(1, SeparadorDecimal());
  }
  return {};
}

void TCobro::TeclaEnter() {
  // Enter adds a line while more than one cent is unpaid, and accepts otherwise. For a total of
  // 100.00, 99.98 paid adds a line and 99.99 accepts.
  if (Redondear2(TotalPagado()) < Redondear2(TotalACobrar) - kCentavo)
    btnAgregarClick();
  else
    actGrabarExecute();
}

// ---------------------------------------------------------------------------
// Adding a line.

bool TCobro::PedirReferencia(const std::string& caption, const std::string& prompt, std::string& ref) {
  // Asks again until the text has at most 36 characters. A blank answer passes unless card numbers
  // are required. Cancelling returns false and leaves ref as it was.
  for (;;) {
    std::string v;
    if (!Dialogos.PedirTexto || !Dialogos.PedirTexto(caption, prompt, v)) return false;
    if (Caracteres(v) <= 36 && (!config_.PedirNumerosTarjeta || !RecortarBlancos(v).empty())) {
      ref = v;
      return true;
    }
  }
}

// Adds the typed amount with the selected medium: it checks the amount, lets AgregarMedio create
// the line, then recomputes discounts, cash and what is due. The amount and medium are read at the
// start, so the whole click works on the same values.
void TCobro::btnAgregarClick() {
  const Currency A = LeerTotal();
  const std::string medio = MedioSeleccionado;
  if (medio == kCuentaCorriente) {
    // The customer account cannot be combined with other media, so a line of another type, a gift
    // card included, stops the click.
    for (const auto& t : ListaTarjetas)
      if (t->Tipo != "tarjetacuentacorriente") {
        Informar("Para agregar Cuenta Corriente por favor elimine los renglones de medios de pago anteriores.");
        return;
      }
    if (config_.DominioEmpresa == "mutaliaquimar" || config_.DominioEmpresa == "farmaciaquimar") {
      if (Venta.CodigoAfiliadoVenta.empty()) {
        Informar("No identificó al afiliado.");
        return;
      }
      SaldoAfiliado =
          Dialogos.SaldoAfiliado
              ? Dialogos.SaldoAfiliado(Venta.CodigoAfiliadoVenta)
              : ConsultarSaldoAfiliado(config_.DireccionMutual, config_.AutorizacionMutual, Venta.CodigoAfiliadoVenta);
      // The balance must exceed the amount: with 500 available, a charge of 500 is refused. Credit
      // notes skip the check, since they give money back.
      if (!(SaldoAfiliado > A) && Venta.TipoVentaActual != TTipoVenta::tvNC) {
        Informar("El saldo disponible (" + TextoImporte(SaldoAfiliado) + ") no es suficiente.");
        return;
      }
    }
  }
  // Blocks a second click while the first still waits in a dialog, which could charge the customer
  // twice.
  if (!AgregarHabilitado) return;
  AgregarHabilitado = false;
  Cambio();
  // Its destructor runs on each way out from here, exceptions included, so the button cannot stay
  // disabled. It also makes a promotion removal permanent: PromocionesQuitadas holds until
  // ActualizarCobro finds the line list empty.
  struct Fin {
    TCobro& c;
    ~Fin() {
      if (c.PromocionQuitada) c.PromocionesQuitadas = true;
      c.AgregarHabilitado = true;
      c.Cambio();
    }
  } fin{*this};

  Currency cubierto = TotalCubierto();
  // Cash may exceed what is due, as the rest becomes change, and the account is exempt too. Other
  // media get one cent of tolerance: with 600 due, 600.01 passes and 600.02 is refused.
  if (medio != kEfectivo && medio != kCuentaCorriente) {
    const Currency R = Abs(TotalACobrar) - Abs(cubierto);
    if (Abs(A) - R > kCentavo) {
      Informar("El monto ingresado es mayor al saldo pendiente.");
      EscribirTotal(TotalACobrar - cubierto);
      return;
    }
  }
  if (A == Currency()) {
    Informar("El monto no puede ser cero.");
    EscribirRestante(cubierto);
    return;
  }
  // False means the line was discarded, so the recalculation below is skipped. A provider's
  // refusal returns true and still refreshes the figures.
  if (!AgregarMedio(A, cubierto)) return;

  // The discount can change both the total and the line, so the covered amount is read again after
  // it.
  AplicarDescuentoMedioDePago();
  cubierto = TotalCubierto();
  AjustarRenglonEfectivo();
  // For an electronic payment by an occasional customer, the sale moves to the generic customer
  // when the settings ask for it.
  if (config_.VentaTarjetaEnBlanco && config_.iTipoPV != 1 && EsMedioElectronico(medio) && Venta.ClienteEventual &&
      Venta.ClienteEventual() && Venta.PasarAClienteGenerico)
    Venta.PasarAClienteGenerico();
  // Provider payments and cash taken by the machine accept the collection once the total is
  // reached. The other media leave the decision to the cashier.
  const bool automatico = EsMedioElectronico(medio) || (medio == kEfectivo && config_.Cashlogy);
  // Lines of providers are whole cents: the total is reached at two decimals.
  if (Redondear2(cubierto) >= Redondear2(TotalACobrar) && automatico)
    actGrabarExecute();
  else
    EscribirRestante(cubierto);
  ActualizarEtiquetas();
  if (Venta.RefrescarDisplay) Venta.RefrescarDisplay("Agregar Medio de Pago");
}

// The block of the selected medium; false when the line was refused or
// discarded (the add operation then ends at once).
bool TCobro::AgregarMedio(Currency A, Currency& cubierto) {
  const std::string medio = MedioSeleccionado;
  auto nueva = [](const char* nombre, const char* codigo, const char* tipo) {
    auto t = std::make_unique<TTarjetas>();
    t->Nombre = nombre;
    t->Codigo = codigo;
    t->Tipo = tipo;
    return t;
  };
  // Transfers and cards take what is left when the amount passes it.
  auto ajustar = [&](Currency& a) {
    // With 1000 to collect, 400 covered and 600.01 typed, the difference is below zero and the
    // amount becomes 600. It is measured from the undiscounted total; an amount of zero discards
    // the line.
    if (TotalACobrar - cubierto - a < Currency()) a = TotalSinDescuento - cubierto;
    return a != Currency();
  };

  if (medio == kEfectivo) {
    auto t = nueva(kEfectivo, "EFE", "efectivo");
    // Total is the part applied to the sale and TotalBilletes what the customer handed over. The
    // change comes from the difference, so the two are kept apart.
    t->Total = t->TotalBilletes = A;
    if (config_.Cashlogy) {
      if (Venta.TipoVentaActual == TTipoVenta::tvNCVenta || !Proveedores) return true;
      TSolicitudPago s;
      s.Proveedor = TProveedorPago::Cashlogy;
      s.Operacion = Venta.TipoVentaActual == TTipoVenta::tvNC ? 3 : 2;
      s.Importe = A;
      s.Etiqueta = Etiqueta(A);
      s.IdOperacion = NuevoGUID();
      const TRespuestaPago r = Proveedores->Confirmar(s);
      // Unless the machine confirms the operation, no cash line is added. When it does, the amount
      // it actually moved counts as the cash handed over.
      if (r.Resultado != 1) return true;
      t->TotalBilletes = r.ImporteMovido;
      t->Referencia = s.IdOperacion;
    }
    // Cash is kept in a single line, which the cash discount needs since it requires the list to
    // hold one line. The old line's values must be read before EliminarLinea, which removes it,
    // and the covered amount is then recomputed without it.
    if (TTarjetas* E = BuscarRenglonEfectivo()) {
      t->Total = t->Total + E->Total;
      t->TotalBilletes = t->TotalBilletes + E->TotalBilletes;
      EliminarLinea(E);
      cubierto = TotalCubierto();
      A = t->Total;
    }
    // Example with a total of 1000: after 300 in cash, another 800 gives 1100 handed over. Total
    // is cut to 1000 and TotalBilletes stays at 1100, so 100 is change.
    if (TotalACobrar - cubierto < A) t->Total = TotalACobrar - cubierto;
    t->TotalConCoeficiente = t->Total;
    ReferenciaAfiliado(*t);
    RenglonEfectivo = &Anexar(std::move(t));
    return true;
  }
  // Tested before the remaining media, so a configured description equal to one of their names
  // would be handled here. The reference is optional: cancelling the question still adds the line.
  if (EsMedioConfigurable(medio)) {
    auto t = nueva(medio.c_str(), "PAG", "");
    // The slot gives the line its type, from "pagar20" to "pagar24".
    for (int i = 0; i < 5; ++i)
      if (!descripcionMedio_[i].empty() && descripcionMedio_[i] == medio) {
        t->Tipo = "pagar" + std::to_string(20 + i);
        break;
      }
    t->Total = t->TotalConCoeficiente = A;
    std::string ref;
    if (Dialogos.PedirTexto && Dialogos.PedirTexto(medio, "Ingrese número de referencia:", ref)) t->Referencia = ref;
    Anexar(std::move(t));
    return true;
  }
  if (medio == kCuentaCorriente) {
    for (const auto& l : ListaTarjetas)
      if (l->Tipo != "tarjetacuentacorriente") {
        Informar("Para agregar Cuenta Corriente por favor elimine los renglones de medios de pago anteriores.");
        return false;
      }
    auto t = nueva(kCuentaCorriente, "CUENTA CORRIENTE", "tarjetacuentacorriente");
    t->Total = A;
    // Account charges also merge into one line: a previous 200 plus 300 gives a single line of
    // 500.
    if (TTarjetas* C = BuscarRenglonCuentaCorriente()) {
      t->Total = A + C->Total;
      EliminarLinea(C);
      cubierto = TotalCubierto();
    }
    t->TotalConCoeficiente = t->Total;
    ReferenciaAfiliado(*t);
    RenglonCuentaCorriente = &Anexar(std::move(t));
    return true;
  }
  if (medio == kCheque) {
    auto t = nueva(kCheque, "EFE", "cheque");
    t->Total = t->TotalConCoeficiente = A;
    // Cancelling the reference discards the cheque, and nothing has been added to the list yet.
    if (!PedirReferencia("Cheque", "Ingrese el número de cheque (hasta 36 números):", t->Referencia)) return false;
    ReferenciaAfiliado(*t);
    Anexar(std::move(t));
    return true;
  }
  if (medio == kTransferencia) {
    // The amount is trimmed before the question because the question shows it.
    if (!ajustar(A)) return false;
    auto t = nueva(kTransferencia, "EFE", "transferencia");
    t->Total = t->TotalConCoeficiente = A;
    const std::string m = "Número de Transferencia de " + TextoMoneda(A);
    if (!PedirReferencia(m, m + " (ingrese hasta 36 números):", t->Referencia)) return false;
    ReferenciaAfiliado(*t);
    Anexar(std::move(t));
    return true;
  }
  if (medio == kTarjeta) {
    const TTipoCondPagoCobro* card = Tarjeta();
    if (!card || !ajustar(A)) return false;
    auto t = nueva(card->sDescripcion.c_str(), card->sDescripcion.c_str(), "tarjeta");
    t->iTipo = card->iTipo;
    t->NombreTarjeta = t->Nombre;
    if (const TCuotaCobro* p = Cuotas.Plan()) {
      if (p->rCoeficiente) t->Coeficiente = *p->rCoeficiente;
      t->Cuotas = p->iCuota;
      t->idCuotas = p->id;
    }
    t->Total = A;
    // Total stays as the part of the sale that is paid, and TotalConCoeficiente is what the card
    // is charged: 1000 with a coefficient of 1.15 gives 1150.
    t->TotalConCoeficiente = t->Total * t->Coeficiente;
    if (config_.PedirNumerosTarjeta) {
      // Repeats the question until the answer has four characters that strtol reads to the end.
      // Cancelling discards the line.
      for (;;) {
        std::string v;
        if (!Dialogos.PedirTexto || !Dialogos.PedirTexto(kTarjeta, "Ingrese los últimos 4 números de la tarjeta:", v))
          return false;
        char* fin = nullptr;
        if (v.size() == 4 && (std::strtol(v.c_str(), &fin, 10), *fin == '\0')) {
          t->NumerosTarjeta = v;
          break;
        }
      }
    }
    ReferenciaAfiliado(*t);
    TTarjetas& l = Anexar(std::move(t));
    // The shortcut is set when a debit card is the sole line, which is also what the debit
    // discount requires; otherwise it is cleared.
    RenglonDebito = l.iTipo == 1 && ListaTarjetas.size() == 1 ? &l : nullptr;
    return true;
  }
  // Must come before the general provider branch: EsMedioElectronico also accepts the PIN pad, but
  // it has no row in TablaProveedores.
  if (medio == kPinPad) return AgregarPinPad(A);
  if (EsMedioElectronico(medio) || medio == kSuperPosQR) return AgregarProveedor(medio, A);
  return true;
}

void TCobro::RegistrarPagoElectronico(const TTarjetas& linea, const std::string& medio) {
  // Stores the line's address, so the line must already be in ListaTarjetas; Quitar drops the
  // entry with the line. The amount kept is the one with the plan's coefficient, and a later
  // refund asks for exactly that.
  pagosElectronicos_.push_back({&linea, medio, linea.Referencia, linea.TotalConCoeficiente});
  LogDebug("Cobro: pago aprobado por " + medio + ", referencia " + linea.Referencia + ", importe " +
           MonedaATextoPunto(linea.TotalConCoeficiente, 2));
}

// The provider media, one row each (kept one row per provider, unformatted):
// the medium's key, the provider its request goes to, when it charges, the
// line it adds, its instalment plan and what its request carries beyond the
// amount.
const std::vector<TCobro::TProveedorCobro>& TCobro::TablaProveedores() {
  using M = TModoProveedor;
  // clang-format off
  static const std::vector<TProveedorCobro> tabla = {
      {.Medio = kMPQR, .Proveedor = TProveedorPago::MercadoPagoQR, .Modo = M::ConDevolucion, .Nombre = kMPQR,
       .Tipo = "mercadopago", .Preparar = &TCobro::PrepararMercadoPagoQR},
      {.Medio = kMPPoint, .Proveedor = TProveedorPago::MercadoPagoPoint, .Nombre = kMPPoint, .Tipo = "mercadopago",
       .Preparar = &TCobro::PrepararPoint},
      {.Medio = kMPPointPlus, .Proveedor = TProveedorPago::MercadoPagoPointPlus, .Modo = M::ConDevolucion,
       .Nombre = kMPPointPlus, .Tipo = "mercadopago", .ConTexto = true, .Cuotas = &TCobro::CuotasMercadoPago,
       .PlanEnLinea = true},
      {.Medio = kMPTransferencia, .Proveedor = TProveedorPago::MercadoPagoTransferencia, .Nombre = "Transferencia",
       .Codigo = "EFE", .Tipo = "transferencia"},
      {.Medio = kClover, .Proveedor = TProveedorPago::Clover, .Nombre = "Clover", .Codigo = "CLOVER", .Tipo = "clover",
       .ConTexto = true, .Cuotas = &TCobro::CuotasClover, .Preparar = &TCobro::PrepararClover},
      {.Medio = kQRBind, .Proveedor = TProveedorPago::QRBind, .Modo = M::ConDevolucion, .Nombre = kQRBind,
       .Tipo = "qrbind"},
      {.Medio = kPaywayTarjeta, .Proveedor = TProveedorPago::Payway, .Modo = M::ConDevolucion, .Nombre = "Payway",
       .Tipo = "payway", .ConTexto = true, .Cuotas = &TCobro::CuotasPayway, .PlanEnLinea = true,
       .MetodoPago = "CARD", .Preparar = &TCobro::PrepararPayway},
      {.Medio = kPaywayQR, .Proveedor = TProveedorPago::Payway, .Modo = M::ConDevolucion, .Nombre = "Payway",
       .Tipo = "payway", .ConTexto = true, .MetodoPago = "QR_CODE", .Preparar = &TCobro::PrepararPayway},
      {.Medio = kYappy, .Proveedor = TProveedorPago::Yappy, .Modo = M::SoloVenta, .Nombre = "Yappy", .Tipo = "yappy",
       .ConTexto = true},
      {.Medio = kUnicobros, .Proveedor = TProveedorPago::Unicobros, .Modo = M::SoloVenta, .Nombre = "Unicobros",
       .Tipo = "unicobros", .ConTexto = true, .Preparar = &TCobro::PrepararUnicobros},
      // A card payment: the closing must not expect it in the drawer.
      {.Medio = kBAC, .Proveedor = TProveedorPago::BAC, .Modo = M::SoloVenta, .Nombre = "BAC", .Codigo = "BAC",
       .Tipo = "tarjeta"},
      {.Medio = kSuperPos, .Proveedor = TProveedorPago::SuperPos, .Modo = M::SoloVenta, .Nombre = "SuperPos",
       .Tipo = "superpos"},
      {.Medio = kSuperPosQR, .Proveedor = TProveedorPago::SuperPos, .Modo = M::SoloVenta, .Nombre = "SuperPos",
       .Tipo = "superpos", .ModoQR = true},
  };
  // clang-format on
  return tabla;
}

// Returns the medium's row or null. Payway and SuperPos each have two rows for one provider, so
// the search goes by medium and not by provider.
const TCobro::TProveedorCobro* TCobro::ProveedorDeMedio(const std::string& medio) {
  for (const TProveedorCobro& f : TablaProveedores())
    if (medio == f.Medio) return &f;
  return nullptr;
}

void TCobro::PrepararMercadoPagoQR(TSolicitudPago& s, const TCuotaCobro*) {
  if (!config_.UsarCashOutMP) return;
  // Cleared before asking, so cancelling the question does not carry over the cash of an earlier
  // attempt.
  MontoCashOut = Currency();
  Currency v;
  if (Dialogos.PedirImporte &&
      Dialogos.PedirImporte("CashOut Mercado Pago", "Ingrese la cantidad de dinero a retirar:", v))
    MontoCashOut = Redondear2(v);  // charged with the order and handed over in whole cents
  s.CashOut = MontoCashOut;
}

void TCobro::PrepararClover(TSolicitudPago& s, const TCuotaCobro*) { s.Referencia = SinGuiones(IdVenta); }

void TCobro::PrepararPayway(TSolicitudPago& s, const TCuotaCobro* plan) {
  // A plan without a coefficient is requested as a single instalment.
  s.Cuotas = plan && plan->rCoeficiente ? plan->iCuota : 1;
}

void TCobro::PrepararUnicobros(TSolicitudPago& s, const TCuotaCobro*) {
  // The first request uses the sale's id; later ones add "-2", "-3" and so on. The counter rises
  // before the answer is known, so a retry after a refusal also gets a reference of its own.
  if (++enviosUnicobros_ > 1) s.Referencia = IdVenta + "-" + std::to_string(enviosUnicobros_);
}

void TCobro::PrepararPoint(TSolicitudPago& s, const TCuotaCobro*) {
  if (++enviosPoint_ > 1) s.Referencia = IdVenta + "-" + std::to_string(enviosPoint_);
}

// Charges the amount through the medium's provider and adds the line if it is approved. It returns
// true even when nothing was charged, so the caller still refreshes the screen.
bool TCobro::AgregarProveedor(const std::string& medio, Currency A) {
  if (!Proveedores) return true;
  const TProveedorCobro* f = ProveedorDeMedio(medio);
  if (f == nullptr) {
    LogError("Cobro: el medio " + medio + " no es de ningún proveedor");
    return true;
  }
  // A provider charges whole cents: the line is made of the amount it is
  // asked for, rounded half away from zero, so both agree to the cent.
  A = Redondear2(A);
  const TTipoVenta modo = Venta.TipoVentaActual;
  const bool venta = modo == TTipoVenta::tvVenta, nc = modo == TTipoVenta::tvNC;
  // The refund branch must come before the mode check below, which would end the operation on a
  // credit note.
  if (nc && f->Modo == TModoProveedor::ConDevolucion) return DevolverProveedor(medio, A);
  if (f->Modo != TModoProveedor::Siempre && !venta) return true;

  TSolicitudPago s;
  s.Proveedor = f->Proveedor;
  s.Referencia = IdVenta;
  s.MetodoPago = f->MetodoPago;
  s.ModoQR = f->ModoQR;
  const TCuotaCobro* plan = f->Cuotas ? (this->*(f->Cuotas)).Plan() : nullptr;
  // Preparar runs before the label is built because it can set the cash to hand over, which the
  // label includes.
  if (f->Preparar) (this->*(f->Preparar))(s, plan);
  // The provider is asked for the amount with the plan's coefficient, rounded again: 100.05 with
  // 1.15 is 115.0575, charged as 115.06.
  s.Importe = Redondear2(plan && plan->rCoeficiente ? A * *plan->rCoeficiente : A);
  s.Etiqueta = Etiqueta(s.Importe + s.CashOut);

  const TRespuestaPago r = Proveedores->Confirmar(s);
  // Just the result 1 counts as approved. Otherwise no line is added and any cash-out amount is
  // forgotten, since it would have been charged with this order.
  if (r.Resultado != 1) {
    if (medio == kMPQR) MontoCashOut = Currency();
    LogDebug("Cobro: " + medio + " sin aprobar, estado " + r.Estado);
    return true;
  }
  // A transfer is chosen among the account's latest ones, and it reaches the
  // cash movements only when the sale is saved: one this collection already
  // holds is still offered, and would pay a second part of the sale.
  if (medio == kMPTransferencia && !r.Id.empty() &&
      std::any_of(pagosElectronicos_.begin(), pagosElectronicos_.end(),
                  [&](const TPagoElectronico& p) { return p.Medio == medio && p.Referencia == r.Id; })) {
    LogError("Cobro: la transferencia " + r.Id + " ya es un pago de este cobro, no se toma otra vez");
    Informar("La transferencia " + r.Id + " ya está registrada en este cobro. Elija la transferencia de este pago.");
    return true;
  }
  // A Clover payment keeps its id on its own line and leaves ReferenciaPago unchanged.
  if (medio != kClover) ReferenciaPago = r.Id;
  AnexarPagoProveedor(*f, r, A, f->PlanEnLinea ? plan : nullptr, s.CashOut);
  return true;
}

// Turns an approved answer into a line and registers it as an electronic payment. Both the normal
// charge and a late approval end here, so the two give lines of the same form.
TTarjetas& TCobro::AnexarPagoProveedor(const TProveedorCobro& f, const TRespuestaPago& r, Currency A,
                                       const TCuotaCobro* plan, Currency cashOut) {
  const std::string medio = f.Medio;
  auto t = std::make_unique<TTarjetas>();
  if (r.ConTarjeta) {
    t->Cuotas = r.Tarjeta.Cuotas;
    t->NombreTarjeta = r.Tarjeta.NombreTarjeta;
    t->Estado = r.Tarjeta.Estado;
    t->FechaAcreditacion = r.Tarjeta.FechaAcreditacion;
    t->MontoAcreditado = r.Tarjeta.MontoAcreditado;
    t->Comision = r.Tarjeta.Comision;
    t->Impuestos = r.Tarjeta.Impuestos;
    t->NumerosTarjeta = r.Tarjeta.NumerosTarjeta;
    t->Lote = r.Tarjeta.Lote;
    t->Cupon = r.Tarjeta.Cupon;
    t->Terminal = r.Tarjeta.Terminal;
  }
  t->Nombre = f.ConTexto && !r.Descripcion.empty() ? r.Descripcion : f.Nombre;
  t->Codigo = f.Codigo;
  t->Tipo = f.Tipo;
  // Comes after the card data, so the chosen plan's instalments replace those the provider
  // reported.
  if (plan) {
    if (plan->rCoeficiente) t->Coeficiente = *plan->rCoeficiente;
    t->Cuotas = plan->iCuota;
    t->idCuotas = plan->id;
  }
  t->Total = A;
  // A transfer short of the amount is booked for what came in; the rest
  // stays due.
  if (medio == kMPTransferencia && r.ImporteMovido > Currency() && r.ImporteMovido < A) t->Total = r.ImporteMovido;
  t->TransferenciaMP = medio == kMPTransferencia;
  t->TotalConCoeficiente = Redondear2(t->Total * t->Coeficiente);
  t->Referencia = r.Id;
  if (medio == kMPQR) t->CashOut = cashOut;
  TTarjetas& l = Anexar(std::move(t));
  // Registered after Anexar because the entry keeps the address of the line in the list.
  RegistrarPagoElectronico(l, medio);
  return l;
}

// Books an approval that arrives after its dialog was closed. It repeats the recalculation of
// btnAgregarClick but does not accept the collection, which is left to the cashier. For other
// providers it throws, so the caller learns that the payment was not recorded.
void TCobro::RegistrarPagoTardio(TProveedorPago proveedor, const TRespuestaPago& r) {
  if (proveedor != TProveedorPago::Clover)
    throw Exception("El cobro solo registra en la venta los pagos tardíos de Clover.");
  // The amount the card was charged, to the cent, whatever the field says.
  AnexarPagoProveedor(*ProveedorDeMedio(kClover), r, Redondear2(r.ImporteMovido), nullptr, Currency());
  LogError("Cobro: pago de Clover " + r.Id + " aprobado tras cerrar su diálogo, registrado en la venta " + IdVenta);
  AplicarDescuentoMedioDePago();
  AjustarRenglonEfectivo();
  EscribirRestante(TotalCubierto());
  ActualizarEtiquetas();
  if (Venta.RefrescarDisplay) Venta.RefrescarDisplay("Agregar Medio de Pago");
  Cambio();
}

// Charges or refunds through the PIN pad. The line is prepared beforehand and joins the list after
// approval, so a refusal leaves nothing to undo.
bool TCobro::AgregarPinPad(Currency A) {
  if (!Proveedores) return true;
  auto t = std::make_unique<TTarjetas>();
  const std::string texto = kMediosCliSiTef[MedioCliSiTef];
  t->Nombre = "FISERV - " + texto;
  t->Codigo = texto;
  if (const TCuotaCobro* p = OpcionesCliSiTef.Plan()) {
    if (p->rCoeficiente) t->Coeficiente = *p->rCoeficiente;
    t->idCuotas = p->id;
    t->Cuotas = p->iCuota;
  }
  // Three parallel arrays in the order debit, credit, QR: the line's iTipo, its Tipo and the card
  // class sent to the terminal. RevertirPago maps iTipo back to the class and must agree with
  // them.
  static const int32_t kITipo[] = {1, 2, 122};
  static const char* const kTipo[] = {"FDE", "FCR", "FQR"};
  static const int32_t kClase[] = {0, 1, 3};
  t->iTipo = kITipo[MedioCliSiTef];
  t->Tipo = kTipo[MedioCliSiTef];
  // Whole cents, as the PIN pad charges them.
  t->Total = Redondear2(A);
  t->TotalConCoeficiente = Redondear2(t->Total * t->Coeficiente);
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::CliSiTef;
  s.Importe = t->TotalConCoeficiente;
  s.Etiqueta = Etiqueta(s.Importe);
  s.TipoTarjeta = kClase[MedioCliSiTef];
  // Debit and QR are charged in one instalment, whatever plan was read above. This must precede
  // the copy into the request.
  if (MedioCliSiTef != 1) t->Cuotas = 1;
  s.Cuotas = t->Cuotas;
  s.Descripcion = t->Nombre + " - " + std::to_string(t->Cuotas) + " Cuotas";
  s.Referencia = SinGuiones(IdVenta);
  // Anything but a plain sale is sent as a refund of the payment named by ReferenciaPago and
  // FechaPagoADevolver, which CargarMediosDePago fills in.
  if (Venta.TipoVentaActual != TTipoVenta::tvVenta) {
    s.Devolucion = true;
    s.ReferenciaADevolver = ReferenciaPago;
    s.FechaADevolver = FechaPagoADevolver;
    s.Descripcion = "Devolucion " + t->Nombre;
  }
  const TRespuestaPago r = Proveedores->Confirmar(s);
  if (r.Resultado != 1) {
    // The lines already there stay exactly as they were.
    LogDebug("Cobro: PinPad sin aprobar, estado " + r.Estado);
    return true;
  }
  ReferenciaPago = r.Id;
  t->Nombre = kPinPad;
  // The surcharge is already in TotalConCoeficiente. With 1000 and a plan of 1.10, the line ends
  // with Total 1000, coefficient 1 and 1100 charged.
  t->Coeficiente = Currency::FromInt(1);
  t->Codigo = t->iTipo == 1 ? "DEBITO - FISERV" : t->iTipo == 2 ? "CREDITO - FISERV" : "QR - FISERV";
  t->Referencia = ReferenciaPago;
  RegistrarPagoElectronico(Anexar(std::move(t)), kPinPad);
  return true;
}

// Refunds a payment on a credit note after the cashier confirms it. A refusal adds no line. It
// returns true in each case, so the caller goes on to refresh what is still due.
bool TCobro::DevolverProveedor(const std::string& medio, Currency A) {
  const bool mp = medio == kMPQR || medio == kMPPointPlus;
  const bool payway = medio == kPaywayTarjeta || medio == kPaywayQR;
  const std::string inicio = mp       ? "Vamos a hacer el reembolso en Mercado Pago de "
                             : payway ? "Vamos a hacer el reembolso en Payway de "
                                      : "Vamos a hacer el reembolso en Bind de ";
  if (!Preguntar(kNombreAplicacion, inicio + TextoMoneda(A) + " esta accion no se puede deshacer. Esta seguro?"))
    return true;
  // The original sale's reference, when loaded, replaces the one left by the last line added.
  if (referenciaADevolver_) ReferenciaPago = *referenciaADevolver_;
  const std::string ref = ReferenciaPago;
  auto linea = [&](const char* nombre, const char* tipo, const std::string& referencia) {
    auto t = std::make_unique<TTarjetas>();
    t->Nombre = nombre;
    t->Codigo = "CRE";
    t->Tipo = tipo;
    t->Total = t->TotalConCoeficiente = A;
    t->Referencia = referencia;
    Anexar(std::move(t));
    LogDebug("Cobro: devolución por " + medio + " de " + MonedaATextoPunto(A, 2) + ", referencia " + referencia);
  };
  if (medio == kMPPointPlus) {
    if (Proveedores->ReembolsarPointPlus(ref, A))
      linea(kMPPointPlus, "mercadopago", ref);
    else
      Error("Mercado Pago",
            "Error al hacer la devolucion del pago.\n Si recibe varias veces este mensaje, realice la devolucion "
            "manual desde la pagina de Mercado Pago.");
  } else if (medio == kMPQR) {
    // When this refund fails, the cashier may still go on with the credit note. The line is then
    // added with an empty reference, which tells it apart from a refund that was made.
    if (Proveedores->ReembolsarMercadoPago(ref, A))
      linea(kMPQR, "mercadopago", ref);
    else if (Preguntar("Mercado Pago",
                       "Error al hacer la devolucion del pago.\n Realice la devolucion manual desde la pagina de "
                       "Mercado Pago.\n¿Realizar la nota de crédito de todas formas?"))
      linea(kMPQR, "mercadopago", "");
  } else if (payway) {
    if (Proveedores->ReversarPayway(ref, A))
      linea("Payway", "payway", ref);
    else
      Error("Payway", "Error al hacer la devolucion del pago.\n");
  } else {
    // An accepted request is not yet a refund: the bank decides later, and the line is added just
    // for the state "DEVUELTA".
    if (!Proveedores->CrearContracargoBind(ref, A)) {
      Error("Bind", "Error al hacer la devolucion del pago.");
      return true;
    }
    const std::string estado = EsperarContracargoBind(ref);
    if (estado == "DEVUELTA")
      linea(kQRBind, "qrbind", ref);
    else
      LogError("Cobro: contracargo de Bind " + ref + " sin devolver, estado '" + estado + "'");
  }
  return true;
}

// An accepted bank-QR chargeback: its state, asked every 3 s until the bank
// reports one or 180 s have passed since it was requested ("" then).
std::string TCobro::EsperarContracargoBind(const std::string& ref) {
  // The clock and the wait can both be supplied through Dialogos; by default they are the steady
  // clock, which changes of the system time do not affect, and a sleep that blocks this thread.
  const auto ahora = [&] { return Dialogos.Ahora ? Dialogos.Ahora() : std::chrono::steady_clock::now(); };
  const auto desde = ahora();
  for (;;) {
    if (Dialogos.Esperar)
      Dialogos.Esperar(std::chrono::milliseconds(3000));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const std::string estado = Proveedores->EstadoContracargoBind(ref);
    // The wait comes before the question, so the first answer takes at least 3 s. The state is
    // checked before the time limit, so an answer on the last turn still counts.
    if (!estado.empty() || ahora() - desde >= std::chrono::milliseconds(180000)) return estado;
  }
}

// ---------------------------------------------------------------------------
// Deleting, accepting and cancelling.

std::string TCobro::DescripcionPago(const TPagoElectronico& p) {
  return p.Medio + " " + TextoMoneda(p.Importe) + " (Ref: " + p.Referencia + ")";
}

// Gives back one approved payment. It tries the provider first; if that is not possible or fails,
// it asks whether the payment was voided by other means. True means the payment no longer stands,
// and the caller may remove its line.
bool TCobro::RevertirPago(const TPagoElectronico& p) {
  bool conCliente = false, devuelto = false;
  if (Proveedores) {
    try {
      if (p.Medio == kMPQR) {
        conCliente = true;
        devuelto = Proveedores->ReembolsarMercadoPago(p.Referencia, p.Importe);
      } else if (p.Medio == kMPPointPlus) {
        conCliente = true;
        devuelto = Proveedores->ReembolsarPointPlus(p.Referencia, p.Importe);
      } else if (p.Medio == kPaywayTarjeta || p.Medio == kPaywayQR) {
        conCliente = true;
        devuelto = Proveedores->ReversarPayway(p.Referencia, p.Importe);
      } else if (p.Medio == kQRBind) {
        conCliente = true;
        devuelto = Proveedores->CrearContracargoBind(p.Referencia, p.Importe) &&
                   EsperarContracargoBind(p.Referencia) == "DEVUELTA";
      } else if (p.Medio == kPinPad) {
        // The PIN pad's own dialog refunds the payment on the terminal.
        conCliente = true;
        TSolicitudPago s;
        s.Proveedor = TProveedorPago::CliSiTef;
        s.Importe = p.Importe;
        s.Etiqueta = Etiqueta(p.Importe);
        // Reads the line itself, so the line must still exist; RevertirPagosElectronicos removes
        // it after this method returns. iTipo 2 gives class 1, 122 gives 3 and the rest 0.
        s.TipoTarjeta = p.Linea->iTipo == 2 ? 1 : p.Linea->iTipo == 122 ? 3 : 0;
        s.Cuotas = p.Linea->Cuotas;
        s.Descripcion = "Devolucion " + p.Linea->Nombre;
        s.Referencia = SinGuiones(IdVenta);
        s.Devolucion = true;
        s.ReferenciaADevolver = p.Referencia;
        // Today's date, because the payment was made during this same collection.
        s.FechaADevolver = FechaPinPad(FechaAISO(Now()));
        devuelto = Proveedores->Confirmar(s).Resultado == 1;
      }
    } catch (const std::exception& e) {
      LogError("Cobro: devolución de " + p.Medio + ": " + e.what());
    }
  }
  if (devuelto) {
    LogDebug("Cobro: devuelto " + p.Medio + " " + p.Referencia);
    return true;
  }
  // No client here (Clover, Mercado Pago Point, the wallets) or its refund
  // failed: the cashier reverses it at the terminal and confirms; that is
  // recorded with who, when and which payment.
  const std::string pago = DescripcionPago(p);
  const std::string pregunta =
      conCliente ? "No se pudo devolver el pago " + pago +
                       " desde el proveedor. Anúlelo en la terminal o desde la página del proveedor.\n¿Ya fue anulado?"
                 : "El pago " + pago +
                       " no se puede devolver desde este puesto. Anúlelo en la terminal.\n¿Ya fue anulado en la terminal?";
  if (!Preguntar(kNombreAplicacion, pregunta)) return false;
  TAnulacionEnTerminal a{p.Medio, p.Referencia, p.Importe, ExtraerUsuario(LocalPOS.lastuser), FechaAISO(Now())};
  LogError("[Auditoría] PAGO_ANULADO_EN_TERMINAL - Operador: " + a.Operador + " - Fecha: " + a.Fecha +
           " - Medio: " + a.Medio + " - Referencia: " + a.Referencia + " - Importe: " +
           MonedaATextoPunto(a.Importe, 2) + " - Venta: " + IdVenta);
  AnulacionesEnTerminal.push_back(std::move(a));
  return true;
}

// Reverses the approved payments among the given lines and removes those lines. True means the
// action may go on. After false some lines may already be gone, because payments reversed before
// or after a failing one are removed all the same.
bool TCobro::RevertirPagosElectronicos(const std::vector<const TTarjetas*>& lineas, const std::string& accion) {
  // Works on a copy, because Quitar erases entries from pagosElectronicos_ during the loop below.
  std::vector<TPagoElectronico> pagos;
  for (const auto& p : pagosElectronicos_)
    if (std::find(lineas.begin(), lineas.end(), p.Linea) != lineas.end()) pagos.push_back(p);
  if (pagos.empty()) return true;
  auto lista = [](const std::vector<TPagoElectronico>& ps) {
    std::string s;
    for (const auto& p : ps) s += (s.empty() ? "" : ", ") + DescripcionPago(p);
    return s;
  };
  LogError("Cobro: se pidió " + accion + " con pagos electrónicos aprobados: " + lista(pagos));
  // On a credit note the registered payments are themselves refunds and cannot be undone, so the
  // cashier has to finish it.
  if (Venta.TipoVentaActual != TTipoVenta::tvVenta) {
    Error("Cobro", "No se puede " + accion + ": ya se hicieron devoluciones electrónicas (" + lista(pagos) +
                       "). Complete la nota de crédito.");
    return false;
  }
  if (!Preguntar(kNombreAplicacion, "Hay pagos electrónicos aprobados: " + lista(pagos) +
                                        ".\n¿Desea devolverlos antes de " + accion + "?")) {
    Error("Cobro", "No se puede " + accion + " sin devolver los pagos electrónicos aprobados: " + lista(pagos) + ".");
    return false;
  }
  std::vector<TPagoElectronico> pendientes;
  for (const auto& p : pagos) {
    if (!RevertirPago(p)) {
      pendientes.push_back(p);
      continue;
    }
    // A reversed payment's reference must not reach the cash movements.
    if (ReferenciaPago == p.Referencia) ReferenciaPago.clear();
    Quitar(p.Linea);
  }
  if (!pendientes.empty()) {
    Error("Cobro", "No se pudieron devolver: " + lista(pendientes) +
                       ". Devuélvalos desde el proveedor o complete el cobro; no se puede " + accion + ".");
    return false;
  }
  return true;
}

// Removes a line, reversing it first if it was an approved electronic payment. False leaves the
// line in place; after true the caller's pointer must not be used.
bool TCobro::EliminarLinea(const TTarjetas* linea) {
  const bool electronico = std::any_of(pagosElectronicos_.begin(), pagosElectronicos_.end(),
                                       [&](const TPagoElectronico& p) { return p.Linea == linea; });
  if (electronico) {
    if (!RevertirPagosElectronicos({linea}, "eliminar el pago")) return false;
  } else {
    Quitar(linea);
  }
  // AlEliminarMedioDePago: the rows were forgotten in Quitar.
  if (Venta.RefrescarDisplay) Venta.RefrescarDisplay("Eliminar Medio de Pago");
  Encolar([this] { ActualizarCobro(); });
  Cambio();
  return true;
}

void TCobro::actGrabarExecute() {
  const Currency cubierto = Redondear2(TotalCubierto());
  const Currency total = Redondear2(TotalACobrar);
  // A shortfall of one cent is accepted: for 100.00, 99.99 covered passes and 99.98 does not. When
  // it is refused, the field is set to the amount still due.
  if (cubierto < total - kCentavo) {
    const std::string texto =
        "Todavía no se alcanzó el importe total (" + TextoImporte(cubierto) + " / " + TextoImporte(total) + ").";
    LogDebug("Cobro: " + texto);
    if (Dialogos.InformarSimple) Dialogos.InformarSimple(texto);
    EscribirTotal(Abs(total) - Abs(cubierto));
    Cambio();
    return;
  }
  // 1 stands for an accepted collection; actCancelarExecute sets 2.
  ModalResult = 1;
  Cambio();
}

void TCobro::actCancelarExecute() {
  // All lines are passed, and the reversal picks out the electronic ones. Cash, cheques and
  // similar lines ask nothing and stay in the list.
  std::vector<const TTarjetas*> lineas;
  for (const auto& t : ListaTarjetas) lineas.push_back(t.get());
  if (!RevertirPagosElectronicos(lineas, "cancelar el cobro")) {
    Cambio();
    return;
  }
  // Reached only when no approved payment is left standing, so a cancelled collection does not
  // keep the customer's money.
  ModalResult = 2;
  Cambio();
}

// ---------------------------------------------------------------------------
// Refresh, promotions and discounts.

void TCobro::ActualizarCobro() {
  // The order matters: promotions set the undiscounted total, the discount starts from it, the
  // cash line follows the discounted total, and the field and labels come last. With no lines
  // left, promotions removed earlier may apply again.
  if (ListaTarjetas.empty()) PromocionesQuitadas = false;
  AplicarPromocionesPorMedioDePago();
  AplicarDescuentoMedioDePago();
  AjustarRenglonEfectivo();
  // Once the total is covered, passing the total itself makes the difference zero, so the field
  // shows 0.
  EscribirRestante(Abs(TotalCubierto()) < Abs(TotalACobrar) ? TotalCubierto() : TotalACobrar);
  ActualizarEtiquetasProcesadores();
  ActualizarEtiquetas();
  Cambio();
}

void TCobro::AplicarPromocionesPorMedioDePago() {
  const std::string codigo = CodigoPromocionMedio(MedioSeleccionado, Tarjeta());
  if (!codigo.empty()) QuitarPromocionesPorMedioDePago(codigo);
}

void TCobro::QuitarPromocionesPorMedioDePago(const std::string& codigo) {
  if (!HayPromocionesPorMedio) return;
  PromocionQuitada = false;
  // Promotions are applied again before any are removed, so those taken away for a previously
  // selected medium come back when this one allows them.
  if (Venta.AplicarPromociones) Venta.AplicarPromociones();
  const std::string buscado = AMayusculas(RecortarBlancos(codigo));
  if (Venta.LineasConPromocion)
    for (auto& l : Venta.LineasConPromocion()) {
      if (l.sMediosPago.empty() || l.idPromocion.empty()) continue;
      bool esta = false;
      const std::string lista = AMayusculas(RecortarBlancos(l.sMediosPago));
      size_t a = 0;
      for (;;) {
        const size_t b = lista.find(',', a);
        // Entries are compared whole: "QR,DEBITO" contains DEBITO but not DEB. Blanks are trimmed
        // at the ends of the list, not around each comma.
        if (lista.substr(a, b == std::string::npos ? std::string::npos : b - a) == buscado) esta = true;
        if (b == std::string::npos) break;
        a = b + 1;
      }
      // Once an added line has made a removal permanent, matching promotions are removed too, so
      // changing the medium afterwards does not bring them back.
      if (!PromocionesQuitadas && esta) continue;
      PromocionQuitada = true;
      if (l.QuitarPromocion) l.QuitarPromocion();
    }
  // Both totals restart from the recomputed sale, which drops any payment discount;
  // ActualizarCobro applies it again right after.
  if (Venta.RecalcularTotales) TotalACobrar = TotalSinDescuento = Venta.RecalcularTotales();
}

// Applies the cash discount, the debit discount or neither. Each run starts from
// TotalSinDescuento, so repeated calls do not discount an amount already discounted. Either
// discount needs its line to be the only one, which means adding a second medium restores the full
// total.
void TCobro::AplicarDescuentoMedioDePago() {
  if (!Venta.CodigoAfiliadoVenta.empty()) {
    if (Venta.ReiniciarPromocionCliente) Venta.ReiniciarPromocionCliente();
    if (Venta.AplicarPromociones) Venta.AplicarPromociones();
  }
  const Currency cien = Currency::FromInt(100), uno = Currency::FromInt(1);
  TTarjetas* E = BuscarRenglonEfectivo();
  TTarjetas* D = BuscarRenglonDebito();
  // The cash discount holds for a sale paid entirely in cash: the cash
  // handed over must reach the discounted total, or a short cash amount
  // would be taken as covering the sale.
  const Currency coefEfectivo = Abs(uno - PorcDescuentoEfectivo / cien);
  if (PorcDescuentoEfectivo > Currency() && E && ListaTarjetas.size() == 1 &&
      E->TotalBilletes >= Abs(coefEfectivo * TotalSinDescuento)) {
    DescripcionPagoVisible = true;
    // With 1000 and 10 percent off, the coefficient is 0.90 and the total 900. Handing over 950 is
    // booked as 900, while 2000 is kept and leaves 1100 in change.
    CoeficienteDescuento = coefEfectivo;
    // The discounted total is charged, stored and invoiced in whole cents.
    TotalACobrar = Redondear2(CoeficienteDescuento * TotalSinDescuento);
    // What the customer handed over beyond the undiscounted total is kept,
    // so the change of a larger banknote is not lost with the discount.
    const bool entregoDeMas = E->TotalBilletes > Abs(TotalSinDescuento);
    E->Total = Abs(TotalACobrar);
    if (!entregoDeMas) E->TotalBilletes = Abs(TotalACobrar);
    TextoDescripcionPago = TextoDescuentoEfectivo;
    ImporteDescuentoEfectivo = Abs(TotalSinDescuento) - Abs(TotalACobrar);
    ImporteDescuentoMedioPago = Currency();
    DescuentoEfectivoAplicado = true;
    DescuentoDebitoAplicado = false;
  } else if (PorcDescuentoDebito > Currency() && D && ListaTarjetas.size() == 1 &&
             !(Abs(TotalACobrar) > TotalTarjetaConCoeficiente())) {
    DescripcionPagoVisible = true;
    CoeficienteDescuento = Abs(uno - PorcDescuentoDebito / cien);
    TotalACobrar = Redondear2(Abs(TotalSinDescuento) * CoeficienteDescuento);
    // The line takes the discounted total and the discount coefficient, for example 950 and 0.95
    // for 5 percent off 1000, so line and total stay equal.
    D->Total = D->TotalConCoeficiente = Abs(TotalACobrar);
    D->Coeficiente = CoeficienteDescuento;
    TextoDescripcionPago = TextoDescuentoMedioPago;
    ImporteDescuentoMedioPago = Abs(TotalSinDescuento) - Abs(TotalACobrar);
    ImporteDescuentoEfectivo = Currency();
    DescuentoDebitoAplicado = true;
    DescuentoEfectivoAplicado = false;
  } else {
    DescuentoEfectivoAplicado = DescuentoDebitoAplicado = false;
    TotalACobrar = Abs(TotalSinDescuento);
    ImporteDescuentoEfectivo = ImporteDescuentoMedioPago = Currency();
    DescripcionPagoVisible = false;
  }
}

void TCobro::AjustarRenglonEfectivo() {
  // With an affiliate the cash line stays as it was added.
  if (!Venta.CodigoAfiliadoVenta.empty()) return;
  if (TTarjetas* E = BuscarRenglonEfectivo()) {
    // The line keeps the cash that stays in the drawer: 2000 handed over less 500 of change is
    // 1500, and never less than zero.
    const Currency t = TotalEfectivo() - CalcularVuelto();
    E->Total = t > Currency() ? t : Currency();
    E->TotalConCoeficiente = E->Total;
    if (AlCambiarLinea) AlCambiarLinea(*E);
  }
  if (RenglonDebito && AlCambiarLinea) AlCambiarLinea(*RenglonDebito);
}

Currency TCobro::CalcularVuelto() const {
  // Compares magnitudes: 1200 paid for 1000 gives 200, and a short payment gives zero instead of a
  // negative change.
  const Currency v = Abs(TotalPagado()) - Abs(TotalACobrar);
  return v > Currency() ? v : Currency();
}

void TCobro::ActualizarEtiquetas() {
  // Stored first, because the text below and the figures in CobroAbierto are taken from it.
  Vuelto = CalcularVuelto();
  TextoVuelto = "Vuelto " + TextoMoneda(Vuelto);
  const Currency ahorro =
      (Venta.AhorroVenta ? Venta.AhorroVenta() : Currency()) + ImporteDescuentoEfectivo + ImporteDescuentoMedioPago;
  TextoAhorro = "Total Ahorro: " + TextoMoneda(ahorro);
  // The customer display shows the same figures while the screen is open.
  CobroAbierto = {this, TotalACobrar, TotalPagado(), Vuelto};
}
