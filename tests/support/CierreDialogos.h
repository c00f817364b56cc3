#pragma once
// Modal dialogs never keep a test waiting: a dialog a test drives is closed
// when its step fails, throws or leaves it open past a time limit, and once
// a test has failed fatally every modal dialog that comes up is closed, so
// exec() always returns and the test ends with its failure instead of
// hanging until ctest kills it.
#include <chrono>
#include <functional>

class QDialog;

// How long a dialog may stay open after the test's step on it.
inline constexpr std::chrono::milliseconds kPlazoDialogoPrueba{60000};

// Runs `paso` on the open dialog `d`: an exception thrown by the step fails
// the test; after a fatal failure (an ASSERT that returned from the step)
// the dialog is closed with -1 at once; a dialog still open `plazo` after
// the step is closed with -1 and fails the test.
void PasoEnDialogo(QDialog& d, const std::function<void()>& paso,
                   std::chrono::milliseconds plazo = kPlazoDialogoPrueba);

// From now until the test ends, every modal dialog shown is closed with -1
// (called by the test main's listener on a test's first fatal failure).
void CerrarDialogosDesdeAhora();

// The test main's listener: turns the closing on at a fatal failure and off
// when the test ends.
void InstalarCierreDeDialogos();
