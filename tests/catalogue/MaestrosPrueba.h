/*
 * Builds a fresh company database and a known session for each test, then takes both down. SetUp
 * creates the application object, fills the globals LocalPOS and CuentaActual and points
 * dmConnection at the database before it creates tables, because each statement runs through that
 * connection. Tests seed rows with Fila or Sql, run the code under test, and read back stored
 * values with Valor or shown ones with Columna. TearDown waits for worker threads before it
 * releases the connection and resets the shared globals.
 */
#pragma once
// The company database of the record editor and master-data list tests, in
// a temporary folder, time zone UTC−3: customers with and without a type,
// predefined "KESTROVA" ones and sales of set ages; suppliers coded 7, 12,
// "A3" and a deleted 15 with purchases; sellers; promotions of kinds 0 to 9
// and 12; families; the deletion reasons; operators and role permissions
// (granted unless a test refuses them).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Promociones.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Tiposcliente.h"
#include "entities/sales/Vendedores.h"
#include "entities/sales/Ventas.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"
#include "support/FilasPrueba.h"

namespace maestros {

// Holds the process time zone for its lifetime. The POSIX sign counts westward, so 3 means UTC−3
// with no daylight saving: 12:00 local is 15:00 UTC.
struct Huso {
  Huso() {
    const char* t = std::getenv("TZ");
    previo_ = t ? t : "";
    // An unset TZ and an empty one are different settings, so the flag decides between restoring
    // the text and unsetting the variable.
    tenia_ = t != nullptr;
    ::setenv("TZ", "<-03>3", 1);
    ::tzset();
  }
  ~Huso() {
    if (tenia_)
      ::setenv("TZ", previo_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  std::string previo_;
  bool tenia_ = false;
};

// Id('c', 7) gives c0000000-0000-4000-8000-000000000007, 36 characters, which fits the buffer with
// its terminator. Different prefixes keep the ids of different tables apart.
inline std::string Id(char prefijo, int n) {
  char b[40];
  std::snprintf(b, sizeof b, "%c0000000-0000-4000-8000-%012d", prefijo, n);
  return b;
}

class BaseMaestros : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    LocalPOS = TrecPOS{};
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.idEmpresa = "emp-1";
    LocalPOS.sPais = "Argentina";
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.VersionDatos = 30;
    LocalPOS.IdSucursalActual = 4;
    CuentaActual = "empresa";
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    std::string sql;
    for (auto crear : {&TClientes::ObtenerSQLCreateTable, &TTiposcliente::ObtenerSQLCreateTable,
                       &TVentas::ObtenerSQLCreateTable, &TProveedores::ObtenerSQLCreateTable,
                       &TCompras::ObtenerSQLCreateTable, &TVendedores::ObtenerSQLCreateTable,
                       &TPromociones::ObtenerSQLCreateTable, &TFamilias::ObtenerSQLCreateTable}) {
      crear(sql);
      Sql(sql);
    }
    Sql("CREATE TABLE MotivosEliminacion (id TEXT(36) PRIMARY KEY,sMotivo TEXT(36) NOT NULL,InsertedOn TEXT(24) "
        "NULL,UpdatedOn TEXT(24) NULL,DeletedOn TEXT(24) NULL)");
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("INSERT INTO Modelos VALUES ('Clientes', 3), ('TiposCliente', 3), ('Proveedores', 3), ('Vendedores', 3), "
        "('Promociones', 3), ('Familias', 3), ('MotivosEliminacion', 3)");
    Sql("CREATE TABLE Operadores (sOperador TEXT(50), idRol TEXT(36), deletedon TEXT(24))");
    Sql("CREATE TABLE PermisosXRol (idRol TEXT(36), idTabla TEXT(50), sPermiso TEXT(50), bPermitido TEXT(1), "
        "bPuedeAgregar TEXT(1), bPuedeEditar TEXT(1), bPuedeEliminar TEXT(1), deletedon TEXT(24))");
    // The operator is the part of lastuser before the "@". Role R1 starts with no permission rows.
    Sql("INSERT INTO Operadores VALUES ('cajero', 'R1', NULL)");
  }
  void TearDown() override {
    TThread::EsperarLiberados();
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    app_.reset();
  }

  // ASSERT_TRUE returns from this function only, so the caller goes on after a failed statement.
  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Clientes", sql, error)) << error;
  }
  static void Fila(const std::string& tabla, std::vector<std::pair<std::string, std::string>> columnas) {
    InsertarFilaCompleta(tabla, std::move(columnas));
  }
  static std::string L(const std::string& texto) { return LiteralSQL(texto); }
  // Refuses adding and editing rows of the table to the operator's role.
  static void NegarTabla(const std::string& tabla) {
    Sql("INSERT INTO PermisosXRol (idRol, idTabla, bPuedeAgregar, bPuedeEditar) VALUES ('R1', " + L(tabla) +
        ", 'F', 'F')");
  }
  // Times count in days, so Hace(36) is one and a half days before now.
  static std::string Hace(double horas) { return FechaAISO(Now() - horas / 24.0); }
  // The column is pasted into the SQL and may be an expression; the id is bound. A NULL reads as
  // "NULL", apart from an empty text.
  static std::string Valor(const std::string& tabla, const std::string& columna, const std::string& id) {
    return ObtenerValorTabla("coalesce(CAST(" + columna + " AS TEXT), 'NULL')", tabla, "id = ?",
                             {TParametroSQL(1, TValor::Texto(id))});
  }
  // The shown values of one column of a result, in order.
  static std::vector<std::string> Columna(const TDataSet& t, const std::string& campo) {
    std::vector<std::string> v;
    // A missing column gives an empty list; a value that is neither text nor NULL shows as "?".
    const int c = t.IndiceCampo(campo);
    for (int i = 0; c >= 0 && i < t.RecordCount(); ++i) {
      const TValor& x = t.ValorEn(i, c);
      v.push_back(x.tipo() == TValor::Tipo::Texto ? std::string(x.texto()) : x.EsNulo() ? "NULL" : "?");
    }
    return v;
  }

  // Set before SetUp runs and, being declared first, restored after app_ is gone.
  Huso huso_;
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
};

}  // namespace maestros
