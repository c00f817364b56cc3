#pragma once
// The stock recalculation dialog's logic, headless: which products each of
// the five choices recalculates, and how (one statement set for the whole
// choice, or one product at a time with progress and the name of the
// product that fails). The recalculation itself is data/uStock.h's.
//
// The form (stock/screens/uFormRecalcularStock.h) offers the choices and
// shows the progress.
#include <functional>
#include <string>

#include "platform/FechaHora.h"

// In the dialog's order; "Completo (Rápido)" is the one selected on opening.
enum class TOpcionRecalculo { Completo, CompletoRapido, ModificadosEn24hs, Favoritas, Familias };

// " WHERE Productos.id=" + the id as an SQL text literal (quotes doubled; a
// NUL byte ends the id), for one product's recalculation.
std::string FiltroProducto(const std::string& idProducto);

// What a run shows while it goes.
struct TProgresoRecalculo {
  // One-at-a-time: the number of products (the bar at 0, that maximum).
  std::function<void(int maximo)> Comenzar;
  // One product done; the dialog repaints here.
  std::function<void()> Paso;
  // Set choices: the bar indeterminate (true) while the statement set runs.
  std::function<void(bool)> Indeterminado;
};

struct TResultadoRecalculo {
  bool Correcto = true;
  int Recalculados = 0;      // products done one at a time
  std::string Mensaje;       // "No se puede recalcular stock del producto: " + name
  std::string Titulo;        // the error box's caption ("" for the family choice)
};

// Runs the choice. `idFamilia` is the chosen family ("" when the family
// list is empty: nothing is recalculated). `ahora` is the moment the
// 24-hour choice counts back from. Only CompletoRapido stores the moment of
// the calculation. Never raises for a failing recalculation (the result
// says it); a failing product list is logged and recalculates nothing.
TResultadoRecalculo EjecutarRecalculo(TOpcionRecalculo opcion, const std::string& idFamilia,
                                      const TProgresoRecalculo& progreso, TDateTime ahora);
