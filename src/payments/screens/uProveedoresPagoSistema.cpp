#include "payments/screens/uProveedoresPagoSistema.h"

#include <QApplication>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "payments/screens/uConfirmarCliSiTef.h"
#include "payments/screens/uConfirmarClover.h"
#include "payments/screens/uConfirmarMPPoint.h"
#include "payments/screens/uConfirmarMPPointPlus.h"
#include "payments/screens/uConfirmarYappy.h"
#include "payments/screens/uconfirmarqrbind.h"
#include "payments/screens/uconfirmarsuperpos.h"
#include "payments/screens/uConfirmarPayway.h"
#include "payments/screens/uConfirmarUnicobros.h"
#include "payments/screens/uconfirmarmp.h"
#include "payments/screens/uconfirmarmptransferencia.h"
#include "payments/screens/uconfirmarcashlogy.h"
#include "payments/screens/uconfirmarbac.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/uCloverBase.h"
#include "payments/umercadopagopoint.h"
#include "payments/upayway.h"
#include "payments/uUnicobros.h"
#include "payments/uMercadoPago.h"
#include "payments/uSuperPos.h"
#include "payments/uqrbind.h"
#include "payments/uyappy.h"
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
  d.Proveedores = &ProveedoresPagoSistema();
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

// A provider dialog gets the request's amount and label, and the theme.
template <typename D>
void Preparar(D& d, const TSolicitudPago& s) {
  d.lblTotal->setText(QString::fromStdString(s.Etiqueta));
  d.Importe = s.Importe;
  AplicarTema(&d);
}

// Opens a provider dialog with the request's amount, label and reference;
// its modal result.
template <typename D>
int Mostrar(D& d, const TSolicitudPago& s) {
  Preparar(d, s);
  d.Referencia = s.Referencia;
  return d.exec();
}

// Mercado Pago Point: the account as for QR and a reader named.
// Each lock is taken alone (the account check takes the point-of-sale data
// lock), so no two locks are ever held in an order another thread reverses.
bool PointDisponible() {
  std::string lector;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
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
    TGuardaBloqueo c(BloqueoConfiguracion);
    t = RecortarBlancos(LocalPOS.mpPointPlusDevice);
  }
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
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
    TGuardaBloqueo l(BloqueoConfiguracion);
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

// The Cashlogy cash machine: "/Cashlogy" on; its dialog collects (2) or
// pays out (3) and hands back what the customer handed over.
bool CashlogyDisponible() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.Cashlogy;
}

TRespuestaPago ConfirmarCashlogy(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarCashlogy d(QApplication::activeWindow());
  Preparar(d, s);
  d.Modo = s.Operacion;
  d.Referencia = s.IdOperacion;
  r.Resultado = d.exec();
  if (r.Resultado == 1) {
    r.Id = s.IdOperacion;
    r.ImporteMovido = d.SegundoImporte;
  }
  return r;
}

// BAC: "/UsarPOSBac" on; its dialog runs one sale on the EMV terminal
// program and hands back the reference number, the brand and the last four
// digits of the card.
bool BACDisponible() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.UsarPOSBac;
}

TRespuestaPago ConfirmarBAC(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarBAC d(QApplication::activeWindow());
  Preparar(d, s);
  r.Resultado = d.exec();
  if (r.Resultado == 1) {
    r.Id = d.NumeroReferencia;
    r.ConTarjeta = true;
    r.Tarjeta.NombreTarjeta = d.MarcaTarjeta;
    r.Tarjeta.NumerosTarjeta = d.UltimosCuatro;
  }
  return r;
}

// The bank QR ("Bind (QR)"): offered when the point of sale has the bank's
// cash-register code; the reference of an approved payment is the bank's
// transaction identifier, or "MANUAL" (also its state) when confirmed by hand.
TRespuestaPago ConfirmarQRBind(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarQRBind d(QApplication::activeWindow());
  Preparar(d, s);
  r.Resultado = d.exec();
  r.Estado = d.Estado;
  if (r.Resultado == 1) {
    r.Id = d.Referencia;
    r.ConTarjeta = true;
    r.Tarjeta.Estado = d.Estado;
    r.Tarjeta.MontoAcreditado = d.Aprobado;
  }
  return r;
}

// SuperPos, by card or QR: offered with the device's host and token; the
// device's operation id names the payment.
TRespuestaPago ConfirmarSuperPos(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarSuperPos d(QApplication::activeWindow());
  Preparar(d, s);
  d.Comprobante = s.Referencia;
  d.ModoQR = s.ModoQR;
  r.Resultado = d.exec();
  r.Estado = d.Estado;
  if (r.Resultado == 1) r.Id = d.IdPago;
  return r;
}

// Yappy: offered with the branch's keys and the device id; the transaction
// id names the payment.
TRespuestaPago ConfirmarYappy(const TSolicitudPago& s) {
  TRespuestaPago r;
  TfrmConfirmarYappy d(QApplication::activeWindow());
  r.Resultado = Mostrar(d, s);
  r.Estado = d.Estado;
  if (r.Resultado == 1) {
    r.Id = d.IdPago;
    r.Descripcion = d.Descripcion;
  }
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
    TGuardaBloqueo l(BloqueoConfiguracion);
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
    case TProveedorPago::Cashlogy: return CashlogyDisponible();
    case TProveedorPago::BAC: return BACDisponible();
    case TProveedorPago::QRBind: return !CodigoCajaQRBind().empty();
    case TProveedorPago::SuperPos: return SuperPosConfigurado();
    case TProveedorPago::Yappy: return TYappy::EstaConfigurado();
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
  if (s.Proveedor == TProveedorPago::Cashlogy) return ConfirmarCashlogy(s);
  if (s.Proveedor == TProveedorPago::BAC) return ConfirmarBAC(s);
  if (s.Proveedor == TProveedorPago::QRBind) return ConfirmarQRBind(s);
  if (s.Proveedor == TProveedorPago::SuperPos) return ConfirmarSuperPos(s);
  if (s.Proveedor == TProveedorPago::Yappy) return ConfirmarYappy(s);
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
    TGuardaBloqueo l(BloqueoDatosPOS);
    TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
  }
  return TMercadoPagoPointPlus::ReembolsarPago(idPago, importe);
}

bool TProveedoresPagoSistema::ReversarPayway(const std::string& idPago, Currency importe) {
  return ReversarPagoPayway(idPago, importe);
}

bool TProveedoresPagoSistema::CrearContracargoBind(const std::string& referencia, Currency importe) {
  TQRBind bind(CodigoCajaQRBind(), CodigoComercioQRBind());
  return bind.crearContracargo(referencia, importe);
}

std::string TProveedoresPagoSistema::EstadoContracargoBind(const std::string& referencia) {
  TQRBind bind(CodigoCajaQRBind(), CodigoComercioQRBind());
  return bind.consultarNotificacionesDeContracargo(referencia) ? bind.estado : "";
}

TProveedoresPagoSistema& ProveedoresPagoSistema() {
  static TProveedoresPagoSistema proveedores;
  return proveedores;
}
