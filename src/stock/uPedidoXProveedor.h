#pragma once
// A replenishment order to one supplier, headless: the supplier's catalogue
// (ProductosXProveedor, optionally only the entries that match an own
// product by barcode), the cost put into the price field, the lines, the
// tax rows and totals, the check of the required data and the save. The
// order screen (stock/screens/uFormPedidoXProveedor.h) shows a
// TPedidoXProveedor and calls these.
//
// Taxes are itemised when the company and the supplier are both
// "Responsable Inscripto" (MostrarImpuestos). A catalogue entry without VAT
// rate is taken at 21 % for the price and for its line alike.
//
// The save writes the header, its lines and (when the order has taxes) its
// tax rows in one transaction (checkout/uComprobanteLocal.h): all or none.
// Rows of a table the cloud keeps (kind 1) go through the cloud writer after
// the commit, each refusal named beside the stored order. A failed save
// leaves nothing and keeps the order on screen under a new id. Every
// statement binds its values.
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "stock/uDocumentoStock.h"

// What a save did.
// Error: "Error guardando Pedido: \n..."; Avisos: the refusals of the cloud
// after the commit.
using TResultadoGrabarPedido = TResultadoGrabarDocumento;

class TPedidoXProveedor {
 public:
  TPedidoXProveedor();

  // ---- Working tables.
  TkbmMemTable Proveedores, Familias, Productos, Impuestos;
  TkbmMemTable PedidosXProveedor, DetallePedidosXProveedor, ImpuestosXCompra;

  // ---- The order in progress.
  std::string IdPedidoEnCurso;
  std::string UltimoProductoCosteado;
  std::string IdProveedorCargado;
  Currency TotalNeto, TotalDescuentos, TotalImpuestos, TotalPedido;
  // The total fields as shown ("SubTotal:", "Descuentos:", "Impuestos:",
  // "Total:"); the save stores them.
  Currency CampoNeto, CampoDescuentos, CampoImpuestos, CampoTotal;
  // Set by the main window before the screen shows.
  bool EmpresaResponsableInscripta = false;
  bool MostrarImpuestos = false;
  // The supplier can be changed only while the order has no lines.
  bool ProveedorHabilitado = true;

  // The catalogue switches. The family applies only to the entries that
  // match own products (the whole catalogue has no family id).
  bool FiltrarFamilia = false;
  std::string IdFamilia;  // the selected family's id
  bool SoloActivos = false;
  bool SoloMisProductos = true;

  // The clock (local time); the tests fix it.
  std::function<TDateTime()> Reloj = Now;

  // ---- Steps.
  // The loading of every show: a new order id, the suppliers (the first one
  // current, its catalogue and the tax visibility), the families, the
  // structures of the three document tables, the taxes, the tax rows and the
  // totals. Raises on failure (the screen shows "Error iniciando nueva
  // Compra: ").
  void Preparar();
  void LimpiarTodo();
  void NuevoIdPedido();

  // The supplier field's search ("" switches the filter off); then the tax
  // visibility.
  void FiltrarProveedores(const std::string& texto);
  void ActualizarVisibilidadImpuestos();
  // Loads the current supplier's catalogue unless it is the one loaded.
  void CargarProductosDelProveedor();
  // A switch or the family changed: the catalogue loads again.
  void RecargarProductos() {
    IdProveedorCargado.clear();
    CargarProductosDelProveedor();
  }
  std::string CampoProveedor(const std::string& campo) const;

  // The product search ("" switches the filter off), positioned on the
  // exact code.
  void BuscarProducto(const std::string& texto);
  bool HayProducto() const;
  std::string CampoProducto(const std::string& campo) const;
  // The net cost of the current catalogue product (its final price brought
  // back to net while taxes are itemised; that product then counts as
  // costed).
  Currency PrecioDeCosto();

  // Adds a line of the current product; raises with the reason ("La
  // cantidad no puede ser 0.") and leaves the lines unchanged.
  void AgregarItem(double cantidad, Currency neto);
  // Deletes the current line (none: nothing).
  void EliminarItem();

  void CargarImpuestos();
  Currency SumarImpuestos();
  void CalcularImpuestos();
  void CalcularTotales();

  // The missing data, each item followed by a line feed; empty when
  // complete.
  std::string DatosFaltantes() const;
  bool DatosCompletos() const { return DatosFaltantes().empty(); }

  // The save (after the confirmation). On success a new order starts; on
  // failure everything entered stays, under a new order id.
  TResultadoGrabarPedido Grabar();

 private:
  void CrearEstructura(TkbmMemTable& t, const std::string& tabla,
                       const std::vector<std::pair<std::string, TFieldType>>& extras);
  void CambiarIdPedido();
};
