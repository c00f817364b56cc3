// Test main: every test runs with a fresh, empty XDG_CONFIG_HOME (so the
// application data folder is its own) and without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestUtil.h"

namespace {

class CarpetaPorPrueba : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    char plantilla[] = "/tmp/kestrova-test-XXXXXX";
    const char* d = mkdtemp(plantilla);
    carpeta_ = d ? d : "";
    setenv("XDG_CONFIG_HOME", carpeta_.c_str(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code ec;
    if (!carpeta_.empty()) std::filesystem::remove_all(carpeta_, ec);
  }
  std::string carpeta_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new CarpetaPorPrueba);
  return RUN_ALL_TESTS();
}
