#pragma once
// The purchase tests' company database with the supplier-order tables: the
// order header and line tables (of local sync kind 3), the families, and two
// supplier catalogues. The RI supplier's catalogue holds an entry inserted 6
// days ago matching one own product by barcode, one 8 days ago matching two
// own products, one with no insertion time and empty barcodes (an own
// product has empty barcodes too), one matching no own product, one without
// VAT rate and an inactive one; the Monotributista supplier has one entry.
#include <cstdlib>
#include <ctime>

#include "core/uFormatosFecha.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Productosxproveedor.h"
#include "stock/CompraPrueba.h"
#include "stock/uPedidoXProveedor.h"

namespace pedido_prueba {

using compra_prueba::kProvMono;
using compra_prueba::kProvRI;
inline const char* const kNuevo = "e0000000-0000-4000-8000-000000000001";    // 6 days, matches "121"
inline const char* const kDoble = "e0000000-0000-4000-8000-000000000002";    // 8 days, matches abc and frac
inline const char* const kVacio = "e0000000-0000-4000-8000-000000000003";    // NULL insertedon, empty barcodes
inline const char* const kAjeno = "e0000000-0000-4000-8000-000000000004";    // matches no own product
inline const char* const kSinTasa = "e0000000-0000-4000-8000-000000000005";  // no VAT rate, matches "siniva"
inline const char* const kInactivo = "e0000000-0000-4000-8000-000000000006";
inline const char* const kMono = "e0000000-0000-4000-8000-000000000007";
inline const char* const kFamilia = "f0000000-0000-4000-8000-000000000001";

// The order tables as the cloud model creates them.
inline const char* const kCrearPedidos =
    "CREATE TABLE PedidosXProveedor (id TEXT(36) NOT NULL PRIMARY KEY, idEmpresa TEXT(36), idSucursal INTEGER, "
    "sRazonSocial TEXT(250), idProveedor TEXT(36), fCreacion TEXT(36), fModificacion TEXT(36), "
    "fAnulacion TEXT(36), fPedido TEXT(36), fPreparacion TEXT(36), fEnvio TEXT(36), fEntrega TEXT(36), "
    "rTotNeto REAL, rTotDescuento REAL, rTotImpuestos REAL, rTotBruto REAL, sCondPago TEXT(10), "
    "sCondVenta TEXT(10), sEstado TEXT(50), bAnulado TEXT(1), InsertedOn TEXT(36), UpdatedOn TEXT(36), "
    "DeletedOn TEXT(36))";
inline const char* const kCrearDetalle =
    "CREATE TABLE DetallePedidosXProveedor (id TEXT(36) NOT NULL PRIMARY KEY, idPedido TEXT(36), "
    "idEmpresa TEXT(36), idSucursal INTEGER, idNumLinea INTEGER, idProducto TEXT(36), idProveedor TEXT(36), "
    "rCantidad REAL, rPrecioNeto REAL, rPrecioU REAL, rNeto REAL, rDescuentos REAL, rImpuestos REAL, "
    "rPorcIVA REAL, rPorcDGR REAL, rValorImpInterno REAL, rTotal REAL, sOperadorCreacion TEXT(100), "
    "InsertedOn TEXT(36), UpdatedOn TEXT(36), DeletedOn TEXT(36))";

class PedidoPrueba : public compra_prueba::CompraPrueba {
 protected:
  void SetUp() override {
    // Local time three hours behind UTC, as in Argentina.
    const char* tz = std::getenv("TZ");
    tzAnterior_ = tz ? tz : "";
    tenia_ = tz != nullptr;
    setenv("TZ", "<-03>3", 1);
    tzset();
    CompraPrueba::SetUp();
    std::string sql;
    TFamilias::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TProductosxproveedor::ObtenerSQLCreateTable(sql);
    Sql(sql);
    Sql(kCrearPedidos);
    Sql(kCrearDetalle);
    Sql("INSERT INTO Modelos VALUES ('PedidosXProveedor', 3), ('DetallePedidosXProveedor', 3)");
    Fila("Familias", {{"id", L(kFamilia)}, {"idEmpresa", L("emp-1")}, {"sFamilia", L("Almacen")},
                      {"bActivo", L("T")}});
    Sql("UPDATE Productos SET sEAN = '7790001' WHERE sCodProducto = '121'");
    Sql("UPDATE Productos SET sEAN2 = '7790002', idFamilia = '" + std::string(kFamilia) +
        "' WHERE sCodProducto = 'abc'");
    Sql("UPDATE Productos SET sEAN = '7790002' WHERE sCodProducto = 'frac'");
    Sql("UPDATE Productos SET sEAN = '7790005' WHERE sCodProducto = 'siniva'");
    Sql("UPDATE Productos SET sEAN = '', sEAN2 = '' WHERE sCodProducto = 'mrg'");
    const TDateTime ahora = Now();
    Catalogo(kNuevo, kProvRI, "Aceite Prov", "7790001", "", "121", "21", L(FechaAISO(ahora - 6)));
    Catalogo(kDoble, kProvRI, "Galletitas Prov", "7790002", "", "242", "21", L(FechaAISO(ahora - 8)));
    Catalogo(kVacio, kProvRI, "Sin Codigo Prov", "", "", "50", "21", "NULL");
    Catalogo(kAjeno, kProvRI, "Ajeno Prov", "7799999", "", "10", "21", "NULL");
    Catalogo(kSinTasa, kProvRI, "Harina Prov", "7790005", "", "121", "NULL", "NULL");
    Catalogo(kInactivo, kProvRI, "Viejo Prov", "7790006", "", "10", "21", "NULL", "F");
    Catalogo(kMono, kProvMono, "Yerba Mono", "7790007", "", "121", "21", "NULL");
  }
  void TearDown() override {
    pedido_.reset();
    CompraPrueba::TearDown();
    if (tenia_)
      setenv("TZ", tzAnterior_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void Catalogo(const char* id, const char* proveedor, const char* nombre, const char* ean,
                       const char* ean2, const char* precio, const char* iva, const std::string& insertado,
                       const char* activo = "T") {
    Fila("ProductosXProveedor", {{"id", L(id)}, {"idEmpresa", L("emp-1")}, {"idProveedor", L(proveedor)},
                                 {"sNombre", L(nombre)}, {"sEAN", L(ean)}, {"sEAN2", L(ean2)},
                                 {"rPrecioFinal", precio}, {"rPorcIVA", iva}, {"rPorcDGR", "0"},
                                 {"rValorImpInterno", "0"}, {"bActivo", L(activo)}, {"insertedon", insertado}});
  }
  // A new order as the screen starts it, the company RI unless told.
  TPedidoXProveedor& Nuevo(bool empresaRI = true) {
    pedido_ = std::make_unique<TPedidoXProveedor>();
    pedido_->EmpresaResponsableInscripta = empresaRI;
    pedido_->Preparar();
    return *pedido_;
  }
  // The supplier with that name current and its whole catalogue loaded.
  static void ElegirProveedor(TPedidoXProveedor& p, const std::string& nombre, bool soloMios = false) {
    p.FiltrarProveedores(nombre);
    p.SoloMisProductos = soloMios;
    p.RecargarProductos();
  }
  // A line of the catalogue entry with that code at the screen's cost price.
  static void Linea(TPedidoXProveedor& p, const std::string& codigo, double cantidad) {
    p.BuscarProducto(codigo);
    ASSERT_TRUE(p.HayProducto());
    ASSERT_EQ(p.CampoProducto("sCodProducto"), codigo);
    p.AgregarItem(cantidad, p.PrecioDeCosto());
  }
  std::unique_ptr<TPedidoXProveedor> pedido_;
  std::string tzAnterior_;
  bool tenia_ = false;
};

}  // namespace pedido_prueba
