// Finding one sale (the viewer's search, the exchange ticket; locally, then
// in the cloud stand-in) and the VAT books.
#include <gtest/gtest.h>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/uCambio.h"
#include "backoffice/uLibrosIVA.h"
#include "backoffice/uOficinaGrillas.h"
#include "backoffice/uVerVentas.h"
#include "support/NubePrueba.h"

namespace {

// Checks how a sale is found and how the two VAT books are filled. A scanned code or three typed
// fields become a TVentaBuscada, which the search turns into a sale id, or into empty text when
// nothing matches. The book tests insert their documents first, load the single day Dia(19) into a
// memory table and then read the amounts by column.
class VerVentas : public OficinaPrueba {};

TEST_F(VerVentas, CodigoDelTiqueDeCambio) {
  struct Caso {
    std::string codigo, tipo, pv, numero, error;
  };
  // The accepted codes fit two layouts. With a leading 0 the type takes two digits, as in 02 0002
  // 0000123 or 09 0005 000000042, and at least 12 digits are needed. Otherwise the type takes one
  // character and the length must be 13, as in 2 0002 00000123. The unknown type X gives no error,
  // only an empty Tipo.
  for (const Caso& c : std::vector<Caso>{
           {"0200020000123", "FCB", "2", "123", ""},
           {"2000200000123", "FCB", "2", "123", ""},
           {"90005000000000042", "", "", "", "El código debe tener 13 dígitos."},
           {"200020000123", "", "", "", "El código debe tener 13 dígitos."},
           {"01000512345", "", "", "", "El código debe tener 12 dígitos o más."},
           {"090005000000042", "PSP", "5", "42", ""},
           {"X000200000123", "", "2", "123", ""},
       }) {
    std::string error;
    const TVentaBuscada v = LeerCodigoCambio(c.codigo, error);
    EXPECT_EQ(error, c.error) << c.codigo;
    if (!c.error.empty()) continue;
    EXPECT_EQ(v.Tipo, c.tipo) << c.codigo;
    EXPECT_EQ(v.PV, c.pv) << c.codigo;
    EXPECT_EQ(v.Numero, c.numero) << c.codigo;
  }
}

TEST_F(VerVentas, BusquedaLocal) {
  Venta({.id = "V1", .pv = 2, .numero = 123});
  Venta({.id = "V2", .pv = 2, .numero = 124, .pvCAEA = 7});
  struct Caso {
    std::string tipo, pv, numero, error, id;
  };
  // Lower case and leading zeros are normalised before the search, and a PV of only zeros counts
  // as empty. V2 was stored with PV 2 but is found under its CAEA PV, 7. The PV holding quotes
  // passes validation yet must match no sale, not even V1, whose number it carries.
  for (const Caso& c : std::vector<Caso>{{"fcb", "0002", "00000123", "", "V1"},
                                         {"FCB", "7", "124", "", "V2"},
                                         {"FC", "2", "1", "El Tipo es incorrecto.", ""},
                                         {"FCB", "000", "1", "El PV no puede estar vacío.", ""},
                                         {"FCB", "2", "", "El número de documento no puede estar vacío.", ""},
                                         {"FCB", "2' OR '1'='1", "123", "", ""}}) {
    TVentaBuscada v;
    EXPECT_EQ(ValidarVentaBuscada(c.tipo, c.pv, c.numero, v), c.error) << c.tipo << c.pv;
    if (c.error.empty()) {
      EXPECT_EQ(BuscarVentaLocal(v), c.id) << c.tipo << c.pv;
    }
  }
  std::string error;
  EXPECT_EQ(BuscarVentaLocal(LeerCodigoCambio("0200020000123", error)), "V1");
}

// A sale only in the cloud is stored with its lines; the filter travels as
// URL-encoded JSON.
TEST_F(VerVentas, VentaSoloEnLaNube) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  nube.Filas("Ventas", nlohmann::ordered_json::array(
                           {{{"id", "VN"}, {"idempresa", "E1"}, {"idtipodoc", "FCB"}, {"idpv", 2}, {"idpvcaea", 0},
                             {"idnumdoc", 555}, {"idcliente", "K1"}, {"fdocumento", Iso(10)}, {"rtotneto", 10},
                             {"rtotbruto", 10}, {"scondventa", "CDO"}, {"idsucursal", 1}, {"iddeposito", 1},
                             {"iaplicstock", -1}}}));
  nube.Filas("VentasItems", nlohmann::ordered_json::array({{{"id", "VN-1"}, {"idventa", "VN"}, {"idnumlinea", 1},
                                                            {"idproducto", "PA"}, {"rcantidad", 2}}}));
  TVentaBuscada v;
  ASSERT_EQ(ValidarVentaBuscada("FCB", "2", "555", v), "");
  EXPECT_EQ(BuscarVenta(v), "VN");
  EXPECT_EQ(Valor("SELECT idTipoDoc || CAST(idNumDoc AS INTEGER) FROM Ventas WHERE id='VN'"), "FCB555");
  EXPECT_EQ(Valor("SELECT rCantidad FROM VentasItems WHERE idVenta='VN'"), "2.0");
  const auto pedidos = nube.Peticiones("GET", "Ventas\\?filter=");
  ASSERT_FALSE(pedidos.empty());
  // Decoded, the fragment reads {"where":{"and":[{"idpv":"2"}, so the PV is the first condition
  // and travels as text, not as a number.
  EXPECT_NE(pedidos.front()["ruta"].get<std::string>().find(
                "%7B%22where%22%3A%7B%22and%22%3A%5B%7B%22idpv%22%3A%222%22%7D"),
            std::string::npos);
  // Number 999 exists in neither place: the id comes back empty, and the message is built from the
  // same validated fields.
  ASSERT_EQ(ValidarVentaBuscada("FCB", "2", "999", v), "");
  EXPECT_EQ(BuscarVenta(v), "");
  EXPECT_EQ(MensajeVentaNoEncontrada(v), "No se encontró la venta.\nTipo: FCB\nPV: 2\nNúmero: 999");
}

TEST_F(VerVentas, LibroIVAVentas) {
  Venta({.id = "N1", .tipo = "NCB", .numero = 4, .total = 121, .neto = 100, .impuestos = 21, .aplicStock = 1});
  Linea("N1", 1, "PA", 1, 100, 21, 121);
  Venta({.id = "V1", .pv = 2, .numero = 9, .pvCAEA = 5, .total = 110.5, .neto = 100, .cliente = "K2"});
  Linea("V1", 1, "PA", 1, 100, 10.5, 110.5);
  // Four sales are inserted and two are expected: SC, with the client NADIE, and AY, dated day 18,
  // stay out of the book.
  Venta({.id = "SC", .numero = 10, .cliente = "NADIE"});
  Venta({.id = "AY", .numero = 11, .dia = 18});
  TkbmMemTable t;
  CargarIVAVentas(Dia(19), Dia(19), t);
  ASSERT_EQ(t.RecordCount(), 2);
  // Locate also moves the cursor, and the reads below take the row it stops on, hence the ASSERT.
  // The credit note was stored with positive amounts and must appear negative.
  ASSERT_TRUE(t.Locate("Tipo", {TValor::Texto("NCB")}));
  EXPECT_EQ(ImporteCampo(t, "Neto"), Pesos(-100));
  EXPECT_EQ(ImporteCampo(t, "IVA21"), Pesos(-21));
  EXPECT_EQ(ImporteCampo(t, "IVA"), Pesos(-21));
  EXPECT_EQ(ImporteCampo(t, "Total"), Pesos(-121));
  ASSERT_TRUE(t.Locate("Tipo", {TValor::Texto("FCB")}));
  // The CAEA PV 5 replaces PV 2 in the book, both alone and in the padded number. The tax of 10.5
  // on 100 goes to the 10.5% column.
  EXPECT_EQ(TextoCampo(t, "PV"), "5");
  EXPECT_EQ(TextoCampo(t, "Comprobante"), "0005-00000009");
  EXPECT_EQ(ImporteCampo(t, "IVA105"), Pesos(10.5));
  EXPECT_EQ(TextoCampo(t, "Vendedor"), "");
}

TEST_F(VerVentas, LibroIVACompras) {
  // Tax types 1, 2, 3 and 5 each feed a column of their own. Row x5 points to the same purchase
  // but belongs to company OTRA, so IVA must stay 21 and not become 71.
  Sql("INSERT INTO Proveedores (id, sRazonSocial) VALUES ('PR1', 'Mayorista');"
      "INSERT INTO Impuestos (id, sImpuesto, idTipoImpuesto) VALUES ('I21', 'IVA 21', 1), ('IDGR', 'DGR', 2), "
      "('IM', 'Percep. Munic.', 3), ('IP', 'Provincial', 5);"
      "INSERT INTO Sucursales VALUES ('E1', 1, 'Centro');"
      "INSERT INTO Compras (id, idEmpresa, idSucursal, idProveedor, idTipoDoc, idPV, idNumDoc, fDocumento, rTotNeto, "
      "rTotBruto, sCondVenta, iAplicStock) VALUES ('P1', 'E1', 1, 'PR1', 'FCA', 1, 77, '" + Iso(11) +
      "', 100, 124, 'CDO', 1);"
      "INSERT INTO ImpuestosXCompra (id, idEmpresa, idCompra, idImpuesto, rMonto) VALUES ('x1', 'E1', 'P1', 'I21', "
      "21), ('x2', 'E1', 'P1', 'IDGR', 3), ('x3', 'E1', 'P1', 'IM', 1), ('x4', 'E1', 'P1', 'IP', 2), ('x5', 'OTRA', "
      "'P1', 'I21', 50)");
  TkbmMemTable t;
  CargarIVACompras(Dia(19), Dia(19), t);
  // The tax rows are gathered into columns of one record, so several taxes must not repeat the
  // purchase.
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(ImporteCampo(t, "IVA"), Pesos(21));
  EXPECT_EQ(ImporteCampo(t, "IIBB"), Pesos(3));
  EXPECT_EQ(ImporteCampo(t, "OTROSMUNICIPAL"), Pesos(1));
  EXPECT_EQ(ImporteCampo(t, "OTROSPROVINCIAL"), Pesos(2));
  // The total is the stored gross: adding net and taxes would give 100 + 21 + 3 + 1 + 2 = 127.
  EXPECT_EQ(ImporteCampo(t, "Total"), Pesos(124));
  EXPECT_EQ(TextoCampo(t, "Sucursal"), "Centro");
  EXPECT_EQ(TextoCampo(t, "Comprobante"), "0001-00000077");
}

}  // namespace
