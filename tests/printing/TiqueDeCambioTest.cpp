// The exchange ticket (its barcode and reference from the voucher identity,
// the customer block, the logo) and the product vouchers (one per unit,
// the name, the reference lines), as a ticket printer reads the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printing/DocumentosPrueba.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uTiqueDeCambio.h"
#include "support/CapturadorTCP.h"

namespace {

class TiqueDeCambio : public BaseDocumentos {
 protected:
  TTrabajoImpresion Tique(const std::string& tipo, int32_t numero, bool caea = false) {
    return GenerarTextoTicketDeCambio(renglones, &clientes, &vendedores, tipo, numero, caea);
  }
};

TEST_F(TiqueDeCambio, CodigoDeBarrasYReferenciaDelComprobante) {
  struct Caso {
    std::string tipo;
    int32_t numero;
    bool caea;
    std::string codigo, datosITF, referencia;
  } casos[] = {
      {"FCB", 57, false, "020003000057", "020003000057", "REF: FCB 0003-00000057"},
      // Seven digits keep every digit; ITF takes pairs, so the data gets a
      // leading 0.
      {"FCB", 1234567, false, "0200031234567", "00200031234567", "REF: FCB 0003-01234567"},
      {"NCA", 5, true, "050012000005", "050012000005", "REF: NCA 0012-00000005"},
      {"PSP", 8, false, "090003000008", "090003000008", "REF: PSP 0003-00000008"},
      {"XYZ", 1, false, "010003000001", "010003000001", "REF: XYZ 0003-00000001"},
  };
  Linea("Pan", 2, 10, 20);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + " " + std::to_string(c.numero));
    const TTrabajoImpresion t = Tique(c.tipo, c.numero, c.caea);
    const std::string elemento = c.datosITF + std::string(1, '\0') + "\n";
    EXPECT_EQ(std::count(t.begin(), t.end(), elemento), 1) << "the ITF data as one element, ending with NUL";
    const TicketImpreso impreso = DecodificarTicket(Unir(t));
    ASSERT_EQ(impreso.codigosBarras.size(), 1u);
    EXPECT_EQ(impreso.codigosBarras[0].sistema, 5);
    EXPECT_EQ(impreso.codigosBarras[0].datos, c.datosITF);
    const auto lineas = impreso.Textos();
    const auto codigo = std::find(lineas.begin(), lineas.end(), c.codigo);
    ASSERT_NE(codigo, lineas.end());
    ASSERT_NE(codigo + 1, lineas.end());
    EXPECT_EQ(*(codigo + 1), c.referencia);
  }
}

TEST_F(TiqueDeCambio, TextoCompletoSinPrecios) {
  LocalPOS.sEncabezado1 = "Sucursal Centro";
  LocalPOS.Pie = "Cambios dentro de los 30 días";
  Vendedor("Gomez", "Ana");
  Vendedor("Lopez", "Luis");
  vendedores.First();
  Linea("Ñoquis caseros", 1.5, 100, 150);
  Linea("Pan", 2, 10, 20);
  const std::vector<std::string> esperado{Guiones(),
                                          "TIQUE DE CAMBIO",
                                          "NO VALIDO COMO FACTURA",
                                          Guiones(),
                                          "Sucursal Centro",
                                          Guiones(),
                                          "FECHA: ",  // the date follows
                                          Guiones(),
                                          "Juan Perez",
                                          "Codigo:C001",
                                          "Calle 1",
                                          "Rosario",
                                          "Telefono: 341 555-0000",
                                          Guiones(),
                                          "VENDEDOR : Gomez, Ana",
                                          Guiones(),
                                          "Cant. Descripcion",
                                          Guiones(),
                                          "1.5000 Ñoquis caseros",
                                          "",
                                          "2.0000 Pan",
                                          "",
                                          Guiones(),
                                          "",  // the barcode's line
                                          "020003000009",
                                          "REF: FCB 0003-00000009",
                                          "Gracias por su compra",
                                          "Cambios dentro de los 30 días",
                                          Guiones(),
                                          "NO VALIDO COMO FACTURA",
                                          Guiones()};
  auto lineas = DecodificarLineas(Unir(Tique("FCB", 9)));
  ASSERT_EQ(lineas.size(), esperado.size());
  EXPECT_EQ(lineas[6].rfind("FECHA: ", 0), 0u);
  EXPECT_EQ(lineas[6].size(), std::string("FECHA: dd/mm/yy HH:MM:ss").size());
  lineas[6] = "FECHA: ";
  EXPECT_EQ(lineas, esperado);
  EXPECT_EQ(renglones.RecNo(), 2) << "the lines stay on the row they were on";
}

// The customer block goes for Eventual (any case) and the logo for the
// non-fiscal vouchers; an invoicing mode of 0 gives an empty job.
TEST_F(TiqueDeCambio, ClienteLogoYModoDeFacturacion) {
  struct Caso {
    std::string cliente, tipo;
    int32_t tipoPV;
    bool bloque, logo, vacio;
  } casos[] = {
      {"Juan Perez", "FCB", 3, true, true, false},  {"Eventual", "FCB", 3, false, true, false},
      {"EVENTUAL", "FCA", 1, false, true, false},   {"Juan Perez", "PSP", 3, true, false, false},
      {"Juan Perez", "NCP", 3, true, false, false}, {"Juan Perez", "FCB", 0, false, false, true},
  };
  LocalPOS.sLogo = kLogo;
  Linea("Pan", 1, 10, 10);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cliente + " " + c.tipo + " " + std::to_string(c.tipoPV));
    Cliente(c.cliente);
    LocalPOS.iTipoPV = c.tipoPV;
    const TTrabajoImpresion t = Tique(c.tipo, 3);
    EXPECT_EQ(t.empty(), c.vacio);
    const TicketImpreso impreso = DecodificarTicket(Unir(t));
    EXPECT_EQ(Contiene(impreso.Textos(), "Codigo:C001"), c.bloque);
    EXPECT_EQ(impreso.imagenes.size(), c.logo ? 1u : 0u);
  }
}

// To a system printer as a raw job; to a network printer through the spool
// folder and the spooler to the printer's raw port.
TEST_F(TiqueDeCambio, ImprimirEnCadaClaseDeImpresora) {
  Linea("Pan", 1, 10, 10);
  ImprimirTicketDeCambio(renglones, &clientes, &vendedores, "FCB", 1, false, kSinImpresora);
  EXPECT_TRUE(Trabajos().empty());
  ImprimirTicketDeCambio(renglones, &clientes, &vendedores, "FCB", 1, false, "Ticketera");
  ASSERT_EQ(Trabajos().size(), 1u);
  EXPECT_EQ(Trabajos()[0].titulo, "Kestrova - Documento");
  EXPECT_TRUE(Trabajos()[0].conImpresionEnCurso);

  CapturadorTCP capturador;
  LocalPOS.PuertoImpresorasRed = capturador.Puerto();
  ImprimirTicketDeCambio(renglones, &clientes, &vendedores, "FCB", 57, false, "127.0.0.1");
  TThread::EsperarLiberados();
  ASSERT_EQ(TrabajosSpool().size(), 1u);
  EXPECT_EQ(TrabajosSpool()[0]["content"], "Ticket de Cambio");
  TSpooler spooler(true, 4u << 20);
  spooler.EsperaTrasEnvioMs = 5;
  spooler.EsperaFalloMs = 5;
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador.Esperar(1));
  const TicketImpreso impreso = DecodificarTicket(capturador.Recibidos()[0]);
  ASSERT_EQ(impreso.codigosBarras.size(), 1u);
  EXPECT_EQ(impreso.codigosBarras[0].datos, "020003000057");
  EXPECT_TRUE(Contiene(impreso.Textos(), "REF: FCB 0003-00000057"));
}

// The exchange tickets of a stored sale: its own items, customer, seller,
// type and number, as many as the prompt says.
TEST_F(TiqueDeCambio, ReimpresionDeUnaVentaGuardada) {
  Sql("CREATE TABLE Ventas (id TEXT(36) PRIMARY KEY, idTipoDoc TEXT(3), idNumDoc INTEGER, idPVCAEA INTEGER, "
      "idCliente TEXT(36), sCodVendedor TEXT(10));"
      "CREATE TABLE VentasItems (id TEXT(36), idVenta TEXT(36), idNumLinea INTEGER, idProducto TEXT(36), "
      "sConcepto TEXT(100), rCantidad REAL);"
      "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sNombre TEXT(100));"
      "CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sRazonSocial TEXT(100), sCodCliente TEXT(10));"
      "CREATE TABLE Vendedores (sCodVendedor TEXT(10), sApellido TEXT(50), sNombre TEXT(50));"
      "INSERT INTO Ventas VALUES ('v1', 'FCB', 57, 0, 'k1', 'V2'), ('v2', 'FCA', 8, 12, 'k1', '');"
      "INSERT INTO VentasItems VALUES ('i2', 'v1', 2, NULL, 'Envio', 1), ('i1', 'v1', 1, 'p1', 'x', 2);"
      "INSERT INTO Productos VALUES ('p1', 'Yerba');"
      "INSERT INTO Clientes VALUES ('k1', 'Maria Diaz', 'C7');"
      "INSERT INTO Vendedores VALUES ('V1', 'Gomez', 'Ana'), ('V2', 'Lopez', 'Luis');");
  LocalPOS.Impresora = "Ticketera";
  LocalPOS.ImprimirTiqueDeCambio = true;
  LocalPOS.PreguntarCantidadAImprimirTiqueDeCambio = true;
  EnlacesImpresion.PedirCodigo = [](const std::string&, const std::string&, std::string& codigo, bool) {
    codigo = "2";
    return true;
  };
  std::vector<std::string> etiqueta;
  ReimprimirTicketsDeCambio("v1", [&](const std::string& t) { etiqueta.push_back(t); });
  ASSERT_EQ(Trabajos().size(), 2u);
  const auto lineas = LineasDelTrabajo(1);
  for (const char* texto :
       {"Maria Diaz", "Codigo:C7", "VENDEDOR : Lopez, Luis", "2.0000 Yerba", "1.0000 Envio", "REF: FCB 0003-00000057"})
    EXPECT_TRUE(Contiene(lineas, texto)) << texto;
  EXPECT_LT(std::find(lineas.begin(), lineas.end(), "2.0000 Yerba"),
            std::find(lineas.begin(), lineas.end(), "1.0000 Envio"));
  EXPECT_EQ(etiqueta, (std::vector<std::string>{"Imprimiendo ticket de cambio", ""}));

  ReimprimirTicketsDeCambio("v2");
  EXPECT_TRUE(Contiene(LineasDelTrabajo(3), "REF: FCA 0012-00000008")) << "stored under CAEA";
  EXPECT_FALSE(Contiene(LineasDelTrabajo(3), "VENDEDOR")) << "the sale has no seller";
  EXPECT_THROW(ReimprimirTicketsDeCambio("v9' OR '1'='1"), Exception);
  LocalPOS.ImprimirTiqueDeCambio = false;
  ReimprimirTicketsDeCambio("v1");
  EXPECT_EQ(Trabajos().size(), 4u);
}

class Vales : public BaseDocumentos {};

TEST_F(Vales, UnValePorUnidad) {
  struct Caso {
    double cantidad;
    int64_t vales;
  } casos[] = {{1, 1}, {2, 2}, {2.5, 3}, {0.3, 1}, {0, 0}, {-2, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cantidad);
    EXPECT_EQ(UnidadesDeVale(Currency::FromDouble(c.cantidad)), c.vales);
    renglones.EmptyDataSet();
    Linea("Pan", c.cantidad, 10, 10 * c.cantidad);
    const auto lineas = DecodificarLineas(Unir(GenerarTextoVale(renglones, "FCB", 0)));
    EXPECT_EQ(std::count(lineas.begin(), lineas.end(), "VALE PARA CAMBIAR"), c.vales);
  }
}

TEST_F(Vales, TextoDeCadaVale) {
  LocalPOS.lastuser = "cajero@demo";
  Linea("Café molido", 1, 10, 10);
  Vendedor("Gomez", "Ana");
  const std::string separador = "- - - - - - - - - - - -";
  const std::string nombre = "1 X Café molido" + std::string(19, ' ');
  auto lineas = DecodificarLineas(Unir(GenerarTextoVale(renglones, "FCB", 57, &vendedores)));
  ASSERT_EQ(lineas.size(), 8u);
  EXPECT_EQ(lineas[5].substr(17), "  FCB0003-00000057") << lineas[5];
  lineas[5] = "";
  EXPECT_EQ(lineas, (std::vector<std::string>{separador, "VALE PARA CAMBIAR", separador, nombre, separador, "",
                                              "Operador: cajero", "Vendedor: Gomez, Ana"}));
  // Number 0: neither the reference nor the operator; the job opens with the
  // character table, so the accent prints.
  const TTrabajoImpresion sinNumero = GenerarTextoVale(renglones, "FCB", 0, &vendedores);
  EXPECT_EQ(sinNumero.front(), ComandoTablaDeCaracteres());
  EXPECT_EQ(DecodificarLineas(Unir(sinNumero)),
            (std::vector<std::string>{separador, "VALE PARA CAMBIAR", separador, nombre, separador}));
}

}  // namespace
