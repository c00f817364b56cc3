#pragma once
// The condition part of a back-office list query: each condition added in
// turn, the first joined with " WHERE " and every later one with " AND ",
// each carrying the values it binds. Search texts, ids, day and hour counts
// are always bound; only column names written by the caller reach the text.
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "data/uRegistroGenerico.h"

class TCondicionesLista {
 public:
  // A condition with its "?" markers and the values they take, in order.
  void Agregar(const std::string& condicion, std::vector<TValor> valores = {});
  // `columna` LIKE "%texto%" (nothing for an empty text).
  void AgregarBusqueda(const std::string& columna, const std::string& texto);
  // One parenthesised group: any of the columns LIKE "%texto%" (nothing for
  // an empty text).
  void AgregarBusquedaEn(const std::vector<std::string>& columnas, const std::string& texto);
  // A moment `columna` (a stored ISO text), taken in local time, later than
  // `ahora` (ISO UTC) minus n hours or days; with `oNulo` a null moment also
  // passes. `anterior` turns it into "earlier than".
  void AgregarDesde(const std::string& columna, const std::string& ahora, int n, bool horas, bool oNulo = false,
                    bool anterior = false);
  // "EXISTS (SELECT 1 FROM <desde> WHERE ...)" with the inner conditions
  // and their values: a related row exists.
  void AgregarExiste(const std::string& desde, const TCondicionesLista& interna);
  // " WHERE a AND b ..." or "" when no condition was added.
  const std::string& Texto() const { return texto_; }
  // The values, numbered from the first marker.
  TParametrosSQL Parametros() const;
  // SELECT + conditions + ORDER BY as one statement.
  TSentenciaSQL Sentencia(const std::string& select, const std::string& orden) const;

 private:
  std::string texto_;
  std::vector<TValor> valores_;
};

// The moment a day or hour limit counts back from: "now" as ISO UTC text
// (FechaAISO of Now()); tests set their own moment in the filters instead.
std::string AhoraISO();
// The SQLite modifier text of n hours or days back: "-24 hours", "-3 days".
std::string ModificadorAtras(int n, bool horas);
// The SQL expression of a moment "taken in local time": the stored ISO UTC
// text converted with SQLite's 'localtime' modifier.
std::string MomentoLocal(const std::string& columna);

// Whether a selection mark (Seleccionado) holds 1.
bool EstaMarcado(const TValor& v);
// Whether the table's rows are written locally by its sync kind (0, 2, 3 or
// no Modelos row), not through the cloud (1).
bool EsTablaLocal(const std::string& tabla);
// ActualizarRegistro of the product at the working copy's current row (key
// id); what it raises comes back as the error text.
bool GuardarProductoCopia(TDataSet& copia, std::string& error);
