#include "data/api/uPostThread.h"

#include "data/api/uClienteApi.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"

TPostThread::TPostThread() : TThread(true) {}

TPostThread::~TPostThread() {
  // Execute reads this class's members: a started item must end before they
  // go (returns at once when it never started).
  Terminate();
  WaitFor();
}

void TPostThread::Enviar() {
  std::string error;
  AgregarRegistroRemotoYLocal(Tabla, Clave, *Datos, error);
}

void TPostThread::Execute() {
  Terminado.store(false);
  try {
    if (Datos != nullptr) Enviar();
  } catch (...) {
    Terminado.store(true);
    throw;
  }
  Terminado.store(true);
}

void TPostThread::EjecutarAhora() {
  if (Started() && !Finished()) throw Exception("El envío del registro ya está en curso");
  Execute();
}
