#pragma once
// Fixture of the cloud client tests: the keyed company database of
// RegistrosPrueba, a local Ventas table, the cloud stand-in with LocalPOS
// pointed at it, and the cloud fields of LocalPOS put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uContextoPOS.h"
#include "data/RegistrosPrueba.h"
#include "support/NubePrueba.h"

// The cloud fields of LocalPOS back to empty.
inline void LimpiarLocalPOSNube() {
  LocalPOS.TokenAPI = "";
  LocalPOS.SesionOnline = false;
  LocalPOS.LoginEmailNoVerificado = false;
  LocalPOS.LoginInactivo = false;
  LocalPOS.idUsuarioAPI = 0;
  LocalPOS.VencimientoTokenAPI = 0;
  LocalPOS.URLApi.clear();
  LocalPOS.URLWeb.clear();
  LocalPOS.CertificadosCAApi.clear();
  LocalPOS.lastpass.clear();
  LocalPOS.idEmpresa.clear();
  LocalPOS.sEMail.clear();
  LocalPOS.sPais.clear();
  LocalPOS.TokenClima.clear();
  LocalPOS.TokenClimaUltimoDescargado.clear();
  LocalPOS.Billetes.clear();
  LocalPOS.BilletesUltimoDescargado.clear();
}

class ClienteApiPrueba : public RegistrosPrueba {
 protected:
  void SetUp() override {
    RegistrosPrueba::SetUp();
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
  }
  void TearDown() override {
    nube_.reset();
    LimpiarLocalPOSNube();
    RegistrosPrueba::TearDown();
  }

  int Logins() const { return static_cast<int>(nube_->Peticiones("POST", "/api/Users/login").size()); }

  std::unique_ptr<NubePrueba> nube_;
};
