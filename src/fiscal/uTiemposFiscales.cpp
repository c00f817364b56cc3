#include "fiscal/uTiemposFiscales.h"

#include <chrono>
#include <thread>

TTiemposFiscales TiemposFiscales;

void EsperarMs(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
