#include "core/uArchivos.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>

#include "core/globales.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace fs = std::filesystem;

namespace {

// The extension of a file name with its dot ("" when none), as the file
// helpers have always taken it: from the last dot of the name.
std::string Extension(const std::string& nombre) {
  const auto punto = nombre.rfind('.');
  return punto == std::string::npos ? std::string() : nombre.substr(punto);
}

bool CoincideMascara(const std::string& mascara, const std::string& nombre) {
  // "*.*" is the habitual way of saying "every file", with or without a dot.
  if (mascara == "*" || mascara == "*.*") return true;
  return ::fnmatch(mascara.c_str(), nombre.c_str(), 0) == 0;
}

// ---- zip ----

struct CierreZip {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, CierreZip>;

struct CierreArchivoZip {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The path components of an entry name inside the target folder, or nothing
// when the name would leave it (absolute, or holding a ".." component).
// Empty and "." components are dropped.
std::optional<std::vector<std::string>> PartesSeguras(const std::string& nombre) {
  if (nombre.empty() || nombre.front() == '/') return std::nullopt;
  std::vector<std::string> partes;
  size_t desde = 0;
  while (desde <= nombre.size()) {
    const size_t barra = std::min(nombre.find('/', desde), nombre.size());
    const std::string parte = nombre.substr(desde, barra - desde);
    if (parte == "..") return std::nullopt;
    if (!parte.empty() && parte != ".") partes.push_back(parte);
    desde = barra + 1;
  }
  return partes;
}

bool EsEnlaceSimbolico(zip_t* za, zip_uint64_t i) {
  zip_uint8_t sistema = 0;
  zip_uint32_t atributos = 0;
  if (zip_file_get_external_attributes(za, i, 0, &sistema, &atributos) != 0) return true;  // unknown: refuse
  return sistema == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(atributos >> 16));
}

// Opens (creating when missing) the sub-folder `nombre` of `padre` without
// following a symbolic link, so an existing link cannot lead the extraction
// out of the target folder.
int AbrirSubcarpeta(int padre, const std::string& nombre) {
  if (::mkdirat(padre, nombre.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  return ::openat(padre, nombre.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool ExtraerEntrada(zip_t* za, zip_uint64_t i, const std::vector<std::string>& partes, bool esCarpeta,
                    int raiz) {
  if (partes.empty()) return true;  // "./" and the like: the target folder itself
  const size_t carpetas = esCarpeta ? partes.size() : partes.size() - 1;
  std::vector<std::unique_ptr<Descriptor>> abiertas;  // keeps each level open until done
  int actual = raiz;
  for (size_t k = 0; k < carpetas; ++k) {
    abiertas.push_back(std::make_unique<Descriptor>(AbrirSubcarpeta(actual, partes[k])));
    if (!abiertas.back()->valido()) return false;
    actual = abiertas.back()->get();
  }
  if (esCarpeta) return true;

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) return false;
  std::unique_ptr<zip_file_t, CierreArchivoZip> entrada(zip_fopen_index(za, i, 0));
  if (!entrada) return false;
  Descriptor salida(::openat(actual, partes.back().c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!salida.valido()) return false;
  // No more than the size the directory declares is written: an entry that
  // inflates past it is damaged (or hostile) and stops there, so the
  // declared sizes bound what an extraction puts on the disk.
  std::vector<char> buffer(64 * 1024);
  zip_uint64_t escritos = 0;
  for (;;) {
    const zip_int64_t leidos = zip_fread(entrada.get(), buffer.data(), buffer.size());
    if (leidos < 0) return false;  // read error or CRC mismatch
    if (leidos == 0) break;
    if (static_cast<zip_uint64_t>(leidos) > st.size - escritos) return false;
    escritos += static_cast<zip_uint64_t>(leidos);
    if (!EscribirTodo(salida.get(), buffer.data(), static_cast<size_t>(leidos))) return false;
  }
  if (escritos != st.size) return false;
  if (zip_fclose(entrada.release()) != 0) return false;
  if (st.valid & ZIP_STAT_MTIME) {
    const timespec tiempos[2] = {{0, UTIME_OMIT}, {st.mtime, 0}};
    ::futimens(salida.get(), tiempos);  // the date is a courtesy; the data is what counts
  }
  return salida.Cerrar();
}

// ---- compression ----

// Input and output are handed to zlib in pieces of at most this size, as its
// counters are 32-bit.
constexpr int64_t kTrozoZlib = int64_t{1} << 30;
// Deflate data cannot expand more than 1032 times (a 258-byte match coded in
// two bits): a gzip trailer stating more than that for its data is a lie, and
// no buffer beyond it is allocated for a small hostile body.
constexpr int64_t kExpansionMaximaDeflate = 1032;

int NivelZlib(int nivel) {
  switch (nivel) {
    case kNivelNinguno: return 0;
    case kNivelRapido: return 1;
    case kNivelDefecto: return Z_DEFAULT_COMPRESSION;
    case kNivelMaximo: return 9;
    default: throw Exception("Nivel de compresión inválido: " + std::to_string(nivel));
  }
}

void EscribirLE32(TMemoryStream& s, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  s.Write(b, 4);
}
void EscribirBE32(TMemoryStream& s, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  s.Write(b, 4);
}
uint32_t LeerLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t LeerBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct FinDeflate {
  void operator()(z_stream* z) const { deflateEnd(z); }
};
struct FinInflate {
  void operator()(z_stream* z) const { inflateEnd(z); }
};
struct FinLibdeflate {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

int ValorBase64(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string ArchivoTemporalPDF() {
  std::error_code ec;
  std::string carpeta = fs::temp_directory_path(ec).string();
  if (ec || carpeta.empty()) carpeta = "/tmp";
  if (carpeta.back() != '/') carpeta += '/';
  std::random_device azar;
  std::uniform_int_distribution<int32_t> numero(0, INT32_MAX);
  for (;;) {
    std::string ruta = carpeta + "tmp" + std::to_string(numero(azar)) + ".pdf";
    struct stat st;
    // lstat: a dangling symbolic link also takes the name. When the folder
    // cannot be examined at all, the name is handed out and the caller's
    // exclusive creation reports the problem instead of looping here.
    if (::lstat(ruta.c_str(), &st) != 0) return ruta;
  }
}

bool CopiarArchivo(const std::string& origen, const std::string& destino) {
  Descriptor entrada(::open(origen.c_str(), O_RDONLY | O_CLOEXEC));
  if (!entrada.valido())
    throw Exception("No se pudo abrir el archivo \"" + origen + "\": " + std::strerror(errno));
  struct stat so;
  if (::fstat(entrada.get(), &so) != 0)
    throw Exception("No se pudo abrir el archivo \"" + origen + "\": " + std::strerror(errno));
  if (S_ISDIR(so.st_mode)) throw Exception("No se pudo abrir el archivo \"" + origen + "\": es una carpeta");

  // Copying a file onto itself would truncate it before reading it.
  struct stat sd;
  if (::stat(destino.c_str(), &sd) == 0 && sd.st_dev == so.st_dev && sd.st_ino == so.st_ino) return false;

  Descriptor salida(::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!salida.valido()) return false;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t leidos = ::read(entrada.get(), buffer.data(), buffer.size());
    if (leidos < 0 && errno == EINTR) continue;
    if (leidos < 0) return false;
    if (leidos == 0) break;
    if (!EscribirTodo(salida.get(), buffer.data(), static_cast<size_t>(leidos))) return false;
  }
  const timespec tiempos[2] = {{0, UTIME_OMIT}, so.st_mtim};
  if (::futimens(salida.get(), tiempos) != 0) return false;
  return salida.Cerrar();
}

bool BorrarDirectorio(const std::string& carpeta, const std::string& mascara,
                      const std::vector<std::string>& conservar) {
  if (carpeta.empty()) return true;
  std::vector<std::string> conservarMin;
  for (const auto& e : conservar) conservarMin.push_back(AMinusculas(e));

  // Gather first, delete afterwards: removing entries while reading the
  // folder may make the listing skip or repeat names.
  std::vector<fs::path> aBorrar;
  std::error_code ec;
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    std::error_code ed;
    if (it->is_directory(ed)) continue;
    const std::string nombre = it->path().filename().string();
    if (!CoincideMascara(mascara, nombre)) continue;
    const std::string ext = AMinusculas(Extension(nombre));
    if (std::find(conservarMin.begin(), conservarMin.end(), ext) != conservarMin.end()) continue;
    aBorrar.push_back(it->path());
  }

  bool resultado = true;
  for (const auto& ruta : aBorrar) {
    std::error_code eb;
    resultado = fs::remove(ruta, eb) && !eb;
  }
  return resultado;
}

bool ComprimirArchivo(const std::vector<std::string>& archivos, const std::string& archivoZip) {
  try {
    if (archivos.empty()) {
      // The library writes no file for an archive without entries; an empty
      // zip is just its end-of-central-directory record.
      std::ofstream f(archivoZip, std::ios::binary | std::ios::trunc);
      const char vacio[22] = {'P', 'K', 5, 6};
      f.write(vacio, sizeof vacio);
      f.close();
      return static_cast<bool>(f);
    }
    int error = 0;
    ZipPtr za(zip_open(archivoZip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!za) return false;
    for (const auto& archivo : archivos) {
      const std::string nombre = fs::path(archivo).filename().string();
      if (nombre.empty()) return false;
      zip_source_t* fuente = zip_source_file(za.get(), archivo.c_str(), 0, 0);
      if (!fuente) return false;
      // Two files with the same bare name are refused here by the library:
      // one would hide the other on extraction.
      const zip_int64_t indice = zip_file_add(za.get(), nombre.c_str(), fuente, ZIP_FL_ENC_UTF_8);
      if (indice < 0) {
        zip_source_free(fuente);
        return false;
      }
      if (zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0) != 0)
        return false;
    }
    // The files are read and compressed here.
    if (zip_close(za.get()) != 0) return false;  // the pointer still owns the archive
    za.release();
    return true;
  } catch (...) {
    LogExcepcion("ComprimirArchivo/" + archivoZip);
    return false;
  }
}

bool Descomprimir(const std::string& archivoZip, const std::string& carpetaDestino) {
  try {
    int error = 0;
    ZipPtr za(zip_open(archivoZip.c_str(), ZIP_RDONLY, &error));
    if (!za) return false;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    if (n < 0) return false;

    // Every entry is checked before anything is written, so a hostile
    // archive extracts nothing.
    struct Entrada {
      zip_uint64_t indice;
      std::vector<std::string> partes;
      bool esCarpeta;
    };
    std::vector<Entrada> entradas;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(n); ++i) {
      const char* nombre = zip_get_name(za.get(), i, ZIP_FL_ENC_GUESS);
      if (!nombre) return false;
      auto partes = PartesSeguras(nombre);
      if (!partes || EsEnlaceSimbolico(za.get(), i)) return false;
      const bool esCarpeta = std::string_view(nombre).back() == '/';
      entradas.push_back({i, std::move(*partes), esCarpeta});
    }

    std::error_code ec;
    fs::create_directories(carpetaDestino, ec);
    Descriptor raiz(::open(carpetaDestino.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!raiz.valido()) return false;
    for (const auto& e : entradas)
      if (!ExtraerEntrada(za.get(), e.indice, e.partes, e.esCarpeta, raiz.get())) return false;
    return true;
  } catch (...) {
    LogExcepcion("Descomprimir/" + archivoZip);
    return false;
  }
}

int64_t TamanoDescomprimidoZip(const std::string& archivoZip) {
  int error = 0;
  ZipPtr za(zip_open(archivoZip.c_str(), ZIP_RDONLY, &error));
  if (!za) return -1;
  const zip_int64_t n = zip_get_num_entries(za.get(), 0);
  if (n < 0) return -1;
  uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(n); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) return -1;
    total = st.size > static_cast<uint64_t>(INT64_MAX) - total ? static_cast<uint64_t>(INT64_MAX) : total + st.size;
  }
  return static_cast<int64_t>(total);
}

std::string StreamABase64(TMemoryStream& stream) {
  const int64_t desde = std::min(stream.Position(), stream.Size());
  const uint8_t* p = stream.Memory() + desde;
  const int64_t n = stream.Size() - desde;
  std::string texto;
  texto.reserve(static_cast<size_t>((n + 2) / 3 * 4));
  int64_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
    texto += kAlfabeto[v >> 18];
    texto += kAlfabeto[(v >> 12) & 63];
    texto += kAlfabeto[(v >> 6) & 63];
    texto += kAlfabeto[v & 63];
  }
  if (n - i == 1) {
    const uint32_t v = uint32_t(p[i]) << 16;
    texto += kAlfabeto[v >> 18];
    texto += kAlfabeto[(v >> 12) & 63];
    texto += "==";
  } else if (n - i == 2) {
    const uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
    texto += kAlfabeto[v >> 18];
    texto += kAlfabeto[(v >> 12) & 63];
    texto += kAlfabeto[(v >> 6) & 63];
    texto += '=';
  }
  stream.SetPosition(stream.Size());
  return texto;
}

bool Base64AStream(const std::string& texto, TMemoryStream& destino, bool estricto) {
  std::vector<uint8_t> valores;
  valores.reserve(texto.size());
  if (estricto) {
    if (texto.size() % 4 != 0) throw Exception("Texto Base64 inválido: la longitud no es múltiplo de 4");
    size_t relleno = 0;
    while (relleno < 2 && relleno < texto.size() && texto[texto.size() - 1 - relleno] == '=') ++relleno;
    for (size_t i = 0; i < texto.size() - relleno; ++i) {
      const int v = ValorBase64(static_cast<unsigned char>(texto[i]));
      if (v < 0)
        throw Exception("Texto Base64 inválido: carácter no permitido en la posición " + std::to_string(i + 1));
      valores.push_back(static_cast<uint8_t>(v));
    }
  } else {
    // Line breaks, blanks and any other foreign character are skipped; the
    // padding ends the data.
    for (const char c : texto) {
      if (c == '=') break;
      const int v = ValorBase64(static_cast<unsigned char>(c));
      if (v >= 0) valores.push_back(static_cast<uint8_t>(v));
    }
  }
  if (valores.size() % 4 == 1) throw Exception("Texto Base64 inválido: longitud incorrecta");

  std::string bytes;
  bytes.reserve(valores.size() / 4 * 3 + 2);
  size_t i = 0;
  for (; i + 4 <= valores.size(); i += 4) {
    const uint32_t v = uint32_t(valores[i]) << 18 | uint32_t(valores[i + 1]) << 12 |
                       uint32_t(valores[i + 2]) << 6 | valores[i + 3];
    bytes += static_cast<char>(v >> 16);
    bytes += static_cast<char>(v >> 8);
    bytes += static_cast<char>(v);
  }
  const size_t resto = valores.size() - i;
  if (resto >= 2) {
    uint32_t v = uint32_t(valores[i]) << 18 | uint32_t(valores[i + 1]) << 12;
    if (resto == 3) v |= uint32_t(valores[i + 2]) << 6;
    bytes += static_cast<char>(v >> 16);
    if (resto == 3) bytes += static_cast<char>(v >> 8);
  }
  destino.Write(bytes);
  return true;
}

bool ComprimirGZip(TMemoryStream& origen, TMemoryStream& destino, int nivel, int formato) {
  const int nivelZlib = NivelZlib(nivel);
  origen.SetPosition(0);
  destino.SetPosition(0);
  destino.SetSize(0);
  const int64_t n = origen.Size();

  uint32_t suma = 0;
  if (formato == kFormatoGZip) {
    suma = static_cast<uint32_t>(crc32_z(0, origen.Memory(), static_cast<z_size_t>(n)));
    // Deflate, no flags, no modification time, no extra flags, Unix.
    const uint8_t cabecera[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x03};
    destino.Write(cabecera, sizeof cabecera);
  } else if (formato == kFormatoZlib) {
    const uint8_t cabecera[2] = {0x78, 0x9C};
    destino.Write(cabecera, sizeof cabecera);
    suma = static_cast<uint32_t>(adler32_z(1, origen.Memory(), static_cast<z_size_t>(n)));
  }
  const int64_t h = destino.Position();

  z_stream z{};
  if (deflateInit2(&z, nivelZlib, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    destino.SetPosition(0);
    return false;
  }
  std::unique_ptr<z_stream, FinDeflate> fin(&z);
  // The usual estimate, widened to zlib's own bound so one pass always fits.
  int64_t capacidad = (n + n / 10 + 267) / 256 * 256;
  capacidad = std::max(capacidad, static_cast<int64_t>(deflateBound(&z, static_cast<uLong>(n))));
  destino.SetSize(h + capacidad);

  int64_t consumido = 0, producido = 0;
  int ret = Z_OK;
  for (;;) {
    const int64_t quedan = n - consumido;
    z.next_in = origen.Memory() + consumido;
    z.avail_in = static_cast<uInt>(std::min(quedan, kTrozoZlib));
    z.next_out = destino.Memory() + h + producido;
    z.avail_out = static_cast<uInt>(std::min(capacidad - producido, kTrozoZlib));
    const uInt antesIn = z.avail_in, antesOut = z.avail_out;
    ret = deflate(&z, quedan <= kTrozoZlib ? Z_FINISH : Z_NO_FLUSH);
    consumido += antesIn - z.avail_in;
    producido += antesOut - z.avail_out;
    if (ret == Z_STREAM_END || (ret != Z_OK && ret != Z_BUF_ERROR)) break;
    if (producido == capacidad) {
      capacidad += capacidad / 2 + 256;
      destino.SetSize(h + capacidad);
    } else if (antesIn == z.avail_in && antesOut == z.avail_out) {
      break;  // no progress and room left: cannot happen with a sound zlib
    }
  }
  // Success means the whole deflate stream was written, not just that zlib
  // raised no error.
  const bool ok = ret == Z_STREAM_END;
  destino.SetSize(h + producido);
  destino.SetPosition(h + producido);
  if (ok) {
    if (formato == kFormatoGZip) {
      EscribirLE32(destino, suma);
      EscribirLE32(destino, static_cast<uint32_t>(n));
    } else if (formato == kFormatoZlib) {
      EscribirBE32(destino, suma);
    }
  }
  origen.SetPosition(0);
  destino.SetPosition(0);
  return ok;
}

bool DescomprimirGZip(TMemoryStream& origen, TMemoryStream& destino, int64_t limite) {
  origen.SetPosition(0);
  const bool ok = DescomprimirGZip(
      std::string_view(reinterpret_cast<const char*>(origen.Memory()), static_cast<size_t>(origen.Size())), destino,
      limite);
  origen.SetPosition(0);
  return ok;
}

bool DescomprimirGZip(std::string_view origen, TMemoryStream& destino, int64_t limite, bool comprobarSuma) {
  destino.SetPosition(0);
  const auto* p = reinterpret_cast<const uint8_t*>(origen.data());
  const auto n = static_cast<int64_t>(origen.size());
  auto fallar = [&] {
    destino.SetSize(0);
    destino.SetPosition(0);
    return false;
  };

  enum class Formato { Deflate, Zlib, GZip } formato = Formato::Deflate;
  int64_t inicio = 0, fin = n;  // the compressed data is [inicio, fin)
  uint32_t sumaEsperada = 0, tamanoEsperado = 0;
  if (n >= 3 && p[0] == 0x1F && p[1] == 0x8B && p[2] == 0x08) {
    formato = Formato::GZip;
    if (n < 10) return fallar();
    const uint8_t banderas = p[3];
    int64_t pos = 10;  // flags, modification time, extra flags, operating system
    if (banderas & 0x04) {
      if (pos + 2 > n) return fallar();
      pos += 2 + (p[pos] | p[pos + 1] << 8);
    }
    for (const uint8_t bandera : {uint8_t{0x08}, uint8_t{0x10}}) {  // file name, comment
      if (!(banderas & bandera)) continue;
      if (pos >= n) return fallar();
      const void* cero = std::memchr(p + pos, 0, static_cast<size_t>(n - pos));
      if (!cero) return fallar();
      pos = static_cast<const uint8_t*>(cero) - p + 1;
    }
    if (banderas & 0x02) pos += 2;  // header CRC, not checked
    if (pos + 8 > n) return fallar();
    inicio = pos;
    fin = n - 8;
    sumaEsperada = LeerLE32(p + n - 8);
    tamanoEsperado = LeerLE32(p + n - 4);
    // The real size is the trailer's plus a multiple of 4 GiB.
    if (tamanoEsperado > limite) return fallar();
  } else if (n >= 2 && p[0] == 0x78 && p[1] == 0x9C) {
    formato = Formato::Zlib;
    if (n < 6) return fallar();
    inicio = 2;
    fin = n - 4;
    sumaEsperada = LeerBE32(p + n - 4);
  }

  // A gzip body's output buffer is allocated once, at the size its trailer
  // states (already checked against the limit, and against what its data
  // could give at most): growing it in steps copies it each time and held
  // old and new at once, near twice the limit for a body at the cap. A
  // trailer that lies falls back to the growth below (and the size check
  // then refuses the body).
  //
  // The real size is the trailer's plus a multiple of 4 GiB. When the next
  // such size is past the limit, a body that inflates beyond its trailer's
  // size is refused right there: the buffer is the trailer's size and one
  // byte more (to see more output coming) and never grows, so a lying
  // trailer costs no more memory than an honest one. A trailer stating more
  // than the data could give is refused before any buffer.
  const int64_t g = std::max<int64_t>((fin + 255) / 256 * 256, 256);
  const bool tamanoFijo = formato == Formato::GZip && limite - tamanoEsperado < (int64_t{1} << 32);
  int64_t capacidad = g;
  if (tamanoFijo) {
    if (tamanoEsperado > kExpansionMaximaDeflate * (fin - inicio) + 1024) return fallar();
    capacidad = int64_t{tamanoEsperado} + 1;
  } else {
    if (formato == Formato::GZip)
      capacidad = std::min<int64_t>(tamanoEsperado, kExpansionMaximaDeflate * (fin - inicio) + 1024);
    capacidad = std::max<int64_t>(std::min(capacidad, limite), 1);  // zlib wants a real output pointer
  }
  destino.SetSize(capacidad);

  // A gzip body that fits the first buffer whole is inflated in one call by
  // libdeflate, about three times as fast as zlib. What it does not decode
  // into exactly the trailer's size (damaged or cut data, a size beyond
  // 4 GiB) goes the zlib way below, which decides as it always has.
  if (formato == Formato::GZip && capacidad >= static_cast<int64_t>(tamanoEsperado)) {
    std::unique_ptr<libdeflate_decompressor, FinLibdeflate> d(libdeflate_alloc_decompressor());
    size_t leidos = 0, producidos = 0;
    if (d &&
        libdeflate_deflate_decompress_ex(d.get(), p + inicio, static_cast<size_t>(fin - inicio), destino.Memory(),
                                         tamanoEsperado, &leidos, &producidos) == LIBDEFLATE_SUCCESS &&
        producidos == tamanoEsperado) {
      destino.SetSize(static_cast<int64_t>(producidos));
      destino.SetPosition(0);
      return !comprobarSuma || libdeflate_crc32(0, destino.Memory(), producidos) == sumaEsperada;
    }
  }

  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return fallar();
  std::unique_ptr<z_stream, FinInflate> finInflate(&z);

  int64_t consumido = 0, producido = 0;
  bool excedido = false;
  int ret = Z_OK;
  for (;;) {
    z.next_in = const_cast<uint8_t*>(p) + inicio + consumido;
    z.avail_in = static_cast<uInt>(std::min(fin - inicio - consumido, kTrozoZlib));
    z.next_out = destino.Memory() + producido;
    z.avail_out = static_cast<uInt>(std::min(capacidad - producido, kTrozoZlib));
    const uInt antesIn = z.avail_in, antesOut = z.avail_out;
    ret = inflate(&z, Z_NO_FLUSH);
    consumido += antesIn - z.avail_in;
    producido += antesOut - z.avail_out;
    if (ret == Z_STREAM_END || (ret != Z_OK && ret != Z_BUF_ERROR)) break;
    if (producido == capacidad) {
      if (tamanoFijo || capacidad >= limite) {
        excedido = true;
        break;
      }
      // Grow by steps (at least the input size, at least half of what is
      // there), never past the limit.
      capacidad = std::min(limite, capacidad + std::max(g, capacidad / 2));
      destino.SetSize(capacidad);
    } else if (ret == Z_BUF_ERROR) {
      break;  // room left but no input: the data is cut short
    }
  }

  bool ok = ret == Z_STREAM_END && !excedido && producido <= limite;
  destino.SetSize(producido);
  if (ok && formato == Formato::GZip)
    ok = static_cast<uint32_t>(producido) == tamanoEsperado &&
         (!comprobarSuma ||
          static_cast<uint32_t>(crc32_z(0, destino.Memory(), static_cast<z_size_t>(producido))) == sumaEsperada);
  if (ok && formato == Formato::Zlib && comprobarSuma)
    ok = static_cast<uint32_t>(adler32_z(1, destino.Memory(), static_cast<z_size_t>(producido))) == sumaEsperada;
  destino.SetPosition(0);
  return ok;
}
