#pragma once
// Fixture of the Clover tests: a Qt application, the LAN device stand-in on
// a free port, short waits, and a connector made by the factory with the
// events recorded as text ("conectado", "listo", "desconectado", "codigo",
// "ok <id>", "falla <mensaje>", "cancelado", "ui <texto>|<opciones>").
// Everything is put back after each test.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "payments/uCloverBase.h"
#include "payments/uCloverConnectorFactory.h"
#include "platform/Json.h"
#include "platform/TThread.h"
#include "support/AplicacionPrueba.h"
#include "support/CloverPrueba.h"
#include "support/TestUtil.h"

inline constexpr const char* kAppId = "com.kestrova.desktop:3.0.2";

class CloverPruebaBase : public ::testing::Test {
 protected:
  void SetUp() override {
    TiemposClover.ReconexionMs = 100;
    TiemposClover.CicloMs = 10;
    TiemposClover.EntregaMs = 0;
    TiemposClover.PausaDescubrimientoMs = 0;
    TiemposClover.PausaCancelacionMs = 0;
    TiemposClover.UnidadReintentoMs = 30;
    TiemposClover.SondeoMs = 10;
    TiemposClover.ConexionMs = 2000;
    LocalPOS.CloverAuthenticationToken.clear();
  }
  void TearDown() override {
    SetCloverConnector(nullptr);
    c_.reset();
    TThread::EsperarLiberados();
    TiemposClover = {};
    LocalPOS.CloverAuthenticationToken.clear();
  }

  // The LAN connector on the device, its events recorded; the main window's
  // rule (pair each time the link opens) when `emparejar`.
  ICloverConnector& LAN(const std::string& token = "", bool emparejar = true) {
    c_ = TCloverConnectorFactory::CreateConnector(0, kAppId, "Kestrova Desktop", "K3RWQ2ZTB8HMV", dispositivo_.Host(),
                                                  token, "", "");
    Registrar(emparejar);
    return *c_;
  }
  void Registrar(bool emparejar) {
    c_->SetOnDeviceConnected([this, emparejar](ICloverConnector* s) {
      eventos.push_back("conectado");
      if (emparejar) s->StartPairing();
    });
    c_->SetOnDeviceReady([this](ICloverConnector*) { eventos.push_back("listo"); });
    c_->SetOnDeviceDisconnected([this](ICloverConnector*) { eventos.push_back("desconectado"); });
    c_->SetOnPairingCode([this](ICloverConnector* s) { eventos.push_back("codigo " + s->GetPairingCode()); });
    c_->SetOnPaymentOK([this](const std::string& id) { eventos.push_back("ok " + id); });
    c_->SetOnSaleResponseFail([this](const std::string& m) { eventos.push_back("falla " + m); });
    c_->SetOnSaleResponseOK([this](ICloverConnector*) { eventos.push_back("aceptada"); });
    c_->SetOnPaymentCancel([this](ICloverConnector*) { eventos.push_back("cancelado"); });
    c_->SetOnUIState([this](const std::string& t, const std::string& o) { eventos.push_back("ui " + t + "|" + o); });
  }
  // Started and paired with the automatic device, ready for a sale.
  ICloverConnector& Listo(const std::string& token = "") {
    ICloverConnector& c = LAN(token);
    c.Initialize();
    // Ready once the device's discovery answer is in.
    EXPECT_TRUE(Hasta([&] { return Hay("listo"); }));
    return c;
  }
  static bool Hasta(const std::function<bool()>& listo, int ms = 10000) {
    return Esperar(listo, std::chrono::milliseconds(ms), true);
  }
  static void Pausa(int ms) { Esperar([] { return false; }, std::chrono::milliseconds(ms), true); }
  bool Hay(const std::string& evento) const {
    return std::find(eventos.begin(), eventos.end(), evento) != eventos.end();
  }

  AplicacionPrueba<QApplication> app_;
  DispositivoCloverPrueba dispositivo_;
  std::unique_ptr<ICloverConnector> c_;
  std::vector<std::string> eventos;
};
