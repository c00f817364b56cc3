#include "checkout/uCobroVentaEnCurso.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"

bool VentaDePruebaDiagnosticoEnCurso = false;
bool ResultadoVentaDePrueba = false;

namespace {

std::string Campo(const TDataSet* ds, const char* nombre) {
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return "";
  const TField* f = ds->FindField(nombre);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

std::string SinBlancos(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

void ProcesarEventos() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void MensajeError(const std::string& texto) {
  if (EnlacesCobro.Mensaje) {
    EnlacesCobro.Mensaje("Error", texto, kMsgError, kBtnOK, 1);
  } else {
    LogError(texto);
  }
}

// The flags the driver holds for the length of one checkout; they end
// false however it ends, and the screen is enabled again.
class EstadoCobro {
 public:
  explicit EstadoCobro(TVentaACobrar& c) : c_(c) { c_.Venta.CobroEnCurso = true; }
  ~EstadoCobro() {
    c_.Venta.CobroAceptado = false;
    // No payment is in progress once the checkout ends, however it ends.
    c_.Venta.TipoPagoActual = TTipoPago::tpNinguno;
    try {
      if (c_.HabilitarPantalla) c_.HabilitarPantalla(true);
    } catch (const std::exception& e) {
      LogErrorRutina("HabilitarPantalla", e.what());
    }
    c_.Venta.CobroEnCurso = false;
  }
  EstadoCobro(const EstadoCobro&) = delete;
  EstadoCobro& operator=(const EstadoCobro&) = delete;

 private:
  TVentaACobrar& c_;
};

class Driver {
 public:
  explicit Driver(TVentaACobrar& c) : c_(c), v_(c.Venta), prueba_(VentaDePruebaDiagnosticoEnCurso) {}

  bool Ejecutar() {
    EstadoCobro estado(c_);
    c_.Cobrada = false;
    // A voucher of this sale is stored already and its closing failed: the
    // checkout that stored it closes it now, with no new payment and no
    // second voucher.
    if (v_.ComprobanteGuardado.Cobro) return Reanudar();
    cobro_ = std::make_shared<TCobrarVenta>();
    cobro_->CodigoAfiliado = c_.CodigoAfiliadoVenta;
    cobro_->NumeroDocumento = c_.DocumentoClienteVenta;
    cobro_->MedioPreseleccionado = v_.MedioPreseleccionado;
    cobro_->TarjetaPreseleccionada = v_.TarjetaPreseleccionada;
    cobro_->CuotaPreseleccionada = v_.CuotaPreseleccionada;
    try {
      if (!RenglonesCorrectos()) return false;
      CalcularTotales();
      if (v_.TipoVentaActual == TTipoVenta::tvNCVenta && totales_.TotalVenta < Currency()) {
        MensajeError("El total no puede ser negativo en modo devolución / venta.");
        return false;
      }
      PrepararCobro();
      if (v_.CobroAceptado) Cerrar();
      if (prueba_)
        ResultadoVentaDePrueba = c_.Cobrada && cobro_->ComprobanteGuardado() && !cobro_->UsaCAEA &&
                                 !cobro_->ResultadoFE.PSP;
    } catch (const std::exception& e) {
      Deshacer();
      if (c_.Info) c_.Info("");
      ProcesarEventos();
      MensajeError("Error guardando el comprobante: \n" + std::string(e.what()));
      c_.Cobrada = false;
    }
    // The checkout object ends here unless the sale keeps it for a retry; a
    // worker it still waits for keeps it until that worker ends
    // (TCobrarVenta's destructor).
    cobro_.reset();
    return c_.Cobrada;
  }

 private:
  // CerrarFactura of the checkout. A voucher it stored stays with the sale
  // when a later step failed, and so does an exchange whose sale half it
  // stored: the retry issues only the credit note, with the payment the
  // sale half holds. A closed sale keeps none.
  void Cerrar() {
    if (c_.AntesDeCerrar) c_.AntesDeCerrar(*cobro_);
    c_.Cobrada = cobro_->CerrarFactura();
    if (c_.Cobrada) {
      c_.Cobrado = TImportesCobrados{};
      v_.ComprobanteGuardado = {};
    } else if (cobro_->ComprobanteActualGuardado() || cobro_->VentaDelCambioEmitida()) {
      // The screen's steps belong to this press; the retry connects its own.
      cobro_->Pantalla = TPantallaCobro{};
      v_.ComprobanteGuardado = {cobro_->IdVenta, cobro_->TipoComprobante, cobro_->NumeroComprobante, cobro_};
    } else {
      v_.ComprobanteGuardado = {};
    }
  }

  // The retry of a stored voucher's closing: the checkout that stored it
  // takes the screen of this press and runs its closing again, which
  // redoes only the steps after the saving.
  bool Reanudar() {
    cobro_ = v_.ComprobanteGuardado.Cobro;
    LogDebug("Reanudando el cierre del comprobante " + v_.ComprobanteGuardado.TipoComprobante + "-" +
             std::to_string(v_.ComprobanteGuardado.Numero) + " (" + v_.ComprobanteGuardado.IdVenta + ")");
    Conectar(*cobro_);
    v_.CobroAceptado = true;
    try {
      Cerrar();
    } catch (const std::exception& e) {
      LogErrorRutina("CerrarFactura", e.what());
      MensajeError("Error al Cobrar la Venta: \n" + std::string(e.what()));
      c_.Cobrada = false;
    }
    cobro_.reset();
    return c_.Cobrada;
  }

  // What the checkout uses of this press of the charge action: the data
  // sets and the screen's steps.
  void Conectar(TCobrarVenta& c) {
    c.dsClientes = c_.Clientes;
    c.dsVendedores = c_.Vendedores;
    c.dsRenglones = &v_.tblRenglones;
    c.dsProductos = &v_.Productos;
    c.Pantalla.BuscarRengVentas = [this](const std::string& nombre) { return v_.BuscarRenglon(nombre); };
    c.Pantalla.QuitarRenglones = [this](const std::function<bool(const TDataSet&)>& quitar) {
      v_.QuitarRenglonesDonde(quitar);
    };
    c.Pantalla.LimpiarVenta = c_.LimpiarVenta;
    c.Pantalla.AplicarCoeficiente = c_.AplicarCoeficiente;
    c.Pantalla.ResetearCoeficiente = c_.ResetearCoeficiente;
    c.Pantalla.Venta = &c_;
    // The test sale shows no progress.
    if (!prueba_) c.Pantalla.Info = c_.Info;
  }

  // A line with nothing to charge and a name stops the checkout; a blank
  // name is an empty row and is skipped.
  bool RenglonesCorrectos() {
    TkbmMemTable& r = v_.tblRenglones;
    if (!r.Active()) return true;
    for (r.First(); !r.Eof(); r.Next()) {
      const std::string nombre = SinBlancos(r.FieldByName("sNombre").AsString());
      if (nombre.empty()) continue;
      if (r.FieldByName("rTotal").AsCurrency() == Currency() &&
          r.FieldByName("rPromociones").AsCurrency() == Currency()) {
        MensajeError("El subtotal de un producto no puede ser cero. Producto o rubro: " +
                     r.FieldByName("sNombre").AsString());
        return false;
      }
    }
    return true;
  }

  std::string CondicionIVACliente() const {
    if (c_.CondicionIVACliente) return c_.CondicionIVACliente();
    return Campo(c_.Clientes, "sCondicionIVA");
  }

  void CalcularTotales() {
    totales_.Limpiar();
    if (v_.tblRenglones.Active() && !v_.tblRenglones.IsEmpty())
      totales_.CalcularTotales(v_.tblRenglones, v_.TipoVentaActual, CondicionIVACliente());
    totales_.ValidarTotalesParaCobro();
  }

  void PrepararCobro() {
    if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
    CalcularTotales();
    TCobrarVenta& c = *cobro_;
    c.SinPreguntas = prueba_;
    c.Interactivo = !prueba_ && static_cast<bool>(c_.Info);
    c.ConfirmarFechaHora = c_.ConfirmarFechaHora;
    c.UsaCAEA = false;
    const Currency total = totales_.TotalVenta;
    c.Total = total < Currency() ? -total : total;
    if (prueba_) {
      c.Total = Currency::FromInt(1);
      ListaTarjetas.clear();
      TTarjetas& efectivo = AgregarTarjeta();
      efectivo.Nombre = "Efectivo";
      efectivo.Codigo = "EFE";
      efectivo.Tipo = "efectivo";
      efectivo.Coeficiente = Currency::FromInt(1);
      efectivo.Total = efectivo.TotalBilletes = efectivo.TotalConCoeficiente = Currency::FromInt(1);
    }
    c.Neto = totales_.TotalNeto;
    c.PercepcionRG532923 = totales_.TotalPercepcionRG532923;
    c.Descuentos = totales_.TotalDescuentos;
    c.Promociones = totales_.TotalPromociones;
    c.Impuestos = totales_.TotalImpuestos;
    c.PorcDescEfectivo = v_.PorcDescEfectivo;
    c.PorcDescDebito = v_.PorcDescDebito;
    c.LeyendaDescuentoEfectivo = v_.LeyendaDescuentoEfectivo;
    c.LeyendaDescuentoDebito = v_.LeyendaDescuentoDebito;
    c.LeyendaImpresion = v_.LeyendaImpresion;
    c.CantidadLeyendaImpresion = v_.CantidadLeyendaImpresion;
    c.GiftCard = v_.GiftCardVenta.get();
    c.NombreCliente = Campo(c_.Clientes, "sRazonSocial");
    c.DomicilioCliente = Campo(c_.Clientes, "sDomicilio");
    c.Mesa = v_.MesaActual;
    c.ListaPrecios = v_.ListaPrecioActual;
    c.EsPSP = gbGrabarPSP;
    c.VentaACredito = c_.VentaACredito;
    c.IdPedidoDelivery = v_.PedidoDeliveryActual;
    c.TipoVenta = v_.TipoVentaActual;
    c.NCIdVenta = v_.NCIdVenta;
    c.NCTipoDoc = v_.NCTipoDoc;
    c.NCPuntoVenta = v_.NCPuntoVenta;
    c.NCNumero = v_.NCNumero;
    Conectar(c);

    if (c.HayErroresDeValidacion()) return;
    if (c_.HabilitarPantalla) c_.HabilitarPantalla(false);
    if (!c.HayRenglones()) return;
    // A return or an exchange that would credit its invoice past the
    // invoice's total is refused before any refund is taken.
    if (const std::string rechazo = c.RechazoImporteNotaDeCredito(); !rechazo.empty()) {
      MensajeError(rechazo);
      return;
    }

    LogDebug("RevisarLimitesDescuento");
    if (c.RevisarLimitesDescuento(c_.LimitesDescuentoCorrectos)) return;
    LogDebug("GuardarPedidoEnLAN");
    if (EnlacesVenta.GuardarPedidoEnLAN && EnlacesVenta.GuardarPedidoEnLAN(c_)) return;
    LogDebug("InicializarCondicionDeVenta");
    c.InicializarCondicionDeVenta();
    if (v_.TipoVentaActual == TTipoVenta::tvVenta || v_.TipoVentaActual == TTipoVenta::tvNCVenta) {
      LogDebug("VerificarErrorLimiteDeCredito");
      if (c.VerificarErrorLimiteDeCredito()) return;
    }
    if (c.EsPedidoFacturado()) c.CondicionVenta = "CRE";
    if (c.VentaEnCeroNoConfirmada()) return;
    c.GenerarIdVenta();

    if (!c.EsVentaContado()) {
      c.ConfirmarVentaACredito();
      v_.CobroAceptado = c.CreditoConfirmado;
      return;
    }
    // The ticket captions of the payment-method discounts are set again
    // below, only when the collection applied one.
    c.TextoDescuentoEfectivo.clear();
    c.TextoDescuentoMedioPago.clear();
    if (v_.TipoVentaActual == TTipoVenta::tvVenta && total > Currency()) {
      TkbmMemTable& r = v_.tblRenglones;
      for (r.First(); !r.Eof(); r.Next()) {
        const Currency linea = r.FieldByName("rTotal").AsCurrency();
        if (linea > total * Currency::FromInt(10))
          throw Exception("El subtotal del renglón es muy alto (mas de 10 veces el total): " + FormatearMoneda(linea) +
                          " comparado con el total: " + FormatearMoneda(total));
      }
    }
    v_.TipoPagoActual = TTipoPago::tpEfectivo;
    if (!prueba_ && !c.MostrarFormCobrar()) {
      if (!c_.CodigoAfiliadoVenta.empty()) {
        ListaTarjetas.clear();
        if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
      }
      return;
    }

    // The collection may have taken payment-method promotions off the lines
    // (or put them back): the voucher's amounts are those of the lines as
    // they are now.
    if (!prueba_) {
      CalcularTotales();
      c.Neto = totales_.TotalNeto;
      c.PercepcionRG532923 = totales_.TotalPercepcionRG532923;
      c.Descuentos = totales_.TotalDescuentos;
      c.Promociones = totales_.TotalPromociones;
      c.Impuestos = totales_.TotalImpuestos;
    }

    // Payment accepted. A failure while it is taken in rolls the checkout
    // back (the caller's guard): it never goes on as accepted.
    v_.CobroAceptado = true;
    try {
      c.PrepararImportesCobro(prueba_, prueba_ ? total : totales_.TotalVenta);
    } catch (...) {
      v_.CobroAceptado = false;
      throw;
    }
    c_.Cobrado.GiftCard = c.MontoGiftCard;
    c_.Cobrado.Efectivo = c.CobroEfectivo;
    c_.Cobrado.Tarjeta = c.CobroTarjeta;
    c_.Cobrado.CuentaCorriente = c.CobroCuentaCorriente;
    c_.Cobrado.MercadoPago = c.CobroMercadoPago;
    c_.Cobrado.Transferencia = c.CobroTransferencia;
    c_.Cobrado.Cheque = c.CobroCheque;
    c_.Cobrado.Vuelto = c.Vuelto;
    c_.Cobrado.CashOut = c.MontoCashOut;
    if (c.DebeRecalcularTotales()) {
      LogDebug("CalcularTotales");
      CalcularTotales();
      c.Neto = totales_.TotalNeto;
      c.Impuestos = totales_.TotalImpuestos;
      c.Descuentos = totales_.TotalDescuentos;
      c.Promociones = totales_.TotalPromociones;
    }
  }

  // The voucher roll-back of an error before the closing: the interest line
  // leaves the sale and line prices a coefficient changed are restored;
  // nothing of a voucher was written yet.
  void Deshacer() {
    v_.CobroAceptado = false;
    if (!cobro_) return;
    try {
      cobro_->DeshacerImportesCobro();
    } catch (const std::exception& e) {
      LogErrorRutina("DeshacerImportesCobro", e.what());
    }
  }

  TVentaACobrar& c_;
  TVentaEnCurso& v_;
  const bool prueba_;
  std::shared_ptr<TCobrarVenta> cobro_;
  TTotalesVenta totales_;
};

}  // namespace

bool CobrarVentaEnCurso(TVentaACobrar& c) { return Driver(c).Ejecutar(); }

bool VentaDePruebaDiagnostico(TVentaACobrar& c) {
  struct Bandera {
    Bandera() {
      VentaDePruebaDiagnosticoEnCurso = true;
      ResultadoVentaDePrueba = false;
    }
    ~Bandera() { VentaDePruebaDiagnosticoEnCurso = false; }
  } bandera;
  CobrarVentaEnCurso(c);
  return ResultadoVentaDePrueba;
}
