// Prints, as JSON on stdout, the table descriptor of every entity record
// class: table name, key column and, per column, name, declared SQL type and
// NOT NULL flag. The cloud stand-in's fixture generator
// (support/nube/generar_demo.py) turns it into model definitions, so the
// stand-in's models always match our entity column lists.
#include <iostream>

#include <nlohmann/json.hpp>

#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Depositos.h"
#include "entities/catalogue/Depositoxptovta.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Impuestos.h"
#include "entities/catalogue/Impuestosxcompra.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Productosextendido.h"
#include "entities/catalogue/Productosxproveedor.h"
#include "entities/catalogue/Promociones.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/catalogue/Stockenfecha.h"
#include "entities/catalogue/Tiposmovstock.h"
#include "entities/company/Archivos.h"
#include "entities/company/Configuracion.h"
#include "entities/company/Configuracionkiosco.h"
#include "entities/company/Empresas.h"
#include "entities/company/Fperrores.h"
#include "entities/company/Modelos.h"
#include "entities/company/Notificaciones.h"
#include "entities/company/Operadores.h"
#include "entities/company/Parametros.h"
#include "entities/company/Permisosxrol.h"
#include "entities/company/Puntosventa.h"
#include "entities/company/Registro.h"
#include "entities/company/Roles.h"
#include "entities/company/Secuencias.h"
#include "entities/company/Sucursales.h"
#include "entities/sales/Billetes.h"
#include "entities/sales/Billetesxmovcaja.h"
#include "entities/sales/Cajas.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Cuotasxcondpago.h"
#include "entities/sales/Delivery.h"
#include "entities/sales/Giftcards.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Movpuntos.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "entities/sales/Renglones.h"
#include "entities/sales/Tiposcliente.h"
#include "entities/sales/Tiposcondpago.h"
#include "entities/sales/Tiposcondventa.h"
#include "entities/sales/Tiposmovcaja.h"
#include "entities/sales/Vendedores.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"

namespace {

// Appends one table object to `tablas`. T appears in no parameter, so it can't be deduced and each
// call has to name it. T must offer a static Descriptor() whose result has `tabla`, `clave` and an
// iterable `columnas`, with `nombre`, `tipoSQL` and `noNulo` in each column; a class lacking one
// of them fails to compile here.
template <typename T>
void Exportar(nlohmann::ordered_json& tablas) {
  const auto& d = T::Descriptor();
  // Made an array from the start, so a descriptor with no columns is written as [] and not as
  // null.
  nlohmann::ordered_json columnas = nlohmann::ordered_json::array();
  // Columns keep the descriptor's order. The inner braces are pairs that begin with a string,
  // which the JSON library turns into an object: a column id of type TEXT that may be null becomes
  // {"nombre": "id", "tipo": "TEXT", "noNulo": false}.
  for (const auto& c : d.columnas)
    columnas.push_back({{"nombre", c.nombre}, {"tipo", c.tipoSQL}, {"noNulo", c.noNulo}});
  tablas.push_back({{"tabla", d.tabla}, {"clave", d.clave}, {"columnas", columnas}});
}

}  // namespace

// The list of classes is kept by hand: a new entity needs both its include and a line here, or its
// table is absent from the output with no error. Nothing checks for duplicates, so a repeated line
// would write the same table twice. The order of the calls is the order of the tables in the
// array.
int main() {
  nlohmann::ordered_json tablas = nlohmann::ordered_json::array();
  Exportar<TCompras>(tablas);
  Exportar<TComprasitems>(tablas);
  Exportar<TDepositos>(tablas);
  Exportar<TDepositoxptovta>(tablas);
  Exportar<TFamilias>(tablas);
  Exportar<TImpuestos>(tablas);
  Exportar<TImpuestosxcompra>(tablas);
  Exportar<TMovstock>(tablas);
  Exportar<TMovstockitems>(tablas);
  Exportar<TProductos>(tablas);
  Exportar<TProductosextendido>(tablas);
  Exportar<TProductosxproveedor>(tablas);
  Exportar<TPromociones>(tablas);
  Exportar<TProveedores>(tablas);
  Exportar<TStockenfecha>(tablas);
  Exportar<TTiposmovstock>(tablas);
  // The calls follow the include groups: the catalogue records end above, the company ones start
  // here.
  Exportar<TArchivos>(tablas);
  Exportar<TConfiguracion>(tablas);
  Exportar<TConfiguracionkiosco>(tablas);
  Exportar<TEmpresas>(tablas);
  Exportar<TFperrores>(tablas);
  Exportar<TModelos>(tablas);
  Exportar<TNotificaciones>(tablas);
  Exportar<TOperadores>(tablas);
  Exportar<TParametros>(tablas);
  Exportar<TPermisosxrol>(tablas);
  Exportar<TPuntosventa>(tablas);
  Exportar<TRegistro>(tablas);
  Exportar<TRoles>(tablas);
  Exportar<TSecuencias>(tablas);
  Exportar<TSucursales>(tablas);
  // The sales records, the last group, run from here to the end of the list.
  Exportar<TBilletes>(tablas);
  Exportar<TBilletesxmovcaja>(tablas);
  Exportar<TCajas>(tablas);
  Exportar<TClientes>(tablas);
  Exportar<TCuotasxcondpago>(tablas);
  Exportar<TDelivery>(tablas);
  Exportar<TGiftcards>(tablas);
  Exportar<TMovcaja>(tablas);
  Exportar<TMovpuntos>(tablas);
  Exportar<TPedidos>(tablas);
  Exportar<TPedidositems>(tablas);
  Exportar<TPedidosstock>(tablas);
  Exportar<TRenglones>(tablas);
  Exportar<TTiposcliente>(tablas);
  Exportar<TTiposcondpago>(tablas);
  Exportar<TTiposcondventa>(tablas);
  Exportar<TTiposmovcaja>(tablas);
  Exportar<TVendedores>(tablas);
  Exportar<TVentas>(tablas);
  Exportar<TVentasitems>(tablas);
  Exportar<TVentasstock>(tablas);
  // dump(1) breaks lines and indents by one space per level. It builds the whole text before
  // anything is printed and throws on a string that is not valid UTF-8; uncaught here, that ends
  // the program abnormally with stdout still empty, not with half a document.
  std::cout << tablas.dump(1) << "\n";
  return 0;
}
