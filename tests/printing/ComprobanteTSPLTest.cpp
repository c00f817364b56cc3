// The sale voucher on a TSPL label printer: the rows and their heights, the
// size line and pauses of the job, the VAT column, promotions with and
// without taxes per voucher letter, the on-account sale, and the cases that
// print nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/DocumentosPrueba.h"
#include "printing/uComprobanteTSPL.h"

namespace {

class ComprobanteTSPL : public BaseDocumentos {
 protected:
  static std::string T(int y, const std::string& texto) {
    return "TEXT 20," + std::to_string(y) + ",\"2\",0,1,1,\"" + texto + "\"\n";
  }
  static std::string Izq(const std::string& t, size_t n) {
    return t + std::string(n > t.size() ? n - t.size() : 0, ' ');
  }
  static TImportesTSPL Contado(double efectivo, double total) {
    TImportesTSPL i;
    i.Efectivo = Currency::FromDouble(efectivo);
    i.Total = Currency::FromDouble(total);
    return i;
  }
  // Every TEXT row of the label as "y|content".
  static std::vector<std::string> Filas(const TTrabajoImpresion& t) {
    std::vector<std::string> r;
    for (const auto& e : t)
      if (e.rfind("TEXT 20,", 0) == 0) {
        const size_t coma = e.find(',', 8);
        r.push_back(e.substr(8, coma - 8) + "|" + e.substr(coma + 12, e.size() - coma - 14));
      }
    return r;
  }
};

TEST_F(ComprobanteTSPL, UnRenglonPagadoEnEfectivoConVuelto) {
  LocalPOS.Encabezado1 = "Kiosco Centro";
  Linea("Alfajor", 1, 80, 80);
  ImprimirComprobantePorTSPL(renglones, "FCB", 57, false, "Ticketera", Contado(100, 80));
  const auto t = Trabajos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].titulo, "Kestrova - Documento");
  EXPECT_EQ(t[0].pausa, std::chrono::milliseconds(100));
  EXPECT_TRUE(t[0].conImpresionEnCurso);
  EXPECT_FALSE(ImpresionEnCurso());
  const auto& e = t[0].elementos;
  ASSERT_EQ(e.size(), 30u);
  EXPECT_EQ(e[0], "SIZE 80 mm,87 mm\n") << "three times the 29 elements";
  const TTrabajoImpresion cuerpo(e.begin() + 1, e.end());
  EXPECT_EQ(cuerpo[0], "CLS\n");
  EXPECT_EQ(cuerpo[1], "GAP 0,0\n");
  EXPECT_EQ(cuerpo[3], "REVERSE 0,5,600,25\n");
  EXPECT_EQ(cuerpo[6], "BAR 0,85,600,5\n");
  EXPECT_EQ(cuerpo[9], "BAR 0,145,600,5\n");
  EXPECT_EQ(cuerpo[12], "BAR 0,205,600,5\n");
  EXPECT_EQ(cuerpo[15], "BAR 0,260,600,5\n");
  EXPECT_EQ(cuerpo[20], "BAR 0,360,600,5\n");
  EXPECT_EQ(cuerpo[22], "REVERSE 0,375,600,30\n");
  EXPECT_EQ(cuerpo.back(), "PRINT 1,1\n");
  auto filas = Filas(cuerpo);
  ASSERT_EQ(filas.size(), 19u);
  EXPECT_EQ(filas[4].substr(0, 13), "120|FECHA:   ");
  filas[4] = "120";
  EXPECT_EQ(
      filas,
      (std::vector<std::string>{
          "10|          NO VALIDO COMO FACTURA ", "40|Kiosco Centro", "60|", "100|COMPROBANTE: 0003-00000057", "120",
          "160|PRODUCTO       DESC.", "180|IVA        CANTIDAD      TOTAL", "220|" + Izq("Alfajor", 50),
          "240|21.00     1.0000 X " + Izq("80.00", 10) + "   " + Izq("80.00", 15), "280|TOTAL:             $80.00",
          "300|TOTAL EFECTIVO:    $100.00", "320|TOTAL TARJETA:     $0.00", "340|VUELTO:            $20.00",
          "380|          NO VALIDO COMO FACTURA ", "400| ", "420| ", "440| ", "460| ", "480| "}));
}

// A promotion of 100 on a line at 21 %, held net whatever its "with taxes"
// mark: a B voucher lists it with its taxes (121); A and M keep 100.
TEST_F(ComprobanteTSPL, PromocionesSegunLaLetra) {
  struct Caso {
    std::string tipo, conImpuestos, importe;
  } casos[] = {{"FCB", "F", "-121.00"},
               {"FCA", "F", "-100.00"},
               {"FCM", "F", "-100.00"},
               {"FCA", "T", "-100.00"},
               {"FCB", "T", "-121.00"}};
  LocalPOS.VersionDatos = 34;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + c.conImpuestos);
    renglones.EmptyDataSet();
    Linea("Yerba", 2, 100, 200);
    renglones.Edit();
    renglones.FieldByName("rPromociones").SetAsFloat(100);
    renglones.FieldByName("sLeyendaTicket").SetAsString("2x1 Yerba");
    renglones.FieldByName("bPromocionConImpuestos").SetAsString(c.conImpuestos);
    renglones.Post();
    const auto filas = Filas(GenerarTextoComprobanteTSPL(renglones, c.tipo, 1, false, Contado(0, 100)));
    EXPECT_EQ(filas.at(9), "260|" + Izq("2X1 YERBA", 30) + "   " + Izq(c.importe, 15));
  }
  // Before version 22 every promotion is "PROMOCIONES" with its own amount.
  LocalPOS.VersionDatos = 21;
  EXPECT_EQ(Filas(GenerarTextoComprobanteTSPL(renglones, "FCB", 1, false, Contado(0, 100))).at(9),
            "260|" + Izq("PROMOCIONES", 30) + "   " + Izq("-100.00", 15));
}

// Three lines of 25.00 at 21 % with 10 % off each, as the sale screen
// computes them (net 20.66, promotion or discount 2.07, total 22.49): the
// voucher lists each line's part with VAT in cents (2.50), as the ticket
// prints it, so three of them are 7.50, not the 7.51 of the unrounded sum.
TEST_F(ComprobanteTSPL, LaPromocionYElDescuentoSumanLoQueMuestraCadaRenglon) {
  struct Caso {
    std::string campo, fila;
  } casos[] = {{"rPromociones", Izq("PROMO-1", 30)}, {"rDescuentos", Izq("DESCUENTO GENERAL", 30)}};
  LocalPOS.VersionDatos = 34;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    renglones.EmptyDataSet();
    for (int i = 0; i < 3; ++i) {
      Linea("Yerba", 1, 25, 22.49);
      renglones.Edit();
      renglones.FieldByName(c.campo).SetAsFloat(2.07);
      renglones.FieldByName("sLeyendaTicket").SetAsString("PROMO-1");
      renglones.FieldByName("bPromocionConImpuestos").SetAsString("F");
      renglones.Post();
    }
    const auto filas = Filas(GenerarTextoComprobanteTSPL(renglones, "FCB", 1, false, Contado(67.47, 67.47)));
    EXPECT_EQ(filas.at(13), "340|" + c.fila + "   " + Izq("-7.50", 15));
  }
}

TEST_F(ComprobanteTSPL, SinColumnaDeIVAEnCuentaCorrienteYDescuentos) {
  LocalPOS.sCondicionIVA = "Monotributista";
  Linea("Pan", 1, 50, 50);
  TImportesTSPL i = Contado(0, 40);
  i.DescuentoEfectivo = {"Pago en efectivo", Currency::FromInt(10)};
  const auto filas = Filas(GenerarTextoComprobanteTSPL(renglones, "FCC", 3, true, i));
  EXPECT_EQ(filas.at(6), "180|CANTIDAD      TOTAL");
  EXPECT_EQ(filas.at(8), "240|1.0000 X " + Izq("50.00", 10) + "   " + Izq("50.00", 15));
  EXPECT_EQ(filas.at(9), "260|" + Izq("PAGO EN EFECTIVO", 30) + "   " + Izq("-10.00", 15));
  EXPECT_EQ(filas.at(10), "300|TOTAL:             $40.00");
  EXPECT_EQ(filas.at(11), "320|EN CUENTA CORRIENTE");
  EXPECT_EQ(filas.at(12), "360|          NO VALIDO COMO FACTURA ");
}

TEST_F(ComprobanteTSPL, NadaSinFacturacionNiImpresoraInstalada) {
  Linea("Pan", 1, 50, 50);
  ImprimirComprobantePorTSPL(renglones, "FCB", 1, false, "127.0.0.1x", Contado(50, 50));
  ImprimirComprobantePorTSPL(renglones, "FCB", 1, false, kSinImpresora, Contado(50, 50));
  LocalPOS.iTipoPV = 0;
  ImprimirComprobantePorTSPL(renglones, "FCB", 1, false, "Ticketera", Contado(50, 50));
  EXPECT_TRUE(Trabajos().empty());
  EXPECT_FALSE(ImpresionEnCurso());
  // Another document holding the flag: refused, nothing written.
  LocalPOS.iTipoPV = 3;
  TTomaImpresionEnCurso otro;
  EXPECT_THROW(ImprimirComprobantePorTSPL(renglones, "FCB", 1, false, "Ticketera", Contado(50, 50)), Exception);
  EXPECT_TRUE(Trabajos().empty());
}

TEST_F(ComprobanteTSPL, ComillasDelNombreNoCortanElTexto) {
  Linea("Tornillo 1/4\" x 2", 1, 5, 5);
  const auto t = GenerarTextoComprobanteTSPL(renglones, "FCB", 1, false, Contado(5, 5));
  EXPECT_EQ(t.at(13), T(220, Izq("Tornillo 1/4\\[\"] x 2", 53)));
}

}  // namespace
