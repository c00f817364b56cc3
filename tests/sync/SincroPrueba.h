#pragma once
// Fixture of the synchronisation tests: the keyed company database with a
// local Modelos table, the cloud stand-in with LocalPOS pointed at it, the
// table download installed for the in-memory loads, the Registro events
// captured, and a main window stand-in that records its calls.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/RegistrosPrueba.h"
#include "data/api/uDescargaTablas.h"
#include "data/uEnlacesDatos.h"
#include "data/uRegistrosApi.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "support/LlamadasPrueba.h"
#include "support/NubePrueba.h"
#include "sync/uEnlacesSincro.h"
#include "sync/uSyncThread.h"

// The main window as the pass sees it: records every call, in order, and
// keeps the in-memory copies the test gives it.
class VentanaPrueba : public IVentanaSincro, public RegistroLlamadas {
 public:
  void DesconectarDSClientes() override { Anotar("Desconectar"); }
  void ConectarDSClientes() override { Anotar("Conectar"); }
  void CargarBotonesAccesoRapido() override { Anotar("Botones"); }
  void ActualizarAccionRubro() override { Anotar("Rubro"); }
  void AcomodarInterfazAConfiguracion() override { Anotar("Acomodar"); }
  TkbmMemTable* TablaEnMemoria(const std::string& nombre) override {
    for (auto& [n, t] : tablas)
      if (IgualesSinMayusculas(n, nombre)) return t;
    return nullptr;
  }

  std::map<std::string, TkbmMemTable*> tablas;
};

class SincroPrueba : public RegistrosPrueba {
 protected:
  using json = nlohmann::ordered_json;

  static constexpr const char* kViejo = "2024-01-01T00:00:00.000Z";
  static constexpr const char* kNuevo = "2024-06-01T10:20:30.000Z";
  // Plain local tables of the downloaded kind, with what the in-memory
  // loads read (DeletedOn, the order columns).
  static constexpr const char* kTablasSimples =
      "CREATE TABLE Familias (id TEXT(36) NOT NULL, sFamilia TEXT(50), InsertedOn TEXT(24), UpdatedOn TEXT(24), "
      "DeletedOn TEXT(24), PRIMARY KEY(id));"
      "CREATE TABLE Clientes (id TEXT(36) NOT NULL, sCodCliente TEXT(20), sRazonSocial TEXT(50), "
      "InsertedOn TEXT(24), UpdatedOn TEXT(24), DeletedOn TEXT(24), PRIMARY KEY(id));"
      "CREATE TABLE Vendedores (id TEXT(36) NOT NULL, sCodVendedor TEXT(20), sNombre TEXT(50), "
      "InsertedOn TEXT(24), UpdatedOn TEXT(24), DeletedOn TEXT(24), PRIMARY KEY(id));";

  void SetUp() override {
    RegistrosPrueba::SetUp();
    Sql("CREATE TABLE Modelos (id TEXT(36) NOT NULL, idEmpresa TEXT(36), idTabla TEXT(50), idPV INTEGER, "
        "iTipoSincro INTEGER, iOrderSincro INTEGER, sDescripcion TEXT(100), bVisible TEXT(1), "
        "UltimaModificacionDML TEXT(30), UltimaModificacionDDL TEXT(30), InsertedOn TEXT(24), "
        "UpdatedOn TEXT(24), DeletedOn TEXT(24), PRIMARY KEY(id));"
        // Events are captured below; the table is there for the final upload.
        "CREATE TABLE Registro (id TEXT(36) NOT NULL, code INTEGER, message TEXT, fCreacion TEXT(24), "
        "InsertedOn TEXT(24), UpdatedOn TEXT(24), PRIMARY KEY(id));");
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    LocalPOS.InicioPrograma = Now() - 1;  // past the first minute: no index work
    LocalPOS.UltimaSincronizacion = 0;
    LocalPOS.UltimasNotificaciones = 0;
    LocalPOS.IdSucursalActual = 1;
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.ListaPVSucursal = "1";
    CancelarSincro = false;
    EnlacesDatos.DescargaTablaApi =
        [](const std::string& t, const std::string& f) { return ObtenerDatosTablaDesdeApiJsonTools(t, f); };
    CapturarEventos();
  }

  void TearDown() override {
    EnlacesSincro = {};
    CancelarSincro = false;
    nube_.reset();
    LocalPOS.TokenAPI = "";
    LocalPOS.lastpass.clear();
    LocalPOS.IdSucursalActual = -1;
    LocalPOS.ListaPVSucursal = "";
    LocalPOS.UltimaSincronizacion = 0;
    LocalPOS.UltimasNotificaciones = 0;
    RegistrosPrueba::TearDown();
  }

  static json Texto(const std::string& s) { return s.empty() ? json() : json(s); }

  // One synchronised table: its local Modelos row and its row in the
  // server's Modelos list (appended: the list keeps the order of the calls).
  void Tabla(const std::string& tabla, int tipo, const std::string& dmlLocal, const std::string& ddlLocal,
             const std::string& dmlServidor, const std::string& ddlServidor) {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c->Handle(),
                       "INSERT INTO Modelos (id, idEmpresa, idTabla, iTipoSincro, UltimaModificacionDML, "
                       "UltimaModificacionDDL, InsertedOn, UpdatedOn) VALUES (?, ?, ?, ?, ?, ?, 'x', 'x')",
                       -1, &st, nullptr);
    const std::string id = "m-" + tabla;
    sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, NubePrueba::IdEmpresaDemo(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, tabla.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, tipo);
    if (dmlLocal.empty()) sqlite3_bind_null(st, 5); else sqlite3_bind_text(st, 5, dmlLocal.c_str(), -1, SQLITE_TRANSIENT);
    if (ddlLocal.empty()) sqlite3_bind_null(st, 6); else sqlite3_bind_text(st, 6, ddlLocal.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);

    modelosServidor_.push_back({{"id", id},
                                {"idempresa", NubePrueba::IdEmpresaDemo()},
                                {"idtabla", tabla},
                                {"itiposincro", tipo},
                                {"ultimamodificaciondml", Texto(dmlServidor)},
                                {"ultimamodificacionddl", Texto(ddlServidor)},
                                {"insertedon", kViejo},
                                {"updatedon", kViejo}});
    nube_->Filas("Modelos", modelosServidor_);
  }

  // A model definition of the cloud: (column, data type, length); the first
  // column is the key.
  static json Definicion(const std::string& tabla, const std::vector<std::tuple<std::string, std::string, int>>& cols) {
    json props = json::object();
    bool primera = true;
    for (const auto& [nombre, tipo, largo] : cols) {
      json p = {{"type", "string"}, {"required", primera}, {"length", largo},
                {"postgresql", {{"columnName", nombre}, {"dataType", tipo}}}};
      if (primera) p["id"] = 1;
      props[nombre] = p;
      primera = false;
    }
    return {{"name", tabla}, {"properties", props}};
  }

  static json Fila(const std::string& id, const std::string& columna, const json& valor,
                   const std::string& stamp = kNuevo) {
    return {{"id", id}, {columna, valor}, {"insertedon", stamp}, {"updatedon", stamp}};
  }

  // The model names of the row downloads the stand-in received, in order
  // (Modelos and the login left out).
  std::vector<std::string> DescargasPedidas() const {
    std::vector<std::string> r;
    for (const auto& p : nube_->Peticiones()) {
      if (p["metodo"] != "GET") continue;
      std::string ruta = p["ruta"].get<std::string>();
      if (ruta.rfind("/api/", 0) != 0) continue;
      ruta = ruta.substr(5);
      ruta = ruta.substr(0, ruta.find_first_of("?/"));
      if (IgualesSinMayusculas(ruta, "Modelos")) continue;
      if (!r.empty() && r.back() == ruta) continue;  // the next page of the same download
      r.push_back(ruta);
    }
    return r;
  }

  int Filas(const std::string& tabla) { return std::stoi(Valor("SELECT count(*) FROM \"" + tabla + "\"")); }
  std::string Stamp(const std::string& columna, const std::string& tabla) {
    return Valor("SELECT " + columna + " FROM Modelos WHERE idTabla='" + tabla + "'");
  }

  std::unique_ptr<NubePrueba> nube_;
  json modelosServidor_ = json::array();
};
