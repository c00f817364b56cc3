#pragma once
// Scripted stand-ins of the collection tests: a provider whose dialogs
// answer from a queue and record what they were given, and the cashier's
// boxes answering from a script while recording every text.
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "checkout/uCobro.h"
#include "checkout/uProveedoresPago.h"
#include "core/uFormatosMoneda.h"

class ProveedorPrueba : public TProveedoresPago {
 public:
  std::vector<TSolicitudPago> solicitudes;
  std::deque<TRespuestaPago> respuestas;  // empty: approved with id "ID<n>"
  std::function<void()> durante;          // runs inside the dialog
  std::vector<std::string> llamadas;
  bool devolucionOk = true, contracargoOk = true;
  std::deque<std::string> estadosBind;  // empty: ""

  TRespuestaPago Confirmar(const TSolicitudPago& s) override {
    solicitudes.push_back(s);
    if (durante) durante();
    if (respuestas.empty()) {
      TRespuestaPago r;
      r.Resultado = 1;
      r.Id = "ID" + std::to_string(solicitudes.size());
      return r;
    }
    TRespuestaPago r = respuestas.front();
    respuestas.pop_front();
    return r;
  }
  bool Disponible(TProveedorPago) const override { return true; }
  bool ReembolsarMercadoPago(const std::string& id, Currency importe) override {
    llamadas.push_back("MP " + id + " " + MonedaATextoPunto(importe, 2));
    return devolucionOk;
  }
  bool ReembolsarPointPlus(const std::string& id, Currency importe) override {
    llamadas.push_back("PointPlus " + id + " " + std::to_string(importe.ToDouble()));
    return devolucionOk;
  }
  bool ReversarPayway(const std::string& id, Currency importe) override {
    llamadas.push_back("Payway " + id + " " + MonedaATextoPunto(importe, 2));
    return devolucionOk;
  }
  bool CrearContracargoBind(const std::string& ref, Currency) override {
    llamadas.push_back("Bind " + ref);
    return contracargoOk;
  }
  std::string EstadoContracargoBind(const std::string& ref) override {
    llamadas.push_back("Estado " + ref);
    if (estadosBind.empty()) return "";
    std::string e = estadosBind.front();
    estadosBind.pop_front();
    return e;
  }
};

// The boxes of the cashier: texts recorded as "titulo|texto" (information
// boxes with the title "Información"), answers scripted.
struct CajeroPrueba {
  std::vector<std::string> mensajes;
  std::deque<bool> respuestasSiNo;  // empty: No
  std::deque<std::string> textos;   // empty: the prompt is cancelled
  std::vector<std::string> prompts;
  std::chrono::steady_clock::time_point reloj{};
  std::vector<std::chrono::milliseconds> esperas;

  void Conectar(TDialogosCobro& d) {
    d.Informar = [this](const std::string& t) { mensajes.push_back("Información|" + t); };
    d.InformarSimple = [this](const std::string& t) { mensajes.push_back("Información|" + t); };
    d.Error = [this](const std::string& titulo, const std::string& t) { mensajes.push_back(titulo + "|" + t); };
    d.Preguntar = [this](const std::string& titulo, const std::string& t) {
      mensajes.push_back(titulo + "|" + t);
      if (respuestasSiNo.empty()) return false;
      const bool r = respuestasSiNo.front();
      respuestasSiNo.pop_front();
      return r;
    };
    d.PedirTexto = [this](const std::string& caption, const std::string& prompt, std::string& v) {
      prompts.push_back(caption + "|" + prompt);
      if (textos.empty()) return false;
      v = textos.front();
      textos.pop_front();
      return true;
    };
    d.Esperar = [this](std::chrono::milliseconds ms) {
      esperas.push_back(ms);
      reloj += ms;
    };
    d.Ahora = [this] { return reloj; };
  }
};
