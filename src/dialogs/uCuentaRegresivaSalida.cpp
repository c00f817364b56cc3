/*
 * Counts seconds down from a set total; Tick reports when they run out, and Texto words what is
 * left.
 */
#include "dialogs/uCuentaRegresivaSalida.h"

void TCuentaRegresivaSalida::SetSegundos(int segundos) { total_ = restantes_ = segundos; }

bool TCuentaRegresivaSalida::Tick() {
  --restantes_;
  return restantes_ <= 0;
}

std::string TCuentaRegresivaSalida::Texto() const {
  return "El sistema se apagará automaticamente en " + std::to_string(restantes_) + " segundos.";
}
