/*
 * Builds the search and date conditions that the back-office tabs add to their queries, chooses
 * row colours and reads data set fields with null handling. The two condition helpers work as a
 * pair of SQL text and bound values: the caller's SQL must name :desde, :hasta and :busqueda just
 * as they are bound here. Nothing is kept between calls.
 */
#include "backoffice/uOficinaGrillas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "data/uExportar.h"
#include "platform/TDataSet.h"

namespace {

// A column name cannot be bound, so it is checked before it is spliced into SQL. "sCuit" and
// "C.sCuit" pass; "", ".sCuit", "a.b.c" and anything with a space or a quote do not.
bool EsNombreColumna(const std::string& c) {
  if (c.empty()) return false;
  int puntos = 0;
  for (char ch : c) {
    if (ch == '.') {
      if (++puntos > 1) return false;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  }
  return c.front() != '.' && c.back() != '.';
}

}  // namespace

std::string CondicionBusqueda(const std::string& columna, const std::string& texto, TParametrosSQL& parametros) {
  if (texto.empty()) return {};
  if (!EsNombreColumna(columna)) {
    LogError("CondicionBusqueda: columna de búsqueda no válida");
    return {};
  }
  // The text is bound, but % and _ typed by the user still act as LIKE wildcards.
  parametros.emplace_back("busqueda", TValor::Texto("%" + texto + "%"));
  return " AND " + columna + " LIKE :busqueda";
}

void ParametrosRangoFechas(TDateTime desde, TDateTime hasta, TParametrosSQL& parametros) {
  parametros.emplace_back("desde", TValor::Texto(FechaAISO(std::floor(desde))));
  // A pick of 45000.75 ends at 45000.999999, just under a tenth of a second before midnight, so
  // the whole last day is included.
  parametros.emplace_back("hasta", TValor::Texto(FechaAISO(std::floor(hasta) + 0.999999)));
}

int32_t AlturaFiltroSiguiente(int32_t actual, double escala) {
  // Both heights go through the same truncation, so the comparison with `actual` holds at odd
  // scales: at 1.25 they are 50 and 118.
  const auto escalado = [escala](int v) { return static_cast<int32_t>(v * escala); };
  return actual == escalado(40) ? escalado(95) : escalado(40);
}

Currency SaldoAbierto(const std::string& sCondVenta, Currency rTotBruto, std::optional<Currency> rTotSaldo) {
  if (sCondVenta == "CDO") return Currency();
  return rTotSaldo.value_or(rTotBruto);
}

TEstiloFila EstiloFilaVenta(const std::string& idTipoDoc, const std::string& sCondVenta, Currency rTotBruto,
                            std::optional<Currency> rTotSaldo, const std::string& bAnulado, bool seleccionada) {
  TEstiloFila e;
  e.ColorMarcador = idTipoDoc.find("NC") != std::string::npos ? kColorMarcadorNC : kColorMarcadorVenta;
  if (seleccionada) return e;
  if (sCondVenta != "CDO") {
    const Currency saldo = rTotSaldo.value_or(rTotBruto);
    // With a total of 100, a balance of 100 is red, 40 is yellow and 0 is green. The full balance
    // is tested first, so a voucher with total 0 and balance 0 is red.
    if (saldo == rTotBruto)
      e.ColorTexto = kColorRojo;
    else if (rTotBruto > saldo && saldo > Currency())
      e.ColorTexto = kColorAmarillo;
    else if (saldo == Currency())
      e.ColorTexto = kColorVerde;
    e.Negrita = true;
  }
  // Comes after the balance rules because it has to undo the bold they set.
  if (bAnulado == "T") {
    e.Tachado = true;
    e.Negrita = false;
  }
  return e;
}

std::vector<std::string> CargoComboTipos() {
  std::vector<std::string> r;
  for (const auto& f : LeerFilasComprobante(
           "Operadores", "SELECT sOperador FROM Operadores WHERE sOperador IS NOT NULL ORDER BY sOperador", {}))
    r.emplace_back(f[0].texto());
  return r;
}

bool ExportarTablaOficina(TDataSet& tabla, const std::string& archivo, const std::vector<std::string>& columnas) {
  if (!tabla.Active() || tabla.IsEmpty()) return false;
  ExportarDatasetAPlanilla(tabla, archivo, columnas);
  return true;
}

std::optional<Currency> ImporteCampoNulo(const TDataSet& d, const std::string& campo) {
  // A missing column and a null value give the same answer.
  const TField* f = d.FindField(campo);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  const TValor& v = f->Value();
  if (v.tipo() == TValor::Tipo::Entero) return Currency::FromInt(v.entero());
  if (v.tipo() == TValor::Tipo::Real) return Currency::FromDouble(v.real());
  return f->AsCurrency();
}

Currency ImporteCampo(const TDataSet& d, const std::string& campo) {
  return ImporteCampoNulo(d, campo).value_or(Currency());
}

std::string TextoCampo(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}
