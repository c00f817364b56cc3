#pragma once
// Fixture of the stock and purchases tabs: the back-office company of
// OficinaPrueba with its stock tables (movements and lines, movement types
// of kinds 0, 1, 2 and one without a sign, depots 1 "Central", 2 "Sucursal
// Norte", 3 "Deposito Viejo" deleted, this point of sale on depot 1), the
// products PA "A" (barcode 7790001000014), PB "B", PC "C" and the purchase
// lines table. Data version 30.
#include <string>

#include "backoffice/OficinaPrueba.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Depositos.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Tiposmovstock.h"

class StockPrueba : public OficinaPrueba {
 protected:
  void SetUp() override {
    OficinaPrueba::SetUp();
    deposito_ = LocalPOS.IdDepositoActual;
    LocalPOS.IdDepositoActual = 1;
    std::string sql;
    TMovstock::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TMovstockitems::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TTiposmovstock::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TDepositos::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TComprasitems::ObtenerSQLCreateTable(sql);
    for (size_t p; (p = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(p, 9);
    Sql(sql);
    Sql("INSERT INTO TiposMovStock (id, idEmpresa, sTipoMovStock, iSumaResta, iTipo) VALUES "
        "('TE', 'E1', 'Ingreso', 1, 0), ('TS', 'E1', 'Rotura', -1, 0), ('TN', 'E1', 'Ajuste', NULL, 0), "
        "('TT', 'E1', 'Transferencia entre depositos', NULL, 1), ('TP', 'E1', 'Pedido de reposicion', NULL, 2);"
        "INSERT INTO Depositos (id, idEmpresa, idDeposito, sDescripcion, DeletedOn) VALUES "
        "('D1', 'E1', 1, 'Central', NULL), ('D2', 'E1', 2, 'Sucursal Norte', NULL), "
        "('D3', 'E1', 3, 'Deposito Viejo', '2026-01-01T00:00:00.000Z');"
        "UPDATE Productos SET sEan = '7790001000014', bActivo = 'T' WHERE id = 'PA';"
        "UPDATE Productos SET bActivo = 'T' WHERE id = 'PB';"
        "INSERT INTO Productos (id, sCodProducto, sNombre, rStock, bActivo, sTipoProducto) VALUES "
        "('PC', 'C', 'Cafe', 7, 'T', 'P')");
  }
  void TearDown() override {
    LocalPOS.IdDepositoActual = deposito_;
    OficinaPrueba::TearDown();
  }

  // A movement of point of sale `pv` on the local day at `hora`.
  struct Mov {
    std::string id;
    std::string tipo = "TE";
    int origen = 1, destino = 1, numero = 1, pv = 3;
    std::string aplicado = "F", anulado = "F", recepcion = "NULL";
    std::string fecha;  // ISO; empty: today at 10:00
  };
  void Movimiento(const Mov& m) {
    Sql("INSERT INTO MovStock (id, idEmpresa, idPV, idNumDoc, fMovimiento, fCarga, idTipoMovStock, bAplicado, "
        "bAnulado, idDepOrigen, idDepDestino, fRecepcion) VALUES ('" +
        m.id + "', 'E1', " + std::to_string(m.pv) + ", " + std::to_string(m.numero) + ", '" +
        (m.fecha.empty() ? Iso(10) : m.fecha) + "', '" + Iso(10) + "', '" + m.tipo + "', " +
        (m.aplicado == "NULL" ? std::string("NULL") : "'" + m.aplicado + "'") + ", '" + m.anulado + "', " +
        std::to_string(m.origen) + ", " + std::to_string(m.destino) + ", " + m.recepcion + ")");
  }
  void LineaMov(const std::string& id, const std::string& mov, const std::string& producto, double cantidad,
                int deposito = 1, int signo = -1) {
    Sql("INSERT INTO MovStockItems (id, idMovStock, idEmpresa, idPV, idNumDoc, idDeposito, idProducto, rCantidad, "
        "iSumaResta, sOperadorCreacion, fCreacion) VALUES ('" +
        id + "', '" + mov + "', 'E1', 3, 1, " + std::to_string(deposito) + ", '" + producto + "', " +
        std::to_string(cantidad) + ", " + std::to_string(signo) + ", 'ana', '" + Iso(9) + "')");
  }
  int Filas(const std::string& tablaYCondicion) {
    return std::stoi(Valor("SELECT COUNT(*) FROM " + tablaYCondicion));
  }

 private:
  int32_t deposito_ = 1;
};
