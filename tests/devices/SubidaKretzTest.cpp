// The product list's scale pass and its Kretz uploads against scales played
// on a pseudo-terminal and on loopback TCP: which records go out in which
// order, what the user is asked and what the summary says.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "devices/BalanzaKretzSimulada.h"
#include "devices/SubidaKretzPrueba.h"
#include "devices/uRegistrosKretz.h"
#include "devices/uSocketBalanza.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using Sim = TBalanzaKretzSimulada;

// Every record answered with the acceptance of letter `letra`.
Sim::Regla Acepta(char letra) {
  // The letter is captured by value because the rule outlives this call. With 'H' the answer
  // carries "H010500".
  return [letra](const std::string&, int) { return Sim::Respuesta11(std::string(1, letra) + "010500"); };
}

// The record names of the frames received: "R1", ..., products as "P<code>".
std::vector<std::string> Nombres(const std::vector<std::string>& registros, char letra) {
  // The expected records are rebuilt from the settings in force now, so a test must not change
  // LocalPOS between the upload and this call.
  const TConfigRegistrosKretz c = ConfigRegistrosKretz();
  std::vector<std::string> r;
  for (const std::string& reg : registros) {
    std::string nombre = "?";
    // The search stops at the first number whose text matches, in either the serial or the TCP
    // form. Number 11 is reported as R1, which is why the expected lists show R1 again near the
    // end.
    for (int n = 1; n <= 12 && nombre == "?"; ++n) {
      for (bool tcp : {false, true}) {
        const std::string fijo = RegistroKretz(n, letra, c, tcp);
        // R7 carries the minute it was made.
        if (reg == fijo || (n == 7 && reg.size() == fijo.size() && reg.starts_with(fijo.substr(0, 7))))
          nombre = n == 11 ? "R1" : "R" + std::to_string(n);
      }
    }
    // Product records come in two layouts, with the six code digits at offset 7 or at offset 4.
    // `stoi` drops the zeros, so "000022" becomes P22. A record that fits nothing stays "?" and
    // makes the comparison fail visibly.
    if (nombre == "?" && reg.find("012005") != std::string::npos)
      nombre = "P" + std::to_string(std::stoi(reg.substr(7, 6)));
    if (nombre == "?" && reg.starts_with("0110")) nombre = "P" + std::to_string(std::stoi(reg.substr(4, 6)));
    r.push_back(nombre);
  }
  return r;
}

using V = std::vector<std::string>;

class SubidaKretz : public SubidaKretzBase {
 protected:
  // Four rows are marked but three can be sent: " 22 " loses its blanks, "12A" is left out.
  // Questions count the four marked rows, summaries the three sent.
  void TresProductos() {
    AgregarProducto(productos, "1", "Queso", 100.5);
    AgregarProducto(productos, " 22 ", "Jamón", 2000);
    AgregarProducto(productos, "12A", "Código raro", 10);
    // Leading zeros do not count against the code's six digits.
    AgregarProducto(productos, "00000333", "Salame", 3.25);
  }
};

TEST_F(SubidaKretz, LaPasadaSeDetieneOSaltaSegunCadaBalanza) {
  AgregarProducto(productos, "1", "Queso", 1);
  AgregarBalanza("Estandar", "2", "0", "/dev/no-existe");
  AgregarBalanza("Sin conexion", "0", "1", " \t");
  AgregarBalanza("TV", "6", "0", "/dev/no-existe");
  AgregarBalanza("Systel", "8", "1", "127.0.0.1");
  const std::string noSoportado =
      "Información|Modelo NO soportado. Utilice las exportaciones de archivo TXT o CSV para importarlos desde le "
      "direvi.";
  const std::string sinConexion = "Información|Seleccione una método de conexión con la balanza.";
  const struct {
    const char* caso;
    // The order of the indexes matters. {0, 1} meets the unsupported model first and {1, 0} the
    // blank connection first; in both the first message ends the pass, so the second scale adds
    // none.
    std::vector<size_t> tildadas;
    V mensajes;
    V preguntas;
  } casos[] = {
      {"modelo 2 corta la pasada", {0, 1}, {noSoportado}, {}},
      {"conexión vacía", {1, 0}, {sinConexion}, {}},
      {"nada tildado", {}, {sinConexion}, {}},
      // Report TV has no serial route; the Systel scale gets its own upload,
      // which reports that nothing answers.
      {"Report TV por serie y Systel", {2, 3},
       {"Error|Error conectando a la balanza: Connection refused\nVerifique la conexion o dirección IP (127.0.0.1)"},
       {"¿Desea actualizar 1 precios en la balanza? ", "¿Desea actualizar 1 precios en la balanza? "}},
  };
  // A port with no listener makes the connection fail at once with "Connection refused", the text
  // the last case expects.
  PuertosBalanza.Systel = PuertoLibre();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TDialogosGuion g;
    g.respuestas = {true, true};
    // The "select all" callback can be empty here because the one product is already marked.
    // Calling an empty std::function would throw.
    ActualizarBalanzas(c.tildadas, productos, {}, false, g.d);
    EXPECT_EQ(g.mensajes, c.mensajes);
    EXPECT_EQ(g.preguntas, c.preguntas);
    EXPECT_TRUE(g.accionHabilitada);
  }
}

TEST_F(SubidaKretz, SinMarcadosOfreceMarcarTodosYCadaBalanzaSuPregunta) {
  AgregarProducto(productos, "1", "Queso", 1, 0);
  AgregarProducto(productos, "2", "Pan", 1, 0);
  AgregarProducto(productos, "3", "Leche", 1, 0);
  const auto marcarTodos = [this] {
    for (int i = 1; i <= productos.RecordCount(); ++i) {
      productos.SetRecNo(i);
      productos.Edit();
      productos.FieldByName("Seleccionado").SetAsInteger(1);
      productos.Post();
    }
  };
  Sim primera(Acepta('H'));
  AgregarBalanza("Primera", "0", "1", "127.0.0.1");
  PuertosBalanza.Kretz = primera.Puerto();

  // No to "select all" ends the pass.
  guion.respuestas = {false};
  ActualizarBalanzas({0}, productos, marcarTodos, false, guion.d);
  EXPECT_EQ(guion.preguntas, V{"No hay registros seleccionados ¿Seleccionar todos?"});
  EXPECT_EQ(FilasMarcadas(productos).size(), 0u);

  // Yes marks every row; No to the upload question skips that scale only.
  TDialogosGuion g;
  g.respuestas = {true, false};
  ActualizarBalanzas({0}, productos, marcarTodos, false, g.d);
  EXPECT_EQ(g.preguntas, (V{"No hay registros seleccionados ¿Seleccionar todos?",
                            "¿Desea actualizar 3 precios en la balanza? "}));
  EXPECT_EQ(FilasMarcadas(productos).size(), 3u);
  // The question comes before the connection, so a refused scale is never dialled.
  EXPECT_EQ(primera.Conexiones(), 0);

  // Two scales: the first refused, the second sent.
  Sim segunda(Acepta('C'));
  AgregarBalanza("Segunda", "4", "1", "127.0.0.1");
  TDialogosGuion dos;
  dos.respuestas = {false, true};
  // Both scales use this one port, so a connection for the first would also land on `segunda`. The
  // count of one below shows that only the accepted scale was dialled.
  PuertosBalanza.Kretz = segunda.Puerto();
  ActualizarBalanzas({0, 1}, productos, marcarTodos, false, dos.d);
  EXPECT_EQ(dos.preguntas, (V{"¿Desea actualizar 3 precios en la balanza? ",
                              "¿Desea actualizar 3 precios en la balanza? "}));
  EXPECT_EQ(dos.mensajes, V{"Información|Transmisión exitosa: 3 productos actualizados correctamente"});
  EXPECT_EQ(segunda.Conexiones(), 1);
}

TEST_F(SubidaKretz, SerieBalanzaMudaYNoAlForzar) {
  TresProductos();
  TSocatPty pty(CarpetaDePrueba());
  Sim balanza(pty.ExtremoA(), [](const std::string&, int) { return std::string(); });
  TSubidaKretz s(productos, FilasMarcadas(productos), 0, false, guion.d);
  s.ActualizarBalanzaKretzSerial(pty.ExtremoB());
  // With no scripted answer the question gets No. Records R1 to R4 have already gone out by then;
  // No skips R10 and the products, yet the closing R1 and R12 are still sent.
  EXPECT_EQ(guion.preguntas, V{"¿Aparentemiente no hay respuesta de la balanza, enviamos 4 precios en la balanza? "});
  EXPECT_TRUE(guion.mensajes.empty());
  // The simulator reads the pseudo-terminal on its own, so the last frames can arrive after the
  // upload has returned. Waiting for the count keeps the comparison from seeing a short list.
  ASSERT_TRUE(Esperar([&] { return balanza.Tramas().size() >= 6; }));
  EXPECT_EQ(Nombres(balanza.Registros(), 'H'), (V{"R1", "R2", "R3", "R4", "R1", "R12"}));
  EXPECT_TRUE(guion.botonHabilitado);
}

TEST_F(SubidaKretz, SerieAceptaTodoConConfiguracion) {
  TresProductos();
  LocalPOS.sNombreFantasia = "Almacén";
  TSocatPty pty(CarpetaDePrueba());
  Sim balanza(pty.ExtremoA(), Acepta('H'));
  // The fourth argument asks for the configuration records. They are R5 to R9, which a serial
  // upload without it leaves out, going from R4 straight to R10.
  TSubidaKretz s(productos, FilasMarcadas(productos), 0, true, guion.d);
  s.ActualizarBalanzaKretzSerial(pty.ExtremoB());
  EXPECT_TRUE(guion.preguntas.empty());
  // "12A" is neither sent nor counted.
  EXPECT_EQ(guion.mensajes, V{"Información|Transmisión exitosa: 3 productos actualizados correctamente"});
  ASSERT_TRUE(Esperar([&] { return balanza.Tramas().size() >= 15; }));
  EXPECT_EQ(Nombres(balanza.Registros(), 'H'),
            (V{"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "P1", "P22", "P333", "R1", "R12"}));
  for (const auto& t : balanza.Tramas()) EXPECT_TRUE(t.ChecksumValido) << t.Registro;
  // Events are processed four times for four marked rows, so the skipped "12A" counts as well.
  EXPECT_EQ(guion.procesados, 4);
}

TEST_F(SubidaKretz, SerieAceptacionRechazosYResumen) {
  // "ACK" sits in the middle of seven characters to show that it counts away from the start too.
  // The other two answers differ only in their last four digits: 0500 accepts and 9900 refuses.
  const std::string ack = Sim::Respuesta11("xACKxxx");
  const std::string rechazo = Sim::Respuesta11("H019900");
  const std::string acepta = Sim::Respuesta11("H010500");
  const struct {
    const char* caso;
    int productos;
    double precio;
    std::string respuestaProducto;
    V mensajes;
  } casos[] = {
      {"ACK en cualquier lugar", 2, 1, ack,
       {"Información|Transmisión exitosa: 2 productos actualizados correctamente"}},
      {"dos rechazados", 2, 1, rechazo,
       {"Información|Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 0 producto(s).\n"
        "Envio fallido de 2 producto(s).\n\nProductos fallidos:\nCódigo: 1 - Producto 1\nCódigo: 2 - Producto 2\n"}},
      {"once rechazados", 11, 1, rechazo,
       {"Información|Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 0 producto(s).\n"
        "Envio fallido de 11 producto(s).\n\nPrimeros 10 productos fallidos de 11:\n"
        "Código: 1 - Producto 1\nCódigo: 2 - Producto 2\nCódigo: 3 - Producto 3\nCódigo: 4 - Producto 4\n"
        "Código: 5 - Producto 5\nCódigo: 6 - Producto 6\nCódigo: 7 - Producto 7\nCódigo: 8 - Producto 8\n"
        "Código: 9 - Producto 9\nCódigo: 10 - Producto 10\n"}},
      // A price the record cannot hold is not sent and is listed.
      {"precio que no cabe", 1, 10000, acepta,
       {"Información|Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 0 producto(s).\n"
        "Envio fallido de 1 producto(s).\n\nProductos fallidos:\nCódigo: 1 - Producto 1\n"}},
      {"precio negativo", 1, -2, acepta,
       {"Información|Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente 0 producto(s).\n"
        "Envio fallido de 1 producto(s).\n\nProductos fallidos:\nCódigo: 1 - Producto 1\n"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TkbmMemTable t;
    CrearTablaProductos(t);
    for (int i = 1; i <= c.productos; ++i) AgregarProducto(t, std::to_string(i), "Producto " + std::to_string(i), c.precio);
    TSocatPty pty(CarpetaDePrueba());
    // Only product records get the case's answer. The opening records are accepted, so that each
    // case reaches its products.
    Sim balanza(pty.ExtremoA(), [&](const std::string& r, int) {
      return r.find("012005") != std::string::npos ? c.respuestaProducto : acepta;
    });
    TDialogosGuion g;
    TSubidaKretz s(t, FilasMarcadas(t), 0, false, g.d);
    s.ActualizarBalanzaKretzSerial(pty.ExtremoB());
    EXPECT_EQ(g.mensajes, c.mensajes);
    if (c.respuestaProducto == rechazo) {
      // Each refused product is sent three times.
      int productos = 0;
      // Resends are counted too: two refused products give 6 records and eleven give 33.
      for (const auto& n : Nombres(balanza.Registros(), 'H')) productos += n.starts_with("P") ? 1 : 0;
      EXPECT_EQ(productos, 3 * c.productos);
    }
    // The scale would have accepted these products, so the failure in the summary comes from
    // building the record, before sending.
    if (c.precio < 0 || c.precio >= 10000) {
      for (const auto& n : Nombres(balanza.Registros(), 'H')) EXPECT_FALSE(n.starts_with("P"));
    }
  }
}

TEST_F(SubidaKretz, SerieDoceBytesDejanUnoParaLaSiguienteLectura) {
  AgregarProducto(productos, "1", "Queso", 1);
  TSocatPty pty(CarpetaDePrueba());
  // The opening records get one byte too many each: the first answers are
  // shifted, but every record still gets an answer and R10 is sent.
  Sim balanza(pty.ExtremoA(), [](const std::string& r, int) {
    return r.find("012005") != std::string::npos ? Sim::Respuesta11("H010500") : Sim::Respuesta11("H010000") + "Z";
  });
  TSubidaKretz s(productos, FilasMarcadas(productos), 0, false, guion.d);
  s.ActualizarBalanzaKretzSerial(pty.ExtremoB());
  EXPECT_TRUE(guion.preguntas.empty());
  // Eight frames are R1 to R4, R10, the product and the closing R1 and R12. R10 at index 4 shows
  // that the shifted answers did not count as silence.
  ASSERT_TRUE(Esperar([&] { return balanza.Tramas().size() >= 8; }));
  EXPECT_EQ(Nombres(balanza.Registros(), 'H')[4], "R10");
}

TEST_F(SubidaKretz, SerieSinPuertoLanzaDespuesDeLimpiar) {
  AgregarProducto(productos, "1", "Queso", 1);
  TSubidaKretz s(productos, FilasMarcadas(productos), 0, false, guion.d);
  // A missing serial port throws, while a refused TCP connection is only reported. The button and
  // the table's controls are restored before the exception leaves.
  EXPECT_THROW(s.ActualizarBalanzaKretzSerial(CarpetaDePrueba() + "/no-existe"), std::exception);
  EXPECT_TRUE(guion.botonHabilitado);
  EXPECT_FALSE(productos.ControlsDisabled());
}

TEST_F(SubidaKretz, TCPRegistrosIniciales) {
  TresProductos();
  LocalPOS.sNombreFantasia = "Almacén";
  Sim balanza(Acepta('C'));
  PuertosBalanza.Kretz = balanza.Puerto();
  TSubidaKretz s(productos, FilasMarcadas(productos), 4, true, guion.d);
  s.ActualizarBalanzaKretzTCP("127.0.0.1");
  EXPECT_EQ(guion.mensajes, V{"Información|Transmisión exitosa: 3 productos actualizados correctamente"});
  EXPECT_EQ(Nombres(balanza.Registros(), 'C'),
            (V{"R1", "R8", "R2", "R3", "R4", "R5", "R6", "R7", "R9", "R10", "P1", "P22", "P333", "R1", "R12"}));
  // Index 8 is R9 in the order above. The prefix stops at ALMAC, before the accented letter, so
  // the test does not depend on how that letter is encoded.
  const std::string r9 = balanza.Registros()[8];
  EXPECT_TRUE(r9.starts_with("C02201501ALMAC")) << r9;
  // Model 4's product frames end with CR LF.
  const std::string p1 = *ArmarRegistroProductoKretz(4, [] {
    // This matches the first row of TresProductos. `Pesable` is true because AgregarProducto puts
    // "T" in bEsFraccionado.
    TProductoKretz p;
    p.Codigo = 1;
    p.Nombre = "Queso";
    p.Precio = 100.5;
    p.Pesable = true;
    return p;
  }());
  // The raw bytes are searched because the parsed records do not show how a frame ended.
  EXPECT_NE(balanza.Crudo().find(TramaKretz(p1, true)), std::string::npos);
}

TEST_F(SubidaKretz, TCPSinRespuestaAR2) {
  TresProductos();
  Sim balanza([](const std::string& r, int) {
    return r.starts_with("C01102400001") ? std::string() : Sim::Respuesta11("C010500");
  });
  PuertosBalanza.Kretz = balanza.Puerto();
  TSubidaKretz s(productos, FilasMarcadas(productos), 4, false, guion.d);
  s.ActualizarBalanzaKretzTCP("127.0.0.1");
  // This is a Yes/No box and nothing is scripted, so it returns 7 and the upload stops. Unlike the
  // serial path, no closing R1 and R12 follow.
  EXPECT_EQ(guion.mensajes, V{"Error|No hay respuesta de la balanza, verifique el modelo de balanza sea el correcto.\n"
                              "¿Continuamos con el proceso?"});
  EXPECT_EQ(Nombres(balanza.Registros(), 'C'), (V{"R1", "R8", "R2"}));
  EXPECT_TRUE(guion.botonHabilitado);
}

TEST_F(SubidaKretz, TCPPuertoCerrado) {
  TresProductos();
  PuertosBalanza.Kretz = PuertoLibre();
  TSubidaKretz s(productos, FilasMarcadas(productos), 0, false, guion.d);
  s.ActualizarBalanzaKretzTCP("127.0.0.1");
  EXPECT_EQ(guion.mensajes, V{"Error|Error conectando a la balanza: Connection refused\n"
                              "Verifique la conexion o dirección IP (127.0.0.1)"});
}

// A device that never pauses: the collectors stop at their byte or time
// limit instead of holding the main thread.
TEST_F(SubidaKretz, LosColectoresTienenLimite) {
  // The first case meets the byte limit: 512 bytes about every millisecond reach 4096 after 8
  // blocks, long before 400 ms. The second meets the time limit: one byte every 20 ms gives about
  // 20 bytes in 400 ms, and the gaps are too short to pass for the end of an answer.
  TiemposKretz.LimiteColectorMs = 400;
  TiemposKretz.LimiteColectorBytes = 4096;
  const struct {
    const char* caso;
    size_t bloque;
    int cadaMs;
    bool porBytes;
  } casos[] = {{"torrente", 512, 1, true}, {"goteo", 1, 20, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // TCP.
    {
      int puerto = 0;
      const int escucha = EscuchaLoopback(puerto);
      ASSERT_GE(escucha, 0);
      std::atomic<bool> fin{false};
      std::thread emisor([&] {
        const int fd = ::accept(escucha, nullptr, nullptr);
        const std::string bloque(c.bloque, 'x');
        while (!fin) {
          // MSG_NOSIGNAL turns a send to a closed connection into an error that ends the loop;
          // otherwise SIGPIPE could kill the test process.
          if (::send(fd, bloque.data(), bloque.size(), MSG_NOSIGNAL) <= 0) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(c.cadaMs));
        }
        ::close(fd);
      });
      TSocketBalanza s;
      ASSERT_TRUE(s.Conectar("127.0.0.1", puerto, 1000));
      std::string r;
      const auto inicio = std::chrono::steady_clock::now();
      EsperarRespuestaTCP(r, s);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
      // The order matters. After the collector returns nobody reads, so the sender may be blocked
      // in `send`; closing the socket frees it, and only then can `join` return.
      fin = true;
      s.Cerrar();
      emisor.join();
      ::close(escucha);
      EXPECT_LT(ms, 2000);
      if (c.porBytes)
        EXPECT_GE(r.size(), 4096u);
      else
        EXPECT_GE(ms, 400);
      // The extra 4096 bytes leave room for a last read that passes the limit.
      EXPECT_LE(r.size(), 4096u + 4096u);
    }
    // Serial.
    {
      TSocatPty pty(CarpetaDePrueba());
      TPuertoSerie dispositivo;
      ASSERT_TRUE(dispositivo.Abrir(pty.ExtremoA(), 9600));
      std::atomic<bool> fin{false};
      std::thread emisor([&] {
        const std::string bloque(c.bloque, 'y');
        while (!fin) {
          dispositivo.Escribir(bloque);
          std::this_thread::sleep_for(std::chrono::milliseconds(c.cadaMs));
        }
      });
      TPuertoSerie puerto;
      ASSERT_TRUE(puerto.Abrir(pty.ExtremoB(), 9600));
      std::string r;
      const auto inicio = std::chrono::steady_clock::now();
      EsperarRespuestaSerial(r, puerto);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
      fin = true;
      emisor.join();
      // The serial side is not held to a lower time bound or byte count, just to something having
      // arrived and the call having ended in time.
      EXPECT_LT(ms, 2000);
      EXPECT_FALSE(r.empty());
      EXPECT_LE(r.size(), 4096u + 4096u);
    }
  }
}

}  // namespace
