// The date and the amounts of a printed document as the shop reads them: a
// sale stored in UTC prints its local date and time on the A4 voucher, the
// roll and the delivery note, and every formatted amount of a report is
// written with the locale's separators (es_AR "1.234.567,89").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "printing/ReportesPrueba.h"
#include "printing/uReporte.h"
#include "printing/uReportesComprobante.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"

namespace {

using pdfprueba::Texto;

const char* ZonaBuenosAires() {
  return std::filesystem::exists("/usr/share/zoneinfo/America/Argentina/Buenos_Aires") ? "America/Argentina/Buenos_Aires"
                                                                                       : "<-03>3";
}

class FechasEImportesImpresos : public BaseReportes {
 protected:
  void SetUp() override {
    BaseReportes::SetUp();
    // 22:30 of 5 March in Buenos Aires is 01:30 of the 6th in UTC.
    Venta("v", "FCA", "", "c1", "Responsable Inscripto", 1234567.89);
    Sql("UPDATE Ventas SET fDocumento = '2026-03-06T01:30:00.000', fCarga = '2026-03-06T01:30:00.000', "
        "rTotNeto = 1020303.21 WHERE id = 'v'");
    Item("v", 1, "Heladera", 1234567.89, 0);
    Sql("CREATE TABLE MovStock (id TEXT(36) PRIMARY KEY, Comprobante TEXT(20), fMovimiento TEXT(24));"
        "CREATE TABLE MovStockItems (id TEXT(36), idMovStock TEXT(36), idProducto TEXT(36), rCantidad REAL);"
        "INSERT INTO Productos VALUES ('p', 'Heladera', 'HEL-1', '');"
        "INSERT INTO MovStock VALUES ('m', 'R-0001', '2026-03-06T01:30:00.000');"
        "INSERT INTO MovStockItems VALUES ('mi', 'm', 'p', 1234567.89);");
  }

  std::string A4() {
    TReporte r;
    EXPECT_TRUE(CargarReporte(r, CargarVentaImpresion("v"), false, {}));
    return Texto(r.ExportarPDF().toStdString());
  }
  std::string Rollo() {
    TReporte r;
    EXPECT_TRUE(CargarReporte80mm(r, CargarVentaImpresion("v"), {}));
    return Texto(r.ExportarPDF().toStdString());
  }
  std::string Remito() {
    TReporte r;
    EXPECT_TRUE(CargarReporteRemito(r, "m"));
    return Texto(r.ExportarPDF().toStdString());
  }

  ZonaHoraria zona_{ZonaBuenosAires()};
};

TEST_F(FechasEImportesImpresos, LosDocumentosMuestranLaFechaLocal) {
  LocaleDelPrograma locale("es_AR.UTF-8");
  ASSERT_TRUE(locale.Disponible) << "falta el locale es_AR.UTF-8";
  for (const auto& [documento, texto] : {std::pair{"A4", A4()}, {"rollo", Rollo()}, {"remito", Remito()}}) {
    SCOPED_TRACE(documento);
    EXPECT_NE(texto.find("Fecha: 05/03/2026 22:30"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("2026-03-06"), std::string::npos) << texto;
  }
}

TEST_F(FechasEImportesImpresos, LosImportesUsanLosSeparadoresDelLocale) {
  struct Caso {
    const char* locale;
    const char* total;
    const char* neto;
  };
  for (const Caso& c : {Caso{"es_AR.UTF-8", "1.234.567,89", "1.020.303,21"},
                        Caso{"en_US.UTF-8", "1,234,567.89", "1,020,303.21"}}) {
    SCOPED_TRACE(c.locale);
    LocaleDelPrograma locale(c.locale);
    ASSERT_TRUE(locale.Disponible) << "falta el locale " << c.locale;
    const std::string a4 = A4(), rollo = Rollo(), remito = Remito();
    EXPECT_NE(a4.find(c.total), std::string::npos) << a4;
    EXPECT_NE(a4.find(c.neto), std::string::npos) << a4;
    EXPECT_NE(rollo.find(c.total), std::string::npos) << rollo;
    EXPECT_NE(remito.find(c.total), std::string::npos) << remito;

    // Any template's "#,##0.00" field, as quotes and label sheets use it.
    TReporte r;
    r.CargarDefinicion(R"({"pagina": {"ancho": 100, "alto": 50}, "bandas": [{"tipo": "inicio", "alto": 10,
      "objetos": [{"x": 0, "y": 0, "ancho": 90, "alto": 6, "texto": "$[precio]", "formato": "#,##0.00"}]}]})");
    r.Maestro["precio"] = "-1234567.885";
    const std::string etiqueta = Texto(r.ExportarPDF().toStdString());
    EXPECT_NE(etiqueta.find(std::string("$-") + c.total), std::string::npos) << etiqueta;
  }
}

}  // namespace
