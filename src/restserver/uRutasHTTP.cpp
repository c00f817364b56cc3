/*
 * Turns a request URI into a route key and a query list, and looks that key up in three separate
 * places: the allow-lists, the authentication tables and the handler registry. Only the key text
 * joins them, so a new route has to be spelled the same, case included, in each place it needs.
 * The lists and tables never change once built and are read without a lock. The registry and the
 * static-file handler can change while the program runs, and share one reader-writer mutex.
 */
#include "restserver/uRutasHTTP.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace {

// The size test comes first because std::equal reads as many characters from b as a holds. The
// casts to unsigned char are needed because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
bool MismoNombre(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Gives 0 to 15, or -1 for a character that is no hex digit. DecodificarPorcentaje tests for the
// -1 before it combines two digits.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lists as the clients' paths name them; an entry that begins "api/" is
// compared without it.
const char* const kListaGET[] = {
    "api/productos", "api/Productos", "productos", "Productos", "api/familias", "api/clientes",
    "api/clientegenerico", "api/clienteconsumidorfinal", "api/vendedores", "api/pedidos", "api/pedidositems",
    "api/empresas", "api/parametros", "api/mesasocupadas", "api/mesaactualizada", "api/precioproductos",
    "api/rangomesas", "api/promociones", "api/sucursales", "api/tiposcondpago", "api/cuotasxcondpago",
    "api/saldocliente", "api/panelpersonalizable", "api/pedidosweb", "api/panelmesas", "api/buscarEmpresaPorDominio",
    "Empresas/buscarEmpresaPorDominio", "api/buscarSucursalesPorDominio", "Sucursales/buscarSucursalesPorDominio",
    "api/buscarTurnosPorDominioSucursal", "Turnos/buscarTurnosPorDominioSucursal", "api/buscarFamiliasPorDominio",
    "Familias/buscarFamiliasPorDominio", "api/buscarPromocionesPorDominio", "Promociones/buscarPromocionesPorDominio",
    "api/buscarOpcionalesPorProducto", "Productos/buscarOpcionalesPorProducto", "api/buscarProductosPorDominio",
    "Productos/buscarProductosPorDominio", "api/imagenes", "api/campanaMesas", "api/buscarPedidosItems",
    "api/asignarmesas", "api/productosextendido", "api/pedidosstock", "api/dml", "api/preferencias", "api/me",
    "api/permisos", "api/iddeposito", "api/productosultimomesdeventas", "api/listaprecios", "api/health",
    "api/mesas-websocket", "api/mesa-websocket", "api/operadores", "api/validateLogin", "api/permisos", "vendedores",
    "productosextendido", "empresas", "sucursales", "operadores", "parametros", "clientes", "clientegenerico",
    "clienteconsumidorfinal", "familias", "promociones", "pedidos", "pedidositems", "mesasocupadas",
    "mesaactualizada", "tiposcondpago", "cuotasxcondpago", "saldocliente", "panelpersonalizable", "dml", "health",
    "api/comentarios"};
// Entries are compared with case, and a repeated one changes nothing because the search stops at
// the first match.
const char* const kListaPOST[] = {
    "api/pedidos", "api/pedidositems", "api/pedidoskds", "api/itemskds", "api/itemskvs", "api/crear-venta",
    "api/ventasitems", "api/movstock", "api/movcaja", "api/impresionventas", "api/imprimir", "api/cierrex",
    "api/cierrez", "api/panelpersonalizable", "api/pedidosweb", "api/panelmesas", "api/pedidosmesas",
    "api/informarprecios", "api/enviarPedido", "api/pospedidos", "api/abrirpagompqr", "api/consultarpagompqr",
    "api/cerrar-mesa", "api/etiquetasjson", "api/informarcodigosdebarras", "api/inventarioproductos",
    "api/register-device", "api/login", "api/generarqrwebjwt", "api/validarpagowebjwt", "api/validar-pago",
    "api/generar-qr-pago", "api/cobrar-mesa", "api/grabar-pedido", "api/actualizar-pedido", "api/crear-venta",
    "recibir-comanda", "api/productos",
    // The table release of a LAN order client.
    "api/limpiarmesa"};

// Takes the array by reference so that its length N is known to the loop. "api/productos" and
// "productos" both compare as "productos"; an entry such as "Empresas/buscarEmpresaPorDominio"
// keeps its prefix and is compared whole, so the plain key matches through the "api/" entry beside
// it.
template <size_t N>
bool EnLista(const char* const (&lista)[N], const std::string& clave) {
  for (const char* e : lista) {
    std::string entrada = e;
    // rfind with position 0 can only match at the start, so this is a prefix test and an "api/"
    // further inside an entry stays.
    if (entrada.rfind("api/", 0) == 0) entrada.erase(0, 4);
    if (entrada == clave) return true;
  }
  return false;
}

// Guards both handler maps and the static-file handler. Registration takes it exclusively, lookups
// take it shared, so requests do not wait for each other here.
std::shared_mutex mManejadores;
// The map lives inside the function so that it is built on first use, whatever the order in which
// other code starts registering. The reference is to be used only while mManejadores is held.
std::map<std::string, TManejadorGET>& ManejadoresGET() {
  static std::map<std::string, TManejadorGET> m;
  return m;
}
std::map<std::string, TManejadorPOST>& ManejadoresPOST() {
  static std::map<std::string, TManejadorPOST> m;
  return m;
}
TManejadorEstatico& Estatico() {
  static TManejadorEstatico m;
  return m;
}

}  // namespace

// An absent name and a name with an empty value both give "", so a caller that must tell them
// apart asks Tiene. For "a=1&A=2", Valor("a") gives "1".
std::string TListaConsulta::Valor(const std::string& nombre) const {
  for (const auto& p : Pares)
    if (MismoNombre(p.first, nombre)) return p.second;
  return "";
}

bool TListaConsulta::Tiene(const std::string& nombre) const {
  return std::any_of(Pares.begin(), Pares.end(), [&](const auto& p) { return MismoNombre(p.first, nombre); });
}

// remove_if moves the kept pairs forward in their order and erase cuts off the rest. Both lists
// are cleaned together; otherwise SinIgual could still name a pair that Pares no longer holds.
void TListaConsulta::Quitar(const std::string& nombre) {
  Pares.erase(std::remove_if(Pares.begin(), Pares.end(), [&](const auto& p) { return MismoNombre(p.first, nombre); }),
              Pares.end());
  SinIgual.erase(std::remove_if(SinIgual.begin(), SinIgual.end(), [&](const auto& n) { return MismoNombre(n, nombre); }),
                 SinIgual.end());
}

// One pass from left to right, and decoded output is not decoded again: "%2541" becomes "%41", not
// "A". A "+" stays a plus sign.
std::string DecodificarPorcentaje(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    // Both digits must lie inside the text, so a "%4" at the very end is copied as it stands.
    if (texto[i] == '%' && i + 2 < texto.size() && Hex(texto[i + 1]) >= 0 && Hex(texto[i + 2]) >= 0) {
      // For "%41" this is 4 * 16 + 1 = 65, the letter "A". The step of 2 below, with the loop's
      // own, passes over the whole sequence.
      r += static_cast<char>(Hex(texto[i + 1]) * 16 + Hex(texto[i + 2]));
      i += 2;
    } else {
      r += texto[i];
    }
  }
  return r;
}

// The query is cut off before the last "/" is sought, so "/api/pedidos?x=a/b" gives "pedidos" and
// not "b". Decoding comes last, so an encoded slash does not split the path. A path that ends in
// "/" gives an empty key.
std::string ClaveDeRuta(const std::string& uri) {
  const std::string camino = uri.substr(0, uri.find_first_of("?#"));
  const size_t barra = camino.rfind('/');
  return DecodificarPorcentaje(barra == std::string::npos ? camino : camino.substr(barra + 1));
}

// For "/x?a=1&&b&c=x%26y" the pairs are a="1", b="" and c="x&y", and SinIgual holds "b". Repeated
// names are all kept, in order.
TListaConsulta ListaDeConsulta(const std::string& uri) {
  TListaConsulta r;
  const size_t q = uri.find('?');
  if (q == std::string::npos) return r;
  std::string consulta = uri.substr(q + 1);
  consulta = consulta.substr(0, consulta.find('#'));
  size_t i = 0;
  // The bound includes the size itself: find and substr accept that position and yield an empty
  // piece, which is dropped. After the last piece i becomes size + 1, which ends the loop.
  while (i <= consulta.size()) {
    size_t fin = consulta.find('&', i);
    if (fin == std::string::npos) fin = consulta.size();
    const std::string par = consulta.substr(i, fin - i);
    if (!par.empty()) {
      const size_t igual = par.find('=');
      // Only the first "=" separates, so "a=b=c" gives the value "b=c". Without one, igual is npos
      // and substr takes the whole piece as the name.
      r.Pares.emplace_back(DecodificarPorcentaje(par.substr(0, igual)),
                           igual == std::string::npos ? std::string() : DecodificarPorcentaje(par.substr(igual + 1)));
      if (igual == std::string::npos) r.SinIgual.push_back(r.Pares.back().first);
    }
    i = fin + 1;
  }
  return r;
}

// Works on the raw text, so what is not masked is logged as it arrived, still encoded.
// "/x?Param_Codigo=12&b=%20" becomes "/x?Param_Codigo=***&b=%20".
std::string URIParaRegistro(const std::string& uri) {
  const size_t q = uri.find('?');
  if (q == std::string::npos) return uri;
  std::string r = uri.substr(0, q + 1);
  size_t i = q + 1;
  bool primero = true;
  while (i <= uri.size()) {
    size_t fin = uri.find('&', i);
    if (fin == std::string::npos) fin = uri.size();
    const std::string par = uri.substr(i, fin - i);
    const size_t igual = par.find('=');
    // Only this copy of the name is decoded and put in lower case, for the comparison below. That
    // way "%74oken=1" is recognised as a token too.
    std::string nombre = DecodificarPorcentaje(par.substr(0, igual));
    std::transform(nombre.begin(), nombre.end(), nombre.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool secreto =
        nombre == "param_codigo" || nombre == "passwordhash" || nombre.find("token") != std::string::npos;
    // The flag, and not the text gathered so far, decides on the separator, so empty pieces such
    // as the one in "a=1&&b=2" keep their "&" in the log.
    if (!primero) r += '&';
    primero = false;
    // A secret name without "=" has no value to hide and is kept as it is. The name is written
    // back in its original spelling, not the decoded one.
    r += secreto && igual != std::string::npos ? par.substr(0, igual) + "=***" : par;
    i = fin + 1;
  }
  return r;
}

// Answers for the allow-list alone. A listed key need not have a row in the table: "imagenes" and
// "mesas-websocket" are listed, yet BuscarRutaGET gives nullptr for them.
bool EsRutaGETPermitida(const std::string& clave) { return EnLista(kListaGET, clave); }
bool EsRutaPOSTPermitida(const std::string& clave) { return EnLista(kListaPOST, clave); }

// The vector is built once, on the first call, and is const afterwards, so the row pointers that
// BuscarRutaGET hands out stay valid until the program ends. "productos" and "Productos" each have
// a row because keys are compared with case.
const std::vector<TRutaGET>& TablaGET() {
  using A = TAutenticacionRuta;
  static const std::vector<TRutaGET> t = {
      {"empresas", A::API},
      {"dml", A::API},
      {"health", A::Ninguna},
      {"preferencias", A::API},
      {"parametros", A::API},
      {"buscarEmpresaPorDominio", A::Ninguna},
      {"buscarSucursalesPorDominio", A::Ninguna},
      {"me", A::Dispositivo},
      {"buscarTurnosPorDominioSucursal", A::Ninguna},
      {"buscarFamiliasPorDominio", A::Ninguna},
      {"buscarPromocionesPorDominio", A::Ninguna},
      {"buscarOpcionalesPorProducto", A::Ninguna},
      {"buscarProductosPorDominio", A::Ninguna},
      {"buscarPedidosItems", A::Ninguna},
      {"pedidositems", A::API},
      {"pedidosstock", A::API},
      {"pedidos", A::API},
      {"vendedores", A::API},
      {"clientes", A::API},
      {"clientegenerico", A::Ninguna},
      {"clienteconsumidorfinal", A::Ninguna},
      {"familias", A::API},
      {"productos", A::API},
      {"Productos", A::API},
      // The operator rows are for the shop's own devices.
      {"operadores", A::API},
      {"validateLogin", A::Dispositivo},
      {"permisos", A::Ninguna},
      {"productosextendido", A::API},
      {"mesasocupadas", A::API},
      {"mesaactualizada", A::Ninguna},
      {"campanaMesas", A::Ninguna},
      {"asignarmesas", A::API},
      {"precioproductos", A::Ninguna},
      {"rangomesas", A::Ninguna},
      {"promociones", A::API},
      {"comentarios", A::Ninguna},
      {"sucursales", A::API},
      {"tiposcondpago", A::API},
      {"cuotasxcondpago", A::API},
      {"saldocliente", A::API},
      {"panelpersonalizable", A::APIPanel},
      {"panelmesas", A::APIPanel},
      {"iddeposito", A::Ninguna},
      {"productosultimomesdeventas", A::Ninguna},
      {"pedidosweb", A::API},
      {"listaprecios", A::Ninguna},
  };
  return t;
}

// Built once and never changed, like the GET table, which is what keeps the pointers from
// BuscarRutaPOST valid.
const std::vector<TRutaPOST>& TablaPOST() {
  using A = TAutenticacionRuta;
  // Every row needs a bearer token or the pairing pair, but the two that
  // give credentials out.
  static const std::vector<TRutaPOST> t = {
      {"pedidos", A::Credenciales},
      {"productos", A::Credenciales},
      {"crear-venta", A::Credenciales},
      // The guests' QR payments and payment links: their handlers take a
      // bearer token, the pairing pair or the table's own token (a payment
      // link's check, its signed token).
      {"abrirpagompqr", A::Ninguna},
      {"consultarpagompqr", A::Ninguna},
      {"generarqrwebjwt", A::Ninguna},
      {"generar-qr-pago", A::Ninguna},
      {"validarpagowebjwt", A::Ninguna},
      {"validar-pago", A::Ninguna},
      {"cerrar-mesa", A::Credenciales},
      {"etiquetasjson", A::Credenciales},
      {"pedidosmesas", A::Credenciales},
      {"informarprecios", A::Credenciales},
      {"informarcodigosdebarras", A::Credenciales},
      {"inventarioproductos", A::Credenciales},
      {"register-device", A::Ninguna},
      {"login", A::Ninguna},
      {"pedidositems", A::Credenciales},
      {"pedidoskds", A::Credenciales},
      {"pospedidos", A::Credenciales},
      {"itemskds", A::Credenciales},
      {"itemskvs", A::Credenciales},
      {"ventasitems", A::Credenciales},
      {"movstock", A::Credenciales},
      {"movcaja", A::Credenciales},
      {"impresionventas", A::Credenciales},
      {"imprimir", A::Credenciales},
      {"cierrex", A::Credenciales},
      {"cierrez", A::Credenciales},
      {"panelpersonalizable", A::Credenciales},
      {"panelmesas", A::Credenciales},
      {"pedidosweb", A::Credenciales},
      // The guests' ordering page has no login: its handler checks the
      // table's own token instead.
      {"enviarPedido", A::Ninguna},
      {"cobrar-mesa", A::Credenciales},
      {"grabar-pedido", A::Credenciales},
      {"actualizar-pedido", A::Credenciales},
      {"recibir-comanda", A::Credenciales},
      {"limpiarmesa", A::Credenciales},
  };
  return t;
}

// Compares the key exactly, in table order, and gives nullptr when no row has it, so the result
// needs a test before use. The row belongs to the table and must not be freed.
const TRutaGET* BuscarRutaGET(const std::string& clave) {
  for (const TRutaGET& r : TablaGET())
    if (r.Clave == clave) return &r;
  return nullptr;
}

const TRutaPOST* BuscarRutaPOST(const std::string& clave) {
  for (const TRutaPOST& r : TablaPOST())
    if (r.Clave == clave) return &r;
  return nullptr;
}

// The key is not checked against the allow-list or the table, so registering a handler does not by
// itself open a route. An empty function erases the entry instead of being stored, which makes a
// removed key look the same as one never registered.
void RegistrarManejadorGET(const std::string& clave, TManejadorGET manejador) {
  std::unique_lock<std::shared_mutex> l(mManejadores);
  if (manejador)
    ManejadoresGET()[clave] = std::move(manejador);
  else
    ManejadoresGET().erase(clave);
}

void RegistrarManejadorPOST(const std::string& clave, TManejadorPOST manejador) {
  std::unique_lock<std::shared_mutex> l(mManejadores);
  if (manejador)
    ManejadoresPOST()[clave] = std::move(manejador);
  else
    ManejadoresPOST().erase(clave);
}

// Returns a copy made under the shared lock, and the caller runs it after the lock is released. A
// slow handler therefore holds up no registration, and replacing a handler does not disturb a call
// already running on its copy.
TManejadorGET ManejadorGET(const std::string& clave) {
  std::shared_lock<std::shared_mutex> l(mManejadores);
  auto it = ManejadoresGET().find(clave);
  // An unknown key gives an empty function, which must be tested before it is called. The lookup
  // uses find because operator[] would insert an entry, a write that the shared lock does not
  // allow.
  return it == ManejadoresGET().end() ? TManejadorGET() : it->second;
}

TManejadorPOST ManejadorPOST(const std::string& clave) {
  std::shared_lock<std::shared_mutex> l(mManejadores);
  auto it = ManejadoresPOST().find(clave);
  return it == ManejadoresPOST().end() ? TManejadorPOST() : it->second;
}

// There is a single slot, so a second registration replaces the first, and an empty function is
// simply stored and means none.
void RegistrarManejadorEstatico(TManejadorEstatico manejador) {
  std::unique_lock<std::shared_mutex> l(mManejadores);
  Estatico() = std::move(manejador);
}

// Hands out a copy for the same reason as ManejadorGET: the call then runs without the lock.
TManejadorEstatico ManejadorEstatico() {
  std::shared_lock<std::shared_mutex> l(mManejadores);
  return Estatico();
}
