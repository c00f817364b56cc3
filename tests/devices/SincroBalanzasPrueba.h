#pragma once
// What the sync-job tests share: one job driven straight on its worker,
// with a panel that records its memo lines and bar steps, and the upload
// waits shrunk.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "devices/SubidaKretzPrueba.h"
#include "devices/uSincroBalanzas.h"

struct TTrabajoPrueba {
  std::unique_ptr<TSincroBalanzasThread> t = std::make_unique<TSincroBalanzasThread>();
  std::mutex m;
  std::vector<std::string> memo;
  int maximo = -1;
  int pasos = 0;

  TTrabajoPrueba(int modelo, const std::string& tipo, const std::string& conexion, TDataSet& productos) {
    CopiarDatasetEnMemoria(t->Productos, productos, true);
    t->Modelo = modelo;
    t->Tipo = tipo;
    t->Conexion = conexion;
    t->Clave = "0";
    t->Letra = std::string(1, ModeloBalanza(modelo).Letra);
    t->Panel.IniciarBarra = [this](int n) {
      std::lock_guard<std::mutex> g(m);
      maximo = n;
    };
    t->Panel.AvanzarBarra = [this] {
      std::lock_guard<std::mutex> g(m);
      ++pasos;
    };
    t->Panel.AgregarLinea = [this](const std::string& l) {
      std::lock_guard<std::mutex> g(m);
      memo.push_back(l);
    };
  }
  // Runs the job to its end; its memo.
  std::vector<std::string> Correr() {
    t->Start();
    t->WaitFor();
    return memo;
  }
};

class SincroBalanzasBase : public SubidaKretzBase {
 protected:
  void SetUp() override {
    SubidaKretzBase::SetUp();
    sincro_ = TiemposSincro;
    TiemposSincro.EsperaTCPMs = 150;
    TiemposSincro.EsperaSerialMs = 150;
  }
  void TearDown() override {
    TiemposSincro = sincro_;
    SubidaKretzBase::TearDown();
  }

 private:
  TTiemposSincro sincro_;
};
