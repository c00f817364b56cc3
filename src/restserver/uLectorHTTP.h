#pragma once
// Reading one HTTP request off a byte stream, and the texts of the answer's
// head. No sockets here: a connection hands its socket in as a TFuenteBytes,
// the fuzz driver a buffer, so the reader with its limits is the same code
// in both.
//
// The limits (TLimitesHTTP) keep one client from holding a thread or memory
// without bound: a line longer than 8 KiB or more than 100 header lines is
// answered 431, a body announced beyond 8 MiB is answered 413 before a byte
// of it is read, a Content-Length that is not a plain decimal number is
// answered 400, a request with a Transfer-Encoding (a chunked body) is
// answered 501; each of them closes the connection afterwards. The request
// line and every header line must arrive within 30 s of the moment the
// connection starts waiting for them (its start, or the previous answer),
// the whole body within 30 s of the end of the head; a client slower than
// that, or gone, ends the connection without an answer. The body's buffer
// grows with the bytes that arrive, not with the length announced.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the bytes come from.
class TFuenteBytes {
 public:
  virtual ~TFuenteBytes() = default;
  // Waits up to `plazoMs` for bytes and copies at most `n` of them into `b`:
  // the count (> 0), 0 when the peer closed, -1 on a time-out or an error.
  virtual ssize_t Recibir(char* b, size_t n, int plazoMs) = 0;
};

struct TLimitesHTTP {
  size_t LargoMaximoLinea = 8192;
  size_t MaximoCabeceras = 100;
  int64_t CuerpoMaximo = 8 * 1024 * 1024;
  std::chrono::milliseconds PlazoCabecera{30000};
  // The whole body, from the end of the head.
  std::chrono::milliseconds PlazoCuerpo{30000};
  // Each wait for more bytes of a body (and for an answer to be taken).
  std::chrono::milliseconds PlazoInactividad{120000};
};

enum class TLectura { Ok, Cerrada, Plazo, Larga };

// Buffered line and block reads over a source.
class TLectorHTTP {
 public:
  using Reloj = std::chrono::steady_clock;
  explicit TLectorHTTP(TFuenteBytes& fuente) : fuente_(fuente) {}

  // One line ended by LF (a CR before it is dropped), without its end; Larga
  // once more than `maximo` bytes came without an end; Plazo when `limite`
  // passes first.
  TLectura LeerLinea(std::string& linea, size_t maximo, Reloj::time_point limite);
  // Exactly `n` bytes appended to `destino`; each wait for more bytes lasts
  // at most `inactividad`, and Plazo when `limite` passes first.
  TLectura LeerExacto(std::string& destino, size_t n, std::chrono::milliseconds inactividad,
                      Reloj::time_point limite);
  // Bytes received and not read yet.
  bool TieneDatos() const { return pos_ < buf_.size(); }

 private:
  TLectura Llenar(int plazoMs);
  TFuenteBytes& fuente_;
  std::string buf_;
  size_t pos_ = 0;
};

// One request as read.
struct TSolicitudHTTP {
  std::string Metodo, URI, Protocolo;
  std::vector<std::string> Cabeceras;  // exactly as received, name and value in one line
  std::string Cuerpo;                  // raw bytes
  bool CerrarDespues = false;
};

// What LeerSolicitud found.
struct TResultadoLectura {
  enum Tipo { Solicitud, Terminar, Rechazar } Tipo = Terminar;
  int Estado = 0;  // Rechazar: the status to answer before closing
};

// What one request may bring as its body, decided from its head before a
// byte of the body is read: the bound (413 beyond it), or a status to
// refuse the request with at once (Rechazo not 0).
struct TPermisoCuerpo {
  int64_t Maximo = 0;
  int Rechazo = 0;
};
// Asked with the head read and the announced length (> 0, within the
// limits' CuerpoMaximo).
using TDecisionCuerpo = std::function<TPermisoCuerpo(const TSolicitudHTTP& cabeza, int64_t largo)>;

// Reads the next request: its line, its header lines (none when the request
// line has no protocol word) and its body. Terminar: end the connection
// without an answer (closed, silent too long, empty request line, a
// protocol word that is not HTTP/..., a method or URI missing). Rechazar: a
// limit was passed, or `decidir` refused the head; answer `Estado` and close.
TResultadoLectura LeerSolicitud(TLectorHTTP& lector, TSolicitudHTTP& solicitud, const TLimitesHTTP& limites,
                                const TDecisionCuerpo& decidir = {});

// The body bytes as the router sees them: read as text lines (LF, CR LF or
// a CR alone end a line) and joined with a line feed after every line; ""
// for an empty body.
std::string TextoComoLineas(const std::string& bytes);

// "OK", "Not Found", ... for the status; "" for one not listed.
std::string FraseDeEstado(int estado);

// `momento` as an IMF-fixdate in GMT ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string FechaIMF(std::chrono::system_clock::time_point momento);

// The whole head of an answer: the status line (protocol word, blank, code,
// blank, reason phrase) and, when the request had a protocol word, the
// router's lines, the CORS lines, Content-length, "Connection: close" when
// `cerrar`, Date and Server, each ended by CR LF, and the empty line.
std::string CabeceraRespuesta(const std::string& protocolo, int estado, const std::vector<std::string>& lineasRouter,
                              size_t largoCuerpo, bool cerrar, std::chrono::system_clock::time_point momento);
