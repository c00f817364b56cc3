#pragma once
// Fixture of the Payway and Unicobros tests: a keyed company database with
// the cash movements table, one Payway and one Unicobros stand-in per test
// program (cleared before each test) as the two API addresses, the
// integrator's credentials, the company's tax id and Unicobros key and
// token, terminal "TERM-01" and Unicobros "URO:" + "SN-0001", the time zone
// UTC-3, and the pauses recorded instead of slept. Everything is put back
// after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "entities/sales/Movcaja.h"
#include "payments/uEnlacesPagos.h"
#include "payments/upayway.h"
#include "payments/uUnicobros.h"
#include "support/TerminalesNubePrueba.h"

inline constexpr const char* kCredencialesPayway =
    "MTExMTExMTEtMjIyMi0zMzMzLTQ0NDQtNTU1NTU1NTU1NTU1OjY2NjY2NjY2LTc3NzctODg4OC05OTk5LTAwMDAwMDAwMDAwMA==";
inline constexpr const char* kClaveUnicobros = "CLAVE-UNICOBROS-123";
inline constexpr const char* kTokenUnicobros = "TOKEN-UNICOBROS-456";

class TerminalesNube : public BaseLocalPrueba {
 protected:
  static void SetUpTestSuite() {
    payway_ = std::make_unique<TerminalesNubePrueba>("payway");
    unicobros_ = std::make_unique<TerminalesNubePrueba>("unicobros");
  }
  static void TearDownTestSuite() {
    payway_.reset();
    unicobros_.reset();
  }

  void SetUp() override {
    BaseLocalPrueba::SetUp();
    payway_->Reiniciar();
    unicobros_->Reiniciar();
    std::string sql;
    TMovcaja::ObtenerSQLCreateTable(sql);
    Sql(sql);
    const char* tz = std::getenv("TZ");
    tzAnterior_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "<-03>3", 1);
    tzset();
    LocalPOS.URLPayway = payway_->Base();
    LocalPOS.URLUnicobros = unicobros_->Base();
    LocalPOS.PaywayCredenciales = kCredencialesPayway;
    LocalPOS.PaywayTerminalID = "TERM-01";
    LocalPOS.LimpiarOperacionesPendientesPayway = true;
    LocalPOS.UnicobrosDeviceCompany = "URO:";
    LocalPOS.UnicobrosDevice = "SN-0001";
    LocalPOS.VersionPrograma = "1.2.3.4";
    CuitComercioPayway = "20-12345678-9";
    UnicobrosApiKey = kClaveUnicobros;
    UnicobrosAccessToken = kTokenUnicobros;
    TUnicobros::CredencialesDeEmpresa();
    TiemposPayway.Esperar = [this](int32_t ms) { pausas_.push_back(ms); };
    TiemposUnicobros.Esperar = [this](int32_t ms) { pausas_.push_back(ms); };
    TPayway::ReiniciarHistorial();
    TUnicobros::ReiniciarHistorial();
    TPayway::DialogoMostrado(true);
    TUnicobros::DialogoMostrado(true);
  }
  void TearDown() override {
    if (tzAnterior_)
      setenv("TZ", tzAnterior_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    LocalPOS.URLPayway.clear();
    LocalPOS.URLUnicobros.clear();
    LocalPOS.PaywayCredenciales.clear();
    LocalPOS.PaywayTerminalID.clear();
    LocalPOS.UnicobrosDeviceCompany.clear();
    LocalPOS.UnicobrosDevice.clear();
    LocalPOS.paymentIntentId.clear();
    CuitComercioPayway = "";
    UnicobrosApiKey = "";
    UnicobrosAccessToken = "";
    TUnicobros::Credenciales("", "");
    TiemposPayway = {};
    TiemposUnicobros = {};
    TPayway::DialogoMostrado(false);
    TUnicobros::DialogoMostrado(false);
    EnlacesPagos = {};
    BaseLocalPrueba::TearDown();
  }

  // A cash movement of a terminal payment.
  void PagoRegistrado(const std::string& ref, double importe, const char* cond) {
    Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, idVenta, idTipoMovCaja, fMovimiento, rImporte, sCondPago, "
        "sRefPago) VALUES (lower(hex(randomblob(16))), 'E1', 'C1', 12, 'V1', '8', '2026-12-19T10:00:00Z', " +
        std::to_string(importe) + ", '" + cond + "', '" + ref + "')");
  }
  static std::string Cabecera(const nlohmann::ordered_json& p, const char* nombre) {
    const auto& c = p["cabeceras"];
    return c.contains(nombre) ? c[nombre].get<std::string>() : std::string("<ninguna>");
  }

  static std::unique_ptr<TerminalesNubePrueba> payway_, unicobros_;
  std::vector<int32_t> pausas_;
  std::optional<std::string> tzAnterior_;
};
