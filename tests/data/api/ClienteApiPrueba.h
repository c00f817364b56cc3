#pragma once
// Fixture of the cloud client tests: the keyed company database of
// RegistrosPrueba, a local Ventas table, the cloud stand-in with LocalPOS
// pointed at it, and the cloud fields of LocalPOS put back afterwards.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <regex>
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

  // The requests the stand-in received whose method matches and whose path
  // (with query) matches the regular expression.
  std::vector<nlohmann::ordered_json> Pedidos(const std::string& metodo, const std::string& ruta) const {
    std::vector<nlohmann::ordered_json> r;
    const std::regex patron(ruta);
    for (const auto& p : nube_->Peticiones())
      if (p["metodo"] == metodo && std::regex_search(p["ruta"].get<std::string>(), patron)) r.push_back(p);
    return r;
  }
  int Logins() const { return static_cast<int>(Pedidos("POST", "/api/Users/login").size()); }

  // A loopback port where nothing listens.
  static int PuertoCerrado() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
  }

  std::unique_ptr<NubePrueba> nube_;
};
