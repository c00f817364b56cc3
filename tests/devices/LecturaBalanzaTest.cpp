// The weight readers against a scale played on a pseudo-terminal: the
// everyday reader of the settings (its reply rule, modes, limit and log) in
// the English and the Argentine locale, and the set-up assistant's probe.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/uValidaciones.h"
#include "devices/DispositivosPrueba.h"
#include "devices/uSondaBalanza.h"
#include "support/BalanzaContinuaPrueba.h"
#include "support/LocalePrueba.h"
#include "support/RegistroPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

class LecturaBalanza : public AjustesDispositivos {
 protected:
  void SetUp() override {
    AjustesDispositivos::SetUp();
    TiemposSerie.BalanzaPausaPedidoMs = 20;
    TiemposSerie.BalanzaLecturaMs = 300;
    TiemposSerie.BalanzaReintentoMs = 10;
    TiemposSerie.SondaLecturaMs = 60;
    LocalPOS.LimiteDePesoBalanza = 15;
  }
};

// Position of the first log line holding `texto`, -1 when none.
long Posicion(const std::vector<std::string>& lineas, const std::string& texto) {
  const auto it = std::find_if(lineas.begin(), lineas.end(),
                               [&](const std::string& l) { return l.find(texto) != std::string::npos; });
  return it == lineas.end() ? -1 : static_cast<long>(it - lineas.begin());
}

TEST_F(LecturaBalanza, ReglaDeLaRespuestaEnAmbosLocales) {
  const struct {
    const char* caso;
    int modo;
    std::string pedido, respuesta;  // an empty request: the scale streams
    double peso;
    const char* registro;  // a log line the reading must leave ("" none)
  } casos[] = {
      {"STX", 0, "", "\x02" "001.250\r", 1.25, "STX removido. Cadena resultante: 001.250"},
      {"Systel en gramos", 1, "\x05", "01250\x03", 1.25, "Lectura válida: 1.250"},
      {"Kretz W", 2, "W", "  2.345 kg\r", 2.345, "Modo 2: Enviando W"},
      {"Kretz P", 3, "P\r", "14.990\r", 14.99, "Modo 3: Enviando P"},
      {"negativo", 0, "", "-0.500\r", -1, "Lectura no válida. Peso: -0.500"},
      {"coma decimal", 0, "", "1,250\r", 1.25, "Lectura válida: 1.250"},
      {"dos números", 0, "", "12 1.250\r", -1, "Lectura no válida. Peso: -1.000"},
      {"el límite", 0, "", "15.000\r", 15, "Lectura válida: 15.000"},
      {"un gramo más", 0, "", "15.001\r", -1, "Peso excede el límite permitido"},
      {"modo desconocido", 7, "", "1.000\r", -1, "Intento 5 de lectura"},
  };
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale;
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(locale) + ": " + c.caso);
      TSocatPty pty(CarpetaDePrueba());
      TDispositivoSimulado balanza(pty.ExtremoA(), {{c.pedido, c.respuesta}});
      LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
      LocalPOS.ModoSerialBalanza = c.modo;
      RegistroPrueba registro;
      const double peso = LeerPesoEnBalanza();
      if (c.peso < 0) {
        EXPECT_EQ(peso, -1);
      } else {
        EXPECT_NEAR(peso, c.peso, 1e-9);
      }
      const auto lineas = registro.Lineas();
      EXPECT_GE(Posicion(lineas, c.registro), 0);
      // A pseudo-terminal has no DTR line: logged, and the reading goes on.
      EXPECT_GE(Posicion(lineas, "DTR no disponible"), 0);
      if (std::string(c.caso) == "un gramo más") {
        EXPECT_EQ(registro.Cuantas("Peso excede el límite permitido"), 1u);
        EXPECT_GT(Posicion(lineas, "Peso excede el límite permitido"), Posicion(lineas, "Intento 5 de lectura"));
      }
      if (c.modo == 7) {
        EXPECT_EQ(registro.Cuantas("Respuesta recibida: "), 5u);
      }
    }
  }
}

TEST_F(LecturaBalanza, LaSondaDelAsistenteDiceComoResponde) {
  const struct {
    const char* caso;
    std::string marca;
    std::vector<std::pair<std::string, std::string>> respuestas;
    double peso;
    const char* modo;
  } casos[] = {
      {"continua", "KRETZ", {{"", "0.750\r"}}, 0.75, kModoSondaContinuo},
      {"Kretz a pedido", "Kretz", {{"P\r", "1.250\x03"}}, 1.25, kModoSondaKretz},
      {"Systel a pedido", "SYSTEL", {{"\x05", "01250\x03"}}, 1.25, kModoSondaSystel},
      {"otra marca callada", "OTRA", {}, -1, kModoSondaContinuo},
      {"dos números", "OTRA", {{"", "12 1.250\r"}}, -1, kModoSondaContinuo},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TSocatPty pty(CarpetaDePrueba());
    TDispositivoSimulado balanza(pty.ExtremoA(), c.respuestas);
    std::string modo = "previo";
    int procesados = 0;
    const double peso = LeerPesoEnBalanza(pty.ExtremoB(), c.marca, modo, [&] { ++procesados; });
    EXPECT_NEAR(peso, c.peso, 1e-9);
    EXPECT_EQ(modo, c.modo);
    EXPECT_GT(procesados, 0);
  }
  std::string modo;
  EXPECT_EQ(LeerPesoEnBalanza(CarpetaDePrueba() + "/no-existe", "KRETZ", modo), -1);
  EXPECT_EQ(modo, kModoSondaError);
}

// The probe of a streaming scale shows the weight of a whole frame, never
// the tail of one (".250" or "50" of "001.250"), wherever it began reading.
TEST_F(LecturaBalanza, LaSondaLeeSoloTramasEnteras) {
  TSocatPty pty(CarpetaDePrueba());
  TBalanzaContinua balanza(pty.ExtremoA(), "001.250\r");
  // The reader's end stays open between probes (write-only, so it takes no
  // byte), as a cable does: socat would end the link when it closes. What
  // the line carried before a probe opens the port is gone, as on a serial
  // port nobody holds, so the probe starts wherever the stream is.
  const int abierto = ::open(pty.ExtremoB().c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(abierto, 0);
  std::vector<double> pesos;
  std::vector<std::string> modos;
  for (int i = 0; i < 24; ++i) {
    TBalanzaContinua::DesfasarBytes(i % 8);
    ::tcflush(abierto, TCIFLUSH);
    std::string modo;
    pesos.push_back(LeerPesoEnBalanza(pty.ExtremoB(), "OTRA", modo));
    modos.push_back(modo);
  }
  ::close(abierto);
  EXPECT_EQ(pesos, std::vector<double>(24, 1.25));
  EXPECT_EQ(modos, std::vector<std::string>(24, kModoSondaContinuo));
}

}  // namespace
