#pragma once
// What the scale screens reach above their library: the computer's serial
// ports (the shell's enumeration) and the scale synchronisation screen that
// "Multiples Balanzas" opens. Installed by the composition root
// (shell/enlaces/uEnlacesArranque.h); an empty member lists no port and opens
// nothing.
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TDataSet;

struct TEnlacesBalanzas {
  // The serial ports, in the order the platform lists them.
  std::function<std::vector<std::string>()> PuertosSerie;
  // Opens the scale synchronisation screen over `owner` on a copy of the
  // product table `productos`.
  std::function<void(QWidget* owner, TDataSet& productos)> MultiplesBalanzas;
};
extern TEnlacesBalanzas EnlacesBalanzas;
