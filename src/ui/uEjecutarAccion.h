#pragma once
// The one wrapper of every entry point a click, a key or a timer reaches
// (a slot, a button's lambda, a shortcut's action): what the step raises is
// logged with the routine's name and told in the themed message box, and
// the program goes on. No exception reaches the event loop through it.
//
// Main thread only (the message box is modal).
#include <functional>
#include <string>

// Runs `paso`; an exception is logged (LogErrorRutina with its text) and
// shown with MessageDlg ("Error", the text). Without a QApplication only the
// log line is written.
void EjecutarAccion(const std::string& rutina, const std::function<void()>& paso);
