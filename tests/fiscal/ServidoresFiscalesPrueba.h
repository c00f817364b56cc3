/*
 * Runs a Python server as a child process in place of a printer, feeds it scripted answers and
 * reads back what it was sent. Each constructor writes the script and an empty log into the test
 * folder before it starts the server, which gets both paths on its command line. A test points its
 * client at Direccion() and afterwards reads the log, one JSON object per line, through Pedidos().
 * The log is read anew on every call, so a result holds what had been written by then.
 */
#pragma once
// The stand-ins of the printers that take JSON over HTTP, each on a free
// loopback port, recording every request: ImpresoraHasar (one command per
// POST on "/fiscal.json", support/fiscal/hasar_http_prueba.py) and
// ImpresoraExt ("/ext", support/fiscal/impresora_ext.py).
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

struct Paso {
  std::string cuerpo;
  int estado = 200;
  double demora = 0;
};

class ImpresoraHasar {
 public:
  // With no arguments the script has an empty sequence, no members and no repeated last answer.
  explicit ImpresoraHasar(const std::vector<Paso>& secuencia = {}, nlohmann::json miembros = nlohmann::json::object(),
                          bool repetirUltima = false)
      : guion_(CarpetaDePrueba() + "/hasar-guion.json"), registro_(CarpetaDePrueba() + "/hasar.jsonl") {
    nlohmann::json s = nlohmann::json::array();
    for (const auto& p : secuencia) s.push_back({{"cuerpo", p.cuerpo}, {"estado", p.estado}, {"demora", p.demora}});
    EscribirArchivo(guion_, nlohmann::json{{"secuencia", s}, {"miembros", miembros}, {"repetir_ultima", repetirUltima}}.dump());
    // Emptying the log lets Pedidos() give an empty list before the first request and drops what
    // an earlier server in the same folder left.
    EscribirArchivo(registro_, "");
    servidor_ = std::make_unique<ServidorDePrueba>(
        std::vector<std::string>{"python3", KESTROVA_TEST_SUPPORT_DIR "/fiscal/hasar_http_prueba.py", "--guion", guion_,
                                 "--registro", registro_});
  }
  std::string Direccion() const { return "127.0.0.1:" + std::to_string(servidor_->Puerto()); }
  std::vector<nlohmann::json> Pedidos() const {
    std::vector<nlohmann::json> r;
    std::ifstream f(registro_);
    for (std::string l; std::getline(f, l);)
      if (!l.empty()) r.push_back(nlohmann::json::parse(l));
    return r;
  }
  std::vector<std::string> Comandos() const {
    std::vector<std::string> r;
    // A request whose command is not text keeps its place as "?", so positions here match those of
    // Pedidos().
    for (const auto& p : Pedidos()) r.push_back(p["comando"].is_string() ? p["comando"].get<std::string>() : "?");
    return r;
  }
  // The body of request n as parsed, members in the order received.
  nlohmann::ordered_json Cuerpo(size_t n) const { return nlohmann::ordered_json::parse(Pedidos().at(n)["cuerpo"].get<std::string>()); }

 private:
  std::string guion_, registro_;
  std::unique_ptr<ServidorDePrueba> servidor_;
};

class ImpresoraExt {
 public:
  // Two printers in one test need different names, or they would share script and log.
  explicit ImpresoraExt(const std::vector<std::string>& respuestas, const std::string& nombre = "ext")
      : guion_(CarpetaDePrueba() + "/" + nombre + "-guion.json"),
        registro_(CarpetaDePrueba() + "/" + nombre + ".jsonl") {
    nlohmann::json g = nlohmann::json::array();
    for (const auto& r : respuestas) g.push_back({{"estado", 200}, {"cuerpo", r}});
    EscribirArchivo(guion_, g.dump());
    EscribirArchivo(registro_, "");
    servidor_ = std::make_unique<ServidorDePrueba>(std::vector<std::string>{
        "python3", KESTROVA_TEST_SUPPORT_DIR "/fiscal/impresora_ext.py", "--guion", guion_, "--registro", registro_});
  }
  std::string Direccion() const { return "127.0.0.1:" + std::to_string(servidor_->Puerto()); }
  std::vector<nlohmann::json> Pedidos() const {
    std::vector<nlohmann::json> r;
    std::ifstream f(registro_);
    for (std::string l; std::getline(f, l);)
      if (!l.empty()) r.push_back(nlohmann::json::parse(l));
    return r;
  }
  // Take Direccion() before this call, as it needs the live server; Pedidos() reads the file and
  // still works after it.
  void Detener() { servidor_.reset(); }

 private:
  std::string guion_, registro_;
  std::unique_ptr<ServidorDePrueba> servidor_;
};

