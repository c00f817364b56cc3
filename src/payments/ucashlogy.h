#pragma once
// The Cashlogy cash machine: its text command protocol over one TCP
// connection and TCashlogyThread, the worker that runs one command.
//
// Wire: plain ASCII, "#" between fields, no other framing. The commands:
//   0 initialise "#I#"      1 end "#E#"      4 levels "#Y2#"
//   2 collect    "#C#<reference>#<point of sale>#<cents>#0#0#0#1#0#1#0#0#"
//   3 pay out    "#P#<cents>#0#0#0#"
// where <cents> is the amount times 100 to the nearest whole number.
//
// A reply may arrive in several segments. It is read until it ends in "#"
// and holds the fields its command reads (a levels reply: until it ends in
// "#" and nothing more comes for 200 ms), at most 1023 bytes, within the
// time-out of its command ("/CashlogyEsperaCobroMs" for a collect or a
// pay-out, which waits for the customer; "/CashlogyEsperaMs" for the
// others). A time-out or a broken connection fails the command and closes
// the socket; the next command connects again.
//
// The connection is the process's one: opened to "/CashlogyIP" (an IPv4
// address or host, port 8092, or "host:port") by the first command that
// needs it, kept open between commands and closed after any failure and by
// CerrarConexionCashlogy at the end of the program. One lock covers
// connect, send and receive, so two threads' commands never interleave: a
// command waits until the previous one has its reply.
#include <cstdint>
#include <string>

#include "platform/Currency.h"
#include "platform/TThread.h"

inline constexpr int kPuertoCashlogy = 8092;

enum TModoCashlogy : int32_t {
  kCashlogyInicializar = 0,
  kCashlogyFinalizar = 1,
  kCashlogyCobrar = 2,
  kCashlogyPagar = 3,
  kCashlogyNiveles = 4,
};

// One command and its outcome.
struct TOrdenCashlogy {
  int32_t Modo = kCashlogyInicializar;
  std::string Referencia;    // collect: the operation's GUID
  std::string PuntoDeVenta;  // collect: the point-of-sale number in decimal
  Currency Importe;          // collect and pay-out
  // Results.
  bool Exito = false;
  Currency PrimerImporte, SegundoImporte;  // the second is what was handed over
  bool FueraDeLimite = false;              // "WR:LEVEL": some notes or coins beyond their limits
  std::string RespuestaNiveles;            // levels: the whole reply
};

// The command text of the order's mode ("" for an unknown mode).
std::string ComandoCashlogy(const TOrdenCashlogy& orden);
// The amount in whole cents (19.99 gives 1999), to the nearest cent.
std::string CentavosCashlogy(Currency importe);
// Whether `respuesta` is a whole reply of that mode (a levels reply is
// whole once it ends in "#"; the reader then waits for silence).
bool RespuestaCashlogyCompleta(int32_t modo, const std::string& respuesta);
// Applies the reply rules of the order's mode to `respuesta`: sets Exito,
// the amounts, FueraDeLimite and RespuestaNiveles. A reply with fewer
// fields than its rule reads, a status other than "0" or "WR:LEVEL", or an
// amount that is not a whole number fails.
void InterpretarRespuestaCashlogy(TOrdenCashlogy& orden, const std::string& respuesta);

// Runs the order on the machine (connecting when needed) and interprets the
// reply; any failure is logged and leaves Exito false. Blocking: for worker
// threads (the cash closing's reader calls it on its own).
void EjecutarCashlogy(TOrdenCashlogy& orden);
// Closes the process's connection when open.
void CerrarConexionCashlogy();

// One command on a thread of its own. Created suspended; the owner sets the
// order, its end event (SetOnTerminate, run on the main thread) and
// FreeOnTerminate, and starts it. The end event reads Orden.
class TCashlogyThread : public TThread {
 public:
  explicit TCashlogyThread(bool CreateSuspended = true);
  ~TCashlogyThread() override { TerminarYEsperar(); }
  TOrdenCashlogy Orden;

 protected:
  void Execute() override { EjecutarCashlogy(Orden); }
};
