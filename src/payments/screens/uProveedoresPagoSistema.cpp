#include "payments/screens/uProveedoresPagoSistema.h"

#include <QApplication>

#include "core/globales.h"
#include "payments/screens/uConfirmarCliSiTef.h"
#include "payments/screens/uconfirmarmp.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/uMercadoPago.h"
#include "ui/uTema.h"

namespace {
void SinProveedor(const char* que, TProveedorPago p) {
  LogError(std::string("Proveedores de pago: ") + que + " del proveedor " + std::to_string(static_cast<int>(p)) +
           " no disponible");
}
// The CliSiTef PIN pad ("PinPad - Fiserv"): offered while the connector
// exists and its PIN pad answers present; one payment or refund per dialog.
bool CliSiTefDisponible() {
  TCliSiTefConnector* c = ConectorCliSiTef();
  if (c == nullptr) return false;
  try {
    return c->PinPad().IsPresent();
  } catch (const std::exception& e) {
    LogError(std::string("CliSiTef: ") + e.what());
    return false;
  }
}

TRespuestaPago ConfirmarCliSiTef(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarCliSiTef d(QApplication::activeWindow());
  d.lblTotal->setText(QString::fromStdString(s.Etiqueta));
  d.Importe = s.Importe;
  d.Tipo = s.TipoTarjeta;
  d.Cuotas = s.Cuotas;
  d.Descripcion = s.Descripcion;
  d.Factura = s.Referencia;
  d.Devolucion = s.Devolucion;
  if (s.Devolucion) {
    d.ReferenciaTransaccion = s.ReferenciaADevolver;
    d.FechaPagoADevolver = s.FechaADevolver;
  }
  AplicarTema(&d);
  QCoreApplication::processEvents();
  r.Resultado = d.exec();
  r.Estado = d.Resultado;
  if (r.Resultado == 1) r.Id = d.ReferenciaTransaccion;
  return r;
}

}  // namespace

bool TProveedoresPagoSistema::Disponible(TProveedorPago proveedor) const {
  switch (proveedor) {
    case TProveedorPago::MercadoPagoQR: return CuentaMercadoPagoConfigurada();
    case TProveedorPago::CliSiTef: return CliSiTefDisponible();
    default: return false;
  }
}

TRespuestaPago TProveedoresPagoSistema::Confirmar(const TSolicitudPago& s) {
  if (s.Proveedor == TProveedorPago::CliSiTef) return ConfirmarCliSiTef(s);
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
