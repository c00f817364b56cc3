#pragma once
// Fixture of the payment tests: a keyed company database with the cash
// movements table, the Mercado Pago stand-in (one per test program, its
// scripts and state cleared before each test) as the API's base address,
// the company's Mercado Pago account with a fixed token, branch 3 and point
// of sale 12, the Point API on the stand-in's second address, the
// integrator's platform id, and short waits. Everything is put back after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "entities/sales/Movcaja.h"
#include "payments/uEnlacesPagos.h"
#include "payments/uMercadoPago.h"
#include "payments/umercadopagopoint.h"
#include "support/MercadoPagoPrueba.h"

inline constexpr const char* kTokenFijo = "APP_USR-FIJO-123456";
inline constexpr const char* kPlataforma = "dev_0123456789abcdef0123456789abcdef";
inline constexpr const char* kSecreto = "SECRETO-DEL-CLIENTE-987";

class PagosPrueba : public BaseLocalPrueba {
 protected:
  static void SetUpTestSuite() { mp_ = std::make_unique<MercadoPagoPrueba>(); }
  static void TearDownTestSuite() { mp_.reset(); }

  void SetUp() override {
    BaseLocalPrueba::SetUp();
    mp_->Reiniciar();
    std::string sql;
    TMovcaja::ObtenerSQLCreateTable(sql);
    Sql(sql);
    LocalPOS.URLMercadoPago = mp_->Base();
    LocalPOS.URLMercadoPagoPoint = mp_->BasePoint();
    LocalPOS.PlatformIdMercadoPago = kPlataforma;
    TMercadoPagoPointPlus::Esperar = [](int32_t) {};
    LocalPOS.idEmpresa = "E1";
    LocalPOS.idSucursal = "3";
    LocalPOS.idPV = "12";
    LocalPOS.sNombreFantasia = "Almacén Prueba";
    LocalPOS.iCantidadDecimales = 2;
    CuentaFija();
    TiemposMercadoPago.EsperaReintento = 1;
    TiemposMercadoPago.Paso = 5;
  }
  void TearDown() override {
    LocalPOS.URLMercadoPago.clear();
    LocalPOS.URLMercadoPagoPoint.clear();
    LocalPOS.PlatformIdMercadoPago.clear();
    LocalPOS.mpDevice_Name.clear();
    LocalPOS.mpPointPlusDevice.clear();
    LocalPOS.paymentIntentId.clear();
    LocalPOS.TransferenciasMP = false;
    TMercadoPagoPointPlus::Token("");
    TMercadoPagoPointPlus::Esperar = [](int32_t) {};
    LocalPOS.mpClient_id.clear();
    LocalPOS.mpClient_secret.clear();
    LocalPOS.mpAccess_token.clear();
    LocalPOS.mpUser_id.clear();
    LocalPOS.idSucursal.clear();
    LocalPOS.idPV.clear();
    LocalPOS.sNombreFantasia.clear();
    LocalPOS.QRMercadoPago = "";
    LocalPOS.EmpresaMercadoPago = "";
    LocalPOS.PermitirPagoManualMP = false;
    MPEstadoQR = 0;
    TiemposMercadoPago = {};
    EnlacesPagos = {};
    BaseLocalPrueba::TearDown();
  }

  static void CuentaFija() {
    LocalPOS.mpClient_id.clear();
    LocalPOS.mpClient_secret.clear();
    LocalPOS.mpAccess_token = kTokenFijo;
    LocalPOS.mpUser_id = "777";
  }
  static void CuentaConCredenciales() {
    LocalPOS.mpClient_id = "CLIENTE-1";
    LocalPOS.mpClient_secret = kSecreto;
    LocalPOS.mpAccess_token.clear();
    LocalPOS.mpUser_id.clear();
  }

  // A cash movement of a Mercado Pago payment.
  void PagoRegistrado(const std::string& ref, double importe, const char* cond = "MERCADO PAGO") {
    Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, idVenta, idTipoMovCaja, fMovimiento, rImporte, sCondPago, "
        "sRefPago) VALUES (lower(hex(randomblob(16))), 'E1', 'C1', 12, 'V1', '8', '2026-12-19T10:00:00Z', " +
        std::to_string(importe) + ", '" + cond + "', " + Literal(ref) + ")");
  }
  static std::string Literal(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r + "'";
  }

  static std::unique_ptr<MercadoPagoPrueba> mp_;
};
