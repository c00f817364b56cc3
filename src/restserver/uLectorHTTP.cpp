/*
 * Turns a byte source into parsed HTTP requests and builds the head of the answers. LeerSolicitud
 * drives the reader: LeerLinea for the request line and the headers, then LeerExacto for the body,
 * both drawing on one buffer that Llenar refills. Bytes of a following request that arrive early
 * stay in that buffer, so one reader has to serve a connection for its whole life. Deadlines are
 * points on the steady clock, turned into a wait in milliseconds before a refill.
 * CabeceraRespuesta joins the answer's head from the router's lines, FraseDeEstado and FechaIMF.
 */
#include "restserver/uLectorHTTP.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

// Both sides are upper-cased, so "content-length:" matches "CONTENT-LENGTH:". The casts matter
// because toupper is undefined for the negative values that bytes above 127 give where char is
// signed.
bool EmpiezaSinMayusculas(const std::string& texto, const std::string& prefijo) {
  if (texto.size() < prefijo.size()) return false;
  for (size_t i = 0; i < prefijo.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(texto[i])) != std::toupper(static_cast<unsigned char>(prefijo[i])))
      return false;
  return true;
}

// Control bytes such as tab, CR and NUL are cut along with blanks. The unsigned cast keeps UTF-8
// bytes from comparing as negative and being trimmed too.
std::string Recortar(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// The text before the first blank; `resto` keeps what follows, trimmed.
std::string Extraer(std::string& resto) {
  // "GET /a HTTP/1.1" gives "GET" and leaves "/a HTTP/1.1". Without a blank, p is npos: the whole
  // text is the word and `resto` ends empty.
  const size_t p = resto.find(' ');
  std::string palabra = Recortar(resto.substr(0, p));
  resto = p == std::string::npos ? std::string() : Recortar(resto.substr(p + 1));
  return palabra;
}

// A deadline already passed gives 0, as does a last fraction of a millisecond; the callers take 0
// as Plazo and do not ask the source.
int MsHasta(TLectorHTTP::Reloj::time_point limite) {
  const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - TLectorHTTP::Reloj::now());
  return static_cast<int>(std::max<int64_t>(0, resta.count()));
}

}  // namespace

TLectura TLectorHTTP::Llenar(int plazoMs) {
  // LeerExacto relies on this reset, since it never compacts the buffer itself. Unread bytes, if
  // there are some, stay in front of the new ones.
  if (pos_ > 0 && pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  char b[16384];
  const ssize_t n = fuente_.Recibir(b, sizeof b, plazoMs);
  if (n == 0) return TLectura::Cerrada;
  if (n < 0) return TLectura::Plazo;
  buf_.append(b, static_cast<size_t>(n));
  return TLectura::Ok;
}

TLectura TLectorHTTP::LeerLinea(std::string& linea, size_t maximo, Reloj::time_point limite) {
  linea.clear();
  // Marks how far the search for LF has gone, so a line arriving in many pieces is not scanned
  // again from its start.
  size_t revisado = pos_;
  for (;;) {
    const size_t fin = buf_.find('\n', revisado);
    if (fin != std::string::npos) {
      // For "Host: a\r\n" at pos_ 0, fin is 8, the CR lowers largo from 8 to 7, and pos_ moves to
      // 9. The test for largo > 0 keeps an empty line from looking at the byte before it.
      size_t largo = fin - pos_;
      if (largo > 0 && buf_[fin - 1] == '\r') --largo;
      // pos_ does not move here, so the long line would be met again by another call; the caller
      // has to give up the connection.
      if (largo > maximo) return TLectura::Larga;
      linea.assign(buf_, pos_, largo);
      pos_ = fin + 1;
      return TLectura::Ok;
    }
    // One byte more than the bound may be a CR of the line's end.
    if (buf_.size() - pos_ > maximo + 1) return TLectura::Larga;
    revisado = buf_.size();
    // The clock is consulted once the buffer holds no whole line, so a line that has already
    // arrived is delivered even after the deadline.
    const int resta = MsHasta(limite);
    if (resta <= 0) return TLectura::Plazo;
    // Keep the unread part at the front so the buffer never grows past one line.
    if (pos_ > 0) {
      buf_.erase(0, pos_);
      // The erase shifts the unread bytes down, and the search mark with them: with 100 bytes and
      // pos_ 60 it goes from 100 to 40, where the new bytes will start.
      revisado -= pos_;
      pos_ = 0;
    }
    const TLectura r = Llenar(resta);
    if (r != TLectura::Ok) return r;
  }
}

TLectura TLectorHTTP::LeerExacto(std::string& destino, size_t n, std::chrono::milliseconds inactividad,
                                 Reloj::time_point limite) {
  while (n > 0) {
    if (pos_ == buf_.size()) {
      // The shorter wait wins: with 120000 ms of inactivity allowed but 30000 ms left to the
      // deadline, it waits 30000 at most.
      const int resta = static_cast<int>(std::min<int64_t>(MsHasta(limite), inactividad.count()));
      if (resta <= 0) return TLectura::Plazo;
      const TLectura r = Llenar(resta);
      if (r != TLectura::Ok) return r;
    }
    // Never takes more than was asked, so bytes after the body remain for the next request. If a
    // later refill fails, `destino` keeps what was appended so far.
    const size_t toma = std::min(n, buf_.size() - pos_);
    destino.append(buf_, pos_, toma);
    pos_ += toma;
    n -= toma;
  }
  return TLectura::Ok;
}

TResultadoLectura LeerSolicitud(TLectorHTTP& lector, TSolicitudHTTP& s, const TLimitesHTTP& limites,
                                const TDecisionCuerpo& decidir) {
  using R = TResultadoLectura;
  // Headers and body are appended below, so leftovers of an earlier request in `s` would mix with
  // this one.
  s = TSolicitudHTTP{};
  // The head's time runs from the moment the connection waits for it, so an
  // idle connection does not hold one of the server's places either.
  const auto limite = TLectorHTTP::Reloj::now() + limites.PlazoCabecera;
  std::string linea;
  TLectura r = lector.LeerLinea(linea, limites.LargoMaximoLinea, limite);
  if (r == TLectura::Larga) return {R::Rechazar, 431};
  if (r != TLectura::Ok || linea.empty()) return {R::Terminar, 0};

  std::string resto = linea;
  s.Metodo = Extraer(resto);
  if (s.Metodo.empty() || resto.empty()) return {R::Terminar, 0};
  s.URI = Extraer(resto);
  if (s.URI.empty()) return {R::Terminar, 0};
  // Without a protocol word the header loop is skipped and largo stays -1, so such a request has
  // neither headers nor a body.
  s.Protocolo = Extraer(resto);

  int64_t largo = -1;
  if (!s.Protocolo.empty()) {
    if (s.Protocolo.rfind("HTTP/", 0) != 0) return {R::Terminar, 0};
    if (s.Protocolo.rfind("HTTP/1.1", 0) != 0) s.CerrarDespues = true;
    bool largoInvalido = false, codificado = false;
    for (;;) {
      r = lector.LeerLinea(linea, limites.LargoMaximoLinea, limite);
      if (r == TLectura::Larga) return {R::Rechazar, 431};
      if (r != TLectura::Ok) return {R::Terminar, 0};
      if (linea.empty()) break;
      // Tested before the line is stored: with a maximum of 100, the 100th header is kept and the
      // 101st refused.
      if (s.Cabeceras.size() >= limites.MaximoCabeceras) return {R::Rechazar, 431};
      s.Cabeceras.push_back(linea);
      if (EmpiezaSinMayusculas(linea, "CONTENT-LENGTH:")) {
        const std::string valor = Recortar(linea.substr(15));
        // Eighteen digits always fit in 64 bits, so stoll cannot overflow. An empty value, a sign
        // or a blank between digits fails the test.
        const bool digitos = !valor.empty() && valor.size() <= 18 &&
                             std::all_of(valor.begin(), valor.end(), [](char c) { return c >= '0' && c <= '9'; });
        // largo is -1 until a valid length is seen. A repeat of the same number passes, 5 and then
        // 5; 5 and then 6 marks the head as invalid.
        const int64_t este = digitos ? std::stoll(valor) : -1;
        // A second Content-Length that disagrees makes the body's end unknowable.
        if (!digitos || (largo >= 0 && este != largo))
          largoInvalido = true;
        else
          largo = este;
      }
      if (EmpiezaSinMayusculas(linea, "CONNECTION: CLOSE")) s.CerrarDespues = true;
      if (EmpiezaSinMayusculas(linea, "TRANSFER-ENCODING:")) codificado = true;
    }
    // A coded body (chunked) is not read: its pieces would be taken for the
    // next request.
    if (codificado) return {R::Rechazar, 501};
    if (largoInvalido) return {R::Rechazar, 400};
    if (largo > limites.CuerpoMaximo) return {R::Rechazar, 413};
    if (largo > 0 && decidir) {
      const TPermisoCuerpo permiso = decidir(s, largo);
      // A status from `decidir` goes before its size bound, so a refusal need not set Maximo.
      if (permiso.Rechazo != 0) return {R::Rechazar, permiso.Rechazo};
      if (largo > permiso.Maximo) return {R::Rechazar, 413};
    }
  }
  // Nothing is set aside for the announced length: the body grows as its
  // bytes come, so a client that announces 8 MiB and sends little holds little.
  if (largo > 0 && lector.LeerExacto(s.Cuerpo, static_cast<size_t>(largo), limites.PlazoInactividad,
                                     TLectorHTTP::Reloj::now() + limites.PlazoCuerpo) != TLectura::Ok)
    return {R::Terminar, 0};
  return {R::Solicitud, 0};
}

std::string TextoComoLineas(const std::string& bytes) {
  std::string r;
  r.reserve(bytes.size() + 1);
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t fin = bytes.find_first_of("\r\n", i);
    if (fin == std::string::npos) {
      r.append(bytes, i, std::string::npos);
      r += '\n';
      break;
    }
    r.append(bytes, i, fin - i);
    r += '\n';
    i = fin + 1;
    // CR LF counts as one end: "a\r\nb" becomes "a\nb\n". Without this step the LF would add an
    // empty line between them.
    if (bytes[fin] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return r;
}

std::string FraseDeEstado(int estado) {
  switch (estado) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "";
  }
}

std::string FechaIMF(std::chrono::system_clock::time_point momento) {
  // Names written out: strftime would follow the program's locale.
  static const char* const kDias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Calendar arithmetic, not gmtime_r: that takes the process-wide time-zone
  // lock, once for every answer of every connection.
  using namespace std::chrono;
  // floor rounds towards the past even before 1970, so the time of day left after taking off `dia`
  // is never negative.
  const auto segundos = floor<seconds>(momento);
  const auto dia = floor<days>(segundos);
  const year_month_day f{dia};
  const hh_mm_ss<seconds> h{segundos - dia};
  char b[40];
  // c_encoding counts from Sunday as 0, as kDias does, while months count from 1, hence the minus
  // 1.
  std::snprintf(b, sizeof b, "%s, %02u %s %04d %02d:%02d:%02d GMT", kDias[weekday{dia}.c_encoding()],
                static_cast<unsigned>(f.day()), kMeses[static_cast<unsigned>(f.month()) - 1], static_cast<int>(f.year()),
                static_cast<int>(h.hours().count()), static_cast<int>(h.minutes().count()),
                static_cast<int>(h.seconds().count()));
  return b;
}

std::string CabeceraRespuesta(const std::string& protocolo, int estado, const std::vector<std::string>& lineasRouter,
                              size_t largoCuerpo, bool cerrar, std::chrono::system_clock::time_point momento) {
  std::string r = protocolo + " " + std::to_string(estado);
  const std::string frase = FraseDeEstado(estado);
  if (!frase.empty()) r += " " + frase;
  r += "\r\n";
  // A request without a protocol word gets the status line alone, with no headers and no empty
  // line.
  if (protocolo.empty()) return r;
  // The router's lines must come without their own CR LF; an extra one would end the head early.
  for (const std::string& l : lineasRouter) r += l + "\r\n";
  r +=
      "Access-Control-Allow-Origin: *\r\n"
      "Access-Control-Allow-Methods: GET, POST, PATCH, PUT, DELETE, OPTIONS\r\n"
      "Access-Control-Allow-Headers: Origin, Content-Type, X-Auth-Token, Authorization, X-Device-Fingerprint, "
      "X-Encryption-Version, X-Device-Mac, X-HTTP-Mode\r\n"
      "Access-Control-Max-Age: 86400\r\n";
  r += "Content-length: " + std::to_string(largoCuerpo) + "\r\n";
  if (cerrar) r += "Connection: close\r\n";
  r += "Date: " + FechaIMF(momento) + "\r\n";
  r += "Server: Kestrova\r\n\r\n";
  return r;
}
