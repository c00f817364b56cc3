#include "platform/ArchivoPosix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/TestUtil.h"

namespace {

class ArchivoPosixTest : public testing::Test {
 protected:
  std::string Ruta(const std::string& nombre) const { return CarpetaDePrueba() + "/" + nombre; }
  static nlink_t Enlaces(const std::string& ruta) {
    struct stat st {};
    return ::stat(ruta.c_str(), &st) == 0 ? st.st_nlink : 0;
  }
};

// A link whose target is gone still stands at its name: a rename onto it
// would replace it, so it counts as present.
TEST_F(ArchivoPosixTest, ExisteVeArchivosCarpetasYEnlacesRotos) {
  EscribirArchivo(Ruta("a"), "x");
  ASSERT_EQ(::symlink(Ruta("nadie").c_str(), Ruta("roto").c_str()), 0);
  EXPECT_TRUE(Existe(Ruta("a")));
  EXPECT_TRUE(Existe(CarpetaDePrueba()));
  EXPECT_TRUE(Existe(Ruta("roto")));
  EXPECT_FALSE(Existe(Ruta("nadie")));
}

TEST_F(ArchivoPosixTest, RenombrarReemplazaElDestino) {
  EscribirArchivo(Ruta("nuevo"), "nuevo");
  EscribirArchivo(Ruta("viejo"), "viejo");
  ASSERT_TRUE(Renombrar(Ruta("nuevo"), Ruta("viejo")));
  EXPECT_FALSE(Existe(Ruta("nuevo")));
  EXPECT_EQ(LeerArchivo(Ruta("viejo")), "nuevo");
}

// The system's rename leaves both names of one file in place; ours takes
// the source name away as any rename would, and the content stays.
TEST_F(ArchivoPosixTest, RenombrarEntreDosEnlacesDeUnArchivoQuitaElOrigen) {
  EscribirArchivo(Ruta("config.json"), "datos");
  ASSERT_EQ(::link(Ruta("config.json").c_str(), Ruta("config.backup.json").c_str()), 0);
  ASSERT_TRUE(Renombrar(Ruta("config.backup.json"), Ruta("config.json")));
  EXPECT_FALSE(Existe(Ruta("config.backup.json")));
  EXPECT_EQ(LeerArchivo(Ruta("config.json")), "datos");
  EXPECT_EQ(Enlaces(Ruta("config.json")), 1u);
}

// One name written two ways is one name: nothing is removed.
TEST_F(ArchivoPosixTest, RenombrarSobreSiMismoNoPierdeElArchivo) {
  EscribirArchivo(Ruta("uno"), "queda");
  ASSERT_EQ(::mkdir(Ruta("sub").c_str(), 0700), 0);
  ASSERT_TRUE(Renombrar(Ruta("uno"), CarpetaDePrueba() + "/sub/../uno"));
  EXPECT_EQ(LeerArchivo(Ruta("uno")), "queda");
}

TEST_F(ArchivoPosixTest, RenombrarFallidoDejaTodoComoEstaba) {
  EscribirArchivo(Ruta("destino"), "destino");
  errno = 0;
  EXPECT_FALSE(Renombrar(Ruta("no-existe"), Ruta("destino")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(LeerArchivo(Ruta("destino")), "destino");
}

}  // namespace
