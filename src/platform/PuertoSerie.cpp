#include "platform/PuertoSerie.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr int kTiempoEscrituraMs = 2000;

speed_t Velocidad(int baudios) {
  switch (baudios) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

std::string TextoErrno(int e) { return std::strerror(e); }

using Reloj = std::chrono::steady_clock;

int MsRestantes(Reloj::time_point limite) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

}  // namespace

TPuertoSerie::~TPuertoSerie() { Cerrar(); }

void TPuertoSerie::Fallo(int codigo, const std::string& texto) {
  error_ = codigo;
  textoError_ = texto;
}

void TPuertoSerie::Exito() {
  error_ = kSinError;
  textoError_.clear();
}

bool TPuertoSerie::Abrir(const std::string& dispositivo, int baudios, bool paridadPar, int bitsParada) {
  Cerrar();
  if (bitsParada != 1 && bitsParada != 2) {
    Fallo(kErrorConfiguracion, "Bits de parada no soportados: " + std::to_string(bitsParada));
    return false;
  }
  const speed_t velocidad = Velocidad(baudios);
  if (velocidad == B0) {
    Fallo(kErrorConfiguracion, "Velocidad no soportada: " + std::to_string(baudios));
    return false;
  }
  // Non-blocking so that a device without carrier does not hang the open,
  // and so that every wait below is bounded by poll.
  const int fd = ::open(dispositivo.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Fallo(kErrorApertura, "No se pudo abrir " + dispositivo + ": " + TextoErrno(errno));
    return false;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    const int e = errno;
    ::close(fd);
    Fallo(kErrorConfiguracion, dispositivo + " no es un puerto serie: " + TextoErrno(e));
    return false;
  }
  ::cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  if (paridadPar) t.c_cflag |= PARENB;  // PARODD stays clear: even parity
  if (bitsParada == 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::cfsetispeed(&t, velocidad) != 0 || ::cfsetospeed(&t, velocidad) != 0 ||
      ::tcsetattr(fd, TCSANOW, &t) != 0) {
    const int e = errno;
    ::close(fd);
    Fallo(kErrorConfiguracion, "No se pudo configurar " + dispositivo + ": " + TextoErrno(e));
    return false;
  }
  fd_ = fd;
  pendiente_.clear();
  Exito();
  return true;
}

void TPuertoSerie::Purgar() {
  if (fd_ < 0) return Fallo(kPuertoCerrado, "Puerto cerrado");
  pendiente_.clear();
  if (::tcflush(fd_, TCIOFLUSH) != 0) return Fallo(kErrorLectura, "No se pudo purgar el puerto: " + TextoErrno(errno));
  Exito();
}

void TPuertoSerie::PurgarEntrada() {
  if (fd_ < 0) return Fallo(kPuertoCerrado, "Puerto cerrado");
  pendiente_.clear();
  if (::tcflush(fd_, TCIFLUSH) != 0) return Fallo(kErrorLectura, "No se pudo purgar el puerto: " + TextoErrno(errno));
  Exito();
}

bool TPuertoSerie::Escribir(const std::string& bytes) {
  if (fd_ < 0) {
    Fallo(kPuertoCerrado, "Puerto cerrado");
    return false;
  }
  const auto limite = Reloj::now() + std::chrono::milliseconds(kTiempoEscrituraMs);
  size_t escritos = 0;
  while (escritos < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + escritos, bytes.size() - escritos);
    if (n > 0) {
      escritos += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      Fallo(kErrorEscritura, "Error de escritura: " + TextoErrno(errno));
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    const int r = ::poll(&p, 1, MsRestantes(limite));
    if (r == 0) {
      Fallo(kErrorTiempo, "Tiempo de espera agotado al escribir");
      return false;
    }
    if (r < 0 && errno != EINTR) {
      Fallo(kErrorEscritura, "Error de escritura: " + TextoErrno(errno));
      return false;
    }
  }
  Exito();
  return true;
}

std::string TPuertoSerie::LeerHasta(char terminador, int tiempoMs, size_t maximo) {
  if (fd_ < 0) {
    Fallo(kPuertoCerrado, "Puerto cerrado");
    return {};
  }
  const auto limite = Reloj::now() + std::chrono::milliseconds(tiempoMs > 0 ? tiempoMs : 0);
  if (maximo == 0) maximo = 1;
  for (;;) {
    const size_t pos = pendiente_.find(terminador);
    if (pos != std::string::npos && pos <= maximo) {
      std::string respuesta = pendiente_.substr(0, pos);
      pendiente_.erase(0, pos + 1);
      Exito();
      return respuesta;
    }
    // A line of `maximo` bytes may still get its terminator: only a byte
    // past it without one makes the run too long.
    if (pendiente_.size() > maximo) {
      // No scale or scanner sends such a line: what comes is noise, dropped
      // so the next read starts after it.
      pendiente_.erase(0, maximo);
      Fallo(kErrorLectura,
            "Línea de más de " + std::to_string(maximo) + " bytes sin terminador: el dispositivo no deja de enviar");
      return {};
    }
    if (!Recibir(limite)) return {};
  }
}

bool TPuertoSerie::CambiarVelocidad(int baudios) {
  const speed_t velocidad = Velocidad(baudios);
  if (fd_ < 0 || velocidad == B0) {
    Fallo(fd_ < 0 ? kPuertoCerrado : kErrorConfiguracion, "No se pudo cambiar la velocidad a " + std::to_string(baudios));
    return false;
  }
  termios t{};
  if (::tcgetattr(fd_, &t) != 0 || ::cfsetispeed(&t, velocidad) != 0 || ::cfsetospeed(&t, velocidad) != 0 ||
      ::tcsetattr(fd_, TCSANOW, &t) != 0) {
    Fallo(kErrorConfiguracion, "No se pudo cambiar la velocidad: " + TextoErrno(errno));
    return false;
  }
  Exito();
  return true;
}

bool TPuertoSerie::LeerByte(char& byte, int tiempoMs) {
  if (fd_ < 0) {
    Fallo(kPuertoCerrado, "Puerto cerrado");
    return false;
  }
  const auto limite = Reloj::now() + std::chrono::milliseconds(tiempoMs > 0 ? tiempoMs : 0);
  while (pendiente_.empty())
    if (!Recibir(limite)) return false;
  byte = pendiente_.front();
  pendiente_.erase(0, 1);
  Exito();
  return true;
}

void TPuertoSerie::Drenar() {
  if (fd_ < 0) return Fallo(kPuertoCerrado, "Puerto cerrado");
  if (::tcdrain(fd_) != 0) return Fallo(kErrorEscritura, "No se pudo vaciar la salida: " + TextoErrno(errno));
  Exito();
}

bool TPuertoSerie::DSR() const {
  int lineas = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &lineas) != 0) return false;
  return (lineas & TIOCM_DSR) != 0;
}

void TPuertoSerie::Cerrar() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  pendiente_.clear();
}

bool TPuertoSerie::Recibir(std::chrono::steady_clock::time_point limite) {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, MsRestantes(limite));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fallo(kErrorLectura, "Error de lectura: " + TextoErrno(errno));
      return false;
    }
    if (r == 0) {
      Fallo(kErrorTiempo, "Tiempo de espera agotado");
      return false;
    }
    char buf[256];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      pendiente_.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    const bool sinDatos = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (sinDatos && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) continue;
    // End of file, or a device that keeps signalling with nothing to read
    // (without this the loop would spin until the time-out): it is gone.
    // Any other failure (a hang-up reads as EIO) is told as it is.
    Fallo(kErrorLectura, n == 0 || sinDatos ? std::string("El dispositivo se desconectó")
                                            : "Error de lectura: " + TextoErrno(errno));
    return false;
  }
}

std::string TPuertoSerie::LeerDisponible(size_t maximo, int esperaMs) {
  if (fd_ < 0) {
    Fallo(kPuertoCerrado, "Puerto cerrado");
    return {};
  }
  if (pendiente_.empty() && !Recibir(Reloj::now() + std::chrono::milliseconds(esperaMs > 0 ? esperaMs : 0)))
    return {};
  const size_t n = std::min(maximo, pendiente_.size());
  std::string r = pendiente_.substr(0, n);
  pendiente_.erase(0, n);
  Exito();
  return r;
}

std::string TPuertoSerie::LeerExacto(size_t cuantos, int tiempoMs) {
  if (fd_ < 0) {
    Fallo(kPuertoCerrado, "Puerto cerrado");
    return {};
  }
  const auto limite = Reloj::now() + std::chrono::milliseconds(tiempoMs > 0 ? tiempoMs : 0);
  while (pendiente_.size() < cuantos)
    if (!Recibir(limite)) return {};
  std::string r = pendiente_.substr(0, cuantos);
  pendiente_.erase(0, cuantos);
  Exito();
  return r;
}

bool TPuertoSerie::AsignarDTR(bool activo) {
  if (fd_ < 0) {
    Fallo(kPuertoCerrado, "Puerto cerrado");
    return false;
  }
  int linea = TIOCM_DTR;
  if (::ioctl(fd_, activo ? TIOCMBIS : TIOCMBIC, &linea) != 0) {
    Fallo(kErrorConfiguracion, "No se pudo cambiar la línea DTR: " + TextoErrno(errno));
    return false;
  }
  Exito();
  return true;
}
