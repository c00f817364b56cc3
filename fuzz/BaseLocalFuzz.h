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

#include "EntradaFuzz.h"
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

// One statement on a keyed handle of the fuzz program's own (opened once),
// `valores` bound in order as texts (SQLite's column affinity turns numeric
// texts into numbers). False on any error.
inline bool EjecutarEnBase(const std::string& sql, const std::vector<std::string>& valores = {}) {
  static TSQLite3Connection* c = [] {
    auto* nueva = new TSQLite3Connection();
    nueva->DatabaseName = dmConnection.ArchivoBaseDatos.Get();
    nueva->Password = dmConnection.Clave();
    nueva->Open();
    return nueva;
  }();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  for (size_t i = 0; i < valores.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), valores[i].data(), static_cast<int>(valores[i].size()),
                      SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}
