#include "data/uPurga.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "platform/TSQLite3Connection.h"
#include "platform/TextoAscii.h"

namespace fs = std::filesystem;

namespace {

// Soft-deleted rows stay this many days before they leave the table, so the
// deletion has time to reach the cloud.
constexpr int32_t kDiasBorradoLogico = 30;
// Rows of each kind the telemetry trim keeps.
constexpr const char* kSentenciaPurgarRegistro =
    "DELETE FROM \"Registro\" where id not in (SELECT id FROM \"Registro\" ORDER BY \"fCreacion\" DESC LIMIT 200) "
    "and id not in(SELECT id FROM \"Registro\" WHERE (\"Message\"='Login' OR \"Message\"='Logout') ORDER BY "
    "\"fCreacion\" DESC LIMIT 200)";

// SQLite's date of today (UTC) minus `dias`, as an expression. Only an
// integer goes into the text.
std::string LimiteDias(int32_t dias) {
  const int64_t n = dias;
  const std::string modificador = n >= 0 ? "-" + std::to_string(n) : "+" + std::to_string(-n);
  return "date('now', '" + modificador + " days')";
}

// The first moment of the shop's local day `dias` days before today, as the
// UTC text the row stamps are kept in: "inserted before today" is the
// shop's today (SQLite's date('now') is UTC's, which at 21:00 in Argentina
// already is tomorrow).
std::string InicioDiaLocal(int32_t dias) { return FechaAISO(std::floor(Now()) - dias); }

// The document kinds entered by hand.
constexpr const char* kTiposManuales = "idTipoDoc in ('PSP', 'NCP', 'PDC', 'NPC')";

// A table name handed in by a caller, quoted as an identifier; empty when it
// is not made of letters, digits and "_" only.
std::string NombreTabla(const std::string& tabla) {
  return EsNombreSQLSimple(tabla) ? "\"" + tabla + "\"" : "";
}

std::string Ahora() { return FechaAISO(Now()); }

bool Ejecutar(const std::string& tabla, const std::string& sql, const TParametrosSQL& parametros = {}) {
  std::string error;
  return EjecutarQuery(tabla, sql, parametros, error);
}

// The soft delete of the rows that `filtro` selects, then the removal of the
// rows soft-deleted long enough ago, as one text (one transaction). Rows
// deleted already keep their stamp: stamping them again would send them to
// the cloud once more and keep them from ever reaching the 30-day removal.
std::string BorradoLogico(const std::string& tabla, const std::string& filtro) {
  return "UPDATE " + tabla + " SET DeletedOn=:ahora, UpdatedOn=NULL WHERE (" + filtro +
         ") AND DeletedOn IS NULL;\nDELETE FROM " + tabla + " WHERE DeletedOn<=" + LimiteDias(kDiasBorradoLogico) +
         ";";
}

bool TablaInvalida(const char* rutina) {
  LogError(LocalPOS.lastuser + ": " + rutina + " ERROR: nombre de tabla no valido");
  return false;
}

// Removes everything inside the folder, leaving the folder. True when it
// existed and every entry went.
bool VaciarCarpeta(const std::string& carpeta) {
  std::error_code ec;
  if (carpeta.empty() || !fs::is_directory(carpeta, ec)) return false;
  bool todo = true;
  fs::directory_iterator it(carpeta, ec), fin;
  if (ec) return false;
  for (; it != fin; it.increment(ec)) {
    std::error_code ecBorrar;
    fs::remove_all(it->path(), ecBorrar);
    if (ecBorrar) todo = false;
  }
  return todo && !ec;
}

bool EsImagenDeCache(const fs::path& ruta) {
  const std::string extension = AMinusculas(ruta.extension().string());
  return extension == ".png" || extension == ".ico";
}

}  // namespace

int32_t DiasEfectivosLimpieza(TDateTime ahora, int32_t dias) {
  const PartesFecha p = DecodificarFechaHora(std::floor(ahora) - 15);
  const TDateTime primero = CodificarFechaHora(p.anio, p.mes, 1);
  const double diferencia = std::fabs(ahora - primero) + 0.5 / kMsPorDia;
  const auto efectivos = static_cast<int32_t>(std::trunc(diferencia));
  return efectivos < dias ? dias : efectivos;
}

bool LimpiarDatosViejos(int32_t dias) {
  bool resultado = false;
  try {
    const int32_t efectivos = DiasEfectivosLimpieza(Now(), dias);
    for (const char* tabla : kTablasLimpieza)
      if (!BorrarDatosAnteriores(tabla, efectivos)) LogDebug(std::string("No se pudo limpiar tabla: ") + tabla);
    resultado = true;
  } catch (...) {
    LogExcepcion("LimpiarDatosViejos");
    resultado = false;
  }
  LogDebugResultado(LocalPOS.lastuser, "LimpiarDatosViejos", resultado);
  return resultado;
}

bool BorrarDatosAnteriores(const std::string& tabla, int32_t dias) {
  try {
    // The telemetry table is always emptied whole.
    if (IgualesSinMayusculas(tabla, "Registro")) return Ejecutar("Registro", "DELETE FROM Registro");
    const std::string nombre = NombreTabla(tabla);
    if (nombre.empty()) return TablaInvalida("BorrarDatosAnteriores");
    if (dias > 0) {
      // Stock snapshots are rebuilt from the movements: all of them go.
      if (IgualesSinMayusculas(tabla, "StockEnFecha")) return Ejecutar(tabla, "DELETE FROM Stockenfecha");
      return Ejecutar(tabla, "DELETE FROM " + nombre + " WHERE updatedon IS NOT NULL AND InsertedOn<=" +
                                 LimiteDias(dias));
    }
    return Ejecutar(tabla, BorradoLogico(nombre, "InsertedOn<:limite"),
                    {TParametroSQL(":ahora", TValor::Texto(Ahora())),
                     TParametroSQL(":limite", TValor::Texto(InicioDiaLocal(dias)))});
  } catch (...) {
    LogExcepcion("BorrarDatosAnteriores/" + tabla);
    return false;
  }
}

bool BorrarDocumentosAnteriores(const std::string& tabla, int32_t dias) {
  try {
    const std::string nombre = NombreTabla(tabla);
    if (nombre.empty()) return TablaInvalida("BorrarDocumentosAnteriores");
    return Ejecutar(tabla, BorradoLogico(nombre, std::string("InsertedOn<:limite AND ") + kTiposManuales),
                    {TParametroSQL(":ahora", TValor::Texto(Ahora())),
                     TParametroSQL(":limite", TValor::Texto(InicioDiaLocal(dias)))});
  } catch (...) {
    LogExcepcion("BorrarDocumentosAnteriores/" + tabla);
    return false;
  }
}

bool BorrarLineasDeDocumentosAnteriores(const std::string& tabla, const std::string& campo,
                                        const std::string& cabecera, int32_t dias) {
  try {
    const std::string nombre = NombreTabla(tabla), cab = NombreTabla(cabecera);
    if (nombre.empty() || cab.empty() || !EsNombreSQLSimple(campo))
      return TablaInvalida("BorrarLineasDeDocumentosAnteriores");
    return Ejecutar(tabla,
                    BorradoLogico(nombre, campo + " in (select id from " + cab + " where InsertedOn<:limite AND " +
                                              kTiposManuales + ")"),
                    {TParametroSQL(":ahora", TValor::Texto(Ahora())),
                     TParametroSQL(":limite", TValor::Texto(InicioDiaLocal(dias)))});
  } catch (...) {
    LogExcepcion("BorrarLineasDeDocumentosAnteriores/" + tabla);
    return false;
  }
}

bool BorrarVentasAnteriores(TDateTime hasta) {
  try {
    // Every statement selects only live sales, so the headers are marked
    // last: marking them first would leave their items out.
    const std::string ventas =
        "(select id from Ventas where fDocumento<=:hasta and idPVCAEA>0 and fCAEAInformado is null and "
        "DeletedOn is null)";
    const std::string sql = BorradoLogico("VentasItems", "idVenta in " + ventas) + "\n" +
                            BorradoLogico("VentasStock", "idVenta in " + ventas) + "\n" +
                            BorradoLogico("Ventas", "id in " + ventas);
    return Ejecutar("VentasItems/VentasStock/Ventas", sql,
                    {TParametroSQL(":ahora", TValor::Texto(Ahora())),
                     TParametroSQL(":hasta", TValor::Texto(FechaAISO(hasta)))});
  } catch (...) {
    LogExcepcion("BorrarVentasAnteriores");
    return false;
  }
}

bool MarcarParaResincronizar(const std::string& tabla, TDateTime desde, TDateTime hasta) {
  try {
    const std::string nombre = NombreTabla(tabla);
    if (nombre.empty()) return TablaInvalida("MarcarParaResincronizar");
    return Ejecutar(tabla, "UPDATE " + nombre + " SET UpdatedOn = null WHERE InsertedOn >= :desde AND InsertedOn <= :hasta",
                    {TParametroSQL(":desde", TValor::Texto(FechaAISO(desde))),
                     TParametroSQL(":hasta", TValor::Texto(FechaAISO(hasta)))});
  } catch (...) {
    LogExcepcion("MarcarParaResincronizar/" + tabla);
    return false;
  }
}

std::string BorrarPedidosAnteriores(int32_t dias) {
  std::string sql;
  std::string mensaje;
  if (dias <= 0) {
    sql = "Delete From Pedidos;\nDelete From PedidosItems;\nDelete from Pedidosstock;";
    mensaje = "Se han eliminado todos los pedidos/mesas.\n";
  } else {
    const std::string limite = LimiteDias(dias);
    sql = "Delete From Pedidos where InsertedOn<=" + limite + ";\nDelete From PedidosItems WHERE InsertedOn<=" +
          limite + ";\nDelete from Pedidosstock WHERE InsertedOn<=" + limite + ";";
    mensaje = "Se han eliminado todos los pedidos/mesas anteriores a " + std::to_string(dias) + " días.\n";
  }
  // A failed deletion removed nothing: the user is not told otherwise.
  if (!Ejecutar("Pedidos/PedidosItems/Pedidosstock", sql)) mensaje.clear();

  const TEnlacesDatos& enlaces = EnlacesDatos;
  if (enlaces.RefrescarMesas) enlaces.RefrescarMesas();
  if (enlaces.RefrescarMesasConPedidos) enlaces.RefrescarMesasConPedidos();
  if (enlaces.NotificarCambioPedidos) enlaces.NotificarCambioPedidos();
  return mensaje;
}

bool LimpiarPedidosAlIniciar() {
  try {
    if (!LocalPOS.LimpiarPedidosAlIniciar) return false;
    return !BorrarPedidosAnteriores(LocalPOS.DiasPedidosALimpiar).empty();
  } catch (...) {
    LogExcepcion("LimpiarPedidosAlIniciar");
    return false;
  }
}

void PurgarRegistro() {
  try {
    std::unique_ptr<TSQLite3Connection> conexion;
    if (!CrearConexion(conexion)) {
      CerrarConexion(conexion);
      return;
    }
    try {
      TGuardaBloqueo bloqueo(BloqueoEscritura);
      EjecutarSQLDirecto(conexion.get(), kSentenciaPurgarRegistro);
    } catch (...) {
      LogExcepcion("PurgarRegistro");
    }
    CerrarConexion(conexion);
  } catch (...) {
    LogExcepcion("PurgarRegistro");
  }
}

bool BorrarVentaLocal(const std::string& id) {
  try {
    return Ejecutar("VentasItems/MovCaja/Ventas/VentasStock",
                    "DELETE FROM VentasItems where idVenta=:id;\nDELETE FROM MovCaja where idVenta=:id;\n"
                    "DELETE FROM Ventas where id=:id;\nDELETE FROM VentasStock where idVenta=:id;",
                    {TParametroSQL(":id", TValor::Texto(id))});
  } catch (...) {
    LogExcepcion("BorrarVentaLocal/" + id);
    return false;
  }
}

bool BorrarCompraLocal(const std::string& id) {
  try {
    return Ejecutar("ComprasItems/MovCaja/Compras",
                    "DELETE FROM ComprasItems where idCompra=:id;\nDELETE FROM MovCaja where idCompra=:id;\n"
                    "DELETE FROM Compras where id=:id;",
                    {TParametroSQL(":id", TValor::Texto(id))});
  } catch (...) {
    LogExcepcion("BorrarCompraLocal/" + id);
    return false;
  }
}

bool ActualizarNumeroDocumentoVenta(const std::string& id, int32_t numero) {
  try {
    return Ejecutar("Ventas/VentasItems",
                    "UPDATE Ventas SET idNumDoc=:numero where id=:id;\n"
                    "UPDATE VentasItems SET idNumDoc=:numero where idVenta=:id;",
                    {TParametroSQL(":numero", TValor::Entero(numero)), TParametroSQL(":id", TValor::Texto(id))});
  } catch (...) {
    LogExcepcion("ActualizarNumeroDocumentoVenta/" + id);
    return false;
  }
}

std::string CarpetaCacheImagenes() {
  // The account name comes from the cloud: it may name a folder inside the
  // data folder, never a path out of it.
  const std::string dominio = LocalPOS.sDominio;
  if (dominio.find('/') != std::string::npos || dominio.find('\0') != std::string::npos) return "";
  return ObtenerDirectorioApp() + "cache_" + dominio;
}

std::string CarpetaDatosNavegador() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  return std::string(home) + "/" + "Library/Application Support/kestrova-browser/";
}

std::string BorrarCacheImagenes() {
  std::string mensaje;
  const std::string cache = CarpetaCacheImagenes();
  std::vector<fs::path> imagenes;
  std::error_code ec;
  if (!cache.empty() && fs::is_directory(cache, ec)) {
    fs::directory_iterator it(cache, ec), fin;
    for (; !ec && it != fin; it.increment(ec)) {
      std::error_code ecTipo;
      if (!it->is_directory(ecTipo) && EsImagenDeCache(it->path())) imagenes.push_back(it->path());
    }
  }
  if (imagenes.empty()) return "No hay nada que eliminar.";

  try {
    size_t borradas = 0;
    for (const auto& imagen : imagenes) {
      std::error_code ecBorrar;
      if (fs::remove(imagen, ecBorrar) && !ecBorrar) ++borradas;
    }
    mensaje = "Se han eliminado " + std::to_string(imagenes.size()) + " imágenes de la cache.\n";
    if (borradas < imagenes.size()) mensaje += "\n Han quedado algunas imágenes sin eliminar.";
  } catch (...) {
    LogExcepcion("BorrarCacheImagenes");
  }
  try {
    const std::string navegador = CarpetaDatosNavegador();
    if (!navegador.empty() && VaciarCarpeta(navegador + "Cache/"))
      mensaje += "Se ha eliminado la cache del navegador.\n";
  } catch (...) {
    LogExcepcion("BorrarCacheImagenes/navegador");
  }
  return mensaje;
}

std::string BorrarDatosNavegador() {
  std::string mensaje;
  try {
    if (VaciarCarpeta(CarpetaCacheImagenes()))
      mensaje += "Se ha eliminado la cache del dominio " + LocalPOS.sDominio + ".\n";
  } catch (...) {
    LogExcepcion("BorrarDatosNavegador/cache");
  }
  try {
    if (VaciarCarpeta(CarpetaDatosNavegador())) mensaje += "Se han borrado los datos del navegador.\n";
  } catch (...) {
    LogExcepcion("BorrarDatosNavegador/navegador");
  }
  return mensaje;
}
