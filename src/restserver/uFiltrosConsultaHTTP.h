#pragma once
// How the GET API turns a query list into a filter and rows into JSON, and
// the generic table routes built on both (rows of one table by query, the
// synchronisation summary "dml").
//
// A filter names only columns the table's schema has (the query's name is
// matched against the schema and the schema's spelling goes into the SQL);
// every value is bound as a parameter, never spliced. A name that is no
// column of the table raises, so the router answers 500. A filter on a
// column that its route never answers (a seller's pairing code, an
// operator's password) is answered 400 and counted against the caller's
// address by the guard of wrong secrets.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "restserver/uRutasHTTP.h"

class TDataSet;

// A WHERE condition ("" for none) and the values it binds (":f1", ":f2"...).
struct TCondicionConsulta {
  std::string Texto;
  TParametrosSQL Parametros;
  // Appends "<sql> ..." joined by `union_` (" AND " / " OR "); `valores` are
  // bound in order to the next names, which the caller writes as "?" in sql.
  void Agregar(const std::string& sql, const std::vector<std::string>& valores, const char* union_ = " AND ");
};

// The columns of a local table as its schema spells them ("" table: none).
std::vector<std::string> ColumnasDeTabla(const std::string& tabla);

// A query value without the single quotes that enclose it, when it arrives
// quoted ('x' -> x).
std::string ValorDeConsulta(const std::string& valor);

// name = value for each pair, joined with AND (the pair "fecha" left out) or
// with OR (every pair); `clave`, when given, adds id = clave the same way.
TCondicionConsulta ArmarWhereDesdeParametros(const TListaConsulta& lista, const std::string& tabla,
                                             const std::string& clave = "");
TCondicionConsulta ArmarWhereODesdeParametros(const TListaConsulta& lista, const std::string& tabla,
                                              const std::string& clave = "");

// Dataset JSON. Each row as an object: lower-case column names; texts of a
// declared length as strings, long texts only `conMemo`, integers as numbers,
// reals as strings of six decimals with "." ("12.500000"); other kinds left
// out. (The query list is the router's own, ListaDeConsulta.) `columnas`, when not empty, names the members in answer order (texts
// of any length then included).
std::vector<nlohmann::ordered_json> FilasComoJSON(TDataSet& ds, bool conMemo,
                                                   const std::vector<std::string>& columnas = {});
// Rows as the answer text, formatted with two-space indentation: an array,
// or with `unico` the first row alone and {"error":404} for none.
std::string TextoDeFilas(const std::vector<nlohmann::ordered_json>& filas, bool unico);
// A real as dataset JSON writes it.
std::string RealComoTexto(double v);

std::string DataSetToJSONArrayConMemo(TDataSet& ds, bool unico);
std::string DataSetColumnasToJSONArray(TDataSet& ds, const std::vector<std::string>& columnas, bool unico);

// Opens `sql` with its bound values on the caller's thread connection;
// raises when it cannot be opened.
void AbrirConsulta(class TSQLQuery& q, const std::string& sql, const TParametrosSQL& parametros = {});

// Registers the generic table routes and "dml".
void RegistrarRutasTablasHTTP();

// The table list of the synchronisation summary, in order.
const std::vector<std::string>& TablasResumenSincronizacion();
