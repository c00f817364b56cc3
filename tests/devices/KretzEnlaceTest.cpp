// The Kretz link of the sync jobs against a scale played on loopback TCP and
// on a pseudo-terminal: checksums, framing, answers, retries and busy waits.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "devices/BalanzaKretzSimulada.h"
#include "devices/uBalanzaKretz.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

// Plays a scale on loopback TCP or a pseudo-terminal and checks what the link sends, accepts and
// reports. The fixture shortens the global wait times and later puts the saved copy back, so a
// change made inside a test is undone too. The scripted tests give the simulated scale a function
// from record to answer, send commands, and compare result, error text and recorded frames. The
// last test floods the link from a thread instead.
class EnlaceKretz : public testing::Test {
 protected:
  void SetUp() override {
    tiempos_ = TiemposKretz;
    TiemposKretz.RespuestaMs = 150;
    TiemposKretz.OcupadaMs = 40;
    TiemposKretz.LineaSerialMs = 20;
  }
  void TearDown() override { TiemposKretz = tiempos_; }

 private:
  TTiemposKretz tiempos_;
};

using Sim = TBalanzaKretzSimulada;

TEST_F(EnlaceKretz, ChecksumYTipoDeEquipo) {
  // The sum starts at 2, the value of STX, and its low byte is written as two characters, one per
  // half, each 0x30 plus that half. So 0x16B leaves 6B, which gives '6' and 0x3B, the semicolon.
  const struct {
    const char* tipo;
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"F", "F200001", "6;"},  // 2 + 361 = 0x16B
      {"H", "H010001", ";4"},  // 2 + 72 + 362 = 0x1B4
      {"C", "C", "88"},        // 2 + 67 + 67 = 0x88: the letter counts twice
      {"", "F200001", "6;"},   // no letter added
      {"h", "F200001", "6;"},  // lower case is no device letter
      {"Z", "F200001", "6;"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.texto);
    TKretzComunicacion k;
    k.TipoEquipo = c.tipo;
    EXPECT_EQ(k.CalcularChecksum(c.texto), c.esperado);
  }
  const struct {
    const char* letra;
    const char* nuevo;
  } tipos[] = {{"H", "F"}, {"J", "F"}, {"F", "C"}, {"C", "H"}, {"D", "H"}, {"G", "F"}, {"", "F"}, {"h", "F"}};
  for (const auto& t : tipos) EXPECT_EQ(TipoEquipoNuevo(t.letra), t.nuevo) << t.letra;
}

TEST_F(EnlaceKretz, RespuestasDeLaBalanza) {
  const std::string ok = Sim::RespuestaEnlace("H", "01");
  // Six bytes: STX, H, 0, two checksum characters and EOT. The sum is 2 + 72 + 72 + 48 = 194 =
  // 0xC2, so the checksum is right and the case fails for its length, with error 99.
  const std::string cortaValida = [] {
    TKretzComunicacion c;
    c.TipoEquipo = "H";
    return std::string(1, kSTX) + "H0" + c.CalcularChecksum("H0") + kEOT;
  }();
  std::string malChecksum = ok;
  // Index 7 is the first checksum character of the ten-byte frame, whose EOT sits at index 9. A 0
  // becomes 1 and anything else becomes 0, so the character changes whatever the right checksum
  // is.
  malChecksum[7] = malChecksum[7] == '0' ? '1' : '0';
  const struct {
    const char* caso;
    std::string respuesta;  // the same answer to every attempt
    bool resultado;
    const char* error;
    int tramas;
  } casos[] = {
      {"acepta", ok, true, "", 1},
      {"silencio", "", false, "Error checksum en respuesta", 3},
      {"sin EOT", ok.substr(0, 9) + "\r\n", false, "Error checksum en respuesta", 3},
      {"checksum errado", malChecksum, false, "Error checksum en respuesta", 3},
      {"respuesta corta", cortaValida + "\r\n", false, "Error balanza: 99", 3},
      {"otro código", Sim::RespuestaEnlace("H", "55"), false, "Error balanza: 55", 3},
      {"ocupada", Sim::RespuestaEnlace("H", "73"), false, "Balanza ocupada: 73", 3},
      {"ocupada 74", Sim::RespuestaEnlace("H", "74"), false, "Balanza ocupada: 74", 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Sim balanza([&](const std::string&, int) { return c.respuesta; }, Sim::Generacion::Sincro, "H");
    TKretzComunicacion k;
    ASSERT_TRUE(k.ConectarTCP("127.0.0.1", balanza.Puerto(), "H"));
    std::string respuesta;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(k.EnviarComando("H010001", respuesta), c.resultado);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_EQ(k.UltimoError, c.error);
    // The scale records the frames on its side, so wait until enough have arrived; the exact
    // comparison below then catches one too many.
    ASSERT_TRUE(Esperar([&] { return static_cast<int>(balanza.Tramas().size()) >= c.tramas; }));
    const auto tramas = balanza.Tramas();
    EXPECT_EQ(static_cast<int>(tramas.size()), c.tramas);
    for (const auto& t : tramas) {
      EXPECT_EQ(t.Registro, "H010001");
      EXPECT_TRUE(t.ChecksumValido);
    }
    if (std::string(c.caso).starts_with("ocupada")) {
      // Three pauses and waits of 150, 300 and 600 ms at most.
      EXPECT_GE(ms, 3 * TiemposKretz.OcupadaMs);
    }
  }
}

TEST_F(EnlaceKretz, OcupadaYLuegoAceptaEnElSegundoIntento) {
  // Frame number 0 gets the busy code 73 and the next one 01. The retry that succeeds must also
  // clear the busy text from UltimoError.
  Sim balanza([](const std::string&, int n) { return Sim::RespuestaEnlace("F", n == 0 ? "73" : "01"); },
              Sim::Generacion::Sincro, "F");
  TKretzComunicacion k;
  ASSERT_TRUE(k.ConectarTCP("127.0.0.1", balanza.Puerto(), "F"));
  std::string respuesta;
  EXPECT_TRUE(k.EnviarComando("F200001", respuesta));
  EXPECT_EQ(k.UltimoError, "");
  EXPECT_EQ(respuesta, Sim::RespuestaEnlace("F", "01").substr(0, 10));
  EXPECT_EQ(balanza.Tramas().size(), 2u);
}

TEST_F(EnlaceKretz, UnRegistroConSTXSeEnviaTalCual) {
  Sim balanza([](const std::string&, int) { return Sim::RespuestaEnlace("F", "01"); }, Sim::Generacion::Sincro);
  TKretzComunicacion k;
  ASSERT_TRUE(k.ConectarTCP("127.0.0.1", balanza.Puerto(), "F"));
  // The right checksum would be "6;", so getting zz back unchanged shows that a leading STX
  // switches framing off. The control characters have literals of their own because a hex escape
  // takes in every hex digit after it: \x02 directly before F200001 would be read as one huge
  // value.
  const std::string crudo = std::string("\x02") + "F200001" + "zz" + "\x04";
  EXPECT_EQ(k.ArmarTrama(crudo), crudo);
  EXPECT_EQ(k.ArmarTrama("F200001"), std::string("\x02") + "F2000016;" + "\x04");
  std::string respuesta;
  EXPECT_TRUE(k.EnviarComando(crudo, respuesta));
  EXPECT_EQ(balanza.Crudo(), crudo);
}

TEST_F(EnlaceKretz, FallasAlConectar) {
  TKretzComunicacion tcp;
  // Nothing listens on this port. EsTCP is set even though the connect fails, and a later command
  // reports a missing answer, unlike a connected but silent scale, which ends in the checksum
  // error.
  EXPECT_FALSE(tcp.ConectarTCP("127.0.0.1", PuertoLibre(), "F"));
  EXPECT_EQ(tcp.UltimoError, "Error TCP: Connection refused");
  EXPECT_TRUE(tcp.EsTCP);
  std::string respuesta;
  EXPECT_FALSE(tcp.EnviarComando("F200001", respuesta));
  EXPECT_EQ(tcp.UltimoError, "Sin respuesta de balanza");

  TKretzComunicacion serial;
  EXPECT_FALSE(serial.ConectarSerial(CarpetaDePrueba() + "/no-existe", 9600, "H"));
  EXPECT_TRUE(serial.UltimoError.starts_with("Error serial: ")) << serial.UltimoError;
  EXPECT_GT(serial.UltimoError.size(), std::string("Error serial: ").size());
  EXPECT_FALSE(serial.EsTCP);
}

TEST_F(EnlaceKretz, PorPuertoSerie) {
  TSocatPty pty(CarpetaDePrueba());
  Sim balanza(pty.ExtremoA(), [](const std::string& r, int) { return Sim::RespuestaEnlace("H", r == "H010001" ? "01" : "55"); },
              Sim::Generacion::Sincro, "H");
  TKretzComunicacion k;
  ASSERT_TRUE(k.ConectarSerial(pty.ExtremoB(), 9600, "H")) << k.UltimoError;
  std::string respuesta;
  EXPECT_TRUE(k.EnviarComando("H010001", respuesta)) << k.UltimoError;
  EXPECT_FALSE(k.EnviarComando("H0140", respuesta));
  EXPECT_EQ(k.UltimoError, "Error balanza: 55");
  EXPECT_TRUE(k.Desconectar());
}

TEST_F(EnlaceKretz, UnaBalanzaQueNoCallaNoLlenaLaMemoria) {
  // Line after line of noise, never the end of an answer: what the link
  // keeps of it stops at the collectors' byte limit.
  TiemposKretz.LimiteColectorBytes = 4096;
  // One line is 1002 bytes: four make 4008 and still fit the limit of 4096, while the fifth
  // reaches 5010 and passes it.
  const std::string linea = std::string(1000, 'x') + "\r\n";
  for (const bool tcp : {true, false}) {
    SCOPED_TRACE(tcp ? "TCP" : "serie");
    std::atomic<bool> fin{false};
    TKretzComunicacion k;
    std::thread emisor;
    int escucha = -1;
    std::unique_ptr<TSocatPty> pty;
    TPuertoSerie dispositivo;
    if (tcp) {
      int puerto = 0;
      escucha = EscuchaLoopback(puerto);
      ASSERT_GE(escucha, 0);
      emisor = std::thread([&] {
        const int fd = ::accept(escucha, nullptr, nullptr);
        while (!fin) {
          // MSG_DONTWAIT makes a full socket buffer return at once, where a blocking send could
          // keep the thread from seeing fin. MSG_NOSIGNAL turns a closed peer into an error that
          // ends the loop; SIGPIPE would end the whole test program.
          if (::send(fd, linea.data(), linea.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }
        ::close(fd);
      });
      ASSERT_TRUE(k.ConectarTCP("127.0.0.1", puerto, "H"));
    } else {
      pty = std::make_unique<TSocatPty>(CarpetaDePrueba());
      ASSERT_TRUE(dispositivo.Abrir(pty->ExtremoA(), 9600));
      emisor = std::thread([&] {
        while (!fin) dispositivo.Escribir(linea);
      });
      ASSERT_TRUE(k.ConectarSerial(pty->ExtremoB(), 9600, "H")) << k.UltimoError;
    }
    std::string respuesta;
    EXPECT_FALSE(k.EnviarComando("H010001", respuesta));
    // The flag goes up before the join, or the sender might not stop. The join must come before
    // the scope ends: the thread uses these locals by reference, and destroying a joinable
    // std::thread terminates the program.
    fin = true;
    k.Desconectar();
    emisor.join();
    if (escucha >= 0) ::close(escucha);
    EXPECT_LE(respuesta.size(), TiemposKretz.LimiteColectorBytes);
  }
}

}  // namespace
