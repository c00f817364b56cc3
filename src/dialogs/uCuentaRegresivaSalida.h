#pragma once
// The kiosk exit countdown's count: total and remaining seconds and the
// text shown under the question. TfrmTimer (dialogs/screens) ticks it once a
// second and chooses "Apagar" when it reaches 0.
#include <string>

class TCuentaRegresivaSalida {
 public:
  // total := remaining := segundos.
  void SetSegundos(int segundos);
  // One second less; true when the count has run out (0 or less).
  bool Tick();
  int Total() const { return total_; }
  int Restantes() const { return restantes_; }
  // "El sistema se apagará automaticamente en N segundos." (no singular).
  std::string Texto() const;

 private:
  int total_ = 0;
  int restantes_ = 0;
};
