#include "data/uInsertarDesdeJson.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatos.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosApi.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"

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

// Compares the downloaded price with the stored one and notes a change. Any
// failure here is dropped: the price is written all the same.
void VerificarPrecio(const ordered_json& fila, double precio, std::string& CambiosDePrecio) {
  try {
    const std::string id = MiembroComoTexto(fila, "id");
    const double local = ObtenerValorTablaReal("rPrecioU", "Productos", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
    if (precio == local) return;
    CambiosDePrecio += LineaCambioDePrecio(MiembroComoTexto(fila, "scodproducto"), MiembroComoTexto(fila, "snombre"),
                                           precio);
  } catch (const std::exception&) {
  }
}

std::string PrimeraFamilia() { return ObtenerValorTabla("min(sFamilia) as sFamilia", "Familias", ""); }

}  // namespace

std::string LineaCambioDePrecio(const std::string& codigo, const std::string& nombre, double precio) {
  std::string producto = TruncarConPuntos(codigo + " - " + nombre, 35);
  const size_t largo = CaracteresUTF8(producto);
  if (largo < 35) producto.append(35 - largo, ' ');

  const int decimales = std::clamp(LocalPOS.iCantidadDecimales, 0, 4);
  const int ancho = 11 - decimales;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, precio, std::chars_format::fixed, decimales);
  std::string numero = r.ec == std::errc() ? std::string(buf, r.ptr) : TextoNumero(precio);
  for (char& c : numero)
    if (c == '.') c = SeparadorDecimal();
  if (numero.size() < static_cast<size_t>(ancho)) numero.insert(0, static_cast<size_t>(ancho) - numero.size(), ' ');
  return producto + LocalPOS.sSimboloMoneda + numero + "\n";
}

TInsertDesdeJson ObtenerInsertDesdeJson(const std::string& tabla, const ordered_json& fila,
                                        std::string& CambiosDePrecio) {
  TInsertDesdeJson r;
  r.Estructura = std::make_shared<const TEstructuraLocal>(LeerEstructuraEnStringList(tabla));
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

  for (const TColumnaLocal& c : r.Estructura->Columnas) {
    const auto it = fila.find(c.Minusculas);
    if (it == fila.end()) continue;
    const ordered_json& v = *it;
    const std::string& col = c.Minusculas;
    if (v.is_null()) {
      if (col == "insertedon" || col == "updatedon")
        agregarTexto(c, FechaAISO(Now()));
      else if (t == "FAMILIAS" && col == "sfamilia")
        agregarTexto(c, "---");
      else if (t == "PRODUCTOS" && col == "sfamilia")
        agregarTexto(c, PrimeraFamilia());
      else if (t == "CLIENTES" && col == "ilistadeprecios")
        agregarTexto(c, "1");
    } else if (v.is_number()) {
      const double numero = v.get<double>();
      if (t == "PRODUCTOS" && col == "rpreciou") VerificarPrecio(fila, numero, CambiosDePrecio);
      std::string literal = TextoNumero(numero);
      TValor valor = ValorNumero(literal);
      agregar(c, std::move(valor), std::move(literal));
    } else if (v.is_string()) {
      const std::string& texto = v.get_ref<const std::string&>();
      if (texto.empty() && t == "FAMILIAS" && col == "sfamilia")
        agregarTexto(c, "---");
      else if (texto.empty() && t == "PRODUCTOS" && col == "sfamilia")
        agregarTexto(c, PrimeraFamilia());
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
    nombres += CitarIdentificador(r.Columnas[i]->Minusculas);
    literales += r.Literales[i];
  }
  SQL = std::string(reemplazar ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + CitarIdentificador(tabla) + " (" +
        nombres + ") VALUES (" + literales + ")";
}

bool GuardarFilaDesdeJson(const std::string& tabla, const ordered_json& fila, std::string& CambiosDePrecio,
                          std::string& error) {
  const TInsertDesdeJson r = ObtenerInsertDesdeJson(tabla, fila, CambiosDePrecio);
  const TSentenciaSQL s = ArmarInsertarOActualizar(*r.Estructura, r.Columnas, r.Valores);
  return EjecutarQuery(tabla, s.Texto, s.Parametros, error);
}
