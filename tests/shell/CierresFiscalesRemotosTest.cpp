// The fiscal closings a waiter's device asks the local server for, as the
// program wires them, against the second-generation HASAR printer's
// stand-in on the loopback: nobody at the station is asked or shown
// anything, and a closing the printer did not make reaches the device as
// an error.
#include <QApplication>

#include "core/uContextoPOS.h"
#include "fiscal/ServidoresFiscalesPrueba.h"
#include "restserver/uEnlacesServidor.h"
#include "shell/ContadorModal.h"
#include "shell/ShellPrueba.h"
#include "ui/uMessageDlg.h"

namespace {

using CierresFiscalesRemotos = ShellPrueba;

// The printer's answer to the day's closing with these fiscal flags.
std::string Respuesta(const std::string& fiscal) {
  return R"({"CerrarJornadaFiscal":{"Estado":{"Impresora":[],"Fiscal":[)" + fiscal + R"(]}}})";
}

TEST_F(CierresFiscalesRemotos, UnCierreQueLaImpresoraNoHizoVuelveComoErrorSinCajasEnLaEstacion) {
  ASSERT_TRUE(EnlacesServidor.CierreFiscal);
  LocalPOS.ProtocoloImpresora = "HASAR 2DA GEN HTTP";
  struct Caso {
    const char* nombre;
    bool z;
    Paso respuesta;
    std::string error;
  };
  const Caso casos[] = {
      {"Z rechazado",
       true,
       {Respuesta(R"("ErrorEjecucion")")},
       "No se pudo hacer el Cierre Z en la impresora fiscal Hasar."},
      {"Z sin respuesta",
       true,
       {"", 500},
       "No se pudo hacer el Cierre Z en la impresora fiscal Hasar. Posible error de conexión."},
      {"X rechazado",
       false,
       {Respuesta(R"("ErrorEjecucion")")},
       "No se pudo hacer el Cierre X en la impresora fiscal Hasar."},
      {"Z hecho", true, {Respuesta("")}, ""},
  };
  for (const Caso& c : casos) {
    ImpresoraHasar hasar({c.respuesta});
    LocalPOS.IPImpresora = hasar.Direccion();
    // A box the station would show is closed at once, and counted.
    Contador<Tfrmmessagedlg> cajas([](Tfrmmessagedlg& d) { d.reject(); });
    std::string error;
    try {
      EnlacesServidor.CierreFiscal(c.z);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.nombre;
    EXPECT_EQ(cajas.Veces, 0) << c.nombre;
    EXPECT_TRUE(cajas_.empty()) << c.nombre;
    ASSERT_FALSE(hasar.Comandos().empty()) << c.nombre;
    EXPECT_EQ(hasar.Comandos()[0], "CerrarJornadaFiscal") << c.nombre;
  }
}

}  // namespace
