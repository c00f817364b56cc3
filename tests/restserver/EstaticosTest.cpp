// The web apps of the document root and the image proxy: rewrites, served
// types, the 404 page, the fill-ins, paths kept inside the root, and the
// picture cache against the image stand-in (tests/support/servidor_imagenes.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "entities/company/uLogoEmpresa.h"
#include "restserver/LecturaAPIPrueba.h"
#include "restserver/uArchivosEstaticos.h"
#include "restserver/uProxyImagenes.h"
#include "support/ProcesoPrueba.h"

namespace {

namespace fs = std::filesystem;

// The escaped form of the NombreFantasia that SetUp assigns; change the two together.
const std::string kNombre = "Bar &amp; Café &lt;b&gt;&quot;Don&#39;t&quot;&lt;/b&gt;";
// The lengths are given because the bytes include a NUL, which would end a plain literal early.
// The CR LF inside shows whether a picture goes out byte for byte, unlike the text pages, whose
// line ends are changed.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\r\nbytes\n", 9);

// Fills a document root with one small file per rule under test, each with its own recognisable
// content, so that a body tells which file was served.
class Estaticos : public LecturaAPIPrueba {
 protected:
  void SetUp() override {
    LecturaAPIPrueba::SetUp();
    // Stored with CR LF and no final newline; it is expected back with LF and a newline added.
    Archivo("index.html", "<html>inicio</html>\r\n<p>x</p>");
    Archivo("kvs/index.html", "<html>cocina</html>\n");
    // Three spellings of an address: upper case in double quotes, single quotes, and the API port.
    // Each has its own expectation in the test of the script addresses.
    Archivo("kvs/app.js",
            "const WS = \"ws://LOCALHOST:8080/\";\nconst W2 = 'ws://127.0.0.1:8080/';\n"
            "const API = \"http://127.0.0.1:8000/api\";\n");
    Archivo("kvs/otro.js", "const WS = \"ws://localhost:8080/\";\n");
    Archivo("vp/index.html", "<html>precios</html>\n");
    // Holds `titulo` in both cases, to show that names are matched whatever their case, and an
    // `if` block whose content must stay while the name is not empty.
    Archivo("order/order.html",
            "<title><%= titulo %></title><% if (titulo) { %><h1><%= TITULO %></h1><% } %><img src=\"<%= logo %>\">\n");
    Archivo("order/order.js", "fetch(\"http://localhost:8000/api/enviarPedido\")\n");
    Archivo("styles.CSS", "body{}\n");
    Archivo("logo.png", kPng);
    // The target lies beside the root, and the link to it inside. A check on the text of the path
    // alone would let the link through.
    EscribirArchivo(CarpetaDePrueba() + "/secreto.js", "CONTENIDO-SECRETO\n");
    fs::create_symlink(CarpetaDePrueba() + "/secreto.js", raiz_ + "kvs/enlace.js");
    LocalPOS.NombreFantasia = "Bar & Café <b>\"Don't\"</b>";
  }
  void TearDown() override {
    LocalPOS.NombreFantasia.clear();
    LecturaAPIPrueba::TearDown();
  }
};

// Calls the rewriting function directly, without a server. An empty result means there is nothing
// to serve, which the server answers with 200 and no body. An order address is rewritten only with
// the domain of LocalPOS and a further part after the depot: "/order/demo/1/Nw==/" becomes the
// page, while "/order/demo/1/" and the domain "otra" come back unchanged. The query string is
// dropped from the rewritten path.
TEST(ArchivosEstaticos, ReescriturasDeRutas) {
  LocalPOS.sDominio = "demo";
  LocalPOS.IdDepositoActual = 1;
  LocalPOS.iTemaOrder = 1;
  LocalPOS.bUsarVerificadorDePrecios = false;
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"/", "/index.html"},
      {"/kvs", "/kvs/index.html"},
      {"/kvs/", "/kvs/index.html"},
      {"/vp", "/vp/index.html"},
      {"/vp/index.html", ""},
      {"/ventas", "/ventas"},
      {"/ventas/", "/ventas/index.html"},
      {"/oss/", "/oss/index.html"},
      {"/order/", ""},
      {"/order/demo/1/Nw==/", "/order/order.html"},
      {"/order/demo/1/Nw==/order.js?v=2", "/order/order.js"},
      {"/order/demo/1/", "/order/demo/1/"},
      {"/order/otra/1/Nw==/", "/order/otra/1/Nw==/"},
  };
  for (const auto& [uri, esperada] : casos) EXPECT_EQ(ReescribirURIEstatica(uri), esperada) << uri;
  // The theme picks the page: 1 gives order.html, 2 gives order2.html.
  LocalPOS.iTemaOrder = 2;
  EXPECT_EQ(ReescribirURIEstatica("/order/demo/1/Nw==/"), "/order/order2.html");
  LocalPOS.bUsarVerificadorDePrecios = true;
  EXPECT_EQ(ReescribirURIEstatica("/vp/index.html"), "/vp/index.html");
  // There is no fixture here to restore the globals, so the test does it. The checks are EXPECTs,
  // which do not return early, so these lines are reached even after a failed one.
  LocalPOS.bUsarVerificadorDePrecios = false;
  LocalPOS.iTemaOrder = 1;
  LocalPOS.sDominio.clear();
}

// Sends each address through the running server and compares status, type and body. An empty
// `tipo` stands for an answer without that header. Missing files are not all alike: a script gives
// the 404 page, a picture gives 200 with no body. The API address is rewritten in order.js, but
// the socket address in kvs/otro.js is left alone.
TEST_F(Estaticos, CadaRutaDaSuArchivo) {
  struct Caso {
    std::string uri, estado, tipo, cuerpo;
  };
  const std::string pagina404 =
      "<html>\n<head></head>\n<body>\n<br>\nRequest sUri: /kvs/x.js\n<br>\nFile Type: .js\n<br>\n</body>\n</html>\n";
  // The company's name as text of the page, its markup escaped.
  const std::string pedido = "<title>" + kNombre + "</title><h1>" + kNombre + "</h1><img src=\"./icon-256x256.png\">\n";
  const std::vector<Caso> casos = {
      {"/", "HTTP/1.1 200 OK", "Content-type: text/html", "<html>inicio</html>\n<p>x</p>\n"},
      {"/kvs", "HTTP/1.1 200 OK", "Content-type: text/html", "<html>cocina</html>\n"},
      {"/ventas", "HTTP/1.1 200 OK", "", ""},
      {"/vp/index.html", "HTTP/1.1 200 OK", "", ""},
      {"/kvs/x.js", "HTTP/1.1 404 Not Found", "Content-type: Text/Html", pagina404},
      // The requested path is shown on the 404 page, never run as markup.
      {"/kvs/%3Cscript%3Ealert('x')&%22%3C%2Fscript%3E.js", "HTTP/1.1 404 Not Found", "Content-type: Text/Html",
       "<html>\n<head></head>\n<body>\n<br>\nRequest sUri: "
       "/kvs/&lt;script&gt;alert(&#39;x&#39;)&amp;&quot;&lt;/script&gt;.js\n<br>\nFile Type: .js\n<br>\n"
       "</body>\n</html>\n"},
      {"/kvs/otro.js", "HTTP/1.1 200 OK", "Content-type: text/javascript", "const WS = \"ws://localhost:8080/\";\n"},
      {"/styles.CSS", "HTTP/1.1 200 OK", "", ""},
      {"/logo.png", "HTTP/1.1 200 OK", "Content-type: image/png", kPng},
      {"/falta.png", "HTTP/1.1 200 OK", "", ""},
      {"/order/", "HTTP/1.1 200 OK", "", ""},
      {"/order/demo/1/Nw==/", "HTTP/1.1 200 OK", "Content-type: text/html",
       pedido},
      {"/order/demo/1/Nw==/order.js", "HTTP/1.1 200 OK", "Content-type: text/javascript",
       "fetch(\"http://127.0.0.1:8000/api/enviarPedido\")\n"},
      {"/order/order.html", "HTTP/1.1 200 OK", "Content-type: text/html",
       pedido},
  };
  for (const Caso& c : casos) {
    const TRespuestaCruda r = Pedir(Get(c.uri));
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(r.Estado, c.estado);
    // Cabecera returns the whole header line, name included, so the expected texts carry the name
    // too.
    EXPECT_EQ(r.Cabecera("Content-type:"), c.tipo);
    EXPECT_EQ(r.Cuerpo, c.cuerpo);
  }
  // The same address gave an empty body in the table above; only the switch has changed.
  LocalPOS.bUsarVerificadorDePrecios = true;
  EXPECT_EQ(Pedir(Get("/vp/index.html")).Cuerpo, "<html>precios</html>\n");
  LocalPOS.bUsarVerificadorDePrecios = false;
}

// The switch has to hold for the file, not for one spelling of its path: doubled slashes, percent
// codes, "." and ".." all lead to the same page.
TEST_F(Estaticos, ElVerificadorDePreciosApagadoNoSeSirveEnNingunaGrafia) {
  const std::vector<std::string> grafias = {"/vp",
                                            "/vp/",
                                            "/vp/index.html",
                                            "/vp/index.html?x=1",
                                            "/vp//index.html",
                                            "//vp/index.html",
                                            "/vp/%69ndex.html",
                                            "/%76p/index.html",
                                            "/vp/./index.html",
                                            "/./vp/index.html",
                                            "/kvs/../vp/index.html"};
  LocalPOS.bUsarVerificadorDePrecios = false;
  for (const std::string& uri : grafias) {
    const TRespuestaCruda r = Pedir(Get(uri));
    // Looks at the body and not at the status, since a spelling may be turned down with an empty
    // 200 or with a 404. No path in the list contains the word, so the 404 page cannot bring it in
    // by echoing the address.
    EXPECT_EQ(r.Cuerpo.find("precios"), std::string::npos) << uri << ": " << r.Estado;
  }
  LocalPOS.bUsarVerificadorDePrecios = true;
  // Switched on, the page is served under its plain spellings.
  for (const std::string uri : {"/vp", "/vp/index.html", "/vp//index.html", "/vp/%69ndex.html"})
    EXPECT_EQ(Pedir(Get(uri)).Cuerpo, "<html>precios</html>\n") << uri;
  LocalPOS.bUsarVerificadorDePrecios = false;
}

// Covers the ways out of the root: "..", plain or encoded, a linked file and a linked folder.
// "/kvs/%2E%2E/index.html" would land on a file inside the root and is refused all the same.
TEST_F(Estaticos, NadaFueraDeLaRaiz) {
  fs::create_directories(CarpetaDePrueba() + "/afuera");
  EscribirArchivo(CarpetaDePrueba() + "/afuera/b.html", "CONTENIDO-AFUERA\n");
  fs::create_directory_symlink(CarpetaDePrueba() + "/afuera", raiz_ + "carpeta");
  for (const std::string uri : {"/../secreto.js", "/kvs/../../secreto.js", "/%2e%2e/secreto.js", "/kvs/%2E%2E/index.html",
                                "/kvs/enlace.js", "/carpeta/b.html", "/../", "/%2e%2e"}) {
    const TRespuestaCruda r = Pedir(Get(uri));
    SCOPED_TRACE(uri);
    EXPECT_EQ(r.Estado, "HTTP/1.1 404 Not Found");
    EXPECT_NE(r.Cuerpo.find("Request sUri: "), std::string::npos);
    // Both files outside begin with this word, so one search covers them.
    EXPECT_EQ(r.Cuerpo.find("CONTENIDO"), std::string::npos);
  }
  // Decoded once: an encoded "%" stays part of the name.
  EXPECT_EQ(Pedir(Get("/%252e%252e/secreto.js")).Estado, "HTTP/1.1 404 Not Found");
  // The 404 page ends the request: the API route at the end of the path never runs.
  for (const std::string uri : {"/x/../api/productos", "/x/%2e%2e/api/vendedores", "/../mesas-websocket"}) {
    const TRespuestaCruda r = Pedir(Get(uri));
    SCOPED_TRACE(uri);
    EXPECT_EQ(r.Estado, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r.Cabecera("Content-type:"), "Content-type: Text/Html");
    // rfind with position 0 asks whether the body starts with the page. Output written by a route
    // ahead of it would show here.
    EXPECT_EQ(r.Cuerpo.rfind("<html>", 0), 0u) << r.Cuerpo;
  }
}

TEST_F(Estaticos, LosScriptsHablanALaDireccionQueAlcanzoElCliente) {
  IniciarEn(raiz_, "127.0.0.2");
  const std::string r = PedirA("127.0.0.2", puerto_, "/kvs/app.js");
  // An ASSERT, because the searches below mean nothing on an answer that is not the script.
  ASSERT_NE(r.find("200 OK"), std::string::npos) << r;
  EXPECT_NE(r.find("const WS = \"ws://127.0.0.2:8080/\";"), std::string::npos) << r;
  // Only the quoted form is rewritten; port 8000 in any form.
  EXPECT_NE(r.find("const W2 = 'ws://127.0.0.1:8080/';"), std::string::npos) << r;
  EXPECT_NE(r.find("const API = \"http://127.0.0.2:8000/api\";"), std::string::npos) << r;
  // Another script of the folder goes out as stored.
  EXPECT_NE(PedirA("127.0.0.2", puerto_, "/kvs/otro.js").find("\"ws://localhost:8080/\""), std::string::npos);
}

// The image proxy against the stand-in.
class ProxyImagenes : public LecturaAPIPrueba {
 protected:
  void Arrancar(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"python3", KESTROVA_TEST_SUPPORT_DIR "/servidor_imagenes.py", "--puerto", "0",
                                     "--png", "--presentes", "a.png,b.jpg,c.png", "--texto", "t.png", "--grande",
                                     "g.png", "--prohibidos", "gadgets/proxy"};
    args.insert(args.end(), extra.begin(), extra.end());
    imagenes_ = std::make_unique<ServidorDePrueba>(args);
    base_ = "http://127.0.0.1:" + std::to_string(imagenes_->Puerto());
  }
  // How many times the stand-in has served a path.
  int Pedidos(const std::string& ruta) {
    const std::string r = PedirA("127.0.0.1", imagenes_->Puerto(), "/_pedidos");
    const size_t cuerpo = r.find("\r\n\r\n");
    if (cuerpo == std::string::npos) return -1;
    const auto j = nlohmann::json::parse(r.substr(cuerpo + 4));
    return j.contains(ruta) ? j[ruta].get<int>() : 0;
  }
  std::unique_ptr<ServidorDePrueba> imagenes_;
  std::string base_;
};

// The hash names the cache files, so other values would orphan the pictures already stored. Each
// step multiplies by 16 and adds the byte: "ab" is 97 * 16 + 98 = 1650. From the seventh letter of
// "abcdefghij" on, the top four bits are folded back in. The empty text is a case of its own, with
// all 32 bits set.
TEST(HashImagenes, ValoresConocidos) {
  const std::vector<std::pair<std::string, uint32_t>> casos = {
      {"", 4294967295u}, {"a", 97u}, {"ab", 1650u}, {"abcdefghij", 180004458u},
      {"http://127.0.0.1:1/a.png", 161393239u}};
  for (const auto& [texto, valor] : casos) EXPECT_EQ(HashELF(texto), valor) << texto;
  // A picture is known by its first bytes, not by its name. RIFF alone is not enough, since a WAVE
  // file starts with it too, and "GIF8" is cut short of a full signature.
  for (const std::string& ok : {std::string("\x89PNG\r\n\x1a\n", 8) + "x", std::string("\xFF\xD8\xFF\xE0"),
                               std::string("GIF89a.."), std::string("RIFF1234WEBPVP8 ")})
    EXPECT_TRUE(EsImagen(ok));
  for (const std::string& no : {std::string(""), std::string("<html>"), std::string("RIFF1234WAVE"), std::string("GIF8")})
    EXPECT_FALSE(EsImagen(no));
}

TEST_F(ProxyImagenes, PrimeraVezDescargaLuegoDesdeElCache) {
  Arrancar();
  const std::string url = base_ + "/a.png";
  const TRespuestaCruda r = Pedir(Get("/imagenes?url=" + url));
  EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
  EXPECT_EQ(r.Cabecera("Content-type:"), "Content-type: image/png");
  EXPECT_EQ(r.Cuerpo.substr(0, 4), "\x89PNG");
  const std::string archivo = ObtenerDirectorioApp() + "cache_demo/" + std::to_string(HashELF(url)) + ".png";
  // The file must hold exactly the bytes that were sent.
  EXPECT_EQ(LeerArchivo(archivo), r.Cuerpo);
  // A ".jpg" address answers as JPEG.
  EXPECT_EQ(Pedir(Get("/imagenes?url=" + base_ + "/b.jpg")).Cabecera("Content-type:"), "Content-type: image/jpeg");
  imagenes_.reset();
  const TRespuestaCruda otra = Pedir(Get("/api/imagenes?url=" + url));
  EXPECT_EQ(otra.Cuerpo, r.Cuerpo);
}

TEST_F(ProxyImagenes, SoloImagenesDeHastaCincoMegasYTresRedirecciones) {
  Arrancar();
  struct Caso {
    std::string url;
    bool guardada;
  };
  const std::vector<Caso> casos = {
      {base_ + "/t.png", false},                  // text, not a picture
      {base_ + "/g.png", false},                  // 6 MiB
      {base_ + "/falta.png", false},              // 404
      {base_ + "/redir/3/c.png", true},           // three redirects
      {base_ + "/redir/4/a.png", false},          // a fourth
      {"file:///etc/passwd", false},
      {"ftp://127.0.0.1/a.png", false},
  };
  for (const Caso& c : casos) {
    const TRespuestaCruda r = Pedir(Get("/imagenes?url=" + c.url));
    SCOPED_TRACE(c.url);
    // A refused picture is no HTTP error: the status stays 200 and only the empty body tells.
    EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
    EXPECT_EQ(!r.Cuerpo.empty(), c.guardada);
  }
  // Nothing but the good ones in the cache, and no temporary file.
  std::vector<std::string> archivos;
  for (const auto& e : fs::directory_iterator(ObtenerDirectorioApp() + "cache_demo"))
    archivos.push_back(e.path().filename().string());
  // The name is hashed from the address asked for, "/redir/3/" included, not from the one the
  // redirects end at.
  EXPECT_EQ(archivos, std::vector<std::string>{std::to_string(HashELF(base_ + "/redir/3/c.png")) + ".png"});
}

TEST_F(ProxyImagenes, ElProxyPublicoRechazadoSeSaltea) {
  Arrancar();
  LocalPOS.HostProxyImagenes = "127.0.0.1:" + std::to_string(imagenes_->Puerto());
  const std::string url = base_ + "/gadgets/proxy?container=focus&url=" + base_ + "/c.png";
  const TRespuestaCruda r = Pedir(Get("/imagenes?url=" + url));
  EXPECT_EQ(r.Cuerpo.substr(0, 4), "\x89PNG");
  // One try at the proxy, then one at the picture itself: the refusal is not retried.
  EXPECT_EQ(Pedidos("/gadgets/proxy"), 1);
  EXPECT_EQ(Pedidos("/c.png"), 1);
  // Another host's refusal is no fallback.
  LocalPOS.HostProxyImagenes = "otro.example";
  EXPECT_EQ(Pedir(Get("/imagenes?url=" + base_ + "/gadgets/proxy?x=1&url=" + base_ + "/a.png")).Cuerpo, "");
  // The inner address was not even asked for.
  EXPECT_EQ(Pedidos("/a.png"), 0);
}

// The names in the cache folder.
std::vector<std::string> EnCarpeta(const std::string& carpeta) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
  // A directory is listed in no fixed order; sorting makes the result comparable.
  std::sort(r.begin(), r.end());
  return r;
}

TEST_F(ProxyImagenes, UnCacheQueNoSeEscribeNoFallaNiDejaRastro) {
  const std::string portal = CarpetaDePrueba() + "/portal";
  Arrancar({"--portal", portal});
  const std::string url = base_ + "/a.png";
  const std::string carpeta = ObtenerDirectorioApp() + "cache_demo";
  const std::string nombre = std::to_string(HashELF(url)) + ".png";
  auto pedido = std::async(std::launch::async, [&] { return Pedir(Get("/imagenes?url=" + url)); });
  // While the stand-in holds the answer a folder takes the cache file's
  // name: the downloaded picture cannot be renamed onto it.
  for (int i = 0; i < 500 && Pedidos("/a.png") < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop waits up to 500 times 10 ms, about five seconds. The download must be under way
  // before the folder appears, or the proxy would meet the folder before it had anything to
  // rename.
  ASSERT_EQ(Pedidos("/a.png"), 1);
  // The inner folder keeps the obstacle from being empty, so it cannot be replaced or removed in a
  // single step.
  fs::create_directories(carpeta + "/" + nombre + "/ocupado");
  EscribirArchivo(portal, "");
  const TRespuestaCruda r = pedido.get();
  EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
  EXPECT_EQ(r.Cuerpo, "");
  // Only the obstacle is left: the temporary file was deleted after the failed rename.
  EXPECT_EQ(EnCarpeta(carpeta), std::vector<std::string>{nombre});
  // A cache folder that cannot be made (a file holds its name): no picture, no error.
  fs::remove_all(carpeta);
  EscribirArchivo(carpeta, "");
  const TRespuestaCruda sinCarpeta = Pedir(Get("/imagenes?url=" + base_ + "/c.png"));
  EXPECT_EQ(sinCarpeta.Estado, "HTTP/1.1 200 OK");
  EXPECT_EQ(sinCarpeta.Cuerpo, "");
  // Frees the name again, so that later tests can have their cache folder.
  fs::remove(carpeta);
}

TEST_F(ProxyImagenes, DireccionesDelMismoArchivoNoCompartenElTemporal) {
  const std::string portal = CarpetaDePrueba() + "/portal";
  Arrancar({"--portal", portal});
  // The file name is a hash of the address: these four give the same one.
  std::vector<std::string> urls;
  // The addresses differ in their last two characters, and each pair gives the same sum: 97 * 16 +
  // 98, 98 * 16 + 82, 99 * 16 + 66 and 100 * 16 + 50 are all 1650.
  for (const char* cola : {"ab", "bR", "cB", "d2"}) urls.push_back(base_ + "/a.png?" + cola);
  for (const std::string& u : urls) ASSERT_EQ(HashELF(u), HashELF(urls[0])) << u;
  std::vector<std::future<TRespuestaCruda>> pedidos;
  for (const std::string& u : urls)
    pedidos.push_back(std::async(std::launch::async, [this, u] { return Pedir(Get("/imagenes?url=" + u)); }));
  // Every download held, then let go at once: they write at the same time.
  for (int i = 0; i < 500 && Pedidos("/a.png") < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Four downloads open at once show that different addresses do not wait for each other, even
  // with one hash between them.
  ASSERT_EQ(Pedidos("/a.png"), 4);
  EscribirArchivo(portal, "");
  for (auto& p : pedidos) {
    const TRespuestaCruda r = p.get();
    EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
    EXPECT_EQ(r.Cuerpo.substr(0, 4), "\x89PNG");
  }
  // Four writers, one final name: a single file remains and no temporary one.
  EXPECT_EQ(EnCarpeta(ObtenerDirectorioApp() + "cache_demo"),
            std::vector<std::string>{std::to_string(HashELF(urls[0])) + ".png"});
}

// The delay keeps the first download open while the second request comes in. Unlike the test
// above, the address is the same, so the second has to use the first one's download: equal bodies
// and a count of 1.
TEST_F(ProxyImagenes, DosPrimerosPedidosAlMismoTiempoDescarganUnaVez) {
  Arrancar({"--demora", "400"});
  const std::string uri = "/imagenes?url=" + base_ + "/a.png";
  auto uno = std::async(std::launch::async, [&] { return Pedir(Get(uri)); });
  auto dos = std::async(std::launch::async, [&] { return Pedir(Get(uri)); });
  const TRespuestaCruda a = uno.get(), b = dos.get();
  EXPECT_FALSE(a.Cuerpo.empty());
  EXPECT_EQ(a.Cuerpo, b.Cuerpo);
  EXPECT_EQ(Pedidos("/a.png"), 1);
}

}  // namespace
