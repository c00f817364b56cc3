#pragma once
// When the change list of the running version is shown: once after each
// update (the settings value ChangeLog holds the version of the last list
// shown) and whenever the change-log command asks for it.
#include <string>

// Compares two dotted version texts part by part as numbers: "1.10.0" is
// newer than "1.9.0"; a missing part counts as 0 ("1.2" equals "1.2.0"). A
// part that is not a whole number is compared as text with its counterpart.
// Negative, 0 or positive as `a` is older, equal or newer than `b`.
int CompararVersiones(const std::string& a, const std::string& b);

// The folder holding "whatsnew.txt"; empty means the shared folder named by
// the environment variable KESTROVA_CARPETA_RECURSOS when set, otherwise the
// program's resources folder (ObtenerDirectorioRecursos). Tests put their
// own.
extern std::string CarpetaNovedades;
// The change list's file: CarpetaNovedades (or the resources folder) +
// "whatsnew.txt".
std::string ArchivoNovedades();

// Whether MostrarNovedades shows the list: always when forced (the change
// list command; without the file the memo reads "No se encuentra el archivo
// de cambios."), otherwise when the running version is newer than the one
// last shown and the file exists.
bool DebeMostrarNovedades(bool forzar, const std::string& versionActual, const std::string& versionMostrada);

// The memo's text: the whole file, or "No se encuentra el archivo de
// cambios." when it cannot be read.
std::string TextoNovedades();
