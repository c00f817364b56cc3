/*
 * Answers the catalogue, product, stock count and operator login routes from the local database
 * and the application folder. RegistrarRutasCatalogoHTTP ties each route name to its handler. Read
 * handlers turn query rows into JSON, replace picture addresses with this server's proxy and mask
 * credentials where company rows are answered. Product writes load a row into a memory table, edit
 * and save it, and leave the quoted ids in hilo.sProductosModificados before calling
 * AsignarTablaEnMemoria. Uploaded files are written whole under a temporary name before they take
 * their final one, and LocalPOS values are read under BloqueoDatosPOS.
 */
#include "restserver/uRutasCatalogoHTTP.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "core/uContextoPOS.h"
#include "core/uMesas.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uFiltrosConsultaHTTP.h"
#include "restserver/uProxyImagenes.h"
#include "restserver/uhttp.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Compared exactly with the JSON member names, so entries must be in lower case. A new secret
// column of the company table is answered in clear until it is listed here.
const char* const kCredenciales[] = {"mpclient_id",         "mpclient_secret",       "mpaccess_token",
                                     "mprefresh_token",     "mpcode",                "cloveraccess_token",
                                     "cloverrefresh_token", "swoocommercepass",      "stiendanubeaccesstoken",
                                     "sshopifytoken",       "sunicobrosapikey",      "sunicobrosaccesstoken"};

// Returns the text as a JSON literal with its quotes included, ready to be joined into a reply.
// Bytes that are not valid UTF-8 are replaced, since dump would otherwise throw while an error is
// being reported.
std::string Escapado(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

// The stored address turned into this server's proxy address; "" stays "".
void ProxiarImagen(json& fila, const char* miembro, const std::string& local) {
  // A missing, null or empty address is left as it is, so a client can still tell that there is no
  // picture.
  auto it = fila.find(miembro);
  if (it == fila.end() || !it->is_string() || it->get<std::string>().empty()) return;
  *it = URLImagenProxy(local, it->get<std::string>());
}

void EnmascararCredenciales(json& fila) {
  // A client learns that a credential is set, not its value: filled text becomes "T", while empty
  // text and null stay as they are.
  for (auto& [k, v] : fila.items())
    if (EsColumnaCredencial(k) && v.is_string() && !v.get<std::string>().empty()) v = "T";
}

std::vector<json> Filas(const std::string& sql, const TParametrosSQL& p, bool conMemo,
                        const std::vector<std::string>& columnas = {}) {
  TSQLQuery q;
  AbrirConsulta(q, sql, p);
  return FilasComoJSON(q, conMemo, columnas);
}

std::vector<json> FilasTabla(const std::string& tabla) {
  TSQLQuery q;
  CargarTablaEnQuery(tabla, q, "", {});
  return FilasComoJSON(q, true);
}

// A query value as a whole number; none when absent or not a number.
std::optional<int64_t> ParametroComoEntero(const TListaConsulta& c, const std::string& nombre) {
  if (!c.Tiene(nombre)) return std::nullopt;
  const std::string v = ValorDeConsulta(c.Valor(nombre));
  int64_t n = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be the number: "12abc", "+5", an empty text and a value beyond 64 bits all
  // give none. "-3" gives -3, so callers check the sign themselves.
  if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
  return n;
}

std::string Empresas(TTCPHttpThrd& hilo, TListaConsulta&) {
  TSQLQuery q;
  CargarTablaEnQuery("Empresas", q, "", {});
  std::vector<json> filas = FilasComoJSON(q, true);
  if (!filas.empty()) {
    // Puts the cursor on the row that filas.front() was made from, because the next test reads the
    // field itself.
    q.First();
    json& f = filas.front();
    if (const TField* m = q.FindField("icantidadmeseros"); m != nullptr && (m->IsNull() || m->AsString().empty()))
      f["icantidadmeseros"] = -1;
    ProxiarImagen(f, "slogoweb", hilo.DireccionLocal());
    EnmascararCredenciales(f);
  }
  return TextoDeFilas(filas, true);
}

std::string EmpresaPorDominio(TTCPHttpThrd& hilo, TListaConsulta&) {
  std::vector<json> filas = FilasTabla("Empresas");
  for (json& f : filas) {
    ProxiarImagen(f, "slogoweb", hilo.DireccionLocal());
    // A filled snombrefantasia is answered under srazonsocial too; when it is empty or not text,
    // srazonsocial keeps its stored value.
    if (f.contains("snombrefantasia") && f["snombrefantasia"].is_string() &&
        !f["snombrefantasia"].get<std::string>().empty())
      f["srazonsocial"] = f["snombrefantasia"];
    EnmascararCredenciales(f);
  }
  return TextoDeFilas(filas, false);
}

// A family is answered only while at least one product of the same company is active, published,
// not deleted and of type P, S or R. A family whose last such product is switched off drops out
// without being edited itself. Favourites come first, as "T" sorts above "F" in descending order.
std::string FamiliasPorDominio(TTCPHttpThrd&, TListaConsulta&) {
  return TextoDeFilas(
      Filas("SELECT f.id, f.sFamilia, f.sUrlImage1 FROM Familias f WHERE f.DeletedOn IS NULL AND EXISTS (SELECT 1 "
            "FROM Productos p WHERE p.idFamilia = f.id AND p.idEmpresa = f.idEmpresa AND p.bActivo = 'T' AND "
            "p.DeletedOn IS NULL AND p.sTipoProducto IN ('P', 'S', 'R') AND p.bPublicarWeb = 'T') "
            "ORDER BY f.bFavorito DESC, upper(f.sFamilia)",
            {}, true, {"id", "sfamilia", "surlimage1"}),
      false);
}

std::string PromocionesPorDominio(TTCPHttpThrd& hilo, TListaConsulta&) {
  TSQLQuery q;
  CargarTablaEnQuery("Promociones", q, "bActivo = 'T'", {});
  std::vector<json> filas = FilasComoJSON(q, true);
  for (json& f : filas) ProxiarImagen(f, "surlimage1", hilo.DireccionLocal());
  return TextoDeFilas(filas, false);
}

std::string OpcionalesPorProducto(TTCPHttpThrd&, TListaConsulta& c) {
  // Without a product there is no parent to compare with: no add-on answers
  // (not the add-ons whose parent is empty).
  if (!c.Tiene("producto")) return TextoDeFilas({}, false);
  const TParametrosSQL p = {{"producto", TValor::Texto(ValorDeConsulta(c.Valor("producto")))}};
  // In this table idProductoExtendido is the parent and idProducto the add-on. The id answered is
  // that of the link row, while the name comes from the add-on's product.
  return TextoDeFilas(Filas("SELECT e.id, p.sNombre FROM Productosextendido e JOIN Productos p ON p.id = e.idProducto "
                            "WHERE e.idProductoExtendido = :producto AND e.sTipoExtendido = 'O' AND e.bActivo = 'T' AND "
                            "p.bActivo = 'T' AND e.DeletedOn IS NULL AND p.DeletedOn IS NULL",
                            p, true, {"id", "snombre"}),
                      false);
}

std::string ProductosPorDominio(TTCPHttpThrd& hilo, TListaConsulta& c) {
  // Copied under the lock, which is released before the query runs; the rest of the method uses
  // this one value, so filter and answered price agree.
  int lista = 1;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    lista = LocalPOS.iListaDePreciosOrder;
  }
  // Only the seven list columns exist.
  const std::string precio = lista >= 2 && lista <= 7 ? "rPrecioU" + std::to_string(lista) : "rPrecioU";
  // The column name is joined into the text because a column cannot be a bound parameter; it comes
  // from a fixed set, not from the request. List 3 gives rPrecioU3, while 0, 1 or 9 give rPrecioU.
  // A product whose price in that list is null or 0 is not offered.
  std::string sql =
      "SELECT Productos.*, CASE WHEN EXISTS (SELECT 1 FROM Productosextendido e WHERE e.DeletedOn IS NULL AND "
      "e.bActivo = 'T' AND e.sTipoExtendido = 'O' AND e.idProductoExtendido = Productos.id) THEN 'Y' ELSE 'N' END "
      "AS btieneopcionales FROM Productos WHERE sTipoProducto IN ('P', 'R') AND bActivo = 'T' AND DeletedOn IS NULL "
      "AND coalesce(" + precio + ", 0) > 0 AND coalesce(bPublicarWeb, 'T') <> 'F'";
  TParametrosSQL p;
  // Each optional filter adds its condition and its parameter together, so the text never names a
  // parameter that was not supplied.
  if (c.Tiene("categoria")) {
    sql += " AND idFamilia = :categoria";
    p.emplace_back("categoria", TValor::Texto(ValorDeConsulta(c.Valor("categoria"))));
  }
  if (c.Tiene("nombre")) {
    // The typed text is matched as text: its own "%" and "_" are no wildcards.
    std::string n;
    // For example 50%_a becomes 50\%\_a, and a typed backslash is doubled, since it is the escape
    // character of the LIKE below.
    for (char ch : ValorDeConsulta(c.Valor("nombre"))) {
      if (ch == '%' || ch == '_' || ch == '\\') n += '\\';
      n += ch;
    }
    sql += " AND upper(sNombre) LIKE '%' || :nombre || '%' ESCAPE '\\'";
    p.emplace_back("nombre", TValor::Texto(n));
  }
  const auto limite = ParametroComoEntero(c, "ilimit");
  const auto salto = ParametroComoEntero(c, "ioffset");
  sql += " ORDER BY bFavorito DESC, upper(sNombre) LIMIT :limite OFFSET :salto";
  // A missing, unreadable or negative limit becomes 100 and such an offset 0; a limit of 0 is kept
  // and answers no products.
  p.emplace_back("limite", TValor::Entero(limite && *limite >= 0 ? *limite : 100));
  p.emplace_back("salto", TValor::Entero(salto && *salto >= 0 ? *salto : 0));
  TSQLQuery q;
  AbrirConsulta(q, sql, p);
  std::vector<json> filas = FilasComoJSON(q, true);
  // Walks the query a second time in step with the JSON rows, because the price of the chosen list
  // is read from the field. Index and cursor must move together, or prices would land on other
  // products.
  size_t i = 0;
  for (q.First(); !q.Eof() && i < filas.size(); q.Next(), ++i) {
    json& f = filas[i];
    ProxiarImagen(f, "surlimage1", hilo.DireccionLocal());
    // A fixed figure for every product, not the stored stock.
    f["rstock"] = RealComoTexto(9999999);
    // The client reads rpreciou whatever the list: with list 3 it receives the value of rPrecioU3
    // there.
    if (lista != 1) f["rpreciou"] = RealComoTexto(q.FieldByName(precio).IsNull() ? 0 : q.FieldByName(precio).AsFloat());
  }
  return TextoDeFilas(filas, false);
}

std::string PedidosItems(TTCPHttpThrd& hilo, TListaConsulta& c) {
  TParametrosSQL p;
  // Without "imesa" the comparison is with NULL, which is true for no row, so the answer has no
  // lines.
  std::string mesa = "NULL";
  if (c.Tiene("imesa")) {
    mesa = ":mesa";
    p.emplace_back("mesa", TValor::Texto(ValorDeConsulta(c.Valor("imesa"))));
  }
  // The left join keeps a line whose product no longer exists; it only lacks its picture.
  std::vector<json> filas =
      Filas("SELECT i.*, p.sUrlImage1 FROM PedidosItems i LEFT JOIN Productos p ON p.id = i.idProducto WHERE "
            "(i.DeletedOn IS NULL OR i.DeletedOn = '') AND i.idPedido = (SELECT id FROM Pedidos WHERE iMesa = " +
                mesa + " AND (DeletedOn IS NULL OR DeletedOn = '') LIMIT 1) ORDER BY i.idNumLinea",
            p, false);
  for (json& f : filas) ProxiarImagen(f, "surlimage1", hilo.DireccionLocal());
  return TextoDeFilas(filas, c.Tiene("id"));
}

// The product row of that id in a working table of the query's layout;
// empty when there is none.
void CargarProducto(const std::string& id, TkbmMemTable& t) {
  CargarQueryDesdeFS("SELECT * FROM Productos WHERE id = :id AND (DeletedOn IS NULL OR DeletedOn = '')",
                     {TParametroSQL("id", TValor::Texto(id))}, t);
  // A table that is not active means the read failed and raises. An unknown id gives an active,
  // empty table, which callers test with IsEmpty.
  if (!t.Active()) throw Exception("Error al leer el producto " + id);
}

// Quotes an id for a comma-separated list, doubling inner quotes: a'b becomes 'a''b'.
std::string Comillas(const std::string& id) {
  std::string r = "'";
  for (char c : id) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// The one pattern of the price and barcode lists.
std::string InformarProductos(TTCPHttpThrd& hilo, const std::string& cuerpo,
                              const std::vector<std::string>& columnas, bool numeros) {
  // Starts the list afresh for this request; the loop then adds each product found, separated by
  // commas. An id with no live product is skipped, and the body itself is the reply.
  hilo.sProductosModificados.clear();
  const json lista = TextoAJson(cuerpo);
  if (!lista.is_array()) throw Exception("Se esperaba una lista de productos");
  for (const json& e : lista) {
    const std::string id = e.at("id").get<std::string>();
    TkbmMemTable t;
    CargarProducto(id, t);
    if (t.IsEmpty()) continue;
    if (!hilo.sProductosModificados.empty()) hilo.sProductosModificados += ",";
    hilo.sProductosModificados += Comillas(id);
    t.First();
    t.Edit();
    // Each element must carry every listed column with the expected type, because at and get raise
    // otherwise.
    for (const std::string& c : columnas) {
      if (numeros)
        t.FieldByName(c).SetAsFloat(e.at(c).get<double>());
      else
        t.FieldByName(c).SetAsString(e.at(c).get<std::string>());
    }
    t.Post();
    std::string error;
    // A failed save is logged and the loop goes on with the next product.
    if (!ActualizarRegistro("Productos", "id", t, error)) LogTiempo("Error al guardar el producto " + id + ": " + error);
  }
  hilo.AsignarTablaEnMemoria();
  return cuerpo;
}

std::string DominioArchivo() {
  std::string d;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    d = LocalPOS.sDominio;
  }
  // The domain becomes part of a file name, so separators, the dot names and an empty value are
  // refused. The length 3 is given explicitly because the set contains a NUL, at which a plain
  // literal would end.
  if (d.empty() || d == "." || d == ".." || d.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw Exception("Dominio invalido para los archivos de la API");
  return d;
}

// Stays in the folder of the final file, so the later rename or link does not cross file systems.
// The random tail keeps two simultaneous writes of one file apart.
std::string Temporal(const std::string& archivo) { return archivo + ".tmp." + GenerarCadenaAleatoria(8); }

void EscribirTodo(const std::string& archivo, const std::string& texto) {
  std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
  f.write(texto.data(), static_cast<std::streamsize>(texto.size()));
  f.close();
  // Tested after close, because buffered data may fail only when it is flushed, for instance on a
  // full disk. The partial file is removed before raising.
  if (!f) {
    std::error_code ec;
    fs::remove(archivo, ec);
    throw Exception("No se pudo escribir " + archivo);
  }
}

void ComprobarTamano(const std::string& texto) {
  if (texto.size() > kTamanoMaximoArchivoApp) throw Exception("El archivo enviado es demasiado grande");
}

}  // namespace

bool EsColumnaCredencial(const std::string& c) {
  return std::find(std::begin(kCredenciales), std::end(kCredenciales), c) != std::end(kCredenciales);
}

// The rename replaces the old file in one step: a reader finds either the previous content or the
// complete new one. The size is checked before anything touches the disk, and a failed rename
// leaves the old file in place.
void GuardarArchivoApp(const std::string& archivo, const std::string& texto) {
  ComprobarTamano(texto);
  const std::string temporal = Temporal(archivo);
  EscribirTodo(temporal, texto);
  std::error_code ec;
  fs::rename(temporal, archivo, ec);
  if (ec) {
    fs::remove(temporal, ec);
    throw Exception("No se pudo guardar " + archivo);
  }
}

std::string ArchivoEtiquetas() { return ObtenerDirectorioApp() + DominioArchivo() + "_etiquetas.json"; }

// Only the beginning of a name: the stock count route appends its time stamp, a number if needed,
// and the extension.
std::string PrefijoInventario() { return ObtenerDirectorioApp() + DominioArchivo() + "_inventario_"; }

// Creates or updates one product from a JSON object. Members that match a column are copied and
// columns that are not sent keep their stored value. Every failure is turned into an error reply
// here instead of reaching the caller.
std::string EndpointProductosPost(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  std::string respuesta = R"({"error": true, "message": "Error desconocido"})";
  try {
    const json j = TextoAJson(cuerpo);
    if (!j.is_object()) throw Exception("Se esperaba un producto");
    // The id must be non-empty text; a numeric id is treated as missing.
    const std::string id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "";
    if (id.empty()) throw Exception("Falta el id del producto");
    TkbmMemTable t;
    CargarProducto(id, t);
    if (t.IsEmpty()) {
      // No live row has this id, so a new one is added; the id itself arrives with the other
      // members in the loop below.
      t.Append();
    } else {
      t.First();
      t.Edit();
    }
    for (const auto& [clave, valor] : j.items()) {
      const std::string c = AMinusculas(clave);
      // The stamps belong to the database and the synchronisation.
      if (c == "insertedon" || c == "updatedon" || c == "deletedon") continue;
      TField* f = t.FindField(c);
      // Members without a column are ignored, so a client may send more than the table holds.
      if (f == nullptr) continue;
      if (valor.is_null()) {
        f->Clear();
      } else if (f->DataType() == TFieldType::ftFloat) {
        // A real column takes a JSON number or a text with a decimal point, such as "12.5".
        if (valor.is_number()) {
          f->SetAsFloat(valor.get<double>());
        } else if (double v = 0; valor.is_string() && LeerRealPunto(valor.get<std::string>(), v)) {
          f->SetAsFloat(v);
        }
        // A text that is not wholly a number ("12abc"): the column keeps its value.
      } else {
        // Other values are stored as their JSON text: 5 becomes "5", true becomes "true", and a
        // nested object its whole text.
        f->SetAsString(valor.is_string() ? valor.get<std::string>() : valor.dump());
      }
    }
    if (TField* e = t.FindField("idempresa"); e != nullptr && e->AsString().empty()) {
      TGuardaBloqueo l(BloqueoDatosPOS);
      e->SetAsString(LocalPOS.idEmpresa);
    }
    t.Post();
    std::string error;
    if (ActualizarInsertarRegistroLocal("Productos", "id", t, error)) {
      respuesta = R"({"status": "Producto guardado"})";
      // Assigned only after the save succeeded, and before AsignarTablaEnMemoria is called. It
      // replaces the earlier list, as this route handles a single product.
      hilo.sProductosModificados = Comillas(id);
      hilo.AsignarTablaEnMemoria();
    } else {
      respuesta = R"({"error": true, "message": )" + Escapado(error) + "}";
    }
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error en EndpointProductosPost: ") + e.what());
    respuesta = R"({"error": true, "message": )" + Escapado(e.what()) + "}";
  }
  return respuesta;
}

std::string EndpointInformarPrecios(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  return InformarProductos(hilo, cuerpo,
                           {"rpreciou", "rpreciou2", "rpreciou3", "rpreciou4", "rpreciou5", "rpreciou6", "rpreciou7"},
                           true);
}

std::string EndpointInformarCodigosDeBarras(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  // Barcodes are taken as text, which keeps leading zeros; a code sent as a JSON number raises.
  return InformarProductos(hilo, cuerpo, {"sean", "sean2"}, false);
}

// Checks in order the device, the parameters, the operator, its active mark and its password hash,
// and returns at the first one that fails. Apart from the device check, these refusals are told by
// the reply text and set no status here.
std::string ValidateLogin(TTCPHttpThrd& hilo, TListaConsulta& consulta) {
  // Only a device the shop authorized may try operators' passwords.
  if (hilo.VerificarDispositivo(hilo.CabecerasSolicitud).Situacion != "authorized") {
    hilo.Estado = 401;
    return kRespuestaNoAutorizado;
  }
  std::string respuesta = R"({"error": true, "message": "Invalid request"})";
  try {
    std::string usuario = consulta.Valor("sOperador");
    usuario.erase(std::remove(usuario.begin(), usuario.end(), '\''), usuario.end());
    usuario = RecortarBlancos(usuario);
    const std::string hash = consulta.Valor("passwordHash");
    if (usuario.empty() || hash.empty())
      return R"({"error": true, "message": "Missing parameters: sOperador and passwordHash required"})";
    TSQLQuery q;
    AbrirConsulta(q,
                  "SELECT * FROM Operadores WHERE (DeletedOn IS NULL OR DeletedOn = '') AND lower(sOperador) = "
                  "lower(:u) ORDER BY sOperador",
                  {TParametroSQL("u", TValor::Texto(usuario))});
    if (q.IsEmpty()) {
      LogTiempo("ValidateLogin - Operador no encontrado: " + usuario);
      return R"({"success": false, "message": "Operador no encontrado"})";
    }
    q.First();
    if (q.FieldByName("bActivo").AsString() != "T") {
      LogTiempo("ValidateLogin - Operador inactivo: " + usuario);
      return R"({"success": false, "message": "Operador inactivo"})";
    }
    const std::string clave = q.FieldByName("sClave").AsString();
    // Starts at 1 when the lengths differ, so equal beginnings cannot pass. The loop gathers the
    // differences of all compared characters instead of stopping at the first, so its duration
    // does not tell where they differ: "abc" against "abd" leaves 7, which is not 0.
    unsigned char diferencia = clave.size() == hash.size() ? 0 : 1;
    for (size_t i = 0; i < clave.size() && i < hash.size(); ++i)
      diferencia |= static_cast<unsigned char>(clave[i] ^ hash[i]);
    if (diferencia != 0) {
      LogTiempo("ValidateLogin - Contraseña incorrecta para: " + usuario);
      return R"({"success": false, "message": "Contraseña incorrecta"})";
    }
    LogTiempo("ValidateLogin - Login exitoso para: " + usuario);
    json operador = json::object();
    for (int i = 0; i < q.FieldCount(); ++i) {
      const TField& f = q.Fields(i);
      const std::string n = AMinusculas(f.FieldName());
      // The stored password and the supervisor code never leave with the operator's data.
      if (n == "sclave" || n == "icodigosupervisor") continue;
      const TFieldType t = f.DataType();
      // Null is tested before the types, so an unset column answers null whatever its type.
      if (f.IsNull())
        operador[n] = nullptr;
      else if (EsTipoEntero(t))
        operador[n] = f.AsLargeInt();
      else if (t == TFieldType::ftBoolean)
        operador[n] = f.AsBoolean();
      else if (t == TFieldType::ftFloat || t == TFieldType::ftBCD)
        operador[n] = f.AsFloat();
      else
        operador[n] = f.AsString();
    }
    json r;
    r["success"] = true;
    r["operator"] = std::move(operador);
    respuesta = r.dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception& e) {
    LogTiempo(std::string("ValidateLogin Exception: ") + e.what());
    respuesta = R"({"error": true, "message": )" + Escapado(e.what()) + "}";
  }
  return respuesta;
}

constexpr std::uintmax_t kTamanoMaximoAsignarMesas = 1 << 20;

// Answers the table numbers a seller may use, as a list of texts, from the configured range and
// the assignment file. Without a usable file the whole range is answered.
std::string EndpointAsignarMesas(const std::string& idVendedor) {
  int32_t desde = 0, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  json archivo;
  bool conAsignaciones = false;
  const std::string ruta = ArchivoAsignarMesas();
  std::error_code ec;
  if (fs::exists(ruta, ec)) {
    // The file is written by the assignment dialog: at most 1 MiB, read as
    // any outside text; one that cannot be read assigns nothing.
    std::string error;
    if (fs::file_size(ruta, ec) > kTamanoMaximoAsignarMesas || ec) {
      error = "es demasiado grande o no se puede leer";
    } else {
      std::ifstream f(ruta, std::ios::binary);
      archivo = IntentarTextoAJson(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()),
                                   &error)
                    .value_or(json());
    }
    if (!error.empty()) LogDebug("asignarmesas: " + ruta + ": " + error);
    // One non-empty list of anybody is enough to switch the restriction on for all named sellers.
    if (archivo.is_object())
      for (const auto& [k, v] : archivo.items()) conAsignaciones = conAsignaciones || (v.is_array() && !v.empty());
  }
  std::set<int64_t> del;
  // conAsignaciones is true only when the file held an object, so looking the seller up by key is
  // valid here.
  if (conAsignaciones && !idVendedor.empty() && archivo.contains(idVendedor) && archivo[idVendedor].is_array())
    for (const json& n : archivo[idVendedor]) {
      // A number is compared as a real: one that no table number holds
      // (1e300) is no table, and is never cast.
      if (n.is_number()) {
        // The fraction is dropped before the range test: 3.7 counts as table 3.
        const double d = std::trunc(n.get<double>());
        if (d >= INT32_MIN && d <= INT32_MAX) del.insert(static_cast<int64_t>(d));
      }
      if (n.is_string()) {
        int64_t v = 0;
        const std::string s = n.get<std::string>();
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Text counts only when all of it is a number: "4" is table 4, "4a" is none.
        if (ec == std::errc() && p == s.data() + s.size()) del.insert(v);
      }
    }
  json r = json::array();
  // With a range of 1 to 5 and the file {"a": [2, "4"]}, seller a gets ["2","4"], seller b gets an
  // empty list, and a request without a seller gets all five. Assigned numbers outside the range
  // are never answered.
  for (int32_t n = desde; n <= hasta; ++n)
    if (!conAsignaciones || idVendedor.empty() || del.count(n)) r.push_back(std::to_string(n));
  return r.dump();
}

// The body is stored as received, without being parsed, and replaces the earlier labels file.
std::string EndpointEtiquetasJson(const std::string& cuerpo) {
  GuardarArchivoApp(ArchivoEtiquetas(), cuerpo);
  return cuerpo;
}

std::string EndpointInventarioProductos(const std::string& cuerpo) {
  ComprobarTamano(cuerpo);
  const std::time_t ahora = std::time(nullptr);
  std::tm l{};
  // The reentrant form fills a local structure, since requests may be handled on several threads.
  localtime_r(&ahora, &l);
  char sello[32];
  std::strftime(sello, sizeof sello, "%y-%m-%d_%H-%M-%S", &l);
  const std::string base = PrefijoInventario() + sello;
  const std::string temporal = Temporal(base);
  EscribirTodo(temporal, cuerpo);
  // A hard link takes the name only when it is free: two counts of one
  // second both stay, the second under "_2".
  for (int n = 1; n < 1000; ++n) {
    const std::string nombre = base + (n == 1 ? "" : "_" + std::to_string(n)) + ".json";
    if (::link(temporal.c_str(), nombre.c_str()) == 0) {
      std::error_code ec;
      // Both names point to the same file by now, so removing the temporary one leaves the count
      // under its final name.
      fs::remove(temporal, ec);
      return cuerpo;
    }
    // Only a taken name is worth another number; any other error would repeat, so the loop ends
    // and the count is reported as not saved.
    if (errno != EEXIST) break;
  }
  std::error_code ec;
  fs::remove(temporal, ec);
  throw Exception("No se pudo guardar el inventario");
}

// Names are matched to handlers here and nowhere else in this code, so a new handler answers
// nothing until it is added.
void RegistrarRutasCatalogoHTTP() {
  RegistrarManejadorGET("empresas", Empresas);
  RegistrarManejadorGET("buscarEmpresaPorDominio", EmpresaPorDominio);
  RegistrarManejadorGET("buscarSucursalesPorDominio",
                        [](TTCPHttpThrd&, TListaConsulta&) { return TextoDeFilas(FilasTabla("Sucursales"), false); });
  RegistrarManejadorGET("buscarTurnosPorDominioSucursal", [](TTCPHttpThrd&, TListaConsulta&) {
    // A fixed answer that reads no table: a single unnamed shift, open every day from 00:00 to
    // 23:59.
    return std::string(
        R"([{"sdescripcion":"","blunes":"T","bmartes":"T","bmiercoles":"T","bjueves":"T","bviernes":"T","bsabado":"T","bdomingo":"T","shoradesde":"00:00","shorahasta":"23:59"}])");
  });
  RegistrarManejadorGET("buscarFamiliasPorDominio", FamiliasPorDominio);
  RegistrarManejadorGET("buscarPromocionesPorDominio", PromocionesPorDominio);
  RegistrarManejadorGET("buscarOpcionalesPorProducto", OpcionalesPorProducto);
  RegistrarManejadorGET("buscarProductosPorDominio", ProductosPorDominio);
  RegistrarManejadorGET("buscarPedidosItems", PedidosItems);
  RegistrarManejadorGET("validateLogin", ValidateLogin);
  RegistrarManejadorGET("asignarmesas",
                        [](TTCPHttpThrd&, TListaConsulta& c) { return EndpointAsignarMesas(c.Valor("idvendedor")); });
  RegistrarManejadorPOST("productos", EndpointProductosPost);
  RegistrarManejadorPOST("informarprecios", EndpointInformarPrecios);
  RegistrarManejadorPOST("informarcodigosdebarras", EndpointInformarCodigosDeBarras);
  // This route and the next store hilo's CuerpoSolicitud and ignore the body argument that the
  // other POST handlers parse.
  RegistrarManejadorPOST("etiquetasjson",
                         [](TTCPHttpThrd& h, const std::string&) { return EndpointEtiquetasJson(h.CuerpoSolicitud); });
  RegistrarManejadorPOST("inventarioproductos",
                         [](TTCPHttpThrd& h, const std::string&) { return EndpointInventarioProductos(h.CuerpoSolicitud); });
}
