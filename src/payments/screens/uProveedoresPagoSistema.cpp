#include "payments/screens/uProveedoresPagoSistema.h"

#include <QApplication>

#include "core/globales.h"
#include "payments/screens/uConfirmarClover.h"
#include "payments/screens/uconfirmarmp.h"
#include "payments/uCloverBase.h"
#include "payments/uMercadoPago.h"
#include "ui/uTema.h"

namespace {
void SinProveedor(const char* que, TProveedorPago p) {
  LogError(std::string("Proveedores de pago: ") + que + " del proveedor " + std::to_string(static_cast<int>(p)) +
           " no disponible");
}

// Clover - Fiserv: offered while the main window holds a Clover connector;
// its dialog starts the sale on it and hands back the payment record, the
// payment id and the dialog's last status.
bool CloverDisponible() { return CloverConnector() != nullptr; }

TRespuestaPago ConfirmarClover(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarClover d(QApplication::activeWindow());
  d.lblTotal->setText(QString::fromStdString(s.Etiqueta));
  d.Importe = s.Importe;
  d.ReferenciaExterna = s.Referencia;
  AplicarTema(&d);
  r.Resultado = d.exec();
  r.Estado = d.gsResultPago;
  if (r.Resultado == 1) {
    r.Id = d.IdPago;
    r.ConTarjeta = true;
    r.Tarjeta = d.Resultado;
  }
  return r;
}
}  // namespace

bool TProveedoresPagoSistema::Disponible(TProveedorPago proveedor) const {
  switch (proveedor) {
    case TProveedorPago::MercadoPagoQR: return CuentaMercadoPagoConfigurada();
    case TProveedorPago::Clover: return CloverDisponible();
    default: return false;
  }
}

TRespuestaPago TProveedoresPagoSistema::Confirmar(const TSolicitudPago& s) {
  if (s.Proveedor == TProveedorPago::Clover) return ConfirmarClover(s);
  TRespuestaPago r;
  if (s.Proveedor != TProveedorPago::MercadoPagoQR) {
    SinProveedor("el cobro", s.Proveedor);
    return r;
  }
  TfrmConfirmarMP d(QApplication::activeWindow());
  d.lblTotal->setText(QString::fromStdString(s.Etiqueta));
  d.Importe = s.Importe;
  d.CashOut = s.CashOut;
  d.Referencia = s.Referencia;
  AplicarTema(&d);
  r.Resultado = d.exec();
  r.Estado = d.Estado;
  if (r.Resultado == 1) {
    r.Id = d.IdPago;
    r.ConTarjeta = true;
    r.Tarjeta = d.Resultado;
  }
  return r;
}

bool TProveedoresPagoSistema::ReembolsarMercadoPago(const std::string& idPago, Currency importe) {
  return ::ReembolsarMercadoPago(idPago, importe);
}

bool TProveedoresPagoSistema::ReembolsarPointPlus(const std::string&, Currency) {
  SinProveedor("el reembolso", TProveedorPago::MercadoPagoPointPlus);
  return false;
}

bool TProveedoresPagoSistema::ReversarPayway(const std::string&) {
  SinProveedor("la reversión", TProveedorPago::Payway);
  return false;
}

bool TProveedoresPagoSistema::CrearContracargoBind(const std::string&, Currency) {
  SinProveedor("el contracargo", TProveedorPago::QRBind);
  return false;
}

std::string TProveedoresPagoSistema::EstadoContracargoBind(const std::string&) {
  SinProveedor("el contracargo", TProveedorPago::QRBind);
  return "";
}

TProveedoresPagoSistema& ProveedoresPagoSistema() {
  static TProveedoresPagoSistema proveedores;
  return proveedores;
}
