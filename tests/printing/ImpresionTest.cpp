// The routing of print jobs by printer name (nothing, spool job, raw system
// job), the ImpresionEnCurso flag taken atomically and always given back,
// unique spool jobs, and the text primitives of the tickets.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "printing/ImpresionPrueba.h"
#include "printing/uImpresion.h"

namespace {

class Ruteo : public BaseImpresion {};

const TTrabajoImpresion kTrabajo{std::string("\x1B\x40", 2), "Hola\n", std::string("\x00\x0A\xFF", 3), escpos::Corte};

TEST_F(Ruteo, NingunaNoHaceNada) {
  EnviarTrabajoDeImpresion(kSinImpresora, "Prueba", "Documento", kTrabajo, true, true, true);
  TThread::EsperarLiberados();
  EXPECT_TRUE(TrabajosSpool().empty());
  EXPECT_TRUE(impresoras_->Trabajos().empty());
  EXPECT_TRUE(Lineas().empty()) << Lineas().front();
}

TEST_F(Ruteo, UnNombreDesconocidoNoHaceNadaNiFalla) {
  EXPECT_NO_THROW(EnviarTrabajoDeImpresion("Otra", "Prueba", "Documento", kTrabajo, true, true, true));
  TThread::EsperarLiberados();
  EXPECT_TRUE(TrabajosSpool().empty());
  EXPECT_TRUE(impresoras_->Trabajos().empty());
  EXPECT_TRUE(Lineas().empty());
}

// "127.0.0.1" is in both lists: the network route wins; the spool data is
// the Base64 of the elements joined with nothing between them.
TEST_F(Ruteo, UnaImpresoraDeRedVaAlSpooler) {
  LocalPOS.lastuser = "cajero@demo";
  EnviarTrabajoDeImpresion("127.0.0.1", "Comprobante", "Documento", kTrabajo, true, true, true);
  TThread::EsperarLiberados();
  const auto trabajos = TrabajosSpool();
  ASSERT_EQ(trabajos.size(), 1u);
  EXPECT_EQ(trabajos[0]["content"], "Comprobante");
  EXPECT_EQ(trabajos[0]["host"], "127.0.0.1");
  EXPECT_EQ(trabajos[0]["status"], "Pendiente");
  EXPECT_EQ(trabajos[0]["owner"], "cajero@demo");
  EXPECT_EQ(DesdeBase64(trabajos[0]["data"].get<std::string>()), Unir(kTrabajo));
  EXPECT_TRUE(impresoras_->Trabajos().empty());
  EXPECT_TRUE(AlgunaLineaCon("EsImpresoraTCP = true : 127.0.0.1"));
}

// Without the network route (label jobs) the same name is a system printer;
// a name is matched in the network list without regard to case.
TEST_F(Ruteo, SinRutaDeRedOMayusculas) {
  EnviarTrabajoDeImpresion("127.0.0.1", "Etiqueta", "Etiqueta", kTrabajo, false, false, true);
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  LocalPOS.Impresoras = {"IMPRESORA-COCINA"};
  EnviarTrabajoDeImpresion("impresora-cocina", "Comanda", "Comanda", kTrabajo, true, false, false);
  TThread::EsperarLiberados();
  EXPECT_EQ(TrabajosSpool().size(), 1u);
  EXPECT_FALSE(AlgunaLineaCon("EsImpresora")) << "no route logged when not asked";
}

TEST_F(Ruteo, UnaImpresoraDelSistemaRecibeLosBytesTalCual) {
  EnviarTrabajoDeImpresion("Ticketera", "Comprobante", "Documento", kTrabajo, true, true, true);
  const auto t = impresoras_->Trabajos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].impresora, "Ticketera");
  EXPECT_EQ(t[0].titulo, "Kestrova - Documento");
  EXPECT_EQ(t[0].elementos, kTrabajo);
  EXPECT_TRUE(t[0].conImpresionEnCurso);
  EXPECT_FALSE(ImpresionEnCurso()) << "given back after the job";
  EXPECT_TRUE(AlgunaLineaCon("EsImpresora = true : Ticketera"));
  EXPECT_TRUE(TrabajosSpool().empty());

  // Without holding the flag.
  EnviarTrabajoDeImpresion("Ticketera", "Comanda", "Comanda", kTrabajo, true, false, false);
  EXPECT_FALSE(impresoras_->Trabajos().back().conImpresionEnCurso);
}

TEST_F(Ruteo, UnErrorDeLaImpresoraLlegaAlLlamadorYLiberaLaMarca) {
  impresoras_->falla = true;
  try {
    EnviarTrabajoDeImpresion("Ticketera", "Comprobante", "Documento", kTrabajo, true, false, true);
    ADD_FAILURE() << "sin error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "La impresora no responde");
  }
  EXPECT_FALSE(ImpresionEnCurso());
}

TEST_F(Ruteo, ConLaMarcaTomadaOtroTrabajoSeRechazaSinEscribir) {
  TTomaImpresionEnCurso otra;
  ASSERT_TRUE(otra.Tomada());
  try {
    EnviarTrabajoDeImpresion("Ticketera", "Comprobante", "Documento", kTrabajo, true, false, true);
    ADD_FAILURE() << "sin error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kMensajeImpresionEnCurso);
  }
  EXPECT_TRUE(impresoras_->Trabajos().empty());
  EXPECT_TRUE(ImpresionEnCurso()) << "the holder keeps it";
}

// Many threads racing for the flag: never two holders at once, and it is
// free when they are done.
TEST(ImpresionEnCursoConcurrencia, UnSoloDuenoALaVez) {
  std::atomic<int> duenos{0}, maximo{0}, tomas{0};
  std::atomic<bool> salir{false};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 8; ++h)
    hilos.emplace_back([&] {
      for (int i = 0; i < 2000 && !salir; ++i) {
        TTomaImpresionEnCurso toma;
        if (!toma.Tomada()) continue;
        ++tomas;
        const int n = ++duenos;
        int m = maximo.load();
        while (n > m && !maximo.compare_exchange_weak(m, n)) {
        }
        --duenos;
      }
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(maximo.load(), 1);
  EXPECT_GT(tomas.load(), 0);
  EXPECT_FALSE(ImpresionEnCurso());
}

// Two jobs routed one after the other (often in the same millisecond) are
// two spool files, each with its own bytes.
TEST_F(Ruteo, DosTrabajosSeguidosSonDosArchivos) {
  for (int i = 0; i < 5; ++i)
    EnviarTrabajoDeImpresion("127.0.0.1", "Comanda", "Comanda", {"trabajo " + std::to_string(i) + "\n"}, true, false,
                             false);
  TThread::EsperarLiberados();
  const auto trabajos = TrabajosSpool();
  ASSERT_EQ(trabajos.size(), 5u);
  std::set<std::string> datos;
  for (const auto& t : trabajos) datos.insert(DesdeBase64(t["data"].get<std::string>()));
  EXPECT_EQ(datos.size(), 5u);
}

// The TSPL test label: the size line first (three times eight elements),
// then the eight elements, 100 ms apart, on the system printer only.
TEST_F(Ruteo, EtiquetaDePruebaTSPL) {
  LocalPOS.Encabezado1 = "Sucursal Centro";
  LocalPOS.Encabezado2 = "Tel 4444";
  ImprimirPruebaTSPL("127.0.0.1");
  TThread::EsperarLiberados();
  EXPECT_TRUE(TrabajosSpool().empty()) << "labels never go to the spooler";
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  const auto t = impresoras_->Trabajos()[0];
  EXPECT_EQ(t.titulo, "Kestrova - Documento");
  EXPECT_EQ(t.pausa, std::chrono::milliseconds(100));
  EXPECT_FALSE(t.conImpresionEnCurso);
  const TTrabajoImpresion esperado{"SIZE 80 mm,24 mm\n",
                                   "CLS\n",
                                   "GAP 0,0\n",
                                   "TEXT 20,10,\"2\",0,1,1,\"          NO VALIDO COMO FACTURA \"\n",
                                   "REVERSE 0,5,600,25\n",
                                   "TEXT 20,40,\"2\",0,1,1,\"Sucursal Centro\"\n",
                                   "TEXT 20,60,\"2\",0,1,1,\"Tel 4444\"\n",
                                   "BAR 0,85,600,5\n",
                                   "PRINT 1,1\n"};
  EXPECT_EQ(t.elementos, esperado);
  // Not configured, or not an installed printer: nothing.
  ImprimirPruebaTSPL("Otra");
  LocalPOS.iTipoPV = 0;
  ImprimirPruebaTSPL("Ticketera");
  EXPECT_EQ(impresoras_->Trabajos().size(), 1u);
}

TEST_F(Ruteo, AbrirCajon) {
  AbrirCajon("Ticketera");
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  EXPECT_EQ(impresoras_->Trabajos()[0].titulo, "Kestrova - Abrir Cajon");
  EXPECT_EQ(Unir(impresoras_->Trabajos()[0].elementos), std::string("\x1B\x70\x00\x19\xFA\x0A", 6));
}

TEST_F(Ruteo, PaginaDePrueba) {
  struct Caso {
    std::string fantasia;
    bool dobleAncho;
    std::vector<std::string> lineas;
  };
  const std::string g(42, '-');
  const std::vector<Caso> casos{
      {"Almacen Don Pepe 123", true, {g, "Almacen Don Pepe 123", "Razon Social: Kestrova Demo S.A.", g}},
      {"Almacen Don Pepe 1234", false, {g, "Almacen Don Pepe 1234", "Razon Social: Kestrova Demo S.A.", g}},
      {"Kestrova Demo S.A.", true, {g, "Kestrova Demo S.A.", g}},
  };
  for (const Caso& c : casos) {
    LocalPOS.sNombreFantasia = c.fantasia;
    ImprimirPaginaDePrueba("Ticketera");
    const auto t = impresoras_->Trabajos().back();
    EXPECT_EQ(t.titulo, "Kestrova - Documento");
    EXPECT_EQ(DecodificarLineas(Unir(t.elementos)), c.lineas) << c.fantasia;
    EXPECT_EQ(t.elementos[0], ComandoTablaDeCaracteres()) << "the table before any text";
    EXPECT_EQ(t.elementos[2] == escpos::DobleAncho, c.dobleAncho) << c.fantasia;
  }
}

// CUPS without such a queue (or without a server on this machine): the
// name is not a system printer, and a raw job to it fails with a message.
TEST(ImpresorasCUPS, UnaColaInexistente) {
  const auto cups = CrearImpresorasCUPS();
  EXPECT_FALSE(cups->ExisteImpresora("Kestrova-no-existe"));
  try {
    cups->ImprimirCrudo("Kestrova-no-existe", "Kestrova - Documento", {"x\n"}, std::chrono::milliseconds(0));
    ADD_FAILURE() << "sin error";
  } catch (const Exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("No se pudo iniciar la impresión en Kestrova-no-existe: "))
        << e.what();
  }
}

class TextoTicket : public testing::Test {
 protected:
  void TearDown() override { LocalPOS = TrecPOS{}; }
};

// Windows-1252 for both currencies: ESC t 16 unless the setting names the
// table number of a printer that numbers it otherwise.
TEST_F(TextoTicket, TablaWindows1252ParaTodaMoneda) {
  for (const char* moneda : {"$", "€"}) {
    LocalPOS.sSimboloMoneda = moneda;
    EXPECT_EQ(ComandoTablaDeCaracteres(), std::string("\x1B\x74\x10", 3)) << moneda;
    EXPECT_EQ(ConvertirACodigoImpresora("Ñoquis Señor Nº ¿¡ á € ñ"), "\xD1oquis Se\xF1or N\xBA \xBF\xA1 \xE1 \x80 \xF1")
        << moneda;
    EXPECT_EQ(ConvertirACodigoImpresora("a\xE2\x82"), "a??") << "each byte of a cut UTF-8 sequence";
    EXPECT_EQ(ConvertirACodigoImpresora("\xE4\xB8\xAD!"), "!") << "no Windows-1252 code: left out";
  }
  LocalPOS.TablaCaracteresImpresora = 47;
  EXPECT_EQ(ComandoTablaDeCaracteres(), std::string("\x1B\x74\x2F", 3));
}

TEST_F(TextoTicket, RellenarLinea) {
  struct Caso {
    std::string texto, derecha;
    int ancho;
    std::string esperado;
  };
  const std::vector<Caso> casos{
      {"TOTAL:", "1.234,50", 20, "TOTAL:      1.234,50"},
      {"123456789012345678901234567890", "9,99", 20, "12345678901234569,99"},
      {"TEXTO  ", "", 20, "TEXTO"},
      {"A", "123456789012345678901234", 20, "123456789012345678901234"},
  };
  for (const Caso& c : casos) EXPECT_EQ(RellenarLinea(c.texto, c.derecha, c.ancho), c.esperado) << c.texto;
  EXPECT_EQ(RellenarLinea("TOTAL:", "1.234,50", 20).size(), 20u);
}

TEST_F(TextoTicket, AcumularPromocionPorLeyenda) {
  PromocionesArray p;
  AcumularPromocion(p, " 2x1 cerveza", Currency::FromInt(100), 21);
  AcumularPromocion(p, "Combo", Currency::FromInt(30), 10.5);
  AcumularPromocion(p, "2X1 CERVEZA ", Currency::FromInt(50), 27);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].Leyenda, "2X1 CERVEZA");
  EXPECT_EQ(p[0].Monto, Currency::FromInt(150));
  EXPECT_EQ(p[0].PorcIVA, 21) << "an existing legend keeps its rate";
  EXPECT_EQ(p[1].Leyenda, "COMBO");
}

TEST_F(TextoTicket, AjusteDelNombreEnColumnas) {
  // Blanks at columns 10 and 41 of 50 characters, cut at 38 (W 42 - 4).
  const std::string nombre = "Empresa99 " + std::string(30, 'x') + " " + std::string(9, 'y');
  ASSERT_EQ(nombre.size(), 50u);
  EXPECT_EQ(AjustarTextoEnColumna(nombre, 38), nombre.substr(0, 41) + "\n" + nombre.substr(41));
  EXPECT_EQ(AjustarTextoEnColumna("Corta", 38), "Corta");
  // Quoted text is never cut; an LF ends a piece.
  EXPECT_EQ(AjustarTextoEnColumna("ab \"c d e\" f", 2), "ab \n\"c d e\" \nf");
  EXPECT_EQ(AjustarTextoEnColumna("uno\ndos", 38), "uno\ndos");
  // Columns are printed characters: "ñ" is two bytes of UTF-8 but one
  // column, so "Peña " (5 columns, 6 bytes) does not reach column 6.
  EXPECT_EQ(AjustarTextoEnColumna("Peña Güemes Hnos y Cía", 6), "Peña Güemes \nHnos y \nCía");
  EXPECT_EQ(AjustarTextoEnColumna("Ñáé x yz", 5), "Ñáé x \nyz");
}

}  // namespace
