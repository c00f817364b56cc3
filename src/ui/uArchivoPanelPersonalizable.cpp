#include "ui/uArchivoPanelPersonalizable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/globales.h"
#include "core/uJSONConfig.h"
#include "platform/ArchivoPosix.h"
#include "platform/Json.h"

namespace {

struct TColorNombrado {
  const char* nombre;
  unsigned valor;  // 0x00BBGGRR
};

// The classic colour identifiers; the first name of a value is the one
// written. clLtGray and clDkGray are only read.
constexpr TColorNombrado kColores[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
};

unsigned ValorBGR(const QColor& c) {
  const QColor r = c.toRgb();
  return unsigned(r.red()) | unsigned(r.green()) << 8 | unsigned(r.blue()) << 16;
}

QColor DesdeBGR(unsigned v) { return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF)); }

}  // namespace

std::string TextoColorPanel(const QColor& color) {
  const unsigned v = ValorBGR(color);
  for (const auto& c : kColores)
    if (c.valor == v) return c.nombre;
  char texto[16];
  std::snprintf(texto, sizeof texto, "$%08X", v);
  return texto;
}

QColor ColorDesdeTextoPanel(const std::string& texto) {
  for (const auto& c : kColores)
    if (texto.size() == std::string(c.nombre).size() &&
        std::equal(texto.begin(), texto.end(), c.nombre,
                   [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
      return DesdeBGR(c.valor);
  const bool hex = !texto.empty() && texto[0] == '$';
  const std::string cifras = hex ? texto.substr(1) : texto;
  if (!cifras.empty()) {
    char* fin = nullptr;
    const long long v = std::strtoll(cifras.c_str(), &fin, hex ? 16 : 10);
    if (fin && *fin == '\0' && (hex || std::isdigit((unsigned char)cifras[0]) || cifras[0] == '-'))
      return DesdeBGR(static_cast<unsigned>(v) & 0xFFFFFF);
  }
  throw EConvertError("\"" + texto + "\" no es un color válido");
}

nlohmann::ordered_json NumeroPanel(double valor) {
  double entero = 0;
  if (std::modf(valor, &entero) == 0.0 && std::fabs(entero) < 9e15) return static_cast<long long>(entero);
  return valor;
}

void QuitarDuplicados(nlohmann::ordered_json& entradas) {
  if (!entradas.is_array()) return;
  nlohmann::ordered_json unicas = nlohmann::ordered_json::array();
  std::vector<std::string> vistos;
  for (auto& e : entradas) {
    std::string texto = e.dump(2);
    if (std::find(vistos.begin(), vistos.end(), texto) != vistos.end()) continue;
    vistos.push_back(std::move(texto));
    unicas.push_back(std::move(e));
  }
  entradas = std::move(unicas);
}

void EscribirArchivoPanel(const std::string& archivo, const nlohmann::ordered_json& entradas) {
  EscribirArchivoAtomico(archivo, entradas.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

nlohmann::ordered_json LeerArchivoPanel(const std::string& archivo) {
  // The program's JSON reader, with its nesting limit: the file may come
  // from a backup archive, and a deeper one would overflow the stack when it
  // is written back. It skips a leading byte-order mark.
  std::string error;
  std::optional<nlohmann::ordered_json> doc = IntentarTextoAJson(LeerArchivoCompleto(archivo), &error);
  if (!doc) {
    LogErrorRutina("LeerArchivoPanel/" + archivo, error);
    throw EArchivoPanelDaniado("El archivo de botones \"" + archivo + "\" está dañado y no se pudo leer.");
  }
  if (!doc->is_array())
    throw EArchivoPanelDaniado("El archivo de botones \"" + archivo +
                               "\" está dañado: no contiene una lista de botones.");
  return std::move(*doc);
}
