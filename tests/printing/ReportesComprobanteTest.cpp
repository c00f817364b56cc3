// The A4 and roll vouchers of stored sales, rendered to PDF and read back
// with the poppler tools and zbarimg: titles and letters, the consumer's tax
// transparency by country, the invoice QR by the length of the CAE, the
// RG 5329/23 perception threshold and sign, the roll's VAT condition and
// AFIP type lines, the payment detail with the cash handed over and the
// change, promotions with and without taxes by letter, the roll adding up
// at two decimals as the ticket does, the A4 lines of A and M making their
// subtotal, and the stored customer and payments of the sale printed (never
// another sale's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "printing/ReportesPrueba.h"
#include "printing/uReporte.h"
#include "printing/uReportesComprobante.h"
#include "printing/uTextoComprobante.h"

namespace {

using pdfprueba::Texto;

class ReportesComprobante : public BaseReportes {
 protected:
  std::string A4(const std::string& id, const TCobroReporte& cobro = {}) {
    TReporte r;
    EXPECT_TRUE(CargarReporte(r, CargarVentaImpresion(id), true, cobro));
    return r.ExportarPDF().toStdString();
  }
  std::string Rollo(const std::string& id, const TCobroReporte& cobro = {}) {
    TReporte r;
    EXPECT_TRUE(CargarReporte80mm(r, CargarVentaImpresion(id), cobro));
    return r.ExportarPDF().toStdString();
  }
};

TEST_F(ReportesComprobante, TituloLetraYTransparenciaFiscalPorPais) {
  struct Caso {
    std::string tipo, pais, titulo, letra;
    bool transparencia;
  };
  const std::vector<Caso> casos = {
      {"FCB", "ARGENTINA", "Factura", "B", true},
      {"FCB", "PANAMA", "Factura", "B", false},
      {"FCA", "ARGENTINA", "Factura", "A", false},
      {"NCB", "argentina", "Nota de Crédito", "B", true},
      {"PSP", "ARGENTINA", "No válido como factura", "P", false},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + " " + c.pais);
    LocalPOS.sPais = c.pais;
    const std::string id = "v" + std::to_string(++n);
    Venta(id, c.tipo);
    Item(id, 1, "Yerba", 100);
    const std::string t = Texto(A4(id));
    EXPECT_NE(t.find(c.titulo), std::string::npos) << t;
    EXPECT_NE(t.find(" " + c.letra + " "), std::string::npos) << t;
    EXPECT_EQ(t.find("REG. TRANSPARENCIA FISCAL AL CONSUMIDOR") != std::string::npos, c.transparencia) << t;
    EXPECT_EQ(t.find("IVA CONTENIDO:") != std::string::npos, c.transparencia) << t;
    EXPECT_NE(t.find("Maria Lopez"), std::string::npos);
    EXPECT_NE(t.find("Yerba"), std::string::npos);
  }
}

TEST_F(ReportesComprobante, ElQRSoloConUnCAEDeSeisOMasCaracteres) {
  Venta("corto", "FCB", "12345");
  Item("corto", 1, "Yerba", 100);
  EXPECT_EQ(pdfprueba::QR(A4("corto")), "");

  Venta("largo", "FCB", "74123456789012");
  Item("largo", 1, "Yerba", 100);
  const std::string qr = pdfprueba::QR(A4("largo"));
  EXPECT_NE(qr.find("QR-Code:"), std::string::npos) << qr;
  EXPECT_NE(qr.find("/fe/qr/?p="), std::string::npos) << qr;
  // The roll voucher carries the same code.
  EXPECT_NE(pdfprueba::QR(Rollo("largo")).find("/fe/qr/?p="), std::string::npos);
}

// A stored sale (its own or a synced one) with a number that its field of
// the QR does not hold prints without a code, not with another number (the
// low 32 bits of 4294967376 and 4294967297 are type 80 and number 1); the
// rest of the voucher prints.
TEST_F(ReportesComprobante, UnNumeroFueraDeRangoDejaElComprobanteSinQR) {
  const char* const cambios[] = {
      "doctipo = 4294967376",
      "idNumDoc = 4294967297",
      "idPV = 3000000000",
      "idPVCAEA = 5, idPV = 0, idNumDoc = -3000000000",
  };
  int n = 0;
  for (const char* cambio : cambios) {
    SCOPED_TRACE(cambio);
    const std::string id = "v" + std::to_string(++n);
    Venta(id, "FCB", "74123456789012");
    Item(id, 1, "Yerba", 100);
    Sql(std::string("UPDATE Ventas SET ") + cambio + " WHERE id = '" + id + "'");
    const std::string pdf = A4(id);
    EXPECT_EQ(pdfprueba::QR(pdf), "");
    EXPECT_NE(Texto(pdf).find("Yerba"), std::string::npos);
    EXPECT_EQ(pdfprueba::QR(Rollo(id)), "");
  }
}

// An invoice of the electronic point of sale stored without a CAE (or
// with a code too short to be one) says on the A4 and the roll voucher
// that it is not authorised, instead of an empty or short "CAE:" legend;
// an authorised one and a non-fiscal voucher carry no such legend.
TEST_F(ReportesComprobante, SinCAELaFacturaDiceQueNoEstaAutorizada) {
  struct Caso {
    std::string tipo, cae;
    bool autorizada;
  };
  const std::vector<Caso> casos = {
      {"FCB", "", false}, {"FCA", "12345", false}, {"FCB", "74123456789012", true}, {"PSP", "", true}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + " [" + c.cae + "]");
    const std::string id = "a" + std::to_string(++n);
    Venta(id, c.tipo, c.cae);
    Item(id, 1, "Yerba", 100);
    for (const std::string& t : {Texto(A4(id)), Texto(Rollo(id))}) {
      EXPECT_EQ(t.find("COMPROBANTE NO AUTORIZADO") == std::string::npos, c.autorizada) << t;
      EXPECT_EQ(t.find("SIN CAE - NO VALIDO COMO FACTURA") == std::string::npos, c.autorizada) << t;
      if (!c.autorizada) {
        EXPECT_EQ(t.find("CAE:"), std::string::npos) << t;
      }
    }
  }
}

// The VAT of the A4 and roll vouchers is the one the e-invoice declares
// for the stored lines: two lines of 85.12 and 154.56 at 10.5 % (nets kept
// at two decimals, 77.03 and 139.87) contain 22.78 (239.68 × 10.5 / 110.5),
// not the 22.77 of their nets; a line of 121 with 10 of net discount
// contains 18.90 (the VAT of its 90.00 base), not the 21.00 of its net.
TEST_F(ReportesComprobante, ElIVAEsElDeclaradoParaLosRenglonesGuardados) {
  struct Renglon {
    double neto, total, descuento, iva;
  };
  struct Caso {
    const char* nombre;
    std::vector<Renglon> renglones;
    std::string tasa, iva;
  };
  const std::vector<Caso> casos{
      {"85.12 y 154.56 al 10,5 %", {{77.03, 85.12, 0, 10.5}, {139.87, 154.56, 0, 10.5}}, "10.5", "22.78"},
      {"descuento de 10 sobre 121", {{100, 108.9, 10, 21}}, "21", "18.90"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const char* tipo : {"FCA", "FCB"}) {
      SCOPED_TRACE(tipo);
      const std::string id = "iva" + std::to_string(++n);
      Venta(id, tipo, "74123456789012");
      int linea = 0;
      for (const Renglon& r : c.renglones) {
        const std::string numero = std::to_string(++linea);
        Sql("INSERT INTO VentasItems (id, idVenta, idNumLinea, idProducto, sProducto, rCantidad, rPrecioU, rNeto, "
            "rTotal, rDescuentos, rPromociones, rPorcIVA, rPorcDGR, rValorImpInterno) VALUES ('" +
            id + numero + "', '" + id + "', " + numero + ", 'p', 'Yerba', 1, " +
            std::to_string(r.total + r.descuento * (1 + r.iva / 100)) + ", " + std::to_string(r.neto) + ", " +
            std::to_string(r.total) + ", " + std::to_string(r.descuento) + ", 0, " + std::to_string(r.iva) + ", 0, 0)");
      }
      const std::string esperado = FormatearMoneda(TextoAMoneda(c.iva, {}));
      for (const std::string& t : {Texto(A4(id)), Texto(Rollo(id))}) {
        if (std::string(tipo) == "FCA") {
          const size_t p = t.find("IVA " + c.tasa + "%");
          ASSERT_NE(p, std::string::npos) << t;
          EXPECT_NE(t.substr(p, t.find('\n', p) - p).find(esperado), std::string::npos) << t;
        } else {
          const size_t p = t.find("IVA CONTENIDO:");
          ASSERT_NE(p, std::string::npos) << t;
          EXPECT_NE(t.substr(p, t.find('\n', p) - p).find(esperado), std::string::npos) << t;
        }
      }
    }
  }
}

TEST_F(ReportesComprobante, PercepcionRG5329DesdeTresMilYSiemprePositiva) {
  struct Caso {
    std::string tipo;
    double neto, tasa;  // perception = tasa * neto / 100
    double esperada;
  };
  // 2999.99, 3000 and a credit note's -3000.
  const std::vector<Caso> casos = {{"FCA", 99999.6667, 3, 0}, {"FCA", 100000, 3, 3000}, {"NCA", -100000, 3, 3000}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.neto);
    const std::string id = "p" + std::to_string(++n);
    Venta(id, c.tipo);
    Item(id, 1, "Equipo", c.neto, 21, c.tasa);
    const std::string t = Texto(A4(id));
    EXPECT_EQ(ImportePercepcionRG5329(), Currency::FromDouble(c.esperada));
    EXPECT_EQ(t.find("RG5329/23") != std::string::npos, c.esperada > 0) << t;
    if (c.esperada > 0) {
      EXPECT_NE(t.find(FormatearMoneda(Currency::FromInt(3000))), std::string::npos) << t;
    }
  }
}

TEST_F(ReportesComprobante, RolloCondicionTipoAfipYPagosConVuelto) {
  Venta("nc", "NCB", "", "c1", "consumidor FINAL", 900);
  Item("nc", 1, "Yerba", 100);
  Pago("nc", "Efectivo", 900);
  TCobroReporte cobro;
  cobro.EfectivoRecibido = Currency::FromInt(1000);
  cobro.Vuelto = Currency::FromInt(100);
  const std::string t = Texto(Rollo("nc", cobro));
  EXPECT_NE(t.find("IVA Responsable Inscripto a Consumidor Final"), std::string::npos) << t;
  EXPECT_NE(t.find("Tipo 008"), std::string::npos) << t;
  EXPECT_NE(t.find("Nota de Crédito B"), std::string::npos) << t;

  const std::string pagos = TextoPagosRollo(CargarVentaImpresion("nc").Pagos, cobro);
  // Medium right-aligned in 28 characters, amount in 11, upper case.
  const std::string mil = FormatearMoneda(Currency::FromInt(1000)), cien = FormatearMoneda(Currency::FromInt(100));
  EXPECT_EQ(pagos, std::string(20, ' ') + "EFECTIVO" + std::string(11 - mil.size(), ' ') + mil + "\n" +
                       std::string(22, ' ') + "VUELTO" + std::string(11 - cien.size(), ' ') + cien + "\n");
  EXPECT_NE(t.find("EFECTIVO"), std::string::npos) << t;
  EXPECT_NE(t.find("VUELTO"), std::string::npos) << t;
}

// The stored promotion is net whatever its "with taxes" mark: a B or C roll
// lists it with its line's VAT, A and M net.
TEST_F(ReportesComprobante, PromocionSinImpuestosPorLetra) {
  LocalPOS.VersionDatos = 22;
  struct Caso {
    std::string tipo, conImpuestos;
    double promocion;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {"FCB", "F", 100, "-121.00"}, {"FCC", "F", 100, "-121.00"}, {"FCA", "F", 100, "-100.00"},
      {"FCM", "F", 100, "-100.00"}, {"FCA", "T", 100, "-100.00"}, {"FCB", "T", 100, "-121.00"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + " " + c.conImpuestos);
    const std::string id = "pr" + std::to_string(++n);
    Venta(id, c.tipo);
    Item(id, 1, "Gaseosa", 200, 21, 0, c.promocion, c.conImpuestos);
    const std::string t = Texto(Rollo(id));
    const size_t linea = t.find("2X1");
    ASSERT_NE(linea, std::string::npos) << t;
    EXPECT_NE(t.substr(linea, t.find('\n', linea) - linea).find(c.esperado), std::string::npos) << t;
    EXPECT_NE(t.find("AHORRO"), std::string::npos);
  }
}

// Three stored lines with 10 % off each (net 20.66, promotion 2.07): the
// roll lists each line's promotion with VAT in cents (2.50), as the ticket
// prints it, so the block and the savings say 7.50, not the 7.51 of the
// unrounded sum.
TEST_F(ReportesComprobante, LaPromocionDelRolloSumaLoQueMuestraCadaRenglon) {
  LocalPOS.VersionDatos = 22;
  Venta("tres", "FCB", "", "c1", "Responsable Inscripto", 67.47);
  for (int linea = 1; linea <= 3; ++linea) Item("tres", linea, "Yerba", 20.66, 21, 0, 2.07);
  const std::string t = Texto(Rollo("tres"));
  const std::string siete = FormatearMoneda(TextoAMoneda("7.50", {}));
  for (const char* fila : {"2X1", "AHORRO"}) {
    SCOPED_TRACE(fila);
    const size_t p = t.find(fila);
    ASSERT_NE(p, std::string::npos) << t;
    EXPECT_NE(t.substr(p, t.find('\n', p) - p).find(siete), std::string::npos) << t;
  }
}

// One stored line of 1 × 25.00 at 21 % with a discount and a promotion
// (net, as the row holds them). On B and C the roll lists the line as the
// ticket does, its total plus its discount and its promotion each with its
// taxes in cents: 22.49 + 1.25 + 1.25 = 24.99, not the 25.00 of price by
// quantity, so the line less its savings is the stored 22.49. A and M list
// the line, the promotion and the discount net and add the VAT. On every
// letter the line less the savings (plus the VAT of A and M) is the printed
// total and the stored one, and the ticket prints the same line, promotion,
// savings and total.
TEST_F(ReportesComprobante, ElRolloSumaComoElTicketConPromocionYDescuento) {
  LocalPOS.VersionDatos = 22;
  struct Caso {
    std::string tipo;
    double neto, descuento, promocion, total;
    std::string renglon, promocionImpresa, ahorro, iva;  // iva: "" when not listed
  };
  const std::vector<Caso> casos = {
      {"FCB", 20.6612, 1.0364, 1.0364, 22.49, "24.99", "1.25", "2.50", ""},
      {"FCC", 20.6612, 1.0364, 1.0364, 22.49, "24.99", "1.25", "2.50", ""},
      {"NCB", 20.6612, 1.0364, 1.0364, 22.49, "24.99", "1.25", "2.50", ""},
      {"FCB", 20.66, 1.04, 1.04, 22.48, "25.00", "1.26", "2.52", ""},
      {"FCA", 20.66, 1.04, 1.04, 22.48, "20.66", "1.04", "2.08", "3.90"},
      {"FCM", 20.66, 1.04, 1.04, 22.48, "20.66", "1.04", "2.08", "3.90"},
      {"NCM", 20.66, 1.04, 1.04, 22.48, "20.66", "1.04", "2.08", "3.90"},
  };
  const auto M = [](const std::string& t) { return TextoAMoneda(t, {}); };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + " " + std::to_string(c.neto));
    const std::string id = "suma" + std::to_string(++n);
    Venta(id, c.tipo, "74123456789012", "c1", "Responsable Inscripto", c.total);
    Sql("UPDATE Ventas SET rTotNeto = " + std::to_string(c.neto) + " WHERE id = '" + id + "'");
    Sql("INSERT INTO VentasItems (id, idVenta, idNumLinea, idProducto, sProducto, rCantidad, rPrecioU, rNeto, "
        "rTotal, rDescuentos, rPromociones, rPorcIVA, rPorcDGR, rValorImpInterno, idPromocion, "
        "bPromocionConImpuestos) VALUES ('" +
        id + "1', '" + id + "', 1, 'p', 'Gaseosa', 1, 25, " + std::to_string(c.neto) + ", " + std::to_string(c.total) +
        ", " + std::to_string(c.descuento) + ", " + std::to_string(c.promocion) + ", 21, 0, 0, 'promo-2x1', 'T')");
    const std::string rollo = Texto(Rollo(id));
    Currency renglon, promocion, ahorro, iva, total;
    ASSERT_TRUE(ImporteDeLaFila(rollo, "Gaseosa", renglon)) << rollo;
    ASSERT_TRUE(ImporteDeLaFila(rollo, "2X1", promocion)) << rollo;
    ASSERT_TRUE(ImporteDeLaFila(rollo, "AHORRO", ahorro)) << rollo;
    ASSERT_TRUE(ImporteDeLaFila(rollo, "TOTAL", total, true)) << rollo;
    if (!c.iva.empty()) {
      ASSERT_TRUE(ImporteDeLaFila(rollo, "IVA 21%", iva)) << rollo;
    }
    EXPECT_EQ(renglon, M(c.renglon)) << rollo;
    EXPECT_EQ(promocion, -M(c.promocionImpresa)) << rollo;
    EXPECT_EQ(ahorro, M(c.ahorro)) << rollo;
    EXPECT_EQ(iva, M(c.iva)) << rollo;
    EXPECT_EQ(total, Currency::FromDouble(c.total)) << rollo;
    EXPECT_EQ(renglon - ahorro + iva, total) << rollo;

    // The ticket of the same line.
    TDatosComprobante d;
    TRenglonComprobante r;
    r.rCantidad = Currency::FromInt(1);
    r.rPrecioU = Currency::FromInt(25);
    r.rNeto = Currency::FromDouble(c.neto);
    r.rTotal = Currency::FromDouble(c.total);
    r.rDescuentos = Currency::FromDouble(c.descuento);
    r.rPromociones = Currency::FromDouble(c.promocion);
    r.rPorcIVA = Currency::FromInt(21);
    r.sNombre = "Gaseosa";
    r.sLeyendaTicket = "2X1";
    r.bPromocionConImpuestos = "T";
    d.Renglones = {r};
    d.TipoComprobante = c.tipo;
    d.CAE = "74123456789012";
    d.TotalNeto = r.rNeto;
    d.Total = r.rTotal;
    std::string ticket;
    for (const std::string& l : DecodificarLineas(Unir(GenerarTextoComprobante(d)))) ticket += l + "\n";
    Currency t;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "1.0000 X", t)) << ticket;
    EXPECT_EQ(t, renglon) << ticket << rollo;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "2X1", t)) << ticket;
    EXPECT_EQ(t, promocion) << ticket << rollo;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "AHORRO", t)) << ticket;
    EXPECT_EQ(t, ahorro) << ticket << rollo;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "TOTAL:", t)) << ticket;
    EXPECT_EQ(t, total) << ticket << rollo;
  }
}

// The A4 voucher of letters A and M lists its lines net with their rate, as
// its subtotal, VAT, discount and promotion rows are: its lines make the
// subtotal, and the subtotal less the discounts and promotions plus the VAT
// is the total. Two stored lines, one at 21 % with a discount and a
// promotion (net 20.66, total 22.48) and one at 10.5 % (net 10.00, total
// 11.05); listed at their totals they would make 33.53 against a subtotal
// of 30.66.
TEST_F(ReportesComprobante, ElA4DeLasLetrasAYMListaSusRenglonesNetosComoSuSubtotal) {
  const auto M = [](const std::string& t) { return TextoAMoneda(t, {}); };
  for (const std::string tipo : {"FCA", "FCM", "NCM"}) {
    SCOPED_TRACE(tipo);
    const std::string id = "a4" + tipo;
    Venta(id, tipo, "74123456789012", "c1", "Responsable Inscripto", 33.53);
    Sql("UPDATE Ventas SET rTotNeto = 30.66, rTotDescuento = 1.04, rTotPromociones = 1.04 WHERE id = '" + id + "'");
    Sql("INSERT INTO VentasItems (id, idVenta, idNumLinea, idProducto, sProducto, rCantidad, rPrecioU, rNeto, "
        "rTotal, rDescuentos, rPromociones, rPorcIVA, rPorcDGR, rValorImpInterno, idPromocion, "
        "bPromocionConImpuestos) VALUES ('" +
        id + "1', '" + id + "', 1, 'p', 'Gaseosa', 1, 25, 20.66, 22.48, 1.04, 1.04, 21, 0, 0, 'promo-2x1', 'T'), ('" +
        id + "2', '" + id + "', 2, 'p', 'Pan', 1, 11.05, 10, 11.05, 0, 0, 10.5, 0, 0, NULL, 'F')");
    const std::string t = Texto(A4(id));
    Currency gaseosa, pan, subtotal, iva21, iva105, descuentos, promociones, total;
    ASSERT_TRUE(ImporteDeLaFila(t, "Gaseosa (21)", gaseosa)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "Pan (10.5)", pan)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "SubTotal", subtotal, true)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "IVA 21%", iva21, true)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "IVA 10.5%", iva105, true)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "Descuentos:", descuentos, true)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "Promociones:", promociones, true)) << t;
    ASSERT_TRUE(ImporteDeLaFila(t, "TOTAL:", total, true)) << t;
    EXPECT_EQ(gaseosa, M("20.66")) << t;
    EXPECT_EQ(pan, M("10.00")) << t;
    EXPECT_EQ(gaseosa + pan, subtotal) << t;
    EXPECT_EQ(subtotal, M("30.66")) << t;
    EXPECT_EQ(subtotal - descuentos - promociones + iva21 + iva105, total) << t;
    EXPECT_EQ(total, M("33.53")) << t;
  }
}

TEST_F(ReportesComprobante, RolloFueraDelCobroMuestraElClienteYLosPagosGuardados) {
  Venta("mia", "FCB", "", "c1", "Responsable Inscripto", 121, "Maria Lopez");
  Item("mia", 1, "Yerba", 100);
  Pago("mia", "Tarjeta Visa", 121);
  Venta("otra", "FCB", "", "c1", "Responsable Inscripto", 50, "Pedro Gomez");
  Item("otra", 1, "Agua", 41.32);
  Pago("otra", "Mercado Pago", 50);
  const std::string t = Texto(Rollo("mia"));
  EXPECT_NE(t.find("Maria Lopez"), std::string::npos) << t;
  EXPECT_NE(t.find("TARJETA VISA"), std::string::npos) << t;
  EXPECT_EQ(t.find("Pedro Gomez"), std::string::npos) << t;
  EXPECT_EQ(t.find("MERCADO PAGO"), std::string::npos) << t;
  // The roll page is as long as its content, on 80 mm paper.
  EXPECT_EQ(pdfprueba::Medidas(Rollo("mia")).ancho, 80);
}

}  // namespace
