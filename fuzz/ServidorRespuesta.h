#pragma once
// A loopback HTTP server inside a fuzz program: it answers every request
// with the body set last (status 200, text/xml), or with the bytes set last
// as the whole answer (status line and headers included), so the readers of
// the tax authority's answers run through the program's own clients,
// transport included. One connection at a time; the request is read whole
// and dropped, and the connection closed after the answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TServidorRespuesta {
 public:
  TServidorRespuesta() {
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        ::listen(escucha_, 16) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
      std::abort();
    puerto_ = ntohs(dir.sin_port);
    std::thread([this] { Atender(); }).detach();
  }

  // "http://127.0.0.1:<port>" + ruta.
  std::string Url(const std::string& ruta) const { return "http://127.0.0.1:" + std::to_string(puerto_) + ruta; }

  void Responder(std::string cuerpo) {
    std::lock_guard<std::mutex> l(m_);
    cuerpo_ = std::move(cuerpo);
    entera_ = false;
  }

  // The next answers are these bytes as they are, with nothing added.
  void ResponderEntera(std::string respuesta) {
    std::lock_guard<std::mutex> l(m_);
    cuerpo_ = std::move(respuesta);
    entera_ = true;
  }

 private:
  void Atender() {
    for (;;) {
      const int c = ::accept(escucha_, nullptr, nullptr);
      if (c < 0) continue;
      LeerPedido(c);
      std::string cuerpo;
      bool entera = false;
      {
        std::lock_guard<std::mutex> l(m_);
        cuerpo = cuerpo_;
        entera = entera_;
      }
      const std::string respuesta =
          entera ? cuerpo
                 : "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                       std::to_string(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo;
      for (size_t hecho = 0; hecho < respuesta.size();) {
        const ssize_t n = ::send(c, respuesta.data() + hecho, respuesta.size() - hecho, MSG_NOSIGNAL);
        if (n <= 0) break;
        hecho += static_cast<size_t>(n);
      }
      ::close(c);
    }
  }

  // The headers up to the blank line, then Content-Length bytes of body.
  static void LeerPedido(int c) {
    std::string pedido;
    char buf[8192];
    size_t fin = std::string::npos;
    while ((fin = pedido.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      pedido.append(buf, static_cast<size_t>(n));
    }
    size_t largo = 0;
    for (const char* nombre : {"Content-Length: ", "content-length: "})
      if (const size_t i = pedido.find(nombre); i != std::string::npos && i < fin)
        largo = std::strtoul(pedido.c_str() + i + 16, nullptr, 10);
    for (size_t tengo = pedido.size() - fin - 4; tengo < largo;) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      tengo += static_cast<size_t>(n);
    }
  }

  int escucha_ = -1;
  int puerto_ = 0;
  std::mutex m_;
  std::string cuerpo_;
  bool entera_ = false;
};

// The server every tax-authority service of the program is pointed at, in
// production and homologation alike, made on first use.
#include "core/uContextoPOS.h"
#include "einvoice/uServiciosAFIP.h"

inline TServidorRespuesta& ServidorAFIP() {
  static TServidorRespuesta* s = [] {
    auto* nuevo = new TServidorRespuesta();
    const std::string url = nuevo->Url("/servicio");
    TDireccionesAFIP d;
    d.WSAAProduccion = d.WSAAHomologacion = d.WSFEProduccion = d.WSFEHomologacion = d.A5Produccion =
        d.WSMTXCAProduccion = d.WSMTXCAHomologacion = url;
    EstablecerDireccionesAFIP(d);
    for (std::string* ajuste :
         {&LocalPOS.AFIPWSAAProduccion, &LocalPOS.AFIPWSAAHomologacion, &LocalPOS.AFIPWSFEProduccion,
          &LocalPOS.AFIPWSFEHomologacion, &LocalPOS.AFIPA5Produccion, &LocalPOS.AFIPWSMTXCAProduccion,
          &LocalPOS.AFIPWSMTXCAHomologacion})
      *ajuste = url;
    return nuevo;
  }();
  return *s;
}
