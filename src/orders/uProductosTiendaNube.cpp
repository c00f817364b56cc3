/*
 * Walks the online store's catalogue page by page and turns each variant into a row of Productos,
 * written only when something in it changed. Descargar is the thread's entry: it fills one
 * TDescargaProductosTiendaNube, which carries the settings, the price column, the cached supplier
 * and families and the growing id list from variant to variant. Each row is saved in its own
 * transaction, so a variant that fails leaves the earlier ones stored. Once the paging ends, the
 * saved ids go to the main thread in a single call.
 */
#include "orders/uProductosTiendaNube.h"

#include <vector>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "orders/uFilasPedido.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"

using nlohmann::ordered_json;

namespace {

// Nueva is cleared only after Confirmar, so a save that raises leaves the row marked as new.
void Guardar(TFilaPedido& fila, const std::string& tabla, const std::string& usuario) {
  TTransaccionComprobante tx;
  tx.Agregar(fila.Sentencia(FechaAISO(Now()), usuario), tabla,
             "Error al Actualizar/Insertar Registro: ");
  tx.Confirmar();
  fila.Nueva = false;
}

const std::string& Proveedor(TDescargaProductosTiendaNube& d) {
  // An empty answer is cached too: without an active supplier the table is not asked again for
  // each variant.
  if (!d.Proveedor)
    d.Proveedor = ObtenerValorTabla("id", "Proveedores", "bActivo = 'T' ORDER BY sCodProveedor LIMIT 1");
  return *d.Proveedor;
}

// The family of that exact name, made when the download meets it first.
std::string Familia(TDescargaProductosTiendaNube& d, const std::string& nombre) {
  if (!d.Familias) {
    d.Familias.emplace();
    // When two rows share a name, emplace keeps the first one read.
    for (const TFilaPedido& f : LeerFilasPedido("Familias", "1 = 1", {}))
      d.Familias->emplace(f.Texto("sFamilia"), f.Texto("id"));
  }
  if (const auto it = d.Familias->find(nombre); it != d.Familias->end()) return it->second;
  TFilaPedido f = FilaNuevaPedido("Familias");
  const std::string id = NuevoGUID();
  f.PonerTexto("id", id);
  f.PonerTexto("idEmpresa", d.Ajustes.idEmpresa);
  f.PonerTexto("sFamilia", nombre);
  Guardar(f, "Familias", d.Ajustes.Usuario);
  // Cached only after the save, so a failed insert is tried again by the next variant of that
  // family.
  d.Familias->emplace(nombre, id);
  return id;
}

bool Vacio(const TFilaPedido& f, const char* columna) { return f.EsNulo(columna) || f.Texto(columna).empty(); }

}  // namespace

// Stops and waits here because Descargar uses this class's members, which are destroyed before the
// base destructor runs.
TProductosTiendaNube::~TProductosTiendaNube() { TerminarYEsperar(); }

void TProductosTiendaNube::Descargar(const TDestinoTiendaNube& d) {
  TDescargaProductosTiendaNube descarga;
  descarga.ColumnaPrecio = ColumnaPrecioTiendaNube(d.ListaDePrecios);
  DescargarProductosTiendaNube(d, descarga, [this] { return Terminated(); });
  IdsModificados = descarga.IdsModificados;
  // Nothing changed: nothing to refresh; told to stop: the window is going.
  if (IdsModificados.empty() || !AsignarTablaEnMemoria || Terminated()) return;
  TThread::Synchronize([this] {
    try {
      AsignarTablaEnMemoria(IdsModificados);
    } catch (const std::exception& e) {
      // A refresh that raises is only logged; the products are already stored by then.
      LogDebug(std::string("AsignarTablaEnMemoria: ") + e.what());
    }
  });
}

void DescargarProductosTiendaNube(const TDestinoTiendaNube& d, TDescargaProductosTiendaNube& descarga,
                                  const std::function<bool()>& detener) {
  // Only the id list and the settings are reset. The caller sets ColumnaPrecio beforehand, and a
  // reused descarga would keep its cached supplier and families.
  descarga.IdsModificados.clear();
  descarga.Ajustes = d.Ajustes;
  RecorrerPaginasTiendaNube(
      d, DireccionTiendaNube(d, "/products?page=1&per_page=200"),
      [&](const ordered_json& j) {
        // Raises out of the page callback, unlike a failing variant, which is logged below and
        // skipped.
        if (!j.is_array()) throw Exception("la página de productos no es un arreglo");
        for (const ordered_json& producto : j) {
          for (const ordered_json& variante : DatoPedido(producto, "variants")) {
            // This return leaves only the current page's callback; the paging gets the same
            // detener so that it can stop as well.
            if (detener && detener()) return;
            try {
              ProcesarVarianteTiendaNube(producto, variante, descarga);
            } catch (const std::exception& e) {
              LogDebug(std::string("Exception de Productos Tienda Nube: ") + e.what());
            }
          }
        }
      },
      detener);
}

std::string NombreDeVariante(const ordered_json& variante) {
  std::string r;
  if (const auto it = variante.find("values"); it != variante.end() && it->is_array())
    for (const ordered_json& v : *it) {
      // Joined: the separator goes between any two values, empty or not.
      if (&v != &it->front()) r += " / ";
      r += TextoDatoPedido(v, "es");
    }
  return r.empty() ? r : " (" + r + ")";
}

void AgregarIdModificado(TDescargaProductosTiendaNube& descarga, const std::string& id) {
  // Ids a and b give 'a','b', with no comma at either end.
  if (!descarga.IdsModificados.empty()) descarga.IdsModificados += ",";
  descarga.IdsModificados += "'" + id + "'";
}

void ProcesarVarianteTiendaNube(const ordered_json& producto, const ordered_json& variante,
                                TDescargaProductosTiendaNube& descarga) {
  const std::string sku = TextoDatoPedido(variante, "sku");
  if (sku.empty() || sku == "-----") return;
  const std::string nombre = TextoDatoPedido(producto, "name/es") + NombreDeVariante(variante);
  const Currency precio = ImporteTiendaNube(DatoPedido(variante, "price"));
  const std::string& columna = descarga.ColumnaPrecio;

  std::vector<TFilaPedido> filas = LeerFilasPedido("Productos", "sCodProducto = ?", {TParametroSQL(1, TValor::Texto(sku))});
  TFilaPedido* hallada = nullptr;
  // The exact comparison decides, whatever the database's own text comparison let through; among
  // several exact matches the first row read wins.
  for (TFilaPedido& f : filas)
    if (f.Texto("sCodProducto") == sku) {
      hallada = &f;
      break;
    }
  TFilaPedido fila = hallada ? *hallada : FilaNuevaPedido("Productos");
  bool cambio = hallada == nullptr;
  if (hallada) {
    // Prices are compared as Currency, so noise in the last digits of the stored double causes no
    // write. A NULL price column counts as a change even when the store's price is 0.
    cambio = fila.Texto("sNombre") != nombre || fila.EsNulo(columna) ||
             Currency::FromDouble(fila.Numero(columna)) != precio;
  } else {
    fila.PonerTexto("id", NuevoGUID());
    fila.PonerTexto("idEmpresa", descarga.Ajustes.idEmpresa);
    fila.PonerTexto("sCodProducto", sku);
    fila.PonerNumero("rTopeDescuento", 100);
    fila.PonerNumero("rPorcIVA", 21);
    fila.PonerNumero("rPorcDGR", 0);
  }
  fila.PonerTexto("sNombre", nombre);
  fila.PonerNumero(columna, precio.ToDouble());
  // A new product priced on another list still needs its first price.
  fila.PonerSiNulo("rPrecioU", TValor::Real(0));
  // Supplier, type and favourite mark are defaults: they are filled only where the row has none,
  // so values set locally survive the download. Filling one counts as a change and forces the
  // write.
  if (Vacio(fila, "idProveedor") && !Proveedor(descarga).empty()) {
    fila.PonerTexto("idProveedor", Proveedor(descarga));
    cambio = true;
  }
  if (Vacio(fila, "sTipoProducto")) {
    fila.PonerTexto("sTipoProducto", "P");
    cambio = true;
  }
  if (Vacio(fila, "bFavorito")) {
    fila.PonerTexto("bFavorito", "F");
    cambio = true;
  }
  fila.PonerTexto("bActivo", "T");

  // A product without a category keeps the family it already has.
  if (HayDatoPedido(producto, "categories/0/name/es")) {
    const std::string nombreFamilia = TextoDatoPedido(producto, "categories/0/name/es");
    if (!nombreFamilia.empty()) {
      // A new family is committed here, before the product, so it stays even if the product's save
      // fails.
      const std::string idFamilia = Familia(descarga, nombreFamilia);
      if (fila.Texto("idFamilia") != idFamilia || fila.Texto("sFamilia") != nombreFamilia) cambio = true;
      fila.PonerTexto("idFamilia", idFamilia);
      fila.PonerTexto("sFamilia", nombreFamilia);
    }
  }
  // An unchanged product costs no write.
  if (!cambio) return;
  Guardar(fila, "Productos", descarga.Ajustes.Usuario);
  // Comes after the save, so the id of a product that could not be written never reaches the list.
  AgregarIdModificado(descarga, fila.Texto("id"));
}
