#include "sale/uRengVentas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"

bool gbGrabarPSP = false;

namespace {

const Currency kCien = Currency::FromInt(100);
const Currency kUno = Currency::FromInt(1);
const Currency kIVA21 = Currency::FromInt(21);
const Currency kIVA105 = Currency::FromRaw(105000);
const Currency kTres = Currency::FromInt(3);
const Currency kUnoYMedio = Currency::FromRaw(15000);
const Currency kCincoCentesimos = Currency::FromRaw(500);

constexpr const char* kPrecioNegativo = "El Precio Promocionado NO puede ser menor a cero.";
constexpr const char* kCantidadMenor = "No se puede setear una cantidad menor a la ya ingresada.";

Currency RM(Currency v, int decimales) { return RedondearMoneda(v, decimales); }

Currency Abs(Currency v) { return v < Currency() ? -v : v; }

int DecimalesMoneda() { return LocalPOS.iCantidadDecimales; }
int DecimalesSubtotal() { return LocalPOS.CodeBarDecimales == 3 ? 3 : 2; }

Currency LeerImporte(const TkbmMemTable& t, const char* campo) {
  const TField* f = t.FindField(campo);
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

void Error(const std::string& titulo, const std::string& texto) {
  if (EnlacesVenta.MostrarError)
    EnlacesVenta.MostrarError(titulo, texto);
  else
    LogError(texto);
}

// The better-promotion rule: zero always replaces, a positive value only a
// smaller one, a negative value only a larger one.
bool AceptaMejorPromocion(Currency nuevo, Currency actual) {
  if (nuevo == Currency()) return true;
  return nuevo > Currency() ? nuevo > actual : nuevo < actual;
}

// The first and the last word of two texts of `n` bytes (n at least the
// word's size; the two words overlap when n is shorter than two) are equal.
template <typename Palabra>
[[gnu::always_inline]] inline bool MismosExtremos(const char* x, const char* y, size_t n) {
  Palabra x0, y0, x1, y1;
  std::memcpy(&x0, x, sizeof(Palabra));
  std::memcpy(&y0, y, sizeof(Palabra));
  std::memcpy(&x1, x + n - sizeof(Palabra), sizeof(Palabra));
  std::memcpy(&y1, y + n - sizeof(Palabra), sizeof(Palabra));
  return ((x0 ^ y0) | (x1 ^ y1)) == 0;
}

// Byte equality of two texts, inline: the texts a recalculation compares
// (names, promotion ids and legends) are mostly empty or short, and a call
// into the library for each costs more than the comparison. Up to 16 bytes
// the two ends are compared as words that overlap when shorter.
[[gnu::always_inline]] inline bool MismoTexto(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n == 0) return true;
  const char* x = a.data();
  const char* y = b.data();
  if (n > 16) return std::memcmp(x, y, n) == 0;
  if (n >= 8) return MismosExtremos<uint64_t>(x, y, n);
  if (n >= 4) return MismosExtremos<uint32_t>(x, y, n);
  // 1 to 3 bytes: the first, the middle and the last cover them all.
  return x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1];
}

// `destino` takes `origen` unless it holds it already.
[[gnu::always_inline]] inline void Tomar(std::string& destino, const std::string& origen) {
  if (!MismoTexto(destino, origen)) destino = origen;
}

// The same as a == b for the inputs of a recalculation, member by member,
// with the amounts compared without a branch each: the inputs of a line
// that has not changed are compared on every recalculation.
[[gnu::always_inline]] inline bool MismaEntrada(const TEntradaRenglon& a, const TEntradaRenglon& b) {
  const uint64_t importes =
      static_cast<uint64_t>(a.Q.Raw() ^ b.Q.Raw()) | static_cast<uint64_t>(a.P.Raw() ^ b.P.Raw()) |
      static_cast<uint64_t>(a.II.Raw() ^ b.II.Raw()) | static_cast<uint64_t>(a.IVA.Raw() ^ b.IVA.Raw()) |
      static_cast<uint64_t>(a.DGR.Raw() ^ b.DGR.Raw()) | static_cast<uint64_t>(a.PP.Raw() ^ b.PP.Raw()) |
      static_cast<uint64_t>(a.PV.Raw() ^ b.PV.Raw()) | static_cast<uint64_t>(a.D.Raw() ^ b.D.Raw());
  // Binds every member: a member added to TEntradaRenglon stops this from
  // compiling until it is compared here too.
  [[maybe_unused]] const auto& [q, p, ii, iva, dgr, pp, pv, d, neto, dm, ds, psp, nc, rg, dev] = a;
  return importes == 0 && a.PrecioNeto == b.PrecioNeto && a.Dm == b.Dm && a.Ds == b.Ds && a.GrabarPSP == b.GrabarPSP &&
         a.NoCategorizado == b.NoCategorizado && a.AplicaRG532923 == b.AplicaRG532923 && a.Devolver == b.Devolver;
}

// Whether the country of the point of sale is Argentina (blanks around it
// and letter case aside). Every recalculation asks; the answer is kept for
// the last country text seen, which is compared whole, so a changed
// country is read again. The text is kept in a plain buffer (no
// construction on first use to check on every call); a longer country is
// read each time.
bool EsArgentina(const std::string& pais) {
  struct Ultimo {
    char texto[32];
    size_t largo;
    bool leido, esArgentina;
  };
  thread_local Ultimo u{};
  if (u.leido && MismoTexto(pais, std::string_view(u.texto, u.largo))) return u.esArgentina;
  const bool es = IgualesSinMayusculas(RecortarBlancosVista(pais), "argentina");
  u.leido = pais.size() <= sizeof u.texto;
  if (u.leido) {
    std::memcpy(u.texto, pais.data(), pais.size());
    u.largo = pais.size();
    u.esArgentina = es;
  }
  return es;
}

}  // namespace

int ContarOpcionalesProducto(const std::string& idProducto) {
  return ObtenerValorTablaInt("count(*)", "Productosextendido",
                              "bActivo='T' AND DeletedOn IS NULL AND idProductoExtendido = :id",
                              {{"id", TValor::Texto(idProducto)}});
}

TImportesRenglon CalcularImportesRenglon(const TEntradaRenglon& e) {
  TImportesRenglon r;
  const int Dm = e.Dm, Ds = e.Ds;
  // Net: Q × (P − II) / (1 + IVA/100) as one expression, i.e.
  // Q × (P − II) × 100 / (100 + IVA), exact before its one rounding.
  if (e.PrecioNeto)
    r.rNeto = RM(e.Q * e.P, Dm);
  else
    r.rNeto = RM(Currency::MulDiv(e.Q, (e.P - e.II) * 100, kCien + e.IVA), Dm);
  r.rSubtotal = RM(e.Q * e.P, Ds);
  r.rImpInternos = RM(e.Q * e.II, Ds);
  r.rNetoInternos = RM(r.rSubtotal - r.rImpInternos, Ds);
  if (!e.GrabarPSP) {
    r.rIIBB = RM(Currency::MulDiv(r.rNeto + r.rImpInternos, e.DGR, kCien), Ds);
    if (e.NoCategorizado) {
      r.rPercepcionIVA = RM(Currency::MulDiv(r.rNetoInternos, kIVA105, kCien), Ds);
      r.rIIBB = RM(Currency::MulDiv(r.rSubtotal, e.DGR, kCien), Ds);
    }
  }
  r.rRetenciones = RM(r.rPercepcionIVA + r.rIIBB, Ds);
  if (e.AplicaRG532923) {
    if (e.IVA == kIVA21)
      r.ValorRG532923 = Currency::MulDiv(r.rNeto, kTres, kCien);
    else if (e.IVA == kIVA105)
      r.ValorRG532923 = Currency::MulDiv(r.rNeto, kUnoYMedio, kCien);
  }
  r.rPromociones = RM(Currency::MulDiv(r.rNeto, e.PP, kCien), Dm);
  if (e.D == kCien) {
    // A full discount: the line charges nothing and its discount is all of
    // it, VAT included, even for a returned line.
    r.rPromociones = Currency();
    const Currency iva = RM(r.rNeto * (e.IVA / kCien), Dm);
    r.rImpuestos = RM(r.rRetenciones + iva + e.Q * e.II, Dm);
    r.rValorIVA = iva;
    r.rDescuentos = r.rNeto + r.rPromociones + r.rImpuestos;
    r.rTotal = Currency();
    return r;
  }
  r.rPromociones = RM(r.rPromociones + e.PV, Dm);
  // A promotion takes at most the line: an amount above what the line is
  // worth (a fixed amount per unit above a cheap price) leaves it free, or
  // its excess would come off the other lines of the voucher. A surcharge
  // (the opposite sign) is not bounded.
  if ((r.rNeto > Currency() && r.rPromociones > r.rNeto) || (r.rNeto < Currency() && r.rPromociones < r.rNeto))
    r.rPromociones = r.rNeto;
  r.rDescuentos = RM(Currency::MulDiv(r.rNeto - r.rPromociones, e.D, kCien), Dm);
  const Currency iva = RM(Currency::MulDiv(r.rNeto - r.rPromociones - r.rDescuentos, e.IVA, kCien), Dm);
  if (!e.PrecioNeto) r.rValorIVA = iva;
  r.rImpuestos = RM(r.rRetenciones + iva + e.Q * e.II, Dm);
  r.rValorImpInterno = e.II;
  r.rTotal = RM(r.rNeto - r.rPromociones - r.rDescuentos + r.rImpuestos, Dm);
  if (!e.PrecioNeto && r.rPromociones == Currency() && r.rDescuentos == Currency()) {
    // The gap left by rounding the net and the VAT apart goes into the VAT,
    // so the line charges exactly Q × P; a larger gap is a real difference.
    const Currency esperado = e.P * e.Q;
    const Currency diff = esperado - r.rTotal;
    if (diff != Currency() && Abs(diff) <= kCincoCentesimos * e.Q) {
      r.rValorIVA = *r.rValorIVA + diff;
      r.rImpuestos += diff;
      r.rTotal = esperado;
    }
  }
  if (e.Devolver) r.rTotal = -r.rTotal;
  return r;
}

TRengVentas::TRengVentas(TkbmMemTable& renglones, bool EditarPrecioUnitario_, bool ShowDiscount_,
                         bool EditarCantidades_, bool PuedeEditar_)
    : EditarCantidades(EditarCantidades_),
      EditarPrecioUnitario(EditarPrecioUnitario_),
      PuedeEditar(PuedeEditar_),
      ShowDiscount(ShowDiscount_),
      tabla_(renglones) {
  const TkbmMemTable& t = renglones;
  idRengVentas = t.FieldByName("idRenglon").AsString();
  // A whole number kept as a real is written "3", never "3.0".
  if (const TField& f = t.FieldByName("idRenglon"); !f.IsNull()) {
    const double v = f.AsFloat();
    if (v == std::floor(v)) idRengVentas = std::to_string(static_cast<long long>(v));
  }
  tipoProducto_ = t.FieldByName("sTipoProducto").AsString();
  tipo_ = tipoProducto_.size() == 1 ? tipoProducto_[0] : 0;
  if (const TField* f = t.FindField("__TieneOpcionales"); f && !f->IsNull()) tieneOpcionalesCache_ = f->AsInteger();
  descPromocion_ = "Se está aplicando una Promoción";
  leyendaTicket_ = "DESCUENTO GENERAL";
  Q_ = LeerImporte(t, "rCantidad");
  P_ = LeerImporte(t, "rPrecioU");
  PrecioUnitSinPromocion = P_;
  IVA_ = LeerImporte(t, "rPorcIVA");
  DGR_ = LeerImporte(t, "rPorcDGR");
  stock_ = LeerImporte(t, "rStock");
  nombreBase_ = t.FieldByName("sNombre").AsString();
  nombre_ = nombreBase_;
  nombreEditado_ = nombreBase_;
  if (const TField* f = t.FindField("sCodProducto")) codigo_ = f->AsString();
  editorCantidad_ = Q_;
  editorPrecio_ = P_;
  cantidadHabilitada_ = EditarCantidades && PuedeEditar;
  if (LocalPOS.UsarBalanza) {
    if (const TField* f = t.FindField("bEsFraccionado"); f && f->AsString() == "T") cantidadHabilitada_ = false;
  }
  inicializando_ = false;
  OnChangeData();
}

TRengVentas::~TRengVentas() = default;

inline bool TRengVentas::EnFilaEscrita() const {
  return escrito_ && escrito_->sello != 0 && escritoRecord_ == RecordCurrent && tabla_.Active() &&
         tabla_.State() == TDataSetState::dsBrowse && tabla_.SelloActual() == escrito_->sello;
}

bool TRengVentas::LocalizarFila() const {
  if (!tabla_.Active()) return false;
  // Already on the row: the common case of a recalculation right after the
  // previous one. The row this line posted last, not posted since, is its
  // row (stamps are never given twice); any other is known by its id.
  if (EnFilaEscrita()) return true;
  if (!tabla_.IsEmpty()) {
    const TField* id = CampoEn(posIdRenglon_, "idRenglon");
    if (!id) throw Exception("Campo no encontrado: idRenglon");
    if (!id->IsNull() && id->AsFloat() == RecordCurrent) return true;
  }
  return tabla_.Locate("idRenglon", {TValor::Real(RecordCurrent)});
}

bool TRengVentas::RequiereSupervisor() const { return LocalPOS.RequiereCodigoSupervisor.Get(); }

void TRengVentas::Vista() {
  if (AlCambiarVista) AlCambiarVista();
}

void TRengVentas::SetNombreEditado(const std::string& v) {
  nombreEditado_ = v;
  if (EsServicioORubro()) OnChangeData();
}

void TRengVentas::OnChangeData() {
  if (inicializando_) return;
  const int Dm = DecimalesMoneda();
  Tomar(concepto_, EsServicioORubro() ? nombreEditado_ : nombre_);
  bool cambioCantidad = false, cambioPrecio = false;
  if (Q_ != editorCantidad_) {
    Q_ = editorCantidad_;
    cambioCantidad = true;
    if (LocalPOS.NoPermitirVentasSinStock && !EsServicioORubro() && EnlacesVenta.ObtenerStockDisponible) {
      const Currency disponible = EnlacesVenta.ObtenerStockDisponible(idProducto, idRengVentas);
      if (Q_ > disponible) editorCantidad_ = disponible;
    }
  }
  const Currency v = RM(editorPrecio_, Dm);
  if (v != P_) {
    P_ = v;
    cambioPrecio = true;
  }
  try {
    Calcular(Dm);
  } catch (...) {
    // Nothing half written stays behind: the edit is dropped and the row's
    // amounts are emptied, so the totals refuse this row until the line
    // computes again.
    calculoValido_ = false;
    LogExcepcion("TRengVentas.OnChangeData/" + idRengVentas);
    VaciarImportesFila();
    Vista();
    throw;
  }
  if (diferida_) {
    // The row, its colour and the view wait for TerminarDiferido.
    pendiente_ = true;
    Tomar(fijados_.sMediosPago, sMediosPago);
    Tomar(fijados_.leyenda, leyendaTicket_);
    Tomar(fijados_.idPromocion, idPromocion_);
    fijados_.promocionConImpuestos = PromocionConImpuestos;
  } else {
    calculoValido_ = true;
    Vista();
  }
  if (cambioPrecio && OnChangePrice) OnChangePrice(*this);
  if (cambioCantidad && OnChangeQuantity) OnChangeQuantity(*this);
}

// Steps 5 to 29: the line's own values, then its row.
void TRengVentas::Calcular(int Dm) {
  if (tipo_ == 'U' && ImpuestoInternoPorc > Currency()) II_ = Currency::MulDiv(P_, ImpuestoInternoPorc, kCien);
  if (!esFraccionado_) Q_ = Currency::FromInt(Q_.Raw() / Currency::kEscala);
  marcador_ = PP_ != Currency() || PV_ != Currency() || PromocionAplicaSobreElPrecio;
  subtotal_ = P_ * Q_;
  if (Devolucion == TTipoDevolucion::tdDevolver) subtotal_ = -subtotal_;
  if (!diferida_) CalcularFila(Dm);
}

TEntradaRenglon TRengVentas::Entrada(int Dm, bool* enFilaEscrita) {
  TEntradaRenglon e;
  e.Q = Q_;
  e.P = P_;
  e.II = II_;
  e.IVA = IVA_;
  e.DGR = DGR_;
  e.PP = PP_;
  e.PV = PV_;
  e.D = D_;
  e.PrecioNeto = LocalPOS.bUsarPrecioNeto;
  e.Dm = Dm;
  e.Ds = DecimalesSubtotal();
  e.GrabarPSP = gbGrabarPSP;
  e.NoCategorizado = !gbGrabarPSP && EnlacesVenta.ClienteNoCategorizado && EnlacesVenta.ClienteNoCategorizado();
  rgLeido_.reset();
  if (EsArgentina(LocalPOS.sPais)) {
    if (escritoRG_ && EnFilaEscrita()) {
      if (enFilaEscrita) *enFilaEscrita = true;
      rgLeido_ = *escritoRG_;
    } else {
      const TField* f = CampoEn(posRG532923_, "__TieneRG532923");
      rgLeido_ = f && !f->IsNull() && f->AsInteger() > 0;
    }
    e.AplicaRG532923 = *rgLeido_;
  }
  e.Devolver = Devolucion == TTipoDevolucion::tdDevolver;
  return e;
}

void TRengVentas::CalcularFila(int Dm) {
  const bool encontrada = LocalizarFila();
  color_ = TColorRenglon::Normal;
  if (encontrada && (tipo_ == 'P' || tipo_ == 'I') && Q_ > stock_ &&
      EnlacesVenta.OperadorTienePermiso && EnlacesVenta.OperadorTienePermiso("actStock"))
    color_ = TColorRenglon::SinStock;
  if (Devolucion == TTipoDevolucion::tdDevolver) color_ = TColorRenglon::Devolver;
  if (Devolucion == TTipoDevolucion::tdAgregar) color_ = TColorRenglon::Agregar;

  if (encontrada) {
    bool enFilaEscrita = false;
    const TEntradaRenglon e = Entrada(Dm, &enFilaEscrita);
    // The amounts are a function of `e` alone: a row that holds what `e`
    // gave last time needs neither the computation nor the write.
    if (FilaAlDia(e, enFilaEscrita)) return;
    TImportesRenglon imp = CalcularImportesRenglon(e);
    AplicarImportesGuardados(e, imp);
    EscribirFila(imp, e);
  }
}

void TRengVentas::TerminarDiferido() {
  if (!diferida_) return;
  diferida_ = false;
  if (!pendiente_) return;
  pendiente_ = false;
  // The texts set since the last deferred recalculation, as a rule none:
  // the row is written from the line's own values then, with no exchange.
  const bool intercambiar = !MismoTexto(fijados_.sMediosPago, sMediosPago) ||
                            !MismoTexto(fijados_.leyenda, leyendaTicket_) ||
                            !MismoTexto(fijados_.idPromocion, idPromocion_) ||
                            fijados_.promocionConImpuestos != PromocionConImpuestos;
  if (intercambiar) IntercambiarFijados();
  try {
    CalcularFila(DecimalesMoneda());
  } catch (...) {
    if (intercambiar) IntercambiarFijados();
    calculoValido_ = false;
    LogExcepcion("TRengVentas.TerminarDiferido/" + idRengVentas);
    VaciarImportesFila();
    Vista();
    throw;
  }
  if (intercambiar) IntercambiarFijados();
  calculoValido_ = true;
  Vista();
}

void TRengVentas::IntercambiarFijados() {
  std::swap(sMediosPago, fijados_.sMediosPago);
  std::swap(leyendaTicket_, fijados_.leyenda);
  std::swap(idPromocion_, fijados_.idPromocion);
  std::swap(PromocionConImpuestos, fijados_.promocionConImpuestos);
}

const TImportesRenglon& TRengVentas::ImportesActuales() {
  TEntradaRenglon e = Entrada(DecimalesMoneda());
  if (guardados_ || !actuales_ || !MismaEntrada(actuales_->first, e)) {
    TImportesRenglon imp = CalcularImportesRenglon(e);
    if (guardados_ && GuardadosVigentes(e, imp)) PonerGuardados(imp);
    actuales_.emplace(std::move(e), imp);
  }
  return actuales_->second;
}

void TRengVentas::ConservarImportes(const TImportesGuardados& importes) {
  guardados_ = TGuardados{importes, Q_, P_, D_};
}

bool TRengVentas::GuardadosVigentes(const TEntradaRenglon& e, const TImportesRenglon& imp) const {
  const TImportesGuardados& g = guardados_->importes;
  const Currency descuento = g.rNeto + g.rImpuestos - g.rTotal;
  const Currency tolerancia = kCincoCentesimos * std::max(kUno, Abs(e.Q));
  const auto cerca = [&](Currency a, Currency b) { return Abs(a - b) <= tolerancia; };
  const Currency cero;
  return e.Q == guardados_->Q && e.P == guardados_->P && e.D == guardados_->D && e.D != kCien && e.PP == cero &&
         e.PV == cero && e.II == cero && !e.Devolver && !e.AplicaRG532923 && imp.rRetenciones == cero &&
         imp.rPromociones == cero && descuento >= cero && (e.D != cero || descuento == cero) &&
         RM(g.rNeto, e.Dm) == g.rNeto && RM(g.rImpuestos, e.Dm) == g.rImpuestos && RM(g.rTotal, e.Dm) == g.rTotal &&
         cerca(g.rNeto, imp.rNeto) && cerca(g.rImpuestos, imp.rImpuestos) && cerca(g.rTotal, imp.rTotal) &&
         cerca(descuento, imp.rDescuentos);
}

void TRengVentas::PonerGuardados(TImportesRenglon& imp) const {
  const TImportesGuardados& g = guardados_->importes;
  imp.rNeto = g.rNeto;
  imp.rDescuentos = g.rNeto + g.rImpuestos - g.rTotal;
  imp.rImpuestos = g.rImpuestos;
  if (imp.rValorIVA) imp.rValorIVA = g.rImpuestos;
  imp.rTotal = g.rTotal;
}

void TRengVentas::AplicarImportesGuardados(const TEntradaRenglon& e, TImportesRenglon& imp) {
  if (!guardados_) return;
  if (!GuardadosVigentes(e, imp)) {
    guardados_.reset();
    return;
  }
  PonerGuardados(imp);
}

TField* TRengVentas::Campo(const char* nombre) const { return CampoEn(posiciones_[nombre], nombre); }

TField* TRengVentas::CampoEn(Posicion& p, const char* nombre) const {
  // The same fields as when the position was found: the same answer.
  const uint64_t version = tabla_.VersionCampos();
  if (p.version != 0 && p.version == version) return p.indice >= 0 ? &tabla_.Fields(p.indice) : nullptr;
  if (p.largo == 0) p.largo = std::strlen(nombre);
  p.version = version;
  if (p.indice >= 0 && p.indice < tabla_.FieldCount()) {
    // The column still there: the name as written, or in other case.
    TField& f = tabla_.Fields(p.indice);
    const std::string& n = f.FieldName();
    if ((n.size() == p.largo && std::memcmp(n.data(), nombre, p.largo) == 0) || IgualesSinMayusculas(n, nombre))
      return &f;
  }
  p.indice = tabla_.IndiceCampo(nombre);
  return p.indice >= 0 ? &tabla_.Fields(p.indice) : nullptr;
}

TField& TRengVentas::CampoObligatorio(const char* nombre) const {
  if (TField* f = Campo(nombre)) return *f;
  throw Exception(std::string("Campo no encontrado: ") + nombre);
}

bool TRengVentas::FilaAlDia(const TEntradaRenglon& e, bool enFilaEscrita) const {
  const TkbmMemTable& t = tabla_;
  if (!enFilaEscrita && (!escrito_ || escrito_->sello == 0 || t.State() != TDataSetState::dsBrowse ||
                         escrito_->sello != t.SelloActual()))
    return false;
  if (escrito_->conGuardados || guardados_) return false;
  return EscritoDesde(e);
}

bool TRengVentas::EscritoDesde(const TEntradaRenglon& e) const {
  const Escrito& w = *escrito_;
  // (The quantity and price written are e's, as Entrada takes Q_ and P_.)
  return MismaEntrada(w.e, e) && w.stock == stock_ && w.conPromocion == (LocalPOS.VersionDatos > 21) &&
         w.promocionConImpuestos == PromocionConImpuestos && w.esAdicional == bEsAdicional &&
         MismoTexto(w.sPromocion, sPromocion) && MismoTexto(w.sMediosPago, sMediosPago) &&
         MismoTexto(w.leyenda, leyendaTicket_) && MismoTexto(w.idPromocion, idPromocion_) &&
         MismoTexto(w.concepto, concepto_) && MismoTexto(w.idRenglonPadre, idRenglonPadre) &&
         MismoTexto(w.comentario, comentario_);
}

void TRengVentas::EscribirFila(const TImportesRenglon& imp, const TEntradaRenglon& e) {
  auto importe = [&](const char* campo, Currency v) { CampoObligatorio(campo).SetAsCurrency(v); };
  auto siExiste = [&](const char* campo, Currency v) {
    if (TField* f = Campo(campo)) f->SetAsCurrency(v);
  };
  auto texto = [&](const char* campo, const std::string& v) {
    if (TField* f = Campo(campo)) f->SetAsString(v);
  };
  TkbmMemTable& t = tabla_;
  // The same values into the same row, not posted since: nothing to write
  // (compared in place, before the copy that keeps them).
  if (t.State() == TDataSetState::dsBrowse && escrito_ && escrito_->sello != 0 && escrito_->sello == t.SelloActual() &&
      escrito_->imp == imp && escrito_->conGuardados == guardados_.has_value() && EscritoDesde(e))
    return;
  Escrito ahora{0,
                imp,
                e,
                guardados_.has_value(),
                stock_,
                LocalPOS.VersionDatos > 21,
                PromocionConImpuestos,
                bEsAdicional,
                sPromocion,
                sMediosPago,
                leyendaTicket_,
                idPromocion_,
                concepto_,
                idRenglonPadre,
                comentario_};
  escrito_.reset();
  t.Edit();
  try {
    texto("sPromocion", sPromocion);
    texto("sMediosPago", sMediosPago);
    importe("rCantidad", Q_);
    importe("rPrecioU", P_);
    importe("rNeto", imp.rNeto);
    siExiste("rSubtotal", imp.rSubtotal);
    siExiste("rImpInternos", imp.rImpInternos);
    siExiste("rNetoInternos", imp.rNetoInternos);
    siExiste("rPercepcionIVA", imp.rPercepcionIVA);
    siExiste("rIIBB", imp.rIIBB);
    siExiste("rRetenciones", imp.rRetenciones);
    if (imp.ValorRG532923) siExiste("__ValorRG532923", *imp.ValorRG532923);
    importe("rPromociones", imp.rPromociones);
    importe("rDescuentos", imp.rDescuentos);
    if (imp.rValorIVA) siExiste("rValorIVA", *imp.rValorIVA);
    importe("rImpuestos", imp.rImpuestos);
    if (imp.rValorImpInterno) importe("rValorImpInterno", *imp.rValorImpInterno);
    importe("rTotal", imp.rTotal);
    importe("rStock", stock_);
    if (LocalPOS.VersionDatos > 21) {
      CampoObligatorio("sLeyendaTicket").SetAsString(leyendaTicket_);
      CampoObligatorio("bPromocionConImpuestos").SetAsString(PromocionConImpuestos ? "T" : "F");
      CampoObligatorio("idPromocion").SetAsString(idPromocion_);
    }
    CampoObligatorio("sNombre").SetAsString(concepto_);
    texto("sIDRenglonPadre", idRenglonPadre);
    texto("bEsAdicional", bEsAdicional ? "T" : "F");
    texto("sComentario", comentario_);
    t.Post();
  } catch (...) {
    t.Cancel();
    throw;
  }
  ahora.sello = t.SelloActual();
  escrito_ = std::move(ahora);
  escritoRecord_ = RecordCurrent;
  escritoRG_ = rgLeido_;
}

void TRengVentas::VaciarImportesFila() {
  try {
    if (!LocalizarFila()) return;
    tabla_.Edit();
    for (const char* c : {"rNeto", "rImpuestos", "rDescuentos", "rPromociones", "rTotal"})
      if (TField* f = tabla_.FindField(c)) f->Clear();
    tabla_.Post();
  } catch (...) {
    if (tabla_.State() == TDataSetState::dsEdit) tabla_.Cancel();
    LogExcepcion("TRengVentas.VaciarImportesFila/" + idRengVentas);
  }
}

void TRengVentas::RecalcularYNotificar() {
  OnChangeData();
  if (EnlacesVenta.GuardarRenglonEnPedido) EnlacesVenta.GuardarRenglonEnPedido(tabla_);
}

void TRengVentas::ConfirmarEdicion() {
  if (inicializando_) return;
  // A typed quantity or price that takes the line over the ticket's maximum
  // is refused before it reaches the row: the editors show the line's
  // quantity and price again and the totals stay as they were.
  const Currency q = Q_, p = P_;
  Q_ = editorCantidad_;
  P_ = RM(editorPrecio_, DecimalesMoneda());
  const bool supera = ValidarMontoMaximo();
  Q_ = q;
  P_ = p;
  if (supera) {
    editorCantidad_ = Q_;
    editorPrecio_ = P_;
    Vista();
    return;
  }
  OnChangeData();
  if (LocalizarFila() && EnlacesVenta.GuardarRenglonEnPedido) EnlacesVenta.GuardarRenglonEnPedido(tabla_);
}

bool TRengVentas::SuperaMontoMaximo() const {
  const Currency M = LocalPOS.rMontoMaximoTicket;
  if (M == Currency()) return false;
  if (P_ > M) return true;
  try {
    return Q_ * P_ > M;
  } catch (const EConvertError&) {
    // An amount too large to compute is over any maximum.
    return true;
  }
}

bool TRengVentas::ValidarMontoMaximo() {
  const bool supera = SuperaMontoMaximo();
  if (supera && LocalizarFila())
    Error(kNombreAplicacion, "El precio supera el monto maximo del ticket. Revise el renglon " +
                                 tabla_.FieldByName("sNombre").AsString());
  return supera;
}

void TRengVentas::SetQuantity(Currency v) {
  if (RequiereSupervisor() && Q_ != Currency() && v < Q_) {
    Error("Error", kCantidadMenor);
    return;
  }
  if (inicializando_ || v == Q_) return;
  const Currency anterior = Q_;
  Q_ = v;
  if (ValidarMontoMaximo()) {
    Q_ = anterior;
    return;
  }
  editorCantidad_ = Q_;
  OnChangeData();
  if (OnChangeQuantity) OnChangeQuantity(*this);
}

void TRengVentas::IncQuantity(Currency v) {
  if (inicializando_) return;
  if (LocalPOS.NoPermitirVentasSinStock && !EsServicioORubro() && EnlacesVenta.ObtenerStockDisponible &&
      EnlacesVenta.ObtenerStockDisponible(idProducto, "") < v)
    return;
  Q_ += v;
  if (ValidarMontoMaximo()) {
    Q_ -= v;
    return;
  }
  editorCantidad_ = Q_;
  OnChangeData();
  if (OnChangeQuantity) OnChangeQuantity(*this);
}

void TRengVentas::SumarUno() {
  if (inicializando_) return;
  const Currency uno = kUno;
  if (LocalPOS.NoPermitirVentasSinStock && !EsServicioORubro() && EnlacesVenta.ObtenerStockDisponible &&
      EnlacesVenta.ObtenerStockDisponible(idProducto, "") < uno)
    return;
  Q_ += uno;
  if (ValidarMontoMaximo()) {
    Q_ -= uno;
    return;
  }
  editorCantidad_ = Q_;
  RecalcularYNotificar();
  if (OnChangeQuantity) OnChangeQuantity(*this);
}

void TRengVentas::RestarUno() {
  if (RequiereSupervisor() || inicializando_) return;
  if (!NegativeQuantity && Q_ <= kUno) return;
  const Currency anterior = Q_;
  // Zero is skipped: one unit down from 1 is a returned unit.
  Q_ = Q_ == kUno ? -kUno : Q_ - kUno;
  if (ValidarMontoMaximo()) {
    Q_ = anterior;
    return;
  }
  editorCantidad_ = Q_;
  RecalcularYNotificar();
  if (OnChangeQuantity) OnChangeQuantity(*this);
}

void TRengVentas::SetPrice(Currency v) {
  if (inicializando_ || v == P_) return;
  const Currency anterior = P_;
  P_ = v;
  if (ValidarMontoMaximo()) {
    P_ = anterior;
    return;
  }
  PrecioUnitSinPromocion = v;
  editorPrecio_ = v;
  OnChangeData();
  if (OnChangePrice) {
    try {
      OnChangePrice(*this);
    } catch (...) {
      LogExcepcion("TRengVentas.SetPrice/OnChangePrice");
    }
  }
}

void TRengVentas::SetDiscount(Currency v) {
  if (inicializando_) return;
  if (v > TopDiscount) v = TopDiscount;
  if (v == D_) return;
  D_ = v;
  OnChangeData();
}

void TRengVentas::SetImpuestoInterno(Currency v) {
  if (inicializando_ || v == II_) return;
  II_ = v;
  OnChangeData();
}

void TRengVentas::SetPrecioSinCoeficiente(Currency v) { precioSinCoeficiente_ = v; }

void TRengVentas::AplicarCoeficiente(long double coeficiente) {
  precioSinCoeficiente_ = P_;
  promocionSinCoeficiente_ = PV_;
  precioUnitSinPromocionSinCoeficiente_ = PrecioUnitSinPromocion;
  coeficientePendiente_ = true;
  SetPrice(P_.PorFactor(coeficiente));
  // The promotion is scaled as the amount it is (net of VAT), not sent back
  // through SetPromotionValue, which would take it as an amount with VAT
  // and refuse a smaller one on the way back.
  if (PV_ > Currency()) {
    PV_ = PV_.PorFactor(coeficiente);
    OnChangeData();
  }
}

void TRengVentas::ResetearCoeficiente() {
  if (!coeficientePendiente_) return;
  coeficientePendiente_ = false;
  SetPrice(precioSinCoeficiente_);
  PrecioUnitSinPromocion = precioUnitSinPromocionSinCoeficiente_;
  if (PV_ != promocionSinCoeficiente_) {
    PV_ = promocionSinCoeficiente_;
    OnChangeData();
  }
}

void TRengVentas::SetrPorcDGR(Currency v) {
  if (!LocalizarFila()) {
    DGR_ = v;
    return;
  }
  tabla_.Edit();
  try {
    tabla_.FieldByName("rPorcDGR").SetAsCurrency(v);
    DGR_ = tabla_.FieldByName("rPorcDGR").AsCurrency();
    tabla_.Post();
  } catch (...) {
    tabla_.Cancel();
    throw;
  }
}

void TRengVentas::SetEsFraccionado(bool v) {
  esFraccionado_ = v;
  if (!EditarCantidades) {
    cantidadHabilitada_ = false;
  } else {
    cantidadHabilitada_ = !(v && LocalPOS.UsarBalanza);
    if (!v) editorCantidad_ = Currency::FromInt(editorCantidad_.Raw() / Currency::kEscala);
  }
  Vista();
}

void TRengVentas::SetComentario(const std::string& v) {
  if (v == comentario_) return;
  comentario_ = v;
  nombre_ = comentario_.empty() ? nombreBase_ : nombreBase_ + " (" + comentario_ + ")";
  RecalcularYNotificar();
}

void TRengVentas::SetidPromocion(const std::string& v) {
  if (PromocionAplicaSobreElPrecio || v == idPromocion_) return;
  idPromocion_ = v;
}

void TRengVentas::SetDescPromocion(const std::string& v) {
  hintPromocion_ = v;
  if (v == descPromocion_) return;
  descPromocionAnterior_ = descPromocion_;
  descPromocion_ = v;
}

void TRengVentas::SetLeyendaTicket(const std::string& v) {
  if (v == leyendaTicket_) return;
  leyendaTicketAnterior_ = leyendaTicket_;
  leyendaTicket_ = v;
}

// An amount of promotion in the line's terms: as given with net prices,
// without its VAT with gross prices.
Currency TRengVentas::ConvertirPromocion(Currency v) const {
  if (LocalPOS.bUsarPrecioNeto) return v;
  return Currency::MulDiv(v, kCien, kCien + IVA_);
}

void TRengVentas::SetPromotionPorc(Currency v) {
  if (inicializando_) return;
  if (v > TopeDescuento) v = TopeDescuento;
  if (PromocionAplicaSobreElPrecio && v != Currency()) {
    // The row is written too: the sale's totals are the rows'.
    SetPrecioPromocionado(PrecioUnitSinPromocion - Currency::MulDiv(v, PrecioUnitSinPromocion, kCien));
    return;
  }
  if (v != Currency()) {
    const Currency base = P_ == Currency() ? PV_ : P_;
    Currency importe = base * Q_;
    if (importe == Currency()) importe = kUno;
    const Currency equivalente = Currency::MulDiv(PV_, kCien, importe);
    if ((Currency() < v && v < equivalente) || (equivalente < v && v < Currency())) {
      v = equivalente;
      if (!descPromocionAnterior_.empty()) SetDescPromocion(descPromocionAnterior_);
    }
  }
  if (v != PP_ && AceptaMejorPromocion(v, PP_)) {
    PP_ = v;
    PV_ = Currency();
    hintPromocion_.assign("Promoción: ").append(descPromocion_);
    PromocionConImpuestos = false;
    OnChangeData();
  }
}

void TRengVentas::SetPrecioPromocionado(Currency v) {
  if (v < Currency()) throw Exception(kPrecioNegativo);
  P_ = v;
  editorPrecio_ = v;
  OnChangeData();
}

void TRengVentas::BajarPrecioPorValor(Currency v) {
  const Currency precio = PrecioUnitSinPromocion - v / Q_;
  if (precio < Currency()) {
    LogError(
        "PROMOCIONES: El Precio Promocionado queda menor a cero. Revise la promocion de precio por cantidad.");
    throw Exception(kPrecioNegativo);
  }
  SetPrecioPromocionado(precio);
}

void TRengVentas::SetPromotionValue(Currency v) {
  if (inicializando_) return;
  Currency w = ConvertirPromocion(v);
  if (PromocionAplicaSobreElPrecio) {
    if (w != Currency() && Q_ != Currency()) {
      BajarPrecioPorValor(w);
      return;
    }
    if (w == Currency()) {
      P_ = PrecioUnitSinPromocion;
      editorPrecio_ = P_;
      PV_ = Currency();
      OnChangeData();
      return;
    }
  }
  if (w != Currency()) {
    const Currency equivalente = Currency::MulDiv(PP_, P_, kCien);
    if ((Currency() < w && w < equivalente) || (equivalente < w && w < Currency())) w = equivalente;
  }
  if (w != PV_ && AceptaMejorPromocion(w, PV_)) {
    PV_ = w;
    hintPromocion_.assign("Promoción: ").append(descPromocion_);
    PromocionConImpuestos = false;
    PP_ = Currency();
    OnChangeData();
  }
}

void TRengVentas::SetPromotionValueRecargo(Currency v) {
  if (inicializando_) return;
  Currency w = ConvertirPromocion(v);
  if (PromocionAplicaSobreElPrecio && w != Currency() && Q_ != Currency()) {
    BajarPrecioPorValor(w);
    return;
  }
  if (w != Currency()) {
    const Currency equivalente = Currency::MulDiv(PP_, P_, kCien);
    if ((Currency() < w && w < equivalente) || (equivalente < w && w < Currency())) w = equivalente;
  }
  if (w != PV_) {
    PV_ = w;
    hintPromocion_.assign("Promoción: ").append(descPromocion_);
    PromocionConImpuestos = true;
    PP_ = Currency();
    OnChangeData();
  }
}

void TRengVentas::LimpiarPromocion() {
  if (PromocionAplicaSobreElPrecio) {
    P_ = PrecioUnitSinPromocion;
    editorPrecio_ = P_;
  }
  PromocionAplicaSobreElPrecio = false;
  PP_ = Currency();
  PV_ = Currency();
  // The payment media restriction belongs to the promotion: a line whose
  // next promotion has none must not keep the last one's.
  sMediosPago.clear();
  idPromocion_.clear();
  descPromocion_.clear();
  leyendaTicket_.clear();
}

bool TRengVentas::TieneOpcionales() {
  if (tieneOpcionalesCache_ < 0) {
    const int n = EnlacesVenta.ContarOpcionales ? EnlacesVenta.ContarOpcionales(idProducto)
                                                : ContarOpcionalesProducto(idProducto);
    if (n < 1) {
      tieneOpcionalesCache_ = 0;
      return false;
    }
    tieneOpcionalesCache_ = EsRubro() ? 0 : 1;
    return !EsRubro();
  }
  return tieneOpcionalesCache_ >= 1 && !EsRubro();
}

bool TRengVentas::ExisteOpcional(const std::string& id) const {
  return std::any_of(Opcionales.begin(), Opcionales.end(), [&](const auto& o) { return o->idProducto == id; });
}

bool TRengVentas::ExisteAdicional(const std::string& id) const {
  return std::any_of(Adicionales.begin(), Adicionales.end(), [&](const auto& o) { return o->idProducto == id; });
}

std::string TRengVentas::TextoOpcionales() const {
  std::string lista;
  auto agregar = [&](const std::vector<std::unique_ptr<TProductoOpcional>>& entradas) {
    for (const auto& o : entradas) {
      if (o->bEliminar()) continue;
      std::string item;
      for (unsigned char c : o->Nombre) item += static_cast<char>(std::toupper(c));
      if (o->Cantidad() > 1) {
        char buf[64];
        if (o->bEsFraccionado)
          std::snprintf(buf, sizeof buf, "%.2f", o->Cantidad());
        else
          std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(o->Cantidad()));
        item = std::string(buf) + " X " + item;
      }
      if (!lista.empty()) lista += ", ";
      lista += item;
    }
  };
  agregar(Opcionales);
  agregar(Adicionales);
  return lista.empty() ? "" : "Opcionales: " + lista;
}

TDetalleRenglon TRengVentas::Detalle() const {
  TDetalleRenglon d;
  d.Promocion = PP_ != Currency() || PV_ != Currency() || PromocionAplicaSobreElPrecio;
  d.Descuento = D_ != Currency() && D_ != kCien;
  d.TextoOpciones = TextoOpcionales();
  d.Opciones = !d.TextoOpciones.empty();
  if (!d.Promocion && !d.Descuento && !d.Opciones) return d;
  const std::string cliente = EnlacesVenta.CondicionIVAClienteActual ? EnlacesVenta.CondicionIVAClienteActual() : "";
  const bool conIVA = !LocalPOS.bUsarPrecioNeto &&
                      !(CondicionDiscriminaIVA(cliente) && CondicionDiscriminaIVA(LocalPOS.sCondicionIVA));
  auto mostrar = [&](Currency v) { return conIVA ? Currency::MulDiv(v, kCien + IVA_, kCien) : v; };
  const Currency base =
      LocalPOS.bUsarPrecioNeto ? Q_ * P_ : Currency::MulDiv(Q_, (P_ - II_) * 100, kCien + IVA_);
  if (PP_ != Currency())
    d.ImportePromocion = mostrar(Currency::MulDiv(base, PP_, kCien));
  else if (PV_ != Currency()) {
    // An amount takes at most the line's net, as the row bounds it: the
    // strip shows what the line loses, not an amount above its worth.
    const Currency neto = RM(base, DecimalesMoneda());
    Currency v = PV_;
    if ((neto > Currency() && v > neto) || (neto < Currency() && v < neto)) v = neto;
    d.ImportePromocion = PromocionConImpuestos ? v : mostrar(v);
  } else if (PromocionAplicaSobreElPrecio)
    d.ImportePromocion = mostrar(Q_ * (PrecioUnitSinPromocion - P_));
  d.TituloPromocion = !descPromocion_.empty() ? descPromocion_ : !leyendaTicket_.empty() ? leyendaTicket_ : "PROMOCIÓN";
  Currency promocionesFila;
  if (LocalizarFila()) promocionesFila = LeerImporte(tabla_, "rPromociones");
  d.ImporteDescuento = mostrar(Currency::MulDiv(base - promocionesFila, D_, kCien));
  d.TextoDescuento = "Descuento " + MonedaATextoPunto(D_, 2) + "%";
  return d;
}
