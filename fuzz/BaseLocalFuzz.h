#pragma once
// The company database of a fuzz program: a data folder of its own under the
// temporary folder (XDG_CONFIG_HOME), account "empresa", the database file
// keyed as the program keys it, and a helper that runs SQL on a handle of
// its own with the values bound.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "platform/TSQLite3Connection.h"

inline void PrepararBaseLocal() {
  const auto carpeta = std::filesystem::temp_directory_path() / ("kestrova-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(carpeta);
  setenv("XDG_CONFIG_HOME", carpeta.c_str(), 1);
  std::filesystem::create_directories(ObtenerDirectorioApp());
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) std::abort();
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
  LocalPOS.lastuser = "cajero@empresa";
  CuentaActual = "empresa";
}

// One statement on a new keyed handle, `valores` bound in order as texts
// (SQLite's column affinity turns numeric texts into numbers). False on
// any error.
inline bool EjecutarEnBase(const std::string& sql, const std::vector<std::string>& valores = {}) {
  TSQLite3Connection c;
  c.DatabaseName = dmConnection.ArchivoBaseDatos.Get();
  c.Password = dmConnection.Clave();
  c.Open();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c.Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  for (size_t i = 0; i < valores.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), valores[i].data(), static_cast<int>(valores[i].size()),
                      SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// The input split at line feeds.
inline std::vector<std::string> Lineas(const uint8_t* datos, size_t tamano) {
  std::vector<std::string> r(1);
  for (size_t i = 0; i < tamano; ++i) {
    if (datos[i] == '\n')
      r.emplace_back();
    else
      r.back() += static_cast<char>(datos[i]);
  }
  return r;
}
