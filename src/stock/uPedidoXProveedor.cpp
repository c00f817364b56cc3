/*
 * Keeps one supplier order in memory tables and turns it into stored rows. The supplier current in
 * Proveedores drives everything: it selects the catalogue query and decides whether taxes are
 * itemised, which in turn sets the cost offered, the amounts of a line and the tax breakdown.
 * Adding or deleting a line recomputes the tax rows from the lines, then the totals from both, so
 * that order matters. Preparar must run before lines are entered, because it builds the tables the
 * other steps fill. Grabar stores header, lines and tax rows under IdPedidoEnCurso, and either
 * starts an empty order or moves the entered one to a new id.
 */
#include "stock/uPedidoXProveedor.h"

#include <map>

#include "catalogue/uNuevoProducto.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "stock/uNuevaCompra.h"

namespace {

// The three prefixes tell the user which group of rows failed; Grabar puts its own "Error
// guardando Pedido" line in front of them.
constexpr const char* kErrorPedido = "Error guardando Pedido por Proveedor: \n";
constexpr const char* kErrorDetalle = "Error guardando Detalle del Pedido por Proveedor: \n";
constexpr const char* kErrorImpuestos = "Error guardando el detalle de impuestos de la Compra: \n";
// These are compared with __idTipoImpuesto of the tax rows, so they have to equal the
// idTipoImpuesto values kept in the Impuestos table.
constexpr int kTipoImpuestoInterno = 1, kTipoIVA = 2, kTipoDGR = 3;
// Compared letter for letter with the supplier's sCondicionIVA; any other spelling or case counts
// as a different condition.
constexpr const char* kRI = "Responsable Inscripto";

// A column of the current row as text ("" when absent, NULL or no row).
std::string Texto(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && d.Active() && !d.IsEmpty() && !f->IsNull() ? f->AsString() : "";
}
// A column read as a number, the default for an empty or unreadable one.
Currency Numero(const TDataSet& d, const std::string& campo, double porDefecto) {
  // The default stands in for a missing value only: a VAT rate stored as 0 stays 0, while an empty
  // one becomes the 21 that callers pass.
  return Currency::FromDouble(StrToFloatSeguro(Texto(d, campo), porDefecto));
}
// Unlike Texto, this does not test for an open table or a current row, so call it where a row is
// known to exist, as inside CadaFila.
Currency Moneda(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && !f->IsNull() ? f->AsCurrency() : Currency();
}
// This and the three setters below skip a column the table does not have, so a local table with
// fewer columns still takes the rest of the row. The row must already be in insert or edit state.
void PonerTexto(TDataSet& d, const std::string& campo, const std::string& v) {
  if (TField* f = d.FindField(campo)) f->SetAsString(v);
}
void PonerMoneda(TDataSet& d, const std::string& campo, Currency v) {
  if (TField* f = d.FindField(campo)) f->SetAsCurrency(v);
}
void PonerEntero(TDataSet& d, const std::string& campo, int64_t v) {
  if (TField* f = d.FindField(campo)) f->SetValue(TValor::Entero(v));
}
void PonerNulo(TDataSet& d, const std::string& campo) {
  if (TField* f = d.FindField(campo)) f->Clear();
}
// Multiplies before dividing, so the rate is not rounded on its own first: 21 over a base of 1000
// gives 1000 * 21 / 100 = 210.
Currency Porcentaje(Currency tasa, Currency base) { return Currency::MulDiv(base, tasa, Currency::FromInt(100)); }

// Every row of the table, the current one kept current.
template <typename F>
void CadaFila(TkbmMemTable& t, F f) {
  // The callback may edit and post the current row but must not move the cursor or delete rows,
  // since the loop advances by Next on the same table. If it throws, the cursor stays on the row
  // that failed.
  if (!t.Active() || t.IsEmpty()) return;
  const auto marca = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next()) f();
  if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
}

// The record writer stamps its own operator (the user part of the login)
// into sOperadorCreacion; an order line keeps the whole login.
void PonerEnInsert(TSentenciaSQL& s, const std::string& columna, const TValor& valor) {
  // Finds the column's position in the first parenthesised list and replaces the parameter at that
  // position. This relies on one parameter per listed column, in the same order: in "(id,
  // sOperadorCreacion)" the operator is index 1. A statement without the column is left as it was.
  const size_t abre = s.Texto.find('('), cierra = s.Texto.find(')');
  if (abre == std::string::npos || cierra == std::string::npos) return;
  const std::string lista = s.Texto.substr(abre + 1, cierra - abre - 1);
  size_t indice = 0;
  for (size_t i = 0; i <= lista.size(); ++indice) {
    size_t fin = lista.find(',', i);
    if (fin == std::string::npos) fin = lista.size();
    std::string nombre = RecortarBlancos(lista.substr(i, fin - i));
    // Column names may come quoted; the quotes are taken off so that the comparison sees the bare
    // name.
    if (nombre.size() >= 2 && nombre.front() == '"') nombre = nombre.substr(1, nombre.size() - 2);
    if (AMinusculas(nombre) == AMinusculas(columna)) {
      if (indice < s.Parametros.size()) s.Parametros[indice].Valor = valor;
      return;
    }
    i = fin + 1;
  }
}

}  // namespace

TPedidoXProveedor::TPedidoXProveedor() { LimpiarTodo(); }

void TPedidoXProveedor::NuevoIdPedido() { IdPedidoEnCurso = NuevoGUID(); }

std::string TPedidoXProveedor::CampoProveedor(const std::string& campo) const { return Texto(Proveedores, campo); }
std::string TPedidoXProveedor::CampoProducto(const std::string& campo) const { return Texto(Productos, campo); }
bool TPedidoXProveedor::HayProducto() const { return Productos.Active() && !Productos.IsEmpty(); }

// Only the error text depends on the table here; CrearTablaDocumento builds the columns. The
// extras with a "__" prefix hold display or calculation values, such as the product's name or the
// tax rate.
void TPedidoXProveedor::CrearEstructura(TkbmMemTable& t, const std::string& tabla,
                                        const std::vector<std::pair<std::string, TFieldType>>& extras) {
  CrearTablaDocumento(t, tabla, extras,
                      tabla == "PedidosXProveedor"          ? "Error al inicializar Pedidos por Proveedor."
                      : tabla == "DetallePedidosXProveedor" ? "Error al inicializar Detalle Pedidos por Proveedor."
                                                            : "No se puede crear la estructura de la tabla " + tabla);
}

void TPedidoXProveedor::Preparar() {
  // Forgetting the loaded supplier makes the catalogue be read again even when the same supplier
  // comes first, so a new show sees current prices.
  IdProveedorCargado.clear();
  // The id has to exist before CargarImpuestos, which hands it to the tax rows.
  NuevoIdPedido();
  CargarQueryDesdeFS("SELECT * FROM Proveedores where bActivo='T' ORDER BY sRazonSocial", Proveedores);
  if (!Proveedores.Active()) throw Exception("No se pueden leer los proveedores.");
  Proveedores.First();
  if (!Proveedores.IsEmpty()) CargarProductosDelProveedor();
  ActualizarVisibilidadImpuestos();
  CargarQueryDesdeFS("SELECT * FROM Familias where bActivo='T' ORDER BY sFamilia", Familias);
  if (Familias.Active()) Familias.First();
  // A structure that cannot be built is told and the opening goes on.
  std::string avisos;
  for (auto [tabla, t] : {std::pair{"PedidosXProveedor", &PedidosXProveedor},
                          std::pair{"DetallePedidosXProveedor", &DetallePedidosXProveedor}}) {
    try {
      if (t == &DetallePedidosXProveedor)
        CrearEstructura(*t, tabla, {{"__sCodProducto", TFieldType::ftString}, {"__sNombre", TFieldType::ftString}});
      else
        CrearEstructura(*t, tabla, {});
    } catch (const std::exception& e) {
      avisos += std::string(avisos.empty() ? "" : "\n") + e.what();
    }
  }
  CargarQueryDesdeFS("SELECT * FROM Impuestos where bActivo='T' ORDER BY idTipoImpuesto, sImpuesto", Impuestos);
  // Outside the try above: without this structure there are no tax rows to load, so a failure here
  // ends Preparar at once.
  CrearEstructura(ImpuestosXCompra, "ImpuestosXCompra",
                  {{"__sImpuesto", TFieldType::ftString},
                   {"__rPorc", TFieldType::ftFloat},
                   {"__idTipoImpuesto", TFieldType::ftInteger}});
  CargarImpuestos();
  CalcularTotales();
  // Raised last, when the taxes and totals are already loaded, so the caller gets the message with
  // the rest of the order in place.
  if (!avisos.empty()) throw Exception(avisos);
}

// The constructor runs this before any table is loaded, hence the test for an open table. It
// leaves no tax rows behind, so a caller that goes on with a new order must run CargarImpuestos
// afterwards, as Preparar and Grabar do.
void TPedidoXProveedor::LimpiarTodo() {
  for (TkbmMemTable* t : {&PedidosXProveedor, &DetallePedidosXProveedor, &ImpuestosXCompra})
    if (t->Active() && !t->IsEmpty()) VaciarTablaMemoria(*t);
  FiltrarProveedores("");
  CampoNeto = CampoDescuentos = CampoImpuestos = CampoTotal = Currency();
  TotalNeto = TotalDescuentos = TotalImpuestos = TotalPedido = Currency();
  UltimoProductoCosteado.clear();
  NuevoIdPedido();
  ProveedorHabilitado = true;
}

// ---------------------------------------------------------------------------
// Supplier and catalogue.

void TPedidoXProveedor::FiltrarProveedores(const std::string& texto) {
  // The filter can make another supplier current, so the tax visibility is worked out again. The
  // catalogue is not touched here; CargarProductosDelProveedor reads the one of the supplier now
  // current.
  FiltrarProveedoresPorTexto(Proveedores, texto);
  ActualizarVisibilidadImpuestos();
}

void TPedidoXProveedor::ActualizarVisibilidadImpuestos() {
  const bool sinProveedor = !Proveedores.Active() || Proveedores.IsEmpty();
  // With no supplier current, the company's own condition decides alone. PrecioDeCosto,
  // AgregarItem and CalcularImpuestos all read this flag, so it has to follow every change of
  // supplier.
  MostrarImpuestos = EmpresaResponsableInscripta && (sinProveedor || Texto(Proveedores, "sCondicionIVA") == kRI);
}

void TPedidoXProveedor::CargarProductosDelProveedor() {
  if (!Proveedores.Active() || Proveedores.IsEmpty()) return;
  const std::string idProveedor = Texto(Proveedores, "id");
  // Changing a switch does not change the supplier and would stop here; RecargarProductos clears
  // the id first for that reason.
  if (idProveedor == IdProveedorCargado) return;
  // "New" is an entry inserted within the last seven days.
  const std::string desde = FechaAISO(Reloj() - 7);
  // Parameters follow the order of the question marks in the finished text: the date in the CASE
  // of the column list, the supplier in the WHERE, then the family. A new placeholder placed
  // earlier shifts the numbers after it.
  TParametrosSQL p = {TParametroSQL(1, TValor::Texto(desde)), TParametroSQL(2, TValor::Texto(idProveedor))};
  // The catalogue's columns with its id as idCatalogo: an entry matching
  // two own products is listed twice, and the list's id index would refuse
  // the second.
  std::string columnas = ObtenerValorTabla("group_concat('ProductosXProveedor.\"' || name || '\"', ', ')",
                                           "pragma_table_info('ProductosXProveedor')", "lower(name) <> 'id'");
  if (!columnas.empty()) columnas += ", ";
  columnas += "ProductosXProveedor.id AS idCatalogo";
  std::string sql;
  const auto nombre = [](const char* columna) {
    // Both sides go through datetime() so that they compare in one format. An entry without
    // insertion date yields NULL in the comparison and falls to ELSE, keeping its plain name. The
    // suffix is for the list only; sNombreSimple carries the name that AgregarItem copies to the
    // line.
    return std::string("CASE WHEN datetime(ProductosXProveedor.insertedon) > datetime(?) THEN ") + columna +
           " || ' - PRODUCTO NUEVO' ELSE " + columna + " END AS sNombreProducto";
  };
  // Either barcode of the entry may match either barcode of the own product, so all four pairings
  // are tested. The own product supplies name and code, the catalogue the price.
  if (SoloMisProductos) {
    // A barcode matches only when both are filled in.
    sql = "SELECT " + columnas + ", Productos.sNombre AS sNombreSimple, " + nombre("Productos.sNombre") +
          ", Productos.sCodProducto, ProductosXProveedor.rPrecioFinal AS rCostoU "
          "FROM ProductosXProveedor JOIN Productos ON ("
          "(Productos.sEAN = ProductosXProveedor.sEAN AND ProductosXProveedor.sEAN <> '') OR "
          "(Productos.sEAN2 = ProductosXProveedor.sEAN2 AND ProductosXProveedor.sEAN2 <> '') OR "
          "(Productos.sEAN = ProductosXProveedor.sEAN2 AND ProductosXProveedor.sEAN2 <> '') OR "
          "(Productos.sEAN2 = ProductosXProveedor.sEAN AND ProductosXProveedor.sEAN <> '')) "
          "WHERE ProductosXProveedor.idProveedor = ?";
    if (FiltrarFamilia && !IdFamilia.empty()) {
      sql += " AND Productos.idFamilia = ?";
      p.emplace_back(3, TValor::Texto(IdFamilia));
    }
  } else {
    // Without a join there is no own product code, so the entry's barcode takes the place of
    // sCodProducto, and exact searches then look for the barcode. Its rPrecioFinal is read as
    // rCostoU, the same name the other query uses.
    sql = "SELECT " + columnas + ", ProductosXProveedor.sNombre AS sNombreSimple, " +
          nombre("ProductosXProveedor.sNombre") +
          ", ProductosXProveedor.sEAN AS sCodProducto, ProductosXProveedor.rPrecioFinal AS rCostoU "
          "FROM ProductosXProveedor WHERE ProductosXProveedor.idProveedor = ?";
  }
  if (SoloActivos) sql += " AND ProductosXProveedor.bActivo = 'T'";
  sql += " ORDER BY sNombreProducto";
  // The search filter belongs to the previous list and is dropped before the new rows arrive.
  Productos.SetFiltered(false);
  Productos.SetFilter(nullptr);
  CargarQueryDesdeFS(sql, p, Productos);
  if (!Productos.Active()) throw Exception("No se puede leer la lista de productos del proveedor.");
  Productos.First();
  // Set only after a successful read, so a failed load is tried again on the next call instead of
  // being taken as done.
  IdProveedorCargado = idProveedor;
}

// ---------------------------------------------------------------------------
// Products and lines.

void TPedidoXProveedor::BuscarProducto(const std::string& texto) {
  if (!Productos.Active()) return;
  // The sale screen's search; the columns the catalogue lacks read empty.
  FiltrarProductos(Productos, texto);
  // The lookup runs on the filtered rows: an exact code wins over the first partial match, and
  // without one the first row left becomes current.
  if (!Productos.IsEmpty() && !Productos.Locate("sCodProducto", {TValor::Texto(texto)})) Productos.First();
}

Currency TPedidoXProveedor::PrecioDeCosto() {
  if (!HayProducto()) return Currency();
  const Currency costo = Numero(Productos, "rCostoU", 0);
  // Without itemised taxes the catalogue's final price is used as it stands, and the product is
  // not marked as costed.
  if (!MostrarImpuestos) return costo;
  const Currency interno = Numero(Productos, "rValorImpInterno", 0);
  // An entry without VAT rate is taken at 21 %, as its line will be.
  const Currency divisor = Currency::FromInt(1) + Numero(Productos, "rPorcIVA", 21) / Currency::FromInt(100) +
                           Numero(Productos, "rPorcDGR", 0) / Currency::FromInt(100);
  UltimoProductoCosteado = Texto(Productos, "idCatalogo");
  // Undoes the sum AgregarItem makes. A final price of 1310 with internal tax 100, VAT 21 and DGR
  // 0 gives (1310 - 100) / 1.21 = 1000. The internal tax is an amount per unit, so it comes off
  // before the division.
  return (costo - interno) / divisor;
}

void TPedidoXProveedor::AgregarItem(double cantidad, Currency neto) {
  const Currency q = Currency::FromDouble(cantidad);
  // Tested after the conversion, so a quantity that becomes zero as Currency is refused too.
  // Nothing has been added yet at this point. Negative quantities pass.
  if (q == Currency()) throw Exception("La cantidad no puede ser 0.");
  const bool deProducto = HayProducto();
  // One VAT rate per line: the entry's (21 % when it has none) for the price,
  // the line and the breakdown alike.
  Currency iva, dgr, interno;
  // A line without a product is allowed: it takes 21 % VAT while taxes are itemised and no tax
  // otherwise. DGR and internal tax are read only in the itemised case and stay 0 in the other.
  if (MostrarImpuestos) {
    iva = deProducto ? Numero(Productos, "rPorcIVA", 21) : Currency::FromInt(21);
    if (deProducto) {
      dgr = Numero(Productos, "rPorcDGR", 0);
      interno = Numero(Productos, "rValorImpInterno", 0);
    }
  } else if (deProducto) {
    iva = Numero(Productos, "rPorcIVA", 21);
  }
  // The unit price includes the taxes only when they are itemised, while the tax amount below
  // covers the whole quantity. With net 1000, VAT 21, DGR 0, internal tax 100 and quantity 2, the
  // unit price is 1310 and the taxes are (210 + 0 + 100) * 2 = 620.
  const Currency unitario =
      MostrarImpuestos ? neto + Porcentaje(iva, neto) + Porcentaje(dgr, neto) + interno : neto;
  // A line carries its product's VAT amount even when the order does not
  // itemise taxes (then only the breakdown stays at 0).
  const Currency impuestos = (Porcentaje(iva, neto) + Porcentaje(dgr, neto) + interno) * q;

  TkbmMemTable& t = DetallePedidosXProveedor;
  const int linea = t.RecordCount() + 1;
  AgregarFila(t, [&] {
    PonerTexto(t, "id", NuevoGUID());
    PonerTexto(t, "idPedido", IdPedidoEnCurso);
    PonerTexto(t, "idEmpresa", LocalPOS.idEmpresa);
    PonerEntero(t, "idSucursal", LocalPOS.IdSucursalActual.Get());
    PonerEntero(t, "idNumLinea", linea);
    if (deProducto) {
      // The line points at the supplier's catalogue entry, not at the own product, even when the
      // list shows own products only.
      PonerTexto(t, "idProducto", Texto(Productos, "idCatalogo"));
      PonerTexto(t, "__sCodProducto", Texto(Productos, "sCodProducto"));
      PonerTexto(t, "__sNombre", Texto(Productos, "sNombreSimple"));
    }
    PonerTexto(t, "idProveedor", Texto(Proveedores, "id"));
    PonerImportesLinea(t, {.Cantidad = q,
                           .PrecioNeto = neto,
                           .PrecioU = unitario,
                           .Impuestos = impuestos,
                           .PorcIVA = iva,
                           .PorcDGR = dgr,
                           .ValorImpInterno = interno});
    PonerTexto(t, "sOperadorCreacion", LocalPOS.lastuser);
  });
  UltimoProductoCosteado.clear();
  // The breakdown comes first because the totals add up the tax rows.
  CalcularImpuestos();
  CalcularTotales();
}

void TPedidoXProveedor::EliminarItem() {
  if (!DetallePedidosXProveedor.Active() || DetallePedidosXProveedor.IsEmpty()) return;
  DetallePedidosXProveedor.Delete();
  CalcularImpuestos();
  CalcularTotales();
}

// ---------------------------------------------------------------------------
// Taxes and totals.

void TPedidoXProveedor::CargarImpuestos() {
  // Each tax row gets its own id from the generator and belongs to the order whose id is current
  // now, so call this after NuevoIdPedido.
  CargarFilasImpuestos(Impuestos, ImpuestosXCompra, IdPedidoEnCurso, [] { return NuevoGUID(); });
}

Currency TPedidoXProveedor::SumarImpuestos() {
  Currency suma;
  CadaFila(ImpuestosXCompra, [&] { suma += Moneda(ImpuestosXCompra, "rMonto"); });
  return suma;
}

void TPedidoXProveedor::CalcularImpuestos() {
  TkbmMemTable& t = ImpuestosXCompra;
  const bool itemizados = MostrarImpuestos && t.Active() && !t.IsEmpty();
  if (itemizados) {
    // Each line adds to the row of its kind and rate.
    std::map<std::pair<int64_t, Currency>, Currency> suma;
    TkbmMemTable& l = DetallePedidosXProveedor;
    CadaFila(l, [&] {
      const Currency neto = Moneda(l, "rNeto"), iva = Moneda(l, "rPorcIVA"), dgr = Moneda(l, "rPorcDGR");
      // Two lines at 21 % with rNeto 1000 and 500 leave 210 + 105 = 315 under {2, 21}. rNeto is
      // taken for the whole line, so only the internal tax, kept per unit, is multiplied by the
      // quantity below.
      suma[{kTipoIVA, iva}] += Porcentaje(iva, neto);
      suma[{kTipoDGR, dgr}] += Porcentaje(dgr, neto);
      if (LocalPOS.VersionDatos >= 21)
        suma[{kTipoImpuestoInterno, iva}] += Moneda(l, "rValorImpInterno") * Moneda(l, "rCantidad");
    });
    CadaFila(t, [&] {
      const int64_t tipo = static_cast<int64_t>(Moneda(t, "__idTipoImpuesto").ToDouble());
      // Kind and rate must both be equal; the rate is compared as Currency on both sides, which
      // avoids the near misses of floating point. A row without a matching sum is set to 0, which
      // also wipes the amount of a line deleted since.
      const auto it = suma.find({tipo, Moneda(t, "__rPorc")});
      try {
        t.Edit();
        PonerMoneda(t, "rMonto", it == suma.end() ? Currency() : it->second);
        t.Post();
        // Should two rows share kind and rate, the first takes the sum and the next finds none and
        // gets 0, so the tax is not counted twice. The erase follows Post, so a row that fails to
        // post does not use the sum up.
        if (it != suma.end()) suma.erase(it);  // one row per kind and rate takes the sum
      } catch (const std::exception& e) {
        // Leaving edit state lets the loop move on; one row that cannot be written is logged and
        // the others are still computed.
        if (t.State() == TDataSetState::dsEdit) t.Cancel();
        LogDebug(std::string("CalcularImpuestos: ") + e.what());
      }
    });
  }
  CalcularTotales();
  // Copied after CalcularTotales, which refreshes the totals but by itself sets only the net and
  // total fields.
  CampoDescuentos = TotalDescuentos;
  CampoImpuestos = TotalImpuestos;
}

void TPedidoXProveedor::CalcularTotales() {
  TotalImpuestos = SumarImpuestos();
  TotalNeto = TotalDescuentos = Currency();
  TkbmMemTable& l = DetallePedidosXProveedor;
  CadaFila(l, [&] {
    TotalNeto += Moneda(l, "rNeto");
    TotalDescuentos += Moneda(l, "rDescuentos");
  });
  // For example, net 1000, discounts 50 and taxes 210 give 1160.
  TotalPedido = TotalNeto - TotalDescuentos + TotalImpuestos;
  CampoNeto = TotalNeto;
  CampoTotal = TotalPedido;
  // The lines carry the supplier's id and catalogue entries, so the supplier is fixed by the first
  // line and free again once the last is deleted.
  ProveedorHabilitado = !l.Active() || l.IsEmpty();
}

std::string TPedidoXProveedor::DatosFaltantes() const {
  std::string r;
  if (!Proveedores.Active() || Proveedores.IsEmpty()) r += "- Proveedor\n";
  if (!DetallePedidosXProveedor.Active() || DetallePedidosXProveedor.IsEmpty())
    r += "- Al menos una linea de compra\n";
  return r;
}

// ---------------------------------------------------------------------------
// The save.

void TPedidoXProveedor::CambiarIdPedido() {
  // Run after a failed save. Lines and tax rows carry the order id in differently named columns
  // and must all move to the new one, or they would be stored apart from their header. The header
  // needs no change, since Grabar fills it again each time.
  NuevoIdPedido();
  for (const auto& par : {std::pair{&DetallePedidosXProveedor, "idPedido"}, std::pair{&ImpuestosXCompra, "idCompra"}}) {
    auto* t = par.first;
    const char* campo = par.second;
    CadaFila(*t, [&] {
      t->Edit();
      PonerTexto(*t, campo, IdPedidoEnCurso);
      t->Post();
    });
  }
}

TResultadoGrabarPedido TPedidoXProveedor::Grabar() {
  TResultadoGrabarPedido r;
  // Missing data ends the save before a transaction is opened, and the order keeps its id.
  if (const std::string faltan = DatosFaltantes(); !faltan.empty()) {
    r.Error = "Verifique los datos ingresados\n" + faltan;
    return r;
  }
  // Read once, so the creation and insertion stamps of the header agree.
  const std::string ahora = FechaAISO(Reloj());
  // Declared outside the try so that the catch block can still discard it.
  TTransaccionComprobante transaccion;
  TFilasDocumento filas(transaccion);
  // The order's lines name who made them (in the local row).
  const auto conOperador = [](TSentenciaSQL& s) {
    PonerEnInsert(s, "sOperadorCreacion", TValor::Texto(LocalPOS.lastuser));
  };

  try {
    TkbmMemTable& h = PedidosXProveedor;
    if (!h.Active()) throw Exception(std::string(kErrorPedido) + "Error al inicializar Pedidos por Proveedor.");
    // The header table holds one row at a time; whatever an earlier attempt left is removed before
    // this order's row goes in.
    if (!h.IsEmpty()) VaciarTablaMemoria(h);
    AgregarFila(h, [&] {
      PonerTexto(h, "id", IdPedidoEnCurso);
      PonerTexto(h, "idEmpresa", LocalPOS.idEmpresa);
      PonerEntero(h, "idSucursal", LocalPOS.IdSucursalActual.Get());
      PonerTexto(h, "sRazonSocial", LocalPOS.sRazonSocial);
      PonerTexto(h, "idProveedor", Texto(Proveedores, "id"));
      PonerTexto(h, "fCreacion", ahora);
      for (const char* f : {"fModificacion", "fAnulacion", "fPedido", "fPreparacion", "fEnvio", "fEntrega"})
        PonerNulo(h, f);
      // The fields as shown are stored, not the computed totals.
      PonerMoneda(h, "rTotNeto", CampoNeto);
      PonerMoneda(h, "rTotDescuento", CampoDescuentos);
      PonerMoneda(h, "rTotImpuestos", CampoImpuestos);
      PonerMoneda(h, "rTotBruto", CampoTotal);
      PonerTexto(h, "sCondPago", "EFE");
      PonerTexto(h, "sCondVenta", "CDO");
      PonerTexto(h, "sEstado", "Pendiente");
      PonerTexto(h, "bAnulado", "F");
      PonerTexto(h, "InsertedOn", ahora);
    });
    filas.Guardar("PedidosXProveedor", h, kErrorPedido);
    filas.GuardarTodas("DetallePedidosXProveedor", DetallePedidosXProveedor, kErrorDetalle, conOperador);
    // An order whose tax rows add up to 0 stores none of them.
    if (SumarImpuestos() > Currency()) filas.GuardarTodas("ImpuestosXCompra", ImpuestosXCompra, kErrorImpuestos);
    transaccion.Confirmar();
  } catch (const std::exception& e) {
    // The local rows are undone before anything else; only then does the order get its new id and
    // the error its text.
    transaccion.Descartar();
    if (PedidosXProveedor.Active() && !PedidosXProveedor.IsEmpty()) VaciarTablaMemoria(PedidosXProveedor);
    CambiarIdPedido();
    LogErrorRutina("TfrmPedidoXProveedor.actGrabarExecute", e.what());
    r.Error = std::string("Error guardando Pedido: \n") + e.what();
    return r;
  }
  // Committed: the order is stored whatever the cloud says now (a retry
  // would store it twice).
  filas.SubirANube("El pedido", r.Avisos);
  r.Guardado = true;
  // LimpiarTodo empties the tax rows and draws the new order id, so the tax rows are loaded after
  // it to belong to the next order.
  LimpiarTodo();
  CargarImpuestos();
  CalcularTotales();
  return r;
}
