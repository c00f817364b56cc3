// The driver of the printers that take JSON over HTTP, against a stand-in of
// "/ext" that records the bodies as received and scripts its answers.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "fiscal/uImpresoraFiscalTM900.h"
#include "fiscal/uPostExt.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"
#include "support/LocalePrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"
#include "ServidoresFiscalesPrueba.h"

namespace {

using nlohmann::json;

// The key is written with a space, "return code", and "0000" is the value that counts as success.
const std::string kOk = R"({"return code":"0000"})";

Currency C(double v) { return Currency::FromDouble(v); }

TEST(ImpresoraHttp, CuerposTalComoLlegan) {
  LocaleDelPrograma locale("es_AR.UTF-8");
  ASSERT_TRUE(locale.Disponible);
  // A single scripted answer serves all five requests of this test.
  ImpresoraExt ext({kOk});
  TImpresoraFiscalTM900 tm(ext.Direccion());
  tm.CierreZ();
  tm.ReimprimirCierreZ(15);
  tm.ItemTique("", "", "", "", "Café \"fuerte\"", C(1.5), C(100), C(21), C(0), C(0), 1, "779", "A1", 0, 7);
  tm.ItemTiqueFactura("", "", "", "", "Té", C(1.5), C(100), C(21), C(0), C(0), 1, "779", "A1", 0, 7);
  // Checked before the last query, because that one looks for a number in the answer's fields and
  // kOk has none.
  EXPECT_FALSE(tm.Error) << tm.ErrorText;
  tm.ConsultarUltimoComprobante("B", false, true);
  const auto p = ext.Pedidos();
  ASSERT_EQ(p.size(), 5u);
  // Bodies are compared as text, so the spaces after the colons in this one, absent from the
  // others, are part of what is expected.
  EXPECT_EQ(p[0]["cuerpo"], R"({"command":"0801","command_extension": "0000", "fields": []})");
  EXPECT_EQ(p[0]["ruta"], "/ext");
  EXPECT_EQ(p[0]["content_type"], "application/json");
  EXPECT_EQ(p[1]["cuerpo"], R"({"command":"08F0","command_extension":"0001","fields":["080","15"]})");
  const json item = json::parse(p[2]["cuerpo"].get<std::string>());  // a quote in a name keeps it JSON
  const std::vector<std::string> campos = item["fields"];
  ASSERT_EQ(campos.size(), 15u);
  EXPECT_EQ(campos[4], "Café \"fuerte\"");
  // Amounts are sent as digits without a decimal point: 1.5 becomes "15000" and 100 becomes
  // "1000000", with four implied decimals, and 21 becomes "2100", with two. Zeros are padded to a
  // fixed width.
  EXPECT_EQ(std::vector<std::string>(campos.begin() + 5, campos.begin() + 10),
            (std::vector<std::string>{"15000", "1000000", "2100", "00000", "000000000"}));
  EXPECT_EQ(campos[12], "A1");
  const std::vector<std::string> factura = json::parse(p[3]["cuerpo"].get<std::string>())["fields"];
  // The invoice item differs from the ticket item in two fields: this zero has eight digits
  // instead of nine, and field 12 stays empty although "A1" was passed.
  EXPECT_EQ(factura[9], "00000000");
  EXPECT_EQ(factura[12], "");
  EXPECT_EQ(p[4]["cuerpo"], R"({"command":"0830","command_extension":"0000","fields":["82"]})");
}

TEST(ImpresoraHttp, CodigosDeRespuesta) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> respuestas;
    bool error;
    std::string errorText;
  };
  // A refusal sticks: after "0A07" a later "0000" does not clear Error or its text. "FFFF" is
  // found in the table, whose text has no final period; the texts ending in a period are the
  // fallback for codes that are unknown, not text, in lower case or unreadable.
  const std::vector<Caso> casos = {
      {"exito", {kOk}, false, ""},
      {"rechazo que queda", {R"({"return code":"0A07"})", kOk}, true, "Precio total del ítem mayor al permitido"},
      {"FFFF", {R"({"return code":"FFFF"})"}, true, "Error desconocido"},
      {"codigo fuera de la tabla", {R"({"return code":"ABCD"})"}, true, "Error desconocido."},
      {"codigo numerico", {R"({"return code":7})"}, true, "Error desconocido."},
      {"no es JSON", {"<html>"}, true, "Error desconocido."},
      {"minusculas", {R"({"return code":"0a07"})"}, true, "Error desconocido."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ImpresoraExt ext(c.respuestas);
    TImpresoraFiscalTM900 tm(ext.Direccion());
    // One command for each scripted answer, all on the same object, so that the state left by the
    // first is seen by the next.
    for (size_t i = 0; i < c.respuestas.size(); ++i) tm.AbrirTique();
    EXPECT_EQ(tm.Error, c.error);
    EXPECT_EQ(tm.ErrorText, c.errorText);
  }
}

TEST(ImpresoraHttp, UltimoComprobante) {
  struct Caso {
    std::string letra;
    bool nota, factura;
    std::string respuesta;
    std::string codigo;
    int32_t numero;
    bool error;
  };
  // The number is read from the sixth field. The two answers below it have only five fields or a
  // text that is not a number, and both must leave UltimoNumero at 0 with Error set.
  const std::string conNumero = R"({"return code":"0000","fields":["","","","","","1234"]})";
  const std::string corto = R"({"return code":"0000","fields":["","","","",""]})";
  const std::string ilegible = R"({"return code":"0000","fields":["","","","","","12a"]})";
  // The code sent depends on the letter and both flags: B gives 82 as an invoice and 113 as a
  // note, A with neither flag gives 83, and C with both gives 114, so the note flag wins there.
  for (const Caso& c :
       {Caso{"B", false, true, conNumero, "82", 1234, false}, Caso{"B", true, false, conNumero, "113", 1234, false},
        Caso{"A", false, false, conNumero, "83", 1234, false}, Caso{"C", true, true, conNumero, "114", 1234, false},
        Caso{"B", false, true, corto, "82", 0, true}, Caso{"B", false, true, ilegible, "82", 0, true}}) {
    SCOPED_TRACE(c.codigo + " " + c.respuesta);
    ImpresoraExt ext({c.respuesta});
    TImpresoraFiscalTM900 tm(ext.Direccion());
    tm.ConsultarUltimoComprobante(c.letra, c.nota, c.factura);
    EXPECT_EQ(tm.UltimoNumero, c.numero);
    EXPECT_EQ(tm.Error, c.error);
    const auto p = ext.Pedidos();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(json::parse(p[0]["cuerpo"].get<std::string>())["fields"][0], c.codigo);
  }
}

TEST(ImpresoraHttp, SinRespuestaElComandoFalla) {
  // These limits are global, so a copy is kept for the last line to put back.
  TTiemposFiscales previos = TiemposFiscales;
  TiemposFiscales.ConexionHttp = 500;
  TiemposFiscales.LecturaHttp = 2000;
  // An empty object and an empty body both count as no answer and raise, unlike "<html>" in the
  // test of the codes, which only sets Error.
  for (const char* respuesta : {"{}", ""}) {
    SCOPED_TRACE(respuesta);
    ImpresoraExt ext({respuesta});
    TImpresoraFiscalTM900 tm(ext.Direccion());
    EXPECT_THROW(tm.CierreX(), Exception);
  }
  ImpresoraExt ext({kOk});
  TImpresoraFiscalTM900 tm(ext.Direccion());
  // Stopped after the driver has taken the address, so the command finds nobody listening there.
  ext.Detener();
  try {
    tm.CierreZ();
    FAIL() << "debió fallar";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No se pudo recibir ningún dato de la impresora fiscal.");
  }
  // A transport failure is told by the exception alone; Error is kept for what the printer
  // answers.
  EXPECT_FALSE(tm.Error);
  TiemposFiscales = previos;
}

TEST(ImpresoraHttp, CadaObjetoGuardaSuDireccion) {
  ImpresoraExt primera({kOk}, "primera"), segunda({kOk}, "segunda");
  SetIPImpresoraTM900(primera.Direccion());
  // The global address is read when the object is built, so the change on the next line does not
  // reach it.
  TImpresoraFiscalTM900 tm;
  SetIPImpresoraTM900(segunda.Direccion());
  tm.AbrirCajon();
  EXPECT_EQ(primera.Pedidos().size(), 1u);
  EXPECT_EQ(segunda.Pedidos().size(), 0u);
  EXPECT_EQ(tm.Direccion(), primera.Direccion());
  SetIPImpresoraTM900("");
}

TEST(ImpresoraHttp, TablaDeCodigos) {
  EXPECT_EQ(FilasCodigosTM900().size(), 203u);
  std::string texto;
  ASSERT_TRUE(BuscarCodigoTM900("0A07", texto));
  EXPECT_EQ(texto, "Precio total del ítem mayor al permitido");
  // The lookup is case-sensitive, which is why a lower-case code gets the fallback text.
  EXPECT_FALSE(BuscarCodigoTM900("0a07", texto));
  EXPECT_TRUE(BuscarCodigoTM900("0103", texto));
  EXPECT_TRUE(BuscarCodigoTM900("0440", texto));
  ASSERT_TRUE(BuscarCodigoTM900("0205", texto));
  EXPECT_EQ(texto, "Campo no opcional");
  // Takes the 21 % tax out of the price: 121 / 1.21 = 100.
  EXPECT_DOUBLE_EQ(PrecioNetoTM900(121, 21, 0), 100);
}

TEST(ImpresoraHttpConcurrencia, UnDocumentoRetieneLaImpresora) {
  // A caller holding the address's lock keeps another thread's commands
  // out of its document.
  ImpresoraExt ext({kOk});
  std::atomic<bool> otroTermino{false};
  // Declared outside the block because it can be joined only after the lock is released; joining
  // inside would wait for ever on a thread that needs that lock.
  std::thread otro;
  {
    // The mutex is recursive, so the commands of this same thread can take it again while it is
    // held here.
    std::lock_guard<std::recursive_mutex> l(BloqueoImpresoraHttp(ext.Direccion()));
    TImpresoraFiscalTM900 tm(ext.Direccion());
    tm.AbrirTique();
    otro = std::thread([&] {
      TImpresoraFiscalTM900 ajeno(ext.Direccion());
      ajeno.CierreX();
      otroTermino = true;
    });
    // Gives the other thread time to reach the lock. Its command must still be waiting when the
    // pause ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(otroTermino.load());
    tm.CancelarTique();
  }
  otro.join();
  const auto p = ext.Pedidos();
  ASSERT_EQ(p.size(), 3u);
  // The cancel is second and the other thread's close is third, although that thread started
  // before the cancel was sent.
  EXPECT_NE(p[1]["cuerpo"].get<std::string>().find("0A07"), std::string::npos);
  EXPECT_NE(p[2]["cuerpo"].get<std::string>().find("0802"), std::string::npos);
}

}  // namespace
