// The Kretz records of both generations, against golden files of exact
// bytes, and the products whose values do not fit their fields.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/uValidaciones.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uRegistrosKretz.h"
#include "support/TestUtil.h"

namespace {

const std::string kCarpeta = std::string(KESTROVA_TEST_SUPPORT_DIR) + "/../devices/kretz/";

// The golden file's lines "name<TAB>record".
std::map<std::string, std::string> Dorados(const std::string& archivo) {
  std::map<std::string, std::string> m;
  std::istringstream s(LeerArchivo(kCarpeta + archivo));
  std::string linea;
  while (std::getline(s, linea)) {
    const size_t tab = linea.find('\t');
    if (tab != std::string::npos) m[linea.substr(0, tab)] = linea.substr(tab + 1);
  }
  return m;
}

TConfigRegistrosKretz Config() {
  TConfigRegistrosKretz c;
  c.CodeBarIncio = "20";
  c.CodeBarContiene = 1;
  c.CodeBarFormato = 3;
  c.CodeBarCodigoDeSuma = "99";
  c.CodeBarDecimales = 3;
  c.NombreFantasia = "Almacén Don Pepe";
  c.RazonSocial = "Pepe e hijos s.a.";
  c.Direccion = "Av. Siempre Viva 742";
  c.FechaHora = "0503261430";
  return c;
}

TProductoKretz Producto() {
  TProductoKretz p;
  p.Codigo = 1234;
  p.Nombre = "Queso cremoso de campo ñandú";
  p.Precio = 4567.89;
  p.Pesable = true;
  p.DiasVencimiento = 30;
  p.DiasConsumoPreferente = 12;
  p.ImprimirFechaEnvasado = true;
  return p;
}

TEST(RegistrosKretz, ProductosDeCadaModelo) {
  const auto dorados = Dorados("productos.txt");
  const struct {
    int modelo;
    size_t largo;  // without the two checksum characters
  } casos[] = {{0, 45}, {1, 39}, {3, 142}, {4, 142}, {5, 120}, {7, 118}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modelo);
    const auto r = ArmarRegistroProductoKretz(c.modelo, Producto());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), c.largo + 2);
    EXPECT_EQ(*r, dorados.at("modelo" + std::to_string(c.modelo)));
    const std::string sin = r->substr(0, r->size() - 2);
    EXPECT_EQ(*r, c.modelo == 7 ? AgregarChecksumKretzSimple(sin) : AgregarChecksumKretz(sin));
  }
  EXPECT_FALSE(ArmarRegistroProductoKretz(2, Producto()));
  EXPECT_FALSE(ArmarRegistroProductoKretz(6, Producto()));
}

TEST(RegistrosKretz, CamposQueDependenDelProducto) {
  TProductoKretz p = Producto();
  // Model 1: the price-range letter and its scale.
  const struct {
    double precio;
    const char* letra;
    const char* campo;
    const char* digito;  // the same range in model 4
  } rangos[] = {
      {12345.67, "D", "123457", "1"},
      {150000, "B", "150000", "2"},
      {9999.99, "P", "999999", "0"},
      {0, "P", "000000", "0"},
      // Just under a threshold the rounded value no longer fits the finer
      // range: the letter is the one of the value sent.
      {99999.99, "B", "100000", "2"},
      {9999.999, "D", "100000", "1"},
      {999999.4, "B", "999999", "2"},
  };
  for (const auto& r : rangos) {
    SCOPED_TRACE(r.precio);
    p.Precio = r.precio;
    const auto reg = ArmarRegistroProductoKretz(1, p);
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->substr(29, 1), r.letra);
    EXPECT_EQ(reg->substr(30, 6), r.campo);
    const auto m4 = ArmarRegistroProductoKretz(4, p);
    ASSERT_TRUE(m4);
    EXPECT_EQ(m4->substr(84, 6), r.campo);
    EXPECT_EQ(m4->substr(101, 1), r.digito);
  }
  // Model 4: packing-date flag at position 133 (from 0), scaled price at 84,
  // its decimal digit at 101.
  p = Producto();
  EXPECT_EQ(ArmarRegistroProductoKretz(4, p)->substr(133, 1), "0");
  p.ImprimirFechaEnvasado = false;
  EXPECT_EQ(ArmarRegistroProductoKretz(4, p)->substr(133, 1), "1");
  p.Precio = 12345.6;
  const std::string m4 = *ArmarRegistroProductoKretz(4, p);
  EXPECT_EQ(m4.substr(84, 6), "123456");
  EXPECT_EQ(m4.substr(101, 1), "1");
  // The Report 3600: no letter, the unit flag, a checksum counting the first
  // character.
  p = Producto();
  p.Pesable = false;
  const std::string m7 = *ArmarRegistroProductoKretz(7, p);
  EXPECT_TRUE(m7.starts_with("0110001234001001"));
  EXPECT_EQ(m7.substr(43, 1), "1");
  EXPECT_EQ(ArmarRegistroProductoKretz(0, p)->substr(35, 1), "N");
  // Names: upper case, padded, cut whole characters to the width in bytes.
  p.Nombre = "pan";
  EXPECT_EQ(ArmarRegistroProductoKretz(0, p)->substr(13, 16), "PAN             ");
}

// A price with a half cent (1.005, as a markup leaves it) is charged by the
// till at the cent above (1.01): every record carries that cent, never the
// one binary floating point drops (1.005 x 100 is 100.4999...) nor an even
// one (0.125 at 13 cents, not 12).
TEST(RegistrosKretz, PreciosComoLosCobraLaCaja) {
  const struct {
    double precio;
    const char* centavos;  // six digits
  } precios[] = {{1.005, "000101"}, {0.285, "000029"}, {10.075, "001008"}, {0.125, "000013"}, {12.5, "001250"}};
  const struct {
    int modelo;
    size_t posicion;  // of the six-digit price (model 5: the last six of 15)
  } modelos[] = {{0, 36}, {1, 30}, {3, 84}, {4, 84}, {5, 86}, {7, 61}};
  for (const auto& pr : precios) {
    SCOPED_TRACE(pr.precio);
    TProductoKretz p = Producto();
    p.Precio = pr.precio;
    for (const auto& m : modelos) {
      SCOPED_TRACE(m.modelo);
      const auto r = ArmarRegistroProductoKretz(m.modelo, p);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->substr(m.posicion, 6), pr.centavos);
    }
    EXPECT_EQ(ArmarRegistroPLUKretz("H", 1, "77", "Pan", true, pr.precio, 2).substr(39, 6), pr.centavos);
    EXPECT_EQ(ArmarRegistroPLUKretz("F", 1, "77", "Pan", true, pr.precio, 2).substr(45, 5),
              std::string(pr.centavos).substr(1));
  }
}

TEST(RegistrosKretz, NoSeArmaLoQueNoCabeEnSuCampo) {
  const struct {
    const char* caso;
    int modelo;
    int codigo;
    double precio;
    int dias;
    int diasPreferente;
  } casos[] = {
      {"precio negativo", 0, 1, -1, 0, 0},
      {"precio negativo modelo 1", 1, 1, -0.01, 0, 0},
      {"centavos de más de 6 cifras", 0, 1, 10000, 0, 0},
      {"precio de 7 cifras en el modelo 1", 1, 1, 1000000, 0, 0},
      {"código de 6 cifras en campo de 5", 3, 123456, 1, 0, 0},
      {"código de 6 cifras en la 3600", 7, 100000, 1, 0, 0},
      {"código fuera de rango", 0, 1000000, 1, 0, 0},
      {"días de consumo de 3 cifras", 4, 1, 1, 0, 100},
      {"vencimiento de 4 cifras", 4, 1, 1, 1000, 0},
      {"vencimiento negativo", 7, 1, 1, -1, 0},
      {"precio escalado de 7 cifras en el modelo 4", 4, 1, 1000000, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TProductoKretz p = Producto();
    p.Codigo = c.codigo;
    p.Precio = c.precio;
    p.DiasVencimiento = c.dias;
    p.DiasConsumoPreferente = c.diasPreferente;
    EXPECT_FALSE(ArmarRegistroProductoKretz(c.modelo, p));
  }
  // The widest values that fit.
  TProductoKretz p = Producto();
  p.Codigo = 999999;
  p.Precio = 9999.99;
  EXPECT_TRUE(ArmarRegistroProductoKretz(0, p));
  p.Codigo = 99999;
  p.DiasVencimiento = 999;
  p.DiasConsumoPreferente = 99;
  EXPECT_TRUE(ArmarRegistroProductoKretz(4, p));
}

TEST(RegistrosKretz, RegistrosFijos) {
  const auto dorados = Dorados("fijos.txt");
  const TConfigRegistrosKretz c = Config();
  for (const char letra : {'H', 'C'}) {
    for (int n = 1; n <= 12; ++n) {
      SCOPED_TRACE(std::string(1, letra) + std::to_string(n));
      EXPECT_EQ(RegistroKretz(n, letra, c), dorados.at(std::string(1, letra) + "R" + std::to_string(n)));
    }
  }
  EXPECT_EQ(RegistroKretz(9, 'C', c, true).substr(0, 9), "C02201501");
  EXPECT_EQ(RegistroKretz(9, 'C', c, true).size(), 9u + 34 + 46 + 8);
  EXPECT_EQ(RegistroKretz(9, 'H', c, true).substr(0, 7), "H022015");
  EXPECT_EQ(AgregarChecksumKretz("H010001"), "H0100016<");
  EXPECT_EQ(TramaKretz("H0100016<", true), "\x02H0100016<\x04\r\n");
}

TEST(RegistrosKretz, GeneracionDeSincronizacion) {
  const auto dorados = Dorados("sincro.txt");
  const TConfigRegistrosKretz c = Config();
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(RegistroSincroKretz(n, "F", 1, 2, c), dorados.at("S" + std::to_string(n)));
  }
  const std::string f = ArmarRegistroPLUKretz("F", 1, "1234", "Queso", true, 123.455, 3);
  EXPECT_EQ(f, dorados.at("PLU_F"));
  EXPECT_TRUE(f.ends_with("-1"));
  const std::string h = ArmarRegistroPLUKretz("H", 3, "77", "Pan", false, 12.5, 2);
  EXPECT_EQ(h, dorados.at("PLU_H"));
  EXPECT_EQ(ArmarRegistroPLUKretz("F", 1, "abc", "X", true, 1, 2).substr(52, 6), "000000");
  EXPECT_EQ(ArmarRegistroPLUKretz("F", 1, "1", "X", true, 1000, 2), "");  // five-digit cents
  EXPECT_EQ(ArmarRegistroPLUKretz("H", 1, "1", "X", true, -1, 2), "");
}

}  // namespace
