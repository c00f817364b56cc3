#pragma once
// What the printing tests share: a stand-in for the system's printers that
// keeps every raw job, a small ESC/POS decoder that turns job bytes back into
// the printed text lines, the spool jobs as the spooler reads them, and a
// fixture with a demo company (local database, captured log lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "platform/TMemoryStream.h"
#include "platform/TThread.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "services/uSpooler.h"
#include "support/TestUtil.h"

// The system printers of a test: the names it has, and every raw job written.
class ImpresorasFalsas : public IImpresorasSistema {
 public:
  struct Trabajo {
    std::string impresora, titulo;
    TTrabajoImpresion elementos;
    bool conImpresionEnCurso;  // the flag was held while it was written
    std::chrono::milliseconds pausa;
  };

  explicit ImpresorasFalsas(std::set<std::string> nombres) : nombres_(std::move(nombres)) {}

  bool ExisteImpresora(const std::string& nombre) override { return nombres_.count(nombre) > 0; }
  void ImprimirCrudo(const std::string& nombre, const std::string& titulo, const TTrabajoImpresion& elementos,
                     std::chrono::milliseconds pausa) override {
    std::lock_guard<std::mutex> l(m_);
    trabajos_.push_back({nombre, titulo, elementos, ImpresionEnCurso(), pausa});
    if (falla) throw Exception("La impresora no responde");
  }
  std::vector<Trabajo> Trabajos() {
    std::lock_guard<std::mutex> l(m_);
    return trabajos_;
  }
  std::atomic<bool> falla{false};

 private:
  std::set<std::string> nombres_;
  std::mutex m_;
  std::vector<Trabajo> trabajos_;
};

inline std::string Unir(const TTrabajoImpresion& t) {
  std::string r;
  for (const std::string& e : t) r += e;
  return r;
}

// The printed text lines of job bytes: every ESC/POS command of the tickets
// (and the bit images and QR data inside them) is taken out; text bytes are
// ISO-8859-1, or Windows-1252 once ESC t 16 selected it, shown as UTF-8.
inline std::vector<std::string> DecodificarLineas(const std::string& b) {
  std::vector<std::string> lineas;
  std::string actual;
  bool cp1252 = false;
  auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  for (size_t i = 0; i < b.size();) {
    const unsigned char c = u(i);
    if (c == 0x1B && i + 1 < b.size()) {
      const char k = b[i + 1];
      if (k == '@') {
        i += 2;
      } else if (k == 't') {
        cp1252 = u(i + 2) == 16;
        i += 3;
      } else if (k == 'a' || k == 'E' || k == '3') {
        i += 3;
      } else if (k == 'p') {
        i += 5;
      } else if (k == 'B') {
        i += 4;
      } else if (k == '*') {
        const size_t ancho = u(i + 3) + 256 * u(i + 4);
        i += 5 + 3 * ancho;
      } else {
        ADD_FAILURE() << "ESC " << int(k) << " sin decodificar";
        i += 2;
      }
    } else if (c == 0x1D && i + 1 < b.size()) {
      const char k = b[i + 1];
      if (k == '!') {
        i += 3;
      } else if (k == 'V') {
        i += 4;
      } else if (k == '(') {
        i += 5 + u(i + 3) + 256 * u(i + 4);
      } else {
        ADD_FAILURE() << "GS " << int(k) << " sin decodificar";
        i += 2;
      }
    } else if (c == '\n') {
      lineas.push_back(actual);
      actual.clear();
      ++i;
    } else {
      if (c < 0x80) {
        actual += static_cast<char>(c);
      } else if (cp1252 && c == 0x80) {
        actual += "€";
      } else {
        actual += static_cast<char>(0xC0 | (c >> 6));
        actual += static_cast<char>(0x80 | (c & 0x3F));
      }
      ++i;
    }
  }
  if (!actual.empty()) lineas.push_back(actual);
  return lineas;
}

// The jobs of the spool folder, oldest first, as JSON objects.
inline std::vector<nlohmann::ordered_json> TrabajosSpool() {
  std::vector<std::string> nombres;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(CarpetaSpooler(), ec), fin; !ec && it != fin; it.increment(ec))
    nombres.push_back(it->path().string());
  std::sort(nombres.begin(), nombres.end());
  std::vector<nlohmann::ordered_json> r;
  for (const auto& n : nombres) r.push_back(nlohmann::ordered_json::parse(LeerArchivo(n)));
  return r;
}

inline std::string DesdeBase64(const std::string& texto) {
  TMemoryStream s;
  Base64AStream(texto, s, false);
  return s.ToString();
}

// A demo company at point of sale 3, electronic invoicing, 80 mm paper, the
// system printer "Ticketera" and the network printer "127.0.0.1".
class BaseImpresion : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    TrecPOS& p = LocalPOS;
    p.sRazonSocial = "Kestrova Demo S.A.";
    p.sNombreFantasia = "Kestrova Demo S.A.";
    p.sCUIT = "30-71234567-1";
    p.sInicioDeActividades = "01/03/2015";
    p.sDomicilio = "Av. Siempreviva 742";
    p.sTelefonoSucursal = "011 4444-5555";
    p.sIngresosBrutos = "901-123456-7";
    p.sCondicionIVA = "Responsable Inscripto";
    p.sPais = "ARGENTINA";
    p.sPie = "Gracias por su compra";
    p.iTipoPV = 3;
    p.idPV = "3";
    p.IdPVCAEAActual = 12;
    p.bFEEnProduccion = true;
    p.AnchoLineaImpresora = 42;
    p.iCantidadDecimales = 2;
    p.sSimboloMoneda = "$";
    p.ImprimirBarCode = 2;
    p.Impresoras = {"127.0.0.1"};
    impresoras_ = std::make_shared<ImpresorasFalsas>(std::set<std::string>{"Ticketera", "127.0.0.1"});
    EnlacesImpresion.ImpresorasSistema = [i = impresoras_] { return i; };
  }
  void TearDown() override {
    TThread::EsperarLiberados();
    EnlacesImpresion = {};
    BaseLocalPrueba::TearDown();
    LocalPOS = TrecPOS{};
  }

  std::shared_ptr<ImpresorasFalsas> impresoras_;
};
