#pragma once
// The themed message box as the answer of the questions and notices that the
// libraries below the screens ask through their hooks (the start-up unit of
// the shell installs them). Each may be called from a worker thread: the box
// is then shown on the main thread and the worker waits for the answer.
// Without an application object no box can be shown: the question answers
// No and the notice is only logged.
#include <string>

// The Yes/No question; True for Yes.
bool PreguntarSiNoUI(const std::string& mensaje, const std::string& titulo);
// The plain notice, titled with the program's name; also logged.
void AvisoSimpleUI(const std::string& texto);
// The error notice with a title of its own; also logged.
void AvisoConTituloUI(const std::string& titulo, const std::string& texto);
