#pragma once
// A network scale on loopback for the tests: listens on a 127.x.y.z address
// and port on its own thread and, per connection, either closes it at once
// (a host that refuses to talk) or answers every chunk received with a fixed
// reply. It counts the connections it accepted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ServidorBalanzaPrueba {
 public:
  ServidorBalanzaPrueba(const std::string& direccion, int puerto, std::string respuesta, bool cerrarAlAceptar = false)
      : respuesta_(std::move(respuesta)), cerrar_(cerrarAlAceptar) {
    escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int si = 1;
    ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    ::inet_pton(AF_INET, direccion.c_str(), &a.sin_addr);
    if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0) {
      ::close(escucha_);
      throw std::runtime_error("no escucha en " + direccion);
    }
    hilo_ = std::thread([this] { Atender(); });
  }
  ~ServidorBalanzaPrueba() {
    fin_ = true;
    hilo_.join();
    for (int c : clientes_) ::close(c);
    ::close(escucha_);
  }
  int Conexiones() const { return conexiones_; }

 private:
  void Atender() {
    while (!fin_) {
      std::vector<pollfd> p{{escucha_, POLLIN, 0}};
      for (int c : clientes_) p.push_back({c, POLLIN, 0});
      if (::poll(p.data(), p.size(), 20) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          ++conexiones_;
          if (cerrar_)
            ::close(c);
          else
            clientes_.push_back(c);
        }
      }
      for (size_t i = 1; i < p.size(); ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        char b[256];
        const ssize_t n = ::recv(p[i].fd, b, sizeof b, 0);
        if (n <= 0) {
          ::close(p[i].fd);
          std::erase(clientes_, p[i].fd);
        } else if (!respuesta_.empty()) {
          ::send(p[i].fd, respuesta_.data(), respuesta_.size(), MSG_NOSIGNAL);
        }
      }
    }
  }

  std::string respuesta_;
  bool cerrar_;
  int escucha_ = -1;
  std::vector<int> clientes_;
  std::atomic<bool> fin_{false};
  std::atomic<int> conexiones_{0};
  std::thread hilo_;
};
