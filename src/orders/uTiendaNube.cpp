/*
 * Fetches the paid orders of a Tienda Nube store and stores the ones not yet known as local
 * orders. THiloTiendaNube::Execute waits for the Sincronizar flag, takes a copy of the settings
 * with DestinoTiendaNube and calls Descargar, which walks the result pages and hands each order to
 * ProcesarOrdenTiendaNube. Errors are logged where they occur: a failed page ends the walk, while
 * a failed order is skipped and the next one goes on. An order already stored locally is not
 * imported again, whether or not the store was told about it.
 */
#include "orders/uTiendaNube.h"

#include <charconv>
#include <mutex>
#include <set>
#include <vector>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kPrefijoError = "Exception de Orders Tienda Nube: ";

void RegistrarError(const std::string& texto) { LogDebug(kPrefijoError + texto); }

// Gives "HTTP 404 Not Found", or just "HTTP 404" when the server sent no reason text.
std::string ErrorEstado(const TClienteHttp& c) {
  return "HTTP " + std::to_string(c.Estado()) + (c.Razon().empty() ? "" : " " + c.Razon());
}

// Applied to each new client before its request, so a silent server or an endless body cannot hold
// the download thread indefinitely.
void Tiempos(TClienteHttp& c) {
  c.TiempoConexion = 10000;
  c.TiempoLecturaEscritura = 60000;
  c.TamanoMaximoCuerpo = 64 * 1024 * 1024;
}

// "scheme://host:port" in lower case, the default port filled in; "" when
// the address cannot be read.
std::string Origen(const std::string& url) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return "";
  const std::string esquema = AMinusculas(url.substr(0, sep));
  const size_t inicio = sep + 3;
  // The host part ends at the first slash, question mark or hash, so an address without a path is
  // read correctly too.
  const size_t fin = url.find_first_of("/?#", inicio);
  std::string autoridad = url.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio);
  // Anything before "@" is user information, not the host. Left in, it could make a foreign host
  // look like the store's.
  if (const size_t arroba = autoridad.rfind('@'); arroba != std::string::npos) autoridad.erase(0, arroba + 1);
  std::string host = autoridad, puerto;
  const size_t cierre = autoridad.rfind(']');
  const size_t dosPuntos = autoridad.rfind(':');
  // A colon inside the brackets of an IPv6 host belongs to the address. In "[::1]:8080" the last
  // colon lies after "]" and starts the port; in "[::1]" it does not, and the whole text is the
  // host.
  if (dosPuntos != std::string::npos && (cierre == std::string::npos || dosPuntos > cierre)) {
    host = autoridad.substr(0, dosPuntos);
    puerto = autoridad.substr(dosPuntos + 1);
  }
  if (host.empty()) return "";
  // Filling in the default port makes an address with ":443" equal to the same https address
  // without it. Other schemes have no default here and count as unreadable.
  if (puerto.empty()) {
    if (esquema == "https")
      puerto = "443";
    else if (esquema == "http")
      puerto = "80";
    else
      return "";
  }
  if (puerto.find_first_not_of("0123456789") != std::string::npos) return "";
  return esquema + "://" + AMinusculas(host) + ":" + puerto;
}

// The product of a store line: by its code, else the generic product.
std::string ProductoDeLinea(const TAjustesPedidoImportado& a, const std::string& sku) {
  std::string id;
  if (!sku.empty())
    id = ObtenerValorTabla("id", "Productos", "sCodProducto = ?", {TParametroSQL(1, TValor::Texto(sku))});
  if (id.empty()) id = ProductoGenericoPedidos(a);
  return id;
}

}  // namespace

// Returns a copy of everything a download needs, so later changes of the settings do not affect
// one already running. The two locks are taken one after the other, never together. The result is
// empty when the reception is switched off or the user id or token is missing.
std::optional<TDestinoTiendaNube> DestinoTiendaNube() {
  TDestinoTiendaNube d;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    if (!LocalPOS.RecibirPedidosDeTiendaNube) return std::nullopt;
    d.ListaDePrecios = LocalPOS.TiendaNubeListaDePrecios;
  }
  {
    // The company's columns are written under the context lock.
    TGuardaBloqueo l(BloqueoDatosPOS);
    d.UserId = LocalPOS.sTiendaNubeUserId;
    d.Token = LocalPOS.sTiendaNubeAccessToken;
  }
  if (d.UserId.empty() || d.Token.empty()) return std::nullopt;
  d.Base = URLTiendaNube.Get();
  d.CertificadosCA = CertificadosCATiendaNube.Get();
  d.Ajustes = AjustesPedidoImportado();
  return d;
}

// Adds the slash only when the base lacks it, so both ways of writing the setting work. `ruta`
// must bring its own leading slash: a base ending in "v1", user "77" and "/orders" give
// "v1/77/orders".
std::string DireccionTiendaNube(const TDestinoTiendaNube& d, const std::string& ruta) {
  std::string b = d.Base;
  if (b.empty() || b.back() != '/') b += '/';
  return b + TClienteHttp::CodificarURL(d.UserId) + ruta;
}

// Puts the store's token into the client's headers, so a client prepared here must only be pointed
// at the store's own origin.
void PrepararClienteTiendaNube(TClienteHttp& c, const TDestinoTiendaNube& d) {
  c.CertificadosCA = d.CertificadosCA;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.EstablecerCabecera("Accept", "application/json");
  c.EstablecerCabecera("Authentication", "bearer " + d.Token);
  c.EstablecerCabecera("User-Agent", "Kestrova (5370)");
}

// List 2 gives "rPrecioU2" and list 9 "rPrecioU9"; 0, 1, 10 or a negative number falls back to
// "rPrecioU".
std::string ColumnaPrecioTiendaNube(int lista) {
  return lista >= 2 && lista <= 9 ? "rPrecioU" + std::to_string(lista) : "rPrecioU";
}

// Collects the text between "<" and ">". A new "<" restarts the piece, and one that is never
// closed adds nothing: "<a<b>; <c" gives "b".
std::string ExtraerURL(const std::string& texto) {
  std::string r, pieza;
  bool abierto = false;
  for (char ch : texto) {
    if (ch == '<') {
      abierto = true;
      pieza.clear();
    } else if (ch == '>') {
      if (abierto) r += pieza;
      abierto = false;
    } else if (abierto) {
      pieza += ch;
    }
  }
  return r;
}

// Splits the Link header at its commas and returns the address of the part marked rel="next". From
// '<p2>; rel="next", <p9>; rel="last"' it returns "p2". On the last page no part carries the mark
// and the result is empty, which ends the walk.
std::string ObtenerNext(const std::string& link) {
  const std::string valor = RecortarBlancos(link);
  LogDebug("TiendaNube ObtenerNext " + valor);
  size_t inicio = 0;
  for (;;) {
    const size_t coma = valor.find(',', inicio);
    const std::string parte = valor.substr(inicio, coma == std::string::npos ? std::string::npos : coma - inicio);
    if (parte.find("rel=\"next\"") != std::string::npos) {
      LogDebug("TiendaNube ObtenerNext sa " + parte);
      const std::string url = RecortarBlancos(ExtraerURL(parte));
      LogDebug("TiendaNube ObtenerNext url " + url);
      return url;
    }
    if (coma == std::string::npos) return "";
    inicio = coma + 1;
  }
}

// An unreadable address matches nothing, not even another unreadable one, as both would otherwise
// compare as equal empty texts.
bool MismoOrigenURL(const std::string& a, const std::string& b) {
  const std::string oa = Origen(a);
  return !oa.empty() && oa == Origen(b);
}

void RecorrerPaginasTiendaNube(const TDestinoTiendaNube& d, const std::string& primera,
                               const std::function<void(const ordered_json&)>& pagina,
                               const std::function<bool()>& detener) {
  std::set<std::string> pedidas;
  std::string url = primera;
  // The stop request is looked at between pages; a request already under way is finished or times
  // out first.
  while (!url.empty() && !(detener && detener())) {
    std::string siguiente;
    try {
      // Recorded before the request, so a page whose "next" points back to itself is recognised as
      // a repeat below.
      pedidas.insert(url);
      LogDebug(url);
      TClienteHttp c;
      Tiempos(c);
      PrepararClienteTiendaNube(c, d);
      c.Get(url);
      if (c.Estado() != 200) throw Exception(ErrorEstado(c));
      const ordered_json json = TextoAJson(c.Cuerpo());
      // A missing or unreadable header only means there is no further page; the orders of this one
      // are still processed.
      try {
        siguiente = ObtenerNext(c.CabeceraRespuesta("Link"));
      } catch (...) {
        siguiente.clear();
      }
      // The token goes to the store only, and no page is asked twice.
      if (!siguiente.empty() && !MismoOrigenURL(siguiente, d.Base)) {
        RegistrarError("la página siguiente no es de la tienda configurada: " + siguiente);
        siguiente.clear();
      } else if (pedidas.count(siguiente) != 0) {
        RegistrarError("la página siguiente ya fue descargada: " + siguiente);
        siguiente.clear();
      }
      LogDebug("Next: " + siguiente);
      // Called after the next address has been worked out and checked. If it throws, the catch
      // clears that address, so the walk ends instead of going on past a page that failed.
      pagina(json);
    } catch (const std::exception& e) {
      siguiente.clear();
      RegistrarError(e.what());
    }
    url = siguiente;
  }
}

// ---------------------------------------------------------------------------

THiloTiendaNube::THiloTiendaNube() : TThread(true, 4 * 1024 * 1024) {}

// Stops the thread while its object still exists, since Execute uses the members until it returns.
THiloTiendaNube::~THiloTiendaNube() { TerminarYEsperar(); }

void THiloTiendaNube::Execute() {
  while (!Terminated()) {
    // While no usable settings exist the flag stays set, so a pending request is served once they
    // are complete.
    if (Sincronizar.load()) {
      if (const auto d = DestinoTiendaNube()) {
        // Cleared before the download, not after it: a request made while one is running sets the
        // flag again and gets its own pass.
        Sincronizar = false;
        try {
          Descargar(*d);
        } catch (const std::exception& e) {
          RegistrarError(e.what());
        }
      }
    }
    Pausa(IntervaloMs);
  }
}

// Waits here as well as in the base destructor. Descargar is overridden in this class and uses
// Aviso, so the thread must have ended before this part of the object is destroyed.
TTiendaNube::~TTiendaNube() { TerminarYEsperar(); }

void TTiendaNube::Descargar(const TDestinoTiendaNube& d) {
  // Handing over Terminated lets a closing program leave between two pages or two orders.
  DescargarOrdenesTiendaNube(d, Aviso, [this] { return Terminated(); });
}

// ---------------------------------------------------------------------------

Currency ImporteTiendaNube(const ordered_json& valor) {
  // Amounts may arrive as JSON numbers or as text. Null, other types and blank text count as zero,
  // but text that is not entirely a number throws, so the order is not stored with a wrong amount:
  // "12.50" is read as 12.5, while "12,50" stops at the comma and is refused.
  if (valor.is_number()) return Currency::FromDouble(valor.get<double>());
  if (!valor.is_string()) return Currency();
  const std::string texto = RecortarBlancos(valor.get<std::string>());
  if (texto.empty()) return Currency();
  double v = 0;
  const char* fin = texto.data() + texto.size();
  // from_chars ignores the system locale, so the decimal point is read the same on a machine set
  // to a decimal comma.
  const auto [p, ec] = std::from_chars(texto.data(), fin, v, std::chars_format::fixed);
  if (ec != std::errc() || p != fin) throw Exception("Importe inválido: \"" + texto + "\"");
  return Currency::FromDouble(v);
}

void DescargarOrdenesTiendaNube(const TDestinoTiendaNube& d, const std::function<void()>& aviso,
                                const std::function<bool()>& detener) {
  RecorrerPaginasTiendaNube(
      d, DireccionTiendaNube(d, "/orders?payment_status=paid"),
      [&](const ordered_json& j) {
        // The exception is caught by RecorrerPaginasTiendaNube, which logs it and ends the walk.
        if (!j.is_array()) throw Exception("la lista de órdenes no es un arreglo");
        for (const ordered_json& orden : j) {
          // Leaves only this page; the page loop then asks the same question and stops as well.
          if (detener && detener()) return;
          ProcesarOrdenTiendaNube(d, orden, aviso);
        }
      },
      detener);
}

// Returns true only when the order was stored by this call. Orders already marked or already
// present give false, and so does any failure, which is logged here so that the remaining orders
// continue.
bool ProcesarOrdenTiendaNube(const TDestinoTiendaNube& d, const ordered_json& orden,
                             const std::function<void()>& aviso) {
  try {
    std::string nota;
    if (orden.is_object())
      if (const auto it = orden.find("owner_note"); it != orden.end() && it->is_string()) nota = it->get<std::string>();
    // This is the note MarcarOrdenDescargadaTiendaNube writes, so a marked order is dropped
    // without querying the local tables.
    if (nota == "Descargada") return false;
    const std::string id = IdDatoPedido(orden, "id");
    // The stored row is what stops a second import; the store is not marked.
    if (PedidoImportadoExiste(id)) return false;

    TFilaPedido p = CabeceraPedidoImportado(d.Ajustes, id, TextoDatoPedido(orden, "created_at"), 1, 4);
    p.PonerTexto("sNombre", TextoDatoPedido(orden, "billing_name"));
    if (HayDatoPedido(orden, "user/identityCard")) p.PonerTexto("sDocumento", TextoDatoPedido(orden, "user/identityCard"));
    p.PonerTexto("sDomicilio", TextoDatoPedido(orden, "billing_address") + " " + TextoDatoPedido(orden, "billing_number"));
    p.PonerTexto("sTelefono", TextoDatoPedido(orden, "billing_phone"));
    p.PonerNumero("rMontoPago", ImporteTiendaNube(DatoPedido(orden, "total")).ToDouble());
    p.PonerNumero("rTotBruto", ImporteTiendaNube(DatoPedido(orden, "subtotal")).ToDouble());
    p.PonerNumero("rTotDescuento", ImporteTiendaNube(DatoPedido(orden, "discount")).ToDouble());

    std::vector<TFilaPedido> lineas;
    int n = 0;
    for (const ordered_json& linea : DatoPedido(orden, "products")) {
      // Lines are numbered from 1 in the order the store sends them.
      TFilaPedido l = LineaPedidoImportado(d.Ajustes, IdDatoPedido(linea, "id"), id, ++n);
      const double cantidad = NumeroDatoPedido(linea, "quantity");
      const Currency precio = ImporteTiendaNube(DatoPedido(linea, "price"));
      l.PonerNumero("rCantidad", cantidad);
      l.PonerNumero("rPrecioU", precio.ToDouble());
      l.PonerNumero("rCostoU", precio.ToDouble());
      // Computed from price and quantity, not taken from the store: 2 units at 150.50 give 301.
      l.PonerNumero("rTotal", (precio * Currency::FromDouble(cantidad)).ToDouble());
      const std::string sku = TextoDatoPedido(linea, "sku");
      l.PonerTexto("sCodProducto", sku);
      l.PonerTexto("sNombre", TextoDatoPedido(linea, "name"));
      if (const std::string producto = ProductoDeLinea(d.Ajustes, sku); !producto.empty())
        ProductoEnLineaImportada(l, producto, 21);
      lineas.push_back(std::move(l));
    }
    // Header and lines are saved together once all of them are built. An unreadable amount in any
    // line throws earlier, and nothing of the order is stored.
    GuardarPedidoImportado(d.Ajustes, p, lineas);
    // A note of the merchant's stays: the stored row already stops a second
    // import.
    if (nota.empty()) MarcarOrdenDescargadaTiendaNube(d, id);
  } catch (const std::exception& e) {
    RegistrarError(e.what());
    return false;
  }
  // In its own try because the order is already stored: a failure while notifying is logged and
  // the result stays true.
  try {
    if (aviso) TThread::Synchronize(aviso);
  } catch (const std::exception& e) {
    RegistrarError(e.what());
  }
  return true;
}

// A failure is only logged, as the import does not depend on the mark: at the next download
// PedidoImportadoExiste finds the stored row and skips the order.
void MarcarOrdenDescargadaTiendaNube(const TDestinoTiendaNube& d, const std::string& idOrden) {
  try {
    TClienteHttp c;
    Tiempos(c);
    PrepararClienteTiendaNube(c, d);
    c.Put(DireccionTiendaNube(d, "/orders/" + TClienteHttp::CodificarURL(idOrden)), R"({"owner_note":"Descargada"})");
    // Any 2xx status counts as success here, unlike the page download, which accepts only 200.
    if (c.Estado() < 200 || c.Estado() > 299) throw Exception(ErrorEstado(c));
  } catch (const std::exception& e) {
    RegistrarError(e.what());
  }
}
