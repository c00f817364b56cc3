#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uUnicaInstancia.h"
#include "platform/Exception.h"
#include "support/TestUtil.h"

namespace {

// A child process of this test program (so its command name is ours) that
// runs `antes`, reports ready and then waits until it is destroyed.
class Hijo {
 public:
  explicit Hijo(const std::function<void()>& antes = {}) {
    int listo[2], espera[2];
    if (::pipe(listo) != 0 || ::pipe(espera) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(listo[0]);
      ::close(espera[1]);
      if (antes) antes();
      char c = 1;
      (void)!::write(listo[1], &c, 1);
      (void)!::read(espera[0], &c, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(listo[1]);
    ::close(espera[0]);
    char c;
    (void)!::read(listo[0], &c, 1);
    ::close(listo[0]);
    espera_ = espera[1];
  }
  ~Hijo() {
    ::close(espera_);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int espera_ = -1;
};

std::string Linea(const std::string& cuenta, long pid) { return cuenta + "|" + std::to_string(pid) + "\n"; }

class UnicaInstancia : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(ObtenerDirectorioApp());
    guardia.Nombre = "acme";
    ruta = ObtenerDirectorioApp() + "acme.lck";
  }
  TUnicaInstancia guardia;
  std::string ruta;
};

TEST_F(UnicaInstancia, SinArchivoTomaElBloqueoYLoRenueva) {
  EXPECT_EQ(guardia.ArchivoBloqueo(), ruta);
  EXPECT_FALSE(guardia.HayOtraInstancia());
  EXPECT_EQ(LeerArchivo(ruta), Linea("acme", ::getpid()));
  struct stat st {};
  ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Our own process id, even with blanks and CR LF around it: rewritten as is.
  EscribirArchivo(ruta, "acme| " + std::to_string(::getpid()) + " \r\nresto\n");
  EXPECT_FALSE(guardia.HayOtraInstancia());
  EXPECT_EQ(LeerArchivo(ruta), Linea("acme", ::getpid()));

  EXPECT_TRUE(guardia.LiberarBloqueo());
  EXPECT_FALSE(std::filesystem::exists(ruta));
  EXPECT_FALSE(guardia.LiberarBloqueo());  // missing file
  // No temporary file is left beside the lock.
  EXPECT_TRUE(std::filesystem::is_empty(ObtenerDirectorioApp()));
}

TEST_F(UnicaInstancia, OtraCopiaVivaYLuegoEjecutarDeTodasFormas) {
  Hijo otraCopia;
  EscribirArchivo(ruta, Linea("acme", otraCopia.Pid()));
  EXPECT_TRUE(guardia.HayOtraInstancia());
  EXPECT_EQ(LeerArchivo(ruta), Linea("acme", otraCopia.Pid()));

  // The user's "OK": the other lock goes and ours takes its place.
  EXPECT_TRUE(guardia.LiberarBloqueo());
  EXPECT_FALSE(guardia.HayOtraInstancia());
  EXPECT_EQ(LeerArchivo(ruta), Linea("acme", ::getpid()));
}

TEST_F(UnicaInstancia, BloqueoViejoSeReemplazaPorElPropio) {
  pid_t muerto;
  {
    Hijo h;
    muerto = h.Pid();
  }  // ended and reaped: the id names no process now
  Hijo otroPrograma([] { ::prctl(PR_SET_NAME, "otroprograma", 0, 0, 0); });

  for (pid_t pid : {muerto, otroPrograma.Pid()}) {
    SCOPED_TRACE(pid);
    EscribirArchivo(ruta, Linea("acme", pid));
    EXPECT_FALSE(guardia.HayOtraInstancia());
    EXPECT_EQ(LeerArchivo(ruta), Linea("acme", ::getpid()));
  }
  std::filesystem::remove(ruta);
  EXPECT_TRUE(std::filesystem::is_empty(ObtenerDirectorioApp()));
}

TEST_F(UnicaInstancia, CasosQueSoloSeLeen) {
  struct Caso {
    std::string contenido;
    bool otra;
  };
  const Caso casos[] = {
      {"acme|0\n", false},    {"acme|-5\n", false},   {"acme|abc\n", false}, {"acme|\n", false},
      {"other|4711\n", false}, {"acm|4711\n", false}, {"acme\n", true},      {"acme-old\n", true},
      {"acme", true},          {"ACME\n", false},     {"ac\n", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.contenido);
    EscribirArchivo(ruta, c.contenido);
    EXPECT_EQ(guardia.HayOtraInstancia(), c.otra);
    EXPECT_EQ(LeerArchivo(ruta), c.contenido);
  }
}

TEST_F(UnicaInstancia, Errores) {
  EscribirArchivo(ruta, "");
  EXPECT_THROW(guardia.HayOtraInstancia(), Exception);
  EXPECT_EQ(LeerArchivo(ruta), "");

  // Empty name: nothing is released, the file stays.
  guardia.Nombre = "";
  EXPECT_FALSE(guardia.LiberarBloqueo());
  EXPECT_TRUE(std::filesystem::exists(ruta));

  // A name that leaves the data folder names no lock.
  std::filesystem::create_directories(ObtenerDirectorioApp() + "sub");
  EscribirArchivo(ObtenerDirectorioApp() + "sub/x.lck", "sub/x|1\n");
  guardia.Nombre = "sub/x";
  EXPECT_THROW(guardia.HayOtraInstancia(), Exception);
  EXPECT_FALSE(guardia.LiberarBloqueo());
  EXPECT_TRUE(std::filesystem::exists(ObtenerDirectorioApp() + "sub/x.lck"));
}

// Several copies started at the same instant, with no lock file or with a
// stale one: exactly one takes the lock and the others see it as a live copy.
// Each child keeps running until all have answered, as a real copy would.
TEST_F(UnicaInstancia, ArranqueSimultaneoSoloUnoPasa) {
  pid_t muerto;
  {
    Hijo h;
    muerto = h.Pid();
  }
  for (const std::string& inicial : {std::string(), Linea("acme", muerto)}) {
    SCOPED_TRACE(inicial);
    std::filesystem::remove(ruta);
    if (!inicial.empty()) EscribirArchivo(ruta, inicial);
    constexpr int kCopias = 8;
    std::string contenido;
    const std::vector<RespuestaCopia> respuestas = EnCopiasSimultaneas(
        kCopias,
        [] {
          TUnicaInstancia g;
          g.Nombre = "acme";
          return std::string(g.HayOtraInstancia() ? "otra" : "pasa");
        },
        [&] { contenido = LeerArchivo(ruta); });
    ASSERT_EQ(respuestas.size(), static_cast<size_t>(kCopias));

    int pasaron = 0, bloqueados = 0;
    pid_t ganador = -1;
    for (const RespuestaCopia& r : respuestas) {
      if (r.texto == "pasa") {
        ++pasaron;
        ganador = r.pid;
      } else if (r.texto == "otra") {
        ++bloqueados;
      }
    }

    EXPECT_EQ(pasaron, 1);
    EXPECT_EQ(bloqueados, kCopias - 1);
    EXPECT_EQ(contenido, Linea("acme", ganador));
  }
}

}  // namespace
