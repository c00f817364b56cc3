/*
 * Obtains the tax authority's access tickets and runs the invoice, CAEA and registry calls that
 * need them. A login reuses the ticket saved in LocalPOS while its expiry lies ahead; otherwise it
 * signs a request with the point of sale's key and certificate, sends it over SOAP and keeps the
 * answer both in a memory cache and in LocalPOS. Tickets come in two groups, invoicing and
 * taxpayer registry, and one recursive lock covers the cache and a whole login. The operations
 * take token and sign as arguments, so a login has to come first. Logins throw on failure, while
 * the invoice and CAEA operations catch exceptions and report through their results.
 */
#include "einvoice/uAFIP.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "einvoice/uAFIPConnectorStandalone.h"
#include "einvoice/uClienteSoap.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uMTXCAServiceProxy.h"
#include "einvoice/uSoapEscritor.h"
#include "einvoice/uWSFEv1.h"
#include "platform/FechaHora.h"

namespace {

// The login answer shown in an error keeps its shape but never the access
// ticket itself: a token or sign in an error text would reach the log and
// the cashier's screen.
std::string SinCredenciales(const std::string& respuesta) {
  // Matches the tags both plain and escaped as &lt; and &gt;, since the ticket can arrive as XML
  // text inside XML. "<token>abc</token>" becomes "<token>***</token>". The "$" alternative covers
  // an answer cut off before the closing tag: everything up to the end is masked.
  static const std::regex kCredencial(R"((<|&lt;)(token|sign)(>|&gt;)[\s\S]*?((<|&lt;)/\2(>|&gt;)|$))",
                                      std::regex::icase);
  return std::regex_replace(respuesta, kCredencial, "$1$2$3***$4");
}

// One lock for the cache, the saved ticket values and a whole login.
std::recursive_mutex& Cerrojo() {
  // It has to be recursive: Login holds it while calling CargarTicket, ObtenerTokenSign and
  // AhoraAFIPMs, which lock it again. A plain mutex would deadlock there.
  static std::recursive_mutex m;
  return m;
}

// One slot per group, not per service: both invoice services share factura.
struct Cache {
  TTicketAcceso factura;
  TTicketAcceso padron;
};
Cache& Tickets() {
  static Cache c;
  return c;
}
// Returns a reference into the shared cache, so the caller must hold Cerrojo for as long as it
// uses it. A service name outside the invoice group gets the registry slot.
TTicketAcceso& TicketDe(const std::string& servicio) {
  return EsGrupoFactura(servicio) ? Tickets().factura : Tickets().padron;
}

// An empty function means the system clock is used.
std::function<int64_t()>& Reloj() {
  static std::function<int64_t()> r;
  return r;
}

// Minutes of the local offset east of UTC at that UTC instant.
int64_t OffsetLocalMs(int64_t msUTC) {
  const std::time_t t = static_cast<std::time_t>(msUTC / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is in seconds and the result in milliseconds: an offset of -03:00 gives -10800 *
  // 1000 = -10800000.
  return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DiasDesde1970(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the previous one and a leap
  // day falls at its end. For 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reads exactly n digits starting at desde. The length is tested first, so it can be called on a
// text that is too short. When it fails, v may hold part of the number and must not be used.
bool Digitos(const std::string& t, size_t desde, size_t n, int& v) {
  if (desde + n > t.size()) return false;
  v = 0;
  for (size_t i = desde; i < desde + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    v = v * 10 + (t[i] - '0');
  }
  return true;
}

// These deleters let unique_ptr release the OpenSSL objects, so the early returns in FirmarTRA
// need no cleanup of their own.
struct BorrarBIO {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct BorrarX509 {
  void operator()(X509* x) const { X509_free(x); }
};
struct BorrarClave {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BorrarPKCS7 {
  void operator()(PKCS7* p) const { PKCS7_free(p); }
};

// The BIO reads the string's own memory and makes no copy, so the string must outlive it and stay
// unchanged; do not pass a temporary.
std::unique_ptr<BIO, BorrarBIO> BIODeTexto(const std::string& t) {
  return std::unique_ptr<BIO, BorrarBIO>(BIO_new_mem_buf(t.data(), static_cast<int>(t.size())));
}

// Drops the CR of a CRLF line end. A final line end adds no empty line: "a\r\nb\n" gives "a" and
// "b".
std::vector<std::string> Lineas(const std::string& t) {
  std::vector<std::string> r;
  std::istringstream in(t);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

// Both limits are included, so the number has seven digits. Each thread has its own generator,
// which needs no lock.
int32_t IdUnico() {
  thread_local std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(1000000, 9999998)(gen);
}

// The saved expiry of the service's group (settings value).
std::string& ExpiracionGuardada(const std::string& servicio) {
  return EsGrupoFactura(servicio) ? LocalPOS.AFIPEXPIRATION : LocalPOS.AFIPEXPIRATIONPERSONA;
}

std::string EnvolverLogin(const std::string& firmado) {
  const auto s = ServicioLoginCMS();
  TEscritorSoap w(s.Espacio, "loginCms", true);
  w.Texto("in0", firmado);
  return w.Terminar();
}

}  // namespace

// This decides which cache slot and which saved expiry a service uses. As both names share them, a
// ticket obtained for one replaces the ticket of the other.
bool EsGrupoFactura(const std::string& servicio) { return servicio == "wsfe" || servicio == "wsmtxca"; }

// Passing an empty function brings the system clock back.
void EstablecerRelojAFIP(std::function<int64_t()> reloj) {
  std::lock_guard l(Cerrojo());
  Reloj() = std::move(reloj);
}

int64_t AhoraAFIPMs() {
  std::lock_guard l(Cerrojo());
  if (Reloj()) return Reloj()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Accepts "YYYY-MM-DD", a "T" or a space, "HH:MM:SS", then an optional fraction and an optional
// "Z" or "+HH:MM" / "-HH:MM". Text that departs from this shape, trailing characters included,
// gives nullopt, which ExpiracionVigente treats as expired.
std::optional<int64_t> ISOAMilisegundosUTC(const std::string& t) {
  int an = 0, me = 0, di = 0, ho = 0, mi = 0, se = 0, ms = 0;
  // The order of the tests matters: the size check has to come before the direct reads such as
  // t[4], while Digitos checks its own range.
  if (!Digitos(t, 0, 4, an) || t.size() < 19 || t[4] != '-' || !Digitos(t, 5, 2, me) || t[7] != '-' ||
      !Digitos(t, 8, 2, di) || (t[10] != 'T' && t[10] != ' ') || !Digitos(t, 11, 2, ho) || t[13] != ':' ||
      !Digitos(t, 14, 2, mi) || t[16] != ':' || !Digitos(t, 17, 2, se))
    return std::nullopt;
  if (me < 1 || me > 12 || di < 1 || di > 31 || ho > 23 || mi > 59 || se > 59) return std::nullopt;
  size_t p = 19;
  if (p < t.size() && t[p] == '.') {
    size_t n = 0;
    int v = 0;
    while (p + 1 + n < t.size() && std::isdigit(static_cast<unsigned char>(t[p + 1 + n]))) ++n;
    if (n == 0) return std::nullopt;
    // Only the first three fraction digits count, and shorter fractions are filled up to
    // milliseconds: ".5" gives 5, 50, 500 and ".1234567" gives 123. The position still moves past
    // all the digits, so the offset is found after them.
    Digitos(t, p + 1, std::min<size_t>(n, 3), v);
    for (size_t k = n; k < 3; ++k) v *= 10;
    ms = v;
    p += 1 + n;
  }
  // The clock reading as if it were UTC; the offset is taken out below.
  const int64_t reloj =
      (DiasDesde1970(an, static_cast<unsigned>(me), static_cast<unsigned>(di)) * 86400 + ho * 3600 + mi * 60 + se) *
          1000 +
      ms;
  if (p == t.size()) return reloj - OffsetLocalMs(reloj);  // no offset: local time
  if (t[p] == 'Z' && p + 1 == t.size()) return reloj;
  int hh = 0, mm = 0;
  if ((t[p] == '+' || t[p] == '-') && t.size() == p + 6 && Digitos(t, p + 1, 2, hh) && t[p + 3] == ':' &&
      Digitos(t, p + 4, 2, mm)) {
    // A positive offset is ahead of UTC and is subtracted, a negative one is added: 12:00:00-03:00
    // is 15:00:00 UTC.
    const int64_t offset = (hh * 60 + mm) * 60000LL;
    return t[p] == '+' ? reloj - offset : reloj + offset;
  }
  return std::nullopt;
}

bool ExpiracionVigente(const std::string& expiracion, int64_t ahoraMsUTC) {
  const auto ms = ISOAMilisegundosUTC(expiracion);
  // The comparison is strict, so a ticket whose expiry equals the current instant is already
  // expired. So is an empty or unreadable expiry, which leads to a new login instead of an error.
  return ms && *ms > ahoraMsUTC;
}

std::string TAFIPFEv1::FormatearFechaHoraTRA(int64_t msUTC) {
  // Rounds down for instants before 1970 as well, so that resto stays between 0 and 86399999. For
  // -1 ms, dias is -1 and resto 86399999, which prints as 1969-12-31T23:59:59.999Z.
  const int64_t dias = (msUTC >= 0 ? msUTC : msUTC - 86399999) / 86400000;
  const int64_t resto = msUTC - dias * 86400000;
  // Civil date of a day count (inverse of DiasDesde1970).
  const int64_t z = dias + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0, so 10 and 11 are January and February and belong to the next
  // civil year, hence the (m <= 2) added to y. Day 0 gives doy 306, mp 10, d 1, m 1 and year 1969
  // + 1 = 1970.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  char b[128];
  std::snprintf(b, sizeof b, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(y), m, d,
                static_cast<long long>(resto / 3600000), static_cast<long long>(resto / 60000 % 60),
                static_cast<long long>(resto / 1000 % 60), static_cast<long long>(resto % 1000));
  return b;
}

// The values go into the text as they are, so they must not contain characters that XML reserves.
// FirmarTRA passes a number, two formatted instants and the service name.
std::string TAFIPFEv1::GenerarTRA(const std::string& idUnico, const std::string& generacion,
                                  const std::string& expiracion, const std::string& servicio) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<loginTicketRequest version=\"1.0\">\n"
         "<header>\n"
         "  <uniqueId>" +
         idUnico +
         "</uniqueId>\n"
         "  <generationTime>" +
         generacion +
         "</generationTime>\n"
         "  <expirationTime>" +
         expiracion +
         "</expirationTime>\n"
         "</header>\n"
         "<service>" +
         servicio +
         "</service>\n"
         "</loginTicketRequest>";
}

// Builds a login request, signs it as PKCS#7 with the content included, and returns the base64
// text without the PEM frame. An unreadable key or certificate, or a signing step that fails,
// gives an empty string and no exception.
std::string TAFIPFEv1::FirmarTRA(const std::string& /*cuit*/, const std::string& /*nombreComun*/,
                                 const std::string& llavePEM, const std::string& certificadoPEM,
                                 const std::string& servicio) {
  const int64_t ahora = AhoraAFIPMs();
  // The ticket is asked for from now until twelve hours later, both written in UTC: generated at
  // 10:00, expiring at 22:00.
  const std::string tra = GenerarTRA(std::to_string(IdUnico()), FormatearFechaHoraTRA(ahora),
                                     FormatearFechaHoraTRA(ahora + 12LL * 3600 * 1000), servicio);
  std::string contenido;
  // Gives each line a single LF, including the last one, which GenerarTRA leaves without a line
  // end. This has to happen before signing, because the signature covers these exact bytes.
  for (const auto& l : Lineas(tra)) contenido += l + "\n";

  auto bioCert = BIODeTexto(certificadoPEM);
  auto bioClave = BIODeTexto(llavePEM);
  if (!bioCert || !bioClave) return {};
  std::unique_ptr<X509, BorrarX509> cert(PEM_read_bio_X509(bioCert.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, BorrarClave> clave(PEM_read_bio_PrivateKey(bioClave.get(), nullptr, nullptr, nullptr));
  if (!cert || !clave) return {};
  auto bioContenido = BIODeTexto(contenido);
  // Binary: the content is signed byte for byte, its LF line ends kept.
  std::unique_ptr<PKCS7, BorrarPKCS7> p7(
      PKCS7_sign(cert.get(), clave.get(), nullptr, bioContenido.get(), PKCS7_NOATTR | PKCS7_BINARY));
  if (!p7) return {};
  std::unique_ptr<BIO, BorrarBIO> salida(BIO_new(BIO_s_mem()));
  if (!salida || PEM_write_bio_PKCS7(salida.get(), p7.get()) != 1) return {};
  char* datos = nullptr;
  // datos points into the memory of salida, so the text is copied into a string while that BIO
  // still exists.
  const long largo = BIO_get_mem_data(salida.get(), &datos);
  if (largo <= 0 || !datos) return {};
  auto lineas = Lineas(std::string(datos, static_cast<size_t>(largo)));
  // The first and last lines are the BEGIN and END marks of the PEM format; only the base64 lines
  // between them go into the login message.
  if (!lineas.empty()) lineas.erase(lineas.begin());
  if (!lineas.empty()) lineas.pop_back();
  std::string r;
  for (const auto& l : lineas) r += l + "\n";
  return r;
}

// Answers with the cached ticket while it is still good, otherwise logs in and caches the new one.
// The expiry tested is the one saved in LocalPOS, not the one in the cache, and this method does
// not update it: Login does that after a success. Failures inside the login come back as false
// with a text in error.
bool TAFIPFEv1::ObtenerTokenSign(const std::string& cuit, const std::string& nombreComun, const std::string& llavePEM,
                                 const std::string& certificadoPEM, const std::string& servicio, std::string& token,
                                 std::string& sign, std::string& error) {
  // Held across the network call too, so a second thread waits for the login in progress and does
  // not start its own.
  std::lock_guard l(Cerrojo());
  auto& t = TicketDe(servicio);
  token = t.Token;
  sign = t.Sign;
  error.clear();
  // A ticket without token or sign is no ticket, whatever expiry is saved.
  if (!t.Token.empty() && !t.Sign.empty() && ExpiracionVigente(ExpiracionGuardada(servicio), AhoraAFIPMs()))
    return true;
  // The old pair is dropped before the request, so a failed login leaves neither the cache nor the
  // outputs with a stale token or sign.
  token.clear();
  sign.clear();
  t.Token.clear();
  t.Sign.clear();

  std::string respuesta;
  try {
    const std::string firmado = FirmarTRA(cuit, nombreComun, llavePEM, certificadoPEM, servicio);
    const TNodoXml r = LlamarSoap(ServicioLoginCMS(), "", EnvolverLogin(firmado), "loginCmsResponse");
    respuesta = r.TextoDe("loginCmsReturn");
    // The return value is itself an XML document carried as text, hence the second parse.
    const TNodoXml doc = LeerXml(respuesta);
    if (const auto* h = doc.Hijo("header"); h && h->Hijo("expirationTime"))
      t.Expiracion = h->TextoDe("expirationTime");
    const auto* cred = doc.Hijo("credentials");
    if (!cred) {
      error = "No se pudo obtener token y sign para la Factura Electrónica. ";
      LogDebug("Login WSAA de " + servicio + ": la respuesta no trae credenciales");
      return false;
    }
    // By position: the service sends token, then sign.
    t.Token = cred->Hijos.size() > 0 ? cred->Hijos[0].Texto : std::string();
    t.Sign = cred->Hijos.size() > 1 ? cred->Hijos[1].Texto : std::string();
    token = t.Token;
    sign = t.Sign;
    return true;
  } catch (const std::exception& e) {
    // A failed login is reported as such even while an older ticket is
    // held: the caller decides whether that ticket still serves.
    error = std::string(e.what()) + " (" + SinCredenciales(respuesta) + ")";
    LogDebug("Login WSAA de " + servicio + " fallido: " + e.what());
    return false;
  }
}

// Acts only in production mode, and only on the invoice group: its cached ticket and its saved
// values go together, because Login would otherwise load the saved ones back. The registry ticket
// stays.
void TAFIPFEv1::LimpiarTicketsAcceso() {
  std::lock_guard l(Cerrojo());
  if (!LocalPOS.bFEEnProduccion) return;
  Tickets().factura = {};
  LocalPOS.AFIPTOKEN.clear();
  LocalPOS.AFIPSIGN.clear();
  LocalPOS.AFIPEXPIRATION.clear();
}

// Returns a copy made under the lock, so the caller can read it afterwards without holding
// anything.
TTicketAcceso TAFIPFEv1::Ticket(const std::string& servicio) {
  std::lock_guard l(Cerrojo());
  return TicketDe(servicio);
}

// Replaces the whole ticket of the group. Login uses it to put the saved values into the cache
// before deciding whether they still serve.
void TAFIPFEv1::CargarTicket(const std::string& servicio, const TTicketAcceso& ticket) {
  std::lock_guard l(Cerrojo());
  TicketDe(servicio) = ticket;
}

// Empties both groups in memory but leaves the values saved in LocalPOS, so the next Login can
// pick those up again.
void TAFIPFEv1::VaciarTickets() {
  std::lock_guard l(Cerrojo());
  Tickets() = {};
}

// ---------------------------------------------------------------------------
// The logins of the e-invoice service and of the taxpayer registry.

namespace {

// What differs between the two logins. The member pointers name the LocalPOS fields that hold the
// group's ticket, so Login reads and writes either group with the same code.
struct TGrupoLogin {
  std::string servicio;
  std::string TrecPOS::*token;
  std::string TrecPOS::*sign;
  std::string TrecPOS::*expiracion;
  const char* reusando;
  const char* reusandoVigente;
  const char* solicitando;
  const char* errorLog;
  const char* obtenidos;
  bool caea = false;  // refresh the fortnight's CAEA after a fresh ticket
};

// Ignores case, white space and control characters, so " Argentina" followed by a line end still
// matches. An empty country does not.
bool EsArgentina() {
  std::string p;
  for (const unsigned char c : LocalPOS.sPais)
    if (!std::isspace(c) && !std::iscntrl(c)) p += static_cast<char>(std::tolower(c));
  return p == "argentina";
}

// The CAEA of today's fortnight, consulted and, when the service has none,
// requested; stored under that fortnight's keys. Nothing is done while the
// stored code belongs to the current period; a failure keeps the keys.
void ActualizarCAEAQuincena(const std::string& token, const std::string& sign) {
  // Period and fortnight follow the local date, not UTC. 16 March 2026 gives periodo 202603 and
  // orden 2; the 15th still gives orden 1.
  const std::time_t t = static_cast<std::time_t>(AhoraAFIPMs() / 1000);
  std::tm hoy{};
  localtime_r(&t, &hoy);
  const int32_t periodo = (hoy.tm_year + 1900) * 100 + hoy.tm_mon + 1;
  const std::string textoPeriodo = std::to_string(periodo);
  const int16_t orden = hoy.tm_mday <= 15 ? 1 : 2;
  // These are references to the settings, so the assignments at the end store the new code. Each
  // fortnight has its own three fields, which are used again the next month.
  std::string& codigo = orden == 1 ? LocalPOS.AFIPCAEA1Q : LocalPOS.AFIPCAEA2Q;
  std::string& fecha = orden == 1 ? LocalPOS.AFIPCAEA1QFECHA : LocalPOS.AFIPCAEA2QFECHA;
  std::string& vigencia = orden == 1 ? LocalPOS.AFIPCAEA1QVIGENCIA : LocalPOS.AFIPCAEA2QVIGENCIA;
  // The saved period tells a current code from last month's in the same fields: with "202602"
  // stored and "202603" due, the code is fetched again.
  if (!codigo.empty() && !fecha.empty() && !vigencia.empty() && fecha == textoPeriodo) return;
  LogTiempo(orden == 1 ? "Obteniendo CAEA 1 Quincena..." : "Obteniendo CAEA 2 Quincena...");
  const auto cuit = ObtenerCUITEmpresaNumero();
  const int64_t c = cuit ? *cuit : 2000000001;
  std::string caea, hasta, error;
  if (!TAFIPFEv1::ConsultarCAEA(c, token, sign, periodo, orden, caea, hasta, error) || caea.empty()) {
    if (!error.empty()) LogDebug("ConsultarCAEA: " + error);
    error.clear();
    caea.clear();
    hasta.clear();
    if (!TAFIPFEv1::SolicitarCAEA(c, token, sign, periodo, orden, caea, hasta, error) && !error.empty())
      LogDebug("SolicitarCAEA: " + error);
  }
  // With nothing obtained the old values stay, period included, so the next fresh login tries
  // again.
  if (caea.empty()) return;
  LogDebug("CAEA: " + caea);
  codigo = caea;
  fecha = textoPeriodo;
  vigencia = hasta;
}

// Returns true with a usable ticket in the cache and in LocalPOS, and throws otherwise:
// EErrorKeyCrt when the key or certificate is empty, EErrorTokenSign when the login fails. The
// lock is held to the end, so another thread does not see a half-saved ticket through this path.
bool Login(const TGrupoLogin& g, const std::string& llave, const std::string& certificado) {
  if (llave.empty() || certificado.empty())
    throw EErrorKeyCrt("No están configurados la llave (.key) o el certificado (.crt) de AFIP.");
  std::lock_guard l(Cerrojo());
  TTicketAcceso t;
  if (!(LocalPOS.*g.token).empty() && !(LocalPOS.*g.sign).empty() && !(LocalPOS.*g.expiracion).empty()) {
    LogDebug(g.reusando + LocalPOS.*g.expiracion);
    t = {LocalPOS.*g.token, LocalPOS.*g.sign, LocalPOS.*g.expiracion};
  } else {
    // With one of the three saved values missing the ticket counts as absent: a past expiry makes
    // the check below fail and leads to a new login.
    t.Expiracion = "2000-01-01T00:00:00.000-03:00";
  }
  TAFIPFEv1::CargarTicket(g.servicio, t);
  // This early return also skips the CAEA refresh, which runs only after a newly obtained ticket.
  if (ExpiracionVigente(t.Expiracion, AhoraAFIPMs())) {
    LogTiempo(g.reusandoVigente);
    return true;
  }
  LogDebug(g.solicitando);
  std::string token, sign, error;
  if (!TAFIPFEv1::ObtenerTokenSign("", "", llave, certificado, g.servicio, token, sign, error)) {
    LogDebug(g.errorLog + error);
    if (error == "Access violation") error += ". Revise su conexión a internet o que sus credenciales sean válidas.";
    throw EErrorTokenSign("Error al Obtener Token y Sign ARCA: " + error);
  }
  // ObtenerTokenSign hands back token and sign only, so the new expiry is read from the cache. It
  // has to be saved along with them, because later calls test the saved expiry.
  const TTicketAcceso nuevo = TAFIPFEv1::Ticket(g.servicio);
  if (LocalPOS.*g.token != token) LocalPOS.*g.token = token;
  if (LocalPOS.*g.sign != sign) LocalPOS.*g.sign = sign;
  if (LocalPOS.*g.expiracion != nuevo.Expiracion) LocalPOS.*g.expiracion = nuevo.Expiracion;
  LogDebug(g.obtenidos + nuevo.Expiracion);
  // A refusal here is only logged, and the login still counts as successful.
  if (g.caea) ActualizarCAEAQuincena(token, sign);
  return true;
}

const TGrupoLogin& GrupoFactura() {
  // The values follow the order in which TGrupoLogin declares its fields; the two have to change
  // together. The final true turns the CAEA refresh on.
  static const TGrupoLogin g{"wsfe",
                             &TrecPOS::AFIPTOKEN,
                             &TrecPOS::AFIPSIGN,
                             &TrecPOS::AFIPEXPIRATION,
                             "FE Reusando Token/Sign Expiracion: ",
                             "WSFE: Reusando Token, aun no expiro",
                             "FE Solicitar Token/Sign",
                             "ERROR en Login WSFE: ",
                             "FE Obtenidos Token/Sign Expiracion: ",
                             true};
  return g;
}

const TGrupoLogin& GrupoPadron() {
  // The last field is left out, so caea keeps its default false: a registry login does not touch
  // the CAEA.
  static const TGrupoLogin g{"ws_sr_constancia_inscripcion",
                             &TrecPOS::AFIPTOKENPERSONA,
                             &TrecPOS::AFIPSIGNPERSONA,
                             &TrecPOS::AFIPEXPIRATIONPERSONA,
                             "PADRON Reusando Token/Sign Expiracion: ",
                             "PADRON: Reusando Token, aun no expiro",
                             "PADRON Solicitar Token/Sign",
                             "ERROR en PADRON AFIP: ",
                             "PADRON Obtenidos Token/Sign Expiracion: "};
  return g;
}

// The point of sale's key and certificate; both empty when either cannot be
// read.
std::pair<std::string, std::string> CredencialesPV() {
  try {
    const TParametrosSQL p{TParametroSQL(1, TValor::Texto(LeerDatoPOS(&TrecPOS::idPV)))};
    return {ObtenerValorTabla("sAfipKey", "PuntosVenta", "idPV=?", p),
            ObtenerValorTabla("sAfipCrt", "PuntosVenta", "idPV=?", p)};
  } catch (const std::exception& e) {
    // A failed read is logged here and then shows up in Login as EErrorKeyCrt, because the
    // returned pair is empty.
    LogError(std::string("No se pudieron leer la llave y el certificado de AFIP: ") + e.what());
    return {};
  }
}

}  // namespace

bool LoginAfipWSFEConCredenciales(const std::string& llavePEM, const std::string& certificadoPEM) {
  // Works on a copy, so changing the service leaves the shared group as it is. Only the service
  // name differs: both invoice services save their ticket in the same LocalPOS fields.
  TGrupoLogin g = GrupoFactura();
  if (LocalPOS.bUsarGetin) g.servicio = "wsmtxca";
  return Login(g, llavePEM, certificadoPEM);
}

bool LoginAfipPadronConCredenciales(const std::string& llavePEM, const std::string& certificadoPEM) {
  return Login(GrupoPadron(), llavePEM, certificadoPEM);
}

// False means only that the country is not Argentina. Missing credentials and failed logins arrive
// as exceptions, so callers have to be ready for both.
bool LoginAfipWSFE() {
  if (!EsArgentina()) return false;
  const auto [llave, cert] = CredencialesPV();
  return LoginAfipWSFEConCredenciales(llave, cert);
}

bool LoginAfipPadron() {
  if (!EsArgentina()) return false;
  const auto [llave, cert] = CredencialesPV();
  return LoginAfipPadronConCredenciales(llave, cert);
}

// ---------------------------------------------------------------------------
// The operations.

namespace {

// One line per error, as code, " : " and message, with no line end after the last. An empty list
// gives an empty text.
std::string ErroresWSFE(const std::vector<Err>& errores) {
  std::string r;
  for (const auto& e : errores) r += (r.empty() ? "" : "\n") + std::to_string(e.Code) + " : " + e.Msg;
  return r;
}

// Shared by the request and the query, which differ only in the proxy method called. The outputs
// are cleared first, so a failure does not leave an earlier code behind. True can still come with
// an empty caea, which is why ActualizarCAEAQuincena tests the code as well.
bool PedirCAEA(bool solicitar, int64_t cuit, const std::string& token, const std::string& sign, int32_t periodo,
               int16_t orden, std::string& caea, std::string& vigenciaHasta, std::string& error) {
  caea.clear();
  vigenciaHasta.clear();
  error.clear();
  try {
    TServiceSoap_Proxy proxy;
    FECAEASolicitar_Type p;
    p.Auth->Token = token;
    p.Auth->Sign = sign;
    p.Auth->Cuit = cuit;
    p.Periodo = periodo;
    p.Orden = orden;
    const auto r = solicitar ? proxy.FECAEASolicitar(p) : proxy.FECAEAConsultar(p);
    if (!r.Errors.empty()) {
      // A refusal is a failure, not an empty code.
      error = ErroresWSFE(r.Errors);
      return false;
    }
    caea = r.ResultGet.CAEA;
    vigenciaHasta = r.ResultGet.FchVigHasta;
    return true;
  } catch (const std::exception& e) {
    caea.clear();
    vigenciaHasta.clear();
    error = e.what();
    return false;
  }
}

// The digits of an XML-schema date or date-time, up to `cifras` of them
// ("2026-12-28" -> "20261228"); "" when the text has fewer.
std::string DigitosFecha(const std::string& t, size_t cifras) {
  // Separators are skipped, and another character ends the reading. "2026-12-28T10:15:30" with 14
  // gives "20261228101530"; "2026-12-28" with 14 has only 8 digits and gives "". An offset after
  // the date is not reached, because the reading stops once the count is full.
  std::string r;
  for (const char c : t) {
    if (r.size() == cifras) break;
    if (c >= '0' && c <= '9') r += c;
    else if (c != '-' && c != ':' && c != 'T' && c != ' ') break;
  }
  return r.size() == cifras ? r : std::string();
}

// Up to 15 significant digits, "." as the decimal separator.
std::string NumeroGeneral(Currency c) {
  char b[64];
  // The general format drops trailing zeros: 1250.50 becomes "1250.5". Compare such totals as
  // numbers, not as text.
  std::snprintf(b, sizeof b, "%.15g", c.ToDouble());
  return b;
}

}  // namespace

bool TAFIPFEv1::SolicitarCAEA(int64_t cuit, const std::string& token, const std::string& sign, int32_t periodo,
                              int16_t orden, std::string& caea, std::string& vigenciaHasta, std::string& error) {
  return PedirCAEA(true, cuit, token, sign, periodo, orden, caea, vigenciaHasta, error);
}

bool TAFIPFEv1::ConsultarCAEA(int64_t cuit, const std::string& token, const std::string& sign, int32_t periodo,
                              int16_t orden, std::string& caea, std::string& vigenciaHasta, std::string& error) {
  return PedirCAEA(false, cuit, token, sign, periodo, orden, caea, vigenciaHasta, error);
}

// Takes the program's own document code, translates it to the authority's type number and asks
// WSFEv1 whatever bUsarGetin says.
void TAFIPFEv1::ConsultarComprobanteTipo(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                         const std::string& sign, int32_t puntoVenta, const std::string& codigo,
                                         int64_t numero) {
  ConsultarComprobanteWSFEv1(r, cuit, token, sign, puntoVenta, TipoComprobanteAFIP(codigo), numero);
}

void TAFIPFEv1::ConsultarComprobante(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                     const std::string& sign, int32_t puntoVenta, int32_t tipo, int64_t numero) {
  // The same flag picks the service in LoginAfipWSFEConCredenciales, so token and sign match the
  // service asked here as long as it does not change between login and query.
  if (LocalPOS.bUsarGetin)
    ConsultarComprobanteWSMTXCA(r, cuit, token, sign, puntoVenta, tipo, numero);
  else
    ConsultarComprobanteWSFEv1(r, cuit, token, sign, puntoVenta, tipo, numero);
}

// Ok becomes false when the exchange throws; the other fields of r then keep what the caller
// passed in, so Ok has to be tested before they are read.
void TAFIPFEv1::ConsultarComprobanteWSFEv1(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                           const std::string& sign, int32_t puntoVenta, int32_t tipo,
                                           int64_t numero) {
  r.Ok = true;
  try {
    TServiceSoap_Proxy proxy;
    FECompConsultar_Type p;
    p.Auth->Token = token;
    p.Auth->Sign = sign;
    p.Auth->Cuit = cuit;
    p.FeCompConsReq->CbteTipo = tipo;
    p.FeCompConsReq->CbteNro = numero;
    p.FeCompConsReq->PtoVta = puntoVenta;
    const auto g = proxy.FECompConsultar(p).ResultGet;
    r.CodAutorizacion = g.CodAutorizacion;
    r.CbteTipo = g.CbteTipo;
    r.PtoVta = g.PtoVta;
    r.EmisionTipo = g.EmisionTipo;
    r.FchProceso = g.FchProceso;
    r.FchVto = g.FchVto;
    r.Resultado = g.Resultado;
    r.ImpTotal = g.ImpTotal;
    r.DocTipo = g.DocTipo;
    r.DocNro = g.DocNro;
    r.CbteFch = g.CbteFch;
  } catch (const std::exception& e) {
    r.Ok = false;
    LogDebug(std::string("ConsultarComprobanteWSFEv1: ") + e.what());
  }
}

// Puts the other service's answer into the same result type, so callers need not know which one
// replied. Type and point of sale are copied from the question, and EmisionTipo and Resultado are
// not set here: they keep the caller's values.
void TAFIPFEv1::ConsultarComprobanteWSMTXCA(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                            const std::string& sign, int32_t puntoVenta, int32_t tipo,
                                            int64_t numero) {
  r.Ok = true;
  try {
    auto proxy = CrearProxyMTXCAServicePortType("SOAP:", "HTTP:", "");
    ConsultarComprobanteRequestType p;
    p.authRequest->token = token;
    p.authRequest->sign = sign;
    p.authRequest->cuitRepresentada = cuit;
    p.consultaComprobanteRequest->codigoTipoComprobante = static_cast<int16_t>(tipo);
    p.consultaComprobanteRequest->numeroPuntoVenta = puntoVenta;
    p.consultaComprobanteRequest->numeroComprobante = numero;
    const auto c = proxy->consultarComprobante(p).comprobante;
    r.CodAutorizacion = std::to_string(c.codigoAutorizacion);
    r.CbteTipo = tipo;
    r.PtoVta = puntoVenta;
    // This service sends dates with separators. They are reduced to plain digits, 14 for date and
    // time and 8 for a date alone; a shorter value becomes an empty text.
    r.FchProceso = DigitosFecha(c.fechaHoraGen, 14);
    r.FchVto = DigitosFecha(c.fechaVencimiento, 8);
    r.ImpTotal = NumeroGeneral(c.importeTotal);
    r.DocTipo = c.codigoTipoDocumento;
    r.DocNro = c.numeroDocumento;
    r.CbteFch = DigitosFecha(c.fechaEmision, 8);
  } catch (const std::exception& e) {
    r.Ok = false;
    LogDebug(std::string("ConsultarComprobanteWSMTXCA: ") + e.what());
  }
}

void TAFIPFEv1::ConsultarUltimoAutorizado(TFEConsultarUltimoAutorizadoResult& r, int64_t cuit,
                                          const std::string& token, const std::string& sign, int32_t puntoVenta,
                                          const std::string& codigo) {
  // Only the WSMTXCA path receives the production flag as an argument. Both take the program's
  // document code, not the type number.
  if (LocalPOS.bUsarGetin)
    ConsultarUltimoComprobanteWSMTXCA(r, cuit, token, sign, puntoVenta, codigo, LocalPOS.bFEEnProduccion);
  else
    ConsultarUltimoAutorizadoWSFEv1(r, cuit, token, sign, puntoVenta, codigo);
}

void TAFIPFEv1::ConsultarUltimoAutorizadoWSFEv1(TFEConsultarUltimoAutorizadoResult& r, int64_t cuit,
                                                const std::string& token, const std::string& sign,
                                                int32_t puntoVenta, const std::string& codigo) {
  r.Ok = true;
  try {
    TServiceSoap_Proxy proxy;
    FECompUltimoAutorizado_Type p;
    p.Auth->Token = token;
    p.Auth->Sign = sign;
    p.Auth->Cuit = cuit;
    p.PtoVta = puntoVenta;
    p.CbteTipo = TipoComprobanteAFIP(codigo);
    const auto a = proxy.FECompUltimoAutorizado(p);
    // The numbers are copied before the errors are looked at, so CbteNro is filled even in a
    // refused answer; it counts only while Ok is true.
    r.CbteTipo = a.CbteTipo;
    r.PtoVta = a.PtoVta;
    r.CbteNro = a.CbteNro;
    if (!a.Errors.empty()) {
      // A refused query is a failure: its "number 0" is no number.
      r.Ok = false;
      r.Error = ErroresWSFE(a.Errors);
      LogDebug("ConsultarUltimoAutorizadoWSFEv1: " + r.Error);
    }
  } catch (const std::exception& e) {
    r.Ok = false;
    r.Error = e.what();
    LogDebug(std::string("ConsultarUltimoAutorizadoWSFEv1: ") + e.what());
  }
}

void TAFIPFEv1::ConsultarPadron(A5Result& r, int64_t cuit, const std::string& token, const std::string& sign) {
  ::ConsultarPadron(r, cuit, token, sign);
}

// The return value says whether the service answered, the three flags how its servers are. It can
// be true with a flag false, so a caller that needs the service working has to look at all four.
bool TAFIPFEv1::FEDummy(bool& appServer, bool& authServer, bool& dbServer) {
  appServer = authServer = dbServer = false;
  bool ok = true;
  try {
    TServiceSoap_Proxy proxy;
    const auto d = proxy.FEDummy();
    // Only the exact text "OK" counts as up; an empty or differently written answer counts as
    // down.
    appServer = d.AppServer == "OK";
    authServer = d.AuthServer == "OK";
    dbServer = d.DbServer == "OK";
  } catch (const std::exception& e) {
    ok = false;
    appServer = authServer = dbServer = false;
    LogDebug(std::string("FEDummy: ") + e.what());
  }
  const auto b = [](bool v) { return v ? "True" : "False"; };
  // Written for success and failure alike, so the log has one summary line per check, after the
  // exception text if there was one.
  LogDebug(std::string("FEDummy=") + b(ok) + "; appserver=" + b(appServer) + "; authserver=" + b(authServer) +
           "; dbserver=" + b(dbServer));
  return ok;
}
