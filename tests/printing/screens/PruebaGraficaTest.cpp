// The graphic test print: the drawing lands on the page, and a printer the
// system does not know raises instead of printing nowhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <filesystem>

#include "platform/Exception.h"
#include "printing/screens/uPruebaGrafica.h"
#include "support/AplicacionPrueba.h"

namespace {

TEST(PruebaGrafica, DibujaLaPaginaYRechazaUnaImpresoraDesconocida) {
  AplicacionPrueba<QGuiApplication> app;
  const std::string pdf = (std::filesystem::temp_directory_path() / "prueba-grafica.pdf").string();
  {
    QPdfWriter escritor(QString::fromStdString(pdf));
    DibujarPruebaGrafica(escritor);
  }
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  f.close();
  std::filesystem::remove(pdf);

  try {
    ImprimirPruebaGrafica("Impresora que no existe");
    FAIL() << "una impresora desconocida debe dar error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No se pudo imprimir en Impresora que no existe");
  }
}

}  // namespace
