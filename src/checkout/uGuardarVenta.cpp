// Saving a sale: the sale header, its items with their stock effects
// (recipe components and kept options), its loyalty movement and its cash
// movements, gathered into one transaction and committed together. The one
// writer of a sale (EscribirVenta): the counter's vouchers and every sale
// the local server's routes create are stored here.
//
// The compositions of recipes and of kept options are read from the local
// database, never from the screen's in-memory copies, so a busy table never
// leaves a component's stock out; a recipe product without an active
// component is an error. The screen's in-memory product table takes the
// stock changes only after the commit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uValidaciones.h"
#include "data/uDatosHelpers.h"
#include "data/uDatosVenta.h"
#include "data/uEstructuraLocal.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "data/uTotalesCaja.h"
#include "entities/sales/Giftcards.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"

namespace {

Currency Abs(Currency c) { return c < Currency() ? -c : c; }

std::string Campo(const TDataSet* ds, const std::string& nombre) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return "";
  const TField* f = ds->FindField(nombre);
  return f && !f->IsNull() ? f->AsString() : "";
}

bool TieneCampo(const TDataSet* ds, const std::string& nombre) { return ds && ds->FindField(nombre); }

Currency CampoMoneda(const TDataSet& ds, const std::string& nombre) {
  const TField* f = ds.FindField(nombre);
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// The condition over the live reservations of other sales (ReservasCobro
// R) of one kind whose key is the statement's parameter `clave`, for the
// sale :idVenta: not older than :vence (FechaVencimientoReservas) and whose
// sale is not stored, which would count it twice.
std::string ReservasVivasDeOtras(const char* tipo, const char* clave) {
  return std::string("FROM ReservasCobro R WHERE R.sTipo = '") + tipo + "' AND R.sClave = " + clave +
         " AND R.idVenta <> :idVenta AND R.fCreacion > :vence AND NOT EXISTS (SELECT 1 FROM Ventas V WHERE V.id = "
         "R.idVenta)";
}

// A reservation made before this is no longer live: its station stopped
// between its reservation and its write.
TValor FechaVencimientoReservas() {
  return TValor::Texto(FechaAISO(Now() - TCobrarVenta::kMinutosReservaCobro / (24.0 * 60)));
}

std::string Texto(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Texto) return std::string(v.texto());
  if (v.tipo() == TValor::Tipo::Entero) return std::to_string(v.entero());
  return "";
}

Currency Moneda(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Entero) return Currency::FromInt(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return Currency::FromDouble(v.real());
  return Currency();
}

// A whole number of the text, 0 when it is not one.
int64_t Numero(const std::string& s) {
  const auto n = CUITANumero(s);
  return n ? *n : 0;
}

// A whole number read from the database, stored as an integer or a real.
std::optional<int64_t> EnteroDeBase(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Entero) return v.entero();
  if (v.tipo() == TValor::Tipo::Real) return static_cast<int64_t>(std::llround(v.real()));
  return std::nullopt;
}

// The INSERT `s` with one more column whose value the statement reads
// itself inside the transaction (`expresion`, with its own bound values).
TSentenciaSQL ConColumnaLeida(TSentenciaSQL s, const std::string& columna, const std::string& expresion,
                              const std::vector<TValor>& valores) {
  const size_t marcas = s.Texto.find(") VALUES (");
  if (marcas == std::string::npos || s.Texto.back() != ')')
    throw Exception("No se puede guardar la venta: sentencia inválida para " + columna);
  s.Texto.insert(marcas, "," + columna);
  s.Texto.pop_back();
  s.Texto += "," + expresion + ")";
  for (const TValor& v : valores) s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, v);
  return s;
}

// The INSERT `s` ("?" markers bound in column order) with the caller's
// columns written over its own values; a column it lacks is added.
TSentenciaSQL ConColumnasDadas(TSentenciaSQL s, const TCobrarVenta::TColumnasDadas* dadas) {
  if (!dadas || dadas->empty()) return s;
  const size_t abre = s.Texto.find(" (");
  const size_t marcas = s.Texto.find(") VALUES (");
  if (abre == std::string::npos || marcas == std::string::npos || marcas < abre)
    throw Exception("No se puede guardar la venta: sentencia inválida.");
  std::vector<std::string> columnas;
  const std::string lista = s.Texto.substr(abre + 2, marcas - abre - 2);
  for (size_t i = 0; i <= lista.size();) {
    const size_t fin = std::min(lista.find(',', i), lista.size());
    columnas.push_back(lista.substr(i, fin - i));
    i = fin + 1;
  }
  if (columnas.size() != s.Parametros.size()) throw Exception("No se puede guardar la venta: sentencia inválida.");
  for (const auto& [columna, valor] : *dadas) {
    size_t i = 0;
    while (i < columnas.size() && !IgualesSinMayusculas(columnas[i], columna)) ++i;
    if (i == columnas.size()) {
      columnas.push_back(columna);
      s.Parametros.emplace_back(static_cast<int>(i) + 1, valor);
    } else {
      s.Parametros[i] = TParametroSQL(static_cast<int>(i) + 1, valor);
    }
  }
  std::string nombres, marcasNuevas;
  for (const std::string& c : columnas) {
    nombres += (nombres.empty() ? "" : ",") + c;
    marcasNuevas += marcasNuevas.empty() ? "?" : ",?";
  }
  s.Texto = s.Texto.substr(0, abre + 2) + nombres + ") VALUES (" + marcasNuevas + ")";
  return s;
}

// What the stored credit notes of one invoice credit it with: the sum of
// their totals, annulled and deleted notes left out. The invoice is named as
// its notes store it (:ncTipo, :ncPV, :ncNumero).
constexpr const char* kAcreditadoFactura =
    "(SELECT IFNULL(SUM(rTotBruto), 0) FROM Ventas WHERE idNCTipoDoc = :ncTipo AND CAST(idNCPV AS INTEGER) = :ncPV "
    "AND CAST(idNCNumDoc AS INTEGER) = :ncNumero AND idTipoDoc LIKE 'NC%' AND IFNULL(bAnulado, 'F') <> 'T' AND "
    "DeletedOn IS NULL";

}  // namespace

void TCobrarVenta::AgregarStock(const std::string& idProducto, Currency cantidad) {
  // rStock moves by the voucher's sign times the quantity the line holds.
  transaccion_.Agregar({"UPDATE Productos SET rStock = rStock + (? * ?) WHERE id = ?",
                        {TParametroSQL(1, TValor::Real(cantidad.ToDouble())),
                         TParametroSQL(2, TValor::Entero(iAplicStock)), TParametroSQL(3, TValor::Texto(idProducto))}},
                       "Productos", "Error al actualizar stock: ");
  stockEnMemoria_.emplace_back(idProducto, cantidad * static_cast<int64_t>(iAplicStock));
}

void TCobrarVenta::AgregarVentaStock(const std::string& idProducto, int32_t idNumLinea, Currency cantidad,
                                     bool conInsertedOn, const std::string& id, const TColumnasDadas* columnas) {
  TVentasstock s;
  s.id = id.empty() ? NuevoGUID() : id;
  s.idempresa = LocalPOS.idEmpresa;
  s.idventa = IdVenta;
  s.idproducto = idProducto;
  s.idnumlinea = idNumLinea;
  s.rcantidad = cantidad;
  if (conInsertedOn) s.insertedon = ahora_;
  transaccion_.Agregar(ConColumnasDadas(s.ObtenerSentenciaInsert(false), columnas), "Ventasstock",
                       "No se puede Agregar VentaStock: ");
}

// The recipe components of a product, from the database: one stock row and
// one stock change per component, quantity component × line quantity.
void TCobrarVenta::ProcesarComposicion(const std::string& idProducto, Currency cantidadLinea, int32_t idNumLinea,
                                       bool conInsertedOn) {
  const auto tipo = LeerFilasComprobante("Productos", "SELECT sTipoProducto FROM Productos WHERE id = ?",
                                         {TParametroSQL(1, TValor::Texto(idProducto))});
  if (tipo.empty() || Texto(tipo[0][0]) != "R") return;
  const auto componentes = LeerFilasComprobante(
      "Productosextendido",
      "SELECT idProducto, rCantidad FROM Productosextendido WHERE idProductoExtendido = ? AND sTipoExtendido = 'R' "
      "AND bActivo = 'T' AND DeletedOn IS NULL",
      {TParametroSQL(1, TValor::Texto(idProducto))});
  if (componentes.empty())
    throw Exception("No se puede Agregar VentaStock: la receta del producto " + idProducto +
                    " no tiene componentes activos.");
  for (const auto& c : componentes) {
    const std::string componente = Texto(c[0]);
    const Currency cantidad = Moneda(c[1]) * cantidadLinea;
    AgregarVentaStock(componente, idNumLinea, cantidad, conInsertedOn);
    AgregarStock(componente, cantidad);
  }
}

template <typename Opciones>
void TCobrarVenta::ProcesarOpcionales(const Opciones& opciones, Currency cantidadLinea, int32_t idNumLinea) {
  LogDebug("ProcesarOpcionales: Count=" + std::to_string(opciones.size()));
  for (size_t i = 0; i < opciones.size(); ++i) {
    const TProductoOpcional& o = *opciones[i];
    LogDebug("  Opcional[" + std::to_string(i) + "]: " + o.Nombre +
             ", bEliminar=" + (o.bEliminar() ? "True" : "False") + ", idProducto=" + o.idProducto +
             ", idProductoTablaProductos=" + o.idProductoTablaProductos);
    if (!o.bEliminar()) {
      const Currency cantidad = cantidadLinea * Currency::FromDouble(o.Cantidad());
      AgregarVentaStock(o.idProductoTablaProductos, idNumLinea, cantidad, true);
      AgregarStock(o.idProductoTablaProductos, cantidad);
      // The option's own recipe moves by the line's quantity only.
      ProcesarComposicion(o.idProductoTablaProductos, cantidadLinea, idNumLinea, true);
    }
    if (!o.Opcionales.empty()) ProcesarOpcionales(o.Opcionales, cantidadLinea, idNumLinea);
  }
}

void TCobrarVenta::EscribirVenta(bool ConImportes, bool ConPuntos, const TSentenciasPropias& antes,
                                 const TSentenciasPropias& despues) {
  try {
    EmpezarComprobante();
    if (antes) antes(transaccion_);
    LogDebug("GuardarVentasMain");
    AgregarFilaVenta();
    LogDebug("GuardarVentasItemsMain");
    GuardarVentasItemsMain();
    if (ConPuntos) {
      LogDebug("GuardarPuntosFidelizacion");
      GuardarPuntosFidelizacion();
    }
    LogDebug("GuardarMovimientoDeCajaMain");
    AgregarMovimientosDeCaja(ConImportes);
    if (despues) despues(transaccion_);
    // The reservations this sale took before its authorisation end with it.
    if (reservasTomadas_)
      transaccion_.Agregar({"DELETE FROM ReservasCobro WHERE idVenta = ?", {TParametroSQL(1, TValor::Texto(IdVenta))}},
                           "ReservasCobro", "No se puede Agregar Venta: ");
    ConfirmarComprobante();
    reservasTomadas_ = false;
  } catch (...) {
    // Nothing of the sale reached the database; the gathered rows and the
    // pending in-memory changes go with it.
    transaccion_.Descartar();
    stockEnMemoria_.clear();
    throw;
  }
}

double TCobrarVenta::PuntosPorUnidad(const std::string& idProducto) {
  const auto f = LeerFilasComprobante("Productos", "SELECT iPuntosFidelizacion FROM Productos WHERE id = ?",
                                      {TParametroSQL(1, TValor::Texto(idProducto))});
  if (f.empty()) return 0;
  return f[0][0].tipo() == TValor::Tipo::Entero ? static_cast<double>(f[0][0].entero())
         : f[0][0].tipo() == TValor::Tipo::Real ? std::trunc(f[0][0].real())
                                                : 0;
}

// A credit note of a stored sale takes back what that sale earned for the
// goods returned, not what the products give today (they may give more or
// less than then, or the sale may have earned nothing): the sale's points
// (its iPuntosFidelizacion) shared among the units it sold by what each
// product gives now, by units alone when none gives any, for the units
// returned (at most those sold of each product, each line's quantity
// rounded to whole units as the sale rounds it), rounded to whole points.
// The share is never more than the sale's points less what its earlier
// credit notes took back: the header and the movement read that remainder
// in their own statements, inside the voucher's transaction, so two notes
// of one sale stored at once never both take the same points back. A note
// that names no stored sale keeps the products' points.
void TCobrarVenta::PuntosDeLaVentaDevuelta() {
  const char* const columnas =
      "SELECT id, idTipoDoc, CAST(idPV AS INTEGER), CAST(idNumDoc AS INTEGER), iPuntosFidelizacion FROM Ventas ";
  const char* const deVenta = " AND IFNULL(CAST(iAplicStock AS INTEGER), -1) <> 1 AND DeletedOn IS NULL";
  std::vector<std::vector<TValor>> venta;
  if (!NCIdVenta.empty())
    venta = LeerFilasComprobante("Ventas", std::string(columnas) + "WHERE id = ?" + deVenta,
                                 {TParametroSQL(1, TValor::Texto(NCIdVenta))});
  else if (!NCTipoDoc.empty() && NCNumero > 0)
    venta = LeerFilasComprobante(
        "Ventas", std::string(columnas) + "WHERE idTipoDoc = ? AND idPV = ? AND idNumDoc = ?" + deVenta + " LIMIT 1",
        {TParametroSQL(1, TValor::Texto(NCTipoDoc)), TParametroSQL(2, TValor::Entero(NCPuntoVenta)),
         TParametroSQL(3, TValor::Entero(NCNumero))});
  if (venta.empty()) return;
  const std::vector<TValor>& f = venta[0];
  const int64_t ganados = std::clamp<int64_t>(EnteroDeBase(f[4]).value_or(0), 0, 2147483647);

  // Whole units of each product, sold and returned.
  std::map<std::string, int64_t> vendidas, devueltas;
  const auto unidades = [](double cantidad) {
    return std::fabs(cantidad) < 1e15 ? static_cast<int64_t>(std::llround(cantidad)) : int64_t{0};
  };
  for (const auto& item : LeerFilasComprobante("VentasItems",
                                               "SELECT idProducto, rCantidad FROM VentasItems "
                                               "WHERE idVenta = ? AND DeletedOn IS NULL",
                                               {TParametroSQL(1, f[0])}))
    if (const std::string id = Texto(item[0]); !id.empty()) vendidas[id] += unidades(Moneda(item[1]).ToDouble());
  TkbmMemTable& r = *dsRenglones;
  for (r.First(); !r.Eof(); r.Next())
    if (const std::string id = r.FieldByName("idProducto").AsString(); vendidas.count(id))
      devueltas[id] += unidades(r.FieldByName("rCantidad").AsFloat());
  long double total = 0, devuelto = 0;
  for (const bool porUnidades : {false, true}) {
    total = devuelto = 0;
    for (const auto& [id, vendido] : vendidas) {
      if (vendido <= 0) continue;
      const long double peso = porUnidades ? 1.0L : static_cast<long double>(PuntosPorUnidad(id));
      if (!(peso > 0)) continue;
      total += peso * static_cast<long double>(vendido);
      devuelto += peso * static_cast<long double>(std::clamp<int64_t>(devueltas[id], 0, vendido));
    }
    if (total > 0) break;
  }
  const int64_t parte =
      total > 0 ? std::clamp<int64_t>(std::llround(static_cast<long double>(ganados) * devuelto / total), 0, ganados)
                : 0;
  PuntosFidelizacion = static_cast<int32_t>(parte);
  AsegurarTablaMovpuntos();
  puntosDevueltos_ = TPuntosDevueltos{
      "MAX(0, MIN(?, IFNULL((SELECT CAST(iPuntosFidelizacion AS INTEGER) FROM Ventas WHERE id = ?), 0) - "
      "IFNULL((SELECT SUM(CAST(m.ipuntosfidelizacion AS INTEGER)) FROM Movpuntos m JOIN Ventas n ON n.id = "
      "m.idmovimiento WHERE n.idNCTipoDoc = ? AND CAST(n.idNCPV AS INTEGER) = ? AND CAST(n.idNCNumDoc AS INTEGER) = "
      "? AND m.isumaresta < 0), 0)))",
      {TValor::Entero(parte), f[0], f[1], f[2], f[3]}};
}

void TCobrarVenta::EmpezarComprobante() {
  // A voucher starts its own transaction: anything left of an earlier,
  // failed attempt goes.
  transaccion_.Descartar();
  stockEnMemoria_.clear();
  transaccion_.AntesDeSentencia = AntesDeSentencia;
  ahora_ = FechaAISO(Now());
}

void TCobrarVenta::GuardarVentasMain() {
  EmpezarComprobante();
  AgregarFilaVenta();
}

void TCobrarVenta::AgregarFilaVenta() {
  if (!dsRenglones) throw Exception("No se puede Agregar Venta: no hay renglones de venta.");
  LogTiempo("TVentas.Create");
  TVentas v;
  if (LocalPOS.iTipoPV == 3 && TipoComprobante != "PSP" && TipoComprobante != "NCP") {
    v.cae = ResultadoFE.CAE;
    v.caefchvto = ResultadoFE.CAEFchVto;
  }
  // A serial fiscal controller numbers the sale after the counter it read.
  if (ConControladorFiscal && EnlacesCobro.ContadorImpresoraFiscal)
    if (const int32_t contador = EnlacesCobro.ContadorImpresoraFiscal(); contador > 0)
      v.cae = std::to_string(contador + 1);
  v.idempresa = LocalPOS.idEmpresa;
  if (!LocalPOS.idSucursal.empty()) v.idsucursal = static_cast<int32_t>(Numero(LocalPOS.idSucursal));
  if (!LocalPOS.idDeposito.empty()) v.iddeposito = static_cast<int32_t>(Numero(LocalPOS.idDeposito));
  v.id = IdVenta;
  v.idtipodoc = TipoComprobante;
  v.idpv = LocalPOS.IdPVActual;
  const int32_t pvCAEA = LocalPOS.IdPVCAEAActual;
  v.idpvcaea = UsaCAEA ? pvCAEA : 0;
  if (UsaCAEA)
    LogDebug("Guardando Venta CAEA " + TipoComprobante + "-" + std::to_string(pvCAEA) + "-" +
             std::to_string(NumeroComprobante));
  else
    LogDebug("Guardando Venta " + TipoComprobante + "-" + PuntoVenta + "-" + std::to_string(NumeroComprobante));

  LogTiempo("TVentas Clientes");
  if (!NumerarEnTransaccion) v.idnumdoc = NumeroComprobante;
  v.idcliente = Campo(dsClientes, "id");
  v.doctipo = 80;
  v.iaplicstock = iAplicStock;
  const std::string C = Campo(dsClientes, "sCUIT");
  const std::string D = Campo(dsClientes, "sDocumento");
  v.docnro = CUITANumero(C).value_or(2000000001);
  if (C == "2000000001" || C == "20111111112" || C == "99999999" || C == "20222222223" || C == "0" || C == "23232323") {
    if (LocalPOS.bUsarGetin) {
      v.doctipo = 80;
      v.docnro = int64_t{20111111112};
    } else {
      v.doctipo = 99;
      v.docnro = int64_t{0};
    }
  } else if (C.size() >= 11 && ValidarCUIT(C)) {
    v.doctipo = 80;
    v.docnro = Numero(C);
  } else if (D.size() > 3) {
    v.doctipo = 96;
    v.docnro = Numero(D);
  }
  if (!NumeroDocumento.empty()) {
    v.doctipo = 96;
    v.docnro = Numero(NumeroDocumento);
  }
  v.fdocumento = ahora_;
  v.fcarga = ahora_;
  const Currency bruto = TotalComprobante();
  const Currency neto = Abs(Neto + NetoIntereses);
  v.rtotneto = neto;
  v.rtotdescuento = Descuentos;
  v.rtotpromociones = Promociones;
  v.rtotimpuestos = Abs(Impuestos);
  v.rtotbruto = bruto;
  // What was charged: the voucher and the cash handed out with it.
  Total = bruto + MontoCashOut;
  Neto = neto;

  LogTiempo("TVentas tblPedidos idDelivery");
  if (!IdPedidoDelivery.empty()) {
    const auto f = LeerFilasComprobante("Pedidos", "SELECT idDelivery FROM Pedidos WHERE id = ?",
                                        {TParametroSQL(1, TValor::Texto(IdPedidoDelivery))});
    if (!f.empty()) v.iddelivery = Texto(f[0][0]);
  }
  LogTiempo("TVentas tblPedidos iComensales");
  if (Mesa == 0) {
    v.icomensales = Comensales;
  } else {
    const auto f = LeerFilasComprobante("Pedidos", "SELECT icomensales FROM Pedidos WHERE iMesa = ? LIMIT 1",
                                        {TParametroSQL(1, TValor::Entero(Mesa))});
    if (const auto n = f.empty() ? std::nullopt : EnteroDeBase(f[0][0])) v.icomensales = static_cast<int32_t>(*n);
  }
  v.sconcepto = std::to_string(Mesa);
  if (RecortarBlancos(CondicionVenta).empty()) CondicionVenta = "CDO";
  if (!EsCondicionVentaContado(CondicionVenta)) v.rtotsaldo = PedidoFacturado ? Currency() : bruto;
  LogTiempo("TVentas Vendedores");
  if (dsVendedores && dsVendedores->Active() && !dsVendedores->IsEmpty())
    v.scodvendedor = Campo(dsVendedores, "sCodVendedor");

  LogTiempo("TVentas Fidelizacion");
  PuntosFidelizacion = 0;
  puntosDevueltos_.reset();
  if (LocalPOS.bUsarFidelizacion && Campo(dsClientes, "bFidelizar") == "T") {
    // Points per unit read from the database, whatever the screen's copy
    // of the products is doing. The count is kept in the range of the
    // 32-bit column: a product's points or a line's quantity (a tablet's
    // sale sends its own) that takes it beyond gives the sale no points,
    // never a wrapped or overflowing count.
    constexpr double kMaxPuntos = 2147483647.0;
    double total = 0;
    TkbmMemTable& r = *dsRenglones;
    for (r.First(); !r.Eof(); r.Next()) {
      const std::string idProducto = r.FieldByName("idProducto").AsString();
      const double puntos = PuntosPorUnidad(idProducto);
      if (!(puntos > 0)) continue;
      total += std::round(r.FieldByName("rCantidad").AsFloat()) * puntos;
      if (!(std::fabs(total) <= kMaxPuntos)) {
        LogError("Puntos de fidelización fuera de rango en la venta " + IdVenta + " (producto " + idProducto +
                 "): la venta no suma puntos.");
        total = 0;
        break;
      }
    }
    PuntosFidelizacion = static_cast<int32_t>(total);
    if (TipoVenta == TTipoVenta::tvNC) PuntosDeLaVentaDevuelta();
  }
  // The caller's points, when it gives them, are the sale's.
  if (ColumnasVentaDadas)
    for (const auto& [columna, valor] : *ColumnasVentaDadas)
      if (IgualesSinMayusculas(columna, "iPuntosFidelizacion")) {
        const auto n = valor.EsNulo() ? std::optional<int64_t>(0) : EnteroDeBase(valor);
        if (!n || *n < 0 || *n > 2147483647) throw Exception("Valor inválido para ipuntosfidelizacion");
        PuntosFidelizacion = static_cast<int32_t>(*n);
        puntosDevueltos_.reset();
      }
  if (PuntosFidelizacion < 1 || MontoGiftCard > Currency()) puntosDevueltos_.reset();
  // A credit note of a stored sale writes what its statement reads (below).
  if (!puntosDevueltos_)
    v.ipuntosfidelizacion = (PuntosFidelizacion < 1 || MontoGiftCard > Currency()) ? 0 : PuntosFidelizacion;
  v.scondventa = CondicionVenta;
  v.scondpago = CondicionPago;
  v.banulado = std::string("F");
  if (TipoVenta == TTipoVenta::tvNC || TipoVenta == TTipoVenta::tvNCVenta) {
    v.idnctipodoc = NCTipoDoc;
    v.idncpv = NCPuntoVenta;
    v.idncnumdoc = NCNumero;
  }
  v.soperadorcreacion = ExtraerUsuario(LocalPOS.lastuser);
  v.rintereses = ImporteIntereses;
  v.fcreacion = ahora_;
  v.insertedon = ahora_;
  if (AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "panama") v.scufe = CUFE;
  LogTiempo("TVentas Agregar Registro");
  TSentenciaSQL s = ConColumnasDadas(v.ObtenerSentenciaInsert(false), ColumnasVentaDadas);
  if (puntosDevueltos_)
    s = ConColumnaLeida(std::move(s), "ipuntosfidelizacion", puntosDevueltos_->Expresion, puntosDevueltos_->Valores);
  if (NumerarEnTransaccion)
    s = ConColumnaLeida(std::move(s), "idnumdoc",
                        "(SELECT COALESCE(MAX(CAST(idNumDoc AS INTEGER)), 0) + 1 FROM Ventas WHERE idPV = ? AND "
                        "idTipoDoc = ?)",
                        {TValor::Entero(LocalPOS.IdPVActual), TValor::Texto(TipoComprobante)});
  transaccion_.Agregar(std::move(s), "Ventas", "No se puede Agregar Venta: ");
  AgregarControlLimiteCredito(v.idcliente.ValueOrDefault());
  AgregarControlNotaDeCredito();
}

bool TCobrarVenta::ControlaLimiteCredito(const std::string& idCliente) const {
  return LimiteCreditoVerificado && EsVentaCredito() && TipoVenta == TTipoVenta::tvVenta &&
         LimiteCreditoVerificado->idCliente == idCliente;
}

bool TCobrarVenta::AutorizaAntesDeGuardar() const { return EsFacturaElectronica() || LocalPOS.iTipoPV == 2; }

void TCobrarVenta::AgregarControlLimiteCredito(const std::string& idCliente) {
  if (!ControlaLimiteCredito(idCliente)) return;
  // A voucher the tax agency authorised or the fiscal printer printed before
  // its write is stored whatever: refusing it would lose a legal document.
  // Its reservation (ReservarControlesEntreEstaciones) checked the limit
  // before it was authorised.
  if (AutorizaAntesDeGuardar()) return;
  // The sale just added counts in the customer's local rows: with what the
  // checked balance stood on besides them, less what the other stations
  // reserved of it while their vouchers are authorised, the account must
  // still be within the limit, to the cent.
  TSentenciaSQL s{"UPDATE Ventas SET id = id WHERE id = :idVenta AND round(:base + " + ExpresionSaldoLocalCliente(),
                  {TParametroSQL("idVenta", TValor::Texto(IdVenta)),
                   TParametroSQL("base", TValor::Real(LimiteCreditoVerificado->Base.ToDouble())),
                   TParametroSQL("idCliente", TValor::Texto(idCliente))}};
  if (ExisteTabla("ReservasCobro")) {
    s.Texto += " - IFNULL((SELECT SUM(R.rImporte) " + ReservasVivasDeOtras("C", ":idCliente") + "), 0)";
    s.Parametros.emplace_back("vence", FechaVencimientoReservas());
  }
  s.Texto += ", 2) >= 0";
  transaccion_.Agregar(std::move(s), "Ventas", "No se puede Agregar Venta: ", kLimiteCreditoCambiado);
}

Currency TCobrarVenta::ImporteACreditar() const {
  if (TipoVenta == TTipoVenta::tvNC) return TotalComprobante();
  if (TipoVenta != TTipoVenta::tvNCVenta || !dsRenglones || !dsRenglones->Active()) return Currency();
  // The exchange's credit note is made of its returned lines, those that sum
  // negative.
  Currency devuelto;
  TkbmMemTable& r = *dsRenglones;
  r.DisableControls();
  for (r.First(); !r.Eof(); r.Next()) {
    const Currency total = CampoMoneda(r, "rTotal");
    if (total < Currency()) devuelto -= total;
  }
  r.EnableControls();
  return devuelto;
}

std::string TCobrarVenta::RechazoImporteNotaDeCredito() {
  NotaDeCreditoVerificada.reset();
  if (TipoVenta == TTipoVenta::tvVenta || NCIdVenta.empty() || NCTipoDoc.empty() || NCNumero <= 0) return {};
  const auto f = LeerFilasComprobante(
      "Ventas",
      std::string("SELECT (SELECT rTotBruto FROM Ventas WHERE id = :idFactura), ") + kAcreditadoFactura +
          " AND id <> :idVenta)",
      {TParametroSQL("idFactura", TValor::Texto(NCIdVenta)), TParametroSQL("ncTipo", TValor::Texto(NCTipoDoc)),
       TParametroSQL("ncPV", TValor::Entero(NCPuntoVenta)), TParametroSQL("ncNumero", TValor::Entero(NCNumero)),
       TParametroSQL("idVenta", TValor::Texto(IdVenta))});
  // An invoice this database does not hold: nothing to compare with.
  if (f.empty() || f[0][0].EsNulo()) {
    LogDebug("Nota de crédito sin comprobante local " + NCIdVenta + ": no se controla su importe.");
    return {};
  }
  const Currency facturado = RedondearMoneda(Moneda(f[0][0]), 2);
  const Currency acreditado = RedondearMoneda(Moneda(f[0][1]), 2);
  const Currency nota = RedondearMoneda(ImporteACreditar(), 2);
  if (acreditado + nota <= facturado) {
    NotaDeCreditoVerificada = TNotaDeCreditoVerificada{IdVenta, NCIdVenta};
    return {};
  }
  const Currency resta = facturado > acreditado ? facturado - acreditado : Currency();
  char numero[32];
  std::snprintf(numero, sizeof numero, "%04d-%08d", NCPuntoVenta, NCNumero);
  return "No se puede emitir la nota de crédito: el comprobante " + NCTipoDoc + " " + numero + " es de $ " +
         FormatearMoneda(facturado) + " y ya tiene notas de crédito por $ " + FormatearMoneda(acreditado) +
         "; esta nota de $ " + FormatearMoneda(nota) + " lo superaría. Se puede acreditar hasta $ " +
         FormatearMoneda(resta) + ".";
}

void TCobrarVenta::AgregarControlNotaDeCredito() {
  if (!NotaDeCreditoVerificada || NotaDeCreditoVerificada->IdVenta != IdVenta || TipoVenta != TTipoVenta::tvNC) return;
  if (AutorizaAntesDeGuardar()) return;
  // The note's own row is in the sum: with it the invoice's notes must still
  // be within the invoice's total as stored then, to the cent.
  transaccion_.Agregar(
      {std::string("UPDATE Ventas SET id = id WHERE id = :idVenta AND round(") + kAcreditadoFactura +
           "), 2) <= round(IFNULL((SELECT rTotBruto FROM Ventas WHERE id = :idFactura), 0), 2)",
       {TParametroSQL("idVenta", TValor::Texto(IdVenta)),
        TParametroSQL("idFactura", TValor::Texto(NotaDeCreditoVerificada->IdFactura)),
        TParametroSQL("ncTipo", TValor::Texto(NCTipoDoc)), TParametroSQL("ncPV", TValor::Entero(NCPuntoVenta)),
        TParametroSQL("ncNumero", TValor::Entero(NCNumero))}},
      "Ventas", "No se puede Agregar Venta: ", kNotaDeCreditoExcedida);
}

void TCobrarVenta::GuardarVentasItemsMain() {
  TkbmMemTable& r = *dsRenglones;
  const bool rg = PercepcionRG532923 > Currency() && AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "argentina" &&
                  r.FindField("__TieneRG532923");
  for (r.First(); !r.Eof(); r.Next()) {
    const int32_t linea = r.FieldByName("idRenglon").AsInteger();
    const std::string idProducto = r.FieldByName("idProducto").AsString();
    const Currency cantidad = r.FieldByName("rCantidad").AsCurrency();
    const auto dada = LineasDadas ? LineasDadas->find(linea) : std::map<int32_t, TLineaDada>::const_iterator();
    const TLineaDada* propia = LineasDadas && dada != LineasDadas->end() ? &dada->second : nullptr;
    TVentasitems it;
    it.id = propia && !propia->IdItem.empty() ? propia->IdItem : NuevoGUID();
    it.idventa = IdVenta;
    it.idempresa = LocalPOS.idEmpresa;
    it.idtipodoc = TipoComprobante;
    it.idpv = LocalPOS.IdPVActual;
    if (!NumerarEnTransaccion) it.idnumdoc = NumeroComprobante;
    it.idnumlinea = linea;
    it.idproducto = idProducto;
    const std::string tipo = r.FieldByName("sTipoProducto").AsString();
    if (tipo == "S" || tipo == "s" || tipo == "U" || tipo == "u") it.sconcepto = r.FieldByName("sNombre").AsString();
    it.rcantidad = cantidad;
    it.rpreciou = CampoMoneda(r, "rPrecioU");
    it.rneto = CampoMoneda(r, "rNeto");
    it.rdescuentos = CampoMoneda(r, "rDescuentos");
    it.rpromociones = CampoMoneda(r, "rPromociones");
    it.rimpuestos = CampoMoneda(r, "rImpuestos");
    it.rporciva = CampoMoneda(r, "rPorcIVA");
    it.rporcdgr = CampoMoneda(r, "rPorcDGR");
    it.rtotal = CampoMoneda(r, "rTotal");
    it.rcostou = CampoMoneda(r, "rCostoU");
    if (TieneCampo(&r, "rValorIVA")) it.rvaloriva = CampoMoneda(r, "rValorIVA");
    it.rvalorimpinterno = CampoMoneda(r, "rValorImpInterno") * cantidad;
    if (rg && !r.FieldByName("__TieneRG532923").IsNull() && r.FieldByName("__TieneRG532923").AsInteger() > 0) {
      const Currency iva = CampoMoneda(r, "rPorcIVA");
      if (iva == Currency::FromInt(21))
        it.rporcotrosimpuestos = Currency::FromInt(3);
      else if (iva == Currency::FromRaw(105000))
        it.rporcotrosimpuestos = Currency::FromRaw(15000);
    }
    if (TieneCampo(&r, "sComentario") && !r.FieldByName("sComentario").IsNull())
      it.scomentario = r.FieldByName("sComentario").AsString();
    if (TieneCampo(&r, "rIIBB")) it.rvalordgr = CampoMoneda(r, "rIIBB");
    if (TieneCampo(&r, "rPercepcionIVA")) it.rvalorpercepiva = CampoMoneda(r, "rPercepcionIVA");
    it.soperadorcreacion = ExtraerUsuario(LocalPOS.lastuser);
    it.fcreacion = ahora_;
    it.insertedon = ahora_;
    TSentenciaSQL s = ConColumnasDadas(it.ObtenerSentenciaInsert(false), propia ? &propia->Columnas : nullptr);
    if (NumerarEnTransaccion)
      s = ConColumnaLeida(std::move(s), "idnumdoc", "(SELECT idNumDoc FROM Ventas WHERE id = ?)",
                          {TValor::Texto(IdVenta)});
    transaccion_.Agregar(std::move(s), "VentasItems", "No se puede Agregar VentaItem: ");

    if (idProducto.empty()) continue;  // the interest line and generic items move no stock
    AgregarStock(idProducto, cantidad);
    ProcesarComposicion(idProducto, cantidad, linea, false);

    if (LineasDadas) {
      // The caller's option rows: each moves its product by the quantity
      // given for the line, and its own recipe by the line's quantity.
      for (const TOpcionDada& o : propia ? propia->Opciones : std::vector<TOpcionDada>()) {
        AgregarVentaStock(o.IdProducto, linea, o.Cantidad, true, o.Id, &o.Columnas);
        if (!o.MueveStock || o.IdProducto.empty()) continue;
        AgregarStock(o.IdProducto, o.Cantidad);
        ProcesarComposicion(o.IdProducto, cantidad, linea, true);
      }
      continue;
    }
    // The options chosen on the line live in its line object; a line that
    // says it has options but whose object cannot be found is an error, not
    // a silent loss of their stock.
    const std::string nombre = NombreRengVentas(r, LocalPOS.bAgruparProductosIdenticos);
    TRengVentas* objeto = Pantalla.BuscarRengVentas ? Pantalla.BuscarRengVentas(nombre) : nullptr;
    LogDebug("Buscando componente: " + nombre +
             " (frmMain assigned: " + (Pantalla.BuscarRengVentas ? "True" : "False") + ")");
    if (objeto) {
      LogDebug("Componente encontrado: " + nombre + ", Opcionales.Count=" + std::to_string(objeto->Opcionales.size()));
      if (!objeto->Opcionales.empty()) ProcesarOpcionales(objeto->Opcionales, cantidad, linea);
    } else {
      LogDebug("Componente NO encontrado: " + nombre);
      const TField* tiene = r.FindField("__TieneOpcionales");
      if (tiene && !tiene->IsNull() && tiene->AsInteger() > 0)
        throw Exception("No se puede Agregar VentaStock: no se encontraron los opcionales del renglón " + nombre + ".");
    }
  }
}

std::string TextoTransferenciaMPTomada(const std::string& referencia) {
  return "La transferencia de Mercado Pago " + referencia +
         " ya está registrada como pago de otra venta (otra estación la tomó mientras se cobraba esta). La venta no "
         "se guardó: cóbrela con otra transferencia o con otro medio de pago.";
}

void TCobrarVenta::GuardarMovimientoDeCajaMain(bool ConImportes) {
  AgregarMovimientosDeCaja(ConImportes);
  ConfirmarComprobante();
  ImprimirCuponesMercadoPago();
}

void TCobrarVenta::AgregarMovimientosDeCaja(bool ConImportes) {
  const TListaTarjetas& pagos = Pagos ? *Pagos : ListaTarjetas;
  auto M = [](Currency c) { return FormatearMoneda(c); };
  const std::string totales = M(Total) + " Tarjeta=" + M(CobroTarjeta) + " MP=" + M(MontoCashOut + CobroMercadoPago) +
                              " Fiserv=" + M(CobroPinPad) + " Unicobros=" + M(CobroUnicobros) +
                              " Payway=" + M(CobroPayway) + " Clover=" + M(CobroClover) + " Cheque=" + M(CobroCheque) +
                              " Transferencia=" + M(CobroTransferencia) + " GiftCard=" + M(MontoGiftCard) +
                              " Bind=" + M(CobroQRBind) + " SuperPos=" + M(CobroSuperPos);
  // A cash sale of this checkout ("CDO") writes its cash rows even when the
  // company's sale conditions name cash otherwise: a paid sale is never
  // stored without its cash.
  if (!EsVentaContado() && !EsCondicionVentaContado(CondicionVenta)) {
    LogDebug("Cobrando Venta idCondVenta<>CDO Total=" + totales);
  } else {
    LogDebug("Cobrando Venta idCondVenta=CDO Total=" + totales);
    std::string idCaja = IdCaja;
    if (idCaja.empty()) ObtenerIdCajaAbierta(idCaja);
    const auto tipos = LeerFilasComprobante("TiposMovCaja", "SELECT MIN(id) FROM TiposMovCaja WHERE iTipo = 1", {});
    std::string idTipo = tipos.empty() ? "" : Texto(tipos[0][0]);
    std::string sTipo = "Venta Contado";
    if (!idTipo.empty()) {
      const auto n = LeerFilasComprobante("TiposMovCaja", "SELECT sTipoMovCaja FROM TiposMovCaja WHERE id = ?",
                                          {TParametroSQL(1, TValor::Texto(idTipo))});
      if (!n.empty() && !Texto(n[0][0]).empty()) sTipo = Texto(n[0][0]);
    }
    const std::string observacion = "Venta a " + Campo(dsClientes, "sRazonSocial");
    const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
    if (TMovcaja::ListaColumnas().Vacia()) TMovcaja::ListaColumnas().Refrescar();
    const bool conRefPago = TMovcaja::ListaColumnas().Contiene("sRefPago");
    const std::string refPago = RecortarBlancos(ReferenciaPago);

    // One row: the amount A signed by the voucher (a sale gives positive
    // movements, a credit note negative ones).
    auto fila = [&](Currency A, bool siempreConImporte, const std::string& condPago, const std::string* ref,
                    const TTarjetas* detalles, const std::string& idCuotas) {
      TMovcaja m;
      m.id = NuevoGUID();
      m.idempresa = LocalPOS.idEmpresa;
      m.idpv = LocalPOS.IdPVActual;
      m.idcaja = idCaja;
      m.fmovimiento = ahora_;
      m.fcreacion = ahora_;
      m.insertedon = ahora_;
      m.rimporte = (ConImportes || siempreConImporte) ? A * static_cast<int64_t>(-iAplicStock) : Currency();
      if (!idTipo.empty()) m.idtipomovcaja = idTipo;
      m.stipomovcaja = sTipo;
      m.bmovimientoauto = std::string("T");
      m.banulado = std::string("F");
      m.sobservacion = observacion;
      m.idventa = IdVenta;
      m.soperadorcreacion = operador;
      m.scodcliente = CodigoAfiliado;
      m.scondpago = condPago;
      if (ref && conRefPago) m.srefpago = *ref;
      if (!idCuotas.empty()) m.idcuotasxcondpago = idCuotas;
      if (detalles) {
        m.icuotas = detalles->Cuotas;
        m.starjeta = detalles->NombreTarjeta;
        m.sestado = detalles->Estado;
        m.facreditacion = detalles->FechaAcreditacion;
        m.rmontoacreditado = detalles->MontoAcreditado;
        m.rcomision = detalles->Comision;
        m.rimpuestos = detalles->Impuestos;
        m.slast4digits = detalles->NumerosTarjeta;
        m.slote = detalles->Lote;
        m.scupon = detalles->Cupon;
        m.sterminal = detalles->Terminal;
      }
      transaccion_.Agregar(m.ObtenerSentenciaInsert(false), "MovCaja", "No se puede Agregar MovCaja: ");
      return m.id.ValueOrDefault();
    };
    // A Mercado Pago transfer is offered while no cash movement holds its
    // reference, and another station may offer and take it meanwhile. The
    // sale's transaction checks it again, after this sale's row: no other
    // sale's movement may hold it, or the whole sale is refused. A voucher
    // the tax agency authorised or the fiscal printer printed before its
    // write is stored whatever: refusing it would lose a legal document; its
    // reservation (ReservarControlesEntreEstaciones) checked the transfer
    // before it was authorised.
    const bool controlarTransferencias = conRefPago && TipoVenta == TTipoVenta::tvVenta && !AutorizaAntesDeGuardar();
    // Nor may another station hold it reserved while its voucher is
    // authorised.
    const bool conReservas = controlarTransferencias && ExisteTabla("ReservasCobro");
    const auto transferenciaSinOtraVenta = [&](const std::string& idMovimiento, const std::string& ref) {
      TSentenciaSQL s{
          "UPDATE MovCaja SET id = id WHERE id = :id AND NOT EXISTS (SELECT 1 FROM MovCaja WHERE sRefPago = "
          ":ref AND IFNULL(idVenta, '') <> :idVenta)",
          {TParametroSQL("id", TValor::Texto(idMovimiento)), TParametroSQL("ref", TValor::Texto(ref)),
           TParametroSQL("idVenta", TValor::Texto(IdVenta))}};
      if (conReservas) {
        s.Texto += " AND NOT EXISTS (SELECT 1 " + ReservasVivasDeOtras("T", ":ref") + ")";
        s.Parametros.emplace_back("vence", FechaVencimientoReservas());
      }
      transaccion_.Agregar(std::move(s), "MovCaja", "No se puede Agregar MovCaja: ", TextoTransferenciaMPTomada(ref));
    };
    // The box was read before the sale's transaction: another station may
    // have closed it since (its closing opens the next one). Checked inside
    // the write, this sale's movements then go to the box of the same point
    // of sale open now, never into a closed box no closing counts.
    const auto cajaAbiertaAlEscribir = [&] {
      const std::string abierta =
          "SELECT c.id FROM Cajas c WHERE c.fCierre IS NULL AND c.idPV = (SELECT idPV FROM Cajas WHERE id = ?) "
          "ORDER BY datetime(c.fInicio) DESC LIMIT 1";
      TParametrosSQL p;
      for (const std::string& v : {idCaja, IdVenta, idCaja, idCaja, idCaja})
        p.emplace_back(static_cast<int>(p.size()) + 1, TValor::Texto(v));
      transaccion_.Agregar({"UPDATE MovCaja SET idCaja = (" + abierta +
                                ") WHERE idVenta = ? AND idCaja = ? AND EXISTS (SELECT 1 FROM Cajas WHERE id = ? AND "
                                "fCierre IS NOT NULL) AND EXISTS (" +
                                abierta + ")",
                            p},
                           "MovCaja", "No se puede Agregar MovCaja: ");
    };

    if (MovimientosDados) {
      for (const TMovimientoDado& d : *MovimientosDados)
        fila(d.Importe, true, d.CondPago, nullptr, nullptr, "");
      cajaAbiertaAlEscribir();
      return;
    }
    // One row per payment line other than cash and the gift card, each with
    // its own amount and details; a medium without a name of its own is
    // recorded under the line's code. The gift card's line is the collection
    // screen's copy of MontoGiftCard, whose one row is written last.
    Currency N;
    for (const auto& p : pagos) {
      const TTarjetas& t = *p;
      if (t.Tipo == "efectivo" || t.Tipo == "giftcard") continue;
      const std::string tipo = t.Tipo;
      const std::string lineaRef = refPago.empty() ? t.Referencia : refPago;
      std::string cond = t.Codigo.empty() ? t.Nombre : t.Codigo;
      const std::string* ref = &lineaRef;
      const TTarjetas* detalles = &t;
      std::string cuotas = t.idCuotas;
      if (tipo == "cheque" || tipo == "transferencia") {
        cond = tipo == "cheque" ? "CHEQUE" : "TRANSFERENCIA";
        ref = &t.Referencia;
        detalles = nullptr;
        cuotas.clear();
      } else if (tipo == "FDE" || tipo == "FCR" || tipo == "FQR") {
        detalles = nullptr;
        cuotas.clear();
      } else if (AMinusculas(tipo) == "clover") {
        cuotas.clear();
      } else if (tipo.rfind("pagar", 0) == 0) {
        cond = t.Nombre;
        ref = &ReferenciaPago;
      } else if (tipo == "qrbind" || tipo == "superpos") {
        cond = tipo == "qrbind" ? "QR BIND" : "PVS - SUPERPOS";
        ref = &ReferenciaPago;
        detalles = nullptr;
        cuotas.clear();
      } else if (tipo == "unicobros" || tipo == "payway" || tipo == "mercadopago") {
        cond = tipo == "unicobros" ? "UNICOBROS" : tipo == "payway" ? "PAYWAY" : "MERCADO PAGO";
        ref = &ReferenciaPago;
      }
      const std::string idMovimiento = fila(t.TotalConCoeficiente, false, cond, ref, detalles, cuotas);
      if (t.TransferenciaMP && controlarTransferencias && !RecortarBlancos(t.Referencia).empty())
        transferenciaSinOtraVenta(idMovimiento, t.Referencia);
      N += t.TotalConCoeficiente;
    }
    if (MontoCashOut > Currency()) {
      fila(MontoCashOut, false, "MERCADO PAGO CASH OUT", &ReferenciaPago, nullptr, "");
      N += MontoCashOut;
    }
    N += MontoGiftCard;
    // The affiliate code: the reference of the last cash line.
    for (const auto& p : pagos)
      if (p->Tipo == "efectivo") CodigoAfiliado = p->Referencia;
    const Currency total = Abs(Total);
    if (total - N >= Currency::FromRaw(500)) {
      Currency A = CobroEfectivo - Vuelto;
      if (A > total || N == Currency()) A = total;
      fila(A, true, "EFECTIVO", &CodigoAfiliado, nullptr, "");
    }
    if (MontoGiftCard > Currency())
      fila(MontoGiftCard, false, "GIFTCARD (" + (GiftCard ? GiftCard->scodigo.ValueOrDefault() : std::string()) + ")",
           nullptr, nullptr, "");
    cajaAbiertaAlEscribir();
  }

}

void TCobrarVenta::ReservarControlesEntreEstaciones() {
  reservasTomadas_ = false;
  if (!AutorizaAntesDeGuardar() || TipoVenta != TTipoVenta::tvVenta) return;
  const std::string idCliente = Campo(dsClientes, "id");
  const bool credito = ControlaLimiteCredito(idCliente);
  // The transfers the write would check (AgregarMovimientosDeCaja): the
  // Mercado Pago transfer lines of a sale whose cash rows are written.
  std::vector<std::string> transferencias;
  if (!MovimientosDados && (EsVentaContado() || EsCondicionVentaContado(CondicionVenta))) {
    if (TMovcaja::ListaColumnas().Vacia()) TMovcaja::ListaColumnas().Refrescar();
    if (TMovcaja::ListaColumnas().Contiene("sRefPago"))
      for (const auto& p : Pagos ? *Pagos : ListaTarjetas)
        if (p->TransferenciaMP && !RecortarBlancos(p->Referencia).empty()) transferencias.push_back(p->Referencia);
  }
  if (!credito && transferencias.empty()) return;
  if (!ExisteTabla("ReservasCobro")) CrearTablaReservasCobro();

  const TValor creacion = TValor::Texto(FechaAISO(Now()));
  const TValor vence = FechaVencimientoReservas();
  const TValor id = TValor::Texto(IdVenta);
  const char* const prefijo = "No se puede reservar el cobro: ";
  TTransaccionComprobante t;
  // What no longer holds goes first: this sale's own from an earlier try,
  // a station's that stopped before its write, one whose sale is stored.
  t.Agregar({"DELETE FROM ReservasCobro WHERE idVenta = :idVenta OR fCreacion <= :vence OR EXISTS (SELECT 1 FROM "
             "Ventas V WHERE V.id = ReservasCobro.idVenta)",
             {TParametroSQL("idVenta", id), TParametroSQL("vence", vence)}},
            "ReservasCobro", prefijo);
  // A transfer is free while no other sale's cash movement holds it and no
  // other station reserved it.
  for (const std::string& ref : transferencias)
    t.Agregar({"INSERT INTO ReservasCobro (id, idVenta, sTipo, sClave, rImporte, fCreacion) SELECT :id, :idVenta, "
               "'T', :ref, 0, :creacion WHERE NOT EXISTS (SELECT 1 FROM MovCaja WHERE sRefPago = :ref AND "
               "IFNULL(idVenta, '') <> :idVenta) AND NOT EXISTS (SELECT 1 " +
                   ReservasVivasDeOtras("T", ":ref") + ")",
               {TParametroSQL("id", TValor::Texto(NuevoGUID())), TParametroSQL("idVenta", id),
                TParametroSQL("ref", TValor::Texto(ref)), TParametroSQL("creacion", creacion),
                TParametroSQL("vence", vence)}},
              "ReservasCobro", prefijo, TextoTransferenciaMPTomada(ref));
  // The credit: what the checked balance stood on, the customer's local
  // rows as they are now, less the other stations' reservations and this
  // sale (its row's balance, as AgregarFilaVenta writes it), within the
  // limit to the cent.
  if (credito) {
    const Currency saldo = EsCondicionVentaContado(CondicionVenta) || PedidoFacturado ? Currency() : TotalComprobante();
    const Currency importe = -(saldo * static_cast<int64_t>(iAplicStock));
    t.Agregar({"INSERT INTO ReservasCobro (id, idVenta, sTipo, sClave, rImporte, fCreacion) SELECT :id, :idVenta, "
               "'C', :idCliente, :importe, :creacion WHERE round(:base + " +
                   ExpresionSaldoLocalCliente() + " - IFNULL((SELECT SUM(R.rImporte) " +
                   ReservasVivasDeOtras("C", ":idCliente") + "), 0) - :importe, 2) >= 0",
               {TParametroSQL("id", TValor::Texto(NuevoGUID())), TParametroSQL("idVenta", id),
                TParametroSQL("idCliente", TValor::Texto(idCliente)),
                TParametroSQL("importe", TValor::Real(importe.ToDouble())), TParametroSQL("creacion", creacion),
                TParametroSQL("base", TValor::Real(LimiteCreditoVerificado->Base.ToDouble())),
                TParametroSQL("vence", vence)}},
              "ReservasCobro", prefijo, kLimiteCreditoCambiado);
  }
  t.Confirmar();
  reservasTomadas_ = true;
}

void TCobrarVenta::LiberarReservasEntreEstaciones() {
  if (!reservasTomadas_) return;
  reservasTomadas_ = false;
  // A reservation left behind holds until it is no longer live: the
  // failure is logged, the checkout's own error goes on.
  try {
    TTransaccionComprobante t;
    t.Agregar({"DELETE FROM ReservasCobro WHERE idVenta = ?", {TParametroSQL(1, TValor::Texto(IdVenta))}},
              "ReservasCobro", "No se puede liberar la reserva del cobro: ");
    t.Confirmar();
  } catch (const std::exception& e) {
    LogErrorRutina("LiberarReservasEntreEstaciones", e.what());
  }
}

void TCobrarVenta::ConfirmarComprobante() {
  // The voucher, whole, in one transaction; the screen's products after it.
  transaccion_.Confirmar();
  idGuardado_ = IdVenta;
  guardado_ = true;
  AplicarStockEnMemoria();
}

void TCobrarVenta::ImprimirCuponesMercadoPago() {
  if (!LocalPOS.ImprimirCuponPago || !EnlacesCobro.ImprimirCuponPago) return;
  for (const auto& p : Pagos ? *Pagos : ListaTarjetas) {
    if (p->Tipo != "mercadopago" || EsBlanco(p->Referencia)) continue;
    // The voucher is stored: a coupon that cannot be printed must not undo
    // it nor stop its ticket.
    try {
      EnlacesCobro.ImprimirCuponPago(*this, p->Referencia);
    } catch (const std::exception& e) {
      LogErrorRutina("GuardarMovimientoDeCajaMain/ImprimirCuponMercadoPago", e.what());
    }
  }
}

void TCobrarVenta::AplicarStockEnMemoria() {
  auto cambios = std::move(stockEnMemoria_);
  stockEnMemoria_.clear();
  if (!dsProductos || !dsProductos->Active() || !dsProductos->FindField("rStock")) return;
  TkbmMemTable& p = *dsProductos;
  const bool filtrado = p.Filtered();
  const auto marca = p.IsEmpty() ? 0 : p.GetBookmark();
  p.SetFiltered(false);
  for (const auto& [id, delta] : cambios) {
    try {
      if (!p.Locate("id", {TValor::Texto(id)})) continue;
      p.Edit();
      p.FieldByName("rStock").SetAsCurrency(p.FieldByName("rStock").AsCurrency() + delta);
      p.Post();
    } catch (...) {
      if (p.State() == TDataSetState::dsEdit) p.Cancel();
      LogExcepcion("AplicarStockEnMemoria/" + id);  // the database holds the truth
    }
  }
  p.SetFiltered(filtrado);
  if (marca && p.BookmarkValid(marca)) p.GotoBookmark(marca);
}
