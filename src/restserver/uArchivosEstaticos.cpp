/*
 * Turns a request URI into a file under the document root and writes it into the connection's
 * answer. ServirArchivoEstatico drives the rest: the URI is rewritten, cut at its query,
 * percent-decoded, classified by extension and resolved against the root. It ends as a 404 page,
 * as a file body, or as false, which leaves the answer as it was. Text files are rebuilt line by
 * line and a few get the local address or the company name filled in, while binary files go out
 * byte for byte. Settings in LocalPOS are copied out under a lock before they are used.
 */
#include "restserver/uArchivosEstaticos.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"
#include "restserver/uhttp.h"

namespace fs = std::filesystem;

namespace {

// Texto picks the treatment of the body: true sends it through ComoLineas and the fill-ins, false
// leaves the bytes as read.
struct TTipo {
  const char* Extension;
  const char* Contenido;
  bool Texto;
};

const TTipo kTipos[] = {
    {".js", "text/javascript", true},        {".html", "text/html", true},
    {".htm", "text/html", true},             {".json", "application/json", true},
    {".css", "text/css", true},              {".svg", "image/svg+xml", true},
    {".map", "application/json", true},      {".woff", "font/woff", false},
    {".woff2", "font/woff2", false},         {".jpg", "image/jpeg", false},
    {".png", "image/png", false},            {".ttf", "font/ttf", false},
    {".eot", "application/vnd.ms-fontobject", false},
};

// The comparison is exact, so ".JS" has no type and gives nullptr. The result points into the
// static table and is not to be freed.
const TTipo* TipoDe(const std::string& extension) {
  for (const TTipo& t : kTipos)
    if (extension == t.Extension) return &t;
  return nullptr;
}

// Extensions whose missing file gets the 404 page.
bool ConPagina404(const std::string& e) {
  // The types .jpg, .png and .ttf are left out: when such a file is missing, ServirArchivoEstatico
  // returns false instead of writing the page.
  for (const char* x : {".js", ".html", ".htm", ".json", ".css", ".svg", ".map", ".woff", ".woff2", ".eot"})
    if (e == x) return true;
  return false;
}

// Every occurrence of `buscado`, ignoring ASCII case, replaced.
std::string ReemplazarSinCaso(const std::string& texto, const std::string& buscado, const std::string& nuevo) {
  if (buscado.empty()) return texto;
  // Positions are found in the lowercased copies but the pieces are cut from the original, which
  // relies on lowercasing keeping the length. Text just inserted is not searched again.
  const std::string t = AMinusculas(texto), b = AMinusculas(buscado);
  std::string r;
  size_t desde = 0;
  for (size_t p = t.find(b); p != std::string::npos; p = t.find(b, desde)) {
    r.append(texto, desde, p - desde);
    r += nuevo;
    desde = p + b.size();
  }
  r.append(texto, desde, std::string::npos);
  return r;
}

// The file as text lines, each followed by a line feed.
std::string ComoLineas(const std::string& bytes) {
  std::string r;
  r.reserve(bytes.size() + 1);
  size_t i = 0;
  while (i < bytes.size()) {
    size_t fin = bytes.find('\n', i);
    if (fin == std::string::npos) fin = bytes.size();
    size_t largo = fin - i;
    // One carriage return before the line feed is dropped: "a\r\nb" becomes "a\nb\n". An empty
    // file stays empty.
    if (largo > 0 && bytes[i + largo - 1] == '\r') --largo;
    r.append(bytes, i, largo);
    r += '\n';
    i = fin + 1;
  }
  return r;
}

// Text written into a page: markup characters become their entities, so a
// requested path or the company's name is shown, never run.
std::string EscaparHTML(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (const char c : texto) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

std::string Pagina404(const std::string& camino, const std::string& extension) {
  return "<html>\n<head></head>\n<body>\n<br>\nRequest sUri: " + EscaparHTML(camino) +
         "\n<br>\nFile Type: " + EscaparHTML(extension) + "\n<br>\n</body>\n</html>\n";
}

// The result keeps its dot, and a dot in a folder name does not count: "/a/app.min.js" gives
// ".js", "/v1.2/app" gives "".
std::string Extension(const std::string& camino) {
  const size_t barra = camino.rfind('/');
  const size_t punto = camino.rfind('.');
  if (punto == std::string::npos || (barra != std::string::npos && punto < barra)) return "";
  return camino.substr(punto);
}

// Both slashes separate, and only a whole segment counts: "a/../b" and "a\..\b" give true, "a..b"
// gives false.
bool TieneSegmentoPuntoPunto(const std::string& camino) {
  size_t i = 0;
  while (i <= camino.size()) {
    size_t fin = camino.find_first_of("/\\", i);
    if (fin == std::string::npos) fin = camino.size();
    if (camino.compare(i, fin - i, "..") == 0) return true;
    i = fin + 1;
  }
  return false;
}

// The file of the decoded path when it lies inside the root (links
// resolved); empty otherwise. `existe` tells whether it is a regular file.
fs::path ResolverDentro(const std::string& raiz, const std::string& camino, bool& fuera, bool& existe) {
  fuera = false;
  existe = false;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(raiz), ec);
  if (ec || TieneSegmentoPuntoPunto(camino) || camino.find('\0') != std::string::npos) {
    fuera = true;
    return {};
  }
  // relative_path drops the leading slash; joined with an absolute path, operator/ would discard
  // the base. The weakly canonical form also resolves paths whose last parts do not exist, so a
  // missing file can still be placed inside or outside.
  const fs::path pedido = fs::weakly_canonical(base / fs::path(camino).relative_path(), ec);
  // A path that cannot be resolved counts as missing, not as outside, so the caller decides by its
  // extension.
  if (ec) return {};
  // Inside: the base is a prefix of the resolved path, element by element.
  auto b = base.begin(), p = pedido.begin();
  // Compared as plain text, "/www2/a" would pass for a child of "/www"; element by element it does
  // not.
  for (; b != base.end(); ++b, ++p) {
    if (b->empty() && std::next(b) == base.end()) break;  // trailing separator
    if (p == pedido.end() || *b != *p) {
      fuera = true;
      return {};
    }
  }
  existe = fs::is_regular_file(pedido, ec);
  return pedido;
}

bool VerificadorDePreciosActivo() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return LocalPOS.bUsarVerificadorDePrecios;
}

}  // namespace

// The table is compared with the whole URI, query included, so "/?x=1" passes through unchanged. A
// null target marks the page that depends on the price checker's switch.
std::string ReescribirURIEstatica(const std::string& uri) {
  static const std::pair<const char*, const char*> kTabla[] = {
      {"/", "/index.html"},           {"/kvs/", "/kvs/index.html"}, {"/kvs", "/kvs/index.html"},
      {"/vp/", "/vp/index.html"},     {"/vp", "/vp/index.html"},    {"/ventas/", "/ventas/index.html"},
      {"/vp/index.html", nullptr},    {"/oss/", "/oss/index.html"},
  };
  for (const auto& [de, a] : kTabla) {
    if (uri != de) continue;
    if (a != nullptr) return a;
    return VerificadorDePreciosActivo() ? uri : std::string();
  }
  if (uri.find("/order/") == std::string::npos) return uri;
  if (uri == "/order/") return "";
  std::string prefijo;
  int tema = 1;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    prefijo = "/order/" + LocalPOS.sDominio + "/" + std::to_string(static_cast<int32_t>(LocalPOS.IdDepositoActual)) + "/";
    tema = LocalPOS.iTemaOrder;
  }
  const std::string camino = uri.substr(0, uri.find('?'));
  // Something must follow the prefix; the bare prefix comes back unchanged.
  if (camino.find(prefijo) == std::string::npos || camino.size() <= prefijo.size()) return uri;
  // With domain "casa", depot 3 and theme 2, "/order/casa/3/mesa/" becomes "/order/order2.html",
  // while "/order/casa/3/mesa/app.js" becomes "/order/app.js": only the last segment survives.
  if (camino.back() == '/') return tema == 1 ? "/order/order.html" : "/order/order" + std::to_string(tema) + ".html";
  return "/order" + camino.substr(camino.rfind('/'));
}

std::string ReescribirScript(const std::string& texto, const std::string& direccionLocal) {
  std::string r = texto;
  const std::string ws = "\"ws://" + direccionLocal + ":8080/\"";
  r = ReemplazarSinCaso(r, "\"ws://127.0.0.1:8080/\"", ws);
  r = ReemplazarSinCaso(r, "\"ws://localhost:8080/\"", ws);
  const std::string http = "http://" + direccionLocal + ":8000";
  r = ReemplazarSinCaso(r, "http://localhost:8000", http);
  r = ReemplazarSinCaso(r, "http://127.0.0.1:8000", http);
  return r;
}

// The template marks are replaced as text and nothing is evaluated: the if marks vanish and what
// stood between them stays, even when the name is empty.
std::string CompletarPaginaPedido(const std::string& texto) {
  std::string titulo;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    titulo = LocalPOS.NombreFantasia.empty() ? LocalPOS.RazonSocial : LocalPOS.NombreFantasia;
  }
  std::string r = ReemplazarSinCaso(texto, "<%= titulo %>", EscaparHTML(titulo));
  r = ReemplazarSinCaso(r, "<%= logo %>", "./icon-256x256.png");
  for (const char* quitar : {"<% if (titulo) { %>", "<% if (logo) { %>", "<% } %>"})
    r = ReemplazarSinCaso(r, quitar, "");
  return r;
}

bool ServirArchivoEstatico(TTCPHttpThrd& hilo, const std::string& uri) {
  const std::string reescrita = ReescribirURIEstatica(uri);
  if (reescrita.empty()) return false;
  // Decoded once: "%252e" stays "%2e" in the name, never a second "..".
  const std::string camino = DecodificarPorcentaje(reescrita.substr(0, reescrita.find('?')));
  const std::string extension = Extension(camino);
  const TTipo* tipo = TipoDe(extension);
  bool fuera = false, existe = false;
  // A path of no served type (every API route) is never looked up on disk.
  fs::path archivo;
  if (tipo != nullptr || ConPagina404(extension))
    archivo = ResolverDentro(hilo.DocumentRoot, camino, fuera, existe);
  else
    fuera = TieneSegmentoPuntoPunto(camino);
  if (fuera || (!existe && ConPagina404(extension))) {
    hilo.Estado = 404;
    hilo.CabecerasRespuesta.push_back("Content-type: Text/Html");
    hilo.CuerpoRespuesta = Pagina404(camino, extension);
    return true;
  }
  // Reached by paths without a served type and by missing files that get no 404 page; nothing has
  // been written to the answer yet.
  if (tipo == nullptr || !existe) return false;
  // The price checker's switch is decided on the file the path resolves to,
  // so no spelling of the path ("//", "./", "%69", a query) gets past it.
  if (!VerificadorDePreciosActivo()) {
    bool fueraVerificador = false, existeVerificador = false;
    // Both sides come out of ResolverDentro, so links and redundant separators are settled before
    // the comparison.
    if (archivo == ResolverDentro(hilo.DocumentRoot, "/vp/index.html", fueraVerificador, existeVerificador))
      return false;
  }
  std::ifstream f(archivo, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw std::runtime_error("Error leyendo " + camino);
  hilo.CabecerasRespuesta.push_back(std::string("Content-type: ") + tipo->Contenido);
  if (!tipo->Texto) {
    hilo.CuerpoRespuesta = std::move(bytes);
    return true;
  }
  std::string texto = ComoLineas(bytes);
  // The name is taken from the resolved file, so a link to app.js is rewritten like app.js itself.
  const std::string nombre = archivo.filename().string();
  if (extension == ".js" && (nombre == "app.js" || nombre == "appventas.js" || nombre == "order.js"))
    texto = ReescribirScript(texto, hilo.DireccionLocal());
  if (extension == ".html") {
    int tema = 1;
    {
      TGuardaBloqueo l(BloqueoDatosPOS);
      tema = LocalPOS.iTemaOrder;
    }
    const std::string pagina = tema == 1 ? "/order/order.html" : "/order/order" + std::to_string(tema) + ".html";
    // With theme 2, both order.html and order2.html are filled in.
    if (reescrita == "/order/order.html" || reescrita == pagina) texto = CompletarPaginaPedido(texto);
  }
  hilo.CuerpoRespuesta = std::move(texto);
  return true;
}
