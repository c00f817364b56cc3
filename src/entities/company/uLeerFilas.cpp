/*
 * Runs one SELECT with bound values and copies the whole result into memory as optional texts, so
 * the caller's rows outlive the query and connection they came from.
 */
#include "entities/company/uLeerFilas.h"

#include "data/uConexion.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"

std::vector<TFilaTexto> LeerFilas(const std::string& sql, const TParametrosSQL& parametros,
                                  const std::string& prefijo) {
  std::vector<TFilaTexto> filas;
  const auto fallo = EjecutarConReintentos([&] {
    filas.clear();  // a retried attempt starts over
    // Declared before the query that borrows its connection and transaction, so the query is
    // destroyed first, on an exception too.
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL(sql);
    AsignarParametros(q, parametros);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      TFilaTexto fila;
      fila.reserve(static_cast<size_t>(q.FieldCount()));
      for (int i = 0; i < q.FieldCount(); ++i) {
        const TField& f = q.Fields(i);
        fila.push_back(f.IsNull() ? std::nullopt : std::optional<std::string>(f.AsString()));
      }
      filas.push_back(std::move(fila));
    }
  });
  if (fallo) throw Exception(prefijo + *fallo);
  return filas;
}
