#pragma once
// What the checkout driver takes from the sale screen: the sale in
// progress, the customer and seller data sets, and the screen's own steps
// (information label, enabling, clearing, discount limits, coefficient).
// The sale screen fills one per press of its charge action and hands it to
// EnlacesVenta.CobrarVenta, which the shell points at the checkout's driver
// (checkout/uCobroVentaEnCurso.h).
#include <functional>
#include <string>

#include "platform/Currency.h"

class TDataSet;
class TVentaEnCurso;
class TCobrarVenta;

// The amounts collected, copied back to the screen after the payment.
struct TImportesCobrados {
  Currency GiftCard, Efectivo, Tarjeta, CuentaCorriente, MercadoPago, Transferencia, Cheque, Vuelto, CashOut;
};

struct TVentaACobrar {
  explicit TVentaACobrar(TVentaEnCurso& venta) : Venta(venta) {}

  // The sale: its lines (tblRenglones), products, document mode, table,
  // delivery order, price list and the flags CobroAceptado / CobroEnCurso.
  TVentaEnCurso& Venta;
  // Customers positioned on the sale's customer, and the current seller.
  TDataSet* Clientes = nullptr;
  TDataSet* Vendedores = nullptr;
  // CodigoAfiliadoVenta and DocumentoClienteVenta of the sale.
  std::string CodigoAfiliadoVenta, DocumentoClienteVenta;
  // The medium the quick-pay buttons preset (its display name on the
  // collection screen), and for "Tarjeta" the card's and the plan's ids;
  // the collection adds that medium for the whole amount and accepts.
  // Empty: none.
  std::string MedioPreseleccionado, TarjetaPreseleccionada, CuotaPreseleccionada;
  // The credit-sale toggle of the screen; the clock-doubt flag.
  bool VentaACredito = false;
  bool ConfirmarFechaHora = false;

  // The screen's information label. Empty: none (not interactive).
  std::function<void(const std::string& texto)> Info;
  // DeshabilitarPantalla (false) / HabilitarPantalla (true). Empty: nothing.
  std::function<void(bool habilitada)> HabilitarPantalla;
  // The screen cleared after the vouchers (LimpiarForm, then LimpiarVenta).
  // Empty: nothing.
  std::function<void()> LimpiarVenta;
  // The sale screen's discount-limit check: true when the discounts are
  // within their limits. Empty: within.
  std::function<bool()> LimitesDescuentoCorrectos;
  // Applies the coefficient to the line prices (AplicarCoeficiente).
  // Empty: a coefficient that must go to the prices is an error.
  std::function<void(Currency coeficiente)> AplicarCoeficiente;
  // sCondicionIVA of the sale's customer for the totals. Empty: read from
  // `Clientes`.
  std::function<std::string()> CondicionIVACliente;
  // Observer of the checkout object just before its closing (tests, the
  // diagnostics screen). Empty: nothing.
  std::function<void(TCobrarVenta& cobro)> AntesDeCerrar;

  // Outputs.
  TImportesCobrados Cobrado;
  // True when the voucher(s) were stored and the sale cleared.
  bool Cobrada = false;
};

