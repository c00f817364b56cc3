#pragma once
// The work item of the upload of pending rows: it sends one row to the cloud
// record API and stores it back locally with its upload stamps
// (AgregarRegistroRemotoYLocal).
//
// The upload runs the item's Execute at once on its own thread
// (EjecutarAhora), one row after another, so the rows reach the cloud in the
// order they were selected; the item is a thread class all the same, and
// Start() runs it on a thread of its own for a caller that wants that.
//
// Tabla, Clave and Datos are set by the owner before each run and not touched
// while it lasts. Datos is not owned: the owner frees the one-row copy.
#include <atomic>
#include <string>

#include "platform/TThread.h"

class TDataSet;

class TPostThread : public TThread {
 public:
  // Created suspended.
  TPostThread();
  ~TPostThread() override;

  // Table of the row and the key column given to the cloud insert.
  std::string Tabla;
  std::string Clave;
  // A one-row in-memory table with the row to send; null sends nothing.
  TDataSet* Datos = nullptr;
  // True once a run has ended, successfully or not; cleared when a run starts.
  std::atomic<bool> Terminado{false};

  // Sends Datos's row with AgregarRegistroRemotoYLocal; its error text (the
  // failure is logged and recorded there) is dropped. Errors of the data set
  // itself are raised.
  void Enviar();

  // Runs Execute on the calling thread, to its end. An error of the send is
  // raised here, after Terminado has been set. Refused (Exception) while the
  // item runs as a thread of its own.
  void EjecutarAhora();

 protected:
  void Execute() override;
};
