#pragma once
// Fixture of the cash-closing tests: a demo company (printing/ImpresionPrueba.h:
// the system printer "Ticketera", the network printer "127.0.0.1") at point
// of sale 3 whose database holds the tables of the closing (the row classes'
// own CREATE statements where there is one), the payment types, the
// denominations 0.5 .. 1000 and an open box C1 of point of sale 3 opened at
// 08:00 local time (UTC−3) with 1000 in it. The clock of the tests is the
// same day at 20:00.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>

#include "backoffice/uCierreCaja.h"
#include "core/uFormatosFecha.h"
#include "entities/sales/Billetesxmovcaja.h"
#include "entities/sales/Cajas.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "printing/ImpresionPrueba.h"
#include "support/LocalePrueba.h"

// The test's time zone: Argentina, three hours behind UTC, no summer time.
struct HusoArgentina {
  HusoArgentina() {
    const char* t = std::getenv("TZ");
    previo_ = t ? t : "";
    teniaTZ_ = t != nullptr;
    ::setenv("TZ", "<-03>3", 1);
    ::tzset();
  }
  ~HusoArgentina() {
    if (teniaTZ_)
      ::setenv("TZ", previo_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  std::string previo_;
  bool teniaTZ_ = false;
};

inline Currency Pesos(double v) { return Currency::FromDouble(v); }

class CierrePrueba : public BaseImpresion {
 protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    ASSERT_TRUE(es_.Disponible) << "es_AR.UTF-8 is not generated on this machine";
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 3;
    LocalPOS.iTipoPV = 1;
    LocalPOS.sPais = "Argentina";
    LocalPOS.lastuser = "cajero@demo";
    LocalPOS.Impresora = "127.0.0.1";
    LocalPOS.VersionDatos = 30;
    std::string sql;
    auto crear = [&](auto* tabla) {
      std::decay_t<decltype(*tabla)>::ObtenerSQLCreateTable(sql);
      Sql(sql);
    };
    crear(static_cast<TMovcaja*>(nullptr));
    crear(static_cast<TBilletesxmovcaja*>(nullptr));
    crear(static_cast<TCajas*>(nullptr));
    crear(static_cast<TVentas*>(nullptr));
    crear(static_cast<TVentasitems*>(nullptr));
    Sql("CREATE TABLE TiposMovCaja (id TEXT(36) PRIMARY KEY, sTipoMovCaja TEXT(50), iTipo INTEGER);"
        "CREATE TABLE TiposCondPago (id TEXT(36) PRIMARY KEY, sCondPago TEXT(3), sDescripcion TEXT(50), "
        "iTipo INTEGER, bActivo TEXT(1), DeletedOn TEXT(24));"
        "CREATE TABLE Billetes (id TEXT(36) PRIMARY KEY, rValor REAL);"
        "CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sRazonSocial TEXT(100), DeletedOn TEXT(24));"
        "CREATE TABLE Familias (id TEXT(36) PRIMARY KEY, sFamilia TEXT(50), bActivo TEXT(1), bFavorito TEXT(1), "
        "DeletedOn TEXT(24));"
        "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sCodProducto TEXT(20), sEAN TEXT(20), sEAN2 TEXT(20), "
        "sNombre TEXT(100), idFamilia TEXT(36), sFamilia TEXT(50), sTipoProducto TEXT(1), rStock REAL, "
        "bActivo TEXT(1), bFavorito TEXT(1), DeletedOn TEXT(24));"
        "CREATE TABLE Delivery (id TEXT(36) PRIMARY KEY, sApellido TEXT(50), sNombre TEXT(50));"
        "CREATE TABLE Vendedores (sCodVendedor TEXT(10), sApellido TEXT(50), sNombre TEXT(50));"
        "CREATE TABLE Operadores (sOperador TEXT(50), idRol TEXT(36), deletedon TEXT(24));"
        "CREATE TABLE PermisosXRol (idRol TEXT(36), idTabla TEXT(50), sPermiso TEXT(50), bPermitido TEXT(1), "
        "bPuedeAgregar TEXT(1), bPuedeEditar TEXT(1), bPuedeEliminar TEXT(1), deletedon TEXT(24));");
    Sql("INSERT INTO TiposMovCaja VALUES ('T1', 'Venta Contado', 1), ('T3', 'Faltante', 3), ('T4', 'Sobrante', 4), "
        "('T5', 'Retiro', 5);"
        "INSERT INTO TiposCondPago VALUES ('1', 'TD', 'MAESTRO', 1, 'T', NULL), ('2', 'TC', 'VISA', 2, 'T', NULL), "
        "('3', 'MP', 'MERCADO PAGO', 3, 'T', NULL), ('4', 'CHQ', 'CHEQUE', 4, 'T', NULL), "
        "('5', 'TRA', 'TRANSFERENCIA', 5, 'T', NULL), ('6', 'PN', 'POSNET', 6, 'T', NULL), "
        "('20', 'P20', 'VALE', 20, 'T', NULL), ('21', 'P21', 'TICKET CANASTA', 21, 'F', NULL);"
        "INSERT INTO Billetes VALUES ('b1', 0.5), ('b2', 1), ('b3', 2), ('b4', 5), ('b5', 10), ('b6', 20), "
        "('b7', 100), ('b8', 1000);"
        "INSERT INTO Clientes VALUES ('K1', 'Consumidor Final', NULL), ('K2', 'O''Brien Hnos', NULL);"
        "INSERT INTO Operadores VALUES ('cajero', 'R1', NULL);");
    Sql("INSERT INTO Cajas (id, idEmpresa, idPV, fInicio, rSaldoInicial, rEntradas, rTotEfectivo, rTotTarjetas, "
        "rTotACredito, rTotMovCaja, rDiferencia, rCanVentasEliminadas, rTotVentasEliminadas) VALUES "
        "('C1', 'E1', 3, '" + Iso(8) + "', 1000, 0, 0, 0, 0, 0, 0, 2, 350)");
  }
  void TearDown() override {
    cierre_.reset();
    BaseImpresion::TearDown();
  }

  // The closing of the test (made at its first use, after the permissions
  // the test set: the surplus permission is read when it is made), on the
  // test's clock.
  TCierreCaja& Cierre() {
    if (!cierre_) {
      cierre_ = std::make_unique<TCierreCaja>();
      cierre_->Reloj = [] { return Hoy(20); };
    }
    return *cierre_;
  }

  // Today (19/12/2026) at the hour, local time; and as stored (UTC).
  static TDateTime Hoy(int hora, int minuto = 0) { return CodificarFechaHora(2026, 12, 19, hora, minuto); }
  static std::string Iso(int hora, int minuto = 0) { return FechaAISO(Hoy(hora, minuto)); }

  // A cash movement of box C1.
  void Movimiento(const std::string& id, const std::string& idVenta, const std::string& idCliente,
                  const std::string& condPago, double importe, const std::string& tipo = "",
                  const std::string& anulado = "F", const std::string& observacion = "") {
    const auto nulo = [](const std::string& s) { return s.empty() ? std::string("NULL") : "'" + s + "'"; };
    Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idVenta, "
        "bMovimientoAuto, sObservacion, sCondPago, bAnulado, idTipoMovCaja, idCliente) VALUES ('" +
        id + "', 'E1', 'C1', 3, '" + Iso(10) + "', " + std::to_string(importe) + ", 'Movimiento', " + nulo(idVenta) +
        ", 'F', " + nulo(observacion) + ", '" + condPago + "', '" + anulado + "', " + nulo(tipo) + ", " +
        nulo(idCliente) + ")");
  }
  // A sale of point of sale 3 made at 10:00.
  void Venta(const std::string& id, const std::string& tipoDoc, double total, const std::string& condVenta = "CDO",
             const std::string& anulado = "F", const std::string& idCliente = "K1") {
    Sql("INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, idCliente, fDocumento, fCarga, rTotBruto, "
        "rTotNeto, rTotDescuento, rTotImpuestos, rTotPromociones, sCondVenta, bAnulado, iAplicStock, idSucursal, "
        "idDeposito) VALUES ('" +
        id + "', 'E1', '" + tipoDoc + "', 3, 1, '" + idCliente + "', '" + Iso(10) + "', '" + Iso(10) + "', " +
        std::to_string(total) + ", 0, 0, 0, 0, '" + condVenta + "', '" + anulado + "', -1, 1, 1)");
  }
  // The operator's role refuses these permissions.
  void NegarPermisos(std::initializer_list<const char*> permisos) {
    for (const char* p : permisos)
      Sql(std::string("INSERT INTO PermisosXRol (idRol, sPermiso, bPermitido) VALUES ('R1', '") + p + "', 'F')");
  }
  LocaleDelPrograma es_{"es_AR.UTF-8"};
  HusoArgentina huso_;
  std::unique_ptr<TCierreCaja> cierre_;
};

#include <QApplication>
#include <QLabel>

#include "backoffice/screens/uCerrarCaja.h"
#include "support/AplicacionPrueba.h"

// The closing screen over the fixture: made as the program makes it, its
// totals computed as its AfterShow does, its message box answering from a
// script while it records every text it is shown.
class PantallaCierrePrueba : public CierrePrueba {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    CierrePrueba::SetUp();
  }
  void TearDown() override {
    pantalla_.reset();
    CierrePrueba::TearDown();
    app_.reset();
  }
  TfrmCerrarCaja& Pantalla() {
    if (!pantalla_) {
      pantalla_ = std::make_unique<TfrmCerrarCaja>();
      pantalla_->Cierre.Reloj = [] { return Hoy(20); };
      pantalla_->Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
        mensajes.push_back(c + "|" + t);
        if (respuestas.empty()) return 6;
        const int r = respuestas.front();
        respuestas.erase(respuestas.begin());
        return r;
      };
    }
    return *pantalla_;
  }
  // The screen after its AfterShow.
  TfrmCerrarCaja& Mostrada() {
    TfrmCerrarCaja& p = Pantalla();
    p.AfterShow();
    return p;
  }
  QString Monto(const char* etiqueta) { return Pantalla().Montos.at(etiqueta)->text(); }
  bool Visible(const char* panel) { return Pantalla().Paneles.at(panel)->isVisibleTo(&Pantalla()); }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  std::unique_ptr<TfrmCerrarCaja> pantalla_;
  std::vector<std::string> mensajes;
  std::vector<int> respuestas;  // answers in order; Yes (6) when none is left
};
