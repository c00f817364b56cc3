/*
 * Builds a small sales and cash database for each test and gives helpers that add rows to it with
 * plain SQL. SetUp fills LocalPOS, creates the tables and inserts the fixed rows; Venta, Linea,
 * Movimiento and NegarPermisos need those tables, so they work only after it. The rows are tied by
 * literal keys repeated across the inserts (company E1, point of sale 3, box C1, role R1), which
 * have to change together. Text arguments are pasted into the SQL unescaped, so a quote inside one
 * must arrive doubled.
 */
#pragma once
// Fixture of the sales and cash tabs: the demo company at point of sale 3
// (printing/ImpresionPrueba.h) in TZ UTC−3 whose database holds the sales,
// customers, products, cash boxes and movements, movement types, purchases
// and taxes (the row classes' own CREATE statements), with an open box C1
// opened today at 08:00 local time with 1000. The operator is cajero@demo
// of role R1; permissions are refused row by row (NegarPermisos).
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "backoffice/CierrePrueba.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Impuestos.h"
#include "entities/catalogue/Impuestosxcompra.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Tiposmovcaja.h"
#include "entities/sales/Vendedores.h"
#include "platform/TkbmMemTable.h"

// The vouchers of the tests are written as designated initializers that
// name only what each case sets; the rest keeps the defaults below.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

class OficinaPrueba : public BaseImpresion {
 protected:
  // A derived fixture that overrides this must call it before inserting rows of its own, because
  // the tables do not exist until it has run.
  void SetUp() override {
    BaseImpresion::SetUp();
    // Assigned again before each test, so a case may change one of these fields without carrying
    // the change into the next.
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 3;
    LocalPOS.iTipoPV = 1;
    LocalPOS.lastuser = "cajero@demo";
    LocalPOS.Impresora = "127.0.0.1";
    LocalPOS.VersionDatos = 30;
    LocalPOS.CantidadDeVentasSinPermisos = 10;
    std::string sql;
    // The row classes' tables without their NOT NULL checks: each case
    // fills only the columns it reads.
    auto crear = [&](auto* tabla) {
      // The pointer only carries the row type: it is null and never dereferenced, and decay_t
      // strips the reference that decltype(*tabla) yields so that the static method can be named.
      std::decay_t<decltype(*tabla)>::ObtenerSQLCreateTable(sql);
      // Nine is the length of " NOT NULL" with its leading space; the search restarts after each
      // erase until none is left. Other constraints in the statement stay in force.
      for (size_t p; (p = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(p, 9);
      Sql(sql);
    };
    crear(static_cast<TMovcaja*>(nullptr));
    crear(static_cast<TBilletesxmovcaja*>(nullptr));
    crear(static_cast<TCajas*>(nullptr));
    crear(static_cast<TVentas*>(nullptr));
    crear(static_cast<TVentasitems*>(nullptr));
    crear(static_cast<TClientes*>(nullptr));
    crear(static_cast<TProductos*>(nullptr));
    crear(static_cast<TTiposmovcaja*>(nullptr));
    crear(static_cast<TVendedores*>(nullptr));
    crear(static_cast<TCompras*>(nullptr));
    crear(static_cast<TImpuestos*>(nullptr));
    crear(static_cast<TImpuestosxcompra*>(nullptr));
    crear(static_cast<TProveedores*>(nullptr));
    // These tables have no row class here, so their columns are written by hand. Operadores and
    // TiposCondPago are filled without a column list: a column added to either needs a value in
    // its INSERT too. Type TX holds the text 'x' as its sign, for cases that need a movement type
    // without a numeric one.
    Sql("CREATE TABLE Operadores (sOperador TEXT(50), idRol TEXT(36), iCodigoSupervisor TEXT(20), bActivo TEXT(1), "
        "deletedon TEXT(24));"
        "CREATE TABLE PermisosXRol (idRol TEXT(36), idTabla TEXT(50), sPermiso TEXT(50), bPermitido TEXT(1), "
        "bPuedeAgregar TEXT(1), bPuedeEditar TEXT(1), bPuedeEliminar TEXT(1), deletedon TEXT(24));"
        "CREATE TABLE Modelos (idTabla TEXT NOT NULL PRIMARY KEY, iTipoSincro INTEGER);"
        "CREATE TABLE Sucursales (idEmpresa TEXT, idSucursal INTEGER, sDescripcion TEXT);"
        "CREATE TABLE TiposCondPago (id TEXT(36) PRIMARY KEY, sCondPago TEXT(3), sDescripcion TEXT(50), "
        "iTipo INTEGER, bActivo TEXT(1), DeletedOn TEXT(24));"
        "INSERT INTO TiposCondPago VALUES ('1', 'TD', 'MAESTRO', 1, 'T', NULL), ('2', 'TC', 'VISA', 2, 'T', NULL);"
        "INSERT INTO Operadores VALUES ('cajero', 'R1', NULL, 'T', NULL), ('supervisor', 'R2', NULL, 'T', NULL);"
        "INSERT INTO Clientes (id, sCodCliente, sRazonSocial, sCUIT, sDocumento, sCondicionIVA, sEmail, sDomicilio, "
        "sLocalidad, sProvincia) VALUES ('K1', '1', 'Consumidor Final', '', '', 'Consumidor Final', '', '', '', NULL),"
        "('K2', '2', 'Garcia Hnos', '30-1', '', 'Responsable Inscripto', 'garcia@demo.com', 'Calle 1', 'Lanus', "
        "'Buenos Aires'), ('K3', '3', 'D''Amico S.R.L.', '30-2', '', 'Monotributista', '', '', '', NULL);"
        "INSERT INTO Productos (id, sCodProducto, sNombre, rStock, sPLUText) VALUES ('PA', 'A', 'Yerba Mate', 10, "
        "'Yerba'), ('PB', 'B', 'Azucar', 5, 'Azucar');"
        "INSERT INTO TiposMovCaja (id, sTipoMovCaja, iSumaResta, iTipo) VALUES ('T1', 'Venta Contado', 1, 1), "
        "('T2', 'Pago Cuenta', 1, 2), ('TR', 'Retiro de Caja', -1, 0), ('TI', 'Ingreso de Caja', 1, 0), "
        "('TX', 'Sin signo', 'x', 0);");
    // fCierre is left out and stays NULL, which is what makes C1 an open box.
    Sql("INSERT INTO Cajas (id, idEmpresa, idPV, fInicio, rSaldoInicial, sOperadorApertura) VALUES "
        "('C1', 'E1', 3, '" + Iso(8) + "', 1000, 'cajero')");
  }

  static TDateTime Hoy(int hora, int minuto = 0) { return CodificarFechaHora(2026, 12, 19, hora, minuto); }
  // Takes local time: with the zone at UTC−3, Iso(8) stands for 11:00 UTC, and Iso(22) already
  // falls on the 20th in UTC.
  static std::string Iso(int hora, int minuto = 0) { return FechaAISO(Hoy(hora, minuto)); }
  static TDateTime Dia(int dia, int hora = 10) { return CodificarFechaHora(2026, 12, dia, hora); }

  // A voucher of point of sale `pv` made on the day at 10:00 (stored signs:
  // iAplicStock -1 for sales and +1 for credit notes).
  struct Comprobante {
    // Designated initializers must follow the order of declaration, so moving a field breaks the
    // cases that name it. Nothing is derived from another field: a credit note has to set
    // aplicStock itself, and neto and impuestos stay 0 whatever the total.
    std::string id, tipo = "FCB";
    int pv = 3, numero = 1, pvCAEA = 0;
    double total = 100, neto = 0, impuestos = 0;
    // saldo goes into the SQL without quotes, so it takes a number or NULL; an empty cae is stored
    // as NULL.
    std::string condVenta = "CDO", anulado = "F", cliente = "K1", cae, saldo = "NULL";
    int aplicStock = -1;
    int dia = 19, hora = 10;
  };
  void Venta(const Comprobante& c) {
    const std::string f = FechaAISO(Dia(c.dia, c.hora));
    Sql("INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idPVCAEA, idNumDoc, idCliente, fDocumento, fCarga, "
        "fCreacion, rTotBruto, rTotNeto, rTotDescuento, rTotImpuestos, rTotPromociones, sCondVenta, bAnulado, "
        "iAplicStock, idSucursal, idDeposito, CAE, CAEFchVto, rTotSaldo) VALUES ('" +
        c.id + "', 'E1', '" + c.tipo + "', " + std::to_string(c.pv) + ", " + std::to_string(c.pvCAEA) + ", " +
        std::to_string(c.numero) + ", '" + c.cliente + "', '" + f + "', '" + f + "', '" + f + "', " +
        std::to_string(c.total) + ", " + std::to_string(c.neto) + ", 0, " + std::to_string(c.impuestos) + ", 0, '" +
        c.condVenta + "', '" + c.anulado + "', " + std::to_string(c.aplicStock) + ", 1, 1, " +
        (c.cae.empty() ? std::string("NULL") : "'" + c.cae + "'") + ", '20261229', " + c.saldo + ")");
  }
  // `total`: the line's charged amount (rTotal); below 0, ten per unit.
  void Linea(const std::string& idVenta, int numero, const std::string& producto, double cantidad, double neto = 0,
             double porcIVA = 0, double total = -1) {
    Sql("INSERT INTO VentasItems (id, idVenta, idEmpresa, idNumLinea, idTipoDoc, idPV, idNumDoc, idProducto, "
        "rCantidad, rPrecioU, rNeto, rDescuentos, rPorcIVA, rTotal) VALUES ('" +
        idVenta + "-" + std::to_string(numero) + "', '" + idVenta + "', 'E1', " + std::to_string(numero) +
        ", 'FCB', 3, 1, '" + producto + "', " + std::to_string(cantidad) + ", 10, " + std::to_string(neto) + ", 0, " +
        std::to_string(porcIVA) + ", " + std::to_string(total < 0 ? cantidad * 10 : total) + ")");
  }
  // An empty idVenta stores NULL and type TI, otherwise the type is T1; sTipoMovCaja reads 'Venta
  // Contado' in both cases. The amount is stored with the sign given.
  void Movimiento(const std::string& id, const std::string& idVenta, double importe,
                  const std::string& condPago = "EFECTIVO", const std::string& caja = "C1",
                  const std::string& anulado = "F", int hora = 10) {
    Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idVenta, "
        "bMovimientoAuto, sCondPago, bAnulado, idTipoMovCaja) VALUES ('" +
        id + "', 'E1', '" + caja + "', 3, '" + Iso(hora) + "', " + std::to_string(importe) + ", 'Venta Contado', " +
        (idVenta.empty() ? std::string("NULL") : "'" + idVenta + "'") + ", 'T', '" + condPago + "', '" + anulado +
        "', " + (idVenta.empty() ? std::string("'TI'") : std::string("'T1'")) + ")");
  }
  // SetUp leaves PermisosXRol empty, so the refusals are just the rows added here. The default R1
  // is the role of cajero; pass "R2" to refuse the supervisor.
  void NegarPermisos(std::initializer_list<const char*> permisos, const char* rol = "R1") {
    for (const char* p : permisos)
      Sql(std::string("INSERT INTO PermisosXRol (idRol, sPermiso, bPermitido) VALUES ('") + rol + "', '" + p +
          "', 'F')");
  }
  // GoogleTest constructs the fixture before calling SetUp, so as members these two are already in
  // place when SetUp computes the opening time of the box.
  LocaleDelPrograma es_{"es_AR.UTF-8"};
  HusoArgentina huso_;
};
