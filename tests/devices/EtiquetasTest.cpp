// Weight labels caught by the fake system printers and compared with golden
// files: the built-in kinds, label files of the "label" folder, the markers
// of label files, the escaping of product names and the print command's
// notices.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/uValidaciones.h"
#include "devices/DispositivosPrueba.h"
#include "devices/PantallaPesajePrueba.h"
#include "devices/uEtiquetas.h"
#include "printing/ImpresionPrueba.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"

namespace {

const std::string kGolden = KESTROVA_TEST_SUPPORT_DIR "/../devices/etiquetas/";

class Etiquetas : public AjustesDispositivos {
 protected:
  void SetUp() override {
    AjustesDispositivos::SetUp();
    ASSERT_TRUE(locale_.Disponible);
    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarContiene = 0;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.iCantidadDecimales = 2;
    CrearPlantillasEtiquetas();
    std::filesystem::remove_all(CarpetaEtiquetas());
  }
  void TearDown() override {
    std::filesystem::remove_all(CarpetaEtiquetas());
    AjustesDispositivos::TearDown();
  }
  static void ArchivoEtiqueta(const std::string& tipo, const std::string& texto) {
    std::filesystem::create_directories(CarpetaEtiquetas());
    EscribirArchivo(CarpetaEtiquetas() + "/" + tipo + ".lbl", texto);
  }
  // The one label the print command sent.
  std::string Imprimir(PantallaPesajePrueba& p) {
    ImprimirEtiquetaPesaje(p, impresoras_);
    const auto t = impresoras_.Trabajos();
    if (t.size() != 1) {
      ADD_FAILURE() << t.size() << " trabajos";
      return {};
    }
    EXPECT_EQ(t[0].impresora, "Etiquetas");
    EXPECT_EQ(t[0].titulo, "Kestrova");
    return Unir(t[0].elementos);
  }

  LocaleDelPrograma locale_{"en_US.UTF-8"};
  ImpresorasFalsas impresoras_{{"Etiquetas"}};
};

TEST_F(Etiquetas, LasTresClasesComoSusArchivosDeReferencia) {
  EXPECT_EQ(TiposEtiqueta(), (std::vector<std::string>{kEtiquetaEscPos, kEtiquetaZPL, kEtiquetaTSPL}));
  const struct {
    const char* tipo;
    std::string nombre;
    const char* golden;
  } casos[] = {
      {kEtiquetaTSPL, "QUESO CREMOSO", "tspl.golden"},
      {kEtiquetaZPL, "QUESO CREMOSO", "zpl.golden"},
      {kEtiquetaEscPos, "QUESO CREMOSO", "escpos.golden"},
      // Quotes, command characters and a CR in a name change no command.
      {kEtiquetaTSPL, "QUE\"SO^ CRE~MO\rSO", "tspl-escapado.golden"},
      {kEtiquetaZPL, "QUE\"SO^ CRE~MO\rSO", "zpl-escapado.golden"},
      {kEtiquetaEscPos, "QUE\"SO^ CRE~MO\rSO", "escpos-escapado.golden"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.golden);
    ImpresorasFalsas impresoras({"Etiquetas"});
    PantallaPesajePrueba p;
    p.tipo = c.tipo;
    p.impresa = false;
    p.producto->sNombre = c.nombre;
    ImprimirEtiquetaPesaje(p, impresoras);
    const auto t = impresoras.Trabajos();
    ASSERT_EQ(t.size(), 1u);
    const std::string golden = LeerArchivo(kGolden + c.golden);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Unir(t[0].elementos), golden);
    EXPECT_TRUE(p.impresa);
    EXPECT_EQ(p.informacion, "Codigo: 2000123125008");
    EXPECT_EQ(p.preguntas, std::vector<std::string>{"¿Desea imprimir 1 etiqueta(s)? "});
    EXPECT_EQ(ImpresoraEtiquetas, "Etiquetas");
  }
}

TEST_F(Etiquetas, ArchivosDeEtiquetaDeLaCarpeta) {
  // Named after the built-in ZPL kind: the only kind, its own text, the
  // name at 40 characters.
  ArchivoEtiqueta(kEtiquetaZPL, "^XA\n{LINEA1}|{LINEA2}|{LINEA3}|{LINEA4}|{CODIGO}\n^XZ");
  EXPECT_EQ(TiposEtiqueta(), std::vector<std::string>{kEtiquetaZPL});
  PantallaPesajePrueba p;
  p.tipo = kEtiquetaZPL;
  p.producto->sNombre = std::string(100, 'N');
  EXPECT_EQ(Imprimir(p), "^XA\n" + std::string(40, 'N') + "|" + std::string(40, 'N') + "|" + std::string(20, 'N') +
                             "||2000123125008\n^XZ\n");
}

TEST_F(Etiquetas, MarcasDeCaracteresYAnchoDeVeinte) {
  ArchivoEtiqueta("Total", "[char27]{TOTAL}");
  ArchivoEtiqueta("Nombre", "{LINEA1}|{LINEA2}\r\n[char27");
  EXPECT_EQ(TiposEtiqueta(), (std::vector<std::string>{"Nombre", "Total"}));
  {
    PantallaPesajePrueba p;
    p.tipo = "Total";
    EXPECT_EQ(Imprimir(p), "\x1b$125.00\n");
  }
  {
    // 99.99 x 1.255 kg is 125.48745: the code carries 125.48, which is what
    // the till charges, so the label says 125.48 (not the rounded 125.49).
    ImpresorasFalsas impresoras({"Etiquetas"});
    PantallaPesajePrueba p;
    p.tipo = "Total";
    p.producto->rPrecioU = 99.99;
    p.peso = "1.255";
    ImprimirEtiquetaPesaje(p, impresoras);
    ASSERT_EQ(impresoras.Trabajos().size(), 1u);
    EXPECT_EQ(Unir(impresoras.Trabajos()[0].elementos), "\x1b$125.48\n");
    EXPECT_EQ(p.informacion, "Codigo: 2000123125480");
  }
  {
    // The amount as the Argentine screen shows it (the code carries the
    // weight: the amount would not fit).
    LocaleDelPrograma ar("es_AR.UTF-8");
    LocalPOS.CodeBarContiene = 1;
    ASSERT_TRUE(ar.Disponible);
    ImpresorasFalsas impresoras({"Etiquetas"});
    PantallaPesajePrueba p;
    p.tipo = "Total";
    p.producto->rPrecioU = 1000;
    p.peso = "1,25";
    ImprimirEtiquetaPesaje(p, impresoras);
    ASSERT_EQ(impresoras.Trabajos().size(), 1u);
    EXPECT_EQ(Unir(impresoras.Trabajos()[0].elementos), "\x1b$1.250,00\n");
  }
  {
    ImpresorasFalsas impresoras({"Etiquetas"});
    PantallaPesajePrueba p;
    p.tipo = "Nombre";
    p.producto->sNombre = "QUESO CREMOSO DE CAMPO";
    ImprimirEtiquetaPesaje(p, impresoras);
    ASSERT_EQ(impresoras.Trabajos().size(), 1u);
    // Wrapped at 20; an unfinished marker is left as written.
    EXPECT_EQ(Unir(impresoras.Trabajos()[0].elementos), "QUESO CREMOSO DE |CAMPO\n[char27\n");
  }
}

// A code that carries the weight holds it to the gram: the label's total is
// the price times that weight, what the till charges when it reads the code
// back, not the price times every decimal typed on the keypad.
TEST_F(Etiquetas, ElTotalDeUnCodigoConPesoEsElQueCobraLaCaja) {
  ArchivoEtiqueta("Total", "[char27]{TOTAL}|{CODIGO}");
  LocalPOS.CodeBarContiene = 1;
  const struct {
    const char* peso;
    double precio;
    const char* etiqueta;
    const char* cantidad;  // the weight the till reads from the code
  } casos[] = {
      {"1,2345", 1000, "\x1b$1,234.00|2000123012346\n", "1.234"},  // was $1,234.50
      {"0.0625", 99.99, "\x1b$6.20|2000123000626\n", "0.062"},     // was $6.25
      {"1.250", 100, "\x1b$125.00|2000123012506\n", "1.25"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.peso);
    ImpresorasFalsas impresoras({"Etiquetas"});
    PantallaPesajePrueba p;
    p.tipo = "Total";
    p.peso = c.peso;
    p.producto->rPrecioU = c.precio;
    ImprimirEtiquetaPesaje(p, impresoras);
    ASSERT_EQ(impresoras.Trabajos().size(), 1u);
    const std::string etiqueta = Unir(impresoras.Trabajos()[0].elementos);
    EXPECT_EQ(etiqueta, c.etiqueta);
    std::string plu;
    Currency cantidad, importe;
    DecodificarCodigoBalanza(etiqueta.substr(etiqueta.find('|') + 1, 13), plu, cantidad, importe);
    EXPECT_EQ(plu, "00123");
    EXPECT_EQ(cantidad, Currency::FromDouble(std::stod(c.cantidad)));
  }
}

TEST(ExpandirCaracteres, CambiaCadaMarcaPorSuCaracter) {
  std::string quinientas;
  for (int i = 0; i < 600; ++i) quinientas += "[char65]";
  const struct {
    std::string linea, esperado;
  } casos[] = {
      {"[char27]", "\x1b"},
      {"a[char10]b", "a\nb"},
      {"[char65][char66]", "AB"},
      {"[charX]", std::string(1, '\0')},
      {"[char]", std::string(1, '\0')},
      {"[char27", "[char27"},
      {"sin marcas", "sin marcas"},
      {quinientas, std::string(500, 'A') + quinientas.substr(500 * 8)},
  };
  for (const auto& c : casos) EXPECT_EQ(ExpandirCaracteres(c.linea), c.esperado) << c.linea;
}

TEST_F(Etiquetas, LaOrdenDeImprimirAvisaOSeDetiene) {
  const struct {
    const char* caso;
    std::string peso;
    std::string impresora;
    bool conProducto;
    bool respuesta;
    double precio;
    std::vector<std::string> avisos, errores;
    size_t preguntas;
  } casos[] = {
      {"peso cero", "0", "Etiquetas", true, true, 100, {kAvisoPesoCero}, {}, 0},
      {"peso ilegible", "x", "Etiquetas", true, true, 100, {kAvisoPesoCero}, {}, 0},
      {"sin impresora", "1.250", "", true, true, 100, {kAvisoSinImpresora}, {}, 0},
      {"sin producto", "1.250", "Etiquetas", false, true, 100, {}, {}, 0},
      {"respondió No", "1.250", "Etiquetas", true, false, 100, {}, {}, 1},
      {"código imposible", "1.250", "Etiquetas", true, true, 1000, {}, {kErrorCodigoLargoValor}, 1},
      {"peso mínimo", "0.015", "Etiquetas", true, true, 100, {}, {}, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ImpresorasFalsas impresoras({"Etiquetas"});
    PantallaPesajePrueba p;
    p.peso = c.peso;
    p.impresora = c.impresora;
    p.respuesta = c.respuesta;
    p.producto->rPrecioU = c.precio;
    if (!c.conProducto) p.producto.reset();
    p.impresa = false;
    ImprimirEtiquetaPesaje(p, impresoras);
    EXPECT_TRUE(impresoras.Trabajos().empty());
    EXPECT_FALSE(p.impresa);
    EXPECT_EQ(p.avisos, c.avisos);
    EXPECT_EQ(p.errores, c.errores);
    EXPECT_EQ(p.preguntas.size(), c.preguntas);
  }
  // A printer that fails: the error reaches the caller and the mark stays.
  ImpresorasFalsas impresoras({"Etiquetas"});
  impresoras.falla = true;
  PantallaPesajePrueba p;
  p.impresa = false;
  EXPECT_THROW(ImprimirEtiquetaPesaje(p, impresoras), Exception);
  EXPECT_FALSE(p.impresa);
}

}  // namespace
