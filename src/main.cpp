// Kestrova: point of sale. The start-up and its order live in
// shell/uArranque.h.
#include "shell/uArranque.h"

int main(int argc, char** argv) {
  int codigo = 0;
  {
    TArranque arranque(argc, argv);
    codigo = arranque.Ejecutar();
  }
  return codigo;
}
