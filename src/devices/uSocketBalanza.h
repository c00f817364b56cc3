#pragma once
// A blocking TCP client for the label scales: connect with a time-out, send,
// receive what has arrived or one CR-LF line, each with its own wait. Every
// call reports its outcome through Error()/TextoError() instead of throwing;
// a read that waited in vain is an error too (kTiempo). The socket closes
// when the object goes away.
#include <cstddef>
#include <string>

class TSocketBalanza {
 public:
  static constexpr int kSinError = 0;
  static constexpr int kConexion = 1;
  static constexpr int kEscritura = 2;
  static constexpr int kLectura = 3;
  static constexpr int kTiempo = 4;
  static constexpr int kCerrado = 5;
  // The longest line RecibirLinea waits for.
  static constexpr size_t kLineaMaxima = 64 * 1024;

  TSocketBalanza() = default;
  ~TSocketBalanza();
  TSocketBalanza(const TSocketBalanza&) = delete;
  TSocketBalanza& operator=(const TSocketBalanza&) = delete;

  // Connects to host:puerto within `esperaMs`, trying each address of the
  // host; False with the system's description of the failure
  // ("Connection refused", ...).
  bool Conectar(const std::string& host, int puerto, int esperaMs);
  bool Conectado() const { return fd_ >= 0; }
  // Writes every byte; False when the connection is broken or takes nothing
  // for `esperaMs`.
  bool Enviar(const std::string& bytes, int esperaMs = 5000);
  // Waits up to `esperaMs` for data and hands out what has arrived (what a
  // line read left pending first). Empty with kTiempo when nothing came,
  // kCerrado when the peer closed the connection.
  std::string RecibirDisponible(int esperaMs);
  // One line ended by CR LF (the terminator removed), waiting up to
  // `esperaMs`; on time-out empty with kTiempo, the bytes received kept for
  // the next read. A run of `maximo` bytes without the terminator is handed
  // out as it is (the rest kept), so a device that never ends its line does
  // not fill the memory.
  std::string RecibirLinea(int esperaMs, size_t maximo = kLineaMaxima);
  void Cerrar();

  int Error() const { return error_; }
  const std::string& TextoError() const { return texto_; }

 private:
  // Appends to pendiente_ what arrives within `esperaMs`; False with the
  // error set when nothing did.
  bool Leer(int esperaMs);
  void Fallo(int codigo, const std::string& texto);

  int fd_ = -1;
  std::string pendiente_;
  int error_ = kSinError;
  std::string texto_;
};
