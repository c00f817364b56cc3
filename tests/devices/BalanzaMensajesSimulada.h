#pragma once
// A scale that takes unframed byte messages (Systel) or CR-LF-ended frames
// (Report TV), played on loopback TCP or on the far end of a socat
// pseudo-terminal pair. The sender waits for each reply before the next
// message, so the bytes that arrive before a short silence are one message.
// It records every message and answers each as the test's rule says (an
// empty answer: silence).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/PuertoSerie.h"

class TBalanzaMensajesSimulada {
 public:
  // Answers the n-th message (from 0).
  using Regla = std::function<std::string(const std::string& mensaje, int n)>;

  // On the serial device (the other end is the code's port).
  TBalanzaMensajesSimulada(const std::string& dispositivo, Regla regla) : regla_(std::move(regla)) {
    if (!puerto_.Abrir(dispositivo, 115200)) throw std::runtime_error(puerto_.TextoError());
    hilo_ = std::thread([this] { AtenderSerial(); });
  }
  // On a free loopback port, one connection after another.
  explicit TBalanzaMensajesSimulada(Regla regla) : regla_(std::move(regla)) {
    escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 4) != 0)
      throw std::runtime_error("no se pudo escuchar");
    socklen_t l = sizeof a;
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &l);
    puertoTCP_ = ntohs(a.sin_port);
    hilo_ = std::thread([this] { AtenderTCP(); });
  }
  ~TBalanzaMensajesSimulada() {
    fin_ = true;
    hilo_.join();
    if (escucha_ >= 0) ::close(escucha_);
  }
  TBalanzaMensajesSimulada(const TBalanzaMensajesSimulada&) = delete;
  TBalanzaMensajesSimulada& operator=(const TBalanzaMensajesSimulada&) = delete;

  int Puerto() const { return puertoTCP_; }
  int Conexiones() const { return conexiones_; }
  std::vector<std::string> Mensajes() {
    std::lock_guard<std::mutex> g(m_);
    return mensajes_;
  }
  // The messages whose second byte is `comando`.
  std::vector<std::string> DeComando(char comando) {
    std::vector<std::string> r;
    for (const auto& m : Mensajes())
      if (m.size() > 1 && m[1] == comando) r.push_back(m);
    return r;
  }
  // The second byte of every message, in order.
  std::string Comandos() {
    std::string r;
    for (const auto& m : Mensajes()) r += m.size() > 1 ? m[1] : '?';
    return r;
  }

 private:
  std::string Responder(const std::string& mensaje) {
    int n;
    {
      std::lock_guard<std::mutex> g(m_);
      mensajes_.push_back(mensaje);
      n = static_cast<int>(mensajes_.size()) - 1;
    }
    return regla_(mensaje, n);
  }
  void AtenderSerial() {
    std::string pendiente;
    while (!fin_) {
      const std::string r = puerto_.LeerDisponible(4096, 30);
      if (!r.empty()) {
        pendiente += r;
        continue;
      }
      if (pendiente.empty()) continue;
      const std::string salida = Responder(pendiente);
      pendiente.clear();
      if (!salida.empty()) puerto_.Escribir(salida);
    }
  }
  void AtenderTCP() {
    while (!fin_) {
      pollfd p{escucha_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++conexiones_;
      std::string pendiente;
      while (!fin_) {
        pollfd q{fd, POLLIN, 0};
        const int listo = ::poll(&q, 1, 30);
        if (listo > 0) {
          char buf[4096];
          const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
          if (n <= 0) break;
          pendiente.append(buf, static_cast<size_t>(n));
          continue;
        }
        if (pendiente.empty()) continue;
        const std::string salida = Responder(pendiente);
        pendiente.clear();
        if (!salida.empty()) ::send(fd, salida.data(), salida.size(), MSG_NOSIGNAL);
      }
      if (!pendiente.empty()) Responder(pendiente);
      ::close(fd);
    }
  }

  Regla regla_;
  TPuertoSerie puerto_;
  int escucha_ = -1;
  int puertoTCP_ = 0;
  std::atomic<bool> fin_{false};
  std::atomic<int> conexiones_{0};
  std::mutex m_;
  std::vector<std::string> mensajes_;
  std::thread hilo_;
};
