#pragma once
// The fixture of the serial component's tests: the waits shrunk (and put
// back), a component of a family with its progress texts, trace lines and
// status lists captured, and a port double that can raise DSR and tells the
// parity it was opened with.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/uLazCF.h"
#include "fiscal/uTiemposFiscales.h"
#include "support/ControladorFiscalPrueba.h"
#include "support/TestUtil.h"

// The real serial line, seen from outside. A pseudo-terminal refuses a
// parity (and has no DSR line): the double notes the parity asked for and
// opens the pty without it, and shows DSR as the test sets it.
class TPuertoDoble : public TPuertoFiscalSerie {
 public:
  bool Abrir(const std::string& dispositivo, int baudios, bool paridadPar) override {
    ParidadPar = paridadPar;
    ++Aperturas;
    return TPuertoFiscalSerie::Abrir(dispositivo, baudios, false);
  }
  bool LeerByte(char& byte, int tiempoMs) override {
    const bool ok = TPuertoFiscalSerie::LeerByte(byte, tiempoMs);
    if (!ok) ++Expirados;
    else
      ++Leidos;
    return ok;
  }
  bool DSR() const override { return ConDSR; }

  bool ConDSR = false;
  bool ParidadPar = false;
  int Aperturas = 0;
  int Expirados = 0;
  size_t Leidos = 0;  // bytes the component took from the line
};

class ComponenteFiscal : public ::testing::Test {
 protected:
  void SetUp() override {
    previos_ = TiemposFiscales;
    TiemposFiscales.EsperaByte = 60;
    TiemposFiscales.Pausa = 2;
    TiemposFiscales.PausaExtraBixolon = 2;
    TiemposFiscales.EsperaLecturaVacia = 10;
    TiemposFiscales.EsperaConDSR = 400;
    TiemposFiscales.EsperaCierrePuerto = 0;
    TiemposFiscales.EsperaCorta = 1;
  }
  void TearDown() override {
    cf_.reset();
    fake_.reset();
    TiemposFiscales = previos_;
  }

  // A scripted controller of that family and a component opened on it.
  TLazCF& Preparar(const std::string& familia, TLazCFMarca marca, const nlohmann::json& guion) {
    cf_.reset();
    fake_.reset();
    fake_ = std::make_unique<TControladorFiscalPrueba>(CarpetaDePrueba(), familia, guion);
    auto puerto = std::make_unique<TPuertoDoble>();
    puerto_ = puerto.get();
    cf_ = std::make_unique<TLazCF>(nullptr, std::move(puerto));
    cf_->SetMarca(marca);
    cf_->SetPuerto(fake_->Dispositivo());
    cf_->StatusDisplay = [this](const std::string& t) {
      std::lock_guard<std::mutex> l(m_);
      estados_.push_back(t);
    };
    cf_->LogWindow = [this](const std::string& t) {
      std::lock_guard<std::mutex> l(m_);
      trazas_.push_back(t);
    };
    cf_->StatusMemo = [this](const std::vector<std::string>& lineas) {
      std::lock_guard<std::mutex> l(m_);
      memo_ = lineas;
    };
    return *cf_;
  }

  bool HayEstado(const std::string& t) const {
    std::lock_guard<std::mutex> l(m_);
    for (const auto& e : estados_)
      if (e == t) return true;
    return false;
  }
  bool HayTraza(const std::string& t) const {
    std::lock_guard<std::mutex> l(m_);
    for (const auto& e : trazas_)
      if (e == t) return true;
    return false;
  }
  std::vector<std::string> Estados() const {
    std::lock_guard<std::mutex> l(m_);
    return estados_;
  }
  std::vector<std::string> Memo() const {
    std::lock_guard<std::mutex> l(m_);
    return memo_;
  }

  TTiemposFiscales previos_;
  std::unique_ptr<TControladorFiscalPrueba> fake_;
  std::unique_ptr<TLazCF> cf_;
  TPuertoDoble* puerto_ = nullptr;
  mutable std::mutex m_;
  std::vector<std::string> estados_, trazas_, memo_;
};

// "hex:..." fields of the controller's script from bytes.
inline std::string CampoHex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string r = "hex:";
  for (unsigned char b : bytes) {
    r += d[b >> 4];
    r += d[b & 15];
  }
  return r;
}
