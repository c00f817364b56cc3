#pragma once
// Small helpers shared by the tests.
#include <string>

// The per-test XDG_CONFIG_HOME folder.
std::string CarpetaDePrueba();
// Whole content of a file ("" when missing).
std::string LeerArchivo(const std::string& ruta);
// Writes a whole file, replacing it.
void EscribirArchivo(const std::string& ruta, const std::string& contenido);
