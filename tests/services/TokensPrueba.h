#pragma once
// Fixture of the token refresh and connectivity tests: the keyed company
// database and log capture of BaseLocalPrueba, the cloud stand-in with
// LocalPOS pointed at it, and every LocalPOS field these tests touch put back
// afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "support/NubePrueba.h"

class TokensPrueba : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
  }
  void TearDown() override {
    nube_.reset();
    LocalPOS = TrecPOS();
    BaseLocalPrueba::TearDown();
  }

  // Requests the stand-in received with this method and a path (with query)
  // matching the regular expression.
  std::vector<nlohmann::ordered_json> Pedidos(const std::string& metodo, const std::string& ruta) const {
    std::vector<nlohmann::ordered_json> r;
    const std::regex patron(ruta);
    for (const auto& p : nube_->Peticiones())
      if (p["metodo"] == metodo && std::regex_search(p["ruta"].get<std::string>(), patron)) r.push_back(p);
    return r;
  }
  // "http://127.0.0.1:<port>": the stand-in's host, for services other than the cloud API.
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(nube_->Puerto()); }

  std::unique_ptr<NubePrueba> nube_;
};
