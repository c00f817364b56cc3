// The exception registry the main window owns: an error handed to it is
// written to its file with its origin and shown, one left by a queued call
// only written;
// an exception that ends the program is written before it ends; and once the
// registry is gone the process's handlers are what they were.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/TThread.h"
#include "shell/uRegistroExcepciones.h"
#include "support/AplicacionPrueba.h"
#include "support/TestUtil.h"

namespace {

std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> lineas;
  size_t inicio = 0;
  for (size_t fin; (fin = texto.find('\n', inicio)) != std::string::npos; inicio = fin + 1)
    lineas.push_back(texto.substr(inicio, fin - inicio));
  return lineas;
}

TEST(RegistroExcepciones, CadaErrorQuedaConSuOrigenYSeMuestra) {
  AplicacionPrueba<QCoreApplication> app;
  // The log folder does not exist yet: naming the file makes it.
  const std::string archivo = CarpetaDePrueba() + "/registro/log/Exception.log";
  const std::terminate_handler antes = std::get_terminate();
  std::vector<std::string> mostrados;
  {
    TRegistroExcepciones r;
    EXPECT_EQ(TRegistroExcepciones::Activo(), &r);
    r.Mostrar = [&](const std::string& texto) { mostrados.push_back(texto); };
    // Before the file is named the error is still shown.
    r.Registrar("Antes", std::make_exception_ptr(std::runtime_error("sin archivo")));
    r.EstablecerArchivo(archivo);
    EXPECT_EQ(r.Archivo(), archivo);

    const struct {
      const char* origen;
      std::exception_ptr error;
    } casos[] = {
        {"Incializar", std::make_exception_ptr(std::runtime_error("no existe la tabla Productos"))},
        {"Otro", std::make_exception_ptr(42)},
    };
    for (const auto& c : casos) r.Registrar(c.origen, c.error);
    // A call queued to the main thread that lets its error escape.
    TThread::Queue([] { throw std::runtime_error("fallo diferido"); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const std::vector<std::string> lineas = Lineas(LeerArchivo(archivo));
    const char* const esperadas[] = {" Incializar: no existe la tabla Productos", " Otro: error desconocido",
                                     " Queue: fallo diferido"};
    ASSERT_EQ(lineas.size(), std::size(esperadas)) << LeerArchivo(archivo);
    for (size_t i = 0; i < lineas.size(); ++i) {
      // "yyyy-mm-dd hh:nn:ss" first.
      EXPECT_EQ(lineas[i].find(esperadas[i]), 19u) << lineas[i];
      EXPECT_EQ(lineas[i][4], '-');
      EXPECT_EQ(lineas[i][13], ':');
    }
    // The queued call's error is written, not shown.
    EXPECT_EQ(mostrados,
              (std::vector<std::string>{"sin archivo", "no existe la tabla Productos", "error desconocido"}));
  }
  // Gone: nothing of it is left in the process.
  EXPECT_EQ(TRegistroExcepciones::Activo(), nullptr);
  EXPECT_EQ(std::get_terminate(), antes);
  const std::string escrito = LeerArchivo(archivo);
  TThread::Queue([] { throw std::runtime_error("después"); });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(LeerArchivo(archivo), escrito);
  EXPECT_EQ(mostrados.size(), 3u);
}

TEST(RegistroExcepcionesDeathTest, UnErrorQueTerminaElProgramaQuedaEnElArchivo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string archivo = CarpetaDePrueba() + "/terminado/Exception.log";
  EXPECT_DEATH(
      {
        TRegistroExcepciones r;
        r.EstablecerArchivo(archivo);
        // Nothing catches an exception that leaves a thread's function.
        std::thread([] { throw std::runtime_error("fallo sin manejar"); }).join();
      },
      "");
  EXPECT_NE(LeerArchivo(archivo).find(" terminate: fallo sin manejar"), std::string::npos) << LeerArchivo(archivo);
}

}  // namespace
