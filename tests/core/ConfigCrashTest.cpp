// A process killed at any moment of a settings save must leave a config.json
// that loads and holds the last completed save (or the one in progress).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uJSONConfig.h"
#include "platform/Logger.h"

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

std::string Cfg() { return ObtenerDirectorioApp() + "config.json"; }

bool Guardar(int numero) {
  LocalPOS.Encabezado1 = std::to_string(numero);
  TArchivoConfiguracion a;
  return a.GuardarConfig();
}

// The child: saves 'desde', 'desde' + 1, ... for ever, writing each number to
// the pipe once its save has returned.
[[noreturn]] void BucleDeGuardados(int desde, int salida) {
  for (int n = desde;; ++n) {
    if (!Guardar(n)) ::_exit(3);
    const std::string linea = std::to_string(n) + "\n";
    if (::write(salida, linea.data(), linea.size()) < 0) ::_exit(0);
  }
}

// The last whole number the child reported, or -1.
int UltimoInformado(int entrada) {
  std::string todo;
  char b[4096];
  for (ssize_t n; (n = ::read(entrada, b, sizeof b)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    todo.append(b, static_cast<size_t>(n));
  }
  // A line cut by the kill has no line feed yet and does not count.
  const size_t fin = todo.rfind('\n');
  if (fin == std::string::npos) return -1;
  std::istringstream lineas(todo.substr(0, fin));
  int ultimo = -1;
  for (std::string l; std::getline(lineas, l);) ultimo = std::stoi(l);
  return ultimo;
}

TEST(ConfigCaida, MatarDuranteGuardadosNuncaDejaUnArchivoIlegible) {
  LocalPOS = TrecPOS{};
  CuentaActual = "acme";  // both profiles written: a larger file, more to interrupt
  EnlacesCore = {};
  Logger().ClearChannels();
  fs::create_directories(ObtenerDirectorioApp());

  // How long one save takes here, to spread the kills over a few saves.
  const auto t0 = Reloj::now();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Guardar(0));
  const auto unGuardado = std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now() - t0) / 3;

  std::mt19937 azar(20240611);
  std::uniform_int_distribution<int64_t> demora(0, 3 * unGuardado.count() + 1);
  int enDisco = 0;         // the number config.json holds
  int cortesAMitad = 0;    // kills that found a save under way
  for (int corte = 0; corte < 200; ++corte) {
    SCOPED_TRACE("corte " + std::to_string(corte));
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      ::close(tubo[0]);
      BucleDeGuardados(enDisco + 1, tubo[1]);
    }
    ::close(tubo[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(demora(azar)));
    ::kill(hijo, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the child's save failed";
    const int informado = UltimoInformado(tubo[0]);
    ::close(tubo[0]);
    const int completado = informado >= 0 ? informado : enDisco;
    if (fs::exists(ObtenerDirectorioApp() + "config.backup.json")) ++cortesAMitad;

    ASSERT_TRUE(EsJSONValido(Cfg()));
    TJSONConfig cfg;
    cfg.SetFilename(Cfg());
    const int cuenta = cfg.GetValue("/acme/Encabezado1", int32_t{-1});
    const int local = cfg.GetValue("/local/Encabezado1", int32_t{-1});
    ASSERT_TRUE(cuenta == completado || cuenta == completado + 1)
        << "config.json holds " << cuenta << ", last completed save " << completado;
    ASSERT_EQ(local, cuenta);
    enDisco = cuenta;
  }
  // The kills must have hit saves in the middle, or the test proves nothing.
  EXPECT_GT(cortesAMitad, 20);

  // After all that, a plain load takes config.json as it is.
  bool pregunta = false;
  EnlacesCore.PreguntarSiNo = [&](const std::string&, const std::string&) { return pregunta = true; };
  LocalPOS = TrecPOS{};
  TArchivoConfiguracion a;
  a.CargarConfig();
  EXPECT_FALSE(pregunta);
  EXPECT_EQ(LocalPOS.Encabezado1, std::to_string(enDisco));
  for (int i = 1; i <= 5; ++i) {
    const std::string copia = ObtenerDirectorioApp() + "config.back" + std::to_string(i);
    if (fs::exists(copia)) {
      EXPECT_TRUE(EsJSONValido(copia)) << copia;
    }
  }

  // One more save clears whatever the kills left half done.
  ASSERT_TRUE(Guardar(enDisco + 1));
  std::set<std::string> archivos;
  for (const auto& e : fs::directory_iterator(ObtenerDirectorioApp())) archivos.insert(e.path().filename().string());
  EXPECT_EQ(archivos, (std::set<std::string>{"config.json", "config_backup.json", "config.back1", "config.back2",
                                             "config.back3", "config.back4", "config.back5"}));
  EnlacesCore = {};
  CuentaActual = "";
}

}  // namespace
