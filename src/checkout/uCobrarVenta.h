#pragma once
// TCobrarVenta: the state of one checkout and its steps.
//
// The sale screen's checkout driver makes one object per press of the
// charge action, fills its public fields from the sale, calls the steps in
// a fixed order and frees it; an object whose voucher is stored but whose
// closing failed stays with the sale for the next press. The object has no screen: questions go
// through EnlacesCobro.Mensaje, the payment collection screen through
// EnlacesCobro.MostrarFormCobrar, and the fiscal, print, e-invoice, kitchen
// and CliSiTef steps through the other members of EnlacesCobro
// (checkout/uEnlacesCobro.h). What it needs of the sale screen itself it
// takes through TPantallaCobro (below).
//
// Steps:
//   validations and payment (before a voucher)  HayErroresDeValidacion ...
//                                                PrepararImportesCobro
//   voucher identity                             InicializarComprobante,
//                                                DeterminarTipoComprobante
//   kitchen order                                HayProductosParaComanda
//   exchange                                     SepararRenglonesCambio,
//                                                CalcularTotalesRenglones
//   saving (uGuardarVenta.cpp)                   EscribirVenta: GuardarVentasMain,
//                                                GuardarVentasItemsMain,
//                                                GuardarPuntosFidelizacion,
//                                                GuardarMovimientoDeCajaMain
//   one voucher, issue and close                 AbrirFactura, CerrarFactura
//   loyalty points                               GuardarPuntosFidelizacion
//   CliSiTef sale report                         GenerarJsonVentaCliSiTef
//   re-issue of a stored voucher                 EsClienteEventual,
//                                                CargarRenglonesDesdeItems,
//                                                ActualizarVentaConvertida
//
// One voucher is one transaction: the saving steps gather its rows
// (Ventas, VentasItems, Ventasstock, the Productos.rStock updates, the
// loyalty movement of Movpuntos, MovCaja) and GuardarMovimientoDeCajaMain
// commits them together
// (checkout/uComprobanteLocal.h); the in-memory product table changes only
// after that commit. A failure anywhere before leaves nothing in the
// database.
//
// EscribirVenta is the one writer of a sale: the counter's voucher and every
// route of the local server that creates a sale store it through it, so
// every column and rule of the sale's rows is written in one place.
//
// Worker threads: SolicitarCAEEnHilo and EnviarTrabajoAlHiloImpresion hand
// a job to a worker thread and wait for it (processing the application's
// events) at most LimiteEsperaAfip / LimiteEsperaImpresion. A job that
// outlives its wait is detached (its late result never touches the
// checkout) and the step raises; the object then stays busy
// (HiloEnCurso) and its destructor waits for the worker to end, so a
// voucher a worker may still authorise or print is never left half-written
// nor deleted under it.
//
// Main thread only, except the jobs, which read only what was copied into
// them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checkout/uComprobanteLocal.h"
#include "platform/Currency.h"
#include "sale/uTarjetas.h"
#include "sale/uTotalesVenta.h"

class TDataSet;
class TkbmMemTable;
class TRengVentas;
class TGiftcards;
class THiloCobro;
struct TVentaACobrar;

// A document is being printed or invoiced: the print routines and the
// e-invoice request set it for their length and clear it (it is the
// printing library's ImpresionEnCurso, taken with TTomaImpresionEnCurso,
// printing/uImpresion.h); the checkout
// clears it when it rolls a voucher back or stops waiting for a worker, so
// the next document is not refused as busy. While it is set the checkout
// shows no e-invoice progress text.
extern std::atomic<bool> DocumentoEnCurso;

// The refusal of a sale on credit whose customer's balance changed, between
// the credit-limit check and the sale's write, past the limit (another
// station sold to the same account meanwhile).
inline constexpr const char* kLimiteCreditoCambiado =
    "Se superó el Límite de Crédito del cliente: su saldo cambió mientras se emitía el comprobante (otra venta o "
    "movimiento de su cuenta). Revise el saldo y vuelva a intentarlo.";

// The refusal of a credit note whose invoice got another note, between the
// check of the amount and the note's write, that leaves too little to credit.
inline constexpr const char* kNotaDeCreditoExcedida =
    "La nota de crédito no se guardó: junto con las notas de crédito ya registradas para el mismo comprobante "
    "(otra estación emitió una mientras se cobraba esta) supera el total del comprobante. Revise las notas del "
    "comprobante y vuelva a intentarlo.";

// The refusal of a sale paid by a Mercado Pago transfer whose reference a
// cash movement of another sale holds (another station took the same
// transfer between its offer and this sale's write).
std::string TextoTransferenciaMPTomada(const std::string& referencia);

// Added to the closing's error when an exchange's sale half is stored and
// its credit note is not: the next charge of the sale issues only the note.
inline constexpr const char* kMensajeNotaDeCreditoPendiente =
    "La venta del cambio quedó guardada; falta la nota de crédito: presione F10 para emitirla.";

// The e-invoice result.
struct TResultadoFE {
  bool Aprobado = false;
  std::string Resultado;
  bool PSP = false;  // the authorisation fell back to a non-fiscal voucher
  std::string CAE;
  std::string CAEFchVto;  // "yyyymmdd"
  int32_t Numero = -1;
  std::string Observaciones;
};
void LimpiarResultadoFE(TResultadoFE& r);

// The e-invoice job: inputs copied from the checkout before the thread
// starts, outputs read back on the main thread when it ends.
struct TTrabajoAfip {
  // A return or an exchange (tvNC, tvNCVenta): a failure is never settled
  // by a CAEA or a PSP voucher; only the note's own lost authorisation is
  // recovered, as an invoice's is.
  bool NotaCredito = false;
  Currency PercepcionRG532923;
  // No recovery and no fallback either: a stored voucher is re-issued or
  // converted.
  bool SinContingencia = false;
  // No person at hand (diagnostics, the local REST server): the PSP
  // fallback is taken without asking.
  bool SinPreguntas = false;
  std::string TipoComprobante;
  // The credited invoice's number and point of sale (point of sale 0: ours).
  int32_t NCNumero = 0, NCPuntoVenta = 0;
  double Total = 0;
  std::string PuntoVenta;
  bool UsaCAEA = false;
  bool EsPSP = false;
  int32_t NumeroComprobante = 0;
  std::string IdVenta;
  // Copies of the voucher's lines and of the customer columns the request
  // reads, made on the main thread before the start: the worker reads only
  // these.
  std::shared_ptr<TkbmMemTable> Renglones;
  struct {
    std::string sCUIT, sDocumento, sCondicionIVA;
  } Cliente;
  // The checkout's progress label (TPantallaCobro.Info); called on the
  // main thread only. Empty: none.
  std::function<void(const std::string& texto)> EtiquetaEstado;
  // Outputs.
  TResultadoFE ResultadoFE;
};

// One print job of the print thread: the job record, filled on the main
// thread by EnviarTrabajoAlHiloImpresion before the start. The tables are
// copies (the lines; the customer's current row; the sellers with the
// current seller's row first; the product rows the lines name), so the job
// never reads a table the main thread changes meanwhile.
struct TTrabajoHiloImpresion {
  int32_t Tipo = 0;
  std::string TipoComprobante;
  bool NotaCredito = false;
  bool VentaACredito = false;
  Currency Total, Neto, CashOut;
  int32_t NumeroComprobante = 0;
  std::string CAE, CAEFchVto, NombreCliente, DomicilioCliente, IdVenta, NumeroDocumento;
  bool UsaCAEA = false;
  std::shared_ptr<TkbmMemTable> Renglones, Cliente, Vendedores, Productos;
  // The amounts per medium of the collection.
  Currency Tarjeta, TarjetaTerminal, Clover, MercadoPago, Efectivo, Transferencia, Cheque, QRBind, SuperPos,
      Unicobros, Payway, TarjetaCuentaCorriente, PercepcionIVA;
  Currency OtrosMedios[5];  // payment conditions of types 20 to 24
  // The card payment lines ("tarjeta") as name, and digits when the company
  // asks for them; the two payment-method discounts (description, amount).
  std::vector<std::string> LineasTarjeta;
  std::string DescuentoEfectivo, DescuentoMedioPago;
  Currency ImporteDescuentoEfectivo, ImporteDescuentoMedioPago;
  std::string QRFactura, QRPanama, DireccionConsultaPanama, CUFE, ProtocoloPanama, FechaProtocolo;
  // The credited voucher of a credit note.
  std::string NCTipoDoc;
  int32_t NCPuntoVenta = 0, NCNumero = 0;
  // Outputs: the voucher opened on the printer (kinds 0 and 3) and the
  // number the printer assigned (kind 3).
  bool Abierto = false;
  int32_t NumeroAsignado = 0;
};

// The payment collection screen as the checkout sees it: inputs set by
// MostrarFormCobrar, outputs filled by the screen on OK.
struct TFormCobrar {
  Currency TotalACobrar, TotalSinDescuento, PorcDescuentoEfectivo, PorcDescuentoDebito, MontoGiftCard;
  // The captions the screen shows when it applies the cash or the debit
  // discount: the legends of the promotions that offer them.
  std::string TextoDescuentoEfectivo, TextoDescuentoMedioPago;
  std::string IdVenta;
  std::string Titulo;
  // Outputs.
  Currency Vuelto, MontoCashOut;
  std::string ReferenciaPago;
  std::string TarjetaSeleccionada;  // the selected card's text; "" when none
  bool DescuentoEfectivoAplicado = false, DescuentoMedioPagoAplicado = false;
  std::string DescripcionPago;
};

// What the checkout takes from the sale screen; every member may be empty.
struct TPantallaCobro {
  // The sale line object of the component name ("RengVentas..."), or null.
  std::function<TRengVentas*(const std::string& nombre)> BuscarRengVentas;
  // Clears the sale after the vouchers (LimpiarForm, then LimpiarVenta).
  std::function<void()> LimpiarVenta;
  // Applies the coefficient to the line prices when no interest line is
  // used (AplicarCoeficiente of the sale screen).
  std::function<void(Currency coeficiente)> AplicarCoeficiente;
  // Restores the prices AplicarCoeficiente changed (ResetearCoeficiente).
  std::function<void()> ResetearCoeficiente;
  // Takes the lines `quitar` picks out of the sale, rows and line objects
  // together (the lines of the exchange's sale voucher once it is issued).
  // Empty: the rows are deleted from the lines table.
  std::function<void(const std::function<bool(const TDataSet& fila)>& quitar)> QuitarRenglones;
  // The screen's information label (EtiquetaInfo) for the progress texts;
  // an empty text clears it. Empty: none (the diagnostics test sale,
  // callers without a screen).
  std::function<void(const std::string& texto)> Info;
  // The sale as the screen handed it to the checkout driver: the collection
  // screen reads its lines, totals, customer and preset medium. Null: none.
  TVentaACobrar* Venta = nullptr;
};

class TCobrarVenta {
 public:
  TCobrarVenta();
  ~TCobrarVenta();
  TCobrarVenta(const TCobrarVenta&) = delete;
  TCobrarVenta& operator=(const TCobrarVenta&) = delete;

  // ---- Datasets and objects of the caller (not owned).
  TDataSet* dsClientes = nullptr;       // positioned on the sale's customer
  TkbmMemTable* dsProductos = nullptr;  // products of the sale screen
  TDataSet* dsVendedores = nullptr;     // positioned on the current seller
  TkbmMemTable* dsRenglones = nullptr;  // the lines of the next voucher
  TDataSet* dsPedidos = nullptr;
  TGiftcards* GiftCard = nullptr;
  TPantallaCobro Pantalla;

  // ---- Owned: the two halves of an exchange.
  std::unique_ptr<TkbmMemTable> dsRenglonesPositivos, dsRenglonesNegativos;

  // ---- Sale and voucher.
  std::string IdVenta;
  TTipoVenta TipoVenta = TTipoVenta::tvVenta;
  std::string TipoComprobante;
  std::string PuntoVenta;
  int32_t NumeroComprobante = 0;
  int32_t iAplicStock = -1;
  std::string CondicionVenta, CondicionPago, DescripcionTarjeta, ReferenciaPago;
  std::string NCIdVenta, NCTipoDoc;
  int32_t NCPuntoVenta = 0, NCNumero = 0;
  std::string NombreCliente, DomicilioCliente;
  bool VentaACredito = false, CreditoConfirmado = false, PedidoFacturado = false;
  std::string IdPedidoDelivery, IdPedidoACerrar;
  int32_t Mesa = 0, Comensales = 0, ListaPrecios = 1;
  std::string CodigoAfiliado, NumeroDocumento, CUFE;
  // What the Panama e-invoice service answered for this voucher: the two
  // query addresses of the CUFE, the authorisation protocol and its date.
  std::string UrlCufe, UrlCufeAlternativa, ProtocoloAutorizacion, FechaProcesamiento;
  // The medium, card and plan a quick-pay button preset ("" none).
  std::string MedioPreseleccionado, TarjetaPreseleccionada, CuotaPreseleccionada;
  int32_t PuntosFidelizacion = 0;

  // ---- Flags.
  bool SinPreguntas = false, ConfirmarFechaHora = false, Interactivo = false, UsaCAEA = false, EsPSP = false,
       SinContingencia = false, SaldoLocal = false, AfipTerminado = false, ImpresionTerminada = false;

  // ---- Amounts.
  Currency Total, Neto, Impuestos, Descuentos, Promociones, PercepcionRG532923;
  Currency CobroEfectivo, CobroTarjeta, CobroCuentaCorriente, CobroMercadoPago, CobroPinPad, CobroClover, CobroQRBind,
      CobroSuperPos, CobroCheque, CobroTransferencia, CobroUnicobros, CobroPayway;
  Currency CobroPagar[5];  // CobroPagar20 .. CobroPagar24
  Currency MontoGiftCard, MontoCashOut, Vuelto;
  Currency PorcDescEfectivo, PorcDescDebito;
  // The ticket legends of the promotions behind those two percentages, as
  // the last promotions pass of the sale left them.
  std::string LeyendaDescuentoEfectivo, LeyendaDescuentoDebito;
  // The sale's print legend and its quantity (empty legend: none).
  std::string LeyendaImpresion, CantidadLeyendaImpresion;
  // The ticket captions of the cash and the other payment-method discount:
  // the collection screen's payment description when it applied that
  // discount, else empty.
  std::string TextoDescuentoEfectivo, TextoDescuentoMedioPago;
  Currency Coeficiente = Currency::FromInt(1);
  // The card surcharge line's amount (in cents) and net; EscribirVenta adds
  // them to Total and Neto when it stores the sale.
  Currency ImporteIntereses, NetoIntereses;
  // The voucher's total as EscribirVenta stores it (rTotBruto), and so while
  // its e-invoice is made, before the saving: the amount charged and the
  // surcharge line, positive also for a credit note (whose lines sum
  // negative), as the request's lines add up. The QR and the recovery of a
  // lost authorisation compare with it. The cash handed out with a Mercado
  // Pago payment (MontoCashOut) is charged with the sale, and so in Total,
  // but is no part of the voucher.
  Currency TotalComprobante() const {
    const Currency t = Total + ImporteIntereses;
    return (t < Currency() ? -t : t) - MontoCashOut;
  }

  // ---- Electronic invoice.
  TResultadoFE ResultadoFE;
  std::string ErrorFE, ErrorHilo;
  // The invoice QR address of the authorised voucher (the tax agency's
  // address and the Base64 payload of DatosQR), made by the e-invoice
  // step's after-steps; empty when the voucher has none.
  std::string DireccionQR;

  // ---- Collection screen as last shown.
  TFormCobrar FormCobrar;

  // ---- Settings of the object itself.
  // Bounds of the two worker waits; the e-invoice wait lasts at least
  // EsperaMinimaAfip even when the worker ends at once.
  std::chrono::milliseconds LimiteEsperaAfip{std::chrono::seconds(180)};
  std::chrono::milliseconds LimiteEsperaImpresion{std::chrono::seconds(120)};
  std::chrono::milliseconds EsperaMinimaAfip{4000};
  // The pause between the two vouchers of an exchange (2000 ms, no events
  // processed); tests replace it.
  std::function<void(std::chrono::milliseconds)> Pausa;
  // Observer of the voucher transaction (TTransaccionComprobante
  // AntesDeSentencia), for diagnostics and tests.
  std::function<void(const std::string& tabla)> AntesDeSentencia;

  // ---- Validations and payment preparation. "true = stop" steps show
  // their message through EnlacesCobro.Mensaje.
  bool HayErroresDeValidacion();
  bool HayRenglones() const;
  bool RevisarLimitesDescuento(const std::function<bool()>& Comprobar);
  void InicializarCondicionDeVenta();
  bool EsVentaContado() const { return CondicionVenta == "CDO"; }
  bool EsVentaCredito() const { return CondicionVenta == "CRE"; }
  bool VerificarErrorLimiteDeCredito();
  // The credit-limit check a sale on credit passed: the customer and what
  // the balance stood on besides the customer's local rows (the cloud's
  // figure or the limit). The sale's write checks the limit again against
  // the local rows as they are then (AgregarFilaVenta), so two stations
  // cannot both pass it with one balance.
  struct TLimiteCreditoVerificado {
    std::string idCliente;
    Currency Base;
  };
  std::optional<TLimiteCreditoVerificado> LimiteCreditoVerificado;
  // Adds to the sale's transaction, after its row, the credit limit checked
  // again (kLimiteCreditoCambiado when the account went past it).
  void AgregarControlLimiteCredito(const std::string& idCliente);
  // The amount this checkout credits its invoice with: the voucher's total
  // for a credit note, the returned lines for an exchange, none for a sale.
  Currency ImporteACreditar() const;
  // The refusal of a credit note that, with the notes already stored for
  // its invoice (NCIdVenta, named by NCTipoDoc, NCPuntoVenta, NCNumero),
  // would credit more than the invoice's total, compared at cents; empty
  // when it fits, for a sale and for a note with no stored invoice. A note
  // that fits is remembered (NotaDeCreditoVerificada) so that its write
  // checks the same again (AgregarControlNotaDeCredito).
  std::string RechazoImporteNotaDeCredito();
  struct TNotaDeCreditoVerificada {
    std::string IdVenta, IdFactura;
  };
  std::optional<TNotaDeCreditoVerificada> NotaDeCreditoVerificada;
  // Adds to the note's transaction, after its row, the notes of its invoice
  // (this one among them) within the invoice's total, to the cent
  // (kNotaDeCreditoExcedida otherwise). Only for a note issued by its write:
  // one the tax agency authorised or the fiscal printer printed before is
  // legal already and is stored whatever.
  void AgregarControlNotaDeCredito();
  // Whether the sale to this customer is one whose credit limit was passed
  // and is checked again when it is stored.
  bool ControlaLimiteCredito(const std::string& idCliente) const;
  // The tax agency authorises (e-invoice) or the fiscal printer prints this
  // voucher before its write, which then stores it whatever: refusing it
  // there would lose a legal document.
  bool AutorizaAntesDeGuardar() const;
  // On a station whose voucher is authorised or printed before its write,
  // the checks that write would make against other stations (the credit
  // limit, a Mercado Pago transfer paying one sale only) are reservations
  // in ReservasCobro, taken in one committed transaction before anything
  // is authorised or printed: each is inserted only while its check holds
  // counting the other stations' live reservations, or the sale is refused
  // with the message its write gives (kLimiteCreditoCambiado,
  // TextoTransferenciaMPTomada). A reservation older than
  // kMinutosReservaCobro, or whose sale is stored, is no longer live (a
  // station that stopped half-way). The sale's write removes them in its
  // own transaction; a checkout that fails before removes them itself.
  void ReservarControlesEntreEstaciones();
  void LiberarReservasEntreEstaciones();
  static constexpr int kMinutosReservaCobro = 10;
  bool EsPedidoFacturado() const;
  bool VentaEnCeroNoConfirmada();
  void GenerarIdVenta();
  void ConfirmarVentaACredito();
  bool MostrarFormCobrar();
  void TomarImportesDeCobro(bool EsPrueba);
  void TomarReferenciaPago() { ReferenciaPago = FormCobrar.ReferenciaPago; }
  bool HayTarjetaSeleccionada() const { return !FormCobrar.TarjetaSeleccionada.empty(); }
  void TomarCondicionDePagoTarjeta();
  void CalcularCoeficienteCobrado();
  void CalcularCoeficienteDescuento();
  bool HayCoeficienteARecargar() const;
  bool DebeRecalcularTotales() const;
  void AgregarRenglonIntereses();
  void EliminarRenglonIntereses();
  // After a payment-medium discount went to the line prices: the cents the
  // lines' own rounding leaves apart from the charged total go to the
  // largest line, so the lines add up to what is charged.
  void AjustarRestoDescuentoEnRenglones();
  void QuitarRestoDescuentoDeRenglones();
  // The accepted payment taken into the checkout as one unit: the amounts,
  // the reference, the card's payment condition, the coefficient and the
  // interest line (surcharge above 0.50 over `TotalVenta`) or the
  // coefficient applied to the prices. Any failure removes the interest line
  // again and raises: the checkout never goes on as accepted after it.
  void PrepararImportesCobro(bool EsPrueba, Currency TotalVenta);
  // The roll-back of what PrepararImportesCobro changed in the sale: the
  // interest line removed, the line prices restored when the coefficient
  // went to them. Safe to run more than once.
  void DeshacerImportesCobro();
  // True while the line prices carry this checkout's coefficient.
  bool CoeficienteEnPrecios() const { return coeficienteEnPrecios_; }

  // ---- Voucher identity, exchange, loyalty, re-issue.
  void InicializarComprobante();
  void DeterminarTipoComprobante();
  void SepararRenglonesCambio();
  void CalcularTotalesRenglones();
  // Adds the sale's loyalty movement (Movpuntos) to the voucher's
  // transaction when it earned points and no gift card paid; AbrirFactura
  // calls it between the items and the cash rows. The local table is made
  // when missing. The movement stays pending until the synchronisation
  // uploads it.
  void GuardarPuntosFidelizacion();
  // The local table of the loyalty movements, made when missing. Raises
  // when it cannot be made.
  static void AsegurarTablaMovpuntos();
  bool EsClienteEventual();
  void CargarRenglonesDesdeItems(TDataSet& Items);
  // The stored sale IdVenta takes the number, customer, type and (Argentine
  // e-invoice) CAE of this checkout, in one transaction. Raises on failure
  // with nothing changed.
  void ActualizarVentaConvertida();
  bool EsFacturaElectronica() const;
  // A counter order must be made for the kitchen (EnlacesCobro.CrearComanda):
  // a sale voucher at the counter that closes no order, with "/UsarKVS" or
  // "/UsarImpresoraPOSComanda" on, and a line whose product (dsProductos, by
  // id) has a kitchen tag: its iTag, else its family's (Familias), or its
  // iTag2 where the table has it. An unreadable family counts as no tag.
  bool HayProductosParaComanda();
  // The report of the stored sale voucher for the CliSiTef library
  // (uInformeCliSiTef.cpp): merchant, voucher, its lines, payments and VAT
  // per rate, as JSON text in `informe`.
  void GenerarJsonVentaCliSiTef(std::string& informe);

  // ---- Saving (one transaction, committed by GuardarMovimientoDeCajaMain).
  void GuardarVentasMain();
  void GuardarVentasItemsMain();
  void GuardarMovimientoDeCajaMain(bool ConImportes);

  // ---- The one writer of a sale. The sale's rows (GuardarVentasMain's
  // header, GuardarVentasItemsMain's items with their stock, the loyalty
  // movement when `ConPuntos`, the cash rows of GuardarMovimientoDeCajaMain)
  // gathered into one transaction, the caller's own statements `antes` first
  // and `despues` last, committed together; the in-memory stock follows the
  // commit. On failure nothing is written and the error passes on. No
  // payment coupon is printed here (AbrirFactura prints the counter's).
  using TSentenciasPropias = std::function<void(TTransaccionComprobante&)>;
  void EscribirVenta(bool ConImportes, bool ConPuntos, const TSentenciasPropias& antes = {},
                     const TSentenciasPropias& despues = {});
  // What a caller other than the counter sets for it.
  // The sale's payment lines; null: the collection screen's ListaTarjetas.
  const TListaTarjetas* Pagos = nullptr;
  // The open cash box the caller checked; empty: the point of sale's open
  // box, a new one opened when there is none.
  std::string IdCaja;
  // The voucher number is taken inside the transaction (one more than the
  // highest of the point of sale and voucher type), not NumeroComprobante,
  // so two stations writing at once cannot take the same one.
  bool NumerarEnTransaccion = false;
  // The serial fiscal controller's counter numbers the sale's CAE
  // (EnlacesCobro.ContadorImpresoraFiscal); false for a sale that no fiscal
  // controller prints.
  bool ConControladorFiscal = true;
  // A line as its caller composed it: the item's own id (empty: a new one)
  // and the option stock rows it chose, each the product that moves, the
  // quantity for the whole line and the row's own id (empty: a new one).
  // Columns a caller gives for a row, written over the writer's own values
  // of the same names (compared without regard to case); a column the row
  // lacks is added.
  using TColumnasDadas = std::vector<std::pair<std::string, TValor>>;
  struct TOpcionDada {
    std::string Id, IdProducto;
    Currency Cantidad;
    bool MueveStock = true;  // false: the row is written, no stock moves
    TColumnasDadas Columnas;
  };
  struct TLineaDada {
    std::string IdItem;
    std::vector<TOpcionDada> Opciones;
    TColumnasDadas Columnas;  // of the item's row
  };
  // The lines of dsRenglones by idRenglon, as their caller composed them.
  // Null: new item ids and the options of the sale screen's line objects.
  // Set: the options are these only (a line absent has none) and the sale
  // screen is never asked, so a server thread never reads the counter's
  // lines.
  const std::map<int32_t, TLineaDada>* LineasDadas = nullptr;
  // A sale its caller composed: the columns it gives the sale row. A given
  // iPuntosFidelizacion is the sale's points (its loyalty movement too).
  const TColumnasDadas* ColumnasVentaDadas = nullptr;
  // The cash rows its caller gives a cash sale, each an amount (in cents,
  // written times the negated stock sign) and its sCondPago, instead of the
  // rows of the payment lines; an empty list writes none.
  struct TMovimientoDado {
    Currency Importe;
    std::string CondPago;
  };
  const std::vector<TMovimientoDado>* MovimientosDados = nullptr;

  // ---- One voucher and the whole closing. AbrirFactura issues and saves
  // one voucher; on failure its rows are not in the database (the interest
  // line is removed) and the error passes on. CerrarFactura issues the
  // voucher (with its loyalty points) or the two of an exchange (without),
  // runs the closing hooks and clears the sale; on failure it shows "Error
  // al Cobrar la Venta: " + line feed + the message and answers false (the
  // sale stays).
  // A CerrarFactura run again on the same object after a failure resumes:
  // a voucher already stored (with its points) is neither issued nor saved
  // again; only its prints are made again. An exchange whose credit note
  // failed after its sale half was stored says so in its message, and keeps
  // the payment taken in: the sale half holds it.
  void AbrirFactura(bool ConImportes);
  bool CerrarFactura();

  // ---- Worker threads.
  void SolicitarCAEEnHilo();
  // `Ejecutar`, when given, is the job's body, run on the print thread with
  // what it holds (copies made before the call); without it the job runs
  // EnlacesCobro.EjecutarTrabajoImpresion.
  void EnviarTrabajoAlHiloImpresion(int32_t Tipo, std::function<void(TTrabajoHiloImpresion&)> Ejecutar = {});
  // True while a worker whose wait ended still runs.
  bool HiloEnCurso() const;
  // Waits, processing events, until no worker runs.
  void EsperarHilos();

  // Voucher state of this object, for the driver and tests.
  bool ComprobanteGuardado() const { return guardado_; }
  // The voucher now in hand (IdVenta) is stored: a retry of the closing
  // only redoes what follows the saving.
  bool ComprobanteActualGuardado() const { return guardado_ && idGuardado_ == IdVenta; }
  // The sale half of an exchange is stored: a CerrarFactura run again on
  // this object issues only what is left, the credit note.
  bool VentaDelCambioEmitida() const { return cambioVentaEmitida_; }
  // True once the sale's loyalty movement is stored with its voucher.
  bool PuntosRegistrados() const { return guardado_ && !idMovPuntos_.empty() && idVentaMovPuntos_ == idGuardado_; }

 private:
  friend class THiloCobro;
  void AfipThreadTerminado(const TTrabajoAfip& t, const std::string& error);
  void ImprimirThreadTerminado(const TTrabajoHiloImpresion& t, const std::string& error);
  // The job record's copies of the tables and amounts of this checkout.
  void CopiarTablasTrabajo(TTrabajoHiloImpresion& t);
  void LanzarErrorDeHilo();
  void MostrarInfo(const std::string& texto) const;
  // Whether the local sales table has the column rintereses.
  static bool VentasConIntereses();
  int Mensaje(const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones,
              uint8_t predeterminado = 2);
  void AgregarStock(const std::string& idProducto, Currency cantidad);
  void ProcesarComposicion(const std::string& idProducto, Currency cantidadLinea, int32_t idNumLinea,
                           bool conInsertedOn);
  void AgregarVentaStock(const std::string& idProducto, int32_t idNumLinea, Currency cantidad, bool conInsertedOn,
                         const std::string& id = "", const TColumnasDadas* columnas = nullptr);
  template <typename Opciones>
  void ProcesarOpcionales(const Opciones& opciones, Currency cantidadLinea, int32_t idNumLinea);
  void AplicarStockEnMemoria();
  // The saving steps' parts: a new, empty transaction; the header row; the
  // cash rows; the commit.
  void EmpezarComprobante();
  void AgregarFilaVenta();
  void AgregarMovimientosDeCaja(bool ConImportes);
  void ConfirmarComprobante();
  // The Mercado Pago payment coupons of the stored voucher
  // (EnlacesCobro.ImprimirCuponPago), one per Mercado Pago payment line.
  void ImprimirCuponesMercadoPago();
  // Issues and saves the voucher (type and number, kitchen order, fiscal
  // printer and e-invoice, the three saving steps); nothing of it stays in
  // the database when it fails.
  void GuardarComprobante(bool ConImportes);

  std::unique_ptr<THiloCobro> hiloAfip_, hiloImpresion_;
  TTransaccionComprobante transaccion_;
  // In-memory stock changes of the voucher, applied after its commit.
  std::vector<std::pair<std::string, Currency>> stockEnMemoria_;
  // Sale ids whose rows are already being gathered or stored.
  std::string idGuardado_;
  bool guardado_ = false;
  // This sale holds reservations in ReservasCobro (ReservarControlesEntreEstaciones).
  bool reservasTomadas_ = false;
  // This sale's loyalty movement (id, sale, creation time), kept for a
  // transaction tried again.
  std::string idMovPuntos_, idVentaMovPuntos_, fechaMovPuntos_;
  // A credit note of a stored sale: the points it takes back, as the
  // expression its header and movement read inside the voucher's
  // transaction, with its bound values (PuntosDeLaVentaDevuelta).
  struct TPuntosDevueltos {
    std::string Expresion;
    std::vector<TValor> Valores;
  };
  std::optional<TPuntosDevueltos> puntosDevueltos_;
  // The loyalty points a line's product gives per unit, as stored now (0
  // when none or the product is not found).
  static double PuntosPorUnidad(const std::string& idProducto);
  // For a credit note of a stored sale, PuntosFidelizacion and
  // puntosDevueltos_ take the points the returned lines earned on that sale.
  void PuntosDeLaVentaDevuelta();
  // False while CerrarFactura issues the vouchers of an exchange.
  bool puntosDelCierre_ = true;
  bool cambioVentaEmitida_ = false;
  bool coeficienteEnPrecios_ = false;
  // The line (idRenglon) that took the discount's rounding remainder, and
  // the remainder, while the line prices carry the coefficient.
  int32_t renglonRestoDescuento_ = 0;
  Currency restoDescuento_;
  std::string idVentaCambio_;
  std::string ahora_;
};
