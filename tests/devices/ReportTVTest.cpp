// The Report TV records and their upload, in the product list's form and a
// sync job's, against a scripted scale on loopback TCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/uValidaciones.h"
#include "devices/BalanzaMensajesSimulada.h"
#include "devices/SincroBalanzasPrueba.h"
#include "devices/uReportTV.h"
#include "devices/uSalidaSubida.h"
#include "support/TestUtil.h"

namespace {

using V = std::vector<std::string>;
using Sim = TBalanzaMensajesSimulada;

// The body of a frame: between STX + "D" and the two checksum characters.
std::string Cuerpo(const std::string& trama) { return trama.substr(2, trama.size() - 7); }

// Keeps the order in which the scripted scale lists its messages, so a test can check the sequence
// by index: c[0] to c[3] open the upload, products start at c[4] and the last two frames close it.
V Cuerpos(Sim& s) {
  V r;
  for (const auto& m : s.Mensajes()) r.push_back(Cuerpo(m));
  return r;
}

// Gives the same answer to each frame, whether it opens, carries a product or closes. The xx sits
// where a sent frame has its checksum, and the tests still expect the product to count as
// accepted. The literal is split after \x02 because a hex escape would otherwise swallow the D and
// the digits that follow.
Sim::Regla Acepta() {
  return [](const std::string&, int) { return std::string("\x02" "D0105xx\x04"); };
}

TEST(ReportTVRegistros, TramaDeApertura) {
  EXPECT_EQ(TramaReportTV("014003"), std::string("\x02" "D014003" "6>" "\x04\r\n"));
}

// The record is fixed width, so each field is checked by offset: 6 + 6 + 6 + 26 + 26 + 5 + 1 + 6 +
// 11 = 93 characters. The price travels as six digits of cents, so 12.5 becomes 001250. The
// half-cent case guards the rounding: 1.005 is stored as slightly less than 1.005, and plain
// rounding of 100.4999 cents would give 100 instead of 101.
TEST(ReportTVRegistros, RegistroDeProducto) {
  const struct {
    const char* caso;
    TProductoReportTV p;
    const char* codigo6;
    const char* codigo5;
    const char* precio;
    char tipo;
  } casos[] = {
      {"por peso", {42, "Manzana", 12.5, false}, "000042", "00042", "001250", 'P'},
      {"por unidad", {42, "Manzana", 0, true}, "000042", "00042", "000000", 'N'},
      {"el mayor", {99999, "Pan", 9999.99, false}, "099999", "99999", "999999", 'P'},
      {"medio centavo", {42, "Manzana", 1.005, false}, "000042", "00042", "000101", 'P'},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto r = RegistroProductoReportTV(c.p);
    // Must stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 93u);
    EXPECT_EQ(r->substr(0, 6), "012005");
    EXPECT_EQ(r->substr(6, 6), c.codigo6);
    EXPECT_EQ(r->substr(12, 6), "001000");
    EXPECT_EQ(r->substr(18, 26), r->substr(44, 26));
    EXPECT_EQ(r->substr(70, 5), c.codigo5);
    EXPECT_EQ((*r)[75], c.tipo);
    EXPECT_EQ(r->substr(76, 6), c.precio);
    EXPECT_EQ(r->substr(82), "00000000011");
    // Framing adds seven characters to the 93: STX, D, two of checksum, EOT, CR and LF.
    EXPECT_EQ(TramaReportTV(*r).size(), 100u);
  }
  // The name goes out in capitals, padded to 26 characters or cut at 26, even in the middle of a
  // word.
  EXPECT_EQ(RegistroProductoReportTV({1, "manzana", 1, false})->substr(18, 26), TextoConAncho("MANZANA", 26));
  EXPECT_EQ(RegistroProductoReportTV({1, "una manzana roja de estacion grande", 1, false})->substr(18, 26),
            "UNA MANZANA ROJA DE ESTACI");
  // What does not fit its field is not sent.
  EXPECT_FALSE(RegistroProductoReportTV({100000, "Pan", 1, false}));
  // 10000 is 1000000 cents, seven digits for a field of six. The code 100000 above would fit the
  // six-digit field but not the five-digit one.
  EXPECT_FALSE(RegistroProductoReportTV({1, "Pan", 10000, false}));
  EXPECT_FALSE(RegistroProductoReportTV({1, "Pan", -1, false}));
}

class SubidaReportTV : public SincroBalanzasBase {
 protected:
  // The unusable code sits between two good ones, so a test also shows that skipping it does not
  // stop the rows after it.
  void TresProductos() {
    AgregarProducto(productos, "42", "Manzana", 12.5);
    AgregarProducto(productos, "12A", "Mal codigo", 1);
    AgregarProducto(productos, "7", "Pera", 3);
  }
  TSalidaLista lista{guion.d};
};

TEST_F(SubidaReportTV, TodoAceptadoSinResumen) {
  TresProductos();
  Sim balanza(Acepta());
  PuertosBalanza.ReportTV = balanza.Puerto();
  TTrabajoPrueba j(6, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  const V c = Cuerpos(balanza);
  // Four opening frames, two products and two closing frames; 12A leaves no gap between 42 and 7.
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(V(c.begin(), c.begin() + 4), (V{"014003", "012003001Depto. 1        ", "014004", "014005"}));
  EXPECT_EQ(c[4].substr(6, 6), "000042");
  EXPECT_EQ(c[5].substr(6, 6), "000007");
  EXPECT_EQ(V(c.begin() + 6, c.end()), (V{"0110702002001", "010001"}));
  // One unusable code: not sent, and counted apart, not from the last answer.
  ASSERT_EQ(memo.size(), 2u);
  EXPECT_EQ(memo[0], "Por sincronizar 3 registros.");
  EXPECT_EQ(memo[1],
            "Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 2 producto(s).\n"
            "Envio fallido de 0 producto(s).\nNo enviados por código o precio fuera de rango: 1 producto(s):\n"
            "12A - Mal codigo");
  // The bar advances for the skipped row too, so it still reaches the number of rows announced.
  EXPECT_EQ(j.pasos, 3);
}

TEST_F(SubidaReportTV, TodoAceptadoNadaOmitidoNoDaResumen) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  Sim balanza(Acepta());
  PuertosBalanza.ReportTV = balanza.Puerto();
  TSubidaReportTV s(productos, FilasMarcadas(productos), lista);
  s.ActualizarReportTVKretzTCP("127.0.0.1");
  EXPECT_EQ(s.Correctos(), 1);
  EXPECT_TRUE(guion.mensajes.empty());
  EXPECT_TRUE(guion.preguntas.empty());
}

// The upload sends the price of the row as the till charges it: 10.075 is
// 10.08 at the till, 1008 cents at the scale (not 1007).
TEST_F(SubidaReportTV, ElPrecioLlegaComoLoCobraLaCaja) {
  AgregarProducto(productos, "42", "Manzana", 10.075);
  Sim balanza(Acepta());
  PuertosBalanza.ReportTV = balanza.Puerto();
  TSubidaReportTV s(productos, FilasMarcadas(productos), lista);
  s.ActualizarReportTVKretzTCP("127.0.0.1");
  const V c = Cuerpos(balanza);
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[4].substr(6, 6), "000042");
  EXPECT_EQ(c[4].substr(76, 6), "001008");
  EXPECT_EQ(s.Correctos(), 1);
}

TEST_F(SubidaReportTV, FallidosDanElResumenConAmbasCuentas) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  AgregarProducto(productos, "43", "Pera", 1);
  // Refuses by content, not by position: the first 12 characters of a product body are 012005 plus
  // the six-digit code. The opening and closing frames are accepted, so the one failure comes from
  // product 43.
  Sim balanza([](const std::string& m, int) {
    return Cuerpo(m).substr(0, 12) == "012005000043" ? std::string("\x02" "D0199\x04") : "\x02" "D0105\x04";
  });
  PuertosBalanza.ReportTV = balanza.Puerto();
  TSubidaReportTV s(productos, FilasMarcadas(productos), lista);
  s.ActualizarReportTVKretzTCP("127.0.0.1");
  EXPECT_EQ(guion.mensajes, V{"Información|Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 1 "
                              "producto(s).\nEnvio fallido de 1 producto(s)."});
}

// In the list's form a silent scale leads to a question before any product is sent. Its count is
// of the marked rows, so it says 3 although 12A could not be sent. With the upload declined, the
// session is still closed with both closing frames.
TEST_F(SubidaReportTV, ListaMudaYNoSoloAperturaYCierre) {
  TresProductos();
  Sim balanza([](const std::string&, int) { return std::string(); });
  PuertosBalanza.ReportTV = balanza.Puerto();
  TSubidaReportTV s(productos, FilasMarcadas(productos), lista);
  s.ActualizarReportTVKretzTCP("127.0.0.1");
  EXPECT_EQ(guion.preguntas,
            V{"No hay respuesta de la balanza. ¿Enviamos igualmente los 3 precios en la balanza127.0.0.1? "});
  EXPECT_EQ(Cuerpos(balanza), (V{"014003", "0110702002001", "010001"}));
  EXPECT_TRUE(guion.mensajes.empty());
}

// A job puts no question to the user: with the same silence it sends all seven frames (4 + 1 + 2)
// and counts the unanswered product as failed.
TEST_F(SubidaReportTV, TrabajoMudoEnviaTodoYCuentaFallidos) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  Sim balanza([](const std::string&, int) { return std::string(); });
  PuertosBalanza.ReportTV = balanza.Puerto();
  TTrabajoPrueba j(6, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  EXPECT_EQ(Cuerpos(balanza).size(), 7u);
  ASSERT_EQ(memo.size(), 2u);
  EXPECT_NE(memo[1].find("Envio fallido de 1 producto(s)."), std::string::npos);
}

TEST_F(SubidaReportTV, SinConexion) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  PuertosBalanza.ReportTV = PuertoLibre();
  TTrabajoPrueba j(6, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  ASSERT_EQ(memo.size(), 2u);
  // rfind with position 0 tests for a prefix; the system's own error text, which varies, comes
  // after it and is not compared.
  EXPECT_EQ(memo[1].rfind("Error conectando a Report TV: ", 0), 0u);
  EXPECT_NE(memo[1].find("\nVerifique la conexion o dirección IP (127.0.0.1)"), std::string::npos);
}

}  // namespace
