#pragma once
// Fixture of the table download tests: the keyed company database with the
// shared connection open, a few local tables (Modelos, Productos, Ventas,
// Familias, Renglones), the cloud stand-in with LocalPOS pointed at it, the
// scope values of a configured point of sale, and the Registro events
// captured.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/NubePrueba.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/RegistrosPrueba.h"
#include "data/uConexion.h"

class DescargaPrueba : public RegistrosPrueba {
 protected:
  static constexpr const char* kTablas =
      "CREATE TABLE Modelos (id TEXT(36) NOT NULL, idEmpresa TEXT(36), idTabla TEXT(50), iTipoSincro INTEGER, "
      "UltimaModificacionDML TEXT(30), UltimaModificacionDDL TEXT(30), insertedon TEXT(24), updatedon TEXT(24), "
      "PRIMARY KEY(id));"
      "CREATE TABLE Productos (id TEXT(36) NOT NULL, sCodProducto TEXT(20), sNombre TEXT(100) NOT NULL, "
      "rPrecioU REAL, insertedon TEXT(24), updatedon TEXT(24), PRIMARY KEY(id));"
      "CREATE TABLE Ventas (id TEXT(36) NOT NULL, idpv INTEGER, rTotal REAL, insertedon TEXT(24), "
      "updatedon TEXT(24), PRIMARY KEY(id));"
      "CREATE TABLE Familias (id TEXT(36) NOT NULL, sFamilia TEXT(50), insertedon TEXT(24), updatedon TEXT(24), "
      "PRIMARY KEY(id));"
      "CREATE TABLE Renglones (id TEXT(36) NOT NULL, sTexto TEXT(50), PRIMARY KEY(id));";

  void SetUp() override {
    RegistrosPrueba::SetUp();
    Sql(kTablas);
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    LocalPOS.IdSucursalActual = 3;
    LocalPOS.IdDepositoActual = 2;
    LocalPOS.ListaPVSucursal = "1,2";
    LocalPOS.SincronizarTodo = false;
    LocalPOS.iMesesStock = 1;
    CancelarSincro = false;
    CapturarEventos();
    CrearConexionGlobal();
  }

  void TearDown() override {
    CancelarSincro = false;
    nube_.reset();
    LocalPOS.TokenAPI = "";
    LocalPOS.IdSucursalActual = -1;
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.ListaPVSucursal = "";
    LocalPOS.SincronizarTodo = false;
    RegistrosPrueba::TearDown();
  }

  // A product row of the cloud; stamps "" are sent as null.
  static nlohmann::ordered_json Producto(int n, const std::string& insertedon, const std::string& updatedon = "") {
    char id[16];
    std::snprintf(id, sizeof id, "p%03d", n);
    nlohmann::ordered_json f;
    f["id"] = id;
    f["scodproducto"] = "C" + std::to_string(n);
    f["snombre"] = "Nombre " + std::to_string(n);
    f["rpreciou"] = 10.5 + n;
    f["insertedon"] = insertedon.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(insertedon);
    f["updatedon"] = updatedon.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(updatedon);
    return f;
  }
  static nlohmann::ordered_json Productos(int desde, int hasta, const std::string& insertedon) {
    auto filas = nlohmann::ordered_json::array();
    for (int n = desde; n <= hasta; ++n) filas.push_back(Producto(n, insertedon, insertedon));
    return filas;
  }

  // Local model row of a table.
  void ModeloLocal(const std::string& tabla, int tipo, const std::string& dml) {
    Sql("INSERT INTO Modelos (id, idEmpresa, idTabla, iTipoSincro, UltimaModificacionDML, insertedon, updatedon) "
        "VALUES ('m-" + tabla + "', 'e', '" + tabla + "', " + std::to_string(tipo) + ", " +
        (dml.empty() ? std::string("NULL") : "'" + dml + "'") + ", 'x', 'x')");
  }
  std::string DmlLocal(const std::string& tabla) {
    return Valor("SELECT UltimaModificacionDML FROM Modelos WHERE idTabla = '" + tabla + "'");
  }

  // Percent-decoding of a query element.
  static std::string Decodificar(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size()) {
        r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        r += s[i];
      }
    }
    return r;
  }
  // The decoded filter of a query text "?filter=..." ("" for none).
  static std::string FiltroDe(const std::string& consulta) {
    const std::string prefijo = "?filter=";
    if (consulta.rfind(prefijo, 0) != 0) return consulta.empty() ? "" : "<sin ?filter=: " + consulta + ">";
    return Decodificar(consulta.substr(prefijo.size()));
  }

  // The requests the stand-in got whose path starts with `ruta`.
  std::vector<nlohmann::ordered_json> PeticionesA(const std::string& metodo, const std::string& ruta) const {
    std::vector<nlohmann::ordered_json> r;
    for (const auto& p : nube_->Peticiones())
      if (p["metodo"] == metodo && p["ruta"].get<std::string>().rfind(ruta, 0) == 0) r.push_back(p);
    return r;
  }
  // The decoded filter of a recorded request.
  static std::string FiltroDePeticion(const nlohmann::ordered_json& p) {
    const std::string ruta = p["ruta"].get<std::string>();
    const size_t q = ruta.find('?');
    return q == std::string::npos ? "" : FiltroDe(ruta.substr(q));
  }

  void LimpiarLineas() {
    std::lock_guard<std::mutex> l(mLog_);
    log_.clear();
  }

  std::unique_ptr<NubePrueba> nube_;
};
