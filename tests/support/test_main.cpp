// Test main: every test runs with a fresh, empty XDG_CONFIG_HOME (so the
// application data folder is its own) and without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/CierreDialogos.h"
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

// The sanitizers' options of every test program, built in: they are read
// when the program starts, before main, whoever starts it (ctest, a shell,
// a debugger). A report stops the program at once and fails its test.
// The leak check does not follow the dynamic thread-local blocks of the
// libraries loaded at run time (Qt's plugins and theirs): it reads the size
// of such a block from the heap word before it, which under the address
// sanitizer's allocator is whatever that chunk's header holds, so the check
// could walk a range of garbage and stop the program at exit ("Tracer caught
// signal 11") depending only on how the heap fell out. Our own thread-local
// data is in the program's static block, which is still followed.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=1:halt_on_error=1:intercept_tls_get_addr=0";
}
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
// Qt is not built with ThreadSanitizer: the hand-over of a queued or
// blocking call through Qt's event queue, Qt's own mutexes and its thread
// pool are invisible to it, so every object that crosses threads that way
// (the call's captures, the event, the pooled thread's wait condition) reads
// as a race; so do QtGui's pooled painting threads. Reports whose stacks
// pass through a Qt library are dropped; races between our own threads
// outside Qt's machinery still fail the test.
extern "C" const char* __tsan_default_suppressions() { return "race:libQt6\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new CarpetaPorPrueba);
  InstalarCierreDeDialogos();
  return RUN_ALL_TESTS();
}
