#pragma once
// The sale in progress behind the sale screen: product lookup and entry,
// adding a product to the sale, deleting a line and the line events, with
// no widget. The sale screen (sale/screens/uPantallaVenta.h) owns one,
// feeds it the entry text and the timer ticks, and shows its lines; tests
// and benchmarks drive it directly.
//
// It works on two in-memory tables of the main window that it does not
// own: the products `Productos` (read, filtered and positioned by the
// lookups) and the sale lines `tblRenglones` (RENGLONES, one row per line).
// Every line object TRengVentas is kept here under its component name
// ("RengVentas" + the product id without dashes when identical products
// are grouped, else + the line number).
//
// Errors: the scale errors of a new or grouped line throw Exception with
// their message and leave no row behind; every other failure of a lookup
// counts as "not found" and is logged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uEntradaProducto.h"
#include "sale/uTipoPago.h"
#include "sale/uTotalesVenta.h"

class TCobrarVenta;
class TDataSet;
class TGiftcards;
class TkbmMemTable;
class TRengVentas;
struct TParametroSQL;

// The outcome of one search of the entry.
enum class TResultadoBusqueda {
  Esperando,  // not searched (empty, a removal, a number still being typed)
  Buscado,    // looked up; IdProductoActual holds the product or is empty
  Atendido,   // a list or JSON entry added its products by itself
};

// The outcome of Enter in the entry.
enum class TResultadoEnter {
  Nada,           // ignored (empty, already processing, a removal)
  NoEncontrado,   // no product: the entry is cleared, nothing added
  Agregado,       // AgregarProducto ran (it may still have refused)
  Atendido,       // a list or JSON entry added its products
  PedirImporte,   // an open-priced item without an amount: the generic item dialog
  DeliveryBloqueado,  // the delivery order may not be edited
  ComprobanteGuardado,  // a stored voucher awaits its closing: nothing added or removed
};

class TVentaEnCurso {
 public:
  static constexpr const char* kMensajeBalanzaSinLectura =
      "No se puede leer el precio de la balanza. Verifique la configuración y las conexiones.";
  static constexpr const char* kMensajePesoCero = "La cantidad pesada no puede ser cero.";
  static constexpr const char* kMensajeSupervisorInvalido = "El código de supervisor ingresado no es válido.";
  static constexpr const char* kMensajeComprobanteGuardado =
      "El comprobante ya fue guardado: presione F10 para terminarlo.";

  TVentaEnCurso(TkbmMemTable& Productos, TkbmMemTable& tblRenglones);
  ~TVentaEnCurso();
  TVentaEnCurso(const TVentaEnCurso&) = delete;
  TVentaEnCurso& operator=(const TVentaEnCurso&) = delete;

  TkbmMemTable& Productos;
  TkbmMemTable& tblRenglones;

  // ---- State of the sale screen (shared with the other entry points).
  Currency CantidadPendiente = Currency::FromInt(1);
  Currency PrecioPendiente;
  std::string IdProductoActual;
  bool CantidadIngresada = false;
  bool ProcesandoEnter = false;
  int ListaPrecioActual = 1;
  int ContadorBusqueda = 0;
  int ContadorRenglones = 0;
  bool AplicandoPromociones = false;
  bool CobroAceptado = false;
  // A checkout runs (CobroEnCurso) or the sale is being cleared
  // (LimpiandoVenta): the table switch refuses meanwhile.
  bool CobroEnCurso = false;
  bool LimpiandoVenta = false;
  bool AgregandoRenglon = false;
  bool AbriendoOpciones = false;
  TRengVentas* RenglonOpcionesPendiente = nullptr;
  bool PermitirCantNegativas = false;
  TTipoVenta TipoVentaActual = TTipoVenta::tvVenta;
  // A credit note's original voucher (set when the back office prepares
  // it): the checkout stores it with the note and sends it to the tax
  // authority and the fiscal printer; cleared with the sale.
  std::string NCIdVenta, NCTipoDoc;
  int32_t NCPuntoVenta = 0, NCNumero = 0;
  // The medium of the payment in progress, shown on the customer display:
  // cash from the checkout's payment step until the collection screen
  // closes, none otherwise.
  TTipoPago TipoPagoActual = TTipoPago::tpNinguno;
  Currency DescuentoGlobal;
  int MesaActual = 0;
  // The sub-account of the table chosen when it was opened (0: the whole
  // bill) and the counter order just made for this sale ("" none); the
  // order routines (orders/uPedidosVenta.h) read and set them.
  int CuentaActual = 0;
  std::string PedidoGeneralActual;
  // A table opened by its number is on the screen (the customer display
  // then shows no sale); false at start and when the table chooser opens.
  bool MesaElegida = false;
  // The payment medium, card and plan a quick-pay button preset for the
  // collection screen ("" none); cleared with the sale.
  std::string MedioPreseleccionado, TarjetaPreseleccionada, CuotaPreseleccionada;
  // The delivery order held by the screen (empty: none) and whether it may
  // still be edited (state "En Preparación").
  std::string PedidoDeliveryActual;
  bool PedidoDeliveryEditable = true;
  // The logged-in operator (the supervisor rule is the point of sale's
  // RequiereCodigoSupervisor, as the lines read it).
  // Empty: OperadorActual() of the operators.
  std::string Operador;
  // "sNombre sApellido" of the current seller. Empty: "".
  std::function<std::string()> VendedorActual;
  // The discount caps of a new line beside the product's: the customer's
  // and the operator's (100: none).
  Currency TopeDescuentoCliente = Currency::FromInt(100);
  // The customer's gross-income coefficient (rCoeficienteDGR) a new line
  // multiplies the product's rPorcDGR by; none when the customer table has
  // no such column (the product's rate stands).
  std::optional<Currency> CoeficienteDGRCliente;
  Currency TopeDescuentoOperador = Currency::FromInt(100);
  // The list panel of the screen: shown when a search found candidates.
  bool ListaVisible = false;
  // The payment-method discounts the promotions offer for this sale (each
  // promotions pass sets them): the best cash and debit-card percentages
  // (0: none) and the ticket legends of those promotions. The checkout hands
  // the percentages to the collection screen.
  Currency PorcDescEfectivo, PorcDescDebito;
  std::string LeyendaDescuentoEfectivo, LeyendaDescuentoDebito;
  // The print legend: one line, quantity " X " legend, in place of the
  // item detail of the vouchers while set (empty: none). Clearing the sale
  // clears the legend and keeps the quantity.
  std::string LeyendaImpresion, CantidadLeyendaImpresion = "1";
  // GiftCardVenta: the gift card applied to the sale, or none. Discarded
  // with the sale and when the customer changes.
  std::unique_ptr<TGiftcards> GiftCardVenta;
  // Drops the gift card before any checkout used it: the cloud gets it back
  // as not applied (EnlacesVenta.LiberarGiftCard), so it is not lost.
  void SoltarGiftCard();

  // ---- What the sale asks of its screen (empty: the headless default).
  // The supervisor code keypad, masked; false when cancelled. Empty:
  // cancelled.
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& codigo)> PedirCodigo;
  // The deletion-reason picker. Empty: EnlacesVenta.ElegirMotivoEliminacion.
  std::function<TMotivoElegido()> ElegirMotivo;
  // A plain notice. Empty: logged.
  std::function<void(const std::string& texto)> Aviso;
  // Aviso, or the log when it is empty.
  void Avisar(const std::string& texto);
  // Plays a sound file of the resources ("beep.wav", "beepi.wav",
  // "trash.wav") when "/UsarSonidos" is on. Empty: silent.
  std::function<void(const std::string& archivo)> Sonido;
  // The progress text of the scale read (an empty text at the end).
  std::function<void(const std::string& texto)> EstadoBalanza;
  // A new line exists (the screen builds its row panel).
  std::function<void(TRengVentas& linea)> AlCrearRenglon;
  // A line left the sale: the screen takes its panel out and frees the
  // line once the panel is gone. Empty: freed at once.
  std::function<void(std::unique_ptr<TRengVentas> linea)> AlQuitarRenglon;
  // The lines changed (a line added, grouped or deleted): totals and
  // summary.
  std::function<void(const std::string& motivo)> AlCambiarVenta;
  // The option chooser of RenglonOpcionesPendiente, queued after the
  // current event (AbrirOpcionales). Empty: not opened.
  std::function<void()> EncolarAbrirOpcionales;
  // The deferred promotions pass: product entry stops it before adding and
  // starts it again once the line exists. Empty: nothing.
  std::function<void()> DetenerPromociones;
  std::function<void()> IniciarPromociones;

  // ---- Services of lower libraries, replaceable by tests.
  // The serial scale's weight in kg, -1 when unreadable (LeerPesoEnBalanza).
  std::function<double(const std::function<void(const std::string&)>& estado)> LeerPeso;
  // EsCodigoSupervisor of the operators.
  std::function<bool(const std::string& codigo)> EsCodigoSupervisorValido;
  // Runs one statement on the local database (EjecutarQuery).
  std::function<bool(const std::string& tabla, const std::string& sql, const std::vector<TParametroSQL>& parametros,
                     std::string& error)>
      EjecutarSQL;
  // iCantidadImpreso of the kitchen item of a table's line (-99999999 when
  // none); reads PedidosItems.
  std::function<double(int mesa, int idRenglon)> CantidadImpresaEnCocina;
  // What each kitchen printer printed of that item where its two printers
  // parted ways (one printed it, the other not yet): printer number to
  // quantity, empty when they did not; reads the local ComandasPorImpresora.
  std::function<std::map<int, Currency>(int mesa, int idRenglon)> ImpresoPorComandera;
  // Adds a deleted line's total to the open cash box (SumarVentaEliminadaEnCaja).
  std::function<void(Currency total)> SumarEliminadaEnCaja;

  // ---- Product entry.
  // tmrBuscarProductoTimer: one search of the entry text. `forzar` is Enter
  // (ContadorBusqueda 9999). `limpiarEntrada` is called when the search
  // consumed the text (lists, JSON).
  TResultadoBusqueda BuscarProducto(const std::string& texto, bool forzar,
                                    const std::function<void()>& limpiarEntrada = {});
  // Enter in the entry: the search at once, then the add. The caller clears
  // the entry and shows the messages the result names.
  TResultadoEnter ProcesarEnter(const std::string& texto, const std::function<void()>& limpiarEntrada = {});
  // The "-*code" removal: true whenever the text begins with "-*"; unless
  // `SoloVerificar`, deletes the first line whose code or barcode is that
  // code (the deletion may ask for the supervisor code).
  bool QuitarRenglonPorCodigo(const std::string& texto, bool SoloVerificar);
  // LocalizarProducto: positions Productos on the product of one code;
  // fills the label quantity and amount. True when found by an exact key.
  bool LocalizarProducto(const std::string& codigo, Currency& Lq, Currency& La, bool& soloImporte);
  // The price column of the current list ("rPrecioU", "rPrecioU2", ...).
  std::string ColumnaPrecio() const;
  // The product row the table is positioned on, as the entry sees it.
  TDatosProductoEntrada DatosProductoActual() const;

  // ---- Adding a product (Productos positioned on it).
  TRengVentas* AgregarProducto(bool AbrirOpciones);
  Currency ObtenerStockDisponible(const std::string& idProducto, const std::string& idRenglonExcluido);
  // Whether identical products share a line (bAgruparProductosIdenticos,
  // unless SinAgrupar).
  bool Agrupar() const;
  // Set while every product added must make a line of its own (the line
  // editor's add-on units).
  bool SinAgrupar = false;

  // ---- Lines.
  TRengVentas* BuscarRenglon(const std::string& nombre) const;
  // A number that changes whenever a line joins or leaves the sale's names,
  // never given twice in the process: a reader that kept what BuscarRenglon
  // gave knows by it that every name still finds the same line.
  uint64_t VersionRenglones() const { return versionRenglones_; }
  // Takes a line made elsewhere (a stored sale being loaded) into the sale
  // under its component name and reports it (AlCrearRenglon). Throws
  // Exception when the name is taken; the line is then discarded.
  TRengVentas& AdoptarRenglon(const std::string& nombre, std::unique_ptr<TRengVentas> linea);
  // The lines in the order they were created.
  std::vector<TRengVentas*> Renglones() const;
  int CantidadRenglones() const { return static_cast<int>(orden_.size()); }
  // EliminarRenglon: supervisor code, reason, record, kitchen cancellation,
  // add-on lines, the row and the line. True when the line was deleted.
  bool EliminarRenglon(TRengVentas& linea);
  // The add-on lines of a line leave the sale (their rows, the order items,
  // the line objects), with no question asked.
  void BorrarAdicionales(TRengVentas& linea);
  // The rows `quitar` picks leave the sale together with their line
  // objects, with no question asked and nothing recorded (the lines of a
  // voucher already issued); rows without a line object go too. A line
  // object never outlives its row.
  void QuitarRenglonesDonde(const std::function<bool(const TDataSet& fila)>& quitar);
  // Every line and row gone (the part of clearing the sale this screen
  // owns): ContadorRenglones back to 0, pending values reset, and the
  // voucher kept for a retry (ComprobanteGuardado) forgotten.
  void VaciarRenglones();
  // A row of the sale as the last VaciarRenglones found it: its line
  // number, product and quantity.
  struct TRenglonVaciado {
    int idRenglon = 0;
    std::string idProducto;
    Currency rCantidad;
  };
  // The rows the last VaciarRenglones took off (what a charge or a discard
  // of the screen cleared): clearing a table deletes these rows of its
  // order, and no other, once the lines are gone.
  const std::vector<TRenglonVaciado>& RenglonesVaciados() const { return vaciados_; }

  // ---- A voucher of this sale already stored by a checkout whose later
  // steps (printing, kitchen ticket, closing) failed: its identity and the
  // checkout that stored it. The next charge resumes that checkout after
  // its saving steps instead of storing the sale again. An exchange whose
  // sale half is stored and whose credit note failed is kept the same way
  // (IdVenta then names the credit note to issue). Empty IdVenta: none.
  struct TComprobanteGuardado {
    std::string IdVenta, TipoComprobante;
    int32_t Numero = 0;
    std::shared_ptr<TCobrarVenta> Cobro;
  };
  TComprobanteGuardado ComprobanteGuardado;
  // While a stored voucher awaits its closing its lines are the voucher's:
  // the retry prints and closes what was stored and then clears the sale,
  // so a line added, deleted or changed meanwhile would be dropped
  // uncharged or printed unlike the voucher. Adding (AgregarProducto,
  // ProcesarEnter, AdoptarRenglon) and deleting (EliminarRenglon, the
  // "-*code" removal) refuse with kMensajeComprobanteGuardado until the
  // retry closes it or the sale is cleared; the screen keeps the line rows
  // and the line editors shut meanwhile.
  bool ComprobantePendiente() const { return ComprobanteGuardado.Cobro != nullptr; }

  // ---- The clear action (F4) up to the clearing itself
  // (sale/uLimpiarVenta.cpp): the supervisor code when one is required, the
  // question (PreguntarOK) when the sale has lines, and the discarded sale
  // recorded: with deletion reasons for this kind of sale, the picker and
  // one PedidosItemsEliminados row per line with the reason chosen; then the
  // sale's total added to the open cash box as one deleted sale. True when
  // the caller is to clear the sale now; false leaves the sale, the cash box
  // and the records as they were.
  bool ConfirmarLimpiarVenta(Currency TotalVenta);
  // Whether deletion reasons are asked for this sale (counter or table).
  bool UsaMotivosEliminacion() const;
  // The OK / Cancel question of the clear action (caption: the
  // application's title). Empty: not confirmed.
  std::function<bool(const std::string& texto)> PreguntarOK;

  // ---- Line events (assigned to every line).
  void RengVentasOnChangeQuantity(TRengVentas& sender);
  void RengVentasOnChangePrice(TRengVentas& sender);
  void GuardarRenglonEnPedido();
  void QuitarRenglonDePedido(TRengVentas& linea);
  void ProcesarRenglonEliminado();

 private:
  bool CrearRenglonNuevo(TRengVentas*& linea);
  void AsignarEventos(TRengVentas& linea);
  double LeerPesoOLanzar();
  bool LocalizarExacto(const std::string& campo, const std::string& valor);
  void FiltrarActivos();
  void FiltrarTexto(const std::string& texto, bool soloCodigos);
  bool AgregarJson(const std::string& texto);
  bool LocalizarRenglon(const TRengVentas& linea);
  void RegistrarRenglonEliminado(const TRengVentas& linea, const std::string& idMotivo);
  void RegistrarEliminado(const std::string& descripcion, const std::string& idMotivo);
  bool BorrarRenglon(TRengVentas& linea);
  void Quitar(TRengVentas& linea);
  std::string NombreNuevo() const;

  bool filtroActivos_ = false;  // Productos holds the active-products filter
  std::map<std::string, std::unique_ptr<TRengVentas>> lineas_;
  uint64_t versionRenglones_ = 0;  // see VersionRenglones
  std::vector<std::pair<std::string, TRengVentas*>> orden_;
  std::vector<TRenglonVaciado> vaciados_;
};
