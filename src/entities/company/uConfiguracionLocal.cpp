#include "entities/company/uConfiguracionLocal.h"

#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr const char* kTabla = "Configuracion";

bool ExisteFila(const std::string& id) {
  return !id.empty() && !ObtenerValorTabla("id", kTabla, "id = ?", {{1, TValor::Texto(id)}}).empty();
}

// One integer column (named by this file, never by a caller) of the row.
int32_t LeerColumna(const char* columna) {
  const std::string id = IdConfiguracionActual();
  if (id.empty()) return -1;
  const int32_t v = ObtenerValorTablaInt(columna, kTabla, "id = ?", {{1, TValor::Texto(id)}});
  return v == kSinValorEntero ? -1 : v;
}

}  // namespace

std::string InsertarConfiguracion(const std::string& idEmpresa, int32_t idSucursal, int32_t idPV) {
  const std::string id = NuevoGUID();
  std::string error;
  if (!EjecutarQuery(kTabla, "INSERT INTO Configuracion (id, idEmpresa, idSucursal, idPV) VALUES (?,?,?,?)",
                     {{1, TValor::Texto(id)},
                      {2, TValor::Texto(idEmpresa)},
                      {3, TValor::Entero(idSucursal)},
                      {4, TValor::Entero(idPV)}},
                     error))
    throw Exception(error.empty() ? "No se pudo guardar la configuración del punto de venta." : error);
  LocalPOS.IdConfiguracion = id;
  return id;
}

std::string IdConfiguracionActual() {
  if (!ExisteTabla(kTabla)) return "";
  if (ExisteFila(LocalPOS.IdConfiguracion)) return LocalPOS.IdConfiguracion;
  const int32_t vivas = ObtenerValorTablaInt("count(*)", kTabla, "deletedon IS NULL");
  if (vivas <= 0) return "";
  if (vivas > 1)
    throw Exception("La tabla Configuracion tiene varias filas y no se sabe cuál corresponde a esta instalación.");
  LocalPOS.IdConfiguracion = ObtenerValorTabla("id", kTabla, "deletedon IS NULL");
  return LocalPOS.IdConfiguracion;
}

void GuardarPuntoDeVentaConfiguracion(int32_t idPV) {
  const std::string id = IdConfiguracionActual();
  if (id.empty()) throw Exception("No hay configuración del punto de venta para actualizar.");
  std::string error;
  if (!EjecutarQuery(kTabla, "UPDATE Configuracion SET idPV=? WHERE id=?",
                     {{1, TValor::Entero(idPV)}, {2, TValor::Texto(id)}}, error))
    throw Exception(error.empty() ? "No se pudo guardar el punto de venta." : error);
}

int32_t SucursalConfigurada() { return LeerColumna("idSucursal"); }
int32_t PuntoDeVentaConfigurado() { return LeerColumna("idPV"); }

namespace {

constexpr const char* kBaseIncompleta =
    "Base de datos incompleta, se necesita Internet para terminar de iniciar el sistema.";

bool Configurada() { return ExisteTabla(kTabla) && !EsTablaVacia(kTabla); }

// One configured id of this installation's row; -1 when the table is missing
// or empty (silently) or on failure (logged).
int32_t LeerConfigurado(const char* rutina, int32_t (*leer)()) {
  try {
    if (!Configurada()) return -1;
    const int32_t v = leer();
    if (v == -1) {
      LogError(LocalPOS.lastuser + ": " + rutina + " ERROR (base de datos incompleta, sin internet)");
      throw Exception(kBaseIncompleta);
    }
    return v;
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": " + rutina + " ERROR:  " + e.what());
    return -1;
  }
}

}  // namespace

int32_t SucursalInicializada() {
  const int32_t v = LeerConfigurado("SucursalInicializada", &SucursalConfigurada);
  if (v != -1) LocalPOS.IdSucursalActual = v;
  return v;
}

int32_t PuntoDeVentaInicializado() { return LeerConfigurado("PuntoDeVentaInicializado", &PuntoDeVentaConfigurado); }

void PuntosDeVentaInicializados(std::string& lista) {
  lista.clear();
  try {
    if (!Configurada()) return;
    TkbmMemTable filas;
    CargarQueryDesdeFS("SELECT idPV from PuntosVenta where idSucursal=?",
                       {{1, TValor::Entero(LocalPOS.IdSucursalActual.Get())}}, filas);
    std::string unidos;
    for (filas.First(); !filas.Eof(); filas.Next()) {
      const TField& f = filas.Fields(0);
      if (f.IsNull()) continue;
      if (!unidos.empty()) unidos += ",";
      unidos += std::to_string(TruncarAInt32(f.AsFloat()));
    }
    if (unidos.empty()) throw Exception(kBaseIncompleta);
    lista = unidos;
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": PuntosDeVentaInicializados ERROR:  " + e.what());
  }
}
