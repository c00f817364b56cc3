#include "data/uEstructuraLocal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"

namespace {


struct CampoAgregado {
  const char* tabla;
  const char* campo;
  const char* tipo;
};

// The columns later versions added to tables that older databases already
// have, in the order they are checked.
constexpr CampoAgregado kCamposAgregados[] = {
    {"MovCaja", "sTarjeta", "TEXT(30)"},
    {"MovCaja", "iCuotas", "INTEGER"},
    {"MovCaja", "sEstado", "TEXT(20)"},
    {"MovCaja", "fAcreditacion", "TEXT(24)"},
    {"MovCaja", "rMontoAcreditado", "REAL"},
    {"MovCaja", "rComision", "REAL"},
    {"MovCaja", "rImpuestos", "REAL"},
    {"MovCaja", "sLast4Digits", "TEXT(4)"},
    {"MovCaja", "sLote", "TEXT(20)"},
    {"MovCaja", "sCupon", "TEXT(20)"},
    {"MovCaja", "sTerminal", "TEXT(50)"},
    {"TiposCondPago", "sMerchantID", "TEXT(20)"},
    {"Productos", "bIVAExento", "TEXT(1)"},
    {"VentasItems", "rValorPercepIVA", "REAL"},
    {"VentasItems", "rValorDGR", "REAL"},
    {"VentasItems", "rValorIVA", "REAL"},
    {"Renglones", "rValorPercepIVA", "REAL"},
    {"Renglones", "rValorDGR", "REAL"},
    {"Renglones", "rValorIVA", "REAL"},
    {"Ventas", "sCUFE", "TEXT"},
    {"Cajas", "rTotPagar20", "REAL"},
    {"Cajas", "rTotPagar21", "REAL"},
    {"Cajas", "rTotPagar22", "REAL"},
    {"Cajas", "rTotPagar23", "REAL"},
    {"Cajas", "rTotPagar24", "REAL"},
    {"Productos", "sEAN3", "TEXT(20)"},
    {"Productos", "sEAN4", "TEXT(20)"},
    {"Productos", "sEAN5", "TEXT(20)"},
    {"Productos", "sCodProveedor", "TEXT(20)"},
    {"Productos", "bMostrarEnKiosco", "TEXT(1)"},
    {"Productos", "iCantidadOpcionales", "INTEGER"},
    {"Familias", "iOrden", "INTEGER"},
    {"PedidosItems", "iTag", "INTEGER"},
    {"PedidosItems", "bEsAdicional", "TEXT(1)"},
    {"PedidosItems", "sIDRenglonPadre", "TEXT(36)"},
    {"Renglones", "bEsAdicional", "TEXT(1)"},
    {"Renglones", "sIDRenglonPadre", "TEXT(36)"},
    {"Productos", "rPrecioU8", "REAL"},
    {"Productos", "rPrecioU9", "REAL"},
    {"Pedidos", "iOrigen", "INTEGER"},
    {"Pedidos", "sReferencia", "TEXT(20)"},
    {"Productos", "sPromocion", "TEXT(30)"},
    {"Promociones", "sPromocion", "TEXT(30)"},
    {"Renglones", "sPromocion", "TEXT(30)"},
    {"Promociones", "sMediosPago", "TEXT(100)"},
    {"Renglones", "sMediosPago", "TEXT(100)"},
    {"VentasItems", "sComentario", "TEXT(100)"},
    {"Renglones", "sComentario", "TEXT(100)"},
    {"Renglones", "rSubtotal", "REAL"},
    {"Renglones", "rImpInternos", "REAL"},
    {"Renglones", "rNetoInternos", "REAL"},
    {"Renglones", "rPercepcionIVA", "REAL"},
    {"Renglones", "rIIBB", "REAL"},
    {"Renglones", "rRetenciones", "REAL"},
    {"Renglones", "bNoCategorizado", "TEXT(1)"},
    {"Productos", "iDiasVencimiento", "INTEGER"},
    {"Productos", "iDiasConsumoPreferente", "INTEGER"},
    {"Productos", "bImprimirFechaEnvasado", "TEXT(1)"},
    {"Compras", "fRecepcion", "TEXT(24)"},
    {"Compras", "sRefCompra", "TEXT(50)"},
    {"ComprasItems", "rCantidadOriginal", "REAL"},
    {"Sucursales", "bClienteSobrescribePreciosDeSucursal", "TEXT(1)"},
    {"Operadores", "sIdProveedores", "TEXT(220)"},
};

constexpr const char* kCrearEstadisticasKVS =
    "CREATE TABLE IF NOT EXISTS EstadisticasKVS ("
    "Id NVARCHAR(50) PRIMARY KEY,"
    "IdPedidoItem NVARCHAR(50) NOT NULL,"
    "IdPedido NVARCHAR(50) NOT NULL,"
    "IdEmpresa NVARCHAR(50) NOT NULL,"
    "FechaCreacion DATETIME NULL,"
    "FechaPendiente DATETIME NULL,"
    "FechaEnPreparacion DATETIME NULL,"
    "FechaListo DATETIME NULL,"
    "FechaEntregado DATETIME NULL,"
    "TiempoPendiente INT NULL,"
    "TiempoPreparacion INT NULL,"
    "TiempoEspera INT NULL,"
    "TiempoTotal INT NULL,"
    "Comanda INT NULL,"
    "Comanda2 INT NULL,"
    "EsMostrador BIT NOT NULL,"
    "NumeroMesa INT NULL,"
    "NombreProducto NVARCHAR(200),"
    "IdProducto NVARCHAR(50),"
    "FechaRegistro DATETIME NOT NULL,"
    "Activo BIT NOT NULL)";

constexpr const char* kCrearColaEnvioKVS =
    "CREATE TABLE IF NOT EXISTS ColaEnvioKVS ("
    "Id BIGINT IDENTITY(1,1) PRIMARY KEY,"
    "IdPedido NVARCHAR(50) NOT NULL,"
    "Intentos INT NOT NULL DEFAULT 0,"
    "UltimoIntento DATETIME NULL,"
    "Estado NVARCHAR(20) NOT NULL DEFAULT 'PENDIENTE',"
    "Payload NVARCHAR NOT NULL,"
    "FechaCreacion DATETIME NOT NULL)";

struct Motivo {
  const char* id;
  const char* texto;
};

constexpr Motivo kMotivosEliminacion[] = {
    {"36bbdbde-4b0d-4cc2-bd2d-875bdfbca74c", "ANULACION"},
    {"827b790c-e4b3-4858-9bf0-b206e5d3f3b5", "DEMORADO"},
    {"4db05bb1-09f7-44ae-bd90-ff0c230f7f11", "ERROR DE INGRESO"},
    {"2de39c77-ca49-4b5f-ae24-c336dcb62879", "FALTA COCCION"},
    {"bd1e8c47-9bf5-4224-a995-a557ee00da31", "NO HABIA"},
    {"df8168d3-e764-4eb9-9c2f-b4caf846c08d", "PLATO FRIO"},
};

const std::string kSufijoCopia = "-copia";

// Runs one statement of the upkeep through the statement runner.
bool Ejecutar(const std::string& tabla, const std::string& sql, const TParametrosSQL& parametros = {}) {
  std::string error;
  return EjecutarQuery(tabla, sql, parametros, error);
}

// A plain SQL type name as the upkeep writes them: words of letters and
// digits, optionally followed by one or two numbers in parentheses
// ("TEXT(30)", "NUMERIC(10,2)", "BIGINT"). Nothing that could end the
// statement or open a literal.
bool EsTipoSQLSimple(const std::string& tipo) {
  size_t i = 0;
  const size_t n = tipo.size();
  if (n == 0 || n > 64 || !std::isalpha(static_cast<unsigned char>(tipo[0]))) return false;
  while (i < n && (std::isalnum(static_cast<unsigned char>(tipo[i])) || tipo[i] == '_' || tipo[i] == ' ')) ++i;
  if (i == n) return true;
  if (tipo[i] != '(') return false;
  ++i;
  const auto numero = [&] {
    const size_t inicio = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(tipo[i]))) ++i;
    return i > inicio;
  };
  if (!numero()) return false;
  if (i < n && tipo[i] == ',') {
    ++i;
    if (!numero()) return false;
  }
  return i + 1 == n && tipo[i] == ')';
}

// Runs several statements straight on the call's connection as one unit
// (inside a savepoint): either all of them take effect or none does. A locked
// database undoes them and repeats them all; the shared transaction is
// committed when one is open.
void EjecutarEnConexionComoUnidad(TConexionDeLlamada& llamada, const std::string& sentencias) {
  bool ejecutadas = false;
  const auto fallo = EjecutarConReintentos([&] {
    TSQLite3Connection& c = llamada.Conexion();
    if (!ejecutadas) {
      try {
        EjecutarSQLDirecto(&c, "SAVEPOINT estructura_local;" + sentencias + ";RELEASE estructura_local");
      } catch (...) {
        if (c.Connected()) {
          sqlite3_exec(c.Handle(), "ROLLBACK TO estructura_local", nullptr, nullptr, nullptr);
          sqlite3_exec(c.Handle(), "RELEASE estructura_local", nullptr, nullptr, nullptr);
        }
        throw;
      }
      ejecutadas = true;
    }
    if (HayTransaccionActiva(&llamada.Conexion())) llamada.Transaccion().Commit();
  });
  if (fallo) throw Exception(*fallo);
}

// The names of the table's columns, in order; empty when it does not exist.
// With `clave`, also the names of the columns of its primary key.
std::vector<std::string> ColumnasDe(TConexionDeLlamada& llamada, const std::string& tabla,
                                    std::vector<std::string>* clave = nullptr) {
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  std::vector<std::string> nombres;
  const auto fallo = EjecutarConReintentos(
      [&] {
        nombres.clear();
        if (clave != nullptr) clave->clear();
        q.Close();
        q.SetSQL("PRAGMA table_info(" + IdentificadorEntreComillas(tabla) + ")");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
          nombres.push_back(q.FieldByName("name").AsString());
          if (clave != nullptr && q.FieldByName("pk").AsInteger() > 0) clave->push_back(nombres.back());
        }
      },
      [&](const std::string&) { q.Close(); });
  if (fallo) throw Exception(*fallo);
  return nombres;
}

}  // namespace

void AvisoSimple(const std::string& texto) {
  if (const auto aviso = EnlacesDatos.AvisoSimple)
    aviso(texto);
  else
    LogError(texto);
}

// ---------------------------------------------------------------- columns and side tables

void AgregarCampo(const std::string& tabla, const std::string& campo, const std::string& tipo) {
  if (ExisteTablaCampo(tabla, campo)) return;
  // A table this database does not have yet (a fresh company, or one whose
  // model could not be had) has nothing to extend: it is created later from
  // its model, and the next upkeep adds what that model lacks. Altering it
  // would only fail and show the cashier a notice about nothing.
  if (!ExisteTabla(tabla)) {
    LogTiempo("Estructura local: no existe la tabla " + tabla + ", el campo " + campo + " se agrega cuando exista");
    return;
  }
  const std::string aviso = "No se pudo crear el campo " + campo + " de la Tabla " + tabla + ".";
  if (!EsTipoSQLSimple(tipo)) {
    AvisoSimple(aviso);
    return;
  }
  std::string error;
  const bool ok = EjecutarQuery(tabla,
                                "ALTER TABLE " + IdentificadorEntreComillas(tabla) + "\n" + "ADD COLUMN " +
                                    IdentificadorEntreComillas(campo) + " " + tipo + ";",
                                error);
  // The kept layouts lack the new column (whatever the result: a failure
  // may come after the column was added).
  AvisarCambioDeColumnas();
  // A false result with no text is a statement that ran and found no
  // transaction to commit: the column is there.
  if (!ok && !error.empty()) AvisoSimple(aviso);
}

void ActualizarEstructuraTablasLocales() {
  // A column whose check fails (a locked or damaged file) is logged and the
  // rest go on: one column must not stop the upkeep nor the window's start.
  for (const auto& c : kCamposAgregados) {
    try {
      AgregarCampo(c.tabla, c.campo, c.tipo);
    } catch (const std::exception& e) {
      LogError(LocalPOS.lastuser + ": ActualizarEstructuraTablasLocales/" + c.tabla + "." + c.campo +
               " ERROR: " + e.what());
    }
  }
  Ejecutar("EstadisticasKVS", kCrearEstadisticasKVS);
  Ejecutar("ColaEnvioKVS", kCrearColaEnvioKVS);
}

bool CrearTablaPedidosItemsEliminados() {
  return Ejecutar("PedidosItemsEliminados",
                  "CREATE TABLE IF NOT EXISTS PedidosItemsEliminados ("
                  "id TEXT(36) PRIMARY KEY,"
                  "idMotivo TEXT(36) NOT NULL,"
                  "sOperador TEXT(50) NOT NULL,"
                  "sVendedor TEXT(50) NOT NULL,"
                  "iMesa INTEGER NOT NULL,"
                  "fEliminacion TEXT(24) NOT NULL,"
                  "sLinea TEXT(100) NOT NULL,"
                  "InsertedOn TEXT(24) NULL,"
                  "UpdatedOn TEXT(24) NULL,"
                  "DeletedOn TEXT(24) NULL)");
}

bool CrearTablaMotivosEliminacion() {
  bool resultado = Ejecutar("MotivosEliminacion",
                            "CREATE TABLE IF NOT EXISTS MotivosEliminacion (id TEXT(36) PRIMARY KEY,sMotivo TEXT(36) "
                            "NOT NULL,InsertedOn TEXT(24) NULL,UpdatedOn TEXT(24) NULL,DeletedOn TEXT(24) NULL)");
  try {
    for (const auto& m : kMotivosEliminacion) {
      if (ObtenerValorTablaInt("count(id)", "MotivosEliminacion", "id=:id", {{"id", TValor::Texto(m.id)}}) != 0)
        continue;
      resultado = Ejecutar("MotivosEliminacion",
                           "INSERT INTO MotivosEliminacion (id, sMotivo, InsertedOn)\n"
                           "VALUES (:id, :motivo, :insertado)",
                           {{"id", TValor::Texto(m.id)},
                            {"motivo", TValor::Texto(m.texto)},
                            {"insertado", TValor::Texto(FechaAISO(Now()))}});
    }
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": CrearTablaMotivosEliminacion ERROR: " + e.what());
    return false;
  }
  return resultado;
}

bool CrearTablaComentarios() {
  return Ejecutar("Comentarios",
                  "CREATE TABLE IF NOT EXISTS Comentarios (id TEXT(36) PRIMARY KEY,sComentario TEXT(36) NOT NULL,"
                  "InsertedOn TEXT(24) NULL,UpdatedOn TEXT(24) NULL,DeletedOn TEXT(24) NULL)");
}

bool CrearTablaReservasCobro() {
  std::string error;
  // A false result without a text is a statement that ran with no
  // transaction to commit: the table is there.
  return EjecutarQuery("ReservasCobro",
                       "CREATE TABLE IF NOT EXISTS ReservasCobro (id TEXT(36) PRIMARY KEY NOT NULL, idVenta TEXT(36) "
                       "NOT NULL, sTipo TEXT(1) NOT NULL, sClave TEXT(100) NOT NULL, rImporte REAL NOT NULL DEFAULT 0, "
                       "fCreacion TEXT(24) NOT NULL)",
                       error) ||
         error.empty();
}

bool CrearTablaWhitelist() {
  return Ejecutar("whitelist",
                  "CREATE TABLE IF NOT EXISTS whitelist ("
                  "macAddress TEXT(100) PRIMARY KEY NOT NULL,"
                  "device_name TEXT(100),"
                  "date_added BIGINT,"
                  "last_seen BIGINT,"
                  "app_type TEXT(100),"
                  "app_version TEXT(100),"
                  "status TEXT(100) DEFAULT 'authorized',"
                  "rejected_at BIGINT)");
}

bool CrearTablaPendingDevices() {
  return Ejecutar("pending_devices",
                  "CREATE TABLE IF NOT EXISTS pending_devices ("
                  "macAddress TEXT(100) PRIMARY KEY NOT NULL,"
                  "manufacturer TEXT(100) NOT NULL,"
                  "model TEXT(100) NOT NULL,"
                  "device_name TEXT(100),"
                  "app_type TEXT(100),"
                  "app_version TEXT(100),"
                  "android_version TEXT(100),"
                  "first_seen BIGINT,"
                  "last_seen BIGINT,"
                  "request_count INTEGER DEFAULT 1)");
}

// ---------------------------------------------------------------- copy aside and restore

bool HacerCopiaTablaLocal(const std::string& tabla) {
  bool resultado = false;
  try {
    if (!EsIdentificadorSQL(tabla)) throw Exception("Nombre de tabla no válido");
    const std::string copia = tabla + kSufijoCopia;
    TConexionDeLlamada llamada;
    // The old copy goes only together with the rename: when the table cannot
    // be moved aside (it is missing after an interrupted pass, say), the old
    // copy may hold the only rows left, and it stays.
    std::string sentencias;
    if (ExisteTabla(copia)) sentencias = "DROP TABLE " + IdentificadorEntreComillas(copia) + ";";
    sentencias +=
        "ALTER TABLE " + IdentificadorEntreComillas(tabla) + " RENAME TO " + IdentificadorEntreComillas(copia);
    EjecutarEnConexionComoUnidad(llamada, sentencias);

    // Sales, their lines and the cash movements are downloaded by period,
    // so their stamp stays; any other table is downloaded whole again.
    const std::string mayusculas = AMayusculas(tabla);
    if (mayusculas != "VENTAS" && mayusculas != "VENTASITEMS" && mayusculas != "MOVCAJA") {
      std::string error;
      if (!EjecutarQuery("MODELOS", "UPDATE Modelos set UltimaModificacionDML=NULL WHERE idTabla=:tabla",
                         {{"tabla", TValor::Texto(tabla)}}, error)) {
        LogTiempo("Error al actualizar el modelo: " + error);
        InsertarRegistro(kRegistroErrorModelo, "Error al actualizar el modelo: " + error);
      }
    }
    resultado = true;
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": HacerCopiaTablaLocal/" + tabla + " ERROR: " + e.what());
    resultado = false;
  }
  LogDebugResultado(LocalPOS.lastuser, "HacerCopiaTablaLocal/" + tabla, resultado);
  return resultado;
}

bool RecuperarCopiaTablaLocal(const std::string& tabla, bool soloPendientes) {
  bool resultado = false;
  try {
    if (!EsIdentificadorSQL(tabla)) throw Exception("Nombre de tabla no válido");
    const std::string copia = tabla + kSufijoCopia;
    TConexionDeLlamada llamada;
    std::vector<std::string> clave;
    const std::vector<std::string> destino = ColumnasDe(llamada, tabla, &clave);
    const std::vector<std::string> origen = ColumnasDe(llamada, copia);
    if (destino.empty() || origen.empty())
      throw Exception("No se encentra tabla de origen o destino para la copia desde el backup.");

    const auto en = [](const std::vector<std::string>& lista, const std::string& nombre) {
      for (const auto& n : lista)
        if (IgualesSinMayusculas(n, nombre)) return true;
      return false;
    };
    if (soloPendientes) {
      if (!en(origen, "insertedon") || !en(origen, "updatedon")) return true;
      // Nothing pending: nothing to bring back, whatever the new columns are.
      if (ObtenerValorTablaInt("count(*)", IdentificadorEntreComillas(copia),
                               "\"insertedon\" IS NULL OR \"updatedon\" IS NULL") <= 0)
        return true;
    }

    std::vector<std::string> comunes;
    std::string columnas;
    for (const auto& c : origen) {
      if (!en(destino, c)) continue;
      comunes.push_back(c);
      if (!columnas.empty()) columnas += ",";
      columnas += IdentificadorEntreComillas(c);
    }
    if (columnas.empty()) {
      LogError(LocalPOS.lastuser + ": RecuperarCopiaTablaLocal/" + tabla + " ERROR (no se detectan campos similares)");
      throw Exception("No se detectan campos similares");
    }

    std::string condicion;
    if (soloPendientes) {
      // A pending row the table already holds is not added again: the
      // recovery of a rebuild stopped after its copy back brings the rows
      // back a second time. Rows compare by the table's key (when the copy
      // has all its columns), or else by every shared column.
      bool claveEnCopia = !clave.empty();
      for (const auto& k : clave) claveEnCopia = claveEnCopia && en(origen, k);
      std::string misma;
      for (const auto& c : claveEnCopia ? clave : comunes) {
        if (!misma.empty()) misma += " AND ";
        misma += "d." + IdentificadorEntreComillas(c) + " IS c." + IdentificadorEntreComillas(c);
      }
      condicion = "\nWHERE (c.\"insertedon\" IS NULL OR c.\"updatedon\" IS NULL) AND NOT EXISTS (SELECT 1 FROM " +
                  IdentificadorEntreComillas(tabla) + " AS d WHERE " + misma + ")";
    }

    // One statement: either every row of the copy is back or none is, and
    // the copy stays for another attempt.
    EjecutarDirectoConReintentos(llamada, "INSERT INTO " + IdentificadorEntreComillas(tabla) + " (" + columnas +
                                              ")\nSELECT " + columnas + " FROM " + IdentificadorEntreComillas(copia) +
                                              " AS c" + condicion);
    resultado = true;
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": RecuperarCopiaTablaLocal/" + tabla + " ERROR: " + e.what());
    resultado = false;
  }
  LogDebugResultado(LocalPOS.lastuser, "RecuperarCopiaTablaLocal/" + tabla, resultado);
  return resultado;
}

namespace {

// The triggers of one table: `saldo` is the row's balance as the customer
// balance counts it (OLD.<column>), `columnas` what the triggers read.
struct TDisparadoresSaldo {
  const char* tabla;
  const char* saldo;
  std::vector<const char*> columnas;
};
const TDisparadoresSaldo kDisparadoresSaldo[] = {
    {"Ventas",
     "CASE WHEN OLD.fCancelacion IS NULL AND OLD.bAnulado<>'T' THEN IFNULL(OLD.rTotSaldo*OLD.iAplicStock, 0) ELSE 0 "
     "END",
     {"id", "idCliente", "InsertedOn", "UpdatedOn", "fCancelacion", "bAnulado", "rTotSaldo", "iAplicStock"}},
    {"MovCaja",
     "CASE WHEN OLD.bAnulado<>'T' THEN IFNULL(OLD.rSaldoDisponible, 0) ELSE 0 END",
     {"id", "idCliente", "InsertedOn", "UpdatedOn", "bAnulado", "rSaldoDisponible"}},
};

// PrepararSaldosEnNube, raising what the lookups raise.
void PrepararSaldosEnNubeSinCapturar() {
  std::string error;
  if (!EjecutarQuery("SaldosEnNube",
                     "CREATE TABLE IF NOT EXISTS SaldosEnNube (tabla TEXT(20) NOT NULL, id TEXT(36) NOT NULL, "
                     "idCliente TEXT(36) NOT NULL, rSaldo REAL NOT NULL, InsertedOn TEXT(24), PRIMARY KEY (tabla, id))",
                     error) &&
      !error.empty()) {
    LogError("PrepararSaldosEnNube: " + error);
    return;
  }
  for (const TDisparadoresSaldo& d : kDisparadoresSaldo) {
    // A trigger naming a column the table lacks would make SQLite refuse to
    // rename the table (a rebuild sets it aside so): such a table gets none.
    if (!ExisteTabla(d.tabla) ||
        !std::all_of(d.columnas.begin(), d.columnas.end(), [&](const char* c) { return ExisteTablaCampo(d.tabla, c); }))
      continue;
    const std::string tabla = d.tabla;
    const std::string guardar = "SaldosEnNube_" + tabla, olvidar = "SaldosEnNube_" + tabla + "_Subida";
    std::string sql;
    // A rebuild renames the table aside and its triggers go with it; the
    // name must be free for the live table.
    for (const std::string& nombre : {guardar, olvidar}) {
      const std::string duena = ObtenerValorTabla("tbl_name", "sqlite_master", "type='trigger' AND name=?",
                                                  {TParametroSQL(1, TValor::Texto(nombre))});
      if (!duena.empty() && !IgualesSinMayusculas(duena, tabla)) sql += "DROP TRIGGER IF EXISTS \"" + nombre + "\";\n";
    }
    sql += "CREATE TRIGGER IF NOT EXISTS \"" + guardar + "\" AFTER UPDATE OF UpdatedOn ON \"" + tabla +
           "\" WHEN OLD.UpdatedOn IS NOT NULL AND NEW.UpdatedOn IS NULL AND OLD.idCliente IS NOT NULL BEGIN "
           "INSERT OR REPLACE INTO SaldosEnNube (tabla, id, idCliente, rSaldo, InsertedOn) VALUES ('" +
           tabla + "', OLD.id, OLD.idCliente, " + d.saldo + ", OLD.InsertedOn); END;\n";
    sql +=
        "CREATE TRIGGER IF NOT EXISTS \"" + olvidar + "\" AFTER UPDATE OF UpdatedOn ON \"" + tabla +
        "\" WHEN OLD.UpdatedOn IS NULL AND NEW.UpdatedOn IS NOT NULL BEGIN DELETE FROM SaldosEnNube WHERE tabla = '" +
        tabla + "' AND id = OLD.id; END;";
    error.clear();
    if (!EjecutarQuery(tabla, sql, error) && !error.empty()) LogError("PrepararSaldosEnNube/" + tabla + ": " + error);
  }
}

}  // namespace

void PrepararSaldosEnNube() {
  try {
    PrepararSaldosEnNubeSinCapturar();
  } catch (const std::exception& e) {
    LogError(std::string("PrepararSaldosEnNube: ") + e.what());
  }
}

void PrepararTablasLocales() {
  CrearTablaPedidosItemsEliminados();
  CrearTablaMotivosEliminacion();
  CrearTablaComentarios();
  CrearTablaWhitelist();
  CrearTablaPendingDevices();
  CrearTablaReservasCobro();
  ActualizarEstructuraTablasLocales();
  PrepararSaldosEnNube();
}
