#include "data/uTablasMemoria.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosTexto.h"
#include "data/uConsultas.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"
#include "platform/TextoAscii.h"

namespace {

// ---------------------------------------------------------------- small helpers

// Every table of the program is named with letters, digits and "_"; such a
// name cannot break out of "[...]" or "\"...\"", so only those are spliced.
void VerificarNombreDeTabla(const std::string& tabla) {
  if (!EsNombreSQLSimple(tabla)) throw Exception("Nombre de tabla no válido: " + tabla);
}

// For the routines that serve the REST server, whose table may come from a
// peer: a plain name of a table that exists.
void VerificarTablaExistente(const std::string& tabla) {
  if (!EsNombreSQLSimple(tabla) || !ExisteTabla(tabla)) throw Exception("Tabla no válida: " + tabla);
}

// ---------------------------------------------------------------- layout

// The second word of the declared type split at "(" and ")" (empty words
// skipped), read as a whole positive number; 100 otherwise.
int TamanoDeTexto(const std::string& declarado) {
  std::vector<std::string> palabras;
  std::string actual;
  for (char c : declarado) {
    if (c == '(' || c == ')') {
      if (!actual.empty()) palabras.push_back(std::move(actual));
      actual.clear();
    } else {
      actual += c;
    }
  }
  if (!actual.empty()) palabras.push_back(std::move(actual));
  if (palabras.size() < 2) return 100;
  const std::string& p = palabras[1];
  int n = 0;
  const auto [fin, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
  if (ec != std::errc() || fin != p.data() + p.size() || n <= 0) return 100;
  return n;
}

void AgregarColumnaDeEsquema(TkbmMemTable& t, const std::string& nombre, const std::string& declarado,
                             bool requerido) {
  const std::string tipo = AMayusculas(declarado);
  if (tipo == "INTEGER")
    t.AddFieldDef(nombre, TFieldType::ftInteger, 0, requerido);
  else if (tipo == "REAL")
    t.AddFieldDef(nombre, TFieldType::ftFloat, 0, requerido);
  else if (tipo.find("TEXT") != std::string::npos)
    t.AddFieldDef(nombre, TFieldType::ftString, TamanoDeTexto(tipo), requerido);
  else
    t.AddFieldDef(nombre, TFieldType::ftString, 100, requerido);
}

// The columns that the sale screen fills line by line in RENGLONES; a later
// schema may already have some of them, and then the table's own stands.
struct ColumnaAuxiliar {
  const char* nombre;
  TFieldType tipo;
  int tamano;
};
constexpr ColumnaAuxiliar kColumnasOpcionalesRenglones[] = {
    {"rValorPercepIVA", TFieldType::ftFloat, 0}, {"rValorDGR", TFieldType::ftFloat, 0},
    {"rValorIVA", TFieldType::ftFloat, 0},       {"sIDRenglonPadre", TFieldType::ftString, 36},
    {"bEsAdicional", TFieldType::ftString, 1},   {"sPromocion", TFieldType::ftString, 30},
    {"sMediosPago", TFieldType::ftString, 100},  {"sComentario", TFieldType::ftString, 100},
    {"rSubtotal", TFieldType::ftFloat, 0},       {"rImpInternos", TFieldType::ftFloat, 0},
    {"rNetoInternos", TFieldType::ftFloat, 0},   {"rPercepcionIVA", TFieldType::ftFloat, 0},
    {"rIIBB", TFieldType::ftFloat, 0},           {"rRetenciones", TFieldType::ftFloat, 0},
    {"bNoCategorizado", TFieldType::ftString, 1},
};

void AgregarColumnasAuxiliares(TkbmMemTable& t, const std::string& tablaMayus) {
  const bool renglones = tablaMayus == "RENGLONES";
  if (tablaMayus == "PRODUCTOS" || renglones) {
    t.AddFieldDef("__TieneOpcionales", TFieldType::ftInteger);
    t.AddFieldDef("__TieneRG532923", TFieldType::ftInteger);
  }
  if (!renglones) return;
  t.AddFieldDef("__idObject", TFieldType::ftString, 36);
  t.AddFieldDef("__ValorRG532923", TFieldType::ftFloat);
  t.AddFieldDef("__bIVAExento", TFieldType::ftString, 1);
  // The line a row belongs to when it cannot share its product's line.
  t.AddFieldDef("__sRengVentas", TFieldType::ftString, 50);
  for (const auto& c : kColumnasOpcionalesRenglones) {
    try {
      t.AddFieldDef(c.nombre, c.tipo, c.tamano);
    } catch (const Exception&) {
      // Already a column of the local table.
    }
  }
}

// ---------------------------------------------------------------- SELECT texts

constexpr const char* kFiltroFilasVivas = " WHERE ID IS NOT NULL AND (DeletedOn IS NULL or DeletedOn = '' )";

// Tables without the soft-delete stamp.
bool SinBorradoLogico(const std::string& tablaMayus) {
  return tablaMayus == "RENGLONES" || tablaMayus == "WHITELIST" || tablaMayus == "PENDING_DEVICES";
}

// The order of a table's rows; CLIENTES puts the customers with code '0',
// '1' and '2' first when loading a working copy.
std::string OrdenDeTabla(const std::string& tablaMayus, bool clientesPorCodigo) {
  if (tablaMayus == "FAMILIAS") return " ORDER BY sFamilia";
  if (tablaMayus == "CLIENTES") {
    if (!clientesPorCodigo) return " ORDER BY sRazonSocial";
    return " ORDER BY\n"
           "  CASE\n"
           "    WHEN sCodCliente = '0' THEN 0\n"
           "    WHEN sCodCliente = '1' THEN 1\n"
           "    WHEN sCodCliente = '2' THEN 2\n"
           "    ELSE 3\n"
           "  END,\n"
           "  sRazonSocial ASC";
  }
  if (tablaMayus == "PROVEEDORES") return " ORDER BY sRazonSocial";
  if (tablaMayus == "VENDEDORES") return " ORDER BY sCodVendedor";
  if (tablaMayus == "DELIVERY") return " ORDER BY sCodDelivery";
  if (tablaMayus == "WEBAPPS") return " ORDER BY sNombre";
  if (tablaMayus == "PROMOCIONES") return " ORDER BY sDescripcion";
  return "";
}

// The price column of the branch's default price list.
std::string ColumnaDePrecio() {
  const int32_t lista = LocalPOS.iListaDePreciosPredeterminada;
  return lista == 0 || lista == 1 ? "rPrecioU" : "rPrecioU" + std::to_string(lista);
}

bool TieneCampo(const TkbmMemTable& t, const std::string& nombre) {
  if (t.FindField(nombre)) return true;
  return std::any_of(t.FieldDefs().begin(), t.FieldDefs().end(),
                     [&](const TFieldDef& d) { return AMinusculas(d.Name) == AMinusculas(nombre); });
}

// The products with the count of their active options (and, when the layout
// has bRG532923, that flag as a number), in no particular order: they are
// shown by sNombre. `antesDelBorrado` goes in front of the deleted test (the
// id reload puts its id list there).
std::string SelectProductos(const TkbmMemTable& layout, const std::string& antesDelBorrado) {
  const std::string rg =
      TieneCampo(layout, "bRG532923") ? ", CASE bRG532923 WHEN 'T' THEN 1 ELSE 0 END AS __TieneRG532923" : "";
  std::string sql =
      "SELECT Productos.*, (SELECT count(1) FROM Productosextendido WHERE Productosextendido.DeletedOn is NULL "
      "AND Productosextendido.bActivo='T' AND sTipoExtendido IN ('A','O') and "
      "Productosextendido.idProductoExtendido=Productos.id) as __TieneOpcionales " +
      rg + " FROM Productos WHERE " + antesDelBorrado + "DeletedOn IS NULL";
  if (LocalPOS.bNoVerProductosConPrecioCero) sql += " AND ((" + ColumnaDePrecio() + " <> 0) OR (sTipoProducto <> 'P'))";
  return sql;
}

// The SELECT of a working copy load.
std::string SelectDeCarga(const std::string& tabla, const TkbmMemTable& layout, const std::string& condicion) {
  const std::string t = AMayusculas(tabla);
  if (t == "PRODUCTOS") return SelectProductos(layout, "");
  std::string sql = "SELECT * FROM [" + tabla + "]";
  if (!SinBorradoLogico(t)) {
    sql += kFiltroFilasVivas;
    if (!condicion.empty()) sql += " AND " + condicion;
  }
  return sql + OrdenDeTabla(t, true);
}

// The SELECT of an id reload for `n` ids bound as "?".
std::string SelectDeIds(const std::string& tabla, const TkbmMemTable& layout, size_t n) {
  const std::string t = AMayusculas(tabla);
  std::string marcas;
  for (size_t i = 0; i < n; ++i) marcas += i ? ",?" : "?";
  if (t == "PRODUCTOS") return SelectProductos(layout, "id in(" + marcas + ") AND ") + " ORDER BY sNombre";
  std::string sql = "SELECT * FROM [" + tabla + "]";
  if (!SinBorradoLogico(t)) sql += std::string(kFiltroFilasVivas) + " AND id in(" + marcas + ")";
  return sql + OrdenDeTabla(t, true);
}

// The SELECT of the REST server's readers: live rows, the caller's
// condition, customers by business name. `sinBlanco` writes "AND " right
// after the filter (the JSON export's form).
std::string SelectDeConsulta(const std::string& tabla, const std::string& condicion, bool sinBlanco) {
  const std::string t = AMayusculas(tabla);
  std::string sql = "SELECT * FROM [" + tabla + "]";
  if (t != "RENGLONES") {
    sql += kFiltroFilasVivas;
    if (!condicion.empty()) sql += (sinBlanco ? "AND " : " AND ") + condicion;
  }
  return sql + OrdenDeTabla(t, false);
}

// Walks the rows of an open "PRAGMA table_info" query: name, declared type
// and whether the column is NOT NULL.
template <typename CadaColumna>
void RecorrerColumnas(TSQLQuery& q, CadaColumna cadaColumna) {
  TField& nombre = q.FieldByName("name");
  TField& tipo = q.FieldByName("type");
  TField& noNulo = q.FieldByName("notnull");
  for (q.First(); !q.Eof(); q.Next()) cadaColumna(nombre.AsString(), tipo.AsString(), noNulo.AsLargeInt() > 0);
}

// ---------------------------------------------------------------- id reload

// Ids per SELECT of an id reload: well below SQLite's bound on parameters.
constexpr size_t kIdsPorConsulta = 500;

// Lifts the filter of a working copy while the id reload merges, so a row
// hidden by it is edited rather than appended a second time.
class SinFiltro {
 public:
  explicit SinFiltro(TDataSet& ds) : ds_(ds), filtrado_(ds.Filtered()) {
    if (filtrado_) ds_.SetFiltered(false);
  }
  ~SinFiltro() {
    try {
      if (filtrado_) ds_.SetFiltered(true);
    } catch (...) {
      LogExcepcion("SinFiltro");
    }
  }
  SinFiltro(const SinFiltro&) = delete;
  SinFiltro& operator=(const SinFiltro&) = delete;

 private:
  TDataSet& ds_;
  bool filtrado_;
};

// Merges the rows of `nuevas` into the working copy: an id present is
// edited (every shared column except id and, for productos, rstock); an id
// missing is appended (every shared column except helper columns).
void FusionarFilas(TkbmMemTable& copia, TkbmMemTable& nuevas, bool productos) {
  const int idNuevo = nuevas.IndiceCampo("id");
  if (idNuevo < 0) throw Exception("La tabla no tiene columna id");
  std::vector<std::pair<int, int>> alEditar, alAgregar;  // (working copy field, new row field)
  for (int i = 0; i < copia.FieldCount(); ++i) {
    const std::string nombre = copia.Fields(i).FieldName();
    const int j = nuevas.IndiceCampo(nombre);
    if (j < 0) continue;
    const std::string minus = AMinusculas(nombre);
    if (minus != "id" && !(productos && minus == "rstock")) alEditar.emplace_back(i, j);
    if (!EsCampoInterno(nombre)) alAgregar.emplace_back(i, j);
  }
  for (nuevas.First(); !nuevas.Eof(); nuevas.Next()) {
    const bool existe = copia.Locate("id", {nuevas.Fields(idNuevo).Value()});
    if (existe)
      copia.Edit();
    else
      copia.Append();
    try {
      for (const auto& [i, j] : existe ? alEditar : alAgregar) copia.Fields(i).SetValue(nuevas.Fields(j).Value());
      copia.Post();
    } catch (...) {
      copia.Cancel();
      throw;
    }
  }
}

const char* const kIndicesProductos[] = {"ixsCodProducto", "ixsEan", "ixsEan2", "ixsEan3", "ixsEan4", "ixsEan5"};

// Logs a layout that could not be built; false for the caller to return.
bool FallaDeEstructura(const std::string& tabla, const std::string& mensaje) {
  LogError(LocalPOS.lastuser + ": CreaEstructura/" + tabla + " ERROR " + mensaje);
  LogTiempo("Error al crear estructura de tabla en memoria (" + tabla + "): " + mensaje);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- layout

bool CreaEstructura(const std::string& tabla, TkbmMemTable& memtable, TFaltaDeModelo faltaDeModelo) {
  try {
    if (EsBlanco(CuentaActual.Get())) return false;
    VerificarNombreDeTabla(tabla);
    if (!ExisteTabla(tabla)) {
      PasoCreaTablaDesdeApi(tabla);
      PasoCargarTablaDesdeApi(tabla);
    }

    ControlesDeshabilitados controles(memtable);
    struct IndicesAlSalir {
      TkbmMemTable& t;
      ~IndicesAlSalir() { t.SetEnableIndexes(true); }
    } indices{memtable};
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL("PRAGMA table_info(\"" + tabla + "\")");
    const std::string tablaMayus = AMayusculas(tabla);
    // A locked database is waited for as long as the lock lasts: the layout
    // is needed before the screen can work at all.
    for (;;) {
      try {
        q.Open();
        // The old layout goes only once the schema could be read.
        memtable.Close();
        memtable.FieldDefs().clear();
        RecorrerColumnas(q, [&](const std::string& nombre, const std::string& tipo, bool requerido) {
          AgregarColumnaDeEsquema(memtable, nombre, tipo, requerido);
        });
        AgregarColumnasAuxiliares(memtable, tablaMayus);
        memtable.CreateTable();
        break;
      } catch (...) {
        const std::string mensaje = MensajeDe(std::current_exception());
        if (!EsBaseBloqueada(mensaje)) throw Exception("Error al Cargar Crear Estructura: " + mensaje);
        q.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPausaBloqueoMs));
      }
    }
    q.Close();
    return true;
  } catch (const ETablaSinModelo& e) {
    if (faltaDeModelo != TFaltaDeModelo::LaCubreQuienLlama) return FallaDeEstructura(tabla, e.what());
    LogDebug("CreaEstructura/" + tabla + ": sin tabla local ni modelo en la nube");
    return false;
  } catch (...) {
    return FallaDeEstructura(tabla, MensajeDe(std::current_exception()));
  }
}

// ---------------------------------------------------------------- loads

void CargarTablaEnMemoria(const std::string& tabla, TkbmMemTable& memtable, const std::string& condicion) {
  if (!EsNombreSQLSimple(tabla)) {
    LogError(LocalPOS.lastuser + ": CargarTablaEnMemoria/" + tabla + " ERROR Nombre de tabla no válido");
    return;
  }
  // A table the local database does not have yet (a first start, before the
  // synchronisation creates and fills it) has nothing to load: the table is
  // left as it was, at once and without an error.
  if (!ExisteTabla(tabla)) {
    LogDebug("CargarTablaEnMemoria/" + tabla + ": la tabla todavía no existe");
    return;
  }
  CargarQueryDesdeFS(SelectDeCarga(tabla, memtable, condicion), memtable);
  // The whole catalogue is sorted by name here rather than by SQLite: its
  // sort (or a walk of the name index) costs several times the read itself
  // on a large catalogue. Both order texts byte by byte, nulls first.
  if (AMayusculas(tabla) == "PRODUCTOS" && memtable.Active() && memtable.FindField("sNombre")) {
    try {
      memtable.OrdenarFilas("sNombre");
      if (!memtable.IsEmpty()) memtable.SetRecNo(memtable.RecordCount());  // as the load leaves it
    } catch (...) {
      LogError(LocalPOS.lastuser + ": CargarTablaEnMemoria/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
    }
  }
}

bool RecargarTablaEnMemoria(const std::string& tabla, TkbmMemTable* memtable) {
  if (!memtable) return false;
  ControlesDeshabilitados controles(*memtable);
  TValor idActual;
  if (memtable->Active() && !memtable->IsEmpty())
    if (const TField* id = memtable->FindField("id")) idActual = id->Value();

  TkbmMemTable nueva;
  if (!CreaEstructura(tabla, nueva)) return false;
  try {
    CargarTablaEnMemoria(tabla, nueva);
    const bool productos = AMinusculas(tabla) == "productos";
    // The index that orders the copy, to order it again once rebuilt.
    const std::string indiceActual = memtable->IndexName();
    if (productos) {
      memtable->DeleteIndex("ixdID");
      for (const char* ix : kIndicesProductos) memtable->DeleteIndex(ix);
    }
    memtable->SetEnableIndexes(false);
    memtable->LoadFromDataSet(nueva, true);
    if (!memtable->Active()) memtable->Open();
    if (memtable->FindField("id")) memtable->AddIndex("ixdID", "id", ixPrimary);
    if (productos) {
      try {
        memtable->AddIndex("ixsCodProducto", "sCodProducto");
        memtable->AddIndex("ixsEan", "sEan", ixCaseInsensitive);
        memtable->AddIndex("ixsEan2", "sEan2", ixCaseInsensitive);
        memtable->AddIndex("ixsEan3", "sEan3", ixCaseInsensitive);
        memtable->AddIndex("ixsEan4", "sEan4", ixCaseInsensitive);
        memtable->AddIndex("ixsEan5", "sEan5", ixCaseInsensitive);
      } catch (...) {
        LogError("No se puede recrear indicen en memoria la tabla: " + tabla +
                 "- Exception: " + MensajeDe(std::current_exception()));
      }
    }
    memtable->SetEnableIndexes(true);
    memtable->UpdateIndexes();
    if (!indiceActual.empty() && memtable->IndexName().empty()) {
      const auto defs = memtable->IndexDefs();
      if (std::any_of(defs.begin(), defs.end(), [&](const TkbmIndexDef& d) { return d.Name == indiceActual; }))
        memtable->SetIndexName(indiceActual);
    }
    if (!idActual.EsNulo() && memtable->FindField("id")) memtable->Locate("id", {idActual});
  } catch (...) {
    memtable->SetEnableIndexes(true);
    LogError("No se puede recargar en memoria la tabla: " + tabla + "- Exception: " +
             MensajeDe(std::current_exception()));
  }
  return true;
}

std::vector<std::string> SepararListaDeIds(const std::string& ids) {
  std::vector<std::string> r;
  const size_t n = ids.size();
  size_t i = 0;
  auto saltarBlancos = [&] {
    while (i < n && std::isspace(static_cast<unsigned char>(ids[i]))) ++i;
  };
  saltarBlancos();
  if (i == n) throw Exception("Lista de ids vacía");
  for (;;) {
    if (i == n || ids[i] != '\'') throw Exception("Lista de ids mal formada: se esperaba un id entre comillas");
    ++i;
    std::string id;
    for (;;) {
      if (i == n) throw Exception("Lista de ids mal formada: comilla sin cerrar");
      if (ids[i] == '\'') {
        if (i + 1 < n && ids[i + 1] == '\'') {
          id += '\'';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      id += ids[i++];
    }
    r.push_back(std::move(id));
    saltarBlancos();
    if (i == n) return r;
    if (ids[i] != ',') throw Exception("Lista de ids mal formada: se esperaba una coma");
    ++i;
    saltarBlancos();
  }
}

bool ActualizarTablaEnMemoria(const std::string& tabla, const std::string& ids, TkbmMemTable* memtable) {
  if (!memtable || ids.empty()) return false;
  std::vector<std::string> lista;
  try {
    lista = SepararListaDeIds(ids);
  } catch (const std::exception& e) {
    // The list itself stays out of the log: only what was wrong with it.
    LogError(LocalPOS.lastuser + ": ActualizarTablaEnMemoria/" + tabla + " ERROR " + e.what());
    return false;
  }

  ControlesDeshabilitados controles(*memtable);
  TkbmMemTable nuevas;
  if (!CreaEstructura(tabla, nuevas)) return false;
  try {
    const bool productos = AMinusculas(tabla) == "productos";
    if (!memtable->Active()) memtable->Open();
    SinFiltro sinFiltro(*memtable);
    if (SinBorradoLogico(AMayusculas(tabla))) {
      // Tables without the soft-delete stamp are read whole.
      CargarQueryDesdeFS(SelectDeIds(tabla, nuevas, 0), nuevas);
      FusionarFilas(*memtable, nuevas, productos);
    } else {
      // The SELECT is built once: the layout (bRG532923) is the structure's.
      for (size_t desde = 0; desde < lista.size(); desde += kIdsPorConsulta) {
        const size_t hasta = std::min(lista.size(), desde + kIdsPorConsulta);
        const std::string sql = SelectDeIds(tabla, nuevas, hasta - desde);
        TParametrosSQL parametros;
        for (size_t k = desde; k < hasta; ++k)
          parametros.emplace_back(static_cast<int>(k - desde + 1), TValor::Texto(lista[k]));
        nuevas.EmptyTable();
        CargarQueryDesdeFS(sql, parametros, nuevas);
        FusionarFilas(*memtable, nuevas, productos);
      }
    }
  } catch (...) {
    LogError("No se puede actualizar la tabla en memoria: " + tabla + "- Exception: " +
             MensajeDe(std::current_exception()));
  }
  return true;
}

void VaciarTablaMemoria(TkbmMemTable& memtable) { memtable.EmptyTable(); }

void CopiarRegistroEnMemoria(TkbmMemTable& memtable, TDataSet& origen) {
  ControlesDeshabilitados controles(memtable);
  memtable.Close();
  memtable.FieldDefs().clear();
  std::vector<TFieldDef> defs;
  if (origen.FieldCount() > 0)
    for (int i = 0; i < origen.FieldCount(); ++i) defs.push_back(origen.Fields(i).Def());
  else
    defs = origen.FieldDefs();
  for (const TFieldDef& d : defs)
    if (!EsCampoInterno(d.Name)) memtable.AddFieldDef(d.Name, d.DataType, d.Size, d.Required);
  memtable.Open();
  if (!origen.Active() || origen.IsEmpty()) return;
  memtable.Append();
  try {
    for (int i = 0; i < memtable.FieldCount(); ++i) {
      TField& campo = memtable.Fields(i);
      campo.SetValue(origen.FieldByName(campo.FieldName()).Value());
    }
    memtable.Post();
  } catch (...) {
    memtable.Cancel();
    throw;
  }
}

void CargarTablaEnQuery(const std::string& tabla, TSQLQuery& query, const std::string& condicion) {
  try {
    VerificarTablaExistente(tabla);
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": CargarTablaEnQuery/" + tabla + " ERROR " + e.what());
    query.Close();
    return;
  }
  CargarQueryDesdeFS(SelectDeConsulta(tabla, condicion, false), query);
}

// ---------------------------------------------------------------- JSON

void ObtenerCamposTablaParaJson(const std::string& tabla, std::vector<std::string>& lista) {
  static const std::vector<std::string> kSinExportar = {
      "insertedon", "updatedon", "deletedon", "fcreacion", "fmodificacion", "soperadorcreacion",
      "soperadormodificacion"};
  static const std::vector<std::string> kSinExportarProductos = {
      "idecimales", "iplunumber",   "splutext",     "rmargenganancia", "rstockminimo", "idproveedor", "icanventas",
      "itag",       "bpublicarweb", "idiasdestock", "rcantidadumx",    "sunidadumx",   "boferta",     "sdescripcion"};
  try {
    if (!EsNombreSQLSimple(tabla)) return;
    const bool productos = AMayusculas(tabla) == "PRODUCTOS";
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL("PRAGMA table_info(\"" + tabla + "\")");
    q.Open();
    RecorrerColumnas(q, [&](const std::string& nombre, const std::string&, bool) {
      const std::string m = AMinusculas(nombre);
      auto en = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), m) != v.end(); };
      if (en(kSinExportar) || (productos && en(kSinExportarProductos))) return;
      lista.push_back(nombre);
    });
  } catch (...) {
    // The list ends where it stands.
    LogExcepcion("ObtenerCamposTablaParaJson/" + tabla);
  }
}

void ObtenerTablaComoJson(std::string& resultado, const std::string& tabla, const std::string& condicion,
                          bool unico) {
  ObtenerTablaComoJson(resultado, tabla, condicion, unico, {}, {});
}

void CargarTablaEnQuery(const std::string& tabla, TSQLQuery& query, const std::string& condicion,
                        const TParametrosSQL& parametros) {
  VerificarTablaExistente(tabla);
  query.Close();
  query.SetSQL(SelectDeConsulta(tabla, condicion, false));
  AsignarParametros(query, parametros);
  CargarQueryDesdeFS(query.SQL(), query);
  if (!query.Active()) throw Exception("Error al leer la tabla " + tabla);
}

void ObtenerTablaComoJson(std::string& resultado, const std::string& tabla, const std::string& condicion,
                          bool unico, const TParametrosSQL& parametros, const std::vector<std::string>& sinColumnas) {
  VerificarTablaExistente(tabla);
  const std::string interna = SelectDeConsulta(tabla, condicion, true);
  std::vector<std::string> campos;
  ObtenerCamposTablaParaJson(tabla, campos);
  std::string pares;
  for (const std::string& c : campos) {
    if (std::find(sinColumnas.begin(), sinColumnas.end(), AMinusculas(c)) != sinColumnas.end()) continue;
    if (!pares.empty()) pares += ",";
    pares += "'" + AMinusculas(c) + "', " + c;
  }
  const std::string sql =
      unico ? "SELECT CAST(json_object(" + pares + ") as BLOB) AS json_result FROM (" + interna + " LIMIT 1)"
            : "SELECT CAST(json_group_array(json_object(" + pares + ")) as BLOB) AS json_result FROM (" + interna + ")";
  LogTiempo("Query para Json:" + sql);
  resultado = ObtenerResultadoQuery(sql, parametros);
  // The rows (customers, operators' digests, tokens) stay out of the log.
  LogTiempo("Result Json: " + std::to_string(resultado.size()) + " bytes");
}

// ---------------------------------------------------------------- sort

bool ClasificarTablaEnMemoria(TkbmMemTable* memtable, const std::string& columnas) {
  try {
    if (!memtable) throw Exception("Tabla en memoria inexistente");
    if (memtable->Active()) memtable->SortOn(columnas, ixCaseInsensitive);
    return true;
  } catch (...) {
    LogExcepcion("ClasificarTablaEnMemoria");
    return false;
  }
}

