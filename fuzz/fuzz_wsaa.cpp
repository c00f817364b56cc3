// The login answers of WSAA as the program reads them: a signed request goes
// to the loopback server, whose answer (the input) is read for the ticket's
// expiry, token and sign. The key and certificate are made once with the
// openssl command.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ServidorRespuesta.h"
#include "einvoice/uAFIP.h"

namespace {

std::string llave, certificado;

std::string Leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto carpeta = std::filesystem::temp_directory_path() / ("kestrova-fuzz-wsaa-" + std::to_string(getpid()));
  std::filesystem::create_directories(carpeta);
  const std::string orden = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=fuzz -keyout '" +
                            (carpeta / "llave.pem").string() + "' -out '" + (carpeta / "cert.pem").string() +
                            "' >/dev/null 2>&1";
  if (std::system(orden.c_str()) != 0) std::abort();
  llave = Leer(carpeta / "llave.pem");
  certificado = Leer(carpeta / "cert.pem");
  std::filesystem::remove_all(carpeta);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  ServidorAFIP().Responder(std::string(reinterpret_cast<const char*>(datos), tamano));
  TAFIPFEv1::VaciarTickets();  // no ticket held: every input is a new login
  std::string token, sign, error;
  (void)TAFIPFEv1::ObtenerTokenSign("20000000001", "fuzz", llave, certificado, "wsfe", token, sign, error);
  return 0;
}
