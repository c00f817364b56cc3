#pragma once
// The waiter-app pairing exchange: the request datagram the app sends to the
// pairing dialog (orders/screens/uEmparejarAppMeseros.h), the reply it gets,
// and the pace at which requests are read.
#include <cstdint>
#include <functional>
#include <string>

// The request: a UTF-8 JSON object whose four members are texts.
struct TSolicitudEmparejamiento {
  std::string idVendedor;    // the seller id the app holds ("" on a first pairing)
  std::string Codigo;        // the code it holds ("" on a first pairing)
  std::string CodigoNuevo;   // the code it proposes for a first pairing
  std::string sCodVendedor;  // the seller code it holds
};

// Raises Exception("Solicitud de emparejamiento inválida: " + reason) for a
// datagram that is not such an object (a member missing or not a text).
TSolicitudEmparejamiento LeerSolicitudEmparejamiento(const std::string& datagrama);

// A code the app may propose: 4 to 10 characters, none of them blank or a
// control character.
bool CodigoEmparejamientoValido(const std::string& codigo);

// The reply, written over several lines with two spaces of indentation:
// "idVendedor", "sCodVendedor", "codigo", "RangoDeMesasDesde" and
// "RangoDeMesasHasta" ("/RangoDeMesasDesde" and "/RangoDeMesasHasta" when
// "/RangoDeMesas" is on, else 1 and the company's iCantidadDeMesas).
std::string RespuestaEmparejamiento(const std::string& idVendedor, const std::string& sCodVendedor,
                                    const std::string& codigo);

// One request a second: Admitir is true for the first call and then only
// once a whole second has passed since the last admitted one.
class TRitmoSolicitudes {
 public:
  // Milliseconds of a steady clock; tests set it.
  std::function<int64_t()> RelojMs;
  TRitmoSolicitudes();
  bool Admitir();

 private:
  bool hubo_ = false;
  int64_t ultimo_ = 0;
};
