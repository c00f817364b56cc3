// The quote of the sale lines (its columns at 32 and 42 characters, the
// customer block) and the coupons of the resource folder (picture, text,
// favourite products asked with bound values), as a ticket printer reads
// them.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "printing/DocumentosPrueba.h"
#include "printing/uCupones.h"

namespace {

// Adds nothing to the base fixture, which gives each test empty sale lines, one customer and a
// demo company whose settings are put back afterwards; the name only groups the quote tests.
class Presupuesto : public BaseDocumentos {};

TEST_F(Presupuesto, TextoA42Y32Columnas) {
  struct Caso {
    // Paper width in characters, from which the expected rows below are built.
    int32_t ancho;
    std::string primera, total;
  } casos[] = {
      {42, "1.5000 X 100.00    " + std::string(13, ' ') + "    150.00", "TOTAL:     $170.00"},
      {32, "1.5000 X 100.00    " + std::string(3, ' ') + "    150.00", "TOTAL:$170.00"},
  };
  LocalPOS.sPie = "Valido por 7 días";
  Linea("Milanesa napolitana", 1.5, 100, 150);
  // The last argument is the VAT rate, printed in brackets after the name. The totals passed here,
  // 150 and 20, give the 170.00 both cases expect.
  Linea("Pan", 2, 10, 20, 10.5);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ancho);
    LocalPOS.AnchoLineaImpresora = c.ancho;
    const auto lineas = DecodificarLineas(Unir(GenerarTextoPresupuesto(renglones, &clientes)));
    const std::string g = Guiones(c.ancho);
    // Pads a name to ancho - 9 characters: at 32 columns that is 23, so with the leading blank and
    // the seven characters of "(21.00)" the row takes 31. The subtraction is unsigned, so a test
    // name must not be longer than that.
    auto nombre = [&](const std::string& n) {
      return n + std::string(static_cast<size_t>(c.ancho - 9) - n.size(), ' ');
    };
    std::vector<std::string> esperado{
        g,
        "PRESUPUESTO",
        "NO VALIDO COMO FACTURA",
        g,
        "FECHA",
        g,
        "Juan Perez",
        "Codigo:C001",
        "Calle 1",
        "Rosario",
        "Telefono: 341 555-0000",
        g,
        "Cant./Precio Unit." + std::string(static_cast<size_t>(c.ancho - 26), ' ') + "Importe",
        " Descripcion",
        g,
        c.primera,
        " " + nombre("Milanesa napolitana") + "(21.00)",
        g,
        "2.0000 X 10.00     " + std::string(static_cast<size_t>(c.ancho - 29), ' ') + "     20.00",
        " " + nombre("Pan") + "(10.50)",
        g,
        " ",
        c.total,
        " ",
        g,
        "NO VALIDO COMO FACTURA",
        g,
        "Valido por 7 días"};
    // Must stop the test on a mismatch, since the date row is then reached by its fixed index.
    ASSERT_EQ(lineas.size(), esperado.size());
    auto impreso = lineas;
    EXPECT_EQ(impreso[4].rfind("FECHA: ", 0), 0u);
    // The date follows the clock, so only its prefix is checked and the row is then levelled with
    // the expected one.
    impreso[4] = "FECHA";
    EXPECT_EQ(impreso, esperado);
  }
}

// A product or customer that holds printer commands (ESC p opens the
// drawer, GS V cuts) prints as its letters only: the quote is byte for byte
// the one of the data without them.
TEST_F(Presupuesto, LosDatosNoLlevanComandosALaImpresora) {
  // A hex escape takes in every hex digit after it, so each one here is followed by a character
  // that is not one, or ends the string. Without the control bytes the name reads "Milap0nesaV1".
  Linea("Mila\x1Bp0\x19nesa\x1DV1\x10\x14\x7F", 1, 100, 100);
  Cliente("Juan\x1B@ Perez", "341\x1DV0 555");
  // The quote's date line is left out: the two quotes may fall in two seconds.
  auto sinFecha = [](const TTrabajoImpresion& t) {
    std::string r;
    // Drops whole elements, so this relies on the date being at the start of an element of its
    // own.
    for (const std::string& e : t) r += e.rfind("FECHA: ", 0) == 0 ? std::string() : e;
    return r;
  };
  const std::string sucio = sinFecha(GenerarTextoPresupuesto(renglones, &clientes));
  // The same row is edited in place, so quantity, price and total stay equal and just the name
  // differs between the two quotes.
  renglones.First();
  renglones.Edit();
  renglones.FieldByName("sNombre").SetAsString("Milap0nesaV1");
  renglones.Post();
  Cliente("Juan@ Perez", "341V0 555");
  const std::string limpio = sinFecha(GenerarTextoPresupuesto(renglones, &clientes));
  EXPECT_EQ(sucio, limpio);
  // Equal quotes could both have lost the name; this shows that its letters are still printed.
  EXPECT_NE(limpio.find(" Milap0nesaV1 "), std::string::npos);
}

TEST_F(Presupuesto, EventualSinClienteYModoCero) {
  Linea("Pan", 1, 10, 10);
  Cliente("eventual");
  // The row still holds code C001; the customer name "eventual" is what keeps the code out.
  EXPECT_FALSE(Contiene(DecodificarLineas(Unir(GenerarTextoPresupuesto(renglones, &clientes))), "Codigo:"));
  // The sale's telephone wins over the customer's.
  Cliente("Juan Perez");
  EXPECT_TRUE(Contiene(DecodificarLineas(Unir(GenerarTextoPresupuesto(renglones, &clientes, "11 5555-1234"))),
                       "Telefono: 11 5555-1234"));
  ImprimirPresupuestoPorPOS("127.0.0.1", renglones, &clientes);
  ImprimirPresupuestoPorPOS(kSinImpresora, renglones, &clientes);
  // Waits for the released threads before the spool folder is counted; of the two calls just one
  // leaves a job there.
  TThread::EsperarLiberados();
  ASSERT_EQ(TrabajosSpool().size(), 1u);
  EXPECT_EQ(TrabajosSpool()[0]["content"], "Vale");
  LocalPOS.iTipoPV = 0;
  EXPECT_TRUE(GenerarTextoPresupuesto(renglones, &clientes).empty());
}

class Cupones : public BaseDocumentos {
 protected:
  void SetUp() override {
    // The base goes first because the table below needs its database.
    BaseDocumentos::SetUp();
    CarpetaCupones = CarpetaDePrueba() + "/recursos";
    std::filesystem::create_directories(CarpetaCupones);
    // Covers the three states of the favourite flag: 'T', 'F' and NULL.
    Sql("CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sNombre TEXT(100), bFavorito TEXT(1));"
        "INSERT INTO Productos VALUES ('F1', 'Alfajor', 'T'), ('F2', 'Cafe', 'T'), ('N1', 'Pan', 'F'), "
        "('N2', 'Leche', 'F'), ('N3', 'Yerba', NULL);");
  }
  void TearDown() override {
    // The folder is a global that outlives the fixture, so it is cleared for the tests that
    // follow.
    CarpetaCupones.clear();
    BaseDocumentos::TearDown();
  }
  void Archivo(const std::string& nombre, const std::string& contenido) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // coupon is printed.
    std::ofstream(CarpetaCupones + "/" + nombre, std::ios::binary) << contenido;
  }
  void Imagen(const std::string& nombre) {
    QImage i(8, 2, QImage::Format_RGB32);
    i.fill(0xFF000000);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(i.save(QString::fromStdString(CarpetaCupones + "/" + nombre), "PNG"));
  }
};

TEST_F(Cupones, ImagenTextoOAmbos) {
  struct Caso {
    bool imagen, texto;
    size_t imagenes;
    std::vector<std::string> lineas;
    bool corte;
  } casos[] = {
      // A picture ends with three line feeds of its own.
      {true, false, 1, {"", "", ""}, false},
      {false, true, 0, {"2x1 los martes", "", "Codigo MARTES"}, true},
      {true, true, 1, {"", "", "", "2x1 los martes", "", "Codigo MARTES"}, true},
      {false, false, 0, {}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.imagen) + std::to_string(c.texto));
    // Starts each case from an empty folder, or the picture of the first case would also print in
    // the second.
    std::filesystem::remove_all(CarpetaCupones);
    std::filesystem::create_directories(CarpetaCupones);
    if (c.imagen) Imagen("cupon.png");
    if (c.texto) Archivo("cupon.txt", "2x1 los martes\n\nCodigo MARTES");
    // The fake printer keeps the jobs of earlier cases, so each case counts from here.
    const size_t antes = Trabajos().size();
    ImprimirCupon("Ticketera");
    const auto t = Trabajos();
    if (!c.imagen && !c.texto) {
      EXPECT_EQ(t.size(), antes);
      continue;
    }
    ASSERT_EQ(t.size(), antes + 1);
    const TicketImpreso impreso = DecodificarTicket(Unir(t.back().elementos));
    EXPECT_EQ(impreso.imagenes.size(), c.imagenes);
    EXPECT_EQ(impreso.Textos(), c.lineas);
    // The cut is looked for as the last element of the job, and is expected only when there is a
    // text.
    EXPECT_EQ(t.back().elementos.back() == escpos::Corte, c.corte);
    EXPECT_EQ(t.back().titulo, "Kestrova - Comanda");
  }
  ImprimirCupon(kSinImpresora);
  EXPECT_FALSE(AlgunaLineaCon("<Ninguna>"));
}

// The ids of the lines are bound: a quote or a bracket in an id is a value,
// never SQL; a sale without lines asks nothing.
TEST_F(Cupones, FavoritosConValoresLigados) {
  struct Caso {
    std::vector<std::string> ids;
    bool cupon;
  } casos[] = {
      {{"F1", "F2", "N1", "N2", "N3"}, true},
      {{"N1", "N2"}, false},
      {{"N1') OR ('1'='1"}, false},
      {{"F1'--"}, false},
      {{}, false},
  };
  Archivo("cuponfav.txt", "Gracias por tu favorito");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ids.size());
    // Removes the previous case's lines; with no ids the sale stays empty.
    renglones.EmptyDataSet();
    for (const auto& id : c.ids) Linea("Producto", 1, 10, 10, 21, id);
    const size_t antes = Trabajos().size();
    EXPECT_NO_THROW(ImprimirCuponFavorito("Ticketera", renglones));
    // Joined into the SQL text, an id such as "N1') OR ('1'='1" could match the favourites and
    // print a coupon; as a value it matches no product.
    ASSERT_EQ(Trabajos().size() - antes, c.cupon ? 1u : 0u);
    if (c.cupon) {
      EXPECT_EQ(LineasDelTrabajo(antes), std::vector<std::string>{"Gracias por tu favorito"});
    }
  }
  // Without the coupon's files nothing is asked at all.
  std::filesystem::remove(CarpetaCupones + "/cuponfav.txt");
  // With the table gone, a query would have nothing to read, while the sale holds a favourite that
  // would otherwise earn the coupon.
  Sql("DROP TABLE Productos");
  renglones.EmptyDataSet();
  Linea("Producto", 1, 10, 10, 21, "F1");
  EXPECT_NO_THROW(ImprimirCuponFavorito("Ticketera", renglones));
}

TEST_F(Cupones, CuponDeMercadoPagoConLogo) {
  LocalPOS.sLogo = kLogo;
  // Stands in for the payment lookup and echoes the payment id, so the last printed line shows
  // which id was asked for. The base fixture resets the link.
  EnlacesImpresion.ComprobantePagoMercadoPago = [](const std::string&, const std::string&, const std::string& pago) {
    return "Operacion " + pago + "\n";
  };
  std::vector<std::string> etiqueta;
  ImprimirCuponMercadoPago("991", "Ticketera", [&](const std::string& t) { etiqueta.push_back(t); });
  ASSERT_EQ(Trabajos().size(), 1u);
  const TicketImpreso impreso = DecodificarTicket(Unir(Trabajos()[0].elementos));
  EXPECT_EQ(impreso.imagenes.size(), 1u);
  EXPECT_TRUE(Contiene(impreso.Textos(), "CUPON DE PAGO"));
  EXPECT_EQ(impreso.Textos().back(), "Operacion 991");
  // The label is set while printing and emptied at the end, in that order.
  EXPECT_EQ(etiqueta, (std::vector<std::string>{"Imprimiendo Cupon", ""}));
  // A point of sale without invoicing prints none and asks nothing.
  LocalPOS.iTipoPV = 0;
  etiqueta.clear();
  ImprimirCuponMercadoPago("992", "Ticketera", [&](const std::string& t) { etiqueta.push_back(t); });
  // Still the one job of the first call.
  EXPECT_EQ(Trabajos().size(), 1u);
  EXPECT_TRUE(etiqueta.empty());
}

}  // namespace
