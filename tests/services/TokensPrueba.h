#pragma once
// Fixture of the token refresh and connectivity tests: the keyed company
// database and log capture of BaseLocalPrueba, the cloud stand-in with
// LocalPOS pointed at it, and every LocalPOS field these tests touch put back
// afterwards.
#include <gtest/gtest.h>

#include <memory>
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

  // "http://127.0.0.1:<port>": the stand-in's host, for services other than the cloud API.
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(nube_->Puerto()); }

  std::unique_ptr<NubePrueba> nube_;
};
