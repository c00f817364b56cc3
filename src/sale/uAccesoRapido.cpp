/*
 * Feeds the quick-access panel and carries out its buttons. GetNavigationButtons reads the items
 * from the database, DisponerAccesoRapido turns them into a row-by-row sequence of tiles, and the
 * click functions act on the sale or call a hook in EnlacesAccesoRapido. To add a product, the
 * cursor of venta.Productos is first placed on it, then AgregarProducto runs; pending quantity and
 * price must be set before that call.
 */
#include "sale/uAccesoRapido.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uMesas.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uClienteVenta.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"

// Hooks to dialogs and actions that live elsewhere. Each may be empty, so the functions here test
// a hook before calling it.
TEnlacesAccesoRapido EnlacesAccesoRapido;

namespace {

// A missing column and a null both read as empty text, so a flag compared with "T" counts as not
// set in either case.
std::string Texto(const TDataSet& t, const char* c) {
  const TField* f = t.FindField(c);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

std::string Quitar(std::string s, const std::string& parte) {
  // An empty part is found at position 0 every time, so without this exit the loop below would
  // never end.
  if (parte.empty()) return s;
  for (size_t p; (p = s.find(parte)) != std::string::npos;) s.erase(p, parte.size());
  return s;
}

// Reads the query's rows as items; `fila` fills one item and may raise
// (then, when `saltarErrores`, that row is skipped).
void Leer(const std::string& sql, const TParametrosSQL& p, bool saltarErrores,
          const std::function<TItemAccesoRapido(const TkbmMemTable&)>& fila, std::vector<TItemAccesoRapido>& destino) {
  TkbmMemTable t;
  CargarQueryDesdeFS(sql, p, t);
  // A result without the id column counts as a failed read and raises even when `saltarErrores` is
  // set; a result that has the column but no rows just adds nothing.
  if (t.FindField("id") == nullptr) throw Exception("No se pudieron leer los botones de acceso rápido.");
  for (t.First(); !t.Eof(); t.Next()) {
    try {
      // The item is added only after `fila` returns, so a row that raises leaves no half-filled
      // item, and the rows read before it stay in the list.
      destino.push_back(fila(t));
    } catch (const std::exception& e) {
      if (!saltarErrores) throw;
      LogErrorRutina("GetNavigationButtons", e.what());
    }
  }
}

// Expects a row from SeleccionProductos: the query already replaces an empty sPLUText with the
// name and renames the image column to URLImagen.
TItemAccesoRapido ItemProducto(const TkbmMemTable& t, int32_t tipo) {
  TItemAccesoRapido i;
  i.Caption = Texto(t, "sPLUText");
  i.Id = Texto(t, "id");
  i.IdGrupo = Texto(t, "idFamilia");
  i.Nombre = Texto(t, "sNombre");
  const TField* ventas = t.FindField("iCanVentas");
  i.CantidadVentas = ventas == nullptr || ventas->IsNull() ? 0 : static_cast<int32_t>(ventas->AsFloat());
  i.Favorito = AMayusculas(Texto(t, "bFavorito")) == "T";
  i.Tipo = tipo;
  i.URLImagen = Texto(t, "URLImagen");
  return i;
}

// The product selection: favourites first (their count of sales shown as
// 99999999), then by sales and caption; one pass over the catalogue.
// "+bActivo": the index of the active flag selects nearly every product,
// and walking it reads the catalogue row by row in no useful order; a scan
// or the product-type index does better.
std::string SeleccionProductos(const std::string& tipos, const std::string& familia, const std::string& F) {
  // The fragments are pasted in as they are, so `familia` and `F` must be empty or start with "
  // AND". All favourites share the count 99999999, so among themselves they end up ordered by
  // caption.
  return "SELECT id, ifNull(NULLIF(sPLUText, ''),sNombre) as sPLUText,idFamilia, sNombre, bFavorito, sTipoProducto, "
         "CASE WHEN bFavorito = 'T' THEN 99999999 ELSE ifNull(iCanVentas,0) END as iCanVentas, "
         "IFNULL(sUrlImage1, '') as URLImagen from productos where +bActivo='T' AND " +
         tipos + " AND DeletedOn IS NULL" + familia + F +
         " order BY bFavorito DESC, iCanVentas DESC, ifNull(NULLIF(sPLUText, ''),sNombre) ASC ";
}

}  // namespace

// A row that cannot be read stops the whole call for products and open-priced items, while
// clients, families and cash movement types skip it and go on.
TListasAccesoRapido GetNavigationButtons(const std::string& FiltroFamilia) {
  TListasAccesoRapido r;
  const std::string F = LocalPOS.bNoVerProductosConPrecioCero ? " AND rPrecioU <> 0 " : "";
  const std::string tiposProducto = "sTipoProducto <> 'I' AND sTipoProducto <> 'U'";
  TParametrosSQL p;
  std::string sql;
  // With no family the configured number of products is read. A negative setting is raised to 0
  // because SQLite takes a negative LIMIT as no limit at all.
  if (FiltroFamilia.empty()) {
    sql =
        SeleccionProductos(tiposProducto, "", F) + " LIMIT " + std::to_string(std::max(0, LocalPOS.CantidadFavoritos));
  } else if (FiltroFamilia == "TODAS") {
    sql = SeleccionProductos(tiposProducto, "", F) + " LIMIT 200";
  } else {
    sql = SeleccionProductos(tiposProducto, " AND idFamilia = :familia", F) + "LIMIT 200";
    p.push_back({"familia", TValor::Texto(FiltroFamilia)});
  }
  Leer(
      sql, p, false, [](const TkbmMemTable& t) { return ItemProducto(t, TItemAccesoRapido::tpProducto); }, r.Productos);
  Leer(
      SeleccionProductos("sTipoProducto = 'U'", "", "") + " LIMIT 1000", {}, false,
      [](const TkbmMemTable& t) { return ItemProducto(t, TItemAccesoRapido::tpRubro); }, r.Rubros);
  Leer(
      "SELECT id, sRazonSocial, idTipoCliente, CASE WHEN bFavorito = 'T' THEN 99999999 ELSE ifnull(iCanVentas,0) END "
      "as iCanVentas, bFavorito FROM Clientes WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY CASE WHEN bFavorito = "
      "'T' THEN 0 ELSE 1 END, ifnull(iCanVentas,0) DESC, sRazonSocial ASC LIMIT 1000",
      {}, true,
      [](const TkbmMemTable& t) {
        TItemAccesoRapido i;
        i.Caption = i.Nombre = Texto(t, "sRazonSocial");
        i.Id = Texto(t, "id");
        i.IdGrupo = Texto(t, "idTipoCliente");
        i.CantidadVentas = static_cast<int32_t>(t.FieldByName("iCanVentas").AsFloat());
        i.Favorito = AMayusculas(Texto(t, "bFavorito")) == "T";
        i.Tipo = TItemAccesoRapido::tpCliente;
        return i;
      },
      r.Clientes);
  Leer(
      "SELECT id, sFamilia, IFNULL(sUrlImage1, '') as sUrlImage1, bFavorito, CASE WHEN bFavorito = 'T' THEN 99999999 "
      "ELSE ifnull(iCanVentas,0) END as iCanVentas FROM Familias WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY "
      "CASE WHEN bFavorito = 'T' THEN 0 ELSE 1 END, ifnull(iCanVentas,0) DESC, sFamilia ASC LIMIT 1000",
      {}, true,
      [](const TkbmMemTable& t) {
        TItemAccesoRapido i;
        i.Caption = i.Nombre = Texto(t, "sFamilia");
        i.Id = Texto(t, "id");
        i.CantidadVentas = static_cast<int32_t>(t.FieldByName("iCanVentas").AsFloat());
        i.Favorito = AMayusculas(Texto(t, "bFavorito")) == "T";
        i.Tipo = TItemAccesoRapido::tpFamilia;
        i.URLImagen = Texto(t, "sUrlImage1");
        return i;
      },
      r.Familias);
  std::vector<TItemAccesoRapido> caja;
  Leer(
      "SELECT id, sTipoMovCaja, iSumaResta, iTipo FROM TiposMovCaja WHERE bActivo = 'T' and iTipo = 0 AND DeletedOn IS "
      "NULL ORDER BY sTipoMovCaja LIMIT 1000",
      {}, true,
      [](const TkbmMemTable& t) {
        TItemAccesoRapido i;
        i.Caption = i.Nombre = Texto(t, "sTipoMovCaja");
        i.Id = Texto(t, "id");
        i.IdGrupo = Texto(t, "iTipo");
        i.CantidadVentas = 99999999;
        // Only exactly -1 makes an outgoing movement; 0 or any other number counts as incoming.
        // PanelClickButtonMovCaja applies the same rule.
        i.Tipo =
            t.FieldByName("iSumaResta").AsFloat() == -1 ? TItemAccesoRapido::tpEgreso : TItemAccesoRapido::tpIngreso;
        return i;
      },
      caja);
  // One query serves both lists; splitting it in order keeps each list sorted by name.
  for (TItemAccesoRapido& i : caja) (i.Tipo == TItemAccesoRapido::tpEgreso ? r.Egresos : r.Ingresos).push_back(i);
  return r;
}

std::string TTileAccesoRapido::Caption() const {
  switch (tipo) {
    case Item: return item.Caption;
    case Vacio: return "";
    case Ingresos: return "Ingresos";
    case Egresos: return "Egresos";
    case TodosLosRubros: return "Todos los\nRubros";
    case TodosLosClientes: return "Todos los\nClientes";
    case Favoritos: return "Favoritos";
    case Familias: return "Todas las\nFamilias";
  }
  return "";
}

// Copies the settings out of LocalPOS, so DisponerAccesoRapido depends only on its arguments and
// can be run with any combination of options.
TOpcionesAccesoRapido TOpcionesAccesoRapido::DeConfiguracion() {
  TOpcionesAccesoRapido o;
  o.MostrarMovCajaRubros = LocalPOS.PanelMostrarMovCajaRubros;
  o.MostrarSoloRubros = LocalPOS.PanelMostrarSoloRubros;
  o.SoloCodigoDeBarras = LocalPOS.BuscarSoloCodigoDeBarras;
  o.NoPermitirCambiarCliente = LocalPOS.NoPermitirCambiarElClientePredeterminado;
  o.NoMostrarProductos = LocalPOS.NoMostrarProductosEnPanel;
  o.FilasClientes = LocalPOS.PanelFilasClientes;
  o.FilasFamilias = LocalPOS.PanelFilasFamilias;
  return o;
}

// Never fewer than 3 columns, since the cash row needs three fixed tiles. An area of 500 with
// tiles of 92 gives 5, an area of 200 gives 3, and a tile width of 0 returns before the division.
int ColumnasAccesoRapido(int anchoArea, int anchoTile) {
  if (anchoTile <= 0) return 3;
  return std::max(3, anchoArea / anchoTile);
}

int TamanoTileAccesoRapido(double tamanoPanel) {
  // A size of 1.25 gives 115 pixels; zero or a negative size counts as 1 and gives 92.
  return static_cast<int>(std::lround((tamanoPanel > 0 ? tamanoPanel : 1.0) * 92));
}

// Returns the tiles in reading order: the cash, client and family sections first, then the full
// list that `modo` selects. The cash and client sections, and the family one when it has rows,
// fill whole rows of `columnas` tiles, so a change in a count must keep that sum or the later
// tiles shift. `modo` is also an output.
std::vector<TTileAccesoRapido> DisponerAccesoRapido(const TListasAccesoRapido& l, const TOpcionesAccesoRapido& o,
                                                    int columnas, int& modo) {
  std::vector<TTileAccesoRapido> r;
  auto fijo = [&](TTileAccesoRapido::Tipo t) {
    TTileAccesoRapido x;
    x.tipo = t;
    r.push_back(x);
  };
  // A null item still adds a tile without content; it holds the slot so that the closing tile of
  // the section stays at the end of its row.
  auto seccion = [&](const TItemAccesoRapido* i) {
    TTileAccesoRapido x;
    if (i != nullptr) {
      x.tipo = TTileAccesoRapido::Item;
      x.item = *i;
    }
    r.push_back(x);
  };
  columnas = std::max(3, columnas);
  if (o.MostrarMovCajaRubros && !o.MostrarSoloRubros) {
    fijo(TTileAccesoRapido::Ingresos);
    fijo(TTileAccesoRapido::Egresos);
    // With barcode search only, the panel ends after these two tiles and `modo` is left as it
    // came.
    if (o.SoloCodigoDeBarras) return r;
    // Two tiles before and one after leave columnas - 3 places: none with 3 columns, two with 5.
    for (int i = 0; i < columnas - 3; ++i)
      seccion(i < static_cast<int>(l.Rubros.size()) ? &l.Rubros[static_cast<size_t>(i)] : nullptr);
    fijo(TTileAccesoRapido::TodosLosRubros);
  }
  if (o.FilasClientes > 0 && !o.MostrarSoloRubros && !o.NoPermitirCambiarCliente) {
    const int lugares = o.FilasClientes * columnas - 1;
    for (int i = 0; i < lugares; ++i)
      seccion(i < static_cast<int>(l.Clientes.size()) ? &l.Clientes[static_cast<size_t>(i)] : nullptr);
    fijo(TTileAccesoRapido::TodosLosClientes);
  }
  if (!o.NoMostrarProductos && !o.MostrarSoloRubros) {
    fijo(TTileAccesoRapido::Favoritos);
    if (o.FilasFamilias > 0) {
      // The "Favoritos" tile takes the first slot of these rows and the
      // "Familias" tile the last; the families start with their second.
      const int lugares = o.FilasFamilias * columnas - 2;
      for (int i = 0; i < lugares; ++i) {
        const size_t k = static_cast<size_t>(i) + 1;
        seccion(k < l.Familias.size() ? &l.Familias[k] : nullptr);
      }
      fijo(TTileAccesoRapido::Familias);
    }
  }
  // Written back to the caller: with only open-priced items shown, whatever mode was active
  // becomes 5 and the sections above add nothing.
  if (o.MostrarSoloRubros) modo = 5;
  auto todos = [&](const std::vector<TItemAccesoRapido>& lista) {
    for (const TItemAccesoRapido& i : lista) {
      TTileAccesoRapido x;
      x.tipo = TTileAccesoRapido::Item;
      x.item = i;
      // Only the tiles of the full list take the favourite mark from their item; the section tiles
      // above do not set it.
      x.MarcaFavorito = i.Favorito;
      r.push_back(x);
    }
  };
  switch (modo) {
    case 0:
      if (!o.NoMostrarProductos && !o.MostrarSoloRubros) todos(l.Productos);
      break;
    case 1: todos(l.Clientes); break;
    case 2:
      if (!o.NoMostrarProductos) todos(l.Familias);
      break;
    case 5: todos(l.Rubros); break;
    default: break;
  }
  return r;
}

// Reads the entry as an amount of money when it holds the currency symbol or the setting says so,
// otherwise as a quantity. At a price of 200, "$500" gives 2.5 of a fractional product and 2 of a
// whole one, while a plain "3" gives 3.
Currency CantidadDesdeEntrada(const std::string& texto, Currency precioLista1, bool fraccionado) {
  const std::string simbolo = LocalPOS.sSimboloMoneda;
  const bool conSimbolo = !simbolo.empty() && texto.find(simbolo) != std::string::npos;
  std::string t = Quitar(Quitar(texto, conSimbolo ? simbolo : std::string()), "*");
  // For a text of spaces only, the first erase gets npos and clears it all; in the second, npos +
  // 1 wraps to 0, which is harmless on an empty text.
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  // What the cashier typed, grouped or not, in either locale ("$1.234,56",
  // "$1,234.56"); a text that is no amount takes the default.
  const std::optional<Currency> leido = LeerImporte(t);
  if (conSimbolo || LocalPOS.UsarSubtotalEnCargaRapida) {
    // A zero price is replaced by 1 so the division below is possible; an entry without a readable
    // amount takes the price itself and so yields 1 unit.
    const Currency precio = precioLista1 == Currency() ? Currency::FromInt(1) : precioLista1;
    const Currency importe = leido.value_or(precio);
    const Currency cantidad = importe / precio;  // four decimals
    if (fraccionado) return cantidad;
    // Integer division of the raw value drops the decimals without rounding, so 2.75 becomes 2.
    return Currency::FromInt(cantidad.Raw() / Currency::kEscala);
  }
  return leido.value_or(Currency::FromInt(1));
}

namespace {
// Clears the filter even when the id is empty, and on success leaves the cursor on the product;
// the callers read its fields or add it from there.
bool Localizar(TVentaEnCurso& venta, const std::string& id) {
  venta.Productos.SetFiltered(false);
  return !id.empty() && venta.Productos.Locate("id", {TValor::Texto(id)});
}
}  // namespace

TRengVentas* AgregarProductoRapido(TVentaEnCurso& venta, const std::string& idProducto, const std::string& entrada) {
  venta.CantidadIngresada = false;
  if (!Localizar(venta, idProducto)) return nullptr;
  const TkbmMemTable& p = venta.Productos;
  // Only an explicit "F" or a deletion mark refuses the product; a missing or null bActivo lets it
  // through.
  if (AMayusculas(Texto(p, "bActivo")) == "F" || !Texto(p, "DeletedOn").empty()) return nullptr;
  const TField* precio = p.FindField("rPrecioU");
  const Currency lista1 = precio == nullptr || precio->IsNull() ? Currency() : Currency::FromDouble(precio->AsFloat());
  venta.CantidadPendiente = CantidadDesdeEntrada(entrada, lista1, AMayusculas(Texto(p, "bEsFraccionado")) == "T");
  return venta.AgregarProducto(true);
}

TRengVentas* AgregarRubro(TVentaEnCurso& venta, const std::string& idProducto, const std::string& importe,
                          bool desdeTabla) {
  if (!Localizar(venta, idProducto)) return nullptr;
  // When the call comes from the table, the pending quantity already set in the sale is kept;
  // otherwise the item is sold as one unit.
  if (!desdeTabla) venta.CantidadPendiente = Currency::FromInt(1);
  venta.PrecioPendiente = Currency();
  TRengVentas* l = venta.AgregarProducto(true);
  if (l == nullptr) return nullptr;
  // The dialog's amount field is filled and formatted by the program, so it
  // may hold the thousands separator: read it as written.
  Currency monto = LeerMonedaConMiles(importe, Currency());
  // The sign is dropped, so an amount entered as -50 is charged as 50.
  if (monto < Currency()) monto = -monto;
  // When lines are grouped, the returned line may already hold an earlier amount, and the new one
  // is added to it: 100 on the line plus 50 gives 150. Prices within 0.001 of zero count as no
  // amount.
  if (venta.Agrupar() && (l->Price() > Currency::FromRaw(10) || l->Price() < Currency::FromRaw(-10)))
    monto += l->Price();
  l->SetPrice(monto);
  l->RecalcularYNotificar();
  return l;
}

TRengVentas* actRubroExecute(TVentaEnCurso& venta, const std::string& idPreseleccionado, bool desdeTabla) {
  if (!EnlacesAccesoRapido.ElegirRubro) {
    LogError("actRubroExecute: sin diálogo de rubro todavía; no se agregó el producto " + idPreseleccionado);
    return nullptr;
  }
  const TRubroElegido r = EnlacesAccesoRapido.ElegirRubro(idPreseleccionado);
  // Only a result of 1 accepts the dialog; any other ends without touching the sale.
  if (r.Resultado != 1) return nullptr;
  return AgregarRubro(venta, r.idProducto, r.Importe, desdeTabla);
}

void PanelClickButtonDescuentos(TVentaEnCurso& venta, Currency porcentaje) {
  // A layout file edited by hand may carry any number: one above 100 would
  // turn the sale negative, so it is refused with its message.
  ValidarDescuentoGlobal(porcentaje);
  // Assigned only after the check above, so a refused percentage leaves the old discount in place;
  // the promotions run last, with the new discount already set.
  venta.DescuentoGlobal = porcentaje;
  if (EnlacesAccesoRapido.AplicarDescuentoGlobal) EnlacesAccesoRapido.AplicarDescuentoGlobal();
  if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
}

void CobrarConMedio(const std::string& medio) {
  if (EnlacesAccesoRapido.Cobrar)
    EnlacesAccesoRapido.Cobrar(medio, "", "");
  else
    LogError("CobrarConMedio: sin cobro todavía; no se cobró con " + medio);
}

// Goes from the instalment plan to its payment condition's name, and from that name to the id of a
// condition not deleted. False means one of the two was not found; true says the card was
// resolved, not that the charge went through.
bool CobrarConTarjeta(const std::string& idCuota) {
  const std::string condicion =
      ObtenerValorTabla("sCondPago", "CuotasXCondPago", "id=:id", {{"id", TValor::Texto(idCuota)}});
  const std::string tarjeta = condicion.empty()
                                  ? std::string()
                                  : ObtenerValorTabla("id", "TiposCondPago", "sCondPago=:c AND DeletedOn IS NULL",
                                                      {{"c", TValor::Texto(condicion)}});
  if (tarjeta.empty()) return false;
  if (EnlacesAccesoRapido.Cobrar)
    EnlacesAccesoRapido.Cobrar("Tarjeta", tarjeta, idCuota);
  else
    LogError("CobrarConTarjeta: sin cobro todavía");
  return true;
}

bool PanelClickButtonCliente(const std::string& idCliente, const std::string& caption) {
  if (LocalPOS.NoPermitirCambiarElClientePredeterminado) return false;
  const bool cambiado = EnlacesAccesoRapido.CambiarCliente && EnlacesAccesoRapido.CambiarCliente(idCliente);
  // A caption ending in "!" also starts a charge once the client change has been tried; the return
  // value speaks only of the client.
  if (!caption.empty() && caption.back() == '!' && EnlacesAccesoRapido.Cobrar)
    EnlacesAccesoRapido.Cobrar("PSP", "", "");
  return cambiado;
}

// `rechazo` gets a text only when a delivery order cannot be edited; a null result with an empty
// `rechazo` means that no line was added for another reason.
TRengVentas* PanelClickButtonProducto(TVentaEnCurso& venta, const TBotonPanelVenta& boton, const std::string& entrada,
                                      std::string& rechazo) {
  rechazo.clear();
  venta.CantidadIngresada = false;
  if (!venta.PedidoDeliveryActual.empty() && !venta.PedidoDeliveryEditable) {
    rechazo = kMensajeDeliveryNoEditable;
    return nullptr;
  }
  // Tag 3 opens the dialog with the button's Hint as the preselected item and ignores `entrada`;
  // for the other tags Hint is the product id.
  if (boton.Tag == 3) return actRubroExecute(venta, boton.Hint);
  return AgregarProductoRapido(venta, boton.Hint, entrada);
}

bool PanelClickButtonMovCaja(const std::string& idTipo) {
  TkbmMemTable t;
  CargarQueryDesdeFS(
      "SELECT id, sTipoMovCaja, iSumaResta, iTipo FROM TiposMovCaja WHERE bActivo = 'T' and iTipo = 0 AND DeletedOn "
      "IS NULL AND id = :id",
      {{"id", TValor::Texto(idTipo)}}, t);
  // The type is looked up at the moment of the press, so a button whose type is inactive or
  // deleted answers false and opens nothing.
  if (idTipo.empty() || t.FindField("id") == nullptr || t.IsEmpty()) return false;
  t.First();
  const std::string nombre = Texto(t, "sTipoMovCaja");
  const bool ingreso = static_cast<int>(t.FieldByName("iSumaResta").AsFloat()) != -1;
  try {
    if (EnlacesAccesoRapido.NuevoMovimientoCaja)
      EnlacesAccesoRapido.NuevoMovimientoCaja(idTipo, nombre, ingreso);
    else
      LogError("PanelClickButtonMovCaja: sin movimientos de caja todavía; no se registró " + nombre);
  } catch (const std::exception& e) {
    // An error in the movement is logged and goes no further; the function still returns true,
    // which means only that the type exists.
    LogErrorRutina("PanelClickButtonMovCaja", e.what());
  }
  return true;
}

TRengVentas* PanelClickButtonLista(TVentaEnCurso& venta, const std::string& lista) {
  if (!EnlacesAccesoRapido.ElegirProductoDeLista) {
    LogError("PanelClickButtonLista: sin pantalla de listas todavía; lista " + lista);
    return nullptr;
  }
  const std::string id = EnlacesAccesoRapido.ElegirProductoDeLista(lista);
  // An empty id adds nothing. Unlike AgregarProductoRapido, this path leaves the pending quantity
  // as it finds it.
  if (id.empty() || !Localizar(venta, id)) return nullptr;
  return venta.AgregarProducto(true);
}

bool PanelClickButtonMesa(TVentaEnCurso& venta, int mesa) {
  // A press that arrives while an opening from the panel runs (a second
  // touch on a slow table) is ignored.
  static bool cambiando = false;
  if (cambiando) return false;
  // The destructor clears the flag on every way out, including an exception from the hook; a flag
  // left set would make the panel ignore all later presses.
  struct Guardia {
    Guardia() { cambiando = true; }
    ~Guardia() { cambiando = false; }
  } guardia;
  auto abrir = [](int n) {
    if (EnlacesAccesoRapido.AbrirMesa)
      EnlacesAccesoRapido.AbrirMesa(n);
    else
      LogError("AbrirMesa: sin mesas todavía; no se abrió la mesa " + std::to_string(n));
  };
  // Table 0 stands for no table chosen, so it skips the range check and the test against the
  // current table.
  if (mesa == 0) {
    venta.MesaElegida = false;
    abrir(0);
    return true;
  }
  // The starting values form an empty range, so if they are not changed every table number is
  // refused.
  int32_t desde = 1, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  if (mesa < desde || mesa > hasta) return false;
  // The current table counts as opened again only while its order is on
  // the screen (it has lines).
  if (mesa == venta.MesaActual && venta.CantidadRenglones() == 0) return false;
  venta.MesaElegida = true;
  abrir(mesa);
  return true;
}

// Works on the list in memory and keeps its order. "FAVORITOS" gives all the favourites and then
// up to `cantidadFavoritos` other products, so 3 favourites with a limit of 10 give at most 13;
// any other text is "TODAS" or a family id.
std::vector<TItemAccesoRapido> FiltrarBotonesAccesoRapido(const std::vector<TItemAccesoRapido>& TodosLosBotones,
                                                          const std::string& filtro, int cantidadFavoritos) {
  std::vector<TItemAccesoRapido> r;
  const auto producto = [](const TItemAccesoRapido& i) { return i.Tipo == TItemAccesoRapido::tpProducto; };
  if (filtro == "FAVORITOS") {
    for (const TItemAccesoRapido& i : TodosLosBotones)
      if (producto(i) && i.Favorito) r.push_back(i);
    int otros = 0;
    for (const TItemAccesoRapido& i : TodosLosBotones)
      if (producto(i) && !i.Favorito && otros < cantidadFavoritos) {
        r.push_back(i);
        ++otros;
      }
  } else {
    for (const TItemAccesoRapido& i : TodosLosBotones)
      if (producto(i) && (filtro == "TODAS" || i.IdGrupo == filtro)) r.push_back(i);
  }
  return r;
}

// Reads without a LIMIT, in the same order as GetNavigationButtons, so FiltrarBotonesAccesoRapido
// can switch families without another query.
std::vector<TItemAccesoRapido> LeerTodosLosBotones() {
  std::vector<TItemAccesoRapido> r;
  const std::string F = LocalPOS.bNoVerProductosConPrecioCero ? " AND rPrecioU <> 0 " : "";
  Leer(
      SeleccionProductos("sTipoProducto <> 'I' AND sTipoProducto <> 'U'", "", F), {}, false,
      [](const TkbmMemTable& t) { return ItemProducto(t, TItemAccesoRapido::tpProducto); }, r);
  return r;
}

bool AccionRubroDisponible() {
  if (LocalPOS.BuscarSoloCodigoDeBarras) return false;
  // "+bActivo" keeps SQLite off the index of the active flag, which nearly
  // every product shares: walking it visits the whole catalogue row by row.
  const std::string cantidad =
      ObtenerValorTabla("COUNT(*)", "Productos", "DeletedOn is null AND +bActivo='T' AND sTipoProducto = 'U'", {});
  // The count arrives as text; an empty answer is treated like "0" and leaves the action
  // unavailable.
  return !cantidad.empty() && cantidad != "0";
}

bool sbAgregarProductoClick(TVentaEnCurso& venta) {
  if (!EnlacesAccesoRapido.NuevoProducto) {
    LogError("sbAgregarProductoClick: sin editor de productos todavía");
    return false;
  }
  EnlacesAccesoRapido.NuevoProducto();
  const TkbmMemTable& p = venta.Productos;
  // Looks at the product the table stands on once the editor has returned, so the answer depends
  // on where the editor left the cursor.
  return p.Active() && !p.IsEmpty() && AMayusculas(Texto(p, "bFavorito")) == "T";
}

void sbEditarProductoClick(TVentaEnCurso& venta) {
  const TkbmMemTable& p = venta.Productos;
  // An inactive or empty table gives an empty id, which raises before the hook is looked at.
  const std::string id = p.Active() && !p.IsEmpty() ? Texto(p, "id") : std::string();
  if (id.empty()) throw Exception(kSinProductoSeleccionado);
  if (EnlacesAccesoRapido.EditarProducto)
    EnlacesAccesoRapido.EditarProducto(id);
  else
    LogError("sbEditarProductoClick: sin editor de productos todavía; no se abrió " + id);
}

bool CambiarClienteDeBoton(TClienteVenta& cliente, const std::string& idCliente) {
  TkbmMemTable& c = cliente.Clientes;
  if (!c.Active() || idCliente.empty()) return false;
  // Locate moves the cursor of the client table, so the current id is kept to go back to it if the
  // new client is missing, inactive or deleted; without that the sale would be left standing on a
  // refused client.
  const std::string anterior = c.IsEmpty() ? std::string() : Texto(c, "id");
  const bool hallado = c.Locate("id", {TValor::Texto(idCliente)});
  if (!hallado || AMayusculas(Texto(c, "bActivo")) == "F" || !Texto(c, "DeletedOn").empty()) {
    if (!anterior.empty()) c.Locate("id", {TValor::Texto(anterior)});
    return false;
  }
  // Runs with the cursor already on the new client, and its answer is the result of the whole
  // change.
  return cliente.ElegirCliente();
}
