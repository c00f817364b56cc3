#pragma once
// A company database of its own in a fresh data folder, opened as the shared
// connection, as after login; closed and removed when the object goes away.
// The benchmarks build their tables on it.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"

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
