#pragma once
// TCobro: the payment collection of one sale, with no widget. The
// collection screen (checkout/screens/uFormCobrar.h, form "frmCobrar") owns
// one, shows its state and forwards the cashier's choices; tests drive it
// directly.
//
// The cashier picks a medium, types an amount and adds it (btnAgregarClick):
// each accepted medium becomes one payment line in ListaTarjetas
// (sale/uTarjetas.h). The object keeps the amount still to collect, the
// change and the savings, applies the cash and debit-card discounts and the
// payment-method promotions of the sale after every change, and accepts
// (actGrabarExecute) only when the lines cover the total within 0.01.
// Provider media (terminals and wallets) go through TProveedoresPago
// (checkout/uProveedoresPago.h); in a credit note the same media refund.
//
// Amounts are Currency throughout; the amount field is text in the
// configured money format (grouped, the locale's separators), read back with
// the same separators (LeerMonedaConMiles, core/uFormatosMoneda.h) so what
// the screen writes is the amount it reads, and as 0 when it is not a
// number. Every change of the field refreshes the processors' plan labels.
//
// Re-entry: the add operation runs only while AgregarHabilitado is true and
// clears it while it works (a provider dialog or a refund wait included),
// so a second press or Enter in the meantime adds nothing.
//
// Cancelling never drops an approved electronic payment silently: when
// lines approved by a provider exist, actCancelarExecute asks to reverse
// them, through the provider's refund where this station has its client and
// otherwise by the cashier's confirmation that it was reversed at the
// terminal (recorded in AnulacionesEnTerminal and the log), and refuses to
// cancel (with a message and a log line) while any of them stays approved;
// deleting such a line behaves the same.
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"
#include "sale/uTarjetas.h"
#include "sale/uTipoPago.h"
#include "sale/uTotalesVenta.h"

class TRengVentas;
struct TVentaACobrar;

// A card (payment type of kind 1 debit or 2 credit) or a configurable type
// (kinds 20 to 24), as read from TiposCondPago.
struct TTipoCondPagoCobro {
  std::string id, sCondPago, sDescripcion;
  int32_t iTipo = 0;
};
// An instalment plan of a payment condition (CuotasXCondPago).
struct TCuotaCobro {
  std::string id, sCondPago;
  int32_t iCuota = 0;
  std::optional<Currency> rCoeficiente;  // unset when the column is null
  std::string Caption() const { return std::to_string(iCuota) + " Cuota(s)"; }
};
// One payment of the refunded sale (credit-note preload).
struct TMedioPagoVenta {
  std::string fMovimiento;  // ISO date-time text
  Currency rImporte;
  std::string sCondPago, sRefPago, sObservacion;
  int32_t iTipo = 0;
};

// The payment types of kinds 1, 2 and 20 to 24 that are active, in
// description order, and the instalment plans (none when the parameters
// version is 10 or less), read from the local database. Raise with the
// database's message.
std::vector<TTipoCondPagoCobro> LeerTiposCondPagoCobro();
std::vector<TCuotaCobro> LeerCuotasCobro();
// Every active payment type, in description order (the payment dialog).
std::vector<TTipoCondPagoCobro> LeerTodosTiposCondPago();
// The cash movements of a sale with the kind of their movement type, by
// kind (MovCaja joined with TiposMovCaja).
std::vector<TMedioPagoVenta> LeerMediosDePagoVenta(const std::string& idVenta);

// A sale line whose promotion holds only for some payment media.
struct TLineaPromocionMedio {
  std::string sMediosPago, idPromocion;
  std::function<void()> QuitarPromocion;  // idPromocion "", PromotionPorc 0, PromotionValue 0
};
TLineaPromocionMedio LineaPromocionMedio(TRengVentas& r);

// What the collection reads and asks of the sale being paid. Every member
// may be empty (the headless default beside it).
struct TVentaCobro {
  TTipoVenta TipoVentaActual = TTipoVenta::tvVenta;
  std::string CodigoAfiliadoVenta, IdVentaNotaCredito;
  std::string MedioPreseleccionado, TarjetaPreseleccionada, CuotaPreseleccionada;
  // The sale lines that carry a promotion, in component order. Empty: none.
  std::function<std::vector<TLineaPromocionMedio>()> LineasConPromocion;
  // Applies the promotions of the sale again from scratch. Empty: nothing.
  std::function<void()> AplicarPromociones;
  // Recomputes the totals and summary; answers the new sale total. Empty:
  // the total does not change.
  std::function<Currency()> RecalcularTotales;
  // TotalPromociones + TotalDescuentosConIVA of the sale. Empty: 0.
  std::function<Currency()> AhorroVenta;
  // Resets the customer-promotion factor to 1 and its amount to 0.
  std::function<void()> ReiniciarPromocionCliente;
  // The casual-customer rule: whether the customer is "Eventual", and
  // moving the sale to the customer whose code is "1". Empty: not casual.
  std::function<bool()> ClienteEventual;
  std::function<void()> PasarAClienteGenerico;
  // The customer display refresh with its reason. Empty: nothing.
  std::function<void(const std::string& motivo)> RefrescarDisplay;
  // Whether the best customer promotion (kind 0) exists for the sale's
  // customer: "Cuenta Corriente" is offered only then. Empty: none.
  std::function<bool()> HayPromocionCliente;
  // The sale's TipoPagoActual, the medium shown on the customer display.
  // Empty: nothing.
  std::function<void(TTipoPago medio)> CambiarTipoPago;
};

// The collection's view of the sale the checkout driver is charging: its
// lines in screen order, the promotions hook and the customer display
// (EnlacesVenta), the totals recomputed the way the checkout computes them
// (the screen refreshed through the sale's AlCambiarVenta), the customer
// (Clientes) for the casual-customer rule, the customer-promotion hooks
// (EnlacesCobro), the preset medium and the sale's TipoPagoActual. `venta`
// must outlive what is returned.
TVentaCobro VentaCobroDeVenta(TVentaACobrar& venta);

// Settings and what is offered, decided by the opener.
struct TConfigCobro {
  bool Cashlogy = false, UsarCashOutMP = false, PedirNumerosTarjeta = false, VentaTarjetaEnBlanco = false;
  int32_t iTipoPV = 1;
  std::string DominioEmpresa;  // Empresas.sDominio
  // Provider media offered ("Cuenta Corriente" is decided by the sale:
  // TVentaCobro::HayPromocionCliente).
  bool MercadoPagoQR = false, MercadoPagoPoint = false, MercadoPagoPointPlus = false, Unicobros = false, Payway = false,
       Yappy = false, MercadoPagoTransferencia = false, Clover = false, PinPad = false, QRBind = false,
       SuperPos = false;
  bool BAC = false;  // the EMV terminal program ("/UsarPOSBac")
  // The banknote denominations of the country (quick-amount captions).
  std::vector<int64_t> Billetes;
  // The credit service of the mutual-credit society (host and port) and
  // its "Authorization" value, from the settings DireccionCreditoMutual and
  // AutorizacionCreditoMutual (the latter stored protected).
  std::string DireccionMutual, AutorizacionMutual;
};

// The settings of the collection from the point of sale's settings
// (LocalPOS), and the provider media that `proveedores` reports available
// (none without it).
TConfigCobro ConfigCobroDesdeLocalPOS(const TProveedoresPago* proveedores);

// What the collection asks of the cashier. Empty members: logged, and the
// refusing answer.
struct TDialogosCobro {
  std::function<void(const std::string& texto)> Informar;  // themed information box
  // The plain box, caption "Información" (accepting too early).
  std::function<void(const std::string& texto)> InformarSimple;
  std::function<void(const std::string& titulo, const std::string& texto)> Error;
  // Yes/No question; true for Yes.
  std::function<bool(const std::string& titulo, const std::string& texto)> Preguntar;
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& valor)> PedirTexto;
  // The amount keypad; true when accepted.
  std::function<bool(const std::string& caption, const std::string& prompt, Currency& valor)> PedirImporte;
  // The pause of the bank-QR refund wait (the screen processes events).
  // Empty: the thread sleeps.
  std::function<void(std::chrono::milliseconds)> Esperar;
  std::function<std::chrono::steady_clock::time_point()> Ahora;
  // The refresh queued after the current event. Empty: run at once.
  std::function<void(std::function<void()>)> Encolar;
  // The affiliate balance. Empty: ConsultarSaldoAfiliado (uSaldoAfiliado.h).
  std::function<Currency(const std::string& codigo)> SaldoAfiliado;
};

// A panel of choices under the media list.
enum class TPanelCobro { Ninguno, Tarjetas, MercadoPago, Clover, Payway, CliSiTef };

// One instalment combo: its plans, the selected one, whether it shows.
struct TComboCuotas {
  std::vector<TCuotaCobro> Planes;
  int Seleccion = -1;
  bool Visible = false;
  const TCuotaCobro* Plan() const {
    return Visible && Seleccion >= 0 && Seleccion < static_cast<int>(Planes.size()) ? &Planes[Seleccion] : nullptr;
  }
};

class TCobro {
 public:
  // Display names of the media.
  static constexpr const char* kEfectivo = "Efectivo";
  static constexpr const char* kTarjeta = "Tarjeta";
  static constexpr const char* kCuentaCorriente = "Cuenta Corriente";
  static constexpr const char* kMPQR = "Mercado Pago (QR)";
  static constexpr const char* kMPPoint = "Mercado Pago (Point)";
  static constexpr const char* kMPPointPlus = "Mercado Pago (Point Plus/Smart)";
  static constexpr const char* kUnicobros = "Unicobros";
  static constexpr const char* kPaywayTarjeta = "Payway (Tarjeta)";
  static constexpr const char* kPaywayQR = "Payway (QR)";
  static constexpr const char* kYappy = "Yappy";
  static constexpr const char* kMPTransferencia = "Mercado Pago (Transferencia)";
  static constexpr const char* kClover = "Clover - Fiserv";
  static constexpr const char* kPinPad = "PinPad - Fiserv";
  static constexpr const char* kQRBind = "Bind (QR)";
  static constexpr const char* kSuperPos = "PVS - SuperPos";
  static constexpr const char* kSuperPosQR = "PVS - SuperPos QR";
  static constexpr const char* kBAC = "BAC";
  static constexpr const char* kCheque = "Cheque";
  static constexpr const char* kTransferencia = "Transferencia";

  TCobro(TConfigCobro config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas);
  // Clears the customer display's figures when they are this collection's.
  ~TCobro();
  TCobro(const TCobro&) = delete;
  TCobro& operator=(const TCobro&) = delete;

  TVentaCobro Venta;
  TDialogosCobro Dialogos;
  TProveedoresPago* Proveedores = nullptr;  // not owned; null: no provider media

  // ---- Inputs of the opener.
  Currency TotalACobrar, TotalSinDescuento, PorcDescuentoEfectivo, PorcDescuentoDebito, MontoGiftCard;
  std::string IdVenta;

  // ---- State and outputs.
  Currency CoeficienteDescuento = Currency::FromInt(1);
  bool DescuentoEfectivoAplicado = false, DescuentoDebitoAplicado = false;
  Currency Vuelto, MontoCashOut, SaldoAfiliado;
  std::string ReferenciaPago, FechaPagoADevolver;
  bool HayPromocionesPorMedio = false, PromocionQuitada = false, PromocionesQuitadas = false;
  // Process-wide in the original; here per collection and read by the
  // checkout: the discount amounts and their ticket captions.
  Currency ImporteDescuentoEfectivo, ImporteDescuentoMedioPago;
  std::string TextoDescuentoEfectivo, TextoDescuentoMedioPago;
  TTarjetas *RenglonEfectivo = nullptr, *RenglonCuentaCorriente = nullptr, *RenglonDebito = nullptr;
  int ModalResult = 0;  // 1 accepted, 2 cancelled

  // ---- What the screen shows.
  std::vector<std::string> Medios;  // cbMediosDePago
  std::string MedioSeleccionado;
  std::vector<TTipoCondPagoCobro> Tarjetas;  // cbTarjetas
  int TarjetaSeleccionada = -1;
  TComboCuotas Cuotas, CuotasMercadoPago, CuotasClover, CuotasPayway, OpcionesCliSiTef;
  int MedioCliSiTef = 0;            // 0 "Debito", 1 "Credito", 2 "Billetera QR"
  std::string TextoTotal = "0,00";  // edtTotal
  std::string TextoVuelto, TextoAhorro, TextoDescripcionPago, TextoInfo;
  std::string TotalMercadoPagoTexto, TotalCloverTexto, TotalPaywayTexto;
  bool DescripcionPagoVisible = false;
  bool AgregarHabilitado = false;
  std::string BotonesMonto[4] = {"100", "200", "500", "1000"};
  TPanelCobro Panel() const;
  static int IconoMedio(const std::string& medio);

  // ---- Events for the screen (rows of the lines).
  std::function<void(TTarjetas& linea, bool conBoton)> AlAgregarLinea;
  std::function<void(const TTarjetas* linea)> AlQuitarLinea;
  std::function<void(const TTarjetas& linea)> AlCambiarLinea;
  std::function<void()> AlCambiar;  // anything shown changed

  // ---- Opening and choices.
  void IniciarCobro();
  // The screen closed, however: no payment in progress any more
  // (TipoPagoActual none, the display's cash figures cleared) and the
  // customer display refreshed.
  void FormClose();
  void CargarTarjetas();
  void SeleccionarMedio(const std::string& medio);  // + cbMediosDePagoChange
  void cbMediosDePagoChange();
  void SeleccionarTarjeta(int indice);  // + cbTarjetasChange
  void SeleccionarCuota(TComboCuotas& combo, int indice);
  void SeleccionarMedioCliSiTef(int indice);  // + cbMediosCliSiTefChange
  void CargarMediosDePago(const std::vector<TMedioPagoVenta>& pagos);
  void ActualizarEtiquetasProcesadores();

  // ---- Amount entry.
  void SetTextoTotal(const std::string& texto);  // edtTotalChange
  void btnMontoClick(int indice);
  // The key filter of the amount: the text to insert for a typed character,
  // "" to drop it. Digits pass; "." and "," become the decimal separator
  // once ("0" and the separator in an empty field, so ",5" reads 0.5 and not
  // 5); anything else is dropped. The screens type a mark into an amount
  // already typed with TeclearMarca instead, which also regroups the
  // thousands ("1.234,56" typed under es_AR shows as typed).
  static std::string FiltrarTecla(const std::string& texto, char tecla);
  void TeclaEnter();

  // ---- Shortcuts.
  void actEfectivoExecute() { SeleccionarSiEsta(kEfectivo); }
  void actTarjetaExecute();
  void actMPQRExecute() { SeleccionarSiEsta(kMPQR); }
  void actMPPointExecute() { SeleccionarSiEsta(kMPPoint); }
  void mpPointPlusExecute() { SeleccionarSiEsta(kMPPointPlus); }
  void actCloverExecute() { SeleccionarSiEsta(kClover); }

  // ---- Lines, accepting and cancelling.
  void btnAgregarClick();
  // Deletes a line through its row; false when refused (an approved
  // electronic payment that was not reversed).
  bool EliminarLinea(const TTarjetas* linea);
  void actGrabarExecute();
  void actCancelarExecute();

  // ---- Refresh, promotions and discounts.
  void ActualizarCobro();
  void AplicarPromocionesPorMedioDePago();
  void QuitarPromocionesPorMedioDePago(const std::string& codigo);
  void AplicarDescuentoMedioDePago();
  void AjustarRenglonEfectivo();
  void ActualizarEtiquetas();
  Currency CalcularVuelto() const;
  static std::string CodigoPromocionMedio(const std::string& medio, const TTipoCondPagoCobro* tarjeta);
  bool EsMedioConfigurable(const std::string& medio) const;
  static bool EsMedioElectronico(const std::string& medio);
  TTarjetas* BuscarRenglonEfectivo() const;
  TTarjetas* BuscarRenglonCuentaCorriente() const;
  TTarjetas* BuscarRenglonDebito() const;
  const TTipoCondPagoCobro* Tarjeta() const;

  // The provider media (terminals and wallets) as one table: a row per
  // medium of cbMediosDePago that is added through TProveedoresPago.
  enum class TModoProveedor {
    Siempre,        // charges in any collection
    SoloVenta,      // charges in a sale only; elsewhere adds nothing
    ConDevolucion,  // charges in a sale, refunds in a credit note (DevolverProveedor)
  };
  struct TProveedorCobro {
    const char* Medio;  // the key: the medium's name
    TProveedorPago Proveedor = TProveedorPago::MercadoPagoQR;
    TModoProveedor Modo = TModoProveedor::Siempre;
    // The line: its name, code and type.
    const char* Nombre = "";
    const char* Codigo = "CRE";
    const char* Tipo = "";
    bool ConTexto = false;                   // named by the provider's card text when it gives one
    TComboCuotas TCobro::*Cuotas = nullptr;  // the plan that raises the amount asked
    bool PlanEnLinea = false;                // the plan goes in the line too
    const char* MetodoPago = "";             // the request's (Payway)
    bool ModoQR = false;                     // the request's (SuperPos)
    void (TCobro::*Preparar)(TSolicitudPago& s, const TCuotaCobro* plan) = nullptr;
  };
  static const std::vector<TProveedorCobro>& TablaProveedores();
  // The row of a medium; nullptr when no provider adds it.
  static const TProveedorCobro* ProveedorDeMedio(const std::string& medio);

  // The approved provider payments still among the lines.
  struct TPagoElectronico {
    const TTarjetas* Linea;
    std::string Medio, Referencia;
    Currency Importe;
  };
  const std::vector<TPagoElectronico>& PagosElectronicos() const { return pagosElectronicos_; }
  // The approved payments of this collection that the cashier confirmed as
  // reversed at the terminal (no refund client, or its refund failed), in
  // order; each was also written to the error log.
  struct TAnulacionEnTerminal {
    std::string Medio, Referencia;
    Currency Importe;
    std::string Operador, Fecha;  // operator name, ISO-8601 UTC
  };
  std::vector<TAnulacionEnTerminal> AnulacionesEnTerminal;

 private:
  TConfigCobro config_;
  std::vector<TTipoCondPagoCobro> tipos_;  // TiposCondPago of the screen
  std::vector<TCuotaCobro> cuotas_;        // CuotasXCondPago
  std::string descripcionMedio_[5];        // DescripcionMedio20 .. 24
  std::vector<TPagoElectronico> pagosElectronicos_;
  // Unicobros requests sent in this sale: the terminal's coupons are read
  // back by reference, so each request after the first gets a reference of
  // its own (else a second payment would find the first one's coupon).
  int32_t enviosUnicobros_ = 0;
  // The same for the Point reader: its payments are searched by the intent's
  // reference, and the first approved one found approves the intent.
  int32_t enviosPoint_ = 0;
  // The reference of the refunded sale's payment the provider refunds use
  // (the last payment row read), when the preload read any.
  std::optional<std::string> referenciaADevolver_;

  void Informar(const std::string& texto);
  bool Preguntar(const std::string& titulo, const std::string& texto);
  void Error(const std::string& titulo, const std::string& texto);
  void Encolar(std::function<void()> f);
  void Cambio();
  void SeleccionarSiEsta(const char* medio);
  bool Ofrecido(const std::string& medio) const;
  bool HayPromocionCliente() const;
  Currency LeerTotal() const;
  void PonerTextoTotal(std::string texto);
  void EscribirTotal(Currency v);
  void EscribirRestante(Currency cubierto);
  TComboCuotas FiltrarPlanes(const std::string& condPago) const;
  std::string CondicionProcesador(int32_t tipo) const;
  TTarjetas& Anexar(std::unique_ptr<TTarjetas> linea, bool conBoton = true);
  void Quitar(const TTarjetas* linea);
  bool AgregarMedio(Currency A, Currency& cubierto);
  bool AgregarProveedor(const std::string& medio, Currency A);
  // The line of an approved provider payment: the card details of `r`, its
  // id as the reference, `A` as the amount (with the plan's coefficient
  // when the plan goes in the line), registered as an electronic payment.
  TTarjetas& AnexarPagoProveedor(const TProveedorCobro& f, const TRespuestaPago& r, Currency A,
                                 const TCuotaCobro* planEnLinea, Currency cashOut);
  // What some providers' requests carry beyond the amount (the rows'
  // Preparar): Mercado Pago QR asks the cash withdrawal when the setting
  // allows it; Clover's reference is the sale's id without "-"; Payway's
  // instalments are the plan's (1 without one); each Unicobros and each
  // Point request after the first of its kind in the sale gets a reference
  // of its own.
  void PrepararMercadoPagoQR(TSolicitudPago& s, const TCuotaCobro* plan);
  void PrepararClover(TSolicitudPago& s, const TCuotaCobro* plan);
  void PrepararPayway(TSolicitudPago& s, const TCuotaCobro* plan);
  void PrepararUnicobros(TSolicitudPago& s, const TCuotaCobro* plan);
  void PrepararPoint(TSolicitudPago& s, const TCuotaCobro* plan);
  // A provider payment approved after its dialog closed, that the cashier
  // chose to record in this sale (TCobroEnPantalla::Registrar).
  void RegistrarPagoTardio(TProveedorPago proveedor, const TRespuestaPago& r);
  bool DevolverProveedor(const std::string& medio, Currency A);
  bool AgregarPinPad(Currency A);
  bool PedirReferencia(const std::string& caption, const std::string& prompt, std::string& ref);
  bool RevertirPagosElectronicos(const std::vector<const TTarjetas*>& lineas, const std::string& accion);
  // One approved payment reversed: by its provider's refund where this
  // station has the client (Mercado Pago QR and Point Plus, Payway, the bank
  // QR, the PIN pad's refund dialog), else once the cashier confirms it was
  // reversed at the terminal (recorded). False: it stays approved.
  bool RevertirPago(const TPagoElectronico& p);
  static std::string DescripcionPago(const TPagoElectronico& p);
  std::string EsperarContracargoBind(const std::string& referencia);
  void RegistrarPagoElectronico(const TTarjetas& linea, const std::string& medio);
  void ReferenciaAfiliado(TTarjetas& t) const;
};

// The money text of an amount with the configured decimals, thousands
// separator and currency symbol.
std::string TextoMoneda(Currency v);
// The amount field's text: configured decimals and thousands separator.
std::string TextoImporte(Currency v);
// Absolute value and rounding to two decimals.
Currency Abs(Currency v);
Currency Redondear2(Currency v);
