#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/uArchivos.h"
#include "platform/Exception.h"
#include "support/TestUtil.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs a program with its argument vector (no shell), its standard output
// going to `salida` when given; answers the exit status (-1 when it did not
// run or did not exit).
int Ejecutar(const std::vector<std::string>& args, const std::string& salida = "") {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  if (!salida.empty())
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) return -1;
  int estado = 0;
  if (waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado)) return -1;
  return WEXITSTATUS(estado);
}

std::string Bytes(const TMemoryStream& s) { return s.ToString(); }

// Some text that compresses well followed by bytes that do not.
std::string Muestra(size_t n) {
  std::string s;
  uint32_t x = 12345;
  while (s.size() < n / 2) s += "{\"IdArticulo\":" + std::to_string(s.size()) + ",\"sDescripcion\":\"ALFAJOR\"},";
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += static_cast<char>(x >> 24);
  }
  s.resize(n);
  return s;
}

std::string Comprimir(const std::string& datos, int nivel, int formato) {
  TMemoryStream origen(datos), destino;
  EXPECT_TRUE(ComprimirGZip(origen, destino, nivel, formato));
  EXPECT_EQ(destino.Position(), 0);
  return Bytes(destino);
}

bool Descomprimir(const std::string& cuerpo, std::string& salida, int64_t limite = kLimiteDescompresion) {
  TMemoryStream origen(cuerpo), destino;
  const bool ok = DescomprimirGZip(origen, destino, limite);
  salida = Bytes(destino);
  return ok;
}

std::string LE32(uint32_t v) {
  return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

}  // namespace

// ---- gzip, zlib and raw deflate ----

TEST(ArchivosGZip, GzipDelSistemaLeeLoQueEscribimos) {
  const std::string datos = Muestra(300000);
  const std::string carpeta = CarpetaDePrueba();
  for (int nivel : {kNivelNinguno, kNivelRapido, kNivelDefecto, kNivelMaximo}) {
    SCOPED_TRACE(nivel);
    const std::string gz = Comprimir(datos, nivel, kFormatoGZip);
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz.substr(0, 10), std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10));
    EscribirArchivo(carpeta + "/datos.gz", gz);
    ASSERT_EQ(Ejecutar({"gzip", "-d", "-c", carpeta + "/datos.gz"}, carpeta + "/datos"), 0);
    EXPECT_EQ(LeerArchivo(carpeta + "/datos"), datos);
  }
}

TEST(ArchivosGZip, LeeCabecerasConNombreYDemasCampos) {
  const std::string carpeta = CarpetaDePrueba();
  const std::string datos = Muestra(5000);
  EscribirArchivo(carpeta + "/ventas.json", datos);
  ASSERT_EQ(Ejecutar({"gzip", "-N", "-c", carpeta + "/ventas.json"}, carpeta + "/ventas.json.gz"), 0);
  const std::string deTool = LeerArchivo(carpeta + "/ventas.json.gz");
  ASSERT_GT(deTool.size(), 10u);
  ASSERT_TRUE(deTool[3] & 0x08) << "the tool stored no file name";
  std::string salida;
  EXPECT_TRUE(Descomprimir(deTool, salida));
  EXPECT_EQ(salida, datos);

  // Extra field, name, comment and header CRC all present: each is skipped.
  const std::string crudo = Comprimir(datos, kNivelDefecto, kFormatoDeflate);
  const std::string cabecera = std::string("\x1F\x8B\x08\x1E\0\0\0\0\0\x03", 10) + std::string("\x03\0abc", 5) +
                               std::string("nombre.txt\0", 11) + std::string("comentario\0", 11) + "\x12\x34";
  const std::string gz = cabecera + crudo + LE32(crc32(0, reinterpret_cast<const Bytef*>(datos.data()), datos.size())) +
                         LE32(static_cast<uint32_t>(datos.size()));
  EXPECT_TRUE(Descomprimir(gz, salida));
  EXPECT_EQ(salida, datos);
}

TEST(ArchivosGZip, MiembroVacioDe20Bytes) {
  const std::string gz = Comprimir("", kNivelDefecto, kFormatoGZip);
  EXPECT_EQ(gz, std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\0", 20));
  std::string salida = "x";
  EXPECT_TRUE(Descomprimir(gz, salida));
  EXPECT_EQ(salida, "");
}

TEST(ArchivosGZip, IdaYVueltaEnLosTresFormatos) {
  for (const std::string& datos : {Muestra(1), Muestra(700000), std::string(3 << 20, 'a')}) {
    const std::string zl = Comprimir(datos, kNivelDefecto, kFormatoZlib);
    ASSERT_GE(zl.size(), 6u);
    EXPECT_EQ(zl.substr(0, 2), "\x78\x9C");
    const uint32_t adler = adler32(1, reinterpret_cast<const Bytef*>(datos.data()), datos.size());
    EXPECT_EQ(zl.substr(zl.size() - 4),
              (std::string{char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)}));
    // zlib's own reader agrees with our container.
    std::string viaZlib(datos.size(), '\0');
    uLongf largo = viaZlib.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(viaZlib.data()), &largo,
                         reinterpret_cast<const Bytef*>(zl.data()), zl.size()),
              Z_OK);
    EXPECT_EQ(viaZlib, datos);

    for (int formato : {kFormatoZlib, kFormatoGZip, kFormatoDeflate, 7}) {
      SCOPED_TRACE(formato);
      std::string salida;
      EXPECT_TRUE(Descomprimir(Comprimir(datos, kNivelDefecto, formato), salida));
      EXPECT_EQ(salida, datos);
    }
  }
}

TEST(ArchivosGZip, CuerposDaniadosFallan) {
  const std::string datos = Muestra(20000);
  const std::string gz = Comprimir(datos, kNivelDefecto, kFormatoGZip);
  // Stored blocks: a changed byte in the middle still inflates, so only the
  // CRC-32 can catch it.
  std::string cambiado = Comprimir(datos, kNivelNinguno, kFormatoGZip);
  cambiado[cambiado.size() / 2] ^= 0x20;
  std::string tamanoFalso = gz;
  tamanoFalso.replace(gz.size() - 4, 4, LE32(static_cast<uint32_t>(datos.size() + 1)));
  // zlib at its best level writes 0x78 0xDA: not recognised, so it is taken
  // as raw deflate and fails.
  std::string zlibMaximo(compressBound(datos.size()), '\0');
  uLongf largo = zlibMaximo.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlibMaximo.data()), &largo,
                      reinterpret_cast<const Bytef*>(datos.data()), datos.size(), 9),
            Z_OK);
  zlibMaximo.resize(largo);
  ASSERT_EQ(zlibMaximo.substr(0, 2), "\x78\xDA");
  std::string zlibCambiado = Comprimir(datos, kNivelNinguno, kFormatoZlib);
  zlibCambiado[zlibCambiado.size() / 2] ^= 1;

  // sinSuma: what the in-place form gives when told the checksum was checked
  // before (only a changed byte of stored data gets through; the size, the
  // stream's end and its own codes are still checked).
  const struct {
    const char* caso;
    std::string cuerpo;
    bool sinSuma;
  } casos[] = {
      {"gzip sin su ultimo byte", gz.substr(0, gz.size() - 1), false},
      {"gzip con un byte cambiado", cambiado, true},
      {"gzip con tamano falso", tamanoFalso, false},
      {"gzip solo cabecera", gz.substr(0, 12), false},
      {"gzip cortado en el nombre", std::string("\x1F\x8B\x08\x08\0\0\0\0\0\x03nombre", 16), false},
      {"zlib 0x78 0xDA", zlibMaximo, false},
      {"zlib con un byte cambiado", zlibCambiado, true},
      {"vacio", "", false},
      {"basura", "esto no es deflate", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::string salida;
    EXPECT_FALSE(Descomprimir(c.cuerpo, salida));
    TMemoryStream destino;
    EXPECT_FALSE(DescomprimirGZip(c.cuerpo, destino));
    EXPECT_EQ(DescomprimirGZip(c.cuerpo, destino, kLimiteDescompresion, false), c.sinSuma);
  }
  // A sound body inflates in place as from a stream, checked or not.
  for (bool suma : {true, false}) {
    TMemoryStream destino;
    EXPECT_TRUE(DescomprimirGZip(gz, destino, kLimiteDescompresion, suma));
    EXPECT_EQ(Bytes(destino), datos);
    EXPECT_EQ(destino.Position(), 0);
  }
}

// The trailer against the data of a body small enough to be inflated in one
// call: only an exact size and, when asked, the right CRC-32 pass; bytes
// between the end of the deflate data and the trailer are ignored.
TEST(ArchivosGZip, PieDelMiembroContraSusDatos) {
  const std::string datos = Muestra(50000);
  const std::string gz = Comprimir(datos, kNivelDefecto, kFormatoGZip);
  const std::string cuerpo = gz.substr(0, gz.size() - 8), suma = gz.substr(gz.size() - 8, 4);
  const auto tamano = [&](size_t n) { return LE32(static_cast<uint32_t>(n)); };
  const struct {
    const char* caso;
    std::string miembro;
    bool conSuma, sinSuma;
  } casos[] = {
      {"sano", gz, true, true},
      {"tamano uno menos", cuerpo + suma + tamano(datos.size() - 1), false, false},
      {"tamano uno mas", cuerpo + suma + tamano(datos.size() + 1), false, false},
      {"tamano cero", cuerpo + suma + tamano(0), false, false},
      {"suma falsa", cuerpo + LE32(0x12345678u) + tamano(datos.size()), false, true},
      {"bytes tras los datos", cuerpo + "xyz" + suma + tamano(datos.size()), true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TMemoryStream destino;
    EXPECT_EQ(DescomprimirGZip(c.miembro, destino), c.conSuma);
    if (c.conSuma) {
      EXPECT_EQ(Bytes(destino), datos);
    }
    EXPECT_EQ(DescomprimirGZip(c.miembro, destino, kLimiteDescompresion, false), c.sinSuma);
    EXPECT_EQ(destino.Position(), 0);
  }
}

TEST(ArchivosGZip, BombasSeDetienenEnElLimite) {
  const std::string ceros(8 << 20, '\0');
  const std::string gz = Comprimir(ceros, kNivelDefecto, kFormatoGZip);
  ASSERT_LT(gz.size(), 20000u);
  std::string salida;
  // Honest trailer, but more than the limit.
  EXPECT_FALSE(Descomprimir(gz, salida, 1 << 20));
  EXPECT_LE(salida.size(), 1u << 20);
  // Trailer claiming a tiny size: the data is still stopped at the limit.
  std::string mentira = gz;
  mentira.replace(gz.size() - 4, 4, LE32(10));
  EXPECT_FALSE(Descomprimir(mentira, salida, 1 << 20));
  EXPECT_LE(salida.size(), 1u << 20);
  // Trailer claiming nearly 4 GiB for a few bytes: refused before allocating.
  std::string enorme = Comprimir("hola", kNivelDefecto, kFormatoGZip);
  enorme.replace(enorme.size() - 4, 4, LE32(0xFFFFFFF0u));
  EXPECT_FALSE(Descomprimir(enorme, salida));
  // Raw deflate and zlib obey the same limit.
  EXPECT_FALSE(Descomprimir(Comprimir(ceros, kNivelDefecto, kFormatoDeflate), salida, 1 << 20));
  EXPECT_FALSE(Descomprimir(Comprimir(ceros, kNivelDefecto, kFormatoZlib), salida, 1 << 20));
  // Under the default limit the same body is fine.
  EXPECT_TRUE(Descomprimir(gz, salida));
  EXPECT_EQ(salida, ceros);
}

// A gzip member of `n` zero bytes, deflated in pieces so the data is never
// held whole.
static std::string GZipDeCeros(int64_t n) {
  std::string gz("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  const std::vector<unsigned char> ceros(1 << 20, 0);
  std::vector<unsigned char> salida(1 << 16);
  uLong suma = crc32(0, nullptr, 0);
  for (int64_t quedan = n; quedan >= 0;) {
    const auto trozo = static_cast<uInt>(std::min<int64_t>(quedan, static_cast<int64_t>(ceros.size())));
    suma = crc32_z(suma, ceros.data(), trozo);
    z.next_in = const_cast<unsigned char*>(ceros.data());
    z.avail_in = trozo;
    quedan -= trozo;
    const int modo = quedan == 0 ? Z_FINISH : Z_NO_FLUSH;
    int r = Z_OK;
    do {
      z.next_out = salida.data();
      z.avail_out = static_cast<uInt>(salida.size());
      r = deflate(&z, modo);
      gz.append(reinterpret_cast<const char*>(salida.data()), salida.size() - z.avail_out);
    } while (z.avail_out == 0 || (modo == Z_FINISH && r != Z_STREAM_END));
    if (modo == Z_FINISH) break;
  }
  deflateEnd(&z);
  return gz + LE32(static_cast<uint32_t>(suma)) + LE32(static_cast<uint32_t>(n));
}

// A body at the cap (1 GiB - 1) inflates into one buffer of the size its
// trailer states: the peak resident memory stays near the cap instead of the
// old and new buffers of growth steps held at once. The test program runs
// itself again as a fresh child for this test alone, and the child reads its
// own peak (a forked child would count what this process holds already).
TEST(ArchivosGZip, CuerpoEnElLimiteSeInflaEnUnaSolaReserva) {
  if (std::getenv("KESTROVA_PICO_GZIP")) {
    const int64_t n = kLimiteDescompresion - 1;
    const std::string gz = GZipDeCeros(n);
    ASSERT_LT(gz.size(), 16u << 20) << "the compressed body is small";
    TMemoryStream destino;
    ASSERT_TRUE(DescomprimirGZip(std::string_view(gz), destino));
    ASSERT_EQ(destino.Size(), n);
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("PICO %lld\n", static_cast<long long>(uso.ru_maxrss) * 1024);
    return;
  }
  const std::string salida = CarpetaDePrueba() + "/pico.txt";
  setenv("KESTROVA_PICO_GZIP", "1", 1);
  const int r = Ejecutar({"/proc/self/exe", "--gtest_filter=ArchivosGZip.CuerpoEnElLimiteSeInflaEnUnaSolaReserva"},
                         salida);
  unsetenv("KESTROVA_PICO_GZIP");
  const std::string texto = LeerArchivo(salida);
  ASSERT_EQ(r, 0) << texto;
  const size_t i = texto.find("PICO ");
  ASSERT_NE(i, std::string::npos) << texto;
  const long long pico = std::atoll(texto.c_str() + i + 5);
  EXPECT_GT(pico, kLimiteDescompresion) << "the child held the whole body";
  EXPECT_LT(pico, 1200LL * 1000 * 1000) << "peak resident memory in bytes";
}

// A "Vm...:" figure of /proc/self/status, in KiB.
long long KilobytesDeEstado(const std::string& clave) {
  const std::string estado = LeerArchivo("/proc/self/status");
  const size_t i = estado.find(clave);
  return i == std::string::npos ? 0 : std::atoll(estado.c_str() + i + clave.size());
}

// A body of 1 GiB - 1 zero bytes whose trailer claims 10 bytes: its real
// size can only be 10 bytes plus a multiple of 4 GiB, beyond the cap, so it
// is refused as soon as it inflates past the claim, with no buffer grown
// towards the cap. The child (this test program again) reports how far its
// resident memory rose from before the inflation (the kernel's high-water
// mark reset first).
TEST(ArchivosGZip, PieQueMienteSeCortaAlPasarLoQueDeclara) {
  if (std::getenv("KESTROVA_PICO_GZIP_MENTIRA")) {
    std::string gz = GZipDeCeros(kLimiteDescompresion - 1);
    gz.replace(gz.size() - 4, 4, LE32(10));
    EscribirArchivo("/proc/self/clear_refs", "5");
    const long long antes = KilobytesDeEstado("VmRSS:");
    TMemoryStream destino;
    const bool ok = DescomprimirGZip(std::string_view(gz), destino);
    std::printf("OK %d\nPICO %lld\n", ok ? 1 : 0, (KilobytesDeEstado("VmHWM:") - antes) * 1024);
    return;
  }
  const std::string salida = CarpetaDePrueba() + "/pico.txt";
  setenv("KESTROVA_PICO_GZIP_MENTIRA", "1", 1);
  setenv("ASAN_OPTIONS", "quarantine_size_mb=8", 1);
  const int r = Ejecutar({"/proc/self/exe", "--gtest_filter=ArchivosGZip.PieQueMienteSeCortaAlPasarLoQueDeclara"},
                         salida);
  unsetenv("KESTROVA_PICO_GZIP_MENTIRA");
  unsetenv("ASAN_OPTIONS");
  const std::string texto = LeerArchivo(salida);
  ASSERT_EQ(r, 0) << texto;
  EXPECT_NE(texto.find("OK 0\n"), std::string::npos) << texto;
  const size_t i = texto.find("PICO ");
  ASSERT_NE(i, std::string::npos) << texto;
  EXPECT_LT(std::atoll(texto.c_str() + i + 5), 300LL << 20) << "peak resident growth in bytes";
}

TEST(ArchivosGZip, NivelInvalidoLevantaError) {
  TMemoryStream origen("abc"), destino;
  EXPECT_THROW(ComprimirGZip(origen, destino, 4, kFormatoGZip), Exception);
}

// ---- Base64 ----

TEST(ArchivosBase64, VectoresYModos) {
  const struct {
    std::string bytes, texto;
  } vectores[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
                  {std::string("\xFB\xFF\0", 3), "+/8A"}};
  for (const auto& v : vectores) {
    TMemoryStream s(v.bytes);
    EXPECT_EQ(StreamABase64(s), v.texto);
    for (bool estricto : {true, false}) {
      TMemoryStream d;
      EXPECT_TRUE(Base64AStream(v.texto, d, estricto));
      EXPECT_EQ(Bytes(d), v.bytes);
    }
  }

  const std::string datos = Muestra(1000);
  TMemoryStream s(datos);
  const std::string texto = StreamABase64(s);
  std::string partido;
  for (size_t i = 0; i < texto.size(); i += 76) partido += texto.substr(i, 76) + "\r\n ";
  TMemoryStream d;
  EXPECT_TRUE(Base64AStream(partido, d, false));
  EXPECT_EQ(Bytes(d), datos);
  EXPECT_TRUE(Base64AStream("Zm9vYmE", d = TMemoryStream(), false));  // missing padding is tolerated
  EXPECT_EQ(Bytes(d), "fooba");

  for (const std::string& malo : {partido, std::string("Zm9v\nYmFy"), std::string("Zm9vYmE"),
                                 std::string("Zg=a"), std::string("Z===")}) {
    TMemoryStream x;
    EXPECT_THROW(Base64AStream(malo, x, true), Exception) << malo;
  }
  TMemoryStream x;
  EXPECT_THROW(Base64AStream("Zm9vY", x, false), Exception);  // one sextet cannot make a byte
}

TEST(ArchivosBase64, EscribeEnLaPosicionDelDestino) {
  TMemoryStream d("ABCDEF");
  d.SetPosition(2);
  EXPECT_TRUE(Base64AStream("Zm8=", d, true));
  EXPECT_EQ(Bytes(d), "ABfoEF");
  EXPECT_EQ(d.Position(), 4);
}

// ---- zip archives ----

TEST(ArchivosZip, NombresDesnudosLegiblesPorUnzip) {
  const std::string base = CarpetaDePrueba();
  fs::create_directories(base + "/uno/dos");
  fs::create_directories(base + "/tres");
  const std::string a = Muestra(50000), b = "{\"clave\":\"valor\"}";
  EscribirArchivo(base + "/uno/dos/kestrova.db", a);
  EscribirArchivo(base + "/tres/config.json", b);
  const std::string zip = base + "/copia.zip";
  EscribirArchivo(zip, "contenido anterior que no es un zip");
  ASSERT_TRUE(ComprimirArchivo({base + "/uno/dos/kestrova.db", base + "/tres/config.json"}, zip));

  ASSERT_EQ(Ejecutar({"unzip", "-Z1", zip}, base + "/lista"), 0);
  EXPECT_EQ(LeerArchivo(base + "/lista"), "kestrova.db\nconfig.json\n");
  ASSERT_EQ(Ejecutar({"unzip", "-v", zip}, base + "/detalle"), 0);
  EXPECT_NE(LeerArchivo(base + "/detalle").find("Defl"), std::string::npos);

  ASSERT_TRUE(Descomprimir(zip, base + "/restaurado/nuevo"));
  EXPECT_EQ(LeerArchivo(base + "/restaurado/nuevo/kestrova.db"), a);
  EXPECT_EQ(LeerArchivo(base + "/restaurado/nuevo/config.json"), b);
}

TEST(ArchivosZip, ExtraeCarpetasDeUnZipAjeno) {
  const std::string base = CarpetaDePrueba();
  fs::create_directories(base + "/origen/htdocs/css");
  EscribirArchivo(base + "/origen/htdocs/index.html", "<html></html>");
  EscribirArchivo(base + "/origen/htdocs/css/estilo.css", "body{}");
  const std::string zip = base + "/web.zip";
  // zip stores paths relative to its working folder: run it from there.
  const fs::path antes = fs::current_path();
  fs::current_path(base + "/origen");
  const int r = Ejecutar({"zip", "-q", "-r", zip, "htdocs"});
  fs::current_path(antes);
  ASSERT_EQ(r, 0);
  ASSERT_TRUE(Descomprimir(zip, base + "/destino"));
  EXPECT_EQ(LeerArchivo(base + "/destino/htdocs/index.html"), "<html></html>");
  EXPECT_EQ(LeerArchivo(base + "/destino/htdocs/css/estilo.css"), "body{}");
}

TEST(ArchivosZip, FallasDevuelvenFalso) {
  const std::string base = CarpetaDePrueba();
  fs::create_directories(base + "/x");
  fs::create_directories(base + "/y");
  EscribirArchivo(base + "/x/datos.txt", "1");
  EscribirArchivo(base + "/y/datos.txt", "2");
  EXPECT_FALSE(ComprimirArchivo({base + "/x/datos.txt", base + "/no-existe.txt"}, base + "/a.zip"));
  EXPECT_FALSE(ComprimirArchivo({base + "/x/datos.txt"}, base + "/sin-carpeta/a.zip"));
  // One file would hide the other on extraction: refused.
  EXPECT_FALSE(ComprimirArchivo({base + "/x/datos.txt", base + "/y/datos.txt"}, base + "/b.zip"));

  EXPECT_FALSE(Descomprimir(base + "/no-existe.zip", base + "/d"));
  EscribirArchivo(base + "/roto.zip", "PK\x03\x04 esto no es un zip");
  EXPECT_FALSE(Descomprimir(base + "/roto.zip", base + "/d"));
  // A zip whose data was damaged in the middle fails (inflate or CRC check).
  EscribirArchivo(base + "/x/grande.txt", Muestra(40000));
  ASSERT_TRUE(ComprimirArchivo({base + "/x/grande.txt"}, base + "/c.zip"));
  std::string c = LeerArchivo(base + "/c.zip");
  const size_t comprimido = static_cast<uint8_t>(c[18]) | static_cast<uint8_t>(c[19]) << 8;
  ASSERT_GT(comprimido, 1000u);
  c[30 + std::string("grande.txt").size() + comprimido / 2] ^= 0x10;
  EscribirArchivo(base + "/c.zip", c);
  EXPECT_FALSE(Descomprimir(base + "/c.zip", base + "/e"));

  // No files: still a valid, empty archive.
  ASSERT_TRUE(ComprimirArchivo({}, base + "/vacio.zip"));
  EXPECT_TRUE(Descomprimir(base + "/vacio.zip", base + "/f"));
  EXPECT_TRUE(fs::is_empty(base + "/f"));
}

// An entry whose directory understates its size (8 MiB of zeros declared as
// 100 bytes, in the local header and the central directory alike) stops
// being written at the declared size: what an archive states bounds what it
// writes, so its sizes can be checked against the free space beforehand.
TEST(ArchivosZip, EntradaQueInflaMasDeLoQueDeclaraSeCortaAhi) {
  const std::string base = CarpetaDePrueba();
  EscribirArchivo(base + "/ceros.bin", std::string(8 << 20, '\0'));
  ASSERT_TRUE(ComprimirArchivo({base + "/ceros.bin"}, base + "/ceros.zip"));
  std::string z = LeerArchivo(base + "/ceros.zip");
  ASSERT_EQ(z.compare(0, 4, "PK\x03\x04"), 0);
  z.replace(22, 4, LE32(100));
  const size_t central = z.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  z.replace(central + 24, 4, LE32(100));
  EscribirArchivo(base + "/mentira.zip", z);
  EXPECT_EQ(TamanoDescomprimidoZip(base + "/mentira.zip"), 100);
  EXPECT_EQ(TamanoDescomprimidoZip(base + "/ceros.zip"), 8 << 20);
  EXPECT_EQ(TamanoDescomprimidoZip(base + "/no-existe.zip"), -1);
  EXPECT_FALSE(Descomprimir(base + "/mentira.zip", base + "/destino"));
  std::error_code ec;
  const auto escrito = fs::file_size(base + "/destino/ceros.bin", ec);
  if (!ec) {
    EXPECT_LE(escrito, 100u);
  }
  EXPECT_TRUE(Descomprimir(base + "/ceros.zip", base + "/sano"));
  EXPECT_EQ(fs::file_size(base + "/sano/ceros.bin"), 8u << 20);
}

TEST(ArchivosZip, EntradasQueSalenDeLaCarpetaSeRechazan) {
  const std::string base = CarpetaDePrueba();
  const std::string fuera = base + "/fuera";
  const struct {
    const char* caso;
    std::string nombre;
    bool enlace;        // stored as a symbolic link entry pointing to ../fuera
    bool enlacePrevio;  // the target folder already holds "sub" -> fuera
  } casos[] = {
      {"padre", "../x", false, false},
      {"padre en medio", "a/../../x", false, false},
      {"absoluta", fuera + "/x", false, false},
      {"entrada enlace", "sub", true, false},
      {"enlace existente", "sub/x", false, true},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    fs::remove_all(fuera);
    fs::create_directories(fuera);
    const std::string destino = base + "/destino" + std::to_string(n);
    const std::string zipRuta = base + "/malo" + std::to_string(n++) + ".zip";
    {
      int error = 0;
      zip_t* za = zip_open(zipRuta.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
      ASSERT_NE(za, nullptr);
      static const char kOk[] = "bien", kMalo[] = "malo", kEnlace[] = "../fuera";
      zip_file_add(za, "ok.txt", zip_source_buffer(za, kOk, 4, 0), 0);
      const zip_int64_t i = c.enlace ? zip_file_add(za, c.nombre.c_str(), zip_source_buffer(za, kEnlace, 8, 0), 0)
                                     : zip_file_add(za, c.nombre.c_str(), zip_source_buffer(za, kMalo, 4, 0), 0);
      ASSERT_GE(i, 0);
      if (c.enlace) zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
      ASSERT_EQ(zip_close(za), 0);
    }
    if (c.enlacePrevio) {
      fs::create_directories(destino);
      fs::create_directory_symlink(fuera, destino + "/sub");
    }
    EXPECT_FALSE(Descomprimir(zipRuta, destino));
    EXPECT_TRUE(fs::is_empty(fuera));
    EXPECT_FALSE(fs::exists(base + "/x"));
    // Names checked before extraction: not even the harmless entry is written.
    if (!c.enlacePrevio) {
      EXPECT_FALSE(fs::exists(destino + "/ok.txt"));
    }
    if (c.enlace) {
      EXPECT_FALSE(fs::is_symlink(destino + "/sub"));
    }
  }
}

// ---- files and folders ----

TEST(ArchivosCopia, CopiaBytesYFechaDeModificacion) {
  const std::string base = CarpetaDePrueba();
  const std::string origen = base + "/config.json", destino = base + "/config.back1";
  const std::string datos = Muestra(200000);
  EscribirArchivo(origen, datos);
  const timespec tiempos[2] = {{0, UTIME_OMIT}, {1000000000, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, origen.c_str(), tiempos, 0), 0);
  EscribirArchivo(destino, std::string(500000, 'z'));  // longer: must be truncated

  ASSERT_TRUE(CopiarArchivo(origen, destino));
  EXPECT_EQ(LeerArchivo(destino), datos);
  struct stat st;
  ASSERT_EQ(stat(destino.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);

  EXPECT_FALSE(CopiarArchivo(origen, base + "/sin-carpeta/copia"));
  EXPECT_THROW(CopiarArchivo(base + "/no-existe", destino), Exception);
  EXPECT_EQ(LeerArchivo(destino), datos);
  // Onto itself: refused, and the file is not emptied.
  EXPECT_FALSE(CopiarArchivo(origen, base + "/./config.json"));
  EXPECT_EQ(LeerArchivo(origen), datos);
}

TEST(ArchivosBorrarDirectorio, RespetaMascaraExtensionesYSubcarpetas) {
  const std::string base = CarpetaDePrueba() + "/datos";
  auto preparar = [&] {
    fs::remove_all(base);
    fs::create_directories(base + "/sub");
    for (const char* f : {"a.db", "b.json", "C.JSON", "sin-extension", "sub/d.db"}) EscribirArchivo(base + "/" + f, "x");
  };
  auto quedan = [&] {
    std::vector<std::string> v;
    for (const auto& e : fs::recursive_directory_iterator(base)) v.push_back(fs::relative(e.path(), base).string());
    std::sort(v.begin(), v.end());
    return v;
  };

  preparar();
  EXPECT_TRUE(BorrarDirectorio(base, "*", {".json"}));
  EXPECT_EQ(quedan(), (std::vector<std::string>{"C.JSON", "b.json", "sub", "sub/d.db"}));

  preparar();
  EXPECT_TRUE(BorrarDirectorio(base + "/", "*.db", {}));
  EXPECT_EQ(quedan(), (std::vector<std::string>{"C.JSON", "b.json", "sin-extension", "sub", "sub/d.db"}));

  preparar();
  EXPECT_TRUE(BorrarDirectorio(base, "*.*", {".JSON", ".db"}));
  EXPECT_EQ(quedan(), (std::vector<std::string>{"C.JSON", "a.db", "b.json", "sub", "sub/d.db"}));

  EXPECT_TRUE(BorrarDirectorio("", "*", {}));
  EXPECT_TRUE(BorrarDirectorio(base + "/no-existe", "*", {}));
}

TEST(ArchivosTemporal, NombreNuevoEnLaCarpetaTemporal) {
  const std::string base = CarpetaDePrueba();
  const char* previo = std::getenv("TMPDIR");
  const std::string guardado = previo ? previo : "";
  setenv("TMPDIR", base.c_str(), 1);
  for (int i = 0; i < 50; ++i) {
    const std::string ruta = ArchivoTemporalPDF();
    ASSERT_EQ(ruta.rfind(base + "/tmp", 0), 0u) << ruta;
    ASSERT_EQ(ruta.substr(ruta.size() - 4), ".pdf");
    const std::string numero = ruta.substr(base.size() + 4, ruta.size() - base.size() - 8);
    ASSERT_FALSE(numero.empty());
    EXPECT_EQ(numero.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_LE(std::stoll(numero), 2147483647LL);
    EXPECT_FALSE(fs::exists(fs::symlink_status(ruta)));
    // Created exclusively, as callers do; the next name must differ.
    const int fd = open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  if (previo) setenv("TMPDIR", guardado.c_str(), 1); else unsetenv("TMPDIR");
}

TEST(ArchivosStream, PosicionYTamano) {
  TMemoryStream s;
  s.SetPosition(3);
  s.Write("ab");
  EXPECT_EQ(s.ToString(), std::string("\0\0\0ab", 5));
  char buf[8];
  EXPECT_EQ(s.Read(buf, 8), 0);
  EXPECT_EQ(s.Seek(-2, TSeekOrigin::soEnd), 3);
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), Exception);
  EXPECT_THROW(s.SetSize(-1), Exception);
}
