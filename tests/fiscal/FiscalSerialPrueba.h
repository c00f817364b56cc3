#pragma once
// A recording serial fiscal printer for the voucher routines' case tables:
// every operation becomes one text line ("TF_Open A 1 1 ..."); a line whose
// text starts with `fallarEn` leaves Error set with `textoError`. Each call
// also notes whether another thread could take the printer's lock then.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/uFiscalSerial.h"

class TCFSerialGrabador : public ICFSerial {
 public:
  std::vector<std::string> Llamadas;
  std::string FallarEn, TextoError = "Bit  5 Poco papel";
  TLazCFMarca MarcaCF = cfMarcaEpson;
  int32_t Pv = 0, Contador = 0, NumeroApertura = 321;
  bool InitOk = true, Abierto = false, TicOpenLanza = false;
  // Calls made while another thread could lock the printer.
  int SinBloqueo = 0;

  std::recursive_mutex& Bloqueo() override { return bloqueo_; }
  bool Error() const override { return error_; }
  std::string ErrorText() const override { return errorTexto_; }
  void FijarError(const std::string& t) override {
    error_ = true;
    errorTexto_ = t;
  }
  TLazCFMarca Marca() const override { return MarcaCF; }
  int32_t PtoVta() const override { return Pv; }
  void SetPtoVta(int32_t pv) override { Anotar("SetPtoVta " + std::to_string(pv)); }
  void SetEnc1(const std::string& t) override { Anotar("Enc1 " + t.substr(0, 7)); }
  void SetLetra(char l) override { Anotar(std::string("SetLetra ") + (l ? l : '-')); }
  bool Init(std::string& m) override {
    Anotar("Init");
    if (!InitOk) m = "sin respuesta";
    else Pv = 2;
    return InitOk;
  }
  void CerrarPuerto() override { Anotar("CerrarPuerto"); }
  void PurgarPuerto() override { Anotar("PurgarPuerto"); }
  void AbrirCajon() override { Anotar("AbrirCajon"); }
  bool SetNroTicket(int32_t n) override {
    Anotar("SetNroTicket " + std::to_string(n));
    return true;
  }
  int32_t Valores() const override { return Contador; }
  bool ComprobanteAbierto() const override { return Abierto; }
  int32_t Abortar() override {
    Anotar("Abortar");
    return 0;
  }
  void IniciarComprobante() override {}
  bool CerrandoComprobante() override { return true; }
  bool ComprobanteCancelado() const override { return false; }
  void TerminarComprobante() override {}
  int32_t Tic_Open() override {
    Anotar("Tic_Open");
    if (TicOpenLanza) throw std::runtime_error("sin papel");
    return NumeroApertura;
  }
  int32_t TF_Open(char l, int32_t cc, int32_t cp, const std::string& rs, const std::string& d2, const std::string& doc,
                  const std::string& d1, const std::string& dd2, const std::string& v, const std::string&,
                  const std::string&) override {
    Anotar(std::string("TF_Open ") + l + " " + std::to_string(cc) + " " + std::to_string(cp) + " " + rs + "|" + d2 +
           "|" + doc + "|" + d1 + "|" + dd2 + "|" + v);
    return NumeroApertura;
  }
  int32_t NC_Open(char l, int32_t cc, int32_t cp, const std::string& rs, const std::string& d2, const std::string& doc,
                  const std::string& d1, const std::string& dd2, const std::string& v, const std::string&,
                  const std::string&) override {
    Anotar(std::string("NC_Open ") + l + " " + std::to_string(cc) + " " + std::to_string(cp) + " " + rs + "|" + d2 +
           "|" + doc + "|" + d1 + "|" + dd2 + "|" + v);
    return NumeroApertura;
  }
  void TF_Item(const std::string& c, const std::string& d, Currency q, Currency p, Currency ii, Currency iva,
               Currency dgr, Currency desc) override {
    Anotar("TF_Item " + c + " " + d + " " + N(q) + " " + N(p) + " " + N(ii) + " " + N(iva) + " " + N(dgr) + " " + N(desc));
  }
  void TF_ItemPrecision(const std::string& c, const std::string& d, Currency q, Currency p, Currency ii, Currency iva,
                        Currency dgr, Currency desc) override {
    Anotar("TF_ItemPrecision " + c + " " + d + " " + N(q) + " " + N(p) + " " + N(ii) + " " + N(iva) + " " + N(dgr) +
           " " + N(desc));
  }
  void Tic_ItemCombustible(const std::string& c, const std::string& d, Currency q, Currency p, Currency ii,
                           Currency iva, Currency dgr, Currency t) override {
    Anotar("Tic_ItemCombustible " + c + " " + d + " " + N(q) + " " + N(p) + " " + N(ii) + " " + N(iva) + " " + N(dgr) +
           " " + N(t));
  }
  void Tic_Item(const std::string& d, Currency q, Currency p, Currency iva, Currency dgr) override {
    Anotar("Tic_Item " + d + " " + N(q) + " " + N(p) + " " + N(iva) + " " + N(dgr));
  }
  void Descuento(int32_t doc, const std::string& d, bool es, Currency m) override {
    Anotar("Descuento" + std::to_string(doc) + " " + d + " " + (es ? "T" : "F") + " " + N(m));
  }
  void TF_PercepcionIIBB(const std::string& d, Currency m) override { Anotar("IIBB " + d + " " + N(m)); }
  void TF_PercepcionMunicipal(const std::string& d, Currency m) override { Anotar("Munic " + d + " " + N(m)); }
  void TF_Pago(const std::string& d, Currency m) override { Anotar("TF_Pago " + d + " " + N(m)); }
  void Tic_Pago(const std::string& d, Currency m) override { Anotar("Tic_Pago " + d + " " + N(m)); }
  void Tic_Texto(const std::string& t) override { Anotar("Tic_Texto " + t); }
  void Cerrar(int32_t doc, const std::string& a, const std::string& b, const std::string& c) override {
    Anotar("Cerrar" + std::to_string(doc) + " " + a + "|" + b + "|" + c);
  }
  bool ReimprimirComprobante(const std::string& tipo, int32_t n) override {
    Anotar("Reimprimir " + tipo + " " + std::to_string(n));
    return true;
  }

  // The calls whose text starts with `prefijo`.
  std::vector<std::string> Con(const std::string& prefijo) const {
    std::vector<std::string> r;
    for (const auto& l : Llamadas)
      if (l.rfind(prefijo, 0) == 0) r.push_back(l);
    return r;
  }
  static std::string N(Currency c) {
    std::string t = std::to_string(c.Raw() / 10000);
    const int64_t frac = (c.Raw() < 0 ? -c.Raw() : c.Raw()) % 10000;
    if (frac) {
      char f[8];
      std::snprintf(f, sizeof f, ".%04lld", static_cast<long long>(frac));
      std::string s = f;
      while (s.back() == '0') s.pop_back();
      t += s;
    }
    return t;
  }

 private:
  void Anotar(const std::string& l) {
    Llamadas.push_back(l);
    std::atomic<bool> tomado{false};
    std::thread([&] {
      if (bloqueo_.try_lock()) {
        tomado = true;
        bloqueo_.unlock();
      }
    }).join();
    if (tomado) ++SinBloqueo;
    if (!FallarEn.empty() && l.rfind(FallarEn, 0) == 0) FijarError(TextoError);
  }
  std::recursive_mutex bloqueo_;
  bool error_ = false;
  std::string errorTexto_;
};
