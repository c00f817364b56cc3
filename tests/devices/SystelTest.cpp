// The Systel PLU messages and their upload, in the product list's form and
// a sync job's, against a scripted scale on loopback TCP and on a pty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uValidaciones.h"
#include "devices/BalanzaMensajesSimulada.h"
#include "devices/SincroBalanzasPrueba.h"
#include "devices/uSalidaSubida.h"
#include "devices/uSystel.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using V = std::vector<std::string>;
using Sim = TBalanzaMensajesSimulada;

// Drops the device and command bytes in front and the XOR byte at the end. The shortest message,
// of 3 bytes, gives an empty payload.
std::string Payload(const std::string& m) { return m.substr(2, m.size() - 3); }

Sim::Regla Responde(const std::string& r) {
  return [r](const std::string&, int) { return r; };
}

// ACK to everything but the date and time.
Sim::Regla MudaAFechaHora() {
  return [](const std::string& m, int) { return m[1] == kSystelFechaHora ? std::string() : std::string("ACK"); };
}

TEST(SystelMensajes, CadaMensajeLlevaDispositivoComandoYXor) {
  // The last byte is the XOR of those before it: 0x14 ^ 0x17 = 0x03.
  EXPECT_EQ(MensajeSystel(kSystelInicio), std::string("\x14\x17\x03"));
  const std::string m = MensajeSystel(kSystelDepartamento, TextoConAncho("01GENERAL", 20));
  unsigned char x = 0;
  for (size_t i = 0; i + 1 < m.size(); ++i) x ^= static_cast<unsigned char>(m[i]);
  EXPECT_EQ(static_cast<unsigned char>(m.back()), x);
  EXPECT_EQ(Payload(m), "01GENERAL           ");
}

TEST(SystelMensajes, NumeroPLU) {
  // Blanks, tabs and line ends around the code are ignored, and 0 to 8000 is the accepted range.
  // Letters, a minus sign or a number too long for an int give no value rather than a shortened
  // one.
  const struct {
    const char* codigo;
    int plu;  // -1: none
  } casos[] = {{" 42 ", 42}, {"0", 0}, {"8000", 8000}, {"8001", -1}, {"12a", -1}, {"", -1}, {"\t7\r\n", 7},
               {"-5", -1},   {"99999999999999999999", -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    const auto p = NumeroPLUSystel(c.codigo);
    EXPECT_EQ(p ? *p : -1, c.plu);
  }
}

TEST(SystelMensajes, RegistroPLU) {
  // Offsets: PLU 0-3, name 4-21, price 22-27, second price 28-33, item 34-38,
  // department 39-40, days 41-44, sale type 45, tail 46-154.
  const struct {
    const char* caso;
    // The fields are PLU, name, price, second price, days and a flag that turns the sale type from
    // 'P' into 'U'. A second price of 0 repeats the first.
    TProductoSystel p;
    // Prices travel as whole numbers scaled by the decimals: 12.34 with two is 1234 and with none
    // is 12. With one, 12.35 gives 123.5 and rounds up to 124.
    int decimales;
    const char* precio;
    const char* precio2;
    const char* dias;
    char tipo;
  } casos[] = {
      {"dos decimales", {42, "Manzana", 12.34, 0, 0, false}, 2, "001234", "001234", "0000", 'P'},
      {"segundo precio", {42, "Manzana", 12.34, 10.5, 30, false}, 2, "001234", "001050", "0030", 'P'},
      {"sin decimales", {42, "Manzana", 12.34, 0, 0, true}, 0, "000012", "000012", "0000", 'U'},
      {"un decimal", {42, "Manzana", 12.35, 0, 0, false}, 1, "000124", "000124", "0000", 'P'},
      {"dias negativos", {1, "Pan", 1, 0, -3, false}, 2, "000100", "000100", "0000", 'P'},
      {"dias de mas", {1, "Pan", 1, 0, 12000, false}, 2, "000100", "000100", "9999", 'P'},
      {"el mayor precio", {1, "Pan", 9999.99, 0, 0, false}, 2, "999999", "999999", "0000", 'P'},
      // Half cents go up, as the till charges them (1.005 x 100 is
      // 100.4999... in binary floating point).
      {"medio centavo", {42, "Manzana", 1.005, 0.285, 0, false}, 2, "000101", "000029", "0000", 'P'},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto r = RegistroPLUSystel(c.p, c.decimales);
    ASSERT_TRUE(r);
    // The size is asserted because the `substr` calls below could throw on a shorter record.
    ASSERT_EQ(r->size(), 155u);
    EXPECT_EQ(r->substr(0, 4), NumeroConCeros(4, c.p.PLU));
    EXPECT_EQ(r->substr(22, 6), c.precio);
    EXPECT_EQ(r->substr(28, 6), c.precio2);
    EXPECT_EQ(r->substr(34, 5), NumeroConCeros(5, c.p.PLU));
    EXPECT_EQ(r->substr(39, 2), "01");
    EXPECT_EQ(r->substr(41, 4), c.dias);
    EXPECT_EQ((*r)[45], c.tipo);
    // The tail adds up to the record's size: 46 + 9 + 30 + 69 + 1 = 155.
    EXPECT_EQ(r->substr(46), "00000000N" + std::string(30, ' ') + std::string(69, '0') + "N");
  }
  // The name is put in capitals and cut to 18 characters, with its leading blank kept; a shorter
  // one is filled with blanks, six of them for the 12 characters of "manzana roja".
  const auto r = RegistroPLUSystel({42, " 42 manzana roja extra grande", 1, 0, 0, false}, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->substr(4, 18), " 42 MANZANA ROJA E");
  EXPECT_EQ(RegistroPLUSystel({7, "manzana roja", 1, 0, 0, false}, 2)->substr(4, 18), "MANZANA ROJA      ");
  // A price that needs seven digits, or a negative one, is not sent.
  EXPECT_FALSE(RegistroPLUSystel({1, "Pan", 10000, 0, 0, false}, 2));
  EXPECT_FALSE(RegistroPLUSystel({1, "Pan", 1, 10000, 0, false}, 2));
  EXPECT_FALSE(RegistroPLUSystel({1, "Pan", -1, 0, 0, false}, 2));
  // The six-digit limit applies to the scaled number. 10000 with two decimals is 1000000 and does
  // not fit, while 999999 with none does.
  EXPECT_TRUE(RegistroPLUSystel({1, "Pan", 999999, 0, 0, false}, 0));
}

TEST(SystelMensajes, Configuracion) {
  TConfigRegistrosKretz c;
  c.NombreFantasia = "Almacén";
  c.Direccion = "Calle 1";
  c.CodeBarIncio = "2";
  c.CodeBarFormato = 4;
  c.CodeBarContiene = 0;
  c.CodeBarCodigoDeSuma = "99998";
  c.CodeBarDecimales = 2;
  V payloads;
  std::string comandos;
  for (const auto& m : MensajesConfiguracionSystel(c)) {
    comandos += m[1];
    payloads.push_back(Payload(m));
  }
  // The order is fixed: header, promotion, three barcode messages and decimals. The payload
  // indexes below rely on it.
  EXPECT_EQ(comandos, (std::string{kSystelEncabezado, kSystelPromocion, kSystelCodigoBarras, kSystelCodigoBarras,
                                   kSystelCodigoBarras, kSystelDecimales}));
  EXPECT_EQ(payloads[0], TextoConAncho("Almacén", 18) + TextoConAncho("Calle 1", 34));
  EXPECT_EQ(payloads[1].size(), 100u);
  // The barcode payload is a type letter, the prefix and the mask. 'P' joins the prefix directly
  // to the mask, while 'U' and 'S' pad "2" to two characters.
  EXPECT_EQ(payloads[2], "P2PPPPIIIIIII");
  EXPECT_EQ(payloads[3], "U2 PPPPIIIIIII");
  EXPECT_EQ(payloads[4], "S2 99998IIIII");
  EXPECT_EQ(payloads[5], "2");
  // Without a sum code its five places are filled with 'I', giving ten. The sum barcode keeps 'I'
  // even when `CodeBarContiene` is 1, which turns the mask of the 'P' message to 'C'.
  c.CodeBarCodigoDeSuma = "";
  c.CodeBarContiene = 1;
  c.CodeBarFormato = 1;
  const auto m = MensajesConfiguracionSystel(c);
  EXPECT_EQ(Payload(m[2]), "P2PPPPPCCCCC");
  EXPECT_EQ(Payload(m[4]), "S2 IIIIIIIIII");
}

TEST(SystelMensajes, Mascaras) {
  const char* importe[] = {"PPPPPIIIII", "PPPPIIIIII", "PPPPPIIIIII", "PPPPIIIIIII", "PPPIIIIIII", "PPPPPPIIIII"};
  const char* cantidad[] = {"PPPPPCCCCC", "PPPPCCCCCC", "PPPPPCCCCCC", "PPPPCCCCCCC", "PPPCCCCCCC", "PPPPPPCCCCC"};
  // Formats count from 1 and the tables from 0. Masks have 10 characters for formats 1, 2 and 5
  // and 11 for 3, 4 and 6; the second argument only swaps 'I' for 'C'.
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(MascaraSystel(f, false), importe[f - 1]);
    EXPECT_EQ(MascaraSystel(f, true), cantidad[f - 1]);
  }
}

class SubidaSystel : public SincroBalanzasBase {
 protected:
  void SetUp() override {
    SincroBalanzasBase::SetUp();
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarCodigoDeSuma = "99998";
  }
  // The middle product has a PLU above 8000, so two of the three rows can be sent.
  void TresProductos() {
    AgregarProducto(productos, " 42 ", "Manzana", 12.34);
    AgregarProducto(productos, "8001", "Fuera", 1);
    AgregarProducto(productos, "7", "Pera", 2.5);
  }
  TSalidaLista lista{guion.d};
};

TEST_F(SubidaSystel, ListaTCPTodoConfirmado) {
  TresProductos();
  Sim balanza(Responde("ACK"));
  PuertosBalanza.Systel = balanza.Puerto();
  TSubidaSystel s(productos, FilasMarcadas(productos), false, lista);
  s.ActualizarBalanzaSystelTCP("127.0.0.1");
  // Without configuration, the upload goes from the start message to the department and the date.
  // The PLU records follow in table order, and "8001" leaves no message.
  EXPECT_EQ(balanza.Comandos(), (std::string{kSystelInicio, kSystelDepartamento, kSystelFechaHora, kSystelPLU,
                                             kSystelPLU, kSystelFin}));
  const V plu = balanza.DeComando(kSystelPLU);
  ASSERT_EQ(plu.size(), 2u);
  EXPECT_EQ(Payload(plu[0]).substr(0, 4), "0042");
  EXPECT_EQ(Payload(plu[0]).substr(34, 5), "00042");
  EXPECT_EQ(Payload(plu[1]).substr(0, 4), "0007");
  EXPECT_EQ(Payload(balanza.DeComando(kSystelFechaHora)[0]).size(), 12u);
  EXPECT_EQ(guion.mensajes, V{"Información|Transmisión exitosa: 2 productos actualizados correctamente"});
  EXPECT_EQ(s.Confirmados(), 2);
}

TEST_F(SubidaSystel, ElPaseDeLaListaLlegaALasRutasSystelYReportTV) {
  TresProductos();
  Sim systel(Responde("ACK"));
  // The literal is split because 'D' is a hexadecimal digit and would otherwise be read as part of
  // \x02.
  Sim report(Responde("\x02" "D0105\x04"));
  PuertosBalanza.Systel = systel.Puerto();
  PuertosBalanza.ReportTV = report.Puerto();
  AgregarBalanza("Max", "8", "1", "127.0.0.1");
  AgregarBalanza("TV", "6", "1", "127.0.0.1");
  guion.respuestas = {true, true};
  bool deshabilitadoDurante = false;
  // The button is back on when the pass ends, so its state has to be sampled from inside; each
  // progress call overwrites the sample.
  guion.d.Progreso = [&](int, int) { deshabilitadoDurante = !guion.botonHabilitado; };
  ActualizarBalanzas({0, 1}, productos, [] {}, false, guion.d);
  EXPECT_EQ(guion.preguntas, (V{"¿Desea actualizar 3 precios en la balanza? ",
                                "¿Desea actualizar 3 precios en la balanza? "}));
  EXPECT_EQ(systel.DeComando(kSystelPLU).size(), 2u);
  EXPECT_EQ(report.Mensajes().size(), 4u + 3 + 2);
  EXPECT_TRUE(deshabilitadoDurante);
  EXPECT_TRUE(guion.botonHabilitado);
  // Report TV answers every product: no summary.
  EXPECT_EQ(guion.mensajes, V{"Información|Transmisión exitosa: 2 productos actualizados correctamente"});
}

TEST_F(SubidaSystel, ListaOnceFallidosListaLosPrimerosDiez) {
  for (int i = 1; i <= 11; ++i) AgregarProducto(productos, std::to_string(i), "Caro " + std::to_string(i), 10000);
  // The scale accepts everything, so the failures come from the prices alone: 10000 with two
  // decimals needs seven digits.
  Sim balanza(Responde("ACK"));
  PuertosBalanza.Systel = balanza.Puerto();
  TSubidaSystel s(productos, FilasMarcadas(productos), false, lista);
  s.ActualizarBalanzaSystelTCP("127.0.0.1");
  // Not one price fits: no PLU record leaves.
  EXPECT_TRUE(balanza.DeComando(kSystelPLU).empty());
  ASSERT_EQ(guion.mensajes.size(), 1u);
  const std::string& t = guion.mensajes[0];
  EXPECT_NE(t.find("Enviados correctamente 0 producto(s).\nEnvio fallido de 11 producto(s).\n\n"
                   "Primeros 10 productos fallidos de 11:\nCódigo: 1 - Caro 1\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("Código: 10 - Caro 10\n"), std::string::npos);
  EXPECT_EQ(t.find("Código: 11 -"), std::string::npos);
}

TEST_F(SubidaSystel, ListaReintentaTresVecesYListaElFallido) {
  AgregarProducto(productos, "5", "Queso", 3);
  Sim balanza([](const std::string& m, int) { return m[1] == kSystelPLU ? std::string("NAK") : "ACK"; });
  PuertosBalanza.Systel = balanza.Puerto();
  TSubidaSystel s(productos, FilasMarcadas(productos), false, lista);
  s.ActualizarBalanzaSystelTCP("127.0.0.1");
  // One attempt and two resends. The three connections are the first one and a renewal for each
  // resend.
  EXPECT_EQ(balanza.DeComando(kSystelPLU).size(), 3u);
  // Over TCP the connection is renewed before each resend.
  EXPECT_EQ(balanza.Conexiones(), 3);
  ASSERT_EQ(guion.mensajes.size(), 1u);
  EXPECT_NE(guion.mensajes[0].find("Productos fallidos:\nCódigo: 5 - Queso\n"), std::string::npos);
}

TEST_F(SubidaSystel, ListaBalanzaMudaPreguntaYNoEnviaNadaMas) {
  TresProductos();
  Sim balanza(Responde(""));
  PuertosBalanza.Systel = balanza.Puerto();
  // Configuration is requested, yet only the start message leaves: it goes unanswered, the empty
  // script answers No to the question, and no end message follows.
  TSubidaSystel s(productos, FilasMarcadas(productos), true, lista);
  s.ActualizarBalanzaSystelTCP("127.0.0.1");
  EXPECT_EQ(guion.preguntas, V{"¿Aparentemiente no hay respuesta de la balanza, enviamos 3 precios en la balanza? "});
  EXPECT_EQ(balanza.Comandos(), std::string{kSystelInicio});
  EXPECT_TRUE(guion.mensajes.empty());
}

TEST_F(SubidaSystel, ListaConexionRechazada) {
  TresProductos();
  PuertosBalanza.Systel = PuertoLibre();
  TSubidaSystel s(productos, FilasMarcadas(productos), false, lista);
  s.ActualizarBalanzaSystelTCP("127.0.0.1");
  ASSERT_EQ(guion.mensajes.size(), 1u);
  // `rfind` with position 0 matches only at the start. The system's own error text between the two
  // checked parts is left open.
  EXPECT_EQ(guion.mensajes[0].rfind("Error|Error conectando a la balanza: ", 0), 0u);
  EXPECT_NE(guion.mensajes[0].find("\nVerifique la conexion o dirección IP (127.0.0.1)"), std::string::npos);
}

TEST_F(SubidaSystel, TrabajoConfiguracionYPrimerPrecioPorDefecto) {
  LocalPOS.CodeBarIncio = "2";
  LocalPOS.CodeBarFormato = 4;
  AgregarProducto(productos, " 42 ", "Manzana", 12.34);
  // The row must be current and in edit mode before its fields change. A second price of 0 makes
  // the job repeat the first, and the 30 days are there to show up in the record if the job used
  // them.
  productos.First();
  productos.Edit();
  productos.FieldByName("Precio2").SetAsFloat(0);
  productos.FieldByName("iDiasVencimiento").SetAsInteger(30);
  productos.Post();
  Sim balanza(Responde("ACK"));
  PuertosBalanza.Systel = balanza.Puerto();
  TTrabajoPrueba j(8, "1", "127.0.0.1", productos);
  j.t->EnviarConfiguracion = true;
  const V memo = j.Correr();
  EXPECT_EQ(memo, V{"Por sincronizar 1 registros."});
  EXPECT_EQ(j.maximo, 1);
  EXPECT_EQ(j.pasos, 1);
  EXPECT_EQ(balanza.Comandos(),
            (std::string{kSystelInicio, kSystelEncabezado, kSystelPromocion, kSystelCodigoBarras, kSystelCodigoBarras,
                         kSystelCodigoBarras, kSystelDecimales, kSystelDepartamento, kSystelFechaHora, kSystelPLU,
                         kSystelFin}));
  const V barras = balanza.DeComando(kSystelCodigoBarras);
  EXPECT_EQ(Payload(barras[0]), "P2PPPPIIIIIII");
  EXPECT_EQ(Payload(barras[1]), "U2 PPPPIIIIIII");
  const std::string plu = Payload(balanza.DeComando(kSystelPLU)[0]);
  EXPECT_EQ(plu.substr(22, 12), "001234001234");
  // The jobs always send no shelf life.
  EXPECT_EQ(plu.substr(41, 4), "0000");
}

TEST_F(SubidaSystel, TrabajoFallidoSeEnviaUnaVezYSeResume) {
  TresProductos();
  Sim balanza([](const std::string& m, int) { return m[1] == kSystelPLU ? std::string() : std::string("ACK"); });
  PuertosBalanza.Systel = balanza.Puerto();
  TTrabajoPrueba j(8, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  // A job tries each product once, where the list's upload tries three times. The PLU out of range
  // is in neither the sent nor the failed count, but `pasos` still advances for it, giving 3.
  EXPECT_EQ(balanza.DeComando(kSystelPLU).size(), 2u);
  EXPECT_EQ(memo, (V{"Por sincronizar 3 registros.",
                     "Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 0 producto(s).\n"
                     "Envio fallido de 2 producto(s)."}));
  EXPECT_EQ(j.pasos, 3);
}

TEST_F(SubidaSystel, TrabajoSinAckALaFechaNoEnviaProductos) {
  // Serial sends the end message after the unexpected answer; TCP does not.
  for (const bool serie : {true, false}) {
    SCOPED_TRACE(serie ? "serie" : "tcp");
    // The table lives through both rounds, so it is emptied before being filled again; otherwise
    // the second would announce 6 records.
    productos.EmptyDataSet();
    TresProductos();
    // `balanza` is declared after `pty` so that it is destroyed first, while the terminal it uses
    // still exists.
    std::unique_ptr<TSocatPty> pty;
    std::unique_ptr<Sim> balanza;
    std::string conexion = "127.0.0.1";
    if (serie) {
      pty = std::make_unique<TSocatPty>(CarpetaDePrueba());
      balanza = std::make_unique<Sim>(pty->ExtremoA(), MudaAFechaHora());
      conexion = pty->ExtremoB();
    } else {
      balanza = std::make_unique<Sim>(MudaAFechaHora());
      PuertosBalanza.Systel = balanza->Puerto();
    }
    TTrabajoPrueba j(8, serie ? "0" : "1", conexion, productos);
    const V memo = j.Correr();
    EXPECT_EQ(memo, (V{"Por sincronizar 3 registros.",
                       "No se pudieron enviar los productos a la balanza. Error: Respuesta no esperada."}));
    std::string esperado{kSystelInicio, kSystelDepartamento, kSystelFechaHora};
    if (serie) esperado += kSystelFin;
    // The wait accepts at least the expected number of commands, and the comparison then rejects
    // extras that have arrived.
    ASSERT_TRUE(Esperar([&] { return balanza->Comandos().size() >= esperado.size(); }));
    EXPECT_EQ(balanza->Comandos(), esperado);
  }
}

}  // namespace
