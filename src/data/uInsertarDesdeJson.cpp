#include "data/uInsertarDesdeJson.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosTexto.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosApi.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"
#include "platform/TSQLite3Connection.h"

using nlohmann::ordered_json;

namespace {

// A JSON number as the statement writes it: general form, up to 15
// significant digits, "." whatever the locale.
std::string TextoNumero(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

// The value SQLite stores for that literal: a whole number when the text is
// one, a real otherwise.
TValor ValorNumero(const std::string& literal) {
  if (literal.find_first_of(".eE") == std::string::npos) {
    int64_t n = 0;
    const auto r = std::from_chars(literal.data(), literal.data() + literal.size(), n);
    if (r.ec == std::errc() && r.ptr == literal.data() + literal.size()) return TValor::Entero(n);
  }
  double d = 0;
  std::from_chars(literal.data(), literal.data() + literal.size(), d);
  return TValor::Real(d);
}

std::string LiteralTexto(const std::string& texto) {
  std::string r = "'";
  for (char c : texto) {
    if (c == '\'') r += '\'';
    r += c;
  }
  r += '\'';
  return r;
}

// A member read as text: a string as it is, a number in its written form;
// anything else (absent, null, ...) cannot be read.
std::string MiembroComoTexto(const ordered_json& fila, const char* nombre) {
  const auto it = fila.find(nombre);
  if (it == fila.end()) throw Exception(std::string("Falta el miembro ") + nombre);
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return TextoNumero(it->get<double>());
  throw Exception(std::string("El miembro ") + nombre + " no es un texto");
}

size_t CaracteresUTF8(const std::string& texto) {
  return static_cast<size_t>(
      std::count_if(texto.begin(), texto.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Compares the downloaded price with the stored one and notes a change. Both
// are amounts, so a price that differs from the stored one only beyond the
// fourth decimal (the stored literal keeps 15 digits) is no change. A failure
// here is logged and costs only the note: the price is written all the same.
Currency PrecioConsultado(const std::string& id) {
  return Currency::FromDouble(
      ObtenerValorTablaReal("rPrecioU", "Productos", "id = ?", {TParametroSQL(1, TValor::Texto(id))}));
}

void VerificarPrecio(const ordered_json& fila, double numero, std::string& CambiosDePrecio,
                     const TPrecioGuardado& precioGuardado) {
  try {
    const Currency precio = Currency::FromDouble(numero);
    const std::string id = MiembroComoTexto(fila, "id");
    const Currency local = precioGuardado ? precioGuardado(id) : PrecioConsultado(id);
    if (precio == local) return;
    CambiosDePrecio += LineaCambioDePrecio(MiembroComoTexto(fila, "scodproducto"), MiembroComoTexto(fila, "snombre"),
                                           precio);
  } catch (const std::exception&) {
    LogExcepcion("VerificarPrecio");
  }
}

std::string PrimeraFamilia() { return ObtenerValorTabla("min(sFamilia) as sFamilia", "Familias", ""); }

}  // namespace

std::string LineaCambioDePrecio(const std::string& codigo, const std::string& nombre, Currency precio) {
  std::string producto = TruncarConPuntos(codigo + " - " + nombre, 35);
  const size_t largo = CaracteresUTF8(producto);
  if (largo < 35) producto.append(35 - largo, ' ');

  const int decimales = std::clamp(LocalPOS.iCantidadDecimales, 0, 4);
  const int ancho = 11 - decimales;
  std::string numero = FormatearMonedaSinMiles(precio, decimales);
  if (numero.size() < static_cast<size_t>(ancho)) numero.insert(0, static_cast<size_t>(ancho) - numero.size(), ' ');
  return producto + LocalPOS.sSimboloMoneda + numero + "\n";
}

TInsertDesdeJson ObtenerInsertDesdeJson(const std::string& tabla, const ordered_json& fila,
                                        std::string& CambiosDePrecio) {
  return ObtenerInsertDesdeJson(std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla)), tabla,
                                fila, CambiosDePrecio);
}

TInsertDesdeJson ObtenerInsertDesdeJson(TEstructuraPtr estructura, const std::string& tabla, const ordered_json& fila,
                                        std::string& CambiosDePrecio, const TPrecioGuardado& precioGuardado,
                                        const TPrimeraFamilia& primeraFamilia) {
  TInsertDesdeJson r;
  r.Estructura = std::move(estructura);
  if (!r.Estructura) throw Exception("Sin estructura de la tabla " + tabla);
  if (!fila.is_object()) return r;

  const std::string t = AMayusculas(tabla);
  auto agregar = [&](const TColumnaLocal& c, TValor valor, std::string literal) {
    r.Columnas.push_back(&c);
    r.Valores.push_back(std::move(valor));
    r.Literales.push_back(std::move(literal));
  };
  auto agregarTexto = [&](const TColumnaLocal& c, const std::string& texto) {
    agregar(c, TValor::Texto(texto), LiteralTexto(texto));
  };
  auto familiaPorDefecto = [&] { return primeraFamilia ? primeraFamilia() : PrimeraFamilia(); };
  // Both null stamps of a row take the same moment, read once.
  std::string ahora;
  auto momento = [&]() -> const std::string& {
    if (ahora.empty()) ahora = FechaAISO(Now());
    return ahora;
  };

  for (const TColumnaLocal& c : r.Estructura->Columnas) {
    const auto it = fila.find(c.Minusculas);
    if (it == fila.end()) continue;
    const ordered_json& v = *it;
    const std::string& col = c.Minusculas;
    if (v.is_null()) {
      if (col == "insertedon" || col == "updatedon")
        agregarTexto(c, momento());
      else if (t == "FAMILIAS" && col == "sfamilia")
        agregarTexto(c, "---");
      else if (t == "PRODUCTOS" && col == "sfamilia")
        agregarTexto(c, familiaPorDefecto());
      else if (t == "CLIENTES" && col == "ilistadeprecios")
        agregarTexto(c, "1");
    } else if (v.is_number()) {
      const double numero = v.get<double>();
      if (t == "PRODUCTOS" && col == "rpreciou") VerificarPrecio(fila, numero, CambiosDePrecio, precioGuardado);
      std::string literal = TextoNumero(numero);
      TValor valor = ValorNumero(literal);
      agregar(c, std::move(valor), std::move(literal));
    } else if (v.is_string()) {
      const std::string& texto = v.get_ref<const std::string&>();
      if (texto.empty() && t == "FAMILIAS" && col == "sfamilia")
        agregarTexto(c, "---");
      else if (texto.empty() && t == "PRODUCTOS" && col == "sfamilia")
        agregarTexto(c, familiaPorDefecto());
      else
        agregarTexto(c, texto);
    }
    // Booleans, objects and arrays give no value.
  }

  std::string id;
  if (const auto i = fila.find("id"); i != fila.end() && i->is_string()) id = i->get<std::string>();
  LogTiempo("SQL: " + tabla + " id=" + id + " (" + std::to_string(r.Columnas.size()) + " columnas)");
  return r;
}

void ObtenerSQLInsertDesdeJson(std::string& SQL, const std::string& tabla, const ordered_json& fila,
                               bool reemplazar, std::string& CambiosDePrecio) {
  const TInsertDesdeJson r = ObtenerInsertDesdeJson(tabla, fila, CambiosDePrecio);
  std::string nombres, literales;
  for (size_t i = 0; i < r.Columnas.size(); ++i) {
    if (i) {
      nombres += ',';
      literales += ',';
    }
    nombres += IdentificadorEntreComillas(r.Columnas[i]->Minusculas);
    literales += r.Literales[i];
  }
  SQL = std::string(reemplazar ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + IdentificadorEntreComillas(tabla) +
        " (" + nombres + ") VALUES (" + literales + ")";
}

bool GuardarFilaDesdeJson(const std::string& tabla, const ordered_json& fila, std::string& CambiosDePrecio,
                          std::string& error) {
  const TInsertDesdeJson r = ObtenerInsertDesdeJson(tabla, fila, CambiosDePrecio);
  const TSentenciaSQL s = ArmarInsertarOActualizar(*r.Estructura, r.Columnas, r.Valores);
  return EjecutarQuery(tabla, s.Texto, s.Parametros, error);
}

// ---------------------------------------------------------------------------
// Chunks of rows.

namespace {

// SQLite's message of a failed call, with the key hidden as every error text
// of the connection hides it.
std::string MensajeSQLite(sqlite3* db, int rc, const TConexionDeLlamada& llamada) {
  std::string mensaje = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int primario = rc & 0xff;
  if ((primario == SQLITE_BUSY || primario == SQLITE_LOCKED) && !EsBaseBloqueada(mensaje))
    mensaje = "database is locked: " + mensaje;
  return llamada.Conexion().OcultarClave(mensaje);
}

}  // namespace

TEscritorFilasJson::TEscritorFilasJson(const std::string& tabla)
    : tabla_(tabla), estructura_(std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla))) {}

TEscritorFilasJson::~TEscritorFilasJson() {
  Terminar();
  for (auto& [clave, s] : sentencias_) sqlite3_finalize(s.st);
  sqlite3_finalize(precio_);
}

void TEscritorFilasJson::Terminar() {
  familia_.reset();
  if (!bloqueo_.owns_lock()) return;
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  bloqueo_.unlock();
}

bool TEscritorFilasJson::Comenzar() {
  Terminar();
  bloqueo_ = std::unique_lock<std::recursive_mutex>(BloqueoEscritura);
  try {
    if (!llamada_) llamada_ = std::make_unique<TConexionDeLlamada>();
    TSQLite3Connection& c = llamada_->Conexion();
    c.Open();  // a shared connection closed but kept opens again
    db_ = c.Handle();
    // A transaction left open on the connection is committed first, as the
    // next EjecutarQuery would commit it.
    if (const auto m = EjecutarConReintentos([&] {
          if (HayTransaccionActiva(&c)) llamada_->Transaccion().Commit();
          EjecutarSQLDirecto(&c, "BEGIN IMMEDIATE");
        }))
      throw Exception(*m);
    return true;
  } catch (...) {
    // The caller stores the chunk's rows one by one, and EjecutarQuery logs
    // their failures.
    LogExcepcion("TEscritorFilasJson.Comenzar/" + tabla_);
    bloqueo_.unlock();
    return false;
  }
}

TEscritorFilasJson::TSentencia& TEscritorFilasJson::SentenciaDe(const TInsertDesdeJson& r) {
  // Rows of a batch nearly always carry the same members: the last
  // statement is looked at first.
  if (ultima_ && *ultimaClave_ == r.Columnas) return *ultima_;
  auto [it, nueva] = sentencias_.try_emplace(r.Columnas);
  if (nueva) it->second.texto = ArmarInsertarOActualizar(*estructura_, r.Columnas, r.Valores).Texto;
  ultima_ = &it->second;
  ultimaClave_ = &it->first;
  return it->second;
}

Currency TEscritorFilasJson::PrecioGuardado(const std::string& id) {
  if (!precio_) {
    const int rc = sqlite3_prepare_v2(db_, "SELECT rPrecioU FROM Productos WHERE id = ?", -1, &precio_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(precio_);
      precio_ = nullptr;
      throw Exception(MensajeSQLite(db_, rc, *llamada_));
    }
  }
  sqlite3_reset(precio_);
  sqlite3_bind_text64(precio_, 1, id.data(), id.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  const int rc = sqlite3_step(precio_);
  double precio = kSinValorReal;
  bool comoTexto = false;
  if (rc == SQLITE_ROW) {
    switch (sqlite3_column_type(precio_, 0)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: precio = sqlite3_column_double(precio_, 0); break;
      default: comoTexto = true;  // a price stored as text converts as the lookup converts it
    }
  }
  const std::string mensaje = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : MensajeSQLite(db_, rc, *llamada_);
  sqlite3_reset(precio_);
  if (!mensaje.empty()) throw Exception(mensaje);
  return comoTexto ? PrecioConsultado(id) : Currency::FromDouble(precio);
}

const std::string& TEscritorFilasJson::PrimeraFamilia() {
  if (!familia_) familia_ = ::PrimeraFamilia();
  return *familia_;
}

TEscritorFilasJson::TResultado TEscritorFilasJson::Guardar(const ordered_json& fila, std::string& CambiosDePrecio) {
  if (!bloqueo_.owns_lock() || !db_ || sqlite3_get_autocommit(db_)) return TResultado::Repetir;
  const TInsertDesdeJson r = ObtenerInsertDesdeJson(estructura_, tabla_, fila, CambiosDePrecio,
                                                    [this](const std::string& id) { return PrecioGuardado(id); },
                                                    [this] { return PrimeraFamilia(); });
  TSentencia& s = SentenciaDe(r);
  int rc = SQLITE_OK;
  if (!s.st) {
    rc = sqlite3_prepare_v2(db_, s.texto.c_str(), static_cast<int>(s.texto.size()), &s.st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s.st);
      s.st = nullptr;
    }
  }
  if (s.st) {
    for (size_t i = 0; i < r.Valores.size() && rc == SQLITE_OK; ++i) {
      const TValor& v = r.Valores[i];
      const int n = static_cast<int>(i) + 1;
      switch (v.tipo()) {
        case TValor::Tipo::Nulo: rc = sqlite3_bind_null(s.st, n); break;
        case TValor::Tipo::Entero: rc = sqlite3_bind_int64(s.st, n, v.entero()); break;
        case TValor::Tipo::Logico: rc = sqlite3_bind_int(s.st, n, v.logico() ? 1 : 0); break;
        case TValor::Tipo::Real: rc = sqlite3_bind_double(s.st, n, v.real()); break;
        case TValor::Tipo::Texto: {
          const std::string_view t = v.texto();
          rc = sqlite3_bind_text64(s.st, n, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        }
      }
    }
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s.st);
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  const std::string mensaje = rc == SQLITE_OK ? "" : MensajeSQLite(db_, rc, *llamada_);
  if (s.st) {
    sqlite3_reset(s.st);
    sqlite3_clear_bindings(s.st);
  }
  if (mensaje.empty()) return TResultado::Guardada;
  // A lock, or a failure that took the whole transaction with it, ends the
  // chunk: the row goes through EjecutarQuery's own retry.
  if (EsBaseBloqueada(mensaje) || sqlite3_get_autocommit(db_)) return TResultado::Repetir;
  LogTiempo("Error al ejecutar consulta: EjecutarQuery/" + tabla_ + " ERROR: " + mensaje);
  return TResultado::Fallida;
}

bool TEscritorFilasJson::Confirmar() {
  if (!bloqueo_.owns_lock()) return false;
  bool confirmado = false;
  if (db_ && !sqlite3_get_autocommit(db_)) {
    const auto m = EjecutarConReintentos([&] { EjecutarSQLDirecto(&llamada_->Conexion(), "COMMIT"); });
    confirmado = !m;
    if (m) LogTiempo("Error al ejecutar consulta: EjecutarQuery/" + tabla_ + " ERROR: " + *m);
  } else {
    LogErrorRutina("TEscritorFilasJson.Confirmar/" + tabla_, "la transacción del tramo ya había terminado");
  }
  Terminar();
  return confirmado;
}
