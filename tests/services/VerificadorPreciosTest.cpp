// The price-checker server, spoken to as a terminal would: plain TCP on
// loopback, one line per code, raw answer bytes compared whole.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "services/uVerificadorPrecios.h"
#include "support/TestUtil.h"

namespace {

using namespace std::chrono_literals;

// The frame the terminal expects, built by hand from its display commands.
std::string Trama(const std::string& linea, const std::string& nombre, const std::string& precio) {
  const std::string E = "\x1B", X = "\x03";
  return linea + E + "B0" + E + "$" + E + ".1" + nombre + X + E + "B0" + E + ".4" + X + E + "B1" + E + ".7" + precio +
         X;
}

// One terminal.
class Terminal {
 public:
  explicit Terminal(int puerto) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Terminal() { Cerrar(); }
  void Cerrar() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  void Escribir(const std::string& datos) {
    ASSERT_EQ(send(fd_, datos.data(), datos.size(), MSG_NOSIGNAL), static_cast<ssize_t>(datos.size()));
  }
  void TerminarEscritura() { shutdown(fd_, SHUT_WR); }
  // Reads until `cuantos` bytes came, the server closed, or `espera` passed.
  std::string Leer(size_t cuantos, std::chrono::milliseconds espera = 5000ms) {
    std::string r;
    const auto limite = std::chrono::steady_clock::now() + espera;
    while (r.size() < cuantos && !cerrada_) {
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
      if (resta.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(resta.count())) <= 0) break;
      char b[4096];
      const ssize_t n = recv(fd_, b, sizeof b, 0);
      if (n <= 0) {
        cerrada_ = true;
        break;
      }
      r.append(b, static_cast<size_t>(n));
    }
    return r;
  }
  // True when the server closed the connection within `espera`; `datos`
  // gets whatever came before.
  bool CerradaPorElServidor(std::string& datos, std::chrono::milliseconds espera = 5000ms) {
    datos += Leer(SIZE_MAX, espera);
    return cerrada_;
  }
  // Asks for a code and reads one whole frame (it ends at its third ETX).
  std::string Consultar(const std::string& codigo) {
    Escribir(codigo + "\n");
    std::string r;
    while (std::count(r.begin(), r.end(), '\x03') < 3) {
      const std::string parte = Leer(1);
      if (parte.empty()) break;
      r += parte;
    }
    return r;
  }

 private:
  int fd_ = -1;
  bool cerrada_ = false;
};

class VerificadorPreciosTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE Productos (sCodProducto TEXT, sNombre TEXT, rPrecioU REAL, sEAN TEXT, sEAN2 TEXT, sEAN3 TEXT,"
        " sEAN4 TEXT, sEAN5 TEXT, DeletedOn TEXT)");
    Sql("INSERT INTO Productos VALUES ('P1', 'Agua', 1234.5, 'ABC123', NULL, NULL, NULL, NULL, NULL),"
        " ('P2', 'Azúcar Ñandú', 80, '7''9', NULL, NULL, NULL, '555', NULL),"
        " ('P3', 'Cero', 0, '000', NULL, NULL, NULL, NULL, NULL)");
    LocalPOS.PuertoVerificadorPrecios = PuertoLibre();
    LocalPOS.DireccionVerificadorPrecios = "127.0.0.1";
  }

  void TearDown() override {
    if (servidor_) {
      servidor_->Terminate();
      servidor_->WaitFor();
      servidor_.reset();
    }
    LocalPOS.PuertoVerificadorPrecios = 0;
    LocalPOS.DireccionVerificadorPrecios.clear();
    LocalPOS.bUsarVerificadorDePrecios = false;
    BaseLocalPrueba::TearDown();
  }

  // Starts a server owned by the test, waits until it listens.
  void Iniciar(int maximo = 16, int inactividadMs = 30000) {
    servidor_ = std::make_unique<TVerificadorPrecioTCP>(true);
    servidor_->FreeOnTerminate = false;
    servidor_->MaximoConexiones = maximo;
    servidor_->InactividadMs = inactividadMs;
    servidor_->Start();
    for (int i = 0; i < 500 && servidor_->PuertoEscuchado() == 0 && !servidor_->Finished(); ++i)
      std::this_thread::sleep_for(10ms);
    ASSERT_EQ(servidor_->PuertoEscuchado(), LocalPOS.PuertoVerificadorPrecios);
  }

  bool EsperarAbiertas(int n) {
    for (int i = 0; i < 500; ++i) {
      if (servidor_->ConexionesAbiertas() == n) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  int Puerto() const { return LocalPOS.PuertoVerificadorPrecios; }

  std::unique_ptr<TVerificadorPrecioTCP> servidor_;
};

TEST(RespuestaVerificadorPrecios, TramaYTextoDelVisor) {
  EXPECT_EQ(RespuestaVerificadorPrecios("ABC123", true, "Agua", Currency::FromDouble(1234.5)),
            Trama("ABC123", "Agua", "$1234.50"));
  EXPECT_EQ(RespuestaVerificadorPrecios("X", false, "", Currency()), Trama("X", "NO ENCONTRADO", "  "));

  // The display shows single bytes; control bytes in a name must not break
  // the frame.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"Azúcar Ñandú", "Azucar Nandu"},
      {"Crème brûlée", "Creme brulee"},
      {"Pan\x1B\x03x\tY", "Pan  x Y"},
      {"5 €", "5 ?"},
      {"a\xFF" "b\xC3", "a?b?"},  // broken UTF-8
      {"mu\xC3\x9F" "e", "muse"},
  };
  for (const auto& [entrada, visor] : casos) EXPECT_EQ(TextoParaVisor(entrada), visor) << entrada;
}

TEST_F(VerificadorPreciosTest, ContestaCadaLineaConSuTrama) {
  Iniciar();
  Terminal t(Puerto());
  struct Caso {
    std::string enviado;   // bytes the terminal writes
    std::string esperado;  // bytes it must get back
  };
  const std::vector<Caso> casos = {
      {"ABC123\n", Trama("ABC123", "Agua", "$1234.50")},
      {"ABC123\r\n", Trama("ABC123", "Agua", "$1234.50")},
      {"555\n", Trama("555", "Azucar Nandu", "$80.00")},
      {"7'9\n", Trama("7'9", "Azucar Nandu", "$80.00")},
      {"000\n", Trama("000", "Cero", "$0.00")},
      {"' OR '1'='1\n", Trama("' OR '1'='1", "NO ENCONTRADO", "  ")},
      // Looked up untrimmed: a blank around the code is part of it.
      {" ABC123\n", Trama(" ABC123", "NO ENCONTRADO", "  ")},
      // A line of blanks gets nothing; the next line is answered.
      {"  \t\n\nABC123\n", Trama("ABC123", "Agua", "$1234.50")},
      // Two lines in one write: two answers, in order.
      {"000\n555\n", Trama("000", "Cero", "$0.00") + Trama("555", "Azucar Nandu", "$80.00")},
  };
  for (const auto& c : casos) {
    t.Escribir(c.enviado);
    EXPECT_EQ(t.Leer(c.esperado.size()), c.esperado) << c.enviado;
  }
  // Nothing more came after the last answer (no line end, no extra frame).
  EXPECT_EQ(t.Leer(1, 200ms), "");

  // The logs carry the code and the outcome, never the product's data.
  EXPECT_TRUE(AlgunaLineaCon("Verificador de precios: Recibido ABC123"));
  EXPECT_TRUE(AlgunaLineaCon("Verificador de precios: Enviado ENCONTRADO"));
  EXPECT_TRUE(AlgunaLineaCon("Verificador de precios: Enviado NO ENCONTRADO"));
  NingunaLineaCon("Agua");
  NingunaLineaCon("1234");
}

TEST_F(VerificadorPreciosTest, ErroresDeLaConsultaVanALaTerminalComoTexto) {
  Iniciar();
  Terminal t(Puerto());
  Sql("DROP TABLE Productos");
  t.Escribir("ABC123\n");
  EXPECT_EQ(t.Leer(200, 1000ms), "Error valor tabla desde FS: no such table: Productos");

  // Without a company the lookup cannot open its connection; the terminal
  // stays served.
  dmConnection.ArchivoBaseDatos = "";
  t.Escribir("ABC123\n");
  EXPECT_EQ(t.Leer(200, 1000ms), "No se puede conectar a la BD.");
}

TEST_F(VerificadorPreciosTest, DosTerminalesALaVez) {
  Iniciar();
  // The first terminal is connected and mid-line: its thread waits for the
  // rest, which must not hold up the second.
  Terminal a(Puerto());
  a.Escribir("ABC");
  Terminal b(Puerto());
  EXPECT_EQ(b.Consultar("555"), Trama("555", "Azucar Nandu", "$80.00"));
  a.Escribir("123\n");
  EXPECT_EQ(a.Leer(Trama("ABC123", "Agua", "$1234.50").size()), Trama("ABC123", "Agua", "$1234.50"));

  // Both asking over and over at the same time.
  auto preguntar = [&](Terminal& t, const std::string& codigo, const std::string& esperado) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(t.Consultar(codigo), esperado);
  };
  std::thread ha(preguntar, std::ref(a), "ABC123", Trama("ABC123", "Agua", "$1234.50"));
  std::thread hb(preguntar, std::ref(b), "nada", Trama("nada", "NO ENCONTRADO", "  "));
  ha.join();
  hb.join();
}

TEST_F(VerificadorPreciosTest, TerminalCallada_LineaSinFinYLineaLargaCierranSinRespuesta) {
  Iniciar(16, 500);
  Terminal callada(Puerto());
  Terminal aMedias(Puerto());
  aMedias.Escribir("ABC");
  Terminal sinFin(Puerto());
  sinFin.Escribir("ABC123");
  sinFin.TerminarEscritura();
  Terminal larga(Puerto());
  larga.Escribir(std::string(kLargoMaximoLineaVerificador + 10, '7'));

  for (Terminal* t : {&callada, &aMedias, &sinFin, &larga}) {
    std::string recibido;
    EXPECT_TRUE(t->CerradaPorElServidor(recibido));
    EXPECT_EQ(recibido, "");
  }
  EXPECT_TRUE(EsperarAbiertas(0));

  // A terminal that keeps asking is not idle.
  Terminal activa(Puerto());
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(activa.Consultar("000"), Trama("000", "Cero", "$0.00"));
  }
}

TEST_F(VerificadorPreciosTest, LasTerminalesDeMasSeCierranAlConectar) {
  Iniciar(2);
  Terminal a(Puerto()), b(Puerto());
  ASSERT_TRUE(EsperarAbiertas(2));
  Terminal c(Puerto());
  std::string recibido;
  EXPECT_TRUE(c.CerradaPorElServidor(recibido));
  EXPECT_EQ(recibido, "");
  EXPECT_EQ(a.Consultar("000"), Trama("000", "Cero", "$0.00"));

  // A place freed is given to the next terminal.
  b.Cerrar();
  ASSERT_TRUE(EsperarAbiertas(1));
  Terminal d(Puerto());
  EXPECT_EQ(d.Consultar("000"), Trama("000", "Cero", "$0.00"));
}

TEST_F(VerificadorPreciosTest, PuertoOcupadoTerminaElHilo) {
  // Someone else listens on the port already.
  const int otro = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(Puerto()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(otro, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(otro, 1), 0);

  TVerificadorPrecioTCP s(true);
  s.FreeOnTerminate = false;
  s.Start();
  s.WaitFor();
  EXPECT_EQ(s.PuertoEscuchado(), 0);
  ASSERT_TRUE(s.FatalException());
  EXPECT_EQ(MensajeDeFallo([&] { std::rethrow_exception(s.FatalException()); }),
            "Verificador de precios: no se puede escuchar en 127.0.0.1:" + std::to_string(Puerto()) +
                ": Address already in use");
  close(otro);
}

TEST_F(VerificadorPreciosTest, ElInicioCreaUnSoloServidorCuandoLaCajaLoUsa) {
  EXPECT_FALSE(IniciarVerificadorPrecios());
  EXPECT_EQ(VerificadorPrecios.load(), nullptr);

  LocalPOS.bUsarVerificadorDePrecios = true;
  ASSERT_TRUE(IniciarVerificadorPrecios());
  EXPECT_FALSE(IniciarVerificadorPrecios());
  {
    // It listens on the configured port within a second.
    for (int i = 0; i < 100 && VerificadorPrecios.load()->PuertoEscuchado() == 0; ++i)
      std::this_thread::sleep_for(10ms);
    Terminal t(Puerto());
    EXPECT_EQ(t.Consultar("ABC123"), Trama("ABC123", "Agua", "$1234.50"));
  }

  // It frees itself once its run ends.
  VerificadorPrecios.load()->Terminate();
  for (int i = 0; i < 500 && VerificadorPrecios.load() != nullptr; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(VerificadorPrecios.load(), nullptr);
}

}  // namespace
