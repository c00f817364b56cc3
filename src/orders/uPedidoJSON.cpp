/*
 * Turns a station's order into JSON text, and reads loosely typed order JSON into local table
 * rows. Writing goes from PedidoEstacionAJson through JsonATexto. Reading rests on TextoMiembro
 * and NumeroMiembro, which accept a value as string or number; CopiarMiembrosAFila uses them to
 * fill a row according to each column's type. Rows are filled here but not saved.
 */
#include "orders/uPedidoJSON.h"

#include <cmath>
#include <cstdio>

#include "data/uRegistrosLocales.h"
#include "orders/uFilasPedido.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

ordered_json Importe(Currency c) { return JsonImporte(c); }

// Goes by fragments of the declared type, so BIGINT and DOUBLE PRECISION both count.
// CopiarMiembrosAFila treats a column with none of them as text.
bool EsColumnaNumerica(const TColumnaLocal& c) {
  for (const char* t : {"REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL", "CURRENCY", "MONEY", "INT"})
    if (c.Tipo.find(t) != std::string::npos) return true;
  return false;
}

bool EsColumnaEntera(const TColumnaLocal& c) { return c.Tipo.find("INT") != std::string::npos; }

std::optional<double> LeerNumero(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t usados = 0;
  try {
    const double d = std::stod(s, &usados);
    // The whole text must be the number: 12abc stops after 2 characters and is refused, as are nan
    // and inf, which std::stod does parse. Its exceptions also end as no value.
    if (usados == s.size() && std::isfinite(d)) return d;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

ordered_json PedidoEstacionAJson(const TPedidoEstacion& p) {
  // Table 7 is written as the text 7 with itipo 1; table 0 means no table and gives itipo 0.
  const bool mesa = p.imesa != 0;
  ordered_json pedido = ordered_json::object();
  pedido["id"] = p.id;
  pedido["idempresa"] = p.idempresa;
  if (p.idcliente) pedido["idcliente"] = *p.idcliente;
  pedido["imesa"] = std::to_string(p.imesa);
  pedido["fcarga"] = p.ahora;
  pedido["rtotneto"] = Importe(p.rtotneto);
  pedido["rtotdescuento"] = Importe(p.rtotdescuento);
  pedido["rtotimpuestos"] = Importe(p.rtotimpuestos);
  pedido["rtotbruto"] = Importe(p.rtotbruto);
  if (p.idvendedor) pedido["idvendedor"] = *p.idvendedor;
  pedido["scondventa"] = "CDO";
  pedido["scondpago"] = "EFE";
  pedido["banulado"] = "F";
  pedido["itipo"] = mesa ? 1 : 0;
  pedido["iestado"] = p.iestado;
  pedido["iorigen"] = 2;
  pedido["soperadormodificacion"] = p.soperadormodificacion;
  pedido["fmodificacion"] = p.ahora;
  // A leyenda SIN SAL with no quantity becomes LEYENDA=1 X SIN SAL; without a leyenda the member
  // is left out.
  if (!p.leyenda.empty())
    pedido["sobservacion"] = "LEYENDA=" + (p.cantidadLeyenda.empty() ? std::string("1") : p.cantidadLeyenda) + " X " +
                             p.leyenda;
  const std::string usuario = ExtraerUsuario(p.soperadormodificacion);
  ordered_json items = ordered_json::array();
  for (const TLineaPedidoEstacion& l : p.items) {
    ordered_json i = ordered_json::object();
    i["id"] = l.id;
    i["idpedido"] = p.id;
    i["idempresa"] = p.idempresa;
    i["idnumlinea"] = l.idnumlinea;
    i["idproducto"] = l.idproducto;
    i["scodproducto"] = l.scodproducto;
    i["stipoproducto"] = l.stipoproducto;
    i["snombre"] = l.snombre;
    i["sconcepto"] = "";
    i["iestado"] = 4;
    i["fcarga"] = p.ahora;
    i["rcantidad"] = l.rcantidad;
    i["rpreciou"] = Importe(l.rpreciou);
    i["rneto"] = Importe(l.rneto);
    i["rdescuentos"] = Importe(l.rdescuentos);
    i["rimpuestos"] = Importe(l.rimpuestos);
    i["rporciva"] = l.rporciva;
    i["rporcdgr"] = l.rporcdgr;
    i["rtotal"] = Importe(l.rtotal);
    i["rcostou"] = Importe(l.rcostou);
    i["idfamilia"] = "";
    i["soperadorcreacion"] = usuario;
    i["fcreacion"] = p.ahora;
    i["soperadormodificacion"] = "";
    i["fmodificacion"] = "";
    i["insertedon"] = p.ahora;
    i["updatedon"] = "";
    i["deletedon"] = "";
    items.push_back(std::move(i));
  }
  ordered_json r = ordered_json::object();
  r["param_codigo"] = p.param_codigo;
  r["param_idvendedor"] = p.param_idvendedor;
  r["pedido"] = std::move(pedido);
  r["items"] = std::move(items);
  return r;
}

std::string TextoPedidoEstacion(const TPedidoEstacion& p) {
  return JsonATexto(PedidoEstacionAJson(p), FormatoNumerosJson::TodosCuatroDecimales);
}

std::string TextoLiberacionMesa(const std::string& codigo, const std::string& idVendedor, int mesa) {
  ordered_json r = ordered_json::object();
  r["param_codigo"] = codigo;
  r["param_idvendedor"] = idVendedor;
  r["imesa"] = mesa;
  return JsonATexto(r, FormatoNumerosJson::TodosCuatroDecimales);
}

TErrorRespuestaPedido ErrorRespuestaPedido(const std::string& respuesta) {
  // These are exact matches, spacing included, anywhere in the reply. Ninguno therefore means none
  // of the three known errors, not that the order was accepted.
  if (respuesta.find(R"({"error": "no se puede actualizar el registro local"})") != std::string::npos)
    return TErrorRespuestaPedido::RegistroLocal;
  if (respuesta.find(R"({"error": "Cantidad menor de un producto que en el pedido original."})") != std::string::npos)
    return TErrorRespuestaPedido::CantidadMenor;
  if (respuesta.find(R"({"error": "Faltante de items del pedido original."})") != std::string::npos)
    return TErrorRespuestaPedido::FaltanItems;
  return TErrorRespuestaPedido::Ninguno;
}

// Unwraps a list whose brackets were put in quotes: "sopcionales":"["12"]"}]} becomes
// "sopcionales":["12"]}]}. Each replacement touches the first match only, and a text without
// either pattern comes back unchanged.
std::string RepararSopcionales(std::string texto) {
  const auto reemplazar = [&texto](const std::string& de, const std::string& a) {
    const size_t p = texto.find(de);
    if (p != std::string::npos) texto.replace(p, de.size(), a);
  };
  reemplazar(R"("sopcionales":"[")", R"("sopcionales":[")");
  reemplazar(R"("]"}]})", R"("]}]})");
  return texto;
}

std::vector<std::string> LeerSopcionales(const ordered_json& linea) {
  std::vector<std::string> r;
  if (!linea.is_object() || !linea.contains("sopcionales")) return r;
  ordered_json lista = linea["sopcionales"];
  // The list may come as an array or as a string holding its JSON. A string that does not parse
  // gives no add-ons rather than an error.
  if (lista.is_string()) {
    const std::optional<ordered_json> dentro = IntentarTextoAJson(lista.get<std::string>());
    if (!dentro) return r;
    lista = *dentro;
  }
  if (!lista.is_array()) return r;
  // Numeric ids become text, null and empty ones are dropped, and repeated ones are kept in their
  // order.
  for (const auto& e : lista) {
    const std::string id = TextoMiembro(e);
    if (!id.empty()) r.push_back(id);
  }
  return r;
}

std::string TextoMiembro(const ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A whole float loses its decimals, so 7.0 gives 7, while 2.5 gives 2.5000. Below 1e15 the
    // conversion to int64_t is exact.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", d);
    return b;
  }
  return JsonATexto(v);
}

std::optional<double> NumeroMiembro(const ordered_json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return LeerNumero(v.get<std::string>());
  return std::nullopt;
}

int MesaDeMiembro(const ordered_json& v) {
  const std::string texto = TextoMiembro(v);
  const std::optional<double> n = LeerNumero(texto);
  // The range is checked before the cast, which is undefined for a double that int cannot hold.
  // 12.7 gives table 12; null, true and an empty text are errors, not table 0.
  if (!n || std::fabs(*n) > 2147483647.0) throw Exception("Número de mesa inválido: " + texto);
  return static_cast<int>(std::trunc(*n));
}

// The first match in the object's order wins. The pointer aims into objeto and is valid only while
// that object lives unchanged; a member holding null still gives a pointer.
const ordered_json* MiembroSinCaso(const ordered_json& objeto, const std::string& nombre) {
  if (!objeto.is_object()) return nullptr;
  const std::string m = AMinusculas(nombre);
  for (auto it = objeto.begin(); it != objeto.end(); ++it)
    if (AMinusculas(it.key()) == m) return &it.value();
  return nullptr;
}

// An exception halfway leaves the earlier members already copied into fila. Of two names differing
// only in case, the later one wins.
void CopiarMiembrosAFila(const ordered_json& objeto, TFilaPedido& fila, const TReglasCopia& reglas) {
  if (!objeto.is_object()) throw Exception("Se esperaba un objeto JSON para " + fila.Estructura().Tabla);
  for (auto it = objeto.begin(); it != objeto.end(); ++it) {
    const std::string nombre = AMinusculas(it.key());
    // Set before anything can fail on this member, so after an exception the caller can tell which
    // one it was.
    if (reglas.MiembroActual != nullptr) *reglas.MiembroActual = it.key();
    if (std::find(reglas.Omitir.begin(), reglas.Omitir.end(), nombre) != reglas.Omitir.end()) continue;
    const TColumnaLocal* c = fila.Estructura().Buscar(nombre);
    if (c == nullptr) {
      if (!reglas.Desconocido) throw Exception("Campo desconocido en " + fila.Estructura().Tabla + ": " + it.key());
      reglas.Desconocido(it.key());
      continue;
    }
    const ordered_json& v = it.value();
    if (v.is_null()) {
      fila.Poner(c->Nombre, TValor());
      continue;
    }
    if (EsColumnaNumerica(*c)) {
      std::optional<double> n = NumeroMiembro(v);
      // A whole-number column holds only what a 64-bit integer does: a
      // larger number is no value of it, not some other number.
      if (n && EsColumnaEntera(*c) && !(*n >= -9223372036854775808.0 && *n < 9223372036854775808.0)) n.reset();
      // An unreadable number such as abc either stops the copy or leaves the column with the value
      // it had, as NumeroInvalidoEsError says.
      if (!n) {
        if (reglas.NumeroInvalidoEsError)
          throw Exception("\"" + TextoMiembro(v) + "\" no es un valor numérico válido para " + c->Nombre);
        continue;
      }
      // Fractions are cut toward zero: 3.9 is stored as 3 and -3.9 as -3. The range check above
      // keeps this cast defined.
      if (EsColumnaEntera(*c))
        fila.PonerEntero(c->Nombre, static_cast<int64_t>(std::trunc(*n)));
      else
        fila.PonerNumero(c->Nombre, *n);
      continue;
    }
    fila.PonerTexto(c->Nombre, TextoMiembro(v));
  }
}

// The names are in lower case, the form in which CopiarMiembrosAFila looks members up in Omitir.
const std::vector<std::string>& ColumnasPropiasDelPedido() {
  static const std::vector<std::string> c = {"insertedon", "updatedon", "deletedon", "iorigen", "idempresa"};
  return c;
}
