// The command exchange with a fiscal controller over a pseudo-terminal: the
// frames of each family, sequence numbers, retries on silence, refusals and
// damaged replies, long replies, and DSR.
#include <chrono>
#include <thread>

#include "ComponenteFiscalPrueba.h"

namespace {

using nlohmann::json;

class ProtocoloFiscal : public ComponenteFiscal {};

TEST_F(ProtocoloFiscal, TramasPorFamilia) {
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    std::string comando;
    std::vector<std::string> campos;
    const char* trama;  // hex, as the controller received it
  };
  const std::vector<Caso> casos = {
      // STX, sequence 33, "*", FS "C", ETX and the sum 00AF as four characters.
      {"epson", cfMarcaEpson, "*", {"C"}, "02212A1C430330304146"},
      // SOH, length 42 as "002:", sequence, "003>", ENQ, checksum, ETX.
      {"fiscat", cfMarcaFiscat, std::string("003\x3E"), {}, nullptr},
      // STX, NB 4 (body FS + command byte + 2), the body, its sum.
      {"bematech", cfMarcaBematech, std::string(1, '\x13'), {}, "0204001C132F00"},
      // A body starting with ESC gets no FS.
      {"bematech", cfMarcaBematech, std::string("\x1B\x30", 2), {}, "0204001B304B00"},
      // STX, command, ETX, XOR of command and ETX.
      {"bixolon", cfMarcaBixolon, std::string(1, '\x05'), {}, "02050306"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.familia) + " " + c.comando);
    TLazCF& cf = Preparar(c.familia, c.marca, json::object());
    cf.EnviarComando(c.comando, c.campos);
    const auto t = fake_->EsperarTramas(1);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0]["checksum_ok"].get<bool>());
    if (c.trama) {
      EXPECT_EQ(t[0]["trama"], c.trama);
    }
    if (c.marca == cfMarcaFiscat) {
      const std::string trama = t[0]["trama"];
      EXPECT_EQ(trama.substr(0, 10), "013030323A");  // SOH, "002" and 0x3A
      EXPECT_EQ(trama.substr(10, 2), "21");
      EXPECT_EQ(trama.substr(12, 8), "3030333E");
      EXPECT_EQ(trama.substr(20, 2), "05");
      EXPECT_EQ(trama.substr(trama.size() - 2), "03");
    }
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
  }
}

TEST_F(ProtocoloFiscal, LasSecuenciasDanLaVuelta) {
  TiemposFiscales.EsperaByte = 25;
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    int comandos, primera, ultima;
  };
  for (const Caso& c : {Caso{"epson", cfMarcaEpson, 96, 33, 127}, Caso{"epson2", cfMarcaEpson2daGen, 99, 158, 255}}) {
    SCOPED_TRACE(c.familia);
    json campos =
        c.marca == cfMarcaEpson ? json::array({"0000", "0000"}) : json::array({"hex:0000", "hex:0000", "", "hex:0000"});
    TLazCF& cf = Preparar(c.familia, c.marca, {{"defecto", {{"campos", campos}}}});
    for (int i = 0; i < c.comandos; ++i) {
      cf.EnviarComando(c.marca == cfMarcaEpson ? std::string("*") : std::string("\x00\x01", 2), {});
      ASSERT_FALSE(cf.Error) << i << ": " << cf.ErrorText;
    }
    const auto t = fake_->EsperarTramas(static_cast<size_t>(c.comandos));
    ASSERT_EQ(t.size(), static_cast<size_t>(c.comandos));
    EXPECT_EQ(t[0]["secuencia"], c.primera);
    const int largo = c.ultima - c.primera + 1;
    EXPECT_EQ(t[static_cast<size_t>(largo - 1)]["secuencia"], c.ultima);
    EXPECT_EQ(t[static_cast<size_t>(largo)]["secuencia"], c.primera);
  }
}

TEST_F(ProtocoloFiscal, ReintentosYRespuestasDanadas) {
  const json ok = {{"campos", {"0000", "0000"}}};
  struct Caso {
    const char* nombre;
    json guion;
    std::vector<std::string> estados;  // progress texts expected, in order
    size_t tramas;                     // frames the controller received
    bool error;
    std::string errorText;
  };
  const std::vector<Caso> casos = {
      {"silencio",
       {{"defecto", {{"silencio", true}}}},
       {"Error de comunicación, reintento #2", "Error de comunicación, reintento #3",
        "Error de comunicación, reintento #4"},
       3,
       true,
       "Se reintentó muchas veces."},
      {"ENQ", {{"respuestas", {{{"enq", true}}}}, {"defecto", ok}}, {"Error de protocolo, reintento #2"}, 2, false, ""},
      {"checksum malo",
       {{"respuestas", {{{"checksum_malo", true}, {"campos", {"0000", "0000"}}}}}, {"defecto", ok}},
       {"Error de protocolo, reintento #2"},
       2,
       false,
       ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    estados_.clear();
    TLazCF& cf = Preparar("epson", cfMarcaEpson, c.guion);
    cf.EnviarComando("*", {"C"});
    EXPECT_EQ(cf.Error, c.error);
    if (c.error) {
      EXPECT_EQ(cf.ErrorText, c.errorText);
    }
    EXPECT_EQ(Estados(), c.estados);
    const auto t = fake_->EsperarTramas(c.tramas);
    ASSERT_EQ(t.size(), c.tramas);
    // A retry is the same frame again, same sequence number.
    for (const auto& trama : t) EXPECT_EQ(trama["trama"], t[0]["trama"]);
    // The sequence advances only after an answered command.
    EXPECT_EQ(cf.Secuencia(), c.error ? 33 : 34);
  }
}

TEST_F(ProtocoloFiscal, RespuestaDeOtraSecuenciaSeDescarta) {
  TLazCF& cf = Preparar("epson2", cfMarcaEpson2daGen,
                        {{"defecto", {{"delta_secuencia", 10}, {"campos", {"hex:0000", "hex:0000", "", "hex:0000"}}}}});
  cf.EnviarComando(std::string("\x00\x01", 2), {std::string("\x00\x00", 2)});
  EXPECT_TRUE(cf.Error);
  EXPECT_NE(cf.ErrorText.find("NO SE PUDO LEER RESPUESTA DE LA IMPRESORA"), std::string::npos) << cf.ErrorText;
  EXPECT_TRUE(cf.Respuesta().empty());
}

TEST_F(ProtocoloFiscal, UnaRespuestaLargaLlegaEntera) {
  const std::string largo(1500, 'x');
  TLazCF& cf = Preparar("epson", cfMarcaEpson, {{"defecto", {{"campos", {"0000", "0000", largo}}}}});
  cf.EnviarComando("*", {"C"});
  ASSERT_FALSE(cf.Error) << cf.ErrorText;
  ASSERT_EQ(cf.Respuesta().size(), 4u);
  EXPECT_EQ(cf.Respuesta()[3], largo);
  EXPECT_EQ(fake_->EsperarTramas(1).size(), 1u);
}

TEST_F(ProtocoloFiscal, HasarConfirmaUnChecksumCortado) {
  TLazCF& cf = Preparar("hasar", cfMarcaHasar,
                        {{"respuestas", {{{"checksum_corto", 2}, {"campos", {"0000", "0000"}}}}},
                         {"defecto", {{"campos", {"0000", "0000"}}}}});
  cf.EnviarComando("*", {});
  EXPECT_FALSE(cf.Error) << cf.ErrorText;
  cf.EnviarComando("*", {});
  const auto t = fake_->EsperarTramas(2);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1]["acks"], 1);  // the cut reply was acknowledged
  EXPECT_EQ(t[1]["secuencia"], 34);
}

TEST_F(ProtocoloFiscal, ConDSREncendidoEsperaAntesDeContarLecturasVacias) {
  TiemposFiscales.EsperaConDSR = 300;
  int expiradosSinDSR = 0;
  for (bool dsr : {false, true}) {
    SCOPED_TRACE(dsr);
    TLazCF& cf = Preparar("epson", cfMarcaEpson,
                          {{"respuestas", {{{"silencio", true}}}}, {"defecto", {{"campos", {"0000", "0000"}}}}});
    puerto_->ConDSR = dsr;
    cf.EnviarComando("*", {"C"});
    EXPECT_FALSE(cf.Error) << cf.ErrorText;
    if (!dsr)
      expiradosSinDSR = puerto_->Expirados;
    else  // 300 ms of silent passes of 60 ms before the three counted ones
      EXPECT_GE(puerto_->Expirados, expiradosSinDSR + 3);
  }
}

TEST_F(ProtocoloFiscal, SinPuertoQueAbrirElComandoFalla) {
  auto cf = std::make_unique<TLazCF>();
  cf->SetMarca(cfMarcaEpson);
  cf->SetPuerto(CarpetaDePrueba() + "/no-existe");
  cf->ErrorText = "previo";
  cf->EnviarComando("*", {"C"});
  EXPECT_TRUE(cf->Error);
  EXPECT_EQ(cf->ErrorText, "previo");
  EXPECT_FALSE(cf->PuertoAbierto());
  EXPECT_EQ(cf->Secuencia(), 33);
}

TEST_F(ProtocoloFiscal, EstadoNoHexadecimalNombraElComando) {
  TLazCF& cf = Preparar("epson", cfMarcaEpson, {{"defecto", {{"campos", {"ZZ!!", "0000"}}}}});
  try {
    cf.EnviarComando("*", {"C"});
    FAIL() << "debió fallar";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("al comando *"), std::string::npos) << e.what();
  }
}

// A printer that never finishes its reply: a flood of bytes, a frame that
// never reaches ETX (both as fast as the line takes them) and a "still
// working" DC2 every 20 ms. The stand-in streams for 20 s; the command gives
// up within its bound, takes no more than the reply cap from the line, and
// the next command goes under the next sequence number.
TEST_F(ProtocoloFiscal, UnaImpresoraQueNoTerminaFallaDentroDeSuLimite) {
  TiemposFiscales.LimiteComando = 1500;
  struct Caso {
    const char* modo;
    int cadaMs;
    const char* error;
  };
  const Caso casos[] = {
      {"bytes", 0, "La impresora fiscal envió una respuesta demasiado larga; se canceló el comando."},
      {"sin_etx", 0, "La impresora fiscal envió una respuesta demasiado larga; se canceló el comando."},
      {"dc2", 20, "La impresora fiscal no terminó de responder a tiempo; se canceló el comando."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    TLazCF& cf = Preparar("epson", cfMarcaEpson,
                          {{"respuestas", {{{"hostil", c.modo}, {"cada_ms", c.cadaMs}, {"duracion_ms", 20000}}}},
                           {"defecto", {{"campos", {"0000", "0000"}}}}});
    const auto inicio = std::chrono::steady_clock::now();
    cf.EnviarComando("*", {"C"});
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_TRUE(cf.Error);
    EXPECT_EQ(cf.ErrorText, c.error);
    EXPECT_LT(ms, 12000);  // the bound, with room for a loaded machine; the stand-in streams for 20 s
    EXPECT_LE(puerto_->Leidos, kMaximoRespuestaFiscal + 1);
    EXPECT_LE(cf.Recibido().size(), kMaximoRespuestaFiscal);
    EXPECT_EQ(cf.Secuencia(), 34);
    EXPECT_EQ(fake_->Tramas().size(), 1u);  // no second attempt
  }
}

// The cashier's cancel from another thread while a command waits for a slow
// reply: that command ends at once with the reason, the next ones of the
// voucher fail without a frame, and no close may follow. Once the voucher
// ends, the next command first drops the late reply of the one cut short
// and reads its own. A cancel is not taken while the voucher closes, nor
// with no voucher open.
TEST_F(ProtocoloFiscal, ElCancelDelCajeroCortaElComprobante) {
  TiemposFiscales.EsperaLecturaVacia = 400;  // the slow answer comes within the first attempt
  TiemposFiscales.SilencioTrasCancelar = 1500;
  TLazCF& cf = Preparar("epson", cfMarcaEpson,
                        {{"por_comando", {{"2A/43", {{{"retraso_ms", 1000}, {"campos", {"0000", "0000", "TARDE"}}}}}}},
                         {"defecto", {{"campos", {"0000", "0000", "PROPIA"}}}}});
  cf.IniciarComprobante();
  std::thread cajero([&] {
    fake_->EsperarTramas(1);
    EXPECT_TRUE(cf.CancelarComprobante());
  });
  cf.EnviarComando("*", {"C"});
  cajero.join();
  EXPECT_TRUE(cf.Error);
  EXPECT_EQ(cf.ErrorText, kComprobanteCancelado);
  cf.Error = false;
  cf.EnviarComando("*", {"N"});
  EXPECT_TRUE(cf.Error);
  EXPECT_EQ(cf.ErrorText, kComprobanteCancelado);
  EXPECT_FALSE(cf.CerrandoComprobante());
  EXPECT_EQ(fake_->Tramas().size(), 1u);
  cf.TerminarComprobante();

  cf.EnviarComando("*", {"N"});
  EXPECT_FALSE(cf.Error) << cf.ErrorText;
  ASSERT_GT(cf.Respuesta().size(), 3u);
  EXPECT_EQ(cf.Respuesta()[3], "PROPIA");
  const auto tramas = fake_->EsperarTramas(2);
  ASSERT_EQ(tramas.size(), 2u);
  EXPECT_EQ(tramas[1]["secuencia"], 34);  // the command cut short used up its number

  cf.IniciarComprobante();
  EXPECT_TRUE(cf.CerrandoComprobante());
  EXPECT_FALSE(cf.CancelarComprobante());
  cf.EnviarComando("E", {"T"});
  EXPECT_FALSE(cf.Error) << cf.ErrorText;
  cf.TerminarComprobante();
  EXPECT_FALSE(cf.CancelarComprobante());
  EXPECT_EQ(cf.EstadoComprobante(), ecNinguno);
}

TEST(FiscalConcurrencia, DosHilosNoMezclanTramas) {
  TTiemposFiscales previos = TiemposFiscales;
  TiemposFiscales.EsperaByte = 30;
  TiemposFiscales.Pausa = 1;
  TiemposFiscales.EsperaLecturaVacia = 5;
  {
    TControladorFiscalPrueba fake(CarpetaDePrueba(), "epson", {{"defecto", {{"campos", {"0000", "0000"}}}}});
    TLazCF cf;
    cf.SetMarca(cfMarcaEpson);
    cf.SetPuerto(fake.Dispositivo());
    std::atomic<int> errores{0};
    auto trabajo = [&](const char* campo) {
      for (int i = 0; i < 10; ++i) {
        std::lock_guard<std::recursive_mutex> l(cf.Bloqueo());
        cf.EnviarComando("*", {campo});
        if (cf.Error) ++errores;
      }
    };
    std::thread a(trabajo, "C"), b(trabajo, "N");
    a.join();
    b.join();
    EXPECT_EQ(errores.load(), 0);
    const auto t = fake.EsperarTramas(20);
    ASSERT_EQ(t.size(), 20u);
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_TRUE(t[i]["checksum_ok"].get<bool>());
      EXPECT_EQ(t[i]["secuencia"], 33 + static_cast<int>(i));
    }
  }
  TiemposFiscales = previos;
}

}  // namespace
