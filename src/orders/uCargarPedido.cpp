#include "orders/uCargarPedido.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosTexto.h"
#include "data/uEnlacesDatos.h"
#include "entities/company/uContextoPOSDatos.h"
#include "orders/uFilasPedido.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uCargarVentaGuardada.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"

namespace {

enum class TFuente { Mesa, LAN, Delivery, Pedido };

const Currency kCien = Currency::FromInt(100);

// One item to load, from an order row or a LAN message.
struct TItemCarga {
  int idNumLinea = 0;
  std::string idProducto, idFamilia, sCodProducto, sTipoProducto, sNombre, sConcepto, fCarga, sIDRenglonPadre,
      idObjeto;
  bool bEsAdicional = false;
  std::optional<Currency> rCantidad, rPrecioU, rNeto, rPorcIVA, rPorcDGR, rDescuentos, rTotal, rImpuestos, rCostoU;
};

std::optional<Currency> Importe(const TFilaPedido& f, const char* c) {
  if (f.EsNulo(c)) return std::nullopt;
  return Currency::FromDouble(f.Numero(c));
}

// An order row's line number (rounded), by which its options and add-ons
// find their line. The rows come from the tablets and the sync: a number no
// int holds fails the load rather than naming another line.
int NumeroDeLinea(const TFilaPedido& f) {
  return EnteroDePedido(std::round(f.Numero("idNumLinea")), "Número de línea inválido en el pedido: ");
}

TItemCarga ItemDeFila(const TFilaPedido& f) {
  TItemCarga it;
  it.idNumLinea = NumeroDeLinea(f);
  it.idProducto = f.Texto("idProducto");
  it.idFamilia = f.Texto("idFamilia");
  it.sCodProducto = f.Texto("sCodProducto");
  it.sTipoProducto = f.Texto("sTipoProducto");
  it.sNombre = f.Texto("sNombre");
  it.sConcepto = f.Texto("sConcepto");
  it.fCarga = f.Texto("fCarga");
  it.sIDRenglonPadre = f.Texto("sIDRenglonPadre");
  it.bEsAdicional = AMayusculas(f.Texto("bEsAdicional")) == "T";
  it.rCantidad = Importe(f, "rCantidad");
  it.rPrecioU = Importe(f, "rPrecioU");
  it.rNeto = Importe(f, "rNeto");
  it.rPorcIVA = Importe(f, "rPorcIVA");
  it.rPorcDGR = Importe(f, "rPorcDGR");
  it.rDescuentos = Importe(f, "rDescuentos");
  it.rTotal = Importe(f, "rTotal");
  it.rImpuestos = Importe(f, "rImpuestos");
  it.rCostoU = Importe(f, "rCostoU");
  return it;
}


std::optional<Currency> ImporteDe(const TDataSet& t, const std::string& c) {
  const TField* f = t.FindField(c);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  return f->AsCurrency();
}

// The table and delivery order of the sale set aside while lines are made,
// so that no line event writes them back; put back afterwards.
class SinPedidoAbierto {
 public:
  explicit SinPedidoAbierto(TVentaEnCurso& v) : v_(v), mesa_(v.MesaActual), delivery_(v.PedidoDeliveryActual) {
    v_.MesaActual = 0;
    v_.PedidoDeliveryActual.clear();
  }
  ~SinPedidoAbierto() {
    v_.MesaActual = mesa_;
    v_.PedidoDeliveryActual = delivery_;
  }
  SinPedidoAbierto(const SinPedidoAbierto&) = delete;
  SinPedidoAbierto& operator=(const SinPedidoAbierto&) = delete;

 private:
  TVentaEnCurso& v_;
  int mesa_;
  std::string delivery_;
};

// Display controls off for the load, back on however it ends.
class SinControles {
 public:
  explicit SinControles(TVentaEnCurso& v) : v_(v) {
    v_.tblRenglones.DisableControls();
    v_.Productos.DisableControls();
  }
  ~SinControles() {
    v_.Productos.EnableControls();
    v_.tblRenglones.EnableControls();
  }
  SinControles(const SinControles&) = delete;
  SinControles& operator=(const SinControles&) = delete;

 private:
  TVentaEnCurso& v_;
};

void TodosLosProductos(TkbmMemTable& p) {
  if (p.Filtered()) {
    p.SetFiltered(false);
    p.SetFilter({});
  }
}

// Steps 6.9: the options stored for the line.
void AgregarOpciones(TRengVentas& l, const TCargaPedido& c, TkbmMemTable& Productos,
                     const std::vector<const TFilaPedido*>& opciones) {
  l.Opcionales.clear();
  l.Adicionales.clear();
  if (c.ProductosExtendido == nullptr || !c.ProductosExtendido->Active()) return;
  TDataSet& ext = *c.ProductosExtendido;
  for (const TFilaPedido* o : opciones) {
    const std::string id = o->Texto("idProducto");
    if (!ext.Locate("id", {TValor::Texto(id)})) continue;
    if (AMayusculas(TextoCampo(ext, "sTipoExtendido")) != "O") continue;
    if (!Productos.Locate("id", {TValor::Texto(TextoCampo(ext, "idProducto"))})) continue;
    if (l.ExisteOpcional(id)) continue;
    l.Opcionales.push_back(std::make_unique<TProductoOpcional>(TextoCampo(Productos, "sNombre"), id,
                                                               TextoCampo(ext, "idProductoExtendido"), "P",
                                                               o->Numero("rCantidad"), "", "", "", 0, 0));
  }
}

// Steps 6.1 to 6.10 for one item.
void CrearLinea(TVentaPedido& v, TCargaPedido& c, TFuente fuente, const TItemCarga& it,
                const std::vector<const TFilaPedido*>& opciones) {
  TVentaEnCurso& venta = v.Venta;
  TkbmMemTable& r = venta.tblRenglones;
  TkbmMemTable& p = venta.Productos;
  const bool enCatalogo = p.Locate("id", {TValor::Texto(it.idProducto)});
  const std::string tipoCatalogo = enCatalogo ? AMayusculas(TextoCampo(p, "sTipoProducto")) : std::string();
  const bool lan = fuente == TFuente::LAN;
  const auto deCatalogo = [&](const char* col) { return enCatalogo ? ImporteDe(p, col) : std::nullopt; };

  // Identical products share a line named by the product; a row of a
  // product that already has its line (another price, another sub-account,
  // a platform's generic product) is a line of its own, named by its number
  // (and the row says so, for every lookup of a row's line).
  const std::string porProducto = "RengVentas" + SinGuiones(it.idProducto);
  const bool propia = venta.Agrupar() && venta.BuscarRenglon(porProducto) != nullptr;
  const std::string nombre =
      venta.Agrupar() && !propia ? porProducto : "RengVentas" + std::to_string(it.idNumLinea);

  // 6.1
  r.Append();
  try {
    const auto poner = [&](const char* col, const std::optional<Currency>& valor) {
      if (TField* f = r.FindField(col); f != nullptr && valor) f->SetAsCurrency(*valor);
    };
    const auto texto = [&](const char* col, const std::string& valor) {
      if (TField* f = r.FindField(col)) f->SetAsString(valor);
    };
    r.FieldByName("idRenglon").SetAsFloat(it.idNumLinea);
    texto("idProducto", it.idProducto);
    std::string familia;
    if (LocalPOS.VersionDatos > 9) familia = lan ? (enCatalogo ? TextoCampo(p, "idFamilia") : "") : it.idFamilia;
    if (fuente == TFuente::Mesa && familia.empty() && enCatalogo) familia = TextoCampo(p, "idFamilia");
    texto("idFamilia", familia);
    poner("rCantidad", it.rCantidad);
    if (lan) {
      texto("sCodProducto", enCatalogo ? TextoCampo(p, "sCodProducto") : "");
      texto("sTipoProducto", tipoCatalogo);
      texto("sNombre", it.sNombre);
      poner("rPrecioU", deCatalogo("rPrecioU"));
      poner("rPorcIVA", deCatalogo("rPorcIVA"));
      std::optional<Currency> dgr = deCatalogo("rPorcDGR");
      if (dgr && venta.CoeficienteDGRCliente) dgr = Currency::MulDiv(*dgr, *venta.CoeficienteDGRCliente, Currency::FromInt(1));
      poner("rPorcDGR", dgr);
      poner("rCostoU", deCatalogo("rCostoU"));
      texto("__idObject", it.idObjeto);
    } else {
      texto("sCodProducto", it.sCodProducto);
      texto("sTipoProducto", it.sTipoProducto);
      // A typed name (open-priced item or service) stays; else the
      // catalogue's, as the product is named today.
      const bool nombrePropio = !enCatalogo || tipoCatalogo == "U" || tipoCatalogo == "S" || fuente != TFuente::Mesa;
      texto("sNombre", nombrePropio ? it.sNombre : TextoCampo(p, "sNombre"));
      for (const auto& [col, valor] : {std::pair{"rPrecioU", it.rPrecioU}, {"rPorcIVA", it.rPorcIVA},
                                       {"rNeto", it.rNeto}, {"rDescuentos", it.rDescuentos}, {"rTotal", it.rTotal},
                                       {"rImpuestos", it.rImpuestos}, {"rPorcDGR", it.rPorcDGR},
                                       {"rCostoU", it.rCostoU}})
        poner(col, valor);
    }
    if (enCatalogo) {
      if (r.FindField("sEan") != nullptr) texto("sEan", TextoCampo(p, "sEan"));
      poner("rStock", deCatalogo("rStock"));
    }
    if (propia) texto("__sRengVentas", nombre);
    c.UltimoRenglon = it.idNumLinea;
    r.Post();
  } catch (...) {
    r.Cancel();
    throw;
  }

  // 6.2
  auto nueva = std::make_unique<TRengVentas>(r, LocalPOS.bPuedeEditarPrecioUnitario, HayTopeDeDescuento(),
                                             LocalPOS.bPuedeEditarCantidad,
                                             fuente == TFuente::Delivery ? venta.PedidoDeliveryEditable : true);
  TRengVentas& l = *nueva;
  try {
    l.RecordCurrent = it.idNumLinea;
    l.idProducto = it.idProducto;
    Currency topeProducto = kCien;
    if (enCatalogo) {
      l.SetEsFraccionado(AMayusculas(TextoCampo(p, "bEsFraccionado")) == "T");
      l.sPromocion = TextoCampo(p, "sPromocion");
      l.sFamilia = TextoCampo(p, "idFamilia");
      l.PrecioUnitSinPromocion = ImporteDe(p, venta.ColumnaPrecio()).value_or(Currency());
      topeProducto = ImporteDe(p, "rTopeDescuento").value_or(kCien);
      l.TopeDescuento = tipoCatalogo == "U" ? Currency() : topeProducto;
      l.UnidadesPorBulto = ImporteDe(p, "rCantUnidadesPorBulto").value_or(Currency());
      if (const TField* f = p.FindField("iDecimales"); f != nullptr && !f->IsNull()) l.DecimalPlaces = f->AsInteger();
    }
    if (fuente == TFuente::Mesa) {
      l.bEsAdicional = it.bEsAdicional;
      l.idRenglonPadre = it.sIDRenglonPadre;
      if (!it.fCarga.empty()) l.fCarga = ISOAFechaLocal(it.fCarga);
    }
    l.OnChangeQuantity = [&venta](TRengVentas& s) { venta.RengVentasOnChangeQuantity(s); };
    l.TieneOpcionales();
    // 6.3 The caps as percentages.
    Currency topeCliente = kCien;
    if (ConFilas(v.Clientes)) topeCliente = ImporteDe(*v.Clientes, "rTopeDescuento").value_or(kCien);
    const Currency topePV = LocalPOS.rTopeDescuento == 0 ? kCien : Currency::FromDouble(LocalPOS.rTopeDescuento);
    const Currency tope = std::min({topeProducto, topeCliente, topePV});
    if (lan) {
      l.TopDiscount = tope;
    } else {
      l.TopeDescuentoPromociones = tope;
      l.TopDiscount = std::min(tope, venta.TopeDescuentoOperador);
      // 6.4
      l.SetDiscount(TasaDescuentoPedido(it.rDescuentos.value_or(Currency()), it.rNeto.value_or(Currency())));
      // A table row is charged the amounts it holds: a split item's rows
      // hold shares of the item that add up to it.
      if (fuente == TFuente::Mesa && it.rNeto && it.rImpuestos && it.rTotal)
        l.ConservarImportes({*it.rNeto, *it.rImpuestos, *it.rTotal});
    }
    // 6.5
    l.NegativeQuantity = false;
    l.Devolucion = venta.TipoVentaActual == TTipoVenta::tvNC        ? TTipoDevolucion::tdDevolver
                   : venta.TipoVentaActual == TTipoVenta::tvNCVenta ? TTipoDevolucion::tdAgregar
                                                                    : TTipoDevolucion::tdNormal;
    // 6.6 The comment shows after the name and is saved again with the line.
    if (!it.sConcepto.empty()) l.SetComentario(it.sConcepto);
    if (fuente == TFuente::Pedido) LogDebug("Cargando renglón " + nombre);
  } catch (...) {
    if (r.Locate("idRenglon", {TValor::Real(it.idNumLinea)})) r.Delete();
    throw;
  }
  TRengVentas* adoptada = nullptr;
  try {
    adoptada = &venta.AdoptarRenglon(nombre, std::move(nueva));
  } catch (...) {
    if (r.Locate("idRenglon", {TValor::Real(it.idNumLinea)})) r.Delete();
    throw;
  }
  // 6.7
  adoptada->Recalcular();
  // A LAN line tells the sale of its quantity once its amounts exist: the
  // promotions and totals that follow read them.
  if (lan) venta.RengVentasOnChangeQuantity(*adoptada);
  // 6.8, 6.9
  if (!lan) AgregarOpciones(*adoptada, c, p, opciones);
  // 6.10
  if (fuente == TFuente::Mesa) adoptada->RecalcularYNotificar();
}

// The customer of the order: found by id, applied with the order's name.
void RestaurarCliente(TVentaPedido& v, TCargaPedido& c, const TFilaPedido& h, bool conNombreDelPedido) {
  const std::string nombre = h.Texto("sNombre");
  if (v.Clientes != nullptr && v.Clientes->Active() &&
      v.Clientes->Locate("id", {TValor::Texto(h.Texto("idCliente"))})) {
    if (c.CargarCliente) c.CargarCliente(conNombreDelPedido ? nombre : std::string());
  } else if (conNombreDelPedido && !nombre.empty()) {
    if (c.CargarCliente) c.CargarCliente(nombre);
  }
}

void RestaurarVendedor(TVentaPedido& v, TCargaPedido& c, const char* columna, const std::string& valor) {
  if (LocalPOS.VersionDatos < kVersionPedidoIdVendedor || v.Vendedores == nullptr || !v.Vendedores->Active()) return;
  if (v.Vendedores->Locate(columna, {TValor::Texto(valor)}) && c.MostrarVendedor) c.MostrarVendedor();
}

void RestaurarLeyenda(TCargaPedido& c, const TFilaPedido& h) {
  std::string a, b;
  const std::string obs = h.Texto("sObservacion");
  if (obs.empty() || !SepararLeyenda(obs, a, b)) return;
  c.Leyenda1 = a;
  c.Leyenda2 = b;
  c.TextoLeyenda = a + " X " + b;
}

// The delivery name, address and phone of the order.
void EtiquetasDelivery(TVentaPedido& v, TCargaPedido& c, const TFilaPedido& h, bool conTelefono) {
  const std::string codigo = ConFilas(v.Clientes) ? TextoCampo(*v.Clientes, "sCodCliente") : std::string();
  if (!h.Texto("sNombre").empty()) {
    v.NombreDelivery = h.Texto("sNombre");
    c.lblClienteRazonSocial = codigo + " / " + v.NombreDelivery;
  }
  if (!h.Texto("sDomicilio").empty()) {
    v.DomicilioDelivery = h.Texto("sDomicilio");
    c.lblClienteDireccion = v.DomicilioDelivery;
  }
  if (conTelefono && !h.Texto("sTelefono").empty()) v.TelefonoDelivery = h.Texto("sTelefono");
}

void Vincular(TVentaEnCurso& venta) {
  if (EnlacesVenta.VincularAdicionalesAnidados) EnlacesVenta.VincularAdicionalesAnidados(venta.tblRenglones);
}

// The items and options of an order read, and its lines made; a failure
// while making them is shown with `prefijo`.
void CargarItems(TVentaPedido& v, TCargaPedido& c, TFuente fuente, const std::vector<TFilaPedido>& items,
                 const std::vector<TFilaPedido>& opciones, const std::string& prefijo) {
  c.UltimoRenglon = 1;
  try {
    // Every line number first: one no int holds fails before a line is made.
    for (const auto* filas : {&items, &opciones})
      for (const TFilaPedido& f : *filas) NumeroDeLinea(f);
    for (const TFilaPedido& f : items) {
      const TItemCarga it = ItemDeFila(f);
      std::vector<const TFilaPedido*> suyas;
      for (const TFilaPedido& o : opciones)
        if (NumeroDeLinea(o) == it.idNumLinea) suyas.push_back(&o);
      CrearLinea(v, c, fuente, it, suyas);
    }
  } catch (const std::exception& e) {
    MostrarErrorPedido(prefijo, e.what());
  }
}

}  // namespace

// An order keeps the share to four decimals, so a rate like 12.5 on a net
// of 0.83 (0.10375 → 0.1038) still reads back as 12.5.
Currency TasaDescuentoPedido(Currency descuentos, Currency neto) {
  const Currency exacta = DescuentoGuardado(descuentos, neto);
  if (exacta == Currency()) return exacta;
  const Currency corta = Currency::FromRaw((exacta.Raw() + (exacta.Raw() < 0 ? -50 : 50)) / 100 * 100);
  return Currency::MulDiv(neto, corta, kCien) == descuentos ? corta : exacta;
}

void CargarRenglonesDesdePedidos(TVentaPedido& v, TCargaPedido& c, int mesa, int cuenta) {
  TVentaEnCurso& venta = v.Venta;
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  // 2.
  auto cabeceras = LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
  if (cabeceras.empty() || mesa == 0) return;
  const TFilaPedido& h = cabeceras.front();
  const TParametroSQL id(1, TValor::Texto(h.Texto("id")));
  const auto items = cuenta == 0 ? LeerFilasPedido("PedidosItems", "idPedido = ?", {id})
                                 : LeerFilasPedido("PedidosItems", "idPedido = ? AND iCuenta = ?",
                                                   {id, TParametroSQL(2, TValor::Entero(cuenta))});
  const auto opciones = LeerFilasPedido("PedidosStock", "idPedido = ?", {id});
  {
    // 3.
    SinPedidoAbierto sinPedido(venta);
    SinControles sinControles(venta);
    TodosLosProductos(venta.Productos);
    try {
      // 4.
      if (h.Tiene("iComensales")) {
        // Diners no int holds are none, as the table's button shows them.
        const std::optional<int> n = EnteroDePedido(h.Numero("iComensales"));
        c.Comensales = n.value_or(0) == 0 ? std::string() : std::to_string(*n);
      }
      RestaurarVendedor(v, c, "id", h.Texto("idVendedor"));
      RestaurarCliente(v, c, h, true);
      RestaurarLeyenda(c, h);
    } catch (const std::exception& e) {
      MostrarErrorPedido("Error Cargando los items de la mesa: ", e.what());
    }
    // 5., 6.
    CargarItems(v, c, TFuente::Mesa, items, opciones, "Error Cargando los items de la mesa: ");
  }
  // One sub-account's lines are loaded, but line numbers belong to the whole
  // order: a line added now numbers on from the order's last one, never into
  // another sub-account's row (a split gives its new rows the top numbers).
  if (cuenta != 0)
    // A number no int holds names no line a new one could take.
    for (const TFilaPedido& f : LeerFilasPedido("PedidosItems", "idPedido = ?", {id}))
      c.UltimoRenglon = std::max(c.UltimoRenglon, EnteroDePedido(f.Numero("idNumLinea")).value_or(0));
  // 7.
  Vincular(venta);
  if (venta.AlCambiarVenta) venta.AlCambiarVenta("CargarRenglonesDesdePedidos");
}

void CargarRenglonesDesdeLAN(TVentaPedido& v, TCargaPedido& c, const std::string& jsonMesasLAN, int mesa) {
  TVentaEnCurso& venta = v.Venta;
  if (mesa == 0 || jsonMesasLAN.empty()) return;
  {
    SinPedidoAbierto sinPedido(venta);
    SinControles sinControles(venta);
    TodosLosProductos(venta.Productos);
    c.MesaEnPrecuenta = false;
    try {
      const auto j = TextoAJson(jsonMesasLAN);
      const nlohmann::ordered_json* pedido = nullptr;
      // The table number is compared as a real: one no int holds (1e10) is
      // no table, as on the table screen, and is never cast.
      if (j.is_object() && j.contains("pedidos") && j["pedidos"].is_array())
        for (const auto& e : j["pedidos"])
          if (e.is_object() && e.contains("imesa") && e["imesa"].is_number() &&
              std::trunc(e["imesa"].get<double>()) == mesa) {
            pedido = &e;
            break;
          }
      if (pedido != nullptr) {
        const auto texto = [&](const nlohmann::ordered_json& o, const char* k) {
          return o.contains(k) && o[k].is_string() ? o[k].get<std::string>() : std::string();
        };
        c.MesaEnPrecuenta = pedido->contains("iestado") && (*pedido)["iestado"].is_number() &&
                            (*pedido)["iestado"].get<double>() == 7;
        try {
          if (LocalPOS.VersionDatos >= kVersionPedidoIdVendedor && v.Vendedores != nullptr && v.Vendedores->Active() &&
              v.Vendedores->Locate("id", {TValor::Texto(texto(*pedido, "idvendedor"))}) && c.MostrarVendedor)
            c.MostrarVendedor();
        } catch (const std::exception& e) {
          LogErrorRutina("CargarRenglonesDesdeLAN/vendedor", e.what());
        }
        if (v.Clientes != nullptr && v.Clientes->Active() &&
            v.Clientes->Locate("id", {TValor::Texto(texto(*pedido, "idcliente"))}) && c.CargarCliente)
          c.CargarCliente(TextoCampo(*v.Clientes, "srazonsocial"));
        if (pedido->contains("items") && (*pedido)["items"].is_array()) {
          int n = 0;
          for (const auto& e : (*pedido)["items"]) {
            TItemCarga it;
            it.idNumLinea = ++n;
            it.idProducto = texto(e, "idproducto");
            it.sNombre = texto(e, "snombre");
            it.idObjeto = texto(e, "id");
            if (e.contains("rcantidad") && e["rcantidad"].is_number())
              it.rCantidad = Currency::FromDouble(e["rcantidad"].get<double>());
            CrearLinea(v, c, TFuente::LAN, it, {});
          }
        }
      }
    } catch (const std::exception& e) {
      MostrarErrorPedido("Error Cargando los items de la mesa: ", e.what());
    }
  }
  Vincular(venta);
}

namespace {

// The common part of the delivery and the one-order loaders.
void CargarPedidoPorId(TVentaPedido& v, TCargaPedido& c, const std::string& idPedido, TFuente fuente) {
  TVentaEnCurso& venta = v.Venta;
  const bool delivery = fuente == TFuente::Delivery;
  const std::string prefijo =
      delivery ? "Error Cargando los items del delivery: " : "Error Cargando los items del pedido: ";
  venta.PedidoDeliveryActual.clear();
  venta.MesaActual = 0;
  if (c.LimpiarVenta) c.LimpiarVenta();
  if (delivery) {
    venta.PedidoDeliveryActual = idPedido;
  } else {
    c.idPedidoAFacturar = idPedido;
    c.PedidoTipoPago10 = false;
  }
  TGuardaBloqueo bloqueo(BloqueoPedidos);
  const TParametroSQL id(1, TValor::Texto(idPedido));
  auto cabeceras = LeerFilasPedido("Pedidos", "id = ?", {id});
  if (cabeceras.empty()) return;
  const TFilaPedido& h = cabeceras.front();
  const auto items = LeerFilasPedido("PedidosItems", "idPedido = ?", {id});
  const auto opciones = LeerFilasPedido("PedidosStock", "idPedido = ?", {id});
  // The header: its failures reach the caller.
  // A state no int holds is none: such an order is not editable.
  const std::optional<int> estado = EnteroDePedido(h.Numero("iEstado"));
  const bool origenWeb = h.Numero("iOrigen") == 2;
  if (delivery) {
    venta.PedidoDeliveryEditable = estado == 0 || estado == 1 || estado == 4 || estado == 6;
    RestaurarVendedor(v, c, "id", h.Texto("idVendedor"));
  } else {
    RestaurarVendedor(v, c, "sCodVendedor", h.Texto("sCodVendedor"));
    RestaurarLeyenda(c, h);
  }
  if (h.Numero("iTipoPago") == 10) c.PedidoTipoPago10 = true;
  RestaurarCliente(v, c, h, false);
  if (ConFilas(v.Clientes) && v.Clientes->FieldByName("id").AsString() == h.Texto("idCliente"))
    EtiquetasDelivery(v, c, h, origenWeb);
  else if (origenWeb)
    EtiquetasDelivery(v, c, h, true);
  if (!delivery && origenWeb) v.VentaACredito = h.Texto("sCondPago") == "CRE";
  {
    // A delivery order that may be edited writes each change back; none
    // while it loads.
    SinPedidoAbierto sinPedido(venta);
    SinControles sinControles(venta);
    TodosLosProductos(venta.Productos);
    CargarItems(v, c, fuente, items, opciones, prefijo);
  }
  if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  Vincular(venta);
  if (!delivery && items.empty() && EnlacesDatos.RefrescarMesasConPedidos) EnlacesDatos.RefrescarMesasConPedidos();
  if (venta.AlCambiarVenta) venta.AlCambiarVenta(delivery ? "CargarRenglonesDesdeDelivery" : "CargarRenglonesDesdePedido");
}

}  // namespace

void CargarRenglonesDesdeDelivery(TVentaPedido& v, TCargaPedido& c, const std::string& idPedido) {
  CargarPedidoPorId(v, c, idPedido, TFuente::Delivery);
}

void CargarRenglonesDesdePedido(TVentaPedido& v, TCargaPedido& c, const std::string& idPedido) {
  CargarPedidoPorId(v, c, idPedido, TFuente::Pedido);
}
