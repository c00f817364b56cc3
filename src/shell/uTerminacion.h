#pragma once
// Whether the program is closing. Once marked, background work stops asking
// the main thread for anything (EnlacesSincro.AplicacionTerminando answers
// with it); the start-up clears it when it installs the hooks.

void MarcarProgramaTerminando();
void DesmarcarProgramaTerminando();
bool ProgramaTerminando();
