#pragma once
// What the document tests share: the frames a scripted controller received,
// decoded to texts; scripts whose one default answer serves every command
// of a document (status, model, taxpayer data and counters included); a
// serial text printer read from the other end of a pty pair.
#include <memory>
#include <string>
#include <vector>

#include "ComponenteFiscalPrueba.h"
#include "fiscal/uFormatosFiscales.h"
#include "platform/Currency.h"
#include "platform/PuertoSerie.h"
#include "support/SocatPty.h"

inline Currency M(double v) { return Currency::FromDouble(v); }

inline std::string DeHex(const std::string& h) {
  std::string r;
  for (size_t i = 0; i + 1 < h.size(); i += 2) r += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return r;
}

struct TTramaLeida {
  std::string comando;  // bytes
  std::vector<std::string> campos;
  std::string trama;  // hex
  int secuencia = 0;
  bool checksum = false;
};

inline std::vector<TTramaLeida> Decodificar(const std::vector<nlohmann::json>& tramas) {
  std::vector<TTramaLeida> r;
  for (const auto& t : tramas) {
    TTramaLeida x;
    x.comando = DeHex(t["comando"].get<std::string>());
    for (const auto& c : t["campos"]) x.campos.push_back(DeHex(c.get<std::string>()));
    x.trama = t["trama"].get<std::string>();
    x.secuencia = t["secuencia"].is_number() ? t["secuencia"].get<int>() : 0;
    x.checksum = t["checksum_ok"].get<bool>();
    r.push_back(x);
  }
  return r;
}

// The frames without the status queries ("*") of counters and start-up.
inline std::vector<TTramaLeida> SinConsultas(const std::vector<TTramaLeida>& t) {
  std::vector<TTramaLeida> r;
  for (const auto& x : t)
    if (x.comando != "*") r.push_back(x);
  return r;
}

// Epson: taxpayer 20123456789 at point of sale 2, the registration number
// that names the model in field 9, counters B 41 (field 5), A 77 (field 7),
// credit notes A 30 and B 31.
inline nlohmann::json GuionEpsonDoc(const std::string& registro = "PEJ0012345") {
  return {{"defecto",
           {{"campos", {"0000", "0000", "20123456789", "0002", "41", "x", "77", "x", registro, "", "30", "31", "x"}}}}};
}
inline std::vector<std::string> CamposHasarDoc() { return {"0000", "0000", "41", "x", "77", "x", "0002"}; }
// Hasar: counter B 41 (field 3), the others 77 (field 5), point of sale 2.
inline nlohmann::json GuionHasarDoc() { return {{"defecto", {{"campos", CamposHasarDoc()}}}}; }
// Second generation: status and return code 0000, taxpayer data, counters 41.
inline nlohmann::json CamposEpson2Doc() {
  const std::string cero = CampoHex(std::string("\x00\x00", 2));
  return {cero, cero, "", cero, "", "", "20123456789", "0002", "N", "41"};
}
inline nlohmann::json GuionEpson2Doc() { return {{"defecto", {{"campos", CamposEpson2Doc()}}}}; }
inline nlohmann::json GuionAck() { return {{"defecto", {{"crudo", "06"}}}}; }

// A serial text printer: the component on one end of a pty pair, the test
// reading the other.
struct TImpresoraTexto {
  explicit TImpresoraTexto(TLazCFMarca marca) : pty(CarpetaDePrueba(), "texto", "impresora") {
    otro.Abrir(pty.ExtremoA(), 9600);
    cf = std::make_unique<TLazCF>(nullptr, std::make_unique<TPuertoDoble>());
    cf->SetMarca(marca);
    cf->SetPuerto(pty.ExtremoB());
  }
  std::string Leer() {
    std::string r;
    char b;
    while (otro.LeerByte(b, 300)) r += b;
    return r;
  }
  TSocatPty pty;
  TPuertoSerie otro;
  std::unique_ptr<TLazCF> cf;
};
