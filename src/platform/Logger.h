#pragma once
// The process-wide logger: an ordered list of channels behind one lock.
// Callers address a channel by its position in the list, or send a message to
// every channel at once. Delivery runs under the logger's lock, so lines of
// different threads never interleave and a file is never open twice at once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/FechaHora.h"

// The message kind the viewer shows as ERROR; every line of the program's
// log routines carries it.
constexpr int32_t kLogError = 1;

struct TLogMessage {
  int32_t MsgType = kLogError;
  TDateTime MsgTime = 0;  // the moment the line was made
  std::string MsgText;
  std::optional<std::string> Data;  // optional attached bytes
};

class TLogChannel {
 public:
  virtual ~TLogChannel() = default;
  // Called once when the channel joins a logger.
  virtual void Init(const std::string& nombreAplicacion) {}
  virtual void Deliver(const TLogMessage& msg) = 0;
};

// A text file, opened for appending, written and closed for every line, so
// no handle stays open and a file that cannot be opened costs only that line.
// Line: the time as "hh:nn:ss:zzz", a blank, the text and a line feed.
class TFileChannel : public TLogChannel {
 public:
  explicit TFileChannel(std::string archivo) : archivo_(std::move(archivo)) {}
  // Writes the session header line.
  void Init(const std::string& nombreAplicacion) override;
  void Deliver(const TLogMessage& msg) override;
  const std::string& Archivo() const { return archivo_; }

 private:
  void Anexar(const std::string& linea) const;
  std::string archivo_;
};

// A local stream socket to a named viewer server (the path a QLocalServer of
// that name listens on), only one this user owns and listens on. It connects
// once, when created; unconnected, or after the viewer went away, drops all.
//
// Frame: kind int32, time float64 (days since 1899-12-30), text length int32,
// text bytes, and only when data is attached its length int32 and its bytes;
// all numbers little-endian.
class TIPCChannel : public TLogChannel {
 public:
  explicit TIPCChannel(const std::string& servidor);
  ~TIPCChannel() override;
  TIPCChannel(const TIPCChannel&) = delete;
  TIPCChannel& operator=(const TIPCChannel&) = delete;

  bool Conectado() const { return fd_ >= 0; }
  void Deliver(const TLogMessage& msg) override;

  // The bytes of one message as sent to the viewer.
  static std::string Trama(const TLogMessage& msg);
  // Socket path a local server of that name listens on.
  static std::string RutaServidor(const std::string& servidor);

 private:
  void Cerrar();
  int fd_ = -1;
};

class TLogger {
 public:
  // Appends a channel (its position is the previous count) and runs its Init.
  void AddChannel(std::unique_ptr<TLogChannel> canal);
  // Removes (and destroys) every channel.
  void ClearChannels();
  // Number of channels; cheap, no lock, for the early return of callers.
  size_t ChannelCount() const { return cantidad_.load(std::memory_order_acquire); }
  // Delivers to the channel at that position; nothing when it does not exist.
  void SendTo(size_t canal, const TLogMessage& msg);
  // Delivers to every channel, in order.
  void Send(const TLogMessage& msg);

  void SetNombreAplicacion(std::string nombre);

 private:
  void Entregar(TLogChannel& c, const TLogMessage& msg);
  mutable std::mutex m_;
  std::vector<std::unique_ptr<TLogChannel>> canales_;
  std::atomic<size_t> cantidad_{0};
  std::string nombreAplicacion_;
};

// The one logger of the process.
TLogger& Logger();

// An error line of the platform code, which sits below the log routines of
// the program: sent now to every channel of the process logger. Never throws.
void LogErrorPlataforma(const std::string& texto);
