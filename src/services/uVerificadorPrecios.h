#pragma once
// The price-checker server: terminals on the shop's network connect over TCP,
// send a scanned code as one line (ended by LF) and get back the product's
// name and price wrapped in the terminal's own display commands.
//
// Each connected terminal is served on a thread of its own, and each lookup
// runs on a database connection opened for that request, never the main
// thread's shared one. The number of terminals served at once is bounded (a
// terminal beyond the bound is accepted and closed at once), a terminal that
// sends nothing for InactividadMs is dropped, and a line longer than
// kLargoMaximoLineaVerificador without its LF ends the connection. Bytes left
// without their LF when a terminal goes are never answered.
//
// The port and listening address are settings (LocalPOS.PuertoVerificadorPrecios,
// LocalPOS.DireccionVerificadorPrecios), read together under
// BloqueoConfiguracion each time the server starts listening; 0 or empty
// means 9101 on every local IPv4 address.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Currency.h"
#include "platform/TThread.h"

inline constexpr int kPuertoVerificadorPrecios = 9101;
inline constexpr size_t kLargoMaximoLineaVerificador = 1024;

// The answer to one received line: the line unchanged, then the display
// commands with the product name (TextoParaVisor of it) and the price with
// two decimals and "." (MonedaATextoPunto), or "NO ENCONTRADO" and a blank
// price when not found.
std::string RespuestaVerificadorPrecios(const std::string& linea, bool encontrado, const std::string& sNombre,
                                        Currency rPrecioU);

// A UTF-8 text as the terminals' single-byte display can show it: accented
// Latin letters lose their accent, any other character outside ASCII becomes
// "?", and control bytes (which would break the answer's frame) become blanks.
std::string TextoParaVisor(const std::string& texto);

class TVerificadorPrecioTCP : public TThread {
 public:
  // The thread is marked to free itself when its run ends (the main window
  // starts it and never stops it); an owner that wants to wait for it and
  // delete it clears FreeOnTerminate before Start().
  explicit TVerificadorPrecioTCP(bool CreateSuspended, uint32_t StackSize = 0);
  ~TVerificadorPrecioTCP() override;

  // Terminals served at once; one more is closed as soon as it connects.
  std::atomic<int> MaximoConexiones{16};
  // A terminal that sends nothing this long is dropped; also the bound of
  // one answer's write to a terminal that does not read.
  std::atomic<int> InactividadMs{30000};

  // The port the server listens on; 0 while it does not listen.
  int PuertoEscuchado() const { return puerto_.load(); }
  // Terminals connected and being served now.
  int ConexionesAbiertas() const { return abiertas_.load(); }

 protected:
  // Keeps the server listening until terminated; a failure to listen ends
  // the run with that error.
  void Execute() override;

 private:
  struct TTerminal;

  void Escuchar();
  void Aceptar();
  void Atender(const std::shared_ptr<TTerminal>& terminal);
  // One request of the terminal: reads a line, looks it up, answers. False
  // when the connection must end (gone, silent too long, line too long,
  // write failed, server stopping).
  bool Conexion(TTerminal& terminal);
  bool LeerLinea(TTerminal& terminal, std::string& linea);
  bool Enviar(TTerminal& terminal, const std::string& datos);
  // Joins the threads of terminals that are done; all of them when `todas`
  // (after asking them to stop).
  void Recoger(bool todas);
  void CerrarEscucha();

  int escucha_ = -1;
  std::atomic<int> puerto_{0};
  std::atomic<int> abiertas_{0};
  std::atomic<bool> detener_{false};
  std::mutex mTerminales_;
  std::list<std::shared_ptr<TTerminal>> terminales_;
};

// The server of this process, while one exists (set by the constructor,
// cleared by the destructor).
extern std::atomic<TVerificadorPrecioTCP*> VerificadorPrecios;

// Start-up from the main window: when LocalPOS.bUsarVerificadorDePrecios is
// set and no server exists yet, creates one (suspended, 4 MiB stack) and
// starts it. True when it started one.
bool IniciarVerificadorPrecios();
