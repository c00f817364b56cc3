#include "platform/ClienteHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/TextoAscii.h"

namespace {

// libcurl's global state is set up once per process, before the first handle,
// from whichever thread gets there first; it is never torn down (handles may
// live until exit in worker threads).
void IniciarCurl() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] {
    const CURLcode r = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (r != CURLE_OK) throw EClienteHttp(std::string("curl_global_init: ") + curl_easy_strerror(r));
  });
}

// A header name or value must not carry line breaks or NULs: they would end
// the header early and let the rest pose as headers of its own.
bool TextoDeCabeceraValido(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// What the callbacks of one transfer fill in.
struct Respuesta {
  std::string razon;
  std::string cuerpo;
  std::vector<std::pair<std::string, std::string>> cabeceras;
  int64_t maximo = 0;     // TamanoMaximoCuerpo
  bool excedido = false;  // the body went beyond it
};

size_t AlRecibirCuerpo(char* datos, size_t tam, size_t n, void* destino) {
  auto* r = static_cast<Respuesta*>(destino);
  if (r->maximo > 0 && static_cast<int64_t>(r->cuerpo.size() + tam * n) > r->maximo) {
    r->excedido = true;
    return 0;  // libcurl stops the transfer with a write error
  }
  r->cuerpo.append(datos, tam * n);
  return tam * n;
}

// Called once per header line, status lines included. Each status line starts
// a new answer (an interim "100 Continue" comes before the final one), so the
// headers gathered so far are dropped and only the last answer's remain.
size_t AlRecibirCabecera(char* datos, size_t tam, size_t n, void* destino) {
  auto* r = static_cast<Respuesta*>(destino);
  const std::string linea(datos, tam * n);
  if (linea.rfind("HTTP/", 0) == 0) {
    r->cabeceras.clear();
    r->razon.clear();
    // "HTTP/1.1 401 Unauthorized": the reason is what follows the code;
    // HTTP/2 and later carry none.
    const std::string estado = RecortarBlancos(linea);
    const size_t e1 = estado.find(' ');
    if (e1 != std::string::npos) {
      const size_t e2 = estado.find(' ', e1 + 1);
      if (e2 != std::string::npos) r->razon = RecortarBlancos(estado.substr(e2 + 1));
    }
    return tam * n;
  }
  const size_t dos_puntos = linea.find(':');
  if (dos_puntos != std::string::npos && dos_puntos > 0)
    r->cabeceras.emplace_back(RecortarBlancos(linea.substr(0, dos_puntos)),
                              RecortarBlancos(linea.substr(dos_puntos + 1)));
  return tam * n;
}

struct LiberarCurl {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct LiberarLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

TClienteHttp::TClienteHttp() { IniciarCurl(); }

TClienteHttp::~TClienteHttp() = default;

void TClienteHttp::EstablecerCabecera(const std::string& nombre, const std::string& valor) {
  if (nombre.empty() || !TextoDeCabeceraValido(nombre) || nombre.find(':') != std::string::npos)
    throw EClienteHttp("Nombre de cabecera HTTP no válido");
  if (!TextoDeCabeceraValido(valor)) throw EClienteHttp("Valor de cabecera HTTP no válido: " + nombre);
  auto it = std::find_if(cabeceras_.begin(), cabeceras_.end(),
                         [&](const auto& c) { return IgualesSinMayusculas(c.first, nombre); });
  if (valor.empty()) {
    if (it != cabeceras_.end()) cabeceras_.erase(it);
  } else if (it != cabeceras_.end()) {
    it->second = valor;
  } else {
    cabeceras_.emplace_back(nombre, valor);
  }
}

std::string TClienteHttp::Cabecera(const std::string& nombre) const {
  for (const auto& c : cabeceras_)
    if (IgualesSinMayusculas(c.first, nombre)) return c.second;
  return {};
}

void TClienteHttp::LimpiarCabeceras() { cabeceras_.clear(); }

std::string TClienteHttp::CabeceraRespuesta(const std::string& nombre) const {
  for (auto it = cabeceras_respuesta_.rbegin(); it != cabeceras_respuesta_.rend(); ++it)
    if (IgualesSinMayusculas(it->first, nombre)) return it->second;
  return {};
}

void TClienteHttp::Ejecutar(const std::string& metodo, const std::string& url, const std::string& cuerpo) {
  estado_ = 0;
  sinEnviar_ = false;
  razon_.clear();
  cuerpo_.clear();
  cabeceras_respuesta_.clear();

  std::unique_ptr<CURL, LiberarCurl> h(curl_easy_init());
  if (!h) throw EClienteHttp("curl_easy_init failed");
  CURL* c = h.get();

  char error[CURL_ERROR_SIZE] = {0};
  Respuesta r;
  r.maximo = TamanoMaximoCuerpo;

  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, SeguirRedirecciones ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(TiempoConexion));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(TiempoLecturaEscritura));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!CertificadosCA.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, CertificadosCA.c_str());
  if (ExigirTLS12) curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // No CURLOPT_ACCEPT_ENCODING: the callers ask for gzip themselves and inflate
  // the bytes themselves, so the body must arrive untouched.
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AlRecibirCuerpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, AlRecibirCabecera);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &r);

  // Request headers in the caller's order. libcurl's own "Expect:
  // 100-continue" (a second's wait on servers that ignore it) and its default
  // form Content-Type are dropped unless the caller set them: what goes out
  // is what the caller asked for.
  std::unique_ptr<curl_slist, LiberarLista> lista;
  auto agregar = [&](const std::string& linea) {
    curl_slist* nueva = curl_slist_append(lista.get(), linea.c_str());
    if (!nueva) throw EClienteHttp("curl_slist_append failed");
    lista.release();
    lista.reset(nueva);
  };
  for (const auto& [nombre, valor] : cabeceras_) agregar(nombre + ": " + valor);
  if (Cabecera("Expect").empty()) agregar("Expect:");
  if (Cabecera("Content-Type").empty()) agregar("Content-Type:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());

  const bool con_cuerpo = !cuerpo.empty() || metodo == "POST" || metodo == "PUT" || metodo == "PATCH";
  if (con_cuerpo) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(cuerpo.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, cuerpo.data());
    if (metodo != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.c_str());
  } else if (metodo == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (metodo == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.c_str());
  }

  const CURLcode res = curl_easy_perform(c);
  if (res != CURLE_OK) {
    sinEnviar_ = res == CURLE_COULDNT_RESOLVE_HOST || res == CURLE_COULDNT_RESOLVE_PROXY || res == CURLE_COULDNT_CONNECT;
    if (r.excedido)
      throw EClienteHttp("La respuesta supera el tamaño máximo de " + std::to_string(TamanoMaximoCuerpo) + " bytes");
    std::string texto = curl_easy_strerror(res);
    if (error[0] != '\0') texto += std::string(": ") + error;
    // Callers recognise a time-out by these words, whatever step ran out.
    if (res == CURLE_OPERATION_TIMEDOUT && texto.find("timed out") == std::string::npos) texto += " (timed out)";
    throw EClienteHttp(texto);
  }

  long codigo = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
  estado_ = static_cast<int32_t>(codigo);
  razon_ = std::move(r.razon);
  cuerpo_ = std::move(r.cuerpo);
  cabeceras_respuesta_ = std::move(r.cabeceras);
}

std::string TClienteHttp::CodificarURL(const std::string& texto) {
  static const char hex[] = "0123456789ABCDEF";
  std::string salida;
  salida.reserve(texto.size() * 3);
  for (unsigned char ch : texto) {
    const bool libre = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                       ch == '-' || ch == '_' || ch == '.' || ch == '~';
    if (libre) {
      salida += static_cast<char>(ch);
    } else {
      salida += '%';
      salida += hex[ch >> 4];
      salida += hex[ch & 0x0F];
    }
  }
  return salida;
}
