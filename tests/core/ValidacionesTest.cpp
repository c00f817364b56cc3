#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uValidaciones.h"
#include "platform/PuertoSerie.h"
#include "support/BalanzaContinuaPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

// The settings these helpers read, put back after each test so other tests
// of the program see LocalPOS as they left it.
class ValidacionesConAjustes : public testing::Test {
 protected:
  void SetUp() override {
    incio_ = LocalPOS.CodeBarIncio;
    suma_ = LocalPOS.CodeBarCodigoDeSuma;
    puerto_ = LocalPOS.PuertoSerialBalanza;
    contiene_ = LocalPOS.CodeBarContiene;
    formato_ = LocalPOS.CodeBarFormato;
    decimales_ = LocalPOS.CodeBarDecimales;
    modo_ = LocalPOS.ModoSerialBalanza;
    limite_ = LocalPOS.LimiteDePesoBalanza;

    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarContiene = 0;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.CodeBarCodigoDeSuma = "99998";
    LocalPOS.PuertoSerialBalanza.clear();
    LocalPOS.ModoSerialBalanza = 0;
    LocalPOS.LimiteDePesoBalanza = 15;
  }
  void TearDown() override {
    LocalPOS.CodeBarIncio = incio_;
    LocalPOS.CodeBarCodigoDeSuma = suma_;
    LocalPOS.PuertoSerialBalanza = puerto_;
    LocalPOS.CodeBarContiene = contiene_;
    LocalPOS.CodeBarFormato = formato_;
    LocalPOS.CodeBarDecimales = decimales_;
    LocalPOS.ModoSerialBalanza = modo_;
    LocalPOS.LimiteDePesoBalanza = limite_;
  }

 private:
  std::string incio_, suma_, puerto_;
  int32_t contiene_ = 0, formato_ = 0, decimales_ = 0, modo_ = 0, limite_ = 0;
};

}  // namespace

TEST(Validaciones, CUIT) {
  const struct {
    const char* cuit;
    bool valido;
  } casos[] = {
      {"20-12345678-6", true},  {"20123456786", true},    {"20-12345678-5", false},
      {"20 12345678 6", false},  // blanks instead of dashes
      {"20000000019", true},    {"20000000010", false},   // remainder 1 expects 9
      {"27000000030", true},    {"27-00000003-0", true},  // remainder 0 expects 0
      {"2012345678A", false},   {"20-1234567X-6", false}, {"2O123456786", false},
      {"2012345678", false},    {"201234567860", false},  {"201-2345678-6", false},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarCUIT(c.cuit), c.valido) << c.cuit;
}

TEST(Validaciones, EsEmailValido) {
  const struct {
    std::string texto;
    bool valido;
  } casos[] = {
      {"juan.perez@empresa.com.ar", true},
      {"a_b-c@mail-1.info", true},
      {"ventas@empresa.museum", false},  // top-level domain of six letters
      {"ventas@[192.168.0.10]", true},   // bracketed numeric address
      {"ventas@empresa", false},
      {"ventas empresa@x.com", false},
      {"@empresa.com", false},
      {"ventas@empresa.com ", false},
      {"ventas@@empresa.com", false},
      {"", false},
      // A huge text is no address and must not bring the program down.
      {std::string(200000, 'a') + "@empresa.com", false},
  };
  for (const auto& c : casos) EXPECT_EQ(EsEmailValido(c.texto), c.valido) << c.texto.substr(0, 40);
}

TEST(Validaciones, DigitoVerificadorEAN) {
  EXPECT_EQ(CalcularDigitoVerificadorEAN("590123412345"), "7");
  EXPECT_EQ(CalcularDigitoVerificadorEAN("9638507"), "4");
  EXPECT_EQ(CalcularDigitoVerificadorEAN("779123456789"), "8");
  EXPECT_EQ(CalcularDigitoVerificadorEAN("0000000"), "0");
  EXPECT_EQ(CalcularDigitoVerificadorEAN("59012341234A"), "");

  const struct {
    const char* codigo;
    bool valido;
  } casos[] = {
      {"5901234123457", true}, {"5901234123458", false}, {"96385074", true},
      {"96385075", false},     {"590123412345", false},  // 12 characters
      {"59012341234577", false}, {"590123412345X", false}, {"5901A34123457", false},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(EsCodigoEANValido(c.codigo), c.valido) << c.codigo;
}

TEST(Validaciones, CompararPrecioRenglonOrdenaDelMasBarato) {
  struct Renglon {
    std::string nombre;
    Currency Price;
  };
  const Renglon a{"a", Currency::FromDouble(10.5)}, b{"b", Currency::FromDouble(10.5)}, c{"c", Currency::FromDouble(3)};
  EXPECT_EQ(CompararPrecioRenglon(a, b), 0);
  EXPECT_EQ(CompararPrecioRenglon(a, c), 1);
  EXPECT_EQ(CompararPrecioRenglon(c, a), -1);

  std::vector<Renglon> renglones = {a, {"d", Currency::FromDouble(-1)}, c, {"e", Currency::FromDouble(99)}};
  std::sort(renglones.begin(), renglones.end(),
            [](const Renglon& x, const Renglon& y) { return CompararPrecioRenglon(x, y) < 0; });
  std::string orden;
  for (const auto& r : renglones) orden += r.nombre;
  EXPECT_EQ(orden, "dcae");
}

TEST(Validaciones, NumeroConCeros) {
  const struct {
    int ancho;
    double valor;
    const char* texto;
  } casos[] = {
      {5, 42, "00042"},   {5, 2.5, "00003"},  {5, 2.4999, "00002"}, {5, -2.5, "-0000"},
      {3, 12345, "123"},  {6, 0, "000000"},   {1, 7, "7"},          {0, 5, ""},
      {3, std::nan(""), "000"}, {3, 1e300, "000"},
  };
  for (const auto& c : casos) EXPECT_EQ(NumeroConCeros(c.ancho, c.valor), c.texto) << c.ancho << " " << c.valor;
}

TEST(Validaciones, TextoConAncho) {
  const struct {
    std::string texto;
    int ancho;
    std::string esperado;
  } casos[] = {
      {"queso azul", 12, "QUESO AZUL  "},
      {"queso azul", 5, "QUESO"},
      {"Pan-1/2kg", 9, "PAN-1/2KG"},
      {"", 3, "   "},
      {"abc", 0, ""},
      // Only ASCII letters change; a character is never cut in half.
      {"ñandú", 7, "ñANDú"},
      {"ñandú", 6, "ñAND "},
      {"ñandú", 3, "ñA"},
      {"ñandú", 2, "ñ"},
      {"ñandú", 1, " "},
  };
  for (const auto& c : casos) EXPECT_EQ(TextoConAncho(c.texto, c.ancho), c.esperado) << c.texto << " " << c.ancho;

  // Malformed bytes are replaced and the width still holds.
  const std::string limpio = TextoConAncho("a\xFF" "b\xC3", 10);
  EXPECT_EQ(limpio.size(), 10u);
  EXPECT_EQ(limpio.front(), 'A');
  EXPECT_EQ(limpio.find('\xFF'), std::string::npos);
  EXPECT_NE(limpio.find('B'), std::string::npos);
}

TEST(Validaciones, Checksums) {
  EXPECT_EQ(AgregarChecksumXOR("ABC"), std::string("ABC") + '\x40');
  EXPECT_EQ(AgregarChecksumXOR(""), std::string(1, '\0'));
  EXPECT_EQ(AgregarChecksumXOR("\xF0\x0F"), std::string("\xF0\x0F\xFF"));

  const struct {
    std::string registro;
    std::string simple;  // AgregarChecksumKretzSimple
    std::string kretz;   // AgregarChecksumKretz
  } casos[] = {
      {"", "02", "02"},
      {"A", "43", "02"},    // one byte: the letter alone does not count
      {"AB", "85", "85"},   // 2 + 65 + 66 = 0x85
      {"NA", "91", "91"},   // N is the last letter that counts
      {"OA", "92", "43"},   // O does not: 2 + 65
      {"ZB", "9>", "44"},   // 2 + 90 + 66 = 0x9E
      {"~'", ":7", "29"},   // 2 + 126 + 39 = 0xA7 gives ":7"
      {"\xFF\xFF", "00", "01"},  // only the low byte of 512 is kept
  };
  for (const auto& c : casos) {
    EXPECT_EQ(AgregarChecksumKretzSimple(c.registro), c.registro + c.simple) << c.registro;
    EXPECT_EQ(AgregarChecksumKretz(c.registro), c.registro + c.kretz) << c.registro;
  }
}

TEST(Validaciones, LeerNumeroBalanza) {
  const struct {
    std::string texto;
    double valor;
  } casos[] = {
      {"  +001.250kg", 1.25},
      {"-0.500", -0.5},
      {" -1.5 kg\r", -1.5},
      {"ST,GS,  0.750 kg", 0.75},
      // The sign stands before the weight, after the status fields.
      {"ST,GS,-  0.250kg", -0.25},
      {"ST,NT,- 1.250 kg", -1.25},
      {"US,GS,-0.010kg", -0.01},
      {"x-5", 5},      // a minus sign within a word is no sign
      {"1,500", 1.5},  // without a dot the comma is the decimal mark
      {"0,5 kg", 0.5},
      {"ST,GS,+001,250kg", 1.25},
      {"1,250.5", -1},   // with a dot the comma separates: two numbers
      {"1.2.3", -1},     // a second dot ends the number: two numbers
      {"12 1.250", -1},  // two numbers are no weight, never 121.25
      {std::string("\x02") + "1250", 1250},
      {"5.", 5},
      {".5", 0.5},
      {"kg", -1},
      {"-.", -1},
      {"", -1},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(LeerNumeroBalanza(c.texto), c.valor) << c.texto;
}

using ValidacionesCodigoBalanza = ValidacionesConAjustes;

TEST_F(ValidacionesCodigoBalanza, DecodificaCadaFormato) {
  // "2034567012501": positions 1-13 of the barcode used for every layout.
  const std::string b = "2034567012501";
  const struct {
    std::string codigo;
    std::string prefijo;
    int contiene, formato, decimales;
    std::string producto;
    double cantidad, importe;
  } casos[] = {
      {b, "20", 0, 1, 2, "34567", 0, 12.50},
      {b, "20", 0, 1, 3, "34567", 0, 1.250},
      {b, "20", 1, 1, 2, "34567", 1.250, 0},
      {b, "20", 0, 2, 2, "3456", 0, 7012.50},
      {b, "20", 0, 2, 3, "3456", 0, 701.250},
      {b, "20", 1, 2, 2, "3456", 701.250, 0},
      {b, "2", 0, 3, 2, "03456", 0, 7012.50},
      {b, "2", 1, 3, 3, "03456", 701.250, 0},
      {b, "2", 0, 4, 2, "0345", 0, 67012.50},
      {b, "2", 0, 4, 3, "0345", 0, 6701.250},
      {b, "2", 1, 4, 2, "0345", 6701.250, 0},
      {b, "20", 0, 5, 2, "345", 0, 67012.50},
      {b, "20", 1, 5, 2, "345", 6701.250, 0},
      {b, "2", 0, 6, 2, "034567", 0, 12.50},
      {b, "2", 0, 6, 3, "034567", 0, 1.250},
      {b, "2", 1, 6, 2, "034567", 1.250, 0},
      // 20, product 01234, field 01500, check digit.
      {"2001234015004", "20", 0, 1, 2, "01234", 0, 15.00},
      {"2001234015004", "20", 0, 1, 3, "01234", 0, 1.500},
      {"2001234015004", "20", 1, 1, 2, "01234", 1.500, 0},
      // Not decoded: a wrong check digit, or a character that is no digit.
      {"2001234015003", "20", 0, 1, 2, "2001234015003", 0, 0},
      {"2001234015003", "20", 1, 1, 2, "2001234015003", 0, 0},
      {"2099998123454", "20", 0, 1, 2, "2099998123454", 0, 0},
      {"20001230125X6", "20", 1, 1, 2, "20001230125X6", 0, 0},
      {"20ABCDE0150X9", "20", 0, 1, 2, "20ABCDE0150X9", 0, 0},
      {"2001234AB5003", "20", 1, 1, 2, "2001234AB5003", 0, 0},
      {"200123401500X", "20", 0, 1, 2, "200123401500X", 0, 0},
      // The amount-only barcode, whatever the content setting.
      {"2099998123455", "20", 0, 1, 2, "99998", 123.45, 123.45},
      {"2099998123455", "20", 1, 4, 3, "99998", 123.45, 123.45},
      // Not decoded: wrong length, other prefix, no prefix, layout or content
      // out of range.
      {"200123401500", "20", 0, 1, 2, "200123401500", 0, 0},
      {"20012340150033", "20", 0, 1, 2, "20012340150033", 0, 0},
      {"2101234015001", "20", 0, 1, 2, "2101234015001", 0, 0},
      {"2001234015004", "", 0, 1, 2, "2001234015004", 0, 0},
      {"2001234015004", "20", 0, 0, 2, "2001234015004", 0, 0},
      {"2001234015004", "20", 0, 7, 2, "2001234015004", 0, 0},
      {"2001234015004", "20", 2, 1, 2, "2001234015004", 0, 0},
      {"2099998123455", "20", 2, 1, 2, "2099998123455", 0, 0},
  };
  for (const auto& c : casos) {
    LocalPOS.CodeBarIncio = c.prefijo;
    LocalPOS.CodeBarContiene = c.contiene;
    LocalPOS.CodeBarFormato = c.formato;
    LocalPOS.CodeBarDecimales = c.decimales;
    std::string producto = "sin tocar";
    Currency cantidad = Currency::FromInt(9), importe = Currency::FromInt(9);
    DecodificarCodigoBalanza(c.codigo, producto, cantidad, importe);
    SCOPED_TRACE(c.codigo + " formato " + std::to_string(c.formato) + " contiene " + std::to_string(c.contiene) +
                 " decimales " + std::to_string(c.decimales));
    EXPECT_EQ(producto, c.producto);
    EXPECT_EQ(cantidad, Currency::FromDouble(c.cantidad));
    EXPECT_EQ(importe, Currency::FromDouble(c.importe));
  }
}

TEST_F(ValidacionesCodigoBalanza, CodigoDeSumaVacioNoCapturaTodo) {
  // Without an amount-only code every scale barcode decodes by its layout.
  LocalPOS.CodeBarCodigoDeSuma.clear();
  std::string producto;
  Currency cantidad, importe;
  DecodificarCodigoBalanza("2001234015004", producto, cantidad, importe);
  EXPECT_EQ(producto, "01234");
  EXPECT_EQ(importe, Currency::FromDouble(15));
  EXPECT_EQ(cantidad, Currency());
}

// Decimals settings beyond any field never raise: the fields follow the
// layout's rule with what positions exist, and a value that cannot be a
// number leaves the code undecoded.
TEST_F(ValidacionesCodigoBalanza, DecimalesAbsurdosNoLanzan) {
  const struct {
    int decimales;
    std::string producto;
    double cantidad, importe;
  } casos[] = {
      {-400, "2001234015004", 0, 0},  // 0 / 10^-400: no number, not decoded
      {-1, "01234", 0, 15004},        // positions 8 to 13, no decimals
      {0, "01234", 0, 1500},
      {12, "01234", 0, 0.2001},       // positions 1 to 12 as decimals
      {400, "01234", 0, 0},           // the whole code over 10^400
      // The ends of the 32-bit range: no overflow in the field arithmetic.
      {std::numeric_limits<int32_t>::min(), "2001234015004", 0, 0},
      {std::numeric_limits<int32_t>::max(), "01234", 0, 0},
  };
  for (const auto& c : casos) {
    LocalPOS.CodeBarDecimales = c.decimales;
    std::string producto = "sin tocar";
    Currency cantidad = Currency::FromInt(9), importe = Currency::FromInt(9);
    EXPECT_NO_THROW(DecodificarCodigoBalanza("2001234015004", producto, cantidad, importe)) << c.decimales;
    EXPECT_EQ(producto, c.producto) << c.decimales;
    EXPECT_EQ(cantidad, Currency::FromDouble(c.cantidad)) << c.decimales;
    EXPECT_EQ(importe, Currency::FromDouble(c.importe)) << c.decimales;
  }
}

// ---------------------------------------------------------------------------
// A scale on a serial line: socat links two pseudo-terminals, the test plays
// the scale on one end and LeerPesoEnBalanza reads the other.

namespace {

// Plays the scale on its own thread until destroyed. With a request, it
// answers each complete request with `respuesta`; without one, it sends
// `respuesta` every 50 ms, as a scale in continuous mode does.
class TBalanzaSimulada {
 public:
  TBalanzaSimulada(const std::string& dispositivo, char terminador, std::string pedido, std::string respuesta)
      : terminador_(terminador), pedido_(std::move(pedido)), respuesta_(std::move(respuesta)) {
    if (!puerto_.Abrir(dispositivo, 9600)) throw std::runtime_error(puerto_.TextoError());
    hilo_ = std::thread([this] { Ejecutar(); });
  }
  ~TBalanzaSimulada() {
    fin_ = true;
    hilo_.join();
  }
  int Pedidos() const { return pedidos_; }

 private:
  void Ejecutar() {
    while (!fin_) {
      if (pedido_.empty()) {
        puerto_.Escribir(respuesta_);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      const std::string leido = puerto_.LeerHasta(terminador_, 50);
      if (puerto_.UltimoError() != TPuertoSerie::kSinError) continue;
      if (leido + terminador_ == pedido_) {
        ++pedidos_;
        puerto_.Escribir(respuesta_);
      }
    }
  }

  TPuertoSerie puerto_;
  char terminador_;
  std::string pedido_, respuesta_;
  std::atomic<bool> fin_{false};
  std::atomic<int> pedidos_{0};
  std::thread hilo_;
};

}  // namespace

using ValidacionesBalanzaSerial = ValidacionesConAjustes;

TEST_F(ValidacionesBalanzaSerial, LeePesoPorModo) {
  const struct {
    int modo;
    char terminador;
    std::string pedido, respuesta;
    double peso;
    int pedidos;  // requests the scale must have seen (-1: not counted)
  } casos[] = {
      {0, 0, "", "0.750 kg\r", 0.75, -1},
      {1, '\x05', "\x05", "\x02" "1250" "\x03", 1.25, 1},  // grams
      {2, 'W', "W", "  2.345 kg\r", 2.345, 1},
      {3, '\r', "P\r", "14.990\r", 14.99, 1},
      {3, '\r', "P\r", "20.000\r", -1, 5},       // above the limit, every attempt
      {0, 0, "", "0.010 kg\r", -1, -1},          // too light, every attempt
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("modo " + std::to_string(c.modo) + " respuesta " + c.respuesta);
    TSocatPty pty(CarpetaDePrueba());
    TBalanzaSimulada balanza(pty.ExtremoA(), c.terminador, c.pedido, c.respuesta);
    LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
    LocalPOS.ModoSerialBalanza = c.modo;
    std::vector<std::string> estados;
    const double peso = LeerPesoEnBalanza([&](const std::string& t) { estados.push_back(t); });
    if (c.peso < 0) {
      EXPECT_EQ(peso, -1);
    } else {
      EXPECT_NEAR(peso, c.peso, 1e-9);
    }
    if (c.pedidos >= 0) {
      EXPECT_EQ(balanza.Pedidos(), c.pedidos);
    }
    EXPECT_EQ(estados, (std::vector<std::string>{"Leyendo balanza serial", ""}));
  }
}

// Every reading of a streaming scale is the weight it shows: never a frame
// cut by where the reading began (".250" would charge 0.250 kg, "50" 50 kg
// under this limit).
TEST_F(ValidacionesBalanzaSerial, LecturaContinuaSoloDeTramasEnteras) {
  LocalPOS.ModoSerialBalanza = 0;
  LocalPOS.LimiteDePesoBalanza = 100;
  TSocatPty pty(CarpetaDePrueba());
  TBalanzaContinua balanza(pty.ExtremoA(), "001.250\r");
  // The reader's end stays open between readings (write-only, so it takes
  // no byte), as a cable does: socat would end the link when it closes.
  const int abierto = ::open(pty.ExtremoB().c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(abierto, 0);
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  // Each reading starts at another point of the stream.
  std::vector<double> pesos;
  for (int i = 0; i < 40; ++i) {
    TBalanzaContinua::DesfasarBytes(i % 8);
    pesos.push_back(LeerPesoEnBalanza());
  }
  ::close(abierto);
  EXPECT_EQ(pesos, std::vector<double>(40, 1.25));
}

// A scale gone wrong whose line runs past any frame: the reading is a port
// error, no weight (not the number at the line's end), and the line is never
// gathered whole.
TEST_F(ValidacionesBalanzaSerial, UnaLineaSinFinNoDaPeso) {
  LocalPOS.ModoSerialBalanza = 0;
  TSocatPty pty(CarpetaDePrueba());
  TBalanzaSimulada balanza(pty.ExtremoA(), 0, "", std::string(TPuertoSerie::kLineaMaxima + 100, 'x') + "1.250\r");
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  double leido = 0;
  EXPECT_EQ(LeerPesoEnBalanza({}, &leido), -1);
  EXPECT_EQ(leido, -1);
}

TEST_F(ValidacionesBalanzaSerial, SinDispositivoDevuelveMenosUno) {
  const std::string archivoComun = CarpetaDePrueba() + "/no-es-puerto";
  EscribirArchivo(archivoComun, "1.000\r");
  for (const std::string& dispositivo : {std::string(), CarpetaDePrueba() + "/no-existe", archivoComun}) {
    LocalPOS.PuertoSerialBalanza = dispositivo;
    std::vector<std::string> estados;
    double peso = 0;
    EXPECT_NO_THROW(peso = LeerPesoEnBalanza([&](const std::string& t) { estados.push_back(t); })) << dispositivo;
    EXPECT_EQ(peso, -1) << dispositivo;
    EXPECT_EQ(estados, (std::vector<std::string>{"Leyendo balanza serial", ""})) << dispositivo;
  }
  // Without a status callback, and with one that fails, nothing escapes.
  EXPECT_EQ(LeerPesoEnBalanza(), -1);
  EXPECT_EQ(LeerPesoEnBalanza([](const std::string&) { throw std::runtime_error("pantalla cerrada"); }), -1);
}
