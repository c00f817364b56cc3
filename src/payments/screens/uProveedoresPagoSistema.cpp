#include "payments/screens/uProveedoresPagoSistema.h"

#include <QApplication>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "payments/screens/uConfirmarCliSiTef.h"
#include "payments/screens/uConfirmarClover.h"
#include "payments/screens/uConfirmarMPPoint.h"
#include "payments/screens/uConfirmarMPPointPlus.h"
#include "payments/screens/uConfirmarPayway.h"
#include "payments/screens/uConfirmarUnicobros.h"
#include "payments/screens/uconfirmarmp.h"
#include "payments/screens/uconfirmarmptransferencia.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/uCloverBase.h"
#include "payments/umercadopagopoint.h"
#include "payments/upayway.h"
#include "payments/uUnicobros.h"
#include "payments/uMercadoPago.h"
#include "platform/TextoAscii.h"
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

// Opens a provider dialog with the request's amount, label and reference;
// its modal result.
template <typename D>
int Mostrar(D& d, const TSolicitudPago& s) {
  d.lblTotal->setText(QString::fromStdString(s.Etiqueta));
  d.Importe = s.Importe;
  d.Referencia = s.Referencia;
  AplicarTema(&d);
  return d.exec();
}

// Mercado Pago Point: the account as for QR and a reader named.
// Each lock is taken alone (the account check takes the point-of-sale data
// lock), so no two locks are ever held in an order another thread reverses.
bool PointDisponible() {
  std::string lector;
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    lector = RecortarBlancos(LocalPOS.mpDevice_Name);
  }
  return !lector.empty() && CuentaMercadoPagoConfigurada();
}

TRespuestaPago ConfirmarPoint(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarMPPoint d(QApplication::activeWindow());
  r.Resultado = Mostrar(d, s);
  r.Estado = d.Estado;
  if (r.Resultado == 1) r.Id = d.IdPago;
  return r;
}

// Mercado Pago Point Plus/Smart: an access token and a linked terminal.
bool PointPlusDisponible() {
  std::string t, token;
  {
    std::lock_guard<std::recursive_mutex> c(BloqueoConfiguracion);
    t = RecortarBlancos(LocalPOS.mpPointPlusDevice);
  }
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoDatosPOS);
    token = RecortarBlancos(LocalPOS.mpAccess_token);
  }
  return !token.empty() && !t.empty() && t != kNingunaPointPlus;
}

TRespuestaPago ConfirmarPointPlus(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarMPPointPlus d(QApplication::activeWindow());
  r.Resultado = Mostrar(d, s);
  r.Estado = d.Estado;
  if (r.Resultado == 1) {
    r.Id = d.IdOrden;
    r.ConTarjeta = true;
    r.Tarjeta = d.Resultado;
  }
  return r;
}

// Incoming transfers: the setting on and the account as for QR.
bool TransferenciaDisponible() {
  bool activas = false;
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    activas = LocalPOS.TransferenciasMP;
  }
  return activas && CuentaMercadoPagoConfigurada();
}

TRespuestaPago ConfirmarTransferencia(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarMPTransferencia d(QApplication::activeWindow());
  r.Resultado = Mostrar(d, s);
  r.Estado = d.Estado;
  if (r.Resultado == 1) {
    r.Id = d.IdPago;
    r.ImporteMovido = d.Aprobado;
  }
  return r;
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

// Payway and Unicobros: the terminal's payment id, the dialog's status and
// the card details the status requests gave.
template <typename D>
TRespuestaPago ConfirmarTerminalNube(D& d, const TSolicitudPago& s) {
  TRespuestaPago r;
  r.Resultado = Mostrar(d, s);
  r.Estado = d.Estado;
  if (r.Resultado == 1) {
    r.Id = d.IdPago;
    r.Descripcion = d.Descripcion;
    r.ConTarjeta = true;
    r.Tarjeta = d.Resultado;
  }
  return r;
}

TRespuestaPago ConfirmarPayway(const TSolicitudPago& s) {
  TfrmConfirmarPayway d(QApplication::activeWindow());
  d.Metodo = s.MetodoPago.empty() ? "CARD" : s.MetodoPago;
  d.Cuotas = s.Cuotas;
  return ConfirmarTerminalNube(d, s);
}

TRespuestaPago ConfirmarUnicobros(const TSolicitudPago& s) {
  TfrmConfirmarUnicobros d(QApplication::activeWindow());
  return ConfirmarTerminalNube(d, s);
}

bool UnicobrosDisponible() {
  std::string prefijo, serie;
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    prefijo = LocalPOS.UnicobrosDeviceCompany;
    serie = LocalPOS.UnicobrosDevice;
  }
  TUnicobros::CredencialesDeEmpresa();
  return TUnicobros::EstaConfigurado(prefijo, serie);
}

}  // namespace

bool TProveedoresPagoSistema::Disponible(TProveedorPago proveedor) const {
  switch (proveedor) {
    case TProveedorPago::MercadoPagoQR: return CuentaMercadoPagoConfigurada();
    case TProveedorPago::Clover: return CloverDisponible();
    case TProveedorPago::MercadoPagoPoint: return PointDisponible();
    case TProveedorPago::MercadoPagoPointPlus: return PointPlusDisponible();
    case TProveedorPago::MercadoPagoTransferencia: return TransferenciaDisponible();
    case TProveedorPago::CliSiTef: return CliSiTefDisponible();
    case TProveedorPago::Payway: return TPayway::EstaConfigurado();
    case TProveedorPago::Unicobros: return UnicobrosDisponible();
    default: return false;
  }
}

TRespuestaPago TProveedoresPagoSistema::Confirmar(const TSolicitudPago& s) {
  if (s.Proveedor == TProveedorPago::Clover) return ConfirmarClover(s);
  if (s.Proveedor == TProveedorPago::MercadoPagoPoint) return ConfirmarPoint(s);
  if (s.Proveedor == TProveedorPago::MercadoPagoPointPlus) return ConfirmarPointPlus(s);
  if (s.Proveedor == TProveedorPago::MercadoPagoTransferencia) return ConfirmarTransferencia(s);
  if (s.Proveedor == TProveedorPago::CliSiTef) return ConfirmarCliSiTef(s);
  if (s.Proveedor == TProveedorPago::Payway) return ConfirmarPayway(s);
  if (s.Proveedor == TProveedorPago::Unicobros) return ConfirmarUnicobros(s);
  TRespuestaPago r;
  if (s.Proveedor != TProveedorPago::MercadoPagoQR) {
    SinProveedor("el cobro", s.Proveedor);
    return r;
  }
  TfrmConfirmarMP d(QApplication::activeWindow());
  d.CashOut = s.CashOut;
  r.Resultado = Mostrar(d, s);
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

bool TProveedoresPagoSistema::ReembolsarPointPlus(const std::string& idPago, Currency importe) {
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoDatosPOS);
    TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
  }
  return TMercadoPagoPointPlus::ReembolsarPago(idPago, importe);
}

bool TProveedoresPagoSistema::ReversarPayway(const std::string& idPago, Currency importe) {
  return ReversarPagoPayway(idPago, importe);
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
