#pragma once
// The answers of the screens to the questions and notices that the libraries
// below them ask through their hooks: the Yes/No question of the settings
// file, the plain notice of the data layer and the error notice of the first
// start all become the themed message box (uMessageDlg.h).
//
// A hook may be called from a worker thread: the box is then shown on the
// main thread and the worker waits for the answer.

// Installs the message box as the answer of EnlacesConfiguracion.PreguntarSiNo,
// EstablecerAvisoSimple and EstablecerAvisoPrimerInicio, and the shared logo
// image (uLogoEmpresaUI.h) as the loader of EstablecerCargarLogoEmpresa.
// Call once at start-up, after the application object exists.
void InstalarDialogosUI();
// Puts the headless defaults back (No, and notices to the error log).
void DesinstalarDialogosUI();
