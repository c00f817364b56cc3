// The tax agency's QR of a voucher a waiter's device asks to reprint, as the
// program wires it: the request's numbers become the QR's integers only
// when an integer holds them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Exception.h"
#include "restserver/uEnlacesServidor.h"
#include "shell/ShellPrueba.h"

namespace {

using QRFacturaRemota = ShellPrueba;

TEST_F(QRFacturaRemota, UnNumeroQueNingunEnteroGuardaRechazaLaReimpresion) {
  ASSERT_TRUE(EnlacesServidor.DireccionQRFactura);
  const std::string base = R"("fecha":"2026-12-01","importe":121.5,"moneda":"PES","ctz":1,"tipoCodAut":"E",)"
                           R"("codAut":71234567890123)";
  const std::string bueno = R"({"cuit":30712345678,"ptoVta":3,"tipoCmp":6,"nroCmp":15,"tipoDocRec":99,)"
                            R"("nroDocRec":0,)" +
                            base + "}";
  EXPECT_NE(EnlacesServidor.DireccionQRFactura(bueno).find("https://www.afip.gob.ar/fe/qr/?p="), std::string::npos);
  for (const char* campo : {"cuit", "ptoVta", "tipoCmp", "nroCmp", "tipoDocRec", "nroDocRec"}) {
    SCOPED_TRACE(campo);
    std::string pedido = R"({"cuit":30712345678,"ptoVta":3,"tipoCmp":6,"nroCmp":15,"tipoDocRec":99,"nroDocRec":0,)";
    const std::string nombre = std::string("\"") + campo + "\":";
    const size_t i = pedido.find(nombre) + nombre.size();
    pedido.replace(i, pedido.find_first_of(",}", i) - i, "1e30");
    EXPECT_THROW(EnlacesServidor.DireccionQRFactura(pedido + base + "}"), EConvertError);
  }
}

}  // namespace
