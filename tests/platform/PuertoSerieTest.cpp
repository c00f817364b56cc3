// The serial port's reads with time-outs, its line settings and the DTR line,
// against a socat pseudo-terminal pair.
#include <gtest/gtest.h>

#include <termios.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/PuertoSerie.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using namespace std::chrono_literals;

TEST(PuertoSerie, LecturasConPlazo) {
  auto par = std::make_unique<TSocatPty>(CarpetaDePrueba());
  TPuertoSerie a, b;
  ASSERT_TRUE(a.Abrir(par->ExtremoA(), 9600));
  ASSERT_TRUE(b.Abrir(par->ExtremoB(), 9600));

  // Nothing arrives: empty, a time-out.
  EXPECT_EQ(b.LeerDisponible(10, 50), "");
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kErrorTiempo);

  // What has arrived, at most the count asked; the rest stays.
  ASSERT_TRUE(a.Escribir("123456"));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(b.LeerDisponible(4, 500), "1234");
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kSinError);
  EXPECT_EQ(b.LeerDisponible(10, 0), "56");

  // Exactly n bytes, gathered from two chunks.
  std::thread tarde([&] {
    a.Escribir("ab");
    std::this_thread::sleep_for(80ms);
    a.Escribir("cde");
  });
  EXPECT_EQ(b.LeerExacto(4, 2000), "abcd");
  tarde.join();
  // Not enough in time: empty, a time-out, and the bytes stay pending.
  EXPECT_EQ(b.LeerExacto(3, 100), "");
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kErrorTiempo);
  ASSERT_TRUE(a.Escribir("fg"));
  EXPECT_EQ(b.LeerExacto(3, 1000), "efg");

  // Closed, or the other end gone.
  TPuertoSerie cerrado;
  EXPECT_EQ(cerrado.LeerDisponible(1, 10), "");
  EXPECT_EQ(cerrado.UltimoError(), TPuertoSerie::kPuertoCerrado);
  a.Cerrar();
  par.reset();
  EXPECT_EQ(b.LeerDisponible(1, 2000), "");
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kErrorLectura);
}

// A line is read up to the cap; a longer run without the terminator is no
// line and is never gathered whole, so a device that streams without ending
// its line does not fill the memory.
TEST(PuertoSerie, UnaLineaSinTerminadorSeCortaEnElTope) {
  TSocatPty par(CarpetaDePrueba());
  TPuertoSerie a, b;
  ASSERT_TRUE(a.Abrir(par.ExtremoA(), 9600));
  ASSERT_TRUE(b.Abrir(par.ExtremoB(), 9600));
  const size_t tope = TPuertoSerie::kLineaMaxima;
  std::thread dispositivo(
      [&] { a.Escribir(std::string(tope, 'x') + "\r" + std::string(tope + 3, 'y') + "\r1.250\r"); });
  EXPECT_EQ(b.LeerHasta('\r', 5000), std::string(tope, 'x'));  // the longest line there is
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kSinError);
  EXPECT_EQ(b.LeerHasta('\r', 5000).size(), 0u);
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kErrorLectura);
  EXPECT_NE(b.TextoError().find("sin terminador"), std::string::npos) << b.TextoError();
  EXPECT_EQ(b.LeerHasta('\r', 5000), "yyy");  // what followed the dropped run
  EXPECT_EQ(b.LeerHasta('\r', 5000), "1.250");
  dispositivo.join();

  // A device that goes on sending (a megabyte here): the read ends at the
  // cap, not at the time-out with all of it gathered.
  std::atomic<bool> fin{false}, terminado{false};
  std::thread sinFin([&] {
    for (size_t n = 0; !fin && n < 1024 * 1024; n += 1000) a.Escribir(std::string(1000, 'z'));
    terminado = true;
  });
  EXPECT_EQ(b.LeerHasta('\r', 5000), "");
  EXPECT_EQ(b.UltimoError(), TPuertoSerie::kErrorLectura);
  fin = true;
  while (!terminado) b.LeerDisponible(tope, 50);
  sinFin.join();
}

TEST(PuertoSerie, BitsDeParadaYLineaDTR) {
  TSocatPty par(CarpetaDePrueba());
  TPuertoSerie p;
  for (const int bits : {1, 2}) {
    ASSERT_TRUE(p.Abrir(par.ExtremoB(), 9600, false, bits)) << p.TextoError();
    // The line settings belong to the device: read them through another
    // descriptor.
    const int fd = ::open(par.ExtremoB().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, bits == 2) << bits;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  }
  EXPECT_FALSE(p.Abrir(par.ExtremoB(), 9600, false, 3));
  EXPECT_EQ(p.UltimoError(), TPuertoSerie::kErrorConfiguracion);
  EXPECT_FALSE(p.Abierto());

  // A pseudo-terminal has no modem lines: refused, with the reason.
  ASSERT_TRUE(p.Abrir(par.ExtremoB(), 9600));
  EXPECT_FALSE(p.AsignarDTR(false));
  EXPECT_EQ(p.UltimoError(), TPuertoSerie::kErrorConfiguracion);
  EXPECT_NE(p.TextoError().find("DTR"), std::string::npos);
  EXPECT_TRUE(p.Abierto());
}

}  // namespace
