#include "data/api/uEstructuraApi.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/api/uClienteApi.h"
#include "data/api/uModelosTablas.h"
#include "data/api/uPeticionesApi.h"
#include "data/api/uReintentosApi.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEstructuraLocal.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

namespace {

constexpr int32_t kLargoPorDefecto = 100;

// ---------------------------------------------------------------- fixed indexes

struct Indice {
  const char* tabla;
  const char* nombre;
  const char* columnas;  // nullptr: the index is dropped
};

// Run in this order for each table. The deposit index of Ventas is dropped
// and created again on every run, so it is rebuilt each time.
constexpr Indice kIndices[] = {
    {"Productos", "idx_productos_sean", "sEan"},
    {"Productos", "idx_productos_sean2", "sEan2"},
    {"Productos", "idx_productos_sean3", "sEan3"},
    {"Productos", "idx_productos_sean4", "sEan4"},
    {"Productos", "idx_productos_sean5", "sEan5"},
    {"Productos", "idx_productos_snombre", "sNombre"},
    {"Productos", "idx_productos_scodproducto", "sCodProducto"},
    {"Productos", "idx_productos_stipoproducto", "sTipoProducto"},
    {"Productos", "idx_productos_idfamilia", "idFamilia"},
    {"Productos", "idx_productos_bactivo", "bActivo"},
    {"Productos", "idx_productos_insertedon", "insertedon"},
    {"Productos", "idx_productos_updatedon", "updatedon"},
    {"Clientes", "idx_clientes_id", "id"},
    {"Clientes", "idx_clientes_sean", "sCUIT"},
    {"Clientes", "idx_clientes_sean2", "sDocumento"},
    {"Clientes", "idx_clientes_snombre", "sRazonSocial"},
    {"Clientes", "idx_clientes_scodproducto", "sCodCliente"},
    {"Clientes", "idx_clientes_idtipocliente", "idTipoCliente"},
    {"Clientes", "idx_clientes_bactivo", "bActivo"},
    {"Clientes", "idx_clientes_insertedon", "insertedon"},
    {"Clientes", "idx_clientes_updatedon", "updatedon"},
    {"MovStock", "idx_movstock_banulado", "bAnulado"},
    {"MovStock", "idx_movstock_baplicado", "bAplicado"},
    {"MovStock", "idx_movstock_insertedon", "insertedon"},
    {"MovStock", "idx_movstock_updatedon", "updatedon"},
    {"MovStockItems", "idx_movstockitems_banulado", "idMovStock"},
    {"MovStockItems", "idx_movstockitems_idproducto", "idProducto"},
    {"MovStockItems", "idx_movstockitems_insertedon", "insertedon"},
    {"MovStockItems", "idx_movstockitems_updatedon", "updatedon"},
    {"MovStockItems", "idx_movstockitems_iddeposito", "idDeposito"},
    {"Ventas", "idx_ventas_banulado", "bAnulado"},
    {"Ventas", "idx_ventas_iaplicstock", "iAplicStock"},
    {"Ventas", "idx_ventas_iddeposito", nullptr},
    {"Ventas", "idx_ventas_idsucursal", nullptr},
    {"Ventas", "idx_ventas_insertedon", "insertedon"},
    {"Ventas", "idx_ventas_updatedon", "updatedon"},
    {"Ventas", "idx_ventas_numerodoc", "idTipoDoc, idPV, idNumDoc"},
    {"Ventas", "idx_ventas_iddeposito", "idDeposito"},
    {"Ventas", "idx_ventas_id", "id"},
    {"Ventas", "idx_ventas_idCliente", "idCliente"},
    {"Ventas", "idx_ventas_fCarga", "fCarga"},
    // The sales tab's date range and the cash close's reports of the box
    // select by the voucher's date.
    {"Ventas", "idx_ventas_fdocumento", "fDocumento"},
    // The sales tab of an operator who sees only the last sales: the newest
    // ones by their load time, read from the index instead of sorting all.
    {"Ventas", "idx_ventas_datetimefcarga", "datetime(fCarga)"},
    {"VentasItems", "idx_ventasitems_idventa", "idVenta"},
    {"VentasItems", "idx_ventasitems_numerodoc", "idTipoDoc, idPV, idNumDoc"},
    {"VentasItems", "idx_ventasitems_idproducto", "idProducto"},
    {"VentasItems", "idx_ventasitems_insertedon", "insertedon"},
    {"VentasItems", "idx_ventasitems_updatedon", "updatedon"},
    {"VentasStock", "idx_ventasstock_idventa", "idVenta"},
    {"VentasStock", "idx_ventasstock_idproducto", "idProducto"},
    {"VentasStock", "idx_ventasstock_insertedon", "insertedon"},
    {"VentasStock", "idx_ventasstock_updatedon", "updatedon"},
    {"Compras", "idx_compras_banulado", "bAnulado"},
    {"Compras", "idx_compras_bafectarstock", "bAfectarStock"},
    {"Compras", "idx_compras_idsucursal", nullptr},
    {"Compras", "idx_compras_insertedon", "insertedon"},
    {"Compras", "idx_compras_updatedon", "updatedon"},
    {"ComprasItems", "idx_comprasitems_idcompra", "idCompra"},
    {"ComprasItems", "idx_comprasitems_idproducto", "idProducto"},
    {"ComprasItems", "idx_comprasitems_insertedon", "insertedon"},
    {"ComprasItems", "idx_comprasitems_updatedon", "updatedon"},
    {"ComprasItems", "idx_comprasitems_iddeposito", "idDeposito"},
    {"Stockenfecha", "idx_Stockenfecha_pk", "idEmpresa,idDeposito,idProducto"},
    {"Stockenfecha", "idx_Stockenfecha_pk2", "idDeposito,idProducto"},
    {"Stockenfecha", "idx_Stockenfecha_fstock", "fStock"},
    {"Stockenfecha", "idx_Stockenfecha_fstock2", "fStock, idProducto, idDeposito"},
    {"Pedidos", "idx_Pedidos_iestado", "iEstado"},
    {"Pedidos", "idx_Pedidos_iorigen", "iOrigen"},
    {"Pedidos", "idx_Pedidos_fcreacion", "fCreacion"},
    // A table's order, looked up for every table action and, per table, by
    // the waiters' and kitchen's table state.
    {"Pedidos", "idx_Pedidos_imesa", "iMesa"},
    {"PedidosItems", "idx_PedidosItems_pk", "idPedido"},
    {"PedidosItems", "idx_PedidosItems_iCantidadImpreso", "iCantidadImpreso"},
    // An order's add-ons: read for each order by the table state, the saves,
    // the charge and the kitchen ticket.
    {"PedidosStock", "idx_PedidosStock_idpedido", "idPedido"},
    {"MovCaja", "idx_movcaja_idcaja", "idCaja"},
    {"MovCaja", "idx_movcaja_insertedon", "insertedon"},
    {"MovCaja", "idx_movcaja_updatedon", "updatedon"},
    // The customer's balance and statement sum the customer's movements.
    {"MovCaja", "idx_movcaja_idcliente", "idCliente"},
    // The payments of a sale (printed voucher, sales tab, credit note,
    // annulment) and of a purchase, and a transfer already taken.
    {"MovCaja", "idx_movcaja_idventa", "idVenta"},
    {"MovCaja", "idx_movcaja_idcompra", "idCompra"},
    {"MovCaja", "idx_movcaja_srefpago", "sRefPago"},
    // The add-ons of a product, counted for every product the catalogue
    // loads into memory.
    {"Productosextendido", "idx_productosextendido_idproductoextendido", "idProductoExtendido"},
};

std::string SentenciaIndice(const Indice& i) {
  if (!i.columnas) return std::string("DROP INDEX IF EXISTS ") + i.nombre;
  return std::string("CREATE INDEX IF NOT EXISTS ") + i.nombre + " ON " + i.tabla + " (" + i.columnas + ")";
}

// ---------------------------------------------------------------- model reading

std::string EntreComillasSimples(const std::string& texto) {
  std::string r = "'";
  for (char c : texto) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// A name from the model as it may appear in a message: control characters
// would break the log line, so they show as "?".
std::string NombreVisible(const std::string& nombre) {
  std::string r = nombre;
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return r;
}

Exception NombreNoValido(const std::string& tabla, const std::string& nombre) {
  return Exception("Nombre no valido en el modelo de la tabla " + NombreVisible(tabla) + ": " + NombreVisible(nombre));
}

// The member at a path of objects, or nullptr when any step is missing or not
// an object.
const ordered_json* Miembro(const ordered_json& raiz, std::initializer_list<const char*> ruta) {
  const ordered_json* actual = &raiz;
  for (const char* paso : ruta) {
    if (!actual->is_object()) return nullptr;
    const auto it = actual->find(paso);
    if (it == actual->end()) return nullptr;
    actual = &*it;
  }
  return actual;
}

// The shortest text of a finite real that reads back as the same number, "."
// as decimal separator.
std::string TextoReal(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A JSON number, or a text that is a whole number (blanks around allowed), as
// a finite real.
std::optional<double> NumeroDe(const ordered_json& v) {
  if (v.is_number()) {
    const double d = v.get<double>();
    if (std::isfinite(d)) return d;
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t");
  if (a == std::string::npos) return std::nullopt;
  if (s[a] == '+') ++a;
  double d = 0;
  const auto r = std::from_chars(s.data() + a, s.data() + b + 1, d);
  if (r.ec != std::errc() || r.ptr != s.data() + b + 1 || !std::isfinite(d)) return std::nullopt;
  return d;
}

// A model default as text: a text as it is, a number as written by JSON.
std::optional<std::string> TextoDe(const ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d)) return TextoReal(d);
  }
  return std::nullopt;
}

// A text length of the model: its whole part when it is a number within
// range, else the default.
int32_t LargoDe(const ordered_json* v) {
  if (!v || !v->is_number()) return kLargoPorDefecto;
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
    return kLargoPorDefecto;
  return static_cast<int32_t>(d);
}

// The local types MapearTipoDatoApi gives: the only ones written into a
// CREATE TABLE.
bool EsTipoLocalPermitido(const std::string& tipo) {
  if (tipo == "REAL" || tipo == "INTEGER" || tipo == "BLOB") return true;
  if (tipo.size() < 7 || tipo.compare(0, 5, "TEXT(") != 0 || tipo.back() != ')') return false;
  size_t i = 5;
  if (tipo[i] == '-') ++i;
  if (i >= tipo.size() - 1) return false;
  for (; i < tipo.size() - 1; ++i)
    if (tipo[i] < '0' || tipo[i] > '9') return false;
  return true;
}

// The message of a JSON parse error without the bytes it quotes from the
// text.
std::string MensajeDeJson(const std::exception& e) {
  std::string m = e.what();
  const size_t corte = m.find("; last read");
  if (corte != std::string::npos) m.erase(corte);
  return TextoParaLog(m);  // nor the fragment of the answer our reader quotes
}

// The member of a row whose name equals `nombre` without case.
const ordered_json* MiembroSinMayusculas(const ordered_json& fila, const std::string& nombre) {
  if (!fila.is_object()) return nullptr;
  const auto it = fila.find(nombre);
  if (it != fila.end()) return &*it;
  for (auto m = fila.begin(); m != fila.end(); ++m)
    if (IgualesSinMayusculas(m.key(), nombre)) return &m.value();
  return nullptr;
}

// Stores the server's structure stamp of the freshly created table and an
// empty data stamp, so the pass downloads its rows whole.
void GuardarEstampasDelModelo(const std::string& tabla) {
  const std::string kSinDatos = "Error al cargar datos remotos para estado de sincronizacion";
  const std::string respuesta = ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=" + tabla);
  if (respuesta.empty()) throw Exception(kSinDatos);
  ordered_json filas;
  try {
    filas = TextoAJson(respuesta);  // the JSON layer: bounded nesting, no raw NUL
  } catch (const std::exception& e) {
    LogTiempo("Error de JSON / CrearTablaDesdeApi / sResultadoRegistro (" + tabla + "):" + MensajeDeJson(e));
    throw Exception(kSinDatos);
  }
  // No Modelos row: the cloud does not synchronise the table (a local-only
  // one), so there is no stamp to keep.
  if (filas.is_array() && filas.empty()) {
    LogDebug("CreaTablaDesdeApi/" + tabla + ": sin modelo de sincronizacion, no se guardan estampas");
    return;
  }
  if (!filas.is_array() || !filas.front().is_object()) throw Exception(kSinDatos);

  std::string estampa;
  if (const ordered_json* v = MiembroSinMayusculas(filas.front(), "ultimamodificacionddl"))
    estampa = TextoDe(*v).value_or("");
  // The table is there either way; a stamp that could not be written only
  // means the next pass compares (and may rebuild or download) once more.
  const std::string lineaError = LocalPOS.lastuser + ": CreaTablaDesdeApi/" + tabla + " ERROR ";
  try {
    ActualizarModeloDDL(tabla, estampa);
  } catch (...) {
    LogError(lineaError + "UltimaModificacionDDL: " + MensajeDe(std::current_exception()));
  }
  // A table made before the first synchronisation has made Modelos (the
  // login's settings table) has no model row to stamp yet: that pass writes
  // the rows with their stamps.
  if (!ExisteTabla("Modelos")) return;
  try {
    ActualizarModeloDML(tabla, "");
  } catch (...) {
    LogError(lineaError + "UltimaModificacionDML: " + MensajeDe(std::current_exception()));
  }
}

}  // namespace

// ---------------------------------------------------------------- public

std::string MapearTipoDatoApi(const std::string& tipo, int32_t largo) {
  const std::string t = AMinusculas(tipo);
  if (t == "double precision" || t == "double" || t == "float" || t == "real" || t == "number") return "REAL";
  if (t == "integer" || t == "int" || t == "longint" || t == "int32" || t == "smallint") return "INTEGER";
  if (t == "blob" || t == "binary") return "BLOB";
  if (t == "string" || t == "varchar" || t == "character varying") return "TEXT(" + std::to_string(largo) + ")";
  if (t == "timestamp" || t == "date" || t == "datetime" || t == "timestamp without time zone" ||
      t == "timestamp with time zone")
    return "TEXT(24)";
  if (t == "bool" || t == "bit" || t == "boolean") return "TEXT(1)";
  if (t == "uuid") return "TEXT(36)";
  return "TEXT(100)";
}

std::string TextoRequerido(bool requerido) { return requerido ? "NOT NULL" : "NULL"; }

std::string ClausulaDefault(const std::string& columna, const std::string& tipoLocal, const ordered_json& valor) {
  if (AMinusculas(columna) == "idempresa") return "default " + EntreComillasSimples(LocalPOS.idEmpresa);
  if (valor.is_null()) return "";

  if (tipoLocal.find("TEXT") != std::string::npos) {
    const auto texto = TextoDe(valor);
    return texto ? "default " + EntreComillasSimples(*texto) : "";
  }
  if (tipoLocal.find("INTEGER") != std::string::npos) {
    if (valor.is_number_unsigned()) {
      const auto u = valor.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return "";
      return "default " + std::to_string(u);
    }
    if (valor.is_number_integer()) return "default " + std::to_string(valor.get<int64_t>());
    const auto numero = NumeroDe(valor);
    if (!numero) return "";
    const double entero = std::trunc(*numero);
    // Exactly representable bounds of int64_t.
    if (entero < -9223372036854775808.0 || entero >= 9223372036854775808.0) return "";
    return "default " + std::to_string(static_cast<int64_t>(entero));
  }
  if (tipoLocal.find("REAL") != std::string::npos) {
    if (valor.is_number_integer()) return "default " + valor.dump();
    const auto numero = NumeroDe(valor);
    return numero ? "default " + TextoReal(*numero) : "";
  }
  // BLOB: written as a text literal, never as raw SQL.
  const auto texto = TextoDe(valor);
  return texto ? "default " + EntreComillasSimples(*texto) : "";
}

std::string SentenciaCrearTablaDesdeModelo(const std::string& tabla, const ordered_json& modelo) {
  if (!EsIdentificadorSQL(tabla)) throw NombreNoValido(tabla, tabla);
  const ordered_json* propiedades = Miembro(modelo, {"properties"});
  if (!propiedades || !propiedades->is_object() || propiedades->empty())
    throw Exception("No se puede obtener estructura de la tabla: " + tabla);

  static const ordered_json kNulo;
  std::string columnas;
  std::string claves;
  size_t restantes = propiedades->size();
  for (auto it = propiedades->begin(); it != propiedades->end(); ++it, --restantes) {
    const ordered_json& def = it.value();

    std::string nombre = it.key();
    if (const ordered_json* v = Miembro(def, {"postgresql", "columnName"}); v && !v->is_null())
      nombre = v->is_string() ? v->get<std::string>() : v->dump();
    if (!EsIdentificadorSQL(nombre)) throw NombreNoValido(tabla, nombre);

    std::string tipo = "string";
    if (const ordered_json* v = Miembro(def, {"postgresql", "dataType"}); v && v->is_string())
      tipo = v->get<std::string>();
    const ordered_json* requerido = Miembro(def, {"required"});
    const bool esRequerido = requerido && requerido->is_boolean() && requerido->get<bool>();
    const int32_t largo = LargoDe(Miembro(def, {"length"}));
    // A key column: "id" greater than 0 (its position in the key is the
    // property order), or true as models also write it.
    const ordered_json* id = Miembro(def, {"id"});
    const bool esClave = id && ((id->is_number() && id->get<double>() > 0) || (id->is_boolean() && id->get<bool>()));
    const ordered_json* porDefecto = Miembro(def, {"postgresql", "default"});

    const std::string tipoLocal = MapearTipoDatoApi(tipo, largo);
    if (!EsTipoLocalPermitido(tipoLocal)) throw NombreNoValido(tabla, nombre);

    const std::string columna = IdentificadorEntreComillas(nombre);
    if (esClave) {
      if (!claves.empty()) claves += ", ";
      claves += columna;
    }
    columnas += " " + columna + " " + tipoLocal + " " + TextoRequerido(esRequerido) + " " +
                ClausulaDefault(nombre, tipoLocal, porDefecto ? *porDefecto : kNulo);
    if (restantes > 1) columnas += ", ";
  }
  if (!claves.empty()) columnas += ",PRIMARY KEY (" + claves + " ) ";
  return "CREATE TABLE " + IdentificadorEntreComillas(tabla) + " ( " + columnas + ")";
}

std::vector<std::string> SentenciasIndices(const std::string& tabla) {
  std::vector<std::string> r;
  for (const auto& i : kIndices)
    if (IgualesSinMayusculas(i.tabla, tabla)) r.push_back(SentenciaIndice(i));
  return r;
}

void CreaIndices(const std::string& tabla) {
  const std::string lineaError = LocalPOS.lastuser + ": CreaIndices/" + tabla + " ERROR ";
  try {
    if (SentenciasIndices(tabla).empty()) return;
    // Without a connection every statement fails and is logged, as the
    // statement runners do.
    std::string errorConexion;
    const std::unique_ptr<TConexionDeLlamada> llamada = ConexionDeLlamadaOError(errorConexion);
    for (const auto& i : kIndices) {
      if (!IgualesSinMayusculas(i.tabla, tabla)) continue;
      const std::string sql = SentenciaIndice(i);
      try {
        if (!llamada) throw Exception(errorConexion);
        // Index names belong to the whole file. A table renamed aside takes
        // its indexes with it, so after a rebuild the name may still be
        // held by "<tabla>-copia" and CREATE INDEX IF NOT EXISTS would leave
        // the new table without it: the index moves to the table it is for.
        if (i.columnas) {
          const std::string duena = ObtenerValorTabla("tbl_name", "sqlite_master", "type='index' AND name=?",
                                                      {TParametroSQL(1, TValor::Texto(i.nombre))});
          if (!duena.empty() && !IgualesSinMayusculas(duena, i.tabla)) {
            LogTiempo("Indice " + std::string(i.nombre) + " estaba en la tabla " + duena + ": se crea en " + i.tabla);
            EjecutarDirectoConReintentos(*llamada, std::string("DROP INDEX IF EXISTS ") + i.nombre);
          }
        }
        EjecutarDirectoConReintentos(*llamada, sql);
      } catch (...) {
        LogError(lineaError + sql + ": " + MensajeDe(std::current_exception()));
        LogTiempo("Error Creando Indice Tabla (" + tabla + "): " + sql);
      }
    }
  } catch (...) {
    // Never raises: a failing index only costs speed.
    LogError(lineaError + MensajeDe(std::current_exception()));
  }
  // A table built again has lost the triggers of the customer balance.
  if (IgualesSinMayusculas(tabla, "Ventas") || IgualesSinMayusculas(tabla, "MovCaja")) PrepararSaldosEnNube();
}

void CreaTablaDesdeApi(const std::string& tabla) {
  LogTiempo("Creando Tabla (" + tabla + ") desde API ");
  InsertarRegistro(kRegistroCreacionTabla, "Creando Tabla (" + tabla + ") desde API");

  // The name reaches the model's address and the statement: refuse anything
  // but a plain identifier before asking the cloud.
  if (!EsIdentificadorSQL(tabla)) throw NombreNoValido(tabla, tabla);

  std::string texto;
  if (!ObtenerEstructuraTablaDesdeApi(texto, tabla)) {
    LogDebug("CreaTablaDesdeApi/" + tabla + ": la nube no tiene modelo de la tabla");
    throw ETablaSinModelo("No se puede obtener estructura de la tabla: " + tabla);
  }
  if (texto.empty()) {
    LogError(LocalPOS.lastuser + ": CreaTablaDesdeApi/" + tabla + " ERROR No se puede obtener estructura de la tabla.");
    throw Exception("No se puede obtener estructura de la tabla: " + tabla);
  }

  ordered_json modelo;
  try {
    modelo = TextoAJson(texto);
  } catch (const std::exception& e) {
    const std::string mensaje = MensajeDeJson(e);
    LogTiempo("Error de JSON: " + mensaje);
    LogTiempo("Error de JSON / CrearTablaDesdeApi / sJsonEstructura (" + tabla + "):" + mensaje);
    throw Exception("Error de JSON: " + mensaje);
  }

  std::string sentencia;
  try {
    sentencia = SentenciaCrearTablaDesdeModelo(tabla, modelo);
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": CreaTablaDesdeApi/" + tabla + " ERROR " + e.what());
    throw;
  }

  try {
    TConexionDeLlamada llamada;
    EjecutarDirectoConReintentos(llamada, sentencia);
    EjecutarDirectoConReintentos(llamada, "PRAGMA foreign_keys = true");
  } catch (const std::exception& e) {
    LogTiempo("Tabla (" + tabla + ") desde API - ERROR: " + e.what());
    LogTiempo("Tabla (" + tabla + ") desde API - Query: " + sentencia);
    throw Exception(e.what());
  }

  CreaIndices(tabla);

  if (AMayusculas(tabla) != "MODELOS") GuardarEstampasDelModelo(tabla);

  LogTiempo("Tabla (" + tabla + ") desde API - Creada");
  InsertarRegistro(kRegistroCreacionTabla, "Tabla (" + tabla + ") desde API - Creada");
}
