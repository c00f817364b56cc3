/*
 * Wraps a non-blocking TCP socket so that connecting, sending and reading each end by a deadline.
 * Leer appends what arrives to pendiente_, from which RecibirDisponible and RecibirLinea serve
 * their callers, so bytes left by one call are there for the next. Failures are returned as false
 * or an empty text, with the reason left in error_ and texto_.
 */
#include "devices/uSocketBalanza.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using Reloj = std::chrono::steady_clock;

// Milliseconds left until `fin`, rounded up: a wait of 1 ms must not become
// a poll that returns at once.
int Resta(Reloj::time_point fin) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(fin - Reloj::now()).count();
  // Never negative, because poll takes a negative time-out as a wait without end.
  return static_cast<int>(std::max<int64_t>(ms, 0));
}

// Polls until the socket is ready for `eventos` or `fin` passes; the poll's
// result (0 on time-out), retried after a signal.
int Esperar(int fd, short eventos, Reloj::time_point fin, short& revents) {
  for (;;) {
    pollfd p{fd, eventos, 0};
    const int r = ::poll(&p, 1, Resta(fin));
    // The deadline is a fixed point in time, so repeated signals do not lengthen the wait.
    if (r < 0 && errno == EINTR) continue;
    revents = p.revents;
    return r;
  }
}

}  // namespace

TSocketBalanza::~TSocketBalanza() { Cerrar(); }

void TSocketBalanza::Fallo(int codigo, const std::string& texto) {
  error_ = codigo;
  texto_ = texto;
}

bool TSocketBalanza::Conectar(const std::string& host, int puerto, int esperaMs) {
  Cerrar();
  addrinfo pista{};
  pista.ai_family = AF_UNSPEC;
  pista.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  // The name lookup runs before the deadline is set, so its time is not part of esperaMs.
  const int g = ::getaddrinfo(host.c_str(), std::to_string(puerto).c_str(), &pista, &lista);
  if (g != 0) {
    Fallo(kConexion, ::gai_strerror(g));
    return false;
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guarda(lista, &::freeaddrinfo);
  // One deadline covers the whole list: a slow first address leaves less time for the next.
  const auto fin = Reloj::now() + std::chrono::milliseconds(esperaMs);
  std::string error = std::strerror(ETIMEDOUT);
  for (addrinfo* a = lista; a; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = std::strerror(errno);
      continue;
    }
    int so = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      so = errno;
      if (so == EINPROGRESS) {
        short revents = 0;
        const int r = Esperar(fd, POLLOUT, fin, revents);
        socklen_t largo = sizeof so;
        // A writable socket may also be one whose connection failed, so SO_ERROR gives the
        // verdict. A poll that timed out with no error pending means the connection is still under
        // way, and becomes ETIMEDOUT.
        so = 0;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &largo);
        if (r == 0 && so == 0) so = ETIMEDOUT;
      }
    }
    if (so == 0) {
      fd_ = fd;
      pendiente_.clear();
      Fallo(kSinError, "");
      return true;
    }
    // The text of the last address tried is the one reported.
    error = std::strerror(so);
    ::close(fd);
    if (Reloj::now() >= fin) break;
  }
  Fallo(kConexion, error);
  return false;
}

bool TSocketBalanza::Enviar(const std::string& bytes, int esperaMs) {
  if (fd_ < 0) {
    Fallo(kCerrado, "Socket cerrado");
    return false;
  }
  const auto fin = Reloj::now() + std::chrono::milliseconds(esperaMs);
  size_t hecho = 0;
  while (hecho < bytes.size()) {
    // send may take just part of the bytes, so hecho marks where to resume. MSG_NOSIGNAL turns a
    // write to a closed connection into an error instead of a SIGPIPE that could end the process.
    const ssize_t n = ::send(fd_, bytes.data() + hecho, bytes.size() - hecho, MSG_NOSIGNAL);
    if (n > 0) {
      hecho += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      short revents = 0;
      if (Esperar(fd_, POLLOUT, fin, revents) > 0) continue;
      // Part of the text may already have gone out when this time-out is reported.
      Fallo(kTiempo, std::strerror(ETIMEDOUT));
      return false;
    }
    Fallo(kEscritura, std::strerror(errno));
    return false;
  }
  Fallo(kSinError, "");
  return true;
}

bool TSocketBalanza::Leer(int esperaMs) {
  if (fd_ < 0) {
    Fallo(kCerrado, "Socket cerrado");
    return false;
  }
  const auto fin = Reloj::now() + std::chrono::milliseconds(esperaMs);
  for (;;) {
    char buf[4096];
    // Reading comes before waiting, so bytes already received are taken even with a wait of 0.
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      pendiente_.append(buf, static_cast<size_t>(n));
      Fallo(kSinError, "");
      return true;
    }
    if (n == 0) {
      Fallo(kCerrado, "Conexión cerrada por la balanza");
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      Fallo(kLectura, std::strerror(errno));
      return false;
    }
    short revents = 0;
    if (Esperar(fd_, POLLIN, fin, revents) == 0) {
      Fallo(kTiempo, std::strerror(ETIMEDOUT));
      return false;
    }
  }
}

std::string TSocketBalanza::RecibirDisponible(int esperaMs) {
  // Bytes already held are returned at once, without touching the socket.
  if (pendiente_.empty() && !Leer(esperaMs)) return {};
  Fallo(kSinError, "");
  return std::exchange(pendiente_, {});
}

std::string TSocketBalanza::RecibirLinea(int esperaMs, size_t maximo) {
  const auto fin = Reloj::now() + std::chrono::milliseconds(esperaMs);
  // With 0 the size test below would hold at once and return empty pieces without consuming
  // anything.
  if (maximo == 0) maximo = 1;
  for (;;) {
    const size_t p = pendiente_.find("\r\n");
    // A line longer than maximo is cut: with 4, "ABCDEF" and its CR LF come back as "ABCD" and
    // then "EF". A blank line also returns an empty text, but with kSinError.
    if (p != std::string::npos && p <= maximo) {
      std::string linea = pendiente_.substr(0, p);
      pendiente_.erase(0, p + 2);
      Fallo(kSinError, "");
      return linea;
    }
    if (pendiente_.size() >= maximo) {
      std::string parte = pendiente_.substr(0, maximo);
      pendiente_.erase(0, maximo);
      Fallo(kSinError, "");
      return parte;
    }
    // On a time-out the unfinished line stays in pendiente_ for the next call.
    if (!Leer(Resta(fin))) return {};
  }
}

void TSocketBalanza::Cerrar() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second call harmless: the system may have given the old number to another descriptor.
  fd_ = -1;
  pendiente_.clear();
}
