#include "sync/uSincronizacion.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uJSONConfig.h"
#include "core/uTelemetria.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/api/uSubirPendientes.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEstructuraLocal.h"
#include "data/uRegistrosApi.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/Modelos.h"
#include "entities/company/Parametros.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "entities/company/uDatosPOSSucursal.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sync/uContextoSincro.h"

namespace {

constexpr const char* kSufijoCopia = "-copia";
constexpr const char* kTablaReconstrucciones = "ReconstruccionesEnCurso";

// ---------------------------------------------------------------------------
// Small readers.

std::string TextoCampo(const TDataSet& ds, const char* nombre) {
  const TField* f = ds.FindField(nombre);
  return f != nullptr && !f->IsNull() ? f->AsString() : "";
}

int32_t EnteroCampo(const TDataSet& ds, const char* nombre) {
  const TField* f = ds.FindField(nombre);
  return f != nullptr && !f->IsNull() ? f->AsInteger() : 0;
}

TValor TextoONulo(const std::string& texto) { return texto.empty() ? TValor() : TValor::Texto(texto); }

// A stamp as a date-time: "yyyy-mm-dd?HH:nn:ss.zzz?". A stamp shorter than 16
// characters is missing and gives `faltante`. Stamps written to the second
// ("...T10:20:30Z") or to the minute are read as if their milliseconds (and
// seconds) were 0, so such a server does not stop every pass; any other text
// raises.
TDateTime LeerStamp(const std::string& stamp, TDateTime faltante) {
  if (stamp.size() < 16) return faltante;
  std::string t = stamp;
  if (t.size() == 16 || (t.size() > 16 && t[16] != ':')) t.insert(16, ":00");
  if (t.size() == 19 || (t.size() > 19 && t[19] != '.')) t.insert(19, ".000");
  try {
    return ISOAFecha(t);
  } catch (const std::exception&) {
    return ISOAFecha(stamp);  // raises with the text as it came
  }
}

// ---------------------------------------------------------------------------
// Table rebuild.

std::string NombreCopia(const std::string& tabla) { return tabla + kSufijoCopia; }
std::string Id(const std::string& nombre) { return IdentificadorEntreComillas(nombre); }

// Rows of a table; raises when they cannot be counted (a rebuild must never
// take an unreadable table for an empty one).
int64_t ContarFilas(const std::string& tabla) {
  return ObtenerValorTablaInt("count(*)", Id(tabla), "");
}

bool AsegurarTablaReconstrucciones() {
  std::string error;
  return EjecutarQuery(kTablaReconstrucciones,
                       "CREATE TABLE IF NOT EXISTS ReconstruccionesEnCurso (tabla TEXT PRIMARY KEY, ddl TEXT, "
                       "dml TEXT, conservaFilas INTEGER NOT NULL DEFAULT 0)",
                       error);
}

struct TStamps {
  std::string ddl;
  std::string dml;
};

TStamps StampsLocales(const std::string& tabla) {
  const TParametrosSQL p{{"tabla", TValor::Texto(tabla)}};
  return {ObtenerValorTabla("UltimaModificacionDDL", "Modelos", "lower(idTabla)=lower(:tabla)", p),
          ObtenerValorTabla("UltimaModificacionDML", "Modelos", "lower(idTabla)=lower(:tabla)", p)};
}

bool HayReconstruccionPendiente(const std::string& tabla) {
  if (!ExisteTabla(kTablaReconstrucciones)) return false;
  return ObtenerValorTablaInt("count(*)", kTablaReconstrucciones, "tabla=:tabla",
                              {{"tabla", TValor::Texto(tabla)}}) > 0;
}

bool BorrarMarca(const std::string& tabla) {
  std::string error;
  return EjecutarQuery(kTablaReconstrucciones, "DELETE FROM ReconstruccionesEnCurso WHERE tabla=:tabla",
                       {{"tabla", TValor::Texto(tabla)}}, error);
}

// Puts the old table back: the new one (which holds no rows) goes, the copy
// takes the table's name again and the old stamps return to Modelos, all in
// one transaction, which also forgets the rebuild.
bool DeshacerReconstruccion(const std::string& tabla, const TStamps& antes) {
  if (ExisteTabla(tabla) && ContarFilas(tabla) > 0) {
    LogError(LocalPOS.lastuser + ": ReconstruirTablaLocal/" + tabla +
             " ERROR: la tabla nueva tiene filas; se conservan ambas tablas");
    return false;
  }
  const std::string sql = "DROP TABLE IF EXISTS " + Id(tabla) + ";\nALTER TABLE " + Id(NombreCopia(tabla)) +
                          " RENAME TO " + Id(tabla) +
                          ";\nUPDATE Modelos SET UltimaModificacionDDL=:ddl, UltimaModificacionDML=:dml "
                          "WHERE lower(idTabla)=lower(:tabla);\n"
                          "DELETE FROM ReconstruccionesEnCurso WHERE tabla=:tabla;";
  std::string error;
  const bool ok = EjecutarQuery(tabla, sql,
                                {{"ddl", TextoONulo(antes.ddl)},
                                 {"dml", TextoONulo(antes.dml)},
                                 {"tabla", TValor::Texto(tabla)}},
                                error);
  LogDebugResultado(LocalPOS.lastuser, "DeshacerReconstruccion/" + tabla, ok);
  // The old table's indexes went with the new one it lent them to.
  if (ok) CreaIndices(tabla);
  return ok;
}

// The rebuild is complete: Ventas, VentasItems and MovCaja get back the data
// stamp they had (the creation from the model clears it), and the record of
// the rebuild goes, in one transaction.
bool TerminarReconstruccion(const std::string& tabla, const std::string& dmlAnterior) {
  std::string error;
  if (!ConservaFilasSiempre(tabla)) return BorrarMarca(tabla);
  return EjecutarQuery(kTablaReconstrucciones,
                       "UPDATE Modelos SET UltimaModificacionDML=:dml WHERE lower(idTabla)=lower(:tabla);\n"
                       "DELETE FROM ReconstruccionesEnCurso WHERE tabla=:tabla;",
                       {{"dml", TextoONulo(dmlAnterior)}, {"tabla", TValor::Texto(tabla)}}, error);
}

// One rebuild found in ReconstruccionesEnCurso at start: what it left is
// finished or undone.
void RecuperarReconstruccion(const std::string& tabla, const TStamps& antes, bool conservaFilas) {
  const bool hayTabla = ExisteTabla(tabla);
  const bool hayCopia = ExisteTabla(NombreCopia(tabla));
  if (!hayTabla && hayCopia) {
    LogTiempo("Reconstruccion interrumpida de " + tabla + ": se restituye la tabla anterior");
    DeshacerReconstruccion(tabla, antes);
    return;
  }
  if (!hayCopia) {
    // Stopped before the table was set aside (or both are gone, which no
    // step of the rebuild does): nothing to put back.
    if (!hayTabla) LogError(LocalPOS.lastuser + ": RecuperarReconstruccion/" + tabla + " ERROR: no existe la tabla");
    BorrarMarca(tabla);
    return;
  }
  if (conservaFilas && ContarFilas(tabla) == 0 && ContarFilas(NombreCopia(tabla)) > 0) {
    LogTiempo("Reconstruccion interrumpida de " + tabla + ": se recuperan las filas de la copia");
    if (!RecuperarCopiaTablaLocal(tabla)) {
      DeshacerReconstruccion(tabla, antes);
      return;
    }
  }
  // Without kept rows the rows of the copy still waiting for their upload
  // come back, as the rebuild brings them back; those it brought back before
  // it stopped are not added again.
  if (!conservaFilas) {
    LogTiempo("Reconstruccion interrumpida de " + tabla + ": se recuperan las filas pendientes de la copia");
    if (!RecuperarCopiaTablaLocal(tabla, true)) {
      DeshacerReconstruccion(tabla, antes);
      return;
    }
  }
  // Stopped before the new table got its indexes, it gets them now.
  CreaIndices(tabla);
  TerminarReconstruccion(tabla, antes.dml);
}

// ---------------------------------------------------------------------------
// The pass.

// A server list with the named table moves that row to its end. The row is
// held in the row class of Modelos; a NULL column reads as empty or 0, and a
// column the list lacks is skipped.
void MoverAlFinal(TkbmMemTable& tabla, const std::string& nombre) {
  if (!tabla.Locate("idTabla", {TValor::Texto(nombre)}, false)) return;
  TModelos r;
  r.CargarColumnasPresentes(tabla, true);
  tabla.Delete();
  tabla.Append();
  r.EscribirEnDataset(tabla);
  tabla.Post();
}

// Which synchronised tables the rows of a table refer to (lower-case names).
// Only these references order the pass; the others keep the server's order.
struct TPadres {
  const char* tabla;
  std::vector<const char*> padres;
};
const std::vector<TPadres>& PadresDeTablas() {
  static const std::vector<TPadres> padres{
      {"ventas", {"clientes"}},
      {"ventasitems", {"ventas"}},
      {"ventasstock", {"ventas"}},
      {"movcaja", {"cajas", "ventas", "compras", "clientes"}},
      {"billetesxmovcaja", {"movcaja"}},
      {"comprasitems", {"compras"}},
      {"impuestosxcompra", {"compras"}},
      {"movstockitems", {"movstock"}},
      {"pedidos", {"clientes", "ventas"}},
      {"pedidositems", {"pedidos"}},
      {"pedidosstock", {"pedidos"}},
      {"movpuntos", {"ventas", "clientes"}},
  };
  return padres;
}

// The model rows in the given order of names (each moved to the end in turn).
void ReordenarModelos(TkbmMemTable& modelos, const std::vector<std::string>& orden) {
  for (const std::string& nombre : orden) MoverAlFinal(modelos, nombre);
}

// The local Modelos row of the table, found by "idEmpresa;idTabla" without
// regard to case (an absent company reads as empty on both sides).
bool BuscarModeloLocal(TkbmMemTable& local, const std::string& idEmpresa, const std::string& tabla) {
  if (!local.Active()) return false;
  for (local.First(); !local.Eof(); local.Next())
    if (IgualesSinMayusculas(TextoCampo(local, "idEmpresa"), idEmpresa) &&
        IgualesSinMayusculas(TextoCampo(local, "idTabla"), tabla))
      return true;
  return false;
}

bool EnLista(const std::string& valor, std::initializer_list<const char*> lista) {
  for (const char* v : lista)
    if (valor == v) return true;
  return false;
}

// Re-attaches the customers' data-source handler however the pass ends.
class GuardaClientes {
 public:
  explicit GuardaClientes(TContextoSincro& hilo) : hilo_(hilo) {}
  ~GuardaClientes() { hilo_.ConectarDSClientes(); }
  GuardaClientes(const GuardaClientes&) = delete;
  GuardaClientes& operator=(const GuardaClientes&) = delete;

 private:
  TContextoSincro& hilo_;
};

// The data and schema stamps of every other table, as the local Modelos
// holds them before Modelos itself is rebuilt.
struct TStampsTabla {
  std::string tabla;
  TStamps stamps;
};

std::vector<TStampsTabla> StampsDeLasOtrasTablas(TkbmMemTable& local) {
  std::vector<TStampsTabla> r;
  if (!local.Active()) return r;
  for (local.First(); !local.Eof(); local.Next()) {
    const std::string tabla = TextoCampo(local, "idTabla");
    if (!IgualesSinMayusculas(tabla, "Modelos"))
      r.push_back({tabla, {TextoCampo(local, "UltimaModificacionDDL"), TextoCampo(local, "UltimaModificacionDML")}});
  }
  return r;
}

// The rebuilt Modelos came down whole with the cloud's stamps, which would
// mark every table as downloaded and rebuilt. The stamps this station had go
// back; a table it had none for is downloaded whole (empty data stamp).
void RestituirStampsDeLasOtrasTablas(const std::vector<TStampsTabla>& antes) {
  std::string error;
  if (!EjecutarQuery("Modelos", "UPDATE Modelos SET UltimaModificacionDML='' WHERE lower(idTabla)<>'modelos'", error))
    throw Exception(error);
  for (const TStampsTabla& t : antes)
    if (!EjecutarQuery(
            "Modelos",
            "UPDATE Modelos SET UltimaModificacionDDL=:ddl, UltimaModificacionDML=:dml "
            "WHERE lower(idTabla)=lower(:tabla)",
            {{"ddl", TextoONulo(t.stamps.ddl)}, {"dml", TextoONulo(t.stamps.dml)}, {"tabla", TValor::Texto(t.tabla)}},
            error))
      throw Exception(error);
}

struct TTablaActualizada {
  std::string tabla;
  std::string ids;
};

}  // namespace

// ---------------------------------------------------------------------------
// Rebuild.

bool ConservaFilasSiempre(const std::string& tabla) {
  const std::string t = AMayusculas(tabla);
  return t == "VENTAS" || t == "VENTASITEMS" || t == "MOVCAJA";
}

bool ReconstruirTablaLocal(const std::string& tabla, bool conservarFilas, const TOpcionesReconstruccion& opciones) {
  const auto paso = [&](TPasoReconstruccion p) {
    if (opciones.AlPaso) opciones.AlPaso(p);
  };
  if (!EsIdentificadorSQL(tabla)) {
    LogError(LocalPOS.lastuser + ": ReconstruirTablaLocal ERROR: nombre de tabla no valido");
    return false;
  }
  // A rebuild left unfinished by a stopped process is mended first
  // (RecuperarReconstruccionesInterrumpidas); until then its copy may hold
  // the only rows of the table and must not be replaced.
  if (HayReconstruccionPendiente(tabla)) {
    LogError(LocalPOS.lastuser + ": ReconstruirTablaLocal/" + tabla + " ERROR: reconstruccion anterior pendiente");
    return false;
  }
  const TStamps antes = StampsLocales(tabla);

  // The record of the rebuild is written before anything moves. An older
  // copy would be replaced by the copy aside anyway; dropping it here means
  // that a copy found beside a record always belongs to that record.
  std::string error;
  if (!AsegurarTablaReconstrucciones() ||
      !EjecutarQuery(kTablaReconstrucciones,
                     "DROP TABLE IF EXISTS " + Id(NombreCopia(tabla)) +
                         ";\nINSERT OR REPLACE INTO ReconstruccionesEnCurso (tabla, ddl, dml, conservaFilas) "
                         "VALUES (:tabla, :ddl, :dml, :conserva);",
                     {{"tabla", TValor::Texto(tabla)},
                      {"ddl", TextoONulo(antes.ddl)},
                      {"dml", TextoONulo(antes.dml)},
                      {"conserva", TValor::Entero(conservarFilas ? 1 : 0)}},
                     error)) {
    LogError(LocalPOS.lastuser + ": ReconstruirTablaLocal/" + tabla + " ERROR: no se pudo registrar la reconstruccion");
    return false;
  }

  if (!HacerCopiaTablaLocal(tabla)) {
    // The live table stays as it is; were it moved after all, it goes back.
    if (!ExisteTabla(tabla) && ExisteTabla(NombreCopia(tabla)))
      DeshacerReconstruccion(tabla, antes);
    else
      BorrarMarca(tabla);
    return false;
  }
  paso(TPasoReconstruccion::CopiaApartada);

  try {
    if (!ExisteTabla(tabla)) {
      if (opciones.Crear)
        opciones.Crear(tabla);
      else
        CreaTablaDesdeApi(tabla);
    }
  } catch (...) {
    DeshacerReconstruccion(tabla, antes);
    throw;
  }
  if (!ExisteTabla(tabla)) {
    DeshacerReconstruccion(tabla, antes);
    return false;
  }
  // The copy aside took the table's indexes along: the new table gets every
  // index of its list (CreaTablaDesdeApi makes them itself).
  if (opciones.Crear) CreaIndices(tabla);
  paso(TPasoReconstruccion::TablaCreada);

  // Without its rows the table is filled from the cloud again; a row written
  // after the caller found nothing pending has not gone up yet and comes back.
  if (!RecuperarCopiaTablaLocal(tabla, !conservarFilas)) {
    LogError(LocalPOS.lastuser + ": ReconstruirTablaLocal/" + tabla +
             " ERROR: no se recuperaron las filas, se conserva la tabla anterior");
    DeshacerReconstruccion(tabla, antes);
    return false;
  }
  paso(TPasoReconstruccion::FilasRecuperadas);

  if (!TerminarReconstruccion(tabla, antes.dml))
    LogError(LocalPOS.lastuser + ": ReconstruirTablaLocal/" + tabla + " ERROR: no se pudo cerrar la reconstruccion");
  paso(TPasoReconstruccion::Terminada);
  return true;
}

void RecuperarReconstruccionesInterrumpidas() {
  try {
    if (ExisteTabla(kTablaReconstrucciones)) {
      TkbmMemTable marcas;
      CargarQueryDesdeFS("SELECT tabla, ddl, dml, conservaFilas FROM ReconstruccionesEnCurso", marcas);
      if (marcas.Active())
        for (marcas.First(); !marcas.Eof(); marcas.Next()) {
          const std::string tabla = TextoCampo(marcas, "tabla");
          try {
            RecuperarReconstruccion(tabla, {TextoCampo(marcas, "ddl"), TextoCampo(marcas, "dml")},
                                    EnteroCampo(marcas, "conservaFilas") != 0);
          } catch (const std::exception& e) {
            LogError(LocalPOS.lastuser + ": RecuperarReconstruccion/" + tabla + " ERROR: " + e.what());
          }
        }
    }

    // A copy whose table is missing, without a record: the copy is the table.
    // Its schema stamp is cleared so the next pass rebuilds it again.
    TkbmMemTable copias;
    CargarQueryDesdeFS("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE '%-copia'", copias);
    if (!copias.Active()) return;
    const std::string sufijo = kSufijoCopia;
    for (copias.First(); !copias.Eof(); copias.Next()) {
      const std::string copia = copias.Fields(0).AsString();
      if (copia.size() <= sufijo.size()) continue;
      const std::string tabla = copia.substr(0, copia.size() - sufijo.size());
      try {
        if (ExisteTabla(tabla)) continue;
        LogTiempo("Tabla " + tabla + " ausente junto a su copia: se restituye");
        std::string error;
        const bool ok = EjecutarQuery(tabla,
                                      "ALTER TABLE " + Id(copia) + " RENAME TO " + Id(tabla) +
                                          ";\nUPDATE Modelos SET UltimaModificacionDDL=NULL "
                                          "WHERE lower(idTabla)=lower(:tabla);",
                                      {{"tabla", TValor::Texto(tabla)}}, error);
        LogDebugResultado(LocalPOS.lastuser, "RecuperarCopia/" + tabla, ok);
        if (ok) CreaIndices(tabla);
      } catch (const std::exception& e) {
        LogError(LocalPOS.lastuser + ": RecuperarCopia/" + tabla + " ERROR: " + e.what());
      }
    }
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": RecuperarReconstruccionesInterrumpidas ERROR: " + e.what());
  }
}

// ---------------------------------------------------------------------------
// Notifications.

void GuardarNotificacion(const std::string& titulo, const std::string& cuerpo) {
  TJSONConfig notificaciones;
  try {
    const std::string id = NuevoGUID();
    const TDateTime ahora = Now();
    notificaciones.SetFilename(ObtenerDirectorioApp() + "notif.json");
    const std::string ruta = "/" + CuentaActualMinusculas() + "/" + id + "/";
    notificaciones.SetValue(ruta + "Fecha", FechaAISO(ahora));
    notificaciones.SetValue(ruta + "Vigencia", FechaAISO(ahora + 3));
    notificaciones.SetValue(ruta + "Titulo", titulo);
    notificaciones.SetValue(ruta + "Cuerpo", cuerpo);
    notificaciones.Flush();
  } catch (...) {
    notificaciones.DescartarCambios();
    LogError(LocalPOS.lastuser + ": GuardarNotificacion/" + titulo);
  }
}

void GuardarNotificacionDesdeSincro(const std::string& tabla, const std::string& cuerpo) {
  LogTiempo(LocalPOS.lastuser + ": GuardarNotificacionDesdeSincro/" + tabla);
  GuardarNotificacion(AMayusculas(tabla) == "PRODUCTOS" ? "Cambio de precios" : "Cambio en " + tabla, cuerpo);
}

// ---------------------------------------------------------------------------
// The pass.

std::vector<std::string> OrdenarPadresPrimero(const std::vector<std::string>& tablas) {
  std::vector<std::string> pendientes = tablas;
  std::vector<std::string> orden;
  orden.reserve(tablas.size());
  // True while a parent of the table waits in `pendientes`.
  const auto esperaPadre = [&](const std::string& tabla) {
    const std::string clave = AMinusculas(tabla);
    for (const TPadres& t : PadresDeTablas()) {
      if (clave != t.tabla) continue;
      for (const char* padre : t.padres)
        for (const std::string& p : pendientes)
          if (AMinusculas(p) == padre) return true;
    }
    return false;
  };
  while (!pendientes.empty()) {
    // The first table free to go; the references form no cycle, but should a
    // list ever hold one, the first table goes rather than none.
    size_t i = 0;
    while (i < pendientes.size() && esperaPadre(pendientes[i])) ++i;
    if (i == pendientes.size()) i = 0;
    orden.push_back(pendientes[i]);
    pendientes.erase(pendientes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return orden;
}

bool SincronizarConAPI(std::atomic<int32_t>& Progreso, TContextoSincro* Hilo) {
  TContextoSincro sinHilo;
  TContextoSincro& hilo = Hilo != nullptr ? *Hilo : sinHilo;
  std::string tabla;  // the table of the last model row reached
  try {
    // A rebuild that a stopped process left half done is mended before
    // anything reads the tables.
    RecuperarReconstruccionesInterrumpidas();

    // 1. Session: the shared token rule (one login at a time with the other
    // threads); without a token it raises and the pass ends false.
    std::string errorSesion;
    AsegurarToken(errorSesion);

    // 2.
    TkbmMemTable MemTableLocal;
    TkbmMemTable MemTableOnline;
    std::vector<TTablaActualizada> TablasActualizadas;
    InsertarRegistro(5, "Inciando Sincronizacion");

    // 3.
    Progreso = 0;
    if (!ExisteTabla("Modelos") || EsTablaVacia("Modelos")) return false;

    // 4.
    CreaEstructura("Modelos", MemTableLocal);
    CreaEstructura("Modelos", MemTableOnline);
    LogDebug("Antes de CargarTablaDesdeApi Modelos");
    CargarTablaDesdeApi("Modelos", MemTableOnline);
    LogDebug("Despues de CargarTablaDesdeApi Modelos, registros: " + std::to_string(MemTableOnline.RecordCount()));

    // 5. Productos, then Impuestos, go last.
    LogDebug("Antes de mover Productos");
    try {
      MoverAlFinal(MemTableOnline, "Productos");
      MoverAlFinal(MemTableOnline, "Impuestos");
    } catch (const std::exception& e) {
      if (MemTableOnline.State() != TDataSetState::dsBrowse && MemTableOnline.Active()) MemTableOnline.Cancel();
      LogError(LocalPOS.lastuser + ": Error moviendo Productos/Impuestos en Modelos: " + e.what());
    }

    // A child row must never reach the cloud before its parent row: the
    // tables go after the tables their rows refer to, whatever the server's
    // order. A failed upload of a parent ends the pass before its children.
    try {
      std::vector<std::string> servidor;
      for (MemTableOnline.First(); !MemTableOnline.Eof(); MemTableOnline.Next())
        servidor.push_back(TextoCampo(MemTableOnline, "idTabla"));
      const std::vector<std::string> orden = OrdenarPadresPrimero(servidor);
      if (orden != servidor) ReordenarModelos(MemTableOnline, orden);
    } catch (const std::exception& e) {
      if (MemTableOnline.State() != TDataSetState::dsBrowse && MemTableOnline.Active()) MemTableOnline.Cancel();
      LogError(LocalPOS.lastuser + ": Error ordenando las tablas de Modelos: " + e.what());
      throw;
    }

    // 6.
    GuardaClientes guarda(hilo);

    // 7. Points of sale first.
    if (!MemTableOnline.IsEmpty() && MemTableOnline.Locate("idTabla", {TValor::Texto("PuntosVenta")}, false) &&
        ExisteTabla("PuntosVenta")) {
      std::string cambios, ids;
      ActualizarTablaDesdeApi("PuntosVenta", cambios, ids, "", "");
    }
    MemTableOnline.First();

    // 8.
    bool fallo = false;
    bool notificacion = false;
    bool stock = false;
    bool movPuntosSubidos = false;
    int32_t filas = 0;
    const int32_t total = MemTableOnline.RecordCount() > 0 ? MemTableOnline.RecordCount() : 1;
    while (!MemTableOnline.Eof() && !CancelarSincro.load()) {
      tabla = TextoCampo(MemTableOnline, "idTabla");
      const std::string minusculas = AMinusculas(tabla);
      const std::string mayusculas = AMayusculas(tabla);
      if (minusculas == "clientes") hilo.DesconectarDSClientes();

      ++filas;
      Progreso = filas * 100 / total;

      bool existia = true;
      if (!ExisteTabla(tabla)) {
        CreaTablaDesdeApi(tabla);
        existia = false;
      }

      if (std::floor((Now() - LocalPOS.InicioPrograma) * 24 * 60) < 1) CreaIndices(tabla);

      const int32_t tipoServidor = EnteroCampo(MemTableOnline, "iTipoSincro");
      if ((tipoServidor == 2 || tipoServidor == 3) && existia) {
        if (!CargarTablaEnApi(tabla)) fallo = true;
        if (minusculas == "movpuntos") movPuntosSubidos = true;
      }

      if (minusculas == "productos") LogTiempo("productos");

      // Stamps.
      const std::string idEmpresa = TextoCampo(MemTableOnline, "idEmpresa");
      CargarTablaEnMemoria("Modelos", MemTableLocal);
      const bool hayLocal = BuscarModeloLocal(MemTableLocal, idEmpresa, tabla);
      const std::string dmlLocalTexto = hayLocal ? TextoCampo(MemTableLocal, "UltimaModificacionDML") : "";
      const std::string ddlLocalTexto = hayLocal ? TextoCampo(MemTableLocal, "UltimaModificacionDDL") : "";
      // Without a local row the server row's kind decides.
      const int32_t tipoLocal = hayLocal ? EnteroCampo(MemTableLocal, "iTipoSincro") : tipoServidor;
      const std::string dmlServidorTexto = TextoCampo(MemTableOnline, "UltimaModificacionDML");
      const std::string ddlServidorTexto = TextoCampo(MemTableOnline, "UltimaModificacionDDL");
      const TDateTime dmlLocal = LeerStamp(dmlLocalTexto, 0);
      const TDateTime dmlServidor = LeerStamp(dmlServidorTexto, 1);
      const TDateTime ddlLocal = LeerStamp(ddlLocalTexto, 0);
      TDateTime ddlServidor = LeerStamp(ddlServidorTexto, 1);
      if (mayusculas == "MODELOS" && ddlLocal == 0 && ddlServidor == 1) ddlServidor = 0;

      // Schema step.
      if (ddlLocal < ddlServidor && (!HayCambiosLocalesPendientes(tabla) || tipoLocal == 0)) {
        const bool siempre = ConservaFilasSiempre(tabla);
        const bool conservar = tipoLocal == 0 || tipoLocal == 2 || siempre;
        const std::vector<TStampsTabla> otras =
            mayusculas == "MODELOS" ? StampsDeLasOtrasTablas(MemTableLocal) : std::vector<TStampsTabla>();
        if (!ReconstruirTablaLocal(tabla, conservar)) {
          fallo = true;
        } else {
          // Only the downloaded kinds are filled from the cloud; for the
          // others the download has nothing to do and would read as failed.
          if (!siempre && (tipoLocal == 1 || tipoLocal == 3)) {
            std::string cambios, ids;
            const int32_t n = ActualizarTablaDesdeApi(tabla, cambios, ids, "", dmlServidorTexto);
            if (n == -1)
              fallo = true;
            else if (n > 0)
              TablasActualizadas.push_back({tabla, ids});
          }
          if (mayusculas == "MODELOS") RestituirStampsDeLasOtrasTablas(otras);
          if (minusculas == "productos") {
            std::string error;
            EjecutarQuery("Productos",
                          "update Productos set rStock = (select rStock from \"Productos-copia\" where Productos.id "
                          "= \"Productos-copia\".id)",
                          error);
          }
          hilo.ReconstruirTablaEnMemoria(tabla);
        }
      }

      // Data step; an up-to-date table still runs it while rows a download
      // could not store wait for their retry.
      if ((tipoServidor == 1 || tipoServidor == 3) && (dmlLocal < dmlServidor || HayFilasRechazadas(tabla))) {
        std::string cambios, ids;
        const int32_t n = ActualizarTablaDesdeApi(tabla, cambios, ids, dmlLocalTexto.size() < 16 ? "" : dmlLocalTexto,
                                                  dmlServidorTexto.size() < 16 ? "" : dmlServidorTexto);
        if (n == -1)
          fallo = true;
        else if (n > 0)
          TablasActualizadas.push_back({tabla, ids});
        if (!cambios.empty()) {
          GuardarNotificacionDesdeSincro(tabla, cambios);
          notificacion = true;
        }
      }

      if (fallo) break;
      MemTableOnline.Next();
      if (minusculas == "clientes") hilo.ConectarDSClientes();
    }

    // The loyalty movements the checkout keeps locally go up after the
    // tables of the loop (their sales among them), also when the server's
    // model list does not name their table.
    if (!movPuntosSubidos && !CancelarSincro.load() && ExisteTabla("Movpuntos") && !CargarTablaEnApi("Movpuntos"))
      fallo = true;

    // 9.
    LogTiempo("Reviso tablas actualizadas y refresco las que son en memoria");
    if (CancelarSincro.load()) return false;

    // 10.
    const bool hayVentana = VentanaSincro() != nullptr;
    for (const TTablaActualizada& t : TablasActualizadas) {
      const std::string m = AMinusculas(t.tabla);
      CreaEstructuraEnStringList(t.tabla);
      if (EnLista(m, {"ventasitems", "movstockitems", "ventas", "movstock", "compras", "comprasitems"})) stock = true;
      if (m == "empresas" || m == "puntosventa") {
        CargarDatosPOSEmpresas();
        CargarDatosPOSPuntosVenta();
        CargarDatosPOSSucursales();
      }
      if (m == "sucursales") {
        CargarDatosPOSSucursales();
        hilo.AcomodarInterfazAConfiguracion();
      }
      if (m == "depositoxptovta") CargarDatosPOSDepositoXPtoVta();
      if (m == "parametros") CargarDatosPOSParametros();
      if (m == "operadores") CargarDatosPOSOperadores();
      if (hayVentana && EnLista(m, {"productos", "familias", "tiposmovcaja", "clientes"}))
        hilo.CargarBotonesAccesoRapidoMain();
      if (hayVentana && m == "productos") hilo.ActualizarAccionRubroMain();
      hilo.SetTabla(t.tabla);
      hilo.IdsActualizados = t.ids;
      if (hayVentana) hilo.AsignarTablaEnMemoria();
    }

    // 11. Stock note.
    if (stock && !CancelarSincro.load()) {
      const TDateTime ultimo = LocalPOS.UltimoCalculoStock;
      if (std::floor(std::fabs(Now() - ultimo)) > 2)
        LogTiempo("Se deberia calcular stock pero es mucho tiempo, ultimo calculo" + FechaAISOSQL(ultimo));
      else
        LogTiempo(std::string(VentanaSincro() != nullptr ? "Actualizando Stock (Sincro) en frmMain desde "
                                                         : "Actualizando Stock (Sincro) desde ") +
                  FechaAISOSQL(ultimo));
    }

    // 12. Closing.
    bool resultado = !fallo;
    try {
      LogTiempo("Registrar Fin Sincronización");
      if (fallo)
        InsertarRegistro(6, "Fin Sincronizacion con al menos un error");
      else
        InsertarRegistro(5, "Fin Sincronizacion");
      LogTiempo("Registrar UltimaSincronizacion");
      const bool cancelada = CancelarSincro.load();
      if (cancelada) resultado = false;
      if (!cancelada && !fallo) LocalPOS.UltimaSincronizacion = Now();
      LogTiempo("Registrar UltimasNotificaciones");
      if (notificacion) LocalPOS.UltimasNotificaciones = Now();
      LogTiempo("Cargar Registro");
      if (!CancelarSincro.load()) CargarTablaEnApi("Registro");
      LogTiempo("Cerrar MemTableOnline");
      MemTableOnline.Close();
    } catch (...) {
      LogExcepcion("SincronizarConAPI/cierre");
    }
    return resultado;
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": SincronizarConAPI ERROR en tabla [" + tabla + "] " + e.what());
    LogTiempo("Sincro con error en tabla [" + tabla + "]: " + e.what());
    return false;
  } catch (...) {
    LogError(LocalPOS.lastuser + ": SincronizarConAPI ERROR en tabla [" + tabla + "] error desconocido");
    LogTiempo("Sincro con error en tabla [" + tabla + "]: error desconocido");
    return false;
  }
}
