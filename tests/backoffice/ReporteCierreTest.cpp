// The page-size closing report "CIERRECAJA": the closing shows it when the
// fiscal protocol is the second-generation HTTP printer without a ticket
// printer; drawn on a PDF it reads back with pdftotext. A failure to show it
// is told and the closing stays done.
#include <gtest/gtest.h>

#include <QPdfWriter>

#include <cstdio>

#include "backoffice/CierrePrueba.h"
#include "backoffice/screens/uReporteCierreCaja.h"
#include "platform/Exception.h"
#include "support/TestUtil.h"

namespace {

// The tool's errors are discarded and its exit status ignored, so a missing tool or an unreadable
// PDF also gives an empty text, which then shows up as failed searches in the caller.
std::string PdfATexto(const std::string& pdf) {
  std::string salida;
  FILE* p = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r");
  if (!p) return "";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) salida.append(buf, n);
  ::pclose(p);
  return salida;
}

class Reporte : public PantallaCierrePrueba {
 protected:
  void SetUp() override {
    PantallaCierrePrueba::SetUp();
    LocalPOS.ProtocoloImpresora = "HASAR 2DA GEN HTTP";
    LocalPOS.UsarImpresoraPOS = false;
    LocalPOS.Impresora = "Ticketera";
    // These 500 in cash on top of the box's opening 1000 make the 1500 that the closing expects.
    Movimiento("m1", "V1", "", "EFECTIVO", 500, "T1");
  }
};

TEST_F(Reporte, UnCierreConSobranteEnPdf) {
  const std::string pdf = CarpetaDePrueba() + "/cierre.pdf";
  TfrmCerrarCaja& p = Mostrada();
  int mostrados = 0;
  std::vector<std::string> nombres;
  p.MostrarReporte = [&](const TEncabezadoCierre& e, const std::vector<TFilaInforme>& filas) {
    // Counted before the ASSERT, which on failure leaves only this lambda and not the test.
    ++mostrados;
    for (const TFilaInforme& f : filas) nombres.push_back(f.Nombre);
    // The writer is local to the callback, so the file is finished and closed before pdftotext
    // reads it.
    QPdfWriter escritor(QString::fromStdString(pdf));
    ASSERT_TRUE(PintarReporteCierre("cierrecaja", escritor, e, filas));
  };
  p.dbgBilletesXMovCaja->item(0, 1)->setText("2");  // 2000 against 1500
  p.actGrabarExecute();
  ASSERT_EQ(p.result(), 1);
  ASSERT_EQ(mostrados, 1);
  // Row names are compared whole, with their two spaces of indent; the PDF search below drops the
  // indent because the extracted layout does not keep exact spacing.
  EXPECT_NE(std::find(nombres.begin(), nombres.end(), "  SOBRANTE DE CAJA EN CIERRE - Sobrante"), nombres.end());
  const std::string texto = PdfATexto(pdf);
  for (const char* t : {"CIERRE DE CAJA", "SALDO INICIAL", "SOBRANTE DE CAJA EN CIERRE - Sobrante", "ARQUEO DE BILLETES",
                        "Punto de Venta:", "0003", "Inicio de Caja:", "19/12/2026 08:00:00", "NOMBRE", "CANTIDAD",
                        "$ 2.000,00", "$ 500,00"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
  EXPECT_TRUE(TrabajosSpool().empty()) << "no ticket";
}

TEST_F(Reporte, UnFalloAlMostrarloSeAvisaYElCierreQuedaHecho) {
  TfrmCerrarCaja& p = Mostrada();
  p.MostrarReporte = [](const TEncabezadoCierre&, const std::vector<TFilaInforme>&) {
    throw Exception("sin papel");
  };
  p.actGrabarExecute();
  EXPECT_EQ(p.result(), 1);
  EXPECT_EQ(mensajes.back(), "Error|No se puede imprimir el cierre de caja. Error: sin papel");
  // Exactly one box has a closing date, so the exception thrown by the callback did not undo the
  // closing.
  EXPECT_EQ(Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NOT NULL"), "1");
}

// Only "cierrecaja" (any case) is a layout; the report spreads over pages.
TEST_F(Reporte, NombreDelDisenoYVariasPaginas) {
  const std::string pdf = CarpetaDePrueba() + "/largo.pdf";
  std::vector<TFilaInforme> filas;
  for (int i = 0; i < 80; ++i) filas.push_back({"Fila " + std::to_string(i), 1, Pesos(i)});
  {
    // Each writer has its own scope because both use the same path: the first must release the
    // file before the second opens it.
    QPdfWriter escritor(QString::fromStdString(pdf));
    EXPECT_FALSE(PintarReporteCierre("recibo", escritor, {}, filas));
  }
  {
    QPdfWriter escritor(QString::fromStdString(pdf));
    ASSERT_TRUE(PintarReporteCierre("CierreCaja", escritor, {"0003", "INFORME", "cajero", "", "", "", ""}, filas));
  }
  const std::string texto = PdfATexto(pdf);
  // No other row name contains this text ("Fila 10" does not), so the match proves the first row
  // was drawn, as the next check does for the last one.
  EXPECT_NE(texto.find("Fila 0"), std::string::npos);
  EXPECT_NE(texto.find("Fila 79"), std::string::npos);
  // pdftotext ends each page with a form feed. One page gives a single one, where the first and
  // last positions coincide; two pages make them differ.
  EXPECT_NE(texto.find('\f'), texto.rfind('\f')) << "more than one page";
}

}  // namespace
