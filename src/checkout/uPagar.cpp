/*
 * Keeps the amounts of a payment consistent while the cashier edits them, then settles the sale.
 * The edit texts are the source of truth: each action writes texts and runs Recalcular, which
 * derives the amounts, the change and the total to charge from them. Mostrar has to run first,
 * with ImporteTotal and Proveedores already assigned, since it fills the texts and decides which
 * media are visible. Aceptar recomputes, validates and, for a wallet or terminal amount, waits for
 * the provider's answer. The outcome is left in ModalResult: 0 still open, 1 accepted, 2 abandoned
 * or not approved.
 */
#include "checkout/uPagar.h"

#include <utility>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"

namespace {

// No thousands separators here, because these texts go back into the edits and are read again by
// Leer. ConSimbolo is for text that is only shown.
std::string Dos(Currency v) { return FormatearMonedaSinMiles(v, 2); }
std::string ConSimbolo(Currency v) { return AgregarSimboloMoneda(FormatearMonedaConMiles(v, 2)); }
Currency Leer(const std::string& t) { return LeerImporteEditado(t, Currency()); }
std::string SinGuiones(std::string s) {
  std::erase(s, '-');
  return s;
}

}  // namespace

TPagar::TPagar(TConfigPagar config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas)
    : Tarjetas(std::move(tipos)), config_(config), cuotas_(std::move(cuotas)) {}

void TPagar::Medio(TTipoPago medio) {
  // Calling an empty std::function throws, so both callbacks are tested and may be left
  // unassigned.
  if (CambiarTipoPago) CambiarTipoPago(medio);
}

void TPagar::Refrescar(const std::string& motivo) {
  if (RefrescarDisplay) RefrescarDisplay(motivo);
}

void TPagar::Mostrar() {
  ModalResult = 0;
  IdPago.clear();
  TarjetaVisible = !Tarjetas.empty();
  // This has to come before the texts are filled below: selecting a card puts the whole amount on
  // it, and the later assignments move it back to cash.
  if (TarjetaVisible) SeleccionarTarjeta(0);
  static const char* const kMontos[3][4] = {
      {"10", "20", "50", "100"}, {"50", "100", "200", "500"}, {"100", "200", "500", "1000"}};
  // The quick amounts follow the size of the sale: 80 offers 10 to 100, 250 offers 50 to 500, and
  // exactly 500 already offers 100 to 1000.
  const int fila = ImporteTotal >= Currency::FromInt(500) ? 2 : ImporteTotal >= Currency::FromInt(100) ? 1 : 0;
  for (int i = 0; i < 4; ++i) BotonesMonto[i] = kMontos[fila][i];
  TextoInfo = "Efectivo (F5) - Tarjeta (F6)";
  TextoTotal = ConSimbolo(ImporteTotal);
  // The initial cash text is remembered so that btnMontoClick can tell an untouched suggestion
  // from an amount already entered.
  efectivoInicial_ = TextoEfectivo = Dos(ImporteTotal);
  TextoTarjeta = TextoMPQR = TextoMPPoint = TextoClover = Dos(Currency());
  MPQRVisible = config_.MercadoPagoQR && Proveedores;
  if (MPQRVisible) TextoInfo += " - Mercado Pago QR (F7)";
  MPPointVisible = config_.MercadoPagoPoint && Proveedores;
  if (MPPointVisible) TextoInfo += " - Mercado Pago Point (F8)";
  CloverVisible = config_.Clover && Proveedores;
  if (CloverVisible) TextoInfo += " - Clover (F9)";
  Recalcular();
}

void TPagar::SeleccionarTarjeta(int indice) {
  if (indice < 0 || indice >= static_cast<int>(Tarjetas.size())) return;
  TarjetaSeleccionada = indice;
  Cuotas = {};
  // Only the plans that share the card's payment condition are offered. With none, the combo is
  // hidden and the card is charged without a plan.
  for (const auto& p : cuotas_)
    if (p.sCondPago == Tarjetas[indice].sCondPago) Cuotas.Planes.push_back(p);
  Cuotas.Visible = !Cuotas.Planes.empty();
  if (Cuotas.Visible) {
    SeleccionarCuota(0);
  } else if (Leer(TextoTarjeta) > ImporteTotal) {
    TextoTarjeta = Dos(ImporteTotal);
  }
  Recalcular();
  actTarjetaExecute();
  Refrescar("Pagar, Seleccionar Tarjeta");
}

void TPagar::SeleccionarCuota(int indice) {
  if (indice < 0 || indice >= static_cast<int>(Cuotas.Planes.size())) return;
  Cuotas.Seleccion = indice;
  Recalcular();
  // Choosing a plan moves the whole sale to the card and zeroes the other media; the Recalcular
  // inside that action then applies the plan's coefficient.
  actTarjetaExecute();
  Refrescar("Pagar, Seleccionar Cuotas");
}

void TPagar::SoloUno(std::string& campo, TTipoPago medio, const char* motivo) {
  // The field is recognised by address, so campo must be one of these five members; a copy of its
  // text would match none and leave every amount at zero.
  for (std::string* t : {&TextoEfectivo, &TextoTarjeta, &TextoMPQR, &TextoMPPoint, &TextoClover})
    *t = t == &campo ? Dos(ImporteTotal) : Dos(Currency());
  Recalcular();
  Medio(medio);
  Refrescar(motivo);
}

void TPagar::actEfectivoExecute() {
  const Currency efectivo = CoeficienteAplicado != Currency() ? ImporteTotal * CoeficienteAplicado : ImporteTotal;
  for (std::string* t : {&TextoTarjeta, &TextoMPQR, &TextoMPPoint, &TextoClover}) *t = Dos(Currency());
  TextoEfectivo = Dos(efectivo);
  Recalcular();
  Medio(TTipoPago::tpEfectivo);
  Refrescar("Pagar, Efectivo");
}

void TPagar::CambiarTexto(std::string& campo, const std::string& texto) {
  campo = texto;
  Recalcular();
  // The test uses the text as typed, since Recalcular may just have rewritten TextoTarjeta with
  // the plan's charge.
  if (&campo == &TextoTarjeta && Leer(texto) != Currency()) {
    Medio(TTipoPago::tpTarjeta);
    Refrescar("Pagar, Tarjeta Change");
  }
}

void TPagar::btnMontoClick(int indice) {
  if (indice < 0 || indice > 3) return;
  // The first press replaces the suggested cash and later ones add up: for a sale of 80, pressing
  // 100 gives 100, and then 20 gives 120.
  if (TextoEfectivo == efectivoInicial_) TextoEfectivo.clear();
  TextoEfectivo = Dos(Leer(TextoEfectivo) + Leer(BotonesMonto[indice]));
  Recalcular();
}

void TPagar::Recalcular() {
  ImporteEfectivo = Leer(TextoEfectivo);
  ImporteTarjeta = Leer(TextoTarjeta);
  // A provider charges whole cents: what is typed for one is taken to the
  // nearest cent, so the charge and the amount the dialog keeps agree.
  ImporteMPQR = Redondear2(Leer(TextoMPQR));
  ImporteMPPoint = Redondear2(Leer(TextoMPPoint));
  ImporteClover = Redondear2(Leer(TextoClover));
  TotalACobrar = ImporteTotal;
  // Negative while the payments fall short: 60 in cash and 30 by card for a sale of 100 give -10.
  Vuelto = ImporteEfectivo + ImporteTarjeta + ImporteMPQR + ImporteMPPoint + ImporteClover - ImporteTotal;
  DescripcionPago.clear();
  const TCuotaCobro* plan = Cuotas.Plan();
  if (ImporteTarjeta > Currency() && !Tarjetas.empty() && plan) {
    const Currency coef = plan->rCoeficiente ? *plan->rCoeficiente : Currency::FromInt(1);
    // The charge is derived from the sale and the cash, not from the card text, so repeated runs
    // don't compound the surcharge. A sale of 1000 with 200 in cash and coefficient 1.10 charges
    // 880 to the card and 1080 in all; four instalments are 220 each.
    Currency cargo = (ImporteTotal - ImporteEfectivo) * coef;
    // Cash above the amount due would otherwise turn into a negative card charge.
    if (cargo < Currency()) cargo = Currency();
    ImporteTarjeta = cargo;
    CoeficienteAplicado = coef;
    TextoTarjeta = Dos(cargo);
    TextoEfectivo = Dos(ImporteEfectivo);
    Vuelto = Currency();
    // A plan without a positive instalment count is taken as one payment, which also avoids
    // dividing by zero.
    const int64_t n = plan->iCuota > 0 ? plan->iCuota : 1;
    const Currency cuota = cargo / Currency::FromInt(n);
    DescripcionPago = "Total: " + ConSimbolo(cargo) + " en " + plan->Caption() + " de " +
                      FormatearMonedaConMiles(cuota, 2) + " con " + Tarjetas[TarjetaSeleccionada].sDescripcion;
    TotalACobrar = cargo + ImporteEfectivo;
  }
  TextoVuelto = ConSimbolo(Vuelto);
  TextoTotal = ConSimbolo(TotalACobrar);
  Refrescar("TOTAL, cambio de Efectivo");
}

void TPagar::Aceptar() {
  Recalcular();
  for (Currency v : {ImporteEfectivo, ImporteTarjeta, ImporteMPQR, ImporteMPPoint, ImporteClover})
    if (v < Currency()) {
      LogDebug("Pagar: monto negativo");
      if (Dialogos.Error)
        Dialogos.Error(kNombreAplicacion,
                       "El monto de efectivo y/o tarjeta no puede ser negativo.\n\rVerifique los datos");
      return;
    }
  // The difference is taken against what is charged: with an instalment
  // plan that is the card charge plus cash, not the bare amount due, so a
  // plan's surcharge is not mistaken for an excess to be paid in cash.
  const Currency otros = ImporteTarjeta + ImporteMPQR + ImporteMPPoint + ImporteClover;
  const Currency diferencia = TotalACobrar - (ImporteEfectivo + otros);
  if (diferencia != Currency() && diferencia <= Currency::FromRaw(5000)) {
    // With no Preguntar handler the answer counts as no, and the dialog stays open with nothing
    // charged.
    if (!Dialogos.Preguntar ||
        !Dialogos.Preguntar("Monto Insuficiente",
                            "La suma de los pagos no es suficiente para la venta, ¿el saldo es efectivo?"))
      return;
    // Cash is replaced by everything the other media don't cover, not increased: with a total of
    // 100, 20 in cash and 79.60 by card, it becomes 20.40.
    TextoEfectivo = Dos(TotalACobrar - otros);
    Recalcular();
  }
  TSolicitudPago s;
  if (ImporteMPQR > Currency()) {
    s.Proveedor = TProveedorPago::MercadoPagoQR;
    s.Importe = ImporteMPQR;
    s.Referencia = ReferenciaPago;
    Refrescar("Al Grabar");
  } else if (ImporteMPPoint > Currency()) {
    s.Proveedor = TProveedorPago::MercadoPagoPoint;
    s.Importe = ImporteMPPoint;
    s.Referencia = ReferenciaPago;
    Refrescar("Al Grabar MPPoint");
  } else if (ImporteClover > Currency()) {
    s.Proveedor = TProveedorPago::Clover;
    s.Importe = ImporteClover;
    s.Referencia = SinGuiones(ReferenciaPago);
    Refrescar("Al Grabar Clover");
  } else {
    // Cash and card need no confirmation here, so the sale is accepted without touching
    // Proveedores.
    ModalResult = 1;
    return;
  }
  if (!Proveedores) {
    if (Dialogos.Error) Dialogos.Error(kNombreAplicacion, "No hay un proveedor de pagos configurado.");
    return;
  }
  s.Etiqueta = ConSimbolo(s.Importe);
  const TRespuestaPago r = Proveedores->Confirmar(s);
  if (r.Resultado == 1) {
    IdPago = r.Id;
    ModalResult = 1;
  } else if (!r.Estado.empty() && r.Estado != "approved") {
    LogDebug("Pagar: el proveedor no aprobó el pago, estado " + r.Estado);
    ModalResult = 2;
  }
}

void TPagar::Cancelar() {
  Medio(TTipoPago::tpNinguno);
  Refrescar("Pagar, al Cancelar");
  ModalResult = 2;
}

// Leaves ModalResult alone, so the result set by Aceptar or Cancelar survives the closing.
void TPagar::FormClose() {
  Medio(TTipoPago::tpNinguno);
  Refrescar("Pagar, al Cerrar la Ventana");
}
