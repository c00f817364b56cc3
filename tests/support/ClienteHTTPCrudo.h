#pragma once
// A raw HTTP client on the loopback for the tests of the local server: the
// bytes written exactly as given, the answer read back as it came off the
// wire.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// One answer as it came off the wire.
struct TRespuestaCruda {
  std::string Estado;                  // the status line
  std::vector<std::string> Cabeceras;  // in order
  std::string Cuerpo;
  bool Completa = false;  // a whole head (and the body its Content-length names) arrived

  std::string Cabecera(const std::string& prefijo) const {
    for (const auto& c : Cabeceras)
      if (c.rfind(prefijo, 0) == 0) return c;
    return "";
  }
};

// A client connection on the loopback, from `origen` when given.
class ClienteCrudo {
 public:
  explicit ClienteCrudo(int puerto, const std::string& origen = "") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (!origen.empty()) {
      sockaddr_in o{};
      o.sin_family = AF_INET;
      inet_pton(AF_INET, origen.c_str(), &o.sin_addr);
      EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&o), sizeof o), 0);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    conectado_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~ClienteCrudo() {
    if (fd_ >= 0) close(fd_);
  }
  ClienteCrudo(const ClienteCrudo&) = delete;
  ClienteCrudo& operator=(const ClienteCrudo&) = delete;

  bool Conectado() const { return conectado_; }
  bool Escribir(const std::string& datos) {
    return send(fd_, datos.data(), datos.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(datos.size());
  }
  // Reads more bytes into the buffer; false when closed or nothing came.
  bool Leer(std::chrono::milliseconds espera) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(espera.count())) <= 0) return false;
    char b[65536];
    const ssize_t n = recv(fd_, b, sizeof b, 0);
    if (n <= 0) {
      cerrada_ = true;
      return false;
    }
    buf_.append(b, static_cast<size_t>(n));
    return true;
  }
  // One answer: the head up to its empty line, then the body its
  // Content-length names.
  TRespuestaCruda Respuesta(std::chrono::milliseconds espera = 10s) {
    TRespuestaCruda r;
    const auto limite = std::chrono::steady_clock::now() + espera;
    size_t fin;
    while ((fin = buf_.find("\r\n\r\n")) == std::string::npos) {
      if (std::chrono::steady_clock::now() > limite) return r;
      if (!Leer(100ms) && cerrada_) return r;
    }
    const std::string cabeza = buf_.substr(0, fin);
    buf_.erase(0, fin + 4);
    size_t i = 0;
    bool primera = true;
    while (i <= cabeza.size()) {
      size_t f = cabeza.find("\r\n", i);
      if (f == std::string::npos) f = cabeza.size();
      (primera ? r.Estado : r.Cabeceras.emplace_back()) = cabeza.substr(i, f - i);
      primera = false;
      i = f + 2;
    }
    const std::string largo = r.Cabecera("Content-length: ");
    const size_t n = largo.empty() ? 0 : std::stoul(largo.substr(16));
    while (buf_.size() < n && std::chrono::steady_clock::now() < limite)
      if (!Leer(200ms) && cerrada_) break;
    if (buf_.size() < n) return r;
    r.Cuerpo = buf_.substr(0, n);
    buf_.erase(0, n);
    r.Completa = true;
    return r;
  }
  // Whatever arrives within `espera`, raw.
  std::string Crudo(std::chrono::milliseconds espera = 2s) {
    const auto limite = std::chrono::steady_clock::now() + espera;
    while (std::chrono::steady_clock::now() < limite && !cerrada_) Leer(100ms);
    std::string r = std::move(buf_);
    buf_.clear();
    return r;
  }
  // True when the server closes within `espera` (bytes read meanwhile are kept).
  bool CerradaPorElServidor(std::chrono::milliseconds espera = 5s) {
    const auto limite = std::chrono::steady_clock::now() + espera;
    while (!cerrada_ && std::chrono::steady_clock::now() < limite) Leer(100ms);
    return cerrada_;
  }
  const std::string& Pendiente() const { return buf_; }

 private:
  int fd_ = -1;
  bool conectado_ = false;
  bool cerrada_ = false;
  std::string buf_;
};

