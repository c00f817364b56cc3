// A stand-in of the card processor's CliSiTef library for the tests: the
// three calls the main window makes, answering as the environment says, and
// a record of what it was given that the test reads back through the same
// library handle.
//
//   CLISITEF_PRUEBA_RETORNO  the configuration call's result (default 0)
//   CLISITEF_PRUEBA_PINPAD   "1": a PIN pad is present (default none)
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::string gUltimaConfiguracion;
std::string gMensaje;
int gConfiguraciones = 0;
}  // namespace

extern "C" {

int ConfiguraIntSiTefInterativoEx(const char* servidor, const char* comercio, const char* terminal, short,
                                  const char* parametros) {
  ++gConfiguraciones;
  gUltimaConfiguracion = std::string(servidor) + "|" + comercio + "|" + terminal + "|" + parametros;
  const char* r = std::getenv("CLISITEF_PRUEBA_RETORNO");
  return r != nullptr ? std::atoi(r) : 0;
}

int VerificaPresencaPinPad() {
  const char* p = std::getenv("CLISITEF_PRUEBA_PINPAD");
  return p != nullptr && std::strcmp(p, "1") == 0 ? 1 : 0;
}

int EscreveMensagemPermanentePinPad(const char* mensaje) {
  gMensaje = mensaje;
  return 0;
}

// For the tests.
const char* ClisitefPruebaUltimaConfiguracion() { return gUltimaConfiguracion.c_str(); }
const char* ClisitefPruebaMensaje() { return gMensaje.c_str(); }
int ClisitefPruebaConfiguraciones() { return gConfiguraciones; }
}
