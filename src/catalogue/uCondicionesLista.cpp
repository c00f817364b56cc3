#include "catalogue/uCondicionesLista.h"

#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "platform/FechaHora.h"

void TCondicionesLista::Agregar(const std::string& condicion, std::vector<TValor> valores) {
  texto_ += (texto_.empty() ? " WHERE " : " AND ") + condicion;
  for (TValor& v : valores) valores_.push_back(std::move(v));
}

void TCondicionesLista::AgregarBusqueda(const std::string& columna, const std::string& texto) {
  if (texto.empty()) return;
  Agregar(columna + " LIKE ?", {TValor::Texto("%" + texto + "%")});
}

void TCondicionesLista::AgregarBusquedaEn(const std::vector<std::string>& columnas, const std::string& texto) {
  if (texto.empty() || columnas.empty()) return;
  std::string grupo = "(";
  std::vector<TValor> valores;
  for (const std::string& c : columnas) {
    grupo += (valores.empty() ? "" : " OR ") + c + " LIKE ?";
    valores.push_back(TValor::Texto("%" + texto + "%"));
  }
  Agregar(grupo + ")", std::move(valores));
}

void TCondicionesLista::AgregarDesde(const std::string& columna, const std::string& ahora, int n, bool horas,
                                     bool oNulo, bool anterior) {
  std::string c = MomentoLocal(columna) + (anterior ? " < " : " > ") + "datetime(?, 'localtime', ?)";
  if (oNulo) c = "(" + c + " OR " + columna + " IS NULL)";
  Agregar(c, {TValor::Texto(ahora), TValor::Texto(ModificadorAtras(n, horas))});
}

void TCondicionesLista::AgregarExiste(const std::string& desde, const TCondicionesLista& interna) {
  Agregar("EXISTS (SELECT 1 FROM " + desde + interna.texto_ + ")", interna.valores_);
}

TParametrosSQL TCondicionesLista::Parametros() const {
  TParametrosSQL p;
  p.reserve(valores_.size());
  for (size_t i = 0; i < valores_.size(); ++i) p.emplace_back(static_cast<int>(i + 1), valores_[i]);
  return p;
}

TSentenciaSQL TCondicionesLista::Sentencia(const std::string& select, const std::string& orden) const {
  return {select + texto_ + orden, Parametros()};
}

std::string AhoraISO() { return FechaAISO(Now()); }

std::string ModificadorAtras(int n, bool horas) {
  return "-" + std::to_string(n < 0 ? 0 : n) + (horas ? " hours" : " days");
}

std::string MomentoLocal(const std::string& columna) { return "datetime(" + columna + ", 'localtime')"; }

bool EstaMarcado(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Entero) return v.entero() == 1;
  if (v.tipo() == TValor::Tipo::Real) return v.real() == 1;
  return false;
}

bool EsTablaLocal(const std::string& tabla) {
  const int32_t tipo =
      ObtenerValorTablaInt("iTipoSincro", "Modelos", "idTabla = ?", {TParametroSQL(1, TValor::Texto(tabla))});
  return tipo == 0 || tipo == 2 || tipo == 3 || tipo == kSinValorEntero;
}

bool GuardarProductoCopia(TDataSet& copia, std::string& error) {
  try {
    return ActualizarRegistro("Productos", "id", copia, error);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}
