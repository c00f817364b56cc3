/*
 * Plays a scripted device from a single thread that accepts, reads and answers. Each chunk read is
 * logged as a command and queued, and each queued command uses up one scripted reply, whatever its
 * text. One mutex guards the script, the command list and the trace; the connection and the queue
 * belong to the thread alone. A reply has to be scripted before its command is taken up, or the
 * default goes out instead.
 */
#include "support/CashlogyPrueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

CashlogyPrueba::CashlogyPrueba() {
  escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof a;
  if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 8) != 0 ||
      ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
    throw std::runtime_error("CashlogyPrueba: no se pudo escuchar");
  // The address was bound with port 0, so this is the port getsockname reported.
  puerto_ = ntohs(a.sin_port);
  hilo_ = std::thread([this] { Atender(); });
}

CashlogyPrueba::~CashlogyPrueba() {
  parar_ = true;
  hilo_.join();
  ::close(escucha_);
}

void CashlogyPrueba::Responder(Respuesta r) {
  std::lock_guard<std::mutex> l(m_);
  guion_.push_back(std::move(r));
}

std::vector<std::string> CashlogyPrueba::Ordenes() {
  std::lock_guard<std::mutex> l(m_);
  return ordenes_;
}

std::vector<std::string> CashlogyPrueba::Traza() {
  std::lock_guard<std::mutex> l(m_);
  return traza_;
}

bool CashlogyPrueba::Esperar(size_t cuantas, std::chrono::milliseconds plazo) {
  std::unique_lock<std::mutex> l(m_);
  return cv_.wait_for(l, plazo, [&] { return ordenes_.size() >= cuantas; });
}

void CashlogyPrueba::Atender() {
  int c = -1;
  // Commands that arrived while a reply was going out, answered next.
  std::deque<std::string> pendientes;
  // Waits up to esperaMs for one chunk. False means either that nothing came or that the
  // connection ended; only the second sets c to -1, which callers check.
  const auto leer = [&](int esperaMs) {
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, esperaMs) != 1) return false;
    char buf[2048];
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) {
      ::close(c);
      c = -1;
      return false;
    }
    const std::string orden(buf, static_cast<size_t>(n));
    {
      std::lock_guard<std::mutex> l(m_);
      ordenes_.push_back(orden);
      traza_.push_back("> " + orden);
    }
    cv_.notify_all();
    pendientes.push_back(orden);
    return true;
  };
  while (!parar_) {
    if (c < 0) {
      // Commands left over from a closed connection must not be answered on the next one.
      pendientes.clear();
      pollfd p{escucha_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) ++conexiones_;
      continue;
    }
    if (pendientes.empty() && !leer(50)) continue;
    pendientes.pop_front();
    Respuesta r{{"#0#"}};
    {
      std::lock_guard<std::mutex> l(m_);
      if (!guion_.empty()) {
        r = guion_.front();
        guion_.pop_front();
      }
    }
    // Closing wins over any segments in the same reply, and its pause is not waited.
    if (r.Cerrar) {
      ::close(c);
      c = -1;
      continue;
    }
    for (const std::string& s : r.Segmentos) {
      // A command sent meanwhile shows in the trace at once.
      const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.PausaMs);
      // The pause is spent reading. With PausaMs 100 and a command arriving after 30 ms, the
      // command is traced ahead of the segment and the wait goes on for the remaining 70 ms. The
      // added 1 makes up for the rounding down, so the last fraction of a millisecond does not
      // become a busy loop of zero waits.
      while (c >= 0 && std::chrono::steady_clock::now() < fin)
        leer(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  fin - std::chrono::steady_clock::now()).count()) + 1);
      if (c < 0) break;
      {
        std::lock_guard<std::mutex> l(m_);
        traza_.push_back("< " + s);
      }
      ::send(c, s.data(), s.size(), MSG_NOSIGNAL);
    }
  }
  if (c >= 0) ::close(c);
}
