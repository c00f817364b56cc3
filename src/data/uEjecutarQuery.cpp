#include "data/uEjecutarQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"
#include "platform/TextoAscii.h"

namespace {

std::atomic<int> gMaximoIntentosBloqueo{kMaximoIntentosBloqueoPorDefecto};

// The first form of CargarQueryDesdeFS counts its own attempts: the failure
// becomes final when the count reaches 50, so 49 attempts are made.
constexpr int kLimiteCargarQuery = 50;

void Pausa() { std::this_thread::sleep_for(std::chrono::milliseconds(kPausaBloqueoMs)); }

// True when the text holds more than one statement: a ";" outside literals,
// quoted names and comments followed by anything but blanks, ";" and
// comments. A trigger body also answers true, which only costs a savepoint.
bool TieneVariasSentencias(const std::string& sql) {
  const size_t n = sql.size();
  bool despuesDePuntoYComa = false;
  for (size_t i = 0; i < n;) {
    const char c = sql[i];
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t fin = sql.find("*/", i + 2);
      i = fin == std::string::npos ? n : fin + 2;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == ';') {
      despuesDePuntoYComa = true;
      ++i;
    } else {
      if (despuesDePuntoYComa) return true;
      if (c == '\'' || c == '"' || c == '`' || c == '[') {
        const char cierre = c == '[' ? ']' : c;
        const size_t fin = sql.find(cierre, i + 1);
        i = fin == std::string::npos ? n : fin + 1;
      } else {
        ++i;
      }
    }
  }
  return false;
}

// Straight on the handle, with SQLite's own message on failure (so a lock
// still reads "database is locked").
void Directo(TSQLite3Connection& c, const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(c.Handle(), sql, nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return;
  std::string mensaje = error ? error : sqlite3_errstr(rc);
  sqlite3_free(error);
  throw Exception(c.OcultarClave(mensaje));
}

void DirectoSinErrores(TSQLite3Connection& c, const char* sql) {
  if (c.Connected()) sqlite3_exec(c.Handle(), sql, nullptr, nullptr, nullptr);
}

// A transaction that has only read (or nothing) loses nothing by ending. A
// writer that met a lock inside such a transaction must end it: in
// write-ahead-log mode its read snapshot may be older than the last commit of
// another connection, and SQLite then refuses every write of that
// transaction however long it waits.
void TerminarTransaccionDeLectura(TSQLite3Connection& c, TSQLTransaction& t) {
  if (!c.Connected() || sqlite3_get_autocommit(c.Handle()) != 0) return;
  if (sqlite3_txn_state(c.Handle(), nullptr) == SQLITE_TXN_WRITE) return;
  try {
    t.Rollback();
  } catch (...) {
    LogExcepcion("TerminarTransaccionDeLectura");
  }
}

// Gives the caller's query back its own rows after unbinding it from a
// connection that closes at the end of the call. Unbinding closes a query, so
// the rows it loaded are kept aside and loaded again, the way Open loads
// them, through the data set's loader hooks.
struct RecargaDeQuery : TSQLQuery {
  static void Desvincular(TSQLQuery& q) {
    std::vector<TFieldDef> defs;
    for (int c = 0; c < q.FieldCount(); ++c) defs.push_back(q.Fields(c).Def());
    std::vector<std::vector<TValor>> filas(static_cast<size_t>(q.RecordCount()));
    for (int f = 0; f < q.RecordCount(); ++f) {
      auto& fila = filas[static_cast<size_t>(f)];
      fila.reserve(defs.size());
      for (int c = 0; c < q.FieldCount(); ++c) fila.push_back(q.ValorEn(f, c));
    }
    q.SetTransaction(nullptr);
    q.SetDatabase(nullptr);
    q.FieldDefs() = std::move(defs);
    (q.*(&RecargaDeQuery::CrearCampos))();
    (q.*(&RecargaDeQuery::SetState))(TDataSetState::dsBrowse);
    for (auto& fila : filas) (q.*(&RecargaDeQuery::AgregarFilaCargada))(std::move(fila));
    (q.*(&RecargaDeQuery::TerminarCarga))();
  }
};

bool EjecutarQueryEnBloqueo(const std::string& tabla, const std::string& sql, const TParametrosSQL* parametros,
                            std::string& error) {
  TGuardaBloqueo bloqueo(BloqueoEscritura);
  std::string fallo;  // the failure that ends the call
  std::string causa;  // its message without the statement, for the log
  try {
    // The connection of the call. When a private one cannot be opened the
    // statement runs without it and fails with that text.
    std::string errorConexion;
    const std::unique_ptr<TConexionDeLlamada> llamada = ConexionDeLlamadaOError(errorConexion);

    TSQLQuery q;
    if (llamada) {
      q.SetDatabase(&llamada->Conexion());
      q.SetTransaction(&llamada->Transaccion());
    }
    q.SetSQL(sql);
    if (parametros) AsignarParametros(q, *parametros);

    // Several statements run between a savepoint and its release inside the
    // call's transaction, so a failure undoes all of them and the commit
    // publishes all of them at once.
    const bool varias = TieneVariasSentencias(sql);
    bool ejecutada = false;  // the statements ran; only the commit is left
    bool puntoAbierto = false;

    const auto intento = [&] {
      if (!llamada) throw Exception(errorConexion);
      TSQLite3Connection& c = llamada->Conexion();
      TSQLTransaction& t = llamada->Transaccion();
      if (!ejecutada) {
        if (varias) {
          if (!t.Active()) t.StartTransaction();
          Directo(c, "SAVEPOINT ejecutar_query");
          puntoAbierto = true;
        }
        q.ExecSQL();
        ejecutada = true;
      }
      // A commit that meets a lock is repeated alone: the statements already
      // ran inside the transaction and must not run twice. The commit also
      // ends the savepoint.
      if (HayTransaccionActiva(&c)) t.Commit();
      puntoAbierto = false;
    };
    // Undoes what the statements of this call did, leaving the rest of the
    // transaction as it was.
    const auto deshacer = [&] {
      if (!puntoAbierto || !llamada) return;
      DirectoSinErrores(llamada->Conexion(), "ROLLBACK TO ejecutar_query");
      DirectoSinErrores(llamada->Conexion(), "RELEASE ejecutar_query");
      puntoAbierto = false;
    };
    const auto alFallar = [&](const std::string& mensaje) {
      error = mensaje;
      q.Close();
      if (!llamada || ejecutada) return;
      deshacer();
      if (EsBaseBloqueada(mensaje)) TerminarTransaccionDeLectura(llamada->Conexion(), llamada->Transaccion());
    };

    if (auto mensaje = EjecutarConReintentos(intento, alFallar)) {
      deshacer();  // a commit that failed for good
      fallo = "Error al Ejecutar Query: " + sql + "\n" + "Error Query: " + *mensaje;
      causa = *mensaje;
    }
  } catch (...) {
    fallo = causa = MensajeDe(std::current_exception());
  }

  if (fallo.empty()) return true;
  if (fallo.find("cannot commit - no transaction is active") != std::string::npos) {
    LogError("cannot commit - no transaction is active");
    error.clear();
    return false;
  }
  error = fallo;
  // The statement and its values stay out of the log: the table, the
  // routine and SQLite's message say what failed.
  LogTiempo("Error al ejecutar consulta: EjecutarQuery/" + tabla + " ERROR: " + causa);
  return false;
}

int Copiar(TkbmMemTable& tabla, TDataSet& origen, bool copiarFilas, bool tomarFilas);

void CargarQueryEnTabla(const std::string& sql, const TParametrosSQL* parametros, TkbmMemTable& tabla) {
  std::string fallo;
  try {
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL(sql);
    if (parametros) AsignarParametros(q, *parametros);
    std::string mensaje;
    bool cargada = false;
    for (int intentos = 1; intentos < kLimiteCargarQuery;) {
      try {
        q.Open();
        Copiar(tabla, q, true, true);
        cargada = true;
        break;
      } catch (...) {
        ++intentos;
        mensaje = MensajeDe(std::current_exception());
        q.Close();
        Pausa();
      }
    }
    q.Close();
    if (!cargada) {
      LogError(LocalPOS.lastuser + ": CargarQueryDesdeFS" + " ERROR " + mensaje);
      fallo = "Error al Cargar query desde FS: " + mensaje;
    }
  } catch (...) {
    fallo = MensajeDe(std::current_exception());
  }
  if (!fallo.empty()) LogTiempo("Error Cargando query desde FS: " + fallo);
}

}  // namespace

// ---------------------------------------------------------------- retry

int MaximoIntentosBloqueo() { return gMaximoIntentosBloqueo.load(); }

void EstablecerMaximoIntentosBloqueo(int maximo) { gMaximoIntentosBloqueo = std::max(1, maximo); }

std::optional<std::string> EjecutarConReintentos(const std::function<void()>& intento,
                                                 const std::function<void(const std::string&)>& alFallar) {
  const int maximo = MaximoIntentosBloqueo();
  for (int n = 1;; ++n) {
    std::string mensaje;
    try {
      intento();
      return std::nullopt;
    } catch (...) {
      mensaje = MensajeDe(std::current_exception());
    }
    try {
      if (alFallar) alFallar(mensaje);
    } catch (...) {
      LogExcepcion("EjecutarConReintentos/alFallar");
    }
    // Nothing is gained by waiting after a failure that is final.
    if (!EsBaseBloqueada(mensaje) || n >= maximo) return mensaje;
    Pausa();
  }
}

std::unique_ptr<TConexionDeLlamada> ConexionDeLlamadaOError(std::string& errorConexion) {
  try {
    return std::make_unique<TConexionDeLlamada>();
  } catch (...) {
    errorConexion = MensajeDe(std::current_exception());
    LogTiempo("No se puede conectar a la BD: " + errorConexion);
    return nullptr;
  }
}

void EjecutarDirectoConReintentos(TConexionDeLlamada& llamada, const std::string& sql) {
  bool ejecutada = false;
  const auto fallo = EjecutarConReintentos([&] {
    if (!ejecutada) {
      EjecutarSQLDirecto(&llamada.Conexion(), sql);
      ejecutada = true;
    }
    if (HayTransaccionActiva(&llamada.Conexion())) llamada.Transaccion().Commit();
  });
  if (fallo) throw Exception(*fallo);
}

// ---------------------------------------------------------------- parameters

void AsignarParametros(TSQLQuery& query, const TParametrosSQL& parametros) {
  for (const auto& p : parametros) {
    if (!p.Nombre.empty()) {
      query.ParamByName(p.Nombre).SetValue(p.Valor);
      continue;
    }
    // The n-th "?" of the text: positional parameters have no name and keep
    // their order in the query's list.
    int visto = 0;
    TParam* destino = nullptr;
    for (int i = 0; i < query.ParamCount() && !destino; ++i)
      if (query.Params(i).Name().empty() && ++visto == p.Posicion) destino = &query.Params(i);
    if (!destino) throw Exception("Parámetro posicional no encontrado: " + std::to_string(p.Posicion));
    destino->SetValue(p.Valor);
  }
}

// ---------------------------------------------------------------- runners

bool EjecutarQuery(const std::string& tabla, const std::string& sql, std::string& error) {
  return EjecutarQueryEnBloqueo(tabla, sql, nullptr, error);
}

bool EjecutarQuery(const std::string& tabla, const std::string& sql, const TParametrosSQL& parametros,
                   std::string& error) {
  return EjecutarQueryEnBloqueo(tabla, sql, &parametros, error);
}

void CargarQueryDesdeFS(const std::string& sql, TkbmMemTable& tabla) { CargarQueryEnTabla(sql, nullptr, tabla); }

void CargarQueryDesdeFS(const std::string& sql, const TParametrosSQL& parametros, TkbmMemTable& tabla) {
  CargarQueryEnTabla(sql, &parametros, tabla);
}

void CargarQueryDesdeFS(const std::string& sql, TSQLQuery& query) {
  std::string fallo;
  try {
    TConexionDeLlamada llamada;
    query.SetDatabase(&llamada.Conexion());
    query.SetTransaction(&llamada.Transaccion());
    if (query.SQL() != sql) query.SetSQL(sql);
    const auto mensaje = EjecutarConReintentos(
        [&] {
          query.Open();
          query.Last();
          query.First();
        },
        [&](const std::string&) { query.Close(); });
    if (mensaje) {
      LogError(LocalPOS.lastuser + ": CargarQueryDesdeFS" + " ERROR " + *mensaje);
      fallo = "Error al Cargar query desde FS: " + *mensaje;
    }
    // The query must not keep pointing at a connection that closes now.
    if (!llamada.EsCompartida()) {
      if (fallo.empty())
        RecargaDeQuery::Desvincular(query);
      else {
        query.SetTransaction(nullptr);
        query.SetDatabase(nullptr);
      }
    }
  } catch (...) {
    fallo = MensajeDe(std::current_exception());
  }
  if (!fallo.empty()) {
    LogTiempo("Error Cargando query desde FS: " + fallo);
    query.Close();
  }
}

void ActualizarRegistroDesdeFS(const std::string& tabla, const std::string& id, TDataSet& dataset) {
  TConexionDeLlamada llamada;
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  q.Close();
  q.SetSQL("SELECT * FROM " + tabla + " WHERE id=:id");
  q.ParamByName("id").SetAsString(id);
  const auto mensaje = EjecutarConReintentos(
      [&] {
        q.Open();
        if (q.IsEmpty() || !dataset.Active() || dataset.RecNo() < 1) return;
        try {
          dataset.Edit();
          for (int i = 0; i < dataset.FieldCount(); ++i) {
            TField& campo = dataset.Fields(i);
            if (const TField* guardado = q.FindField(campo.FieldName())) campo.SetValue(guardado->Value());
          }
          dataset.Post();
        } catch (...) {
          // The stored row was read: a copy that fails is not this
          // routine's failure, but it is not dropped unseen either. The
          // message may quote a value, so only the field's kind of failure
          // is told.
          LogErrorRutina("ActualizarRegistroDesdeFS/" + tabla + "/" + id,
                         "no se pudo copiar la fila guardada en el registro en memoria");
          try {
            dataset.Cancel();
          } catch (...) {
            LogExcepcion("ActualizarRegistroDesdeFS/Cancel");
          }
        }
      },
      [&](const std::string&) { q.Close(); });
  q.Close();
  if (mensaje) {
    LogError(LocalPOS.lastuser + ": ActualizarRegistroDesdeFS/" + tabla + "/" + id + " ERROR:  " + *mensaje);
    throw Exception("Error al actualizar registro desde FS: " + *mensaje);
  }
}

bool EsperarDataSetLibre(TDataSet& dataset) {
  try {
    if (dataset.State() != TDataSetState::dsOpening) return true;
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (dataset.State() != TDataSetState::dsOpening) return true;
    }
    return false;
  } catch (...) {
    LogExcepcion("EsperarDataSetLibre");
    return false;
  }
}

// ---------------------------------------------------------------- copy into memory

namespace {

// Sets the destination field from the source field by the destination's
// kind. Texts go whole: a text column declared 256 wide still keeps longer
// texts.
void CopiarValor(TField& destino, const TField& origen) {
  switch (destino.DataType()) {
    case TFieldType::ftBoolean: destino.SetAsBoolean(origen.AsBoolean()); break;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD: destino.SetAsFloat(origen.AsFloat()); break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: destino.SetAsInteger(origen.AsLargeInt()); break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: destino.SetAsDateTime(origen.AsDateTime()); break;
    default: destino.SetAsString(origen.AsString()); break;
  }
}

// Whether CopiarValor would give this value for a field of kind `t`
// exactly what the table's own load (assigning the value to the field)
// gives, without failing: then the rows can go in bulk. Texts into other
// kinds, flags into texts and numbers out of a field's range are left to
// CopiarValor.
bool CargaDirecta(const TValor& v, TFieldType t) {
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return true;
    case TValor::Tipo::Texto: return EsTipoTexto(t);
    case TValor::Tipo::Entero:
      if (t == TFieldType::ftInteger) return v.entero() >= INT32_MIN && v.entero() <= INT32_MAX;
      if (t == TFieldType::ftSmallint) return v.entero() >= -32768 && v.entero() <= 32767;
      return true;
    case TValor::Tipo::Real:
      return std::isfinite(v.real()) && !EsTipoEntero(t);
    case TValor::Tipo::Logico: return t == TFieldType::ftBoolean || EsTipoEntero(t);
  }
  return false;
}

// Whether every visible row of the source can go in bulk: each value loads
// as CopiarValor would copy it and no required field would be left null (a
// row like that is refused one by one, and counted).
bool CopiaDirecta(const TkbmMemTable& tabla, const TDataSet& origen) {
  if (origen.State() != TDataSetState::dsBrowse) return false;
  std::vector<std::pair<int, int>> pares;  // (table field, source field)
  for (int j = 0; j < tabla.FieldCount(); ++j) {
    const int s = origen.IndiceCampo(tabla.Fields(j).FieldName());
    if (s >= 0)
      pares.emplace_back(j, s);
    else if (tabla.Fields(j).Required() && !origen.IsEmpty())
      return false;
  }
  struct Columna {
    int fuente;
    TFieldType tipo;
    bool requerido;
  };
  std::vector<Columna> columnas;
  for (const auto& [j, s] : pares) columnas.push_back({s, tabla.Fields(j).DataType(), tabla.Fields(j).Required()});
  // Row by row: each row's values lie together in memory.
  const int n = origen.RecordCount();
  for (int r = 0; r < n; ++r)
    for (const Columna& c : columnas) {
      const TValor& v = origen.ValorEn(r, c.fuente);
      if ((c.requerido && v.EsNulo()) || !CargaDirecta(v, c.tipo)) return false;
    }
  return true;
}

// The copy of CopiarDatasetEnMemoria; with `tomarFilas` the source is a
// result about to be discarded, whose rows are moved rather than copied
// when they go in bulk (the source is left closed then).
int Copiar(TkbmMemTable& tabla, TDataSet& origen, bool copiarFilas, bool tomarFilas) {
  ControlesDeshabilitados controlesTabla(tabla);
  ControlesDeshabilitados controlesOrigen(origen);

  if (tabla.Active()) tabla.EmptyTable();
  tabla.FieldDefs().clear();
  // The source's layout: its fields when open, else its definitions.
  std::vector<TFieldDef> defs;
  if (origen.FieldCount() > 0)
    for (int i = 0; i < origen.FieldCount(); ++i) defs.push_back(origen.Fields(i).Def());
  else
    defs = origen.FieldDefs();
  for (const TFieldDef& d : defs) {
    try {
      if (EsTipoTexto(d.DataType))
        tabla.AddFieldDef(d.Name, TFieldType::ftString, 256, d.Required);
      else
        tabla.AddFieldDef(d.Name, d.DataType, d.Size, d.Required);
    } catch (...) {
      // The second try with the source's own kind raises when it fails too.
      tabla.AddFieldDef(d.Name, d.DataType, d.Size, d.Required);
    }
  }
  tabla.SetEnableIndexes(false);
  tabla.CreateTable();
  if (!copiarFilas) return 0;

  if (!tabla.Active()) tabla.Open();
  if (!origen.Active()) origen.Open();
  int sinCopiar = 0;
  int sinConvertir = 0;  // values left NULL
  std::string campoFallido;  // the column of the first; its value stays out of the log
  if (CopiaDirecta(tabla, origen)) {
    // Every value goes as it is: the rows are added in one pass, without a
    // post (and its checks and notices) per row. The last row is left
    // current, as appending row by row leaves it.
    if (tomarFilas)
      tabla.TomarFilasDe(origen);
    else
      tabla.LoadFromDataSet(origen, false);
    if (!tabla.IsEmpty()) tabla.SetRecNo(tabla.RecordCount());
  } else {
    // Each destination column with the source column of the same name.
    std::vector<std::pair<TField*, const TField*>> pares;
    for (int i = 0; i < tabla.FieldCount(); ++i)
      if (const TField* f = origen.FindField(tabla.Fields(i).FieldName())) pares.emplace_back(&tabla.Fields(i), f);

    const TDataSet::Bookmark posicion = origen.GetBookmark();
    for (origen.First(); !origen.Eof(); origen.Next()) {
      tabla.Append();
      for (auto& [destino, fuente] : pares) {
        if (fuente->IsNull()) continue;
        try {
          CopiarValor(*destino, *fuente);
        } catch (...) {
          destino->Clear();
          if (sinConvertir++ == 0) campoFallido = destino->FieldName();
        }
      }
      try {
        tabla.Post();
      } catch (...) {
        tabla.Cancel();
        ++sinCopiar;
      }
    }
    if (posicion && origen.BookmarkValid(posicion)) origen.GotoBookmark(posicion);
  }
  if (tabla.FindField("id")) tabla.AddIndex("ixdID", "id", ixPrimary);
  tabla.SetEnableIndexes(true);
  tabla.UpdateIndexes();
  if (sinCopiar > 0) LogError("CopiarDatasetEnMemoria: " + std::to_string(sinCopiar) + " filas no copiadas");
  if (sinConvertir > 0)
    LogError("CopiarDatasetEnMemoria: " + std::to_string(sinConvertir) +
             " valores no convertidos quedan nulos (el primero en " + campoFallido + ")");
  return sinCopiar;
}

}  // namespace

int CopiarDatasetEnMemoria(TkbmMemTable& tabla, TDataSet& origen, bool copiarFilas) {
  return Copiar(tabla, origen, copiarFilas, false);
}
