#include "restserver/uVentaEnMain.h"

#include <memory>
#include <optional>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uPurga.h"
#include "data/uRegistrosLocales.h"
#include "data/uTotalesCaja.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidoJSON.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uMensajesHTTP.h"
#include "restserver/uVentaDelClienteHTTP.h"
#include "restserver/uVentaHTTP.h"
#include "restserver/uhttp.h"
#include "sale/uRenglonesVenta.h"

namespace {

const char* const kSinPermisos = "No tiene permisos para usar el endpoint.";
const char* const kSinCliente = "No se pudo encontrar el cliente de la venta.";
const char* const kImprimiendo = "Ya se esta imprimiendo un documento. Intente mas tarde.";

const ordered_json& Requerido(const ordered_json& j, const char* nombre) {
  if (!j.is_object() || !j.contains(nombre)) throw Exception(std::string("Falta el dato ") + nombre);
  return j[nombre];
}

bool Bandera(const ordered_json& j, const char* nombre) {
  const ordered_json& v = Requerido(j, nombre);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) return AMinusculas(v.get<std::string>()) == "true";
  if (v.is_number()) return v.get<double>() != 0;
  throw Exception(std::string("Valor inválido para ") + nombre);
}

Currency Importe(const ordered_json& j, const char* nombre) {
  const auto n = NumeroMiembro(Requerido(j, nombre));
  if (!n) throw Exception(std::string("Importe inválido en ") + nombre);
  return Currency::FromDouble(*n);
}

// A whole number of the client's that an int holds; anything else is
// refused rather than turned into some other number.
int32_t Entero32(double n, const char* nombre) {
  if (!(n > -2147483649.0 && n < 2147483648.0)) throw Exception(std::string("Valor inválido para ") + nombre);
  return static_cast<int32_t>(n);
}

std::string TextoOpcional(const ordered_json& j, const char* nombre) {
  return j.contains(nombre) && !j[nombre].is_null() ? TextoMiembro(j[nombre]) : std::string();
}

TReglasCopia ReglasExactas(std::vector<std::string> omitir) {
  TReglasCopia r;
  r.Omitir = std::move(omitir);
  r.NumeroInvalidoEsError = true;
  return r;
}

// The request after the pairing check (both members removed).
ordered_json Solicitud(TTCPHttpThrd& hilo, const std::string& texto) {
  ordered_json j = TextoAJson(texto);
  if (!j.is_object() || !j.contains("param_codigo") || !j.contains("param_idvendedor") ||
      !hilo.ValidarCodigoEmparejamiento(TextoMiembro(j["param_idvendedor"]), TextoMiembro(j["param_codigo"])))
    throw Exception(kSinPermisos);
  j.erase("param_codigo");
  j.erase("param_idvendedor");
  return j;
}

// What one call of either routine reads of the request.
struct TVentaSolicitada {
  bool Grabar = false, Imprimir = false, NotaCredito = false;
  int Mesa = 0, Comensales = 0;
  std::string IdPedido, IdVendedor, CondPagoSolicitud;
  Currency Efectivo, MercadoPago, Credito, Total;
  const ordered_json* Venta = nullptr;
  const ordered_json* Items = nullptr;
  const ordered_json* Detalle = nullptr;
};

TVentaSolicitada Leer(const ordered_json& j, bool conCondPago) {
  TVentaSolicitada s;
  s.Grabar = Bandera(j, "bgrabarventa");
  s.Imprimir = Bandera(j, "bimprimir");
  s.NotaCredito = Bandera(j, "bnotadecredito");
  Bandera(j, "bventacredito");
  s.Mesa = MesaDeMiembro(Requerido(j, "imesa"));
  if (j.contains("icomensales") && !j["icomensales"].is_null()) {
    const std::optional<double> comensales = NumeroMiembro(j["icomensales"]);
    s.Comensales = comensales ? Entero32(*comensales, "icomensales") : 0;
  }
  s.IdVendedor = TextoOpcional(j, "idvendedor");
  s.IdPedido = TextoOpcional(j, "idpedido");
  s.Efectivo = Importe(j, "refectivo");
  s.MercadoPago = Importe(j, "rmercadopago");
  s.Credito = Importe(j, "rcredito");
  s.Total = Importe(j, "rtotal");
  if (conCondPago) s.CondPagoSolicitud = TextoMiembro(Requerido(j, "scondpago"));
  s.Venta = &Requerido(j, "venta");
  s.Items = &Requerido(j, "ventaitems");
  if (!s.Venta->is_object()) throw Exception("\"venta\" no es un objeto");
  if (!s.Items->is_array()) throw Exception("\"ventaitems\" no es una lista");
  static const ordered_json kVacio = ordered_json::array();
  s.Detalle = j.contains("detalle") ? &j["detalle"] : &kVacio;
  return s;
}

// The sale row of "venta", every member by name, with the station's values.
TFilaPedido FilaVenta(const ordered_json& venta) {
  TFilaPedido v = FilaNuevaPedido("Ventas");
  CopiarMiembrosAFila(venta, v, ReglasExactas({"insertedon", "updatedon", "deletedon"}));
  v.PonerEntero("idPV", LocalPOS.IdPVActual);
  if (!LocalPOS.idDeposito.empty()) v.PonerTexto("idDeposito", LocalPOS.idDeposito);
  if (!LocalPOS.idSucursal.empty()) v.PonerTexto("idSucursal", LocalPOS.idSucursal);
  return v;
}

std::unique_ptr<TFilaPedido> Cliente(const std::string& id) {
  if (id.empty()) return nullptr;
  auto filas = LeerFilasPedido("Clientes", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
  if (filas.empty()) return nullptr;
  return std::make_unique<TFilaPedido>(std::move(filas.front()));
}

// The stock sign of a stored sale: -1 a sale, 1 a credit note. Without it
// the cash rows would be of 0.00, so the request is refused.
void VerificarAplicStock(const ordered_json& venta) {
  const ordered_json* a = MiembroSinCaso(venta, "iaplicstock");
  const std::optional<double> n = a && !a->is_null() ? NumeroMiembro(*a) : std::nullopt;
  if (!n || (*n != 1 && *n != -1))
    throw Exception("La venta debe indicar \"iaplicstock\": -1 para una venta, 1 para una nota de crédito.");
}

// The client's items and option rows read as the row tables read them: a
// member that names no column, or a number that does not read, is refused
// before anything is written. Each item's columns, and those of its option
// rows, in order, are what the writer stores as the client's.
struct TColumnasItem {
  TCobrarVenta::TColumnasDadas Item;
  std::vector<TCobrarVenta::TColumnasDadas> Opciones;
};
std::vector<TColumnasItem> VerificarItems(const TVentaSolicitada& s) {
  std::vector<TColumnasItem> r;
  for (const auto& e : *s.Items) {
    if (!e.is_object()) throw Exception("No se puede actualizar el registro local con el item. no es un objeto");
    TFilaPedido it = FilaNuevaPedido("VentasItems");
    CopiarMiembrosAFila(e, it, ReglasExactas({"opcionales", "insertedon", "updatedon", "deletedon"}));
    // An item belongs to the sale it is sent with, numbered with it.
    TColumnasItem& c = r.emplace_back();
    c.Item = ColumnasDeFila(it, {"idVenta", "idPV", "idNumDoc"});
    if (!e.contains("opcionales") || !e["opcionales"].is_array()) continue;
    for (const auto& o : e["opcionales"]) {
      TFilaPedido st = FilaNuevaPedido("VentasStock");
      TReglasCopia reglas = ReglasExactas({"insertedon", "updatedon", "deletedon"});
      reglas.NumeroInvalidoEsError = false;
      CopiarMiembrosAFila(o, st, reglas);
      if (o.is_object()) c.Opciones.push_back(ColumnasDeFila(st, {"idVenta"}));
    }
  }
  return r;
}

// Sale, items, stock, loyalty and, for a cash sale, the route's cash rows
// (card, Mercado Pago, the cash remainder), written by the checkout's one
// writer into the cash box `caja` (the open one when empty), the caller's
// own statements `antes` first and `despues` last, one transaction. Every
// column the client sent for the sale, its items and option rows is stored
// as sent.
void EscribirVentaSolicitada(const TFilaPedido& v, const TVentaSolicitada& s, const TFilaPedido& cliente,
                             const std::string& caja, const TCobrarVenta::TSentenciasPropias& antes = {},
                             const TCobrarVenta::TSentenciasPropias& despues = {}) {
  const std::vector<TColumnasItem> columnas = VerificarItems(s);
  TVentaDelCliente venta;
  PrepararVentaDelCliente(venta, *s.Venta, *s.Items, &cliente, s.IdVendedor, v.Texto("idTipoDoc"), s.Mesa,
                          s.Comensales);
  // The station numbers the sale and gives its branch and warehouse.
  venta.ColumnasVenta = ColumnasDeFila(v, {"idNumDoc", "idPV", "idDeposito", "idSucursal"});
  for (size_t i = 0; i < columnas.size() && i < venta.LineaDeItem.size(); ++i) {
    TCobrarVenta::TLineaDada& l = venta.Lineas[venta.LineaDeItem[i]];
    l.Columnas = columnas[i].Item;
    for (size_t k = 0; k < l.Opciones.size() && k < columnas[i].Opciones.size(); ++k)
      l.Opciones[k].Columnas = columnas[i].Opciones[k];
  }
  const std::string tarjeta =
      s.Credito > Currency() ? ObtenerValorTabla("sDescripcion", "TiposCondPago", "sCondPago = ?",
                                                 {TParametroSQL(1, TValor::Texto(v.Texto("sCondPago")))})
                             : std::string();
  MovimientosDeLaVenta(venta, s.Total, s.Credito, s.MercadoPago, tarjeta);
  venta.Cobro.IdCaja = caja;
  venta.Cobro.EscribirVenta(true, true, antes, despues);
  LogTiempo("Venta guardada OK con tipo: " + v.Texto("idTipoDoc") + ", items: " + std::to_string(s.Items->size()));
}

// A stored sale taken back whole, one transaction: the stock its items and
// stock rows moved, its loyalty movement, its rows.
void DeshacerVentaGuardada(const std::string& id) {
  try {
    TEscrituraPedidoHTTP w;
    const TParametroSQL p(1, TValor::Texto(id));
    for (const char* t : {"VentasItems", "VentasStock"})
      w.Sentencia("Productos",
                  std::string("UPDATE Productos SET rStock = rStock - (SELECT SUM(s.rCantidad) FROM ") + t +
                      " s WHERE s.idVenta = ?1 AND s.idProducto = Productos.id) * (SELECT iAplicStock FROM Ventas "
                      "WHERE id = ?1) WHERE id IN (SELECT idProducto FROM " + t + " WHERE idVenta = ?1)",
                  {p}, "No se puede devolver el stock. ");
    if (ObtenerValorTablaInt("count(*)", "sqlite_master", "type = 'table' AND name = 'Movpuntos' COLLATE NOCASE",
                             {}) > 0)
      w.Sentencia("Movpuntos", "DELETE FROM Movpuntos WHERE idMovimiento = ?", {p}, "No se pueden borrar los puntos. ");
    w.Confirmar();
  } catch (const std::exception& e) {
    LogTiempo("DeshacerVentaGuardada: " + MensajeParaRegistro(e));
  }
  BorrarVentaLocal(id);
}

// The customer as the checkout reads it, one row.
void TablaCliente(TkbmMemTable& t, const TFilaPedido& c) {
  static const char* const kColumnas[] = {"id", "sRazonSocial", "sCondicionIVA", "sCUIT", "sDocumento", "sDomicilio",
                                          "sCodCliente"};
  for (const char* n : kColumnas) t.AddFieldDef(n, TFieldType::ftString, 200);
  t.CreateTable();
  std::vector<TValor> fila;
  for (const char* n : kColumnas) fila.push_back(TValor::Texto(c.Texto(n)));
  t.AppendRecord(fila);
}

// The active sellers for the kitchen order's and the voucher's seller lines,
// positioned on the request's "idvendedor"; empty when it names none.
void TablaVendedores(TkbmMemTable& t, const std::string& idVendedor) {
  static const char* const kColumnas[] = {"id", "sCodVendedor", "sApellido", "sNombre"};
  for (const char* n : kColumnas) t.AddFieldDef(n, TFieldType::ftString, 200);
  t.CreateTable();
  if (idVendedor.empty()) return;
  const auto filas = LeerFilasPedido("Vendedores", "DeletedOn IS NULL AND (bActivo = 'T' OR id = ?) ORDER BY rowid",
                                     {TParametroSQL(1, TValor::Texto(idVendedor))});
  for (const TFilaPedido& f : filas) {
    std::vector<TValor> fila;
    for (const char* n : kColumnas) fila.push_back(TValor::Texto(f.Texto(n)));
    t.AppendRecord(fila);
  }
  if (!t.Locate("id", {TValor::Texto(idVendedor)})) LogTiempo("Vendedor no encontrado: " + idVendedor);
}

// The printed sale lines: amounts of "ventaitems", texts of "detalle".
void LlenarRenglones(TkbmMemTable& r, const TVentaSolicitada& s) {
  if (s.Detalle->size() < s.Items->size()) throw Exception("\"detalle\" tiene menos elementos que \"ventaitems\"");
  for (size_t i = 0; i < s.Items->size(); ++i) {
    const ordered_json& it = (*s.Items)[i];
    const ordered_json& d = (*s.Detalle)[i];
    r.Append();
    r.FieldByName("idRenglon").SetAsFloat(static_cast<double>(i));
    r.FieldByName("idProducto").SetAsString(TextoOpcional(it, "idproducto"));
    for (const char* n : {"snombre", "sleyendaticket", "bpromocionconimpuestos"})
      r.FieldByName(n).SetAsString(TextoMiembro(Requerido(d, n)));
    for (const char* n : {"rtotal", "rdescuentos", "rpromociones", "rvalorimpinterno", "rporciva", "rporcdgr", "rneto",
                          "rcantidad", "rpreciou"})
      r.FieldByName(n).SetAsFloat(NumeroMiembro(Requerido(it, n)).value_or(0));
    r.Post();
  }
}

// The checkout object of the request's sale: header values, customer, lines.
void PrepararCobro(TCobrarVenta& c, const TFilaPedido& v, const TVentaSolicitada& s, const TFilaPedido& cliente) {
  c.SinPreguntas = true;
  c.Total = s.Total;
  c.CobroEfectivo = s.Efectivo;
  c.CobroTarjeta = s.Credito;
  c.CobroMercadoPago = s.MercadoPago;
  c.Neto = Currency::FromDouble(v.Numero("rTotNeto"));
  c.Descuentos = Currency::FromDouble(v.Numero("rTotDescuento"));
  c.Promociones = Currency::FromDouble(v.Numero("rTotPromociones"));
  c.Impuestos = Currency::FromDouble(v.Numero("rTotImpuestos"));
  c.IdVenta = v.Texto("id");
  c.TipoComprobante = v.Texto("idTipoDoc");
  c.CondicionVenta = v.Texto("sCondVenta");
  c.iAplicStock = Entero32(v.Numero("iAplicStock"), "iaplicstock");
  c.CondicionPago = v.Texto("sCondPago");
  c.PuntoVenta = std::to_string(LocalPOS.IdPVActual);
  c.NumeroComprobante = Entero32(v.Numero("idNumDoc"), "idnumdoc");
  c.NombreCliente = cliente.Texto("sRazonSocial");
  c.Comensales = s.Comensales;
  c.Mesa = s.Mesa;
  c.TipoVenta = TTipoVenta::tvVenta;
  c.VentaACredito = false;
}

// The checkout object of a printed sale with the customer and lines it reads.
struct TCobroImpreso {
  TkbmMemTable Clientes, Renglones, Vendedores;
  TCobrarVenta Cobro;
  TCobroImpreso(const TFilaPedido& v, const TVentaSolicitada& s, const TFilaPedido& cliente) {
    TablaCliente(Clientes, cliente);
    TablaVendedores(Vendedores, s.IdVendedor);
    if (!Vendedores.IsEmpty()) Cobro.dsVendedores = &Vendedores;
    DefinirRenglonesEnMemoria(Renglones);
    LlenarRenglones(Renglones, s);
    Cobro.dsClientes = &Clientes;
    Cobro.dsRenglones = &Renglones;
    PrepararCobro(Cobro, v, s, cliente);
  }
};

// The kitchen ticket of the sale, unless a document is printing; its
// failures do not stop the sale.
void ComandaDeLaVenta(TCobrarVenta& c) {
  try {
    if (!DocumentoEnCurso.load() && EnlacesServidor.ComandaDeVenta) EnlacesServidor.ComandaDeVenta(c);
  } catch (const std::exception& e) {
    LogDebug(std::string("Comanda de la venta: ") + e.what());
  }
}

std::string RespuestaFactura(const TCobrarVenta& c) {
  ordered_json r;
  r["tipo"] = "3";
  r["idVenta"] = c.IdVenta;
  r["iNumDoc"] = std::to_string(c.NumeroComprobante);
  r["CAE"] = c.ResultadoFE.CAE;
  r["CAEFchVto"] = c.ResultadoFE.CAEFchVto;
  r["idTipoDoc"] = c.TipoComprobante;
  return JsonATexto(r);
}

// The authorised number, CAE, expiry and type into the stored sale, one
// transaction.
void ActualizarVentaFacturada(const TCobrarVenta& c) {
  TEscrituraPedidoHTTP w;
  const TParametroSQL id(2, TValor::Texto(c.IdVenta));
  w.Sentencia("Ventas", "UPDATE Ventas SET idNumDoc = ? WHERE id = ?",
              {TParametroSQL(1, TValor::Entero(c.NumeroComprobante)), id}, "No se puede guardar el número. ");
  w.Sentencia("VentasItems", "UPDATE VentasItems SET idNumDoc = ? WHERE idVenta = ?",
              {TParametroSQL(1, TValor::Entero(c.NumeroComprobante)), id}, "No se puede guardar el número. ");
  w.Sentencia("Ventas", "UPDATE Ventas SET CAE = ? WHERE id = ?", {TParametroSQL(1, TValor::Texto(c.ResultadoFE.CAE)), id},
              "No se puede guardar el CAE. ");
  w.Sentencia("Ventas", "UPDATE Ventas SET CAEFchVto = ? WHERE id = ?",
              {TParametroSQL(1, TValor::Texto(c.ResultadoFE.CAEFchVto)), id},
              "No se puede guardar la Fecha de Vto del CAE. ");
  w.Sentencia("Ventas", "UPDATE Ventas SET idTipoDoc = ? WHERE id = ?",
              {TParametroSQL(1, TValor::Texto(c.TipoComprobante)), id}, "No se puede guardar el tipo de documento. ");
  w.Confirmar();
}

// The table's order rows, after its sale printed.
void LimpiarMesa(int mesa) {
  const TParametrosSQL p = {TParametroSQL(1, TValor::Entero(mesa))};
  std::string error;
  // Its sale is stored: the lines are charged ones from now on.
  for (const auto& f : LeerFilasComprobante("Pedidos", "SELECT id FROM Pedidos WHERE iMesa = ?", p))
    if (!f.empty() && !f[0].EsNulo()) RecordarLineasCobradas(LineasDePedido(std::string(f[0].texto())));
  for (const char* sql : {"DELETE FROM PedidosItems WHERE idPedido IN (SELECT id FROM Pedidos WHERE iMesa = ?)",
                          "DELETE FROM Pedidosstock WHERE idPedido IN (SELECT id FROM Pedidos WHERE iMesa = ?)",
                          "DELETE FROM Pedidos WHERE iMesa = ?"})
    if (!EjecutarQuery("Pedidos", sql, p, error)) LogTiempo("LimpiarMesa: " + error);
}

// The table's order and the main window's table, once the sale is stored:
// the order rows are deleted here unless the sale's transaction already did.
void CerrarPedidoYMesa(const TVentaSolicitada& s, bool pedidoBorrado) {
  if (!s.IdPedido.empty() && EnlacesServidor.BorrarPedido) EnlacesServidor.BorrarPedido(s.IdPedido);
  if (s.Mesa != 0) {
    if (EnlacesServidor.CierreDeMesa) EnlacesServidor.CierreDeMesa(s.Mesa);
    if (!pedidoBorrado) LimpiarMesa(s.Mesa);
  }
}

// The fiscal printer or the electronic invoice, the kitchen order, the
// voucher and the table of sale `v`. `guardada` is the stored sale a failure
// before the authorisation must delete; it is cleared once the voucher is
// issued. From then on the sale is kept, the table closes whatever printing
// does, and a print failure answers its error with the sale, its number and
// its CAE.
std::string ImprimirYCerrar(const TVentaSolicitada& s, TFilaPedido& v, std::string& guardada,
                            const std::string& sinFactura, bool pedidoBorrado) {
  std::string respuesta = sinFactura;
  const std::unique_ptr<TFilaPedido> cliente = Cliente(v.Texto("idCliente"));
  if (!cliente) throw Exception(kSinCliente);
  TCobroImpreso impreso(v, s, *cliente);
  TCobrarVenta& c = impreso.Cobro;
  c.ErrorFE.clear();
  if (EnlacesCobro.EmitirAntesDeGuardar) EnlacesCobro.EmitirAntesDeGuardar(c);
  if (!c.ErrorFE.empty()) throw Exception(c.ErrorFE);
  const bool factura = c.EsFacturaElectronica();
  if (factura) {
    respuesta = RespuestaFactura(c);
    if (s.Grabar) ActualizarVentaFacturada(c);
  }
  // From here the voucher is issued: a failure keeps the sale.
  const std::string emitida = guardada;
  guardada.clear();
  ComandaDeLaVenta(c);
  std::string errorImpresion;
  try {
    if (EnlacesCobro.ImprimirDespuesDeGuardar) EnlacesCobro.ImprimirDespuesDeGuardar(c);
  } catch (const std::exception& e) {
    LogTiempo("GrabarEImprimirVentaEnMain, impresión: " + MensajeParaRegistro(e));
    errorImpresion = e.what();
  }
  if (s.Grabar) CerrarPedidoYMesa(s, pedidoBorrado);
  if (errorImpresion.empty()) return respuesta;
  ordered_json r;
  r["error"] = errorImpresion;
  r["error_code"] = "EXCEPTION";
  r["idVenta"] = emitida.empty() ? c.IdVenta : emitida;
  r["iNumDoc"] = std::to_string(c.NumeroComprobante);
  if (factura) {
    r["CAE"] = c.ResultadoFE.CAE;
    r["CAEFchVto"] = c.ResultadoFE.CAEFchVto;
    r["idTipoDoc"] = c.TipoComprobante;
  }
  return JsonATexto(r);
}

std::string GrabarEImprimir(TTCPHttpThrd& hilo, const std::string& texto) {
  const ordered_json j = Solicitud(hilo, texto);
  const TVentaSolicitada s = Leer(j, false);
  hilo.iMesa = s.Mesa;
  hilo.sIdPedido = s.IdPedido;
  TFilaPedido v = FilaNuevaPedido("Ventas");
  std::string guardada;  // the stored sale, deleted when a step before the authorisation fails
  try {
    if (s.Grabar) {
      VerificarAplicStock(*s.Venta);
      v = FilaVenta(*s.Venta);
      if (v.Texto("id").empty()) throw Exception("No se puede actualizar el registro local con la venta. Falta el id");
      if (VentaExiste(v.Texto("id"))) throw Exception(kVentaYaExiste);
      const std::unique_ptr<TFilaPedido> cliente = Cliente(v.Texto("idCliente"));
      if (!cliente) throw Exception(kSinCliente);
      AsegurarIndiceNumerosVenta();
      EscribirVentaSolicitada(v, s, *cliente, "");
      LogTiempo("Venta OK");
      guardada = v.Texto("id");
      v.PonerEntero("idNumDoc", NumeroDeVenta(guardada));
      LogTiempo("Numero de documento: " + std::to_string(v.Numero("idNumDoc")));
    }
    if (!s.Imprimir) return texto;
    return ImprimirYCerrar(s, v, guardada, texto, false);
  } catch (const std::exception& e) {
    if (!guardada.empty()) DeshacerVentaGuardada(guardada);
    LogTiempo("Error en GrabarEImprimirVentaEnMain: " + MensajeParaRegistro(e));
    return RespuestaExcepcion(MensajeParaCliente(e));
  }
}

std::string ImprimirSolo(TTCPHttpThrd& hilo, const std::string& texto) {
  const ordered_json j = Solicitud(hilo, texto);
  const TVentaSolicitada s = Leer(j, true);
  hilo.iMesa = s.Mesa;
  TFilaPedido v = FilaNuevaPedido("Ventas");
  std::unique_ptr<TFilaPedido> cliente;
  if (s.Grabar) {
    v = FilaVenta(*s.Venta);
    cliente = Cliente(v.Texto("idCliente"));
  }
  if (!s.Imprimir) return texto;
  if (!cliente) throw Exception(kSinCliente);
  // Another job's document is on its way: it keeps its flag.
  if (DocumentoEnCurso.load()) throw Exception(kImprimiendo);
  TCobroImpreso impreso(v, s, *cliente);
  TCobrarVenta& c = impreso.Cobro;
  if (s.NotaCredito) c.TipoVenta = TTipoVenta::tvNC;
  const std::string cond = AMayusculas(s.CondPagoSolicitud);
  if (cond == "TRA" || cond == "CH1") {
    c.CobroEfectivo = Currency();
    c.CobroTarjeta = Currency();
    (cond == "TRA" ? c.CobroTransferencia : c.CobroCheque) = s.Credito;
  }
  // A reprint: the fiscal printer steps, the tax agency's QR, the voucher;
  // no kitchen order.
  if (EnlacesServidor.ImpresoraFiscalDeVenta) EnlacesServidor.ImpresoraFiscalDeVenta(c);
  if (const ordered_json* qr = MiembroSinCaso(j, "qr"); qr && qr->is_object()) {
    c.ResultadoFE.CAE = qr->contains("codAut") ? TextoMiembro((*qr)["codAut"]) : std::string();
    c.ResultadoFE.CAEFchVto = TextoOpcional(*s.Venta, "caefchvto");
    c.ResultadoFE.Aprobado = !c.ResultadoFE.CAE.empty();
    if (EnlacesServidor.DireccionQRFactura) c.DireccionQR = EnlacesServidor.DireccionQRFactura(JsonATexto(*qr));
  }
  if (EnlacesCobro.ImprimirDespuesDeGuardar) EnlacesCobro.ImprimirDespuesDeGuardar(c);
  return texto;
}

}  // namespace

namespace {

// `rutina` on the main thread with the exchange text, its reply (or its
// error's) left there.
void EnPrincipalConIntercambio(TTCPHttpThrd& hilo, const char* nombre,
                               std::string (*rutina)(TTCPHttpThrd&, const std::string&)) {
  const std::string texto = hilo.sTextoIntercambio;
  std::string respuesta;
  SincronizarEnPrincipal([&] {
    try {
      respuesta = rutina(hilo, texto);
    } catch (const std::exception& e) {
      LogTiempo(std::string("Error en ") + nombre + ": " + MensajeParaRegistro(e));
      respuesta = RespuestaExcepcion(MensajeParaCliente(e));
    }
  });
  hilo.sTextoIntercambio = respuesta;
}

}  // namespace

void GrabarEImprimirVentaEnMain(TTCPHttpThrd& hilo) {
  EnPrincipalConIntercambio(hilo, "GrabarEImprimirVentaEnMain", &GrabarEImprimir);
  if (hilo.iMesa != 0) {
    hilo.RefrescarMesasEnMain();
    hilo.RefrescarMesasConPedidosEnMain();
    hilo.NotificarCambioPedidosEnMain();
    hilo.ActualizarMesaEnMain();
  }
}

namespace {

// The request's amount against the stored order's total, within 0.01.
void VerificarImporteDelPedido(int mesa, Currency importe, Currency guardado) {
  Currency d = importe - guardado;
  if (d < Currency()) d = -d;
  if (d > Currency::FromDouble(0.01))
    throw Exception("El total (" + DosDecimales(importe) + ") no coincide con el pedido de la mesa " +
                    std::to_string(mesa) + " (" + DosDecimales(guardado) + ").");
}

}  // namespace

std::string GrabarEntregaDeMesa(TTCPHttpThrd& hilo, const std::string& cuerpo, int mesa,
                                const std::function<TPedidoEntregado()>& verificar) {
  std::string respuesta = cuerpo;
  try {
    const ordered_json j = Solicitud(hilo, cuerpo);
    TVentaSolicitada s = Leer(j, false);
    // The verified table, never the body's "imesa".
    s.Mesa = mesa;
    hilo.iMesa = mesa;
    hilo.sIdPedido = s.IdPedido;
    if (!s.Grabar) throw Exception("El cobro de la mesa " + std::to_string(mesa) + " debe grabar la venta.");
    VerificarAplicStock(*s.Venta);
    TFilaPedido v = FilaVenta(*s.Venta);
    const std::string idVenta = v.Texto("id");
    if (idVenta.empty()) throw Exception("No se puede actualizar el registro local con la venta. Falta el id");
    if (VentaExiste(idVenta)) throw Exception(kVentaYaExiste);
    const std::unique_ptr<TFilaPedido> cliente = Cliente(v.Texto("idCliente"));
    if (!cliente) throw Exception(kSinCliente);
    AsegurarIndiceNumerosVenta();
    {
      // From the order's check to its delete: one lock, one transaction.
      TBloqueoPedidosHTTP bloqueo;
      const TPedidoEntregado p = verificar();
      VerificarImporteDelPedido(mesa, s.Total, p.Total);
      if (const ordered_json* bruto = MiembroSinCaso(*s.Venta, "rtotbruto"); bruto && !bruto->is_null())
        VerificarImporteDelPedido(mesa, Currency::FromDouble(NumeroMiembro(*bruto).value_or(0)), p.Total);
      const TParametroSQL pedido(1, TValor::Texto(p.IdPedido));
      const std::vector<std::string> cobradas = LineasDePedido(p.IdPedido);
      EscribirVentaSolicitada(
          v, s, *cliente, p.Caja,
          [&](TTransaccionComprobante& t) {
            // The order is charged once: its mark is the transaction's
            // first write, and it must still find the order uncharged.
            t.Agregar({"UPDATE Pedidos SET idVenta = ?, iEstado = 0 WHERE id = ? AND (idVenta IS NULL OR idVenta = '')",
                       {TParametroSQL(1, TValor::Texto(idVenta)), TParametroSQL(2, TValor::Texto(p.IdPedido))}},
                      "Pedidos", "Error actualizando pedido: ",
                      "El pedido de la mesa " + std::to_string(mesa) + " ya fue cobrado");
            // The lines the sale charges are the order's lines still: one
            // another station added or changed meanwhile is not deleted
            // uncharged.
            t.Agregar({"UPDATE Pedidos SET id = id WHERE id = ? AND (" + SqlHuellaLineas(false) + ") = ?",
                       {TParametroSQL(1, TValor::Texto(p.IdPedido)), TParametroSQL(2, TValor::Texto(p.IdPedido)),
                        TParametroSQL(3, TValor::Texto(p.Huella))}},
                      "Pedidos", "Error actualizando pedido: ", CambioDuranteElCobro(mesa));
          },
          [&](TTransaccionComprobante& t) {
            for (const char* tabla : {"PedidosItems", "PedidosStock"})
              t.Agregar({std::string("DELETE FROM ") + tabla + " WHERE idPedido = ?", {pedido}}, tabla,
                        "Error borrando el pedido: ");
            t.Agregar({"DELETE FROM Pedidos WHERE id = ?", {pedido}}, "Pedidos", "Error borrando el pedido: ");
          });
      RecordarLineasCobradas(cobradas);
      LogTiempo("Venta OK");
    }
    v.PonerEntero("idNumDoc", NumeroDeVenta(idVenta));
    LogTiempo("Numero de documento: " + std::to_string(v.Numero("idNumDoc")));
    // Printing after the commit, on the main thread; the sale stays whatever
    // it does.
    SincronizarEnPrincipal([&] {
      try {
        std::string guardada;
        if (s.Imprimir) respuesta = ImprimirYCerrar(s, v, guardada, cuerpo, true);
        else CerrarPedidoYMesa(s, true);
      } catch (const std::exception& e) {
        LogTiempo("Error en GrabarEImprimirVentaEnMain: " + MensajeParaRegistro(e));
        respuesta = RespuestaExcepcion(MensajeParaCliente(e));
      }
    });
  } catch (const std::exception& e) {
    LogTiempo("Error en GrabarEImprimirVentaEnMain: " + MensajeParaRegistro(e));
    return RespuestaExcepcion(MensajeParaCliente(e));
  }
  hilo.RefrescarMesasEnMain();
  hilo.RefrescarMesasConPedidosEnMain();
  hilo.NotificarCambioPedidosEnMain();
  hilo.ActualizarMesaEnMain();
  return respuesta;
}

void ImprimirVentaEnMain(TTCPHttpThrd& hilo) { EnPrincipalConIntercambio(hilo, "ImprimirVentaEnMain", &ImprimirSolo); }

std::string EndpointImpresionVentas(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  hilo.sTextoIntercambio = cuerpo;
  GrabarEImprimirVentaEnMain(hilo);
  return hilo.sTextoIntercambio;
}

std::string EndpointImprimir(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  hilo.sTextoIntercambio = cuerpo;
  ImprimirVentaEnMain(hilo);
  return hilo.sTextoIntercambio;
}
