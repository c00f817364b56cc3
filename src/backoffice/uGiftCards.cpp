/*
 * Loads loyalty points, gift card types and a customer's cards from the cloud into memory tables,
 * filters those tables, and takes a card through exchange, lookup, application and release. The
 * loaders share one path: Lista checks the body, ConControles guards the table, and small helpers
 * turn JSON members into text columns. For a sale, BuscarGiftCard hands over the TGiftcards
 * object, AplicarGiftCard stamps it, and LiberarGiftCard needs that same stamp to undo the
 * application. The cloud row settles who has spent a card; the object in memory is updated only
 * after the cloud has accepted the change.
 */
#include "backoffice/uGiftCards.h"

#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "backoffice/uCuentasNube.h"
#include "backoffice/uestadodecuenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uPeticionesApi.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

namespace {

// Formats with up to 15 significant digits and no trailing zeros, then puts in the configured
// decimal separator: 1500.0 gives "1500", and 12.5 gives "12,5" when the separator is a comma. No
// thousands separators are added.
std::string General(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  std::string s = b;
  for (char& c : s)
    if (c == '.') c = FormatoNumeros.SeparadorDecimal;
  return s;
}

// A member as text: strings as they are, null or missing as "", numbers
// and other kinds as their JSON text.
std::string Texto(const ordered_json& o, const char* m) {
  const auto it = o.find(m);
  if (it == o.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}
// A member read only as a JSON string ("" for any other kind).
std::string SoloTexto(const ordered_json& o, const char* m) {
  const auto it = o.find(m);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A missing or null member counts as 0, a text is parsed, and a boolean, list or object raises
// Exception.
double Numero(const ordered_json& o, const char* m) {
  const auto it = o.find(m);
  if (it == o.end() || it->is_null()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return std::stod(it->get<std::string>());
  throw Exception(std::string("El valor de ") + m + " no es un número.");
}

// Makes every column a text of 200, numbers and dates included, because the loaders store values
// already formatted for display. Closing and clearing the definitions first lets a table be built
// again with other columns.
void CrearTabla(TkbmMemTable& t, std::initializer_list<const char*> campos) {
  t.Close();
  t.FieldDefs().clear();
  for (const char* c : campos) t.AddFieldDef(c, TFieldType::ftString, 200);
  t.CreateTable();
}

// Edits the row of the same id or appends one.
void EditarOAgregar(TkbmMemTable& t, const std::string& id) {
  // Locate also moves to the row it finds, which is the one Edit then changes. An empty id is not
  // searched for, so such rows are appended.
  if (!id.empty() && t.Locate("id", {TValor::Texto(id)}))
    t.Edit();
  else
    t.Append();
}

// An empty body counts as an empty list and loads nothing, whereas a body that parses to something
// other than a list raises Exception.
ordered_json Lista(const std::string& cuerpo) {
  const ordered_json r = cuerpo.empty() ? ordered_json::array() : TextoAJson(cuerpo);
  if (!r.is_array()) throw Exception("La respuesta no es una lista.");
  return r;
}

// Runs `cargar` with the controls disabled, then enabled and on the first row.
template <class F>
void ConControles(TkbmMemTable& t, F&& cargar) {
  t.DisableControls();
  struct Habilitar {
    TkbmMemTable& t;
    ~Habilitar() {
      // Runs on normal and exceptional exits alike. A row left in edit or insert by an exception
      // is cancelled before the controls come back, so the grid does not show it half filled.
      if (t.State() != TDataSetState::dsBrowse && t.Active()) t.Cancel();
      t.EnableControls();
      if (t.Active() && !t.IsEmpty()) t.First();
    }
  } h{t};
  cargar();
}

// Gives day-month-year, so 5 March 2024 becomes "05-03-2024". A missing, null or empty member
// gives "", which leaves the column aplicacion blank for a card not yet used.
std::string FechaCorta(const ordered_json& o, const char* m) {
  const std::string iso = Texto(o, m);
  if (iso.empty()) return {};
  const PartesFecha p = DecodificarFechaHora(ISOAFechaLocal(iso));
  char b[16];
  std::snprintf(b, sizeof b, "%02d-%02d-%04d", p.dia, p.mes, p.anio);
  return b;
}

}  // namespace

std::string TipoGiftCardTexto(const std::string& stipo) {
  if (stipo == "M") return "Monto";
  if (stipo == "P") return "Porcentaje";
  if (stipo == "I") return "Producto";
  return {};
}

// Examples: "M" with 1500 gives "$ 1500", "P" with 10 gives "10 %", and "I" with 2 gives "2u " and
// the product name. The name falls back to "(SIN DEFINIR)" when the product id is empty, no lookup
// function was passed, or the lookup finds no name. Another stipo gives "".
std::string ValorGiftCardTexto(const std::string& stipo, double rvalor, const std::string& idproducto,
                               const TNombreProducto& nombreProducto) {
  if (stipo == "M") return "$ " + General(rvalor);
  if (stipo == "P") return General(rvalor) + " %";
  if (stipo == "I") {
    const std::string nombre = !idproducto.empty() && nombreProducto ? nombreProducto(idproducto) : std::string();
    return General(rvalor) + "u " + (nombre.empty() ? std::string("(SIN DEFINIR)") : nombre);
  }
  return {};
}

std::string NormalizarCodigoGiftCard(const std::string& texto) {
  std::string r;
  // The characters are taken as unsigned because isspace and toupper are undefined for negative
  // values, which bytes of accented letters can be. The text " ab 12c" becomes "AB12C".
  for (unsigned char c : texto)
    if (!std::isspace(c)) r += static_cast<char>(std::toupper(c));
  return r;
}

void CrearTablaPuntos(TkbmMemTable& t) {
  CrearTabla(t, {"id", "sCodCliente", "sRazonSocial", "sDomicilio", "sCUIT", "iPuntos", "bActivo"});
}
void CrearTablaTiposGiftCard(TkbmMemTable& t) {
  CrearTabla(t, {"id", "puntos", "tipo", "valor", "diasdevigencia", "activo"});
}
void CrearTablaGiftCards(TkbmMemTable& t) {
  CrearTabla(t, {"id", "codigo", "tipo", "valor", "desde", "hasta", "aplicacion"});
}

void CargarPuntosClientes(TkbmMemTable& t) {
  if (!t.Active()) CrearTablaPuntos(t);
  ConControles(t, [&] {
    // Catching inside the callback turns a bad answer into a log line: rows already posted stay,
    // and ConControles cancels the unfinished one. The other two loaders let their exceptions
    // reach the caller.
    try {
      for (const auto& e : Lista(PedirNube("MovPuntos/PuntosClientes"))) {
        EditarOAgregar(t, SoloTexto(e, "id"));
        t.FieldByName("id").SetAsString(SoloTexto(e, "id"));
        t.FieldByName("sCodCliente").SetAsString(SoloTexto(e, "scodcliente"));
        t.FieldByName("sRazonSocial").SetAsString(SoloTexto(e, "srazonsocial"));
        t.FieldByName("sDomicilio").SetAsString(SoloTexto(e, "sdomicilio"));
        t.FieldByName("sCUIT").SetAsString(SoloTexto(e, "scuit"));
        t.FieldByName("iPuntos").SetAsString(SoloTexto(e, "ipuntos"));
        t.FieldByName("bActivo").SetAsString(SoloTexto(e, "bactivo"));
        t.Post();
      }
    } catch (const std::exception& e) {
      LogTiempo(std::string("CargarPuntosClientes: ") + e.what());
    }
  });
}

void CargarTiposGiftCard(TkbmMemTable& t, const TNombreProducto& nombreProducto) {
  if (!t.Active()) CrearTablaTiposGiftCard(t);
  std::string cuerpo;
  // Asks for the types whose deletedon is null. The filter is JSON, so its braces and quotes must
  // be URL-encoded to travel in the query. The request goes out before the controls are disabled.
  ObtenerDatosDesdeApi(cuerpo, "TiposGiftCard?filter=" +
                                   TClienteHttp::CodificarURL("{\"where\":{\"deletedon\":{\"eq\":null}}}"));
  ConControles(t, [&] {
    for (const auto& e : Lista(cuerpo)) {
      // Matching on id makes a second load refresh existing rows instead of duplicating them.
      EditarOAgregar(t, Texto(e, "id"));
      const std::string stipo = Texto(e, "stipo");
      const double valor = Numero(e, "rvalor");
      t.FieldByName("id").SetAsString(Texto(e, "id"));
      t.FieldByName("puntos").SetAsString(General(Numero(e, "ipuntosfidelizacion")));
      t.FieldByName("tipo").SetAsString(TipoGiftCardTexto(stipo));
      t.FieldByName("valor").SetAsString(ValorGiftCardTexto(stipo, valor, Texto(e, "idproducto"), nombreProducto));
      t.FieldByName("diasdevigencia").SetAsString(General(Numero(e, "idiasdevigencia")));
      t.FieldByName("activo").SetAsString(Texto(e, "bactivo"));
      t.Post();
    }
  });
}

void CargarGiftCardsCliente(const std::string& idCliente, TkbmMemTable& t, const TNombreProducto& nombreProducto) {
  if (!t.Active()) CrearTablaGiftCards(t);
  // Building the filter as a JSON object escapes the customer id, which joining strings would not
  // do.
  const ordered_json filtro = {{"where", {{"idcliente", idCliente}}}};
  std::string cuerpo;
  ObtenerDatosDesdeApi(cuerpo, "GiftCards?filter=" + TClienteHttp::CodificarURL(filtro.dump()));
  ConControles(t, [&] {
    for (const auto& e : Lista(cuerpo)) {
      const std::string stipo = Texto(e, "stipo");
      // Rows are appended without looking for an existing id, so an active table keeps what it
      // held. A caller switching customers has to pass a closed or emptied table.
      t.Append();
      t.FieldByName("id").SetAsString(Texto(e, "id"));
      t.FieldByName("codigo").SetAsString(Texto(e, "scodigo"));
      t.FieldByName("tipo").SetAsString(TipoGiftCardTexto(stipo));
      t.FieldByName("valor").SetAsString(
          ValorGiftCardTexto(stipo, Numero(e, "rvalor"), Texto(e, "idproducto"), nombreProducto));
      t.FieldByName("desde").SetAsString(FechaCorta(e, "fvigenciadesde"));
      t.FieldByName("hasta").SetAsString(FechaCorta(e, "fvigenciahasta"));
      t.FieldByName("aplicacion").SetAsString(FechaCorta(e, "faplicacion"));
      t.Post();
    }
  });
}

namespace {
// An empty search text turns filtering off and shows all rows. Otherwise the predicate is set
// before filtering is enabled, and the refresh follows because a filter for an earlier text may
// already be on.
void Filtrar(TkbmMemTable& t, const std::string& texto, std::function<bool(const TDataSet&)> acepta) {
  if (texto.empty()) {
    t.SetFiltered(false);
    return;
  }
  t.SetFilter(std::move(acepta));
  t.SetFiltered(true);
  t.Refresh();
}
std::string Campo(const TDataSet& d, const char* c) { return d.FieldByName(c).AsString(); }
}  // namespace

void FiltrarPuntos(TkbmMemTable& t, const std::string& texto) {
  // texto is captured by value because the table keeps the predicate after this function has
  // returned.
  Filtrar(t, texto, [texto](const TDataSet& d) {
    // The sCUIT has to match in full, while the other three columns accept a part of the text.
    return ContieneTexto(Campo(d, "sCodCliente"), texto) || ContieneTexto(Campo(d, "sRazonSocial"), texto) ||
           ContieneTexto(Campo(d, "sDomicilio"), texto) || Campo(d, "sCUIT") == texto;
  });
}

void FiltrarTipos(TkbmMemTable& t, const std::string& texto) {
  Filtrar(t, texto, [texto](const TDataSet& d) {
    // The points are compared whole, so "10" does not bring up a type costing 100.
    return Campo(d, "puntos") == texto || ContieneTexto(Campo(d, "tipo"), texto) ||
           ContieneTexto(Campo(d, "valor"), texto);
  });
}

void FiltrarGiftCards(TkbmMemTable& t, const std::string& texto) {
  Filtrar(t, texto, [texto](const TDataSet& d) {
    // Normalizing both sides lets "ab 12c" find the code "AB12C". The code has to match in full;
    // the type and the value match on a part.
    return NormalizarCodigoGiftCard(Campo(d, "codigo")) == NormalizarCodigoGiftCard(texto) ||
           ContieneTexto(Campo(d, "tipo"), texto) || ContieneTexto(Campo(d, "valor"), texto);
  });
}

void CanjearPuntos(const std::string& idTipoGiftCard, const std::string& idCliente) {
  TClienteHttp cliente;
  PrepararClienteHttpJson(cliente);
  std::string token = LocalPOS.TokenAPI.Get();
  // Without a usable token it logs in once with the last operator's credentials and keeps the
  // result in LocalPOS, so later requests can use it. If the login brings no token either, nothing
  // is posted.
  if (token.empty() || token == "login failed") {
    std::string error;
    ObtenerToken(token, LocalPOS.lastuser, LocalPOS.lastpass, error);
    LocalPOS.TokenAPI = token;
    if (token.empty() || token == "login failed") throw Exception("No hay token establecido");
  }
  cliente.EstablecerCabecera("Authorization", token);
  const ordered_json cuerpo = {{"idtipogiftcard", idTipoGiftCard}, {"idcliente", idCliente}};
  try {
    cliente.Post(BaseApi() + "GiftCards/CanjeGiftCard/", cuerpo.dump());
  } catch (const std::exception& e) {
    throw Exception(std::string("No se pudo canjear los puntos: ") + e.what());
  }
  const int estado = cliente.Estado();
  // A refusal can arrive as an ordinary answer, so any status outside 200 to 299 is treated as a
  // failure. The reason taken from the body goes into the exception, while the log line gets the
  // status.
  if (estado < 200 || estado > 299) {
    std::string motivo;
    DescripcionErrorEnApi(motivo, CuerpoDeRespuesta(cliente.Cuerpo()));
    LogError("CanjearPuntos: estado " + std::to_string(estado));
    throw Exception("No se pudo canjear los puntos: " + motivo);
  }
}

TBusquedaGiftCard BuscarGiftCard(const std::string& idCliente, const std::string& nombreCliente,
                                 const std::string& codigo, TDateTime ahora) {
  TBusquedaGiftCard r;
  // The length is counted in bytes and the code is used as given: NormalizarCodigoGiftCard is not
  // applied here, so blanks typed by the operator would count towards the six.
  if (codigo.size() != 6) {
    r.Mensaje = kCodigoIncompleto;
    return r;
  }
  // Customer and code must both match, so a card belonging to another customer is reported as not
  // found.
  const ordered_json filtro = {{"and", ordered_json::array({{{"idcliente", idCliente}}, {{"scodigo", codigo}}})}};
  const ordered_json filas = ObtenerDatosTablaDesdeApiJsonTools("Giftcards", filtro.dump());
  // More than one match is refused just like none, because there would be no telling which card to
  // spend.
  if (!filas.is_array() || filas.size() != 1) {
    r.Mensaje = "No se encontró la GiftCard \"" + codigo + "\" del cliente \"" + nombreCliente + "\".";
    return r;
  }
  std::unique_ptr<TGiftcards> g = TGiftcards::CrearDesdeJson(filas[0]);
  const std::string scodigo = g->scodigo.ValueOrDefault();
  const PartesFecha hoy = DecodificarFechaHora(ahora);
  // The start of validity is compared with the end of today, the expiry with the present instant.
  // At 10:00, a card valid from 18:00 today is accepted, while one that expired at 09:00 today is
  // refused. These are text comparisons, so they hold only while both sides use the same ISO
  // layout.
  const std::string finDeHoy = FechaAISO(CodificarFechaHora(hoy.anio, hoy.mes, hoy.dia, 23, 59, 59, 999));
  const std::string ahoraISO = FechaAISO(ahora);
  // The first failing check supplies the message, so a card both used and inactive is reported as
  // used. Tarjeta is set only in the last branch, when all checks pass, and Mensaje then stays
  // empty.
  if (!g->faplicacion.ValueOrDefault().empty())
    r.Mensaje = "La GiftCard \"" + codigo + "\" del cliente \"" + nombreCliente + "\" ya fue utilizada.";
  else if (g->bactivo.ValueOrDefault() != "T")
    r.Mensaje = "La GiftCard \"" + codigo + "\" del cliente \"" + nombreCliente + "\" no está activa.";
  else if (g->fvigenciadesde.ValueOrDefault().empty() || g->fvigenciadesde.Value() > finDeHoy)
    r.Mensaje = "GiftCard \"" + scodigo + "\" encontrada, pero no esta vigente por la fecha de \"vigencia desde\".";
  else if (!g->fvigenciahasta.ValueOrDefault().empty() && g->fvigenciahasta.Value() < ahoraISO)
    r.Mensaje = "GiftCard \"" + scodigo +
                "\" encontrada, pero no esta vigente por la fecha de \"vigencia hasta\" o vencimiento.";
  else if ((g->stipo.ValueOrDefault() == "M" || g->stipo.ValueOrDefault() == "P") &&
           !(g->rvalor.ValueOrDefault() > Currency()))
    // An amount or percentage of none or below zero pays nothing, or asks
    // the customer for more than the sale: refused before it is applied.
    r.Mensaje = "La GiftCard \"" + codigo + "\" del cliente \"" + nombreCliente + "\" no tiene un valor válido.";
  else if (g->stipo.ValueOrDefault() == "I" && UnidadesGiftCard(*g) < 1)
    // Refused before it is applied, so the card is not spent on nothing.
    r.Mensaje = "La GiftCard \"" + codigo + "\" del cliente \"" + nombreCliente +
                "\" no tiene una cantidad válida de unidades de producto.";
  else
    r.Tarjeta = std::move(g);
  return r;
}

void AplicarGiftCard(TGiftcards& g, TDateTime ahora) {
  const std::string id = g.id.ValueOrDefault();
  // One stamp serves the condition, the change and the object. Reading the clock again for any of
  // them would stop a repeated request, or a later LiberarGiftCard, from recognizing this
  // application.
  const std::string sello = FechaAISO(ahora);
  const std::string operador = LocalPOS.lastuser;
  // The cloud marks the card only while nobody has applied it (or while it
  // holds this very application, when an answer was lost and the request
  // went again): two stations cannot both spend it.
  const ordered_json donde = {
      {"id", id},
      {"or", ordered_json::array({{{"faplicacion", nullptr}},
                                  {{"faplicacion", sello}, {"soperadoraplicacion", operador}}})}};
  const ordered_json cambios = {{"faplicacion", sello}, {"soperadoraplicacion", operador}};
  std::string error;
  // A negative count is a failed request, and 0 means no row met the condition. If another station
  // has stamped the card first, faplicacion is neither null nor this stamp, so the count is 0 and
  // the sale is told the card is spent.
  const int64_t cambiadas = ActualizarRegistrosRemotosDonde("GiftCards", donde, cambios, error);
  if (cambiadas < 0) throw Exception("No se puede guardar el estado de la GiftCard: " + error);
  if (cambiadas == 0)
    throw Exception("La GiftCard \"" + g.scodigo.ValueOrDefault() + "\" ya fue utilizada en otra venta.");
  // Set only after the cloud has accepted the change, so a thrown exception leaves the object as
  // it was.
  g.faplicacion = sello;
  g.soperadoraplicacion = operador;
}

void LiberarGiftCard(const TGiftcards& tarjeta) {
  // Failures are logged and not thrown, so a caller that is undoing a sale can carry on with its
  // remaining steps.
  try {
    // Only this sale's own application is undone: a card another sale
    // applied since stays applied.
    const ordered_json donde = {{"id", tarjeta.id.ValueOrDefault()},
                                {"faplicacion", tarjeta.faplicacion.ValueOrDefault()}};
    // Setting faplicacion back to null makes the card meet the first alternative of the condition
    // in AplicarGiftCard, so it can be applied again.
    const ordered_json cambios = {{"faplicacion", nullptr}, {"soperadoraplicacion", nullptr}};
    std::string error;
    const int64_t cambiadas = ActualizarRegistrosRemotosDonde("GiftCards", donde, cambios, error);
    if (cambiadas < 0)
      LogError("LiberarGiftCard/" + tarjeta.id.ValueOrDefault() + ": " + error);
    else if (cambiadas == 0)
      LogError("LiberarGiftCard/" + tarjeta.id.ValueOrDefault() + ": la GiftCard ya no tenía esta aplicación");
    else
      LogTiempo("GiftCard liberada: " + tarjeta.scodigo.ValueOrDefault());
  } catch (const std::exception& e) {
    LogError(std::string("LiberarGiftCard: ") + e.what());
  }
}

std::string PreguntaProductoGiftCard(int unidades, const std::string& nombre) {
  return "¿Agregar " + std::to_string(unidades) + " unidades de producto \"" + nombre + "\"?";
}
