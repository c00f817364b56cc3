#pragma once
// What the printing tests share: a stand-in for the system's printers that
// keeps every raw job, an ESC/POS decoder that turns job bytes back into what
// a printer prints (text lines with their justification, pictures, QR
// symbols read back with zbarimg), the amount a printed row ends with, the
// spool jobs as the spooler reads them, and a fixture with a demo company
// (local database, captured log lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include <qrencode.h>

#include <nlohmann/json.hpp>

#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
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
    if (!fallaUnaVez.empty() && nombre == fallaUnaVez) {
      fallaUnaVez.clear();
      throw Exception("La impresora no responde");
    }
  }
  // The printer that fails its next job (then works); set before the job.
  std::string fallaUnaVez;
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

// What a ticket printer makes of job bytes, modelled on the ESC/POS commands
// the tickets use, independently of the code that writes them:
//   - ESC @ initialises: character table 0 (PC437) and left justification;
//   - ESC t n selects table n: 0 is PC437, 16 Windows-1252; text printed
//     under any other table shows as "¤";
//   - ESC a n justifies (n 0/48 left, 1/49 centre, 2/50 right), taken only
//     at the start of a line as the printers do;
//   - ESC * 33 stripes of one width, one after the other, are one picture;
//   - GS ( k stores QR data (fn 80), its module size (67) and error-correction
//     level (69), and prints the symbol (81);
//   - GS k m prints a barcode of the data up to NUL (GS H, GS h and GS w,
//     its text position, height and module width, are taken out);
//   - the other commands of the tickets (ESC E, ESC 3, ESC p, GS !, GS V)
//     are taken out. Any other command fails the test.
// Text comes back as UTF-8, each line with the justification it printed with.
struct LineaImpresa {
  std::string texto;
  char alineacion = 'I';  // 'I' left, 'C' centre, 'D' right
};
struct ImagenImpresa {
  QImage imagen;
  char alineacion = 'I';
};
struct SimboloQRImpreso {
  std::string datos;
  int punto = 3;     // dots per module (the printers' default is 3)
  char nivel = 'L';  // 'L', 'M', 'Q', 'H' (printer default L)
  char alineacion = 'I';
};
struct CodigoBarrasImpreso {
  int sistema = 0;  // GS k m: 5 is ITF
  std::string datos;
};
struct TicketImpreso {
  std::vector<LineaImpresa> lineas;
  std::vector<CodigoBarrasImpreso> codigosBarras;
  std::vector<ImagenImpresa> imagenes;
  std::vector<SimboloQRImpreso> simbolos;
  std::vector<std::string> Textos() const {
    std::vector<std::string> r;
    for (const auto& l : lineas) r.push_back(l.texto);
    return r;
  }
};

inline TicketImpreso DecodificarTicket(const std::string& b) {
  // PC437 and Windows-1252 codes 0x80 to 0xFF, as UTF-8 (Windows-1252's five
  // unassigned codes show "¤").
  static const char* const kPC437[128] = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö", "ò",
      "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½",
      "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴",
      "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
      "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ",
      "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};
  static const char* const k1252[32] = {"€", "¤", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "¤", "Ž", "¤",
                                        "¤", "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "¤", "ž", "Ÿ"};
  TicketImpreso t;
  std::string actual;
  bool lineaEmpezada = false;  // something printed since the last LF
  int tabla = 0;
  char alineacion = 'I';
  char alineacionLinea = 'I';
  SimboloQRImpreso qr;
  bool imagenAbierta = false;
  auto u = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0; };
  auto empezarLinea = [&] {
    if (!lineaEmpezada) alineacionLinea = alineacion;
    lineaEmpezada = true;
  };
  for (size_t i = 0; i < b.size();) {
    const unsigned char c = u(i);
    if (c == 0x1B && i + 1 < b.size()) {
      const char k = b[i + 1];
      if (k == '@') {
        tabla = 0;
        alineacion = 'I';
        actual.clear();
        lineaEmpezada = false;
        i += 2;
      } else if (k == 't') {
        tabla = u(i + 2);
        i += 3;
      } else if (k == 'a') {
        const int n = u(i + 2) % 48;
        if (!lineaEmpezada) alineacion = n == 1 ? 'C' : n == 2 ? 'D' : 'I';
        i += 3;
      } else if (k == 'E' || k == '3') {
        i += 3;
      } else if (k == 'p') {
        i += 5;
      } else if (k == '*') {
        const int ancho = u(i + 3) + 256 * u(i + 4);
        const std::string datos = b.substr(i + 5, 3 * static_cast<size_t>(ancho));
        i += 5 + 3 * static_cast<size_t>(ancho);
        if (!imagenAbierta) {
          empezarLinea();
          t.imagenes.push_back({QImage(), alineacionLinea});
          imagenAbierta = true;
        }
        QImage& img = t.imagenes.back().imagen;
        QImage mayor(ancho, (img.isNull() ? 0 : img.height()) + 24, QImage::Format_RGB32);
        mayor.fill(0xFFFFFFFF);
        for (int y = 0; !img.isNull() && y < img.height(); ++y)
          for (int x = 0; x < std::min(ancho, img.width()); ++x) mayor.setPixel(x, y, img.pixel(x, y));
        const int arriba = img.isNull() ? 0 : img.height();
        for (int x = 0; x < ancho; ++x)
          for (int k3 = 0; k3 < 3; ++k3) {
            const auto byte = static_cast<unsigned char>(datos[static_cast<size_t>(x) * 3 + k3]);
            for (int bit = 0; bit < 8; ++bit)
              if (byte & (0x80 >> bit)) mayor.setPixel(x, arriba + 8 * k3 + bit, 0xFF000000);
          }
        img = mayor;
        if (u(i) == '\n') {
          ++i;  // the stripe's own line feed
          lineaEmpezada = false;
        }
        continue;
      } else {
        ADD_FAILURE() << "ESC " << int(k) << " sin decodificar";
        i += 2;
      }
    } else if (c == 0x1D && i + 1 < b.size()) {
      const char k = b[i + 1];
      if (k == '!' || k == 'H' || k == 'h' || k == 'w') {
        i += 3;
      } else if (k == 'k') {
        // A barcode: system m, then its data up to NUL.
        const size_t fin = b.find('\0', i + 3);
        t.codigosBarras.push_back({u(i + 2), b.substr(i + 3, fin == std::string::npos ? std::string::npos : fin - i - 3)});
        i = fin == std::string::npos ? b.size() : fin + 1;
      } else if (k == 'V') {
        i += 4;
      } else if (k == '(' && u(i + 2) == 'k') {
        const size_t largo = u(i + 3) + 256 * u(i + 4);
        const unsigned char fn = u(i + 6);
        if (fn == 0x50) qr.datos = b.substr(i + 8, largo - 3);
        if (fn == 0x43) qr.punto = u(i + 7);
        if (fn == 0x45) qr.nivel = "LMQH"[u(i + 7) % 4];
        if (fn == 0x51) {
          empezarLinea();
          qr.alineacion = alineacionLinea;
          t.simbolos.push_back(qr);
        }
        i += 5 + largo;
      } else {
        ADD_FAILURE() << "GS " << int(k) << " sin decodificar";
        i += 2;
      }
    } else if (c == '\n') {
      empezarLinea();
      t.lineas.push_back({actual, alineacionLinea});
      imagenAbierta = false;
      actual.clear();
      lineaEmpezada = false;
      ++i;
    } else {
      imagenAbierta = false;
      empezarLinea();
      if (c < 0x80)
        actual += static_cast<char>(c);
      else if (tabla == 0)
        actual += kPC437[c - 0x80];
      else if (tabla != 16)
        actual += "¤";
      else if (c < 0xA0)
        actual += k1252[c - 0x80];
      else {
        actual += static_cast<char>(0xC0 | (c >> 6));
        actual += static_cast<char>(0x80 | (c & 0x3F));
      }
      ++i;
    }
  }
  if (!actual.empty()) t.lineas.push_back({actual, alineacionLinea});
  return t;
}

// The printed text lines of job bytes (DecodificarTicket).
inline std::vector<std::string> DecodificarLineas(const std::string& b) { return DecodificarTicket(b).Textos(); }

// The amount at the end of the first line of `texto` that holds `rotulo`
// (or, with `alInicio`, begins with it after its blanks), "$" aside, and
// whether there is one.
inline bool ImporteDeLaFila(const std::string& texto, const std::string& rotulo, Currency& importe,
                            bool alInicio = false) {
  std::istringstream lineas(texto);
  for (std::string l; std::getline(lineas, l);) {
    const size_t p = l.find(rotulo);
    if (p == std::string::npos || (alInicio && l.find_first_not_of(' ') != p)) continue;
    while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
    std::string ultimo = l.substr(l.find_last_of(' ') == std::string::npos ? 0 : l.find_last_of(' ') + 1);
    if (const size_t s = ultimo.find('$'); s != std::string::npos) ultimo.erase(0, s + 1);
    importe = LeerMonedaConMiles(ultimo, Currency::FromInt(-999999));
    return importe != Currency::FromInt(-999999);
  }
  return false;
}

// The picture a printer draws for a stored QR symbol: the smallest symbol of
// the data at its level, `punto` dots per module, a quiet zone of four
// modules.
inline QImage DibujarSimboloQR(const SimboloQRImpreso& s) {
  const QRecLevel nivel = s.nivel == 'M' ? QR_ECLEVEL_M : s.nivel == 'Q' ? QR_ECLEVEL_Q
                          : s.nivel == 'H'                              ? QR_ECLEVEL_H
                                                                        : QR_ECLEVEL_L;
  QRcode* qr = QRcode_encodeData(static_cast<int>(s.datos.size()),
                                 reinterpret_cast<const unsigned char*>(s.datos.data()), 0, nivel);
  if (!qr) return {};
  const int lado = (qr->width + 8) * s.punto;
  QImage img(lado, lado, QImage::Format_RGB32);
  img.fill(0xFFFFFFFF);
  for (int y = 0; y < qr->width; ++y)
    for (int x = 0; x < qr->width; ++x)
      if (qr->data[y * qr->width + x] & 1)
        for (int dy = 0; dy < s.punto; ++dy)
          for (int dx = 0; dx < s.punto; ++dx)
            img.setPixel((x + 4) * s.punto + dx, (y + 4) * s.punto + dy, 0xFF000000);
  QRcode_free(qr);
  return img;
}

// What zbarimg reads in the picture ("" when it reads nothing).
inline std::string LeerQRConZbarimg(const QImage& imagen) {
  const std::string archivo = CarpetaDePrueba() + "/qr.png";
  EXPECT_TRUE(imagen.save(QString::fromStdString(archivo), "PNG"));
  std::string salida;
  FILE* p = ::popen(("zbarimg --raw -q '" + archivo + "' 2>/dev/null").c_str(), "r");
  if (!p) return "";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) salida.append(buf, n);
  ::pclose(p);
  while (!salida.empty() && (salida.back() == '\n' || salida.back() == '\r')) salida.pop_back();
  return salida;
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
