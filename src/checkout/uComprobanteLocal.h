#pragma once
// The rows of one voucher, written to the local database as one unit.
//
// The saving steps of the checkout gather the statements of a voucher (its
// Ventas row, its VentasItems and Ventasstock rows, the Productos.rStock
// updates and its MovCaja rows) into one TTransaccionComprobante and
// Confirmar runs them all inside BEGIN IMMEDIATE on the connection of the
// call (data/uConexion.h), holding the process-wide write lock: they commit
// together or not at all. A process killed half-way leaves nothing of the
// voucher (SQLite's journal undoes the open transaction at the next open).
//
// Values are always bound; each distinct statement text is prepared once
// per Confirmar and bound again for every row that uses it.
//
// LeerFilasComprobante is the read the saving steps use beside it (the
// voucher number, the recipe compositions, the movement type): bound values,
// the connection of the call, a locked database retried.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/uRegistroGenerico.h"

class TTransaccionComprobante {
 public:
  // Adds one statement. `tabla` names the table it writes (for the log and
  // the observer); `prefijoError` is put before SQLite's message when this
  // statement fails ("No se puede Agregar VentaItem: "). A statement given
  // `sinFilas` must change at least one row: when it changes none the whole
  // transaction is rolled back and Exception(sinFilas) raised (a state
  // change another station made first).
  void Agregar(TSentenciaSQL sentencia, std::string tabla, std::string prefijoError, std::string sinFilas = {});
  size_t Cantidad() const { return pendientes_.size(); }
  bool Vacia() const { return pendientes_.empty(); }
  // The tables of the statements gathered so far, in order.
  std::vector<std::string> Tablas() const;
  // Forgets every statement gathered (nothing was written).
  void Descartar() { pendientes_.clear(); }

  // Runs every statement in order inside one transaction and commits it.
  // On any failure the transaction is rolled back, the statements are kept
  // (a later call may try again) and Exception is raised with the failing
  // statement's prefix + the database's message (or the failure to begin or
  // commit). On success the list is emptied. A locked database at the start
  // or at the commit is retried as the runners do.
  void Confirmar();

  // Called, when set, just before each statement runs inside the open
  // transaction, with its table. For diagnostics and for the tests that
  // stop the process half-way through a voucher.
  std::function<void(const std::string& tabla)> AntesDeSentencia;

 private:
  struct TPendiente {
    TSentenciaSQL sentencia;
    std::string tabla;
    std::string prefijoError;
    std::string sinFilas;
  };
  std::vector<TPendiente> pendientes_;
};

// The rows of a query with bound values, each row one value per column
// (integers as Entero, reals as Real, texts as Texto, NULL as Nulo). Raises
// "Error al leer <tabla>: " + the database's message on failure.
std::vector<std::vector<TValor>> LeerFilasComprobante(const std::string& tabla, const std::string& sql,
                                                      const TParametrosSQL& parametros);
