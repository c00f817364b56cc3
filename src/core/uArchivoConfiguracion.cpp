#include "core/uArchivoConfiguracion.h"

#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "platform/ArchivoPosix.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace fs = std::filesystem;

Compartido<int32_t> KeyboardWidth{650};
TextoCompartido URLTiendaNube{"https://api.tiendanube.com/v1/"};
TextoCompartido CertificadosCATiendaNube;
TextoCompartido CertificadosCAPedidosYa;
Compartido<int32_t> KeyboardHeight{250};
std::unique_ptr<TArchivoConfiguracion> ConfiguracionActual;

namespace {

using C = TCamposConfiguracion;
constexpr int kLeer = TClaveConfiguracion::kLeer;
constexpr int kEscribir = TClaveConfiguracion::kEscribir;
constexpr int kAmbos = TClaveConfiguracion::kAmbos;

// The card processor's two production SSL servers. Their real addresses
// are the installer's to set (settings CliSiTefServidorProduccion1/2); the
// defaults are placeholders. The server in use defaults to the first one.
constexpr const char* kCliSiTefProduccion1PorDefecto = "tls-prod.fiservapp.com:443";
constexpr const char* kCliSiTefProduccion2PorDefecto = "tls-prod2.fiservapp.com:443";

// Clover's REST bases for the cloud display, and the program's remote
// application id registered with Clover; settings of the installation.
constexpr const char* kCloverURLProduccionPorDefecto = "https://api.clover.com";
constexpr const char* kCloverURLSandboxPorDefecto = "https://apisandbox.dev.clover.com";
constexpr const char* kCloverRemoteAppIdPorDefecto = "K3RWQ2ZTB8HMV";

// The public image proxy that company logos are commonly given through.
constexpr const char* kHostProxyImagenesPorDefecto = "images1-focus-opensocial.googleusercontent.com";

const char* const kPreguntaArchivoNuevo =
    "¿Creamos un archivo nuevo con preferencias predeterminadas? Configurar el punto de venta en "
    "Opciones->Preferencias.";

template <class... F>
struct Visitante : F... {
  using F::operator()...;
};
template <class... F>
Visitante(F...) -> Visitante<F...>;

void Borrar(const std::string& archivo) { ::unlink(archivo.c_str()); }

void Esperar(int milisegundos) { std::this_thread::sleep_for(std::chrono::milliseconds(milisegundos)); }

int32_t EnteroDe(const char* texto) {
  int32_t v = 0;
  std::from_chars(texto, texto + std::char_traits<char>::length(texto), v);
  return v;
}

double RealDe(const char* texto) {
  double v = 0;
  std::from_chars(texto, texto + std::char_traits<char>::length(texto), v);
  return v;
}

// The lines of a text (line feed, carriage return or both end a line; a
// final line break does not start another line).
std::vector<std::string> PartirLineas(const std::string& texto) {
  std::vector<std::string> lineas;
  size_t i = 0;
  while (i < texto.size()) {
    size_t fin = texto.find_first_of("\r\n", i);
    if (fin == std::string::npos) {
      lineas.push_back(texto.substr(i));
      break;
    }
    lineas.push_back(texto.substr(i, fin - i));
    i = fin + ((texto[fin] == '\r' && fin + 1 < texto.size() && texto[fin + 1] == '\n') ? 2 : 1);
  }
  return lineas;
}

std::string UnirLineas(const std::vector<std::string>& lineas) {
  std::string s;
  for (const auto& l : lineas) s += l + "\n";
  return s;
}

// How many bytes a Base64 text holds when it is written exactly as the
// protection writes it (standard alphabet, "=" padding, unused bits zero);
// nothing for any other text.
std::optional<size_t> BytesDeBase64Canonico(const std::string& s) {
  if (s.empty() || s.size() % 4 != 0) return std::nullopt;
  size_t relleno = 0;
  while (relleno < 2 && s[s.size() - 1 - relleno] == '=') ++relleno;
  const size_t datos = s.size() - relleno;
  for (size_t i = 0; i < datos; ++i)
    if (ValorBase64(static_cast<unsigned char>(s[i])) < 0) return std::nullopt;
  // The last character before the padding carries bits beyond the data:
  // two with one "=", four with two. A writer leaves them zero.
  if (relleno > 0) {
    const int ultimo = ValorBase64(static_cast<unsigned char>(s[datos - 1]));
    if ((ultimo & (relleno == 1 ? 0x03 : 0x0F)) != 0) return std::nullopt;
  }
  return s.size() / 4 * 3 - relleno;
}

bool EsUTF8Valido(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// Printable text: valid UTF-8 without control characters (C0, DEL, C1).
// Passwords and access tokens are always such text.
bool EsTextoImprimible(const std::string& s) {
  if (!EsUTF8Valido(s)) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // U+0080 to U+009F are written C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
  }
  return true;
}

// The check of a marked value: the first eight bytes of the SHA-256 of the
// text, as sixteen lower-case hexadecimal digits.
std::string ComprobacionProtegido(const std::string& texto) {
  const QByteArray d = QCryptographicHash::hash(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())),
                                                QCryptographicHash::Sha256);
  return d.left(8).toHex().toStdString();
}
constexpr size_t kLargoComprobacion = 16;

// The stored value without its mark turned back and checked; nothing when it
// does not turn back or the check differs (another installation's key, or a
// damaged value).
std::optional<std::string> AbrirMarcado(const std::string& cifrado) {
  std::string contenido;
  try {
    contenido = EnlacesCore.DesprotegerTexto(cifrado);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (contenido.size() < kLargoComprobacion) return std::nullopt;
  std::string texto = contenido.substr(kLargoComprobacion);
  if (contenido.compare(0, kLargoComprobacion, ComprobacionProtegido(texto)) != 0) return std::nullopt;
  return texto;
}

// Shortest protected text, in bytes, taken for a value of the older unmarked
// form (see LeerTextoProtegido).
constexpr size_t kMinimoFormaSinMarca = 12;

// A value of the older, unmarked form: canonical Base64 of at least
// kMinimoFormaSinMarca bytes that turns back into printable text which,
// protected again, gives exactly the stored value. Nothing otherwise.
std::optional<std::string> AbrirSinMarca(const std::string& guardado) {
  const std::optional<size_t> bytes = BytesDeBase64Canonico(guardado);
  if (!bytes || *bytes < kMinimoFormaSinMarca) return std::nullopt;
  std::string texto;
  try {
    texto = EnlacesCore.DesprotegerTexto(guardado);
    if (!EsTextoImprimible(texto)) return std::nullopt;
    if (EnlacesCore.ProtegerTexto && EnlacesCore.ProtegerTexto(texto) != guardado)
      return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return texto;
}

// The protected keys of the catalogue are written marked and checked.
std::string TextoProtegidoParaGuardar(const std::string& valor) {
  if (valor.empty() || !EnlacesCore.ProtegerTexto) return "";
  return kMarcaTextoProtegido + EnlacesCore.ProtegerTexto(ComprobacionProtegido(valor) + valor);
}

// The remembered password keeps the data layer's own form: the login form
// turns it back with DesencriptarTexto.
std::string ContrasenaParaGuardar(const std::string& valor) {
  if (valor.empty() || !EnlacesCore.ProtegerTexto) return "";
  return EnlacesCore.ProtegerTexto(valor);
}

std::string BuscarImpresoraTicket() {
  return EnlacesCore.BuscarImpresoraTicket ? EnlacesCore.BuscarImpresoraTicket() : "";
}

// The panel width: 70 % of the screen, at least 630 (also when the screen
// cannot be asked).
int32_t CalcularAnchoPanel() {
  int32_t ancho = EnlacesCore.AnchoPantalla ? EnlacesCore.AnchoPantalla() : -1;
  if (ancho < 0) return 630;
  const int32_t panel = static_cast<int32_t>(static_cast<int64_t>(ancho) * 7 / 10);
  return panel < 630 ? 630 : panel;
}

// Older names of the fiscal printer kinds and their current names.
std::string ProtocoloActual(const std::string& p) {
  static const std::pair<const char*, const char*> kRenombres[] = {
      {"EPSON", "EPSON SERIAL"},
      {"HASAR", "HASAR SERIAL"},
      {"EPSON 2DA GEN", "EPSON 2DA GEN SERIAL"},
      {"HASAR 2DA GEN", "HASAR 2DA GEN HTTP"},
      {"BEMATECH", "BEMATECH SERIAL"},
      {"BIXOLON", "BIXOLON SERIAL"},
      {"FISCAT", "FISCAT SERIAL"},
      {"EPSON 2DA GEN LAN", "EPSON 2DA GEN HTTP"},
  };
  for (const auto& [viejo, nuevo] : kRenombres)
    if (p == viejo) return nuevo;
  return p;
}

std::string PerfilActual() {
  std::string cuenta = CuentaActual.Get();
  return cuenta.empty() ? std::string("local") : AMinusculas(cuenta);
}

}  // namespace

std::string DireccionApiPorDefecto() {
  // A development run points the program at a local stand-in of the cloud.
  const char* local = std::getenv("KESTROVA_URLAPI");
  return local != nullptr && *local != '\0' ? local : "https://api.kestrova.com/api/";
}

std::string DireccionActualizacionesPorDefecto() {
  // Tests and development runs keep the self-updater on the loopback.
  const char* local = std::getenv("KESTROVA_URLACTUALIZACIONES");
  return local != nullptr && *local != '\0' ? local : "https://www.kestrova.com/descargas";
}

namespace {

// The world-time service the clock check asks when the settings name none:
// the environment's KESTROVA_URLHORAINTERNET when set (tests and development
// runs aim it at the loopback), else the public service.
std::string DireccionHoraPorDefecto() {
  const char* local = std::getenv("KESTROVA_URLHORAINTERNET");
  return local != nullptr && *local != '\0' ? local : "https://worldtimeapi.org";
}

// A tax-authority service's address when the settings name none: with the
// environment's KESTROVA_URLAFIP set (a development run aims it at the
// loopback stand-in of the tax authority), that host and the service's own
// path, the production and homologation services told apart by a "/prod" or
// "/homo" prefix; else the address the tax authority publishes.
std::string DireccionAFIPPorDefecto(const char* publicada, const char* ruta) {
  const char* local = std::getenv("KESTROVA_URLAFIP");
  if (local == nullptr || *local == '\0') return publicada;
  std::string base = local;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + ruta;
}

// Fills the catalogue; the order is the reading order.

std::vector<TClaveConfiguracion> ArmarCatalogo() {
  // Defaults are kept as C texts for the life of the program.
  static const std::string kUrlApi = DireccionApiPorDefecto();
  static const std::string kUrlActualizaciones = DireccionActualizacionesPorDefecto();
  static const std::string kUrlHora = DireccionHoraPorDefecto();
  static const std::string kWSAAProduccion = DireccionAFIPPorDefecto(kAFIPWSAAProduccion, "/prod/ws/services/LoginCms");
  static const std::string kWSAAHomologacion =
      DireccionAFIPPorDefecto(kAFIPWSAAHomologacion, "/homo/ws/services/LoginCms");
  static const std::string kWSFEProduccion = DireccionAFIPPorDefecto(kAFIPWSFEProduccion, "/prod/wsfev1/service.asmx");
  static const std::string kWSFEHomologacion =
      DireccionAFIPPorDefecto(kAFIPWSFEHomologacion, "/homo/wsfev1/service.asmx");
  static const std::string kA5Produccion =
      DireccionAFIPPorDefecto(kAFIPA5Produccion, "/sr-padron/webservices/personaServiceA5");
  static const std::string kWSMTXCAProduccion =
      DireccionAFIPPorDefecto(kAFIPWSMTXCAProduccion, "/prod/wsmtxca/services/MTXCAService");
  static const std::string kWSMTXCAHomologacion =
      DireccionAFIPPorDefecto(kAFIPWSMTXCAHomologacion, "/homo/wsmtxca/services/MTXCAService");
  auto flag = [](const char* n, bool C::*f, bool porDefecto, int uso = kAmbos) {
    return TClaveConfiguracion{n, f, porDefecto ? "T" : "F", uso};
  };
  auto texto = [](const char* n, std::string C::*f, const char* porDefecto = "", int uso = kAmbos) {
    return TClaveConfiguracion{n, f, porDefecto, uso};
  };
  auto protegido = [](const char* n, std::string C::*f) { return TClaveConfiguracion{n, f, "", kAmbos, true}; };
  auto entero = [](const char* n, int32_t C::*f, const char* porDefecto, int uso = kAmbos, bool comoReal = false) {
    return TClaveConfiguracion{n, f, porDefecto, uso, false, comoReal};
  };
  auto lista = [](const char* n, std::vector<std::string> C::*f) { return TClaveConfiguracion{n, f, ""}; };

  return {
      // 1. Identity and company (appID is read with a fresh default; the
      // field ChangeLog is written from the running program's version).
      texto("appID", &C::appID, "", kEscribir),
      texto("RazonSocial", &C::RazonSocial),
      texto("NombreFantasia", &C::NombreFantasia),
      texto("CUIT", &C::CUIT),
      texto("ChangeLog", &C::ChangeLog, "", kLeer),

      // 2. Login and running state (lastuser keeps a login in progress;
      // lastpass, lasttime and SincronizarTodo are handled apart; the three
      // toggles are written from the texts the main window set).
      texto("lastuser", &C::lastuser, "", kEscribir),
      flag("fullscreen", &C::fullscreen, false, kLeer),
      flag("offline", &C::offline, false, kLeer),
      flag("sincromanual", &C::sincromanual, false, kLeer),
      flag("PedirCodigoDeSupervisorAlSalir", &C::PedirCodigoDeSupervisorAlSalir, false),
      entero("CantidadDeVentasSinPermisos", &C::CantidadDeVentasSinPermisos, "10"),

      // 3. Main window and interface (bounds written only while the window
      // exists; LeftPanel and the keyboard size apart).
      entero("NormalLeft", &C::NormalLeft, "0", kLeer),
      entero("NormalTop", &C::NormalTop, "0", kLeer),
      entero("NormalWidth", &C::NormalWidth, "1024", kLeer),
      entero("NormalHeight", &C::NormalHeight, "736", kLeer),
      entero("RestoredLeft", &C::RestoredLeft, "0", kLeer),
      entero("RestoredTop", &C::RestoredTop, "0", kLeer),
      entero("RestoredWidth", &C::RestoredWidth, "1024", kLeer),
      entero("RestoredHeight", &C::RestoredHeight, "736", kLeer),
      entero("WindowState", &C::WindowState, "0", kLeer),
      entero("Zoom", &C::Zoom, "100"),
      entero("ZoomFuentes", &C::ZoomFuentes, "0"),
      texto("Apariencia", &C::Apariencia, "Claro"),
      texto("Color", &C::Color, "Purpura Real"),
      flag("UsarSonidos", &C::UsarSonidos, true),
      flag("OcultarBotones", &C::OcultarBotones, false),
      flag("MostrarBotonTeclado", &C::MostrarBotonTeclado, false),
      flag("MostrarOnboardingMain", &C::MostrarOnboardingMain, true, kLeer),
      flag("MostrarOnboardingProductos", &C::MostrarOnboardingProductos, true, kLeer),
      flag("MostrarOnboardingCierreDeCaja", &C::MostrarOnboardingCierreDeCaja, true, kLeer),
      flag("MostrarOnboardingConfiguracion", &C::MostrarOnboardingConfiguracion, true, kLeer),
      flag("MostrarOnboardingNuevaCompra", &C::MostrarOnboardingNuevaCompra, true, kLeer),
      flag("MostrarOnboardingInventario", &C::MostrarOnboardingInventario, true, kLeer),

      // 4. Sale screen and quick-access panels.
      flag("PermitirCobrarTicket", &C::PermitirCobrarTicket, true),
      flag("PermitirCerrarMesa", &C::PermitirCerrarMesa, true),
      flag("MostrarClientesEnPanel", &C::MostrarClientesEnPanel, true),
      flag("PanelMostrarMovCajaRubros", &C::PanelMostrarMovCajaRubros, true),
      flag("RefrescarPanelPersonalizable", &C::RefrescarPanelPersonalizable, true),
      flag("NoMostrarProductosEnPanel", &C::NoMostrarProductosEnPanel, false),
      flag("PanelMostrarSoloRubros", &C::PanelMostrarSoloRubros, false),
      flag("MostrarImagenesEnBotones", &C::MostrarImagenesEnBotones, false),
      flag("PanelPersonalizableModoLista", &C::PanelPersonalizableModoLista, false),
      flag("AgruparOpcionalesPorFamilia", &C::AgruparOpcionalesPorFamilia, false),
      flag("PermitirSoloUnOpcionalPorFamilia", &C::PermitirSoloUnOpcionalPorFamilia, false),
      flag("BuscarSoloCodigoDeBarras", &C::BuscarSoloCodigoDeBarras, false),
      flag("MostrarMensajeDeProductoNoEncontrado", &C::MostrarMensajeDeProductoNoEncontrado, false),
      flag("NoPermitirVentasSinStock", &C::NoPermitirVentasSinStock, false),
      flag("NoPermitirCambiarElClientePredeterminado", &C::NoPermitirCambiarElClientePredeterminado, false),
      texto("CuentasConClienteDNI", &C::CuentasConClienteDNI, "mutaliaquimar,farmaciaquimar"),
      flag("UsarSubtotalEnCargaRapida", &C::UsarSubtotalEnCargaRapida, false),
      flag("UsarMotivosEliminacionMostrador", &C::UsarMotivosEliminacionMostrador, false),
      flag("UsarMotivosEliminacionMesas", &C::UsarMotivosEliminacionMesas, false),
      flag("NuevoMovCajaImprimir", &C::NuevoMovCajaImprimir, false),
      entero("CantidadFavoritos", &C::CantidadFavoritos, "50"),
      entero("PanelFilasClientes", &C::PanelFilasClientes, "1"),
      entero("PanelFilasFamilias", &C::PanelFilasFamilias, "1"),
      TClaveConfiguracion{"PanelButtonSize", &C::PanelButtonSize, "1"},

      // 5. Weighed-product barcodes.
      texto("CodeBarIncio", &C::CodeBarIncio, "20"),
      texto("CodeBarCodigoDeSuma", &C::CodeBarCodigoDeSuma, "99998"),
      entero("CodeBarContiene", &C::CodeBarContiene, "0"),
      entero("CodeBarFormato", &C::CodeBarFormato, "1"),
      entero("CodeBarDecimales", &C::CodeBarDecimales, "2"),
      protegido("ClaveBaseDatosBalanza", &C::ClaveBaseDatosBalanza),
      texto("PuertoBaseDatosBalanza", &C::PuertoBaseDatosBalanza),

      // 6. Ticket and document printing (PapelImpresoraPOS is read after the
      // ticket-printer detection; AnchoLineaImpresora follows from it).
      texto("Impresora", &C::Impresora),
      lista("Impresoras", &C::Impresoras),
      texto("IPImpresora", &C::IPImpresora, "192.168.1.1"),
      texto("ProtocoloImpresoraPOS", &C::ProtocoloImpresoraPOS, "ESC/POS"),
      texto("Papel", &C::Papel, "A4"),
      texto("Encabezado1", &C::Encabezado1),
      texto("Encabezado2", &C::Encabezado2),
      texto("Pie", &C::Pie),
      entero("TipoImpresion", &C::TipoImpresion, "0"),
      entero("CantidadDeCopias", &C::CantidadDeCopias, "1", kAmbos, true),
      entero("PapelImpresoraPOS", &C::PapelImpresoraPOS, "0", kEscribir),
      entero("ImprimirBarCode", &C::ImprimirBarCode, "0"),
      entero("TablaCaracteresImpresora", &C::TablaCaracteresImpresora, "16"),
      entero("AnchoLineaImpresora", &C::AnchoLineaImpresora, "0", kEscribir),
      flag("UsarImpresoraPOS", &C::UsarImpresoraPOS, false),
      flag("PreguntarAlImprimir", &C::PreguntarAlImprimir, false),
      flag("ImprimirTiqueDeCambio", &C::ImprimirTiqueDeCambio, false),
      flag("PreguntarCantidadAImprimirTiqueDeCambio", &C::PreguntarCantidadAImprimirTiqueDeCambio, false),
      flag("ImprimirComprobanteCtaCte", &C::ImprimirComprobanteCtaCte, false),
      flag("ImprimirComprobanteDelivery", &C::ImprimirComprobanteDelivery, false),
      flag("ImprimirDivisorDeItems", &C::ImprimirDivisorDeItems, false),
      flag("ImprimirPieConLetraGrande", &C::ImprimirPieConLetraGrande, false),
      flag("ImprimirCantidadYCodigoDeArticulos", &C::ImprimirCantidadYCodigoDeArticulos, false),
      flag("ImprimirCuponPago", &C::ImprimirCuponPago, false),
      texto("TextoWebEtiquetas", &C::TextoWebEtiquetas),

      // 7. Fiscal, serial and alternative printers, cash drawer.
      texto("ProtocoloImpresora", &C::ProtocoloImpresora),
      texto("PuertoSerial", &C::PuertoSerial),
      texto("VelocidadSerial", &C::VelocidadSerial, "9600"),
      texto("ProtocoloImpresoraAlternativa", &C::ProtocoloImpresoraAlternativa),
      texto("PuertoSerialAlternativa", &C::PuertoSerialAlternativa),
      entero("AnchoLineaImpresoraAlternativa", &C::AnchoLineaImpresoraAlternativa, "42"),
      entero("VelocidadSerialAlternativa", &C::VelocidadSerialAlternativa, "9600", kLeer),
      flag("AbrirCajonDeDinero", &C::AbrirCajonDeDinero, false),
      flag("UsarImpresoraSerialAlternativa", &C::UsarImpresoraSerialAlternativa, false),
      flag("AbrirCajonDeDineroAlternativo", &C::AbrirCajonDeDineroAlternativo, false),

      // 8. Kitchen orders.
      texto("ImpresoraPOSComanda", &C::ImpresoraPOSComanda),
      texto("ProtocoloImpresoraPOSComanda", &C::ProtocoloImpresoraPOSComanda, "ESC/POS"),
      texto("Comandera1", &C::Comandera1),
      texto("Comandera2", &C::Comandera2),
      texto("Comandera3", &C::Comandera3),
      texto("Comandera4", &C::Comandera4),
      texto("Comandera5", &C::Comandera5),
      texto("Comandera6", &C::Comandera6),
      texto("Comandera7", &C::Comandera7),
      texto("Comandera8", &C::Comandera8),
      texto("Comandera9", &C::Comandera9),
      texto("ComanderaCopia", &C::ComanderaCopia),
      flag("PreguntarAntesDeReimprimir", &C::PreguntarAntesDeReimprimir, true),
      flag("MostrarImprimirComandas", &C::MostrarImprimirComandas, true),
      flag("UsarImpresoraPOSComanda", &C::UsarImpresoraPOSComanda, false),
      flag("ImprimirCopiaDeComandas", &C::ImprimirCopiaDeComandas, false),
      flag("ImprimirComandasEnMostrador", &C::ImprimirComandasEnMostrador, false),
      flag("ImprimirComandaAlCerrarTicket", &C::ImprimirComandaAlCerrarTicket, false),
      flag("ImprimirValePorProductoIndividual", &C::ImprimirValePorProductoIndividual, false),
      flag("HacerSonidoEnLaComandera", &C::HacerSonidoEnLaComandera, false),
      flag("ImprimirDireccionEnComanda", &C::ImprimirDireccionEnComanda, false),
      flag("ImprimirComandasConLetraGrande", &C::ImprimirComandasConLetraGrande, false),
      flag("ImprimirComandaAlEliminarRenglon", &C::ImprimirComandaAlEliminarRenglon, false),

      // 9. Tables, orders and local network.
      flag("MostrarBarraDeMesas", &C::MostrarBarraDeMesas, true),
      flag("RefrescarMesas", &C::RefrescarMesas, true),
      flag("LimpiarPedidosAlIniciar", &C::LimpiarPedidosAlIniciar, true),
      flag("PedidosEnLANManual", &C::PedidosEnLANManual, true),
      flag("RangoDeMesas", &C::RangoDeMesas, false),
      flag("ListaDeMesasSiempreVisible", &C::ListaDeMesasSiempreVisible, false),
      flag("PedirMeseroAlCambiarDeMesa", &C::PedirMeseroAlCambiarDeMesa, false),
      flag("DebugMesas", &C::DebugMesas, false),
      flag("HacerPedidosEnLAN", &C::HacerPedidosEnLAN, false),
      flag("HacerPedidosEnLANSoloMesas", &C::HacerPedidosEnLANSoloMesas, false),
      flag("UsarCarritoWEB", &C::UsarCarritoWEB, false),
      flag("UsarKVS", &C::UsarKVS, false),
      entero("RangoDeMesasDesde", &C::RangoDeMesasDesde, "1"),
      entero("RangoDeMesasHasta", &C::RangoDeMesasHasta, "1"),
      entero("RefrescarCada", &C::RefrescarCada, "0"),
      entero("DiasPedidosALimpiar", &C::DiasPedidosALimpiar, "7"),
      texto("IPKestrova", &C::IPKestrova),
      texto("ModoKVS", &C::ModoKVS),
      flag("UsarSales", &C::UsarSales, true, kLeer),
      flag("PreguntarVinculacionTavolin", &C::PreguntarVinculacionTavolin, false, kEscribir),

      // 10. Delivery platform and online store.
      texto("UsuarioPedidosYA", &C::UsuarioPedidosYA),
      protegido("PasswordPedidosYA", &C::PasswordPedidosYA),
      texto("RubroGenerico", &C::RubroGenerico),
      flag("RecibirPedidosDeTiendaNube", &C::RecibirPedidosDeTiendaNube, false),
      entero("RecibirPedidosDeTiendaNubeCadaMinutos", &C::RecibirPedidosDeTiendaNubeCadaMinutos, "10", kAmbos, true),
      entero("TiendaNubeListaDePrecios", &C::TiendaNubeListaDePrecios, "1"),

      // 11. Scales, scanner, customer display and camera.
      flag("UsarBalanza", &C::UsarBalanza, false),
      flag("UsarScannerSerial", &C::UsarScannerSerial, false),
      flag("UsarPantalladeClienteSerial", &C::UsarPantalladeClienteSerial, false),
      flag("CDMuestraLaVentaEnCurso", &C::CDMuestraLaVentaEnCurso, false),
      flag("CDMuestraPromocionesEnVezDeBanner", &C::CDMuestraPromocionesEnVezDeBanner, false),
      flag("AbrirAutomaticamenteCD", &C::AbrirAutomaticamenteCD, false),
      flag("UsarCamara", &C::UsarCamara, false),
      texto("PuertoSerialBalanza", &C::PuertoSerialBalanza),
      texto("PuertoScannerSerial", &C::PuertoScannerSerial),
      texto("PuertoSerialCD", &C::PuertoSerialCD),
      texto("TextoPredetCD", &C::TextoPredetCD),
      texto("URLImagenesPublicidad", &C::URLImagenesPublicidad),
      texto("CamaraIP", &C::CamaraIP),
      entero("ModoSerialBalanza", &C::ModoSerialBalanza, "0", kAmbos, true),
      entero("LimiteDePesoBalanza", &C::LimiteDePesoBalanza, "15"),
      entero("TipoFormatoCD", &C::TipoFormatoCD, "0"),
      entero("TipoPantallaSecundaria", &C::TipoPantallaSecundaria, "0"),
      entero("CamaraPuerto", &C::CamaraPuerto, "0", kAmbos, true),
      lista("Balanzas", &C::Balanzas),

      // 12. Payment terminals and wallets.
      flag("UsarCashOutMP", &C::UsarCashOutMP, false),
      flag("PermitirPagoManualMP", &C::PermitirPagoManualMP, false),
      flag("TransferenciasMP", &C::TransferenciasMP, false),
      texto("paymentIntentId", &C::paymentIntentId),
      texto("mpDevice_Name", &C::mpDevice_Name),
      texto("mpPointPlusDevice", &C::mpPointPlusDevice),
      texto("mpPointPlusDevicePOSID", &C::mpPointPlusDevicePOSID),
      flag("UsarClover", &C::UsarClover, false),
      flag("CloverUseSandbox", &C::CloverUseSandbox, true),
      texto("CloverHost", &C::CloverHost),
      texto("CloverDeviceID", &C::CloverDeviceID),
      texto("CloverMerchantId", &C::CloverMerchantId),
      entero("CloverMode", &C::CloverMode, "0"),
      protegido("CloverAuthenticationToken", &C::CloverAuthenticationToken),
      protegido("CloverBearerToken", &C::CloverBearerToken),
      texto("CloverURLProduccion", &C::CloverURLProduccion, kCloverURLProduccionPorDefecto),
      texto("CloverURLSandbox", &C::CloverURLSandbox, kCloverURLSandboxPorDefecto),
      texto("CloverRemoteAppId", &C::CloverRemoteAppId, kCloverRemoteAppIdPorDefecto),
      flag("UsarCliSiTef", &C::UsarCliSiTef, false),
      flag("CliSiTefInformarVentas", &C::CliSiTefInformarVentas, false),
      texto("CliSiTefServer", &C::CliSiTefServer, kCliSiTefProduccion1PorDefecto),
      texto("CliSiTefComercio", &C::CliSiTefComercio),
      texto("CliSiTefTerminal", &C::CliSiTefTerminal),
      texto("ClisiTefidMuxi", &C::ClisiTefidMuxi, "00000001"),
      texto("CliSiTefCUITISV", &C::CliSiTefCUITISV),
      texto("CliSiTefServidorProduccion1", &C::CliSiTefServidorProduccion1, kCliSiTefProduccion1PorDefecto),
      texto("CliSiTefServidorProduccion2", &C::CliSiTefServidorProduccion2, kCliSiTefProduccion2PorDefecto),
      texto("CliSiTefLibreria", &C::CliSiTefLibreria),
      protegido("CliSiTefCodigoSupervisor", &C::CliSiTefCodigoSupervisor),
      texto("UnicobrosDevice", &C::UnicobrosDevice),
      texto("UnicobrosDeviceCompany", &C::UnicobrosDeviceCompany),
      texto("SuperPosHost", &C::SuperPosHost),
      protegido("SuperPosAccessToken", &C::SuperPosAccessToken),
      texto("DireccionCreditoMutual", &C::DireccionCreditoMutual),
      protegido("AutorizacionCreditoMutual", &C::AutorizacionCreditoMutual),
      flag("UsarPOSBac", &C::UsarPOSBac, false),
      texto("TerminalBacPOSID", &C::TerminalBacPOSID),
      texto("PuertoSerialPOSBac", &C::PuertoSerialPOSBac, "", kEscribir),
      flag("Cashlogy", &C::Cashlogy, false),
      texto("CashlogyIP", &C::CashlogyIP, "127.0.0.1"),
      entero("CashlogyEsperaCobroMs", &C::CashlogyEsperaCobroMs, "600000"),
      entero("CashlogyEsperaMs", &C::CashlogyEsperaMs, "10000"),
      texto("RutaEMVInterop", &C::RutaEMVInterop),
      texto("PaywayTerminalID", &C::PaywayTerminalID),
      flag("LimpiarOperacionesPendientesPayway", &C::LimpiarOperacionesPendientesPayway, true),
      texto("URLPayway", &C::URLPayway, "https://api.payway.com.ar"),
      protegido("PaywayCredenciales", &C::PaywayCredenciales),
      texto("URLUnicobros", &C::URLUnicobros, "https://api.unicobros.com.ar"),

      // 13. Electronic invoicing.
      protegido("AFIPTOKEN", &C::AFIPTOKEN),
      protegido("AFIPSIGN", &C::AFIPSIGN),
      protegido("AFIPTOKENPERSONA", &C::AFIPTOKENPERSONA),
      protegido("AFIPSIGNPERSONA", &C::AFIPSIGNPERSONA),
      texto("AFIPEXPIRATION", &C::AFIPEXPIRATION),
      texto("AFIPEXPIRATIONPERSONA", &C::AFIPEXPIRATIONPERSONA),
      texto("AFIPCAEA1Q", &C::AFIPCAEA1Q),
      texto("AFIPCAEA2Q", &C::AFIPCAEA2Q),
      texto("AFIPCAEA1QFECHA", &C::AFIPCAEA1QFECHA),
      texto("AFIPCAEA2QFECHA", &C::AFIPCAEA2QFECHA),
      texto("AFIPCAEA1QVIGENCIA", &C::AFIPCAEA1QVIGENCIA),
      texto("AFIPCAEA2QVIGENCIA", &C::AFIPCAEA2QVIGENCIA),
      flag("InformarCAEADeFondo", &C::InformarCAEADeFondo, false),
      texto("AFIPWSAAProduccion", &C::AFIPWSAAProduccion, kWSAAProduccion.c_str()),
      texto("AFIPWSAAHomologacion", &C::AFIPWSAAHomologacion, kWSAAHomologacion.c_str()),
      texto("AFIPWSFEProduccion", &C::AFIPWSFEProduccion, kWSFEProduccion.c_str()),
      texto("AFIPWSFEHomologacion", &C::AFIPWSFEHomologacion, kWSFEHomologacion.c_str()),
      texto("AFIPA5Produccion", &C::AFIPA5Produccion, kA5Produccion.c_str()),
      texto("AFIPWSMTXCAProduccion", &C::AFIPWSMTXCAProduccion, kWSMTXCAProduccion.c_str()),
      texto("AFIPWSMTXCAHomologacion", &C::AFIPWSMTXCAHomologacion, kWSMTXCAHomologacion.c_str()),
      texto("LineaValidacionPanama", &C::LineaValidacionPanama),

      // 14. Backups, clean-up and downloaded data.
      texto("HoraBackup", &C::HoraBackup, "02:00"),
      texto("IdConfiguracion", &C::IdConfiguracion, ""),
      texto("NombreUltimoBackup", &C::NombreUltimoBackup),
      protegido("TokenClima", &C::TokenClima),
      texto("TokenClimaUltimoDescargado", &C::TokenClimaUltimoDescargado),
      texto("Billetes", &C::Billetes),
      texto("BilletesUltimoDescargado", &C::BilletesUltimoDescargado),
      entero("CantidadDeBackup", &C::CantidadDeBackup, "9999"),
      entero("DiasDatosALimpiar", &C::DiasDatosALimpiar, "60"),
      flag("LimpiarDatosViejos", &C::LimpiarDatosViejos, false),
      flag("LimpiarDatosAlIniciar", &C::LimpiarDatosAlIniciar, false),

      // 15. The maker's cloud service.
      texto("URLApi", &C::URLApi, kUrlApi.c_str()),
      texto("URLWeb", &C::URLWeb, "https://www.kestrova.com"),
      texto("CertificadosCAApi", &C::CertificadosCAApi),
      texto("URLFEPanamaProduccion", &C::URLFEPanamaProduccion, "https://api.efacturapanama.com/mdl18/"),
      texto("URLFEPanamaPruebas", &C::URLFEPanamaPruebas, "https://api-pruebas.efacturapanama.com/mdl18/"),
      texto("CertificadosCAFEPanama", &C::CertificadosCAFEPanama),
      texto("DireccionConsultaCUFE", &C::DireccionConsultaCUFE, "https://dgi-fep.mef.gob.pa"),
      texto("URLServicioFavicon", &C::URLServicioFavicon, "https://www.google.com"),
      texto("URLPadronContribuyentes", &C::URLPadronContribuyentes, "https://padron.kestrova.com.ar"),
      texto("HostProxyImagenes", &C::HostProxyImagenes, kHostProxyImagenesPorDefecto),
      texto("VectorAESPaginaMesas", &C::VectorAESPaginaMesas, "KestrovaPagoWeb1"),
      texto("URLActualizaciones", &C::URLActualizaciones, kUrlActualizaciones.c_str()),
      texto("CertificadosCAActualizaciones", &C::CertificadosCAActualizaciones),

      // 16. Local network services.
      entero("PuertoImpresorasRed", &C::PuertoImpresorasRed, "9100"),
      entero("PuertoVerificadorPrecios", &C::PuertoVerificadorPrecios, "9101"),
      texto("DireccionVerificadorPrecios", &C::DireccionVerificadorPrecios, "0.0.0.0"),
      entero("PuertoCustomerDisplay", &C::PuertoCustomerDisplay, "8080"),
      entero("PuertoServidorHTTP", &C::PuertoServidorHTTP, "8000"),
      texto("VendedorEmparejamientoLAN", &C::VendedorEmparejamientoLAN),
      protegido("CodigoEmparejamientoLAN", &C::CodigoEmparejamientoLAN),

      // 17. Outside services of the background checks and the token refresh.
      texto("URLHoraInternet", &C::URLHoraInternet, kUrlHora.c_str()),
      texto("DireccionZeroConfig", &C::DireccionZeroConfig, "255.255.255.255"),
      entero("PuertoZeroConfig", &C::PuertoZeroConfig, "8000"),
      texto("URLPedidosYa", &C::URLPedidosYa, "https://integration.pedidosya.com"),
      protegido("ClientSecretPedidosYa", &C::ClientSecretPedidosYa),
      texto("URLMercadoPago", &C::URLMercadoPago, "https://api.mercadopago.com"),
      texto("URLMercadoPagoPoint", &C::URLMercadoPagoPoint, "https://mobile.mercadopago.com"),
      texto("PlatformIdMercadoPago", &C::PlatformIdMercadoPago),
      texto("URLQRBind", &C::URLQRBind),
      texto("QRBindEntidad", &C::QRBindEntidad),
      protegido("QRBindSubscriptionKey", &C::QRBindSubscriptionKey),
      texto("URLYappy", &C::URLYappy),
  };
}

// The text of an error that reached a handler, for its log line.
std::string Mensaje(const std::exception& e) { return e.what(); }

}  // namespace

// ---------------------------------------------------------------------------

const std::vector<TClaveConfiguracion>& CatalogoConfiguracion() {
  static const std::vector<TClaveConfiguracion> catalogo = ArmarCatalogo();
  return catalogo;
}

// Our own values carry a mark and a check, so they are told apart for
// certain: the mark, then the protection of sixteen check digits (from the
// SHA-256 of the text) followed by the text. A marked value that does not
// turn back and check out was protected under another key or is damaged: it
// counts as empty. A value without the mark is of a file written earlier:
// either the older protected form (the protection of the text alone, with no
// check) or a plain value from before the protection. It is taken as
// protected only when it turns back as AbrirSinMarca requires; a text as
// short as a few characters cannot show that with any certainty (a plain
// "9999" turns back into three printable characters under some keys), so
// below kMinimoFormaSinMarca bytes a value without the mark is always plain.
// Longer plain values pass for protected only by chance, below one in
// 10000 even for a sixteen-character text of the Base64 alphabet, and never
// a value with a character outside it (a JWT, a hyphenated key). Plain
// values are used as they are; the next save protects them.
std::string LeerTextoProtegido(const std::string& guardado, const std::string& clave) {
  if (guardado.empty() || !EnlacesCore.DesprotegerTexto) return "";
  const std::string marca = kMarcaTextoProtegido;
  if (guardado.starts_with(marca)) {
    if (std::optional<std::string> texto = AbrirMarcado(guardado.substr(marca.size()))) return *texto;
    LogDebug("Valor protegido de la configuracion que no se puede leer (otra clave o dañado), se toma vacio: " +
             clave);
    return "";
  }
  if (std::optional<std::string> texto = AbrirSinMarca(guardado)) return *texto;
  return guardado;
}

std::string NuevoAppID() {
  // A version-4 GUID: 122 random bits.
  std::random_device rd;
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t r = rd();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : b) {
    s += kHex[c >> 4];
    s += kHex[c & 0x0F];
  }
  return s;
}

bool EsJSONValido(const std::string& archivo) {
  try {
    if (!Existe(archivo)) return false;
    auto j = IntentarTextoAJson(LeerArchivoCompleto(archivo), nullptr, TOpcionesJSON{}.PermitirComentarios);
    return j && j->is_object();
  } catch (...) {
    LogExcepcion("EsJSONValido/" + archivo);
    return false;
  }
}

bool PreguntarSiNo(const std::string& mensaje, const std::string& titulo) {
  return EnlacesCore.PreguntarSiNo ? EnlacesCore.PreguntarSiNo(mensaje, titulo) : false;
}

std::string FormatearReal9(double valor) {
  char b[400];
  auto [fin, ec] = std::to_chars(b, b + sizeof b, valor, std::chars_format::fixed, 9);
  if (ec != std::errc()) return std::to_string(valor);
  std::string s(b, fin);
  const size_t punto = s.find('.');
  if (punto != std::string::npos) {
    size_t ultimo = s.find_last_not_of('0');
    if (ultimo == punto) --ultimo;
    s.erase(ultimo + 1);
    if (s.find('.') != std::string::npos) s[s.find('.')] = SeparadorDecimal();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string VersionDelPrograma() {
  const std::string v = kVersionPrograma;
  return v.empty() ? std::string("No build information available") : v;
}

void LeerConfiguracion() {
  TGuardaBloqueo bloqueo(BloqueoConfiguracion);
  ConfiguracionActual = std::make_unique<TArchivoConfiguracion>();
  try {
    ConfiguracionActual->CargarConfig();
  } catch (...) {
    ConfiguracionActual.reset();
    throw;
  }
  ConfiguracionActual.reset();
}

// ---------------------------------------------------------------------------
// TArchivoConfiguracion.

void TArchivoConfiguracion::EscribirTexto(const std::string& clave, const std::string& texto) {
  Config->SetValue("/" + Perfil + "/" + clave, texto);
  if (Perfil != "local") Config->SetValue("/local/" + clave, texto);
}

void TArchivoConfiguracion::EscribirReal(const std::string& clave, double valor) {
  EscribirTexto(clave, FormatearReal9(valor));
}

void TArchivoConfiguracion::LeerValores() {
  const std::string base = "/" + Perfil + "/";
  auto texto = [&](const char* clave, const std::string& porDefecto) {
    return Config->GetValue(base + clave, porDefecto);
  };

  // Keys with rules of their own.
  LocalPOS.appID = texto("appID", NuevoAppID());
  if (std::string s = texto("lastuser", ""); !s.empty() && LocalPOS.lastuser.empty()) LocalPOS.lastuser = s;
  // Still protected: the login form turns it back.
  if (std::string s = texto("lastpass", ""); !s.empty() && LocalPOS.ContrasenaGuardada.empty())
    LocalPOS.ContrasenaGuardada = s;
  // Once on while the program runs, a later load does not turn it off.
  if (!LocalPOS.SincronizarTodo) LocalPOS.SincronizarTodo = texto("SincronizarTodo", "F") == "T";
  LocalPOS.LeftPanel = Config->GetValue(base + "LeftPanel", AnchoPanel);
  KeyboardWidth = Config->GetValue(base + "KeyboardWidth", int32_t{650});
  KeyboardHeight = Config->GetValue(base + "KeyboardHeight", int32_t{250});
  URLTiendaNube = texto("URLTiendaNube", "https://api.tiendanube.com/v1/");
  CertificadosCATiendaNube = texto("CertificadosCATiendaNube", "");
  CertificadosCAPedidosYa = texto("CertificadosCAPedidosYa", "");

  for (const TClaveConfiguracion& k : CatalogoConfiguracion()) {
    if (!(k.Uso & kLeer)) continue;
    const std::string ruta = base + k.Nombre;
    std::visit(Visitante{
                   [&](bool C::*f) { LocalPOS.*f = Config->GetValue(ruta, std::string(k.Defecto)) == "T"; },
                   [&](int32_t C::*f) { LocalPOS.*f = Config->GetValue(ruta, EnteroDe(k.Defecto)); },
                   [&](double C::*f) { LocalPOS.*f = Config->GetValue(ruta, RealDe(k.Defecto)); },
                   [&](std::string C::*f) {
                     const std::string s = Config->GetValue(ruta, std::string(k.Defecto));
                     LocalPOS.*f = k.Protegida ? LeerTextoProtegido(s, k.Nombre) : s;
                   },
                   // A new list each time, filled from the stored lines.
                   [&](std::vector<std::string> C::*f) { LocalPOS.*f = PartirLineas(Config->GetValue(ruta, "")); },
               },
               k.Campo);
  }

  if (EnlacesCore.AplicarDatosEmpresaLocales) EnlacesCore.AplicarDatosEmpresaLocales();

  // The decimals of a scale barcode's amount lie among the 12 digits before
  // its check digit; a stored value outside 0 to 12 (a hand-edited or damaged
  // file) would feed the barcode arithmetic absurd field positions, so the
  // default stands in for it.
  if (LocalPOS.CodeBarDecimales < 0 || LocalPOS.CodeBarDecimales > 12) {
    LogError("CargarConfig: CodeBarDecimales fuera de rango (" + std::to_string(LocalPOS.CodeBarDecimales) +
             "), se usa 2");
    LocalPOS.CodeBarDecimales = 2;
  }
  // The button scale multiplies pixel sizes (a quick-access tile is 92
  // pixels times it): a stored value that is negative, not a number, or
  // makes a tile beyond any screen (3e7) gives the default instead.
  if (!(LocalPOS.PanelButtonSize >= 0) || !PixelesDesdeReal(LocalPOS.PanelButtonSize * 92)) {
    char valor[32];
    std::snprintf(valor, sizeof valor, "%g", LocalPOS.PanelButtonSize);
    LogError(std::string("CargarConfig: PanelButtonSize fuera de rango (") + valor + "), se usa 1");
    LocalPOS.PanelButtonSize = 1;
  }
  if (LocalPOS.CantidadDeVentasSinPermisos > 10) LocalPOS.CantidadDeVentasSinPermisos = 10;
  if (LocalPOS.CantidadDeVentasSinPermisos <= 0) LocalPOS.CantidadDeVentasSinPermisos = 1;

  // No ticket printer configured: take an installed one that looks like it.
  // The stored paper then overrides the paper this sets.
  if (RecortarBlancos(LocalPOS.Impresora).empty()) {
    LocalPOS.Impresora = BuscarImpresoraTicket();
    if (!RecortarBlancos(LocalPOS.Impresora).empty()) {
      LocalPOS.UsarImpresoraPOS = true;
      LocalPOS.TipoImpresion = 1;
      LocalPOS.PapelImpresoraPOS = 0;
    }
  }
  LocalPOS.PapelImpresoraPOS = Config->GetValue(base + "PapelImpresoraPOS", int32_t{0});
  if (LocalPOS.PapelImpresoraPOS == 0) LocalPOS.AnchoLineaImpresora = 42;
  if (LocalPOS.PapelImpresoraPOS == 1) LocalPOS.AnchoLineaImpresora = 32;

  LocalPOS.ProtocoloImpresora = ProtocoloActual(LocalPOS.ProtocoloImpresora);

  if (RecortarBlancos(LocalPOS.ImpresoraPOSComanda).empty()) LocalPOS.ImpresoraPOSComanda = BuscarImpresoraTicket();

  if (LocalPOS.CashlogyIP.empty()) LocalPOS.CashlogyIP = "127.0.0.1";
  // Asked again at every start; written under its own key, never read.
  LocalPOS.PreguntarVinculacionTavolin = true;
}

void TArchivoConfiguracion::EscribirValores() {
  for (const TClaveConfiguracion& k : CatalogoConfiguracion()) {
    if (!(k.Uso & kEscribir)) continue;
    std::visit(Visitante{
                   [&](bool C::*f) { EscribirTexto(k.Nombre, BoolATF(LocalPOS.*f)); },
                   [&](int32_t C::*f) {
                     if (k.ComoReal)
                       EscribirReal(k.Nombre, LocalPOS.*f);
                     else
                       EscribirTexto(k.Nombre, std::to_string(LocalPOS.*f));
                   },
                   [&](double C::*f) { EscribirReal(k.Nombre, LocalPOS.*f); },
                   [&](std::string C::*f) {
                     EscribirTexto(k.Nombre, k.Protegida ? TextoProtegidoParaGuardar(LocalPOS.*f) : LocalPOS.*f);
                   },
                   [&](std::vector<std::string> C::*f) { EscribirTexto(k.Nombre, UnirLineas(LocalPOS.*f)); },
               },
               k.Campo);
  }

  // The running program's version, not the one read.
  EscribirTexto("ChangeLog", LocalPOS.VersionPrograma);
  EscribirTexto("lastpass", LocalPOS.RecordarContrasena ? ContrasenaParaGuardar(LocalPOS.lastpass) : "");
  EscribirTexto("lasttime", FechaAISO(Now()));
  // The toggles as the main window last set them in this run; empty when
  // never touched, which reads back as off.
  EscribirTexto("fullscreen", LocalPOS.fullscreenTexto);
  EscribirTexto("offline", LocalPOS.offlineTexto);
  EscribirTexto("sincromanual", LocalPOS.sincromanualTexto);
  EscribirTexto("LeftPanel", LocalPOS.LeftPanelTexto);

  // The bounds only while the main window exists; otherwise the stored ones
  // stay.
  std::optional<TGeometriaVentana> g;
  if (EnlacesCore.GeometriaVentanaPrincipal) g = EnlacesCore.GeometriaVentanaPrincipal();
  if (g) {
    EscribirTexto("LeftPanel", std::to_string(g->LeftPanel));
    EscribirTexto("NormalLeft", std::to_string(g->NormalLeft));
    EscribirTexto("NormalTop", std::to_string(g->NormalTop));
    EscribirTexto("NormalWidth", std::to_string(g->NormalWidth));
    EscribirTexto("NormalHeight", std::to_string(g->NormalHeight));
    EscribirTexto("RestoredLeft", std::to_string(g->RestoredLeft));
    EscribirTexto("RestoredTop", std::to_string(g->RestoredTop));
    EscribirTexto("RestoredWidth", std::to_string(g->RestoredWidth));
    EscribirTexto("RestoredHeight", std::to_string(g->RestoredHeight));
    EscribirTexto("WindowState", std::to_string(g->WindowState));
  }
}

bool TArchivoConfiguracion::CargarIntento(const std::string& archivo) {
  int intentos = 0;
  bool exito = false;
  while (!exito && intentos < 3) {
    ++intentos;
    try {
      Config = std::make_unique<TJSONConfig>();
      // The compact controls keep their settings under the same account.
      PerfilLite = CuentaActual.Get();
      Perfil = PerfilActual();
      AnchoPanel = CalcularAnchoPanel();
      Config->SetFilename(archivo);
      Config->OpenKey("/" + Perfil, true);
      LocalPOS.VersionPrograma = VersionDelPrograma();
      LeerValores();
      exito = true;
    } catch (const std::exception& e) {
      LogDebug("Error loading config (attempt " + std::to_string(intentos) + "): " + Mensaje(e));
      if (intentos < 3) Esperar(intentos * 100);
    }
    Config.reset();
  }
  return exito;
}

void TArchivoConfiguracion::CrearConfigNueva(const std::string& archivo) {
  try {
    // A fresh document written over whatever stands at the name in one
    // atomic step (a damaged file is never loaded, nor deleted first).
    Config = std::make_unique<TJSONConfig>();
    PerfilLite = CuentaActual.Get();
    Perfil = PerfilActual();
    const std::string base = "/" + Perfil + "/";
    Config->SetValue(base + "appID", NuevoAppID());
    Config->SetValue(base + "PermitirCobrarTicket", "T");
    Config->SetValue(base + "PermitirCerrarMesa", "T");
    Config->GuardarComo(archivo);
  } catch (const std::exception& e) {
    LogDebug("Error creating new config file: " + Mensaje(e));
  }
  if (Config) Config->DescartarCambios();
  Config.reset();
}

void TArchivoConfiguracion::CargarConfig() {
  const std::string dir = ObtenerDirectorioApp();
  const std::string archivo = dir + "config.json";
  const std::string copiaSimple = dir + "config_backup.json";
  auto numerada = [&](int i) { return dir + "config.back" + std::to_string(i); };

  TGuardaBloqueo bloqueo(BloqueoConfiguracion);
  try {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      fs::create_directory(dir, ec);
      if (ec) {
        const std::string m = ec.message();
        LogDebug("Error creating application directory: " + m);
        throw Exception("No se puede crear la carpeta " + dir + ": " + m);
      }
    }

    bool ok = false;
    if (EsJSONValido(archivo)) ok = CargarIntento(archivo);

    if (!ok && Existe(copiaSimple) && EsJSONValido(copiaSimple)) {
      try {
        if (CopiarArchivoAtomico(copiaSimple, archivo)) {
          LogDebug("Configuration restored from simple backup");
          ok = CargarIntento(archivo);
        } else {
          LogDebug("Failed to copy from simple backup");
        }
      } catch (const std::exception& e) {
        LogDebug("Error restoring from simple backup: " + Mensaje(e));
      }
    }

    for (int i = 1; !ok && i <= 5; ++i) {
      const std::string copia = numerada(i);
      if (!Existe(copia) || !EsJSONValido(copia)) continue;
      try {
        // Copied over the damaged file in one step, never deleting it first.
        if (CopiarArchivoAtomico(copia, archivo)) {
          LogDebug("Configuration restored from backup #" + std::to_string(i));
          ok = CargarIntento(archivo);
        }
      } catch (const std::exception& e) {
        LogDebug("Error restoring from backup #" + std::to_string(i) + ": " + Mensaje(e));
      }
    }

    if (!ok) {
      LogDebug("Unable to restore from any backup");
      if (!PreguntarSiNo(std::string("No se pueden cargar las preferencias.\n") + kPreguntaArchivoNuevo, "Error"))
        throw Exception("No se pudo cargar ni restaurar la configuración");
      try {
        CrearConfigNueva(archivo);
        ok = CargarIntento(archivo);
      } catch (const std::exception& e) {
        LogDebug("Error creating new config file: " + Mensaje(e));
        throw Exception("No se pudo crear ni cargar la configuración");
      }
    }

    if (ok) {
      try {
        if (!CopiarArchivoAtomico(archivo, copiaSimple)) throw Exception("No se pudo copiar " + archivo);
      } catch (const std::exception& e) {
        LogDebug("Error creating backup copy: " + Mensaje(e));
      }
    }
  } catch (const std::exception& e) {
    LogDebug("Critical error in CargarConfig: " + Mensaje(e));
    if (PreguntarSiNo("No se pueden cargar las preferencias: " + Mensaje(e) + "\n" + kPreguntaArchivoNuevo,
                      "Error")) {
      CrearConfigNueva(archivo);
      CargarIntento(archivo);
    }
  }
}

bool TArchivoConfiguracion::GuardarConfig() {
  bool hecho = false;
  try {
    const std::string dir = ObtenerDirectorioApp();
    const std::string archivo = dir + "config.json";
    const std::string temporal = dir + "config.temp.json";
    const std::string previo = dir + "config.backup.json";
    auto numerada = [&](int i) { return dir + "config.back" + std::to_string(i); };

    std::unique_lock<TBloqueoRecursivo> bloqueo(BloqueoConfiguracion);
    for (int intento = 1; intento <= 3 && !hecho; ++intento) {
      bool fallo = false;
      std::string mensaje;
      try {
        // The file before the save gets a second name; config.json itself
        // stays in place until the new one replaces it.
        if (Existe(archivo) && !EnlazarArchivoAtomico(archivo, previo))
          LogDebug("Error creating temporary backup: no se pudo copiar " + archivo);

        Config = std::make_unique<TJSONConfig>();
        Perfil = PerfilActual();
        if (Existe(previo)) {
          try {
            Config->SetFilename(previo);
          } catch (const std::exception& e) {
            LogDebug("Error loading from backup: " + Mensaje(e));
          }
        }

        EscribirValores();

        // The document just built goes to the temporary file as it is: not
        // reloaded, not emptied, whatever stood there before.
        Borrar(temporal);
        Config->GuardarComo(temporal);

        if (EsJSONValido(temporal)) {
          Config.reset();
          if (Renombrar(temporal, archivo)) {
            hecho = true;
            // Oldest first, each copy taking its new number by an atomic
            // replace, so every number that held a file keeps holding one.
            for (int i = 5; i >= 2; --i)
              if (Existe(numerada(i - 1))) EnlazarArchivoAtomico(numerada(i - 1), numerada(i));
            if (!CopiarArchivoAtomico(archivo, numerada(1))) throw Exception("No se pudo copiar " + archivo);
            Borrar(previo);
          } else {
            LogDebug("Error renaming temporary file to final config");
            if (Existe(previo)) Renombrar(previo, archivo);
          }
        } else {
          LogDebug("Invalid JSON detected in temporary file");
          if (Existe(previo)) Renombrar(previo, archivo);
        }
      } catch (const std::exception& e) {
        fallo = true;
        mensaje = Mensaje(e);
      }

      // A store left by a failed attempt must not write its half-built
      // document anywhere when it goes.
      if (Config) Config->DescartarCambios();
      Config.reset();
      Borrar(temporal);

      if (!fallo) continue;
      LogDebug("Error saving config (attempt " + std::to_string(intento) + "): " + mensaje);
      // Recovery only when the new file did not take its place: once it has,
      // putting an older file back would undo the save.
      if (intento == 3 && !hecho) {
        bool restaurado = false;
        if (Existe(previo) && EsJSONValido(previo)) {
          try {
            if (!Renombrar(previo, archivo)) throw Exception("No se pudo renombrar " + previo);
            restaurado = true;
            LogDebug("Restored from temporary backup");
          } catch (const std::exception& e) {
            LogDebug("Error restoring from temporary backup: " + Mensaje(e));
          }
        }
        for (int i = 1; !restaurado && i <= 5; ++i) {
          if (!Existe(numerada(i)) || !EsJSONValido(numerada(i))) continue;
          try {
            if (!CopiarArchivoAtomico(numerada(i), archivo)) throw Exception("No se pudo copiar " + numerada(i));
            restaurado = true;
            LogDebug("Restored from backup #" + std::to_string(i));
          } catch (const std::exception& e) {
            LogDebug("Error restoring from backup #" + std::to_string(i) + ": " + Mensaje(e));
          }
        }
        if (restaurado) {
          try {
            bloqueo.unlock();
            CargarConfig();
            bloqueo.lock();
            hecho = true;
            LogDebug("Successfully loaded restored configuration");
          } catch (const std::exception& e) {
            if (!bloqueo.owns_lock()) bloqueo.lock();
            LogDebug("Error loading restored configuration: " + Mensaje(e));
          }
        }
      }
      Esperar(intento * 100);
    }
  } catch (const std::exception& e) {
    LogDebug("Critical error in GuardarConfig: " + Mensaje(e));
    return false;
  }
  return hecho;
}
