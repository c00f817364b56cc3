#include "promotions/uPromociones.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <unordered_map>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uEnlacesPromociones.h"
#include "promotions/uSumasPromociones.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTotalesVenta.h"

namespace {

const Currency kCero;
const Currency kCien = Currency::FromInt(100);
constexpr int64_t kMsDia = 86400000;

// An amount as a row of the sale keeps it (a real) and reads it back: the
// same amount below 2^52 ten-thousandths, where that round trip is exact.
Currency ComoFila(Currency c) {
  constexpr int64_t kExacto = int64_t{1} << 52;
  if (c.Raw() > -kExacto && c.Raw() < kExacto) return c;
  return ValorComoCurrency(TValor::Real(c.ToDouble()));
}

// Whole part of an amount (towards zero), as the kinds count units.
int64_t Entero(Currency c) { return c.Raw() / Currency::kEscala; }
Currency DeEntero(int64_t n) { return Currency::FromInt(n); }

bool Igual(const std::optional<std::string>& a, const std::string& b) { return a && *a == b; }
bool EsT(const std::string& s) { return s.size() == 1 && s[0] == 'T'; }  // s == "T"

std::optional<std::string> Texto(TDataSet& ds, const char* columna) {
  TField* f = ds.FindField(columna);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsString();
}
std::optional<Currency> Importe(TDataSet& ds, const char* columna) {
  TField* f = ds.FindField(columna);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsCurrency();
}
std::optional<int> EnteroCol(TDataSet& ds, const char* columna) {
  auto v = Importe(ds, columna);
  if (!v) return std::nullopt;
  return static_cast<int>(Entero(*v));
}

int64_t MsDelDia(TDateTime t) {
  const int64_t ms = FechaHoraAMilisegundos(t);
  return ((ms % kMsDia) + kMsDia) % kMsDia;
}

// The count of the local database, a failure read as kSinValorEntero after
// a log line (the kinds then behave as with no such promotions).
int32_t Contar(const std::string& condicion, const TParametrosSQL& parametros) {
  try {
    return ObtenerValorTablaInt("count(*)", "Promociones, TiposCliente", condicion, parametros);
  } catch (const std::exception& e) {
    LogError(std::string("Error valor tabla int desde FS: ") + e.what());
    return kSinValorEntero;
  }
}

// A count of Contar, and where the local database stood when it was made.
struct TConteoGuardado {
  TVersionBase version;
  std::string clave;
  int32_t n = 0;
};

// Contar, answered from `g` while the database's content (a sale being
// entered asks at every pass, and the query costs as much as the pass) and
// the count's key stand; a failed count is not kept, so it is tried (and
// logged) again.
int32_t ContarGuardado(std::optional<TConteoGuardado>& g, const std::string& clave, const std::string& condicion,
                       const TParametrosSQL& parametros) {
  // (Read before the count: a change made meanwhile moves it again.)
  const std::optional<TVersionBase> version = VersionBaseCompartida();
  if (version && g && g->version == *version && g->clave == clave) return g->n;
  const int32_t n = Contar(condicion, parametros);
  if (version && n != kSinValorEntero)
    g = TConteoGuardado{*version, clave, n};
  else
    g.reset();
  return n;
}

// Round a non-negative quotient a/b to the nearest whole number, a half to
// the even one.
int64_t DividirRedondeoPar(int64_t a, int64_t b) {
  int64_t q = a / b, r = a % b;
  if (2 * r > b || (2 * r == b && (q % 2) != 0)) ++q;
  return q;
}

// The order of the sorted promotions: highest percentage first, NULL
// percentages last.
bool PorcentajeAntes(const TPromocion& a, const TPromocion& b) {
  if (!a.Bonif1rPorcentaje) return false;
  if (!b.Bonif1rPorcentaje) return true;
  return *a.Bonif1rPorcentaje > *b.Bonif1rPorcentaje;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table.

void TTablaPromociones::Cargar(TDataSet& ds) {
  Filas.clear();
  TieneAplicaSobreElPrecio = ds.FindField("bAplicaSobreElPrecio") != nullptr;
  TieneSucursal = ds.FindField("idSucursal") != nullptr;
  TieneListaDePrecios = ds.FindField("iListaDePrecios") != nullptr;
  TieneMediosPago = ds.FindField("sMediosPago") != nullptr;
  static const char* const kDias[7] = {"bDomingo", "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado"};
  for (ds.First(); !ds.Eof(); ds.Next()) {
    TPromocion p;
    p.id = Texto(ds, "id").value_or("");
    p.sDescripcion = Texto(ds, "sDescripcion").value_or("");
    p.sLeyendaTicket = Texto(ds, "sLeyendaTicket").value_or("");
    p.iTipo = EnteroCol(ds, "iTipo").value_or(-1);
    p.fVigenciaDesde = Texto(ds, "fVigenciaDesde");
    p.fVigenciaHasta = Texto(ds, "fVigenciaHasta");
    p.DeletedOn = Texto(ds, "DeletedOn");
    p.bActivo = Texto(ds, "bActivo").value_or("");
    for (int i = 0; i < 7; ++i) p.bDias[i] = Texto(ds, kDias[i]).value_or("");
    p.Cond1idRef = Texto(ds, "Cond1idRef");
    p.Cond2idRef = Texto(ds, "Cond2idRef");
    p.sPromocion = Texto(ds, "sPromocion");
    p.Cond1iTipoRef = EnteroCol(ds, "Cond1iTipoRef");
    p.Cond2iTipoRef = EnteroCol(ds, "Cond2iTipoRef");
    p.idSucursal = EnteroCol(ds, "idSucursal");
    p.iListaDePrecios = EnteroCol(ds, "iListaDePrecios");
    p.Cond1rCantidad = Importe(ds, "Cond1rCantidad");
    p.Cond1rMonto = Importe(ds, "Cond1rMonto");
    p.Cond2rCantidad = Importe(ds, "Cond2rCantidad");
    p.Bonif1rCantidad = Importe(ds, "Bonif1rCantidad");
    p.Bonif1rMonto = Importe(ds, "Bonif1rMonto");
    p.Bonif1rPorcentaje = Importe(ds, "Bonif1rPorcentaje");
    p.bAplicaSobreElPrecio = Texto(ds, "bAplicaSobreElPrecio").value_or("");
    p.sMediosPago = Texto(ds, "sMediosPago").value_or("");
    Filas.push_back(std::move(p));
  }
}

void TTablaPromociones::CargarDesdeBase() {
  TkbmMemTable t;
  CargarQueryDesdeFS("SELECT * FROM Promociones", t);
  if (!t.Active()) throw Exception("No se pudieron leer las promociones de la base local.");
  Cargar(t);
}

// ---------------------------------------------------------------------------
// Validity.

namespace {
// The window [D, H] (milliseconds of the day) at the instant T (in
// milliseconds) of the day that starts at d.
bool EnVentanaMs(int64_t D, int64_t H, int64_t T, int64_t d) {
  if (D <= H) return d + D <= T && T <= d + H;
  return (d + D <= T && T <= d + kMsDia + H) || (d <= T && T <= d + H);
}
bool EnVentanaMs(int64_t D, int64_t H, TDateTime t) {
  const int64_t T = FechaHoraAMilisegundos(t);
  return EnVentanaMs(D, H, T, T - MsDelDia(t));
}
}  // namespace

bool DentroDeHorario(const std::string& desdeISO, const std::string& hastaISO, TDateTime t) {
  return EnVentanaMs(MsDelDia(ISOAFechaLocal(desdeISO)), MsDelDia(ISOAFechaLocal(hastaISO)), t);
}

bool TMotorPromociones::EnVentana(const TPromocion& p, TDateTime t) const {
  // A row of the table: its window kept by its place from pass to pass
  // while the row there keeps its texts. Any other row is read each time.
  const auto& filas = promociones_.Filas;
  const std::less<const TPromocion*> antes;
  Ventana otra;
  Ventana* v = &otra;
  if (!filas.empty() && !antes(&p, filas.data()) && antes(&p, filas.data() + filas.size())) {
    if (ventanasPorFila_.size() < filas.size()) ventanasPorFila_.resize(filas.size());
    v = &ventanasPorFila_[static_cast<size_t>(&p - filas.data())];
  }
  if (!v->leida || v->desde != p.fVigenciaDesde || v->hasta != p.fVigenciaHasta) {
    v->desdeMs = MsDelDia(ISOAFechaLocal(p.fVigenciaDesde.value_or("")));
    v->hastaMs = MsDelDia(ISOAFechaLocal(p.fVigenciaHasta.value_or("")));
    v->desde = p.fVigenciaDesde;
    v->hasta = p.fVigenciaHasta;
    v->leida = true;
  }
  if (instante_ && t == *instante_) return EnVentanaMs(v->desdeMs, v->hastaMs, msInstante_, inicioDiaInstante_);
  return EnVentanaMs(v->desdeMs, v->hastaMs, t);
}

void TMotorPromociones::FijarInstante() {
  instante_ = ctx_.Ahora ? ctx_.Ahora() : Now();
  isoInstante_ = FechaAISO(*instante_);
  diaInstante_ = DecodificarFechaHora(*instante_).diaSemana;
  msInstante_ = FechaHoraAMilisegundos(*instante_);
  inicioDiaInstante_ = msInstante_ - MsDelDia(*instante_);
}

struct TMotorPromociones::Indice {
  static constexpr int kTipos = 10;
  std::array<std::vector<const TPromocion*>, kTipos> porTipo;
  // Positions in porTipo, by kind, of the promotions whose first condition
  // names a product, family or promotion text.
  using Posiciones = std::array<std::vector<size_t>, kTipos>;
  struct Referencias {
    std::unordered_map<std::string, Posiciones> mapa;
    const Posiciones* Buscar(const std::string& clave) const {
      if (mapa.empty()) return nullptr;
      auto it = mapa.find(clave);
      return it == mapa.end() ? nullptr : &it->second;
    }
  };
  Referencias producto, familia, texto;
  // Kind 5 by its second condition's product or family.
  Referencias socioProducto, socioFamilia;
  // Positions, by kind, of the promotions whose first condition is a family
  // with no family named (kind 6 takes them for every line).
  Posiciones sinFamilia;
  // What the maps were built from: each promotion indexed, in order, by its
  // kind and the map and key it went under (0 none, 1 product, 2 family,
  // 3 text, 4 a family with none named), and for kind 5 the map and key of
  // its second condition (0 none, 1 product, 2 family). The same list in
  // the next pass gives the same maps, which are then kept with their
  // generation.
  struct Clave {
    int tipo = 0, mapa = 0, mapa2 = 0;
    std::string clave, clave2;
    bool operator==(const Clave&) const = default;
  };
  std::vector<Clave> claves, nuevas;  // nuevas: room for the next pass's list
  uint64_t generacion = 0;            // never 0 once built; new whenever the maps are
};

struct TMotorPromociones::ReferenciasFila {
  const Indice::Posiciones* producto = nullptr;
  const Indice::Posiciones* familia = nullptr;
  const Indice::Posiciones* texto = nullptr;
  const Indice::Posiciones* socioProducto = nullptr;
  const Indice::Posiciones* socioFamilia = nullptr;
  // Bit k: the kind k has promotions in the product, family or text entry
  // (`tipos`), or in the entries of the second condition (`tiposSocio`).
  uint16_t tipos = 0, tiposSocio = 0;
  bool Tiene(size_t k) const { return (tipos >> k) & 1u; }
  bool TieneSocio(size_t k) const { return (tiposSocio >> k) & 1u; }
};

struct TMotorPromociones::Pasada {
  struct Fila {
    std::string nombre, idProducto, idFamilia, sPromocion;
    Currency rCantidad;
    TRengVentas* linea = nullptr;  // the line object of `nombre`, looked up once
    // The row `nombre`, `idProducto` and `idFamilia` were read from: its
    // bookmark and stamp (a row's stamp changes whenever it is posted),
    // and the grouping the name was built for.
    uint64_t marca = 0, sello = 0;
    bool agrupar = false;
    // The index entries of the three texts, looked up in the index of that
    // generation (0: not looked up since the texts were read).
    ReferenciasFila refs;
    uint64_t generacionRefs = 0;
  };
  std::vector<Fila> filas;           // tblRenglones at the start of the pass
  std::vector<TRengVentas*> lineas;  // not owned, deleted lines left out
  // Kind 5 reads the rows as the pass found them: `filas`, never changed
  // after the snapshot, serves as its working copy.
  bool copia = false;
  // Kind 5: whether the partner row of a promotion's side is among `filas`,
  // by place in the table and side (-1 not known yet), for this pass.
  std::vector<int8_t> socios;
  std::set<std::string> marcas;
  // The promotions whose mark (by kind) is in `marcas` already: a second
  // row of the same promotion skips building its mark.
  std::set<std::pair<char, const TPromocion*>> marcados;
  // Whether the mark of `p` under `tipo` was new, as marcas.insert says.
  bool Marcar(char tipo, const char* prefijo, const TPromocion& p) {
    if (marcados.count({tipo, &p}) != 0) return false;
    marcados.insert({tipo, &p});
    return marcas.insert(prefijo + p.id).second;
  }
  std::vector<std::unique_ptr<TPromocionMultiRenglon>> multi;
  const std::string* ultimoNombre = nullptr;  // in `filas`
  // `lineas` by price, lines of one price in the order they had (a stable
  // sort): by price and then place.
  std::vector<std::pair<Currency, uint32_t>> claves;
  std::vector<TRengVentas*> ordenadas;
  // The catalog's family and promotion text of each line's product, asked
  // once per pass (nothing changes the catalog while the pass runs, and
  // the group kinds ask for every line for each promotion): by the place
  // the line had in `lineas` when it was built (`lugar`, which follows the
  // lines as they are sorted), and whether it was asked (0 no, 1 found,
  // 2 not in the catalog). The texts keep their room from pass to pass.
  std::vector<uint32_t> lugar, lugarOrdenado;
  std::vector<ProductoCatalogo> catalogo;
  std::vector<uint8_t> catalogoLeido;
  void PrepararCatalogo() {
    lugar.resize(lineas.size());
    for (size_t i = 0; i < lugar.size(); ++i) lugar[i] = static_cast<uint32_t>(i);
    if (catalogo.size() < lineas.size()) catalogo.resize(lineas.size());
    catalogoLeido.assign(lineas.size(), 0);
  }
  // Whether the order changed.
  bool OrdenarPorPrecio() {
    claves.clear();
    for (size_t i = 0; i < lineas.size(); ++i) claves.emplace_back(lineas[i]->Price(), static_cast<uint32_t>(i));
    if (std::is_sorted(claves.begin(), claves.end())) return false;
    std::sort(claves.begin(), claves.end());
    ordenadas.clear();
    lugarOrdenado.clear();
    for (const auto& c : claves) {
      ordenadas.push_back(lineas[c.second]);
      lugarOrdenado.push_back(lugar[c.second]);
    }
    lineas.swap(ordenadas);
    lugar.swap(lugarOrdenado);
    return true;
  }
  // Kind 4 by family or text: the lines of the group and their places in
  // `lineas` (room kept from promotion to promotion).
  std::vector<std::pair<TRengVentas*, uint32_t>> grupo;
  // For the next pass, which takes this one's storage: no line is kept and
  // `filas` keeps only its texts' room (every row is read again).
  void Soltar() {
    for (Fila& f : filas) f.linea = nullptr;
    lineas.clear();
    lugar.clear();
    copia = false;
    marcas.clear();
    marcados.clear();
    socios.clear();
    multi.clear();
    ultimoNombre = nullptr;
  }
};

// TotalSinPromociones row by row, the cursor on each row as Sumar is called:
// the same total, or none where it gives none (its error logged by Total).
struct TMotorPromociones::SumaSinPromociones {
  TMotorPromociones& m;
  bool inscriptos = false;
  const TField* rg = nullptr;
  bool valida = true;
  std::string error;
  Currency venta, percepcion;

  explicit SumaSinPromociones(TMotorPromociones& motor) : m(motor) {
    const std::string inscripto = "Responsable Inscripto";
    inscriptos = LocalPOS.sCondicionIVA == inscripto && m.ctx_.Cliente && m.ctx_.Cliente->sCondicionIVA == inscripto;
    rg = inscriptos ? m.renglones_.FindField("__ValorRG532923") : nullptr;
    if (inscriptos && !rg) valida = false;
  }
  // `r`: the line of the row under the cursor.
  void Sumar(TRengVentas* r) {
    if (!valida) return;
    try {
      if (!r || !r->EscrituraDiferida()) {
        valida = false;
        return;
      }
      const TImportesRenglon& imp = r->ImportesActuales();
      venta += ComoFila(imp.rTotal);
      if (rg)
        percepcion += imp.ValorRG532923 ? ComoFila(*imp.ValorRG532923)
                                        : ValorComoCurrency(m.renglones_.ValorEn(m.renglones_.RecNo() - 1, rg->Index()));
    } catch (const std::exception& e) {
      valida = false;
      error = e.what();
    }
  }
  std::optional<Currency> Total() {
    if (valida) {
      try {
        if (percepcion < kCero) percepcion = -percepcion;
        if (percepcion < Currency::FromInt(3000)) percepcion = kCero;
        if (inscriptos) venta += percepcion;
        return venta;
      } catch (const std::exception& e) {
        valida = false;
        error = e.what();
      }
    }
    if (!error.empty()) LogErrorRutina("AplicarPromociones/TotalSinPromociones", error.c_str());
    return std::nullopt;
  }
};

struct TMotorPromociones::Conteos {
  std::optional<TConteoGuardado> sinTipo0, tipo0Txt;
};

TMotorPromociones::TMotorPromociones(TTablaPromociones& promociones, TkbmMemTable& renglones,
                                     TContextoPromociones& contexto)
    : conteos_(std::make_unique<Conteos>()), promociones_(promociones), renglones_(renglones), ctx_(contexto) {}

TMotorPromociones::~TMotorPromociones() = default;

TDateTime TMotorPromociones::Ahora() const {
  if (instante_) return *instante_;
  return ctx_.Ahora ? ctx_.Ahora() : Now();
}

TRengVentas* TMotorPromociones::Renglon(const std::string& nombre) const {
  return ctx_.BuscarRenglon ? ctx_.BuscarRenglon(nombre) : nullptr;
}

std::string TMotorPromociones::NombreFilaActual() const { return NombreRengVentas(renglones_, ctx_.AgruparIdenticos); }

TMotorPromociones::NombreFila& TMotorPromociones::NombreFilaActualGuardada() const {
  const uint64_t marca = renglones_.GetBookmark(), sello = renglones_.SelloActual();
  const size_t fila = static_cast<size_t>(std::max(renglones_.RecNo() - 1, 0));
  if (nombresPorFila_.size() <= fila) nombresPorFila_.resize(fila + 1);
  NombreFila& n = nombresPorFila_[fila];
  if (marca == 0 || sello == 0 || n.marca != marca || n.sello != sello || n.agrupar != ctx_.AgruparIdenticos) {
    n.nombre = NombreFilaActual();
    if (n.marca != marca) n.pasada = 0;
    n.marca = marca;
    n.sello = sello;
    n.agrupar = ctx_.AgruparIdenticos;
    n.conLinea = false;
  }
  return n;
}

TRengVentas* TMotorPromociones::RenglonFilaActual() const {
  if (lineasEnCache_) {
    const uint64_t marca = renglones_.GetBookmark();
    const size_t fila = static_cast<size_t>(std::max(renglones_.RecNo() - 1, 0));
    if (marca != 0 && fila < nombresPorFila_.size()) {
      const NombreFila& n = nombresPorFila_[fila];
      if (n.pasada == pasada_ && n.marca == marca) return n.linea;
    }
  }
  return BuscarRenglonFilaActual();
}

TRengVentas* TMotorPromociones::BuscarRenglonFilaActual() const {
  if (!lineasEnCache_) return Renglon(NombreFilaActual());
  NombreFila& n = NombreFilaActualGuardada();
  // A row not posted since a line was found for it (its stamp is never
  // given twice), with no line come or gone since: the same name, the same
  // line.
  const bool guardable = ctx_.VersionRenglones && n.marca != 0 && n.sello != 0 &&
                         renglones_.State() == TDataSetState::dsBrowse;
  uint64_t version = 0;
  if (guardable) {
    // In a walk where no line can come or go, the version read once.
    if (!fijarVersion_)
      version = ctx_.VersionRenglones();
    else if (versionFija_)
      version = *versionFija_;
    else
      versionFija_ = version = ctx_.VersionRenglones();
  }
  TRengVentas* r;
  if (guardable && n.conLinea && n.version == version) {
    r = n.linea;
  } else {
    r = Renglon(n.nombre);
    n.conLinea = guardable;
    n.version = version;
    n.linea = r;
  }
  if (n.marca != 0) n.pasada = pasada_;
  return r;
}

bool TMotorPromociones::SeleccionBase(const TPromocion& p) const {
  std::string isoLocal;
  int dia;
  if (instante_) {
    dia = diaInstante_;
  } else {
    const TDateTime ahora = Ahora();
    isoLocal = FechaAISO(ahora);
    dia = DecodificarFechaHora(ahora).diaSemana;
  }
  const std::string& iso = instante_ ? isoInstante_ : isoLocal;
  if (!p.fVigenciaDesde || !(*p.fVigenciaDesde <= iso)) return false;
  if (!p.fVigenciaHasta || !(*p.fVigenciaHasta >= iso)) return false;
  if (!EsT(p.bActivo)) return false;
  if (!EsT(p.bDias[static_cast<size_t>(dia)])) return false;
  return !p.DeletedOn;
}

bool TMotorPromociones::VerificarSucursalYLista(const TPromocion& p) const {
  if (promociones_.Filas.empty()) return true;
  bool sucursal = true;
  if (promociones_.TieneSucursal && p.idSucursal && *p.idSucursal != -1) sucursal = *p.idSucursal == ctx_.Sucursal;
  if (promociones_.TieneListaDePrecios && p.iListaDePrecios && *p.iListaDePrecios != 0)
    return sucursal && *p.iListaDePrecios == ctx_.ListaDePrecios;
  return sucursal;
}

bool TMotorPromociones::VerificarHorario(const TPromocion& p) const {
  if (ctx_.MesaAbierta > 0) return true;
  return EnVentana(p, Ahora());
}

bool TMotorPromociones::VerificarHorarioRenglon(const TPromocion& p, TDateTime fCarga) const {
  if (ctx_.MesaAbierta == 0) return true;
  return EnVentana(p, fCarga);
}

template <typename Condicion>
std::vector<const TPromocion*> TMotorPromociones::Seleccion(int tipo, const Condicion& extra) const {
  std::vector<const TPromocion*> r;
  SeleccionEn(tipo, extra, r);
  return r;
}

template <typename Condicion>
void TMotorPromociones::SeleccionEn(int tipo, const Condicion& extra, std::vector<const TPromocion*>& r) const {
  r.clear();
  if (indice_) {
    // The checks of the moment were made when the index was built.
    if (tipo < 0 || tipo >= Indice::kTipos) return;
    for (const TPromocion* p : indice_->porTipo[static_cast<size_t>(tipo)])
      if (extra(*p)) r.push_back(p);
    return;
  }
  for (const auto& p : promociones_.Filas)
    if (p.iTipo == tipo && SeleccionBase(p) && extra(p) && VerificarSucursalYLista(p) && VerificarHorario(p))
      r.push_back(&p);
}

void TMotorPromociones::Indexar() {
  if (indice_) indiceReserva_ = std::move(indice_);
  if (!UsarIndice) return;
  // The last pass's index gives its room; its maps are kept whole when the
  // promotions indexed and their keys are the same as then.
  std::unique_ptr<Indice> ix = std::move(indiceReserva_);
  if (!ix) ix = std::make_unique<Indice>();
  for (auto& lista : ix->porTipo) lista.clear();
  std::vector<Indice::Clave>& claves = ix->nuevas;
  claves.clear();
  for (const auto& p : promociones_.Filas) {
    if (p.iTipo < 0 || p.iTipo >= Indice::kTipos) continue;
    if (!SeleccionBase(p) || !VerificarSucursalYLista(p) || !VerificarHorario(p)) continue;
    ix->porTipo[static_cast<size_t>(p.iTipo)].push_back(&p);
    const int t = p.Cond1iTipoRef.value_or(-99);
    Indice::Clave& c = claves.emplace_back();
    c.tipo = p.iTipo;
    if ((t == 4 || t == 6) && p.Cond1idRef) {
      c.mapa = 1;
      c.clave = *p.Cond1idRef;
    } else if (t == 5 && p.Cond1idRef) {
      c.mapa = 2;
      c.clave = *p.Cond1idRef;
    } else if (t == 7 && p.sPromocion) {
      c.mapa = 3;
      c.clave = *p.sPromocion;
    } else if (t == 5) {
      c.mapa = 4;
    }
    if (p.iTipo == 5 && p.Cond2idRef && (p.Cond2iTipoRef == 4 || p.Cond2iTipoRef == 5)) {
      c.mapa2 = p.Cond2iTipoRef == 4 ? 1 : 2;
      c.clave2 = *p.Cond2idRef;
    }
  }
  if (ix->generacion != 0 && claves == ix->claves) {
    indice_ = std::move(ix);
    return;
  }
  // The maps anew: their lists emptied, the keys kept with no positions
  // (which find nothing, as a missing key), unless too many have gathered.
  for (auto& v : ix->sinFamilia) v.clear();
  for (Indice::Referencias* refs : {&ix->producto, &ix->familia, &ix->texto, &ix->socioProducto, &ix->socioFamilia}) {
    if (refs->mapa.size() > 4 * promociones_.Filas.size() + 16) {
      refs->mapa.clear();
      continue;
    }
    for (auto& [clave, posiciones] : refs->mapa)
      for (auto& v : posiciones) v.clear();
  }
  std::array<size_t, Indice::kTipos> siguiente{};
  for (const Indice::Clave& c : claves) {
    const size_t tipo = static_cast<size_t>(c.tipo);
    const size_t pos = siguiente[tipo]++;
    if (c.mapa == 4) {
      ix->sinFamilia[tipo].push_back(pos);
    } else if (c.mapa != 0) {
      Indice::Referencias* refs = c.mapa == 1 ? &ix->producto : c.mapa == 2 ? &ix->familia : &ix->texto;
      refs->mapa[c.clave][tipo].push_back(pos);
    }
    if (c.mapa2 != 0) (c.mapa2 == 1 ? ix->socioProducto : ix->socioFamilia).mapa[c.clave2][tipo].push_back(pos);
  }
  ix->claves.swap(claves);
  ix->generacion = ++generacionesIndice_;
  indice_ = std::move(ix);
}

TMotorPromociones::ReferenciasFila TMotorPromociones::BuscarReferencias(const std::string& idProducto,
                                                                        const std::string& idFamilia,
                                                                        const std::string& sPromocion) const {
  ReferenciasFila r;
  if (!indice_) return r;
  r.producto = indice_->producto.Buscar(idProducto);
  r.familia = indice_->familia.Buscar(idFamilia);
  r.texto = indice_->texto.Buscar(sPromocion);
  r.socioProducto = indice_->socioProducto.Buscar(idProducto);
  r.socioFamilia = indice_->socioFamilia.Buscar(idFamilia);
  for (size_t k = 0; k < Indice::kTipos; ++k) {
    if (ListaDe(r.producto, k) || ListaDe(r.familia, k) || ListaDe(r.texto, k)) r.tipos |= uint16_t(1u << k);
    if (ListaDe(r.socioProducto, k) || ListaDe(r.socioFamilia, k)) r.tiposSocio |= uint16_t(1u << k);
  }
  return r;
}

const std::vector<size_t>* TMotorPromociones::ListaDe(const Indice::Posiciones* e, size_t tipo) {
  return e && !(*e)[tipo].empty() ? &(*e)[tipo] : nullptr;
}

template <typename Condicion>
void TMotorPromociones::SeleccionDeListas(size_t tipo, std::initializer_list<const std::vector<size_t>*> listas,
                                          const Condicion& extra, std::vector<const TPromocion*>& r) const {
  r.clear();
  const std::vector<size_t>* llenas[8];
  size_t n = 0;
  for (const std::vector<size_t>* l : listas)
    if (l && n < std::size(llenas)) llenas[n++] = l;
  if (n == 0) return;
  const std::vector<const TPromocion*>& delTipo = indice_->porTipo[tipo];
  if (n == 1) {
    // One list only: its positions are in table order already.
    for (size_t i : *llenas[0])
      if (extra(*delTipo[i])) r.push_back(delTipo[i]);
    return;
  }
  std::vector<size_t>& posiciones = posicionesFila_;
  posiciones.clear();
  for (size_t j = 0; j < n; ++j) posiciones.insert(posiciones.end(), llenas[j]->begin(), llenas[j]->end());
  std::sort(posiciones.begin(), posiciones.end());  // table order
  posiciones.erase(std::unique(posiciones.begin(), posiciones.end()), posiciones.end());
  for (size_t i : posiciones)
    if (extra(*delTipo[i])) r.push_back(delTipo[i]);
}

bool TMotorPromociones::SinReferencias(int tipo, const ReferenciasFila& refs) const {
  if (!indice_ || tipo < 0 || tipo >= Indice::kTipos) return false;
  return !refs.Tiene(static_cast<size_t>(tipo));
}

void TMotorPromociones::SeleccionDeFila(int tipo, const ReferenciasFila& refs, const std::string& idProducto,
                                        const std::string& idFamilia, const std::string& sPromocion,
                                        std::vector<const TPromocion*>& r) const {
  r.clear();
  if (!indice_ || tipo < 0 || tipo >= Indice::kTipos) {
    r = Seleccion(tipo, [&](const TPromocion& p) { return ReferenciaDeFila(p, idProducto, idFamilia, sPromocion); });
    return;
  }
  // Each promotion of the three lists names the row's product, family or
  // text under its own reference (it is in one list only).
  const size_t k = static_cast<size_t>(tipo);
  SeleccionDeListas(
      k, {ListaDe(refs.producto, k), ListaDe(refs.familia, k), ListaDe(refs.texto, k)},
      [](const TPromocion&) { return true; }, r);
}

struct TMotorPromociones::SeleccionPrestada {
  std::vector<const TPromocion*>& origen;
  std::vector<const TPromocion*> v;
  explicit SeleccionPrestada(std::vector<const TPromocion*>& o) : origen(o) { v.swap(origen); }
  ~SeleccionPrestada() { v.swap(origen); }
  SeleccionPrestada(const SeleccionPrestada&) = delete;
  SeleccionPrestada& operator=(const SeleccionPrestada&) = delete;
};


// ---------------------------------------------------------------------------
// Customer promotion.

void TMotorPromociones::ObtenerMejorPromocionTipo0(TPromocionTipo0& r) {
  r.Activa = false;
  Currency mejor;
  if (!ctx_.Cliente) return;
  const TClientePromociones& c = *ctx_.Cliente;
  const TDateTime ahora = Ahora();
  // The rows in the order every pass leaves them (highest percentage
  // first): the first pass then chooses what the later ones do, instead of
  // following the load order once and the sorted order after. Only the
  // customer promotions count: they are sorted alone, in the order they
  // take among all the rows (the sort is stable).
  std::vector<const TPromocion*>& orden = ordenTipo0_;
  orden.clear();
  for (const auto& p : promociones_.Filas)
    if (p.iTipo == 0) orden.push_back(&p);
  std::stable_sort(orden.begin(), orden.end(), [](const TPromocion* a, const TPromocion* b) {
    return PorcentajeAntes(*a, *b);
  });
  for (const TPromocion* pp : orden) {
    const TPromocion& p = *pp;
    // Deleted customer promotions are never chosen, like every other kind.
    if (!SeleccionBase(p)) continue;
    const bool porCliente = p.Cond1iTipoRef == 0 && Igual(p.Cond1idRef, c.id);
    const bool porTipo = p.Cond1iTipoRef == 1 && c.idTipoCliente && Igual(p.Cond1idRef, *c.idTipoCliente);
    if (!porCliente && !porTipo) continue;
    if (promociones_.TieneSucursal && p.idSucursal && *p.idSucursal != -1 && *p.idSucursal != ctx_.Sucursal) continue;
    if (!(ISOAFechaLocal(p.fVigenciaDesde.value_or("")) <= ahora &&
          ahora <= ISOAFechaLocal(p.fVigenciaHasta.value_or(""))))
      continue;
    if (!c.idTipoCliente) continue;
    TPromocionTipo0 w;
    w.Activa = true;
    w.Valor = p.Bonif1rPorcentaje.value_or(kCero).ToDouble();
    w.Texto1 = p.id;
    w.Texto2 = p.sDescripcion;
    w.Texto3 = p.sLeyendaTicket;
    w.Aplicada = promociones_.TieneAplicaSobreElPrecio && p.bAplicaSobreElPrecio == "T";
    w.Valor2 = r.Valor2;
    const Currency pc = p.Bonif1rPorcentaje.value_or(kCero);
    if ((pc > kCero && pc > mejor) || (pc < kCero && pc < mejor)) {
      mejor = pc;
      r = w;
      r.Activa = true;
    }
  }
}

// ---------------------------------------------------------------------------
// The pass.

void TMotorPromociones::LimpiarPromociones() {
  for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) {
    const int fila = renglones_.RecNo();
    LimpiarFilaActual();
    renglones_.SetRecNo(fila);
  }
}

void TMotorPromociones::LimpiarFilaActual() {
  // A row whose line cannot be found is logged like a line that cannot be
  // cleared, and the clearing goes on.
  TRengVentas* r = nullptr;
  try {
    r = RenglonFilaActual();
  } catch (const std::exception& e) {
    LogErrorRutina("LimpiarPromociones", e.what());
    return;
  }
  LimpiarLinea(r);
}

void TMotorPromociones::LimpiarLinea(TRengVentas* r) {
  try {
    if (r) {
      r->LimpiarPromocion();
      static const TPromocionTipo0 kSinPromocionTipo0;
      // (A zero of either sign compares equal: only +0 is the empty value.)
      const TPromocionTipo0& t0 = r->PromocionTipo0;
      if (!(t0 == kSinPromocionTipo0) || std::signbit(t0.Valor) || std::signbit(t0.Valor2))
        r->PromocionTipo0 = kSinPromocionTipo0;
      // The row shows the line without its promotion before the totals
      // are taken.
      r->Recalcular();
    }
  } catch (const std::exception& e) {
    LogErrorRutina("LimpiarPromociones", e.what());
  }
}

void TMotorPromociones::LimpiarVenta() {
  MejorPorcentajeEfectivo = kCero;
  MejorPorcentajeDebito = kCero;
}

void TMotorPromociones::AplicarPromociones(intptr_t) {
  AplicandoPromociones = true;
  if (ctx_.CerrandoVenta) {
    AplicandoPromociones = false;
    return;
  }
  FijarInstante();
  // The lines kept by row for this pass only, however it ends.
  struct FinCacheLineas {
    TMotorPromociones& m;
    ~FinCacheLineas() {
      // No line stays deferred past its pass, whatever left it.
      for (TRengVentas* r : m.diferidas_) {
        try {
          r->TerminarDiferido();
        } catch (const std::exception& e) {
          LogErrorRutina("AplicarPromociones", e.what());
        }
      }
      m.diferidas_.clear();
      m.lineasEnCache_ = false;
    }
  } finCache{*this};
  std::unique_ptr<Pasada> s;
  bool controlesDeshabilitados = false;

  auto pasos9y10 = [&]() {
    // After an error: the lines still deferred write what they hold.
    TerminarDiferidas("AplicarPromociones", false);
    if (s) {
      try {
        MostrarPromociones();
      } catch (const std::exception& e) {
        LogErrorRutina("AplicarPromociones/MostrarPromociones", e.what());
      }
      if (controlesDeshabilitados) renglones_.EnableControls();
      if (s->ultimoNombre && !s->ultimoNombre->empty())
        if (TRengVentas* r = Renglon(*s->ultimoNombre); r && !r->Eliminado()) r->RecalcularYNotificar();
      s->Soltar();
      reserva_ = std::move(s);
      AplicandoPromociones = false;
    }
    if (renglones_.Active() && renglones_.RecordCount() > 0 && EnlacesPromociones.ActualizarResumenVenta)
      EnlacesPromociones.ActualizarResumenVenta("después de Aplicar Promociones");
    if (ctx_.MesaAbierta == 0 && EnlacesPromociones.BroadcastCustomerDisplay)
      EnlacesPromociones.BroadcastCustomerDisplay("Desde Aplicar Promociones");
    AplicandoPromociones = false;
    if (indice_) indiceReserva_ = std::move(indice_);
    instante_.reset();
  };

  try {
    ObtenerMejorPromocionTipo0(MejorPromocionTipo0);
    if (promociones_.Filas.empty() || !renglones_.Active() || renglones_.RecordCount() == 0 || !ctx_.Cliente) {
      pasos9y10();
      return;
    }
    if (reserva_) {
      s = std::move(reserva_);
    } else {
      s = std::make_unique<Pasada>();
    }
    ++pasada_;  // the lines found in earlier passes are not this pass's
    lineasEnCache_ = true;
    renglones_.DisableControls();
    controlesDeshabilitados = true;
    std::vector<TRengVentas*> propias;
    bool incremental = PasadaIncremental && DiferirLineas(propias);
    const TField* idProducto = camposRenglones_[0].En(renglones_, "idProducto");
    const TField* idFamilia = camposRenglones_[1].En(renglones_, "idFamilia");
    const TField* sPromocion = camposRenglones_[2].En(renglones_, "sPromocion");
    const TField* rCantidad = camposRenglones_[3].En(renglones_, "rCantidad");
    // The snapshot of the row under the cursor into the next place of
    // s->filas, overwriting the last pass's rows in place.
    size_t leidas = 0;
    auto foto = [&](bool deLineas, TRengVentas* linea) {
      if (leidas == s->filas.size()) s->filas.emplace_back();
      Pasada::Fila& f = s->filas[leidas++];
      // In the incremental pass, the same row, not posted since the last
      // pass read it here: the same name, product and family. The plain
      // pass reads them all.
      const uint64_t marca = renglones_.GetBookmark(), sello = renglones_.SelloActual();
      if (!deLineas || marca == 0 || sello == 0 || f.marca != marca || f.sello != sello ||
          f.agrupar != ctx_.AgruparIdenticos || renglones_.State() != TDataSetState::dsBrowse) {
        f.marca = f.sello = 0;
        f.generacionRefs = 0;
        f.nombre = NombreFilaActualGuardada().nombre;
        idProducto->TomarTexto(f.idProducto);
        idFamilia->TomarTexto(f.idFamilia);
        f.marca = marca;
        f.sello = sello;
        f.agrupar = ctx_.AgruparIdenticos;
      }
      f.linea = linea;
      if (deLineas && f.linea && f.linea->EscrituraDiferida()) {
        // The row has not taken the cleared line yet: what it would read.
        if (f.sPromocion != f.linea->sPromocion) {
          f.sPromocion = f.linea->sPromocion;
          f.generacionRefs = 0;
        }
        f.rCantidad = ComoFila(f.linea->Quantity());
      } else {
        f.generacionRefs = 0;
        sPromocion->TomarTexto(f.sPromocion);
        f.rCantidad = rCantidad->AsCurrency();
      }
    };
    s->filas.reserve(static_cast<size_t>(renglones_.RecordCount()));
    std::optional<Currency> total;
    bool fotoTomada = false;
    if (incremental && idProducto && idFamilia && sPromocion && rCantidad) {
      // One walk clears each line, adds it to the total without promotions
      // and takes its row's snapshot: each line's part depends on that line
      // and its row alone, which nothing else changes while the lines
      // defer. It gives what clearing all, then summing all, then the
      // snapshot give (a line's sum error logged after the clearing ones).
      SumaSinPromociones suma(*this);
      for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) {
        const int fila = renglones_.RecNo();
        const uint64_t marca = renglones_.GetBookmark();
        TRengVentas* r = RenglonFilaActual();
        LimpiarLinea(r);
        renglones_.SetRecNo(fila);
        // (The row found again where the clearing left another: its line.)
        if (renglones_.GetBookmark() != marca) r = RenglonFilaActual();
        suma.Sumar(r);
        foto(true, r);
      }
      total = suma.Total();
      fotoTomada = total.has_value();
    } else {
      LimpiarPromociones();
      if (incremental) total = TotalSinPromociones();
    }
    if (total) {
      TotalVenta = *total;
    } else {
      if (incremental) {
        // A line cannot compute: the rows take the cleared lines now, as
        // the plain pass writes them, and the pass goes on plain.
        TerminarDiferidas("LimpiarPromociones", false);
        incremental = false;
      }
      TTotalesVenta totales;
      totales.CalcularTotales(renglones_, TTipoVenta::tvVenta, ctx_.Cliente->sCondicionIVA);
      TotalVenta = totales.TotalVenta;
    }
    if (!fotoTomada) {
      // The rows as they are now: the line setters below move the table's
      // cursor, so the kinds walk this snapshot instead.
      if (!idProducto) renglones_.FieldByName("idProducto");
      if (!idFamilia) renglones_.FieldByName("idFamilia");
      if (!sPromocion) renglones_.FieldByName("sPromocion");
      if (!rCantidad) renglones_.FieldByName("rCantidad");
      leidas = 0;
      for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) foto(incremental, RenglonFilaActual());
    }
    s->filas.resize(leidas);
    bool hayVigentes = false;
    for (const auto& p : promociones_.Filas) hayVigentes = hayVigentes || SeleccionBase(p);
    if (!ctx_.TarjetaRegaloAplicada && hayVigentes) {
      // Kind 5 pre-step: the working copy of the lines.
      bool hay5 = false;
      for (const auto& p : promociones_.Filas) hay5 = hay5 || (p.iTipo == 5 && SeleccionBase(p));
      s->copia = hay5 && !s->filas.empty();
      Tipo1();
      Tipo2();
      Indexar();  // the table keeps its order for the rest of the pass
      // The rows still those whose lines were found distinct when deferred:
      // no line repeats.
      bool distintas = incremental && s->filas.size() == propias.size();
      for (size_t i = 0; distintas && i < propias.size(); ++i) distintas = s->filas[i].linea == propias[i];
      for (const auto& f : s->filas) {
        TRengVentas* r = f.linea;
        if (r && !r->Eliminado() &&
            (distintas || std::find(s->lineas.begin(), s->lineas.end(), r) == s->lineas.end()))
          s->lineas.push_back(r);
      }
      s->PrepararCatalogo();
      PrePaso6(*s);
      s->socios.assign(2 * promociones_.Filas.size(), -1);
      const bool sinFamilia6 = indice_ && !indice_->sinFamilia[6].empty();
      for (auto& f : s->filas) {
        s->ultimoNombre = &f.nombre;
        TRengVentas* r = f.linea;
        // The texts and the index as when their entries were looked up: the
        // same entries.
        if (!indice_) {
          f.refs = ReferenciasFila{};
          f.generacionRefs = 0;
        } else if (f.generacionRefs != indice_->generacion) {
          f.refs = BuscarReferencias(f.idProducto, f.idFamilia, f.sPromocion);
          f.generacionRefs = indice_->generacion;
        }
        const ReferenciasFila& refs = f.refs;
        // With the index, a kind the row's entries give no promotion of
        // selects none for it and does nothing: it is not called.
        const bool todos = !indice_;
        if (todos || refs.Tiene(3)) Tipo3o7(*s, 3, r, refs, f.idProducto, f.idFamilia, f.sPromocion);
        if (todos || refs.Tiene(4)) Tipo4(*s, r, refs, f.idProducto, f.idFamilia, f.sPromocion);
        if (todos || refs.Tiene(5) || refs.TieneSocio(5)) Tipo5(*s, r, refs, f.idProducto, f.idFamilia, f.rCantidad);
        if (todos || refs.Tiene(6) || sinFamilia6)
          Tipo6(*s, r, refs, f.idProducto, f.idFamilia, f.sPromocion, f.rCantidad);
        if (todos || refs.Tiene(7)) Tipo3o7(*s, 7, r, refs, f.idProducto, f.idFamilia, f.sPromocion);
      }
      s->OrdenarPorPrecio();
      Tipo8(*s);
      Tipo9(*s);
      if (DebeAplicarTipo0()) AplicarPromocionTipo0(MejorPromocionTipo0);
    }
    TerminarDiferidas("AplicarPromociones", true);
  } catch (const std::exception& e) {
    LogErrorRutina("AplicarPromociones", e.what());
    try {
      pasos9y10();
    } catch (const std::exception& e2) {
      LogErrorRutina("AplicarPromociones (final)", e2.what());
    }
    throw;
  }
  pasos9y10();
}

bool TMotorPromociones::DiferirLineas(std::vector<TRengVentas*>& lineas) {
  lineas.clear();
  const TField* id = camposRenglones_[4].En(renglones_, "idRenglon");
  if (!id || renglones_.State() != TDataSetState::dsBrowse) return false;
  // Each line defers as its row is reached: a line met again (another row
  // sharing it) is deferred already and refused like one deferred before
  // the pass; the lines deferred so far then write again at once (nothing
  // is pending on them).
  // (diferidas_ holds them as they defer, so that whatever ends the pass
  // ends their deferral.)
  diferidas_.clear();
  auto rechazar = [&] {
    for (TRengVentas* r : diferidas_) r->TerminarDiferido();
    diferidas_.clear();
    return false;
  };
  diferidas_.reserve(static_cast<size_t>(renglones_.RecordCount()));
  // The walk only finds and defers lines: none comes or goes meanwhile.
  struct VersionFija {
    const TMotorPromociones& m;
    explicit VersionFija(const TMotorPromociones& motor) : m(motor) { m.fijarVersion_ = true; }
    ~VersionFija() {
      m.fijarVersion_ = false;
      m.versionFija_.reset();
    }
  } versionFija(*this);
  for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) {
    TRengVentas* r = RenglonFilaActual();
    // The row must be the one its line writes (the line finds it where the
    // cursor stands), and no other row may share the line.
    if (!r || &r->TablaRenglones() != &renglones_ || r->ConservaImportes() || r->EscrituraDiferida() ||
        id->IsNull() || id->AsFloat() != r->RecordCurrent)
      return rechazar();
    r->DiferirEscritura();
    diferidas_.push_back(r);
  }
  lineas = diferidas_;
  return true;
}

void TMotorPromociones::TerminarDiferidas(const char* rutina, bool propagar) {
  if (diferidas_.empty()) return;
  const std::vector<TRengVentas*> lineas = std::move(diferidas_);
  diferidas_.clear();
  std::exception_ptr primero;
  auto terminar = [&](TRengVentas& r) {
    try {
      r.TerminarDiferido();
    } catch (const std::exception& e) {
      LogErrorRutina(rutina, e.what());
      if (!primero) primero = std::current_exception();
    }
  };
  // In row order, the cursor on each line's row.
  // (Whether the walk has ended the deferral of `lineas` so far, in their
  // order: when it ends all of them, none is left for the second loop.)
  size_t enOrden = 0;
  bool todasEnOrden = true;
  for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) {
    const int fila = renglones_.RecNo();
    if (TRengVentas* r = RenglonFilaActual(); r && r->EscrituraDiferida()) {
      todasEnOrden = todasEnOrden && enOrden < lineas.size() && lineas[enOrden] == r;
      ++enOrden;
      terminar(*r);
    }
    renglones_.SetRecNo(fila);
  }
  if (!todasEnOrden || enOrden != lineas.size())
    for (TRengVentas* r : lineas)
      if (r->EscrituraDiferida()) terminar(*r);
  if (primero && propagar) std::rethrow_exception(primero);
}

std::optional<Currency> TMotorPromociones::TotalSinPromociones() {
  // As TTotalesVenta sums the rows: every amount as its row keeps it (a
  // real), the perception of RG 5329/23 of registered customers added from
  // its threshold.
  const std::string inscripto = "Responsable Inscripto";
  const bool inscriptos = LocalPOS.sCondicionIVA == inscripto && ctx_.Cliente && ctx_.Cliente->sCondicionIVA == inscripto;
  const TField* rg = inscriptos ? renglones_.FindField("__ValorRG532923") : nullptr;
  if (inscriptos && !rg) return std::nullopt;
  Currency venta, percepcion;
  try {
    for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) {
      TRengVentas* r = RenglonFilaActual();
      if (!r || !r->EscrituraDiferida()) return std::nullopt;
      const TImportesRenglon& imp = r->ImportesActuales();
      venta += ComoFila(imp.rTotal);
      if (rg)
        percepcion += imp.ValorRG532923 ? ComoFila(*imp.ValorRG532923)
                                        : ValorComoCurrency(renglones_.ValorEn(renglones_.RecNo() - 1, rg->Index()));
    }
    if (percepcion < kCero) percepcion = -percepcion;
    if (percepcion < Currency::FromInt(3000)) percepcion = kCero;
    if (inscriptos) venta += percepcion;
  } catch (const std::exception& e) {
    LogErrorRutina("AplicarPromociones/TotalSinPromociones", e.what());
    return std::nullopt;
  }
  return venta;
}

// ---------------------------------------------------------------------------
// Sale-wide kinds.

void TMotorPromociones::Tipo1() {
  for (const TPromocion* p : Seleccion(1, [](const TPromocion& x) { return x.Cond1iTipoRef == 2; })) {
    if (!p->Bonif1rPorcentaje) continue;
    const Currency pc = *p->Bonif1rPorcentaje;
    Currency* mejor;
    std::string* leyenda;
    if (!p->Cond1idRef || *p->Cond1idRef == kIdMedioEfectivo) {
      mejor = &MejorPorcentajeEfectivo;
      leyenda = &LeyendaEfectivo;
    } else if (*p->Cond1idRef == kIdMedioDebito) {
      mejor = &MejorPorcentajeDebito;
      leyenda = &LeyendaDebito;
    } else {
      continue;
    }
    *mejor = std::max(*mejor, pc);
    if (*mejor == pc) *leyenda = p->sLeyendaTicket;
  }
}

void TMotorPromociones::Tipo2() {
  const TPromocion* primera = nullptr;
  // Highest percentage first, for this and every later kind (and the next
  // pass until it sorts again); NULL percentages last.
  // Sorted already by the last pass, as a rule: a stable sort would leave
  // the rows where they are.
  if (!std::is_sorted(promociones_.Filas.begin(), promociones_.Filas.end(), PorcentajeAntes)) {
    std::stable_sort(promociones_.Filas.begin(), promociones_.Filas.end(), PorcentajeAntes);
  }
  for (const auto& p : promociones_.Filas)
    if (p.iTipo == 2 && SeleccionBase(p) && p.Cond1rMonto && *p.Cond1rMonto <= TotalVenta) {
      primera = &p;
      break;
    }
  // Only the best row counts: when it fails a check, no amount promotion.
  if (!primera || !VerificarSucursalYLista(*primera) || !VerificarHorario(*primera) || !primera->Bonif1rPorcentaje)
    return;
  AplicarPromocionGlobal(*primera);
}

void TMotorPromociones::AplicarPromocionGlobal(const TPromocion& p) {
  if (ctx_.VersionDatos < 11) return;
  const bool aplica = promociones_.TieneAplicaSobreElPrecio && p.bAplicaSobreElPrecio == "T";
  for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) {
    const int fila = renglones_.RecNo();
    try {
      if (TRengVentas* r = RenglonFilaActual()) {
        r->PromocionAplicaSobreElPrecio = aplica;
        r->SetidPromocion(p.id);
        r->SetDescPromocion(p.sDescripcion);
        r->SetLeyendaTicket(p.sLeyendaTicket);
        r->SetPromotionPorc(*p.Bonif1rPorcentaje);
      }
    } catch (const std::exception& e) {
      LogErrorRutina("AplicarPromocionGlobal", e.what());
    }
    renglones_.SetRecNo(fila);
  }
}

// ---------------------------------------------------------------------------
// Per-line helpers.

void TMotorPromociones::EscribirIdentidad(TRengVentas& r, const TPromocion& p, bool conAplica,
                                          bool /*conMedios*/) const {
  if (conAplica && promociones_.TieneAplicaSobreElPrecio)
    r.PromocionAplicaSobreElPrecio = p.bAplicaSobreElPrecio == "T";
  r.SetidPromocion(p.id);
  r.SetDescPromocion(p.sDescripcion);
  r.SetLeyendaTicket(p.sLeyendaTicket);
}

bool TMotorPromociones::Elegible(TRengVentas& r, const TPromocion& p) const {
  return !r.Eliminado() && r.TopeDescuentoPromociones > kCero && VerificarHorarioRenglon(p, r.fCarga);
}

// Sold in whole bulks: at least one bulk, the whole units a multiple of the
// whole units per bulk.
bool TMotorPromociones::EnBultos(const TRengVentas& r) {
  const Currency u = r.UnidadesPorBulto, q = r.Quantity();
  if (u <= kCero || q / u < Currency::FromInt(1)) return false;
  const int64_t uu = Entero(u);
  return uu != 0 && Entero(q) % uu == 0;
}

const TMotorPromociones::ProductoCatalogo* TMotorPromociones::ProductoDeLinea(Pasada& s, size_t i) const {
  if (!ctx_.BuscarProducto) return nullptr;
  const uint32_t k = s.lugar[i];
  uint8_t& leido = s.catalogoLeido[k];
  ProductoCatalogo& c = s.catalogo[k];
  if (leido == 0) {
    // Asked with empty texts, as each call was before the answers were kept.
    c.familia.clear();
    c.promocion.clear();
    leido = ctx_.BuscarProducto(s.lineas[i]->idProducto, c.familia, c.promocion) ? 1 : 2;
  }
  return leido == 1 ? &c : nullptr;
}

bool TMotorPromociones::ReferenciaDeFila(const TPromocion& p, const std::string& idProducto,
                                         const std::string& idFamilia, const std::string& sPromocion) const {
  const int t = p.Cond1iTipoRef.value_or(-99);
  return ((t == 4 || t == 6) && Igual(p.Cond1idRef, idProducto)) || (t == 5 && Igual(p.Cond1idRef, idFamilia)) ||
         (t == 7 && Igual(p.sPromocion, sPromocion));
}

// ---------------------------------------------------------------------------
// Kinds 3 and 7: per-product and fixed discounts.

void TMotorPromociones::Tipo3o7(Pasada&, int tipo, TRengVentas* r, const ReferenciasFila& refs,
                                const std::string& idProducto, const std::string& idFamilia,
                                const std::string& sPromocion) {
  if (SinReferencias(tipo, refs)) return;
  SeleccionPrestada sel(seleccionFila_);
  SeleccionDeFila(tipo, refs, idProducto, idFamilia, sPromocion, sel.v);
  for (const TPromocion* pp : sel.v) {
    const TPromocion& p = *pp;
    if (!r) continue;
    const bool medios = tipo == 3 && promociones_.TieneMediosPago;
    if (p.Cond1iTipoRef != 6) {
      if (!VerificarHorarioRenglon(p, r->fCarga) || r->Eliminado() || r->TopeDescuentoPromociones <= kCero) continue;
      const bool tomaPorc = tipo == 3 ? p.Bonif1rPorcentaje.has_value() : p.Bonif1rPorcentaje.value_or(kCero) != kCero;
      if (tomaPorc) {
        const Currency pc = p.Bonif1rPorcentaje.value_or(kCero), c = r->PromotionPorc();
        if (c < pc || (pc < kCero && c > pc)) {
          EscribirIdentidad(*r, p, true, medios);
          r->SetPromotionPorc(pc);
          if (medios) r->sMediosPago = p.sMediosPago;
        }
      }
      const bool tomaMonto = tipo == 3 ? p.Bonif1rMonto.has_value() : p.Bonif1rMonto.value_or(kCero) != kCero;
      if (tomaMonto) {
        const Currency m = p.Bonif1rMonto.value_or(kCero), v = r->PromotionValue();
        if (v < m || (m < kCero && v > m)) {
          EscribirIdentidad(*r, p, true, medios);
          r->SetPromotionValue(m * r->Quantity());
          if (medios) r->sMediosPago = p.sMediosPago;
        }
      }
    } else {
      if (!VerificarHorarioRenglon(p, r->fCarga) || !EnBultos(*r)) continue;
      if (r->Eliminado() || r->TopeDescuentoPromociones <= kCero) continue;
      const Currency pc = p.Bonif1rPorcentaje.value_or(kCero), m = p.Bonif1rMonto.value_or(kCero);
      if (pc > kCero && r->PromotionPorc() < pc) {
        EscribirIdentidad(*r, p, true, medios);
        r->SetPromotionPorc(pc);
        if (medios) r->sMediosPago = p.sMediosPago;
      }
      if (m > kCero && r->PromotionValue() < m) {
        EscribirIdentidad(*r, p, true, medios);
        r->SetPromotionValue(m * r->Quantity());
        if (medios) r->sMediosPago = p.sMediosPago;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Kind 4: buy N get M.

void TMotorPromociones::Tipo4(Pasada& s, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
                              const std::string& idFamilia, const std::string& sPromocion) {
  if (SinReferencias(4, refs)) return;
  SeleccionPrestada sel(seleccionFila_);
  SeleccionDeFila(4, refs, idProducto, idFamilia, sPromocion, sel.v);
  for (const TPromocion* pp : sel.v) {
    const TPromocion& p = *pp;
    const Currency N = p.Cond1rCantidad.value_or(kCero), M = p.Bonif1rCantidad.value_or(kCero);
    if (N <= kCero || M <= kCero) continue;
    const int t = *p.Cond1iTipoRef;
    auto escribir = [&](TRengVentas& l, int64_t grupos) {
      EscribirIdentidad(l, p, false, true);
      if (promociones_.TieneMediosPago) l.sMediosPago = p.sMediosPago;
      l.SetPromotionValue(M * l.Price() * grupos);
    };
    if (t == 4) {
      if (!r || !Elegible(*r, p)) continue;
      const Currency veces = r->Quantity() / (N + M);
      if (veces < Currency::FromInt(1)) continue;
      escribir(*r, Entero(veces));
    } else if (t == 6) {
      if (!r || !Elegible(*r, p) || !EnBultos(*r)) continue;
      const Currency u = r->UnidadesPorBulto, q = r->Quantity();
      if (q / u < N) continue;
      const int64_t grupos = Entero(q / (u * N));
      if (grupos < 1) continue;
      escribir(*r, grupos);
    } else if (t == 5 || t == 7) {
      Tipo4Grupo(s, p, t == 5);
    }
  }
}

void TMotorPromociones::Tipo4Grupo(Pasada& s, const TPromocion& p, bool familia) {
  if (!s.Marcar(familia ? 'F' : 'P', familia ? "T4F|" : "T4P|", p)) return;
  const Currency N = p.Cond1rCantidad.value_or(kCero), M = p.Bonif1rCantidad.value_or(kCero);
  auto delGrupo = [&](size_t i) {
    if (familia) return Igual(p.Cond1idRef, s.lineas[i]->sFamilia);
    const ProductoCatalogo* c = ProductoDeLinea(s, i);
    return c && p.sPromocion && c->promocion == *p.sPromocion;
  };
  // The lines of the group, in the order of s.lineas, each with its place
  // there: asked once, as nothing below changes a line's product or family.
  std::vector<std::pair<TRengVentas*, uint32_t>>& grupo = s.grupo;
  grupo.clear();
  for (size_t i = 0; i < s.lineas.size(); ++i)
    if (delGrupo(i)) grupo.emplace_back(s.lineas[i], static_cast<uint32_t>(i));
  // The groups the lines fill: the quotient of their quantity by the group
  // size, stored to four decimals as every quotient of the sale and then
  // taken whole, as for a single product (2.9999 units of a three-for-two
  // are one group, not none).
  Currency cantidad;
  for (const auto& [l, i] : grupo)
    if (Elegible(*l, p)) cantidad += l->Quantity();
  const bool fraccion = familia && M > kCero && M < Currency::FromInt(1);
  const int64_t tamano = fraccion ? Entero(N) + 1 : Entero(N + M);
  if (tamano <= 0) return;
  const int64_t grupos = Entero(cantidad / DeEntero(tamano));
  const int64_t libres = fraccion ? grupos : grupos * Entero(M);
  if (grupos < 1) return;
  auto valorUnidad = [&](TRengVentas* l) { return fraccion ? M * l->Price() : l->Price(); };
  // The sale's lines by price; the group's follow them in the same order
  // (by price, then by the place each had before).
  if (s.OrdenarPorPrecio())
    std::sort(grupo.begin(), grupo.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a.first->Price(), a.second) < std::make_pair(b.first->Price(), b.second);
    });
  Currency ahorro;
  int64_t resto = libres;
  for (const auto& [l, i] : grupo) {
    if (resto <= 0) break;
    if (!Elegible(*l, p)) continue;
    const int64_t n = std::min(resto, Entero(l->Quantity()));
    ahorro += valorUnidad(l) * n;
    resto -= n;
  }
  Currency existente;
  for (const auto& [l, i] : grupo) {
    if (l->Eliminado()) continue;
    if (l->PromotionPorc() > kCero)
      existente += Currency::MulDiv(l->Quantity() * l->Price(), l->PromotionPorc(), kCien);
    else if (l->PromotionValue() > kCero)
      existente += l->PromotionValue();
  }
  if (!(ahorro > existente)) return;
  resto = libres;
  for (const auto& [l, i] : grupo) {
    if (resto <= 0) break;
    if (!Elegible(*l, p)) continue;
    const int64_t n = std::min(resto, Entero(l->Quantity()));
    l->SetPromotionPorc(kCero);
    EscribirIdentidad(*l, p, false, true);
    if (promociones_.TieneMediosPago) l->sMediosPago = p.sMediosPago;
    l->SetPromotionValue(valorUnidad(l) * n);
    resto -= n;
  }
  // The lines of the group that got no free unit show the promotion too.
  for (const auto& [l, i] : grupo) {
    if (l->Eliminado() || l->idPromocion() == p.id) continue;
    l->SetPromotionPorc(kCero);
    l->SetPromotionValue(kCero);
    EscribirIdentidad(*l, p, false, true);
    if (promociones_.TieneMediosPago) l->sMediosPago = p.sMediosPago;
  }
}

// ---------------------------------------------------------------------------
// Kind 5: A plus B.

void TMotorPromociones::Tipo5(Pasada& s, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
                              const std::string& idFamilia, Currency cantidad) {
  if (!s.copia) return;
  // With the index, only the promotions that name the row's product or
  // family in either condition can hold.
  constexpr size_t k = 5;
  if (indice_ && !refs.Tiene(k) && !refs.TieneSocio(k)) return;
  auto cumple = [&](const std::optional<int>& t, const std::optional<std::string>& id,
                    const std::optional<Currency>& q) {
    if (!q || !(*q <= cantidad)) return false;
    return (t == 4 && Igual(id, idProducto)) || (t == 5 && Igual(id, idFamilia));
  };
  auto condicion = [&](const TPromocion& p) {
    return cumple(p.Cond1iTipoRef, p.Cond1idRef, p.Cond1rCantidad) ||
           cumple(p.Cond2iTipoRef, p.Cond2idRef, p.Cond2rCantidad);
  };
  SeleccionPrestada sel(seleccionFila_);
  if (indice_)
    SeleccionDeListas(k,
                      {ListaDe(refs.producto, k), ListaDe(refs.familia, k), ListaDe(refs.socioProducto, k),
                       ListaDe(refs.socioFamilia, k)},
                      condicion, sel.v);
  else
    SeleccionEn(5, condicion, sel.v);
  const auto& filas = promociones_.Filas;
  const std::less<const TPromocion*> antes;
  for (const TPromocion* pp : sel.v) {
    const TPromocion& p = *pp;
    const bool socio1 = Igual(p.Cond2idRef, idProducto) || Igual(p.Cond2idRef, idFamilia);
    const std::optional<int>& tipoSocio = socio1 ? p.Cond1iTipoRef : p.Cond2iTipoRef;
    const std::optional<std::string>& idSocio = socio1 ? p.Cond1idRef : p.Cond2idRef;
    const Currency qSocio = (socio1 ? p.Cond1rCantidad : p.Cond2rCantidad).value_or(kCero);
    if (!idSocio) continue;
    // Whether the partner is among the rows: the rows never change in the
    // pass, so the answer of a promotion and side is kept for its other rows.
    int8_t* guardado = nullptr;
    if (!filas.empty() && !antes(&p, filas.data()) && antes(&p, filas.data() + filas.size())) {
      const size_t i = 2 * static_cast<size_t>(&p - filas.data()) + (socio1 ? 1 : 0);
      if (i < s.socios.size()) guardado = &s.socios[i];
    }
    bool hay;
    if (guardado && *guardado >= 0) {
      hay = *guardado != 0;
    } else {
      hay = std::any_of(s.filas.begin(), s.filas.end(), [&](const Pasada::Fila& f) {
        const std::string& v = tipoSocio == 4 ? f.idProducto : f.idFamilia;
        return v == *idSocio && f.rCantidad >= qSocio;
      });
      if (guardado) *guardado = hay ? 1 : 0;
    }
    if (!hay || !r || !Elegible(*r, p)) continue;
    EscribirIdentidad(*r, p, true, true);
    r->SetPromotionPorc(p.Bonif1rPorcentaje.value_or(kCero));
    if (promociones_.TieneMediosPago) r->sMediosPago = p.sMediosPago;
  }
}

// ---------------------------------------------------------------------------
// Kind 6: quantity tiers.

namespace {

// The part of `total` that falls to `parte` of `de` units after `antes`
// units already had theirs: the difference of the two running amounts, each
// rounded once, so the parts of all `de` units add up to `total` exactly
// (5 over three single units gives 1.6667, 1.6666 and 1.6667).
Currency ParteDe(Currency total, int64_t antes, int64_t parte, int64_t de) {
  return Currency::MulDiv(total, DeEntero(antes + parte), DeEntero(de)) -
         Currency::MulDiv(total, DeEntero(antes), DeEntero(de));
}

void LogErrorImporteTipo6(const TPromocion& p, const EConvertError& e) {
  LogError("Promoción " + p.id + " (tipo 6): el importe bonificado está fuera de rango, no se aplica: " + e.what());
}

}  // namespace

void TMotorPromociones::PrePaso6(Pasada& s) {
  const auto sel = Seleccion(6, [](const TPromocion& p) { return p.Cond1iTipoRef == 5 || p.Cond1iTipoRef == 7; });
  for (const TPromocion* pp : sel) {
    const TPromocion& p = *pp;
    auto rec = std::make_unique<TPromocionMultiRenglon>();
    rec->TipoReferencia = *p.Cond1iTipoRef;
    rec->Referencia = rec->TipoReferencia == 5 ? p.Cond1idRef.value_or("") : p.sPromocion.value_or("");
    const bool hayReferencia = rec->TipoReferencia == 5 ? p.Cond1idRef.has_value() : p.sPromocion.has_value();
    rec->idPromocion = p.id;
    rec->Descripcion = p.sDescripcion;
    rec->LeyendaTicket = p.sLeyendaTicket;
    if (promociones_.TieneMediosPago) rec->MediosPago = p.sMediosPago;
    rec->CantidadRequerida = static_cast<int32_t>(Entero(p.Cond1rCantidad.value_or(kCero)));
    rec->MontoBonificacion = p.Bonif1rMonto.value_or(kCero);
    rec->PorcentajeBonificacion = p.Bonif1rPorcentaje.value_or(kCero);
    rec->AplicaSobreElPrecio = promociones_.TieneAplicaSobreElPrecio && p.bAplicaSobreElPrecio == "T";
    for (TRengVentas* l : s.lineas) {
      if (!hayReferencia || !Elegible(*l, p) || !l->idPromocion().empty()) continue;
      const std::string& ref = rec->TipoReferencia == 5 ? l->sFamilia : l->sPromocion;
      if (ref != rec->Referencia) continue;
      rec->Lineas.push_back(l);
      rec->AcumularUnidades(l->Quantity());
    }
    try {
      if (!rec->CalcularAplicaciones()) continue;
    } catch (const EConvertError& e) {
      LogErrorImporteTipo6(p, e);
      continue;
    }
    int64_t asignadas = 0;
    for (TRengVentas* l : rec->Lineas) {
      const int64_t quedan = rec->UnidadesBonificadas - asignadas;
      if (quedan <= 0) break;
      const int64_t enteras = Entero(l->Quantity());
      int64_t parte = DividirRedondeoPar(enteras * rec->UnidadesBonificadas, rec->CantidadAcumulada);
      parte = std::min({parte, enteras, quedan});
      if (rec->PorcentajeBonificacion > kCero) {
        l->PromocionAplicaSobreElPrecio = rec->AplicaSobreElPrecio;
        EscribirIdentidad(*l, p, false, true);
        l->SetPromotionPorc(rec->PorcentajeBonificacion);
        l->sMediosPago = rec->MediosPago;
      } else if (rec->MontoBonificacion > kCero) {
        const Currency valor = ParteDe(rec->MontoTotal, asignadas, parte, rec->UnidadesBonificadas);
        l->PromocionAplicaSobreElPrecio = rec->AplicaSobreElPrecio;
        EscribirIdentidad(*l, p, false, true);
        l->PromocionConImpuestos = ctx_.UsarPrecioNeto;
        // (A line without units has no part of the amount: its price stays.)
        if (l->PromocionAplicaSobreElPrecio)
          l->SetPrecioPromocionado(l->Quantity() == kCero ? l->PrecioUnitSinPromocion
                                                          : l->PrecioUnitSinPromocion - valor / l->Quantity());
        else
          l->SetPromotionValue(valor);
        l->sMediosPago = rec->MediosPago;
      }
      asignadas += parte;
    }
    s.multi.push_back(std::move(rec));
  }
}

void TMotorPromociones::Tipo6(Pasada& s, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
                              const std::string& idFamilia, const std::string& sPromocion, Currency cantidad) {
  // With the index, only the promotions that name the row's product, family
  // or text, and those of a family with none named, can hold.
  constexpr size_t k = 6;
  const std::vector<size_t>* sinFamilia = indice_ ? ListaDe(&indice_->sinFamilia, k) : nullptr;
  if (indice_ && !refs.Tiene(k) && !sinFamilia) return;
  auto bultos = [&](const TPromocion& p) {
    if (!r || !VerificarHorarioRenglon(p, r->fCarga) || r->UnidadesPorBulto <= kCero) return kCero;
    return r->Quantity() / r->UnidadesPorBulto;
  };
  auto condicion = [&](const TPromocion& p) {
    const int t = p.Cond1iTipoRef.value_or(-99);
    const bool nHasta = p.Cond1rCantidad.has_value();
    return (t == 4 && Igual(p.Cond1idRef, idProducto) && nHasta && *p.Cond1rCantidad <= cantidad) ||
           (t == 5 && (Igual(p.Cond1idRef, idFamilia) || !p.Cond1idRef)) ||
           (t == 6 && Igual(p.Cond1idRef, idProducto) && nHasta && *p.Cond1rCantidad <= bultos(p)) ||
           (t == 7 && Igual(p.sPromocion, sPromocion));
  };
  SeleccionPrestada sel(seleccionFila_);
  if (indice_)
    SeleccionDeListas(k, {ListaDe(refs.producto, k), ListaDe(refs.familia, k), ListaDe(refs.texto, k), sinFamilia},
                      condicion, sel.v);
  else
    SeleccionEn(6, condicion, sel.v);
  for (const TPromocion* pp : sel.v) {
    const TPromocion& p = *pp;
    const int t = *p.Cond1iTipoRef;
    const Currency N = p.Cond1rCantidad.value_or(kCero), pc = p.Bonif1rPorcentaje.value_or(kCero),
                   m = p.Bonif1rMonto.value_or(kCero);
    // Counts and amounts in the money type's checked arithmetic, all made
    // before any line is written: a row whose bonus overflows is refused
    // whole, with a log line, and the other promotions go on.
    try {
      if (t == 4 || t == 6) {
        if (!r || !Elegible(*r, p)) continue;
        if (t == 6 && !EnBultos(*r)) continue;
        // The amount that would be written.
        Currency total;
        if (N > kCero && m != kCero)
          total = m * (t == 4 ? Entero(r->Quantity() / N) : Entero(r->Quantity() / (r->UnidadesPorBulto * N)));
        if (N > kCero && pc != kCero) {
          const Currency c = r->PromotionPorc();
          if (c < pc || (pc < kCero && c > pc)) {
            EscribirIdentidad(*r, p, true, false);
            r->SetPromotionPorc(pc);
          }
        }
        if (N > kCero && m != kCero) {
          // Against the line's current one.
          const Currency v = r->PromotionValue();
          if (v < total || (total < kCero && v > total)) {
            EscribirIdentidad(*r, p, true, false);
            r->SetPromotionValue(total);
          }
        }
        continue;
      }
      // Family and promotion text: what the pre-step did not handle.
      const bool familia = t == 5;
      const std::string ref = familia ? p.Cond1idRef.value_or("") : p.sPromocion.value_or("");
      const bool enMulti = std::any_of(s.multi.begin(), s.multi.end(), [&](const auto& m6) {
        return m6->TipoReferencia == t && m6->Referencia == ref;
      });
      if (enMulti) continue;
      if (!s.Marcar(familia ? 'f' : 'p', familia ? "T6F|" : "T6P|", p)) continue;
      auto deReferencia = [&](TRengVentas* l) {
        if (!l->idPromocion().empty()) return false;
        return familia ? Igual(p.Cond1idRef, l->sFamilia) : Igual(p.sPromocion, l->sPromocion);
      };
      Currency cuenta;
      for (TRengVentas* l : s.lineas)
        if (deReferencia(l) && VerificarHorarioRenglon(p, l->fCarga)) cuenta = cuenta + DeEntero(Entero(l->Quantity()));
      const int64_t total = Entero(cuenta);
      const int64_t n = Entero(N);
      if (!(n > 0 && n <= total)) continue;
      const int64_t grupos = total / n;
      const int64_t alcanzadas = grupos * n;
      const Currency bonificacion = m * grupos;
      int64_t asignadas = 0, repartidas = 0;  // units of the text lines, of the family lines, so far
      for (TRengVentas* l : s.lineas) {
        if (!deReferencia(l) || l->Eliminado() || l->TopeDescuentoPromociones <= kCero) continue;
        const int64_t enteras = Entero(l->Quantity());
        auto identidad = [&]() { EscribirIdentidad(*l, p, true, true); };
        if (pc != kCero) {
          identidad();
          l->SetPromotionPorc(pc);
          if (promociones_.TieneMediosPago) l->sMediosPago = p.sMediosPago;
        }
        if (m > kCero) {
          if (familia) {
            identidad();
            l->PromocionConImpuestos = ctx_.UsarPrecioNeto;
            l->SetPromotionValue(ParteDe(bonificacion, repartidas, enteras, total));
            repartidas += enteras;
            if (promociones_.TieneMediosPago) l->sMediosPago = p.sMediosPago;
          } else if (alcanzadas - asignadas > 0) {
            const int64_t parte = std::min(enteras, alcanzadas - asignadas);
            identidad();
            l->PromocionConImpuestos = ctx_.UsarPrecioNeto;
            l->SetPromotionValue(ParteDe(bonificacion, asignadas, parte, alcanzadas));
            if (promociones_.TieneMediosPago) l->sMediosPago = p.sMediosPago;
            asignadas += parte;
          }
        }
      }
    } catch (const EConvertError& e) {
      LogErrorImporteTipo6(p, e);
    }
  }
}

// ---------------------------------------------------------------------------
// Kinds 8 and 9, on the price-sorted lines.

void TMotorPromociones::Tipo8(Pasada& s) {
  const auto sel = Seleccion(8, [](const TPromocion& p) {
    const int t = p.Cond1iTipoRef.value_or(-99);
    return t >= 4 && t <= 7;
  });
  for (const TPromocion* pp : sel) {
    const TPromocion& p = *pp;
    const int t = *p.Cond1iTipoRef;
    const int64_t N = Entero(p.Cond1rCantidad.value_or(kCero)), M = Entero(p.Bonif1rCantidad.value_or(kCero));
    auto coincide = [&](size_t i) {
      if (t == 5) {
        const ProductoCatalogo* c = ProductoDeLinea(s, i);
        return c && Igual(p.Cond1idRef, c->familia);
      }
      if (t == 7) {
        if (!p.sPromocion) return false;
        const ProductoCatalogo* c = ProductoDeLinea(s, i);
        return c && c->promocion == *p.sPromocion;
      }
      return true;
    };
    // Counts and products in the money type's checked arithmetic: a row
    // asking for an absurd bonus (10300 groups of 900000000000000 units)
    // is refused whole, with a log line, before any line is touched.
    std::vector<std::pair<TRengVentas*, Currency>> valores;
    try {
      Currency cuenta;
      for (size_t i = 0; i < s.lineas.size(); ++i) {
        TRengVentas* l = s.lineas[i];
        if (t == 4 && VerificarHorarioRenglon(p, l->fCarga)) cuenta = cuenta + DeEntero(Entero(l->Quantity()));
        if (t == 6 && EnBultos(*l) && VerificarHorarioRenglon(p, l->fCarga))
          cuenta = cuenta + DeEntero(Entero(l->Quantity() / l->UnidadesPorBulto));
        if ((t == 5 || t == 7) && coincide(i)) cuenta = cuenta + DeEntero(Entero(l->Quantity()));
      }
      if (N <= 0 || Entero(cuenta) < N) continue;
      Currency resto = (t == 4 || t == 6) ? DeEntero(M) : DeEntero(Entero(cuenta) / N) * M;
      for (size_t i = 0; i < s.lineas.size(); ++i) {
        TRengVentas* l = s.lineas[i];
        if (resto <= kCero) break;
        if (!coincide(i)) continue;
        const Currency q = l->Quantity();
        Currency parte;
        if (resto < q) {
          parte = resto;
          resto = kCero;
        } else {
          parte = q;
          resto = resto - DeEntero(Entero(q));
        }
        valores.emplace_back(l, parte * l->Price());
      }
    } catch (const EConvertError& e) {
      LogError("Promoción " + p.id +
               " (tipo 8): la cantidad bonificada está fuera de rango, no se aplica: " + e.what());
      continue;
    }
    for (const auto& [l, valor] : valores) {
      EscribirIdentidad(*l, p, false, false);
      l->SetPromotionValue(valor);
    }
  }
}

void TMotorPromociones::Tipo9(Pasada& s) {
  const auto sel = Seleccion(9, [](const TPromocion& p) { return p.Cond1iTipoRef == 4 || p.Cond1iTipoRef == 6; });
  for (const TPromocion* pp : sel) {
    const TPromocion& p = *pp;
    const Currency N = p.Cond1rCantidad.value_or(kCero), pc = p.Bonif1rPorcentaje.value_or(kCero),
                   m = p.Bonif1rMonto.value_or(kCero);
    if (N <= kCero) continue;
    for (TRengVentas* l : s.lineas) {
      if (!VerificarHorarioRenglon(p, l->fCarga)) continue;
      const Currency q = l->Quantity();
      const bool califica = *p.Cond1iTipoRef == 6 ? (EnBultos(*l) && q / l->UnidadesPorBulto >= N) : q >= N;
      if (!califica || l->Eliminado() || l->TopeDescuentoPromociones <= kCero) continue;
      if (pc > kCero && l->PromotionPorc() < pc) {
        EscribirIdentidad(*l, p, true, false);
        l->SetPromotionPorc(pc);
      }
      // The amount that would be written, against the line's current one.
      const Currency total = m * q;
      if (m > kCero && l->PromotionValue() < total) {
        EscribirIdentidad(*l, p, true, false);
        l->SetPromotionValue(total);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Kind 0: customer.

bool TMotorPromociones::DebeAplicarTipo0() const {
  if (!ctx_.Pagos.empty() || !ctx_.CodigoAfiliado.empty()) return true;
  return ContarGuardado(conteos_->sinTipo0, "",
                        "Promociones.iTipo=0 and Promociones.bActivo='T' and Promociones.DeletedOn IS NULL and "
                        "TiposCliente.id=Promociones.Cond1idRef and TiposCliente.sTipoCliente LIKE '%.txt'",
                        {}) < 1;
}

void TMotorPromociones::AplicarPromocionTipo0(TPromocionTipo0& R) {
  if (!R.Activa || ctx_.CreandoRenglon) return;
  const bool tipoTxt =
      ContarGuardado(
          conteos_->tipo0Txt, R.Texto1,
          "Promociones.id=:id and Promociones.iTipo=0 and Promociones.bActivo='T' and Promociones.DeletedOn IS NULL"
          " and TiposCliente.id=Promociones.Cond1idRef and TiposCliente.sTipoCliente LIKE '%.txt'",
          {TParametroSQL("id", TValor::Texto(R.Texto1))}) > 0;
  PorcentajeCliente = kCero;
  ParticipacionCliente = Currency::FromInt(1);
  if (!ctx_.CodigoAfiliado.empty()) {
    Currency total, fuera;
    bool cuentaCorriente = false;
    for (const auto& pago : ctx_.Pagos) {
      total += pago.Monto;
      if (pago.Tipo == "tarjetacuentacorriente")
        cuentaCorriente = true;
      else
        fuera += pago.Monto;
    }
    if (cuentaCorriente && fuera == kCero) return;
    if (cuentaCorriente) ParticipacionCliente = fuera / total;
  }
  if (ctx_.VentaCuentaCorriente && !ctx_.CodigoAfiliado.empty()) return;
  if (!renglones_.Active() || renglones_.RecordCount() == 0) return;
  const int marca = renglones_.RecNo();
  std::vector<TRengVentas*> lineas;
  for (renglones_.First(); !renglones_.Eof(); renglones_.Next()) lineas.push_back(RenglonFilaActual());
  const Currency pc = Currency::FromDouble(R.Valor);
  for (TRengVentas* r : lineas) {
    if (!r || r->Eliminado()) continue;
    if (!(r->TopeDescuentoPromociones > kCero || tipoTxt)) continue;
    r->PromocionAplicaSobreElPrecio = R.Aplicada;
    Currency base = r->Quantity() * r->Price();
    if (r->PromotionValue() > kCero) base -= r->PromotionValue();
    if ((pc > kCero && (r->TopeDescuentoPromociones >= pc || tipoTxt)) || pc < kCero) {
      PorcentajeCliente = pc;
      const Currency monto = Currency::MulDiv(base, pc, kCien) * ParticipacionCliente;
      r->PromocionConImpuestos = true;
      if (r->PromotionValue() > kCero) {
        r->PromocionTipo0 = R;
        r->PromocionTipo0.Valor2 = monto.ToDouble();
        r->SetPromotionPorc(PorcentajeCliente + r->PromotionPorc());
      } else {
        r->SetPromotionPorc(PorcentajeCliente + r->PromotionPorc());
        r->SetidPromocion(R.Texto1);
        r->SetDescPromocion(R.Texto2);
        r->SetLeyendaTicket(R.Texto3);
      }
    }
  }
  // The summary reads the rows: they take the pass's lines first.
  TerminarDiferidas("AplicarPromociones", true);
  if (marca > 0 && marca <= renglones_.RecordCount()) renglones_.SetRecNo(marca);
  if (EnlacesPromociones.ActualizarResumenVenta)
    EnlacesPromociones.ActualizarResumenVenta("después de aplicar promoción tipo 0");
}

// ---------------------------------------------------------------------------
// The panel.

void TMotorPromociones::MostrarPromociones() {
  if (ctx_.VersionDatos < 22) return;
  const std::string condCliente = ctx_.Cliente ? ctx_.Cliente->sCondicionIVA : "";
  const bool conIVA = !(ctx_.UsarPrecioNeto ||
                        (CondicionDiscriminaIVA(condCliente) && CondicionDiscriminaIVA(ctx_.CondicionIVAEmpresa)));
  UltimasSumas = CalcularSumasPanel(
      renglones_, [this]() { return RenglonFilaActual(); }, conIVA);
  if (EnlacesPromociones.MostrarPanelPromociones) EnlacesPromociones.MostrarPanelPromociones(UltimasSumas);
}
