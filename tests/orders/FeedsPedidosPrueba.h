#pragma once
// Fixture of the outside order feeds: a keyed company database with the
// order tables and the catalogue, customer and supplier tables as their row
// classes create them, the HTTPS stand-ins of the delivery platform and of
// the online store (TLS trusted through the feeds' CA settings), and the
// error box of the order routines captured. The settings the feeds read are
// put back when the test ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uRegistroGenerico.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "sale/uEnlacesVenta.h"
#include "support/TiendaNubePrueba.h"

class FeedsPedidosPrueba : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    g_ = LocalPOS;
    urlTienda_ = URLTiendaNube.Get();
    caTienda_ = CertificadosCATiendaNube.Get();
    caPlataforma_ = CertificadosCAPedidosYa.Get();
    LocalPOS.idEmpresa = "E1";
    LocalPOS.idClienteGenerico = 7;
    LocalPOS.RubroGenerico = "";
    LocalPOS.TiendaNubeListaDePrecios = 1;
    LocalPOS.URLPedidosYa = plataforma.Raiz();
    CertificadosCAPedidosYa = plataforma.CertificadoCA();
    LocalPOS.TokenPedidosYa = "";
    LocalPOS.RecibirPedidosDeTiendaNube = true;
    LocalPOS.sTiendaNubeAccessToken = "tn-secreto";
    LocalPOS.sTiendaNubeUserId = "5370";
    URLTiendaNube = tienda.Base();
    CertificadosCATiendaNube = tienda.CertificadoCA();
    EnlacesVenta = {};
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { errores.push_back(t + "|" + x); };
    OlvidarOrdenesFallidasPedidosYa();
    for (const std::string& sql : {Crear<TPedidos>(), Crear<TPedidositems>(), Crear<TProductos>(), Crear<TClientes>(),
                                   Crear<TFamilias>(), Crear<TProveedores>()})
      Sql(sql);
    OlvidarEstructurasLocales();
    Sql("INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, rTopeDescuento, bActivo) VALUES "
        "('cli-0', 'E1', '0', 'Mostrador', 100, 'T'), ('cli-7', 'E1', '7', 'Consumidor Final', 100, 'T')");
  }

  void TearDown() override {
    EnlacesVenta = {};
    OlvidarOrdenesFallidasPedidosYa();
    LocalPOS = g_;
    URLTiendaNube = urlTienda_;
    CertificadosCATiendaNube = caTienda_;
    CertificadosCAPedidosYa = caPlataforma_;
    OlvidarEstructurasLocales();
    BaseLocalPrueba::TearDown();
  }

  template <class T>
  static std::string Crear() {
    std::string sql;
    T::ObtenerSQLCreateTable(sql);
    return sql;
  }

  int Cuenta(const std::string& tabla, const std::string& donde = "1") {
    return std::stoi(Valor("SELECT count(*) FROM " + tabla + " WHERE " + donde));
  }

  // A product written straight into the database.
  void Producto(const std::string& id, const std::string& codigo, const std::string& tipo, const std::string& activo,
                const std::string& iva = "21", const std::string& familia = "fam-1") {
    Sql("INSERT INTO Productos (id, idEmpresa, sCodProducto, sNombre, sTipoProducto, bActivo, rPorcIVA, rPorcDGR, "
        "idFamilia, rPrecioU, rTopeDescuento) VALUES ('" + id + "', 'E1', '" + codigo + "', 'Producto " + codigo + "', '" + tipo +
        "', '" + activo + "', " + iva + ", 1.5, '" + familia + "', 0, 100)");
  }

  TiendaNubePrueba plataforma;  // the delivery platform's orders API
  TiendaNubePrueba tienda;      // the online store's API
  std::vector<std::string> errores;

 private:
  TrecPOS g_;
  std::string urlTienda_, caTienda_, caPlataforma_;
};
