# Kestrova: `make run` starts the program, `make test` builds and passes the
# tests. Both install what they need on a fresh Debian 12 machine first.

JOBS      ?= $(shell nproc)
# Compiles go through ccache where the machine has it (a second clone builds in
# minutes); without it nothing changes.
LAUNCHER  := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
GENERATOR := -G Ninja $(LAUNCHER)
# Room for the test, fuzz, benchmark, thread-sanitizer and run builds at once
# (ccache's own default of 5 GB would evict one build with the next).
export CCACHE_MAXSIZE ?= 20G
MC_DIR     = $$(scripts/fetch-sqlite3mc.sh)

.PHONY: all setup run build test screens tsan bench fuzz clean

all: build

setup:
	@scripts/setup.sh >/dev/null

build: setup
	cmake -S . -B build/run $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_TESTS=OFF -DSQLITE3MC_DIR="$(MC_DIR)"
	cmake --build build/run --target kestrova -j $(JOBS)

# The program runs against the local stand-in of the cloud API (demo company;
# login admin@demo / admin), started on a free loopback port and stopped when
# the program ends, unless the settings name another API address; without a
# display it runs under xvfb-run (scripts/run.sh).
run: build
	@scripts/run.sh

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer, with its check
# of reals converted to integers (GCC leaves that out of "undefined" unless asked);
# any report fails them.
# A warning in our own code fails the build here.
# The benchmarks are compiled here too (not run: make bench runs them), so one
# that stops compiling fails the tests.
TEST_CONFIG = cmake -S . -B build/test $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DKESTROVA_SANITIZE=address,undefined,float-cast-overflow -DKESTROVA_WERROR=ON -DKESTROVA_BENCH=ON -DSQLITE3MC_DIR="$(MC_DIR)"

test: setup
	$(TEST_CONFIG)
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Every form and control drawn offscreen in the light and the dark theme:
# build/screens/<form>-claro.png and build/screens/<form>-oscuro.png.
screens: setup
	$(TEST_CONFIG)
	cmake --build build/test --target kestrova_screens -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 build/test/tests/kestrova_screens build/screens

# Every test that starts a thread or a server, under ThreadSanitizer: the
# thread base, the concurrency tests, the parallel index build of a large
# in-memory table, the synchronisation, the upload and
# download workers, the background services (token, spooler, CAEA informing,
# price checker, favicon and file downloads), the payment dialogs' workers,
# the local HTTP server, the fiscal print thread, and the main window's start
# and shutdown. Any report fails the test. The BAC dialog is left out: its
# worker starts the terminal program, and ThreadSanitizer stops a process that
# forks from a second thread.
TSAN_TESTS := kestrova_test_platform kestrova_test_core kestrova_test_data kestrova_test_entities \
  kestrova_test_sync kestrova_test_services kestrova_test_einvoice kestrova_test_fiscal kestrova_test_shell kestrova_test_payments \
  kestrova_test_restserver kestrova_test_devices
TSAN_REGEX := Concurrencia|^MemTable\.IndicesDeUnaTablaGrande|^ThreadTest\.|^ThreadSinAplicacionTest\.|^EjecutarQueryEspera\.|^SubirPendientesTest\.|^DescargaTablasTest\.|^Sincronizacion\.|^PrimerInicioTest\.|^Reconstruccion\.|^HiloSincro\.|^CopiasEnMemoria\.|^Spooler\.|^TokenThreadTest\.|^InformarCAEA\.|^ReinicioInformarCAEA\.|^VerificadorPreciosTest\.|^Favicon\.|^CacheArchivos\.|^VentanaPrincipalPrueba\.|^Arranque\.LaVentanaPrincipal|^ConfirmarMP\.|^CobroMercadoPago\.|^Protocolo\.|^Rutas\.|^Autenticacion\.|^Limites\.|^ServidorHTTPVentana\.|^CashlogyMaquina\.|^ConfirmarCashlogy\.|^QRBind\.|^SuperPos\.|^Yappy\.|^DialogosTerminalNube\.|^HiloImpresionFiscal\.|^ScannerSerial\.|^AsistenteBalanzas\.(Busqueda|Cerrar|SinDireccion)
# Qt's own event loop (QT_NO_GLIB): glib's allocator and locks are not
# instrumented, so its event loops' sharing would read as data races.
tsan: setup
	cmake -S . -B build/tsan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DKESTROVA_SANITIZE=thread -DSQLITE3MC_DIR="$(MC_DIR)"
	cmake --build build/tsan --target $(TSAN_TESTS) kestrova -j $(JOBS)
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" QT_NO_GLIB=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS) -R '$(TSAN_REGEX)'

bench: setup
	cmake -S . -B build/bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=ON -DSQLITE3MC_DIR="$(MC_DIR)"
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

# libFuzzer programs for the parsers of outside input (fuzz/), built with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, each run for
# FUZZ_SECONDS; any finding fails. CI runs them a few seconds each after make
# test (.ci/run).
FUZZ_SECONDS ?= 30
FUZZ_APT     := clang libclang-rt-14-dev

fuzz: setup
	@missing=""; for p in $(FUZZ_APT); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "fuzz: installing$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO="sudo"; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
	cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKESTROVA_SANITIZE=address,undefined \
	  -DKESTROVA_FUZZ=ON -DKESTROVA_TESTS=OFF -DSQLITE3MC_DIR="$(MC_DIR)"
	cmake --build build/fuzz --target fuzz_todos -j $(JOBS)
	fuzz/ejecutar.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
