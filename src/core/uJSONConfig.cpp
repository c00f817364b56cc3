#include "core/uJSONConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "platform/ArchivoPosix.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kModoPrivado = 0600;

std::string ErrorSistema(const std::string& que, const std::string& archivo) {
  return que + " " + archivo + ": " + std::strerror(errno);
}

// Creates (or truncates) the file with mode 0600, writes the bytes and flushes
// them to the disk before closing. An existing file of wider mode is narrowed.
void EscribirYSincronizar(const std::string& archivo, const std::string& datos) {
  Descriptor fd(::open(archivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kModoPrivado));
  if (!fd.valido()) throw Exception(ErrorSistema("No se puede crear el archivo", archivo));
  if (::fchmod(fd.get(), kModoPrivado) != 0 || !EscribirTodo(fd.get(), datos) || ::fsync(fd.get()) != 0)
    throw Exception(ErrorSistema("No se puede escribir el archivo", archivo));
  if (!fd.Cerrar()) throw Exception(ErrorSistema("No se puede escribir el archivo", archivo));
}

// Value paths lose one trailing "/": "/a/b/" addresses the value b.
std::string SinBarraFinal(const std::string& ruta) {
  if (!ruta.empty() && ruta.back() == '/') return ruta.substr(0, ruta.size() - 1);
  return ruta;
}

// A whole decimal number (optional sign, digits) within 32 bits.
bool TextoAEntero(const std::string& texto, int32_t& valor) {
  const std::string t = RecortarBlancos(texto);
  const char* p = t.data();
  const char* fin = p + t.size();
  if (p != fin && *p == '+') ++p;
  if (p == fin) return false;
  int64_t v = 0;
  auto [q, ec] = std::from_chars(p, fin, v);
  if (ec != std::errc() || q != fin) return false;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  valor = static_cast<int32_t>(v);
  return true;
}

// A real written with the process's decimal separator (no grouping).
bool TextoAReal(const std::string& texto, double& valor) {
  std::string t = RecortarBlancos(texto);
  const char d = SeparadorDecimal();
  if (d != '.') {
    if (t.find('.') != std::string::npos) return false;
    for (char& c : t)
      if (c == d) c = '.';
  }
  const char* p = t.data();
  const char* fin = p + t.size();
  if (p != fin && *p == '+') ++p;
  if (p == fin) return false;
  double v = 0;
  auto [q, ec] = std::from_chars(p, fin, v);
  if (ec != std::errc() || q != fin || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Crash-safe file operations. They keep fixed temporary names ("<archivo>.tmp",
// "<destino>.part") so that the next save takes over what a killed one left;
// SincronizarCarpeta is the one in platform/ArchivoPosix.

void EscribirArchivoAtomico(const std::string& archivo, const std::string& contenido) {
  const std::string temporal = archivo + ".tmp";
  EscribirYSincronizar(temporal, contenido);
  if (::rename(temporal.c_str(), archivo.c_str()) != 0)
    throw Exception(ErrorSistema("No se puede renombrar el archivo", temporal));
  SincronizarCarpeta(archivo);
}

bool CopiarArchivoAtomico(const std::string& origen, const std::string& destino) {
  const std::string datos = LeerArchivoCompleto(origen);
  const std::string parcial = destino + ".part";
  try {
    EscribirYSincronizar(parcial, datos);
  } catch (const std::exception&) {
    LogExcepcion("CopiarArchivoAtomico/" + destino);
    ::unlink(parcial.c_str());
    return false;
  }
  if (::rename(parcial.c_str(), destino.c_str()) != 0) {
    ::unlink(parcial.c_str());
    return false;
  }
  SincronizarCarpeta(destino);
  return true;
}

std::string ApartarArchivoDanado(const std::string& archivo, std::string& error) {
  std::error_code ec;
  std::string copia = archivo + ".corrupto";
  for (int n = 1; std::filesystem::exists(copia, ec); ++n) copia = archivo + ".corrupto." + std::to_string(n);
  std::filesystem::rename(archivo, copia, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  return copia;
}

bool EnlazarArchivoAtomico(const std::string& origen, const std::string& destino) {
  const std::string parcial = destino + ".part";
  ::unlink(parcial.c_str());
  if (::link(origen.c_str(), parcial.c_str()) != 0) {
    // A file system without hard links: a real copy does the same job.
    try {
      return CopiarArchivoAtomico(origen, destino);
    } catch (const std::exception&) {
      LogExcepcion("EnlazarArchivoAtomico/" + destino);
      return false;
    }
  }
  const bool ok = ::rename(parcial.c_str(), destino.c_str()) == 0;
  // Also after a rename that did nothing because both names were already
  // links to the same file (left so by an interrupted earlier run).
  ::unlink(parcial.c_str());
  if (ok) SincronizarCarpeta(destino);
  return ok;
}

// ---------------------------------------------------------------------------
// TJSONConfig.

TJSONConfig::TJSONConfig() = default;

TJSONConfig::~TJSONConfig() {
  if (!modificado_) return;
  try {
    Flush();
  } catch (const std::exception& e) {
    LogDebug("Error writing JSON file \"" + filename_ + "\": " + e.what());
  } catch (...) {
    LogExcepcion("TJSONConfig/" + filename_);
  }
}

// Walks the path from the root ("/...") or from the current key, up to its
// last "/". Empty segments are skipped. A missing segment, or one that names
// something other than an object, ends the walk with nothing unless `crear`,
// which then puts a new empty object under that name at the end of its
// parent (removing what stood there). What follows the last "/" is the
// element name.
TJSONConfig::json* TJSONConfig::ResolverObjeto(const std::string& ruta, bool crear, std::string& elemento,
                                               std::vector<std::string>* camino) {
  std::vector<std::string> segmentos;
  if (ruta.empty() || ruta.front() != '/') segmentos = claveActual_;
  const size_t ultima = ruta.rfind('/');
  elemento = ultima == std::string::npos ? ruta : ruta.substr(ultima + 1);
  if (ultima != std::string::npos) {
    size_t desde = 0;
    while (desde <= ultima) {
      const size_t barra = ruta.find('/', desde);
      if (barra > desde) segmentos.push_back(ruta.substr(desde, barra - desde));
      desde = barra + 1;
    }
  }

  json* actual = &doc_;
  for (const std::string& s : segmentos) {
    auto it = actual->find(s);
    if (it != actual->end() && it->is_object()) {
      actual = &*it;
      continue;
    }
    if (!crear) return nullptr;
    if (it != actual->end()) actual->erase(s);
    (*actual)[s] = json::object();  // appended at the end of the parent
    actual = &(*actual)[s];
  }
  if (camino) *camino = std::move(segmentos);
  return actual;
}

const TJSONConfig::json* TJSONConfig::BuscarValor(const std::string& ruta) const {
  std::string elemento;
  // Without creation the walk does not change the document.
  const json* padre = const_cast<TJSONConfig*>(this)->ResolverObjeto(SinBarraFinal(ruta), false, elemento);
  if (!padre) return nullptr;
  auto it = padre->find(elemento);
  if (it == padre->end() || it->is_object()) return nullptr;
  return &*it;
}

std::string TJSONConfig::GetValue(const std::string& ruta, const std::string& porDefecto) const {
  const json* v = BuscarValor(ruta);
  if (!v) return porDefecto;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number() || v->is_boolean()) return v->dump();
  return porDefecto;  // null or an array: not a value of this kind
}

int32_t TJSONConfig::GetValue(const std::string& ruta, int32_t porDefecto) const {
  const json* v = BuscarValor(ruta);
  if (!v) return porDefecto;
  if (v->is_number_integer()) {
    const int64_t n = v->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX))
                                               : v->get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return porDefecto;
    return static_cast<int32_t>(n);
  }
  if (v->is_number_float()) {
    const double d = std::round(v->get<double>());
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())) return porDefecto;
    return static_cast<int32_t>(d);
  }
  int32_t n = 0;
  if (v->is_string() && TextoAEntero(v->get_ref<const std::string&>(), n)) return n;
  return porDefecto;
}

double TJSONConfig::GetValue(const std::string& ruta, double porDefecto) const {
  const json* v = BuscarValor(ruta);
  if (!v) return porDefecto;
  if (v->is_number()) return v->get<double>();
  double d = 0;
  if (v->is_string() && TextoAReal(v->get_ref<const std::string&>(), d)) return d;
  return porDefecto;
}

void TJSONConfig::SetValue(const std::string& ruta, const std::string& valor) {
  std::string elemento;
  json* padre = ResolverObjeto(SinBarraFinal(ruta), true, elemento);
  auto it = padre->find(elemento);
  if (it != padre->end() && it->is_string()) {
    *it = valor;  // keeps its place
  } else {
    if (it != padre->end()) padre->erase(elemento);
    (*padre)[elemento] = valor;
  }
  modificado_ = true;
}

void TJSONConfig::DeleteValue(const std::string& ruta) {
  modificado_ = true;
  const std::string r = SinBarraFinal(ruta);
  if (r.empty()) return;
  std::string elemento;
  json* padre = ResolverObjeto(r, false, elemento);
  if (padre && padre->contains(elemento)) padre->erase(elemento);
}

void TJSONConfig::OpenKey(const std::string& ruta, bool permitirCrear) {
  if (ruta.empty()) {
    claveActual_.clear();
    return;
  }
  const std::string r = ruta.back() == '/' ? ruta : ruta + "/";
  std::string elemento;
  std::vector<std::string> camino;
  if (!ResolverObjeto(r, permitirCrear, elemento, &camino)) {
    claveActual_.clear();
    throw EJSONConfigError("Could not open key \"" + ruta + "\".");
  }
  claveActual_ = std::move(camino);
}

void TJSONConfig::EnumSubKeys(const std::string& ruta, std::vector<std::string>& lista) const {
  const std::string r = (!ruta.empty() && ruta.back() == '/') ? ruta : ruta + "/";
  std::string elemento;
  const json* obj = const_cast<TJSONConfig*>(this)->ResolverObjeto(r, false, elemento);
  if (!obj) return;
  for (auto it = obj->begin(); it != obj->end(); ++it)
    if (it->is_object()) lista.push_back(it.key());
}

std::string TJSONConfig::Texto() const {
  // A byte that is not UTF-8 (a device name taken from the system, say) is
  // written as U+FFFD rather than making every later save of the file fail.
  return doc_.dump(Formatted ? FormatIndentsize : -1, ' ', false, json::error_handler_t::replace);
}

void TJSONConfig::Flush() {
  if (!modificado_ || filename_.empty()) return;
  const std::string temporal = filename_ + ".tmp";
  const std::string copia = filename_ + ".bak";
  try {
    EscribirYSincronizar(temporal, Texto());
    // The previous file gets its second name while keeping the first, so
    // the file name is never without a whole file behind it.
    if (Existe(filename_)) EnlazarArchivoAtomico(filename_, copia);
    if (::rename(temporal.c_str(), filename_.c_str()) != 0)
      throw Exception(ErrorSistema("No se puede renombrar el archivo", temporal));
    SincronizarCarpeta(filename_);
    modificado_ = false;
  } catch (...) {
    // Only a file moved away by someone else can be missing here; the copy
    // brings it back.
    if (Existe(copia) && !Existe(filename_)) ::rename(copia.c_str(), filename_.c_str());
    throw;
  }
}

void TJSONConfig::GuardarComo(const std::string& archivo) {
  filename_ = archivo;
  modificado_ = true;
  Flush();
}

void TJSONConfig::SetFilename(const std::string& nombre, bool forzar) {
  if (!forzar && nombre == filename_) return;
  const std::string previo = filename_;
  filename_ = nombre;
  if (!previo.empty() && modificado_) {
    try {
      Flush();
    } catch (...) {
      LogExcepcion("SetFilename/" + previo);
    }
  }
  if (Existe(nombre)) {
    json guardado = std::move(doc_);
    doc_ = json::object();
    claveActual_.clear();
    try {
      std::istringstream s(LeerArchivoCompleto(nombre));
      CargarArchivo(s);
    } catch (...) {
      doc_ = std::move(guardado);
      claveActual_.clear();
      filename_ = previo;
      throw;
    }
  } else if (!nombre.empty()) {
    doc_ = json::object();
    claveActual_.clear();
  }
}

void TJSONConfig::SetJSONOptions(const TOpcionesJSON& opciones) {
  if (opciones == opciones_) return;
  opciones_ = opciones;
  if (!filename_.empty()) SetFilename(filename_, true);
}

void TJSONConfig::CargarArchivo(std::istream& stream) {
  try {
    const std::string texto((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    json leido = TextoAJson(texto, opciones_.PermitirComentarios);
    if (!leido.is_object())
      throw EJSONConfigError("\"" + filename_ + "\" is not a valid JSON configuration file.");
    doc_ = std::move(leido);
    claveActual_.clear();
  } catch (const std::exception& e) {
    throw EJSONConfigError("Error loading JSON file \"" + filename_ + "\": " + e.what());
  }
}
