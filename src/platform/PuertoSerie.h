#pragma once
// A serial port on POSIX termios: raw bytes, 8 data bits, 1 or 2 stop bits,
// no parity or even parity, no flow control. Every operation reports its outcome through
// UltimoError/TextoError instead of throwing, so device code can log the text
// and try again. The port closes when the object goes away.
#include <chrono>
#include <cstddef>
#include <string>

class TPuertoSerie {
 public:
  // Outcome codes of the last operation.
  static constexpr int kSinError = 0;
  static constexpr int kErrorApertura = 1;
  static constexpr int kErrorConfiguracion = 2;
  static constexpr int kErrorEscritura = 3;
  static constexpr int kErrorLectura = 4;
  static constexpr int kErrorTiempo = 5;
  static constexpr int kPuertoCerrado = 6;
  // The longest line LeerHasta waits for.
  static constexpr size_t kLineaMaxima = 64 * 1024;

  TPuertoSerie() = default;
  ~TPuertoSerie();
  TPuertoSerie(const TPuertoSerie&) = delete;
  TPuertoSerie& operator=(const TPuertoSerie&) = delete;

  // Opens the device at the given speed (a standard rate: 1200 to 230400),
  // with even parity when asked and 1 or 2 stop bits; False when it could not
  // be opened or configured.
  bool Abrir(const std::string& dispositivo, int baudios, bool paridadPar = false, int bitsParada = 1);
  // Changes the speed of the open port at once; False when the rate is not
  // supported or the port is closed.
  bool CambiarVelocidad(int baudios);
  bool Abierto() const { return fd_ >= 0; }
  // Discards what was received and not read, and what was written and not
  // yet sent.
  void Purgar();
  // Discards only what was received and not read.
  void PurgarEntrada();
  // Writes every byte, waiting at most the write time-out for the device to
  // take them.
  bool Escribir(const std::string& bytes);
  // The bytes received before the terminator (which is consumed and not
  // returned). When the terminator does not arrive within the time-out the
  // answer is empty, UltimoError is kErrorTiempo and the bytes received so
  // far stay pending for the next read. A line holds at most `maximo` bytes:
  // a run longer than that without the terminator is no line (the answer is
  // empty, UltimoError kErrorLectura) and its first `maximo` bytes are
  // dropped, so a device that never ends its line does not fill the memory.
  std::string LeerHasta(char terminador, int tiempoMs, size_t maximo = kLineaMaxima);
  // One byte, waiting at most `tiempoMs` for it; False (UltimoError
  // kErrorTiempo) when none arrived in time.
  bool LeerByte(char& byte, int tiempoMs);
  // Waits up to `esperaMs` for data, then hands out what has arrived, at most
  // `maximo` bytes (what was left pending first). Empty with UltimoError
  // kErrorTiempo when nothing arrived, kErrorLectura when the device went
  // away.
  std::string LeerDisponible(size_t maximo, int esperaMs);
  // Exactly `cuantos` bytes, waiting at most `tiempoMs` in all; when they do
  // not arrive in time the answer is empty, UltimoError is kErrorTiempo and
  // the bytes received stay pending.
  std::string LeerExacto(size_t cuantos, int tiempoMs);
  // Raises or lowers the data-terminal-ready line; False (kErrorConfiguracion,
  // with the reason) when the device has no such line, as a pseudo-terminal.
  bool AsignarDTR(bool activo);
  // Waits until everything written has left the port.
  void Drenar();
  // The state of the data-set-ready line; False when the device cannot tell
  // (a pseudo-terminal has no modem lines).
  bool DSR() const;
  void Cerrar();

  int UltimoError() const { return error_; }
  // Empty when the last operation succeeded.
  const std::string& TextoError() const { return textoError_; }

 private:
  void Fallo(int codigo, const std::string& texto);
  void Exito();
  // Waits until `limite` for bytes and appends them to pendiente_; False
  // (with the error set) on time-out, a read error or when the device went
  // away.
  bool Recibir(std::chrono::steady_clock::time_point limite);

  int fd_ = -1;
  std::string pendiente_;  // received bytes not yet handed out
  int error_ = kSinError;
  std::string textoError_;
};
