/*
 * Reads the job files of a spool folder into rows, turns one job's Base64 data into preview text,
 * and words a warning for a configured printer in trouble. The list and the preview both load the
 * whole file, parse it leniently and take members through one helper that gives an empty string
 * for whatever is missing or not text. Nothing is cached between calls, so each call shows the
 * files as they are at that moment.
 */
#include "printing/uTrabajosSpooler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Json.h"
#include "platform/TMemoryStream.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"

namespace {

bool LeerArchivoEntero(const std::string& ruta, std::string& contenido) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return false;
  contenido.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

std::string Miembro(const nlohmann::ordered_json& j, const char* nombre) {
  const auto it = j.find(nombre);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The search restarts at the beginning after each cut, so a command formed by the joining of two
// remains goes too. The pattern must not be empty, or the loop would not end.
void QuitarTodas(std::string& s, const std::string& patron) {
  for (size_t p; (p = s.find(patron)) != std::string::npos;) s.erase(p, patron.size());
}

}  // namespace

std::vector<TTrabajoSpooler> LeerTrabajosSpooler(const std::string& carpeta) {
  namespace fs = std::filesystem;
  std::vector<std::string> archivos;
  // The error_code overloads make a missing folder, or one that fails halfway, end the loop
  // instead of raising.
  std::error_code e;
  for (fs::directory_iterator it(carpeta, e), fin; !e && it != fin; it.increment(e)) {
    if (it->path().extension() == ".tmp" && it->is_regular_file(e)) archivos.push_back(it->path().string());
  }
  std::sort(archivos.begin(), archivos.end());
  std::vector<TTrabajoSpooler> r;
  r.reserve(archivos.size());
  std::string texto;
  for (const std::string& a : archivos) {
    if (!LeerArchivoEntero(a, texto)) continue;
    const std::optional<nlohmann::ordered_json> leido = IntentarTextoAJson(texto);
    if (!leido || !leido->is_object()) {
      r.push_back({"", "", "", kEstadoTrabajoDanado, "", a});
      continue;
    }
    const nlohmann::ordered_json& j = *leido;
    r.push_back({Miembro(j, "time"), Miembro(j, "content"), Miembro(j, "host"), Miembro(j, "status"),
                 Miembro(j, "owner"), a});
  }
  return r;
}

std::string LimpiarComandosVistaPrevia(std::string d) {
  // 3. The logo that starts the job ends with ESC "3" 30.
  const std::string inicio("\x1B\x40", 2), finLogo("\x1B\x33\x1E", 3);
  const size_t a = d.find(inicio);
  if (a != std::string::npos) {
    const size_t b = d.find(finLogo, a + 2);
    // With the start at 0 and the end mark at 10, 13 bytes go: everything up to and including the
    // three bytes of the mark.
    d.erase(a, b == std::string::npos ? 2 : b + 3 - a);
  }
  // 4. The commands of the tickets, in this order.
  static const std::string kComandos[] = {
      {"\x1Bt\x27", 3}, {"\x1B" "a0", 3}, {"\x1B" "e\x00", 3}, {"\x1B" "E\x00", 3}, {"\x1B" "a1", 3},
      {"\x1B" "E\x01", 3}, {"\x1D!\x10", 3}, {"\x1D!\x00", 3}, {"\x1DVB", 3}, {"\x1B*\x21\xFA", 4},
      {"\x1B@\x1B" "3\x18", 5}};
  // The table gives explicit lengths because some commands contain a zero byte, which would cut a
  // plain literal short.
  for (const std::string& c : kComandos) QuitarTodas(d, c);
  return d;
}

std::string TextoVistaPreviaTrabajo(const std::string& archivo) {
  std::string texto;
  if (!std::filesystem::exists(archivo) || !LeerArchivoEntero(archivo, texto)) return {};
  const std::optional<nlohmann::ordered_json> j = IntentarTextoAJson(texto);
  if (!j || !j->is_object()) return {};
  const std::string datos = Miembro(*j, "data");
  if (datos.empty()) return {};
  TMemoryStream s;
  if (!Base64ToStream(datos, s)) return {};
  return LimpiarComandosVistaPrevia(std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size())));
}

std::string AvisoEstadoImpresoras() {
  const std::string* nombres[] = {&LocalPOS.Impresora,  &LocalPOS.Comandera1, &LocalPOS.Comandera2,
                                  &LocalPOS.Comandera3, &LocalPOS.Comandera4, &LocalPOS.Comandera5,
                                  &LocalPOS.Comandera6, &LocalPOS.Comandera7, &LocalPOS.Comandera8,
                                  &LocalPOS.Comandera9};
  // The first name that is a system printer settles the answer. When it is fine, is absent from
  // the list or its state fails to read, the text is empty and the later names are not looked at.
  for (const std::string* n : nombres) {
    if (!ExisteImpresoraSistema(*n)) continue;
    try {
      for (const TImpresoraSistema& p : EnlacesImpresion.ImpresorasSistema()->ListaImpresoras()) {
        if (p.Nombre != *n) continue;
        const bool bien = p.PuedeImprimir &&
                          (p.Estado == TEstadoImpresora::Lista || p.Estado == TEstadoImpresora::Imprimiendo);
        return bien ? std::string() : "* La impresora: (" + p.Nombre + ") esta en un estado de ERROR.";
      }
    } catch (const std::exception& e) {
      LogDebug(std::string("RevisarImpresoras: ") + e.what());
    }
    return {};
  }
  return {};
}
