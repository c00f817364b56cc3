// The local HTTP server's request reader on whatever a client may send: the
// first byte of the input sets how the rest is cut into receives (a client
// writing in pieces), and every request read goes through what the router
// takes out of it (route key, query list, the logged URI, bearer token,
// device address, body lines).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "restserver/uAutenticacionHTTP.h"
#include "restserver/uLectorHTTP.h"
#include "restserver/uRutasHTTP.h"

namespace {

class FuenteFuzz : public TFuenteBytes {
 public:
  FuenteFuzz(const uint8_t* datos, size_t tamano, size_t pedazo) : d_(datos), n_(tamano), pedazo_(pedazo) {}
  ssize_t Recibir(char* b, size_t n, int) override {
    if (pos_ >= n_) return 0;
    // Every seventh receive times out, as a client pausing.
    if (++llamadas_ % 7 == 0) return -1;
    const size_t toma = std::min({n, pedazo_, n_ - pos_});
    std::memcpy(b, d_ + pos_, toma);
    pos_ += toma;
    return static_cast<ssize_t>(toma);
  }

 private:
  const uint8_t* d_;
  size_t n_, pos_ = 0, pedazo_;
  unsigned llamadas_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  const size_t pedazo = 1 + datos[0] % 64;
  FuenteFuzz fuente(datos + 1, tamano - 1, pedazo);
  TLectorHTTP lector(fuente);
  TLimitesHTTP limites;
  // Small bounds so the fuzzer reaches them; no real waits (the source never blocks).
  limites.LargoMaximoLinea = 256;
  limites.MaximoCabeceras = 8;
  limites.CuerpoMaximo = 4096;
  for (int i = 0; i < 16; ++i) {
    TSolicitudHTTP s;
    const TResultadoLectura r = LeerSolicitud(lector, s, limites);
    if (r.Tipo != TResultadoLectura::Solicitud) break;
    if (s.Cuerpo.size() > static_cast<size_t>(limites.CuerpoMaximo)) __builtin_trap();
    for (const std::string& c : s.Cabeceras)
      if (c.size() > limites.LargoMaximoLinea) __builtin_trap();
    (void)ClaveDeRuta(s.URI);
    TListaConsulta q = ListaDeConsulta(s.URI);
    q.Quitar("param_codigo");
    if (q.Tiene("param_codigo")) __builtin_trap();
    (void)URIParaRegistro(s.URI);
    (void)ObtenerBearerToken(s.Cabeceras);
    (void)ObtenerMacDispositivo(s.Cabeceras);
    const std::string texto = TextoComoLineas(s.Cuerpo);
    if (!texto.empty() && texto.back() != '\n') __builtin_trap();
    (void)CabeceraRespuesta(s.Protocolo, 200, {}, texto.size(), s.CerrarDespues, {});
  }
  return 0;
}
