/*
 * Keeps the sale in progress as two parallel stores: a row per line in tblRenglones, and a
 * TRengVentas object owned by lineas_ whose sequence orden_ records; idRenglon in the row and
 * RecordCurrent in the object join them. Typed or scanned text goes through ProcesarEnter and
 * BuscarProducto, which leave the catalog cursor on a product and fill CantidadPendiente and
 * PrecioPendiente; AgregarProducto then consumes that cursor and those two values. Deletion runs
 * from EliminarRenglon, which asks for permission, to BorrarRenglon, which undoes the line's
 * effects, to Quitar, which lets the object go. While a stored voucher is pending, adding and
 * deleting lines through these paths is refused.
 */
#include "sale/uVentaEnCurso.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosTexto.h"
#include "core/uValidaciones.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTotalesCaja.h"
#include "entities/company/uContextoPOSDatos.h"
#include "entities/company/uOperadores.h"
#include "entities/sales/Giftcards.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uRengVentas.h"

namespace {

// The versions of the sales' lines, for the whole process: no two sales, nor
// two states of one sale, share a version.
uint64_t NuevaVersionRenglones() {
  // Counting starts at 1, so 0 is not handed out as a version. Relaxed ordering is enough because
  // the number only has to be unique; no other data is published through it.
  static std::atomic<uint64_t> siguiente{1};
  return siguiente.fetch_add(1, std::memory_order_relaxed);
}

// Tried in this order by the exact lookups, and walked again by the text search, so a product
// answers to a code in whichever of these columns holds it.
const char* const kColumnasEan[] = {"sEan", "sEan2", "sEan3", "sEan4", "sEan5"};

// A missing column and a NULL both read as empty text, so catalogs lacking an optional column need
// no special case, but a caller cannot tell the two apart.
std::string Texto(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f != nullptr && !f->IsNull() ? f->AsString() : std::string();
}

// No value means a missing column, a NULL or a content that does not convert (logged). The caller
// picks the default: CrearRenglonNuevo takes 100 for a missing rTopeDescuento but zero for a
// missing rStock.
std::optional<Currency> Importe(const TDataSet& t, const std::string& columna) {
  const TField* f = t.FindField(columna);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  try {
    return f->AsCurrency();
  } catch (...) {
    LogExcepcion("TVentaEnCurso/" + columna);
    return std::nullopt;
  }
}

// Product ids become part of line names under grouping: id "12-AB" gives the line
// "RengVentas12AB".
std::string SinGuiones(std::string id) {
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  return id;
}

// The idRenglon of a line as text, whole numbers without decimals.
std::string TextoNumero(double v) {
  // std::to_string on a double writes 3 as "3.000000", which would not match a line number given
  // as "3". The 1e15 bound keeps the cast within the range of long long.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return std::to_string(v);
}

// Clears a flag whatever way the scope is left.
struct Bandera {
  // Held by reference, so the flag must outlive the guard. Guards on one flag do not nest: the
  // inner one would clear it while the outer scope is still running.
  bool& b;
  explicit Bandera(bool& x) : b(x) { b = true; }
  ~Bandera() { b = false; }
};

bool RequiereSupervisor() { return LocalPOS.RequiereCodigoSupervisor.Get(); }

// Whether the line's product has options; a failed count (the local
// database out of reach) only leaves the options button hidden.
bool TieneOpcionalesSeguro(TRengVentas& linea) {
  try {
    return linea.TieneOpcionales();
  } catch (const std::exception& e) {
    LogErrorRutina("TieneOpcionales", e.what());
    return false;
  }
}

}  // namespace

// Gives the hooks for the scale, the supervisor code, SQL, the kitchen records and the cash total
// their working defaults. They are plain function members, so a caller may put its own in their
// place before the sale uses them.
TVentaEnCurso::TVentaEnCurso(TkbmMemTable& productos, TkbmMemTable& renglones)
    : Productos(productos), tblRenglones(renglones) {
  versionRenglones_ = NuevaVersionRenglones();
  LeerPeso = [](const std::function<void(const std::string&)>& estado) { return LeerPesoEnBalanza(estado); };
  EsCodigoSupervisorValido = [](const std::string& codigo) { return EsCodigoSupervisor(codigo); };
  EjecutarSQL = [](const std::string& tabla, const std::string& sql, const std::vector<TParametroSQL>& p,
                   std::string& error) { return EjecutarQuery(tabla, sql, p, error); };
  // The order is found by its table number and the item by idNumLinea, which is the line number
  // that BorrarRenglon passes from RecordCurrent.
  CantidadImpresaEnCocina = [](int mesa, int idRenglon) {
    return ObtenerValorTablaReal("iCantidadImpreso", "PedidosItems",
                                 "idPedido = (Select id From Pedidos where iMesa=?) AND idNumLinea=?",
                                 {TParametroSQL(1, TValor::Entero(mesa)), TParametroSQL(2, TValor::Entero(idRenglon))});
  };
  // An empty map means that no per-printer record exists for the line, and BorrarRenglon then
  // cancels the whole line quantity. Asking sqlite_master first keeps the query from running
  // against a table that has not been created.
  ImpresoPorComandera = [](int mesa, int idRenglon) {
    std::map<int, Currency> r;
    // The table exists once a two-printer item parted ways.
    if (ObtenerValorTablaInt("count(*)", "sqlite_master", "type = 'table' AND name = 'ComandasPorImpresora'", {}) == 0)
      return r;
    TkbmMemTable t;
    CargarQueryDesdeFS("SELECT C.iComandera, C.rCantidad FROM ComandasPorImpresora C JOIN PedidosItems I ON I.id = "
                       "C.idItem WHERE I.idPedido = (SELECT id FROM Pedidos WHERE iMesa = ?) AND I.idNumLinea = ?",
                       {TParametroSQL(1, TValor::Entero(mesa)), TParametroSQL(2, TValor::Entero(idRenglon))}, t);
    if (t.Active())
      for (t.First(); !t.Eof(); t.Next())
        r[t.FieldByName("iComandera").AsInteger()] = t.FieldByName("rCantidad").AsCurrency();
    return r;
  };
  // A total that could not be added is logged and not raised, so the deletion in course goes on.
  SumarEliminadaEnCaja = [](Currency total) {
    if (!SumarVentaEliminadaEnCaja(total, 1)) LogError("SumarVentaEliminadaEnCaja: no se sumó el renglón eliminado");
  };
}

TVentaEnCurso::~TVentaEnCurso() = default;

// ---------------------------------------------------------------------------
// Lines.

TRengVentas* TVentaEnCurso::BuscarRenglon(const std::string& nombre) const {
  const auto i = lineas_.find(nombre);
  return i == lineas_.end() ? nullptr : i->second.get();
}

// Takes over a line built elsewhere. Unlike CrearRenglonNuevo it neither writes a row nor connects
// the change events, so the caller has to see to both. All the refusals come before the containers
// are touched, so a throw leaves the sale as it was.
TRengVentas& TVentaEnCurso::AdoptarRenglon(const std::string& nombre, std::unique_ptr<TRengVentas> linea) {
  if (linea == nullptr) throw Exception("No hay renglón para agregar a la venta.");
  if (ComprobantePendiente()) throw Exception(kMensajeComprobanteGuardado);
  if (BuscarRenglon(nombre) != nullptr) throw Exception("Ya existe un renglón con el nombre " + nombre + ".");
  TRengVentas& l = *linea;
  // The order list keeps a bare pointer while lineas_ owns the object. Moving the unique_ptr does
  // not move the line, so the pointer stays valid until Quitar takes the entry out of both.
  orden_.emplace_back(nombre, &l);
  lineas_[nombre] = std::move(linea);
  versionRenglones_ = NuevaVersionRenglones();
  if (AlCrearRenglon) AlCrearRenglon(l);
  return l;
}

// Lines in the order they were added. The pointers are borrowed: one of them must not be used
// after its line has gone through Quitar.
std::vector<TRengVentas*> TVentaEnCurso::Renglones() const {
  std::vector<TRengVentas*> r;
  r.reserve(orden_.size());
  for (const auto& [nombre, linea] : orden_) r.push_back(linea);
  return r;
}

bool TVentaEnCurso::Agrupar() const { return LocalPOS.bAgruparProductosIdenticos && !SinAgrupar; }

// Price list 1 has no suffix: list 1 reads "rPrecioU", list 3 reads "rPrecioU3".
std::string TVentaEnCurso::ColumnaPrecio() const {
  return ListaPrecioActual == 1 ? std::string("rPrecioU") : "rPrecioU" + std::to_string(ListaPrecioActual);
}

// With the catalog closed or filtered down to nothing the result stays at its defaults, so the
// pending-value calculations can be called without a current product.
TDatosProductoEntrada TVentaEnCurso::DatosProductoActual() const {
  TDatosProductoEntrada d;
  if (!Productos.Active() || Productos.IsEmpty()) return d;
  d.TipoProducto = Texto(Productos, "sTipoProducto");
  d.EsFraccionado = Texto(Productos, "bEsFraccionado");
  d.Precio = Importe(Productos, ColumnaPrecio());
  return d;
}

// The handlers capture this sale by pointer, so a line handed out through AlQuitarRenglon must not
// fire them once the sale has been destroyed.
void TVentaEnCurso::AsignarEventos(TRengVentas& linea) {
  linea.OnChangeQuantity = [this](TRengVentas& r) { RengVentasOnChangeQuantity(r); };
  linea.OnChangePrice = [this](TRengVentas& r) { RengVentasOnChangePrice(r); };
}

// ---------------------------------------------------------------------------
// Adding a product.

Currency TVentaEnCurso::ObtenerStockDisponible(const std::string& idProducto, const std::string& idRenglonExcluido) {
  // The product's row read in place (the catalog's cursor stays): every
  // quantity change asks.
  std::optional<Currency> stock;
  Productos.LeerFilaBuscada("id", {TValor::Texto(idProducto)}, [&] { stock = Importe(Productos, "rStock"); });
  // An unknown product and an empty rStock both count as zero stock, so when sales without stock
  // are forbidden such a product is refused for a positive quantity.
  if (!stock.has_value()) return Currency();
  Currency disponible = *stock;
  const bool filtrada = tblRenglones.Filtered();
  // The filter is lifted so that hidden rows are subtracted as well. The scan moves the cursor of
  // tblRenglones, so a caller that needs a particular row must locate it again afterwards.
  tblRenglones.SetFiltered(false);
  for (tblRenglones.First(); !tblRenglones.Eof(); tblRenglones.Next()) {
    if (tblRenglones.FieldByName("idProducto").AsString() != idProducto) continue;
    // Leaves out the line whose quantity is being changed. With a stock of 10 and lines of 3 and 2
    // of the product, excluding the line of 2 gives 7; an empty id excludes nothing and gives 5.
    if (TextoNumero(tblRenglones.FieldByName("idRenglon").AsFloat()) == idRenglonExcluido) continue;
    disponible -= tblRenglones.FieldByName("rCantidad").AsCurrency();
  }
  tblRenglones.SetFiltered(filtrada);
  return disponible;
}

// Callers assign the result straight to CantidadPendiente, so a bad reading has to leave as an
// exception. A missing hook counts as -1, the same as a scale that gave no reading.
double TVentaEnCurso::LeerPesoOLanzar() {
  const double peso = LeerPeso ? LeerPeso(EstadoBalanza) : -1;
  if (peso == -1 || peso < 0) throw Exception(kMensajeBalanzaSinLectura);
  if (peso == 0) throw Exception(kMensajePesoCero);
  return peso;
}

// Sells the product under the catalog cursor, so the caller must have positioned it and set the
// pending quantity and price. Null means that nothing was added. The refusals that return early
// leave the pending values as they were, while reaching the end resets them.
TRengVentas* TVentaEnCurso::AgregarProducto(bool AbrirOpciones) {
  if (DetenerPromociones) DetenerPromociones();
  if (AplicandoPromociones) return nullptr;
  if (ComprobantePendiente()) {
    Avisar(kMensajeComprobanteGuardado);
    return nullptr;
  }
  TRengVentas* linea = nullptr;
  if (!CobroAceptado) {
    const std::string id = Texto(Productos, "id");
    const std::string tipo = AMayusculas(Texto(Productos, "sTipoProducto"));
    // Types S and U skip the stock check. For the others the sale's own lines are already
    // discounted: with a stock of 10 and 8 in the sale, a pending 3 is refused because 2 remain.
    if (LocalPOS.NoPermitirVentasSinStock && tipo != "S" && tipo != "U" &&
        ObtenerStockDisponible(id, "") < CantidadPendiente)
      return nullptr;
    if (CantidadPendiente < Currency() && !PermitirCantNegativas) return nullptr;
    if (LocalPOS.UsarSonidos && Sonido) Sonido("beep.wav");
    if (Agrupar()) {
      const std::string nombre = "RengVentas" + SinGuiones(id);
      TRengVentas* existente = nullptr;
      // Both the row and the line object must exist to be reused. If the row has gone but the
      // object remains, the product goes to CrearRenglonNuevo, which removes the leftover object
      // before registering the new one.
      if (tblRenglones.Locate("idProducto", {TValor::Texto(id)})) existente = BuscarRenglon(nombre);
      if (existente != nullptr) {
        if (CantidadPendiente == Currency::FromInt(1) && LocalPOS.UsarBalanza &&
            AMayusculas(Texto(Productos, "bEsFraccionado")) == "T")
          CantidadPendiente = Currency::FromDouble(LeerPesoOLanzar());
        // Lines of type U gather their amount in the price and stay at quantity 1: a line of 500
        // receiving a pending 200 becomes 1 x 700. The other types add to the quantity and keep
        // their price.
        if (AMayusculas(existente->TipoProducto()) != "U") {
          existente->IncQuantity(CantidadPendiente);
        } else {
          existente->SetQuantity(Currency::FromInt(1));
          existente->SetPrice(existente->Price() + PrecioPendiente);
        }
        linea = existente;
      } else {
        CrearRenglonNuevo(linea);
      }
    } else {
      CrearRenglonNuevo(linea);
    }
  }
  if (!tblRenglones.IsEmpty() && linea != nullptr) {
    GuardarRenglonEnPedido();
    if (IniciarPromociones) IniciarPromociones();
  }
  // The pending values serve one product. Without this reset the next one would inherit the
  // quantity or amount typed for this one.
  CantidadPendiente = Currency::FromInt(1);
  PrecioPendiente = Currency();
  if (linea != nullptr) {
    if (AlCambiarVenta) AlCambiarVenta("Agregar producto");
    // The options are opened later through the queue hook, so the line is remembered by pointer.
    // Quitar clears that pointer if the line is removed in the meantime.
    if (AbrirOpciones && TieneOpcionalesSeguro(*linea)) {
      RenglonOpcionesPendiente = linea;
      AbriendoOpciones = true;
      if (EncolarAbrirOpcionales) EncolarAbrirOpcionales();
    }
  }
  return linea;
}

// Under grouping the name must match the one AgregarProducto looks up, or the product's existing
// line would not be found. Without grouping it uses ContadorRenglones, so the counter has to be
// advanced before the call.
std::string TVentaEnCurso::NombreNuevo() const {
  if (Agrupar()) return "RengVentas" + SinGuiones(Texto(Productos, "id"));
  return "RengVentas" + std::to_string(ContadorRenglones);
}

// Works in three stages: the row is written, the line object is built over it, and only then is
// the object registered in orden_ and lineas_. A failure in the first two takes the row back out
// and is rethrown; the return value carries no failure.
bool TVentaEnCurso::CrearRenglonNuevo(TRengVentas*& resultado) {
  // The line number, skipping names still taken.
  ++ContadorRenglones;
  while (BuscarRenglon("RengVentas" + std::to_string(ContadorRenglones)) != nullptr) ++ContadorRenglones;
  LogDebug("Renglón Nuevo");
  Bandera agregando(AgregandoRenglon);
  const TDataSet& p = Productos;
  const std::string tipo = AMayusculas(Texto(p, "sTipoProducto"));
  const bool fraccionado = AMayusculas(Texto(p, "bEsFraccionado")) == "T";

  // The scale is read before any row exists, so a failed or zero reading
  // leaves nothing behind.
  if (CantidadPendiente == Currency::FromInt(1) && LocalPOS.UsarBalanza && !CantidadIngresada && fraccionado &&
      (tipo == "P" || tipo == "R"))
    CantidadPendiente = Currency::FromDouble(LeerPesoOLanzar());

  // Kept apart from the price charged, because PrecioUnitSinPromocion must hold the list price
  // even when a typed amount replaces it below. A product without a price in the current list
  // counts as zero.
  const std::optional<Currency> precioLista = Importe(p, ColumnaPrecio());
  Currency precio = precioLista.value_or(Currency());
  // Type U takes the pending amount even when it is zero. Other types take it only above a small
  // threshold and otherwise keep the list price.
  if (tipo == "U" || PrecioPendiente > Currency::FromRaw(1000)) precio = PrecioPendiente;
  Currency impInterno = Importe(p, "rValorImpInterno").value_or(Currency());
  const Currency impInternoProducto = impInterno;
  // For type U the product's figure is a percentage of the price: 10 on a price of 500 stores 50
  // in the row. The untouched percentage stays in impInternoProducto for the line object.
  if (tipo == "U" && impInterno > Currency()) impInterno = precio.PorFactor(impInterno.ToDouble() / 100.0L);
  Currency iva = Importe(p, "rPorcIVA").value_or(Currency());
  // The country and the condition are compared in lower case. Without the hook for the current
  // customer the product's own rate stands.
  if (AMinusculas(LocalPOS.sPais) == "panama" && EnlacesVenta.CondicionIVAClienteActual &&
      AMinusculas(EnlacesVenta.CondicionIVAClienteActual()) == "exento")
    iva = Currency();

  TkbmMemTable& r = tblRenglones;
  const std::string nombre = NombreNuevo();
  r.Append();
  try {
    r.FieldByName("idRenglon").SetAsFloat(ContadorRenglones);
    r.FieldByName("idProducto").SetAsString(Texto(p, "id"));
    // Columns that depend on the data version are looked up before being written, since older
    // tables may lack them.
    if (LocalPOS.VersionDatos > 9 && r.FindField("idFamilia") != nullptr)
      r.FieldByName("idFamilia").SetAsString(Texto(p, "idFamilia"));
    for (const char* c : {"__TieneOpcionales", "__TieneRG532923"})
      if (const TField* f = p.FindField(c); f != nullptr && !f->IsNull() && r.FindField(c) != nullptr)
        r.FieldByName(c).SetAsInteger(f->AsInteger());
    if (r.FindField("__bIVAExento") != nullptr) {
      // "F" is written first so that the row holds a definite value even when the product leaves
      // the column empty.
      r.FieldByName("__bIVAExento").SetAsString("F");
      if (const std::string e = Texto(p, "bIVAExento"); !e.empty()) r.FieldByName("__bIVAExento").SetAsString(e);
    }
    r.FieldByName("rCantidad").SetAsCurrency(CantidadPendiente);
    r.FieldByName("sCodProducto").SetAsString(Texto(p, "sCodProducto"));
    r.FieldByName("sTipoProducto").SetAsString(Texto(p, "sTipoProducto"));
    r.FieldByName("sNombre").SetAsString(Texto(p, "sNombre"));
    r.FieldByName("rPrecioU").SetAsCurrency(precio);
    r.FieldByName("rPorcIVA").SetAsCurrency(iva);
    r.FieldByName("rDescuentos").SetAsCurrency(Currency());
    const Currency dgr = Importe(p, "rPorcDGR").value_or(Currency());
    // No coefficient leaves the product's rate unchanged, which differs from a coefficient of
    // zero, which wipes it out. With 0.5, a rate of 3 is stored as 1.5.
    r.FieldByName("rPorcDGR").SetAsCurrency(CoeficienteDGRCliente ? *CoeficienteDGRCliente * dgr : dgr);
    if (r.FindField("rValorImpInterno") != nullptr) r.FieldByName("rValorImpInterno").SetAsCurrency(impInterno);
    r.FieldByName("rStock").SetAsCurrency(Importe(p, "rStock").value_or(Currency()));
    r.FieldByName("rCostoU").SetAsCurrency(Importe(p, "rCostoU").value_or(Currency()));
    if (r.FindField("sEAN") != nullptr) r.FieldByName("sEAN").SetAsString(Texto(p, "sEan"));
    r.Post();
  } catch (...) {
    // Drops the half-filled appended row, so the table does not stay in insert mode with a line
    // that has no object.
    r.Cancel();
    throw;
  }

  auto nueva = std::make_unique<TRengVentas>(r, LocalPOS.bPuedeEditarPrecioUnitario, HayTopeDeDescuento(),
                                             LocalPOS.bPuedeEditarCantidad, true);
  TRengVentas& l = *nueva;
  // This number is the link to the row: LocalizarRenglon searches idRenglon for it, so it must
  // equal the value written to the row above.
  l.RecordCurrent = ContadorRenglones;
  l.idProducto = Texto(p, "id");
  AsignarEventos(l);
  try {
    l.SetEsFraccionado(fraccionado);
    l.sPromocion = Texto(p, "sPromocion");
    l.sFamilia = Texto(p, "idFamilia");
    l.PrecioUnitSinPromocion = precioLista.value_or(Currency());
    if (const TField* f = p.FindField("iDecimales"); f != nullptr && !f->IsNull()) l.DecimalPlaces = f->AsInteger();
    // A product without a limit of its own counts as 100, so it does not lower the minimum taken
    // below.
    const Currency topeProducto = Importe(p, "rTopeDescuento").value_or(Currency::FromInt(100));
    l.TopeDescuento = tipo == "U" ? Currency() : topeProducto;
    l.UnidadesPorBulto = Importe(p, "rCantUnidadesPorBulto").value_or(Currency());
    l.SetImpuestoInterno(impInternoProducto);
    // The strictest of product, customer and shop applies to promotions, and the operator's limit
    // narrows only TopDiscount. With 30, 20 and 50 the promotions get 20; an operator limit of 10
    // then makes TopDiscount 10 while promotions keep 20.
    Currency tope = std::min({topeProducto, TopeDescuentoCliente, Currency::FromDouble(LocalPOS.rTopeDescuento)});
    l.TopeDescuentoPromociones = tope;
    l.TopDiscount = std::min(tope, TopeDescuentoOperador);
    l.SetDiscount(DescuentoGlobal);
    l.NegativeQuantity = false;
    TieneOpcionalesSeguro(l);
    if (tipo == "U" && impInternoProducto > Currency()) l.ImpuestoInternoPorc = impInternoProducto;
    l.Devolucion = TipoVentaActual == TTipoVenta::tvNC       ? TTipoDevolucion::tdDevolver
                   : TipoVentaActual == TTipoVenta::tvNCVenta ? TTipoDevolucion::tdAgregar
                                                              : TTipoDevolucion::tdNormal;
    // Runs once the quantity-related settings, taxes, limits and discount are in place, so the
    // totals are worked out from the finished line.
    l.Recalcular();
  } catch (...) {
    // The row must not outlive a line that could not be set up.
    if (tblRenglones.Locate("idRenglon", {TValor::Real(ContadorRenglones)})) tblRenglones.Delete();
    throw;
  }
  resultado = &l;
  // A line of that name whose row is gone (grouping finds lines by their
  // row) leaves the sale first: one name, one line, one row.
  if (TRengVentas* viejo = BuscarRenglon(nombre)) Quitar(*viejo);
  orden_.emplace_back(nombre, &l);
  lineas_[nombre] = std::move(nueva);
  versionRenglones_ = NuevaVersionRenglones();
  if (AlCrearRenglon) AlCrearRenglon(l);
  return true;
}

// ---------------------------------------------------------------------------
// Product entry.

void TVentaEnCurso::FiltrarActivos() {
  // Setting a filter rescans the whole table: a scan after a scan keeps the
  // filter it already has.
  if (filtroActivos_ && Productos.Filtered()) return;
  // Records that the filter now installed is the active-products one. Code that sets another
  // filter on the catalog must clear this flag, as FiltrarTexto and LocalizarProducto do, or the
  // next scan would search inside the old filter.
  filtroActivos_ = true;
  Productos.SetFilter([](const TDataSet& d) {
    const TField* activo = d.FindField("bActivo");
    const TField* borrado = d.FindField("DeletedOn");
    // A catalog without one of these columns is not restricted by it; where bActivo exists it must
    // hold exactly "T".
    return (activo == nullptr || activo->AsString() == "T") && (borrado == nullptr || borrado->IsNull());
  });
  Productos.SetFiltered(true);
}

// The text search: every word in the name, or the code equal to or
// beginning with the text, or a barcode containing it; "*" at either end
// searches codes only (ending with / beginning with the rest). Inactive,
// deleted and input ("I") products never show.
void TVentaEnCurso::FiltrarTexto(const std::string& texto, bool soloCodigos) {
  filtroActivos_ = false;
  std::string t = AMayusculas(RecortarBlancos(texto));
  const bool alInicio = !t.empty() && t.front() == '*';
  const bool alFinal = !t.empty() && t.back() == '*';
  std::string tallo = t;
  // Asterisks are removed from the middle as well as the ends. "*45" leaves 45 and seeks codes
  // ending in it, "45*" codes beginning with it, and "*45*" codes containing it anywhere.
  tallo.erase(std::remove(tallo.begin(), tallo.end(), '*'), tallo.end());
  std::vector<std::string> palabras;
  for (std::string::size_type i = 0; i < tallo.size();) {
    const auto fin = tallo.find(' ', i);
    // Runs of blanks yield no empty words: "coca  cola" gives COCA and COLA, and both must appear
    // in the name, in whatever order.
    if (fin != i) palabras.push_back(tallo.substr(i, fin == std::string::npos ? std::string::npos : fin - i));
    if (fin == std::string::npos) break;
    i = fin + 1;
  }
  const bool codigos = soloCodigos || alInicio || alFinal;
  const bool esEan = EsCodigoEANValido(tallo);
  // The captures are copies because the table keeps the filter and evaluates it after this call
  // has returned.
  Productos.SetFilter([=](const TDataSet& d) {
    // A blank text or a lone "*" lists nothing; without this test the empty stem would match every
    // code.
    if (tallo.empty()) return false;
    if (Texto(d, "bActivo") != "T" || !Texto(d, "DeletedOn").empty()) return false;
    if (AMayusculas(Texto(d, "sTipoProducto")) == "I") return false;
    const std::string codigo = AMayusculas(Texto(d, "sCodProducto"));
    if (codigos) {
      if (alInicio && !alFinal)
        return codigo.size() >= tallo.size() && codigo.compare(codigo.size() - tallo.size(), tallo.size(), tallo) == 0;
      if (alFinal && !alInicio) return codigo.rfind(tallo, 0) == 0;
      return codigo.find(tallo) != std::string::npos;
    }
    if (codigo.rfind(tallo, 0) == 0) return true;
    for (const char* c : kColumnasEan)
      if (const std::string e = Texto(d, c); !e.empty() && e.find(tallo) != std::string::npos) return true;
    // A text shaped as a valid barcode is not looked for in names, so an unknown scanned code
    // gives an empty list.
    if (esEan) return false;
    const std::string nombre = AMayusculas(Texto(d, "sNombre"));
    return std::all_of(palabras.begin(), palabras.end(),
                       [&](const std::string& w) { return nombre.find(w) != std::string::npos; });
  });
  Productos.SetFiltered(true);
}

bool TVentaEnCurso::LocalizarExacto(const std::string& campo, const std::string& valor) {
  // An empty value is refused before the search, so it cannot land on a product whose column is
  // blank.
  if (valor.empty() || Productos.IsEmpty() || Productos.FindField(campo) == nullptr) return false;
  return Productos.Locate(campo, {TValor::Texto(valor)});
}

// True means an exact match, with the catalog cursor on it. False may leave either an emptied
// catalog or a text-search list whose current row is merely the first candidate, so callers must
// look at the catalog as well as at the result.
bool TVentaEnCurso::LocalizarProducto(const std::string& C, Currency& Lq, Currency& La, bool& soloImporte) {
  std::string codigo;
  Lq = La = Currency();
  soloImporte = false;
  DecodificarCodigoBalanza(C, codigo, Lq, La);
  codigo.erase(std::remove(codigo.begin(), codigo.end(), '\''), codigo.end());
  // A label carrying the sum code stands for an amount: whichever figure was decoded ends up in La
  // and the quantity becomes 1. A decoded Lq of 250 turns into La = 250 with Lq = 1.
  if (!LocalPOS.CodeBarCodigoDeSuma.empty() && codigo == LocalPOS.CodeBarCodigoDeSuma &&
      (Lq > Currency() || La > Currency())) {
    if (Lq > Currency()) La = Lq;
    Lq = Currency::FromInt(1);
    soloImporte = true;
  }
  // Remembered before the filter changes, so that when a text search still lists the product that
  // was current the cursor can go back to it.
  const std::string recordado = Productos.IsEmpty() ? std::string() : Texto(Productos, "id");
  const bool etiqueta = Lq > Currency() || La > Currency();
  // Nothing found: the list is emptied, so no product is current.
  const auto ninguno = [this] {
    filtroActivos_ = false;
    Productos.SetFilter([](const TDataSet&) { return false; });
    Productos.SetFiltered(true);
    Productos.First();
    ListaVisible = false;
  };
  bool encontrado = false;
  try {
    FiltrarActivos();
    if (LocalPOS.BuscarSoloCodigoDeBarras) {
      // In this mode there is no fallback to the text search. Labels are matched by product code
      // and the rest by barcode, each also without leading zeros, so "0012345" is tried as "12345"
      // too.
      CantidadIngresada = true;
      const std::string s = QuitarCerosIzquierda(RecortarBlancos(codigo));
      if (etiqueta) {
        encontrado = LocalizarExacto("sCodProducto", codigo) || LocalizarExacto("sCodProducto", s);
      } else {
        for (const char* c : kColumnasEan) {
          encontrado = LocalizarExacto(c, codigo) || LocalizarExacto(c, s);
          if (encontrado) break;
        }
      }
      if (!encontrado) ninguno();
      return encontrado;
    }
    const std::string prefijo = LocalPOS.CodeBarIncio;
    // An entry that begins with the scale prefix is a label even if it has the shape of a valid
    // barcode, so it skips this first barcode pass and goes to the product code.
    const bool comoEtiqueta = !prefijo.empty() && !C.empty() && C[0] == prefijo[0];
    if (EsCodigoEANValido(codigo) && !comoEtiqueta) {
      // A scanned barcode counts as a given quantity, which keeps CrearRenglonNuevo from reading
      // the scale for it.
      CantidadIngresada = true;
      for (const char* c : kColumnasEan)
        if ((encontrado = LocalizarExacto(c, codigo))) break;
    }
    // The product code goes before the second barcode pass, which serves codes that do not have a
    // valid barcode shape.
    if (!encontrado) encontrado = LocalizarExacto("sCodProducto", codigo);
    if (!encontrado)
      for (const char* c : kColumnasEan)
        if ((encontrado = LocalizarExacto(c, codigo))) break;
    if (!encontrado && etiqueta) {
      // A scale label names its product by code: a code that is no product
      // sells nothing, never the product a search of names and codes lists
      // first (a code beginning like it, a barcode holding it) at the
      // label's weight or amount.
      ninguno();
    } else if (!encontrado) {
      FiltrarTexto(codigo, false);
      if (!recordado.empty()) Productos.Locate("id", {TValor::Texto(recordado)});
    }
  } catch (const std::exception& e) {
    LogErrorRutina("LocalizarProducto", e.what());
    encontrado = false;
  }
  return encontrado;
}

// True means the whole list was handled, with unknown codes skipped. False comes from an
// unreadable list, an incomplete item or a refused line; lines added before that point stay in the
// sale, and BuscarProducto goes on to search the text as ordinary text.
bool TVentaEnCurso::AgregarJson(const std::string& texto) {
  const auto items = LeerItemsJson(texto);
  if (!items.has_value()) return false;
  for (const TItemJson& item : *items) {
    if (!item.Completo) return false;
    FiltrarActivos();
    if (!LocalizarExacto("sCodProducto", item.plu)) continue;
    CantidadPendiente = Currency::FromDouble(item.cantP);
    TRengVentas* linea = AgregarProducto(false);
    if (linea == nullptr) return false;
    linea->SetComentario(ComentarioItemJson(item));
  }
  return true;
}

TResultadoBusqueda TVentaEnCurso::BuscarProducto(const std::string& texto, bool forzar,
                                                 const std::function<void()>& limpiarEntrada) {
  // Enter sets the counter to 9999 in place of the count reached while typing. The counter goes
  // back to zero only after a search has run, so a call that answers Esperando leaves it as it
  // was.
  if (forzar) ContadorBusqueda = 9999;
  if (!DebeBuscar(texto, ContadorBusqueda)) return TResultadoBusqueda::Esperando;
  TResultadoBusqueda resultado = TResultadoBusqueda::Buscado;
  // Must be balanced by EnableControls at the end, which is why the branches below set a result
  // and fall through and do not return.
  Productos.DisableControls();
  try {
    const std::string prefijo = LocalPOS.CodeBarIncio;
    // Only a valid 13-digit code starting with the scale prefix counts here as bringing its own
    // quantity; the multiplier branch and LocalizarProducto may still raise the flag later.
    CantidadIngresada = texto.size() == 13 && EsCodigoEANValido(texto) && !prefijo.empty() && texto[0] == prefijo[0];
    TFormaEntrada forma = ClasificarEntrada(texto);
    if (forma == TFormaEntrada::Json) {
      if (AgregarJson(texto)) {
        if (limpiarEntrada) limpiarEntrada();
        resultado = TResultadoBusqueda::Atendido;
      }
      // Not a valid item list: the text is searched as ordinary text.
      forma = texto.find('#') != std::string::npos   ? TFormaEntrada::Comodin
              : texto.find('*') != std::string::npos ? TFormaEntrada::Multiplicador
                                                     : TFormaEntrada::Codigo;
    }
    if (resultado != TResultadoBusqueda::Atendido) {
      std::string codigo;
      bool listo = false;
      switch (forma) {
        case TFormaEntrada::Comodin:
          codigo = texto;
          // From here "#" works as the asterisk does: "#123" becomes "*123" and lists the codes
          // ending in 123.
          std::replace(codigo.begin(), codigo.end(), '#', '*');
          break;
        case TFormaEntrada::Lista: {
          bool alguno = false;
          for (const auto& [cantidad, cod] : PartirLista(texto)) {
            const auto q = LeerNumeroEntrada(cantidad);
            // The first unreadable quantity ends the list, while an unknown code merely skips its
            // pair. Lines already added remain.
            if (!q.has_value()) break;
            CantidadPendiente = Currency::FromDouble(*q);
            FiltrarActivos();
            if (LocalizarExacto("sCodProducto", cod) && AgregarProducto(true) != nullptr) alguno = true;
            if (ComprobantePendiente()) break;  // refused once, with its notice
          }
          CantidadPendiente = Currency::FromInt(1);
          if (limpiarEntrada) limpiarEntrada();
          // The lines were added directly, so no product is left current. If none was added,
          // ProcesarEnter sees the empty id and reports NoEncontrado.
          IdProductoActual.clear();
          resultado = alguno ? TResultadoBusqueda::Atendido : TResultadoBusqueda::Buscado;
          listo = true;
          break;
        }
        case TFormaEntrada::Multiplicador: {
          const TMultiplicador m =
              PartirMultiplicador(texto, LocalPOS.sSimboloMoneda, LocalPOS.UsarSubtotalEnCargaRapida);
          CantidadIngresada = true;
          // A multiplier of zero is not applied: the quantity goes back to 1 and the whole text,
          // sign included, is searched.
          if (m.Valor == 0) {
            CantidadPendiente = Currency::FromInt(1);
            codigo = texto;
          } else {
            Currency lq, la;
            bool solo = false;
            // The product is located first because the pending values depend on its type, price
            // and fractioning, which DatosProductoActual reads from the current row. The common
            // path below locates the code again.
            LocalizarProducto(m.Codigo, lq, la, solo);
            const TPendientes p = PendientesPorMultiplicador(m, DatosProductoActual());
            CantidadPendiente = p.Cantidad;
            if (m.EsImporte) PrecioPendiente = p.Precio;
            codigo = m.Codigo;
          }
          break;
        }
        default:
          CantidadPendiente = Currency::FromInt(1);
          PrecioPendiente = Currency();
          codigo = texto;
          break;
      }
      if (!listo) {
        if (codigo.empty()) {
          ListaVisible = false;
          // Removing the filter also makes FiltrarActivos install its own again on the next scan,
          // since it checks Filtered as well as its flag.
          Productos.SetFiltered(false);
          IdProductoActual.clear();
        } else {
          Currency lq, la;
          bool solo = false;
          const bool encontrado = LocalizarProducto(codigo, lq, la, solo);
          // The pending values already set by the entry form go in along with the label's figures,
          // and what comes out replaces both.
          const TPendientes p = AplicarEtiquetaBalanza(lq, la, solo, DatosProductoActual(),
                                                       TPendientes{CantidadPendiente, PrecioPendiente});
          CantidadPendiente = p.Cantidad;
          PrecioPendiente = p.Precio;
          IdProductoActual = Productos.IsEmpty() ? std::string() : Texto(Productos, "id");
          std::string decodificado;
          Currency x, y;
          DecodificarCodigoBalanza(codigo, decodificado, x, y);
          // The list stays hidden for a complete numeric code of 8 or 13 digits and in
          // barcode-only mode, where the entry names one product and there is nothing to choose.
          ListaVisible = !(LocalPOS.BuscarSoloCodigoDeBarras ||
                           ((decodificado.size() == 13 || decodificado.size() == 8) && EsEnteroPositivo(decodificado)));
          // After a text search the cursor may be on any listed product; one whose code equals the
          // text is preferred.
          if (!Productos.IsEmpty() && !encontrado) Productos.Locate("sCodProducto", {TValor::Texto(codigo)});
        }
      }
    }
  } catch (const std::exception& e) {
    // The search never raises to the timer: the entry stays usable.
    LogErrorRutina("tmrBuscarProductoTimer", e.what());
    IdProductoActual.clear();
  }
  ContadorBusqueda = 0;
  Productos.EnableControls();
  return resultado;
}

// The removal command is handled before the search, so "-*" texts do not reach the catalog. When
// the search left a list, the product sold is its current row, not necessarily an exact match.
TResultadoEnter TVentaEnCurso::ProcesarEnter(const std::string& texto, const std::function<void()>& limpiarEntrada) {
  if (ProcesandoEnter || texto.empty()) return TResultadoEnter::Nada;
  if (ComprobantePendiente()) return TResultadoEnter::ComprobanteGuardado;
  if (QuitarRenglonPorCodigo(texto, false)) return TResultadoEnter::Nada;
  if (!PedidoDeliveryActual.empty() && !PedidoDeliveryEditable) return TResultadoEnter::DeliveryBloqueado;
  Bandera procesando(ProcesandoEnter);
  // Returns the quantity to 1 on each way out from here, including NoEncontrado and exceptions, so
  // a multiplier typed for a failed entry does not reach the next one.
  struct Reponer {
    Currency& c;
    ~Reponer() { c = Currency::FromInt(1); }
  } reponer{CantidadPendiente};
  const TResultadoBusqueda b = BuscarProducto(texto, true, limpiarEntrada);
  if (b == TResultadoBusqueda::Atendido) return TResultadoEnter::Atendido;
  if (IdProductoActual.empty() || Productos.IsEmpty() || Texto(Productos, "bActivo") != "T") {
    if (LocalPOS.UsarSonidos && Sonido) Sonido("beepi.wav");
    return TResultadoEnter::NoEncontrado;
  }
  ListaVisible = false;
  // A type U product without an amount has no price to sell at, so nothing is added and the caller
  // is told to obtain the amount.
  if (PrecioPendiente != Currency() || AMayusculas(Texto(Productos, "sTipoProducto")) != "U") {
    AgregarProducto(true);
    return TResultadoEnter::Agregado;
  }
  return TResultadoEnter::PedirImporte;
}

// True means that the text is a removal command, not that a line was removed: "-*123" looks for
// code or barcode 123, and a bare "-*" is consumed with no effect. SoloVerificar asks the question
// without removing anything.
bool TVentaEnCurso::QuitarRenglonPorCodigo(const std::string& texto, bool SoloVerificar) {
  if (texto.rfind("-*", 0) != 0) return false;
  const std::string codigo = RecortarBlancos(texto.substr(2));
  if (codigo.empty() || SoloVerificar) return true;
  tblRenglones.SetFiltered(false);
  TRengVentas* linea = nullptr;
  // The loop advances once more after finding the line, so the cursor is no longer on its row;
  // this does no harm because the deletion locates the row again by number.
  for (tblRenglones.First(); !tblRenglones.Eof() && linea == nullptr; tblRenglones.Next()) {
    if (tblRenglones.FieldByName("sCodProducto").AsString() != codigo &&
        (tblRenglones.FindField("sEAN") == nullptr || tblRenglones.FieldByName("sEAN").AsString() != codigo))
      continue;
    linea = BuscarRenglon(NombreRengVentas(tblRenglones, Agrupar()));
  }
  if (linea != nullptr) EliminarRenglon(*linea);
  return true;
}

// ---------------------------------------------------------------------------
// Deleting a line.

bool TVentaEnCurso::LocalizarRenglon(const TRengVentas& linea) {
  // Moves the cursor to the line's row, and returns false when the row no longer exists. Code that
  // reads or deletes the current row calls this just before, since the hooks in between receive
  // the table and may move it.
  return tblRenglones.Locate("idRenglon", {TValor::Real(linea.RecordCurrent)});
}

void TVentaEnCurso::RegistrarRenglonEliminado(const TRengVentas& linea, const std::string& idMotivo) {
  RegistrarEliminado(linea.EsServicioORubro() ? linea.NombreEditado() : linea.Nombre(), idMotivo);
}

void TVentaEnCurso::RegistrarEliminado(const std::string& descripcion, const std::string& idMotivo) {
  // Bound as plain ISO text, as every other stamp of the database: a
  // literal SQL form here would store its quote marks.
  const std::string ahora = FechaAISO(Now());
  // The sale's own operator goes first and the session's is the fallback. If the lookup fails, the
  // record is still written with whatever names were obtained.
  std::string operador = Operador, vendedor;
  try {
    if (operador.empty()) operador = OperadorActual();
    if (VendedorActual) vendedor = VendedorActual();
  } catch (const std::exception& e) {
    LogErrorRutina("RegistrarRenglonEliminado/operador", e.what());
  }
  std::string error;
  const bool ok = EjecutarSQL &&
                  EjecutarSQL("PedidosItemsEliminados",
                              "INSERT INTO PedidosItemsEliminados (id, idMotivo, sOperador, sVendedor, iMesa, "
                              "fEliminacion, InsertedOn, sLinea) VALUES (:id, :mot, :op, :ven, :mesa, :f, :ins, :lin)",
                              {TParametroSQL("id", TValor::Texto(NuevoGUID())),
                               TParametroSQL("mot", TValor::Texto(idMotivo)),
                               TParametroSQL("op", TValor::Texto(operador)),
                               TParametroSQL("ven", TValor::Texto(vendedor)),
                               TParametroSQL("mesa", TValor::Entero(MesaActual)),
                               TParametroSQL("f", TValor::Texto(ahora)), TParametroSQL("ins", TValor::Texto(ahora)),
                               TParametroSQL("lin", TValor::Texto(descripcion))},
                              error);
  // A failed record does not stop the deletion.
  if (!ok) LogError("RegistrarRenglonEliminado: " + error);
}

// The sale forgets the card in every case; what depends on the voucher is whether the card is
// released through the hook.
void TVentaEnCurso::SoltarGiftCard() {
  // Once the voucher is stored the card paid it: it stays used in the cloud.
  if (GiftCardVenta && !ComprobantePendiente() && EnlacesVenta.LiberarGiftCard)
    EnlacesVenta.LiberarGiftCard(*GiftCardVenta);
  GiftCardVenta.reset();
}

void TVentaEnCurso::Avisar(const std::string& texto) {
  if (Aviso) {
    Aviso(texto);
  } else {
    LogError(texto);
  }
}

// Asks for the supervisor code and then the reason before anything changes, so a refusal leaves
// the line in place. After true the object has left the sale and the reference passed in must not
// be used again.
bool TVentaEnCurso::EliminarRenglon(TRengVentas& linea) {
  if (linea.Eliminado()) return false;
  if (ComprobantePendiente()) {
    Avisar(kMensajeComprobanteGuardado);
    return false;
  }
  if (RequiereSupervisor()) {
    std::string codigo;
    // When a code is required and no hook can ask for it, the deletion is refused. A check that
    // throws counts as an invalid code in the same way.
    if (!PedirCodigo ||
        !PedirCodigo("Código de Supervisor", "Para poder eliminar el renglón, ingrese el código de Supervisor:",
                     codigo))
      return false;
    bool valido = false;
    try {
      valido = EsCodigoSupervisorValido && EsCodigoSupervisorValido(codigo);
    } catch (const std::exception& e) {
      LogErrorRutina("EliminarRenglon/EsCodigoSupervisor", e.what());
    }
    if (!valido) {
      Avisar(kMensajeSupervisorInvalido);
      return false;
    }
  }
  // Table 0 is the counter and positive numbers are tables, each with its own setting. When no
  // reason is asked for, the record is written with reason "1".
  const bool conMotivo = (LocalPOS.UsarMotivosEliminacionMostrador && MesaActual == 0) ||
                         (LocalPOS.UsarMotivosEliminacionMesas && MesaActual > 0);
  if (conMotivo) {
    const TMotivoElegido m = ElegirMotivo                            ? ElegirMotivo()
                             : EnlacesVenta.ElegirMotivoEliminacion ? EnlacesVenta.ElegirMotivoEliminacion()
                                                                    : TMotivoElegido{};
    if (m.Resultado != 1) return false;
    RegistrarRenglonEliminado(linea, m.idMotivo);
  } else {
    RegistrarRenglonEliminado(linea, "1");
  }
  return BorrarRenglon(linea);
}

// Takes the object out of the sale but leaves its row in tblRenglones, which is the caller's to
// delete. The search is by address, so calling it for a line no longer registered does nothing.
void TVentaEnCurso::Quitar(TRengVentas& linea) {
  auto it = std::find_if(orden_.begin(), orden_.end(), [&](const auto& e) { return e.second == &linea; });
  if (it == orden_.end()) return;
  // Copied, not referenced, because the next statement destroys the entry that holds the name.
  const std::string nombre = it->first;
  orden_.erase(it);
  // The extracted node keeps the line alive until the end of this method. By the time the hook
  // receives ownership the sale no longer lists the line; without a hook the node destroys it on
  // return.
  auto nodo = lineas_.extract(nombre);
  versionRenglones_ = NuevaVersionRenglones();
  if (RenglonOpcionesPendiente == &linea) RenglonOpcionesPendiente = nullptr;
  if (nodo.empty()) return;
  try {
    if (AlQuitarRenglon) AlQuitarRenglon(std::move(nodo.mapped()));
  } catch (...) {
    LogExcepcion("EliminarRenglon/liberar");
  }
}

void TVentaEnCurso::BorrarAdicionales(TRengVentas& linea) {
  const std::string numero = std::to_string(linea.RecordCurrent);
  // Additional lines may name their parent either by idRengVentas or by its line number, so both
  // are compared.
  const std::string clave = linea.idRengVentas.empty() ? numero : linea.idRengVentas;
  // Collected before removing any, since Quitar erases from orden_ and would invalidate a loop
  // running over it.
  std::vector<TRengVentas*> adicionales;
  for (const auto& [nombre, l] : orden_)
    if (l != &linea && l->bEsAdicional && (l->idRenglonPadre == clave || l->idRenglonPadre == numero))
      adicionales.push_back(l);
  for (TRengVentas* a : adicionales) {
    a->MarcarEliminado();
    if (LocalizarRenglon(*a)) {
      QuitarRenglonDePedido(*a);
      // Located a second time because the order's hook received the table and may have moved its
      // cursor; deleting without this could take another line's row.
      if (LocalizarRenglon(*a)) tblRenglones.Delete();
      Quitar(*a);
      ProcesarRenglonEliminado();
    } else {
      Quitar(*a);
    }
  }
}

bool TVentaEnCurso::BorrarRenglon(TRengVentas& linea) {
  if (!LocalizarRenglon(linea)) return false;
  if (!linea.bEsAdicional) {
    BorrarAdicionales(linea);
    // Removing the additional lines moved the cursor and ran promotions and order hooks, so the
    // parent's row has to be found again before going on.
    if (!LocalizarRenglon(linea)) return false;
  }
  if (LocalPOS.UsarImpresoraPOSComanda && LocalPOS.ImprimirComandaAlEliminarRenglon && MesaActual > 0) {
    double impreso = 0;
    std::map<int, Currency> porComandera;
    try {
      // If either query throws, the deletion continues with what was read up to then; with nothing
      // read, no cancellation is printed.
      impreso = CantidadImpresaEnCocina ? CantidadImpresaEnCocina(MesaActual, linea.RecordCurrent) : 0;
      if (ImpresoPorComandera) porComandera = ImpresoPorComandera(MesaActual, linea.RecordCurrent);
    } catch (const std::exception& e) {
      LogErrorRutina("BorrarRenglon/iCantidadImpreso", e.what());
    }
    // A printer that printed the line on its own (the other did not yet)
    // cancels what it printed; the others what the item recorded.
    const bool enUnaComandera = std::any_of(porComandera.begin(), porComandera.end(),
                                            [](const auto& e) { return e.second > Currency(); });
    if (impreso > 0 || enUnaComandera) {
      Productos.Locate("id", {TValor::Texto(linea.idProducto)});
      if (EnlacesVenta.ImprimirComandaCancelacion) {
        // Without per-printer records the whole line quantity is cancelled; otherwise the quantity
        // the item recorded as printed. For a line of 5 with 3 recorded, an empty map gives 5 and
        // a filled one gives 3, with the map carrying what each printer did.
        const Currency cantidad =
            porComandera.empty() ? linea.Quantity() : Currency::FromDouble(std::max(impreso, 0.0));
        EnlacesVenta.ImprimirComandaCancelacion(cantidad, linea.Nombre(), linea.idProducto, MesaActual, porComandera);
      } else {
        LogError("ImprimirComandaCancelacion: sin impresión de comandas, no se imprimió la cancelación de " +
                 linea.Nombre());
      }
    }
  }
  // Marked before the hooks run, so an attempt to delete the same line from inside one of them
  // returns at the first test of EliminarRenglon.
  linea.MarcarEliminado();
  // QuitarRenglonDePedido reads the total from the current row and passes the table on, so the row
  // must be current and must still exist at that point.
  LocalizarRenglon(linea);
  QuitarRenglonDePedido(linea);
  if (LocalizarRenglon(linea)) tblRenglones.Delete();
  Quitar(linea);  // the line is gone after this
  ProcesarRenglonEliminado();
  return true;
}

// Bulk removal without the supervisor code, reason, cash total or order hooks of EliminarRenglon.
// The condition may be asked more than once about a row, so it should depend on the row alone.
void TVentaEnCurso::QuitarRenglonesDonde(const std::function<bool(const TDataSet& fila)>& quitar) {
  if (!tblRenglones.Active()) return;
  const bool filtrada = tblRenglones.Filtered();
  tblRenglones.SetFiltered(false);
  // Chosen in one pass and removed in another, because Quitar changes orden_. A line whose row
  // cannot be found is left alone.
  std::vector<TRengVentas*> lineas;
  for (const auto& [nombre, l] : orden_)
    if (LocalizarRenglon(*l) && quitar(tblRenglones)) lineas.push_back(l);
  for (TRengVentas* l : lineas) {
    l->MarcarEliminado();
    if (LocalizarRenglon(*l)) tblRenglones.Delete();
    Quitar(*l);
  }
  // Sweeps matching rows that have no line object. Delete leaves the cursor on the following row,
  // so Next is called only for rows that stay; calling it after a deletion would skip one.
  for (tblRenglones.First(); !tblRenglones.Eof();) {
    if (quitar(tblRenglones))
      tblRenglones.Delete();
    else
      tblRenglones.Next();
  }
  tblRenglones.SetFiltered(filtrada);
  if (!lineas.empty() && AlCambiarVenta) AlCambiarVenta("Al quitar renglones");
}

void TVentaEnCurso::VaciarRenglones() {
  // Forgets the stored voucher, so the emptied sale accepts lines again.
  ComprobanteGuardado = {};
  vaciados_.clear();
  if (tblRenglones.Active()) {
    const bool filtrada = tblRenglones.Filtered();
    tblRenglones.SetFiltered(false);
    for (tblRenglones.First(); !tblRenglones.Eof(); tblRenglones.Next()) {
      const TField& linea = tblRenglones.FieldByName("idRenglon");
      const TField& cantidad = tblRenglones.FieldByName("rCantidad");
      if (linea.IsNull()) continue;
      // The number, product and quantity of each row are saved before the table is emptied, as
      // they could not be recovered afterwards. Rows without a line number are left out.
      vaciados_.push_back({linea.AsInteger(), Texto(tblRenglones, "idProducto"),
                           cantidad.IsNull() ? Currency() : cantidad.AsCurrency()});
    }
    tblRenglones.SetFiltered(filtrada);
  }
  while (!orden_.empty()) Quitar(*orden_.back().second);
  if (tblRenglones.Active()) tblRenglones.EmptyDataSet();
  // Numbering starts again, so the next line is number 1. This relies on the lines and rows having
  // just been removed; otherwise numbers would repeat.
  ContadorRenglones = 0;
  CantidadPendiente = Currency::FromInt(1);
  PrecioPendiente = Currency();
  RenglonOpcionesPendiente = nullptr;
  AbriendoOpciones = false;
}

// ---------------------------------------------------------------------------
// Line events.

void TVentaEnCurso::RengVentasOnChangeQuantity(TRengVentas&) {
  // A promotions pass may itself change quantities, which would bring control back here; the flag
  // stops it from starting another pass inside the first. The change notice goes out in both
  // cases.
  if (!AplicandoPromociones && EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  if (AlCambiarVenta) AlCambiarVenta("Cambio de cantidad");
}

void TVentaEnCurso::RengVentasOnChangePrice(TRengVentas&) {
  if (!AplicandoPromociones && EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  if (AlCambiarVenta) AlCambiarVenta("Cambio de precio");
}

void TVentaEnCurso::GuardarRenglonEnPedido() {
  if (EnlacesVenta.GuardarRenglonEnPedido) EnlacesVenta.GuardarRenglonEnPedido(tblRenglones);
}

// Needs tblRenglones on the line's row, because the amount added to the cash total comes from
// there and not from the object. A failure of that sum is logged and the order's hook still runs.
void TVentaEnCurso::QuitarRenglonDePedido(TRengVentas& linea) {
  try {
    if (SumarEliminadaEnCaja) SumarEliminadaEnCaja(tblRenglones.FieldByName("rTotal").AsCurrency());
  } catch (const std::exception& e) {
    LogErrorRutina("QuitarRenglonDePedido/SumarVentaEliminadaEnCaja", e.what());
  }
  (void)linea;
  if (EnlacesVenta.QuitarRenglonDePedido) EnlacesVenta.QuitarRenglonDePedido(tblRenglones);
}

// Called after the row and the object are gone, so promotions are worked out over what remains.
void TVentaEnCurso::ProcesarRenglonEliminado() {
  try {
    if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  } catch (const std::exception& e) {
    // The deletion stands whatever the promotions pass does.
    LogErrorRutina("ProcesarRenglonEliminado/AplicarPromociones", e.what());
  }
  if (AlCambiarVenta) AlCambiarVenta("Al eliminar renglón");
  // Tells the order whether any line is left: removing the last one passes false.
  if (EnlacesVenta.RenglonEliminadoDePedido) EnlacesVenta.RenglonEliminadoDePedido(!orden_.empty());
  if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay("Al eliminar renglón");
  if (LocalPOS.UsarSonidos && Sonido) Sonido("trash.wav");
}
