#pragma once
// The local HTTP server of the web apps and the JSON API: the listener
// thread (TTCPHttpDaemon) and one thread per accepted connection
// (TTCPHttpThrd), on POSIX sockets, with the router and the API's checks.
//
// The listener binds (retrying every second while the port is taken),
// accepts and starts a connection thread. With 256 connections at once, a
// new one first makes room by closing the connection idle longest (one
// waiting for the first byte of its next request); when none is idle the
// new one is answered 503 at once and closed after what it sends is
// drained for a moment by the listener's own poll loop, which never waits
// on a client. It owns its connection threads:
// stopping it closes the listening socket and every connection and joins
// every thread, so when Detener returns no handler of the server runs any
// more (the main window stops it before the database closes).
//
// A connection reads requests (uLectorHTTP.h for the limits; the body's
// own bound depends on who the head shows the caller to be, see
// PermisoDeCuerpo), routes each
// one (ProcesarSolicitudHTTP) and writes the answer: status line with its
// reason phrase, the router's header lines, the CORS lines, Content-length,
// "Connection: close" when the request asked for it or was not HTTP/1.1,
// Date and Server. It keeps the connection for the next request otherwise.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/TThread.h"
#include "restserver/uAutenticacionHTTP.h"
#include "restserver/uMensajesHTTP.h"
#include "restserver/uLectorHTTP.h"
#include "restserver/uRutasHTTP.h"

class TTCPHttpThrd : public TThread {
 public:
  static constexpr uint32_t kPila = 4194304;
  // Bodies of callers the head does not prove: a write route's (its pair
  // may be in it), the guests' order, and the rest (the login and the other
  // routes of one credential, GET and the like); and the bytes of such
  // bodies all connections may hold at once.
  static constexpr int64_t kCuerpoSinCredenciales = 1024 * 1024;
  static constexpr int64_t kCuerpoPedidoInvitado = 64 * 1024;
  static constexpr int64_t kCuerpoSinCredencialesMinimo = 8 * 1024;
  static constexpr int64_t kPresupuestoSinCredenciales = 32 * 1024 * 1024;

  // Takes over the accepted socket `handle` (closed by the destructor).
  // Created suspended; the listener starts it.
  TTCPHttpThrd(int handle, std::string documentRoot, const TLimitesHTTP& limites = {});
  ~TTCPHttpThrd() override;

  // Ends the connection from another thread: a read in progress returns at
  // once and the thread ends.
  void Cerrar();

  // The router: method, URI and body text to the status code; fills the
  // response body and may add response header lines. Errors of a POST
  // handler escape (the connection ends without an answer).
  int ProcesarSolicitudHTTP(const std::string& metodo, const std::string& uri, const std::string& cuerpo);

  // The combined check of the GET API routes: a valid bearer token, an
  // authorized device, or the pairing pair of the query, refused while the
  // caller's address is refused by the guard of wrong secrets. A refused
  // request that offered a token or a pair counts one failure. The pairing
  // parameters leave the query list in every case.
  bool ValidarAutenticacion(const std::vector<std::string>& cabeceras, TListaConsulta& consulta);
  // The pairing check for this caller: false while its address is refused;
  // a wrong pair counts against the address.
  bool ValidarCodigoEmparejamiento(const std::string& idVendedor, const std::string& codigo);
  TResultadoDispositivo VerificarDispositivo(const std::vector<std::string>& cabeceras) const;
  std::string ObtenerBearerToken(const std::vector<std::string>& cabeceras) const;
  std::string ObtenerMacDispositivo(const std::vector<std::string>& cabeceras) const;
  std::string EndpointLoginVendedor(const std::string& cuerpo);

  // True while the connection waits for the first byte of its next request
  // (and is not closing); `desdeNs` the steady-clock moment it began to.
  bool Ociosa(int64_t& desdeNs) const;
  // Running and not asked to close.
  bool Ocupa() const;

  // Dotted addresses of the two ends ("" when unknown).
  const std::string& DireccionRemota() const { return direccionRemota_; }
  const std::string& DireccionLocal() const { return direccionLocal_; }

  // Of the request being served (the connection thread only).
  std::vector<std::string> CabecerasRespuesta;
  std::vector<std::string> CabecerasSolicitud;
  std::string CuerpoSolicitud;   // raw bytes
  std::string URISolicitud;      // the request URI as received
  std::string CuerpoRespuesta;   // bytes sent after the header lines
  std::string RespuestaBinaria;  // a handler's byte answer; when not empty it is the body
  int Estado = 200;              // the status the router answers; handlers may set it
  const std::string DocumentRoot;

  // Exchange fields that handlers leave for their main-thread calls.
  int iMesa = 0;
  std::string sIdPedido;
  std::string sProductosModificados;
  std::string sTextoIntercambio;

  // Synchronised calls into the main window (uLlamadasPrincipal.cpp, hooks
  // in uEnlacesServidor.h): each waits until the main thread has run it.
  void RefrescarMesasEnMain();
  // Then BroadcastCustomerDisplay with the reason "uhttp".
  void RefrescarMesasConPedidosEnMain();
  void NotificarCambioPedidosEnMain();
  void AvisarPantallaClienteEnMain();
  void RefrescarDeliveryEnMain();
  // Logs, reloads table iMesa and, with kitchen printing on, prints its
  // unprinted lines.
  void ActualizarMesaEnMain();
  void CerrarMesaEnMain();
  void CierreDeMesa();
  // The whole order of table iMesa deleted, the selection screen's table
  // updated, the customer display told ("http").
  void BorrarPedidoDeMesa();
  void BorrarPedidoEnMain();
  void AvisoCampanaMesaEnMain();
  void AvisoNuevoPedidoEnMain();
  void AvisoNuevoPedidoPOSEnMain();
  // The main window's product table refreshed for sProductosModificados.
  void AsignarTablaEnMemoria();

 protected:
  void Execute() override;

 private:
  class TReservaCuerpo;
  // The body a request may bring, from its head: the whole bound for a
  // write route whose caller the head already proves (a valid token, or the
  // pair in the query); for every other request a small bound, its bytes
  // taken from the budget shared by all connections (503 when it is spent);
  // 401 at once for a write route from a refused address.
  TPermisoCuerpo PermisoDeCuerpo(const TSolicitudHTTP& s, int64_t largo, TReservaCuerpo& reserva);
  int RutearGET(const std::string& uri);
  int RutearPOST(const std::string& uri, const std::string& cuerpo);
  std::string DespacharGET(const std::string& clave, bool imagen, TListaConsulta& consulta);
  bool ValidarCredencialesPOST(const std::string& uri, const std::string& cuerpo);
  // Counts a refused request against the caller's address once, when it
  // offered a token or a pairing pair.
  void ContarFallo(const std::string& token, const std::string& id, const std::string& codigo);
  void EscribirRespuesta(const std::string& texto);
  bool Enviar(const std::string& datos);
  void DescartarEntrada();

  int fd_;
  std::atomic<bool> cerrado_{false};
  std::atomic<bool> ociosa_{true};
  std::atomic<int64_t> ociosaDesdeNs_{0};
  std::string direccionRemota_, direccionLocal_;
  TLimitesHTTP limites_;
};

class TTCPHttpDaemon : public TThread {
 public:
  static constexpr uint32_t kPila = 4194304;
  static constexpr size_t kMaximoConexiones = 256;

  // Starts the listener on `direccion`:`puerto`.
  TTCPHttpDaemon(std::string documentRoot, int puerto, std::string direccion = "0.0.0.0",
                 const TLimitesHTTP& limites = {});
  ~TTCPHttpDaemon() override;

  // Closes the listener and every connection and joins every thread. Any
  // thread but a connection's own; idempotent.
  void Detener();

  // True once the socket is bound and listening.
  bool Activo() const { return activo_.load(); }
  // Connection threads still running and not closing.
  size_t ConexionesAbiertas();
  // Connection threads ever started.
  size_t ConexionesAtendidas() const { return atendidas_.load(); }

 protected:
  void Execute() override;

 private:
  bool Escuchar();
  void Recolectar(bool todas);
  // Closes the connection idle longest; false when none is idle.
  bool CerrarLaMasOciosa();
  // The 503 of a connection over the limit, without waiting for it.
  void Rechazar(int fd);
  // Reads and drops what refused connections send; closes those done.
  // `p` holds their poll entries from index `desde`, in list order.
  void Drenar(const std::vector<struct pollfd>& p, size_t desde);

  struct TRechazada {
    int Fd;
    std::chrono::steady_clock::time_point Hasta;
    size_t Leidos;
  };
  static constexpr size_t kMaximoRechazadas = 128;
  static constexpr std::chrono::milliseconds kDrenajeRechazo{200};
  std::vector<TRechazada> rechazadas_;  // the listener's thread only

  const std::string documentRoot_, direccion_;
  const int puerto_;
  const TLimitesHTTP limites_;
  int fd_ = -1;
  int despertar_[2] = {-1, -1};
  std::atomic<bool> activo_{false};
  std::atomic<size_t> atendidas_{0};
  std::mutex mConexiones_;
  std::vector<std::unique_ptr<TTCPHttpThrd>> conexiones_;
};

// The program's one server. Iniciar: true when the listener started (it
// keeps trying to bind); a second call while one runs keeps it. Detener:
// stops and frees it; nothing when none runs.
bool IniciarServidorHTTP(int puerto, const std::string& documentRoot, const std::string& direccion = "0.0.0.0");
void DetenerServidorHTTP();
TTCPHttpDaemon* ServidorHTTP();

// {"error": "unauthorized", "message": "Authentication required"}
extern const char* const kRespuestaNoAutorizado;

