#pragma once
// What the checkout library needs from the screens and from subsystems built
// later: the message box, the payment collection screen, the two worker jobs
// (the tax authority's authorisation and second-generation fiscal printing),
// the fiscal-printer, print and e-invoice steps around the saving of a
// voucher, the kitchen order and the CliSiTef sale report. One struct, one
// global instance, installed by the shell at start-up
// (shell/enlaces/uEnlacesArranque.h) on the main thread.
//
// An empty member is the headless default described beside it: a voucher
// of a point of sale with plain tickets (invoicing kind 1) and nothing to
// print is checked out, numbered and stored with no screen alive. Tests set
// the members they need and put `EnlacesCobro = {}` back.
#include <cstdint>
#include <functional>
#include <string>

class TCobrarVenta;
class TProveedoresPago;
struct TFormCobrar;
struct TTrabajoAfip;
struct TTrabajoHiloImpresion;

// Message kinds, buttons and modal results of the themed message box.
inline constexpr uint8_t kMsgAdvertencia = 0, kMsgError = 1, kMsgInformacion = 2, kMsgConfirmacion = 3;
inline constexpr uint8_t kBtnSi = 1, kBtnNo = 2, kBtnOK = 4, kBtnCancelar = 8;
inline constexpr int kResOK = 1, kResCancelar = 2, kResSi = 6, kResNo = 7;

struct TEnlacesCobro {
  // The themed message box (caption, text, kind, buttons, default button
  // 1 or 2); answers the modal result. Empty: the text goes to the debug
  // log and the answer is the refusing one (Cancel, or No when the box has
  // SI and NO), so nothing is issued without a person confirming it.
  std::function<int(const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones,
                    uint8_t predeterminado)>
      Mensaje;
  // The payment collection screen: shows it modally with the inputs of
  // `form` and, on OK, fills its outputs; answers true on OK. The payment
  // lines stay in ListaTarjetas. Empty: false (the checkout ends as if the
  // cashier had cancelled), logged.
  std::function<bool(TCobrarVenta& cobro, TFormCobrar& form)> MostrarFormCobrar;
  // The e-invoice request, run on the checkout's worker thread with the
  // inputs copied into `trabajo`; fills its outputs or throws with the text
  // the cashier must see. Empty: nothing (the result stays as cleared).
  std::function<void(TTrabajoAfip& trabajo)> SolicitarCAE;
  // One print job of the print thread sent without a body of its own
  // (TCobrarVenta::EnviarTrabajoAlHiloImpresion; the HASAR voucher of the
  // printing library carries its own). Empty: nothing.
  std::function<void(TTrabajoHiloImpresion& trabajo)> EjecutarTrabajoImpresion;
  // After the authorisation ended without error, on the main thread: the
  // offline check, the CAE check and the QR data. Empty: nothing.
  std::function<void(TCobrarVenta& cobro)> DespuesDeAutorizar;
  // The steps before a voucher is saved: the fiscal-printer checks and
  // printing and the electronic invoice (which may hand the e-invoice job to
  // SolicitarCAEEnHilo). Raises to stop the voucher. Empty: nothing (a
  // point of sale with plain tickets).
  std::function<void(TCobrarVenta& cobro)> EmitirAntesDeGuardar;
  // The prints after a voucher is saved (ticket copies, per-product and
  // exchange tickets, current-account copy). Empty: nothing.
  std::function<void(TCobrarVenta& cobro)> ImprimirDespuesDeGuardar;
  // The Mercado Pago payment coupon of one payment (its id), called once
  // per Mercado Pago payment line after the voucher's commit when the
  // setting ImprimirCuponPago is on. Its errors are logged and the sale
  // goes on. Empty: nothing.
  std::function<void(TCobrarVenta& cobro, const std::string& idPago)> ImprimirCuponPago;
  // The counter order of the kitchen, created before the voucher is issued,
  // only when TCobrarVenta::HayProductosParaComanda. Empty: nothing.
  std::function<void(TCobrarVenta& cobro)> CrearComanda;
  // The closing steps of a sale voucher after the loyalty points: the order
  // it closes, the kitchen ticket and the CliSiTef sale report. Their
  // errors are the caller's to absorb. Empty: nothing.
  std::function<void(TCobrarVenta& cobro)> CerrarPedidoYComanda;
  // The payment terminals and wallets (checkout/uProveedoresPago.h): the
  // one object through which the collection screens open a provider's
  // confirmation dialog and ask its refunds. Empty, or null: none, and no
  // provider medium is offered.
  std::function<TProveedoresPago*()> ProveedoresPago;
  // ObtenerMejorPromocionTipo0 of the promotions engine: whether a customer
  // promotion valid today exists for the sale's customer (the collection
  // offers "Cuenta Corriente" only then). Empty: none.
  std::function<bool()> HayPromocionCliente;
  // The engine's customer-promotion factor back to 1 and its amount to 0,
  // before the collection applies the promotions again for an affiliate.
  // Empty: nothing.
  std::function<void()> ReiniciarPromocionCliente;
  // The counter the serial fiscal-printer controller read when it was
  // initialised; a sale saved while it is above 0 stores it plus 1 as its
  // CAE. Empty: no controller (0).
  std::function<int32_t()> ContadorImpresoraFiscal;
};
extern TEnlacesCobro EnlacesCobro;
