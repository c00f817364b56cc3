#include "data/uRegistrosApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

namespace {

// The tables with a record class, by lower-case name.
constexpr std::array<std::string_view, 50> kTablasConRegistro = {
    "archivos",       "billetes",         "billetesxmovcaja", "cajas",          "clientes",
    "compras",        "comprasitems",     "configuracion",    "configuracionkiosco",
    "cuotasxcondpago", "delivery",        "depositos",        "depositoxptovta", "empresas",
    "familias",       "fperrores",        "impuestos",        "impuestosxcompra", "modelos",
    "movcaja",        "movstock",         "movstockitems",    "notificaciones",  "operadores",
    "parametros",     "pedidos",          "pedidositems",     "pedidosstock",    "permisosxrol",
    "productos",      "productosextendido", "productosxproveedor", "promociones", "proveedores",
    "puntosventa",    "registro",         "renglones",        "roles",           "secuencias",
    "stockenfecha",   "sucursales",       "tiposcliente",     "tiposcondpago",   "tiposcondventa",
    "tiposmovcaja",   "tiposmovstock",    "vendedores",       "ventas",          "ventasitems",
    "ventasstock"};

std::string Operador() { return LocalPOS.lastuser; }

// The family a product without one gets: the first family name, when the
// table Familias exists.
bool PrimeraFamilia(std::string& familia) {
  if (!ExisteTabla("Familias")) return false;
  familia = ObtenerValorTabla("min(sFamilia) as sFamilia", "Familias", "");
  return true;
}

bool TextoVacioONulo(const TValor* v) { return !v || (v->tipo() == TValor::Tipo::Texto && v->texto().empty()); }

}  // namespace

bool EsTablaConRegistro(const std::string& tabla) {
  const std::string t = AMinusculas(tabla);
  return std::find(kTablasConRegistro.begin(), kTablasConRegistro.end(), t) != kTablasConRegistro.end();
}

// ---------------------------------------------------------------------------
// Column lists.

TEstructuraLocal LeerEstructuraEnStringList(const std::string& tabla) {
  try {
    return LeerEstructuraLocal(tabla);
  } catch (const std::exception& e) {
    LogError(Operador() + ": CreaEstructuraEnStringList/" + tabla);
    throw Exception(std::string("Error al Cargar Crear Estructura En String List: ") + e.what());
  }
}

namespace {

void RegistrarFalloLista(const std::string& tabla, const std::string& mensaje) {
  LogError(Operador() + ": CreaEstructuraEnStringList/" + tabla + " ERROR " + mensaje);
  LogTiempo("Error al crear estructura de tabla en string list (" + tabla + "): " + mensaje);
}

}  // namespace

bool CreaEstructuraEnStringList(const std::string& tabla) {
  TGuardaBloqueo l(BloqueoEstructuras);
  try {
    auto e = std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla));
    if (!EsTablaConRegistro(tabla)) return false;
    GuardarEstructuraLocal(tabla, std::move(e));
    return true;
  } catch (const std::exception& ex) {
    RegistrarFalloLista(tabla, ex.what());
    return false;
  }
}

bool CreaEstructuraEnStringList(const std::string& tabla, std::vector<std::string>& lista) {
  lista.clear();
  try {
    lista = LeerEstructuraEnStringList(tabla).NombresMinusculas();
    return true;
  } catch (const std::exception& ex) {
    lista.clear();
    RegistrarFalloLista(tabla, ex.what());
    return false;
  }
}

TEstructuraPtr ListaColumnasTabla(const std::string& tabla) {
  TGuardaBloqueo l(BloqueoEstructuras);
  if (auto e = EstructuraLocalGuardada(tabla); e && e->Existe()) return ConNombreDeTabla(e, tabla);
  auto e = std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla));
  GuardarEstructuraLocal(tabla, e);
  return e;
}

// ---------------------------------------------------------------------------
// One API row into its local table.

bool ActualizarInsertarRegistroLocalJsonTools(const std::string& tabla, const std::string& clave,
                                              const ordered_json& fila, std::string& error) {
  try {
    if (!EsTablaConRegistro(tabla)) return true;
    if (!fila.is_object()) throw Exception("No hay un registro JSON para la tabla " + tabla);

    TRegistroGenerico registro = TRegistroGenerico::CrearDesdeJson(ListaColumnasTabla(tabla), fila);
    const TEstructuraLocal& e = registro.Estructura();

    if (e.Tiene("insertedon") && e.Tiene("updatedon")) {
      const std::string ahora = FechaAISO(Now());
      if (!registro.Asignado("insertedon")) registro.Asignar("insertedon", TValor::Texto(ahora));
      if (!registro.Asignado("updatedon")) registro.Asignar("updatedon", TValor::Texto(ahora));
    }

    const std::string t = AMinusculas(tabla);
    if (e.Tiene("sfamilia") && TextoVacioONulo(registro.Valor("sfamilia"))) {
      std::string familia;
      if (t == "familias")
        registro.Asignar("sfamilia", TValor::Texto("---"));
      else if (t == "productos" && PrimeraFamilia(familia))
        registro.Asignar("sfamilia", TValor::Texto(familia));
    }

    const TSentenciaSQL s = registro.SentenciaInsertarOActualizar();
    return EjecutarQuery(tabla, s.Texto, s.Parametros, error);
  } catch (const std::exception& ex) {
    error = ex.what();
    LogError(Operador() + ": ActualizarInsertarRegistroLocalJsonTools/" + tabla + "/" + clave + " ERROR:  " + error);
    return false;
  }
}

// ---------------------------------------------------------------------------
// API rows into in-memory tables.

namespace {

const ordered_json* Miembro(const ordered_json& objeto, const std::string& nombre) {
  if (!objeto.is_object()) return nullptr;
  const auto it = objeto.find(nombre);
  return it == objeto.end() ? nullptr : &*it;
}

// A JSON number truncated toward zero, refused when it does not fit in 64
// bits (the field checks its own narrower range).
int64_t EnteroTruncado(const ordered_json& v) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) throw EConvertError("Valor fuera de rango");
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  const double d = std::trunc(v.get<double>());
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) throw EConvertError("Valor fuera de rango");
  return static_cast<int64_t>(d);
}

// A Boolean, number or text assigned as such; false for any other kind.
bool AsignarEscalar(TField& campo, const ordered_json& v) {
  if (v.is_boolean()) {
    campo.SetAsBoolean(v.get<bool>());
  } else if (v.is_number_integer()) {
    campo.SetAsInteger(EnteroTruncado(v));
  } else if (v.is_number()) {
    campo.SetAsFloat(v.get<double>());
  } else if (v.is_string()) {
    campo.SetAsString(v.get_ref<const std::string&>());
  } else {
    return false;
  }
  return true;
}

}  // namespace

void AgregarFilasApiATabla(const std::string& tabla, const ordered_json& filas, TkbmMemTable& memoria) {
  if (!memoria.Active()) memoria.Open();
  if (!filas.is_array()) return;
  for (const ordered_json& elemento : filas) {
    memoria.Append();
    for (int i = 0; i < memoria.FieldCount(); ++i) {
      TField& campo = memoria.Fields(i);
      const ordered_json* m = Miembro(elemento, AMinusculas(campo.FieldName()));
      try {
        if (EsTipoEntero(campo.DataType())) {
          if (!m || m->is_null()) {
            LogDebug("Asignando 0 a campo Integer NULL: " + campo.FieldName() + " en tabla " + tabla);
            campo.SetAsInteger(0);
          } else {
            campo.SetAsInteger(m->is_number() ? EnteroTruncado(*m) : 0);
          }
        } else if (m && !AsignarEscalar(campo, *m)) {
          campo.SetAsString("");
        }
      } catch (const std::exception&) {
        // The conversion's message may quote the value: the log names the
        // field and the table only; the caller gets the whole message.
        LogError("Error asignando campo " + campo.FieldName() + " tabla " + tabla);
        memoria.Cancel();
        throw;
      }
    }
    memoria.Post();
  }
}

void CargarTablaDesdeApi(const std::string& tabla, TkbmMemTable& memoria) {
  if (!memoria.Active()) memoria.Open();
  const auto descarga = EnlacesDatos.DescargaTablaApi;
  if (!descarga) throw Exception("Cliente de la API no disponible");
  const ordered_json filas = descarga(tabla, "");
  if (!filas.is_array()) {
    LogError(Operador() + ": CargarTablaDesdeApi/" + tabla);
    throw Exception("Error al cargar datos remotos. (" + tabla + ")");
  }
  AgregarFilasApiATabla(tabla, filas, memoria);
}

void CargarTablaDesdeJson(const std::string& json, TkbmMemTable& memoria) {
  std::string mensaje;
  const auto valor = IntentarTextoAJson(json, &mensaje);
  if (!valor) {
    LogTiempo("Error de JSON: " + mensaje);
    LogTiempo("Error de JSON / CargarTablaDesdeJson:" + mensaje);
    return;
  }
  if (!valor->is_array() || valor->empty()) return;
  if (!memoria.Active()) memoria.Open();
  for (const ordered_json& elemento : *valor) {
    memoria.Append();
    try {
      for (int i = 0; i < memoria.FieldCount(); ++i) {
        TField& campo = memoria.Fields(i);
        if (const ordered_json* m = Miembro(elemento, campo.FieldName())) AsignarEscalar(campo, *m);
      }
      memoria.Post();
    } catch (...) {
      memoria.Cancel();
      throw;
    }
  }
}

bool CrearEstructuraDesdeJson(const std::string& json, TkbmMemTable& memoria) {
  std::string mensaje;
  const auto valor = IntentarTextoAJson(json, &mensaje);
  if (!valor) {
    LogTiempo("Error de JSON / CrearEstructuraDesdeJson:" + mensaje);
    throw Exception("Error de JSON: " + mensaje);
  }
  bool resultado = false;
  // An empty array, or a first element that is not an object, leaves the
  // fields as they were ("Error al cargar datos remotos, estan vacios").
  if (valor->is_array() && !valor->empty() && valor->front().is_object()) {
    try {
      memoria.Close();
      memoria.FieldDefs().clear();
      for (const auto& [nombre, v] : valor->front().items()) {
        try {
          if (v.is_number())
            memoria.AddFieldDef(nombre, TFieldType::ftFloat, 0, false);
          else
            memoria.AddFieldDef(nombre, TFieldType::ftString, 250, false);
        } catch (const std::exception&) {
          // A definition that cannot be made is skipped.
          LogExcepcion("CrearEstructuraDesdeJson/" + nombre);
        }
      }
      resultado = true;
    } catch (const std::exception&) {
      LogExcepcion("CrearEstructuraDesdeJson");
      resultado = false;
    }
  }
  LogDebugResultado(Operador(), "CreaEstructuraDesdeJson", resultado);
  return resultado;
}
