#pragma once
// A company database of its own in a fresh data folder, opened as the shared
// connection, as after login; closed and removed when the object goes away.
// The benchmarks build their tables on it.
#include <sqlite3.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConexion.h"
#include "data/uEstructuraLocal.h"

class EmpresaBench {
 public:
  EmpresaBench() {
    char plantilla[] = "/tmp/kestrova-bench-XXXXXX";
    carpeta_ = mkdtemp(plantilla);
    setenv("XDG_CONFIG_HOME", carpeta_.c_str(), 1);
    dmConnection.DataModuleCreate();
    dmConnection.CargarLibreria();
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    CuentaActual = "empresa";
    CrearConexionGlobal();
  }
  ~EmpresaBench() {
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    CuentaActual = "";
    std::error_code ec;
    std::filesystem::remove_all(carpeta_, ec);
  }
  EmpresaBench(const EmpresaBench&) = delete;
  EmpresaBench& operator=(const EmpresaBench&) = delete;

  sqlite3* Handle() const { return ConexionGlobal->Handle(); }

 private:
  std::string carpeta_;
};

// The program's own schema on the shared connection, as a first start leaves
// it: a table for each of the cloud's models (the file of the tests' cloud
// stand-in holds the same models the first start downloads) with its
// indexes, the stand-in's demo company rows in them, and the local side
// tables. The benchmarks then add their bulk rows. Raises on any failure.
inline void CrearEsquemaDelPrograma(const std::string& archivoDemo) {
  std::ifstream entrada(archivoDemo);
  if (!entrada) throw std::runtime_error("no se pudo abrir " + archivoDemo);
  const auto demo = nlohmann::ordered_json::parse(entrada);
  sqlite3* db = ConexionGlobal->Handle();
  const auto ejecutar = [db](const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string m = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(m + " en " + sql);
    }
  };
  const auto identificador = [](const std::string& n) {
    if (n.empty() || std::isdigit(static_cast<unsigned char>(n[0]))) return false;
    for (char c : n)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
  };
  ejecutar("BEGIN");
  for (const auto& [tabla, modelo] : demo.at("modelos").items()) {
    ejecutar(SentenciaCrearTablaDesdeModelo(tabla, modelo));
    for (const std::string& indice : SentenciasIndices(tabla)) ejecutar(indice);
  }
  for (const auto& [tabla, filas] : demo.at("filas").items()) {
    for (const auto& fila : filas) {
      std::string columnas, marcas;
      for (const auto& [columna, valor] : fila.items()) {
        if (!identificador(columna)) throw std::runtime_error("columna no valida: " + columna);
        columnas += (columnas.empty() ? "" : ", ") + columna;
        marcas += marcas.empty() ? "?" : ", ?";
      }
      if (!identificador(tabla)) throw std::runtime_error("tabla no valida: " + tabla);
      sqlite3_stmt* st = nullptr;
      const std::string sql = "INSERT INTO " + tabla + "(" + columnas + ") VALUES(" + marcas + ")";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " en " + sql);
      int n = 1;
      for (const auto& [columna, valor] : fila.items()) {
        if (valor.is_number_integer())
          sqlite3_bind_int64(st, n, valor.get<int64_t>());
        else if (valor.is_number())
          sqlite3_bind_double(st, n, valor.get<double>());
        else if (valor.is_string())
          sqlite3_bind_text(st, n, valor.get<std::string>().c_str(), -1, SQLITE_TRANSIENT);
        else if (!valor.is_null())
          sqlite3_bind_text(st, n, valor.dump().c_str(), -1, SQLITE_TRANSIENT);
        ++n;
      }
      const int r = sqlite3_step(st);
      sqlite3_finalize(st);
      if (r != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " en " + sql);
    }
  }
  ejecutar("COMMIT");
  PrepararTablasLocales();
}
