// The row classes of the customer, seller, payment-term, sale-condition and
// order tables: their CREATE statements against the columns each table must
// have, full records through JSON and through the database, and the points
// where a table stands apart (the price list of a customer kept as text in a
// REAL column, its default and the optional seller column when loading, the
// printed quantity of an order line kept as money).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "entities/TablasPrueba.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Cuotasxcondpago.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "entities/sales/Tiposcliente.h"
#include "entities/sales/Tiposcondpago.h"
#include "entities/sales/Tiposcondventa.h"
#include "entities/sales/Vendedores.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"

using nlohmann::ordered_json;

namespace {

// Each table's columns in CREATE order: name, declared type, NOT NULL, and
// the value type of its field.
const std::vector<ColumnaEsperada> kClientes = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"scodcliente", "TEXT(13)", true, Texto},
    {"srazonsocial", "TEXT(150)", true, Texto},
    {"snombrefantasia", "TEXT(100)", false, Texto},
    {"sdomicilio", "TEXT(200)", false, Texto},
    {"scondicioniva", "TEXT(25)", false, Texto},
    {"scuit", "TEXT(25)", false, Texto},
    {"sdocumento", "TEXT(15)", false, Texto},
    {"slocalidad", "TEXT(50)", false, Texto},
    {"stelefono", "TEXT(50)", false, Texto},
    {"semail", "TEXT(250)", false, Texto},
    {"bcredito", "TEXT(1)", false, Texto},
    {"rlimitecredito", "REAL", false, Dinero},
    {"bfavorito", "TEXT(1)", false, Texto},
    {"icanventas", "REAL", false, Entero},
    {"bactivo", "TEXT(1)", false, Texto},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
    {"ilistadeprecios", "REAL", false, TextoNumerico},
    {"rtopedescuento", "REAL", true, Dinero},
    {"idtipocliente", "TEXT(36)", false, Texto},
    {"bfidelizar", "TEXT(1)", false, Texto},
    {"sprovincia", "TEXT(50)", false, Texto},
    {"rcoeficientedgr", "REAL", false, Dinero},
    {"idvendedor", "TEXT(36)", false, Texto},
    {"sadicional", "TEXT(100)", false, Texto},
    {"scolor", "TEXT(7)", false, Texto},
};
const std::vector<ColumnaEsperada> kTiposcliente = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"stipocliente", "TEXT(50)", true, Texto},
    {"bactivo", "TEXT(1)", false, Texto},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
};
const std::vector<ColumnaEsperada> kVendedores = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"scodvendedor", "TEXT(10)", true, Texto},
    {"sapellido", "TEXT(150)", true, Texto},
    {"snombre", "TEXT(200)", false, Texto},
    {"stelefono", "TEXT(50)", false, Texto},
    {"semail", "TEXT(200)", false, Texto},
    {"slocalidad", "TEXT(50)", false, Texto},
    {"bcredito", "TEXT(1)", false, Texto},
    {"bactivo", "TEXT(1)", false, Texto},
    {"scodigoemparejamiento", "TEXT(10)", false, Texto},
    {"idsucursal", "REAL", false, Entero},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
};
const std::vector<ColumnaEsperada> kTiposcondpago = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"scondpago", "TEXT(3)", false, Texto},
    {"sdescripcion", "TEXT(50)", true, Texto},
    {"itipo", "REAL", false, Entero},
    {"bactivo", "TEXT(1)", false, Texto},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
    {"smerchantid", "TEXT(20)", false, Texto},
};
const std::vector<ColumnaEsperada> kTiposcondventa = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"scondventa", "TEXT(3)", false, Texto},
    {"sdescripcion", "TEXT(50)", true, Texto},
    {"bcontado", "TEXT(1)", false, Texto},
    {"bactivo", "TEXT(1)", false, Texto},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
};
const std::vector<ColumnaEsperada> kCuotasxcondpago = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"scondpago", "TEXT(3)", true, Texto},
    {"icuota", "REAL", true, Entero},
    {"rcoeficiente", "REAL", true, Dinero},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
};
const std::vector<ColumnaEsperada> kPedidos = {
    {"id", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"idcliente", "TEXT(36)", false, Texto},
    {"imesa", "REAL", false, Entero},
    {"fpedido", "TEXT(36)", false, Texto},
    {"fcarga", "TEXT(36)", false, Texto},
    {"fanulacion", "TEXT(36)", false, Texto},
    {"rtotneto", "REAL", false, Dinero},
    {"rtotdescuento", "REAL", false, Dinero},
    {"rtotimpuestos", "REAL", false, Dinero},
    {"rtotbruto", "REAL", false, Dinero},
    {"scodvendedor", "TEXT(10)", false, Texto},
    {"scondventa", "TEXT(3)", false, Texto},
    {"scondpago", "TEXT(3)", false, Texto},
    {"banulado", "TEXT(1)", false, Texto},
    {"idvendedor", "TEXT(36)", false, Texto},
    {"itipo", "REAL", false, Entero},
    {"iestado", "REAL", false, Entero},
    {"sobservacion", "TEXT(36)", false, Texto},
    {"fpreparacion", "TEXT(36)", false, Texto},
    {"fenvio", "TEXT(36)", false, Texto},
    {"fentrega", "TEXT(36)", false, Texto},
    {"soperadoranulacion", "TEXT(50)", false, Texto},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
    {"snombre", "TEXT(250)", false, Texto},
    {"sdocumento", "TEXT(15)", false, Texto},
    {"smail", "TEXT(250)", false, Texto},
    {"sdomicilio", "TEXT(200)", false, Texto},
    {"stelefono", "TEXT(50)", false, Texto},
    {"iorigen", "REAL", false, Entero},
    {"rdistanciagps", "REAL", false, Dinero},
    {"itipopago", "REAL", false, Entero},
    {"rmontopago", "REAL", false, Dinero},
    {"iddelivery", "TEXT(36)", false, Texto},
    {"idventa", "TEXT(36)", false, Texto},
    {"icomensales", "REAL", false, Entero},
};
const std::vector<ColumnaEsperada> kPedidositems = {
    {"id", "TEXT(36)", true, Texto},
    {"idpedido", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"idnumlinea", "REAL", true, Entero},
    {"idproducto", "TEXT(36)", false, Texto},
    {"scodproducto", "TEXT(20)", false, Texto},
    {"stipoproducto", "TEXT(1)", false, Texto},
    {"snombre", "TEXT(100)", false, Texto},
    {"rcantidad", "REAL", false, Dinero},
    {"rpreciou", "REAL", false, Dinero},
    {"rneto", "REAL", false, Dinero},
    {"rdescuentos", "REAL", false, Dinero},
    {"rimpuestos", "REAL", false, Dinero},
    {"rporciva", "REAL", false, Dinero},
    {"rporcdgr", "REAL", false, Dinero},
    {"rtotal", "REAL", false, Dinero},
    {"sconcepto", "TEXT(255)", false, Texto},
    {"rcostou", "REAL", false, Dinero},
    {"idfamilia", "TEXT(36)", false, Texto},
    {"bimpreso", "TEXT(1)", false, Texto},
    {"icantidadimpreso", "REAL", false, Dinero},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
    {"iestado", "REAL", false, Entero},
    {"fcarga", "TEXT(36)", false, Texto},
    {"icuenta", "REAL", false, Entero},
};
const std::vector<ColumnaEsperada> kPedidosstock = {
    {"id", "TEXT(36)", true, Texto},
    {"idpedido", "TEXT(36)", true, Texto},
    {"idempresa", "TEXT(36)", true, Texto},
    {"idnumlinea", "REAL", true, Entero},
    {"idproducto", "TEXT(36)", false, Texto},
    {"rcantidad", "REAL", false, Dinero},
    {"soperadorcreacion", "TEXT(50)", false, Texto},
    {"fcreacion", "TEXT(36)", false, Texto},
    {"soperadormodificacion", "TEXT(50)", false, Texto},
    {"fmodificacion", "TEXT(36)", false, Texto},
    {"insertedon", "TEXT(36)", false, Texto},
    {"updatedon", "TEXT(36)", false, Texto},
    {"deletedon", "TEXT(36)", false, Texto},
};

class ClientesTablasTest : public BaseTablasPrueba {
 protected:
  // Runs a SELECT on a handle of its own; the rows stay in the query.
  std::unique_ptr<TSQLQuery> Consultar(const std::string& sql) {
    conexiones_.push_back(Abrir());
    auto q = std::make_unique<TSQLQuery>(conexiones_.back().get());
    q->SetSQL(sql);
    q->Open();
    return q;
  }

  std::vector<std::unique_ptr<TSQLite3Connection>> conexiones_;
};

TEST_F(ClientesTablasTest, TablasYViajesCompletosDeUnaFila) {
  std::mt19937_64 rng(20240517);
  ComprobarTabla<TClientes>("Clientes", kClientes, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TTiposcliente>("Tiposcliente", kTiposcliente, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TVendedores>("Vendedores", kVendedores, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TTiposcondpago>("Tiposcondpago", kTiposcondpago, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TTiposcondventa>("Tiposcondventa", kTiposcondventa, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TCuotasxcondpago>("Cuotasxcondpago", kCuotasxcondpago, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TPedidos>("Pedidos", kPedidos, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TPedidositems>("Pedidositems", kPedidositems, rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TPedidosstock>("Pedidosstock", kPedidosstock, rng, 1, JsonDeEntrada::ConSobrantes);
}

// A customer without a price list loads as price list 1 when nulls load as
// empty values, and stays without one otherwise. The list is text, but a
// number written as text lands as a number in the REAL column.
TEST_F(ClientesTablasTest, ListaDePreciosNulaEsUnoYSeGuardaComoNumero) {
  CrearTabla<TClientes>();
  const auto sinLista = TClientes::CrearDesdeJson(ordered_json::parse(
      R"({"id":"c1","idempresa":"e1","scodcliente":"1","srazonsocial":"O'Brien","rtopedescuento":0})"));
  const auto conLista = TClientes::CrearDesdeJson(ordered_json::parse(
      R"({"id":"c2","idempresa":"e1","scodcliente":"2","srazonsocial":"Otro","rtopedescuento":0,"ilistadeprecios":"2"})"));
  for (const auto* c : {sinLista.get(), conLista.get()}) {
    std::string sql;
    c->ObtenerSQLInsert(sql, false);
    Sql(sql);
  }
  EXPECT_EQ(Valor("SELECT typeof(ilistadeprecios) || ' ' || ilistadeprecios FROM Clientes WHERE id = 'c2'"),
            "real 2.0");

  auto q = Consultar("SELECT * FROM Clientes ORDER BY id");
  TClientes vacios;
  vacios.CargarDesdeDataset(*q, true);
  EXPECT_EQ(vacios.ilistadeprecios.Value(), "1");
  // Every other null column takes the empty value of its type.
  EXPECT_EQ(vacios.idtipocliente.Value(), "");
  EXPECT_EQ(vacios.rlimitecredito.Value(), Currency());
  EXPECT_EQ(vacios.icanventas.Value(), 0);

  TClientes fresco;
  fresco.CargarDesdeDataset(*q, false);
  EXPECT_TRUE(fresco.ilistadeprecios.IsNull());
  std::string sql;
  fresco.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql.find("ilistadeprecios"), std::string::npos) << sql;
  fresco.ObtenerSQLUpdate(sql);
  EXPECT_NE(sql.find(",ilistadeprecios=null,"), std::string::npos) << sql;

  q->Next();
  TClientes segundo;
  segundo.CargarDesdeDataset(*q, true);
  EXPECT_EQ(segundo.ilistadeprecios.Value(), "2");
  EXPECT_EQ(segundo.ConvertirAJson()["ilistadeprecios"], "2");
}

// A query without idvendedor loads (the column counts as null); a query
// without any other column fails.
TEST_F(ClientesTablasTest, DatosSinVendedorSeCargan) {
  CrearTabla<TClientes>();
  Sql("INSERT INTO Clientes (id, idempresa, scodcliente, srazonsocial, rtopedescuento, idvendedor, sadicional, "
      "scolor) VALUES ('c1', 'e1', '1', 'Cliente', 0, 'v1', 'extra', '#FF0000')");
  std::string columnas, sinColor;
  for (const auto& c : kClientes) {
    const std::string n = c.nombre;
    if (n != "idvendedor") columnas += (columnas.empty() ? "" : ",") + n;
    if (n != "scolor") sinColor += (sinColor.empty() ? "" : ",") + n;
  }
  auto q = Consultar("SELECT " + columnas + " FROM Clientes");

  TClientes previo;
  previo.idvendedor = std::string("anterior");
  previo.CargarDesdeDataset(*q, false);
  EXPECT_EQ(previo.idvendedor.Value(), "anterior");
  // The columns after it load as well.
  EXPECT_EQ(previo.sadicional.Value(), "extra");
  EXPECT_EQ(previo.scolor.Value(), "#FF0000");

  TClientes fresco;
  fresco.CargarDesdeDataset(*q, false);
  EXPECT_TRUE(fresco.idvendedor.IsNull());

  TClientes vacios;
  vacios.idvendedor = std::string("anterior");
  vacios.CargarDesdeDataset(*q, true);
  EXPECT_EQ(vacios.idvendedor.Value(), "");
  EXPECT_EQ(vacios.scolor.Value(), "#FF0000");

  auto sinColorQ = Consultar("SELECT " + sinColor + " FROM Clientes");
  TClientes falla;
  EXPECT_EQ(MensajeDeFallo([&] { falla.CargarDesdeDataset(*sinColorQ, false); }), "Campo no encontrado: scolor");
}

// The printed quantity of an order line is an amount: its fraction survives
// JSON, the statement, the database and the data set.
TEST_F(ClientesTablasTest, CantidadImpresaEsImporte) {
  CrearTabla<TPedidositems>();
  const auto linea = TPedidositems::CrearDesdeJson(ordered_json::parse(
      R"({"id":"l1","idpedido":"p1","idempresa":"e1","idnumlinea":2,"icantidadimpreso":1.5,"iTag":7,"bEsAdicional":"T"})"));
  EXPECT_EQ(linea->icantidadimpreso.Value(), Currency::FromRaw(15000));
  std::string sql;
  linea->ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql,
            "INSERT INTO Pedidositems (id,idpedido,idempresa,idnumlinea,icantidadimpreso) VALUES "
            "('l1','p1','e1',2,1.5000)");
  EXPECT_NE(linea->ConvertirAJsonTexto().find("\"icantidadimpreso\":1.5000"), std::string::npos);
  Sql(sql);
  EXPECT_EQ(Valor("SELECT icantidadimpreso FROM Pedidositems"), "1.5");

  auto q = Consultar("SELECT * FROM Pedidositems");
  TPedidositems cargada;
  cargada.CargarDesdeDataset(*q, false);
  EXPECT_EQ(cargada.icantidadimpreso.Value(), Currency::FromRaw(15000));
}

}  // namespace
