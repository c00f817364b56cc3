#pragma once
// Fixture of the customer accounts: the sales-tab fixture (OficinaPrueba.h)
// with the customers in the demo company, Garcia Hnos (K2) on credit with a
// limit of 500, D'Amico (K3) without credit, the account-collection movement
// type (kind 7) and helpers for account movements. Every seeded row counts
// as uploaded (UpdatedOn set) unless a case clears it.
#include <string>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/uextractodecuentaasignarsaldo.h"
#include "platform/TkbmMemTable.h"
#include "sale/uTarjetas.h"

class CuentaPrueba : public OficinaPrueba {
 protected:
  void SetUp() override {
    OficinaPrueba::SetUp();
    Sql("UPDATE Clientes SET idEmpresa = 'E1', bActivo = 'T', bCredito = 'F', rLimiteCredito = 0;"
        "UPDATE Clientes SET bCredito = 'T', rLimiteCredito = 500 WHERE id = 'K2';"
        "INSERT INTO TiposMovCaja (id, sTipoMovCaja, iSumaResta, iTipo) VALUES ('T9', 'Cobro Cta Cte', 1, 7), "
        "('T8', 'Otro Cta Cte', 1, 7)");
  }

  // A movement of the customer's account: a collection on account when
  // `idVenta` is empty, a payment of that sale otherwise.
  void MovCuenta(const std::string& id, const std::string& idVenta, double importe, const std::string& disponible,
                 const std::string& cliente = "K2", const std::string& anulado = "F", int hora = 11) {
    Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, rSaldoDisponible, sTipoMovCaja, "
        "idVenta, idCliente, bMovimientoAuto, sCondPago, bAnulado, sObservacion, UpdatedOn) VALUES ('" +
        id + "', 'E1', 'C1', 3, '" + Iso(hora) + "', " + std::to_string(importe) + ", " + disponible +
        ", 'Cobro Cta Cte', " + (idVenta.empty() ? std::string("NULL") : "'" + idVenta + "'") + ", '" + cliente +
        "', 'T', 'EFECTIVO', '" + anulado + "', 'Pago de Garcia Hnos', '" + Iso(12) + "')");
  }
  // A credit sale of K2 owing `saldo` of `total`.
  void VentaCredito(const std::string& id, double total, const std::string& saldo, int numero, int hora = 10,
                    const std::string& tipo = "FCB", int aplicStock = -1) {
    Venta({.id = id, .tipo = tipo, .numero = numero, .total = total, .condVenta = "CRE", .cliente = "K2",
           .saldo = saldo, .aplicStock = aplicStock, .hora = hora});
    Sql("UPDATE Ventas SET UpdatedOn = '" + Iso(12) + "' WHERE id = '" + id + "'");
  }
  // One payment line of the collection screen.
  static void Linea(TListaTarjetas& l, const char* tipo, double total, const std::string& codigo = "",
                    const std::string& ref = "", double conCoeficiente = 0) {
    auto t = std::make_unique<TTarjetas>();
    t->Tipo = tipo;
    t->Total = t->TotalBilletes = Pesos(total);
    t->TotalConCoeficiente = Pesos(conCoeficiente != 0 ? conCoeficiente : total);
    t->Codigo = codigo;
    t->Referencia = ref;
    l.push_back(std::move(t));
  }
};
