#pragma once
// A pair of linked pseudo-terminals made by socat, standing in for a serial
// cable: what one end writes the other reads. The test plays the device on
// one end while the code under test opens the other as its serial port.
// socat is stopped (by its process id) when the object goes away.
#include <string>
#include <sys/types.h>

class TSocatPty {
 public:
  // Starts socat in `carpeta` with the links <carpeta>/<nombreA> and
  // <carpeta>/<nombreB>, and waits for both to appear; throws
  // std::runtime_error when socat cannot be started or the links do not
  // appear within five seconds. socat's own log goes to <carpeta>/socat.log.
  explicit TSocatPty(const std::string& carpeta, const std::string& nombreA = "scale",
                     const std::string& nombreB = "dev");
  ~TSocatPty();
  TSocatPty(const TSocatPty&) = delete;
  TSocatPty& operator=(const TSocatPty&) = delete;

  const std::string& ExtremoA() const { return a_; }
  const std::string& ExtremoB() const { return b_; }

 private:
  void Detener();

  pid_t pid_ = -1;
  std::string a_;
  std::string b_;
};
