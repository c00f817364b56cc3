/*
 * Records what TCP clients send to a loopback port. The constructor opens the listening socket and
 * then starts one thread, which takes connections one after another, reads each to its end and
 * files its bytes as one entry. A mutex guards the entries, and a condition variable wakes whoever
 * waits for a number of them.
 */
#include "support/CapturadorTCP.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

CapturadorTCP::CapturadorTCP(int puerto) {
  escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (escucha_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int si = 1;
  ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = htons(static_cast<uint16_t>(puerto));
  if (::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(escucha_, 16) != 0) {
    const std::string error = std::strerror(errno);
    ::close(escucha_);
    throw std::runtime_error("No se puede escuchar en 127.0.0.1: " + error);
  }
  // With port 0 the system picks the port in bind, so the real number is read back here.
  socklen_t largo = sizeof dir;
  ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo);
  puerto_ = ntohs(dir.sin_port);
  hilo_ = std::thread([this] { Atender(); });
}

CapturadorTCP::~CapturadorTCP() {
  parar_ = true;
  if (hilo_.joinable()) hilo_.join();
  ::close(escucha_);
}

void CapturadorTCP::Atender() {
  while (!parar_) {
    pollfd p{escucha_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::string bytes;
    char b[4096];
    while (!parar_) {
      // The 50 ms limit keeps a connected but silent client from blocking the destructor, which
      // joins this thread.
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd, b, sizeof b, 0);
      // End of stream and a read error both finish the entry; a client that sent nothing still
      // adds an empty string, which Esperar counts.
      if (n <= 0) break;
      bytes.append(b, static_cast<size_t>(n));
    }
    ::close(fd);
    {
      std::lock_guard<std::mutex> l(m_);
      recibidos_.push_back(std::move(bytes));
    }
    cv_.notify_all();
  }
}

std::vector<std::string> CapturadorTCP::Recibidos() {
  std::lock_guard<std::mutex> l(m_);
  return recibidos_;
}

bool CapturadorTCP::Esperar(size_t cuantos, std::chrono::milliseconds plazo) {
  std::unique_lock<std::mutex> l(m_);
  return cv_.wait_for(l, plazo, [&] { return recibidos_.size() >= cuantos; });
}
