#include "data/uDatosVenta.h"

#include <charconv>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosTexto.h"
#include "core/uValidaciones.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

namespace {

// A single-quoted literal of the filter syntax, inner quotes doubled.
std::string Literal(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// The text as a 32-bit integer written back (leading zeros and "+" dropped);
// the text itself when it is no integer.
std::string PatronDeCodigo(const std::string& texto) {
  std::string_view v(texto);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int32_t n = 0;
  const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  std::string patron = (!v.empty() && ec == std::errc() && fin == v.data() + v.size()) ? std::to_string(n) : texto;
  if (!patron.empty() && patron.back() == '%') patron.back() = '*';
  return patron;
}

std::string PaisContexto() { return AMinusculas(RecortarBlancos(LocalPOS.sPais)); }

}  // namespace

void ArmarFiltroProductos(std::string& filtro, const std::string& texto, int32_t listaDePrecios) {
  filtro.clear();
  if (EsBlanco(texto)) return;

  std::string nombres;
  if (!EsCodigoEANValido(texto)) {
    std::vector<std::string> palabras;
    PartirTexto(" ", texto, palabras);
    for (const auto& p : palabras) {
      const std::string palabra = RecortarBlancos(p);
      if (palabra.empty()) continue;
      if (!nombres.empty()) nombres += " AND ";
      nombres += "(sNombre LIKE " + Literal("*" + palabra + "*") + ")";
    }
  }
  const std::string cabeza = nombres.empty() ? "(" : "((" + nombres + ") OR ";
  const std::string t = Literal(texto);
  filtro = cabeza + " sCodProducto = " + t + " OR sCodProducto LIKE " + Literal(PatronDeCodigo(texto)) +
           " OR sEan LIKE " + t + " OR sEan2 LIKE " + t + " OR sEan3 LIKE " + t + " OR sEan4 LIKE " + t +
           " OR sEan5 LIKE " + t + ") " + " AND bActivo <> " + Literal("F") + " AND DeletedON IS NULL";

  if (texto.front() == '*' || texto.back() == '*') filtro = "sCodProducto LIKE " + t + " AND DeletedON IS NULL";

  if (LocalPOS.bNoVerProductosConPrecioCero) {
    const std::string precio = listaDePrecios > 1 ? "rPrecioU" + std::to_string(listaDePrecios) : "rPrecioU";
    filtro += " AND ((" + precio + "<> 0) OR (sTipoProducto <> 'P' AND sTipoProducto <> 'I' AND sTipoProducto <> 'R'))";
  }
}

namespace {

std::string IdCajaAbierta() {
  return ObtenerValorTabla("id", "Cajas", "fCierre IS NULL AND idPV = ? ORDER BY datetime(fInicio) DESC",
                           {TParametroSQL(1, TValor::Entero(LocalPOS.IdPVActual))});
}

}  // namespace

void ObtenerIdCajaAbierta(std::string& id) {
  id = IdCajaAbierta();
  if (!id.empty()) return;
  // The box is opened only while the point of sale still has none, checked
  // by the INSERT itself: another station of this point of sale that opened
  // one after the read above keeps the only open box, and it is read again.
  std::string nueva, error;
  const TSentenciaSQL s = SentenciaAperturaSiNoHayCaja(nueva, Currency(), Now());
  if (!EjecutarQuery("Cajas", s.Texto, s.Parametros, error)) {
    id = "-1";
    throw Exception(error);
  }
  id = IdCajaAbierta();
  if (id.empty()) {
    id = "-1";
    throw Exception("Error abriendo la caja.");
  }
}

TSentenciaSQL SentenciaNuevaCaja(std::string& id, Currency saldoInicial, TDateTime inicio) {
  id = NuevoGUID();
  TParametrosSQL parametros = {
      {1, TValor::Texto(id)},
      {2, TValor::Entero(LocalPOS.IdPVActual)},
      {3, TValor::Texto(FechaAISO(inicio))},
      {4, TValor::Real(saldoInicial.ToDouble())},
      {5, TValor::Texto(LocalPOS.lastuser)},
  };
  const auto tieneColumna = [](const char* c) {
    return ObtenerValorTablaInt("count(*)", "pragma_table_info('Cajas')", "lower(name) = lower(?)",
                                {TParametroSQL(1, TValor::Texto(c))}) > 0;
  };
  // The company and the running totals of a new box. The table's own layout
  // and the cloud's model make them NOT NULL, so a box opened without them
  // could not be stored and every checkout after it failed; a table made
  // without some of them (an older layout) just does not get them, and no
  // box is given a blank company (before a company is known the table's
  // own default or refusal stands).
  std::string extras, valores;
  if (!LocalPOS.idEmpresa.empty() && tieneColumna("idEmpresa")) {
    extras += ", idEmpresa";
    valores += ", ?";
    parametros.emplace_back(6, TValor::Texto(LocalPOS.idEmpresa));
  }
  for (const char* c : {"rTotEfectivo", "rTotTarjetas", "rTotACredito", "rTotMovCaja", "rDiferencia"}) {
    if (!tieneColumna(c)) continue;
    extras += std::string(", ") + c;
    valores += ", 0";
  }
  return {"INSERT INTO Cajas (id, idPV, fInicio, fCierre, rSaldoInicial, rEntradas, rSalidas, rSaldoFinal, "
          "sOperadorApertura, sOperadorCierre" +
              extras + ") VALUES (?, ?, ?, NULL, ?, 0, NULL, NULL, ?, NULL" + valores + ")",
          parametros};
}

TSentenciaSQL SentenciaAperturaSiNoHayCaja(std::string& id, Currency saldoInicial, TDateTime inicio) {
  TSentenciaSQL s = SentenciaNuevaCaja(id, saldoInicial, inicio);
  // "INSERT ... VALUES (...)" becomes "INSERT ... SELECT ... WHERE NOT
  // EXISTS (an open box of the point of sale)". The point of sale is one
  // more plain "?" after the others (numbered and bound as the next one), so
  // both the document transaction and the query runner bind it.
  const size_t valores = s.Texto.rfind(" VALUES (");
  if (valores == std::string::npos || s.Texto.back() != ')') throw Exception("Error abriendo la caja.");
  s.Texto = s.Texto.substr(0, valores) + " SELECT " + s.Texto.substr(valores + 9, s.Texto.size() - valores - 10) +
            " WHERE NOT EXISTS (SELECT 1 FROM Cajas WHERE fCierre IS NULL AND idPV = ?)";
  s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, TValor::Entero(LocalPOS.IdPVActual));
  return s;
}

void AbrirNuevaCaja(std::string& id, Currency saldoInicial) {
  std::string error;
  const TSentenciaSQL s = SentenciaNuevaCaja(id, saldoInicial, Now());
  if (!EjecutarQuery("Cajas", s.Texto, s.Parametros, error)) {
    id = "-1";
    throw Exception(error);
  }
}

void ObtenerNombreIdFiscal(std::string& nombre) {
  static const struct {
    const char* pais;
    const char* titulo;
  } tabla[] = {
      {"argentina", "CUIT"}, {"bolivia", "NIT"},  {"chile", "RUT"},     {"colombia", "NIT"},
      {"ecuador", "RUC"},    {"españa", "CIF"},   {"mexico", "RFC/CURP"}, {"panama", "RUC"},
      {"paraguay", "RUC"},   {"perú", "RUC"},     {"peru", "RUC"},      {"uruguay", "RUT"},
      {"venezuela", "RIF"},
  };
  const std::string pais = PaisContexto();
  nombre = "CUIT";
  for (const auto& f : tabla)
    if (pais == f.pais) {
      nombre = f.titulo;
      return;
    }
}

void ObtenerNombreDocumento(std::string& nombre) { nombre = PaisContexto() == "mexico" ? "INE" : "DNI"; }

bool CondicionDiscriminaIVA(const std::string& condicion) {
  return AMayusculas(condicion).find("INSCRIPTO") != std::string::npos || PaisContexto() == "panama";
}
