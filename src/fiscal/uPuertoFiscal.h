#pragma once
// The serial line of a fiscal or text printer as the component needs it:
// open with a parity, byte reads that each have their own time-out, a write
// of a byte text, discard of the input or of both buffers, a drain of the
// output and the DSR line. TPuertoFiscalSerie is the real one, on TPuertoSerie; tests put a
// double in its place to see the parity and to raise DSR.
#include <memory>
#include <string>

#include "platform/PuertoSerie.h"

class IPuertoFiscal {
 public:
  virtual ~IPuertoFiscal() = default;
  virtual bool Abrir(const std::string& dispositivo, int baudios, bool paridadPar) = 0;
  virtual bool Abierto() const = 0;
  virtual void Cerrar() = 0;
  virtual bool CambiarVelocidad(int baudios) = 0;
  virtual bool Escribir(const std::string& bytes) = 0;
  // False when no byte arrived within `tiempoMs`.
  virtual bool LeerByte(char& byte, int tiempoMs) = 0;
  virtual void Purgar() = 0;
  virtual void PurgarEntrada() = 0;
  virtual void Drenar() = 0;
  virtual bool DSR() const = 0;
  virtual std::string TextoError() const = 0;
};

class TPuertoFiscalSerie : public IPuertoFiscal {
 public:
  bool Abrir(const std::string& dispositivo, int baudios, bool paridadPar) override {
    return puerto_.Abrir(dispositivo, baudios, paridadPar);
  }
  bool Abierto() const override { return puerto_.Abierto(); }
  void Cerrar() override { puerto_.Cerrar(); }
  bool CambiarVelocidad(int baudios) override { return puerto_.CambiarVelocidad(baudios); }
  bool Escribir(const std::string& bytes) override { return puerto_.Escribir(bytes); }
  bool LeerByte(char& byte, int tiempoMs) override { return puerto_.LeerByte(byte, tiempoMs); }
  void Purgar() override { puerto_.Purgar(); }
  void PurgarEntrada() override { puerto_.PurgarEntrada(); }
  void Drenar() override { puerto_.Drenar(); }
  bool DSR() const override { return puerto_.DSR(); }
  std::string TextoError() const override { return puerto_.TextoError(); }

 private:
  TPuertoSerie puerto_;
};
