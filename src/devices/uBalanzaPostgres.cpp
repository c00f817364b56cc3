/*
 * Copies the selected rows of a product table into the PostgreSQL database of a scale: price list
 * first, then name, price and picture of each product. The client library is loaded at run time,
 * so the order on a connection object is CargarLibreriaPostgres, Conectar, EjecutarEnBalanza. Each
 * statement runs in a transaction of its own, so what was sent before a stop or an error stays in
 * the scale. Jobs share one connection object and take turns through its mutex. A library that
 * does not load is reported through salida, while connection and most statement errors leave as
 * exceptions.
 */
#include "devices/uBalanzaPostgres.h"

#include <dlfcn.h>
#include <libpq-fe.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosTexto.h"
#include "devices/uSalidaSubida.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

// The functions of the client library this upload calls, looked up once.
struct TConexionBalanzaPG::Libreria {
  void* handle = nullptr;
  // The types are taken from the declarations in libpq-fe.h, so the compiler checks each call
  // although the functions are only found at run time.
  decltype(&PQconnectdbParams) connectdbParams = nullptr;
  decltype(&PQstatus) status = nullptr;
  decltype(&PQerrorMessage) errorMessage = nullptr;
  decltype(&PQfinish) finish = nullptr;
  decltype(&PQexec) exec = nullptr;
  decltype(&PQexecParams) execParams = nullptr;
  decltype(&PQresultStatus) resultStatus = nullptr;
  decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
  decltype(&PQclear) clear = nullptr;

  ~Libreria() {
    // After this none of the pointers may be called, so a connection must be finished before its
    // library is released.
    if (handle) dlclose(handle);
  }
  template <class F>
  bool Buscar(F& f, const char* nombre) {
    f = reinterpret_cast<F>(dlsym(handle, nombre));
    return f != nullptr;
  }
};

namespace {

// Directories and missing paths both give false.
bool ExisteArchivo(const std::string& ruta) {
  struct stat st {};
  return ::stat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// libpq ends its messages with a line break, which would split the text of the exceptions.
std::string SinSaltoFinal(std::string t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

// The first `n` characters of a UTF-8 text (never cutting one).
std::string PrimerosCaracteres(const std::string& t, size_t n) {
  // Bytes of the form 10xxxxxx continue a character and are taken along with its first byte. With
  // n = 1, "Ñu" gives the two bytes of "Ñ".
  size_t i = 0;
  for (size_t c = 0; i < t.size() && c < n; ++c) {
    ++i;
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  }
  return t.substr(0, i);
}


// The price as a plain decimal number with "." (no grouping, no trailing
// zeros), whatever the locale.
std::string PrecioPunto(double precio) {
  // Stripping zeros stops at the decimal point, so 1200.0000 becomes "1200" and not "12", and
  // 1250.5000 becomes "1250.5". The four decimals asked for are what puts that point there.
  std::string t = MonedaATextoPunto(Currency::FromDouble(precio), 4);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t.empty() || t == "-" ? "0" : t;
}

}  // namespace

TConexionBalanzaPG::TConexionBalanzaPG() = default;

// Desconectar has to run before the members are destroyed, since PQfinish is called through lib_.
TConexionBalanzaPG::~TConexionBalanzaPG() { Desconectar(); }

bool TConexionBalanzaPG::CargarLibreriaPostgres(std::string& error) {
  if (lib_) return true;
  const std::string propia = ObtenerDirectorioRecursos() + "libpq.5.dylib";
  // A copy in the resources folder goes before the library the system would find under
  // NombreLibreria.
  const std::string nombre = ExisteArchivo(propia) ? propia : NombreLibreria;
  auto l = std::make_unique<Libreria>();
  // RTLD_NOW resolves every symbol at once, so an incomplete library fails here and not in the
  // middle of an upload. RTLD_LOCAL keeps its symbols out of the reach of libraries loaded later.
  l->handle = dlopen(nombre.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!l->handle) {
    const char* e = dlerror();
    error = e ? e : ("no se pudo cargar " + nombre);
    return false;
  }
  if (!l->Buscar(l->connectdbParams, "PQconnectdbParams") || !l->Buscar(l->status, "PQstatus") ||
      !l->Buscar(l->errorMessage, "PQerrorMessage") || !l->Buscar(l->finish, "PQfinish") ||
      !l->Buscar(l->exec, "PQexec") || !l->Buscar(l->execParams, "PQexecParams") ||
      !l->Buscar(l->resultStatus, "PQresultStatus") || !l->Buscar(l->resultErrorMessage, "PQresultErrorMessage") ||
      !l->Buscar(l->clear, "PQclear")) {
    error = nombre + " no es la libreria de PostgreSQL";
    // Leaving here destroys l, which closes the library. lib_ stays null, so a later call tries
    // again.
    return false;
  }
  lib_ = std::move(l);
  return true;
}

// PQstatus gives the last state libpq knows and sends nothing, so a link lost since the last
// command can still count as connected.
bool TConexionBalanzaPG::Conectada() const {
  return lib_ && conn_ && lib_->status(static_cast<PGconn*>(conn_)) == CONNECTION_OK;
}

void TConexionBalanzaPG::Desconectar() {
  if (lib_ && conn_) lib_->finish(static_cast<PGconn*>(conn_));
  conn_ = nullptr;
  // The host goes with the connection it describes; the library stays loaded for the next
  // Conectar.
  host_.clear();
}

void TConexionBalanzaPG::Conectar(const std::string& host) {
  if (!lib_) throw Exception("La libreria de PGSQL no está cargada");
  // An open connection to the same host is reused by later jobs; another host closes it first.
  if (Conectada() && host_ == host) return;
  Desconectar();
  // Local copies, because the value list below keeps pointers into these strings until the
  // connection call returns.
  const std::string puerto = LocalPOS.PuertoBaseDatosBalanza;
  const std::string clave = LocalPOS.ClaveBaseDatosBalanza;
  std::vector<const char*> claves{"host", "dbname", "user", "password", "connect_timeout"};
  std::vector<const char*> valores{host.c_str(), "cuora", "user", clave.c_str(), "10"};
  if (!puerto.empty()) {
    claves.push_back("port");
    valores.push_back(puerto.c_str());
  }
  // libpq reads names and values in parallel up to a null name, so both lists must grow together
  // and end like this.
  claves.push_back(nullptr);
  valores.push_back(nullptr);
  PGconn* c = lib_->connectdbParams(claves.data(), valores.data(), 0);
  if (!c || lib_->status(c) != CONNECTION_OK) {
    // A failed attempt still returns an object. Its message is copied first, because PQfinish
    // frees the memory it lies in.
    const std::string e = c ? SinSaltoFinal(lib_->errorMessage(c)) : "sin memoria";
    if (c) lib_->finish(c);
    throw Exception("Error conectando a la base de datos de la balanza (" + host + "): " + e);
  }
  conn_ = c;
  host_ = host;
}

void TConexionBalanzaPG::EjecutarEnBalanza(const std::string& sentencia, const std::vector<TParametroPG>& params) {
  LogDebug(sentencia);
  if (!Conectada()) throw Exception("Sin conexión con la base de datos de la balanza");
  PGconn* c = static_cast<PGconn*>(conn_);
  const auto comando = [&](const char* sql) {
    PGresult* r = lib_->exec(c, sql);
    const bool ok = r && lib_->resultStatus(r) == PGRES_COMMAND_OK;
    // The message belongs to the result, so it is copied before the result is cleared.
    const std::string e = ok ? "" : SinSaltoFinal(r ? lib_->resultErrorMessage(r) : lib_->errorMessage(c));
    if (r) lib_->clear(r);
    if (!ok) throw Exception(std::string(sql) + ": " + e);
  };
  comando("BEGIN");
  std::vector<Oid> tipos;
  std::vector<const char*> valores;
  std::vector<int> largos;
  std::vector<int> formatos;
  for (const TParametroPG& p : params) {
    // PostgreSQL type numbers: int4, numeric and bytea. 0 lets the server work out the type from
    // the statement.
    tipos.push_back(p.tipo == TParametroPG::Tipo::Entero   ? 23
                    : p.tipo == TParametroPG::Tipo::Numero ? 1700
                    : p.tipo == TParametroPG::Tipo::Bytes  ? 17
                                                           : 0);
    // Only pointers are stored, so params must stay unchanged until the call returns.
    valores.push_back(p.valor.c_str());
    largos.push_back(static_cast<int>(p.valor.size()));
    // Bytes go in binary format, where the length counts and zero bytes are allowed. For the text
    // format libpq ignores the length and reads up to the terminating zero.
    formatos.push_back(p.tipo == TParametroPG::Tipo::Bytes ? 1 : 0);
  }
  PGresult* r = lib_->execParams(c, sentencia.c_str(), static_cast<int>(params.size()), tipos.data(), valores.data(),
                                 largos.data(), formatos.data(), 0);
  const ExecStatusType st = r ? lib_->resultStatus(r) : PGRES_FATAL_ERROR;
  // Both results mean success: the SELECT calls to the scale's functions return rows, UPDATE,
  // INSERT and DELETE do not.
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    const std::string e = SinSaltoFinal(r ? lib_->resultErrorMessage(r) : lib_->errorMessage(c));
    if (r) lib_->clear(r);
    // Without the rollback the connection would stay in the failed transaction and refuse the next
    // statement. The message was copied before, as this command replaces the connection's error
    // text.
    PGresult* v = lib_->exec(c, "ROLLBACK");
    if (v) lib_->clear(v);
    throw Exception("Error en la base de datos de la balanza: " + e);
  }
  lib_->clear(r);
  comando("COMMIT");
}

// The raw bytes are returned without escaping, since they travel as a binary parameter.
std::string LeerImagenComoBytea(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Exception("No se pudo leer la imagen " + archivo);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw Exception("No se pudo leer la imagen " + archivo);
  return bytes;
}

void ActualizarBalanzaSystelPostgres(const std::string& direccion, TDataSet& productos,
                                     const std::vector<TDataSet::Bookmark>& filas, TSalidaSubida& salida,
                                     TConexionBalanzaPG& conexion) {
  // One job at a time on the shared set, from loading the library on. The
  // wait looks at the stop flag every 100 ms: a job stopped while it waits
  // for the set sends nothing and ends at once.
  std::unique_lock<std::timed_mutex> exclusivo(conexion.Exclusion(), std::defer_lock);
  while (!exclusivo.try_lock_for(std::chrono::milliseconds(100)))
    if (salida.Detener()) return;
  // The lock may be won just after a stop was asked for, so the flag is read once more before
  // anything is sent.
  if (salida.Detener()) return;
  std::string error;
  if (!conexion.CargarLibreriaPostgres(error)) {
    salida.Informar("Error", "Error al cargar libreria: \n" + error, kSubidaError);
    salida.Informar("Error", "Error no se puede conectar con la libreria de PGSQL.", kSubidaError);
    return;
  }
  conexion.Conectar(direccion);
  // Comes first because the validity update and each product price refer to the list 'Precios'.
  conexion.EjecutarEnBalanza("SELECT public.merge_price_list('Precios')");
  try {
    conexion.EjecutarEnBalanza(
        "UPDATE pricelist_version SET validto = '2050-01-01 23:00:00', validfrom = '2010-01-01 23:00:00' "
        "WHERE pricelist_version_id = 'Precios'");
  } catch (const std::exception& e) {
    // A failure here is only logged and the products are still sent. EjecutarEnBalanza has rolled
    // back, so the connection can go on.
    LogDebug(std::string("Vigencia de la lista de precios de la balanza no actualizada: ") + e.what());
  }
  ControlesDeshabilitados pausa(productos);
  salida.IniciarProgreso(static_cast<int>(filas.size()));
  for (const TDataSet::Bookmark fila : filas) {
    // Checked between products only, so a stop does not leave a product with its name sent and its
    // price not.
    if (salida.Detener()) break;
    if (!productos.BookmarkValid(fila)) continue;
    productos.GotoBookmark(fila);
    const std::string digitos = SoloDigitos(TextoDeFila(productos, "Codigo"));
    // A code of more digits than an integer holds cannot name a product.
    const std::string significativos = digitos.substr(std::min(digitos.find_first_not_of('0'), digitos.size()));
    // The length test comes first so that stoll cannot overflow. Ten digits can still be too many
    // for the int4 parameter: 2147483647 passes, 2147483648 is skipped.
    if (EnteroDeFila(productos, "Seleccionado") == 1 && !digitos.empty() && significativos.size() <= 10 &&
        std::stoll("0" + significativos) <= INT_MAX) {
      const long long numero = std::stoll("0" + significativos);
      const std::string nombre = TextoDeFila(productos, "Nombre");
      // The product goes before its price and picture, which refer to it by this number.
      conexion.EjecutarEnBalanza("SELECT public.merge_product($1, $2, $3, 0, 0, '', 'Y', 0, '1', 0, '', '')",
                                 {TParametroPG::Entero(numero), TParametroPG::Texto(digitos),
                                  TParametroPG::Texto(PrimerosCaracteres(nombre, 56))});
      conexion.EjecutarEnBalanza(
          "SELECT public.merge_product_price('Precios', $1, $2)",
          {TParametroPG::Entero(numero),
           TParametroPG::Numero(PrecioPunto(RealDeFila(productos, "Precio")))});
      const std::string url = TextoDeFila(productos, "sUrlImage1");
      if (!url.empty()) {
        const std::string archivo = ArchivoImagenCache(url);
        LogDebug("Imagen para la balanza: " + archivo);
        // Without a picture file the product keeps its name and price in the scale, and its image
        // row is left untouched.
        if (ExisteArchivo(archivo)) {
          std::string id = TextoDeFila(productos, "id");
          // The same id without hyphens is used in the three statements below; they must agree for
          // the product to find its picture.
          std::erase(id, '-');
          // Deleting first lets a repeated upload replace the picture instead of adding a second
          // row with the same id.
          conexion.EjecutarEnBalanza("DELETE FROM public.\"image\" WHERE \"image_id\" = $1",
                                     {TParametroPG::Texto(id)});
          conexion.EjecutarEnBalanza(
              "INSERT INTO public.\"image\" (\"image_id\", \"isactive\", \"created\", \"createdby\", \"updated\", "
              "\"updatedby\", \"name\", \"imageurl\", \"binarydata\", \"width\", \"height\", \"isproducticon\", "
              "\"isproductimage\", \"issupplierimage\", \"isrsiimage\", \"mimetype\", \"isadvertisingimage\", "
              "\"iscompanyimage\", \"ispreserveimage\") VALUES ($1, 'Y', '2014-3-20 08:32:19.037464', 'systel', "
              "'2014-3-20 08:32:19.037464', 'systel', $2, NULL, $3, NULL, NULL, 'N', 'Y', 'N', 'N', NULL, 'N', 'N', "
              "'N')",
              {TParametroPG::Texto(id), TParametroPG::Texto(nombre),
               TParametroPG::Bytes(LeerImagenComoBytea(archivo))});
          // The link is set last, when the image row it names has been committed.
          conexion.EjecutarEnBalanza("UPDATE public.\"product\" SET \"image_id\" = $1 WHERE \"product_id\" = $2",
                                     {TParametroPG::Texto(id), TParametroPG::Entero(numero)});
        }
      }
    }
    // Rows that are not selected, or whose code was refused, advance the progress too.
    salida.AvanzarProgreso();
  }
}
