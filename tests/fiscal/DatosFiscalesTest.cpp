// What the component learns from the printer and the small services around
// documents: initialisation, model and taxpayer data, counters, VAT rates,
// the drawer, non-fiscal lines and the closing texts of text printers.
#include <thread>

#include "ComponenteFiscalPrueba.h"
#include "platform/PuertoSerie.h"

namespace {

using nlohmann::json;

class DatosFiscales : public ComponenteFiscal {
 protected:
  static json CamposEpson(std::vector<std::string> campos) { return {{"campos", campos}}; }
};

// Status "*C" (tax id 20123456789, point of sale 2), model "*N" (registration
// number in field 9), taxpayer "*C" again.
json GuionEpson(const std::string& registro, const std::string& fiscal = "0000") {
  const json estado = {{"campos", {"0000", fiscal, "20123456789", "0002"}}};
  const json modelo = {{"campos", {"0000", "0000", "", "", "", "", "", "", registro}}};
  return {{"respuestas", {estado, modelo, estado}}, {"defecto", {{"campos", {"0000", "0000"}}}}};
}

TEST_F(DatosFiscales, InitDeEpsonLeeModeloYContribuyente) {
  TLazCF& cf = Preparar("epson", cfMarcaEpson, GuionEpson("PEL0012345"));
  int inits = 0;
  cf.OnInit = [&](TLazCF&) { ++inits; };
  std::string mensaje;
  ASSERT_TRUE(cf.Init(mensaje)) << mensaje;
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(cf.Inicializado());
  EXPECT_EQ(cf.Modelo, "TM-U220AF");
  EXPECT_EQ(cf.NroRegistro, "PEL0012345");
  EXPECT_EQ(cf.Cuit, "20123456789");
  EXPECT_EQ(cf.PtoVta, 2);
  EXPECT_FALSE(puerto_->ParidadPar);
  // An empty non-fiscal line on this model goes as "."; an outside text
  // cannot carry a field separator into the frame.
  cf.NF_Item("");
  cf.NF_Item(
      std::string("a\x1C"
                  "b",
                  3));
  cf.AbrirCajon();
  const auto t = fake_->EsperarTramas(6);
  ASSERT_EQ(t.size(), 6u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> esperado = {
      {"2A", {"43"}}, {"2A", {"4E"}}, {"2A", {"43"}}, {"49", {"2E"}}, {"49", {"612062"}}, {"7B", {}}};
  for (size_t i = 0; i < esperado.size(); ++i) {
    EXPECT_EQ(t[i]["secuencia"], 33 + static_cast<int>(i));
    EXPECT_EQ(t[i]["comando"], esperado[i].first);
    EXPECT_EQ(t[i]["campos"].get<std::vector<std::string>>(), esperado[i].second);
  }
  EXPECT_TRUE(HayEstado("Inicializando controlador fiscal..."));
  EXPECT_TRUE(HayEstado("Abriendo cajón..."));
  // A second taxpayer query after a good read sends nothing.
  cf.DatosContribuyente();
  EXPECT_EQ(fake_->EsperarTramas(7, std::chrono::milliseconds(300)).size(), 6u);
}

TEST_F(DatosFiscales, InitQueNoLlegaAlFinal) {
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    json guion;
    std::string traza;    // a trace line written; empty: none checked
    std::string mensaje;  // part of the message; empty: none checked
    bool abortado;
  };
  const std::vector<Caso> casos = {
      {"TM-300 no da contribuyente", "epson", cfMarcaEpson, GuionEpson("PEA0000001"),
       "DEBUG: Init falló - FError=False, FCuit=99999999999, FPtoVta=-1", "", false},
      {"documento abierto", "epson", cfMarcaEpson, GuionEpson("PEA0000001", "1000"), "", "", true},
      {"s de Hasar corta",
       "hasar",
       cfMarcaHasar,
       {{"respuestas",
         {{{"campos", {"0000", "0000"}}},
          {{"campos", {"0000", "0000", "x", "otro"}}},
          {{"campos", {"0000", "0000", "20123456789"}}}}},
        {"defecto", {{"campos", {"0000", "0000"}}}}},
       "",
       "al comando s",
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    estados_.clear();
    trazas_.clear();
    TLazCF& cf = Preparar(c.familia, c.marca, c.guion);
    std::string mensaje;
    EXPECT_FALSE(cf.Init(mensaje));
    EXPECT_FALSE(cf.Inicializado());
    if (!c.traza.empty()) {
      EXPECT_TRUE(HayTraza(c.traza));
    }
    if (!c.mensaje.empty()) {
      EXPECT_NE(mensaje.find(c.mensaje), std::string::npos) << mensaje;
    }
    EXPECT_EQ(HayEstado("Abortando comprobante"), c.abortado);
  }
}

TEST_F(DatosFiscales, ContadoresPorFamilia) {
  // Letter A on the second generation asks code "81"; field 9 holds the number.
  const std::string cero = CampoHex(std::string("\x00\x00", 2));
  TLazCF& cf = Preparar("epson2", cfMarcaEpson2daGen,
                        {{"defecto", {{"campos", {cero, cero, "", cero, "", "", "", "", "", "00001234"}}}}});
  cf.SetLetra('A');
  EXPECT_EQ(cf.GetNroTicket(), 1234);
  const auto t = fake_->EsperarTramas(1);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["comando"], "0830");
  EXPECT_EQ(t[0]["campos"].get<std::vector<std::string>>(), (std::vector<std::string>{"0000", "3831"}));

  // Epson has no counter for a letter C ticket: three reads, then the open
  // document is cancelled and the read fails.
  TLazCF& epson = Preparar("epson", cfMarcaEpson, {{"defecto", {{"campos", {"0000", "0000"}}}}});
  epson.SetLetra('C');
  EXPECT_EQ(epson.GetNroTicket(), 0);
  EXPECT_TRUE(epson.Error);
  // Three reads, then the cancel asks which document is open.
  const auto lecturas = fake_->EsperarTramas(4);
  ASSERT_EQ(lecturas.size(), 4u);
  EXPECT_EQ(lecturas[3]["campos"].get<std::vector<std::string>>(), (std::vector<std::string>{"44"}));
  EXPECT_TRUE(HayEstado("Abortando comprobante"));

  // Text kinds number their tickets locally.
  TLazCF texto;
  texto.SetMarca(cfMarcaCOM);
  EXPECT_TRUE(texto.SetNroTicket(120));
  EXPECT_EQ(texto.GetNroTicket(), 120);
  texto.SetMarca(cfMarcaLPT);
  EXPECT_EQ(texto.GetNroFactura(), -1);
  EXPECT_EQ(texto.GetNroNotaCredito(), 120);
  texto.SetMarca(cfMarcaEpson);
  EXPECT_FALSE(texto.SetNroTicket(5));
  texto.SetMarca(cfMarcaHasar);
  EXPECT_EQ(texto.ConsultarValores(), 0);
}

TEST_F(DatosFiscales, AlicuotasDeBematech) {
  std::string tasas =
      "02"
      "2100"
      "1050";
  tasas += std::string(60, '0');  // 35 bytes in all
  TLazCF& cf = Preparar("bematech", cfMarcaBematech, {{"defecto", {{"crudo", tasas}}}});
  cf.CargaAlicuotas();
  EXPECT_EQ(cf.Alicuotas, (std::vector<std::string>{"00.00", "21.00", "10.50"}));
  cf.CargaAlicuotas();  // loaded once
  EXPECT_EQ(fake_->EsperarTramas(2, std::chrono::milliseconds(300)).size(), 1u);

  TLazCF& solo = Preparar("bematech", cfMarcaBematech, {{"defecto", {{"crudo", "06"}}}});
  solo.CargaAlicuotas();
  EXPECT_EQ(solo.Alicuotas, (std::vector<std::string>{"00.00", "10.50", "21.00", "27.00", "05.00", "02.50"}));
}

std::string Hex(const std::string& bytes) { return CampoHex(bytes).substr(4); }

TEST_F(DatosFiscales, ModeloYTasasDeOtrasFamilias) {
  // Hasar: the model from the start of field 3 of command 7F.
  TLazCF& hasar =
      Preparar("hasar", cfMarcaHasar, {{"defecto", {{"campos", {"0000", "0000", "HASAR SMH/P-PR5F v2.01"}}}}});
  hasar.DatosControlador();
  EXPECT_EQ(hasar.Modelo, "SMH/P-PR5F");

  // Bematech information blocks: packed decimal unless the code is textual.
  TLazCF& bematech = Preparar("bematech", cfMarcaBematech, {{"defecto", {{"crudo", "021234"}}}});
  EXPECT_EQ(bematech.RetornaInfoBematech(0x37), "1234");
  EXPECT_EQ(bematech.RetornaInfoBematech(0), std::string("\x12\x34", 2));

  // Bixolon rates: four digits from the fourth character of the first
  // field and from the second of the next two; a zero rate is kept.
  TLazCF& bixolon = Preparar("bixolon", cfMarcaBixolon, {{"defecto", {{"crudo", Hex("abc2100\nx1050\nx0000")}}}});
  bixolon.CargaAlicuotas();
  EXPECT_EQ(bixolon.Alicuotas, (std::vector<std::string>{"00.00", "21.00", "10.50", "00.00"}));
}

// Bixolon answers its last credit note in field 4 of "S1"; the next
// number is one more, and a last number with no next one an int holds is a
// failed read, never a wrapped or undefined number.
TEST_F(DatosFiscales, ElSiguienteNumeroDeBixolon) {
  struct Caso {
    std::string ultimo;
    int32_t esperado;
    bool error;
  };
  for (const Caso& c : {Caso{"122", 123, false}, Caso{"2147483646", 2147483647, false}, Caso{"2147483647", 0, true}}) {
    SCOPED_TRACE(c.ultimo);
    TLazCF& cf =
        Preparar("bixolon", cfMarcaBixolon, {{"defecto", {{"crudo", Hex("f0\nf1\nf2\nf3\n" + c.ultimo + "\nf5")}}}});
    EXPECT_EQ(cf.GetNroNotaCredito(), c.esperado);
    EXPECT_EQ(cf.Error, c.error) << cf.ErrorText;
  }
}

TEST_F(DatosFiscales, CajonPorFamilia) {
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    std::vector<std::string> comandos;  // as the controller read them
  };
  for (const Caso& c : {Caso{"epson", cfMarcaEpson, {"7B"}}, Caso{"epson2", cfMarcaEpson2daGen, {"0707"}},
                        Caso{"hasar", cfMarcaHasar, {"16"}}, Caso{"bematech", cfMarcaBematech, {"1C1664", "1C30"}}}) {
    SCOPED_TRACE(c.familia);
    TLazCF& cf = Preparar(c.familia, c.marca, json::object());
    cf.AbrirCajon();
    const auto t = fake_->EsperarTramas(c.comandos.size());
    ASSERT_EQ(t.size(), c.comandos.size());
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i]["comando"], c.comandos[i]);
    if (c.marca == cfMarcaHasar) {
      EXPECT_NE(t[0]["trama"].get<std::string>().find("1664"), std::string::npos);
    }
  }
  TLazCF com;
  com.SetMarca(cfMarcaCOM);
  com.AbrirCajon();  // nothing to send, no port to open
  EXPECT_FALSE(com.PuertoAbierto());
}

// What a serial text printer receives, read on the other end of the pair.
std::string LeerTodo(TPuertoSerie& otro) {
  std::string r;
  char b;
  while (otro.LeerByte(b, 300)) r += b;
  return r;
}

TEST_F(DatosFiscales, ImpresorasDeTextoSerie) {
  struct Caso {
    TLazCFMarca marca;
    std::string fin;
    std::string cierre;
  };
  for (const Caso& c : {Caso{cfMarcaCOM, "\r\n", "\x1B\x40\x1D\x56\x01"}, Caso{cfMarcaCOMPOS, "\n", "\x1D\x56\x41"}}) {
    SCOPED_TRACE(c.marca);
    TSocatPty pty(CarpetaDePrueba(), "texto", "impresora");
    TPuertoSerie otro;
    ASSERT_TRUE(otro.Abrir(pty.ExtremoA(), 9600));
    auto puerto = std::make_unique<TPuertoDoble>();
    TPuertoDoble* doble = puerto.get();
    TLazCF cf(nullptr, std::move(puerto));
    cf.SetMarca(c.marca);
    cf.SetPuerto(pty.ExtremoB());
    std::string mensaje;
    ASSERT_TRUE(cf.Init(mensaje)) << mensaje;
    EXPECT_FALSE(doble->ParidadPar);
    cf.NF_Item(std::string("Uno\x1B@", 5));
    cf.NF_Close();
    EXPECT_FALSE(cf.PuertoAbierto());
    const std::string recibido = LeerTodo(otro);
    EXPECT_EQ(recibido.rfind("Uno @" + c.fin, 0), 0u) << recibido;  // ESC went blank
    ASSERT_GE(recibido.size(), c.cierre.size());
    EXPECT_EQ(recibido.substr(recibido.size() - c.cierre.size()), c.cierre);
    EXPECT_NE(recibido.find("LO ESPERAMOS NUEVAMENTE" + c.fin), std::string::npos);
  }
}

TEST_F(DatosFiscales, PuertoYParidadDeInit) {
  struct Caso {
    TLazCFMarca marca;
    int aperturas;
    bool paridadPar;
  };
  // The parallel kind opens nothing; Bixolon opens with even parity.
  for (const Caso& c : {Caso{cfMarcaLPT, 0, false}, Caso{cfMarcaBixolon, 2, true}}) {
    SCOPED_TRACE(c.marca);
    TLazCF& cf = Preparar("bixolon", cfMarcaBixolon, {{"defecto", {{"crudo", "06"}}}});
    cf.SetMarca(c.marca);
    std::string mensaje;
    const bool listo = cf.Init(mensaje);
    if (c.marca == cfMarcaLPT) {
      EXPECT_TRUE(listo);
    }
    EXPECT_EQ(puerto_->Aperturas, c.aperturas);
    EXPECT_EQ(puerto_->ParidadPar, c.paridadPar);
  }
}

TEST(LazCF, QueCambiosPidenOtroInit) {
  struct Caso {
    TLazCFMarca marca;
    bool conPuertoNuevo;  // still initialised after another device name
  };
  for (const Caso& c : {Caso{cfMarcaCOM, false}, Caso{cfMarcaOtros, true}}) {
    SCOPED_TRACE(c.marca);
    TLazCF cf;
    cf.SetMarca(c.marca);
    cf.SetPuerto(CarpetaDePrueba() + "/uno");
    std::string mensaje;
    ASSERT_TRUE(cf.Init(mensaje)) << mensaje;  // no device: these kinds still answer ready
    cf.SetVelocidad("9600");
    EXPECT_TRUE(cf.Inicializado());
    cf.SetPuerto(CarpetaDePrueba() + "/dos");
    EXPECT_EQ(cf.Inicializado(), c.conPuertoNuevo);
    ASSERT_TRUE(cf.Init(mensaje));
    cf.SetVelocidad("19200");
    EXPECT_FALSE(cf.Inicializado());
  }
}

TEST(LazCF, PropiedadesYLetras) {
  TLazCF cf;
  EXPECT_EQ(cf.Marca(), cfMarcaNinguna);
  EXPECT_EQ(cf.MarcaDesc, "");  // setting the same kind does nothing
  cf.SetMarca(cfMarcaNinguna);
  EXPECT_EQ(cf.MarcaDesc, "");
  EXPECT_EQ(cf.PtoVta, -1);
  EXPECT_EQ(cf.Cuit, "99999999999");
  EXPECT_EQ(cf.Velocidad(), "9600");
  struct Letra {
    TLazCFMarca marca;
    int categoria;
    char letra;
  };
  for (const Letra& l : {Letra{cfMarcaEpson, 6, 'F'}, Letra{cfMarcaEpson2daGen, 2, 'R'}, Letra{cfMarcaHasar, 6, 'C'},
                         Letra{cfMarcaHasar, 2, 'N'}, Letra{cfMarcaBematech, 1, 'I'}}) {
    cf.SetMarca(l.marca);
    EXPECT_EQ(cf.LetraModelo(l.categoria), l.letra) << l.marca << " " << l.categoria;
  }
  cf.SetMarca(cfMarcaEpson);
  EXPECT_EQ(cf.MarcaDesc, "CF Epson");
}

}  // namespace
