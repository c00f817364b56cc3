/*
 * Rebuilds the lines of the sale in progress from the items of a stored sale. The items are first
 * read into memory, merged when the sale groups products, and each entry then becomes a row of
 * tblRenglones plus a TRengVentas over it. ContadorRenglones ties the two together: it is the
 * row's idRenglon and the line's RecordCurrent. Stored discounts and promotions are turned back
 * into the figures a line takes. A std::exception stops the load and is reported, while the lines
 * already finished stay in the sale.
 */
#include "sale/uCargarVentaGuardada.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"

namespace {

// The base of the percentages, and also the discount cap used where none is stored.
const Currency kCien = Currency::FromInt(100);

std::string Texto(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Keeps "no value" (column missing or null) apart from a stored zero, so a cap of 0 stays 0 and
// does not become the default 100.
std::optional<Currency> Importe(const TDataSet& t, const std::string& columna) {
  const TField* f = t.FindField(columna);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  return f->AsCurrency();
}

std::string SinGuiones(std::string id) {
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  return id;
}

// One item of the stored sale (or several merged).
struct TItemGuardado {
  std::string idProducto, sCodProducto, sTipoProducto, sNombre;
  Currency rCantidad, rPrecioU, rNeto, rPorcIVA, rPorcDGR, rDescuentos, rPromociones, rTotal, rImpuestos, rCostoU;
};

// With identical products grouped, the items of one product at one price
// become one line; an item at another price keeps a line of its own, so
// every stored amount comes back as it was charged.
std::vector<TItemGuardado> LeerItems(TDataSet& items, bool agrupar) {
  std::vector<TItemGuardado> r;
  // Maps product and raw price to a position in r; positions stay good when the vector grows,
  // which pointers would not.
  std::map<std::pair<std::string, int64_t>, size_t> porProducto;
  const auto imp = [&](const char* c) { return Importe(items, c).value_or(Currency()); };
  for (items.First(); !items.Eof(); items.Next()) {
    TItemGuardado it{Texto(items, "idProducto"),
                     Texto(items, "sCodProducto"),
                     Texto(items, "sTipoProducto"),
                     Texto(items, "sProducto"),
                     imp("rCantidad"),
                     imp("rPrecioU"),
                     imp("rNeto"),
                     imp("rPorcIVA"),
                     imp("rPorcDGR"),
                     imp("rDescuentos"),
                     imp("rPromociones"),
                     imp("rTotal"),
                     imp("rImpuestos"),
                     imp("rCostoU")};
    if (agrupar) {
      const auto [pos, nuevo] = porProducto.emplace(std::pair{it.idProducto, it.rPrecioU.Raw()}, r.size());
      // r.size() is the index the item gets if it is pushed below. Example: 2 and then 3 units of
      // one product at 10.00 give one entry of 5; a unit at 12.00 gets its own.
      if (!nuevo) {
        TItemGuardado& a = r[pos->second];
        // Only quantity and amounts add up. Unit price, percentages, cost and texts stay those of
        // the first item merged.
        a.rCantidad += it.rCantidad;
        a.rNeto += it.rNeto;
        a.rDescuentos += it.rDescuentos;
        a.rPromociones += it.rPromociones;
        a.rTotal += it.rTotal;
        a.rImpuestos += it.rImpuestos;
        continue;
      }
    }
    r.push_back(std::move(it));
  }
  return r;
}

// Display controls off for the load, back on however it ends.
class SinControles {
 public:
  explicit SinControles(std::vector<TDataSet*> tablas) : tablas_(std::move(tablas)) {
    for (TDataSet* t : tablas_) t->DisableControls();
  }
  ~SinControles() {
    for (TDataSet* t : tablas_) t->EnableControls();
  }
  SinControles(const SinControles&) = delete;
  SinControles& operator=(const SinControles&) = delete;

 private:
  std::vector<TDataSet*> tablas_;
};

// Adds one line: the row is posted first, then the line object is built over it, and the sale
// takes it last. A failure at either stage removes the row and is thrown on. The Locate below also
// positions Productos, and the later reads of p rely on that position.
void CrearRenglon(TVentaEnCurso& venta, const TItemGuardado& it, Currency topeCliente) {
  TkbmMemTable& r = venta.tblRenglones;
  TkbmMemTable& p = venta.Productos;
  const bool hayProducto = p.Locate("id", {TValor::Texto(it.idProducto)});
  const int id = venta.ContadorRenglones;
  std::string nombre = "RengVentas" + (venta.Agrupar() ? SinGuiones(it.idProducto) : std::to_string(id));
  // The same product at another price: the second line is named after its
  // number, as without grouping; the product's name keeps the first, which
  // a new scan of the product adds to.
  if (venta.Agrupar() && venta.BuscarRenglon(nombre) != nullptr) nombre = "RengVentas" + std::to_string(id);
  // Checked before Append, so a refused name leaves no row to undo.
  if (venta.BuscarRenglon(nombre) != nullptr) throw Exception("Ya existe un renglón con el nombre " + nombre + ".");

  // 1. The row with the stored amounts (and 4., what it takes from the
  // product).
  r.Append();
  try {
    r.FieldByName("idRenglon").SetAsFloat(id);
    r.FieldByName("idProducto").SetAsString(it.idProducto);
    r.FieldByName("rCantidad").SetAsCurrency(it.rCantidad);
    r.FieldByName("sCodProducto").SetAsString(it.sCodProducto);
    r.FieldByName("sTipoProducto").SetAsString(it.sTipoProducto);
    r.FieldByName("sNombre").SetAsString(it.sNombre);
    const std::pair<const char*, Currency> importes[] = {
        {"rPrecioU", it.rPrecioU},       {"rNeto", it.rNeto},
        {"rPorcIVA", it.rPorcIVA},       {"rPorcDGR", it.rPorcDGR},
        {"rDescuentos", it.rDescuentos}, {"rPromociones", it.rPromociones},
        {"rTotal", it.rTotal},           {"rImpuestos", it.rImpuestos},
        {"rCostoU", it.rCostoU}};
    // Amount columns missing from the table are skipped, unlike the fields above, which are set
    // through FieldByName.
    for (const auto& [columna, valor] : importes)
      if (TField* f = r.FindField(columna); f != nullptr) f->SetAsCurrency(valor);
    if (hayProducto) {
      if (const TField* rg = p.FindField("__TieneRG532923");
          rg != nullptr && !rg->IsNull() && r.FindField("__TieneRG532923") != nullptr)
        r.FieldByName("__TieneRG532923").SetAsInteger(rg->AsInteger());
      if (TField* f = r.FindField("idFamilia"); f != nullptr) f->SetAsString(Texto(p, "idFamilia"));
      for (const char* c : {"sEan", "sEAN"})
        if (TField* f = r.FindField(c); f != nullptr) f->SetAsString(Texto(p, "sEan"));
    }
    r.Post();
  } catch (...) {
    r.Cancel();
    throw;
  }

  // 3. The line, as for a new product.
  auto nueva = std::make_unique<TRengVentas>(r, LocalPOS.bPuedeEditarPrecioUnitario, HayTopeDeDescuento(),
                                             LocalPOS.bPuedeEditarCantidad, true);
  TRengVentas& l = *nueva;
  l.RecordCurrent = id;
  l.idProducto = it.idProducto;
  try {
    // A product no longer in the table still gets its line from the stored data, with 100 as the
    // product's cap.
    Currency topeProducto = kCien;
    if (hayProducto) {
      l.SetEsFraccionado(AMayusculas(Texto(p, "bEsFraccionado")) == "T");
      l.sPromocion = Texto(p, "sPromocion");
      l.sFamilia = Texto(p, "idFamilia");
      l.PrecioUnitSinPromocion = Importe(p, venta.ColumnaPrecio()).value_or(Currency());
      topeProducto = Importe(p, "rTopeDescuento").value_or(kCien);
      // Type "U" sets only this cap to zero; topeProducto keeps the product's own value for the
      // minimum taken below.
      l.TopeDescuento = AMayusculas(it.sTipoProducto) == "U" ? Currency() : topeProducto;
      l.UnidadesPorBulto = Importe(p, "rCantUnidadesPorBulto").value_or(Currency());
      if (const TField* f = p.FindField("iDecimales"); f != nullptr && !f->IsNull()) l.DecimalPlaces = f->AsInteger();
    }
    // 6. Price changes of loaded lines do not re-apply promotions.
    l.OnChangeQuantity = [&venta](TRengVentas& s) { venta.RengVentasOnChangeQuantity(s); };
    // 7.
    l.TieneOpcionales();
    // The strictest cap wins: product 30, customer 100 and configuration 20 give 20. An operator
    // cap of 10 then lowers TopDiscount to 10, while promotions keep 20.
    const Currency tope = std::min({topeProducto, topeCliente, Currency::FromDouble(LocalPOS.rTopeDescuento)});
    l.TopeDescuentoPromociones = tope;
    l.TopDiscount = std::min(tope, venta.TopeDescuentoOperador);
    // 8. and 9.
    l.SetDiscount(DescuentoGuardado(it.rDescuentos, it.rNeto));
    if (it.rPromociones != Currency()) l.SetPromotionValue(ValorPromocionGuardada(it.rPromociones, it.rPorcIVA));
    // 10.
    l.NegativeQuantity = false;
    l.Devolucion = venta.TipoVentaActual == TTipoVenta::tvNC        ? TTipoDevolucion::tdDevolver
                   : venta.TipoVentaActual == TTipoVenta::tvNCVenta ? TTipoDevolucion::tdAgregar
                                                                    : TTipoDevolucion::tdNormal;
    l.Recalcular();
  } catch (...) {
    // No row without its line.
    if (r.Locate("idRenglon", {TValor::Real(id)})) r.Delete();
    throw;
  }
  // Ownership passes to the sale only once the line is complete; until here a failure destroys it.
  venta.AdoptarRenglon(nombre, std::move(nueva));
}

}  // namespace

// The stored discount amount as a percentage of the net: 30 on 200 gives 15. A zero net answers 0,
// which also avoids dividing by zero.
Currency DescuentoGuardado(Currency rDescuentos, Currency rNeto) {
  if (rDescuentos == Currency() || rNeto == Currency()) return Currency();
  return Currency::MulDiv(rDescuentos, kCien, rNeto);
}

// Adds the tax to the stored promotion amount: 100 at 21 % gives 121.
Currency ValorPromocionGuardada(Currency rPromociones, Currency rPorcIVA) {
  return Currency::MulDiv(rPromociones, kCien + rPorcIVA, kCien);
}

// Answers how many lines were created, which is fewer than the entries read when one fails. With
// no items it returns before touching the sale or calling any hook.
int CargarRenglonesDesdeVenta(TVentaEnCurso& venta, TDataSet& items, const TDataSet* Clientes) {
  // 1.
  if (!items.Active() || items.IsEmpty()) return 0;
  int hechos = 0;
  {
    // The inner block ends this object's life before the closing hooks, so they run with the
    // controls enabled again.
    SinControles sinControles({&venta.tblRenglones, &items, &venta.Productos});
    try {
      // 2. Every product must be found, also those the list filter hides.
      if (venta.Productos.Filtered()) {
        // The filter is cleared and not put back after the load.
        venta.Productos.SetFiltered(false);
        venta.Productos.SetFilter({});
      }
      Currency topeCliente = kCien;
      if (Clientes != nullptr && Clientes->Active() && !Clientes->IsEmpty())
        topeCliente = Importe(*Clientes, "rTopeDescuento").value_or(kCien);
      const std::vector<TItemGuardado> lista = LeerItems(items, venta.Agrupar());
      // Numbering restarts at 1, so the sale should hold no lines yet: a leftover line with the
      // same name makes CrearRenglon throw.
      venta.ContadorRenglones = 1;
      // 3.
      for (const TItemGuardado& it : lista) {
        CrearRenglon(venta, it, topeCliente);
        // Both counters advance only after a line is complete, so after a failure
        // ContadorRenglones still holds the number of the line that failed.
        ++hechos;
        ++venta.ContadorRenglones;
      }
      // 4.
      if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
    } catch (const std::exception& e) {
      // 5.
      const std::string texto = "Error Cargando los items de la venta: \n" + std::string(e.what());
      LogError(texto);
      if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Error", texto);
    }
  }
  // These two hooks run after a failed load as well, since the sale may already hold some lines.
  if (EnlacesVenta.VincularAdicionalesAnidados) EnlacesVenta.VincularAdicionalesAnidados(venta.tblRenglones);
  if (venta.AlCambiarVenta) venta.AlCambiarVenta("CargarRenglonesDesdeVenta");
  return hechos;
}
