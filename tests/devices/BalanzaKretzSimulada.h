#pragma once
// A Kretz label scale played on loopback TCP or on the far end of a socat
// pseudo-terminal pair: it cuts what it receives into frames (STX ... EOT),
// checks each frame's checksum under the generation it expects, records
// every frame, and answers each one as the test's rule says (an empty
// answer: silence).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/uValidaciones.h"
#include "devices/uBalanzaKretz.h"
#include "platform/PuertoSerie.h"

struct TTramaKretz {
  std::string Registro;  // between STX and the checksum
  bool ChecksumValido = false;
};

class TBalanzaKretzSimulada {
 public:
  // The generation whose checksum the frames carry: the product list's
  // (AgregarChecksumKretz, or the simple sum for a record without letter),
  // or the link's under a device letter.
  enum class Generacion { Lista, Sincro };
  // Answers the n-th frame (from 0) holding `registro`.
  using Regla = std::function<std::string(const std::string& registro, int n)>;

  // On the serial device (the other end is the code's port).
  TBalanzaKretzSimulada(const std::string& dispositivo, Regla regla, Generacion g = Generacion::Lista,
                        const std::string& tipoEquipo = "F")
      : regla_(std::move(regla)), generacion_(g) {
    enlace_.TipoEquipo = tipoEquipo;
    if (!puerto_.Abrir(dispositivo, 9600)) throw std::runtime_error(puerto_.TextoError());
    hilo_ = std::thread([this] { AtenderSerial(); });
  }
  // On a free loopback port, one connection after another.
  explicit TBalanzaKretzSimulada(Regla regla, Generacion g = Generacion::Lista, const std::string& tipoEquipo = "F")
      : regla_(std::move(regla)), generacion_(g) {
    enlace_.TipoEquipo = tipoEquipo;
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
  ~TBalanzaKretzSimulada() {
    fin_ = true;
    hilo_.join();
    if (escucha_ >= 0) ::close(escucha_);
  }

  int Puerto() const { return puertoTCP_; }
  std::vector<TTramaKretz> Tramas() {
    std::lock_guard<std::mutex> g(m_);
    return tramas_;
  }
  std::vector<std::string> Registros() {
    std::vector<std::string> r;
    for (const auto& t : Tramas()) r.push_back(t.Registro);
    return r;
  }
  // Every byte received, frames and what lies between them.
  std::string Crudo() {
    std::lock_guard<std::mutex> g(m_);
    return crudo_;
  }
  int Conexiones() const { return conexiones_; }
  // On loopback: no connection being served and none waiting to be taken.
  // A connection waits, its frames unread, while the one before it lasts;
  // once its sender has closed it, idle means all it sent has been read.
  bool Ocioso() const {
    // The queue first: the flag is raised before a connection leaves it.
    pollfd p{escucha_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) return false;
    return !atendiendo_;
  }

  // An answer of the link's format: STX, letter, "012", the code, the
  // link's checksum under `tipoEquipo`, EOT, CR LF.
  static std::string RespuestaEnlace(const std::string& tipoEquipo, const std::string& codigo) {
    TKretzComunicacion c;
    c.TipoEquipo = tipoEquipo;
    const std::string cuerpo = tipoEquipo + "012" + codigo;
    return std::string(1, kSTX) + cuerpo + c.CalcularChecksum(cuerpo) + kEOT + "\r\n";
  }
  // An 11-byte answer of the product list's uploads around a 7-character
  // text ("H010500" accepts a product of letter H).
  static std::string Respuesta11(const std::string& texto7) {
    return std::string(1, kSTX) + AgregarChecksumKretz(texto7) + kEOT;
  }

 private:
  // Cuts `pendiente` into frames and answers each; returns the answers.
  std::string Procesar(std::string& pendiente) {
    std::string salida;
    for (;;) {
      const size_t stx = pendiente.find(kSTX);
      if (stx == std::string::npos) {
        pendiente.clear();
        return salida;
      }
      const size_t eot = pendiente.find(kEOT, stx);
      if (eot == std::string::npos) {
        pendiente.erase(0, stx);
        return salida;
      }
      const std::string interior = pendiente.substr(stx + 1, eot - stx - 1);
      pendiente.erase(0, eot + 1);
      TTramaKretz t;
      if (interior.size() >= 2) {
        t.Registro = interior.substr(0, interior.size() - 2);
        t.ChecksumValido = Checksum(t.Registro) == interior.substr(interior.size() - 2);
      }
      int n;
      {
        std::lock_guard<std::mutex> g(m_);
        tramas_.push_back(t);
        n = static_cast<int>(tramas_.size()) - 1;
      }
      salida += regla_(t.Registro, n);
    }
  }
  std::string Checksum(const std::string& registro) const {
    if (generacion_ == Generacion::Sincro) return enlace_.CalcularChecksum(registro);
    const bool letra = !registro.empty() && registro[0] >= 'A' && registro[0] <= 'N';
    const std::string c = letra ? AgregarChecksumKretz(registro) : AgregarChecksumKretzSimple(registro);
    return c.substr(c.size() - 2);
  }
  void Anotar(const std::string& bytes) {
    std::lock_guard<std::mutex> g(m_);
    crudo_ += bytes;
  }
  void AtenderSerial() {
    std::string pendiente;
    while (!fin_) {
      const std::string r = puerto_.LeerDisponible(4096, 20);
      if (r.empty()) continue;
      Anotar(r);
      pendiente += r;
      const std::string salida = Procesar(pendiente);
      if (!salida.empty()) puerto_.Escribir(salida);
    }
  }
  void AtenderTCP() {
    while (!fin_) {
      pollfd p{escucha_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      atendiendo_ = true;
      const int fd = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        atendiendo_ = false;
        continue;
      }
      ++conexiones_;
      std::string pendiente;
      while (!fin_) {
        pollfd q{fd, POLLIN, 0};
        if (::poll(&q, 1, 20) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        const std::string r(buf, static_cast<size_t>(n));
        Anotar(r);
        pendiente += r;
        const std::string salida = Procesar(pendiente);
        if (!salida.empty()) ::send(fd, salida.data(), salida.size(), MSG_NOSIGNAL);
      }
      ::close(fd);
      atendiendo_ = false;
    }
  }

  Regla regla_;
  Generacion generacion_;
  TKretzComunicacion enlace_;
  TPuertoSerie puerto_;
  int escucha_ = -1;
  int puertoTCP_ = 0;
  std::atomic<bool> fin_{false};
  std::atomic<int> conexiones_{0};
  std::atomic<bool> atendiendo_{false};
  std::mutex m_;
  std::vector<TTramaKretz> tramas_;
  std::string crudo_;
  std::thread hilo_;
};
