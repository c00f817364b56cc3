#include "data/uInsertarDesdeJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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
std::string MiembroComoTexto(const TFilaPlana& fila, int slot, const char* nombre) {
  const TMiembroPlano& m = fila[slot];
  if (m.Tipo == TMiembroPlano::TTipo::Ausente) throw Exception(std::string("Falta el miembro ") + nombre);
  if (m.Tipo == TMiembroPlano::TTipo::Texto) return std::string(m.Texto);
  if (m.Tipo == TMiembroPlano::TTipo::Numero) return TextoNumero(m.Numero);
  throw Exception(std::string("El miembro ") + nombre + " no es un texto");
}

// A member read as text, as MiembroComoTexto, without a copy of a string
// member: a number's written form goes into `respaldo`, which the view then
// shows.
std::string_view MiembroComoVista(const TFilaPlana& fila, int slot, const char* nombre, std::string& respaldo) {
  const TMiembroPlano& m = fila[slot];
  if (m.Tipo == TMiembroPlano::TTipo::Texto) return m.Texto;
  respaldo = MiembroComoTexto(fila, slot, nombre);
  return respaldo;
}

size_t CaracteresUTF8(std::string_view texto) {
  return static_cast<size_t>(
      std::count_if(texto.begin(), texto.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Compares the downloaded price with the stored one and notes a change. Both
// are amounts, so a price that differs from the stored one only beyond the
// fourth decimal (the stored literal keeps 15 digits) is no change. A failure
// here is logged and costs only the note: the price is written all the same.
Currency PrecioConsultado(std::string_view id) {
  return Currency::FromDouble(
      ObtenerValorTablaReal("rPrecioU", "Productos", "id = ?", {TParametroSQL(1, TValor::Texto(std::string(id)))}));
}

void VerificarPrecio(const TFilaPlana& fila, const TLecturaFilas& lectura, double numero,
                     std::string& CambiosDePrecio, const TPrecioGuardado& precioGuardado) {
  try {
    const Currency precio = Currency::FromDouble(numero);
    std::string respaldoId, respaldoCodigo, respaldoNombre;
    const std::string_view id = MiembroComoVista(fila, lectura.Id, "id", respaldoId);
    const Currency local = precioGuardado ? precioGuardado(id) : PrecioConsultado(id);
    if (precio == local) return;
    const std::string_view codigo = MiembroComoVista(fila, lectura.CodProducto, "scodproducto", respaldoCodigo);
    const std::string_view nombre = MiembroComoVista(fila, lectura.Nombre, "snombre", respaldoNombre);
    // A line that fails half-written leaves nothing behind.
    const size_t largo = CambiosDePrecio.size();
    try {
      AnexarLineaCambioDePrecio(CambiosDePrecio, codigo, nombre, precio);
    } catch (...) {
      CambiosDePrecio.resize(largo);
      throw;
    }
  } catch (const std::exception&) {
    LogExcepcion("VerificarPrecio");
  }
}

std::string PrimeraFamilia() { return ObtenerValorTabla("min(sFamilia) as sFamilia", "Familias", ""); }

}  // namespace

void AnexarLineaCambioDePrecio(std::string& destino, std::string_view codigo, std::string_view nombre,
                               Currency precio) {
  constexpr size_t kAnchoProducto = 35;
  const size_t inicio = destino.size();
  destino.append(codigo).append(" - ").append(nombre);
  if (destino.size() - inicio > kAnchoProducto) {
    // Cut to leave room for "...", at the start of the character the cut
    // falls into.
    size_t corte = inicio + kAnchoProducto - 3;
    while (corte > inicio && (static_cast<unsigned char>(destino[corte]) & 0xC0) == 0x80) --corte;
    destino.resize(corte);
    destino.append("...");
  }
  const size_t largo = CaracteresUTF8(std::string_view(destino).substr(inicio));
  if (largo < kAnchoProducto) destino.append(kAnchoProducto - largo, ' ');

  const int decimales = std::clamp(LocalPOS.iCantidadDecimales, 0, 4);
  const size_t ancho = static_cast<size_t>(11 - decimales);
  const std::string numero = FormatearMonedaSinMiles(precio, decimales);
  destino.append(LocalPOS.sSimboloMoneda);
  if (numero.size() < ancho) destino.append(ancho - numero.size(), ' ');
  destino.append(numero).append(1, '\n');
}

std::string LineaCambioDePrecio(const std::string& codigo, const std::string& nombre, Currency precio) {
  std::string linea;
  AnexarLineaCambioDePrecio(linea, codigo, nombre, precio);
  return linea;
}

TInsertDesdeJson ObtenerInsertDesdeJson(const std::string& tabla, const ordered_json& fila,
                                        std::string& CambiosDePrecio) {
  return ObtenerInsertDesdeJson(std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla)), tabla,
                                fila, CambiosDePrecio);
}

TLecturaFilas::TLecturaFilas(const TEstructuraLocal& estructura) {
  SlotColumna.reserve(estructura.Columnas.size());
  for (const TColumnaLocal& c : estructura.Columnas) SlotColumna.push_back(Buscados.Agregar(c.Minusculas));
  Id = Buscados.Agregar("id");
  CodProducto = Buscados.Agregar("scodproducto");
  Nombre = Buscados.Agregar("snombre");
  Insertado = Buscados.Agregar("insertedon");
  Actualizado = Buscados.Agregar("updatedon");
}

namespace {

// What a row gives one column: a whole number, a real or a text (a view that
// lives as long as the row and the engine's own texts).
struct TValorFila {
  TValor::Tipo Tipo = TValor::Tipo::Texto;
  int64_t Entero = 0;
  double Real = 0;
  double NumeroJson = 0;  // the JSON number a number value came from
  bool DeNumero = false;
  std::string_view Texto;
};

// The value a JSON number is stored as: the one of its written literal (15
// significant digits), a whole number when the literal is one.
void ValorDeNumero(double numero, TValorFila& v) {
  // The usual numbers skip the 15-digit text, which costs more than the rest
  // of the row. A whole number under 10^15 is its own literal. Another one
  // that is the nearest double to a decimal of at most 15 significant digits
  // with up to six decimals (m / 10^k, both exact, divided with one
  // rounding) has that decimal as its 15-digit literal (any such decimal
  // survives the trip through a double), which reads back as the number and
  // is no whole number.
  if (std::abs(numero) < 1e15) {
    if (std::trunc(numero) == numero) {
      v.Tipo = TValor::Tipo::Entero;
      v.Entero = static_cast<int64_t>(numero);
      return;
    }
    double escala = 1;
    for (int k = 1; k <= 6; ++k) {
      escala *= 10;
      const double m = std::nearbyint(numero * escala);
      if (std::abs(m) < 1e15 && m / escala == numero) {
        v.Tipo = TValor::Tipo::Real;
        v.Real = numero;
        return;
      }
    }
  }
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, numero, std::chars_format::general, 15);
  const std::string_view literal(buf, static_cast<size_t>(r.ptr - buf));
  const char* const fin = literal.data() + literal.size();
  bool entero = false;
  if (literal.find_first_of(".eE") == std::string_view::npos) {
    const auto e = std::from_chars(literal.data(), fin, v.Entero);
    entero = e.ec == std::errc() && e.ptr == fin;
  }
  if (entero) {
    v.Tipo = TValor::Tipo::Entero;
  } else {
    v.Tipo = TValor::Tipo::Real;
    std::from_chars(literal.data(), fin, v.Real);
  }
}

// The values of a row for the columns of the layout, in table order (the
// rules of the header); `agregar` receives each column that gets one. The
// texts the rules supply themselves are kept in `ahora` (both null stamps of
// a row take the same moment) and `familia` (the default family), which must
// outlive the values.
template <class Agregar>
void ValoresDeFila(const TEstructuraLocal& estructura, const TLecturaFilas& lectura, const std::string& tablaMayus,
                   const TFilaPlana& fila, std::string& CambiosDePrecio, const TPrecioGuardado& precioGuardado,
                   const TPrimeraFamilia& primeraFamilia, std::string& ahora, std::string& familia,
                   Agregar&& agregar) {
  using TTipo = TMiembroPlano::TTipo;
  const bool familias = tablaMayus == "FAMILIAS", productos = tablaMayus == "PRODUCTOS",
             clientes = tablaMayus == "CLIENTES";
  const auto texto = [&](const TColumnaLocal& c, std::string_view t) {
    TValorFila v;
    v.Texto = t;
    agregar(c, v);
  };
  bool familiaLeida = false;
  const auto familiaPorDefecto = [&]() -> std::string_view {
    if (!familiaLeida) {
      familia = primeraFamilia ? primeraFamilia() : PrimeraFamilia();
      familiaLeida = true;
    }
    return familia;
  };
  ahora.clear();

  for (size_t i = 0; i < estructura.Columnas.size(); ++i) {
    const TColumnaLocal& c = estructura.Columnas[i];
    const TMiembroPlano& m = fila[lectura.SlotColumna[i]];
    const std::string& col = c.Minusculas;
    switch (m.Tipo) {
      case TTipo::Nulo:
        if (col == "insertedon" || col == "updatedon") {
          if (ahora.empty()) ahora = FechaAISO(Now());
          texto(c, ahora);
        } else if (familias && col == "sfamilia") {
          texto(c, "---");
        } else if (productos && col == "sfamilia") {
          texto(c, familiaPorDefecto());
        } else if (clientes && col == "ilistadeprecios") {
          texto(c, "1");
        }
        break;
      case TTipo::Numero: {
        if (productos && col == "rpreciou") VerificarPrecio(fila, lectura, m.Numero, CambiosDePrecio, precioGuardado);
        TValorFila v;
        v.DeNumero = true;
        v.NumeroJson = m.Numero;
        ValorDeNumero(m.Numero, v);
        agregar(c, v);
        break;
      }
      case TTipo::Texto:
        if (m.Texto.empty() && familias && col == "sfamilia")
          texto(c, "---");
        else if (m.Texto.empty() && productos && col == "sfamilia")
          texto(c, familiaPorDefecto());
        else
          texto(c, m.Texto);
        break;
      case TTipo::Ausente:
      case TTipo::Otro: break;  // Booleans, objects and arrays give no value
    }
  }
}

// The timing line of a row: the table, its id and the number of columns.
// Built in `linea`, whose memory a writer reuses row after row.
void LineaSQL(const std::string& tabla, const TFilaPlana& fila, const TLecturaFilas& lectura, size_t columnas,
              std::string& linea) {
  const TMiembroPlano& id = fila[lectura.Id];
  const std::string_view textoId = id.Tipo == TMiembroPlano::TTipo::Texto ? id.Texto : std::string_view();
  char cuenta[24];
  const auto fin = std::to_chars(cuenta, cuenta + sizeof cuenta, columnas).ptr;
  linea.clear();
  linea.append("SQL: ").append(tabla).append(" id=").append(textoId).append(" (");
  linea.append(cuenta, fin).append(" columnas)");
  LogTiempo(linea);
}

}  // namespace

TInsertDesdeJson ObtenerInsertDesdeJson(TEstructuraPtr estructura, const std::string& tabla, const ordered_json& fila,
                                        std::string& CambiosDePrecio, const TPrecioGuardado& precioGuardado,
                                        const TPrimeraFamilia& primeraFamilia) {
  TInsertDesdeJson r;
  r.Estructura = std::move(estructura);
  if (!r.Estructura) throw Exception("Sin estructura de la tabla " + tabla);
  if (!fila.is_object()) return r;

  const TLecturaFilas lectura(*r.Estructura);
  TFilaPlana plana;
  FilaPlanaDesdeJson(fila, lectura.Buscados, plana);
  std::string ahora, familia;
  ValoresDeFila(*r.Estructura, lectura, AMayusculas(tabla), plana, CambiosDePrecio, precioGuardado, primeraFamilia,
                ahora, familia, [&](const TColumnaLocal& c, const TValorFila& v) {
                  r.Columnas.push_back(&c);
                  switch (v.Tipo) {
                    case TValor::Tipo::Entero:
                      r.Valores.push_back(TValor::Entero(v.Entero));
                      r.Literales.push_back(TextoNumero(v.NumeroJson));
                      break;
                    case TValor::Tipo::Real:
                      r.Valores.push_back(TValor::Real(v.Real));
                      r.Literales.push_back(TextoNumero(v.NumeroJson));
                      break;
                    default:
                      r.Valores.push_back(TValor::Texto(v.Texto));
                      r.Literales.push_back(LiteralTexto(std::string(v.Texto)));
                  }
                });
  std::string linea;
  LineaSQL(tabla, plana, lectura, r.Columnas.size(), linea);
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
    : tabla_(tabla),
      tablaMayus_(AMayusculas(tabla)),
      estructura_(std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla))),
      lectura_(*estructura_) {}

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
  bloqueo_ = std::unique_lock<TBloqueoRecursivo>(BloqueoEscritura);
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
    // Inside the transaction nobody else writes; between chunks the data
    // version tells whether anyone did (this connection included).
    if (primerTramo_) {
      primerTramo_ = false;
      const TColumnaLocal* id = estructura_->Buscar("id");
      soloPropias_ = tablaMayus_ == "PRODUCTOS" && id && id->EsTexto() && TablaVacia();
    } else if (soloPropias_) {
      soloPropias_ = VersionDatos() == version_;
    }
    return true;
  } catch (...) {
    // The caller stores the chunk's rows one by one, and EjecutarQuery logs
    // their failures.
    LogExcepcion("TEscritorFilasJson.Comenzar/" + tabla_);
    bloqueo_.unlock();
    return false;
  }
}

TEscritorFilasJson::TSentencia& TEscritorFilasJson::SentenciaDe(const std::vector<const TColumnaLocal*>& columnas) {
  // Rows of a batch nearly always carry the same members: the last
  // statement is looked at first.
  if (ultima_ && *ultimaClave_ == columnas) return *ultima_;
  auto [it, nueva] = sentencias_.try_emplace(columnas);
  if (nueva)
    it->second.texto =
        ArmarInsertarOActualizar(*estructura_, columnas, std::vector<TValor>(columnas.size())).Texto;
  ultima_ = &it->second;
  ultimaClave_ = &it->first;
  return it->second;
}

namespace {

// The Bloom filter of the ids a writer stored: 2^15 words of 64 bits, an id
// setting three bits of one word (one cache line per id). The id is hashed
// folded to lower case and without trailing blanks, so ids that NOCASE or
// RTRIM comparisons take as equal fall on the same bits.
constexpr size_t kPalabrasPropias = size_t{1} << 15;

}  // namespace

TEscritorFilasJson::TMarcaId TEscritorFilasJson::MarcaId(std::string_view id) {
  while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
  constexpr uint64_t kUnos = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
  uint64_t h = id.size();
  for (size_t i = 0; i < id.size(); i += 8) {
    uint64_t w = 0;
    std::memcpy(&w, id.data() + i, std::min<size_t>(8, id.size() - i));
    // ASCII capitals to lower case, eight bytes at once (no carry crosses a
    // byte: the high bits are cleared first).
    const uint64_t bajos = w & ~kAltos;
    const uint64_t mayusculas = (bajos + kUnos * (0x80 - 'A')) & ~(bajos + kUnos * (0x80 - 'Z' - 1)) & ~w & kAltos;
    h = (h ^ (w | mayusculas >> 2)) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
  }
  return {static_cast<size_t>(h % kPalabrasPropias),
          uint64_t{1} << (h >> 46 & 63) | uint64_t{1} << (h >> 52 & 63) | uint64_t{1} << (h >> 58)};
}

bool TEscritorFilasJson::TablaVacia() {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM Productos LIMIT 1", -1, &st, nullptr);
  const bool vacia = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return vacia;
}

unsigned TEscritorFilasJson::VersionDatos() {
  unsigned version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) soloPropias_ = false;
  return version;
}

// Before the row's statement: whatever it stores carries an id the filter
// holds, or the table stops being known.
void TEscritorFilasJson::AnotarPropia(const TFilaPlana& fila) {
  if (!soloPropias_) return;
  if (!fila.EsObjeto || fila[lectura_.Id].Tipo != TMiembroPlano::TTipo::Texto) {
    soloPropias_ = false;
    return;
  }
  if (propias_.empty()) propias_.assign(kPalabrasPropias, 0);
  propias_[marcaFila_.Palabra] |= marcaFila_.Bits;
}

Currency TEscritorFilasJson::PrecioGuardado(std::string_view id) {
  if (soloPropias_) {
    const TMarcaId m = id.data() == idFila_.data() && id.size() == idFila_.size() ? marcaFila_ : MarcaId(id);
    if (propias_.empty() || (propias_[m.Palabra] & m.Bits) != m.Bits) return Currency::FromDouble(kSinValorReal);
  }
  if (!precio_) {
    const int rc = sqlite3_prepare_v2(db_, "SELECT rPrecioU FROM Productos WHERE id = ?", -1, &precio_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(precio_);
      precio_ = nullptr;
      throw Exception(MensajeSQLite(db_, rc, *llamada_));
    }
  }
  sqlite3_reset(precio_);
  sqlite3_bind_text64(precio_, 1, id.data(), id.size(), SQLITE_STATIC, SQLITE_UTF8);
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
  FilaPlanaDesdeJson(fila, lectura_.Buscados, plana_);
  return Guardar(plana_, CambiosDePrecio);
}

TEscritorFilasJson::TResultado TEscritorFilasJson::Guardar(const TFilaPlana& fila, std::string& CambiosDePrecio) {
  if (!bloqueo_.owns_lock() || !db_ || sqlite3_get_autocommit(db_)) return TResultado::Repetir;
  columnas_.clear();
  valores_.clear();
  // The row's mark in the id filter, its word asked from memory now: the
  // price check and the note after it read it once the row's values are
  // made.
  const TMiembroPlano& id = fila[lectura_.Id];
  const bool idTexto = id.Tipo == TMiembroPlano::TTipo::Texto;
  idFila_ = idTexto ? id.Texto : std::string_view();
  if (soloPropias_ && idTexto) {
    marcaFila_ = MarcaId(idFila_);
    if (!propias_.empty()) __builtin_prefetch(&propias_[marcaFila_.Palabra]);
  }
  // A value that is not an object gives no column, as its document would.
  if (fila.EsObjeto) {
    ValoresDeFila(
        *estructura_, lectura_, tablaMayus_, fila, CambiosDePrecio,
        [this](std::string_view id) { return PrecioGuardado(id); }, [this] { return PrimeraFamilia(); }, ahora_,
        familiaFila_,
        [&](const TColumnaLocal& c, const TValorFila& v) {
          columnas_.push_back(&c);
          valores_.push_back({v.Tipo, v.Entero, v.Real, v.Texto});
        });
    LineaSQL(tabla_, fila, lectura_, columnas_.size(), lineaSQL_);
  }
  AnotarPropia(fila);
  TSentencia& s = SentenciaDe(columnas_);
  int rc = SQLITE_OK;
  if (!s.st) {
    rc = sqlite3_prepare_v2(db_, s.texto.c_str(), static_cast<int>(s.texto.size()), &s.st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s.st);
      s.st = nullptr;
    }
  }
  if (s.st) {
    // The texts are bound in place: the row and the writer's own texts
    // outlive the step, and the bindings are cleared right after it.
    for (size_t i = 0; i < valores_.size() && rc == SQLITE_OK; ++i) {
      const TValorLigado& v = valores_[i];
      const int n = static_cast<int>(i) + 1;
      switch (v.Tipo) {
        case TValor::Tipo::Entero: rc = sqlite3_bind_int64(s.st, n, v.Entero); break;
        case TValor::Tipo::Real: rc = sqlite3_bind_double(s.st, n, v.Real); break;
        default: rc = sqlite3_bind_text64(s.st, n, v.Texto.data(), v.Texto.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s.st);
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  const std::string mensaje = rc == SQLITE_OK ? "" : MensajeSQLite(db_, rc, *llamada_);
  // Every parameter of a statement is bound again for each row (the
  // statement is chosen by the row's columns), so the texts left bound after
  // the reset are never read.
  if (s.st) sqlite3_reset(s.st);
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
  // A chunk not stored whole leaves the table's rows unknown.
  soloPropias_ = soloPropias_ && confirmado;
  if (soloPropias_) version_ = VersionDatos();
  Terminar();
  return confirmado;
}
