#pragma once
// The order tables Pedidos, PedidosItems and PedidosStock as the row classes
// create them, with the columns the local upkeep adds to older files: the
// statements, to be run in this order.
#include <string>
#include <vector>

#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"

inline std::vector<std::string> SentenciasTablasPedidos() {
  std::vector<std::string> r(3);
  TPedidos::ObtenerSQLCreateTable(r[0]);
  TPedidositems::ObtenerSQLCreateTable(r[1]);
  TPedidosstock::ObtenerSQLCreateTable(r[2]);
  r.emplace_back(
      "ALTER TABLE Pedidos ADD COLUMN sReferencia TEXT(20);"
      "ALTER TABLE PedidosItems ADD COLUMN iTag INTEGER;"
      "ALTER TABLE PedidosItems ADD COLUMN bEsAdicional TEXT(1);"
      "ALTER TABLE PedidosItems ADD COLUMN sIDRenglonPadre TEXT(36);");
  return r;
}
