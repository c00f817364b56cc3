#include "data/api/uDescargaTablas.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uPeriodoStock.h"
#include "core/uTelemetria.h"
#include "data/api/uClienteApi.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uFilaJsonPlana.h"
#include "data/uInsertarDesdeJson.h"
#include "data/uTablasLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TMemoryStream.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

namespace {

bool EstaVacio(const std::string& filtro) { return EsBlanco(filtro); }

bool Contiene(const std::string& texto, std::string_view parte) { return texto.find(parte) != std::string::npos; }

std::string Operador() { return LocalPOS.lastuser; }

// A text as the inside of a JSON string literal (quotes and backslashes
// escaped; bytes that are not UTF-8 replaced), so a stored stamp cannot
// change the shape of the filter it goes into.
std::string DentroDeCadenaJson(const std::string& texto) {
  const std::string s = ordered_json(texto).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return s.substr(1, s.size() - 2);
}

// "yyyy-mm-dd?hh:nn:ss": the start of an ISO stamp of the server.
bool PareceStampISO(std::string_view s) {
  static constexpr std::string_view kForma = "9999-99-99?99:99:99";
  if (s.size() < kForma.size()) return false;
  for (size_t i = 0; i < kForma.size(); ++i) {
    const char f = kForma[i];
    if (f == '9' && (s[i] < '0' || s[i] > '9')) return false;
    if (f == '-' && s[i] != '-') return false;
    if (f == ':' && s[i] != ':') return false;
  }
  return true;
}

// ListaPVSucursal goes into the filters as it is, so only a list of whole
// numbers separated by commas is taken; anything else counts as empty.
bool EsListaDeEnteros(const std::string& lista) {
  if (EstaVacio(lista)) return true;
  size_t inicio = 0;
  while (true) {
    const size_t coma = lista.find(',', inicio);
    const std::string_view parte = RecortarBlancosVista(
        std::string_view(lista).substr(inicio, coma == std::string::npos ? std::string::npos : coma - inicio));
    if (parte.empty() || parte.size() > 10) return false;
    if (!std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (coma == std::string::npos) return true;
    inicio = coma + 1;
  }
}

std::string ListaPVValidada(const std::string& tabla) {
  const std::string lista = LocalPOS.ListaPVSucursal.Get();
  if (EsListaDeEnteros(lista)) return lista;
  LogError(Operador() + ": FiltroAlcanceTabla/" + tabla +
           " ERROR ListaPVSucursal no es una lista de numeros; se toma vacia");
  return "";
}

bool EnLista(const std::string& valor, std::initializer_list<std::string_view> lista) {
  return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

std::string UnirConY(const std::string& filtro, const std::string& condicion) {
  return "{\"and\": [" + filtro + "," + condicion + "]}";
}

// The change filter of a since-stamp.
std::string FiltroCambios(const std::string& desde) {
  const std::string t = DentroDeCadenaJson(desde);
  return "{\"or\": [{\"insertedon\": {\"gt\":\"" + t + "\"}}, {\"updatedon\": {\"gt\":\"" + t + "\"}}]}";
}

// Two conditions joined by "and" (with a blank after the comma).
std::string UnirCondiciones(const std::string& a, const std::string& b) { return "{\"and\": [" + a + ", " + b + "]}"; }

// The page part of the filter. Rows that share insertedon are ordered by id
// too, so no row falls between two pages or appears on both.
std::string PartePagina(int32_t limite, int32_t skip) {
  return "\"limit\":" + std::to_string(limite) + ",\"skip\":" + std::to_string(skip) +
         ",\"order\":\"insertedon ASC, id ASC\"";
}

std::string FiltroConPagina(const std::string& condicion, bool paginada, int32_t limite, int32_t skip) {
  std::string filtro;
  if (paginada) {
    filtro = EstaVacio(condicion) ? "{" + PartePagina(limite, skip) + "}"
                                  : "{\"where\":" + condicion + "," + PartePagina(limite, skip) + "}";
  } else {
    if (EstaVacio(condicion)) return "";
    filtro = "{\"where\":" + condicion + "}";
  }
  return "?filter=" + TClienteHttp::CodificarURL(filtro);
}

// The client of one download: made once for all its pages.
void PrepararClienteDescarga(TClienteHttp& cliente) {
  PrepararClienteHttp(cliente);
  // A page of a large table is bigger than an ordinary answer.
  cliente.TamanoMaximoCuerpo = int64_t{64} << 20;
  cliente.EstablecerCabecera("Accept-Encoding", "gzip");
  cliente.EstablecerCabecera("Content-Encoding", "application/json");
}

// A status error as every cloud request words it; "code: 401" in it marks an
// expired token.
std::string ErrorDeEstado(int32_t estado) { return "Unexpected response status code: " + std::to_string(estado); }

bool EsErrorDeToken(const std::string& error) {
  return Contiene(error, "code: 401") || Contiene(AMayusculas(error), "UNAUTHORIZED");
}

// Inflates an answer, read in place, into `destino`, whose memory is reused
// from page to page; the text is a view of it. `comprobada`: the same bytes
// were inflated and their checksum checked when they arrived, so it is not
// computed again.
std::string_view Inflar(std::string_view bytes, TMemoryStream& destino, bool comprobada = false) {
  if (!DescomprimirGZip(bytes, destino, kLimiteDescompresion, !comprobada))
    throw Exception("No se pudo descomprimir la respuesta");
  return {reinterpret_cast<const char*>(destino.Memory()), static_cast<size_t>(destino.Size())};
}

void RegistrarErrorPagina(const std::string& tabla, const std::string& error, const std::string& url,
                          const TClienteHttp& cliente) {
  LogError(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " ERROR " + error);
  LogError("  URL: " + url);
  LogError("  HTTP Status: " + std::to_string(cliente.Estado()) + " " + cliente.Razon());
  LogError("  bUseGZip: True");
}

// Takes the row's largest server stamp into account (updatedon and
// insertedon, compared as ISO texts).
void AnotarStampFila(const ordered_json& fila, std::string& mayor) {
  for (const char* miembro : {"updatedon", "insertedon"}) {
    const auto it = fila.find(miembro);
    if (it == fila.end() || !it->is_string()) continue;
    const std::string& valor = it->get_ref<const std::string&>();
    if (PareceStampISO(valor) && valor > mayor) mayor = valor;
  }
}

// The row's "id" when it is a non-empty JSON string, else null.
const std::string* IdDeFila(const ordered_json& fila) {
  if (!fila.is_object()) return nullptr;
  const auto id = fila.find("id");
  if (id == fila.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return nullptr;
  return &id->get_ref<const std::string&>();
}

// ---------------------------------------------------------------------------
// The rows of a batch, as GuardarFilas walks them.

// What the download notes of a stored row: its id when it is a non-empty
// JSON string, whether it is an object, and its largest server stamp.
struct TDatosFila {
  bool Objeto = false;
  std::string_view Id;
  std::string_view Stamp;
};

// Rows are read in order, i = 0, 1, ...; a row of the current chunk (from
// the index given to Olvidar on, which comes before the chunk's first row is
// read) can be asked for again, as a document for storing it alone or for
// what the download notes of it.
class TFilasLote {
 public:
  virtual ~TFilasLote() = default;
  virtual bool Vacio() const = 0;
  // The writer's members, before the first row is read.
  virtual void Preparar(const TLecturaFilas& lectura) = 0;
  // Makes row i current (again, when it already is); false when there is none.
  virtual bool Leer(size_t i) = 0;
  // The current row into the writer's open chunk.
  virtual TEscritorFilasJson::TResultado Guardar(TEscritorFilasJson& escritor, std::string& CambiosDePrecio) = 0;
  virtual const ordered_json& Documento(size_t i) = 0;
  virtual TDatosFila Datos(size_t i) = 0;
  // A new chunk starts at row i: earlier rows are not asked for again.
  virtual void Olvidar(size_t i) = 0;
};

// The rows of a document (an array already parsed).
class TFilasDocumento final : public TFilasLote {
 public:
  explicit TFilasDocumento(const ordered_json& lote) : lote_(lote) {}
  bool Vacio() const override { return lote_.empty(); }
  void Preparar(const TLecturaFilas&) override {}
  bool Leer(size_t i) override {
    actual_ = i;
    return i < lote_.size();
  }
  TEscritorFilasJson::TResultado Guardar(TEscritorFilasJson& escritor, std::string& CambiosDePrecio) override {
    return escritor.Guardar(lote_[actual_], CambiosDePrecio);
  }
  const ordered_json& Documento(size_t i) override { return lote_[i]; }
  TDatosFila Datos(size_t i) override {
    const ordered_json& fila = lote_[i];
    TDatosFila d;
    d.Objeto = fila.is_object();
    if (const std::string* id = IdDeFila(fila)) d.Id = *id;
    stamp_.clear();
    if (d.Objeto) AnotarStampFila(fila, stamp_);
    d.Stamp = stamp_;
    return d;
  }
  void Olvidar(size_t) override {}

 private:
  const ordered_json& lote_;
  size_t actual_ = 0;
  std::string stamp_;
};

// The row's largest server stamp (updatedon and insertedon, ISO texts).
std::string_view MayorStamp(const TFilaPlana& fila, const TLecturaFilas& lectura) {
  std::string_view mayor;
  for (const int slot : {lectura.Actualizado, lectura.Insertado}) {
    const TMiembroPlano& m = fila[slot];
    if (m.Tipo != TMiembroPlano::TTipo::Texto) continue;
    if (PareceStampISO(m.Texto) && m.Texto > mayor) mayor = m.Texto;
  }
  return mayor;
}

// A page of a batch as it arrived: its bytes (gzip-compressed, when they
// came so, else the JSON text) and how many rows it holds; or, for a text
// that only the JSON reader took, its document.
struct TPaginaLote {
  std::string Bytes;
  bool Comprimida = false;
  std::optional<ordered_json> Documento;
  size_t Filas = 0;
};

// What one row adds to IdsActualizados (a UUID in quotes and a comma) and,
// for a product, to CambiosDePrecio (one line), taken as room for a batch.
constexpr size_t kLargoIdEstimado = 40;
constexpr size_t kLargoLineaPrecioEstimado = 64;

// The rows of the pages of a batch, read one page at a time: a compressed
// page is inflated again into one buffer reused by every page, so the batch
// holds its pages as they came (compressed) and one page's text.
class TFilasPaginas final : public TFilasLote {
 public:
  explicit TFilasPaginas(const std::vector<TPaginaLote>& paginas, TMemoryStream& inflado)
      : paginas_(paginas), inflado_(inflado) {}

  bool Vacio() const override { return paginas_.empty(); }
  void Preparar(const TLecturaFilas& lectura) override { lectura_ = &lectura; }

  bool Leer(size_t i) override {
    if (leidas_ > 0 && i == leidas_ - 1) return true;
    if (i != leidas_) return false;  // rows are read in order
    for (;;) {
      if (pagina_ && LeerDePagina()) break;
      if (siguiente_ >= paginas_.size()) return false;
      AbrirPagina(paginas_[siguiente_++]);
    }
    ++leidas_;
    return true;
  }

  TEscritorFilasJson::TResultado Guardar(TEscritorFilasJson& escritor, std::string& CambiosDePrecio) override {
    return escritor.Guardar(plana_, CambiosDePrecio);
  }

  const ordered_json& Documento(size_t i) override {
    const TFilaTramo& f = tramo_[i - inicioTramo_];
    if (f.Elemento) return *f.Elemento;
    documento_ =
        TextoAJson(f.EnPagina ? std::string(texto_.substr(f.Offset, f.Largo)) : textos_.substr(f.Offset, f.Largo));
    return documento_;
  }

  TDatosFila Datos(size_t i) override {
    const TFilaTramo& f = tramo_[i - inicioTramo_];
    TDatosFila d;
    d.Objeto = f.Objeto;
    if (f.ConId) d.Id = f.Id;
    d.Stamp = f.Stamp;
    return d;
  }

  void Olvidar(size_t i) override {
    inicioTramo_ = i;
    nTramo_ = 0;
    textos_.clear();
  }

 private:
  // What a row of the current chunk leaves behind: its text (or element)
  // and what the download notes of it. The text is where the page holds it
  // (EnPagina) until the page's text is replaced, then a copy in textos_.
  // The entries are reused chunk after chunk, so their strings keep their
  // memory.
  struct TFilaTramo {
    const ordered_json* Elemento = nullptr;
    size_t Offset = 0, Largo = 0;
    bool EnPagina = false, Objeto = false, ConId = false;
    std::string Id, Stamp;
  };

  void AbrirPagina(const TPaginaLote& p) {
    // The chunk's rows read from the page being left keep their texts.
    for (size_t k = 0; k < nTramo_; ++k) {
      TFilaTramo& f = tramo_[k];
      if (!f.EnPagina) continue;
      const size_t offset = textos_.size();
      textos_.append(texto_.substr(f.Offset, f.Largo));
      f.Offset = offset;
      f.EnPagina = false;
    }
    texto_ = {};
    pagina_ = &p;
    elemento_ = 0;
    lector_.reset();
    if (p.Documento) return;
    texto_ = p.Comprimida ? Inflar(p.Bytes, inflado_, true) : std::string_view(p.Bytes);
    lector_.emplace(texto_, lectura_->Buscados);
  }

  bool LeerDePagina() {
    if (pagina_->Documento) {
      if (elemento_ >= pagina_->Documento->size()) return false;
      const ordered_json& e = (*pagina_->Documento)[elemento_++];
      FilaPlanaDesdeJson(e, lectura_->Buscados, plana_);
      const std::string* id = IdDeFila(e);
      std::string stamp;
      if (e.is_object()) AnotarStampFila(e, stamp);
      Anotar(&e, {}, e.is_object(), id ? std::string_view(*id) : std::string_view(), stamp);
      return true;
    }
    std::string_view texto;
    if (!lector_->Siguiente(plana_, texto)) return false;
    const TMiembroPlano& id = plana_[lectura_->Id];
    Anotar(nullptr, texto, plana_.EsObjeto,
           id.Tipo == TMiembroPlano::TTipo::Texto ? id.Texto : std::string_view(),
           plana_.EsObjeto ? MayorStamp(plana_, *lectura_) : std::string_view());
    return true;
  }

  void Anotar(const ordered_json* elemento, std::string_view texto, bool objeto, std::string_view id,
              std::string_view stamp) {
    if (nTramo_ == tramo_.size()) tramo_.emplace_back();
    TFilaTramo& f = tramo_[nTramo_++];
    f.Elemento = elemento;
    f.Largo = texto.size();
    // A row read from the page's text is a part of it: no copy yet.
    f.EnPagina = !elemento;
    f.Offset = f.EnPagina ? static_cast<size_t>(texto.data() - texto_.data()) : 0;
    f.Objeto = objeto;
    f.ConId = !id.empty();
    f.Id.assign(id);
    f.Stamp.assign(stamp);
  }

  const std::vector<TPaginaLote>& paginas_;
  TMemoryStream& inflado_;
  const TLecturaFilas* lectura_ = nullptr;
  size_t siguiente_ = 0;  // next page to open
  const TPaginaLote* pagina_ = nullptr;
  std::string_view texto_;
  std::optional<TLectorPaginaJson> lector_;
  size_t elemento_ = 0;  // next element of a document page
  size_t leidas_ = 0;    // rows read so far
  TFilaPlana plana_;

  size_t inicioTramo_ = 0, nTramo_ = 0;
  std::vector<TFilaTramo> tramo_;
  std::string textos_;  // the texts of the chunk's rows, one after the other
  ordered_json documento_;
};

// ---------------------------------------------------------------------------
// Rows the local database refused, kept by id for another try.

// ObtenerDatosTablaDesdeApiJsonTools; without `conPeriodo` the period limit
// is left out (rows asked for by id that a change download brought, which
// may have been inserted long ago).
ordered_json ObtenerDatosTabla(const std::string& tabla, const std::string& filtro, bool conPeriodo);

constexpr const char* kTablaRechazadas = "FilasRechazadas";
constexpr const char* kCrearRechazadas =
    "CREATE TABLE IF NOT EXISTS FilasRechazadas (tabla TEXT NOT NULL, id TEXT NOT NULL, "
    "intentos INTEGER NOT NULL DEFAULT 0, fRechazo TEXT(24), PRIMARY KEY (tabla, id));\n";

// Ids of a list as a JSON array text: bound as one value and read back by
// json_each, so no id is ever spliced into the statement.
std::string ListaJson(const std::vector<std::string>& ids) {
  return ordered_json(ids).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Which of the table's kept ids to read.
enum class TRechazadas { Todas, PorReintentar, Agotadas };

// The ids kept for the table, in id order. Raises when the list cannot be
// read.
std::vector<std::string> IdsRechazadosDe(const std::string& tabla, TRechazadas cuales = TRechazadas::Todas) {
  std::vector<std::string> ids;
  if (!ExisteTabla(kTablaRechazadas)) return ids;
  std::string sql = "SELECT id FROM FilasRechazadas WHERE lower(tabla) = lower(:tabla)";
  if (cuales == TRechazadas::PorReintentar) sql += " AND intentos < :intentos";
  if (cuales == TRechazadas::Agotadas) sql += " AND intentos >= :intentos";
  sql += " ORDER BY id";
  TParametrosSQL parametros{TParametroSQL("tabla", TValor::Texto(tabla))};
  if (cuales != TRechazadas::Todas) parametros.emplace_back("intentos", TValor::Entero(kIntentosFilaRechazada));
  TkbmMemTable lista;
  CargarQueryDesdeFS(sql, parametros, lista);
  if (!lista.Active()) throw Exception("No se pudo leer la lista de filas rechazadas de " + tabla);
  for (lista.First(); !lista.Eof(); lista.Next()) ids.push_back(lista.Fields(0).AsString());
  return ids;
}

// Runs one statement on the ids of the table (":tabla", ":ids" as a JSON
// array); raises its error.
void SobreIdsRechazados(const std::string& tabla, const std::string& sql, const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  std::string error;
  if (!EjecutarQuery(kTablaRechazadas, sql,
                     {TParametroSQL("tabla", TValor::Texto(tabla)), TParametroSQL("ids", TValor::Texto(ListaJson(ids)))},
                     error))
    throw Exception("No se pudo actualizar la lista de filas rechazadas de " + tabla);
}

void OlvidarRechazadas(const std::string& tabla, const std::vector<std::string>& ids) {
  SobreIdsRechazados(tabla,
                     "DELETE FROM FilasRechazadas WHERE lower(tabla) = lower(:tabla) "
                     "AND id IN (SELECT value FROM json_each(:ids))",
                     ids);
}

void ContarIntento(const std::string& tabla, const std::vector<std::string>& ids) {
  SobreIdsRechazados(tabla,
                     "UPDATE FilasRechazadas SET intentos = intentos + 1 WHERE lower(tabla) = lower(:tabla) "
                     "AND id IN (SELECT value FROM json_each(:ids))",
                     ids);
}

// The first ids of a list, for a message: at most ten, then "...".
std::string AlgunosIds(const std::vector<std::string>& ids) {
  std::string r;
  for (size_t i = 0; i < ids.size() && i < 10; ++i) r += (i ? "," : "") + std::string("'") + ids[i] + "'";
  if (ids.size() > 10) r += ",...";
  return r;
}

// An error line and a code-6 event with the same text.
void InformarRechazo(const std::string& tabla, const std::string& texto) {
  LogError(Operador() + ": FilasRechazadas/" + tabla + " ERROR " + texto);
  InsertarRegistro(kRegistroErrorSincronizacion, texto);
}

// Ids that leave the list after their last try: reported and forgotten.
void AbandonarAgotadas(const std::string& tabla) {
  const std::vector<std::string> fuera = IdsRechazadosDe(tabla, TRechazadas::Agotadas);
  if (fuera.empty()) return;
  InformarRechazo(tabla, "Filas de la tabla (" + tabla + ") rechazadas por la BD local tras " +
                             std::to_string(kIntentosFilaRechazada) + " intentos, no se reintentan: " +
                             std::to_string(fuera.size()) + " (" + AlgunosIds(fuera) + ")");
  OlvidarRechazadas(tabla, fuera);
}

}  // namespace

std::string SinFragmento(const std::string& mensaje) {
  const size_t p = mensaje.find(" (cerca de");
  return p == std::string::npos ? mensaje : mensaje.substr(0, p);
}

bool EsTablaPaginada(const std::string& tabla) {
  return EnLista(AMinusculas(tabla), {"ventas", "ventasitems", "compras", "comprasitems", "movstock", "movstockitems",
                                     "movcaja", "cajas", "productos", "stockenfecha"});
}

std::string FiltroAlcanceTabla(const std::string& tabla, const std::string& filtro) {
  const std::string t = AMayusculas(tabla);
  const bool conFiltro = !EstaVacio(filtro);
  const auto conAlcance = [&](const std::string& condicion) {
    return conFiltro ? UnirConY(filtro, condicion) : condicion;
  };
  const auto sucursal = [] { return "{\"idsucursal\":" + std::to_string(LocalPOS.IdSucursalActual.Get()) + "}"; };
  const auto deposito = [] { return "{\"iddeposito\":" + std::to_string(LocalPOS.IdDepositoActual.Get()) + "}"; };
  const auto puntosVenta = [&] { return "{\"idpv\":{\"inq\": [" + ListaPVValidada(tabla) + "]}}"; };

  if (EnLista(t, {"DELIVERY", "PUNTOSVENTA", "SUCURSALES", "COMPRAS", "COMPRASITEMS", "IMPUESTOSXCOMPRA"}))
    return conAlcance(sucursal());
  if (EnLista(t, {"CAJAS", "MOVSTOCKITEMS", "STOCKENFECHA"})) return conAlcance(deposito());
  if (t == "MOVSTOCK") {
    const std::string d = std::to_string(LocalPOS.IdDepositoActual.Get());
    return conAlcance("{\"or\":[{\"iddeporigen\":" + d + "}, {\"iddepdestino\":" + d + "}]}");
  }
  if (EnLista(t, {"MOVCAJA", "PARAMETROS", "VENTAS", "VENTASITEMS"})) return conAlcance(puntosVenta());
  // Alone it is limited to the depot; with a condition, to the points of sale.
  if (t == "VENTASSTOCK") return conFiltro ? UnirConY(filtro, puntosVenta()) : deposito();
  return filtro;
}

std::string LimitarPeriodoSincro(const std::string& tabla, const std::string& filtro) {
  if (LocalPOS.SincronizarTodo) return filtro;
  if (!EnLista(AMayusculas(tabla), {"CAJAS", "MOVCAJA", "MOVSTOCK", "MOVSTOCKITEMS", "VENTAS", "VENTASITEMS",
                                   "VENTASSTOCK", "COMPRAS", "COMPRASITEMS", "IMPUESTOSXCOMPRA", "STOCKENFECHA"}))
    return filtro;
  std::string inicio = InicioPeriodoSincroISO();
  if (inicio.size() >= 2 && inicio.front() == '\'' && inicio.back() == '\'') inicio = inicio.substr(1, inicio.size() - 2);
  const std::string periodo = "{\"insertedon\": {\"gt\":\"" + inicio + "\"}}";
  return EstaVacio(filtro) ? periodo : UnirConY(filtro, periodo);
}

std::string ArmarFiltroDescarga(const std::string& tabla, const std::string& desde, int32_t skip, int32_t limite,
                                bool paginada) {
  const std::string alcance = FiltroAlcanceTabla(tabla, "");
  std::string condicion;
  if (!desde.empty()) {
    // A change download is not limited to the period: a row changed now may
    // have been inserted long ago.
    const std::string cambios = FiltroCambios(desde);
    condicion = EstaVacio(alcance) ? cambios : UnirCondiciones(alcance, cambios);
  } else {
    const std::string periodo = LimitarPeriodoSincro(tabla, "");
    if (!EstaVacio(alcance) && !EstaVacio(periodo))
      condicion = UnirCondiciones(alcance, periodo);
    else
      condicion = EstaVacio(alcance) ? periodo : alcance;
  }
  return FiltroConPagina(condicion, paginada, limite, skip);
}

namespace {

// A page's body: "[]" for an answer under 11 bytes, the answer inflated into
// `inflado` when "Content-Encoding" says gzip (`comprimida`), else the answer
// as it came (a view of the client's body).
std::string_view PedirPagina(TClienteHttp& cliente, const std::string& tabla, const std::string& consulta,
                             std::string& stampCabecera, TMemoryStream& inflado, bool& comprimida) {
  stampCabecera.clear();
  comprimida = false;
  std::string errorLogin;
  cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
  cliente.Get(BaseApi() + NombreModeloApi(tabla) + consulta);
  if (cliente.Estado() != 200) throw Exception(ErrorDeEstado(cliente.Estado()));

  const std::string& bytes = cliente.Cuerpo();
  std::string_view cuerpo;
  if (bytes.size() < 11) {
    cuerpo = "[]";
  } else if (Contiene(AMinusculas(cliente.CabeceraRespuesta("Content-Encoding")), "gzip")) {
    cuerpo = Inflar(bytes, inflado);
    comprimida = true;
  } else {
    cuerpo = bytes;
  }

  try {
    const std::string valor = cliente.CabeceraRespuesta("Ultima-Modificacion-DML");
    if (valor.empty()) {
      LogTiempo("Header Ultima-Modificacion-DML no encontrado en respuesta");
    } else {
      stampCabecera = valor;
      LogTiempo("Header Ultima-Modificacion-DML recibido: " + valor);
    }
  } catch (const std::exception& e) {
    stampCabecera.clear();
    LogTiempo(std::string("Error leyendo header Ultima-Modificacion-DML: ") + e.what());
  }
  return cuerpo;
}

// Stores the rows of a batch (see GuardarFilasYContar).
int32_t GuardarFilas(const std::string& tabla, TFilasLote& filas, std::string& CambiosDePrecio,
                     std::string& IdsActualizados, TEstadoDescarga* estado) {
  int32_t cuenta = 0;
  // What follows the store of each row, in batch order.
  const auto anotar = [&](size_t i, bool guardada) {
    const TDatosFila d = filas.Datos(i);
    if (!d.Id.empty()) {
      if (!IdsActualizados.empty()) IdsActualizados += ',';
      IdsActualizados += '\'';
      if (d.Id.find('\'') == std::string_view::npos) {
        IdsActualizados.append(d.Id);  // the usual id: no quote to double
      } else {
        for (char c : d.Id) {
          if (c == '\'') IdsActualizados += '\'';
          IdsActualizados += c;
        }
      }
      IdsActualizados += '\'';
    }
    if (estado) {
      if (!guardada) {
        estado->FilaFallida = true;
        if (!d.Id.empty())
          estado->IdsRechazados.emplace_back(d.Id);
        else
          ++estado->RechazadasSinId;
      } else if (d.Objeto && d.Stamp > estado->MayorStampFilas) {
        estado->MayorStampFilas.assign(d.Stamp);
      }
    }
    ++cuenta;
  };
  // A row stored by itself, one statement and one commit.
  const auto guardarSola = [&](size_t i) {
    std::string error;
    return GuardarFilaDesdeJson(tabla, filas.Documento(i), CambiosDePrecio, error);
  };
  const auto cancelar = [&] {
    if (!CancelarSincro) return false;
    if (estado) estado->Cancelada = true;
    return true;
  };

  if (filas.Vacio() || cancelar()) return 0;
  // The layout is read once for the batch.
  TEscritorFilasJson escritor(tabla);
  filas.Preparar(escritor.Lectura());

  // The batch goes in chunks of kFilasPorTramo rows, each in one transaction
  // that holds the write lock; between chunks the lock is free for others.
  // Whatever keeps a chunk from being committed, its rows are stored one by
  // one instead, so each row is stored or failed on its own as always.
  size_t i = 0;
  bool cancelada = false;
  std::vector<char> guardadas;
  while (!cancelada) {
    filas.Olvidar(i);
    if (!filas.Leer(i)) break;
    const size_t inicio = i;
    const size_t fin = inicio + static_cast<size_t>(kFilasPorTramo);
    if (!escritor.Comenzar()) {
      for (; i < fin && filas.Leer(i); ++i) {
        if ((cancelada = cancelar())) break;
        anotar(i, guardarSola(i));
      }
      continue;
    }
    const size_t largoCambios = CambiosDePrecio.size();
    guardadas.clear();
    bool repetir = false;
    try {
      for (; i < fin && filas.Leer(i); ++i) {
        if ((cancelada = cancelar())) break;
        const size_t largoFila = CambiosDePrecio.size();
        const auto r = filas.Guardar(escritor, CambiosDePrecio);
        if (r == TEscritorFilasJson::TResultado::Repetir) {
          CambiosDePrecio.resize(largoFila);
          repetir = true;
          break;
        }
        guardadas.push_back(r == TEscritorFilasJson::TResultado::Guardada);
      }
    } catch (...) {
      // The rows before the one that raised stay stored.
      escritor.Confirmar();
      throw;
    }
    if (!escritor.Confirmar() && !guardadas.empty()) {
      CambiosDePrecio.resize(largoCambios);
      for (size_t k = 0; k < guardadas.size(); ++k) guardadas[k] = guardarSola(inicio + k);
    }
    for (size_t k = 0; k < guardadas.size(); ++k) anotar(inicio + k, guardadas[k] != 0);
    if (repetir) {
      anotar(i, guardarSola(i));
      ++i;
    }
  }
  return cuenta;
}

}  // namespace

std::string PedirPaginaApi(TClienteHttp& cliente, const std::string& tabla, const std::string& consulta,
                           std::string& stampCabecera) {
  TMemoryStream inflado;
  bool comprimida = false;
  return std::string(PedirPagina(cliente, tabla, consulta, stampCabecera, inflado, comprimida));
}

int32_t GuardarFilasYContar(const std::string& tabla, const ordered_json& lote, std::string& CambiosDePrecio,
                            std::string& IdsActualizados, TEstadoDescarga* estado) {
  TFilasDocumento filas(lote);
  return GuardarFilas(tabla, filas, CambiosDePrecio, IdsActualizados, estado);
}

int32_t DescargarCambiosTabla(const std::string& tabla, const std::string& desde, std::string& CambiosDePrecio,
                              std::string& IdsActualizados, std::string& stampServidor, TEstadoDescarga* estado,
                              int32_t filasPorPagina) {
  TEstadoDescarga propio;
  TEstadoDescarga& e = estado ? *estado : propio;
  e = TEstadoDescarga{};
  stampServidor.clear();
  if (filasPorPagina < 1) filasPorPagina = kFilasPorPagina;

  const bool paginada = EsTablaPaginada(tabla);
  TClienteHttp cliente;
  PrepararClienteDescarga(cliente);

  int32_t skip = 0, paginas = 0, cuenta = 0, reintentos = 0;
  // The batch holds its pages as they came (compressed, when they came so);
  // one buffer, reused, holds the text of the page being read.
  std::vector<TPaginaLote> lote;
  TMemoryStream inflado;
  const bool productos = AMinusculas(tabla) == "productos";
  const auto guardarLote = [&] {
    // Room in the result texts for the batch's rows, taken once: growing
    // them row by row would copy them again and again and leave their old
    // buffers behind in the heap. Room not written to costs no memory.
    size_t filasLote = 0;
    for (const TPaginaLote& p : lote) filasLote += p.Filas;
    IdsActualizados.reserve(IdsActualizados.size() + filasLote * kLargoIdEstimado);
    if (productos) CambiosDePrecio.reserve(CambiosDePrecio.size() + filasLote * kLargoLineaPrecioEstimado);
    TFilasPaginas filas(lote, inflado);
    cuenta += GuardarFilas(tabla, filas, CambiosDePrecio, IdsActualizados, &e);
    lote.clear();
  };
  while (true) {
    if (CancelarSincro) {
      // Nothing more would be stored: stop asking for pages.
      e.Cancelada = true;
      break;
    }
    const std::string consulta = ArmarFiltroDescarga(tabla, desde, skip, filasPorPagina, paginada);
    LogTiempo(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " Filtro: " + consulta);
    std::string url;
    bool fin = false;
    try {
      url = BaseApi() + NombreModeloApi(tabla) + consulta;
      std::string cabecera;
      bool comprimida = false;
      const std::string_view cuerpo = PedirPagina(cliente, tabla, consulta, cabecera, inflado, comprimida);
      reintentos = 0;
      if (e.StampCabecera.empty() && !cabecera.empty()) {
        try {
          ISOAFecha(cabecera);
          e.StampCabecera = cabecera;
          LogTiempo("Timestamp del header validado: " + cabecera);
        } catch (const std::exception& ex) {
          LogTiempo("Header Ultima-Modificacion-DML inválido, será ignorado: " + cabecera + " Error: " + ex.what());
        }
      }
      // The page is checked whole before anything of the batch is stored;
      // a text the quick check does not take plainly goes to the JSON
      // reader, which raises its own error or gives the page's document.
      TPaginaLote pagina;
      size_t elementos = 0;
      const TExamenPagina examen = ExaminarPaginaJson(cuerpo, elementos);
      if (examen == TExamenPagina::Dudosa) {
        pagina.Documento = ProcesarRespuestaJson(std::string(cuerpo));
        if (!pagina.Documento->is_array()) throw Exception("La respuesta no es una lista de filas");
        elementos = pagina.Documento->size();
      } else if (examen == TExamenPagina::NoLista) {
        throw Exception("La respuesta no es una lista de filas");
      } else if (elementos > 0) {
        pagina.Comprimida = comprimida;
        pagina.Bytes = comprimida ? cliente.Cuerpo() : std::string(cuerpo);
      }
      if (elementos == 0) {
        fin = true;
      } else {
        pagina.Filas = elementos;
        lote.push_back(std::move(pagina));
        if (++paginas >= kPaginasPorLote) {
          guardarLote();
          paginas = 0;
        }
        if (!paginada) fin = true;
      }
    } catch (...) {
      const std::string error = SinFragmento(MensajeDe(std::current_exception()));
      RegistrarErrorPagina(tabla, error, url, cliente);
      if (EsErrorDeToken(error) && reintentos < kReintentosLogin) {
        // An expired token: log in again (the token rule of the next
        // request does it) and ask for the same page.
        ++reintentos;
        LocalPOS.TokenAPI = "login failed";
        continue;
      }
      throw Exception("Error al descargar: " + error);
    }
    if (fin) break;
    skip += filasPorPagina;
  }
  if (!lote.empty()) guardarLote();

  stampServidor = !e.StampCabecera.empty() ? e.StampCabecera : e.MayorStampFilas;
  return cuenta;
}

bool HayFilasRechazadas(const std::string& tabla) {
  try {
    return !IdsRechazadosDe(tabla, TRechazadas::PorReintentar).empty();
  } catch (...) {
    LogError(Operador() + ": HayFilasRechazadas/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
    return false;
  }
}

bool GuardarFilasRechazadas(const std::string& tabla, const TEstadoDescarga& estado) {
  try {
    std::vector<std::string> ids = estado.IdsRechazados;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::string> nuevas;
    if (!ids.empty()) {
      const std::vector<std::string> guardadas = IdsRechazadosDe(tabla);
      std::set_difference(ids.begin(), ids.end(), guardadas.begin(), guardadas.end(), std::back_inserter(nuevas));
      std::string error;
      if (!EjecutarQuery(kTablaRechazadas,
                         std::string(kCrearRechazadas) +
                             "INSERT OR IGNORE INTO FilasRechazadas (tabla, id, intentos, fRechazo) "
                             "SELECT :tabla, value, 0, :fecha FROM json_each(:ids);",
                         {TParametroSQL("tabla", TValor::Texto(tabla)),
                          TParametroSQL("fecha", TValor::Texto(FechaAISO(Now()))),
                          TParametroSQL("ids", TValor::Texto(ListaJson(ids)))},
                         error))
        throw Exception("No se pudo guardar la lista de filas rechazadas de " + tabla);
    }
    if (!nuevas.empty())
      InformarRechazo(tabla, "Filas de la tabla (" + tabla + ") rechazadas por la BD local, se reintentan por id: " +
                                 std::to_string(nuevas.size()) + " (" + AlgunosIds(nuevas) + ")");
    if (estado.RechazadasSinId > 0)
      InformarRechazo(tabla, "Filas sin id de la tabla (" + tabla + ") rechazadas por la BD local, no se pueden "
                             "reintentar: " + std::to_string(estado.RechazadasSinId));
    return true;
  } catch (...) {
    LogError(Operador() + ": GuardarFilasRechazadas/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
    return false;
  }
}

int32_t ReintentarFilasRechazadas(const std::string& tabla, std::string& CambiosDePrecio,
                                  std::string& IdsActualizados) {
  int32_t guardadas = 0;
  try {
    const std::vector<std::string> ids = IdsRechazadosDe(tabla, TRechazadas::PorReintentar);
    if (ids.empty()) return 0;
    LogTiempo("Reintentando filas rechazadas de " + tabla + ": " + std::to_string(ids.size()));
    for (size_t inicio = 0; inicio < ids.size() && !CancelarSincro; inicio += kIdsPorPedidoReintento) {
      std::vector<std::string> tramo(ids.begin() + static_cast<std::ptrdiff_t>(inicio),
                                     ids.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(ids.size(), inicio + kIdsPorPedidoReintento)));
      std::sort(tramo.begin(), tramo.end());
      ordered_json filas;
      TEstadoDescarga estado;
      int32_t entregadas = 0;
      try {
        // The change download that refused them is not limited to the
        // period: neither is their retry.
        filas = ObtenerDatosTabla(tabla, "{\"id\":{\"inq\":" + ListaJson(tramo) + "}}", false);
        if (!filas.is_array()) throw Exception("La respuesta no es una lista de filas");
        entregadas = GuardarFilasYContar(tabla, filas, CambiosDePrecio, IdsActualizados, &estado);
      } catch (...) {
        // Whatever failed, the try counts: the retry stays bounded.
        LogError(Operador() + ": ReintentarFilasRechazadas/" + tabla + " ERROR " +
                 MensajeDe(std::current_exception()));
        ContarIntento(tabla, tramo);
        continue;
      }
      // Only the rows handed to the store before a cancellation count.
      std::vector<std::string> recibidas;
      for (int32_t k = 0; k < entregadas; ++k)
        if (const std::string* id = IdDeFila(filas[static_cast<size_t>(k)])) recibidas.push_back(*id);
      std::sort(recibidas.begin(), recibidas.end());
      std::vector<std::string> rechazadas = estado.IdsRechazados;
      std::sort(rechazadas.begin(), rechazadas.end());
      std::vector<std::string> guardadasTramo, ausentes;
      std::set_difference(recibidas.begin(), recibidas.end(), rechazadas.begin(), rechazadas.end(),
                          std::back_inserter(guardadasTramo));
      if (!estado.Cancelada)
        std::set_difference(tramo.begin(), tramo.end(), recibidas.begin(), recibidas.end(),
                            std::back_inserter(ausentes));
      if (!ausentes.empty())
        LogTiempo("Filas rechazadas de " + tabla + " que el servidor ya no envia, se olvidan: " + AlgunosIds(ausentes));
      OlvidarRechazadas(tabla, guardadasTramo);
      OlvidarRechazadas(tabla, ausentes);
      ContarIntento(tabla, rechazadas);
      guardadas += static_cast<int32_t>(guardadasTramo.size());
    }
    AbandonarAgotadas(tabla);
  } catch (...) {
    LogError(Operador() + ": ReintentarFilasRechazadas/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
  }
  return guardadas;
}

ordered_json ObtenerDatosTablaDesdeApiJsonTools(const std::string& tabla, const std::string& filtro) {
  return ObtenerDatosTabla(tabla, filtro, true);
}

namespace {

ordered_json ObtenerDatosTabla(const std::string& tabla, const std::string& filtro, bool conPeriodo) {
  TClienteHttp cliente;
  PrepararClienteDescarga(cliente);
  ordered_json resultado = ordered_json::array();

  const bool paginada = EsTablaPaginada(tabla);
  const std::string alcance = FiltroAlcanceTabla(tabla, filtro);
  std::string condicion = conPeriodo ? LimitarPeriodoSincro(tabla, alcance) : alcance;
  if (EstaVacio(condicion)) condicion.clear();

  int32_t skip = 0, reintentos = 0;
  while (true) {
    const std::string consulta = FiltroConPagina(condicion, paginada, kFilasPorPagina, skip);
    LogTiempo(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " Filtro: " + consulta +
              " ; Paginar: " + (paginada ? "Si" : "No"));
    std::string url;
    bool fin = false;
    try {
      url = BaseApi() + NombreModeloApi(tabla) + consulta;
      std::string errorLogin;
      cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
      cliente.Get(url);
      if (cliente.Estado() != 200) throw Exception(ErrorDeEstado(cliente.Estado()));
      const std::string cuerpo = CuerpoDeRespuesta(cliente.Cuerpo());
      reintentos = 0;

      std::string errorJson;
      auto pagina = IntentarTextoAJson(cuerpo, &errorJson);
      if (!pagina) {
        errorJson = SinFragmento(errorJson);
        LogTiempo("Error de JSON / ObtenerDatosTablaDesdeApiJsonTools (" + tabla + "):" + errorJson);
        LogError(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " ERROR JSON Parse: " + errorJson);
        LogError("  URL: " + url);
        LogError("  HTTP Status: " + std::to_string(cliente.Estado()) + " " + cliente.Razon());
        LogError("  Response Length: " + std::to_string(cuerpo.size()));
        LogError("  bUseGZip: True");
        LogError("  Condicion: " + filtro);
        throw Exception("Error de JSON: " + errorJson);
      }
      if (!pagina->is_array()) throw Exception("La respuesta no es una lista de filas");
      if (pagina->empty()) {
        fin = true;
      } else {
        for (ordered_json& fila : *pagina) resultado.push_back(std::move(fila));
        if (!paginada) fin = true;
      }
    } catch (...) {
      const std::string error = SinFragmento(MensajeDe(std::current_exception()));
      LogError(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + "/" + filtro + " ERROR " + error);
      if (EsErrorDeToken(error) && reintentos < kReintentosLogin) {
        ++reintentos;
        LocalPOS.TokenAPI = "";
        continue;
      }
      throw Exception("Error al descargar: " + error);
    }
    if (fin) break;
    skip += kFilasPorPagina;
  }
  return resultado;
}

}  // namespace

ordered_json ObtenerTablaCompletaDesdeApi(const std::string& tabla) {
  return ObtenerDatosTablaDesdeApiJsonTools(tabla, "");
}
