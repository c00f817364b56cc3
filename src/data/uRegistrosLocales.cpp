#include "data/uRegistrosLocales.h"

#include <QUuid>

#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosTexto.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "data/uEstructuraLocal.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kClaveEnBlanco = "Error: Campo Clave para actualizacion de registro en blanco.";
constexpr const char* kSinClienteApi = "Cliente de la API no disponible";
// The kind ObtenerValorTablaInt gives for no Modelos row or a NULL kind.
constexpr int32_t kSinTipoSincro = kSinValorEntero;

std::string Operador() { return ExtraerUsuario(LocalPOS.lastuser); }

void LineaError(const std::string& escritor, const std::string& tabla, const std::string& clave,
                const std::string& texto) {
  LogError(LocalPOS.lastuser + ": " + escritor + "/" + tabla + "/" + clave + " ERROR:  " + texto);
}


// The value a field writes.
TValor ValorDeCampo(const TField& campo) {
  if (campo.IsNull()) return TValor();
  const TFieldType t = campo.DataType();
  if (t == TFieldType::ftString || t == TFieldType::ftMemo) return TValor::Texto(campo.AsString());
  if (EsTipoEntero(t)) return TValor::Entero(campo.AsLargeInt());
  if (EsTipoReal(t)) return TValor::Real(RealCuatroDecimales(campo.AsFloat()));
  return campo.Value();
}

// The fields of the data set that a statement writes, each paired with the
// local column of its name. The kept layout is read again once when it lacks
// a name (the table may have changed since it was read).
struct TCampoLocal {
  TField* campo;
  const TColumnaLocal* columna;
};
struct TFilaLocal {
  TEstructuraPtr estructura;
  std::vector<TCampoLocal> campos;
  const TColumnaLocal* clave = nullptr;  // set when a key column was asked for
};

TFilaLocal CamposAEscribir(const std::string& tabla, TDataSet& dataset, const std::string& clave) {
  auto completa = [&](const TEstructuraLocal& e) {
    if (!e.Existe() || (!clave.empty() && !e.Tiene(clave))) return false;
    for (int i = 0; i < dataset.FieldCount(); ++i) {
      const std::string& n = dataset.Fields(i).FieldName();
      if (!EsCampoInterno(n) && !e.Tiene(n)) return false;
    }
    return true;
  };
  TFilaLocal f;
  f.estructura = EstructuraLocal(tabla);
  if (!completa(*f.estructura)) f.estructura = RefrescarEstructuraLocal(tabla);
  const TEstructuraLocal& e = *f.estructura;
  if (!e.Existe()) throw Exception("No existe la tabla local " + tabla);
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    TField& campo = dataset.Fields(i);
    if (EsCampoInterno(campo.FieldName())) continue;
    const TColumnaLocal* c = e.Buscar(campo.FieldName());
    if (!c) throw Exception("La tabla " + tabla + " no tiene la columna " + campo.FieldName());
    f.campos.push_back({&campo, c});
  }
  if (!clave.empty()) {
    f.clave = e.Buscar(clave);
    if (!f.clave) throw Exception("La tabla " + tabla + " no tiene la columna " + clave);
  }
  return f;
}

// The local column of the key, checked against the table.
const TColumnaLocal& ColumnaClave(const std::string& tabla, const std::string& clave, TEstructuraPtr& estructura) {
  estructura = EstructuraLocal(tabla);
  if (!estructura->Tiene(clave)) estructura = RefrescarEstructuraLocal(tabla);
  if (!estructura->Existe()) throw Exception("No existe la tabla local " + tabla);
  const TColumnaLocal* c = estructura->Buscar(clave);
  if (!c) throw Exception("La tabla " + tabla + " no tiene la columna " + clave);
  return *c;
}

// True when the table has a row whose column equals the value (bound as
// text). Locked database retried; other failures raise.
bool ExisteFila(const std::string& tabla, const std::string& columna, const std::string& valor) {
  TConexionDeLlamada llamada;
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  q.SetSQL("SELECT 1 FROM " + IdentificadorEntreComillas(tabla) + " WHERE " + IdentificadorEntreComillas(columna) +
           " = ?");
  bool existe = false;
  const auto falla = EjecutarConReintentos([&] {
    q.Close();
    q.Params(0).SetAsString(valor);
    q.Open();
    existe = !q.IsEmpty();
    q.Close();
  });
  q.Close();
  if (falla) throw Exception(*falla);
  return existe;
}

// A JSON member assigned to a field as its own kind; null empties the field;
// objects and arrays leave it as it is.
void AsignarMiembro(TField& campo, const ordered_json& v) {
  if (v.is_null())
    campo.Clear();
  else if (v.is_boolean())
    campo.SetAsBoolean(v.get<bool>());
  else if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    campo.SetAsFloat(v.get<double>());
  else if (v.is_number_integer())
    campo.SetAsInteger(v.get<int64_t>());
  else if (v.is_number())
    campo.SetAsFloat(v.get<double>());
  else if (v.is_string())
    campo.SetAsString(v.get_ref<const std::string&>());
}

// Removes the data set's current row (a new row not posted yet too).
void QuitarFilaActual(TDataSet& dataset) {
  if (dataset.Active() && (dataset.State() == TDataSetState::dsInsert || !dataset.IsEmpty())) dataset.Delete();
}

}  // namespace

int32_t TipoSincroTabla(const std::string& tabla) {
  return ObtenerValorTablaInt("iTipoSincro", "Modelos", "idTabla = ?", {TParametroSQL(1, TValor::Texto(tabla))});
}

bool EsTipoSincroLocal(int32_t tipo) { return tipo == 0 || tipo == 2 || tipo == 3 || tipo == kSinTipoSincro; }

std::string ExtraerUsuario(const std::string& texto) { return texto.substr(0, texto.find('@')); }

bool AgregarRegistro(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error) {
  const int32_t tipo = TipoSincroTabla(tabla);
  if (tipo == 1) {
    const auto remoto = EnlacesDatos.AgregarRegistroRemoto;
    bool ok = false;
    if (remoto) {
      ok = remoto(tabla, clave, dataset, error);
    } else {
      error = kSinClienteApi;
      LineaError("AgregarRegistro", tabla, clave, error);
    }
    if (!ok) QuitarFilaActual(dataset);
    return ok;
  }
  if (EsTipoSincroLocal(tipo)) return AgregarRegistroLocal(tabla, clave, dataset, error);
  LineaError("AgregarRegistro", tabla, clave, "tipo de sincronizacion " + std::to_string(tipo) + " desconocido");
  return false;
}

bool ActualizarRegistro(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error) {
  const int32_t tipo = TipoSincroTabla(tabla);
  if (tipo == 1) {
    const auto remoto = EnlacesDatos.ActualizarRegistroRemoto;
    if (!remoto) {
      error = kSinClienteApi;
      LineaError("ActualizarRegistro", tabla, clave, error);
      return false;
    }
    return remoto(tabla, clave, dataset, error);
  }
  if (!EsTipoSincroLocal(tipo)) {
    LineaError("ActualizarRegistro", tabla, clave, "tipo de sincronizacion " + std::to_string(tipo) + " desconocido");
    return false;
  }
  // The changed row waits for upload again. When the data set refuses to
  // clear the stamp the update still runs (keeping the stamp, so the row is
  // not uploaded); the line tells why.
  if (TField* f = dataset.FindField("updatedon")) {
    try {
      dataset.Edit();
      f->Clear();
      dataset.Post();
    } catch (const std::exception& e) {
      LineaError("ActualizarRegistro", tabla, clave, e.what());
      dataset.Cancel();
    }
  }
  return ActualizarRegistroLocal(tabla, clave, dataset, error);
}

TSentenciaSQL SentenciaAgregarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset) {
  const std::string ahora = FechaAISO(Now());
  const std::string operador = Operador();
  const TFilaLocal fila = CamposAEscribir(tabla, dataset, "");
  std::vector<const TColumnaLocal*> columnas;
  std::vector<TValor> valores;
  for (const TCampoLocal& c : fila.campos) {
    TField& campo = *c.campo;
    TValor valor = ValorDeCampo(campo);
    const std::string nombre = AMayusculas(campo.FieldName());
    if (nombre == "SOPERADORCREACION")
      valor = TValor::Texto(operador);
    else if (nombre == "FCREACION" || nombre == "INSERTEDON")
      valor = TValor::Texto(ahora);
    if (!clave.empty() && IgualesSinMayusculas(campo.FieldName(), clave) && EsTipoEntero(campo.DataType())) {
      const int32_t n = ObtenerSiguienteSecuencia(c.columna->Nombre, tabla);
      valor = TValor::Entero(n);
      dataset.Edit();
      campo.SetAsInteger(n);
      dataset.Post();
    }
    columnas.push_back(c.columna);
    valores.push_back(std::move(valor));
  }
  return ArmarInsert(*fila.estructura, columnas, valores);
}

bool AgregarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                          std::string& error) {
  try {
    const TSentenciaSQL s = SentenciaAgregarRegistroLocal(tabla, clave, dataset);
    if (!EjecutarQuery(tabla, s.Texto, s.Parametros, error)) {
      LineaError("AgregarRegistroLocal", tabla, clave, error);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    LineaError("AgregarRegistroLocal", tabla, clave, error);
    return false;
  }
}

bool ActualizarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                             std::string& error) {
  if (clave.empty()) throw Exception(kClaveEnBlanco);
  try {
    const std::string ahora = FechaAISO(Now());
    const std::string operador = Operador();
    const TFilaLocal fila = CamposAEscribir(tabla, dataset, clave);
    std::string asignaciones;
    TParametrosSQL parametros;
    std::optional<TValor> valorClave;
    for (const TCampoLocal& c : fila.campos) {
      TField& campo = *c.campo;
      TValor valor = ValorDeCampo(campo);
      const std::string nombre = AMayusculas(campo.FieldName());
      if (nombre == "SOPERADORMODIFICACION")
        valor = TValor::Texto(operador);
      else if (nombre == "FMODIFICACION")
        valor = TValor::Texto(ahora);
      if (IgualesSinMayusculas(campo.FieldName(), clave)) {
        valorClave = std::move(valor);
        continue;
      }
      asignaciones += (asignaciones.empty() ? "" : ", ") + IdentificadorEntreComillas(c.columna->Nombre) + " = ?";
      parametros.emplace_back(static_cast<int>(parametros.size() + 1), std::move(valor));
    }
    if (!valorClave) throw Exception("El registro no tiene el campo clave " + clave);
    parametros.emplace_back(static_cast<int>(parametros.size() + 1), *valorClave);
    const std::string sql = "UPDATE " + IdentificadorEntreComillas(tabla) + " SET " + asignaciones + " WHERE " +
                            IdentificadorEntreComillas(fila.clave->Nombre) + " = ?";
    if (EjecutarQuery(tabla, sql, parametros, error)) return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  LineaError("ActualizarRegistroLocal", tabla, clave, error);
  LogTiempo("No se puede Actualizar registro local error:" + error);
  // Show what is stored: the row is read back into the data set row.
  try {
    ActualizarRegistroDesdeFS(tabla, dataset.FieldByName(clave).AsString(), dataset);
  } catch (const std::exception& e) {
    LineaError("ActualizarRegistroLocal", tabla, clave, e.what());
  }
  return false;
}

bool ActualizarInsertarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                                     std::string& error) {
  if (clave.empty()) throw Exception(kClaveEnBlanco);
  bool existe = false;
  try {
    TEstructuraPtr estructura;
    const TColumnaLocal& columna = ColumnaClave(tabla, clave, estructura);
    existe = ExisteFila(tabla, columna.Nombre, dataset.FieldByName(clave).AsString());
  } catch (const std::exception& e) {
    LineaError("ActualizarInsertarRegistroLocal", tabla, clave, e.what());
    error = std::string("Error al Actualizar/Insertar Registro: ") + e.what();
    return false;
  }
  try {
    return existe ? ActualizarRegistroLocal(tabla, clave, dataset, error)
                  : AgregarRegistroLocal(tabla, clave, dataset, error);
  } catch (const std::exception& e) {
    error = e.what();
    LineaError("ActualizarInsertarRegistroLocal", tabla, clave, error);
    return false;
  }
}

bool ActualizarInsertarRegistroLocalDesdeJson(const std::string& tabla, const std::string& clave,
                                              const ordered_json& json, std::string& error) {
  if (!json.is_object()) {
    error = "No hay un registro JSON para la tabla " + tabla;
    LineaError("ActualizarInsertarRegistroLocalDesdeJson", tabla, clave, error);
    return false;
  }
  try {
    TkbmMemTable memoria;
    if (!CreaEstructura(tabla, memoria)) throw Exception("No se puede crear la estructura de la tabla " + tabla);
    if (!memoria.Active()) memoria.Open();
    memoria.Append();
    std::string columnaClave = clave;
    for (int i = 0; i < memoria.FieldCount(); ++i) {
      TField& campo = memoria.Fields(i);
      const auto it = json.find(AMinusculas(campo.FieldName()));
      if (it != json.end()) AsignarMiembro(campo, *it);
      if (columnaClave.empty() && campo.Required()) columnaClave = campo.FieldName();
    }
    memoria.Post();
    return ActualizarInsertarRegistroLocal(tabla, columnaClave, memoria, error);
  } catch (const std::exception& e) {
    error = e.what();
    LineaError("ActualizarInsertarRegistroLocalDesdeJson", tabla, clave, error);
    return false;
  }
}

bool AgregarRegistroLocalDesdeTabla(const std::string& tabla, const TRegistroInsertable* registro,
                                    std::string& error) {
  if (!registro) return true;
  try {
    const TSentenciaSQL s = registro->SentenciaInsert();
    return EjecutarQuery(tabla, s.Texto, s.Parametros, error);
  } catch (const std::exception& e) {
    error = e.what();
    LineaError("AgregarRegistroLocalDesdeTabla", tabla, "", error);
    return false;
  }
}

bool BorrarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error) {
  try {
    TEstructuraPtr estructura;
    const TColumnaLocal& columna = ColumnaClave(tabla, clave, estructura);
    const std::string sql = "DELETE FROM " + IdentificadorEntreComillas(tabla) + " WHERE " +
                            IdentificadorEntreComillas(columna.Nombre) + " = ?";
    const TParametrosSQL parametros{TParametroSQL(1, TValor::Texto(dataset.FieldByName(clave).AsString()))};
    if (EjecutarQuery(tabla, sql, parametros, error)) return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  LogError(LocalPOS.lastuser + ": BorrarRegistroLocal/" + tabla + "/" + clave + "ERROR:  " + error);
  return false;
}

void CopiarRegistroDataset(bool editar, TDataSet& origen, TDataSet& destino) {
  if (editar)
    destino.Edit();
  else
    destino.Append();
  try {
    for (int i = 0; i < origen.FieldCount(); ++i) {
      const TField& f = origen.Fields(i);
      if (TField* d = destino.FindField(f.FieldName())) d->SetValue(f.Value());
    }
    destino.Post();
  } catch (...) {
    destino.Cancel();
    throw;
  }
}

std::string NuevoGUID() {
  const std::string guid = QUuid::createUuid().toString(QUuid::WithBraces).toLower().toStdString();
  if (guid.size() != 38) throw Exception("Longitud invalida creando GUID");
  return guid.substr(1, 36);
}

int32_t ObtenerSiguienteSecuencia(const std::string& columna, const std::string& tabla) {
  return ObtenerMaxValorTabla(IdentificadorEntreComillas(columna), IdentificadorEntreComillas(tabla), "");
}
