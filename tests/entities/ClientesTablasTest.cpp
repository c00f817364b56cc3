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
  ComprobarTabla<TClientes>("Clientes", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TTiposcliente>("Tiposcliente", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TVendedores>("Vendedores", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TTiposcondpago>("Tiposcondpago", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TTiposcondventa>("Tiposcondventa", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TCuotasxcondpago>("Cuotasxcondpago", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TPedidos>("Pedidos", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TPedidositems>("Pedidositems", rng, 1, JsonDeEntrada::ConSobrantes);
  ComprobarTabla<TPedidosstock>("Pedidosstock", rng, 1, JsonDeEntrada::ConSobrantes);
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
  for (const auto& c : ColumnasEsperadas("Clientes")) {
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
