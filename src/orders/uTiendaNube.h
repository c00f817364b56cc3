#pragma once
// The online store (Tiendanube, REST API v1): what its clients share — the
// destination from the settings, the request headers, the paging through
// the "Link" answer header and the run loop of the two feed threads — and
// the order feed, TTiendaNube, which brings the store's paid orders in as
// delivery orders (state 1, origin 4) and marks them "Descargada" in the
// store.
//
// Addresses: the setting URLTiendaNube (its path ends in "/v1/"), the store
// id, a path. The token goes only there: a "Link" to another scheme, host
// or port is not followed. Every call: 10 s to connect, 60 s in all; only
// 200 is accepted for a GET. Failures go to the debug log as "Exception de
// Orders Tienda Nube: " + error; the token is never logged.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "orders/uImportarPedidoPedidosYa.h"
#include "platform/Currency.h"
#include "platform/TThread.h"

class TClienteHttp;

// Where the store's API is and how to reach it; the token is sent, never
// logged. With it, the settings a run uses (the imports', the price list
// "/TiendaNubeListaDePrecios"), copied when the run starts.
struct TDestinoTiendaNube {
  std::string Base, UserId, Token, CertificadosCA;
  TAjustesPedidoImportado Ajustes;
  int32_t ListaDePrecios = 1;
};
// The destination from the settings and the company data, each read under
// its lock; nullopt when "/RecibirPedidosDeTiendaNube" is off or the
// company's token or store id is empty.
std::optional<TDestinoTiendaNube> DestinoTiendaNube();
// The base, the store id (percent-encoded) and `ruta` ("/orders...").
std::string DireccionTiendaNube(const TDestinoTiendaNube& d, const std::string& ruta);
// The CA bundle and the four request headers: "Content-Type" and "Accept"
// "application/json", "Authentication" "bearer <token>", "User-Agent"
// "Kestrova (5370)". The time-outs are left to the caller.
void PrepararClienteTiendaNube(TClienteHttp& c, const TDestinoTiendaNube& d);
// The price column of a price list ("/TiendaNubeListaDePrecios"): rPrecioU2
// to rPrecioU9 for lists 2 to 9, rPrecioU for any other (the table has no
// other price columns).
std::string ColumnaPrecioTiendaNube(int lista);

// The address of the part of a "Link" header with rel="next"; "" when none.
std::string ObtenerNext(const std::string& link);
// The pieces between "<" and ">", joined; a ">" with no "<" before it is
// ignored.
std::string ExtraerURL(const std::string& texto);
// Whether two addresses have the same scheme, host and port (default ports
// filled in, case ignored); false when either cannot be read.
bool MismoOrigenURL(const std::string& a, const std::string& b);

// GETs `primera` and then every "next" page the "Link" header names on the
// destination's own origin, handing each page's JSON to `pagina` before the
// next one is asked for. A status other than 200, a body that is not JSON
// or an error of `pagina` stops the paging (logged). `detener`, when given,
// is asked before every page: true ends the paging there (the thread was
// told to stop).
void RecorrerPaginasTiendaNube(const TDestinoTiendaNube& d, const std::string& primera,
                               const std::function<void(const nlohmann::ordered_json&)>& pagina,
                               const std::function<bool()>& detener = nullptr);

// The run loop of both feed threads: every IntervaloMs (1000), when
// Sincronizar is set and the destination is complete, clear the flag and
// download. A flag set during a download gives one more run right after.
// A download told to stop ends between pages, orders or variants (a call
// under way still runs to its answer or its time-out).
class THiloTiendaNube : public TThread {
 public:
  THiloTiendaNube();
  ~THiloTiendaNube() override;
  std::atomic<bool> Sincronizar{true};
  int32_t IntervaloMs = 1000;

 protected:
  void Execute() override;
  virtual void Descargar(const TDestinoTiendaNube& d) = 0;
};

// The order feed. Aviso runs on the main thread (synchronised) after each
// order stored: the chime and the red delivery-list button.
class TTiendaNube : public THiloTiendaNube {
 public:
  ~TTiendaNube() override;
  std::function<void()> Aviso;

 protected:
  void Descargar(const TDestinoTiendaNube& d) override;
};

// Pages through GET "/orders?payment_status=paid" and imports every order;
// `detener` (RecorrerPaginasTiendaNube) is asked between orders too.
void DescargarOrdenesTiendaNube(const TDestinoTiendaNube& d, const std::function<void()>& aviso,
                                const std::function<bool()>& detener = nullptr);
// One store order: skipped when its "owner_note" is "Descargada" or its id
// is stored; otherwise stored whole in one transaction, marked in the store
// when its note is empty (a merchant's note is kept), and `aviso` run on the
// main thread. True when stored. Never raises (a failure is logged and
// nothing is stored, marked or chimed).
bool ProcesarOrdenTiendaNube(const TDestinoTiendaNube& d, const nlohmann::ordered_json& orden,
                             const std::function<void()>& aviso);
// PUT "/orders/<id>" {"owner_note":"Descargada"}; a transport failure or an
// answer other than 2xx is logged.
void MarcarOrdenDescargadaTiendaNube(const TDestinoTiendaNube& d, const std::string& idOrden);
// An amount the store sends as text ("1250.50", "." the decimal mark; a
// JSON number is taken too; an empty text, null or another type is 0); a
// text that is no amount raises.
Currency ImporteTiendaNube(const nlohmann::ordered_json& valor);
