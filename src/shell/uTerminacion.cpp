#include "shell/uTerminacion.h"

#include <atomic>

namespace {
std::atomic<bool> gProgramaTerminando{false};
}  // namespace

void MarcarProgramaTerminando() { gProgramaTerminando = true; }
void DesmarcarProgramaTerminando() { gProgramaTerminando = false; }
bool ProgramaTerminando() { return gProgramaTerminando.load(); }
